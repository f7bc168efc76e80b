// The stand-alone slider's mouse: press (with the jump of faders), drag (sensitivity, step
// override, wrap), release (toggle, pointer return, reset glide) and double click.

#include "CLog.h"
#include "math/FloatToString.h"
#include "widgets/basic/Slider.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::IParameterController;

namespace
{
/** The event's position on the screen, unrounded. */
juce::Point<float> ScreenPosition(const juce::MouseEvent& event)
{
    // Screen coordinates stay put when the widget itself moves under the pointer, so two of these
    // points can be subtracted during a drag. Without an event component there is nothing to
    // convert from, and the event's own position is returned as it is.
    return event.eventComponent != nullptr
               ? event.eventComponent->localPointToGlobal(event.position)
               : event.position;
}

} // namespace

// Finds the point, in the slider's own coordinates, where the marker for geometry.mValue sits, so
// that mouseUp can put the pointer back there. It reads only its argument. Faders with a cursor
// image use the centre of the bounds that were passed in; the other faders and the bars run the
// value between two end margins. The rotary knob and the draggable text have no marker that
// travels, so they fall to the default and give the middle.
juce::Point<int> Slider::GetMarkerCentre(const SliderMarkerGeometry& geometry)
{
    const int32_t w = geometry.mWidth;
    const int32_t h = geometry.mHeight;
    const double v = geometry.mValue;
    // Height counts downwards while the value grows upwards, hence the subtraction from h. With h
    // = 200, a margin of 15 and v = 0.25, the travel is 170, trunc(42.5) = 42, and the result is
    // 200 - (42 + 15) = 143.
    const auto alongHeight = [&](int32_t margin)
    { return h - (static_cast<int32_t>(std::trunc((h - 2 * margin) * v)) + margin); };
    const auto alongWidth = [&](int32_t margin)
    { return margin + static_cast<int32_t>(std::trunc((w - 2 * margin) * v)); };
    switch (geometry.mStyle)
    {
        case kVerticalFader:
        case kVerticalFaderAndBar:
        {
            if (geometry.mHasCursorImage)
            {
                return geometry.mCursorBounds.getCentre();
            }
            // Half the cursor keeps the marker's centre from passing the ends, with a twentieth of
            // the length as the least margin. For h = 200 and a cursor of 30 this is max(15, 10) =
            // 15.
            const auto margin = static_cast<int32_t>(
                std::trunc(std::max(geometry.mFaderCursorSize * 0.5, h * 0.05)));
            return {w / 2, alongHeight(margin)};
        }
        case kVerticalBar:
        case kDraggableIcon:
            return {w / 2, alongHeight(static_cast<int32_t>(std::trunc(h * 0.05)))};
        case kHorizontalFader:
        case kHorizontalFaderAndBar:
        {
            if (geometry.mHasCursorImage)
            {
                return geometry.mCursorBounds.getCentre();
            }
            const auto margin = static_cast<int32_t>(
                std::trunc(std::max(geometry.mFaderCursorSize * 0.5, w * 0.05)));
            return {alongWidth(margin), h / 2};
        }
        case kHorizontalBar:
            return {alongWidth(static_cast<int32_t>(std::trunc(w * 0.05))), h / 2};
        default:
            return {w / 2, h / 2};
    }
}

// Returns how many pixels of pointer travel cover the whole normalised range, so a larger number
// means a slower drag. The tests run in order of precedence: a slider that follows the mouse
// returns before fine tuning is looked at. mFineTuningActive is set afresh on each call, so
// pressing or releasing Ctrl in the middle of a drag takes effect at the next move.
float Slider::GetDragSensitivity(const juce::MouseEvent& event)
{
    mFineTuningActive = false;
    // The slider's own length as sensitivity makes the value keep pace with the pointer. It is 0
    // for a slider without size, which mouseDrag has to allow for before it divides.
    if (mFollowMouse && mStyle != kDraggableText && mStyle != kDraggableIcon)
    {
        return static_cast<float>(IsHorizontalStyle() ? getWidth() : getHeight());
    }
    if (mFineTune && (event.mods.isCtrlDown() || event.mods.isRightButtonDown()))
    {
        mFineTuningActive = true;
        // At 4000 pixels for the range, a move of 40 pixels changes the value by 0.01.
        return 4000.0f;
    }
    if (mDiscreteSteps > 0 && mStyle == kVerticalFader)
    {
        return 2.0f * static_cast<float>(getHeight());
    }
    return 250.0f;
}

// Opens the edit, lets the controller or a running MIDI assignment claim the press, and otherwise
// may jump to the pressed place and prepare the drag. mLastPointer and mDragValue set here are the
// reference from which mouseDrag measures.
void Slider::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback(
        "mouseDown",
        [this, &event]
        {
            if (!Reacts())
            {
                return;
            }
            // Kept for the whole gesture, so that letting go of Shift half way does not turn a
            // move of the widget into a change of value. It is decided before BeginEdit, so such a
            // press has no edit to close.
            mDeveloperPress = IsDebugSelected() && event.mods.isShiftDown();
            if (mDeveloperPress)
            {
                SmartComponent::mouseDown(event);
                return;
            }
            IParameterController& controller = GetController(-1);
            // A second button pressed during a drag arrives here again. The flag keeps one
            // BeginEdit paired with the one EndEdit in mouseUp.
            if (!mEditInProgress)
            {
                controller.BeginEdit(0);
                mEditInProgress = true;
            }
            const float snapped = GetSnappedValue();
            mFineRemainder = FineRemainderOf(mValueRange.FromNormalized(snapped));
            const bool taken = controller.NotifyTouched(event.mods.isRightButtonDown(), false);
            // A claimed press is remembered because the drag and the release must leave the value
            // alone too. The edit is already open at this point, and mouseUp closes it before it
            // looks at this flag.
            mPressTaken = taken || GetMidiAssignable(controller.GetParamId()).IsAssigning();
            mMoved = false;
            if (mPressTaken)
            {
                return;
            }
            const float cursorSize = LoadScale() * static_cast<float>(mFaderCursorSize);
            mLastPointer = ScreenPosition(event);
            // Writing the value can run callbacks that delete this slider. The checker has to be
            // made while the slider still exists, and after a write it must be asked before any
            // member is touched again.
            const juce::Component::BailOutChecker checker(this);
            const bool outsideCursorOnly = mHandleOnlyJump;
            if (!outsideCursorOnly ||
                (mStyle != kRotaryKnob && mStyle != kDraggableText && cursorSize > 0.0f))
            {
                const bool horizontal = IsHorizontalStyle();
                const float length = static_cast<float>(horizontal ? getWidth() : getHeight());
                if (length > 0.0f)
                {
                    // The pressed place as a normalised value, counted from the left or from the
                    // bottom. In a slider 200 high, a press at y = 50 gives 1 - 50 / 200 = 0.75.
                    const float target = std::clamp(horizontal ? event.position.x / length
                                                               : 1.0f - event.position.y / length,
                                                    0.0f, 1.0f);
                    // With mHandleOnlyJump set, a press on the cursor itself leaves the value as
                    // it is. For a cursor of 30 in a length of 200 the limit is 15 / 200 = 0.075:
                    // from 0.70 a press at 0.75 changes nothing, while one at 0.80 jumps.
                    if (!outsideCursorOnly ||
                        std::fabs(target - snapped) > cursorSize * 0.5f / length)
                    {
                        float value = target;
                        SetNormalizedValue(value);
                        if (checker.shouldBailOut())
                        {
                            return;
                        }
                    }
                }
            }
            // Read after the jump, so the drag starts from the value that was really stored,
            // including any snapping.
            mDragValue = GetSnappedValue();
            mPressFromMouse = event.source.isMouse();
            if (mUnboundedDrag && mPressFromMouse)
            {
                // MouseInputSource is a light handle, so the copy steers the same pointer. Touch
                // input is left out by the test of mPressFromMouse, which mouseUp uses again
                // before it moves the pointer back.
                juce::MouseInputSource source = event.source;
                source.enableUnboundedMouseMovement(true);
            }
            SmartComponent::mouseDown(event);
        });
}

// Adds the pointer's travel since the last handled event to mDragValue, then applies the step
// override, the wrap and the limits in that order, and stores the result. The sum is kept in
// mDragValue and not read back from the slider, so small moves add up even where the stored value
// snaps to steps.
void Slider::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback(
        "mouseDrag",
        [this, &event]
        {
            if (!Reacts())
            {
                return;
            }
            // A Shift-drag of the widget the debug window selected moves it instead.
            const bool developerMove =
                mDeveloperPress || (IsDebugSelected() && event.mods.isShiftDown());
            if (mPressTaken || developerMove ||
                GetMidiAssignable(GetController(-1).GetParamId()).IsAssigning())
            {
                SmartComponent::mouseDrag(event);
                return;
            }
            if (mDragIgnore)
            {
                // Another control drives the value: the pointer moved all the same, and a drag
                // that resumes goes on from where it is.
                mMoved = true;
                mLastPointer = ScreenPosition(event);
                SmartComponent::mouseDrag(event);
                return;
            }
            const float sensitivity = GetDragSensitivity(event);
            const juce::Point<float> pointer = ScreenPosition(event);
            // Right and up are positive. Screen y grows downwards, so the vertical difference is
            // taken the other way round.
            const float delta =
                IsHorizontalStyle() ? pointer.x - mLastPointer.x : mLastPointer.y - pointer.y;
            if (delta != 0.0f)
            {
                // Set before the step threshold is tested, so even a move too small for a step
                // stops mouseUp from treating the gesture as a click.
                mMoved = true;
            }
            const float step = sensitivity != 0.0f ? delta / sensitivity : 0.0f;
            float value = mDragValue + step;
            if (mStepOverride != -1)
            {
                // The pointer reference stays until a tenth of the range is crossed: one step per
                // crossing.
                if (std::fabs(step) < 0.1f)
                {
                    return;
                }
                // Finds the current step and goes to its neighbour. With 3 steps and 0.5,
                // trunc(1.5) = 1, one up is 2, and 2 / 2 = 1.0. From 1.0 the index is clamped to
                // 2, becomes 3, and the outer clamp holds the value at 1.0. A single step would
                // divide by zero and gives 0 instead.
                int32_t index =
                    std::clamp(static_cast<int32_t>(std::trunc(static_cast<float>(mStepOverride) *
                                                               std::clamp(mDragValue, 0.0f, 1.0f))),
                               0, mStepOverride - 1);
                index += step > 0.0f ? 1 : -1;
                value = mStepOverride == 1 ? 0.0f
                                           : std::clamp(static_cast<float>(index) /
                                                            static_cast<float>(mStepOverride - 1),
                                                        0.0f, 1.0f);
            }
            // Going past one end comes in at the other: 1.25 becomes 0.25 and -0.25 becomes 0.75.
            // Values from the step override are already within 0 and 1, so they do not wrap.
            if (mCircular)
            {
                if (value > 1.0f)
                {
                    value = std::fmod(value, 1.0f);
                }
                else if (value < 0.0f)
                {
                    value = 1.0f - std::fmod(-value, 1.0f);
                }
            }
            if (mUnboundedDrag)
            {
                // The pointer travels without end: the stored value must not run away.
                value = std::clamp(value, 0.0f, 1.0f);
            }
            // NaN passes through std::clamp, because comparisons with it are false. Once kept in
            // mDragValue it would spoil the later moves of this drag as well.
            if (!std::isfinite(value))
            {
                return;
            }
            // The unclamped sum is kept when the pointer is bounded. From 0.9, 50 pixels at a
            // sensitivity of 250 give 1.1 while 1.0 is written, and the pointer has to come back
            // 25 pixels before the value starts to fall.
            mDragValue = value;
            mLastPointer = pointer;
            float written = std::clamp(value, 0.0f, 1.0f);
            const juce::Component::BailOutChecker checker(this);
            SetNormalizedValue(written);
            if (checker.shouldBailOut())
            {
                return;
            }
            // Asked first so that the numbers are not formatted on each move when the log is off.
            if (CLog::IsEnabled("gui_event", LogLevel::Notice))
            {
                CLog::Log("gui_event", LogLevel::Notice,
                          "Slider::MouseDrag mGuiOldValueNormalized=", FormatGeneral(mDragValue),
                          " - mParamFloatValue=", FormatGeneral(GetSnappedValue()),
                          "\n[LOG] ## sensitivity = ", FormatGeneral(sensitivity),
                          "\n[LOG] ## mouseDiff = ", FormatGeneral(step),
                          "\n[LOG] ## offset = ", FormatGeneral(delta));
            }
            SmartComponent::mouseDrag(event);
        });
}

// Ends what mouseDown began, in this order: developer move, open edit, claimed press, click
// toggle, pointer return, reset glide. Several of these calls can delete the slider, hence the
// repeated question to the checker.
void Slider::mouseUp(const juce::MouseEvent& event)
{
    GuardCallback(
        "mouseUp",
        [this, &event]
        {
            if (!Reacts())
            {
                return;
            }
            if (std::exchange(mDeveloperPress, false))
            {
                SmartComponent::mouseUp(event);
                return;
            }
            const juce::Component::BailOutChecker checker(this);
            if (mEditInProgress)
            {
                mEditInProgress = false;
                GetController(-1).EndEdit(0);
                if (checker.shouldBailOut())
                {
                    return;
                }
            }
            if (mPressTaken)
            {
                mPressTaken = false;
                mMoved = false;
                return;
            }
            // With two steps, a click without movement switches: 0 becomes 1, and anything above 0
            // becomes 0.
            if (mStepOverride == 2 && !mMoved)
            {
                float value = GetSnappedValue() > 0.0f ? 0.0f : 1.0f;
                SetNormalizedValue(value);
                if (checker.shouldBailOut())
                {
                    return;
                }
            }
            // After an unbounded drag the pointer can be far from the marker, so it is set back
            // onto it. The geometry is filled from the final value, and GetCursorBounds is the
            // calculation the painting uses as well, so the pointer lands on the cursor as drawn.
            if (mUnboundedDrag && mPressFromMouse && mMoved)
            {
                SliderMarkerGeometry geometry;
                geometry.mStyle = mStyle;
                geometry.mWidth = getWidth();
                geometry.mHeight = getHeight();
                geometry.mValue = GetSnappedValue();
                geometry.mFaderCursorSize = mFaderCursorSize;
                if (mImageCount == 0)
                {
                    const juce::Image cursorImage = GetImageFromCache("image");
                    geometry.mHasCursorImage = cursorImage.isValid();
                    if (geometry.mHasCursorImage)
                    {
                        geometry.mCursorBounds = GetCursorBounds(
                            cursorImage.getWidth(), cursorImage.getHeight(), geometry.mValue);
                    }
                }
                RestoreMousePosition(event, localPointToGlobal(GetMarkerCentre(geometry)));
            }
            mMoved = false;
            SmartComponent::mouseUp(event);
            if (checker.shouldBailOut())
            {
                return;
            }
            mResetTimer.stopTimer();
            // One tick for each 10 ms, rounded up: a reset time of 25 gives ceil(2.5) = 3 ticks.
            // Times under 10 shorten the interval instead, so 5 runs as one tick of 5 ms. With a
            // reset time of 0 the timer stays stopped.
            mResetTimer.mRemaining = static_cast<int32_t>(std::ceil(mResetTimer.mResetTime * 0.1));
            mResetTimer.mStartValue = GetSnappedValue();
            if (mResetTimer.mResetTime > 0)
            {
                mResetTimer.startTimer(std::min(mResetTimer.mResetTime, 10));
            }
        });
}

// Resets the value or opens the text editor. Draggable text resets only if the controller allows
// it and mTypeValue is off; otherwise it opens the editor. The other styles reset if allowed and
// do nothing more than the base class call if not.
void Slider::mouseDoubleClick(const juce::MouseEvent& event)
{
    GuardCallback("mouseDoubleClick",
                  [this, &event]
                  {
                      IParameterController& controller = GetController(-1);
                      if (GetMidiAssignable(controller.GetParamId()).IsAssigning())
                      {
                          return;
                      }
                      const bool resets = controller.AllowsReset();
                      const juce::Component::BailOutChecker checker(this);
                      if (mStyle != kDraggableText || (resets && !mTypeValue))
                      {
                          if (resets)
                          {
                              float value = 0.0f;
                              if (event.mods.isCtrlDown())
                              {
                                  // Set again without the fine digits: rounded to the precision.
                                  mFineTuningActive = false;
                                  mFineRemainder = 0.0f;
                                  value = GetSnappedValue();
                              }
                              else
                              {
                                  // The default is brought into range and onto a step first, so a
                                  // default between two steps cannot be stored as it is.
                                  value = SnapToDiscreteSteps(
                                      std::clamp(controller.GetDefaultValue(), 0.0f, 1.0f));
                              }
                              SetNormalizedValue(value);
                              if (checker.shouldBailOut())
                              {
                                  return;
                              }
                          }
                      }
                      else
                      {
                          if (!Reacts())
                          {
                              return;
                          }
                          ShowTextEditor(true);
                          if (checker.shouldBailOut())
                          {
                              return;
                          }
                      }
                      SmartComponent::mouseDoubleClick(event);
                  });
}
} // namespace Kestavo::JuceKestavoLib
