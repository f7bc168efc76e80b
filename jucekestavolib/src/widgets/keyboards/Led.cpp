/*
 * Shows one parameter's value as the strength of a colour or an image. Create resolves the
 * parameter and the optional image, then UpdateViewFromModel marks the value as known, asks for a
 * repaint and tells listeners. Painting reads the value afresh from the controller instead of
 * keeping a copy, so the flag set by the first update is what allows it to draw.
 */
#include "widgets/keyboards/Led.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"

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

std::unique_ptr<Led> Led::Create(const XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t parameterId = DeclarativeUI::ControlledParamId(params);
    // An id of -1 means nothing was bound. A name that was given but not found gets its own
    // message, apart from the one for a missing attribute.
    if (parameterId == -1)
    {
        if (!params.mMainParamName.empty())
        {
            KESTAVO_THROW("Led " + name + ": parameter not found: " + params.mMainParamName);
        }
        ThrowRequiredAttribute("param", "");
    }
    std::string path;
    if (const XmlAttribute* image = node->first_attribute("image"))
    {
        path = shared.ResolveConstant(AttributeText(image));
    }
    auto led = std::make_unique<Led>(name, shared.GetParameterControllerGenerator(), parameterId);
    if (!path.empty() && !led->SetImage("image", path, true))
    {
        throw CException("Can't find image " + path + " for Led " + name,
                         "Kestavo::JuceKestavoLib::Led::Create", __LINE__);
    }
    return led;
}

bool Led::CreateSignalOnDemand(const std::string& name)
{
    if (name == "ParameterValueChanged")
    {
        // The signal is made once and then kept, because RegisterSignal receives its raw address;
        // a second request must not replace the object.
        if (mParameterValueChanged == nullptr)
        {
            mParameterValueChanged = std::make_unique<boost::signals2::signal<void(double)>>();
            RegisterSignal<void(double)>(name, mParameterValueChanged.get());
        }
        return true;
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

void Led::UpdateViewFromModel(int32_t)
{
    mHasValue = true;
    repaint();
    // The pointer stays null until someone asks for the signal, so an LED without listeners skips
    // the emit.
    if (mParameterValueChanged != nullptr)
    {
        EmitCatching(getName().toStdString(), "ParameterValueChanged", mParameterValueChanged,
                     static_cast<double>(ReadValue()));
    }
}

float Led::ReadValue()
{
    return HasControllers() ? GetController(-1).GetValue() : 0.0f;
}

// The width sets the inset on both axes: at 100 x 60 it is 15, which leaves a 70 x 30 area at (15,
// 15).
juce::Rectangle<float> Led::GetInnerBounds(float width, float height)
{
    const float inset = kInsetShare * width;
    return {inset, inset, width - 2.0f * inset, height - 2.0f * inset};
}

juce::uint8 Led::GetInnerAlpha(float value)
{
    // Written as a negated comparison so that NaN, which fails every ordering test, ends here and
    // never reaches lround.
    if (!(value > 0.0f))
    {
        return 0;
    }
    if (value >= 1.0f)
    {
        return 255;
    }
    // Rounds to nearest: 0.5 gives 127.5 and so 128.
    return static_cast<juce::uint8>(std::lround(255.0f * value));
}

float Led::GetImageOpacity(float value)
{
    if (!(value > 0.0f))
    {
        return 0.0f;
    }
    return value >= 1.0f ? 1.0f : value;
}

void Led::PaintSmartComponent(juce::Graphics& g)
{
    if (!mHasValue)
    {
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float value = ReadValue();
    if (HasImage("image"))
    {
        const juce::Image image = GetImageFromCache("image");
        // An image that is not valid in the cache falls through to the two rectangles below.
        if (image.isValid())
        {
            SmartComponent::PaintSmartComponent(g);
            g.setOpacity(GetImageOpacity(value));
            g.drawImage(image, juce::Rectangle<float>(0.0f, 0.0f, width, height));
            return;
        }
    }
    g.setColour(GetBackground().GetColour());
    g.fillRect(0.0f, 0.0f, width, height);
    // withAlpha replaces the colour's own alpha, so a half-transparent foreground is still drawn
    // opaque at a value of 1.
    g.setColour(GetForeground().GetColour().withAlpha(GetInnerAlpha(value)));
    g.fillRect(GetInnerBounds(width, height));
}
} // namespace Kestavo::JuceKestavoLib
