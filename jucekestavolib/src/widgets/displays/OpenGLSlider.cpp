/*
 * Builds a knob from its XML node and draws it with OpenGL as arc bands. Create sets up
 * parameters, images and binding before it reads the knob's own attributes. A value change reaches
 * UpdateViewFromModel, which requests both a normal repaint and an OpenGL frame. RenderOpenGL then
 * reads the value and the MIDI-learn state afresh, so neither has to be stored between frames for
 * drawing.
 */
#include "widgets/displays/OpenGLSlider.h"

#include "DeclarativeUI/components/MidiAssignable.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/filterScreen/GLDrawing.h"

#include <algorithm>
#include <juce_opengl/juce_opengl.h>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Angles are in radians: the travel starts at 120 degrees and has its middle at 270, while the
// pointer is 7.2 degrees wide. The first two must agree with ValueAngle, or the value arc would no
// longer meet the pointer.
constexpr float kTwoPi = 6.2831853f;
constexpr float kTravelStart = 2.0943952f;
constexpr float kTravelMiddle = 4.712389f;
constexpr float kPointerSpan = 0.12566371f;
} // namespace

OpenGLSlider::OpenGLSlider(const std::string& name, const SliderAttribute& attributes,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds)
    : Slider(name, attributes, generator, paramIds)
{
    SetNeedsGLRepaint(true);
}

std::unique_ptr<OpenGLSlider> OpenGLSlider::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared,
                                                   IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const std::vector<int32_t> ids = SliderParamIds(params);
    // An id of -1 in first place means that no parameter was found, which is reported before any
    // slider is built.
    if (ids.front() == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    const SliderAttribute attributes = Slider::ReadAttributes(node, name, shared);
    auto slider = std::make_unique<OpenGLSlider>(name, attributes,
                                                 shared.GetParameterControllerGenerator(), ids);
    slider->LoadImages(attributes, "slider");
    slider->FitSizeToContent("image");
    slider->BindFromNode(node, shared, params, midi);
    slider->ReadAttributes(node, shared);
    slider->mLastLearnColour = juce::Colour(0x00FFFFFFu);
    slider->mLastFrame = false;
    return slider;
}

void OpenGLSlider::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // The present colour is passed as the default, so a missing attribute leaves it unchanged.
    mDiscColour = ReadColourAttributeOrDefault("disc_color", node, style, mDiscColour, shared);
    mBipolar = ReadOptionalNumberAttribute<double>("bipolar", node, style, 0.0,
                                                   std::numeric_limits<double>::max(),
                                                   &shared.GetDoubleConstants()) != 0.0;
}

void OpenGLSlider::UpdateViewFromModel(int32_t id)
{
    Slider::UpdateViewFromModel(id);
    repaint();
    MarkForGLRedraw();
}

void OpenGLSlider::RenderOpenGL()
{
    using namespace juce::gl;
    // Without an entry there is no controller to read the value from, so nothing is drawn.
    if (FindGLContext() == nullptr || GetEntryCount() == 0)
    {
        return;
    }
    const int width = getWidth();
    const int height = getHeight();
    // y downwards, as the component's own coordinates: the travel's gap is at the bottom.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, -10.0, 10.0);

    DeclarativeUI::IParameterController& controller = GetController(-1);
    // The value is clamped before it is snapped, and the snapped value sets the angle, so a
    // stepped parameter is shown on its steps. For example, 0.25 gives about 3.40 radians, or 195
    // degrees.
    const float v = SnapToDiscreteSteps(std::clamp(controller.GetValue(), 0.0f, 1.0f));
    const float phi = ValueAngle(v);

    juce::Colour dark(kDarkColour);
    juce::Colour ring(kRingColour);
    juce::Colour disc = mDiscColour;
    const MidiAssignable& learn = GetMidiAssignable(controller.GetParamId());
    const juce::Colour learnColour = learn.GetLearnOverlayColour();
    // An alpha of 0 means that there is no learn colour to show. Otherwise the colour is made
    // opaque first, so the half-way mix does not make the knob transparent.
    if (learnColour.getAlpha() != 0)
    {
        const juce::Colour opaque = learnColour.withAlpha(static_cast<juce::uint8>(255));
        dark = dark.interpolatedWith(opaque, 0.5f);
        ring = ring.interpolatedWith(opaque, 0.5f);
        disc = disc.interpolatedWith(opaque, 0.5f);
    }
    // Derived after the learn tint, so the arc's inner shade follows it: 30 percent disc colour
    // and 70 percent dark.
    const juce::Colour arc = disc.interpolatedWith(dark, 0.7f);

    const auto w = static_cast<float>(width);
    // All measures of the knob are fractions of the width; the height matters only for the
    // projection and the frame. At width 256 the centre is (128, 137), the ring runs from radius
    // 50 to 94 and a dot has radius 8.
    const GLPoint centre{w / 2.0f, w * 0.53515625f};
    const float inner = 0.1953125f * w;
    const float outer = 0.3671875f * w;
    const float dot = 0.03125f * w;
    DrawArcBand(40, centre, inner, dark, outer, dark, 0.0f, kTwoPi);
    // Covers the dark ring from 60 to 120 degrees, the part the travel leaves free. With y
    // pointing down, 90 degrees is the bottom.
    DrawArcBand(40, centre, inner, ring, outer, ring, 1.0471976f, kTravelStart);
    for (const float x : {0.24609375f, 0.75390625f})
    {
        DrawArcBand(15, {x * w, 0.91796875f * w}, dot, disc, 0.0f, disc, 0.0f, kTwoPi);
    }

    // Draws two adjoining bands: at width 256, radius 75 to 82 blends from dark to the arc shade,
    // and 82 to 94 is plain disc colour. Callers pass the smaller angle first.
    const auto valueArc = [&](float from, float to)
    {
        DrawArcBand(40, centre, 0.29296875f * w, dark, 0.3203125f * w, arc, from, to);
        DrawArcBand(40, centre, 0.3203125f * w, disc, outer, disc, from, to);
    };
    if (!mBipolar)
    {
        valueArc(kTravelStart, phi);
    }
    else
    {
        // At exactly 0.5 the bipolar arc has no length, so neither branch draws it.
        if (v < 0.5f)
        {
            valueArc(phi, kTravelMiddle);
        }
        else if (v > 0.5f)
        {
            valueArc(kTravelMiddle, phi);
        }
        // Marks the middle of the travel with a dot at the top.
        DrawArcBand(15, {w / 2.0f, 0.0390625f * w}, dot, disc, 0.0f, disc, 0.0f, kTwoPi);
    }

    // The pointer's span shifts with the value, so it stays inside the travel: at 0 it lies wholly
    // after phi, at 1 wholly before it, and at 0.5 it is centred.
    DrawArcBand(2, centre, 0.25390625f * w, disc, outer, disc, phi - kPointerSpan * v,
                phi + kPointerSpan * (1.0f - v));

    const bool frame = learn.ShowsLearnFrame() && isShowing();
    if (frame)
    {
        const auto h = static_cast<float>(height);
        glLineWidth(4.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(0.0f, h);
        glVertex2f(w, h);
        glVertex2f(w, 0.0f);
        glEnd();
        // Line width is state of the GL context and would otherwise carry over to whatever is
        // drawn next.
        glLineWidth(1.0f);
    }
    // Keeps what this frame showed for the getters; the drawing above does not depend on it.
    if (learnColour != mLastLearnColour)
    {
        mLastLearnColour = learnColour;
    }
    if (frame != mLastFrame)
    {
        mLastFrame = frame;
    }
}
} // namespace Kestavo::JuceKestavoLib
