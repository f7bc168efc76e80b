#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class OutputHWManager;

/**
 * The browsing state of the entry-level keyboard ("Tessaro Essential mk3") and the four soft
 * buttons under its screen, as a state machine with one object per state. The hardware feedback
 * manager owns one, routes the soft buttons and the browse encoder to its current state, reads
 * its buttons into every screen message and moves it between states. @thread message
 */
class TQRL3Browser
{
public:
    /** The state ids. */
    enum StateId : int32_t
    {
        kBrowsingPresets = 0,
        kBrowsingFilters = 1,
        kControllingPart = 2,
        kAddingOrReplacingPart = 3,
        kEditingParts = 4,
        kEditingPart1 = 5,
        kEditingPart2 = 6,
        kRemovePart2 = 7,
    };

    /** One soft button: the label above it, the symbol the keyboard draws, the value sent with it
        and its LED (0 off, 1 on, 2 bright; 3 accepted). */
    struct Button
    {
        std::string mLabel;
        uint16_t mIcon = 0;
        int32_t mValue = 0;
        int32_t mLED = 1;
    };

    /** One state: what the four buttons show and what a press or the encoder does. */
    class State
    {
    public:
        explicit State(TQRL3Browser& browser)
            : mBrowser(browser)
        {
        }

        virtual ~State() = default;

        virtual int32_t GetId() const = 0;

        virtual void OnEnter(State* /*previous*/) {}

        virtual void OnLeave(State* /*next*/) {}

        virtual bool OnEncoderPress(bool /*pressed*/) { return false; }

        virtual bool OnEncoderTurn(int32_t /*steps*/, float /*value*/) { return false; }

        virtual bool OnButton(int32_t button, bool pressed) = 0;

        /** Sets all four buttons and sends every LED. */
        virtual void ShowButtons() = 0;

        /** Sets the buttons again before a screen message. */
        virtual void RefreshButtons() = 0;

        virtual bool IsEditingParts() const { return false; }

    protected:
        TQRL3Browser& mBrowser;
    };

    /** The manager may be null: the buttons are then set without asking anything. */
    explicit TQRL3Browser(OutputHWManager* manager = nullptr);
    ~TQRL3Browser();

    TQRL3Browser(const TQRL3Browser&) = delete;
    TQRL3Browser& operator=(const TQRL3Browser&) = delete;

    /** Each setter answers whether the state changed (the same state again changes nothing). */
    bool SetBrowsingPresetsState();
    bool SetBrowsingFiltersState();
    bool SetControllingPartState();
    bool SetAddingOrReplacingPartState();
    bool SetEditingPartsState();
    /** From the parts screen: one part's octave and channel (1 or 2), and removing part 2. */
    bool SetEditingPartState(int32_t part);
    bool SetRemovePart2State();

    /**
     * Makes `state` current: the old one receives OnLeave, the new one OnEnter (not the first),
     * then the new one shows its buttons. A change asked for while these hooks run is made once
     * they have returned (the last one asked for wins); a state is destroyed only after its hooks
     * have returned.
     */
    bool SetState(std::unique_ptr<State> state);

    int32_t GetStateId() const;

    /** The part button shows the part-editing LED states: adding, replacing or editing parts. */
    bool IsEditingParts() const;

    /** The current state sets its buttons again before a screen message. */
    void RefreshButtons();

    /** A soft button (0 to 3) pressed or released; true when the state used it. */
    bool OnButton(int32_t button, bool pressed);
    bool OnEncoderPress(bool pressed);
    bool OnEncoderTurn(int32_t steps, float value);

    /** Stores a button (indexes above 3 ignored, LED states of 4 or more refused) and sends its
        LED once started, unless onlyIfChanged and the LED state is the stored one. */
    void SetButton(int32_t button, bool onlyIfChanged, const std::string& label, uint16_t icon,
                   int32_t value, int32_t led);

    const std::array<Button, 4>& GetButtons() const { return mButtons; }

    /** The LED state of a soft button; 0 outside 0 to 3. */
    int32_t GetButtonLED(int32_t button) const;

    OutputHWManager* GetManager() const { return mManager; }

    bool IsStarted() const { return mStarted; }

    int32_t GetPartSettingMode() const { return mPartSettingMode; }

private:
    /** The id the next change is compared with: the pending state's while hooks run. */
    int32_t GetTargetId() const;
    bool SetStateOf(int32_t id);
    /** Destroys a state now, or once no state operation is running. */
    void Retire(std::unique_ptr<State> state);

    /** Keeps the states alive while one of their operations runs. */
    class BusyScope;

    OutputHWManager* mManager = nullptr;
    bool mStarted = false;
    std::unique_ptr<State> mState;
    std::unique_ptr<State> mPrevious;
    int32_t mPartSettingMode = 0;
    std::array<Button, 4> mButtons;
    bool mInHooks = false;
    std::unique_ptr<State> mPending;
    int32_t mBusy = 0;
    std::vector<std::unique_ptr<State>> mRetired;
};
} // namespace Kestavo::ZuzevuvEda
