/*
 * Exercises the bank list end to end: folders are made on disk, the list is built from XML,
 * SetFolder scans the sample root, and the tests then read the rows or the calls recorded by the
 * owner. Factory rows come from the "Factory" folder below the root and user rows from "User".
 * Options such as the default user bank, the subfolder and the write flag are set before
 * SetFolder, because that call turns them into rows. Clicks and keys go straight to the
 * components, so no window is needed.
 */
#include "SampleBrowserFixture.h"
#include "SignalRecorder.h"

using namespace Kestavo;
using namespace Kestavo::SampleBrowserTest;

namespace
{
using Strings = std::vector<std::string>;

class SampleBankListTest : public SampleBrowserFixture
{
protected:
    /** A bank list over the sample root; without a default user bank name the user rows are
        left out unless asked for. */
    SampleBankList& Banks(const std::string& attributes = "", bool showUser = false,
                          int width = 300)
    {
        SampleBankList& list = BuildBankList(attributes, width);
        // Both setters run before the test calls SetFolder, so the first scan already sees them. A
        // test may still replace the bank name in between, and then just the later name gets a
        // folder.
        list.SetShowUser(showUser);
        list.SetDefaultUserBank("My Bank");
        return list;
    }
};

// Byte order puts "A" (0x41) before "a" (0x61) and "b" (0x62), whatever order the folders were
// made in. Having both "A" and "a" needs a file system that tells case apart.
TEST_F(SampleBankListTest, FactoryBanksAreListedInByteOrderWithoutTheFilesBesideThem)
{
    Folder("Factory/b");
    Folder("Factory/A");
    Folder("Factory/a");
    File("Factory/loose.wav");
    // User rows are switched off here, so this file checks that nothing under "User" slips in
    // among the factory rows.
    File("User/loose.wav");
    SampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    EXPECT_EQ(Names(list), (Strings{"A", "a", "b"}));
    for (const auto& row : list.GetRows())
    {
        EXPECT_TRUE(row->IsProtected());
        EXPECT_EQ(row->GetRemoveButton(), nullptr) << "a factory bank";
        ASSERT_NE(row->GetLogo(), nullptr);
        EXPECT_EQ(row->GetLogo()->GetText(), "\xEE\xA4\x80");
        EXPECT_EQ(row->GetContainer(), nullptr);
    }
}

// One row of the ignore table: the raw attribute text, the factory folders to create, and the
// names that must remain, in listed order.
struct IgnoreCase
{
    const char* mIgnore;
    Strings mFolders;
    Strings mListed;
};

class SampleBankListIgnoreTest : public SampleBankListTest,
                                 public ::testing::WithParamInterface<IgnoreCase>
{
};

TEST_P(SampleBankListIgnoreTest, IgnoredBanksAreLeftOutByTheirExactName)
{
    const IgnoreCase& row = GetParam();
    for (const std::string& folder : row.mFolders)
    {
        Folder("Factory/" + folder);
    }
    // The attribute text goes into the XML unchanged, so leading spaces and empty parts between
    // commas reach the list as written.
    SampleBankList& list = Banks(std::string("ignore-banks=\"") + row.mIgnore + "\"");
    list.SetFolder(Root(), true, false, false);
    EXPECT_EQ(Names(list), row.mListed) << row.mIgnore;
}

// Names are split at commas and compared whole. "x,,y" drops x and y and its empty part matches
// nothing; " z" keeps its space, so it drops the folder " z" but not "z"; "," drops nothing; "X"
// leaves "x" because case counts.
const IgnoreCase kIgnoreCases[] = {
    {"x,,y", {"x", "y", "z"}, {"z"}}, {" z", {"z", " z"}, {"z"}}, {" z", {"z"}, {"z"}},
    {",", {"X", "x"}, {"X", "x"}},    {"X", {"X", "x"}, {"x"}},
};

INSTANTIATE_TEST_SUITE_P(Banks, SampleBankListIgnoreTest, ::testing::ValuesIn(kIgnoreCases));

TEST_F(SampleBankListTest, TheDefaultUserBankIsCreatedAndComesFirstAmongTheUserRows)
{
    Folder("Factory/Strings");
    Folder("User/Aaa");
    Folder("User/Zzz");
    SampleBankList& list = Banks("", true);
    // Replaces the "My Bank" set by Banks() before any scan, which is why no "My Bank" row or
    // folder is expected below.
    list.SetDefaultUserBank("Mine");
    list.SetFolder(Root(), true, false, false);
    EXPECT_TRUE(std::filesystem::is_directory(mSamples.Path() / "User" / "Mine"));
    // Factory rows come first, then the default user bank, then the other user banks in order.
    // "Mine" would sort between "Aaa" and "Zzz", so its place shows that it is put ahead on
    // purpose.
    EXPECT_EQ(Names(list), (Strings{"Strings", "Mine", "Aaa", "Zzz"}));
    SampleBrowserItem& mine = Row(list, 1);
    EXPECT_TRUE(mine.IsProtected());
    EXPECT_EQ(mine.GetLogo(), nullptr);
    EXPECT_EQ(mine.GetRemoveButton(), nullptr) << "protected, the write flag off";
    // The container is what separates the two kinds of row: user rows point back to the list,
    // factory rows hold null.
    EXPECT_EQ(mine.GetContainer(), &list);
    SampleBrowserItem& other = Row(list, 2);
    EXPECT_FALSE(other.IsProtected());
    EXPECT_NE(other.GetRemoveButton(), nullptr);
    EXPECT_EQ(other.GetContainer(), &list);
}

TEST_F(SampleBankListTest, TheBankSubfolderIsCreatedWithItsParentsAndListed)
{
    // The sample root starts empty, so "User", the subfolder and the bank all have to be created
    // by the scan. The row carries just the last path part as its name.
    SampleBankList& list = Banks("", true);
    list.SetBankSubfolder("Veltrane");
    list.SetFolder(Root(), true, false, false);
    EXPECT_TRUE(std::filesystem::is_directory(mSamples.Path() / "User" / "Veltrane" / "My Bank"));
    EXPECT_EQ(Names(list), (Strings{"My Bank"}));
}

TEST_F(SampleBankListTest, AUserFolderThatCannotBeMadeLogsAndGivesNoUserRows)
{
    Folder("Factory/Strings");
    // A regular file takes the name "User", so no directory can be created at or below that path.
    File("User");
    // The capture has to exist before SetFolder, since the error is logged during the scan.
    TestSupport::LogCapture log;
    SampleBankList& list = Banks("", true);
    list.SetFolder(Root(), true, false, false);
    EXPECT_EQ(Names(list), (Strings{"Strings"}));
    EXPECT_TRUE(log.Contains("sample", LogLevel::Error,
                             "Failed to create sample default user bank directory: "))
        << log.Dump();
}

// The user or factory word given to the owner follows from the bank's name here, not from the
// folder it was found in: user rows are off, yet "My Bank" is reported as a user bank.
TEST_F(SampleBankListTest, AFactoryBankNamedLikeTheDefaultUserBankIsReportedAsAUserBank)
{
    Folder("Factory/My Bank");
    Folder("Factory/Other");
    SampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    Click(Row(list, 0));
    Click(Row(list, 1));
    EXPECT_EQ(mOwner.mCalls, (Strings{"OnBankChosen My Bank user", "OnBankChosen Other factory"}));
    EXPECT_EQ(list.GetSelectedName(), "Other");
    EXPECT_EQ(list.GetSelectedIndex(), 1u);
}

TEST_F(SampleBankListTest, TheAdditionalRowComesFirstAndItsClickIsSignalledBeforeTheOwnerHearsIt)
{
    Folder("Factory/A");
    SampleBankList& list = Banks(R"(additional-element-name="All Banks")");
    list.SetFolder(Root(), true, false, false);
    ASSERT_EQ(Names(list), (Strings{"All Banks", "A"}));
    EXPECT_NE(Row(list, 0).GetLogo(), nullptr);
    auto* signal = TestSupport::SignalOf<void(int32_t)>(list, "IsAdditionalElementClick");
    ASSERT_NE(signal, nullptr);
    // The signal handler writes into the same vector as the owner, so one comparison proves the
    // order between signal and owner call.
    signal->connect([this](int32_t n) { mOwner.mCalls.push_back("signal " + std::to_string(n)); });

    Click(Row(list, 0));
    Click(Row(list, 0)); // the selected row: nothing
    Click(Row(list, 1));
    // The signal carries 1 for the additional row and 0 for an ordinary bank. The second click on
    // the selected row adds neither a signal nor an owner call.
    EXPECT_EQ(mOwner.mCalls, (Strings{"signal 1", "OnBankChosen All Banks factory", "signal 0",
                                      "OnBankChosen A factory"}));
}

// A key that changes the selection tells the owner just as a click does. ClearSelection is silent,
// and so is up on the first row, though that key still counts as handled.
TEST_F(SampleBankListTest, ArrowKeysStepThroughTheRowsAndRightGoesToTheOwner)
{
    Folder("Factory/A");
    Folder("Factory/B");
    Folder("Factory/C");
    SampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    const juce::KeyPress up(juce::KeyPress::upKey);
    const juce::KeyPress down(juce::KeyPress::downKey);

    EXPECT_TRUE(list.keyPressed(up)) << "no selection: the first row";
    EXPECT_EQ(list.GetSelectedIndex(), 0u);
    EXPECT_TRUE(list.keyPressed(up)) << "the first row: nothing";
    EXPECT_EQ(list.GetSelectedIndex(), 0u);
    EXPECT_TRUE(list.keyPressed(down));
    EXPECT_TRUE(list.keyPressed(down));
    EXPECT_EQ(list.GetSelectedName(), "C");
    EXPECT_TRUE(list.keyPressed(down)) << "the last row wraps";
    EXPECT_EQ(list.GetSelectedIndex(), 0u);
    list.ClearSelection();
    EXPECT_TRUE(list.keyPressed(down)) << "no selection: the first row";
    EXPECT_EQ(list.GetSelectedIndex(), 0u);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    // The left key is refused, so JUCE can offer it to a parent component.
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    // In order: up selects A, two downs give B and C, the wrap gives A, and down after clearing
    // gives A again. The second up leaves no entry.
    EXPECT_EQ(mOwner.mCalls,
              (Strings{"OnBankChosen A factory", "OnBankChosen B factory", "OnBankChosen C factory",
                       "OnBankChosen A factory", "OnBankChosen A factory", "OnRightKey"}));
}

TEST_F(SampleBankListTest, RowsArePlacedByTheListWidth)
{
    Folder("Factory/A");
    Folder("Factory/B");
    Folder("Factory/C");
    SampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    // Three rows of 51 with a gap of 10 make a pitch of 61, and one further pitch is added below
    // them: (3 + 1) x 61 = 244. This replaces the height of 100 in the XML.
    EXPECT_EQ(list.getHeight(), 244) << "4 pitches of 61";
    EXPECT_EQ(Row(list, 1).getBounds(), juce::Rectangle<int>(0, 61, 274, 51));
    EXPECT_EQ(Row(list, 2).getBounds(), juce::Rectangle<int>(0, 122, 274, 51));
}

TEST_F(SampleBankListTest, TheDeleteMessageNamesTheBankAndTheSampleType)
{
    Folder("User/Old");
    SampleBankList& list = Banks(R"(sample-type="impulse")", true);
    list.SetFolder(Root(), true, false, false);
    ASSERT_EQ(Names(list), (Strings{"My Bank", "Old"}));
    // Row 0 is the default user bank, which has no remove button without the write flag, so the
    // ordinary user bank in row 1 is used.
    Button& remove = *Row(list, 1).GetRemoveButton();
    EXPECT_EQ(remove.getName(), "Old_Remove");
    Click(remove);
    JuceKestavoLib::MessagePopup& popup = Popup();
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.GetTitle()->GetText(), "Delete");
    // The sample type "impulse" from the attribute appears with a plural s in both sentences.
    EXPECT_EQ(popup.GetMessage()->GetText(),
              "Are you sure you want to delete bank Old ? All presets using impulses coming from "
              "this bank will be affected.\nIf any impulses of this bank were used in the current "
              "preset, they will be removed from their slots.");
    // The remove click opens the popup and neither selects the bank nor deletes it. The owner
    // hears of the deletion after the first popup button is clicked.
    EXPECT_TRUE(mOwner.mCalls.empty());
    Click(*popup.GetButtonSlot(0).mButton);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(mOwner.mCalls, (Strings{"DeleteBank Old"}));
}

TEST_F(SampleBankListTest, ProtectedRowsOfferRemovalOnlyWithTheWriteFlag)
{
    Folder("Factory/A");
    // Set before SetFolder so that the flag already holds when the rows are made.
    mPresetManager.mWrite = true;
    SampleBankList& list = Banks("", true);
    list.SetFolder(Root(), true, false, false);
    ASSERT_EQ(Names(list), (Strings{"A", "My Bank"}));
    EXPECT_NE(Row(list, 0).GetRemoveButton(), nullptr);
    EXPECT_EQ(Row(list, 0).GetContainer(), nullptr) << "a factory row asks nobody";
    EXPECT_NE(Row(list, 1).GetRemoveButton(), nullptr);
}

TEST_F(SampleBankListTest, AMissingPathKeepsTheRowsAndTheFolder)
{
    Folder("Factory/A");
    SampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    // Comparing the row's address later shows that the old rows were kept, not rebuilt with equal
    // names.
    const SampleBrowserItem* first = &Row(list, 0);
    list.SetFolder(Root() + "/nowhere", true, false, false);
    EXPECT_EQ(list.GetCurrentFolder(), Root());
    EXPECT_EQ(&Row(list, 0), first);
    Folder("Factory/B");
    // The second argument forces a rescan. Without it, an unchanged path leaves the rows alone
    // even though "B" now exists on disk.
    list.SetFolder(Root(), false, false, false);
    EXPECT_EQ(Names(list), (Strings{"A"})) << "the same folder without force";
    list.SetFolder(Root(), true, false, false);
    EXPECT_EQ(Names(list), (Strings{"A", "B"}));
}

TEST_F(SampleBankListTest, NamesThatAreNotUtf8AreKeptByteForByte)
{
    // The bytes 0xFF and 0xFE never occur in valid UTF-8, so any round trip through a decoded
    // string would alter the name and break both the comparison and SelectItem.
    const std::string name = "bank\xFF\xFE";
    Folder("Factory/" + name);
    SampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    ASSERT_EQ(Names(list), (Strings{name}));
    list.SelectItem(name);
    EXPECT_EQ(list.GetSelectedIndex(), 0u);
    Row(list, 0).setVisible(true);
    // Painting into an image runs the text drawing code with the invalid bytes, without needing a
    // window.
    const juce::Image picture =
        Row(list, 0).createComponentSnapshot(Row(list, 0).getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(picture.isValid());
}
} // namespace
