/*
 * Turns parameter moves and button presses from a hardware keyboard into screen texts, LED states
 * and browser events. OnParameterChanged resolves the name and value text, ComposeParameterMessage
 * stores them in the form the connected keyboard needs, and SendParameterMessage passes that on,
 * either as an event to a registered controller browser or as a write to the "Hardware Display"
 * parameter. One-shot timers then repeat the message, fetch texts that the engine supplies late,
 * and finally bring the earlier screen back. The timers and the entry points share the stored
 * name, value text and message, so a later change simply replaces what a waiting timer will send.
 */
#include "Midi/OutputHWManager.h"

#include "CLog.h"
#include "Midi/HardwareScreenEncoding.h"
#include "Midi/OutputMidiManager.h"
#include "Params/ParamInterface.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Matched exactly against the current controller's name; these comparisons decide which message
// format and which browser a keyboard gets.
constexpr const char* kEntryLevelName = "Tessaro Essential mk3";
constexpr const char* kPellino3Name = "Pellino 3";
constexpr const char* kTessaroMk3Name = "Tessaro mk3";

constexpr uint8_t kKnobTemplate = 20;
constexpr uint8_t kOtherTakeoverTemplate = 21;

/** A normalized value as a 7-bit display value: x 127 truncated, NaN and outside values held
    within 0 to 127. */
uint8_t ToDisplayByte(float value)
{
    // The test is negated because every comparison with NaN is false: NaN lands here, while a
    // plain value <= 0 test would let it through to the integer cast.
    if (!(value > 0.0f))
    {
        return 0;
    }
    // Limiting before the cast keeps infinity and large values within what a byte can hold. 0.5
    // gives 63.5 and so 63; 1.0 gives 127.
    return static_cast<uint8_t>(std::min(127.0f, value * 127.0f));
}

/** The value-name index of x among n names (n > 0), for any float. */
size_t ValueNameIndex(float value, size_t count)
{
    // With three names, 0.5 scales to 1.5 and picks index 1. The negated test below sends NaN and
    // negative values to index 0.
    const double scaled = static_cast<double>(value) * static_cast<double>(count);
    if (!(scaled > 0.0))
    {
        return 0;
    }
    // A value of 1.0 scales to the count itself, one past the last name, so it is held at the last
    // index.
    if (scaled >= static_cast<double>(count))
    {
        return count - 1;
    }
    return static_cast<size_t>(scaled);
}

// Used for parameter names, because a 00 byte ends a field in the template message and would cut
// the name short there.
std::string WithoutZeroBytes(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

std::string CutAtZeroByte(const std::string& text)
{
    // Without a zero byte find returns npos, and substr then keeps the whole text.
    return text.substr(0, text.find('\0'));
}

/** A preset type's two icon codes, the first in the high half. */
constexpr uint32_t Icons(uint32_t first, uint32_t second)
{
    // Icons(3, 4) gives 0x00030004; a second code above 0xFFFF would spill into the first.
    return (first << 16) | second;
}

/** One template byte, then per field its number, its whole text and 00. */
std::string EncodeTemplateMessage(uint8_t templateNumber,
                                  const std::map<int32_t, std::string>& fields)
{
    std::string message(1, static_cast<char>(templateNumber));
    // The map yields the fields in ascending number order. Template 20 with field 1 "Cut" becomes
    // 20, 1, 'C', 'u', 't', 0. Texts are copied by length, so a one-byte value of 0 in field 3 is
    // still written, as 3, 0, 0.
    for (const auto& field : fields)
    {
        message += static_cast<char>(field.first & 0xFF);
        message += field.second;
        message += '\0';
    }
    return message;
}
} // namespace

// The announcement time is read through mClock, so mClock must stay declared before
// mLastAnnouncement: members are initialized in declaration order. An empty clock falls back to
// the steady clock, which lets a caller supply its own time.
OutputHWManager::OutputHWManager(IHardwareControllerHost* controller, OutputMidiManager* outputMidi,
                                 SteadyClock clock)
    : mController(controller)
    , mOutputMidi(outputMidi)
    , mClock(clock ? std::move(clock)
                   : SteadyClock([] { return std::chrono::steady_clock::now(); }))
    , mLastAnnouncement(mClock())
    , mCategoryIcons{{"Bass", Icons(3, 4)},
                     {"Brass & Winds", Icons(5, 6)},
                     {"Custom", Icons(53, 54)},
                     {"Drums", Icons(11, 12)},
                     {"Electric Piano", Icons(13, 14)},
                     {"Keys", Icons(24, 25)},
                     {"Lead", Icons(26, 27)},
                     {"Organ", Icons(31, 32)},
                     {"Pad", Icons(33, 34)},
                     {"Piano", Icons(40, 41)},
                     {"Sequence", Icons(45, 46)},
                     {"Sound Effects", Icons(47, 48)},
                     {"Strings", Icons(49, 50)},
                     {"Template", Icons(51, 0)},
                     {"Vocal", Icons(55, 56)}}
    , mEntryBrowser(this)
{
    if (mController != nullptr)
    {
        if (const JuceKestavoLib::PresetData* current = mController->GetCurrentPresetData())
        {
            mShownPreset = *current;
        }
    }
}

OutputHWManager::~OutputHWManager()
{
    // The pointer is not owned and belongs to the description's browser, so it is cleared before
    // the description is released; anything that reaches the manager during the release then finds
    // no browser.
    mControllerBrowser = nullptr;
    mScreenDescription.reset();
    stopTimer(kRestoreTimer);
    stopTimer(kFirstRefreshTimer);
    stopTimer(kSecondRefreshTimer);
    stopTimer(kEngineTextTimer);
    stopTimer(kLikedTimer);
    stopTimer(kHeldTextsTimer);
    stopTimer(kLEDRefreshTimer);
    stopTimer(kLoadResultTimer);
    stopTimer(kParameterWindowTimer);
}

bool OutputHWManager::IsSilentControl(int32_t controlNumber)
{
    // A listed number only suppresses the send to the keyboard. The message is still composed, and
    // the editor text and the announcement still follow from the refresh timers.
    switch (controlNumber)
    {
        case 1:
        case 11:
        case 64:
        case 66:
        case 67:
        case 68:
        case 129:
            return true;
        default:
            return false;
    }
}

std::string OutputHWManager::GetCurrentControllerName() const
{
    // Without an output manager the name is empty and matches none of the model names, so the
    // model checks answer false.
    return mOutputMidi != nullptr ? mOutputMidi->GetCurrentControllerName() : std::string();
}

bool OutputHWManager::IsTessaroEssentialMk3() const
{
    return mController != nullptr && GetCurrentControllerName() == kEntryLevelName;
}

bool OutputHWManager::IsPellino3() const
{
    return mController != nullptr && GetCurrentControllerName() == kPellino3Name;
}

bool OutputHWManager::IsTessaroMk3() const
{
    return mController != nullptr && GetCurrentControllerName() == kTessaroMk3Name;
}

bool OutputHWManager::CanSelectFilteringMode() const
{
    if (mController == nullptr || mOutputMidi == nullptr)
    {
        return false;
    }
    const IOutputMidiManager& outputMidi = *mOutputMidi;
    const std::optional<MidiControllerDescription> current =
        outputMidi.FindController(GetCurrentControllerName());
    // A controller without a known description counts as unable to select the mode.
    return current && current->Has(MidiControllerDescription::kCanSelectFilteringMode);
}

void OutputHWManager::RestartTimer(int timerId, int periodMs)
{
    // The period counts from the latest call, so a stream of changes keeps pushing the expiry
    // back.
    stopTimer(timerId);
    startTimer(timerId, periodMs);
}

void OutputHWManager::WriteFloat(int32_t id, float value)
{
    // The parameter lookups report -1 for a parameter that the instrument does not define; such a
    // write is skipped here, so callers can pass a lookup result on unchecked.
    if (mController != nullptr && id != -1)
    {
        mController->SetHardwareParamValue(static_cast<ParamId>(id), ParamValue(value));
    }
}

void OutputHWManager::DisplayText(const std::string& text, bool keep)
{
    if (mController == nullptr)
    {
        return;
    }
    const int32_t id = mController->FindReservedParamId("Hardware Display");
    if (id == -1)
    {
        return;
    }
    // RestoreScreen passes mCurrentText itself, which needs no copy. Passing messages come with
    // keep false, so the text to restore survives them.
    if (keep && &text != &mCurrentText)
    {
        mCurrentText = text;
    }
    // The size of the parameter's default data serves as the screen's capacity. With a capacity of
    // 1024, a text of 1500 bytes is written as its first 1024, while the kept copy above stays
    // whole.
    const ParamValue& size =
        mController->GetParamDescriptor(static_cast<ParamId>(id)).mDefaultValue;
    const size_t maximum =
        size.IsData() && size.GetSize() > 0 ? size.GetSize() : kDefaultDisplaySize;
    const size_t count = std::min(text.size(), maximum);
    mController->SetHardwareParamValue(static_cast<ParamId>(id), ParamValue(text.data(), count));
}

void OutputHWManager::OnParameterChanged(int32_t id, float value, int32_t controlNumber,
                                         bool knobMode, bool applied)
{
    if (mController == nullptr)
    {
        return;
    }
    // The first change opens a window of mParameterWindow ms that further changes do not extend.
    // If parameter 10 moves at 0 ms, a move of 11 at 50 ms is dropped, but one after 200 ms is
    // accepted and opens its own window.
    if (!isTimerRunning(kParameterWindowTimer))
    {
        startTimer(kParameterWindowTimer, mParameterWindow);
    }
    else if (id != mLastParameterId)
    {
        return;
    }
    mControlNumber = controlNumber;
    mKnobMode = knobMode;
    // Stored before the mapping is followed, so the window test and the later re-read of the value
    // both work with the id that came in.
    mLastParameterId = id;

    std::string candidateName;
    bool unassigned = false;
    // A mapped control shows its single target; bounded by the number of parameters it can
    // chain through, so that a cycle of mappings cannot hold the message thread.
    for (int hops = 0; mController->IsMappedControl(static_cast<ParamId>(id)); ++hops)
    {
        // Overwritten on each hop, so the name shown is that of the last mapped control in the
        // chain.
        candidateName = mController->GetMappedControlDisplayName(static_cast<ParamId>(id));
        // Hops 0 to 15 may follow a target; on the next pass the target is forced empty and the
        // control shows as unassigned, as it does when there is no single target.
        const std::optional<ParamId> target =
            hops < 16 ? mController->GetSingleMappingTarget(static_cast<ParamId>(id))
                      : std::nullopt;
        if (!target)
        {
            unassigned = true;
            break;
        }
        id = static_cast<int32_t>(*target);
    }

    if (unassigned)
    {
        mParameterName = "Unassigned";
        mValueText = std::to_string(ToDisplayByte(value));
    }
    else
    {
        const auto paramId = static_cast<ParamId>(id);
        const ParameterDescriptors& descriptor = mController->GetParamDescriptor(paramId);
        const uint32_t slot = GetSlotOfParamId(paramId);
        // Parameters of slot 0 that are not saved in the state are not shown; the stored name,
        // text and message stay as they were.
        if (slot == 0 && !descriptor.HasFlag(ParamFlag::savedinstate))
        {
            return;
        }
        std::string name = candidateName;
        if (name.empty())
        {
            // A mapped control's name takes precedence, then the live parameter's name. If the
            // parameter is not found, the descriptor's display name stands in, or its plain name
            // when that is empty.
            try
            {
                name = mController->GetParamInterface(paramId).GetName();
            }
            catch (const std::out_of_range&)
            {
                name = descriptor.display_name.empty() ? descriptor.name : descriptor.display_name;
            }
        }
        name = WithoutZeroBytes(std::move(name));
        if (name != mParameterName)
        {
            mParameterName = std::move(name);
            // Makes the next Announce speak the name whatever the time since the last one.
            mNameChanged = true;
        }

        // Cleared first, so that the refresh timers do not read the engine text of an earlier
        // parameter into this one.
        mEngineTextParam = -1;
        std::string text;
        if (descriptor.mIsList)
        {
            const auto& names = descriptor.GetItemList().mTexts;
            if (!names.empty())
            {
                text = names[ValueNameIndex(value, names.size())];
            }
        }
        else
        {
            const int32_t update = mController->FindSlotParamId("TOOLTIP_UPDATE", slot);
            const int32_t engineIndex = mController->GetEngineTextIndex(paramId);
            if (update != -1 && engineIndex != -1)
            {
                // Asks the engine for its text by writing the parameter's engine index; the answer
                // is read later from "TOOLTIP_TEXT" of the same slot. RefreshParameter repeats the
                // request, which is why the index and the request parameter are kept.
                WriteFloat(update, static_cast<float>(engineIndex));
                const int32_t engineText = mController->FindSlotParamId("TOOLTIP_TEXT", slot);
                if (engineText != -1)
                {
                    mEngineTextParam = engineText;
                    mEngineRequestParam = update;
                }
                mEngineRequestValue = engineIndex;
            }
            else
            {
                std::string unit = descriptor.unit;
                // rfind with position 0 tests only the start of the text. A unit of "s-ms" is
                // shown as "s" and "ms-s" as "ms", so a formatted 1.50 becomes "1.50 s".
                if (unit.rfind("s-ms", 0) == 0)
                {
                    unit = "s";
                }
                else if (unit.rfind("ms-s", 0) == 0)
                {
                    unit = "ms";
                }
                text = FloatToString(descriptor.mapping.FromNormalized(value),
                                     descriptor.mapping.GetPrecision());
                if (!unit.empty())
                {
                    text += " " + unit;
                }
            }
        }
        // The text is empty while the engine's answer is pending; the previous value text then
        // stands until RefreshParameter replaces it.
        if (!text.empty())
        {
            mValueText = std::move(text);
        }
    }

    if (!applied)
    {
        mValueText += "*";
    }
    ComposeParameterMessage(value);

    // Limits the rate: a change is sent at once only when no refresh is waiting, otherwise the
    // waiting timer sends the newest message. With changes at 0, 10 and 20 ms, the first goes out
    // immediately and the third at 33 ms; a change at 50 ms goes out with the second refresh at
    // about 66 ms. A silent control starts the timer as well, for the editor and the announcement.
    if (!isTimerRunning(kFirstRefreshTimer) && !isTimerRunning(kSecondRefreshTimer))
    {
        if (!IsSilentControl(mControlNumber))
        {
            SendParameterMessage();
        }
        startTimer(kFirstRefreshTimer, mFastPeriod);
    }
    if (mEngineTextParam != -1)
    {
        // Restarted by each change, so the last read comes 300 ms after the final one, when the
        // engine has had time to answer.
        RestartTimer(kEngineTextTimer, kEngineTextPeriodMs);
    }
    RestartTimer(kRestoreTimer, kRestorePeriodMs);
}

void OutputHWManager::ComposeParameterMessage(float value)
{
    if (mControllerBrowser != nullptr)
    {
        mBrowserParameter.mNotKnob = !mKnobMode;
        // These are views into the manager's own strings, not copies; they go stale once either
        // string is reassigned.
        mBrowserParameter.mName = mParameterName;
        mBrowserParameter.mValueText = mValueText;
        mBrowserParameter.mValue = ToDisplayByte(value);
        mBrowserParameterSet = true;
        return;
    }
    if (mValueText.empty())
    {
        return;
    }
    if (IsTessaroEssentialMk3())
    {
        std::string name = mParameterName;
        // With a width of 14, the 13 characters of "Filter Cutoff" fit unchanged, while "Filter
        // Cutoff 2" is cut to 13 characters plus three dots.
        if (name.size() >= mNameWidth)
        {
            name = name.substr(0, mNameWidth - 1u) + "...";
        }
        const std::map<int32_t, std::string> fields{
            {1, name},
            {2, mValueText},
            {3, std::string(1, static_cast<char>(ToDisplayByte(value)))}};
        mParameterMessage =
            EncodeTemplateMessage(mKnobMode ? kKnobTemplate : kOtherTakeoverTemplate, fields);
        return;
    }
    // Control number 7 at value 0.5 gives 'c', 0x07, 0x3F, ';'. Both numbers are raw bytes, not
    // digits.
    std::string control = "c";
    control += static_cast<char>(mControlNumber & 0xFF);
    control += static_cast<char>(ToDisplayByte(value));
    control += ';';
    const MidiBytes bytes = EncodeScreenFields(
        {{1, mParameterName}, {2, mValueText}, {3, std::string()}, {4, control}});
    mParameterMessage.assign(bytes.begin(), bytes.end());
}

void OutputHWManager::SendParameterMessage()
{
    if (mControllerBrowser == nullptr)
    {
        DisplayText(mParameterMessage, false);
        return;
    }
    if (mBrowserParameterSet)
    {
        // The views are taken again because the strings may have been reassigned since the message
        // was composed, and an assignment can move their storage.
        mBrowserParameter.mName = mParameterName;
        mBrowserParameter.mValueText = mValueText;
        mControllerBrowser->DispatchHardwareEvent(HardwareEvent{mBrowserParameter});
    }
}

void OutputHWManager::RefreshParameter(int timerId)
{
    if (mController == nullptr)
    {
        return;
    }
    bool readEngine = false;
    if (mEngineTextParam != -1 && mLastParameterId != -1)
    {
        readEngine = true;
        // The request is written again right before the read, so the text belongs to the
        // parameter's present state and not to the one at the time of the change.
        WriteFloat(mEngineRequestParam, static_cast<float>(mEngineRequestValue));
        mValueText =
            CutAtZeroByte(mController->GetParamValueText(static_cast<ParamId>(mEngineTextParam)));
        float value = 0.0f;
        // The value may have moved on since the change, so it is read afresh to match the new
        // text. A parameter that is not found leaves 0, and the text is still shown.
        try
        {
            value = mController->GetParamInterface(static_cast<ParamId>(mLastParameterId))
                        .GetValue()
                        .GetFloat();
        }
        catch (const std::out_of_range&)
        {
        }
        ComposeParameterMessage(value);
    }
    if (!IsSilentControl(mControlNumber))
    {
        SendParameterMessage();
    }
    if (mController->HasEditor())
    {
        mController->ShowEditorMessage(mParameterName + " " + mValueText);
    }
    Announce();
    // The first refresh is always followed by a second, which catches changes made in between. For
    // an engine text the second keeps restarting itself while timer 3 runs, so the text is polled
    // every 33 ms and the chain ends once that timer has expired.
    if (timerId == kFirstRefreshTimer || (readEngine && isTimerRunning(kEngineTextTimer)))
    {
        startTimer(kSecondRefreshTimer, mFastPeriod);
    }
}

// Expects a controller; RefreshParameter has checked it.
void OutputHWManager::Announce()
{
    if (!mController->HasPresetManager())
    {
        return;
    }
    const auto now = mClock();
    const auto since = now - mLastAnnouncement;
    // The time of each call is stored, spoken or not. During a steady move the refreshes come 33
    // ms apart and speak nothing unless the name changed; the value is spoken after a gap of more
    // than 300 ms, and the name again after more than 2000 ms.
    mLastAnnouncement = now;
    const bool accessible = mController->IsAccessibilityEnabled();
    if (mNameChanged || since > std::chrono::milliseconds(2000))
    {
        if (accessible)
        {
            mController->AnnounceToScreenReader(mParameterName);
        }
        mNameChanged = false;
    }
    else if (since > std::chrono::milliseconds(300) && !mValueText.empty() && accessible)
    {
        mController->AnnounceToScreenReader(mValueText);
    }
}

void OutputHWManager::RestoreScreen()
{
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->Display(true);
    }
    else if (IsTessaroEssentialMk3())
    {
        // This keyboard's screen consists of three separate messages, so all of them are sent
        // again instead of the single current text.
        SendHeldTexts();
    }
    else
    {
        DisplayText(mCurrentText, true);
    }
    if (mController != nullptr && mController->HasEditor())
    {
        mController->ShowEditorMessage(std::string());
    }
}

void OutputHWManager::StoreHeldTexts(const std::string& main, const std::string& topLine,
                                     const std::string& buttons)
{
    // A caller may pass the held strings themselves to have them sent again; those need no copy.
    if (&main != &mHeldTexts[0])
    {
        mHeldTexts[0] = main;
    }
    if (&topLine != &mHeldTexts[1])
    {
        mHeldTexts[1] = topLine;
    }
    if (&buttons != &mHeldTexts[2])
    {
        mHeldTexts[2] = buttons;
    }
    // Within the period only the stored texts change. With calls at 0, 10 and 20 ms, the first is
    // sent at once and the timer sends the texts of the third at 33 ms.
    if (isTimerRunning(kHeldTextsTimer))
    {
        mHeldTextsPending = true;
        return;
    }
    SendHeldTexts();
    startTimer(kHeldTextsTimer, mFastPeriod);
}

void OutputHWManager::SendHeldTexts()
{
    for (const std::string& text : mHeldTexts)
    {
        if (!text.empty())
        {
            // All three go to the same parameter one after another, and an empty one is skipped.
            // With keep false, the current text is not replaced by them.
            DisplayText(text, false);
        }
    }
}

void OutputHWManager::timerCallback(int timerId)
{
    // The timers repeat by nature, so stopping makes each one-shot. It must come before the
    // handlers: the second refresh may restart its own timer, and RefreshParameter tests whether
    // timer 3 still runs.
    stopTimer(timerId);
    switch (timerId)
    {
        case kRestoreTimer:
            RestoreScreen();
            break;
        case kFirstRefreshTimer:
        case kSecondRefreshTimer:
        case kEngineTextTimer:
            RefreshParameter(timerId);
            break;
        case kHeldTextsTimer:
            if (mHeldTextsPending)
            {
                SendHeldTexts();
                mHeldTextsPending = false;
            }
            break;
        case kLikedTimer:
        case kLEDRefreshTimer:
        case kLoadResultTimer:
            RunBrowsingTimer(timerId);
            break;
        default:
            break; // the window timer only runs
    }
}

void OutputHWManager::SendSoftConnect(bool active)
{
    CLog::Log(kControllersCategory, LogLevel::Debug, "active=", active ? 1 : 0);
    if (mController == nullptr)
    {
        return;
    }
    WriteFloat(mController->FindReservedParamId("HardwareSendSoftConnect"), active ? 1.0f : 0.0f);
    // A disconnect inside a host also goes straight to the open port when that port reports that
    // it cannot speak. A connect goes through the parameter alone.
    if (!active && !mController->IsStandaloneHost() && mOutputMidi != nullptr)
    {
        if (IMidiOutputPort* port = mOutputMidi->GetOpenPort();
            port != nullptr && !port->CanSpeak())
        {
            port->SendSoftDisconnect();
        }
    }
}

bool OutputHWManager::OnSoftConnect()
{
    CLog::Log(kControllersCategory, LogLevel::Debug, "Received soft connect event");
    SendSoftConnect(true);
    if (mControllerBrowser != nullptr)
    {
        return mControllerBrowser->DispatchHardwareEvent(
            HardwareEvent{HardwareEvent::SoftConnect{}});
    }
    // The result tells whether a screen handled the event, so it is false here although the
    // connect has been sent.
    return false;
}

void OutputHWManager::OnBackButton(bool pressed)
{
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->DispatchHardwareEvent(HardwareEvent{HardwareEvent::Back{pressed}});
    }
}

void OutputHWManager::OnScreenButton(int32_t button, bool pressed)
{
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->DispatchHardwareEvent(
            HardwareEvent{HardwareEvent::ScreenButton{button, pressed}});
        return;
    }
    if (!IsTessaroEssentialMk3())
    {
        return;
    }
    // The button is handled before its LED is read, so the LED shows the state after the press.
    mEntryBrowser.OnButton(button, pressed);
    // Other button numbers still reach the browser above but have no LED to set.
    if (button >= 0 && button < 4)
    {
        // A lit button shows bright while it is held.
        const int32_t led = mEntryBrowser.GetButtonLED(button);
        // A lit LED of state 1 goes to 2 while pressed and back to 1 on release; an LED that is
        // off stays 0 either way.
        SetHardwareScreenButtonLEDState(button, pressed && led != 0 ? 2 : led);
    }
}

bool OutputHWManager::HandleBrowseStep(int32_t count, float fraction)
{
    if (mControllerBrowser != nullptr)
    {
        return mControllerBrowser->DispatchHardwareEvent(
            HardwareEvent{HardwareEvent::BrowseStep{count, fraction}});
    }
    // The model check comes first, so the entry-level browser sees turns from its own keyboard
    // only; any other keyboard without a screen description reports the step as not handled.
    return IsTessaroEssentialMk3() && mEntryBrowser.OnEncoderTurn(count, fraction);
}

bool OutputHWManager::HandleValidate(bool pressed)
{
    if (mControllerBrowser != nullptr)
    {
        return mControllerBrowser->DispatchHardwareEvent(
            HardwareEvent{HardwareEvent::Validate{pressed}});
    }
    return IsTessaroEssentialMk3() && mEntryBrowser.OnEncoderPress(pressed);
}

void OutputHWManager::ResetMappingSlot()
{
    if (mController != nullptr)
    {
        mController->SelectSlotFromHardware(0, 0);
    }
    // Runs after the slot selection, so that the LED follows the slot just chosen.
    UpdatePartLEDState();
}

void OutputHWManager::SetLikedMode(bool liked)
{
    if (mControllerBrowser != nullptr)
    {
        // The state is only passed on as a signal and not stored here; without a browser the call
        // has no effect.
        mControllerBrowser->EmitLikedModeChanged(liked);
    }
}

void OutputHWManager::RefreshFilters()
{
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->EmitRefreshFilters();
    }
}
} // namespace Kestavo::ZuzevuvEda
