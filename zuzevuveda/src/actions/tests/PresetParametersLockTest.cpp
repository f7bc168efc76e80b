/*
 * Checks a lock that carries chosen parameter values through a preset load. Switching the lock
 * parameter on takes a copy of the values; a load then overwrites the parameters, and ApplyLock
 * writes the kept values back where they differ, reports them to the preset manager as modified
 * and returns whether it wrote. LoadPreset runs that order: the values are set between the two
 * loading calls and ApplyLock comes last.
 */
#include "actions/PresetParametersLock.h"

#include "ActionTestSupport.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
class PresetParametersLockTest : public ActionTest
{
protected:
    void SetUp() override
    {
        DescriptorSetBuilder builder;
        builder.Float("Lock").Float("Level", true, 0.2f).Float("Other").Data("Curve", 4);
        UseDescriptors(builder);
        mController.SetPresetManager(&mPresets);
        // Level is named twice; the modified list checked in the first test still holds it once.
        ASSERT_EQ(Read(R"(<rootnode><preset_parameters_lock lock="Lock">
            <param name="Level"/><param name="Curve"/><param name="Level"/>
        </preset_parameters_lock></rootnode>)"),
                  "");
        ASSERT_EQ(mContainers[0].mLocks.size(), 1u);
        mLock = mContainers[0].mLocks.front().get();
    }

    // A preset load that sets the values, then the load step's call.
    bool LoadPreset(float level, std::vector<uint8_t> curve)
    {
        // The writes between the two calls are marked as a load, so they do not replace the locked
        // values.
        mController.SetPresetLoading(true);
        Set("Level", level, ActionSource::kPresetLike);
        mController.SetParamValue(ActionSource::kPresetLike, Id("Curve"),
                                  ParamValue(curve.data(), curve.size()));
        mController.SetPresetLoading(false);
        return mLock->ApplyLock();
    }

    // Not owned: the lock belongs to mContainers[0] and is set once SetUp has read the element.
    PresetParametersLock* mLock = nullptr;
};

TEST_F(PresetParametersLockTest, KeepsLockedValuesAcrossALoad)
{
    const std::vector<uint8_t> edited = {1, 2, 3, 4};
    Set("Level", 0.6f);
    mController.SetParamValue(0, Id("Curve"), ParamValue(edited.data(), edited.size()));
    Set("Lock", 1.0f);
    EXPECT_TRUE(LoadPreset(0.9f, {9, 9, 9, 9}));
    EXPECT_EQ(Value("Level"), 0.6f);
    EXPECT_EQ(*mController.GetParamDataValue(Id("Curve")), edited);
    EXPECT_EQ(mPresets.mModified, (std::vector<uint32_t>{Id("Level"), Id("Curve")}));

    // A load that leaves the kept values as they are writes nothing.
    mPresets.mModified.clear();
    EXPECT_FALSE(LoadPreset(0.6f, edited));
    EXPECT_TRUE(mPresets.mModified.empty());
}

TEST_F(PresetParametersLockTest, UnlockedWritesNothingButFollowsEdits)
{
    Set("Level", 0.4f);
    EXPECT_FALSE(LoadPreset(0.9f, {0, 0, 0, 0}));
    EXPECT_EQ(Value("Level"), 0.9f);
    // The edit before the load was kept, the load's value was not: locking now snapshots 0.9.
    Set("Lock", 0.51f);
    EXPECT_TRUE(LoadPreset(0.1f, {0, 0, 0, 0}));
    EXPECT_EQ(Value("Level"), 0.9f);
}

TEST_F(PresetParametersLockTest, IgnoresLoadsRestoresAndEditorBuilds)
{
    Set("Lock", 1.0f);
    mController.SetRestoringState(true);
    Set("Level", 0.7f);
    mController.SetRestoringState(false);
    mController.SetBuildingEditor(true);
    Set("Level", 0.8f);
    mController.SetBuildingEditor(false);
    // Level now stands at 0.3, yet none of the three writes (0.7, 0.8 and 0.3) has reached the
    // kept copy.
    Set("Level", 0.3f, ActionSource::kPresetLock);
    // No load is needed here: the present 0.3 differs from the kept 0.2, so ApplyLock writes and
    // returns true.
    EXPECT_TRUE(mLock->ApplyLock());
    // The snapshot taken when the lock went on (the default 0.2) is what comes back.
    EXPECT_EQ(Value("Level"), 0.2f);
}

TEST_F(PresetParametersLockTest, Refusals)
{
    EXPECT_EQ(Read(R"(<rootnode><preset_parameters_lock lock="Nope"/></rootnode>)"),
              "[PresetParametersLock] Lock parameter not found");
    EXPECT_EQ(Read(R"(<rootnode><preset_parameters_lock lock="Lock"><param name="Z"/>
        </preset_parameters_lock></rootnode>)"),
              "[PresetParametersLock] Lockable parameter not found: Z");
    EXPECT_EQ(Read(R"(<rootnode><preset_parameters_lock/></rootnode>)"),
              "Attribute (lock) required not defined");
}
} // namespace
