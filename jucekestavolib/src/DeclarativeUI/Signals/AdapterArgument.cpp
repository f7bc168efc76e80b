/*
 * Decides what one argument token of a slot call means and reads it. BindReference is asked first:
 * it accepts or refuses a reference to a signal argument, and only its answer None sends the token
 * on to the ReadConstant overload of the parameter's type. The numeric overloads share
 * ConvertNumber, which returns a failure text instead of throwing, and ReportBadValue, which logs
 * that text; strings are only checked for quotes and unwrapped.
 */
#include "DeclarativeUI/Signals/AdapterArgument.h"

#include "DeclarativeUI/Signals/SignalsLog.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
/** The C locale for number conversions; made once, kept for the process. */
locale_t GetNumberLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

void ReportBadValue(std::string_view token, uint64_t position, const RegistryEntry& slotEntry,
                    ParameterType type, const char* failure)
{
    CLog::Log(kDescriptionCategory, LogLevel::Error, "Bad value '", token, "' for argument ",
              position, " of slot ", slotEntry.name, ". Expected a ", GetParameterTypeName(type),
              ".\n(exception: ", failure, ")");
}

/**
 * Converts the token as strtof or strtod would (copied into a terminated string, the rest after
 * the number ignored). Answers the failure text, or null when `value` was read.
 */
template <typename Number, typename Convert>
const char* ConvertNumber(std::string_view token, Number& value, Convert convert,
                          const char* invalidText, const char* rangeText)
{
    // A string view need not end in a zero byte, which the C conversion functions rely on to stop.
    const std::string text(token);
    char* end = nullptr;
    // A successful conversion leaves errno as it was, so without this reset an old ERANGE would
    // make a good number fail.
    errno = 0;
    const Number read = convert(text.c_str(), &end, GetNumberLocale());
    // Nothing was consumed, as with "abc" or an empty token. "12px" passes this test and yields
    // 12, because the end pointer has moved.
    if (end == text.c_str())
    {
        return invalidText;
    }
    // This covers more than overflow: the C library may also set ERANGE for a result too small to
    // represent, such as "1e-50" read as a float.
    if (errno == ERANGE)
    {
        return rangeText;
    }
    value = read;
    return nullptr;
}
} // namespace

AdapterArgument::Reference
AdapterArgument::BindReference(std::string_view token, ParameterType parameterType,
                               std::span<const ParameterType> signalTypes, int32_t& index,
                               uint64_t position, const RegistryEntry& signalEntry,
                               const RegistryEntry& slotEntry)
{
    // The test is exact, so "$0", "$4" and "$10" are not references. They go on to ReadConstant,
    // which refuses them as numbers and as unquoted strings.
    if (token.size() != 2 || token[0] != '$' || token[1] < '1' || token[1] > '3')
    {
        return Reference::None;
    }
    const auto number = static_cast<std::size_t>(token[1] - '0');
    // A "$3" on a signal with two arguments stops here, which also keeps the array access below in
    // range.
    if (number > signalTypes.size())
    {
        CLog::Log(kDescriptionCategory, LogLevel::Error, "Can't connect argument ", token,
                  " of signal ", signalEntry.name, " to argument ", position, " of slot ",
                  slotEntry.name, ": signal has ", signalTypes.size(), " arguments.");
        return Reference::Refused;
    }
    // Types must be identical; an int argument is not widened for a double parameter. The list
    // counts from 0 and the token from 1, so "$2" looks at signalTypes[1].
    if (signalTypes[number - 1] != parameterType)
    {
        CLog::Log(kDescriptionCategory, LogLevel::Error, "Can't connect argument ", token,
                  " of signal ", signalEntry.name, " to argument ", position, " of slot ",
                  slotEntry.name, ": not the same type");
        return Reference::Refused;
    }
    // The number is stored counting from 1, which leaves 0 free to mean "use the constant" when
    // the adapter selects its values.
    index = static_cast<int32_t>(number);
    return Reference::Bound;
}

bool AdapterArgument::ReadConstant(std::string_view token, int32_t& value, uint64_t position,
                                   const RegistryEntry& slotEntry)
{
    // Read as a long (64 bits here) and range-checked before narrowing to 32 bits.
    long wide = 0;
    // The lambda fixes base 10, which strtol_l needs as an extra parameter. Hence "010" reads as
    // 10, and "0x10" as 0 because reading stops at the x.
    const char* failure = ConvertNumber(
        token, wide,
        [](const char* text, char** end, locale_t locale)
        { return strtol_l(text, end, 10, locale); },
        "invalid stoi argument", "stoi argument out of range");
    // Catches what fits a long but not the slot's int: 3000000000 converts without ERANGE, yet
    // would change its value in the cast below.
    if (failure == nullptr &&
        (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()))
    {
        failure = "stoi argument out of range";
    }
    if (failure != nullptr)
    {
        ReportBadValue(token, position, slotEntry, ParameterType::Int, failure);
        return false;
    }
    value = static_cast<int32_t>(wide);
    return true;
}

bool AdapterArgument::ReadConstant(std::string_view token, float& value, uint64_t position,
                                   const RegistryEntry& slotEntry)
{
    const char* failure = ConvertNumber(token, value, strtof_l, "invalid stof argument",
                                        "stof argument out of range");
    if (failure != nullptr)
    {
        ReportBadValue(token, position, slotEntry, ParameterType::Float, failure);
        return false;
    }
    return true;
}

bool AdapterArgument::ReadConstant(std::string_view token, double& value, uint64_t position,
                                   const RegistryEntry& slotEntry)
{
    const char* failure = ConvertNumber(token, value, strtod_l, "invalid stod argument",
                                        "stod argument out of range");
    if (failure != nullptr)
    {
        ReportBadValue(token, position, slotEntry, ParameterType::Double, failure);
        return false;
    }
    return true;
}

bool AdapterArgument::ReadConstant(std::string_view token, std::string& value, uint64_t position,
                                   const RegistryEntry& slotEntry)
{
    // The length test keeps a lone quote from serving as both opening and closing mark. Both ends
    // must be the same character, so 'a` is refused.
    const bool quoted = token.size() >= 2 && (token.front() == '\'' || token.front() == '`') &&
                        token.back() == token.front();
    if (!quoted)
    {
        CLog::Log(kDescriptionCategory, LogLevel::Error, "Bad value ", token, " for argument ",
                  position, " of slot ", slotEntry.name,
                  ": Strings need to be between single quotes ' or back quotes `.");
        return false;
    }
    // Only the outer pair is removed and nothing inside is unescaped: 'it's' gives it's, and ''
    // gives an empty string.
    value.assign(token.substr(1, token.size() - 2));
    return true;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
