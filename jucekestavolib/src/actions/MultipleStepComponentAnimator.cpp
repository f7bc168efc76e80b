/*
 * Moves and resizes components through lists of timed steps by changing their transforms, while
 * their bounds stay as they are. Create reads the steps. AnimateAll then either places the
 * components at once (disabled or immediate mode) or gives them a state in mRunning. On each tick
 * AdvanceComponent moves a state forward and StartStep picks the next step, until none is running
 * and StopAndReport sends the closing signals. mCurrentSteps remembers where components were last
 * placed, so that a resize of the root can place them again.
 */
#include "actions/MultipleStepComponentAnimator.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"
#include "easing/Easing.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

constexpr const char* kStepTag = "step";
// JUCE converts coordinates through the inverse of a component's transform: a scale of 0 (an
// empty rectangle) would have none, so it becomes this, which shows nothing either.
constexpr float kSmallestScale = 1.0e-4f;

/** strtod in the C locale (hosts change LC_NUMERIC); text that is not a number gives 0. */
double ReadMilliseconds(const std::string& text)
{
    // Created once, on the first call, and kept for the life of the process. strtod_l reads the
    // leading number and ignores what follows, so "250ms" gives 250.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const double value = strtod_l(text.c_str(), nullptr, cLocale);
    // "nan" reads as a number but would keep its step running for ever.
    return std::isnan(value) ? 0.0 : value;
}

/** Finite and within float's range, so that the conversion to float is defined. */
bool FitsFloat(double value)
{
    return std::isfinite(value) && std::abs(value) <= std::numeric_limits<float>::max();
}

float NonSingular(float scale)
{
    return scale == 0.0f ? kSmallestScale : scale;
}

// Needs a node with "time-ms", which Create checks before the call. A fraction left out counts as
// 0, so a step without "final-width" shrinks the component to nothing.
AnimatorStep ReadStep(const XmlNode* node, const DeclarativeUI::SShared& shared)
{
    const auto fraction = [&](std::string_view name)
    {
        const XmlAttribute* attribute = FindAttribute(node, name);
        return attribute != nullptr ? shared.EvaluateExpression(AttributeText(attribute)) : 0.0;
    };
    const auto flag = [&](std::string_view name, bool defaultValue)
    {
        const XmlAttribute* attribute = FindAttribute(node, name);
        return attribute != nullptr ? StringToBool(AttributeText(attribute), kStepTag, name)
                                    : defaultValue;
    };
    AnimatorStep step;
    step.mDuration = ReadMilliseconds(AttributeText(FindAttribute(node, "time-ms")));
    if (const XmlAttribute* easing = FindAttribute(node, "easing"))
    {
        step.mEasing = static_cast<int32_t>(ParseEasingFunction(AttributeText(easing)));
    }
    step.mInitialX = fraction("initial-pos-x");
    step.mInitialY = fraction("initial-pos-y");
    step.mInitialWidth = fraction("initial-width");
    step.mInitialHeight = fraction("initial-height");
    step.mFinalX = fraction("final-pos-x");
    step.mFinalY = fraction("final-pos-y");
    step.mFinalWidth = fraction("final-width");
    step.mFinalHeight = fraction("final-height");
    // Read as an expression, unlike the two flags below: any result other than 0 switches it on.
    step.mNoStart = fraction("no-start") != 0.0;
    step.mToFront = flag("to-front", false);
    step.mDrawAsImage = flag("draw-as-image", true);
    return step;
}

/**
 * The names the roles are read from: the titles of "multiple_params". The entries of a
 * "multi-param" range come first and carry their parameter names where titles go: they are
 * untitled, and take no role.
 */
std::vector<std::string> RoleNames(const XmlNode* node,
                                   const DeclarativeUI::ParamAttributes& params)
{
    std::vector<std::string> names = params.mTitles;
    if (FindAttribute(node, "multi-param") == nullptr)
    {
        return names;
    }
    // The range as the parameter reader reads its bounds (both are there: it read them).
    const auto bound = [&](std::string_view attribute)
    {
        // The limits keep the bounds within 32 bits, so that last - first + 1 cannot overflow in
        // 64 bits.
        return std::clamp<int64_t>(
            DeclarativeUI::LeadingInteger(AttributeText(FindAttribute(node, attribute))),
            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    };
    const int64_t first = bound("param-idx-min");
    const int64_t last = bound("param-idx-max");
    // Both ends belong to the range: 3 to 5 gives 3 entries, and 5 to 3 gives none.
    const size_t range = last >= first ? static_cast<size_t>(last - first + 1) : 0;
    for (size_t i = 0; i < range && i < names.size(); ++i)
    {
        // Cleared and not erased, because the constructor pairs names[i] with ids[i]; removing
        // entries would shift the later names onto the wrong parameters.
        names[i].clear();
    }
    return names;
}

/** Where the component is shown: its bounds through its transform, in its parent. */
AnimatorRectangle ShownRectangle(const SmartComponent& component)
{
    // SetTransformFor leaves the bounds alone, so they do not tell where the component appears
    // until its transform is applied to them.
    const juce::Rectangle<float> shown =
        component.getBounds().toFloat().transformedBy(component.getTransform());
    return {shown.getX(), shown.getY(), shown.getWidth(), shown.getHeight()};
}
} // namespace

// Gives the value between from and to at the elapsed share of the step, passed through the easing.
// From 100 to 200 with 250 of 500 ms gone, t is 0.5, and an easing result of 0.5 gives 150. A
// duration of 0 counts as finished (t = 1).
double AnimatorStepState::Interpolate(double from, double to) const
{
    double t = mDuration != 0.0 ? mElapsed / mDuration : 1.0;
    // The lower limit only keeps the conversion to float defined (a negative duration).
    t = std::max(std::min(t, 1.0), -static_cast<double>(std::numeric_limits<float>::max()));
    const double value =
        static_cast<double>(ApplyEasing(static_cast<float>(t), static_cast<uint32_t>(mEasing))) *
            (to - from) +
        from;
    // Cuts off an easing that runs past the end. An easing result of 1.1 from 100 to 200 gives 210
    // and is held at 200; from 200 to 100 it gives 90 and is held at 100.
    return to >= from ? std::min(value, to) : std::max(value, to);
}

std::unique_ptr<MultipleStepComponentAnimator>
MultipleStepComponentAnimator::Create(const XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared, SmartComponent* owner)
{
    SmartComponent* root = owner;
    std::string rootName;
    if (const XmlAttribute* component = FindAttribute(node, "component"))
    {
        rootName = AttributeText(component);
        // A named component replaces the owner even when the lookup fails, so a wrong name throws
        // instead of quietly animating against the owner.
        root = shared.FindComponent(rootName);
    }
    if (root == nullptr)
    {
        KESTAVO_THROW("The Animator root component " + rootName + " has not been found.");
    }

    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // Without a list of ids the single main parameter can only switch the animation off. With a
    // list, the names decide which id disables and which one sets the position.
    std::unique_ptr<MultipleStepComponentAnimator> animator =
        params.mIds.empty()
            ? std::make_unique<MultipleStepComponentAnimator>(
                  name, root, shared.GetParameterControllerGenerator(), params.mMainParamId)
            : std::make_unique<MultipleStepComponentAnimator>(
                  name, root, shared.GetParameterControllerGenerator(), params.mIds,
                  RoleNames(node, params));

    if (const XmlAttribute* oneWay = FindAttribute(node, "is-one-way"))
    {
        animator->SetOneWay(GetAttributeValue(oneWay, name, shared.GetDoubleConstants()));
    }

    DeclarativeUI::BuildArrayNodes(
        node, shared, "smartcomponent",
        [&](const XmlNode* child)
        {
            const std::string title = shared.GetRequiredAttribute("title", child, nullptr, "");
            SmartComponent* component = shared.FindComponent(title);
            if (component == nullptr)
            {
                throw CException("[MultipleStepComponentAnimator] Unknown component " + title,
                                 "Kestavo::JuceKestavoLib::MultipleStepComponentAnimator::Create",
                                 __LINE__);
            }
            DeclarativeUI::BuildArrayNodes(
                child, shared, kStepTag,
                [&](const XmlNode* stepNode)
                {
                    // A step without a time is left out silently, and so does not count for the
                    // indices that "init-step" refers to.
                    if (FindAttribute(stepNode, "time-ms") != nullptr)
                    {
                        animator->AddStep(component, ReadStep(stepNode, shared));
                    }
                },
                DeclarativeUI::BuildArrayOption::kNumericAsDouble);
            // The largest uint32_t marks a missing "init-step"; an attribute with that very value
            // is treated as missing too.
            constexpr uint32_t kNoStep = std::numeric_limits<uint32_t>::max();
            const uint32_t initial = ReadOptionalNumberAttribute<uint32_t>(
                "init-step", child, nullptr, kNoStep, kNoStep, &shared.GetDoubleConstants());
            if (initial != kNoStep)
            {
                animator->SetInitialStep(component, initial);
            }
        },
        DeclarativeUI::BuildArrayOption::kNumericAsDouble);
    return animator;
}

MultipleStepComponentAnimator::MultipleStepComponentAnimator(
    const std::string& name, SmartComponent* root,
    DeclarativeUI::IParameterControllerGenerator* generator, int32_t parameterId)
    : ISmartComponentListener(name)
    , IViewControlled(
          generator, parameterId != -1 ? std::vector<int32_t>{parameterId} : std::vector<int32_t>{},
          nullptr)
    , mRoot(root)
    , mDisableParamId(parameterId)
{
    Init();
}

MultipleStepComponentAnimator::MultipleStepComponentAnimator(
    const std::string& name, SmartComponent* root,
    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<int32_t>& ids,
    const std::vector<std::string>& names)
    : ISmartComponentListener(name)
    , IViewControlled(generator, ids, nullptr)
    , mRoot(root)
{
    // The names are matched by case-sensitive substring. "Disable" is tested first and wins if a
    // name holds both words, and a later match replaces an earlier one. Ids whose names match
    // neither are bound but have no role.
    for (size_t i = 0; i < ids.size() && i < names.size(); ++i)
    {
        if (names[i].find("Disable") != std::string::npos)
        {
            mDisableParamId = ids[i];
        }
        else if (names[i].find("Position") != std::string::npos)
        {
            mPositionParamId = ids[i];
        }
    }
    Init();
}

void MultipleStepComponentAnimator::Init()
{
    RegisterSignal("mscompanim_isrunning", &mIsRunning);
    RegisterSignal("mscompanim_ended", &mEnded);
    RegisterSignal("mscompanim_direction", &mDirectionSignal);
    // Values above 1 are brought down to 1, because StartStep walks forward for exactly 1.
    RegisterSlot<void(int)>("animate", [this](int d) { AnimateAll(std::min(d, 1)); });
    RegisterSlot<void()>("animateVoid", [this] { AnimateAll(1); });
    RegisterSlot<void()>("interuptVoid", [this] { Interrupt(); });
    if (mRoot != nullptr)
    {
        // The root is registered here, so AddStep and SetInitialStep leave it out when it is
        // animated itself; otherwise it would be registered from two places.
        mRoot->AddListener(this);
    }
}

MultipleStepComponentAnimator::~MultipleStepComponentAnimator()
{
    // Stops the ticks before the members that timerCallback works on are destroyed.
    stopTimer();
}

void MultipleStepComponentAnimator::AddStep(SmartComponent* component, const AnimatorStep& step)
{
    if (component == nullptr)
    {
        return;
    }
    // try_emplace keeps an existing list, so a component met again gets its new steps at the end
    // and is not registered a second time.
    const auto [entry, added] = mSteps.try_emplace(component);
    if (added && component != mRoot)
    {
        component->AddListener(this);
    }
    entry->second.push_back(step);
}

void MultipleStepComponentAnimator::SetInitialStep(SmartComponent* component, uint32_t index)
{
    if (component == nullptr)
    {
        return;
    }
    // Makes an entry in mSteps even for a component without steps. onAllGUILoaded relies on it,
    // since its mSteps.at would throw for an unknown component.
    if (mSteps.try_emplace(component).second && component != mRoot)
    {
        component->AddListener(this);
    }
    mInitialSteps[component] = index;
}

AnimatorRectangle MultipleStepComponentAnimator::InitialRectangle(const AnimatorStep& step) const
{
    // Fractions of the root's current size: with a root of 800 by 600, an x of 0.25 and a width of
    // 0.5 give 200 and 400. The root's own position is not added. mRoot must not be null.
    const double width = mRoot->getWidth();
    const double height = mRoot->getHeight();
    return {width * step.mInitialX, height * step.mInitialY, width * step.mInitialWidth,
            height * step.mInitialHeight};
}

AnimatorRectangle MultipleStepComponentAnimator::FinalRectangle(const AnimatorStep& step) const
{
    const double width = mRoot->getWidth();
    const double height = mRoot->getHeight();
    return {width * step.mFinalX, height * step.mFinalY, width * step.mFinalWidth,
            height * step.mFinalHeight};
}

void MultipleStepComponentAnimator::SetTransformFor(SmartComponent* component,
                                                    const AnimatorRectangle& rectangle) const
{
    const juce::Rectangle<int> bounds = component->getBounds();
    // An empty component would need an infinite scale: it keeps the transform it has.
    if (bounds.getWidth() == 0 || bounds.getHeight() == 0)
    {
        return;
    }
    const double scaleX = rectangle.mWidth / static_cast<double>(bounds.getWidth());
    const double scaleY = rectangle.mHeight / static_cast<double>(bounds.getHeight());
    // Fractions are expressions: one that divides by 0 or overflows must not reach JUCE.
    if (!FitsFloat(scaleX) || !FitsFloat(scaleY) || !FitsFloat(rectangle.mX) ||
        !FitsFloat(rectangle.mY))
    {
        // Once per animator: a broken step would say it at every tick.
        if (!mReportedNotFinite)
        {
            mReportedNotFinite = true;
            CLog::Log("gui", LogLevel::Warning, "[MultipleStepComponentAnimator] ",
                      GetListenerName(), ": a step of ", component->getName().toStdString(),
                      " has no finite rectangle; the component stays where it is shown");
        }
        return;
    }
    // Tested after the conversion, since a scale too small for a float, such as 1e-60, turns into
    // 0 only there.
    const float sx = NonSingular(static_cast<float>(scaleX));
    const float sy = NonSingular(static_cast<float>(scaleY));
    const auto cx = static_cast<float>(bounds.getX());
    const auto cy = static_cast<float>(bounds.getY());
    // The scale works from the origin and so moves the left edge as well; the offset makes up for
    // it. Bounds with x 10 and width 100, shown at x 50 with width 200, give sx = 2 and tx = 40 -
    // 10 = 30: the edges 10 and 110 land on 50 and 250.
    const float tx = (static_cast<float>(rectangle.mX) - cx) - (sx - 1.0f) * cx;
    const float ty = (static_cast<float>(rectangle.mY) - cy) - (sy - 1.0f) * cy;
    // Each input fits a float, yet the products and sums above can still overflow.
    if (!std::isfinite(tx) || !std::isfinite(ty))
    {
        return;
    }
    component->setTransform(juce::AffineTransform::scale(sx, sy).translated(tx, ty));
}

// Shows one end of a step at once: the final rectangle for any end but 0, otherwise the initial
// one. Does nothing once the root is deleted or for an index past the list, so callers need not
// check either.
void MultipleStepComponentAnimator::PlaceAtStep(SmartComponent* component, uint32_t index,
                                                int32_t end)
{
    const auto found = mSteps.find(component);
    if (mRoot == nullptr || found == mSteps.end() || index >= found->second.size())
    {
        return;
    }
    const AnimatorStep& step = found->second[index];
    const AnimatorRectangle rectangle = end != 0 ? FinalRectangle(step) : InitialRectangle(step);
    if (step.mToFront)
    {
        // Raises the component without taking the keyboard focus.
        component->toFront(false);
    }
    SetTransformFor(component, rectangle);
    // Remembered for onSmartComponentResized, which has to work out the rectangle again from the
    // new root size.
    mCurrentSteps[component] = index;
}

void MultipleStepComponentAnimator::AnimateAll(int32_t d)
{
    mDirection = d > 0 ? 1 : 0;
    if (isTimerRunning())
    {
        stopTimer();
    }
    for (const auto& [component, steps] : mSteps)
    {
        // A component without steps takes part in nothing.
        if (!steps.empty())
        {
            AnimateComponent(component, d);
        }
    }
    mDirectionSignal(d);
    // The first tick runs at once and starts the timer again if there is anything to advance. In
    // disabled or immediate mode the same call reports the end, as the components are already in
    // place.
    timerCallback();
}

void MultipleStepComponentAnimator::AnimateComponent(SmartComponent* component, int32_t d)
{
    // A one-way animator ignores requests to go back, even for a component that is moving.
    if (mOneWay && d == 0)
    {
        return;
    }
    const std::vector<AnimatorStep>& steps = mSteps.at(component);
    if (mDisabled || mImmediate)
    {
        // Jumps to the far end of the whole sequence: the final rectangle of the last step going
        // forward, the initial rectangle of the first step going back.
        PlaceAtStep(component, d != 0 ? static_cast<uint32_t>(steps.size() - 1) : 0, d);
        return;
    }
    const auto running = mRunning.find(component);
    if (running != mRunning.end())
    {
        AnimatorStepState& state = running->second;
        // This component has finished but others have not. Its entry stays until StopAndReport
        // clears the map, and requests made before that leave it alone.
        if (!state.mRunning)
        {
            return;
        }
        // Any request turns a step in progress back from where it is.
        state.mDirection = 1 - state.mDirection;
        std::swap(state.mStart, state.mEnd);
        // Mirrors the time along with the rectangles. A linear step from 0 to 100 that is 200 of
        // 500 ms in shows 40; turned round, it is 300 ms into the way from 100 to 0, which is 40
        // again.
        state.mElapsed = state.mDuration - state.mElapsed;
        return;
    }
    // The first step alone decides this, here and where the sequence ends, so that freezing and
    // releasing match whatever the other steps say.
    if (steps.front().mDrawAsImage)
    {
        component->SetFrozen(true);
    }
    // Starts one place outside the list, since StartStep moves on before it looks. With 3 steps,
    // forward starts at -1 and plays 0, 1, 2; back starts at 3 and plays 2, 1, 0.
    StartStep(component, d, d != 0 ? -1 : static_cast<int64_t>(steps.size()));
}

void MultipleStepComponentAnimator::StartStep(SmartComponent* component, int32_t d, int64_t index)
{
    const std::vector<AnimatorStep>& steps = mSteps.at(component);
    const int64_t next = d == 1 ? index + 1 : index - 1;
    // Creates the entry for a component that is just starting; for one in progress it is the state
    // that AdvanceComponent holds by reference.
    AnimatorStepState& state = mRunning[component];
    if (mRoot != nullptr && next >= 0 && next < static_cast<int64_t>(steps.size()))
    {
        const AnimatorStep& step = steps[static_cast<size_t>(next)];
        mCurrentSteps[component] = static_cast<uint32_t>(next);
        const AnimatorRectangle initial = InitialRectangle(step);
        const AnimatorRectangle final = FinalRectangle(step);
        AnimatorStepState started;
        started.mStepIndex = static_cast<int32_t>(next);
        started.mDirection = d;
        // Going back plays the same step with its ends exchanged.
        started.mStart = d != 0 ? initial : final;
        started.mEnd = d != 0 ? final : initial;
        if (step.mNoStart)
        {
            // Starts from where the component is shown now, in either direction, in place of the
            // step's own starting rectangle.
            started.mStart = ShownRectangle(*component);
        }
        if (step.mToFront)
        {
            component->toFront(false);
        }
        started.mDuration = step.mDuration;
        started.mEasing = step.mEasing;
        started.mRunning = true;
        state = started;
        return;
    }
    // The sequence is over: equal rectangles, so its entry sets no transform at later ticks,
    // and the same request, so that each tick ends it again.
    state.mStepIndex = static_cast<int32_t>(index);
    state.mDirection = d;
    state.mRunning = false;
    state.mDuration = 0.0;
    state.mEasing = 0;
    state.mElapsed = 0.0;
    state.mStart = {};
    state.mEnd = {};
    if (!steps.empty() && steps.front().mDrawAsImage)
    {
        component->SetFrozen(false);
        component->repaint();
    }
}

// Draws before it checks the time. On the tick that passes the duration, Interpolate holds t at 1,
// so the step's end is shown before StartStep replaces the state.
void MultipleStepComponentAnimator::AdvanceComponent(SmartComponent* component,
                                                     AnimatorStepState& state, int64_t now)
{
    state.mElapsed += static_cast<double>((now - state.mLastTickTime) / ActionHelpers::kNanosPerMs);
    state.mLastTickTime = now;
    if (state.mStart.mX != state.mEnd.mX || state.mStart.mY != state.mEnd.mY)
    {
        const AnimatorRectangle shown{state.Interpolate(state.mStart.mX, state.mEnd.mX),
                                      state.Interpolate(state.mStart.mY, state.mEnd.mY),
                                      state.Interpolate(state.mStart.mWidth, state.mEnd.mWidth),
                                      state.Interpolate(state.mStart.mHeight, state.mEnd.mHeight)};
        SetTransformFor(component, shown);
    }
    // A duration of 0 is tested separately because the elapsed time may still be 0 on the first
    // tick, which is not greater than 0.
    if (state.mElapsed > state.mDuration || state.mDuration == 0.0)
    {
        StartStep(component, state.mDirection, state.mStepIndex);
    }
}

void MultipleStepComponentAnimator::timerCallback()
{
    // Also ends a movement under way when the disabling parameter changes: the next tick gets here
    // and reports the end.
    if (mDisabled || mImmediate)
    {
        stopTimer();
        mIsRunning(0);
        mEnded();
        return;
    }
    // Nothing was started, for example after a request to go back on a one-way animator, so no
    // running or ended signal is sent.
    if (mRunning.empty())
    {
        return;
    }
    const int64_t now = AnimationClock::Now();
    for (auto& [component, state] : mRunning)
    {
        // A stamp of 0 means that the step has not ticked yet. It takes the current time, so its
        // first tick adds nothing; otherwise the whole clock reading would count as elapsed.
        if (state.mLastTickTime == 0)
        {
            state.mLastTickTime = now;
        }
        AdvanceComponent(component, state, now);
        startTimer(kTimerPeriodMs);
    }
    // Sent on every tick that has states to advance, including the last one, where StopAndReport
    // follows it with 0.
    mIsRunning(1);
    const bool anyRunning = std::any_of(mRunning.begin(), mRunning.end(),
                                        [](const auto& entry) { return entry.second.mRunning; });
    if (anyRunning)
    {
        return;
    }
    StopAndReport();
}

void MultipleStepComponentAnimator::StopAndReport()
{
    // Emptied before the signals go out, so that a slot which asks for a new animation starts from
    // a clean map and is not refused by finished entries.
    mRunning.clear();
    stopTimer();
    mIsRunning(0);
    mEnded();
}

void MultipleStepComponentAnimator::SetImmediateMode(bool immediate)
{
    mImmediate = immediate;
    // With nothing under way only the flag changes, and no signal is sent.
    if (!immediate || mRunning.empty())
    {
        return;
    }
    // A sequence under way ends on the rectangle it was heading for.
    const std::map<SmartComponent*, AnimatorStepState> running = mRunning;
    mRunning.clear();
    for (const auto& [component, state] : running)
    {
        const auto steps = mSteps.find(component);
        if (steps == mSteps.end() || steps->second.empty())
        {
            continue;
        }
        const int32_t d = state.mDirection != 0 ? 1 : 0;
        // Goes to the end of the whole sequence and not just of the current step: moving forward
        // through 3 steps, it shows the final rectangle of index 2.
        PlaceAtStep(component, d != 0 ? static_cast<uint32_t>(steps->second.size() - 1) : 0, d);
        if (steps->second.front().mDrawAsImage)
        {
            component->SetFrozen(false);
            component->repaint();
        }
    }
    StopAndReport();
}

// Drops the movement where it is, without placing the components at an end. The stop is reported
// if the timer was running, but the ended signal is not sent.
void MultipleStepComponentAnimator::Interrupt()
{
    mRunning.clear();
    if (isTimerRunning())
    {
        stopTimer();
        mIsRunning(0);
    }
}

void MultipleStepComponentAnimator::UpdateViewFromModel(int32_t id)
{
    // A role without a parameter has the id -1, so without the first test an id of -1 would match
    // it.
    if (id == -1 || (id != mDisableParamId && id != mPositionParamId))
    {
        return;
    }
    const float value = std::clamp(GetController(id).GetValue(), 0.0f, 1.0f);
    if (id == mDisableParamId)
    {
        // Any value above 0 disables. This sets the flag alone; a movement in progress is ended by
        // the next tick.
        mDisabled = value > 0.0f;
        return;
    }
    // Splits the range in the middle: 0.49 asks for direction 0, 0.5 for direction 1. Values on
    // the same side as the present direction start nothing, and changes before the interface is
    // loaded are left to onAllGUILoaded.
    const uint8_t d = value >= 0.5f ? 1 : 0;
    if (d != mDirection && mGuiLoaded)
    {
        mDirection = d;
        AnimateAll(d);
    }
}

void MultipleStepComponentAnimator::onSmartComponentResized(SmartComponent* component)
{
    if (component != mRoot || mRoot == nullptr)
    {
        return;
    }
    // PlaceAtStep writes the entry it visits again: the copy keeps the walk simple.
    const std::map<SmartComponent*, uint32_t> current = mCurrentSteps;
    for (const auto& [placed, index] : current)
    {
        // The direction picks the end of the step: its final rectangle after a forward request,
        // its initial one after a request to go back.
        PlaceAtStep(placed, index, mDirection);
    }
}

// The maps use raw pointers as keys, so the deletion of the root or of any animated component
// clears all of them and stops the timer. With mSteps empty, later requests find nothing to
// animate.
void MultipleStepComponentAnimator::onSmartComponentDeleted(SmartComponent*)
{
    stopTimer();
    mRoot = nullptr;
    mSteps.clear();
    mInitialSteps.clear();
    mCurrentSteps.clear();
    mRunning.clear();
}

// Places the components once the interface is loaded. The initial steps come first, so the
// position parameter, read after them, has the last word where it asks for another direction.
void MultipleStepComponentAnimator::onAllGUILoaded()
{
    for (const auto& [component, index] : mInitialSteps)
    {
        // An index past the list is ignored, which also covers a component without steps.
        if (index < mSteps.at(component).size())
        {
            PlaceAtStep(component, index, 0);
        }
    }
    // Has to be set before the call below, because UpdateViewFromModel ignores the position until
    // then.
    mGuiLoaded = true;
    if (mPositionParamId != -1)
    {
        const bool wasDisabled = mDisabled;
        // Disabled for this one call, so that the components jump to the stored position instead
        // of moving there as the interface opens. The earlier flag is put back afterwards.
        mDisabled = true;
        UpdateViewFromModel(mPositionParamId);
        mDisabled = wasDisabled;
    }
}
} // namespace Kestavo::JuceKestavoLib
