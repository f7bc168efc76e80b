#pragma once

#include "widgets/basic/Slider.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

/** What an "opengl_knob" adds to a slider's attributes. */
struct SOpenGLSliderAttribute
{
    /** "disc_color": the value arc's outer band, the pointer and the dots; transparent black by
        default. */
    juce::Colour mDiscColour{0x00000000u};
    /** "bipolar": the value arc runs from the middle of the travel. */
    bool mBipolar = false;
};

/**
 * "opengl_knob": a stand-alone slider (dragged, clicked and learned as a "knob") drawn in the
 * editor's OpenGL pass: a dark ring with a lighter segment over the gap of its travel, end dots,
 * the value arc (from the start of the travel, or from its middle when bipolar), and a pointer in
 * the disc colour. The travel is 300 degrees from 120 (value 0) through 270 (0.5, straight up) to
 * 420 (value 1), angles turning clockwise on screen from the +x axis. While a MIDI-learn mode
 * shows the knob, its colours go half-way towards the learn colour, and a selected knob gets a
 * 4-pixel black frame. @thread message (RenderOpenGL: the OpenGL render thread holding the
 * message-manager lock)
 */
class OpenGLSlider : public Slider, public SOpenGLSliderAttribute
{
public:
    static constexpr uint32_t kDarkColour = 0xFF252525u;
    static constexpr uint32_t kRingColour = 0xFF373737u;

    OpenGLSlider(const std::string& name, const SliderAttribute& attributes,
                 DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& paramIds);

    /**
     * The parameters, the slider's attributes, images and binding as a "knob" (MIDI learn
     * through midi, which may be null), then ReadAttributes. Failures are CException.
     */
    static std::unique_ptr<OpenGLSlider> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared,
                                                IMidiAssignmentManager* midi);

    /** "disc_color" (a colour) and "bipolar" (an expression, non-zero meaning true), each from
        the node, then from its predefined style. */
    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** The slider's update, then a repaint and an OpenGL frame. */
    void UpdateViewFromModel(int32_t id) override;

    void RenderOpenGL() override;

    /** The learn colour and frame of the last OpenGL frame. */
    juce::Colour GetLastLearnColour() const { return mLastLearnColour; }

    bool GetLastFrameFlag() const { return mLastFrame; }

    /** The value angle in radians of a normalized value: 300 degrees of travel from 120. */
    static float ValueAngle(float value) { return value * 5.2359877f + 2.0943952f; }

private:
    juce::Colour mLastLearnColour{0x00FFFFFFu};
    bool mLastFrame = false;
};
} // namespace Kestavo::JuceKestavoLib
