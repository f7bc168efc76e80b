#pragma once

#include "DeclarativeUI/components/FileChooserRunner.h"
#include "Preset/PresetIssue.h"
#include "sounddesign/ObserverSoundDesigner.h"
#include "sounddesign/PresetValidatorContainer.h"
#include "sounddesign/SDLookAndFeel.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <utility>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class SoundDesignerModeController;

/**
 * The Validation tab: the warnings and the errors of the last validation, each list a column of
 * groups (one a kind, ascending) in a box of its own, and "Export", which writes both lists to
 * a CSV file the designer chooses. Rebuilt whenever a task finishes while it is the visible
 * tab, fixes included. With both lists the boxes stand side by side on a tab at least half the
 * main display wide, one above the other on a narrower one; one list alone takes the whole tab.
 * Registers itself as an observer of the controller. @thread message
 */
class TabPresetValidator : public juce::Component,
                           public juce::Button::Listener,
                           public ObserverSoundDesigner
{
public:
    static constexpr std::uint32_t kBackground = 0xFF27272D;
    static constexpr std::uint32_t kOutlineColour = 0xFF808080;
    static constexpr int kExportHeight = 40;
    /** A box's viewport lies this far inside it. */
    static constexpr int kInset = 15;
    static constexpr int kScrollBarThickness = 10;

    /** The tab's width and height as the tab container gives them (its own less the tab bar). */
    TabPresetValidator(SoundDesignerModeController* controller, float width, float height);
    ~TabPresetValidator() override;

    /** The lists of the controller's reports, built again (the Validation tab's index only). */
    void OnTaskFinished(const std::int32_t& currentTab) override;

    /** "Export": the dialog "Export validation results" (*.csv, save, warning before
        overwriting), proposing ReportFileName in the export folder, then the report written
        whole into the chosen file through a temporary file and a rename; a file that cannot be
        written shows "Error when trying to open file" (kError) and the previous file stays. */
    void ExportValidationResults();

    /** The file name the report's dialog proposes: "<pack>_validation.csv", or
        "validation.csv" when that is no file name. */
    static std::string ReportFileName(const std::string& pack);

    /** The CSV report: "Validation of bank <pack> on <date>", an empty line, the header, the
        errors' rows, an empty line, the warnings' rows, an empty line; "\n" line ends. A row:
        name, designer, bank, instrument (the product table's name below id 105), type, then the
        comment, the kind's name and the message without their commas, then ", " and the words
        of each characteristic group, in group order, joined by ", ". */
    static std::string BuildValidationReport(const std::string& pack, const std::string& date,
                                             const PresetIssueList& errors,
                                             const PresetIssueList& warnings);

    /** The C library's "%c" of the local time in the classic locale, whatever the host set. */
    static std::string FormatReportDate(std::time_t time);

    /** Clears the selection of every group but `selected`, in both lists. */
    void DeselectOtherGroups(const GroupPresetToValidate* selected);

    /** Replaces the file dialog's run step (tests answer it); RunFileChooserModally by
        default. */
    void SetFileChooserRunner(DeclarativeUI::FileChooserRunner runner)
    {
        mFileChooserRunner = std::move(runner);
    }

    /** Replaces the report's clock (tests fix it); std::time by default. */
    void SetClock(std::function<std::time_t()> clock) { mClock = std::move(clock); }

    juce::GroupComponent& GetWarningsBox() { return mWarningsBox; }

    juce::GroupComponent& GetErrorsBox() { return mErrorsBox; }

    juce::Viewport& GetWarningsViewport() { return mWarningsViewport; }

    juce::Viewport& GetErrorsViewport() { return mErrorsViewport; }

    PresetValidatorContainer& GetWarnings() { return mWarnings; }

    PresetValidatorContainer& GetErrors() { return mErrors; }

    juce::TextButton& GetExportButton() { return mExportButton; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    /** One list's groups, a group a kind, the kinds up to 16 fixable. */
    void BuildGroups(const PresetIssueList& report, PresetValidatorContainer& container);
    /** "Export" at the bottom; the boxes of the lists that have groups (a box without keeps its
        place), their viewports and groups. */
    void LayOut();
    void PlaceList(juce::GroupComponent& box, juce::Viewport& viewport,
                   PresetValidatorContainer& container, juce::Rectangle<int> bounds);
    /** Whether the tab is at least half as wide as the main display's user area. */
    bool IsWide() const;

    SDLookAndFeel mLookAndFeel;
    juce::GroupComponent mWarningsBox;
    juce::GroupComponent mErrorsBox;
    juce::Viewport mWarningsViewport;
    juce::Viewport mErrorsViewport;
    PresetValidatorContainer mWarnings;
    PresetValidatorContainer mErrors;
    juce::TextButton mExportButton;
    SoundDesignerModeController* mController;
    DeclarativeUI::FileChooserRunner mFileChooserRunner = DeclarativeUI::RunFileChooserModally;
    std::function<std::time_t()> mClock = [] { return std::time(nullptr); };
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
