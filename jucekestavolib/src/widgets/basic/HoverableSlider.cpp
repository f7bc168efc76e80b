#include "widgets/basic/HoverableSlider.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <charconv>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
std::unique_ptr<HoverableSlider> HoverableSlider::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared,
                                                         IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const std::vector<int32_t> ids = SliderParamIds(params);
    if (ids.front() == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    const SliderAttribute attributes = ReadAttributes(node, name, shared);
    auto slider = std::make_unique<HoverableSlider>(name, attributes,
                                                    shared.GetParameterControllerGenerator(), ids);
    if (!slider->SetImageFromFile("image", attributes.mImagePath))
    {
        KESTAVO_THROW("Can't find image strip " + attributes.mImagePath + " for slider " + name);
    }
    slider->BindFromNode(node, shared, params, midi);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const XmlAttribute* hover = GetAttributeFromNodeOrStyle("hover-image", node, style);
    if (hover == nullptr)
    {
        ThrowRequiredAttribute("hover-image", {});
    }
    // A hover strip that does not load leaves the normal strip at full size.
    slider->SetImageFromFile("hover-image", shared.ResolveConstant(AttributeText(hover)));
    if (const XmlAttribute* radius = GetAttributeFromNodeOrStyle("hit-radius", node, style))
    {
        const std::string text = AttributeText(radius);
        double value = 0.0;
        const size_t first = text.find_first_not_of(" \t");
        const char* begin = text.data() + (first == std::string::npos ? text.size() : first);
        const auto [end, error] =
            std::from_chars(begin, text.data() + text.size(), value, std::chars_format::general);
        if (error == std::errc() && end != begin && value > 0.0 && std::isfinite(value))
        {
            slider->mHitRadius = static_cast<float>(value);
        }
    }
    int32_t normalWidth = 0;
    int32_t hoverWidth = 0;
    int32_t height = 0;
    slider->GetImageStripInfo("image", 1, normalWidth, height);
    slider->GetImageStripInfo("hover-image", 1, hoverWidth, height);
    slider->FitSizeToContent(hoverWidth < normalWidth ? "image" : "hover-image");
    return slider;
}

HoverableSlider::HoverableSlider(const std::string& name, const SliderAttribute& attributes,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<int32_t>& paramIds)
    : Slider(name, attributes, generator, paramIds)
{
}

void HoverableSlider::mouseEnter(const juce::MouseEvent&)
{
    mCurrentImageKey = "hover-image";
}

void HoverableSlider::mouseExit(const juce::MouseEvent&)
{
    mCurrentImageKey = "image";
}

bool HoverableSlider::hitTest(int x, int y)
{
    const double dx = x - getWidth() / 2.0;
    const double dy = y - getHeight() / 2.0;
    const double width = getWidth();
    if (dx * dx + dy * dy >= static_cast<double>(mHitRadius) * 0.25 * width * width)
    {
        return false;
    }
    return Slider::hitTest(x, y);
}

juce::Rectangle<int> HoverableSlider::GetFrameArea()
{
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    if (mCurrentImageKey != "image" && HasImage(mCurrentImageKey))
    {
        return {0, 0, w, h};
    }
    const auto frame = static_cast<uint32_t>(std::max(GetCurrentFrame(), 1));
    int32_t normalWidth = 0;
    int32_t hoverWidth = 0;
    int32_t height = 0;
    const bool normal = GetImageStripInfo("image", frame, normalWidth, height);
    const bool hover = GetImageStripInfo("hover-image", frame, hoverWidth, height);
    // Without a hover frame the normal one fills the widget. The ratio normal / hover is applied
    // with the products first, so 100 / 120 of 120 pixels is exactly 100.
    if (!(normal && hover && hoverWidth > 0 && normalWidth > 0))
    {
        return {0, 0, w, h};
    }
    const double normalSize = normalWidth;
    const double hoverSize = hoverWidth;
    return {static_cast<int32_t>(std::trunc((hoverSize - normalSize) * w * 0.5 / hoverSize)),
            static_cast<int32_t>(std::trunc((hoverSize - normalSize) * h * 0.5 / hoverSize)),
            static_cast<int32_t>(std::trunc(w * normalSize / hoverSize)),
            static_cast<int32_t>(std::trunc(h * normalSize / hoverSize))};
}

void HoverableSlider::PaintSmartComponent(juce::Graphics& g)
{
    // Hovered without a hover strip: the normal frame.
    const std::string& key = HasImage(mCurrentImageKey) ? mCurrentImageKey : std::string("image");
    const juce::Image frame = GetImage(key, static_cast<uint32_t>(std::max(GetCurrentFrame(), 1)));
    if (!frame.isValid())
    {
        return;
    }
    const juce::Rectangle<int> area = GetFrameArea();
    const auto draw = [&](bool fill)
    {
        g.drawImage(frame, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0,
                    frame.getWidth(), frame.getHeight(), fill);
    };
    g.setOpacity(1.0f);
    draw(false);
    if (PaintLearnOverlay(g))
    {
        draw(true);
    }
    g.setColour(GetForeground().GetColour());
    draw(true);
}
} // namespace Kestavo::JuceKestavoLib
