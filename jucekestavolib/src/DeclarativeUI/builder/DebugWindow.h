#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class BaseView;

/**
 * The developer's "Debug Tool Window": a document window on the desktop with the three title-bar
 * buttons, holding the preset manager and the debug tool's content, and the listener the builder
 * installs on every registered component while the window is open. The content is empty for now:
 * the debug tool's controller fills it.
 * @thread message
 */
class DebugWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Debug Tool Window";
    static constexpr const char* kBackgroundArgb = "FF1b1b20";

    /** Listens to the components for the debug tool; knows the view it inspects. */
    class Listener : public ISmartComponentListener
    {
    public:
        void SetBaseView(BaseView* view) { mView = view; }

        BaseView* GetBaseView() const { return mView; }

    private:
        BaseView* mView = nullptr;
    };

    DebugWindow(IPresetManager* presetManager, bool advanced);
    ~DebugWindow() override;

    /** Called when the close button is pressed; it may delete the window. */
    void SetCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }

    void closeButtonPressed() override;

    Listener& GetListener() { return mListener; }

    IPresetManager* GetPresetManager() const { return mPresetManager; }

    bool IsAdvanced() const { return mAdvanced; }

private:
    IPresetManager* mPresetManager;
    bool mAdvanced;
    Listener mListener;
    std::function<void()> mCloseCallback;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
