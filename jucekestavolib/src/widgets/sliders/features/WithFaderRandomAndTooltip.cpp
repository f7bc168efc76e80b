/*
 * Paints a randomised fader as two boxes, a solid thumb and a faint ghost, at the generated value
 * and the parameter's own value, and composes a tooltip text comparing the two. RawGenerated
 * combines the amount and deviation cached by the base class with the current value;
 * GetGeneratedValue snaps that for painting, while ComputeTooltipTemplate does its own snapping
 * because it needs item numbers. Presses, releases and drags on the painted parameter centre the
 * deviation through ResetDeviation before the tooltip is refreshed and the event goes on to
 * WithFader.
 */
#include "widgets/sliders/features/WithFaderRandomAndTooltip.h"

#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "math/FloatToString.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderColours.h"
#include "widgets/sliders/features/FeatureSupport.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Alpha of the ghost box: 51 of 255, a fifth opaque.
constexpr uint8_t kGhostAlpha = 51;
/** Below this distance between the generated and the initial value no tooltip is shown. */
constexpr float kTooltipThreshold = 0.01f;

/** The item of x among count items (count > 0). */
int32_t ItemAt(float x, size_t count)
{
    const auto n = static_cast<float>(count);
    return static_cast<int32_t>(std::clamp(std::trunc(n * x), 0.0f, n - 1.0f));
}

/** The octave offset -2 .. +2 of a value of an "is-octave" parameter. */
int32_t OctaveOf(float x)
{
    // Truncation is towards zero, so offset 0 takes everything between 0.25 and 0.75, while -2 and
    // +2 need exactly 0 and 1. For example, 0.8 gives trunc(1.2) = 1 and 0.3 gives trunc(-0.8) =
    // 0.
    return static_cast<int32_t>(std::trunc(4.0f * x - 2.0f));
}
} // namespace

void WithFaderRandomAndTooltip::SetAttributes(const XmlNode* node, const std::string& componentName,
                                              DeclarativeUI::SShared& shared,
                                              const DeclarativeUI::ParamAttributes& params)
{
    mIsOctave =
        ReadBoolAttribute("is-octave", node, nullptr, mIsOctave, shared.GetDoubleConstants());
    WithFaderRandom::SetAttributes(node, componentName, shared, params);

    // Emptied first so that another reading replaces the list instead of extending it.
    mDiscreteColours.clear();
    if (const XmlAttribute* colours = GetAttributeFromNodeOrStyle("discrete-colors", node, nullptr))
    {
        for (const std::string& text : SplitString(AttributeText(colours), ","))
        {
            const juce::String trimmed = ToJuceString(text).trim();
            mDiscreteColours.push_back(ParseColourValue(shared, trimmed.toStdString()).getARGB());
        }
    }
    mOffColour =
        ReadColourAttributeOrDefault("off-color", node, nullptr, juce::Colour(mOffColour), shared)
            .getARGB();

    ISlider& slider = Slider();
    if (GetDeviationEntry() != -1)
    {
        slider.RegisterSlot<void()>("ResetDeviation", [this] { ResetDeviation(); });
    }
    // ColourAt uses the off colour as soon as mIsOff is set, so the switch is offered only when
    // such a colour was given.
    if (mOffColour != kUnsetColour)
    {
        slider.RegisterSlot<void(int)>("SetOff",
                                       [this](int off)
                                       {
                                           mIsOff = off == 1;
                                           Slider().repaint();
                                       });
    }
}

void WithFaderRandomAndTooltip::ResetDeviation()
{
    // OnMouseEvent calls this whether or not there is a deviation entry, hence the test for -1.
    const int32_t id = EntryParamId(GetDeviationEntry());
    if (id == -1)
    {
        return;
    }
    ISlider& slider = Slider();
    // A centred deviation is left alone, so that every drag step does not write it again.
    if (slider.GetController(id).GetValue() == 0.5f)
    {
        return;
    }
    // Normalized 0.5 is a deviation of 0, and mirroring leaves it at 0.5, so a reversed slider
    // needs no conversion. The cached deviation is not written here; it changes when
    // ReadSideParameter next reads the parameter.
    slider.SetNormalizedValue(0.5f, id, slider.GetRangeFor(id, true), false);
}

float WithFaderRandomAndTooltip::RawGenerated(float c) const
{
    // For value 0.5, amount 0.4 and deviation 0.5 without the triangle this is 0.4 * 0.5 + 0.5 =
    // 0.7.
    return Clamp01(GetRandomAmount() * ShapedDeviation(c) + c);
}

float WithFaderRandomAndTooltip::GetGeneratedValue()
{
    ISlider& slider = Slider();
    if (slider.GetEntryCount() == 0)
    {
        return 0.0f;
    }
    const float generated = RawGenerated(slider.GetViewValue(slider.GetPaintedParamId()));
    // Octaves take precedence over item snapping. Offsets -2 .. +2 become 0, 0.25, 0.5, 0.75 and
    // 1, so a raw 0.8 is offset 1 and gives 0.75.
    if (mIsOctave)
    {
        return static_cast<float>(2 + OctaveOf(generated)) / 4.0f;
    }
    if (const size_t count = PaintedItemCount(); count > 0)
    {
        return SnapToItem(generated, count);
    }
    return generated;
}

// Picks by priority: the off colour, then the item's entry in "discrete-colors", then base. A list
// shorter than the item count leaves the remaining items in base.
juce::Colour WithFaderRandomAndTooltip::ColourAt(float x, size_t count, juce::Colour base) const
{
    if (mIsOff)
    {
        return juce::Colour(mOffColour);
    }
    if (count > 0)
    {
        // A snapped value finds its own item again: item 3 of 5 lies at 0.75, and trunc(5 * 0.75)
        // is 3.
        const auto item = static_cast<size_t>(ItemAt(x, count));
        if (item < mDiscreteColours.size())
        {
            return juce::Colour(mDiscreteColours[item]);
        }
    }
    return base;
}

void WithFaderRandomAndTooltip::Paint(juce::Graphics& g)
{
    ISlider& slider = Slider();
    if (slider.GetEntryCount() == 0)
    {
        return;
    }
    const float c = slider.GetViewValue(slider.GetPaintedParamId());
    const float generated = GetGeneratedValue();
    // Testing the drag as well keeps the hover length during a drag in which the slider does not
    // count as hovered.
    const float ratio = slider.IsHovered() || slider.IsDragging() ? GetFaderHoverSizeRatio() : 1.0f;
    const float s = ThumbLength(ratio);
    // The hover colour applies while the slider is hovered from elsewhere (a group, a child).
    const bool hoverLook =
        slider.IsHovered() && !slider.IsPointerOver() && GetFaderHoverColour().getARGB() != 0u;
    const juce::Colour base = hoverLook ? GetFaderHoverColour() : GetFaderColour();
    const size_t count = PaintedItemCount();

    // The lock swaps the roles: the solid thumb sits at the parameter's own value while locked and
    // at the generated one otherwise. Each box takes the colour of its own value, so the two can
    // differ.
    const float boxValue = IsLocked() ? c : generated;
    const float ghostValue = IsLocked() ? generated : c;
    PaintFaderBox(g, slider.GetValueBounds(boxValue, s), boxValue, ColourAt(boxValue, count, base));
    g.setColour(ColourAt(ghostValue, count, base).withAlpha(kGhostAlpha));
    g.fillRect(slider.GetValueBounds(ghostValue, s));
}

// Returns an empty string, meaning no tooltip, while locked, without entries, or when both values
// count as the same.
std::string WithFaderRandomAndTooltip::ComputeTooltipTemplate()
{
    ISlider& slider = Slider();
    if (IsLocked() || slider.GetEntryCount() == 0)
    {
        return {};
    }
    const float c = slider.GetViewValue(slider.GetPaintedParamId());
    const float generated = RawGenerated(c);
    if (const size_t count = PaintedItemCount(); count > 0)
    {
        int32_t shown = 0;
        int32_t compared = 0;
        if (mIsOctave)
        {
            shown = OctaveOf(generated);
            // Shifts offsets -2 .. +2 to indices 0 .. 4, comparable with ItemAt for a five-item
            // parameter.
            compared = shown + 2;
        }
        else
        {
            compared = ItemAt(generated, count);
            // Items are shown counting from 1. With 5 items, an initial 0.25 is item 1 and a
            // generated 0.7 is item 3, shown as 4.
            shown = compared + 1;
        }
        if (compared == ItemAt(c, count))
        {
            return {};
        }
        return "Generated: " + std::to_string(shown) + " / Initial: @";
    }
    if (std::fabs(generated - c) <= kTooltipThreshold)
    {
        return {};
    }
    const float plain =
        slider.GetController(slider.GetMainParamId()).GetValueRange().FromNormalized(generated);
    return "Generated: " + FormatFixed(plain, 0) + " / Initial: @";
}

bool WithFaderRandomAndTooltip::OnMouseEvent(int32_t type, const juce::MouseEvent& event,
                                             int32_t& paramId)
{
    ISlider& slider = Slider();
    if (slider.GetEntryCount() > 0)
    {
        // Here -1 stands for the main parameter. The substitution stays in a local so that
        // WithFader still receives the caller's paramId.
        const int32_t id = paramId == -1 ? slider.GetMainParamId() : paramId;
        if ((type == kSliderMouseDown || type == kSliderMouseUp || type == kSliderMouseDrag) &&
            id == slider.GetPaintedParamId())
        {
            ResetDeviation();
        }
        // Refreshed whatever the event type, not just for those that reset the deviation.
        slider.mShowStandardTooltip = ComputeTooltipTemplate();
    }
    return WithFader::OnMouseEvent(type, event, paramId);
}
} // namespace Kestavo::JuceKestavoLib
