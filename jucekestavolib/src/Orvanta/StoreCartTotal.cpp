/*
 * Adds up price texts whose currency may stand before or after the number, and writes the sum in
 * the same layout. AddPrice strips blanks, adds the number to the float total and keeps the first
 * currency it finds; GetText joins the two. Numbers are read and written in the C locale, so the
 * user's settings don't change the decimal point.
 */
#include "Orvanta/StoreCartTotal.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <locale>
#include <sstream>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The C locale for strtof_l, made once (never freed: it lives as long as the process). */
locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}
} // namespace

void StoreCartTotal::AddPrice(std::string_view price)
{
    ++mCount;
    std::string text;
    text.reserve(price.size());
    for (const char c : price)
    {
        if (c == ' ' || c == '\t')
            continue;
        text.push_back(c == ',' ? '.' : c);
    }
    const std::size_t digit = text.find_first_of("0123456789");
    if (digit == std::string::npos)
    {
        if (mCurrency.empty())
        {
            mCurrency = text;
            mCurrencyFirst = true;
        }
        return;
    }
    const char* start = text.c_str() + digit;
    char* end = nullptr;
    const float value = strtof_l(start, &end, ClassicLocale());
    // Testing the sum as well keeps mTotal finite when large prices would overflow it.
    if (std::isfinite(value) && std::isfinite(mTotal + value))
        mTotal += value;
    if (mCurrency.empty())
    {
        if (digit > 0)
        {
            mCurrency = text.substr(0, digit);
            mCurrencyFirst = true;
        }
        else
        {
            // end points into text just after the number: "9,99 €" has become "9.99€", which
            // leaves "€".
            mCurrency = std::string(end);
            mCurrencyFirst = false;
        }
    }
}

std::string StoreCartTotal::GetText() const
{
    if (mCount == 0)
        return "----";
    float rounded = std::round(mTotal * 100.0f) * 0.01f;
    if (!std::isfinite(rounded))
        rounded = mTotal; // beyond cents' range

    std::ostringstream amount;
    amount.imbue(std::locale::classic());
    amount << rounded;
    return mCurrencyFirst ? mCurrency + " " + amount.str() : amount.str() + " " + mCurrency;
}
} // namespace Kestavo::JuceKestavoLib
