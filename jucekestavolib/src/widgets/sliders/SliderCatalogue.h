/*
 * Describes at compile time which features each slider tag joins to a view, and checks that
 * description with static assertions. A row turns a view into a concrete SliderComposer type, and
 * a row's position in its list is its number, so inserting or moving one renumbers the rows behind
 * it. The helpers count the lists, fetch a row by number and compare its features in order. The
 * assertions at the end repeat the whole tag list by number, so a change to a row has to be made
 * in both places or the build stops.
 */
#pragma once

// The catalogue of slider compositions: the nine views and the 46 tags, each list in the order in
// which the dispatch compares the keywords, which is also the order that numbers them. A view row
// needs its SliderViewTraits and a translation unit "SliderDispatch<View>.cpp" that instantiates
// its 46 compositions and its lookups (SliderDispatchRows.h), and nothing of another view; a type
// row names its tag and its features in template order. The dispatch is generated from these two
// lists: nothing is registered at run time.

#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/SliderComposer.h"
#include "widgets/sliders/SliderFeature.h"
#include "widgets/sliders/SliderKeywords.h"
#include "widgets/sliders/features/WithAutoFade.h"
#include "widgets/sliders/features/WithAutoFoldFader.h"
#include "widgets/sliders/features/WithCustomResetValue.h"
#include "widgets/sliders/features/WithDiscretization.h"
#include "widgets/sliders/features/WithFader.h"
#include "widgets/sliders/features/WithFaderRandom.h"
#include "widgets/sliders/features/WithFaderRandomAndTooltip.h"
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
#include "widgets/sliders/features/WithParamSum.h"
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

#include <cstddef>
#include <type_traits>

namespace Kestavo::JuceKestavoLib
{
/** A tag with its features, in template order. */
template <class Tag, class... Features> struct SliderTypeRow
{
    using TagType = Tag;

    // The view stays open, so one row serves every view: the FaderFeedback row with SoftBar names
    // SliderComposer<SoftBar, SliderTags::FaderFeedback, WithFeedback, WithFader>. Naming the type
    // does not instantiate it; the composer's own limits, such as one to four features and at most
    // one magnet, are checked when it is instantiated.
    template <class View> using Composition = SliderComposer<View, Tag, Features...>;
};

// Carries its rows only as template arguments. Being empty, it can be created as a constant and
// passed to CountOf without creating any slider.
template <class... Rows> struct SliderTypeRows
{
};

// Names the views without needing an object of them, so abstract or costly classes can stand in
// the list.
template <class... Views> struct SliderViewRows
{
};

/** Reached without a type, with an empty one or with "slider". */
using SliderNoFeatureRow = SliderTypeRow<SliderTags::NoFeature, WithNoFeature>;

/** The nine views, numbered 0 to 8 in this order, which is also the order in which the dispatch
    compares their keywords: "slider", "softbar", "softknob", "softimageknob", "slidingknob",
    "imageslider", "textslider", "imagetextslider", "curveslopeslider". */
using SliderViews = SliderViewRows<ISlider, SoftBar, SoftKnob, SoftImageKnob, SlidingKnob,
                                   ImageSlider, TextSlider, ImageTextSlider, CurveSlopeSlider>;

/** The 46 tags, numbered 0 to 45 in this order, with their features in template order. The
    typed dispatch compares their keywords in this order and passes over NoFeature, which is
    reached only without a type (its keyword is empty). */
using SliderTypes = SliderTypeRows<
    SliderTypeRow<SliderTags::Fader, WithFader>,
    SliderTypeRow<SliderTags::Double, WithSecondaryParam>,
    SliderTypeRow<SliderTags::Modulation, WithModulationDisplay>, SliderNoFeatureRow,
    SliderTypeRow<SliderTags::Feedback, WithFeedback>,
    SliderTypeRow<SliderTags::FaderFeedback, WithFeedback, WithFader>,
    SliderTypeRow<SliderTags::Ghost, WithGhost>,
    SliderTypeRow<SliderTags::GhostFader, WithGhost, WithFader, WithDiscretization>,
    SliderTypeRow<SliderTags::Magnetic, WithMagnetism>,
    SliderTypeRow<SliderTags::DoubleMagnetic, WithSecondaryParam, WithMagnetism>,
    SliderTypeRow<SliderTags::MagneticFader, WithMagnetism, WithFader>,
    SliderTypeRow<SliderTags::MagneticModulation, WithMagnetism, WithModulationDisplay>,
    SliderTypeRow<SliderTags::MagneticModFader, WithMagnetism, WithModulationDisplay, WithFader>,
    SliderTypeRow<SliderTags::HiddenAndVarying, WithHideOnDefaultValue, WithVaryingColor>,
    SliderTypeRow<SliderTags::MagneticHiddenAndVarying, WithMagnetism, WithHideOnDefaultValue,
                  WithVaryingColor>,
    SliderTypeRow<SliderTags::MappedSensitivity, WithMappedSensitivity>,
    SliderTypeRow<SliderTags::DoubleAndModulation, WithModulationDisplay, WithSecondaryParam>,
    SliderTypeRow<SliderTags::ModulationFader, WithModulationDisplay, WithFader>,
    SliderTypeRow<SliderTags::DoubleModulationFader, WithModulationDisplay, WithFader,
                  WithSecondaryParam>,
    SliderTypeRow<SliderTags::Constrained, WithParamConstrainer>,
    SliderTypeRow<SliderTags::CustomReset, WithCustomResetValue>,
    SliderTypeRow<SliderTags::CustomResetFader, WithCustomResetValue, WithFader>,
    SliderTypeRow<SliderTags::Switch, WithSwitch>,
    SliderTypeRow<SliderTags::Discretized, WithDiscretization>,
    SliderTypeRow<SliderTags::DiscretizedMappedSensitivity, WithDiscretization,
                  WithMappedSensitivity>,
    SliderTypeRow<SliderTags::Highlight, WithHighlightedRegion>,
    SliderTypeRow<SliderTags::ModulationHighlight, WithModulationDisplay, WithHighlightedRegion>,
    SliderTypeRow<SliderTags::ModulationHighlightDiscretized, WithModulationDisplay,
                  WithHighlightedRegion, WithDiscretization>,
    SliderTypeRow<SliderTags::MagneticModulationHighlightDiscretized, WithModulationDisplay,
                  WithHighlightedRegion, WithDiscretization, WithMagnetism>,
    SliderTypeRow<SliderTags::MagneticModulationHighlight, WithMagnetism, WithModulationDisplay,
                  WithHighlightedRegion>,
    SliderTypeRow<SliderTags::MouseUpNotifier, WithNotifyOnMouseUp>,
    SliderTypeRow<SliderTags::MagneticSwitch, WithMagnetism, WithSwitch>,
    SliderTypeRow<SliderTags::MagneticFaderSwitch, WithMagnetism, WithFader, WithSwitch>,
    SliderTypeRow<SliderTags::ModulationDiscretized, WithModulationDisplay, WithDiscretization>,
    SliderTypeRow<SliderTags::MouseDownParam, WithMouseDownParam>,
    SliderTypeRow<SliderTags::RandomFader, WithFaderRandom>,
    SliderTypeRow<SliderTags::MagneticRandomFader, WithMagnetism, WithFaderRandom>,
    SliderTypeRow<SliderTags::RandomFaderAndTooltip, WithFaderRandomAndTooltip>,
    SliderTypeRow<SliderTags::ParameterSum, WithParamSum>,
    SliderTypeRow<SliderTags::MagneticDiscretized, WithMagnetism, WithDiscretization>,
    SliderTypeRow<SliderTags::MagneticFeedback, WithMagnetism, WithFeedback>,
    SliderTypeRow<SliderTags::MagneticHiddenAndVaryingFeedback, WithMagnetism,
                  WithHideOnDefaultValue, WithVaryingColor, WithFeedback>,
    SliderTypeRow<SliderTags::ConstrainedFader, WithParamConstrainer, WithFader>,
    SliderTypeRow<SliderTags::MagneticConstrainedFader, WithMagnetism, WithParamConstrainer,
                  WithFader>,
    SliderTypeRow<SliderTags::AutoFade, WithAutoFade>,
    SliderTypeRow<SliderTags::AutoFold, WithAutoFoldFader>>;

namespace SliderCatalogueDetail
{
// The argument is there only for deduction: its type reveals the pack, and its value is never
// read.
template <class... Rows> constexpr std::size_t CountOf(SliderTypeRows<Rows...>)
{
    return sizeof...(Rows);
}

// Overloaded on the list type, so a list of views cannot be counted as rows by mistake.
template <class... Views> constexpr std::size_t CountOf(SliderViewRows<Views...>)
{
    return sizeof...(Views);
}

/** Features compared as a list of template arguments: never as parameter types of a function
    type, which would name abstract classes as parameters (refused by clang). */
template <class... T> struct TypeList
{
};

// Declared without a definition, so asking for the features of anything but a SliderTypeRow stops
// the build.
template <class Row> struct FeaturesOfRow;

// Matches the row's arguments and keeps all but the tag: the FaderFeedback row gives
// TypeList<WithFeedback, WithFader>.
template <class Tag, class... Features> struct FeaturesOfRow<SliderTypeRow<Tag, Features...>>
{
    using Type = TypeList<Features...>;
};

// Has no general definition either: an index past the last row recurses down to an empty list,
// which matches no specialization, and the build stops instead of yielding a wrong row.
template <std::size_t Index, class Rows> struct RowAt;

// Drops the first row and lowers the index by one, inheriting Type from the step that ends the
// recursion. For index 2 in SliderTypes, Fader and then Double are dropped, and index 0 of the
// remainder is Modulation.
template <std::size_t Index, class First, class... Rest>
struct RowAt<Index, SliderTypeRows<First, Rest...>> : RowAt<Index - 1, SliderTypeRows<Rest...>>
{
};

// Ends the recursion. At index 0 the general step matches too, but this specialization is more
// specific and is chosen, so the unsigned index is never lowered below 0.
template <class First, class... Rest> struct RowAt<0, SliderTypeRows<First, Rest...>>
{
    using Type = First;
};

/** True when the row at Index names Tag and lists exactly Features, in this order. */
template <std::size_t Index, class Tag, class... Features> constexpr bool RowIs()
{
    using Row = typename RowAt<Index, SliderTypes>::Type;
    // The tag and the features are compared separately, and both must match.
    // TypeList<WithFeedback, WithFader> and TypeList<WithFader, WithFeedback> are different types,
    // so two swapped features fail the comparison as surely as a missing one.
    return std::is_same_v<typename Row::TagType, Tag> &&
           std::is_same_v<typename FeaturesOfRow<Row>::Type, TypeList<Features...>>;
}
} // namespace SliderCatalogueDetail

// Counted from the list itself, so the loops and checks below follow a change to the rows. Being
// inline, the constant can be defined in a header that many translation units include.
inline constexpr std::size_t kSliderTagCount = SliderCatalogueDetail::CountOf(SliderTypes{});
inline constexpr std::size_t kSliderViewCount = SliderCatalogueDetail::CountOf(SliderViews{});

// Adding or removing a row or a view stops the build here until the expected number is changed
// too. For the views this checks the count alone; their order is set by SliderViews.
static_assert(kSliderTagCount == 46 && kSliderViewCount == 9);
static_assert(kSliderTagCount * kSliderViewCount == 414, "every view with every tag");

/**
 * The four bands of the table, along its anti-diagonals: a composition of tag number t (0 to 45)
 * and view number v (0 to 8) lies in band A for t + v from 0 to 15, B for 16 to 26, C for 27 to
 * 38 and D for 39 to 53. Bands only group the compositions for reading: all share one template
 * and no band has code of its own.
 */
enum class SliderBand
{
    // Diagonals 0 to 7 hold 1 to 8 compositions, 36 together, and diagonals 8 to 15 hold nine
    // each, 72 more: 108 in this band.
    A,
    // Eleven diagonals that each cross all nine views: 11 * 9 = 99.
    B,
    // Twelve full diagonals: 12 * 9 = 108.
    C,
    // Diagonals 39 to 45 are full, 7 * 9 = 63; the last eight run out of tags and shrink from 8 to
    // 1, 36 more: 99 in this band.
    D,
};

// The limits are tested in rising order, so each test needs only its upper one. Tag 20 with view 7
// gives 27, which passes 15 and 26 and stops at 38: band C. Expects a tag below 46 and a view
// below 9; a larger sum also ends in D.
constexpr SliderBand SliderBandOf(std::size_t tag, std::size_t view)
{
    const std::size_t diagonal = tag + view;
    if (diagonal <= 15)
    {
        return SliderBand::A;
    }
    if (diagonal <= 26)
    {
        return SliderBand::B;
    }
    if (diagonal <= 38)
    {
        return SliderBand::C;
    }
    return SliderBand::D;
}

// Visits every pair of tag and view instead of using a formula, so the result follows both the
// lists and the limits in SliderBandOf. The assertions below evaluate it at compile time.
constexpr std::size_t SliderBandSize(SliderBand band)
{
    std::size_t count = 0;
    for (std::size_t tag = 0; tag < kSliderTagCount; ++tag)
    {
        for (std::size_t view = 0; view < kSliderViewCount; ++view)
        {
            // The comparison binds tighter than the conditional, and the addition comes last: each
            // pair adds 1 or 0.
            count += SliderBandOf(tag, view) == band ? 1 : 0;
        }
    }
    return count;
}

// SliderBandOf gives each pair exactly one band, so the four sizes must add up to the whole table.
static_assert(SliderBandSize(SliderBand::A) + SliderBandSize(SliderBand::B) +
                  SliderBandSize(SliderBand::C) + SliderBandSize(SliderBand::D) ==
              414);
// Moving a single limit shows up here: with 27 in place of 26, B would grow to 108 and C would
// shrink to 99.
static_assert(SliderBandSize(SliderBand::B) == 99 && SliderBandSize(SliderBand::C) == 108);

// Every tag at its number, with exactly the features of its row, in template order.
static_assert(SliderCatalogueDetail::RowIs<0, SliderTags::Fader, WithFader>());
static_assert(SliderCatalogueDetail::RowIs<1, SliderTags::Double, WithSecondaryParam>());
static_assert(SliderCatalogueDetail::RowIs<2, SliderTags::Modulation, WithModulationDisplay>());
// NoFeature holds number 3 although the typed dispatch passes over it; taking it out would shift
// every number from 4 on. WithNoFeature fills the list because the composer requires at least one
// feature.
static_assert(SliderCatalogueDetail::RowIs<3, SliderTags::NoFeature, WithNoFeature>());
static_assert(SliderCatalogueDetail::RowIs<4, SliderTags::Feedback, WithFeedback>());
// The feature order is not the order of the words in the tag: WithFeedback comes first. The
// composer runs the steps in this order, so a paint step of WithFader would draw over one of
// WithFeedback.
static_assert(
    SliderCatalogueDetail::RowIs<5, SliderTags::FaderFeedback, WithFeedback, WithFader>());
static_assert(SliderCatalogueDetail::RowIs<6, SliderTags::Ghost, WithGhost>());
// Takes three features although the tag names two: WithDiscretization belongs to this row as well.
static_assert(SliderCatalogueDetail::RowIs<7, SliderTags::GhostFader, WithGhost, WithFader,
                                           WithDiscretization>());
static_assert(SliderCatalogueDetail::RowIs<8, SliderTags::Magnetic, WithMagnetism>());
// Only here and in row 28 does another feature come before WithMagnetism; in the other rows that
// combine the magnet with something, the magnet is first. The order matters because the composer
// takes the first value step that answers.
static_assert(SliderCatalogueDetail::RowIs<9, SliderTags::DoubleMagnetic, WithSecondaryParam,
                                           WithMagnetism>());
static_assert(
    SliderCatalogueDetail::RowIs<10, SliderTags::MagneticFader, WithMagnetism, WithFader>());
static_assert(SliderCatalogueDetail::RowIs<11, SliderTags::MagneticModulation, WithMagnetism,
                                           WithModulationDisplay>());
static_assert(SliderCatalogueDetail::RowIs<12, SliderTags::MagneticModFader, WithMagnetism,
                                           WithModulationDisplay, WithFader>());
static_assert(SliderCatalogueDetail::RowIs<13, SliderTags::HiddenAndVarying, WithHideOnDefaultValue,
                                           WithVaryingColor>());
static_assert(SliderCatalogueDetail::RowIs<14, SliderTags::MagneticHiddenAndVarying, WithMagnetism,
                                           WithHideOnDefaultValue, WithVaryingColor>());
static_assert(
    SliderCatalogueDetail::RowIs<15, SliderTags::MappedSensitivity, WithMappedSensitivity>());
// WithSecondaryParam follows the modulation display here, whereas row 9 puts it first, so the
// order cannot be guessed from the tag.
static_assert(SliderCatalogueDetail::RowIs<16, SliderTags::DoubleAndModulation,
                                           WithModulationDisplay, WithSecondaryParam>());
static_assert(SliderCatalogueDetail::RowIs<17, SliderTags::ModulationFader, WithModulationDisplay,
                                           WithFader>());
static_assert(SliderCatalogueDetail::RowIs<18, SliderTags::DoubleModulationFader,
                                           WithModulationDisplay, WithFader, WithSecondaryParam>());
static_assert(SliderCatalogueDetail::RowIs<19, SliderTags::Constrained, WithParamConstrainer>());
static_assert(SliderCatalogueDetail::RowIs<20, SliderTags::CustomReset, WithCustomResetValue>());
static_assert(SliderCatalogueDetail::RowIs<21, SliderTags::CustomResetFader, WithCustomResetValue,
                                           WithFader>());
static_assert(SliderCatalogueDetail::RowIs<22, SliderTags::Switch, WithSwitch>());
static_assert(SliderCatalogueDetail::RowIs<23, SliderTags::Discretized, WithDiscretization>());
// For sensitivities and value steps the composer keeps the first answer, so WithDiscretization is
// asked before WithMappedSensitivity wherever both have such a step.
static_assert(SliderCatalogueDetail::RowIs<24, SliderTags::DiscretizedMappedSensitivity,
                                           WithDiscretization, WithMappedSensitivity>());
static_assert(SliderCatalogueDetail::RowIs<25, SliderTags::Highlight, WithHighlightedRegion>());
static_assert(SliderCatalogueDetail::RowIs<26, SliderTags::ModulationHighlight,
                                           WithModulationDisplay, WithHighlightedRegion>());
static_assert(SliderCatalogueDetail::RowIs<27, SliderTags::ModulationHighlightDiscretized,
                                           WithModulationDisplay, WithHighlightedRegion,
                                           WithDiscretization>());
// Holds four features, the most the composer accepts, with the magnet last. Row 29 is not simply
// this row without WithDiscretization: it puts the magnet first, so the order in which the
// features are asked differs.
static_assert(SliderCatalogueDetail::RowIs<28, SliderTags::MagneticModulationHighlightDiscretized,
                                           WithModulationDisplay, WithHighlightedRegion,
                                           WithDiscretization, WithMagnetism>());
static_assert(
    SliderCatalogueDetail::RowIs<29, SliderTags::MagneticModulationHighlight, WithMagnetism,
                                 WithModulationDisplay, WithHighlightedRegion>());
static_assert(SliderCatalogueDetail::RowIs<30, SliderTags::MouseUpNotifier, WithNotifyOnMouseUp>());
static_assert(
    SliderCatalogueDetail::RowIs<31, SliderTags::MagneticSwitch, WithMagnetism, WithSwitch>());
// With three features that may want the same mouse event, the first one in the row that consumes
// it ends the call, and those behind it are not asked.
static_assert(SliderCatalogueDetail::RowIs<32, SliderTags::MagneticFaderSwitch, WithMagnetism,
                                           WithFader, WithSwitch>());
static_assert(SliderCatalogueDetail::RowIs<33, SliderTags::ModulationDiscretized,
                                           WithModulationDisplay, WithDiscretization>());
static_assert(SliderCatalogueDetail::RowIs<34, SliderTags::MouseDownParam, WithMouseDownParam>());
static_assert(SliderCatalogueDetail::RowIs<35, SliderTags::RandomFader, WithFaderRandom>());
static_assert(SliderCatalogueDetail::RowIs<36, SliderTags::MagneticRandomFader, WithMagnetism,
                                           WithFaderRandom>());
// One feature covers the whole tag, instead of WithFaderRandom being listed next to a second one.
static_assert(SliderCatalogueDetail::RowIs<37, SliderTags::RandomFaderAndTooltip,
                                           WithFaderRandomAndTooltip>());
static_assert(SliderCatalogueDetail::RowIs<38, SliderTags::ParameterSum, WithParamSum>());
static_assert(SliderCatalogueDetail::RowIs<39, SliderTags::MagneticDiscretized, WithMagnetism,
                                           WithDiscretization>());
static_assert(
    SliderCatalogueDetail::RowIs<40, SliderTags::MagneticFeedback, WithMagnetism, WithFeedback>());
// Also at the limit of four features: extending this row would break the composer's assertion as
// soon as a composition of it is instantiated.
static_assert(
    SliderCatalogueDetail::RowIs<41, SliderTags::MagneticHiddenAndVaryingFeedback, WithMagnetism,
                                 WithHideOnDefaultValue, WithVaryingColor, WithFeedback>());
static_assert(SliderCatalogueDetail::RowIs<42, SliderTags::ConstrainedFader, WithParamConstrainer,
                                           WithFader>());
// Row 42 with the magnet in front; the constrainer still comes before the fader.
static_assert(SliderCatalogueDetail::RowIs<43, SliderTags::MagneticConstrainedFader, WithMagnetism,
                                           WithParamConstrainer, WithFader>());
static_assert(SliderCatalogueDetail::RowIs<44, SliderTags::AutoFade, WithAutoFade>());
// The last number, 45. A row appended after it first fails the count of 46, and then needs its own
// assertion here to have its features checked.
static_assert(SliderCatalogueDetail::RowIs<45, SliderTags::AutoFold, WithAutoFoldFader>());
} // namespace Kestavo::JuceKestavoLib
