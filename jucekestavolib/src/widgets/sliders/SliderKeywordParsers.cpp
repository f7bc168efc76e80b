/*
 * Turns the keyword texts of slider attributes into integer masks and codes, and throws on a word
 * it does not know instead of falling back. ReadMouseModifiers finds the attribute on the node or
 * in its style, resolves constants and hands the text to ParseMouseModifiers. The other two
 * parsers match the whole text against a fixed list, so an empty text throws there.
 */
#include "widgets/sliders/SliderKeywordParsers.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/sliders/ISliderAttribute.h"

#include <algorithm>
#include <string>

namespace Kestavo::JuceKestavoLib
{
int32_t ParseMouseModifiers(std::string_view text)
{
    int32_t mask = 0;
    size_t start = 0;
    // The <= gives a text ending in "+" one last, empty word at start == size, where substr is
    // still valid. In "ctrl+left" (size 9) the words end at 4 and 9, so start becomes 5, then 10,
    // and the loop ends with 2 | 16 = 18.
    while (start <= text.size())
    {
        const size_t end = std::min(text.find('+', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty())
        {
            continue;
        }
        if (word == "left")
        {
            mask |= kModifierLeftButton;
        }
        else if (word == "right")
        {
            mask |= kModifierRightButton;
        }
        else if (word == "middle")
        {
            mask |= kModifierMiddleButton;
        }
        else if (word == "ctrl" || word == "cmd")
        {
            mask |= kModifierCtrl;
        }
        else if (word == "shift")
        {
            mask |= kModifierShift;
        }
        else if (word == "alt")
        {
            mask |= kModifierAlt;
        }
        else if (word == "any")
        {
            // Order counts: "left+any+shift" yields 1, because only the bits set before "any" are
            // dropped.
            mask = 0;
        }
        else
        {
            KESTAVO_THROW("unknown mouse modifier '" + std::string(word) + "'");
        }
    }
    return mask;
}

int32_t ParseSnapToPrecision(std::string_view text)
{
    if (text == "1" || text == "all")
    {
        return kSnapAll;
    }
    if (text == "0" || text == "none")
    {
        return kSnapNone;
    }
    if (text == "main")
    {
        return kSnapMain;
    }
    if (text == "features")
    {
        return kSnapFeatures;
    }
    KESTAVO_THROW("Unknown value for snap-to-precision: " + std::string(text));
}

int32_t ParseDragReleasePos(std::string_view text, std::string_view elementName)
{
    if (text == "click")
    {
        return kDragReleaseClick;
    }
    if (text == "middle")
    {
        return kDragReleaseMiddle;
    }
    if (text == "value")
    {
        return kDragReleaseValue;
    }
    if (text == "clip-to-bounds")
    {
        return kDragReleaseClipToBounds;
    }
    KESTAVO_THROW(std::string(elementName) + ": unknown drag-release-pos : '" + std::string(text) +
                  "'");
}

int32_t ReadMouseModifiers(std::string_view name, const XmlNode* node, int32_t defaultMask,
                           DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute =
        GetAttributeFromNodeOrStyle(name, node, shared.GetPredefinedStyle(node));
    if (attribute == nullptr || attribute->value_size() == 0)
    {
        return defaultMask;
    }
    // Kept in a local because the parser only views the text. A constant may resolve to nothing,
    // hence the second test for empty; "+" is not empty and gives mask 0, not the default.
    const std::string text = shared.ResolveConstant(AttributeText(attribute));
    return text.empty() ? defaultMask : ParseMouseModifiers(text);
}
} // namespace Kestavo::JuceKestavoLib
