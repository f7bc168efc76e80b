#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The call signatures a named signal or slot may have. Every one returns void; strings pass by
 * const reference. The enumerator names are also the texts printed for a kind.
 */
enum SignatureKind : int32_t
{
    e_void_void = 0,
    e_void_int = 1,
    e_void_int_int = 2,
    e_void_int_int_int = 3,
    e_void_int_float = 4,
    e_void_string = 5,
    e_void_string_string = 6,
    e_void_string_int = 7,
    e_void_string_int_int = 8,
    e_void_double = 9,
    e_void_double_double = 10,
    e_void_double_int = 11,
    e_void_string_double = 12,
    /** A name without a signature: nothing registers it, every dispatch refuses it. */
    e_void_bytes = 13,
};

/** Kinds 0 to 12 have a signature. */
inline constexpr int32_t kSignatureCount = 13;

/** The enumerator's name for kinds 0 to 13; "unknown" for any other value. @thread any */
const char* GetSignatureKindName(SignatureKind kind);

/** The four types a signal or slot parameter may have. */
enum class ParameterType : int32_t
{
    Int,
    Float,
    Double,
    String,
};

/** "int", "float", "double" or "string". @thread any */
const char* GetParameterTypeName(ParameterType type);

template <typename Value> struct ParameterTypeOf;

template <> struct ParameterTypeOf<int32_t>
{
    static constexpr ParameterType kType = ParameterType::Int;
};

template <> struct ParameterTypeOf<float>
{
    static constexpr ParameterType kType = ParameterType::Float;
};

template <> struct ParameterTypeOf<double>
{
    static constexpr ParameterType kType = ParameterType::Double;
};

template <> struct ParameterTypeOf<std::string>
{
    static constexpr ParameterType kType = ParameterType::String;
};

/** Carries a signature as a value, for dispatching on a kind. */
template <typename Signature> struct SignatureTag
{
    using Type = Signature;
};

using SignatureTable =
    std::tuple<SignatureTag<void()>, SignatureTag<void(int)>, SignatureTag<void(int, int)>,
               SignatureTag<void(int, int, int)>, SignatureTag<void(int, float)>,
               SignatureTag<void(const std::string&)>,
               SignatureTag<void(const std::string&, const std::string&)>,
               SignatureTag<void(const std::string&, int)>,
               SignatureTag<void(const std::string&, int, int)>, SignatureTag<void(double)>,
               SignatureTag<void(double, double)>, SignatureTag<void(double, int)>,
               SignatureTag<void(const std::string&, double)>>;

static_assert(std::tuple_size_v<SignatureTable> == kSignatureCount);

/** The signature of kinds 0 to 12. */
template <int32_t Kind>
using SignatureOf =
    typename std::tuple_element_t<static_cast<std::size_t>(Kind), SignatureTable>::Type;

namespace Detail
{
template <typename Signature, std::size_t... Kinds>
constexpr int32_t FindSignatureKind(std::index_sequence<Kinds...>)
{
    int32_t found = -1;
    ((std::is_same_v<Signature, SignatureOf<Kinds>> ? (found = static_cast<int32_t>(Kinds)) : 0),
     ...);
    return found;
}
} // namespace Detail

/** Whether a function type is one of the thirteen signatures. */
template <typename Signature>
inline constexpr bool kIsSignature =
    Detail::FindSignatureKind<Signature>(std::make_index_sequence<kSignatureCount>{}) >= 0;

/** The kind of one of the thirteen signatures. */
template <typename Signature>
inline constexpr SignatureKind kKindOf = static_cast<SignatureKind>(
    Detail::FindSignatureKind<Signature>(std::make_index_sequence<kSignatureCount>{}));

/** Parameter count, held values and parameter types of a signature. */
template <typename Signature> struct SignatureTraits;

template <typename... Args> struct SignatureTraits<void(Args...)>
{
    /** The parameters as held by value: a string parameter is held as std::string. */
    using Values = std::tuple<std::remove_cvref_t<Args>...>;

    static constexpr std::size_t kCount = sizeof...(Args);

    static constexpr std::array<ParameterType, kCount> kTypes = {
        ParameterTypeOf<std::remove_cvref_t<Args>>::kType...};
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
