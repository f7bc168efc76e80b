#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/frame/AutoScrollLabel.h"
#include "widgets/frame/TooltipComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The message bar: the editor's place for short help and feedback. It writes one-line
 * descriptions into the bottom toolbar's scrolling label (the shared component
 * "Toolbar_bottom_Description" when it is an AutoScrollLabel) and shows a popup (its
 * TooltipComponent, named after the bar + "_Popup") about the hovered widget. The tooltip managers
 * decide what is hovered and call it; the editor's key handling shows its own confirmations
 * through it and holds them for a while.
 *
 * Built once per GUI by the shared components pass ("messagemanager", named "Message Manager").
 * Slots: "show-msg-window" (void(const string&), nothing), "show-msg-notif" (void(const
 * string&), ShowMessage) and "ShowDescription" (void(int), the description mode). Signal
 * "is-showing-tooltip" (void(int)): 1 when a message is shown, 0 when it is cleared.
 *
 * Timers: kHoldTimer holds the current description (neither ShowMessage nor HideMessage replaces
 * it while it runs); kRefreshTimer belongs to MessageManagerControlled. Nothing thrown leaves a
 * timer (logged on "gui").
 * @thread message
 */
class MessageManager : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public juce::MultiTimer
{
public:
    using IntSignal = boost::signals2::signal<void(int)>;
    using Records = std::vector<DeclarativeUI::ControlledParamInfo>;

    static constexpr int kRefreshTimer = 0;
    static constexpr int kHoldTimer = 1;
    /** How long the editor's key handling holds its messages. */
    static constexpr int kHoldMs = 2000;
    /** The popup delay the tooltip managers use when no component gives one. */
    static constexpr int kDefaultTooltipDelayMs = 350;
    static constexpr uint32_t kDefaultPopupBackground = 0xFF000000u;

    explicit MessageManager(const std::string& name);
    ~MessageManager() override;

    /**
     * The "messagemanager" element: a MessageManagerControlled when it has a "multiple_params"
     * child (bound to the parameters it lists: the request, then the response), else a plain bar;
     * then the common attributes, "show-description" (integer, default 0), "popup-active"
     * (default true), "text-popup-active" (default false), "popup-bg-color" (default opaque
     * black), "popup-text-color" (default the bar's text colour) and "tooltip-root" (constants
     * resolved). Failures are CException.
     */
    static std::unique_ptr<MessageManager> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    // Own operations, in this order for the bars that derive.
    /**
     * Shows the records in the popup, beside the component that PreparePopup attached it to; the
     * anchor (a hovered widget's tooltip container, or null) switches it to content mode. Nothing
     * without a parent, when both popup switches are off, when the popup is not armed or for an
     * empty list.
     */
    virtual void ShowPopup(const Records& records, DeclarativeUI::SmartComponent* anchor);
    /** Sets the description (unless there is no parent or the hold runs) and emits 1. */
    virtual void ShowMessage(const std::string& text);

    /** Unless the hold runs: emits 0, clears the description and hides the popup. */
    void HideMessage();

    /** Attaches the popup to a hovered component; the caller then restarts the popup's timer
        with the component's tooltip delay. */
    void PreparePopup(DeclarativeUI::SmartComponent* component);

    /** Holds the current description for that many milliseconds. */
    void HoldMessage(int milliseconds = kHoldMs);

    /** kHoldTimer: the hold ends, the description is cleared (and the forward target told). */
    void timerCallback(int timerId) override;

    /** Stores the parent, which must be a smart component; sets the popup up. Throws
        "The parent component of toplevel " + name + " should be a smartcomponent". */
    void UpdateAfterChildrenLoading() override;
    /** Finds the popup root ("tooltip-root", required, else the root) and the description
        label. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void parentHierarchyChanged() override;
    void NewOpenGLContextCreated() override;
    void OpenGLContextClosing() override;

    TooltipComponent& GetPopup() { return mPopup; }

    AutoScrollLabel* GetDescriptionLabel() const { return mDescriptionLabel.getComponent(); }

    juce::Component* GetPopupRoot() const { return mPopupRoot.getComponent(); }

    DeclarativeUI::SmartComponent* GetSmartParent() const { return mParent.getComponent(); }

    /** A bar the tooltip managers address instead of this one; the hold's end is passed on. */
    void SetForwardTarget(MessageManager* target);

    MessageManager* GetForwardTarget() const { return mForwardTarget.getComponent(); }

    void SetPopupActive(bool active) { mPopupActive = active; }

    bool IsPopupActive() const { return mPopupActive; }

    void SetTextPopupActive(bool active) { mTextPopupActive = active; }

    bool IsTextPopupActive() const { return mTextPopupActive; }

    /** Written by the tooltip managers: the hovered component qualifies for a popup. */
    void SetPopupArmed(bool armed) { mPopupArmed = armed; }

    bool IsPopupArmed() const { return mPopupArmed; }

    /** 0, 1 or 2: how MessageManagerControlled composes descriptions. */
    void SetShowDescription(int32_t mode) { mShowDescription = mode; }

    int32_t GetShowDescription() const { return mShowDescription; }

    juce::Colour GetPopupBackgroundColour() const { return mPopupBackgroundColour; }

    juce::Colour GetPopupTextColour() const { return mPopupTextColour; }

    const std::string& GetTooltipRootName() const { return mTooltipRootName; }

    void SetHosted(bool hosted) { mHosted = hosted; }

    bool IsHosted() const { return mHosted; }

    bool IsHoldRunning() const { return isTimerRunning(kHoldTimer); }

    IntSignal& GetShowingTooltipSignal() { return mShowingTooltip; }

protected:
    /** The label gets the text when it differs, restarts its scrolling and repaints. */
    void SetDescriptionText(const std::string& text);
    /** Empty text, scrolling stopped and reset. */
    void ClearDescription();
    void EmitShowingTooltip(int shown);

    bool HasParent() const { return mParent != nullptr; }

    /** Whether the description label shows a text or the popup is visible. */
    bool IsShowingSomething() const;

private:
    void EndHold();

    IntSignal mShowingTooltip;
    juce::Component::SafePointer<AutoScrollLabel> mDescriptionLabel;
    TooltipComponent mPopup;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mParent;
    juce::Component::SafePointer<MessageManager> mForwardTarget;
    bool mPopupActive = true;
    bool mTextPopupActive = false;
    bool mPopupArmed = false;
    int32_t mShowDescription = 0;
    juce::Colour mPopupBackgroundColour{kDefaultPopupBackground};
    juce::Colour mPopupTextColour{0xFFFFFFFFu};
    std::string mTooltipRootName;
    juce::Component::SafePointer<juce::Component> mPopupRoot;
    bool mHosted = false;
    bool mPopupGLCreated = false;
    bool mEndingHold = false;
};
} // namespace Kestavo::JuceKestavoLib
