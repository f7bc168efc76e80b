#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The browsing state of the entry-level keyboard ("Tessaro Essential mk3") and the four soft
 * buttons under its screen. The hardware feedback manager owns one, reads its current state and
 * buttons into every screen message and moves it between states.
 *
 * This is the state record the manager relies on: the current state id, the setters and the four
 * button records. What each state shows on the buttons and does with a press is the state
 * machine's, which fills RefreshButtons and OnButton in. @thread message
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
        and its LED (0 off, 1 on, 2 bright). */
    struct Button
    {
        std::string mLabel;
        uint16_t mIcon = 0;
        int32_t mValue = 0;
        int32_t mLED = 1;
    };

    TQRL3Browser();

    /** Each setter answers whether the state changed (the same state again changes nothing). */
    bool SetBrowsingPresetsState() { return SetState(kBrowsingPresets); }

    bool SetBrowsingFiltersState() { return SetState(kBrowsingFilters); }

    bool SetControllingPartState() { return SetState(kControllingPart); }

    bool SetAddingOrReplacingPartState() { return SetState(kAddingOrReplacingPart); }

    bool SetEditingPartsState() { return SetState(kEditingParts); }

    int32_t GetStateId() const { return mState; }

    /** The part button shows the part-editing LED states: adding, replacing or editing parts. */
    bool IsEditingParts() const
    {
        return mState >= kAddingOrReplacingPart && mState <= kEditingPart2;
    }

    /** The current state sets its buttons again before a screen message. */
    void RefreshButtons() {}

    /** A soft button (0 to 3) pressed or released; true when the state used it. */
    bool OnButton(int32_t button, bool pressed);

    const std::array<Button, 4>& GetButtons() const { return mButtons; }

    /** The LED state of a soft button; 0 outside 0 to 3. */
    int32_t GetButtonLED(int32_t button) const;

private:
    bool SetState(int32_t id);

    bool mStarted = false;
    int32_t mState = kBrowsingPresets;
    std::array<Button, 4> mButtons;
};
} // namespace Kestavo::ZuzevuvEda
