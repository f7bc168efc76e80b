// The state chunk: any bytes as the stream a host hands to setState, read as the controller reads
// it (a VST 2 bank's chunk, our archive at the start, or the archive found after other bytes),
// then normalised as a restored state is. A state that reads must write, and what it writes must
// read back; one more write must then give the same bytes.

#include "FuzzSupport.h"
#include "VST3/StateStream.h"

#include <public.sdk/source/common/memorystream.h>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;

namespace
{
// Reads as setState does; false when the stream holds no state that reads.
bool Read(Steinberg::MemoryStream& stream, JuceKestavoLib::PresetData& preset)
{
    try
    {
        if (!StateStream::ReadHostState(stream, preset))
        {
            return false;
        }
    }
    catch (const std::exception&)
    {
        return false;
    }
    preset.NormalizeAfterLoad();
    return true;
}

std::string Write(JuceKestavoLib::PresetData& preset)
{
    Steinberg::MemoryStream stream;
    StateStream::WriteStateToStream(stream, preset);
    return std::string(stream.getData(), static_cast<size_t>(stream.getSize()));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Steinberg::MemoryStream input(bytes.data(), static_cast<Steinberg::TSize>(bytes.size()));
    JuceKestavoLib::PresetData preset;
    if (!Read(input, preset))
    {
        return 0;
    }
    std::string written = Write(preset);
    Steinberg::MemoryStream first(written.data(), static_cast<Steinberg::TSize>(written.size()));
    JuceKestavoLib::PresetData again;
    VELTRANE_FUZZ_CHECK(Read(first, again));
    written = Write(again);
    Steinberg::MemoryStream second(written.data(), static_cast<Steinberg::TSize>(written.size()));
    JuceKestavoLib::PresetData last;
    VELTRANE_FUZZ_CHECK(Read(second, last));
    VELTRANE_FUZZ_CHECK(Write(last) == written);
    return 0;
}
