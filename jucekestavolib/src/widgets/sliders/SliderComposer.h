#pragma once

#include "DeclarativeUI/ParamAttributes.h"
#include "DeclarativeUI/SShared.h"
#include "Utils/AttributeList.h"
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderFeature.h"
#include "widgets/sliders/SliderKeywords.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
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

private:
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
