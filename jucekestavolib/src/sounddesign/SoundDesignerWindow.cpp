#include "sounddesign/SoundDesignerWindow.h"

#include "sounddesign/BottomInfoBar.h"
#include "sounddesign/ContentWindow.h"
#include "sounddesign/SoundDesignerModeController.h"
#include "sounddesign/Tab.h"
#include "sounddesign/ToolbarSoundDesigner.h"

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
SoundDesignerWindow::SoundDesignerWindow(IPresetManager* presetManager, int width, int height,
                                         bool keepBehind)
    : ToolbarToolWindow(kTitle)
    , mPresetManager(presetManager)
    , mKeepBehind(keepBehind)
    , mAvailableWidth(static_cast<float>(width))
    , mAvailableHeight(static_cast<float>(height))
{
}

SoundDesignerWindow::~SoundDesignerWindow()
{
    DeleteParts();
}

void SoundDesignerWindow::DeleteParts()
{
    // The content is ours: the window only shows it. The controller goes last: the other parts
    // point to it.
    clearContentComponent();
    mContent.reset();
    mInfoBar.reset();
    mToolbar.reset();
    mTabs.reset();
    mController.reset();
}

std::unique_ptr<SoundDesignerModeController> SoundDesignerWindow::CreateController()
{
    return std::make_unique<SoundDesignerModeController>(
        mPresetManager, SoundDesignerModeController::kInstrumentId);
}

std::unique_ptr<Tab> SoundDesignerWindow::CreateTabs()
{
    return std::make_unique<Tab>(mController.get(), mToolbar.get(), mAvailableWidth,
                                 mAvailableHeight);
}

std::unique_ptr<ToolbarSoundDesigner> SoundDesignerWindow::CreateToolbar()
{
    return std::make_unique<ToolbarSoundDesigner>(mController.get());
}

std::unique_ptr<BottomInfoBar> SoundDesignerWindow::CreateInfoBar()
{
    return std::make_unique<BottomInfoBar>(mController.get(), mController->GetProgressValue(),
                                           mController->GetTaskStateValue());
}

bool SoundDesignerWindow::DeleteWhenIdle()
{
    // The fixes run under a click of this window: deleting it now would delete them under it.
    SoundDesignerWindow* self = this;
    if (mController == nullptr || !mController->CallWhenFixesReturn([self] { delete self; }))
    {
        return false;
    }
    // Its owner is going or has let it go: nothing may reach the owner through it any more.
    mOnClose = nullptr;
    setVisible(false);
    return true;
}

void SoundDesignerWindow::Initialise()
{
    DeleteParts();
    mController = CreateController();
    mToolbar = CreateToolbar();
    mInfoBar = CreateInfoBar();
    mTabs = CreateTabs();
    mContent = std::make_unique<ContentWindow>(mToolbar.get(), mTabs.get(), mInfoBar.get());
    setContentNonOwned(mContent.get(), false);
    setAlwaysOnTop(!mKeepBehind);
    setResizable(true, true);
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
