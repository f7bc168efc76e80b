/*
 * Builds composed test sliders from small XML elements and checks the order in which a slider's
 * view and features are constructed, read attributes, refresh and are destroyed. The view and both
 * recording features write to one shared CompositionLog, which has to be cleared between phases
 * that are compared as exact lists. The fixture registers the parameters A, B and C and wraps an
 * element in a root for the bench to build. Parameterised rows cover readers that throw and lists
 * of extra parameters. The remaining checks concern tooltips, the reported records and the
 * compile-time rules for feature lists.
 */
#include "CException.h"
#include "SliderFixture.h"
#include "TestParamTooltipManager.h"
#include "TestSliderComposition.h"
#include "widgets/sliders/Sliders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::ControlledParamInfo;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using TestSupport::CompositionLog;
using TestSupport::RecordingFeature;
using TestSupport::SliderFixture;
using TestSupport::TestParamTooltipManager;
using TestSupport::TestSliderView;
using TestSupport::TestViewPair;
using Strings = std::vector<std::string>;

// The log spells these ids in decimal, so "view refresh 5" means A and "view refresh 6" means B; a
// changed value has to be changed in the expected lines too.
constexpr int32_t kA = 5;
constexpr int32_t kB = 6;
constexpr int32_t kC = 7;

class SliderCompositionTest : public ::testing::Test
{
protected:
    // The parameters are registered before a slider is built, because the elements refer to them
    // by name and an unknown name gives the entry -1 or, in strict mode, an exception.
    SliderCompositionTest()
    {
        mBench.mGenerator.AddParameter(kA, "A");
        mBench.mGenerator.AddParameter(kB, "B");
        mBench.mGenerator.AddParameter(kC, "C");
        // The log outlives a single test, and several checks compare it as a whole, so entries
        // left by an earlier one would break them.
        CompositionLog().clear();
    }

    ~SliderCompositionTest() override { CompositionLog().clear(); }

    /** The slider of an element given alone (wrapped in a root, so its children stay its own). */
    std::unique_ptr<TestViewPair> Create(const std::string& xml, const std::string& name = "S")
    {
        return mBench.Create<TestViewPair>("<gui>" + xml + "</gui>", name);
    }

    /** The ids the slider is bound to, in entry order. */
    static std::vector<int32_t> BoundIds(const ISlider& slider)
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < slider.GetEntryCount(); ++i)
        {
            // An unresolved parameter contributes -1 and a repeated one appears twice, so the
            // result has exactly one id per entry.
            ids.push_back(slider.GetEntry(i).mParamId);
        }
        return ids;
    }

    SliderFixture mBench;
};

TEST_F(SliderCompositionTest, BuildsViewThenFeaturesReadsInThatOrderAndTearsDownBackwards)
{
    auto slider = Create(R"(<slider param="A" test-view-size="9"/>)");
    // The exact list pins three complete phases: everything is constructed before the view reads
    // an attribute, and everything has read before the first refresh. The 5 is the id of A.
    EXPECT_THAT(CompositionLog(),
                ElementsAre("view constructed", "feature 1 constructed", "feature 2 constructed",
                            "view attributes", "feature 1 attributes", "feature 2 attributes",
                            "view refresh 5", "feature 1 refresh 5", "feature 2 refresh 5"));
    EXPECT_EQ(slider->mViewSize, 9);
    EXPECT_EQ(slider->GetViewName(), "testview");
    EXPECT_EQ(slider->GetTypeName(), "recording-pair");

    // Every feature reaches the one composition.
    RecordingFeature<1>& first = *slider;
    RecordingFeature<2>& second = *slider;
    // A feature base can sit at another address than the slider itself; GetSlider has to lead back
    // from it to the composed object.
    EXPECT_EQ(first.GetSlider(), slider.get());
    EXPECT_EQ(second.GetSlider(), slider.get());

    CompositionLog().clear();
    slider.reset();
    EXPECT_THAT(CompositionLog(),
                ElementsAre("feature 2 destroyed", "feature 1 destroyed", "view destroyed"));
}

struct ThrowCase
{
    // Goes into the throw-in attribute: "view" for the view, otherwise the feature's number. It is
    // also the printed form of the row.
    const char* where;
    const char* message;
    // Starts after the three construction lines, which the test skips.
    Strings logged;
};

void PrintTo(const ThrowCase& row, std::ostream* out)
{
    *out << row.where;
}

class SliderCompositionThrowTest : public SliderCompositionTest,
                                   public ::testing::WithParamInterface<ThrowCase>
{
};

// A reader that throws stops every later reader and the refresh; the slider built so far is
// destroyed (features backwards, then the view) and leaves the tooltip manager.
const ThrowCase kThrowCases[] = {
    {"view",
     "TestSliderView: refused S",
     {"view attributes", "feature 2 destroyed", "feature 1 destroyed", "view destroyed"}},
    {"1",
     "(S) RecordingFeature 1: refused",
     {"view attributes", "feature 1 attributes", "feature 2 destroyed", "feature 1 destroyed",
      "view destroyed"}},
    {"2",
     "(S) RecordingFeature 2: refused",
     {"view attributes", "feature 1 attributes", "feature 2 attributes", "feature 2 destroyed",
      "feature 1 destroyed", "view destroyed"}},
};

INSTANTIATE_TEST_SUITE_P(Readers, SliderCompositionThrowTest, ::testing::ValuesIn(kThrowCases),
                         [](const auto& row) {
                             // The index gives the names InView0, InFeature1 and InFeature2, so
                             // the view's row has to stay first in the array.
                             return std::string("In") + (row.index == 0 ? "View" : "Feature") +
                                    std::to_string(row.index);
                         });

TEST_P(SliderCompositionThrowTest, StopsLaterReadersAndTheRefreshAndLeavesNothing)
{
    TestParamTooltipManager tooltips;
    mBench.mShared.SetParamTooltipManager(&tooltips);
    try
    {
        Create(std::string(R"(<slider param="A" throw-in=")") + GetParam().where + R"("/>)");
        FAIL() << "no exception";
    }
    catch (const std::exception& error)
    {
        EXPECT_THAT(error.what(), ::testing::StartsWith(GetParam().message));
    }
    // Skips "view constructed" and the two lines of the features: for the row "view", four of
    // seven lines remain.
    Strings logged(CompositionLog().begin() + 3, CompositionLog().end());
    EXPECT_EQ(logged, GetParam().logged);
    EXPECT_TRUE(tooltips.mViews.empty());
}

TEST_F(SliderCompositionTest, DeletingThroughAnyBaseDestroysTheWholeSliderOnce)
{
    const Strings destruction{"feature 2 destroyed", "feature 1 destroyed", "view destroyed"};
    const auto check = [&](auto deleteThroughBase)
    {
        auto slider = Create(R"(<slider param="A"/>)");
        CompositionLog().clear();
        // release gives up ownership first; otherwise the unique_ptr would delete the slider a
        // second time.
        deleteThroughBase(slider.release());
        // Comparing the whole log shows that the three destructors ran once each and in order; the
        // destructor of the base has to be virtual for that.
        EXPECT_EQ(CompositionLog(), destruction);
    };
    check([](TestViewPair* s) { delete static_cast<DeclarativeUI::Slots*>(s); });
    check([](TestViewPair* s) { delete static_cast<DeclarativeUI::Signals*>(s); });
    check([](TestViewPair* s) { delete static_cast<DeclarativeUI::IViewControlled*>(s); });
    check([](TestViewPair* s) { delete static_cast<ADrawable*>(s); });
    check([](TestViewPair* s) { delete static_cast<juce::Component*>(s); });
    check([](TestViewPair* s) { delete static_cast<ISlider*>(s); });
}

struct ParamListCase
{
    // Used as the test's name too, so it has to be unique and made of letters, digits or
    // underscores.
    const char* label;
    const char* xml;
    // In entry order; the first is also the expected main id, even where the element has no param
    // attribute.
    std::vector<int32_t> ids;
    // Parallel to ids. A main parameter put in front has no list element of its own, so its title
    // is empty.
    Strings titles;
};

void PrintTo(const ParamListCase& row, std::ostream* out)
{
    *out << row.label;
}

class SliderParamListTest : public SliderCompositionTest,
                            public ::testing::WithParamInterface<ParamListCase>
{
};

// The main parameter goes first unless it is first already; only the first entry is compared.
const ParamListCase kParamListCases[] = {
    {"MainBeforeTitledList",
     R"(<slider param="A"><multiple_params param="B" title="first"/>)"
     R"(<multiple_params param="C" title="second"/></slider>)",
     {kA, kB, kC},
     {"", "first", "second"}},
    {"ListAlreadyStartingWithMain",
     R"(<slider param="A"><multiple_params param="A" title="main"/>)"
     R"(<multiple_params param="B" title="other"/></slider>)",
     {kA, kB},
     {"main", "other"}},
    {"MainLaterInTheList",
     R"(<slider param="A"><multiple_params param="B" title="b"/>)"
     R"(<multiple_params param="A" title="a"/></slider>)",
     {kA, kB, kA},
     {"", "b", "a"}},
    {"NoMainAttribute",
     R"(<slider><multiple_params param="B" title="b"/>)"
     R"(<multiple_params param="C" title="c"/></slider>)",
     {kB, kC},
     {"b", "c"}},
};

INSTANTIATE_TEST_SUITE_P(Lists, SliderParamListTest, ::testing::ValuesIn(kParamListCases),
                         [](const auto& row) { return std::string(row.param.label); });

// In the row MainLaterInTheList the list is B, A: its first entry is not A, so A is put in front
// and the result is A, B, A with A bound twice.
TEST_P(SliderParamListTest, BindsTheMainParameterFirstAndRefreshesFromIt)
{
    const auto slider = Create(GetParam().xml);
    EXPECT_EQ(BoundIds(*slider), GetParam().ids);
    const RecordingFeature<1>& feature = *slider;
    EXPECT_EQ(feature.mIds, GetParam().ids);
    EXPECT_EQ(feature.mTitles, GetParam().titles);
    // Without a param attribute the first list entry takes over: the row NoMainAttribute expects
    // "view refresh 6".
    const std::string refresh = "view refresh " + std::to_string(GetParam().ids.front());
    EXPECT_THAT(CompositionLog(), ::testing::Contains(refresh));
    EXPECT_EQ(slider->GetMainParamId(), GetParam().ids.front());
}

TEST_F(SliderCompositionTest, AnUnresolvedExtraParameterIsBoundWithoutController)
{
    // The build context tolerates unknown names (not strict): the entry is -1.
    const auto slider =
        Create(R"(<slider param="A"><multiple_params param="Nope" title="x"/></slider>)");
    EXPECT_EQ(BoundIds(*slider), (std::vector<int32_t>{kA, -1}));
    // An entry with the id -1 has no controller, so code that walks the entries has to check
    // mController before using it.
    EXPECT_EQ(slider->GetEntry(1).mController, nullptr);
    // Feature 2 refreshes last, so this line shows that the unresolved entry did not stop the
    // refresh from A.
    EXPECT_THAT(CompositionLog(), ::testing::Contains("feature 2 refresh 5"));

    // In strict mode the same element is refused instead of getting an entry of -1.
    mBench.mShared.SetStrictParamIds(true);
    CompositionLog().clear();
    try
    {
        Create(R"(<slider param="A"><multiple_params param="Nope" title="x"/></slider>)");
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_THAT(error.what(), HasSubstr("Param id not found Nope"));
    }
    // The ids are resolved before the composition is constructed, so not even "view constructed"
    // is logged.
    EXPECT_TRUE(CompositionLog().empty());
}

TEST_F(SliderCompositionTest, WithoutParameterOrGeneratorNothingIsBuilt)
{
    try
    {
        Create(R"(<slider/>)");
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_THAT(
            error.what(),
            HasSubstr("An IViewControlled does not have its IParameterController param_id "));
    }
    EXPECT_TRUE(CompositionLog().empty());

    // A null generator is reported as an error that names the component, again before anything is
    // constructed.
    mBench.mShared.SetParameterControllerGenerator(nullptr);
    try
    {
        Create(R"(<slider param="A"/>)");
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_THAT(
            error.what(),
            HasSubstr("Init failed, ParameterController Generator is null for component S"));
    }
    EXPECT_TRUE(CompositionLog().empty());
}

TEST_F(SliderCompositionTest, BindsTooltipFieldsAndMidiLearnBeforeTheViewReads)
{
    const auto slider =
        Create(R"(<slider param="A" param-tooltip-name="Shown" param-tooltip-color="ff102030">)"
               R"(<multiple_params param="B" title="b"/></slider>)");
    // The view stores these values while it reads its attributes, so they are set here only if the
    // binding came before that pass.
    EXPECT_EQ(slider->mMidiOwnerWhenRead, slider.get());
    EXPECT_EQ(slider->mTooltipNameWhenRead, "Shown");
    // The attribute is eight hex digits with alpha first: ff is the alpha, then 10, 20 and 30 are
    // red, green and blue.
    EXPECT_EQ(slider->GetTooltipColour().getARGB(), 0xFF102030u);
    for (size_t i = 0; i < slider->GetEntryCount(); ++i)
    {
        const auto& entry = slider->GetEntry(i);
        EXPECT_EQ(entry.mMidiAssignable.GetParent(), slider.get());
        EXPECT_EQ(entry.mMidiAssignable.GetController(), entry.mController.get());
        EXPECT_EQ(entry.mMidiAssignable.GetManager(), nullptr);
    }
    // The ids went to the constructor: nothing is bound a second time.
    for (const std::string& call : mBench.mGenerator.mCalls)
    {
        EXPECT_THAT(call, ::testing::Not(::testing::StartsWith("Rebind"))) << call;
    }
}

TEST_F(SliderCompositionTest, RegistersWithTheTooltipManagerOnceWhenTheElementAllows)
{
    TestParamTooltipManager tooltips;
    {
        const auto slider = Create(R"(<slider param="A"/>)");
        mBench.mShared.SetParamTooltipManager(&tooltips);
        const auto registered = Create(R"(<slider param="A"/>)");
        const auto refused = Create(R"(<slider param="A" param-tooltip="0"/>)");
        // ASSERT, because the lines below dereference begin(), which needs a map that is not
        // empty.
        ASSERT_EQ(tooltips.mViews.size(), 1u);
        EXPECT_EQ(tooltips.mViews.begin()->first, registered.get());
        EXPECT_EQ(tooltips.mViews.begin()->second,
                  static_cast<DeclarativeUI::IViewControlled*>(registered.get()));
    }
    // A destroyed slider tells its listeners, so the manager drops it.
    EXPECT_TRUE(tooltips.mViews.empty());
}

TEST_F(SliderCompositionTest, RefreshRunsTheViewThenEachFeatureWithTheSameId)
{
    const auto slider =
        Create(R"(<slider param="A"><multiple_params param="B" title="b"/></slider>)");
    CompositionLog().clear();
    // An id other than the main one is handed on unchanged: 6 is B.
    slider->UpdateViewFromModel(kB);
    EXPECT_THAT(CompositionLog(),
                ElementsAre("view refresh 6", "feature 1 refresh 6", "feature 2 refresh 6"));
}

/** (id, title, flags) of each record. */
std::vector<std::tuple<int32_t, std::string, int32_t>>
Summary(const std::vector<ControlledParamInfo>& records)
{
    std::vector<std::tuple<int32_t, std::string, int32_t>> summary;
    for (const ControlledParamInfo& record : records)
    {
        summary.emplace_back(record.mParamId, record.mTitle, record.mFlags);
    }
    return summary;
}

TEST_F(SliderCompositionTest, RecordsOfTheViewThenTheFeaturesWithTheTargetedOneFlaggedOnce)
{
    const auto slider =
        Create(R"(<slider param="A"><multiple_params param="B" title="b"/></slider>)");
    std::vector<ControlledParamInfo> records;
    CompositionLog().clear();
    slider->GetControlledParamsInfo(records);
    EXPECT_THAT(CompositionLog(),
                ElementsAre("view records", "feature 1 records", "feature 2 records"));
    ASSERT_EQ(records.size(), 3u);
    // No target yet: nothing flagged.
    EXPECT_EQ(records[0].mParamId, kA);
    EXPECT_EQ(records[0].mFlags, 0);
    EXPECT_EQ(std::get<2>(Summary(records)[1]), 0);
    EXPECT_EQ(std::get<2>(Summary(records)[2]), 0);

    // The main parameter: only the first of its records (the view's).
    slider->SetTargetedParamId(kA);
    slider->GetControlledParamsInfo(records);
    // The vector still held three records before this call, so three now means the call replaces
    // the content instead of appending.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].mFlags, 1);
    EXPECT_EQ(Summary(records)[1], std::make_tuple(kA, std::string("feature 1"), 0));
    EXPECT_EQ(Summary(records)[2], std::make_tuple(kB, std::string("feature 2"), 0));

    slider->SetTargetedParamId(kB);
    slider->GetControlledParamsInfo(records);
    EXPECT_EQ(records[0].mFlags, 0);
    EXPECT_EQ(Summary(records)[2], std::make_tuple(kB, std::string("feature 2"), 1));

    // A target no record has flags none.
    slider->SetTargetedParamId(kC);
    slider->GetControlledParamsInfo(records);
    for (const ControlledParamInfo& record : records)
    {
        EXPECT_EQ(record.mFlags, 0);
    }
}

TEST_F(SliderCompositionTest, WithoutTheSliderTooltipOnlyTheFeaturesRecordsStay)
{
    const auto slider = Create(
        R"(<slider param="A" slider-tooltip="0"><multiple_params param="B" title="b"/></slider>)");
    // With the view's record left out, feature 1's is the first record of A and takes the flag.
    slider->SetTargetedParamId(kA);
    std::vector<ControlledParamInfo> records;
    slider->GetControlledParamsInfo(records);
    EXPECT_EQ(Summary(records), (std::vector<std::tuple<int32_t, std::string, int32_t>>{
                                    {kA, "feature 1", 1}, {kB, "feature 2", 0}}));
}

// A derived feature, and two of the families a composition holds at most one of.
struct DerivedRecording : RecordingFeature<1>
{
};

struct FaderLike : SliderFeature
{
    static constexpr bool kFaderFamily = true;
};

// Inherits kFaderFamily, so it counts towards the family like its base.
struct OtherFaderLike : FaderLike
{
};

struct MagnetLike : SliderFeature
{
    static constexpr bool kMagnetism = true;
};

TEST(SliderFeatureListTest, CompileTimeChecksOfTheFeatureList)
{
    static_assert(kDistinctSliderFeatures<RecordingFeature<1>, RecordingFeature<2>>);
    static_assert(!kDistinctSliderFeatures<RecordingFeature<1>, RecordingFeature<1>>);
    // A feature and one derived from it do not count as distinct: together they would bring
    // RecordingFeature<1> into the composition twice.
    static_assert(!kDistinctSliderFeatures<RecordingFeature<1>, DerivedRecording>);
    static_assert(
        !kDistinctSliderFeatures<DerivedRecording, RecordingFeature<2>, RecordingFeature<1>>);
    static_assert(kFaderFamilyFeatureCount<FaderLike, MagnetLike> == 1);
    static_assert(kFaderFamilyFeatureCount<FaderLike, OtherFaderLike> == 2);
    static_assert(kMagnetismFeatureCount<MagnetLike, FaderLike, RecordingFeature<1>> == 1);
    static_assert(kMagnetismFeatureCount<RecordingFeature<1>> == 0);
    // The composition adds no data of its own.
    static_assert(sizeof(SliderComposer<ISlider, SliderTags::NoFeature, WithNoFeature>) ==
                  sizeof(ISlider) + sizeof(WithNoFeature));
    SUCCEED();
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
