/*
 * Stacks three parts it is given from outside, a missing one leaving its strip as bare background.
 * The heights follow the window's height, and the middle part takes what the other two leave.
 */
#include "sounddesign/ContentWindow.h"

#include "sounddesign/BottomInfoBar.h"
#include "sounddesign/Tab.h"
#include "sounddesign/ToolbarSoundDesigner.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
ContentWindow::ContentWindow(ToolbarSoundDesigner* toolbar, Tab* tabs, BottomInfoBar* infoBar)
    : mToolbar(toolbar)
    , mInfoBar(infoBar)
    , mTabs(tabs)
{
    for (juce::Component* part :
         {static_cast<juce::Component*>(mToolbar), static_cast<juce::Component*>(mTabs),
          static_cast<juce::Component*>(mInfoBar)})
    {
        if (part != nullptr)
            addAndMakeVisible(part);
    }
}

void ContentWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kBackground));
}

void ContentWindow::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    const int toolbarHeight = std::min(height, height / 32);
    // Integer division rounds down, and the tabs absorb the remainder: a height of 768 gives a
    // toolbar of 24, a bar of 32 and tabs of 712.
    const int barHeight = std::min(height - toolbarHeight, height / 24);
    if (mToolbar != nullptr)
        mToolbar->setBounds(0, 0, width, toolbarHeight);
    if (mTabs != nullptr)
        mTabs->setBounds(0, toolbarHeight, width, height - toolbarHeight - barHeight);
    if (mInfoBar != nullptr)
        mInfoBar->setBounds(0, height - barHeight, width, barHeight);
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
