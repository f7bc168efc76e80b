/*
 * Checks how controller descriptions are read from XML files, which rules they must obey, and
 * which controller is selected at the end of a load. Each test writes its files to temporary
 * folders, loads them through a manager that records its selections, and inspects the resulting
 * list or the error text. Loading for use and scanning for names are separate paths that treat
 * includes, duplicates and defaults differently, so both are covered. Each load replaces the
 * manager's list, so references taken from it are good only until the next load.
 */
#include "Midi/OutputMidiManager.h"

#include "LogCapture.h"
#include "Midi/OutputMidiManagerTestAccess.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using Kestavo::TestSupport::ScopedEnvironment;

namespace
{
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using TestSupport::LogCapture;
using TestSupport::TempFolder;

/** A plug-in controller that answers one stored preference. */
class StoredPreference : public IHardwareControllerHost
{
public:
    // Answers for one key in slot 0, and only when a value is set. In the other cases it returns
    // false and leaves the output argument untouched, which the manager sees as no stored
    // preference.
    bool GetPreferenceString(const std::string& key, std::string& value,
                             uint32_t slot) const override
    {
        if (key != "MidiController" || slot != 0 || !mValue)
        {
            return false;
        }
        value = *mValue;
        return true;
    }

    // Empty means that nothing is stored, so the file's default controller applies. Tests change
    // it between loads to steer the start-up selection.
    std::optional<std::string> mValue;
};

/** The manager with the descriptions handed to SetCurrentController recorded. */
class RecordingManager : public OutputMidiManager
{
public:
    using OutputMidiManager::OutputMidiManager;

    // Records first and then forwards, so a selection that throws is counted as well. The override
    // also sees the selections the manager makes itself, during a load or by name.
    int32_t SetCurrentController(ControllerDescription& description,
                                 const std::vector<std::string>& deviceNames,
                                 std::string& inputName, std::string& outputName) override
    {
        mSelected.push_back(&description);
        return OutputMidiManager::SetCurrentController(description, deviceNames, inputName,
                                                       outputName);
    }

    // These are addresses inside the manager's list or of its empty description. They serve for
    // comparing identity and must not be followed after another load has replaced the list.
    std::vector<const ControllerDescription*> mSelected;
};

// Wraps the body in the declaration and the <rootnode> element, so the tests write only the nodes
// they are about.
std::string Root(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n" + body + "\n</rootnode>\n";
}

// Answers -1, "no parameter", for each name, because the descriptions in these tests refer to
// none.
const ParamNameLookup kNoParams = [](const std::string&) { return -1; };

/**
 * Descriptions written to a temp folder; the shared folder is a temp root of the test's own
 * given through XDG_DATA_DIRS, so "Veltrane V2.xml" is read only where a test writes it.
 */
class OutputMidiManagerTest : public ::testing::Test
{
protected:
    // The variables have to be in place before a test loads anything. The user-data folder is
    // static and shared by the tests, while mShared is new for each one. Writing the placeholder
    // file makes the shared folder exist even when a test puts no instrument file in it.
    OutputMidiManagerTest()
    {
        static TempFolder userData;
        mUserData.emplace("XDG_DATA_HOME", userData.Path().string());
        mDataRoot.emplace("VELTRANE_DATA_ROOT", std::nullopt);
        mSharedRoots.emplace("XDG_DATA_DIRS", mShared.Path().string());
        mShared.Write("Kestavo/Shared/.keep", "");
    }

    // Uses the same file name at each call, so a later call replaces the earlier content. Loops
    // over cases rely on that.
    std::string Main(const std::string& body)
    {
        return mFolder.Write("controllers.prefmidi.xml", Root(body));
    }

    // Puts the instrument's own description file into the temporary shared root, where a load
    // picks it up in addition to the main file.
    void WriteInstrumentFile(const std::string& body)
    {
        mShared.Write("Kestavo/Shared/controllers/Veltrane V2.xml", Root(body));
    }

    /** Loads one default and the given controller nodes; the error text when it throws. */
    std::string LoadError(const std::string& controllers)
    {
        const std::string path = Main("<defaultcontroller name=\"A\"/>" + controllers);
        // std::exception is caught so that rule violations and number errors both come back as
        // text. The load's return value is ignored, so an empty result means "did not throw", not
        // "returned true".
        try
        {
            mManager.LoadMIDIControllers(path, kNoParams);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    // The tests name their controller "A" like the default, so no extra entry is added for the
    // default and front() is the node under test. The reference is valid until the next load.
    const ControllerDescription& LoadOne(const std::string& controller)
    {
        const std::string error = LoadError(controller);
        EXPECT_EQ(error, "");
        return OutputMidiManagerTestAccess::GetControllers(mManager).front();
    }

    // The order matters: the manager keeps a pointer to mPreference, so the preference must be
    // declared before it and is destroyed after it. The JUCE initialiser comes first because
    // selecting a controller needs a message thread.
    juce::ScopedJuceInitialiser_GUI mJuce;
    TempFolder mFolder;
    TempFolder mShared;
    std::optional<ScopedEnvironment> mUserData;
    std::optional<ScopedEnvironment> mDataRoot;
    std::optional<ScopedEnvironment> mSharedRoots;
    StoredPreference mPreference;
    RecordingManager mManager{&mPreference};
};

// Controllers found only through an include don't count: the main file must hold at least one
// itself. Otherwise the load returns false, the name scan returns nothing, and each logs its own
// text without throwing.
TEST_F(OutputMidiManagerTest, AMainFileWithoutControllersIsOnlyLogged)
{
    mFolder.Write("more.xml", Root("<controller name=\"X\" midiname=\"x\"/>"));
    const std::string path =
        Main("<defaultcontroller name=\"X\"/><include controllers=\"more.xml\"/>");
    LogCapture capture;
    EXPECT_FALSE(mManager.LoadMIDIControllers(path, kNoParams));
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Info, path + ": no output midi config."));
    EXPECT_TRUE(OutputMidiManagerTestAccess::GetControllers(mManager).empty());
    EXPECT_TRUE(OutputMidiManager::ParseControllerNames(path, true).empty());
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Info, path + ": no MIDI controller."));
}

TEST_F(OutputMidiManagerTest, AMissingFileIsOnlyLogged)
{
    const std::string path = mFolder.File("absent.xml");
    LogCapture capture;
    EXPECT_FALSE(mManager.LoadMIDIControllers(path, kNoParams));
    EXPECT_TRUE(OutputMidiManager::ParseControllerNames(path, true).empty());
    // One message from the load and one from the name scan.
    EXPECT_EQ(capture.Count(" Error on opening XML file : " + path), 2u);
}

struct RuleCase
{
    const char* mController;
    const char* mMessage; // after the path and ": "; empty when it loads
};

// Each row breaks one rule, and the message must name both the main file and the controller where
// there is a name to give.
TEST_F(OutputMidiManagerTest, ControllerAndDeviceRules)
{
    // Attributes may be repeated, which is how a node gets several names. In the second row that
    // gives two outputs against one input, so the counts differ. The "ALL" row shows that the
    // value is case-sensitive, since "all" is accepted.
    const RuleCase cases[] = {
        {"<controller name=\"K\" midiname=\"a\" outputname=\"b\" inputname=\"c\"/>",
         "K : outputname is not supported on the main <controller> node. Please use one <device> "
         "node per inputname/outputname pair."},
        {"<controller name=\"K\" midiname=\"a\" midiname=\"b\" inputname=\"c\"/>",
         "K : there must be as much midi input names as output names.(or don't give any input "
         "name to use the same as output)."},
        {"<controller name=\"K\"/>",
         "K : You must give at least 1 output name (the prefered way is to have a <device> node "
         "for each outputname + inputname)."},
        {"<controller name=\"K\" midiname=\"a\" midiforward=\"ALL\"/>",
         "midiforward: expected (0/1/all/parts), got 'ALL'."},
        {"<controller name=\"K\"><device midiname=\"a\" inputname=\"b\"/></controller>",
         "K : In device nodes, you must give both outputname and inputname, or just midiname by "
         "itself."},
        {"<controller name=\"K\"><device outputname=\"a\"/></controller>",
         "K : In device nodes, you must give both outputname and inputname, or just midiname by "
         "itself."},
        {"<controller name=\"K\"><device/></controller>",
         "K : In device nodes, you must give both outputname and inputname, or just midiname by "
         "itself."},
        {"<controller name=\"K\"><device outputname=\"\" inputname=\"b\"/></controller>",
         "K : output name required in device node."},
        {"<controller name=\"K\"><device outputname=\"a\" outputname=\"c\" inputname=\"b\"/>"
         "</controller>",
         "K : device node can have only 1 input name and 1 output name."},
        {"<controller midiname=\"a\"/>", "Attribute (name) required not defined"},
    };
    // The same path that Main() writes, needed here to build the expected message prefix.
    const std::string path = mFolder.File("controllers.prefmidi.xml");
    for (const auto& rule : cases)
    {
        SCOPED_TRACE(rule.mController);
        EXPECT_THAT(LoadError(rule.mController), HasSubstr(path + ": " + rule.mMessage));
    }
}

TEST_F(OutputMidiManagerTest, DeviceNames)
{
    struct Case
    {
        const char* mController;
        std::vector<std::string> mOutputs;
        std::vector<std::string> mInputs;
    };

    // A midiname counts as both output and input unless the node gives an inputname: midiname "a"
    // with inputname "i" yields outputs {a} and inputs {i}. Names from <device> nodes follow those
    // of the controller node, and both lists stay the same length, so entries at the same index
    // belong together.
    const Case cases[] = {
        {"<controller name=\"A\" midiname=\"a\" midiname=\"b\"/>", {"a", "b"}, {"a", "b"}},
        {"<controller name=\"A\" midiname=\"a\" inputname=\"i\"/>", {"a"}, {"i"}},
        {"<controller name=\"A\"><device inputname=\"in\" outputname=\"out\"/></controller>",
         {"out"},
         {"in"}},
        {"<controller name=\"A\"><device midiname=\"both\"/></controller>", {"both"}, {"both"}},
        {"<controller name=\"A\" midiname=\"m\"><device midiname=\"d\"/></controller>",
         {"m", "d"},
         {"m", "d"}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mController);
        const ControllerDescription& description = LoadOne(test.mController);
        EXPECT_EQ(description.mOutputNames, test.mOutputs);
        EXPECT_EQ(description.mInputNames, test.mInputs);
    }
}

TEST_F(OutputMidiManagerTest, AttributesOfTheControllerNode)
{
    struct Case
    {
        const char* mAttributes;
        MidiForwardMode mForward;
        int32_t mPatchIdSetValues;
    };

    // "1" means the same as "all", and a missing attribute the same as "0". The patch number
    // follows C notation: "0x10" is 16, "010" is octal and gives 8, and "42" is decimal.
    const Case cases[] = {
        {"midiforward=\"all\"", MidiForwardMode::All, 0},
        {"midiforward=\"1\"", MidiForwardMode::All, 0},
        {"midiforward=\"0\"", MidiForwardMode::None, 0},
        {"", MidiForwardMode::None, 0},
        {"midiforward=\"parts\"", MidiForwardMode::Parts, 0},
        {"patchid_setvalues=\"0x10\"", MidiForwardMode::None, 16},
        {"patchid_setvalues=\"010\"", MidiForwardMode::None, 8},
        {"patchid_setvalues=\"42\"", MidiForwardMode::None, 42},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mAttributes);
        const ControllerDescription& description = LoadOne(
            std::string("<controller name=\"A\" midiname=\"a\" ") + test.mAttributes + "/>");
        EXPECT_EQ(description.mMidiForward, test.mForward);
        EXPECT_EQ(description.mPatchIdSetValues, test.mPatchIdSetValues);
    }

    // This reference is read before the next LoadOne, which replaces the list it points into.
    const ControllerDescription& defaults = LoadOne("<controller name=\"A\" midiname=\"a\"/>");
    EXPECT_TRUE(defaults.mOpenOutput);
    EXPECT_FALSE(defaults.mSynth);
    EXPECT_FALSE(defaults.mSubstr);
    EXPECT_TRUE(defaults.mSleepBetweenMessages);
    EXPECT_EQ(defaults.mFlags, 0u);

    const ControllerDescription& set =
        LoadOne("<controller name=\"A\" midiname=\"a\" openoutput=\"false\" synth=\"1\" "
                "substr=\"true\" sleep_between_messages=\"0\" patchid_global=\"0x7f\"/>");
    EXPECT_FALSE(set.mOpenOutput);
    EXPECT_TRUE(set.mSynth);
    EXPECT_TRUE(set.mSubstr);
    EXPECT_FALSE(set.mSleepBetweenMessages);
    EXPECT_EQ(set.mPatchIdGlobal, 0x7f);

    // The whole text is compared: an unreadable number is reported without the file path or
    // controller name that the rule messages carry.
    EXPECT_EQ(LoadError("<controller name=\"A\" midiname=\"a\" patchid_setvalues=\"zz\"/>"),
              "invalid stoi argument");
}

// The readers are free functions, so no fixture or manager is needed.
TEST(ControllerNumbersTest, TextsOfTheReaders)
{
    struct Case
    {
        const char* mText;
        const char* mSigned;   // ReadAutoBaseInt: value or error text
        const char* mUnsigned; // ReadUnsigned32
    };

    // The large values sit at the 32-bit limits. 4294967295 is 2^32 - 1, which fits the unsigned
    // reader but exceeds the signed maximum of 2147483647; one more is too large for both.
    // Negative text is refused by the unsigned reader, where plain std::stoul would wrap it
    // around. Leading spaces are skipped.
    const Case cases[] = {
        {"0x10", "16", "16"},
        {"010", "8", "8"},
        {"zz", "invalid stoi argument", "invalid stoul argument"},
        {"4294967295", "stoi argument out of range", "4294967295"},
        {"4294967296", "stoi argument out of range", "stoul argument out of range"},
        {"-1", "-1", "stoul argument out of range"},
        {" -2", "-2", "stoul argument out of range"},
        {"99999999999999999999999", "stoi argument out of range", "stoul argument out of range"},
    };
    // Turns either a value or an exception into text, so one table column can describe both
    // outcomes. Both branches must return std::string, or the lambda's return type could not be
    // deduced.
    const auto outcome = [](auto read)
    {
        try
        {
            return std::to_string(read());
        }
        catch (const std::exception& error)
        {
            return std::string(error.what());
        }
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mText);
        EXPECT_EQ(outcome([&] { return ReadAutoBaseInt(test.mText); }), test.mSigned);
        EXPECT_EQ(outcome([&] { return ReadUnsigned32(test.mText); }), test.mUnsigned);
    }
    // This reader uses base 10 throughout, so a leading zero doesn't mean octal: "010" is 10 here
    // but 8 for the readers above.
    EXPECT_EQ(ReadDecimalInt("010"), 10);
    EXPECT_EQ(ReadDecimalInt("0x10"), 0); // the digits before the "x"
}

// The first node sets lock_in_category and display_values; the second clears the lock and sets
// singleinstance_link. What remains is display_values and singleinstance_link, so an attribute
// missing from a later node leaves the earlier setting alone.
TEST_F(OutputMidiManagerTest, FlagsNodesApplyInOrder)
{
    const ControllerDescription& description =
        LoadOne("<controller name=\"A\" midiname=\"a\"><flags lock_in_category=\"1\" "
                "display_values=\"true\"/><flags lock_in_category=\"0\" singleinstance_link=\"1\"/>"
                "</controller>");
    EXPECT_EQ(description.mFlags, kFlagDisplayValues | kFlagSingleInstanceLink);
    EXPECT_FALSE(description.Has(kFlagLockInCategory));

    // Only recognised boolean texts are accepted. A word such as "yes" is an error that names the
    // attribute and the node.
    EXPECT_THAT(LoadError("<controller name=\"A\" midiname=\"a\"><flags lock_in_category=\"yes\"/>"
                          "</controller>"),
                HasSubstr("Invalid argument for attribute lock_in_category in node flags"));
}

// Loads the same file three times with a different stored preference: none, a known name and an
// unknown one.
TEST_F(OutputMidiManagerTest, TheStartUpControllerIsTheDefaultOrTheStoredOne)
{
    const std::string path = Main("<defaultcontroller name=\"Generic\"/>"
                                  "<controller name=\"Tessaro mk3\" midiname=\"t\"/>");
    EXPECT_TRUE(mManager.LoadMIDIControllers(path, kNoParams));
    ASSERT_EQ(OutputMidiManagerTestAccess::GetControllers(mManager).size(), 2u);
    // "Generic" has no <controller> node, so an entry without port names is added for it after the
    // described ones.
    EXPECT_EQ(OutputMidiManagerTestAccess::GetControllers(mManager)[1].mName, "Generic");
    EXPECT_TRUE(OutputMidiManagerTestAccess::GetControllers(mManager)[1].mOutputNames.empty());
    EXPECT_EQ(mManager.GetCurrentControllerName(), "Generic");
    // Comparing addresses shows that the list entry itself was selected and not a copy of it.
    EXPECT_EQ(mManager.mSelected.back(), &OutputMidiManagerTestAccess::GetControllers(mManager)[1]);

    // The stored name takes precedence over the file's default. The size check below also shows
    // that the reload replaced the two entries and did not add to them.
    mPreference.mValue = "Tessaro mk3";
    EXPECT_TRUE(mManager.LoadMIDIControllers(path, kNoParams));
    EXPECT_EQ(mManager.GetCurrentControllerName(), "Tessaro mk3");
    EXPECT_EQ(OutputMidiManagerTestAccess::GetControllers(mManager).size(), 2u);

    // An unknown stored name does not fall back to the default: the empty description becomes
    // current and its name is "". The load still returns true.
    mPreference.mValue = "Unknown";
    EXPECT_TRUE(mManager.LoadMIDIControllers(path, kNoParams));
    EXPECT_EQ(mManager.mSelected.back(), &mManager.GetEmptyDescription());
    EXPECT_EQ(mManager.GetCurrentControllerName(), "");
    EXPECT_FALSE(
        mManager.FindController(std::string("Unknown")).mName.size()); // the empty description
    // The const lookup reports an unknown name as nullopt, while the non-const one above returns
    // the empty description by reference. Callers of the latter have to check the name to notice a
    // miss.
    EXPECT_EQ(static_cast<const OutputMidiManager&>(mManager).FindController("Unknown"),
              std::nullopt);
}

TEST_F(OutputMidiManagerTest, StandaloneSettings)
{
    struct Case
    {
        const char* mNode;
        bool mInputs;
        bool mOutputs;
        bool mEnable;
        const char* mError;
    };

    // openalloutputs turns MIDI output on by itself, while openallports opens both directions and
    // leaves the enable flag off unless it is given. The last two rows contradict themselves, so
    // they throw and their boolean columns are not compared.
    const Case cases[] = {
        {"<standalone openalloutputs=\"1\"/>", false, true, true, ""},
        {"<standalone openallports=\"1\"/>", true, true, false, ""},
        {"<standalone openallports=\"1\" enablemidioutput=\"1\"/>", true, true, true, ""},
        {"<standalone openallinputs=\"true\"/>", true, false, false, ""},
        {"<standalone openalloutputs=\"1\" enablemidioutput=\"0\"/>", false, false, false,
         "<standalone> node : openalloutputs=\"1\" and enablemidioutput=\"0\" are incompatible."},
        {"<standalone openallports=\"1\" openallinputs=\"0\"/>", false, false, false,
         "<standalone> node : Can't use both openallports and (openallinputs or openalloutputs)"},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mNode);
        const std::string path = Main(std::string("<defaultcontroller name=\"A\"/>") + test.mNode +
                                      "<controller name=\"A\" midiname=\"a\"/>");
        if (*test.mError != 0)
        {
            try
            {
                mManager.LoadMIDIControllers(path, kNoParams);
                // ADD_FAILURE records the problem and lets the remaining rows run, where FAIL
                // would leave the whole test.
                ADD_FAILURE() << "no error";
            }
            catch (const CException& error)
            {
                EXPECT_THAT(error.what(), HasSubstr(test.mError));
            }
            continue;
        }
        ASSERT_TRUE(mManager.LoadMIDIControllers(path, kNoParams));
        const StandaloneMidiSettings settings = mManager.GetStandaloneSettings();
        EXPECT_EQ(settings.mOpenAllInputs, test.mInputs);
        EXPECT_EQ(settings.mOpenAllOutputs, test.mOutputs);
        EXPECT_EQ(settings.mMidiOutputEnabled, test.mEnable);
    }

    // The inputs can also be opened by an attribute on the default node itself. Name lists are
    // split at commas and empty pieces are dropped, so "a,,b" gives two names.
    const std::string path = Main("<defaultcontroller name=\"A\" standaloneopenallinputs=\"1\"/>"
                                  "<standalone excludedmidiinputs=\"a,,b\" midioutputs=\"x\"/>"
                                  "<controller name=\"A\" midiname=\"a\"/>");
    ASSERT_TRUE(mManager.LoadMIDIControllers(path, kNoParams));
    const StandaloneMidiSettings settings = mManager.GetStandaloneSettings();
    EXPECT_TRUE(settings.mOpenAllInputs);
    EXPECT_THAT(settings.mExcludedInputNames, ElementsAre("a", "b"));
    EXPECT_THAT(settings.mOutputNames, ElementsAre("x"));
    EXPECT_TRUE(settings.mInputNames.empty());
}

// A load reads the main file's controllers, then those of its direct includes, then the
// instrument's file, and adds the default last if no controller has that name.
TEST_F(OutputMidiManagerTest, IncludesAndTheInstrumentFile)
{
    mFolder.Write("sub/second.xml", Root("<include controllers=\"third.xml\"/>"
                                         "<controller name=\"Second\" midiname=\"s\"/>"
                                         "<controller name=\"Main\" midiname=\"m2\"/>"));
    mFolder.Write("sub/third.xml", Root("<controller name=\"Third\" midiname=\"t\"/>"));
    WriteInstrumentFile("<controller name=\"Own\" midiname=\"o\"/>");
    const std::string path = Main("<defaultcontroller name=\"Generic\"/>"
                                  "<include controllers=\"sub/second.xml\"/>"
                                  "<controller name=\"Main\" midiname=\"m\"/>");

    ASSERT_TRUE(mManager.LoadMIDIControllers(path, kNoParams));
    std::vector<std::string> loaded;
    for (const auto& description : OutputMidiManagerTestAccess::GetControllers(mManager))
    {
        loaded.push_back(description.mName);
    }
    // The include's own include is not read; the duplicate is kept, lookups find the first.
    EXPECT_THAT(loaded, ElementsAre("Main", "Second", "Main", "Own", "Generic"));
    // Two entries are called "Main". Getting "m" and not "m2" proves that the lookup returns the
    // main file's entry.
    EXPECT_EQ(mManager.FindController(std::string("Main")).mOutputNames,
              std::vector<std::string>{"m"});
}

// Unlike a load, the name scan goes down through nested includes and leaves out names that an
// earlier file has already given.
TEST_F(OutputMidiManagerTest, TheNameScanFollowsIncludesAtEveryDepth)
{
    // "sub/second.xml" names "third.xml" relative to its own folder.
    mFolder.Write("sub/second.xml",
                  Root("<include controllers=\"third.xml\"/><controller name=\"Second\" "
                       "midiname=\"s\"/><controller name=\"Main\" midiname=\"m\"/>"));
    mFolder.Write("sub/third.xml", Root("<controller name=\"Third\" midiname=\"t\"/>"));
    WriteInstrumentFile("<controller name=\"Own\" midiname=\"o\"/>"
                        "<controller name=\"Third\" midiname=\"t\"/>");
    const std::string path = Main("<include controllers=\"sub/second.xml\"/>"
                                  "<controller name=\"Main\" midiname=\"m\"/>"
                                  "<defaultcontroller name=\"Generic\"/>");
    // The default comes first wherever its node stands. After it come the file's own controllers,
    // then the included ones, then the instrument's file. "Main" from second.xml and "Third" from
    // the instrument file are duplicates and appear once.
    EXPECT_THAT(OutputMidiManager::ParseControllerNames(path, true),
                ElementsAre("Generic", "Main", "Second", "Third", "Own"));
    // Not top level: no default needed, and the instrument's file is not read.
    EXPECT_THAT(OutputMidiManager::ParseControllerNames(mFolder.File("sub/second.xml"), false),
                ElementsAre("Second", "Main", "Third"));
    // A default declared as a controller of the same file is listed twice.
    const std::string twice =
        mFolder.Write("twice.xml", Root("<defaultcontroller name=\"Main\"/><controller "
                                        "name=\"Main\" midiname=\"m\"/>"));
    EXPECT_THAT(OutputMidiManager::ParseControllerNames(twice, false), ElementsAre("Main", "Main"));
}

// A refused include is logged and skipped, and the scan goes on with the rest, so one bad include
// doesn't cost the other names.
TEST_F(OutputMidiManagerTest, IncludeCyclesAndDepthAreRefused)
{
    const std::string path = Main("<defaultcontroller name=\"Generic\"/>"
                                  "<include controllers=\"controllers.prefmidi.xml\"/>"
                                  "<include controllers=\"a.xml\"/>"
                                  "<controller name=\"Main\" midiname=\"m\"/>");
    // "./b.xml" makes the folder part of the path differ in spelling on the way back to a.xml. The
    // cycle has to be recognised all the same, which a plain comparison of path texts could miss.
    mFolder.Write("a.xml", Root("<include controllers=\"./b.xml\"/>"
                                "<controller name=\"A\" midiname=\"a\"/>"));
    mFolder.Write("b.xml", Root("<include controllers=\"a.xml\"/>"
                                "<controller name=\"B\" midiname=\"b\"/>"));
    LogCapture capture;
    EXPECT_THAT(OutputMidiManager::ParseControllerNames(path, true),
                ElementsAre("Generic", "Main", "A", "B"));
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error,
                                 "include refused, it includes itself: " +
                                     mFolder.File("controllers.prefmidi.xml")));
    // "a.xml" again, as "b.xml" names it from the folder "a.xml" wrote as ".".
    EXPECT_EQ(capture.Count("include refused, it includes itself: "), 2u);

    // A chain of 20 files: the first 16 includes are read.
    for (int level = 0; level < 20; ++level)
    {
        mFolder.Write("chain" + std::to_string(level) + ".xml",
                      Root("<include controllers=\"chain" + std::to_string(level + 1) +
                           ".xml\"/><controller name=\"C" + std::to_string(level) +
                           "\" midiname=\"c\"/>"));
    }
    // Drops the messages of the cycle test above, so the final check looks only at the chain.
    capture.Clear();
    const std::vector<std::string> names =
        OutputMidiManager::ParseControllerNames(mFolder.File("chain0.xml"), false);
    ASSERT_EQ(names.size(), 17u);
    EXPECT_EQ(names.back(), "C16");
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error,
                                 "more than 16 levels deep: " + mFolder.File("chain17.xml")));
}

// Selecting a controller is tied to the message thread. From another thread the call must return
// false without even reaching SetCurrentController.
TEST_F(OutputMidiManagerTest, SelectionOffTheMessageThreadDoesNothing)
{
    const std::string path = Main("<defaultcontroller name=\"A\"/><controller name=\"A\" "
                                  "midiname=\"a\"/><controller name=\"B\" midiname=\"b\"/>");
    ASSERT_TRUE(mManager.LoadMIDIControllers(path, kNoParams));
    ASSERT_EQ(mManager.GetCurrentControllerName(), "A");
    const size_t calls = mManager.mSelected.size();
    // Starts as true so that the false checked below must have been written by the call.
    bool selected = true;
    std::thread other([&] { selected = mManager.SelectControllerByName("B"); });
    // After the join, the result and the manager can be read here without a race.
    other.join();
    EXPECT_FALSE(selected);
    EXPECT_EQ(mManager.GetCurrentControllerName(), "A");
    EXPECT_EQ(mManager.mSelected.size(), calls);
    // The same call succeeds on this thread, which shows that the refusal came from the thread and
    // not from the name "B".
    EXPECT_TRUE(mManager.SelectControllerByName("B"));
    EXPECT_EQ(mManager.GetCurrentControllerName(), "B");
}

// Controllers enter the list one by one, so A and B are already there when C throws. The start-up
// selection comes after the reading, so it is not reached: nothing is selected, no port is open
// and the current name stays empty, even though the default "A" was read.
TEST_F(OutputMidiManagerTest, AFailureKeepsTheControllersReadBeforeIt)
{
    const std::string error =
        LoadError("<controller name=\"A\" midiname=\"a\"/><controller name=\"B\" midiname=\"b\"/>"
                  "<controller name=\"C\"/>");
    EXPECT_THAT(error, HasSubstr(": C : You must give at least 1 output name"));
    ASSERT_EQ(OutputMidiManagerTestAccess::GetControllers(mManager).size(), 2u);
    EXPECT_EQ(OutputMidiManagerTestAccess::GetControllers(mManager)[1].mName, "B");
    EXPECT_EQ(mManager.GetCurrentControllerName(), "");
    EXPECT_EQ(mManager.GetOpenPort(), nullptr);
    EXPECT_TRUE(mManager.mSelected.empty());
}

// The broken node is in the instrument's file, but the message gives the main file's path. Anyone
// tracing such an error has to look in the other files as well.
TEST_F(OutputMidiManagerTest, RulesOfIncludedAndInstrumentFilesNameTheMainFile)
{
    WriteInstrumentFile("<controller name=\"Own\"/>");
    const std::string error = LoadError("<controller name=\"A\" midiname=\"a\"/>");
    EXPECT_THAT(error, HasSubstr(mFolder.File("controllers.prefmidi.xml") +
                                 ": Own : You must give at least 1 output name"));
}

// The two kinds of bad file fail differently: malformed XML throws from both the load and the name
// scan, while an oversized file is logged and gives false or an empty list.
TEST_F(OutputMidiManagerTest, MalformedAndOversizedFiles)
{
    const std::string broken = mFolder.Write("broken.xml", "<rootnode><controller name=\"A\"");
    EXPECT_THROW(mManager.LoadMIDIControllers(broken, kNoParams), CException);
    EXPECT_THROW(OutputMidiManager::ParseControllerNames(broken, true), CException);
    EXPECT_TRUE(OutputMidiManagerTestAccess::GetControllers(mManager).empty());

    std::string huge =
        Root("<defaultcontroller name=\"A\"/><controller name=\"A\" midiname=\"a\"/>");
    // Adds the full size limit in spaces after a valid document. The file is over the limit by the
    // length of that document, and its content would load otherwise, so size is the only reason to
    // refuse it.
    huge.append(OutputMidiManager::kMaxDescriptionBytes, ' ');
    const std::string large = mFolder.Write("large.xml", huge);
    LogCapture capture;
    EXPECT_FALSE(mManager.LoadMIDIControllers(large, kNoParams));
    EXPECT_TRUE(OutputMidiManager::ParseControllerNames(large, true).empty());
    EXPECT_TRUE(capture.Contains("midi", LogLevel::Error, "Controller description too large"));
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
