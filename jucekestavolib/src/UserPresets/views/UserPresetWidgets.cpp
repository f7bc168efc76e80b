#include "UserPresets/views/UserPresetWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "UserPresets/views/NewPlaylistButton.h"
#include "UserPresets/views/PlaylistComponent.h"
#include "UserPresets/views/PlaylistsMenu.h"
#include "UserPresets/views/TagsListComponent.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterUserPresetWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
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
}
} // namespace Kestavo::JuceKestavoLib
