/*
 * Checks the bank list, its rows and the folder list file against real folders and files under the
 * fixture's samples root. The bank tests create folders, build the list from XML through Banks and
 * call SetFolder to fill the rows, while NewRecordingOwner collects reports as strings, so one
 * comparison covers both content and order. The folder list tests use SampleFolderList alone and
 * compare the file's bytes or what a new read returns. Parameterised cases cover the steps of
 * MoveSelection and several unusable files.
 */
#include "SampleBrowser/NewSampleBankList.h"

#include "Preset/SafeFileWrite.h"
#include "SampleBrowser/SampleFolderList.h"
#include "SampleBrowserFixture.h"
#include "widgets/displays/ZoomableComponent.h"

using namespace Kestavo;
using namespace Kestavo::SampleBrowserTest;
using JuceKestavoLib::NewSampleBankList;
using JuceKestavoLib::NewSampleBrowserItem;
using JuceKestavoLib::NewSampleBrowserList;
using JuceKestavoLib::SampleFolderList;
using JuceKestavoLib::SampleItemStyle;

namespace
{
using Strings = std::vector<std::string>;

/** Records the new bank list's reports in order. */
class NewRecordingOwner : public NewSampleBankList::Owner
{
public:
    void OnBankChosen(const std::string& name, bool factory) override
    {
        mCalls.push_back("OnBankChosen " + name + (factory ? " factory" : " user"));
    }

    void DeleteBank(const std::string& name) override { mCalls.push_back("DeleteBank " + name); }

    void OnRightKey() override { mCalls.push_back("OnRightKey"); }

    std::vector<std::string> mCalls;
};

// Binary mode keeps line ends as they are, so two results can be compared byte for byte. A file
// that cannot be opened gives an empty string.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class NewSampleBankListTest : public SampleBrowserFixture
{
protected:
    // Builds the interface with the list inside a zoomable component, the parent its
    // initialisation demands. The owner and the default user bank "D" are set before any
    // SetFolder, which is why "D" shows up in rows of tests that never create it.
    NewSampleBankList& Banks(const std::string& attributes = "", int width = 300)
    {
        Build(InZoomable(R"(<newsamplebanklist title="Banks" x="0" y="0" w=")" +
                             std::to_string(width) + R"(" h="100" )" + attributes + "/>",
                         "Banks"));
        NewSampleBankList& list = Built<NewSampleBankList>("Banks", "new bank list");
        list.SetOwner(&mNewOwner);
        list.SetDefaultUserBank("D");
        return list;
    }

    static Strings RowNames(const NewSampleBrowserList& list)
    {
        Strings names;
        for (const auto& row : list.GetRows())
        {
            names.push_back(row->GetName());
        }
        return names;
    }

    // Must run before SetFolder, which reads the file while it fills the rows. The stream is a
    // temporary, so the file is complete and closed when the statement ends.
    void WriteFolderFile(const std::string& text) const
    {
        std::ofstream(mSamples.Path() / SampleFolderList::kFileName, std::ios::binary) << text;
    }

    std::filesystem::path FolderFile() const
    {
        return mSamples.Path() / SampleFolderList::kFileName;
    }

    NewRecordingOwner mNewOwner;
};

TEST_F(NewSampleBankListTest, BankModeListsFactoryThenTheDefaultUserBankThenTheOthers)
{
    Folder("Factory/B");
    Folder("Factory/A");
    // "Z" is created before "D", and further down "D" still has to come ahead of "Z", as the
    // default user bank and not by order of creation.
    Folder("User/Z");
    Folder("User/D");
    // A file beside the banks must not become a row.
    File("Factory/loose.wav");
    NewSampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    EXPECT_EQ(RowNames(list), (Strings{"A", "B", "D", "Z"}));
    const auto& rows = list.GetRows();
    EXPECT_TRUE(rows[0]->IsReadOnly());
    EXPECT_EQ(rows[0]->GetRemoveButton(), nullptr) << "read-only without the write flag";
    EXPECT_EQ(rows[0]->GetContainer(), nullptr);
    ASSERT_NE(rows[0]->GetLogo(), nullptr);
    EXPECT_EQ(rows[0]->GetLogo()->GetText(), "\xEE\xA4\x80");
    // Row 2 is "D": the default user bank carries the none-item flag, the other user bank does
    // not.
    EXPECT_TRUE(rows[2]->IsNoneItem());
    EXPECT_FALSE(rows[3]->IsNoneItem());
    ASSERT_NE(rows[3]->GetRemoveButton(), nullptr);
    EXPECT_EQ(rows[3]->GetRemoveButton()->getName(), "Z_Remove");
    EXPECT_EQ(rows[3]->GetRemoveButton()->GetText(), "\xEE\xA8\x8A");
    // User banks show another logo glyph than factory banks.
    EXPECT_EQ(rows[3]->GetLogo()->GetText(), "\xEE\xAA\x82");
    EXPECT_EQ(rows[3]->GetContainer(), &list);
}

TEST_F(NewSampleBankListTest, IgnoredBanksAreLeftOutAndEmptyPiecesIgnoreNothing)
{
    for (const char* bank : {"Old", "Tmp", "Keep"})
    {
        Folder(std::string("Factory/") + bank);
    }
    NewSampleBankList& list = Banks(R"(ignore-banks="Old,,Tmp")");
    // The text splits into "Old", an empty piece and "Tmp"; the empty piece is dropped.
    EXPECT_EQ(list.GetIgnoredBanks(), (Strings{"Old", "Tmp"}));
    list.SetFolder(Root(), true, false, false);
    EXPECT_EQ(RowNames(list), (Strings{"Keep", "D"}));
}

TEST_F(NewSampleBankListTest, TheFirstPopulationCreatesTheUserFolderAndTheDefaultBank)
{
    // No "User" folder exists yet, so both it and "D" must come from the call to SetFolder.
    Folder("Factory/A");
    NewSampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    EXPECT_TRUE(std::filesystem::is_directory(mSamples.Path() / "User" / "D"));
    EXPECT_EQ(RowNames(list), (Strings{"A", "D"}));
}

TEST_F(NewSampleBankListTest, AFactoryBankNamedLikeTheDefaultUserBankReachesTheOwnerAsAUserBank)
{
    Folder("Factory/D");
    Folder("Factory/F");
    NewSampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    // Two rows bear the name "D": row 0 from the factory folder, row 2 from the user folder.
    ASSERT_EQ(RowNames(list), (Strings{"D", "F", "D"}));
    // Without a selection the first step lands on row 0 and the second on row 1. Row 0 is a
    // factory row, yet it is reported as a user bank because its name equals the default user
    // bank's.
    list.MoveSelection(1, true, true);
    list.MoveSelection(1, true, true);
    EXPECT_EQ(mNewOwner.mCalls, (Strings{"OnBankChosen D user", "OnBankChosen F factory"}));
}

TEST_F(NewSampleBankListTest, WithoutAnItemHeightRowsFollowTheListWidth)
{
    Folder("Factory/A");
    Folder("Factory/B");
    NewSampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    // 0.17 x 300 = 51 high, gap 10, right padding 25; content (51 + 10) x (3 + 1).
    EXPECT_EQ(list.GetRows()[1]->getBounds(), juce::Rectangle<int>(0, 61, 275, 51));
    EXPECT_EQ(list.getHeight(), 244);
}

TEST_F(NewSampleBankListTest, AnItemHeightAndPaddingsAreTakenAsGiven)
{
    Folder("Factory/A");
    NewSampleBankList& list = Banks(R"(item-height="30" item-padding-x="4" item-padding-y="2")");
    list.SetFolder(Root(), true, false, false);
    // Row 1 starts at 30 + 2 = 32 and is 300 - 4 = 296 wide. The content holds the two rows and
    // one more: 32 x 3 = 96.
    EXPECT_EQ(list.GetRows()[1]->getBounds(), juce::Rectangle<int>(0, 32, 296, 30));
    EXPECT_EQ(list.getHeight(), 96);
}

TEST_F(NewSampleBankListTest, ArrowKeysStepAndRightGoesToTheOwner)
{
    Folder("Factory/A");
    Folder("Factory/B");
    NewSampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    ASSERT_EQ(RowNames(list), (Strings{"A", "B", "D"}));
    const juce::KeyPress up(juce::KeyPress::upKey);
    const juce::KeyPress down(juce::KeyPress::downKey);
    EXPECT_TRUE(list.keyPressed(up)) << "no selection: the first row";
    EXPECT_EQ(list.GetSelectedIndex(false), 0);
    EXPECT_TRUE(list.keyPressed(up)) << "the first row: nothing";
    EXPECT_EQ(list.GetSelectedIndex(false), 0);
    EXPECT_TRUE(list.keyPressed(down));
    EXPECT_TRUE(list.keyPressed(down));
    EXPECT_EQ(list.GetSelectedIndex(false), 2);
    EXPECT_TRUE(list.keyPressed(down)) << "the last row wraps";
    EXPECT_EQ(list.GetSelectedIndex(false), 0);
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    // The Left key is not handled here, so the list reports it as unused.
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    // Seven keys give five reports: the second Up, on the first row, and the Left key leave no
    // trace.
    EXPECT_EQ(mNewOwner.mCalls,
              (Strings{"OnBankChosen A factory", "OnBankChosen B factory", "OnBankChosen D user",
                       "OnBankChosen A factory", "OnRightKey"}));
    EXPECT_EQ(list.GetSelectedRow(), list.GetRows()[0].get());
    // A forced rebuild destroys the rows, so the list has to drop its pointer to the selected one.
    list.SetFolder(Root(), true, false, false);
    EXPECT_EQ(list.GetSelectedRow(), nullptr) << "forgotten with its row";
}

// The starting index, the step and the index expected afterwards; -1 stands for no selection.
struct MoveCase
{
    int64_t mFrom;
    int64_t mStep;
    int64_t mSelected;
};

class NewSampleBankListMoveTest : public NewSampleBankListTest,
                                  public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(NewSampleBankListMoveTest, MoveSelectionSteps)
{
    const MoveCase& row = GetParam();
    Folder("Factory/A");
    Folder("Factory/B");
    NewSampleBankList& list = Banks(); // A, B, D
    list.SetFolder(Root(), true, false, false);
    list.SetSelectedIndex(row.mFrom, true);
    // Setting the start may itself reach the owner, so the record is emptied and only reports of
    // the move are counted.
    mNewOwner.mCalls.clear();
    list.MoveSelection(row.mStep, true, true);
    EXPECT_EQ(list.GetSelectedIndex(true), row.mSelected);
    // A move that ends where it began must stay silent; any other move reports exactly once.
    EXPECT_EQ(mNewOwner.mCalls.size(), row.mSelected == row.mFrom ? 0u : 1u);
}

// The rows are A, B and D at 0, 1 and 2. From no selection a step of 2 lands on 1, as plain
// addition gives, but a step of -1 lands on 0.
const MoveCase kMoveCases[] = {
    {0, -1, 0}, // nothing selected by a negative step from the first row
    {2, 1, 0},  // the last row wraps to the first
    {0, 3, 2},  // a step of the row count from the first selects the last
    {-1, 1, 0}, {-1, 2, 1}, {-1, -1, 0}, {1, 1, 2}, {1, -1, 0},
};

INSTANTIATE_TEST_SUITE_P(Steps, NewSampleBankListMoveTest, ::testing::ValuesIn(kMoveCases));

TEST_F(NewSampleBankListTest, SelectItemReadsBackslashesAsSlashes)
{
    NewSampleBankList& list = Banks();
    // Outside bank mode the rows come from the folder list file instead of the factory and user
    // folders.
    list.SetBankMode(false);
    WriteFolderFile(
        R"(<rootnode><folderpath path="/S/Pads/kick.wav"/><folderpath path="/S/x"/></rootnode>)");
    list.SetFolder(Root(), true, false, false);
    ASSERT_EQ(RowNames(list), (Strings{"/S/Pads/kick.wav", "/S/x"}));
    // The escaped text is \S\Pads\kick.wav, which matches the first row once its backslashes are
    // read as slashes.
    list.SelectItem("\\S\\Pads\\kick.wav", false);
    EXPECT_EQ(list.GetSelectedIndex(true), 0);
    EXPECT_EQ(list.GetSelectedName(), "/S/Pads/kick.wav");
    EXPECT_EQ(list.GetSelectedRow(), list.GetRows()[0].get());
    // An empty name clears the selection.
    list.SelectItem("", false);
    EXPECT_EQ(list.GetSelectedIndex(true), -1);
}

TEST_F(NewSampleBankListTest, SetFolderWithTheSamePathAndNoForceDoesNotRebuild)
{
    Folder("Factory/A");
    NewSampleBankList& list = Banks();
    // Without force the first call still fills the list, because the path is new to it.
    list.SetFolder(Root(), false, false, false);
    const NewSampleBrowserItem* first = list.GetRows()[0].get();
    // The new folder is on disk before the second call, so a count that stays at 2 (A and D) shows
    // that the disk was not read again. The forced call then finds all three.
    Folder("Factory/B");
    list.SetFolder(Root(), false, false, false);
    EXPECT_EQ(list.GetRows()[0].get(), first);
    EXPECT_EQ(list.GetRows().size(), 2u);
    list.SetFolder(Root(), true, false, false);
    EXPECT_EQ(list.GetRows().size(), 3u);
}

TEST_F(NewSampleBankListTest, FolderModeKeepsTheFileOrderAndSkipsBadEntries)
{
    NewSampleBankList& list = Banks();
    list.SetBankMode(false);
    // "/z/last" stands ahead of "/a/first", so sorted rows would fail the test. The foreign
    // element comes before the first "folderpath", where the search by name passes over it.
    WriteFolderFile("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>"
                    "<other path=\"/before\"/>"
                    "<folderpath path=\"/z/last\"/><folderpath/>"
                    "<folderpath path=\"relative/x\"/><folderpath path=\"/bad\xff\"/>"
                    "<folderpath path=\"/a/first\"/></rootnode>");
    TestSupport::LogCapture log;
    list.SetFolder(Root(), true, false, false);
    EXPECT_EQ(RowNames(list), (Strings{"/z/last", "/a/first"}));
    // Three entries are unusable but two are logged: the relative path and the one with an invalid
    // UTF-8 byte. The entry without a path is skipped silently.
    EXPECT_EQ(log.Count("skipped a folder"), 2u) << log.Dump();
    for (const auto& row : list.GetRows())
    {
        EXPECT_FALSE(row->IsReadOnly());
        EXPECT_EQ(row->GetContainer(), &list);
        ASSERT_NE(row->GetLogo(), nullptr);
        EXPECT_EQ(row->GetLogo()->GetText(), "\xEE\xA7\xB2") << "the folder glyph";
    }
}

TEST_F(NewSampleBankListTest, TheDeleteConfirmationAsksThenTellsTheOwner)
{
    Folder("User/Old");
    // The sample type appears in the question below, in the plural, in place of the usual word.
    NewSampleBankList& list = Banks(R"(sample-type="impulse")");
    list.SetFolder(Root(), true, false, false);
    ASSERT_EQ(RowNames(list), (Strings{"D", "Old"}));
    TestSupport::LogCapture log;
    Click(*list.GetRows()[1]->GetRemoveButton());
    JuceKestavoLib::MessagePopup& popup = Popup();
    ASSERT_TRUE(popup.isVisible()) << log.Dump();
    EXPECT_EQ(popup.GetTitle()->GetText(), "Delete");
    ASSERT_NE(popup.GetMessage(), nullptr);
    EXPECT_EQ(popup.GetMessage()->GetText(),
              "Are you sure you want to delete bank Old? All presets using impulses coming from "
              "this bank will be affected.\nIf any impulses of this bank were used in the current "
              "preset, they will be removed from their slots.");
    EXPECT_EQ(popup.GetButtonSlot(0).mButton->GetText(), "Ok");
    EXPECT_EQ(popup.GetButtonSlot(1).mButton->GetText(), "Cancel");
    // Cancel is tried first and must tell the owner nothing; Ok on the same popup then sends the
    // deletion.
    EXPECT_TRUE(popup.GetButtonSlot(1).mCallback());
    EXPECT_TRUE(mNewOwner.mCalls.empty());
    EXPECT_TRUE(popup.GetButtonSlot(0).mCallback());
    EXPECT_EQ(mNewOwner.mCalls, (Strings{"DeleteBank Old"}));
}

TEST_F(NewSampleBankListTest, ReadOnlyRowsGetARemoveButtonOnlyWithTheWriteFlag)
{
    Folder("Factory/A");
    // Set before the rows are made, since it decides whether a read-only row gets a remove button
    // at all.
    mPresetManager.mWrite = true;
    NewSampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    ASSERT_NE(list.GetRows()[0]->GetRemoveButton(), nullptr);
    EXPECT_FALSE(list.GetRows()[0]->GetRemoveButton()->isVisible()) << "shown on hover only";
}

TEST_F(NewSampleBankListTest, FontsizeAbsentGivesFourteenAndColourSlotsChangeTheStyleOnly)
{
    NewSampleBankList& list = Banks(R"(fontsize="20" text-color-selected="#FF102030")");
    EXPECT_EQ(list.GetItemStyle().mFontSize, 20.0f);
    EXPECT_EQ(list.GetItemStyle().mSelectedTextColour, juce::Colour(0xFF102030u));
    // Read again from a node without "fontsize": back to 14, not the style's 20.
    const auto document = ParseXmlString("<newsamplebanklist/>");
    NewSampleBrowserList::ReadListAttributes(list, document->mFirstNode, mBuilder->GetShared());
    EXPECT_EQ(list.GetItemStyle().mFontSize, 14.0f);
    // The colour is absent from the second node too but keeps its value, while the font size fell
    // back to its default.
    EXPECT_EQ(list.GetItemStyle().mSelectedTextColour, juce::Colour(0xFF102030u));

    list.SetBankMode(false);
    WriteFolderFile(R"(<rootnode><folderpath path="/a"/><folderpath path="/b"/></rootnode>)");
    list.SetFolder(Root(), true, false, false);
    // "/a" is selected while the old colour is in force, so its text can show whether the slot
    // repaints shown rows.
    list.SelectItem("/a", false);
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(list.GetSlot("SetTextColorSelected", entry));
    // The cast must name the exact function type stored in the entry, otherwise any_cast throws.
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)("#FF00FF00");
    EXPECT_EQ(list.GetItemStyle().mSelectedTextColour, juce::Colour(0xFF00FF00u));
    EXPECT_EQ(list.GetRows()[0]->GetTextPart().GetColour(), juce::Colour(0xFF102030u))
        << "the shown row keeps its colour";
    // The new colour reaches a row when it is selected after the change.
    list.SelectItem("/b", false);
    EXPECT_EQ(list.GetRows()[1]->GetTextPart().GetColour(), juce::Colour(0xFF00FF00u));
}

TEST_F(NewSampleBankListTest, RowsShowTheExtensionOnlyBeforeTheFirstLayout)
{
    NewSampleBankList& list = Banks();
    SampleItemStyle fresh = list.GetItemStyle();
    // Set by hand to stand for a style no layout has touched. A row built with it shows
    // "kick.wav".
    fresh.mFresh = true;
    const NewSampleBrowserItem before("/s/kick.wav", false, false, fresh, false, false, false,
                                      nullptr);
    EXPECT_EQ(before.GetText(), "kick.wav");
    list.setBounds(0, 0, 300, 120);
    // SetFolder is never called here, so the list has no rows and the layout alone makes the style
    // hide extensions.
    list.LayoutChildren();
    const NewSampleBrowserItem after("/s/kick.wav", false, false, list.GetItemStyle(), false, false,
                                     false, nullptr);
    EXPECT_EQ(after.GetText(), "kick");
}

TEST_F(NewSampleBankListTest, ExplorerFolderRowsShiftTheirGlyphAndHaveNoRemoveButton)
{
    NewSampleBankList& list = Banks();
    // Rows are built directly, without a list around them, to check their parts at a known size of
    // 200 x 40.
    NewSampleBrowserItem folder("/s/Pads", false, false, list.GetItemStyle(), false, true, true,
                                nullptr);
    folder.setBounds(0, 0, 200, 40);
    folder.LayoutChildren();
    EXPECT_EQ(folder.GetRemoveButton(), nullptr);
    EXPECT_EQ(folder.GetLogo(), nullptr);
    ASSERT_NE(folder.GetExplorerIcon(), nullptr);
    ASSERT_NE(folder.GetFolderIcon(), nullptr);
    EXPECT_EQ(folder.GetExplorerIcon()->getName(), "/s/Pads_ExplorerIcon");
    // Both icons are squares of the row height, 40. The folder's glyph starts at 20, whereas the
    // file row further down has it at 0.
    EXPECT_EQ(folder.GetExplorerIcon()->getBounds(), juce::Rectangle<int>(20, 0, 40, 40));
    EXPECT_EQ(folder.GetExplorerIcon()->GetText(), "\xEE\xA7\xB2");
    EXPECT_EQ(folder.GetFolderIcon()->getBounds(), juce::Rectangle<int>(0, 0, 40, 40));
    EXPECT_EQ(folder.GetFolderIcon()->GetText(), "\xEE\xA9\x88");
    // The start values are the opposite of the expected ones, so a call that set nothing would
    // fail both checks.
    bool clicks = true;
    bool childClicks = false;
    folder.GetExplorerIcon()->getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks) << "clicks go through to the row";
    EXPECT_TRUE(childClicks);

    NewSampleBrowserItem file("/s/kick.wav", false, false, list.GetItemStyle(), false, false, true,
                              nullptr);
    file.setBounds(0, 0, 200, 40);
    file.LayoutChildren();
    EXPECT_EQ(file.GetExplorerIcon()->getX(), 0);
    EXPECT_EQ(file.GetExplorerIcon()->GetText(), "\xEE\xA8\x96");
    EXPECT_EQ(file.GetFolderIcon()->GetText(), "");
}

TEST_F(NewSampleBankListTest, HoverShowsTheRemoveButtonAndAChoiceWantsTheFocusUntilItIsLost)
{
    Folder("User/Mine");
    NewSampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    // Row 0 is the default bank "D", so "Mine" is row 1.
    NewSampleBrowserItem& row = *list.GetRows()[1];
    ASSERT_NE(row.GetRemoveButton(), nullptr);
    row.OnMouseEnterGroup(MouseAt(row, 5.0f, 5.0f));
    EXPECT_TRUE(row.GetRemoveButton()->isVisible());
    row.OnMouseExitGroup(MouseAt(row, 5.0f, 5.0f));
    EXPECT_FALSE(row.GetRemoveButton()->isVisible());

    // Turned off first, so that the click has something to change and the loss of focus something
    // to restore.
    list.setWantsKeyboardFocus(false);
    Click(row);
    EXPECT_EQ(mNewOwner.mCalls, (Strings{"OnBankChosen Mine user"}));
    EXPECT_TRUE(list.getWantsKeyboardFocus());
    // Called directly, so the test does not depend on a window that really holds the focus.
    list.focusLost(juce::Component::focusChangedDirectly);
    EXPECT_FALSE(list.getWantsKeyboardFocus()) << "the wish from before the choice";
}

TEST_F(NewSampleBankListTest, InitChecksNameTheMissingParts)
{
    EXPECT_EQ(BuildError(R"(<newsamplebanklist title="Loose" x="0" y="0" w="100" h="100"/>)"),
              "Parent of SampleBrowserList \"Loose\" should be a zoomablecomponent");

    // A "MessagePopup" of another kind counts as missing.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot, nullptr, &mPresetManager);
    // The new builder starts with its own catalogue, so the widget kinds have to be registered
    // before Build can create them.
    JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
    JuceKestavoLib::RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
    JuceKestavoLib::RegisterSampleBrowserWidgets(mBuilder->GetCreatorCatalogue());
    try
    {
        // The label bears the name the list looks for but has another type.
        mBuilder->Build(
            "<gui><label title=\"MessagePopup\" x=\"0\" y=\"0\" w=\"9\" h=\"9\"/>" +
            InZoomable(R"(<newsamplebanklist title="B" x="0" y="0" w="9" h="9"/>)", "B") +
            "</gui>");
        ADD_FAILURE() << "built without a message popup";
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Mandatory component MessagePopup not found"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(NewSampleBankListTest, ShowingTheListScrollsTheSelectedRowIntoView)
{
    // "D" is left out because it is the default user bank and gets its own row after these ten,
    // which puts "K" at index 9.
    for (const char* bank : {"A", "B", "C", "E", "F", "G", "H", "I", "J", "K"})
    {
        Folder(std::string("Factory/") + bank);
    }
    NewSampleBankList& list = Banks();
    list.SetFolder(Root(), true, false, false);
    list.SelectItem("K", false);
    ASSERT_EQ(list.GetSelectedIndex(true), 9);
    auto* zoom = dynamic_cast<JuceKestavoLib::ZoomableComponent*>(mBuilder->Find("Zoom"));
    ASSERT_NE(zoom, nullptr);
    // The list is told by hand that it is showing, and the scroll follows from that call.
    list.NotifyShowingChanged(true);
    // Row 9 starts at 9 x 51 = 459 (the row height, as the Part counts it), below the 400-high
    // frame: the view moves down.
    EXPECT_GT(list.getScreenPosition().y - zoom->getScreenPosition().y, -list.getHeight());
    // The list is moved inside its frame, so its top edge above the frame's means that the view
    // went down. The check before it makes sure that the list was not pushed out of view
    // altogether.
    EXPECT_LT(list.getScreenPosition().y, zoom->getScreenPosition().y) << "scrolled down";
}

TEST_F(NewSampleBankListTest, RowsArePaintedWithTheirGlyphs)
{
    Folder("Factory/Strings");
    Folder("User/Mine");
    NewSampleBankList& list = Banks(R"(bg-color="#FF202020" text-color="#FFE0E0E0"
        text-color-selected="#FFFFD040" bg-color-selected="#FF304060")");
    list.SetFolder(Root(), true, false, false);
    list.SelectItem("Strings", false);
    ASSERT_EQ(list.GetSelectedIndex(true), 0);
    const juce::Image picture = list.createComponentSnapshot(list.getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(picture.isValid());
    // With the variable set, the picture is also written to that folder for viewing; the checks do
    // not depend on it.
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
    {
        juce::File file(juce::String(folder) + "/newsamplebanklist.png");
        // A JUCE file output stream appends to an existing file, so an older picture has to go
        // first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    // The selected row takes the selected fill, the others the list's own.
    const auto& first = *list.GetRows()[0];
    // The rows are Strings, D and Mine, so row 2 is an unselected user bank.
    const auto& last = *list.GetRows()[2];
    // The point lies two pixels inside the top right corner, where the fill shows. The red parts
    // differ: 0x30 in the selected fill, 0x20 in the list's own.
    EXPECT_EQ(picture.getPixelAt(first.getRight() - 2, first.getY() + 2).getRed(), 0x30);
    EXPECT_EQ(picture.getPixelAt(last.getRight() - 2, last.getY() + 2).getRed(), 0x20);
    // Each logo draws its glyph in the row's text colour somewhere in its square.
    for (const auto& row : list.GetRows())
    {
        int bright = 0;
        // The logo's bounds are relative to its row; adding the row's position gives the list's
        // coordinates, which are those of the picture.
        const juce::Rectangle<int> logo = row->GetLogo()->getBounds() + row->getPosition();
        for (int y = logo.getY(); y < logo.getBottom(); ++y)
        {
            for (int x = logo.getX(); x < logo.getRight(); ++x)
            {
                // The limit parts glyph from ground: the text colours have a brightness of about
                // 0.88 and 1.0, the fills about 0.13 and 0.38.
                bright += picture.getPixelAt(x, y).getBrightness() > 0.7f ? 1 : 0;
            }
        }
        EXPECT_GT(bright, 40) << row->GetName();
    }
}

class SampleFolderListTest : public SampleBrowserFixture
{
protected:
    // A new object for each call, so a result can only come from the file and not from something
    // remembered.
    SampleFolderList Folders() const { return SampleFolderList(Root()); }

    std::filesystem::path FolderFile() const
    {
        return mSamples.Path() / SampleFolderList::kFileName;
    }
};

TEST_F(SampleFolderListTest, AFileTheProgramCreatesBeginsWithTheDeclarationAndKeepsOneOfEach)
{
    EXPECT_TRUE(Folders().Add("/x/a"));
    EXPECT_FALSE(Folders().Add("/x/a"));
    const std::string text = ReadText(FolderFile());
    // A search that may start only at position 0 is a test for a prefix.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
    EXPECT_EQ(Folders().Read(), (Strings{"/x/a"}));
}

TEST_F(SampleFolderListTest, RemovingTheSecondOfThreeKeepsTheOthersInOrder)
{
    for (const char* path : {"/a", "/b", "/c"})
    {
        ASSERT_TRUE(Folders().Add(path));
    }
    Strings removed;
    EXPECT_TRUE(Folders().Remove("/b", [&removed](const std::string& p) { removed.push_back(p); }));
    EXPECT_EQ(removed, (Strings{"/b"}));
    EXPECT_EQ(Folders().Read(), (Strings{"/a", "/c"}));
    // "/b" is gone by now, so the call returns false and the callback must not run a second time.
    EXPECT_FALSE(
        Folders().Remove("/b", [&removed](const std::string& p) { removed.push_back(p); }));
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_EQ(ReadText(FolderFile()).rfind("<?xml", 0), 0u) << "the declaration is kept";
}

// A label for failure messages and the whole content of the file.
struct BadFileCase
{
    const char* mWhat;
    std::string mText;
};

class SampleFolderListBadFileTest : public SampleFolderListTest,
                                    public ::testing::WithParamInterface<BadFileCase>
{
};

TEST_P(SampleFolderListBadFileTest, IsReadAsNoFoldersAndNeverOverwritten)
{
    const BadFileCase& row = GetParam();
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // it is read.
    std::ofstream(FolderFile(), std::ios::binary) << row.mText;
    TestSupport::LogCapture log;
    EXPECT_TRUE(Folders().Read().empty()) << row.mWhat;
    EXPECT_FALSE(Folders().Add("/new")) << row.mWhat;
    EXPECT_FALSE(Folders().Remove("/a", {})) << row.mWhat;
    // Compared after a read, an addition and a removal, so a change made by any of the three would
    // show.
    EXPECT_EQ(ReadText(FolderFile()), row.mText) << row.mWhat;
    EXPECT_TRUE(log.Contains("internal", LogLevel::Error,
                             "Cannot parse folder_explorer_path.xml file. File is corupted."))
        << row.mWhat << log.Dump();
}

// The third text is well-formed and has its root element, so its size alone is the reason to
// refuse it.
const BadFileCase kBadFiles[] = {
    {"not XML", "<rootnode><folderpath path=\"/a\""},
    {"no rootnode", "<other><folderpath path=\"/a\"/></other>"},
    {"over 1 MiB",
     "<rootnode><folderpath path=\"/a\"/>" + std::string(1024 * 1024, ' ') + "</rootnode>"},
};

INSTANTIATE_TEST_SUITE_P(Files, SampleFolderListBadFileTest, ::testing::ValuesIn(kBadFiles));

TEST_F(SampleFolderListTest, AtMostAThousandEntriesAreRead)
{
    std::string text = "<rootnode>";
    // Five entries more than the cap; they are left out together and give a single log record.
    for (int i = 0; i < 1005; ++i)
    {
        text += "<folderpath path=\"/f" + std::to_string(i) + "\"/>";
    }
    std::ofstream(FolderFile(), std::ios::binary) << text << "</rootnode>";
    TestSupport::LogCapture log;
    EXPECT_EQ(Folders().Read().size(), 1000u);
    EXPECT_EQ(log.Count("lists more than 1000 folders"), 1u) << log.Dump();
}

// The hook is a plain function without arguments, so the folder it works on is passed through this
// variable.
std::filesystem::path gFolderListRoot;

/** Before the rename: the temporary file goes, so the write fails there. */
void DropFolderListTemporaries()
{
    for (const auto& entry : std::filesystem::directory_iterator(gFolderListRoot))
    {
        // The list file itself must survive, because the test checks that its old content is still
        // there.
        if (entry.path().filename() != SampleFolderList::kFileName)
        {
            std::filesystem::remove(entry.path());
        }
    }
}

TEST_F(SampleFolderListTest, AFailedWriteKeepsTheOldContent)
{
    // The first addition runs without the hook and leaves a good file for the failed write to
    // spare.
    ASSERT_TRUE(Folders().Add("/a"));
    const std::string before = ReadText(FolderFile());
    gFolderListRoot = mSamples.Path();
    JuceKestavoLib::SafeFileWrite::SetBeforeRenameHook(&DropFolderListTemporaries);
    TestSupport::LogCapture log;
    const bool added = Folders().Add("/b");
    // Taken out right after the call under test, so that later writes, in other tests too, run
    // without it.
    JuceKestavoLib::SafeFileWrite::SetBeforeRenameHook(nullptr);
    EXPECT_FALSE(added);
    EXPECT_EQ(ReadText(FolderFile()), before);
    EXPECT_EQ(Folders().Read(), (Strings{"/a"}));
    EXPECT_TRUE(
        log.Contains("internal", LogLevel::Error, "Cannot write folder_explorer_path.xml file."))
        << log.Dump();
}
} // namespace
