// The identifiers of the editor interfaces the wrapper's VST3 host uses, which the SDK subset
// does not define.
#include "pluginterfaces/gui/iplugview.h"

namespace Steinberg
{
DEF_CLASS_IID(IPlugFrame)
} // namespace Steinberg
