// The adapter builders for signals led by a string.
#include "DeclarativeUI/Signals/SignalAdapterBuilders.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_string);
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_string_string);
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_string_int);
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_string_int_int);
KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(e_void_string_double);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
