/*
 * Holds the slot checks, event handling and drawing shared by parameter pages, while derived
 * classes keep the state of each control behind the virtual getters and setters. The first two
 * slots validate their numbers, store them through a setter and then rebuild the content.
 * ShowActiveControl turns the active control's state into lines, icon and value mode, which
 * TQR3Screen2L puts into the message. It relies on the colours saved by OnBuildFinished, which are
 * unset before that.
 */
#include "Midi/Controllers/Tessaro3/TQR3ParamControlScreen.h"

#include "CLog.h"
#include "Midi/Controllers/MidiControllerBrowser.h"
#include "Midi/OutputHWManager.h"

#include <utility>
#include <variant>

namespace Kestavo::ZuzevuvEda
{
TQR3ParamControlScreen::TQR3ParamControlScreen(std::string name, OutputHWManager* manager)
    : TQR3Screen2L(std::move(name), manager)
{
    RegisterSlot<void(int)>(
        "SetActiveControl",
        [this](int control)
        {
            if (!IsControlInRange(control))
            {
                CLog::Log(kControllersCategory, LogLevel::Error,
                          "[SYXML] TQR3 Param Control Screen ", mName,
                          " - Trying to update the active control with a non existing value ",
                          control);
                return;
            }
            SetActiveControl(control);
            UpdateContent(true);
        });
    RegisterSlot<void(int, int)>(
        "SetControlActiveParam",
        [this](int control, int parameter)
        {
            // The upper bound is inclusive because parameters count from 1 here and 0 means none:
            // with a GetParamCount() of 4, 0 to 4 pass and 5 is refused.
            if (!IsControlInRange(control) || parameter < 0 || parameter > GetParamCount())
            {
                CLog::Log(kControllersCategory, LogLevel::Error,
                          "[SYXML] TQR3 Param Control Screen ", mName,
                          " - Trying to set an active parameter that does not exists ", parameter,
                          " for control ", control);
                return;
            }
            SetControlActiveParam(control, parameter);
            UpdateContent(true);
        });
    RegisterSlot<void(const std::string&, int, int)>(
        "SetParamValue",
        [this](const std::string& value, int control, int parameterIndex)
        {
            // Index 2 matches active parameter 3; a value for a parameter that is not active is
            // dropped. The sum is made in 64 bits so that the largest int cannot overflow.
            if (static_cast<int64_t>(parameterIndex) + 1 == GetControlActiveParam(control))
            {
                SetControlValueText(control, value);
            }
        });
}

TQR3ParamControlScreen::~TQR3ParamControlScreen() = default;

void TQR3ParamControlScreen::OnBuildFinished(SysexShared& shared)
{
    TQR3Screen2L::OnBuildFinished(shared);
    // Copied after the base has finished, because ShowActiveControl later overwrites the colours
    // in the lines themselves.
    mSavedLine1Colour = mLine1.mColour;
    mSavedLine1HasColour = mLine1.mHasColour;
    mSavedLine2Colour = mLine2.mColour;
    mSavedLine2HasColour = mLine2.mHasColour;
}

bool TQR3ParamControlScreen::HandleHardwareEvent(const HardwareEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    if (const auto* back = std::get_if<HardwareEvent::Back>(&event->mPayload))
    {
        auto* browser = dynamic_cast<MidiControllerBrowser*>(mControllerBrowser);
        // Just the press is taken; the release is reported as not handled.
        if (!back->mPressed || browser == nullptr)
        {
            return false;
        }
        browser->ReturnHome();
        return true;
    }
    const bool encoder = std::holds_alternative<HardwareEvent::BrowseStep>(event->mPayload) ||
                         std::holds_alternative<HardwareEvent::Validate>(event->mPayload);
    // While a parameter shows, the encoder belongs to the components that edit it.
    return encoder && IsControlIdle(GetActiveControl());
}

void TQR3ParamControlScreen::ShowActiveControl(bool display, uint16_t titleIcon,
                                               const std::string& title, const std::string& line2)
{
    const int32_t control = GetActiveControl();
    if (!IsControlInRange(control))
    {
        return;
    }
    const int32_t parameter = GetControlActiveParam(control);
    if (parameter != 0)
    {
        // DisplayImpl lets a left icon win over value mode, so a leftover icon would send
        // identifier 16 instead of 14.
        mLeftIcon.reset();
        mLine1 = {CutAtLineFeed(GetControlValueText(control)), 0, false};
        mLine2 = {GetParamName(control, parameter), mSavedLine2Colour, mSavedLine2HasColour};
        mValueMode = true;
    }
    else
    {
        mLeftIcon = titleIcon;
        mLine1 = {title, mSavedLine1Colour, mSavedLine1HasColour};
        mLine2 = {line2, 0, false};
        mValueMode = false;
    }
    if (display)
    {
        Display(false);
    }
}
} // namespace Kestavo::ZuzevuvEda
