/*
 * Fills a catalogue with one creator per container tag, so that a widget request carrying a node,
 * a name and the shared state ends in the matching class's static Create. Two small helpers build
 * the creators, and the flasher is registered on the separate action path with its own request
 * type.
 */
#include "widgets/containers/ContainerWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/containers/ComponentFlasher.h"
#include "widgets/containers/DraggableSlot.h"
#include "widgets/containers/DraggableSlotContainer.h"
#include "widgets/containers/Flex.h"
#include "widgets/containers/Glower.h"
#include "widgets/containers/Shadower.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

// The flag is captured by value because the returned creator outlives this call; both flex tags
// share Flex::Create and differ only in it.
WidgetCreator CreatedFlex(bool horizontal)
{
    return [horizontal](const WidgetRequest& request) -> std::unique_ptr<SmartComponent> {
        return DeclarativeUI::Flex::Create(request.mNode, request.mName, request.mShared,
                                           horizontal);
    };
}

// Widget needs a static Create taking node, name and shared state; the lambda's declared return
// type converts its unique_ptr to the base type.
template <class Widget> WidgetCreator Created()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

void RegisterContainerWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("flex-horizontal", CreatedFlex(true));
    catalogue.Register("flex-vertical", CreatedFlex(false));
    catalogue.Register("draggable_slot_container", Created<DraggableSlotContainer>());
    catalogue.Register("draggable_slot", Created<DraggableSlot>());
    catalogue.Register("shadower", Created<Shadower>());
    catalogue.Register("glower", Created<Glower>());
    catalogue.RegisterAction(
        "component-flasher", [](const DeclarativeUI::ActionRequest& request)
        { return ComponentFlasher::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
