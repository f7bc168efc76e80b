/*
 * Computes the curve of a four-mode filter display from the cutoff, a mode and a width. Mode and
 * width arrive through OnParameterChanged, or the mode through the "SetMode" slot when no mode
 * parameter is bound, and are kept in mMode and mWidth. ComputeResponse later turns these two and
 * the cutoff into one level per frequency. The width's range depends on the mode, so the mode has
 * to be stored before ReadWidth runs.
 */
#include "widgets/screens/ZarizuvAzurodOduviz.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr unsigned kZarizuvLinear = 1;
// The corners lie 2^(width / 50) from the cutoff: a width of 50 is one octave.
constexpr double kOctavesPerWidth = 0.02;
// Ten times the plain fourth-power terms' slopes.
constexpr double kLevelFactor = 100.0;
} // namespace

ZarizuvAzurodOduviz::ZarizuvAzurodOduviz(const std::string& name,
                                         DeclarativeUI::IParameterControllerGenerator* generator,
                                         const std::vector<std::string>& titles,
                                         const std::vector<int32_t>& ids)
    : IFilterScreen(name, generator, {"Mode", "Width", "Width_Cont"}, titles, ids)
    , mModeTable{{"eLP", kLowPass}, {"eHP", kHighPass}, {"eNotch", kNotch}, {"eBP", kBandPass}}
    , mNotchWidthRange(5.0f, 50.0f, kZarizuvLinear, 1.0f)
    , mBandPassWidthRange(70.0f, 200.0f, kZarizuvLinear, 1.0f)
{
    // The slot exists just while no parameter drives the mode, so the two sources cannot compete.
    if (RoleId(kModeRole) == -1)
    {
        RegisterSlot<void(const std::string&)>("SetMode",
                                               [this](const std::string& mode)
                                               {
                                                   const auto found = mModeTable.find(mode);
                                                   // Unknown names and the current mode change nothing
                                                   // and cause no redraw.
                                                   if (found == mModeTable.end() ||
                                                       found->second == mMode)
                                                   {
                                                       return;
                                                   }
                                                   mMode = found->second;
                                                   // The flag is not needed here: the slot has no
                                                   // caller to report to, so it marks the curve dirty
                                                   // itself whatever the width did.
                                                   bool ignored = false;
                                                   ReadWidth(ignored);
                                                   MarkDirty();
                                                   MarkForGLRedraw();
                                                   repaint();
                                               });
    }
}

ZarizuvAzurodOduviz::~ZarizuvAzurodOduviz() = default;

std::unique_ptr<ZarizuvAzurodOduviz> ZarizuvAzurodOduviz::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto screen = std::make_unique<ZarizuvAzurodOduviz>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds);
    screen->ReadFilterScreenAttributes(node, shared);
    return screen;
}

void ZarizuvAzurodOduviz::ReadWidth(bool& dirty)
{
    const int32_t id = RoleId(kWidthRole);
    if (id == -1)
    {
        // An unbound role would read the first bound parameter: the stored width stays.
        return;
    }
    const float v = GetController(id).GetValue();
    const float width =
        (mMode == kNotch ? mNotchWidthRange : mBandPassWidthRange).FromNormalized(v);
    // The low-pass and high-pass curves do not use the width, so a change there needs no new
    // curve; the value is stored all the same.
    if (width != mWidth && (mMode == kNotch || mMode == kBandPass))
    {
        dirty = true;
    }
    mWidth = width;
}

void ZarizuvAzurodOduviz::OnParameterChanged(int32_t id, bool& dirty)
{
    if (id == RoleId(kModeRole))
    {
        // The item index is used as the mode number, so the parameter's items must run low-pass,
        // high-pass, notch, band-pass.
        const auto mode = static_cast<int32_t>(GetController(id).GetItemIndex());
        if (mode != mMode)
        {
            mMode = mode;
            dirty = true;
        }
        // The same parameter value means another width once the range has changed with the mode.
        ReadWidth(dirty);
    }
    else if (id == RoleId(kWidthRole))
    {
        ReadWidth(dirty);
    }
}

int32_t ZarizuvAzurodOduviz::GetVerticalDragParam()
{
    // RoleId gives -1 for an unbound role, the same value that stands for no parameter here.
    return mMode == kNotch || mMode == kBandPass ? RoleId(kWidthContRole) : -1;
}

void ZarizuvAzurodOduviz::ComputeResponse(const std::vector<float>& frequencies,
                                          std::vector<float>& values)
{
    if (mMode < kLowPass || mMode > kBandPass)
    {
        // A mode past the table draws its 0 dB line.
        return;
    }
    const double fc = GetCutoff();
    double low = fc;  // the low-pass term's corner
    double high = fc; // the high-pass term's corner
    if (mMode == kNotch || mMode == kBandPass)
    {
        // A notch of width 50 has ratio 2^(0.02 * 50) = 2, so a cutoff of 1000 gives low 500 and
        // high 2000. A band-pass of width 100 has ratio 4, giving low 4000 and high 250.
        const double ratio = std::exp2(kOctavesPerWidth * mWidth);
        low = mMode == kNotch ? fc / ratio : fc * ratio;
        high = mMode == kNotch ? fc * ratio : fc / ratio;
    }
    const double low4 = std::pow(low, 4.0);
    const double high4 = std::pow(high, 4.0);
    // The shorter vector sets the limit; values beyond it stay as they were.
    for (size_t i = 0; i < frequencies.size() && i < values.size(); ++i)
    {
        const double f4 = std::pow(static_cast<double>(frequencies[i]), 4.0);
        // At its own corner each term is 1/2, which the level factor turns into about -30.1. One
        // octave into the stop side it is 1/17, about -123.
        const double lowPass = low4 / (f4 + low4);
        const double highPass = f4 / (f4 + high4);
        double gain = lowPass;
        if (mMode == kHighPass)
        {
            gain = highPass;
        }
        else if (mMode == kNotch)
        {
            // The larger term wins on its side of the cutoff, and the two meet there at the bottom
            // of the notch; with ratio 2 both are 1/17.
            gain = std::max(highPass, lowPass);
        }
        else if (mMode == kBandPass)
        {
            // The product stays near 1 between the corners, where both terms pass, and falls
            // outside them.
            gain = highPass * lowPass;
        }
        values[i] = static_cast<float>(kLevelFactor * std::log10(gain));
    }
}
} // namespace Kestavo::JuceKestavoLib
