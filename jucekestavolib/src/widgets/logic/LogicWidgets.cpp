/*
 * Connects the element names of the logic widgets to the functions that build them. Each entry is
 * a small lambda that takes the node, the name and the shared state out of a widget request and
 * passes them to the widget's own Create. Some entries also fetch a manager from the request's
 * builder, and the two window resizers are hooked up to the builder before they are handed back.
 * No widget is created while registering; that happens when an entry is called with a request.
 */
#include "widgets/logic/LogicWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/logic/CopyBlockComponent.h"
#include "widgets/logic/Cursor.h"
#include "widgets/logic/DispersionPanel.h"
#include "widgets/logic/FileDropTarget.h"
#include "widgets/logic/HighlightContainer.h"
#include "widgets/logic/HighlightMenu.h"
#include "widgets/logic/HighlightOverlay.h"
#include "widgets/logic/LiveClock.h"
#include "widgets/logic/TextLayout.h"
#include "widgets/logic/UndoSystemDisplay.h"
#include "widgets/logic/UndoSystemDisplayList.h"
#include "widgets/logic/WindowResizerButton.h"

namespace Kestavo::JuceKestavoLib
{
// The lambdas capture nothing and take all they need from the request, so the entries do not
// depend on anything local to this call. A new widget needs its include above and one entry here.
void RegisterLogicWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The written return type is needed in every entry: Create yields a pointer to the concrete
    // widget, and this converts it to the common SmartComponent pointer, giving all creators one
    // signature.
    catalogue.Register("copyblockcomp",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           // The preset manager comes from the builder, since the shared state is
                           // passed on separately and the widget takes both.
                           return CopyBlockComponent::Create(request.mNode, request.mName,
                                                             request.mShared,
                                                             request.mBuilder.GetPresetManager());
                       });
    catalogue.Register("cursor",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       { return Cursor::Create(request.mNode, request.mName, request.mShared); });
    // Keys are not spelled alike: this one has a hyphen, "highlight_overlay" and
    // "dispersion_panel" an underscore, the others neither.
    catalogue.Register("text-layout",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return TextLayout::Create(request.mNode, request.mName, request.mShared);
                       });
    // LiveClock::Create throws for a node without "param", and the exception leaves through this
    // lambda to the code that asked for the widget.
    catalogue.Register("liveclock",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return LiveClock::Create(request.mNode, request.mName, request.mShared);
                       });
    catalogue.Register(
        "highlightcontainer",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return HighlightContainer::Create(request.mNode, request.mName, request.mShared); });
    // The name in the request matters here, as HighlightOverlay::Create throws for any name but
    // its fixed one.
    catalogue.Register(
        "highlight_overlay",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return HighlightOverlay::Create(request.mNode, request.mName, request.mShared); });
    // Creating the menu only stores the name of its hover button. The button and the popup are
    // looked up in InitAfterAllGUILoaded, so they may be created after the menu.
    catalogue.Register(
        "highlightmenu",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return HighlightMenu::Create(request.mNode, request.mName, request.mShared); });
    // The builder's list of window resizers is its resolution listeners, in creation order.
    catalogue.Register("windowresizerbutton",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           // Kept in a local of its concrete type, because ListenToResolutions has
                           // to be called before the pointer is returned as a plain
                           // SmartComponent.
                           auto button = WindowResizerButton::Create(request.mNode, request.mName,
                                                                     request.mShared);
                           button->ListenToResolutions(request.mBuilder);
                           // Returning the local moves it into the base pointer, so ownership
                           // passes to the caller without a copy.
                           return button;
                       });
    catalogue.Register("windowresizerbuttoncontrolled",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           // Differs from the entry above in needing the MIDI assignment manager
                           // as well; the hook-up to the builder is the same.
                           auto button = WindowResizerButtonControlled::Create(
                               request.mNode, request.mName, request.mShared,
                               request.mBuilder.GetMidiAssignmentManager());
                           button->ListenToResolutions(request.mBuilder);
                           return button;
                       });
    // This entry and the next need nothing from the builder: node, name and shared state are
    // enough.
    catalogue.Register(
        "filedroptarget",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return FileDropTarget::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "dispersion_panel",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return DispersionPanel::Create(request.mNode, request.mName, request.mShared); });
    // Both reach the controller's undo history through the builder's preset manager.
    catalogue.Register("undosystemdisplay",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return UndoSystemDisplay::Create(request.mNode, request.mName,
                                                            request.mShared,
                                                            request.mBuilder.GetPresetManager());
                       });
    // Takes the same four arguments as the entry above but builds the list widget, so a change to
    // how the preset manager is obtained concerns both.
    catalogue.Register("undosystemdisplaylist",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return UndoSystemDisplayList::Create(
                               request.mNode, request.mName, request.mShared,
                               request.mBuilder.GetPresetManager());
                       });
}
} // namespace Kestavo::JuceKestavoLib
