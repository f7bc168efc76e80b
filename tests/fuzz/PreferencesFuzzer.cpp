// The preferences file: any bytes as "plugin.pref.xml", read by a fresh Preferences. A file that
// reads whole must write, and what it writes must read back whole with the same entries; a file
// that does not read leaves every container empty.

#include "FuzzSupport.h"
#include "Params/Preferences.h"

using namespace Kestavo;

namespace
{
bool Empty(const Preferences& preferences)
{
    return preferences.GetFloatValues().empty() && preferences.GetDataValues().empty() &&
           preferences.GetGuiValues().empty() && preferences.GetGuiStrings().empty();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path folder = Veltrane::Fuzz::ScratchFolder() / "user";
    std::filesystem::create_directories(folder / "tmp");
    Veltrane::Fuzz::WriteScratchFile("user/tmp/plugin.pref.xml", data, size);
    std::filesystem::remove(folder / "tmp" / "plugin.pref.xml.bad");

    Preferences preferences;
    preferences.SetUserFolder(folder.string());
    if (!preferences.Load())
    {
        VELTRANE_FUZZ_CHECK(Empty(preferences));
        return 0;
    }
    VELTRANE_FUZZ_CHECK(preferences.Save());
    Preferences again;
    again.SetUserFolder(folder.string());
    VELTRANE_FUZZ_CHECK(again.Load());
    VELTRANE_FUZZ_CHECK(again.GetDataValues() == preferences.GetDataValues());
    VELTRANE_FUZZ_CHECK(again.GetGuiStrings() == preferences.GetGuiStrings());
    VELTRANE_FUZZ_CHECK(again.GetFloatValues().size() == preferences.GetFloatValues().size());
    VELTRANE_FUZZ_CHECK(again.GetGuiValues().size() == preferences.GetGuiValues().size());
    return 0;
}
