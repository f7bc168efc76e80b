#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib
{
/** Registers the preset toolbars, both with the preset manager of the builder that builds them:
    "browser_toolbar_preset" and "simple_browser_toolbar_preset". @thread message */
void RegisterBrowserToolbarWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib
