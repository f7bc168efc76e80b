/*
 * Turns the scope's display values into a glowing curve, drawn with OpenGL as pairs of outlines
 * joined by colour bands. DisplayChanged asks for a frame, and RenderOpenGL then walks the values
 * once, building all outlines side by side before it draws anything. Outlines that share a band
 * get their points in the same steps, so their indices match.
 */
#include "widgets/displays/OpenGLOscilloscope.h"

#include "widgets/filterScreen/GLDrawing.h"

#include <algorithm>
#include <cmath>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// One fixed hue with varying alpha: a band with alpha 0 on its outer line fades out without
// changing colour.
juce::Colour BandColour(juce::uint8 alpha)
{
    return juce::Colour(static_cast<juce::uint8>(0x46), static_cast<juce::uint8>(0xFF),
                        static_cast<juce::uint8>(0xC6), alpha);
}
} // namespace

OpenGLOscilloscope::OpenGLOscilloscope(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& paramIds)
    : Oscilloscope(name, generator, paramIds)
{
    SetNeedsGLRepaint(true);
}

std::unique_ptr<OpenGLOscilloscope> OpenGLOscilloscope::Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    return CreateScope<OpenGLOscilloscope>(node, name, shared);
}

void OpenGLOscilloscope::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
}

void OpenGLOscilloscope::DisplayChanged()
{
    MarkForGLRedraw();
}

int32_t OpenGLOscilloscope::GetBlockWidth() const
{
    // RenderOpenGL uses the result as a divisor, so a component narrower than 15 pixels must still
    // get 1 and not 0.
    return std::max(getWidth() / 15, 1);
}

void OpenGLOscilloscope::RenderOpenGL()
{
    using namespace juce::gl;
    if (FindGLContext() == nullptr)
    {
        return;
    }
    const int width = getWidth();
    const int height = getHeight();
    glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies the current matrix, so without the reset each frame would add to the
    // projection of the one before.
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -10.0, 10.0);

    const std::vector<float>& display = GetDisplayValues();
    const auto columns = static_cast<int32_t>(display.size());
    // g is both the centre line and the height of a full-scale sample. At height 200, g is 100, h
    // 30 and l 10, and a value of 0.5 at zoom 1 lies at y = 150.
    const float g = static_cast<float>(height) / 2.0f;
    const float h = 0.3f * g;
    const float l = 0.1f * g;
    const int32_t s = GetBlockWidth();
    const float f = std::max(GetRenderScale() * 3.4f, 1.5f);
    const float zoom = GetZoom();
    const auto curveAt = [&](int32_t x) { return g + g * display[static_cast<size_t>(x)] * zoom; };

    // Every outline starts on the centre line at x = 0, whatever the first value is, so none is
    // empty even without display values.
    std::vector<GLPoint> curve{{0.0f, g}};
    std::vector<GLPoint> glowUp{{0.0f, g + l}};
    std::vector<GLPoint> glowDown{{0.0f, g - l}};
    std::vector<GLPoint> outlineUp{{0.0f, g + f}};
    std::vector<GLPoint> outlineDown{{0.0f, g - f}};
    std::vector<GLPoint> envelopeTop{{0.0f, g + h}};
    std::vector<GLPoint> envelopeBottom{{0.0f, g - h}};
    std::vector<GLPoint> envelopeMiddle{{0.0f, g}};
    float lowest = g;
    float highest = g;
    // The slope needs the following column, so the loop stops one short of the end; with fewer
    // than three columns it does not run.
    for (int32_t x = 1; x + 1 < columns; ++x)
    {
        const float y = curveAt(x);
        const float slope = curveAt(x + 1) - y;
        // Scales the normal (-slope, 1) to unit length, so the outline keeps the distance f on
        // steep parts too: slope 0.75 gives k = 0.8 and an offset of (-0.6 f, 0.8 f).
        const float k = 1.0f / std::sqrt(slope * slope + 1.0f);
        const auto fx = static_cast<float>(x);
        curve.push_back({fx, y});
        glowUp.push_back({fx, y + l});
        glowDown.push_back({fx, y - l});
        outlineUp.push_back({fx - f * slope * k, y + f * k});
        outlineDown.push_back({fx + f * slope * k, y - f * k});
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // Closes a block after s columns: at width 300, s is 20, the first block ends at x = 19
        // and its point is placed at 9.
        if ((x + 1) % s == 0)
        {
            const int32_t middle = x - s / 2;
            const auto fm = static_cast<float>(middle);
            envelopeTop.push_back({fm, highest + h});
            envelopeBottom.push_back({fm, lowest - h});
            envelopeMiddle.push_back({fm, curveAt(middle)});
            // The next block starts from this column's height, so its extremes include the point
            // where the two meet.
            lowest = y;
            highest = y;
        }
    }
    // Closes the columns left after the last full block; the max keeps x at 0 when there are no
    // values.
    const auto last = static_cast<float>(std::max(columns - 1, 0));
    envelopeTop.push_back({last, highest + h});
    envelopeBottom.push_back({last, lowest - h});
    envelopeMiddle.push_back({last, (highest + lowest) / 2.0f});

    // The wide, faint bands are drawn first and the opaque curve last, so that the envelope and
    // glow do not cover it.
    DrawQuadBand(envelopeTop, BandColour(0), envelopeMiddle, BandColour(20));
    DrawQuadBand(envelopeBottom, BandColour(0), envelopeMiddle, BandColour(20));
    DrawQuadBand(glowUp, BandColour(0), curve, BandColour(51));
    DrawQuadBand(glowDown, BandColour(0), curve, BandColour(51));
    DrawQuadBand(outlineUp, BandColour(13), curve, BandColour(255));
    DrawQuadBand(outlineDown, BandColour(13), curve, BandColour(255));
}
} // namespace Kestavo::JuceKestavoLib
