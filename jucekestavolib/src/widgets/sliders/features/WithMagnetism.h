#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderFeature.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * One stretch of a magnetic slider's drag space. A zone whose two values differ maps its drag
 * stretch linearly onto its values; a zone of one value holds that value over its stretch (a
 * magnet). Drag positions and values contain their start and lie strictly before their end: an
 * end belongs to the next zone.
 */
struct MagnetZone
{
    float dragFrom = 0.0f;
    /** Never below dragFrom. */
    float dragTo = 0.0f;
    /** Normalized, view orientation. */
    float valueFrom = 0.0f;
    float valueTo = 0.0f;
    /** A drag that starts on this single-value zone leaves it at its first movement. */
    bool skipAtDragStart = false;
    /** Tooltip template: "{expression}" or "{expression:decimals}" placeholders over "nval",
        "zval" and "mval"; empty none. */
    std::string tooltip;
};

/** A magnet of a "magnet-values" element while the zones are built. */
struct MagnetValue
{
    /** Normalized. */
    float value = 0.0f;
    /** Drag length of the magnet. */
    float deadZoneSize = 0.1f;
    std::string tooltip;
    /** The stretch after the magnet shows this tooltip too. */
    bool useTooltipAfter = false;
};

/**
 * Makes the value of the painted parameter stick at chosen values: the normalized range is laid
 * out along a drag space as sorted magnet zones, declared one by one ("zone" children of the
 * element, then of its predefined style) or generated from lists of magnet values
 * ("magnet-values" children). A zone with a value range is as long in drag space as its range
 * unless told otherwise, so zones covering 0 .. 1 without magnets drag as the bare slider does.
 * The wheel steps from zone to zone; zones with tooltip templates replace the parameter's tooltip.
 * Zones are built once at set-up and never change. @thread message
 */
class WithMagnetism : public SliderFeature
{
public:
    static constexpr bool kMagnetism = true;

    /** Builds the zones and reads "normalize-drag"; the slider's parameter records are on only
        when no zone has a tooltip. Throws CException for contradicting or incomplete zones and
        the readers' and expressions' errors. */
    void SetAttributes(const XmlNode* node, const std::string& componentName,
                       DeclarativeUI::SShared& shared);
    /** Press and drag bookkeeping on the painted parameter (another parameter clears the press
        value); never consumes. */
    bool OnMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId);
    /** Moves the value to the next or previous zone from a magnet, or from the end of a range
        zone; true consumes the step (also at the last zone, where nothing changes). */
    bool OnMouseWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);
    /** The drag step through drag space; {-1, false} for another parameter than the painted one.
     */
    ValueDeltaResult ApplyValueDelta(float value, float delta, int32_t paramId);
    /** The zone's tooltip record, its placeholders evaluated; nothing for a zone without one. */
    void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list);

    /** The zone holding the value, else the nearest (the earlier on a tie); null without zones.
     */
    const MagnetZone* FindZone(float value) const;

    const std::vector<MagnetZone>& GetZones() const { return mZones; }

    bool IsAtDragStart() const { return mAtDragStart; }

    bool HasLeftDragStart() const { return mLeftDragStart; }

    float GetPressValue() const { return mDragStartValue; }

    /** The template with every placeholder replaced by its value. Throws the evaluator's
        CException. */
    static std::string FillTooltip(const std::string& text, double nval, double zval, double mval);

protected:
    WithMagnetism() = default;
    ~WithMagnetism() = default;

private:
    int32_t PaintedParamId();

    std::vector<MagnetZone> mZones;
    bool mAtDragStart = false;
    bool mLeftDragStart = false;
    /** The painted parameter's value at the press; -1 none. */
    float mDragStartValue = -1.0f;
};
} // namespace Kestavo::JuceKestavoLib
