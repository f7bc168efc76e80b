/*
 * Runs the reshaping passes and list-file readers on small trees, with real list files written to
 * a temp folder. Most tests build a tree, name a file in BrowserTreeSettings, call
 * ReshapeBrowserTree and compare the text from Shape. In that text d is the depth, i the index, p
 * the stored path and * marks a leaf, so one comparison covers order, numbering and paths
 * together. Warnings are checked through the captured log.
 */
#include "BrowserListFiles.h"

#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TreeShape.h"

#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::JuceKestavoLib::TreeTest;
using Kestavo::LogLevel;
using Kestavo::Resources;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;

namespace
{
/** A temp resources folder holding the list files of one test. */
class BrowserListFilesTest : public ::testing::Test
{
protected:
    // The resources folder belongs to a shared instance, so each test points it at its own temp
    // folder before any list file is looked up.
    void SetUp() override { Resources::GetInstance().SetResourcesFolder(mFolder.Path().string()); }

    // Returns the bare name because the settings and GetListFilePath take names, not full paths.
    std::string Write(const std::string& name, const std::string& content)
    {
        mFolder.Write(name, content);
        return name;
    }

    TempFolder mFolder;
    // googletest builds a new fixture for each test, so the message counts below start from zero.
    LogCapture mLog;
};
} // namespace

TEST_F(BrowserListFilesTest, ReorderMovesIntoANewFolderAndDropsTheEmptiedOne)
{
    auto root = MakeRoot();
    MCBTreeNode* synths = root->AddChild(std::make_unique<MCBTreeNode>("Synths", "Synths", false));
    Leaf(*synths, "Lead");
    Leaf(*root, "Solo");
    BrowserTreeSettings settings;
    settings.mReorderFile = Write("reorder.txt", "Lead;Synths;Favourites/Leads\n");
    ReshapeBrowserTree(*root, settings);
    // Synths is gone because Lead was its only child. Lead carries "Synths/" in its own path now,
    // while the two folders made for it have empty paths.
    EXPECT_EQ(Shape(*root), "Solo d0 i0 pSolo *\n"
                            "Favourites d0 i1 p\n"
                            "  Leads d1 i0 p\n"
                            "    Lead d2 i0 pSynths/Lead *\n");
    EXPECT_TRUE(root->FindByPath("Favourites/Leads/Lead")->IsRelocated());
}

TEST_F(BrowserListFilesTest, LegacyDestinationRemovesUnlessTheLegacyFlagIsOn)
{
    for (const bool legacy : {false, true})
    {
        auto root = MakeRoot();
        Leaf(*Folder(*root, "Bank"), "Old");
        Leaf(*root->FindChildByName("Bank"), "New");
        BrowserTreeSettings settings;
        // The line ends in "\r\n" to cover that line ending as well.
        settings.mReorderFile = Write("legacy.txt", "Old;Bank;##LEGACY\r\n");
        settings.mLegacyActivated = legacy;
        ReshapeBrowserTree(*root, settings);
        EXPECT_EQ(root->FindByPath("Bank/Old") != nullptr, legacy);
        // New must survive in both rounds, which shows that only the named entry is affected.
        EXPECT_NE(root->FindByPath("Bank/New"), nullptr) << Shape(*root);
    }
}

TEST_F(BrowserListFilesTest, WildcardMovesEveryChildOfTheFolder)
{
    auto root = MakeRoot();
    MCBTreeNode* keys = Folder(*root, "Keys");
    Leaf(*keys, "Piano");
    Leaf(*keys, "Organ");
    Leaf(*root, "Drums");
    BrowserTreeSettings settings;
    settings.mReorderFile = Write("wild.txt", "Keys/*;##ROOT;Instruments/Keyboards\n");
    ReshapeBrowserTree(*root, settings);
    // Keys has lost both children and is dropped; Piano and Organ keep their order.
    EXPECT_EQ(Shape(*root), "Drums d0 i0 pDrums *\n"
                            "Instruments d0 i1 p\n"
                            "  Keyboards d1 i0 p\n"
                            "    Piano d2 i0 pKeys/Piano *\n"
                            "    Organ d2 i1 pKeys/Organ *\n");
}

TEST_F(BrowserListFilesTest, UnlistedTopLevelEntriesGoIntoTheCategory)
{
    auto root = MakeRoot();
    Leaf(*root, "A");
    Leaf(*root, "B");
    Leaf(*root, "C");
    BrowserTreeSettings settings;
    settings.mUnlistedContentFile = Write("listed.txt", "A\nB\n");
    settings.mUnlistedContentCategory = "Other";
    ReshapeBrowserTree(*root, settings);
    // C came from the root, so its path gains no folder in front; only its depth and index change.
    EXPECT_EQ(Shape(*root), "A d0 i0 pA *\nB d0 i1 pB *\nOther d0 i2 p\n  C d1 i0 pC *\n");
}

TEST_F(BrowserListFilesTest, RegroupMovesAndRenamesByPrefix)
{
    auto root = MakeRoot();
    MCBTreeNode* bank = Folder(*root, "Bank");
    Leaf(*bank, "Bass_Deep");
    Leaf(*bank, "Lead");
    Leaf(*bank, "Bass Sub");
    Leaf(*bank, "Bass");
    BrowserTreeSettings settings;
    settings.mRegroupAndRenameFile = Write("regroup.txt", "Bank;Bank/Basses;Bass\n");
    ReshapeBrowserTree(*root, settings);
    // Lead comes first because Basses is appended to Bank. "Bass" equals the prefix and keeps its
    // name, and the paths still hold the full old names.
    EXPECT_EQ(Shape(*root), "Bank d0 i0 pBank\n"
                            "  Lead d1 i0 pLead *\n"
                            "  Basses d1 i1 p\n"
                            "    Deep d2 i0 pBank/Bass_Deep *\n"
                            "    Sub d2 i1 pBank/Bass Sub *\n"
                            "    Bass d2 i2 pBank/Bass *\n");
    EXPECT_NE(root->FindByPath("Bank/Basses/Bass_Deep"), nullptr)
        << "the index keeps the name the node was added under";
}

TEST_F(BrowserListFilesTest, MergeAtTheDelimiterMakesNestedFolders)
{
    auto root = MakeRoot();
    Leaf(*root, "Pad - Warm");
    Leaf(*root, "Keys");
    Leaf(*root, "Pad - Soft");
    Leaf(*root, "Pad - Air - Wide");
    BrowserTreeSettings settings;
    settings.mMergeDelimiter = " - ";
    ReshapeBrowserTree(*root, settings);
    // The first split puts Warm, Soft and "Air - Wide" into Pad, and a further split inside Pad
    // makes Air. Paths are untouched, and the new folders have empty ones.
    EXPECT_EQ(Shape(*root), "Keys d0 i0 pKeys *\n"
                            "Pad d0 i1 p\n"
                            "  Warm d1 i0 pPad - Warm *\n"
                            "  Soft d1 i1 pPad - Soft *\n"
                            "  Air d1 i2 p\n"
                            "    Wide d2 i0 pPad - Air - Wide *\n")
        << "the group's folder is added after the slots of its leaves are closed";
}

TEST_F(BrowserListFilesTest, DummyPathMakesOnlyItsLastPieceALeaf)
{
    auto one = MakeRoot();
    BrowserTreeSettings settings;
    settings.mDummyItemPath = "None";
    ReshapeBrowserTree(*one, settings);
    EXPECT_EQ(Shape(*one), "None d0 i0 p * dummy\n");
    auto two = MakeRoot();
    // Both pieces have the same name, so the leaf has to be chosen by position and not by
    // comparing names.
    settings.mDummyItemPath = "Same/Same";
    ReshapeBrowserTree(*two, settings);
    EXPECT_EQ(Shape(*two), "Same d0 i0 p\n  Same d1 i0 p * dummy\n");
}

TEST_F(BrowserListFilesTest, IllFormedLinesAreSkippedWithAWarning)
{
    // The first line has too few fields. In the second the doubled semicolons add no fields,
    // leaving Lead, Synths, X and extra, of which the last is ignored.
    const std::string reorder = Write("bad-reorder.txt", "Lead;Synths\nLead;;Synths;;X;extra\n");
    const ReshapeRuleList reorderRules = ReadReorderRules(GetListFilePath(reorder), false);
    ASSERT_EQ(reorderRules.size(), 1u);
    EXPECT_EQ(reorderRules[0].mKey, "Synths");
    EXPECT_EQ(reorderRules[0].mEntries.at(0), (std::pair<std::string, std::string>{"Lead", "X"}));
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Warning,
                      "File " + GetListFilePath(reorder) + " has an ill-formed line: Lead;Synths"))
        << mLog.Dump();
    // Unlike a reorder line, a regroup line with a fourth field is rejected too, so the first two
    // lines each warn.
    const std::string regroup = Write("bad-regroup.txt", "A;B\nA;B;C;D\nA;A/X;x\nA;A/Y;y\n");
    const ReshapeRuleList regroupRules = ReadRegroupAndRenameRules(GetListFilePath(regroup));
    ASSERT_EQ(regroupRules.size(), 1u) << "lines of one key join the rule of its first line";
    EXPECT_EQ(regroupRules[0].mEntries.size(), 2u);
    // One warning from the reorder file and two from this one.
    EXPECT_EQ(mLog.Count(" has an ill-formed line: "), 3u);
}

TEST_F(BrowserListFilesTest, MissingListFileWarnsAndChangesNothing)
{
    auto root = MakeRoot();
    Leaf(*root, "Only");
    BrowserTreeSettings settings;
    settings.mReorderFile = "absent.txt";
    ReshapeBrowserTree(*root, settings);
    EXPECT_EQ(Shape(*root), "Only d0 i0 pOnly *\n");
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Warning,
                              "Unable to open file: " + GetListFilePath("absent.txt")));
}

TEST_F(BrowserListFilesTest, DestinationsAreTreeNamesAndNeverMakeCycles)
{
    auto root = MakeRoot();
    MCBTreeNode* synths = Folder(*root, "Synths");
    Leaf(*synths, "Lead");
    Leaf(*synths, "Pad");
    BrowserTreeSettings settings;
    settings.mReorderFile =
        Write("odd.txt", "Lead;Synths;../..//etc\nSynths;##ROOT;Synths/Inside\n");
    ReshapeBrowserTree(*root, settings);
    // There is no Inside folder in the result: the move is refused before any part of its
    // destination is created.
    EXPECT_EQ(Shape(*root), "Synths d0 i0 pSynths\n"
                            "  Pad d1 i0 pPad *\n"
                            ".. d0 i1 p\n"
                            "  .. d1 i0 p\n"
                            "    etc d2 i0 p\n"
                            "      Lead d3 i0 pSynths/Lead *\n");
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Warning, "cannot move Synths into itself"));
}

TEST_F(BrowserListFilesTest, DestinationThroughALeafLeavesTheEntryWhereItIs)
{
    auto root = MakeRoot();
    MCBTreeNode* bank = Folder(*root, "Bank");
    Leaf(*bank, "Lead");
    Leaf(*bank, "Bass_Sub");
    Leaf(*root, "Solo");
    BrowserTreeSettings settings;
    // One destination passes through the leaf Solo and the other ends at it; both have to be
    // refused.
    settings.mReorderFile = Write("leaf.txt", "Lead;Bank;Solo/Inner\nLead;Bank;Solo\n");
    settings.mRegroupAndRenameFile = Write("leaf-regroup.txt", "Bank;Solo;Bass\n");
    ReshapeBrowserTree(*root, settings);
    EXPECT_EQ(Shape(*root), "Bank d0 i0 pBank\n"
                            "  Lead d1 i0 pLead *\n"
                            "  Bass_Sub d1 i1 pBass_Sub *\n"
                            "Solo d0 i1 pSolo *\n");
    // Two warnings from the reorder lines and one from the regroup rule, whose prefix matches only
    // Bass_Sub.
    EXPECT_EQ(mLog.Count(" runs into a leaf; "), 3u) << mLog.Dump();
}

TEST_F(BrowserListFilesTest, CapsBoundWhatIsRead)
{
    std::string many;
    for (int line = 0; line < 100005; ++line)
    {
        many += "x\n";
    }
    std::size_t lines = 0;
    ReadLines(GetListFilePath(Write("many.txt", many)), [&lines](std::string_view) { ++lines; });
    // The file holds more lines than the limit, so the callback must run exactly as often as the
    // limit allows.
    EXPECT_EQ(lines, kListFileMaxLines);
    EXPECT_EQ(mLog.Count(" lines: the rest is not read"), 1u);

    std::string big(kListFileMaxBytes + 10, 'y');
    // Makes one short line followed by one that runs past the byte limit.
    big[10] = '\n';
    std::size_t bigLines = 0;
    ReadLines(GetListFilePath(Write("big.txt", big)),
              [&bigLines](std::string_view) { ++bigLines; });
    // Only the short line arrives; the line cut off by the limit is not handed over as if it were
    // whole.
    EXPECT_EQ(bigLines, 1u);
    EXPECT_EQ(mLog.Count(" bytes: the rest is not read"), 1u);
}

TEST_F(BrowserListFilesTest, RandomRestrictionGivesTheRootChildrenOfCountedLines)
{
    auto root = MakeRoot();
    MCBTreeNode* pads = Folder(*root, "Pads");
    MCBTreeNode* current = Leaf(*pads, "Warm");
    MCBTreeNode* strings = Folder(*root, "Strings");
    Folder(*root, "Keys");
    const std::string path =
        GetListFilePath(Write("random.txt", "Keys;Bass\nStrings;;Pads;Nowhere\nPads\n"));
    // Current lies in Pads, which the last two lines name. The first does not, and Keys is missing
    // from the result although the root has it. Nowhere matches no child and adds nothing, while
    // Pads appears once for each line naming it.
    EXPECT_EQ(ReadRandomRestriction(path, *root, *current),
              (std::vector<MCBTreeNode*>{strings, pads, pads}));
}

TEST_F(BrowserListFilesTest, NodeFilterDeletesRejectedSubtreesAndKeepsIndexes)
{
    auto root = MakeRoot();
    Leaf(*root, "keep");
    Leaf(*Folder(*root, "drop"), "inner");
    Leaf(*root, "last");
    BrowserTreeSettings settings;
    settings.mNodeFilter = [](const MCBTreeNode& node) { return node.GetName() != "drop"; };
    ReshapeBrowserTree(*root, settings);
    // Last keeps index 2 although it is now the second child, and inner went with its folder.
    EXPECT_EQ(Shape(*root), "keep d0 i0 pkeep *\nlast d0 i2 plast *\n");
    EXPECT_EQ(root->FindChildByName("drop"), nullptr);
    // The tree still has children, so the empty filter really is called and throws.
    settings.mNodeFilter = MCBTreeNode::NodeFilter();
    EXPECT_THROW(ReshapeBrowserTree(*root, settings), std::bad_function_call);
}
