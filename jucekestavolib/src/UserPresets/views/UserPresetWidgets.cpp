/*
 * Ties the widget names of the user preset views to the functions that create them. Registering
 * only stores the creators in the catalogue; a widget is made later, when a creator is called with
 * a request that carries the node, the name, the builder and the shared state. The preset manager
 * is asked of the builder at that moment, so it need not be there when the names are registered.
 */
#include "UserPresets/views/UserPresetWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "UserPresets/views/NewPlaylistButton.h"
#include "UserPresets/views/PlaylistComponent.h"
#include "UserPresets/views/PlaylistLiveComponent.h"
#include "UserPresets/views/PlaylistLivePanel.h"
#include "UserPresets/views/PlaylistsMenu.h"
#include "UserPresets/views/TagsListComponent.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
// The creators capture nothing and take all they need from the request, so they hold no reference
// to anything that lives only during this call.
void RegisterUserPresetWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The return type is spelled out in each creator so that the pointer to the concrete widget is
    // converted to the common base; otherwise each lambda would return its own type.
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
                           // Create throws when the preset manager has no browser controller yet,
                           // so that controller must exist before a layout with this widget is
                           // built.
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
    // The one creator here that passes no preset manager, so this widget gets only its node, its
    // name and the shared state.
    catalogue.Register(
        "liveplaylistcomponent",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return PlaylistLiveComponent::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
