#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "math/mapping/ValueRange.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** What a "joystick" element gives its pad. */
struct JoystickAttribute
{
    std::string mImagePath;
    /** Number of frames of the grid image: n × n. */
    int32_t mImageCount = 0;
    MappingTools::ValueRange mValueRangeX;
    MappingTools::ValueRange mValueRangeY;
    /** Decimals of both value texts; -1 lets the printer choose. */
    int32_t mPrecision = -1;
    bool mCustomMapping = false;
    /** The pad is turned by 45 degrees. */
    bool mRotate = false;
};

/**
 * An XY pad bound to two parameters ("joystick"): the first is X, the second Y. It shows one
 * frame of an image holding an n × n grid of pictures, chosen by the two values, optionally on a
 * pad turned by (a little less than) 45 degrees. A drag moves both values relative to their
 * values at the press, 250 px for the whole range (4000 px with Ctrl or the right button); the
 * pad stays where it is released, and a double click centres it.
 * @thread message
 */
class Joystick : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    Joystick(const std::string& name, const JoystickAttribute& attributes,
             DeclarativeUI::IParameterControllerGenerator* generator,
             const std::vector<int32_t>& parameterIds);
    ~Joystick() override;

    /**
     * The element: its parameters ("param", at least two: "Joystick " + name + ": needs two
     * parameters"), ReadAttributes, the grid image under the key "image" ("Can't find image " +
     * path + " for joystick " + name), the size of one frame for a side left at 0, MIDI learn
     * (midi may be null) and the binding options.
     */
    static std::unique_ptr<Joystick> Create(const XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared,
                                            IMidiAssignmentManager* midi);

    /**
     * "image" (constants resolved) with its frame count from the number after the file name's
     * last "_", else "image-nb" (required then: "Attribute (image-nb) required not defined");
     * "mapping", "mapping-min", "mapping-max" (a custom range for both axes, the limits
     * required once any is given); "mapping-precision"; "rotate".
     */
    static JoystickAttribute ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** The 1-based frame that shows the normalized values (x, y). */
    int32_t GetFrameIndex(float x, float y) const;

    /** Pointer travel in pixels (dx right, dy down) to the pad's directions. */
    virtual void TransformInput(float& x, float& y);

    int32_t GetCurrentFrame() const { return mCurrentFrame; }

    int32_t GetImageCount() const { return mImageCount; }

    bool IsRotated() const { return mRotate; }

    const MappingTools::ValueRange& GetValueRangeX() const { return mValueRangeX; }

    static const AttributeList& GetClassAttributeList();

    // SmartComponent.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void FitSizeToContent(const std::string& key) override;
    const AttributeList& GetAttributeList() const override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;
    std::string GetWidgetValueText(int32_t id) override;
    void GetControlledParamsInfo(std::vector<DeclarativeUI::ControlledParamInfo>& list) override;

private:
    bool Reacts() const;
    bool IsAssigning();
    /** Both values, as the parameters hold them. */
    std::pair<float, float> CurrentValues();
    void LogDrag(char axis, float pressValue, float value, float sensitivity, float offset) const;

    int32_t mImageCount;
    float mPressValueX = 0.5f;
    float mPressValueY = 0.5f;
    int32_t mCurrentFrame = 1;
    std::vector<int32_t> mParamIds;
    MappingTools::ValueRange mValueRangeX;
    MappingTools::ValueRange mValueRangeY;
    bool mRotate;
};
} // namespace Kestavo::JuceKestavoLib
