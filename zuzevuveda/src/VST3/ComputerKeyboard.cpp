/*
 * Turns key presses into notes for the controller. HandleKeyPress looks up the scan code, marks
 * its entry as pressed and sends the note through SendNote, which applies the octave shift. The
 * pressed marks are the shared state: they suppress repeats, tell the release methods which notes
 * to end, and keep the timer running. Releases come from an octave change, a popup menu taking the
 * focus, or the timer while a modal window is open.
 */
#include "VST3/ComputerKeyboard.h"

#include "VST3/BaseController.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <string>
#include <typeinfo>

namespace Kestavo::ZuzevuvEda
{
namespace
{
bool AnyCommandModifier(const juce::ModifierKeys& modifiers)
{
    return modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown();
}
} // namespace

ComputerKeyboard::ComputerKeyboard(BaseController* controller)
    : mController(controller)
    , mKeys{{{30, 48},
             {17, 49},
             {31, 50},
             {18, 51},
             {32, 52},
             {33, 53},
             {20, 54},
             {34, 55},
             {21, 56},
             {35, 57},
             {22, 58},
             {36, 59},
             {37, 60},
             {24, 61},
             {38, 62}}}
    , mFocusListener(*this)
{
    // The null check must come first. The result is kept for the object's lifetime.
    mEnabled = mController != nullptr && mController->IsStandaloneHost();
    const int32_t category = JuceKestavoLib::GetInstrumentCategory(
        static_cast<uint32_t>(BaseController::kOwnInstrumentId));
    // Category 0 and effects do not count as instruments, so the keyboard stays silent for them.
    mInstrument = category != 0 && category != JuceKestavoLib::ProductTable::kEffectCategory;
    juce::Desktop::getInstance().addFocusChangeListener(&mFocusListener);
}

ComputerKeyboard::~ComputerKeyboard()
{
    stopTimer();
    // The desktop keeps a plain pointer to this member, so it must be removed before the member is
    // destroyed.
    juce::Desktop::getInstance().removeFocusChangeListener(&mFocusListener);
}

bool ComputerKeyboard::IsPlayable() const
{
    return mEnabled && mInstrument &&
           !AnyCommandModifier(juce::ModifierKeys::getCurrentModifiers());
}

void ComputerKeyboard::SendNote(int32_t tableNote, bool on)
{
    // The table spans notes 48 to 62, so shifts of -3 to +2 give 12 to 86.
    const int32_t note = tableNote + 12 * mOctaveShift;
    if (mController != nullptr && note >= 0 && note <= 127)
    {
        mController->ComputerKeyboardNote(note, on, !on);
    }
}

bool ComputerKeyboard::HandleKeyPress(const juce::KeyPress& key, int32_t scanCode)
{
    if (!IsPlayable() || AnyCommandModifier(key.getModifiers()) || scanCode == -1)
    {
        return false;
    }
    if (scanCode == kOctaveDownScanCode && mOctaveShift > kLowestOctaveShift)
    {
        // Held notes end before the shift changes, because SendNote uses the current shift. A key
        // that started note 48 would otherwise send its release for 36. At the lowest shift the
        // press falls through and returns false.
        AllNotesOff();
        --mOctaveShift;
        return true;
    }
    if (scanCode == kOctaveUpScanCode && mOctaveShift < kHighestOctaveShift)
    {
        AllNotesOff();
        ++mOctaveShift;
        return true;
    }
    for (Key& entry : mKeys)
    {
        if (entry.mScanCode != scanCode)
        {
            continue;
        }
        // Auto-repeat of a held key is still reported as handled but sends no second note.
        if (!entry.mPressed)
        {
            entry.mPressed = true;
            // Stored because JUCE checks whether a key is down by key code, not by scan code.
            entry.mKeyCode = key.getKeyCode();
            SendNote(entry.mNote, true);
            // Starting a running timer would reset its countdown.
            if (!isTimerRunning())
            {
                startTimer(kHeldKeysPeriodMs);
            }
        }
        return true;
    }
    return false;
}

void ComputerKeyboard::AllNotesOff()
{
    if (!IsPlayable())
    {
        return;
    }
    for (Key& entry : mKeys)
    {
        if (entry.mPressed)
        {
            entry.mPressed = false;
            SendNote(entry.mNote, false);
        }
    }
}

void ComputerKeyboard::ReleaseUpKeys()
{
    if (!IsPlayable())
    {
        return;
    }
    for (Key& entry : mKeys)
    {
        if (entry.mPressed && !juce::KeyPress::isKeyCurrentlyDown(entry.mKeyCode))
        {
            entry.mPressed = false;
            SendNote(entry.mNote, false);
        }
    }
}

void ComputerKeyboard::timerCallback()
{
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
    {
        ReleaseUpKeys();
    }
    // Ticks go on while any key is marked, even with no modal window open, so one that opens later
    // is noticed.
    if (std::none_of(mKeys.begin(), mKeys.end(), [](const Key& entry) { return entry.mPressed; }))
    {
        stopTimer();
    }
}

bool ComputerKeyboard::IsPopupMenuWindow(const juce::Component* component)
{
    // JUCE's menu window is a private class: it is known by its name and its type's name.
    const juce::Component* top = component != nullptr ? component->getTopLevelComponent() : nullptr;
    // The type's name is searched, not compared, because its exact form depends on the compiler.
    return top != nullptr && top->getName() == "menu" &&
           std::string(typeid(*top).name()).find("MenuWindow") != std::string::npos;
}

void ComputerKeyboard::GlobalMouseHandler::globalFocusChanged(juce::Component* focused)
{
    if (IsPopupMenuWindow(focused))
    {
        mOwner.AllNotesOff();
    }
}
} // namespace Kestavo::ZuzevuvEda
