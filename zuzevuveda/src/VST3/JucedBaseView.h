#pragma once

#include "VST3/ComputerKeyboard.h"
#include "VST3/EditorKeyCommands.h"
#include "VST3/HostRunLoopLink.h"
#include "VST3/IAAXHost.h"
#include "VST3/StandaloneHostNotifier.h"
#include "rootview/BaseView.h"

#include <atomic>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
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
class X11Connection;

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
                      public juce::Timer,
                      private IEditorKeyTarget
{
public:
    /** How often the window state is read while the host window is hidden (it shows promptly). */
    static constexpr int kWindowStatePeriodMs = 100;
    /**
     * How often it is read while the host window shows: a round trip to the X server each time,
     * and a hide seen late only renders a little longer.
     */
    static constexpr int kShownWindowStatePeriodMs = 500;
    /** The largest side a host may give the view (onSize clamps to 0 ... this). */
    static constexpr int32_t kMaximumSide = 16384;

    /** controller may be null (a view without controller); the root is not owned. */
    JucedBaseView(BaseController* controller, JuceKestavoLib::DeclarativeUI::UIBuilder* builder,
                  JucedViewComp* root, bool guiBuilt);
    ~JucedBaseView() override;

    // IPlugView
    /** Only "X11EmbedWindowID" (compared whole). */
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;

    Steinberg::tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }

    /**
     * Embeds the view in the host's X window (its id is `parent`), serves JUCE from the frame's
     * run loop and shows the root. kResultFalse, with a line on "gui" and nothing changed, for a
     * null parent, another platform type or an id that names no window.
     */
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    /** Leaves the host's window; the root stays with the controller. */
    Steinberg::tresult PLUGIN_API removed() override;
    /**
     * A key the host forwards: it goes to the editor's focused component as a JUCE key press;
     * kResultTrue when consumed (also once after a key the editor consumed itself).
     */
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;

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

    Steinberg::uint32 PLUGIN_API addRef() override { return EditorView::addRef(); }

    /**
     * The last release destroys the view with the message thread held: JUCE's timers and paints
     * call into the view there, and a host may release it on a thread of its own while the
     * private message thread runs (the AAX wrapper does). @thread any but the audio thread
     */
    Steinberg::uint32 PLUGIN_API release() override;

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

    /** The window-state timer: reads the host window's state (UpdateWindowState). */
    void timerCallback() override { UpdateWindowState(); }

    /**
     * The host window is visible while it and its ancestors are mapped (the controller hears
     * changes through "GUI Visible"); focused while the view's window has the keyboard focus.
     * The timer then looks again after kShownWindowStatePeriodMs while the window shows, after
     * kWindowStatePeriodMs while it is hidden.
     */
    void UpdateWindowState();

    /** The editor's shortcuts and computer-keyboard notes (EditorKeyCommands). */
    bool keyPressed(const juce::KeyPress& key) override;
    /** A key release lets go of the computer-keyboard notes whose keys are up; never consumed. */
    bool keyStateChanged(bool isKeyDown) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    /**
     * Rebuilds the browser side of the editor from the controller: the store controller first
     * forgets its store component, pack page and GUI-initialised flag (the new tree's store
     * component finds its own), then the new root is fitted to the host. False without controller
     * or preset manager, or when the rebuild fails; a missing preset browser controller is logged
     * on "gui", never thrown out of the view.
     */
    bool ResetBrowserState() override;

    bool IsHostWindowFocused() const { return mHostWindowFocused.load(); }

    bool IsRunLoopRegistered() const { return mRunLoop.IsRegistered(); }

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

    /** Set when the editor consumed a key itself; onKeyDown takes it once. */
    void SetKeyConsumed(bool consumed) { mKeyConsumed = consumed; }

    void SetHostWindowVisible(bool visible) { mHostWindowVisible.exchange(visible); }

    bool IsAudioSettingsEnabled() const { return mAudioSettingsEnabled; }

    void* GetParentWindow() const { return mParentWindow; }

protected:
    /** Hides the view and leaves the host window, without the controller's notification. */
    void DetachFromParent();
    void LeaveHostWindow();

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
    ComputerKeyboard mComputerKeyboard;
    std::unique_ptr<X11Connection> mX11;
    HostRunLoopLink mRunLoop;

private:
    // IEditorKeyTarget
    bool HasBuilder() const override { return GetBuilder() != nullptr; }

    IEditorPresetBrowser* GetPresetBrowser() override { return nullptr; }

    bool IsEffectProduct() const override;
    bool IsStandaloneHost() const override;
    IUndoSystem* GetUndoSystem() override;
    void ShowMessage(const std::string& text, int32_t milliseconds) override;

    void ZoomIn() override { Zoom(true); }

    void ZoomOut() override { Zoom(false); }

    void CloseStore() override {}

    void EmitRootSignal(const std::string& name) override;
    bool IsDebugMode() const override;

    void StartDebugRebuild() override { StartRebuild(); }

    void ToggleDebugWindow(bool ctrl) override;

    void ActivateSessionLogs() override { EditorKeyCommands::ActivateSessionLogs(*this); }

    ComputerKeyboard* GetComputerKeyboard() override { return &mComputerKeyboard; }
};

/**
 * The editor view inside the AAX wrapper: it also reports the parameter gestures of the editor's
 * widgets (mouse down, drag, up) to the AAX host the wrapper plants. @thread message
 */
class AAXJucedBaseView : public JucedBaseView, public AAXHostNotifier
{
public:
    /** Listens to the mouse events of the root and of all its children. */
    AAXJucedBaseView(BaseController* controller, JuceKestavoLib::DeclarativeUI::UIBuilder* builder,
                     JucedViewComp* root, bool guiBuilt);
    ~AAXJucedBaseView() override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

private:
    void NotifyAAXHost(const juce::MouseEvent& event, int32_t kind);
};
} // namespace Kestavo::ZuzevuvEda
