#include "ControllerFixture.h"
#include "LogCapture.h"
#include "Midi/OutputMidiManager.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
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
using TestSupport::TestController;

const std::string kBundleResources = std::string(VELTRANE_BUNDLE_DIR) + "/Contents/Resources";
const std::string kShippedControllers = kBundleResources + "/controllers/controllers.prefmidi.xml";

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
    EXPECT_EQ(mController->GetControllersMidiPrefsPath(), kShippedControllers);
    const std::vector<std::string> names =
        OutputMidiManager::ParseControllerNames(kShippedControllers, true);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Generic MIDI Controller");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Generic MIDI Controller"), 1);
    EXPECT_EQ(ControllerItems(*mController), names);
}

/** The shipped file as the output manager reads it: every model, flags, no device name inside
    another. */
TEST(ShippedControllersFile, DescribesEveryModel)
{
    OutputMidiManager manager(nullptr);
    ASSERT_TRUE(manager.LoadMIDIControllers(kShippedControllers, [](const std::string&) {
        return -1;
    }));
    std::vector<std::string> names;
    std::vector<std::string> devices;
    for (const auto& description : manager.GetControllers())
    {
        names.push_back(description.mName);
        devices.insert(devices.end(), description.mOutputNames.begin(),
                       description.mOutputNames.end());
        devices.insert(devices.end(), description.mInputNames.begin(),
                       description.mInputNames.end());
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "Generic 9 Knobs", "Generic 9 Knobs + 9 Faders", "Brellis",
                         "Morquell VST", "Tessaro mk3", "Tessaro mkII", "Tessaro",
                         "Tessaro Essential mk3", "Tessaro Essential", "Pellino 3", "Pellino mkII",
                         "Pellino", "Ruvelo", "Dorvane", "Quenmark", "Generic MIDI Controller"}));
    for (size_t i = 0; i < devices.size(); ++i)
    {
        for (size_t j = 0; j < devices.size(); ++j)
        {
            EXPECT_TRUE(i == j || devices[i].find(devices[j]) == std::string::npos)
                << devices[i] << " holds " << devices[j];
        }
    }
    for (const char* screen : {"Tessaro mk3", "Tessaro Essential mk3", "Pellino 3"})
    {
        EXPECT_TRUE(manager.FindController(std::string(screen)).Has(kFlagDisplayValues)) << screen;
    }
    EXPECT_EQ(manager.FindController(std::string("Tessaro mk3")).mFlags,
              kFlagDisplayValues | kFlagCanSelectFilteringMode);
    EXPECT_EQ(manager.FindController(std::string("Tessaro")).mFlags, 0u);
}

/** Sets an environment variable (or unsets it) and puts the old value back. */
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const std::string& value)
        : mName(name)
    {
        if (const char* old = std::getenv(name))
        {
            mOld = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        if (mOld)
        {
            ::setenv(mName, mOld->c_str(), 1);
        }
        else
        {
            ::unsetenv(mName);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* mName;
    std::optional<std::string> mOld;
};

/** A controller that drives the hardware through this plug-in's output MIDI manager. */
class HardwareController : public TestController
{
public:
    using TestController::TestController;

    OutputMidiManager* Manager() const
    {
        return dynamic_cast<OutputMidiManager*>(GetOutputMidiManager());
    }

protected:
    std::unique_ptr<IOutputMidiManager> CreateOutputMidiManager() override
    {
        return std::make_unique<OutputMidiManager>(this);
    }
};

/**
 * A copy of the bundle's description and engine in a temp folder, with a controllers file of the
 * test's own, and a shared folder of its own given through XDG_DATA_DIRS.
 */
class DamagedControllersTest : public ::testing::Test
{
protected:
    DamagedControllersTest()
        : mShared("XDG_DATA_DIRS", mSharedRoot.Path().string())
    {
        fs::create_directories(mFolder.Path() / "Contents/Resources");
        fs::copy_file(kBundleResources + "/veltrane_vst3.xml",
                      mFolder.Path() / "Contents/Resources/veltrane_vst3.xml");
        fs::create_directories(mFolder.Path() / "Contents/x86_64-linux");
        fs::copy_file(std::string(VELTRANE_BUNDLE_DIR) +
                          "/Contents/x86_64-linux/veltraneProcessor.so",
                      mFolder.Path() / "Contents/x86_64-linux/veltraneProcessor.so");
        mSharedRoot.Write("Kestavo/Shared/controllers/.keep", "");
    }

    std::string ControllersPath() const
    {
        return mFolder.File("Contents/Resources/controllers/controllers.prefmidi.xml");
    }

    /** Starts a controller on the copy; it must load. */
    HardwareController* Start()
    {
        auto* controller =
            new HardwareController(mFolder.File("Contents/Resources/veltrane_vst3.so"));
        controller->GetSlotPreferences(0).SetUserFolder(mFolder.File("user"));
        EXPECT_EQ(controller->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        return controller;
    }

    static void Stop(HardwareController* controller)
    {
        controller->terminate();
        controller->release();
    }

    LogCapture mCapture;
    TempFolder mFolder;
    TempFolder mSharedRoot;
    ScopedEnvironment mShared;
    FakeHost mHost;
};

TEST_F(DamagedControllersTest, ABrokenControllersFileLeavesNoHardwareControllers)
{
    mFolder.Write("Contents/Resources/controllers/controllers.prefmidi.xml",
                  "<rootnode><defaultcontroller name=\"A\"/><controller name=\"A\"");
    HardwareController* controller = Start();
    EXPECT_EQ(controller->GetControllersMidiPrefsPath(), ControllersPath());
    EXPECT_TRUE(mCapture.Contains("midi", LogLevel::Error,
                                  "The controller names were not read from " + ControllersPath()));
    EXPECT_TRUE(mCapture.Contains("midi", LogLevel::Error,
                                  "The hardware controllers were not read from " +
                                      ControllersPath()));
    EXPECT_EQ(ControllerItems(*controller), std::vector<std::string>{"None"});
    ASSERT_NE(controller->Manager(), nullptr);
    EXPECT_TRUE(controller->Manager()->GetControllers().empty());
    EXPECT_EQ(controller->Manager()->GetCurrentControllerName(), "");
    EXPECT_FALSE(controller->Manager()->HasOpenPort());
    Stop(controller);
}

TEST_F(DamagedControllersTest, ABrokenInstrumentFileInTheSharedFolderLeavesNoHardwareControllers)
{
    fs::create_directories(mFolder.Path() / "Contents/Resources/controllers");
    fs::copy_file(kShippedControllers, ControllersPath());
    mSharedRoot.Write("Kestavo/Shared/controllers/Veltrane V2.xml",
                      "<rootnode><controller name=\"Own\"/></rootnode>");
    HardwareController* controller = Start();
    EXPECT_TRUE(mCapture.Contains("midi", LogLevel::Error,
                                  "The hardware controllers were not read from " +
                                      ControllersPath()));
    ASSERT_NE(controller->Manager(), nullptr);
    EXPECT_TRUE(controller->Manager()->GetControllers().empty());
    Stop(controller);

    // Malformed: the name scan fails too.
    mSharedRoot.Write("Kestavo/Shared/controllers/Veltrane V2.xml", "<rootnode><controller");
    controller = Start();
    EXPECT_TRUE(mCapture.Contains("midi", LogLevel::Error,
                                  "The controller names were not read from " + ControllersPath()));
    EXPECT_EQ(ControllerItems(*controller), std::vector<std::string>{"None"});
    Stop(controller);
}

TEST_F(DamagedControllersTest, TheShippedFileDescribesTheControllersOfThePlugIn)
{
    fs::create_directories(mFolder.Path() / "Contents/Resources/controllers");
    fs::copy_file(kShippedControllers, ControllersPath());
    HardwareController* controller = Start();
    ASSERT_NE(controller->Manager(), nullptr);
    EXPECT_EQ(controller->Manager()->GetControllers().size(), 16u);
    EXPECT_EQ(ControllerItems(*controller),
              OutputMidiManager::ParseControllerNames(ControllersPath(), true));
    Stop(controller);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
