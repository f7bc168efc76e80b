// The state chunk: what getState writes, where setState finds it in a host's stream, and what a
// damaged or foreign stream does (nothing applied, a clear answer).
#include "ControllerFixture.h"
#include "Preset/IPresetManager.h"
#include "VST3/MinimalPresetManager.h"
#include "VST3/StateStream.h"

#include <public.sdk/source/common/memorystream.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;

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
IPtr<MemoryStream> StreamOf(const std::string& bytes)
{
    auto stream = owned(new MemoryStream());
    int32 written = 0;
    stream->write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
    stream->seek(0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

std::string BigEndian(uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

/** A VST 2 bank with an opaque chunk ("FBCh"), as the VST 2 wrapper of hosts stores it. */
std::string Bank(const std::string& chunk, bool wrapperHeader, int64_t sizeDelta = 0)
{
    std::string body = "FBCh" + BigEndian(2) + BigEndian(0x56656C32) + BigEndian(1) + BigEndian(1);
    body += std::string(128, '\0');
    body += BigEndian(static_cast<uint32_t>(static_cast<int64_t>(chunk.size()) + sizeDelta));
    body += chunk;
    std::string bank = "CcnK" + BigEndian(static_cast<uint32_t>(body.size())) + body;
    if (wrapperHeader)
    {
        bank = "VstW" + BigEndian(8) + BigEndian(1) + BigEndian(0) + bank;
    }
    return bank;
}

class StateChunkTest : public TestSupport::ControllerFixture
{
protected:
    /** The state with the cutoff at `value`. */
    std::string StateWithCutoff(float value)
    {
        mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"), ParamValue(value));
        auto stream = owned(new MemoryStream());
        EXPECT_EQ(mController->getState(stream), kResultOk);
        return ReadAll(*stream);
    }

    float Cutoff() const { return mController->GetParamValue(Id("VcfCutoff")); }
};
} // namespace

TEST_F(StateChunkTest, AStateGoesBackIntoAFreshControllerWhole)
{
    mController->SetParamValue(ChangeSource::kHost, Id("Humana"), ParamValue(1.0f));
    const std::string state = StateWithCutoff(0.2f);
    ASSERT_EQ(state.compare(0, 25, "22 serialization::archive"), 0);

    auto other = owned(new TestSupport::TestController());
    ASSERT_EQ(other->initialize(mHost.AsContext()), kResultOk);
    EXPECT_NE(other->GetParamValue(Id("VcfCutoff")), 0.2f);
    auto stream = StreamOf(state);
    ASSERT_EQ(other->setState(stream), kResultOk) << mCapture.Dump();
    EXPECT_TRUE(other->IsStateRestored());
    for (int32 i = 0; i < mController->getParameterCount(); ++i)
    {
        const ParamId id = static_cast<ParamId>(i);
        if (mController->GetParamDescriptor(id).HasFlag(ParamFlag::savedinstate))
        {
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
    mController->SetPresetManager(std::make_unique<MinimalPresetManager>(
        [](const JuceKestavoLib::PresetData&) { return true; }));
    auto stream = StreamOf(StateWithCutoff(0.3f));
    JuceKestavoLib::PresetData read;
    ASSERT_EQ(mController->readState(stream, read), kResultOk);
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
    StateWithCutoff(0.5f);

    struct Row
    {
        const char* name;
        std::string bytes;
        tresult result;
        float cutoff;
    };

    const std::string sizes = std::string(8, '\x01');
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
        mController->SetParamValue(ChangeSource::kController, Id("VcfCutoff"), ParamValue(0.5f));
        auto stream = StreamOf(row.bytes);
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
        auto stream = StreamOf(state);
        ASSERT_EQ(mController->readState(stream, parsed), kResultOk);
    }
    const std::string firstKey = parsed.parameters.begin()->first;
    const std::string countText = " " + std::to_string(parsed.parameters.size()) + " 0 0 0 " +
                                  std::to_string(firstKey.size()) + " " + firstKey;
    const size_t at = huge.find(countText);
    ASSERT_NE(at, std::string::npos);
    huge.replace(at + 1, std::to_string(parsed.parameters.size()).size(), "4000000000");

    struct Row
    {
        const char* name;
        std::string bytes;
        tresult result;
        const char* logged;
    };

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
        mCapture.Clear();
        auto stream = StreamOf(row.bytes);
        EXPECT_EQ(mController->setState(stream), row.result) << row.name;
        EXPECT_FLOAT_EQ(Cutoff(), 0.5f) << row.name;
        if (row.logged != nullptr)
        {
            EXPECT_TRUE(mCapture.Contains(row.logged)) << row.name << "\n" << mCapture.Dump();
        }
    }
    EXPECT_EQ(mController->setState(nullptr), kResultOk);
    EXPECT_EQ(mController->GetLastState().id.name, "");
    EXPECT_FALSE(mController->IsStateRestored());
}
} // namespace Kestavo::ZuzevuvEda
