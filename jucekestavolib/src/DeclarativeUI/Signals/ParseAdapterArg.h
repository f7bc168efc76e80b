#pragma once

#include "DeclarativeUI/Signals/AdapterArgument.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DeclarativeUI/Signals/SignatureKind.h"

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * Binds one argument token to a slot parameter of type `Value` for a signal of `SignalSignature`:
 * "$1" to "$3" name a signal argument of exactly that type (the index is set to its number),
 * any other token is a constant of that type (the index stays 0). False after one "description"
 * error when the token cannot be bound; `constant` is then unchanged. `position` counts from 1
 * and is used in messages only; a float parameter is always reported as argument 2, the one
 * place a float parameter has.
 * @thread message
 */
template <typename Value, typename SignalSignature>
bool ParseAdapterArg(std::string_view token, Value& constant, int32_t& index, uint64_t position,
                     const RegistryEntry& signalEntry, const RegistryEntry& slotEntry)
{
    static_assert(kIsSignature<SignalSignature>, "not one of the thirteen signal signatures");
    const uint64_t shownPosition = std::is_same_v<Value, float> ? 2 : position;
    index = 0;
    const auto reference = AdapterArgument::BindReference(
        token, ParameterTypeOf<Value>::kType, SignatureTraits<SignalSignature>::kTypes, index,
        shownPosition, signalEntry, slotEntry);
    if (reference != AdapterArgument::Reference::None)
    {
        return reference == AdapterArgument::Reference::Bound;
    }
    return AdapterArgument::ReadConstant(token, constant, shownPosition, slotEntry);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
