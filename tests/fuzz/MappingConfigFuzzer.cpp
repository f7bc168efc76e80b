// The mapping configuration: any bytes as "mapping.pref.xml", read into a configuration of the
// plug-in's own instrument with its four macros and the shipped hardware controller names. A
// file that reads makes no more records than the configuration's budget; a file that is refused
// leaves the configuration read before it (here: the one of the previous input) as it was.

#include "FuzzSupport.h"
#include "Macros/MappingConfiguration.h"

using namespace Kestavo::ZuzevuvEda;

namespace
{
MappingConfiguration& Previous()
{
    static MappingConfiguration configuration;
    return configuration;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Veltrane::Fuzz::WriteScratchFile("mapping.pref.xml", data, size);
    MappingConfiguration& configuration = Previous();
    const size_t families = configuration.GetFamilies().size();
    const size_t records = configuration.GetRecordCount();
    try
    {
        configuration.Load(Veltrane::Fuzz::ScratchFolder().string(), 12, 4, {"Generic", "Tessaro"});
    }
    catch (const std::exception&)
    {
        VELTRANE_FUZZ_CHECK(configuration.GetFamilies().size() == families);
        VELTRANE_FUZZ_CHECK(configuration.GetRecordCount() == records);
        return 0;
    }
    VELTRANE_FUZZ_CHECK(configuration.GetRecordCount() <= MappingRecordBudget::kMaxRecords);
    return 0;
}
