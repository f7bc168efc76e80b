#include "tutoeditor/TutoEditorWidgets.h"

#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "tutoeditor/TutoEditorWindow.h"

namespace Kestavo::JuceKestavoLib::TutoEditor
{
void RegisterTutoEditorWidgets(DeclarativeUI::CreatorCatalogue& /*catalogue*/)
{
    BrowserToolbarPreset::SetTutorialWindowFactory(
        [](IPresetManager* presetManager, DeclarativeUI::UIBuilder* builder,
           bool debug) -> std::unique_ptr<ToolbarToolWindow>
        { return std::make_unique<TutoEditorWindow>(presetManager, builder, debug); });
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
