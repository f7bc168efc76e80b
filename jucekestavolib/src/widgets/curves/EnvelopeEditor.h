#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <array>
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

/** The settings of an envelope editor's element. */
struct EnvelopeEditorAttributes
{
    /** Envelope units per pointer unit, inverted: -1 follows the pointer exactly. */
    int32_t mPrecision = -1;
    /** The precision while Ctrl or the right button was down at the press. */
    int32_t mFinePrecision = -5;
    /** Whether dragging point 4 leaves its level alone. */
    bool mLastLevelLocked = false;
    juce::Colour mLineColour{0x00000000u};
};

/**
 * "envelopeeditor": a five-point envelope (start level, three timed stages, a fixed sustain
 * stretch of 0.2 and a timed release) drawn as a glowing line over a faded fill, a round handle
 * on each point, the points dragged with the mouse. Eleven parameters, by position: 0 level of
 * point 0; 1, 3, 5 the stage times; 2, 4, 6 the levels of points 1 to 3; 7 the release time (the
 * one dragging writes); 8 the level of point 4; 9 the release time shown while the switch is on;
 * 10 the switch (its normalized value truncated). All values are normalized.
 *
 * Envelope units: x from -0.05 to 4.24, y from -0.03 to 1.03 over the component. An entry whose
 * parameter did not resolve (-1) keeps its start value 0 and is never written. @thread message
 */
class EnvelopeEditor : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    static constexpr size_t kEntryCount = 11;
    static constexpr size_t kPointCount = 5;
    static constexpr float kSustain = 0.2f;
    static constexpr float kLeft = -0.05f;
    static constexpr float kSpanX = 4.29f;
    static constexpr float kTop = 1.03f;
    static constexpr float kSpanY = 1.06f;
    /** Squared distance (envelope units) beyond which a press grabs nothing. */
    static constexpr float kReach = 0.01f;

    /** Throws CException when ids holds fewer than kEntryCount entries. */
    EnvelopeEditor(const std::string& name, const EnvelopeEditorAttributes& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& ids);
    ~EnvelopeEditor() override;

    /** The attributes of the node or its "predefined-style". */
    static EnvelopeEditorAttributes
    ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared, const std::string& name);

    /** Binding, attributes, construction, the binding's options and the parameter tooltip. */
    static std::unique_ptr<EnvelopeEditor> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    /** The handle size, trunc(0.05 x height), then every point again; no base layout. */
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t id) override;

    /** Envelope units to pixels (width - 1 and height - 1 span the window). */
    juce::Point<int> ToPixel(float x, float y) const;
    /** A pointer position to envelope units (the full width and height span the window). */
    juce::Point<float> FromPointer(juce::Point<float> pointer) const;

    /** Point k (0 .. 4) in envelope units. */
    juce::Point<float> GetPoint(size_t k) const { return {mX[k], mLevel[k]}; }

    /** -1, or the grabbed point 0 .. 4. */
    int32_t GetGrabbedPoint() const { return mGrabbed < 0 ? -1 : mGrabbed - 1; }

    int32_t GetHandleSize() const { return mHandleSize; }

    int32_t GetDivisor() const { return mDivisor; }

    int32_t GetSwitch() const { return mSwitch; }

    const EnvelopeEditorAttributes& GetAttributes() const { return mAttributes; }

    /** The outline (quadratic release) in pixels. */
    juce::Path MakeOutline() const;

private:
    /** The entries of point k's parameters, in gesture order. */
    std::vector<size_t> EntriesOf(size_t k) const;
    float Read(size_t entry, float current);
    void Write(size_t entry, float value);
    void RefreshPoint(size_t k);
    void RefreshAll();

    std::vector<int32_t> mIds;
    EnvelopeEditorAttributes mAttributes;
    // Stage times t1 .. t4 (index 0 unused) and levels of points 0 .. 4.
    std::array<float, kPointCount> mTime{};
    std::array<float, kPointCount> mLevel{};
    std::array<float, kPointCount> mX{};
    int32_t mSwitch = 0;
    int32_t mHandleSize = 0;
    // -1 for none, else 1 .. 5 for points 0 .. 4.
    int32_t mGrabbed = -1;
    float mPressTime = 0.0f;
    float mPressLevel = 0.0f;
    juce::Point<float> mPressAt;
    int32_t mDivisor = -1;
};
} // namespace Kestavo::JuceKestavoLib
