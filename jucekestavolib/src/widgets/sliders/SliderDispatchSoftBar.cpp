// The compositions of the soft bar view and their lookups.

#include "widgets/sliders/SliderDispatchRows.h"

namespace Kestavo::JuceKestavoLib
{
VELTRANE_SLIDER_VIEW_DISPATCH(SoftBar)
} // namespace Kestavo::JuceKestavoLib
