#pragma once

#include "DeclarativeUI/builder/IDebugTool.h"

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
 * The developer's "Debug Tool Window": a document window with the three title-bar buttons and
 * the native title bar, on the desktop, not always on top, owning the debug tool the maker made
 * (its component the content, at the tool's own size; the tool the debug listener). Without a
 * maker (a builder whose widget libraries leave the developer tools out) the content is an empty
 * component and the listener a plain one that only knows the view.
 * @thread message
 */
class DebugWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* kTitle = "Debug Tool Window";
    static constexpr const char* kBackgroundArgb = "FF1b1b20";

    /** The listener of a window without a tool. */
    class Listener : public IDebugListener
    {
    public:
        void SetRebuildTarget(BaseView* view) override { mView = view; }

        BaseView* GetRebuildTarget() const override { return mView; }

    private:
        BaseView* mView = nullptr;
    };

    /** `maker` may be empty. */
    DebugWindow(IPresetManager* presetManager, bool advanced, const DebugToolMaker& maker);
    ~DebugWindow() override;

    /** Called when the close button is pressed; it may delete the window. */
    void SetCloseCallback(std::function<void()> callback) { mCloseCallback = std::move(callback); }

    void closeButtonPressed() override;

    /** The tool's listener part, or the plain listener without a tool. */
    IDebugListener& GetListener();

    /** Null without a maker. */
    IDebugTool* GetTool() const { return mTool.get(); }

    IPresetManager* GetPresetManager() const { return mPresetManager; }

    bool IsAdvanced() const { return mAdvanced; }

private:
    IPresetManager* mPresetManager;
    bool mAdvanced;
    Listener mListener;
    std::unique_ptr<juce::Component> mEmptyContent;
    std::unique_ptr<IDebugTool> mTool;
    std::function<void()> mCloseCallback;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
