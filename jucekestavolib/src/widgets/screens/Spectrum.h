#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "FftSetup.h"
#include "math/mapping/ExponentialPotardMapping.h"
#include "widgets/filterScreen/GLGeometry.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class FeedbackStreamBuffer;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * Writes count values from `from` to `to`: mode 0 with a constant difference, mode 2 with a
 * constant ratio (each value the previous one times it); the last value is `to`. A count below 2
 * writes `from` alone (nothing for 0). @thread any
 */
void FillSpacedValues(float from, float to, int32_t mode, float* out, size_t count);

/**
 * The fast base-10 logarithm of the spectrum's axis: x = 2^e (1 + m), L(x) = ((0.049381733 m -
 * 0.18264623) m + 0.4342945) m + 0.30103 e. Values that are not positive give -45 (below any
 * float's logarithm). @thread any
 */
float FastLog10(float x);

/**
 * "spectrum": the magnitude spectrum of one or more feedback streams of the engine, drawn over a
 * frequency grid with dB lines and labels in the editor's OpenGL pass.
 *
 * Analysis (message thread, on the widget's timer): every stream's new samples are cut into
 * overlapping frames of n samples (Hann window, hop from "overlap-factor" or "hop-size-ms", else
 * n / 2), transformed (FftSetup, FFTW) and reduced to one peak per display point (P points, one
 * per pixel column between the paddings); the peaks are smoothed with alpha = 1 - exp(-2.2 hop /
 * time average) and read in dB (never below -300). A silent frame only decays the smoothed
 * values. Samples that are not finite are taken as 0.
 *
 * Streams: the widget asks each parameter's controller for its live stream
 * (IParameterController::GetFeedbackStream) at every pull, never reading the parameter's bytes as
 * an address; while any stream is missing nothing is pulled. A stream whose rate changed sets the
 * analysis up again.
 *
 * Drawing: RenderOpenGL draws the dB lines, the frequency lines and the curves (five display
 * modes) with y upwards (downwards with "flip-curve") and leaves its projection in place for
 * derived screens; PaintSmartComponent paints the frequency and dB labels through JUCE. The
 * timer's analysis and RenderOpenGL both run under the message-manager lock (the root view renders
 * its OpenGL children with it held), so the analysis state needs no lock of its own.
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class Spectrum : public DeclarativeUI::SmartComponent,
                 public DeclarativeUI::IViewControlled,
                 public juce::Timer
{
public:
    enum DisplayMode : int32_t
    {
        kCurve = 0,
        kGradient = 1,
        kPlainCurve = 2,
        kCurveGradient = 3,
        kPlainCurveOutlined = 4,
    };

    /** The largest "window-size-samples": each stream keeps 2 n floats. */
    static constexpr uint64_t kMaxWindowSize = 65536;
    /** A window that follows the rate grows at most 4 times (176.4 and 192 kHz). */
    static constexpr uint64_t kMaxRateMultiplier = 4;
    /** Levels never read below this. */
    static constexpr float kSilentDb = -300.0f;
    /** The dB range's "no value yet" of the auto scale. */
    static constexpr float kNoDb = std::numeric_limits<float>::max();

    /** One dB label of the software painting: its text and rectangle. */
    struct AmplitudeLabel
    {
        std::string mText;
        juce::Rectangle<int> mBounds;
    };

    /**
     * Binds one controller per stream parameter (the ids are moved in), sizes the per-stream
     * lists and registers the slots. A parameter that carries no data throws CException
     * "Spectrum : " + its name + " param must be a stream data.".
     */
    Spectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             std::vector<uint32_t>&& streamIds, float alphaMappingOrder);
    ~Spectrum() override;

    /**
     * "spectrum": the stream parameters ("param" or a parameter list; none throws name + ":
     * Stream parameter ID is mandatory."), "alpha-mapping-order" (4; 0 throws), the widget, then
     * ReadAttributes with the stream count.
     */
    static std::unique_ptr<Spectrum> Create(const XmlNode* node, const std::string& name,
                                            DeclarativeUI::SShared& shared);

    /** With "db-auto-scale" a press restarts the dB range; no mouse signals. */
    void mouseDown(const juce::MouseEvent& event) override;

    /** Binds every stream (UpdateViewFromModel of each id). */
    void UpdateAfterChildrenLoading() override;
    /** Starts the pull timer. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    /** The frequency labels and the dB labels. */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** Grid and curves in the component's own projection, which it leaves in place. */
    void RenderOpenGL() override;
    /** Point count from the width and the padding, per-stream buffers, analysis set-up. */
    void LayoutChildren() override;

    /**
     * The widget's attributes (the node, then its predefined style). Errors are CException
     * naming the widget.
     */
    virtual void ReadAttributes(const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared, size_t streamCount);

    /** A stream parameter changed (-1: every one): stop the timer, look the stream up, set the
        analysis up for its rate, restart the timer; no stream leaves the timer stopped. */
    void UpdateViewFromModel(int32_t id) override;

    /** Pulls while the widget shows on screen; asks for a redraw when a frame completed. */
    void timerCallback() override;

    /** Analysis set-up for a rate (0 or less ignored). */
    void SetSampleRate(float rate);

    /** Reads every stream's new samples into frames and analyses the complete ones; false when
        no frame completed or some stream is missing. */
    bool PullStreams();

    /** Display-point position of a frequency (Hz) on the current axis. */
    float FrequencyToX(float hz) const;

    /** The lowest and highest frequencies (Hz) of the current axis, as FrequencyToX maps them. */
    float GetLowestDisplayedFrequency() const { return mGridMinFrequency; }

    float GetHighestDisplayedFrequency() const;

    /** Vertices, stroke and fill of stream s for the current levels and dB range; false when
        the dB range is empty (nothing to draw). */
    bool BuildCurveVertices(size_t s);

    // Slot bodies (indexes from 1; others are logged on "gui" and change nothing).
    void SetSpectrumColour(const std::string& hex);
    void SetSpectrumColourForIndex(const std::string& hex, int index);
    void SetSpectrumOutlineColourForIndex(const std::string& hex, int index);
    void DisplaySpectrum(int index, int show);
    void SetDbScale(int minimum, int maximum);

protected:
    // What derived screens read.
    float GetSampleRate() const { return mSampleRate; }

    const std::vector<float>& GetPointFrequencies() const { return mPointFrequencies; }

    const std::vector<float>& GetPointEdges() const { return mPointEdges; }

    float GetPaddingRatio() const { return mPaddingRatio; }

    int32_t GetPullPeriodMs() const { return mPullPeriodMs; }

    int32_t GetDbLinesInterval() const { return mDbLinesInterval; }

    /** Per-point buffers, grid lines and labels for the current rate, size and axis. */
    void BuildFrequencyGrid();
    /** Transforms the FFT input and smooths stream s's peaks into its levels. */
    void AnalyseFrame(size_t s);
    /** One column per point, the stream colour's alpha scaled by the point's gradient value. */
    void DrawGradientColumns(size_t s);
    /** One quad from the stream colour at the bottom to transparent at the top. */
    void DrawPrettyAlphaFill(size_t s);
    /** The font size of the widget's text drawable. */
    float GetFontSize() const;

private:
    friend class SpectrumTestAccess;

    /** The grid's dB range (top, bottom): -180 and -220 while the auto scale has no value. */
    std::pair<float, float> GetGridRange() const;

    /** The dB values of the horizontal lines RenderOpenGL draws now. */
    std::vector<int32_t> GetDbLineLevels() const;

    /** The dB labels PaintSmartComponent paints now (none in gradient mode or when hidden). */
    std::vector<AmplitudeLabel> GetAmplitudeLabels() const;

    struct StreamState
    {
        std::vector<float> mFrame;   // 2 n, the second half always zero
        std::vector<float> mOverlap; // n - hop
        uint64_t mFill = 0;
        std::vector<float> mSmoothed; // P, linear
        std::vector<float> mLevels;   // P, dB
        std::vector<GLPoint> mVertices;
        std::vector<GLPoint> mGradientVertices;
        std::vector<float> mStroke;
        std::vector<float> mFill2D; // the fill polygon, P + 2 vertices
    };

    void RegisterSpectrumSlots();
    void RedrawAfterChange();
    bool HasIndex(int index, const char* slot) const;
    /** Whether the dB range has values (the auto scale's sentinels replaced). */
    bool HasDbRange() const;
    /** The effective top of the axis: min(maximum frequency, rate / 2 - ceil(bin width)). */
    float EffectiveMaxFrequency() const;
    void ResetAutoScale();
    void DrawStroke(const std::vector<float>& strip, juce::Colour colour) const;

    std::vector<uint32_t> mStreamIds;

    // Configuration.
    bool mLogarithmic = true;
    float mMinFrequency = 1.0f;
    float mMaxFrequency = 22050.0f;
    uint64_t mWindowSize = 16384;
    bool mWindowFollowsRate = false;
    float mOverlapFactor = -1.0f;
    float mHopSizeMs = -1.0f;
    float mTimeAverageMs = 70.0f;
    float mTiltAmount = 0.0f;
    float mTiltCentre = 1000.0f;
    int32_t mDbLinesInterval = 12;
    std::vector<bool> mDisplayed;

    // Analysis state.
    float mSampleRate = 0.0f;
    uint64_t mN = 16384;
    uint64_t mHop = 16384;
    std::vector<float> mWindow;
    float mWindowGain = 1.0f;
    std::unique_ptr<FftSetup> mFft;
    std::vector<float> mFftInput;
    std::vector<float> mFftOutput;
    std::vector<StreamState> mStreams;
    std::vector<FeedbackStreamBuffer*> mStreamData; // looked up at every pull, not owned
    float mBinWidth = 0.0f;
    uint64_t mBinCount = 0;
    std::vector<float> mMagnitudes; // n / 2 + 1
    std::vector<float> mPointFrequencies;
    std::vector<float> mPointEdges;
    std::vector<float> mPeaks;
    std::vector<float> mTiltGains;
    std::vector<bool> mHasData;
    float mAlpha = 1.0f;
    float mGridMinFrequency = 1.0f;
    float mGridMaxFrequency = 22050.0f;
    std::vector<float> mMinorLines;
    std::vector<float> mMinorShort;
    std::vector<float> mLabelledLines;
    std::vector<std::string> mLabelTexts;
    int32_t mMinorLineCount = 0;
    int32_t mLabelledLineCount = 0;

    // Look.
    int32_t mDisplayMode = kCurve;
    std::vector<juce::Colour> mStreamColours{juce::Colour(0x00FFFFFFu)};
    std::vector<juce::Colour> mOutlineColours{juce::Colour(0x00FFFFFFu)};
    juce::Colour mGridColour{0xFF4F4F4Fu};
    juce::Colour mGridHighlightColour{0xFF717171u};
    juce::Colour mBoldLinesColour{0xFF717171u};
    juce::Colour mAmplitudeLabelsColour{0xFF717171u};
    float mCurveThickness = 4.0f;
    bool mFlipCurve = false;
    bool mFillPrettyAlpha = false;
    bool mClipCurveInBounds = true;
    bool mDisplayFrequencyLabels = true;
    bool mDisplayVerticalLines = true;
    bool mDisplayAmplitudeLabels = true;
    bool mFrequencyLabelsOnTop = true;
    bool mDbAutoScale = false;
    bool mExponentialAlphaMapping = false;
    float mMinDb = -160.0f;
    float mMaxDb = 0.0f;
    float mPaddingRatio = 0.0f;
    int32_t mPullPeriodMs = 10;
    MappingTools::ExponentialPotardMapping mAlphaMapping;
    size_t mPointCount = 0;
};
} // namespace Kestavo::JuceKestavoLib
