// The adapter builders for signals led by a double.
#include "DeclarativeUI/Signals/SignalAdapterBuilders.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_double);
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_double_double);
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_double_int);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
