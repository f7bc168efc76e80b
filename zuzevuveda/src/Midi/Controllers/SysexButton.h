#pragma once

#include "Midi/Controllers/SysexComponent.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <optional>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * A soft button of the keyboard: answers the button events of its index, toggles (or, when
 * monostable, goes on and off at each release) and reports a hold of 500 ms as a long press. With
 * action-on-long-press the release after a long press does not toggle. It does not display its
 * children.
 *
 * Signals: "ToggleOn", "ToggleOff", "ToggleStatus" (1 on, 0 off), "ButtonPressed" (1 pressed,
 * 0 released), "ButtonLongPressed". Slots: "Press" (on, notify), "SetTextActive" (text),
 * "SetColorActive" (text). @thread message
 */
class SysexButton : public SysexComponent
{
public:
    /** Without index the button takes no event. */
    explicit SysexButton(std::string name, std::optional<int32_t> index = std::nullopt);
    ~SysexButton() override;

    /** Timer 1 is the long press; the Refresh timer as for every component. Never throws. */
    void timerCallback(int timerId) override;

    bool HandleHardwareEvent(const HardwareEvent* event) override;

    /** Nothing when already so; else the new state, told when notify is set, and displayed. */
    virtual void SetToggle(bool on, bool notify);

    /**
     * "index" (a number over the constants), "text-active" (constants resolved; absent: the
     * current text), "color-active" (absent: the colour, when there is one), and the flags
     * "monostable" and "action-on-long-press" (absent: unchanged). Read before the common
     * attributes, so the defaults see the empty text and no colour.
     */
    virtual void SetAttributes(const XmlNode* node, const SysexShared& shared);

    /** The hold lasted the long-press time. */
    virtual void OnLongPress();

    const std::optional<int32_t>& GetIndex() const { return mIndex; }

    const std::string& GetTextActive() const { return mTextActive; }

    uint32_t GetColourActive() const { return mColourActive; }

    bool HasColourActive() const { return mHasColourActive; }

    bool IsToggled() const { return mToggled; }

    bool IsMonostable() const { return mMonostable; }

    void SetMonostable(bool monostable) { mMonostable = monostable; }

    bool IsActionOnLongPress() const { return mActionOnLongPress; }

protected:
    std::optional<int32_t> mIndex;
    std::string mTextActive;
    uint32_t mColourActive = 0; // ARGB
    bool mHasColourActive = false;
    bool mToggled = false;
    bool mMonostable = false;
    bool mLongPressFired = false;
    bool mActionOnLongPress = false;

    boost::signals2::signal<void()> mToggleOnSignal;
    boost::signals2::signal<void()> mToggleOffSignal;
    boost::signals2::signal<void(int)> mToggleStatusSignal;
    boost::signals2::signal<void(int)> mButtonPressedSignal;
    boost::signals2::signal<void()> mButtonLongPressedSignal;
};
} // namespace Kestavo::ZuzevuvEda
