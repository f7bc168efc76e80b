// The instrument description loader: any bytes as a description file. The same bytes also stand
// as "part.xml" beside it, so that includes of that name are read too. The process-wide
// descriptor registries are emptied after each input, as a fresh process would have them.

#include "FuzzSupport.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"

namespace
{
// Reads one file without the once-per-process registry of MultiThreadLoader::Load.
class Loader : public Kestavo::ZuzevuvEda::ContentLoader
{
public:
    Loader()
        : ContentLoader(12, true, Kestavo::HostType::Unknown)
    {
    }

    // As MultiThreadLoader::Load does, a throwing read counts as a failed one.
    int Read(const std::string& path)
    {
        mFileName = path;
        try
        {
            return ReadContent();
        }
        catch (...)
        {
            return Kestavo::kLoadFailed;
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = Veltrane::Fuzz::WriteScratchFile("description.xml", data, size);
    Veltrane::Fuzz::WriteScratchFile("part.xml", data, size);
    {
        Loader loader;
        const int state = loader.Read(path);
        VELTRANE_FUZZ_CHECK(state == Kestavo::kLoaded || state == Kestavo::kLoadFailed);
    }
    Kestavo::InstrumentParamDescArray::ReleaseInstance();
    Kestavo::ProcessorDescriptors::ReleaseInstance();
    return 0;
}
