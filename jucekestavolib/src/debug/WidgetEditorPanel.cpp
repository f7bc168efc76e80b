/*
 * Looks up the widget editor's components by name and switches one panel on or off. InitPanel
 * comes first: it stores the build context that FindComponent reads, and without it each look-up
 * throws as if the component were missing.
 */
#include "debug/WidgetEditorPanel.h"

#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Resources.h"

namespace Kestavo::JuceKestavoLib::Debug
{
WidgetEditorPanel::WidgetEditorPanel(IPresetManager* presetManager,
                                     DeclarativeUI::SmartComponent& panel, WidgetEditor& editor)
    : DeclarativeUI::ISmartComponentListener(kListenerName)
    , mModuleName(Resources::GetInstance().GetProductName())
    , mPresetManager(presetManager)
    , mPanel(panel)
    , mEditor(editor)
{
}

WidgetEditorPanel::~WidgetEditorPanel() = default;

void WidgetEditorPanel::ThrowNotFound(const std::string& name)
{
    KESTAVO_THROW("Component \"" + name + "\" not found.");
}

DeclarativeUI::SmartComponent* WidgetEditorPanel::FindComponent(const std::string& name) const
{
    DeclarativeUI::SmartComponent* component =
        mShared != nullptr ? mShared->FindComponent(name) : nullptr;
    if (component == nullptr)
    {
        // Does not return, so callers never get a null pointer.
        ThrowNotFound(name);
    }
    return component;
}

void WidgetEditorPanel::InitPanel(DeclarativeUI::SShared& shared)
{
    // Must be set before the look-up below, which reads it.
    mShared = &shared;
    mSidePanel = FindComponent(kSidePanelName);
}

void WidgetEditorPanel::ShowPanel(bool show)
{
    // Hidden for both values of show; still null before InitPanel.
    if (mSidePanel != nullptr)
    {
        mSidePanel->HideComponent();
    }
    if (show)
    {
        mPanel.ShowComponent();
    }
    else
    {
        mPanel.HideComponent();
    }
}
} // namespace Kestavo::JuceKestavoLib::Debug
