#pragma once

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderFeature.h"
#include "widgets/sliders/SliderKeywords.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** Whether a feature is of the fader family (it or a base declares kFaderFamily true). */
template <class Feature>
concept FaderFamilySliderFeature = requires
{
    requires Feature::kFaderFamily;
};

/** Whether a feature is the magnet feature (it declares kMagnetism true). */
template <class Feature>
concept MagnetismSliderFeature = requires
{
    requires Feature::kMagnetism;
};

/** How many features of the list are Feature or derive from it. */
template <class Feature, class... Features>
inline constexpr int kRelatedSliderFeatureCount = ((std::is_base_of_v<Feature, Features> ? 1 : 0) +
                                                   ... + 0);

/** No feature occurs twice in the list, neither directly nor as the base of another. */
template <class... Features>
inline constexpr bool
    kDistinctSliderFeatures = ((kRelatedSliderFeatureCount<Features, Features...> == 1) && ...);

template <class... Features>
inline constexpr int kFaderFamilyFeatureCount = ((FaderFamilySliderFeature<Features> ? 1 : 0) +
                                                 ... + 0);

/** Whether a feature draws the ghost value (it declares kRepaintsOnGhost true): its compositions
    repaint when a ghost value arrives. */
template <class Feature>
concept GhostSliderFeature = requires
{
    requires Feature::kRepaintsOnGhost;
};

/** Whether a feature has a wheel step, with the parameter id or without. */
template <class Feature>
concept WheelStepWithId = requires(Feature& feature, const juce::MouseEvent& event,
                                   const juce::MouseWheelDetails& wheel, int32_t& id)
{
    feature.OnMouseWheel(event, wheel, id);
};

template <class Feature>
concept WheelStepWithoutId = requires(Feature& feature, const juce::MouseEvent& event,
                                      const juce::MouseWheelDetails& wheel)
{
    feature.OnMouseWheel(event, wheel);
};

template <class... Features>
inline constexpr int kWheelFeatureCount =
    (((WheelStepWithId<Features> || WheelStepWithoutId<Features>) ? 1 : 0) + ... + 0);

template <class... Features>
inline constexpr int kMagnetismFeatureCount = ((MagnetismSliderFeature<Features> ? 1 : 0) + ... +
                                               0);

/**
 * A slider: one view (ISlider or a class derived from it) joined with the features of a tag, in
 * template order. Its bases are the view, then each feature; it has no data of its own. Every
 * composed operation calls the view and then the features that take part in it, in template
 * order, through plain member calls chosen at compile time (a feature without a step costs
 * nothing); the features reach their slider through GetSlider, which it answers for all of them.
 * Destruction runs the features in reverse template order, then the view.
 *
 * Created only by Create, from a GUI XML element; the caller owns the result, and deleting it
 * through any base of the view frees it once. @thread message
 */
template <class View, class Tag, class... Features>
class SliderComposer : public View, public Features...
{
    static_assert(std::is_base_of_v<ISlider, View>, "the view of a slider derives from ISlider");
    static_assert(sizeof...(Features) >= 1 && sizeof...(Features) <= 4,
                  "a tag lists one to four features");
    static_assert((std::is_base_of_v<SliderFeature, Features> && ...),
                  "features derive from SliderFeature");
    static_assert(kDistinctSliderFeatures<Features...>,
                  "no feature twice, directly or as the base of another");
    static_assert(kFaderFamilyFeatureCount<Features...> <= 1, "at most one fader-family feature");
    static_assert(kMagnetismFeatureCount<Features...> <= 1, "at most one magnet feature");
    static_assert(kWheelFeatureCount<Features...> <= 1, "at most one feature with a wheel step");

public:
    using ViewType = View;
    using TagType = Tag;

    /** The view with these four arguments, then each feature with none. Throws what the view's
        construction throws (no generator, no controller for the main parameter). */
    SliderComposer(const std::string& name, const ISliderAttribute& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& paramIds)
        : View(name, attributes, generator, paramIds)
        , Features()...
    {
    }

    ~SliderComposer() override = default;

    SliderComposer(const SliderComposer&) = delete;
    SliderComposer& operator=(const SliderComposer&) = delete;

    /**
     * The slider of a GUI XML element:
     *  1. its parameter record ("param", "multi-param", "multiple_params", tooltip options);
     *  2. the main parameter put first in the id list (with an empty title) unless it is first
     *     already; with no parameter at all the list is the single id -1;
     *  3. its common slider attributes;
     *  4. construction over the build context's controller generator and the id list;
     *  5. the binding's macro parameter and tooltip name and colour;
     *  6. MIDI learn for every bound controller, with midi as manager (may be null);
     *  7. registration with the build context's parameter tooltip manager, when it has one and
     *     "param-tooltip" is on;
     *  8. the view's own attributes (none on the bare ISlider);
     *  9. each feature's attributes, in template order;
     * 10. a refresh from the main parameter.
     * Throws what a step throws, unchanged; a slider built before that is destroyed, which tells
     * its listeners (the tooltip manager drops it).
     */
    static std::unique_ptr<SliderComposer> Create(const XmlNode* node, const std::string& name,
                                                  IMidiAssignmentManager* midi,
                                                  DeclarativeUI::SShared& shared)
    {
        DeclarativeUI::ParamAttributes params =
            DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
        if (params.mIds.empty() || params.mIds.front() != params.mMainParamId)
        {
            params.mIds.insert(params.mIds.begin(), params.mMainParamId);
            params.mTitles.insert(params.mTitles.begin(), std::string());
        }

        ISliderAttribute attributes;
        ISlider::ReadAttributes(node, name, shared, attributes);

        auto slider = std::make_unique<SliderComposer>(
            name, attributes, shared.GetParameterControllerGenerator(), params.mIds);
        DeclarativeUI::IViewControlled& binding = *slider;
        DeclarativeUI::ApplyParamAttributes(node, name, shared, params, binding, false);
        binding.InitMidiAssignables(midi, slider.get());
        DeclarativeUI::RegisterParamTooltip(slider.get(), binding, shared.GetParamTooltipManager(),
                                            params);
        if constexpr (!std::is_same_v<View, ISlider>)
        {
            slider->View::SetViewAttributes(node, shared);
        }
        (slider->template ReadFeatureAttributes<Features>(node, name, shared, params), ...);
        slider->UpdateViewFromModel(params.mIds.front());
        return slider;
    }

    // SliderFeature: one answer for every feature.
    ISlider* GetSlider() override { return this; }

    const ISlider* GetSlider() const override { return this; }

    // ISlider.
    std::string_view GetViewName() const override { return SliderViewTraits<View>::Keyword(); }

    std::string_view GetTypeName() const override { return Tag::kKeyword; }

    /**
     * The class's table, built on first use and shared by every instance: named by the view
     * keyword, the view's own entries, "type" (the tag's keyword; read only and never copied),
     * then each feature's entries in template order, a later entry replacing an earlier one of
     * the same name. A build that throws leaves nothing and is tried again on the next call.
     * @thread any
     */
    static const AttributeList& GetClassAttributeList()
    {
        static const AttributeList list = BuildAttributeList();
        return list;
    }

    const AttributeList& GetAttributeList() const override { return GetClassAttributeList(); }

    // IViewControlled.
    /** The view's refresh, then each feature's, with the same id. */
    void UpdateViewFromModel(int32_t id) override
    {
        View::UpdateViewFromModel(id);
        (RefreshFeature<Features>(id), ...);
    }

    /** The view's records, then each feature's; then the first record of the targeted parameter
        (if any) is flagged as the one the tooltip shows. */
    void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list) override
    {
        View::GetControlledParamsInfo(list);
        (AddFeatureRecords<Features>(list), ...);
        const int32_t target = this->GetTargetedParamId();
        if (target == -1)
        {
            return;
        }
        for (DeclarativeUI::ControlledParamInfo& record : list)
        {
            if (record.mParamId == target)
            {
                record.mFlags |= 1;
                return;
            }
        }
    }

    /** Stores the ghost value whatever the id; compositions with a feature that draws it
        (kRepaintsOnGhost) repaint. */
    void OnParamValueChanged(int32_t id, float value) override
    {
        View::OnParamValueChanged(id, value);
        if constexpr ((GhostSliderFeature<Features> || ...))
        {
            this->repaint();
        }
    }

    // juce::Component.
    /**
     * True everywhere when the element set "alpha-hit-test" false; else the view's hit test AND
     * each feature's hit step (the fader family's), every test run even when an earlier one
     * refused.
     */
    bool hitTest(int x, int y) override
    {
        if (this->GetHitEverywhere())
        {
            return true;
        }
        bool hit = View::hitTest(x, y);
        (AndFeatureHit<Features>(x, y, hit), ...);
        return hit;
    }

    // SmartComponent.
    /**
     * The view's painter unless the display mode is 1 (the bare ISlider has none), then each
     * feature's paint step in template order, later ones over earlier ones. Nothing saved,
     * clipped or tested around them.
     */
    void PaintSmartComponent(juce::Graphics& g) override
    {
        if constexpr (!std::is_same_v<View, ISlider>)
        {
            if (this->GetViewDisplayMode() != 1)
            {
                View::PaintSmartComponent(g);
            }
        }
        (PaintFeature<Features>(g), ...);
    }

    /** Each feature's own point, which the composed one below would otherwise hide. */
    using Features::GetPopupPosition...;

    /** The last point a feature gives (every feature is asked, in template order); without one,
        the component's own "popup-position", which may be unset too. */
    std::pair<int32_t, int32_t> GetPopupPosition() override
    {
        std::pair<int32_t, int32_t> point{kUnsetPoint, kUnsetPoint};
        (TakeFeaturePopupPosition<Features>(point), ...);
        if (point.first == kUnsetPoint && point.second == kUnsetPoint)
        {
            return DeclarativeUI::SmartComponent::GetPopupPosition();
        }
        return point;
    }

    // ISlider: mouse routing and drag values.
    /**
     * When the view lets its features intercept (FeaturesMayIntercept), each feature's mouse step
     * in template order with the same event and id; the first that consumes ends the call with
     * true. Then the view's own InterceptMouseEvent decides (it may write the main id last).
     * Catches nothing: the slider's callbacks do.
     */
    bool InterceptMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId) override
    {
        if (View::FeaturesMayIntercept() &&
            (OfferMouseEvent<Features>(type, event, paramId) || ...))
        {
            return true;
        }
        return View::InterceptMouseEvent(type, event, paramId);
    }

    /** The wheel step of the feature that has one, alone (no view gate); false without, and
        false when a feature takes this step as a drag (a switch at its end), which the slider
        then makes of it. */
    bool InterceptMouseWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel,
                             int32_t& paramId) override
    {
        if ((ClaimsWheelAsDrag<Features>(wheel) || ...))
        {
            return false;
        }
        return (OfferMouseWheel<Features>(event, wheel, paramId) || ...);
    }

    /** The first feature sensitivity that is not kNoFeatureSensitivity (its negative is an
        answer); kNoFeatureSensitivity without one. An answer that is not finite counts as none. */
    float GetFeatureSensitivity(const juce::MouseEvent& event, int32_t paramId) override
    {
        float answer = ISlider::kNoFeatureSensitivity;
        static_cast<void>((AskSensitivity<Features>(event, paramId, answer) || ...));
        return answer;
    }

    /**
     * The first feature value step that answers (its value not exactly -1, both fields taken as
     * they are), each asked with the composition's own value and delta; without one,
     * {value + delta, false}, neither clamped nor wrapped. A value that is not finite counts as
     * no answer.
     */
    ValueDeltaResult ApplyValueDelta(float value, float delta, int32_t paramId) override
    {
        ValueDeltaResult result{kDeclinedValue, false};
        static_cast<void>((AskValueStep<Features>(value, delta, paramId, result) || ...));
        if (result.value == kDeclinedValue)
        {
            return {value + delta, false};
        }
        return result;
    }

private:
    static constexpr int32_t kUnsetPoint = DeclarativeUI::SmartComponent::kPopupPositionUnset;
    /** A value step's "not handled". */
    static constexpr float kDeclinedValue = -1.0f;

    template <class Feature> void AndFeatureHit(int x, int y, bool& hit)
    {
        Feature& feature = *this;
        if constexpr (requires { feature.HitTest(x, y); })
        {
            const bool answer = feature.HitTest(x, y);
            hit = hit && answer;
        }
    }

    template <class Feature> void PaintFeature(juce::Graphics& g)
    {
        Feature& feature = *this;
        if constexpr (requires { feature.Paint(g); })
        {
            feature.Paint(g);
        }
    }

    template <class Feature> void TakeFeaturePopupPosition(std::pair<int32_t, int32_t>& point) const
    {
        // Through SliderFeature's table, so that the feature's own version answers.
        const SliderFeature& feature = static_cast<const Feature&>(*this);
        const std::pair<int32_t, int32_t> answer = feature.GetPopupPosition();
        if (answer.first != kUnsetPoint || answer.second != kUnsetPoint)
        {
            point = answer;
        }
    }

    template <class Feature>
    bool OfferMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId)
    {
        Feature& feature = *this;
        if constexpr (requires { feature.OnMouseEvent(type, event, paramId); })
        {
            return feature.OnMouseEvent(type, event, paramId);
        }
        else
        {
            return false;
        }
    }

    template <class Feature>
    bool OfferMouseWheel(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel,
                         int32_t& paramId)
    {
        Feature& feature = *this;
        if constexpr (requires { feature.OnMouseWheel(event, wheel, paramId); })
        {
            return feature.OnMouseWheel(event, wheel, paramId);
        }
        else if constexpr (requires { feature.OnMouseWheel(event, wheel); })
        {
            return feature.OnMouseWheel(event, wheel);
        }
        else
        {
            return false;
        }
    }

    template <class Feature> bool ClaimsWheelAsDrag(const juce::MouseWheelDetails& wheel)
    {
        Feature& feature = *this;
        if constexpr (requires { feature.TakesWheelAsDrag(wheel); })
        {
            return feature.TakesWheelAsDrag(wheel);
        }
        else
        {
            return false;
        }
    }

    /** True when the feature answered (answer then holds it). */
    template <class Feature>
    bool AskSensitivity(const juce::MouseEvent& event, int32_t paramId, float& answer)
    {
        Feature& feature = *this;
        if constexpr (requires { feature.GetSensitivity(event, paramId); })
        {
            const float sensitivity = feature.GetSensitivity(event, paramId);
            if (sensitivity == ISlider::kNoFeatureSensitivity || !std::isfinite(sensitivity))
            {
                return false;
            }
            answer = sensitivity;
            return true;
        }
        else
        {
            return false;
        }
    }

    /** True when the feature answered (result then holds its answer). */
    template <class Feature>
    bool AskValueStep(float value, float delta, int32_t paramId, ValueDeltaResult& result)
    {
        Feature& feature = *this;
        ValueDeltaResult answer{kDeclinedValue, false};
        if constexpr (requires { feature.ApplyValueDelta(value, delta, paramId); })
        {
            answer = feature.ApplyValueDelta(value, delta, paramId);
        }
        else if constexpr (requires { feature.ApplyValueDelta(value, delta); })
        {
            // A step that shapes every parameter alike takes no id.
            answer = feature.ApplyValueDelta(value, delta);
        }
        else
        {
            return false;
        }
        if (answer.value == kDeclinedValue || !std::isfinite(answer.value))
        {
            return false;
        }
        result = answer;
        return true;
    }

    static AttributeList BuildAttributeList()
    {
        AttributeList list = View::GetClassAttributeList();
        list.SetName(SliderViewTraits<View>::Keyword());
        list.AddAttribute("type", AttributeValue::Borrow(Tag::kKeyword));
        (AddFeatureEntries<Features>(list), ...);
        return list;
    }

    template <class Feature> static void AddFeatureEntries(AttributeList& list)
    {
        if constexpr (requires { Feature::AddAttributes(list); })
        {
            Feature::AddAttributes(list);
        }
    }

    template <class Feature>
    void ReadFeatureAttributes(const XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared,
                               const DeclarativeUI::ParamAttributes& params)
    {
        Feature& feature = *this;
        if constexpr (requires { feature.SetAttributes(node, name, shared, params); })
        {
            feature.SetAttributes(node, name, shared, params);
        }
        else if constexpr (requires { feature.SetAttributes(node, name, shared); })
        {
            feature.SetAttributes(node, name, shared);
        }
        else if constexpr (requires { feature.SetAttributes(node, shared); })
        {
            feature.SetAttributes(node, shared);
        }
        else if constexpr (requires { feature.SetAttributes(name, params); })
        {
            feature.SetAttributes(name, params);
        }
    }

    template <class Feature> void RefreshFeature(int32_t id)
    {
        Feature& feature = *this;
        if constexpr (requires { feature.UpdateViewFromModel(id); })
        {
            feature.UpdateViewFromModel(id);
        }
        else if constexpr (requires { feature.UpdateViewFromModel(); })
        {
            feature.UpdateViewFromModel();
        }
    }

    template <class Feature>
    void AddFeatureRecords(std::vector<DeclarativeUI::ControlledParamInfo>& list)
    {
        Feature& feature = *this;
        if constexpr (requires { feature.GetControlledParamsInfo(list); })
        {
            feature.GetControlledParamsInfo(list);
        }
    }
};
} // namespace Kestavo::JuceKestavoLib
