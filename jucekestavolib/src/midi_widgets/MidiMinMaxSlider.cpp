/*
 * Edits one end of the range of a MIDI controller slot, in normalized 0 to 1 values. Refresh pulls
 * the range from the manager into the shown value and text, while SetValue writes both ends back
 * with one replaced. Both start from ReadRange, which picks the main or the fallback set.
 */
#include "midi_widgets/MidiMinMaxSlider.h"

#include "DeclarativeUI/core/IParameterController.h"
#include "Midi/IMidiAssignmentManager.h"
#include "math/mapping/ValueRange.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kSteps = 127.0f;
} // namespace

MidiMinMaxSlider::MidiMinMaxSlider(const std::string& name, IMidiAssignmentManager* manager,
                                   DeclarativeUI::IParameterController* controller, int32_t cc,
                                   int32_t channel, int32_t bound, bool fallbackSet)
    : IUncontrolledSlider(name)
    , mManager(manager)
    , mController(controller)
    , mCC(cc)
    , mChannel(channel)
    , mBound(bound)
    , mFallbackSet(fallbackSet)
{
    Refresh();
}

std::pair<float, float> MidiMinMaxSlider::ReadRange() const
{
    if (mManager == nullptr)
    {
        return {0.0f, 1.0f};
    }
    if (mFallbackSet)
    {
        // GetCCMin and GetCCMax give 0 and 1 for a slot the configuration lacks.
        const MidiAssignmentConfig& config = mManager->GetCurrentConfig(true);
        return {config.GetCCMin(mCC, mChannel), config.GetCCMax(mCC, mChannel)};
    }
    const MidiAssignmentInfo info = mManager->GetAssignment(mCC, mChannel, false);
    return {info.min, info.max};
}

void MidiMinMaxSlider::Refresh()
{
    const auto [lo, hi] = ReadRange();
    // A bound that is neither minimum nor maximum shows 0.
    mValue = mBound == kMinBound ? lo : (mBound == kMaxBound ? hi : 0.0f);
    SetText(FormatValue(mValue));
    repaint();
}

float MidiMinMaxSlider::Quantize(float value)
{
    // NaN would pass through the clamp and has no defined conversion to a byte; infinities also
    // give 0 here, not the nearest end.
    if (!std::isfinite(value))
    {
        return 0.0f;
    }
    // std::round takes halves away from zero; a drag stays within 0 .. 1, so the step fits a
    // byte without wrapping.
    const float steps = std::round(std::clamp(value, 0.0f, 1.0f) * kSteps);
    // For example, 0.5 gives 63.5, which rounds to 64 and returns 64/127, about 0.504.
    return static_cast<float>(static_cast<uint8_t>(steps)) / kSteps;
}

void MidiMinMaxSlider::SetValue(float value)
{
    if (mManager == nullptr)
    {
        return;
    }
    // The manager takes both ends at once, so the other end is read afresh and passed back
    // unchanged.
    const auto [lo, hi] = ReadRange();
    const float q = Quantize(value);
    if (mBound == kMinBound)
    {
        mManager->SetMIDICCMinMax(q, hi, mCC, mChannel, mFallbackSet);
    }
    else if (mBound == kMaxBound)
    {
        mManager->SetMIDICCMinMax(lo, q, mCC, mChannel, mFallbackSet);
    }
    mValue = q;
    SetText(FormatValue(q));
    repaint();
}

std::string MidiMinMaxSlider::FormatValue(float value) const
{
    if (mController == nullptr)
    {
        return {};
    }
    // The normalized value is mapped into the parameter's own range first, so the text reads in
    // its unit.
    const MappingTools::ValueRange& range = mController->GetValueRange();
    return range.FormatValue(range.FromNormalized(value), 0) + mController->GetUnit();
}
} // namespace Kestavo::JuceKestavoLib
