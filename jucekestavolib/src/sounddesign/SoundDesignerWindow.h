#pragma once

#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
class BottomInfoBar;
class ContentWindow;
class SoundDesignerModeController;
class Tab;
class ToolbarSoundDesigner;

/**
 * The "Sound Design Manager" window the preset toolbar opens (its sound-design window factory,
 * RegisterSoundDesignWidgets): the controller, the toolbar, the tabs and the information bar in
 * a content of their own, resizable, always on top unless kept behind. The opener places it,
 * shows it and deletes it on its close button. The parts go in this order: content, information
 * bar, toolbar, tabs, controller (whose destructor stops and joins the task). @thread message
 */
class SoundDesignerWindow : public ToolbarToolWindow
{
public:
    static constexpr const char* kTitle = "Sound Design Manager";

    /** `width` and `height`: the main display's user area; `keepBehind`: not always on top. */
    SoundDesignerWindow(IPresetManager* presetManager, int width, int height, bool keepBehind);
    ~SoundDesignerWindow() override;

    /** The set-up: the controller, the toolbar, the information bar and the tabs (each from
        its Create... hook; earlier ones are deleted first), then the content that shows them. */
    void Initialise() override;

    /** Closes through the opener; while "Fix All" runs its message loop, the fixes are asked
        to stop and the window closes once they have returned. */
    void closeButtonPressed() override;

    SoundDesignerModeController* GetController() const { return mController.get(); }

    Tab* GetTabs() const { return mTabs.get(); }

    ToolbarSoundDesigner* GetToolbar() const { return mToolbar.get(); }

    BottomInfoBar* GetInfoBar() const { return mInfoBar.get(); }

    ContentWindow* GetContent() const { return mContent.get(); }

    bool IsKeptBehind() const { return mKeepBehind; }

protected:
    virtual std::unique_ptr<SoundDesignerModeController> CreateController();
    /** Needs the controller and the toolbar. */
    virtual std::unique_ptr<Tab> CreateTabs();
    virtual std::unique_ptr<ToolbarSoundDesigner> CreateToolbar();
    /** Needs the controller. */
    virtual std::unique_ptr<BottomInfoBar> CreateInfoBar();

    /** Content, information bar, toolbar, tabs, then the controller. */
    void DeleteParts();

    IPresetManager* mPresetManager;
    // Declared in the reverse of their destruction order.
    std::unique_ptr<SoundDesignerModeController> mController;
    std::unique_ptr<Tab> mTabs;
    std::unique_ptr<ToolbarSoundDesigner> mToolbar;
    std::unique_ptr<BottomInfoBar> mInfoBar;
    std::unique_ptr<ContentWindow> mContent;
    bool mKeepBehind;
    float mAvailableWidth;
    float mAvailableHeight;
};
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
