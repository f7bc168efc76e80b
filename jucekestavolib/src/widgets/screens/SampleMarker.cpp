/*
 * Shows and edits four markers over a sample, the trim start and end and the loop start and end,
 * as positions from 0 to 1. Mouse moves choose the active marker in mActive, and a drag or double
 * click then acts on it, pushing or limiting the other markers. Parameter changes come in through
 * UpdateViewFromModel, which reads the positions and applies similar limits. ScreenX turns
 * positions into pixels by the zoom, and the cached triangles in mShapes have to be rebuilt
 * whenever a position, the zoom or the size changes. RenderOpenGL draws from that state.
 */
#include "widgets/screens/SampleMarker.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/screens/ScreenGLHelpers.h"

#include <algorithm>
#include <cmath>
#include <juce_opengl/juce_opengl.h>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Marks a colour as unset. Fully transparent white given on purpose reads as unset too.
constexpr uint32_t kNotSet = 0x00FFFFFFu;
constexpr float kWinMargin = 1.5f; // pixels between markers that sit on each other

// Corners are in component pixels, as set up by the projection in RenderOpenGL. The array is read
// during the draw call, so a local one is enough; the colour has to be set before.
void FillRect(float x0, float y0, float x1, float y1)
{
    using namespace juce::gl;
    const float quad[] = {x0, y0, x1, y0, x1, y1, x0, y1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, quad);
    glDrawArrays(GL_QUADS, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void FillTriangle(const std::array<float, 6>& triangle)
{
    using namespace juce::gl;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, triangle.data());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Writes the point as t0 + u * v0 + v * v1 and tests u and v; points on an edge count as inside.
// For the corners (0, 15), (15, 7.5), (0, 0) the point (5, 7.5) gives u = v = 1/3, which is
// inside.
bool InTriangle(const std::array<float, 6>& t, float x, float y)
{
    const float v0x = t[2] - t[0];
    const float v0y = t[3] - t[1];
    const float v1x = t[4] - t[0];
    const float v1y = t[5] - t[1];
    const float v2x = x - t[0];
    const float v2y = y - t[1];
    const float d = v0x * v1y - v1x * v0y;
    // A flat triangle, as with a height or ratio of 0, has no area to hit and would divide by
    // zero.
    if (d == 0.0f)
    {
        return false;
    }
    const float u = (v2x * v1y - v1x * v2y) / d;
    const float v = (v0x * v2y - v2x * v0y) / d;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}
} // namespace

// The order is a contract: the first four names stand at the marker indexes, so
// GetParamList()[marker] is that marker's parameter.
const std::vector<std::string>& SampleMarker::RoleNames()
{
    static const std::vector<std::string> names{"Sample Start", "Sample End",  "Loop Start",
                                                "Loop End",     "Loop Active", "Tune Position",
                                                "Feedback"};
    return names;
}

SampleMarker::SampleMarker(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::string>& titles, const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, RoleNames(), kRoleCount, titles, ids)
{
    SetNeedsGLRepaint(true);
    RegisterSignal("OptimalZoom", &mOptimalZoom);
}

SampleMarker::~SampleMarker()
{
    // Ends gestures that a drag left open when the component goes away before mouseUp.
    mGestures.EndAll();
}

std::unique_ptr<SampleMarker> SampleMarker::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    if (params.mMainParamId == -1 && params.mIds.empty())
    {
        KESTAVO_THROW("Missing parameters for component '" + name + "' ");
    }
    auto marker = std::make_unique<SampleMarker>(name, shared.GetParameterControllerGenerator(),
                                                 params.mTitles, params.mIds);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // Looks at the element and its style together, so one attribute in each of them also counts as
    // a conflict.
    if (GetAttributeFromNodeOrStyle("min-loop-w", node, style) != nullptr &&
        GetAttributeFromNodeOrStyle("min-loop-w-in-ms", node, style) != nullptr)
    {
        KESTAVO_THROW(std::string("[SampleMarker] Attributes") + "min-loop-w" + " and " +
                      "min-loop-w-in-ms" + " are exclusive for component " + name);
    }
    marker->ReadAttributes(node, shared);
    return marker;
}

void SampleMarker::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto flag = [&](const char* attribute, bool current)
    { return ReadBoolAttribute(attribute, node, style, current, constants); };
    const auto colour = [&](const char* attribute, juce::Colour fallback)
    { return ReadColourAttributeOrDefault(attribute, node, style, fallback, shared); };
    mMinLoopFrames = ReadOptionalNumberAttribute<int32_t>(
        "min-loop-w", node, style, 0, std::numeric_limits<int32_t>::max(), &constants);
    mMinLoopMs = ReadOptionalNumberAttribute<float>("min-loop-w-in-ms", node, style, 1.0f,
                                                    std::numeric_limits<float>::max(), &constants);
    mHeightRatio = ReadOptionalNumberAttribute<float>(
        "marker-height-ratio", node, style, 0.15f, std::numeric_limits<float>::max(), &constants);
    const juce::Colour sample = colour("sample-marker-color", juce::Colour(0xFFFFFFFFu));
    const juce::Colour loop = colour("loop-marker-color", juce::Colour(0xFFFFFFFFu));
    // Indexed by marker: both trim markers, then both loop markers.
    mColours = {sample, sample, loop, loop};
    mFillOutside = flag("fill-outside-markers", true);
    mHideLoopWhenInactive = flag("hide-loop-markers-when-unactive", false);
    mHoverColour = colour("marker-hover-color", juce::Colour(kNotSet));
    mPreserveLoopSize = flag("preserve-loop-size", false);
    mBottomLine = flag("with-bottom-line", false);
    mLoopFillColour = colour("loop-fill-color", juce::Colour(kNotSet));
    mFullLoopShape = ReadAttributeOrDefault("loop-markers-shape", node, style, "half") == "full";
    // The height ratio and the loop shape go into the cached triangles. LayoutChildren rebuilds
    // them again once the size is known.
    UpdateMarkerShapes();
}

// Built once, from a copy of the base class list. The accessors take the marker as an argument and
// capture no instance, so one table serves every SampleMarker.
const AttributeList& SampleMarker::GetClassAttributeList()
{
    static const AttributeList table = []
    {
        using M = SampleMarker;
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("samplemarker");
        // One attribute covers two neighbouring entries of mColours: the getter reads the first,
        // the setter writes both so that start and end stay alike.
        const auto pair = [&list](const char* name, size_t first)
        {
            list.AddColourAccessors<M>(
                name, [first](const M& m) { return m.mColours[first]; },
                [first](M& m, juce::Colour c)
                {
                    m.mColours[first] = c;
                    m.mColours[first + 1] = c;
                    m.MarkForGLRedraw();
                });
        };
        pair("sample-marker-color", 0);
        pair("loop-marker-color", 2);
        list.AddColourAccessors<M>(
            "marker-hover-color", [](const M& m) { return m.mHoverColour; },
            [](M& m, juce::Colour c)
            {
                m.mHoverColour = c;
                m.MarkForGLRedraw();
            });
        list.AddColourAccessors<M>(
            "loop-fill-color", [](const M& m) { return m.mLoopFillColour; },
            [](M& m, juce::Colour c)
            {
                m.mLoopFillColour = c;
                m.MarkForGLRedraw();
            });
        return list;
    }();
    return table;
}

const AttributeList& SampleMarker::GetAttributeList() const
{
    return GetClassAttributeList();
}

void SampleMarker::GetMargin(float, float, float& margin)
{
    margin = 0.0f;
}

float SampleMarker::ClampPosition(float v)
{
    if (v < 0.0f)
    {
        return 0.0f;
    }
    return v > 1.0f ? 1.0f : v;
}

// Maps the visible part of the sample onto the drawing width: with a zoom start of 0.25, a length
// of 0.5, a width of 800 and no margin, position 0.5 lands at 400. Positions outside the zoom give
// x values off the component. mouseDrag does the inverse.
float SampleMarker::ScreenX(float position) const
{
    return (position - mZoomStart) / mZoomLength * mDrawWidth + mMargin;
}

// Trim handles hang from the top and loop handles stand at the bottom, each pointing into its
// range. With a height of 100 and a ratio of 0.15, the trim start spans y 0 to 15 with its tip 15
// pixels to the right at 7.5. The loop start spans 85 to 100, its tip at 100 for the half shape or
// 92.5 for the full one.
void SampleMarker::UpdateMarkerShape(int32_t marker)
{
    const float h = static_cast<float>(getHeight());
    const float r = mHeightRatio;
    const float x = ScreenX(mPositions[static_cast<size_t>(marker)]);
    const float rh = r * h;
    auto& t = mShapes[static_cast<size_t>(marker)];
    switch (marker)
    {
        case kSampleStart:
            t = {x, rh, x + rh, rh / 2.0f, x, 0.0f};
            break;
        case kSampleEnd:
            t = {x, rh, x - rh, rh / 2.0f, x, 0.0f};
            break;
        case kLoopStart:
            t = {x, (1.0f - r) * h, x, h, x + rh, mFullLoopShape ? (1.0f - r / 2.0f) * h : h};
            break;
        default:
            t = {x, (1.0f - r) * h, x, h, x - rh, mFullLoopShape ? (1.0f - r / 2.0f) * h : h};
            break;
    }
}

void SampleMarker::UpdateMarkerShapes()
{
    for (int32_t marker = 0; marker < 4; ++marker)
    {
        UpdateMarkerShape(marker);
    }
    MarkForGLRedraw();
}

// Tries the triangles first, then a band around each marker's line as wide as a handle on both
// sides. In the band the upper half finds trim markers and the lower half loop markers. Hidden
// loop markers are left out of both passes.
int32_t SampleMarker::HitTest(float x, float y) const
{
    const bool loopHidden = !LoopShown();
    const int32_t last = loopHidden ? kSampleEnd : kLoopEnd;
    int32_t found = kNone;
    for (int32_t marker = 0; marker <= last && found == kNone; ++marker)
    {
        if (InTriangle(mShapes[static_cast<size_t>(marker)], x, y))
        {
            found = marker;
        }
    }
    const float h = static_cast<float>(getHeight());
    if (found == kNone)
    {
        const bool upper = y <= h / 2.0f;
        if (upper || !loopHidden)
        {
            const int32_t first = upper ? kSampleStart : kLoopStart;
            for (int32_t marker = first; marker < first + 2; ++marker)
            {
                if (std::abs(x - ScreenX(mPositions[static_cast<size_t>(marker)])) <
                    h * mHeightRatio)
                {
                    found = marker;
                    break;
                }
            }
        }
    }
    const float sampleStart = ScreenX(mPositions[kSampleStart]);
    const float loopStart = ScreenX(mPositions[kLoopStart]);
    // Where markers lie on each other the search finds the start marker first, yet it is pinned
    // against the trim start or the left edge. Handing over to the end marker lets the user pull
    // the stack apart.
    if (found == kLoopStart && loopStart - sampleStart >= 0.0f &&
        loopStart - sampleStart <= kWinMargin &&
        std::abs(ScreenX(mPositions[kLoopEnd]) - loopStart) <= kWinMargin)
    {
        found = kLoopEnd;
    }
    else if (found == kSampleStart && sampleStart == 0.0f &&
             std::abs(ScreenX(mPositions[kSampleEnd]) - sampleStart) <= kWinMargin)
    {
        found = kSampleEnd;
    }
    return found;
}

// JUCE lets the mouse through to what lies behind wherever this is false, so the component takes
// input just on its markers.
bool SampleMarker::hitTest(int x, int y)
{
    return HitTest(static_cast<float>(x), static_cast<float>(y)) != kNone;
}

void SampleMarker::mouseMove(const juce::MouseEvent& event)
{
    // JUCE sends no mouseMove while a button is down, so the marker chosen here stays active
    // through a drag even when the pointer crosses another one.
    mActive = HitTest(event.position.x, event.position.y);
    setMouseCursor(mActive != kNone ? juce::MouseCursor::LeftRightResizeCursor
                                    : juce::MouseCursor::NormalCursor);
    MarkForGLRedraw();
}

void SampleMarker::mouseExit(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mActive = kNone;
    MarkForGLRedraw();
}

int32_t SampleMarker::MarkerOf(int32_t paramId) const
{
    // Unbound roles hold -1 in the list, so without this test -1 would match the first unbound
    // marker.
    if (paramId == -1)
    {
        return kNone;
    }
    for (int32_t marker = 0; marker < 4; ++marker)
    {
        if (GetParamList()[static_cast<size_t>(marker)] == paramId)
        {
            return marker;
        }
    }
    return kNone;
}

void SampleMarker::SetMarkerParam(int32_t marker, float value, bool notify)
{
    const int32_t id = GetParamList()[static_cast<size_t>(marker)];
    // A marker without a parameter still moves on screen; there is just nothing to write.
    if (id != -1)
    {
        SetValue(id, value, notify);
    }
}

// Remembers the loop length that "preserve-loop-size" holds on to, never below the minimum width.
// It has to run after each change of the loop markers or of that minimum.
void SampleMarker::UpdateKeptLoopLength()
{
    mKeptLoopLength = std::max(mPositions[kLoopEnd] - mPositions[kLoopStart], mMinLoopWidth);
}

void SampleMarker::mouseDrag(const juce::MouseEvent& event)
{
    // Without an active marker there is nothing to move, and a draw width of 0 would divide by
    // zero below.
    if (mActive < 0 || mActive >= kNone || mDrawWidth <= 0.0f)
    {
        return;
    }
    const float c =
        ClampPosition((event.position.x - mMargin) / mDrawWidth * mZoomLength + mZoomStart);
    const float m = mMinLoopWidth;
    auto& p = mPositions;
    float next = c;
    // Stores the position before the parameter write, so the later tests in the switch see moved
    // markers through p. Touch comes before SetMarkerParam so that the change falls inside the
    // gesture.
    const auto move = [this](int32_t marker, float value)
    {
        mPositions[static_cast<size_t>(marker)] = value;
        UpdateMarkerShape(marker);
        if (const int32_t id = GetParamList()[static_cast<size_t>(marker)]; id != -1)
        {
            mGestures.Touch(id);
        }
        SetMarkerParam(marker, value, false);
    };
    switch (mActive)
    {
        case kSampleStart:
            // The trim start stops one minimum width before the trim end and pushes the loop ahead
            // of it. With m = 0.1 and a loop of 0.4 to 0.5, dragging to 0.6 moves the loop to 0.6
            // and 0.7. The flag remembers a push made while the loop was off, for
            // UpdateViewFromModel.
            next = c < 0.0f ? 0.0f : std::min({c, p[kSampleEnd] - m, 1.0f});
            if (p[kLoopStart] < next)
            {
                move(kLoopStart, next);
                mPushedWhileInactive = !mLoopActive;
            }
            if (p[kLoopEnd] < next + m)
            {
                move(kLoopEnd, next + m);
                mPushedWhileInactive = !mLoopActive;
            }
            if (mPreserveLoopSize)
            {
                // The loop end follows the loop start at the kept length, but not past the trim
                // end.
                move(kLoopEnd, std::min(p[kLoopStart] + mKeptLoopLength, p[kSampleEnd]));
            }
            break;
        case kSampleEnd:
            // The inner min keeps the lower bound at or below 1, as std::clamp needs. With m = 0.1
            // and a loop of 0.6 to 0.8, dragging to 0.5 moves the loop end to 0.5 and the loop
            // start to 0.4.
            next = std::clamp(c, std::min(1.0f, std::max(p[kSampleStart] + m, 0.0f)), 1.0f);
            if (p[kLoopEnd] > next)
            {
                move(kLoopEnd, next);
            }
            if (p[kLoopStart] > next - m)
            {
                move(kLoopStart, next - m);
            }
            break;
        case kLoopStart:
            // The end has to move first, because the start is limited by it. Dragging a loop of
            // 0.2 to 0.4 to 0.5 sets the end to 0.7 and then the start to 0.5; against the old end
            // and m = 0.1 the start would stop at 0.3.
            if (mPreserveLoopSize)
            {
                move(kLoopEnd,
                     std::min(std::max(p[kSampleStart], c) + mKeptLoopLength, p[kSampleEnd]));
            }
            next = std::min(std::max(p[kSampleStart], c), std::max(p[kLoopEnd] - m, 0.0f));
            break;
        default:
            // The minimum width is applied last, so it wins over the trim end.
            next = std::max(std::min(p[kSampleEnd], c), std::min(p[kLoopStart] + m, 1.0f));
            break;
    }
    move(mActive, next);
    UpdateKeptLoopLength();
    MarkForGLRedraw();
}

void SampleMarker::mouseUp(const juce::MouseEvent& event)
{
    mGestures.EndAll();
    SmartComponent::mouseUp(event);
}

void SampleMarker::mouseDoubleClick(const juce::MouseEvent&)
{
    if (mActive < 0 || mActive >= kNone)
    {
        return;
    }
    const int32_t id = GetParamList()[static_cast<size_t>(mActive)];
    if (id != -1)
    {
        // The default value passes the same limits as a value from outside, so it may land
        // elsewhere when other markers are in the way.
        ApplyMarkerValue(id, GetController(id).GetDefaultValue(), true);
    }
}

// Limits a value from a parameter, a slot or a double click against the other markers, and pushes
// the loop if a trim marker passes it. Does nothing while the constraints are off, for an id that
// is no marker's, or for a value that is not finite. Unlike a drag, it opens no gesture and pushes
// loop markers onto the trim marker itself.
void SampleMarker::ApplyMarkerValue(int32_t paramId, float value, bool notify)
{
    const int32_t marker = MarkerOf(paramId);
    if (mConstraintsOff || marker == kNone || !std::isfinite(value))
    {
        return;
    }
    const float m = mMinLoopWidth;
    auto& p = mPositions;
    const auto push = [this](int32_t other, float to)
    {
        mPositions[static_cast<size_t>(other)] = to;
        UpdateMarkerShape(other);
        SetMarkerParam(other, to, false);
    };
    float e = value;
    switch (marker)
    {
        case kSampleStart:
            e = value < 0.0f ? 0.0f : std::max(0.0f, std::min(value, p[kSampleEnd] - m));
            if (p[kLoopStart] < e)
            {
                push(kLoopStart, e);
            }
            if (p[kLoopEnd] < e)
            {
                push(kLoopEnd, e);
            }
            break;
        case kSampleEnd:
            e = std::min(1.0f, std::max(value, p[kSampleStart] + m));
            if (p[kLoopEnd] > e)
            {
                push(kLoopEnd, e);
            }
            if (p[kLoopStart] > e)
            {
                push(kLoopStart, e);
            }
            break;
        case kLoopStart:
            // The trim start is applied last and wins over the minimum width; in the loop end case
            // below, the trim end wins in the same way.
            e = std::max(std::min(value, p[kLoopEnd] - m), p[kSampleStart]);
            break;
        default:
            e = std::min(std::max(value, p[kLoopStart] + m), p[kSampleEnd]);
            break;
    }
    p[static_cast<size_t>(marker)] = e;
    UpdateMarkerShape(marker);
    // A value that passed unchanged needs no write back unless asked for. With a loop end of 0.9
    // and m = 0.1, a loop start of 0.95 becomes 0.8 and is written.
    if (notify || e != value)
    {
        SetMarkerParam(marker, e, false);
    }
    MarkForGLRedraw();
}

float SampleMarker::RoleValue(size_t role)
{
    const int32_t id = GetParamList()[role];
    return id != -1 ? GetController(id).GetValue() : 0.0f;
}

// Markers without a parameter keep the position they had.
void SampleMarker::ReadPositions()
{
    for (size_t marker = 0; marker < 4; ++marker)
    {
        if (GetParamList()[marker] != -1)
        {
            mPositions[marker] = RoleValue(marker);
        }
    }
    for (int32_t marker = 0; marker < 4; ++marker)
    {
        UpdateMarkerShape(marker);
    }
}

void SampleMarker::UpdateViewFromModel(int32_t id)
{
    const std::vector<int32_t>& roles = GetParamList();
    // An id of -1 refreshes everything from the parameters and applies no limits to the positions.
    // Roles without a parameter keep their value, except the loop, which counts as inactive.
    if (id == -1)
    {
        mLoopActive = roles[kLoopActiveRole] != -1 && RoleValue(kLoopActiveRole) > 0.0f;
        mTune = roles[kTuneRole] != -1 ? RoleValue(kTuneRole) : mTune;
        mPlayback = roles[kFeedbackRole] != -1 ? RoleValue(kFeedbackRole) : mPlayback;
        ReadPositions();
        UpdateKeptLoopLength();
        MarkForGLRedraw();
        return;
    }
    if (id == roles[kLoopActiveRole])
    {
        const bool was = mLoopActive;
        mLoopActive = RoleValue(kLoopActiveRole) > 0.0f;
        // The hidden loop was pushed by a trim drag, so on switching it on it starts over as the
        // whole trimmed range. The flag is cleared and both ends are copied before the writes,
        // since a write coming back here reads the positions again.
        if (mLoopActive && !was && mHideLoopWhenInactive && mPushedWhileInactive)
        {
            mPushedWhileInactive = false;
            const float start = mPositions[kSampleStart];
            const float end = mPositions[kSampleEnd];
            SetMarkerParam(kLoopStart, start, true);
            SetMarkerParam(kLoopEnd, end, true);
        }
        MarkForGLRedraw();
        return;
    }
    if (id == roles[kFeedbackRole])
    {
        mPlayback = RoleValue(kFeedbackRole);
        MarkForGLRedraw();
        return;
    }
    if (id == roles[kTuneRole])
    {
        mTune = RoleValue(kTuneRole);
        MarkForGLRedraw();
        return;
    }
    ReadPositions();
    // The "LockUpdate" slot sets the same flag; while it is on, positions are shown as the
    // parameters give them, without limits.
    if (!mLocked)
    {
        const int32_t marker = MarkerOf(id);
        if (marker != kNone)
        {
            // Held during the pass: the parameter writes it makes come back here.
            mLocked = true;
            ApplyMarkerValue(id, mPositions[static_cast<size_t>(marker)], false);
            mLocked = false;
        }
    }
    UpdateKeptLoopLength();
    MarkForGLRedraw();
}

void SampleMarker::SetZoom(double length, double start)
{
    // A length of 0 would divide by zero in ScreenX, so such a zoom is dropped and the last one
    // stays.
    if (!std::isfinite(length) || !std::isfinite(start) || length == 0.0)
    {
        return;
    }
    mZoomLength = static_cast<float>(length);
    mZoomStart = static_cast<float>(start);
    OnZoomChanged();
    UpdateMarkerShapes();
}

void SampleMarker::SetSampleLength(int frames)
{
    // The minimum loop width as a fraction of the sample: 441 frames of 44100 give 0.01. It is
    // capped at the whole sample and is 0 for an empty one.
    mMinLoopWidth =
        frames >= 1
            ? std::min(1.0f, static_cast<float>(mMinLoopFrames) / static_cast<float>(frames))
            : 0.0f;
    UpdateKeptLoopLength();
}

void SampleMarker::SetSampleLengthAndRate(double frames, double rate)
{
    // Milliseconds to a fraction of the sample: 10 ms at a rate of 48000 is 480 frames, or 0.01 of
    // 48000 frames. A length of 0 makes this infinite or not a number, which the tests below turn
    // into 0.
    const double width = mMinLoopMs * 0.001 * rate / frames;
    mMinLoopWidth = frames >= 1.0 && std::isfinite(width) && width > 0.0
                        ? static_cast<float>(std::min(1.0, width))
                        : 0.0f;
    UpdateKeptLoopLength();
}

void SampleMarker::SendOptimalZoom()
{
    // The zoom travels in single precision.
    const float length = mPositions[kSampleEnd] - mPositions[kSampleStart];
    // Sends the length first and then the start, the order the "NewZoom" slot takes, so that the
    // trimmed range fills the view.
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "OptimalZoom", &mOptimalZoom,
                                         static_cast<double>(length),
                                         static_cast<double>(mPositions[kSampleStart]));
}

// Registers a slot when its name is first asked for and returns true; names unknown here go to the
// base class.
bool SampleMarker::CreateSlotOnDemand(const std::string& name)
{
    if (name == "SendOptimalZoom")
    {
        RegisterSlot<void()>(name, [this] { SendOptimalZoom(); });
    }
    else if (name == "NewZoom")
    {
        RegisterSlot<void(double, double)>(name, [this](double length, double start)
                                           { SetZoom(length, start); });
    }
    else if (name == "SampleLength")
    {
        RegisterSlot<void(int)>(name, [this](int frames) { SetSampleLength(frames); });
    }
    else if (name == "SampleLengthAndSR")
    {
        RegisterSlot<void(double, double)>(name, [this](double frames, double rate)
                                           { SetSampleLengthAndRate(frames, rate); });
    }
    else if (name == "MarkerChanged")
    {
        // The int is a parameter id, not a marker index; ApplyMarkerValue looks the marker up.
        RegisterSlot<void(int, float)>(name, [this](int id, float value)
                                       { ApplyMarkerValue(id, value, false); });
    }
    else if (name == "LockUpdate")
    {
        RegisterSlot<void(int)>(name, [this](int on) { mLocked = on != 0; });
    }
    else if (name == "ActivateConstraints" || name == "DeactivateConstraints")
    {
        const bool off = name == "DeactivateConstraints";
        RegisterSlot<void()>(name, [this, off] { mConstraintsOff = off; });
    }
    else
    {
        // Ordered by marker index with "NoHover" at kNone, because the loop index is stored in
        // mActive as it is. The array needs kNone + 1 entries.
        static const char* const hovers[] = {"TrimStartHover", "TrimEndHover", "LoopStartHover",
                                             "LoopEndHover", "NoHover"};
        for (int32_t marker = 0; marker <= kNone; ++marker)
        {
            if (name == hovers[marker])
            {
                RegisterSlot<void()>(name,
                                     [this, marker]
                                     {
                                         mActive = marker;
                                         MarkForGLRedraw();
                                     });
                return true;
            }
        }
        return SmartComponent::CreateSlotOnDemand(name);
    }
    return true;
}

void SampleMarker::LayoutChildren()
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // The margin and the draw width have to be set before the shapes, since ScreenX uses both.
    GetMargin(width, height, mMargin);
    mDrawWidth = width - 2.0f * mMargin;
    UpdateMarkerShapes();
}

// Draws from back to front: the fills, the markers, the bottom line, then the tune and playback
// bars on top.
void SampleMarker::RenderOpenGL()
{
    using namespace juce::gl;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one component pixel, with y growing downwards as in mouse events, so drawing and
    // hit tests share coordinates.
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    // Straight colours over a premultiplied frame: the frame keeps what JUCE composites.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    BeforeRender(width, height);

    const float scale = FindGLContext() != nullptr ? GetRenderScale() : 1.0f;
    // Line thickness: 2 at a scale of 1, 4 at a scale of 2, and again 2 at a scale of 0.5, where 1
    // / scale takes over. The inner test avoids dividing by a scale of 0.
    const float f = std::max(2.0f * scale, scale > 0.0f ? 1.0f / scale : 1.0f);
    const auto bar = [height, f](float x) { FillRect(x - f / 2.0f, 0.0f, x + f / 2.0f, height); };
    if (mFillOutside)
    {
        juce::Colour fill = GetTextPart().GetColour();
        if (fill.getARGB() == kNotSet)
        {
            // An alpha of 51 out of 255 is 20 percent; the 102 and 204 used below are 40 and 80
            // percent.
            fill = juce::Colour(0xFFD3D3D3u).withAlpha(static_cast<juce::uint8>(51));
        }
        SetGLColour(fill);
        FillRect(0.0f, 0.0f, ScreenX(mPositions[kSampleStart]), height);
        FillRect(ScreenX(mPositions[kSampleEnd]), 0.0f, width, height);
    }
    const bool loopShown = LoopShown();
    if (loopShown && mLoopFillColour.getARGB() != kNotSet)
    {
        const float x0 = ScreenX(mPositions[kLoopStart]);
        const float x1 = ScreenX(mPositions[kLoopEnd]);
        // Skips a loop that lies wholly to the left or right of the view.
        if (x1 >= 0.0f && x0 <= width)
        {
            SetGLColour(mLoopFillColour);
            FillRect(x0, 0.0f, x1, height);
        }
    }
    for (int32_t marker = 0; marker < 4; ++marker)
    {
        // Loop markers have the highest indexes, so the loop can end here.
        if (marker >= kLoopStart && !loopShown)
        {
            break;
        }
        juce::Colour colour = mColours[static_cast<size_t>(marker)];
        if (marker == mActive)
        {
            colour = mHoverColour.getARGB() != kNotSet
                         ? mHoverColour
                         : colour.interpolatedWith(juce::Colours::white, 0.5f);
        }
        // Comes after the hover colour, so a hovered marker of an inactive loop is dimmed as well.
        if (marker >= kLoopStart && !mLoopActive)
        {
            colour = colour.withAlpha(static_cast<juce::uint8>(102));
        }
        SetGLColour(colour);
        bar(ScreenX(mPositions[static_cast<size_t>(marker)]));
        FillTriangle(mShapes[static_cast<size_t>(marker)]);
    }
    if (mBottomLine)
    {
        SetGLColour(mColours[kSampleStart]);
        FillRect(ScreenX(mPositions[kSampleStart]), height - f, ScreenX(mPositions[kSampleEnd]),
                 height);
    }
    if (GetParamList()[kTuneRole] != -1)
    {
        SetGLColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(102)));
        bar(ScreenX(mTune));
    }
    // At exactly 0 or 1 no playback bar is drawn.
    if (mPlayback != 0.0f && mPlayback != 1.0f)
    {
        SetGLColour(mColours[kSampleStart].withAlpha(static_cast<juce::uint8>(204)));
        bar(ScreenX(mPlayback));
    }
    AfterRender(width, height);
}
} // namespace Kestavo::JuceKestavoLib
