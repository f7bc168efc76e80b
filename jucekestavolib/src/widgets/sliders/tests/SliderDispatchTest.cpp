/*
 * Checks the keyword tables for slider types and views, and that a slider is built only when its
 * keywords name a known combination. Two plain tests compare the tables with literal lists. A
 * parameterised suite sends each row through one of three creation functions, then checks either
 * the finished slider or that nothing was allocated and no generator call recorded. The last test
 * builds the featureless slider directly and reads its starting state. The XML names its parameter
 * "Cutoff", so that parameter has to be registered with the fixture's generator before a slider is
 * created.
 */
#include "AllocationCounter.h"
#include "SliderFixture.h"
#include "widgets/sliders/Sliders.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::AllocationCounter;
using TestSupport::SliderFixture;

// The comparison goes by position, so reordering the tags fails this test just as respelling one
// does. The empty string in fourth place is a real entry, the keyword of NoFeature.
TEST(SliderKeywordsTest, TheFortySixTypesAreDistinctAndSpelledAsGuiXmlWritesThem)
{
    // The keywords of GUI XML, in the order of the tag declarations.
    const std::vector<std::string> expected{"fader",
                                            "double",
                                            "modulation",
                                            "",
                                            "feedback",
                                            "faderfeedback",
                                            "ghost",
                                            "ghostfader",
                                            "magnetic",
                                            "doublemagnetic",
                                            "magneticfader",
                                            "magneticmodulation",
                                            "magneticmodfader",
                                            "hiddenandvarying",
                                            "magnetichiddenandvarying",
                                            "mapped_sensitivity",
                                            "doubleandmod",
                                            "modfader",
                                            "doublemodfader",
                                            "constrained",
                                            "customreset",
                                            "customresetfader",
                                            "switch",
                                            "discretized",
                                            "discretizedmappedsensitivity",
                                            "highlight",
                                            "modulationhighlight",
                                            "modulationhighlightdiscretized",
                                            "magneticmodulationhighlightdiscretized",
                                            "magneticmodulationhighlight",
                                            "mouseupnotifier",
                                            "magneticswitch",
                                            "magneticfaderswitch",
                                            "modulationdiscretized",
                                            "mousedownparam",
                                            "randomfader",
                                            "magneticrandomfader",
                                            "radomfaderandtooltip",
                                            "parametersum",
                                            "magneticdiscretized",
                                            "magneticfeedback",
                                            "magnetichiddenandvaryingfeedback",
                                            "constrainedfader",
                                            "magneticconstrainedfader",
                                            "autofade",
                                            "autofold"};
    std::vector<std::string> actual;
    std::set<std::string> distinct;
    // The table holds pointers to strings, so each keyword is copied out to be compared by value
    // and not by address.
    for (const std::string* keyword : GetSliderTypeKeywords())
    {
        actual.push_back(*keyword);
        distinct.insert(*keyword);
    }
    EXPECT_EQ(actual, expected);
    // The set drops repeats: 46 entries with two alike would leave 45 here.
    EXPECT_EQ(distinct.size(), 46u);
    // The list above does not show which tag owns which keyword. These lines tie the two together
    // for tags whose keyword can't be derived from the tag name just by lowercasing it.
    EXPECT_EQ(SliderTags::NoFeature::kKeyword, "");
    EXPECT_EQ(SliderTags::RandomFaderAndTooltip::kKeyword, "radomfaderandtooltip");
    EXPECT_EQ(SliderTags::MappedSensitivity::kKeyword, "mapped_sensitivity");
    EXPECT_EQ(SliderTags::DoubleAndModulation::kKeyword, "doubleandmod");
    EXPECT_EQ(SliderTags::ModulationFader::kKeyword, "modfader");
    EXPECT_EQ(SliderTags::DoubleModulationFader::kKeyword, "doublemodfader");
}

TEST(SliderKeywordsTest, NineViewKeywordsSliderFirst)
{
    std::vector<std::string> actual;
    for (const std::string* keyword : GetSliderViewKeywords())
    {
        actual.push_back(*keyword);
    }
    // The outer parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(actual, (std::vector<std::string>{"slider", "softbar", "softknob", "softimageknob",
                                                "slidingknob", "imageslider", "textslider",
                                                "imagetextslider", "curveslopeslider"}));
    EXPECT_EQ(SliderViewTraits<ISlider>::Keyword(), "slider");
}

// Selects the creation function a row goes through. The choice matters: view "slider" with an
// empty type is built by NoFeature but refused by Typed.
enum class DispatchEntry
{
    NoFeature,
    OfTypeISlider,
    Typed,
};

struct DispatchCase
{
    // Becomes part of the test name, so it must be unique in the table and hold only characters
    // GoogleTest accepts there.
    const char* label;
    DispatchEntry entry;
    // Has no effect in OfTypeISlider rows, where the template argument fixes the view.
    std::string view;
    std::string type;
    bool created;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DispatchCase. Failures then show the label.
void PrintTo(const DispatchCase& row, std::ostream* out)
{
    *out << row.label;
}

class SliderDispatchTest : public ::testing::TestWithParam<DispatchCase>
{
protected:
    // Runs anew for each row, so no recorded call carries over from one row to the next.
    SliderDispatchTest() { mBench.mGenerator.AddParameter(5, "Cutoff"); }

    std::unique_ptr<ISlider> Dispatch(const DispatchCase& row, const XmlNode* node)
    {
        switch (row.entry)
        {
            case DispatchEntry::NoFeature:
                return CreateNoFeatureSlider(row.view, row.type, node, "S", nullptr,
                                             mBench.mShared);
            case DispatchEntry::OfTypeISlider:
                return CreateSliderOfType<ISlider>(row.type, node, "S", nullptr, mBench.mShared);
            case DispatchEntry::Typed:
                return CreateTypedSlider(row.view, row.type, node, "S", nullptr, mBench.mShared);
        }
        // Reached only if the entry holds a value outside the enumeration, since each enumerator
        // returns above.
        return nullptr;
    }

    SliderFixture mBench;
};

// Keywords match whole strings, byte for byte: in other capitals, with a blank, or naming no
// row, a keyword builds nothing.
const DispatchCase kDispatchCases[] = {
    {"NoFeatureOfSlider", DispatchEntry::NoFeature, "slider", "", true},
    {"UnknownView", DispatchEntry::NoFeature, "knob", "", false},
    {"ViewInCapitals", DispatchEntry::NoFeature, "Slider", "", false},
    {"ViewWithABlank", DispatchEntry::NoFeature, " slider", "", false},
    {"NoFeatureWithAType", DispatchEntry::NoFeature, "slider", "fader", false},
    {"MappedSensitivityWithoutItsUnderscore", DispatchEntry::OfTypeISlider, "slider",
     "mappedsensitivity", false},
    {"UnknownType", DispatchEntry::OfTypeISlider, "slider", "nosuchtype", false},
    {"TypeInCapitals", DispatchEntry::OfTypeISlider, "slider", "Fader", false},
    {"TypeWithABlank", DispatchEntry::OfTypeISlider, "slider", " fader", false},
    {"TagNameAsType", DispatchEntry::OfTypeISlider, "slider", "NoFeature", false},
    {"EmptyTypeIsNeverTyped", DispatchEntry::OfTypeISlider, "slider", "", false},
    {"TypedLeavesTheBareViewOut", DispatchEntry::Typed, "slider", "", false},
    {"TypedUnknownView", DispatchEntry::Typed, "knob", "fader", false},
};

// Labels replace the default numeric suffixes, so inserting a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(Keywords, SliderDispatchTest, ::testing::ValuesIn(kDispatchCases),
                         [](const auto& row) { return std::string(row.param.label); });

TEST_P(SliderDispatchTest, CreatesOnlyWhatBothKeywordsName)
{
    const DispatchCase& row = GetParam();
    // Parsed before the counter exists, so the parser's own allocations are not counted against
    // the lookup.
    const XmlNode* node = mBench.Parse(R"(<slider param="Cutoff"/>)");
    if (!row.created)
    {
        // A failed lookup creates nothing at all: not the slider, not a controller.
        std::unique_ptr<ISlider> slider;
        {
            // The inner scope limits counting to the dispatch, while the slider is declared
            // outside it so that the result can still be checked afterwards.
            AllocationCounter counter;
            slider = Dispatch(row, node);
            EXPECT_EQ(counter.Count(), 0);
        }
        EXPECT_EQ(slider, nullptr);
        EXPECT_TRUE(mBench.mGenerator.mCalls.empty());
        return;
    }
    const std::unique_ptr<ISlider> slider = Dispatch(row, node);
    // Must be an ASSERT, because the lines below dereference the pointer.
    ASSERT_NE(slider, nullptr);
    // The keywords alone would not prove which class was built, so the cast checks the concrete
    // composition.
    EXPECT_NE((dynamic_cast<SliderComposer<ISlider, SliderTags::NoFeature, WithNoFeature>*>(
                  slider.get())),
              nullptr);
    EXPECT_EQ(slider->GetViewName(), "slider");
    EXPECT_EQ(slider->GetTypeName(), "");
    EXPECT_EQ(slider->getName(), "S");
    // The XML gives only the name "Cutoff"; 5 is the id registered under it in the fixture's
    // constructor.
    EXPECT_EQ(slider->GetMainParamId(), 5);
}

TEST(SliderNoFeatureTest, StartsAsTheBareViewDoes)
{
    SliderFixture bench;
    // The value is set before creation, so the 0.25 expected below shows that a new slider takes
    // up its parameter's current value.
    bench.mGenerator.AddParameter(5, "Cutoff").mValue = 0.25f;
    const auto slider = bench.Create<SliderComposer<ISlider, SliderTags::NoFeature, WithNoFeature>>(
        R"(<slider param="Cutoff"/>)");
    EXPECT_FLOAT_EQ(slider->GetGhostValue(), -1.0f);
    EXPECT_EQ(slider->GetTargetedParamId(), -1);
    EXPECT_EQ(slider->GetViewDisplayMode(), 0);
    EXPECT_EQ(slider->GetPaintedIndex(), 0u);
    EXPECT_FLOAT_EQ(slider->GetShownViewValue(), 0.25f);
    // The feature's one link to its slider is the composition itself.
    const WithNoFeature& feature = *slider;
    // A non-const reference is needed to reach the non-const GetSlider; std::as_const then selects
    // the const overload. Both must give the same address.
    SliderFeature& base = const_cast<WithNoFeature&>(feature);
    EXPECT_EQ(base.GetSlider(), slider.get());
    EXPECT_EQ(std::as_const(base).GetSlider(), slider.get());
    // Both coordinates start at the unset marker, as nothing here has given the popup a position.
    EXPECT_EQ(base.GetPopupPosition(),
              std::make_pair(DeclarativeUI::SmartComponent::kPopupPositionUnset,
                             DeclarativeUI::SmartComponent::kPopupPositionUnset));
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
