#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
struct HardwareEvent;
class SysexShared;

/**
 * One node of a keyboard's screen tree: a name, a text, an optional colour and a visibility, with
 * named signals and slots for the screen description's connections. What it looks like on the
 * keyboard is its subclass's DisplayImpl, which hands message bytes to SendMessage; they climb to
 * the controller browser at the top of the tree.
 *
 * Display is rate-limited: a component sends at once, then at most once more when its Refresh
 * timer ends the 66 ms window, however often it was asked meanwhile. Hardware events go depth first
 * through the visible part of the tree. A component neither displays nor reacts to visibility
 * changes before OnChildrenBuilt has made it ready.
 *
 * Signals: "Shown", "Hidden", "VisibilityChanged" (1 visible, 0 hidden).
 * Slots: "SetText" (text), "SetColor" (text), "ResetColor", "ShowComponent" (int),
 * "HideComponent" (int). @thread message
 */
class SysexComponent : public juce::MultiTimer,
                       public JuceKestavoLib::DeclarativeUI::Signals,
                       public JuceKestavoLib::DeclarativeUI::Slots
{
public:
    enum TimerId : int
    {
        kRefreshTimer = 0,   // the display rate limiter
        kLongPressTimer = 1, // buttons only
    };

    static constexpr int kRefreshPeriodMs = 66;
    static constexpr int kLongPressPeriodMs = 500;

    explicit SysexComponent(std::string name);
    ~SysexComponent() override;

    SysexComponent(const SysexComponent&) = delete;
    SysexComponent& operator=(const SysexComponent&) = delete;

    /** Refresh: the display asked for during the window, then the window ends. Never throws. */
    void timerCallback(int timerId) override;

    /** Once the whole description is built. Nothing here. */
    virtual void OnBuildFinished(SysexShared& shared);

    /** The children are in place: from now on the component displays. */
    virtual void OnChildrenBuilt();

    /** Builds and sends the component's messages. Nothing here. */
    virtual void DisplayImpl();

    virtual bool DisplaysChildren() const;

    /** True when the event is consumed. Nothing is, here. */
    virtual bool HandleHardwareEvent(const HardwareEvent* event);

    /** Hands the bytes to the parent; the root drops them. */
    virtual void SendMessage(const std::vector<uint8_t>& message);

    /**
     * The description's "text" (constants resolved; absent: empty), "color" (absent: no colour)
     * and "hide" (a flag; absent: false), each followed by what its change does. Colour texts
     * are refused with the parser's text.
     */
    void SetCommonAttributes(const XmlNode* node, const SysexShared& shared);

    /** Takes a component without parent: it becomes the last child. Null gives null. */
    SysexComponent* AddChild(std::unique_ptr<SysexComponent> child);

    /** Displays the component when ready and visible, then (when it displays its children and
        recurse is set) the children. The result is not meaningful to callers. */
    bool Display(bool recurse);

    /** Tells the new visibility, then updates the children and displays. Only when ready. */
    void UpdateVisibility();

    /** Shown, and so is every ancestor. */
    bool IsVisible() const;

    /** True when this component or one below it took the event; a hidden subtree never sees it.
     */
    bool DispatchHardwareEvent(const HardwareEvent* event);

    /** Shown = shown; a change updates the visibility. */
    void SetShown(bool shown);

    const std::string& GetName() const { return mName; }

    const std::string& GetText() const { return mText; }

    uint32_t GetColour() const { return mColour; }

    bool HasColour() const { return mHasColour; }

    bool IsShown() const { return mShown; }

    bool IsReady() const { return mReady; }

    bool IsRefreshPending() const { return mRefreshPending; }

    bool IsSendOnlyOnChange() const { return mSendOnlyOnChange; }

    SysexComponent* GetParent() const { return mParent; }

    const std::vector<std::unique_ptr<SysexComponent>>& GetChildren() const { return mChildren; }

protected:
    /** Calls DisplayImpl on behalf of the Refresh timer, logging what it throws. */
    void RunTimerDisplay() noexcept;

    const std::string mName;
    std::string mText;
    uint32_t mColour = 0; // ARGB
    bool mHasColour = false;
    bool mShown = true;
    bool mReady = false;
    /** Set by subclasses before Display in the send-only-on-change mode. */
    bool mContentChanged = false;
    bool mDisplaysChildren = true;
    SysexComponent* mParent = nullptr;
    std::vector<std::unique_ptr<SysexComponent>> mChildren;
    bool mRefreshPending = false;
    bool mSendOnlyOnChange = false;

    boost::signals2::signal<void()> mShownSignal;
    boost::signals2::signal<void()> mHiddenSignal;
    boost::signals2::signal<void(int)> mVisibilityChangedSignal;
};
} // namespace Kestavo::ZuzevuvEda
