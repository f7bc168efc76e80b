#pragma once

#include "widgets/displays/Oscilloscope.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * "opengl_oscilloscope": the oscilloscope drawn in the editor's OpenGL pass as a glowing curve in
 * 0x46FFC6 inside an envelope band, without the texts. In its own projection over the component,
 * y upwards from the bottom edge (a positive sample above the centre line, as the software scope
 * draws it): the curve's outline, its glow and the envelope of blocks of width / 15 columns (at
 * least one), as quad bands fading towards their outer lines.
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock, as
 * the timer's reads do, so the display values need no lock of their own)
 */
class OpenGLOscilloscope : public Oscilloscope
{
public:
    static constexpr uint32_t kBandColour = 0x46FFC6u;

    OpenGLOscilloscope(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds);

    /** "opengl_oscilloscope": as "oscilloscope". Failures are CException. */
    static std::unique_ptr<OpenGLOscilloscope> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    /** SmartComponent's own painting only: no software curve and no texts. */
    void PaintSmartComponent(juce::Graphics& g) override;
    void RenderOpenGL() override;

    /** Columns per envelope block: width / 15, at least one. */
    int32_t GetBlockWidth() const;

protected:
    /** Asks for an OpenGL frame. */
    void DisplayChanged() override;
};
} // namespace Kestavo::JuceKestavoLib
