#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/displays/MsegRegenDrawingFeatureImpl.h"

// "regen-drawing_multisegment": the tools over the basic envelope editor.
namespace Kestavo::JuceKestavoLib
{
template class MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>;
} // namespace Kestavo::JuceKestavoLib
