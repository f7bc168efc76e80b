/*
 * Supplies helpers for parametric EQ widgets: reading and checking their XML attributes, choosing
 * bound parameter ids, converting pixel positions and stroking the response curve. They are free
 * functions without state of their own. Bad configuration is reported by throwing, while an absent
 * attribute falls back to a default or an empty result.
 */
#include "widgets/curves/ParamEQShared.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/ALookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib::ParamEQShared
{
namespace
{
// Both widths are for a scale of 1 and are multiplied by s when drawing: a scale of 2 strokes 6
// wide with a glow of 60.
constexpr float kStrokeWidth = 3.0f;
constexpr float kGlowWidth = 30.0f;
} // namespace

int32_t ReadInteger(std::string_view name, const XmlNode* node, const XmlNode* style,
                    int32_t defaultValue)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return defaultValue;
    }
    const std::string text = AttributeText(attribute);
    const int64_t value = DeclarativeUI::LeadingInteger(text);
    // The range is checked on the 64-bit value, because narrowing first would turn 4294967297 into
    // 1 and let it through.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    {
        KESTAVO_THROW("attribute " + std::string(name) + " out of range: " + text);
    }
    return static_cast<int32_t>(value);
}

bool ReadFlag(std::string_view name, const XmlNode* node, const XmlNode* style, bool defaultValue)
{
    // The default travels through ReadInteger as 1 or 0, so an absent attribute gives it back
    // unchanged, while a present 2 or -1 reads as false.
    return ReadInteger(name, node, style, defaultValue ? 1 : 0) == 1;
}

int32_t TruncatedPixel(double value)
{
    if (!std::isfinite(value))
    {
        return 0;
    }
    // Converting a double outside the int range is undefined behaviour, so the clamp has to come
    // before the cast. The limit also leaves room for adding offsets to the result: 1e12 becomes
    // 100000000, and -3.7 becomes -3.
    constexpr double kLimit = 1.0e8;
    return static_cast<int32_t>(std::trunc(std::clamp(value, -kLimit, kLimit)));
}

BaseLookAndFeel& LookAndFeelOf(juce::Component& component)
{
    // The component may be using a look-and-feel of another type, which lacks the glow stroke; the
    // shared instance then stands in. The caller receives a reference and owns nothing.
    if (auto* ours = dynamic_cast<BaseLookAndFeel*>(&component.getLookAndFeel()))
    {
        return *ours;
    }
    return ALookAndFeel::GetInstance();
}

void StrokeCurve(juce::Graphics& g, juce::Component& component, const juce::Path& curve,
                 juce::Colour colour, bool glow, float s)
{
    if (glow)
    {
        LookAndFeelOf(component).StrokePathWithGlow(g, curve, kStrokeWidth * s, kGlowWidth * s,
                                                    colour);
        return;
    }
    g.setColour(colour);
    g.strokePath(curve, juce::PathStrokeType(kStrokeWidth * s, juce::PathStrokeType::mitered,
                                             juce::PathStrokeType::butt));
}

void CheckGridLines(int32_t frequencyLines, int32_t decibelLines)
{
    // The lower bounds are tested first, so counts of 0 and 2000 together report the one below 1.
    if (frequencyLines < 1)
    {
        throw std::runtime_error(std::string("mNumGridLines must be greater than 0. ") +
                                 __FILE_NAME__);
    }
    if (decibelLines < 1)
    {
        throw std::runtime_error(std::string("dB-lines must be greater than 0. ") + __FILE_NAME__);
    }
    if (frequencyLines > kMaximumGridLines || decibelLines > kMaximumGridLines)
    {
        throw std::runtime_error("freq-lines and dB-lines must be at most " +
                                 std::to_string(kMaximumGridLines) + ". " + __FILE_NAME__);
    }
}

std::vector<int32_t> BoundIds(const DeclarativeUI::ParamAttributes& attributes)
{
    std::vector<int32_t> ids = attributes.mIds;
    // An id of -1 stands for no parameter, so the result can be empty. A non-empty list wins over
    // the single id, which is then not added to it.
    if (ids.empty() && attributes.mMainParamId != -1)
    {
        ids.push_back(attributes.mMainParamId);
    }
    return ids;
}

std::string ReadPinImage(const XmlNode* node, const XmlNode* style, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle("pin-image", node, style);
    if (attribute == nullptr)
    {
        return {};
    }
    const std::string path = shared.ResolveConstant(AttributeText(attribute));
    std::string found;
    // An attribute that resolves to an empty path skips the lookup and reads like an absent one.
    // The lookup only proves that the image can be found: the resolved path is returned, not what
    // the call puts into found.
    if (!path.empty() && !KestavoImageManager::GetInstance().LoadImage(path, found, false, false))
    {
        KESTAVO_THROW("Can't find image " + path + " for param-eq ");
    }
    return path;
}

} // namespace Kestavo::JuceKestavoLib::ParamEQShared
