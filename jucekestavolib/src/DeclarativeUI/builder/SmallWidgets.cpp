/*
 * Adds the creators for "aboutpanel" and "cpumeter" to a catalogue, each a function that builds
 * its widget from the request passed to it. The panel needs only its name, while the meter also
 * reads its node.
 */
#include "DeclarativeUI/builder/AboutPanel.h"
#include "DeclarativeUI/builder/CpuMeter.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"

// The creators of the builder's own small widgets.

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
void RegisterSmallWidgets(CreatorCatalogue& catalogue)
{
    catalogue.Register("aboutpanel", [](const WidgetRequest& request)
                       { return std::make_unique<AboutPanel>(request.mName); });
    catalogue.Register("cpumeter",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
                       {
                           const ParamAttributes attributes = ReadParamAttributes(
                               request.mNode, request.mName, request.mShared, "param");
                           // The meter follows the main parameter alone, with the controller
                           // generator that the UIBuilder constructor stored in the shared state.
                           return std::make_unique<CpuMeter>(
                               request.mName, request.mShared.GetParameterControllerGenerator(),
                               attributes.mMainParamId);
                       });
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
