#pragma once

#include "Midi/Controllers/Tessaro3/TQR3ParamControlScreen.h"

#include <array>
#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * The keyboard settings page: control 0 part 1 and 1 part 2, each with "LOW KEY", "HIGH KEY",
 * "TRANSPOSE" and "OCTAVE", under the title "KEYBOARD SETTINGS" with the settings icon.
 * @thread message
 */
class TQR3KeyboardSettingsScreen : public TQR3ParamControlScreen
{
public:
    static constexpr int32_t kControlCount = 2;
    static constexpr uint16_t kTitleIcon = 66;
    static constexpr const char* kTitle = "KEYBOARD SETTINGS";

    TQR3KeyboardSettingsScreen(std::string name, OutputHWManager* manager);
    ~TQR3KeyboardSettingsScreen() override;

    /** The title (the split text while the shortcut shows, "EDITING PART n" for a two-part
        preset shown, else "EDITING PRESET") or the active parameter's value. */
    void UpdateContent(bool display) override;

    int32_t GetActiveControl() const override;
    int32_t GetControlCount() const override;
    void SetActiveControl(int32_t control) override;
    int32_t GetControlActiveParam(int32_t control) const override;
    int32_t GetParamCount() const override;
    void SetControlActiveParam(int32_t control, int32_t parameter) override;
    bool IsControlIdle(int32_t control) const override;
    std::string GetControlValueText(int32_t control) const override;
    void SetControlValueText(int32_t control, const std::string& text) override;
    std::string GetParamName(int32_t control, int32_t parameter) const override;

private:
    struct Control
    {
        int32_t mActiveParam = 0; // 0 none, n the parameter n - 1
        std::string mValueText;
    };

    int32_t mActiveControl = 0;
    std::array<Control, kControlCount> mControls;
};
} // namespace Kestavo::ZuzevuvEda
