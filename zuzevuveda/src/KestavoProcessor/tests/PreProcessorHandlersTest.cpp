// The handlers for modules with a pre-processor: one shared pre-processor engine whose
// parameters continue the main engine's ids, values kept aside while it belongs to another
// engine, and the factory that picks the handler.

#include "KestavoProcessor/LoadProcessorFactories.h"
#include "KestavoProcessor/MultiPlugInHandler.h"
#include "KestavoProcessor/PrePlugInHandler.h"
#include "ProbeEngine.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::Processor;
using Kestavo::HostTest::ProbeEngine;
using Kestavo::HostTest::ProbeParameter;

namespace
{
// Makes probe engines with the given parameters; keeps pointers to them (the handlers own them).
class ProbeMaker : public IProcessorFactory
{
public:
    // Takes the list by value and moves it in; every engine made later gets its own copy, so a
    // value set on one engine does not show in the next.
    explicit ProbeMaker(std::vector<ProbeParameter> parameters)
        : mParameters(std::move(parameters))
    {
    }

    std::int32_t GetInterfaceVersion() noexcept override { return 5; }

    IProcessor* CreateProcessor() override
    {
        // The probe engine starts with three parameters of its own. The list and the count in its
        // info are both replaced, because the host can read either and they have to agree.
        auto* engine = new ProbeEngine(5, 16);
        engine->mParameters = mParameters;
        engine->mInfo.mParameterNumber = static_cast<std::int32_t>(mParameters.size());
        mMade.push_back(engine);
        return engine;
    }

    // Pointers without ownership, in order of creation. An entry is valid as long as the handler
    // that owns the engine lives.
    std::vector<ProbeEngine*> mMade;

private:
    std::vector<ProbeParameter> mParameters;
};

std::vector<ProbeParameter> MainParameters(std::size_t count)
{
    std::vector<ProbeParameter> parameters;
    for (std::size_t i = 0; i < count; ++i)
    {
        // The id of -1 makes the probe engine report the index as id, so 154 parameters take the
        // ids 0 to 153.
        parameters.push_back({"Main" + std::to_string(i), 0, -1, 0.0f});
    }
    return parameters;
}

// One module with both factories and the slot for the shared pre-processor handler. The tests
// declare their handlers after it, so those are destroyed before the shared handler and the
// factories.
struct Module
{
    Module()
    {
        mFactories.mProcessorFactory = std::make_unique<ProbeMaker>(MainParameters(154));
        mFactories.mPreProcessorFactory = std::make_unique<ProbeMaker>(std::vector<ProbeParameter>{
            {"Drive", 0, -1, 0.0f}, {"PresetLoading", 0, -1, 0.0f}, {"Tone", 4, -1, 0.0f}});
    }

    // The cast holds because the constructor puts a ProbeMaker in both places.
    ProbeMaker& Main() { return static_cast<ProbeMaker&>(*mFactories.mProcessorFactory); }

    ProbeMaker& Pre() { return static_cast<ProbeMaker&>(*mFactories.mPreProcessorFactory); }

    // The first call fills mShared through the reference it passes; later calls on the same module
    // find it filled and share it.
    std::unique_ptr<PlugInHandler> Make()
    {
        auto handler = CreatePlugInHandler("probe", 12, mFactories, mShared, nullptr);
        EXPECT_TRUE(handler->Initialize(false));
        return handler;
    }

    ProcessorFactoryPair mFactories;
    std::unique_ptr<PrePlugInHandler> mShared;
};

// The meaning of index depends on the target. For PreProcessor it is the id with the offset
// included, such as 154; for SharedByPreAndProcessor it is the main engine's index, and second
// carries the pre-processor's id.
ParameterDescriptors Descriptor(ParamTransmission target, std::int32_t index,
                                std::optional<std::uint32_t> second = std::nullopt,
                                bool immediate = false)
{
    ParameterDescriptors descriptor;
    descriptor.name = "P";
    descriptor.mTransmission = target;
    descriptor.mEngineParamIndex = index;
    descriptor.mPreProcessorParamIndex = second;
    descriptor.send_to_prepro_during_transition = immediate;
    return descriptor;
}
} // namespace

// Without a second factory there is nothing to share, so the slot passed by reference has to stay
// empty.
TEST(PreProcessorHandlersTest, AModuleWithoutPreProcessorGetsAPlainHandler)
{
    ProcessorFactoryPair factories;
    factories.mProcessorFactory = std::make_unique<ProbeMaker>(MainParameters(3));
    std::unique_ptr<PrePlugInHandler> shared;
    auto handler = CreatePlugInHandler("probe", 12, factories, shared, nullptr);
    EXPECT_EQ(dynamic_cast<MultiPlugInHandler*>(handler.get()), nullptr);
    EXPECT_EQ(shared, nullptr);
}

// The engine made first owns the pre-processor at the start, the second is attached but inactive.
// With the offset of 154, Drive, PresetLoading and Tone get the ids 154, 155 and 156, while 153 is
// still the main engine's last parameter.
TEST(PreProcessorHandlersTest, TheFirstEngineCreatesTheSharedPreProcessorTheSecondSharesIt)
{
    Module module;
    auto first = module.Make();
    auto second = module.Make();
    auto* a = dynamic_cast<MultiPlugInHandler*>(first.get());
    auto* b = dynamic_cast<MultiPlugInHandler*>(second.get());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(module.mShared, nullptr);
    EXPECT_EQ(a->GetPreProcessorHandler(), module.mShared.get());
    EXPECT_EQ(b->GetPreProcessorHandler(), module.mShared.get());
    EXPECT_TRUE(a->IsPreProcessorActive());
    EXPECT_FALSE(b->IsPreProcessorActive());
    EXPECT_EQ(module.Pre().mMade.size(), 1u);

    // The pre-processor's ids continue the main engine's 154.
    EXPECT_EQ(module.mShared->GetIdOffset(), 154);
    EXPECT_EQ(a->FindPreProcessorParamIdByName("Drive"), 154);
    EXPECT_EQ(module.mShared->GetPresetLoadingId(), 155);
    EXPECT_EQ(b->FindPreProcessorParamIdByName("Drive"), std::nullopt) << "inactive";
    EXPECT_TRUE(a->IsPreProcessorParameter(154));
    EXPECT_FALSE(a->IsPreProcessorParameter(153));
    EXPECT_EQ(a->GetPreProcessorStepCount(156), 4);

    // Id 154 less the offset of 154 gives index 0, which is Drive.
    ParameterChange change{154, 0, 0.7f};
    a->SetParameterNow(change);
    ProbeEngine& pre = *module.Pre().mMade[0];
    EXPECT_EQ(pre.mParameters[0].mValue, 0.7f) << "engine index 0";
}

TEST(PreProcessorHandlersTest, InactiveValuesWaitAndArriveBetweenPresetLoadingFlags)
{
    Module module;
    auto first = module.Make();
    auto second = module.Make();
    auto& b = dynamic_cast<MultiPlugInHandler&>(*second);
    ProbeEngine& pre = *module.Pre().mMade[0];
    // Drops whatever arrived while the handlers were set up, so the list compared below holds just
    // what this test causes.
    pre.mDirectChanges.clear();

    // Three values for one id leave a single kept value, the last. Together with the one for id
    // 156 that makes the two counted below.
    for (const float value : {0.1f, 0.2f, 0.3f})
    {
        EXPECT_TRUE(b.SetParameter(Descriptor(ParamTransmission::PreProcessor, 154), value));
    }
    b.SetParameterNow({156, 0, 0.9f});
    EXPECT_TRUE(pre.mDirectChanges.empty()) << "nothing reaches the pre-processor while inactive";
    EXPECT_EQ(b.GetDeferredValueCount(), 2u);

    b.SetPreProcessorActive(true);
    // Pairs of engine index and value. Index 1 is PresetLoading: it goes to 1 before the kept
    // values and back to 0 after them, so the engine sees them as one load.
    const std::vector<std::pair<std::uint32_t, float>> expected = {
        {1, 1.0f}, {0, 0.3f}, {2, 0.9f}, {1, 0.0f}};
    EXPECT_EQ(pre.mDirectChanges, expected);
    EXPECT_EQ(b.GetDeferredValueCount(), 0u);
}

TEST(PreProcessorHandlersTest, ImmediateParametersReachThePreProcessorWhileInactive)
{
    Module module;
    auto first = module.Make();
    auto second = module.Make();
    auto& b = dynamic_cast<MultiPlugInHandler&>(*second);
    ProbeEngine& pre = *module.Pre().mMade[0];

    // This older value must not survive the immediate one below, or a later activation would put
    // 0.2 back over 0.6.
    b.SetParameter(Descriptor(ParamTransmission::PreProcessor, 154), 0.2f); // kept aside
    // A plain ParameterChange has no descriptor and so no immediate flag; registering the id is
    // what lets the handler recognise it in SetParameterNow.
    b.AddImmediatePreProcessorParameter(154);
    pre.mDirectChanges.clear();
    EXPECT_TRUE(
        b.SetParameter(Descriptor(ParamTransmission::PreProcessor, 154, std::nullopt, true), 0.6f));
    EXPECT_EQ(pre.mDirectChanges, (std::vector<std::pair<std::uint32_t, float>>{{0, 0.6f}}));
    EXPECT_EQ(b.GetDeferredValueCount(), 0u) << "the kept value of that id is dropped";

    b.SetParameterNow({154, 0, 0.4f});
    EXPECT_EQ(pre.mParameters[0].mValue, 0.4f);
}

TEST(PreProcessorHandlersTest, ADescriptorForBothEnginesSetsBothAndFailsWhenEitherRefuses)
{
    Module module;
    auto handler = module.Make();
    ProbeEngine& main = *module.Main().mMade[0];
    ProbeEngine& pre = *module.Pre().mMade[0];

    // The main engine gets index 3 as it stands, the pre-processor gets 156 - 154 = 2.
    EXPECT_TRUE(handler->SetParameter(
        Descriptor(ParamTransmission::SharedByPreAndProcessor, 3, 156), 0.25f));
    EXPECT_EQ(main.mParameters[3].mValue, 0.25f);
    EXPECT_EQ(pre.mParameters[2].mValue, 0.25f) << "through the second id";

    // 999 - 154 = 845 lies beyond the three pre-processor parameters. The main engine would take
    // index 3, yet the result is false because both have to accept.
    EXPECT_FALSE(
        handler->SetParameter(Descriptor(ParamTransmission::SharedByPreAndProcessor, 3, 999), 0.5f))
        << "the pre-processor has no index 999 - 154";
    EXPECT_FALSE(handler->SetParameter(
        Descriptor(ParamTransmission::SharedByPreAndProcessor, 500, 156), 0.5f))
        << "the main engine has no index 500";
}
