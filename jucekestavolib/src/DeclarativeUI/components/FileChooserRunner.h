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

/** The platform's dialog (zenity or kdialog when installed, JUCE's own browser otherwise),
    waited for. */
inline juce::Array<juce::File> RunFileChooserModally(const FileChooserRequest& request)
{
    juce::FileChooser chooser(request.title, request.start, request.filter);
    if (!chooser.showDialog(request.flags, nullptr))
    {
        return {};
    }
    return chooser.getResults();
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
