#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** Registers the browser's views of the user's collections: the tag list "tagslistcomponent",
    the playlist editor "playlistcomponent" and the stage view's "liveplaylistpanel" (with the
    preset manager of the builder that builds them) and "liveplaylistcomponent". @thread message
    */
void RegisterUserPresetWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
