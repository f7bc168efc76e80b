#pragma once

namespace Steinberg
{
class IPlugFrame;

namespace Linux
{
class IRunLoop;
}
} // namespace Steinberg

namespace Kestavo::ZuzevuvEda
{
/**
 * The editor view's tie to the run loop of its host frame: the frame given to setFrame offers a
 * Steinberg::Linux::IRunLoop; while the view is attached, that loop serves JUCE's file
 * descriptors and timers (JuceMessageThread). The loop registered is unregistered exactly once,
 * whatever order the host calls setFrame, attached and removed in, and at the latest when the
 * view goes. @thread message
 */
class HostRunLoopLink
{
public:
    HostRunLoopLink() = default;
    ~HostRunLoopLink();

    HostRunLoopLink(const HostRunLoopLink&) = delete;
    HostRunLoopLink& operator=(const HostRunLoopLink&) = delete;

    /** Takes the run loop the frame offers (none for a null frame or a frame without one). */
    void SetFrame(Steinberg::IPlugFrame* frame);

    /** Serves JUCE from the frame's run loop; nothing without one or when already registered. */
    void Register();

    /** Gives the registered loop back; nothing when none is registered. */
    void Unregister();

    bool IsRegistered() const { return mRegisteredLoop != nullptr; }

    bool HasRunLoop() const { return mFrameLoop != nullptr; }

private:
    Steinberg::Linux::IRunLoop* mFrameLoop = nullptr;      // one reference held
    Steinberg::Linux::IRunLoop* mRegisteredLoop = nullptr; // one reference held
};
} // namespace Kestavo::ZuzevuvEda
