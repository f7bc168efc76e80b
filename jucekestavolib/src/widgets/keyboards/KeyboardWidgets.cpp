#include "widgets/keyboards/KeyboardWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/keyboards/BlurableComponent.h"
#include "widgets/keyboards/EightPositionsKeyboard.h"
#include "widgets/keyboards/Keyboard.h"
#include "widgets/keyboards/Led.h"
#include "widgets/keyboards/RangeSelector.h"
#include "widgets/keyboards/SoftKeyboard.h"

#include <memory>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The creator of a widget whose Create takes the node, the name and the build context. */
template <class Widget> DeclarativeUI::WidgetCreator CreatorOf()
{
    return [](const DeclarativeUI::WidgetRequest& request)
               -> std::unique_ptr<DeclarativeUI::SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

void RegisterKeyboardWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("keyboard", CreatorOf<Keyboard>());
    catalogue.Register("rangeselector", CreatorOf<RangeSelector>());
    catalogue.Register("soft-keyboard", CreatorOf<SoftKeyboardWithImages>());
    catalogue.Register("eight-positions-keyboard", CreatorOf<EightPositionsKeyboard>());
    catalogue.Register("led", CreatorOf<Led>());
    catalogue.Register("blurable-component", CreatorOf<BlurableComponent>());
}
} // namespace Kestavo::JuceKestavoLib
