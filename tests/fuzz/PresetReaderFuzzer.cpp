// The preset reader: any bytes as the content of a preset file, through the identity-only reader
// and the whole reader with the derived fields updated. A preset that reads must write, and what
// it writes must read back; one more read and write must then give the same bytes. (The first
// cycle may normalise: an empty characteristic word, for one, is written but not read back.)

#include "FuzzSupport.h"
#include "Preset/PresetArchive.h"
#include "Preset/PresetData.h"

#include <sstream>

using namespace Kestavo::JuceKestavoLib;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > PresetData::kMaxPresetFileBytes)
    {
        return 0; // the file reader refuses these unread
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try
    {
        std::istringstream in(bytes);
        PresetArchive::ReadIdentity(in);
    }
    catch (const std::exception&)
    {
    }

    PresetData preset;
    if (!PresetData::ReadPresetBytes(bytes, "Veltrane/User/Pack/Name", preset,
                                     PresetData::eRead_UpdateDerived))
    {
        return 0;
    }
    const auto cycle = [](PresetData& from)
    {
        std::ostringstream out;
        from.SaveToArchiveStream(out);
        std::istringstream in(out.str());
        PresetData read;
        read.LoadFromArchiveStream(in);
        from = std::move(read);
        return out.str();
    };
    cycle(preset);
    const std::string written = cycle(preset);
    VELTRANE_FUZZ_CHECK(cycle(preset) == written);
    return 0;
}
