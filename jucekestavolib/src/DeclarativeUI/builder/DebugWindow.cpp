#include "DeclarativeUI/builder/DebugWindow.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
DebugWindow::DebugWindow(IPresetManager* presetManager, bool advanced, const DebugToolMaker& maker)
    : juce::DocumentWindow(kTitle, juce::Colour::fromString(kBackgroundArgb),
                           juce::DocumentWindow::allButtons, true)
    , mPresetManager(presetManager)
    , mAdvanced(advanced)
{
    setAlwaysOnTop(false);
    setUsingNativeTitleBar(true);
    if (maker)
    {
        mTool = maker(presetManager, advanced);
    }
    if (mTool != nullptr)
    {
        setContentNonOwned(&mTool->GetComponent(), false);
    }
    else
    {
        mEmptyContent = std::make_unique<juce::Component>("DebugController");
        setContentNonOwned(mEmptyContent.get(), false);
    }
}

DebugWindow::~DebugWindow()
{
    // The content goes before the tool and the empty component that hold it.
    clearContentComponent();
}

IDebugListener& DebugWindow::GetListener()
{
    if (mTool != nullptr)
    {
        return *mTool;
    }
    return mListener;
}

void DebugWindow::closeButtonPressed()
{
    if (mCloseCallback)
    {
        // The callback may delete this window: nothing of it is used afterwards.
        std::function<void()> callback = mCloseCallback;
        callback();
    }
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
