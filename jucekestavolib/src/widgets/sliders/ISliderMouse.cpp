// The slider's mouse: press, drag, release with the cursor's return after an unbounded drag,
// double click, wheel, enter, exit and move. Each handler gives the composition the first look
// (InterceptMouseEvent, InterceptMouseWheel), then changes the value, then calls the smart
// component's own handler for its signals, log line and listeners.

#include "CLog.h"
#include "math/FloatToString.h"
#include "widgets/sliders/ISlider.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::IParameterController;

namespace
{
/** Ctrl or the right button asks for the fine sensitivity. */
constexpr int kFineTuneModifiers =
    juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier;

/** The event's position on the screen, unrounded. */
juce::Point<float> ScreenPosition(const juce::MouseEvent& event)
{
    // An event without a component has nothing to convert from, so its position is used as it
    // stands.
    return event.eventComponent != nullptr
               ? event.eventComponent->localPointToGlobal(event.position)
               : event.position;
}

} // namespace

// A disabled slider still takes the mouse when it is set to react while disabled.
bool ISlider::Reacts() const
{
    return !IsDisabledForEvents() || GetReactToMouseWhenDisabled();
}

bool ISlider::Handles(const juce::MouseEvent& event) const
{
    // Events of other components (a child this slider listens to) are theirs.
    return Reacts() && (event.eventComponent == nullptr || event.eventComponent == this);
}

float ISlider::AxisPosition(juce::Point<float> point) const
{
    return IsHorizontal() ? point.x : point.y;
}

// Gives the change of the normalized value per pixel of drag. The first rule that applies wins:
// the composition's own answer, follow-mouse, the fine modifiers, the automatic value for discrete
// parameters, then the plain mSensitivity.
float ISlider::GetDragSensitivity(const juce::MouseEvent& event, int32_t paramId)
{
    const float answer = GetFeatureSensitivity(event, paramId);
    // A composition's answer that is not a number counts as none.
    if (std::isfinite(answer) && std::fabs(answer) != kNoFeatureSensitivity)
    {
        return answer;
    }
    // A finite answer that gets here has the magnitude of kNoFeatureSensitivity. It gives no
    // amount, but a negative sign still turns the direction of the sensitivity worked out below.
    const bool reversed = std::isfinite(answer) && answer < 0.0f;
    IParameterController& controller = GetController(paramId);
    // Five values have four steps between them. The test for steps > 0 keeps the divisions below
    // from dividing by zero.
    const int32_t steps = controller.GetValueCount() - 1;
    const bool discreteAuto = controller.IsDiscrete() && mDiscreteAutoSensitivity && steps > 0;
    float sensitivity = mSensitivity;
    if (mFollowMouse)
    {
        const int length = IsHorizontal() ? getWidth() : getHeight();
        // The whole length covers the whole range: on a 200 pixel slider one pixel is 0.005. A
        // slider without a size yet falls back to mSensitivity.
        sensitivity = length > 0 ? 1.0f / static_cast<float>(length) : mSensitivity;
    }
    else if (mFineTune && (event.mods.getRawFlags() & kFineTuneModifiers) != 0)
    {
        sensitivity = mFineSensitivity;
        if (discreteAuto)
        {
            // The lower limit means one step takes at most 200 pixels of fine drag: with 10 steps
            // it is 0.0005 per pixel, and a step is 0.1.
            sensitivity = std::max(0.005f / static_cast<float>(steps), mFineSensitivity);
        }
    }
    else if (discreteAuto)
    {
        // Above 25 steps a step takes 15 pixels: with 100 steps it is about 0.00067 per pixel for
        // a step of 0.01. With fewer steps it takes at most 50 pixels, and less when mSensitivity
        // is the larger.
        sensitivity = steps > 25 ? 0.06666667f / static_cast<float>(steps)
                                 : std::max(0.02f / static_cast<float>(steps), mSensitivity);
    }
    return reversed ? -sensitivity : sensitivity;
}

// A positive offset means a higher value: to the right when horizontal, upwards when vertical.
// Screen y grows downwards, so the vertical difference is turned round: from 100 to 90 gives 10.
float ISlider::GetPixelOffset(const juce::MouseEvent& event) const
{
    // An incremental drag measures from the screen origin, which MouseDrag moves along as the
    // value changes. Otherwise the distance is the one from the component origin.
    if (mIncrementalDrag)
    {
        const float screen = AxisPosition(ScreenPosition(event));
        return IsHorizontal() ? screen - mDragOriginOnScreen : mDragOriginOnScreen - screen;
    }
    const float position = AxisPosition(event.position);
    return IsHorizontal() ? position - mDragOriginInComponent : mDragOriginInComponent - position;
}

// Opens the edit and stores the point and value that MouseDrag measures from. The edit is opened
// even when an assignment takes the press; EndEdit is called by mouseUp or by ReleaseIfGone.
void ISlider::StartDrag(const juce::MouseEvent& event, int32_t paramId, float value)
{
    IParameterController& controller = GetController(paramId);
    controller.BeginEdit(0);
    const MappingTools::ValueRange& range = GetRangeFor(paramId, true);
    // The remainder is the parameter's own (not mirrored), as the writes that add it.
    const float model = std::clamp(mReverse ? 1.0f - value : value, 0.0f, 1.0f);
    // On a reversed slider a shown value of 0.3 is 0.7 for the parameter, and the remainder is
    // taken from that.
    mPrecisionRemainder = Remainder(range.FromNormalized(model), range);
    const bool taken = controller.NotifyTouched(event.mods.isRightButtonDown(), false);
    // A press an assignment took stays that: its drag moves nothing, also once the assignment
    // ended the mode.
    mPressTaken = taken || IsInAssignmentMode(paramId);
    // The old origins and start value stay in place here, which is why mouseDrag must test
    // mPressTaken before it calls MouseDrag.
    if (mPressTaken)
    {
        return;
    }
    mDragStartValue = value;
    mDragParamId = paramId;
    // Kept so that MouseDrag notices when the sensitivity changes during the drag, for example
    // when Ctrl goes down.
    mDragSensitivity = GetDragSensitivity(event, paramId);
    mDragOriginOnScreen = AxisPosition(ScreenPosition(event));
    mDragOriginInComponent = AxisPosition(event.position);
    mIncrementalDrag = false;
}

// Works out the new value from the distance dragged and returns it. A normal drag adds the full
// distance since the origin to the start value: 30 pixels at 0.005 pass a delta of 0.15 to
// ApplyValueDelta. An incremental drag adds the distance since the last change to the current
// value. With snap off nothing is written to the parameter.
float ISlider::MouseDrag(const juce::MouseEvent& event, int32_t paramId, float current,
                         float sensitivity, bool snap, bool restart)
{
    // Another parameter, or an id set to -1 by mouseUp or mouseEnter, starts a new measurement
    // here. Both origins become this event's position, so the offset of this call is 0 and the
    // value does not jump.
    if (paramId != mDragParamId || restart)
    {
        mDragParamId = paramId;
        mDragStartValue = current;
        mDragOriginOnScreen = AxisPosition(ScreenPosition(event));
        mDragOriginInComponent = AxisPosition(event.position);
        mDragSensitivity = sensitivity;
    }
    else if (sensitivity != mDragSensitivity)
    {
        // Until the next press each event moves the value by its own distance.
        mIncrementalDrag = true;
    }
    const float offset = GetPixelOffset(event);
    const float base = mIncrementalDrag ? current : mDragStartValue;
    auto [target, restartOrigin] = ApplyValueDelta(base, offset * sensitivity, paramId);
    // A NaN would pass through fmod and clamp and reach the parameter, so the value stays at the
    // base instead.
    if (!std::isfinite(target))
    {
        target = base;
    }
    if (mValueWrap && paramId == GetPaintedParamId())
    {
        // A target of 1.1 comes out as 0.1. fmod keeps the sign, so -0.2 stays -0.2 and needs the
        // added 1 to become 0.8. Exactly 1 becomes 0.
        target = std::fmod(target, 1.0f);
        if (target < 0.0f)
        {
            target += 1.0f;
        }
    }
    // Must be read before the clamp, which hides the overshoot. StepWheelAsDrag uses it after the
    // drag to decide whether to keep its offset.
    mDragOutOfRange = target > 1.0f || target < 0.0f;
    const float value = std::clamp(target, 0.0f, 1.0f);
    // At a bound the origin moves along with the pointer. Otherwise a pointer 80 pixels past the
    // end would have to travel those 80 pixels back before the value moved.
    if (mUnboundedDrag && ((offset < 0.0f && value == 0.0f) || (offset > 0.0f && value == 1.0f)))
    {
        restartOrigin = true;
    }
    float written = value;
    if (snap && value != current)
    {
        // Listeners to the new value may delete the slider. After that the method may touch
        // nothing but its locals.
        const juce::Component::BailOutChecker checker(this);
        // The magnitude is compared because a reversed sensitivity is negative.
        written = SnapAndSetValue(value, paramId, mHasCustomMapping,
                                  std::fabs(sensitivity) >= mFineSensitivity);
        if (checker.shouldBailOut())
        {
            return written;
        }
    }
    // The origin moves when the value did, or when the target is the base itself, as at a bound.
    // If snapping held the value back (base 0.5, target 0.55, written 0.5), the origin stays, so
    // the distance adds up until the next step is reached.
    if (restartOrigin && (written != base || value == base))
    {
        mDragStartValue = written;
        mDragOriginInComponent = AxisPosition(event.position);
    }
    LogDrag(written, sensitivity, offset);
    if (written != base || restartOrigin)
    {
        // The screen origin follows the changes during a normal drag too. A switch to incremental
        // dragging then continues from the last change and not from the press.
        mDragOriginOnScreen = AxisPosition(ScreenPosition(event));
    }
    return written;
}

void ISlider::LogDrag(float value, float sensitivity, float offset) const
{
    // Tested first so that a drag formats no numbers while this log is off.
    if (!CLog::IsEnabled("gui_event", LogLevel::Notice))
    {
        return;
    }
    CLog::Log("gui_event", LogLevel::Notice,
              "ISlider::MouseDrag mGuiOldValueNormalized=", FormatGeneral(mDragStartValue),
              " - mParamFloatValue=", FormatGeneral(value),
              "\n[LOG] ## inSensitivity = ", FormatGeneral(sensitivity),
              "\n[LOG] ## mouseDiff = ", FormatGeneral(offset * sensitivity),
              "\n[LOG] ## offset = ", FormatGeneral(offset));
}

void ISlider::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!Handles(event))
                      {
                          return;
                      }
                      // Remembered for the whole press: letting go of Shift halfway must not turn
                      // a move of the widget into a change of value. mouseUp clears it.
                      mDeveloperPress = IsDebugSelected() && event.mods.isShiftDown();
                      if (mDeveloperPress)
                      {
                          SmartComponent::mouseDown(event);
                          return;
                      }
                      if (mUnboundedDrag && event.source.isMouse())
                      {
                          // The event's source is const. The copy is a light handle to the same
                          // mouse, so the switch acts on the real pointer.
                          juce::MouseInputSource source = event.source;
                          source.enableUnboundedMouseMovement(true);
                      }
                      int32_t id = GetMainParamId();
                      if (!InterceptMouseEvent(kSliderMouseDown, event, id))
                      {
                          mTargetedParamId = id;
                          StartDrag(event, id, GetViewValue(id));
                          // Set only when the slider itself began the drag; ReleaseIfGone relies
                          // on this to know that there is an edit to close.
                          mPressed = true;
                      }
                      SmartComponent::mouseDown(event);
                  });
}

void ISlider::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      if (!Handles(event))
                      {
                          return;
                      }
                      // A Shift-drag of the widget the debug window selected moves it.
                      if (mDeveloperPress || (IsDebugSelected() && event.mods.isShiftDown()))
                      {
                          SmartComponent::mouseDrag(event);
                          return;
                      }
                      // Set before the tests below, so a drag that the composition handles or that
                      // is blocked still counts as one in mouseUp, for the release point and the
                      // hover animation.
                      mDragging = true;
                      int32_t id = GetMainParamId();
                      // The composition is asked last, so it does not see a drag that is blocked
                      // or belongs to an assignment. mDragEventType tells it a wheel step from a
                      // real drag.
                      if (mDragBlocked || mPressTaken || IsInAssignmentMode(id) ||
                          InterceptMouseEvent(mDragEventType, event, id))
                      {
                          SmartComponent::mouseDrag(event);
                          return;
                      }
                      mTargetedParamId = id;
                      const juce::Component::BailOutChecker checker(this);
                      MouseDrag(event, id, GetViewValue(id), GetDragSensitivity(event, id), true,
                                false);
                      // The write in MouseDrag may have deleted the slider, and then the base
                      // handler must not run.
                      if (!checker.shouldBailOut())
                      {
                          SmartComponent::mouseDrag(event);
                      }
                  });
}

// Picks the point where the pointer returns after a drag, in the slider's own coordinates. It
// works from its arguments alone; an unknown mode gives no point.
std::optional<juce::Point<int>> ISlider::GetReleasePoint(int32_t mode,
                                                         const ReleaseGeometry& geometry)
{
    switch (mode)
    {
        case kDragReleaseClick:
            return geometry.press;
        case kDragReleaseMiddle:
            return juce::Point<int>(geometry.width / 2, geometry.height / 2);
        case kDragReleaseValue:
        {
            // The distance is rounded before the comparison. With a snap distance of 5, a move of
            // 4.4 pixels counts as 4 and returns to the press, while 4.6 counts as 5 and goes to
            // the middle of the value's bounds.
            const auto distance = static_cast<int>(
                std::lround(geometry.press.toFloat().getDistanceFrom(geometry.release.toFloat())));
            if (distance < geometry.snapDistance)
            {
                return geometry.press;
            }
            return geometry.valueBounds.getCentre().roundToInt();
        }
        default:
            return std::nullopt;
    }
}

std::optional<juce::Point<int>> ISlider::ScreenReleasePoint(const juce::MouseEvent& event)
{
    // A click without a drag gives no point. mouseUp must therefore call this before it clears
    // mDragging.
    if (!Reacts() || !mDragging)
    {
        return std::nullopt;
    }
    ReleaseGeometry geometry;
    geometry.press = event.mouseDownPosition.roundToInt();
    geometry.release = event.position.roundToInt();
    geometry.width = getWidth();
    geometry.height = getHeight();
    geometry.snapDistance = mReleaseSnapDistance;
    // The bounds are worked out just for the mode that reads them.
    if (mDragReleasePos == kDragReleaseValue)
    {
        geometry.valueBounds =
            GetValueBounds(GetViewValue(GetPaintedParamId()), 8.0f * GetLoadHeightScale());
    }
    const std::optional<juce::Point<int>> point = GetReleasePoint(mDragReleasePos, geometry);
    if (!point)
    {
        return std::nullopt;
    }
    return localPointToGlobal(*point);
}

void ISlider::mouseUp(const juce::MouseEvent& event)
{
    GuardCallback("mouseUp",
                  [this, &event]
                  {
                      // The test is on the component alone, not on Handles: a slider disabled
                      // during the press still has to give the pointer back and clear its flags.
                      if (event.eventComponent != nullptr && event.eventComponent != this)
                      {
                          return;
                      }
                      // Read and cleared in one go, so the next press starts without it.
                      if (std::exchange(mDeveloperPress, false))
                      {
                          SmartComponent::mouseUp(event);
                          return;
                      }
                      // Only a real drag moved the source unboundedly: a release made by code (a
                      // Return key's click, a replay) leaves the pointer where it is.
                      if (mUnboundedDrag && event.source.isMouse() &&
                          event.source.isUnboundedMouseMovementEnabled())
                      {
                          RestoreMousePosition(event, ScreenReleasePoint(event));
                      }
                      // mouseExit starts no fade-out during a drag. If the pointer ended outside,
                      // the fade is started here, while mDragging still tells that there was a
                      // drag.
                      if (mHoverAnimation && !isMouseOver(false) && mDragging)
                      {
                          mHoverTimer.Restart(false);
                      }
                      mDragging = false;
                      mPressed = false;
                      mPressTaken = false;
                      if (!Reacts())
                      {
                          return;
                      }
                      int32_t id = GetMainParamId();
                      if (!InterceptMouseEvent(kSliderMouseUp, event, id))
                      {
                          // Closes the edit that StartDrag opened.
                          GetController(id).EndEdit(0);
                          // -1 means no automatic reset. It becomes a duration of 0, with which
                          // Restart merely stops a reset that is still running.
                          mResetTimer.SetDuration(mAutomaticResetMs != -1 ? mAutomaticResetMs : 0);
                          mResetTimer.Restart(GetViewValue(GetMainParamId()));
                      }
                      mWheelDragOffset = 0.0f;
                      if (mUseWheel)
                      {
                          // No parameter has a drag origin now, so the next MouseDrag sets new
                          // ones.
                          mDragParamId = -1;
                      }
                      SmartComponent::mouseUp(event);
                  });
}

void ISlider::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    ReleaseIfGone();
}

void ISlider::visibilityChanged()
{
    SmartComponent::visibilityChanged();
    ReleaseIfGone();
}

// Ends the press of a slider that was hidden or taken out of its window, without waiting for a
// mouse-up. It does nothing without a press of its own or while the slider is still showing.
void ISlider::ReleaseIfGone()
{
    if (!mPressed || isShowing())
    {
        return;
    }
    GuardCallback("ReleaseIfGone",
                  [this]
                  {
                      mPressed = false;
                      mDragging = false;
                      mResetTimer.stopTimer();
                      const int32_t id = GetMainParamId();
                      // There is no animation for a slider out of sight: the value goes straight
                      // to the default, still inside the open edit.
                      if (mAutomaticResetMs > 0)
                      {
                          SetMainNormalizedValue(GetViewDefaultValue(-1));
                      }
                      GetController(id).EndEdit(0);
                  });
}

void ISlider::mouseDoubleClick(const juce::MouseEvent& event)
{
    GuardCallback("mouseDoubleClick",
                  [this, &event]
                  {
                      if (!Handles(event))
                      {
                          return;
                      }
                      int32_t id = GetMainParamId();
                      if (IsInAssignmentMode(id))
                      {
                          return;
                      }
                      if (!InterceptMouseEvent(kSliderDoubleClick, event, id) &&
                          GetController(id).AllowsReset())
                      {
                          // What was left over from an earlier drag must not be added to the reset
                          // value.
                          mPrecisionRemainder = 0.0f;
                          const MappingTools::ValueRange& range = GetRangeFor(id, true);
                          // Ctrl writes the present value again instead of resetting it. Otherwise
                          // a custom reset value goes before the default.
                          const float reset = event.mods.isCtrlDown() ? GetViewValue(id)
                                              : mCustomResetValue     ? *mCustomResetValue
                                                                      : GetViewDefaultValue(id);
                          const juce::Component::BailOutChecker checker(this);
                          const float written = SetNormalizedValue(reset, id, range, false);
                          if (checker.shouldBailOut())
                          {
                              return;
                          }
                          // A drag measures from this start value, so it has to follow the reset
                          // or the old value would come back.
                          mDragStartValue = written;
                      }
                      SmartComponent::mouseDoubleClick(event);
                  });
}

void ISlider::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    GuardCallback("mouseWheelMove",
                  [this, &event, &wheel]
                  {
                      // Dropped here are the run-on events after a wheel gesture and a second
                      // event with the same time as the last, which would move the value twice.
                      if (!Handles(event) || wheel.isInertial ||
                          (mLastWheelTime && *mLastWheelTime == event.eventTime))
                      {
                          return;
                      }
                      mLastWheelTime = event.eventTime;
                      // Mouse buttons are taken out first, so Shift counts as alone even while a
                      // button is held.
                      const bool shiftAlone = event.mods.withoutMouseButtons() ==
                                              juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
                      if (!mUseWheel || (shiftAlone && mOrientation == 0))
                      {
                          // The parent (a scrolled view) gets it, in its own coordinates.
                          juce::Component::mouseWheelMove(event, wheel);
                          return;
                      }
                      // Undoes a reversed scrolling direction, so the sign follows the wheel's own
                      // movement.
                      const float delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
                      const juce::Component::BailOutChecker checker(this);
                      // The signal carries 1 for up and 0 for down, and an answer of false ends
                      // the handling.
                      if (!FireSignal(mMouseWheelMove, static_cast<int>(delta > 0.0f ? 1 : 0)))
                      {
                          return;
                      }
                      if (mDiscreteWheel && wheel.isSmooth)
                      {
                          // Smooth devices send many small movements, so they are added up until
                          // they are worth one step. Three events of 0.04 give 0.12: the third one
                          // steps and the sum starts again at 0.
                          mSmoothWheelSum += delta;
                          if (std::fabs(mSmoothWheelSum) < 0.1f)
                          {
                              return;
                          }
                          mSmoothWheelSum = 0.0f;
                      }
                      int32_t id = GetMainParamId();
                      if (InterceptMouseWheel(event, wheel, id) || checker.shouldBailOut())
                      {
                          return;
                      }
                      if (!mDiscreteWheel)
                      {
                          StepWheelAsDrag(event, delta);
                          return;
                      }
                      const int32_t main = GetMainParamId();
                      IParameterController& controller = GetController(main);
                      const float value = GetViewValue(main);
                      if (controller.IsDiscrete() && controller.GetValueCount() > 0)
                      {
                          const int32_t count = controller.GetValueCount();
                          // With 5 values and an offset of 1 the step is 1 / 4 = 0.25. A single
                          // value leaves nothing to step to, and the test avoids dividing by zero.
                          const float step = count > 1 ? static_cast<float>(mWheelNbItemsOffset) /
                                                             static_cast<float>(count - 1)
                                                       : 0.0f;
                          SetMainNormalizedValue(delta < 0.0f ? value - step : value + step);
                          return;
                      }
                      const MappingTools::ValueRange& range = GetRangeFor(main, true);
                      // The step is added in plain units and then mapped back, so it keeps its
                      // size there even where the mapping is not linear: 5.0 with a step of 0.1
                      // goes to 5.1.
                      const float plain = range.FromNormalized(value);
                      SetMainNormalizedValue(
                          range.ToNormalized(delta < 0.0f ? plain - mDiscreteWheelStepMapped
                                                          : plain + mDiscreteWheelStepMapped));
                  });
}

// Turns a wheel movement into a made-up drag event and sends it through mouseDrag, so it meets the
// same tests, sensitivity and snapping as a real drag.
void ISlider::StepWheelAsDrag(const juce::MouseEvent& event, float delta)
{
    // 20 pixels of drag per unit of wheel movement, measured from the last step on screen.
    const float previousOffset = mWheelDragOffset;
    // The offset runs against the wheel because y grows downwards. A delta of 0.1 gives -2, which
    // is 2 pixels up, or 2 to the right after the sign change for a horizontal slider. Both raise
    // the value.
    mWheelDragOffset -= 20.0f * delta;
    mIncrementalDrag = true;
    const juce::Point<float> position = IsHorizontal() ? juce::Point<float>(-mWheelDragOffset, 0.0f)
                                                       : juce::Point<float>(0.0f, mWheelDragOffset);
    // The slider is named as the event's component, so Handles accepts it and the screen position
    // can be worked out.
    const juce::MouseEvent drag(event.source, position, event.mods, event.pressure,
                                event.orientation, event.rotation, event.tiltX, event.tiltY, this,
                                this, event.eventTime, position, event.eventTime, 1, true);
    mDragOriginInComponent = 0.0f;
    mDragEventType = kSliderWheelDrag;
    const juce::Component::BailOutChecker checker(this);
    mouseDrag(drag);
    // The drag may have deleted the slider, and the lines below write to its members.
    if (checker.shouldBailOut())
    {
        return;
    }
    mDragEventType = kSliderMouseDrag;
    // A step that pushed past a bound keeps the old offset, so no distance builds up beyond it.
    if (mDragOutOfRange)
    {
        mWheelDragOffset = previousOffset;
    }
}

void ISlider::mouseEnter(const juce::MouseEvent& event)
{
    GuardCallback("mouseEnter",
                  [this, &event]
                  {
                      if (!Handles(event))
                      {
                          return;
                      }
                      // Wheel distance left from an earlier visit must not count towards the first
                      // step of this one.
                      mWheelDragOffset = 0.0f;
                      mSmoothWheelSum = 0.0f;
                      if (mUseWheel)
                      {
                          mDragParamId = -1;
                      }
                      if (mHoverAnimation)
                      {
                          mHoverTimer.Restart(true);
                      }
                      const juce::Component::BailOutChecker checker(this);
                      SmartComponent::mouseEnter(event);
                      if (!checker.shouldBailOut())
                      {
                          InterceptMouseEvent(kSliderMouseEnterExit, event, mTargetedParamId);
                      }
                  });
}

void ISlider::mouseExit(const juce::MouseEvent& event)
{
    GuardCallback("mouseExit",
                  [this, &event]
                  {
                      if (!Handles(event))
                      {
                          return;
                      }
                      // Tested before mDragging is cleared below: while a drag goes on outside the
                      // slider the hover look stays, and mouseUp fades it out.
                      if (mHoverAnimation && !mDragging)
                      {
                          mHoverTimer.Restart(false);
                      }
                      mDragging = false;
                      const juce::Component::BailOutChecker checker(this);
                      SmartComponent::mouseExit(event);
                      if (!checker.shouldBailOut())
                      {
                          InterceptMouseEvent(kSliderMouseEnterExit, event, mTargetedParamId);
                      }
                  });
}

void ISlider::mouseMove(const juce::MouseEvent& event)
{
    GuardCallback("mouseMove",
                  [this, &event]
                  {
                      const juce::Component::BailOutChecker checker(this);
                      SmartComponent::mouseMove(event);
                      // The base handler has already run at this point, so it also gets the moves
                      // that this slider does not handle.
                      if (checker.shouldBailOut() || !Handles(event))
                      {
                          return;
                      }
                      InterceptMouseEvent(kSliderMouseMove, event, mTargetedParamId);
                      // With no target yet the first entry becomes it. Without entries the id
                      // stays -1.
                      if (mTargetedParamId == -1 && GetEntryCount() != 0)
                      {
                          mTargetedParamId = GetParamIdFromIdx(0);
                      }
                  });
}
} // namespace Kestavo::JuceKestavoLib
