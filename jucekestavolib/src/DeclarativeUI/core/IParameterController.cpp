/*
 * Hands every caller one shared, read-only, default-constructed range, built on the first call and
 * kept thereafter.
 */
#include "DeclarativeUI/core/IParameterController.h"

#include "math/mapping/ValueRange.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
const MappingTools::ValueRange& DefaultValueRange()
{
    static const MappingTools::ValueRange linear;
    return linear;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
