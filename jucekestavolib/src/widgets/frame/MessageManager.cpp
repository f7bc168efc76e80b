/*
 * Routes help texts to a scrolling label and parameter records to a popup, and tells listeners
 * when something is shown or cleared. Create reads the settings, UpdateAfterChildrenLoading copies
 * them into the popup, and InitAfterAllGUILoaded looks up the components that the bar writes to.
 * After that ShowMessage, ShowPopup and HideMessage do the work. A running hold timer blocks
 * ShowMessage and HideMessage until EndHold clears the text.
 */
#include "widgets/frame/MessageManager.h"

#include "CException.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/frame/AutoScrollLabel.h"
#include "widgets/frame/MessageManagerControlled.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kDescriptionLabelName = "Toolbar_bottom_Description";
constexpr const char* kPopupSuffix = "_Popup";
} // namespace

MessageManager::MessageManager(const std::string& name)
    : SmartComponent(name)
    , ISmartComponentListener(name)
    , mPopup(name + kPopupSuffix)
{
    RegisterSlot<void(const std::string&)>("show-msg-window", [](const std::string&) {});
    RegisterSlot<void(const std::string&)>("show-msg-notif",
                                           [this](const std::string& text) { ShowMessage(text); });
    RegisterSlot<void(int)>("ShowDescription", [this](int mode) { mShowDescription = mode; });
    RegisterSignal("is-showing-tooltip", &mShowingTooltip);
    // The bar itself lets clicks through to what lies beneath; its children can still receive
    // them.
    setInterceptsMouseClicks(false, true);
}

MessageManager::~MessageManager()
{
    stopTimer(kHoldTimer);
    stopTimer(kRefreshTimer);
}

std::unique_ptr<MessageManager> MessageManager::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    std::unique_ptr<MessageManager> bar;
    // The kind of bar must be settled before the attributes are read, since they are written
    // straight into the object.
    if (FindChildElement(node, "multiple_params") != nullptr)
    {
        const DeclarativeUI::ParamAttributes params =
            DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
        bar = std::make_unique<MessageManagerControlled>(
            name, shared.GetParameterControllerGenerator(), params.mIds);
    }
    else
    {
        bar = std::make_unique<MessageManager>(name);
    }
    SmartComponent::GetSmartComponentAttribute(node, bar.get(), shared);

    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    bar->mShowDescription = ReadOptionalNumberAttribute<int32_t>(
        "show-description", node, style, 0, std::numeric_limits<int32_t>::max(), &constants);
    bar->mPopupActive = ReadBoolAttribute("popup-active", node, style, true, constants);
    bar->mTextPopupActive = ReadBoolAttribute("text-popup-active", node, style, false, constants);
    bar->mPopupBackgroundColour = ReadColourAttributeOrDefault(
        "popup-bg-color", node, style, juce::Colour(kDefaultPopupBackground), shared);
    // Must follow GetSmartComponentAttribute, because the default is the text colour the bar has
    // by then.
    bar->mPopupTextColour = ReadColourAttributeOrDefault("popup-text-color", node, style,
                                                         bar->GetTextPart().GetColour(), shared);
    // Read from the element alone; unlike the attributes above, the predefined style is not
    // consulted.
    if (const XmlAttribute* root = FindAttribute(node, "tooltip-root"))
    {
        bar->mTooltipRootName = shared.ResolveConstant(AttributeText(root));
    }
    return bar;
}

void MessageManager::ShowMessage(const std::string& text)
{
    if (!HasParent() || IsHoldRunning())
    {
        return;
    }
    SetDescriptionText(text);
    EmitShowingTooltip(1);
}

void MessageManager::ShowPopup(const Records& records, SmartComponent* anchor)
{
    // Either popup switch is enough to go on, but the popup must also be armed, which it is not by
    // default.
    if (!HasParent() || (!mPopupActive && !mTextPopupActive) || !mPopupArmed || records.empty())
    {
        return;
    }
    if (anchor == nullptr)
    {
        const float fontSize = mPopup.GetTextPart().GetFontSize();
        // With no anchor the height follows the font: size 14 gives 21 pixels, and the width
        // stays.
        mPopup.setSize(mPopup.getWidth(), static_cast<int>(1.5f * fontSize));
    }
    // Placement and content mode are set only when a popup opens. If it is already visible or its
    // timer runs, just the records and position below are refreshed.
    if (!mPopup.isTimerRunning() && !mPopup.isVisible())
    {
        mPopup.setVisible(true);
        // The pointer is null before InitAfterAllGUILoaded or once the root is destroyed; the
        // popup then keeps the parent it has.
        if (juce::Component* root = mPopupRoot.getComponent())
        {
            root->addChildComponent(mPopup);
        }
        mPopup.SetContentComponent(anchor);
        mPopup.setAlwaysOnTop(true);
        // False keeps the keyboard focus where it is.
        mPopup.toFront(false);
    }
    mPopup.ShowInfos(records);
    // The popup may have been attached to the widget before it had a parent to place it in.
    mPopup.UpdatePosition();
}

void MessageManager::HideMessage()
{
    // A hold protects the popup as well as the text, since the return comes before both are
    // touched.
    if (IsHoldRunning())
    {
        return;
    }
    EmitShowingTooltip(0);
    ClearDescription();
    // Stopped so that a popup still waiting for its delay does not open after the hide.
    if (mPopup.isTimerRunning())
    {
        mPopup.stopTimer();
    }
    mPopup.setVisible(false);
    // Hiding alone would leave a popup with its own window registered on the desktop.
    if (mPopup.isOnDesktop())
    {
        mPopup.removeFromDesktop();
    }
}

void MessageManager::PreparePopup(SmartComponent* component)
{
    mPopup.AttachToComponent(component);
}

void MessageManager::HoldMessage(int milliseconds)
{
    // Call it after ShowMessage: once the timer runs, ShowMessage returns without setting a text.
    // A second call restarts the interval.
    startTimer(kHoldTimer, milliseconds);
}

void MessageManager::SetForwardTarget(MessageManager* target)
{
    // Naming the bar itself clears the target, as null does.
    mForwardTarget = target != this ? target : nullptr;
}

void MessageManager::timerCallback(int timerId)
{
    if (timerId != kHoldTimer)
    {
        return;
    }
    GuardCallback("timerCallback", [this] { EndHold(); });
}

void MessageManager::EndHold()
{
    // JUCE timers repeat, and IsHoldRunning looks at this timer, so the hold lasts until it is
    // stopped here.
    stopTimer(kHoldTimer);
    EmitShowingTooltip(0);
    ClearDescription();
    // Two bars forwarding to each other would pass the expiry back and forth for ever.
    MessageManager* target = mForwardTarget.getComponent();
    // If A and B forward to each other, A marks itself and calls B, B calls A back, and A clears
    // once more but stops there because its mark is set.
    if (target != nullptr && !mEndingHold)
    {
        mEndingHold = true;
        const juce::Component::BailOutChecker checker(this);
        target->timerCallback(kHoldTimer);
        // Listeners or the target may destroy this bar during the call, so the member is written
        // only if the bar still exists.
        if (!checker.shouldBailOut())
        {
            mEndingHold = false;
        }
    }
}

void MessageManager::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    // Null when the parent is no SmartComponent, which makes ShowMessage and ShowPopup do nothing.
    mParent = dynamic_cast<SmartComponent*>(getParentComponent());
}

void MessageManager::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Called directly so that mParent is up to date for the check that follows.
    parentHierarchyChanged();
    if (mParent == nullptr)
    {
        KESTAVO_THROW("The parent component of toplevel " + getName().toStdString() +
                      " should be a smartcomponent");
    }
    mPopup.setInterceptsMouseClicks(false, true);
    // From here to the end the popup takes over the bar's context, colours and font. These are
    // copies: a later change to the bar's own text does not reach the popup.
    mPopup.SetGLContext(FindRenderContext());
    mPopup.SetPopupBackgroundColour(mPopupBackgroundColour);
    mPopup.SetDefaultTextColour(mPopupTextColour);
    mPopup.SetBackgroundColour(mPopupBackgroundColour);
    mPopup.GetTextPart().SetColour(mPopupTextColour);
    const TextDrawable& text = GetTextPart();
    mPopup.GetTextPart().SetJustification(text.GetJustification());
    mPopup.GetTextPart().SetFont(text.GetResolvedFont());
    mPopup.GetTextPart().SetFontSize(text.GetFontSize());
}

void MessageManager::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    if (!mTooltipRootName.empty())
    {
        // A configured name takes precedence; next comes the builder's root, and without a builder
        // the top-level component.
        mPopupRoot = &shared.GetRequiredComponent(mTooltipRootName, {}, {});
    }
    else if (DeclarativeUI::UIBuilder* builder = shared.GetBuilder())
    {
        mPopupRoot = builder->GetRootComponent();
    }
    else
    {
        mPopupRoot = getTopLevelComponent();
    }
    // A component of another type under this name gives null, and descriptions are then silently
    // skipped.
    mDescriptionLabel = dynamic_cast<AutoScrollLabel*>(shared.FindComponent(kDescriptionLabelName));
}

void MessageManager::NewOpenGLContextCreated()
{
    SmartComponent::NewOpenGLContextCreated();
    // Only a popup without a parent is notified from here.
    if (mPopup.getParentComponent() == nullptr)
    {
        mPopup.NewOpenGLContextCreated();
        mPopupGLCreated = true;
    }
}

void MessageManager::OpenGLContextClosing()
{
    SmartComponent::OpenGLContextClosing();
    if (mPopup.getParentComponent() == nullptr)
    {
        mPopup.OpenGLContextClosing();
        mPopupGLCreated = false;
    }
}

void MessageManager::SetDescriptionText(const std::string& text)
{
    AutoScrollLabel* label = mDescriptionLabel.getComponent();
    // Setting the same text again returns early, so a scroll in progress is not restarted.
    if (label == nullptr || label->GetText() == text)
    {
        return;
    }
    label->SetText(text);
    label->StartScroll();
    label->repaint();
}

void MessageManager::ClearDescription()
{
    if (AutoScrollLabel* label = mDescriptionLabel.getComponent())
    {
        // Emptying the text also makes the next description count as different, so even a repeated
        // one scrolls from the start.
        label->SetText("");
        label->StopScroll();
    }
}

void MessageManager::EmitShowingTooltip(int shown)
{
    Signals::EmitCatching(getName().toStdString(), "is-showing-tooltip", &mShowingTooltip, shown);
}

bool MessageManager::IsShowingSomething() const
{
    const AutoScrollLabel* label = mDescriptionLabel.getComponent();
    // A label that is hidden or empty does not count as showing.
    return mPopup.isVisible() ||
           (label != nullptr && label->isVisible() && !label->GetText().empty());
}
} // namespace Kestavo::JuceKestavoLib
