#include "lookandfeel/JuceText.h"

#include "Utf8Text.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
juce::String ToJuceString(std::string_view text)
{
    if (text.empty())
    {
        return {};
    }
    // JUCE counts in int: a longer text is cut (MakeValidUtf8 mends a sequence the cut splits).
    std::string valid = MakeValidUtf8(
        text.substr(0, std::min<size_t>(text.size(), std::numeric_limits<int>::max())));
    if (valid.find('\0') != std::string::npos)
    {
        std::string replaced;
        replaced.reserve(valid.size() + 8);
        for (const char c : valid)
        {
            if (c == '\0')
            {
                replaced += "\xEF\xBF\xBD";
            }
            else
            {
                replaced.push_back(c);
            }
        }
        valid.swap(replaced);
    }
    return juce::String::fromUTF8(valid.data(), static_cast<int>(valid.size()));
}

juce::String ToJuceString(const char* text)
{
    return text == nullptr ? juce::String() : ToJuceString(std::string_view(text));
}

juce::String ToValidJuceString(const juce::String& text)
{
    // The stored bytes as they are: a JUCE string is UTF-8 inside and ends with a NUL.
    const std::string_view bytes(text.toRawUTF8());
    if (IsValidUtf8(bytes))
    {
        return text;
    }
    return ToJuceString(bytes);
}
} // namespace Kestavo::JuceKestavoLib
