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
 * shows it and lets it go (ToolbarToolWindow::Release) on its close button, when it opens another
 * and when it is destroyed itself; while "Fix All" runs, the window outlives that road until the
 * fixes have returned. The parts go in this order: content, information bar, toolbar, tabs,
 * controller (whose destructor stops and joins the task). @thread message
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

    /** While "Fix All" runs its message loop (under a click of this window): hides the window,
        drops the opener's close callback, asks the fixes to stop and deletes the window as their
        last step, once the loop has returned; false otherwise (the owner deletes it now). */
    bool DeleteWhenIdle() override;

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
