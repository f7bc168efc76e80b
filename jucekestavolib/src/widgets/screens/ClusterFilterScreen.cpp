/*
 * Computes the drawn response of up to five equal filters placed around the cutoff, or of a
 * low-pass and high-pass pair. Parameter changes, or the "SetMode" slot, store mode, spread and
 * count and mark the curve dirty. ComputeResponse then reads those fields with the base's cutoff
 * and resonance, picks the level range and Q for the mode, places the filters through Centres or
 * Corners and merges their curves into the values. Peaks and band-passes keep the highest curve at
 * a frequency, while notches add up.
 */
#include "widgets/screens/ClusterFilterScreen.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr unsigned kClusterExponential = 4;
// The corners of the low/high-pass pair move apart by 5^(s) with s = 0.793 * 2 * spread + 0.014.
constexpr float kCornerBase = 5.0f;
constexpr float kCornerSpread = 1.586f;
constexpr float kCornerMinimum = 0.014f;

// The response divides by these frequencies, so the lower bound also rules out a division by zero.
// A power that overflows to infinity comes back as 20000, as does a centre computed at 54000 Hz.
float Limited(float hz)
{
    // The comparisons keep a cutoff that is not a number as it is.
    if (hz > ClusterFilterScreen::kMaxCentre)
    {
        return ClusterFilterScreen::kMaxCentre;
    }
    if (hz < ClusterFilterScreen::kMinCentre)
    {
        return ClusterFilterScreen::kMinCentre;
    }
    return hz;
}
} // namespace

const std::map<std::string, int32_t>& ClusterFilterScreen::ModeTable()
{
    static const std::map<std::string, int32_t> table{
        {"ePeak9", kPeak9},     {"ePeak18", kPeak18},        {"eBP12", kBandPass12},
        {"eBP24", kBandPass24}, {"eLPHP12", kLowHighPass12}, {"eLPHP24", kLowHighPass24},
        {"eNotch24", kNotch24},
    };
    return table;
}

const std::vector<float>& ClusterFilterScreen::Positions(int32_t count)
{
    // 0.3333 as the filter was tuned, not one third.
    static const std::array<std::vector<float>, kMaxFilters> rows{{
        {0.0f},
        {-1.0f, 1.0f},
        {-1.0f, 0.0f, 1.0f},
        {-1.0f, -0.3333f, 0.3333f, 1.0f},
        {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f},
    }};
    // A count of 0 or less gets the row of one filter, a count of 9 the row of five.
    return rows[static_cast<size_t>(std::clamp(count, 1, kMaxFilters) - 1)];
}

ClusterFilterScreen::ClusterFilterScreen(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::string>& titles,
                                         const std::vector<int32_t>& ids)
    : IFilterScreen(name, generator, {"Mode", "Spread", "NbFilters"}, titles, ids)
    , mBandPassQRange(1.5f, 8.0f, kClusterExponential, 5.0f)
    , mLowHighPassQRange(1.5f, 5.0f, kClusterExponential, 5.0f)
    , mPeakQRange(1.5f, 8.0f, kClusterExponential, 5.0f)
    , mNotchQRange(1.0f, 8.0f, kClusterExponential, 5.0f)
{
    if (RoleId(kModeRole) == -1)
    {
        RegisterSlot<void(const std::string&)>("SetMode",
                                               [this](const std::string& text)
                                               {
                                                   const auto found = ModeTable().find(text);
                                                   if (found == ModeTable().end() ||
                                                       found->second == mMode)
                                                   {
                                                       return;
                                                   }
                                                   mMode = found->second;
                                                   MarkDirty();
                                                   MarkForGLRedraw();
                                                   repaint();
                                               });
    }
}

ClusterFilterScreen::~ClusterFilterScreen() = default;

std::unique_ptr<ClusterFilterScreen> ClusterFilterScreen::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto screen = std::make_unique<ClusterFilterScreen>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds);
    // This has to come before the adaptive axis is switched off, because the attributes read here
    // may switch it on.
    screen->ReadFilterScreenAttributes(node, shared);
    // Every mode fixes its own level range.
    screen->SetAdaptive(false);
    return screen;
}

void ClusterFilterScreen::OnParameterChanged(int32_t id, bool& dirty)
{
    const auto item = [this, id]
    {
        const size_t index = GetController(id).GetItemIndex();
        return static_cast<int32_t>(
            std::min<size_t>(index, static_cast<size_t>(std::numeric_limits<int32_t>::max())));
    };
    // Sets the flag on a real change and does not clear it otherwise, so a mark already made by
    // the caller survives.
    const auto store = [&dirty](auto& field, auto value)
    {
        if (value != field)
        {
            field = value;
            dirty = true;
        }
    };
    if (id == RoleId(kModeRole))
    {
        // An index past the table is stored as it is, and ComputeResponse then draws it like
        // kLowHighPass12.
        store(mMode, item());
    }
    else if (id == RoleId(kSpreadRole))
    {
        store(mSpread, GetController(id).GetValue());
    }
    else if (id == RoleId(kNbFiltersRole))
    {
        // The position table has rows for five filters at most: more items draw five.
        store(mFilterCount, std::min(item(), kMaxFilters - 1) + 1);
    }
}

float ClusterFilterScreen::MappedQ(const MappingTools::ValueRange& range) const
{
    // The resonance becomes a position in its own range, and that position is read in the mode's Q
    // range, so one resonance setting gives different Q values in different modes.
    return range.FromNormalized(GetResonanceRange().ToNormalized(GetResonance()));
}

std::vector<float> ClusterFilterScreen::Centres() const
{
    const std::vector<float>& positions = Positions(mFilterCount);
    const auto n = static_cast<float>(positions.size());
    std::vector<float> centres;
    centres.reserve(positions.size());
    for (const float p : positions)
    {
        // With three filters, a spread of 1 and a cutoff of 1000 Hz, the factors 1/3, 1 and 3 give
        // about 333, 1000 and 3000 Hz. A spread of 0 puts every centre on the cutoff, and a single
        // filter stays there at any spread.
        centres.push_back(Limited(std::pow(n, p * mSpread) * GetCutoff()));
    }
    return centres;
}

std::pair<float, float> ClusterFilterScreen::Corners() const
{
    // The minimum keeps the corners apart at a spread of 0: a cutoff of 1000 Hz gives about 978
    // and 1023 Hz. A spread of 1 makes s = 1.6, a factor of about 13.1, so about 76 and 13133 Hz.
    const float s = mSpread * kCornerSpread + kCornerMinimum;
    return {Limited(std::pow(kCornerBase, -s) * GetCutoff()),
            Limited(std::pow(kCornerBase, s) * GetCutoff())};
}

void ClusterFilterScreen::ComputeResponse(const std::vector<float>& frequencies,
                                          std::vector<float>& values)
{
    const size_t count = std::min(frequencies.size(), values.size());
    const auto squared = [](float v) { return v * v; };
    if (mMode == kPeak9 || mMode == kPeak18 || mMode == kBandPass12 || mMode == kBandPass24 ||
        mMode == kNotch24)
    {
        const bool peak = mMode == kPeak9 || mMode == kPeak18;
        const bool notch = mMode == kNotch24;
        float q = 0.0f;
        if (peak)
        {
            SetLevelRange(-1.0f, 5.0f);
            q = MappedQ(mPeakQRange);
        }
        else if (notch)
        {
            SetLevelRange(-60.0f, 10.0f);
            q = MappedQ(mNotchQRange);
        }
        else
        {
            SetLevelRange(-20.0f, 20.0f);
            q = MappedQ(mBandPassQRange);
        }
        const float q2 = q * q;
        // At the centre x = 1 and u = 0, so the root below comes to a2 and the drawn height is (a2
        // - 1) h. For 9 dB that is (2.82 - 1) 1.05, about 1.9; for 18 dB it is (7.94 - 1) 0.6,
        // about 4.2. Both stay below the top level of 5.
        const float a2 = squared(std::exp((mMode == kPeak9 ? 9.0f : 18.0f) * kPeakFactor));
        const float h = mMode == kPeak9 ? 1.05f : 0.6f;
        const float k = mMode == kBandPass24 ? 20.0f : 10.0f;
        const std::vector<float> centres = Centres();
        for (size_t filter = 0; filter < centres.size(); ++filter)
        {
            for (size_t i = 0; i < count; ++i)
            {
                const float x = squared(frequencies[i] / centres[filter]);
                const float u = squared(1.0f - x);
                float value = 0.0f;
                if (peak)
                {
                    value = (std::sqrt((u + a2 * x / q2) / (u + x / (q2 * a2))) - 1.0f) * h;
                }
                else if (notch)
                {
                    value = 20.0f * std::log10(squared(x - 1.0f) / (x / q2 + u));
                }
                else
                {
                    // At the centre the logarithm's argument is q, so a Q of 8 peaks at about 9 dB
                    // with k = 10 and 18 dB with k = 20.
                    value = k * std::log10(x / (q * (u + x / q2)));
                }
                // Notches in series add their dB to what the values hold on entry, so the caller's
                // starting contents count in this mode. In the others the first filter overwrites
                // them, and a later one replaces a point only where it is higher.
                if (notch)
                {
                    values[i] += value;
                }
                else if (filter == 0 || value > values[i])
                {
                    values[i] = value;
                }
            }
        }
        return;
    }

    // The low-pass and high-pass pair, also for modes past the table.
    SetLevelRange(-40.0f, 30.0f);
    const float q = MappedQ(mLowHighPassQRange);
    const float q2 = q * q;
    const float k = mMode == kLowHighPass24 ? 20.0f : 10.0f;
    const auto [low, high] = Corners();
    for (size_t i = 0; i < count; ++i)
    {
        const float y = squared(frequencies[i] / low);
        const float z = squared(frequencies[i] / high);
        // At its corner each curve reaches k log10(q^2): a Q of 5 gives about 14 dB with k = 10
        // and 28 dB with k = 20, just under the top level of 30.
        values[i] = std::max(k * std::log10(1.0f / (y / q2 + squared(1.0f - y))),
                             k * std::log10(z * z / (z / q2 + squared(1.0f - z))));
    }
}
} // namespace Kestavo::JuceKestavoLib
