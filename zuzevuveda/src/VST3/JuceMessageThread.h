#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace juce
{
class MessageManagerLock;
}

namespace Steinberg::Linux
{
class IRunLoop;
}

namespace Kestavo::ZuzevuvEda
{
/**
 * The one JUCE message manager of this module, shared by every controller of the process. Until
 * a host run loop is attached, a private thread ("Kestavo Messages") is JUCE's message thread and
 * dispatches JUCE's messages and timers. Once the host's Steinberg::Linux::IRunLoop is attached,
 * JUCE's file descriptors are served by the host and the thread that serves them (the host's UI
 * thread) becomes the message thread; detaching the last run loop starts the private thread again.
 *
 * Users are counted: the first creates the message manager and starts the private thread, the
 * last stops it, deletes JUCE's shut-down objects and the message manager, so the module can be
 * loaded and unloaded repeatedly in one process. @thread the host's UI thread
 */
class JuceMessageThread
{
public:
    static void AddUser();
    static void RemoveUser();
    static int32_t GetUserCount();

    /** Whether the private thread dispatches JUCE's messages now. @thread any */
    static bool IsPrivateThreadRunning();

    /** The calling thread is the message thread or holds the message manager's lock. @thread any */
    static bool IsMessageThreadOrLocked();

    /**
     * Serves JUCE's file descriptors from the host's run loop (not owned; it stays valid until
     * DetachHostRunLoop). Each attached loop is counted; the first replaces the private thread.
     */
    static void AttachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop);
    static void DetachHostRunLoop(Steinberg::Linux::IRunLoop* runLoop);
};

/**
 * Makes the calling thread act as the message thread for its lifetime: on a thread other than
 * the message thread, while the private thread runs, it holds JUCE's message-manager lock, so
 * the controller's state is never touched by two threads at once. Nothing happens on the message
 * thread itself, or when no message manager exists. @thread any but the audio thread
 */
class ScopedMessageThreadAccess
{
public:
    ScopedMessageThreadAccess();
    ~ScopedMessageThreadAccess();

    ScopedMessageThreadAccess(const ScopedMessageThreadAccess&) = delete;
    ScopedMessageThreadAccess& operator=(const ScopedMessageThreadAccess&) = delete;

private:
    std::unique_ptr<juce::MessageManagerLock> mLock;
};
} // namespace Kestavo::ZuzevuvEda
