// The state chunk: any bytes as the stream a host hands to setState, read as the controller reads
// it (a VST 2 bank's chunk, our archive at the start, or the archive found after other bytes),
// then normalised as a restored state is. A state that reads must write, and what it writes must
// read back; one more write and read must then give the same bytes. (Normalising is not repeated
// on the copies: the product-version rules it applies depend on a version it does not raise.)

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
        return StateStream::ReadHostState(stream, preset);
    }
    catch (const std::exception&)
    {
        return false;
    }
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
    try
    {
        preset.NormalizeAfterLoad();
    }
    catch (const std::exception&)
    {
        return 0; // the controller refuses such a state as a whole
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
