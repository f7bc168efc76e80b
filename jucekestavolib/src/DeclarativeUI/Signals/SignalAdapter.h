#pragma once

#include "DeclarativeUI/Signals/ParseAdapterArg.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/Signals/SignalsLog.h"
#include "DeclarativeUI/Signals/SignatureKind.h"

#include <array>
#include <boost/any.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
template <typename SignalSignature, typename SlotSignature> class AdapterFunction;

/**
 * What a signal of one signature calls to reach a slot of another: for each slot parameter,
 * either the signal argument its index names (of the parameter's own type) or its constant.
 * Fixed once built; a firing selects and calls, with no text work, conversion or allocation. A
 * string argument reaches the slot as the very object the signal passed; a string constant is
 * the adapter's own object on every firing.
 */
template <typename... SignalArgs, typename... SlotArgs>
class AdapterFunction<void(SignalArgs...), void(SlotArgs...)>
{
public:
    using Constants = std::tuple<std::remove_cvref_t<SlotArgs>...>;
    using Indices = std::array<int32_t, sizeof...(SlotArgs)>;

    AdapterFunction(std::function<void(SlotArgs...)> slot, Constants constants, Indices indices)
        : mSlot(std::move(slot))
        , mConstants(std::move(constants))
        , mIndices(indices)
    {
    }

    /** @thread any (the thread that fires) */
    void operator()(SignalArgs... args) const
    {
        Call(std::tie(args...), std::index_sequence_for<SlotArgs...>{});
    }

private:
    template <typename Arguments, std::size_t... Parameters>
    void Call(const Arguments& arguments, std::index_sequence<Parameters...>) const
    {
        mSlot(Select<Parameters>(arguments)...);
    }

    /** The value for slot parameter `Parameter` (0-based). */
    template <std::size_t Parameter, typename Arguments>
    const std::tuple_element_t<Parameter, Constants>& Select(const Arguments& arguments) const
    {
        using Value = std::tuple_element_t<Parameter, Constants>;
        const Value* chosen = &std::get<Parameter>(mConstants);
        [&]<std::size_t... Positions>(std::index_sequence<Positions...>)
        {
            (Consider<Value, Positions>(mIndices[Parameter], arguments, chosen), ...);
        }
        (std::make_index_sequence<sizeof...(SignalArgs)>{});
        return *chosen;
    }

    /** Takes signal argument `Position` (0-based) when its type is the parameter's and the
     * index names it. */
    template <typename Value, std::size_t Position, typename Arguments>
    static void Consider(int32_t index, const Arguments& arguments, const Value*& chosen)
    {
        using Argument = std::remove_cvref_t<std::tuple_element_t<Position, Arguments>>;
        if constexpr (std::is_same_v<Argument, Value>)
        {
            if (index == static_cast<int32_t>(Position + 1))
            {
                chosen = &std::get<Position>(arguments);
            }
        }
    }

    std::function<void(SlotArgs...)> mSlot;
    Constants mConstants;
    Indices mIndices;
};

/**
 * The adapter builders: one class per slot signature, one ParseAdapterArgs per signal signature,
 * 169 pairs in all. Reached only from SignalConnector's dispatch on the two entries' kinds.
 */
template <typename SlotSignature> class SignalAdapter
{
public:
    /**
     * Tokenizes the list, reads one token per slot parameter, builds the adapter and connects it.
     * False after a report in every other case, with nothing connected.
     * @thread message
     */
    template <typename SignalSignature>
    static bool ParseAdapterArgs(Signals* signals, Slots* slots, const RegistryEntry& signalEntry,
                                 const RegistryEntry& slotEntry, std::string_view argumentList);

private:
    using Traits = SignatureTraits<SlotSignature>;

    template <typename SignalSignature, std::size_t... Parameters>
    static bool
    ReadArguments(const std::vector<std::string_view>& tokens, typename Traits::Values& constants,
                  std::array<int32_t, Traits::kCount>& indices, const RegistryEntry& signalEntry,
                  const RegistryEntry& slotEntry, std::index_sequence<Parameters...>)
    {
        // Stops at the first token refused: && runs left to right.
        return (ParseAdapterArg<std::tuple_element_t<Parameters, typename Traits::Values>,
                                SignalSignature>(
                    tokens[Parameters], std::get<Parameters>(constants), indices[Parameters],
                    Parameters + 1, signalEntry, slotEntry) &&
                ...);
    }
};

template <typename SlotSignature>
template <typename SignalSignature>
bool SignalAdapter<SlotSignature>::ParseAdapterArgs(Signals* signals, Slots* slots,
                                                    const RegistryEntry& signalEntry,
                                                    const RegistryEntry& slotEntry,
                                                    std::string_view argumentList)
{
    static_assert(kIsSignature<SlotSignature> && kIsSignature<SignalSignature>);
    std::vector<std::string_view> tokens;
    if (!SignalConnector::TokenizeAdapterArgs(argumentList, tokens, slotEntry.name))
    {
        return false;
    }
    auto slotFunction = boost::any_cast<std::function<SlotSignature>>(slotEntry.value);
    // Refused now rather than throwing std::bad_function_call at every firing.
    if (!slotFunction)
    {
        SignalConnector::ReportEmptySlotFunction();
        return false;
    }
    typename Traits::Values constants{};
    std::array<int32_t, Traits::kCount> indices{};
    if (tokens.size() != Traits::kCount)
    {
        KESTAVO_SIGNALS_LOG(kDescriptionCategory, LogLevel::Error,
                            "Bad number of arguments for slot ", slotEntry.name, ". Expected ",
                            Traits::kCount, ", got ", tokens.size(), ".");
        return false;
    }
    if (!ReadArguments<SignalSignature>(tokens, constants, indices, signalEntry, slotEntry,
                                        std::make_index_sequence<Traits::kCount>{}))
    {
        return false;
    }
    return SignalConnector::Connect<SignalSignature>(
        signals, slots, signalEntry, slotEntry,
        std::function<SignalSignature>(AdapterFunction<SignalSignature, SlotSignature>(
            std::move(slotFunction), std::move(constants), indices)));
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
