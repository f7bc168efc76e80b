#pragma once

#include "Params/ParamValue.h"

#include <cstdint>
#include <juce_events/juce_events.h>

namespace Kestavo::ZuzevuvEda
{
class BaseController;

/** A controller request posted to the message thread. */
class PostMessageToMessageQueue : public juce::Message
{
public:
    /** What the message asks for; any other kind is ignored. */
    enum Kind : int32_t
    {
        kSetParamValue = 0,          // (source, id, value)
        kSetParamValueIfChanged = 1, // (source, id, value)
        kApplyRestoredState = 2,     // (2, -1), value unused
        kResendSlotParameters = 3,   // (source, slot)
        kUnsupportedSampleRate = 4,  // unused arguments
        kLoadMonoStereoDefault = 5,  // value 1.0, 0.5 or 0.0
    };

    PostMessageToMessageQueue(int32_t kind, int32_t first, int32_t second, ParamValue value)
        : mKind(kind)
        , mFirst(first)
        , mSecond(second)
        , mValue(std::move(value))
    {
    }

    const int32_t mKind;
    const int32_t mFirst;
    const int32_t mSecond;
    const ParamValue mValue;
};

/**
 * Runs the controller's posted requests and its seven delayed jobs on the JUCE message thread:
 * timer 0 pending processor-slot work (10 ms), 1 the validate long press (1000 ms), 2 keyboard
 * focus for the editor (50 ms), 3 the map-tab long press (1000 ms), 4 preview stream clean-up
 * (50 ms), 5 the release of the MIDI device after the controller lock (50 ms, once), 6 the host's
 * re-read of values a macro drives (20 ms, once). Exceptions of
 * a handler are logged here and never reach JUCE. Owned by the controller, which deletes it before
 * anything else so no message reaches a half-destroyed controller.
 * @thread message
 */
class BaseControllerMessageListener : public juce::MessageListener, public juce::MultiTimer
{
public:
    enum TimerId : int
    {
        kSlotSwapTimer = 0,
        kValidateLongPressTimer = 1,
        kEditorFocusTimer = 2,
        kMapTabLongPressTimer = 3,
        kPreviewCleanUpTimer = 4,
        kMidiLockReleaseTimer = 5,
        kHostValuesTimer = 6,
    };

    /** A null controller makes both callbacks do nothing. */
    explicit BaseControllerMessageListener(BaseController* controller);
    ~BaseControllerMessageListener() override;

    void handleMessage(const juce::Message& message) override;
    void timerCallback(int timerId) override;

    /** Posts to the message thread; handled there in posting order. @thread any */
    void Post(int32_t kind, int32_t first, int32_t second, ParamValue value);

private:
    void Dispatch(const PostMessageToMessageQueue& message);
    void RunTimer(int timerId);

    BaseController* mController;
};
} // namespace Kestavo::ZuzevuvEda
