// The state chunk: what getState writes, where setState finds it in a host's stream, and what a
// damaged or foreign stream does (nothing applied, a clear answer).
#include "ControllerFixture.h"
#include "Preset/IPresetManager.h"
#include "TempFolder.h"
#include "VST3/AsyncPresetLoader.h"
#include "VST3/AsyncPresetLoaderTestAccess.h"
#include "VST3/MinimalPresetManager.h"
#include "VST3/PresetManager.h"
#include "VST3/PresetManagerTestAccess.h"
#include "VST3/StateStream.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <public.sdk/source/common/memorystream.h>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;

// Finds the length by seeking to the end, then reads from the start, so the caller's position does
// not matter. The stream is left at its end and must be rewound before it is read again.
std::string ReadAll(IBStream& stream)
{
    int64 end = 0;
    stream.seek(0, IBStream::kIBSeekEnd, &end);
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    std::string bytes(static_cast<size_t>(end), '\0');
    int32 read = 0;
    stream.read(bytes.data(), static_cast<int32>(end), &read);
    return bytes;
}

/** A stream holding exactly these bytes, positioned at its start. */
IPtr<MemoryStream> StreamOfBytes(const std::string& bytes)
{
    auto stream = owned(new MemoryStream());
    int32 written = 0;
    stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

// Most significant byte first, whatever the byte order of the machine: 8 becomes 00 00 00 08. Each
// cast keeps the low eight bits of the shifted value.
std::string BigEndian(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

/** A VST 2 bank with an opaque chunk ("FBCh"), as the VST 2 wrapper of hosts stores it. */
std::string Bank(const std::string& chunk, bool wrapperHeader, int64_t sizeDelta = 0)
{
    // The fields before the chunk take 4 + 16 + 128 + 4 = 152 bytes, so an empty chunk gives a
    // body of 152 and a bank of 160 bytes, or 176 with the wrapper header.
    std::string body = "FBCh" + BigEndian(2) + BigEndian(0x56656C32) + BigEndian(1) + BigEndian(1);
    body += std::string(128, '\0');
    // sizeDelta falsifies only the announced length; the chunk bytes and the outer size stay true.
    // A delta of 1000 makes the bank promise 1000 bytes more than follow. The sum is done in 64
    // bits and then cut to the 32-bit field.
    body += BigEndian(static_cast<uint32_t>(static_cast<int64_t>(chunk.size()) + sizeDelta));
    body += chunk;
    // Counts the body only, without the tag and this size field.
    std::string bank = "CcnK" + BigEndian(static_cast<uint32_t>(body.size())) + body;
    if (wrapperHeader)
    {
        bank = "VstW" + BigEndian(8) + BigEndian(1) + BigEndian(0) + bank;
    }
    return bank;
}

// Makes state chunks with a known cutoff, so a test can tell from that one parameter which chunk
// was applied, if any.
class StateChunkTest : public TestSupport::ControllerFixture
{
protected:
    /** The state with the cutoff at `value`. */
    std::string StateWithCutoff(float value)
    {
        // The controller keeps this value after the call. Tests that want to see a restore take
        // effect must move the cutoff away again first.
        mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"), ParamValue(value));
        auto stream = owned(new MemoryStream());
        EXPECT_EQ(mController->getState(stream), kResultOk);
        return ReadAll(*stream);
    }

    float Cutoff() const { return mController->GetParamValue(Id("VcfCutoff")); }

    PresetManager& Manager()
    {
        auto* manager = dynamic_cast<PresetManager*>(mController->GetPresetManager());
        EXPECT_NE(manager, nullptr);
        return *manager;
    }

    /** A preset file of this instrument with these values. */
    std::string PresetFile(const std::string& name, const std::map<std::string, float>& values)
    {
        // Holds only the parameters passed in. The file lies in the fixture's temporary folder,
        // and its path is returned for LoadPresetFile and for comparison with the current preset
        // path.
        JuceKestavoLib::PresetData preset;
        preset.id.name = name;
        preset.id.pack = "Tests";
        preset.id.instrumentId = BaseController::kOwnInstrumentId;
        preset.parameters.insert(values.begin(), values.end());
        const std::string path = mFolder.File(name);
        EXPECT_TRUE(JuceKestavoLib::PresetData::WritePresetFile(path, preset));
        return path;
    }

    /** Lets the message thread run what was posted to it for a while. */
    void LetTheMessageThreadRun()
    {
        // While this thread holds the access, posted work cannot run, so the access is given up
        // first, time is left for the other threads, the rest is drained, and the access is taken
        // again before the test touches the controller.
        mAccess.reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        TestSupport::DrainMessageThread();
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    Kestavo::TestSupport::TempFolder mFolder;
};

/** Counts what the preset manager tells its listeners. */
struct PresetListener : JuceKestavoLib::IPresetManager::IListener
{
    // Counts notifications only; the test reads the preset itself from the manager.
    void OnCurrentPresetChanged() override { ++mChanged; }

    int mChanged = 0;
};

/** The state's preset meets a preset the user clicked just before. */
struct PendingCase
{
    const char* mName;
    bool mStillQueued; // the worker has not taken the request yet
};

// The two moments at which a restore can overtake a click: the worker is done and only the
// completion on the message thread is outstanding, or the worker has not started at all.
const PendingCase kPendingCases[] = {
    {"its completion is posted", false},
    {"it still waits in the queue", true},
};

class StatePendingTest : public StateChunkTest, public ::testing::WithParamInterface<PendingCase>
{
};

/** A stored value and what the parameter takes of it (NaN: its default). */
struct ClampCase
{
    const char* mParameter;
    float mStored;
    float mApplied;
};

// NaN marks "use the parameter's default". It never compares equal, not even to itself, so it has
// to be recognised with std::isnan.
constexpr float kDefault = std::numeric_limits<float>::quiet_NaN();
// Values above the range are expected at 1 and values below it at 0, for example 40 becomes 1 and
// -50 becomes 0. Violin at 0.5 lies inside and must come through unchanged.
const ClampCase kClampCases[] = {
    {"MasterVol", 40.0f, 1.0f}, {"VcfCutoff", 1000.0f, 1.0f}, {"VcfRes", -50.0f, 0.0f},
    {"VcfEnv", 1.0e30f, 1.0f},  {"Violin", 0.5f, 0.5f},
};
} // namespace

TEST_P(StatePendingTest, TheHostStateWinsOverAPresetStillLoading)
{
    const PendingCase& row = GetParam();
    const ParamId violin = Id("Violin");
    // Three different values tell the sources apart: 0.5 is in the host state, 0.25 is the live
    // value before the restore, and 0 is in the clicked preset.
    mController->SetParamValue(ChangeSource::kController, violin, ParamValue(0.5f));
    auto stateStream = owned(new MemoryStream());
    ASSERT_EQ(mController->getState(stateStream), kResultOk);
    const std::string state = ReadAll(*stateStream);
    const std::string stateName = Manager().GetCurrentPreset()->id.name;
    mController->SetParamValue(ChangeSource::kController, violin, ParamValue(0.25f));
    const std::string clicked = PresetFile("Clicked", {{"Violin", 0.0f}});

    // Registered after the edits above, so its count covers the click and the restore only.
    PresetListener listener;
    Manager().AddListener(&listener);
    AsyncPresetLoader& loader = PresetManagerTestAccess::GetLoader(Manager());
    // Set before the request is made; otherwise the worker could take it before being held, and
    // the queued case would turn into the other one.
    AsyncPresetLoaderTestAccess::HoldWorker(loader, row.mStillQueued);
    ASSERT_TRUE(Manager().LoadPresetFile(clicked, 0, true));
    // Polls for at most 400 times 5 ms, about two seconds, until the asynchronous step has been
    // reached and the loader no longer reports loading. The assertion after the loop separates a
    // timeout from success.
    if (!row.mStillQueued)
    {
        // The worker has applied the preset to the shadow set and posted its completion, which
        // cannot run while this thread holds the message thread.
        for (int i = 0; i < 400 && (AsyncPresetLoaderTestAccess::GetLastStepLabel(loader) !=
                                        "Load 'Clicked' Step 1 Async" ||
                                    loader.IsLoading());
             ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(AsyncPresetLoaderTestAccess::GetLastStepLabel(loader),
                  "Load 'Clicked' Step 1 Async");
    }

    // At this point the clicked preset is still outstanding, in the queue or as a posted
    // completion, and the state must already be in place when setState returns.
    auto stream = StreamOfBytes(state);
    EXPECT_EQ(mController->setState(stream), kResultOk) << mCapture.Dump();
    EXPECT_FLOAT_EQ(mController->GetParamValue(violin), 0.5f);
    EXPECT_EQ(Manager().GetCurrentPreset()->id.name, stateName);

    // Now the outdated request gets its chance: the worker is released and the message thread
    // runs. Value, name and path are checked again afterwards, because a late completion would
    // show only here.
    AsyncPresetLoaderTestAccess::HoldWorker(loader, false);
    LetTheMessageThreadRun();
    EXPECT_FLOAT_EQ(mController->GetParamValue(violin), 0.5f) << mCapture.Dump();
    EXPECT_EQ(Manager().GetCurrentPreset()->id.name, stateName);
    EXPECT_NE(Manager().GetCurrentPresetPath(), clicked);
    // The single change is the restore; the abandoned click must not announce itself.
    EXPECT_EQ(listener.mChanged, 1);
    // The listener lives on this stack frame, so it has to be unregistered before the test ends.
    Manager().RemoveListener(&listener);

    // The loader takes requests again afterwards.
    ASSERT_TRUE(Manager().LoadPresetFile(clicked, 0, true));
    // Each round lets the message thread run for at least 100 ms, which gives the load some four
    // seconds and stops as soon as the path changes.
    for (int i = 0; i < 40 && Manager().GetCurrentPresetPath() != clicked; ++i)
    {
        LetTheMessageThreadRun();
    }
    EXPECT_FLOAT_EQ(mController->GetParamValue(violin), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatePendingTest, ::testing::ValuesIn(kPendingCases),
                         [](const ::testing::TestParamInfo<PendingCase>& row)
                         {
                             // The readable row names contain spaces, which GoogleTest does not
                             // accept in test names: "its completion is posted" becomes
                             // "its_completion_is_posted". The cast to unsigned char is needed
                             // because std::isalnum is undefined for negative values.
                             std::string name = row.param.mName;
                             for (char& c : name)
                             {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(StateChunkTest, AStateThatCannotBeAppliedIsRefusedAndChangesNothing)
{
    mController->SetParamValue(ChangeSource::kController, Id("Violin"), ParamValue(0.5f));
    JuceKestavoLib::PresetData newer;
    {
        // Takes a valid state with the cutoff at 0.8 and decodes it, so that the version set below
        // is the only thing that can lead to a refusal.
        auto stream = StreamOfBytes(StateWithCutoff(0.8f));
        ASSERT_EQ(mController->readState(stream, newer), kResultOk);
    }
    newer.id.instrumentVersion = "2.14.0"; // saved by a newer version of the plug-in
    auto written = owned(new MemoryStream());
    StateStream::WriteStateToStream(*written, newer);
    written->seek(0, IBStream::kIBSeekSet, nullptr);

    // Moved away from the stored 0.8, so a partly applied state would show in the cutoff.
    mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"), ParamValue(0.3f));
    const std::string lastName = mController->GetLastState().id.name;
    EXPECT_EQ(mController->setState(written), kResultFalse);
    EXPECT_FLOAT_EQ(Cutoff(), 0.3f);
    EXPECT_EQ(mController->GetLastState().id.name, lastName);
    EXPECT_FALSE(mController->IsStateRestored());
}

TEST_F(StateChunkTest, StoredValuesOutsideTheRangeAreClamped)
{
    // One way for stored values to reach the parameters. The same data and expectations run over
    // each of them, so the clamping cannot depend on the entry point.
    struct Road
    {
        const char* mName;
        // Whether the NaN round is run. It is false for the two roads that pass through a stream
        // or a file, and true for those that hand the data over in memory.
        bool mCarriesNan;
        std::function<bool(const JuceKestavoLib::PresetData&)> mApply;
    };

    const Road roads[] = {
        {"state chunk", false,
         [&](const JuceKestavoLib::PresetData& data)
         {
             auto stream = owned(new MemoryStream());
             JuceKestavoLib::PresetData copy = data;
             StateStream::WriteStateToStream(*stream, copy);
             stream->seek(0, IBStream::kIBSeekSet, nullptr);
             return mController->setState(stream) == kResultOk;
         }},
        {"preset file", false,
         [&](const JuceKestavoLib::PresetData& data)
         {
             const std::string path = mFolder.File("Clamped");
             JuceKestavoLib::PresetData copy = data;
             return JuceKestavoLib::PresetData::WritePresetFile(path, copy) &&
                    Manager().LoadPresetFile(path);
         }},
        {"host state in memory", true,
         [&](const JuceKestavoLib::PresetData& data)
         {
             JuceKestavoLib::PresetData copy = data;
             return mController->setStateFromPresetData(copy, true);
         }},
        {"preset in memory", true,
         [&](const JuceKestavoLib::PresetData& data) { return Manager().RequestPresetLoad(data); }},
    };
    for (const Road& road : roads)
    {
        // Two roads run once and two run twice, which makes six passes.
        for (const bool withNan : {false, true})
        {
            if (withNan && !road.mCarriesNan)
            {
                continue;
            }
            SCOPED_TRACE(std::string(road.mName) + (withNan ? " with NaN" : ""));
            // Begins with a complete captured state and overwrites only the parameters under test.
            JuceKestavoLib::PresetData data = mController->CaptureSlotState(0);
            data.id.name = "Clamped";
            data.id.pack = "Tests";
            for (const ClampCase& row : kClampCases)
            {
                data.parameters[row.mParameter] = row.mStored;
            }
            if (withNan)
            {
                // Replaces the -50 from the table, so in this round VcfRes is expected at its
                // default instead of at 0.
                data.parameters["VcfRes"] = std::numeric_limits<float>::quiet_NaN();
            }
            // Away from every expected value first.
            for (const ClampCase& row : kClampCases)
            {
                // 0.123 is not an expected result in the table, so a parameter the load skips
                // fails the comparison instead of passing by chance.
                mController->SetParamValue(ChangeSource::kController, Id(row.mParameter),
                                           ParamValue(0.123f));
            }
            ASSERT_TRUE(road.mApply(data)) << mCapture.Dump();
            for (const ClampCase& row : kClampCases)
            {
                const ParamId id = Id(row.mParameter);
                float expected = row.mApplied;
                if (withNan && std::string(row.mParameter) == "VcfRes")
                {
                    expected = kDefault;
                }
                // Turns the marker into the default from the parameter's own descriptor, so the
                // test need not repeat that number.
                if (std::isnan(expected))
                {
                    expected = mController->GetParamDescriptor(id).mDefaultValue.GetFloat();
                }
                EXPECT_FLOAT_EQ(mController->GetParamValue(id), expected) << row.mParameter;
                // The host is shown what the engine gets.
                EXPECT_FLOAT_EQ(static_cast<float>(mController->getParamNormalized(id)), expected)
                    << row.mParameter;
            }
        }
    }
}

TEST_F(StateChunkTest, AStateGoesBackIntoAFreshControllerWhole)
{
    mController->SetParamValue(ChangeSource::kHost, Id("Humana"), ParamValue(1.0f));
    const std::string state = StateWithCutoff(0.2f);
    // The 25 characters are "22 " and the 22 letters and colons of the signature: the text archive
    // writes a string's length before the string.
    ASSERT_EQ(state.compare(0, 25, "22 serialization::archive"), 0);

    auto other = owned(new TestSupport::TestController());
    ASSERT_EQ(other->initialize(mHost.AsContext()), kResultOk);
    // Makes sure that the fresh controller does not hold 0.2 already, which would let a restore
    // without effect pass.
    EXPECT_NE(other->GetParamValue(Id("VcfCutoff")), 0.2f);
    auto stream = StreamOfBytes(state);
    ASSERT_EQ(other->setState(stream), kResultOk) << mCapture.Dump();
    EXPECT_TRUE(other->IsStateRestored());
    for (int32 i = 0; i < mController->getParameterCount(); ++i)
    {
        const ParamId id = static_cast<ParamId>(i);
        // Parameters without this flag are not part of the state and may differ between the two
        // controllers.
        if (mController->GetParamDescriptor(id).HasFlag(ParamFlag::savedinstate))
        {
            // Compared exactly, not within a tolerance: writing the value as text and reading it
            // back must not change it.
            EXPECT_EQ(other->getParamNormalized(id), mController->getParamNormalized(id))
                << mController->GetParamName(id);
        }
    }
    // The edited default preset comes back as it was: its identity, marked modified.
    const JuceKestavoLib::PresetData* current = other->GetPresetManager()->GetCurrentPreset();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->id.name, "Default");
    EXPECT_EQ(current->id.pack, "Factory");
    EXPECT_TRUE(other->GetPresetManager()->IsPresetModified());
    EXPECT_TRUE(other->GetLastState().id.fromHostState);
    other->terminate();
}

TEST_F(StateChunkTest, APresetWithoutBankIsSavedAsState)
{
    // The callback accepts whatever it is given; the test only writes and decodes a state and
    // never restores one.
    mController->SetPresetManager(std::make_unique<MinimalPresetManager>(
        [](const JuceKestavoLib::PresetData&) { return true; }));
    auto stream = StreamOfBytes(StateWithCutoff(0.3f));
    JuceKestavoLib::PresetData read;
    ASSERT_EQ(mController->readState(stream, read), kResultOk);
    // Name and pack are both filled with the same placeholder when the current preset has none to
    // give.
    EXPECT_EQ(read.id.name, "STATE");
    EXPECT_EQ(read.id.pack, "STATE");
    // The cutoff edit marked the preset modified.
    EXPECT_EQ(read.stringParameters.at("__STATE__RESERVED__MODIFIED"), "1");
    EXPECT_EQ(read.stringParameters.count("__STATE__RESERVED__MIDICONFIG"), 1u);
}

TEST_F(StateChunkTest, TheStateIsFoundWhereHostsPutIt)
{
    const std::string first = StateWithCutoff(0.25f);
    const std::string second = StateWithCutoff(0.75f);
    // Called only for its side effect of leaving the cutoff at 0.5; the returned chunk is not
    // needed.
    StateWithCutoff(0.5f);

    struct Row
    {
        const char* name;
        std::string bytes;
        tresult result;
        float cutoff;
    };

    const std::string sizes = std::string(8, '\x01');
    // With two states in the stream, the bytes in front decide: after eight leading bytes the
    // second one counts and gives 0.75, while back to back from the start the first one gives
    // 0.25. Eight bytes before a single state just have to be skipped.
    const Row rows[] = {
        {"at the start", first, kResultOk, 0.25f},
        {"after other bytes", "8 bytes!" + first, kResultOk, 0.25f},
        {"second of two after their sizes", sizes + first + second, kResultOk, 0.75f},
        {"first of two back to back", first + second, kResultOk, 0.25f},
        {"bank chunk", Bank(first, false), kResultOk, 0.25f},
        {"bank chunk after a wrapper header", Bank(first, true), kResultOk, 0.25f},
    };
    for (const Row& row : rows)
    {
        // Set back before each row, because most rows expect 0.25 and would otherwise pass on the
        // result of the row before.
        mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"), ParamValue(0.5f));
        auto stream = StreamOfBytes(row.bytes);
        EXPECT_EQ(mController->setState(stream), row.result) << row.name;
        EXPECT_FLOAT_EQ(Cutoff(), row.cutoff) << row.name;
    }
}

TEST_F(StateChunkTest, DamagedOrForeignStreamsChangeNothing)
{
    const std::string state = StateWithCutoff(0.25f);
    mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"), ParamValue(0.5f));

    // A collection count far beyond any preset, where the parameter map announces its size.
    std::string huge = state;
    JuceKestavoLib::PresetData parsed;
    {
        auto stream = StreamOfBytes(state);
        // Decoded to learn the number of parameters and the first key, from which the search text
        // for the count is built.
        ASSERT_EQ(mController->readState(stream, parsed), kResultOk);
    }
    const std::string firstKey = parsed.parameters.begin()->first;
    // The count alone could match anywhere in the chunk. Together with the following zeros, the
    // length of the first key and the key itself it points at the head of the parameter map, and
    // the leading space keeps it from matching the tail of a longer number.
    const std::string countText = " " + std::to_string(parsed.parameters.size()) + " 0 0 0 " +
                                  std::to_string(firstKey.size()) + " " + firstKey;
    const size_t at = huge.find(countText);
    ASSERT_NE(at, std::string::npos);
    // Skips the leading space and replaces only the digits of the count. 4000000000 still fits
    // into 32 unsigned bits, so it is a readable number that the data cannot back up.
    huge.replace(at + 1, std::to_string(parsed.parameters.size()).size(), "4000000000");

    // A null `logged` means that only the result and the untouched cutoff are checked for that
    // row.
    struct Row
    {
        const char* name;
        std::string bytes;
        tresult result;
        const char* logged;
    };

    // In the 4 GiB row the delta cancels the real size, so the announced length is exactly
    // 0xFFFFFFF0, 16 below 2^32; added to an offset in 32 bits it would wrap round to a small
    // number. An empty stream is the one row that is answered with kResultOk, though nothing is
    // applied.
    const Row rows[] = {
        {"truncated", state.substr(0, state.size() / 2), kResultFalse, "state chunk refused"},
        {"foreign bytes", std::string(300, 'x'), kResultFalse, "No VST3 State found in IBstream"},
        {"the header alone", state.substr(0, 25), kResultFalse, nullptr},
        {"huge count", huge, kResultFalse, "state chunk refused"},
        {"bank without chunk", Bank("", false), kResultFalse, nullptr},
        {"bank chunk longer than the stream", Bank(state, false, 1000), kResultFalse,
         "VST2 bank refused"},
        {"bank chunk of 4 GiB", Bank(state, true, 0xFFFFFFF0LL - state.size()), kResultFalse,
         "VST2 bank refused"},
        {"empty", "", kResultOk, "Size null"},
    };
    for (const Row& row : rows)
    {
        // Cleared for each row, so a message logged for an earlier row cannot satisfy this one.
        mCapture.Clear();
        auto stream = StreamOfBytes(row.bytes);
        EXPECT_EQ(mController->setState(stream), row.result) << row.name;
        EXPECT_FLOAT_EQ(Cutoff(), 0.5f) << row.name;
        if (row.logged != nullptr)
        {
            EXPECT_TRUE(mCapture.Contains(row.logged)) << row.name << "\n" << mCapture.Dump();
        }
    }
    // A null stream is answered like an empty one. The two checks after it cover the whole test:
    // none of the calls may have left a last state behind or marked the controller as restored.
    EXPECT_EQ(mController->setState(nullptr), kResultOk);
    EXPECT_EQ(mController->GetLastState().id.name, "");
    EXPECT_FALSE(mController->IsStateRestored());
}
} // namespace Kestavo::ZuzevuvEda
