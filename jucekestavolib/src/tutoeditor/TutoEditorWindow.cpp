#include "tutoeditor/TutoEditorWindow.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "Tutorials/TutoZoneSelection.h"
#include "Tutorials/TutorialAction.h"
#include "tutoeditor/ContentWindow.h"
#include "tutoeditor/TutoEditorController.h"

namespace Kestavo::JuceKestavoLib::TutoEditor
{
TutoEditorWindow::TutoEditorWindow(IPresetManager* presetManager, DeclarativeUI::UIBuilder* builder,
                                   bool debugMode)
    : ToolbarToolWindow(kTitle)
{
    TutorialAction* action =
        builder != nullptr ? dynamic_cast<TutorialAction*>(builder->GetTutorialAction()) : nullptr;
    TutoZoneSelection* zones =
        builder != nullptr ? dynamic_cast<TutoZoneSelection*>(builder->GetTutoZoneSelection())
                           : nullptr;
    mController = std::make_unique<TutoEditorController>(
        presetManager, action, zones, builder != nullptr ? &builder->GetShared() : nullptr,
        debugMode);
    mContent = std::make_unique<ContentWindow>(*mController);
    setContentNonOwned(mContent.get(), false);
    setAlwaysOnTop(false);
    setResizable(true, true);
}

TutoEditorWindow::~TutoEditorWindow()
{
    // The content points to the controller: it goes first.
    clearContentComponent();
    mContent.reset();
    mController.reset();
}

DeclarativeUI::ITutoEditorListener* TutoEditorWindow::GetTutoEditorListener()
{
    return mController.get();
}
} // namespace Kestavo::JuceKestavoLib::TutoEditor
