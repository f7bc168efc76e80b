#include "widgets/keyboards/Led.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
Led::Led(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
         int32_t parameterId)
    : SmartComponent(name)
    , IViewControlled(generator, parameterId, this)
{
}

Led::~Led() = default;

void Led::UpdateViewFromModel(int32_t)
{
    mHasValue = true;
    repaint();
}

juce::Rectangle<float> Led::GetInnerBounds(float width, float height)
{
    const float inset = kInsetShare * width;
    return {inset, inset, width - 2.0f * inset, height - 2.0f * inset};
}

juce::uint8 Led::GetInnerAlpha(float value)
{
    if (!(value > 0.0f))
    {
        return 0;
    }
    if (value >= 1.0f)
    {
        return 255;
    }
    return static_cast<juce::uint8>(std::lround(255.0f * value));
}

void Led::PaintSmartComponent(juce::Graphics& g)
{
    if (!mHasValue)
    {
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    float value = 0.0f;
    if (HasControllers())
    {
        value = GetController(-1).GetValue();
    }
    g.setColour(GetBackground().GetColour());
    g.fillRect(0.0f, 0.0f, width, height);
    g.setColour(GetForeground().GetColour().withAlpha(GetInnerAlpha(value)));
    g.fillRect(GetInnerBounds(width, height));
}
} // namespace Kestavo::JuceKestavoLib
