/*
 * Runs a file dialog modally and returns the chosen files. Requests to open files where no
 * platform dialog exists use OpenFileDialogBox; the others go to juce::FileChooser. ListedFileOf
 * is the shared rule that completes a typed name: the box uses it to enable its button, and the
 * runner uses it for the answer, so both agree on which file is meant.
 */
#include "DeclarativeUI/components/FileChooserRunner.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
/** The first text button below the component whose text is `text`. */
juce::Button* FindTextButton(juce::Component& parent, const juce::String& text)
{
    // Searches depth first: a child's whole subtree is tried before its next sibling.
    for (juce::Component* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*>(child);
            button != nullptr && button->getButtonText() == text)
        {
            return button;
        }
        if (juce::Button* found = FindTextButton(*child, text))
        {
            return found;
        }
    }
    return nullptr;
}
} // namespace

juce::File ListedFileOf(const juce::File& typed, const juce::String& filter)
{
    // Folders count as existing too and come back unchanged; callers that need a file test for
    // one.
    if (typed.exists())
    {
        return typed;
    }
    juce::StringArray patterns;
    patterns.addTokens(filter, ";,", "\"\'");
    for (juce::String pattern : patterns)
    {
        pattern = pattern.trim();
        // Only plain "*.ext" patterns name an extension to try, so "*" and "*.*" are skipped. For
        // "mix" with "*.kplst;*.vtp", mix.kplst is tried first, then mix.vtp.
        if (pattern.length() < 3 || !pattern.startsWith("*.") ||
            pattern.substring(1).containsAnyOf("*?"))
        {
            continue;
        }
        // The extension is added to the whole name, not swapped in: "a.b" becomes "a.b.kplst".
        const juce::File candidate =
            typed.getSiblingFile(typed.getFileName() + pattern.substring(1));
        if (candidate.existsAsFile())
        {
            return candidate;
        }
    }
    return typed;
}

OpenFileDialogBox::OpenFileDialogBox(const juce::String& title, juce::FileBrowserComponent& browser,
                                     const juce::String& filter)
    : juce::FileChooserDialogBox(title, {}, browser, false,
                                 browser.findColour(juce::AlertWindow::backgroundColourId))
    , mBrowser(browser)
    , mFilter(filter)
{
    // The button is found by its label, the browser's action verb. If none matches, the pointer
    // stays null and the handlers below leave it alone.
    mOpenButton = FindTextButton(*this, browser.getActionVerb());
    selectionChanged();
}

juce::File OpenFileDialogBox::GetListedFile() const
{
    return ListedFileOf(mBrowser.getSelectedFile(0), mFilter);
}

void OpenFileDialogBox::selectionChanged()
{
    if (mOpenButton != nullptr)
    {
        mOpenButton->setEnabled(GetListedFile().existsAsFile());
    }
}

void OpenFileDialogBox::fileDoubleClicked(const juce::File&)
{
    // Return in the name field comes here too.
    selectionChanged();
    // The button state was just refreshed, so a folder or an unknown name does not close the
    // dialog.
    if (mOpenButton != nullptr && mOpenButton->isEnabled())
    {
        mOpenButton->triggerClick();
    }
}

juce::Array<juce::File> RunFileChooserModally(const FileChooserRequest& request)
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;
    const bool opensFiles = (request.flags & Flags::openMode) != 0 &&
                            (request.flags & Flags::canSelectFiles) != 0 &&
                            (request.flags & Flags::canSelectDirectories) == 0;
    // Saving and choosing folders stay with juce::FileChooser, because completing a name to an
    // existing file only makes sense when opening one.
    if (!opensFiles || juce::FileChooser::isPlatformDialogAvailable())
    {
        juce::FileChooser chooser(request.title, request.start, request.filter);
        if (!chooser.showDialog(request.flags, nullptr))
        {
            return {};
        }
        return chooser.getResults();
    }
    // Declaration order matters: the browser points to the filter and the box refers to the
    // browser, so each must outlive the next.
    const juce::WildcardFileFilter filter(request.filter, {}, {});
    juce::FileBrowserComponent browser(request.flags, request.start, &filter, nullptr);
    OpenFileDialogBox box(request.title, browser, request.filter);
    if (!box.show())
    {
        return {};
    }
    // JUCE counts no file for a name typed without its extension: the listed one is the answer.
    const int count = browser.getNumSelectedFiles();
    if (count == 0)
    {
        return {box.GetListedFile()};
    }
    juce::Array<juce::File> chosen;
    for (int i = 0; i < count; ++i)
    {
        chosen.add(ListedFileOf(browser.getSelectedFile(i), request.filter));
    }
    return chosen;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
