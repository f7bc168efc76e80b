#pragma once

#include "Midi/IHardwareControllerHost.h"
#include "Midi/TQRL3Browser.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IUndoSystem.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <juce_events/juce_events.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class PresetBrowserController;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::ZuzevuvEda
{
class OutputMidiManager;

/** The parameter a keyboard's screen description shows: views into the manager's texts. */
struct HardwareParameter
{
    bool mNotKnob = false;
    std::string_view mName;
    std::string_view mValueText;
    uint8_t mValue = 0; // normalized value x 127, truncated
};

/** What a keyboard's controls and the manager hand down a screen description's tree. */
struct HardwareEvent
{
    struct ScreenButton
    {
        int32_t mButton = 0;
        bool mPressed = false;
    };

    struct BrowseStep
    {
        int32_t mStep = 0;
        float mRemainder = 0.0f;
    };

    struct Validate
    {
        bool mPressed = false;
    };

    struct Back
    {
        bool mPressed = false;
    };

    struct SplitPoint
    {
        uint8_t mNote = 0x80; // top bit set: none
        uint8_t mOn = 0;
    };

    struct PartTranspose
    {
        int32_t mPart = 0;
        std::string_view mValueText;
        bool mTransposition = false;
        int32_t mValue = 0;
    };

    struct SoftConnect
    {
    };

    /** The kind numbers 1 to 8 in this order. */
    std::variant<ScreenButton, BrowseStep, Validate, Back, HardwareParameter, SplitPoint,
                 PartTranspose, SoftConnect>
        mPayload;

    int32_t GetKind() const { return static_cast<int32_t>(mPayload.index()) + 1; }
};

/** The controller browser at the root of a keyboard's screen description, as the manager sees it.
 */
class IControllerBrowser
{
public:
    virtual ~IControllerBrowser() = default;

    /** Hands the event down the tree; true when a screen handled it. The views in the event are
        valid during the call only. */
    virtual bool DispatchHardwareEvent(const HardwareEvent& event) = 0;

    /** Redraws the current screen. */
    virtual void Display(bool force) = 0;

    virtual void EmitLikedModeChanged(bool /*liked*/) {}

    /** The keyboard is (force: again) under the plug-in's control. Nothing here. */
    virtual void OnSoftConnect(bool /*force*/) {}

    virtual void EmitRefreshFilters() {}

    /** The browser line under the preset browser's cursor (its filter information signal). */
    virtual void EmitFilterInfo(const JuceKestavoLib::FilterInfo& /*line*/) {}

    /** The shown preset's liked mark changed ("LikeChanged"). */
    virtual void EmitLikeChanged(bool /*liked*/) {}

    /** The part being hot-swapped ("HotswappedSlotChanged"). */
    virtual void EmitHotswappedSlotChanged(int32_t /*part*/) {}

    /** Opens the add-or-replace screen with its text; true when it opened. */
    virtual bool OpenAddOrReplaceSlot(const std::string& /*text*/) { return false; }

    /** The controlled part (0 to 2) changed. */
    virtual void OnControlledSlotChanged(int32_t /*part*/) {}

    /** Whether the browser lets the manager show this preset change. */
    virtual bool AcceptsPresetChange(const JuceKestavoLib::PresetDataId& /*identity*/,
                                     bool /*refreshBrowser*/, bool /*clearHighlight*/)
    {
        return true;
    }

    /** The preset to show (the highlighted one, or the loaded one). */
    virtual void OnPresetChanged(const JuceKestavoLib::PresetDataId& /*identity*/) {}

    /** Back to the home screen. */
    virtual void ReturnHome() {}
};

/** A keyboard's built screen description: its component tree and build context, owned together
    and released together. The screen library defines it; the manager only keeps it. */
class ScreenDescription
{
public:
    virtual ~ScreenDescription() = default;

    /** The controller it was built for. */
    virtual const std::string& GetName() const = 0;
};

class OutputHWManager;

/** Builds the description file at `path` for the controller `name` under a new root and context:
    true once built, with `out` holding both; may throw (the manager catches). */
using ScreenDescriptionBuilder =
    std::function<bool(OutputHWManager& manager, const std::string& name, const std::string& path,
                       std::unique_ptr<ScreenDescription>& out)>;

/**
 * The plug-in controller's feedback to a connected hardware keyboard: parameter values moved from
 * the keyboard, texts and LED states, and soft connection. It sends no MIDI itself: everything is
 * written to parameters of slot 0 ("Hardware Display" and the LED parameters), which the output
 * MIDI manager turns into the current description's messages. A parameter the instrument does not
 * define is skipped.
 *
 * Keyboards with a screen description get hardware events through their controller browser; the
 * entry-level keyboard ("Tessaro Essential mk3") gets template messages; any other keyboard gets
 * plain screen fields. Every timer is one-shot. @thread message
 */
class OutputHWManager : public JuceKestavoLib::IOutputHWManager,
                        public juce::MultiTimer,
                        public JuceKestavoLib::IUndoSystem::Listener
{
public:
    /** Timer identifiers. */
    enum Timer : int
    {
        kRestoreTimer = 0,       // 2000 ms after the last accepted parameter change
        kFirstRefreshTimer = 1,  // mFastPeriod after a change that sent
        kSecondRefreshTimer = 2, // mFastPeriod after the first refresh
        kEngineTextTimer = 3,    // 300 ms after a change whose text is the engine's
        kLikedTimer = 5,
        kHeldTextsTimer = 6, // mFastPeriod after a held-texts send
        kLEDRefreshTimer = 7,
        kLoadResultTimer = 8,
        kParameterWindowTimer = 9, // mParameterWindow: other parameters are ignored meanwhile
    };

    static constexpr int kRestorePeriodMs = 2000;
    static constexpr int kEngineTextPeriodMs = 300;
    /** When "Hardware Display" holds no data value to size it. */
    static constexpr size_t kDefaultDisplaySize = 1024;

    using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

    /** Both may be null: without a controller the texts and LEDs do nothing. */
    OutputHWManager(IHardwareControllerHost* controller, OutputMidiManager* outputMidi,
                    SteadyClock clock = nullptr);
    ~OutputHWManager() override;

    // Texts

    /** Writes the text to "Hardware Display" (cut to its size); keep makes it the current text. */
    void DisplayText(const std::string& text, bool keep) override;

    /** A parameter moved through a MIDI assignment (control number 0 to 129). */
    void OnParameterChanged(int32_t id, float value, int32_t controlNumber, bool knobMode,
                            bool applied) override;

    /** The composed parameter message: to the screen, or as an event to the screen description. */
    void SendParameterMessage();

    /** The entry-level keyboard's main screen, top line and soft buttons, at most every 33 ms. */
    void StoreHeldTexts(const std::string& main, const std::string& topLine,
                        const std::string& buttons);
    void SendHeldTexts();

    // LEDs

    void SetHardwareScreenButtonLEDState(int32_t button, int32_t state);
    void UpdateSaveLEDState(bool highlight);
    void UpdateUndoRedoLEDState(bool undo, bool highlight);
    void UpdateTransposeLEDColors();
    /** The entry-level keyboard's part LED and its four soft-button LEDs. */
    void RefreshLEDs();

    // Soft connection and buttons

    void SendSoftConnect(bool active) override;
    bool OnSoftConnect() override;
    void OnBackButton(bool pressed) override;
    void OnScreenButton(int32_t button, bool pressed);

    /** The screen description's browser registers itself here while it is built. */
    void SetControllerBrowser(IControllerBrowser* browser) { mControllerBrowser = browser; }

    /** Null until a screen description's browser has registered. */
    IControllerBrowser* GetControllerBrowser() const { return mControllerBrowser; }

    // Screen descriptions

    /** How descriptions are built; the controller installs the screen library's builder. */
    void SetScreenDescriptionBuilder(ScreenDescriptionBuilder builder)
    {
        mScreenDescriptionBuilder = std::move(builder);
    }

    /**
     * Builds "controllers/browser/" + name + "-generated.xml" from the resource folders (rebuild:
     * the current description's name again). True without such a file (no description: the
     * keyboard works without screens) and when the same name is built already; false, with the
     * description dropped and the reason logged on "controllers", when the build fails or throws
     * or makes no controller browser. Callers refresh with RefreshBrowsing (true) on true.
     */
    bool BuildSysexBrowser(const std::string& name, bool rebuild);

    /** Null without a built description. */
    const ScreenDescription* GetScreenDescription() const { return mScreenDescription.get(); }

    IHardwareControllerHost* GetControllerHost() const { return mController; }

    // Browsing from the screen description's browser.

    /** Whether the keyboard shows a highlighted preset that is not loaded yet. */
    bool IsShowingHighlighted() const { return mHighlighted; }

    void SetShowingHighlighted(bool highlighted) { mHighlighted = highlighted; }

    /** Drops the highlight and shows the current preset again. */
    virtual void DropHighlight();

    /** Hot-swaps the instrument of a part. */
    virtual void SetHotswappedPart(int32_t /*part*/) {}

    /** The preset browser's part hook (no effect in this system). */
    virtual void SetControlledPart(int32_t /*part*/) {}

    // juce::MultiTimer
    void timerCallback(int timerId) override;

    // IUndoSystem::Listener: the redo, then the undo LED.
    void OnUndoSystemChanged() override;

    // IOutputHWManager: the preset, browser, liked, split and part screens and the browsing.

    void OnPresetChanged(const JuceKestavoLib::PresetData& preset, bool refreshBrowser,
                         bool clearHighlight) override;
    void OnCurrentPresetChanged(bool refreshBrowser) override;
    void ShowBrowserLine(const JuceKestavoLib::FilterInfo& line) override;
    void ShowSplitPoint(uint8_t note, bool on) override;
    bool ShowLiked(bool liked, const std::string& name) override;
    void RefreshSplitAndRanges() override;
    void ShowPartOctave(int32_t part) override;
    void ShowPartMidiChannel(int32_t part) override;
    void AskRemovePart2() override;
    void ValidatePreset(bool pressed) override;
    void BrowseFilter(int32_t step, float value, bool flag) override;
    void ValidateFilter(bool validated) override;
    void OnControlledPartChanged() override;
    bool QueryBrowserController(int32_t part) override;
    void SetBrowsing(bool browsing) override;

    std::string GetFavoriteMark() const override { return "F "; }

    bool ShowAddOrReplacePart(int32_t part) override;
    /** The mapping manager back on slot 0, then the part LED. */
    void ResetMappingSlot() override;
    void StartBrowsing() override;
    void SetLikedMode(bool liked) override;

    // Model checks: the output MIDI manager's current controller name and its description.

    bool IsTessaroEssentialMk3() const override;
    bool IsPellino3() const override;
    bool IsTessaroMk3() const override;
    bool CanSelectFilteringMode() const override;

    /** The browser's soft-connect hook (force), then the current preset again. */
    void RefreshBrowsing(bool force) override;
    void RefreshFilters() override;
    void SelectSlot(int32_t slot) override;
    void UpdatePartLEDState() override;

    // IOutputHWManager: the controller's hardware events.

    void RefreshBrowserDisplay(bool force) override { RefreshBrowsing(force); }

    void OnDisplayButton(int32_t index, bool pressed) override { OnScreenButton(index, pressed); }

    void UpdateSaveLed(bool pressed) override { UpdateSaveLEDState(pressed); }

    void UpdateUndoRedoLed(bool undo, bool pressed) override
    {
        UpdateUndoRedoLEDState(undo, pressed);
    }

    JuceKestavoLib::IUndoSystem::Listener* GetUndoListener() override { return this; }

    /** The encoder's step, handed to the screen description; false without one. */
    bool HandleBrowseStep(int32_t count, float fraction) override;
    /** The validate button, handed to the screen description; false without one. */
    bool HandleValidate(bool pressed) override;
    /**
     * While the keyboard's own load waits (timer 8, after a browse with load), the manager loads
     * the chosen preset now and drops its waiting load, so that the preset loads once: true.
     * Otherwise false (the controller loads it). Throws std::runtime_error without browser
     * controller (with a preset manager) while the load waits.
     */
    bool HandleChosenPreset(int32_t index, const JuceKestavoLib::PresetDataId& preset) override;

    // The screens (OutputHWManagerPresetScreens.cpp). The entry-level ones do nothing on other
    // keyboards.

    using ScreenFields = std::map<int32_t, std::string>;

    void ShowPresetPlain(const JuceKestavoLib::PresetData& preset);
    void ShowPresetEntryLevel(const JuceKestavoLib::PresetData& preset, bool refreshBrowser);
    void ShowSplitPointSetting() override;
    /** The split and part ranges with the selected boundary (0 to 3) and whether it is edited. */
    void ShowSplitAndRanges(int32_t boundary, bool editing) override;
    void ShowEditingPart(int32_t part, const std::string& text) override;
    void ShowPartTranspose(int32_t part, const std::string& text, bool transposition,
                           int32_t value) override;
    void ShowTwoLines(const std::string& first, const std::string& second);

    /** The preset's name; "Browse to load" without one. */
    std::string GetPresetDisplayName(const JuceKestavoLib::PresetData& preset) const;
    /** The display name of the preset's main instrument; empty for ids of 105 and more. */
    std::string GetPresetInstrumentName(const JuceKestavoLib::PresetData& preset) const;
    /** The first or second icon code of a preset type; 0 for a type not in the table. */
    uint32_t GetCategoryIcon(const std::string& type, bool first) const;
    /** Throws std::runtime_error without browser controller (with a preset manager). */
    bool IsPlaylistPresentation(const JuceKestavoLib::PresetData& preset) const;
    /** The song text and the entry text of the playlist controller. */
    std::pair<std::string, std::string> GetPlaylistTexts(bool highlighted, bool withEntry) const;

    /** One template byte, then per field its number, its whole text and 00. */
    static std::string EncodeTemplate(uint8_t templateNumber, const ScreenFields& fields);

    // Browsing from the keyboard (OutputHWManagerBrowsing.cpp). Each throws std::runtime_error
    // "The preset Browser Controller hasn't been created yet" when the preset manager has none.

    void ShowSelectedResult();
    /** Moves the browser's selection and shows it; with load, loads it 300 ms after the last. */
    virtual void BrowseResult(int32_t step, bool load);
    bool BrowseBack();
    /** 0 types, 1 genres, 2 sound banks, 3 the top category. */
    virtual void SetFilterCategory(int32_t category);
    void SetActivePlaylist(int32_t playlist);
    virtual void RemoveSlotOnCurrentPreset(int32_t slot);
    /**
     * The keyboard's part selection: the next part of the mapping manager's slot becomes the
     * controlled one ("MapControllerTab" on a two-part preset, unless the preset browser is busy
     * loading; the mapping slot otherwise) and the entry-level browser follows. Nothing without
     * "MapControllerTab" or a preset manager.
     */
    void SelectPartFromHardware();

    /** The browser controller; null without preset manager, throws without browser controller. */
    JuceKestavoLib::PresetBrowserController* GetPresetBrowser() const { return GetBrowser(); }

    /** The current preset is a multi preset with both parts set. */
    bool IsCurrentPresetMulti() const { return IsCurrentTwoPartPreset(); }

    /** The controlled part, 0 to 2. */
    int32_t GetControlledPartNumber() const { return GetControlledPart(); }

    /** The parts screen's selected setting (0 to 3) and whether its value is being edited. */
    int32_t GetEditedBoundary() const { return mEditedBoundary; }

    void SetEditedBoundary(int32_t boundary) { mEditedBoundary = boundary; }

    bool IsEditingRanges() const { return mEditingRanges; }

    void SetEditingRanges(bool editing) { mEditingRanges = editing; }

    bool IsHighlighted() const { return mHighlighted; }

    int32_t GetFilterCategory() const { return mFilterCategory; }

    /** Set while the keyboard enters filter browsing or its filter screen changes mode: the
        next filter line brings back the value last validated in the filter category. */
    bool IsRestoringFilterSelection() const { return mRestoreFilterSelection; }

    void SetRestoreFilterSelection(bool restore) { mRestoreFilterSelection = restore; }

    /** The filter value last validated from the keyboard in the current filter category; empty
        outside categories 0 to 4. */
    std::string GetCategoryFilterItem() const
    {
        return IsRememberedCategory() ? mCategoryFilters[static_cast<size_t>(mFilterCategory)].line1
                                      : std::string();
    }

    /** Remembers the value for the current filter category; nothing outside categories 0 to 4. */
    void SetCategoryFilterItem(const std::string& item)
    {
        if (IsRememberedCategory())
        {
            mCategoryFilters[static_cast<size_t>(mFilterCategory)].line1 = item;
        }
    }

    // What the keyboards' screens read and set.
    const JuceKestavoLib::PresetData& GetShownPreset() const { return mShownPreset; }

    bool GetModifiedSnapshot() const { return mModifiedSnapshot; }

    void SetModifiedSnapshot(bool modified) { mModifiedSnapshot = modified; }

    int32_t GetShortcutPart() const { return mShortcutPart; }

    void SetShortcutPart(int32_t part, bool held)
    {
        mShortcutPart = part;
        mShortcutHeld = held;
    }

private:
    friend class OutputHWManagerTestAccess;

    bool IsRememberedCategory() const
    {
        return mFilterCategory >= 0 &&
               static_cast<size_t>(mFilterCategory) < mCategoryFilters.size();
    }

    /** The control numbers whose changes never reach the keyboard's screen. */
    static bool IsSilentControl(int32_t controlNumber);

    std::string GetCurrentControllerName() const;

    /** Fills the message of the keyboard's kind from the stored name and value text. */
    void ComposeParameterMessage(float value);

    /** Timers 1, 2 and 3. */
    void RefreshParameter(int timerId);

    /** Timer 0: the screen back to what it showed. */
    void RestoreScreen();

    void Announce();

    /** A float written to a parameter, when it exists. */
    void WriteFloat(int32_t id, float value);

    void RestartTimer(int timerId, int periodMs);

    void SendScreenFields(const ScreenFields& fields);
    void ShowPlainLine(const JuceKestavoLib::FilterInfo& line, bool frameFirst, bool frameSecond,
                       uint8_t mark);
    /** The entry-level browser's four buttons as a soft-buttons message. */
    std::string EncodeSoftButtons();
    bool HasDescriptionFlag(uint32_t flag) const;
    std::optional<float> ReadInternalValue(const std::string& name) const;

    JuceKestavoLib::IPresetManager* GetPresetManager() const;
    /** Null without preset manager; throws without browser controller. */
    JuceKestavoLib::PresetBrowserController* GetBrowser() const;
    /** The "MapControllerTab" value x 3, truncated, 0 to 2. */
    int32_t GetControlledPart() const;
    /** The browser controller's part query; 0 without preset manager. */
    int32_t GetPartTarget() const;
    bool IsCurrentTwoPartPreset() const;
    /** The identity a shown preset is compared with to tell whether it is highlighted. */
    JuceKestavoLib::PresetDataId ReferenceIdentity() const;

    /** Timers 5, 7 and 8; a runtime error is logged, never passed on. */
    void RunBrowsingTimer(int timerId);
    void OnLikedTimer();
    void LoadSelectedResultFromTimer();

    bool mRestoreFilterSelection = false;
    int32_t mFilterCategory = 0;
    std::array<JuceKestavoLib::FilterInfo, 5> mCategoryFilters; // filter categories 0 to 4
    IHardwareControllerHost* mController = nullptr;
    OutputMidiManager* mOutputMidi = nullptr;
    SteadyClock mClock;
    std::string mCurrentText;
    std::string mParameterMessage;
    std::array<std::string, 3> mHeldTexts; // main screen, top line, soft buttons
    std::string mParameterName;
    std::string mValueText;
    int32_t mControlNumber = -1;
    bool mKnobMode = false;
    int32_t mEngineTextParam = -1;
    int32_t mLastParameterId = -1;
    int32_t mEngineRequestParam = -1;
    int32_t mEngineRequestValue = -1;
    bool mNameChanged = true;
    std::chrono::steady_clock::time_point mLastAnnouncement;
    JuceKestavoLib::PresetData mShownPreset;
    bool mHighlighted = false;
    bool mHeldTextsPending = false;
    bool mLEDRefreshPending = false;
    bool mBrowsing = false;
    bool mModifiedSnapshot = false;
    HardwareParameter mBrowserParameter;
    bool mBrowserParameterSet = false;
    std::string mPartChangeText;
    int32_t mShortcutPart = 0;
    bool mShortcutHeld = false;
    int32_t mUndoLEDState = 0;
    int32_t mRedoLEDState = 0;
    IControllerBrowser* mControllerBrowser = nullptr; // not owned
    ScreenDescriptionBuilder mScreenDescriptionBuilder;
    std::unique_ptr<ScreenDescription> mScreenDescription;
    int32_t mEditedBoundary = 0;
    bool mEditingRanges = false;
    int32_t mControllingPart = 0;
    uint8_t mNameWidth = 14;
    uint8_t mFastPeriod = 33;
    uint8_t mParameterWindow = 200;
    std::map<std::string, uint32_t> mCategoryIcons;
    TQRL3Browser mEntryBrowser;
};
} // namespace Kestavo::ZuzevuvEda
