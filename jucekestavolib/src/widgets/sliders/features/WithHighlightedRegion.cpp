/*
 * Keeps a [min, max] pair in a data parameter, draws it over the slider and lets the mouse edit
 * it. SetAttributes must run first: it looks up the entries by title, checks the parameter's size
 * and loads mRegion, the copy that painting and dragging use. Edits go through SetRegion, which
 * updates the copy, writes the parameter and repaints. Changes from elsewhere arrive in
 * UpdateViewFromModel, which reads the parameter again. That method also calls
 * RefreshHasHighlight, the sender of the signal.
 */
#include "widgets/sliders/features/WithHighlightedRegion.h"

#include "CException.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/sliders/FeatureAttribute.h"
#include "widgets/sliders/features/FeatureSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Two native float32: min, then max. */
constexpr size_t kRegionBytes = 2 * sizeof(float);
/** Where a region that reaches the top begins at the latest. */
constexpr float kTopRegionMin = 0.95f;
/** The views' "no second colour". */
constexpr uint32_t kRegionNoColour = 0x00FFFFFFu;

/** The length of the parameter's data: its bytes when it has some, else the length it reports. */
size_t DataLength(const DeclarativeUI::IParameterController& controller)
{
    size_t size = 0;
    if (controller.GetData(size) != nullptr)
    {
        return size;
    }
    // A negative length is cut to 0, as the cast would turn -1 into a huge size.
    return static_cast<size_t>(std::max<int32_t>(0, controller.GetDataLength()));
}

bool IsBound(float value)
{
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}
} // namespace

void WithHighlightedRegion::AddAttributes(AttributeList& list)
{
    using Kind = AttributeType;
    AddFeatureAttribute(list, "highlight-color", &WithHighlightedRegion::mHighlightColour,
                        Kind::Colour, AttributeValue(ArgbColour(0xFFFFFF00u)));
    AddFeatureAttribute(list, "highlight-edit-range", &WithHighlightedRegion::mEditRange,
                        Kind::Bool, true);
    AddFeatureAttribute(list, "highlight-display-extremities",
                        &WithHighlightedRegion::mDisplayExtremities, Kind::Bool, true);
}

void WithHighlightedRegion::SetAttributes(const XmlNode* node, const std::string& componentName,
                                          DeclarativeUI::SShared& shared,
                                          const DeclarativeUI::ParamAttributes& params)
{
    mComponentName = componentName;
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();

    // 1.
    mHighlightColour = ReadColourAttributeOrDefault("highlight-color", node, style,
                                                    juce::Colour(mHighlightColour), shared)
                           .getARGB();
    mEditRange = ReadBoolAttribute("highlight-edit-range", node, style, mEditRange, constants);
    mDisplayExtremities = ReadBoolAttribute("highlight-display-extremities", node, style,
                                            mDisplayExtremities, constants);

    // 2.
    mRegionParamIndex = EntryTitled(params, "highlighted-region");
    // Only this entry is required. The other three keep a negative index when absent, which
    // EntryParamId turns into -1 and EntryAbove into false.
    if (mRegionParamIndex < 0)
    {
        KESTAVO_THROW("WithHighlightedRegion: Can't find highlighted-region parameter for "
                      "component " +
                      componentName);
    }

    // 3.
    ISlider& slider = Slider();
    if (DataLength(slider.GetController(EntryParamId(mRegionParamIndex))) != kRegionBytes)
    {
        KESTAVO_THROW("WithHighlightedRegion: highlighted-region parameter must be a data of size "
                      "8. (min value & max value)" +
                      componentName);
    }

    // 4.
    mHighlightOnParamIndex = EntryTitled(params, "highlight-on");
    mHighlightEditParamIndex = EntryTitled(params, "highlight-edit");
    mHighlightHoverParamIndex = EntryTitled(params, "highlight-hover");

    // 5.
    slider.RegisterSignal("HasHighlight", &mHasHighlightSignal);
    slider.RegisterSlot<void()>("RemoveHighlight", [this]() { RemoveHighlight(); });

    // The region a preset or the host's state left shows from the start.
    mRegion = ReadRegion();
}

int32_t WithHighlightedRegion::EntryParamId(int32_t index)
{
    return index < 0 ? -1 : Slider().GetParamIdFromIdx(index);
}

bool WithHighlightedRegion::EntryAbove(int32_t index, float threshold)
{
    const int32_t id = EntryParamId(index);
    return id != -1 && Slider().GetViewValue(id) > threshold;
}

bool WithHighlightedRegion::IsHighlightOn()
{
    // A missing "highlight-on" entry means on. When it exists, hovering can switch the highlight
    // on by itself while that entry is at 0.
    return mHighlightOnParamIndex < 0 || EntryAbove(mHighlightOnParamIndex, 0.5f) ||
           EntryAbove(mHighlightHoverParamIndex, 0.5f);
}

bool WithHighlightedRegion::IsEditing()
{
    return IsHighlightOn() && EntryAbove(mHighlightEditParamIndex, 0.5f);
}

bool WithHighlightedRegion::IsHovered()
{
    const int32_t id = EntryParamId(mHighlightHoverParamIndex);
    return id != -1 && Slider().GetViewValue(id) != 0.0f;
}

uint32_t WithHighlightedRegion::GetHighlightParamId()
{
    return static_cast<uint32_t>(EntryParamId(mRegionParamIndex));
}

HighlightRegion WithHighlightedRegion::ReadRegion()
{
    const int32_t id = EntryParamId(mRegionParamIndex);
    if (id == -1)
    {
        return {};
    }
    size_t size = 0;
    const uint8_t* data = Slider().GetController(id).GetData(size);
    // Checked at each read, since the size seen in SetAttributes need not hold for data loaded
    // later.
    if (data == nullptr || size != kRegionBytes)
    {
        return {};
    }
    std::array<float, 2> pair{};
    std::memcpy(pair.data(), data, kRegionBytes);
    const HighlightRegion region{pair[0], pair[1]};
    // An unset pair passes through as it is. Of the others, (0.2, 0.6) is kept, while (-1, 0.5) or
    // a NaN counts as set, fails IsBound and becomes no region.
    if (!region.IsSet() || (IsBound(region.min) && IsBound(region.max)))
    {
        return region;
    }
    return {};
}

void WithHighlightedRegion::SetRegion(HighlightRegion region)
{
    // An equal region causes neither a write nor a repaint, so a drag event that leaves the edge
    // in place changes nothing.
    if (region == mRegion)
    {
        return;
    }
    // Set before the write, so that a notification of that write finds the region already equal in
    // UpdateViewFromModel and only refreshes "HasHighlight".
    mRegion = region;
    const std::array<float, 2> pair{region.min, region.max};
    std::array<uint8_t, kRegionBytes> bytes{};
    std::memcpy(bytes.data(), pair.data(), kRegionBytes);
    ISlider& slider = Slider();
    slider.SetValueFromData(EntryParamId(mRegionParamIndex), bytes.data(), bytes.size(), true);
    slider.repaint();
}

void WithHighlightedRegion::RefreshHasHighlight()
{
    const bool has = (IsEditing() || IsHovered()) && ReadRegion().IsSet();
    if (has == mHasHighlight)
    {
        return;
    }
    // Stored before sending, so that a slot which leads back here finds no change and does not
    // send again.
    mHasHighlight = has;
    // Parameter notifications and slots arrive inside JUCE callbacks: a slot's exception is
    // logged there.
    DeclarativeUI::Signals::EmitCatching(mComponentName, "HasHighlight", &mHasHighlightSignal,
                                         has ? 1 : 0);
}

void WithHighlightedRegion::UpdateViewFromModel(int32_t id)
{
    // An absent switch entry also resolves to -1, so without this check an id of -1 would match it
    // below.
    if (id == -1)
    {
        return;
    }
    ISlider& slider = Slider();
    if (id == EntryParamId(mRegionParamIndex))
    {
        const HighlightRegion region = ReadRegion();
        if (!(region == mRegion))
        {
            mRegion = region;
            slider.repaint();
        }
        // Refreshed even if the pair equals mRegion, because SetRegion sets mRegion first and
        // sends no signal itself.
        RefreshHasHighlight();
        return;
    }
    if (id == EntryParamId(mHighlightOnParamIndex) ||
        id == EntryParamId(mHighlightHoverParamIndex) ||
        id == EntryParamId(mHighlightEditParamIndex))
    {
        slider.repaint();
        RefreshHasHighlight();
    }
}

bool WithHighlightedRegion::OnMouseEvent(int32_t type, const juce::MouseEvent& event,
                                         int32_t& paramId)
{
    ISlider& slider = Slider();
    const int32_t eventId = paramId == -1 ? slider.GetMainParamId() : paramId;
    if (!mEditRange || eventId != slider.GetPaintedParamId() || !IsEditing() || !mRegion.IsSet())
    {
        return false;
    }
    const int32_t regionId = EntryParamId(mRegionParamIndex);
    // Decided afresh for each event, so pressing Shift during a drag switches to the other end.
    const bool editMin = event.mods.isShiftDown() || event.mods.isRightButtonDown();
    switch (type)
    {
        case kSliderMouseDown:
            slider.StartDrag(event, regionId, editMin ? mRegion.min : mRegion.max);
            mEditingMin = editMin;
            return true;
        case kSliderMouseDrag:
        case kSliderWheelDrag:
        {
            // When the end changed since the last event, the last argument is true and the start
            // value passed is the new end's. mEditingMin is updated only afterwards, for the sake
            // of that comparison.
            const float edge =
                slider.MouseDrag(event, regionId, editMin ? mRegion.min : mRegion.max,
                                 kEdgeSensitivity, false, editMin != mEditingMin);
            HighlightRegion region = mRegion;
            if (editMin)
            {
                region.min = edge;
                // With a max of 0.5, a min dragged to 0.48 pushes the max to 0.53. Dragged to 0.98
                // it would need 1.03: the max stops at 1 and the min falls back to 0.95.
                if (region.min > region.max - kMinimumWidth)
                {
                    region.max = std::min(region.min + kMinimumWidth, 1.0f);
                    if (region.max == 1.0f)
                    {
                        region.min = kTopRegionMin;
                    }
                }
            }
            else
            {
                region.max = edge;
                // The mirror case: with a min of 0.5, a max dragged to 0.52 pushes the min to
                // 0.47. A max of 0.02 stops the min at 0 and becomes 0.05 itself.
                if (region.min > region.max - kMinimumWidth)
                {
                    region.min = std::max(region.max - kMinimumWidth, 0.0f);
                    if (region.min == 0.0f)
                    {
                        region.max = kMinimumWidth;
                    }
                }
            }
            SetRegion(region);
            mEditingMin = editMin;
            return true;
        }
        case kSliderDoubleClick:
        {
            const float v = slider.GetViewValue(slider.GetMainParamId());
            HighlightRegion region{v, std::min(v + 0.25f, 1.0f)};
            if (region.max == 1.0f)
            {
                region.min = kTopRegionMin;
            }
            SetRegion(region);
            return true;
        }
        case kSliderMouseUp:
        case kSliderMouseEnterExit:
        case kSliderMouseMove:
            // The event is not consumed, but the caller's paramId now names the region parameter.
            paramId = regionId;
            return false;
        default:
            return false;
    }
}

void WithHighlightedRegion::Paint(juce::Graphics& g)
{
    if (!mRegion.IsSet() || !IsHighlightOn())
    {
        return;
    }
    RegionPaintOptions options;
    // The extremities need both the attribute and active editing; a highlight that is merely on is
    // drawn without them.
    options.showExtremities = IsEditing() && mDisplayExtremities;
    options.hovered = IsHovered();
    Slider().PaintRegion(g, mRegion.min, mRegion.max, juce::Colour(mHighlightColour),
                         juce::Colour(kRegionNoColour), options);
}

void WithHighlightedRegion::AddHighlight()
{
    // The parameter is asked rather than mRegion; an existing region stays as it is.
    if (ReadRegion().IsSet())
    {
        return;
    }
    ISlider& slider = Slider();
    const float v = slider.GetViewValue(slider.GetMainParamId());
    HighlightRegion region{v, std::min(v + 0.25f, 1.0f)};
    if (region.max == 1.0f)
    {
        // A value of 0.4 gives (0.4, 0.65) and 0.8 gives (0.8, 1). At 0.98 the min drops to 0.95,
        // which keeps the region kMinimumWidth wide.
        region.min = std::min(v, kTopRegionMin);
    }
    SetRegion(region);
}

void WithHighlightedRegion::RemoveHighlight()
{
    // The default region is (-1, -1); when mRegion already holds it, SetRegion writes nothing.
    SetRegion({});
}
} // namespace Kestavo::JuceKestavoLib
