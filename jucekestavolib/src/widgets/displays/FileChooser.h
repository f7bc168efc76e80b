#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The file or folder dialog a widget opens, behind a small interface so that tests can answer it
 * with real paths. The dialog runs asynchronously (a plug-in must not run a modal loop inside its
 * host); the answer comes back on the message thread. @thread message
 */
class IFileChooser
{
public:
    enum class Kind
    {
        File,
        MultipleFiles,
        Folder,
    };

    struct Request
    {
        std::string mTitle;
        /** JUCE's pattern list: "*", or patterns separated by ";" or ",". */
        std::string mPatterns;
        /** Where the dialog starts; empty for the dialog's own choice. */
        juce::File mStart;
        Kind mKind = Kind::File;
    };

    /** The chosen paths, in the dialog's order; empty when the dialog was cancelled. */
    using Answer = std::function<void(const juce::Array<juce::File>& results)>;

    virtual ~IFileChooser() = default;

    /** Opens the dialog; false when none could open (one already open), and then the answer
        never comes. */
    virtual bool Launch(const Request& request, Answer answer) = 0;
};

/**
 * The platform's dialog through juce::FileChooser: zenity or kdialog when installed, JUCE's own
 * file browser otherwise. One dialog at a time.
 */
class NativeFileChooser : public IFileChooser
{
public:
    bool Launch(const Request& request, Answer answer) override;

private:
    std::unique_ptr<juce::FileChooser> mChooser;
    bool mOpen = false;
};
} // namespace Kestavo::JuceKestavoLib
