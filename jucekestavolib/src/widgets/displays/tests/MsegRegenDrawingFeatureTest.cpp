/*
 * Runs the drawing cases against the regen-drawing feature placed over the basic envelope editor.
 * The alias, the tag and the registration function are declared first because the cases header,
 * included last, builds on them.
 */
#include "widgets/displays/MsegRegenDrawingFeature.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/displays/DisplayWidgets.h"

// The tools over the basic envelope editor.
namespace Kestavo::RegenDrawingCases
{
using Feature =
    JuceKestavoLib::MsegRegenDrawingFeature<JuceKestavoLib::BasicMultiPointEnvelopEditor>;
constexpr const char* kFeatureTag = "regen-drawing_multisegment";

inline void RegisterFeatureWidgets(JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
{
    JuceKestavoLib::RegisterDisplayWidgets(catalogue);
}
} // namespace Kestavo::RegenDrawingCases

#include "MsegRegenDrawingFeatureCases.h"
