// The sliding knob: its attributes and table, and its painting of the track and the thumb.

#include "widgets/sliders/views/SlidingKnob.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "widgets/sliders/views/ViewAttributeReader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Reads and paints a thumb of fixed length that slides along a soft knob's ring. SetViewAttributes
// takes the thumb's angle and position from XML, and the attribute table reaches the same two
// fields; both turn a position word into a number through ThumbPositionOf. PaintSmartComponent
// converts the angle to a fraction of the sweep and asks GetThumbStart where the arc begins. A
// word's index in this list is its ThumbPosition value, so the order must match the enum.
constexpr std::array<std::string_view, 4> kThumbPositions{"standard", "centered", "left", "right"};

std::optional<int32_t> ThumbPositionOf(std::string_view text)
{
    const auto found = std::find(kThumbPositions.begin(), kThumbPositions.end(), text);
    if (found == kThumbPositions.end())
    {
        return std::nullopt;
    }
    return static_cast<int32_t>(found - kThumbPositions.begin());
}

// Shared by the XML reading and the attribute table, so both refuse a word with the same message.
[[noreturn]] void RefusePosition(std::string_view owner, std::string_view text)
{
    KESTAVO_THROW(std::string(owner) + ": thumb-position unknown: '" + std::string(text) + "'.");
}
} // namespace

SlidingKnob::SlidingKnob(const std::string& name, const ISliderAttribute& attributes,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& paramIds)
    : SoftKnob(name, attributes, generator, paramIds)
{
}

SlidingKnob::~SlidingKnob() = default;

void SlidingKnob::SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    SoftKnob::SetViewAttributes(node, shared);
    const std::string name = getName().toStdString();
    if (IsBipolar(-1))
    {
        KESTAVO_THROW(name + ": SlidingKnob can't be bipolar.");
    }
    const ViewAttributeReader read(node, shared, name);
    read.Real("thumb-angle", mThumbAngle);
    // Preset to the first word, which maps to index 0, kThumbStandard.
    std::string position = "standard";
    read.Text("thumb-position", position);
    const std::optional<int32_t> index = ThumbPositionOf(position);
    if (!index)
    {
        RefusePosition(name, position);
    }
    // Stored only once the word is known; a refused word leaves the previous position in place.
    mThumbPosition = *index;
}

// With length 0.1 and value 1, the start is 0.9 for standard, 0.95 for centered, 0.9 for left and
// 1 for right. At value 0 they give 0, -0.05, -0.1 and 0, so only standard keeps the whole thumb
// within 0 to 1 at both ends.
float SlidingKnob::GetThumbStart(float value, float length) const
{
    switch (mThumbPosition)
    {
        case kThumbStandard:
            return value - length * value;
        case kThumbCentered:
            return value - length / 2.0f;
        case kThumbLeft:
            return value - length;
        case kThumbRight:
            return value;
        default:
            return 0.0f;
    }
}

void SlidingKnob::PaintSmartComponent(juce::Graphics& g)
{
    const float v = GetEntryCount() != 0 ? GetViewValue(GetPaintedParamId()) : 0.0f;
    ArcStyle style;
    style.thicknessFactor = GetRingThickness();
    DrawArc(g, 0.0f, 1.0f, GetBackgroundColour(), style);

    const float sweep = GetAngle() + GetLeftAngle();
    // The thumb's angle as a fraction of the sweep: 0.15708 over a sweep of 4.71239 gives about
    // 0.033. A sweep of zero or less gives length 0 instead of a division by zero.
    const float length = sweep > 0.0f ? mThumbAngle / sweep : 0.0f;
    // Drawn after the track so that the thumb lies on top of it.
    DrawArc(g, GetThumbStart(v, length), length, GetForegroundColour(), style);

    const juce::Colour learn = GetLearnOverlay();
    if (learn.getAlpha() != 0)
    {
        DrawArc(g, 0.0f, 1.0f, learn, style);
    }
}

AttributeList SlidingKnob::BuildAttributeList()
{
    using K = SlidingKnob;
    // Works on a copy, so the new name and entries stay out of the soft knob's own table.
    AttributeList list = SoftKnob::GetClassAttributeList();
    list.SetName(SliderViewKeywords::kSlidingKnob);
    list.AddFloatMember<K>("thumb-angle", &K::mThumbAngle, 0.15707964f);
    const auto parse = [](std::string_view text, std::string_view owner)
    {
        const std::optional<int32_t> index = ThumbPositionOf(text);
        if (!index)
        {
            RefusePosition(owner, text);
        }
        return *index;
    };
    list.SetEntry("thumb-position",
                  {AttributeType::Int, AttributeValue(int32_t{kThumbStandard}),
                   [](const AttributesHolder& holder)
                   { return AttributeValue(int64_t{AttributeList::As<K>(holder).mThumbPosition}); },
                   [parse](AttributesHolder& holder, const AttributeValue& value)
                   {
                       K& knob = AttributeList::As<K>(holder);
                       // Accepts a word or a number. An unknown word throws here, before the knob
                       // is changed.
                       const int32_t next = value.IsText() ? parse(value.ToStringView(),
                                                                   knob.getName().toStdString())
                                                           : value.ToInt();
                       if (knob.mThumbPosition != next)
                       {
                           knob.mThumbPosition = next;
                           knob.repaint();
                       }
                   },
                   [parse](std::string_view text, std::string_view owner)
                   { return AttributeValue(int64_t{parse(text, owner)}); },
                   0});
    return list;
}

const AttributeList& SlidingKnob::GetClassAttributeList()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const AttributeList table = BuildAttributeList();
    return table;
}

const AttributeList& SlidingKnob::GetAttributeList() const
{
    return GetClassAttributeList();
}
} // namespace Kestavo::JuceKestavoLib
