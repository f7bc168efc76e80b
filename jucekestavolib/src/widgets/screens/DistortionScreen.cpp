#include "widgets/screens/DistortionScreen.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "graphics/GLRenderContext.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
DistortionScreen::DistortionScreen(const std::string& name,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   int32_t parameterId)
    : SmartComponent(name)
    , IViewControlled(generator, parameterId, this)
{
}

DistortionScreen::~DistortionScreen() = default;

std::unique_ptr<DistortionScreen> DistortionScreen::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    auto screen = std::make_unique<DistortionScreen>(name, shared.GetParameterControllerGenerator(),
                                                     DeclarativeUI::ControlledParamId(params));
    screen->mLineWidth = kLineWidth;
    screen->SetRepaintsOnMouseActivity(false);
    screen->ReadValue();
    screen->repaint();
    return screen;
}

float DistortionScreen::DriveOf(float value)
{
    if (!std::isfinite(value))
    {
        value = 0.0f;
    }
    if (value >= 1.0f)
    {
        return kDriveTable.back();
    }
    if (value < 0.0f)
    {
        return kDriveTable.front();
    }
    const float scaled = 10.0f * value;
    const auto entry = static_cast<size_t>(std::trunc(scaled));
    const float fraction = scaled - static_cast<float>(entry);
    return (1.0f - fraction) * kDriveTable[entry] + fraction * kDriveTable[entry + 1];
}

void DistortionScreen::ReadValue()
{
    const int32_t id = GetParamIdFromIdx(0);
    if (id == -1 || !HasControllers())
    {
        mValue = 0.0f;
        return;
    }
    const float value = GetController(id).GetValue();
    mValue = std::isfinite(value) ? value : 0.0f;
}

void DistortionScreen::UpdateViewFromModel(int32_t)
{
    ReadValue();
    repaint();
}

void DistortionScreen::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (const GLRenderContext* context = FindGLContext())
    {
        mLineWidth = kLineWidth * context->GetRenderScale();
    }
}

juce::Path DistortionScreen::MakeCurve(float width, float height) const
{
    juce::Path curve;
    const float drive = GetDrive();
    // The curve keeps a margin of one line width above and below.
    const auto h = static_cast<float>(static_cast<int>(height - std::trunc(mLineWidth)));
    const int columns = static_cast<int>(width);
    for (int i = 0; i < columns; ++i)
    {
        const float x = 1.0f - 2.0f * static_cast<float>(i) / width;
        const float y = (std::tanh(x * drive) + 1.0f) * h * 0.5f + mLineWidth;
        if (i == 0)
        {
            curve.startNewSubPath(static_cast<float>(i), y);
        }
        else
        {
            curve.lineTo(static_cast<float>(i), y);
        }
    }
    return curve;
}

void DistortionScreen::PaintSmartComponent(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const float lw = mLineWidth;
    const float quadrantWidth = (width - lw) / 2.0f;
    const float quadrantHeight = (height - lw) / 2.0f;
    const float right = width / 2.0f + lw / 2.0f;
    const float bottom = height / 2.0f + lw / 2.0f;
    g.setColour(GetBackground().GetColour());
    g.fillRect(0.0f, 0.0f, quadrantWidth, quadrantHeight);
    g.fillRect(right, 0.0f, quadrantWidth, quadrantHeight);
    g.fillRect(right, bottom, quadrantWidth, quadrantHeight);
    g.fillRect(0.0f, bottom, quadrantWidth, quadrantHeight);

    g.setColour(GetForeground().GetColour());
    g.strokePath(MakeCurve(width, height), juce::PathStrokeType(lw, juce::PathStrokeType::mitered,
                                                                juce::PathStrokeType::butt));
}
} // namespace Kestavo::JuceKestavoLib
