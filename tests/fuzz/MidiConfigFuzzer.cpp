// The MIDI configurations: any bytes as a configuration file, read by a fresh manager as the
// factory file, as the user's file, and as the hardware controllers' file (parameter names
// resolved to made-up ids), and as the configuration text of a plug-in state. Each reader answers
// and leaves a manager whose current configuration writes a state text that a fresh manager
// reads.

#include "FuzzSupport.h"
#include "Midi/MidiConfigManager.h"
#include "PathTools.h"

#include <functional>

using namespace Kestavo::JuceKestavoLib;

namespace
{
int32_t MadeUpId(const std::string& name)
{
    // Some names resolve, some do not, as against a real description.
    const size_t hash = std::hash<std::string>()(name);
    return hash % 4 == 0 ? -1 : static_cast<int32_t>(hash % 200);
}

void Check(const MidiConfigManager& manager)
{
    const std::string state = manager.GetStateString();
    MidiConfigManager other;
    VELTRANE_FUZZ_CHECK(other.SetStateString(state));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    // The user folder lies in the scratch folder, never in the user's own data.
    ::setenv(Kestavo::kDataRootVariable, Veltrane::Fuzz::ScratchFolder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Veltrane::Fuzz::WriteScratchFile("plugin.prefmidi.xml", data, size);
    // Includes of that name read the same bytes (one level: the file names itself).
    Veltrane::Fuzz::WriteScratchFile("part.xml", data, size);
    for (const bool factory : {true, false})
    {
        MidiConfigManager manager;
        try
        {
            manager.LoadMIDIConfigs(path, factory);
        }
        catch (const std::exception&)
        {
        }
        Check(manager);
    }
    {
        MidiConfigManager manager;
        try
        {
            manager.LoadFallbackMIDIConfigs(path, &MadeUpId, false);
        }
        catch (const std::exception&)
        {
        }
        Check(manager);
    }
    {
        MidiConfigManager manager;
        try
        {
            manager.SetStateString(std::string(reinterpret_cast<const char*>(data), size));
        }
        catch (const std::exception&)
        {
        }
        Check(manager);
    }
    return 0;
}
