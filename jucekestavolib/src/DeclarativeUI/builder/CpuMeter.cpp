/*
 * Turns the controller's value into percentage text: UpdateViewFromModel caches the number and
 * sets the text, and PaintSmartComponent later draws it over a filled background.
 */
#include "DeclarativeUI/builder/CpuMeter.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
CpuMeter::CpuMeter(const std::string& name, IParameterControllerGenerator* generator,
                   int32_t paramId)
    : SmartComponent(name)
    , IViewControlled(generator, paramId, this)
{
}

void CpuMeter::UpdateViewFromModel(int32_t)
{
    const double value = 100.0 * static_cast<double>(GetController(-1).GetValue());
    // Values outside the int range cannot come from a load fraction; they show as 0 too.
    const int32_t percent =
        std::isfinite(value) && std::fabs(value) < 2147483647.0 ? static_cast<int32_t>(value) : 0;
    // 0.421 and 0.429 both truncate to 42, so the second stops here. The initial mShownPercent
    // lies outside the range accepted above, so the first update always passes.
    if (percent == mShownPercent)
    {
        return;
    }
    mShownPercent = percent;
    SetText(std::to_string(percent) + "%");
    ++mRepaints;
    repaint();
}

void CpuMeter::PaintSmartComponent(juce::Graphics& g)
{
    g.setColour(GetCurrentDrawable().GetBackground().GetColour());
    g.fillRect(getLocalBounds());
    SmartComponent::PaintSmartComponent(g);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
