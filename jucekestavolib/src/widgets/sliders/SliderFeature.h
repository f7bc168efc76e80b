#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <cstdint>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
class ISlider;

/**
 * The base of every slider feature: one piece of behaviour (a fader box, a second parameter, magnet
 * zones, ...) that a composition (SliderComposer) joins to a view. A feature keeps no pointer to
 * its slider: it asks GetSlider, which the composition answers for all of its features at once.
 *
 * Beyond this interface a feature declares, as plain non-virtual members, only the steps it takes
 * part in; the composition finds them at compile time and calls them in template order, so a
 * feature without a step costs no call:
 *
 *     static void AddAttributes(AttributeList& list);                  // its attribute entries
 *     void SetAttributes(node, componentName, shared, params);         // or (node, shared),
 *                                                                      // (node, componentName,
 *                                                                      // shared), (componentName,
 *                                                                      // params)
 *     void UpdateViewFromModel(int32_t id);                            // or without the id
 *     void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list);
 *     bool HitTest(int x, int y);                                      // the fader family only
 *     bool OnMouseEvent(int32_t type, const juce::MouseEvent&, int32_t& paramId); // consumed?
 *     bool OnMouseWheel(const juce::MouseEvent&, const juce::MouseWheelDetails&,
 *                       int32_t& paramId);                             // or without the id
 *     float GetSensitivity(const juce::MouseEvent&, int32_t paramId);  // 1000: no answer
 *     ValueDeltaResult ApplyValueDelta(float value, float delta, int32_t paramId); // or without
 *                                                                      // the id; value -1: none
 *     void Paint(juce::Graphics& g);                                   // over the view
 *
 * A feature whose painting shows the ghost value declares
 * `static constexpr bool kRepaintsOnGhost = true;`; at most one feature has a wheel step.
 * A feature derived from another inherits its base's steps; one that must not run a step of its
 * base declares that step deleted. A fader-family feature (the fader and those derived from it)
 * declares `static constexpr bool kFaderFamily = true;`, the magnet feature
 * `static constexpr bool kMagnetism = true;`: a composition holds at most one of each.
 *
 * A feature is destroyed only with its composition, never on its own: the destructor is protected
 * and not virtual. @thread message
 */
class SliderFeature
{
public:
    /** The composition that holds the feature, never null. */
    virtual ISlider* GetSlider() = 0;
    virtual const ISlider* GetSlider() const = 0;

    /**
     * Where the feature wants the value popup, in the slider's coordinates; both coordinates
     * SmartComponent::kPopupPositionUnset when it has no wish (the default). Const, so that a
     * composition's own popup position (SmartComponent's) never overrides it.
     */
    virtual std::pair<int32_t, int32_t> GetPopupPosition() const
    {
        return {DeclarativeUI::SmartComponent::kPopupPositionUnset,
                DeclarativeUI::SmartComponent::kPopupPositionUnset};
    }

protected:
    SliderFeature() = default;
    SliderFeature(const SliderFeature&) = default;
    SliderFeature& operator=(const SliderFeature&) = default;
    ~SliderFeature() = default;
};

/** The feature of the tag NoFeature: no data, no attribute, no step. Its compositions behave as
    their bare view. */
class WithNoFeature : public SliderFeature
{
protected:
    ~WithNoFeature() = default;
};
} // namespace Kestavo::JuceKestavoLib
