#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "distortion-screen": the transfer curve y = tanh(drive x) of a saturating distortion, x from -1
 * at the left edge to +1 at the right one, over four quadrants in the background fill's colour
 * split by an uncovered cross through the centre. The curve is stroked in the foreground fill's
 * colour. The bound parameter's normalized value picks the drive from an 11-entry table
 * (interpolated between entries). Cross width, stroke width and the curve's top and bottom
 * margin are the line width: 3 pixels, times the render scale of an OpenGL context when the
 * component or a parent drawable has one. Painted in software.
 * @thread message
 */
class DistortionScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /** The drives of the values 0, 0.1, .. 1. */
    static constexpr std::array<float, 11> kDriveTable{1.0f, 1.2f, 1.5f, 1.8f,  2.1f, 2.6f,
                                                       3.0f, 3.7f, 4.5f, 5.45f, 6.0f};
    /** The line width at render scale 1, in pixels. */
    static constexpr float kLineWidth = 3.0f;

    DistortionScreen(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator, int32_t parameterId);
    ~DistortionScreen() override;

    /** Built on the node's first parameter, without repaint on mouse enter or exit. */
    static std::unique_ptr<DistortionScreen> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    /** The drive of a normalized value: 1 below 0, 6 from 1 on, 1 for a value not finite. */
    static float DriveOf(float value);

    /** Reads the value of the first parameter again, whatever id changed. */
    void UpdateViewFromModel(int32_t id) override;

    void PaintSmartComponent(juce::Graphics& g) override;

    /** The smart children's layout, then the line width from the OpenGL context, if any. */
    void LayoutChildren() override;

    float GetValue() const { return mValue; }

    float GetDrive() const { return DriveOf(mValue); }

    float GetLineWidth() const { return mLineWidth; }

    /** The curve's path for a size (the line width as it is now). */
    juce::Path MakeCurve(float width, float height) const;

private:
    void ReadValue();

    float mLineWidth = kLineWidth;
    float mValue = 0.0f;
};
} // namespace Kestavo::JuceKestavoLib
