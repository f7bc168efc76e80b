#include "ControllerFixture.h"

#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::RecordingListener;

/** Where one change goes, by its source and the kind of parameter it changes. */
struct SourceRow
{
    const char* name;
    int32_t source;
    const char* parameter;
    bool stored;      // the parameter keeps the value
    bool heard;       // its listeners hear the change
    bool undo;        // it is handed to the undo recorder
    const char* host; // the host's calls, in order ('b' begin, 'p' perform, 'e' end)
    bool engine;      // it reaches the slot's engine queue
};

const SourceRow kSourceRows[] = {
    {"HostOnHostParameter", 0, "VelGain", true, true, true, "", false},
    {"QuietStore", 1, "VelGain", true, false, false, "", false},
    {"ControllerOnHostParameter", 2, "VelGain", true, true, true, "p", false},
    {"EngineOnHostParameter", 3, "VelGain", true, true, true, "", false},
    {"EngineOnInternalParameter", 3, "MidiCh", true, true, true, "", false},
    {"QuietPresetStore", 4, "VelGain", true, false, false, "", false},
    {"MidiControllerOnHostParameter", 5, "VelGain", true, true, true, "", false},
    {"TakeoverPreview", 6, "VelGain", false, true, true, "", false},
    {"PresetLoading", 8, "VelGain", true, true, false, "", false},
    {"NotPropagated", 9, "VelGain", true, true, true, "p", false},
    {"OneShotHostEdit", 10, "VelGain", true, true, true, "bpe", false},
    {"RegisteredOnHostParameter", 13, "VelGain", true, true, true, "p", false},
    {"RegisteredOnInternalParameter", 13, "MidiCh", true, true, true, "", true},
    {"ControllerOnInternalParameter", 2, "MidiCh", true, true, true, "", true},
};

class ChangeSourceTest : public TestSupport::ControllerFixture,
                         public ::testing::WithParamInterface<SourceRow>
{
};

class ParameterEditsTest : public TestSupport::ControllerFixture
{
};
} // namespace

TEST_P(ChangeSourceTest, EachSourceGoesWhereItBelongs)
{
    const SourceRow& row = GetParam();
    ProcessDataManager& queues = AttachEngineQueues();
    const ParamId id = Id(row.parameter);
    RecordingListener listener;
    mController->AddParamListener(id, &listener);
    const float before = mController->GetParamValue(id);
    const float value = before == 0.75f ? 0.25f : 0.75f;
    mHost.TakeCalls();

    const bool result = mController->SetParamValue(row.source, id, ParamValue(value));
    EXPECT_EQ(result, row.source != ChangeSource::kTakeoverPreview);

    EXPECT_FLOAT_EQ(mController->GetParamValue(id), row.stored ? value : before);
    EXPECT_EQ(listener.mHeard.size(), row.heard ? 1u : 0u);
    if (row.heard && !listener.mHeard.empty())
    {
        EXPECT_EQ(listener.mHeard[0].source, row.source);
        EXPECT_FLOAT_EQ(listener.mHeard[0].value, value);
    }
    EXPECT_EQ(mController->mUndoCalls.size(), row.undo ? 1u : 0u);

    std::string calls;
    for (const TestSupport::FakeHost::Call& call : mHost.TakeCalls())
    {
        calls.push_back(call.kind);
        EXPECT_EQ(call.id, id);
        if (call.kind == 'p')
        {
            EXPECT_FLOAT_EQ(static_cast<float>(call.value), value);
        }
    }
    EXPECT_EQ(calls, row.host);

    UiParameterMessage message{};
    const bool queued = queues.GetSlotQueues(0).mParamInputQueue.Pop(message);
    EXPECT_EQ(queued, row.engine);
    if (queued)
    {
        EXPECT_EQ(message.mParameterId, id);
        EXPECT_FLOAT_EQ(message.mValue, value);
        EXPECT_EQ(message.mInstrumentTag, BaseController::kOwnInstrumentId);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ChangeSourceTest, ::testing::ValuesIn(kSourceRows),
                         [](const ::testing::TestParamInfo<SourceRow>& row)
                         { return std::string(row.param.name); });

TEST_F(ParameterEditsTest, ADragIsOneGestureAtTheHost)
{
    const ParamId id = Id("VelGain");
    const int32_t source = mController->RegisterController(id, nullptr);
    mHost.TakeCalls();
    mController->BeginEdit(source, id);
    mController->SetParamValue(source, id, ParamValue(0.4f));
    mController->SetParamValue(source, id, ParamValue(0.5f));
    mController->EndEdit(source, id);
    std::string calls;
    for (const TestSupport::FakeHost::Call& call : mHost.TakeCalls())
    {
        calls.push_back(call.kind);
        EXPECT_EQ(call.id, id);
    }
    EXPECT_EQ(calls, "bppe");
    EXPECT_EQ(mController->GetHostEditId(), BaseController::kNoParam);

    // Beginning another parameter's gesture while one is open is logged and moves the gesture.
    mController->BeginEdit(source, id);
    mController->BeginEdit(source, Id("VelLpf"));
    EXPECT_TRUE(
        mCapture.Contains("parameters", LogLevel::Error, "[BeginEdit] Currently editing param "));
    EXPECT_EQ(mController->GetHostEditId(), Id("VelLpf"));
    mController->EndEdit(source, Id("VelLpf"));
}

TEST_F(ParameterEditsTest, WrongKindsAndSizesAreRefused)
{
    const ParamId data = Id("__Mapped__0"); // four bytes, fixed size
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(mController->SetParamValue(2, data, ParamValue(five, 5)));
    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Error,
                                  "parameter value size set (5) is bigger than the param data "
                                  "descriptor size (4)"));
    EXPECT_EQ(mController->GetParamDataView(data).mSize, 4u);

    EXPECT_FALSE(mController->SetParamValue(2, data, ParamValue(0.5f)));
    EXPECT_FALSE(mController->SetParamValue(2, Id("VelGain"), ParamValue(five, 2)));
    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Error, "Invalid parameter type"));
    EXPECT_FALSE(mController->SetParamValue(2, MakeVstParamId(3, 0), ParamValue(0.5f)));

    // A smaller data value fits.
    EXPECT_TRUE(mController->SetParamValue(2, data, ParamValue(five, 3)));
    EXPECT_EQ(mController->GetParamDataView(data).mSize, 3u);
}

TEST_F(ParameterEditsTest, IfChangedSkipsEqualValues)
{
    const ParamId id = Id("VelGain");
    RecordingListener listener;
    mController->AddParamListener(id, &listener);
    EXPECT_TRUE(mController->SetParamValueIfChanged(2, id, ParamValue(0.3f)));
    EXPECT_TRUE(listener.mHeard.empty());
    EXPECT_TRUE(mController->SetParamValueIfChanged(2, id, ParamValue(0.35f)));
    EXPECT_EQ(listener.mHeard.size(), 1u);
    const uint8_t bytes[2] = {1, 2};
    EXPECT_FALSE(mController->SetParamValueIfChanged(2, id, ParamValue(bytes, 2)));
}

TEST_F(ParameterEditsTest, ChangesFromOtherThreadsHappenOnTheMessageThread)
{
    const ParamId id = Id("VelGain");
    mAccess.reset();
    bool result = false;
    std::thread([&] { result = mController->SetParamValue(2, id, ParamValue(0.9f)); }).join();
    EXPECT_TRUE(result);
    TestSupport::DrainMessageThread();
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    EXPECT_FLOAT_EQ(mController->GetParamValue(id), 0.9f);
}

TEST_F(ParameterEditsTest, EngineBoundChangesWithoutAProcessorHostAreLogged)
{
    mController->SetProcessorHost(nullptr, nullptr);
    EXPECT_TRUE(mController->SetParamValue(13, Id("MidiCh"), ParamValue(0.5f)));
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("MidiCh")), 0.5f);
    EXPECT_TRUE(mCapture.Contains("parameters", LogLevel::Error,
                                  "PluginManager or ProcessDataMgr not initialized"));
}

TEST_F(ParameterEditsTest, TerminateEmptiesDataParametersAsEngineChanges)
{
    RecordingListener listener;
    mController->AddParamListener(Id("ParamIdMidiAssignmentChanged"), &listener);
    mHost.TakeCalls();
    mAccess.reset();
    EXPECT_EQ(mController->terminate(), kResultOk);
    ASSERT_EQ(listener.mHeard.size(), 1u);
    EXPECT_EQ(listener.mHeard[0].source, ChangeSource::kEngine);
    EXPECT_TRUE(mHost.TakeCalls().empty());
    EXPECT_FALSE(mController->IsInitialized());
    EXPECT_TRUE(mController->IsTerminating());
    EXPECT_EQ(mController->initialize(mHost.AsContext()), kResultOk);
    EXPECT_FALSE(mController->IsTerminating());
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
}

} // namespace Kestavo::ZuzevuvEda
