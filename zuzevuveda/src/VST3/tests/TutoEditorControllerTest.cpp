// The tutorial editor's controller over an editor built by the plug-in's builder from inline GUI
// XML (TutoEditorTestSupport.h): clicks go through the widgets' own mouse handling to the
// listener the builder installs; files, zips and folders are looked at on disk.

#include "tutoeditor/TutoEditorController.h"

#include "TutoEditorTestSupport.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using TutoEditorControllerTest = TutoEditorFixture;

TEST_F(TutoEditorControllerTest, AStepThatFailsIsLoggedAndSkippedAndAMissingPathKeepsTheSteps)
{
    const std::string intro = WriteShipped(
        "Intro", Screen("One") + Screen("Two", {}, R"(<zone x="abc" y="1" w="2" h="3"/>)") +
                     Screen("Three"));
    WriteShipped("Bass", Screen("Low"));
    ASSERT_TRUE(Build());
    EXPECT_TRUE(mEditor->HasSpellChecker());
    EXPECT_EQ(mEditor->GetListenerName(), "Tuto Editor Listener");
    EXPECT_EQ(mEditor->getName().toStdString(), "Tuto Editor");

    mCapture.Clear();
    mEditor->LoadTutoFromPath(intro);
    EXPECT_EQ(Indices(), (Strings{"0", "2"}));
    EXPECT_EQ(Current().mTitle, "One");
    EXPECT_TRUE(mEditor->IsTutoLoaded());
    EXPECT_EQ(mEditor->GetTutoIndex(), 1) << "Bass, then Intro";
    EXPECT_EQ(mCapture.Count("[LoadTutoFromPath] Failed to load tutorial" + intro +
                             " : invalid stoi argument"),
              1u)
        << mCapture.Dump();
    EXPECT_EQ(mNotices, (Strings{"first", "second"})) << "in registration order";

    mEditor->LoadTutoFromPath(mFolder.File("none.xml"));
    EXPECT_EQ(Indices(), (Strings{"0", "2"}));
    EXPECT_EQ(mEditor->GetTutoPath(), mFolder.File("none.xml"));

    // An unknown name opens the first tutorial of the list.
    mEditor->LoadTutoFromName("Nothing");
    EXPECT_EQ(mEditor->GetTutoIndex(), 0);
    EXPECT_EQ(Current().mTitle, "Low");
}

TEST_F(TutoEditorControllerTest, ABrokenFileLeavesTheOpenTutorialAndItsPath)
{
    const std::string intro = WriteShipped("Intro", Screen("One"));
    const std::string broken = WriteShipped("Broken", "<screen");
    const std::string rootless = mFolder.Write("res/gui_xml/tutorials/Rootless.xml", "<other/>");
    ASSERT_TRUE(Build());
    mEditor->LoadTutoFromPath(intro);
    for (const std::string& path : {broken, rootless})
    {
        SCOPED_TRACE(path);
        mCapture.Clear();
        mEditor->LoadTutoFromPath(path);
        EXPECT_EQ(mEditor->GetTutoPath(), intro);
        EXPECT_EQ(Current().mTitle, "One");
        EXPECT_EQ(mCapture.Count("[LoadTutoFromPath] Failed to load tutorial" + path + " : "), 1u)
            << mCapture.Dump();
    }
}

TEST_F(TutoEditorControllerTest, StepsAreAddedAfterTheCurrentOneRemovedAndSavedInListOrder)
{
    const std::string intro = WriteShipped("Intro", Screen("A") + Screen("B") + Screen("C"));
    ASSERT_TRUE(Build());
    mEditor->LoadTutoFromPath(intro);
    mEditor->RemoveStep(1);
    EXPECT_EQ(Indices(), (Strings{"0", "2"}));
    EXPECT_EQ(Current().mIndex, 0);

    mEditor->AddStep();
    EXPECT_EQ(Indices(), (Strings{"0", "3", "2"}));
    EXPECT_EQ(Current().mIndex, 3);
    Current().SetTitle("New", mEditor->GetDocument());
    ASSERT_TRUE(mEditor->SaveTuto());
    // The shipped file stays as it was; the editor's copy holds the steps in list order.
    EXPECT_EQ(mEditor->GetTutoPath(), OwnFolder() + "/Intro.xml");
    EXPECT_EQ(FileTitles(intro), (Strings{"A", "B", "C"}));
    EXPECT_EQ(FileTitles(mEditor->GetTutoPath()), (Strings{"A", "New", "C"}));

    // Removing the current step that is not first makes the previous one current.
    mEditor->SelectStep(2);
    mEditor->RemoveStep(2);
    EXPECT_EQ(Current().mIndex, 3);
    mEditor->RemoveStep(0);
    EXPECT_EQ(Current().mIndex, 3);
    Current().mComponents = {"Knob1"};
    mEditor->RefreshSelection();
    EXPECT_EQ(SelectedNames(), (Strings{"Knob1"}));
    mNotices.clear();
    mEditor->RemoveStep(3);
    EXPECT_EQ(mEditor->GetCurrentStepController(), nullptr);
    EXPECT_EQ(mNotices, (Strings{"first", "second"}));
    EXPECT_TRUE(mEditor->GetSelectedComponents().empty());
    EXPECT_TRUE(mEditor->GetSignalEntries().empty());
    // With no step left a new one is the first.
    mEditor->AddStep();
    EXPECT_EQ(Indices(), (Strings{"0"}));
}

TEST_F(TutoEditorControllerTest, ClickedWidgetsJoinAndLeaveTheCurrentStep)
{
    const std::string intro = WriteShipped("Intro", Screen("A", R"(listeners="Label1")"));
    ASSERT_TRUE(Build());
    mEditor->SetSelectionMode(TutoEditorController::kModeComponents);
    // Before any tutorial is open a click changes nothing.
    Click("Knob1");
    EXPECT_TRUE(mEditor->GetSelectedComponents().empty());
    EXPECT_FALSE(Highlighted("Knob1"));

    mEditor->LoadTutoFromPath(intro);
    EXPECT_EQ(SelectedNames(), (Strings{"Label1"}));
    Click("Knob1");
    EXPECT_EQ(Current().mComponents, (Strings{"Knob1"}));
    EXPECT_TRUE(Highlighted("Knob1"));
    Click("Knob1");
    EXPECT_TRUE(Current().mComponents.empty());
    EXPECT_FALSE(Highlighted("Knob1"));

    // A listener is taken out by a click, and the next click adds it as a component.
    Click("Label1");
    EXPECT_TRUE(Current().mListeners.empty());
    EXPECT_TRUE(Current().mComponents.empty());
    Click("Label1");
    EXPECT_EQ(Current().mComponents, (Strings{"Label1"}));
    EXPECT_EQ(SelectedNames(), (Strings{"Label1"}));
    Click("Knob1");
    Shot("tutoeditor_picked.png");
    Click("Knob1");

    // Mode 0 takes the highlights away, mode 1 brings them back.
    mEditor->SetSelectionMode(TutoEditorController::kModeNone);
    mEditor->ApplySelectionMode();
    EXPECT_FALSE(Highlighted("Label1"));
    mEditor->SetSelectionMode(TutoEditorController::kModeZones);
    mEditor->ApplySelectionMode();
    EXPECT_TRUE(mZones->isVisible());
    mEditor->SetSelectionMode(TutoEditorController::kModeComponents);
    mEditor->ApplySelectionMode();
    EXPECT_TRUE(Highlighted("Label1"));
    EXPECT_FALSE(mZones->isVisible());
}

TEST_F(TutoEditorControllerTest, ButtonsPickedAsSignalDestinations)
{
    std::string signals;
    for (int n = 0; n < 8; ++n)
    {
        signals += R"(<signal dest="Btn)" + std::to_string(n) + R"(" slot="SwitchOff"/>)";
    }
    const std::string intro = WriteShipped("Intro", Screen("A") + Screen("B", {}, signals));
    ASSERT_TRUE(Build());
    mEditor->LoadTutoFromPath(intro);
    mEditor->SetSelectionMode(TutoEditorController::kModeSignals);
    mEditor->SetSignalIndex(0);

    // A label is no destination.
    Click("Label1");
    EXPECT_TRUE(mEditor->GetSignalEntries().empty());
    EXPECT_TRUE(Current().mSignals.empty());

    Click("Btn3");
    ASSERT_NE(mEditor->GetSignalComponent(0), nullptr);
    EXPECT_EQ(mEditor->GetSignalComponent(0)->getName().toStdString(), "Btn3");
    EXPECT_EQ(Current().mSignals.at("Btn3"), JuceKestavoLib::TutoEditor::kTutoSlotSwitchOn);
    EXPECT_TRUE(Highlighted("Btn3"));
    // The button given to one index is not given to a second one.
    mEditor->SetSignalIndex(1);
    Click("Btn3");
    EXPECT_EQ(mEditor->GetSignalComponent(1), nullptr);
    // Twice for one index takes the destination out of the step.
    mEditor->SetSignalIndex(0);
    Click("Btn3");
    EXPECT_EQ(mEditor->GetSignalComponent(0), nullptr);
    EXPECT_EQ(Current().mSignals.count("Btn3"), 0u);
    EXPECT_FALSE(Highlighted("Btn3"));

    // Eight destinations: the first six by name get the buttons.
    mEditor->SelectStep(1);
    Strings entries;
    for (const auto& [key, entry] : mEditor->GetSignalEntries())
    {
        entries.push_back(std::to_string(key) + " " + entry.dest);
    }
    EXPECT_EQ(entries, (Strings{"0 Btn0", "1 Btn1", "2 Btn2", "3 Btn3", "4 Btn4", "5 Btn5"}));
    EXPECT_EQ(Current().mSignals.size(), 8u);
    mEditor->SetSignalSlot("Btn2", JuceKestavoLib::TutoEditor::kTutoSlotSwitchOn);
    EXPECT_EQ(mEditor->GetSignalEntries().at(2).slot,
              JuceKestavoLib::TutoEditor::kTutoSlotSwitchOn);
    // Only the entry of the step editor's chosen button is highlighted.
    mEditor->SetSignalIndex(4);
    mEditor->ApplySelectionMode();
    EXPECT_TRUE(Highlighted("Btn4"));
    EXPECT_FALSE(Highlighted("Btn2"));
}

TEST_F(TutoEditorControllerTest, ZonesGetTheirParentAndOffsetAndTheirTagsRewritten)
{
    const std::string intro = WriteShipped("Intro", Screen("A"));
    ASSERT_TRUE(Build());
    mEditor->LoadTutoFromPath(intro);
    const auto zone = [](int x, int top, int h, const std::string& parentName = {})
    {
        TutoZone made;
        made.mRectangle = {x, top, 20, h};
        made.mScaledRectangle = {x, top, 20, h};
        made.mParentName = parentName;
        made.mName = "1";
        return made;
    };
    // The top toolbar ends at 40: a zone up to 20 is in it; lower ones are tried against the
    // bottom toolbar (within its height plus 10 of the bottom), then the main viewport.
    mZones->SetZones(
        {zone(1, 5, 10), zone(2, 30, 20), zone(3, 565, 30), zone(4, 350, 10, "Knob1")});
    mEditor->UpdateZoneParents();
    Strings placed;
    for (const TutoZone& made : Current().mZones)
    {
        ASSERT_NE(made.mParent, nullptr);
        placed.push_back(made.mParent->getName().toStdString() + " " +
                         std::to_string(made.mOffsetY));
    }
    EXPECT_EQ(placed, (Strings{"Toolbar_Container 5", "Main Viewport -10", "Toolbar_bottom_BG 5",
                               "Knob1 10"}));

    // Only the zones placed by their position are rewritten; the rest of the text stays.
    const std::string text = R"(<rootnode><screen><zone a="1"/> <zone b="2"/> <zone c="3"/>)"
                             R"(<zone d="4"/></screen></rootnode>)";
    EXPECT_EQ(
        mEditor->RewriteZoneTags(text, 0),
        R"(<rootnode><screen>)"
        R"(<zone x="1" y="5" w="20" h="10" id="1" parent="Toolbar_Container" offset-y="5" />)"
        R"( <zone x="2" y="30" w="20" h="20" id="1" parent="Main Viewport" offset-y="-10" />)"
        R"( <zone x="3" y="565" w="20" h="30" id="1" parent="Toolbar_bottom_BG" offset-y="5" />)"
        R"(<zone d="4"/></screen></rootnode>)");

    // At render scale 2 the offset is halved and truncated.
    JuceKestavoLib::GLRenderContext context;
    context.SetRenderScale(2.0f);
    mRoot.SetGLContext(&context);
    mZones->SetZones({zone(1, 5, 10)});
    mEditor->UpdateZoneParents();
    mRoot.SetGLContext(nullptr);
    ASSERT_EQ(Current().mZones.size(), 1u);
    EXPECT_EQ(Current().mZones[0].mOffsetY, 2);
}

// Loaded and saved without an edit, a tutorial comes back byte for byte at every size of the
// editor (the render scale of 75, 100, 125 and 200 %, positions being given at 200 %): the zones
// read outward to whole pixels do not creep, and the declaration, the comment and the children
// the editor does not know keep their places. An edited zone is written to the nearest unit.
TEST_F(TutoEditorControllerTest, ASaveWithoutAnEditWritesTheTutorialBackByteForByteAtEverySize)
{
    const std::string written = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- The bass and upper sections. -->
<rootnode>
  <category title="Main Panel"/>
  <screen cond="next" title="One">
    <body text="Bass" style="body"/>
    <body text="More" style="tips"/>
    <zone x="1380" y="370" w="550" h="320" id="Bass" parent="Main Viewport" offset-y="-37"/>
    <tooltip id="Bass" text="Tip"/>
  </screen>
  <!-- The second step. -->
  <screen cond="next" title="Two">
    <zone x="23" y="107" w="301" h="249" id="" parent="Main Viewport" offset-y="67"/>
    <zone x="7" y="9" w="11" h="13" id="2" parent="Toolbar_Container" offset-y="9"/>
    <note>kept</note>
  </screen>
</rootnode>
)";
    // The text as the editor prints it: what a save of an unchanged document gives.
    std::unique_ptr<XmlDocument> parsed = ParseXmlString(written, true);
    const std::string printed = PrintXmlNode(&parsed->mDocument);
    ASSERT_NE(printed.find("<?xml"), std::string::npos) << printed;
    const std::string shipped = WriteShipped("Intro", "");
    std::ofstream(shipped, std::ios::binary | std::ios::trunc) << printed;
    ASSERT_TRUE(Build());
    JuceKestavoLib::GLRenderContext context;
    const auto atScale = [&](float scale)
    {
        mRoot.SetGLContext(nullptr);
        mZones->SetGLContext(nullptr);
        context.SetRenderScale(scale);
        mRoot.SetGLContext(&context);
        mZones->SetGLContext(&context);
    };
    for (const float scale : {0.375f, 0.5f, 0.625f, 1.0f})
    {
        SCOPED_TRACE(scale);
        atScale(scale);
        ASSERT_FLOAT_EQ(mZones->GetRenderScale(), scale);
        fs::remove(OwnFolder() + "/Intro.xml");
        mEditor->LoadTutoFromPath(shipped);
        ASSERT_EQ(mEditor->GetSteps().size(), 2u);
        ASSERT_TRUE(mEditor->SaveTuto());
        EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Intro.xml"), printed);
        // Saved again from the copy: still the same bytes.
        ASSERT_TRUE(mEditor->SaveTuto());
        EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Intro.xml"), printed);
    }

    // At 125 %: the zone moved one pixel right and made one pixel taller.
    atScale(0.625f);
    fs::remove(OwnFolder() + "/Intro.xml");
    mEditor->LoadTutoFromPath(shipped);
    std::vector<JuceKestavoLib::TutoZone> zones = mZones->GetZones();
    ASSERT_EQ(zones.size(), 1u);
    ASSERT_EQ(zones[0].mScaledRectangle, juce::Rectangle<int>(862, 231, 345, 201));
    zones[0].mScaledRectangle = {863, 231, 345, 202};
    mZones->SetZones(zones);
    ASSERT_TRUE(mEditor->SaveTuto());
    const std::string edited = Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Intro.xml");
    EXPECT_NE(edited.find(R"(<zone x="1381" y="370" w="552" h="323" id="Bass" )"),
              std::string::npos)
        << edited;
    mRoot.SetGLContext(nullptr);
    mZones->SetGLContext(nullptr);
}

TEST_F(TutoEditorControllerTest, TheSpellCheckGivesOneLinePerMisspeltWord)
{
    ASSERT_TRUE(Build());
    mEditor->SpellCheckText("Hte strings.");
    ASSERT_EQ(mEditor->GetSpellIssues().size(), 1u);
    const std::string& line = mEditor->GetSpellIssues()[0];
    EXPECT_EQ(line.rfind("Hte -> ", 0), 0u) << line;
    EXPECT_NE(line.find("The "), std::string::npos) << line;
    EXPECT_EQ(line.back(), ' ');
}

TEST_F(TutoEditorControllerTest, TheEditorsOwnTutorialsReplaceTheShippedOnesInItsMode)
{
    const std::string shipped = WriteShipped("Intro", Screen("Shipped"));
    const std::string shippedBytes = Kestavo::TestSupport::TempFolder::Read(shipped);
    WriteOwn("Intro.xml", "<rootnode>" + Screen("Edited") + "</rootnode>");
    WriteOwn("Extra.xml", "<rootnode>" + Screen("Extra") + "</rootnode>");
    ASSERT_TRUE(Build());
    EXPECT_EQ(ListedTutorials(), (Strings{"Intro res/gui_xml/tutorials/Intro.xml"}));

    SetModeFile(true);
    mAction->ReloadTutorials(mBuilder->GetShared());
    const std::string own = fs::path(OwnFolder()).lexically_relative(mFolder.Path()).string();
    ASSERT_EQ(mAction->GetTutorials().size(), 2u);
    EXPECT_EQ(mAction->GetTutorials()[0].mName, "Extra");
    EXPECT_EQ(mAction->GetTutorials()[1].mPath, OwnFolder() + "/Intro.xml");

    // The shipped one saved becomes the editor's copy; deleting it removes only that copy.
    fs::remove(OwnFolder() + "/Intro.xml");
    mEditor->LoadTutoFromPath(shipped);
    ASSERT_TRUE(mEditor->SaveTuto());
    EXPECT_EQ(mEditor->GetTutoPath(), OwnFolder() + "/Intro.xml");
    EXPECT_EQ(FileTitles(mEditor->GetTutoPath()), (Strings{"Shipped"}));
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(shipped), shippedBytes);
    mEditor->DeleteTuto();
    EXPECT_FALSE(fs::exists(OwnFolder() + "/Intro.xml"));
    EXPECT_TRUE(fs::exists(shipped));
    EXPECT_FALSE(mEditor->IsTutoLoaded());

    // A shipped file is never deleted.
    mEditor->LoadTutoFromPath(shipped);
    mCapture.Clear();
    mEditor->DeleteTuto();
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(shipped), shippedBytes);
    EXPECT_EQ(mCapture.Count("[DeleteTuto] A shipped tutorial's file stays : " + shipped), 1u)
        << mCapture.Dump();
    EXPECT_EQ(mEditor->GetTutoPath(), "");
}

TEST_F(TutoEditorControllerTest, CreateRefusesATakenNameAndWritesTheTemplateOrACopy)
{
    WriteShipped("Intro", Screen("Shipped"));
    ASSERT_TRUE(Build());
    // No per-user folder yet: a fresh data folder.
    EXPECT_FALSE(fs::exists(OwnFolder()));
    EXPECT_FALSE(mEditor->CreateTuto("Intro", false));
    EXPECT_FALSE(fs::exists(OwnFolder() + "/Intro.xml"));
    WriteOwn("Own.xml", "<rootnode/>");
    EXPECT_FALSE(mEditor->CreateTuto("Own", false));

    SetModeFile(true);
    mNotices.clear();
    ASSERT_TRUE(mEditor->CreateTuto("Duplicate", true));
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Duplicate.xml"),
              JuceKestavoLib::TutoEditor::kNewTutorialTemplate);
    EXPECT_EQ(mEditor->GetTutoPath(), OwnFolder() + "/Duplicate.xml");
    ASSERT_EQ(mEditor->GetSteps().size(), 1u);
    EXPECT_EQ(Current().mTitle, "Empty Title");
    EXPECT_FALSE(mNotices.empty());
    const Strings names = mAction->GetTutoNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Duplicate"), names.end());

    // With one open, a copy of it as saved.
    Current().SetTitle("Changed", mEditor->GetDocument());
    ASSERT_TRUE(mEditor->CreateTuto("Copy", true));
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Copy.xml"),
              Kestavo::TestSupport::TempFolder::Read(OwnFolder() + "/Duplicate.xml"));
    EXPECT_EQ(FileTitles(OwnFolder() + "/Copy.xml"), (Strings{"Changed"}));
    EXPECT_EQ(mEditor->GetTutoPath(), OwnFolder() + "/Copy.xml");

    // Names that would leave the folder write nothing.
    for (const std::string& bad : Strings{"../Out", "a/b", std::string("x\0y", 3), ".."})
    {
        EXPECT_THROW(mEditor->CreateTuto(bad, false), std::exception) << bad;
    }
    EXPECT_FALSE(fs::exists(fs::path(OwnFolder()).parent_path() / "Out.xml"));

    // Deleted, its name stays in the list until it is reread.
    mEditor->DeleteTuto();
    const Strings after = mAction->GetTutoNames();
    EXPECT_NE(std::find(after.begin(), after.end(), "Copy"), after.end());
    mEditor->LoadTutoFromName("Copy");
    EXPECT_TRUE(mEditor->GetSteps().empty());
}

TEST_F(TutoEditorControllerTest, ALinkedPresetIsMovedIntoTheTutorialPresetsFolder)
{
    const std::string intro = WriteShipped("Intro", Screen("A") + Screen("B"));
    ASSERT_TRUE(Build());
    mEditor->LoadTutoFromPath(intro);
    mEditor->SelectStep(1);
    mEditor->LinkPresetToStep();
    const std::string preset = mEditor->GetTutoPresetsFolder() + "/Intro_Step2";
    EXPECT_EQ(mEditor->GetTutoPresetsRelFolder(), "/Veltrane V2/Tutorials");
    EXPECT_EQ(mEditor->GetTutoPresetsFolder(),
              JuceKestavoLib::GetUserPresetsFolder() + "/Veltrane V2/Tutorials");
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(preset), "preset 1");
    EXPECT_EQ(Current().mPreset, "/Veltrane V2/Tutorials/Intro_Step2");
    mEditor->LinkPresetToStep();
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(preset), "preset 2");
    EXPECT_FALSE(fs::exists(JuceKestavoLib::GetUserPresetsFolder() + "/tmp/Current Sound"));

    // A move that fails keeps the previous preset: here the temporary file lies on another
    // file system, which a rename does not cross.
    Kestavo::TestSupport::TempFolder shm;

    struct stat one
    {
    };

    struct stat other
    {
    };

    ::stat("/dev/shm", &one);
    ::stat(mFolder.Path().c_str(), &other);
    if (one.st_dev == other.st_dev)
    {
        GTEST_SKIP() << "no second file system";
    }
    mManager.mTempFolder = "/dev/shm/tutoeditor-test-" + std::to_string(::getpid());
    EXPECT_THROW(mEditor->LinkPresetToStep(), std::filesystem::filesystem_error);
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(preset), "preset 2");
    EXPECT_FALSE(fs::exists(mManager.mTempFolder + "/Current Sound"));
    fs::remove_all(mManager.mTempFolder);
}

TEST_F(TutoEditorControllerTest, TheBackupMovesTheFilesWhenOneIsATutorial)
{
    ASSERT_TRUE(Build());
    std::time_t when = 0;
    {
        std::tm local{};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 2;
        local.tm_mday = 5;
        local.tm_hour = 14;
        local.tm_min = 7;
        local.tm_sec = 9;
        local.tm_isdst = -1;
        when = std::mktime(&local);
    }
    mEditor->SetClock([when] { return when; });
    // A missing folder is made.
    mEditor->BackupTutorials();
    EXPECT_TRUE(fs::is_directory(OwnFolder()));

    WriteOwn("sub/Keep.xml", "<rootnode/>");
    WriteOwn("notes.txt", "notes");
    mEditor->BackupTutorials();
    const fs::path backup =
        fs::path(OwnFolder()).parent_path() / "tutorials_backup_05-March_14-07-09";
    EXPECT_FALSE(fs::exists(backup));
    EXPECT_TRUE(fs::exists(OwnFolder() + "/notes.txt"));

    WriteOwn("Intro.xml", "<rootnode/>");
    // A link moves as a link: what it names outside the folder is neither read nor moved.
    const std::string outside = mFolder.Write("outside.xml", "outside");
    fs::create_symlink(outside, OwnFolder() + "/Linked.xml");
    mEditor->BackupTutorials();
    EXPECT_TRUE(fs::is_symlink(backup / "Linked.xml"));
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(outside), "outside");
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(backup / "notes.txt"), "notes");
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(backup / "Intro.xml"), "<rootnode/>");
    EXPECT_FALSE(fs::exists(OwnFolder() + "/Intro.xml"));
    EXPECT_FALSE(fs::exists(OwnFolder() + "/notes.txt"));
    EXPECT_TRUE(fs::exists(OwnFolder() + "/sub/Keep.xml"));
}

TEST_F(TutoEditorControllerTest, TheExportCopiesTheTutorialsAndPresetsAndZipsThem)
{
    WriteShipped("Intro", Screen("A") + Screen("B"));
    WriteShipped("Bass", Screen("Low"));
    ASSERT_TRUE(Build());
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 14;
    local.tm_min = 7;
    local.tm_sec = 9;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    mEditor->SetClock([when] { return when; });
    const fs::path chosen = mFolder.File("out");
    fs::create_directories(chosen);

    // Nothing open, or open but not in the list (without the mode file the player does not
    // list the editor's own): nothing exported.
    mEditor->ExportTutos(chosen.string(), false);
    mEditor->LoadTutoFromPath(WriteOwn("Loose.xml", "<rootnode/>"));
    EXPECT_EQ(mEditor->GetTutoIndex(), TutoEditorController::kNoTutoIndex);
    mEditor->ExportTutos(chosen.string(), false);
    EXPECT_TRUE(fs::is_empty(chosen));

    mEditor->LoadTutoFromName("Intro");
    mEditor->SelectStep(1);
    mEditor->LinkPresetToStep();
    mEditor->ExportTutos(chosen.string(), false);
    EXPECT_EQ(FileTitles((chosen / "Intro.xml").string()), (Strings{"A", "B"}));

    // A link in the presets folder is not followed out of it.
    fs::create_symlink(mFolder.Write("secret", "secret"),
                       mEditor->GetTutoPresetsFolder() + "/Outside");
    mEditor->ExportTutos(chosen.string(), true);
    const fs::path folder = chosen / "export_tutorials_05-March_14-07-09";
    EXPECT_TRUE(fs::exists(folder / "Bass.xml"));
    EXPECT_TRUE(fs::exists(folder / "Intro.xml"));
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(folder / "presets" / "Intro_Step2"),
              "preset 1");
    const std::string zip = folder.string() + ".zip";
    ASSERT_TRUE(fs::exists(zip));
    const Kestavo::TestSupport::ToolRun test =
        Kestavo::TestSupport::RunTool("unzip", "-t '" + zip + "'");
    EXPECT_EQ(test.mStatus, 0) << test.mOutput;
    // Each entry: its method and its name.
    const Kestavo::TestSupport::ToolRun listing =
        Kestavo::TestSupport::RunTool("zipinfo", "'" + zip + "'");
    Strings entries;
    std::istringstream lines(listing.mOutput);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.empty() || (line[0] != '-' && line[0] != 'd'))
        {
            continue;
        }
        std::istringstream fields(line);
        Strings field{std::istream_iterator<std::string>(fields),
                      std::istream_iterator<std::string>()};
        entries.push_back(field.at(5) + " " + field.back());
    }
    EXPECT_EQ(entries, (Strings{"defX Bass.xml", "defX Intro.xml", "stor presets/",
                                "defX presets/Intro_Step2"}))
        << listing.mOutput;

    // A second export in the same second fails on the preset that is there already.
    EXPECT_THROW(mEditor->ExportTutos(chosen.string(), true), std::filesystem::filesystem_error);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
