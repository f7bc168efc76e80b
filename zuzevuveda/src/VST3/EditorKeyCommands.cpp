/*
 * Maps key presses to editor actions. KeyPressed wraps Dispatch, which compares the key and its
 * modifiers with one shortcut after another and acts through IEditorKeyTarget, so no editor class
 * is needed here. The result tells whether the key was consumed; several shortcuts consume it even
 * when the editor's state leaves them nothing to do. Undo and redo go through a shared helper that
 * also announces the step on the message bar.
 */
#include "VST3/EditorKeyCommands.h"

#include "CLog.h"
#include "PathTools.h"
#include "VST3/ComputerKeyboard.h"
#include "VST3/IUndoSystem.h"
#include "Vocabulary/ProductTable.h"

#include <exception>
#include <filesystem>
#include <juce_gui_basics/juce_gui_basics.h>
#include <mutex>
#include <stdexcept>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr int32_t kMessageMilliseconds = 2000;

// Keeps only Shift, Ctrl and Alt. The raw flags also carry mouse button bits, which would defeat
// exact tests such as modifiers == ctrl.
int Modifiers(const juce::KeyPress& key)
{
    return key.getModifiers().getRawFlags() &
           (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
            juce::ModifierKeys::altModifier);
}

// Looks at the key code and the typed character in both cases, because the character may be
// missing or a control code while Ctrl is held.
bool IsLetter(const juce::KeyPress& key, char upper)
{
    const int code = key.getKeyCode();
    const char lower = static_cast<char>(upper - 'A' + 'a');
    return code == upper || code == lower || key.getTextCharacter() == upper ||
           key.getTextCharacter() == lower;
}

bool IsChar(const juce::KeyPress& key, char character)
{
    return key.getKeyCode() == character || key.getTextCharacter() == character;
}

/** The digit 1 to 9 of a key or numeric-pad key; 0 for other keys. */
int32_t Digit(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code >= '1' && code <= '9')
    {
        return code - '0';
    }
    // The numeric pad codes run in sequence, so subtracting numberPad0 turns numberPad7 into 7.
    if (code >= juce::KeyPress::numberPad1 && code <= juce::KeyPress::numberPad9)
    {
        return code - juce::KeyPress::numberPad0;
    }
    return 0;
}

IEditorPresetBrowser& RequireBrowser(IEditorKeyTarget& target)
{
    IEditorPresetBrowser* browser = target.GetPresetBrowser();
    if (browser == nullptr)
    {
        throw std::runtime_error(EditorKeyCommands::kBrowserMissing);
    }
    return *browser;
}

bool History(IEditorKeyTarget& target, bool redo)
{
    IUndoSystem* undo = target.GetUndoSystem();
    // Inside a plug-in host the key is left unconsumed, and so it is when there is nothing to undo
    // or redo.
    if (!target.IsStandaloneHost() || undo == nullptr ||
        (redo ? !undo->CanRedo() : !undo->CanUndo()))
    {
        return false;
    }
    // The description has to be fetched before the step, since the step moves the current index.
    // At index 4 an undo names change 4 and a redo names change 5.
    const int index = redo ? undo->GetCurrentIndex() + 1 : undo->GetCurrentIndex();
    target.ShowMessage(EditorKeyCommands::MakeHistoryMessage(undo->GetDescription(index), redo),
                       kMessageMilliseconds);
    if (redo)
    {
        undo->Redo();
    }
    else
    {
        undo->Undo();
    }
    return true;
}

bool Dispatch(IEditorKeyTarget& target, const juce::KeyPress& key, int32_t scanCode)
{
    const int modifiers = Modifiers(key);
    const int ctrl = juce::ModifierKeys::ctrlModifier;
    const int shift = juce::ModifierKeys::shiftModifier;
    const int alt = juce::ModifierKeys::altModifier;
    const bool ctrlAndAlt = (modifiers & (ctrl | alt)) == (ctrl | alt);

    if (IsLetter(key, 'F') && modifiers == ctrl)
    {
        // Without a builder the key is consumed and nothing happens. With a builder but no
        // browser, RequireBrowser throws, and KeyPressed logs that and reports the key as not
        // consumed.
        if (target.HasBuilder())
        {
            RequireBrowser(target).OpenSearch();
        }
        return true;
    }
    // Has to stand before the Alt+L test for the session logs. ctrlAndAlt ignores Shift, so
    // Ctrl+Alt+Shift+L matches too.
    if (IsLetter(key, 'L') && ctrlAndAlt)
    {
        if (!target.IsEffectProduct() && target.HasBuilder())
        {
            RequireBrowser(target).ShowListView();
        }
        return true;
    }
    if (const int32_t digit = Digit(key); digit != 0 && ctrlAndAlt)
    {
        if (!target.IsEffectProduct() && target.HasBuilder())
        {
            // Categories count from zero: key 1 opens index 0 and key 9 opens index 8.
            RequireBrowser(target).ShowCategory(digit - 1);
        }
        return true;
    }
    if (IsLetter(key, 'S') && ctrlAndAlt)
    {
        if (target.HasBuilder())
        {
            RequireBrowser(target).SelectPresetInToolbar((modifiers & shift) != 0);
        }
        return true;
    }
    if (IsLetter(key, 'L') && (modifiers & alt) != 0 && (modifiers & ctrl) == 0)
    {
        target.ActivateSessionLogs();
        return true;
    }
    if (IsLetter(key, 'R') && (modifiers & shift) != 0)
    {
        if (!target.IsDebugMode())
        {
            return false;
        }
        target.StartDebugRebuild();
        return true;
    }
    if (IsLetter(key, 'D') && (modifiers & shift) != 0)
    {
        if (!target.IsDebugMode())
        {
            return false;
        }
        target.ToggleDebugWindow((modifiers & ctrl) != 0);
        return true;
    }
    if (key.getKeyCode() == juce::KeyPress::escapeKey && modifiers == 0)
    {
        target.CloseStore();
        target.EmitRootSignal("KeyPressedEchap");
        return true;
    }
    // Shift is excluded so that Ctrl+Shift+Z passes on to the redo test below.
    if (IsLetter(key, 'Z') && (modifiers & ctrl) != 0 && (modifiers & shift) == 0)
    {
        return History(target, false);
    }
    if ((IsLetter(key, 'Y') && (modifiers & ctrl) != 0) ||
        (IsLetter(key, 'Z') && (modifiers & (ctrl | shift)) == (ctrl | shift)))
    {
        return History(target, true);
    }
    // Plain keys reach the computer keyboard only after the shortcuts above, so Escape never gets
    // there. A key the keyboard does not handle continues to the tests below.
    if (modifiers == 0 && scanCode != -1)
    {
        if (ComputerKeyboard* keyboard = target.GetComputerKeyboard();
            keyboard != nullptr && keyboard->HandleKeyPress(key, scanCode))
        {
            return true;
        }
    }
    if ((IsChar(key, '+') || key.getKeyCode() == juce::KeyPress::numberPadAdd) && modifiers == ctrl)
    {
        target.ZoomIn();
        return true;
    }
    // On layouts where "+" is typed as Shift and "=", zooming in arrives as Ctrl+Shift, which the
    // exact Ctrl test above does not accept.
    if (IsChar(key, '=') && modifiers == (ctrl | shift))
    {
        target.ZoomIn();
        return true;
    }
    if ((IsChar(key, '-') || key.getKeyCode() == juce::KeyPress::numberPadSubtract) &&
        modifiers == ctrl)
    {
        target.ZoomOut();
        return true;
    }
    return false;
}
} // namespace

bool EditorKeyCommands::KeyPressed(IEditorKeyTarget& target, const juce::KeyPress& key,
                                   int32_t scanCode)
{
    try
    {
        return Dispatch(target, key, scanCode);
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "JucedBaseView::keyPressed: ", error.what());
    }
    catch (...)
    {
        CLog::Log("gui", LogLevel::Error, "JucedBaseView::keyPressed: unknown exception");
    }
    return false;
}

std::string EditorKeyCommands::MakeHistoryMessage(const std::string& description, bool redo)
{
    std::string text = "\"" + description;
    // The size includes the opening quote. A description of 149 characters makes 150 and stays
    // whole; one of 150 makes 151 and is cut to the quote, 146 characters and "...", again 150
    // before the closing quote.
    if (text.size() > 150)
    {
        text.resize(147);
        text += "...";
    }
    text += "\"";
    text += redo ? " Redone !" : " Undone !";
    return text;
}

void EditorKeyCommands::ActivateSessionLogs(IEditorKeyTarget& target)
{
    // Stays empty when the Desktop folder is unknown or holds no such file, and InitLog is then
    // called with an empty configuration path.
    std::string configuration;
    std::string desktop;
    if (GetKnownFolderPath(KnownFolder::Desktop, desktop))
    {
        std::error_code error;
        const std::string candidate = desktop + "/sdk.log.conf";
        if (std::filesystem::exists(candidate, error) && !error)
        {
            configuration = candidate;
        }
    }
    const std::string fileName =
        JuceKestavoLib::GetInstrumentName(
            static_cast<uint32_t>(JuceKestavoLib::ProductTable::kThisInstrumentId), true) +
        "_Log.txt";
    {
        // The logger is restarted under its own mutex. The block ends the lock before the
        // CLog::Log call that follows.
        CLog& log = CLog::GetInstance();
        std::lock_guard<std::mutex> lock(log.GetMutex());
        log.InitLog(configuration, fileName, false);
    }
    CLog::Log("gui", LogLevel::Notice, "Activate Logs for this session");
    target.ShowMessage("Logs activated on this session.", kMessageMilliseconds);
}
} // namespace Kestavo::ZuzevuvEda
