#pragma once

#include "widgets/screens/StreamFeedbackTracer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * "env-follower-visualizer": a stream tracer over four seconds of an envelope follower, its
 * audio input ("audio-in") as the audio stream and its output ("env-follower-out") as the value
 * stream, with a horizontal line at the level of the "threshold" parameter (dB, drawn as linear
 * amplitude from the bottom edge; the tracer's padding does not apply to it).
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class EnvFollowerVisualizer : public StreamFeedbackTracer
{
public:
    /** The entries' ids come from the node's parameter attributes; all three are required. */
    EnvFollowerVisualizer(const std::string& name,
                          DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                          std::vector<int32_t> streamIds);

    static std::unique_ptr<EnvFollowerVisualizer>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** The tracer's frame, then the threshold line while it is shown. */
    void RenderOpenGL() override;

    /** The tracer's attributes, then "threshold-color" and "DisplayEnvFollowerThreshold". */
    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared) override;

    /** The threshold parameter sets the line; other ids bind streams as the tracer does. */
    void UpdateViewFromModel(int32_t id) override;

    /** Slot body: the line is shown for a value above 0. */
    void DisplayThreshold(int show);

    float GetThreshold() const { return mThreshold; }

    bool IsThresholdShown() const { return mThresholdShown; }

    juce::Colour GetThresholdColour() const { return mThresholdColour; }

    /** How many redraws the threshold asked for. */
    int GetThresholdRedrawRequests() const { return mThresholdRedrawRequests; }

    /** Row of the entries: the audio stream, the value stream, the threshold. */
    static constexpr size_t kThresholdRole = 2;

private:
    void RequestThresholdRedraw();

    float mThreshold = 0.0f;
    bool mThresholdShown = true;
    juce::Colour mThresholdColour{0xFFFFFFFFu};
    int mThresholdRedrawRequests = 0;
};
} // namespace Kestavo::JuceKestavoLib
