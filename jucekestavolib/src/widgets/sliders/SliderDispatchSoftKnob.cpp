// The compositions of the soft knob view and their lookups.

#include "widgets/sliders/SliderDispatchRows.h"

namespace Kestavo::JuceKestavoLib
{
VELTRANE_SLIDER_VIEW_DISPATCH(SoftKnob)
} // namespace Kestavo::JuceKestavoLib
