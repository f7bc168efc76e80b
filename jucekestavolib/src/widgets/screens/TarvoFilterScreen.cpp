/*
 * Computes the decibel curve of a two-pole filter whose shape is held in two values, a band-pass
 * flag and a morph. They come from the bound "Mode" parameter through OnParameterChanged or, when
 * it is unbound, from the "SetMode" slot. ComputeResponse combines them with the base class's
 * cutoff and resonance for each frequency, so a change of shape shows once the screen is marked
 * dirty.
 */
#include "widgets/screens/TarvoFilterScreen.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
TarvoFilterScreen::TarvoFilterScreen(const std::string& name,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     const std::vector<std::string>& titles,
                                     const std::vector<int32_t>& ids)
    : IFilterScreen(name, generator, {"Mode"}, titles, ids)
{
    // The slot exists only without a bound parameter, so the two sources cannot overwrite each
    // other's shape.
    if (RoleId(kModeRole) == -1)
    {
        RegisterSlot<void(const std::string&)>("SetMode",
                                               [this](const std::string& mode)
                                               {
                                                   if (mode == "lp")
                                                   {
                                                       mBandPass = false;
                                                       mMorph = 0.0f;
                                                   }
                                                   else if (mode == "hp")
                                                   {
                                                       mBandPass = false;
                                                       mMorph = 1.0f;
                                                   }
                                                   else if (mode == "notch")
                                                   {
                                                       mBandPass = false;
                                                       mMorph = 0.5f;
                                                   }
                                                   else if (mode == "bp")
                                                   {
                                                       mBandPass = true;
                                                       mMorph = 0.0f;
                                                   }
                                                   // An unknown mode name changes neither value but
                                                   // still reaches the redraw.
                                                   MarkDirty();
                                                   MarkForGLRedraw();
                                                   repaint();
                                               });
    }
}

TarvoFilterScreen::~TarvoFilterScreen() = default;

std::unique_ptr<TarvoFilterScreen> TarvoFilterScreen::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto screen = std::make_unique<TarvoFilterScreen>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds);
    screen->ReadFilterScreenAttributes(node, shared);
    return screen;
}

void TarvoFilterScreen::OnParameterChanged(int32_t id, bool& dirty)
{
    if (id != RoleId(kModeRole))
    {
        return;
    }
    const float v = GetController(id).GetValue();
    const bool bandPass = v < kBandPassSplit;
    // The rest of the range is stretched onto 0 to 1: 0.175 gives 0, 0.5875 gives 0.4125 *
    // 1.2121212 = 0.5 and 1 gives 1. The morph is pinned to 0 in the band-pass, so moves below the
    // split change nothing and cause no redraw.
    const float morph = bandPass ? 0.0f : (v - kBandPassSplit) * kMorphScale;
    if (bandPass != mBandPass || morph != mMorph)
    {
        mBandPass = bandPass;
        mMorph = morph;
        // Only ever raised here, so a change already noted by the caller is kept.
        dirty = true;
    }
}

void TarvoFilterScreen::ComputeResponse(const std::vector<float>& frequencies,
                                        std::vector<float>& values)
{
    const double fc = GetCutoff();
    // The damping falls as resonance rises: 2.0 at resonance 0, about 0.036 at 1.
    const double k = (1.0 - GetResonance()) * kDampingSpan + kDampingFloor;
    const double m = mMorph;
    // Stops at the shorter vector; further values stay untouched.
    for (size_t i = 0; i < frequencies.size() && i < values.size(); ++i)
    {
        const double ratio = frequencies[i] / fc;
        const double d = ratio * ratio;
        // The morph's numerator: 1 (low-pass) at m = 0, d^2 (high-pass) at 1, zero at fc for 0.5.
        const double wet = m * d + m - 1.0;
        const double numerator = mBandPass ? d : wet * wet;
        const double denominator = (1.0 - d) * (1.0 - d) + d * k * k;
        // Both terms are squared magnitudes, hence 10 and not 20 times the logarithm. Low-pass at
        // the cutoff: d = 1 and numerator 1, so k = 2 gives 10 * log10(1 / 4), about -6 dB. A
        // numerator of 0, as at the centre of the notch, gives minus infinity.
        values[i] = static_cast<float>(10.0 * std::log10(numerator / denominator));
    }
}
} // namespace Kestavo::JuceKestavoLib
