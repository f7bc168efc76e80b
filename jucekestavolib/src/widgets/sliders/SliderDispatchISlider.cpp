// The compositions of the bare slider view and their lookups.

#include "widgets/sliders/SliderDispatchRows.h"

namespace Kestavo::JuceKestavoLib
{
VELTRANE_SLIDER_VIEW_DISPATCH(ISlider)
} // namespace Kestavo::JuceKestavoLib
