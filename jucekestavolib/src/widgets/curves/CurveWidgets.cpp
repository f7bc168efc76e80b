#include "widgets/curves/CurveWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/curves/ParamEQEditor.h"
#include "widgets/curves/deprecated/DeprecatedParamEQ.h"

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
    // The sibling product's secondary slots keep the older four-band editor.
    catalogue.Register("param-eq",
                       [](const WidgetRequest& request)
                       {
                           if (request.mBuilder.IsSecondarySlotOf(DeclarativeUI::kSiblingProductId))
                           {
                               return DeprecatedParamEQ::Create(request);
                           }
                           return ParamEQ::Create(request);
                       });
}
} // namespace Kestavo::JuceKestavoLib
