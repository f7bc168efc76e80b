// The actions file reader: any bytes as an instrument's actions file, read into slot 0 against
// the shipped instrument description, as the controller reads it. The same bytes also stand as
// "part.xml" beside it, so that includes of that name are read too. Actions made by one input are
// destroyed before the next; a file that throws leaves the actions made before the error, which
// are destroyed as well.

#include "FuzzSupport.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Params/InstrumentParamDescArray.h"
#include "actions/ActionsFileReader.h"
#include "actions/StandaloneActionController.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;

namespace
{
// The plug-in's own instrument.
constexpr uint32_t kInstrumentId = 12;

StandaloneActionController& Controller()
{
    static StandaloneActionController controller;
    return controller;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    static ContentLoader loader(kInstrumentId, true, HostType::Unknown);
    if (loader.Load(std::string(VELTRANE_SOURCE_DIR) + "/data/resources/veltrane_vst3.xml") !=
        kLoaded)
    {
        std::fprintf(stderr, "veltrane-fuzz-actions: the shipped description does not load\n");
        std::abort();
    }
    Controller().SetSlotInstrument(0, &InstrumentParamDescArray::Find(kInstrumentId),
                                   kInstrumentId);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path =
        Veltrane::Fuzz::WriteScratchFile("veltrane_vst3_actions.xml", data, size);
    Veltrane::Fuzz::WriteScratchFile("part.xml", data, size);
    ActionSlotContainers containers;
    PolyLimiterTable limiters;
    try
    {
        ActionsFileReader(Controller()).ReadActionsFile({0, containers, limiters}, path);
    }
    catch (const std::exception&)
    {
    }
    containers.DestroyActions();
    Controller().RunPostedWrites();
    return 0;
}
