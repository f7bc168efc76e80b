#include "widgets/displays/MsegRegenDrawingFeatureImpl.h"
#include "widgets/screens/LoopableMultipointEnvelopEditor.h"

// "regen-drawing_loopablemultisegment": the tools over the loopable envelope editor. Built here,
// beside that editor, so that the display library never links the screens.
namespace Kestavo::JuceKestavoLib
{
template class MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>;
} // namespace Kestavo::JuceKestavoLib
