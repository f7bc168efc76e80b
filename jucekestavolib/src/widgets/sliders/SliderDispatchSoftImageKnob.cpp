// The compositions of the soft image knob view and their lookups.

#include "widgets/sliders/SliderDispatchRows.h"

namespace Kestavo::JuceKestavoLib
{
VELTRANE_SLIDER_VIEW_DISPATCH(SoftImageKnob)
} // namespace Kestavo::JuceKestavoLib
