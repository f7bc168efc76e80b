// The Validation tab inside a real "Sound Design Manager" window on the suite's Xvfb: the groups
// of the controller's reports, their boxes in the three layouts, the fixes offered, the one
// selected row, Fix and Fix All on real preset files, the double click that loads a preset, the
// collapse toggle, the help on the bar, and the CSV report through a scripted dialog.
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "LogCapture.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "ScriptedFileChooser.h"
#include "SoundDesignTestSupport.h"
#include "TempFolder.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/BottomInfoBar.h"
#include "sounddesign/ContentWindow.h"
#include "sounddesign/GroupPresetToValidate.h"
#include "sounddesign/LinePresetToValidate.h"
#include "sounddesign/SoundDesignWidgets.h"
#include "sounddesign/SoundDesignerModeController.h"
#include "sounddesign/SoundDesignerWindow.h"
#include "sounddesign/Tab.h"
#include "sounddesign/TabPresetValidator.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <hunspell/hunspell.hxx>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::BrowserToolbarPreset;
using JuceKestavoLib::PresetIssue;
using JuceKestavoLib::PresetIssueKind;
using JuceKestavoLib::PresetIssueList;
using JuceKestavoLib::SoundDesignManager::BottomInfoBar;
using JuceKestavoLib::SoundDesignManager::GroupPresetToValidate;
using JuceKestavoLib::SoundDesignManager::LinePresetToValidate;
using JuceKestavoLib::SoundDesignManager::PresetValidatorContainer;
using JuceKestavoLib::SoundDesignManager::SoundDesignerWindow;
using JuceKestavoLib::SoundDesignManager::TabPresetValidator;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
using Rect = juce::Rectangle<int>;

// Builds the event that JUCE would deliver, at 5, 5 in the component, which is both the event's
// component and its originator. Handlers can then be called directly, without a real pointer;
// `clicks` is 2 for a double click.
juce::MouseEvent MouseOn(juce::Component& component, int clicks = 1,
                         juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const juce::Point<float> at(5.0f, 5.0f);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(),
                            at, juce::Time::getCurrentTime(), clicks, false);
}

/** A factory preset of "Strings" that every rule accepts; `comment` changes its comment. */
TestSupport::FixturePreset
ValidCommentedPreset(const std::string& name,
                     const std::string& comment = "A warm ensemble of strings.")
{
    // Everything but the name and the comment is fixed to values the rules accept. An issue found
    // later is therefore due to one of those two.
    TestSupport::FixturePreset preset;
    preset.mName = name;
    preset.mBank = "Strings";
    preset.mFactory = true;
    preset.mType = "Strings";
    preset.mSubtype = "String Ensemble";
    preset.mDesigner = "Kestavo";
    preset.mCharacteristics = {{"Characteristics", {"Ensemble"}}};
    preset.mComment = comment;
    return preset;
}

/** Two presets with a lower-case comment (kind 0), one with a lower-case name (kind 5). */
std::vector<TestSupport::FixturePreset> TabLibrary()
{
    // "Ensemble" breaks no rule and is the control. "a pad." starts in lower case but ends with
    // its full stop, so it breaks the capital rule and not the one about the end. Validating the
    // bank thus gives two issues of kind 0 and one of kind 5.
    return {ValidCommentedPreset("Ensemble"), ValidCommentedPreset("First Pad", "a pad."),
            ValidCommentedPreset("Second Pad", "a pad."), ValidCommentedPreset("soft pad")};
}

// Opens the window through the browser's toolbar and gives access to the controller's reports, the
// groups and their lines. Tests either validate real files with Validate() or fill the reports
// with AddIssues() and call Show().
class ValidationTabTest : public ::testing::Test
{
protected:
    ValidationTabTest()
    {
        JuceKestavoLib::DeclarativeUI::CreatorCatalogue catalogue;
        JuceKestavoLib::RegisterSoundDesignWidgets(catalogue);
    }

    // The toolbar goes first, since it owns the window, whose controller works on the library's
    // manager and browser. Clearing the window factory keeps this test's setting from reaching the
    // next one.
    ~ValidationTabTest() override
    {
        mToolbar.reset();
        BrowserToolbarPreset::SetSoundDesignWindowFactory(nullptr);
    }

    /** The window the toolbar opens, its content at 720 x 864; its Validation tab. */
    TabPresetValidator& Open()
    {
        mWindow = &OpenThroughToolbar(mToolbar, &mLibrary.mManager);
        // The fixed size gives rows and boxes the same room in every test, whatever size the
        // window opens with.
        mWindow->GetContent()->setSize(720, 864);
        mController = mWindow->GetController();
        // Without a spell checker the validation does not depend on a dictionary installed on the
        // machine.
        mController->SetSpellChecker(nullptr);
        auto* tab =
            dynamic_cast<TabPresetValidator*>(mWindow->GetTabs()->getTabContentComponent(0));
        // An exception is used because ASSERT macros need a function that returns void, and there
        // is no tab to return a reference to.
        if (tab == nullptr)
            throw std::runtime_error("the first tab is no Validation tab");
        return *tab;
    }

    /** The bank validated as the refresh button does, and its end waited for. */
    void Validate()
    {
        // The pack is chosen first, since ValidatePack() works on the controller's choice.
        mController->SelectPack("Strings");
        mController->RunTask([this] { mController->ValidatePack(); }, true);
        // The wait is for kIdle and not for kFinished: the state turns idle after the observers
        // were told, so the tab's groups are already rebuilt. A failed ASSERT leaves this method
        // alone, and the calling test goes on.
        ASSERT_TRUE(SoundDesignLibrary::WaitFor(
            [this] { return mController->GetTaskState() == Controller::kIdle; }));
    }

    /** Issues of a kind for presets "P0", "P1", ... */
    static void AddIssues(PresetIssueList& list, PresetIssueKind kind, int count,
                          const std::string& text = "message")
    {
        for (int i = 0; i < count; ++i)
        {
            // The kind and the index make each name unique, for example "P25_4999" for the last of
            // 5000 issues of kind 25. A line can so be traced back to its issue.
            const PresetData preset = TestSupport::PresetsRootBuilder::MakePreset(
                "P" + std::to_string(kind) + "_" + std::to_string(i), "Strings", true);
            JuceKestavoLib::AssignPresetFilePath(list, kind, text, preset);
        }
    }

    /** The reports as given, shown as after a task. */
    void Show(TabPresetValidator& tab) { tab.OnTaskFinished(Controller::kValidationTab); }

    static Texts Titles(PresetValidatorContainer& container)
    {
        Texts titles;
        for (const auto& group : container.GetGroups())
            titles.push_back(group->GetTitle().getText().toStdString());
        return titles;
    }

    // Returns null when no group has the kind, which the tests use to see that a group is gone.
    // The pointer belongs to the container and is no longer valid once the lists are rebuilt, so
    // it has to be looked up again after a fix or a Show().
    static GroupPresetToValidate* GroupOf(PresetValidatorContainer& container, PresetIssueKind kind)
    {
        for (const auto& group : container.GetGroups())
            if (group->GetKind() == kind)
                return group.get();
        return nullptr;
    }

    // A ListBox keeps components for the rows in view alone, so a row scrolled out gives null. The
    // component may be reused for another row when the list scrolls.
    static LinePresetToValidate* LineOf(GroupPresetToValidate& group, int row)
    {
        return dynamic_cast<LinePresetToValidate*>(group.GetList().getComponentForRowNumber(row));
    }

    // Declared before the toolbar, so it is destroyed after it.
    SoundDesignLibrary mLibrary{TabLibrary()};
    std::unique_ptr<BrowserToolbarPreset> mToolbar;
    // These two point into the window that the toolbar owns. They dangle as soon as that window is
    // deleted and must be set again after another one is opened.
    SoundDesignerWindow* mWindow = nullptr;
    Controller* mController = nullptr;
};

TEST_F(ValidationTabTest, GroupsByKindInTheirBoxesAndTheThreeLayouts)
{
    TabPresetValidator& tab = Open();
    EXPECT_EQ(tab.GetWarningsBox().getText(), "Warnings ");
    EXPECT_EQ(tab.GetErrorsBox().getText(), "Errors ");
    EXPECT_EQ(tab.GetWarningsBox().findColour(juce::GroupComponent::outlineColourId),
              juce::Colour(0xFF808080));
    EXPECT_EQ(tab.GetWarningsViewport().getScrollBarThickness(), 10);
    EXPECT_EQ(mController->GetObservers().front(), &tab) << "registered when built";

    // Kind 44 is added before kind 0, yet the titles below come with kind 0 first: the groups
    // follow the kind's number and not the order of the findings.
    AddIssues(Access::ShownWarnings(*mController), 44, 1);
    AddIssues(Access::ShownWarnings(*mController), 0, 2);
    AddIssues(Access::ShownErrors(*mController), 25, 3);
    tab.setSize(600, 800); // narrower than half the 1280 pixels of the screen
    Show(tab);
    EXPECT_EQ(Titles(tab.GetWarnings()), (Texts{"Comment shoud start with a capital letter  (2) ",
                                                "Preset's comment may contain spell errors (1) "}));
    EXPECT_EQ(Titles(tab.GetErrors()), (Texts{"Invalid Pack (3) "}));
    // The export button takes the lowest 40 of the 800 pixels and the two boxes share the other
    // 760, 380 each with the errors on top. The viewport is inset by 15 at the left, top and
    // bottom: 600 - 15 = 585 wide and 380 - 30 = 350 high.
    EXPECT_EQ(tab.GetErrorsBox().getBounds(), Rect(0, 0, 600, 380));
    EXPECT_EQ(tab.GetWarningsBox().getBounds(), Rect(0, 380, 600, 380));
    EXPECT_EQ(tab.GetExportButton().getBounds(), Rect(0, 760, 600, 40));
    EXPECT_EQ(tab.GetErrorsViewport().getBounds(), Rect(15, 15, 585, 350));
    const auto& warningGroups = tab.GetWarnings().GetGroups();
    // An open group is 25 pixels plus 25 for each row, so two rows give 75 and one row gives 50.
    // The second group starts where the first ends, and the container's height is the sum, 125.
    EXPECT_EQ(warningGroups[0]->getBounds(), Rect(0, 0, 570, 75));
    EXPECT_EQ(warningGroups[1]->getBounds(), Rect(0, 75, 570, 50));
    EXPECT_EQ(tab.GetWarnings().getHeight(), 125);
    EXPECT_EQ(warningGroups[0]->GetTitle().getFont().getHeight(), 20.0f);
    EXPECT_EQ(warningGroups[0]->GetList().getRowHeight(), 25);

    // 700 is more than half the screen's width, 640, so the boxes stand side by side. Each gets
    // half the width, 350, and the full 760 above the button.
    tab.setSize(700, 800);
    EXPECT_EQ(tab.GetErrorsBox().getBounds(), Rect(0, 0, 350, 760)) << "wide: side by side";
    EXPECT_EQ(tab.GetWarningsBox().getBounds(), Rect(350, 0, 350, 760));

    // Warnings alone take the whole tab; the errors' box keeps its place, hidden.
    Access::ShownErrors(*mController).issues.clear();
    // The size is set back below 640 first, so the whole width given to the warnings comes from
    // the missing errors and not from the wide layout.
    tab.setSize(600, 800);
    Show(tab);
    EXPECT_EQ(tab.GetWarningsBox().getBounds(), Rect(0, 0, 600, 760));
    EXPECT_FALSE(tab.GetErrorsBox().isVisible());
    EXPECT_FALSE(tab.GetErrors().HasGroups());

    // Another tab's task leaves the lists; nothing found empties them, the boxes stay.
    Access::ShownWarnings(*mController).issues.clear();
    // The report is already empty here, but the groups still show the former one. A task that
    // ended on another tab must not rebuild them; the Show() that follows does.
    tab.OnTaskFinished(Controller::kUtilitiesTab);
    EXPECT_TRUE(tab.GetWarnings().HasGroups());
    Show(tab);
    EXPECT_FALSE(tab.GetWarnings().HasGroups());
    EXPECT_FALSE(tab.GetErrors().HasGroups());
    EXPECT_EQ(tab.GetWarningsBox().getBounds(), Rect(0, 0, 600, 760));
}

TEST_F(ValidationTabTest, FixesAreOfferedUpToKindSixteenInSoundDesignModeOnly)
{
    TabPresetValidator& tab = Open();
    // Kinds 0 and 12 lie within the fixable range and kind 25 lies beyond it, with one of each
    // sort in the errors' box.
    AddIssues(Access::ShownWarnings(*mController), 0, 2);
    AddIssues(Access::ShownErrors(*mController), 12, 1);
    AddIssues(Access::ShownErrors(*mController), 25, 1);
    Show(tab);
    GroupPresetToValidate* capital = GroupOf(tab.GetWarnings(), 0);
    GroupPresetToValidate* pack = GroupOf(tab.GetErrors(), 25);
    ASSERT_NE(capital, nullptr);
    ASSERT_NE(pack, nullptr);
    EXPECT_TRUE(capital->GetFixAllButton().isVisible());
    EXPECT_EQ(capital->GetFixAllButton().getButtonText(), "Fix All");
    // The button carries the issue's title as its component name, without the count that the
    // group's own title adds.
    EXPECT_EQ(capital->GetFixAllButton().getName(), "Comment shoud start with a capital letter ");
    EXPECT_EQ(capital->GetFixAllButton().findColour(juce::TextButton::buttonColourId),
              juce::Colour(0xFF008000));
    ASSERT_NE(LineOf(*capital, 0), nullptr);
    EXPECT_TRUE(LineOf(*capital, 0)->GetFixButton().isVisible());
    EXPECT_EQ(LineOf(*capital, 0)->GetFixButton().getWidth(), 30);
    EXPECT_FALSE(pack->GetFixAllButton().isVisible());
    ASSERT_NE(LineOf(*pack, 0), nullptr);
    EXPECT_FALSE(LineOf(*pack, 0)->GetFixButton().isVisible());

    // The help of kind 12 on the bar while the pointer is over its "Fix All".
    BottomInfoBar& bar = *mWindow->GetInfoBar();
    mController->SetStatus(Controller::kWarning, "Strings is not valid");
    // The status is put on the bar as well as in the controller, so there is a text to return to
    // when the pointer leaves.
    bar.SetStatus(Controller::kWarning, "Strings is not valid");
    GroupPresetToValidate* macro = GroupOf(tab.GetErrors(), 12);
    ASSERT_NE(macro, nullptr);
    EXPECT_EQ(macro->GetHelpText().rfind("[HELP] Reset Min-Max to 0-1", 0), 0u)
        << macro->GetHelpText();
    // The group listens to its button's mouse events, so the event names the button while the
    // group's handler is called.
    macro->mouseEnter(MouseOn(macro->GetFixAllButton()));
    EXPECT_EQ(bar.GetLabel().getText().toStdString(), macro->GetHelpText());
    EXPECT_EQ(bar.GetStatusColour(), juce::Colour(0xFFDAA520));
    // A help is squeezed to half its width before it is cut (a 720-wide window shows it whole).
    EXPECT_EQ(bar.GetLabel().getMinimumHorizontalScale(),
              BottomInfoBar::kHelpMinimumHorizontalScale);
    // Leaving has to restore both the text and the label's scale. A scale left at the help's value
    // would squeeze later statuses too.
    macro->mouseExit(MouseOn(macro->GetFixAllButton()));
    EXPECT_EQ(bar.GetLabel().getText(), "Strings is not valid");
    EXPECT_EQ(bar.GetLabel().getMinimumHorizontalScale(), 0.0f);

    // Without the sound-design marker: no group offers a fix.
    mLibrary.mManager.mSoundDesign = false;
    // The reports are unchanged but must be shown again, because a group takes over whether it can
    // be fixed when it is built.
    Show(tab);
    for (PresetValidatorContainer* container : {&tab.GetWarnings(), &tab.GetErrors()})
        for (const auto& group : container->GetGroups())
        {
            EXPECT_FALSE(group->CanFix());
            EXPECT_FALSE(group->GetFixAllButton().isVisible());
            ASSERT_NE(LineOf(*group, 0), nullptr);
            EXPECT_FALSE(LineOf(*group, 0)->GetFixButton().isVisible());
        }
}

TEST_F(ValidationTabTest, EveryFixableKindHelpsWithWhatItsFixDoesAndWhereItStores)
{
    TabPresetValidator& tab = Open();
    // Kind 17 is the first one past the last fixable kind, so both sides of the limit are covered
    // in one list.
    for (PresetIssueKind kind = 0; kind <= 17; ++kind)
        AddIssues(Access::ShownErrors(*mController), kind, 1);
    Show(tab);
    const std::string note = GroupPresetToValidate::kFactoryTreeNote;
    std::set<std::string> texts;
    for (PresetIssueKind kind = 0; kind <= GroupPresetToValidate::kLastFixableKind; ++kind)
    {
        GroupPresetToValidate* group = GroupOf(tab.GetErrors(), kind);
        ASSERT_NE(group, nullptr) << kind;
        EXPECT_TRUE(group->GetFixAllButton().isVisible()) << kind;
        const std::string& help = group->GetHelpText();
        // The length is checked first so that the subtraction for the ending cannot wrap around.
        // It also demands some text between the prefix and the note, which a help made of those
        // two alone would lack.
        ASSERT_GT(help.size(), std::string("[HELP] ").size() + note.size()) << kind;
        EXPECT_EQ(help.rfind("[HELP] ", 0), 0u) << help;
        EXPECT_EQ(help.substr(help.size() - note.size()), note) << help;
        // Equal helps fall together in the set. A size of 17 for the kinds 0 to 16 therefore
        // proves that no two kinds share a text.
        texts.insert(help);
    }
    EXPECT_EQ(texts.size(), 17u) << "one help a kind";
    EXPECT_TRUE(GroupOf(tab.GetErrors(), 17)->GetHelpText().empty());
}

TEST_F(ValidationTabTest, OneSelectedRowInTheWholeTabWhiteWithBlackText)
{
    TabPresetValidator& tab = Open();
    // The wide letters give the pixel search below some strokes of full colour. Thin antialiased
    // ones might show nothing but shades between text and background.
    AddIssues(Access::ShownWarnings(*mController), 0, 2, "WWWWWW");
    AddIssues(Access::ShownErrors(*mController), 25, 2, "WWWWWW");
    Show(tab);
    GroupPresetToValidate& warning = *GroupOf(tab.GetWarnings(), 0);
    GroupPresetToValidate& error = *GroupOf(tab.GetErrors(), 25);

    // The press lands on the line's label, which covers the row. The line has to pass it on, or
    // the list would not learn of the selection.
    LineOf(warning, 1)->GetLabel().mouseDown(MouseOn(LineOf(warning, 1)->GetLabel()));
    EXPECT_EQ(warning.GetList().getSelectedRow(), 1);
    LineOf(error, 0)->GetLabel().mouseDown(MouseOn(LineOf(error, 0)->GetLabel()));
    EXPECT_EQ(error.GetList().getSelectedRow(), 0);
    // A ListBox knows its own selection and nothing of other lists, so clearing the one in the
    // other box is the tab's doing.
    EXPECT_EQ(warning.GetList().getNumSelectedRows(), 0) << "the other box's selection went";

    juce::ListBox& list = error.GetList();
    // Row 1 follows from y 26 to 50, so y 12 and y 37 lie in the middle of the two rows. At 20
    // pixels from the right edge the short text does not reach them.
    const juce::Image picture = list.createComponentSnapshot(list.getLocalBounds());
    // Row 0 (y 1 to 25 inside the outline) white, row 1 the list's background.
    EXPECT_EQ(Rgb(picture, list.getWidth() - 20, 12), 0xFFFFFFu);
    EXPECT_EQ(Rgb(picture, list.getWidth() - 20, 37), 0x27272Du);
    bool blackText = false;
    bool whiteText = false;
    // One pixel of the exact colour is enough. The two ranges of y stay inside their rows, 3 to 22
    // and 28 to 47, so neither the outline nor the other row's text can be taken for a match.
    for (int x = 2; x < 100; ++x)
    {
        for (int y = 3; y < 23; ++y)
            blackText = blackText || Rgb(picture, x, y) == 0x000000u;
        for (int y = 28; y < 48; ++y)
            whiteText = whiteText || Rgb(picture, x, y) == 0xFFFFFFu;
    }
    EXPECT_TRUE(blackText) << "the selected row's text";
    EXPECT_TRUE(whiteText) << "the other row's text";
}

TEST_F(ValidationTabTest, FixAndFixAllStoreThePresetsAndTheListsAreRebuilt)
{
    TabPresetValidator& tab = Open();
    Validate();
    ASSERT_EQ(mController->GetStatus().mMessage, "Strings is not valid");
    // The group is looked for in both boxes, as the test does not fix whether the kind counts as
    // an error or a warning.
    GroupPresetToValidate* name = GroupOf(tab.GetErrors(), 5);
    if (name == nullptr)
        name = GroupOf(tab.GetWarnings(), 5);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(LineOf(*name, 0), nullptr);
    LineOf(*name, 0)->GetFixButton().triggerClick();
    const fs::path bank = mLibrary.mCatalogue.PresetsRoot() / "Veltrane V2/Factory/Strings";
    // The fix renames the preset, so the new file's appearance marks that it was stored. The old
    // name must be gone as well, or the bank would hold the preset twice.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return fs::exists(bank / "Soft Pad"); }));
    EXPECT_FALSE(fs::exists(bank / "soft pad"));
    EXPECT_EQ(mController->GetStatus().mMessage, "Fixed Soft Pad");
    // The groups are searched afresh, since the pointer used above belongs to a group that the
    // rebuild has removed.
    EXPECT_EQ(GroupOf(tab.GetErrors(), 5), nullptr) << "the line went with its group";
    EXPECT_EQ(GroupOf(tab.GetWarnings(), 5), nullptr);

    GroupPresetToValidate* capital = GroupOf(tab.GetWarnings(), 0);
    if (capital == nullptr)
        capital = GroupOf(tab.GetErrors(), 0);
    ASSERT_NE(capital, nullptr);
    ASSERT_EQ(capital->GetIssues().size(), 2u);
    capital->GetFixAllButton().triggerClick();
    // The wait is for the final message, as the lists and files are checked for both presets at
    // once. Fixing the first one alone would not do.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&] { return mController->GetStatus().mMessage == "Fixed 2 Presets"; }));
    EXPECT_EQ(GroupOf(tab.GetWarnings(), 0), nullptr);
    EXPECT_EQ(GroupOf(tab.GetErrors(), 0), nullptr);
    PresetData written;
    ASSERT_TRUE(PresetData::ReadPresetFile(bank / "First Pad", written, 0));
    EXPECT_EQ(written.id.comment, "A pad.");
    // The controller has to be idle before the fixture takes the window down, so no task is left
    // running into the destruction.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&] { return mController->GetTaskState() == Controller::kIdle; }));
}

TEST_F(ValidationTabTest, ADoubleClickLoadsThePresetOfTheLine)
{
    TabPresetValidator& tab = Open();
    Validate();
    GroupPresetToValidate* capital = GroupOf(tab.GetWarnings(), 0);
    if (capital == nullptr)
        capital = GroupOf(tab.GetErrors(), 0);
    ASSERT_NE(capital, nullptr);
    // The second row is used, so a line that loaded the first preset of its group whatever was
    // clicked would be noticed.
    LinePresetToValidate* line = LineOf(*capital, 1);
    ASSERT_NE(line, nullptr);
    line->GetLabel().mouseDoubleClick(MouseOn(line->GetLabel(), 2));
    ASSERT_EQ(mLibrary.mManager.mLoadRequests.size(), 1u);
    const JuceKestavoLib::PresetLoadRequest& request = mLibrary.mManager.mLoadRequests.back();
    EXPECT_EQ(request.mPath, line->GetIssue().displayPath);
    EXPECT_EQ(request.mPart, 0);
    EXPECT_EQ(request.mAsync, 0);
    // The mode is 3 & ~2 = 1: the bit of value 1 stays set.
    EXPECT_EQ(request.mReadMode, 1) << "flags 3 less the bit of value 2";
    EXPECT_TRUE(fs::exists(request.mPath));

    // Without a browser controller: its error on the bar, nothing out of the JUCE callback.
    mLibrary.mManager.SetPresetBrowserController(nullptr);
    // The handler is called straight from the test, so an exception that got past it would fail
    // the test here. The count below stays at 1, as the failed attempt must not send a request.
    line->GetLabel().mouseDoubleClick(MouseOn(line->GetLabel(), 2));
    EXPECT_EQ(mController->GetStatus().mMessage,
              "The preset Browser Controller hasn't been created yet");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_EQ(mLibrary.mManager.mLoadRequests.size(), 1u);
}

TEST_F(ValidationTabTest, TheToggleCollapsesAGroupAndTheOthersMoveUp)
{
    TabPresetValidator& tab = Open();
    AddIssues(Access::ShownWarnings(*mController), 0, 3);
    AddIssues(Access::ShownWarnings(*mController), 1, 2);
    Show(tab);
    GroupPresetToValidate& first = *tab.GetWarnings().GetGroups()[0];
    GroupPresetToValidate& second = *tab.GetWarnings().GetGroups()[1];
    // Three rows give 25 + 3 x 25 = 100, which is also where the second group starts. Collapsed,
    // the first keeps 20 pixels for its title, so the second moves from 100 to 20 and back again.
    const int height = first.getHeight();
    ASSERT_EQ(height, 100);
    ASSERT_EQ(second.getY(), 100);
    // The click is posted to the message loop, hence the wait. The references to both groups stay
    // in use, so a toggle must lay the groups out anew without rebuilding them.
    first.GetToggle().triggerClick();
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return first.getHeight() == 20; }));
    EXPECT_FALSE(first.GetList().isVisible());
    EXPECT_EQ(second.getY(), 20);
    first.GetToggle().triggerClick();
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return first.getHeight() == height; }));
    EXPECT_TRUE(first.GetList().isVisible());
    EXPECT_EQ(second.getY(), height);
}

TEST_F(ValidationTabTest, GroupHeightsFollowTheirRowsUpToHalfTheGivenHeight)
{
    TabPresetValidator& tab = Open();
    PresetIssueList list;
    // Thirty rows would need 25 + 30 x 25 = 775 pixels and are held to 105, the limit for a given
    // height of 200; the rest is reached by scrolling. Three rows need 100 and stay just below
    // that limit.
    AddIssues(list, 0, 30);
    AddIssues(list, 1, 3);
    GroupPresetToValidate many(0, list.issues[0], true, mController, 400.0f, 200.0f, &tab);
    GroupPresetToValidate few(1, list.issues[1], true, mController, 400.0f, 200.0f, &tab);
    EXPECT_EQ(many.getHeight(), 105);
    EXPECT_EQ(few.getHeight(), 100);
    EXPECT_EQ(many.getWidth(), 380);
}

TEST_F(ValidationTabTest, FiveThousandIssuesAndTextsOfAnyBytesShowAndScroll)
{
    TabPresetValidator& tab = Open();
    AddIssues(Access::ShownErrors(*mController), 25, 5000);
    // The text mixes two bytes that are not valid UTF-8 with a comma, quotes, a line break and ten
    // kilobytes in one run, so it strains the decoding as well as the drawing of a line.
    const std::string odd =
        std::string("Bad\xff\xfe, \"quoted\"\nline") + std::string(10 * 1024, 'x');
    AddIssues(Access::ShownWarnings(*mController), 0, 1, odd);
    Show(tab);
    GroupPresetToValidate& many = *GroupOf(tab.GetErrors(), 25);
    EXPECT_EQ(many.GetTitle().getText(), "Invalid Pack (5000) ");
    // The last row has no component until it is in view, so LineOf() would return null without
    // this scroll.
    many.GetList().scrollToEnsureRowIsOnscreen(4999);
    ASSERT_NE(LineOf(many, 4999), nullptr);
    EXPECT_EQ(LineOf(many, 4999)->GetIssue().preset.id.name, "P25_4999");
    LinePresetToValidate* line = LineOf(*GroupOf(tab.GetWarnings(), 0), 0);
    ASSERT_NE(line, nullptr);
    // The invalid byte FF has to appear as the replacement character U+FFFD, whose UTF-8 bytes are
    // EF BF BD. Only the start is compared, leaving open how the long rest is shown.
    EXPECT_TRUE(line->GetLabel().getText().startsWith(juce::CharPointer_UTF8("Bad\xef\xbf\xbd")));
}

// Replaces the file dialog with scripted answers and the clock with a fixed time, so an export
// runs without a person and its date line can be predicted.
class ExportTest : public ValidationTabTest
{
protected:
    TabPresetValidator& OpenForExport()
    {
        TabPresetValidator& tab = Open();
        tab.SetFileChooserRunner(mChooser.Runner());
        tab.SetClock([] { return std::time_t{1700000000}; });
        return tab;
    }

    TestSupport::ScriptedFileChooser mChooser;
    TestSupport::TempFolder mFolder;
};

TEST_F(ExportTest, TheReportIsWrittenWholeInTheChosenFile)
{
    TabPresetValidator& tab = OpenForExport();
    PresetData styled = TestSupport::PresetsRootBuilder::MakePreset("Dark Pad", "Strings", true);
    // The comment and the message both contain a comma, the separator of the report. They come out
    // without it, "Nice warm pad." and "Invalid Pack here", so each still fills one column.
    styled.id.comment = "Nice, warm pad.";
    styled.id.characteristics = {{"Mood", {"Dark", "Calm"}}, {"Style", {"Pad"}}};
    JuceKestavoLib::AssignPresetFilePath(Access::ShownErrors(*mController), 25,
                                         "Invalid Pack, here", styled);
    PresetData future =
        TestSupport::PresetsRootBuilder::MakePreset("Later", "Strings", true, "Pad", "Anna", 105);
    JuceKestavoLib::AssignPresetFilePath(Access::ShownWarnings(*mController), 1, "no dot", future);
    mController->SelectPack("Strings");
    mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0, mFolder.Path().string(),
                                   false);
    const fs::path target = mFolder.Path() / "report.csv";
    // The answer has to be queued before the click, because the export asks the dialog as soon as
    // it runs.
    mChooser.Answer({juce::File(target.string())});
    tab.GetExportButton().triggerClick();
    // The file is read as soon as its name exists, so it has to appear there already complete.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return fs::exists(target); }));

    // The date is formatted by the tab's own function, which keeps the comparison independent of
    // the machine's time zone.
    const std::string date = TabPresetValidator::FormatReportDate(1700000000);
    EXPECT_FALSE(date.empty());
    // Errors come first, then warnings, with an empty line after each block. The values of the
    // characteristics are appended one by one, each with a comma and a blank before it. Product
    // 105 has no name in the table, so its instrument column is empty.
    EXPECT_EQ(ReadBytes(target),
              "Validation of bank Strings on " + date +
                  "\n\n"
                  "Preset,Designer,Bank,Instrument,Type,Comment,Error Type,Error Message,Styles\n"
                  "Dark Pad,Anna,Strings," +
                  JuceKestavoLib::GetInstrumentTableName(12) +
                  ",Pad,Nice warm pad.,Invalid Pack,Invalid Pack here, Dark, Calm, Pad\n"
                  "\n"
                  "Later,Anna,Strings,,Pad,,Comment shoud finish with '.',no dot\n"
                  "\n");
    ASSERT_EQ(mChooser.Requests().size(), 1u);
    const auto& request = mChooser.Requests().front();
    EXPECT_EQ(request.title, "Export validation results");
    EXPECT_EQ(request.filter, "*.csv");
    EXPECT_NE(request.flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE(request.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    // The dialog proposes the bank's report in the export folder, not the folder's name.
    EXPECT_EQ(request.start.getFullPathName().toStdString(),
              (mFolder.Path() / "Strings_validation.csv").string());
    // A pack's name goes into the file name as it is, blanks included. An empty name or one with a
    // slash is left out altogether, since "a/b" would otherwise point into a folder "a".
    EXPECT_EQ(TabPresetValidator::ReportFileName("Full Result List"),
              "Full Result List_validation.csv");
    for (const std::string& pack : {std::string(), std::string("a/b")})
        EXPECT_EQ(TabPresetValidator::ReportFileName(pack), "validation.csv") << pack;

    // A cancelled dialog writes nothing.
    fs::remove(target);
    // The earlier report was removed just before, so a file found afterwards could come from this
    // cancelled export alone. The export is called directly, so nothing has to be waited for.
    mChooser.AnswerCancel();
    tab.ExportValidationResults();
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ExportTest, AFileThatCannotBeWrittenKeepsThePreviousOneAndSaysSo)
{
    TabPresetValidator& tab = OpenForExport();
    AddIssues(Access::ShownErrors(*mController), 25, 1);
    // A folder that is a file: nothing can be created below it.
    const fs::path notAFolder = mFolder.Path() / "plain";
    std::ofstream(notAFolder) << "previous";
    // The chosen path leads through an ordinary file, so opening anything below it must fail. The
    // file's bytes are checked to show that it was not replaced by a folder.
    mChooser.Answer({juce::File((notAFolder / "report.csv").string())});
    tab.ExportValidationResults();
    EXPECT_EQ(ReadBytes(notAFolder), "previous");
    EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);

    // A directory chosen as the file: it stays a directory, nothing is written into it.
    const fs::path folder = mFolder.Path() / "folder.csv";
    fs::create_directories(folder);
    // The attempt before left the very message expected here, so the status is overwritten first.
    // The same is done for each link below.
    mController->SetStatus(Controller::kSuccess, "before");
    mChooser.Answer({juce::File(folder.string())});
    tab.ExportValidationResults();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file");

    // A link chosen as the file, to a file elsewhere or to none yet: the report is not written
    // where it leads, and the link stays.
    const fs::path elsewhere = mFolder.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "kept.csv") << "previous";
    // The first link leads to an existing file and the second to a name that does not exist.
    // Opening either for writing would follow it, overwriting "previous" or creating "new.csv" in
    // the other folder.
    for (const char* pointed : {"kept.csv", "new.csv"})
    {
        const fs::path link = mFolder.Path() / (std::string("link-") + pointed);
        fs::create_symlink(elsewhere / pointed, link);
        TestSupport::LogCapture capture;
        mController->SetStatus(Controller::kSuccess, "before");
        mChooser.Answer({juce::File(link.string())});
        tab.ExportValidationResults();
        EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file") << pointed;
        // symlink_status() looks at the link itself, whereas status() would follow it to its
        // target and report that, or nothing for the second one.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << pointed;
        EXPECT_TRUE(
            capture.Contains("preset", LogLevel::Error, "[ExportValidationResults] Refused"))
            << capture.Dump();
    }
    EXPECT_EQ(ReadBytes(elsewhere / "kept.csv"), "previous");
    EXPECT_FALSE(fs::exists(elsewhere / "new.csv"));

    // A folder that cannot be written (not for the superuser): the previous file stays.
    if (::geteuid() != 0)
    {
        const fs::path locked = mFolder.Path() / "locked";
        fs::create_directories(locked);
        const fs::path target = locked / "report.csv";
        std::ofstream(target) << "previous";
        // With read and execute rights alone the folder can be listed and its files opened, but no
        // entry can be created, renamed or removed in it.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        mChooser.Answer({juce::File(target.string())});
        tab.ExportValidationResults();
        // The rights are given back before the checks, so a failing one cannot leave a folder
        // behind that the temporary folder's clean-up is unable to empty.
        fs::permissions(locked, fs::perms::owner_all);
        EXPECT_EQ(ReadBytes(target), "previous");
        EXPECT_EQ(mController->GetStatus().mMessage, "Error when trying to open file");
    }
}

// Every road that deletes the window while "Fix All" runs its message loop under the window's
// own click: the fixes stop, the window hides at once and goes only once the loop has returned.

enum class WindowRoad
{
    kCloseButton,
    kOpenAgain,
    /** The editor rebuilt ("Sound Designer Mode " unticked) or closed by the host: the toolbar
        goes. */
    kToolbarDestroyed,
    /** A host that destroys the plug-in from its own thread while the plug-in's message thread
        runs the loop: the toolbar goes under the message-manager lock, then the catalogue. */
    kPlugInDestroyed,
};

struct WindowRoadCase
{
    const char* mLabel;
    WindowRoad mRoad;
};

// GoogleTest finds this overload by the argument's namespace and prints the label. Without it a
// failing case would be shown as raw bytes.
void PrintTo(const WindowRoadCase& value, std::ostream* out)
{
    *out << value.mLabel;
}

const WindowRoadCase kWindowRoads[] = {
    {"CloseButton", WindowRoad::kCloseButton},
    {"OpenAgain", WindowRoad::kOpenAgain},
    {"ToolbarDestroyed", WindowRoad::kToolbarDestroyed},
    {"PlugInDestroyed", WindowRoad::kPlugInDestroyed},
};

class WindowRoadTest : public ValidationTabTest,
                       public ::testing::WithParamInterface<WindowRoadCase>
{
protected:
    /** Takes the road; `host` runs the plug-in's destruction on a thread of its own. */
    void TakeRoad(WindowRoad road, std::thread& host)
    {
        // Every road has a case of its own and there is no default, so a new enumerator needs its
        // way of deleting the window added here.
        switch (road)
        {
            case WindowRoad::kCloseButton:
                mWindow->closeButtonPressed();
                break;
            case WindowRoad::kOpenAgain:
                mToolbar->OpenSoundDesignWindow();
                break;
            case WindowRoad::kToolbarDestroyed:
                mToolbar.reset();
                break;
            case WindowRoad::kPlugInDestroyed:
                // The thread is handed to the caller and must not be joined here. This runs on the
                // message thread, and the new thread's lock is granted only while that thread
                // keeps dispatching messages, so a join would leave both waiting for each other.
                host = std::thread(
                    [this]
                    {
                        // Granted while the message thread runs the fixes' loop.
                        const juce::MessageManagerLock lock;
                        // The toolbar takes the window with it and so goes first. The manager's
                        // pointer to the browser is cleared before the browser itself is
                        // destroyed, so it does not point to a deleted object.
                        mToolbar.reset();
                        mLibrary.mManager.SetPresetBrowserController(nullptr);
                        mLibrary.mBrowser = nullptr;
                    });
                break;
        }
    }
};

TEST_P(WindowRoadTest, FixAllStopsAndTheWindowGoesOnceItsLoopHasReturned)
{
    const WindowRoad road = GetParam().mRoad;
    TabPresetValidator& tab = Open();
    Validate();
    GroupPresetToValidate* capital = GroupOf(tab.GetWarnings(), 0);
    ASSERT_NE(capital, nullptr);
    ASSERT_EQ(capital->GetIssues().size(), 2u);
    // The path and the bytes are copied now, because the group and its issues go with the window.
    // They serve to show afterwards that the second preset was left alone.
    const fs::path second = fs::u8path(capital->GetIssues()[1].reportedPath);
    const std::string secondBytes = ReadBytes(second);
    // The SafePointer turns null when the window is deleted, which is how the test notices the
    // end. The plain controller pointer may be used only as long as the window is there.
    const juce::Component::SafePointer<SoundDesignerWindow> window(mWindow);
    Controller* controller = mController;

    // The road comes from the message loop that "Fix All" runs after its first fix.
    std::thread host;
    int saves = 0;
    bool hiddenAtOnce = false;
    bool forgottenAtOnce = false;
    bool stopped = false;
    mLibrary.mManager.mAfterSave = [&]
    {
        // The hook runs after each save, but the road is taken after the first one alone. Further
        // saves still raise the count, which is checked at the end.
        if (++saves != 1)
            return;
        // Posting the road instead of taking it here lets the running save return first. The
        // message is then dispatched by the loop inside "Fix All". The captured locals stay valid
        // because the test waits for the window's end.
        juce::MessageManager::callAsync(
            [&]
            {
                ASSERT_TRUE(controller->IsFixingPresets());
                TakeRoad(road, host);
                if (host.joinable())
                {
                    // This wait dispatches messages, which lets the other thread get its lock and
                    // drop the toolbar. The checks after it need the toolbar gone.
                    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return mToolbar == nullptr; }));
                }
                // The window lives on, hidden, out of its owner's hands, its fixes told to stop.
                ASSERT_NE(window, nullptr);
                hiddenAtOnce = !window->isVisible();
                // The first half covers the roads that destroy the toolbar and keeps the second
                // from using a null pointer. After "OpenAgain" the toolbar exists but must hold a
                // different window.
                forgottenAtOnce =
                    mToolbar == nullptr || mToolbar->mSoundDesignWindow.get() != mWindow;
                stopped = controller->IsStopRequested();
            });
    };
    capital->GetFixAllButton().triggerClick();
    // The click is posted too, so everything from the first fix to the deletion happens within
    // this wait.
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return window == nullptr; }));
    // Joined after the window has gone, when the message thread no longer has to serve the lock. A
    // std::thread that is still joinable when destroyed would end the program.
    if (host.joinable())
        host.join();
    // The hook captures locals of this test by reference, while the manager belongs to the fixture
    // and outlives them.
    mLibrary.mManager.mAfterSave = nullptr;

    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_TRUE(forgottenAtOnce);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(saves, 1) << "the fix after the road is not made";
    EXPECT_EQ(ReadBytes(second), secondBytes);
    if (road == WindowRoad::kOpenAgain)
    {
        // The new window works on: a validation runs to its end.
        ASSERT_NE(mToolbar->mSoundDesignWindow, nullptr);
        // The fixture's pointers still name the deleted window. Both are set to the new one before
        // Validate(), which works through mController.
        mWindow = dynamic_cast<SoundDesignerWindow*>(mToolbar->mSoundDesignWindow.get());
        ASSERT_NE(mWindow, nullptr);
        EXPECT_TRUE(mWindow->isVisible());
        mController = mWindow->GetController();
        mController->SetSpellChecker(nullptr);
        Validate();
        // The bank is still not valid, since the stopped run fixed one comment and left the other,
        // and the lower-case name was not touched.
        EXPECT_EQ(mController->GetStatus().mMessage, "Strings is not valid");
    }
    else if (road == WindowRoad::kCloseButton)
    {
        EXPECT_EQ(mToolbar->mSoundDesignWindow, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, WindowRoadTest, ::testing::ValuesIn(kWindowRoads),
                         [](const auto& row) { return std::string(row.param.mLabel); });
} // namespace
} // namespace Kestavo::SoundDesignTest
