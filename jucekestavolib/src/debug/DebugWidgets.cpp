#include "debug/DebugWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "debug/DebugController.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterDebugWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.GetSharedMakers().mDebugTool =
        [](IPresetManager* presetManager,
           bool widgetEditor) -> std::unique_ptr<DeclarativeUI::IDebugTool>
    { return std::make_unique<Debug::DebugController>(presetManager, widgetEditor); };
}
} // namespace Kestavo::JuceKestavoLib
