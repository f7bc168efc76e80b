// The controller's small services for the editor: the parameter-name list, mono flags, the
// accessibility-state file and the forwards to the mapping manager.
#include "ControllerFixture.h"
#include "Macros/ParamMappingMgr.h"
#include "Params/Preferences.h"
#include "PathTools.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "Resources.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/PresetManager.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;
namespace fs = std::filesystem;

// Adds a temporary folder and a file reader to the controller fixture. Most tests change a file or
// a parameter and then ask the controller or its preset manager what they make of it.
class EditorServicesTest : public TestSupport::ControllerFixture
{
protected:
    // Reads in binary, so line ends are compared as they were written. A file that cannot be
    // opened gives an empty string.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Kestavo::TestSupport::TempFolder mFolder;
};
} // namespace

TEST_F(EditorServicesTest, TheParameterNameListHasBothListsInOrder)
{
    const std::string path = (mFolder.Path() / "names.xml").string();
    ASSERT_TRUE(mController->WriteParamNames(path, 0));
    const std::string text = Read(path);
    // rfind with position 0 can match at the very start alone, so this is a test for the prefix.
    EXPECT_EQ(text.rfind("<rootnode>\n<vst>\n", 0), 0u);
    const size_t vstEnd = text.find("</vst>\n<internal>\n");
    // The border between the two lists. A name found before it belongs to the vst list, one found
    // after it to the internal list.
    ASSERT_NE(vstEnd, std::string::npos);
    EXPECT_NE(text.find("<param name=\"VelGain\" display_name="), std::string::npos);
    EXPECT_LT(text.find("<param name=\"VelGain\""), vstEnd);
    EXPECT_GT(text.find("<param name=\"MIDI Assign\""), vstEnd);
    const std::string end = "</internal>\n</rootnode>\n";
    // Guards the subtraction in the next line, which would wrap around if the text were shorter
    // than the ending.
    ASSERT_GT(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

// Three separate reasons for a refusal: slot 3 does not exist, slot 1 has no instrument, and for
// the valid slot 0 the target's folder is missing and is not created.
TEST_F(EditorServicesTest, NoListForASlotPastTheLastOrAnEmptySlot)
{
    EXPECT_FALSE(mController->WriteParamNames("", 3));
    EXPECT_FALSE(mController->WriteParamNames((mFolder.Path() / "empty.xml").string(), 1));
    EXPECT_FALSE(
        mController->WriteParamNames((mFolder.Path() / "missing/folder/x.xml").string(), 0));
}

TEST_F(EditorServicesTest, MonoFlagsNeedTheirParameters)
{
    // This instrument's description has none of "Mono", "MonoInput" and "MonoOutput".
    for (const size_t index : {N::kMono, N::kMonoInput, N::kMonoOutput})
    {
        ASSERT_FALSE(mController->GetMandatoryParamId(static_cast<uint32_t>(index), 0).has_value());
    }
    // Empties the host's record, so that the check after SetMonoFlags sees that call's effects and
    // nothing from the set-up.
    mHost.TakeCalls();
    EXPECT_FALSE(mController->SetMonoFlags(true, false));
    EXPECT_TRUE(mHost.TakeCalls().empty());
}

// The content has to be a single "1", with at most a line end after it: "1\n" is on, but "1 " with
// a space is off. An empty file still counts as found, unlike a removed one.
TEST_F(EditorServicesTest, TheAccessibilityFileReadsOnOnlyForASingleOne)
{
    const std::string path = BaseControllerTestAccess::GetAccessibilityStatePath(*mController);
    ASSERT_FALSE(path.empty());

    struct Row
    {
        const char* content;
        bool on;
    };

    for (const Row row :
         {Row{"1", true}, Row{"1\n", true}, Row{"1 ", false}, Row{"0", false}, Row{"", false}})
    {
        {
            // The inner block closes the stream, so the content is on disk before the controller
            // reads it.
            std::ofstream out(path, std::ios::trunc);
            out << row.content;
        }
        const BaseController::AccessibilityState state = mController->ReadAccessibilityState();
        EXPECT_TRUE(state.mFound) << row.content;
        EXPECT_EQ(state.mOn, row.on) << "\"" << row.content << "\"";
    }
    // Writing does more than fill the file: it also switches the static state of BaseController
    // and the library's announcements. Ending with false leaves both off for the tests that
    // follow.
    mController->WriteAccessibilityState(true);
    EXPECT_EQ(Read(path), "1");
    EXPECT_TRUE(BaseController::IsAccessibilityOn());
    EXPECT_TRUE(JuceKestavoLib::AreAccessibilityAnnouncementsEnabled());
    mController->WriteAccessibilityState(false);
    EXPECT_EQ(Read(path), "0");
    EXPECT_FALSE(BaseController::IsAccessibilityOn());
    EXPECT_FALSE(JuceKestavoLib::AreAccessibilityAnnouncementsEnabled());
    std::remove(path.c_str());
    EXPECT_FALSE(mController->ReadAccessibilityState().mFound);
}

// The new content must not reach the real file before the rename. The first write puts "1" there,
// the interrupted one tries "0", and the file still has to read "1" in full afterwards.
TEST_F(EditorServicesTest, AWriterKilledBeforeTheRenameLeavesThePreviousFileWhole)
{
    auto* presets = dynamic_cast<PresetManager*>(mController->GetPresetManager());
    ASSERT_NE(presets, nullptr);

    // Pairs a file with the call that writes it, so that both writers go through the same steps.
    // The lambdas capture by reference and are used only inside this test.
    struct Writer
    {
        const char* mName;
        std::string mPath;
        std::function<void(bool)> mWrite;
    };

    const Writer writers[] = {
        {"accessibility state", BaseControllerTestAccess::GetAccessibilityStatePath(*mController),
         [&](bool on) { mController->WriteAccessibilityState(on); }},
        {"sound-design marker", GetModeFilePath("sounddesign"),
         [&](bool on) { presets->SetSoundDesignMode(on); }},
    };
    for (const Writer& writer : writers)
    {
        SCOPED_TRACE(writer.mName);
        writer.mWrite(true);
        ASSERT_EQ(Read(writer.mPath), "1");
        EXPECT_TRUE(TestSupport::KilledBeforeRename([&] { writer.mWrite(false); }));
        EXPECT_EQ(Read(writer.mPath), "1");
        // The same write without interruption goes through, so whatever the stopped one left
        // behind does not block it.
        writer.mWrite(false);
        EXPECT_EQ(Read(writer.mPath), "0");
    }
    std::remove(writers[1].mPath.c_str());
}

// The reverse of the accessibility file's rule: here the file's presence means on, and only a
// leading '0' turns it off. An empty file is therefore on, and so is "x".
TEST_F(EditorServicesTest, TheSoundDesignMarkerIsOnUnlessItsFirstCharacterIsZero)
{
    auto* presets = dynamic_cast<PresetManager*>(mController->GetPresetManager());
    ASSERT_NE(presets, nullptr);
    const std::string path = GetModeFilePath("sounddesign");

    const struct
    {
        const char* mContent;
        bool mOn;
    } cases[] = {{"", true}, {"0", false}, {"0\n", false}, {"1", true}, {"x", true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("content '") + c.mContent + "'");
        // The stream is a temporary that closes at the end of this statement, so ReadMarkerFiles
        // finds the complete content.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.mContent;
        presets->ReadMarkerFiles();
        EXPECT_TRUE(presets->IsSoundDesignMarkerPresent());
        EXPECT_EQ(presets->IsSoundDesignMode(), c.mOn);
        EXPECT_FALSE(presets->IsValidatorMode());
    }
    std::remove(path.c_str());
    // Removing the file changes both answers to false after a new read. Compare the first row,
    // where the file exists but is empty and the mode is on.
    presets->ReadMarkerFiles();
    EXPECT_FALSE(presets->IsSoundDesignMarkerPresent());
    EXPECT_FALSE(presets->IsSoundDesignMode());
}

// Goes through the markers step by step: both in the wrong folder, then the validator's alone in
// the right one, then both there. The flags are checked after a new ReadMarkerFiles each time.
TEST_F(EditorServicesTest, TheModeMarkersCountInTheMakersFolderOnly)
{
    auto* presets = dynamic_cast<PresetManager*>(mController->GetPresetManager());
    ASSERT_NE(presets, nullptr);
    const std::string soundDesign = GetModeFilePath("sounddesign");
    const std::string validator = GetModeFilePath("validator");
    ASSERT_EQ(fs::path(soundDesign).parent_path().filename(), "Kestavo");
    // The product's own folder below it is no place for them.
    const std::string oldFolder = Resources::GetInstance().GetUserDataFolder();
    ASSERT_FALSE(oldFolder.empty());
    fs::create_directories(oldFolder);
    // The file name is appended directly, so the folder string has to end with a separator.
    std::ofstream(oldFolder + "sounddesignmode.txt") << "1";
    std::ofstream(oldFolder + "validatormode.txt") << "1";
    presets->ReadMarkerFiles();
    EXPECT_FALSE(presets->IsSoundDesignMarkerPresent());
    EXPECT_FALSE(presets->IsSoundDesignMode());
    EXPECT_FALSE(presets->IsValidatorMode());

    fs::create_directories(fs::path(validator).parent_path());
    std::ofstream(validator) << "1";
    presets->ReadMarkerFiles();
    EXPECT_TRUE(presets->IsValidatorMode()) << "the validator marker alone";
    EXPECT_FALSE(presets->IsSoundDesignMarkerPresent());

    std::ofstream(soundDesign) << "1";
    presets->ReadMarkerFiles();
    EXPECT_TRUE(presets->IsSoundDesignMarkerPresent());
    EXPECT_TRUE(presets->IsSoundDesignMode());
    // The validator file is still there with "1" in it, so the mode is off because of precedence
    // and not for lack of a marker.
    EXPECT_FALSE(presets->IsValidatorMode()) << "sound design mode wins over the validator's";

    // Clears all four files and reads once more, so that neither the disk nor the preset manager
    // keeps a mode switched on.
    for (const std::string& path : {soundDesign, validator, oldFolder + "sounddesignmode.txt",
                                    oldFolder + "validatormode.txt"})
    {
        std::remove(path.c_str());
    }
    presets->ReadMarkerFiles();
    EXPECT_FALSE(presets->IsValidatorMode());
}

TEST_F(EditorServicesTest, SlotTextsAreKeptInTheSlotsPreferencesFile)
{
    auto* presets = dynamic_cast<PresetManager*>(mController->GetPresetManager());
    ASSERT_NE(presets, nullptr);
    // Spaces in the path check that the text survives the way to the file and back unchanged.
    const std::string folder = mFolder.File("exports with a space");
    // A key that was not set yet gives an empty optional, which callers can tell apart from a
    // stored empty text.
    EXPECT_FALSE(presets->GetSlotValue("SoundDesign_export_folder_path", 0).has_value());
    presets->SetSlotValue("SoundDesign_export_folder_path", 0, folder, false);
    presets->SetSlotValue("Pref_Orvanta_PacksViewedCount", 0, "7", false);
    EXPECT_EQ(presets->GetSlotValue("SoundDesign_export_folder_path", 0), folder);
    // Saved at once: a fresh read of the preferences file holds them.
    Preferences reread;
    // A separate object has to choose the folder and load before it can be asked. Its values come
    // from the disk, so they cannot be the ones the preset manager holds in memory.
    ASSERT_TRUE(reread.UseUserDataFolder());
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetGuiString("SoundDesign_export_folder_path"), folder);
    EXPECT_EQ(reread.GetGuiString("Pref_Orvanta_PacksViewedCount"), "7");
    // Nothing went to the parameters; a slot the controller does not have keeps nothing.
    presets->SetSlotValue("SoundDesign_export_folder_path", 3, "/elsewhere", false);
    presets->SetSlotValue("SoundDesign_export_folder_path", -1, "/elsewhere", false);
    EXPECT_FALSE(presets->GetSlotValue("SoundDesign_export_folder_path", 3).has_value());
    EXPECT_FALSE(presets->GetSlotValue("SoundDesign_export_folder_path", -1).has_value());
    EXPECT_EQ(presets->GetSlotValue("SoundDesign_export_folder_path", 0), folder);
}

TEST_F(EditorServicesTest, TheMidiControllerSelectionGoesBackToTheFirstItem)
{
    const ParamId id = *mController->GetReservedInternalParamId(N::kSystemMidiController, 0);
    // Moves the selection away from the first item, since the check for 0 would otherwise pass
    // without the reset doing anything.
    mController->SetParamValue(ChangeSource::kController, id, ParamValue(1.0f));
    mController->ResetMidiControllerSelection();
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.0f);
}

TEST_F(EditorServicesTest, ThePresetCopyIsTheCurrentPreset)
{
    JuceKestavoLib::PresetData copy;
    // A name that must disappear, which shows that the copy is really filled in.
    copy.id.name = "stale";
    mController->GetCurrentPresetDataCopy(copy);
    const JuceKestavoLib::PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(copy.id.name, current->id.name);
}

TEST_F(EditorServicesTest, TheMappingManagerRunsWithTheShippedMacros)
{
    ASSERT_NE(mController->GetMappingManager(), nullptr);
    EXPECT_TRUE(mController->HasMacroAssignments());
    EXPECT_TRUE(mController->MappingManagerHasAssignments());
    // Compares addresses: the controller has to refer to the very entry in the description array,
    // not to an equal copy.
    EXPECT_EQ(&mController->GetOwnInstrumentParamDesc(),
              &InstrumentParamDescArray::Find(BaseController::kOwnInstrumentId));
    EXPECT_FALSE(mController->ResetEditorBrowserState());
    EXPECT_FALSE(mController->IsProductKind9());
}

// Order matters here. The edited macro is chosen first, then assign mode is switched on through
// its parameter, and the click comes last, when the mapping manager is ready to take it.
TEST_F(EditorServicesTest, AClickInAssignModeGoesToTheMappingManagerBeforeLearning)
{
    ParamMappingMgr& mapping = *mController->GetMappingManager();
    const ParamId clicked = Id("VcfCutoff"); // driven by the first shipped macro
    const auto target = mController->GetMandatoryParamId(N::kCurrentMapAssignTargetParamId, 0);
    ASSERT_TRUE(target.has_value());
    mapping.SetEditedMacroIndex(0);
    mController->SetParamValue(ChangeSource::kController,
                               *mController->GetMandatoryParamId(N::kMapAssignModeOn, 0),
                               ParamValue(1.0f));
    // Without assign mode the click would take another path and the checks below would say nothing
    // about mapping.
    ASSERT_TRUE(mController->IsMacroAssignModeOn());

    mController->SetLastSelectedParameterId(clicked, false, false);

    // The macro that already drives it makes it the selected target.
    EXPECT_FLOAT_EQ(mController->GetParamValue(*target), static_cast<float>(clicked));
    // A click on the assign-mode parameter itself changes nothing.
    mController->SetLastSelectedParameterId(
        *mController->GetMandatoryParamId(N::kMapAssignModeOn, 0), false, false);
    // Had the second click been taken as a choice of target, the id of the assign-mode parameter
    // would stand here now.
    EXPECT_FLOAT_EQ(mController->GetParamValue(*target), static_cast<float>(clicked));
}

TEST_F(EditorServicesTest, ExchangingTheMappingHalvesFollowsTheCommit)
{
    ParamMappingMgr& mapping = *mController->GetMappingManager();
    // The count is stored as a number before the exchange, because the slot's content is replaced
    // by the commit.
    const size_t macros = mapping.GetSlot(0).mMacroIds.size();
    // The shadow slot is prepared on a thread of its own, with the scope alive during the whole
    // call. join() ends that work before the commit, so the two do not overlap.
    std::thread loader(
        [&]
        {
            BaseController::ShadowSetScope scope(*mController);
            EXPECT_TRUE(mController->PrepareShadowSlot(0, BaseController::kOwnInstrumentId));
        });
    loader.join();
    mController->CommitSlotParameterSet(0, true);
    // The slot was prepared with the same instrument again, so after the exchange it must have as
    // many macros as before and not an empty half.
    EXPECT_EQ(mapping.GetSlot(0).mMacroIds.size(), macros);
}
} // namespace Kestavo::ZuzevuvEda
