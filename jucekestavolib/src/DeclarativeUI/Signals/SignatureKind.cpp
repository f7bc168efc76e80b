#include "DeclarativeUI/Signals/SignatureKind.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr std::array<const char*, 14> kKindNames = {
    "e_void_void",           "e_void_int",    "e_void_int_int",       "e_void_int_int_int",
    "e_void_int_float",      "e_void_string", "e_void_string_string", "e_void_string_int",
    "e_void_string_int_int", "e_void_double", "e_void_double_double", "e_void_double_int",
    "e_void_string_double",  "e_void_bytes"};
} // namespace

const char* GetSignatureKindName(SignatureKind kind)
{
    const auto index = static_cast<int32_t>(kind);
    if (index < 0 || index >= static_cast<int32_t>(kKindNames.size()))
    {
        return "unknown";
    }
    return kKindNames[static_cast<std::size_t>(index)];
}

const char* GetParameterTypeName(ParameterType type)
{
    switch (type)
    {
        case ParameterType::Int:
            return "int";
        case ParameterType::Float:
            return "float";
        case ParameterType::Double:
            return "double";
        case ParameterType::String:
            return "string";
    }
    return "unknown";
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
