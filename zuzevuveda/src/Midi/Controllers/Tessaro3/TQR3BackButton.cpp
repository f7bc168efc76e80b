/*
 * Mirrors hardware back-button events in the toggle state of a SysexButton: press and release both
 * go to SetToggle and count as handled, while null or another payload gives false.
 */
#include "Midi/Controllers/Tessaro3/TQR3BackButton.h"

#include "Midi/OutputHWManager.h"

#include <utility>
#include <variant>

namespace Kestavo::ZuzevuvEda
{
TQR3BackButton::TQR3BackButton(std::string name)
    : SysexButton(std::move(name))
{
    mMonostable = true;
}

TQR3BackButton::~TQR3BackButton() = default;

bool TQR3BackButton::HandleHardwareEvent(const HardwareEvent* event)
{
    const auto* back =
        event != nullptr ? std::get_if<HardwareEvent::Back>(&event->mPayload) : nullptr;
    if (back == nullptr)
    {
        return false;
    }
    SetToggle(back->mPressed, true);
    return true;
}
} // namespace Kestavo::ZuzevuvEda
