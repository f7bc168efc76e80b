#pragma once

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class CreatorCatalogue;
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI

namespace Kestavo::JuceKestavoLib::TutoEditor
{
/** The tutorial editor declares no GUI XML tag: this installs its window as the preset
    toolbar's tutorial window (BrowserToolbarPreset::SetTutorialWindowFactory), so that
    "Open Tuto Editor Window " opens a TutoEditorWindow. @thread message */
void RegisterTutoEditorWidgets(DeclarativeUI::CreatorCatalogue& catalogue);
} // namespace Kestavo::JuceKestavoLib::TutoEditor
