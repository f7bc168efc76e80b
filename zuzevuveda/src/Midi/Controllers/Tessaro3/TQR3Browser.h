#pragma once

#include "Midi/Controllers/MidiControllerBrowser.h"

#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The controller browser of the third-generation keyboard: the root of its screen description.
 * Its six states are home (browsing presets), browsing filters, choosing a preset for a part,
 * confirming the removal of part 2, keyboard settings and preset editing. It keeps the keyboard's
 * accent colour (message 0) in step with the part being worked on, sending it only when it
 * changes, and clears the eight soft buttons when the keyboard connects again.
 *
 * Colours: part 1 kPart1Colour, part 2 kPart2Colour, otherwise kDefaultColour.
 * Slots, besides those of MidiControllerBrowser: "SetKeyboardSettingsSlot" (int),
 * "SetEditPresetControl" (int), "SetCurrentFilterCategory" (int), "SplitShortcutPressed" (int),
 * "PartShortcutPressed" (part, int), "EnterEditPresetState", "EnterKeyboardSettingsState".
 * Errors are logged on "controllers " (the keyboard browsers' own category). Operations that need
 * the preset browser controller throw std::runtime_error "The preset Browser Controller hasn't
 * been created yet" to the caller of the slot or hook when there is none. @thread message
 */
class TQR3Browser : public MidiControllerBrowser
{
public:
    enum State : int32_t
    {
        kHome = 0,
        kBrowsingFilters = 1,
        kChoosingPartPreset = 2,
        kConfirmingPartRemoval = 3,
        kKeyboardSettings = 4,
        kEditingPreset = 5,
        kNoState = 6, // the count of states; "no change running" in GetChangingTo
    };

    static constexpr uint32_t kPart1Colour = 0xFFFF792F;
    static constexpr uint32_t kPart2Colour = 0xFF2AFF86;
    static constexpr uint32_t kDefaultColour = 0xFF00BCFA;
    /** The controlled-part colour while a highlighted preset is shown. */
    static constexpr uint32_t kHighlightColour = 0xFFFFFFFF;
    static constexpr int32_t kFilterCategoryCount = 6;
    /** Last global colour after the keyboard connected again: no colour the browser sends. */
    static constexpr uint32_t kColourUnknown = 0;

    /** The manager may be null (nothing is registered nor asked then). */
    TQR3Browser(std::string name, OutputHWManager* manager);
    ~TQR3Browser() override;

    /** In state 3 the encoder is taken: turns do nothing, a release removes part 2 and goes
        home. Soft-connect events as the base class. */
    bool HandleHardwareEvent(const HardwareEvent* event) override;

    int64_t GetState() const override { return mState; }

    /** SetState. */
    void ChangeState(int64_t state, bool fromUndo) override;

    /** Does nothing; answers kNoState. */
    int32_t ValidateHighlighted(int32_t value) override;

    /** The controlled-part colour, then "ControlledSlotChanged" and
        "ControlledSlotColorChanged" (the colour as lower-case hexadecimal). */
    void OnControlledSlotChanged(int32_t part) override;

    uint32_t GetSlotColour(int32_t part) const override;

    void ReturnHome() override;

    /** Emits "SetTextForAddOrReplaceSlot" with the text and enters state 2; true. */
    bool OpenAddOrReplaceSlot(const std::string& text) override;

    void OpenRemovePartConfirmation() override;

    void OpenKeyboardSettings() override;

    void OpenEditPreset() override;

    /** The manager selects the part's slot; a part above 0 enters state 2. */
    void SetHotswappedSlot(int32_t part) override;

    /** False while a change towards a state other than home runs. */
    bool AcceptsPresetChange(const JuceKestavoLib::PresetDataId& preset, bool first,
                             bool second) override;

    /** Clears the eight soft buttons when forced or while a state change runs; forced (the
        keyboard connected again), the next colour update is sent whatever was sent before. */
    void OnSoftConnect(bool force) override;

    void OnStateChanging(int64_t oldState, int64_t newState, bool fromUndo) override;

    void OnStateChanged(int64_t newState) override;

    /** The keyboard-settings colour follows whether the preset has two parts. */
    void OnPresetChangedHook(const JuceKestavoLib::PresetDataId& preset) override;

    /** A state outside 0 to 5 is logged and changes nothing; the same state changes nothing. */
    void SetState(int64_t state, bool fromUndo);

    /** Sends message 0 with the colour the state asks for, when it differs from the last sent. */
    void UpdateGlobalColor();

    /** Lower-case hexadecimal without leading zeros ("ff00bcfa"). */
    static std::string ColourText(uint32_t colour);

    int32_t GetChangingTo() const { return mChangingTo; }

    int32_t GetFilterCategory() const { return mFilterCategory; }

    uint32_t GetControlledPartColour() const { return mControlledPartColour; }

    uint32_t GetKeyboardSettingsColour() const { return mKeyboardSettingsColour; }

    uint32_t GetEditPresetColour() const { return mEditPresetColour; }

    uint32_t GetLastGlobalColour() const { return mLastGlobalColour; }

    const std::string& GetPresetPathToRestore() const { return mPresetPathToRestore; }

    int32_t GetSavedPart() const { return mSavedPart; }

private:
    /** The manager's shown preset is a two-part preset. */
    bool IsShownPresetMulti() const;

    /** The preset browser controller's part target; 0 without controller or preset manager. */
    int32_t QueryPartTarget() const;

    void SetKeyboardSettingsColour(int32_t value);
    void SetEditPresetColour(int32_t value);
    void SetCurrentFilterCategory(int32_t category);
    void OnSplitShortcut(int32_t value);
    void OnPartShortcut(int32_t part, int32_t value);

    int32_t mState = kHome;
    int32_t mChangingTo = kNoState;
    int32_t mFilterCategory = 0;
    uint32_t mControlledPartColour = kHighlightColour;
    uint32_t mKeyboardSettingsColour = kPart1Colour;
    uint32_t mEditPresetColour = kPart1Colour;
    uint32_t mLastGlobalColour = kDefaultColour;
    std::string mPresetPathToRestore;
    int32_t mSavedPart = 0;
};
} // namespace Kestavo::ZuzevuvEda
