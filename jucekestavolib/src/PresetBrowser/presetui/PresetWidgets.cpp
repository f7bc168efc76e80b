/*
 * Registers creators for two widget names in a catalogue, so that a builder can turn a matching
 * node into a preset loader component on request.
 */
#include "PresetBrowser/presetui/PresetWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "PresetBrowser/presetui/PresetLoaderComponent.h"
#include "PresetBrowser/presetui/PresetMultiLoaderComponent.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
// Both lambdas capture nothing and take the node, name and preset manager from the request, so
// they don't depend on the state of whoever registers them.
void RegisterPresetWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("presetloader",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PresetLoaderComponent::Create(
                               request.mNode, request.mName, request.mBuilder.GetPresetManager());
                       });
    // The multi loader is bound to the processor slot whose GUI the builder builds.
    catalogue.Register("presetmultiloader",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           // Attributes are read first because the constructor takes them
                           // ready-made; unlike the single loader, this component also needs the
                           // builder's slot index.
                           const PresetMultiLoaderAttributes attributes =
                               PresetMultiLoaderComponent::ReadAttributes(
                                   request.mNode, request.mName, request.mShared);
                           return std::make_unique<PresetMultiLoaderComponent>(
                               request.mName, request.mBuilder.GetPresetManager(), attributes,
                               request.mBuilder.GetSlotIndex());
                       });
}
} // namespace Kestavo::JuceKestavoLib
