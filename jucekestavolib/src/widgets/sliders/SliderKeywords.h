#pragma once

#include <array>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class ISlider;

/**
 * The tags of slider compositions: each names one fixed list of features (see the catalogue) and
 * carries the "type" keyword of GUI XML that selects it. Tags are empty and never instantiated.
 * Keywords are compared as whole strings, exactly as spelled here, irregular ones included
 * ("mapped_sensitivity", "radomfaderandtooltip", "doubleandmod", "modfader", "doublemodfader").
 * They are created when the module loads and live until it unloads.
 */
namespace SliderTags
{
#define VELTRANE_SLIDER_TAG(Tag)                                                                   \
    struct Tag                                                                                     \
    {                                                                                              \
        static const std::string kKeyword;                                                         \
    };

// In the order in which the keyword dispatch compares them (NoFeature, "", is never compared).
VELTRANE_SLIDER_TAG(Fader)
VELTRANE_SLIDER_TAG(Double)
VELTRANE_SLIDER_TAG(Modulation)
VELTRANE_SLIDER_TAG(NoFeature)
VELTRANE_SLIDER_TAG(Feedback)
VELTRANE_SLIDER_TAG(FaderFeedback)
VELTRANE_SLIDER_TAG(Ghost)
VELTRANE_SLIDER_TAG(GhostFader)
VELTRANE_SLIDER_TAG(Magnetic)
VELTRANE_SLIDER_TAG(DoubleMagnetic)
VELTRANE_SLIDER_TAG(MagneticFader)
VELTRANE_SLIDER_TAG(MagneticModulation)
VELTRANE_SLIDER_TAG(MagneticModFader)
VELTRANE_SLIDER_TAG(HiddenAndVarying)
VELTRANE_SLIDER_TAG(MagneticHiddenAndVarying)
VELTRANE_SLIDER_TAG(MappedSensitivity)
VELTRANE_SLIDER_TAG(DoubleAndModulation)
VELTRANE_SLIDER_TAG(ModulationFader)
VELTRANE_SLIDER_TAG(DoubleModulationFader)
VELTRANE_SLIDER_TAG(Constrained)
VELTRANE_SLIDER_TAG(CustomReset)
VELTRANE_SLIDER_TAG(CustomResetFader)
VELTRANE_SLIDER_TAG(Switch)
VELTRANE_SLIDER_TAG(Discretized)
VELTRANE_SLIDER_TAG(DiscretizedMappedSensitivity)
VELTRANE_SLIDER_TAG(Highlight)
VELTRANE_SLIDER_TAG(ModulationHighlight)
VELTRANE_SLIDER_TAG(ModulationHighlightDiscretized)
VELTRANE_SLIDER_TAG(MagneticModulationHighlightDiscretized)
VELTRANE_SLIDER_TAG(MagneticModulationHighlight)
VELTRANE_SLIDER_TAG(MouseUpNotifier)
VELTRANE_SLIDER_TAG(MagneticSwitch)
VELTRANE_SLIDER_TAG(MagneticFaderSwitch)
VELTRANE_SLIDER_TAG(ModulationDiscretized)
VELTRANE_SLIDER_TAG(MouseDownParam)
VELTRANE_SLIDER_TAG(RandomFader)
VELTRANE_SLIDER_TAG(MagneticRandomFader)
VELTRANE_SLIDER_TAG(RandomFaderAndTooltip)
VELTRANE_SLIDER_TAG(ParameterSum)
VELTRANE_SLIDER_TAG(MagneticDiscretized)
VELTRANE_SLIDER_TAG(MagneticFeedback)
VELTRANE_SLIDER_TAG(MagneticHiddenAndVaryingFeedback)
VELTRANE_SLIDER_TAG(ConstrainedFader)
VELTRANE_SLIDER_TAG(MagneticConstrainedFader)
VELTRANE_SLIDER_TAG(AutoFade)
VELTRANE_SLIDER_TAG(AutoFold)

#undef VELTRANE_SLIDER_TAG
} // namespace SliderTags

/** The view keywords of GUI XML: element names, or the "view" of a "slider" element. Created when
    the module loads. */
namespace SliderViewKeywords
{
extern const std::string kSlider;
extern const std::string kSoftBar;
extern const std::string kSoftKnob;
extern const std::string kSoftImageKnob;
extern const std::string kSlidingKnob;
extern const std::string kImageSlider;
extern const std::string kTextSlider;
extern const std::string kImageTextSlider;
extern const std::string kCurveSlopeSlider;
} // namespace SliderViewKeywords

/** The 46 type keywords in the order of the tag declarations above. */
const std::array<const std::string*, 46>& GetSliderTypeKeywords();

/** The nine view keywords in the order the dispatch compares them ("slider" first). */
const std::array<const std::string*, 9>& GetSliderViewKeywords();

/**
 * What a composition needs to know of its view class: its keyword. Every view of the catalogue
 * specializes it beside its class (a view without one cannot be composed):
 *
 *     template <> struct SliderViewTraits<SoftKnob>
 *     {
 *         static const std::string& Keyword() { return SliderViewKeywords::kSoftKnob; }
 *     };
 *
 * The view's own attribute table is its static GetClassAttributeList.
 */
template <class View> struct SliderViewTraits;

template <> struct SliderViewTraits<ISlider>
{
    static const std::string& Keyword() { return SliderViewKeywords::kSlider; }
};
} // namespace Kestavo::JuceKestavoLib
