#include "widgets/curves/CurveWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/curves/BasicCurveEditor.h"
#include "widgets/curves/VelocityCurveEditor.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

namespace
{
// The editors whose creation function takes (node, name, SShared).
template <class Widget> WidgetCreator Created()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

void RegisterCurveWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("basiccurveeditor",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
                       { return BasicCurveEditor::Create(request.mNode, request.mName); });
    catalogue.Register("velocitycurveeditor", Created<VelocityCurveEditor>());
}
} // namespace Kestavo::JuceKestavoLib
