// The module's maker of hosted plug-ins: the parameters object asks it for the host of the plug-in
// module it found, and this module hosts that module as a VST3.

#include "CFakeHostVST3.h"
#include "Corvenna_Parameters.h"

#include <memory>
#include <string>

namespace
{
using namespace Kestavo::Corvenna;

std::unique_ptr<IFakeHost> MakeVst3Host(Corvenna_Parameters* parameters,
                                        const std::string& modulePath)
{
    return std::make_unique<CFakeHostVST3>(parameters, modulePath);
}

struct HostMakerRegistration
{
    HostMakerRegistration() { Corvenna_Parameters::SetHostMaker(&MakeVst3Host); }
};

const HostMakerRegistration gRegistration;
} // namespace
