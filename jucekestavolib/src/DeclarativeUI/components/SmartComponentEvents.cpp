#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/SmartComponentAH.h"
#include "DeclarativeUI/components/UrlLauncher.h"
#include "lookandfeel/JuceText.h"

// Mouse, keyboard and focus events of SmartComponent: built-in signals first, then the
// "gui_event" log line, then the listeners. A disabled component that does not react to the mouse
// when disabled skips the gated notifications; signals and logs are never gated.

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr int kTabKey = 9;
constexpr int kReturnKey = 13;
constexpr int kEscapeKey = 27;
} // namespace

juce::MouseEvent SmartComponent::SynthesizedMouseEvent()
{
    const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> origin(0.0f, 0.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        source, origin, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
        juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, nullptr,
        nullptr, now, origin, now, 1, false);
}

juce::MouseEvent SmartComponent::SynthesizedMouseEventOn(juce::Component& target)
{
    const juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> origin(0.0f, 0.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        source, origin, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
        juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
        juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &target,
        &target, now, origin, now, 1, false);
}

bool SmartComponent::IsFromKey(const juce::MouseEvent& event)
{
    const auto* origin = dynamic_cast<const SmartComponent*>(event.originalComponent);
    return origin != nullptr && origin->mClickingWithKey;
}

bool SmartComponent::IsDisabledForEvents() const
{
    return !isEnabled();
}

std::string SmartComponent::DescribeForLog(int32_t x, int32_t y) const
{
    std::string text = "Component " + getName().toStdString() + " (x:" + std::to_string(x) +
                       ",y:" + std::to_string(y) + ")(w:" + std::to_string(getWidth()) +
                       ",h:" + std::to_string(getHeight()) + ")";
    if (const juce::Component* parent = getParentComponent())
    {
        text += " Parent " + parent->getName().toStdString() +
                " (w:" + std::to_string(parent->getWidth()) +
                ",h:" + std::to_string(parent->getHeight()) + ")";
    }
    return text;
}

void SmartComponent::LogGuiEvent(std::string_view word, const juce::MouseEvent& event)
{
    if (!CLog::IsEnabled("gui_event", LogLevel::Info))
    {
        return;
    }
    CLog::Log("gui_event", LogLevel::Info, word, " ", DescribeForLog(event.x, event.y),
              " on component ", getName().toStdString());
}

void SmartComponent::RestoreMousePosition(const juce::MouseEvent& event,
                                          std::optional<juce::Point<int>> screenPoint)
{
    juce::MouseInputSource source = event.source;
    source.enableUnboundedMouseMovement(false);
    if (screenPoint)
    {
        juce::Desktop::setMousePosition(*screenPoint);
        return;
    }
    juce::Point<float> down = event.mouseDownPosition;
    if (event.eventComponent != nullptr)
    {
        down = event.eventComponent->localPointToGlobal(down);
    }
    juce::Desktop::setMousePosition(down.roundToInt());
}

void SmartComponent::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback(
        "mouseDown",
        [this, &event]
        {
            const std::string name = getName().toStdString();
            if (!FireSignal(mMouseDown, name) || !FireSignal(mMouseDownVoid) ||
                !FireSignal(mMouseClick, int32_t{1}))
            {
                return;
            }
            if ((mDebugFlags & kDebugOutline) != 0)
            {
                if (CLog::IsEnabled("gui_event", LogLevel::Notice))
                {
                    CLog::Log("gui_event", LogLevel::Notice, "Down ",
                              DescribeForLog(event.x, event.y), " on component ", name);
                }
            }
            else
            {
                LogGuiEvent("Down", event);
            }
            if (IsDisabledForEvents() && !mReactToMouseWhenDisabled)
            {
                return;
            }
            if (!mUrl.empty())
            {
                UrlLauncher::Open(mUrl);
            }
            const juce::MouseEvent copy = event;
            if (mPressClick && !NotifyListeners("onSmartComponentClicked",
                                                [this, &copy](ISmartComponentListener& l)
                                                { l.onSmartComponentClicked(this, copy); }))
            {
                return;
            }
            NotifyListeners("onSmartComponentMouseDown", [this, &copy](ISmartComponentListener& l)
                            { l.onSmartComponentMouseDown(this, copy); });
        });
}

void SmartComponent::mouseUp(const juce::MouseEvent& event)
{
    GuardCallback(
        "mouseUp",
        [this, &event]
        {
            if (!FireSignal(mMouseUpVoid) || !FireSignal(mMouseClick, int32_t{0}))
            {
                return;
            }
            LogGuiEvent("Up", event);
            if (IsDisabledForEvents() && !mReactToMouseWhenDisabled)
            {
                return;
            }
            const juce::MouseEvent copy = event;
            if (!mPressClick && !NotifyListeners("onSmartComponentClicked",
                                                 [this, &copy](ISmartComponentListener& l)
                                                 { l.onSmartComponentClicked(this, copy); }))
            {
                return;
            }
            NotifyListeners("onSmartComponentMouseUp", [this, &copy](ISmartComponentListener& l)
                            { l.onSmartComponentMouseUp(this, copy); });
        });
}

void SmartComponent::mouseMove(const juce::MouseEvent& event)
{
    GuardCallback("mouseMove",
                  [this, &event]
                  {
                      LogGuiEvent("Move", event);
                      const juce::MouseEvent copy = event;
                      if (!(IsDisabledForEvents() && !mReactToMouseWhenDisabled) &&
                          !NotifyListeners("onSmartComponentMouseMove",
                                           [this, &copy](ISmartComponentListener& l)
                                           { l.onSmartComponentMouseMove(this, copy); }))
                      {
                          return;
                      }
                      if ((mDebugFlags & kDebugOutline) != 0)
                      {
                          juce::Component* top = this;
                          while (top->getParentComponent() != nullptr)
                          {
                              top = top->getParentComponent();
                          }
                          top->setName(ToJuceString(DescribeForLog(copy.x, copy.y)));
                      }
                  });
}

void SmartComponent::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      LogGuiEvent("Drag", event);
                      const juce::MouseEvent copy = event;
                      if (!(IsDisabledForEvents() && !mReactToMouseWhenDisabled) &&
                          !NotifyListeners("onSmartComponentMouseDrag",
                                           [this, &copy](ISmartComponentListener& l)
                                           { l.onSmartComponentMouseDrag(this, copy); }))
                      {
                          return;
                      }
                      FireSignal(mComponentDraggedY, static_cast<int32_t>(copy.y));
                  });
}

void SmartComponent::mouseEnter(const juce::MouseEvent& event)
{
    GuardCallback("mouseEnter",
                  [this, &event]
                  {
                      if (!FireSignal(mMouseHover, int32_t{1}))
                      {
                          return;
                      }
                      LogGuiEvent("Enter", event);
                      const juce::MouseEvent copy = event;
                      NotifyListeners("onSmartComponentMouseEnter",
                                      [this, &copy](ISmartComponentListener& l)
                                      { l.onSmartComponentMouseEnter(this, copy); });
                  });
}

void SmartComponent::mouseExit(const juce::MouseEvent& event)
{
    GuardCallback("mouseExit",
                  [this, &event]
                  {
                      if (!FireSignal(mMouseHover, int32_t{0}))
                      {
                          return;
                      }
                      LogGuiEvent("Exit", event);
                      const juce::MouseEvent copy = event;
                      NotifyListeners("onSmartComponentMouseExit",
                                      [this, &copy](ISmartComponentListener& l)
                                      { l.onSmartComponentMouseExit(this, copy); });
                  });
}

void SmartComponent::mouseDoubleClick(const juce::MouseEvent& event)
{
    GuardCallback("mouseDoubleClick",
                  [this, &event]
                  {
                      if (!FireSignal(mMouseDoubleClickVoid))
                      {
                          return;
                      }
                      LogGuiEvent("Double Click", event);
                      const juce::MouseEvent copy = event;
                      NotifyListeners("onSmartComponentDoubleClicked",
                                      [this, &copy](ISmartComponentListener& l)
                                      { l.onSmartComponentDoubleClicked(this, copy); });
                  });
}

void SmartComponent::ClickWithReturnKey()
{
    const juce::Component::BailOutChecker checker(this);
    const juce::MouseEvent event = SynthesizedMouseEventOn(*this);
    mClickingWithKey = true;
    mouseDown(event);
    if (checker.shouldBailOut())
    {
        return;
    }
    mForcedHover = true;
    if (mRepaintsOnMouseActivity)
    {
        repaint();
    }
    mouseUp(event);
    if (checker.shouldBailOut())
    {
        return;
    }
    mClickingWithKey = false;
    mForcedHover = false;
    if (mRepaintsOnMouseActivity)
    {
        repaint();
    }
}

bool SmartComponent::keyPressed(const juce::KeyPress& key)
{
    bool used = false;
    GuardCallback(
        "keyPressed",
        [this, &key, &used]
        {
            if (mFocusGroup != nullptr)
            {
                if (key.getKeyCode() == kTabKey)
                {
                    const bool forward = !key.getModifiers().isShiftDown();
                    juce::Component* next = mFocusGroup->GetNextFocusable(this, forward);
                    if (next == nullptr)
                    {
                        next = mFocusGroup->GetFirstOrLastFocusable(true);
                    }
                    if (next != nullptr)
                    {
                        next->grabKeyboardFocus();
                        used = true;
                    }
                    return;
                }
                if (juce::Component* target = mFocusGroup->FindShortcut(key))
                {
                    target->grabKeyboardFocus();
                    used = true;
                    return;
                }
            }
            const int code = key.getKeyCode();
            if (code == kReturnKey)
            {
                if (mReturnKeyClicks)
                {
                    ClickWithReturnKey();
                    used = true;
                    return;
                }
                NotifyListeners("onSmartComponentReturnKey", [this](ISmartComponentListener& l)
                                { l.onSmartComponentReturnKey(this); });
                return;
            }
            if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
            {
                const bool up = code == juce::KeyPress::upKey;
                NotifyListeners("onSmartComponentUpDownKey",
                                [this, up, &used](ISmartComponentListener& l)
                                {
                                    const bool answer = l.onSmartComponentUpDownKey(this, up);
                                    used = used || answer;
                                });
                return;
            }
            if (code == kEscapeKey)
            {
                NotifyListeners("onSmartComponentEscapeKey",
                                [this, &used](ISmartComponentListener& l)
                                {
                                    const bool answer = l.onSmartComponentEscapeKey(this);
                                    used = used || answer;
                                });
            }
        });
    return used;
}

void SmartComponent::focusGained(FocusChangeType)
{
    GuardCallback("focusGained",
                  [this]
                  {
                      NotifyListeners("onSmartComponentFocusGained",
                                      [this](ISmartComponentListener& l)
                                      { l.onSmartComponentFocusGained(this); });
                  });
}

void SmartComponent::focusLost(FocusChangeType)
{
    GuardCallback("focusLost",
                  [this]
                  {
                      NotifyListeners("onSmartComponentFocusLost",
                                      [this](ISmartComponentListener& l)
                                      { l.onSmartComponentFocusLost(this); });
                  });
}

std::unique_ptr<juce::AccessibilityHandler> SmartComponent::createAccessibilityHandler()
{
    return std::make_unique<SmartComponentAH>(*this);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
