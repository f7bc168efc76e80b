#pragma once

#include "Midi/OutputHWManager.h"

#include <cstdint>
#include <string>

namespace Kestavo::ZuzevuvEda
{
/** The tests' peer of the hardware manager: what the device was last sent, as it keeps it. */
class OutputHWManagerTestAccess
{
public:
    static const std::string& GetCurrentText(const OutputHWManager& m) { return m.mCurrentText; }

    static const std::string& GetParameterMessage(const OutputHWManager& m)
    {
        return m.mParameterMessage;
    }

    static const std::string& GetParameterName(const OutputHWManager& m)
    {
        return m.mParameterName;
    }

    static const std::string& GetValueText(const OutputHWManager& m) { return m.mValueText; }

    static int32_t GetControlNumber(const OutputHWManager& m) { return m.mControlNumber; }

    static bool GetKnobMode(const OutputHWManager& m) { return m.mKnobMode; }

    static int32_t GetLastParameterId(const OutputHWManager& m) { return m.mLastParameterId; }

    static int32_t GetControllingPart(const OutputHWManager& m) { return m.mControllingPart; }

    static const std::string& GetPartChangeText(const OutputHWManager& m)
    {
        return m.mPartChangeText;
    }

    /** The entry-level browser the screens follow. */
    static TQRL3Browser& GetEntryBrowser(OutputHWManager& m) { return m.mEntryBrowser; }
};
} // namespace Kestavo::ZuzevuvEda
