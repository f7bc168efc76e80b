/*
 * Builds ADSR envelope widgets from markup and checks their geometry, slots, signals, painting and
 * mouse editing without an OpenGL window. Tests write normalised values into the parameter
 * entries, build the widget with chosen roles, then compare point centres, curve samples or
 * painted pixels with numbers worked out by hand. Most values must be set before the build; later
 * ones go through Change, which also tells the widget. Dragging is simulated by calling the mouse
 * handlers directly, and the edits that follow are read back from the fixture's log of calls. A
 * test that builds twice deletes the root's children in between, so that the title "E" names the
 * new widget.
 */
#include "widgets/curves/ADSREnvelope.h"

#include "BoundCurvesFixture.h"
#include "math/InterpolateWithCurve.h"
#include "math/mapping/ValueRange.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>

using namespace Kestavo;
using namespace Kestavo::BoundCurvesTest;
using JuceKestavoLib::ADSREnvelope;
using JuceKestavoLib::ADSREnvelopeSamples;
using JuceKestavoLib::DraggablePoint;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;

namespace
{
// Parameter entries by role: entry k is "E<k>" (id 10 + k).
constexpr size_t kAttack = 0;
// These constants number parameter entries, not roles. A test may bind an entry to another role,
// as when entry 12 serves as "feedback_value" or entry 4 as the unknown role "foo".
constexpr size_t kDecay = 1;
constexpr size_t kAdsrSustain = 2;
constexpr size_t kRelease = 3;
constexpr size_t kDelay = 4;
constexpr size_t kAttackCurve = 5;
constexpr size_t kReleaseCurve = 7;
constexpr size_t kReleaseLevel = 10;
constexpr size_t kAdsrPhase = 11;
constexpr size_t kAmplitudeStart = 12;
constexpr size_t kFeedbackPosition = 13;

/** Roles bound as entry index -> role name. */
using Roles = std::map<size_t, std::string>;

// The four roles an envelope cannot be built without; the failure cases below leave out the
// sustain to show it.
const Roles kRequired = {
    {kAttack, "attack"}, {kDecay, "decay"}, {kAdsrSustain, "sustain"}, {kRelease, "release"}};

// Takes the base roles by value, so kRequired itself never changes. An entry named in both maps
// ends up with the role from the second one.
Roles With(Roles roles, const Roles& more)
{
    for (const auto& [entry, role] : more)
    {
        roles[entry] = role;
    }
    return roles;
}

// Returns the bare element without the <gui> around it, so that several envelopes can be joined in
// one document. The children come out in entry order because the map is sorted; the height is
// fixed at 100, on which the expected y values rest.
std::string Envelope(const std::string& attributes, const Roles& roles = kRequired,
                     const std::string& title = "E", int width = 300)
{
    std::string children;
    for (const auto& [entry, role] : roles)
    {
        children += R"(<multiple_params param="E)" + std::to_string(entry) + R"(" title=")" + role +
                    R"("/>)";
    }
    return R"(<adsrenvelope title=")" + title + R"(" x="0" y="0" w=")" + std::to_string(width) +
           R"(" h="100" )" + attributes + ">" + children + "</adsrenvelope>";
}

// The any_cast needs the exact function type, which is deduced from the arguments: two int
// literals look for a slot taking (int, int), and no arguments for one taking none. A mismatch
// throws. A failed ASSERT leaves only this helper, not the calling test.
template <class... Args>
void CallEnvelopeSlot(SmartComponent& component, const std::string& name, Args... args)
{
    RegistryEntry entry;
    ASSERT_TRUE(component.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
}

// A separate helper because the template above would deduce std::string by value, while these
// slots take const std::string&, which any_cast treats as a different type.
void CallTextSlot(SmartComponent& component, const std::string& name, const std::string& text)
{
    RegistryEntry entry;
    ASSERT_TRUE(component.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)(text);
}

/** Counts the moves and resizes of the components it watches. */
class MoveCounter : public juce::ComponentListener
{
public:
    void componentMovedOrResized(juce::Component&, bool, bool) override { ++mMoves; }

    int mMoves = 0;
};

class ADSREnvelopeTest : public BoundCurvesFixture
{
protected:
    // With the bounds 0 and 1 a normalised value equals its time in seconds, which keeps the pixel
    // sums in the tests short. The six items make the phase entry discrete.
    ADSREnvelopeTest()
    {
        // Times over 0 .. 1 s unless a test says otherwise; the phase is discrete.
        for (const size_t entry : {kAttack, kDecay, kRelease, kDelay})
        {
            mParameters.Parameter(IdOf(entry)).mRange =
                MappingTools::ValueRange(0.0f, 1.0f, 1, 1.0f);
        }
        mParameters.Parameter(IdOf(kAdsrPhase)).mItems = {"off",   "delay",   "attack",
                                                          "decay", "sustain", "release"};
    }

    // The title is fixed to "E", so only one envelope from this helper should live under the root
    // at a time.
    ADSREnvelope& BuildEnvelope(const std::string& attributes, const Roles& roles = kRequired,
                                int width = 300)
    {
        return Build<ADSREnvelope>(Envelope(attributes, roles, "E", width), "E");
    }

    static juce::Point<int> Centre(const ADSREnvelope& envelope, size_t point)
    {
        return envelope.CentreOf(point);
    }

    /** Sets an entry's value and tells the widget as the parameter binding does. */
    void Change(ADSREnvelope& envelope, size_t entry, float value)
    {
        // The value goes in first, because the widget takes the new value from the parameter when
        // it is told.
        Value(entry) = value;
        envelope.UpdateViewFromModel(IdOf(entry));
    }
};

// A width of 300 without a delay gives three slots of 100 pixels. An attack of 1 ends at 100, a
// decay of 0.5 adds 50 to reach 150, and a release of 1 adds 100 to reach 250. Points 0 and 1 stay
// hidden, since neither a start level nor a delay is bound.
TEST_F(ADSREnvelopeTest, TheTimesShareThreeSlotsAndTheLevelsSetTheHeights)
{
    Value(kAttack) = 1.0f;
    Value(kDecay) = 0.5f;
    Value(kAdsrSustain) = 0.5f;
    Value(kRelease) = 1.0f;
    auto& envelope = BuildEnvelope("");
    EXPECT_EQ(envelope.GetAttributeList().GetName(), "adsrenvelope");
    EXPECT_EQ(envelope.GetPointAt(0).getWidth(), 64);
    EXPECT_EQ(envelope.GetStatus(), 3);
    EXPECT_EQ(Centre(envelope, 1).x, 0);
    EXPECT_EQ(Centre(envelope, 2).x, 100);
    EXPECT_EQ(Centre(envelope, 3).x, 150);
    EXPECT_EQ(Centre(envelope, 4).x, 250);
    EXPECT_FALSE(envelope.GetPointAt(1).isVisible());
    EXPECT_FALSE(envelope.GetPointAt(0).isVisible());
    for (size_t point = 2; point < 5; ++point)
    {
        EXPECT_TRUE(envelope.GetPointAt(point).isVisible()) << point;
        EXPECT_TRUE(envelope.GetPointAt(point).isEnabled()) << point;
    }
    // 100 - trunc(0.5 x (100 - 32)).
    EXPECT_EQ(Centre(envelope, 3).y, 66);
    // An unbound peak stands half a point below the top edge; unbound release level at 0.
    EXPECT_EQ(Centre(envelope, 2).y, 32);
    // The peak is held in pixels of usable height: 100 less half a point of 32 leaves 68, so a
    // level of 1 stands at y = 32 and a level of 0 at y = 100.
    EXPECT_FLOAT_EQ(envelope.GetRoleValue(ADSREnvelope::kPeak), 68.0f);
    EXPECT_EQ(Centre(envelope, 4).y, 100);
    EXPECT_EQ(envelope.GetReferenceHeight(), 100);
}

TEST_F(ADSREnvelopeTest, ATimeRangeOfTwoSecondsScalesTheSlotByItsPlainMaximum)
{
    mParameters.Parameter(IdOf(kAttack)).mRange = MappingTools::ValueRange(0.0f, 2.0f, 1, 1.0f);
    // Normalised 0.5 in a range of 0 to 2 is the plain 1 s that the expected position starts from.
    Value(kAttack) = 0.5f;
    auto& envelope = BuildEnvelope("");
    // plain 1 s of at most 2 s: half of one slot of 100.
    EXPECT_EQ(Centre(envelope, 2).x, 50);
}

TEST_F(ADSREnvelopeTest, ABipolarEnvelopeWithoutDelayStartsItsAttackHalfTheHeightIn)
{
    Value(kAdsrSustain) = 0.5f;
    auto& envelope = BuildEnvelope(R"(bipolar="1")");
    EXPECT_TRUE(envelope.IsBipolar());
    // The offset of 50 is half the height of 100. The attack is 0 here, so points 1 and 2 fall on
    // the same x.
    EXPECT_EQ(Centre(envelope, 1).x, 50);
    EXPECT_EQ(Centre(envelope, 2).x, 50);
    // 0.5 x (100 - 64) + 32.
    EXPECT_EQ(Centre(envelope, 3).y, 100 - 50);
}

TEST_F(ADSREnvelopeTest, PointZeroFollowsTheStartLevelOnlyInStartLevelMode)
{
    Value(kAmplitudeStart) = 1.0f;
    Value(kReleaseLevel) = 0.5f;
    Value(kDelay) = 1.0f;
    {
        // The inner block ends the reference's life before the children are deleted below, so
        // nothing can use the old widget through it.
        auto& envelope = BuildEnvelope("", With(kRequired, {{kDelay, "delay"},
                                                            {kAmplitudeStart, "amplitudeStart"},
                                                            {kReleaseLevel, "releaseLevel"}}));
        EXPECT_TRUE(envelope.HasDelay());
        EXPECT_TRUE(envelope.IsStartLevelMode());
        EXPECT_TRUE(envelope.GetPointAt(0).isVisible());
        EXPECT_TRUE(envelope.GetPointAt(0).isEnabled());
        EXPECT_TRUE(envelope.GetPointAt(1).isVisible());
        // The start level 1 gives y = 100 - 68 = 32, and the release level 0.5 gives 0.5 x 68 = 34
        // above the bottom.
        EXPECT_EQ(Centre(envelope, 0), juce::Point<int>(0, 32));
        // Four slots of 75 with a delay.
        EXPECT_EQ(Centre(envelope, 1).x, 75);
        EXPECT_EQ(Centre(envelope, 4).y, 100 - 34);
    }
    mRoot.DeleteAllSmartChildren();
    auto& envelope =
        BuildEnvelope("", With(kRequired, {{kDelay, "delay"}, {kReleaseLevel, "releaseLevel"}}));
    EXPECT_FALSE(envelope.IsStartLevelMode());
    EXPECT_FALSE(envelope.GetPointAt(0).isVisible());
    EXPECT_FALSE(envelope.GetPointAt(0).isEnabled());
    // Without a start level, point 0 takes its height from the release level, here 34 above the
    // bottom, and can be neither seen nor grabbed.
    EXPECT_EQ(Centre(envelope, 0), juce::Point<int>(0, 100 - 34));
}

// One sustain-style text with the style number, the sustain width in pixels and whether point 3
// shows its image.
struct SustainCase
{
    const char* mStyle;
    int32_t mExpectedStyle;
    float mExpectedWidth;
    bool mShowsImage;
};

class ADSREnvelopeSustainTest : public ADSREnvelopeTest,
                                public ::testing::WithParamInterface<SustainCase>
{
};

TEST_P(ADSREnvelopeSustainTest, TheSustainStyleGivesItsWidthOrItsImage)
{
    const SustainCase& row = GetParam();
    Value(kRelease) = 1.0f;
    auto& envelope =
        BuildEnvelope(std::string(R"(sustain-style=")") + row.mStyle + R"(" sustain-size="0.5")",
                      With(kRequired, {{kDelay, "delay"}}), 400);
    EXPECT_EQ(envelope.GetSustainStyle(), row.mExpectedStyle);
    EXPECT_FLOAT_EQ(envelope.GetSustainWidth(), row.mExpectedWidth);
    EXPECT_EQ(envelope.GetPointAt(3).GetStyle().mShowImage, row.mShowsImage);
    // Release: one slot of (400 - sustain width) / 4 after the sustain.
    EXPECT_EQ(Centre(envelope, 4).x - Centre(envelope, 3).x,
              static_cast<int>(row.mExpectedWidth + (400.0f - row.mExpectedWidth) / 4.0f));
}

// "Line" and "image" show that the match is exact and heeds case. An unknown style falls back to 0
// and does not fail the build, unlike an unknown feedback-type.
INSTANTIATE_TEST_SUITE_P(Styles, ADSREnvelopeSustainTest,
                         ::testing::Values(SustainCase{"line", 2, 50.0f, false},
                                           SustainCase{"img", 1, 0.0f, true},
                                           SustainCase{"Line", 0, 0.0f, false},
                                           SustainCase{"image", 0, 0.0f, false}));

TEST_F(ADSREnvelopeTest, NonLinearTimeFillsOneSlotAndRatesShortenTheSegment)
{
    mParameters.Parameter(IdOf(kAttack)).mRange = MappingTools::ValueRange(0.0f, 2.0f, 1, 1.0f);
    Value(kAttack) = 1.0f;
    {
        auto& envelope = BuildEnvelope(R"(linear-time="0")");
        EXPECT_FALSE(envelope.IsLinearTime());
        // The full value fills the one slot of 100 pixels when time is not linear.
        EXPECT_EQ(Centre(envelope, 2).x, 100);
    }
    mRoot.DeleteAllSmartChildren();
    {
        auto& envelope = BuildEnvelope(R"(using-rates="1")");
        EXPECT_TRUE(envelope.IsUsingRates());
        // With rates a higher value means a shorter stage, so the highest attack rate leaves no
        // length and point 2 lands on point 1.
        EXPECT_EQ(Centre(envelope, 2).x, Centre(envelope, 1).x);
    }
    mRoot.DeleteAllSmartChildren();
    mParameters.Parameter(IdOf(kAttackCurve)).mRange =
        MappingTools::ValueRange(-1.0f, 1.0f, 1, 1.0f);
    // In a range of -1 to 1 this is a plain curve of about 0.000005. The role value must be
    // exactly 0, so a bend this small counts as a straight line.
    Value(kAttackCurve) = 0.5000025f;
    auto& envelope = BuildEnvelope("", With(kRequired, {{kAttackCurve, "att_curve"}}));
    EXPECT_EQ(envelope.GetRoleValue(ADSREnvelope::kAttackCurve), 0.0f);
}

TEST_F(ADSREnvelopeTest, SizesAndGridsTakeTheirDefaultsAndTheScaleIsReadInTheCLocale)
{
    // A comma-decimal locale, as hosts set it, must not change "1.5".
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // Where this locale is not installed the call returns null and leaves the current one in
    // place. The old locale is restored right after the build, before any check, so that no later
    // number is read or printed with a comma.
    std::setlocale(LC_NUMERIC, "de_DE.utf8");
    auto& envelope = BuildEnvelope(R"(widgets-scale="1.5" horizontal-grid="0" vertical-grid="7")");
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_FLOAT_EQ(envelope.GetWidgetsScale(), 1.5f);
    // The default sizes are multiplied by the scale: 64 x 1.5 = 96 for a point and 25.6 x 1.5 =
    // 38.4 for the feedback dot.
    EXPECT_FLOAT_EQ(envelope.GetPointSize(), 96.0f);
    EXPECT_FLOAT_EQ(envelope.GetFeedbackPointSize(), 38.4f);
    EXPECT_EQ(envelope.GetPointAt(2).getWidth(), 96);
    // A grid count of 0 is raised to 1, so dividing the width or height by the count is always
    // defined.
    EXPECT_EQ(envelope.GetHorizontalGrid(), 1u);
    EXPECT_EQ(envelope.GetVerticalGrid(), 7u);
    EXPECT_FLOAT_EQ(envelope.GetFeedbackWidth(), -1.0f);
    EXPECT_EQ(envelope.GetFeedbackType(), ADSREnvelope::kFeedbackNone);
    EXPECT_FALSE(envelope.NeedsGLRepaint());
    EXPECT_EQ(envelope.GetDefaultColour().getARGB(), 0x4C6551D0u);
    EXPECT_EQ(envelope.GetHighlightColour().getARGB(), 0x0000A8FFu);
    EXPECT_FALSE(envelope.HasPrettyAlpha());
    EXPECT_FLOAT_EQ(envelope.GetLineThickness(), 4.0f);
    EXPECT_FLOAT_EQ(envelope.GetFakeReleaseCurve(), 0.0f);
    EXPECT_FLOAT_EQ(envelope.GetFakeDecayReleaseCurve(), 0.0f);
    EXPECT_EQ(envelope.GetIndex(), -1);

    mRoot.DeleteAllSmartChildren();
    auto& other = BuildEnvelope(
        R"(feedback-type="vertical-bar" point-size="20" index="2*3-1" fake-decay-release-curve="3")");
    EXPECT_EQ(other.GetFeedbackType(), 2);
    EXPECT_TRUE(other.NeedsGLRepaint());
    EXPECT_EQ(other.GetPointAt(2).getWidth(), 20);
    // The index attribute is evaluated as an expression: 2*3-1 gives 5.
    EXPECT_EQ(other.GetIndex(), 5);
    EXPECT_FLOAT_EQ(other.GetFakeDecayReleaseCurve(), 3.0f);
}

// Reads the defaults from the table itself and then calls its setters and getters on a live
// widget, so an entry wired to the wrong member would show up here. The two colours are compared
// as full ARGB, including the low or zero alpha.
TEST_F(ADSREnvelopeTest, TheAttributeTableReportsItsDefaultsAndItsSettersStore)
{
    auto& envelope = BuildEnvelope("");
    const JuceKestavoLib::AttributeList& table = envelope.GetAttributeList();
    ASSERT_NE(table.Find("default-color"), nullptr);
    EXPECT_EQ(table.Find("default-color")->mDefault.ToColour().mArgb, 0x4C6551D0u);
    EXPECT_EQ(table.Find("hl-color")->mDefault.ToColour().mArgb, 0x0000A8FFu);
    EXPECT_TRUE(table.Find("linear-time")->mDefault.ToBool());
    EXPECT_FALSE(table.Find("using-rates")->mDefault.ToBool());
    EXPECT_TRUE(table.Find("draw-glow")->mDefault.ToBool());
    EXPECT_FALSE(table.Find("shift-drag-enable")->mDefault.ToBool());
    ASSERT_NE(table.Find("x"), nullptr);
    table.Find("index")->mSetter(envelope, JuceKestavoLib::AttributeValue(int32_t{4}));
    EXPECT_EQ(envelope.GetIndex(), 4);
    table.Find("shift-drag-enable")->mSetter(envelope, JuceKestavoLib::AttributeValue(true));
    EXPECT_TRUE(envelope.IsShiftDragEnabled());
    EXPECT_TRUE(table.Find("shift-drag-enable")->mGetter(envelope).ToBool());
}

// The slot takes an index and a status, and its index counts from 0 while the attribute counts
// from 1. Index 0 therefore reaches index="1", and -2 reaches the widget whose index was left at
// -1. The others keep the default status 3.
TEST_F(ADSREnvelopeTest, TheStatusSlotReachesOnlyTheWidgetOfItsIndex)
{
    Value(kRelease) = 1.0f;
    mBuilder.Build("<gui>" + Envelope(R"(index="1")", kRequired, "One") +
                   Envelope(R"(index="2")", kRequired, "Two") + Envelope("", kRequired, "None") +
                   "</gui>");
    auto& one = dynamic_cast<ADSREnvelope&>(*mBuilder.Find("One"));
    auto& two = dynamic_cast<ADSREnvelope&>(*mBuilder.Find("Two"));
    auto& none = dynamic_cast<ADSREnvelope&>(*mBuilder.Find("None"));
    for (ADSREnvelope* envelope : {&one, &two, &none})
    {
        CallEnvelopeSlot(*envelope, "adsrenvelope_status", 0, 2);
    }
    EXPECT_EQ(one.GetStatus(), 2);
    EXPECT_EQ(two.GetStatus(), 3);
    EXPECT_EQ(none.GetStatus(), 3);
    // Status 2 still shows the envelope but takes its points away.
    EXPECT_FALSE(one.GetPointAt(3).isVisible());
    CallEnvelopeSlot(none, "adsrenvelope_status", -2, 1);
    EXPECT_EQ(none.GetStatus(), 1);

    // 0 sends it behind its siblings, 1 to 3 forward; 7 changes no order but hides the points.
    juce::Component& parent = *one.getParentComponent();
    // Child 0 is the rearmost in JUCE and the last child the frontmost, so the index shows where
    // SetStatus moved the widget.
    one.SetStatus(0);
    EXPECT_EQ(parent.getIndexOfChildComponent(&one), 0);
    one.SetStatus(1);
    EXPECT_EQ(parent.getIndexOfChildComponent(&one), parent.getNumChildComponents() - 1);
    two.SetStatus(3);
    // The order is noted before the unknown status 7 is set, since only a comparison can show that
    // nothing moved.
    const int order = parent.getIndexOfChildComponent(&two);
    EXPECT_TRUE(two.GetPointAt(4).isVisible());
    two.SetStatus(7);
    EXPECT_EQ(parent.getIndexOfChildComponent(&two), order);
    for (size_t point = 0; point < 5; ++point)
    {
        EXPECT_FALSE(two.GetPointAt(point).isVisible()) << point;
        EXPECT_FALSE(two.GetPointAt(point).isEnabled()) << point;
    }
}

TEST_F(ADSREnvelopeTest, StatusThreeSendsTheRightEdgeOfTheLastPoint)
{
    Value(kRelease) = 1.0f;
    auto& envelope = BuildEnvelope("");
    RegistryEntry entry;
    ASSERT_TRUE(envelope.GetSignal("SendLastPtPosition", entry));
    // A signal is handed out as a pointer to the widget's own object, where a slot comes as a
    // function. The connection is therefore made on the live signal and must not be used after the
    // widget is gone.
    auto* signal = boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value);
    std::vector<double> sent;
    signal->connect([&sent](double value) { sent.push_back(value); });
    envelope.SetStatus(3);
    // Point 4 centred at 100 (attack and decay 0), 64 wide: (68 + 64) / 600 in single precision.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(envelope.GetPointAt(4).getRight(), 132);
    // Repeats the scaling by 1/300 above and below the line, because 132 / 600 taken directly may
    // round differently and the next check asks for exact equality.
    const float expected = 132.0f * (1.0f / 300.0f) / (600.0f * (1.0f / 300.0f));
    EXPECT_EQ(sent[0], static_cast<double>(expected));
    EXPECT_FLOAT_EQ(envelope.GetLastPointPosition(), 132.0f / 600.0f);
    CallEnvelopeSlot(envelope, "LastPtPositionAsked");
    // Asking for the position in status 3 sends the value again, even though nothing has moved.
    EXPECT_EQ(sent.size(), 2u);

    // A last point whose left edge is not above 0 sends 0.3 (and no extent).
    Change(envelope, kRelease, 0.0f);
    Change(envelope, kDecay, 0.0f);
    envelope.SetStatus(3);
    // With attack, decay and release at 0 the last point is centred on x = 0, so its left edge
    // lies at -32.
    EXPECT_LE(envelope.GetPointAt(4).getX(), 0);
    EXPECT_DOUBLE_EQ(sent.back(), static_cast<double>(0.3f));
    EXPECT_EQ(envelope.GetLastPointPosition(), 0.0f);
    // Status 1 sends nothing.
    envelope.SetStatus(1);
    CallEnvelopeSlot(envelope, "LastPtPositionAsked");
    // Three sends in all: SetStatus(3), the question, and SetStatus(3) again. The two value
    // changes, status 1 and the question asked in status 1 add none.
    EXPECT_EQ(sent.size(), 3u);

    // Without a parent: 0.3 and an extent of 0, never a quotient by zero.
    Change(envelope, kRelease, 1.0f);
    envelope.SetStatus(3);
    // Only detaches the widget without deleting it, so the reference stays valid. It is put back
    // at the end so that the root's clean-up finds it again.
    mRoot.removeChildComponent(&envelope);
    envelope.SetStatus(3);
    EXPECT_DOUBLE_EQ(sent.back(), static_cast<double>(0.3f));
    EXPECT_EQ(envelope.GetLastPointPosition(), 0.0f);
    mRoot.addChildComponent(envelope);
}

TEST_F(ADSREnvelopeTest, OnlyAChangedValueMovesPointsAndADelayMovesEveryLaterPoint)
{
    Value(kAttack) = 0.5f;
    Value(kDecay) = 0.5f;
    Value(kRelease) = 0.5f;
    auto& envelope = BuildEnvelope("", With(kRequired, {{kDelay, "delay"}}));
    MoveCounter counter;
    // The listeners go on after the build, so the moves of the first layout are not counted.
    for (size_t point = 0; point < 5; ++point)
    {
        envelope.GetPointAt(point).addComponentListener(&counter);
    }
    envelope.UpdateViewFromModel(IdOf(kAttack));
    // The widget was told of a value it already has, so no point may move at all, not even to the
    // same place and back.
    EXPECT_EQ(counter.mMoves, 0);

    std::array<int, 5> before{};
    for (size_t point = 0; point < 5; ++point)
    {
        before[point] = Centre(envelope, point).x;
    }
    Change(envelope, kDelay, 0.4f);
    EXPECT_EQ(Centre(envelope, 0).x, before[0]);
    for (size_t point = 1; point < 5; ++point)
    {
        // With a delay there are four slots of 75 pixels, and 0.4 x 75 = 30. Point 0 marks the
        // start and stays where it was.
        EXPECT_EQ(Centre(envelope, point).x, before[point] + 30) << point;
    }
    EXPECT_TRUE(envelope.AreVerticesDirty());
    for (size_t point = 0; point < 5; ++point)
    {
        // The counter is a local that dies before the points do, so it has to be taken off them
        // here or they would call a dead listener.
        envelope.GetPointAt(point).removeComponentListener(&counter);
    }
}

TEST_F(ADSREnvelopeTest, TheColourSlotsColourThePointsAndTheHandlesOfTheBoundCurves)
{
    mParameters.Parameter(IdOf(kAttackCurve)).mRange =
        MappingTools::ValueRange(-5.0f, 5.0f, 1, 1.0f);
    mParameters.Parameter(IdOf(kReleaseCurve)).mRange =
        MappingTools::ValueRange(-5.0f, 5.0f, 1, 1.0f);
    Value(kAttack) = 1.0f;
    Value(kAdsrSustain) = 0.5f;
    Value(kAttackCurve) = 0.6f;
    Value(kReleaseCurve) = 0.5f;
    auto& envelope =
        BuildEnvelope(R"(allow-curve-edition="1" pt-dot-size="3")",
                      With(kRequired, {{kAttackCurve, "att_curve"}, {kReleaseCurve, "rel_curve"}}));
    CallTextSlot(envelope, "SetPointInnerDotColor", "FF00FF00");
    for (size_t point = 0; point < 5; ++point)
    {
        EXPECT_EQ(envelope.GetPointAt(point).GetStyle().mDotColour, 0xFF00FF00u) << point;
        EXPECT_FLOAT_EQ(envelope.GetPointAt(point).GetStyle().mDotSize, 3.0f) << point;
    }
    CallTextSlot(envelope, "SetPointInnerDotColor", "zz");
    // Text that is no colour gives transparent white and not the previous green, so the dot
    // disappears.
    EXPECT_EQ(envelope.GetPointAt(2).GetStyle().mDotColour, 0x00FFFFFFu);

    ASSERT_NE(envelope.GetSegment(0), nullptr);
    // Only the stages with a bound curve get a handle. The decay curve is not bound, so slot 1
    // stays null and callers must check before they use a segment.
    EXPECT_EQ(envelope.GetSegment(1), nullptr);
    ASSERT_NE(envelope.GetSegment(2), nullptr);
    EXPECT_EQ(envelope.GetSegment(0)->getName(), "E Segments 0");
    EXPECT_EQ(envelope.GetSegment(2)->getName(), "E Segments 2");
    EXPECT_EQ(envelope.GetSegment(0)->getWidth(), 50);
    EXPECT_FLOAT_EQ(envelope.GetMaxCurve(), 5.0f);
    // Normalised 0.6 in a range of -5 to 5 is 0.6 x 10 - 5 = 1.
    EXPECT_FLOAT_EQ(envelope.GetSegment(0)->GetCurve(), 1.0f);
    CallTextSlot(envelope, "SetSegmentPointColor", "FF123456");
    EXPECT_EQ(envelope.GetSegment(0)->mColour, 0xFF123456u);
    EXPECT_EQ(envelope.GetSegment(2)->mColour, 0xFF123456u);

    // The attack handle: the middle x of points 1 and 2, at the curve's height there.
    const juce::Point<int> from = Centre(envelope, 1);
    const juce::Point<int> to = Centre(envelope, 2);
    // The attack runs from x = 0 to 100, so the handle sits at 50. The height comes from the same
    // interpolation with the curve 1 and is cut towards zero, as the widget's whole-pixel centre
    // needs.
    const int x = from.x + (to.x - from.x) / 2;
    const float y = InterpolateWithCurve(static_cast<float>(from.x), static_cast<float>(from.y),
                                         static_cast<float>(to.x), static_cast<float>(to.y),
                                         static_cast<float>(x), 1.0f);
    EXPECT_EQ(envelope.GetSegment(0)->getBounds().getCentre(),
              juce::Point<int>(x, static_cast<int>(std::trunc(y))));
    EXPECT_EQ(envelope.GetPointY(0), from.y);
    EXPECT_EQ(envelope.GetPointY(3), 100);
    KeepShot(Snapshot(envelope), "adsrenvelope-handles.png");
}

// One build that must fail: the attributes, the roles bound to entries and a piece of the expected
// error text. The text is searched for within the message, so words around it do not matter.
struct FailureCase
{
    const char* mAttributes;
    std::vector<std::pair<size_t, std::string>> mRoles;
    std::vector<std::string> mParamChildren;
    const char* mError;
};

class ADSREnvelopeFailureTest : public ADSREnvelopeTest,
                                public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(ADSREnvelopeFailureTest, TheBuildFailsWithTheTextAndLeavesNothingAttached)
{
    const FailureCase& row = GetParam();
    Roles roles;
    for (const auto& [entry, role] : row.mRoles)
    {
        roles[entry] = role;
    }
    const std::string error = BuildError(Envelope(row.mAttributes, roles));
    EXPECT_NE(error.find(row.mError), std::string::npos) << error;
    // A failed build must not leave a half-made widget behind. The builder's lookup and the root's
    // child list are checked separately, because the component could remain in one and be gone
    // from the other.
    EXPECT_EQ(mBuilder.Find("E"), nullptr);
    for (int i = 0; i < mRoot.getNumChildComponents(); ++i)
    {
        EXPECT_NE(mRoot.getChildComponent(i)->getName(), "E");
    }
}

const std::vector<std::pair<size_t, std::string>> kRequiredRoles = {
    {kAttack, "attack"}, {kDecay, "decay"}, {kAdsrSustain, "sustain"}, {kRelease, "release"}};

// Puts the extra roles after the required ones. The test pours the list into a map, so an entry
// listed twice would keep the later role.
std::vector<std::pair<size_t, std::string>>
RequiredAnd(std::vector<std::pair<size_t, std::string>> more)
{
    std::vector<std::pair<size_t, std::string>> roles = kRequiredRoles;
    roles.insert(roles.end(), more.begin(), more.end());
    return roles;
}

// The cases cover an unknown role, a missing required role, two feedback sources that exclude each
// other, a phase bound to an entry without items, an unknown feedback type and a grid count above
// the limit of 4096. The first four fail through their roles, the last two through an attribute.
INSTANTIATE_TEST_SUITE_P(
    Failures, ADSREnvelopeFailureTest,
    ::testing::Values(
        FailureCase{"", RequiredAnd({{kDelay, "foo"}}), {}, "E : unsupported parameter foo"},
        FailureCase{"",
                    {{kAttack, "attack"}, {kDecay, "decay"}, {kRelease, "release"}},
                    {},
                    "E: Missing required parameter ."},
        FailureCase{"",
                    RequiredAnd({{kFeedbackPosition, "feedback_phase_position"},
                                 {kAmplitudeStart, "feedback_value"}}),
                    {},
                    "(E) can't use both feedback_value and feedback_phase_position"},
        FailureCase{"",
                    RequiredAnd({{kDelay, "feedback_current_phase"}}),
                    {},
                    "[ADSR] Feedback Current Phase must be discrete"},
        FailureCase{
            R"(feedback-type="wobble")", kRequiredRoles, {}, "[ADSR] Unknown feedback type wobble"},
        FailureCase{R"(horizontal-grid="5000")",
                    kRequiredRoles,
                    {},
                    "attribute horizontal-grid too big: 5000 (max 4096)"}));

// Covers two sources of bad numbers: a NaN as the parameter value, and a time range from 0 to 0,
// where a share of the maximum would be 0 / 0. Both count as 0, so points 2 and 3 stay at x = 0
// and the release still gets its full slot of 100.
TEST_F(ADSREnvelopeTest, ValuesThatAreNoNumbersGiveZeroAndKeepThePointInside)
{
    mParameters.Parameter(IdOf(kDecay)).mRange = MappingTools::ValueRange(0.0f, 0.0f, 1, 1.0f);
    Value(kAttack) = std::numeric_limits<float>::quiet_NaN();
    Value(kDecay) = 1.0f;
    Value(kAdsrSustain) = std::numeric_limits<float>::quiet_NaN();
    Value(kRelease) = 1.0f;
    auto& envelope = BuildEnvelope("");
    EXPECT_EQ(envelope.GetRoleValue(ADSREnvelope::kAttack), 0.0f);
    EXPECT_EQ(envelope.GetRoleValue(ADSREnvelope::kDecay), 0.0f);
    EXPECT_EQ(envelope.GetRoleValue(ADSREnvelope::kSustain), 0.0f);
    EXPECT_EQ(Centre(envelope, 2).x, 0);
    EXPECT_EQ(Centre(envelope, 3).x, 0);
    EXPECT_EQ(Centre(envelope, 3).y, 100);
    EXPECT_EQ(Centre(envelope, 4).x, 100);
}

TEST_F(ADSREnvelopeTest, TheDiscretePhaseCountsItsStagesFromTheAttackWithoutDelay)
{
    Value(kAdsrPhase) = 0.4f; // item 2 of 6
    auto& envelope = BuildEnvelope("", With(kRequired, {{kAdsrPhase, "feedback_current_phase"}}));
    // Item 2 becomes stage 3, because without a delay the items after "off" are numbered from the
    // attack, one stage later. The tests below rely on this: item 1 is the attack, 2 the decay and
    // 3 the sustain.
    EXPECT_FLOAT_EQ(envelope.GetRoleValue(ADSREnvelope::kFeedbackCurrentPhase), 3.0f);
}

// No mouseUp or mouseExit ever arrives here, so the points are deleted with a drag open and a
// handle hovered. The destructors have to cope with that state by themselves.
TEST_F(ADSREnvelopeTest, DeletingTheWidgetWhileAPointIsHoveredAndDraggedIsClean)
{
    Value(kAttack) = 1.0f;
    auto& envelope =
        BuildEnvelope(R"(allow-curve-edition="1")", With(kRequired, {{kAttackCurve, "att_curve"}}));
    DraggablePoint& point = envelope.GetPointAt(2);
    point.mouseEnter(MouseAt(point, 32.0f, 32.0f));
    point.mouseDown(MouseAt(point, 32.0f, 32.0f));
    point.mouseDrag(
        MouseAt(point, 40.0f, 32.0f, juce::ModifierKeys::leftButtonModifier, {32.0f, 32.0f}));
    JuceKestavoLib::BendableSegment& segment = *envelope.GetSegment(0);
    segment.mouseEnter(MouseAt(segment, 25.0f, 25.0f));
    mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(mRoot.getNumChildComponents(), 0);
}

// ---------------------------------------------------------------------------------------------
// Drawing and editing.

constexpr size_t kDecayCurve = 6;
// Bound as "edited_point", the parameter that receives which point was pressed.
constexpr size_t kEditedPoint = 8;

/** Paints the widget's own content (not its points) over nothing. */
juce::Image PaintContent(ADSREnvelope& envelope)
{
    // The image starts cleared to transparent, so a pixel's alpha comes from the widget's own
    // painting alone. The software image type keeps the pixels in memory, where getPixelAt can
    // read them.
    juce::Image image(juce::Image::ARGB, envelope.getWidth(), envelope.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    envelope.PaintSmartComponent(g);
    return image;
}

// A plain component lies behind the envelope to catch what the envelope lets through. In status 2
// a click on a point reaches it; in status 3 the point takes the click, while a spot inside the
// envelope but off the points still falls through.
TEST_F(ADSREnvelopeTest, OnlyTheActiveStateTakesClicksAndOnlyOnItsPoints)
{
    Value(kAttack) = 1.0f;
    auto& envelope = BuildEnvelope("");
    auto behind = std::make_unique<SmartComponent>("Behind");
    behind->setBounds(0, 0, 300, 100);
    mRoot.addAndMakeVisible(behind.get());
    behind->toBack();
    const juce::Point<int> point = Centre(envelope, 2);
    envelope.SetStatus(2);
    EXPECT_EQ(mRoot.getComponentAt(point), behind.get());
    envelope.SetStatus(3);
    EXPECT_EQ(mRoot.getComponentAt(point), &envelope.GetPointAt(2));
    EXPECT_EQ(mRoot.getComponentAt(juce::Point<int>(220, 10)), behind.get());
    // The unique_ptr owns this component, so it must leave the root before the fixture deletes the
    // root's children.
    mRoot.removeChildComponent(behind.get());
}

// A grid count, the number of one of its lines and the alpha expected there, out of the 200 of the
// grid colour.
struct GridCase
{
    int mCount;
    int mLine;
    int mAlpha;
};

class ADSREnvelopeGridTest : public ADSREnvelopeTest, public ::testing::WithParamInterface<GridCase>
{
};

// The curve is transparent and the fill is off, so the row at y = 50 holds grid lines only. A
// width of 322 leaves 320 pixels inside the border, which the counts 8, 16 and 32 divide evenly.
TEST_P(ADSREnvelopeGridTest, TheGridAccentsItsLinesByCount)
{
    const GridCase& row = GetParam();
    auto& envelope = BuildEnvelope(R"(grid-color="#C8FFFFFF" fg-color="#00000000" fill-below="0" )"
                                   R"(horizontal-grid=")" +
                                       std::to_string(row.mCount) + R"(")",
                                   kRequired, 322);
    const juce::Image picture = PaintContent(envelope);
    KeepShot(picture, "adsrenvelope-grid-" + std::to_string(row.mCount) + ".png");
    const float left =
        static_cast<float>(row.mLine) * 320.0f / static_cast<float>(row.mCount) + 1.0f;
    const int x = static_cast<int>(std::ceil(left));
    EXPECT_NEAR(picture.getPixelAt(x, 50).getAlpha(), row.mAlpha, 2) << x;
}

INSTANTIATE_TEST_SUITE_P(Lines, ADSREnvelopeGridTest,
                         ::testing::Values(GridCase{16, 0, 200}, GridCase{16, 4, 200},
                                           GridCase{16, 8, 200}, GridCase{16, 12, 200},
                                           GridCase{16, 16, 200}, GridCase{16, 1, 70},
                                           GridCase{16, 6, 70}, GridCase{32, 4, 135},
                                           GridCase{32, 8, 200}, GridCase{32, 2, 70},
                                           GridCase{12, 3, 200}, GridCase{12, 1, 70},
                                           GridCase{8, 1, 200}, GridCase{8, 5, 200}));

TEST_F(ADSREnvelopeTest, OneGridLineAndOneRowDrawOnlyTheBorderBands)
{
    auto& envelope = BuildEnvelope(
        R"(grid-color="#FFFFFFFF" fg-color="#00000000" fill-below="0" vertical-grid="1")",
        kRequired, 322);
    const juce::Image picture = PaintContent(envelope);
    // The rows near the top and bottom edges are left out because the border bands run there.
    for (int y = 3; y < 97; ++y)
    {
        ASSERT_EQ(picture.getPixelAt(160, y).getAlpha(), 0) << y;
    }
    // Counts the pixels with any alpha in one row, so a stray or widened line changes the sum even
    // where its position is not checked.
    int lit = 0;
    for (int x = 0; x < 322; ++x)
    {
        lit += picture.getPixelAt(x, 50).getAlpha() > 0 ? 1 : 0;
    }
    // The bands of lines 0 and 1 start at x = 1 and x = W - 1: pixels 1, 2 and 321.
    EXPECT_EQ(lit, 3);
}

// A status with extra attributes, the row to read and the alpha the fill should have there.
struct FillCase
{
    int mStatus;
    const char* mAttributes;
    int mY;
    int mAlpha;
};

class ADSREnvelopeFillTest : public ADSREnvelopeTest, public ::testing::WithParamInterface<FillCase>
{
};

// Attack, decay and sustain at 1 give a flat top from x = 100 to 200 at y = 32, and x = 150 lies
// in its middle. Both curve colours are opaque white, so the alpha read there is that of the fill,
// whichever colour the status selects.
TEST_P(ADSREnvelopeFillTest, TheFillBelowTheCurveTakesItsAlphaFromTheStatus)
{
    const FillCase& row = GetParam();
    Value(kAttack) = 1.0f;
    Value(kDecay) = 1.0f;
    Value(kAdsrSustain) = 1.0f;
    auto& envelope = BuildEnvelope(std::string(R"(fg-color="#FFFFFFFF" hl-color="#FFFFFFFF" )"
                                               R"(draw-glow="0" line-thickness="1" )") +
                                   row.mAttributes);
    envelope.SetStatus(row.mStatus);
    const juce::Image picture = PaintContent(envelope);
    KeepShot(picture, "adsrenvelope-fill-" + std::to_string(row.mStatus) + ".png");
    // Below the flat top between the attack and the sustain.
    EXPECT_NEAR(picture.getPixelAt(150, row.mY).getAlpha(), row.mAlpha, 3);
}

// Without pretty-alpha the fill is even: 26 is a tenth of 255 and 51 a fifth. With it the fill
// fades downwards, from 64 at y = 45 to nothing at y = 95. Status 0 draws no fill.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ADSREnvelopeFillTest,
    ::testing::Values(FillCase{0, "", 60, 0}, FillCase{3, "", 60, 26}, FillCase{1, "", 60, 51},
                      FillCase{2, "", 60, 51},
                      FillCase{3, R"(pretty-alpha="1" pretty-alpha-amount="0.5")", 45, 64},
                      FillCase{3, R"(pretty-alpha="1" pretty-alpha-amount="0.5")", 95, 0}));

TEST_F(ADSREnvelopeTest, ACurvedSegmentIsSampledPerPixelAndBowsTowardsItsStart)
{
    mParameters.Parameter(IdOf(kAttackCurve)).mRange =
        MappingTools::ValueRange(-10.0f, 10.0f, 1, 1.0f);
    Value(kAttack) = 1.0f;
    Value(kAttackCurve) = 0.75f; // 5
    auto& envelope = BuildEnvelope("", With(kRequired, {{kAttackCurve, "att_curve"}}));
    const ADSREnvelopeSamples samples = envelope.BuildEnvelopeSamples();
    // Point 0, the (empty) delay's end, 100 attack samples, then the decay and release ends.
    ASSERT_EQ(samples.mPoints.size(), 1u + 1u + 100u + 2u);
    // Samples 0 and 1 come before the attack, so sample 2 lies at x = 1, sample 51 at x = 50 and
    // sample 101 at x = 100, the peak.
    const juce::Point<float> middle = samples.mPoints[51];
    EXPECT_FLOAT_EQ(middle.x, 50.0f);
    // The straight line's middle is at y = 66; a curve of 5 stays near the start (the bottom).
    EXPECT_GT(middle.y, 66.0f);
    EXPECT_EQ(samples.mPoints[101], juce::Point<float>(100.0f, 32.0f));
    KeepShot(PaintContent(envelope), "adsrenvelope-curved.png");
}

// The sustain takes 10.5 of the 300 pixels, so each of the three slots is 96.5 wide and the
// release spans 0.6 pixels. Its point lands at 10.5 + 0.6 = 11.1, cut to 11. The samples, however,
// end at the sustain's end, because a bent stage is sampled in whole pixels and this one has none.
TEST_F(ADSREnvelopeTest, ACurvedSegmentNarrowerThanAPixelAddsNothing)
{
    mParameters.Parameter(IdOf(kReleaseCurve)).mRange =
        MappingTools::ValueRange(-10.0f, 10.0f, 1, 1.0f);
    Value(kReleaseCurve) = 0.75f;
    Value(kAdsrSustain) = 0.5f;
    // A sustain of 10.5 pixels and a release of 0.6: the release spans half a pixel.
    Value(kRelease) = 0.6f / 96.5f;
    auto& envelope = BuildEnvelope(R"(sustain-style="line" sustain-size="0.105")",
                                   With(kRequired, {{kReleaseCurve, "rel_curve"}}));
    const ADSREnvelopeSamples samples = envelope.BuildEnvelopeSamples();
    const juce::Point<int> sustain = Centre(envelope, 3);
    EXPECT_EQ(Centre(envelope, 4).x, sustain.x + 11);
    EXPECT_NEAR(samples.mPoints.back().x, static_cast<float>(sustain.x) + 10.5f, 1e-3f);
    EXPECT_FLOAT_EQ(samples.mPoints.back().y, static_cast<float>(sustain.y));
}

// The values 0 and 1 stand for plain curves of -1000 and 1000, the extremes in both directions. No
// sample may turn into a NaN or an infinity, as such a point would spoil whatever is drawn from
// the list.
TEST_F(ADSREnvelopeTest, CurvesThatOverflowGiveSamplesAtTheEndLevel)
{
    mParameters.Parameter(IdOf(kAttackCurve)).mRange =
        MappingTools::ValueRange(-1000.0f, 1000.0f, 1, 1.0f);
    Value(kAttack) = 1.0f;
    for (const float value : {0.0f, 1.0f})
    {
        Change(BuildEnvelope("", With(kRequired, {{kAttackCurve, "att_curve"}})), kAttackCurve,
               value);
        // The envelope was built inside the call above, so it is looked up again by its title.
        auto& envelope = dynamic_cast<ADSREnvelope&>(*mBuilder.Find("E"));
        for (const juce::Point<float>& sample : envelope.BuildEnvelopeSamples().mPoints)
        {
            ASSERT_TRUE(std::isfinite(sample.x) && std::isfinite(sample.y)) << value;
        }
        mRoot.DeleteAllSmartChildren();
    }
}

TEST_F(ADSREnvelopeTest, ThePhasePositionPutsTheMarkerAlongItsStage)
{
    Value(kAttack) = 1.0f;
    Value(kAdsrPhase) = 0.2f; // item 1: the attack without a delay
    Value(kFeedbackPosition) = 0.5f;
    auto& envelope =
        BuildEnvelope(R"(fg-color="#FFFFFFFF" fill-below="0" draw-glow="0" line-thickness="1")",
                      With(kRequired, {{kAdsrPhase, "feedback_current_phase"},
                                       {kFeedbackPosition, "feedback_phase_position"}}));
    const std::optional<juce::Point<float>> marker =
        envelope.GetFeedbackMarker(envelope.BuildEnvelopeSamples());
    ASSERT_TRUE(marker.has_value());
    // The attack climbs from (0, 100) to (100, 32), so halfway along it the marker stands at x =
    // 50 and y = 66.
    EXPECT_EQ(*marker, juce::Point<float>(50.0f, 66.0f));
    const juce::Image picture = PaintContent(envelope);
    KeepShot(picture, "adsrenvelope-marker.png");
    // A dot of 25.6 pixels around (50, 66).
    EXPECT_EQ(picture.getPixelAt(50, 58).getAlpha(), 255);
    EXPECT_EQ(picture.getPixelAt(50, 82).getAlpha(), 0);

    // No stage: no marker, the feedback position stays at (0, 0).
    Change(envelope, kAdsrPhase, 0.0f);
    EXPECT_FALSE(envelope.GetFeedbackMarker(envelope.BuildEnvelopeSamples()).has_value());
    // The feedback position is refreshed when the vertices are built, so they are built once more
    // before it is read.
    envelope.BuildCurveVertices();
    EXPECT_EQ(envelope.GetFeedbackPosition(), juce::Point<float>(0.0f, 0.0f));
}

// The level 0.5 lies 34 pixels above the bottom, at y = 66. The decay falls from y = 32 to 100 and
// must pass it, but on a bent curve the x follows from no simple proportion. The marker therefore
// takes the x of the sample where the curve crosses the level.
TEST_F(ADSREnvelopeTest, TheFeedbackLevelOnACurvedDecayPutsTheMarkerAtTheCrossingSample)
{
    mParameters.Parameter(IdOf(kDecayCurve)).mRange =
        MappingTools::ValueRange(-10.0f, 10.0f, 1, 1.0f);
    Value(kAttack) = 0.5f;
    Value(kDecay) = 1.0f;
    Value(kDecayCurve) = 0.25f; // -5
    Value(kAdsrSustain) = 0.0f;
    Value(kAdsrPhase) = 0.4f; // item 2: the decay
    Value(kAmplitudeStart) = 0.5f;
    auto& envelope = BuildEnvelope("", With(kRequired, {{kDecayCurve, "dec_curve"},
                                                        {kAdsrPhase, "feedback_current_phase"},
                                                        {kAmplitudeStart, "feedback_value"}}));
    const ADSREnvelopeSamples samples = envelope.BuildEnvelopeSamples();
    ASSERT_TRUE(samples.mCrossing);
    const std::optional<juce::Point<float>> marker = envelope.GetFeedbackMarker(samples);
    ASSERT_TRUE(marker.has_value());
    EXPECT_EQ(marker->x, samples.mFeedbackX);
    EXPECT_FLOAT_EQ(marker->y, 100.0f - 34.0f);
    // The crossing sample is the first one at or below the level.
    size_t k = 0;
    // Exact float equality works here because the feedback x is taken over from a sample and not
    // computed anew.
    while (k < samples.mPoints.size() && samples.mPoints[k].x != samples.mFeedbackX)
    {
        ++k;
    }
    ASSERT_LT(k, samples.mPoints.size());
    // y grows downwards, so "at or below the level" means a y no smaller than the marker's. The
    // sample before must still be above the level, which proves that k is the first one. Earlier
    // stages come before the decay, so k - 1 exists.
    EXPECT_GE(samples.mPoints[k].y, marker->y);
    EXPECT_LT(samples.mPoints[k - 1].y, marker->y);
}

// The sustain stays at 0.5 and never meets the feedback level 0.25, so there is no crossing to
// find. The marker then falls back to the x of point 3, where the sustain begins.
TEST_F(ADSREnvelopeTest, AFeedbackLevelOnTheFlatSustainStandsAtItsStart)
{
    Value(kAttack) = 0.5f;
    Value(kDecay) = 0.5f;
    Value(kAdsrSustain) = 0.5f;
    Value(kAdsrPhase) = 0.6f; // item 3: the sustain
    Value(kAmplitudeStart) = 0.25f;
    auto& envelope = BuildEnvelope("", With(kRequired, {{kAdsrPhase, "feedback_current_phase"},
                                                        {kAmplitudeStart, "feedback_value"}}));
    const std::optional<juce::Point<float>> marker =
        envelope.GetFeedbackMarker(envelope.BuildEnvelopeSamples());
    ASSERT_TRUE(marker.has_value());
    EXPECT_FLOAT_EQ(marker->x, static_cast<float>(Centre(envelope, 3).x));
}

// Shift links the two stages that meet in point 2. Moving it 30 pixels right on slots of 100 gives
// the attack 0.3 and takes 0.3 from the decay, so their sum of 1 and the place of point 3 stay the
// same.
TEST_F(ADSREnvelopeTest, ALinkedDragMovesTheSharedPointAndKeepsTheNextOne)
{
    Value(kAttack) = 0.5f;
    Value(kDecay) = 0.5f;
    Value(kRelease) = 0.5f;
    auto& envelope = BuildEnvelope(R"(shift-drag-enable="1")");
    DraggablePoint& point = envelope.GetPointAt(2);
    ASSERT_EQ(Centre(envelope, 2).x, 50);
    ASSERT_EQ(Centre(envelope, 3).x, 100);
    const auto shift = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                          juce::ModifierKeys::shiftModifier);
    point.mouseDown(MouseAt(point, 32.0f, 32.0f, shift));
    point.mouseDrag(MouseAt(point, 62.0f, 32.0f, shift, {32.0f, 32.0f}));
    EXPECT_EQ(Centre(envelope, 2).x, 80);
    EXPECT_EQ(Centre(envelope, 3).x, 100);
    EXPECT_NEAR(Value(kAttack), 0.8f, 1e-5f);
    EXPECT_NEAR(Value(kDecay), 0.2f, 1e-5f);
    // Far past the next point: neither segment exceeds one slot.
    point.mouseDrag(MouseAt(point, 232.0f, 32.0f, shift, {32.0f, 32.0f}));
    EXPECT_LE(Value(kAttack), 1.0f);
    EXPECT_GE(Value(kDecay), 0.0f);
    EXPECT_EQ(Centre(envelope, 3).x, 100);
    EXPECT_EQ(envelope.mDraggedIndex, 2);
    ASSERT_NE(envelope.mLastDragEvent, nullptr);
    EXPECT_EQ(envelope.mLastDragEvent->position, juce::Point<float>(232.0f, 32.0f));
    // trunc(W x 0.25 x l + prev): the attack share l of the constrained x.
    const float share = static_cast<float>(Centre(envelope, 2).x) / 100.0f;
    EXPECT_EQ(envelope.mLastDragX, static_cast<int>(std::trunc(300.0f * 0.25f * share)));
    point.mouseUp(MouseAt(point, 232.0f, 32.0f, shift, {32.0f, 32.0f}));
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_GE(calls.size(), 4u);
    // The decay's gesture opens before the attack's, with another call between them. Only the
    // order of the openings is fixed; for the last two calls it is enough that both are EndEdit.
    EXPECT_EQ(calls[0], "BeginEdit " + std::to_string(IdOf(kDecay)));
    EXPECT_EQ(calls[2], "BeginEdit " + std::to_string(IdOf(kAttack)));
    // rfind with position 0 returns 0 only when the text starts with the given words.
    EXPECT_EQ(calls[calls.size() - 2].rfind("EndEdit ", 0), 0u);
    EXPECT_EQ(calls.back().rfind("EndEdit ", 0), 0u);
    EXPECT_TRUE(envelope.GetOpenGestures().empty());
}

// Point 3 starts at (100, 66). Both drags are measured from the press at (32, 32), not added up:
// the last one is 20 right and 42 up, so the decay becomes 0.7 and point 3 ends at 120, not 130.
TEST_F(ADSREnvelopeTest, AnUnlinkedDragWritesTheTimeAndTheLevelAsOneGestureEach)
{
    Value(kAttack) = 0.5f;
    Value(kDecay) = 0.5f;
    Value(kAdsrSustain) = 0.5f;
    auto& envelope = BuildEnvelope("");
    DraggablePoint& point = envelope.GetPointAt(3);
    MouseCounter listener;
    envelope.AddListener(&listener);
    point.mouseDown(MouseAt(point, 32.0f, 32.0f));
    point.mouseDrag(
        MouseAt(point, 42.0f, 0.0f, juce::ModifierKeys::leftButtonModifier, {32.0f, 32.0f}));
    point.mouseDrag(
        MouseAt(point, 52.0f, -10.0f, juce::ModifierKeys::leftButtonModifier, {32.0f, 32.0f}));
    point.mouseUp(
        MouseAt(point, 52.0f, -10.0f, juce::ModifierKeys::leftButtonModifier, {32.0f, 32.0f}));
    envelope.RemoveListener(&listener);
    // Point 3 went 20 right and 42 up: decay 0.7, sustain (100 - 24) / 68.
    EXPECT_NEAR(Value(kDecay), 0.7f, 1e-5f);
    // The height asked for is 76 of 68 usable pixels, so the level is limited to 1. The expression
    // keeps the sum visible next to that limit.
    EXPECT_NEAR(Value(kAdsrSustain), 76.0f / 68.0f > 1.0f ? 1.0f : 76.0f / 68.0f, 1e-5f);
    EXPECT_EQ(Centre(envelope, 3).x, 120);
    EXPECT_EQ(listener.mDrags, 2);
    EXPECT_EQ(listener.mUps, 1);
    // The value writes in between are filtered out. Two drags must still give one BeginEdit and
    // one EndEdit per parameter, so that a host sees a single edit for the whole movement.
    std::vector<std::string> gestures;
    for (const std::string& call : TakeCalls())
    {
        if (call.rfind("BeginEdit", 0) == 0 || call.rfind("EndEdit", 0) == 0)
        {
            gestures.push_back(call);
        }
    }
    const std::string decay = std::to_string(IdOf(kDecay));
    const std::string sustain = std::to_string(IdOf(kAdsrSustain));
    const std::vector<std::string> expected = {"BeginEdit " + decay, "BeginEdit " + sustain,
                                               "EndEdit " + decay, "EndEdit " + sustain};
    EXPECT_EQ(gestures, expected);
}

TEST_F(ADSREnvelopeTest, PointZeroMovesOnlyInStartLevelModeAndThenOnlyInHeight)
{
    Value(kDelay) = 0.5f;
    Value(kAmplitudeStart) = 0.0f;
    auto& envelope = BuildEnvelope(
        "", With(kRequired, {{kDelay, "delay"}, {kAmplitudeStart, "amplitudeStart"}}));
    DraggablePoint& point = envelope.GetPointAt(0);
    point.mouseDown(MouseAt(point, 32.0f, 32.0f));
    point.mouseDrag(
        MouseAt(point, 62.0f, -2.0f, juce::ModifierKeys::leftButtonModifier, {32.0f, 32.0f}));
    point.mouseUp(
        MouseAt(point, 62.0f, -2.0f, juce::ModifierKeys::leftButtonModifier, {32.0f, 32.0f}));
    // The drag goes 30 right and 34 up. The height becomes 34 / 68 = 0.5, while the sideways part
    // is dropped, so x stays 0 and the delay keeps its value.
    EXPECT_NEAR(Value(kAmplitudeStart), 34.0f / 68.0f, 1e-5f);
    EXPECT_EQ(Centre(envelope, 0).x, 0);
    EXPECT_NEAR(Value(kDelay), 0.5f, 1e-6f);

    mRoot.DeleteAllSmartChildren();
    auto& plain = BuildEnvelope("", With(kRequired, {{kDelay, "delay"}}));
    const juce::Point<int> before = Centre(plain, 0);
    // Outside start level mode point 0 is hidden and disabled, so the handler is called directly
    // to show that it refuses the move by itself.
    plain.PointDragged(plain.GetPointAt(0), 0, {60, 10}, MouseAt(plain.GetPointAt(0), 0, 0));
    EXPECT_EQ(Centre(plain, 0), before);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ADSREnvelopeTest, PressingAPointNamesItSilentlyAndTellsTheDiscreteSignal)
{
    auto& envelope =
        BuildEnvelope("", With(kRequired, {{kDelay, "delay"}, {kEditedPoint, "edited_point"}}));
    RegistryEntry entry;
    ASSERT_TRUE(envelope.GetSignal("DiscreteParameterValueChanged", entry));
    auto* signal = boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value);
    std::vector<int> sent;
    signal->connect([&sent](int k) { sent.push_back(k); });
    // Empties the log so that the single call expected below can only come from the press.
    TakeCalls();
    DraggablePoint& point = envelope.GetPointAt(3);
    point.mouseDown(MouseAt(point, 32.0f, 32.0f));
    EXPECT_FLOAT_EQ(Value(kEditedPoint), 0.5f);
    // Pressing point 3 sends 2, one less than its index.
    EXPECT_EQ(sent, std::vector<int>{2});
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The edited point is written without a notification and outside any gesture, so selecting a
    // point is not recorded as an edit.
    EXPECT_EQ(calls[0].find("notify"), std::string::npos) << calls[0];
    // A drag of point 3 measures its time from the point before it, here point 2.
    EXPECT_EQ(envelope.GetDragReferenceX(), static_cast<float>(Centre(envelope, 2).x));
}

// The modifier keys held during the drag and the plain curve that it should leave.
struct BendCase
{
    juce::ModifierKeys mMods;
    float mCurve;
};

class ADSREnvelopeBendTest : public ADSREnvelopeTest, public ::testing::WithParamInterface<BendCase>
{
};

// The curve starts at 0, which is 0.5 in a range of -2 to 2, and the handle is pulled 50 pixels
// up. That gives expm1(-1) = -0.632, stored as (-0.632 + 2) / 4 = 0.342. The handle, the parameter
// and the role value must all agree on it.
TEST_P(ADSREnvelopeBendTest, DraggingTheAttackHandleUpBendsItsCurveParameter)
{
    const BendCase& row = GetParam();
    mParameters.Parameter(IdOf(kAttackCurve)).mRange =
        MappingTools::ValueRange(-2.0f, 2.0f, 1, 1.0f);
    Value(kAttack) = 1.0f;
    Value(kAttackCurve) = 0.5f;
    auto& envelope =
        BuildEnvelope(R"(allow-curve-edition="1")", With(kRequired, {{kAttackCurve, "att_curve"}}));
    JuceKestavoLib::BendableSegment& handle = *envelope.GetSegment(0);
    handle.mouseDown(MouseAt(handle, 25.0f, 25.0f, row.mMods));
    handle.mouseDrag(MouseAt(handle, 25.0f, -25.0f, row.mMods, {25.0f, 25.0f}));
    EXPECT_NEAR(handle.GetCurve(), row.mCurve, 1e-5f);
    EXPECT_NEAR(Value(kAttackCurve), (row.mCurve + 2.0f) / 4.0f, 1e-5f);
    EXPECT_NEAR(envelope.GetRoleValue(ADSREnvelope::kAttackCurve), row.mCurve, 1e-4f);
    handle.mouseUp(MouseAt(handle, 25.0f, -25.0f, row.mMods, {25.0f, 25.0f}));
    const std::string id = std::to_string(IdOf(kAttackCurve));
    const std::vector<std::string> calls = TakeCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "BeginEdit " + id);
    // Unlike the edited point, a bend is written with a notification, and it lies between the
    // BeginEdit and EndEdit of the curve parameter.
    EXPECT_NE(calls[1].find("notify"), std::string::npos) << calls[1];
    EXPECT_EQ(calls.back(), "EndEdit " + id);
    KeepShot(Snapshot(envelope), "adsrenvelope-bent.png");

    handle.mouseDoubleClick(MouseAt(handle, 25.0f, 25.0f));
    // A double click brings the curve back to the straight 0, stored as 0.5, and closes that edit
    // with an EndEdit of its own.
    EXPECT_FLOAT_EQ(Value(kAttackCurve), 0.5f);
    EXPECT_EQ(TakeCalls().back(), "EndEdit " + id);
}

// Ctrl makes the drag ten times finer: the exponent for the same 50 pixels falls from -1 to -0.1,
// so the curve ends at about -0.095 instead of -0.632.
INSTANTIATE_TEST_SUITE_P(
    Modifiers, ADSREnvelopeBendTest,
    ::testing::Values(BendCase{juce::ModifierKeys::leftButtonModifier, std::expm1(-1.0f)},
                      BendCase{juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                                  juce::ModifierKeys::ctrlModifier),
                               std::expm1(-0.1f)}));

// Puts both curves, the sustain line, the grid, the fading fill, the marker and the handles into
// one picture that is kept for viewing. The only check is that the corner pixel is opaque; the
// mask drops the colour, since grid and background may mix there.
TEST_F(ADSREnvelopeTest, TheActiveEnvelopeIsDrawnWithItsGlowFillAndHandles)
{
    mParameters.Parameter(IdOf(kAttackCurve)).mRange =
        MappingTools::ValueRange(-10.0f, 10.0f, 1, 1.0f);
    mParameters.Parameter(IdOf(kReleaseCurve)).mRange =
        MappingTools::ValueRange(-10.0f, 10.0f, 1, 1.0f);
    Value(kAttack) = 0.4f;
    Value(kDecay) = 0.5f;
    Value(kAdsrSustain) = 0.6f;
    Value(kRelease) = 0.8f;
    Value(kAttackCurve) = 0.35f;
    Value(kReleaseCurve) = 0.7f;
    Value(kAdsrPhase) = 0.4f;
    Value(kFeedbackPosition) = 0.3f;
    auto& envelope = BuildEnvelope(
        R"(bg-color="#FF181C24" fg-color="#FF50C0FF" grid-color="#40FFFFFF" horizontal-grid="16" )"
        R"(vertical-grid="4" pretty-alpha="1" allow-curve-edition="1" point-size="16" )"
        R"(pt-color="#FFFFFFFF" sustain-style="line" sustain-size="0.3")",
        With(kRequired, {{kAttackCurve, "att_curve"},
                         {kReleaseCurve, "rel_curve"},
                         {kAdsrPhase, "feedback_current_phase"},
                         {kFeedbackPosition, "feedback_phase_position"}}));
    const juce::Image picture = Snapshot(envelope);
    KeepShot(picture, "adsrenvelope-active.png");
    EXPECT_EQ(picture.getPixelAt(2, 2).getARGB() & 0xFF000000u, 0xFF000000u);
}
} // namespace
