/*
 * Links the screens of a hardware controller to the output manager and, through it, to the plug-in
 * host. Named slots turn screen events into calls on the manager or host, while OnPresetChanged
 * and ApplyStateChange send news back through the registered signals. A state history lets
 * UndoState step back one screen at a time, and at state 0 it leaves the highlight or the soft
 * connection instead. Outgoing messages pass through a signal to ForwardMessage, which writes them
 * into a host parameter. The manager and the host may each be null, so the code tests for them
 * before use.
 */
#include "Midi/Controllers/MidiControllerBrowser.h"

#include "CLog.h"
#include "Midi/IHardwareControllerHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Used for the log line only. snprintf never writes past the 32 bytes and ends the text with a
// null.
std::string AddressText(const void* address)
{
    char text[32] = {};
    std::snprintf(text, sizeof(text), "%p", address);
    return text;
}
} // namespace

// The manager is kept as a plain pointer and is used again in the destructor, so when it isn't
// null it must outlive this browser.
MidiControllerBrowser::MidiControllerBrowser(std::string name, OutputHWManager* manager)
    : SysexComponent(std::move(name))
    , mOutputHWManager(manager)
{
    RegisterSignal("StateChanged", &mStateChangedSignal);
    RegisterSignal("LikeChanged", &mLikeChangedSignal);
    RegisterSignal("ShowSlotControls", &mShowSlotControlsSignal);
    RegisterSignal("ControlledSlotChanged", &mControlledSlotChangedSignal);
    RegisterSignal("ControlledSlotColorChanged", &mControlledSlotColorChangedSignal);
    RegisterSignal("HotswappedSlotChanged", &mHotswappedSlotChangedSignal);
    RegisterSignal("LoadedPresetName", &mLoadedPresetNameSignal);
    RegisterSignal("IsCurrentPresetHighlighted", &mIsCurrentPresetHighlightedSignal);
    RegisterSignal("PresetMultiChanged", &mPresetMultiChangedSignal);
    RegisterSignal("LikedModeChanged", &mLikedModeChangedSignal);
    RegisterSignal("RefreshFilters", &mRefreshFiltersSignal);
    RegisterSignal("SetTextForAddOrReplaceSlot", &mAddOrReplaceTextSignal);
    RegisterSignal("SetTextAddPartButton", &mAddPartTextSignal);

    RegisterSlot<void()>("UndoState", [this] { UndoState(); });
    // The false marks a change that doesn't come from undo; UndoState passes true.
    RegisterSlot<void(int)>("ChangeState", [this](int state) { ChangeState(state, false); });
    RegisterSlot<void()>("SelectNextPreset",
                         [this]
                         {
                             if (mOutputHWManager != nullptr)
                             {
                                 mOutputHWManager->BrowseResult(1, true);
                             }
                         });
    RegisterSlot<void()>("SelectPreviousPreset",
                         [this]
                         {
                             if (mOutputHWManager != nullptr)
                             {
                                 mOutputHWManager->BrowseResult(-1, true);
                             }
                         });
    const std::pair<const char*, int32_t> filters[] = {{"OpenTypesFilter", 0},
                                                       {"OpenGenresFilter", 1},
                                                       {"OpenBanksFilter", 2},
                                                       {"OpenInstrumentsFilter", 3}};
    for (const auto& filter : filters)
    {
        // Copied into a local so that each lambda captures its own number by value; the slots run
        // long after the loop and its array are gone.
        const int32_t category = filter.second;
        RegisterSlot<void()>(filter.first,
                             [this, category]
                             {
                                 if (mOutputHWManager != nullptr)
                                 {
                                     mOutputHWManager->SetFilterCategory(category);
                                 }
                             });
    }
    RegisterSlot<void(int)>("SetLikedFilter",
                            [this](int value)
                            {
                                if (IHardwareControllerHost* host = GetControllerHost())
                                {
                                    host->SetBrowserLikedFilter(value);
                                }
                            });
    RegisterSlot<void()>("LikeHighlightedPreset",
                         [this]
                         {
                             IHardwareControllerHost* host = GetControllerHost();
                             if (host == nullptr)
                             {
                                 return;
                             }
                             // No null test is needed on the manager here: GetControllerHost
                             // returns a host only when there is a manager.
                             if (mOutputHWManager->IsShowingHighlighted())
                             {
                                 host->LikeHighlightedPreset();
                             }
                             else
                             {
                                 // Toggles against the flag stored by the latest OnPresetChanged,
                                 // so the result depends on that call having run for the loaded
                                 // preset.
                                 host->SetLoadedPresetLiked(!mLastLiked);
                             }
                         });
    RegisterSlot<void(int)>("SetControlledSlot",
                            [this](int part)
                            {
                                if (mOutputHWManager != nullptr)
                                {
                                    mOutputHWManager->SetControlledPart(part);
                                }
                                // Runs even without a manager, so the display hook still follows
                                // the chosen part.
                                OnControlledSlotChanged(part);
                            });
    RegisterSlot<void(int)>("SetHotswappedSlot", [this](int part) { SetHotswappedSlot(part); });
    RegisterSlot<void(int)>("RemoveInstrumentFromSlot",
                            [this](int part) { RemoveInstrumentFromSlot(part); });
    RegisterSlot<void()>("ValidateHighlightedPreset", [this] { ValidateHighlighted(0); });

    CLog::Log(kControllersCategory, LogLevel::Info, "[OutputHWManager] inBrowser ",
              AddressText(this));
    // Makes this browser the manager's current one, replacing what was set before.
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->SetControllerBrowser(this);
    }
    // Connects SendMessage to ForwardMessage: whatever is sent through the signal also reaches the
    // host parameter.
    mMessageSignal.connect([this](const std::vector<uint8_t>& message)
                           { ForwardMessage(message); });
}

MidiControllerBrowser::~MidiControllerBrowser()
{
    // Clears the manager's pointer only if it still points here. If another browser has registered
    // since, it must stay registered when this one is destroyed.
    if (mOutputHWManager != nullptr && mOutputHWManager->GetControllerBrowser() == this)
    {
        mOutputHWManager->SetControllerBrowser(nullptr);
    }
}

// Consumes soft-connect events only and returns false for a null event or another payload. The
// hook runs before the forced display, so what it prepares can be shown at once.
bool MidiControllerBrowser::HandleHardwareEvent(const HardwareEvent* event)
{
    if (event == nullptr || !std::holds_alternative<HardwareEvent::SoftConnect>(event->mPayload))
    {
        return false;
    }
    OnSoftConnect(true);
    Display(true);
    return true;
}

void MidiControllerBrowser::SendMessage(const std::vector<uint8_t>& message)
{
    mMessageSignal(message);
}

void MidiControllerBrowser::OnControlledSlotChanged(int32_t /*part*/)
{
}

uint32_t MidiControllerBrowser::GetSlotColour(int32_t /*part*/) const
{
    return 0xFFFFFF;
}

void MidiControllerBrowser::ReturnHome()
{
}

bool MidiControllerBrowser::OpenAddOrReplaceSlot(const std::string& /*text*/)
{
    return false;
}

void MidiControllerBrowser::OpenRemovePartConfirmation()
{
}

void MidiControllerBrowser::OpenKeyboardSettings()
{
}

void MidiControllerBrowser::OpenEditPreset()
{
}

void MidiControllerBrowser::SetHotswappedSlot(int32_t part)
{
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->SetHotswappedPart(part);
    }
}

void MidiControllerBrowser::RemoveInstrumentFromSlot(int32_t part)
{
    if (mOutputHWManager != nullptr)
    {
        mOutputHWManager->RemoveSlotOnCurrentPreset(part);
    }
}

// Accepts every preset by default.
bool MidiControllerBrowser::AcceptsPresetChange(const JuceKestavoLib::PresetDataId& /*preset*/,
                                                bool /*first*/, bool /*second*/)
{
    return true;
}

void MidiControllerBrowser::OnSoftConnect(bool /*force*/)
{
}

void MidiControllerBrowser::OnStateChanging(int64_t /*oldState*/, int64_t /*newState*/,
                                            bool /*fromUndo*/)
{
}

void MidiControllerBrowser::OnStateChanged(int64_t /*newState*/)
{
}

void MidiControllerBrowser::OnPresetChangedHook(const JuceKestavoLib::PresetDataId& /*preset*/)
{
}

void MidiControllerBrowser::Display(bool force)
{
    SysexComponent::Display(force);
}

void MidiControllerBrowser::EmitLikedModeChanged(bool liked)
{
    mLikedModeChangedSignal(liked ? 1 : 0);
}

void MidiControllerBrowser::EmitRefreshFilters()
{
    mRefreshFiltersSignal();
}

// Announces a new preset in a fixed order: the stored like flag first, so a listener that toggles
// the like already sees the new value, then the signals, the part text, the controlled slot and
// the hook. The slot controls signal and the redraw come after the hook.
void MidiControllerBrowser::OnPresetChanged(const JuceKestavoLib::PresetDataId& preset)
{
    IHardwareControllerHost* host = GetControllerHost();
    const bool highlighted =
        mOutputHWManager != nullptr && mOutputHWManager->IsShowingHighlighted();
    mLastLiked = preset.isFavorite;

    mPresetChangedSignal();
    mLikeChangedSignal(preset.isFavorite ? 1 : 0);
    mIsCurrentPresetHighlightedSignal(highlighted ? 1 : 0);
    // Without a host or a preset manager the name is sent as empty text, so listeners don't keep
    // the previous name.
    mLoadedPresetNameSignal(
        host != nullptr && host->HasPresetManager() ? host->GetCurrentPresetName() : std::string());
    // Counts as multi only when the mode, one of the two instrument ids and both parts agree; a
    // zero part makes it false.
    const bool multi = preset.mode == JuceKestavoLib::PresetDataId::eMode_Multi &&
                       (preset.instrumentId == 1 || preset.instrumentId == 60) &&
                       preset.instrumentPart1 != 0 && preset.instrumentPart2 != 0;
    mPresetMultiChangedSignal(multi ? 1 : 0);
    UpdateAddPartText();
    const float value = host != nullptr ? host->GetControlledPartValue() : 0.0f;
    // Maps a 0 to 1 value to slots 0, 1 and 2: 0.5 gives 1.5, truncated to 1, while 1.0 gives 3
    // and is clamped to 2. Negative values end at 0. NaN and infinity become 0, and clamping
    // before the cast matters because converting an out-of-range double to an integer is
    // undefined.
    const double scaled = std::isfinite(value) ? std::trunc(static_cast<double>(value) * 3.0) : 0;
    OnControlledSlotChanged(static_cast<int32_t>(std::clamp(scaled, 0.0, 2.0)));
    OnPresetChangedHook(preset);
    mShowSlotControlsSignal(multi && !highlighted ? 1 : 0);
    // A preset change raised from within the state hooks doesn't redraw here, because the state
    // change is still half done.
    if (!mInStateChange)
    {
        Display(true);
    }
}

void MidiControllerBrowser::UpdateAddPartText()
{
    IHardwareControllerHost* host = GetControllerHost();
    // A part target of 0 leaves the button text as it was.
    if (host == nullptr || host->GetBrowserPartTarget() == 0)
    {
        return;
    }
    const std::optional<JuceKestavoLib::PresetDataId> current = host->GetCurrentPresetId();
    // Stricter than the multi test in OnPresetChanged: only instrument id 60 counts, and no
    // current preset means "ADD P2".
    const bool secondPart =
        current.has_value() && current->instrumentId == 60 && current->instrumentPart2 != 0;
    mAddPartTextSignal(secondPart ? "PART 2" : "ADD P2");
}

// Keeps the history in step with the state. Going 0, 1, 2 stores 0 and then 1, so undo returns to
// 1 and then 0. Reaching 0 directly empties the history, since there is nothing left to go back
// to. During an undo neither branch runs; otherwise the state being left would be pushed and the
// next undo would return to it.
void MidiControllerBrowser::ApplyStateChange(int64_t oldState, int64_t newState, bool fromUndo)
{
    if (oldState == newState)
    {
        return;
    }
    if (newState == 0 && !mUndoing)
    {
        mStateHistory.clear();
    }
    else if (!mUndoing)
    {
        mStateHistory.push_back(oldState);
    }
    // Set around both hooks and reset on an exception too; if it stayed set, OnPresetChanged would
    // never redraw again.
    mInStateChange = true;
    try
    {
        OnStateChanging(oldState, newState, fromUndo);
        OnStateChanged(newState);
    }
    catch (...)
    {
        mInStateChange = false;
        throw;
    }
    mInStateChange = false;
    // Sent after the flag is reset, so a preset change caused by a listener redraws normally. It
    // isn't sent when a hook throws or the state is unchanged.
    mStateChangedSignal(static_cast<int>(newState));
}

void MidiControllerBrowser::UndoState()
{
    if (GetState() != 0)
    {
        // Away from state 0 with no history, nothing happens; the connection is left alone.
        if (mStateHistory.empty())
        {
            return;
        }
        const int64_t previous = mStateHistory.back();
        // Popped before the change, so hooks that look at the history no longer find the state
        // being returned to.
        mStateHistory.pop_back();
        mUndoing = true;
        try
        {
            ChangeState(previous, true);
        }
        catch (...)
        {
            mUndoing = false;
            throw;
        }
        mUndoing = false;
        return;
    }
    // At state 0 there is no earlier screen: the first undo drops a shown highlight, and without
    // one the soft connection is switched off.
    if (mOutputHWManager == nullptr)
    {
        return;
    }
    if (mOutputHWManager->IsShowingHighlighted())
    {
        mOutputHWManager->DropHighlight();
    }
    else
    {
        mOutputHWManager->SendSoftConnect(false);
    }
}

// Copies the message into the "Hardware Display" parameter, looked up by name on each call. The
// message is dropped when there is no host or the lookup gives -1.
void MidiControllerBrowser::ForwardMessage(const std::vector<uint8_t>& message)
{
    IHardwareControllerHost* host = GetControllerHost();
    if (host == nullptr)
    {
        return;
    }
    const int32_t id = host->FindReservedParamId("Hardware Display");
    if (id == -1)
    {
        return;
    }
    // The parameter's default value sets the size limit if it holds non-empty data, with
    // kDefaultDisplaySize otherwise. Longer messages are cut: with a 100-byte default, a 120-byte
    // message keeps its first 100 bytes. Shorter ones are passed at their own length, without
    // padding.
    const ParamValue& size = host->GetParamDescriptor(static_cast<ParamId>(id)).mDefaultValue;
    const size_t maximum =
        size.IsData() && size.GetSize() > 0 ? size.GetSize() : OutputHWManager::kDefaultDisplaySize;
    const size_t count = std::min(message.size(), maximum);
    host->SetHardwareParamValue(static_cast<ParamId>(id), ParamValue(message.data(), count));
}

// Asks the manager each time instead of keeping the pointer, so a host that changes or goes away
// is noticed on the next call.
IHardwareControllerHost* MidiControllerBrowser::GetControllerHost() const
{
    return mOutputHWManager != nullptr ? mOutputHWManager->GetControllerHost() : nullptr;
}
} // namespace Kestavo::ZuzevuvEda
