// The compositions of the text slider view and their lookups.

#include "widgets/sliders/SliderDispatchRows.h"

namespace Kestavo::JuceKestavoLib
{
VELTRANE_SLIDER_VIEW_DISPATCH(TextSlider)
} // namespace Kestavo::JuceKestavoLib
