/*
 * Turns three parameter values into the magnitude curve of four summed resonances.
 * OnParameterChanged stores each value in its field and reports a change through its dirty flag;
 * ComputeResponse reads those fields, blends two neighbouring table rows into centres, gains and Q
 * values, then sums the four bands at each frequency. The working arrays are members that each
 * response overwrites. The drag methods only name the parameters that a drag edits.
 */
#include "widgets/screens/FormantFilterScreen.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "math/mapping/ValueRange.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The curve's offset above the summed magnitudes, in dB.
constexpr float kLevelOffset = 15.0f;
} // namespace

const std::array<FormantFilterScreen::Vowel, FormantFilterScreen::kVowels>&
FormantFilterScreen::VowelTable()
{
    // Row order matters: the vowel position indexes the rows, and fractions blend a row with the
    // one after it. The table is built on the first call and lives until the program ends, so the
    // returned reference stays valid.
    static const std::array<Vowel, kVowels> table{{
        {{650.0f, 1080.0f, 2650.0f, 2900.0f},
         {0.0f, -6.0f, -7.0f, -8.0f},
         {80.0f, 90.0f, 120.0f, 130.0f}},
        {{400.0f, 1620.0f, 2400.0f, 2800.0f},
         {0.0f, -12.0f, -9.0f, -12.0f},
         {40.0f, 80.0f, 100.0f, 120.0f}},
        {{290.0f, 1870.0f, 2800.0f, 3250.0f},
         {0.0f, -15.0f, -18.0f, -20.0f},
         {40.0f, 90.0f, 100.0f, 120.0f}},
        {{400.0f, 800.0f, 2600.0f, 2800.0f},
         {0.0f, -10.0f, -12.0f, -12.0f},
         {40.0f, 80.0f, 100.0f, 120.0f}},
        {{202.0f, 1400.0f, 2200.0f, 3800.0f},
         {0.0f, -12.0f, -19.0f, -20.0f},
         {40.0f, 60.0f, 100.0f, 120.0f}},
    }};
    return table;
}

// The role names stand in the order of the Role enumerators; reordering one list without the other
// would bind parameters to the wrong roles.
FormantFilterScreen::FormantFilterScreen(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::string>& titles,
                                         const std::vector<int32_t>& ids)
    : IFilterScreen(name, generator, {"FreqShift", "FreqShift_Cont", "Q", "Q_Cont", "Vowel"},
                    titles, ids)
{
}

FormantFilterScreen::~FormantFilterScreen() = default;

std::unique_ptr<FormantFilterScreen> FormantFilterScreen::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto screen = std::make_unique<FormantFilterScreen>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds);
    screen->ReadFilterScreenAttributes(node, shared);
    return screen;
}

void FormantFilterScreen::OnParameterChanged(int32_t id, bool& dirty)
{
    float* field = nullptr;
    if (id == RoleId(kFreqShiftRole))
    {
        field = &mFrequencyShift;
    }
    else if (id == RoleId(kQRole))
    {
        field = &mQFactor;
    }
    else if (id == RoleId(kVowelRole))
    {
        field = &mVowelPosition;
    }
    else
    {
        // Other ids, the two "_Cont" roles among them, leave the flag as the caller passed it.
        return;
    }
    DeclarativeUI::IParameterController& controller = GetController(id);
    // Normalized: a vowel value of 0.375 becomes 0.375 * 4 = 1.5, halfway between rows 1 and 2.
    const float v = controller.GetValue();
    // The vowel is a position over the table's rows whatever the parameter's own range says.
    const float value =
        field == &mVowelPosition
            ? v * static_cast<float>(kVowels - 1)
            : MappingTools::ValueRange(controller.GetValueRange()).FromNormalized(v);
    // The fields start at 0, so a first value of 0 changes nothing. The flag is only ever raised
    // here, which keeps a change reported earlier.
    if (value != *field)
    {
        *field = value;
        dirty = true;
    }
}

void FormantFilterScreen::ComputeResponse(const std::vector<float>& frequencies,
                                          std::vector<float>& values)
{
    // A position outside 0 .. 4 (a value not a number included) stays on the table.
    const float p = std::clamp(std::isnan(mVowelPosition) ? 0.0f : mVowelPosition, 0.0f,
                               static_cast<float>(kVowels - 1));
    // The whole part picks the row and the fraction is the blend: position 1.5 gives row 1 and t =
    // 0.5, so the first formant lies at 400 + (290 - 400) * 0.5 = 345 Hz.
    const auto d = static_cast<size_t>(std::floor(p));
    const float t = p - static_cast<float>(d);
    const Vowel& from = VowelTable()[d];
    // At position 4 the next index wraps to row 0 instead of leaving the table; t is 0 there, so
    // row 0 adds nothing.
    const Vowel& to = VowelTable()[(d + 1) % kVowels];
    const auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    for (size_t k = 0; k < kFormants; ++k)
    {
        const float frequency = lerp(from.mFrequencies[k], to.mFrequencies[k]);
        mCentres[k] = mFrequencyShift * frequency;
        // Levels are blended in dB before the conversion to a linear factor: -6 dB gives 10^-0.3,
        // about 0.5.
        mGains[k] = std::pow(10.0f, 0.05f * lerp(from.mLevels[k], to.mLevels[k]));
        // Uses the unshifted frequency, so shifting moves the centres but keeps each Q. At
        // position 0 the first formant has 650 / 80 = 8.125 times the Q factor.
        mQValues[k] = mQFactor * frequency / lerp(from.mBandwidths[k], to.mBandwidths[k]);
    }
    // Stops at the shorter vector; values beyond the last frequency keep their content.
    for (size_t i = 0; i < frequencies.size() && i < values.size(); ++i)
    {
        float sum = 0.0f;
        for (size_t k = 0; k < kFormants; ++k)
        {
            // Frequency relative to the centre: at r = 1 the term u vanishes and, for a positive
            // Q, the band contributes exactly its gain.
            const float r = frequencies[i] / mCentres[k];
            const float q = mQValues[k];
            const float u = 1.0f - r * r;
            // A band-pass of unit peak; a Q of 0 gives 0 / 0, drawn at the bottom edge.
            mMagnitudes[k] = mGains[k] * r / (q * std::sqrt(r * r / (q * q) + u * u));
            sum += mMagnitudes[k];
        }
        // Magnitudes are added without phase. A sum of 1 is drawn at 15 dB.
        values[i] = 20.0f * std::log10(sum) + kLevelOffset;
    }
}

int32_t FormantFilterScreen::GetHorizontalDragParam()
{
    // OnParameterChanged has no branch for this role, so the curve follows a drag only once the
    // "FreqShift" value itself changes.
    return RoleId(kFreqShiftContRole);
}

int32_t FormantFilterScreen::GetVerticalDragParam()
{
    return RoleId(kQContRole);
}
} // namespace Kestavo::JuceKestavoLib
