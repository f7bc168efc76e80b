#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/displays/MsegRegenDrawingFeature.h"
#include "widgets/screens/LoopableMultipointEnvelopEditor.h"
#include "widgets/screens/ScreenWidgets.h"

// The regeneration and drawing tools' cases again, over the loopable envelope editor (its loop
// parameters absent: its pins stay hidden and no loop band is painted).
namespace Kestavo::RegenDrawingCases
{
using Feature =
    JuceKestavoLib::MsegRegenDrawingFeature<JuceKestavoLib::LoopableMultipointEnvelopEditor>;
constexpr const char* kFeatureTag = "regen-drawing_loopablemultisegment";

inline void RegisterFeatureWidgets(JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
{
    JuceKestavoLib::RegisterScreenWidgets(catalogue);
}
} // namespace Kestavo::RegenDrawingCases

// The cases' suites named after this instance, apart from the basic editor's in the test list.
#define RegenDrawingTest LoopableRegenDrawingTest
#define RegenDrawingMissingTest LoopableRegenDrawingMissingTest
#define RegenDrawingToolTest LoopableRegenDrawingToolTest
#include "MsegRegenDrawingFeatureCases.h"
#undef RegenDrawingToolTest
#undef RegenDrawingMissingTest
#undef RegenDrawingTest
