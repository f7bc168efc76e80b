/*
 * Checks how the plug-in reads its description of hardware MIDI controllers at startup, and what
 * remains when a file is damaged. The same file is read in two ways: as a list of names that fills
 * the items of the "MIDI Controller" parameter, and as full descriptions held by the output MIDI
 * manager. The shipped file is tested through a normal controller, through a manager without any
 * plug-in, and through a controller started on a copy of the bundle. The damage tests place their
 * files first and then start the controller, because both readings happen during initialize.
 */
#include "ControllerFixture.h"
#include "LogCapture.h"
#include "Midi/OutputMidiManager.h"
#include "Midi/OutputMidiManagerTestAccess.h"
#include "OwnDescriptions.h"
#include "Resources.h"
#include "TempFolder.h"
#include "VST3/BaseControllerTestAccess.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace fs = std::filesystem;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;
using TestSupport::ControllerFixture;
using TestSupport::FakeHost;
using TestSupport::OwnDescriptions;
using TestSupport::TestController;

// The order of these two constants matters: the second is built from the first, and globals of one
// file are initialised from top to bottom.
const std::string kBundleResources = std::string(VELTRANE_BUNDLE_DIR) + "/Contents/Resources";
const std::string kShippedControllers = kBundleResources + "/controllers/controllers.prefmidi.xml";

// Returns an empty list if the parameter is missing. The check is an EXPECT because an ASSERT
// cannot stand in a function that returns a value, so the id is tested again before use.
std::vector<std::string> ControllerItems(BaseController& controller)
{
    const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "MIDI Controller");
    EXPECT_TRUE(id.has_value());
    return id ? controller.GetParamDescriptor(*id).GetItemList().mTexts
              : std::vector<std::string>();
}

using StartupWithShippedControllers = ControllerFixture;

TEST_F(StartupWithShippedControllers, TheMidiControllerItemsAreTheShippedNames)
{
    EXPECT_EQ(BaseControllerTestAccess::GetControllersMidiPrefsPath(*mController),
              kShippedControllers);
    const std::vector<std::string> names =
        OutputMidiManager::ParseControllerNames(kShippedControllers, true);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Generic MIDI Controller");
    // The name comes first here although its entry is the last in the file, as the list in
    // DescribesEveryModel shows. A count of one proves that it was moved to the front and not
    // added a second time.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Generic MIDI Controller"), 1);
    EXPECT_EQ(ControllerItems(*mController), names);
}

/** Every name a parameter of its own id, so that the file's actions read without the plug-in. */
class AnyParameter
{
public:
    // A new name gets the current size of the map as its id, and a known name keeps its old one,
    // because emplace then inserts nothing and returns the existing entry. Asking for A, B, A
    // gives 0, 1, 0.
    int32_t operator()(const std::string& name)
    {
        return mIds.emplace(name, static_cast<int32_t>(mIds.size())).first->second;
    }

    // Public so that the test can look up a name without going through the call operator, which
    // would add it.
    std::map<std::string, int32_t> mIds;
};

/** The shipped file as the output manager reads it: every model, flags, no device name inside
    another. */
TEST(ShippedControllersFile, DescribesEveryModel)
{
    // No controller stands behind this manager; parameter names are resolved by the callback
    // passed to LoadMIDIControllers alone.
    OutputMidiManager manager(nullptr);
    // Shared, so that every copy of the callback fills the same map and the test can translate
    // names to ids with it afterwards.
    auto params = std::make_shared<AnyParameter>();
    ASSERT_TRUE(manager.LoadMIDIControllers(kShippedControllers, [params](const std::string& name)
                                            { return (*params)(name); }));
    std::vector<std::string> names;
    // A set, because the same device name may occur as both output and input or in several models;
    // equal names would otherwise count as contained in each other.
    std::set<std::string> devices;
    for (const auto& description : OutputMidiManagerTestAccess::GetControllers(manager))
    {
        names.push_back(description.mName);
        devices.insert(description.mOutputNames.begin(), description.mOutputNames.end());
        devices.insert(description.mInputNames.begin(), description.mInputNames.end());
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Generic 9 Knobs", "Generic 9 Knobs + 9 Faders", "Brellis", "Morquell VST",
                         "Tessaro mk3", "Tessaro mkII", "Tessaro", "Tessaro Essential mk3",
                         "Tessaro Essential", "Pellino 3", "Pellino mkII", "Pellino", "Ruvelo",
                         "Dorvane", "Quenmark", "Generic MIDI Controller"}));
    // Each pair is visited in both directions, so a contained name is found whichever comes first.
    // Comparing addresses skips a name against itself, which find would match at position 0.
    for (const auto& device : devices)
    {
        for (const auto& other : devices)
        {
            EXPECT_TRUE(&device == &other || device.find(other) == std::string::npos)
                << device << " holds " << other;
        }
    }
    for (const char* screen : {"Tessaro mk3", "Tessaro Essential mk3", "Pellino 3"})
    {
        EXPECT_TRUE(manager.FindController(std::string(screen)).Has(kFlagDisplayValues)) << screen;
    }
    // Compares the whole flag word, so an additional flag would fail here as well, unlike the Has
    // check above.
    EXPECT_EQ(manager.FindController(std::string("Tessaro mk3")).mFlags,
              kFlagDisplayValues | kFlagCanSelectFilteringMode);
    EXPECT_EQ(manager.FindController(std::string("Tessaro")).mFlags, 0u);

    // What the screen keyboards are sent, in the protocol each speaks.
    const auto action = [&](const char* controller, const char* parameter) -> const OutputAction*
    {
        const auto& actions = manager.FindController(std::string(controller)).mParamActions;
        const auto id = params->mIds.find(parameter);
        const auto found = id == params->mIds.end() ? actions.end() : actions.find(id->second);
        return found == actions.end() ? nullptr : &found->second;
    };

    struct Expected
    {
        const char* mController;
        const char* mParameter;
        OutputActionType mType;
        int32_t mVersion;
    };

    // The same parameter can need a different action for each model: HardwareSaveLEDControl is a
    // colour string in version 3 on the Tessaro mk3 but a plain SetLed in version 2 on the Pellino
    // 3.
    const Expected expected[] = {
        {"Tessaro mk3", "Hardware Display", OutputActionType::Lcd, 3},
        {"Tessaro mk3", "HardwareSendSoftConnect", OutputActionType::SoftConnect, 3},
        {"Tessaro mk3", "HardwareSaveLEDControl", OutputActionType::SetLedColorString, 3},
        {"Tessaro Essential mk3", "Hardware Display", OutputActionType::Lcd, 3},
        {"Tessaro Essential mk3", "HardwareDisplayLEDControl1", OutputActionType::SetLedColorString,
         3},
        {"Tessaro Essential mk3", "HardwareDisplayLEDControl4", OutputActionType::SetLedColorString,
         3},
        {"Tessaro Essential mk3", "HardwarePartLEDControl", OutputActionType::SetLedColorString, 3},
        {"Pellino 3", "Hardware Display", OutputActionType::Lcd, 2},
        {"Pellino 3", "HardwareSaveLEDControl", OutputActionType::SetLed, 2},
        {"Pellino 3", "HardwareUndoLEDControl", OutputActionType::SetLed, 2},
        {"Pellino 3", "HardwareRedoLEDControl", OutputActionType::SetLed, 2},
    };
    for (const auto& test : expected)
    {
        SCOPED_TRACE(std::string(test.mController) + " " + test.mParameter);
        const OutputAction* found = action(test.mController, test.mParameter);
        // Has to be fatal, since the next two lines dereference the pointer.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->mType, test.mType);
        EXPECT_EQ(found->mVersion, test.mVersion);
    }
    const ControllerDescription& mk3 = manager.FindController(std::string("Tessaro mk3"));
    // Opening and closing are told apart by the item: 1 in the single Connect action at the start,
    // 0 in the single action on close.
    ASSERT_EQ(mk3.mInitActions.size(), 1u);
    EXPECT_EQ(mk3.mInitActions[0].mType, OutputActionType::Connect);
    EXPECT_EQ(mk3.mInitActions[0].mItemId, 1);
    ASSERT_EQ(mk3.mOnCloseActions.size(), 1u);
    EXPECT_EQ(mk3.mOnCloseActions[0].mItemId, 0);
    // Covers every model, not just the three with a screen: the type and the version must be
    // supported as a pair.
    for (const auto& description : OutputMidiManagerTestAccess::GetControllers(manager))
    {
        for (const auto& [id, found] : description.mParamActions)
        {
            EXPECT_TRUE(IsOutputActionSupported(found.mType, found.mVersion)) << description.mName;
        }
    }
}

/** A controller that drives the hardware through this plug-in's output MIDI manager. */
class DescriptionsHardwareController : public TestController
{
public:
    using TestController::TestController;

    // Gives null if there is no manager or it is of another class, so the tests assert on it
    // before they use it.
    OutputMidiManager* Manager() const
    {
        return dynamic_cast<OutputMidiManager*>(
            BaseControllerTestAccess::GetOutputMidiManager(*this));
    }

protected:
    // Supplies the real manager, bound to this controller, so that the cast in Manager succeeds
    // once the base class has created it.
    std::unique_ptr<IOutputMidiManager> CreateOutputMidiManager() override
    {
        return std::make_unique<OutputMidiManager>(this);
    }
};

/**
 * A copy of the bundle's description and engine in a temp folder (a description is read once per
 * process: one controller per test, as CTest runs them), with a controllers file of the
 * test's own. The shared folder is the one beside the tests' per-user data root; the test removes
 * what it writes there.
 */
class DamagedControllersTest : public ::testing::Test
{
protected:
    DamagedControllersTest()
    {
        // The bundle's layout is rebuilt because the controller derives its file paths from its
        // own location. The controllers folder is left out on purpose: each test creates it with
        // the file it needs. A failing copy throws and so fails the test before its body runs.
        fs::create_directories(mFolder.Path() / "Contents/Resources");
        fs::copy_file(kBundleResources + "/veltrane_vst3.xml",
                      mFolder.Path() / "Contents/Resources/veltrane_vst3.xml");
        fs::create_directories(mFolder.Path() / "Contents/x86_64-linux");
        fs::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                          "/Contents/x86_64-linux/veltraneProcessor.so",
                      mFolder.Path() / "Contents/x86_64-linux/veltraneProcessor.so");
        fs::create_directories(SharedFolder() / "controllers");
    }

    ~DamagedControllersTest() override
    {
        // With an error code remove_all reports a failure instead of throwing, which matters
        // because an exception leaving a destructor ends the process.
        std::error_code ignored;
        fs::remove_all(SharedFolder(), ignored);
    }

    /** D/Kestavo/Shared of the per-user data folder D/Kestavo/<product>/. */
    static fs::path SharedFolder()
    {
        // Two steps up are needed because the data folder ends in a separator: the first
        // parent_path only strips it, turning D/Kestavo/P/ into D/Kestavo/P, and the second gives
        // D/Kestavo.
        return fs::path(Resources::GetInstance().GetUserDataFolder()).parent_path().parent_path() /
               "Shared";
    }

    static void WriteInstrumentFile(const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the whole text is on disk
        // before Start reads it. The folder exists already, made by the constructor.
        std::ofstream((SharedFolder() / "controllers/Veltrane V2.xml").string(), std::ios::binary)
            << text;
    }

    std::string ControllersPath() const
    {
        return mFolder.File("Contents/Resources/controllers/controllers.prefmidi.xml");
    }

    void SetUp() override
    {
        // A descriptor that is already there means that the copy in the temp folder would not be
        // read. Skipping in SetUp keeps the test body from running, while the destructor still
        // cleans up.
        if (FindInstrumentParamDesc(BaseController::kOwnInstrumentId) != nullptr)
        {
            GTEST_SKIP() << "the instrument description is read once per process and has been "
                            "read already: run this test in a process of its own, as CTest does";
        }
    }

    /** Starts a controller on the copy; it must load. */
    DescriptionsHardwareController* Start()
    {
        // The constructor copies no file of this name; the path only tells the controller where
        // its bundle lies, as the two path checks below confirm. The caller owns the object and
        // must hand it to Stop.
        auto* controller =
            new DescriptionsHardwareController(mFolder.File("Contents/Resources/veltrane_vst3.so"));
        // Set before initialize, so that the user folder is already the temporary one when startup
        // begins.
        controller->GetSlotPreferences(0).SetUserFolder(mFolder.File("user"));
        EXPECT_EQ(BaseControllerTestAccess::GetParamXmlPath(*controller),
                  mFolder.File("Contents/Resources/veltrane_vst3.xml"));
        EXPECT_EQ(BaseControllerTestAccess::GetControllersMidiPrefsPath(*controller),
                  ControllersPath());
        EXPECT_EQ(controller->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        return controller;
    }

    // Pairs with Start: terminate undoes initialize, and release then gives up the reference that
    // came with new. The pointer must not be used afterwards.
    static void Stop(DescriptionsHardwareController* controller)
    {
        controller->terminate();
        controller->release();
    }

    OwnDescriptions mOwnDescriptions;
    // Exists before any controller is started, so messages logged during initialize are caught and
    // can be checked or dumped.
    LogCapture mCapture;
    TempFolder mFolder;
    FakeHost mHost;
};

TEST_F(DamagedControllersTest, ABrokenControllersFileLeavesNoHardwareControllers)
{
    // The text breaks off inside the second tag, so it is not well-formed XML and both readings of
    // the file fail, each with a message of its own.
    mFolder.Write("Contents/Resources/controllers/controllers.prefmidi.xml",
                  "<rootnode><defaultcontroller name=\"A\"/><controller name=\"A\"");
    DescriptionsHardwareController* controller = Start();
    EXPECT_EQ(BaseControllerTestAccess::GetControllersMidiPrefsPath(*controller),
              ControllersPath());
    EXPECT_TRUE(mCapture.Contains("midi", LogLevel::Error,
                                  "The controller names were not read from " + ControllersPath()));
    EXPECT_TRUE(
        mCapture.Contains("midi", LogLevel::Error,
                          "The hardware controllers were not read from " + ControllersPath()));
    // Without any names the parameter still has one item, so its list is never empty.
    EXPECT_EQ(ControllerItems(*controller), std::vector<std::string>{"None"});
    ASSERT_NE(controller->Manager(), nullptr);
    // The manager itself is created all the same; it just knows no controllers, has no current one
    // and no open port.
    EXPECT_TRUE(OutputMidiManagerTestAccess::GetControllers(*controller->Manager()).empty());
    EXPECT_EQ(controller->Manager()->GetCurrentControllerName(), "");
    EXPECT_EQ(controller->Manager()->GetOpenPort(), nullptr);
    Stop(controller);
}

TEST_F(DamagedControllersTest, ABrokenInstrumentFileInTheSharedFolderLeavesNoHardwareControllers)
{
    fs::create_directories(mFolder.Path() / "Contents/Resources/controllers");
    fs::copy_file(kShippedControllers, ControllersPath());
    // Well-formed XML whose content is refused, in contrast to the cut-off text of the next test.
    // The bundle's own file is intact here, yet the faulty addition costs all of its controllers
    // as well.
    WriteInstrumentFile("<rootnode><controller name=\"Own\"/></rootnode>");
    DescriptionsHardwareController* controller = Start();
    // The message names the bundle's file, although the fault lies in the one from the shared
    // folder.
    EXPECT_TRUE(
        mCapture.Contains("midi", LogLevel::Error,
                          "The hardware controllers were not read from " + ControllersPath()));
    ASSERT_NE(controller->Manager(), nullptr);
    EXPECT_TRUE(OutputMidiManagerTestAccess::GetControllers(*controller->Manager()).empty());
    Stop(controller);
}

TEST_F(DamagedControllersTest, AMalformedInstrumentFileInTheSharedFolderLeavesNoControllerNames)
{
    fs::create_directories(mFolder.Path() / "Contents/Resources/controllers");
    fs::copy_file(kShippedControllers, ControllersPath());
    // Cut off inside a tag, so here the reading of the names fails too and the item list falls
    // back to "None", even though the bundle's file is whole.
    WriteInstrumentFile("<rootnode><controller");
    DescriptionsHardwareController* controller = Start();
    EXPECT_TRUE(mCapture.Contains("midi", LogLevel::Error,
                                  "The controller names were not read from " + ControllersPath()));
    EXPECT_EQ(ControllerItems(*controller), std::vector<std::string>{"None"});
    ASSERT_NE(controller->Manager(), nullptr);
    EXPECT_TRUE(OutputMidiManagerTestAccess::GetControllers(*controller->Manager()).empty());
    Stop(controller);
}

TEST_F(DamagedControllersTest, TheShippedFileDescribesTheControllersOfThePlugIn)
{
    fs::create_directories(mFolder.Path() / "Contents/Resources/controllers");
    fs::copy_file(kShippedControllers, ControllersPath());
    DescriptionsHardwareController* controller = Start();
    ASSERT_NE(controller->Manager(), nullptr);
    // The number of models listed in DescribesEveryModel; a new model in the shipped file changes
    // both places.
    EXPECT_EQ(OutputMidiManagerTestAccess::GetControllers(*controller->Manager()).size(), 16u)
        << mCapture.Dump();
    EXPECT_FALSE(mCapture.Contains("The hardware controllers were not read from"));
    // No instrument file was written to the shared folder, so the items are exactly the names of
    // the bundle's file.
    EXPECT_EQ(ControllerItems(*controller),
              OutputMidiManager::ParseControllerNames(ControllersPath(), true));

    // The actions read with the plug-in's own parameters, value names checked: each names an
    // internal parameter of the plug-in, and their count is the file's.
    size_t actions = 0;
    for (const char* screen : {"Tessaro mk3", "Tessaro Essential mk3", "Pellino 3"})
    {
        const ControllerDescription& description =
            controller->Manager()->FindController(std::string(screen));
        EXPECT_FALSE(description.mParamActions.empty()) << screen;
        for (const auto& [id, action] : description.mParamActions)
        {
            const auto paramId = static_cast<ParamId>(id);
            // The key of the map and the id inside the action must agree, whichever of the two is
            // used to find the parameter.
            EXPECT_EQ(action.mParamId, id);
            EXPECT_TRUE(IsInternalParamId(paramId)) << screen << " " << id;
            EXPECT_NE(controller->FindParamOrNull(paramId), nullptr) << screen << " " << id;
            EXPECT_TRUE(IsOutputActionSupported(action.mType, action.mVersion));
            ++actions;
        }
    }
    // Tessaro mk3, Tessaro Essential mk3 and Pellino 3, in the order of the loop. Only the sum of
    // 15 is checked, not the share of each.
    EXPECT_EQ(actions, 5u + 6u + 4u);
    const auto display = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "Hardware Display");
    ASSERT_TRUE(display.has_value());
    EXPECT_EQ(controller->Manager()
                  ->FindController(std::string("Pellino 3"))
                  .mParamActions.count(static_cast<int32_t>(*display)),
              1u);
    const auto led =
        GetParamIdByName(BaseController::kOwnInstrumentId, 0, "HardwarePartLEDControl");
    ASSERT_TRUE(led.has_value());
    EXPECT_EQ(controller->GetParamDescriptor(*led).GetItemList().GetCount(), 7u);
    // The LEDs the feedback manager writes, with the value names it expects.
    const std::pair<const char*, size_t> leds[] = {
        {"HardwareDisplayLEDControl1", 4u}, {"HardwareDisplayLEDControl2", 4u},
        {"HardwareDisplayLEDControl3", 4u}, {"HardwareDisplayLEDControl4", 4u},
        {"HardwareSaveLEDControl", 3u},     {"HardwareUndoLEDControl", 3u},
        {"HardwareRedoLEDControl", 3u}};
    for (const auto& [name, count] : leds)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        // Fatal, because the id is dereferenced on the next line; the name in the message tells
        // which entry of the table failed.
        ASSERT_TRUE(id.has_value()) << name;
        EXPECT_EQ(controller->GetParamDescriptor(*id).GetItemList().GetCount(), count) << name;
    }
    Stop(controller);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
