#pragma once

#include "CException.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

namespace Debug
{
class WidgetEditor;

/**
 * A panel of the widget editor: its container in the editor's GUI, the components it looks up
 * by name in the build context of the editor's builder, and the side panel it hides when shown.
 * A look-up that fails (missing, or not of the kind needed) throws CException
 * "Component \"<name>\" not found.", which fails the editor's build.
 * @thread message
 */
class WidgetEditorPanel : public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr const char* kListenerName = "Widget Editor Catalog Listener";
    static constexpr const char* kSidePanelName = "side-panel";

    /** None is owned. */
    WidgetEditorPanel(IPresetManager* presetManager, DeclarativeUI::SmartComponent& panel,
                      WidgetEditor& editor);
    ~WidgetEditorPanel() override;

    /** Keeps the build context and finds the side panel. */
    virtual void InitPanel(DeclarativeUI::SShared& shared);

    /** Hides the side panel, then shows or hides the panel's container. */
    virtual void ShowPanel(bool show);

    /** The registered component of that name; throws when there is none. */
    DeclarativeUI::SmartComponent* FindComponent(const std::string& name) const;

    /** The component of that name as a T; throws when there is none or it is no T. */
    template <class T> T* FindComponentAs(const std::string& name) const
    {
        T* typed = dynamic_cast<T*>(FindComponent(name));
        if (typed == nullptr)
        {
            ThrowNotFound(name);
        }
        return typed;
    }

    [[noreturn]] static void ThrowNotFound(const std::string& name);

    DeclarativeUI::SmartComponent& GetPanelComponent() const { return mPanel; }

    DeclarativeUI::SmartComponent* GetSidePanel() const { return mSidePanel; }

    IPresetManager* GetPresetManager() const { return mPresetManager; }

    WidgetEditor& GetEditor() const { return mEditor; }

    const std::string& GetModuleName() const { return mModuleName; }

protected:
    std::string mModuleName;
    IPresetManager* mPresetManager;
    DeclarativeUI::SmartComponent& mPanel;
    WidgetEditor& mEditor;
    DeclarativeUI::SmartComponent* mSidePanel = nullptr;
    DeclarativeUI::SShared* mShared = nullptr;
};
} // namespace Debug
} // namespace Kestavo::JuceKestavoLib
