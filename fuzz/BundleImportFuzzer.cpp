// The bundle import: any bytes as a bundle file, imported into a scratch data folder (additional
// files and the pack image land there and are removed after each input).

#include "CException.h"
#include "FuzzSupport.h"
#include "Preset/PresetBundle.h"

#include <cstdlib>

using namespace Kestavo::JuceKestavoLib;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    // The resource folders are resolved once per process: the data root must be set first.
    const std::filesystem::path root = Veltrane::Fuzz::ScratchFolder() / "data";
    std::filesystem::create_directories(root / "Kestavo" / "Shared");
    ::setenv("VELTRANE_DATA_ROOT", root.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Veltrane::Fuzz::WriteScratchFile("bundle.zip", data, size);
    const std::filesystem::path files = Veltrane::Fuzz::ScratchFolder() / "files";
    std::vector<PresetData> presets;
    std::vector<PresetDataId> failed;
    try
    {
        Import(path, presets, failed, nullptr, files);
    }
    catch (const Kestavo::CException&)
    {
        // The container refused the zip before anything was written.
    }
    std::error_code ignored;
    std::filesystem::remove_all(files, ignored);
    std::filesystem::remove_all(
        Veltrane::Fuzz::ScratchFolder() / "data" / "Kestavo" / "Shared" / "images", ignored);
    return 0;
}
