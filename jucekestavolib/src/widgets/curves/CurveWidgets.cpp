#include "widgets/curves/CurveWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/curves/ParamDataFunctionEditor.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

namespace
{
// The editors whose creation function takes (node, name, SShared).
template <class Widget> [[maybe_unused]] WidgetCreator Created()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

void RegisterCurveWidgets([[maybe_unused]] DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("paramdata-functioneditor", Created<ParamDataFunctionEditor>());
}
} // namespace Kestavo::JuceKestavoLib
