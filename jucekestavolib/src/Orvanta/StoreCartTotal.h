#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * The cart's count and total price, summed from the packs' price texts as the catalogue service
 * writes them ("$9.99", "9,99 €", "Free"). The first price that names a currency gives it.
 * @thread any
 */
class StoreCartTotal
{
public:
    /**
     * Counts one pack and adds its price: "," read as ".", blanks removed, the number from the
     * first digit read as strtof reads it in the C locale (a value that is not finite adds 0).
     * While no currency is known: the text before the first digit, written before the amount;
     * when the text starts with the number, the rest after it, written after; without any
     * digit, the whole text, before.
     */
    void AddPrice(std::string_view price);

    /** "----" for an empty cart; else the currency and the total rounded to cents, written as
        the C locale's default float format ("$ 29.97", "19.98 €"). */
    std::string GetText() const;

    std::uint64_t GetCount() const { return mCount; }

    float GetTotal() const { return mTotal; }

    const std::string& GetCurrency() const { return mCurrency; }

    bool IsCurrencyFirst() const { return mCurrencyFirst; }

private:
    std::uint64_t mCount = 0;
    float mTotal = 0.0f;
    std::string mCurrency;
    bool mCurrencyFirst = false;
};
} // namespace Kestavo::JuceKestavoLib
