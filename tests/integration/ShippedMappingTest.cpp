// The shipped mapping configuration against the shipped instrument description, as the plug-in
// reads them: every destination names a parameter, and the default macros load and play.

#include "KestavoProcessor/description/ContentLoader.h"
#include "MappingTestSupport.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "ShippedResources.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::MappingTest;
using Kestavo::TestSupport::LogCapture;

namespace
{

// The description is loaded once for the suite, while each test gets a new controller, preset side
// and mapping manager, so edits made by one test do not reach the next.
class ShippedMappingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Other suites of this process register processors of their own.
        ProcessorDescriptors::ReleaseInstance();
        // Static, so the loader outlives this function instead of being destroyed before the first
        // test runs.
        static ContentLoader loader(kInstrumentId, true, HostType::Unknown);
        ASSERT_EQ(loader.Load(kResources + "/veltrane_vst3.xml"), kLoaded);
    }

    void SetUp() override
    {
        mController.UseInstrument(0, &InstrumentParamDescArray::Find(kInstrumentId), kInstrumentId);
        mPresets.mPreset.id.instrumentId = kInstrumentId;
        mPresets.mPreset.id.name = "Init";
        mPresets.mUndo = &mUndo;
        // Capturing starts before Init, so a warning from reading the configuration, filling the
        // slot or reloading it fails the check at the end of SetUp.
        LogCapture capture(LogLevel::Warning);
        ASSERT_TRUE(mManager.Init(&mPresets, kInstrumentId, kResources));
        mController.SetMappingManager(&mManager);
        ASSERT_TRUE(mManager.InitializeSlot(0, kInstrumentId));
        mManager.SwapSlotState(0);
        mManager.SetReloadEnabled(true);
        mManager.ReloadSlots(0);
        EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
    }

    // Both numbers count from 1: Target(2, 1) reads the data parameter Macro2_Mapped1. Its first
    // four bytes are the target's parameter id, copied out with memcpy because raw bytes need not
    // be aligned for an int32_t.
    ParamId Target(size_t macro, size_t index) const
    {
        const auto data = mController.GetParamDataValue(
            mController.Id("Macro" + std::to_string(macro) + "_Mapped" + std::to_string(index)));
        int32_t value = -1;
        std::memcpy(&value, data->data(), sizeof(value));
        return static_cast<ParamId>(value);
    }

    TestController mController;
    RecordingUndo mUndo;
    FakePresetSide mPresets;
    // Declared last, so it is destroyed first, while the controller and preset side it was given
    // still exist.
    ParamMappingMgr mManager{mController};
};

TEST_F(ShippedMappingTest, EveryDestinationNamesAParameter)
{
    const auto& macros = mManager.GetConfiguration().GetMacroDefaults()[kInstrumentId];
    ASSERT_EQ(macros.size(), 4u);
    const InstrumentParamDesc& set = InstrumentParamDescArray::Find(kInstrumentId);
    for (const DefaultMacro& macro : macros)
    {
        EXPECT_LE(macro.destinations.size(), 8u) << macro.name; // the description's capacity
        for (const MappingDestination& destination : macro.destinations)
        {
            EXPECT_TRUE(set.GetValueIndexByName(destination.name)) << destination.name;
            // A conditional target names the parameter it tests and one parameter per outcome.
            // Both outcomes are checked, including the one the default sound does not select.
            for (const ConditionalTarget& target : destination.targets)
            {
                EXPECT_TRUE(set.GetValueIndexByName(target.if_name)) << target.if_name;
                EXPECT_TRUE(set.GetValueIndexByName(target.param)) << target.param;
                EXPECT_TRUE(set.GetValueIndexByName(target.else_param)) << target.else_param;
            }
        }
    }
}

TEST_F(ShippedMappingTest, DefaultMacrosLoadWithTheirNamesAndTargets)
{
    EXPECT_EQ(mManager.GetSlot(0).mMacroNames,
              (std::vector<std::string>{"Brightness", "Ensemble", "Space", "Motion"}));
    EXPECT_EQ(Target(1, 1), mController.Id("VcfCutoff"));
    EXPECT_EQ(Target(1, 3), mController.Id("Resonator Gain 3"));
    // Shows that the default targets of Brightness end at the third place.
    EXPECT_EQ(Target(1, 4), kNoTarget);
    EXPECT_EQ(Target(2, 1), mController.Id("PhaserDepth1")); // the phaser is the first effect
    EXPECT_EQ(Target(3, 1), mController.Id("VerbMix"));
    EXPECT_EQ(Target(4, 3), mController.Id("Crescendo"));

    // The chorus selected: reloading takes the chorus depth.
    mController.Edit("Fx1Type", 1.0f, 4);
    // The reload makes the choice again with the edited Fx1Type, replacing the PhaserDepth1 target
    // seen above.
    mManager.ReloadSlots(0);
    EXPECT_EQ(Target(2, 1), mController.Id("ChorusAmount"));
}

TEST_F(ShippedMappingTest, BrightnessOpensTheFilterFromWhereTheSoundIs)
{
    const float cutoff = mController.Get("VcfCutoff");
    const float macro = mController.Get("__Macro1");
    // Loading the defaults changes nothing that can be heard.
    EXPECT_NEAR(mController.Get("VcfCutoff"), cutoff, 1e-6f);
    mController.Edit("__Macro1", 1.0f);
    // Full macro adds 0.3, limited to 1: a cutoff of 0.5 gives 0.8, and 0.8 gives 1.
    EXPECT_NEAR(mController.Get("VcfCutoff"), std::min(cutoff + 0.3f, 1.0f), 1e-5f);
    mController.Edit("__Macro1", 0.0f);
    // The offset counts from the loaded cutoff, not from the value the previous edit left: 0.5
    // gives 0.2 here, although the parameter stood at 0.8.
    EXPECT_NEAR(mController.Get("VcfCutoff"), std::max(cutoff - 0.3f, 0.0f), 1e-5f);
    // Putting the macro back must restore the cutoff even if an edit above hit a limit, so the
    // limited value must not replace the base.
    mController.Edit("__Macro1", macro);
    EXPECT_NEAR(mController.Get("VcfCutoff"), cutoff, 1e-5f);
}
} // namespace
