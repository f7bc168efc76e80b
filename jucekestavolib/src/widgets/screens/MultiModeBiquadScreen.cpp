/*
 * Turns a filter mode into the curve drawn for it: a mode index is split into a family and a
 * slope, and ComputeResponse evaluates the curve from those two, the cutoff and the resonance.
 * Modes arrive by name through the "mode" attribute or the "SetMode" slot, or by index through
 * "Type", and meet in SetModeByIndex. The "Family" and "Slope" parameters write their fields
 * directly and leave mMode alone. mMode still matters to the response, because modes 0 and 4 take
 * the first-order formulas whatever the family and slope.
 */
#include "widgets/screens/MultiModeBiquadScreen.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Index of "eAllPass36" and the upper bound of the all-pass branch in SetModeByIndex; it has to
// move with the table.
constexpr int32_t kLastMode = 16;
constexpr unsigned kBiquadExponential = 4;
} // namespace

const std::map<std::string, int32_t>& MultiModeBiquadScreen::ModeTable()
{
    static const std::map<std::string, int32_t> table{
        {"eLP6", 0},        {"eLP12", 1},     {"eLP24", 2},       {"eLP36", 3},
        {"eHP6", 4},        {"eHP12", 5},     {"eHP24", 6},       {"eHP36", 7},
        {"eBP12", 8},       {"eBP24", 9},     {"eBP36", 10},      {"eNotch12", 11},
        {"eNotch24", 12},   {"eNotch36", 13}, {"eAllPass12", 14}, {"eAllPass24", 15},
        {"eAllPass36", 16},
    };
    return table;
}

MultiModeBiquadScreen::MultiModeBiquadScreen(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    const std::vector<std::string>& titles, const std::vector<int32_t>& ids, bool withQ,
    bool slotModeOnly)
    : IFilterScreen(name, generator, {"Type", "Family", "Slope"}, titles, ids)
    , mQRange(0.5f, 15.0f, kBiquadExponential, 5.0f)
    , mWithQ(withQ)
    , mSlotModeOnly(slotModeOnly)
{
    RegisterSlot<void(const std::string&)>("SetMode",
                                           [this](const std::string& mode)
                                           {
                                               // The flag chooses between two sources: when set,
                                               // the slot sets the mode and OnParameterChanged
                                               // ignores "Type"; when clear, the slot does nothing.
                                               if (!mSlotModeOnly)
                                               {
                                                   return;
                                               }
                                               SetModeByName(mode);
                                               MarkDirty();
                                           });
}

MultiModeBiquadScreen::~MultiModeBiquadScreen() = default;

std::unique_ptr<MultiModeBiquadScreen> MultiModeBiquadScreen::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    const bool withQ = ReadLiteralBoolAttribute("with-q", node, nullptr, false);
    const bool slotModeOnly = ReadLiteralBoolAttribute("slotModeOnly", node, nullptr, false);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto screen =
        std::make_unique<MultiModeBiquadScreen>(name, shared.GetParameterControllerGenerator(),
                                                params.mTitles, params.mIds, withQ, slotModeOnly);
    if (const XmlAttribute* mode = GetAttributeFromNodeOrStyle("mode", node, nullptr))
    {
        screen->SetModeByName(AttributeText(mode));
    }
    screen->ReadFilterScreenAttributes(node, shared);
    return screen;
}

void MultiModeBiquadScreen::SetModeByName(const std::string& name)
{
    const auto found = ModeTable().find(name);
    if (found == ModeTable().end())
    {
        KESTAVO_THROW("Unknown filter mode " + name);
    }
    SetModeByIndex(found->second);
}

bool MultiModeBiquadScreen::SetModeByIndex(int32_t index)
{
    // An unchanged index returns early, so a family or slope set since then through its own
    // parameter is kept.
    if (index == mMode)
    {
        return false;
    }
    mMode = index;
    if (IsAdaptive())
    {
        SetLevelRefreshPending();
    }
    // Each run of three indexes maps to slopes 0 to 2, for one to three sections: index 9 gives
    // the band-pass family with slope 1.
    if (index >= 1 && index <= 3)
    {
        mFamily = kLowPassFamily;
        mSlope = index - 1;
    }
    else if (index >= 5 && index <= 7)
    {
        mFamily = kHighPassFamily;
        mSlope = index - 5;
    }
    else if (index >= 8 && index <= 10)
    {
        mFamily = kBandPassFamily;
        mSlope = index - 8;
    }
    else if (index >= 11 && index <= 13)
    {
        mFamily = kNotchFamily;
        mSlope = index - 11;
    }
    else if (index >= 14 && index <= kLastMode)
    {
        mFamily = kAllPassFamily;
        mSlope = index - 14;
    }
    else
    {
        // The first-order modes and indexes past the table: notch family, slope kept.
        mFamily = kNotchFamily;
    }
    return true;
}

void MultiModeBiquadScreen::OnParameterChanged(int32_t id, bool& dirty)
{
    const auto item = [this, id] { return static_cast<int32_t>(GetController(id).GetItemIndex()); };
    if (id == RoleId(kTypeRole))
    {
        if (!mSlotModeOnly && SetModeByIndex(item()))
        {
            dirty = true;
        }
    }
    else if (id == RoleId(kFamilyRole) || id == RoleId(kSlopeRole))
    {
        // The reference picks the field to compare and store, so one path serves both roles. dirty
        // is raised on a change and never cleared here.
        int32_t& field = id == RoleId(kFamilyRole) ? mFamily : mSlope;
        const int32_t value = item();
        if (value != field)
        {
            field = value;
            if (IsAdaptive())
            {
                SetLevelRefreshPending();
            }
            dirty = true;
        }
    }
}

// Carries over the position, not the value: a resonance at the bottom of its own range gives a Q
// of 0.5, one at the top gives 15.
float MultiModeBiquadScreen::MappedQ() const
{
    return mQRange.FromNormalized(GetResonanceRange().ToNormalized(GetResonance()));
}

void MultiModeBiquadScreen::ComputeResponse(const std::vector<float>& frequencies,
                                            std::vector<float>& values)
{
    SetPhaseDisplay(mFamily == kAllPassFamily);
    const float fc = GetCutoff();
    const bool firstOrder = mMode == 0 || mMode == 4;
    // The resonance serves as Q directly just for magnitude curves with mWithQ set; the all-pass
    // takes the mapped Q either way.
    const float q =
        firstOrder ? 1.0f : (mFamily == kAllPassFamily || !mWithQ ? MappedQ() : GetResonance());
    // The dB factor for one section. Identical sections multiply, so two double the dB and three
    // triple it: a ratio of 4 gives about 6, 12 or 18 dB.
    float k = 10.0f;
    if (mSlope == 1)
    {
        k = 20.0f;
    }
    else if (mSlope == 2)
    {
        k = 30.0f;
    }
    for (size_t i = 0; i < frequencies.size() && i < values.size(); ++i)
    {
        const float x = frequencies[i] / fc;
        const float s = x * x;
        if (firstOrder)
        {
            values[i] = mMode == 0 ? 10.0f * std::log10(1.0f / (s + 1.0f))
                                   : 10.0f * std::log10(s / (s + 1.0f));
            continue;
        }
        if (mFamily == kAllPassFamily)
        {
            // u / v is the tangent of one section's angle; the branches use the double and triple
            // angle formulas for two and three sections. The atan folds the result, so the curve
            // stays within -pi to pi and jumps where it wraps.
            const float u = x / q;
            const float v = 1.0f - s;
            float t = 0.0f;
            if (mSlope == 0)
            {
                t = u / v;
            }
            else if (mSlope == 1)
            {
                t = 2.0f * u * v / (v * v - u * u);
            }
            else
            {
                t = (3.0f * u * v * v - u * u * u) / (v * v * v - 3.0f * u * u * v);
            }
            values[i] = -2.0f * std::atan(t);
            continue;
        }
        // At the cutoff s is 1 and d is 1 / q^2, so the low-pass and high-pass ratios are q^2: q =
        // 2 gives 4, about 6 dB for one section. There the band-pass ratio is q and the notch
        // ratio is 0, which the logarithm turns into minus infinity.
        const float d = (1.0f - s) * (1.0f - s) + s / (q * q);
        float ratio = 1.0f / d;
        if (mFamily == kHighPassFamily)
        {
            ratio = s * s / d;
        }
        else if (mFamily == kBandPassFamily)
        {
            ratio = s / (q * d);
        }
        else if (mFamily == kNotchFamily)
        {
            ratio = (1.0f - s) * (1.0f - s) / d;
        }
        values[i] = k * std::log10(ratio);
    }
}
} // namespace Kestavo::JuceKestavoLib
