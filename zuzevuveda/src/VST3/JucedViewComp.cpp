/*
 * Keeps the editor's root component sized to the screen and ties the widget tree's named signals
 * and slots to whichever view currently holds it. Setting a base view creates a timer object whose
 * ticks run the size update; dropping the view destroys it. The update measures the room on the
 * display, reports whether the root could grow, and applies a pending optimize request. Slots and
 * size code look the view up again at each use, because the root outlives its views and may have
 * none. Hosts flagged as NKS take a separate path with delayed updates and a height limit.
 */
#include "VST3/JucedViewComp.h"

#include "DeclarativeUI/Signals/SignalConnector.h"
#include "GUI/JucedUIBuilder.h"
#include "Macros/ParamMappingMgr.h"
#include "VST3/BaseController.h"
#include "VST3/JucedBaseView.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
using JuceKestavoLib::DeclarativeUI::BaseView;
using JuceKestavoLib::DeclarativeUI::ViewComp;

// Timer 0 repeats the size update; timer 1 is a delay that leads into it. After a pass, timer 0
// moves to the settled period, and the interval check avoids restarting it on later ticks.
void JucedViewComp::SizeUpdaterTimer::timerCallback(int timerId)
{
    if (timerId == 0)
    {
        mRoot.UpdateSize();
        if (getTimerInterval(0) != kSettledUpdatePeriodMs)
        {
            startTimer(0, kSettledUpdatePeriodMs);
        }
    }
    else if (timerId == 1)
    {
        // JUCE timers repeat until stopped, so this stop is what makes timer 1 fire once.
        stopTimer(1);
        startTimer(0, kUpdatePeriodMs);
    }
}

// Defers the work to the next UpdateSize, unlike the "OptimizeSize" slot, which runs it at once.
// Restarting timer 0 at the update period keeps the request from waiting out a settled interval.
// If only timer 1 is pending, the flag stays set until timer 0 follows it.
void JucedViewComp::SetOptimizeRequest()
{
    mOptimizeRequest = true;
    if (mSizeUpdater != nullptr && mSizeUpdater->isTimerRunning(0))
    {
        mSizeUpdater->startTimer(0, kUpdatePeriodMs);
    }
}

JucedViewComp::JucedViewComp(const std::string& name)
    : ViewComp(name)
{
    // The editor's keys reach the root first (the arrows), then the view that holds it (the
    // shortcuts and the computer keyboard): the controller's focus timer gives it the focus.
    setWantsKeyboardFocus(true);
    // The signals are registered by address, so they must remain members that live as long as this
    // component.
    RegisterSignal("CurrentGuiVariation", &mCurrentGuiVariation);
    RegisterSignal("CurrentGuiBuildInvalid", &mCurrentGuiBuildInvalid);
    RegisterSignal("CurrentSlotEdited", &mCurrentSlotEdited);
    RegisterSignal("SlotLoaded", &mSlotLoaded);
    RegisterSignal("KeyPressedEchap", &mKeyPressedEchap);
    RegisterSignal("SetAudioSettingsEnabled", &mSetAudioSettingsEnabled);
    RegisterSignal("GuiLoaded", &mGuiLoaded);
    RegisterSignal("CanOptimizeSize", &mCanOptimizeSize);
    RegisterSignal("BaseViewLoaded", &mBaseViewLoaded);
    RegisterSignal("UpOrDownArrowKeyPressed", &mUpOrDownArrowKeyPressed);
    RegisterSignal("LeftOrRightArrowKeyPressed", &mLeftOrRightArrowKeyPressed);

    RegisterSlot<void()>("OpenAudioSettings",
                         [this]
                         {
                             if (auto* notifier =
                                     dynamic_cast<StandaloneHostNotifier*>(GetBaseView()))
                             {
                                 notifier->SendSignal0();
                             }
                         });
    RegisterSlot<void()>("OpenAbout",
                         [this]
                         {
                             if (JucedBaseView* view = GetJucedBaseView())
                             {
                                 view->OpenAboutBox();
                             }
                         });
    RegisterSlot<void()>("OptimizeSize",
                         [this]
                         {
                             mOptimizeRequest = true;
                             UpdateSize();
                         });
    RegisterSlot<void()>(
        "Automap",
        [this]
        {
            JucedBaseView* view = GetJucedBaseView();
            BaseController* controller = view != nullptr ? view->GetController() : nullptr;
            if (controller != nullptr && controller->GetMappingManager() != nullptr)
            {
                controller->GetMappingManager()->LoadCurrentSlot(2, true, true, false, 0, {});
            }
        });
    RegisterSlot<void()>("FocusSearchBar",
                         [this]
                         {
                             // Sends Ctrl+F through the view's own key handler, so the slot and
                             // the shortcut share one path.
                             if (JucedBaseView* view = GetJucedBaseView())
                             {
                                 view->keyPressed(
                                     juce::KeyPress('f', juce::ModifierKeys::ctrlModifier, 'f'));
                             }
                         });
    RegisterSlot<void()>("ZoomIn",
                         [this]
                         {
                             if (JucedBaseView* view = GetJucedBaseView())
                             {
                                 view->Zoom(true);
                             }
                         });
    RegisterSlot<void()>("ZoomOut",
                         [this]
                         {
                             if (JucedBaseView* view = GetJucedBaseView())
                             {
                                 view->Zoom(false);
                             }
                         });
}

JucedViewComp::~JucedViewComp()
{
    // The timer object calls back into this root, so it goes first, while the members UpdateSize
    // reads still exist.
    mSizeUpdater.reset();
}

JucedBaseView* JucedViewComp::GetJucedBaseView() const
{
    return dynamic_cast<JucedBaseView*>(GetBaseView());
}

bool JucedViewComp::IsNksHost() const
{
    const JucedBaseView* view = GetJucedBaseView();
    const auto* builder =
        view != nullptr ? dynamic_cast<const JucedUIBuilder*>(view->GetBuilder()) : nullptr;
    return builder != nullptr && builder->IsNksHost();
}

// Up and right send 1, down and left send 0. Only the key code is compared, so an arrow is
// consumed here with modifiers held too, and never reaches the view's shortcuts.
bool JucedViewComp::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        mUpOrDownArrowKeyPressed(code == juce::KeyPress::upKey ? 1 : 0);
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        mLeftOrRightArrowKeyPressed(code == juce::KeyPress::rightKey ? 1 : 0);
        return true;
    }
    return ViewComp::keyPressed(key);
}

void JucedViewComp::AttachToGLContext()
{
    // Zero differs from any real display scale, so the next UpdateSize that finds a view and a
    // display notifies the children again.
    mLastDisplayScale = 0.0f;
    ViewComp::AttachToGLContext();
}

void JucedViewComp::LayoutChildren()
{
    ViewComp::LayoutChildren();
    // Each new layout restarts the delay, so during a burst of layouts timer 1 fires only
    // kNksDelayMs after the last one.
    if (mSizeUpdater != nullptr && GetJucedBaseView() != nullptr && IsNksHost())
    {
        if (mSizeUpdater->isTimerRunning(0))
        {
            mSizeUpdater->stopTimer(0);
        }
        else if (mSizeUpdater->isTimerRunning(1))
        {
            mSizeUpdater->stopTimer(1);
        }
        mSizeUpdater->startTimer(1, kNksDelayMs);
    }
}

// Null when the point lies on no display. The pointer refers into the desktop's own display list,
// so use it at once and don't store it.
const juce::Displays::Display* JucedViewComp::FindDisplayContaining(juce::Point<int> point)
{
    for (const juce::Displays::Display& display :
         juce::Desktop::getInstance().getDisplays().displays)
    {
        if (display.totalArea.contains(point))
        {
            return &display;
        }
    }
    return nullptr;
}

// With a visible view, this is the room from the view's top to the bottom of the usable area: a
// bottom of 1040 and a top of 200 give 840. The scaled minimum design height wins when it is
// larger, so the result can exceed the real room. Without a display there is no limit and INT_MAX
// comes back.
int32_t JucedViewComp::GetAvailableHeightOnScreen()
{
    int64_t minimum =
        static_cast<int32_t>(GetRenderScale() * static_cast<float>(kMinimumDesignHeight));
    int64_t available = INT_MAX;
    const JucedBaseView* view = GetJucedBaseView();
    const juce::Displays::Display* display = FindDisplayContaining(getScreenPosition());
    if (view != nullptr && view->isVisible())
    {
        if (display != nullptr)
        {
            available = int64_t{display->userArea.getBottom()} - view->getScreenY();
            if (IsNksHost())
            {
                available -= kNksFooterHeight;
                // The design minimum is dropped here, so the result may fall to 0; UpdateSize
                // applies kMinimumNksHeight instead.
                minimum = 0;
            }
        }
    }
    else if (display != nullptr)
    {
        available = int64_t{display->userArea.getHeight()} - getY();
        if (getParentComponent() != nullptr)
        {
            available -= kWindowDecorationHeight;
        }
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(std::max(minimum, available), INT_MIN, INT_MAX));
}

void JucedViewComp::UpdateSize()
{
    JucedBaseView* view = GetJucedBaseView();
    if (view != nullptr && IsNksHost())
    {
        const int32_t available = GetAvailableHeightOnScreen();
        const int32_t limit = static_cast<float>(available) < static_cast<float>(kMinimumNksHeight)
                                  ? kMinimumNksHeight
                                  : available;
        const int32_t height = std::min(GetRequestedHeight(), limit);
        if (height != mLastHeightLimit)
        {
            SetHeight(height);
        }
        if (limit != mLastHeightLimit)
        {
            mLastHeightLimit = limit;
            repaint();
        }
    }
    const juce::Displays::Display* display = FindDisplayContaining(getScreenPosition());
    // Both sides are floats on purpose: a double scale such as 1.1 never equals its float copy,
    // and the children would be notified on every tick.
    if (view != nullptr && display != nullptr &&
        static_cast<float>(display->scale) != mLastDisplayScale)
    {
        mLastDisplayScale = static_cast<float>(display->scale);
        view->NotifyChildrenUpdated();
    }
    // A root that never asked for a height (a GUI without resolutions) keeps the one it has.
    const int32_t requested = GetRequestedHeight() > 0 ? GetRequestedHeight() : getHeight();
    const int32_t target = std::min(requested, GetAvailableHeightOnScreen());
    // With a height of 600, 900 requested and 800 available, the target is 800 and the signal
    // sends 1. It is sent only on a change, not on each tick.
    const bool can = getHeight() < target;
    if (can != mCanOptimize)
    {
        mCanOptimize = can;
        mCanOptimizeSize(can ? 1 : 0);
    }
    if (mOptimizeRequest)
    {
        // Cleared before setBounds, which can call resized() synchronously, so a nested update
        // doesn't apply the request twice. The target may also be below the current height, in
        // which case the root shrinks.
        mOptimizeRequest = false;
        setBounds(getX(), getY(), getWidth(), target);
    }
}

void JucedViewComp::FitBaseViewToRoot()
{
    JucedBaseView* view = GetJucedBaseView();
    if (view == nullptr)
    {
        mLastFitHeight = 0;
        ViewComp::FitBaseViewToRoot();
        return;
    }
    view->SetLastViewHeight(view->getHeight());
    // The flag is up only while setBounds runs, so callbacks it triggers can tell this resize from
    // others through IsResizing. The last view height holds the old value during the call and the
    // new one afterwards.
    view->SetResizing(true);
    view->setBounds(0, 0, getWidth(), getHeight());
    mLastFitHeight = view->getHeight();
    view->SetLastViewHeight(mLastFitHeight);
    view->SetResizing(false);
}

void JucedViewComp::SetBaseView(BaseView* view)
{
    // The base call comes first because IsNksHost below finds the view through GetBaseView.
    ViewComp::SetBaseView(view);
    if (dynamic_cast<JucedBaseView*>(view) != nullptr)
    {
        mSizeUpdater = std::make_unique<SizeUpdaterTimer>(*this);
        if (IsNksHost())
        {
            mSizeUpdater->startTimer(1, kNksDelayMs);
        }
        else
        {
            mSizeUpdater->startTimer(0, kUpdatePeriodMs);
        }
    }
    else
    {
        mSizeUpdater.reset();
    }
    if (view != nullptr)
    {
        mBaseViewLoaded();
    }
}

// "Lead" becomes "images/instrument_splash/Lead.jpg"; an empty name sends an empty string rather
// than a path without a file name.
void JucedViewComp::SetCurrentGuiVariation(const std::string& name)
{
    mCurrentGuiVariation(name.empty() ? std::string()
                                      : "images/instrument_splash/" + name + ".jpg");
}

// Collects the builder's components and those actions that are also slot owners, then cuts this
// root's connections to them. The root itself is left out, so connections to its own slots
// survive. The set keeps an object registered under two names from being listed twice.
size_t
JucedViewComp::DisconnectBuilderConnections(const JuceKestavoLib::DeclarativeUI::UIBuilder& builder)
{
    std::unordered_set<const JuceKestavoLib::DeclarativeUI::Slots*> owners;
    for (const auto& [name, component] : builder.GetShared().GetComponents())
    {
        if (component != nullptr && component != this)
        {
            owners.insert(component);
        }
    }
    for (const auto& [name, action] : builder.GetShared().GetActions())
    {
        if (const auto* slots = dynamic_cast<const JuceKestavoLib::DeclarativeUI::Slots*>(action))
        {
            owners.insert(slots);
        }
    }
    return JuceKestavoLib::DeclarativeUI::SignalConnector::DisconnectSlotOwners(*this, owners);
}
} // namespace Kestavo::ZuzevuvEda
