// The shipped factory MIDI configurations move the parameters of the shipped instrument
// description that they mean to move.

#include "KestavoProcessor/description/ContentLoader.h"
#include "LogCapture.h"
#include "Midi/BasicMidiAssignmentManager.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "ShippedResources.h"

#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

// The empty controller file is set in the constructor, so it is in place before the test calls
// LoadMIDIConfigs.
class FactoryManager : public BasicMidiAssignmentManager
{
public:
    FactoryManager() { SetInstrumentControllerFile({}); }
};

// One row reads as a lookup: in the factory configuration named layout, controller cc must lead to
// the parameter whose processor_paramname equals engineName. For {"Generic", 74, "VcfCutoff"}, CC
// 74 of "Generic" must drive "VcfCutoff".
struct Expected
{
    const char* layout;
    int32_t cc;
    const char* engineName;
};

// A few telling rows per layout; the loop below checks that every assignment is sound.
const Expected kExpected[] = {
    {"Generic", 74, "VcfCutoff"}, {"Generic", 7, "MasterVol"}, {"Generic", 91, "VerbMix"},
    {"Tessaro", 74, "VcfCutoff"}, {"Tessaro", 16, "ResFreq1"}, {"Tessaro", 85, "MasterVol"},
};

// "Pellino 3" keeps its eight knobs on the controllers an NKS host pages, in their order.
const Expected kPellinoKnobs[] = {
    {"Pellino 3", 74, "UpperVol"}, {"Pellino 3", 71, "BassVol"},   {"Pellino 3", 76, "VcfCutoff"},
    {"Pellino 3", 77, "VcfRes"},   {"Pellino 3", 93, "Crescendo"}, {"Pellino 3", 18, "VibDepth"},
    {"Pellino 3", 19, "Fx1Mix"},   {"Pellino 3", 16, "VerbMix"},
};

TEST(FactoryMidiConfigsTest, AssignmentsNameTheIntendedParameters)
{
    ProcessorDescriptors::ReleaseInstance();
    {
        // This capture ends with its scope, so errors logged while the description loads stay
        // apart from the later capture, which must remain empty.
        TestSupport::LogCapture capture(LogLevel::Error);
        ZuzevuvEda::ContentLoader loader(kInstrumentId, true, HostType::Unknown);
        ASSERT_EQ(loader.Load(kResources + "/veltrane_vst3.xml"), kLoaded) << capture.Dump();
    }
    const InstrumentParamDesc& description = InstrumentParamDescArray::Find(kInstrumentId);
    // Exclusive upper bound for a valid target: an assignment must point below the first MIDI CC
    // helper, not at a helper.
    const uint32_t firstHelper = description.GetFirstMIDICCHelperVstIndex();

    FactoryManager manager;
    manager.SetConfigFolders(kResources, {});
    TestSupport::LogCapture log;
    ASSERT_TRUE(manager.LoadMIDIConfigs(manager.GetFactoryMainConfigPath(), true)) << log.Dump();
    // The vectors are compared element by element, so the order counts as well as the names, and a
    // configuration added to the factory set must be added here too.
    EXPECT_EQ(manager.GetConfigNames(true),
              (std::vector<std::string>{"Generic", "Pellino 3", "Tessaro", "Empty"}));
    EXPECT_TRUE(log.Lines().empty()) << log.Dump();

    for (const MidiAssignmentConfig& config : manager.GetConfigs())
    {
        // Counted afresh for each configuration: two layouts may assign the same parameter, but
        // one layout may not do so twice.
        std::map<int32_t, int> uses;
        for (const auto& [key, assignment] : config.GetCCAssignments())
        {
            // The sign is checked before the cast, since -1 would become 4294967295. Both checks
            // are fatal, so GetDescriptor is not reached with an index outside the range.
            ASSERT_GE(assignment.paramId, 0) << config.GetName() << " key " << key;
            ASSERT_LT(static_cast<uint32_t>(assignment.paramId), firstHelper);
            const auto& descriptor =
                description.GetDescriptor(static_cast<uint32_t>(assignment.paramId));
            EXPECT_FALSE(descriptor.processor_paramname.empty())
                << config.GetName() << ": " << descriptor.name << " drives no engine parameter";
            // A parameter met for the first time starts at 0 and is raised to 1; a second key for
            // it, even on another channel, gives 2 and fails.
            EXPECT_EQ(++uses[assignment.paramId], 1)
                << config.GetName() << ": " << descriptor.name << " has two controllers";
            int32_t cc = 0;
            int32_t channel = 0;
            MidiAssignmentConfig::DecodeCCKey(key, cc, channel);
            // In the MIDI standard 0 and 32 select banks, 1 is the modulation wheel, 64 the
            // sustain pedal, and 120 upwards are channel mode messages.
            EXPECT_TRUE(cc != 0 && cc != 1 && cc != 32 && cc != 64 && cc < 120)
                << config.GetName() << ": CC " << cc << " is not ours to use";
        }
    }
    {
        // The size check complements the rows below: they prove that the eight knobs are there,
        // and the equal count that nothing else is assigned.
        const MidiAssignmentConfig& pellino = manager.GetConfig({"Pellino 3", true});
        EXPECT_EQ(pellino.GetCCAssignments().size(), std::size(kPellinoKnobs));
    }
    std::vector<Expected> rows(std::begin(kExpected), std::end(kExpected));
    rows.insert(rows.end(), std::begin(kPellinoKnobs), std::end(kPellinoKnobs));
    for (const Expected& row : rows)
    {
        const MidiAssignmentConfig& config = manager.GetConfig({row.layout, true});
        // Looked up on channel 0. A negative result stops the test before it is cast to an index.
        const int32_t paramId = config.GetParamIdForCC(row.cc, 0);
        ASSERT_GE(paramId, 0) << row.layout << " CC " << row.cc;
        EXPECT_EQ(description.GetDescriptor(static_cast<uint32_t>(paramId)).processor_paramname,
                  row.engineName)
            << row.layout << " CC " << row.cc;
    }
}
} // namespace
