#pragma once

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DeclarativeUI/Signals/SignatureKind.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The untyped work of ParseAdapterArg: telling a signal reference from a constant, checking a
 * reference against the signal's argument types, and reading constants. Each refusal is one
 * "description" error without a source position. Constants are read in the C locale, whatever
 * the host set for LC_NUMERIC; the texts accepted are those of strtol, strtof and strtod.
 * @thread message
 */
class AdapterArgument
{
public:
    enum class Reference
    {
        /** The token is no "$1", "$2" or "$3": it is a constant. */
        None,
        Bound,
        Refused,
    };

    /**
     * When the token is "$1", "$2" or "$3": sets `index` to its number and answers Bound when the
     * signal has that argument with exactly the parameter's type, else reports and answers
     * Refused. Any other token answers None and leaves `index` alone.
     */
    static Reference BindReference(std::string_view token, ParameterType parameterType,
                                   std::span<const ParameterType> signalTypes, int32_t& index,
                                   uint64_t position, const RegistryEntry& signalEntry,
                                   const RegistryEntry& slotEntry);

    /** Reads a constant into `value`; on failure reports, leaves `value` alone, answers false. */
    static bool ReadConstant(std::string_view token, int32_t& value, uint64_t position,
                             const RegistryEntry& slotEntry);
    static bool ReadConstant(std::string_view token, float& value, uint64_t position,
                             const RegistryEntry& slotEntry);
    static bool ReadConstant(std::string_view token, double& value, uint64_t position,
                             const RegistryEntry& slotEntry);
    static bool ReadConstant(std::string_view token, std::string& value, uint64_t position,
                             const RegistryEntry& slotEntry);
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
