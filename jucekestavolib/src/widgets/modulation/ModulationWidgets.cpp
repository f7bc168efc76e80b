#include "widgets/modulation/ModulationWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/modulation/ModulationManager.h"

namespace Kestavo::JuceKestavoLib
{
void RegisterModulationWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.RegisterAction(
        "modulationmanager", [](const DeclarativeUI::ActionRequest& request)
        { return ModulationManager::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
