/*
 * Draws the response of a resonant two-pole filter whose type follows the item index of the "Type"
 * parameter. OnParameterChanged stores the type and raises dirty on a change, and ComputeResponse
 * combines it with the cutoff and the resonance mapped to a Q. Both types share one denominator
 * and differ in the numerator and in how fast the Q removes damping.
 */
#include "widgets/screens/OrvexFilterScreen.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr unsigned kOrvexExponential = 4;
} // namespace

OrvexFilterScreen::OrvexFilterScreen(const std::string& name,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::string>& titles,
                                     const std::vector<int32_t>& ids)
    : IFilterScreen(name, generator, {"Type"}, titles, ids)
    , mQRange(0.1f, 15.0f, kOrvexExponential, 5.0f)
{
}

OrvexFilterScreen::~OrvexFilterScreen() = default;

std::unique_ptr<OrvexFilterScreen> OrvexFilterScreen::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto screen = std::make_unique<OrvexFilterScreen>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds);
    screen->ReadFilterScreenAttributes(node, shared);
    return screen;
}

void OrvexFilterScreen::OnParameterChanged(int32_t id, bool& dirty)
{
    if (id != RoleId(kTypeRole))
    {
        return;
    }
    const auto type = static_cast<int32_t>(GetController(id).GetItemIndex());
    if (type != mType)
    {
        mType = type;
        dirty = true;
    }
}

float OrvexFilterScreen::MappedQ() const
{
    return mQRange.FromNormalized(GetResonanceRange().ToNormalized(GetResonance()));
}

void OrvexFilterScreen::ComputeResponse(const std::vector<float>& frequencies,
                                        std::vector<float>& values)
{
    const double w = std::max(static_cast<double>(GetCutoff()), kMinCutoff);
    const double e = w * w;
    const double q = MappedQ();
    // A higher Q gives a larger k and so a smaller d, which sharpens the peak. The cap is reached
    // at a Q of 4 for the low-pass and about 2.67 for the high-pass. Past it d would turn negative
    // and, being squared in den, lower the peak again.
    const double k =
        std::min(q * (mType == kHighPassType ? kHighPassDamping : kLowPassDamping), kMaxDamping);
    const double d = 2.0 - k;
    for (size_t i = 0; i < frequencies.size() && i < values.size(); ++i)
    {
        const double f = frequencies[i];
        const double s = f * f;
        const double den = (e - s) * (e - s) + (d * f * w) * (d * f * w);
        // Stays 0 for a type other than the two below, so the logarithm gives minus infinity.
        double m = 0.0;
        if (mType == kLowPassType)
        {
            // m / den = e / sqrt(den); with d = 0 it grows without bound towards the cutoff.
            m = std::hypot(d * f * e * w, (s - e) * e);
        }
        else if (mType == kHighPassType)
        {
            // Rises from the low end and tends to 1 at high frequencies.
            m = std::hypot(((1.0 - k) * s + e) * w * f, (1.0 - k) * s * e + s * s);
        }
        // With a cutoff of 1000 and a Q of 1, the low-pass has d = 1.5 and at f = 1000 a ratio of
        // 1 / 1.5, about -1.8; the high-pass has d = 1.25 and a ratio of sqrt(2) / 1.25, about
        // 0.5.
        values[i] = static_cast<float>(10.0 * std::log10(m / den));
    }
}
} // namespace Kestavo::JuceKestavoLib
