/*
 * Turns mouse input on the envelope into parameter writes. A press on a point stores where its
 * stage begins, a drag converts the pointer position into time and level shares of 0 to 1 and
 * writes them through WriteRole, and a release ends what the drag opened. Bend handles take the
 * same route with a curve amount. The set of open gestures ties the steps together: WriteRole
 * fills it and CloseGestures empties it, so a path that writes has to end in CloseGestures.
 */
#include "DeclarativeUI/core/IParameterController.h"
#include "math/mapping/ValueRange.h"
#include "widgets/curves/ADSREnvelope.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A share or level for a parameter: clamped to 0 .. 1, 0 when it is not a number. */
float Share(float value)
{
    // std::clamp would pass a NaN through, since both its comparisons are false, so NaN is tested
    // first. PointDragged can produce one as 0 / 0 when the sustain takes the whole width.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

int TruncatedPixels(float value)
{
    // The clamp precedes the cast because converting a float beyond the int range is undefined.
    // 12.9 gives 12 and -12.9 gives -12.
    return std::isfinite(value) ? static_cast<int>(std::trunc(std::clamp(value, -1.0e7f, 1.0e7f)))
                                : 0;
}
} // namespace

// JUCE asks a component's hitTest before it looks at the children, so false here also keeps the
// mouse from the points and handles. While active, only their bounds count, and a click on empty
// curve area goes to whatever lies behind.
bool ADSREnvelope::hitTest(int x, int y)
{
    if (mStatus != 3)
    {
        return false;
    }
    for (const auto& point : mPoints)
    {
        if (point->getBounds().contains(x, y))
        {
            return true;
        }
    }
    if (mAllowCurveEdition)
    {
        for (const BendableSegment* segment : mSegments)
        {
            if (segment != nullptr && segment->getBounds().contains(x, y))
            {
                return true;
            }
        }
    }
    return false;
}

void ADSREnvelope::WriteRole(int32_t role, float value, bool notify)
{
    const int32_t id = mParamList[static_cast<size_t>(role)];
    // An unbound role ends here, before a gesture is opened for it. Gestures are keyed by
    // parameter id, so two roles on one parameter would share one.
    if (id == -1)
    {
        return;
    }
    // One host gesture per parameter and drag, opened at its first write.
    if (mOpenGestures.insert(id).second)
    {
        GetController(id).BeginEdit(0);
    }
    SetValue(id, value, notify);
}

// Reads the controller at the moment of the call, which is why PointDragged emits a role only
// after writing it.
void ADSREnvelope::EmitRole(int32_t role)
{
    const int32_t id = mParamList[static_cast<size_t>(role)];
    DeclarativeUI::IViewControlled::IntFloatSignal* signal =
        GetParameterValueChangedWithParamIdSignal();
    if (id != -1 && signal != nullptr)
    {
        (*signal)(id, GetController(id).GetValue());
    }
}

void ADSREnvelope::CloseGestures()
{
    // The set is emptied before the first EndEdit, so a nested call finds nothing to end twice and
    // the loop walks a set that nobody changes. A moved-from set has no guaranteed content, hence
    // the explicit clear.
    const std::set<int32_t> open = std::move(mOpenGestures);
    mOpenGestures.clear();
    for (const int32_t id : open)
    {
        GetController(id).EndEdit(0);
    }
}

void ADSREnvelope::PointPressed(DraggablePoint&, int index, juce::Point<int>,
                                const juce::MouseEvent&)
{
    if (!mStartLevelMode && index == 0)
    {
        return;
    }
    // Counts the draggable points from 0. Without a start level, point 4 gives k = 3, stored as 3
    // x 0.33333334 = 1 without a delay or 0.75 with one, while the signal carries the plain 3.
    const int k = mStartLevelMode ? index : index - 1;
    if (IsRoleBound(kEditedPoint))
    {
        SetValue(mParamList[kEditedPoint],
                 static_cast<float>(k) * (mHasDelay ? 0.25f : 0.33333334f), false);
        if (DeclarativeUI::IViewControlled::IntSignal* signal =
                GetDiscreteParameterValueChangedSignal())
        {
            (*signal)(k);
        }
    }
    if (index > 0)
    {
        // The previous point's centre is held for the whole drag as the zero of the dragged time.
        // Point 0 has no time and leaves the value alone.
        mDragReferenceX = static_cast<float>(CentreOf(static_cast<size_t>(index) - 1).x);
    }
}

// Worked case: width 400, sustain width 100 and no delay give a slot of 100. With centres 0, 60
// and 120 for points 1 to 3, a linked drag of point 2 to x = 110 has lo = 120 - 100 = 20 and hi =
// 0 + 100 = 100, so it returns 100. PointDragged then gets an attack share of 1 and a decay share
// of 20 / 100 = 0.2.
int ADSREnvelope::ConstrainPointX(int index, int x, int32_t& a, int32_t& b, bool linked) const
{
    a = -1;
    b = -1;
    if (index <= 0 || index > 4)
    {
        return 0;
    }
    const int width = getWidth();
    const auto cx = [this](int point) { return CentreOf(static_cast<size_t>(point)).x; };
    const int slot =
        TruncatedPixels((static_cast<float>(width) - mSustainWidth) / (mHasDelay ? 4.0f : 3.0f));
    const int upper = linked && index < 4 ? cx(index + 1) : width;
    const int r = x < upper ? std::max(x, cx(index - 1)) : upper;
    static constexpr int32_t kOwnRole[] = {-1, kDelay, kAttack, kDecay, kRelease};
    static constexpr int32_t kNextRole[] = {-1, kAttack, kDecay, kRelease, -1};
    a = mParamList[static_cast<size_t>(kOwnRole[index])];
    // An unlinked drag is bounded only by the previous centre and the widget's width; the limit of
    // one slot comes later, when PointDragged caps the share at 1.
    if (!linked)
    {
        return r;
    }
    if (kNextRole[index] != -1)
    {
        b = mParamList[static_cast<size_t>(kNextRole[index])];
    }
    int lo = 0;
    int hi = 0;
    // For points 1 to 3, lo keeps the following stage from growing beyond one slot and hi does the
    // same for the point's own stage.
    switch (index)
    {
        case 1:
            lo = cx(2) - slot;
            hi = slot;
            break;
        case 2:
            lo = cx(3) - slot;
            hi = cx(1) + slot;
            break;
        case 3:
            lo = cx(4) - slot;
            hi = cx(2) + slot;
            break;
        default:
            lo = cx(3);
            hi = cx(3) + slot;
            break;
    }
    lo = std::clamp(lo, 0, width);
    hi = std::clamp(hi, 0, width);
    if (r >= hi)
    {
        return hi;
    }
    return r <= lo ? lo : r;
}

void ADSREnvelope::PointDragged(DraggablePoint& point, int index, juce::Point<int> position,
                                const juce::MouseEvent& event)
{
    if (index == 0 && !mStartLevelMode)
    {
        return;
    }
    const bool linked = mShiftDrag && event.mods.isShiftDown();
    int32_t a = -1;
    int32_t b = -1;
    const int x = ConstrainPointX(index, position.x, a, b, linked);
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // In sustain style 2 a flat stretch lies between points 3 and 4, which must not count as
    // release time.
    const float o = index == 4 && mSustainStyle == 2 ? mSustainWidth : 0.0f;
    const float span = (width - mSustainWidth) * (mHasDelay ? 0.25f : 0.33333334f);
    const auto cx = [this](int k)
    { return static_cast<float>(CentreOf(static_cast<size_t>(k)).x); };
    float f = 0.0f;
    if (linked)
    {
        const float g = index == 4 ? width : cx(index + 1);
        // The linked stage receives the distance left between the dragged point and the next one,
        // so both times together still fill the same stretch.
        f = Share((g - static_cast<float>(x) - o) / span);
    }
    float l = Share((static_cast<float>(x) - mDragReferenceX - o) / span);
    const float previous = index == 0 ? 0.0f : cx(index - 1);
    SetDragInfo(TruncatedPixels(width * 0.25f * l + previous), index, event);
    // Rates run against times: a stage filling its whole slot has share 1 and is written as rate
    // 0.
    if (mUsingRates)
    {
        l = 1.0f - l;
        if (linked)
        {
            f = 1.0f - f;
        }
    }
    const auto ph = static_cast<float>(point.getHeight());
    const float u = mBipolar ? ph * 0.5f : 0.0f;
    const float q = mBipolar ? ph : ph * 0.5f;
    // With height 200 and a point 20 high, the unipolar level is (200 - y) / 190, 1 at y = 10 and
    // 0 at y = 200. The bipolar one is (190 - y) / 180 and reaches 0 at y = 190.
    const float level = Share((height - static_cast<float>(position.y) - u) / (height - q));
    const auto normalized = [this](int32_t id, float share)
    {
        // In linear time the share is a fraction of the range's top value and is mapped back
        // through the range: half of a top of 10 is written as the normalized position of 5,
        // whatever the range's shape. Otherwise the share itself is the normalized value.
        if (id == -1 || !mLinearTime)
        {
            return share;
        }
        const MappingTools::ValueRange& range = GetController(id).GetValueRange();
        return Share(range.ToNormalized(range.FromNormalized(1.0f) * share));
    };
    // Both times are settled before the first write, because the linked branches move points and
    // later CentreOf calls would see the new places.
    const float timeF = normalized(a, l);
    const float timeG = linked ? normalized(b, f) : 0.0f;

    switch (index)
    {
        case 0:
            if (IsRoleBound(kAmplitudeStart))
            {
                WriteRole(kAmplitudeStart, level, true);
                EmitRole(kAmplitudeStart);
            }
            break;
        case 1:
            if (IsRoleBound(kDelay))
            {
                // In a linked drag the neighbour's time is written first and both writes pass
                // notify as false. The code then refreshes the role values and places only the
                // dragged point itself, and the signals go out once both parameters hold their new
                // values.
                if (linked)
                {
                    WriteRole(kAttack, timeG, false);
                    UpdateRoleValue(kAttack);
                }
                WriteRole(kDelay, timeF, !linked);
                if (linked)
                {
                    UpdateRoleValue(kDelay);
                    mPoints[1]->SetCentreX(TruncatedPixels(mRoleValues[kDelay]));
                    if (mAllowCurveEdition)
                    {
                        UpdateSegment(0);
                    }
                    repaint();
                }
                EmitRole(kDelay);
                if (linked)
                {
                    EmitRole(kAttack);
                }
            }
            if (IsRoleBound(kInitialPeak))
            {
                WriteRole(kInitialPeak, level, true);
                EmitRole(kInitialPeak);
            }
            break;
        case 2:
            if (linked)
            {
                WriteRole(kDecay, timeG, false);
                UpdateRoleValue(kDecay);
            }
            WriteRole(kAttack, timeF, !linked);
            if (linked)
            {
                UpdateRoleValue(kAttack);
                // Attack is a length in pixels, so the point stands that far right of point 1. The
                // role value has to be refreshed first or the point would use the old length.
                mPoints[2]->SetCentreX(CentreOf(1).x + TruncatedPixels(mRoleValues[kAttack]));
                UpdateSegment(0);
                if (mAllowCurveEdition)
                {
                    UpdateSegment(0);
                    UpdateSegment(1);
                }
                repaint();
            }
            EmitRole(kAttack);
            if (linked)
            {
                EmitRole(kDecay);
            }
            if (IsRoleBound(kPeak))
            {
                WriteRole(kPeak, level, true);
                EmitRole(kPeak);
            }
            break;
        case 3:
            if (linked)
            {
                WriteRole(kRelease, timeG, false);
                UpdateRoleValue(kRelease);
            }
            WriteRole(kDecay, timeF, !linked);
            if (linked)
            {
                UpdateRoleValue(kDecay);
                mPoints[3]->SetCentreX(CentreOf(2).x + TruncatedPixels(mRoleValues[kDecay]));
                UpdateSegment(1);
                if (mAllowCurveEdition)
                {
                    UpdateSegment(1);
                    UpdateSegment(2);
                }
                repaint();
            }
            WriteRole(kSustain, level, true);
            EmitRole(kDecay);
            if (linked)
            {
                EmitRole(kRelease);
            }
            EmitRole(kSustain);
            break;
        default:
            WriteRole(kRelease, timeF, true);
            EmitRole(kRelease);
            if (IsRoleBound(kReleaseLevel))
            {
                WriteRole(kReleaseLevel, level, true);
                EmitRole(kReleaseLevel);
            }
            break;
    }
    // The next RenderOpenGL rebuilds its vertices because of this flag.
    mVerticesDirty = true;
    const juce::MouseEvent copy = event;
    NotifyListeners("onSmartComponentMouseDrag",
                    [this, &copy](DeclarativeUI::ISmartComponentListener& listener)
                    { listener.onSmartComponentMouseDrag(this, copy); });
}

void ADSREnvelope::PointReleased(DraggablePoint&, int index, juce::Point<int>,
                                 const juce::MouseEvent& event)
{
    CloseGestures();
    // Point 0 ends its gestures too, but sends no mouse-up to the listeners.
    if (index != 0)
    {
        const juce::MouseEvent copy = event;
        NotifyListeners("onSmartComponentMouseUp",
                        [this, &copy](DeclarativeUI::ISmartComponentListener& listener)
                        { listener.onSmartComponentMouseUp(this, copy); });
    }
}

void ADSREnvelope::OnSegmentPressed(BendableSegment&, int, juce::Point<int>,
                                    const juce::MouseEvent&)
{
    // The handle has taken the press's vertical offset as its last drag y.
}

void ADSREnvelope::OnSegmentDragged(BendableSegment& segment, int index, juce::Point<int>,
                                    const juce::MouseEvent& event)
{
    // The offset is measured from the press, not from the previous event: pressed at y = 10 and
    // now at 17.4, it passes 7.
    segment.Bend(std::nearbyint(event.position.y - event.mouseDownPosition.y),
                 event.mods.isCtrlDown() || event.mods.isRightButtonDown());
    SendSegmentCurve(index, 0, 0, &event);
}

void ADSREnvelope::OnSegmentReleased(BendableSegment&, int, juce::Point<int>,
                                     const juce::MouseEvent&)
{
    CloseGestures();
}

void ADSREnvelope::SendSegmentCurve(int index, int, int, const juce::MouseEvent*)
{
    if (index < 0 || static_cast<size_t>(index) >= kSegmentCount ||
        mSegments[static_cast<size_t>(index)] == nullptr)
    {
        return;
    }
    // Relies on the three curve roles following one another in the enum in segment order, so
    // segment 2 maps to kReleaseCurve.
    const int32_t role = kAttackCurve + index;
    if (!IsRoleBound(role))
    {
        return;
    }
    const MappingTools::ValueRange& range =
        GetController(mParamList[static_cast<size_t>(role)]).GetValueRange();
    // The handle holds a plain curve amount while the parameter takes a normalized one. This write
    // may open a gesture, which the caller has to close.
    WriteRole(role, range.ToNormalized(mSegments[static_cast<size_t>(index)]->GetCurve()), true);
    mVerticesDirty = true;
}

void ADSREnvelope::ApplySegmentCurve(int index)
{
    // A reset outside a drag is one gesture of its own.
    const bool inDrag = !mOpenGestures.empty();
    SendSegmentCurve(index, 0, 0, nullptr);
    if (!inDrag)
    {
        CloseGestures();
    }
}

void ADSREnvelope::OnSegmentReset(int, bool)
{
}
} // namespace Kestavo::JuceKestavoLib
