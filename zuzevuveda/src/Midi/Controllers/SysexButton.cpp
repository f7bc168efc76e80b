/*
 * Turns press and release events of the button's index into a toggle state, signals and redraws. A
 * press starts the hold timer, whose callback marks a long press; the release uses that mark to
 * decide whether to toggle, then clears it. Changes from events and from the "Press" slot both go
 * through SetToggle, which redraws through the base class Display.
 */
#include "Midi/Controllers/SysexButton.h"

#include "CLog.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/OutputHWManager.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <limits>
#include <utility>
#include <variant>

namespace Kestavo::ZuzevuvEda
{
SysexButton::SysexButton(std::string name, std::optional<int32_t> index)
    : SysexComponent(std::move(name))
    , mIndex(index)
{
    // Stops only the recursion in Display; hardware events and visibility updates still reach the
    // children.
    mDisplaysChildren = false;

    RegisterSignal<void()>("ToggleOn", &mToggleOnSignal);
    RegisterSignal<void()>("ToggleOff", &mToggleOffSignal);
    RegisterSignal<void(int)>("ToggleStatus", &mToggleStatusSignal);
    RegisterSignal<void(int)>("ButtonPressed", &mButtonPressedSignal);
    RegisterSignal<void()>("ButtonLongPressed", &mButtonLongPressedSignal);

    RegisterSlot<void(int, int)>("Press",
                                 [this](int on, int notify) { SetToggle(on > 0, notify > 0); });
    RegisterSlot<void(const std::string&)>("SetTextActive",
                                           [this](const std::string& text)
                                           {
                                               mTextActive = text;
                                               Display(true);
                                           });
    RegisterSlot<void(const std::string&)>(
        "SetColorActive",
        [this](const std::string& text)
        {
            if (text.empty())
            {
                mHasColourActive = false;
                return;
            }
            // Parsed before the flag is set: a text that throws leaves the previous colour and
            // flag as they were.
            mColourActive = JuceKestavoLib::ParseColourTextOrThrow(text).getARGB();
            mHasColourActive = true;
        });
}

SysexButton::~SysexButton()
{
    stopTimer(kLongPressTimer);
}

void SysexButton::timerCallback(int timerId)
{
    if (timerId == kLongPressTimer)
    {
        // A timer repeats until stopped, so without this a single hold would report a long press
        // every 500 ms.
        stopTimer(kLongPressTimer);
        OnLongPress();
        Signals::EmitCatching(mName, "ButtonLongPressed", &mButtonLongPressedSignal);
    }
    SysexComponent::timerCallback(timerId);
}

bool SysexButton::HandleHardwareEvent(const HardwareEvent* event)
{
    const auto* button =
        event != nullptr ? std::get_if<HardwareEvent::ScreenButton>(&event->mPayload) : nullptr;
    if (button == nullptr || !mIndex.has_value() || button->mButton != *mIndex)
    {
        return false;
    }
    const bool pressed = button->mPressed;
    // Read before the mark is cleared below. With action-on-long-press, a 700 ms hold is marked at
    // 500 ms, so its release skips the toggle but still emits "ButtonPressed" 0; a 200 ms tap is
    // not marked and toggles.
    const bool longPress = mLongPressFired && mActionOnLongPress;
    if (!pressed && !longPress)
    {
        if (mMonostable)
        {
            // When the button is already on, this call returns without effect and only the next
            // one changes the state.
            SetToggle(true, true);
            SetToggle(false, true);
        }
        else
        {
            SetToggle(!mToggled, true);
        }
    }
    Emit(&mButtonPressedSignal, pressed ? 1 : 0);
    mLongPressFired = false;
    if (pressed)
    {
        startTimer(kLongPressTimer, kLongPressPeriodMs);
    }
    else if (isTimerRunning(kLongPressTimer))
    {
        // An early release cancels the hold, so no long press is reported once the button is up.
        stopTimer(kLongPressTimer);
    }
    return true;
}

void SysexButton::SetToggle(bool on, bool notify)
{
    if (on == mToggled)
    {
        return;
    }
    // Stored before the signals, so a listener that calls SetToggle with the same value returns at
    // once instead of looping.
    mToggled = on;
    if (notify)
    {
        Emit(&mToggleStatusSignal, on ? 1 : 0);
        Emit(on ? &mToggleOnSignal : &mToggleOffSignal);
    }
    CLog::Log(kControllersCategory, LogLevel::Info, "SysexButton ", mName, on ? " on" : " off");
    Display(true);
}

void SysexButton::SetAttributes(const XmlNode* node, const SysexShared& shared)
{
    const auto& constants = shared.GetDoubleConstants();
    if (const std::optional<int32_t> index = JuceKestavoLib::ReadBoundedIntAttribute(
            "index", node, nullptr, constants, std::numeric_limits<int32_t>::max()))
    {
        // Without a value from the node, the index given to the constructor stays.
        mIndex = index;
    }

    const XmlAttribute* textActive =
        JuceKestavoLib::GetAttributeFromNodeOrStyle("text-active", node, nullptr);
    mTextActive = textActive != nullptr
                      ? shared.ResolveConstant(JuceKestavoLib::AttributeText(textActive))
                      : mText;

    if (const XmlAttribute* colourActive =
            JuceKestavoLib::GetAttributeFromNodeOrStyle("color-active", node, nullptr))
    {
        mColourActive = JuceKestavoLib::ParseColourAttribute(colourActive, shared).getARGB();
        mHasColourActive = true;
    }
    else if (mHasColour)
    {
        mColourActive = mColour;
        mHasColourActive = true;
    }

    if (const XmlAttribute* monostable =
            JuceKestavoLib::GetAttributeFromNodeOrStyle("monostable", node, nullptr))
    {
        mMonostable = JuceKestavoLib::ReadConstantBool(monostable, constants);
    }
    if (const XmlAttribute* onLongPress =
            JuceKestavoLib::GetAttributeFromNodeOrStyle("action-on-long-press", node, nullptr))
    {
        mActionOnLongPress = JuceKestavoLib::ReadConstantBool(onLongPress, constants);
    }
}

void SysexButton::OnLongPress()
{
    mLongPressFired = true;
}
} // namespace Kestavo::ZuzevuvEda
