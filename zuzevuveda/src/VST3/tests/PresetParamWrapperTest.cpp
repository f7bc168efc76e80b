// The preset parameter wrapper on the shipped description: capture and apply, defaults, the
// reset and optimise options, data sizes, versioned values and the version text.
#include "VST3/PresetParamWrapper.h"

#include "ControllerFixture.h"
#include "Params/InstrumentParamDescArray.h"
#include "Preset/PresetData.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::PresetData;

/** Gives a shipped descriptor an option for one test and takes it back after. */
class ScopedFlag
{
public:
    // Changes the controller's own descriptor, not a copy, so the option takes effect for any
    // wrapper built on that controller. mWas is read in the member list, before the body sets the
    // flag, and so keeps the earlier state.
    ScopedFlag(ParamId id, ParamFlag flag, const BaseController& controller)
        : mDescriptor(const_cast<ParameterDescriptors&>(controller.GetParamDescriptor(id)))
        , mFlag(flag)
        , mWas(mDescriptor.HasFlag(flag))
    {
        mDescriptor.SetFlag(flag, true);
    }

    // Puts back the state found at the start instead of clearing the flag, so a descriptor that
    // shipped with the option keeps it. As a destructor it also runs when an ASSERT leaves the
    // test early.
    ~ScopedFlag() { mDescriptor.SetFlag(mFlag, mWas); }

private:
    // Must stay declared before mWas, whose initialiser reads the flag through this reference.
    ParameterDescriptors& mDescriptor;
    ParamFlag mFlag;
    bool mWas;
};

class PresetParamWrapperTest : public TestSupport::ControllerFixture
{
protected:
    // Carries an identity but no parameters, so each key a test does not add counts as missing.
    // The instrument id 12 is the one for which the wrapper knows a version.
    PresetData Preset() const
    {
        PresetData preset;
        preset.id.name = "Test";
        preset.id.pack = "Tests";
        preset.id.instrumentId = 12;
        return preset;
    }

    // Copies by explicit size, so zero bytes inside or at the end of the data stay in the text and
    // can be compared.
    std::string DataOf(ParamId id) const
    {
        const auto view = mController->GetParamDataView(id);
        return std::string(reinterpret_cast<const char*>(view.mData), view.mSize);
    }

    PresetParamWrapper mWrapper{nullptr, nullptr};
};

TEST_F(PresetParamWrapperTest, GivesTheOwnInstrumentsVersion)
{
    PresetParamWrapper wrapper(nullptr, mController);
    EXPECT_EQ(wrapper.GetInstrumentVersion(12), "2.13.4.6366");
    // An unknown instrument id gives an empty text, not the own version.
    EXPECT_EQ(wrapper.GetInstrumentVersion(99), "");
}

TEST_F(PresetParamWrapperTest, APartIsTheProcessorSlot)
{
    PresetParamWrapper wrapper(nullptr, mController);
    EXPECT_EQ(wrapper.GetParameterPart(Id("Violin")), 0);
    EXPECT_EQ(wrapper.GetParameterPart(MakeVstParamId(1, 3)), 1);
    EXPECT_EQ(wrapper.GetParameterPart(MakeInternalParamId(2, 0)), 2);

    // Only slot 0 plays: its parameters are part 0, and no other part has any.
    wrapper.PrepareApply();
    const std::vector<std::uint32_t> all = wrapper.GetParameterIds(0, 0);
    // Two empty lists would compare equal below, so the list must hold something first.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(wrapper.GetPartParamIds(0, 0), all);
    EXPECT_TRUE(wrapper.GetPartParamIds(1, 0).empty());
}

TEST_F(PresetParamWrapperTest, PreparingSelectsThePresetParameters)
{
    PresetParamWrapper wrapper(nullptr, mController);
    std::bitset<32> preset;
    // The filter is a bit set indexed by the flag's value. Comparing whole sets means that exactly
    // this one bit may be on.
    preset.set(static_cast<size_t>(ParamFlag::savedinpreset));
    for (const bool collect : {true, false})
    {
        // Selects something else first, so the filter left by the previous pass cannot satisfy the
        // check.
        wrapper.SelectMidiAssignableParameters();
        if (collect)
        {
            wrapper.PrepareCollect();
        }
        else
        {
            wrapper.PrepareApply();
        }
        EXPECT_EQ(wrapper.GetFilter(), preset) << collect;
        EXPECT_EQ(wrapper.GetChangeSource(), 4) << collect;
    }
}

TEST_F(PresetParamWrapperTest, SlotKeys)
{
    // Slot 0 uses the bare parameter name as its key, which is why the tests here write plain
    // names into the preset. Other slots get a prefix with their number.
    EXPECT_EQ(PresetParamWrapper::MakeSlotParameterKey(0, "Violin"), "Violin");
    EXPECT_EQ(PresetParamWrapper::MakeSlotParameterKey(2, "Violin"), "_Slot2_Violin");
}

TEST_F(PresetParamWrapperTest, AppliesPresetValuesAndDefaultsForMissingKeys)
{
    PresetParamWrapper wrapper(nullptr, mController);
    const ParamId violin = Id("Violin");
    const ParamId cutoff = Id("VcfCutoff");
    // Moves the cutoff away from where it started, so that finding the default afterwards shows
    // that the load wrote it.
    mController->SetParamValue(2, cutoff, ParamValue(0.123f));
    PresetData preset = Preset();
    // The only key in the preset: VcfCutoff is left out and has to fall back to its default.
    preset.parameters["Violin"] = 0.0f;
    wrapper.SelectPresetParametersForLoad();
    EXPECT_TRUE(wrapper.ApplyPresetToParameters(preset, 0, 0));
    EXPECT_FLOAT_EQ(mController->GetParamValue(violin), 0.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(cutoff),
                    mController->GetParamDescriptor(cutoff).mDefaultValue.GetFloat());
    // The version texts take the current ones.
    EXPECT_EQ(preset.id.instrumentVersion, "2.13.4.6366");
}

TEST_F(PresetParamWrapperTest, AMappingRangeEndLoadsAsStoredUnlessItIsInfinite)
{
    PresetParamWrapper wrapper(nullptr, mController);
    const ParamId violin = Id("Violin");
    const ParamId maximum = Id("Macro1_MaxValue1");
    const ParamId minimum = Id("Macro1_MinValue1");
    PresetData preset = Preset();
    // The same 1.4 goes to an ordinary parameter and to a mapping end: Violin is limited to 1.0,
    // while the mapping maximum keeps 1.4 and the minimum keeps -0.25.
    preset.parameters["Violin"] = 1.4f;
    preset.parameters["Macro1_MaxValue1"] = 1.4f;
    preset.parameters["Macro1_MinValue1"] = -0.25f;
    wrapper.SelectPresetParametersForLoad();
    EXPECT_TRUE(wrapper.ApplyPresetToParameters(preset, 0, 0));
    EXPECT_FLOAT_EQ(mController->GetParamValue(violin), 1.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(maximum), 1.4f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(minimum), -0.25f);

    // Infinite ends are not kept: the maximum comes out as 1 and the minimum as 0.
    preset.parameters["Macro1_MaxValue1"] = std::numeric_limits<float>::infinity();
    preset.parameters["Macro1_MinValue1"] = -std::numeric_limits<float>::infinity();
    EXPECT_TRUE(wrapper.ApplyPresetToParameters(preset, 0, 0));
    EXPECT_FLOAT_EQ(mController->GetParamValue(maximum), 1.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(minimum), 0.0f);
}

TEST_F(PresetParamWrapperTest, WithAnEmptyFilterNothingIsSet)
{
    PresetParamWrapper wrapper(nullptr, mController);
    const ParamId violin = Id("Violin");
    const float before = mController->GetParamValue(violin);
    PresetData preset = Preset();
    // Mirrors the current value about 0.5, for example 1 becomes 0, so that a write would show.
    preset.parameters["Violin"] = 1.0f - before;
    // With no flag selected no parameter passes the filter, yet the apply still reports success.
    wrapper.ClearParameterFilter();
    EXPECT_TRUE(wrapper.ApplyPresetToParameters(preset, 0, 0));
    EXPECT_FLOAT_EQ(mController->GetParamValue(violin), before);
}

TEST_F(PresetParamWrapperTest, OptimizeLoadKeepsAParameterAtItsDefault)
{
    PresetParamWrapper wrapper(nullptr, mController);
    const ParamId cutoff = Id("VcfCutoff");
    const ScopedFlag optimize(cutoff, ParamFlag::optimizeload, *mController);
    const float defaultValue = mController->GetParamDescriptor(cutoff).mDefaultValue.GetFloat();
    // The parameter already holds the value that the missing key would lead to, which is the case
    // the option is about.
    mController->SetParamValue(2, cutoff, ParamValue(defaultValue));
    mCapture.Clear();
    PresetData preset = Preset();
    wrapper.SelectPresetParametersForLoad();
    wrapper.ApplyParameter(preset, cutoff, 0);
    EXPECT_FLOAT_EQ(mController->GetParamValue(cutoff), defaultValue);
}

TEST_F(PresetParamWrapperTest, ResetOnLoadTakesTheResetValueAndIsNeverStored)
{
    PresetParamWrapper wrapper(nullptr, mController);
    const ParamId cutoff = Id("VcfCutoff");
    // Needs a name: an unnamed temporary would take the flag back at the end of this statement,
    // before the load.
    const ScopedFlag reset(cutoff, ParamFlag::resetonload, *mController);
    PresetData preset = Preset();
    // A stored value that must lose against the descriptor's reset value.
    preset.parameters["VcfCutoff"] = 0.01f;
    wrapper.SelectPresetParametersForLoad();
    wrapper.ApplyParameter(preset, cutoff, 0);
    EXPECT_FLOAT_EQ(mController->GetParamValue(cutoff),
                    mController->GetParamDescriptor(cutoff).resetvalnorm);
    wrapper.StoreParameter(preset, cutoff, 0);
    // The preset held this key from the setup above, so a leftover entry has to be removed;
    // skipping the write would not be enough.
    EXPECT_EQ(preset.parameters.count("VcfCutoff"), 0u);
}

TEST_F(PresetParamWrapperTest, StoresTheCurrentValuesOfTheSelectedParameters)
{
    PresetParamWrapper wrapper(nullptr, mController);
    const ParamId violin = Id("Violin");
    mController->SetParamValue(2, violin, ParamValue(0.0f));
    PresetData preset;
    // Sets the filter that GetParameterIds uses below, so it has to come before the loop.
    wrapper.SelectPresetParametersForSave();
    for (const std::uint32_t id : wrapper.GetParameterIds(0, 0))
    {
        wrapper.StoreParameter(preset, id, 0);
    }
    // Has to stop the test on failure: the operator[] below would insert a missing key as 0.0,
    // which is just the value expected.
    ASSERT_EQ(preset.parameters.count("Violin"), 1u);
    EXPECT_FLOAT_EQ(preset.parameters["Violin"], 0.0f);
    EXPECT_EQ(wrapper.GetParameterName(violin), "Violin");
}

struct DataSizeCase
{
    // Number of bytes put into the preset, compared with the 8 the parameter holds.
    size_t mStored;
    const char* mMessage; // fragment of the logged message, or null for none
    // Read only when there is a message; in the rows without one it has no effect.
    LogLevel mLevel;
};

class PresetDataSizeTest : public PresetParamWrapperTest,
                           public ::testing::WithParamInterface<DataSizeCase>
{
};

// The description's fixed-size data parameter of two 32-bit words stands for every size.
TEST_P(PresetDataSizeTest, FitsStoredDataToTheParameterSize)
{
    const DataSizeCase& c = GetParam();
    PresetParamWrapper wrapper(nullptr, mController);
    const ParamId id = Id("MacroAssignedParamIdChanged");
    const size_t size = mController->GetParamDescriptor(id).mDefaultValue.GetSize();
    // The expected texts and the padding below are worked out for 8 bytes, so another size in the
    // description ends the test here.
    ASSERT_EQ(size, 8u);
    PresetData preset = Preset();
    std::string stored;
    for (size_t i = 0; i < c.mStored; ++i)
    {
        // Different letters at each position make a shift or a wrong cut visible: 9 bytes give
        // "abcdefghi".
        stored += static_cast<char>('a' + i);
    }
    // Data parameters are stored as text in a map of their own, apart from the float values.
    preset.stringParameters["MacroAssignedParamIdChanged"] = stored;
    wrapper.SelectPresetParametersForLoad();
    mCapture.Clear();
    wrapper.ApplyParameter(preset, id, 0);

    // Long data is cut and short data is filled with zeros: 9 bytes lose the "i", 3 bytes become
    // "abc" and five zeros, and none at all become eight zeros.
    std::string expected = stored.substr(0, size);
    expected.resize(size, '\0');
    EXPECT_EQ(DataOf(id), expected);
    if (c.mMessage != nullptr)
    {
        EXPECT_TRUE(mCapture.Contains("preset", c.mLevel, c.mMessage)) << mCapture.Dump();
        EXPECT_TRUE(mCapture.Contains("expected:8, received: " + std::to_string(c.mStored)))
            << mCapture.Dump();
    }
    else
    {
        // Both spellings are checked because the warning contains "data size" and the error begins
        // with "Data size".
        EXPECT_FALSE(mCapture.Contains("data size")) << mCapture.Dump();
        EXPECT_FALSE(mCapture.Contains("Data size")) << mCapture.Dump();
    }
}

// Too short is a warning and too long an error. Empty data is accepted silently like an exact fit,
// although it is shorter than 8 bytes.
const DataSizeCase kDataSizeCases[] = {
    {3,
     "Unexpected data size for parameter MacroAssignedParamIdChanged in preset: Test, in "
     "bank: Tests",
     LogLevel::Warning},
    {9,
     "Data size too big for parameter MacroAssignedParamIdChanged in preset: Test, in bank: "
     "Tests",
     LogLevel::Error},
    {0, nullptr, LogLevel::Debug},
    {8, nullptr, LogLevel::Debug},
};

INSTANTIATE_TEST_SUITE_P(Sizes, PresetDataSizeTest, ::testing::ValuesIn(kDataSizeCases));

// Needs no controller: the conversion is static and works on the preset and the descriptor alone.
TEST(PresetVersionedValueTest, AListItemMovedSinceTheSavedVersionKeepsItsName)
{
    ParamItemList older{{"A", "B", "C", "D"}, {}, true};
    ParamItemList newer{{"C", "A", "B"}, {}, true};
    ParameterDescriptors descriptor;
    descriptor.name = "Mode";
    descriptor.mIsList = true;
    // The descriptor and its entries refer to the lists by pointer, so the lists must outlive
    // them.
    descriptor.mItemList = &newer;
    // Differs from the converted result 0.0, so a fall back to the default would not pass for a
    // successful move.
    descriptor.mDefaultValue = ParamValue(0.5f);
    descriptor.AddVersionedEntry({{1, 0, 0}, &older, {}});
    descriptor.AddVersionedEntry({{1, 2, 0}, &newer, {}});

    PresetData preset;
    preset.id.name = "Old";
    preset.id.instrumentVersion = "1.0.0";
    preset.parameters["Mode"] = 0.5f; // the third of four: "C"
    // Rewrites the stored value in place, before any parameter is touched.
    PresetParamWrapper::ApplyVersionedParameterValue(preset, descriptor, "Mode", 0);
    // "C" is now the first item, so its normalised value is 0; keeping 0.5 would have picked
    // another name.
    EXPECT_FLOAT_EQ(preset.parameters["Mode"], 0.0f);

    // An item that no longer exists takes the default, with the reason logged.
    ParamItemList gone{{"X", "Y"}, {}, true};
    // The copy keeps the name, the default and the current list; only the version history is
    // replaced.
    ParameterDescriptors removed = descriptor;
    removed.mVersionedEntries.clear();
    removed.AddVersionedEntry({{1, 0, 0}, &gone, {}});
    removed.AddVersionedEntry({{1, 2, 0}, &newer, {}});
    Kestavo::TestSupport::LogCapture capture;
    // Falls on the second of two items, "Y", which the current list lacks.
    preset.parameters["Mode"] = 0.9f;
    PresetParamWrapper::ApplyVersionedParameterValue(preset, removed, "Mode", 0);
    EXPECT_FLOAT_EQ(preset.parameters["Mode"], 0.5f);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "This preset [Old] Had value [Y] for parameter [Mode] which "
                                 "does not exist anymore."));
}

TEST(PresetVersionedValueTest, AContinuousValueOlderThanEveryRecordStaysAndIsLogged)
{
    ParameterDescriptors descriptor;
    descriptor.name = "Cutoff";
    // A continuous parameter has no item list, so its entry carries the value range valid from
    // that version on.
    descriptor.AddVersionedEntry({{1, 0, 0}, nullptr, MappingTools::ValueRange(0, 100, 1, 1)});
    descriptor.AddVersionedEntry({{2, 0, 0}, nullptr, MappingTools::ValueRange(0, 200, 1, 1)});
    PresetData preset;
    preset.id.name = "Ancient";
    // Lies before the first entry, 1.0.0, so there is no range to read the value with.
    preset.id.instrumentVersion = "0.9.0";
    preset.parameters["Cutoff"] = 0.25f;
    Kestavo::TestSupport::LogCapture capture;
    PresetParamWrapper::ApplyVersionedParameterValue(preset, descriptor, "Cutoff", 0);
    EXPECT_FLOAT_EQ(preset.parameters["Cutoff"], 0.25f);
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "Preset [Ancient] was saved with version '0.9.0', which is not "
                                 "found in versionned descriptor for param Cutoff"));

    // Saved by 1.5: the plain value of the 1.0 range, 25, is 0.125 of the current one.
    preset.id.instrumentVersion = "1.5.0";
    // 1.5.0 lies between the two entries, so the earlier one applies. The failed conversion above
    // left 0.25 in the preset, and this call starts from it.
    PresetParamWrapper::ApplyVersionedParameterValue(preset, descriptor, "Cutoff", 0);
    EXPECT_NEAR(preset.parameters["Cutoff"], 0.125f, 1e-5f);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
