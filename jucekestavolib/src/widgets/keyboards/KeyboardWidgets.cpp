/*
 * Ties markup tags to the classes that build them. RegisterKeyboardWidgets fills the catalogue it
 * is given with one creator for each tag, and CreatorOf supplies that creator by forwarding a
 * request to the static Create of the widget class. No widget is built here; that happens when a
 * creator is called.
 */
#include "widgets/keyboards/KeyboardWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/keyboards/BlurableComponent.h"
#include "widgets/keyboards/EightPositionsKeyboard.h"
#include "widgets/keyboards/FreePianoRoll.h"
#include "widgets/keyboards/FreePianoRollRangeDisplay.h"
#include "widgets/keyboards/FreeVelocityRoll.h"
#include "widgets/keyboards/Keyboard.h"
#include "widgets/keyboards/KeyboardSelector.h"
#include "widgets/keyboards/Led.h"
#include "widgets/keyboards/PianoRoll.h"
#include "widgets/keyboards/PianoRuler.h"
#include "widgets/keyboards/RangeSelector.h"
#include "widgets/keyboards/SoftKeyboard.h"
#include "widgets/keyboards/VelocityRollWithFloatParams.h"

#include <memory>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The creator of a widget whose Create takes the node, the name and the build context. */
template <class Widget> DeclarativeUI::WidgetCreator CreatorOf()
{
    // The lambda captures nothing, so it can be kept for as long as the catalogue needs it. Its
    // declared return type turns a pointer to the concrete widget, such as Led's, into one to
    // SmartComponent.
    return [](const DeclarativeUI::WidgetRequest& request)
               -> std::unique_ptr<DeclarativeUI::SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

void RegisterKeyboardWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("keyboard", CreatorOf<Keyboard>());
    catalogue.Register("rangeselector", CreatorOf<RangeSelector>());
    // The factory's own steps: parameter attributes, attributes, constructor, then the check
    // that the zone's two notes are bound together.
    catalogue.Register("keyboardselector", CreatorOf<KeyboardSelector>());
    catalogue.Register("soft-keyboard", CreatorOf<SoftKeyboardWithImages>());
    catalogue.Register("eight-positions-keyboard", CreatorOf<EightPositionsKeyboard>());
    // The tag does not fix the final class: PianoRoll::Create passes the request on to
    // PianoRollWithFloatParams when "param-type" is "float".
    catalogue.Register("pianoroll", CreatorOf<PianoRoll>());
    catalogue.Register("velocityroll", CreatorOf<VelocityRollWithFloatParams>());
    catalogue.Register("pianoruler", CreatorOf<PianoRuler>());
    catalogue.Register("led", CreatorOf<Led>());
    catalogue.Register("blurable-component", CreatorOf<BlurableComponent>());
    catalogue.Register("freepianoroll", CreatorOf<FreePianoRoll1024>());
    catalogue.Register("freevelocityroll", CreatorOf<FreeVelocityRoll1024>());
    catalogue.Register("freepianoroll-rangedisplay", CreatorOf<FreePianoRollRangeDisplay1024>());
}
} // namespace Kestavo::JuceKestavoLib
