#pragma once

#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

namespace DeclarativeUI
{
class UIBuilder;
} // namespace DeclarativeUI

namespace TutoEditor
{
class ContentWindow;
class TutoEditorController;

/**
 * The "Tutorial Editor" window the preset toolbar opens (its tutorial window factory,
 * RegisterTutoEditorWidgets): the controller over the builder's tutorial action and zone
 * selection, and its content (toolbar, step list, step editor), which the window shows without
 * owning it. Not kept on top, resizable with a corner. The opener places and shows it, makes
 * the controller the builder's tutorial-editor listener and deletes the window on its close
 * button. The content goes before the controller. @thread message
 */
class TutoEditorWindow : public ToolbarToolWindow
{
public:
    static constexpr const char* kTitle = "Tutorial Editor";

    /** The builder may be null (no tutorial player, no widgets to pick). */
    TutoEditorWindow(IPresetManager* presetManager, DeclarativeUI::UIBuilder* builder,
                     bool debugMode);
    ~TutoEditorWindow() override;

    DeclarativeUI::ITutoEditorListener* GetTutoEditorListener() override;

    TutoEditorController& GetController() const { return *mController; }

    ContentWindow& GetContent() const { return *mContent; }

private:
    std::unique_ptr<TutoEditorController> mController;
    std::unique_ptr<ContentWindow> mContent;
};
} // namespace TutoEditor
} // namespace Kestavo::JuceKestavoLib
