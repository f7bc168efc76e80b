// The compositions of the sliding knob view and their lookups.

#include "widgets/sliders/SliderDispatchRows.h"

namespace Kestavo::JuceKestavoLib
{
VELTRANE_SLIDER_VIEW_DISPATCH(SlidingKnob)
} // namespace Kestavo::JuceKestavoLib
