/*
 * Gives the default answers a wrapped plug-in host inherits for its optional operations, and keeps
 * a non-owning pointer to the parameters object.
 */
#include "IFakeHost.h"

namespace Kestavo::Corvenna
{
IFakeHost::IFakeHost(Corvenna_Parameters* parameters)
    : mParameters(parameters)
{
}

IFakeHost::~IFakeHost() = default;

void IFakeHost::SetupProcessing(bool)
{
}

void IFakeHost::SetControllerParameter(int32_t, double)
{
}

int32_t IFakeHost::OnTimer()
{
    return 0;
}

int32_t IFakeHost::GetInputLayout()
{
    return kStereoInStereoOut;
}

int32_t IFakeHost::GetBypassParameterIndex()
{
    return -1;
}

bool IFakeHost::ArrangeMonoInput(bool)
{
    return false;
}

std::string IFakeHost::GetBypassParameterId()
{
    // Empty unless a derived host fills the protected member.
    return mBypassParameterId;
}
} // namespace Kestavo::Corvenna
