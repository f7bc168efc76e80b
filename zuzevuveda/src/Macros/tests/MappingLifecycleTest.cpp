// Starting the mapping manager, its checks of the instrument's macro definitions, the current slot
// that the editor's tab and the hardware slot buttons select.

#include "MappingTestSupport.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::MappingTest;
using Kestavo::TestSupport::LogCapture;

namespace
{
class MappingLifecycleTest : public MappingFixture
{
};

TEST_F(MappingLifecycleTest, MacroDefinitionsMustAgree)
{
    InstrumentBuilder builder;
    builder.Reserved(2).Macros(3, 2, 2, false).Data("__Macro1_Name", 32).Data("__Macro2_Name", 32);
    mSet = builder.Build();
    // The two name parameters carry the role; three macros have only two names.
    for (const char* name : {"__Macro1_Name", "__Macro2_Name"})
    {
        mSet->GetMutableDescriptor(*mSet->GetValueIndexByName(name))
            ->SetRole(MappingRole::is_macro_name_param);
    }
    mSet->RebuildDerivedLists();
    mController.UseInstrument(0, mSet.get(), kProduct);
    ParamMappingMgr manager(mController);
    LogCapture capture;
    SlotMapping record;
    EXPECT_FALSE(manager.CollectMacroParameters(record, 0, kProduct, 3));
    EXPECT_TRUE(capture.Contains("There is 3 macro parameters, but there is 2 parameters to give "
                                 "the name of these macros. These numbers should be equal."));
    ASSERT_EQ(record.mMacroNameIds.size(), 3u);
    EXPECT_EQ(record.mMacroNameIds[2], kNoTarget);
    EXPECT_FALSE(manager.CollectMacroParameters(record, 0, kProduct, 2));
    EXPECT_TRUE(capture.Contains("The parameter Macro Edited has 2 macros, but there are actually "
                                 "3 macro parameters defined in the XML."));
}

TEST_F(MappingLifecycleTest, InstrumentsWithoutDrivingParametersAreReported)
{
    InstrumentBuilder builder;
    builder.Float("Cutoff");
    mSet = builder.Build();
    mController.UseInstrument(0, mSet.get(), kProduct);
    mController.UseInstrument(1, mSet.get(), 104); // an effect: nothing to report
    ParamMappingMgr manager(mController);
    SlotMapping record;
    LogCapture capture;
    manager.InitMappableParameters(record, 1, 104);
    EXPECT_EQ(capture.Count("Couldn't find any mappable parameters"), 0u);
    manager.InitMappableParameters(record, 0, kProduct);
    EXPECT_EQ(capture.Count("Couldn't find any mappable parameters"), 1u);
}

TEST_F(MappingLifecycleTest, InitTwiceKeepsTheFirstPresetSide)
{
    InstrumentBuilder builder;
    builder.Float("Cutoff").Reserved(1).Macros(1, 2, 2);
    Start(builder);
    FakePresetSide other;
    EXPECT_TRUE(mManager->Init(&other, kProduct, mFolder.Path().string()));
    mManager->SetEditedMacroIndex(0);
    mManager->AssignToMacro(Id("Cutoff"));
    EXPECT_FALSE(mUndo.mLambdas.empty()); // still the first side's undo history
    EXPECT_FALSE(mManager->InitializeSlot(3, kProduct));
}

// The editor's tab and the hardware slot buttons.
class SlotSelectionTest : public MappingFixture
{
protected:
    void SetUp() override
    {
        InstrumentBuilder builder;
        builder.Float("Cutoff")
            .Reserved(1)
            .Float("MapControllerTab", 0.0f, true)
            .Float("ControllerTabSelect1", 0.0f, true)
            .Float("ControllerTabSelect2", 0.0f, true)
            .Float("ControllerTabSelect3", 0.0f, true)
            .Macros(1, 2, 2);
        Start(builder);
    }
};

TEST_F(SlotSelectionTest, TabSelectsTheSlotTheEditorShows)
{
    mController.Edit("MapControllerTab", 0.4f, 2); // 0.4 x 3 = 1.2
    EXPECT_EQ(mManager->GetCurrentSlot(), 1u);
    mController.Edit("MapControllerTab", 1.0f, 2); // 3, held at 2
    EXPECT_EQ(mManager->GetCurrentSlot(), 2u);
    mController.Edit("MapControllerTab", 0.0f, 4); // a preset load does not move it
    EXPECT_EQ(mManager->GetCurrentSlot(), 2u);
    EXPECT_EQ(mPresets.mBrowserSlots, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(mPresets.mIndicatorUpdates, 2);
}

TEST_F(SlotSelectionTest, ReleasingAnUnusedSlotButtonSelectsItsSlot)
{
    mController.Edit("ControllerTabSelect2", 1.0f, 0);
    EXPECT_EQ(Get("SplitPointMode"), 1.0f);
    mController.Edit("ControllerTabSelect2", 0.0f, 0);
    EXPECT_EQ(Get("SplitPointMode"), 0.0f);
    EXPECT_EQ(mPresets.mSelections, std::vector<int32_t>{1});

    // A key played while the button is held: no selection.
    mController.Edit("ControllerTabSelect2", 1.0f, 0);
    mManager->SetHeldButtonUsed(true);
    mController.Edit("ControllerTabSelect2", 0.0f, 0);
    EXPECT_EQ(mPresets.mSelections.size(), 1u);

    // Both part buttons held together: no selection either.
    mController.Edit("ControllerTabSelect2", 1.0f, 0);
    mController.Edit("ControllerTabSelect3", 1.0f, 0);
    mController.Edit("ControllerTabSelect2", 0.0f, 0);
    mController.Edit("ControllerTabSelect3", 0.0f, 0);
    EXPECT_EQ(mPresets.mSelections.size(), 1u);

    // An accepted selection moves the tab by half a step per slot index.
    mPresets.mAcceptSelection = true;
    mController.Edit("ControllerTabSelect3", 1.0f, 0);
    mController.Edit("ControllerTabSelect3", 0.0f, 0);
    EXPECT_FLOAT_EQ(Get("MapControllerTab"), 1.0f);
}

TEST_F(SlotSelectionTest, ReloadWritesTheTabOfTheCurrentSlot)
{
    Reload();
    EXPECT_EQ(mManager->GetCurrentSlot(), 0u);
    EXPECT_EQ(Get("MapControllerTab"), 0.0f);
    EXPECT_EQ(mPresets.mBrowserSlots.back(), 0u);
    EXPECT_FALSE(mManager->IsReloading());

    // Without the browser controller the reload reports it and can run again afterwards.
    mPresets.mBrowser = false;
    EXPECT_THROW(Reload(), std::runtime_error);
    EXPECT_FALSE(mManager->IsReloading());
    mPresets.mBrowser = true;
    const size_t before = mPresets.mBrowserSlots.size();
    Reload();
    EXPECT_EQ(mPresets.mBrowserSlots.size(), before + 1);
}
} // namespace
