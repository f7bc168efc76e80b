/*
 * Turns mouse strokes into curve data and keeps the undo and redo history. A press opens an edit
 * gesture, each drag computes an ordered range and lets the tool write, and the release merges any
 * preview into the curve, sends it and records it. Pencil and eraser change the parameter during
 * the drag, while the other drawing tools fill a work buffer that is drawn as a preview. Refresh
 * rebuilds the picture and paths after each of these steps. The last history entry stands for the
 * current curve, which undo and redo rely on.
 */
#include "widgets/frame/CurveEditor.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ALookAndFeel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Glows: the stroke is 3 px and the glow (glow size x 50) px wide at the load height.
constexpr float kStrokeWidth = 3.0f;
constexpr float kGlowWidthPerSize = 50.0f;
// Trails of the editor are 6 px wide, each older step 0.8 times as opaque as the one before.
constexpr float kCurveEditorTrailWidth = 6.0f;
constexpr float kCurveEditorTrailFade = 0.8f;
// The fill is alpha value x 0.3 opaque; disabled, the curve is drawn at 5 % (12.75 rounded).
constexpr float kFillOpacityPerAlphaValue = 0.3f;
constexpr juce::uint8 kDisabledAlpha = 13;
// "glow-size" and "alpha-value" beyond these make no visible difference.
constexpr float kMaximumGlowSize = 100.0f;
constexpr float kMaximumAlphaValue = 1000.0f;
// Whole curves kept for undo; the oldest go first.
constexpr size_t kMaximumHistory = 256;
// The noise tool's generator: s <- s * 196314165 + 907633515 in 32 bits.
constexpr uint32_t kNoiseMultiplier = 196314165u;
constexpr uint32_t kNoiseIncrement = 907633515u;
// A signed 32-bit seed times this stays within about -0.215 .. 0.215, the largest offset noise
// adds at full amplitude.
constexpr double kNoiseScale = 1e-10;
// The reshaped exponential's curvature from the mouse's y (-1 .. 1): 0 .. 25.
constexpr float kReshapeCurvaturePerY = 12.5f;
// Replaces a curvature of 0, for which the exponential's divisor 1 - exp(-k) would be 0.
constexpr float kMinimumCurvature = 0.001f;

// A look and feel of another type cannot draw the glows, so the shared instance stands in for it.
BaseLookAndFeel& LookAndFeelOf(juce::Component& component)
{
    if (auto* ours = dynamic_cast<BaseLookAndFeel*>(&component.getLookAndFeel()))
    {
        return *ours;
    }
    return ALookAndFeel::GetInstance();
}

// The sizes are compared first, so memcmp stays inside both buffers, and empty curves never hand
// it a null pointer. Zeros of opposite sign count as different.
bool SameCurve(const CurveEditor::Curve& a, const CurveEditor::Curve& b)
{
    // Bitwise, so that a curve holding NaNs equals itself.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}
} // namespace

CurveEditor::CurveEditor(const std::string& name, const std::vector<int32_t>& ids,
                         const std::vector<std::string>& titles, juce::Colour colour,
                         float glowSize, float alphaValue,
                         DeclarativeUI::IParameterControllerGenerator* generator)
    : CurveSmallView(name, ids, titles, colour, generator)
    , mGlowSize(glowSize)
    , mAlphaValue(alphaValue)
{
    RegisterEditorSlots();
}

CurveEditor::~CurveEditor() = default;

std::unique_ptr<CurveEditor> CurveEditor::Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const CurveParameters parameters = ReadCurveParameters(node, name, shared);
    const CurveColourAttribute colour = ReadCurveColourAttribute(node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const float glowSize = ReadBoundedFloatAttribute("glow-size", node, style,
                                                     shared.GetDoubleConstants(), kMaximumGlowSize)
                               .value_or(1.0f);
    const float alphaValue =
        ReadBoundedFloatAttribute("alpha-value", node, style, shared.GetDoubleConstants(),
                                  kMaximumAlphaValue)
            .value_or(1.0f);
    return std::make_unique<CurveEditor>(name, parameters.mIds, parameters.mTitles, colour.mColour,
                                         glowSize, alphaValue,
                                         shared.GetParameterControllerGenerator());
}

void CurveEditor::RegisterEditorSlots()
{
    // Slots run inside JUCE callbacks and signal emissions: nothing may escape them.
    const auto guarded = [this](const char* slot, auto body)
    {
        // The returned closure keeps the slot name as a bare pointer, so the name must outlive it;
        // the string literals below do.
        return [this, slot, body](auto... arguments)
        {
            try
            {
                body(arguments...);
            }
            catch (const std::exception& error)
            {
                CLog::Log("gui", LogLevel::Error, "[CurveEditor] ", getName().toStdString(),
                          ": slot ", slot, " failed: ", error.what());
            }
        };
    };
    RegisterSlot<void(int32_t)>("SetActive",
                                guarded("SetActive", [this](int32_t tool) { SetTool(tool); }));
    RegisterSlot<void()>("Undo", guarded("Undo", [this] { Undo(); }));
    RegisterSlot<void()>("Redo", guarded("Redo", [this] { Redo(); }));
}

// Seed 0 is a valid start: it leads to 907633515, since the increment alone moves it on.
int32_t CurveEditor::NextNoiseSeed(int32_t seed)
{
    // Unsigned, so the product wraps instead of overflowing; the result reads back as signed.
    return static_cast<int32_t>(static_cast<uint32_t>(seed) * kNoiseMultiplier + kNoiseIncrement);
}

void CurveEditor::SetTool(int32_t tool)
{
    if (tool < kPencil || tool > kExponentialReshape)
    {
        return;
    }
    mTool = tool;
    // The preview path depends on the tool, so it is rebuilt, but a tool change is no curve change
    // and records nothing.
    Refresh(false);
}

void CurveEditor::UpdateAfterChildrenLoading()
{
    CurveSmallView::UpdateAfterChildrenLoading();
    // The buffer gets one entry per curve point, because the tools index it with the results of
    // IndexOf without a size check of their own.
    mWorkBuffer.assign(static_cast<size_t>(GetPointCount()), 0.0f);
    if (!GetCurveValues().empty())
    {
        BuildPaths();
    }
}

void CurveEditor::LayoutChildren()
{
    DeclarativeUI::SmartComponent::LayoutChildren();
    // A layout can come before loading is done; the paths depend on the component's size and are
    // rebuilt only once it is loaded.
    if (IsLoaded())
    {
        Refresh(false);
    }
}

void CurveEditor::UpdateViewFromModel(int32_t)
{
    // Whichever parameter changed, the whole curve is read again; an unchanged curve is dropped by
    // PushOnUndoHistory.
    Refresh(true);
}

void CurveEditor::Refresh(bool record)
{
    // The base view's picture comes first, since its result decides whether the paths are rebuilt
    // or emptied. Emptying them keeps an outdated curve from staying on screen.
    const bool valid = RebuildPicture();
    if (valid)
    {
        BuildPaths();
    }
    else
    {
        mOutlinePath.clear();
        mFillPath.clear();
        mPreviewPath.clear();
    }
    if (valid && record && !mUpdatingFromHistory)
    {
        PushOnUndoHistory();
    }
    RepaintCurve();
}

// Points reach both edges: with 5 points on 200 pixels, index 1 lies at 50 and index 4 at 200. A
// single point lies at 0, which avoids dividing by zero.
float CurveEditor::IndexX(int32_t index) const
{
    const int32_t count = GetPointCount();
    return count > 1 ? static_cast<float>(index) * static_cast<float>(getWidth()) /
                           static_cast<float>(count - 1)
                     : 0.0f;
}

void CurveEditor::BuildPaths()
{
    mOutlinePath.clear();
    mFillPath.clear();
    mPreviewPath.clear();
    const int32_t count = GetPointCount();
    if (count < 1)
    {
        return;
    }
    // Half the height is where ToCurveSpace puts the value 0, so the filled area lies between the
    // curve and its zero line.
    const float middle = static_cast<float>(getHeight()) * 0.5f;
    mOutlinePath.startNewSubPath(IndexX(0), PointHeight(0));
    mFillPath.startNewSubPath(IndexX(0), middle);
    for (int32_t k = 0; k < count; ++k)
    {
        if (k > 0)
        {
            mOutlinePath.lineTo(IndexX(k), PointHeight(k));
        }
        mFillPath.lineTo(IndexX(k), PointHeight(k));
    }
    mFillPath.lineTo(IndexX(count - 1), middle);
    mFillPath.closeSubPath();

    const bool reshaping = mTool == kExponentialReshape;
    // The size test guards the buffer reads below: IndexOf stays under the point count, which must
    // therefore match the buffer's length.
    if ((mPreviewActive || reshaping) && mWorkBuffer.size() == static_cast<size_t>(count))
    {
        // During a drag the live range applies; while reshaping, the range saved at the release
        // does.
        const Range& range = mPreviewActive ? mRange : mSavedRange;
        const int32_t first = IndexOf(range.mX0);
        const int32_t last = IndexOf(range.mX1);
        const auto height = static_cast<float>(getHeight());
        mPreviewPath.startNewSubPath(IndexX(first),
                                     ValueHeight(mWorkBuffer[static_cast<size_t>(first)], height));
        for (int32_t i = first + 1; i <= last; ++i)
        {
            mPreviewPath.lineTo(IndexX(i),
                                ValueHeight(mWorkBuffer[static_cast<size_t>(i)], height));
        }
    }
}

// In a 200 x 100 component the mouse at (50, 25) becomes (-0.5, 0.5). A size of 0 counts as 1 to
// avoid a division by zero, and a drag that leaves the component stays on its edge.
juce::Point<float> CurveEditor::ToCurveSpace(juce::Point<float> mouse) const
{
    const auto width = static_cast<float>(std::max(getWidth(), 1));
    const auto height = static_cast<float>(std::max(getHeight(), 1));
    return {std::clamp(2.0f * mouse.x / width - 1.0f, -1.0f, 1.0f),
            std::clamp(1.0f - 2.0f * mouse.y / height, -1.0f, 1.0f)};
}

int32_t CurveEditor::IndexOf(float x) const
{
    const int32_t last = std::max(GetPointCount() - 1, 0);
    // A value that is not finite goes to the first index, because rounding NaN to an integer has
    // no defined result.
    const float clamped = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : -1.0f;
    return std::clamp(static_cast<int32_t>(std::lround((clamped + 1.0f) * GetHalfSpan())), 0, last);
}

void CurveEditor::WriteSegment(Curve& values, juce::Point<float> a, juce::Point<float> b) const
{
    // Equal x would make the slope's divisor 0.
    if (a.x == b.x || values.empty())
    {
        return;
    }
    // Ordering by x lets a stroke to the left fill the same indices as one to the right.
    const juce::Point<float> low = a.x < b.x ? a : b;
    const juce::Point<float> high = a.x < b.x ? b : a;
    const int32_t first = IndexOf(low.x);
    const int32_t last = std::min(IndexOf(high.x), static_cast<int32_t>(values.size()) - 1);
    // The slope is per index, not per unit of x. With 5 points, going from (-1, 0) to (0, 1) gives
    // a step of 0.5 and writes 0, 0.5 and 1 to indices 0 to 2.
    const float step = (high.y - low.y) / ((high.x - low.x) * GetHalfSpan());
    for (int32_t i = first; i <= last; ++i)
    {
        values[static_cast<size_t>(i)] =
            i == first ? low.y : low.y + static_cast<float>(i - first) * step;
    }
}

void CurveEditor::WriteExponential(int32_t i0, int32_t i1, float amplitude)
{
    // Without horizontal movement the curve would divide by zero: nothing to draw.
    if (i1 <= i0)
    {
        return;
    }
    const double k = mExponent;
    const double span = static_cast<double>(i1 - i0);
    // Dividing by this makes the curve run from exactly 0 at i0 to the amplitude at i1. With
    // exponent 1 and amplitude 1 the midpoint is about 0.62; a larger exponent rises earlier. The
    // exponent must not be 0.
    const double scale = 1.0 - std::exp(-k);
    for (int32_t i = i0; i <= i1; ++i)
    {
        mWorkBuffer[static_cast<size_t>(i)] = static_cast<float>(
            (1.0 - std::exp(k * static_cast<double>(i0 - i) / span)) / scale * amplitude);
    }
}

// Relies on mouseDrag having set mRange for this event. The preview tools recompute their whole
// range on each drag, whereas pencil and eraser add only the piece since the last point.
void CurveEditor::WriteTool(juce::Point<float> current)
{
    const int32_t i0 = IndexOf(mRange.mX0);
    const int32_t i1 = IndexOf(mRange.mX1);
    const float y = current.y;
    switch (mTool)
    {
        case kPencil:
        case kEraser:
        {
            // The curve is read afresh for each piece, so the new segment lands on top of those
            // already sent.
            Curve curve = ReadCurve();
            if (mTool == kPencil)
            {
                WriteSegment(curve, mLastPoint, current);
            }
            else
            {
                WriteSegment(curve, {mLastPoint.x, 0.0f}, {current.x, 0.0f});
            }
            // Taken before the last point is overwritten. Without horizontal movement WriteSegment
            // has changed nothing, so nothing is sent, but the new height still becomes the start
            // of the next piece.
            const bool moved = mLastPoint.x != current.x;
            mLastPoint = current;
            if (moved)
            {
                SendCurve(curve, false);
            }
            break;
        }
        case kLine:
            WriteSegment(mWorkBuffer, {mRange.mX0, mRange.mY0}, {mRange.mX1, mRange.mY1});
            break;
        case kExponential:
            WriteExponential(i0, i1, y);
            break;
        case kSine:
            if (i1 > i0)
            {
                // One full period spans the range, so the stroke starts and ends at 0.
                const double step = juce::MathConstants<double>::twoPi / (i1 - i0);
                for (int32_t i = i0; i <= i1; ++i)
                {
                    mWorkBuffer[static_cast<size_t>(i)] =
                        static_cast<float>(std::sin(step * (i - i0)) * y);
                }
            }
            break;
        case kNoise:
        {
            // Noise is added to the parameter's curve rather than to the previous preview, so it
            // does not pile up during a drag. The seed carries on between drags, giving each a new
            // pattern.
            const Curve curve = ReadCurve();
            for (int32_t i = i0; i <= i1 && static_cast<size_t>(i) < curve.size(); ++i)
            {
                mWorkBuffer[static_cast<size_t>(i)] = static_cast<float>(
                    curve[static_cast<size_t>(i)] + mNoiseSeed * kNoiseScale * y);
                mNoiseSeed = NextNoiseSeed(mNoiseSeed);
            }
            break;
        }
        case kSquare:
        {
            // For indices 2 to 6 the middle is 4: 2 and 3 get -y, 4 to 6 get y. An odd count gives
            // the extra point to the second half.
            const int32_t middle = i0 + (i1 - i0) / 2;
            for (int32_t i = i0; i <= i1; ++i)
            {
                mWorkBuffer[static_cast<size_t>(i)] = i < middle ? -y : y;
            }
            break;
        }
        default:
            break;
    }
}

CurveEditor::Curve CurveEditor::ReadCurve()
{
    if (!IsCurveParamDataValid())
    {
        return {};
    }
    size_t size = 0;
    const uint8_t* data = GetParameterData(GetCurveParamId(), size);
    // The copy's length comes from the point count, not from the returned size, so the validity
    // check above must come first.
    Curve curve(static_cast<size_t>(GetPointCount()));
    std::memcpy(curve.data(), data, curve.size() * sizeof(float));
    return curve;
}

void CurveEditor::SendCurve(const Curve& curve, bool notify)
{
    // ReadCurve reports invalid data as an empty curve; sending that would overwrite the parameter
    // with nothing.
    if (curve.empty())
    {
        return;
    }
    SetValueFromData(GetCurveParamId(), reinterpret_cast<const uint8_t*>(curve.data()),
                     curve.size() * sizeof(float), notify);
}

void CurveEditor::PushOnUndoHistory()
{
    Curve curve = ReadCurve();
    // Dropping a repeat lets a release and a model update report the same curve without costing an
    // extra undo step.
    if (curve.empty() || (!mUndoHistory.empty() && SameCurve(mUndoHistory.back(), curve)))
    {
        return;
    }
    mUndoHistory.push_back(std::move(curve));
    if (mUndoHistory.size() > kMaximumHistory)
    {
        mUndoHistory.pop_front();
    }
    // A new curve starts a new branch, so curves undone earlier can no longer be redone.
    mRedoHistory.clear();
}

void CurveEditor::Undo()
{
    // The last entry is the current curve, so a step back needs one before it. With A, B, C on the
    // history, C moves to the redo list and B is sent.
    if (mUndoHistory.size() < 2)
    {
        return;
    }
    mRedoHistory.push_back(std::move(mUndoHistory.back()));
    mUndoHistory.pop_back();
    // Raised around the send, so that a model update arriving during it refreshes the view without
    // recording.
    mUpdatingFromHistory = true;
    SendCurve(mUndoHistory.back(), true);
    mUpdatingFromHistory = false;
    Refresh(false);
}

void CurveEditor::Redo()
{
    if (mRedoHistory.empty())
    {
        return;
    }
    // The curve returns to the end of the undo history first, so that the last entry is again the
    // current curve when it is sent.
    mUndoHistory.push_back(std::move(mRedoHistory.back()));
    mRedoHistory.pop_back();
    mUpdatingFromHistory = true;
    SendCurve(mUndoHistory.back(), true);
    mUpdatingFromHistory = false;
    Refresh(false);
}

void CurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // A second press during an open gesture is ignored, which keeps begin and end edits paired.
    if (!mEditable || mGestureOpen || !IsCurveParamDataValid())
    {
        return;
    }
    mPressPoint = ToCurveSpace(event.position);
    mLastPoint = mPressPoint;
    mPressedWhileReshaping = mTool == kExponentialReshape;
    if (mPressedWhileReshaping)
    {
        // Pressing leaves the reshaping state, so mouse movement no longer bends the old stroke
        // and a drag draws a new exponential. The flag above remembers it for a release without a
        // drag.
        mTool = kExponential;
    }
    mGestureOpen = true;
    GetController(GetCurveParamId()).BeginEdit(0);
}

void CurveEditor::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (!mGestureOpen || !mEditable || !IsCurveParamDataValid())
    {
        return;
    }
    const juce::Point<float> current = ToCurveSpace(event.position);
    // The range is kept in ascending x whichever way the mouse goes, as the index loops run
    // upwards.
    const bool ordered = mPressPoint.x <= current.x;
    const juce::Point<float> low = ordered ? mPressPoint : current;
    const juce::Point<float> high = ordered ? current : mPressPoint;
    mRange = {low.x, low.y, high.x, high.y};
    // Only tools 1 to 5 use the work buffer; for the pencil and eraser its content is stale and
    // must not be merged at the release.
    mPreviewActive = mTool >= kLine && mTool <= kSquare;
    // A drag from a reshaped stroke draws a new one.
    mPressedWhileReshaping = false;
    WriteTool(current);
    // The drag's own change is committed to the history at the release.
    Refresh(false);
}

void CurveEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (!mGestureOpen)
    {
        return;
    }
    if (mEditable && IsCurveParamDataValid())
    {
        Curve curve = ReadCurve();
        // Two cases commit the buffer: a drag with a preview tool, and a plain click that accepts
        // a reshaped exponential. In the second case mRange still holds that stroke's range,
        // because only a drag changes it.
        if (mPreviewActive || mPressedWhileReshaping)
        {
            // The stroke's first index keeps the curve's value: strokes join what is there.
            const int32_t first = IndexOf(mRange.mX0);
            const int32_t last = IndexOf(mRange.mX1);
            for (int32_t i = first + 1; i <= last && static_cast<size_t>(i) < curve.size(); ++i)
            {
                curve[static_cast<size_t>(i)] = mWorkBuffer[static_cast<size_t>(i)];
            }
        }
        // Accepting a reshape keeps the saved range and release point, so the same stroke can be
        // reshaped again.
        if (!mPressedWhileReshaping)
        {
            mSavedRange = mRange;
            mReleasePoint = ToCurveSpace(event.position);
        }
        if (mTool == kExponential)
        {
            mTool = kExponentialReshape;
        }
        mPreviewActive = false;
        mPressedWhileReshaping = false;
        SendCurve(curve, false);
        // The curve was sent without notification, so the history is filled here instead of
        // waiting for a model update.
        PushOnUndoHistory();
    }
    // Reached even when editing was switched off or the data became invalid after the press: the
    // begin edit still needs its end.
    EndGesture();
    Refresh(false);
}

void CurveEditor::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    // A saved range without width comes from a click, which leaves no stroke to reshape.
    if (mTool != kExponentialReshape || !mEditable || mWorkBuffer.empty() ||
        mSavedRange.mX0 == mSavedRange.mX1)
    {
        return;
    }
    const float y = ToCurveSpace(event.position).y;
    // The bottom edge gives 0, the middle 12.5 and the top 25.
    const float curvature = (y + 1.0f) * kReshapeCurvaturePerY;
    mExponent = curvature > 0.0f ? curvature : kMinimumCurvature;
    // The amplitude stays at the height of the release, so the mouse bends the stroke without
    // moving its end. Only the preview changes; the parameter waits for the next release.
    WriteExponential(IndexOf(mSavedRange.mX0), IndexOf(mSavedRange.mX1), mReleasePoint.y);
    BuildPaths();
    RepaintCurve();
}

void CurveEditor::EndGesture()
{
    mGestureOpen = false;
    GetController(GetCurveParamId()).EndEdit(0);
}

void CurveEditor::PaintSmartComponent(juce::Graphics& g)
{
    DeclarativeUI::SmartComponent::PaintSmartComponent(g);
    const int32_t loadHeight = GetLoadHeight();
    // Line widths follow the height: at twice the load height they double. An unset load height
    // leaves them unscaled.
    const float a =
        loadHeight > 0 ? static_cast<float>(getHeight()) / static_cast<float>(loadHeight) : 1.0f;
    const juce::Colour colour = GetColour();
    // A disabled editor shows only the faint outline and fill, without glow, preview, dots or
    // trails.
    if (!isEnabled())
    {
        g.setColour(colour.withAlpha(kDisabledAlpha));
        g.strokePath(mOutlinePath, juce::PathStrokeType(kCurveEditorTrailWidth * a));
        g.fillPath(mFillPath);
        return;
    }
    BaseLookAndFeel& look = LookAndFeelOf(*this);
    const float glow = std::max(mGlowSize * kGlowWidthPerSize * a, 0.0f);
    look.StrokePathWithGlow(g, mOutlinePath, kStrokeWidth * a, glow, colour);

    const float opacity = std::min(mAlphaValue * kFillOpacityPerAlphaValue, 1.0f);
    // Alpha value 1 gives opacity 0.3 and a byte of 77. The limit of 1 above keeps larger values
    // from wrapping in the 8-bit alpha.
    const auto fillAlpha =
        opacity > 0.0f ? static_cast<juce::uint8>(std::lround(opacity * 255.0f)) : juce::uint8(0);
    g.setColour(colour.withAlpha(fillAlpha));
    g.fillPath(mFillPath);

    if (!mPreviewPath.isEmpty())
    {
        look.StrokePathWithGlow(g, mPreviewPath, kStrokeWidth * a, glow, mPreviewColour);
    }

    // The view's trails and dots lie on its own x step (width / n); the editor's points lie on
    // width / (n - 1).
    const int32_t count = GetPointCount();
    // With 5 points on 200 pixels the view's step is 40 and the editor's 50, so x is stretched by
    // 5 / 4.
    const juce::AffineTransform onEditorPoints =
        count > 1 ? juce::AffineTransform::scale(
                        static_cast<float>(count) / static_cast<float>(count - 1), 1.0f)
                  : juce::AffineTransform();
    const juce::Colour light = GetLightColour();
    juce::Path dots = GetDotPath();
    dots.applyTransform(onEditorPoints);
    look.FillPathWithGlow(g, dots, glow, light);
    int32_t alpha = 255;
    for (const juce::Path& trail : GetTrailPaths())
    {
        // The trail is copied because the transform would otherwise have to alter the view's own
        // path.
        juce::Path shifted = trail;
        shifted.applyTransform(onEditorPoints);
        g.setColour(light.withAlpha(static_cast<juce::uint8>(alpha)));
        g.strokePath(shifted, juce::PathStrokeType(kCurveEditorTrailWidth * a));
        // The alpha runs 255, 204, 163, 130 and so on, rounded at each step.
        alpha = std::min(static_cast<int32_t>(std::lround(alpha * kCurveEditorTrailFade)), 255);
    }
}
} // namespace Kestavo::JuceKestavoLib
