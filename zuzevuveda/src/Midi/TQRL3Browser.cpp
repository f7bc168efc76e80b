/*
 * Runs the browser of a hardware controller as a state machine: presses and encoder turns go to
 * the current state object, which calls the manager, its preset browser or its controller host and
 * may ask for another state. A switch builds a new state object, runs the old one's OnLeave and
 * the new one's OnEnter, then lets the new one set the four buttons. Requests made inside those
 * hooks wait in mPending, and states whose code may still be running are kept alive until it
 * returns. Because the first state is shown before mStarted is set, it gets no hooks and sends no
 * LED state. No lock is taken here, so calls must not overlap on different threads.
 */
#include "Midi/TQRL3Browser.h"

#include "CLog.h"
#include "Midi/OutputHWManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <stdexcept>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr const char* kEntryBrowserCategory = "midi";
constexpr const char* kEntryBrowserMissing =
    "The preset Browser Controller hasn't been created yet";

// Icon numbers stored with a button by SetButton; nothing here computes with them. None goes with
// buttons that show only a label, such as "Types", and with unused ones.
constexpr uint16_t kEntryIconNone = 0;
constexpr uint16_t kEntryIconBack = 2;
constexpr uint16_t kEntryIconEmptyPart = 10;
constexpr uint16_t kEntryIconLiked = 28;
constexpr uint16_t kEntryIconNotLiked = 29;
constexpr uint16_t kEntryIconPartEdit = 39;
constexpr uint16_t kEntryIconPart = 42;
constexpr uint16_t kEntryIconNext = 57;
constexpr uint16_t kEntryIconPrevious = 58;
constexpr uint16_t kEntryIconListUp = 59;
constexpr uint16_t kEntryIconListDown = 60;
constexpr uint16_t kEntryIconCancel = 61;

using Browser = TQRL3Browser;
using State = TQRL3Browser::State;

/** The browser controller; throws when the preset manager has none (or there is no manager). */
JuceKestavoLib::PresetBrowserController& EntryBrowserController(OutputHWManager* manager)
{
    JuceKestavoLib::PresetBrowserController* browser =
        manager != nullptr ? manager->GetPresetBrowser() : nullptr;
    if (browser == nullptr)
    {
        throw std::runtime_error(kEntryBrowserMissing);
    }
    return *browser;
}

// 0 stands for no targeted part, and also for a missing manager or browser controller, so callers
// need no check of their own.
int32_t EntryPartTarget(OutputHWManager* manager)
{
    return manager != nullptr && manager->GetPresetBrowser() != nullptr
               ? manager->GetPresetBrowser()->GetPartTarget()
               : 0;
}

/** The preset buttons of browsing, controlling a part and adding or replacing one. */
void SetEntryPresetButtons(Browser& browser, bool refresh)
{
    // The defaults below hold when there is no manager or browser controller: the result is then
    // "Types" on button 0 and the not-liked icon on button 1, both with LED 1, and no exception.
    OutputHWManager* manager = browser.GetManager();
    bool playlist = false;
    int32_t target = 0;
    bool liked = false;
    bool multi = false;
    int32_t controlled = 0;
    if (manager != nullptr && manager->GetPresetBrowser() != nullptr)
    {
        JuceKestavoLib::PresetBrowserController& controller = EntryBrowserController(manager);
        playlist = controller.IsPlaylistModeActive();
        target = controller.GetPartTarget();
        multi = manager->IsCurrentPresetMulti();
        controlled = manager->GetControlledPartNumber();
        // Asks for the like only when the branches below will show it: no targeted part, no
        // controlled part of a multi and no playlist. The condition must stay in step with that
        // chain, or the like icon would show a stale false.
        if (target == 0 && !(multi && controlled != 0) && !playlist)
        {
            liked = controller.IsPresetLiked(controller.GetSelectedPresetId());
        }
    }
    if (playlist)
    {
        browser.SetButton(0, refresh, "", kEntryIconNone, 0, 0);
    }
    else
    {
        browser.SetButton(0, refresh, "Types", kEntryIconNone, 0, 1);
    }
    // The order decides what button 1 shows. A targeted part wins over a controlled one, and both
    // win over the like icon: in a multi with target 1 and controlled part 2 the label is "P1"
    // with the cancel icon; with target 0 it is "P2" with the part icon.
    if (target != 0)
    {
        if (multi)
        {
            browser.SetButton(1, refresh, "P" + std::to_string(target), kEntryIconCancel, 0, 1);
        }
        else
        {
            browser.SetButton(1, refresh, "", kEntryIconEmptyPart, 0, 1);
        }
    }
    else if (multi && controlled != 0)
    {
        browser.SetButton(1, refresh, "P" + std::to_string(controlled), kEntryIconPart, 0, 1);
    }
    else if (!playlist)
    {
        // LED 2 marks a liked preset and 1 one that is not, so a changed like also passes the
        // changed-LED test of a refresh.
        browser.SetButton(1, refresh, "", liked ? kEntryIconLiked : kEntryIconNotLiked, 0,
                          liked ? 2 : 1);
    }
    else
    {
        browser.SetButton(1, refresh, "", kEntryIconNone, 0, 0);
    }
    // Sent even on a refresh: these two pass false where buttons 0 and 1 pass `refresh`.
    browser.SetButton(2, false, "", kEntryIconPrevious, 0, 1);
    browser.SetButton(3, false, "", kEntryIconNext, 0, 1);
}

/** Presses of the preset states' buttons 2 and 3: the highlight moves through the list. */
bool EntryHighlight(Browser& browser, int32_t button)
{
    if (browser.GetManager() != nullptr)
    {
        browser.GetManager()->BrowseResult(button == 2 ? -1 : 1, true);
    }
    return true;
}

/** Back to preset browsing, or to adding or replacing a part when the browser targets one. */
void EndEntryFilterChoice(Browser& browser)
{
    // Reads the target while the filter state is still current. AddingOrReplacingPartState leaves
    // its hotswapped part set when it goes to the filters, so that this choice can lead back to
    // it.
    if (EntryPartTarget(browser.GetManager()) != 0)
    {
        browser.SetAddingOrReplacingPartState();
    }
    else
    {
        browser.SetBrowsingPresetsState();
    }
}

// Moves the highlight through the presets, likes the highlighted one or opens the filters. It is
// the first state of a browser, in which case its OnEnter is not run.
class BrowsingPresetsState : public State
{
public:
    using State::State;

    int32_t GetId() const override { return Browser::kBrowsingPresets; }

    void OnEnter(State* previous) override
    {
        // Coming back from adding or replacing a part leaves the shown result alone; an entry from
        // another state asks the manager to show the selected one.
        if ((previous == nullptr || previous->GetId() != Browser::kAddingOrReplacingPart) &&
            mBrowser.GetManager() != nullptr)
        {
            mBrowser.GetManager()->ShowSelectedResult();
        }
    }

    bool OnButton(int32_t button, bool pressed) override
    {
        // Releases are reported as not handled. A press counts as handled even when its button has
        // no action here; the other states follow the same rule.
        if (!pressed)
        {
            return false;
        }
        OutputHWManager* manager = mBrowser.GetManager();
        switch (button)
        {
            case 0:
                mBrowser.SetBrowsingFiltersState();
                break;
            case 1:
                if (manager != nullptr && manager->GetControllerHost() != nullptr)
                {
                    manager->GetControllerHost()->LikeHighlightedPreset();
                }
                break;
            case 2:
            case 3:
                EntryHighlight(mBrowser, button);
                break;
            default:
                break;
        }
        return true;
    }

    void ShowButtons() override { SetEntryPresetButtons(mBrowser, false); }

    void RefreshButtons() override { SetEntryPresetButtons(mBrowser, true); }
};

// Browsing mode of the manager lasts as long as this state: OnEnter turns it on and OnLeave turns
// it off, whichever way the state is left.
class BrowsingFiltersState : public State
{
public:
    using State::State;

    int32_t GetId() const override { return Browser::kBrowsingFilters; }

    void OnEnter(State* /*previous*/) override
    {
        if (mBrowser.GetManager() != nullptr)
        {
            mBrowser.GetManager()->SetBrowsing(true);
        }
    }

    void OnLeave(State* /*next*/) override
    {
        OutputHWManager* manager = mBrowser.GetManager();
        if (manager == nullptr)
        {
            return;
        }
        // Runs for button 1 and for a switch asked for from outside, since mValidated starts false
        // in the new object made for each visit. Only button 0 skips it.
        if (!mValidated)
        {
            manager->ValidateFilter(false);
        }
        manager->SetBrowsing(false);
    }

    bool OnEncoderPress(bool pressed) override
    {
        if (mBrowser.GetManager() != nullptr)
        {
            // Passes on the release as well as the press, unlike the buttons, so one click makes
            // two calls: true, then false.
            mBrowser.GetManager()->ValidateFilter(pressed);
        }
        return true;
    }

    bool OnEncoderTurn(int32_t steps, float value) override
    {
        if (mBrowser.GetManager() != nullptr)
        {
            mBrowser.GetManager()->BrowseFilter(steps, value, false);
        }
        return true;
    }

    bool OnButton(int32_t button, bool pressed) override
    {
        if (!pressed)
        {
            return false;
        }
        OutputHWManager* manager = mBrowser.GetManager();
        switch (button)
        {
            case 0:
                // Must be set before EndEntryFilterChoice, which runs OnLeave on this same object
                // before it returns; set later, OnLeave would still call ValidateFilter(false).
                mValidated = true;
                if (manager != nullptr)
                {
                    manager->SetBrowsing(false);
                }
                // Without a manager to apply the choice, the browser still leaves the filters.
                EndEntryFilterChoice(mBrowser);
                break;
            case 1:
                mValidated = false;
                EndEntryFilterChoice(mBrowser);
                break;
            case 2:
            case 3:
                if (manager != nullptr)
                {
                    // Throws when the manager has no browser controller. The exception leaves
                    // through OnButton, whose BusyScope is still closed on the way.
                    JuceKestavoLib::PresetBrowserController& browser =
                        EntryBrowserController(manager);
                    manager->ShowBrowserLine(
                        browser.BrowseStep({button == 2 ? -1 : 1, 0.0f}, true));
                }
                break;
            default:
                break;
        }
        return true;
    }

    void ShowButtons() override { SetAll(); }

    void RefreshButtons() override { SetAll(); }

private:
    void SetAll()
    {
        mBrowser.SetButton(0, false, "", kEntryIconBack, 0, 1);
        mBrowser.SetButton(1, false, "", kEntryIconCancel, 0, 1);
        mBrowser.SetButton(2, false, "", kEntryIconListUp, 0, 1);
        mBrowser.SetButton(3, false, "", kEntryIconListDown, 0, 1);
    }

    bool mValidated = false;
};

// Has the same buttons and highlight moves as preset browsing, but button 1 opens adding or
// replacing a part instead of liking.
class ControllingPartState : public State
{
public:
    using State::State;

    int32_t GetId() const override { return Browser::kControllingPart; }

    bool OnButton(int32_t button, bool pressed) override
    {
        if (!pressed)
        {
            return false;
        }
        switch (button)
        {
            case 0:
                mBrowser.SetBrowsingFiltersState();
                break;
            case 1:
                mBrowser.SetAddingOrReplacingPartState();
                break;
            case 2:
            case 3:
                EntryHighlight(mBrowser, button);
                break;
            default:
                break;
        }
        return true;
    }

    void ShowButtons() override { SetEntryPresetButtons(mBrowser, false); }

    void RefreshButtons() override { SetEntryPresetButtons(mBrowser, true); }
};

// Browses presets for one part. The part is named by the manager's hotswapped part, which OnEnter
// fills in if no part is targeted yet and OnLeave resets to 0, except on the way to the filters.
class AddingOrReplacingPartState : public State
{
public:
    using State::State;

    int32_t GetId() const override { return Browser::kAddingOrReplacingPart; }

    void OnEnter(State* /*previous*/) override
    {
        OutputHWManager* manager = mBrowser.GetManager();
        if (manager == nullptr)
        {
            return;
        }
        // A target set beforehand is kept, as when EditingPartState names its part or the filters
        // return here. Otherwise the controlled part becomes the hotswapped one.
        if (EntryPartTarget(manager) == 0)
        {
            manager->SetHotswappedPart(manager->GetControlledPartNumber());
        }
        if (manager->GetControllerHost() != nullptr)
        {
            manager->SetModifiedSnapshot(manager->GetControllerHost()->IsPresetModified());
        }
        // Comes last, so that the hotswapped part and the modified snapshot are already set when
        // the manager handles the shown preset again.
        manager->OnPresetChanged(manager->GetShownPreset(), false, false);
    }

    void OnLeave(State* next) override
    {
        OutputHWManager* manager = mBrowser.GetManager();
        // A null `next` counts as leaving for good and resets the part too.
        if (manager != nullptr && (next == nullptr || next->GetId() != Browser::kBrowsingFilters))
        {
            manager->SetHotswappedPart(0);
        }
    }

    bool OnButton(int32_t button, bool pressed) override
    {
        if (!pressed)
        {
            return false;
        }
        switch (button)
        {
            case 0:
                mBrowser.SetBrowsingFiltersState();
                break;
            case 1:
                // Goes back without a replacement: OnLeave resets the hotswapped part, and the
                // preset state, seeing where it comes from, does not call ShowSelectedResult.
                mBrowser.SetBrowsingPresetsState();
                break;
            case 2:
            case 3:
                EntryHighlight(mBrowser, button);
                break;
            default:
                break;
        }
        return true;
    }

    void ShowButtons() override { SetEntryPresetButtons(mBrowser, false); }

    void RefreshButtons() override { SetEntryPresetButtons(mBrowser, true); }

    bool IsEditingParts() const override { return true; }
};

// The encoder has two roles here, switched by pressing it: it either picks one of four settings or
// steps the value of the picked one. The manager holds both the role and the picked setting, so
// they do not go away with this object.
class EditingPartsState : public State
{
public:
    using State::State;

    int32_t GetId() const override { return Browser::kEditingParts; }

    void OnEnter(State* /*previous*/) override
    {
        if (mBrowser.GetManager() != nullptr)
        {
            mBrowser.GetManager()->RefreshSplitAndRanges();
        }
    }

    bool OnEncoderPress(bool pressed) override
    {
        OutputHWManager* manager = mBrowser.GetManager();
        // Acts on the press alone; toggling on the release too would undo the change with every
        // click.
        if (pressed && manager != nullptr)
        {
            manager->SetEditingRanges(!manager->IsEditingRanges());
            manager->RefreshSplitAndRanges();
        }
        return true;
    }

    bool OnEncoderTurn(int32_t steps, float /*value*/) override
    {
        OutputHWManager* manager = mBrowser.GetManager();
        if (manager == nullptr)
        {
            return true;
        }
        if (manager->IsEditingRanges())
        {
            if (manager->GetControllerHost() != nullptr)
            {
                manager->GetControllerHost()->StepPartsSetting(manager->GetEditedBoundary(), steps);
            }
        }
        else
        {
            // Any step count wraps into the four settings.
            const int64_t moved = static_cast<int64_t>(manager->GetEditedBoundary()) + steps;
            // In C++ the remainder keeps the sign of the dividend, hence the added 4: from setting
            // 0 one step back gives -1, then 3; from 3 two steps on give 5, then 1. The sum is 64
            // bits wide so that a large step count cannot overflow it.
            manager->SetEditedBoundary(static_cast<int32_t>(((moved % 4) + 4) % 4));
        }
        manager->RefreshSplitAndRanges();
        return true;
    }

    bool OnButton(int32_t button, bool pressed) override
    {
        if (!pressed)
        {
            return false;
        }
        switch (button)
        {
            case 0:
                mBrowser.SetBrowsingPresetsState();
                break;
            case 1:
            case 2:
                // The button number is the part number: button 1 edits part 1, button 2 part 2.
                mBrowser.SetEditingPartState(button);
                break;
            case 3:
                mBrowser.SetRemovePart2State();
                break;
            default:
                break;
        }
        return true;
    }

    void ShowButtons() override { SetAll(); }

    void RefreshButtons() override { SetAll(); }

    bool IsEditingParts() const override { return true; }

private:
    void SetAll()
    {
        mBrowser.SetButton(0, false, "", kEntryIconBack, 0, 1);
        mBrowser.SetButton(1, false, "P1", kEntryIconPartEdit, 0, 1);
        mBrowser.SetButton(2, false, "P2", kEntryIconPartEdit, 0, 1);
        mBrowser.SetButton(3, false, "P2", kEntryIconEmptyPart, 0, 1);
    }
};

// Edits the octave or the MIDI channel of one part, 1 or 2. One class serves both parts, and GetId
// tells them apart, so moving from one to the other is a real change of state for SetStateOf.
class EditingPartState : public State
{
public:
    EditingPartState(TQRL3Browser& browser, int32_t part)
        : State(browser)
        , mPart(part)
    {
    }

    int32_t GetId() const override
    {
        return mPart == 1 ? Browser::kEditingPart1 : Browser::kEditingPart2;
    }

    void OnEnter(State* /*previous*/) override { ShowScreen(); }

    void OnLeave(State* /*next*/) override
    {
        // Releases the controlled part on the way out, whatever state follows.
        if (mBrowser.GetManager() != nullptr)
        {
            mBrowser.GetManager()->SetControlledPart(0);
        }
    }

    bool OnEncoderTurn(int32_t steps, float /*value*/) override
    {
        OutputHWManager* manager = mBrowser.GetManager();
        if (manager == nullptr || manager->GetControllerHost() == nullptr)
        {
            return true;
        }
        if (mMode == 0)
        {
            manager->GetControllerHost()->StepPartOctave(mPart, steps);
        }
        else
        {
            manager->GetControllerHost()->StepPartChannel(mPart, steps);
        }
        ShowScreen();
        return true;
    }

    bool OnButton(int32_t button, bool pressed) override
    {
        if (!pressed)
        {
            return false;
        }
        switch (button)
        {
            case 0:
                mBrowser.SetEditingPartsState();
                break;
            case 1:
                if (mBrowser.GetManager() != nullptr)
                {
                    // Named before the switch because this state's OnLeave calls
                    // SetControlledPart(0) ahead of the next OnEnter, which falls back on the
                    // controlled part number when no part is targeted.
                    mBrowser.GetManager()->SetHotswappedPart(mPart);
                }
                mBrowser.SetAddingOrReplacingPartState();
                break;
            case 2:
            case 3:
                // Button 2 selects mode 0 (octave) and button 3 mode 1 (channel). Pressing the one
                // already selected does not show the screen again.
                if (mMode != button - 2)
                {
                    mMode = button - 2;
                    ShowScreen();
                }
                break;
            default:
                break;
        }
        return true;
    }

    void ShowButtons() override
    {
        mBrowser.SetButton(0, false, "", kEntryIconBack, 0, 1);
        mBrowser.SetButton(1, false, "P" + std::to_string(mPart), kEntryIconPart, 0, 1);
        SetSettings(false);
    }

    void RefreshButtons() override { SetSettings(true); }

    bool IsEditingParts() const override { return true; }

    int32_t GetMode() const { return mMode; }

private:
    void SetSettings(bool onlyIfChanged)
    {
        // The lit button follows the mode the browser reports. For mode 0 "Oct" gets value and LED
        // 2 while "Chan" gets 1 for both; for mode 1 it is the reverse.
        const int32_t lit = mBrowser.GetPartSettingMode();
        mBrowser.SetButton(2, onlyIfChanged, "Oct", kEntryIconNone, lit == 0 ? 2 : 1,
                           lit == 0 ? 2 : 1);
        mBrowser.SetButton(3, onlyIfChanged, "Chan", kEntryIconNone, lit == 1 ? 2 : 1,
                           lit == 1 ? 2 : 1);
    }

    void ShowScreen()
    {
        OutputHWManager* manager = mBrowser.GetManager();
        if (manager == nullptr)
        {
            return;
        }
        if (mMode == 0)
        {
            manager->ShowPartOctave(mPart);
        }
        else
        {
            manager->ShowPartMidiChannel(mPart);
        }
    }

    int32_t mPart = 1;
    int32_t mMode = 0;
};

// Asks before removing part 2: button 0 returns to the parts, button 1 removes the slot and goes
// to the presets. The encoder is taken and ignored, so turning it cannot change anything behind
// the question.
class RemovePart2State : public State
{
public:
    using State::State;

    int32_t GetId() const override { return Browser::kRemovePart2; }

    void OnEnter(State* /*previous*/) override
    {
        if (mBrowser.GetManager() != nullptr)
        {
            mBrowser.GetManager()->AskRemovePart2();
        }
    }

    bool OnEncoderPress(bool /*pressed*/) override { return true; }

    bool OnEncoderTurn(int32_t /*steps*/, float /*value*/) override { return true; }

    bool OnButton(int32_t button, bool pressed) override
    {
        if (!pressed)
        {
            return false;
        }
        if (button == 0)
        {
            mBrowser.SetEditingPartsState();
        }
        else if (button == 1)
        {
            if (mBrowser.GetManager() != nullptr)
            {
                mBrowser.GetManager()->RemoveSlotOnCurrentPreset(2);
            }
            mBrowser.SetBrowsingPresetsState();
        }
        return true;
    }

    void ShowButtons() override { SetAll(); }

    void RefreshButtons() override { SetAll(); }

private:
    void SetAll()
    {
        mBrowser.SetButton(0, false, "No", kEntryIconNone, 0, 1);
        mBrowser.SetButton(1, false, "Yes", kEntryIconNone, 0, 1);
        mBrowser.SetButton(2, false, "", kEntryIconNone, 0, 0);
        mBrowser.SetButton(3, false, "", kEntryIconNone, 0, 0);
    }
};
} // namespace

// The manager is kept as a plain pointer and may be null: the states check it before each use.
TQRL3Browser::TQRL3Browser(OutputHWManager* manager)
    : mManager(manager)
{
    try
    {
        SetBrowsingPresetsState();
    }
    catch (const std::runtime_error& error)
    {
        // The first buttons are asked for before a browser controller may exist; they are set
        // again with the next screen.
        CLog::Log(kEntryBrowserCategory, LogLevel::Error, "TQRL3Browser: ", error.what());
        if (mState == nullptr)
        {
            mState = std::make_unique<BrowsingPresetsState>(*this);
            mStarted = true;
        }
    }
}

TQRL3Browser::~TQRL3Browser() = default;

// Marks that a state's code is on the call stack. Scopes may nest, as when a handler leads to
// RefreshButtons; only the end of the outermost one destroys the retired states, also when an
// exception unwinds it.
class TQRL3Browser::BusyScope
{
public:
    explicit BusyScope(TQRL3Browser& browser)
        : mBrowser(browser)
    {
        ++mBrowser.mBusy;
    }

    ~BusyScope()
    {
        if (--mBrowser.mBusy == 0)
        {
            mBrowser.mRetired.clear();
        }
    }

    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TQRL3Browser& mBrowser;
};

// Takes a state out of use. Outside a BusyScope it is destroyed as this call ends; inside one it
// moves to mRetired, since it may be the very object whose handler is running.
void TQRL3Browser::Retire(std::unique_ptr<State> state)
{
    if (state != nullptr && mBusy > 0)
    {
        mRetired.push_back(std::move(state));
    }
}

// The state the browser is heading for: a waiting request counts before the current state. -1
// means there is none, whereas GetStateId then answers kBrowsingPresets.
int32_t TQRL3Browser::GetTargetId() const
{
    if (mPending != nullptr)
    {
        return mPending->GetId();
    }
    return mState != nullptr ? mState->GetId() : -1;
}

bool TQRL3Browser::SetStateOf(int32_t id)
{
    // Asking again for the state already aimed at changes nothing, so hooks and buttons do not run
    // twice. Until the first state has shown its buttons the test is off, and the same id may be
    // set again.
    if (mStarted && GetTargetId() == id)
    {
        return false;
    }
    switch (id)
    {
        case kBrowsingPresets:
            return SetState(std::make_unique<BrowsingPresetsState>(*this));
        case kBrowsingFilters:
            return SetState(std::make_unique<BrowsingFiltersState>(*this));
        case kControllingPart:
            return SetState(std::make_unique<ControllingPartState>(*this));
        case kAddingOrReplacingPart:
            return SetState(std::make_unique<AddingOrReplacingPartState>(*this));
        case kEditingParts:
            return SetState(std::make_unique<EditingPartsState>(*this));
        case kEditingPart1:
            return SetState(std::make_unique<EditingPartState>(*this, 1));
        case kEditingPart2:
            return SetState(std::make_unique<EditingPartState>(*this, 2));
        case kRemovePart2:
            return SetState(std::make_unique<RemovePart2State>(*this));
        default:
            return false;
    }
}

bool TQRL3Browser::SetBrowsingPresetsState()
{
    return SetStateOf(kBrowsingPresets);
}

bool TQRL3Browser::SetBrowsingFiltersState()
{
    return SetStateOf(kBrowsingFilters);
}

bool TQRL3Browser::SetControllingPartState()
{
    return SetStateOf(kControllingPart);
}

bool TQRL3Browser::SetAddingOrReplacingPartState()
{
    return SetStateOf(kAddingOrReplacingPart);
}

bool TQRL3Browser::SetEditingPartsState()
{
    return SetStateOf(kEditingParts);
}

bool TQRL3Browser::SetEditingPartState(int32_t part)
{
    return part == 1 || part == 2 ? SetStateOf(part == 1 ? kEditingPart1 : kEditingPart2) : false;
}

bool TQRL3Browser::SetRemovePart2State()
{
    return SetStateOf(kRemovePart2);
}

// Makes the switch at once, or stores it when called from OnLeave or OnEnter. True means accepted,
// which in the second case is before the state has changed.
bool TQRL3Browser::SetState(std::unique_ptr<State> state)
{
    if (state == nullptr)
    {
        return false;
    }
    if (mInHooks)
    {
        // A later request replaces an earlier one, so the last one made in the hooks wins. The
        // loop below, still running further up the stack, picks it up.
        mPending = std::move(state);
        return true;
    }
    while (state != nullptr)
    {
        // The states whose hooks may be running stay alive until the hooks have returned.
        std::unique_ptr<State> retired;
        if (mStarted)
        {
            // The outgoing state moves to mPrevious, where it stays alive for OnLeave and as the
            // argument of OnEnter; the one before it drops out. From presets to filters to presets
            // again, the first preset state is the one retired.
            retired = std::move(mPrevious);
            mPrevious = std::move(mState);
        }
        else
        {
            retired = std::move(mState);
        }
        Retire(std::move(retired));
        mState = std::move(state);
        if (mStarted)
        {
            // From here until the hooks return, SetState only stores, so mState and mPrevious
            // cannot be swapped under a running hook. mState is already the new state during
            // OnLeave, and GetStateId answers with its id.
            mInHooks = true;
            try
            {
                if (mPrevious != nullptr)
                {
                    mPrevious->OnLeave(mState.get());
                }
                mState->OnEnter(mPrevious.get());
            }
            catch (...)
            {
                mInHooks = false;
                // Dropped so that a request from the failed hooks does not run after some later
                // switch. The new state stays current, without its ShowButtons.
                mPending.reset();
                throw;
            }
            mInHooks = false;
        }
        mState->ShowButtons();
        mStarted = true;
        // A stored request is served only after this state has shown its buttons, so a state that
        // redirects at once still shows them briefly.
        state = std::move(mPending);
        // A hook may ask for one state and then for the current one again: with filters current
        // and presets waiting, a request for filters replaces the waiting one and is dropped here.
        if (state != nullptr && state->GetId() == mState->GetId())
        {
            state.reset();
        }
    }
    return true;
}

int32_t TQRL3Browser::GetStateId() const
{
    return mState != nullptr ? mState->GetId() : kBrowsingPresets;
}

bool TQRL3Browser::IsEditingParts() const
{
    return mState != nullptr && mState->IsEditingParts();
}

void TQRL3Browser::RefreshButtons()
{
    if (mState != nullptr)
    {
        BusyScope busy(*this);
        mState->RefreshButtons();
    }
}

bool TQRL3Browser::OnButton(int32_t button, bool pressed)
{
    if (mState == nullptr)
    {
        return false;
    }
    // The handler may replace the state it runs on. One switch keeps that object as mPrevious, but
    // a second in the same handler pushes it out; this scope then holds it in mRetired until the
    // handler has returned.
    BusyScope busy(*this);
    return mState->OnButton(button, pressed);
}

bool TQRL3Browser::OnEncoderPress(bool pressed)
{
    if (mState == nullptr)
    {
        return false;
    }
    BusyScope busy(*this);
    return mState->OnEncoderPress(pressed);
}

bool TQRL3Browser::OnEncoderTurn(int32_t steps, float value)
{
    if (mState == nullptr)
    {
        return false;
    }
    BusyScope busy(*this);
    return mState->OnEncoderTurn(steps, value);
}

// Records what a button shows and passes its LED state to the manager. With `onlyIfChanged` the
// record is still rewritten in full, but the manager is called only for a different LED state.
void TQRL3Browser::SetButton(int32_t button, bool onlyIfChanged, const std::string& label,
                             uint16_t icon, int32_t value, int32_t led)
{
    if (button < 0 || button > 3)
    {
        return;
    }
    // Valid states are 0 to 3. A wrong one is refused before the record is touched, so label and
    // icon keep their old values too.
    if (led >= 4 || led < 0)
    {
        CLog::Log(kEntryBrowserCategory, LogLevel::Error, "LED state ", led, " does not exist.");
        return;
    }
    Button& record = mButtons[static_cast<size_t>(button)];
    record.mLabel = label;
    record.mIcon = icon;
    record.mValue = value;
    // Before mStarted only the record is filled. On a refresh, a like that turns LED 1 into 2 is
    // sent, and a second refresh with 2 is not.
    if (mStarted && mManager != nullptr && (!onlyIfChanged || record.mLED != led))
    {
        mManager->SetHardwareScreenButtonLEDState(button, led);
    }
    // Stored after the test above, which needs the former value.
    record.mLED = led;
}

// Answers 0 for a button outside 0 to 3, the same value that unused buttons have.
int32_t TQRL3Browser::GetButtonLED(int32_t button) const
{
    return button >= 0 && button < 4 ? mButtons[static_cast<size_t>(button)].mLED : 0;
}
} // namespace Kestavo::ZuzevuvEda
