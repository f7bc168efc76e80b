// The maker's standalone application: the messages it sends the controller (a MIDI device
// connected or closing, the remote console, its tempo, the first-start message's focus) and what
// the controller tells it when it attaches (the MIDI ports to open or leave closed, the pending
// ids and the engine's sample-rate range).
#include "CLog.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Remote/RemoteController.h"
#include "VST3/BaseController.h"
#include "VST3/InternalParamNames.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedViewComp.h"
#include "VST3/StandaloneApplication.h"
#include "VST3/controller/ControllerServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

// Values of the message's kind argument. The sender passes the bare numbers, so they must not be
// renumbered; a kind outside this list is ignored without a log entry.
constexpr int32_t kDeviceConnected = 0;
constexpr int32_t kDeviceClosing = 1;
constexpr int32_t kStartRemoteConsole = 2;
constexpr int32_t kTempo = 3;
constexpr int32_t kFocusFirstStart = 4;
// A 32-bit float tempo, then the external-sync byte.
constexpr size_t kTempoPayloadSize = 5;

// Both are indexes for GetMandatoryParamId, looked up with slot 0.
constexpr uint32_t kStandaloneTempoIndex = 19;
constexpr uint32_t kStandaloneTempoExternalSyncIndex = 20;

/** The text of a message: up to its first zero, never past a size the caller gives (0: none). */
std::string ReadMessageText(const void* data, size_t size)
{
    if (data == nullptr)
    {
        return {};
    }
    const auto* text = static_cast<const char*>(data);
    // With a size, a text without a closing zero is fine: "AB", zero, "C" with size 4 gives "AB",
    // and "ABC" with size 3 gives "ABC". With size 0 the zero is required, as nothing else stops
    // the read.
    return std::string(text, size != 0 ? strnlen(text, size) : std::strlen(text));
}

/** A rate as whole Hz: truncated, within the 32-bit range (0 for a rate that is not a number). */
int32_t WholeHz(float rate)
{
    // Tested first because clamping does not remove such a value, and casting it to an integer is
    // undefined.
    if (std::isnan(rate))
    {
        return 0;
    }
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    // The limits are compared as doubles, since a float cannot hold 2147483647 and would round it
    // up past the range. So 44100.7 becomes 44100, and 3e9 becomes 2147483647.
    const double clamped = std::clamp(static_cast<double>(rate), kLowest, kHighest);
    return static_cast<int32_t>(clamped);
}
} // namespace

StandaloneApplication::StandaloneApplication(ControllerServices& services)
    : mServices(services)
{
}

void StandaloneApplication::OnStandaloneHostMessage(int32_t kind, const void* data, size_t size)
{
    // The application calls from outside: nothing reaches a controller that is not running.
    if (!mServices.IsRunning())
    {
        return;
    }
    // The handlers touch widgets and the console directly, so a call from another thread that does
    // not hold the message lock is logged and dropped, not queued for later.
    if (!JuceMessageThread::IsMessageThreadOrLocked())
    {
        CLog::Log("internal", LogLevel::Error, "BaseController::OnStandaloneHostMessage kind ",
                  kind, " ignored: not called on the message thread");
        return;
    }
    // No exception may cross into the application that called; each one ends as a log entry.
    try
    {
        switch (kind)
        {
            case kDeviceConnected:
            case kDeviceClosing:
            {
                const std::string name = ReadMessageText(data, size);
                if (name.empty())
                {
                    return;
                }
                if (kind == kDeviceConnected)
                {
                    OnStandaloneDeviceConnected(name);
                }
                else
                {
                    OnStandaloneDeviceClosing(name);
                }
                break;
            }
            case kStartRemoteConsole:
                StartRemoteConsole();
                break;
            case kTempo:
                OnStandaloneTempo(data, size);
                break;
            case kFocusFirstStart:
                FocusFirstStartMessage();
                break;
            default:
                break;
        }
    }
    catch (const std::exception& e)
    {
        CLog::Log("internal", LogLevel::Error, "BaseController::OnStandaloneHostMessage kind ",
                  kind, " failed: ", e.what());
    }
    catch (...)
    {
        CLog::Log("internal", LogLevel::Error, "BaseController::OnStandaloneHostMessage kind ",
                  kind, " failed");
    }
}

// Selects the controller that belongs to the device and moves the matching parameter to it. An
// unknown device or a missing parameter ends the call quietly.
void StandaloneApplication::OnStandaloneDeviceConnected(const std::string& deviceName)
{
    if (mServices.GetOutputMidiManager() == nullptr ||
        !mServices.GetOutputMidiManager()->SelectControllerByDeviceName(deviceName))
    {
        return;
    }
    const auto id = mServices.GetReservedInternalParamId(N::kSystemMidiController, 0);
    if (!id)
    {
        return;
    }
    // The name is read back from the manager because the parameter's list holds controller names,
    // which need not equal the device name passed in.
    const std::string name = mServices.GetOutputMidiManager()->GetCurrentControllerName();
    const std::vector<std::string>& items = mServices.GetParamDescriptor(*id).GetItemList().mTexts;
    float value = 0.0f;
    if (!name.empty())
    {
        const auto found = std::find(items.begin(), items.end(), name);
        if (found == items.end())
        {
            // A controller the list does not know has no parameter value, so the parameter stays
            // as it is.
            return;
        }
        const auto index = static_cast<size_t>(found - items.begin());
        // Spreads the list evenly over 0 to 1: index 2 of 5 items gives 2 / 4 = 0.5. A list of one
        // item would divide by zero and gets 0 instead.
        value = items.size() > 1 ? static_cast<float>(index) / static_cast<float>(items.size() - 1)
                                 : 0.0f;
    }
    // As the host would set it: the event dispatch then selects that controller.
    mServices.SetParamValue(ChangeSource::kHost, *id, ParamValue(value));
}

void StandaloneApplication::OnStandaloneDeviceClosing(const std::string& deviceName)
{
    // Devices that match no known controller are passed over.
    if (mServices.GetOutputMidiManager() != nullptr &&
        mServices.GetOutputMidiManager()->FindController(deviceName))
    {
        mServices.GetOutputMidiManager()->CloseController(deviceName);
    }
}

void StandaloneApplication::StartRemoteConsole()
{
    // The console serves a socket of a fixed name: the old one lets it go before the new one
    // takes it.
    mServices.SetRemoteConsole(nullptr);
    mServices.SetRemoteConsole(mServices.CreateRemoteConsole());
}

void BaseController::OnStandaloneHostMessage(int32_t kind, const void* data, size_t size)
{
    mStandalone.OnStandaloneHostMessage(kind, data, size);
}

void BaseController::SetStandaloneHost(IStandaloneHostListener* host)
{
    mStandalone.SetStandaloneHost(host);
}

// The caller owns the console. The console in turn gets a plain pointer to this controller, so it
// must not outlive it.
std::unique_ptr<IRemoteConsole> BaseController::CreateRemoteController()
{
    return std::make_unique<RemoteController>(this, RemoteController::kConsoleName);
}

// The cache stays owned by slot 0's actions. The result is null while that slot has none.
const EngineCache* BaseController::GetMainEngineCache() const
{
    return mSlotActions[0].mEngineCache.get();
}

// Null when the preset manager or its browser controller is missing; the playlist controller stays
// owned by the browser.
JuceKestavoLib::IPlaylistController* BaseController::GetPlaylistController() const
{
    JuceKestavoLib::PresetBrowserController* browser =
        mPresetManager != nullptr ? mPresetManager->GetPresetBrowserController() : nullptr;
    return browser != nullptr ? browser->mPlaylistController.get() : nullptr;
}

// The result always has an entry: without a browser, or with an empty model, it is the id of the
// controller's own instrument as text.
std::vector<std::string> BaseController::GetInstrumentKeys() const
{
    const JuceKestavoLib::PresetBrowserController* browser =
        mPresetManager != nullptr ? mPresetManager->GetPresetBrowserController() : nullptr;
    if (browser != nullptr && !browser->mModel.mInstrumentKeys.empty())
    {
        return browser->mModel.mInstrumentKeys;
    }
    return {std::to_string(kOwnInstrumentId)};
}

// Gives null where GetUIBuilder would throw, for callers that can run without an editor.
JucedUIBuilder* BaseController::GetMainUIBuilder() const
{
    return HasUIBuilder(0) ? &GetUIBuilder(0) : nullptr;
}

void StandaloneApplication::OnStandaloneTempo(const void* data, size_t size)
{
    // Size 0 means the sender gave no size, and five readable bytes are then assumed. Sizes 1 to 4
    // are refused, since the sync byte would lie outside the message; bytes after the fifth are
    // ignored.
    if (data == nullptr || (size != 0 && size < kTempoPayloadSize))
    {
        CLog::Log("parameters", LogLevel::Warning,
                  "BaseController::OnStandaloneHostMessage tempo message of ", size,
                  " bytes ignored (", kTempoPayloadSize, " expected)");
        return;
    }
    float tempo = 0.0f;
    // Copied bytewise because the message need not be aligned for a float. The bytes are taken in
    // the machine's own order.
    std::memcpy(&tempo, data, sizeof(tempo));
    const uint8_t sync = static_cast<const uint8_t*>(data)[sizeof(tempo)];
    // Checked before either parameter is set, so a bad tempo also discards the sync byte that came
    // with it.
    if (!std::isfinite(tempo))
    {
        CLog::Log("parameters", LogLevel::Warning,
                  "BaseController::OnStandaloneHostMessage tempo that is not a number ignored");
        return;
    }
    if (const auto id = mServices.GetMandatoryParamId(kStandaloneTempoIndex, 0))
    {
        // Parameters hold normalized values, so the tempo goes through the parameter's own mapping
        // first.
        const float value = mServices.GetParamDescriptor(*id).mapping.ToNormalized(tempo);
        mServices.SetParamValueIfChanged(ChangeSource::kHost, *id, ParamValue(value));
    }
    if (const auto id = mServices.GetMandatoryParamId(kStandaloneTempoExternalSyncIndex, 0))
    {
        // Any non-zero byte counts as on. This runs even when the tempo parameter was not found.
        mServices.SetParamValueIfChanged(ChangeSource::kHost, *id,
                                         ParamValue(sync != 0 ? 1.0f : 0.0f));
    }
}

void StandaloneApplication::FocusFirstStartMessage()
{
    JucedViewComp* root = mServices.GetRootView();
    if (root == nullptr || root->GetJucedBaseView() == nullptr)
    {
        return;
    }
    if (JuceKestavoLib::DeclarativeUI::SmartComponent* popup =
            root->FindChildByName("First Start MessagePopup", true))
    {
        // JUCE gives the keyboard focus only to a component that is on screen, so a hidden popup
        // is left alone.
        if (popup->isShowing())
        {
            popup->grabKeyboardFocus();
        }
    }
}

// Configured names come first; each one that is empty is filled separately from the first port of
// the current controller. With a configured input and no output, only the output is filled in.
// Either name can still be empty at the end.
MidiPortNames BaseController::GetCurrentMidiPortNames() const
{
    MidiPortNames names;
    if (mOutputMidiManager == nullptr)
    {
        return names;
    }
    names.mInput = mOutputMidiManager->GetConfiguredInputPortName();
    names.mOutput = mOutputMidiManager->GetConfiguredOutputPortName();
    if (names.mInput.empty() || names.mOutput.empty())
    {
        const auto controller =
            mOutputMidiManager->FindController(mOutputMidiManager->GetCurrentControllerName());
        if (controller)
        {
            if (names.mInput.empty() && !controller->mInputNames.empty())
            {
                names.mInput = controller->mInputNames.front();
            }
            if (names.mOutput.empty() && !controller->mOutputNames.empty())
            {
                names.mOutput = controller->mOutputNames.front();
            }
        }
    }
    return names;
}

void StandaloneApplication::SetStandaloneHost(IStandaloneHostListener* host)
{
    // The listener is stored before the settings go out, as they are sent through the same
    // notifier. The qualified name calls this class's version directly, bypassing any override.
    mServices.GetStandaloneNotifier().StandaloneHostNotifier::SetStandaloneHost(host);
    try
    {
        TellStandaloneHostSettings();
    }
    catch (const std::exception& e)
    {
        CLog::Log("internal", LogLevel::Error,
                  "BaseController::SetStandaloneHost failed: ", e.what());
    }
}

// Runs on every attach. Without a MIDI manager default settings stand in, and the steps below
// treat them like stored ones.
void StandaloneApplication::TellStandaloneHostSettings()
{
    const StandaloneMidiSettings settings =
        mServices.GetOutputMidiManager() != nullptr
            ? mServices.GetOutputMidiManager()->GetStandaloneSettings()
            : StandaloneMidiSettings();
    StandaloneHostNotifier& notifier = mServices.GetStandaloneNotifier();
    for (const std::string& name : settings.mExcludedInputNames)
    {
        notifier.SendString5(name);
    }
    for (const std::string& name : settings.mExcludedOutputNames)
    {
        notifier.SendString6(name);
    }
    // Sent only when the output is enabled; there is no message for the disabled state.
    if (settings.mMidiOutputEnabled)
    {
        notifier.SendByte4(1);
    }
    // One message carries both flags, inputs first: all inputs but not all outputs gives 1, 0.
    // With neither set, nothing is sent.
    if (settings.mOpenAllInputs || settings.mOpenAllOutputs)
    {
        notifier.SendBytePair8(settings.mOpenAllInputs ? 1 : 0, settings.mOpenAllOutputs ? 1 : 0);
    }
    // Port names are texts of this call only: without a host they are not kept.
    if (!settings.mOpenAllInputs)
    {
        // Names the user's settings list win. The current controller's ports are a fallback for an
        // empty list and are not mixed with it.
        if (!settings.mInputNames.empty())
        {
            for (const std::string& name : settings.mInputNames)
            {
                notifier.SendText1(name);
            }
        }
        else if (notifier.GetStandaloneHost() != nullptr)
        {
            const MidiPortNames ports = mServices.GetCurrentMidiPortNames();
            if (!ports.mInput.empty())
            {
                notifier.SendText1(ports.mInput);
            }
            // The output name goes out by the same message as the input. When both are equal it is
            // left out, so one port is not announced twice.
            if (!ports.mOutput.empty() && ports.mOutput != ports.mInput)
            {
                notifier.SendText1(ports.mOutput);
            }
        }
    }
    if (!settings.mOpenAllOutputs)
    {
        // Unlike the inputs, an empty list has no fallback here, and nothing is sent for it.
        for (const std::string& name : settings.mOutputNames)
        {
            notifier.SendText2(name);
        }
    }
    std::vector<uint32_t> ids;
    // The swap takes the list and leaves the notifier an empty one, so the ids go out once and any
    // that arrive during the sending start a new list.
    ids.swap(notifier.GetPendingIds());
    if (!ids.empty() && notifier.GetStandaloneHost() != nullptr)
    {
        notifier.SendIds16(ids);
    }
    SendSampleRateRangeToHost();
}

void StandaloneApplication::SendSampleRateRangeToHost()
{
    // The range comes as fractional rates, while the message carries whole Hz, so both ends are
    // converted by WholeHz.
    const auto [minimum, maximum] = mServices.GetSampleRateRange();
    mServices.GetStandaloneNotifier().SendSampleRateRange(WholeHz(minimum), WholeHz(maximum));
}
} // namespace Kestavo::ZuzevuvEda
