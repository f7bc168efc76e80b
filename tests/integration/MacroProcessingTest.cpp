// A macro moved by the host while the plug-in processes: the processor host asks the mapping
// manager for the driven values on the audio thread and hands them to the real engine, without
// allocating, with the values the message thread computes.

#include "AllocationCounter.h"
#include "DescriptionRig.h"
#include "MappingTestSupport.h"
#include "ShippedResources.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::HostTest;
using namespace Kestavo::ZuzevuvEda::MappingTest;
using Kestavo::TestSupport::AllocationCounter;

namespace
{
constexpr int32_t kMacroProduct = 12;

// The processor host's controller: the audio-side mapping hooks go to the mapping manager, with
// the processor host's value mirrors as the values of the block.
class MappingProcessController : public DescriptionController, public IMappingValueSource
{
public:
    bool TakeMappingResetRequest() noexcept override
    {
        mMapping->CopyBaseValues(mBases);
        return mMapping->TakeMappingChanged();
    }

    bool EvaluateAudioThreadMapping(ParamId id, float value, bool,
                                    std::vector<std::pair<ParamId, float>>& pairs) noexcept override
    {
        mMapping->ComputeEngineValues(id, value, *this, pairs, mBases);
        return !pairs.empty();
    }

    std::optional<float> GetParamFloatValue(ParamId id) const override
    {
        return mValues->GetParamValue(id);
    }

    float GetMappingValue(ParamId id) const noexcept override { return mManager->GetMirror(id); }

    ParamMappingMgr* mMapping = nullptr;
    const TestController* mValues = nullptr;
    const ProcessDataManager* mManager = nullptr;
    MappingAudioScratch mBases;
};

class MacroProcessingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadDescriptionOnce();
        mFactories = LoadProcessorFactories(VELTRANE_PROCESSOR_MODULE, mHolder);
        ASSERT_NE(mFactories.mProcessorFactory, nullptr);
        mHandler.emplace("veltrane", kInstrument, mFactories.mProcessorFactory.get(), nullptr);
        ASSERT_TRUE(mHandler->Initialize(false));
        const float rate = 48000.0f;
        ASSERT_TRUE(mHandler->SetUpProcessing(&rate));
        BindDescriptionOnce(*mHandler);

        // The message side: the shipped instrument with its default macros.
        mValues.UseInstrument(0, &InstrumentParamDescArray::Find(kInstrument), kMacroProduct);
        mPresets.mPreset.id.instrumentId = kMacroProduct;
        ASSERT_TRUE(mMapping.Init(&mPresets, kMacroProduct, kResources));
        mValues.SetMappingManager(&mMapping);
        mMapping.InitializeSlot(0, kMacroProduct);
        mMapping.SwapSlotState(0);
        mMapping.SetReloadEnabled(true);
        mMapping.ReloadSlots(0);

        // The audio side, its mirrors following every value the message side writes.
        mController.mMapping = &mMapping;
        mController.mValues = &mValues;
        mController.mManager = &mManager;
        mSlots.mHandler = &*mHandler;
        mManager.SetUp(&mController, &mSlots);
        mManager.SetUpSlot(0);
        mValues.mOnFloatWrite = [this](ParamId id, float value) { mManager.SetMirror(id, value); };
        mHost.numSamples = 64;
        mHost.inputParameterChanges = &mChanges;
    }

    void TearDown() override
    {
        mValues.mOnFloatWrite = nullptr;
        mManager.ClearQueues(0, true);
        mHandler.reset();
    }

    // The engine's value of a parameter in the block's changes; none when it is not there.
    std::optional<float> Sent(const std::vector<Processor::ParameterChange>& changes,
                              const std::string& name)
    {
        const ParamId id = Id(name);
        const auto index = static_cast<uint32_t>(Descriptor(id).mEngineParamIndex);
        const auto found = std::find_if(changes.begin(), changes.end(),
                                        [index](const Processor::ParameterChange& c)
                                        { return c.mParameterId == index; });
        if (found == changes.end())
        {
            return std::nullopt;
        }
        Processor::ParameterChange expected{};
        EXPECT_TRUE(mHandler->CreateParameterPacket(Descriptor(id), mValues.Get(name), &expected));
        EXPECT_EQ(found->mValue, expected.mValue) << name;
        return found->mValue;
    }

    std::vector<Processor::ParameterChange> Prepare()
    {
        EXPECT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
        return {mRecord.mInputParameterChanges,
                mRecord.mInputParameterChanges + mRecord.mInputParameterChangeCount};
    }

    TestController mValues;
    FakePresetSide mPresets;
    ParamMappingMgr mMapping{mValues};
    MappingProcessController mController;
    OneSlotHost mSlots;
    DynamicLibrary mHolder;
    ProcessorFactoryPair mFactories;
    std::optional<PlugInHandler> mHandler;
    ProcessDataManager mManager{ProcessDataManager::TimerMode::Manual};
    ProcessDataWithBuffers mRecord;
    Steinberg::Vst::ProcessData mHost{};
    ParameterChangeList mChanges;
    ParameterChangeList mMove;
};

TEST_F(MacroProcessingTest, HostMovesAMacroAndTheEngineGetsItsTargetsWithoutAllocating)
{
    mChanges.Add(Id("__Macro1"), {{0, 0.5}});
    Prepare(); // the first block sizes what it keeps

    const float cutoff = mValues.Get("VcfCutoff");
    mMove.Add(Id("__Macro1"), {{16, 1.0}});
    mHost.inputParameterChanges = &mMove;
    std::vector<Processor::ParameterChange> changes;
    {
        AllocationCounter counter;
        ASSERT_TRUE(mManager.SetUpKestavoProcessData(mHost, mRecord, 0, *mHandler, true));
        EXPECT_EQ(counter.Count(), 0);
    }
    changes.assign(mRecord.mInputParameterChanges,
                   mRecord.mInputParameterChanges + mRecord.mInputParameterChangeCount);

    // The message thread's own computation of the same move gives the values the engine got.
    mValues.Edit("__Macro1", 1.0f);
    EXPECT_NEAR(mValues.Get("VcfCutoff"), std::min(cutoff + 0.3f, 1.0f), 1e-5f);
    for (const char* name : {"VcfCutoff", "VcfEnv", "Resonator Gain 3"})
    {
        EXPECT_TRUE(Sent(changes, name).has_value()) << name;
    }
    const auto cutoffChange = std::find_if(
        changes.begin(), changes.end(),
        [&](const Processor::ParameterChange& c) {
            return c.mParameterId ==
                   static_cast<uint32_t>(Descriptor(Id("VcfCutoff")).mEngineParamIndex);
        });
    ASSERT_NE(cutoffChange, changes.end());
    EXPECT_EQ(cutoffChange->mSampleOffset, 16);
    // Parameters of other macros are not touched.
    EXPECT_FALSE(Sent(changes, "VerbMix").has_value());
}
} // namespace
