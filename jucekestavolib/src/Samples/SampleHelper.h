#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** One string parameter of a preset that holds a sample. */
struct SampleParameterEntry
{
    std::string param;
    /** 1 marks the instrument's preview slot. */
    std::int32_t preview = 0;
};

/** What the development file "SamplesParameters.xml" declares for one instrument. */
struct SampleHelper
{
    std::vector<SampleParameterEntry> samples;
    std::string slug;
    /** One per sample entry, in the same order; "" when not given. */
    std::vector<std::string> exportSubfolders;
    bool exportAll = false;
};

/** Gives the path of the plug-in module the development root is found from. */
using ModulePathSource = std::string (*)();

/** Replaces where the module path comes from (null: the module's own, GetDyLibFullPath); tests
    point it into a temporary tree. Not thread-safe against concurrent look-ups. */
void SetModulePathSource(ModulePathSource source);

/** The development tree's root: four folder steps up from the module's path, so the folder
    three levels above the one that holds the module (in the Linux bundle, the folder holding
    "veltrane_vst3.vst3"). @thread any */
std::string GetDevelopmentRoot();

/** The development root's "jucekestavolib/data/resources/samples/SamplesParameters.xml".
    @thread any */
std::string GetSamplesParametersPath();

/**
 * Fills `helper` (cleared first) from the first "samplesmanager" of "SamplesParameters.xml"
 * whose "value" is the instrument's table name and that lists a "sample" (a later node of the
 * same value may hold them); true when one does. No file: logged, false (an installation ships
 * none). A node without "value" or a sample without "param" is skipped with a log line. Throws
 * CException for a file that does not parse, is empty or has no "rootnode", and for an
 * instrument that uses samples but has no node at all (logged first). @thread any
 */
bool GetSampleHelper(std::int32_t& instrumentId, SampleHelper& helper);

/** Whether the instrument is one of those whose presets hold samples. */
bool IsSampleInstrument(std::int32_t instrumentId);
} // namespace Kestavo::JuceKestavoLib
