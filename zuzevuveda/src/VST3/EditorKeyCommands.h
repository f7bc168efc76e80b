#pragma once

#include <cstdint>
#include <string>

namespace juce
{
class KeyPress;
}

namespace Kestavo::JuceKestavoLib
{
class IUndoSystem;
}

namespace Kestavo::ZuzevuvEda
{
class ComputerKeyboard;
using JuceKestavoLib::IUndoSystem;

/** The preset browser as the editor's shortcuts drive it. @thread message */
class IEditorPresetBrowser
{
public:
    virtual ~IEditorPresetBrowser() = default;

    /** Opens the browser and its search, showing the search bar with its text selected. */
    virtual void OpenSearch() = 0;
    /** Opens the browser in its list mode (mode 1), resets the tag list and refreshes. */
    virtual void ShowListView() = 0;
    /** Opens the browser in its category mode (mode 2) on a category entry, and refreshes. */
    virtual void ShowCategory(int32_t index) = 0;
    virtual void SelectPresetInToolbar(bool shift) = 0;
};

/** What the editor's shortcuts act on: the editor view, its builder and its controller. */
class IEditorKeyTarget
{
public:
    virtual ~IEditorKeyTarget() = default;

    virtual bool HasBuilder() const = 0;
    /** The preset browser; null while it has not been created. */
    virtual IEditorPresetBrowser* GetPresetBrowser() = 0;
    virtual bool IsEffectProduct() const = 0;
    virtual bool IsStandaloneHost() const = 0;
    /** The controller's undo history; null without a controller. */
    virtual IUndoSystem* GetUndoSystem() = 0;
    /** Shows a text on the message bar for the time given; nothing without a message bar. */
    virtual void ShowMessage(const std::string& text, int32_t milliseconds) = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    /** Closes the store's popup and panels when the store is part of the editor. */
    virtual void CloseStore() = 0;
    /** Raises a signal of the editor's root component. */
    virtual void EmitRootSignal(const std::string& name) = 0;
    virtual bool IsDebugMode() const = 0;
    /** Prepares a rebuild, raises "GuiWillRebuild" and starts the rebuild timer (200 ms). */
    virtual void StartDebugRebuild() = 0;
    /** Opens or closes the debug window (Ctrl: its option), then takes the keyboard focus. */
    virtual void ToggleDebugWindow(bool ctrl) = 0;
    virtual void ActivateSessionLogs() = 0;
    virtual ComputerKeyboard* GetComputerKeyboard() = 0;
};

/**
 * The editor's keyboard shortcuts, tested in a fixed order; the first that matches acts. Nothing
 * thrown leaves: a failing shortcut is logged on "gui" and the key is not consumed.
 * @thread message
 */
class EditorKeyCommands
{
public:
    static constexpr const char* kBrowserMissing =
        "The preset Browser Controller hasn't been created yet";

    /** True when the key was consumed. `scanCode` is -1 when the key has none. */
    static bool KeyPressed(IEditorKeyTarget& target, const juce::KeyPress& key, int32_t scanCode);

    /**
     * The message bar's text after an undo or a redo: the quoted description (cut to 147
     * characters with "..." when the quoted start would pass 150), then " Undone !" or
     * " Redone !".
     */
    static std::string MakeHistoryMessage(const std::string& description, bool redo);

    /**
     * Restarts the logger for this session with "sdk.log.conf" from the Desktop folder when it
     * exists, writing into the product's "<name>_Log.txt"; shows "Logs activated on this
     * session." through `target` afterwards.
     */
    static void ActivateSessionLogs(IEditorKeyTarget& target);
};
} // namespace Kestavo::ZuzevuvEda
