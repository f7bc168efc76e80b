/*
 * Keeps the name in a function-local static, so the returned reference outlives the call.
 */
#include "widgets/sliders/DefaultLinearMapping.h"

namespace Kestavo::JuceKestavoLib
{
const std::string& GetDefaultLinearMapping()
{
    static const std::string name("linear");
    return name;
}
} // namespace Kestavo::JuceKestavoLib
