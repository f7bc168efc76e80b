#include "widgets/dialogs/popupactions/NameValidation.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
bool ValidateName(std::string_view name, int32_t maxLength, std::string& message)
{
    const auto length =
        static_cast<int64_t>(std::min<size_t>(name.size(), std::numeric_limits<int32_t>::max()));
    if (length > maxLength)
    {
        message = "The name's length cannot exceed " + std::to_string(maxLength) + " characters";
        return false;
    }
    if (name.empty())
    {
        message = "Please enter a name for this config";
        return false;
    }
    static constexpr std::string_view kAllowed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    if (name.find_first_not_of(kAllowed) != std::string_view::npos)
    {
        message = "Please use alphanumeric characters or any of ' _-.&(){}[]'";
        return false;
    }
    return true;
}

bool StringIsInteger(std::string_view text)
{
    if (text.empty())
    {
        return false;
    }
    size_t position = 0;
    if (text[0] == '-' || text[0] == '+')
    {
        position = 1;
    }
    else if (text[0] < '0' || text[0] > '9')
    {
        return false;
    }
    if (position == text.size())
    {
        return false;
    }
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(position), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace Kestavo::JuceKestavoLib
