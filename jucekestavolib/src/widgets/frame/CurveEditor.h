#pragma once

#include "widgets/frame/CurveSmallView.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * "curve-editor": draws into the curve of a curve view with the mouse. Eight tools write either
 * straight into the curve (pencil, eraser) or into a work buffer shown as a preview until the
 * release (line, exponential, sine, noise, square); after an exponential stroke, moving the
 * mouse reshapes its curvature until the next press. Whole curves go on an undo history; the
 * slots "SetActive" (tool), "Undo" and "Redo" drive it.
 *
 * Mouse coordinates map to x = 2 mx / W - 1 and y = 1 - 2 my / H, each within -1 .. 1; x maps to
 * the curve index round((x + 1) * (n - 1) / 2). Every gesture is one begin edit and one end edit
 * at the curve parameter's controller; the curve goes to the parameter without notification.
 * @thread message
 */
class CurveEditor : public CurveSmallView
{
public:
    enum Tool : int32_t
    {
        kPencil = 0,
        kLine = 1,
        kExponential = 2,
        kSine = 3,
        kNoise = 4,
        kSquare = 5,
        kEraser = 6,
        // The exponential between drags: mouse movement reshapes the last stroke's curvature.
        kExponentialReshape = 7,
    };

    static constexpr uint32_t kPreviewColour = 0xFFFF00FFu;

    using Curve = std::vector<float>;

    CurveEditor(const std::string& name, const std::vector<int32_t>& ids,
                const std::vector<std::string>& titles, juce::Colour colour, float glowSize,
                float alphaValue, DeclarativeUI::IParameterControllerGenerator* generator);
    ~CurveEditor() override;

    /** "curve-editor": the curve view's parameters and "color", with "glow-size" and
        "alpha-value" (both 1 by default). */
    static std::unique_ptr<CurveEditor> Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    /** The view's refresh, the editor's paths, and (for a change from outside the editor) the
        curve on the undo history. */
    void UpdateViewFromModel(int32_t id) override;

    void PaintSmartComponent(juce::Graphics& g) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;

    /** Tools outside 0 .. 7 are ignored. */
    void SetTool(int32_t tool);

    /** Back to the curve before the last one committed (needs two curves on the history). */
    void Undo();
    void Redo();

    void SetEditable(bool editable) { mEditable = editable; }

    bool IsEditable() const { return mEditable; }

    int32_t GetTool() const { return mTool; }

    float GetExponent() const { return mExponent; }

    bool IsPreviewActive() const { return mPreviewActive; }

    const Curve& GetWorkBuffer() const { return mWorkBuffer; }

    const std::deque<Curve>& GetUndoHistory() const { return mUndoHistory; }

    const std::deque<Curve>& GetRedoHistory() const { return mRedoHistory; }

    const juce::Path& GetOutlinePath() const { return mOutlinePath; }

    const juce::Path& GetFillPath() const { return mFillPath; }

    const juce::Path& GetPreviewPath() const { return mPreviewPath; }

    float GetGlowSize() const { return mGlowSize; }

    float GetAlphaValue() const { return mAlphaValue; }

    int32_t GetNoiseSeed() const { return mNoiseSeed; }

    /** The seed after s: s * 196314165 + 907633515, wrapping in 32 bits. */
    static int32_t NextNoiseSeed(int32_t seed);

private:
    struct Range
    {
        float mX0 = 0.0f;
        float mY0 = 0.0f;
        float mX1 = 0.0f;
        float mY1 = 0.0f;
    };

    juce::Point<float> ToCurveSpace(juce::Point<float> mouse) const;
    int32_t IndexOf(float x) const;
    /** A straight segment between two points of curve space into values; nothing when both
        points share their x. */
    void WriteSegment(Curve& values, juce::Point<float> a, juce::Point<float> b) const;
    void WriteExponential(int32_t i0, int32_t i1, float amplitude);
    void WriteTool(juce::Point<float> current);
    /** The curve as the parameter holds it now (empty when its data is not valid). */
    Curve ReadCurve();
    void SendCurve(const Curve& curve, bool notify);
    void PushOnUndoHistory();
    /** The view's refresh and the editor's paths; record puts a change on the history. */
    void Refresh(bool record);
    void BuildPaths();
    float IndexX(int32_t index) const;
    void EndGesture();
    void RegisterEditorSlots();

    bool mEditable = true;
    int32_t mTool = kPencil;
    float mExponent = 1.0f;
    juce::Colour mPreviewColour{kPreviewColour};
    Curve mWorkBuffer;
    bool mPreviewActive = false;
    std::deque<Curve> mUndoHistory;
    std::deque<Curve> mRedoHistory;
    juce::Point<float> mPressPoint;
    juce::Point<float> mLastPoint;
    Range mRange;
    Range mSavedRange;
    juce::Point<float> mReleasePoint;
    int32_t mNoiseSeed = 0;
    float mGlowSize = 1.0f;
    float mAlphaValue = 1.0f;
    // The edit gesture opened at the press and closed once at the release.
    bool mGestureOpen = false;
    // The press came while an exponential stroke was being reshaped: its release commits it.
    bool mPressedWhileReshaping = false;
    // The model updates that undo and redo cause are not put on the history again.
    bool mUpdatingFromHistory = false;
    juce::Path mOutlinePath;
    juce::Path mFillPath;
    juce::Path mPreviewPath;
};
} // namespace Kestavo::JuceKestavoLib
