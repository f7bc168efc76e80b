#pragma once

// The adapter path's second dispatch level, instantiated for a few signal kinds by each
// SignalAdapterBuilders*.cpp so the 169 builders compile in parallel. Not for other callers.

#include "DeclarativeUI/Signals/SignalAdapter.h"
#include "DeclarativeUI/Signals/SignalConnectorDispatch.h"

#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
template <typename SignalSignature>
bool SignalConnector::CallWithSlotSignature(Signals* signals, Slots* slots,
                                            const RegistryEntry& signalEntry,
                                            const RegistryEntry& slotEntry,
                                            std::string_view argumentList)
{
    return CallWithSignature(
        slotEntry.kind,
        [&](auto slotTag)
        {
            using SlotSignature = typename decltype(slotTag)::Type;
            return SignalAdapter<SlotSignature>::template ParseAdapterArgs<SignalSignature>(
                signals, slots, signalEntry, slotEntry, argumentList);
        });
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

// One explicit instantiation of the second dispatch level, for the signal kind given; used inside
// the namespace.
#define KESTAVO_INSTANTIATE_ADAPTER_BUILDERS(kind)                                                 \
    template bool SignalConnector::CallWithSlotSignature<SignatureOf<kind>>(                       \
        Signals*, Slots*, const RegistryEntry&, const RegistryEntry&, std::string_view)
