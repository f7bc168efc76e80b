#include "KestavoProcessor/description/ParameterAttributeCodes.h"

namespace Kestavo::ZuzevuvEda
{
const std::unordered_map<std::string_view, std::size_t>& BuildParameterAttributeCodes()
{
    // A function-local static: its initialisation is guarded, so two readers that start together
    // build it once.
    static const std::unordered_map<std::string_view, std::size_t> codes = []
    {
        std::unordered_map<std::string_view, std::size_t> table;
        for (std::size_t code = 0; code < kParameterAttributeNames.size(); ++code)
        {
            table.emplace(kParameterAttributeNames[code], code);
        }
        return table;
    }();
    return codes;
}
} // namespace Kestavo::ZuzevuvEda
