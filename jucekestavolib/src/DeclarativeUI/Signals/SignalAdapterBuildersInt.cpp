// The adapter builders for signals that carry no argument or only numbers led by an int.
#include "DeclarativeUI/Signals/SignalAdapterBuilders.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_void);
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_int);
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_int_int);
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_int_int_int);
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_int_float);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
