#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "graphics/ColourWithStateVariants.h"
#include "widgets/screens/AxisLockedDrag.h"
#include "widgets/screens/Spectrum.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * "filterscreen_lofi": the display of a sample-rate reduction effect over the spectrum of its
 * input and output streams. A vertical bar marks the Nyquist frequency of the reduced rate
 * ("freq" / 2); the optional filters before and after the reduction are drawn as curves whose
 * corner lies (2 v - 1) * 4 octaves from that frequency, the post-filter with a translucent fill.
 * Dragging edits "freq-cont" horizontally and "jitter" vertically (15-pixel threshold, 1/750 of
 * the range per pixel); the axis lock of a drag is kept for the next one.
 *
 * "SetDisplayMode" emphasises one filter: "pre-filter" (mode 1) draws the pre-filter on top at
 * full alpha, "post-filter" (mode 2) the pre-filter at a quarter alpha below the post-filter;
 * "idle" returns to mode 0 once 300 ms have passed without another "idle" (the countdown runs in
 * the spectrum's timer).
 *
 * Curves are rebuilt lazily in RenderOpenGL when a parameter or the layout changed them.
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class LoFiFilterScreen : public Spectrum, public DeclarativeUI::ISmartComponentListener
{
public:
    /** Entries of the own parameter list, in the order of the element's titles. */
    enum OwnParam : size_t
    {
        kFreq = 0,
        kFreqCont = 1,
        kJitter = 2,
        kPreFilterOn = 3,
        kPreFilterFreq = 4,
        kPostFilterOn = 5,
        kPostFilterFreq = 6,
        kOwnParamCount = 7,
    };

    static constexpr int32_t kDragThreshold = AxisLockedDrag::kThreshold;
    static constexpr float kDragPerPixel = 1.0f / 750.0f;
    static constexpr int64_t kIdleDelayMs = 300;
    /** Octaves each filter's offset spans either side of the Nyquist frequency. */
    static constexpr float kOffsetOctaves = 4.0f;

    using Clock = std::chrono::steady_clock;

    /** streamIds: "audio-input", "audio-output"; ownIds: the seven entries of OwnParam. */
    LoFiFilterScreen(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     std::vector<uint32_t>&& streamIds, const std::vector<int32_t>& ownIds);
    ~LoFiFilterScreen() override;

    /**
     * The nine titles are required in the order "audio-input", "audio-output", "freq",
     * "freq-cont", "jitter", "pre-filter-on", "pre-filter-freq", "post-filter-on",
     * "post-filter-freq"; the first missing one throws CException title + " param not defined".
     */
    static std::unique_ptr<LoFiFilterScreen> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    /** The spectrum's press, then the start of a drag. */
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    /** SmartComponent's release (signals, listeners), the cursor put back, the edit closed; the
        axis lock stays for the next drag. */
    void mouseUp(const juce::MouseEvent& event) override;
    void RenderOpenGL() override;
    void LayoutChildren() override;
    /** The spectrum's attributes for two streams, then "nyquist-color", "nyquist-thickness",
        "filter-curve-color" and "filter-curve-thickness". */
    void ReadAttributes(const XmlNode* node, const std::string& name,
                        DeclarativeUI::SShared& shared, size_t streamCount) override;
    void UpdateViewFromModel(int32_t id) override;
    /** Readiness, the idle countdown, then the spectrum's pull. */
    void timerCallback() override;

    /** "SetDisplayMode": "idle", "pre-filter" or "post-filter"; other texts change nothing. */
    void SetDisplayMode(const std::string& mode);

    /** Rebuilds the strips whose recompute flag is set (RenderOpenGL's first step). */
    void RecomputeFilters();

    /** The corner (Hz) of a filter offset by octaves from the Nyquist frequency, within the
        spectrum's displayed frequencies. */
    float CornerFrequency(float octaves) const;

    /** Height of the curve (pixels, y upwards) at f for a corner c: 0.9 h at 0 dB, 0 at -6 dB. */
    static float CurveHeight(float f, float corner, float height);

private:
    friend class LoFiFilterScreenTestAccess;

    /** The variant a colour shows now: disabled, else hovered, else normal. */
    juce::Colour CurrentColour(const ColourWithStateVariants& colour);
    float OwnValue(OwnParam entry);
    void BuildCurve(float offset, std::vector<GLPoint>& points, std::vector<float>& strip);
    void DrawPreFilter(juce::Colour colour);
    void DrawPostFilter(juce::Colour colour);

    bool mSpectrumReady = false;
    std::vector<int32_t> mOwnParamIds;
    int32_t mFilterDisplayMode = 0;
    float mNyquistFrequency = 22050.0f;
    bool mPreFilterOn = false;
    float mPreFilterOffset = 0.0f;
    bool mPostFilterOn = false;
    float mPostFilterOffset = 0.0f;
    ColourWithStateVariants mNyquistColour{juce::Colour(0xFFFFFFFFu),
                                           juce::Colour(0xFFFFFFFFu),
                                           false,
                                           juce::Colour(0xFFFFFFFFu),
                                           false,
                                           juce::Colour(0xFFFFFFFFu)};
    float mNyquistThickness = 1.5f;
    std::vector<float> mPreFilterStrip;
    std::vector<float> mPostFilterStrip;
    std::vector<float> mPostFilterOutline;
    ColourWithStateVariants mCurveColour{juce::Colour(0xFF0000FFu),
                                         juce::Colour(0xFF0000FFu),
                                         false,
                                         juce::Colour(0xFF0000FFu),
                                         false,
                                         juce::Colour(0xFF0000FFu)};
    float mCurveThickness = 2.0f;
    bool mPreFilterRecompute = false;
    bool mPostFilterRecompute = false;
    bool mIdlePending = false;
    Clock::time_point mIdleTimeStamp = Clock::now();
    AxisLockedDrag mDrag;

    // The curve points of the last rebuild (one per spectrum point), reused between rebuilds.
    std::vector<GLPoint> mPrePoints;
    std::vector<GLPoint> mPostPoints;
    int32_t mPreFilterBuilds = 0;
    int32_t mPostFilterBuilds = 0;
    DragGestures mGestures{[this](int32_t id) -> DeclarativeUI::IParameterController&
                           { return GetController(id); }};
};
} // namespace Kestavo::JuceKestavoLib
