#pragma once

#include "DeclarativeUI/BaseView.h"
#include "VST3/StandaloneHostNotifier.h"

#include <atomic>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <pluginterfaces/gui/iplugview.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

namespace Kestavo
{
class IParamManager;
}

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;
}

namespace Kestavo::ZuzevuvEda
{
class BaseController;
class JucedViewComp;

/**
 * The editor view a host receives from createView: at once the VST3 editor view and the
 * top-level JUCE component that holds the editor's root (a JucedViewComp the controller owns, so
 * the widget tree outlives every view). Linux hosts embed it through an X11 window id
 * (kPlatformTypeX11EmbedWindowID). The editor is not resizable by the host frame: its size is
 * the root's, and the view asks the host to follow the root.
 * @thread message (the host's UI thread)
 */
class JucedBaseView : public Steinberg::Vst::EditorView,
                      public JuceKestavoLib::DeclarativeUI::BaseView,
                      public StandaloneHostNotifier,
                      public juce::Timer
{
public:
    static constexpr int kWindowStatePeriodMs = 100;

    /** controller may be null (a view without controller); the root is not owned. */
    JucedBaseView(BaseController* controller, JuceKestavoLib::DeclarativeUI::UIBuilder* builder,
                  JucedViewComp* root, bool guiBuilt);
    ~JucedBaseView() override;

    // IPlugView
    /** Only "X11EmbedWindowID" (compared whole). */
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;

    Steinberg::tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }

    /** True once for each key the editor consumed. */
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;

    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16, Steinberg::int16,
                                          Steinberg::int16) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool) override
    {
        return Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }

    /** The root's size; kResultFalse for a null rectangle or without root. */
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    /** Takes the host's rectangle as the component's size; null changes nothing. */
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    /** Keeps the frame, and sizes the view to the root and lays it out. */
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    /** Answers the root's size whatever the host proposes. */
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    REFCOUNT_METHODS(Steinberg::Vst::EditorView)

    /** Asks the builder to open its about panel. */
    virtual void OpenAboutBox();
    /** The builder's next (true) or previous resolution; nothing without builder. */
    virtual void Zoom(bool in);

    // BaseView
    bool IsHostWindowVisible() const override { return mHostWindowVisible.load(); }

    /** The smart layout, then the host window follows the root while the view is fitted to it;
        otherwise the root fills the view. */
    void LayoutChildren() override;

    /**
     * Resizes the view to the root and asks the host frame to follow (only while the view is
     * fitted to the root, or when forced). Hosts of the Cubase family under the VST 2 wrapper that
     * refuse get the view resized directly; Wavelab hosts get the view placed at (0, 0).
     */
    void ResizeHostToRoot(bool force);

    /** The notifier's own, then the root's "SetAudioSettingsEnabled" with 1. */
    void SetStandaloneHost(IStandaloneHostListener* host) override;

    /** The window-state timer; the host window's state is read by the embedding. */
    void timerCallback() override {}

    BaseController* GetController() const { return mController; }

    IParamManager* GetParamManager() const { return mParamManager; }

    JuceKestavoLib::IMidiAssignmentManager* GetMidiAssignmentManager() const
    {
        return mMidiAssignmentManager;
    }

    JucedViewComp* GetJucedRoot() const;

    void SetResizing(bool resizing) { mResizing = resizing; }

    bool IsResizing() const { return mResizing; }

    void SetLastViewHeight(int32_t height) { mLastViewHeight = height; }

    int32_t GetLastViewHeight() const { return mLastViewHeight; }

    /** Set by the key handling when JUCE consumed a key; onKeyDown takes it. */
    void SetKeyConsumed(bool consumed) { mKeyConsumed = consumed; }

    void SetHostWindowVisible(bool visible) { mHostWindowVisible.exchange(visible); }

    bool IsAudioSettingsEnabled() const { return mAudioSettingsEnabled; }

    void* GetParentWindow() const { return mParentWindow; }

protected:
    IParamManager* mParamManager;
    JuceKestavoLib::IMidiAssignmentManager* mMidiAssignmentManager;
    BaseController* mController;
    void* mParentWindow = nullptr; // the host's X11 window id while attached
    bool mKeyConsumed = false;
    bool mResizing = false;
    int32_t mLastViewHeight = 0;
    std::atomic<bool> mHostWindowVisible{true};
    std::atomic<bool> mHostWindowFocused{true};
    bool mAudioSettingsEnabled = false;
};
} // namespace Kestavo::ZuzevuvEda
