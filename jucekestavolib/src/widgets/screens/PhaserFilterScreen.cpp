/*
 * Draws the comb of notches made by adding a signal to a phase-shifted copy of itself. The stage
 * count is the one state kept here; it comes from the "Order" parameter or from a slot, and
 * ComputeResponse multiplies one stage's phase by it. Until a count arrives it is 0, which draws a
 * flat line near 0 dB.
 */
#include "widgets/screens/PhaserFilterScreen.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
PhaserFilterScreen::PhaserFilterScreen(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<std::string>& titles,
                                       const std::vector<int32_t>& ids)
    : IFilterScreen(name, generator, {"Order"}, titles, ids)
{
    // The slot exists only while no parameter is bound, so the count has a single source.
    if (RoleId(kOrderRole) == -1)
    {
        // The count as given, not doubled like the parameter's items; a negative or huge count
        // only multiplies the phase angle.
        RegisterSlot<void(int)>("SetOrder",
                                [this](int count)
                                {
                                    if (count == mStageCount)
                                    {
                                        return;
                                    }
                                    mStageCount = count;
                                    MarkDirty();
                                    MarkForGLRedraw();
                                    repaint();
                                });
    }
}

PhaserFilterScreen::~PhaserFilterScreen() = default;

std::unique_ptr<PhaserFilterScreen> PhaserFilterScreen::Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto screen = std::make_unique<PhaserFilterScreen>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds);
    screen->ReadFilterScreenAttributes(node, shared);
    return screen;
}

void PhaserFilterScreen::OnParameterChanged(int32_t id, bool& dirty)
{
    if (id != RoleId(kOrderRole))
    {
        return;
    }
    // Items count pairs of stages, starting at one pair: item 0 gives 2 stages, item 3 gives 8.
    const auto count = static_cast<int32_t>(2 * GetController(id).GetItemIndex() + 2);
    if (count != mStageCount)
    {
        mStageCount = count;
        dirty = true;
    }
}

// Returns -1 while "Order" is unbound.
int32_t PhaserFilterScreen::GetVerticalDragParam()
{
    return RoleId(kOrderRole);
}

void PhaserFilterScreen::ComputeResponse(const std::vector<float>& frequencies,
                                         std::vector<float>& values)
{
    // Each stage turns the phase by phi; the dry and wet signals cancel where N phi is an odd
    // multiple of pi (minus infinity there).
    const double fc = GetCutoff();
    const auto stages = static_cast<double>(mStageCount);
    for (size_t i = 0; i < frequencies.size() && i < values.size(); ++i)
    {
        const double f = frequencies[i];
        // For f above 0 phi falls from pi through pi / 2 at the cutoff towards 0. atan2 keeps it
        // continuous where f * f - fc * fc changes sign. Two stages put one notch at the cutoff;
        // four put notches at about 0.41 and 2.41 times the cutoff.
        const double phi = std::atan2(2.0 * fc * f, f * f - fc * fc);
        // In phase the cosine is 1, so the sum is 10 log10(2), about 3.01, and the offset brings
        // it to about 0.02 dB.
        values[i] =
            static_cast<float>(10.0 * std::log10(std::cos(stages * phi) + 1.0) + kMixOffset);
    }
}
} // namespace Kestavo::JuceKestavoLib
