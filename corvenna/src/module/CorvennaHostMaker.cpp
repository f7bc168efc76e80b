// The module's maker of hosted plug-ins: the parameters object asks it for the host of the plug-in
// module it found, and this module hosts that module as a VST3 or, for the kind "vst", as a VST 2
// effect.

#include "CFakeHostVST3.h"
#include "Corvenna_Parameters.h"
#ifdef CORVENNA_HAS_VST2_HOST
#include "CFakeHostVST2.h"
#endif

#include <memory>
#include <string>

namespace
{
using namespace Kestavo::Corvenna;

std::unique_ptr<IFakeHost> MakeHost(Corvenna_Parameters* parameters, const std::string& kind,
                                    const std::string& modulePath)
{
    if (kind == "vst3")
    {
        return std::make_unique<CFakeHostVST3>(parameters, modulePath);
    }
#ifdef CORVENNA_HAS_VST2_HOST
    if (kind == "vst")
    {
        return std::make_unique<CFakeHostVST2>(parameters, modulePath);
    }
#endif
    return nullptr;
}

struct HostMakerRegistration
{
    HostMakerRegistration() { Corvenna_Parameters::SetHostMaker(&MakeHost); }
};

const HostMakerRegistration gRegistration;
} // namespace
