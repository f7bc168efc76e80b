/*
 * Reads the shipped actions file against the shipped parameter description and checks that the two
 * agree and that a few actions work. The description is loaded once for the suite. Each test then
 * gets a new controller and reads the actions into slot 0, so a test starts from a fully wired
 * slot and acts by setting parameters by name.
 */
#include "ActionTestSupport.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Params/InstrumentParamDescArray.h"
#include "actions/ParamReseter.h"
#include "actions/ParamReseterOnLoad.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
// The plug-in's own instrument.
constexpr int32_t kInstrumentId = 12;

// The shipped actions file read against the shipped description, as the plug-in reads them.
class ShippedActionsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static, so the loader outlives this function and is still there when the tests run.
        static ContentLoader loader(kInstrumentId, true, HostType::Unknown);
        ASSERT_EQ(
            loader.Load(std::string(VELTRANE_SOURCE_DIR) + "/data/resources/veltrane_vst3.xml"),
            kLoaded);
    }

    void SetUp() override
    {
        // The slot needs its instrument before the read, because parameter names are resolved per
        // slot.
        mController.SetSlotInstrument(0, &InstrumentParamDescArray::Find(kInstrumentId),
                                      kInstrumentId);
        mController.SetPresetManager(&mPresets);
        TestSupport::LogCapture capture(LogLevel::Warning);
        ActionsFileReader(mController)
            .ReadActionsFile({0, mContainers, mLimiters},
                             std::string(VELTRANE_SOURCE_DIR) +
                                 "/data/resources/veltrane_vst3_actions.xml");
        // A single line at warning level or above during the read fails the test.
        EXPECT_TRUE(capture.Lines().empty()) << capture.Dump();
    }

    ParamId Id(const std::string& name) const
    {
        // An unknown name is reported but doesn't stop the test; the caller still receives
        // kNoParamId.
        const ParamId id = mController.ResolveParamName(0, name);
        EXPECT_NE(id, kNoParamId) << name;
        return id;
    }

    // Declared first and so destroyed last, after the limiters and containers that were filled
    // while reading with it.
    StandaloneActionController mController;
    FakePresetManager mPresets;
    PolyLimiterTable mLimiters;
    ActionSlotContainers mContainers;
};

TEST_F(ShippedActionsTest, LoadsAgainstTheDescription)
{
    EXPECT_EQ(mContainers.mActions.size(), 4u);
    ASSERT_TRUE(mContainers.mEngineCache);
    EXPECT_EQ(mContainers.mEngineCache->GetTotalMaxCount(), 2u);
    ASSERT_TRUE(mLimiters[0]);

    // The limiter tells the processor host the whole keyboard.
    mLimiters[0]->SetPolyphony(kInstrumentId, false);
    // The expected normalized value is 128 / 512 = 0.25.
    EXPECT_FLOAT_EQ(mController.GetParamValue(Id("PolyLimiter")), 128.0f / 512.0f);
    mLimiters[0]->SetPolyphony(0, false);
}

TEST_F(ShippedActionsTest, PanicReleasesTheOnScreenKeys)
{
    for (const char* key : {"Key1", "Key25", "Key49"})
    {
        mController.SetValue(Id(key), 1.0f);
    }
    mController.SetValue(Id("VST3_CtrlAllSoundsOff"), 1.0f);
    for (const char* key : {"Key1", "Key25", "Key49"})
    {
        EXPECT_EQ(mController.GetParamValue(Id(key)), 0.0f) << key;
    }
    // A preset load lets go of the panic and the preset buttons.
    mController.SetValue(Id("NextPreset"), 1.0f);
    mController.SetPresetLoading(true);
    mPresets.MakePresetCurrent();
    EXPECT_EQ(mController.GetParamValue(Id("VST3_CtrlAllSoundsOff")), 0.0f);
    EXPECT_EQ(mController.GetParamValue(Id("NextPreset")), 0.0f);
}
} // namespace
