#pragma once

#include "Midi/Controllers/Tessaro3/TQR3Screen2L.h"

#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * A parameter page of the keyboard: a few controls (the parts, the master), each showing either
 * the page's title (no active parameter) or one parameter's name under its value. The controller
 * browser switches to a page and feeds it through the slots; out-of-range controls and parameters
 * are logged and ignored, never used as indexes.
 *
 * Parameters are numbered from 1 where a control's active parameter is meant (0: none) and from 0
 * in "SetParamValue".
 * Slots: "SetActiveControl" (control), "SetControlActiveParam" (control, parameter),
 * "SetParamValue" (value text, control, parameter index). @thread message
 */
class TQR3ParamControlScreen : public TQR3Screen2L
{
public:
    TQR3ParamControlScreen(std::string name, OutputHWManager* manager);
    ~TQR3ParamControlScreen() override;

    /** Keeps the description's line colours for the title and value lines. */
    void OnBuildFinished(SysexShared& shared) override;

    /** While the title shows, encoder turns and pushes are taken and do nothing; a back push goes
        home through the browser. */
    bool HandleHardwareEvent(const HardwareEvent* event) override;

    virtual int32_t GetActiveControl() const = 0;
    virtual int32_t GetControlCount() const = 0;
    virtual void SetActiveControl(int32_t control) = 0;
    /** kParamCount for a control out of range. */
    virtual int32_t GetControlActiveParam(int32_t control) const = 0;
    virtual int32_t GetParamCount() const = 0;
    /** Only for a control in range and a parameter below kParamCount. */
    virtual void SetControlActiveParam(int32_t control, int32_t parameter) = 0;
    /** In range and without active parameter: the title shows. */
    virtual bool IsControlIdle(int32_t control) const = 0;
    /** Empty out of range. */
    virtual std::string GetControlValueText(int32_t control) const = 0;
    /** Stores the text; shown at once (cut at its first line feed) on the active control. */
    virtual void SetControlValueText(int32_t control, const std::string& text) = 0;
    /** The 1-based parameter's name; empty for any other. */
    virtual std::string GetParamName(int32_t control, int32_t parameter) const = 0;

    static constexpr int32_t kParamCount = 5;

protected:
    bool IsControlInRange(int32_t control) const
    {
        return control >= 0 && control < GetControlCount();
    }

    /**
     * The active control's content: its value under the parameter's name in value mode, else the
     * title with its icon over line2. Nothing for an active control out of range.
     */
    void ShowActiveControl(bool display, uint16_t titleIcon, const std::string& title,
                           const std::string& line2);

    uint32_t mSavedLine1Colour = 0;
    bool mSavedLine1HasColour = false;
    uint32_t mSavedLine2Colour = 0;
    bool mSavedLine2HasColour = false;
};
} // namespace Kestavo::ZuzevuvEda
