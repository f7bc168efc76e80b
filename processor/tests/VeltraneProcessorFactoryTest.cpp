// The module contract as the host sees it: the module's single export, the factory object, the
// info records, parameter names and step counts, latency and the bad-input answers.

#include "EngineBlock.h"
#include "EngineParameters.h"
#include "KestavoProcessorContract.h"
#include "ToolRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

using namespace Kestavo::Processor;

namespace
{

// Stands in for the host's handler: it keeps each log message with its level and counts the dumps,
// so a test can check both what was reported and how often.
class ModuleTestHandler : public IProcessorHandler
{
public:
    void LogMessage(const char* text, std::int32_t level) override
    {
        // The text is copied into a std::string, so the record stays valid even if the caller's
        // buffer does not outlive the call.
        mMessages.push_back({text, level});
    }

    void DumpData(const void*, std::size_t) override { ++mDumps; }

    std::vector<std::pair<std::string, int>> mMessages;
    int mDumps = 0;
};

// Loads the module at run time as a host would and gives each test its own factory and processor.
// Init is left to the tests, because some of them check the answers given before it.
class ModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW resolves every symbol at load, so an unresolved one fails here with a dlerror
        // text instead of at a later call. RTLD_LOCAL keeps the module's symbols out of the global
        // scope, which leaves dlsym on this handle as the way in.
        mModule = dlopen(VELTRANE_PROCESSOR_MODULE, RTLD_NOW | RTLD_LOCAL);
        // A failed ASSERT leaves SetUp at once and skips the test body, but TearDown still runs
        // and finds the later members null.
        ASSERT_NE(mModule, nullptr) << dlerror();
        mGetFactory =
            reinterpret_cast<GetProcessorFactoryFunction>(dlsym(mModule, kGetProcessorFactoryName));
        ASSERT_NE(mGetFactory, nullptr);
        mFactory = mGetFactory();
        ASSERT_NE(mFactory, nullptr);
        mProcessor = static_cast<IProcessor_V5*>(mFactory->CreateProcessor());
        ASSERT_NE(mProcessor, nullptr);
    }

    // The order matters: the destructors' code lives in the module, so both objects must go before
    // dlclose unmaps it. Deleting a null pointer does nothing, but the handle needs its own check.
    void TearDown() override
    {
        delete mProcessor;
        delete mFactory;
        if (mModule != nullptr)
        {
            dlclose(mModule);
        }
    }

    // The processor gets a pointer to the fixture's own handler, which is destroyed only after
    // TearDown has deleted the processor.
    void Init() { mProcessor->Init(&mHandler, nullptr, 0); }

    // The null defaults are what TearDown relies on when SetUp stops half way.
    void* mModule = nullptr;
    GetProcessorFactoryFunction mGetFactory = nullptr;
    IProcessorFactory* mFactory = nullptr;
    IProcessor_V5* mProcessor = nullptr;
    ModuleTestHandler mHandler;
};

// Steps over one pointer, 8 bytes on a 64-bit build, and reads the record in place. The reference
// is therefore good only while the factory lives, and the strings must stay the first data in the
// object.
const ProcessorFactoryStrings& StringsOf(const IProcessorFactory* factory)
{
    // The strings follow the operation-table pointer.
    return *reinterpret_cast<const ProcessorFactoryStrings*>(
        reinterpret_cast<const char*>(factory) + sizeof(void*));
}

} // namespace

TEST_F(ModuleTest, ExportsOnlyGetProcessorFactory)
{
    // -D lists the dynamic symbols and --defined-only drops those the module merely imports, so
    // what remains is its exports.
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        "nm", std::string("-D --defined-only '") + VELTRANE_PROCESSOR_MODULE + "'");
    if (run.mStatus != 0)
    {
        GTEST_SKIP() << "nm is not available: " << run.mOutput;
    }
    std::vector<std::string> symbols;
    std::istringstream lines(run.mOutput);
    for (std::string line; std::getline(lines, line);)
    {
        // Each line ends in the symbol's name, as in "0000000000001139 T GetProcessorFactory", so
        // the text after the last space is kept. Without a space, rfind gives npos, and npos + 1
        // wraps to 0 and keeps the whole line.
        symbols.push_back(line.substr(line.rfind(' ') + 1));
    }
    // Comparing whole lists catches an extra export as well as a missing one.
    EXPECT_EQ(symbols, std::vector<std::string>{"GetProcessorFactory"});
}

TEST_F(ModuleTest, TwoFactoriesAreDistinctWithTheSameStrings)
{
    IProcessorFactory* second = mGetFactory();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, mFactory);
    for (const IProcessorFactory* factory : {mFactory, second})
    {
        EXPECT_STREQ(StringsOf(factory).mInterfaceVersion, "2.13.1");
        EXPECT_STREQ(StringsOf(factory).mVendor, "Kestavo");
        EXPECT_STREQ(StringsOf(factory).mProcessorName, "Veltrane V");
        EXPECT_EQ(const_cast<IProcessorFactory*>(factory)->GetInterfaceVersion(), 5);
    }
    // Only the second factory is deleted here; mFactory belongs to TearDown.
    delete second;
}

TEST_F(ModuleTest, InfoRecordBeforeAndAfterInit)
{
    const Info_V5* info = mProcessor->GetInfo();
    ASSERT_NE(info, nullptr);
    // The parameter count is 0 until Init and 154 after it, while the other fields are already
    // filled in by construction.
    EXPECT_EQ(info->mParameterNumber, 0);
    EXPECT_EQ(info->mOutputChannelNumber, 2);
    EXPECT_EQ(info->mInputChannelNumber, 0);
    EXPECT_EQ(info->mBlockSize, 32);
    EXPECT_EQ(info->mInfoVersion, 5);
    EXPECT_EQ(info->mFlag, 0);
    Init();
    EXPECT_EQ(mProcessor->GetInfo()->mParameterNumber, 154);
    EXPECT_EQ(mProcessor->GetParameterCount(), 154);
    EXPECT_EQ(mProcessor->GetInterfaceVersion(), 5);
    EXPECT_EQ(mProcessor->GetBlockSize(96000.0f), 32u);
    EXPECT_TRUE(mHandler.mMessages.empty());
}

TEST_F(ModuleTest, LatencyFollowsTheBlockSizeTheHostWrites)
{
    Init();
    EXPECT_EQ(mProcessor->GetLatency(), 32);
    EXPECT_EQ(mProcessor->GetAddedLatency(), 0);
    // GetInfo hands out the live record, not a snapshot: the host's write shows in the next
    // GetLatency.
    mProcessor->GetInfo()->mBlockSize = 64;
    EXPECT_EQ(mProcessor->GetLatency(), 64);
}

TEST_F(ModuleTest, ParameterNamesAndStepCountsMatchTheTable)
{
    Init();

    struct Row
    {
        // The index doubles as the id the processor must report.
        std::uint32_t mIndex;
        const char* mName;
        // 0 marks a continuous parameter, for which the processor must leave the host's step count
        // alone.
        int mSteps;
    };

    // The rows sample the table, including both ends: Key1 is 105, so Key49 falls on 105 + 48 =
    // 153, the last index.
    const Row rows[] = {
        {0, "PolyMode", 2},       {7, "LfoWave", 5},      {10, "LfoRatio", 19},
        {14, "VcfCutoff", 0},     {20, "Arp", 3},         {23, "ArpRatio", 20},
        {24, "ArpMode", 4},       {36, "ResMode", 4},     {47, "Ensemble", 2},
        {52, "PhaserRatio1", 16}, {61, "ChorusType", 3},  {75, "DigiDelayRatio1", 17},
        {84, "VerbMix", 0},       {85, "VerbModel", 24},  {86, "MasterVol", 0},
        {87, "MidiCh", 17},       {91, "BassSplit", 129}, {92, "UpperTranspose", 5},
        {97, "PitchBend", 0},     {101, "Panic", 2},      {104, "NextPreset", 0},
        {105, "Key1", 0},         {129, "Key25", 0},      {153, "Key49", 0},
    };
    for (const Row& row : rows)
    {
        ParameterInfo info{};
        // Non-zero presets show that the call leaves these two host fields as they were.
        info.mHostField260 = 1.0f;
        info.mHostField272 = 1;
        info.mStepCount = -7; // the host's preset stays for continuous parameters
        std::int32_t id = -1;
        ASSERT_TRUE(mProcessor->GetParameterIdAndInfo(row.mIndex, &id, &info)) << row.mName;
        EXPECT_EQ(id, static_cast<std::int32_t>(row.mIndex));
        EXPECT_STREQ(info.mName, row.mName);
        // PolyMode must overwrite the -7 with 2, whereas VcfCutoff has 0 in its row and must still
        // read -7.
        EXPECT_EQ(info.mStepCount, row.mSteps == 0 ? -7 : row.mSteps) << row.mName;
        EXPECT_EQ(info.mHostField260, 1.0f);
        EXPECT_EQ(info.mHostField272, 1);
    }
    // Every name is distinct and every index answers.
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < 154; ++i)
    {
        ParameterInfo info{};
        ASSERT_TRUE(mProcessor->GetParameterInfo(i, &info));
        names.emplace_back(info.mName);
    }
    // adjacent_find compares neighbours only, so duplicates have to be sorted next to each other
    // first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

// A refusal must also leave the caller's variables untouched, hence the odd starting values 1234
// and -1. Index 154 is the first one past the end.
TEST_F(ModuleTest, IndicesAbove153AreRefused)
{
    Init();
    ParameterInfo info{};
    std::int32_t id = 1234;
    EXPECT_FALSE(mProcessor->GetParameterIdAndInfo(200, &id, &info));
    EXPECT_EQ(id, 1234);
    EXPECT_FALSE(mProcessor->GetParameterInfo(154, &info));
    float value = -1.0f;
    EXPECT_FALSE(mProcessor->GetParameter(154, &value));
    EXPECT_FALSE(mProcessor->SetParameter(154, 0.5f));
    EXPECT_EQ(value, -1.0f);
}

TEST_F(ModuleTest, ValuesAreClampedAndNanBecomesZero)
{
    Init();
    float value = -1.0f;
    EXPECT_TRUE(mProcessor->SetParameter(kVcfCutoff, 1.7f));
    mProcessor->GetParameter(kVcfCutoff, &value);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(mProcessor->SetParameter(kVcfCutoff, -3.0f));
    mProcessor->GetParameter(kVcfCutoff, &value);
    EXPECT_EQ(value, 0.0f);
    // A non-zero value goes in first, so the 0 read back can only come from the NaN call.
    mProcessor->SetParameter(kUpperVol, 0.5f);
    EXPECT_TRUE(mProcessor->SetParameter(kUpperVol, std::numeric_limits<float>::quiet_NaN()));
    mProcessor->GetParameter(kUpperVol, &value);
    EXPECT_EQ(value, 0.0f);
    // Nothing here has set the pitch bend: it rests at 0.5, the middle of the 0 to 1 range.
    mProcessor->GetParameter(kPitchBend, &value);
    EXPECT_EQ(value, 0.5f);
}

TEST_F(ModuleTest, InvalidSampleRatesAreRefusedWithOneErrorEach)
{
    // Before Init there is no handler: refused silently.
    const float negative = -1.0f;
    EXPECT_FALSE(mProcessor->SetSampleRate(&negative));
    Init();
    // Outside 8 kHz to 768 kHz: a tiny rate overflows the oscillators' integer conversions, a
    // huge one stalls the set-up for seconds.
    const float rates[] = {0.0f,
                           -1.0f,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           1e-10f,
                           1.0f,
                           7999.0f,
                           768001.0f,
                           1e6f,
                           1536001.0f};
    for (float rate : rates)
    {
        EXPECT_FALSE(mProcessor->SetSampleRate(&rate)) << rate;
    }
    // Ten rates, ten messages: the refusal before Init was not saved up for the handler.
    ASSERT_EQ(mHandler.mMessages.size(), std::size(rates));
    for (const auto& [text, level] : mHandler.mMessages)
    {
        EXPECT_EQ(text, "## Veltrane V Processor - Invalid sample rate.");
        EXPECT_EQ(level, 2);
    }
    // The engine still runs at its previous rate: a valid rate equal to it changes nothing.
    const float previous = 44100.0f;
    EXPECT_TRUE(mProcessor->SetSampleRate(&previous));
    const MidiEvent* list = nullptr;
    std::int32_t count = -1;
    // The first call takes the note-offs waiting since construction, so the second must find
    // nothing.
    mProcessor->GetOutputEvents(&list, &count);
    mProcessor->GetOutputEvents(&list, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(mHandler.mDumps, 0);

    // The lower limit is inclusive: 7999 was refused above, 8000 is accepted.
    const float lowest = 8000.0f;
    EXPECT_TRUE(mProcessor->SetSampleRate(&lowest));
}

TEST_F(ModuleTest, OutputEventsAreHandedOutOnce)
{
    Init();
    // Construction silenced all keys: 128 note-offs wait.
    const MidiEvent* list = nullptr;
    std::int32_t count = 0;
    ASSERT_TRUE(mProcessor->GetOutputEvents(&list, &count));
    ASSERT_EQ(count, 128);
    ASSERT_NE(list, nullptr);
    for (int note = 0; note < 128; ++note)
    {
        // In MIDI a note-on (0x90) with velocity 0 counts as a note-off, which is why mData2 must
        // be 0.
        EXPECT_EQ(list[note].mStatus, 0x90);
        EXPECT_EQ(list[note].mData1, note);
        EXPECT_EQ(list[note].mData2, 0);
        EXPECT_EQ(list[note].mSampleOffset, 0);
        EXPECT_EQ(list[note].mKind, 3);
    }
    // An empty queue still answers true, with a null list, so callers must go by the count.
    ASSERT_TRUE(mProcessor->GetOutputEvents(&list, &count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(list, nullptr);
}

TEST_F(ModuleTest, UnimplementedOperationsAnswerAsSpecified)
{
    Init();
    EXPECT_FALSE(mProcessor->Process(nullptr));
    EXPECT_FALSE(mProcessor->Process_V2(nullptr));
    EXPECT_FALSE(mProcessor->Process_V3(nullptr));
    std::int32_t size = 4;
    char data[4] = {};
    EXPECT_FALSE(mProcessor->GetParameterData(0, data, &size));
    EXPECT_FALSE(mProcessor->SetParameterData(0, data, size));
    EXPECT_TRUE(mProcessor->ReservedA());
    EXPECT_TRUE(mProcessor->ReservedB());
    EXPECT_FALSE(mProcessor->ReservedC());
    EXPECT_TRUE(mProcessor->ProcessEvent(nullptr));
    EXPECT_TRUE(mProcessor->BeginParameterUpdate());
    EXPECT_TRUE(mProcessor->EndParameterUpdate());
    // An address that is not null and is never read through: finding null afterwards proves that
    // the call wrote the pointer.
    const OutputParameterChange* changes = reinterpret_cast<const OutputParameterChange*>(1);
    std::int32_t count = -1;
    EXPECT_TRUE(mProcessor->GetOutputParameterChanges(&changes, &count));
    EXPECT_EQ(changes, nullptr);
    EXPECT_EQ(count, 0);
    const OutputParameterData* records = reinterpret_cast<const OutputParameterData*>(1);
    EXPECT_TRUE(mProcessor->GetOutputParameterData(&records, &count));
    EXPECT_EQ(records, nullptr);
    EXPECT_TRUE(mProcessor->Terminate());
}

TEST_F(ModuleTest, WrongBlockShapesGiveSilenceAndLoseTheirEvents)
{
    Init();
    const float rate = 48000.0f;
    mProcessor->SetSampleRate(&rate);
    mProcessor->SetParameter(kViola, 1.0f);
    mProcessor->SetParameter(kUpperVol, 1.0f);
    mProcessor->SetParameter(kMasterVol, 0.5f);
    mProcessor->SetParameter(kUpperTranspose, 0.5f);

    // Filled with 1 so that silence has to be written, not just left over, and 64 long so that the
    // oversized block fits.
    std::vector<float> left(64, 1.0f);
    std::vector<float> right(64, 1.0f);
    float* outputs[2] = {left.data(), right.data()};
    const std::vector<MidiEvent> noteOn = {{0x90, 60, 100, 0, 0, 3}};
    // The block refers to these output pointers, which is why the same record can be altered and
    // reused below.
    KestavoProcessData data = Testing::MakeBlock(outputs, noteOn, {.mFrameCount = 64});
    EXPECT_TRUE(mProcessor->Process_V4(&data));
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ(left[i], 0.0f);
        ASSERT_EQ(right[i], 0.0f);
    }
    // The note-on of the 64-frame block never sounds.
    data.mFrameCount = 32;
    // The record is reused, so the note-on must be taken out; otherwise each following block would
    // deliver it again.
    data.mInputEventCount = 0;
    data.mInputEvents = nullptr;
    float peak = 0.0f;
    // 100 blocks of 32 frames are 3200 frames, about 67 ms at 48 kHz.
    for (int block = 0; block < 100; ++block)
    {
        EXPECT_TRUE(mProcessor->Process_V4(&data));
        for (int i = 0; i < 32; ++i)
        {
            peak = std::max(peak, std::fabs(left[i]));
        }
    }
    EXPECT_EQ(peak, 0.0f);
    // A claimed channel count above two touches only the two channels the engine owns.
    std::fill(left.begin(), left.end(), 1.0f);
    // The outputs array holds two pointers, so following the claimed 8 would read past its end.
    data.mOutputChannelCount = 8;
    data.mFrameCount = 16;
    EXPECT_TRUE(mProcessor->Process_V4(&data));
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(left[15], 0.0f);
    // Only the 16 requested frames are cleared: frame 15 is 0 and frame 16 keeps its 1.
    EXPECT_EQ(left[16], 1.0f);
    // Back to a valid shape, so that the null outputs are the only thing wrong with the next
    // block.
    data.mOutputChannelCount = 2;
    data.mFrameCount = 32;
    // Null outputs and a null process record are ignored.
    data.mOutputs = nullptr;
    EXPECT_TRUE(mProcessor->Process_V4(&data));
    EXPECT_TRUE(mProcessor->Process_V4(nullptr));
    // A null event list with a count is ignored.
    data.mOutputs = outputs;
    // mInputEvents is still null from above, so the count of 5 has no list behind it.
    data.mInputEventCount = 5;
    EXPECT_TRUE(mProcessor->Process_V4(&data));
}
