/*
 * Moves controller work onto the JUCE message thread along two paths: Post wraps a request in a
 * message that handleMessage later hands to Dispatch, and timerCallback hands timer ids to
 * RunTimer. The two outer methods check for a null controller and catch every exception, so the
 * two inner ones can use the controller directly and let errors rise. Each inner method is a
 * switch that leads to controller methods and ignores kinds or ids it does not know.
 */
#include "VST3/BaseControllerMessageListener.h"

#include "CLog.h"
#include "VST3/BaseController.h"

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr int32_t kReaperHostKind = 10;

/** A mono or stereo default request is 1.0 or 0.5, or 0.0 in Reaper. */
bool IsValidMonoStereoRequest(const ParamValue& value, int32_t hostKind)
{
    if (!value.IsFloat())
    {
        return false;
    }
    const float request = value.GetFloat();
    // Exact comparison works here because 1.0, 0.5 and 0.0 have exact float forms. Example: 0.0
    // passes in Reaper and is refused in any other host, while 0.75 is refused everywhere.
    return request == 1.0f || request == 0.5f || (request == 0.0f && hostKind == kReaperHostKind);
}
} // namespace

BaseControllerMessageListener::BaseControllerMessageListener(BaseController* controller)
    : mController(controller)
{
}

BaseControllerMessageListener::~BaseControllerMessageListener()
{
    stopTimer(kSlotSwapTimer);
    stopTimer(kValidateLongPressTimer);
    stopTimer(kEditorFocusTimer);
    stopTimer(kMapTabLongPressTimer);
    stopTimer(kPreviewCleanUpTimer);
    stopTimer(kMidiLockReleaseTimer);
}

void BaseControllerMessageListener::Post(int32_t kind, int32_t first, int32_t second,
                                         ParamValue value)
{
    // JUCE takes ownership of a posted message and deletes it after delivery, so nothing here may
    // keep or delete the pointer.
    postMessage(new PostMessageToMessageQueue(kind, first, second, std::move(value)));
}

void BaseControllerMessageListener::handleMessage(const juce::Message& message)
{
    // The listener interface accepts any juce::Message; the cast gives null for another type, and
    // such a message is ignored.
    const auto* request = dynamic_cast<const PostMessageToMessageQueue*>(&message);
    if (mController == nullptr || request == nullptr)
    {
        return;
    }
    try
    {
        Dispatch(*request);
    }
    catch (const std::exception& error)
    {
        CLog::Log("internal", LogLevel::Error, "message ", request->mKind,
                  " failed with exception : ", error.what());
    }
    catch (...)
    {
        CLog::Log("internal", LogLevel::Error, "message ", request->mKind, " failed");
    }
}

void BaseControllerMessageListener::Dispatch(const PostMessageToMessageQueue& message)
{
    BaseController& controller = *mController;
    switch (message.mKind)
    {
        case PostMessageToMessageQueue::kSetParamValue:
            controller.SetParamValue(message.mFirst, static_cast<ParamId>(message.mSecond),
                                     message.mValue);
            break;
        case PostMessageToMessageQueue::kSetParamValueIfChanged:
            controller.SetParamValueIfChanged(message.mFirst, static_cast<ParamId>(message.mSecond),
                                              message.mValue);
            break;
        case PostMessageToMessageQueue::kApplyRestoredState:
            controller.ApplyRestoredState();
            break;
        case PostMessageToMessageQueue::kResendSlotParameters:
            // The arguments change places: the message carries the source first and the slot
            // second, the controller takes the slot first.
            controller.RunSlotResend(message.mSecond, message.mFirst);
            break;
        case PostMessageToMessageQueue::kUnsupportedSampleRate:
            controller.ShowUnsupportedSampleRatePopup();
            break;
        case PostMessageToMessageQueue::kLoadMonoStereoDefault:
        {
            const bool valid = IsValidMonoStereoRequest(message.mValue, controller.GetHostKind());
            // A restored state wins over a default preset. The test is made when the message runs
            // and not when it is posted, so a state restored in between still counts. This is a
            // normal case and stays silent, while an invalid value is logged below even if a state
            // was restored.
            if (valid && controller.IsStateRestored())
            {
                break;
            }
            if (!valid)
            {
                CLog::Log("preset", LogLevel::Warning,
                          "Unknown value sent to message eLoadMonoStereoDefaultPreset in "
                          "BaseController, will not load a default preset.");
                break;
            }
            controller.LoadMonoStereoDefaultPreset(message.mValue.GetFloat());
            break;
        }
        default:
            break;
    }
}

void BaseControllerMessageListener::timerCallback(int timerId)
{
    if (mController == nullptr)
    {
        return;
    }
    try
    {
        RunTimer(timerId);
    }
    catch (const std::exception& error)
    {
        CLog::Log("internal", LogLevel::Error, "timer ", timerId,
                  " failed with exception : ", error.what());
    }
    catch (...)
    {
        CLog::Log("internal", LogLevel::Error, "timer ", timerId, " failed");
    }
}

void BaseControllerMessageListener::RunTimer(int timerId)
{
    BaseController& controller = *mController;
    // JUCE timers repeat until they are stopped. Only the two one-shot jobs stop their timer here;
    // the others go on firing until stopTimer is called for them elsewhere.
    switch (timerId)
    {
        case kSlotSwapTimer:
            controller.ProcessPendingSlotSwaps();
            break;
        case kValidateLongPressTimer:
            controller.OnValidateLongPress(true);
            break;
        case kEditorFocusTimer:
            controller.OnEditorFocusTimer();
            break;
        case kMapTabLongPressTimer:
            controller.OnMapTabLongPress();
            break;
        case kPreviewCleanUpTimer:
            controller.OnPreviewCleanUpTimer();
            break;
        case kMidiLockReleaseTimer:
            // Stopped before the handler runs: the job then happens once even if the handler
            // throws, and the handler can start the same timer again without having it cancelled
            // on return.
            stopTimer(kMidiLockReleaseTimer);
            controller.OnMidiLockReleaseTimer();
            break;
        case kHostValuesTimer:
            stopTimer(kHostValuesTimer);
            controller.OnHostValuesTimer();
            break;
        default:
            break;
    }
}
} // namespace Kestavo::ZuzevuvEda
