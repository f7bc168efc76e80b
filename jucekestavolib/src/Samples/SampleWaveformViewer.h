#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "SndfileWrapper.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "samplewaveformviewer": the waveform of the sample file whose UTF-8 path a data parameter
 * holds, read through SndfileWrapper (a stereo file keeps its right channel), reduced to one
 * upper and lower value per pixel column, or to one point per sample when fewer samples than
 * pixels are visible, and drawn in the OpenGL pass (y down) as a centre line, the outline and a
 * glow band, grown from the centre line over eleven ticks of 33 ms after each load.
 *
 * A path change starts timer 0 (interval 0): several changes before it fires load only the last
 * path. Signals: "ZoomChanged" (length, start; after a load and after the next frame),
 * "LengthChanged" (seconds), "SampleLength" (frames), "SampleLengthAndSR" (frames, rate),
 * "EmptySample" (1 for an empty path, at every path change), "ClickOnEmptyWaveform" (a press
 * while no path is set). Slot "NewZoom" (length, start).
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class SampleWaveformViewer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlled,
                             public juce::MultiTimer
{
public:
    static constexpr int kLoadTimer = 0;
    static constexpr int kFadeTimer = 1;
    static constexpr int kFadeIntervalMs = 33;

    SampleWaveformViewer(const std::string& name,
                         DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId);
    ~SampleWaveformViewer() override;

    /** "samplewaveformviewer": the path parameter ("param", required), then the colours. */
    static std::unique_ptr<SampleWaveformViewer>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** "curve-color" and "glow-color" (default 0x00000000), from the node or its style. */
    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** SndfileWrapper::open on the member file. */
    virtual bool OpenFile(const std::string& path);
    /** The whole file, one value per frame (the right channel of a stereo file); the value
        count, or 0 on a failed or short read. */
    virtual double ReadSamples(std::vector<float>& samples);
    /** Reads the file of path; true on success (an empty path clears the samples). */
    virtual bool LoadSample(const std::string& path);

    /** The outline for the zoom window and width; clears the recompute request. */
    void ComputeWaveform();

    void mouseDown(const juce::MouseEvent& event) override;
    /** Publishes the length. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void RenderOpenGL() override;
    /** Recomputes the outline at once (the base layout does not run). */
    void LayoutChildren() override;
    /** The path parameter's data, read up to its first zero byte, as the requested path. */
    void UpdateViewFromModel(int32_t id) override;
    void timerCallback(int timerId) override;

    /** zoom start = start, zoom end = start + length; ignored unless both are finite. */
    void SetZoom(double length, double start);

private:
    friend class SampleWaveformViewerTestAccess;

    void PublishLength();
    void EmitZoom(double length, double start);

    int32_t mParamId;
    SndfileWrapper mFile;
    std::string mRequestedPath;
    std::string mShownPath;
    std::vector<float> mSamples;
    double mSampleCount = 0.0;
    double mSampleRate = 0.0;
    double mZoomStart = 0.0;
    double mZoomEnd = 1.0;
    float mFadeProgress = 1.0f;
    float mFadeValue = 1.0f;
    bool mPointMode = false;
    std::vector<std::pair<float, float>> mPoints;
    std::vector<float> mTops;
    std::vector<float> mBottoms;
    bool mDirty = true;
    bool mZoomToReport = true;
    int32_t mLoadCount = 0;
    juce::Colour mCurveColour{0x00000000u};
    juce::Colour mGlowColour{0x00000000u};
    std::vector<float> mVertices;
    std::vector<float> mColours;

    boost::signals2::signal<void(double, double)> mZoomChanged;
    boost::signals2::signal<void(double)> mLengthChanged;
    boost::signals2::signal<void(int)> mSampleLength;
    boost::signals2::signal<void(double, double)> mSampleLengthAndSR;
    boost::signals2::signal<void(int)> mEmptySample;
    boost::signals2::signal<void()> mClickOnEmptyWaveform;
};
} // namespace Kestavo::JuceKestavoLib
