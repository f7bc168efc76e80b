/*
 * Keeps a tree of screen components, passing visibility, redraws and hardware events down it and
 * outgoing messages up it. Text and visibility changes, among others, ask for a redraw through
 * Display, which calls DisplayImpl at once or leaves the work to the refresh timer. A component
 * neither draws nor handles events until OnChildrenBuilt marks it ready.
 */
#include "Midi/Controllers/SysexComponent.h"

#include "CLog.h"
#include "Midi/Controllers/SysexShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <exception>
#include <functional>
#include <utility>

namespace Kestavo::ZuzevuvEda
{
SysexComponent::SysexComponent(std::string name)
    : mName(std::move(name))
{
    RegisterSignal<void()>("Shown", &mShownSignal);
    RegisterSignal<void()>("Hidden", &mHiddenSignal);
    RegisterSignal<void(int)>("VisibilityChanged", &mVisibilityChangedSignal);

    RegisterSlot<void(const std::string&)>("SetText",
                                           [this](const std::string& text)
                                           {
                                               mText = text;
                                               Display(true);
                                           });
    RegisterSlot<void(const std::string&)>(
        "SetColor",
        [this](const std::string& text)
        {
            if (text.empty())
            {
                mHasColour = false;
                return;
            }
            mColour = JuceKestavoLib::ParseColourTextOrThrow(text).getARGB();
            mHasColour = true;
            Display(true);
        });
    RegisterSlot<void()>("ResetColor", [this] { mHasColour = false; });
    RegisterSlot<void(int)>("ShowComponent", [this](int shown) { SetShown(shown != 0); });
    // The opposite sense of "ShowComponent": 0 shows the component, any other value hides it.
    RegisterSlot<void(int)>("HideComponent", [this](int hidden) { SetShown(hidden == 0); });
}

SysexComponent::~SysexComponent()
{
    stopTimer(kRefreshTimer);
    stopTimer(kLongPressTimer);
    // The children go while this component is still whole.
    mChildren.clear();
}

void SysexComponent::timerCallback(int timerId)
{
    if (timerId != kRefreshTimer)
    {
        return;
    }
    if (mRefreshPending)
    {
        CLog::Log(kControllersCategory, LogLevel::Debug, mName,
                  " DisplayImpl() in timerCallback()");
        RunTimerDisplay();
        mRefreshPending = false;
    }
    // Makes the timer one-shot. Once it is stopped, the next Display call no longer has to wait
    // for a tick.
    stopTimer(kRefreshTimer);
}

// Keeps exceptions from leaving the timer callback. The caller clears the pending flag even after
// a failure, so a failed draw is not retried until Display is called again.
void SysexComponent::RunTimerDisplay() noexcept
{
    try
    {
        DisplayImpl();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, mName, ": display failed: ", error.what());
    }
    catch (...)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, mName, ": display failed");
    }
}

void SysexComponent::OnBuildFinished(SysexShared& /*shared*/)
{
}

// Only opens the gate: nothing is drawn or emitted here, so the first draw needs a later Display
// call.
void SysexComponent::OnChildrenBuilt()
{
    mReady = true;
}

void SysexComponent::DisplayImpl()
{
}

bool SysexComponent::DisplaysChildren() const
{
    return mDisplaysChildren;
}

bool SysexComponent::HandleHardwareEvent(const HardwareEvent* /*event*/)
{
    return false;
}

// Climbs parent by parent until an override takes the message; if none does, it is dropped
// silently at the root.
void SysexComponent::SendMessage(const std::vector<uint8_t>& message)
{
    if (mParent != nullptr)
    {
        mParent->SendMessage(message);
    }
}

void SysexComponent::SetCommonAttributes(const XmlNode* node, const SysexShared& shared)
{
    const XmlAttribute* text = JuceKestavoLib::GetAttributeFromNodeOrStyle("text", node, nullptr);
    mText = text != nullptr ? shared.ResolveConstant(JuceKestavoLib::AttributeText(text))
                            : std::string();
    // Draws nothing for this component while it is not yet ready, as during the build.
    Display(true);

    if (const XmlAttribute* colour =
            JuceKestavoLib::GetAttributeFromNodeOrStyle("color", node, nullptr))
    {
        mColour = JuceKestavoLib::ParseColourAttribute(colour, shared).getARGB();
        mHasColour = true;
    }
    else
    {
        mHasColour = false;
    }
    Display(true);

    const XmlAttribute* hide = JuceKestavoLib::GetAttributeFromNodeOrStyle("hide", node, nullptr);
    const bool hidden =
        hide != nullptr && JuceKestavoLib::ReadConstantBool(hide, shared.GetDoubleConstants());
    SetShown(!hidden);
}

SysexComponent* SysexComponent::AddChild(std::unique_ptr<SysexComponent> child)
{
    // A component has one parent at most, which keeps the upward walks of IsVisible and
    // SendMessage unambiguous.
    if (child == nullptr || child->mParent != nullptr || child.get() == this)
    {
        return nullptr;
    }
    child->mParent = this;
    mChildren.push_back(std::move(child));
    return mChildren.back().get();
}

bool SysexComponent::Display(bool recurse)
{
    CLog::Log(kControllersCategory, LogLevel::Info, "Display component ", mName);
    const bool displaysChildren = DisplaysChildren();
    bool result = false;
    if (mReady && IsVisible())
    {
        if (isTimerRunning(kRefreshTimer))
        {
            // Merges bursts: of three calls within one period, the first draws at once and the
            // other two share one draw at the tick, with the state current by then.
            mRefreshPending = true;
            result = true;
        }
        else if (mSendOnlyOnChange && !mContentChanged)
        {
            // Leaves before the child loop, so the children are not displayed by this call either.
            return false;
        }
        else
        {
            // An exception here reaches the caller, before the timer is started or the content
            // mark cleared, so the next call tries again.
            DisplayImpl();
            mRefreshPending = false;
            if (mSendOnlyOnChange)
            {
                mContentChanged = false;
            }
            else
            {
                CLog::Log(kControllersCategory, LogLevel::Debug, "startTimer(Refresh) in ", mName);
                startTimer(kRefreshTimer, kRefreshPeriodMs);
            }
            result = true;
        }
    }
    if (displaysChildren && recurse)
    {
        for (const std::unique_ptr<SysexComponent>& child : mChildren)
        {
            result = child->Display(true);
        }
    }
    return result;
}

// Each ready component reached emits its signals, even when its own visibility did not change: a
// child hidden by itself emits "Hidden" again when its parent is shown. A child that is not ready
// ends the walk for its subtree.
void SysexComponent::UpdateVisibility()
{
    if (!mReady)
    {
        return;
    }
    const bool visible = mShown && (mParent == nullptr || mParent->IsVisible());
    Emit(&mVisibilityChangedSignal, visible ? 1 : 0);
    if (visible)
    {
        Emit(&mShownSignal);
    }
    else
    {
        Emit(&mHiddenSignal);
        // Drops a deferred draw while hidden, and lets the Display call that follows a later
        // showing draw without waiting.
        stopTimer(kRefreshTimer);
    }
    for (const std::unique_ptr<SysexComponent>& child : mChildren)
    {
        child->UpdateVisibility();
    }
    Display(true);
}

bool SysexComponent::IsVisible() const
{
    for (const SysexComponent* component = this; component != nullptr;
         component = component->mParent)
    {
        if (!component->mShown)
        {
            return false;
        }
    }
    return true;
}

// Asks the component first, then its children in the order they were added, and stops at the first
// that takes the event. A hidden component shuts off its whole subtree; one that is not ready is
// only skipped itself.
bool SysexComponent::DispatchHardwareEvent(const HardwareEvent* event)
{
    if (!IsVisible())
    {
        return false;
    }
    if (mReady && HandleHardwareEvent(event))
    {
        return true;
    }
    for (const std::unique_ptr<SysexComponent>& child : mChildren)
    {
        if (child->DispatchHardwareEvent(event))
        {
            return true;
        }
    }
    return false;
}

void SysexComponent::SetShown(bool shown)
{
    if (mShown == shown)
    {
        return;
    }
    // Kept even when not ready: UpdateVisibility then returns early, but IsVisible already follows
    // the new value.
    mShown = shown;
    UpdateVisibility();
}
} // namespace Kestavo::ZuzevuvEda
