#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
class ControllerServices;
class IStandaloneHostListener;

/**
 * The maker's standalone application, one topic of the controller: the messages it sends the
 * plug-in (a MIDI device connected or closing, the remote console, its tempo, the first-start
 * message's focus) and what the plug-in tells it when it attaches (the MIDI ports to open or
 * leave closed, the pending ids, the engine's sample-rate range). It keeps no state of its own:
 * the messages waiting for an application are the controller's notifier's (StandaloneHostNotifier),
 * the sample-rate range is the processing set-up's. The controller's methods of the same names
 * forward here. @thread message
 */
class StandaloneApplication
{
public:
    /** Reads and writes the controller's parameters, output MIDI manager, editor and notifier. */
    explicit StandaloneApplication(ControllerServices& services);

    StandaloneApplication(const StandaloneApplication&) = delete;
    StandaloneApplication& operator=(const StandaloneApplication&) = delete;

    /** See BaseController::OnStandaloneHostMessage. */
    void OnStandaloneHostMessage(int32_t kind, const void* data, size_t size);
    /** See BaseController::SetStandaloneHost. */
    void SetStandaloneHost(IStandaloneHostListener* host);
    /** The controller's range as whole Hz (kind 17 and 18). */
    void SendSampleRateRangeToHost();

private:
    // The received messages, one per kind.
    void OnStandaloneDeviceConnected(const std::string& deviceName);
    void OnStandaloneDeviceClosing(const std::string& deviceName);
    void StartRemoteConsole();
    void OnStandaloneTempo(const void* data, size_t size);
    void FocusFirstStartMessage();
    /** What an attaching application hears after its pending messages: ports, pending ids,
        sample-rate range. */
    void TellStandaloneHostSettings();

    ControllerServices& mServices;
};
} // namespace Kestavo::ZuzevuvEda
