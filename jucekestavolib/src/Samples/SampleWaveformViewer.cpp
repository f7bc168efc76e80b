/*
 * Turns the sample file named by a data parameter into an outline and paints it with OpenGL. A
 * parameter change stores the requested path and starts a timer; when it fires, LoadSample fills
 * mSamples and resets the zoom, and a second timer grows the picture. ComputeWaveform reduces the
 * zoomed part to points or columns, which RenderOpenGL scales to the height and draws. Changes of
 * data, zoom or size set mDirty, so a frame with nothing changed reuses a non-empty outline.
 * Signals carry zoom and length out, and a slot brings a new zoom in.
 */
#include "Samples/SampleWaveformViewer.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;

/** v clamped to -1 .. 1; a value that is not finite gives 0. */
float Unit(float v)
{
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

// Takes only the RGB part of c; the alpha comes separately so that one colour can fade out across
// a shape.
void PushColour(std::vector<float>& colours, juce::Colour c, float alpha)
{
    colours.insert(colours.end(), {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), alpha});
}

/** Vertices (x, y) with one RGBA colour each. */
void DrawColoured(uint32_t mode, const std::vector<float>& vertices,
                  const std::vector<float>& colours)
{
    using namespace juce::gl;
    // Four floats are two vertices, the least a line needs.
    if (vertices.size() < 4)
    {
        return;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // OpenGL reads the caller's vectors during glDrawArrays, so they need to stay unchanged only
    // until then. colours must hold four floats for every two in vertices.
    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertices.size() / 2));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
} // namespace

SampleWaveformViewer::SampleWaveformViewer(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           int32_t paramId)
    : SmartComponent(name)
    , IViewControlled(generator, paramId, this)
    , mParamId(paramId)
{
    SetNeedsGLRepaint(true);
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSignal("LengthChanged", &mLengthChanged);
    RegisterSignal("SampleLength", &mSampleLength);
    RegisterSignal("SampleLengthAndSR", &mSampleLengthAndSR);
    RegisterSignal("EmptySample", &mEmptySample);
    RegisterSignal("ClickOnEmptyWaveform", &mClickOnEmptyWaveform);
    // Length comes before start, the same order in which ZoomChanged sends them.
    RegisterSlot<void(double, double)>("NewZoom", [this](double length, double start)
                                       { SetZoom(length, start); });
}

SampleWaveformViewer::~SampleWaveformViewer()
{
    // Stopped while the members still exist, because timerCallback uses the paths, samples and
    // signals.
    stopTimer(kLoadTimer);
    stopTimer(kFadeTimer);
}

std::unique_ptr<SampleWaveformViewer> SampleWaveformViewer::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // The main parameter wins, else the first listed id is taken; -1 means neither exists and the
    // build fails.
    const int32_t id = params.mMainParamId != -1 ? params.mMainParamId
                                                 : (params.mIds.empty() ? -1 : params.mIds[0]);
    if (id == -1)
    {
        KESTAVO_THROW("Missing parameters for component '" + name + "' ");
    }
    auto viewer =
        std::make_unique<SampleWaveformViewer>(name, shared.GetParameterControllerGenerator(), id);
    viewer->ReadAttributes(node, shared);
    return viewer;
}

void SampleWaveformViewer::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // With the default alpha of 0 neither curve nor centre line shows. The glow uses only the RGB
    // part of its colour, since RenderOpenGL supplies the alpha.
    mCurveColour =
        ReadColourAttributeOrDefault("curve-color", node, style, juce::Colour(0x00000000u), shared);
    mGlowColour =
        ReadColourAttributeOrDefault("glow-color", node, style, juce::Colour(0x00000000u), shared);
}

bool SampleWaveformViewer::OpenFile(const std::string& path)
{
    return mFile.open(path);
}

double SampleWaveformViewer::ReadSamples(std::vector<float>& samples)
{
    // One vector is the destination of both channels, which is why a stereo file leaves only its
    // right one.
    return mFile.read_channels(samples, samples, 0) ? static_cast<double>(samples.size()) : 0.0;
}

bool SampleWaveformViewer::LoadSample(const std::string& path)
{
    if (path.empty())
    {
        mSamples.clear();
        mSampleCount = 0.0;
        mRequestedPath.clear();
        mDirty = true;
        // False although nothing failed: the caller then starts no fade.
        return false;
    }
    // Counts attempts, so a file that fails to open is included.
    ++mLoadCount;
    if (OpenFile(path) && mFile.IsOpen() && mFile.GetInfo().channels <= 2)
    {
        if (mFile.GetInfo().frames < 0)
        {
            mFile.close();
            mSamples.clear();
            mSampleCount = 0.0;
            mRequestedPath.clear();
            return false;
        }
        // A failed read gives a count of 0 but still completes the load: the zoom resets, a zero
        // length is published and the outline becomes a flat line.
        mSampleCount = ReadSamples(mSamples);
        mSampleRate = mFile.GetInfo().samplerate;
        mFile.close();
        mZoomStart = 0.0;
        mZoomEnd = 1.0;
        mZoomToReport = true;
        mDirty = true;
        EmitZoom(1.0, 0.0);
        PublishLength();
        return true;
    }
    // Files with more than two channels also end here, although they opened; without an error text
    // nothing is logged.
    const std::string error = mFile.last_error();
    if (!error.empty())
    {
        CLog::Log(kInternalCategory, LogLevel::Error, "Failed to read file ", path,
                  " with error: ", error);
    }
    mFile.close();
    mSamples.clear();
    mSampleCount = 0.0;
    mDirty = true;
    return false;
}

void SampleWaveformViewer::PublishLength()
{
    // The rate is 0 until a file has been loaded, hence the guard. 88200 frames at 44100 give 2
    // seconds.
    const double seconds = mSampleRate > 0.0 ? mSampleCount / mSampleRate : 0.0;
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "LengthChanged", &mLengthChanged,
                                         seconds);
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "SampleLength", &mSampleLength,
                                         static_cast<int>(mSampleCount));
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "SampleLengthAndSR",
                                         &mSampleLengthAndSR, mSampleCount, mSampleRate);
}

void SampleWaveformViewer::EmitZoom(double length, double start)
{
    // The zoom travels in single precision, as the ruler and the markers keep it.
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "ZoomChanged", &mZoomChanged,
                                         static_cast<double>(static_cast<float>(length)),
                                         static_cast<double>(static_cast<float>(start)));
}

void SampleWaveformViewer::SetZoom(double length, double start)
{
    // Non-finite values would spoil the index arithmetic in ComputeWaveform. Finite ones are
    // accepted even outside 0 .. 1, because the sample indices are limited there.
    if (!std::isfinite(length) || !std::isfinite(start))
    {
        return;
    }
    // Nothing is emitted here, so a window set through NewZoom causes no ZoomChanged of its own.
    mZoomStart = start;
    mZoomEnd = start + length;
    mDirty = true;
    MarkForGLRedraw();
}

void SampleWaveformViewer::ComputeWaveform()
{
    mDirty = false;
    const int w = getWidth();
    const double n = mSampleCount;
    if (w < 0 || mSamples.empty())
    {
        mPoints.clear();
        mTops.clear();
        mBottoms.clear();
        return;
    }
    // A short read leaves fewer counted values than the vector holds: never past either.
    const double count = std::min(n, static_cast<double>(mSamples.size()));
    // s is the first visible sample and m the number visible: 44100 samples with zoom 0.25 .. 0.75
    // give s = 11025 and m = 22050.
    const double s = mZoomStart * count;
    const double m = (mZoomEnd - mZoomStart) * count;
    const auto width = static_cast<double>(w);
    if (m > width)
    {
        mPointMode = false;
        // One column fewer than pixels, and none below a width of 2, where w - 1 would be 0 or
        // negative.
        const size_t columns = w >= 2 ? static_cast<size_t>(w - 1) : 0;
        mTops.assign(columns, 0.0f);
        mBottoms.assign(columns, 0.0f);
        const double k = m / width;
        for (size_t j = 0; j < columns; ++j)
        {
            // Each column starts one sample early so that it shares a sample with its neighbour.
            // With s = 11025, m = 22050 and width 400, k is 55.125: column 0 covers samples 11024
            // .. 11079 and column 1 starts at 11079.
            const double first = std::max(0.0, static_cast<double>(j) * k + s - 1.0);
            const double last = std::min(count - 1.0, static_cast<double>(j + 1) * k + s);
            // The window has left the samples; the remaining columns keep 0 and lie on the centre
            // line.
            if (last < first)
            {
                break;
            }
            const auto from = static_cast<size_t>(std::min(count - 1.0, first));
            const auto to = static_cast<size_t>(last);
            // A NaN in the first sample survives every min and max and ends as 0 in Unit; a later
            // NaN loses its comparisons and is skipped.
            float smallest = mSamples[from];
            float largest = mSamples[from];
            for (size_t i = from + 1; i < to; ++i)
            {
                smallest = std::min(smallest, mSamples[i]);
                largest = std::max(largest, mSamples[i]);
            }
            // y grows downwards, so values are negated: a peak of 0.5 gives a top of -0.5.
            mTops[j] = Unit(-largest);
            mBottoms[j] = Unit(-smallest);
        }
        return;
    }
    mPointMode = true;
    mPoints.clear();
    // One sample or less cannot form a curve, so a flat line is used. The negated test also
    // catches a negative length and NaN.
    if (!(m > 1.0))
    {
        mPoints.emplace_back(0.0f, 0.0f);
        mPoints.emplace_back(static_cast<float>(w), 0.0f);
        return;
    }
    mPoints.reserve(static_cast<size_t>(std::ceil(m)) + 1);
    // p is the pixels per sample and f shifts the points left by the fractional part of m. For m =
    // 4.5 and width 90, p is 20 and f is -0.5, so x runs -10, 10, 30, 50, 70, 90 and the loop
    // stops at the right edge.
    const double p = width / m;
    const double f = std::floor(m) - m;
    const auto i0 = static_cast<int64_t>(s);
    // A window starting before sample 0 ends the loop at once and leaves no points.
    for (int64_t q = 0; i0 + q >= 0 && static_cast<double>(i0 + q) < count; ++q)
    {
        const auto x = static_cast<float>((static_cast<double>(q) + f) * p);
        mPoints.emplace_back(x, -Unit(mSamples[static_cast<size_t>(i0 + q)]));
        if (!(x < static_cast<float>(w)))
        {
            break;
        }
    }
    // The samples ran out before the right edge: 4 samples on 90 pixels end at 67.5, and the last
    // point is moved to 91 so that the line crosses the edge.
    if (!mPoints.empty() && mPoints.back().first < static_cast<float>(w))
    {
        mPoints.back().first = static_cast<float>(w + 1);
    }
}

void SampleWaveformViewer::mouseDown(const juce::MouseEvent&)
{
    // Tests the requested path, so a press between a path change and its load already counts as
    // not empty.
    if (mRequestedPath.empty())
    {
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "ClickOnEmptyWaveform",
                                             &mClickOnEmptyWaveform);
    }
}

void SampleWaveformViewer::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    PublishLength();
}

void SampleWaveformViewer::LayoutChildren()
{
    // The number of columns and the point spacing depend on the width.
    mDirty = true;
    ComputeWaveform();
}

void SampleWaveformViewer::UpdateViewFromModel(int32_t)
{
    size_t size = 0;
    const uint8_t* data = GetController(mParamId).GetData(size);
    size_t length = 0;
    if (data != nullptr)
    {
        // The data may be padded with zeros or fill the buffer without any: an 8-byte "a.wav" with
        // three zeros gives length 5, and without a zero the whole size counts.
        const void* zero = std::memchr(data, 0, size);
        length =
            zero != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : size;
    }
    std::string path =
        data != nullptr ? std::string(reinterpret_cast<const char*>(data), length) : std::string();
    // Checked before mRequestedPath is touched, so the earlier path and waveform stay in place.
    if (!juce::CharPointer_UTF8::isValidString(path.data(), static_cast<int>(path.size())))
    {
        CLog::Log(kGui, LogLevel::Error, "[SampleWaveformViewer] ", getName().toStdString(),
                  ": the sample path is not valid UTF-8; nothing is loaded");
        return;
    }
    mRequestedPath = std::move(path);
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "EmptySample", &mEmptySample,
                                         mRequestedPath.empty() ? 1 : 0);
    if (!isTimerRunning(kLoadTimer))
    {
        startTimer(kLoadTimer, 0);
    }
}

void SampleWaveformViewer::timerCallback(int timerId)
{
    if (timerId == kLoadTimer)
    {
        // Makes the timer fire once per batch of changes.
        stopTimer(kLoadTimer);
        // Going from A to B and back to A before the timer fires loads nothing.
        if (mRequestedPath != mShownPath)
        {
            mDirty = true;
            // Stored before the load, so a file that fails is not tried again until the path
            // changes.
            mShownPath = mRequestedPath;
            if (LoadSample(mShownPath))
            {
                mZoomToReport = true;
                // The first tick adds 0.1 and so starts at 0. A load during a running fade
                // restarts it here without touching the timer.
                mFadeProgress = -0.1f;
                if (!isTimerRunning(kFadeTimer))
                {
                    startTimer(kFadeTimer, kFadeIntervalMs);
                }
            }
            MarkForGLRedraw();
        }
        return;
    }
    if (timerId == kFadeTimer)
    {
        mFadeProgress += 0.1f;
        const float c = 1.0f - mFadeProgress;
        // Eases out from 0 to 1: at progress 0.5, c is 0.5 and the value is 1 - (0.125 - 0.0833) =
        // 0.958.
        mFadeValue = 1.0f - (c * c * c - c * std::sin(kPi * c) * 0.16666667f);
        if (mFadeProgress >= 1.0f)
        {
            // Summing 0.1 in floats may miss 1 slightly, so the final value is set exactly.
            mFadeValue = 1.0f;
            stopTimer(kFadeTimer);
        }
        MarkForGLRedraw();
    }
}

void SampleWaveformViewer::RenderOpenGL()
{
    using namespace juce::gl;
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The right edge is kept at 1 or more because glOrtho rejects equal left and right planes.
    glOrtho(0.0, std::max(1.0, static_cast<double>(width) - 1.0), height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (mDirty || (mPointMode ? mPoints.empty() : mTops.empty()))
    {
        ComputeWaveform();
    }
    glEnable(GL_BLEND);
    // Straight colours over a premultiplied frame: the frame keeps what JUCE composites.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    const float base = FindGLContext() != nullptr ? 2.0f * GetRenderScale() : 2.0f;
    const float c = height * 0.5f;
    // At height 100 and full fade, c is 50, a is 40 and g is 5, so a full-scale peak reaches y =
    // 10.
    const float a = height * mFadeValue * 0.4f;
    const float g = height * mFadeValue * 0.05f;

    glLineWidth(base * 0.5f);
    // Half the curve's alpha, rounded to a whole 8-bit step: 255 gives 127.5, then 128.
    const float halfAlpha =
        std::min(255.0f, std::nearbyint(static_cast<float>(mCurveColour.getAlpha()) * 0.5f));
    glColor4f(mCurveColour.getFloatRed(), mCurveColour.getFloatGreen(), mCurveColour.getFloatBlue(),
              halfAlpha / 255.0f);
    const float centre[] = {0.0f, c, width, c};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, centre);
    glDrawArrays(GL_LINES, 0, 2);
    glDisableClientState(GL_VERTEX_ARRAY);

    glLineWidth(base);
    const float curveAlpha = mCurveColour.getFloatAlpha();
    // clear keeps the capacity, so later frames seldom allocate.
    mVertices.clear();
    mColours.clear();
    const bool points = mPointMode && mPoints.size() >= 2;
    const bool columns = !points && mTops.size() == mBottoms.size() && !mTops.empty();
    if (points)
    {
        for (const auto& [x, y] : mPoints)
        {
            mVertices.insert(mVertices.end(), {x, a * y + c});
            PushColour(mColours, mCurveColour, curveAlpha);
        }
    }
    else if (columns)
    {
        for (size_t j = 0; j < mTops.size(); ++j)
        {
            const auto x = static_cast<float>(j);
            // One extra pixel at each end keeps a silent column visible. As a strip, the line runs
            // down each column and then to the top of the next.
            mVertices.insert(mVertices.end(),
                             {x, a * mTops[j] + c - 1.0f, x, a * mBottoms[j] + c + 1.0f});
            PushColour(mColours, mCurveColour, curveAlpha);
            PushColour(mColours, mCurveColour, curveAlpha);
        }
    }
    DrawColoured(GL_LINE_STRIP, mVertices, mColours);
    glDisable(GL_LINE_SMOOTH);

    mVertices.clear();
    mColours.clear();
    if (points)
    {
        const float opaque = 51.0f / 255.0f;
        for (size_t i = 0; i + 1 < mPoints.size(); ++i)
        {
            const float px = mPoints[i].first;
            const float py = a * mPoints[i].second + c;
            const float qx = mPoints[i + 1].first;
            const float qy = a * mPoints[i + 1].second + c;
            // One quad below and one above the segment, each fading from alpha 0.2 at the curve to
            // 0 at distance g; the four colours follow the vertex order.
            for (const float shift : {g, -g})
            {
                mVertices.insert(mVertices.end(), {px, py, qx, qy, qx, qy + shift, px, py + shift});
                PushColour(mColours, mGlowColour, opaque);
                PushColour(mColours, mGlowColour, opaque);
                PushColour(mColours, mGlowColour, 0.0f);
                PushColour(mColours, mGlowColour, 0.0f);
            }
        }
        DrawColoured(GL_QUADS, mVertices, mColours);
    }
    else if (columns)
    {
        const float opaque = 26.0f / 255.0f;
        for (size_t j = 0; j < mTops.size(); ++j)
        {
            const auto x = static_cast<float>(j);
            const float top = a * mTops[j] + c - 1.0f;
            const float bottom = a * mBottoms[j] + c + 1.0f;
            // Two separate lines, from the top upwards and from the bottom downwards; the colours
            // put the transparent ends outside.
            mVertices.insert(mVertices.end(), {x, top, x, top - g, x, bottom + g, x, bottom});
            PushColour(mColours, mGlowColour, opaque);
            PushColour(mColours, mGlowColour, 0.0f);
            PushColour(mColours, mGlowColour, 0.0f);
            PushColour(mColours, mGlowColour, opaque);
        }
        DrawColoured(GL_LINES, mVertices, mColours);
    }

    if (mZoomToReport)
    {
        // Reset before emitting, so each request is reported once. It starts out true, so the
        // first frame also reports.
        mZoomToReport = false;
        if (mZoomEnd != mZoomStart)
        {
            EmitZoom(mZoomEnd - mZoomStart, mZoomStart);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
