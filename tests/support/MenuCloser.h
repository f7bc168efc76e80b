#pragma once

#include <cstdlib>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::TestSupport
{
/**
 * Started by a test that opens a real popup menu with a click: when its timer fires (inside the
 * menu's modal loop) it dismisses every open menu and records whether one was open. With
 * VELTRANE_SHOT_DIR set, it first writes the open menu's window as "<picture>.png" there, for the
 * eyes of whoever runs the test. @thread message
 */
class MenuCloser : public juce::Timer
{
public:
    MenuCloser(juce::Component& editor, std::string picture)
        : mEditor(editor)
        , mPicture(std::move(picture))
    {
    }

    void timerCallback() override
    {
        stopTimer();
        const char* folder = std::getenv("VELTRANE_SHOT_DIR");
        juce::Desktop& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); folder != nullptr && --i >= 0;)
        {
            juce::Component* window = desktop.getComponent(i);
            if (window != nullptr && window != &mEditor && window->getWidth() > 0)
            {
                juce::File file(juce::String(folder) + "/" + juce::String(mPicture) + ".png");
                file.deleteFile();
                juce::FileOutputStream out(file);
                juce::PNGImageFormat().writeImageToStream(
                    window->createComponentSnapshot(window->getLocalBounds()), out);
                break;
            }
        }
        mDismissed = juce::PopupMenu::dismissAllActiveMenus();
    }

    /** Whether a menu was open when the timer fired. */
    bool mDismissed = false;

private:
    juce::Component& mEditor;
    std::string mPicture;
};
} // namespace Kestavo::TestSupport
