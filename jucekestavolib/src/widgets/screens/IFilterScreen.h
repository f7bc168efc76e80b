#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "math/mapping/ValueRange.h"
#include "widgets/filterScreen/GLDrawing.h"
#include "widgets/screens/AxisLockedDrag.h"
#include "widgets/screens/LogFrequencyScale.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The base of the filter response screens: a filter model's response drawn through OpenGL as a
 * curve over a logarithmic frequency axis, with a translucent fill under it, an optional glow
 * and optional edge shadows. Its roles start with "Cutoff", "Cutoff_Cont", "Resonance" and
 * "Resonance_Cont", then the concrete screen's own. A horizontal drag edits the horizontal drag
 * parameter, a vertical one the vertical, after a 16-pixel threshold and with the axis locked.
 * The curve is recomputed lazily at the next OpenGL frame after a change.
 * @thread message; RenderOpenGL and OpenGLContextClosing on the OpenGL render thread
 */
class IFilterScreen : public DeclarativeUI::SmartComponent,
                      public DeclarativeUI::IViewControlledWithParamList
{
public:
    enum Role : size_t
    {
        kCutoffRole = 0,
        kCutoffContRole = 1,
        kResonanceRole = 2,
        kResonanceContRole = 3,
        kBaseRoleCount = 4,
    };

    /** Pixels beyond the edge where values outside the vertical range are drawn. */
    static constexpr float kOutsideOffset = 10.0f;
    /** Normalized change per pixel of drag. */
    static constexpr float kDragPerPixel = 1.0f / 750.0f;
    /** Pixels the pointer moves before a drag takes an axis. */
    static constexpr int32_t kDragThreshold = AxisLockedDrag::kThreshold;

    /** ownNames: the concrete screen's roles, after the base's four; titles and ids as
        ReadParamAttributes read them. */
    IFilterScreen(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<std::string>& ownNames, const std::vector<std::string>& titles,
                  const std::vector<int32_t>& ids);
    ~IFilterScreen() override;

    /** The base's four role names followed by the screen's own. */
    static std::vector<std::string> RoleNames(const std::vector<std::string>& ownNames);

    /**
     * "draw-shadows", "draw-glow", "dB-scale-max", "dB-scale-min", "adaptative-y-axis",
     * "freq-max", "freq-min", "default-cutoff-mapping", "line-thickness",
     * "pretty-alpha-amount", "alpha-color", in that order, each from the element or else its
     * predefined style; numbers accept constants and expressions.
     */
    void ReadFilterScreenAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    /** A linear level range from min to max dB; refused (range kept) when min >= max or for
        exactly (-80, 60). */
    void SetLevelRange(float min, float max);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    /** Reads cutoff and resonance, each when bound. */
    void UpdateAfterChildrenLoading() override;
    void RenderOpenGL() override;
    /** The children's closing, then the glow buffers released (made again at the next glow). */
    void OpenGLContextClosing() override;
    /** Two frequencies per pixel of width; no child layout, no size signals. */
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t id) override;
    /**
     * The zero line, fill and curve in the software picture (no glow, no shadows) wherever the
     * OpenGL pass does not show: without OpenGL, and while the OpenGL drawing lies under the
     * software picture (no textured ancestor). Inside a textured component, nothing: the OpenGL
     * drawing, glow and shadows included, is the picture. The drawable's colours are the
     * curve's and the zero line's, not a background.
     */
    void PaintSmartComponent(juce::Graphics& g) override;

    /** The response at each frequency, in dB (radians in phase display); values is as long as
        frequencies and holds 0 on entry. */
    virtual void ComputeResponse(const std::vector<float>& frequencies,
                                 std::vector<float>& values) = 0;
    /** A change of a bound parameter other than the base's four; sets dirty when the curve
        changes. */
    virtual void OnParameterChanged(int32_t id, bool& dirty) = 0;
    /** The parameter a horizontal drag edits (-1: none). */
    virtual int32_t GetHorizontalDragParam();
    /** The parameter a vertical drag edits (-1: none). */
    virtual int32_t GetVerticalDragParam();

    /** The frequency at a normalized position of the axis (clamped to the axis). */
    float FrequencyAt(float position) const;
    /** Recomputes the response and the strips (run by RenderOpenGL when dirty). */
    void UpdateCurve();

    int32_t RoleId(size_t role) const { return GetParamList()[role]; }

    const std::vector<float>& GetFrequencies() const { return mFrequencies; }

    const std::vector<float>& GetValues() const { return mValues; }

    const std::vector<GLPoint>& GetPoints() const { return mPoints; }

    const std::vector<float>& GetLineStrip() const { return mLineStrip; }

    const std::vector<float>& GetGlowStrip() const { return mGlowStrip; }

    const std::vector<float>& GetFillOutline() const { return mFillOutline; }

    float GetCutoff() const { return mCutoff; }

    float GetResonance() const { return mResonance; }

    const MappingTools::ValueRange& GetCutoffRange() const { return mCutoffRange; }

    const MappingTools::ValueRange& GetResonanceRange() const { return mResonanceRange; }

    const MappingTools::ValueRange& GetLevelRange() const { return mLevelRange; }

    const MappingTools::ValueRange& GetPhaseRange() const { return mPhaseRange; }

    juce::Colour GetFillColour() const { return mFillColour; }

    bool IsDirty() const { return mDirty; }

    bool IsPhaseDisplay() const { return mPhaseDisplay; }

    bool IsAdaptive() const { return mAdaptive; }

    bool IsLevelRefreshPending() const { return mLevelRefreshPending; }

    bool IsHorizontalLock() const { return mDrag.IsHorizontal(); }

    bool IsVerticalLock() const { return mDrag.IsVertical(); }

    bool IsDrawShadows() const { return mDrawShadows; }

    bool IsDrawGlow() const { return mDrawGlow; }

    float GetLineThickness() const { return mLineThickness; }

    float GetAlphaAmount() const { return mAlphaAmount; }

    float GetMinFrequency() const { return mFrequencyAxis.mMin; }

    float GetMaxFrequency() const { return mFrequencyAxis.mMax; }

    const GlowState& GetGlowState() const { return mGlow; }

protected:
    /** The copy of a bound role's range: the parameter's own range (with its conversion). */
    MappingTools::ValueRange CopyRange(size_t role, size_t fallbackRole);

    void SetPhaseDisplay(bool on) { mPhaseDisplay = on; }

    /** A screen whose level axis each mode fixes switches the adaptive axis off. */
    void SetAdaptive(bool on) { mAdaptive = on; }

    void MarkDirty() { mDirty = true; }

    void SetLevelRefreshPending() { mLevelRefreshPending = true; }

    bool mDirty = true;

private:
    /** An OpenGL frame and a repaint of the software layer. */
    void RequestRedraw();
    /** The vertical position of a value: -10 below the range, H + 10 above it, the bottom for
        a value that is not a number. */
    float PlaceValue(const MappingTools::ValueRange& range, float value, float height) const;
    void DrawFill(juce::Colour curve, float width, float height);

    std::vector<float> mFrequencies;
    std::vector<float> mValues;
    std::vector<GLPoint> mPoints;
    float mCutoff = 1.0f;
    MappingTools::ValueRange mCutoffRange;
    float mResonance = 1.0f;
    MappingTools::ValueRange mResonanceRange;
    std::vector<float> mLineStrip;
    std::vector<float> mGlowStrip;
    std::vector<float> mFillOutline;
    juce::Colour mFillColour{0x00FFFFFFu};
    MappingTools::ValueRange mLevelRange;
    MappingTools::ValueRange mPhaseRange;
    bool mAdaptive = false;
    float mAdaptiveFloor = 60.0f;
    bool mLevelRefreshPending = true;
    bool mPhaseDisplay = false;
    LogFrequencyScale mFrequencyAxis{20.0f, 20000.0f};
    AxisLockedDrag mDrag;
    bool mDrawShadows = false;
    bool mDrawGlow = false;
    float mLineThickness = 4.0f;
    float mAlphaAmount = 0.4f;
    GlowState mGlow;
    DragGestures mGestures{[this](int32_t id) -> DeclarativeUI::IParameterController&
                           { return GetController(id); }};
};
} // namespace Kestavo::JuceKestavoLib
