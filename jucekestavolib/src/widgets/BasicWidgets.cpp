#include "widgets/BasicWidgets.h"

#include "DeclarativeUI/WidgetFactory.h"
#include "widgets/Combobox.h"
#include "widgets/ComboboxCustom.h"

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

template <class Widget> WidgetCreator Created()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

void RegisterBasicWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("combobox", Created<Combobox>());
    catalogue.Register("combobox-custom", Created<ComboboxCustom>());
}
} // namespace Kestavo::JuceKestavoLib
