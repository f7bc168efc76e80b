#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The colours of a modulation curve's element. */
struct ModulationCurveColours
{
    juce::Colour mLine{0x00000000u};
    juce::Colour mBackground{0x00000000u};
    juce::Colour mArrow{0x00000000u};
};

/**
 * "modulation-curve": a response curve across a unit square, a quadratic Bezier curve from the
 * start level at x = 0 through a movable control point to the end level at x = 1, over two axis
 * arrows; the three handles are dragged with the mouse (the start and end ones vertically only).
 * Parameters by position: 0 start level, 1 and 2 the control point's x and y, 3 end level.
 * Curve units: x from -0.055 to 1.045, y from -0.1 to 1.1 over the component. An entry whose
 * parameter did not resolve (-1) reads as 0 and is never written. @thread message
 */
class ModulationCurve : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr size_t kEntryCount = 4;
    static constexpr float kLeft = -0.055f;
    /** The single-precision value just below 1.1. */
    static constexpr float kSpanX = 1.0999999f;
    static constexpr float kTop = 1.1f;
    static constexpr float kSpanY = 1.2f;
    /** Squared distance (curve units) beyond which a press grabs nothing. */
    static constexpr float kReach = 0.02f;

    /** Throws CException when ids holds fewer than four entries. */
    ModulationCurve(const std::string& name, const ModulationCurveColours& colours,
                    DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<int32_t>& ids);
    ~ModulationCurve() override;

    static std::unique_ptr<ModulationCurve> Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void UpdateViewFromModel(int32_t id) override;

    juce::Point<int> ToPixel(float x, float y) const;
    juce::Point<float> FromPointer(juce::Point<float> pointer) const;

    /** Handle 1 start (0, y0), 2 middle (x1, y1), 3 end (1, y2). */
    juce::Point<float> GetHandle(int32_t handle) const;

    /** -1, or the grabbed handle 1 .. 3. */
    int32_t GetGrabbedHandle() const { return mGrabbed; }

    const ModulationCurveColours& GetColours() const { return mColours; }

    /** The curve in pixels. */
    juce::Path MakeCurve() const;

private:
    std::vector<size_t> EntriesOf(int32_t handle) const;
    float Read(size_t entry, float current);
    void Write(size_t entry, float value);
    void RefreshHandle(int32_t handle);

    std::vector<int32_t> mIds;
    ModulationCurveColours mColours;
    float mStart = 0.0f;
    juce::Point<float> mMiddle;
    float mEnd = 0.0f;
    int32_t mGrabbed = -1;
    juce::Point<float> mPressHandle;
    juce::Point<float> mPressAt;
};
} // namespace Kestavo::JuceKestavoLib
