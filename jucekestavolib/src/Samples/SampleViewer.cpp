/*
 * Turns one slot of a sample memory into a waveform drawn with OpenGL, as a filled outline or as a
 * row of rounded bars. Sample, zoom and layout changes store their values and raise a shared dirty
 * flag; the next GL pass sees it, reduces the visible frames to minimum and maximum columns and
 * hands them to the subclass, which builds vertices that later passes reuse. Layout has to come
 * first, because the column count is taken from the drawing width it sets. Colour is looked up at
 * draw time, so a hover or colour change needs no new geometry.
 */
#include "Samples/SampleViewer.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "widgets/filterScreen/GLDrawing.h"

#include <algorithm>
#include <cmath>
#include <juce_opengl/juce_opengl.h>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Start values of the minimum and maximum searches. A column that covers no sample keeps them, so
// its minimum lies above its maximum, and both BuildGeometry versions have to cope with that.
constexpr float kLargest = std::numeric_limits<float>::max();
constexpr float kLowest = std::numeric_limits<float>::lowest();
constexpr float kHalfPi = 1.57079632679489661923f;

/** The sample at i, 0 outside the sample. */
float SampleAt(const std::vector<float>& samples, int64_t i)
{
    // The sign is tested before the cast, since a negative index would become a huge unsigned one.
    return i >= 0 && static_cast<uint64_t>(i) < samples.size() ? samples[static_cast<size_t>(i)]
                                                               : 0.0f;
}

/** v as an index, limited to 0 .. count (compared before the conversion, which a float
    beyond the integer range would make undefined). */
uint64_t IndexAt(float v, uint64_t count)
{
    // Written as a negated comparison so that NaN also ends here, as do negative positions from a
    // zoom that starts before the sample.
    if (!(v > 0.0f))
    {
        return 0;
    }
    if (!(v < static_cast<float>(count)))
    {
        return count;
    }
    return std::min(count, static_cast<uint64_t>(v));
}

/** The fifth-order interpolation between samples floor(p) and floor(p) + 1. */
float Interpolate(const std::vector<float>& samples, float p)
{
    // Beyond two samples past either end every neighbour is 0.
    if (!(p > -3.0f && p < static_cast<float>(samples.size()) + 3.0f))
    {
        return 0.0f;
    }
    // floor rather than a cast, so that f stays in 0 .. 1 for negative positions too: p = -0.25
    // gives i = -1 and f = 0.75.
    const float fl = std::floor(p);
    const auto i = static_cast<int64_t>(fl);
    const float f = p - fl;
    const float ym1 = SampleAt(samples, i - 1);
    const float y0 = SampleAt(samples, i);
    const float y1 = SampleAt(samples, i + 1);
    const float y2 = SampleAt(samples, i + 2);
    // The coefficients make the curve pass through the samples: f = 0 gives y0, and at f = 1 the
    // terms add up to y1. With neighbours 0, 0, 1, 1 and f = 0.5 they are 0.5, 0.5, 3, -5 and 2,
    // and the result is 0.5.
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = 0.5f * (ym1 + y1) - y0;
    const float c3 = 4.5f * (y1 - y0) - 1.5f * (y2 - ym1);
    const float c4 = 2.5f * (y2 - ym1) - 7.5f * (y1 - y0);
    const float c5 = 3.0f * (y1 - y0) + ym1 - y2;
    return y0 + f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * c5))));
}

/** The memory the element names, after its required "memory-index" was read here: the
    builder's own lookup answers null without one. */
MultiSampleMemory* FindMemory(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    // The value read is dropped; the call is made only for its check of the attribute.
    ReadRequiredNumberAttribute<int32_t>("memory-index", node, shared.GetPredefinedStyle(node), "",
                                         std::numeric_limits<int32_t>::max(),
                                         &shared.GetDoubleConstants());
    DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
    if (builder == nullptr)
    {
        return nullptr;
    }
    // The viewer gets a plain pointer and no ownership. The cast also gives null for a sample
    // memory of another type.
    return dynamic_cast<MultiSampleMemory*>(builder->FindSampleMemory(node).get());
}

template <class Viewer>
std::unique_ptr<Viewer> CreateViewer(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
{
    MultiSampleMemory* memory = FindMemory(node, shared);
    const int64_t slot = ReadListenSlot(node, shared);
    if (memory == nullptr)
    {
        // A missing memory is not an error: the viewer is still created, so the rest of the
        // interface loads, and it stays blank.
        CLog::Log("gui", LogLevel::Warning, "[SampleViewer] ", name,
                  ": no sample memory has this memory-index; the viewer shows nothing");
    }
    auto viewer = std::make_unique<Viewer>(name, memory, slot);
    // Called once the object is complete, so that the override of the concrete viewer runs; the
    // base constructor could not reach it.
    viewer->ReadAttributes(node, shared);
    return viewer;
}
} // namespace

// ISampleViewer -----------------------------------------------------------------------------

ISampleViewer::ISampleViewer(const std::string& name, MultiSampleMemory* memory, int64_t index)
    : SmartComponent(name)
    , Listener(index, memory)
{
    mColours.mNormal = juce::Colour(0xFFFFFFFFu);
    SetNeedsGLRepaint(true);
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSignal("LengthChanged", &mLengthChanged);
    RegisterSignal("SampleLength", &mSampleLength);
    RegisterSignal("SampleLengthAndSR", &mSampleLengthAndSR);
    RegisterSlot<void(double, double)>("NewZoom", [this](double length, double start)
                                       { SetZoom(length, start); });
    RegisterSlot<void(int)>("ListenSlot", [this](int slot) { ListenSlot(slot); });
    RegisterSlot<void(const std::string&)>("SetCurveColor", [this](const std::string& text)
                                           { SetCurveColour(text); });
}

// The signals are members of this class and were registered by address. They are destroyed before
// the SmartComponent base, which must not be left with pointers to them.
ISampleViewer::~ISampleViewer()
{
    UnregisterSignal("ZoomChanged");
    UnregisterSignal("LengthChanged");
    UnregisterSignal("SampleLength");
    UnregisterSignal("SampleLengthAndSR");
}

void ISampleViewer::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    ReadAttributeWithStateVariants(mColours, "curve-color", node, shared.GetPredefinedStyle(node),
                                   shared, juce::Colour(0x00FFFFFFu));
    // Until this is set, GetCurrentColour answers fully transparent, so a viewer whose attributes
    // were not read draws invisibly.
    mStateComponent = this;
}

// Looked up anew at each call, because the slot's content and mIndex can both change between
// calls.
const SampleRecord* ISampleViewer::CurrentRecord() const
{
    return mMemory != nullptr ? mMemory->GetSample(mIndex) : nullptr;
}

// Also called directly by ListenSlot. The zoom is reset before the flag is raised and before any
// signal goes out, so a receiver that answers with "NewZoom" overrides the reset instead of being
// overwritten by it. The new lengths follow the zoom signal.
void ISampleViewer::OnSampleChanged(int64_t)
{
    mZoomStart = 0.0;
    mZoomEnd = 1.0;
    mDirty = true;
    const std::string name = getName().toStdString();
    Signals::EmitCatching(name, "ZoomChanged", &mZoomChanged, 1.0, 0.0);
    PublishSample();
    repaint();
    MarkForGLRedraw();
}

void ISampleViewer::PublishSample()
{
    const std::string name = getName().toStdString();
    const SampleRecord* record = CurrentRecord();
    // A record without channels counts as no sample. For 88200 frames at 44100 the signals carry
    // 2.0 seconds, then 88200, then (88200, 44100).
    if (record != nullptr && record->mChannels > 0)
    {
        const auto frames = static_cast<int>(static_cast<int32_t>(record->mFrames));
        const float seconds = static_cast<float>(frames) / record->mSampleRate;
        Signals::EmitCatching(name, "LengthChanged", &mLengthChanged, static_cast<double>(seconds));
        Signals::EmitCatching(name, "SampleLength", &mSampleLength, frames);
        Signals::EmitCatching(name, "SampleLengthAndSR", &mSampleLengthAndSR,
                              static_cast<double>(frames),
                              static_cast<double>(record->mSampleRate));
    }
    else
    {
        Signals::EmitCatching(name, "SampleLength", &mSampleLength, 0);
        // The rate is 1 rather than 0, so a receiver that divides frames by rate gets 0 seconds.
        Signals::EmitCatching(name, "SampleLengthAndSR", &mSampleLengthAndSR, 0.0, 1.0);
    }
}

void ISampleViewer::UpdateAfterChildrenLoading()
{
    // The flag starts false; raising it here makes the first GL pass after loading compute the
    // columns even if no sample change arrives.
    mDirty = true;
}

void ISampleViewer::GetMargins(float, float, float& marginX, float& marginY)
{
    marginX = 0.0f;
    marginY = 0.0f;
}

void ISampleViewer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    // The margins come from the virtual GetMargins and must be known before the two drawing sizes,
    // which subtract them on both sides.
    GetMargins(width, height, mMarginX, mMarginY);
    mDrawingHeight = height - 2.0f * mMarginY;
    mDrawingWidth = width - 2.0f * mMarginX;
    mDirty = true;
}

// Both values are fractions of the sample: (0.25, 0.5) on 1000 frames shows frames 500 to 750.
// They are not limited to 0 .. 1; parts outside the sample are handled in ComputeColumns, and a
// length of zero or less gives no columns. "ZoomChanged" is not emitted, so a zoom control wired
// both ways does not loop.
void ISampleViewer::SetZoom(double length, double start)
{
    if (!std::isfinite(length) || !std::isfinite(start))
    {
        return;
    }
    mZoomStart = start;
    mZoomEnd = start + length;
    mDirty = true;
    MarkForGLRedraw();
}

void ISampleViewer::ListenSlot(int64_t slot)
{
    if (mMemory == nullptr)
    {
        return;
    }
    // Must run while mIndex still names the old slot, since that is the slot the listener is
    // removed from.
    mMemory->RemoveListener(this, mIndex);
    mIndex = slot;
    mMemory->AddListener(this, mIndex);
    // Moving to another slot changes no sample, so the refresh is started by hand. It also resets
    // the zoom, even when the slot is the same as before.
    OnSampleChanged(slot);
}

// Replaces the normal colour only; the hover and disabled variants stay. The dirty flag is left
// alone because the geometry does not depend on colour.
void ISampleViewer::SetCurveColour(const std::string& hexText)
{
    const juce::Colour colour = ColourFromHexText(hexText);
    if (colour != mColours.mNormal)
    {
        mColours.mNormal = colour;
        if (mStateComponent != nullptr)
        {
            mStateComponent->repaint();
        }
    }
    MarkForGLRedraw();
}

juce::Colour ISampleViewer::GetCurrentColour()
{
    if (mStateComponent == nullptr)
    {
        return juce::Colour(0x00000000u);
    }
    // isEnabled answers false when an ancestor is disabled too.
    if (!mStateComponent->isEnabled() && mColours.mDisabledPresent)
    {
        return mColours.mDisabled;
    }
    auto* smart = dynamic_cast<SmartComponent*>(mStateComponent);
    const bool hovered = smart != nullptr ? smart->IsHovered() : mStateComponent->isMouseOver();
    if (hovered && mColours.mHoverPresent)
    {
        return mColours.mHover;
    }
    return mColours.mNormal;
}

// Divides the visible frames evenly over the pixels. 1000 visible frames on 200 pixels give g = 5,
// so column 0 covers samples 0 to 4 and column 1 samples 5 to 9. BuildGeometry runs even when
// there are no columns, which is what removes the previous sample's shape.
void ISampleViewer::ComputeColumns()
{
    // Cleared before the zoom and the record are read; clearing it at the end would drop a change
    // that arrives in between.
    mDirty.exchange(false);
    mColumns[0].clear();
    mColumns[1].clear();
    const SampleRecord* record = CurrentRecord();
    const SampleRecord empty;
    if (record == nullptr)
    {
        record = &empty;
    }
    // A width that is not a finite non-negative number gives no column.
    int64_t n = mDrawingWidth >= 1.0f && std::isfinite(mDrawingWidth)
                    ? static_cast<int64_t>(mDrawingWidth)
                    : 0;
    if (record->mChannels <= 0)
    {
        n = 0;
    }
    const auto frames = static_cast<double>(record->mFrames);
    const double visible = (mZoomEnd - mZoomStart) * frames;
    double g = 1.0;
    if (!(visible > 0.0) || !std::isfinite(visible) || !std::isfinite(mZoomStart))
    {
        n = 0;
    }
    else if (n >= 1)
    {
        g = visible / static_cast<double>(n);
    }
    const auto group = static_cast<float>(g);
    // Channels after the second are not drawn. For a mono sample the second column list stays
    // empty.
    const int channels = std::min(record->mChannels, 2);
    for (int c = 0; c < channels; ++c)
    {
        const std::vector<float>& samples = record->mData[static_cast<size_t>(c)];
        // Never past the vector, whatever the frame count says.
        const uint64_t count = std::min<uint64_t>(
            static_cast<uint64_t>(std::max<int64_t>(0, record->mFrames)), samples.size());
        std::vector<Column>& columns = mColumns[static_cast<size_t>(c)];
        float p = static_cast<float>(frames * mZoomStart);
        uint64_t t = IndexAt(p, count);
        columns.assign(static_cast<size_t>(n), Column{});
        for (int64_t j = 0; j < n; ++j)
        {
            const float p2 = p + group;
            const uint64_t h = IndexAt(p2, count);
            Column& column = columns[static_cast<size_t>(j)];
            column.mX = static_cast<float>(j);
            // With at least one sample per pixel a column holds the extremes of its group. When
            // zoomed in further it holds a single interpolated value: 100 frames on 400 pixels
            // give g = 0.25, and column 2 reads position 0.5, halfway between samples 0 and 1.
            if (g >= 1.0)
            {
                float lo = kLargest;
                float hi = kLowest;
                for (uint64_t i = t; i < h; ++i)
                {
                    lo = std::min(lo, samples[static_cast<size_t>(i)]);
                    hi = std::max(hi, samples[static_cast<size_t>(i)]);
                }
                column.mMin = lo;
                column.mMax = hi;
            }
            else
            {
                const float value = Interpolate(samples, p);
                column.mMin = value;
                column.mMax = value;
            }
            // The end of this group is the start of the next, so no sample is skipped or counted
            // twice.
            t = h;
            p = p2;
        }
    }
    BuildGeometry(mColumns);
}

void ISampleViewer::RenderOpenGL()
{
    using namespace juce::gl;
    // The geometry is rebuilt only when something changed; other passes draw the vertices already
    // held.
    if (mDirty)
    {
        ComputeColumns();
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one component pixel, with the origin at the bottom left, so larger sample values
    // lie higher.
    glOrtho(0.0, static_cast<double>(getWidth()), 0.0, static_cast<double>(getHeight()), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so coverage is not multiplied by itself: alpha 0.5
    // drawn over an empty target leaves 0.5, not 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    BeforeDrawing();
    DrawGeometry();
    AfterDrawing();
}

// SampleViewer ------------------------------------------------------------------------------

std::unique_ptr<SampleViewer> SampleViewer::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    return CreateViewer<SampleViewer>(node, name, shared);
}

void SampleViewer::GetMargins(float, float height, float& marginX, float& marginY)
{
    marginX = 0.0f;
    // A height of 200 gives a margin of 10 at the top and bottom, leaving 180 to draw in.
    marginY = 0.05f * height;
}

// Maps -1 .. 1 to the drawing height around the centre. With height 200 and drawing height 180, h
// is 90 and the centre 100, so full scale runs from 10 to 190.
void SampleViewer::BuildGeometry(const std::array<std::vector<Column>, 2>& columns)
{
    const size_t k = columns[0].size();
    const float h = mDrawingHeight / 2.0f;
    const float centre = static_cast<float>(getHeight()) / 2.0f;
    const float thinnest = 4.0f * GetRenderScale();
    // A column over no sample (a zoom past the end) holds the float limits: kept off the view,
    // never infinite vertices.
    const auto height = static_cast<float>(getHeight());
    // With height 200, an empty column's top falls far below the view and is cut to -200; its
    // bottom edge follows it there.
    const auto bounded = [height](float y) { return std::clamp(y, -height, 2.0f * height); };
    for (size_t c = 0; c < 2; ++c)
    {
        std::vector<juce::Point<float>>& polygon = mPolygons[c];
        polygon.clear();
        const std::vector<Column>& channel = columns[c];
        if (channel.empty())
        {
            continue;
        }
        const size_t count = std::min(k, channel.size());
        polygon.resize(2 * count);
        for (size_t i = 0; i < count; ++i)
        {
            const Column& column = channel[i];
            const float x = mMarginX + column.mX;
            const float top = h * column.mMax + centre;
            polygon[i] = {x, bounded(top)};
            // The lower edge is stored from the back, so the points run right along the top and
            // return left along the bottom: with 3 columns, tops are at 0, 1, 2 and their bottoms
            // at 5, 4, 3. At render scale 1, silence has its top at the centre line and its bottom
            // 4 below.
            polygon[2 * count - 1 - i] = {
                x, bounded(std::min(h * column.mMin + centre, top - thinnest))};
        }
    }
}

void SampleViewer::DrawGeometry()
{
    if (mPolygons[0].empty())
    {
        return;
    }
    const juce::Colour colour = GetCurrentColour();
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(getWidth()),
                                      static_cast<float>(getHeight()));
    for (const std::vector<juce::Point<float>>& polygon : mPolygons)
    {
        if (polygon.empty())
        {
            continue;
        }
        // The cast relies on juce::Point<float> being two adjacent floats, x then y; the size
        // passed counts points, not floats.
        DrawStencilMasked(
            reinterpret_cast<const float*>(polygon.data()), static_cast<int32_t>(polygon.size()), 0,
            [&] { FillRectangle(area, colour); }, juce::gl::GL_TRIANGLE_FAN);
    }
}

// DiscreteSampleViewer ----------------------------------------------------------------------

std::unique_ptr<DiscreteSampleViewer> DiscreteSampleViewer::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    return CreateViewer<DiscreteSampleViewer>(node, name, shared);
}

void DiscreteSampleViewer::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    // The base must run too, since it reads the colours and sets the state component.
    ISampleViewer::ReadAttributes(node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    mBarWidth =
        ReadBoundedFloatAttribute("bar-width", node, style, shared.GetDoubleConstants(), kLargest)
            .value_or(6.0f);
    mBarPadding =
        ReadBoundedFloatAttribute("bar-padding", node, style, shared.GetDoubleConstants(), kLargest)
            .value_or(4.0f);
}

void DiscreteSampleViewer::LayoutChildren()
{
    ISampleViewer::LayoutChildren();
    // Rebuilt after the base layout because the template depends on the render scale and the
    // corner size.
    BuildCornerTemplate();
}

// Builds a w by w outline with x from 0 to w and y from -r to r, centred on y = 0, so that
// BuildGeometry can pull its upper and lower halves apart. Width 6 with corners of 2 at scale 1
// gives radius 2, k = 2 and 45 degree steps: 3 points per quarter, 12 in all.
void DiscreteSampleViewer::BuildCornerTemplate()
{
    mTemplate.clear();
    const float w = GetRenderScale() * mBarWidth;
    const float r = w / 2.0f;
    if (!std::isfinite(w))
    {
        // The template stays empty, and BuildGeometry then produces no bars.
        return;
    }
    const float corner = GetRoundedCornersSize();
    const float radius = std::min(r - 1.1920929e-7f, std::isfinite(corner) ? corner : 0.0f);
    if (!(radius > 0.0f))
    {
        // Square corners, in the same counter-clockwise order from the top left as the rounded
        // outline.
        mTemplate = {{0.0f, r}, {0.0f, -r}, {w, -r}, {w, r}};
        return;
    }
    // Segments per quarter: bounded, so that a huge corner size cannot grow the template
    // without end (a radius above r is already cut to r).
    const auto k = static_cast<int32_t>(std::min(std::ceil(radius / 2.0f) + 1.0f, 4096.0f));
    const float step = kHalfPi / static_cast<float>(k);
    mTemplate.reserve(static_cast<size_t>(4 * k + 4));
    // Each quarter: the unit vector turned by the step, k + 1 points, counter-clockwise.
    const auto quarter = [&](float cx, float cy, float startAngle)
    {
        // Both ends of the arc are included, so the straight edges arise from joining one
        // quarter's last point to the next one's first.
        for (int32_t i = 0; i <= k; ++i)
        {
            const float a = startAngle + step * static_cast<float>(i);
            mTemplate.emplace_back(cx + radius * std::cos(a), cy + radius * std::sin(a));
        }
    };
    quarter(radius, r - radius, kHalfPi);            // top-left: (R, r) to (0, r - R)
    quarter(radius, radius - r, 2.0f * kHalfPi);     // bottom-left: (0, R - r) to (R, -r)
    quarter(w - radius, radius - r, 3.0f * kHalfPi); // bottom-right: (W - R, -r) to (W, R - r)
    quarter(w - radius, r - radius, 0.0f);           // top-right: (W, r - R) to (W - R, r)
}

void DiscreteSampleViewer::BuildGeometry(const std::array<std::vector<Column>, 2>& columns)
{
    mVertices.clear();
    // Covers geometry requested before a layout has built the template.
    if (mTemplate.empty())
    {
        BuildCornerTemplate();
    }
    const size_t t = columns[0].size();
    const float scale = GetRenderScale();
    const float w = scale * mBarWidth;
    // The rounded ends reach w / 2 beyond the values, so that room is taken off first. Drawing
    // height 106 and w = 6 give amplitude 50, and a full-scale bar ends 53 from the centre,
    // exactly at the edge.
    const float amplitude = (mDrawingHeight - w) / 2.0f;
    const float pitch = scale * mBarPadding + w;
    if (!(pitch > 0.0f) || !std::isfinite(pitch) || mTemplate.empty() || t == 0)
    {
        return;
    }
    // One padding is added because the last bar needs none after it: 196 columns with width 6 and
    // padding 4 hold (196 + 4) / 10 = 20 bars.
    const float bars = std::trunc((static_cast<float>(t) + scale * mBarPadding) / pitch);
    if (!(bars > 0.0f))
    {
        return;
    }
    // At most one bar per column: a pitch below one pixel cannot make more.
    const auto count = static_cast<size_t>(std::min(bars, static_cast<float>(t)));
    const size_t points = mTemplate.size();
    // One triangle per outline edge, three vertices each; GetBarCount divides by the same product,
    // so the two must change together.
    mVertices.resize(count * points * 3);
    const float centreLine = static_cast<float>(getHeight()) / 2.0f;
    size_t v = 0;
    for (size_t b = 0; b < count; ++b)
    {
        // The group spans the whole pitch, padding included, so a peak that falls in a gap still
        // shows in its bar. At pitch 10, bar 1 takes columns 10 to 19.
        const auto first = static_cast<size_t>(static_cast<float>(b) * pitch);
        const size_t last = std::min(t, static_cast<size_t>(static_cast<float>(b + 1) * pitch));
        float lo = kLargest;
        float hi = kLowest;
        // Both channels are merged into one bar: the lowest minimum and the highest maximum of
        // either.
        for (size_t c = 0; c < 2; ++c)
        {
            const std::vector<Column>& channel = columns[c];
            for (size_t i = first; i < last && i < channel.size(); ++i)
            {
                lo = std::min(lo, channel[i].mMin);
                hi = std::max(hi, channel[i].mMax);
            }
        }
        // Still true when the group had no columns, or only columns that cover no sample, as those
        // leave the start values unchanged.
        if (!(hi >= lo))
        {
            // A bar over no sample: flat on the centre line.
            lo = 0.0f;
            hi = 0.0f;
        }
        const float left = mMarginX + static_cast<float>(b) * pitch;
        const juce::Point<float> centre(left + w / 2.0f, (lo + hi) / 2.0f * amplitude + centreLine);
        const float half = (hi - lo) * amplitude / 2.0f;
        // Moves the two halves of the template apart instead of scaling it, so the corners keep
        // their shape at any bar height.
        const auto place = [&](const juce::Point<float>& point)
        {
            return juce::Point<float>(left + point.x,
                                      centre.y + point.y + (point.y >= 0.0f ? half : -half));
        };
        for (size_t i = 0; i < points; ++i)
        {
            mVertices[v++] = centre;
            // The previous outline point; for i = 0 the modulo picks the last one, which closes
            // the bar.
            mVertices[v++] = place(mTemplate[(i + points - 1) % points]);
            mVertices[v++] = place(mTemplate[i]);
        }
    }
}

// Virtual, so a subclass can put another fill behind the same bar mask.
void DiscreteSampleViewer::FillColour()
{
    FillRectangle(juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(getWidth()),
                                         static_cast<float>(getHeight())),
                  GetCurrentColour());
}

void DiscreteSampleViewer::DrawGeometry()
{
    if (mVertices.empty())
    {
        return;
    }
    // Separate triangles rather than a fan, so that all bars go into one mask and are filled once.
    DrawStencilMasked(
        reinterpret_cast<const float*>(mVertices.data()), static_cast<int32_t>(mVertices.size()), 0,
        [this] { FillColour(); }, juce::gl::GL_TRIANGLES);
}
} // namespace Kestavo::JuceKestavoLib
