#include "Midi/TQRL3Browser.h"

namespace Kestavo::ZuzevuvEda
{
TQRL3Browser::TQRL3Browser()
{
    SetBrowsingPresetsState();
}

bool TQRL3Browser::SetState(int32_t id)
{
    if (mStarted && mState == id)
    {
        return false;
    }
    mState = id;
    mStarted = true;
    return true;
}

bool TQRL3Browser::OnButton(int32_t /*button*/, bool pressed)
{
    return pressed;
}

int32_t TQRL3Browser::GetButtonLED(int32_t button) const
{
    return button >= 0 && button < 4 ? mButtons[static_cast<size_t>(button)].mLED : 0;
}
} // namespace Kestavo::ZuzevuvEda
