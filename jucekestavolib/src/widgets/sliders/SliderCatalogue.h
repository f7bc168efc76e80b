#pragma once

// The catalogue of slider compositions: the views and the typed tags that the keyword dispatch
// knows, each list in the order in which the dispatch compares the keywords. A view row needs its
// SliderViewTraits and a translation unit "SliderDispatch<View>.cpp" that instantiates its
// lookups (SliderDispatchRows.h); a type row names its tag and its features in template order.
// The dispatch is generated from these two lists: nothing is registered at run time.

#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderComposer.h"
#include "widgets/sliders/SliderFeature.h"
#include "widgets/sliders/SliderKeywords.h"
#include "widgets/sliders/features/WithAutoFade.h"
#include "widgets/sliders/features/WithAutoFoldFader.h"
#include "widgets/sliders/features/WithCustomResetValue.h"
#include "widgets/sliders/features/WithDiscretization.h"
#include "widgets/sliders/features/WithFader.h"
#include "widgets/sliders/features/WithFeedback.h"
#include "widgets/sliders/features/WithGhost.h"
#include "widgets/sliders/features/WithHideOnDefaultValue.h"
#include "widgets/sliders/features/WithHighlightedRegion.h"
#include "widgets/sliders/features/WithMagnetism.h"
#include "widgets/sliders/features/WithMappedSensitivity.h"
#include "widgets/sliders/features/WithModulationDisplay.h"
#include "widgets/sliders/features/WithMouseDownParam.h"
#include "widgets/sliders/features/WithNotifyOnMouseUp.h"
#include "widgets/sliders/features/WithParamConstrainer.h"
#include "widgets/sliders/features/WithSecondaryParam.h"
#include "widgets/sliders/features/WithSwitch.h"
#include "widgets/sliders/features/WithVaryingColor.h"
#include "widgets/sliders/views/CurveSlopeSlider.h"
#include "widgets/sliders/views/ImageSlider.h"
#include "widgets/sliders/views/ImageTextSlider.h"
#include "widgets/sliders/views/SlidingKnob.h"
#include "widgets/sliders/views/SoftBar.h"
#include "widgets/sliders/views/SoftImageKnob.h"
#include "widgets/sliders/views/SoftKnob.h"
#include "widgets/sliders/views/TextSlider.h"

namespace Kestavo::JuceKestavoLib
{
/** A tag with its features, in template order. */
template <class Tag, class... Features> struct SliderTypeRow
{
    using TagType = Tag;

    template <class View> using Composition = SliderComposer<View, Tag, Features...>;
};

template <class... Rows> struct SliderTypeRows
{
};

template <class... Views> struct SliderViewRows
{
};

/** Reached without a type, with an empty one or with "slider". */
using SliderNoFeatureRow = SliderTypeRow<SliderTags::NoFeature, WithNoFeature>;

/** "slider", "softbar", "softknob", "softimageknob", "slidingknob", "imageslider",
    "textslider", "imagetextslider", "curveslopeslider": those built so far, in that order. */
using SliderViews = SliderViewRows<ISlider, SoftBar, SoftKnob, SoftImageKnob, SlidingKnob,
                                   ImageSlider, TextSlider, ImageTextSlider, CurveSlopeSlider>;

/** The typed tags built so far. Their keywords are distinct, so the order decides nothing. */
using SliderTypes = SliderTypeRows<
    SliderTypeRow<SliderTags::Fader, WithFader>, SliderTypeRow<SliderTags::Ghost, WithGhost>,
    SliderTypeRow<SliderTags::GhostFader, WithGhost, WithFader, WithDiscretization>,
    SliderTypeRow<SliderTags::Discretized, WithDiscretization>,
    SliderTypeRow<SliderTags::AutoFade, WithAutoFade>,
    SliderTypeRow<SliderTags::AutoFold, WithAutoFoldFader>,
    SliderTypeRow<SliderTags::Feedback, WithFeedback>,
    SliderTypeRow<SliderTags::FaderFeedback, WithFeedback, WithFader>,
    SliderTypeRow<SliderTags::Modulation, WithModulationDisplay>,
    SliderTypeRow<SliderTags::ModulationFader, WithModulationDisplay, WithFader>,
    SliderTypeRow<SliderTags::ModulationDiscretized, WithModulationDisplay, WithDiscretization>,
    SliderTypeRow<SliderTags::Double, WithSecondaryParam>,
    SliderTypeRow<SliderTags::Magnetic, WithMagnetism>,
    SliderTypeRow<SliderTags::DoubleMagnetic, WithSecondaryParam, WithMagnetism>,
    SliderTypeRow<SliderTags::MagneticFader, WithMagnetism, WithFader>,
    SliderTypeRow<SliderTags::MagneticModulation, WithMagnetism, WithModulationDisplay>,
    SliderTypeRow<SliderTags::MagneticModFader, WithMagnetism, WithModulationDisplay, WithFader>,
    SliderTypeRow<SliderTags::DoubleAndModulation, WithModulationDisplay, WithSecondaryParam>,
    SliderTypeRow<SliderTags::DoubleModulationFader, WithModulationDisplay, WithFader,
                  WithSecondaryParam>,
    SliderTypeRow<SliderTags::MagneticDiscretized, WithMagnetism, WithDiscretization>,
    SliderTypeRow<SliderTags::MagneticFeedback, WithMagnetism, WithFeedback>,
    SliderTypeRow<SliderTags::Switch, WithSwitch>,
    SliderTypeRow<SliderTags::MagneticSwitch, WithMagnetism, WithSwitch>,
    SliderTypeRow<SliderTags::MagneticFaderSwitch, WithMagnetism, WithFader, WithSwitch>,
    SliderTypeRow<SliderTags::Highlight, WithHighlightedRegion>,
    SliderTypeRow<SliderTags::ModulationHighlight, WithModulationDisplay, WithHighlightedRegion>,
    SliderTypeRow<SliderTags::ModulationHighlightDiscretized, WithModulationDisplay,
                  WithHighlightedRegion, WithDiscretization>,
    SliderTypeRow<SliderTags::MagneticModulationHighlightDiscretized, WithModulationDisplay,
                  WithHighlightedRegion, WithDiscretization, WithMagnetism>,
    SliderTypeRow<SliderTags::MagneticModulationHighlight, WithMagnetism, WithModulationDisplay,
                  WithHighlightedRegion>,
    SliderTypeRow<SliderTags::HiddenAndVarying, WithHideOnDefaultValue, WithVaryingColor>,
    SliderTypeRow<SliderTags::MappedSensitivity, WithMappedSensitivity>,
    SliderTypeRow<SliderTags::DiscretizedMappedSensitivity, WithDiscretization,
                  WithMappedSensitivity>,
    SliderTypeRow<SliderTags::Constrained, WithParamConstrainer>,
    SliderTypeRow<SliderTags::ConstrainedFader, WithParamConstrainer, WithFader>,
    SliderTypeRow<SliderTags::CustomReset, WithCustomResetValue>,
    SliderTypeRow<SliderTags::CustomResetFader, WithCustomResetValue, WithFader>,
    SliderTypeRow<SliderTags::MouseUpNotifier, WithNotifyOnMouseUp>,
    SliderTypeRow<SliderTags::MouseDownParam, WithMouseDownParam>,
    SliderTypeRow<SliderTags::MagneticHiddenAndVarying, WithMagnetism, WithHideOnDefaultValue,
                  WithVaryingColor>,
    SliderTypeRow<SliderTags::MagneticHiddenAndVaryingFeedback, WithMagnetism,
                  WithHideOnDefaultValue, WithVaryingColor, WithFeedback>,
    SliderTypeRow<SliderTags::MagneticConstrainedFader, WithMagnetism, WithParamConstrainer,
                  WithFader>>;
} // namespace Kestavo::JuceKestavoLib
