// The shipped instrument description: every engine parameter bound once, with the engine's steps
// and value laws.

#include "EngineParameters.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "LogCapture.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "Params/WriteParametersXml.h"
#include "Preset/PresetData.h"
#include "Preset/PresetValidation.h"
#include "TempFolder.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;

// An instrument id and a file name of this suite's own: a description is read once per process
// and file name, and other suites of this binary read the shipped file as instrument 12.
constexpr int32_t kSuiteInstrumentId = 112;
// The "/./" segment resolves to the same shipped file but makes a different string from the plain
// path, which is what gives this suite a file name of its own.
const std::string kDescription =
    std::string(VELTRANE_SOURCE_DIR) + "/data/resources/./veltrane_vst3.xml";

// The engine's parameters by index with their step counts (0: continuous), read from the
// engine's own table.
struct EngineParam
{
    // Compared as exact text with processor_paramname in the description, so a difference in case
    // or spacing counts as a missing binding.
    std::string mName;
    int mSteps;
};

// Built anew on each call. The position in the vector is the engine index, since the loop adds one
// entry per index even when its name could not be formatted.
std::vector<EngineParam> EngineParams()
{
    using Processor::EngineParameters;
    std::vector<EngineParam> params;
    for (uint32_t index = 0; index < Processor::kParameterCount; ++index)
    {
        // Zeroed so that the text is terminated, and empty rather than garbage, if FormatName
        // writes nothing. EXPECT is used on the call because ASSERT cannot be used in a function
        // that returns a value.
        char name[64] = {};
        EXPECT_TRUE(EngineParameters::FormatName(index, name, sizeof(name))) << index;
        params.push_back({name, EngineParameters::GetStepCount(index)});
    }
    return params;
}

// The engine's decode of a normalized value into the quantity the description shows.
double Gain(double v, double lo, double hi)
{
    // 1.0523957 is 1 / (1 - exp(-3)), which scales the curve to start at lo for v = 0 and reach hi
    // for v = 1. With -60 to 0, v = 0.5 gives 0.7769 * 1.0523957 = 0.8176 of the span, about
    // -10.95.
    return lo + (hi - lo) * 1.0523957 * (1.0 - std::exp(-3.0 * v));
}

const std::map<std::string, std::function<double(double)>>& EngineLaws()
{
    // Keyed by engine name, not by the name the description shows. The constants fix the end
    // points: LfoRate runs from 0.01 to 13, VcfCutoff from 20 to 20000, and ResGain1 from -72
    // through 0 at v = 0.5 up to 6. MasterVol is shifted by 20 * log10(0.354), about -9.02, so its
    // top is near 14.98 and not 24.
    static const std::map<std::string, std::function<double(double)>> laws = {
        {"LfoDelay", [](double v) { return v * v * 3.0; }},
        {"LfoFade", [](double v) { return 3.0 * v * v; }},
        {"LfoRate", [](double v) { return std::exp(3 * v) * 0.6806201 - 0.6706201; }},
        {"VibDepth", [](double v) { return v * 0.041666668 * 1200.0; }},
        {"TremDepth", [](double v) { return 12.0 * v; }},
        {"VcfCutoff", [](double v) { return (std::exp(6.5 * v) - 1) * 30.083942 + 20; }},
        {"VcfAttack", [](double v) { return 3.0 * v * v; }},
        {"VcfRelease", [](double v) { return 4.0 * v * v; }},
        {"ArpRate", [](double v) { return std::exp(3 * v) * 2.619261 - 2.609261; }},
        {"BassSus", [](double v) { return 2.5 * 4.0 * v * v; }},
        {"BassVol", [](double v) { return Gain(v, -60, 0); }},
        {"UpperVol", [](double v) { return Gain(v, -60, 0); }},
        {"ResFreq1", [](double v) { return std::exp(3 * v) * 20.434322 + 39.565678; }},
        {"ResFreq2", [](double v) { return std::exp(3 * v) * 72.83002 + 267.16998; }},
        {"ResFreq3", [](double v) { return std::exp(3 * v) * 319.61377 + 1180.3862; }},
        {"ResEmph1", [](double v) { return (std::exp(6.5 * v) - 1) * 0.012542505 + 0.67; }},
        {"ResGain1", [](double v) { return std::pow(v, 0.11547722) * 78 - 72; }},
        {"Crescendo", [](double v) { return 60.0 * v * v; }},
        {"PhaserRate1", [](double v) { return std::exp(5 * v) * 0.08140386 - 0.08140386; }},
        {"ChorusRate", [](double v) { return std::exp(3 * v) * 0.4432676 - 0.40326762; }},
        {"ChorusStereoRate", [](double v) { return 1.5 * v; }},
        {"ChorusDelay", [](double v) { return (std::exp(v) * 0.5819767 - 0.5819767) * 25.0; }},
        {"AnaDelayTime", [](double v) { return (0.988 * v + 0.012) * 1000.0; }},
        {"AnaDelayRate", [](double v) { return 9.5 * v + 0.5; }},
        {"DigiDelayTime1",
         [](double v) { return (std::exp(3 * v) * 2289.692 - 1889.6919) / 44.1; }},
        {"MasterVol", [](double v) { return Gain(v, -80, 24) + 20.0 * std::log10(0.354); }},
        {"PitchAmount", [](double v) { return 12.0 * v; }},
    };
    return laws;
}

// Googletest makes a new fixture object for each test, so the description is loaded once for the
// suite and the outcome is kept in static members. The tests read that outcome and look up the
// loaded set by kSuiteInstrumentId.
class VeltraneDescriptionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Other suites of this process register processors of their own.
        ProcessorDescriptors::ReleaseInstance();
        // Must be alive before Load runs, and be dumped before it goes out of scope, so that
        // sErrors holds what the loader logged.
        TestSupport::LogCapture capture(LogLevel::Error);
        ContentLoader loader(kSuiteInstrumentId, true, HostType::Unknown);
        // Only stored here; LoadsWithoutError judges it together with sErrors.
        sState = loader.Load(kDescription);
        sErrors = capture.Dump();
        // Copied as soon as the load is done, because the descriptors instance is shared by the
        // process and other suites change it.
        sMainProcessorPath = ProcessorDescriptors::GetInstance().GetMainProcessor().mLibraryPath;
    }

    static const InstrumentParamDesc& Set()
    {
        return InstrumentParamDescArray::Find(kSuiteInstrumentId);
    }

    // The transmitted descriptors that drive each engine name.
    static std::map<std::string, std::vector<const ParameterDescriptors*>> Bindings()
    {
        // Each name keeps a list instead of a single descriptor, so a second binding shows up as
        // size 2 and does not silently replace the first. The pointers refer to descriptors owned
        // by the loaded set.
        std::map<std::string, std::vector<const ParameterDescriptors*>> bindings;
        for (const auto* list : {&Set().GetVstDescriptors(), &Set().GetInternalDescriptors()})
        {
            for (const ParameterDescriptors& d : *list)
            {
                // A descriptor that is not transmitted, or that names no engine parameter, does
                // not reach the engine and so must not count as a binding.
                if (d.mTransmission != ParamTransmission::NotTransmitted &&
                    !d.processor_paramname.empty())
                {
                    bindings[d.processor_paramname].push_back(&d);
                }
            }
        }
        return bindings;
    }

    static inline int sState = 0;
    static inline std::string sErrors;
    static inline std::string sMainProcessorPath;
};

TEST_F(VeltraneDescriptionTest, LoadsWithoutError)
{
    EXPECT_EQ(sState, kLoaded);
    EXPECT_EQ(sErrors, "");
}

TEST_F(VeltraneDescriptionTest, BindsEveryEngineParameterExactlyOnce)
{
    const auto bindings = Bindings();
    for (const EngineParam& param : EngineParams())
    {
        const auto found = bindings.find(param.mName);
        // ASSERT, because the next line dereferences the iterator. A wrong count on that line is
        // only an EXPECT, so the remaining parameters are still checked.
        ASSERT_NE(found, bindings.end()) << param.mName;
        EXPECT_EQ(found->second.size(), 1u) << param.mName;
    }
    // Pins the size of the engine's table; with an empty table the loop above would pass without
    // checking anything.
    EXPECT_EQ(EngineParams().size(), 154u);
}

TEST_F(VeltraneDescriptionTest, SteppedParametersListOneItemPerEngineStep)
{
    const auto bindings = Bindings();
    for (const EngineParam& param : EngineParams())
    {
        // Relies on the binding that the previous test checks: at() throws for an unbound name,
        // which googletest reports as a failure of this test.
        const ParameterDescriptors& d = *bindings.at(param.mName).front();
        if (param.mSteps == 0)
        {
            EXPECT_FALSE(d.mIsList) << param.mName;
            continue;
        }
        ASSERT_TRUE(d.mIsList) << param.mName;
        // The step count is the number of positions, not the highest index: 3 steps need 3 items,
        // numbered 0 to 2.
        EXPECT_EQ(d.GetItemList().GetCount(), static_cast<size_t>(param.mSteps)) << param.mName;
        // The normalized value of item k decodes to engine step k.
        const size_t n = d.GetItemList().GetCount();
        for (size_t k = 0; k < n; ++k)
        {
            const float normalized = static_cast<float>(k) / static_cast<float>(n - 1);
            // Items are spread over n - 1 intervals but decoded by multiplying by n, so the last
            // one needs the clamp. With n = 5, item 1 is 0.25 * 5 = 1.25, giving step 1, and item
            // 4 is 1.0 * 5 = 5, clamped to 4.
            const size_t step =
                std::min(static_cast<size_t>(normalized * static_cast<float>(n)), n - 1);
            EXPECT_EQ(step, k) << param.mName;
        }
    }
}

TEST_F(VeltraneDescriptionTest, CurvesShowWhatTheEngineDecodes)
{
    const auto bindings = Bindings();
    for (const auto& [name, law] : EngineLaws())
    {
        const ParameterDescriptors& d = *bindings.at(name).front();
        for (const double v : {0.05, 0.25, 0.5, 0.75, 1.0})
        {
            const double expected = law(v);
            const double shown = d.mapping.FromNormalized(static_cast<float>(v));
            // The tolerance is a thousandth of the expected value but not less than 0.001: an
            // expected 20000 may be off by 20, an expected 0.2 by 0.001. This also absorbs the
            // narrowing of v to float.
            EXPECT_NEAR(shown, expected, 1e-3 * std::max(1.0, std::abs(expected)))
                << name << " at " << v;
        }
    }
}

TEST_F(VeltraneDescriptionTest, InitSoundIsAPlayingStringEnsemble)
{
    // Looks up by the description's own names, so it asks for "Upper Volume" where the engine laws
    // say "UpperVol".
    const auto value = [](const char* name)
    { return Set().GetDescriptor(*Set().GetValueIndexByName(name)).mDefaultValue.GetFloat(); };
    EXPECT_EQ(value("Violin"), 1.0f);
    EXPECT_EQ(value("Viola"), 1.0f);
    EXPECT_EQ(value("Ensemble"), 1.0f);
    // Volumes have only a lower bound, so the default can be retuned above it. By the engine's law
    // 0.5 is about -10.95 here, and 0.3 for MasterVol is about -24.1.
    EXPECT_GT(value("Upper Volume"), 0.5f);
    EXPECT_GT(value("MasterVol"), 0.3f);
    // Half of the normalized range is the centre position, meaning no bend.
    EXPECT_EQ(value("VST3_PitchBend"), 0.5f);
    EXPECT_EQ(value("MidiCh"), 0.0f); // all channels
}

// Preset rules of this instrument (the factory-preset upgrade and the validation's section
// volumes) name its parameters by the keys presets store: the description's names.
TEST_F(VeltraneDescriptionTest, HasEveryParameterThePresetRulesName)
{
    for (const char* name :
         {"Resonator Mode", "Resonator Cutoff 1", "Resonator Cutoff 2", "Resonator Cutoff 3",
          "Resonator Gain 1", "Resonator Gain 2", "Resonator Gain 3", "Contrabass", "Cello",
          "Bass Volume", "Violin", "Viola", "Trumpet", "Horn", "Humana", "Upper Volume"})
    {
        const auto id = Set().GetValueIndexByName(name);
        ASSERT_TRUE(id) << name;
        // Existing is not enough: the rules look at stored presets, so the parameter must also be
        // one that presets save.
        EXPECT_TRUE(Set().GetDescriptor(*id).HasFlag(ParamFlag::savedinpreset)) << name;
    }
}

TEST_F(VeltraneDescriptionTest, ADefaultFactoryPresetNeedsNoRepair)
{
    using namespace Kestavo::JuceKestavoLib;
    // Holds the default of each parameter in the two save lists, merged into one map by name, as a
    // stand-alone factory preset.
    PresetData preset;
    preset.id.name = "Init";
    preset.id.instrumentId = kSuiteInstrumentId;
    preset.id.isFactory = true;
    for (const ParamSaveKind kind : {ParamSaveKind::Vst, ParamSaveKind::InternalFloat})
    {
        for (const ParamRef& ref : Set().GetPresetSaveList(kind))
        {
            preset.parameters[ref.mDescriptor->name] = ref.mDescriptor->mDefaultValue.GetFloat();
        }
    }
    // Guards the comparisons below, which a nearly empty preset could pass without proving much.
    ASSERT_GT(preset.parameters.size(), 80u);

    // Taken before NormalizeAfterLoad, which works on the preset in place. Only the names are
    // compared afterwards, so the upgrade may alter values without failing here.
    std::vector<std::string> keys;
    for (const auto& entry : preset.parameters)
    {
        keys.push_back(entry.first);
    }
    TestSupport::LogCapture capture(LogLevel::Warning);
    preset.NormalizeAfterLoad();
    std::vector<std::string> upgraded;
    for (const auto& entry : preset.parameters)
    {
        upgraded.push_back(entry.first);
    }
    EXPECT_EQ(upgraded, keys) << "the upgrade added keys the description does not have";

    // Copied after the upgrade, so the final comparison covers only what CheckInstrumentRules does
    // to the preset, including a change it makes without setting the flag.
    const PresetData before = preset;
    PresetIssueList errors;
    PresetIssueList warnings;
    bool changed = false;
    CheckInstrumentRules(errors, warnings, preset, changed);
    EXPECT_TRUE(errors.Empty());
    EXPECT_TRUE(warnings.Empty()) << capture.Dump();
    EXPECT_FALSE(changed);
    EXPECT_TRUE(preset == before);
}

TEST_F(VeltraneDescriptionTest, HasTheParametersTheLoaderRequires)
{
    for (const char* name : {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff", "PresetLoading"})
    {
        const auto id = Set().GetValueIndexByName(name);
        ASSERT_TRUE(id) << name;
        const ParameterDescriptors& d = Set().GetDescriptor(*id);
        EXPECT_FALSE(d.HasFlag(ParamFlag::savedinpreset)) << name;
        EXPECT_TRUE(d.HasFlag(ParamFlag::ignoreonload)) << name;
    }
    const auto& controllers = Set().GetControllerTable();
    // The count is asserted first because at() throws for an absent controller. 120 is MIDI All
    // Sound Off; 129 lies beyond the MIDI controller range and is the number VST3 gives to pitch
    // bend.
    ASSERT_EQ(controllers.count(120), 1u);
    EXPECT_EQ(controllers.at(120).front(), Set().GetValueIndexByName("VST3_CtrlAllSoundsOff"));
    ASSERT_EQ(controllers.count(129), 1u);
    EXPECT_EQ(controllers.at(129).front(), Set().GetValueIndexByName("VST3_PitchBend"));
}

TEST_F(VeltraneDescriptionTest, ProcessorIsFoundBesideTheDescription)
{
    // Compared as text, so the loader must deliver a normalized path, although the description was
    // opened through a name containing "/./".
    const std::string expected =
        (std::filesystem::path(VELTRANE_SOURCE_DIR) / "data/x86_64-linux/veltraneProcessor.so")
            .lexically_normal()
            .string();
    EXPECT_EQ(sMainProcessorPath, expected);
}

TEST_F(VeltraneDescriptionTest, DumpMatchesTheGoldenFile)
{
    TestSupport::TempFolder folder;
    const std::string dump = folder.File("parameters.xml");
    // ASSERT, since a dump that was not written leaves nothing to compare.
    ASSERT_TRUE(WriteParametersXml(dump, kSuiteInstrumentId));
    const std::string golden = TestSupport::TempFolder::Read(std::string(VELTRANE_TEST_DATA_DIR) +
                                                             "/veltrane_vst3.parameters.xml");
    // The whole text must match, so a change to the description that alters the dump also needs a
    // new golden file.
    EXPECT_EQ(TestSupport::TempFolder::Read(dump), golden);
}
} // namespace
