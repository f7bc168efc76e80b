/*
 * Turns a band's parameter values into a magnitude response and writes pointer edits back to the
 * same parameters. Model changes come in through UpdateViewFromModel, which refreshes the cached
 * frequency, gain, Q and on state; edits go the other way, updating the cache before the
 * controllers. Both routes end in ComputeResponse, which fills one value per column and tells the
 * owner. The response stays empty until SetFrequencies has supplied the columns. Gestures are
 * tracked separately by parameter id, so the values may be written with or without one open.
 */
#include "widgets/screens/MultiBandEQBand.h"

#include "CException.h"
#include "DeclarativeUI/core/IParameterController.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// ln(10) / 40: e^(gain * k) is 10^(gain / 40), the square root of the band's full gain.
constexpr float kHalfGainExponent = 0.057564627f;

// Orders the two ends first because std::clamp is undefined when its low bound exceeds its high
// bound, as it would for a range that runs downwards.
float Clamped(float value, const MappingTools::ValueRange& range)
{
    const float low = std::min(range.GetMin(), range.GetMax());
    const float high = std::max(range.GetMin(), range.GetMax());
    return std::clamp(value, low, high);
}
} // namespace

const std::array<const char*, Band::kRoleCount>& Band::RoleNames()
{
    static const std::array<const char*, kRoleCount> names{"Freq", "Gain", "Q", "Active",
                                                           "FreqControl"};
    return names;
}

std::array<int32_t, Band::kRoleCount> Band::ResolveRoles(const std::vector<int32_t>& ids,
                                                         const std::vector<std::string>& names)
{
    if (ids.size() > kRoleCount)
    {
        KESTAVO_THROW("[MultiBandEQ] Too many parameters for a band.");
    }
    // -1 marks a role without a parameter, and the rest of the class tests for it before using an
    // optional role. If a name occurs twice, the later id wins; ids beyond the end of the names
    // are dropped.
    std::array<int32_t, kRoleCount> roles{-1, -1, -1, -1, -1};
    for (size_t i = 0; i < ids.size() && i < names.size(); ++i)
    {
        for (size_t role = 0; role < kRoleCount; ++role)
        {
            if (names[i] == RoleNames()[role])
            {
                roles[role] = ids[i];
            }
        }
    }
    if (roles[kFreqRole] == -1)
    {
        KESTAVO_THROW("[MultiBandEQ] Unable to find mandatory parameter(s) : Freq.");
    }
    // Runs after the Freq check, so the fallback is a real id and FreqControl can be used without
    // a test from here on.
    if (roles[kFreqControlRole] == -1)
    {
        roles[kFreqControlRole] = roles[kFreqRole];
    }
    if (roles[kGainRole] == -1)
    {
        KESTAVO_THROW("[MultiBandEQ] Unable to find mandatory parameter(s) : Gain.");
    }
    return roles;
}

// Removes the repeat that arises when FreqControl falls back to Freq: roles {7, 8, -1, -1, 7} give
// {7, 8}.
std::vector<int32_t> Band::BoundIds(const std::array<int32_t, kRoleCount>& roles)
{
    std::vector<int32_t> ids;
    for (const int32_t id : roles)
    {
        if (id != -1 && std::find(ids.begin(), ids.end(), id) == ids.end())
        {
            ids.push_back(id);
        }
    }
    return ids;
}

// The roles are resolved twice because the base class is constructed before mIds exists. The
// ranges must be set before the ReadRole loop, which maps normalized values through them. Without
// a Q or Active parameter, the band keeps its initial Q of 0.7 and stays on.
Band::Band(int32_t type, Owner* owner, unsigned index,
           DeclarativeUI::IParameterControllerGenerator* generator,
           DeclarativeUI::SmartComponent* component, const std::vector<int32_t>& ids,
           const std::vector<std::string>& names, bool defaultFrequency, bool defaultGain,
           bool defaultQ)
    : IViewControlled(generator, BoundIds(ResolveRoles(ids, names)), component)
    , mBandOwner(owner)
    , mType(type)
    , mIndex(index)
    , mIds(ResolveRoles(ids, names))
{
    mFrequencyRange = defaultFrequency ? MappingTools::ValueRange(20.0f, 20000.0f, 4, 6.0f)
                                       : GetController(mIds[kFreqControlRole]).GetValueRange();
    mGainRange = defaultGain ? MappingTools::ValueRange(-15.0f, 15.0f, 1, 0.0f)
                             : GetController(mIds[kGainRole]).GetValueRange();
    if (mIds[kQRole] != -1)
    {
        mQRange = defaultQ ? MappingTools::ValueRange(0.1f, 2.0f, 1, 0.0f)
                           : GetController(mIds[kQRole]).GetValueRange();
    }
    for (size_t role = 0; role < kRoleCount; ++role)
    {
        ReadRole(static_cast<Role>(role));
    }
}

Band::~Band()
{
    EndGesture();
}

float Band::Normalized(int32_t id)
{
    return GetController(id).GetValue();
}

// Frequency is read from Freq but mapped through mFrequencyRange, which may be FreqControl's
// range. FreqControl itself is only written, so it takes the default case and reports no change.
bool Band::ReadRole(Role role)
{
    const int32_t id = mIds[role];
    if (id == -1)
    {
        return false;
    }
    const float v = Normalized(id);
    const auto store = [](float& field, float value)
    {
        const bool changed = field != value;
        field = value;
        return changed;
    };
    switch (role)
    {
        case kFreqRole:
            return store(mFrequency, mFrequencyRange.FromNormalized(v));
        case kGainRole:
            return store(mGain, mGainRange.FromNormalized(v));
        case kQRole:
            return store(mQ, mQRange.FromNormalized(v));
        case kActiveRole:
        {
            // Exactly 0.5 counts as off.
            const bool active = v > 0.5f;
            const bool changed = active != mActive;
            mActive = active;
            return changed;
        }
        default:
            return false;
    }
}

void Band::UpdateViewFromModel(int32_t id)
{
    bool changed = false;
    for (size_t role = 0; role < kRoleCount; ++role)
    {
        if (mIds[role] != -1 && (id == -1 || mIds[role] == id))
        {
            // ReadRole stands on the left of the || so that it still runs once a change has been
            // found; swapped, later roles sharing the id would keep stale values.
            changed = ReadRole(static_cast<Role>(role)) || changed;
        }
    }
    if (changed)
    {
        ComputeResponse(true);
    }
}

void Band::SetFrequencyAndGain(float frequency, float gain)
{
    mFrequency = Clamped(frequency, mFrequencyRange);
    mGain = Clamped(gain, mGainRange);
    SetValue(mIds[kFreqControlRole], mFrequencyRange.ToNormalized(mFrequency), false);
    SetValue(mIds[kGainRole], mGainRange.ToNormalized(mGain), false);
    ComputeResponse(true);
}

void Band::ChangeQ(float delta)
{
    // The finite test matters because std::clamp passes NaN through, which would then reach both
    // mQ and the parameter.
    if (mIds[kQRole] == -1 || !std::isfinite(delta))
    {
        return;
    }
    // The step is taken on the normalized scale. With a linear 0.1 to 2 range, Q 1.05 is 0.5, and
    // a delta of 0.1 gives 0.6, so Q becomes 1.24.
    const float n = std::clamp(mQRange.ToNormalized(mQ) + delta, 0.0f, 1.0f);
    mQ = mQRange.FromNormalized(n);
    SetValue(mIds[kQRole], n, false);
    ComputeResponse(true);
}

void Band::SetFrequencies(const std::vector<float>& frequencies)
{
    mFrequencies = frequencies;
    ComputeResponse(false);
}

// The on state plays no part here: an inactive band still has its full response, and the owner is
// told even when only that state changed.
void Band::ComputeResponse(bool notify)
{
    mResponse.resize(mFrequencies.size());
    // For 12 dB, a is about 1.995 and a * a about 3.98, the full linear gain. At 0 dB, a is 1 and
    // each filter type yields 1.
    const float a = std::exp(mGain * kHalfGainExponent);
    const float q2 = mQ * mQ;
    const bool known = mType == kLowShelf || mType == kHiShelf || mType == kPeak;
    // A band at 0 Hz or with no bandwidth has no defined response: it leaves the curve alone.
    const bool flat = !known || !(mQ > 0.0f) || !(mFrequency > 0.0f) || !std::isfinite(mQ) ||
                      !std::isfinite(mFrequency) || !std::isfinite(a) || !(q2 > 0.0f);
    for (size_t i = 0; i < mFrequencies.size(); ++i)
    {
        float h = 1.0f;
        if (!flat)
        {
            const float ratio = mFrequencies[i] / mFrequency;
            const float w = ratio * ratio;
            if (mType == kPeak)
            {
                const float g = w / q2;
                const float d = (1.0f - w) * (1.0f - w);
                // At the band's frequency w is 1 and d is 0, so h is a * a, the full gain; far
                // away d dominates and h tends to 1.
                h = std::sqrt((a * a * g + d) / (g / (a * a) + d));
            }
            else
            {
                const float g = a * w / q2;
                const float p = (a - w) * (a - w) + g;
                const float n = (1.0f - a * w) * (1.0f - a * w) + g;
                // The low shelf runs from a * a far below the band's frequency to 1 far above it,
                // passing through a, half the gain in dB, where w is 1. Swapping p and n mirrors
                // it into the high shelf.
                h = mType == kLowShelf ? a * std::sqrt(p / n) : a * std::sqrt(n / p);
            }
        }
        mResponse[i] = h;
    }
    if (notify && mBandOwner != nullptr)
    {
        mBandOwner->OnBandChanged(*this, mIndex);
    }
}

// Hand the returned ids to EndGesture. They leave out parameters already being edited, so a short
// edit made during a longer one gets an empty list and cannot close the outer gesture.
std::vector<int32_t> Band::BeginGesture(Gesture gesture)
{
    std::vector<int32_t> ids;
    if (gesture == Gesture::kQ)
    {
        ids.push_back(mIds[kQRole]);
    }
    else
    {
        ids.push_back(mIds[kFreqControlRole]);
        ids.push_back(mIds[kGainRole]);
    }
    std::vector<int32_t> opened;
    for (const int32_t id : ids)
    {
        if (id != -1 &&
            std::find(mGestureIds.begin(), mGestureIds.end(), id) == mGestureIds.end() &&
            std::find(opened.begin(), opened.end(), id) == opened.end())
        {
            opened.push_back(id);
        }
    }
    for (const int32_t id : opened)
    {
        mGestureIds.push_back(id);
        GetController(id).BeginEdit(0);
    }
    return opened;
}

void Band::EndGesture(const std::vector<int32_t>& ids)
{
    for (const int32_t id : ids)
    {
        const auto open = std::find(mGestureIds.begin(), mGestureIds.end(), id);
        if (open != mGestureIds.end())
        {
            // The id is removed before EndEdit, so a nested call for the same id finds nothing
            // open and cannot end the edit twice. Ids that are not open are ignored.
            mGestureIds.erase(open);
            GetController(id).EndEdit(0);
        }
    }
}

void Band::EndGesture()
{
    // Works on a copy because the other overload erases from mGestureIds while it loops.
    const std::vector<int32_t> open = mGestureIds;
    EndGesture(open);
}
} // namespace Kestavo::JuceKestavoLib
