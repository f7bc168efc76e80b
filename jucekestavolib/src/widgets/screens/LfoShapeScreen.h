#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/filterScreen/GLGeometry.h"
#include "widgets/screens/AxisLockedDrag.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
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

/**
 * "lfoscreen": one LFO cycle drawn through the shader "common/FunctionTracer". The cycle is a
 * morph between two neighbouring waveforms of the "waveforms" list, warped by the symmetry,
 * shifted by the phase offset and optionally smoothed; the engine's phase and value feedback
 * move a trace or a point over it, a fade ramp may be shaded and a zero line marks the axis.
 * A vertical drag edits the "ShapeEdit" parameter, a horizontal one "SymmetryEdit".
 *
 * A "Shape" parameter that is a list of items shows the item the engine plays, alone: item
 * index / (count - 1) of the waveform list, not a morph of the value as it came. A vertical drag
 * of a list "ShapeEdit" steps it by whole items, one every 600 / (count - 1) pixels.
 *
 * Parameters take their roles from their titles (exact role names); the cycle is recombined on
 * the first frame after a change. Everything runs on the message thread; RenderOpenGL runs in
 * the root view's frames that hold the message-manager lock.
 * @thread message (RenderOpenGL: the OpenGL render thread holding the message-manager lock)
 */
class LfoShapeScreen : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    enum Waveform : int32_t
    {
        kSine = 0,
        kTriangle = 1,
        kSquare = 2,
        kSampleAndHold = 3,
        kSaw = 4,
        kRamp = 5,
        kWaveformCount = 6,
    };

    enum Role : int32_t
    {
        kShape = 0,
        kSymmetry,
        kShapeEdit,
        kSymmetryEdit,
        kUnipolar,
        kPhase,
        kSetting,
        kSmooth,
        kKeyTrack,
        kFade,
        kPhaseFeedback,
        kValueFeedback,
        kRoleCount,
    };

    enum FeedbackType : int32_t
    {
        kSmoothScanner = 0,
        kHardScanner = 1,
        kVerticalBar = 2,
        kPoint = 3,
    };

    static constexpr size_t kVertexPadding = 128;
    static const std::array<const char*, kWaveformCount> kWaveformNames;
    static const std::array<const char*, kRoleCount> kRoleNames;

    /** Value of one cycle of the waveform at phase x (0 to 1). */
    static float WaveformValue(int32_t waveform, float x);

    /** More than kRoleCount ids throw "[LfoShapeScreen] Too many parameters.". */
    LfoShapeScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& ids, const std::vector<std::string>& titles);
    ~LfoShapeScreen() override;

    /** "lfoscreen": the parameter list, then the widget (the builder sets its attributes). */
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    /** The zero line's thickness becomes GL pixels at the render scale of this moment. */
    void UpdateAfterChildrenLoading() override;
    /**
     * The "fg-" and "border-" colours are the curve's and the zero line's, not fills. While its
     * OpenGL drawing lies under the software picture (no textured ancestor, as in the shipped
     * editor's strips) or there is no OpenGL context, the same cycle, zero line, point and fade
     * ramp are painted here; inside a textured component, nothing.
     */
    void PaintSmartComponent(juce::Graphics& g) override;
    void RenderOpenGL() override;
    /** Six waveform tables of one sample per pixel; places no children. */
    void LayoutChildren() override;
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;
    void UpdateViewFromModel(int32_t id) override;

    /** The composite table and the curve vertices from the display state. */
    void RebuildComposite();
    /** The trace shader's uniforms of this frame (the program is current). */
    void SetTracerUniforms(juce::OpenGLShaderProgram& program) const;

private:
    friend class LfoShapeScreenTestAccess;

    /** Where the trace is, 0 to 1 of the width. */
    float GetTracePhase() const;

    /** The feedback point's centre in GL pixels; false when no point is drawn. */
    bool GetPointPosition(GLPoint& point) const;

    juce::Colour GetCurveColour() const;

    juce::Colour GetZeroLineColour() const;

    /** A vertical drag of a list "ShapeEdit": the item it started on and its pixels since. */
    struct ItemDrag
    {
        int64_t mStartItem = 0;
        int32_t mPixels = 0;
    };

    float RoleValue(int32_t role);
    /** The position in the waveform list that a shape value shows. */
    float ShapePositionOf(DeclarativeUI::IParameterController& controller, float value) const;
    /** One vertical step of a drag of a list "ShapeEdit" of count items. */
    void StepShapeItems(int32_t id, size_t count, int32_t pixels);
    /** A new frame in the OpenGL pass and a repaint of the software layer. */
    void Redraw();
    bool IgnoresMouse() const;

    std::array<int32_t, kRoleCount> mRoleIds{};
    float mShapePosition = 0.0f;
    float mSymmetry = 0.5f;
    bool mUnipolar = false;
    std::vector<int32_t> mWaveforms;
    float mSampleAndHoldWeight = 0.0f;
    float mPhaseFeedback = 0.0f;
    float mValueFeedback = 0.0f;
    float mPhaseOffset = 0.0f;
    int32_t mSettingIndex = 0;
    std::array<float, 3> mSettingValues{};
    bool mFadeCurveShown = false;
    juce::Colour mFadeColour{0x00000000u};
    std::array<std::vector<float>, kWaveformCount> mTables;
    std::vector<float> mComposite;
    bool mDrawGlow = true;
    bool mDrawSampleAndHold = true;
    float mBottomMargin = 0.0f;
    float mBandHeight = 1.0f;
    float mLineThickness = 1.0f;
    std::vector<float> mVertices;
    int64_t mLastFrameTime = 0; // steady clock ns of the previous frame
    float mElapsedSeconds = 0.0f;
    float mFeedbackWidth = -1.0f;
    juce::Colour mFeedbackColour{0xFFFFFFFFu};
    int32_t mVertexCount = 0;
    float mFeedbackPointSize = 0.05f;
    int32_t mFeedbackType = kPoint;
    bool mDirty = false;
    AxisLockedDrag mDrag;
    std::optional<ItemDrag> mItemDrag;

    bool mFirstFrame = true;
    float mGlow = 0.0f;       // this frame's glow size, for the uniforms
    float mTraceWidth = 0.0f; // this frame's feedback width in pixels
    DragGestures mGestures{[this](int32_t id) -> DeclarativeUI::IParameterController&
                           { return GetController(id); }};
};
} // namespace Kestavo::JuceKestavoLib
