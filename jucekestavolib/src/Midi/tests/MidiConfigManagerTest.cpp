/*
 * Runs the configuration manager against real files in a temporary folder: loading factory, user
 * and keyboard layout files, choosing a configuration per controller, editing, importing, saving
 * and restoring state. Each test writes its input files first and then loads them through a
 * TestMidiManager, because the manager finds its standard files by their place in that folder.
 * Results are checked through the getters, the captured log or the exact text of the written
 * files. The main configuration and the fallback one, which holds a keyboard's layout, are
 * selected and saved separately.
 */
#include "LogCapture.h"
#include "TestMidiManager.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::LogLevel;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;
using MidiTests::TestMidiManager;

namespace
{
// GoogleTest builds a new fixture for each test, so files written by one test are not seen by the
// next.
class MidiConfigManagerTest : public ::testing::Test
{
protected:
    void WriteFactoryAndUserFiles()
    {
        mFolder.Write("resources/plugin.prefmidi.xml", MidiTests::kFactoryFile);
        mFolder.Write("user/tmp/plugin.prefmidi.xml", MidiTests::kUserFile);
    }

    TempFolder mFolder;
};

// A controller name and the main and fallback configurations that must be current after it is
// selected.
struct SelectionCase
{
    const char* controller;
    const char* mainName;
    // Tells a factory configuration from a user one, as both kinds may carry the same name.
    bool mainFactory;
    // A parameter id that also identifies the controller number assigned to it: the number is this
    // id minus 99, so 102 is looked up at controller 3.
    int32_t paramOfMain;
    // Empty when no keyboard layout goes with the controller.
    const char* fallbackName;
};

void PrintTo(const SelectionCase& row, std::ostream* out)
{
    *out << row.controller;
}

class MidiConfigSelectionTest : public ::testing::TestWithParam<SelectionCase>
{
};

// Loads all three files and selects by controller name twice, since the main and the fallback
// configuration follow the controller through separate calls.
TEST_P(MidiConfigSelectionTest, ConfigurationsFollowTheController)
{
    const SelectionCase& row = GetParam();
    TempFolder folder;
    folder.Write("resources/plugin.prefmidi.xml", MidiTests::kFactoryFile);
    folder.Write("user/tmp/plugin.prefmidi.xml", MidiTests::kUserFile);
    const std::string controllerFile =
        folder.Write("resources/controllers/controllers.prefmidi.xml", MidiTests::kControllerFile);
    TestMidiManager manager(folder);
    // ASSERT rather than EXPECT: without the loaded files the later checks would only produce
    // misleading failures.
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    manager.SetMainConfigFirst(true);
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(controllerFile, {}, false));

    LogCapture log;
    manager.SelectConfigForController(row.controller);
    manager.SetCurrentFallbackMidiConfigName(row.controller);

    EXPECT_EQ(manager.GetCurrentMidiConfigName(), row.mainName);
    EXPECT_EQ(manager.GetCurrentConfig(false).mFactory, row.mainFactory);
    EXPECT_EQ(manager.GetCurrentConfig(false).GetParamIdForCC(row.paramOfMain - 99, 0),
              row.paramOfMain);
    EXPECT_EQ(manager.GetCurrentFallbackMidiConfigName(), row.fallbackName);
}

// The main configuration is found by layout name contained in the controller name, so "Tessaro
// Essential mk3" gets "Tessaro", while the fallback needs a configuration of exactly that name and
// stays empty. "Pellino 3" gets "Mine" because the user file links that controller to it, which
// outranks the factory layout. Names without a layout end at "Generic".
const SelectionCase kSelectionCases[] = {
    {"Tessaro mk3", "Tessaro", true, 102, "Tessaro mk3"},
    {"Tessaro Essential mk3", "Tessaro", true, 102, ""},
    {"Pellino mkII", "Generic", true, 100, ""},
    {"Pellino 3", "Mine", false, 103, "Pellino 3"},
    {"Generic MIDI Controller", "Generic", true, 100, ""},
    {"", "Generic", true, 100, ""},
    {"Unknown Pad", "Generic", true, 100, ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, MidiConfigSelectionTest, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& rowInfo)
                         {
                             std::string name = rowInfo.param.controller;
                             // GoogleTest test names may not contain spaces or be empty, so
                             // "Tessaro mk3" becomes "Tessaromk3" and the empty controller name
                             // gets a word of its own.
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name.empty() ? std::string("NoName") : name;
                         });

TEST_F(MidiConfigManagerTest, FactoryLoadRenamesDefaultAndAddsEmpty)
{
    WriteFactoryAndUserFiles();
    TestMidiManager manager(mFolder);
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    // "Empty" is expected after the layouts even though it is not one of the layout names a
    // factory file may use.
    EXPECT_EQ(manager.GetConfigNames(true),
              (std::vector<std::string>{"Generic", "Pellino 3", "Tessaro", "Empty"}));
    EXPECT_EQ(manager.GetConfigNames(false), (std::vector<std::string>{"Mine"}));
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Mine") << "the user file's default";
    // Index 10 is "Pellino 3" in the table of controller models.
    EXPECT_EQ(manager.GetControllerConfigName(10), "Mine");

    // Loading the user file again replaces rather than duplicates.
    ASSERT_TRUE(manager.LoadMIDIConfigs(manager.GetUserMainConfigPath(), false));
    // Four factory configurations and one user configuration; a duplicate "Mine" would make it
    // six.
    EXPECT_EQ(manager.GetConfigCount(), 5);
}

// Factory names must come from the layout table. "Custom" is not in it, so the load fails at that
// element.
TEST_F(MidiConfigManagerTest, FactoryFileWithAnUnknownLayoutStopsTheLoad)
{
    const std::string path = mFolder.Write("resources/plugin.prefmidi.xml", R"(<rootnode>
        <midiconfig name="Generic"/><midiconfig name="Custom"/><midiconfig name="Tessaro"/>
    </rootnode>)");
    TestMidiManager manager(mFolder);
    LogCapture log;
    EXPECT_FALSE(manager.LoadMIDIConfigs(path, true));
    EXPECT_TRUE(
        log.Contains("midi", LogLevel::Error, "The factory midi config Custom is not recognized"));
    EXPECT_TRUE(log.Contains("Failed to load factory MIDI Config on file " + path));
    // What was read before the failure stays, and "Tessaro", which follows the bad element, is not
    // reached.
    EXPECT_EQ(manager.GetConfigNames(true), (std::vector<std::string>{"Generic"}));
}

// Factory configurations are not changed in place: the first edit moves the work to a user copy,
// whose name depends on which user names are taken.
TEST_F(MidiConfigManagerTest, EditingAFactoryConfigurationMakesAUserOne)
{
    WriteFactoryAndUserFiles();
    TestMidiManager manager(mFolder);
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    manager.SetCurrentMidiConfigName({"Generic", true});
    manager.SetMIDICCMinMax(0.0f, 0.5f, 1, 0, false);
    // The copy may keep the name because no user configuration is called "Generic" yet; name and
    // factory flag together identify a configuration.
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Generic");
    EXPECT_FALSE(manager.GetCurrentConfig(false).mFactory);
    EXPECT_TRUE(manager.GetCurrentConfig(false).mModified);

    // The commit stores the copy, so from here on the user name "Generic" is taken.
    manager.CommitCurrentConfig(false);
    manager.SetCurrentMidiConfigName({"Generic", true});
    manager.SetMIDICCRelative(true, 1, 0, false);
    // Switching the flag back leaves the contents as they were, yet the user copy made by the
    // first call remains current.
    manager.SetMIDICCRelative(false, 1, 0, false);
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Generic_1") << "a user Generic exists now";
    EXPECT_TRUE(manager.GetConfig({"Generic", true}).mFactory);
}

TEST_F(MidiConfigManagerTest, SelectingAnUnknownNameKeepsItWithTheFirstConfiguration)
{
    WriteFactoryAndUserFiles();
    TestMidiManager manager(mFolder);
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    manager.SetCurrentMidiConfigName({"Nowhere", false});
    // The requested name and the configuration in use differ here: the name is kept as asked,
    // while lookups are served by the first configuration.
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Nowhere");
    EXPECT_EQ(manager.GetCurrentConfig(false).GetName(), "Generic");

    manager.SetCurrentMidiConfigName({"Mine", false});
    manager.DeleteMidiConfig({"Mine", false});
    // Deleting the current configuration must not leave its name selected; the selection goes to
    // "Empty", and the controller linked to "Mine" loses its link.
    EXPECT_EQ(manager.GetCurrentMidiConfigName(), "Empty");
    EXPECT_EQ(manager.GetControllerConfigName(10), "");
}

// An import adds configurations and must not overwrite one the user already has.
TEST_F(MidiConfigManagerTest, ImportGivesFreeUserNames)
{
    WriteFactoryAndUserFiles();
    TestMidiManager manager(mFolder);
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    // The file claims factory="1" and a name that is taken, so both the flag and the name have to
    // be changed on the way in.
    const std::string one = mFolder.Write("one.xml", R"(<rootnode>
        <midiconfig name="Mine" factory="1"><assignment controller="9" paramid="1" channel="0"/>
        </midiconfig></rootnode>)");
    std::string name;
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(one, name));
    EXPECT_EQ(name, "Mine_1");
    EXPECT_FALSE(manager.GetConfig({"Mine_1", false}).mFactory);
    EXPECT_EQ(manager.GetConfig({"Mine", false}).GetParamIdForCC(4, 0), 103) << "kept";

    const std::string two = mFolder.Write("two.xml", R"(<rootnode>
        <midiconfig name="X"/><midiconfig name="Y"/></rootnode>)");
    ASSERT_TRUE(manager.ImportMIDIConfigFromFile(two, name));
    // The name is given back for a file with a single configuration; with two there is no one name
    // to report, so it is emptied, which also clears the value from the first import.
    EXPECT_EQ(name, "");
    EXPECT_TRUE(manager.HasConfig({"Y", false}));
}

TEST_F(MidiConfigManagerTest, StateTextRoundTrips)
{
    WriteFactoryAndUserFiles();
    TestMidiManager saved(mFolder);
    ASSERT_TRUE(saved.LoadAllMIDIConfigs(true));
    saved.SetCurrentMidiConfigName({"Mine", false});
    const std::string state = saved.GetStateString();
    // Compared byte for byte, including the tab indentation and the blank line at the end.
    EXPECT_EQ(state, R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<midiconfig name="Mine" factory="0">
		<assignment controller="4" paramid="103" channel="0"/>
	</midiconfig>
</rootnode>

)");

    TestMidiManager restored(mFolder);
    ASSERT_TRUE(restored.LoadAllMIDIConfigs(true));
    // Starts from another selection, so that the restored name can only come from the state text.
    restored.SetCurrentMidiConfigName({"Generic", true});
    ASSERT_TRUE(restored.SetStateString(state));
    EXPECT_EQ(restored.GetCurrentMidiConfigName(), "Mine");
    // The restored contents equal the stored "Mine", so that configuration is selected as it is
    // and not marked as modified.
    EXPECT_FALSE(restored.GetCurrentConfig(false).mModified);
    EXPECT_EQ(restored.GetStateString(), state);

    // One range differs: a modified user working copy of that name.
    saved.SetMIDICCMinMax(0.5f, 1.0f, 4, 0, false);
    ASSERT_TRUE(restored.SetStateString(saved.GetStateString()));
    EXPECT_TRUE(restored.GetCurrentConfig(false).mModified);
    EXPECT_FLOAT_EQ(restored.GetCurrentConfig(false).GetCCMin(4, 0), 64.0f / 127.0f);
    // The state changed only the working copy; the stored configuration still has its full range,
    // with a minimum of 0.
    EXPECT_FLOAT_EQ(restored.GetConfig({"Mine", false}).GetCCMin(4, 0), 0.0f);

    LogCapture log;
    // One text breaks off inside an element, the other is well-formed but holds no configuration.
    // Both must be refused without disturbing the current selection.
    EXPECT_FALSE(restored.SetStateString("<rootnode><midiconfig name=\"A\""));
    EXPECT_FALSE(restored.SetStateString("<rootnode/>"));
    EXPECT_TRUE(log.Contains("midi", LogLevel::Error, "unreadable"));
    EXPECT_EQ(restored.GetCurrentMidiConfigName(), "Mine");
}

// Makes one edit in the keyboard layout and one in the main configuration, saves, and compares
// both files in full to prove that each edit lands in its own file.
TEST_F(MidiConfigManagerTest, SaveWritesTheUserFilesInTheirTmpFolder)
{
    mFolder.Write("resources/plugin.prefmidi.xml", MidiTests::kFactoryFile);
    const std::string controllerFile =
        mFolder.Write("resources/controllers.prefmidi.xml", MidiTests::kControllerFile);
    TestMidiManager manager(mFolder);
    ASSERT_TRUE(manager.LoadAllMIDIConfigs(true));
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(controllerFile, {}, false));
    manager.SetCurrentMidiConfigName({"Tessaro", true});
    manager.SetMIDICCAssigned(55, 21, 0, true, false); // the editable slot of the keyboard
    manager.SetMIDICCAssigned(56, 7, 1, false, false);
    manager.CommitCurrentConfig(false);
    // Index 5 is "Tessaro mk3", the controller name that appears in the saved link.
    manager.SetControllerConfigName(5, "Tessaro");

    ASSERT_TRUE(manager.SaveAllMIDIConfigs());
    // The user copy holds the factory assignment of controller 3 as well as the new one of
    // controller 7, so it does not depend on the factory file for its contents.
    EXPECT_EQ(TempFolder::Read(manager.GetUserMainConfigPath()),
              R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="2">
	<defaultmidiconfig deprecated="1" name="" factory="0"/>
	<defaultconfigcontrollers midicontrollername="Tessaro mk3" config="Tessaro"/>
	<midiconfig name="Tessaro" factory="0">
		<assignment controller="3" paramid="102" channel="0"/>
		<assignment controller="7" paramid="56" channel="1"/>
	</midiconfig>
</rootnode>

)");
    // Only the editable slot is written for a layout. "Pellino 3" has none to write and becomes an
    // empty element.
    EXPECT_EQ(TempFolder::Read(manager.GetUserFallbackConfigPath()),
              R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="2">
	<midiconfig name="Tessaro mk3" factory="1">
		<assignment controller="21" paramid="55" channel="0" editable="1"/>
	</midiconfig>
	<midiconfig name="Pellino 3" factory="1"/>
</rootnode>

)");

    // The user's edits of a keyboard layout come back on top of the layout.
    TestMidiManager reloaded(mFolder);
    ASSERT_TRUE(reloaded.LoadFallbackMIDIConfigs(controllerFile, {}, false));
    // The layout has to be loaded first, because the user file carries just the slots to refresh
    // in it.
    ASSERT_TRUE(reloaded.LoadFallbackMIDIConfigs(reloaded.GetUserFallbackConfigPath(), {}, true));
    EXPECT_EQ(reloaded.GetCurrentFallbackMidiConfigName(), "Tessaro mk3");
    EXPECT_EQ(reloaded.GetCurrentConfig(true).GetParamIdForCC(21, 0), 55);
    // This assignment is absent from the saved user file, so it shows that the layout's fixed
    // entries survive the merge.
    EXPECT_EQ(reloaded.GetCurrentConfig(true).GetParamIdForCC(20, 0), 200);
}

TEST_F(MidiConfigManagerTest, IncludedFilesAddTheirConfigurations)
{
    mFolder.Write("resources/more/extra.xml",
                  R"(<rootnode><midiconfig name="Extra pad"/></rootnode>)");
    // Include paths are relative to the folder of the including file. The missing second file must
    // not make the load fail.
    const std::string path = mFolder.Write("resources/controllers.prefmidi.xml", R"(<rootnode>
        <include controllers="more/extra.xml"/><include controllers="missing.xml"/>
        <midiconfig name="Own"/></rootnode>)");
    TestMidiManager manager(mFolder);
    ASSERT_TRUE(manager.LoadFallbackMIDIConfigs(path, {}, false));
    // Has to be an ASSERT, since the next line indexes the second element.
    ASSERT_EQ(manager.GetFallbackConfigs().size(), 2u);
    // The file's own configuration comes first although the include elements stand before it.
    EXPECT_EQ(manager.GetFallbackConfigs()[1].GetName(), "Extra pad");
}

struct DamagedFile
{
    // Also used as the test's name suffix, so it has to be unique and free of spaces.
    const char* name;
    const char* text;
};

void PrintTo(const DamagedFile& row, std::ostream* out)
{
    *out << row.name;
}

// Four stages at which reading can fail: the XML does not parse, the root element has another
// name, a boolean has unknown text, and a required attribute is absent.
const DamagedFile kDamagedFiles[] = {
    {"truncated", "<rootnode><midiconfig name=\"Mine\"><assignment controller=\"4\" paramid=\"1"},
    {"noRootnode", "<notroot><midiconfig name=\"Mine\"/></notroot>"},
    {"badBoolean", R"(<rootnode><midiconfig name="Mine">
        <assignment controller="4" paramid="1" channel="0" onlyifchanged="maybe"/>
        </midiconfig></rootnode>)"},
    {"missingAttribute", R"(<rootnode><defaultconfigcontrollers config="Mine"/></rootnode>)"},
};

class MidiDamagedUserFileTest : public ::testing::TestWithParam<DamagedFile>
{
};

// A user file that can't be read must not cost the user its contents: the load is refused, and the
// next save keeps the old text in a ".bad" file.
TEST_P(MidiDamagedUserFileTest, IsRefusedAndKeptBesideTheNewFile)
{
    TempFolder folder;
    folder.Write("resources/plugin.prefmidi.xml", MidiTests::kFactoryFile);
    const std::string userPath = folder.Write("user/tmp/plugin.prefmidi.xml", GetParam().text);
    TestMidiManager manager(folder);
    LogCapture log;
    // The result is false although the factory file loads well; one refused file is enough.
    EXPECT_FALSE(manager.LoadAllMIDIConfigs(true));
    EXPECT_FALSE(log.Lines().empty());
    // Nothing of the damaged file may stay, not even "Mine" from the rows where that element was
    // already opened.
    EXPECT_EQ(manager.GetConfigNames(false), std::vector<std::string>{}) << "defaults only";
    EXPECT_EQ(manager.GetConfigCount(), 4);

    ASSERT_TRUE(manager.SaveMIDIConfigs(userPath, false));
    EXPECT_EQ(TempFolder::Read(userPath + ".bad"), GetParam().text);
    // The replacement must be readable again, or the user would meet the same refusal at the next
    // start.
    EXPECT_TRUE(manager.LoadMIDIConfigs(userPath, false)) << TempFolder::Read(userPath);
}

INSTANTIATE_TEST_SUITE_P(Rows, MidiDamagedUserFileTest, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

} // namespace
