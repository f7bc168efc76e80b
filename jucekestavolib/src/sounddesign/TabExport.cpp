/*
 * Lays out the export and import page and turns each click into work for the controller. A click
 * either starts its task at once or first asks for a bank, file or folder; a cancelled choice ends
 * it with nothing stored or started. The tasks capture the controller pointer and copies of the
 * choices, never the tab itself. The tab can be destroyed while a menu or dialog is open, so its
 * members may be used afterwards only once it is known to be still there.
 */
#include "sounddesign/TabExport.h"

#include "Vocabulary/CatalogueRepairTable.h"
#include "Vocabulary/ProductTable.h"
#include "lookandfeel/JuceText.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <filesystem>
#include <vector>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
constexpr int kOpenFile =
    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr int kOpenFolder =
    juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
// The dialog itself asks before an existing file is replaced; ExportParams makes no such check of
// its own.
constexpr int kSaveFile = juce::FileBrowserComponent::saveMode |
                          juce::FileBrowserComponent::canSelectFiles |
                          juce::FileBrowserComponent::warnAboutOverwriting;

/** The factory banks of the running product, in menu order. */
const std::vector<std::string>& FactoryBanksOf(std::int32_t instrumentId)
{
    // A product that isn't in the table gets the instrument banks, like any row outside the effect
    // category.
    const ProductRow* row = ProductTable::Current().Find(static_cast<std::uint32_t>(instrumentId));
    return row != nullptr && row->category == ProductTable::kEffectCategory
               ? FxFactoryBanks()
               : InstrumentFactoryBanks();
}

/** A folder as the dialog can start in it: a relative or empty text starts in the current
    folder. */
juce::File FolderOf(const std::string& folder)
{
    // juce::File expects an absolute path, so a text such as "exports" must not reach its
    // constructor.
    if (folder.empty() || !std::filesystem::u8path(folder).is_absolute())
    {
        return juce::File::getCurrentWorkingDirectory();
    }
    return juce::File(ToJuceString(folder));
}
} // namespace

TabExport::TabExport(SoundDesignerModeController* controller)
    : mExportToYaml("Export to Yaml")
    , mExportToInApp("Export to InApp")
    , mExportToCsv("Export to .CSV")
    , mExportComments("Export Comments")
    , mExportArtists("Export Artists")
    , mSpellIssues("Spell Issues")
    , mImportAsFactory("Import As Factory")
    , mImportAsDefault("Import As Default")
    , mImportComments("Import Comments")
    , mCaption({}, "Actions on presets selected in the result list:")
    , mExportAllParams("Export all params\nto .CSV")
    , mExportDiff("Export diff between\npresets to .CSV")
    , mSelectFolder("Select Folder")
    , mController(controller)
{
    const std::string folder = mController != nullptr ? mController->ReadExportFolder() : "";
    mFolderLabel.setText("Export Folder: " + ToJuceString(folder), juce::dontSendNotification);
    mFolderLabel.setJustificationType(juce::Justification::centred);

    // A new button must be listed here to be shown, styled and heard, and it also needs its bounds
    // in resized and a branch in buttonClicked.
    juce::TextButton* const buttons[] = {&mExportComments,  &mExportArtists,   &mExportToCsv,
                                         &mExportToYaml,    &mExportToInApp,   &mSpellIssues,
                                         &mImportAsDefault, &mImportAsFactory, &mImportComments,
                                         &mSelectFolder,    &mExportAllParams, &mExportDiff};
    for (juce::TextButton* button : buttons)
    {
        addAndMakeVisible(button);
        button->addListener(this);
        button->setColour(juce::TextButton::buttonColourId, juce::Colour(kButtonColour));
        button->setColour(juce::TextButton::textColourOffId, juce::Colour(0xFFFFFFFF));
        button->setLookAndFeel(&mLookAndFeel);
        // The order of the list matters: mExportToYaml comes before mExportToInApp, so both have
        // been made visible by now. Were it listed later, addAndMakeVisible would show it again.
        if (button == &mExportToInApp)
        {
            // These two are built and laid out, but their operations are not offered here.
            mExportToInApp.setVisible(false);
            mExportToYaml.setVisible(false);
        }
    }
    addAndMakeVisible(mCaption);
    mCaption.setLookAndFeel(&mLookAndFeel);
    addAndMakeVisible(mFolderLabel);
}

TabExport::~TabExport()
{
    // The look-and-feel is a member of this tab, and JUCE expects no component to be using one
    // when it is destroyed. The children are therefore detached before the members go.
    for (juce::Component* child : getChildren())
    {
        child->setLookAndFeel(nullptr);
    }
}

void TabExport::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
}

void TabExport::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // A grid of six columns and sixteen rows: 1200 by 800 gives cells of 200 by 50. Integer
    // division may leave a few pixels unused at the right and bottom.
    const int c = w / 6;
    const int b = h / 16;
    mFolderLabel.setBounds(0, 0, w / 2, h / 32);
    mSelectFolder.setBounds(w / 2, 0, w / 2, h / 32);
    mExportToYaml.setBounds(0, b, c, b);
    mExportToInApp.setBounds(c, b, c, b);
    mExportToCsv.setBounds(2 * c, b, c, b);
    mExportComments.setBounds(3 * c, b, c, b);
    mExportArtists.setBounds(4 * c, b, c, b);
    mSpellIssues.setBounds(5 * c, b, c, b);
    mImportAsDefault.setBounds(0, 3 * b, c, b);
    mImportAsFactory.setBounds(c, 3 * b, c, b);
    mImportComments.setBounds(3 * c, 3 * b, c, b);
    // Sits in the gap above row 5: with b = 50 it starts at 250 - 37 = 213 and is 25 high, ending
    // at 238, before the buttons at 250.
    mCaption.setBounds(0, 5 * b - (3 * b) / 4, w / 2, b / 2);
    mExportAllParams.setBounds(0, 5 * b, c, b);
    mExportDiff.setBounds(c, 5 * b, c, b);
}

// Gives the first chosen path, or nothing if the dialog was cancelled or the tab was destroyed
// meanwhile. A caller that gets nothing must return without touching a member.
std::optional<std::string> TabExport::Choose(const juce::String& title, int dialogFlags,
                                             const juce::File& start, const juce::String& filter)
{
    DeclarativeUI::FileChooserRequest request;
    request.title = title;
    request.start = start;
    request.filter = filter;
    request.flags = dialogFlags;
    // Becomes null when the tab is deleted, which makes it testable after the dialog even if
    // `this` is gone.
    const juce::Component::SafePointer<TabExport> self(this);
    // A copy runs the dialog: closing the window during it destroys this tab and its runner.
    const DeclarativeUI::FileChooserRunner runner = mFileChooserRunner;
    const juce::Array<juce::File> chosen = runner(request);
    // The window may have closed while the dialog was open.
    if (self == nullptr || chosen.isEmpty() || chosen.getFirst() == juce::File())
    {
        return std::nullopt;
    }
    return chosen.getFirst().getFullPathName().toStdString();
}

void TabExport::buttonClicked(juce::Button* button)
{
    // A local copy for the lambdas: capturing the member would capture `this`, and the task would
    // then depend on the tab's lifetime.
    SoundDesignerModeController* controller = mController;
    if (controller == nullptr)
    {
        return;
    }
    if (button == &mExportToYaml)
    {
        controller->RunTask([controller] { controller->ExportToYaml(); }, true);
    }
    else if (button == &mExportToInApp)
    {
        controller->RunTask([controller] { controller->ExportToInApp(); }, true);
    }
    else if (button == &mExportToCsv)
    {
        controller->RunTask([controller] { controller->ExportToCsv(); }, true);
    }
    else if (button == &mExportComments)
    {
        controller->RunTask([controller] { controller->ExportComments(); }, true);
    }
    else if (button == &mExportArtists)
    {
        controller->RunTask([controller] { controller->ExportArtists(); }, true);
    }
    else if (button == &mSpellIssues)
    {
        controller->RunTask([controller] { controller->ExportSpellIssues(); }, true);
    }
    else if (button == &mImportAsDefault)
    {
        const std::optional<std::string> file = Choose(
            "Choose a exported file...", kOpenFile, juce::File::getCurrentWorkingDirectory(), "*");
        if (file)
        {
            controller->SetImportFile(*file);
            // Read at the click and copied into the task, so a bank chosen later does not affect
            // an import already started.
            const std::string bank = controller->GetImportBank();
            controller->RunTask([controller, path = *file, bank]
                                { controller->ImportAsDefault(path, bank); },
                                true);
        }
    }
    else if (button == &mImportAsFactory)
    {
        ImportAsFactory();
    }
    else if (button == &mImportComments)
    {
        const std::optional<std::string> file =
            Choose("Choose the comments file...", kOpenFile,
                   juce::File::getCurrentWorkingDirectory(), "*");
        if (file)
        {
            controller->SetImportFile(*file);
            controller->RunTask([controller, path = *file] { controller->ImportComments(path); },
                                true);
        }
    }
    else if (button == &mSelectFolder)
    {
        const std::optional<std::string> folder = Choose(
            "Choose a directory...", kOpenFolder, juce::File::getCurrentWorkingDirectory(), "*");
        if (folder)
        {
            // A returned folder proves that the tab still exists, so the label may be changed
            // here.
            mFolderLabel.setText("Export path: " + ToJuceString(*folder),
                                 juce::dontSendNotification);
            controller->SetExportFolder(*folder);
        }
    }
    else if (button == &mExportAllParams)
    {
        ExportParams(false);
    }
    else if (button == &mExportDiff)
    {
        ExportParams(true);
    }
}

// Asks for the bank first, then for the file. Relies on buttonClicked having checked that the
// controller is not null.
void TabExport::ImportAsFactory()
{
    SoundDesignerModeController* controller = mController;
    const std::vector<std::string>& banks = FactoryBanksOf(controller->GetInstrumentId());
    juce::PopupMenu menu;
    for (std::size_t i = 0; i < banks.size(); ++i)
    {
        // Item ids start at 1 because a JUCE menu returns 0 when it is dismissed: the bank at
        // index 0 has id 1.
        menu.addItem(static_cast<int>(i) + 1, ToJuceString(banks[i]));
    }
    const juce::Component::SafePointer<TabExport> self(this);
    // Copied for the same reason as the runner in Choose: the menu may outlive the tab that holds
    // the chooser.
    const DeclarativeUI::MenuChooser chooser = mMenuChooser;
    const int chosen =
        chooser ? chooser(menu) : DeclarativeUI::ShowMenuModally(menu, &mImportAsFactory);
    // With three banks only 1 to 3 pass, which keeps the index below in range. A dismissed menu
    // and a destroyed tab both end here.
    if (self == nullptr || chosen < 1 || static_cast<std::size_t>(chosen) > banks.size())
    {
        return;
    }
    const std::string bank = banks[static_cast<std::size_t>(chosen) - 1];
    const std::optional<std::string> file = Choose("Choose an exported file...", kOpenFile,
                                                   juce::File::getCurrentWorkingDirectory(), "*");
    if (!file)
    {
        return;
    }
    // File and bank are stored only once both choices are made, so cancelling either keeps the
    // earlier values.
    controller->SetImportFile(*file);
    controller->SetImportBank(bank);
    controller->RunTask(
        [controller, path = *file, bank] { controller->ImportAsFactory(path, bank); }, true);
}

void TabExport::ExportParams(bool diffOnly)
{
    SoundDesignerModeController* controller = mController;
    // Starts the dialog on a suggested file in the export folder. The two kinds of export have
    // different default names, so accepting them does not overwrite one with the other.
    const juce::File start = FolderOf(controller->ReadExportFolder())
                                 .getChildFile(diffOnly ? "presets_diff.csv" : "presets.csv");
    const std::optional<std::string> file =
        Choose("Export params to...", kSaveFile, start, "*.csv");
    if (!file)
    {
        return;
    }
    // Only the path and the mode are fixed here; the selection is read by ExportParamsToCsv when
    // the task runs.
    controller->RunTask([controller, path = *file, diffOnly]
                        { controller->ExportParamsToCsv(path, diffOnly); },
                        true);
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
