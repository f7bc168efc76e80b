#include "widgets/basic/DoubleSlider.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"

namespace Kestavo::JuceKestavoLib
{
std::unique_ptr<DoubleSlider> DoubleSlider::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared,
                                                   IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const std::vector<int32_t> ids = SliderParamIds(params);
    // The second parameter is what the right button edits: without it the widget has no use.
    if (ids.size() < 2 || ids[0] == -1 || ids[1] == -1)
    {
        KESTAVO_THROW("DoubleSlider " + name + ": needs two parameters");
    }
    const SliderAttribute attributes = ReadAttributes(node, name, shared);
    auto slider = std::make_unique<DoubleSlider>(name, attributes,
                                                 shared.GetParameterControllerGenerator(), ids);
    if (attributes.mDiscreteValueOffset != 0 && !slider->GetControllerChecked(1).IsDiscrete())
    {
        KESTAVO_THROW(
            "The slider attribute discrete-value-offset can be used only for discrete parameters.");
    }
    slider->LoadImages(attributes, "double slider");
    slider->FitSizeToContent("image");
    slider->BindFromNode(node, shared, params, midi);
    return slider;
}

DoubleSlider::DoubleSlider(const std::string& name, const SliderAttribute& attributes,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds)
    : Slider(name, attributes, generator, paramIds)
{
}

void DoubleSlider::SelectParam(int32_t index)
{
    SwitchParam(index);
    DeclarativeUI::IParameterController& controller = GetController(-1);
    if (controller.IsDiscrete())
    {
        SetDiscreteStepCount(controller.GetValueCount());
    }
    else
    {
        SetDiscreteStepCount(-1);
        if (mDiscreteValueOffset != 0)
        {
            CLog::Log("gui", LogLevel::Error, getName().toStdString(),
                      ": The slider attribute discrete-value-offset can be used only for "
                      "discrete parameters.");
        }
    }
    UpdateViewFromModel(controller.GetParamId());
}

void DoubleSlider::SelectForModifiers(const juce::MouseEvent& event)
{
    const bool right = event.mods.isRightButtonDown();
    if (right)
    {
        GetController(-1).NotifyTouched(true, false);
        SelectParam(1);
    }
    if (event.mods.isShiftDown())
    {
        SelectParam(1);
        GetController(-1).NotifyTouched(right, false);
    }
}

void DoubleSlider::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      SelectForModifiers(event);
                      Slider::mouseDown(event);
                  });
}

void DoubleSlider::mouseUp(const juce::MouseEvent& event)
{
    GuardCallback("mouseUp",
                  [this, &event]
                  {
                      SelectForModifiers(event);
                      const juce::Component::BailOutChecker checker(this);
                      Slider::mouseUp(event);
                      if (!checker.shouldBailOut())
                      {
                          SelectParam(0);
                      }
                  });
}

void DoubleSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    GuardCallback("mouseDoubleClick", [this] { ResetAllToDefault(true); });
}

void DoubleSlider::PaintSmartComponent(juce::Graphics& g)
{
    Slider::PaintSmartComponent(g);
}

float DoubleSlider::GetDragSensitivity(const juce::MouseEvent& event)
{
    if (!event.mods.isCtrlDown())
    {
        SetFineTuningActive(false);
        return 250.0f;
    }
    return Slider::GetDragSensitivity(event);
}
} // namespace Kestavo::JuceKestavoLib
