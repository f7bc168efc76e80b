// Binding the shipped instrument description to the real engine through the processor slots:
// every engine parameter gets its mapped value, the description's own parameters are accepted,
// unknown ones fail the binding.

#include "CLog.h"
#include "KestavoProcessor/PlugInsManager.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "LogCapture.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "SlotsRig.h"
#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using Kestavo::TestSupport::LogCapture;

namespace
{
// A value per id that no default happens to equal.
float ValueOf(ParamId id)
{
    // The remainder is 0 to 999, so the value lies in 0 to 1 with both ends possible. Id 1 gives
    // 761 / 999, about 0.762.
    return static_cast<float>((id * 2654435761u) % 1000u) / 999.0f;
}

// Answers with ValueOf instead of the default, so a value found in the engine after binding must
// have come through this modifier. Data requests still get the inherited defaults.
class ValuesModifier : public HostTest::DefaultsModifier
{
public:
    using DefaultsModifier::DefaultsModifier;

    std::optional<float> GetParamFloatValue(ParamId id) const override
    {
        // The default serves only as a filter here: an unknown id, or one whose default is no
        // float, still has no value.
        return DefaultsModifier::GetParamFloatValue(id).has_value()
                   ? std::optional<float>(ValueOf(id))
                   : std::nullopt;
    }

    float GetParamValueAndModified(ParamId id, bool& modified) const override
    {
        // The base class leaves this flag alone; here every id is reported as modified, even one
        // that yields the -1 fallback.
        modified = true;
        return GetParamFloatValue(id).value_or(-1.0f);
    }
};

// The shipped description with its processor pointing at the module built here, and `extra`
// host-exposed declarations in front.
std::string ShippedDescription(const std::string& extra = {})
{
    std::string text = TestSupport::TempFolder::Read(std::string(VELTRANE_SOURCE_DIR) +
                                                     "/data/resources/veltrane_vst3.xml");
    const std::filesystem::path module(VELTRANE_PROCESSOR_MODULE);
    text = std::regex_replace(text, std::regex(R"(libpath64="[^"]*")"),
                              "libpath64=\"" + module.parent_path().string() + "\"");
    // The stem drops folder and extension, as the folder goes into libpath64 above:
    // "/build/engine.so" gives libname "engine".
    text = std::regex_replace(text, std::regex(R"(libname="[^"]*")"),
                              "libname=\"" + module.stem().string() + "\"");
    const std::string vst = "<vst>";
    // Goes right behind the opening tag, so the extra declarations come before the shipped ones;
    // an empty `extra` changes nothing.
    text.insert(text.find(vst) + vst.size(), extra);
    return text;
}

class SlotBindingTest : public ::testing::Test
{
protected:
    // Takes the slots to the state just before binding. The description has to be loaded before
    // the manager can make factories from it, and the handler of slot 0 is checked last, once the
    // processing setup is given.
    void Load(const std::string& extra = {})
    {
        const std::string path = mFolder.Write("veltrane.xml", ShippedDescription(extra));
        // Drops the processors an earlier test's description registered, so that this one
        // registers its own.
        ProcessorDescriptors::ReleaseInstance();
        ContentLoader loader(mId, true, HostType::Unknown);
        ASSERT_EQ(loader.Load(path), kLoaded);
        ASSERT_TRUE(mManager.Init(&mModifier, nullptr));
        mManager.SetMainInstrumentId(mId);
        ASSERT_TRUE(mManager.LoadPlugInsFactories());
        mManager.SetProcessingSetUp(48000.0f, std::nullopt);
        ASSERT_NE(mManager.GetPlayingHandler(0), nullptr);
    }

    InstrumentParamDesc& Set() { return InstrumentParamDescArray::Find(mId); }

    const ParameterDescriptors& Named(std::string_view name)
    {
        return Set().GetDescriptor(Set().GetValueIndexByName(name).value_or(kUnsetIndex));
    }

    // Declared before mModifier, whose initializer reads it. The manager comes last and so is
    // destroyed first, while the modifier it points to still exists.
    std::int32_t mId = HostTest::SlotsRig::NextInstrumentId();
    TestSupport::TempFolder mFolder;
    ValuesModifier mModifier{mId};
    PlugInsManager mManager;
};
} // namespace

TEST_F(SlotBindingTest, EveryEngineParameterReachesTheEngineWithItsMappedValue)
{
    Load();
    PlugInHandler& handler = *mManager.GetPlayingHandler(0);
    // Read before binding, to compare with the engine's value afterwards.
    float modWheel = -1.0f;
    const std::int32_t modWheelIndex = *handler.FindParamIdByName("ModWheel");
    handler.GetParameter(static_cast<std::uint32_t>(modWheelIndex), &modWheel);

    LogCapture capture;
    ASSERT_TRUE(mManager.BindVst3AndEngineParameters(mManager.GetPlugInSlot(0), false, 0, mId));
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Notice,
                                 "[XML] Binding between vst3 and engine parameters OK"));
    EXPECT_FALSE(capture.Contains("Meaning VST not recognized"));

    // A set, because several descriptors may name the same engine parameter; its size counts
    // distinct engine parameters.
    std::set<std::int32_t> bound;
    std::size_t checked = 0;
    const auto check = [&](std::uint32_t localId)
    {
        const ParameterDescriptors& descriptor = Set().GetDescriptor(localId);
        if (descriptor.mTransmission == ParamTransmission::NotTransmitted)
        {
            return;
        }
        ASSERT_GE(descriptor.mEngineParamIndex, 0) << descriptor.name;
        bound.insert(descriptor.mEngineParamIndex);
        // Such a parameter counts as bound, but its value is not compared, since binding does not
        // push it.
        if (descriptor.HasFlag(ParamFlag::ignoreonload))
        {
            return;
        }
        // ValueOf depends on the whole id, so the id must be rebuilt just as the modifier receives
        // it, with slot 0. Local id kInternalParamBit | 4 becomes the internal id of index 4.
        const ParamId id = IsInternalParamId(localId)
                               ? MakeInternalParamId(0, GetParamListIndex(localId))
                               : MakeVstParamId(0, localId);
        float expected = 0.0f;
        // The expected value goes through the handler's own scaling with the engine's step count,
        // so this test shows that the right value reaches the right parameter, not that the
        // scaling formula is right.
        ASSERT_TRUE(handler.ScaleParamValueToIProcessor(
            descriptor, ValueOf(id),
            handler.GetParameterInfoMap(0).at(descriptor.mEngineParamIndex).mStepCount, &expected))
            << descriptor.name;
        float actual = -1.0f;
        ASSERT_TRUE(handler.GetParameter(static_cast<std::uint32_t>(descriptor.mEngineParamIndex),
                                         &actual));
        // Scaling may give a result outside 0 to 1, while the engine is expected to hold the
        // limited value: 1.2 would be compared as 1.0.
        EXPECT_FLOAT_EQ(actual, std::clamp(expected, 0.0f, 1.0f)) << descriptor.name;
        ++checked;
    };
    for (std::uint32_t i = 0; i < Set().GetVstParamCount(); ++i)
    {
        check(i);
    }
    // Internal parameters are numbered from 0 in a list of their own; the bit tells index 0 here
    // from index 0 of the list above.
    for (std::uint32_t i = 0; i < Set().GetInternalParamCount(); ++i)
    {
        check(kInternalParamBit | i);
    }
    // Every engine parameter but "PresetLoading", which binding keeps from the engine.
    EXPECT_EQ(bound.size(), 153u);
    EXPECT_EQ(bound.count(*handler.FindParamIdByName("PresetLoading")), 0u);
    // Keeps the test from passing on the early returns alone: enough descriptors must have had
    // their values compared.
    EXPECT_GT(checked, 90u);

    // Not pushed at binding (ignoreonload): the engine keeps its own value.
    float after = -1.0f;
    handler.GetParameter(static_cast<std::uint32_t>(modWheelIndex), &after);
    EXPECT_EQ(after, modWheel);

    EXPECT_EQ(Named("PresetLoading").mTransmission, ParamTransmission::NotTransmitted);
    EXPECT_EQ(Named("MPE_PitchBend_0").mTransmission, ParamTransmission::NotTransmitted)
        << "the description's own parameters before the helpers are accepted without an engine";

    // A second binding of the same engine binds nothing again but still pushes the values.
    EXPECT_FALSE(mManager.GetPlugInSlot(0).needsBinding);
    EXPECT_TRUE(mManager.BindSlotParameters(mManager.GetPlugInSlot(0), 0, mId));
}

// The counterpart of MPE_PitchBend_0 above: a name the engine lacks is an error when it stands
// ahead of the description's own parameters.
TEST_F(SlotBindingTest, AnUnknownParameterBeforeTheDescriptionsOwnFailsTheBinding)
{
    Load(R"(<param name="Bogus" processor_paramname="NoSuchEngineParameter"/>)");
    LogCapture capture;
    EXPECT_FALSE(mManager.BindVst3AndEngineParameters(mManager.GetPlugInSlot(0), false, 0, mId));
    // The text stops at the opening quote because the engine's name follows, which the test leaves
    // open.
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 "param `NoSuchEngineParameter` not found in the engine `"));
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 "[XML] Binding between vst3 and engine parameters FAILED for "
                                 "slot 0"));
    // The failed parameter keeps its transmission; it is not quietly turned into NotTransmitted.
    EXPECT_EQ(Named("Bogus").mTransmission, ParamTransmission::Processor);
}
