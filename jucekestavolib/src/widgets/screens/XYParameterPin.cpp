/*
 * Ties a component's place inside its parent to two parameter values, in both directions. A model
 * change enters through UpdateViewFromModel and reaches UpdatePosition, which reads both
 * controllers, works out a pixel target and either jumps there or lets the timer walk the pin
 * there through OnAnimationTick. A drag runs the other way: pixels become values, the values go to
 * the controllers, and UpdatePosition reads them back. These paths share mX and mY, the start and
 * target points, and the parent pointer that ResolveParent fills on first need.
 */
#include "widgets/screens/XYParameterPin.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "easing/Easing.h"
#include "widgets/screens/DecimalInteger.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int64_t kNanosecondsPerMillisecond = 1000000;

// A dragged offset over the span the pin can travel, limited to 0 .. 1; a span of 0 (parent and
// pin of one size) gives 0 instead of dividing by it.
float Clamped(int32_t offset, int32_t span)
{
    if (span <= 0)
    {
        return 0.0f;
    }
    const float value = static_cast<float>(offset) / static_cast<float>(span);
    return value <= 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}
} // namespace

void XYParameterPinTimer::timerCallback()
{
    mPin.OnAnimationTick();
}

XYParameterPin::XYParameterPin(const std::string& name,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<std::string>& titles,
                               const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, titles, titles.size(), titles, ids)
    , ISmartComponentListener(name + "_Listener")
{
    // XId and YId index entries 0 and 1 of the parameter list without a check of their own, so
    // both are checked before the pin is used.
    CheckRequiredParam(0);
    CheckRequiredParam(1);
}

XYParameterPin::~XYParameterPin()
{
    // Gestures end first, while the lambda in mGestures can still reach GetController. The timer
    // holds a plain reference to the pin, so it must stop before the pin goes. A parent that
    // outlives the pin would otherwise keep a pointer to a destroyed listener.
    mGestures.EndAll();
    if (mTimer != nullptr)
    {
        mTimer->stopTimer();
        mTimer.reset();
    }
    if (mListeningToParent && mParent != nullptr)
    {
        mParent->RemoveListener(this);
    }
}

std::unique_ptr<XYParameterPin> XYParameterPin::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared,
                                                       IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // Entries beyond the second pass this check, but X and Y remain the first two.
    if (params.mTitles.size() < 2 || params.mIds.size() < 2 || params.mTitles[0].empty() ||
        params.mTitles[1].empty())
    {
        KESTAVO_THROW("XYParameterPin " + name +
                      ": needs two multiple_params entries with a title, for X and Y.");
    }
    auto pin = std::make_unique<XYParameterPin>(name, shared.GetParameterControllerGenerator(),
                                                params.mTitles, params.mIds);
    if (const XmlAttribute* time = GetAttributeFromNodeOrStyle("time-ms", node, style))
    {
        pin->SetAnimationTime(ParseDecimalInteger(AttributeText(time)));
    }
    if (const XmlAttribute* reset = GetAttributeFromNodeOrStyle("reset-from-parent", node, style))
    {
        pin->SetResetFromParent(ParseDecimalInteger(AttributeText(reset)) != 0);
    }
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *pin, false);
    pin->InitMidiAssignables(midi, pin.get());
    return pin;
}

void XYParameterPin::SetAnimationTime(int32_t milliseconds)
{
    // Zero and negative times are stored as 0, which UpdatePosition takes as a jump. A timer made
    // earlier stays when the time returns to 0.
    mAnimationTime = milliseconds > 0 ? milliseconds : 0;
    if (mAnimationTime > 0 && mTimer == nullptr)
    {
        mTimer = std::make_unique<XYParameterPinTimer>(*this);
    }
}

void XYParameterPin::ResolveParent()
{
    // The pointer is looked up again while it is null, so a pin without a parent can find one
    // later. The cast gives null for a parent that is no SmartComponent.
    if (mParent == nullptr)
    {
        mParent = dynamic_cast<DeclarativeUI::SmartComponent*>(getParentComponent());
    }
}

void XYParameterPin::UpdatePosition(bool animate)
{
    ResolveParent();
    mX = GetController(XId()).GetValue();
    mY = GetController(YId()).GetValue();
    juce::Point<int> target;
    if (mParent != nullptr)
    {
        const int32_t width = mParent->getWidth();
        const int32_t height = mParent->getHeight();
        // With a 200 x 100 parent, a 20 x 20 pin, X 0.5 and Y 0.25, x is 180 * 0.5 = 90 and y is
        // 100 - 80 * 0.25 - 20 = 60. Y is turned over because pixel rows grow downwards.
        target.x = static_cast<int32_t>(std::trunc(static_cast<float>(width - getWidth()) * mX));
        target.y = height -
                   static_cast<int32_t>(std::trunc(static_cast<float>(height - getHeight()) * mY)) -
                   getHeight();
    }
    if (mAnimationTime <= 0 || !animate || !mPositioned || mTimer == nullptr)
    {
        mPositioned = true;
        mTargetPosition = target;
        if (mTimer != nullptr)
        {
            // A leftover tick would pull the pin back onto its old path.
            mTimer->stopTimer();
        }
        setTopLeftPosition(target);
        return;
    }
    // A change during an animation starts a new one from wherever the pin is now, so the pin does
    // not jump.
    mStartPosition = getPosition();
    mTargetPosition = target;
    mPositioned = true;
    mStartTime = AnimationClock::Now();
    mTimer->stopTimer();
    mTimer->startTimer(kAnimationIntervalMs);
}

void XYParameterPin::OnAnimationTick()
{
    const int64_t elapsed = (AnimationClock::Now() - mStartTime) / kNanosecondsPerMillisecond;
    const float f = mAnimationTime > 0
                        ? static_cast<float>(elapsed) / static_cast<float>(mAnimationTime)
                        : 1.0f;
    if (f >= 1.0f)
    {
        // The stored target is set directly, so the pin lands exactly on it however late the last
        // tick comes.
        setTopLeftPosition(mTargetPosition);
        if (mTimer != nullptr)
        {
            mTimer->stopTimer();
        }
        return;
    }
    const auto along = [f](int start, int target)
    {
        // After 50 ms of a 200 ms animation f is 0.25, and a move from 10 to 90 stands at 10 *
        // 0.75 + 90 * 0.25 = 30.
        return static_cast<int>(
            std::trunc(static_cast<float>(start) * (1.0f - f) + static_cast<float>(target) * f));
    };
    setTopLeftPosition(along(mStartPosition.x, mTargetPosition.x),
                       along(mStartPosition.y, mTargetPosition.y));
}

void XYParameterPin::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    repaint();
}

void XYParameterPin::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    repaint();
}

void XYParameterPin::mouseDown(const juce::MouseEvent& event)
{
    // Drag steps are measured from this place and not from the previous step, so rounding does not
    // add up.
    mPositionAtMouseDown = getPosition();
    SmartComponent::mouseDown(event);
}

void XYParameterPin::mouseDrag(const juce::MouseEvent& event)
{
    // JUCE gives both points relative to the pin's current place, so their difference is the whole
    // offset since the press, even though the pin moves during the drag.
    const auto dx = static_cast<int32_t>(std::round(event.position.x - event.mouseDownPosition.x));
    const auto dy = static_cast<int32_t>(std::round(event.position.y - event.mouseDownPosition.y));
    const int32_t x = mPositionAtMouseDown.x + dx;
    const int32_t y = mPositionAtMouseDown.y + dy;
    ResolveParent();
    float valueX = mX;
    float valueY = mY;
    if (mParent != nullptr)
    {
        valueX = Clamped(x, mParent->getWidth() - getWidth());
        const int32_t spanY = mParent->getHeight() - getHeight();
        // The top row is value 1: with a span of 80, y = 20 gives 1 - 0.25 = 0.75.
        valueY = spanY > 0 ? 1.0f - Clamped(y, spanY) : 0.0f;
    }
    // Writing X may call UpdateViewFromModel back, which reads both values again: Y is taken
    // before.
    mGestures.Touch(XId());
    mGestures.Touch(YId());
    SetValue(XId(), valueX, false);
    SetValue(YId(), valueY, false);
    // Places the pin from the values the controllers now hold, and stops an animation that a
    // callback from the writes above may have started.
    UpdatePosition(false);
    SmartComponent::mouseDrag(event);
}

void XYParameterPin::mouseUp(const juce::MouseEvent& event)
{
    mGestures.EndAll();
    SmartComponent::mouseUp(event);
}

void XYParameterPin::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (GetMidiAssignable(XId()).IsAssigning() || GetMidiAssignable(YId()).IsAssigning())
    {
        return;
    }
    if (GetController(XId()).AllowsReset())
    {
        // Both defaults are read before either write, as a write may call back into the view. X
        // alone decides whether the pair may be reset.
        const float x = GetController(XId()).GetDefaultValue();
        const float y = GetController(YId()).GetDefaultValue();
        SetValue(XId(), x, false);
        SetValue(YId(), y, false);
        UpdatePosition(false);
    }
    SmartComponent::mouseDoubleClick(event);
}

void XYParameterPin::onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                                   const juce::MouseEvent& event)
{
    if (component != nullptr && component == mParent.getComponent())
    {
        mouseDoubleClick(event);
    }
}

void XYParameterPin::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Clearing the flag keeps the destructor from calling RemoveListener on the deleted parent. A
    // pin that never listened relies on the SafePointer becoming null instead.
    if (component != nullptr && component == mParent.getComponent())
    {
        mListeningToParent = false;
        mParent = nullptr;
    }
}

void XYParameterPin::parentSizeChanged()
{
    SmartComponent::parentSizeChanged();
    UpdatePosition(false);
}

void XYParameterPin::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    ResolveParent();
    // The flag keeps a repeated call from adding the listener twice.
    if (mParent != nullptr && mResetFromParent && !mListeningToParent)
    {
        mParent->AddListener(this);
        mListeningToParent = true;
    }
}

void XYParameterPin::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    UpdatePosition(false);
}

std::pair<int32_t, int32_t> XYParameterPin::GetPopupPosition()
{
    ResolveParent();
    if (mParent == nullptr)
    {
        return {getX(), getY()};
    }
    const juce::Component* top = getTopLevelComponent();
    const juce::Point<int> pin = getScreenPosition();
    const juce::Point<int> origin = top->getScreenPosition();
    const float scale = GetRenderScale();
    const float x = static_cast<float>(pin.x - origin.x + getWidth());
    // Taking off the pin's own y leaves the parent's top edge, so the popup's height does not
    // follow the pin; x is the pin's right edge.
    const float y = static_cast<float>(pin.y - origin.y - getY());
    return {static_cast<int32_t>(x / scale), static_cast<int32_t>(y / scale)};
}

void XYParameterPin::UpdateViewFromModel(int32_t /*id*/)
{
    // The id is not needed, because UpdatePosition reads both values again.
    UpdatePosition(true);
}

void XYParameterPin::GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list)
{
    std::ostringstream text;
    // The classic locale keeps a point as the decimal sign: 0.5 and 0.25 give "X:0.500, Y:0.250".
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(3) << "X:" << mX << ", Y:" << mY;
    DeclarativeUI::ControlledParamInfo info;
    info.mParamId = XId();
    info.mTitle = GetParamTitle(XId());
    info.mValueText = text.str();
    list.push_back(std::move(info));
}
} // namespace Kestavo::JuceKestavoLib
