// The compositions of the image-text slider view and their lookups.

#include "widgets/sliders/SliderDispatchRows.h"

namespace Kestavo::JuceKestavoLib
{
VELTRANE_SLIDER_VIEW_DISPATCH(ImageTextSlider)
} // namespace Kestavo::JuceKestavoLib
