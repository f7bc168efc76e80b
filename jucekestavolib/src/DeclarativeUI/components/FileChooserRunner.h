#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/** What a widget asks of a file dialog. */
struct FileChooserRequest
{
    juce::String title;
    /** The folder or file the dialog starts on (a proposed name for a save). */
    juce::File start;
    /** JUCE's pattern list: "*", or patterns separated by ";". */
    juce::String filter;
    /** juce::FileBrowserComponent::FileChooserFlags, or-ed. */
    int flags = 0;
};

/**
 * The run step of a file dialog that a widget asks for, as MenuChooser is for menus: it shows the
 * dialog and answers the chosen files, none when the dialog was cancelled. The editor runs the
 * platform's dialog modally; tests install one that records the request and answers files.
 * @thread message
 */
using FileChooserRunner = std::function<juce::Array<juce::File>(const FileChooserRequest& request)>;

/** Where a file dialog starts: the folder last used while it still exists, else the
    documents folder when it exists, else the home folder (a fresh home has no documents
    folder, and a dialog started on a missing folder saves nowhere). */
inline juce::File ExistingStartFolder(const juce::File& lastUsed)
{
    if (lastUsed != juce::File() && lastUsed.isDirectory())
    {
        return lastUsed;
    }
    const juce::File documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    if (documents.isDirectory())
    {
        return documents;
    }
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

/** The chosen file, its extension (".kplst") appended when its name lacks it (a dialog that
    answers the typed name alone, as JUCE's own does on Linux). */
inline juce::File WithExtension(const juce::File& chosen, const juce::String& extension)
{
    if (extension.isEmpty() || chosen.getFileName().endsWithIgnoreCase(extension))
    {
        return chosen;
    }
    return chosen.getSiblingFile(chosen.getFileName() + extension);
}

/** The file a name typed into an open dialog stands for: the file itself when it exists, else
    the file of that name with the extension of the first of the filter's patterns ("*.kplst;
    *.vtp") that exists; the file as typed when none does. */
juce::File ListedFileOf(const juce::File& typed, const juce::String& filter);

/**
 * JUCE's own file browser as an open dialog (what juce::FileChooser shows where no platform
 * dialog is installed) whose Open button also takes a name typed without its extension, as the
 * platform's dialogs do: it is enabled while the typed name stands for a file (ListedFileOf).
 * Only for opening files; the browser's flags are the caller's.
 */
class OpenFileDialogBox : public juce::FileChooserDialogBox
{
public:
    OpenFileDialogBox(const juce::String& title, juce::FileBrowserComponent& browser,
                      const juce::String& filter);

    /** The dialog's Open button; null when JUCE's layout has none. */
    juce::Button* GetOpenButton() const { return mOpenButton; }

    /** The file the dialog answers now: the typed or highlighted file as listed. */
    juce::File GetListedFile() const;

private:
    void selectionChanged() override;
    void fileDoubleClicked(const juce::File& file) override;

    juce::FileBrowserComponent& mBrowser;
    juce::String mFilter;
    juce::Button* mOpenButton = nullptr;
};

/** The platform's dialog (zenity or kdialog when installed, JUCE's own browser otherwise,
    OpenFileDialogBox for opening files), waited for. */
juce::Array<juce::File> RunFileChooserModally(const FileChooserRequest& request);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
