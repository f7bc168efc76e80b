/*
 * Wires two buttons to two panels and shows one panel at a time. InitAfterAllGUILoaded looks up
 * the four components, makes the panels and registers the inner Listener on both buttons; the
 * Listener hands each click to OnClicked, which compares it with the stored button pointers. The
 * buttons are found, not owned, so the Listener takes itself off them when it is destroyed.
 */
#include "debug/WidgetEditor.h"

#include "DeclarativeUI/core/SShared.h"
#include "debug/WidgetEditorAdvancedPanel.h"
#include "debug/WidgetEditorCatalogPanel.h"

#include <array>

namespace Kestavo::JuceKestavoLib::Debug
{
WidgetEditor::Listener::Listener(WidgetEditor& owner)
    : DeclarativeUI::ISmartComponentListener(kListenerName)
    , mOwner(owner)
{
}

WidgetEditor::Listener::~Listener()
{
    for (DeclarativeUI::SmartComponent* button : {mOwner.mTemplatesButton, mOwner.mAdvancedButton})
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
        }
    }
}

void WidgetEditor::Listener::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                     const juce::MouseEvent&)
{
    mOwner.OnClicked(component);
}

WidgetEditor::WidgetEditor(WidgetEditorWindow* window, IPresetManager* presetManager)
    : DeclarativeUI::SmartComponent(kComponentName)
    , mWindow(window)
    , mPresetManager(presetManager)
    , mListener(std::make_unique<Listener>(*this))
{
}

WidgetEditor::~WidgetEditor()
{
    // Done in the body, while the members and the SmartComponent base are still whole: the
    // Listener's destructor reads the button pointers through its owner reference and calls the
    // buttons.
    mCatalogPanel.reset();
    mAdvancedPanel.reset();
    mListener.reset();
}

void WidgetEditor::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    // Stays false when anything below throws, so a failed run after a good one is not taken for
    // initialised.
    mInitialised = false;
    constexpr std::array<const char*, 4> kNames{"open-templates-panel-button",
                                                "open-advanced-editor-panel-button",
                                                "advanced-editor-panel", "catalog-panel"};
    std::array<DeclarativeUI::SmartComponent*, 4> found{};
    for (size_t i = 0; i < kNames.size(); ++i)
    {
        found[i] = shared.FindComponent(kNames[i]);
    }
    // Checked before any member changes: a missing component throws while the earlier buttons and
    // panels are still in place.
    for (size_t i = 0; i < kNames.size(); ++i)
    {
        if (found[i] == nullptr)
        {
            WidgetEditorPanel::ThrowNotFound(kNames[i]);
        }
    }
    // On a repeated run the listener must leave the earlier buttons before their pointers are
    // overwritten, since nothing leads back to them afterwards.
    for (DeclarativeUI::SmartComponent* button : {mTemplatesButton, mAdvancedButton})
    {
        if (button != nullptr)
        {
            button->RemoveListener(mListener.get());
        }
    }
    mTemplatesButton = found[0];
    mAdvancedButton = found[1];
    // The old panel is destroyed before the new one is made; a plain assignment would have both
    // alive at once.
    mAdvancedPanel.reset();
    mAdvancedPanel = std::make_unique<WidgetEditorAdvancedPanel>(mPresetManager, *found[2], *this);
    mAdvancedPanel->InitPanel(shared);
    mCatalogPanel.reset();
    mCatalogPanel = std::make_unique<WidgetEditorCatalogPanel>(mPresetManager, *found[3], *this);
    mCatalogPanel->InitPanel(shared);
    mTemplatesButton->AddListener(mListener.get());
    mAdvancedButton->AddListener(mListener.get());
    mCatalogPanel->ShowPanel(true);
    mAdvancedPanel->ShowPanel(false);
    mInitialised = true;
}

void WidgetEditor::OnClicked(DeclarativeUI::SmartComponent* component)
{
    if (mAdvancedPanel == nullptr || mCatalogPanel == nullptr || component == nullptr)
    {
        return;
    }
    if (component == mTemplatesButton)
    {
        mCatalogPanel->ShowPanel(true);
        mAdvancedPanel->ShowPanel(false);
    }
    else if (component == mAdvancedButton)
    {
        mAdvancedPanel->ShowPanel(true);
        mCatalogPanel->ShowPanel(false);
    }
}
} // namespace Kestavo::JuceKestavoLib::Debug
