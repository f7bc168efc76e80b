// The compositions of the image slider view and their lookups.

#include "widgets/sliders/SliderDispatchRows.h"

namespace Kestavo::JuceKestavoLib
{
VELTRANE_SLIDER_VIEW_DISPATCH(ImageSlider)
} // namespace Kestavo::JuceKestavoLib
