// The Utilities tab inside a real "Sound Design Manager" window on the suite's Xvfb: its layout
// and colours, the boxes it fills from the product table and the catalogue, the operator's two
// modes with the value field's limit, the filters it starts as tasks on real preset files, the
// errors it shows in place of a throw, and the parameter field's names and matches.
#include "UtilitiesTabFixture.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/BottomInfoBar.h"

namespace Kestavo::SoundDesignTest
{
namespace
{
using Controller = UtilitiesController;
using Rect = juce::Rectangle<int>;

// Each rectangle is x, y, width, height in the tab's own coordinates. The controls of a row abut,
// so one changed width moves everything to its right: in the affix row 160 + 240 = 400 starts the
// place box, 400 + 160 = 560 the action box, 560 + 160 = 720 the button, which ends at 800.
TEST_F(UtilitiesTabTest, TheRowsStandWhereTheTabsSizeSaysWithTheirColours)
{
    TabUtils& tab = Open();
    EXPECT_EQ(mController->GetCurrentTab(), Controller::kUtilitiesTab);
    EXPECT_EQ(tab.GetAffixLabel().getBounds(), Rect(0, 0, 160, 20));
    EXPECT_EQ(tab.GetAffixField().getBounds(), Rect(160, 0, 240, 20));
    EXPECT_EQ(tab.GetAffixPlaceBox().getBounds(), Rect(400, 0, 160, 20));
    EXPECT_EQ(tab.GetAffixActionBox().getBounds(), Rect(560, 0, 160, 20));
    EXPECT_EQ(tab.GetAffixButton().getBounds(), Rect(720, 0, 80, 20));
    EXPECT_EQ(tab.GetFormatButton().getBounds(), Rect(400, 40, 80, 20));
    EXPECT_EQ(tab.GetInstrumentBox().getBounds(), Rect(400, 80, 320, 20));
    EXPECT_EQ(tab.GetInstrumentButton().getBounds(), Rect(720, 80, 80, 20));
    EXPECT_EQ(tab.GetAffixPlaceBox().getText(), "Prefix");
    EXPECT_EQ(tab.GetAffixActionBox().getText(), "Add");
    // Both button rows share their columns: x is 200, 240, 280, 320 and 360, so the fifth button
    // ends at 400, before the reformat button at 440. The index is cast for the container, while
    // the rectangle's arithmetic stays in int.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(tab.GetResetMacroButtons()[static_cast<std::size_t>(i)].getBounds(),
                  Rect(200 + 40 * i, 160, 40, 20));
        EXPECT_EQ(tab.GetRenameMacroButtons()[static_cast<std::size_t>(i)].getBounds(),
                  Rect(200 + 40 * i, 200, 40, 20));
    }
    EXPECT_EQ(tab.GetReformatButton().getBounds(), Rect(440, 200, 120, 20));
    EXPECT_EQ(tab.GetCheckButton().getBounds(), Rect(0, 264, 80, 20));
    EXPECT_EQ(tab.GetParameterField().getBounds(), Rect(80, 264, 160, 20));
    EXPECT_EQ(tab.GetOperatorBox().getBounds(), Rect(240, 264, 160, 20));
    EXPECT_EQ(tab.GetValueField().getBounds(), Rect(400, 264, 160, 20));
    EXPECT_EQ(tab.GetGetButton().getBounds(), Rect(560, 264, 80, 20));
    EXPECT_EQ(tab.GetResetResultsButton().getBounds(), Rect(640, 264, 80, 20));
    EXPECT_EQ(tab.GetDesignersBox().getBounds(), Rect(160, 384, 160, 20));

    // This instrument is no effect: the variation row stays hidden, and so do rows 3 and 8.
    EXPECT_FALSE(tab.GetVariationBox().isVisible());
    EXPECT_FALSE(tab.GetVariationButton().isVisible());
    EXPECT_EQ(tab.GetVariationBox().getNumItems(), 0);
    EXPECT_FALSE(tab.GetMultiButton().isVisible());
    EXPECT_FALSE(tab.GetPresetsBox().isVisible());
    // Bounds are set for the hidden box too, so it already has its place should it become visible.
    EXPECT_EQ(tab.GetPresetsBox().getBounds(), Rect(160, 304, 240, 20));

    // Colours are read back through their ids as ARGB with full opacity. findColour() falls back
    // to the look-and-feel when the component holds no colour of its own, so these values may come
    // from either of them.
    EXPECT_EQ(tab.GetCheckButton().findColour(juce::TextButton::buttonColourId),
              juce::Colour(0xFF47464D));
    EXPECT_EQ(tab.GetResetResultsButton().findColour(juce::TextButton::buttonColourId),
              juce::Colour(0xFFFFA500));
    EXPECT_EQ(tab.GetGetButton().findColour(juce::TextButton::buttonColourId),
              juce::Colour(0xFF008000));
    EXPECT_EQ(tab.GetGetButton().findColour(juce::TextButton::textColourOffId),
              juce::Colour(0xFFFFFFFF));
    // The addresses are compared, since the point is which look object each button uses and not
    // whether two looks happen to draw alike.
    EXPECT_NE(&tab.GetVariationButton().getLookAndFeel(), &tab.GetGetButton().getLookAndFeel())
        << "the variation button keeps the window's look";

    // The snapshot draws the tab into an image, so pixels can be read without regard to other
    // windows. At x 200 the instrument row is empty, its box starting at 400: y 80 hits the line
    // itself, and y 90 the background ten pixels below it.
    const juce::Image shot = tab.createComponentSnapshot(tab.getLocalBounds());
    EXPECT_EQ(TabPixel(shot, 200, 80), 0xFFFFFFu) << "the separator";
    EXPECT_EQ(TabPixel(shot, 200, 90), 0x27272Du);

    // A tab too small for its rows: every control stays inside it.
    tab.setSize(100, 50);
    // The children include the hidden ones. In a tab of 100 x 50 a row meant for y 264 has no
    // room, so its rectangle has to be cut or collapsed until it lies within 0, 0, 100, 50. An
    // empty rectangle on the edge still counts as contained.
    for (juce::Component* child : tab.getChildren())
        EXPECT_TRUE(tab.getLocalBounds().contains(child->getBounds()))
            << child->getBounds().toString();
}

TEST_F(UtilitiesTabTest, TheInstrumentBoxListsTheNamedProductsAndTheDesignersTheFactoryOnes)
{
    TabUtils& tab = Open();
    const juce::ComboBox& instruments = tab.GetInstrumentBox();
    int named = 0;
    // The expected count comes from the product table, where an id without a name adds 0. A
    // product that gains or loses its name therefore changes both sides alike.
    for (std::uint32_t id = 0; id <= 103; ++id)
        named += JuceKestavoLib::GetInstrumentTableName(id).empty() ? 0 : 1;
    ASSERT_EQ(instruments.getNumItems(), named);
    for (int i = 0; i < instruments.getNumItems(); ++i)
    {
        // An item's id is the product's id plus one, because a ComboBox keeps id 0 for "nothing
        // selected". Product 0 is item 1 and product 22 is item 23, so code that reads the choice
        // has to subtract one.
        const int id = instruments.getItemId(i);
        EXPECT_EQ(instruments.getItemText(i).toStdString(),
                  JuceKestavoLib::GetInstrumentTableName(static_cast<std::uint32_t>(id - 1)));
    }

    // "ALL", a separator, then the designers in byte order.
    EXPECT_EQ(Items(tab.GetDesignersBox()), (Texts{"ALL#1", "Anna#2", "Bob#3", "Cleo#4"}));
    // The box opens with nothing selected, so building the tab starts no filter by itself.
    EXPECT_EQ(tab.GetDesignersBox().getSelectedId(), 0);

    // The synchronous notification runs the box's listeners before setSelectedId() returns. The
    // filter task has thus been started when the wait begins; with an asynchronous one the wait
    // could find the controller idle and return too early.
    tab.GetDesignersBox().setSelectedId(2, juce::sendNotificationSync);
    WaitUntilIdle();
    EXPECT_EQ(RowNames(), (Texts{"Piano", "Ensemble"}));
    EXPECT_EQ(mController->GetStatus().mMessage, "2 presets match. See the result list");
    // One choice in the box has to reach the view as one update, so a second notification for the
    // same filter would fail here.
    EXPECT_EQ(mView.mSelectionUpdates, 1);
}

TEST_F(UtilitiesTabTest, ADesignerWithoutANameIsLeftOutOfTheDesignersBoxAndUsesUpItsId)
{
    // A catalogue another version wrote may name a designer with the empty text.
    TestSupport::RawConnection raw(mLibrary.mCatalogue.CataloguePath());
    // The row is changed before Open(), because the tab fills the designers box while it is built.
    // A change made later would not show in the items read below.
    raw.Exec("UPDATE Sound_Designers SET name = '' WHERE name = 'Anna'");
    TabUtils& tab = Open();
    EXPECT_EQ(Items(tab.GetDesignersBox()), (Texts{"ALL#1", "Bob#3", "Cleo#4"}));
    // Bob is item 3 with or without Anna in the box. If the ids closed up over the gap, 3 would
    // select Cleo and the rows would not be Bob's "Organ".
    tab.GetDesignersBox().setSelectedId(3, juce::sendNotificationSync);
    WaitUntilIdle();
    EXPECT_EQ(RowNames(), (Texts{"Organ"}));
}

TEST_F(UtilitiesTabTest, TheOperatorSwitchesBetweenFilteringAndSettingAndTheValuesLimit)
{
    TabUtils& tab = Open();
    juce::TextEditor& value = tab.GetValueField();
    EXPECT_EQ(tab.GetOperatorBox().getText(), "==");
    EXPECT_EQ(tab.GetGetButton().getButtonText(), "GET");
    // The letters are dropped first and the length is cut afterwards: "0.5abc123456789" becomes
    // "0.5123456789", twelve characters, of which the first ten are "0.51234567". Counting the
    // letters against the limit would leave a shorter text.
    Type(value, "0.5abc123456789");
    EXPECT_EQ(value.getText(), "0.51234567") << "digits and the point, ten at most";

    // Item 8 turns the row from comparing into writing: the button changes its caption and the
    // value field takes free text, blanks and letters included. Items 1 to 6 are the comparisons.
    tab.GetOperatorBox().setSelectedId(8, juce::sendNotificationSync);
    EXPECT_EQ(tab.GetOperatorBox().getText(), "New");
    EXPECT_EQ(tab.GetGetButton().getButtonText(), "SET");
    value.clear();
    Type(value, "warm pad 0.5 and more");
    EXPECT_EQ(value.getText(), "warm pad 0.5 and more");

    // The limits apply to what is typed from now on and do not touch the 21 characters already in
    // the field. Of "x1" below, "x" fails the character filter and "1" finds no room, as 21 is
    // over ten.
    tab.GetOperatorBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(tab.GetGetButton().getButtonText(), "GET");
    EXPECT_EQ(value.getText(), "warm pad 0.5 and more") << "what was typed stays";
    Type(value, "x1");
    EXPECT_EQ(value.getText(), "warm pad 0.5 and more") << "limited again";

    std::vector<std::string> told;
    // The vector is declared before the observer that writes into it, so it is destroyed after it.
    RecordingObserver observer("observer", told);
    mController->AddObserver(&observer);
    Click(tab.GetGetButton());
    EXPECT_EQ(mController->GetStatus().mMessage, "Wrong value");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_EQ(mController->GetTaskState(), Controller::kIdle) << "nothing started";
    // The refused value still sends the observers one finished notification, although no task ran.
    // That is the way the error gets from the controller to those who show it.
    EXPECT_EQ(told, (Texts{"observer finished 1"}));
}

// One row of the comparison tests: the operator's item id in the box and the presets expected in
// the result list.
struct OperatorCase
{
    const char* mLabel;
    int mItemId;
    // An empty list means that no preset matches. The test then expects the rows from before the
    // click and not an empty result list.
    Texts mMatches;
};

// Keys holds Anon Keys 0.5, Organ 0.5 and Piano 0.25, compared with 0.5; no match leaves the rows.
const OperatorCase kOperatorCases[] = {
    {"Equal", 1, {"Anon Keys", "Organ"}},
    {"GreaterOrEqual", 2, {"Anon Keys", "Organ"}},
    {"LessOrEqual", 3, {"Anon Keys", "Organ", "Piano"}},
    {"Greater", 4, {}},
    {"Less", 5, {"Piano"}},
    {"NotEqual", 6, {"Piano"}},
};

// Adding WithParamInterface to the plain fixture leaves its other tests unparameterised. Each row
// gets a fixture of its own, so no row sees the results or the files of another.
class UtilitiesOperatorTest : public UtilitiesTabTest,
                              public ::testing::WithParamInterface<OperatorCase>
{
};

TEST_P(UtilitiesOperatorTest, GetFiltersTheBankByTheOperatorsComparison)
{
    const OperatorCase& c = GetParam();
    TabUtils& tab = Open();
    mLibrary.mManager.SetSlotValue(Controller::kExportFolderSetting, 0,
                                   mLibrary.mCatalogue.Folder().File("exports"), false);
    // The result list is filled first so that it holds something an unmatched filter could wrongly
    // clear. Without these rows the "Greater" case would compare an empty list with an empty list
    // and prove nothing.
    mLibrary.FillResults();
    const Texts before = RowNames();
    ASSERT_TRUE(mController->SelectPack("Keys"));
    tab.GetParameterField().GetTextField().setText("Cutoff");
    // With 0.5 typed, item 5 (less) keeps Piano alone, since 0.25 < 0.5 while the two others are
    // equal. Item 4 (greater) keeps none of 0.5, 0.5 and 0.25, so the list stays as it was.
    tab.GetOperatorBox().setSelectedId(c.mItemId, juce::sendNotificationSync);
    Type(tab.GetValueField(), "0.5");
    Click(tab.GetGetButton());
    EXPECT_EQ(RowNames(), c.mMatches.empty() ? before : c.mMatches);
}

// The label becomes the last part of the test's name, which is why each has to be unique within
// its table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Operators, UtilitiesOperatorTest, ::testing::ValuesIn(kOperatorCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(UtilitiesTabTest, SetWritesTheValueIntoEveryPresetOfTheBank)
{
    TabUtils& tab = Open();
    ASSERT_TRUE(mController->SelectPack("Keys"));
    tab.GetParameterField().GetTextField().setText("Drive");
    tab.GetOperatorBox().setSelectedId(8, juce::sendNotificationSync);
    Type(tab.GetValueField(), "0.75");
    Click(tab.GetGetButton());
    // The text is compared to the letter, including the two blanks after the parameter's name. The
    // count is that of the bank's presets.
    EXPECT_EQ(mController->GetStatus().mMessage, "Drive  changed to 0.75 for 3 presets");
    for (const char* name : {"Organ", "Piano", "Anon Keys"})
    {
        // The preset built here serves for its identity alone. The path then comes from the
        // catalogue and the value from the file on disk, so a change held merely in memory would
        // not pass.
        PresetDataId identity = TestSupport::PresetsRootBuilder::MakePreset(name, "Keys", true).id;
        PresetData stored;
        ASSERT_TRUE(PresetData::ReadPresetFile(
            std::filesystem::u8path(mLibrary.mBrowser->FindPresetFilePath(identity, true)), stored,
            0));
        // The ASSERT above ends the test when a file cannot be read, so at() is not reached with
        // an empty preset. The comparison allows for float rounding, as the value went through the
        // text field and the file.
        EXPECT_FLOAT_EQ(stored.parameters.at("Drive"), 0.75f) << name;
    }
}

TEST_F(UtilitiesTabTest, ASecondTaskWhileOneRunsIsRefused)
{
    TabUtils& tab = Open();
    // The flag is atomic because the task polls it on another thread while this one sets it. It is
    // captured by reference, so the test must wait for the task's end before the flag goes out of
    // scope.
    std::atomic<bool> release{false};
    mController->RunTask(
        [&release]
        {
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        },
        true);
    // The task is still spinning here, as the flag is false, so the choice has to be refused at
    // once. Releasing the task before this check would make the result depend on timing.
    tab.GetDesignersBox().setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(mController->GetStatus().mMessage, "A task is running. Wait or cancel it");
    release = true;
    WaitUntilIdle();
    EXPECT_TRUE(RowNames().empty()) << "the filter never ran";
}

TEST_F(UtilitiesTabTest, WhatTheControllerThrowsBecomesTheStatusInsteadOfLeavingTheCallback)
{
    TestPresetManager bare;
    Controller controller(&bare, Controller::kInstrumentId);
    // The tab's constructor already asks for the designers, which throws inside as this manager
    // has no browser controller. The constructor has to catch it and put it in the status. The tab
    // is declared after the controller it points to, so it is destroyed first.
    TabUtils tab(&controller);
    const std::string missing = "The preset Browser Controller hasn't been created yet";
    EXPECT_EQ(controller.GetStatus().mMessage, missing) << "the designers box's filling";
    EXPECT_EQ(controller.GetStatus().mKind, Controller::kError);
    EXPECT_EQ(Items(tab.GetDesignersBox()), (Texts{"ALL#1"}));

    // The message and the kind are tested together, with 0 being the value of the error kind
    // checked above. A right text shown as a success or a warning would not count.
    const auto shows = [&controller, &missing]
    { return controller.GetStatus().mMessage == missing && controller.GetStatus().mKind == 0; };
    for (juce::Button* button : {static_cast<juce::Button*>(&tab.GetResetResultsButton()),
                                 static_cast<juce::Button*>(&tab.GetGetButton()),
                                 static_cast<juce::Button*>(&tab.GetCheckButton())})
    {
        // The status is blanked before each button. The three buttons lead to the same message, so
        // the one left by the button before would otherwise satisfy the wait at once.
        controller.SetStatus(Controller::kSuccess, "");
        // triggerClick() posts the click to the message loop instead of running it here, so its
        // effect has to be waited for.
        button->triggerClick();
        EXPECT_TRUE(SoundDesignLibrary::WaitFor(shows)) << button->getButtonText();
    }

    // The end of a task on this tab, once one instrument was found: the field would load the
    // choice's first preset.
    controller.SetCurrentTab(Controller::kUtilitiesTab);
    // The flag is forced, because the end of a task loads a preset only once one instrument has
    // been found. The line after it shows that the controller itself does throw, so the catching
    // is the tab's work.
    Access::SetSameInstrument(controller, true, controller.AllCalvenorPresets());
    EXPECT_THROW(controller.SelectPack("Keys"), std::runtime_error);
    controller.SetStatus(Controller::kSuccess, "");
    // No window and so no bar is there to end the task. It therefore stops at kFinished, and the
    // test calls FinishTask() itself. The observers are told inside that call, so an exception
    // from the tab would come out of it.
    controller.RunTask([] {}, true);
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&controller] { return controller.GetTaskState() == Controller::kFinished; }));
    EXPECT_NO_THROW(controller.FinishTask());
    EXPECT_TRUE(shows());
}

/** A button of the batch edits pressed over the bank "Keys", after `prepare` set its controls. */
struct EditClickCase
{
    // The label names the test; the status text and kind are those expected once the edit has
    // ended.
    const char* mLabel;
    std::function<void(TabUtils&)> mPrepare;
    std::function<juce::Button&(TabUtils&)> mButton;
    std::string mStatus;
    std::int32_t mKind;
    /** The bank's preset names afterwards, as the catalogue finds their files. */
    Texts mNames;
};

// The rows run on the same three presets of "Keys". Where a row lists names, they are those after
// the edit, so a row whose edit renames nothing repeats the original ones.
const EditClickCase kEditClickCases[] = {
    {"Prefix",
     [](TabUtils& tab) { tab.GetAffixField().setText("X_"); },
     [](TabUtils& tab) -> juce::Button& { return tab.GetAffixButton(); },
     "Affix Changed",
     Controller::kSuccess,
     {"X_Organ", "X_Piano", "X_Anon Keys"}},
    {"RemoveSuffix",
     [](TabUtils& tab)
     {
         // The suffix is taken out where it last occurs, not just at the very end, and with its
         // case: "Piano" becomes "Pian", "Anon Keys" becomes "Ann Keys", and "Organ" stays, having
         // a capital O alone. Item 2 selects the suffix in one box and the removal in the other.
         tab.GetAffixField().setText("o");
         tab.GetAffixPlaceBox().setSelectedId(2);
         tab.GetAffixActionBox().setSelectedId(2);
     },
     [](TabUtils& tab) -> juce::Button& { return tab.GetAffixButton(); },
     "Affix Changed",
     Controller::kSuccess,
     {"Organ", "Pian", "Ann Keys"}},
    // The affix as typed, its leading blank too.
    {"RemoveSuffixWithABlank",
     [](TabUtils& tab)
     {
         // With the blank, "Anon Keys" becomes "Anon". A trimmed affix would leave "Anon " with a
         // blank at its end, which is another name, and the lookup below would miss it.
         tab.GetAffixField().setText(" Keys");
         tab.GetAffixPlaceBox().setSelectedId(2);
         tab.GetAffixActionBox().setSelectedId(2);
     },
     [](TabUtils& tab) -> juce::Button& { return tab.GetAffixButton(); },
     "Affix Changed",
     Controller::kSuccess,
     {"Organ", "Piano", "Anon"}},
    // Names formatted already: nothing is stored, and the bar says so.
    {"Format",
     [](TabUtils&) {},
     [](TabUtils& tab) -> juce::Button& { return tab.GetFormatButton(); },
     "No preset name changed",
     Controller::kWarning,
     {"Organ", "Piano", "Anon Keys"}},
    {"InstrumentId",
     [](TabUtils& tab) { tab.GetInstrumentBox().setSelectedId(22 + 1); },
     [](TabUtils& tab) -> juce::Button& { return tab.GetInstrumentButton(); },
     "Instrument ID changed to " + JuceKestavoLib::GetInstrumentTableName(22) +
         " - Please reload the bank",
     Controller::kSuccess,
     {}},
    {"ResetAllMacros",
     [](TabUtils&) {},
     [](TabUtils& tab) -> juce::Button& { return tab.GetResetMacroButtons()[0]; },
     "Reset Macros Done",
     Controller::kSuccess,
     {"Organ", "Piano", "Anon Keys"}},
    {"RenameMacro2",
     [](TabUtils&) {},
     [](TabUtils& tab) -> juce::Button& { return tab.GetRenameMacroButtons()[2]; },
     "Rename Macros Done",
     Controller::kSuccess,
     {"Organ", "Piano", "Anon Keys"}},
    {"ReformatMacros",
     [](TabUtils&) {},
     [](TabUtils& tab) -> juce::Button& { return tab.GetReformatButton(); },
     "Reformat Macros Done",
     Controller::kSuccess,
     {"Organ", "Piano", "Anon Keys"}},
    {"Check",
     [](TabUtils&) {},
     [](TabUtils& tab) -> juce::Button& { return tab.GetCheckButton(); },
     "All presets shared the same instrument",
     Controller::kSuccess,
     {"Organ", "Piano", "Anon Keys"}},
};

class UtilitiesEditClickTest : public UtilitiesTabTest,
                               public ::testing::WithParamInterface<EditClickCase>
{
};

// The order matters: the bank is chosen first, then the row's controls are set, then the button is
// pressed. The edit works on the chosen pack and reads the controls at the click.
TEST_P(UtilitiesEditClickTest, TheButtonRunsItsEditOverTheBanksFiles)
{
    const EditClickCase& c = GetParam();
    TabUtils& tab = Open();
    ASSERT_TRUE(mController->SelectPack("Keys"));
    c.mPrepare(tab);
    Click(c.mButton(tab));
    EXPECT_EQ(mController->GetStatus().mMessage, c.mStatus);
    EXPECT_EQ(mController->GetStatus().mKind, c.mKind);
    // The identity is built from the expected name, so a preset that kept its old one gives an
    // empty path. An empty list of names, as in the "InstrumentId" row, leaves the status as the
    // whole check.
    for (const std::string& name : c.mNames)
    {
        const PresetDataId identity =
            TestSupport::PresetsRootBuilder::MakePreset(name, "Keys", true).id;
        const std::string path = mLibrary.mBrowser->FindPresetFilePath(identity, true);
        PresetData stored;
        // The path is tested before it is read, and a failure lets the loop go on to the other
        // names. The last check compares the name stored inside the file, which could differ from
        // the one the catalogue knows.
        EXPECT_TRUE(!path.empty() &&
                    PresetData::ReadPresetFile(std::filesystem::u8path(path), stored, 0))
            << name;
        EXPECT_EQ(stored.id.name, name);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, UtilitiesEditClickTest, ::testing::ValuesIn(kEditClickCases),
                         [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(UtilitiesTabTest, AnEffectWithHiddenVariationsConvertsTheBankToTheChosenOne)
{
    using JuceKestavoLib::InstrumentVariation;
    using JuceKestavoLib::InstrumentVariationTable;
    using JuceKestavoLib::ProductRow;
    using JuceKestavoLib::ProductTable;
    const ProductTable& builtin = ProductTable::Builtin();
    std::vector<ProductRow> rows;
    // The rows are copied from the built-in table and one category is changed, so every other
    // product keeps its values. The local table is declared before its override and is therefore
    // destroyed after it.
    for (std::uint32_t id = 0; id < ProductTable::kRowCount; ++id)
        rows.push_back(*builtin.Find(id));
    rows[Controller::kInstrumentId].category = ProductTable::kEffectCategory;
    const ProductTable table(rows, builtin.GetShortNames());
    const ProductTable::ScopedOverride effect(table);
    const InstrumentVariationTable::Map variations{
        {Controller::kInstrumentId,
         InstrumentVariation{"FX Variation", {"Mono", "Stereo"}, false}}};
    // Both overrides stand before Open(), because the variation row is expected to be visible and
    // filled right after the tab is built.
    const InstrumentVariationTable::ScopedOverride hidden(variations);

    TabUtils& tab = Open();
    ASSERT_TRUE(tab.GetVariationButton().isVisible());
    EXPECT_EQ(Items(tab.GetVariationBox()), (Texts{"Mono#1", "Stereo#2"}));
    ASSERT_TRUE(mController->SelectPack("Keys"));
    // The box numbers the labels from 1, so item 2 is "Stereo". The converted copies go into a
    // bank named after the label and hold 1.0 in "FX Variation", the value of the second of the
    // two labels.
    tab.GetVariationBox().setSelectedId(2);
    Click(tab.GetVariationButton());
    EXPECT_EQ(mController->GetStatus().mMessage,
              "Convert to VariationStereo: OK (Presets :3 created, 0 replaced, 0 left)");
    for (const char* name : {"Organ", "Piano", "Anon Keys"})
    {
        const PresetDataId identity =
            TestSupport::PresetsRootBuilder::MakePreset(name, "Stereo", true).id;
        PresetData copy;
        const std::string path = mLibrary.mBrowser->FindPresetFilePath(identity, true);
        ASSERT_TRUE(!path.empty() &&
                    PresetData::ReadPresetFile(std::filesystem::u8path(path), copy, 0))
            << name;
        EXPECT_FLOAT_EQ(copy.parameters.at("FX Variation"), 1.0f) << name;
    }
}

TEST_F(UtilitiesTabTest, SetWithoutAnInstrumentChosenLeavesTheBankWhereItIs)
{
    TabUtils& tab = Open();
    ASSERT_TRUE(mController->SelectPack("Keys"));
    // Id 0 is the ComboBox's "nothing selected". As a product's id is the item's id less one, 0
    // stands for no product and has to be refused before any file is touched.
    ASSERT_EQ(tab.GetInstrumentBox().getSelectedId(), 0) << "the box opens on \"Instrument\"";
    Click(tab.GetInstrumentButton());
    EXPECT_EQ(mController->GetStatus().mMessage, TabUtils::kNoInstrumentChosen);
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    for (const char* name : {"Organ", "Piano", "Anon Keys"})
    {
        const PresetDataId identity =
            TestSupport::PresetsRootBuilder::MakePreset(name, "Keys", true).id;
        EXPECT_FALSE(mLibrary.mBrowser->FindPresetFilePath(identity, true).empty()) << name;
    }
}

TEST_F(UtilitiesTabTest, CheckOnAnEmptyChoiceFindsOneInstrumentAndOpensTheNames)
{
    TabUtils& tab = Open();
    // No pack was selected, so there is no preset to compare and the check succeeds on the empty
    // set. That success is enough to let the parameter field offer real names.
    Click(tab.GetCheckButton());
    EXPECT_EQ(mController->GetStatus().mMessage, "All presets shared the same instrument");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);
    TypeaheadEditor& field = tab.GetParameterField();
    field.mouseDown(PressIn(field.GetTextField()));
    EXPECT_EQ(field.GetNames(), (Texts{"Cutoff", "VCF Cutoff", "Resonance"}));
}

TEST_F(UtilitiesTabTest, TheTabsOwnStatusesReachTheBarAfterItsFlashHasEnded)
{
    TabUtils& tab = Open();
    auto& bar = *mWindow->GetInfoBar();
    // The bar shows a status only while its flash runs: each status starts a new one.
    const auto shownAfterTheFlash = [this, &bar](juce::Button& button)
    {
        // The flash is run down by calling the timer's callback directly, which takes no real
        // time. The bound of 1000 ticks ends the loop should the timer not stop, and the check
        // after it then fails instead of hanging.
        for (int tick = 0; tick < 1000 && bar.isTimerRunning(); ++tick)
            bar.timerCallback();
        EXPECT_FALSE(bar.isTimerRunning());
        Click(button);
        // The status is copied and returned, since the wait shows merely that the bar and the
        // controller agree. The caller compares the text itself.
        const std::string status = mController->GetStatus().mMessage;
        EXPECT_TRUE(SoundDesignLibrary::WaitFor(
            [&bar, &status] { return bar.GetLabel().getText().toStdString() == status; }))
            << "the bar still shows " << bar.GetLabel().getText().toStdString();
        return status;
    };

    EXPECT_EQ(shownAfterTheFlash(tab.GetCheckButton()), "All presets shared the same instrument");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kSuccess);

    // A bank of two instruments, as the browser's result list holds it.
    PresetData other =
        TestSupport::PresetsRootBuilder::MakePreset("Far Lead", "Others", true, "Lead", "Anna", 5);
    // The second preset must exist as a file and in the catalogue before the list can name it. Its
    // instrument is 5, which differs from that of the bank "Keys".
    const std::string otherPath =
        mLibrary.mLibrary.Write("Veltrane V2/Factory/Others/Far Lead", other);
    mLibrary.mBrowser->AddOrUpdatePresetFromFile(other.id, otherPath, 0, true);
    const PresetDataId organ =
        TestSupport::PresetsRootBuilder::MakePreset("Organ", "Keys", true).id;
    // The browser's result rows are replaced by hand with one preset of each instrument. Selecting
    // the full result list then gives the controller exactly these two.
    auto& rows = mLibrary.mBrowser->GetPresetBrowserModel().mResultRows;
    rows.clear();
    for (const auto& [identity, path] :
         {std::pair(organ, mLibrary.mBrowser->FindPresetFilePath(organ, true)),
          std::pair(other.id, otherPath)})
    {
        JuceKestavoLib::PresetResultRow row;
        row.id = identity;
        row.path = path;
        rows.push_back(row);
    }
    ASSERT_TRUE(mController->SelectPack(Controller::kFullResultList));
    EXPECT_EQ(shownAfterTheFlash(tab.GetCheckButton()),
              "All presets doesnt share the same instrument");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    EXPECT_FALSE(mController->AllSameInstrument());

    // Get mode without a value.
    ASSERT_EQ(tab.GetOperatorBox().getText(), "==");
    tab.GetValueField().clear();
    EXPECT_EQ(shownAfterTheFlash(tab.GetGetButton()), "Wrong value");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
}

TEST_F(UtilitiesTabTest, EachResetMacrosButtonResetsItsChoiceBeforeItsClickReturns)
{
    TabUtils& tab = Open();
    ASSERT_TRUE(mController->SelectPack("Keys"));
    // The manager hands back each loaded preset as the plug-in's state, so a rebuilt macro has a
    // state to be stored from.
    mLibrary.mManager.mStateOf = [](const PresetData& loaded) { return loaded; };
    // "All" removes every macro without the plug-in; "1" to "4" rebuild macro 0 to 3 there.
    const char* const choices[] = {"", "0", "1", "2", "3"};
    for (std::size_t i = 0; i < tab.GetResetMacroButtons().size(); ++i)
    {
        mLibrary.mManager.mCalls.clear();
        // The mark replaces the message of the button before, which is the same text. "Reset
        // Macros Done" must therefore come from this click.
        mController->SetStatus(Controller::kSuccess, kClickMark);
        // The handler is called directly and nothing is waited for afterwards. The checks that
        // follow hold only if the whole reset ran before it returned.
        tab.buttonClicked(&tab.GetResetMacroButtons()[i]);
        EXPECT_EQ(mController->GetStatus().mMessage, "Reset Macros Done") << i;
        EXPECT_EQ(mController->GetTaskState(), Controller::kIdle) << i;
        Texts reloads;
        // Calls are recorded as text. The prefix "reload 0 " has nine characters, so "reload 0 2"
        // leaves "2", the index of the rebuilt macro. The bank has three presets, so a numbered
        // button gives its index three times and "All" gives none.
        for (const std::string& call : mLibrary.mManager.mCalls)
            if (call.rfind("reload 0 ", 0) == 0)
                reloads.push_back(call.substr(9));
        const Texts expected = *choices[i] == '\0' ? Texts{} : Texts(3, std::string(choices[i]));
        EXPECT_EQ(reloads, expected) << tab.GetResetMacroButtons()[i].getButtonText();
    }
}

TEST_F(UtilitiesTabTest, ATaskEndOnThisTabLoadsTheChoicesFirstPresetUnlessItIsTheCurrentOne)
{
    TabUtils& tab = Open();
    ASSERT_TRUE(mController->SelectPack("Keys"));
    // The check has to run first, because a task's end loads a preset only when one instrument was
    // found.
    Click(tab.GetCheckButton());
    ASSERT_TRUE(mController->AllSameInstrument());
    const PresetDataId first = mController->GetPresetsToProcess().front();
    const std::string path = mLibrary.mBrowser->FindPresetFilePath(first, true);
    ASSERT_FALSE(path.empty());

    // A task of this tab ends: the bar's tick tells the observers.
    mLibrary.mManager.mLoadRequests.clear();
    // The list was cleared just above, as the end of the check may have asked for a load of its
    // own. Formatting suits as the task, since it leaves these names and so the path taken before
    // as they are.
    Click(tab.GetFormatButton());
    ASSERT_EQ(mLibrary.mManager.mLoadRequests.size(), 1u);
    const JuceKestavoLib::PresetLoadRequest& request = mLibrary.mManager.mLoadRequests.back();
    EXPECT_EQ(request.mPath, path);
    EXPECT_EQ(request.mPart, 0);
    EXPECT_EQ(request.mAsync, 0);

    // The plug-in plays it already: nothing is loaded.
    PresetData current;
    ASSERT_TRUE(PresetData::ReadPresetFile(std::filesystem::u8path(path), current, 0));
    // The second run differs in one thing, the plug-in's current preset, so the missing request is
    // due to that alone.
    mLibrary.mManager.SetCurrentPreset(current, path, 0);
    mLibrary.mManager.mLoadRequests.clear();
    Click(tab.GetFormatButton());
    EXPECT_TRUE(mLibrary.mManager.mLoadRequests.empty());
}

TEST_F(UtilitiesTabTest, ThePackChoiceRefillsTheHiddenPresetsBoxAndKeepsItsStatus)
{
    TabUtils& tab = Open();
    ASSERT_TRUE(mController->SelectPack("Keys"));
    // The names are sorted and numbered from 1. Filling the box must not overwrite the status that
    // the pack's choice has set.
    EXPECT_EQ(Items(tab.GetPresetsBox()), (Texts{"Anon Keys#1", "Organ#2", "Piano#3"}));
    EXPECT_EQ(mController->GetStatus().mMessage, "Selected Pack Keys");
}

TEST_F(UtilitiesTabTest, ThePressOffersTheCheckMessageUntilOneInstrumentWasFound)
{
    TabUtils& tab = Open();
    TypeaheadEditor& field = tab.GetParameterField();
    field.mouseDown(PressIn(field.GetTextField()));
    EXPECT_EQ(field.GetNames(), (Texts{TypeaheadEditor::kCheckMessage}));
    EXPECT_EQ(mController->GetStatus().mMessage, TypeaheadEditor::kCheckMessage);
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kError);
    Enter(field, "cut");
    EXPECT_TRUE(field.GetMatches().empty());

    // Setting the flag directly opens the field without running the check, so the status seen next
    // is the field's own.
    Access::SetSameInstrument(*mController, true, mController->AllCalvenorPresets());
    field.mouseDown(PressIn(field.GetTextField()));
    EXPECT_EQ(field.GetNames(), (Texts{"Cutoff", "VCF Cutoff", "Resonance"}));
    EXPECT_EQ(mController->GetStatus().mMessage, "Retrieving parameters");
    EXPECT_EQ(mController->GetStatus().mKind, Controller::kWarning);
    // The press applies the text already typed, "cut", to the fresh names. It matches without
    // regard to case and anywhere in the name, which is why "VCF Cutoff" is found too.
    EXPECT_EQ(field.GetMatches(), (Texts{"Cutoff", "VCF Cutoff"})) << "the text typed before";
    // An empty text matches every name, so clearing the field brings the full list back.
    Enter(field, "");
    EXPECT_EQ(field.GetMatches(), (Texts{"Cutoff", "VCF Cutoff", "Resonance"}));
    Enter(field, "xyz");
    EXPECT_TRUE(field.GetMatches().empty());
    EXPECT_EQ(field.GetPopup(), nullptr) << "no match closes it";
    EXPECT_FALSE(field.IsListeningToTheDesktop());
}

TEST_F(UtilitiesTabTest, MatchingLowerCasesOnlyAToZAndComparesEveryOtherByteAsItIs)
{
    TabUtils& tab = Open();
    mLibrary.mManager.mSlotParameters = {
        {1, "INIT Level"}, {2, "init level"}, {3, std::string("\xc4\xb0nit")}, {4, "Ini/../t;"}};
    Access::SetSameInstrument(*mController, true, mController->AllCalvenorPresets());
    TypeaheadEditor& field = tab.GetParameterField();
    field.mouseDown(PressIn(field.GetTextField()));
    Enter(field, "INI");
    EXPECT_EQ(field.GetMatches(), (Texts{"INIT Level", "init level", "Ini/../t;"}));
    // The last text had matches, so the popup is still open and is closed before the test ends.
    field.ClosePopup();
}

} // namespace
} // namespace Kestavo::SoundDesignTest
