/*
 * Writes small tutorial XML files into a temporary folder, reads them back through the library and
 * checks the resulting tutorials, zones, labels, parameter ids, news name and log lines. The
 * fixture points the resources folder and the per-user data root at that folder before each test,
 * so files must be written first and read afterwards. Two tables drive the parameterised tests:
 * one for faults that drop a single tutorial and log an error, one for faults that throw out of
 * the whole read. The remaining tests cover step building, preset lookup, listing order, the
 * editor's own tutorials and number parsing. Where several files are read, their order matters,
 * because a category carries over from one file to the next.
 */
#include "PathTools.h"
#include "Preset/PresetFolders.h"
#include "TutorialFilesFixture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::TutorialsTest
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::TutoDescription;
using ::testing::HasSubstr;

// The smallest content that still yields a tutorial: one screen with a valid condition. It has no
// title, so the screen takes the file's name without extension as its title, which later
// expectations such as "Bass ... Bass" rely on.
constexpr const char* kNext = R"(<screen cond="next"/>)";

// One row: the files written (relative path, elements inside "rootnode"), the tutorials read as
// name and category, whether some file has a category, and a message that must be logged.
struct ListCase
{
    // Becomes part of the test's name, so it must be unique within the table and hold only
    // letters, digits or underscores, as GoogleTest requires.
    const char* mLabel;
    // An empty elements string is a special value: the test then writes a file whose root is not
    // "rootnode" at all, instead of an empty "rootnode".
    std::vector<std::pair<std::string, std::string>> mFiles;
    std::vector<std::pair<std::string, std::string>> mTutorials;
    bool mHasCategories = false;
    // When left empty, the test demands the opposite: no line containing "Tutorials - " may be
    // logged. A row that expects a message must therefore give it here.
    const char* mMessage = "";
};

// The messages end with the name of the faulty file, here "a", sometimes glued to the text before
// it. Where a step is named as well, its title comes first: "Intro a" is the step "Intro" in file
// "a", and "a a" is an untitled step, which falls back to the file name. Spacing and spelling are
// compared as they stand, so a change to the reader's wording has to be repeated here.
const std::vector<ListCase> kListCases = {
    {"CategoryCarriesOverToTheNextFile",
     {{"a.xml", R"(<category title="Basics"/><screen cond="next"/>)"}, {"b.xml", kNext}},
     {{"a", "Basics"}, {"b", "Basics"}},
     true},
    {"WithoutCategoriesEveryTutorialIsInMainPanel",
     {{"a.xml", kNext}, {"b.xml", kNext}},
     {{"a", "Main Panel"}, {"b", "Main Panel"}},
     false},
    {"ACategoryWithoutTitleIsEmptyAndTakesThePreviousOne",
     {{"a.xml", R"(<category title="Basics"/><screen cond="next"/>)"},
      {"b.xml", R"(<category/><screen cond="next"/>)"}},
     {{"a", "Basics"}, {"b", "Basics"}},
     true},
    {"ASetFollowedByACategoryDropsTheTutorial",
     {{"a.xml", R"(<set/><category title="C"/><screen cond="next"/>)"}, {"b.xml", kNext}},
     // The category after the set is not read.
     {{"b", "Main Panel"}},
     false,
     "Tutorials - The node 'Set' isn't followed by a node 'Screen'a"},
    {"ASkippedElementDoesNotCountAsThePreviousOne",
     {{"a.xml", R"(<set/><category skip="1" title="C"/><screen cond="next"/>)"}},
     {{"a", "Main Panel"}},
     false},
    {"NoConditionDropsTheTutorial",
     {{"a.xml", R"(<screen title="Intro"/>)"}},
     {},
     false,
     "Tutorials - No condition has been specified to go to the next step : Intro a"},
    {"AnEmptyConditionDropsTheTutorial",
     {{"a.xml", R"(<screen cond=""/>)"}},
     {},
     false,
     "Tutorials - No condition has been specified to go to the next step : a a"},
    {"AnUnknownConditionDropsTheTutorial",
     {{"a.xml", R"(<screen cond="later"/>)"}},
     {},
     false,
     "Tutorials - The specified condition is unknownlater a"},
    {"AMissingPresetDropsTheTutorial",
     {{"a.xml", R"(<screen cond="next" preset="/Nowhere/none.preset"/>)"}},
     {},
     false,
     "Tutorials - Preset not found  : /Nowhere/none.preset a"},
    {"TwoLabelsWithoutCoordinatesForOneZoneDropTheTutorial",
     {{"a.xml", R"(<screen cond="next"><tooltip id="1" text="A"/><tooltip id="1" text="B"/>
       </screen>)"}},
     {},
     false,
     "Tutorials - This tooltip already has empty coords a a"},
    {"OneLabelWithAndOneWithoutCoordinatesAreFine",
     {{"a.xml", R"(<screen cond="next"><tooltip id="1" text="A" x="1" y="2" w="3"/>
       <tooltip id="1" text="B"/></screen>)"}},
     {{"a", "Main Panel"}},
     false},
    {"ALabelWithoutTextDropsTheTutorial",
     {{"a.xml", R"(<screen cond="next"><tooltip id="1"/></screen>)"}},
     {},
     false,
     "Tutorials - A tooltip is missing a mandatory argument for step a a"},
    {"AnUnknownStyleDropsTheTutorial",
     {{"a.xml", R"(<screen cond="next"><body style="fancy" text="x"/></screen>)"}},
     {},
     false,
     "Tutorials - Style doesn't exists  : fancy a"},
    {"AZoneWithoutWidthDropsTheTutorial",
     {{"a.xml", R"(<screen cond="next" title="S"><zone x="1" y="2" h="4"/></screen>)"}},
     {},
     false,
     "Tutorials - A zone is missing a mandatory argument for step S a"},
    {"AFileWithoutRootnodeGivesNoTutorial",
     {{"a.xml", ""}, {"b.xml", kNext}},
     {{"b", "Main Panel"}},
     false},
};

class TutorialListTest : public TutorialFilesFixture, public ::testing::WithParamInterface<ListCase>
{
};

// Runs one row from files to result. Dropped tutorials are checked by their absence from the
// expected list, so a row with a second file also proves that the fault in the first one does not
// stop the read.
TEST_P(TutorialListTest, ReadsTheTutorialsOfTheFiles)
{
    const ListCase& row = GetParam();
    for (const auto& [path, elements] : row.mFiles)
    {
        if (elements.empty())
        {
            WriteRaw(path, "<other/>");
        }
        else
        {
            WriteTuto(path, elements);
        }
    }
    // The files must all be on disk by now, since the folder is listed inside this call.
    const Read read = ReadAll();
    std::vector<std::pair<std::string, std::string>> tutorials;
    for (const TutoDescription& tutorial : read.mTutorials)
    {
        tutorials.emplace_back(tutorial.mName, tutorial.mCategory);
    }
    // Compares the order too, not just the content, so rows list their tutorials in the order in
    // which the files are read.
    EXPECT_EQ(tutorials, row.mTutorials) << mLog.Dump();
    EXPECT_EQ(read.mHasCategories, row.mHasCategories);
    if (*row.mMessage != '\0')
    {
        EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, row.mMessage)) << mLog.Dump();
    }
    else
    {
        // Guards the rows that expect success against a reader that returns the right tutorials
        // but still reports a fault on the way.
        EXPECT_EQ(mLog.Count("Tutorials - "), 0u) << mLog.Dump();
    }
    // Expected for each row, including those that end with no tutorial, so this line is logged
    // whatever becomes of the files.
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Info, "Parsing tutorials"));
}

INSTANTIATE_TEST_SUITE_P(Files, TutorialListTest, ::testing::ValuesIn(kListCases),
                         [](const ::testing::TestParamInfo<ListCase>& row)
                         { return std::string(row.param.mLabel); });

// A set supplies the actions of the screen after it, and both together form one step. Of the four
// parameters in the set, two give values: "Bind only" has no "SetTo" prefix, and "Unknown" gets
// kNoParameter from the fixture's lookup. The second screen has no set before it, so its step
// carries no values.
TEST_F(TutorialFilesFixture, AStepIsTheSetAndTheScreenThatFollows)
{
    WriteTuto("a.xml", R"(<set><multiple_params param="Cutoff" title="SetTo:0.25"/>
        <multiple_params param="Gain" title="SetToMapped:440"/>
        <multiple_params param="Cutoff" title="Bind only"/>
        <multiple_params param="Unknown" title="SetTo:1"/>
        <signal dest="Panel" slot="Show" value="1|2"/></set>
      <screen cond="next" title="First" text="Some text" components="A;B">
        <body style="header" text="Head"/><body style="image" path="pic.png"/>
        <body style="body" hide="-1" text="Kept"/><body style="body" hide="1" text="Gone"/>
        <signal dest="Other" slot="Go"/></screen>
      <screen cond="next"/>)");
    const TutoDescription tutorial = ReadOne();
    ASSERT_EQ(tutorial.mSteps.size(), 2u);
    const auto& action = tutorial.mSteps[0].mAction;
    ASSERT_EQ(action.mParamValues.size(), 2u);
    EXPECT_EQ(action.mParamValues[0].mParamId, 5u);
    EXPECT_FLOAT_EQ(action.mParamValues[0].mValue, 0.25f);
    EXPECT_FALSE(action.mParamValues[0].mMapped);
    EXPECT_EQ(action.mParamValues[1].mParamId, 7u);
    EXPECT_FLOAT_EQ(action.mParamValues[1].mValue, 440.0f);
    EXPECT_TRUE(action.mParamValues[1].mMapped);
    // The set's signals come first, then those of the screen itself. A signal without a value
    // attribute gives an empty value rather than an error.
    ASSERT_EQ(action.mPreSignals.size(), 2u);
    EXPECT_EQ(action.mPreSignals[0].mDestination, "Panel");
    EXPECT_EQ(action.mPreSignals[0].mSlot, "Show");
    EXPECT_EQ(action.mPreSignals[0].mValue, "1|2");
    EXPECT_EQ(action.mPreSignals[1].mDestination, "Other");
    EXPECT_EQ(action.mPreSignals[1].mValue, "");

    const auto& screen = tutorial.mSteps[0].mScreen;
    EXPECT_EQ(screen.mTitle, "First");
    EXPECT_EQ(screen.mNextCondition, 0);
    EXPECT_EQ(screen.mFocusedComponents, "A;B");
    // The screen's title and text come before the body elements, which follow in document order.
    // The first number is the kind of block: the text attribute and a "body" style both give 2,
    // "header" gives 1 and "image" gives 8 with the path as its content. The body with hide="1" is
    // gone while the one with hide="-1" stays.
    const std::vector<JuceKestavoLib::TutoContentBlock> blocks = {
        {0, "First"}, {2, "Some text"}, {1, "Head"}, {8, "pic.png"}, {2, "Kept"}};
    EXPECT_EQ(screen.mBlocks, blocks);
    // An untitled screen is named after its file, so "a.xml" gives "a".
    EXPECT_EQ(tutorial.mSteps[1].mScreen.mTitle, "a");
    EXPECT_TRUE(tutorial.mSteps[1].mAction.mParamValues.empty());
    EXPECT_TRUE(tutorial.mPreset.empty());
}

// The titles here set no value, yet each parameter's id is still collected. Cutoff, Gain, Cutoff
// gives 5, 7, 5: ids are neither sorted nor made unique, so a caller must expect repeats.
TEST_F(TutorialFilesFixture, ParametersOfSetsAreBoundInOrderWithRepeats)
{
    WriteTuto("a.xml", R"(<set><multiple_params param="Cutoff" title="x"/>
        <multiple_params param="Gain" title="y"/><multiple_params param="Cutoff" title="z"/>
      </set><screen cond="next"/>)");
    const Read read = ReadAll();
    EXPECT_EQ(read.mParamIds, (std::vector<uint32_t>{5, 7, 5}));
}

// The loop bounds are both included, so 1 to 3 gives three children with "SetTo:0.1", "SetTo:0.2"
// and "SetTo:0.3". The param text is a number here, and the expected ids are 1, 2 and 3. The
// fixture's lookup knows only two names, so these ids come from the text itself.
TEST_F(TutorialFilesFixture, ASetFromALoopGivesOneValuePerExpandedChild)
{
    WriteTuto("a.xml", R"(<set><for src="i" from="1" to="3">
        <multiple_params param="${i}" title="SetTo:0.${i}"/></for></set><screen cond="next"/>)");
    const TutoDescription tutorial = ReadOne();
    ASSERT_EQ(tutorial.mSteps.size(), 1u);
    const auto& values = tutorial.mSteps[0].mAction.mParamValues;
    ASSERT_EQ(values.size(), 3u);
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(values[i].mParamId, i + 1);
        EXPECT_FLOAT_EQ(values[i].mValue, 0.1f * static_cast<float>(i + 1));
    }
}

// The first preset starts with a slash but is found below the user presets folder, the second is a
// full path elsewhere in the temporary folder. Both files must exist, because a preset that is not
// found drops the whole tutorial. The stored text stays what the XML said, so whoever loads the
// preset has to resolve it again.
TEST_F(TutorialFilesFixture, PresetsRelativeToTheUserFolderAndAbsoluteAreKeptAsWritten)
{
    const fs::path user(JuceKestavoLib::GetUserPresetsFolder());
    fs::create_directories(user / "Factory");
    std::ofstream(user / "Factory" / "p.preset") << "x";
    const std::string absolute = mFolder.Write("abs.preset", "x");
    WriteTuto("a.xml", R"(<screen cond="next" preset="/Factory/p.preset"/>
      <screen cond="next" preset=")" +
                           absolute + R"("/>)");
    const TutoDescription tutorial = ReadOne();
    ASSERT_EQ(tutorial.mSteps.size(), 2u);
    EXPECT_EQ(tutorial.mSteps[0].mAction.mPreset, "/Factory/p.preset");
    EXPECT_EQ(tutorial.mSteps[1].mAction.mPreset, absolute);
}

TEST_F(TutorialFilesFixture, APresetIsNeverLookedForInTheWorkingDirectory)
{
    // The working directory belongs to the whole process, so it is saved here and put back before
    // the expectations run; later tests and the removal of the temporary folder would otherwise be
    // affected.
    const fs::path previous = fs::current_path();
    fs::current_path(mFolder.Path());
    // The file does exist in the current directory, which makes the "not found" below meaningful:
    // only a lookup there could have found it.
    mFolder.Write("here.preset", "x");
    WriteTuto("a.xml", R"(<screen cond="next" preset="here.preset"/>)");
    const Read read = ReadAll();
    fs::current_path(previous);
    EXPECT_TRUE(read.mTutorials.empty());
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Error, "Tutorials - Preset not found  : here.preset a"));
}

TEST_F(TutorialFilesFixture, ZonesAndLabelsAreReadAsWritten)
{
    // Six zones are written and four are kept. H1 and H2 are both left out, so for a zone
    // hide="-1" hides as well, unlike for a body element. The "\n" in the first label is a
    // backslash and a letter within the raw string, and the reader turns it into a real line
    // break.
    WriteTuto("a.xml", R"(<screen cond="next">
        <zone id="Z" x="10" y="20" w="30" h="40"/>
        <zone id="H1" x="1" y="1" w="1" h="1" hide="1"/>
        <zone id="H2" x="1" y="1" w="1" h="1" hide="-1"/>
        <zone id="P" x="1" y="2" w="3" h="4" parent="Panel" offset-y="-12"/>
        <zone id="O" x="1" y="2" w="3" h="4" offset-y="99"/>
        <zone id="Huge" x="99999999999" y="-99999999999" w="2147483647" h="7abc"/>
        <tooltip id="Z" text="Line1\nLine2"/>
        <tooltip id="Z" text="At" x="5" y="6" w="7"/>
        <tooltip id="Q" text="Partly" x="5" y="6"/></screen>)");
    const TutoDescription tutorial = ReadOne();
    ASSERT_EQ(tutorial.mSteps.size(), 1u);
    const auto& screen = tutorial.mSteps[0].mScreen;
    ASSERT_EQ(screen.mZones.size(), 4u);
    EXPECT_EQ(screen.mZones[0].mName, "Z");
    EXPECT_EQ(screen.mZones[0].mRectangle, juce::Rectangle<int>(10, 20, 30, 40));
    // Reading leaves the scaled rectangle empty; only the rectangle as written is filled.
    EXPECT_EQ(screen.mZones[0].mScaledRectangle, juce::Rectangle<int>());
    EXPECT_EQ(screen.mZones[1].mName, "P");
    EXPECT_EQ(screen.mZones[1].mParentName, "Panel");
    EXPECT_EQ(screen.mZones[1].mOffsetY, -12);
    EXPECT_EQ(screen.mZones[2].mName, "O");
    EXPECT_EQ(screen.mZones[2].mOffsetY, 0) << "offset-y is read only with a parent";
    // Coordinates beyond the 32-bit range are clamped, not wrapped: 99999999999 becomes 2147483647
    // and the negative one -2147483648. The height "7abc" reads as 7, since parsing stops at the
    // first character that is no digit.
    EXPECT_EQ(screen.mZones[3].mRectangle.getX(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(screen.mZones[3].mRectangle.getY(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(screen.mZones[3].mRectangle.getWidth(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(screen.mZones[3].mRectangle.getHeight(), 7);

    // Labels are grouped by the zone id they name, and within a group they keep document order.
    // The id need not match a zone: "Q" has a label here but no zone.
    ASSERT_EQ(screen.mZoneLabels.count("Z"), 1u);
    const auto& labels = screen.mZoneLabels.at("Z");
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].mLabel, "Line1\nLine2");
    // Without coordinates the label is placed by its zone's name and its rectangle stays empty.
    // With x, y and w it gets its own rectangle, whose height is 1 because a tooltip gives none.
    EXPECT_TRUE(labels[0].mLocatedByName);
    EXPECT_EQ(labels[0].mRectangle, juce::Rectangle<int>());
    EXPECT_EQ(labels[1].mLabel, "At");
    EXPECT_FALSE(labels[1].mLocatedByName);
    EXPECT_EQ(labels[1].mRectangle, juce::Rectangle<int>(5, 6, 7, 1));
    EXPECT_EQ(labels[1].mName, "Z");
    ASSERT_EQ(screen.mZoneLabels.count("Q"), 1u);
    EXPECT_TRUE(screen.mZoneLabels.at("Q")[0].mLocatedByName) << "x, y and w are all needed";
}

// Sorting goes by file name first and by path second, so "x/a.xml" comes before "y/a.xml" and both
// before "b.xml", although "b.xml" lies higher in the tree. The files are written in another order
// so that creation order can't produce the result by chance. The extension check is
// case-sensitive, which leaves out "upper.XML".
TEST_F(TutorialFilesFixture, FilesInSubfoldersAreReadOnceEachInNameThenPathOrder)
{
    WriteTuto("y/a.xml", R"(<screen cond="next" title="Y"/>)");
    WriteTuto("x/a.xml", R"(<screen cond="next" title="X"/>)");
    WriteTuto("b.xml", kNext);
    WriteRaw("notes.txt", "<rootnode/>");
    WriteRaw("upper.XML", "<rootnode><screen cond=\"next\"/></rootnode>");
    fs::create_directories(fs::path(TutorialsFolder()) / "folder.xml");

    std::vector<JuceKestavoLib::TutoFileEntry> entries;
    JuceKestavoLib::ListTutorialFiles(TutorialsFolder(), entries);
    // The second call appends to the same list and must add nothing, so the listing compares
    // against the entries already there.
    JuceKestavoLib::ListTutorialFiles(TutorialsFolder(), entries);
    EXPECT_EQ(entries.size(), 3u) << "each path once, only regular .xml files";

    const Read read = ReadAll();
    ASSERT_EQ(read.mTutorials.size(), 3u);
    EXPECT_EQ(read.mTutorials[0].mName, "a");
    EXPECT_EQ(read.mTutorials[0].mSteps[0].mScreen.mTitle, "X");
    EXPECT_EQ(read.mTutorials[0].mPath, (fs::path(TutorialsFolder()) / "x" / "a.xml").string());
    EXPECT_EQ(read.mTutorials[1].mName, "a");
    EXPECT_EQ(read.mTutorials[1].mSteps[0].mScreen.mTitle, "Y");
    EXPECT_EQ(read.mTutorials[2].mName, "b");
    // Names need not be unique, so a search by name alone stops at the first match, here the one
    // in "x".
    const auto first =
        std::find_if(read.mTutorials.begin(), read.mTutorials.end(),
                     [](const TutoDescription& tutorial) { return tutorial.mName == "a"; });
    EXPECT_EQ(first, read.mTutorials.begin());
}

// With the mode file present, a user file replaces the shipped one at the same relative path, and
// other user files are added. "Intro.xml" is replaced, "Extra.xml" is added, and "other/Bass.xml"
// stands beside the shipped "Bass.xml" because its relative path differs.
TEST_F(TutorialFilesFixture, TheEditorsOwnTutorialsJoinTheShippedOnesOnlyInItsMode)
{
    WriteTuto("Intro.xml", R"(<screen cond="next" title="Shipped"/>)");
    WriteTuto("Bass.xml", kNext);
    WriteTuto("more/Deep.xml", kNext);
    const std::string userFolder = JuceKestavoLib::GetUserTutorialsFolder();
    ASSERT_FALSE(userFolder.empty());
    EXPECT_EQ(userFolder, Resources::GetInstance().GetUserDataFolder() + "tutorials");
    // The folder helper takes paths relative to the temporary folder, so the absolute user folder
    // is first made relative to it.
    mFolder.Write(fs::path(userFolder).lexically_relative(mFolder.Path()).string() + "/Intro.xml",
                  R"(<rootnode><screen cond="next" title="Edited"/></rootnode>)");
    mFolder.Write(fs::path(userFolder).lexically_relative(mFolder.Path()).string() + "/Extra.xml",
                  "<rootnode>" + std::string(kNext) + "</rootnode>");
    // The same name in another folder is another tutorial.
    mFolder.Write(fs::path(userFolder).lexically_relative(mFolder.Path()).string() +
                      "/other/Bass.xml",
                  "<rootnode>" + std::string(kNext) + "</rootnode>");

    // Lists and reads anew on each call, which lets the same check run before, during and after
    // the mode. Each tutorial becomes one string of name, relative path and first title, so a
    // failure shows which copy of a file was chosen.
    const auto list = [this]
    {
        std::vector<JuceKestavoLib::TutoFileEntry> entries;
        JuceKestavoLib::ListInstalledTutorialFiles(TutorialsFolder(), entries);
        Read read;
        JuceKestavoLib::GetTutosAndParams(entries, read.mTutorials, read.mHasCategories,
                                          read.mParamIds, read.mNews, mShared);
        std::vector<std::string> listed;
        for (const TutoDescription& tutorial : read.mTutorials)
        {
            listed.push_back(tutorial.mName + " " +
                             fs::path(tutorial.mPath).lexically_relative(mFolder.Path()).string() +
                             " " + tutorial.mSteps.at(0).mScreen.mTitle);
        }
        return listed;
    };
    const std::string user = fs::path(userFolder).lexically_relative(mFolder.Path()).string();
    const std::string shipped = "res/gui_xml/tutorials";
    const std::vector<std::string> bundleAlone = {"Bass " + shipped + "/Bass.xml Bass",
                                                  "Deep " + shipped + "/more/Deep.xml Deep",
                                                  "Intro " + shipped + "/Intro.xml Shipped"};
    EXPECT_EQ(list(), bundleAlone) << "without the mode file";

    const std::string modeFile = GetModeFilePath("tutoeditor");
    ASSERT_FALSE(modeFile.empty());
    fs::create_directories(fs::path(modeFile).parent_path());
    // The temporary stream creates the file and closes it at once. It stays empty, so its
    // existence alone switches the mode on.
    std::ofstream{modeFile};
    // Sorted by name, then path (the per-user folder lies first in the test's folder).
    EXPECT_EQ(list(), (std::vector<std::string>{"Bass " + user + "/other/Bass.xml Bass",
                                                "Bass " + shipped + "/Bass.xml Bass",
                                                "Deep " + shipped + "/more/Deep.xml Deep",
                                                "Extra " + user + "/Extra.xml Extra",
                                                "Intro " + user + "/Intro.xml Edited"}));
    // The mode is looked up at each listing and not remembered, so removing the file brings back
    // the shipped list within the same run.
    fs::remove(modeFile);
    EXPECT_EQ(list(), bundleAlone);
}

// Covers a path that does not exist and a path that is a regular file. Both must leave the list
// empty without throwing, since an exception would fail the test.
TEST_F(TutorialFilesFixture, AMissingFolderListsNothing)
{
    std::vector<JuceKestavoLib::TutoFileEntry> entries;
    JuceKestavoLib::ListTutorialFiles(mFolder.File("none"), entries);
    JuceKestavoLib::ListTutorialFiles(mFolder.Write("file", "x"), entries);
    EXPECT_TRUE(entries.empty());
}

// The set in "a.xml" is followed by a category instead of a screen, so that tutorial is dropped.
// What was read before the fault remains: category "C" carries over to "b", the news name is "a"
// and Gain's id 7 is collected. "D" comes after the set and is not read, otherwise "b" would be in
// "D".
TEST_F(TutorialFilesFixture, AnInvalidFileStillLeavesItsCategoryNewsAndParameters)
{
    WriteTuto("a.xml", R"(<category title="C"/><screen cond="next" is-news-tuto="true"/>
      <set><multiple_params param="Gain" title="SetTo:1"/></set><category title="D"/>)");
    WriteTuto("b.xml", kNext);
    const Read read = ReadAll();
    ASSERT_EQ(read.mTutorials.size(), 1u);
    EXPECT_EQ(read.mTutorials[0].mName, "b");
    EXPECT_EQ(read.mTutorials[0].mCategory, "C");
    EXPECT_TRUE(read.mHasCategories);
    EXPECT_EQ(read.mNews, "a");
    EXPECT_EQ(read.mParamIds, (std::vector<uint32_t>{7}));
}

// The news name is passed by reference and written only when a news screen is found. A caller that
// reuses the variable keeps the former name, so it has to clear it itself if that is unwanted. The
// value "0" counts as a valid false.
TEST_F(TutorialFilesFixture, TheNewsNameStaysWhenNoFileHasANewsScreen)
{
    WriteTuto("a.xml", R"(<screen cond="next" is-news-tuto="0"/>)");
    Read read;
    read.mNews = "before";
    std::vector<JuceKestavoLib::TutoFileEntry> entries;
    JuceKestavoLib::ListTutorialFiles(TutorialsFolder(), entries);
    JuceKestavoLib::GetTutosAndParams(entries, read.mTutorials, read.mHasCategories, read.mParamIds,
                                      read.mNews, mShared);
    EXPECT_EQ(read.mNews, "before");
    EXPECT_EQ(read.mTutorials.size(), 1u);
}

// Two steps come out of one screen: the trailing element opens a step that never gets its screen.
// Code that walks the steps must therefore cope with a last one without blocks.
TEST_F(TutorialFilesFixture, ALastElementOtherThanAScreenLeavesAnEmptyLastStep)
{
    WriteTuto("a.xml", R"(<screen cond="next"/><other/>)");
    const TutoDescription tutorial = ReadOne();
    ASSERT_EQ(tutorial.mSteps.size(), 2u);
    EXPECT_TRUE(tutorial.mSteps[1].mScreen.mBlocks.empty());
}

// Elements whose faults end the whole read, and the text that reaches the caller.
struct ThrowCase
{
    const char* mLabel;
    const char* mElements;
    // Only a part of the exception's text, so the reader may put more around it.
    const char* mText;
};

// Unlike the faults in the list table, which cost one tutorial, these leave the read by exception
// and the caller gets no result. "stoi" is the text of the standard library's own exception,
// passed through unchanged. The two range rows use 3000000000 and 4000000000, both above the
// 32-bit maximum of 2147483647. The last row also lacks its text attribute, yet hide is reported,
// so hide is evaluated first.
const ThrowCase kThrowCases[] = {
    {"ParameterWithoutTitle", R"(<set><multiple_params param="Gain"/></set>)",
     "title: Attribute (title) required not defined"},
    {"ParameterWithoutParam", R"(<set><multiple_params title="x"/></set>)",
     "No parameter attribute for node multiple_params"},
    {"SignalWithoutSlot", R"(<set><signal dest="X"/></set>)",
     "set: Attribute (slot) required not defined"},
    {"BodyWithoutText", R"(<screen cond="next"><body style="tips"/></screen>)",
     "Attribute (text) required not defined"},
    {"ImageWithoutPath", R"(<screen cond="next"><body style="image" text="x"/></screen>)",
     "Attribute (path) required not defined"},
    {"NewsThatIsNoBoolean", R"(<screen cond="next" is-news-tuto="yes"/>)",
     "Invalid argument for attribute is-news-tuto"},
    {"OffsetThatIsNoNumber",
     R"(<screen cond="next"><zone x="1" y="1" w="1" h="1" parent="P" offset-y="up"/></screen>)",
     "stoi"},
    {"SkipBeyondTheIntRange", R"(<screen skip="3000000000" cond="next"/>)",
     "attribute skip too big"},
    {"HideBeyondTheIntRange",
     R"(<screen cond="next"><body hide="4000000000" style="tips"/></screen>)",
     "attribute hide too big"},
};

class TutorialThrowTest : public TutorialFilesFixture,
                          public ::testing::WithParamInterface<ThrowCase>
{
};

TEST_P(TutorialThrowTest, EndsTheReadWithTheReadersText)
{
    WriteTuto("a.xml", GetParam().mElements);
    // ThrownText gives an empty string when nothing is thrown. No row has an empty text, so a read
    // that ends normally fails here.
    EXPECT_THAT(ThrownText(), HasSubstr(GetParam().mText));
}

INSTANTIATE_TEST_SUITE_P(Faults, TutorialThrowTest, ::testing::ValuesIn(kThrowCases),
                         [](const ::testing::TestParamInfo<ThrowCase>& row)
                         { return std::string(row.param.mLabel); });

// Malformed files must cost only themselves: the good file sorts between the bad ones and still
// has to be read, without an exception.
TEST_F(TutorialFilesFixture, FilesThatAreNoXmlEmptyOrTooDeepGiveNoTutorial)
{
    WriteRaw("broken.xml", "<rootnode><screen cond=\"next\">");
    WriteRaw("empty.xml", "");
    WriteRaw("text.xml", "not xml at all \x01\x02");
    std::string deep;
    for (int i = 0; i < 10000; ++i)
    {
        deep += "<e>";
    }
    // Closes all 10000 elements again, so the document is well formed and its nesting depth is the
    // only reason to refuse it.
    for (int i = 0; i < 10000; ++i)
    {
        deep += "</e>";
    }
    WriteRaw("deep.xml", "<rootnode>" + deep + "</rootnode>");
    WriteTuto("good.xml", kNext);
    const Read read = ReadAll();
    ASSERT_EQ(read.mTutorials.size(), 1u) << mLog.Dump();
    EXPECT_EQ(read.mTutorials[0].mName, "good");
    // The line break at the end is part of the logged message and has to match too.
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error,
                              "Tutorials - Error parsing the XML document broken\n"));
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Error, "Tutorials - Error parsing the XML document deep\n"));
}

TEST_F(TutorialFilesFixture, CoordinatesAndValuesReadAsCDoesWithoutUndefinedOverflow)
{
    using JuceKestavoLib::ReadTutoCoordinate;
    using JuceKestavoLib::ReadTutoValue;
    // Leading blanks are skipped and reading stops at the first character that does not fit, so "
    // 42px" gives 42. Text without a leading number gives 0 rather than an error, which means a
    // typing mistake in a coordinate can't be told from a real zero.
    EXPECT_EQ(ReadTutoCoordinate("  42px"), 42);
    EXPECT_EQ(ReadTutoCoordinate("-7"), -7);
    EXPECT_EQ(ReadTutoCoordinate("abc"), 0);
    EXPECT_EQ(ReadTutoCoordinate("99999999999999999999"), std::numeric_limits<int32_t>::max());
    EXPECT_FLOAT_EQ(ReadTutoValue("0.25"), 0.25f);
    EXPECT_FLOAT_EQ(ReadTutoValue(" 440Hz"), 440.0f);
    EXPECT_FLOAT_EQ(ReadTutoValue("x"), 0.0f);
    // 1e300 fits a double but lies far above the float maximum of about 3.4e38. The result is
    // infinity, not a clamped number as with coordinates, so users of a value must be ready for
    // it.
    EXPECT_EQ(ReadTutoValue("1e300"), std::numeric_limits<float>::infinity());
}
} // namespace
} // namespace Kestavo::TutorialsTest
