#pragma once

#include "DeclarativeUI/components/FileChooserRunner.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "sounddesign/SDLookAndFeel.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;

/**
 * The Export tab: one button a bank export or import, the two comparisons of the result list's
 * selection, and the choice of the export folder every export writes into. It asks for the file,
 * folder or bank an operation needs, then starts the controller's task with copies of them, so a
 * choice made while a task runs never changes that task (the controller refuses the new one).
 * "Export to Yaml" and "Export to InApp" are laid out but never shown. The tab shows no result
 * itself: the information bar does. @thread message
 */
class TabExport : public juce::Component, public juce::Button::Listener
{
public:
    static constexpr std::uint32_t kBackground = 0xFF27272D;
    static constexpr std::uint32_t kButtonColour = 0xFF47464D;

    explicit TabExport(SoundDesignerModeController* controller);
    ~TabExport() override;

    TabExport(const TabExport&) = delete;
    TabExport& operator=(const TabExport&) = delete;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    /** Replaces the file dialogs' run step (tests answer it); RunFileChooserModally by
        default. */
    void SetFileChooserRunner(DeclarativeUI::FileChooserRunner runner)
    {
        mFileChooserRunner = std::move(runner);
    }

    /** Replaces the factory bank menu's show step (tests answer it); by default the menu shows
        modally at its button. */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    juce::TextButton& GetExportToYamlButton() { return mExportToYaml; }

    juce::TextButton& GetExportToInAppButton() { return mExportToInApp; }

    juce::TextButton& GetExportToCsvButton() { return mExportToCsv; }

    juce::TextButton& GetExportCommentsButton() { return mExportComments; }

    juce::TextButton& GetExportArtistsButton() { return mExportArtists; }

    juce::TextButton& GetSpellIssuesButton() { return mSpellIssues; }

    juce::TextButton& GetImportAsFactoryButton() { return mImportAsFactory; }

    juce::TextButton& GetImportAsDefaultButton() { return mImportAsDefault; }

    juce::TextButton& GetImportCommentsButton() { return mImportComments; }

    juce::TextButton& GetExportAllParamsButton() { return mExportAllParams; }

    juce::TextButton& GetExportDiffButton() { return mExportDiff; }

    juce::TextButton& GetSelectFolderButton() { return mSelectFolder; }

    juce::Label& GetCaption() { return mCaption; }

    juce::Label& GetFolderLabel() { return mFolderLabel; }

private:
    /** The chosen file or folder, its UTF-8 path; none when the dialog was cancelled or the tab
        went while it was open. */
    std::optional<std::string> Choose(const juce::String& title, int dialogFlags,
                                      const juce::File& start, const juce::String& filter);
    /** The bank menu, then the file: the factory import into the chosen bank. */
    void ImportAsFactory();
    /** The file to write the comparison to, proposed in the export folder, then the export. */
    void ExportParams(bool diffOnly);

    SDLookAndFeel mLookAndFeel;
    juce::TextButton mExportToYaml;
    juce::TextButton mExportToInApp;
    juce::TextButton mExportToCsv;
    juce::TextButton mExportComments;
    juce::TextButton mExportArtists;
    juce::TextButton mSpellIssues;
    juce::TextButton mImportAsFactory;
    juce::TextButton mImportAsDefault;
    juce::TextButton mImportComments;
    juce::Label mCaption;
    juce::TextButton mExportAllParams;
    juce::TextButton mExportDiff;
    juce::TextButton mSelectFolder;
    juce::Label mFolderLabel;
    DeclarativeUI::FileChooserRunner mFileChooserRunner = DeclarativeUI::RunFileChooserModally;
    DeclarativeUI::MenuChooser mMenuChooser;
    SoundDesignerModeController* mController;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
