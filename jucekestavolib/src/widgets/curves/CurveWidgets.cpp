#include "widgets/curves/CurveWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/curves/ADSREnvelope.h"
#include "widgets/curves/EnvelopeEditor.h"
#include "widgets/curves/EnvelopeMixer.h"
#include "widgets/curves/ModulationCurve.h"
#include "widgets/curves/ReverbScreen.h"
#include "widgets/curves/Ribbon.h"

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

// The editors built inline whose child elements are not built as components.
template <class Widget> WidgetCreator CreatedWithoutChildren()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    {
        request.mBuildChildren = false;
        return Widget::Create(request.mNode, request.mName, request.mShared);
    };
}
} // namespace

void RegisterCurveWidgets([[maybe_unused]] DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("envelopeeditor", CreatedWithoutChildren<EnvelopeEditor>());
    catalogue.Register("envelopemixer", Created<EnvelopeMixer>());
    catalogue.Register("modulation-curve", CreatedWithoutChildren<ModulationCurve>());
    catalogue.Register("reverb-screen", Created<ReverbScreen>());
    catalogue.Register("ribbon", Created<Ribbon>());
    catalogue.Register("adsrenvelope", Created<ADSREnvelope>());
}
} // namespace Kestavo::JuceKestavoLib
