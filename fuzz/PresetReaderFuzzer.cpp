// The preset reader: any bytes as the content of a preset file, through the identity-only reader
// and the whole reader with the derived fields updated. A preset that reads must write, and what
// it writes must read back and write the same bytes again. (The first write may normalise: an
// empty characteristic word, for one, is not written.)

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
    std::ostringstream out;
    preset.SaveToArchiveStream(out);
    std::istringstream back(out.str());
    PresetData again;
    again.LoadFromArchiveStream(back);
    std::ostringstream outAgain;
    again.SaveToArchiveStream(outAgain);
    VELTRANE_FUZZ_CHECK(outAgain.str() == out.str());
    return 0;
}
