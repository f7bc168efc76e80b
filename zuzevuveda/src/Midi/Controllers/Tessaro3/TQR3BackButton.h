#pragma once

#include "Midi/Controllers/SysexButton.h"

#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The keyboard's back button as a toggle that follows the button: pushed is on ("ToggleStatus" 1,
 * "ToggleOn"), released is off. Always monostable; it sends nothing to the keyboard.
 * @thread message
 */
class TQR3BackButton : public SysexButton
{
public:
    explicit TQR3BackButton(std::string name);
    ~TQR3BackButton() override;

    /** Takes back-button events only. */
    bool HandleHardwareEvent(const HardwareEvent* event) override;
};
} // namespace Kestavo::ZuzevuvEda
