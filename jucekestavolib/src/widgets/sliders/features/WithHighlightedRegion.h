#pragma once

#include "Utils/AttributeList.h"
#include "widgets/sliders/Highlightable.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
struct ParamAttributes;
} // namespace DeclarativeUI

/** A highlighted region of a slider's value: min then max, normalized in view orientation;
    (-1, -1) is no region. */
struct HighlightRegion
{
    float min = -1.0f;
    float max = -1.0f;

    /** (-1, -1) is no region, and so is (0, 0): the zero bytes of a data parameter that was
        never written. */
    bool IsSet() const { return (min != -1.0f || max != -1.0f) && (min != 0.0f || max != 0.0f); }

    bool operator==(const HighlightRegion& other) const
    {
        return min == other.min && max == other.max;
    }
};

/**
 * A highlighted stretch [min, max] of the slider's value, kept in the data parameter entry titled
 * "highlighted-region" (8 bytes: two native float32, min then max), so that presets and the host
 * save it. The view draws it (PaintRegion) in "highlight-color" while the highlight is on: always
 * without a "highlight-on" entry, else while that entry (or the "highlight-hover" one) is above
 * 0.5. While the "highlight-edit" entry is above 0.5 and "highlight-edit-range" is set, the mouse
 * edits it: a drag moves the max end (with Shift or the right button the min end) and keeps the
 * region at least 0.05 wide, a double click puts a region at the value; the press, release, enter,
 * exit and moves then belong to the region parameter.
 *
 * Region bytes come from presets and host state: a pair that is not finite, or outside 0 .. 1
 * other than (-1, -1), or of another size, reads as no region and is never written back.
 *
 * Publishes "HasHighlight" (1 while editing or hovered with a region, else 0; sent on changes
 * only) and the slot "RemoveHighlight". A highlight container reaches it through Highlightable.
 * @thread message
 */
class WithHighlightedRegion : public SliderFeature, public Highlightable
{
public:
    static void AddAttributes(AttributeList& list);
    /**
     * Reads "highlight-color", "highlight-edit-range" and "highlight-display-extremities", finds
     * the entries, registers "HasHighlight" and "RemoveHighlight" and takes the region the
     * parameter holds. Throws CException "WithHighlightedRegion: Can't find highlighted-region
     * parameter for component " + name, and "WithHighlightedRegion: highlighted-region parameter
     * must be a data of size 8. (min value & max value)" + name.
     */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared,
                       const DeclarativeUI::ParamAttributes& params);
    /** The region parameter's changes are taken; those of the three switches repaint. Either
        refreshes "HasHighlight". */
    void UpdateViewFromModel(int32_t id);
    /** Edits the region while editing is on, a region exists and the event is for the painted
        parameter: consumes press, drags and double clicks, and points release, enter, exit and
        moves at the region parameter. */
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);
    /** The region through the view's PaintRegion while the highlight is on. */
    void Paint(juce::Graphics& g);

    /** With no region: (v, min(v + 0.25, 1)) at the main value v, min(v, 0.95) as min when the
        max reached 1. Else nothing. */
    void AddHighlight();
    /** Writes (-1, -1). */
    void RemoveHighlight();

    // Highlightable.
    uint32_t GetHighlightParamId() override;

    void StartHighlight() override { AddHighlight(); }

    void ClearHighlight() override { RemoveHighlight(); }

protected:
    WithHighlightedRegion() = default;
    ~WithHighlightedRegion() = default;

private:
    friend class WithHighlightedRegionTestAccess;

    using IntSignal = boost::signals2::signal<void(int)>;

    /** Normalized units per pixel of an edge drag. */
    static constexpr float kEdgeSensitivity = 0.004f;
    static constexpr float kMinimumWidth = 0.05f;

    ISlider& Slider() { return *GetSlider(); }

    /** The entry's parameter id; -1 for no entry. */
    int32_t EntryParamId(int32_t index);
    /** The entry's view value is above 0.5; false without the entry. */
    bool EntryAbove(int32_t index, float threshold);
    bool IsHighlightOn();
    bool IsEditing();
    bool IsHovered();
    /** The pair the region parameter holds, or no region for bytes that are no region. */
    HighlightRegion ReadRegion();
    void SetRegion(HighlightRegion region);
    void RefreshHasHighlight();

    /** ARGB. */
    uint32_t mHighlightColour = 0xFFFFFF00u;
    bool mEditRange = true;
    int32_t mRegionParamIndex = -1;
    int32_t mHighlightOnParamIndex = -1;
    int32_t mHighlightEditParamIndex = -1;
    int32_t mHighlightHoverParamIndex = -1;
    HighlightRegion mRegion;
    bool mEditingMin = false;
    bool mDisplayExtremities = true;
    IntSignal mHasHighlightSignal;
    bool mHasHighlight = false;
    std::string mComponentName;
};
} // namespace Kestavo::JuceKestavoLib
