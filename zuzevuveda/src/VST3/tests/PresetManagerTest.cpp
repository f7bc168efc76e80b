// The preset manager on an initialised controller: the factory presets load through it, a bad
// preset changes nothing and says why, asynchronous loads complete on the message thread, and
// the usage statistics, modes and value texts behave as the user and the browser need.
#include "VST3/PresetManager.h"

#include "ControllerFixture.h"
#include "Macros/ParamMappingMgr.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/Preferences.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "Preset/PresetIssue.h"
#include "Preset/PresetValidation.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "RecordingBrowserViews.h"
#include "TempFolder.h"
#include "VST3/AsyncPresetLoader.h"
#include "VST3/AsyncPresetLoaderTestAccess.h"
#include "VST3/PresetManagerTestAccess.h"
#include "VST3/PresetParamWrapper.h"
#include "Version.h"
#include "Vocabulary/PresetCatalogues.h"
#include "Vocabulary/ProductTable.h"
#include "sounddesign/GroupPresetToValidate.h"
#include "sounddesign/LinePresetToValidate.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::PresetData;

// No slash at the end: callers append one with a preset's name, as in FactoryBank() +
// "/Cathedral". VELTRANE_BUNDLE_DIR has to be a string given to the compiler, so the path is
// settled at build time and not looked up at run time.
std::string FactoryBank()
{
    return std::string(VELTRANE_BUNDLE_DIR) +
           "/Contents/Resources/presets/Veltrane V2/Factory/Factory";
}

// Entries are taken as they come, without a filter, so a stray file or subfolder in the bank would
// be handed to the load test like a preset. An absent folder makes directory_iterator throw.
std::vector<std::string> FactoryPresets()
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(FactoryBank()))
    {
        paths.push_back(entry.path().string());
    }
    // The order of directory iteration is unspecified; sorting makes every run visit the presets
    // in the same order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

class PresetManagerTest : public TestSupport::ControllerFixture
{
protected:
    PresetManager& Manager()
    {
        // The controller hands out its manager through a base type, and the cast gives the tests
        // the concrete class. EXPECT is used because GoogleTest's ASSERT macros return without a
        // value and can't stand in a function that returns a reference.
        auto* manager = dynamic_cast<PresetManager*>(mController->GetPresetManager());
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    /** Every float value of slot 0, by parameter name. */
    std::map<std::string, float> Values() const
    {
        std::map<std::string, float> values;
        // 12 is the instrument these tests run on. Its description is dereferenced at once, so it
        // has to be loaded already; the initialised controller provides that.
        const InstrumentParamDesc& set = *FindInstrumentParamDesc(12);
        uint32_t index = 0;
        for (const ParameterDescriptors& descriptor : set.GetVstDescriptors())
        {
            // The id is built from the slot and the descriptor's place in the list, so the walk
            // must follow the description's own order and count each descriptor, even one a test
            // has no interest in.
            values[descriptor.name] = mController->GetParamValue(MakeVstParamId(0, index++));
        }
        // Internal parameters are numbered from 0 again under their own kind of id. Carrying the
        // count on from the loop above would read the wrong parameters.
        index = 0;
        for (const ParameterDescriptors& descriptor : set.GetInternalDescriptors())
        {
            values[descriptor.name] = mController->GetParamValue(MakeInternalParamId(0, index++));
        }
        return values;
    }

    // Writes a preset with a single parameter, so Violin tells which preset reached the plug-in:
    // tests usually load one with 1 and then try another with 0. The name serves as both preset
    // name and file name, and must therefore be a valid file name that is unique within the test.
    std::string WritePreset(const std::string& name, const std::string& version, float violin)
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.pack = "Tests";
        preset.id.instrumentId = 12;
        preset.id.instrumentVersion = version;
        preset.parameters["Violin"] = violin;
        const std::string path = mFolder.File(name);
        EXPECT_TRUE(PresetData::WritePresetFile(path, preset));
        return path;
    }

    /** Lets the message thread run posted work until `done` answers true; `done` reads the
        manager's state, so it is asked while this thread holds the message thread's access. */
    void RunMessageThread(const std::function<bool()>& done)
    {
        // The access has to be given up first: while this thread holds it, the message thread
        // can't run the posted work and the loop below would wait for nothing. It is taken again
        // at the end because the rest of the test relies on it.
        mAccess.reset();
        const auto ask = [&]
        {
            const ScopedMessageThreadAccess access;
            return done();
        };
        // Bounded well beyond a loaded machine's load time: the loop ends on the condition.
        for (int i = 0; i < 4000 && !ask(); ++i)
        {
            // 4000 rounds of 5 ms allow at least 20 seconds. Running out is not reported here; the
            // caller's next assertions on the state show that the condition was never met.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    // GoogleTest builds a new fixture for each test, so names such as "Quiet" and "Newer" can be
    // used by several tests without sharing a folder.
    Kestavo::TestSupport::TempFolder mFolder;
};

TEST_F(PresetManagerTest, TheControllerRunsThePresetManager)
{
    PresetManager& manager = Manager();
    // No load has happened yet: an initialised controller already has a current preset, and it
    // carries the instrument's id.
    EXPECT_EQ(manager.GetCurrentPreset()->id.instrumentId, 12);
    EXPECT_EQ(manager.GetInstrumentName(0), JuceKestavoLib::GetInstrumentName(12, true));
}

TEST_F(PresetManagerTest, TheParameterListIsSlotZerosAsTheWrapperOrdersIt)
{
    PresetManager& manager = Manager();
    ASSERT_NE(manager.GetPresetParamWrapper(), nullptr);
    const std::vector<uint32_t> list = manager.GetParameterList();
    EXPECT_EQ(list, manager.GetPresetParamWrapper()->GetParameterIds(0, 0));
    // The cutoff stands for the sound's parameters and __Macro1 for the macros'; the list has to
    // hold both kinds.
    EXPECT_NE(std::find(list.begin(), list.end(), Id("VcfCutoff")), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), Id("__Macro1")), list.end());

    // A manager without the list's source answers none.
    struct Bare : JuceKestavoLib::IPresetManager
    {
        void AddListener(IListener*) override {}

        void RemoveListener(IListener*) override {}

        bool IsLoadingPreset() const override { return false; }

        std::string GetInstrumentName(std::int32_t) const override { return {}; }

        void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}
    };

    // Bare overrides what it must to be created and leaves GetParameterList alone, so this call
    // runs the interface's own default, which gives an empty list.
    EXPECT_TRUE(Bare().GetParameterList().empty());
}

TEST_F(PresetManagerTest, TheBrowsersResultListChoicesAreKeptAmongThePreferences)
{
    PresetManager& manager = Manager();
    std::string value;
    // Stored beforehand, so that the refused "x" below has a value to leave in place. Without it,
    // a "0" read back could not be told from a failed parse stored as zero or a default.
    mController->GetSlotPreferences(0).SetFloatValue("Pref_presetbrowserresultlist_favorites",
                                                     0.0f);
    manager.SetPreferenceValue("Pref_presetbrowserresultlist_featured", "0", false);
    manager.SetPreferenceValue("Pref_presetbrowserresultlist_column2_type", "2", false);
    manager.SetPreferenceValue("Pref_presetbrowserresultlist_favorites", "x", false);
    manager.SetPreferenceValue("Other", "1", false);
    // Preferences go in and come out as text but are held as floats: "0" and "2" have to return in
    // the same short form, not as "0.000000".
    ASSERT_TRUE(manager.GetPreferenceValue("Pref_presetbrowserresultlist_featured", value, 0));
    EXPECT_EQ(value, "0");
    ASSERT_TRUE(manager.GetPreferenceValue("Pref_presetbrowserresultlist_column2_type", value, 0));
    EXPECT_EQ(value, "2");
    ASSERT_TRUE(manager.GetPreferenceValue("Pref_presetbrowserresultlist_favorites", value, 0));
    EXPECT_EQ(value, "0") << "not a number: not stored";
    // "Other" lacks the Pref_presetbrowserresultlist_ beginning of the accepted keys. The manager
    // gives no answer for it, and the next line looks into the slot's preferences themselves to
    // show that nothing was stored either.
    EXPECT_FALSE(manager.GetPreferenceValue("Other", value, 0));
    EXPECT_FALSE(mController->GetSlotPreferences(0).GetFloatValue("Other").has_value());
}

TEST_F(PresetManagerTest, EveryFactoryPresetLoadsItsValues)
{
    const std::vector<std::string> paths = FactoryPresets();
    // Guards the loop below: with an empty or half-filled bank it would pass without having
    // checked much.
    ASSERT_GE(paths.size(), 13u);
    // A set of whole value maps: two presets that load to the same values collapse into one entry,
    // and the count at the end falls short of the number of files.
    std::set<std::map<std::string, float>> sounds;
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        // Upgraded as the loader upgrades what it loads.
        PresetData preset;
        ASSERT_TRUE(PresetData::ReadPresetFile(path, preset, PresetData::eRead_UpdateDerived));
        ASSERT_TRUE(Manager().LoadPresetFile(path)) << mCapture.Dump();
        EXPECT_EQ(Manager().GetCurrentPreset()->id.name, preset.id.name);
        EXPECT_EQ(Manager().GetCurrentPresetPath(), path);
        EXPECT_FALSE(Manager().IsPresetModified());
        const std::map<std::string, float> values = Values();
        for (const auto& [name, value] : preset.parameters)
        {
            // A name in the file may have no parameter in the description, and a parameter without
            // the savedinpreset flag is not part of what a preset restores. Both are left out of
            // the comparison.
            const auto id = GetParamIdByName(12, 0, name);
            if (!id || !mController->GetParamDescriptor(*id).HasFlag(ParamFlag::savedinpreset))
            {
                continue;
            }
            // A preset without macros of its own gets the default macros after the load, placed
            // where its sound is: the macros' own parameters are the mapping manager's then.
            if (name.rfind("Macro", 0) == 0 || name.rfind("__Macro", 0) == 0)
            {
                // rfind with position 0 looks only at the start of the name: "Macro1_Amount1" and
                // "__Macro1_Name" are skipped, "Violin" is compared.
                continue;
            }
            EXPECT_FLOAT_EQ(values.at(name), value) << name;
        }
        sounds.insert(values);
    }
    // Every preset is a sound of its own.
    EXPECT_EQ(sounds.size(), paths.size());
}

TEST_F(PresetManagerTest, ABadPresetLeavesTheSoundAndSaysWhy)
{
    // A real factory sound is loaded first, so that both a reset to defaults and a half-applied
    // bad preset would show up as a difference from these values.
    ASSERT_TRUE(Manager().LoadPresetFile(FactoryBank() + "/Humana Choir"));
    const auto before = Values();
    // Copied as a string, since the manager's current preset would be another one if a bad load
    // got through.
    const std::string current = Manager().GetCurrentPreset()->id.name;

    struct BadCase
    {
        const char* mTitle;
        std::string mPath;
    };

    // Begins as a text archive does and then breaks off, so reading gets past the first characters
    // before it fails; the empty file has nothing to begin with.
    const std::string corrupt =
        mFolder.Write("Corrupt", "22 serialization::archive 10 0 7 0 7 7 Broken");
    const std::string empty = mFolder.Write("Empty", "");
    // A well-formed file whose one offence is its version: 2.14.0 is refused where 2.13.9 is
    // accepted.
    const std::string newer = WritePreset("Newer", "2.14.0", 0.0f);
    const BadCase cases[] = {
        {"missing", mFolder.File("Missing")},
        {"corrupt", corrupt},
        {"empty", empty},
        {"saved by a newer version", newer},
        {"a folder", mFolder.Path().string()},
    };
    for (const BadCase& c : cases)
    {
        SCOPED_TRACE(c.mTitle);
        // Cleared for each case, otherwise the error logged by the case before would satisfy the
        // check below.
        mCapture.Clear();
        EXPECT_FALSE(Manager().LoadPresetFile(c.mPath));
        EXPECT_FALSE(Manager().GetLastLoadError().empty());
        // 0 is the result of a load that succeeded, so each other value counts as a failure here.
        // The codes themselves are told apart in the test of result codes.
        EXPECT_NE(PresetManagerTestAccess::GetLastLoadResult(Manager()), 0);
        EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error, "")) << mCapture.Dump();
        EXPECT_EQ(Values(), before);
        EXPECT_EQ(Manager().GetCurrentPreset()->id.name, current);
    }
}

TEST_F(PresetManagerTest, OnlyTheFirstTwoVersionNumbersDecide)
{
    // The border lies between 2.13 and 2.14. The third number of 2.13.9 does not make it newer, a
    // lower major version loads as well, and a preset without a version is not held to be too new.
    EXPECT_FALSE(Manager().LoadPresetFile(WritePreset("Newer", "2.14", 0.0f)));
    EXPECT_TRUE(Manager().LoadPresetFile(WritePreset("Patch", "2.13.9", 0.0f)));
    EXPECT_TRUE(Manager().LoadPresetFile(WritePreset("Older", "1.0.0", 1.0f)));
    EXPECT_TRUE(Manager().LoadPresetFile(WritePreset("Unversioned", "", 1.0f)));
}

TEST_F(PresetManagerTest, ResultCodesTellARefusalFromALoadThatFailedAfterItsChecks)
{
    // Quiet has Violin at 1 and the presets below that exist as files have it at 0, so even a
    // partly applied one would change the values.
    ASSERT_TRUE(Manager().LoadPresetFile(WritePreset("Quiet", "", 1.0f)));
    const auto before = Values();

    struct CodeCase
    {
        std::string mPath;
        bool mAsync;
        std::int32_t mCode;
    };

    const std::string tooNew = WritePreset("Major", "3.0", 0.0f);
    // A higher major version is refused on both roads, synchronous and asynchronous, with the same
    // code. A file that isn't there and one turned down only by the minor version get codes of
    // their own, so a caller can tell the stages apart.
    const CodeCase cases[] = {
        {tooNew, false, JuceKestavoLib::PresetLoader::kRefused},
        {tooNew, true, JuceKestavoLib::PresetLoader::kRefused},
        {mFolder.File("Missing"), false, JuceKestavoLib::PresetLoader::kNotFound},
        // The major version passes the loader; the plug-in's own check of the minor refuses it.
        {WritePreset("Minor", "2.14", 0.0f), false, JuceKestavoLib::PresetLoader::kFailed},
    };
    for (const CodeCase& c : cases)
    {
        SCOPED_TRACE(c.mPath + (c.mAsync ? " async" : " sync"));
        mCapture.Clear();
        // The returned answer is ignored on purpose of comparison: an asynchronous call returns
        // before its outcome is known, whereas the last load result can be read the same way for
        // both kinds.
        Manager().LoadPresetFile(c.mPath, 0, c.mAsync);
        // -1 is taken as a result that is not in yet. Once another code is there the wait ends,
        // for a synchronous load at the first question.
        RunMessageThread([&]
                         { return PresetManagerTestAccess::GetLastLoadResult(Manager()) != -1; });
        EXPECT_EQ(PresetManagerTestAccess::GetLastLoadResult(Manager()), c.mCode)
            << mCapture.Dump();
        EXPECT_FALSE(Manager().GetLastLoadError().empty());
        EXPECT_EQ(Values(), before);
        EXPECT_EQ(Manager().GetCurrentPreset()->id.name, "Quiet");
        // A load that was turned down must not stay behind in the loader as one still to be done.
        EXPECT_FALSE(PresetManagerTestAccess::GetLoader(Manager()).IsPresetWaiting());
        if (c.mCode == JuceKestavoLib::PresetLoader::kRefused)
        {
            // Only the major numbers stand in the message: 3.0 against the plug-in's 2 gives "3 >
            // 2", whichever road the load took.
            EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error,
                                          "Error instrument preset version mismatch: 3 > 2"));
        }
    }
}

TEST_F(PresetManagerTest, AStateHoldingAForbiddenInstrumentIsRefusedUnapplied)
{
    ASSERT_TRUE(Manager().LoadPresetFile(WritePreset("Quiet", "", 1.0f)));
    const auto before = Values();
    PresetData state;
    // Read with no flags, so the state is taken from the file without the update of derived fields
    // that the loader asks for.
    ASSERT_TRUE(PresetData::ReadPresetFile(WritePreset("State", "", 0.0f), state, 0));
    // The ban is set on the preset loader, yet it has to hold for host states too:
    // setStateFromPresetData answers false before it touches a value, and the log gives the
    // instrument by name and not as 12.
    PresetManagerTestAccess::GetLoader(Manager()).ForbidInstrument(12);
    EXPECT_FALSE(mController->setStateFromPresetData(state, false));
    EXPECT_TRUE(mCapture.Contains("state", LogLevel::Error, "forbidden instrument: Veltrane"));
    EXPECT_EQ(Values(), before);
    EXPECT_EQ(Manager().GetCurrentPreset()->id.name, "Quiet");
}

TEST_F(PresetManagerTest, APresetLoadedIntoThePluginAnswersWhetherItsMacrosWereRepaired)
{
    ParamMappingMgr* mapping = mController->GetMappingManager();
    ASSERT_NE(mapping, nullptr);
    // AssignToMacro works on the macro being edited, so the index has to be set before it. Index 0
    // is the macro whose parameters are named Macro1_, since indices count from 0 and names from
    // 1.
    mapping->SetEditedMacroIndex(0);
    mapping->AssignToMacro(Id("VcfCutoff"));
    PresetData sound = Manager().GetControllerState();
    // Makes sure that the captured state really holds a mapped macro; without one the answer "not
    // repaired" below would prove nothing.
    ASSERT_EQ(sound.parameters.count("Macro1_MaxValue1"), 1u);
    ASSERT_EQ(sound.stringParameters.count("Macro1_Mapped1"), 1u);
    sound.parameters["Violin"] = 0.125f;
    EXPECT_TRUE(Manager().ApplyControllerState(sound, 0));
    // The assigned macro's range lies within 0 to 1, so the mapping manager has nothing to remap.
    // The test with a range up to 1.4 shows the opposite answer.
    EXPECT_FALSE(Manager().HasRepairedMacros()) << "a sound preset";
    const PresetData state = Manager().GetControllerState();
    EXPECT_FLOAT_EQ(state.parameters.at("Violin"), 0.125f) << "loaded as a host state is";
    EXPECT_EQ(state.id, Manager().GetCurrentPreset()->id);

    // Another slot than the first is not the tools' road: the plug-in answers no.
    EXPECT_FALSE(Manager().ApplyControllerState(sound, 1));
    // The refused call must not leave the answer of a repair behind.
    EXPECT_FALSE(Manager().HasRepairedMacros());
}

/** The warnings the validation's common rules give a preset read from its file. */
JuceKestavoLib::PresetIssueList ValidationWarnings(const std::string& path)
{
    PresetData read;
    // Read with the same upgrade as a load, so the rules judge what the plug-in would get and not
    // the raw file.
    EXPECT_TRUE(PresetData::ReadPresetFile(path, read, PresetData::eRead_UpdateDerived));
    const auto& catalogues = JuceKestavoLib::PresetCatalogues::Current();
    JuceKestavoLib::PresetIssueList errors;
    JuceKestavoLib::PresetIssueList warnings;
    bool changed = false;
    // The rules need the catalogues of instrument 12 and a list of packs, here just the preset's
    // own. The errors and the changed flag have to be passed but are dropped, as callers ask about
    // warnings alone.
    JuceKestavoLib::CheckPresetCommonRules(errors, warnings, read, catalogues.TypesFor(12),
                                           catalogues.CharacteristicsFor(12), {read.id.pack},
                                           changed);
    return warnings;
}

TEST_F(PresetManagerTest, AUserMacroWhoseRangeLeftZeroToOneIsRepairedThroughThePlugin)
{
    // The user's macro 1 drives the cutoff; an older version saved its range as 0.25 to 1.4
    // with the amount at its default.
    ParamMappingMgr* mapping = mController->GetMappingManager();
    ASSERT_NE(mapping, nullptr);
    mapping->SetEditedMacroIndex(0);
    mapping->AssignToMacro(Id("VcfCutoff"));
    PresetData preset = Manager().GetControllerState();
    preset.id.name = "Wide Cutoff";
    preset.id.pack = "Tests";
    // The three values are overwritten after the state was taken from the plug-in, so the file
    // holds a range the mapping manager never produced: the minimum 0.25 is inside 0 to 1, the
    // maximum 1.4 is not.
    preset.parameters["Macro1_Amount1"] = 1.0f;
    preset.parameters["Macro1_MinValue1"] = 0.25f;
    preset.parameters["Macro1_MaxValue1"] = 1.4f;
    const std::string path = mFolder.File("Wide Cutoff");
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));

    const JuceKestavoLib::PresetIssueList found = ValidationWarnings(path);
    // One issue for the macro: only the maximum breaks the range, and the text checked next has to
    // begin with its name and value.
    ASSERT_EQ(found.Count(JuceKestavoLib::PresetIssueKinds::kMacroRange), 1u);
    EXPECT_EQ(found.Texts(JuceKestavoLib::PresetIssueKinds::kMacroRange)
                  .front()
                  .rfind("Macro1_MaxValue1 1.400000", 0),
              0u);

    // The repair loads the copy into the plug-in, where the mapping manager remaps the macro.
    JuceKestavoLib::SoundDesignManager::SoundDesignerModeController tools(&Manager(), 12);
    // Taken as a copy because ApplyFixes writes the repaired preset back into the issue it is
    // given; the list of findings stays as it was.
    JuceKestavoLib::PresetIssue issue =
        found.issues.at(JuceKestavoLib::PresetIssueKinds::kMacroRange).front();
    ASSERT_TRUE(tools.ApplyFixes(issue)) << mCapture.Dump();
    EXPECT_TRUE(Manager().HasRepairedMacros());
    // The range is remapped, not clamped: clamping 0.25 to 1.4 would give 0.25 to 1, while the
    // repaired macro runs over the full 0 to 1.
    EXPECT_FLOAT_EQ(issue.preset.parameters.at("Macro1_MinValue1"), 0.0f);
    EXPECT_FLOAT_EQ(issue.preset.parameters.at("Macro1_MaxValue1"), 1.0f);
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Warning, "Unmap - remap parameter at idx 0"));

    // Stored and loaded back: the macro still drives the cutoff, over 0 to 1, and the
    // validation has nothing more to say about it.
    ASSERT_TRUE(PresetData::WritePresetFile(path, issue.preset));
    // The file is read again from the same path, so this judges what was really stored and not the
    // preset in memory.
    EXPECT_EQ(ValidationWarnings(path).Count(JuceKestavoLib::PresetIssueKinds::kMacroRange), 0u);
    ASSERT_TRUE(Manager().LoadPresetFile(path, 0, false)) << Manager().GetLastLoadError();
    EXPECT_EQ(Manager().GetCurrentPreset()->id.name, "Wide Cutoff");
    EXPECT_TRUE(mapping->IsMacroMapped(0));
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Macro1_MinValue1")), 0.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Macro1_MaxValue1")), 1.0f);
}

TEST_F(PresetManagerTest, ADoubleClickOnAValidationLineLoadsItsPresetIntoThePlugin)
{
    // A preset of the user's library that the validation reported.
    const std::filesystem::path bank =
        std::filesystem::path(JuceKestavoLib::GetUserPresetsFolder()) / "Validated";
    // The folder must exist before the next line, because canonical throws for a path that isn't
    // there. The file itself is appended afterwards, as it has not been written yet.
    std::filesystem::create_directories(bank);
    // Resolved links and forward slashes put the path into the form in which the manager reports
    // it; the later comparison is one of plain strings.
    const std::string path = (std::filesystem::canonical(bank) / "Quiet Strings").generic_string();
    PresetData preset;
    preset.id.name = "Quiet Strings";
    preset.id.pack = "Validated";
    preset.id.instrumentId = 12;
    preset.parameters["Violin"] = 0.125f;
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    JuceKestavoLib::PresetIssue issue;
    issue.displayPath = path;
    issue.reportedPath = path;
    issue.preset = preset;

    using JuceKestavoLib::SoundDesignManager::GroupPresetToValidate;
    using JuceKestavoLib::SoundDesignManager::LinePresetToValidate;
    using Tools = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
    Tools tools(&Manager(), 12);
    GroupPresetToValidate group(0, {issue}, false, &tools, 600.0f, 400.0f, nullptr);
    // A JUCE list box has components only for rows it is showing, so the group gets a size of 600
    // by 400 and the result is checked before use.
    auto* line = dynamic_cast<LinePresetToValidate*>(group.GetList().getComponentForRowNumber(0));
    ASSERT_NE(line, nullptr);
    auto& label = line->GetLabel();
    const auto doubleClick = [&]
    {
        const juce::Point<float> at(5.0f, 5.0f);
        // The handler is called directly with an event built by hand, so neither a window nor a
        // real mouse is needed. The 2 near the end is the number of clicks, and false says that
        // the mouse was not dragged.
        label.mouseDoubleClick(juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), at,
            juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &label, &label,
            juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 2, false));
    };

    doubleClick();
    EXPECT_EQ(Manager().GetCurrentPresetFilePath(), path) << mCapture.Dump();
    EXPECT_EQ(Manager().GetCurrentPreset()->id.name, "Quiet Strings");
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Violin")), 0.125f);
    EXPECT_NE(tools.GetStatus().mKind, Tools::kError) << tools.GetStatus().mMessage;

    // The file went after the validation: the loader refuses it, the sound stays, the bar says
    // why.
    ASSERT_TRUE(Manager().LoadPresetFile(WritePreset("Loud", "", 1.0f), 0, false));
    // Removed after the group was built: the line still shows the preset and keeps its path, as
    // happens when a user deletes a file while the results are open.
    std::filesystem::remove(path);
    mCapture.Clear();
    doubleClick();
    // Two log lines are expected, one from the loader about the file and one from the sound design
    // tools with the path. The status bar gets a shorter sentence for the user.
    EXPECT_TRUE(
        mCapture.Contains("preset", LogLevel::Error, "Error preset file does not exist at path: "))
        << mCapture.Dump();
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Error,
                                  "[SoundDesign] The preset was not loaded: " + path));
    EXPECT_EQ(Manager().GetCurrentPreset()->id.name, "Loud");
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Violin")), 1.0f);
    EXPECT_EQ(tools.GetStatus().mKind, Tools::kError);
    EXPECT_EQ(tools.GetStatus().mMessage, "The preset can't be found.");
    // The bank lies in the user's presets folder and not in mFolder, so it has to be cleared away
    // here.
    std::filesystem::remove_all(bank);
}

/** A text parameter as the plug-in keeps it, without the zeros that fill its field. */
std::string ParamText(const PresetData& preset, const std::string& name)
{
    // Going through c_str() cuts the text at its first zero: "Mine" followed by filler zeros comes
    // back as four characters. Compared directly, the zeros would count towards the length and the
    // strings would differ.
    return preset.stringParameters.at(name).c_str();
}

TEST_F(PresetManagerTest, TheSoundDesignMacroResetRebuildsAPresetsMacrosThroughThePlugIn)
{
    using JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
    PresetData preset = Manager().GetControllerState();
    ASSERT_EQ(preset.parameters.count("Macro1_Amount1"), 1u);
    // Remembered before it is overwritten below: this is the amount that the description gives
    // macro 1 and that the reset has to bring back.
    const float amount = preset.parameters.at("Macro1_Amount1");
    preset.id.name = "Reset Me";
    preset.id.pack = "Tests";
    preset.parameters["Violin"] = 0.125f;
    // Both macros get the same odd amount and a name of their own, so one preset shows both
    // outcomes: macro 1 must return to the default while macro 2 keeps 0.0625 and "Kept". Violin
    // shows that the sound makes the trip unharmed.
    preset.parameters["Macro1_Amount1"] = 0.0625f;
    preset.parameters["Macro2_Amount1"] = 0.0625f;
    preset.stringParameters["__Macro1_Name"] = "Mine";
    preset.stringParameters["__Macro2_Name"] = "Kept";
    SoundDesignerModeController tools(&Manager(), SoundDesignerModeController::kInstrumentId);

    // Macro 1 alone: the preset is loaded into the plug-in, the mapping manager builds macro 1
    // again from the description, and the plug-in's state comes back into the preset.
    PresetData reset = preset;
    // Index 0 means macro 1. The copy is both input and output, so the untouched preset can be
    // used again for the second case.
    EXPECT_TRUE(tools.ResetPresetMacros(reset, 0)) << tools.GetStatus().mMessage;
    EXPECT_EQ(reset.id.instrumentId, 12);
    EXPECT_EQ(reset.id.name, "Reset Me");
    EXPECT_FLOAT_EQ(reset.parameters.at("Violin"), 0.125f);
    EXPECT_EQ(ParamText(reset, "__Macro1_Name"), "Brightness");
    EXPECT_FLOAT_EQ(reset.parameters.at("Macro1_Amount1"), amount);
    EXPECT_EQ(reset.stringParameters.count("Macro1_Mapped1"), 1u);
    EXPECT_EQ(ParamText(reset, "__Macro2_Name"), "Kept");
    EXPECT_FLOAT_EQ(reset.parameters.at("Macro2_Amount1"), 0.0625f);

    // Without a choice a single preset only loses its macros: nothing is loaded.
    reset = preset;
    EXPECT_TRUE(tools.ResetPresetMacros(reset, std::nullopt));
    // Here macro 2 goes as well: with no index given, names and amounts of the macros are removed
    // and not set to defaults, while Violin stays.
    EXPECT_EQ(reset.stringParameters.count("__Macro1_Name"), 0u);
    EXPECT_EQ(reset.parameters.count("Macro2_Amount1"), 0u);
    EXPECT_FLOAT_EQ(reset.parameters.at("Violin"), 0.125f);

    // The plug-in's answers on their own: a macro beyond the four is refused, with its log line.
    EXPECT_FALSE(Manager().GenerateMacros(0, 4));
    // Indices run from 0 to 3, so 4 is the first one out of range.
    EXPECT_TRUE(mCapture.Contains("common", LogLevel::Error, "Trying to generate macro at 4"))
        << mCapture.Dump();
    EXPECT_TRUE(Manager().ReloadMacros(0, std::nullopt));
}

TEST_F(PresetManagerTest, HostPresetsAreCheckedPartByPart)
{
    PresetData preset;
    preset.id.instrumentId = 60;
    preset.children.resize(2);
    // A host preset's parts are its children, each with an instrument and a version. 2.13.9 in the
    // first is accepted, 2.14 in the second is too new, and one such part is enough to refuse the
    // whole preset.
    preset.children[0].instrumentId = 12;
    preset.children[0].instrumentVersion = "2.13.9";
    preset.children[1].instrumentId = 12;
    preset.children[1].instrumentVersion = "2.14";
    EXPECT_FALSE(Manager().IsPresetVersionSupported(preset, 60));
    preset.children[1].instrumentVersion = "2.13";
    EXPECT_TRUE(Manager().IsPresetVersionSupported(preset, 60));
    // Even 9.0 as the version of the host preset itself passes here, since its parts stand at
    // 2.13.9 and 2.13.
    preset.id.instrumentVersion = "9.0";
    EXPECT_TRUE(Manager().IsPresetVersionSupported(preset, 0));
}

TEST_F(PresetManagerTest, TheWrapperCollectsTheCurrentPresetWithLiveValues)
{
    ASSERT_TRUE(Manager().LoadPresetFile(WritePreset("Quiet", "", 1.0f)));
    // Changed after the load, so the preset as loaded says 1 while the controller says 0.25.
    // Collecting has to join the two: the identity comes from the current preset, the value from
    // the controller.
    mController->SetParamValue(2, Id("Violin"), ParamValue(0.25f));
    PresetParamWrapper& wrapper = PresetManagerTestAccess::GetParamWrapper(Manager());
    EXPECT_EQ(wrapper.GetPresetManager(), &Manager());
    // Comes before CollectPresetData, as the wrapper's callers do it.
    wrapper.PrepareCollect();
    const PresetData collected = wrapper.CollectPresetData(0);
    EXPECT_EQ(collected.id.name, "Quiet");
    EXPECT_EQ(collected.id, Manager().GetCurrentPreset()->id);
    EXPECT_FLOAT_EQ(collected.parameters.at("Violin"), 0.25f);
    EXPECT_EQ(Manager().GetCurrentPart(), 0);
}

TEST_F(PresetManagerTest, AnAsynchronousLoadCompletesOnTheMessageThread)
{
    const ParamId violin = Id("Violin");
    ASSERT_TRUE(Manager().LoadPresetFile(WritePreset("Quiet", "", 1.0f)));
    ASSERT_FLOAT_EQ(mController->GetParamValue(violin), 1.0f);
    const std::string path = WritePreset("Async", "", 0.0f);
    // True means only that the load was taken on. The values are not to be looked at until the
    // message thread has completed it, which the next line waits for.
    ASSERT_TRUE(Manager().LoadPresetFile(path, 0, true));
    RunMessageThread([&] { return Manager().GetCurrentPresetPath() == path; });
    EXPECT_EQ(Manager().GetCurrentPreset()->id.name, "Async") << mCapture.Dump();
    EXPECT_FLOAT_EQ(mController->GetParamValue(violin), 0.0f);
    EXPECT_EQ(PresetManagerTestAccess::GetLastLoadResult(Manager()), 0);
}

TEST_F(PresetManagerTest, ALoadFromTheBrowserSelectsTheLoadedRow)
{
    JuceKestavoLib::PresetBrowserController* browser = Manager().GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    // The paths are made canonical because they are compared as strings later, and a temporary
    // folder may be reached through a link.
    const std::string first =
        std::filesystem::canonical(WritePreset("Browsed One", "", 1.0f)).generic_string();
    const std::string second =
        std::filesystem::canonical(WritePreset("Browsed Two", "", 0.0f)).generic_string();
    auto& rows = browser->mModel.mResultRows;
    // The rows are filled by hand in place of a search, so the test decides which preset is at
    // which index.
    rows.clear();
    for (const std::string& path : {first, second})
    {
        JuceKestavoLib::PresetResultRow row;
        row.id.name = std::filesystem::path(path).filename().string();
        row.id.pack = "Tests";
        row.id.instrumentId = 12;
        row.path = path;
        rows.push_back(row);
    }
    // Row 1 is the second preset, with Violin at 0. The first row is there so that a load which
    // ignored the pending row would be noticed.
    browser->mModel.mPendingRow = 1;
    browser->LoadSelectedPreset();
    RunMessageThread([&] { return Manager().GetCurrentPresetPath() == second; });
    EXPECT_EQ(Manager().GetCurrentPreset()->id.name, "Browsed Two") << mCapture.Dump();
    EXPECT_EQ(browser->mModel.mCurrentRow, 1);
    EXPECT_EQ(browser->mModel.mCurrentPresetPath, second);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("Violin")), 0.0f);

    // A preset loaded from elsewhere is none of the rows: the list's marks are cleared.
    const std::string other = WritePreset("Elsewhere", "", 1.0f);
    ASSERT_TRUE(browser->LoadPresetFromPath(1, 0, other, 1));
    RunMessageThread([&] { return Manager().GetCurrentPresetPath() == other; });
    // -1 means no row. Keeping 1 would go on marking "Browsed Two" as loaded although another
    // preset is playing.
    EXPECT_EQ(browser->mModel.mCurrentRow, -1);
}

TEST_F(PresetManagerTest, TheNewestOfQueuedAsynchronousLoadsWins)
{
    const ParamId violin = Id("Violin");
    AsyncPresetLoader& loader = PresetManagerTestAccess::GetLoader(Manager());
    // With the worker held, none of the requests below can be finished early; they pile up in the
    // loader whatever the machine's speed.
    AsyncPresetLoaderTestAccess::HoldWorker(loader, true);
    // "Next" clicked eleven times quickly: more than the loader's ring holds.
    for (int i = 0; i < 10; ++i)
    {
        // Answers are not checked, as what counts is the preset that ends up loaded. These ten all
        // have Violin at 1 and the last one has 0, so a leftover load would be heard in the value.
        Manager().LoadPresetFile(WritePreset("Clicked " + std::to_string(i), "", 1.0f), 0, true);
    }
    const std::string last = WritePreset("Last", "", 0.0f);
    Manager().LoadPresetFile(last, 0, true);
    // Must be released before the wait: a held worker would load nothing, and the wait would run
    // to its limit.
    AsyncPresetLoaderTestAccess::HoldWorker(loader, false);
    RunMessageThread([&] { return Manager().GetCurrentPresetPath() == last; });
    EXPECT_EQ(Manager().GetCurrentPreset()->id.name, "Last");
    EXPECT_FLOAT_EQ(mController->GetParamValue(violin), 0.0f);
}

TEST_F(PresetManagerTest, UsageTimeIsRecordedWhenThePresetChanges)
{
    PresetManager& manager = Manager();
    ASSERT_TRUE(manager.LoadPresetFile(FactoryBank() + "/Cathedral"));
    const nlohmann::json& statistics = PresetManagerTestAccess::GetStatistics(manager);
    // Counted first because loading Cathedral may itself have recorded an event for the preset
    // before it. The statistics can still be null at this point, so the type and key are checked
    // before "Events" is read.
    const size_t before =
        statistics.is_object() && statistics.contains("Events") ? statistics["Events"].size() : 0;
    ASSERT_TRUE(manager.LoadPresetFile(FactoryBank() + "/Soft Horns"));
    const nlohmann::json& events = PresetManagerTestAccess::GetStatistics(manager)["Events"];
    ASSERT_EQ(events.size(), before + 1);
    const nlohmann::json& loaded = events.back();
    EXPECT_EQ(loaded["Category"], "Preset");
    EXPECT_EQ(loaded["Event"], "Loaded");
    EXPECT_EQ(loaded["rev"], 2);
    // The event describes the preset being left, so it is written when Soft Horns replaces
    // Cathedral and carries Cathedral's name and type.
    EXPECT_EQ(loaded["preset_name"], "Cathedral");
    // The identity as the loader upgraded it.
    PresetData cathedral;
    ASSERT_TRUE(PresetData::ReadPresetFile(FactoryBank() + "/Cathedral", cathedral,
                                           PresetData::eRead_UpdateDerived));
    EXPECT_EQ(loaded["type_name"], cathedral.id.type);
    // The time used is kept as text with six decimals, unlike the time stamp, which is a whole
    // number.
    EXPECT_EQ(loaded["time_used_s"], "0.000000");
    EXPECT_TRUE(loaded["ts"].is_number_integer());
}

TEST(PresetManagerAloneTest, WithoutAControllerEveryAnswerIsNeutral)
{
    PresetManager manager(nullptr);
    // With no controller to ask, the name falls back to that of instrument 12.
    EXPECT_EQ(manager.GetInstrumentName(0), JuceKestavoLib::GetInstrumentName(12, true));
    EXPECT_FALSE(manager.IsApplyingHostState());
    EXPECT_FALSE(manager.IsSysexImportAvailable());
    PresetData preset;
    preset.id.name = "A";
    preset.id.pack = "B";
    JuceKestavoLib::PresetLoadRequest request;
    // Answers true although nothing gets loaded; the empty name on the next line shows that the
    // preset was not taken over.
    EXPECT_TRUE(manager.RequestPresetLoad(preset, request)); // abandoned
    EXPECT_EQ(manager.GetCurrentPreset()->id.name, "");
    // The first preset set starts no timing and records nothing.
    manager.SetCurrentPreset(preset, "", 0);
    manager.SetCurrentPreset(preset, "", 0);
    // Null and not an empty object: the statistics were never written to.
    EXPECT_TRUE(PresetManagerTestAccess::GetStatistics(manager).is_null());
}

TEST(PresetManagerAloneTest, UsageEventsTakeTheirContent)
{
    PresetManager manager(nullptr);
    // The fields of an object are copied into the event, but the event's own fields win: the
    // passed "Event": "lost" gives way to "Obj".
    manager.AddUsageEventWithContent("Cat", "Obj", {{"a", 1}, {"Event", "lost"}}, 3);
    manager.AddUsageEventWithContent("Cat", "Num", 5, 4);
    manager.AddUsageEvent("Multi", "Convert To Multi", 1);
    const nlohmann::json& events = PresetManagerTestAccess::GetStatistics(manager)["Events"];
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["a"], 1);
    EXPECT_EQ(events[0]["Event"], "Obj");
    EXPECT_EQ(events[0]["rev"], 3);
    EXPECT_EQ(events[1]["content"], 5);
    // A value that is no object is put under "content". That makes a fifth field beside the four
    // that an event without content has.
    EXPECT_EQ(events[1].size(), 5u);
    EXPECT_EQ(events[2].size(), 4u);
    EXPECT_FALSE(events[2].contains("content"));

    manager.MergeIntoStatistics(manager.BuildUsageRecord());
    EXPECT_EQ(PresetManagerTestAccess::GetStatistics(manager)["session_data"]["rev"], 2);
    EXPECT_EQ(PresetManagerTestAccess::GetStatistics(manager)["session_data"]["is_64"], true);
    EXPECT_EQ(PresetManagerTestAccess::GetStatistics(manager)["session_data"]["os"], "Unknown OS");
    // The C library's ctime and asctime end their text with a line break; the stored date must not
    // have one.
    EXPECT_EQ(PresetManagerTestAccess::GetStatistics(manager)["session_data"]["Date"]
                  .get<std::string>()
                  .find('\n'),
              std::string::npos);
    // A null deletes the key it is merged onto, as in a JSON merge patch, and is not stored as a
    // value.
    manager.MergeIntoStatistics({{"session_data", {{"os", nullptr}}}});
    EXPECT_FALSE(PresetManagerTestAccess::GetStatistics(manager)["session_data"].contains("os"));

    // "Events" holding something else than an array: the event is lost with a message.
    Kestavo::TestSupport::LogCapture capture;
    // Merging replaces the array with a text. AddUsageEvent must then neither throw nor overwrite
    // that text; it drops the event and logs an error.
    manager.MergeIntoStatistics({{"Events", "text"}});
    manager.AddUsageEvent("Cat", "Lost", 1);
    EXPECT_EQ(PresetManagerTestAccess::GetStatistics(manager)["Events"], "text");
    EXPECT_TRUE(capture.Contains("stats", LogLevel::Error, "")) << capture.Dump();
}

TEST(PresetManagerAloneTest, TheStoresProductPredicatesAreTheProductGroups)
{
    PresetManager manager(nullptr);
    // Asked through the const interface, as the store's code sees the manager.
    const JuceKestavoLib::IPresetManager& presets = manager;
    EXPECT_TRUE(presets.IsSpecialProductA(172));
    EXPECT_TRUE(presets.IsSpecialProductA(431));
    EXPECT_TRUE(presets.IsSpecialProductB(601));
    EXPECT_TRUE(presets.IsSpecialProductC(570));
    EXPECT_TRUE(presets.IsSpecialProductD(511));
    EXPECT_TRUE(presets.IsSpecialProductE(155));
    // Ids from one group are asked of another: 601 belongs to B and not to A, 172 to A and not to
    // B. An ordinary instrument, 0 and a negative id are turned down too.
    EXPECT_FALSE(presets.IsSpecialProductA(601) || presets.IsSpecialProductB(172) ||
                 presets.IsSpecialProductC(12) || presets.IsSpecialProductD(0) ||
                 presets.IsSpecialProductE(-1));
}

TEST(PresetManagerAloneTest, TheSoundDesignModeIsRemembered)
{
    Kestavo::TestSupport::TempFolder root;
    const char* previous = std::getenv("VELTRANE_DATA_ROOT");
    // The value is copied before the variable is changed, because setenv may invalidate the text
    // that getenv pointed to. Afterwards the pointer serves only to tell whether the variable was
    // set.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("VELTRANE_DATA_ROOT", root.Path().c_str(), 1);
    {
        // The managers live in a block of their own, so they are gone before the variable is put
        // back and before the temporary root goes away.
        PresetManager manager(nullptr);
        EXPECT_FALSE(manager.IsSoundDesignMarkerPresent());
        manager.SetSoundDesignMode(true);
        EXPECT_TRUE(manager.IsSoundDesignMode());
        PresetManager second(nullptr);
        // A new manager has only the data root in common with the first one, so its answers prove
        // that the choice was stored there and not just kept in memory.
        EXPECT_TRUE(second.IsSoundDesignMarkerPresent());
        EXPECT_TRUE(second.IsSoundDesignMode());
        EXPECT_FALSE(second.IsValidatorMode());
        second.SetSoundDesignMode(false);
        PresetManager third(nullptr);
        // Marker and mode are two things: switching the mode off is remembered, but the marker
        // stays, so the mode can still be offered.
        EXPECT_TRUE(third.IsSoundDesignMarkerPresent());
        EXPECT_FALSE(third.IsSoundDesignMode());
    }
    // The environment belongs to the whole process, so later tests must find it as it was: an
    // earlier value is restored, and a variable that was not set is removed again.
    if (previous != nullptr)
    {
        ::setenv("VELTRANE_DATA_ROOT", saved.c_str(), 1);
    }
    else
    {
        ::unsetenv("VELTRANE_DATA_ROOT");
    }
}

TEST_F(PresetManagerTest, ValueTextsOfListAndContinuousParameters)
{
    const auto [name, text] = Manager().GetParameterValueText(12, "Resonator Mode", 1.0f, "");
    // The value picks an entry of the list: 0 is the first, "Off", and 1 the last, "High Pass".
    // The name is the display name, not the parameter name that was asked for.
    EXPECT_EQ(name, "Resonator");
    EXPECT_EQ(text, "High Pass");
    EXPECT_EQ(Manager().GetParameterValueText(12, "Resonator Mode", 0.0f, "").second, "Off");
    // An unknown parameter is shown under the name it was asked by, with the bare value in short
    // form.
    EXPECT_EQ(Manager().GetParameterValueText(12, "Unknown", 0.5f, "").first, "Unknown");
    EXPECT_EQ(Manager().GetParameterValueText(12, "Unknown", 0.5f, "").second, "0.5");
    EXPECT_EQ(Manager().GetParameterDisplayName(12, "VerbMix"), "Reverb Mix");
}

TEST_F(PresetManagerTest, TheComparisonsQueriesAnswerFromTheShippedDescription)
{
    const PresetManager& manager = Manager();
    const Version version = ParseVersion("1.0.0");
    using Shown = std::pair<std::string, std::string>;
    // A continuous parameter's plain value over its range, a list's value name (clamped).
    EXPECT_EQ(manager.GetParamDisplay(12, "VcfCutoff", 0.0f, version), Shown("Cutoff", "20"));
    EXPECT_EQ(manager.GetParamDisplay(12, "VcfCutoff", 1.0f, version), Shown("Cutoff", "20000"));
    EXPECT_EQ(manager.GetParamDisplay(12, "LfoWave", 0.5f, version),
              Shown("LFO Wave", "Ramp Down"));
    EXPECT_EQ(manager.GetParamDisplay(12, "LfoWave", 1.0f, version), Shown("LFO Wave", "Random"));
    // The fallback of this query writes six decimals, 0.500000, where GetParameterValueText gives
    // 0.5 for the same question.
    EXPECT_EQ(manager.GetParamDisplay(12, "Unknown", 0.5f, version), Shown("Unknown", "0.500000"));
    // The cutoff is known to instrument 12 only through its description. For 4 none is loaded, so
    // both the name and the value come back unconverted.
    EXPECT_EQ(manager.GetParamDisplay(4, "VcfCutoff", 0.25f, version),
              Shown("VcfCutoff", "0.250000"))
        << "an instrument without a loaded description";
    EXPECT_EQ(manager.GetDataParamDisplayName(12, "VerbMix"), "Reverb Mix");
    EXPECT_EQ(manager.GetDataParamDisplayName(12, "Unknown"), "Unknown");
    EXPECT_EQ(manager.GetParamNameById(Id("VcfCutoff")), "Cutoff");
    EXPECT_TRUE(Manager().LoadInstrumentDescription(12)) << "loaded with the plug-in";
    EXPECT_FALSE(Manager().LoadInstrumentDescription(0));
    EXPECT_FALSE(Manager().LoadInstrumentDescription(4)) << "no other description is shipped";
}

TEST_F(PresetManagerTest, TheSoundDesignComparisonShowsThePluginsValues)
{
    using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;
    JuceKestavoLib::PresetBrowserController* browser = Manager().GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    Kestavo::TestSupport::RecordingBrowserView view;
    // The browser keeps a plain pointer to a view that lives on this test's stack, so it is set
    // back to null once the export is done.
    browser->mBrowserView = &view;
    browser->mModel.mResultRows.clear();
    for (const auto& [name, cutoff, wave] :
         {std::tuple<const char*, float, float>{"One", 0.0f, 0.5f}, {"Two", 1.0f, 1.0f}})
    {
        PresetData preset;
        preset.id.name = name;
        preset.id.pack = "Tests";
        preset.id.instrumentId = 12;
        preset.id.instrumentVersion = "1.0.0";
        // A fixed time, since the export writes it out and the expected table holds it as text.
        preset.id.saveTime = 1700000000;
        preset.parameters["VcfCutoff"] = cutoff;
        preset.parameters["LfoWave"] = wave;
        JuceKestavoLib::PresetResultRow row;
        // The row gets nothing but its path, so the bank, version and values in the table can only
        // come from the preset files.
        row.path = mFolder.File(name);
        ASSERT_TRUE(PresetData::WritePresetFile(row.path, preset));
        browser->mModel.mResultRows.push_back(row);
    }
    view.mSelectedRows = {0, 1};
    Controller controller(&Manager(), 12);
    const std::string output = mFolder.File("compared.csv");
    // Run with false so that the task is over when the call returns: the status and the file are
    // read straight away.
    controller.RunTask([&] { controller.ExportParamsToCsv(output, false); }, false);
    browser->mBrowserView = nullptr;

    EXPECT_EQ(controller.GetStatus().mMessage, "Export done");
    const std::string instrument = JuceKestavoLib::GetInstrumentBaseName(12);
    // One column for each selected preset and one line for each property, under section titles
    // that appear even when a section is empty. Parameters are shown as the plug-in displays them:
    // a cutoff of 0 and 1 becomes "20" and "20000", a wave of 0.5 and 1 becomes "Ramp Down" and
    // "Random".
    EXPECT_EQ(Kestavo::TestSupport::TempFolder::Read(output),
              "Preset,\"One\",\"Two\"\n"
              "\nInfo\n"
              "Bank,\"Tests\",\"Tests\"\n"
              "Comment,\"\",\"\"\n"
              "Factory,\"No\",\"No\"\n"
              "Favorite,\"No\",\"No\"\n"
              "Instrument,\"" +
                  instrument + "\",\"" + instrument +
                  "\"\n"
                  "Mode,\"Single\",\"Single\"\n"
                  "Sound Designer,\"\",\"\"\n"
                  "Store Product Id,\"\",\"\"\n"
                  "Timestamp,\"1700000000\",\"1700000000\"\n"
                  "Variation,\"\",\"\"\n"
                  "Version,\"1.0.0\",\"1.0.0\"\n"
                  "\nMetadata\n"
                  "\nParameters\n"
                  "Cutoff,\"20\",\"20000\"\n"
                  "LFO Wave,\"Ramp Down\",\"Random\"\n"
                  "\nData Parameters\n");

    // The folder chosen on the Export tab is a preference of the plug-in, saved at once.
    const std::string folder = mFolder.File("exports \"here\"");
    // The name has a space and quotation marks in it, which the preferences file must keep intact
    // when written and read back.
    controller.SetExportFolder(folder);
    EXPECT_EQ(controller.GetStatus().mMessage, "New path : " + folder);
    // A second Preferences object starts without the plug-in's values, so what it finds must have
    // been on disk already. Its folder has to be chosen before Load.
    Preferences reread;
    ASSERT_TRUE(reread.UseUserDataFolder());
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetGuiString(Controller::kExportFolderSetting), folder);
}

/** Counts what the preset manager tells. */
struct CountingListener : JuceKestavoLib::IPresetManager::IListener
{
    void OnCurrentPresetChanged() override { ++mChanged; }

    void OnPresetManagerChanged() override { ++mManagerChanged; }

    // Plain integers are enough because the test reads them only while it holds the message
    // thread's access.
    int mChanged = 0;
    int mManagerChanged = 0;
};

TEST_F(PresetManagerTest, ConversionsKeepTheSoundAndTellTheListenersOnce)
{
    PresetManager& manager = Manager();
    ASSERT_TRUE(manager.LoadPresetFile(FactoryBank() + "/Cathedral"));
    const std::map<std::string, float> sound = Values();
    // A copy, not a reference: the conversions change the manager's current preset, and the preset
    // as loaded is needed for comparison afterwards.
    const PresetData loaded = *manager.GetCurrentPreset();
    CountingListener listener;
    // Added after the load, so that the load's own notifications are not counted.
    manager.AddListener(&listener);

    // This thread holds the message thread's access: the listeners hear at once.
    EXPECT_TRUE(manager.ConvertToMulti());
    EXPECT_EQ(listener.mChanged, 1);
    EXPECT_TRUE(manager.TurnMultiToSingle(2));
    EXPECT_EQ(listener.mChanged, 2);
    const PresetData& current = *manager.GetCurrentPreset();
    EXPECT_EQ(current.id.mode, JuceKestavoLib::PresetDataId::eMode_Single);
    EXPECT_EQ(current.id.name, "Cathedral");
    // Going to multi and back must lose nothing: parts, parameters and the live values are those
    // from before. The preset still counts as modified, which the "*" shows.
    EXPECT_EQ(current.children, loaded.children);
    EXPECT_EQ(current.parameters, loaded.parameters);
    EXPECT_EQ(Values(), sound);
    EXPECT_EQ(manager.GetModifiedMarker(), "*");
    EXPECT_EQ(manager.GetUndoManager(), &mController->GetUndoSystem());

    // From another thread the notification waits for the controller's message thread.
    std::thread worker([&] { manager.PostNotification(2); });
    // This thread still holds the message thread's access while it joins, so PostNotification may
    // only post and not wait for delivery; otherwise the join would never return.
    worker.join();
    RunMessageThread([&] { return listener.mManagerChanged > 0; });
    // The 2 posted above reaches OnPresetManagerChanged, and just once.
    EXPECT_EQ(listener.mManagerChanged, 1);
    // The listener is a local object and has to be taken off the manager's list before it goes out
    // of scope.
    manager.RemoveListener(&listener);
}

TEST_F(PresetManagerTest, ConversionsAreRefusedDuringALoad)
{
    PresetManager& manager = Manager();
    EXPECT_TRUE(manager.ConvertToMulti());
    EXPECT_EQ(manager.GetCurrentPreset()->id.mode, JuceKestavoLib::PresetDataId::eMode_Multi);
    EXPECT_TRUE(manager.IsPresetModified());
    // The message counts slots from 1, so slot 0 is written as "Slot 1".
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Notice, "Convert Single On Slot 1 To Multi"));

    PresetData waiting;
    JuceKestavoLib::PresetLoadRequest request;
    request.mPath = WritePreset("Waiting", "", 1.0f);
    // Only the first step of a load is taken, and 0 says that it was accepted. Nothing carries it
    // on, so the load stays pending for the refusals below, with no race against a worker.
    ASSERT_EQ(PresetManagerTestAccess::GetLoader(manager).InitPresetToLoad(request, waiting, false),
              0);
    EXPECT_FALSE(manager.ConvertToMulti());
    EXPECT_FALSE(manager.TurnMultiToSingle(1));
    // Each direction logs a warning of its own, so the log shows which conversion was turned down.
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Warning,
                                  "Cannot convert to multi during a preset load"));
    EXPECT_TRUE(mCapture.Contains("preset", LogLevel::Warning,
                                  "Cannot come back to single during a preset load"));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
