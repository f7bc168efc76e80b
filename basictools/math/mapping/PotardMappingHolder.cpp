/*
 * Resolves the stored alternative to a common base pointer, or to the custom curve alone.
 */
#include "math/mapping/PotardMappingHolder.h"

namespace Kestavo::MappingTools
{
namespace
{
// Static lifetime keeps this address valid after Get returns.
const LinearPotardMapping kLinearFallback;
} // namespace

const IPotardMapping* PotardMappingHolder::Get() const
{
    return std::visit(
        [](const auto& curve) -> const IPotardMapping*
        {
            if constexpr (std::is_pointer_v<std::decay_t<decltype(curve)>>)
            {
                return curve != nullptr ? static_cast<const IPotardMapping*>(curve)
                                        : &kLinearFallback;
            }
            else
            {
                // This points into the holder itself, so it must not be used after the holder is
                // destroyed or given another curve.
                return &curve;
            }
        },
        mCurve);
}

const IPotardMappingCustom* PotardMappingHolder::GetCustom() const
{
    const auto* custom = std::get_if<const IPotardMappingCustom*>(&mCurve);
    // Null can mean another kind or a stored null pointer.
    return custom != nullptr ? *custom : nullptr;
}
} // namespace Kestavo::MappingTools
