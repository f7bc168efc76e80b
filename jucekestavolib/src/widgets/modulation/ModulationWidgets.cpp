/*
 * Adds the creators of the modulation widgets to a catalogue, each under its own name. Registering
 * builds no widget: the work is done when a creator is called, and since no lambda captures
 * anything, what it needs comes in through the request as node, name and shared state. Most
 * creators hand these three to a static Create of the widget's class. ModulationDragSourceDisplay,
 * EffectPedals and ModuleManager are constructed in the lambda instead, the last two after their
 * attributes have been read from the node.
 */
#include "widgets/modulation/ModulationWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/modulation/DestinationEditors.h"
#include "widgets/modulation/EffectPedals.h"
#include "widgets/modulation/ModulationDragDest.h"
#include "widgets/modulation/ModulationDragSource.h"
#include "widgets/modulation/ModulationDragTarget.h"
#include "widgets/modulation/ModulationManager.h"
#include "widgets/modulation/ModuleManager.h"
#include "widgets/modulation/SourceEditors.h"
#include "widgets/modulation/StackableCableIO.h"
#include "widgets/modulation/Stomps.h"
#include "widgets/modulation/VoiceModulator.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
// The creators hold no reference to the catalogue or to anything local, so they stay valid after
// this function returns. A new widget needs its header included above and one more entry here.
void RegisterModulationWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The manager goes in through RegisterAction, unlike the widgets below, and its lambda returns
    // whatever type Create returns.
    catalogue.RegisterAction(
        "modulationmanager", [](const DeclarativeUI::ActionRequest& request)
        { return ModulationManager::Create(request.mNode, request.mName, request.mShared); });
    // The return type is spelled out here and in most entries below so that the result is
    // converted to a SmartComponent pointer. Left out, the lambda's type would follow the
    // expression it returns.
    catalogue.Register("destination-editor-with-slots",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return DestinationEditorWithSlots::Create(request.mNode, request.mName,
                                                                     request.mShared);
                       });
    catalogue.Register("modulation_drag_dest",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return ModulationDragDestComponent::Create(request.mNode, request.mName,
                                                                      request.mShared);
                       });
    catalogue.Register(
        "source-editor-with-slots",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return SourceEditorWithSlots::Create(request.mNode, request.mName, request.mShared); });
    // The slot and matrix versions of an editor are separate classes with separate names, so the
    // name alone picks the storage layout and no attribute is looked at here.
    catalogue.Register(
        "source-editor-with-matrix",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return SourceEditorWithMatrix::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "modulation_drag_source",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return ModulationDragSource::Create(request.mNode, request.mName, request.mShared); });
    // Takes nothing but the name: the node and the shared state of the request are ignored, so
    // attributes set on this node have no effect through this creator.
    catalogue.Register("modulation_drag_source_display",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       { return std::make_unique<ModulationDragSourceDisplay>(request.mName); });
    catalogue.Register("draggable_modulation_container",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return DraggableModulationContainer::Create(request.mNode, request.mName,
                                                                       request.mShared);
                       });
    // Spelled with hyphens, while the drag source and drag destination entries use underscores.
    // The names follow no single pattern, so they have to be copied exactly as written.
    catalogue.Register(
        "modulation-drag-target", [](const DeclarativeUI::WidgetRequest& request)
        { return ModulationDragTarget::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register("destination-editor-with-matrix",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return DestinationEditorWithMatrix::Create(request.mNode, request.mName,
                                                                      request.mShared);
                       });
    // The pedal chain is made by the factory itself: its parameter list, its attributes, then
    // the widget.
    catalogue.Register("effect-pedals",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           // Just the ids of the result are used further down; anything else that
                           // was read with them is dropped.
                           const DeclarativeUI::ParamAttributes params =
                               DeclarativeUI::ReadParamAttributes(request.mNode, request.mName,
                                                                  request.mShared, "param");
                           // Read before construction because the widget's constructor is not
                           // given the node: whatever it needs from there has to be in the
                           // attributes or in the ids.
                           const EffectPedalsAttributes attributes =
                               EffectPedals::ReadAttributes(request.mNode, request.mShared);
                           return std::make_unique<EffectPedals>(
                               request.mName, request.mShared.GetParameterControllerGenerator(),
                               params.mIds, attributes);
                       });
    // The module row too: "empty-index" (the node's own plain decimal, 0 by default), the
    // parameter list, then the widget.
    catalogue.Register(
        "modulemanager",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        {
            // Kept in 64 bits until the clamp below, so that a number too large for 32 bits can
            // still be recognised as such. Without the attribute it stays 0.
            int64_t empty = 0;
            if (const XmlAttribute* attribute = FindAttribute(request.mNode, "empty-index"))
            {
                empty = DeclarativeUI::LeadingInteger(AttributeText(attribute));
            }
            const DeclarativeUI::ParamAttributes params = DeclarativeUI::ReadParamAttributes(
                request.mNode, request.mName, request.mShared, "param");
            // Clamped before the cast: 3000000000 becomes 2147483647, where a plain cast would
            // give -1294967296. The template argument is explicit because the value is 64-bit and
            // the limits are 32-bit, and std::clamp cannot deduce one type from both.
            return std::make_unique<ModuleManager>(
                request.mName, request.mShared.GetParameterControllerGenerator(), params.mIds,
                static_cast<int32_t>(std::clamp<int64_t>(empty, std::numeric_limits<int32_t>::min(),
                                                         std::numeric_limits<int32_t>::max())));
        });
    // Cable input and cable output are registered as two names for two classes, so a change to how
    // one is created has to be repeated for the other if both should follow it.
    catalogue.Register(
        "stackable_cableinput",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return StackableCableInput::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "stackable_cableoutput",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return StackableCableOutput::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "voicemodulator",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return VoiceModulator::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register("stomps",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       { return Stomps::Create(request.mNode, request.mName, request.mShared); });
    // The cable has an entry of its own next to "stomps", so it can be requested as a widget by
    // itself.
    catalogue.Register("stomp-cable",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return StompCable::Create(request.mNode, request.mName, request.mShared);
                       });
}
} // namespace Kestavo::JuceKestavoLib
