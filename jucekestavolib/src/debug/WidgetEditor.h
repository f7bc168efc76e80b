#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

namespace Debug
{
class WidgetEditorAdvancedPanel;
class WidgetEditorCatalogPanel;
class WidgetEditorWindow;

/**
 * The root of the widget editor's GUI: once the editor's GUI file is built into it, it finds the
 * two panel buttons and the two panels ("open-templates-panel-button",
 * "open-advanced-editor-panel-button", "advanced-editor-panel", "catalog-panel"), makes the
 * advanced and catalog panels and opens on the catalog. The templates button shows the catalog,
 * the advanced button the advanced panel. A component missing from the GUI throws CException
 * "Component \"<name>\" not found.", which fails the build.
 * @thread message
 */
class WidgetEditor : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kComponentName = "Widget Editor Panel";
    static constexpr const char* kListenerName = "Widget Editor Panel Listener";

    /** Neither is owned. */
    WidgetEditor(WidgetEditorWindow* window, IPresetManager* presetManager);
    ~WidgetEditor() override;

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    /** Whether InitAfterAllGUILoaded ran to its end. */
    bool IsInitialised() const { return mInitialised; }

    WidgetEditorAdvancedPanel* GetAdvancedPanel() const { return mAdvancedPanel.get(); }

    WidgetEditorCatalogPanel* GetCatalogPanel() const { return mCatalogPanel.get(); }

    DeclarativeUI::SmartComponent* GetTemplatesButton() const { return mTemplatesButton; }

    DeclarativeUI::SmartComponent* GetAdvancedButton() const { return mAdvancedButton; }

    WidgetEditorWindow* GetWindow() const { return mWindow; }

    /** The two buttons' clicks. */
    void OnClicked(DeclarativeUI::SmartComponent* component);

private:
    class Listener : public DeclarativeUI::ISmartComponentListener
    {
    public:
        explicit Listener(WidgetEditor& owner);
        ~Listener() override;
        void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                     const juce::MouseEvent& event) override;

    private:
        WidgetEditor& mOwner;
    };

    DeclarativeUI::SmartComponent* mTemplatesButton = nullptr;
    DeclarativeUI::SmartComponent* mAdvancedButton = nullptr;
    std::unique_ptr<WidgetEditorAdvancedPanel> mAdvancedPanel;
    std::unique_ptr<WidgetEditorCatalogPanel> mCatalogPanel;
    WidgetEditorWindow* mWindow;
    IPresetManager* mPresetManager;
    std::unique_ptr<Listener> mListener;
    bool mInitialised = false;
};
} // namespace Debug
} // namespace Kestavo::JuceKestavoLib
