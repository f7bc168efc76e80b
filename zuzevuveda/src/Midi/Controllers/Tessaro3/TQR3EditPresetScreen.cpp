/*
 * Keeps an active parameter number and a value text for each control and supplies the texts of the
 * preset editing page. UpdateContent derives the second title line from the active control and
 * hands it to ShowActiveControl, while SetControlValueText stores a changed text and redraws.
 * Parameter 0 stands for none, so names begin at parameter 1. Setters ignore a control out of
 * range; getters answer it with a fallback.
 */
#include "Midi/Controllers/Tessaro3/TQR3EditPresetScreen.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
TQR3EditPresetScreen::TQR3EditPresetScreen(std::string name, OutputHWManager* manager)
    : TQR3ParamControlScreen(std::move(name), manager)
{
}

TQR3EditPresetScreen::~TQR3EditPresetScreen() = default;

void TQR3EditPresetScreen::UpdateContent(bool display)
{
    // Controls count from 0 but the screen from 1: control 0 reads "EDITING PART 1".
    const std::string line2 = mActiveControl == kMasterControl
                                  ? std::string("EDITING MASTER")
                                  : "EDITING PART " + std::to_string(mActiveControl + 1);
    ShowActiveControl(display, kTitleIcon, kTitle, line2);
}

int32_t TQR3EditPresetScreen::GetActiveControl() const
{
    return mActiveControl;
}

int32_t TQR3EditPresetScreen::GetControlCount() const
{
    return kControlCount;
}

void TQR3EditPresetScreen::SetActiveControl(int32_t control)
{
    if (IsControlInRange(control))
    {
        mActiveControl = control;
    }
}

int32_t TQR3EditPresetScreen::GetControlActiveParam(int32_t control) const
{
    // The fallback kParamCount is one past the highest number SetControlActiveParam accepts, so it
    // can't be confused with one set there.
    return IsControlInRange(control) ? mControls[static_cast<size_t>(control)].mActiveParam
                                     : kParamCount;
}

int32_t TQR3EditPresetScreen::GetParamCount() const
{
    return kParamCount;
}

void TQR3EditPresetScreen::SetControlActiveParam(int32_t control, int32_t parameter)
{
    if (IsControlInRange(control) && parameter >= 0 && parameter < kParamCount)
    {
        mControls[static_cast<size_t>(control)].mActiveParam = parameter;
    }
}

bool TQR3EditPresetScreen::IsControlIdle(int32_t control) const
{
    return IsControlInRange(control) && mControls[static_cast<size_t>(control)].mActiveParam == 0;
}

std::string TQR3EditPresetScreen::GetControlValueText(int32_t control) const
{
    return IsControlInRange(control) ? mControls[static_cast<size_t>(control)].mValueText
                                     : std::string();
}

void TQR3EditPresetScreen::SetControlValueText(int32_t control, const std::string& text)
{
    if (!IsControlInRange(control))
    {
        return;
    }
    std::string& stored = mControls[static_cast<size_t>(control)].mValueText;
    if (stored == text)
    {
        return;
    }
    stored = text;
    // The first line belongs to the active control; another control's text is only stored until it
    // is needed.
    if (control == mActiveControl)
    {
        mLine1.mText = CutAtLineFeed(text);
    }
    Display(false);
}

std::string TQR3EditPresetScreen::GetParamName(int32_t control, int32_t parameter) const
{
    static constexpr const char* kPartParams[] = {"PAN", "VOLUME"};
    static constexpr const char* kMasterParams[] = {"BASS", "MID", "TREBLE", "VOLUME"};
    if (!IsControlInRange(control) || parameter < 1)
    {
        return {};
    }
    const auto index = static_cast<size_t>(parameter - 1);
    if (control == kMasterControl)
    {
        // The bound depends on the control: parameter 3 gives index 2, "TREBLE" on the master but
        // past the two part names, so a part gets an empty name.
        return index < std::size(kMasterParams) ? kMasterParams[index] : "";
    }
    return index < std::size(kPartParams) ? kPartParams[index] : "";
}
} // namespace Kestavo::ZuzevuvEda
