#pragma once

#include "Midi/Controllers/SysexComponent.h"
#include "Midi/OutputHWManager.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/PresetDataId.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/**
 * The root of the browsing part of a keyboard's screen description, and the exit of every
 * screen message: what a component sends climbs to here and is written to the reserved
 * parameter "Hardware Display" (cut to its data size, origin 2), from where the output MIDI
 * manager sends it. It registers itself as the hardware feedback manager's controller browser
 * when made, and keeps the keyboard browser's state number with an undo history (state 0 is
 * home and forgets the history; undo never records). Keyboard browsers derive from it and give
 * the state its meaning.
 *
 * Signals: "StateChanged" (int), "LikeChanged" (int), "ShowSlotControls" (int),
 * "ControlledSlotChanged" (int), "ControlledSlotColorChanged" (text), "HotswappedSlotChanged"
 * (int), "LoadedPresetName" (text), "IsCurrentPresetHighlighted" (int), "PresetMultiChanged"
 * (int), "LikedModeChanged" (int), "RefreshFilters", "SetTextForAddOrReplaceSlot" (text),
 * "SetTextAddPartButton" (text); unnamed: the message, preset changed, preset modified and
 * filter information signals.
 * Slots: "UndoState", "ChangeState" (int), "SelectNextPreset", "SelectPreviousPreset",
 * "OpenTypesFilter", "OpenGenresFilter", "OpenBanksFilter", "OpenInstrumentsFilter",
 * "SetLikedFilter" (int), "LikeHighlightedPreset", "SetControlledSlot" (int),
 * "SetHotswappedSlot" (int), "RemoveInstrumentFromSlot" (int), "ValidateHighlightedPreset".
 * @thread message
 */
class MidiControllerBrowser : public SysexComponent, public IControllerBrowser
{
public:
    /** The manager may be null (nothing is registered nor forwarded then). */
    MidiControllerBrowser(std::string name, OutputHWManager* manager);
    ~MidiControllerBrowser() override;

    // SysexComponent

    /** Takes soft-connect events: OnSoftConnect (true), then Display (true). */
    bool HandleHardwareEvent(const HardwareEvent* event) override;

    /** Emits the internal message signal (the forwarder writes "Hardware Display"). */
    void SendMessage(const std::vector<uint8_t>& message) override;

    // The keyboard browser's operations

    virtual int64_t GetState() const = 0;

    /** Subclasses call ApplyStateChange from it. */
    virtual void ChangeState(int64_t state, bool fromUndo) = 0;

    virtual int32_t ValidateHighlighted(int32_t value) = 0;

    void OnControlledSlotChanged(int32_t part) override;

    /** ARGB; white here. */
    virtual uint32_t GetSlotColour(int32_t part) const;

    void ReturnHome() override;

    /** Opens the add-or-replace screen with its text; true when it opened (none here). */
    bool OpenAddOrReplaceSlot(const std::string& text) override;

    /** The keyboard browser's own pages; nothing here. */
    virtual void OpenRemovePartConfirmation();

    virtual void OpenKeyboardSettings();

    virtual void OpenEditPreset();

    /** Asks the manager to hot-swap the part. */
    virtual void SetHotswappedSlot(int32_t part);

    /** OutputHWManager::RemoveSlotOnCurrentPreset. */
    virtual void RemoveInstrumentFromSlot(int32_t part);

    /** False makes the manager ignore the change. */
    bool AcceptsPresetChange(const JuceKestavoLib::PresetDataId& preset, bool first,
                             bool second) override;

    void OnSoftConnect(bool force) override;

    virtual void OnStateChanging(int64_t oldState, int64_t newState, bool fromUndo);

    virtual void OnStateChanged(int64_t newState);

    virtual void OnPresetChangedHook(const JuceKestavoLib::PresetDataId& preset);

    // IControllerBrowser

    using SysexComponent::DispatchHardwareEvent;

    bool DispatchHardwareEvent(const HardwareEvent& event) override
    {
        return SysexComponent::DispatchHardwareEvent(&event);
    }

    /** The whole tree from here. */
    void Display(bool force) override;

    void EmitLikedModeChanged(bool liked) override;

    void EmitRefreshFilters() override;

    // Called by the manager and the controller

    /** The current or highlighted preset changed. */
    void OnPresetChanged(const JuceKestavoLib::PresetDataId& preset) override;

    /** "PART 2" or "ADD P2" on the add-part button while the browser picks a part's preset. */
    void UpdateAddPartText();

    /** Records the change (see the class), runs the state hooks and emits "StateChanged". */
    void ApplyStateChange(int64_t oldState, int64_t newState, bool fromUndo);

    /** The "UndoState" slot. */
    void UndoState();

    void EmitPresetModified() { mPresetModifiedSignal(); }

    /** The screens that follow the shown preset; disconnect (or scope) before they go. */
    boost::signals2::connection ConnectPresetChanged(const std::function<void()>& slot)
    {
        return mPresetChangedSignal.connect(slot);
    }

    boost::signals2::connection ConnectPresetModified(const std::function<void()>& slot)
    {
        return mPresetModifiedSignal.connect(slot);
    }

    void EmitFilterInformation(const JuceKestavoLib::BrowseDisplay& line)
    {
        mFilterInformationSignal(line);
    }

    /** The manager's browser line reaches the filter information signal. */
    void EmitFilterInfo(const JuceKestavoLib::FilterInfo& line) override
    {
        EmitFilterInformation(line);
    }

    boost::signals2::connection
    ConnectFilterInformation(const std::function<void(const JuceKestavoLib::FilterInfo&)>& slot)
    {
        return mFilterInformationSignal.connect(slot);
    }

    void EmitTextForAddOrReplaceSlot(const std::string& text) { mAddOrReplaceTextSignal(text); }

    OutputHWManager* GetOutputHWManager() const { return mOutputHWManager; }

    bool IsInStateChange() const { return mInStateChange; }

    const std::deque<int64_t>& GetStateHistory() const { return mStateHistory; }

protected:
    /** Writes the bytes to "Hardware Display"; dropped without that parameter. */
    void ForwardMessage(const std::vector<uint8_t>& message);

    IHardwareControllerHost* GetControllerHost() const;

    OutputHWManager* mOutputHWManager = nullptr;
    bool mInStateChange = false;

    boost::signals2::signal<void(int)> mStateChangedSignal;
    boost::signals2::signal<void(const std::vector<uint8_t>&)> mMessageSignal;
    boost::signals2::signal<void()> mPresetChangedSignal;
    boost::signals2::signal<void()> mPresetModifiedSignal;
    boost::signals2::signal<void(const JuceKestavoLib::BrowseDisplay&)> mFilterInformationSignal;
    boost::signals2::signal<void(int)> mLikeChangedSignal;
    boost::signals2::signal<void(int)> mShowSlotControlsSignal;
    boost::signals2::signal<void(int)> mControlledSlotChangedSignal;
    boost::signals2::signal<void(const std::string&)> mControlledSlotColorChangedSignal;
    boost::signals2::signal<void(int)> mHotswappedSlotChangedSignal;
    boost::signals2::signal<void(const std::string&)> mLoadedPresetNameSignal;
    boost::signals2::signal<void(int)> mIsCurrentPresetHighlightedSignal;
    boost::signals2::signal<void(int)> mPresetMultiChangedSignal;
    boost::signals2::signal<void(int)> mLikedModeChangedSignal;
    boost::signals2::signal<void()> mRefreshFiltersSignal;
    boost::signals2::signal<void(const std::string&)> mAddOrReplaceTextSignal;
    boost::signals2::signal<void(const std::string&)> mAddPartTextSignal;

    bool mUndoing = false;
    std::deque<int64_t> mStateHistory; // most recent at the back
    /** The liked flag of the last preset shown, for "LikeHighlightedPreset". */
    bool mLastLiked = false;
};
} // namespace Kestavo::ZuzevuvEda
