/*
 * Draws a scrolling trace of several engine feedback streams, with the newest samples at the right
 * edge. The timer looks the streams up, and while the widget shows, Pull moves equal blocks from
 * each into its history and adds to mPending the number of columns that became stale. RenderOpenGL
 * then has ComputeColumns shift the old columns left, recompute only the stale ones and rebuild
 * the polygons before drawing. mPending links the two halves: whatever replaces the histories or
 * the points must set it to the full width, or old columns stay on screen. Audio streams come
 * before value streams in every per-stream list.
 */
#include "widgets/screens/StreamFeedbackTracer.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "graphics/feedback/FeedbackStreamBuffer.h"
#include "lookandfeel/ColourText.h"
#include "math/ArithmeticExpression.h"
#include "widgets/filterScreen/GLDrawing.h"
#include "widgets/screens/ScreenGLHelpers.h"

#include <algorithm>
#include <cmath>
#include <juce_opengl/juce_opengl.h>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kClass = "StreamFeedbackTracer";
constexpr float kStreamTracerFloatMax = std::numeric_limits<float>::max();

// Scales the existing alpha instead of replacing it, so a half-transparent stream colour stays
// proportionally fainter: alpha 255 with factor 0.4 gives 102, alpha 128 gives 51.
juce::Colour WithAlphaFactor(juce::Colour colour, float factor)
{
    const float alpha = std::round(static_cast<float>(colour.getAlpha()) * factor);
    // The cast to uint8 matters: JUCE also has a withAlpha taking a float from 0 to 1, and passing
    // the float here would pick that one.
    return colour.withAlpha(static_cast<juce::uint8>(std::clamp(alpha, 0.0f, 255.0f)));
}

/** One row pair of a vertical quad strip over the full width: colours at x = 0 and x = width. */
struct GradientRow
{
    float mY;
    juce::Colour mLeft;
    juce::Colour mRight;
};

// Each further row adds one quad, so n rows paint n - 1 bands, and OpenGL blends the colours
// between the corners. Rows must be ordered by y, or the bands would overlap.
void DrawQuadStrip(const std::vector<GradientRow>& rows, float width)
{
    using namespace juce::gl;
    glBegin(GL_QUAD_STRIP);
    for (const GradientRow& row : rows)
    {
        SetGLColour(row.mLeft);
        glVertex2f(0.0f, row.mY);
        SetGLColour(row.mRight);
        glVertex2f(width, row.mY);
    }
    glEnd();
}

/** The 4-point, 5th-order, 2nd-order-osculating interpolation between y0 and y1 at f. */
float Osculate(float ym1, float y0, float y1, float y2, float f)
{
    const float c0 = y0;
    const float c1 = 0.5f * (y1 - ym1);
    const float c2 = 0.5f * (ym1 + y1) - y0;
    const float c3 = 4.5f * (y1 - y0) + 1.5f * (ym1 - y2);
    const float c4 = 2.5f * (y2 - ym1) + 7.5f * (y0 - y1);
    const float c5 = ym1 - y2 + 3.0f * (y1 - y0);
    return ((((c5 * f + c4) * f + c3) * f + c2) * f + c1) * f + c0;
}

/** The text's comma-separated numbers (constants substituted first); a piece that is not a
    number throws naming the attribute. */
std::vector<float> ReadNumberList(const char* attribute, const XmlNode* node, const XmlNode* style,
                                  DeclarativeUI::SShared& shared)
{
    // A missing or blank attribute gives an empty list, which draws no grid lines; only a piece
    // that fails to evaluate, or is not finite, is an error.
    std::vector<float> values;
    const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
    if (found == nullptr)
    {
        return values;
    }
    const std::string text = shared.SubstituteConstants(AttributeText(found));
    if (text.find_first_not_of(" \t") == std::string::npos)
    {
        return values;
    }
    size_t start = 0;
    // The last piece ends at text.size(), so start becomes size + 1 and the loop stops. For "1,2"
    // the pieces start at 0 and 2, then start is 4 and exceeds 3. With <= a trailing comma still
    // yields a final empty piece, which goes to the evaluator like the others.
    while (start <= text.size())
    {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string piece = text.substr(start, comma - start);
        double value = 0.0;
        try
        {
            value = ArithmeticExpression::Evaluate(piece, shared.GetDoubleConstants());
        }
        catch (const std::exception& error)
        {
            KESTAVO_THROW(std::string(kClass) + ": attribute " + attribute + ": '" + piece +
                          "' is not a number: " + error.what());
        }
        if (!std::isfinite(value))
        {
            KESTAVO_THROW(std::string(kClass) + ": attribute " + attribute + ": '" + piece +
                          "' is not a finite number");
        }
        values.push_back(static_cast<float>(value));
        start = comma + 1;
    }
    return values;
}

// The order fixes the stream index used everywhere else: 2 audio and 1 value stream give
// AudioStream0, AudioStream1, ValStream0 at indexes 0, 1 and 2. Numbering restarts at 0 for the
// second kind.
std::vector<std::string> StreamEntryNames(uint64_t audioCount, uint64_t valueCount)
{
    std::vector<std::string> names;
    names.reserve(audioCount + valueCount);
    for (uint64_t i = 0; i < audioCount; ++i)
    {
        names.push_back("AudioStream" + std::to_string(i));
    }
    for (uint64_t i = 0; i < valueCount; ++i)
    {
        names.push_back("ValStream" + std::to_string(i));
    }
    return names;
}

/** The id of the declared entry with that title, -1 when none. */
int32_t IdOfEntry(const DeclarativeUI::ParamAttributes& params, const std::string& title)
{
    for (size_t i = 0; i < params.mTitles.size() && i < params.mIds.size(); ++i)
    {
        if (params.mTitles[i] == title)
        {
            return params.mIds[i];
        }
    }
    return -1;
}
} // namespace

// Index s means the same stream in roleNames, mStreamIds and mStreams. CheckRequiredParam runs for
// every role before GetController is asked for the ids, because IdOfEntry leaves -1 for an entry
// that was not declared. Each parameter must carry data, or construction throws naming it.
StreamFeedbackTracer::StreamFeedbackTracer(const std::string& name,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<std::string>& roleNames,
                                           const std::vector<std::string>& titles,
                                           const std::vector<int32_t>& ids, float secondsShown,
                                           uint64_t audioCount, uint64_t valueCount,
                                           std::vector<int32_t> streamIds)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, roleNames, roleNames.size(), titles, ids)
    , mSecondsShown(secondsShown)
    , mAudioCount(audioCount)
    , mValueCount(valueCount)
    , mStreamIds(std::move(streamIds))
{
    SetNeedsGLRepaint(true);
    for (size_t role = 0; role < roleNames.size(); ++role)
    {
        CheckRequiredParam(role);
    }
    mStreams.resize(mStreamIds.size());
    for (size_t s = 0; s < mStreams.size(); ++s)
    {
        mStreams[s].mColour = juce::Colour(IsAudioStream(s) ? 0xFFFFE4C4u : 0xFFFF0000u);
    }
    mRelativePadding = 0.05f;
    mGridThickness = 1.0f;
    for (const int32_t id : mStreamIds)
    {
        DeclarativeUI::IParameterController& controller = GetController(id);
        if (!controller.IsData())
        {
            KESTAVO_THROW(std::string(kClass) + " : " + controller.GetName() +
                          " param must be a stream data.");
        }
    }
    RegisterSlot<void()>("ClearDisplayBuffers", [this] { ClearDisplayBuffers(); });
    RegisterSlot<void(int, int)>("ShowStream",
                                 [this](int index, int visible) { ShowStream(index, visible); });
}

StreamFeedbackTracer::~StreamFeedbackTracer()
{
    // Stops the callbacks before the members they use are destroyed.
    stopTimer();
}

std::unique_ptr<StreamFeedbackTracer> StreamFeedbackTracer::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const float seconds = ReadOptionalNumberAttribute<float>("nb-seconds-shown", node, style, 3.0f,
                                                             kMaxSecondsShown, &constants);
    // Written as a negation so that NaN is refused along with zero and negative values. The
    // duration sizes the histories and divides the x grid positions.
    if (!(seconds > 0.0f))
    {
        KESTAVO_THROW(name + ": attribute nb-seconds-shown must be above 0, not " +
                      Detail::NumberText(seconds));
    }
    const auto audioCount = ReadOptionalNumberAttribute<uint64_t>(
        "nb-audio-streams", node, style, uint64_t{0}, kMaxStreamsPerKind, &constants);
    const auto valueCount = ReadOptionalNumberAttribute<uint64_t>(
        "nb-val-streams", node, style, uint64_t{0}, kMaxStreamsPerKind, &constants);
    if (audioCount == 0 && valueCount == 0)
    {
        KESTAVO_THROW(name + ": You must specify at least one stream");
    }
    const std::vector<std::string> entries = StreamEntryNames(audioCount, valueCount);
    std::vector<int32_t> streamIds;
    streamIds.reserve(entries.size());
    for (const std::string& entry : entries)
    {
        streamIds.push_back(IdOfEntry(params, entry));
    }
    auto tracer = std::make_unique<StreamFeedbackTracer>(
        name, shared.GetParameterControllerGenerator(), entries, params.mTitles, params.mIds,
        seconds, audioCount, valueCount, std::move(streamIds));
    tracer->ReadAttributes(node, shared);
    return tracer;
}

void StreamFeedbackTracer::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    mBipolar = ReadBoolAttribute("bipolar", node, style, false, constants);
    const float padding = ReadOptionalNumberAttribute<float>(
        "y-relative-padding", node, style, 0.05f, kStreamTracerFloatMax, &constants);
    // Padding is taken at both the top and the bottom, so 0.5 would leave a drawable height of
    // zero. The negated form also refuses NaN.
    if (!(padding >= 0.0f && padding < 0.5f))
    {
        KESTAVO_THROW(std::string(kClass) + ": " + "y-relative-padding" +
                      " attribute's value must be 0 <= x < 0.5, but is " +
                      Detail::NumberText(padding));
    }
    mRelativePadding = padding;
    mGridColour = ReadColourAttributeOrDefault("grid-lines-color", node, style,
                                               juce::Colour(0xFFFFE4C4u), shared);
    mGridThickness = ReadOptionalNumberAttribute<float>("grid-lines-thickness", node, style, 1.0f,
                                                        kStreamTracerFloatMax, &constants);
    mXGrid = ReadNumberList("x-grid-lines", node, style, shared);
    mYGrid = ReadNumberList("y-grid-lines", node, style, shared);
    for (size_t s = 0; s < mStreams.size(); ++s)
    {
        ReadStreamAttributes(s, node, style, shared);
    }
    // Must follow ReadStreamAttributes, since a fresh history is filled with the stream's
    // mDefault.
    for (StreamState& stream : mStreams)
    {
        ResetHistory(stream);
    }
}

void StreamFeedbackTracer::ReadStreamAttributes(size_t s, const XmlNode* node, const XmlNode* style,
                                                DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const bool audio = IsAudioStream(s);
    // The attribute prefix counts within the kind: with 2 audio streams, stream index 3 reads the
    // ValStream1 attributes.
    const std::string prefix =
        audio ? "AudioStream" + std::to_string(s) : "ValStream" + std::to_string(s - mAudioCount);
    const auto flag = [&](const char* suffix, bool current)
    { return ReadBoolAttribute(prefix + suffix, node, style, current, constants); };
    const auto number = [&](const char* suffix, float current)
    {
        return ReadOptionalNumberAttribute<float>(prefix + suffix, node, style, current,
                                                  kStreamTracerFloatMax, &constants);
    };
    const auto colour = [&](const char* suffix, juce::Colour current)
    { return ReadColourAttributeOrDefault(prefix + suffix, node, style, current, shared); };

    StreamState& stream = mStreams[s];
    if (audio)
    {
        stream.mColour = colour("-color", juce::Colour(0xFFFFE4C4u));
        stream.mPlain = flag("-plain", false);
        // Alpha 0 by default, which makes ComputeColumns skip the outline until a visible colour
        // is given.
        stream.mLineColour = colour("-line-color", juce::Colour(0x00FFFFFFu));
        stream.mThickness = number("-line-thickness", 2.0f);
        stream.mDefault = number("-default", 0.0f);
        stream.mInvert = flag("-invert", false);
        stream.mMirror = flag("-mirror", false);
        return;
    }
    stream.mColour = colour("-color", juce::Colour(0xFFFF0000u));
    stream.mDefault = number("-default", 0.0f);
    stream.mInvert = flag("-invert", false);
    stream.mThickness = number("-line-thickness", 2.0f);
    stream.mGradient = flag("-gradient", false);
    stream.mGradientAlpha = number("-gradient-alpha", 0.7f);
    stream.mMirror = flag("-mirror", false);
    const std::string typeName = prefix + "-value-computing-type";
    const std::string type = ReadAttributeOrDefault(typeName, node, style, "middle");
    if (type == "middle")
    {
        stream.mValueType = kMiddle;
    }
    else if (type == "min")
    {
        stream.mValueType = kMin;
    }
    else if (type == "max")
    {
        stream.mValueType = kMax;
    }
    else
    {
        KESTAVO_THROW(std::string(kClass) + ": Attribute " + typeName + " - value '" + type +
                      "' not expected.");
    }
}

// The history is created full of the default value, so its size equals its capacity and each later
// push drops the oldest sample. At 44100 Hz and 3 s it holds 132300 samples. A rate of 0 gives an
// empty history, for which ComputeColumns clears the geometry. The default is stored as given,
// without the inversion that Pull applies to incoming samples.
void StreamFeedbackTracer::ResetHistory(StreamState& stream) const
{
    const float samples = std::floor(mRate * mSecondsShown);
    const auto capacity = samples > 0.0f ? static_cast<size_t>(samples) : size_t{0};
    boost::circular_buffer<float> history(capacity);
    history.assign(capacity, capacity, stream.mDefault);
    stream.mHistory.swap(history);
}

// One rate serves all streams, so a change empties every history, not just that of the stream
// reporting it. Rates that are zero, negative or not finite leave everything as it was.
void StreamFeedbackTracer::RebuildHistories(float rate)
{
    if (!(rate > 0.0f) || !std::isfinite(rate))
    {
        return;
    }
    mRate = rate;
    for (StreamState& stream : mStreams)
    {
        ResetHistory(stream);
    }
    // No column computed from the old samples is valid any more, so the next render recomputes the
    // full width.
    mPending = static_cast<uint64_t>(std::max(getWidth(), 0));
}

// Overwrites the histories in place and keeps their capacity. Samples still waiting in the streams
// are not dropped and will appear with the next pull.
void StreamFeedbackTracer::ClearDisplayBuffers()
{
    for (StreamState& stream : mStreams)
    {
        std::fill(stream.mHistory.begin(), stream.mHistory.end(), stream.mDefault);
    }
    mPending = static_cast<uint64_t>(std::max(getWidth(), 0));
}

// The index counts from 0 with the audio streams first: with 2 audio streams, index 2 is the first
// value stream. Hiding affects drawing only; Pull and ComputeColumns go on serving the stream, so
// it reappears with a current trace.
void StreamFeedbackTracer::ShowStream(int index, int visible)
{
    if (index < 0 || static_cast<size_t>(index) >= mStreams.size())
    {
        CLog::Log(kGui, LogLevel::Warning, "[", kClass, "] ", getName().toStdString(),
                  ": ShowStream index ", index, " outside 0 .. ", mStreams.size());
        return;
    }
    mStreams[static_cast<size_t>(index)].mVisible = visible > 0;
}

void StreamFeedbackTracer::UpdateAfterChildrenLoading()
{
    UpdateViewFromModel(-1);
    startTimer(kIdlePeriodMs);
}

// The id -1 stands for all streams and calls this method again for each. An id outside the list,
// or a controller without a live stream, changes nothing; the timer asks again later.
void StreamFeedbackTracer::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        for (const int32_t streamId : mStreamIds)
        {
            UpdateViewFromModel(streamId);
        }
        return;
    }
    const auto found = std::find(mStreamIds.begin(), mStreamIds.end(), id);
    if (found == mStreamIds.end())
    {
        return;
    }
    FeedbackStreamBuffer* stream = GetController(id).GetFeedbackStream();
    if (stream == nullptr)
    {
        return;
    }
    mStreams[static_cast<size_t>(found - mStreamIds.begin())].mStream = stream;
    const float rate = stream->GetSampleRate();
    if (rate != mRate)
    {
        RebuildHistories(rate);
    }
}

// The timer is stopped at entry and restarted on each way out, with a period chosen from the state
// found now: the showing period only when every stream is bound and the widget is on screen,
// otherwise the idle one.
void StreamFeedbackTracer::timerCallback()
{
    stopTimer();
    bool bound = !mStreams.empty();
    for (size_t s = 0; s < mStreams.size(); ++s)
    {
        // Asked again at every poll: an engine swap may have freed the stream meanwhile.
        StreamState& state = mStreams[s];
        state.mStream = GetController(mStreamIds[s]).GetFeedbackStream();
        if (state.mStream == nullptr)
        {
            bound = false;
            // The loop goes on after a missing stream so that no other entry keeps a pointer from
            // an earlier poll.
            continue;
        }
        const float rate = state.mStream->GetSampleRate();
        if (rate > 0.0f && rate != mRate)
        {
            RebuildHistories(rate);
        }
    }
    const bool showing = ShowsOnScreen();
    // NotifyShowingChanged compares against this flag to recognise a change from hidden to
    // showing.
    mWasShowing = showing;
    if (!bound)
    {
        startTimer(kIdlePeriodMs);
        return;
    }
    if (showing)
    {
        Pull();
        MarkForGLRedraw();
        startTimer(kShowingPeriodMs);
        return;
    }
    startTimer(kIdlePeriodMs);
}

// How many samples one column stands for, rounded down: 132300 samples over 400 columns give 330.
// The result is at least 1, even without a width or with fewer samples than columns, because Pull
// divides by it.
uint64_t StreamFeedbackTracer::GetSamplesPerColumn() const
{
    const float capacity = std::floor(mSecondsShown * mRate);
    const int width = getWidth();
    if (width <= 0)
    {
        return 1;
    }
    const float perColumn = std::floor(capacity / static_cast<float>(width));
    return perColumn >= 1.0f ? static_cast<uint64_t>(perColumn) : 1;
}

// Returns false only when there are no streams or one is missing; having nothing new to read still
// counts as success. The stream pointers must come from the current poll, which is why
// timerCallback looks them up just before calling.
bool StreamFeedbackTracer::Pull()
{
    for (const StreamState& state : mStreams)
    {
        if (state.mStream == nullptr)
        {
            return false;
        }
    }
    if (mStreams.empty())
    {
        return false;
    }
    if (mResetRequest)
    {
        for (StreamState& state : mStreams)
        {
            state.mStream->Discard();
        }
        mResetRequest = false;
    }
    // All streams advance by the same amount, that of the one with the least data, so that equal
    // positions in the histories stay equal in time.
    size_t available = std::numeric_limits<size_t>::max();
    for (StreamState& state : mStreams)
    {
        available = std::min(available, state.mStream->GetAvailable());
    }
    const uint64_t perColumn = GetSamplesPerColumn();
    // Only whole columns are taken and the rest waits in the streams. With 1000 samples available
    // and 330 per column, 990 are read, 3 columns are added and 10 samples remain for the next
    // pull.
    available -= available % perColumn;
    if (available == 0)
    {
        return true;
    }
    if (mScratch.size() < available)
    {
        mScratch.resize(available);
    }
    for (StreamState& state : mStreams)
    {
        // Read copies the block under the stream's lock word.
        const size_t read = state.mStream->Read(mScratch.data(), available);
        for (size_t i = 0; i < read; ++i)
        {
            // A single NaN or infinity would otherwise stay in the history and spoil the columns
            // made from it. The replacement comes before the inversion, so on an inverted stream
            // such a sample is stored as 1.
            float sample = std::isfinite(mScratch[i]) ? mScratch[i] : 0.0f;
            if (state.mInvert)
            {
                sample = 1.0f - sample;
            }
            if (state.mHistory.capacity() > 0)
            {
                state.mHistory.push_back(sample);
            }
        }
    }
    const auto width = static_cast<uint64_t>(std::max(getWidth(), 0));
    const uint64_t capacity = mStreams.front().mHistory.capacity();
    // Fewer samples than columns: the columns interpolate, so every one moves.
    const uint64_t added = capacity < width ? width : available / perColumn;
    // Adds up over several pulls, since a render may not follow each one. The cap at the width
    // means that everything is recomputed.
    mPending = std::min(width, mPending + added);
    return true;
}

// Maps a value to y measured upwards from the bottom. With height 200 and padding 0.05 the
// drawable height is 180: bipolar values -1, 0 and 1 land at 10, 100 and 190, and unipolar values
// 0 and 1 at 0 and 180. Values outside the range are clamped.
float StreamFeedbackTracer::MapY(float value) const
{
    const auto height = static_cast<float>(getHeight());
    if (mBipolar)
    {
        return height * 0.5f + std::clamp(value, -1.0f, 1.0f) * mDrawableHeight * 0.5f;
    }
    return std::clamp(value, 0.0f, 1.0f) * mDrawableHeight;
}

// Brings one stream's points up to date and derives its polygons from them. The rightmost
// `pending` columns are computed from the history and the others are moved left. An audio stream
// has two points per column, a value stream one.
void StreamFeedbackTracer::ComputeColumns(StreamState& stream, bool audio, uint64_t pending)
{
    const auto w = static_cast<size_t>(std::max(getWidth(), 0));
    const size_t c = stream.mHistory.size();
    if (c == 0 || w == 0)
    {
        stream.mCurve.clear();
        stream.mOutline.clear();
        stream.mGradientPolygon.clear();
        return;
    }
    const size_t expected = audio ? 2 * w : w;
    if (stream.mPoints.size() != expected)
    {
        stream.mPoints.assign(expected, GLPoint{});
        // After a size change the points are blank and there is nothing to shift, so every column
        // is computed.
        pending = w;
    }
    std::vector<GLPoint>& points = stream.mPoints;
    const auto p = static_cast<size_t>(std::min<uint64_t>(pending, w));
    // The bottom edge is stored from right to left after the top edge, so walking the array goes
    // round the outline. With w = 4, column 0 has its top at index 0 and its bottom at 7, column 3
    // at 3 and 4.
    const auto bottomIndex = [w](size_t column) { return 2 * w - 1 - column; };
    if (p < w)
    {
        // Columns go in rising order, so each source is read before it is overwritten. The x
        // values move along with the points: with p = 3, the point of column 10 becomes column 7
        // and its x goes from 10 to 7.
        for (size_t column = 0; column + p < w; ++column)
        {
            points[column] = points[column + p];
            points[column].x -= static_cast<float>(p);
            if (audio)
            {
                points[bottomIndex(column)] = points[bottomIndex(column + p)];
                points[bottomIndex(column)].x -= static_cast<float>(p);
            }
        }
    }
    const float h = static_cast<float>(c) / static_cast<float>(w);
    const float s = GetRenderScale();
    const float t = stream.mThickness;
    const auto height = static_cast<float>(getHeight());
    // Positions beyond either end of the history read as 0, which the interpolation needs at the
    // first and last samples.
    const auto sample = [&stream, c](int64_t k) {
        return k >= 0 && static_cast<size_t>(k) < c ? stream.mHistory[static_cast<size_t>(k)]
                                                    : 0.0f;
    };
    for (size_t column = w - p; column < w; ++column)
    {
        float minimum = 0.0f;
        float maximum = 0.0f;
        if (h >= 1.0f)
        {
            // The clamps keep at least one sample in each column and never pass the end. With 1000
            // samples on 400 columns h is 2.5, so column 2 covers samples 5 and 6 and column 3
            // covers 7 to 9.
            const auto first = std::min(static_cast<size_t>(static_cast<float>(column) * h), c - 1);
            const size_t last = std::max(
                std::min(static_cast<size_t>(static_cast<float>(column + 1) * h), c), first + 1);
            minimum = stream.mHistory[first];
            maximum = minimum;
            for (size_t k = first + 1; k < last; ++k)
            {
                minimum = std::min(minimum, stream.mHistory[k]);
                maximum = std::max(maximum, stream.mHistory[k]);
            }
        }
        else
        {
            // With fewer samples than columns the value is interpolated: for 200 samples on 400
            // columns, column 5 lies at 2.5, halfway between samples 2 and 3. Minimum and maximum
            // are then the same.
            const float position = static_cast<float>(column) * h;
            const auto k = static_cast<int64_t>(std::floor(position));
            const float v = Osculate(sample(k - 1), sample(k), sample(k + 1), sample(k + 2),
                                     position - static_cast<float>(k));
            minimum = v;
            maximum = v;
        }
        const auto x = static_cast<float>(column);
        if (!audio)
        {
            // The middle is halfway between the extremes, not the mean: samples 0, 0 and 1 give
            // 0.5.
            float v = 0.5f * (minimum + maximum);
            if (stream.mValueType == kMin)
            {
                v = minimum;
            }
            else if (stream.mValueType == kMax)
            {
                v = maximum;
            }
            points[column] = {x, MapY(v)};
            continue;
        }
        // The filled shape always includes the zero level, so a column with only positive samples
        // still reaches down to it.
        const float top = std::max(maximum, 0.0f);
        const float bottom = std::min(minimum, 0.0f);
        const float topY = MapY(top);
        // Keeps the shape at least one line thickness high, or silence would have no area and
        // vanish. In bipolar mode with height 200, scale 1 and thickness 2, a silent column runs
        // from 100 down to 98.
        const float bottomY =
            mBipolar
                ? std::min(height * 0.5f + std::clamp(bottom, -1.0f, 1.0f) * mDrawableHeight * 0.5f,
                           topY - s * t)
                : std::min(0.0f, topY - s * t);
        points[column] = {x, topY};
        points[bottomIndex(column)] = {x, bottomY};
    }

    if (!audio)
    {
        StrokeToTriangleStrip(points, stream.mCurve, s * t);
        stream.mGradientPolygon.clear();
        if (stream.mGradient)
        {
            const float base = mBipolar ? height * 0.5f : 0.0f;
            FlattenPoints(points, stream.mGradientPolygon);
            // Closes the area under the curve by going to the base line at the right end and back
            // along it to the first column. The base is the centre line in bipolar mode and the
            // bottom otherwise.
            stream.mGradientPolygon.insert(stream.mGradientPolygon.end(),
                                           {static_cast<float>(w), base, points.front().x, base});
        }
        return;
    }
    FlattenPoints(points, stream.mCurve);
    stream.mCurve.push_back(points.front().x);
    stream.mCurve.push_back(points.front().y);
    stream.mOutline.clear();
    if (stream.mLineColour.getAlpha() != 0)
    {
        if (mBipolar)
        {
            StrokeToTriangleStrip(points, stream.mOutline, s * t);
        }
        else
        {
            // Unipolar shapes get an outline on their top edge only, the first w points, so no
            // line is drawn along the base.
            const std::vector<GLPoint> topEdge(points.begin(),
                                               points.begin() + static_cast<std::ptrdiff_t>(w));
            StrokeToTriangleStrip(topEdge, stream.mOutline, s * t);
        }
    }
}

void StreamFeedbackTracer::UpdateColumnGeometry()
{
    for (size_t s = 0; s < mStreams.size(); ++s)
    {
        ComputeColumns(mStreams[s], IsAudioStream(s), mPending);
    }
    // Cleared only after the loop, since every stream needs the same count; hidden streams are
    // updated too.
    mPending = 0;
}

void StreamFeedbackTracer::DrawAudioStream(const StreamState& stream, float width,
                                           float height) const
{
    if (!stream.mCurve.empty())
    {
        StencilFill(
            stream.mCurve,
            [this, &stream, width, height]
            {
                if (stream.mPlain)
                {
                    FillRectangle({0.0f, 0.0f, width, height}, stream.mColour);
                    return;
                }
                const juce::Colour c = stream.mColour;
                if (mBipolar)
                {
                    // The alpha is higher on the right, so the trace fades towards its older
                    // samples; the bipolar middle row is the strongest.
                    DrawQuadStrip({{0.0f, WithAlphaFactor(c, 0.4f), WithAlphaFactor(c, 0.8f)},
                                   {height * 0.5f, WithAlphaFactor(c, 0.5f), c},
                                   {height, WithAlphaFactor(c, 0.4f), WithAlphaFactor(c, 0.8f)}},
                                  width);
                }
                else
                {
                    DrawQuadStrip({{0.0f, WithAlphaFactor(c, 0.5f), c},
                                   {height, WithAlphaFactor(c, 0.4f), WithAlphaFactor(c, 0.8f)}},
                                  width);
                }
            });
    }
    DrawStrip(stream.mOutline, stream.mLineColour);
}

void StreamFeedbackTracer::DrawValueStream(const StreamState& stream, float width,
                                           float height) const
{
    if (stream.mGradient && !stream.mGradientPolygon.empty())
    {
        StencilFill(
            stream.mGradientPolygon,
            [this, &stream, width, height]
            {
                const juce::Colour full = WithAlphaFactor(stream.mColour, stream.mGradientAlpha);
                // The same colour with alpha 0, so that the blend changes only the opacity and not
                // the hue.
                const juce::Colour none = stream.mColour.withAlpha(juce::uint8{0});
                if (mBipolar)
                {
                    DrawQuadStrip(
                        {{0.0f, full, full}, {height * 0.5f, none, none}, {height, full, full}},
                        width);
                }
                else
                {
                    DrawQuadStrip({{0.0f, full, full}, {height, none, none}}, width);
                }
            });
    }
    // Drawn after the gradient so that the line lies on top of it.
    DrawStrip(stream.mCurve, stream.mColour);
}

void StreamFeedbackTracer::DrawStreams(float width, float height)
{
    using namespace juce::gl;
    const float s = GetRenderScale();
    const juce::Colour base = GetBorderPart().GetColour();
    if (mBipolar)
    {
        FillRectangle({0.0f, height * 0.5f - s, width, 2.0f * s}, base);
    }
    else
    {
        FillRectangle({0.0f, 0.0f, width, 2.0f * s}, base);
    }
    // Draws the same vertices with y running downwards, so a point 30 above the bottom appears 30
    // below the top. The projection is pushed and popped to leave the normal one for the next
    // stream, and the matrix mode is set again before the pop because the drawing in between may
    // have changed it.
    const auto drawMirrored = [width, height](const std::function<void()>& draw)
    {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
        draw();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
    };
    for (size_t i = 0; i < mStreams.size(); ++i)
    {
        const StreamState& stream = mStreams[i];
        if (!stream.mVisible || !IsAudioStream(i))
        {
            continue;
        }
        DrawAudioStream(stream, width, height);
        if (stream.mMirror)
        {
            drawMirrored([&] { DrawAudioStream(stream, width, height); });
        }
    }
    for (size_t i = 0; i < mStreams.size(); ++i)
    {
        const StreamState& stream = mStreams[i];
        if (!stream.mVisible || IsAudioStream(i))
        {
            continue;
        }
        DrawValueStream(stream, width, height);
        if (stream.mMirror)
        {
            drawMirrored([&] { DrawValueStream(stream, width, height); });
        }
    }
}

void StreamFeedbackTracer::RenderOpenGL()
{
    using namespace juce::gl;
    // Leaving before UpdateColumnGeometry keeps mPending, so columns that became stale meanwhile
    // are still recomputed by the next render that draws.
    if (FindGLContext() == nullptr || !ShowsOnScreen())
    {
        return;
    }
    UpdateColumnGeometry();
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per component pixel with y upwards, as MapY and the column positions assume.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    DrawStreams(width, height);
}

int StreamFeedbackTracer::GetGridLineSize() const
{
    return static_cast<int>(std::round(GetRenderScale() * mGridThickness));
}

void StreamFeedbackTracer::PaintSmartComponent(juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const int size = GetGridLineSize();
    // A thin line can round to 0 pixels, for example thickness 0.4 at scale 1, and then the whole
    // grid is left out.
    if (size <= 0 || mSecondsShown <= 0.0f)
    {
        return;
    }
    g.setColour(mGridColour);
    for (const float v : mXGrid)
    {
        // The x grid values are seconds counted from the left edge: 1.5 of 3 s at width 400 gives
        // x = 200.
        const auto x = static_cast<int>(std::floor(static_cast<float>(width) * v / mSecondsShown));
        g.fillRect(x, 0, size, height);
    }
    const float lo = mBipolar ? -1.0f : 0.0f;
    const float k = mBipolar ? 0.5f : 1.0f;
    for (const float v : mYGrid)
    {
        // JUCE measures y downwards, hence the subtraction. In bipolar mode with height 200 and
        // padding 10, the values 1, 0 and -1 give 10, 100 and 190.
        const auto y = static_cast<int>(
            std::floor(mPaddingPx + mDrawableHeight - (v - lo) * mDrawableHeight * k));
        g.fillRect(0, y, width, size);
    }
}

void StreamFeedbackTracer::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int width = std::max(getWidth(), 0);
    const auto w = static_cast<size_t>(width);
    // The points are blanked below at their right size, so the size check in ComputeColumns cannot
    // notice it; without the full count it would shift blank points along instead of recomputing
    // them.
    mPending = static_cast<uint64_t>(width);
    mPaddingPx = static_cast<float>(getHeight()) * mRelativePadding;
    mDrawableHeight = static_cast<float>(getHeight()) - 2.0f * mPaddingPx;
    for (size_t s = 0; s < mStreams.size(); ++s)
    {
        StreamState& stream = mStreams[s];
        if (IsAudioStream(s))
        {
            stream.mPoints.assign(2 * w, GLPoint{});
            // Room for the 2 w outline points and the closing one, two floats each, so that
            // filling the polygon need not reallocate: 1602 floats at width 400.
            stream.mCurve.reserve(2 * (2 * w + 1));
            stream.mOutline.reserve(2 * (2 * w + 1));
        }
        else
        {
            stream.mPoints.assign(w, GLPoint{});
        }
    }
}

void StreamFeedbackTracer::NotifyShowingChanged(bool showing)
{
    mPending = static_cast<uint64_t>(std::max(getWidth(), 0));
    // Only a change from hidden to showing starts the trace afresh from the default values.
    // Repeated notices while showing keep the history and just recompute the columns.
    if (showing && !mWasShowing)
    {
        // What piled up in the streams while hidden is stale: the first pull drops it.
        RebuildHistories(mRate);
        mResetRequest = true;
    }
    mWasShowing = showing;
    SmartComponent::NotifyShowingChanged(showing);
}
} // namespace Kestavo::JuceKestavoLib
