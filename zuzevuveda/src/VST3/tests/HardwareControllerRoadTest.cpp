// The output MIDI manager as the controller makes it: the shipped controllers file, a given
// device list and a recorded port.

#include "ControllerFixture.h"
#include "Midi/OutputMidiManager.h"
#include "OutputMidiManagerTestSeam.h"
#include "RecordingMidiPort.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using TestSupport::FakeHost;

using TestSupport::TestController;

/** The action types the recording executors ran, in order. */
std::vector<OutputActionType>& RoadExecuted()
{
    static std::vector<OutputActionType> executed;
    return executed;
}

void RoadRecordingExecutor(IMidiOutputPort&, const OutputAction& action, const ParamValue&,
                           OutputMidiManager&)
{
    RoadExecuted().push_back(action.mType);
}

OutputActionExecutor RoadRecordingLookup(OutputActionType type, int32_t version)
{
    return IsOutputActionSupported(type, version) ? &RoadRecordingExecutor : nullptr;
}

/** A controller whose manager sees the given devices and opens recorded ports. */
class KeyboardController : public TestController
{
public:
    explicit KeyboardController(std::vector<std::string> devices)
        : mDevices(std::move(devices))
    {
    }

    OutputMidiManager* Manager() const
    {
        return dynamic_cast<OutputMidiManager*>(GetOutputMidiManager());
    }

    Kestavo::TestSupport::RecordingMidiOutputPortFactory* mFactory = nullptr;

protected:
    std::unique_ptr<IOutputMidiManager> CreateOutputMidiManager() override
    {
        auto factory = std::make_unique<Kestavo::TestSupport::RecordingMidiOutputPortFactory>();
        mFactory = factory.get();
        auto manager = std::make_unique<OutputMidiManager>(this, std::move(factory));
        manager->SetDeviceNameSource([this] { return mDevices; });
        OutputMidiManagerTestSeam::SetExecutorLookup(*manager, &RoadRecordingLookup);
        return manager;
    }

private:
    std::vector<std::string> mDevices;
};

class HardwareControllerRoadTest : public ::testing::Test
{
protected:
    void Start(std::vector<std::string> devices)
    {
        RoadExecuted().clear();
        mController = new KeyboardController(std::move(devices));
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    void TearDown() override
    {
        mAccess.reset();
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
    }

    std::string SelectorText()
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "MIDI Controller");
        EXPECT_TRUE(id.has_value());
        const ParamItemList& items = mController->GetParamDescriptor(*id).GetItemList();
        const float value = mController->GetParamInterface(*id).GetValue().GetFloat();
        const auto index =
            static_cast<size_t>(std::lround(value * static_cast<float>(items.GetCount() - 1)));
        return index < items.mTexts.size() ? items.mTexts[index] : std::string();
    }

    size_t InitActionCount(const std::string& name)
    {
        return mController->Manager()->FindController(name).mInitActions.size();
    }

    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost;
    KeyboardController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};

TEST_F(HardwareControllerRoadTest, TheConnectedKeyboardBecomesCurrentAtStartUp)
{
    Start({"Midi Through Port-0", "TSR3 DAW Out"});
    OutputMidiManager* manager = mController->Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetCurrentControllerName(), "Tessaro mk3");
    std::string stored;
    EXPECT_TRUE(mController->GetSlotSetting("MidiController", stored, 0));
    EXPECT_EQ(stored, "Tessaro mk3");
    EXPECT_EQ(SelectorText(), "Tessaro mk3");
    ASSERT_TRUE(manager->HasOpenPort());
    EXPECT_EQ(manager->GetOutputDeviceName(), "TSR3 DAW Out");

    // The keyboard's init actions ran once, on the port of its device.
    const size_t inits = InitActionCount("Tessaro mk3");
    ASSERT_GT(inits, 0u);
    const auto& executed = RoadExecuted();
    EXPECT_EQ(static_cast<size_t>(
                  std::count(executed.begin(), executed.end(), OutputActionType::Connect)),
              1u);
    EXPECT_EQ(mController->mFactory->Count(Kestavo::TestSupport::MidiPortCall::OpenByIndex), 1u);
    EXPECT_EQ(mController->mFactory->Calls().front().mPortIndex, 1);
}

TEST_F(HardwareControllerRoadTest, WithoutAKeyboardTheGenericControllerStays)
{
    Start({"Midi Through Port-0"});
    OutputMidiManager* manager = mController->Manager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SelectorText(), "Generic MIDI Controller");
    EXPECT_FALSE(manager->HasOpenPort());
    EXPECT_TRUE(RoadExecuted().empty());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda

namespace Kestavo::ZuzevuvEda
{
namespace
{
TEST_F(HardwareControllerRoadTest, AChosenControllerIsSelectedOnTheManager)
{
    Start({"TSR3 DAW Out"});
    ASSERT_EQ(mController->Manager()->GetCurrentControllerName(), "Tessaro mk3");
    RoadExecuted().clear();
    const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "MIDI Controller");
    ASSERT_TRUE(id.has_value());
    const auto value = BaseController::FindMidiControllerValue(
        mController->GetParamDescriptor(*id).GetItemList().mTexts, "Generic MIDI Controller");
    ASSERT_TRUE(value.has_value());
    mController->SetParamValue(ChangeSource::kController, *id, ParamValue(*value));
    EXPECT_EQ(mController->Manager()->GetCurrentControllerName(), "Generic MIDI Controller");
    EXPECT_FALSE(mController->Manager()->HasOpenPort());
    // The keyboard left was told so.
    EXPECT_EQ(RoadExecuted(), (std::vector<OutputActionType>{OutputActionType::Connect}));
    std::string stored;
    EXPECT_TRUE(mController->GetSlotSetting("MidiController", stored, 0));
    EXPECT_EQ(stored, "Generic MIDI Controller");
}

TEST_F(HardwareControllerRoadTest, ALearntControllerRebindsTheKeyboardsControl)
{
    Start({"TSR3 DAW Out"});
    ControllerDescription& current =
        mController->Manager()->FindController(std::string("Tessaro mk3"));
    OutputAction knob;
    knob.mType = OutputActionType::SetValue;
    knob.mVersion = 1;
    knob.mControlNumber = 21;
    current.mControlActions.emplace(21, knob);
    const auto cutoff = GetParamIdByName(BaseController::kOwnInstrumentId, 0, "VcfCutoff");
    ASSERT_TRUE(cutoff.has_value());

    ASSERT_TRUE(mController->SetMIDICCAssigned(static_cast<int32_t>(*cutoff), 21, 0, false, false));
    EXPECT_EQ(current.mControlActions.at(21).mParamId, static_cast<int32_t>(*cutoff));
    EXPECT_EQ(mController->GetAudioAssignment(21, 0).takeover, JuceKestavoLib::kTakeoverKnob);
    EXPECT_EQ(mController->Manager()->GetListenedParams().count(static_cast<int32_t>(*cutoff)), 1u);

    // Released: the control follows nothing again.
    ASSERT_TRUE(
        mController->SetMIDICCAssigned(static_cast<int32_t>(*cutoff), -1, -1, false, false));
    EXPECT_EQ(current.mControlActions.at(21).mParamId, -1);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
