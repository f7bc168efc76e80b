// The compositions of the curve slope slider view and their lookups.

#include "widgets/sliders/SliderDispatchRows.h"

namespace Kestavo::JuceKestavoLib
{
VELTRANE_SLIDER_VIEW_DISPATCH(CurveSlopeSlider)
} // namespace Kestavo::JuceKestavoLib
