/*
 * Maps widget names to the views of the user's collections by handing the catalogue one creator
 * per name. The call itself builds nothing: when a creator runs later, it takes the XML node, the
 * widget name and the shared state from the request and passes them to the widget's static Create.
 * Five of the six also ask the request's builder for its preset manager at that moment, so one
 * catalogue can serve builders with different managers. The creators capture nothing and keep no
 * state between calls.
 */
#include "userpreset_views/UserPresetWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "userpreset_views/NewPlaylistButton.h"
#include "userpreset_views/PlaylistComponent.h"
#include "userpreset_views/PlaylistLiveComponent.h"
#include "userpreset_views/PlaylistLivePanel.h"
#include "userpreset_views/PlaylistsMenu.h"
#include "userpreset_views/TagsListComponent.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterUserPresetWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The return type is written out because Create gives a unique_ptr to the concrete list; the
    // return statement then converts it to the base pointer, and ownership goes to the caller. An
    // exception from Create, such as the one for an absent browser controller, passes through the
    // creator to whoever asked for the widget.
    catalogue.Register("tagslistcomponent",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return TagsListComponent::Create(request.mNode, request.mName,
                                                            request.mBuilder.GetPresetManager(),
                                                            request.mShared);
                       });
    catalogue.Register("playlistcomponent",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PlaylistComponent::Create(request.mNode, request.mName,
                                                            request.mBuilder.GetPresetManager(),
                                                            request.mShared);
                       });
    catalogue.Register("playlistsmenu",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PlaylistsMenu::Create(request.mNode, request.mName,
                                                        request.mBuilder.GetPresetManager(),
                                                        request.mShared);
                       });
    catalogue.Register("newplaylistbutton",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return NewPlaylistButton::Create(request.mNode, request.mName,
                                                            request.mBuilder.GetPresetManager(),
                                                            request.mShared);
                       });
    catalogue.Register("liveplaylistpanel",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent>
                       {
                           return PlaylistLivePanel::Create(request.mNode, request.mName,
                                                            request.mBuilder.GetPresetManager(),
                                                            request.mShared);
                       });
    // This widget's Create takes no preset manager, so its creation does not depend on the builder
    // having one.
    catalogue.Register(
        "liveplaylistcomponent",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return PlaylistLiveComponent::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
