#pragma once

namespace Kestavo::Processor
{

// The lane types of the compiler's vector extensions that the engine's lane kernels and paired
// filters compute in: doubles two, four and eight to a vector, their integer lanes and the masks
// their comparisons give.
using Double2 = double __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));
using Double8 = double __attribute__((vector_size(64)));
using Long2 = unsigned long long __attribute__((vector_size(16)));
using Long4 = unsigned long long __attribute__((vector_size(32)));
using Mask4 = long __attribute__((vector_size(32)));
using Mask8 = long __attribute__((vector_size(64)));

} // namespace Kestavo::Processor
