#include "widgets/curves/ADSREnvelope.h"

#include "BoundCurvesFixture.h"
#include "math/InterpolateWithCurve.h"
#include "math/mapping/ValueRange.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace Kestavo;
using namespace Kestavo::BoundCurvesTest;
using JuceKestavoLib::ADSREnvelope;
using JuceKestavoLib::DraggablePoint;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;

namespace
{
// Parameter entries by role: entry k is "E<k>" (id 10 + k).
constexpr size_t kAttack = 0;
constexpr size_t kDecay = 1;
constexpr size_t kSustain = 2;
constexpr size_t kRelease = 3;
constexpr size_t kDelay = 4;
constexpr size_t kAttackCurve = 5;
constexpr size_t kReleaseCurve = 7;
constexpr size_t kReleaseLevel = 10;
constexpr size_t kPhase = 11;
constexpr size_t kAmplitudeStart = 12;
constexpr size_t kFeedbackPosition = 13;

/** Roles bound as entry index -> role name. */
using Roles = std::map<size_t, std::string>;

const Roles kRequired = {
    {kAttack, "attack"}, {kDecay, "decay"}, {kSustain, "sustain"}, {kRelease, "release"}};

Roles With(Roles roles, const Roles& more)
{
    for (const auto& [entry, role] : more)
    {
        roles[entry] = role;
    }
    return roles;
}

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

template <class... Args>
void CallSlot(SmartComponent& component, const std::string& name, Args... args)
{
    RegistryEntry entry;
    ASSERT_TRUE(component.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
}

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
    ADSREnvelopeTest()
    {
        // Times over 0 .. 1 s unless a test says otherwise; the phase is discrete.
        for (const size_t entry : {kAttack, kDecay, kRelease, kDelay})
        {
            mParameters.Parameter(IdOf(entry)).mRange =
                MappingTools::ValueRange(0.0f, 1.0f, 1, 1.0f);
        }
        mParameters.Parameter(IdOf(kPhase)).mItems = {"off",   "delay",   "attack",
                                                      "decay", "sustain", "release"};
    }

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
        Value(entry) = value;
        envelope.UpdateViewFromModel(IdOf(entry));
    }
};

TEST_F(ADSREnvelopeTest, TheTimesShareThreeSlotsAndTheLevelsSetTheHeights)
{
    Value(kAttack) = 1.0f;
    Value(kDecay) = 0.5f;
    Value(kSustain) = 0.5f;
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
    EXPECT_FLOAT_EQ(envelope.GetRoleValue(ADSREnvelope::kPeak), 68.0f);
    EXPECT_EQ(Centre(envelope, 4).y, 100);
    EXPECT_EQ(envelope.GetReferenceHeight(), 100);
}

TEST_F(ADSREnvelopeTest, ATimeRangeOfTwoSecondsScalesTheSlotByItsPlainMaximum)
{
    mParameters.Parameter(IdOf(kAttack)).mRange = MappingTools::ValueRange(0.0f, 2.0f, 1, 1.0f);
    Value(kAttack) = 0.5f;
    auto& envelope = BuildEnvelope("");
    // plain 1 s of at most 2 s: half of one slot of 100.
    EXPECT_EQ(Centre(envelope, 2).x, 50);
}

TEST_F(ADSREnvelopeTest, ABipolarEnvelopeWithoutDelayStartsItsAttackHalfTheHeightIn)
{
    Value(kSustain) = 0.5f;
    auto& envelope = BuildEnvelope(R"(bipolar="1")");
    EXPECT_TRUE(envelope.IsBipolar());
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
        auto& envelope = BuildEnvelope("", With(kRequired, {{kDelay, "delay"},
                                                            {kAmplitudeStart, "amplitudeStart"},
                                                            {kReleaseLevel, "releaseLevel"}}));
        EXPECT_TRUE(envelope.HasDelay());
        EXPECT_TRUE(envelope.IsStartLevelMode());
        EXPECT_TRUE(envelope.GetPointAt(0).isVisible());
        EXPECT_TRUE(envelope.GetPointAt(0).isEnabled());
        EXPECT_TRUE(envelope.GetPointAt(1).isVisible());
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
    EXPECT_EQ(Centre(envelope, 0), juce::Point<int>(0, 100 - 34));
}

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
        EXPECT_EQ(Centre(envelope, 2).x, 100);
    }
    mRoot.DeleteAllSmartChildren();
    {
        auto& envelope = BuildEnvelope(R"(using-rates="1")");
        EXPECT_TRUE(envelope.IsUsingRates());
        EXPECT_EQ(Centre(envelope, 2).x, Centre(envelope, 1).x);
    }
    mRoot.DeleteAllSmartChildren();
    mParameters.Parameter(IdOf(kAttackCurve)).mRange =
        MappingTools::ValueRange(-1.0f, 1.0f, 1, 1.0f);
    Value(kAttackCurve) = 0.5000025f;
    auto& envelope = BuildEnvelope("", With(kRequired, {{kAttackCurve, "att_curve"}}));
    EXPECT_EQ(envelope.GetRoleValue(ADSREnvelope::kAttackCurve), 0.0f);
}

TEST_F(ADSREnvelopeTest, SizesAndGridsTakeTheirDefaultsAndTheScaleIsReadInTheCLocale)
{
    // A comma-decimal locale, as hosts set it, must not change "1.5".
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.utf8");
    auto& envelope = BuildEnvelope(R"(widgets-scale="1.5" horizontal-grid="0" vertical-grid="7")");
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_FLOAT_EQ(envelope.GetWidgetsScale(), 1.5f);
    EXPECT_FLOAT_EQ(envelope.GetPointSize(), 96.0f);
    EXPECT_FLOAT_EQ(envelope.GetFeedbackPointSize(), 38.4f);
    EXPECT_EQ(envelope.GetPointAt(2).getWidth(), 96);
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
    EXPECT_EQ(other.GetIndex(), 5);
    EXPECT_FLOAT_EQ(other.GetFakeDecayReleaseCurve(), 3.0f);
}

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
        CallSlot(*envelope, "adsrenvelope_status", 0, 2);
    }
    EXPECT_EQ(one.GetStatus(), 2);
    EXPECT_EQ(two.GetStatus(), 3);
    EXPECT_EQ(none.GetStatus(), 3);
    EXPECT_FALSE(one.GetPointAt(3).isVisible());
    CallSlot(none, "adsrenvelope_status", -2, 1);
    EXPECT_EQ(none.GetStatus(), 1);

    // 0 sends it behind its siblings, 1 to 3 forward; 7 changes no order but hides the points.
    juce::Component& parent = *one.getParentComponent();
    one.SetStatus(0);
    EXPECT_EQ(parent.getIndexOfChildComponent(&one), 0);
    one.SetStatus(1);
    EXPECT_EQ(parent.getIndexOfChildComponent(&one), parent.getNumChildComponents() - 1);
    two.SetStatus(3);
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
    auto* signal = boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value);
    std::vector<double> sent;
    signal->connect([&sent](double value) { sent.push_back(value); });
    envelope.SetStatus(3);
    // Point 4 centred at 100 (attack and decay 0), 64 wide: (68 + 64) / 600 in single precision.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(envelope.GetPointAt(4).getRight(), 132);
    const float expected = 132.0f * (1.0f / 300.0f) / (600.0f * (1.0f / 300.0f));
    EXPECT_EQ(sent[0], static_cast<double>(expected));
    EXPECT_FLOAT_EQ(envelope.GetLastPointPosition(), 132.0f / 600.0f);
    CallSlot(envelope, "LastPtPositionAsked");
    EXPECT_EQ(sent.size(), 2u);

    // A last point whose left edge is not above 0 sends 0.3 (and no extent).
    Change(envelope, kRelease, 0.0f);
    Change(envelope, kDecay, 0.0f);
    envelope.SetStatus(3);
    EXPECT_LE(envelope.GetPointAt(4).getX(), 0);
    EXPECT_DOUBLE_EQ(sent.back(), static_cast<double>(0.3f));
    EXPECT_EQ(envelope.GetLastPointPosition(), 0.0f);
    // Status 1 sends nothing.
    envelope.SetStatus(1);
    CallSlot(envelope, "LastPtPositionAsked");
    EXPECT_EQ(sent.size(), 3u);

    // Without a parent: 0.3 and an extent of 0, never a quotient by zero.
    Change(envelope, kRelease, 1.0f);
    envelope.SetStatus(3);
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
    for (size_t point = 0; point < 5; ++point)
    {
        envelope.GetPointAt(point).addComponentListener(&counter);
    }
    envelope.UpdateViewFromModel(IdOf(kAttack));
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
        EXPECT_EQ(Centre(envelope, point).x, before[point] + 30) << point;
    }
    EXPECT_TRUE(envelope.AreVerticesDirty());
    for (size_t point = 0; point < 5; ++point)
    {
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
    Value(kSustain) = 0.5f;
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
    EXPECT_EQ(envelope.GetPointAt(2).GetStyle().mDotColour, 0x00FFFFFFu);

    ASSERT_NE(envelope.GetSegment(0), nullptr);
    EXPECT_EQ(envelope.GetSegment(1), nullptr);
    ASSERT_NE(envelope.GetSegment(2), nullptr);
    EXPECT_EQ(envelope.GetSegment(0)->getName(), "E Segments 0");
    EXPECT_EQ(envelope.GetSegment(2)->getName(), "E Segments 2");
    EXPECT_EQ(envelope.GetSegment(0)->getWidth(), 50);
    EXPECT_FLOAT_EQ(envelope.GetMaxCurve(), 5.0f);
    EXPECT_FLOAT_EQ(envelope.GetSegment(0)->GetCurve(), 1.0f);
    CallTextSlot(envelope, "SetSegmentPointColor", "FF123456");
    EXPECT_EQ(envelope.GetSegment(0)->mColour, 0xFF123456u);
    EXPECT_EQ(envelope.GetSegment(2)->mColour, 0xFF123456u);

    // The attack handle: the middle x of points 1 and 2, at the curve's height there.
    const juce::Point<int> from = Centre(envelope, 1);
    const juce::Point<int> to = Centre(envelope, 2);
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
    EXPECT_EQ(mBuilder.Find("E"), nullptr);
    for (int i = 0; i < mRoot.getNumChildComponents(); ++i)
    {
        EXPECT_NE(mRoot.getChildComponent(i)->getName(), "E");
    }
}

const std::vector<std::pair<size_t, std::string>> kRequiredRoles = {
    {kAttack, "attack"}, {kDecay, "decay"}, {kSustain, "sustain"}, {kRelease, "release"}};

std::vector<std::pair<size_t, std::string>>
RequiredAnd(std::vector<std::pair<size_t, std::string>> more)
{
    std::vector<std::pair<size_t, std::string>> roles = kRequiredRoles;
    roles.insert(roles.end(), more.begin(), more.end());
    return roles;
}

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

TEST_F(ADSREnvelopeTest, ValuesThatAreNoNumbersGiveZeroAndKeepThePointInside)
{
    mParameters.Parameter(IdOf(kDecay)).mRange = MappingTools::ValueRange(0.0f, 0.0f, 1, 1.0f);
    Value(kAttack) = std::numeric_limits<float>::quiet_NaN();
    Value(kDecay) = 1.0f;
    Value(kSustain) = std::numeric_limits<float>::quiet_NaN();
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
    Value(kPhase) = 0.4f; // item 2 of 6
    auto& envelope = BuildEnvelope("", With(kRequired, {{kPhase, "feedback_current_phase"}}));
    EXPECT_FLOAT_EQ(envelope.GetRoleValue(ADSREnvelope::kFeedbackCurrentPhase), 3.0f);
}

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
} // namespace
