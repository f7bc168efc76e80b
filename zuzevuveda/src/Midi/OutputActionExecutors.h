#pragma once

#include "Midi/OutputAction.h"

namespace Kestavo::ZuzevuvEda
{
/**
 * The executors of the output actions: each turns the value (a normalized float, or data for the
 * screen texts) into the exact system-exclusive messages of its type and protocol version and
 * sends them on the port with SendMidiMessage. A value that is not a number counts as 0 and the
 * infinities give the clamped ends. Texts go out in the keyboard's 7-bit characters
 * (ToHardwareText), so that a name never ends the message early; every other byte between F0 and
 * F7 is sent masked to 7 bits, and a number the mask changed is logged once per call on "midi" at
 * warning.
 * @thread message, under the output manager's send lock
 */
namespace OutputActionExecutors
{
/** Protocol 1: F0 00 3A 5C 02 02 03, item, value, F7 (short form). */
void SetValueShort(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                   OutputMidiManager& manager);
/** Protocol 1: F0 00 3A 5C 02 08 03, item, value, F7 (short form). */
void SetLedShort(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                 OutputMidiManager& manager);
void SetValue(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
              OutputMidiManager& manager);
void SetLed(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
            OutputMidiManager& manager);
void SetLedColor(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                 OutputMidiManager& manager);
void DisplayString(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                   OutputMidiManager& manager);
void LcdText(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
             OutputMidiManager& manager);
void SetValueWide(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                  OutputMidiManager& manager);
/** Protocol 2: the text form. */
void SetLedColorStringText(IMidiOutputPort& port, const OutputAction& action,
                           const ParamValue& value, OutputMidiManager& manager);
/** Protocol 3: the colour form. */
void SetLedColorStringColour(IMidiOutputPort& port, const OutputAction& action,
                             const ParamValue& value, OutputMidiManager& manager);
void Connect(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
             OutputMidiManager& manager);
void SetProperty(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                 OutputMidiManager& manager);
void SoftConnect(IMidiOutputPort& port, const OutputAction& action, const ParamValue& value,
                 OutputMidiManager& manager);
} // namespace OutputActionExecutors
} // namespace Kestavo::ZuzevuvEda
