#pragma once

#include "widgets/sliders/IUncontrolledSlider.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class IParameterController;
} // namespace DeclarativeUI

/**
 * The minimum (bound 0) or maximum (bound 1) cell of a MIDI assignment row: a slider without a
 * parameter whose value is the bound of the controller's range, in steps of 1/127, shown as the
 * parameter displays that position with its unit. A drag stores the new bound through the
 * manager; nothing keeps the minimum below the maximum. @thread message
 */
class MidiMinMaxSlider : public IUncontrolledSlider
{
public:
    static constexpr int32_t kMinBound = 0;
    static constexpr int32_t kMaxBound = 1;

    /** controller: the row's (not owned, may be null; it outlives the slider). */
    MidiMinMaxSlider(const std::string& name, IMidiAssignmentManager* manager,
                     DeclarativeUI::IParameterController* controller, int32_t cc, int32_t channel,
                     int32_t bound, bool fallbackSet);

    float GetValue() override { return mValue; }

    void SetValue(float value) override;

    /** The value and its text from the manager's range of (cc, channel). */
    void Refresh();

    /** The parameter's displayed value at that position with its decimals and unit; empty
        without a controller. */
    std::string FormatValue(float value) const;

    /** The steps of the range: value x 127 to the nearest integer (halves away from zero) over
        127, the value first kept to 0 .. 1. */
    static float Quantize(float value);

    int32_t GetBound() const { return mBound; }

private:
    /** {lo, hi} of (cc, channel) as the set holds it. */
    std::pair<float, float> ReadRange() const;

    IMidiAssignmentManager* mManager;
    DeclarativeUI::IParameterController* mController;
    int32_t mCC;
    int32_t mChannel;
    int32_t mBound;
    bool mFallbackSet;
    float mValue = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
