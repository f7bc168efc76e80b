// The "ms-component-animator" action built from GUI XML by the actions' test builder: labels as
// the animated components under a root of 400 x 300, the test parameter model for the disable
// and position parameters, the clock set by the tests and the timer stepped by hand. What the
// three signals send reaches recorders: "R" hears "mscompanim_isrunning" ("1", "0") and
// "mscompanim_ended" ("ended"), "D" hears "mscompanim_direction".

#include "actions/MultipleStepComponentAnimator.h"

#include "actions/tests/UiActionsFixture.h"
#include "easing/Easing.h"

#include <boost/any.hpp>
#include <cstdio>
#include <gmock/gmock.h>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

// Nanoseconds, since Tick adds ms * 1'000'000. It sits at namespace scope so that the lambda given
// to the clock can read it without capturing anything.
int64_t gStepAnimatorNow = 0;

// Ids in the model; the XML names the same parameters by the titles given in the fixture's
// constructor, "DIS" and "POS".
constexpr int32_t kDisable = 10;
constexpr int32_t kPosition = 11;
// Its title "Disable1" is what the range rows reach: "Disable${PARAM_IDX}" with an index from 1 to
// 1.
constexpr int32_t kRangeDisable = 12;

// Holds either fractions of the root, as Step writes them, or pixels, as Shown returns them. The
// type does not tell which, so the two must not be compared: 0.1 of the root's width is 40 pixels.
struct StepRect
{
    double x;
    double y;
    double w;
    double h;
};

// Lets a failed expectation print the rectangle that was shown, through "<< Shown()".
std::ostream& operator<<(std::ostream& out, const StepRect& r)
{
    return out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// Compares absolute differences in pixels, wide enough for the float rounding of a transform. A
// NaN in any field makes its comparison false, so such a rectangle is near nothing.
bool Near(const StepRect& a, const StepRect& b)
{
    constexpr double kTolerance = 1.0e-3;
    return std::abs(a.x - b.x) < kTolerance && std::abs(a.y - b.y) < kTolerance &&
           std::abs(a.w - b.w) < kTolerance && std::abs(a.h - b.h) < kTolerance;
}

/** A "step" element; fractions of the root (400 x 300). */
std::string Step(StepRect from, StepRect to, const std::string& extra = "time-ms=\"100\"")
{
    // The attribute names alone take about 140 characters and snprintf cuts what does not fit, so
    // `extra` has to stay short or the element would lose its closing "/>".
    char text[400];
    std::snprintf(text, sizeof(text),
                  R"(<step initial-pos-x="%g" initial-pos-y="%g" initial-width="%g" )"
                  R"(initial-height="%g" final-pos-x="%g" final-pos-y="%g" final-width="%g" )"
                  R"(final-height="%g" %s/>)",
                  from.x, from.y, from.w, from.h, to.x, to.y, to.w, to.h, extra.c_str());
    return text;
}

// The label P at (40, 30, 40, 30). A: its own rectangle to (200, 30, 40, 30); B: from
// (240, 60, 40, 30) to (200, 150, 80, 60); 100 ms each, linear.
const std::string kStepA = Step({0.1, 0.1, 0.1, 0.1}, {0.5, 0.1, 0.1, 0.1});
// B starts at x 240 although A ends at 200. The gap makes the change from one step to the next
// visible in what is shown.
const std::string kStepB = Step({0.6, 0.2, 0.1, 0.1}, {0.5, 0.5, 0.2, 0.2});
// These bounds are 0.1 of the root in every field, the same as A's initial rectangle, so A starts
// with the label exactly where it lies and an identity transform.
const std::string kLabel = R"(<label title="P" x="40" y="30" w="40" h="30"/>)";

const StepRect kBounds{40, 30, 40, 30};
const StepRect kAFinal{200, 30, 40, 30};
const StepRect kBInitial{240, 60, 40, 30};
// The mean of B's two ends, which a linear step shows after 50 of its 100 ms: x (240 + 200) / 2 =
// 220, y (60 + 150) / 2 = 105, width 60, height 45.
const StepRect kBMiddle{220, 105, 60, 45};
const StepRect kBFinal{200, 150, 80, 60};

/** Saves a picture for a look: into VELTRANE_TEST_PICTURES when set, else nowhere. */
void SavePicture(const juce::Image& image, const std::string& name)
{
    const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
    if (folder == nullptr)
    {
        return;
    }
    juce::File file = juce::File(folder).getChildFile(name);
    // juce::FileOutputStream continues at the end of a file that exists, so a picture of an
    // earlier run has to go first.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// Builds the animator from XML and drives it without real time: the slots are called by name, Tick
// moves the clock and calls the timer callback, and Shown and the recorders tell what came of it.
// The helpers are public because the lambdas in the rows of PlayCase call them from outside the
// class.
class MultipleStepComponentAnimatorTest : public UiActionsFixture
{
public:
    MultipleStepComponentAnimatorTest()
    {
        // Set before any animator is built, so each time an animator reads comes from the variable
        // and not from the machine.
        AnimationClock::SetSource([] { return gStepAnimatorNow; });
        gStepAnimatorNow = 1'000'000'000;
        // The parameters must be in the model before a build, as the XML refers to them by title.
        mModel.AddParameter(kDisable, "DIS");
        mModel.AddParameter(kPosition, "POS");
        mModel.AddParameter(kRangeDisable, "Disable1");
    }

    ~MultipleStepComponentAnimatorTest() override
    {
        // The actions go first, while the components they point to and the clock they read still
        // exist. Left to the base class, this would happen only after the clock's source had been
        // cleared.
        mBuilder.reset();
        mRoot.reset();
        AnimationClock::SetSource(nullptr);
    }

    // The animator "A" with these attributes and children, the recorders and their connections.
    bool BuildAnimator(const std::string& attributes, const std::string& children,
                       const std::string& components = kLabel, const std::string& constants = {})
    {
        // "R" receives two signals, so one list shows their order: "0" before "ended". The ended
        // signal carries no value, which is why its slot is given the fixed text. The connections
        // are in place before the load is finished, so what is sent at load is recorded too.
        const bool built = Build(components,
                                 R"x(<recorder title="R"/><recorder title="D"/>
            <ms-component-animator title="A" )x" +
                                     attributes + ">" + children + R"x(</ms-component-animator>
            <connect signal="mscompanim_isrunning" src="A" slot="Int" dest="R"/>
            <connect signal="mscompanim_ended" src="A" slot="Text('ended')" dest="R"/>
            <connect signal="mscompanim_direction" src="A" slot="Int" dest="D"/>)x",
                                 constants);
        // A failed build leaves null here, so a test that builds twice cannot go on with the
        // animator of the build before.
        mAnimator = built ? ActionAs<MultipleStepComponentAnimator>("A") : nullptr;
        return mAnimator != nullptr;
    }

    // The label P with steps A then B.
    bool BuildAB(const std::string& attributes = {}, const std::string& labelAttributes = {})
    {
        // `attributes` go to the animator element, `labelAttributes` to the smartcomponent
        // element, for example init-step.
        return BuildAnimator(attributes, R"(<smartcomponent title="P" )" + labelAttributes + ">" +
                                             kStepA + kStepB + "</smartcomponent>");
    }

    // The registry holds a std::function in a boost::any, and any_cast asks for the exact type.
    // The argument types are deduced from the call: CallSlot("animate", 0) looks for void(int),
    // while a bool or an int64_t would throw bad_any_cast. On an unknown name the assertion leaves
    // only this helper, and the test goes on after it.
    template <class... Args> void CallSlot(const std::string& name, Args... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(mAnimator->GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
    }

    // The clock moves before the callback, so the callback sees the new time. The timer's own
    // period plays no part here: a tick may be 5 ms or 50 ms long.
    void Tick(int64_t ms)
    {
        gStepAnimatorNow += ms * 1'000'000;
        mAnimator->timerCallback();
    }

    // Ticks every `ms` until the timer stops (at most max ticks).
    void RunToEnd(int64_t ms = 40, int max = 1000)
    {
        // The bound keeps a sequence that does not end from hanging the run. By default it allows
        // 1000 * 40 ms, or 40 s of test time.
        for (int i = 0; i < max && mAnimator->isTimerRunning(); ++i)
        {
            Tick(ms);
        }
    }

    // For names the built XML has registered only, since the pointer found is dereferenced as it
    // is.
    SmartComponent& Component(const std::string& name = "P") const
    {
        return *mBuilder->FindRegisteredComponent(name);
    }

    // Where the component is shown: its bounds through its transform.
    StepRect Shown(const std::string& name = "P") const
    {
        // getBounds() leaves the transform out, and the animator moves the picture through the
        // transform alone. For the bounds (40, 30, 40, 30) and a shift by 80 this gives (120, 30,
        // 40, 30).
        const SmartComponent& component = Component(name);
        const juce::Rectangle<float> shown =
            component.getBounds().toFloat().transformedBy(component.getTransform());
        return {shown.getX(), shown.getY(), shown.getWidth(), shown.getHeight()};
    }

    // Goes through the animator's own controller for the id, so the animator must have been built
    // with that parameter.
    void SetParameter(int32_t id, float value)
    {
        mAnimator->GetController(id).SetValue(value, true);
    }

    // Take empties the recorder, so each call returns only what has arrived since the last one.
    // Tests also call this for that effect alone, to drop what they do not compare.
    Strings Running() { return Recorded("R").Take(); }

    Strings Directions() { return Recorded("D").Take(); }

    // Owned by the builder: it is valid until the next build or until mBuilder is reset.
    MultipleStepComponentAnimator* mAnimator = nullptr;
};

// One tick of a played sequence: advance the clock (0: the request itself), then where P is.
struct PlayTick
{
    int64_t mMs;
    StepRect mShown;
};

// The ticks must run to the very end of the sequence: after the last one the test expects "0",
// "ended" and a stopped timer. The first entry stands for the request, and its milliseconds are
// not used.
struct PlayCase
{
    std::string mName;
    std::function<void(MultipleStepComponentAnimatorTest&)> mRequest;
    std::vector<PlayTick> mTicks;
};

// Joins the fixture with a PlayCase parameter, so each row gets its own builder, root and clock.
class AnimatorPlayTest : public MultipleStepComponentAnimatorTest,
                         public ::testing::WithParamInterface<PlayCase>
{
};

// Forward, A runs from the request: at 50 ms x is 40 + 160 / 2 = 120, at 100 ms it is 200 but A is
// not over yet, and the tick at 110 ms ends it. B's time counts from the tick at 160 ms, so its
// middle comes at 210, its end at 260 and the stop at 270. Backward is the mirror image: B from
// its final rectangle, then A.
const PlayCase kPlayCases[] = {
    {"ForwardPlaysAThenB",
     [](MultipleStepComponentAnimatorTest& t) { t.CallSlot("animateVoid"); },
     // A's last tick passes its duration and starts B; B's first tick only starts its clock.
     {{0, kBounds},
      {50, {120, 30, 40, 30}},
      {50, kAFinal},
      {10, kAFinal},
      {50, kBInitial},
      {50, kBMiddle},
      {50, kBFinal},
      {10, kBFinal}}},
    {"BackwardPlaysBThenA",
     [](MultipleStepComponentAnimatorTest& t) { t.CallSlot("animate", 0); },
     {{0, kBFinal},
      {50, kBMiddle},
      {50, kBInitial},
      {10, kBInitial},
      {50, kAFinal},
      {50, {120, 30, 40, 30}},
      {50, kBounds},
      {10, kBounds}}},
    {"AnimateFiveActsAsOne",
     [](MultipleStepComponentAnimatorTest& t) { t.CallSlot("animate", 5); },
     {{0, kBounds},
      {50, {120, 30, 40, 30}},
      {50, kAFinal},
      {10, kAFinal},
      {50, kBInitial},
      {50, kBMiddle},
      {50, kBFinal},
      {10, kBFinal}}},
    // A request during B turns B back from where it is; back at its start, A plays backward.
    {"ARequestDuringBReversesIt",
     [](MultipleStepComponentAnimatorTest& t)
     {
         // Five ticks lead into B: A's middle, A's end, past A's end, the start of B's clock, and
         // 50 of B's 100 ms.
         t.CallSlot("animateVoid");
         for (const int64_t ms : {50, 50, 10, 50, 50})
         {
             t.Tick(ms);
         }
         ASSERT_TRUE(Near(t.Shown(), kBMiddle)) << t.Shown();
         // Drops what the way to B's middle has sent. The test counts one "1" for each entry in
         // mTicks, and those begin with the second request.
         t.Running();
         t.Directions();
         // B has run for 50 ms, so it needs 50 ms to get back to its initial rectangle. The next
         // tick of 10 ms passes that and hands over to A.
         t.CallSlot("animateVoid");
     },
     {{0, kBMiddle},
      {50, kBInitial},
      {10, kBInitial},
      {50, kAFinal},
      {50, {120, 30, 40, 30}},
      {50, kBounds},
      {10, kBounds}}},
};

TEST_P(AnimatorPlayTest, PlaysItsStepsInOrder)
{
    const PlayCase& row = GetParam();
    ASSERT_TRUE(BuildAB()) << Error();
    // A reference to the component itself, used to check that its own bounds stay the same while
    // Shown changes.
    const SmartComponent& label = Component();
    Strings expectedRunning;
    for (size_t i = 0; i < row.mTicks.size(); ++i)
    {
        const PlayTick& tick = row.mTicks[i];
        if (i == 0)
        {
            row.mRequest(*this);
        }
        else
        {
            Tick(tick.mMs);
        }
        EXPECT_TRUE(Near(Shown(), tick.mShown)) << "tick " << i << ": " << Shown();
        // The animator moves the picture, never the component.
        EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(40, 30, 40, 30));
        // The request and each tick send one "1", the last tick included: it sends "1" first and
        // then "0" and "ended". Eight entries in mTicks give eight times "1".
        expectedRunning.emplace_back("1");
    }
    expectedRunning.insert(expectedRunning.end(), {"0", "ended"});
    EXPECT_EQ(Running(), expectedRunning);
    EXPECT_FALSE(mAnimator->isTimerRunning());
    // The sequence is removed from the running ones at its end, not just stopped.
    EXPECT_TRUE(mAnimator->GetRunning().empty());
    // How many times the direction is sent is left open. Each value sent has to match the
    // direction the animator has at the end, which for the reversed row is backward.
    EXPECT_THAT(Directions(), ::testing::Each(::testing::Eq(
                                  mAnimator->GetDirection() == 1 ? std::string("1") : "0")));
}

// GoogleTest builds the test names from mName, so the names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, AnimatorPlayTest, ::testing::ValuesIn(kPlayCases),
                         [](const auto& row) { return row.param.mName; });

TEST_F(MultipleStepComponentAnimatorTest, TheTimerTicksEveryFortyMillisecondsWhileItPlays)
{
    ASSERT_TRUE(BuildAB()) << Error();
    EXPECT_FALSE(mAnimator->isTimerRunning());
    CallSlot("animateVoid");
    EXPECT_TRUE(mAnimator->isTimerRunning());
    EXPECT_EQ(mAnimator->getTimerInterval(), MultipleStepComponentAnimator::kTimerPeriodMs);
    // Ticks of 40 ms miss a step's 100 ms: they fall at 40, 80 and 120. The end shown must
    // therefore be held at the final rectangle; carried on to 120 ms, B's x would be 240 - 40 *
    // 1.2 = 192 instead of 200.
    RunToEnd();
    EXPECT_FALSE(mAnimator->isTimerRunning());
    EXPECT_TRUE(Near(Shown(), kBFinal)) << Shown();
}

// mShownAtRequest is what the request itself shows, before any tick. mPlays tells whether the
// timer runs after it.
struct DirectionCase
{
    bool mOneWay;
    int mArgument;
    std::string mDirection;
    StepRect mShownAtRequest;
    bool mPlays;
};

class AnimatorDirectionTest : public MultipleStepComponentAnimatorTest,
                              public ::testing::WithParamInterface<DirectionCase>
{
};

// Any positive argument counts as 1. Going backward starts at the last step's final rectangle, so
// the request alone moves the label to kBFinal. A one-way animator asked to go backward sends "0"
// but leaves the label where it is.
const DirectionCase kDirectionCases[] = {
    {false, 1, "1", kBounds, true},
    {false, 5, "1", kBounds, true},
    {false, 0, "0", kBFinal, true},
    {true, 1, "1", kBounds, true},
    {true, 0, "0", kBounds, false},
    {true, 7, "1", kBounds, true},
    // A negative request plays no step: each sequence is over at once.
    {false, -1, "-1", kBounds, false},
};

TEST_P(AnimatorDirectionTest, TheRequestChoosesTheDirection)
{
    const DirectionCase& row = GetParam();
    ASSERT_TRUE(BuildAB(row.mOneWay ? R"(is-one-way="true")" : "")) << Error();
    EXPECT_EQ(mAnimator->IsOneWay(), row.mOneWay);
    CallSlot("animate", row.mArgument);
    // The direction is sent exactly once, also by the requests that play nothing.
    EXPECT_EQ(Directions(), Strings{row.mDirection});
    EXPECT_TRUE(Near(Shown(), row.mShownAtRequest)) << Shown();
    EXPECT_EQ(mAnimator->isTimerRunning(), row.mPlays);
    // What "R" hears when nothing plays is not the same for all such rows, so it is compared only
    // for those that play. OneWayPlaysNothingBackward checks the one-way case.
    if (row.mPlays)
    {
        EXPECT_EQ(Running(), Strings{"1"});
    }
    RunToEnd();
    EXPECT_FALSE(mAnimator->isTimerRunning());
}

INSTANTIATE_TEST_SUITE_P(Rows, AnimatorDirectionTest, ::testing::ValuesIn(kDirectionCases));

TEST_F(MultipleStepComponentAnimatorTest, OneWayPlaysNothingBackward)
{
    // Written "1" here and "true" in the direction rows: both forms of the boolean are accepted.
    ASSERT_TRUE(BuildAB(R"(is-one-way="1")")) << Error();
    CallSlot("animate", 0);
    EXPECT_EQ(Directions(), Strings{"0"});
    // Neither "0" nor "ended" is sent: the backward request is dropped before a sequence begins.
    EXPECT_EQ(Running(), Strings{});
    EXPECT_TRUE(Component().getTransform().isIdentity());
    EXPECT_FALSE(mAnimator->isTimerRunning());
}

TEST_F(MultipleStepComponentAnimatorTest, DisabledShowsTheEndAtOnceAndStopsAtTheFirstTick)
{
    // A single `param` takes the disable role whatever its title is. The position role stays
    // empty, which is shown as -1.
    ASSERT_TRUE(BuildAB(R"(param="DIS")")) << Error();
    EXPECT_EQ(mAnimator->GetDisableParamId(), kDisable);
    EXPECT_EQ(mAnimator->GetPositionParamId(), -1);
    SetParameter(kDisable, 1.0f);
    EXPECT_TRUE(mAnimator->IsDisabled());

    // There is no Tick after this request: the whole sequence, both steps and the end signals, is
    // over when the slot returns.
    CallSlot("animateVoid");
    EXPECT_TRUE(Near(Shown(), kBFinal)) << Shown();
    EXPECT_EQ(Directions(), Strings{"1"});
    EXPECT_EQ(Running(), (Strings{"0", "ended"}));
    EXPECT_FALSE(mAnimator->isTimerRunning());
    EXPECT_FALSE(Component().IsFrozen()) << "nothing is drawn from a snapshot";

    // Backward, the end is A's initial rectangle, which is the label's own place.
    CallSlot("animate", 0);
    EXPECT_TRUE(Near(Shown(), kBounds)) << Shown();
    EXPECT_EQ(Running(), (Strings{"0", "ended"}));

    // The parameter is looked at anew for each request, so the same animator eases again without a
    // new build.
    SetParameter(kDisable, 0.0f);
    EXPECT_FALSE(mAnimator->IsDisabled());
    CallSlot("animateVoid");
    EXPECT_EQ(Running(), Strings{"1"});
    EXPECT_TRUE(mAnimator->isTimerRunning());
}

// While a tutorial runs the animator shows every request's end at once; cleared, it eases again.
TEST_F(MultipleStepComponentAnimatorTest, ImmediateModeShowsTheEndAtOnceUntilCleared)
{
    ASSERT_TRUE(BuildAB()) << Error();
    // This animator has no disable parameter, so the immediate mode has to work by itself.
    mAnimator->SetImmediateMode(true);
    EXPECT_TRUE(mAnimator->IsImmediateMode());
    CallSlot("animateVoid");
    EXPECT_TRUE(Near(Shown(), kBFinal)) << Shown();
    EXPECT_FALSE(mAnimator->isTimerRunning());
    EXPECT_FALSE(Component().IsFrozen());
    CallSlot("animate", 0);
    EXPECT_TRUE(Near(Shown(), kBounds)) << Shown();

    mAnimator->SetImmediateMode(false);
    CallSlot("animateVoid");
    EXPECT_TRUE(mAnimator->isTimerRunning());
    // 50 ms into A the label is at x 120.
    Tick(50);
    EXPECT_FALSE(Near(Shown(), kAFinal)) << "half way through the first step";

    // Set during a sequence: it ends where it was going.
    mAnimator->SetImmediateMode(true);
    // Setting the mode finishes the sequence with no tick and no new request. The label was in the
    // middle of A and skips the rest of it and all of B.
    EXPECT_TRUE(Near(Shown(), kBFinal)) << Shown();
    EXPECT_FALSE(mAnimator->isTimerRunning());
    EXPECT_TRUE(mAnimator->GetRunning().empty());
    EXPECT_FALSE(Component().IsFrozen());
}

// The roles of a parameter list: by the titles of "multiple_params".
struct RoleCase
{
    // mAttributes go to the animator element and mParams before its smartcomponent. mDisable and
    // mPosition are the ids expected for the roles, -1 where no parameter has the role.
    std::string mName;
    std::string mAttributes;
    std::string mParams;
    int32_t mDisable;
    int32_t mPosition;
};

class AnimatorRoleTest : public MultipleStepComponentAnimatorTest,
                         public ::testing::WithParamInterface<RoleCase>
{
};

// A title takes a role by containing "Disable" or "Position" anywhere, with that case. "Disable"
// is tried first, so "PositionDisable" gives the disable role and leaves the position role empty.
// If two titles fit the same role, the later entry keeps it.
const RoleCase kRoleCases[] = {
    {"BothRoles", "",
     R"(<multiple_params param="CUTOFF" title="Other"/>
        <multiple_params param="DIS" title="AnimDisable"/>
        <multiple_params param="POS" title="PanelPosition"/>)",
     kDisable, kPosition},
    {"DisableWinsOverPosition", "", R"(<multiple_params param="POS" title="PositionDisable"/>)",
     kPosition, -1},
    {"ALaterMatchReplaces", "",
     R"(<multiple_params param="DIS" title="Position1"/>
        <multiple_params param="POS" title="Position2"/>)",
     -1, kPosition},
    {"UntitledEntriesTakeNoRole", "",
     R"(<multiple_params param="DIS"/><multiple_params param="POS"/>)", -1, -1},
    {"NamesAreMatchedWithTheirCase", "", R"(<multiple_params param="DIS" title="disable"/>)", -1,
     -1},
    // A range's entries are untitled: "Disable1" takes no role.
    {"ARangeTakesNoRole",
     R"(multi-param="Disable${PARAM_IDX}" param-idx-min="1" param-idx-max="1")", "", -1, -1},
    {"ARangeThenTitledEntries",
     R"(multi-param="Disable${PARAM_IDX}" param-idx-min="1" param-idx-max="1")",
     R"(<multiple_params param="POS" title="PanelPosition"/>)", -1, kPosition},
};

TEST_P(AnimatorRoleTest, TitlesGiveTheRoles)
{
    const RoleCase& row = GetParam();
    // PARAM_IDX is declared as a constant with the value 0, yet the range has to bind "Disable1":
    // the index comes from the range and not from the constant.
    ASSERT_TRUE(
        BuildAnimator(row.mAttributes,
                      row.mParams + R"(<smartcomponent title="P">)" + kStepA + "</smartcomponent>",
                      kLabel, R"(<string name="PARAM_IDX" value="0"/>)"))
        << Error();
    EXPECT_EQ(mAnimator->GetDisableParamId(), row.mDisable);
    EXPECT_EQ(mAnimator->GetPositionParamId(), row.mPosition);
    // Only the two range rows have attributes. The parameter from the range is entry 0, also when
    // titled entries follow it.
    if (!row.mAttributes.empty())
    {
        EXPECT_EQ(mAnimator->GetEntry(0).mParamId, kRangeDisable) << "bound all the same";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AnimatorRoleTest, ::testing::ValuesIn(kRoleCases),
                         [](const auto& row) { return row.param.mName; });

// The element order matters little here, since each title fits just one role.
const std::string kRoles = R"(<multiple_params param="DIS" title="AnimDisable"/>
    <multiple_params param="POS" title="PanelPosition"/>)";

TEST_F(MultipleStepComponentAnimatorTest, ThePositionParameterPlaysWhenItCrossesTheMiddle)
{
    // Set in the model before the build, so that the animator finds this value when the GUI has
    // been loaded.
    mModel.Parameter(kPosition).mValue = 0.3f;
    ASSERT_TRUE(BuildAnimator("", kRoles + R"(<smartcomponent title="P">)" + kStepA + kStepB +
                                      "</smartcomponent>"))
        << Error();
    EXPECT_EQ(Directions(), Strings{}) << "0.3 at load: backward, where it is";
    EXPECT_EQ(Running(), Strings{});
    EXPECT_TRUE(Component().getTransform().isIdentity());

    // From 0.3 to 0.6 the value passes 0.5, which acts like a forward request and plays with the
    // timer.
    SetParameter(kPosition, 0.6f);
    EXPECT_EQ(Directions(), Strings{"1"});
    EXPECT_EQ(Running(), Strings{"1"});
    EXPECT_TRUE(mAnimator->isTimerRunning());
    RunToEnd();
    EXPECT_TRUE(Near(Shown(), kBFinal)) << Shown();
    // Empties "R", although only the direction is compared from here on.
    Running();

    // 0.7 is on the same side as 0.6. Only a change of side is a request, so turning a control
    // within one half does not restart the steps.
    SetParameter(kPosition, 0.7f);
    EXPECT_EQ(Directions(), Strings{});
    EXPECT_FALSE(mAnimator->isTimerRunning());

    // The middle itself belongs to the forward half, so 0.7 to 0.5 changes nothing, and only 0.2
    // turns the animator back.
    SetParameter(kPosition, 0.5f);
    EXPECT_EQ(Directions(), Strings{}) << "0.5 is forward";
    SetParameter(kPosition, 0.2f);
    EXPECT_EQ(Directions(), Strings{"0"});
    RunToEnd();
    EXPECT_TRUE(Near(Shown(), kBounds)) << Shown();
}

TEST_F(MultipleStepComponentAnimatorTest, APositionAtLoadShowsTheEndAtOnce)
{
    mModel.Parameter(kPosition).mValue = 0.6f;
    // init-step="1" alone would leave the label at B's initial rectangle (240, 60, 40, 30). Seeing
    // kBFinal shows that the position at load is applied after the initial step and wins over it.
    ASSERT_TRUE(BuildAnimator("", kRoles + R"(<smartcomponent title="P" init-step="1">)" + kStepA +
                                      kStepB + "</smartcomponent>"))
        << Error();
    EXPECT_TRUE(Near(Shown(), kBFinal)) << Shown();
    EXPECT_EQ(Directions(), Strings{"1"});
    // Like a disabled animator it sends no "1": a state restored at load is shown, not played.
    EXPECT_EQ(Running(), (Strings{"0", "ended"}));
    EXPECT_FALSE(mAnimator->isTimerRunning());
    EXPECT_FALSE(mAnimator->IsDisabled()) << "disabled only while the end is shown";
    // Step indices count from 0, so 1 is B, the step the forward sequence ended with.
    EXPECT_EQ(mAnimator->GetCurrentSteps().at(&Component()), 1u);
}

TEST_F(MultipleStepComponentAnimatorTest, NothingPlaysBeforeTheGuiIsLoaded)
{
    // The animator is built by hand here, because the XML build calls onAllGUILoaded itself and
    // would leave no moment before it to look at.
    mModel.Parameter(kPosition).mValue = 0.3f;
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    auto* label = new SmartComponent("P");
    label->setBounds(40, 30, 40, 30);
    root.AddSmartChild(label);
    // The ids and the titles go in pairs by position: the second title gives kPosition its role.
    MultipleStepComponentAnimator animator("A", &root, &mModel, {kDisable, kPosition},
                                           {"AnimDisable", "PanelPosition"});
    AnimatorStep step;
    // Fractions of the 400 x 300 root: the step leads from (40, 30, 40, 30) to (200, 30, 40, 30).
    step.mInitialX = step.mInitialY = step.mInitialWidth = step.mInitialHeight = 0.1;
    step.mFinalX = 0.5;
    step.mFinalY = step.mFinalWidth = step.mFinalHeight = 0.1;
    step.mDuration = 100.0;
    animator.AddStep(label, step);
    Strings heard;
    for (const char* name : {"mscompanim_isrunning", "mscompanim_direction"})
    {
        // For a signal the registry holds a pointer to the signal, not a copy, so the connection
        // is made on the animator's own signal.
        RegistryEntry entry;
        ASSERT_TRUE(animator.GetSignal(name, entry));
        boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
            ->connect([&heard, name](int value)
                      { heard.push_back(std::string(name) + " " + std::to_string(value)); });
    }
    RegistryEntry ended;
    ASSERT_TRUE(animator.GetSignal("mscompanim_ended", ended));
    boost::any_cast<boost::signals2::signal<void()>*>(ended.value)
        ->connect([&heard] { heard.emplace_back("mscompanim_ended"); });

    // 0.3 to 0.6 crosses the middle, which would be a request after the load. Before it, no signal
    // is sent and nothing moves.
    animator.GetController(kPosition).SetValue(0.6f, true);
    EXPECT_EQ(heard, Strings{});
    EXPECT_FALSE(animator.isTimerRunning());
    EXPECT_TRUE(label->getTransform().isIdentity());

    // The value set before is not lost: the load finds 0.6 and shows the end at once. The
    // direction comes first, then "0" and the end.
    animator.onAllGUILoaded();
    EXPECT_EQ(heard,
              (Strings{"mscompanim_direction 1", "mscompanim_isrunning 0", "mscompanim_ended"}));
    // Unlike getBounds(), getBoundsInParent() takes the transform into account.
    EXPECT_EQ(label->getBoundsInParent(), juce::Rectangle<int>(200, 30, 40, 30));
}

TEST_F(MultipleStepComponentAnimatorTest, AnInitialStepPlacesItsComponentAtLoad)
{
    // init-step is an expression: "2-1+1" gives 2, while Q has only step 0. P's "1" is its second
    // step.
    ASSERT_TRUE(BuildAnimator(
        "",
        R"(<smartcomponent title="P" init-step="1">)" + kStepA + kStepB + R"(</smartcomponent>)" +
            R"(<smartcomponent title="Q" init-step="2-1+1">)" + kStepA + R"(</smartcomponent>)",
        kLabel + R"(<label title="Q" x="40" y="30" w="40" h="30"/>)"))
        << Error();
    // An initial step shows the step's initial rectangle, not its final one.
    EXPECT_TRUE(Near(Shown("P"), kBInitial)) << Shown("P");
    // Beyond the last step: ignored.
    EXPECT_TRUE(Component("Q").getTransform().isIdentity());
    // The index is kept as it was read, although it leads to no step. The range matters only when
    // the component is placed.
    EXPECT_EQ(mAnimator->GetInitialSteps().at(&Component("Q")), 2u);
    EXPECT_EQ(Running(), Strings{});
}

TEST_F(MultipleStepComponentAnimatorTest, AStepOfNoDurationEndsAtTheNextTick)
{
    ASSERT_TRUE(
        BuildAnimator("", R"(<smartcomponent title="P">)" +
                              Step({0.1, 0.1, 0.1, 0.1}, {0.5, 0.1, 0.1, 0.1}, R"(time-ms="0")") +
                              kStepB + "</smartcomponent>"))
        << Error();
    // The request alone shows A's final rectangle and moves on to step 1. The first tick after it
    // then starts B's clock, and 50 ms later B is in its middle.
    CallSlot("animateVoid");
    EXPECT_TRUE(Near(Shown(), kAFinal)) << Shown();
    EXPECT_EQ(mAnimator->GetRunning().at(&Component()).mStepIndex, 1);
    Tick(10);
    EXPECT_TRUE(Near(Shown(), kBInitial)) << Shown();
    Tick(50);
    EXPECT_TRUE(Near(Shown(), kBMiddle)) << Shown();
}

TEST_F(MultipleStepComponentAnimatorTest, AStepThatOnlyResizesShowsNoChange)
{
    // The size grows from 0.1 to 0.5 of the root while the position stays at 0.1, and the
    // transform is expected to stay the identity throughout.
    ASSERT_TRUE(BuildAnimator("", R"(<smartcomponent title="P">)" +
                                      Step({0.1, 0.1, 0.1, 0.1}, {0.1, 0.1, 0.5, 0.5}) +
                                      "</smartcomponent>"))
        << Error();
    CallSlot("animateVoid");
    // Looks at the label after the request and at 40 and 80 ms. The third tick, at 120 ms, passes
    // the step's 100 ms and ends it.
    for (int i = 0; i < 3 && mAnimator->isTimerRunning(); ++i)
    {
        EXPECT_TRUE(Component().getTransform().isIdentity()) << "tick " << i;
        Tick(40);
    }
    RunToEnd();
    EXPECT_TRUE(Component().getTransform().isIdentity());
    // The step is played although nothing is seen of it: one "1" for the request and one for each
    // of the ticks at 40, 80 and 120 ms, then the end.
    EXPECT_EQ(Running(), (Strings{"1", "1", "1", "1", "0", "ended"}));
}

TEST_F(MultipleStepComponentAnimatorTest, ElasticOutStopsAtTheEndElasticInMayBackAway)
{
    // Builds a new animator with this easing and returns the label's x at the request and after
    // each tick. A build that fails gives an empty list. EXPECT is used inside because ASSERT
    // returns without a value and would not compile in a lambda that returns a vector.
    const auto play = [this](const std::string& easing)
    {
        const bool built =
            BuildAnimator("", R"(<smartcomponent title="P">)" +
                                  Step({0.1, 0.1, 0.1, 0.1}, {0.5, 0.1, 0.1, 0.1},
                                       R"(time-ms="100" easing=")" + easing + R"(")") +
                                  "</smartcomponent>");
        EXPECT_TRUE(built) << Error();
        std::vector<double> xs;
        if (!built)
        {
            return xs;
        }
        CallSlot("animateVoid");
        xs.push_back(Shown().x);
        // Steps of 5 ms give about 20 samples over the 100 ms, fine enough to catch the swings of
        // the curve.
        for (int i = 0; i < 100 && mAnimator->isTimerRunning(); ++i)
        {
            Tick(5);
            xs.push_back(Shown().x);
        }
        return xs;
    };
    const std::vector<double> out = play("ElasticEaseOut");
    // Stops here on a failed build, as max_element of an empty list could not be dereferenced.
    ASSERT_FALSE(out.empty());
    EXPECT_LE(*std::max_element(out.begin(), out.end()), 200.0 + 1.0e-3);
    EXPECT_NEAR(out.back(), 200.0, 1.0e-3);
    // Without the cut the curve passes 200 by far (its first swing goes about 37 % beyond).
    EXPECT_GT(std::count_if(out.begin(), out.end(),
                            [](double x) { return std::abs(x - 200.0) < 1.0e-3; }),
              3);

    const std::vector<double> in = play("ElasticEaseIn");
    ASSERT_FALSE(in.empty());
    // The step starts at x 40, so a value below 30 means the label moves back more than 10 pixels
    // before it goes forward. Only passing the end is cut.
    EXPECT_LT(*std::min_element(in.begin(), in.end()), 40.0 - 10.0);
    EXPECT_NEAR(in.back(), 200.0, 1.0e-3);
}

TEST_F(MultipleStepComponentAnimatorTest, InterruptLeavesItWhereItIsNoStartGoesOnFromThere)
{
    // no-start is an expression too: "2-1" is 1, which switches it on.
    ASSERT_TRUE(BuildAnimator("", R"(<smartcomponent title="P">)" +
                                      Step({0.1, 0.1, 0.1, 0.1}, {0.5, 0.1, 0.1, 0.1},
                                           R"(time-ms="100" no-start="2-1")") +
                                      "</smartcomponent>"))
        << Error();
    CallSlot("animateVoid");
    Tick(50);
    EXPECT_TRUE(Near(Shown(), {120, 30, 40, 30})) << Shown();
    Running();

    // The slot is registered with this spelling; with any other, GetSlot would not find it.
    CallSlot("interuptVoid");
    EXPECT_EQ(Running(), Strings{"0"}) << "no end";
    EXPECT_FALSE(mAnimator->isTimerRunning());
    // The sequence is forgotten and not paused. The next request is therefore a new forward start
    // and not the reversal that a request during play causes.
    EXPECT_TRUE(mAnimator->GetRunning().empty());
    EXPECT_TRUE(Near(Shown(), {120, 30, 40, 30})) << Shown();
    EXPECT_TRUE(Component().IsFrozen()) << "the drawing flags stay as they are";
    // Interrupting what does not run says nothing.
    CallSlot("interuptVoid");
    EXPECT_EQ(Running(), Strings{});

    // The step starts from where the label is shown.
    CallSlot("animateVoid");
    EXPECT_TRUE(Near(Shown(), {120, 30, 40, 30})) << Shown();
    // Half of the way from 120 to 200 is 160. Started from its own initial rectangle, the step
    // would be at 120 now.
    Tick(50);
    EXPECT_TRUE(Near(Shown(), {160, 30, 40, 30})) << Shown();
    RunToEnd();
    EXPECT_TRUE(Near(Shown(), kAFinal)) << Shown();
    // Only the end of a sequence gives the component back its own painting, so an interrupted one
    // stays frozen until a later sequence ends.
    EXPECT_FALSE(Component().IsFrozen());
}

TEST_F(MultipleStepComponentAnimatorTest, ToFrontBringsTheComponentAboveItsSiblings)
{
    ASSERT_TRUE(BuildAnimator(
        "",
        R"(<smartcomponent title="P">)" +
            Step({0.1, 0.1, 0.1, 0.1}, {0.5, 0.1, 0.1, 0.1}, R"(time-ms="100" to-front="true")") +
            "</smartcomponent>",
        kLabel + R"(<label title="Q" x="0" y="0" w="10" h="10"/>)"))
        << Error();
    const juce::Component* parent = Component().getParentComponent();
    ASSERT_NE(parent, nullptr);
    // JUCE draws children with a higher index later and so above the others. Q comes second in the
    // XML and starts on top.
    EXPECT_LT(parent->getIndexOfChildComponent(&Component()),
              parent->getIndexOfChildComponent(&Component("Q")));
    // The order changes with the request itself, before any tick.
    CallSlot("animateVoid");
    EXPECT_GT(parent->getIndexOfChildComponent(&Component()),
              parent->getIndexOfChildComponent(&Component("Q")));
}

TEST_F(MultipleStepComponentAnimatorTest, TheRootResizedReplacesEachComponentRescaled)
{
    ASSERT_TRUE(BuildAB()) << Error();
    CallSlot("animateVoid");
    RunToEnd();
    ASSERT_TRUE(Near(Shown(), kBFinal)) << Shown();

    // The fractions are applied to the new size with no request and no tick: 0.5 * 800 = 400, 0.5
    // * 600 = 300, 0.2 * 800 = 160, 0.2 * 600 = 120.
    mRoot->setSize(800, 600);
    // B's final rectangle (0.5, 0.5, 0.2, 0.2) of the new size, wherever the label now lies.
    EXPECT_TRUE(Near(Shown(), {400, 300, 160, 120})) << Shown();
    mRoot->setSize(400, 300);
    // Back at the first size the rectangle is the same as before, so resizing does not add up
    // errors.
    EXPECT_TRUE(Near(Shown(), kBFinal)) << Shown();

    // Backward, the current step's initial rectangle.
    CallSlot("animate", 0);
    // Leaves A as the current step with the direction backward. Its initial rectangle is 0.1 of
    // the root in each field, which is (80, 60, 80, 60) at 800 x 600.
    RunToEnd();
    mRoot->setSize(800, 600);
    EXPECT_TRUE(Near(Shown(), {80, 60, 80, 60})) << Shown();
}

TEST_F(MultipleStepComponentAnimatorTest, APictureInTheMiddleOfAStepShowsTheScaledLabel)
{
    ASSERT_TRUE(
        BuildAnimator("", R"(<smartcomponent title="P">)" + kStepA + kStepB + "</smartcomponent>",
                      R"(<label title="Back" x="0" y="0" w="400" h="300"
                                        bg-color="#FF000000"/>
                                 <label title="P" x="40" y="30" w="40" h="30" text="Vt"
                                        bg-color="#FFFFFFFF" text-color="#FF000000"/>)"))
        << Error();
    const auto picture = [this]
    {
        // What the frame preparation does before the OpenGL renderer paints.
        mRoot->PrepareFrame();
        // Paints the root with its children into an image of 400 x 300, so pixel positions are the
        // root's coordinates.
        return mRoot->createComponentSnapshot(mRoot->getLocalBounds(), false);
    };
    const juce::Image before = picture();
    EXPECT_EQ(before.getPixelAt(60, 45), juce::Colours::white);

    CallSlot("animateVoid");
    // From the request on, the label is drawn from a snapshot that the transform scales.
    EXPECT_TRUE(Component().IsFrozen());
    // The same five ticks as in the reversal row, ending 50 ms into B.
    for (const int64_t ms : {50, 50, 10, 50, 50})
    {
        Tick(ms);
    }
    ASSERT_TRUE(Near(Shown(), kBMiddle)) << Shown();
    const juce::Image middle = picture();
    SavePicture(middle, "ms-component-animator-middle.png");
    EXPECT_EQ(Component().getBounds(), juce::Rectangle<int>(40, 30, 40, 30));
    // Inside (220, 105, 60, 45) the label, around it the black backdrop.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{222, 107}, {277, 107}, {222, 148}, {277, 148}})
    {
        // The points lie two or three pixels inside the corners of (220, 105, 60, 45), whose right
        // and bottom edges are at 280 and 150, away from the blended edge and from the text.
        EXPECT_EQ(middle.getPixelAt(x, y), juce::Colours::white) << x << ", " << y;
    }
    // (60, 45) is the label's own place, which must be empty although its bounds still say it lies
    // there. The others are three pixels outside the left, right, top and bottom edges.
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{60, 45}, {217, 127}, {283, 127}, {250, 102}, {250, 153}})
    {
        EXPECT_EQ(middle.getPixelAt(x, y), juce::Colours::black) << x << ", " << y;
    }
    RunToEnd();
    EXPECT_FALSE(Component().IsFrozen());
    const juce::Image end = picture();
    SavePicture(end, "ms-component-animator-end.png");
    // (240, 180) is the centre of B's final rectangle and (195, 180) is five pixels left of it.
    // The label paints itself again here, still through the transform.
    EXPECT_EQ(end.getPixelAt(240, 180), juce::Colours::white);
    EXPECT_EQ(end.getPixelAt(195, 180), juce::Colours::black);
}

TEST_F(MultipleStepComponentAnimatorTest, DrawAsImageFalseLeavesTheComponentPaintingItself)
{
    // kStepB says nothing about drawing, and a step's default is to draw as an image. Without the
    // first step deciding for the sequence, the label would be frozen when B begins.
    ASSERT_TRUE(BuildAnimator("", R"(<smartcomponent title="P">)" +
                                      Step({0.1, 0.1, 0.1, 0.1}, {0.5, 0.1, 0.1, 0.1},
                                           R"(time-ms="100" draw-as-image="false")") +
                                      // Only the first step's choice counts.
                                      kStepB + "</smartcomponent>"))
        << Error();
    CallSlot("animateVoid");
    EXPECT_FALSE(Component().IsFrozen());
    RunToEnd();
    EXPECT_FALSE(Component().IsFrozen());
    EXPECT_TRUE(Near(Shown(), kBFinal)) << Shown();
}

TEST_F(MultipleStepComponentAnimatorTest, TheRootIsTheNamedComponentOrTheSectionsOwner)
{
    // P is not a child of Panel but lies beside it. Panel only gives the size the fractions refer
    // to.
    ASSERT_TRUE(BuildAnimator(R"(component="Panel")",
                              R"(<smartcomponent title="P">)" +
                                  Step({0.0, 0.0, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.5}) +
                                  "</smartcomponent>",
                              R"(<label title="Panel" x="0" y="0" w="200" h="100"/>
                                 <label title="P" x="0" y="0" w="100" h="50"/>)"))
        << Error();
    EXPECT_EQ(mAnimator->GetRoot(), &Component("Panel"));
    // Backward shows the last final rectangle at once, so one call is enough to read the scale:
    // half of 200 x 100 is 100 x 50.
    CallSlot("animate", 0);
    // Fractions of the panel (200 x 100), not of the root.
    EXPECT_TRUE(Near(Shown(), {100, 50, 100, 50})) << Shown();

    // Without the component attribute, the root is the component that owns the actions section,
    // here the root of the GUI.
    ASSERT_TRUE(BuildAB()) << Error();
    EXPECT_EQ(mAnimator->GetRoot(), mRoot.get());
}

TEST_F(MultipleStepComponentAnimatorTest, AnIncludedSectionsAnimatorTakesTheIncludesParent)
{
    // Makes the temporary folder a place where resources are looked for, so that the relative file
    // name in the include leads to the file written next.
    Resources::GetInstance().AddNewResourcesPath(mTemp.Path().string() + "/");
    mTemp.Write("gui_xml/Panel_gui.xml", R"(<root syntax_version="2">
        <components><label title="P" x="10" y="10" w="40" h="30"/></components>
        <actions><ms-component-animator title="A">
          <smartcomponent title="P">)" + Step({0.0, 0.0, 0.2, 0.3}, {0.5, 0.5, 0.2, 0.3}) +
                                             R"(</smartcomponent>
        </ms-component-animator></actions></root>)");
    // Build is called directly, because the animator comes from the included file and needs
    // neither recorders nor connections. That is why mAnimator is set by hand below.
    ASSERT_TRUE(Build(R"(<label title="Holder" x="100" y="50" w="200" h="100">
                           <xmlfile_component title="Inc" filename="gui_xml/Panel_gui.xml"/>
                         </label>)",
                      ""))
        << Error();
    mAnimator = ActionAs<MultipleStepComponentAnimator>("A");
    ASSERT_NE(mAnimator, nullptr);
    // Holder is the component around the include; the include's own component "Inc" is not taken.
    EXPECT_EQ(mAnimator->GetRoot(), &Component("Holder"));
}

// Build failures, each with its text.
struct StepAnimatorFailureCase
{
    std::string mName;
    std::string mAttributes;
    std::string mChildren;
    // Part of the error text is enough, as the check looks for a substring. For an unknown name in
    // an expression only the name is compared.
    std::string mError;
};

class AnimatorFailureTest : public MultipleStepComponentAnimatorTest,
                            public ::testing::WithParamInterface<StepAnimatorFailureCase>
{
};

// The names are not trimmed: " P" is looked up with its space, hence the two spaces in the
// expected text, although a component P exists. The steps carry a time-ms because a step without
// one is skipped.
const StepAnimatorFailureCase kStepAnimatorFailureCases[] = {
    {"UnknownRoot", R"(component="Nowhere")", "",
     "The Animator root component Nowhere has not been found."},
    {"RootNameTakenAsWritten", R"(component=" P")", "",
     "The Animator root component  P has not been found."},
    {"UnknownComponent", "", R"(<smartcomponent title="Ghost"/>)",
     "[MultipleStepComponentAnimator] Unknown component Ghost"},
    {"ComponentWithoutTitle", "", "<smartcomponent/>", "Attribute (title) required not defined"},
    {"ExpressionThatDoesNotParse", "",
     R"(<smartcomponent title="P"><step time-ms="10" final-width="0.5 # 2"/></smartcomponent>)",
     "Unknown character or missing operator"},
    {"UnknownName", "",
     R"(<smartcomponent title="P"><step time-ms="10" final-pos-x="WIDTH"/></smartcomponent>)",
     "WIDTH"},
    {"ToFrontNotBoolean", "",
     R"(<smartcomponent title="P"><step time-ms="10" to-front="yes"/></smartcomponent>)",
     "Invalid argument for attribute to-front in node step: required one of 0, false, 1, true "
     "instead of : yes"},
    {"DrawAsImageNotBoolean", "",
     R"(<smartcomponent title="P"><step time-ms="10" draw-as-image="2"/></smartcomponent>)",
     "Invalid argument for attribute draw-as-image in node step: required one of 0, false, 1, "
     "true instead of : 2"},
    {"OneWayNotBoolean", R"(is-one-way="maybe")", "",
     "Invalid argument for attribute is-one-way in node A: required one of 0, false, 1, true "
     "instead of : maybe"},
    {"NegativeInitialStep", "", R"(<smartcomponent title="P" init-step="-1"/>)",
     "attribute init-step out of range"},
    {"InitialStepNotAnExpression", "", R"(<smartcomponent title="P" init-step="one"/>)", "one"},
};

TEST_P(AnimatorFailureTest, FailsTheBuildWithItsText)
{
    const StepAnimatorFailureCase& row = GetParam();
    // The default label P is on the GUI in each row, so the failure comes from the animator's own
    // attributes or children.
    EXPECT_FALSE(BuildAnimator(row.mAttributes, row.mChildren));
    EXPECT_THAT(Error(), ::testing::HasSubstr(row.mError));
}

INSTANTIATE_TEST_SUITE_P(Rows, AnimatorFailureTest, ::testing::ValuesIn(kStepAnimatorFailureCases),
                         [](const auto& row) { return row.param.mName; });

TEST_F(MultipleStepComponentAnimatorTest, WhatItReadsOfAStep)
{
    ASSERT_TRUE(BuildAnimator("",
                              R"(<smartcomponent title="P">
             <step time-ms="12.5ms" easing="InOutQuad" initial-pos-x="PW/800" final-pos-y="1/4"
                   no-start="0" to-front="1" draw-as-image="false"/>
             <step time-ms="abc" easing="inoutquad"/>
             <step easing="Linear"/>
             <other time-ms="5"/>
           </smartcomponent>
           <other/>)"))
        << Error();
    // The map is keyed by the component's address, not by its title.
    const std::vector<AnimatorStep>& steps = mAnimator->GetSteps().at(&Component());
    ASSERT_EQ(steps.size(), 2u) << "a step without time-ms and other tags are skipped";
    // The number is read up to the first character that does not belong to it, so "12.5ms" is
    // 12.5, and "abc" below gives 0 and not an error.
    EXPECT_DOUBLE_EQ(steps[0].mDuration, 12.5);
    EXPECT_EQ(steps[0].mEasing, 3);
    // PW is 400 here, so PW/800 gives 0.5.
    EXPECT_DOUBLE_EQ(steps[0].mInitialX, 0.5);
    EXPECT_DOUBLE_EQ(steps[0].mFinalY, 0.25);
    // An attribute that is not given counts as 0, so a step that leaves out its final position
    // leads to the top left corner.
    EXPECT_DOUBLE_EQ(steps[0].mFinalX, 0.0);
    EXPECT_FALSE(steps[0].mNoStart);
    EXPECT_TRUE(steps[0].mToFront);
    EXPECT_FALSE(steps[0].mDrawAsImage);
    EXPECT_DOUBLE_EQ(steps[1].mDuration, 0.0) << "text that is not a number";
    // An easing name that is not known gives entry 0 and does not fail the build.
    EXPECT_EQ(steps[1].mEasing, 0) << "names are matched with their case";
    EXPECT_TRUE(steps[1].mDrawAsImage);
    EXPECT_FALSE(steps[1].mToFront);
    EXPECT_TRUE(mAnimator->GetInitialSteps().empty());
}

TEST_F(MultipleStepComponentAnimatorTest, ThousandsOfStepsFromALoopBuildAndPlay)
{
    // The loop's "to" is included: i from 0 to 4999 makes 5000 steps. The last one ends at x
    // 5000/10000 = 0.5 of the root, or 200, and y is 0 because no step gives it.
    ASSERT_TRUE(BuildAnimator("", R"(<smartcomponent title="P">
        <for src="i" from="0" to="4999">
          <step time-ms="0" initial-pos-x="i/10000" final-pos-x="(i+1)/10000" initial-width="0.1"
                final-width="0.1" initial-height="0.1" final-height="0.1"/>
        </for></smartcomponent>)"))
        << Error();
    ASSERT_EQ(mAnimator->GetSteps().at(&Component()).size(), 5000u);
    CallSlot("animateVoid");
    // The default bound of 1000 ticks is raised above the number of steps, which leaves at least
    // one tick for each.
    RunToEnd(40, 6000);
    EXPECT_FALSE(mAnimator->isTimerRunning());
    EXPECT_TRUE(Near(Shown(), {200, 0, 40, 30})) << Shown();
}

TEST_F(MultipleStepComponentAnimatorTest, ValuesThatAreNotFiniteNeverReachTheTransform)
{
    // Created before the build, so it holds whatever the animator logs from then on.
    TestSupport::LogCapture log;
    // Infinite x; a duration that is not a number and a width that is none; a negative
    // duration and a height beyond float; an endless step towards an infinite y.
    ASSERT_TRUE(BuildAnimator("", R"(<smartcomponent title="P">
        <step time-ms="100" initial-pos-x="1/0" final-pos-x="0.5" initial-width="0.1"
              final-width="0.1" initial-height="0.1" final-height="0.1"/>
        <step time-ms="nan" initial-pos-x="0.1" final-pos-x="0.5" initial-width="0.1"
              final-width="0/0" initial-height="0.1" final-height="0.1"/>
        <step time-ms="-20" initial-pos-x="0.1" final-pos-x="0.5" initial-width="0.1"
              final-width="0.1" initial-height="0.1" final-height="10^300"/>
        <step time-ms="inf" initial-pos-y="0.1" final-pos-y="-1/0" initial-width="0.1"
              final-width="0.1" initial-height="0.1" final-height="0.1"/>
        </smartcomponent>)"))
        << Error();
    CallSlot("animateVoid");
    // The bound is needed because the last step does not end. Twenty ticks of 40 ms are enough to
    // get through the three steps before it.
    for (int i = 0; i < 20 && mAnimator->isTimerRunning(); ++i)
    {
        Tick(40);
        const juce::AffineTransform transform = Component().getTransform();
        // All six numbers of the transform: one that is not finite would spoil each point mapped
        // through it.
        for (const float value : {transform.mat00, transform.mat01, transform.mat02,
                                  transform.mat10, transform.mat11, transform.mat12})
        {
            ASSERT_TRUE(std::isfinite(value)) << "tick " << i;
        }
    }
    // The endless last step plays on.
    EXPECT_EQ(mAnimator->GetRunning().at(&Component()).mStepIndex, 3);
    // Several steps and many ticks have such a rectangle, but the warning comes once and does not
    // fill the log at the timer's pace.
    EXPECT_EQ(log.Count("has no finite rectangle"), 1u) << log.Dump();
    // Interrupting is the way to stop an endless step, since its time does not run out.
    CallSlot("interuptVoid");
    EXPECT_FALSE(mAnimator->isTimerRunning());
}

TEST_F(MultipleStepComponentAnimatorTest, EmptyAndSizelessComponentsTakeNoPart)
{
    ASSERT_TRUE(BuildAnimator("",
                              // Q: an initial step but no step with a duration.
                              R"(<smartcomponent title="Q" init-step="0"><step/></smartcomponent>
                                 <smartcomponent title="Z">)" +
                                  kStepA + "</smartcomponent>",
                              R"(<label title="Q" x="0" y="0" w="40" h="30"/>
                                 <label title="Z" x="0" y="0" w="40" h="30"/>)"))
        << Error();
    // Set after the build, as a component may lose its width while the GUI is in use.
    Component("Z").setSize(0, 30);
    // A step without time-ms is skipped, so Q has an entry with an empty list, and its init-step
    // of 0 has no step to show.
    EXPECT_TRUE(mAnimator->GetSteps().at(&Component("Q")).empty());
    EXPECT_TRUE(Component("Q").getTransform().isIdentity());
    CallSlot("animateVoid");
    // A component without steps does not take part in a request at all, so it cannot hold up the
    // end of the others.
    EXPECT_FALSE(mAnimator->GetRunning().count(&Component("Q")));
    RunToEnd();
    // Z has no width to scale: no transform, and its sequence ran as usual.
    EXPECT_TRUE(Component("Z").getTransform().isIdentity());
    EXPECT_EQ(Running().back(), "ended");
    // Placing the components again after a resize has to cope with the empty list as well.
    mRoot->setSize(800, 600);
    EXPECT_TRUE(Component("Q").getTransform().isIdentity());
}

TEST_F(MultipleStepComponentAnimatorTest, DestroyedMidRunItLeavesNoTimerBehind)
{
    ASSERT_TRUE(BuildAB()) << Error();
    CallSlot("animateVoid");
    ASSERT_TRUE(mAnimator->isTimerRunning());
    // Destroys the actions while the timer runs. The raw pointer is cleared right after, as it
    // leads to nothing now.
    mBuilder.reset();
    mAnimator = nullptr;
    // A timer left running would call into the destroyed animator here.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(120);
    // Getting here after the real message loop has run is the whole check.
    SUCCEED();
}

TEST_F(MultipleStepComponentAnimatorTest, AComponentDeletedMidRunLeavesNothingDangling)
{
    ASSERT_TRUE(BuildAnimator("",
                              R"(<smartcomponent title="P">)" + kStepA + kStepB +
                                  R"(</smartcomponent><smartcomponent title="Q">)" + kStepA +
                                  "</smartcomponent>",
                              kLabel + R"(<label title="Q" x="40" y="30" w="40" h="30"/>)"))
        << Error();
    CallSlot("animateVoid");
    Tick(40);
    // Kept as a pointer, since the component has to be named once more when its parent deletes it.
    SmartComponent* label = &Component();
    auto* parent = dynamic_cast<SmartComponent*>(label->getParentComponent());
    ASSERT_NE(parent, nullptr);
    // P is deleted by its parent while it is being played, without a word to the animator from the
    // test.
    parent->DeleteSmartChild(label);
    EXPECT_FALSE(mAnimator->isTimerRunning());
    // Q still exists but is dropped too: after losing one component the animator gives up its
    // steps and its root as a whole.
    EXPECT_TRUE(mAnimator->GetSteps().empty()) << "it forgets every component";
    EXPECT_EQ(mAnimator->GetRoot(), nullptr);
    // Goes through the ways into the animator one by one: the timer callback, both slots, a resize
    // of the root and the load. None of them may reach the deleted label, though the animator
    // itself is still alive.
    Tick(40);
    CallSlot("animateVoid");
    CallSlot("interuptVoid");
    mRoot->setSize(800, 600);
    mAnimator->onAllGUILoaded();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(60);
}
} // namespace
} // namespace Kestavo::UiActionsTest
