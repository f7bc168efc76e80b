#pragma once
// The factory that the module's GetProcessorFactory hands to the host. Its layout is part of the
// module contract: the operation-table pointer followed by three 256-byte strings (776 bytes).

#include "KestavoProcessorContract.h"

namespace Kestavo::Processor
{

class VeltraneProcessorFactory : public IProcessorFactory
{
public:
    VeltraneProcessorFactory();

    std::int32_t GetInterfaceVersion() noexcept override;

    // A new processor, owned by the caller (deleted through its destructor); null when it could
    // not be built. Never throws. @thread message
    IProcessor* CreateProcessor() override;

    const ProcessorFactoryStrings& GetStrings() const { return mStrings; }

private:
    ProcessorFactoryStrings mStrings{};
};

static_assert(sizeof(VeltraneProcessorFactory) == 776);

} // namespace Kestavo::Processor
