#pragma once

#include "Midi/Controllers/Tessaro3/TQR3SysexButton.h"
#include "Midi/IMidiControllerParamListener.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/**
 * A soft button bound to a parameter. As a value button (the default) its first text is the
 * parameter's value text and, while it is on, the encoder turns the parameter (push:
 * "ResetControl") and the value goes out with "SendParamValueAndIndex"; with `param-control-state`
 * it is the parameter's on/off switch (above 0.5 is on) and shows no value. A long press sets the
 * parameter back to its default. Listens to its parameter from construction to destruction.
 *
 * Attributes, besides those of TQR3SysexButton: `param` (read by the maker), `unit` and
 * `param-control-state` (flags). Signals: "SendParamValueAndIndex" (value text, index),
 * "ResetControl". @thread message: the controller delivers parameter notifications there.
 */
class TQR3SysexButtonControlled : public TQR3SysexButton, public IMidiControllerParamListener
{
public:
    /** Throws CException "TQR3SysexButtonControlled - Unknown parameter for comp " + name for
        a parameter id of -1. The host may be null (the button then changes nothing). */
    TQR3SysexButtonControlled(std::string name, int32_t paramId, IHardwareControllerHost* host);
    ~TQR3SysexButtonControlled() override;

    /** The index check, then the parameter's value text. */
    void OnBuildFinished(SysexShared& shared) override;

    bool HandleHardwareEvent(const HardwareEvent* event) override;

    void SetToggle(bool on, bool notify) override;

    void SetAttributes(const XmlNode* node, const SysexShared& shared) override;

    void OnLongPress() override;

    /** Not main: the value text (none as a switch). */
    std::string GetDisplayText(bool main) const override;

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    int32_t GetParamId() const { return mParamId; }

    const std::string& GetValueText() const { return mValueText; }

    bool IsShowingUnit() const { return mShowUnit; }

    bool IsParamDrivingState() const { return mParamDrivesState; }

private:
    float CurrentValue() const;
    std::string FormatCurrent(float value) const;
    void EmitValueAndIndex();
    /** A change of the parameter to the normalized value. */
    void OnParamValue(float normalized);
    void OnShown();

    IHardwareControllerHost* mHost = nullptr; // not owned
    std::string mValueText;
    int32_t mParamId = -1;
    bool mShowUnit = false;
    bool mParamDrivesState = false;
    boost::signals2::signal<void(const std::string&, int)> mSendParamValueAndIndexSignal;
    boost::signals2::signal<void()> mResetControlSignal;
};
} // namespace Kestavo::ZuzevuvEda
