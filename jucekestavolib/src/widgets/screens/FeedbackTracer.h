#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/filterScreen/GLGeometry.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class OpenGLShaderProgram;
} // namespace juce

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** Collinear samples of the history: how many, and the value (0 to 1) at the run's end. A run
    of 0 samples marks where the history starts. */
struct FeedbackRun
{
    float mCount = 0.0f;
    float mValue = 0.0f;
};

/**
 * "feedbacktracer": the recent history of a feedback value the engine publishes as a data
 * parameter (blocks of 32-bit floats or bytes, one block per update), newest sample at the right
 * edge, drawn as a glowing curve through the shader "common/FeedbackTracer" in the editor's
 * OpenGL pass, with grid lines, graduations and a centre line painted in software over it.
 *
 * The history keeps the last "feedback-history-size" samples compressed into runs of collinear
 * samples (at most one run per 8 samples for smooth input, one per sample for noise). The data
 * updates, slots and software painting run on the message thread; RenderOpenGL runs in the root
 * view's frames that hold the message-manager lock, so the history and the vertex list shared
 * with it need no lock of their own.
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class FeedbackTracer : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum DataType : int32_t
    {
        kFloat = 0,
        kByte = 1,
    };

    /** A noisy input keeps one run per sample: the history is bounded by its size. */
    static constexpr uint64_t kMaxHistorySize = 1048576;
    /** The grid lines are counted in 8 bits. */
    static constexpr uint64_t kMaxGridCount = 254;
    /** Vertices drawn per frame, oldest first. */
    static constexpr size_t kMaxDrawnRuns = 1024;
    /** Zero points after the vertices, so that a batch of 64 points can always be read. */
    static constexpr size_t kVertexPadding = 64;

    /** Sets the GL-rendered flag and records the frame clock (AnimationClock). */
    FeedbackTracer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   int32_t paramId);

    /**
     * "feedbacktracer": "param", the widget, then its attributes (the node, then its predefined
     * style). A "feedback-data-type" other than "float" and "byte" throws name + ":
     * feedback-data-type unknown: " + the value; a history size above kMaxHistorySize or a grid
     * count above kMaxGridCount throws the reader's "too big".
     */
    static std::unique_ptr<FeedbackTracer> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    /** A thickness relative to the width becomes a fraction of the width. */
    void UpdateAfterChildrenLoading() override;
    /** Grid lines, borders, graduations and the centre line. */
    void PaintSmartComponent(juce::Graphics& g) override;
    /** Advances the pulse time; the curve through the shader (nothing for an empty history). */
    void RenderOpenGL() override;
    /** "ShowFeedback", "SetBipolar", "SetUnipolar" (int) and "SetFeedbackColor" (text). */
    bool CreateSlotOnDemand(const std::string& name) override;
    /** The first parameter's data block becomes new samples (ignored while hidden). */
    void UpdateViewFromModel(int32_t id) override;
    /** A new parameter at index 0 empties the history. */
    void OnParamIdChanged(int32_t index, int32_t id) override;

    /**
     * Trims the history to make room, appends the samples compressed into runs and decides on a
     * redraw: true when the GL render context was asked for one (a full, flat history that did
     * not change asks for none).
     */
    bool AppendSamples(const float* samples, size_t count);

    /** The grid colour, its alpha scaled for vertical grid line i of N. */
    juce::Colour GridLineColour(uint64_t i) const;

    /** The shader's uniforms of this frame (the program is current). */
    void SetShaderUniforms(juce::OpenGLShaderProgram& program) const;

    /** The start of every run and the end of the last one (at most kMaxDrawnRuns in all), then
        kVertexPadding zero points; the number of vertices. */
    size_t BuildVertices();

    /** The line width u in pixels. */
    float GetLineWidth() const;

    /** The height of a value in the curve's projection (y upwards). */
    float ValueToY(float value) const;

    /** The first x of the curve: floor((S - written) W / S). */
    float GetStartX() const;

    // Slot bodies.
    void ShowFeedback(int shown);
    void SetBipolar(bool bipolar);
    /** Hexadecimal ARGB; a text that does not start with a hexadecimal digit is refused (logged)
        and the colour stays. */
    void SetFeedbackColour(const std::string& hex);

private:
    friend class FeedbackTracerTestAccess;

    void ReadAttributes(const XmlNode* node, const std::string& name,
                        DeclarativeUI::SShared& shared);
    void ClearHistory();
    void Trim(double excess);
    void FillLine(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const;

    juce::Colour mFeedbackColour{0xFFFF0000u};
    juce::Colour mCentreColour{0x00FFFFFFu};
    juce::Colour mGridColour{0x00FFFFFFu};
    juce::Colour mGraduationColour{0x00FFFFFFu};
    float mLineThickness = 1.0f;
    bool mThicknessRelativeToWidth = true;
    int64_t mLastFrameTime = 0; // AnimationClock ns
    float mElapsedSeconds = 0.0f;
    float mPhase = 0.0f;
    int32_t mDataType = kFloat;
    uint64_t mWritten = 0;
    std::deque<FeedbackRun> mHistory;
    std::vector<GLPoint> mVertices;
    uint64_t mHistorySize = 0;
    float mLastConstantValue = -1.0f;
    bool mPretty = true;
    bool mPrettyDoubleGradient = false;
    bool mBipolar = false;
    bool mShown = true;
    bool mWithAlpha = false;
    bool mWithAlphaDoubleGradient = false;
    bool mGraduationGradient = false;
    float mGlowSize = 0.0f;
    bool mPulse = false;
    uint64_t mHorizontalGridCount = 1;
    uint64_t mVerticalGridCount = 1;

    std::vector<float> mSamples; // the last data block as values, reused
    uint64_t mRedrawRequests = 0;
};
} // namespace Kestavo::JuceKestavoLib
