#pragma once

#include "DeclarativeUI/components/FileChooserRunner.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "tutoeditor/TELookAndFeel.h"
#include "widgets/dialogs/KestavoDialog.h"

#include <chrono>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib::TutoEditor
{
class ContentWindow;
class TutoEditorController;

/**
 * The tutorial editor's toolbar: "Menu" (New, Duplicate, Load › each installed tutorial,
 * Parse Google Docs, Delete, Export, Export All, Run Tuto), the open tutorial's name, "Save",
 * and in the debug mode "Migration". "New" and "Duplicate" ask for a name in a prompt row,
 * "Delete" for a confirmation; the step list and the step editor are hidden meanwhile. A file
 * error of an operation is logged on "TutoEditor" and shown in the title label, and the editor
 * goes on. "Parse Google Docs" opens a dialog that asks for a tutorial id and runs the tutorial
 * parser of the user's preferences ("TutorialParserProgram", "TutorialParserToken") over it,
 * after the per-user tutorials moved into a backup folder; the parser writes the new tutorials
 * into the per-user folder. @thread message
 */
class TutoEditorToolbar : public juce::Component, private juce::Button::Listener
{
public:
    // Menu item ids; a tutorial of the "Load" submenu is kLoadFirst + its position.
    static constexpr int kNew = 1;
    static constexpr int kDuplicate = 2;
    static constexpr int kDelete = 3;
    static constexpr int kExport = 4;
    static constexpr int kExportAll = 5;
    static constexpr int kRunTuto = 6;
    static constexpr int kParse = 7;
    static constexpr int kLoadFirst = 8;

    /** The characters a tutorial or step name may hold. */
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

    static bool IsAcceptedName(const std::string& name);

    TutoEditorToolbar(TutoEditorController& controller, ContentWindow& content);
    ~TutoEditorToolbar() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    /** The menu as built at a click of "Menu". */
    juce::PopupMenu BuildMenu() const;

    /** Acts on a menu choice (0: none). */
    void ApplyMenuChoice(int id);

    /** The menu's show step; by default modally at the Menu button. */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    /** The folder dialog's run step; by default the platform's dialog, modally. */
    void SetFileChooserRunner(DeclarativeUI::FileChooserRunner runner)
    {
        mFileChooserRunner = std::move(runner);
    }

    /** The parse dialog's show step; by default modally (ShowModal). */
    void SetDialogRunner(std::function<void(KestavoDialog&)> runner)
    {
        mDialogRunner = std::move(runner);
    }

    /** The dialog of "Parse Google Docs" while the toolbar keeps it; null before the first. */
    KestavoDialog* GetParseDialog() const { return mParseDialog.get(); }

    /**
     * The dialog's "Parse" button: the tutorial id of its field checked, the parser and its
     * token file of the preferences checked, the per-user tutorials backed up, the parser run
     * (killed after `timeLimit`; the dialog passes two minutes), and the outcome in the dialog's
     * text; when it wrote a tutorial file the player rereads its list.
     */
    void ParseTutorials(KestavoDialog& dialog, std::chrono::milliseconds timeLimit);

    /** Rewrites the zone tags of every installed tutorial for the parents the zones get now. */
    void Migrate();

    juce::TextButton& GetMenuButton() { return mMenu; }

    juce::TextButton& GetMigrationButton() { return mMigration; }

    /** The last migration's report dialog; null before the first. */
    KestavoDialog* GetMigrationDialog() const { return mMigrationDialog.get(); }

    juce::Label& GetTitleLabel() { return mTitle; }

    juce::TextButton& GetSaveButton() { return mSave; }

    juce::TextEditor& GetTitleEditor() { return mTitleEditor; }

    juce::TextButton& GetPromptSaveButton() { return mPromptSave; }

    juce::TextButton& GetCancelButton() { return mCancel; }

    juce::Label& GetClashLabel() { return mClash; }

    juce::TextButton& GetYesButton() { return mYes; }

    juce::TextButton& GetNoButton() { return mNo; }

private:
    enum class Row
    {
        kNormal,
        kTitlePrompt,
        kDeleteQuestion,
    };

    void buttonClicked(juce::Button* button) override;
    void ShowRow(Row row);
    void ConfirmName();
    void Export(bool all);
    void RunTuto();
    void OpenParseDialog();

    /** What one migration did, for its report. */
    struct MigrationCount
    {
        size_t mTutorials = 0;
        size_t mRewritten = 0;
        size_t mPlaced = 0;
        size_t mUnplaced = 0;
        std::vector<std::string> mUnread;
    };

    void MigrateOne(const std::string& name, MigrationCount& count);
    void ShowMigrationReport(const std::string& text);
    void SetMigrationVisible(bool visible);
    /** Runs a file operation; its error is logged and shown. */
    template <class Operation> bool Guarded(const char* what, Operation&& operation);

    TELookAndFeel mLook;
    TutoEditorController& mController;
    ContentWindow& mContent;
    juce::TextButton mMenu;
    juce::TextButton mMigration;
    juce::Label mTitle;
    juce::TextButton mSave;
    juce::Label mPrompt;
    juce::TextEditor mTitleEditor;
    juce::TextButton mPromptSave;
    juce::TextButton mCancel;
    juce::Label mClash;
    juce::TextButton mYes;
    juce::TextButton mNo;
    juce::Label mQuestion;
    juce::Colour mBackground;
    bool mDuplicate = false;
    DeclarativeUI::MenuChooser mMenuChooser;
    DeclarativeUI::FileChooserRunner mFileChooserRunner;
    std::function<void(KestavoDialog&)> mDialogRunner;
    std::unique_ptr<KestavoDialog> mParseDialog;
    std::unique_ptr<KestavoDialog> mMigrationDialog;
};
} // namespace Kestavo::JuceKestavoLib::TutoEditor
