/*
 * Drives the tutorial editor's top bar, turning button clicks and menu ids into calls on the
 * controller, which does the loading, saving and zone work. One strip shows one of three rows
 * (normal, name prompt, delete question), and a click either acts at once or switches the row and
 * waits for a second button. File errors thrown by the controller are caught here and turned into
 * text in the title, the dialog or the migration report. After tutorial files change on disk, the
 * player's TutorialAction must reread its list before anything is opened from it, so running,
 * parsing and migrating reload it in that order. The menu, the folder chooser and the dialogs go
 * through replaceable runners, with modal ones as the fallback.
 */
#include "tutoeditor/TutoEditorToolbar.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "Preset/IPresetManager.h"
#include "Tutorials/TutoZoneSelection.h"
#include "Tutorials/TutorialAction.h"
#include "lookandfeel/JuceText.h"
#include "tutoeditor/ContentWindow.h"
#include "tutoeditor/TutoEditorController.h"
#include "tutoeditor/TutorialParser.h"
#include "xml_tools.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
namespace
{
constexpr const char* kToolbarLogCategory = "TutoEditor";
// Colours are ARGB with the alpha byte first; 0xFF makes all three opaque.
const juce::Colour kMenuColour(0xFF00008Bu);
const juce::Colour kMigrationColour(0xFF008B8Bu);
const juce::Colour kSaveColour(0xFF008000u);
constexpr const char* kWrongName = "Wrong character in tutorial name !";
constexpr const char* kParseWarning =
    "WARNING ! Parsing tutorials from Google Docs will erase the current ones, hence deleting "
    "zones and linked presets. A backup will be created in the tutorial root folder.";
// Key under which the dialog's text field is added and later read back; both places must use the
// same one.
constexpr const char* kTutoIdField = "tuto_id";
constexpr const char* kParseInternalError = "Error parsing the tutorial (internal).";
constexpr const char* kParserNotFound = "The parser hasn't been found in : ";
constexpr const char* kTokenNotPrivate = "The token file must be readable by its owner only: ";
constexpr const char* kParseSucceeded = "Tutorials successfully parsed";
constexpr const char* kNothingParsed =
    "Error parsing the tutorial, no file were generated. Check the Tuto ID.";
} // namespace

// Searches for the first character outside kNameCharacters. "Intro 1" passes, "a/b" fails on the
// slash, and an empty name passes because nothing in it is outside the set.
bool TutoEditorToolbar::IsAcceptedName(const std::string& name)
{
    return name.find_first_not_of(kNameCharacters) == std::string::npos;
}

// Sets up every part as a hidden child and then shows only the normal row's menu and title. Save
// stays hidden until a tutorial is loaded or a prompt row is left.
TutoEditorToolbar::TutoEditorToolbar(TutoEditorController& controller, ContentWindow& content)
    : mController(controller)
    , mContent(content)
    , mBackground(juce::Colour::fromString(ToJuceString("FF27272d")))
{
    // The shared setup of the buttons. addChildComponent, unlike addAndMakeVisible, leaves the
    // button hidden, so visibility is decided by the lines at the end and later by ShowRow.
    const auto button = [this](juce::TextButton& made, const char* text)
    {
        made.setButtonText(ToJuceString(text));
        made.setLookAndFeel(&mLook);
        made.addListener(this);
        addChildComponent(made);
    };
    button(mMenu, "Menu");
    mMenu.setColour(juce::TextButton::buttonColourId, kMenuColour);
    button(mMigration, "Migration");
    mMigration.setColour(juce::TextButton::buttonColourId, kMigrationColour);
    button(mSave, "Save");
    mSave.setColour(juce::TextButton::buttonColourId, kSaveColour);
    button(mPromptSave, "Save");
    button(mCancel, "Cancel");
    button(mYes, "Yes");
    button(mNo, "No");
    mTitle.setJustificationType(juce::Justification::centred);
    // The prompts narrow their text rather than cut it in a narrow window.
    for (juce::Label* prompt : {&mPrompt, &mClash, &mQuestion})
    {
        prompt->setMinimumHorizontalScale(0.5f);
    }
    mPrompt.setText(ToJuceString("Define the tutorial title:"), juce::dontSendNotification);
    mClash.setText(ToJuceString("Name already exists, save under another name."),
                   juce::dontSendNotification);
    mQuestion.setText(ToJuceString("Delete the current tutorial ?"), juce::dontSendNotification);
    for (juce::Component* part : std::initializer_list<juce::Component*>{
             &mTitle, &mPrompt, &mTitleEditor, &mClash, &mQuestion})
    {
        addChildComponent(*part);
    }
    // The title only shows a name: clicks go to the buttons beside it.
    mTitle.setInterceptsMouseClicks(false, false);
    mMenu.setVisible(true);
    mTitle.setVisible(true);
    // Decided once, at construction; resized() reads this visibility to place the title.
    mMigration.setVisible(mController.IsDebugMode());
}

TutoEditorToolbar::~TutoEditorToolbar()
{
    // The buttons point to mLook without owning it, so the link is cut before the members are
    // destroyed. A button added in the constructor needs its place in this list too.
    for (juce::TextButton* made :
         {&mMenu, &mMigration, &mSave, &mPromptSave, &mCancel, &mYes, &mNo})
    {
        made->setLookAndFeel(nullptr);
    }
}

void TutoEditorToolbar::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

// Lays out all three rows on top of each other, hidden parts included, so ShowRow only has to
// switch visibility. Only the title's place depends on what is visible.
void TutoEditorToolbar::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    // A button takes a fifth of the width. At 600 wide c is 120: Menu covers 0 to 120, Migration
    // 125 to 245 and Save 480 to 600.
    const int c = width / 5;
    mMenu.setBounds(0, 0, c, height);
    mMigration.setBounds(c + 5, 0, c, height);
    // The title takes what the Migration button leaves of the middle.
    const int titleX = mMigration.isVisible() ? 2 * c + 10 : c;
    mTitle.setBounds(titleX, 0, std::max(width - c - titleX, 0), height);
    mSave.setBounds(width - c, 0, c, height);
    // The prompt rows fit the toolbar, a third of the window: the two buttons at its right end,
    // the text before them, the name field between.
    constexpr int kGap = 4;
    // Left edges of the two right-hand buttons, worked out from the right. At 600 wide second is
    // 480 and first is 480 - 4 - 120 = 356.
    const int second = width - c;
    const int first = second - kGap - c;
    // Half the room before the buttons goes to the label, up to 200. At 600 wide that is (356 - 4
    // - 10) / 2 = 171, and the name field runs from 185 for 167, ending 4 before the first button.
    const int label = std::clamp((first - kGap - 10) / 2, 0, 200);
    mPrompt.setBounds(10, 0, label, height);
    // Same bounds as mPrompt, since the clash text replaces it and the two are never meant to show
    // together.
    mClash.setBounds(10, 0, label, height);
    mTitleEditor.setBounds(10 + label + kGap, 0, std::max(first - 2 * kGap - 10 - label, 0),
                           height);
    mPromptSave.setBounds(first, 0, c, height);
    mCancel.setBounds(second, 0, c, height);
    mQuestion.setBounds(10, 0, std::max(first - kGap - 10, 0), height);
    mYes.setBounds(first, 0, c, height);
    mNo.setBounds(second, 0, c, height);
}

// The visibility must be set before the layout runs again, because resized() gives the title the
// button's room only when the button is hidden.
void TutoEditorToolbar::SetMigrationVisible(bool visible)
{
    mMigration.setVisible(visible);
    resized();
}

// Shows the parts of one row and hides those of the other two, along with the step parts outside
// the normal row. It leaves mClash and the Migration button alone: whoever leaves the name prompt
// hides mClash itself, and going into the prompt brings mPrompt back after a clash had hidden it.
void TutoEditorToolbar::ShowRow(Row row)
{
    const bool normal = row == Row::kNormal;
    const bool prompt = row == Row::kTitlePrompt;
    const bool question = row == Row::kDeleteQuestion;
    mMenu.setVisible(normal);
    mTitle.setVisible(normal);
    mSave.setVisible(normal);
    for (juce::Component* part :
         std::initializer_list<juce::Component*>{&mPrompt, &mTitleEditor, &mPromptSave, &mCancel})
    {
        part->setVisible(prompt);
    }
    for (juce::Component* part : std::initializer_list<juce::Component*>{&mYes, &mNo, &mQuestion})
    {
        part->setVisible(question);
    }
    mContent.ShowStepParts(normal);
}

// Returns true when the operation ran to its end and false when it threw. Only exceptions derived
// from std::exception are caught. The message replaces the tutorial name in the title until the
// next text is set there. `what` is only the tag in the log line.
template <class Operation> bool TutoEditorToolbar::Guarded(const char* what, Operation&& operation)
{
    try
    {
        operation();
        return true;
    }
    catch (const std::exception& e)
    {
        CLog::Log(kToolbarLogCategory, LogLevel::Error, "[", what, "] ", e.what());
        mTitle.setText(ToJuceString(e.what()), juce::dontSendNotification);
        return false;
    }
}

juce::PopupMenu TutoEditorToolbar::BuildMenu() const
{
    juce::PopupMenu menu;
    menu.addItem(kNew, ToJuceString("New"));
    menu.addItem(kDuplicate, ToJuceString("Duplicate"));
    juce::PopupMenu load;
    if (const TutorialAction* action = mController.GetTutoAction())
    {
        // Ids follow the order of GetTutoNames(), so the third tutorial gets 8 + 2 = 10.
        // ApplyMenuChoice reverses this with the same list, which is why kLoadFirst must stay
        // above the fixed ids.
        int id = kLoadFirst;
        for (const std::string& name : action->GetTutoNames())
        {
            load.addItem(id++, ToJuceString(name));
        }
    }
    menu.addSubMenu(ToJuceString("Load"), load);
    menu.addSeparator();
    menu.addItem(kParse, ToJuceString("Parse Google Docs"));
    menu.addSeparator();
    menu.addItem(kDelete, ToJuceString("Delete"));
    menu.addItem(kExport, ToJuceString("Export"));
    menu.addItem(kExportAll, ToJuceString("Export All"));
    menu.addSeparator();
    menu.addItem(kRunTuto, ToJuceString("Run Tuto"));
    return menu;
}

void TutoEditorToolbar::buttonClicked(juce::Button* button)
{
    if (button == &mMenu)
    {
        const juce::PopupMenu menu = BuildMenu();
        // Both ways of showing the menu give the chosen id, with 0 for a menu closed without a
        // choice.
        ApplyMenuChoice(mMenuChooser ? mMenuChooser(menu)
                                     : DeclarativeUI::ShowMenuModally(menu, &mMenu));
    }
    else if (button == &mSave)
    {
        Guarded("Save", [this] { mController.SaveTuto(); });
    }
    else if (button == &mPromptSave)
    {
        ConfirmName();
    }
    else if (button == &mCancel)
    {
        // Drops a pending "Duplicate", so the flag does not outlive the prompt it was set for.
        mDuplicate = false;
        ShowRow(Row::kNormal);
        mClash.setVisible(false);
    }
    else if (button == &mYes)
    {
        // The name is cleared only after a deletion that went through; otherwise the title holds
        // the error Guarded put there. The normal row returns in both cases.
        if (Guarded("Delete", [this] { mController.DeleteTuto(); }))
        {
            mTitle.setText({}, juce::dontSendNotification);
        }
        ShowRow(Row::kNormal);
    }
    else if (button == &mNo)
    {
        ShowRow(Row::kNormal);
    }
    else if (button == &mMigration)
    {
        Migrate();
    }
}

// Ends the name prompt only when the tutorial was created. On a refused name, an exception or a
// clash it returns early, so the prompt row and mDuplicate stay as they are for another try.
void TutoEditorToolbar::ConfirmName()
{
    const std::string name = mTitleEditor.getText().toStdString();
    if (!IsAcceptedName(name))
    {
        // The message goes into the name field itself and replaces what was typed. Its "!" is not
        // an accepted character, so pressing Save again without editing is refused again rather
        // than creating a tutorial of that name.
        mTitleEditor.setText(ToJuceString(kWrongName), false);
        return;
    }
    bool created = false;
    // Two results are kept apart: Guarded tells whether the call threw, `created` whether the name
    // was free.
    if (!Guarded("CreateTuto", [&] { created = mController.CreateTuto(name, mDuplicate); }))
    {
        return;
    }
    if (!created)
    {
        // In the prompt's place: the two texts would overlap.
        mPrompt.setVisible(false);
        mClash.setVisible(true);
        return;
    }
    mTitle.setText(ToJuceString(name), juce::dontSendNotification);
    mDuplicate = false;
    ShowRow(Row::kNormal);
    mClash.setVisible(false);
}

// Takes the fixed ids first; what remains is read as a position in the "Load" submenu.
void TutoEditorToolbar::ApplyMenuChoice(int id)
{
    TutorialAction* action = mController.GetTutoAction();
    switch (id)
    {
        case 0:
            return;
        case kNew:
        case kDuplicate:
            SetMigrationVisible(false);
            ShowRow(Row::kTitlePrompt);
            // Remembered until ConfirmName, which passes it to CreateTuto to tell a copy from a
            // new tutorial.
            mDuplicate = id == kDuplicate;
            return;
        case kDelete:
            ShowRow(Row::kDeleteQuestion);
            return;
        case kExport:
        case kExportAll:
            Export(id == kExportAll);
            return;
        case kRunTuto:
            RunTuto();
            return;
        case kParse:
            OpenParseDialog();
            return;
        default:
            break;
    }
    // The names are read again here rather than kept from BuildMenu, so the position is checked
    // against the list as it is now.
    const std::vector<std::string> names =
        action != nullptr ? action->GetTutoNames() : std::vector<std::string>();
    const int position = id - kLoadFirst;
    // The negative test comes first: cast to size_t, a negative position would become a huge
    // number. With 3 tutorials, ids 8 to 10 pass and 11 is logged as not found.
    if (position < 0 || static_cast<size_t>(position) >= names.size())
    {
        CLog::Log(kToolbarLogCategory, LogLevel::Error, "[ButtonClicked] id ", id, " not found");
        return;
    }
    const std::string name = names[static_cast<size_t>(position)];
    mController.LoadTutoFromName(name);
    mTitle.setText(ToJuceString(name), juce::dontSendNotification);
    mSave.setVisible(true);
    SetMigrationVisible(false);
}

// Asks for a folder and hands it to the controller. A cancelled dialog gives an empty array and
// ends the export without a message.
void TutoEditorToolbar::Export(bool all)
{
    DeclarativeUI::FileChooserRequest request;
    request.title =
        ToJuceString(all ? "Export all tutorials into: " : "Export current tutorial into: ");
    request.start = DeclarativeUI::ExistingStartFolder({});
    request.filter = ToJuceString("*");
    request.flags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    const juce::Array<juce::File> chosen = mFileChooserRunner
                                               ? mFileChooserRunner(request)
                                               : DeclarativeUI::RunFileChooserModally(request);
    if (chosen.isEmpty() || !chosen.getFirst().isDirectory())
    {
        return;
    }
    const std::string folder = chosen.getFirst().getFullPathName().toStdString();
    Guarded("ExportTutos", [&] { mController.ExportTutos(folder, all); });
}

// Runs the tutorial as it stands in the editor: it is saved first, then the player rereads its
// list, closes what it was running and loads the editor's tutorial by index. A failed save stops
// here, since the player would otherwise run the older file.
void TutoEditorToolbar::RunTuto()
{
    TutorialAction* action = mController.GetTutoAction();
    if (action == nullptr || !mController.IsTutoLoaded())
    {
        return;
    }
    if (!Guarded("Run Tuto", [this] { mController.SaveTuto(); }))
    {
        return;
    }
    if (mController.GetShared() != nullptr)
    {
        action->ReloadTutorials(*mController.GetShared());
    }
    action->CloseTuto();
    // The index is asked for after the reload, so that it is the current one when the player looks
    // it up.
    action->LoadTuto(mController.GetTutoIndex());
}

void TutoEditorToolbar::OpenParseDialog()
{
    auto dialog = std::make_unique<KestavoDialog>("TEST", 500, 150, this, true);
    dialog->SetTitle("Parse Tutorials from Google Docs");
    dialog->SetDescription(kParseWarning, -1);
    dialog->AddTextEditor(kTutoIdField, "Tuto ID", "Tuto ID", 75, 150,
                          [](KestavoDialog&) { return true; });
    // The dialog stays open and shows the outcome in its text.
    dialog->AddButton("Parse",
                      [this](KestavoDialog& shown)
                      {
                          ParseTutorials(shown, TutorialParser::kTimeLimit);
                          return false;
                      });
    // The warning, the field with its label and "Parse" all inside the dialog.
    dialog->GrowToShowDescription();
    // The toolbar owns the dialog, so the pointer handed to a runner or returned by GetParseDialog
    // stays valid until the next opening replaces it or the toolbar goes.
    mParseDialog = std::move(dialog);
    if (mDialogRunner)
    {
        mDialogRunner(*mParseDialog);
    }
    else
    {
        // The toolbar may be deleted during the modal run (and the dialog with it): nothing is
        // touched afterwards.
        mParseDialog->ShowModal();
    }
}

// Every check that can refuse the run comes before the backup, because the backup moves the
// tutorials away: a wrong id or a refused program must leave them in place. Each early return puts
// its reason into the dialog.
void TutoEditorToolbar::ParseTutorials(KestavoDialog& dialog, std::chrono::milliseconds timeLimit)
{
    // Brings the typed text into the dialog's values; it has to come before the read below.
    dialog.CollectValues();
    const std::string id = dialog.GetAttributeValue(kTutoIdField);
    if (!TutorialParser::IsTutorialId(id))
    {
        dialog.SetDescription(kParseInternalError, -1);
        return;
    }
    const IPresetManager* manager = mController.GetPresetManager();
    // Gives an empty string when there is no preset manager or the preference is not set, so both
    // cases go on to the checks below as an empty path.
    const auto setting = [manager](const char* name)
    {
        return manager != nullptr ? manager->GetSlotValue(name, 0).value_or(std::string())
                                  : std::string();
    };
    const std::string program = setting(TutorialParser::kProgramSetting);
    const std::string token = setting(TutorialParser::kTokenSetting);
    std::string reason;
    if (!TutorialParser::IsTrustedProgram(program, reason))
    {
        CLog::Log(kToolbarLogCategory, LogLevel::Error,
                  "[ParseTutorials] Parser refused : ", program, " : ", reason);
        dialog.SetDescription(kParserNotFound + program, -1);
        return;
    }
    if (!TutorialParser::IsPrivateFile(token, reason))
    {
        CLog::Log(kToolbarLogCategory, LogLevel::Error,
                  "[ParseTutorials] Token file refused : ", token, " : ", reason);
        dialog.SetDescription(kTokenNotPrivate + token, -1);
        return;
    }
    const std::string folder = mController.GetOwnTutorialsFolder();
    if (folder.empty())
    {
        dialog.SetDescription(kParseInternalError, -1);
        return;
    }
    try
    {
        mController.BackupTutorials();
    }
    catch (const std::exception& e)
    {
        // Without the backup the parser would write over the tutorials: it is not started.
        CLog::Log(kToolbarLogCategory, LogLevel::Error, "[BackupTutorials] ", e.what());
        dialog.SetDescription(e.what(), -1);
        return;
    }
    const std::string output = folder + "/";
    // Files the backup left (it moves them only when a tutorial is among them) do not count as
    // the parser's.
    const auto before = TutorialParser::RegularFiles(output);
    // The command is logged without its token argument.
    CLog::Log(kToolbarLogCategory, LogLevel::Info, "[ParseTutorials] Running ", program, " -id ",
              id, " -o ", output);
    TutorialParser::RunProgram(program, {"-id", id, "-o", output, "-token", token}, timeLimit);
    const auto after = TutorialParser::RegularFiles(output);
    // Success is judged by the folder and not by how the program ended: at least one entry must be
    // there that was not in the listing taken before the run. If the backup left a.txt and the run
    // adds b.xml, b.xml counts; a.txt alone does not.
    const bool wrote =
        std::any_of(after.begin(), after.end(),
                    [&before](const auto& file)
                    { return std::find(before.begin(), before.end(), file) == before.end(); });
    if (!wrote)
    {
        dialog.SetDescription(kNothingParsed, -1);
        return;
    }
    dialog.SetDescription(kParseSucceeded, -1);
    TutorialAction* action = mController.GetTutoAction();
    if (action != nullptr && mController.GetShared() != nullptr)
    {
        action->ReloadTutorials(*mController.GetShared());
    }
}

// Goes through the installed tutorials one by one, opening each in the editor, and then restores
// the one that was open, or closes the last one loaded if none was. An exception from one tutorial
// puts it among the unread ones and the loop goes on.
void TutoEditorToolbar::Migrate()
{
    TutorialAction* action = mController.GetTutoAction();
    if (action == nullptr)
    {
        return;
    }
    // The tutorials are not run: a step's preset and values would change the sound, and the zones
    // are placed from the editor's layout alone. The tutorial open before comes back afterwards.
    const std::string open = mController.IsTutoLoaded() ? mController.GetTutoPath() : "";
    // Asked for now, while the user's tutorial is still the open one; MigrateOne loads others and
    // OwnCopyPath would then answer for those.
    const std::string openCopy = mController.IsTutoLoaded() ? mController.OwnCopyPath() : "";
    MigrationCount count;
    for (const std::string& name : action->GetTutoNames())
    {
        CLog::Log("gui", LogLevel::Info, "Migration", "Start migrating tuto: ", name);
        ++count.mTutorials;
        try
        {
            MigrateOne(name, count);
        }
        catch (const std::exception& e)
        {
            count.mUnread.push_back(name);
            CLog::Log(kToolbarLogCategory, LogLevel::Error, "[Migration] ", name, " : ", e.what());
        }
    }
    CLog::Log("gui", LogLevel::Info, "Migration", "End migration of all tuto");
    // The copies written are the ones a later load opens.
    if (mController.GetShared() != nullptr)
    {
        // The list is reread before the user's tutorial is reopened, and once for all the files
        // instead of once per tutorial.
        action->ReloadTutorials(*mController.GetShared());
    }
    if (!open.empty())
    {
        // A shipped tutorial the migration rewrote is its copy now.
        std::error_code error;
        mController.LoadTutoFromPath(
            !openCopy.empty() && std::filesystem::exists(openCopy, error) ? openCopy : open);
    }
    else
    {
        mController.CloseTuto();
    }
    SetMigrationVisible(false);

    // mUnread also takes tutorials whose new text could not be written. The min keeps the unsigned
    // subtraction from wrapping; 5 tutorials with 2 in the list give 3 read.
    const size_t read = count.mTutorials - std::min(count.mTutorials, count.mUnread.size());
    std::string report = std::to_string(read) + " tutorial" + (read == 1 ? "" : "s") + " read, " +
                         std::to_string(count.mRewritten) +
                         " rewritten: " + std::to_string(count.mPlaced) + " zone" +
                         (count.mPlaced == 1 ? "" : "s") + " placed in a part of the editor, " +
                         std::to_string(count.mUnplaced) + " left as they were.";
    const std::vector<std::string> missing = mController.GetMissingZoneParents();
    if (!missing.empty())
    {
        report += " This editor has no";
        for (size_t n = 0; n < missing.size(); ++n)
        {
            // Opens each quoted name with the right separator: one name gives "A", two give "A" or
            // "B", three give "A", "B" or "C".
            report += (n == 0                    ? " \""
                       : n + 1 == missing.size() ? " or \""
                                                 : ", \"") +
                      missing[n] + "\"";
        }
        report += " to place zones in.";
    }
    if (!count.mUnread.empty())
    {
        report += " Not read:";
        for (const std::string& name : count.mUnread)
        {
            report += " " + name;
        }
        report += ".";
    }
    report += " No tutorial was run: the sound is as it was.";
    ShowMigrationReport(report);
}

void TutoEditorToolbar::ShowMigrationReport(const std::string& text)
{
    auto dialog = std::make_unique<KestavoDialog>("Migration", 500, 150, this, true);
    dialog->SetTitle("Migration");
    dialog->SetDescription(text, -1);
    dialog->AddButton("Ok", [](KestavoDialog&) { return true; });
    dialog->GrowToShowDescription();
    // Replaces the previous report, which is destroyed here, and keeps the new one for
    // GetMigrationDialog.
    mMigrationDialog = std::move(dialog);
    if (mDialogRunner)
    {
        mDialogRunner(*mMigrationDialog);
    }
    else
    {
        mMigrationDialog->ShowModal();
    }
}

// Loads one tutorial, lets the controller find the zone parents step by step, and rewrites the
// zone tags in the file's own text, so the rest of the XML is not rebuilt from the editor's data.
// Expects a non-null action, which Migrate has checked. Each failure adds the name to mUnread and
// returns.
void TutoEditorToolbar::MigrateOne(const std::string& name, MigrationCount& count)
{
    TutorialAction* action = mController.GetTutoAction();
    const int32_t id = action->GetTutoIdFromName(name);
    // The sign is tested before the cast, as a negative id would turn into a very large index.
    if (id < 0 || static_cast<size_t>(id) >= action->GetTutorials().size())
    {
        count.mUnread.push_back(name);
        return;
    }
    const std::string path = action->GetTutorials()[static_cast<size_t>(id)].mPath;
    mController.LoadTutoFromName(name);
    // A file that does not parse leaves the previous tutorial open: it is skipped.
    if (mController.GetTutoPath() != path || !mController.IsTutoLoaded())
    {
        count.mUnread.push_back(name);
        CLog::Log("gui", LogLevel::Warning, "Migration", "Can not read tuto file: ", path);
        return;
    }
    const std::string original = ReadFileToString(path);
    if (original.empty())
    {
        count.mUnread.push_back(name);
        CLog::Log("gui", LogLevel::Warning, "Migration", "Can not read tuto file: ", path);
        return;
    }
    // Counts the zones of the selected step, so it must run after UpdateZoneParents. A zone with a
    // parent but no stored parent name counts as placed, one with neither as left; a zone that
    // already has a parent name is in neither count.
    const auto countZones = [this, &count]
    {
        const TutoZoneSelection* selection = mController.GetZoneSelection();
        if (selection == nullptr)
        {
            return;
        }
        for (const TutoZone& zone : selection->GetZones())
        {
            if (zone.mParent != nullptr && zone.mParentName.empty())
            {
                ++count.mPlaced;
            }
            else if (zone.mParentName.empty())
            {
                ++count.mUnplaced;
            }
        }
    };
    mController.UpdateZoneParents();
    countZones();
    // The first step is handled before the loop and without SelectStep, relying on the load having
    // left it selected. Its tags are looked for from the start of the text.
    std::string text = mController.RewriteZoneTags(original, 0);
    size_t from = 0;
    const size_t steps = mController.GetSteps().size();
    for (size_t step = 1; step < steps; ++step)
    {
        mController.SelectStep(static_cast<int32_t>(step));
        // Searches the text as rewritten so far, from the start of the previous step, so tags that
        // became longer or shorter there do not upset the offset. If the file has fewer closing
        // tags than the editor has steps, the remaining steps are left unchanged.
        const size_t end = text.find("</screen>", from);
        if (end == std::string::npos)
        {
            break;
        }
        mController.UpdateZoneParents();
        countZones();
        // 9 is the length of "</screen>", so the next step's text begins right after it: a tag
        // found at 400 gives 409.
        from = end + 9;
        text = mController.RewriteZoneTags(text, from);
    }
    // Nothing changed, so no file is written and mRewritten stays as it is, though the zones of
    // this tutorial have been counted.
    if (text == original)
    {
        return;
    }
    // A shipped tutorial becomes the editor's own copy; the bundle is only read.
    const std::string target = mController.OwnCopyPath();
    std::error_code folderError;
    if (!target.empty())
    {
        std::filesystem::create_directories(std::filesystem::path(target).parent_path(),
                                            folderError);
    }
    std::string error = folderError.message();
    // The tests run left to right, so WriteFile is reached only with a target path and a folder
    // that exists or was created. `error` starts with the folder's message, for the log line in
    // case the write is never tried.
    if (target.empty() || folderError ||
        !ConfinedLibraryPath::WriteFile(mController.GetOwnTutorialsFolder(), target, text, ".xml",
                                        "Migration", error, kToolbarLogCategory))
    {
        CLog::Log(kToolbarLogCategory, LogLevel::Error, "[Migration] Not written : ", path, " : ",
                  error);
        count.mUnread.push_back(name);
        return;
    }
    ++count.mRewritten;
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
