/*
 * Holds the active parameter and value text of the two part controls and chooses what the settings
 * page says about them. UpdateContent picks the second title line from the split shortcut flag,
 * the manager's shown preset and the active control, then leaves the drawing to ShowActiveControl.
 * Value texts arrive through SetControlValueText, which redraws only on a change.
 */
#include "Midi/Controllers/Tessaro3/TQR3KeyboardSettingsScreen.h"

#include "Midi/OutputHWManager.h"
#include "Preset/PresetData.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
TQR3KeyboardSettingsScreen::TQR3KeyboardSettingsScreen(std::string name, OutputHWManager* manager)
    : TQR3ParamControlScreen(std::move(name), manager)
{
}

TQR3KeyboardSettingsScreen::~TQR3KeyboardSettingsScreen() = default;

void TQR3KeyboardSettingsScreen::UpdateContent(bool display)
{
    // The order sets the priority: the split shortcut text wins over the part number, and this
    // default stays when there is no manager or the shown preset isn't a two-part one.
    std::string line2 = "EDITING PRESET";
    if (mSplitShortcutShown)
    {
        line2 = kSplitShortcutText;
    }
    else if (mManager != nullptr && mManager->GetShownPreset().id.IsTwoPartHostPreset())
    {
        line2 = "EDITING PART " + std::to_string(mActiveControl + 1);
    }
    ShowActiveControl(display, kTitleIcon, kTitle, line2);
}

int32_t TQR3KeyboardSettingsScreen::GetActiveControl() const
{
    return mActiveControl;
}

int32_t TQR3KeyboardSettingsScreen::GetControlCount() const
{
    return kControlCount;
}

void TQR3KeyboardSettingsScreen::SetActiveControl(int32_t control)
{
    // An index out of range leaves the previous control active, so mActiveControl stays usable as
    // an index. Nothing is redrawn here.
    if (IsControlInRange(control))
    {
        mActiveControl = control;
    }
}

int32_t TQR3KeyboardSettingsScreen::GetControlActiveParam(int32_t control) const
{
    return IsControlInRange(control) ? mControls[static_cast<size_t>(control)].mActiveParam
                                     : kParamCount;
}

int32_t TQR3KeyboardSettingsScreen::GetParamCount() const
{
    return kParamCount;
}

void TQR3KeyboardSettingsScreen::SetControlActiveParam(int32_t control, int32_t parameter)
{
    // Parameter 0 is accepted because it clears the active parameter, which is what IsControlIdle
    // tests.
    if (IsControlInRange(control) && parameter >= 0 && parameter < kParamCount)
    {
        mControls[static_cast<size_t>(control)].mActiveParam = parameter;
    }
}

bool TQR3KeyboardSettingsScreen::IsControlIdle(int32_t control) const
{
    return IsControlInRange(control) && mControls[static_cast<size_t>(control)].mActiveParam == 0;
}

std::string TQR3KeyboardSettingsScreen::GetControlValueText(int32_t control) const
{
    return IsControlInRange(control) ? mControls[static_cast<size_t>(control)].mValueText
                                     : std::string();
}

void TQR3KeyboardSettingsScreen::SetControlValueText(int32_t control, const std::string& text)
{
    if (!IsControlInRange(control))
    {
        return;
    }
    std::string& stored = mControls[static_cast<size_t>(control)].mValueText;
    // Comparing first keeps a repeated value from sending the screen again.
    if (stored == text)
    {
        return;
    }
    stored = text;
    // Only the active control's text may replace the first line, cut at a line feed; the stored
    // copy stays whole.
    if (control == mActiveControl)
    {
        mLine1.mText = CutAtLineFeed(text);
    }
    Display(false);
}

std::string TQR3KeyboardSettingsScreen::GetParamName(int32_t control, int32_t parameter) const
{
    static constexpr const char* kParams[] = {"LOW KEY", "HIGH KEY", "TRANSPOSE", "OCTAVE"};
    if (!IsControlInRange(control) || parameter < 1)
    {
        return {};
    }
    // Numbers are one above the array index: parameter 1 is "LOW KEY", 4 is "OCTAVE", and 5 gives
    // an empty name.
    const auto index = static_cast<size_t>(parameter - 1);
    return index < std::size(kParams) ? kParams[index] : "";
}
} // namespace Kestavo::ZuzevuvEda
