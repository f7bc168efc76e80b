// The zip container: any bytes as a zip. A zip that loads must save and load again to the same
// entries.

#include "CException.h"
#include "FuzzSupport.h"
#include "ZipFile.h"

#include <sstream>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Kestavo::zip::ZipFile zip;
    try
    {
        zip.Load(in);
    }
    catch (const Kestavo::CException&)
    {
        return 0;
    }
    std::ostringstream saved;
    zip.Save(saved);
    std::istringstream back(saved.str());
    Kestavo::zip::ZipFile again;
    again.Load(back);
    VELTRANE_FUZZ_CHECK(again.GetFiles() == zip.GetFiles());
    VELTRANE_FUZZ_CHECK(again.GetDirectory().size() == zip.GetDirectory().size());
    return 0;
}
