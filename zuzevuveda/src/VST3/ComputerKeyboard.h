#pragma once

#include <array>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::ZuzevuvEda
{
class BaseController;

/**
 * Notes from the computer keyboard while the plug-in runs in the maker's standalone host. Keys
 * are chosen by their physical place (scan codes of a US layout: A W S E D F T G Y H U J K O L
 * from C3 up), so the user's layout does not matter; Z and X move the octave from -3 to +2.
 * @thread message
 */
class ComputerKeyboard : public juce::Timer
{
public:
    struct Key
    {
        int32_t mScanCode;
        int32_t mNote;
        bool mPressed = false;
        int32_t mKeyCode = -1;
    };

    static constexpr int32_t kOctaveDownScanCode = 44;
    static constexpr int32_t kOctaveUpScanCode = 45;
    static constexpr int32_t kLowestOctaveShift = -3;
    static constexpr int32_t kHighestOctaveShift = 2;

    /** The controller may be null (then the keyboard is off). */
    explicit ComputerKeyboard(BaseController* controller);
    ~ComputerKeyboard() override;

    ComputerKeyboard(const ComputerKeyboard&) = delete;
    ComputerKeyboard& operator=(const ComputerKeyboard&) = delete;

    /** A key press with its scan code (-1: none); true when it played, held or shifted notes. */
    bool HandleKeyPress(const juce::KeyPress& key, int32_t scanCode);

    /** Releases every held note. */
    void AllNotesOff();

    /** Releases the held notes whose keys are up now. */
    void ReleaseUpKeys();

    /**
     * A modal window swallows key releases: while one is open, held keys are checked here. The
     * timer runs only while a key holds a note.
     */
    void timerCallback() override;

    static constexpr int kHeldKeysPeriodMs = 50;

    bool IsEnabled() const { return mEnabled; }

    bool IsInstrument() const { return mInstrument; }

    int32_t GetOctaveShift() const { return mOctaveShift; }

    const std::array<Key, 15>& GetKeys() const { return mKeys; }

    /** Whether the component lies in one of JUCE's popup menu windows. */
    static bool IsPopupMenuWindow(const juce::Component* component);

private:
    /** Releases held notes when a popup menu takes the focus. */
    class GlobalMouseHandler : public juce::FocusChangeListener
    {
    public:
        explicit GlobalMouseHandler(ComputerKeyboard& owner)
            : mOwner(owner)
        {
        }

        void globalFocusChanged(juce::Component* focused) override;

    private:
        ComputerKeyboard& mOwner;
    };

    /** Enabled, an instrument, and no Shift, Ctrl or Alt held now. */
    bool IsPlayable() const;
    void SendNote(int32_t tableNote, bool on);

    BaseController* mController;
    int32_t mOctaveShift = 0;
    std::array<Key, 15> mKeys;
    bool mEnabled = false;
    bool mInstrument = false;
    GlobalMouseHandler mFocusListener;
};
} // namespace Kestavo::ZuzevuvEda
