/*
 * Registers the creator for "presetloader"; it captures nothing and asks the requesting builder
 * for its preset manager at the moment a widget is built, so registration itself needs no manager.
 */
#include "Preset/PresetWidgets.h"

#include "DeclarativeUI/UIBuilder.h"
#include "DeclarativeUI/WidgetFactory.h"
#include "Preset/PresetLoaderComponent.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterPresetWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("presetloader",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PresetLoaderComponent::Create(
                               request.mNode, request.mName, request.mBuilder.GetPresetManager());
                       });
}
} // namespace Kestavo::JuceKestavoLib
