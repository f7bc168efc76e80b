#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/filterScreen/GLGeometry.h"
#include "xml_tools.h"

#include <boost/circular_buffer.hpp>
#include <cstddef>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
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
 * "streamfeedbacktracer": a scrolling history of the engine's feedback streams, one column per
 * pixel. Audio streams (indices 0 .. A-1) are drawn as a filled envelope between each column's
 * minimum and maximum, value streams (A .. A+V-1) as a thick line.
 *
 * Streams: the widget asks each parameter's controller for its live stream
 * (IParameterController::GetFeedbackStream) at every poll, never reading the parameter's bytes as
 * an address; a missing stream is "unbound" and the timer keeps polling at 100 ms. Each poll
 * takes, from every stream, the same whole number of columns of samples (the slowest stream
 * decides), inverts them when asked and appends them to the stream's history, which holds
 * seconds shown x rate samples (the oldest drop out). Samples that are not finite count as 0.
 *
 * Drawing: RenderOpenGL computes only the new columns of each stream (the rest scrolls), then
 * draws the base line, the audio fills and outlines and the value lines and gradients, y upwards
 * from the bottom edge; PaintSmartComponent paints the grid through JUCE from the same layout
 * values. The timer and RenderOpenGL both run under the message-manager lock (the root view
 * renders its OpenGL children with it held), so the histories need no lock of their own.
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class StreamFeedbackTracer : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::IViewControlledWithParamList,
                             public juce::Timer
{
public:
    enum ValueComputingType : int32_t
    {
        kMiddle = 0,
        kMin = 1,
        kMax = 2,
    };

    /** "nb-seconds-shown" above this is refused: a history allocates seconds x rate floats. */
    static constexpr float kMaxSecondsShown = 60.0f;
    /** "nb-audio-streams" and "nb-val-streams" above this are refused. */
    static constexpr uint64_t kMaxStreamsPerKind = 32;
    /** Poll periods (ms) while showing, and while hidden or unbound. */
    static constexpr int kShowingPeriodMs = 20;
    static constexpr int kIdlePeriodMs = 100;

    /** What a stream keeps, in the order of the tracer's per-stream lists. */
    struct StreamState
    {
        FeedbackStreamBuffer* mStream = nullptr; // asked at every poll, not owned
        boost::circular_buffer<float> mHistory;
        juce::Colour mColour;
        float mDefault = 0.0f;
        bool mInvert = false;
        float mThickness = 2.0f;
        bool mVisible = true;
        bool mMirror = false;
        /** W (value) or 2 W (audio: the top left to right, then the bottom back) points. */
        std::vector<GLPoint> mPoints;
        std::vector<float> mCurve;
        std::vector<float> mGradientPolygon;
        // Audio streams.
        bool mPlain = false;
        juce::Colour mLineColour{0x00FFFFFFu};
        std::vector<float> mOutline;
        // Value streams.
        bool mGradient = false;
        float mGradientAlpha = 0.7f;
        int32_t mValueType = kMiddle;
    };

    /**
     * roleNames are the parameter entries the widget requires (each must be declared, else the
     * required-entry check throws); streamIds the stream parameters' ids, audio streams first.
     * Every stream parameter must carry data, else CException "StreamFeedbackTracer : " + its
     * name + " param must be a stream data.".
     */
    StreamFeedbackTracer(const std::string& name,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<std::string>& roleNames,
                         const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                         float secondsShown, uint64_t audioCount, uint64_t valueCount,
                         std::vector<int32_t> streamIds);
    ~StreamFeedbackTracer() override;

    /** "streamfeedbacktracer": counts, entries "AudioStream<i>" and "ValStream<i>", then
        ReadAttributes. */
    static std::unique_ptr<StreamFeedbackTracer>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Binds every stream, then polls at 100 ms. */
    void UpdateAfterChildrenLoading() override;
    /** The grid, and nothing else. */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** New columns, then the curves; nothing without a context or while not showing. */
    void RenderOpenGL() override;
    /** Paddings, point lists and every column again. */
    void LayoutChildren() override;
    /** Every column again; shown after being hidden, the histories restart and the first pull
        drops what piled up meanwhile. */
    void NotifyShowingChanged(bool showing) override;

    /** The widget's attributes (the node, then its predefined style). */
    virtual void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** Binds stream id (-1: every stream); other ids change nothing. */
    void UpdateViewFromModel(int32_t id) override;

    /** Asks for the streams again, pulls while showing, and sets the next period. */
    void timerCallback() override;

    /** New histories for the rate, full of each stream's default; nothing for r <= 0. */
    void RebuildHistories(float rate);

    /** Takes what every stream has, in whole columns; false when a stream is missing. */
    bool Pull();

    /** The pending columns of every stream, then nothing pending. */
    void UpdateColumnGeometry();

    // Slot bodies.
    void ClearDisplayBuffers();
    void ShowStream(int index, int visible);

protected:
    /** The per-stream attributes of stream s (prefix "AudioStream<i>" or "ValStream<i>"). */
    void ReadStreamAttributes(size_t s, const XmlNode* node, const XmlNode* style,
                              DeclarativeUI::SShared& shared);
    /** Draws the base line and every visible stream in the current projection. */
    void DrawStreams(float width, float height);
    void DrawAudioStream(const StreamState& stream, float width, float height) const;
    void DrawValueStream(const StreamState& stream, float width, float height) const;

    /** Whether the component shows on screen: visible, its parents showing. */
    bool ShowsOnScreen() const { return isShowing(); }

private:
    friend class StreamFeedbackTracerTestAccess;

    bool IsAudioStream(size_t s) const { return s < mAudioCount; }

    /** Samples per column S of a pull: at least 1 (a history shorter than the width). */
    uint64_t GetSamplesPerColumn() const;

    /** The grid's line size in pixels: round(render scale x "grid-lines-thickness"). */
    int GetGridLineSize() const;

    void ComputeColumns(StreamState& stream, bool audio, uint64_t pending);
    float MapY(float value) const;
    /** The history of stream s from its stream's default, capacity ⌊rate x seconds⌋. */
    void ResetHistory(StreamState& stream) const;

    float mSecondsShown = 3.0f;
    uint64_t mAudioCount = 0;
    uint64_t mValueCount = 0;
    std::vector<int32_t> mStreamIds;
    float mRate = 0.0f;
    uint64_t mPending = 0;
    bool mBipolar = false;
    bool mResetRequest = false;
    float mRelativePadding = 0.05f;
    float mPaddingPx = 0.0f;
    float mDrawableHeight = 0.0f;
    juce::Colour mGridColour{0xFFFFE4C4u};
    float mGridThickness = 1.0f;
    std::vector<float> mXGrid;
    std::vector<float> mYGrid;
    std::vector<StreamState> mStreams;
    // The showing state the last poll or notification saw.
    bool mWasShowing = false;
    std::vector<float> mScratch;
};
} // namespace Kestavo::JuceKestavoLib
