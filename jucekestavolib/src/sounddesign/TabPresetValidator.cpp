/*
 * Turns the controller's last warning and error reports into two scrolling columns of groups, and
 * writes the same reports as CSV text. A finished task on the Validation tab clears both
 * containers, refills them through BuildGroups and hands the geometry to LayOut, which also runs
 * on a resize of the tab or of a group. Export takes its rows straight from the controller and not
 * from the groups on screen. The anonymous helpers format rows and style the boxes. The controller
 * may be null: then nothing is observed, rebuilt or exported.
 */
#include "sounddesign/TabPresetValidator.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "Vocabulary/ProductTable.h"
#include "lookandfeel/JuceText.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <algorithm>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <sstream>
#include <tuple>
#include <utility>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
using Controller = SoundDesignerModeController;

/** A group takes the tab's width less this. */
constexpr int kGroupMargin = 30;

// Takes its argument by value and edits that copy, so the caller's text stays whole. "low, muddy"
// becomes "low muddy": the comma goes and nothing replaces it, which keeps free text within one
// CSV column.
std::string WithoutCommas(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

// Appends to `out` one line for each issue, kind by kind in the map's order; a report without
// issues adds nothing. BuildValidationReport calls it once for each list.
void AppendRows(std::string& out, const PresetIssueList& report)
{
    for (const auto& [kind, issues] : report.issues)
    {
        const std::string kindName = WithoutCommas(GroupPresetToValidate::KindName(kind));
        for (const PresetIssue& issue : issues)
        {
            const PresetDataId& id = issue.preset.id;
            // A negative id or one at or past kRowCount is not looked up. Its column stays empty
            // but keeps its comma, so the later columns don't shift.
            const bool inTable =
                id.instrumentId >= 0 &&
                static_cast<std::uint32_t>(id.instrumentId) < ProductTable::kRowCount;
            out += id.name + "," + id.soundDesigner + "," + id.pack + "," +
                   (inTable ? GetInstrumentTableName(static_cast<std::uint32_t>(id.instrumentId))
                            : std::string()) +
                   "," + id.type + "," + WithoutCommas(id.comment) + "," + kindName + "," +
                   WithoutCommas(issue.text);
            // The words spill into further columns after the message. Groups {x, y} and {z} give
            // ", x, y, z"; a group without words still adds its leading ", ".
            for (const auto& [group, words] : id.characteristics)
            {
                out += ", ";
                for (std::size_t i = 0; i < words.size(); ++i)
                {
                    out += (i == 0 ? "" : ", ") + words[i];
                }
            }
            out += "\n";
        }
    }
}

void SetUpBox(juce::GroupComponent& box)
{
    box.setColour(juce::GroupComponent::outlineColourId,
                  juce::Colour(TabPresetValidator::kOutlineColour));
    box.setColour(juce::GroupComponent::textColourId, juce::Colours::white);
    box.setTextLabelPosition(juce::Justification::centred);
}
} // namespace

// Children added later lie in front, so the boxes go in before the viewports that lie inside them.
// setSize already calls resized() and so LayOut, which finds no groups yet and places just the
// Export button. Registration with the controller comes last, when every child is ready for a
// callback.
TabPresetValidator::TabPresetValidator(SoundDesignerModeController* controller, float width,
                                       float height)
    : mWarningsBox("Warnings", "Warnings ")
    , mErrorsBox("Errors", "Errors ")
    , mController(controller)
{
    SetUpBox(mWarningsBox);
    SetUpBox(mErrorsBox);
    addAndMakeVisible(mWarningsBox);
    addAndMakeVisible(mErrorsBox);

    mExportButton.setButtonText("Export");
    mExportButton.addListener(this);
    addAndMakeVisible(mExportButton);

    for (auto [viewport, container] :
         {std::pair{&mWarningsViewport, &mWarnings}, std::pair{&mErrorsViewport, &mErrors}})
    {
        viewport->setScrollBarThickness(kScrollBarThickness);
        viewport->setLookAndFeel(&mLookAndFeel);
        // The false leaves ownership with this class: the containers are members, and a viewport
        // that deleted its content would destroy them twice.
        viewport->setViewedComponent(container, false);
        addAndMakeVisible(*viewport);
    }
    setSize(static_cast<int>(width), static_cast<int>(height));
    if (mController != nullptr)
    {
        mController->AddObserver(this);
    }
}

// Members die in reverse order, so the containers would go before the viewports that show them;
// they are detached first. The look and feel is cleared as well, because JUCE requires that no
// component still uses one when it is destroyed.
TabPresetValidator::~TabPresetValidator()
{
    mExportButton.removeListener(this);
    mWarningsViewport.setViewedComponent(nullptr, false);
    mErrorsViewport.setViewedComponent(nullptr, false);
    mWarningsViewport.setLookAndFeel(nullptr);
    mErrorsViewport.setLookAndFeel(nullptr);
}

void TabPresetValidator::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
}

void TabPresetValidator::resized()
{
    LayOut();
}

void TabPresetValidator::OnTaskFinished(const std::int32_t& currentTab)
{
    // A task that finishes on another tab leaves the lists as they were, so they can be older than
    // the controller's reports until a task finishes here.
    if (currentTab != Controller::kValidationTab || mController == nullptr)
    {
        return;
    }
    mWarnings.Clear();
    mErrors.Clear();
    BuildGroups(mController->GetWarnings(), mWarnings);
    BuildGroups(mController->GetErrors(), mErrors);
    // With two empty reports no layout runs: the boxes and viewports keep the bounds and
    // visibility they had.
    if (mWarnings.HasGroups() || mErrors.HasGroups())
    {
        LayOut();
    }
}

void TabPresetValidator::BuildGroups(const PresetIssueList& report,
                                     PresetValidatorContainer& container)
{
    const int width = getWidth() - kGroupMargin;
    int y = 0;
    for (const auto& [kind, issues] : report.issues)
    {
        // A kind outside 0 to kLastFixableKind still gets a group, just not a fixable one. The
        // width is provisional: on a tab 830 wide the groups start at 800, and PlaceList restacks
        // them to the width of their box.
        auto group = std::make_unique<GroupPresetToValidate>(
            kind, issues, kind >= 0 && kind <= GroupPresetToValidate::kLastFixableKind, mController,
            static_cast<float>(width), static_cast<float>(getHeight()) * 0.5f, this);
        group->setBounds(0, y, width, group->getHeight());
        // Set after setBounds, so the first sizing can't start a layout while the column is half
        // built. Capturing `this` holds because the groups belong to containers that are members
        // of this tab.
        group->mOnResize = [this] { LayOut(); };
        y += group->getHeight();
        container.AddGroup(std::move(group));
    }
    container.setSize(getWidth(), y);
}

bool TabPresetValidator::IsWide() const
{
    const juce::Displays::Display* main =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // Without a primary display the answer is false, and two lists are stacked.
    return main != nullptr && getWidth() >= main->userArea.getWidth() / 2;
}

// Gives Export the bottom strip and shares out the rest. On a tab of 1000 by 640 the lists get a
// height of 600: side by side each box is 500 by 600, stacked each is 1000 by 300, since half =
// 320 - 20. The button is placed before the early return, so it has bounds even when there is
// nothing to list.
void TabPresetValidator::LayOut()
{
    const int width = getWidth();
    const int height = getHeight();
    mExportButton.setBounds(0, height - kExportHeight, width, kExportHeight);
    const bool errors = mErrors.HasGroups();
    const bool warnings = mWarnings.HasGroups();
    if (!errors && !warnings)
    {
        return;
    }
    for (auto [box, viewport, shown] : {std::tuple{&mErrorsBox, &mErrorsViewport, errors},
                                        std::tuple{&mWarningsBox, &mWarningsViewport, warnings}})
    {
        box->setVisible(shown);
        viewport->setVisible(shown);
    }
    const int listHeight = height - kExportHeight;
    if (errors && warnings && IsWide())
    {
        PlaceList(mErrorsBox, mErrorsViewport, mErrors, {0, 0, width / 2, listHeight});
        PlaceList(mWarningsBox, mWarningsViewport, mWarnings,
                  {width / 2, 0, width / 2, listHeight});
    }
    else if (errors && warnings)
    {
        const int half = height / 2 - kExportHeight / 2;
        PlaceList(mErrorsBox, mErrorsViewport, mErrors, {0, 0, width, half});
        PlaceList(mWarningsBox, mWarningsViewport, mWarnings, {0, half, width, half});
    }
    else if (errors)
    {
        PlaceList(mErrorsBox, mErrorsViewport, mErrors, {0, 0, width, listHeight});
    }
    else
    {
        PlaceList(mWarningsBox, mWarningsViewport, mWarnings, {0, 0, width, listHeight});
    }
}

// The viewport runs to the right edge of its box, while the groups stop kInset short of it. For a
// box 500 wide the viewport is 485 and its content 470, which leaves 15 for the scroll bar of 10.
// The content's height is what StackGroups returns for that width, so the width has to be settled
// first.
void TabPresetValidator::PlaceList(juce::GroupComponent& box, juce::Viewport& viewport,
                                   PresetValidatorContainer& container, juce::Rectangle<int> bounds)
{
    box.setBounds(bounds);
    viewport.setBounds(bounds.getX() + kInset, bounds.getY() + kInset, bounds.getWidth() - kInset,
                       bounds.getHeight() - 2 * kInset);
    const int width = bounds.getWidth() - 2 * kInset;
    container.setSize(width, container.StackGroups(width));
}

// Compares addresses, so passing null deselects every group.
void TabPresetValidator::DeselectOtherGroups(const GroupPresetToValidate* selected)
{
    for (PresetValidatorContainer* container : {&mWarnings, &mErrors})
    {
        for (const std::unique_ptr<GroupPresetToValidate>& group : container->GetGroups())
        {
            if (group.get() != selected)
            {
                group->DeselectAll();
            }
        }
    }
}

void TabPresetValidator::buttonClicked(juce::Button* button)
{
    if (button == &mExportButton)
    {
        ExportValidationResults();
    }
}

std::string TabPresetValidator::FormatReportDate(std::time_t time)
{
    std::tm local{};
    // Fills a local buffer; std::localtime would use a static one that other calls share.
    localtime_r(&time, &local);
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&local, "%c");
    return text.str();
}

// Both lists have the same type, so swapped arguments would compile and merely exchange the two
// blocks. No row says which block it belongs to; that shows just from its place around the empty
// line.
std::string TabPresetValidator::BuildValidationReport(const std::string& pack,
                                                      const std::string& date,
                                                      const PresetIssueList& errors,
                                                      const PresetIssueList& warnings)
{
    std::string out = "Validation of bank " + pack + " on " + date + "\n\n";
    out += "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles\n";
    AppendRows(out, errors);
    out += "\n";
    AppendRows(out, warnings);
    out += "\n";
    return out;
}

std::string TabPresetValidator::ReportFileName(const std::string& pack)
{
    const std::string name = pack + "_validation.csv";
    // An empty pack is tested separately, since "_validation.csv" could pass as a file name.
    return !pack.empty() && IsSafePathComponent(name) ? name : std::string("validation.csv");
}

void TabPresetValidator::ExportValidationResults()
{
    if (mController == nullptr)
    {
        return;
    }
    DeclarativeUI::FileChooserRequest request;
    request.title = "Export validation results";
    request.filter = "*.csv";
    request.flags = juce::FileBrowserComponent::saveMode |
                    juce::FileBrowserComponent::canSelectFiles |
                    juce::FileBrowserComponent::warnAboutOverwriting;
    // Without an export folder the request keeps its default start, and no name is proposed.
    const std::string folder = mController->ReadExportFolder();
    if (!folder.empty())
    {
        // A save dialog proposes the name of the file it starts on: the bank's report, never
        // the folder's own name.
        request.start =
            juce::File(ToJuceString(folder))
                .getChildFile(ToJuceString(ReportFileName(mController->GetSelectedPack())));
    }
    // An empty result means the dialog was dismissed: nothing is written and the status stays as
    // it was.
    const juce::Array<juce::File> chosen = mFileChooserRunner(request);
    if (chosen.isEmpty())
    {
        return;
    }
    // JUCE's toStdString returns UTF-8. u8path reads it as such, where a plain path constructor
    // would use the platform's narrow encoding and could garble accented names.
    const std::filesystem::path target =
        std::filesystem::u8path(chosen.getFirst().getFullPathName().toStdString());
    // The pack, the time and both lists are read after the dialog has returned, so the file holds
    // the state at the moment of writing.
    const std::string report =
        BuildValidationReport(mController->GetSelectedPack(), FormatReportDate(mClock()),
                              mController->GetErrors(), mController->GetWarnings());
    std::string error;
    // The file the user chose, in the folder chosen: never through a link that leads elsewhere.
    if (!ConfinedLibraryPath::WriteFile(target.parent_path(), target, report, "",
                                        "ExportValidationResults", error))
    {
        CLog::Log("preset", LogLevel::Error,
                  "[SoundDesign] The validation results were not "
                  "written to ",
                  target.generic_string(), ": ", error);
        mController->SetStatus(Controller::kError, "Error when trying to open file");
    }
    else
    {
        mController->SetStatus(Controller::kSuccess, "Successfully exported to CSV");
    }
    mController->RefreshInfoBar();
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
