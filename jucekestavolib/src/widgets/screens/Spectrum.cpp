/*
 * Audio samples pulled from feedback streams become one smoothed level per horizontal point, drawn
 * as curves, fills or gradient columns over a decibel and frequency grid. A timer drives
 * PullStreams, which gathers overlapping windowed frames and hands them to AnalyseFrame;
 * RenderOpenGL later turns the stored levels into vertices, while PaintSmartComponent draws the
 * text. The window size, hop and point count shape nearly every buffer, so LayoutChildren ends in
 * SetSampleRate, which ends in BuildFrequencyGrid, and a change of size or rate has to go through
 * that chain. The decibel range is shared by all streams and, with auto scale on, is widened while
 * the curves are built.
 */
#include "widgets/screens/Spectrum.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/ADrawable.h"
#include "graphics/feedback/FeedbackStreamBuffer.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/filterScreen/GLDrawing.h"
#include "widgets/screens/ScreenGLHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kSpectrumFloatMax = std::numeric_limits<float>::max();
constexpr float kSpectrumTwoPi = 6.28318530717958647692f;
// The auto scale never goes beyond these, and neither does the grid.
constexpr float kLowestDb = -280.0f;
constexpr float kHighestDb = 36.0f;

// Create casts the signed ids to unsigned for storage, and this cast gives the original values
// back for the controllers.
std::vector<int32_t> SignedIds(const std::vector<uint32_t>& ids)
{
    std::vector<int32_t> result;
    result.reserve(ids.size());
    for (const uint32_t id : ids)
    {
        result.push_back(static_cast<int32_t>(id));
    }
    return result;
}

// Converts a linear amplitude to decibels, so 0.1 gives -20. Zero, negative and NaN input all fail
// the comparison and give kSilentDb, which is also the floor for tiny amplitudes.
float LevelOf(float smoothed)
{
    return smoothed > 0.0f ? std::max(20.0f * std::log10(smoothed), Spectrum::kSilentDb)
                           : Spectrum::kSilentDb;
}

// The strict comparison works because LevelOf returns exactly kSilentDb for silence. An empty list
// counts as silent.
bool AnyAboveSilence(const std::vector<float>& levels)
{
    return std::any_of(levels.begin(), levels.end(),
                       [](float level) { return level > Spectrum::kSilentDb; });
}

// The label of a labelled frequency line: thousands followed by "kHz" from 1 kHz, else "Hz".
std::string FrequencyLabel(float hz)
{
    // BuildFrequencyGrid passes only 100, 1000, 10000 or multiples of 5000, so neither the cast
    // nor the division by 1000 drops digits.
    const auto whole = static_cast<int64_t>(hz);
    if (hz >= 1000.0f)
    {
        return std::to_string(whole / 1000) + "kHz";
    }
    return std::to_string(whole) + "Hz";
}

// Sums in blocks of 8 so the compiler vectorises the loop.
float SignedSum(const float* values, size_t count)
{
    // Eight separate sums make the order of the float additions explicit. The result may differ in
    // its last bits from a plain left-to-right sum.
    float lanes[8] = {};
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
    {
        for (size_t k = 0; k < 8; ++k)
        {
            lanes[k] += values[i + k];
        }
    }
    float sum = 0.0f;
    for (const float lane : lanes)
    {
        sum += lane;
    }
    // The values left over after the last full block: with 20 values, 16 go through the lanes and
    // 4 through this loop.
    for (; i < count; ++i)
    {
        sum += values[i];
    }
    return sum;
}

// A rectangle between two corners, whichever way round they are given.
void FillBetween(float x0, float y0, float x1, float y1, juce::Colour colour)
{
    FillRectangle(juce::Rectangle<float>::leftTopRightBottom(std::min(x0, x1), std::min(y0, y1),
                                                             std::max(x0, x1), std::max(y0, y1)),
                  colour);
}
} // namespace

// Writes count values from one end to the other: mode 2 multiplies by a fixed ratio, other modes
// add a fixed step. From 10 to 1000 with count 3, mode 2 gives 10, 100, 1000 and a linear mode 10,
// 505, 1000. Mode 2 needs both ends above zero. A count of 1 writes just the start.
void FillSpacedValues(float from, float to, int32_t mode, float* out, size_t count)
{
    if (count == 0 || out == nullptr)
    {
        return;
    }
    out[0] = from;
    if (count < 2)
    {
        return;
    }
    const auto steps = static_cast<float>(count - 1);
    if (mode == 2)
    {
        const float ratio = std::pow(10.0f, (std::log10(to) - std::log10(from)) / steps);
        for (size_t i = 1; i < count; ++i)
        {
            out[i] = out[i - 1] * ratio;
        }
    }
    else
    {
        const float step = (to - from) / steps;
        for (size_t i = 1; i < count; ++i)
        {
            out[i] = from + step * static_cast<float>(i);
        }
    }
    // Rounding builds up in the repeated multiplication above, so the end is written exactly.
    // Callers rely on the last frequency being the limit they passed.
    out[count - 1] = to;
}

float FastLog10(float x)
{
    // Zero, negative values and NaN give -45 and positive infinity gives 38.6, both just outside
    // the logarithms of finite positive floats, so callers get a finite number.
    if (!(x > 0.0f) || !std::isfinite(x))
    {
        return x > 0.0f ? 38.6f : -45.0f;
    }
    uint32_t bits = 0;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules that a pointer
    // cast would.
    std::memcpy(&bits, &x, sizeof(bits));
    const auto exponent = static_cast<int32_t>((bits >> 23) & 0xFFu) - 127;
    // The low 23 bits are the fraction, and 8388608 is 2 to the 23rd, so m lies from 0 up to but
    // not including 1.
    const float m = static_cast<float>(bits & 0x7FFFFFu) / 8388608.0f;
    return ((0.049381733f * m - 0.18264623f) * m + 0.4342945f) * m +
           0.30103f * static_cast<float>(exponent);
}

// Bases are initialised before members, so SignedIds reads streamIds before mStreamIds takes the
// vector over. Throws if a controller doesn't hold stream data.
Spectrum::Spectrum(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   std::vector<uint32_t>&& streamIds, float alphaMappingOrder)
    : SmartComponent(name)
    , IViewControlled(generator, SignedIds(streamIds), this)
    , mStreamIds(std::move(streamIds))
    , mFft(std::make_unique<FftSetup>())
    , mAlphaMapping(alphaMappingOrder)
{
    SetNeedsGLRepaint(true);
    const size_t count = mStreamIds.size();
    mDisplayed.assign(count, true);
    mHasData.assign(count, false);
    mStreams.resize(count);
    mStreamData.assign(count, nullptr);
    // White with zero alpha: in every mode but the outlined one, RenderOpenGL skips such a stream
    // until a real colour is set.
    mStreamColours.resize(std::max<size_t>(count, 1), juce::Colour(0x00FFFFFFu));
    mOutlineColours.resize(std::max<size_t>(count, 1), juce::Colour(0x00FFFFFFu));
    for (const uint32_t id : mStreamIds)
    {
        DeclarativeUI::IParameterController& controller = GetController(static_cast<int32_t>(id));
        if (!controller.IsData())
        {
            KESTAVO_THROW("Spectrum : " + controller.GetName() + " param must be a stream data.");
        }
    }
    RegisterSpectrumSlots();
}

Spectrum::~Spectrum()
{
    // Stopped before the members go, so that no timer callback can reach destroyed buffers.
    stopTimer();
}

// Builds the widget in two steps: the constructor checks the streams, then ReadAttributes stores
// the settings. Throws without a stream id or when the mapping order is 0.
std::unique_ptr<Spectrum> Spectrum::Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    if (params.mMainParamId == -1 && params.mIds.empty())
    {
        KESTAVO_THROW(name + ": Stream parameter ID is mandatory.");
    }
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const float order = ReadOptionalNumberAttribute<float>(
        "alpha-mapping-order", node, style, 4.0f, kSpectrumFloatMax, &shared.GetDoubleConstants());
    if (order == 0.0f)
    {
        KESTAVO_THROW(name + ": Exponential mapping can't have 0 order (not defined)");
    }
    std::vector<uint32_t> ids;
    // A list of ids wins over the single main parameter, which is used only when the list is
    // empty.
    if (!params.mIds.empty())
    {
        for (const int32_t id : params.mIds)
        {
            ids.push_back(static_cast<uint32_t>(id));
        }
    }
    else
    {
        ids.push_back(static_cast<uint32_t>(params.mMainParamId));
    }
    // Taken before the ids are moved into the widget, because ReadAttributes still needs the
    // number afterwards.
    const size_t count = ids.size();
    auto spectrum = std::make_unique<Spectrum>(name, shared.GetParameterControllerGenerator(),
                                               std::move(ids), order);
    spectrum->ReadAttributes(node, name, shared, count);
    return spectrum;
}

// Reads and checks the settings, throwing on a value the later code can't work with. It doesn't
// size the analysis buffers or build the grid; LayoutChildren and SetSampleRate do that from the
// values stored here.
void Spectrum::ReadAttributes(const XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared, size_t streamCount)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto flag = [&](const char* attribute, bool current)
    { return ReadBoolAttribute(attribute, node, style, current, constants); };
    const auto number = [&](const char* attribute, float current)
    {
        return ReadOptionalNumberAttribute<float>(attribute, node, style, current,
                                                  kSpectrumFloatMax, &constants);
    };
    // Tells an attribute that is present from one that falls back to its default, which the two
    // hop settings below depend on.
    const auto given = [&](const char* attribute)
    { return GetAttributeFromNodeOrStyle(attribute, node, style) != nullptr; };
    const auto colour = [&](const std::string& attribute, juce::Colour fallback)
    { return ReadColourAttributeOrDefault(attribute, node, style, fallback, shared); };

    const bool displayed = flag("display-spectrum", true);
    mDisplayed.assign(streamCount, displayed);
    mHasData.assign(streamCount, false);
    const juce::Colour defaultStream(0xFFFFE4C4u);
    mStreamColours.assign(std::max<size_t>(streamCount, 1), defaultStream);
    mOutlineColours.assign(std::max<size_t>(streamCount, 1), defaultStream);
    for (size_t i = 0; i < streamCount; ++i)
    {
        // A single stream uses the plain attribute name; with several, the names end in -1, -2 and
        // so on, numbered from 1 like the slot indexes.
        const std::string suffix = streamCount == 1 ? std::string() : "-" + std::to_string(i + 1);
        mStreamColours[i] = colour("spectrum-color" + suffix, defaultStream);
        mOutlineColours[i] = colour("spectrum-outline-color" + suffix, defaultStream);
    }
    mGridColour = colour("grid-color", juce::Colour(0xFF4F4F4Fu));
    mGridHighlightColour = colour("grid-highlight-color", juce::Colour(0xFF717171u));
    // This colour and the amplitude label colour fall back to the grid highlight colour, so that
    // one has to be read first.
    mBoldLinesColour = colour("bold-lines-highlight-color", mGridHighlightColour);
    mAmplitudeLabelsColour = colour("amplitude-labels-color", mGridHighlightColour);

    mWindowSize = ReadOptionalNumberAttribute<uint64_t>(
        "window-size-samples", node, style, uint64_t{16384}, kMaxWindowSize, &constants);
    // A power of two has one bit set, so n & (n - 1) is 0: 16384 & 16383 is 0, but 12000 & 11999
    // isn't. Zero would pass that test and is refused separately.
    if (mWindowSize == 0 || (mWindowSize & (mWindowSize - 1)) != 0)
    {
        KESTAVO_THROW(name + ": Parameter " + "window-size-samples" + " must be a power of two.");
    }
    mDbAutoScale = flag("db-auto-scale", false);
    // With auto scale on, min-db and max-db aren't read and the range starts out unset.
    if (mDbAutoScale)
    {
        ResetAutoScale();
    }
    else
    {
        mMinDb = number("min-db", -160.0f);
        mMaxDb = number("max-db", 0.0f);
    }
    mExponentialAlphaMapping = flag("want-exp-alpha-mapping", false);

    const std::string axis = ReadAttributeOrDefault("frequency-axis", node, style, "log");
    if (axis != "log" && axis != "lin")
    {
        KESTAVO_THROW(name + ": Parameter " + "frequency-axis" + " has unknown value: " + axis +
                      ". Can only be " + "log" + " or " + "lin");
    }
    mLogarithmic = axis == "log";

    // A negative value means "not given"; SetSampleRate and BuildFrequencyGrid use the sign to
    // choose how the hop is derived.
    mOverlapFactor = -1.0f;
    mHopSizeMs = -1.0f;
    if (given("overlap-factor"))
    {
        mOverlapFactor = number("overlap-factor", -1.0f);
        // Written as a negation so that NaN is refused too.
        if (!(mOverlapFactor >= 1.0f))
        {
            KESTAVO_THROW(name + ": attribute overlap-factor must be at least 1, not " +
                          Detail::NumberText(mOverlapFactor));
        }
    }
    if (given("hop-size-ms"))
    {
        mHopSizeMs = number("hop-size-ms", -1.0f);
        if (!(mHopSizeMs > 0.0f))
        {
            KESTAVO_THROW(name + ": attribute hop-size-ms must be above 0, not " +
                          Detail::NumberText(mHopSizeMs));
        }
    }
    // Both settings fix the same hop. SetSampleRate tests the overlap factor first, so the hop
    // time would be ignored if both were let through.
    if (mOverlapFactor > 0.0f && mHopSizeMs > 0.0f)
    {
        KESTAVO_THROW(name + ": hop-size and overlap-factor are exclusive.");
    }
    mPaddingRatio = number("padding-ratio", 0.0f);

    const std::string mode = ReadAttributeOrDefault("display-mode", node, style, "curve");
    if (mode == "curve")
    {
        mDisplayMode = kCurve;
    }
    else if (mode == "gradient")
    {
        mDisplayMode = kGradient;
    }
    else if (mode == "plain-curve")
    {
        mDisplayMode = kPlainCurve;
    }
    else if (mode == "curve-gradient")
    {
        mDisplayMode = kCurveGradient;
    }
    else if (mode == "plain-curve-outlined")
    {
        mDisplayMode = kPlainCurveOutlined;
    }
    else
    {
        KESTAVO_THROW(name + ": Parameter " + "display-mode" + " has unknown value: " + mode +
                      ". Can only be " + "curve" + ", " + "curve-gradient" + " or " + "gradient");
    }
    mFillPrettyAlpha = flag("fill-pretty-alpha", false);
    mDisplayFrequencyLabels = flag("display-frequency-labels", true);
    mDisplayVerticalLines = flag("display-vertical-lines", true);
    mDisplayAmplitudeLabels = flag("display-amplitude-labels", true);
    mFrequencyLabelsOnTop = flag("frequency-labels-on-top", true);
    mFlipCurve = flag("flip-curve", false);
    // At least 1 Hz, because the logarithmic axis divides by this frequency.
    mMinFrequency = std::max(number("min-frequency", 1.0f), 1.0f);
    mDbLinesInterval = ReadOptionalNumberAttribute<int32_t>(
        "db-lines-interval", node, style, 12, std::numeric_limits<int32_t>::max(), &constants);
    // GetDbLineLevels and GetAmplitudeLabels step down by this amount and take remainders by it;
    // zero would divide by zero and a negative step would move away from the end of the loop.
    if (mDbLinesInterval <= 0)
    {
        KESTAVO_THROW(name + ": Attribute " + "db-lines-interval" +
                      " has value: " + std::to_string(mDbLinesInterval) + ". Should be > 0 ");
    }
    mClipCurveInBounds = flag("clip-curve-in-bounds", true);
    mMaxFrequency = std::min(number("max-frequency", 22050.0f), 22050.0f);
    if (!(mMinFrequency < mMaxFrequency))
    {
        KESTAVO_THROW(name + ": min-frequency (" + Detail::NumberText(mMinFrequency) +
                      ") must be below max-frequency (" + Detail::NumberText(mMaxFrequency) + ")");
    }
    mTimeAverageMs = number("time-avg-ms", 70.0f);
    mPullPeriodMs = ReadOptionalNumberAttribute<int32_t>(
        "pull-period-ms", node, style, 10, std::numeric_limits<int32_t>::max(), &constants);
    mCurveThickness = number("spectrum-curve-thickness", 4.0f);
    mWindowFollowsRate = flag("window-size-follows-sample-rate", false);
    mTiltAmount = number("tilt-amount", 0.0f);
    mTiltCentre = number("tilt-center-frequency", 1000.0f);
}

// Makes the setters below callable by name. Where a slot takes a stream index, the index counts
// from 1.
void Spectrum::RegisterSpectrumSlots()
{
    RegisterSlot<void(const std::string&)>("SetSpectrumColor", [this](const std::string& hex)
                                           { SetSpectrumColour(hex); });
    RegisterSlot<void(const std::string&, int)>("SetSpectrumColorForIndex",
                                                [this](const std::string& hex, int index)
                                                { SetSpectrumColourForIndex(hex, index); });
    RegisterSlot<void(const std::string&, int)>("SetSpectrumOutlineColorForIndex",
                                                [this](const std::string& hex, int index)
                                                { SetSpectrumOutlineColourForIndex(hex, index); });
    RegisterSlot<void(int, int)>("DisplaySpectrum",
                                 [this](int index, int show) { DisplaySpectrum(index, show); });
    RegisterSlot<void(int, int)>("SetdBScale", [this](int minimum, int maximum)
                                 { SetDbScale(minimum, maximum); });
}

// Accepts 1 up to the number of streams and logs a warning for anything else. With two streams, 1
// and 2 pass while 0, -1 and 3 don't; negatives fail the first test before the cast could turn
// them into huge numbers.
bool Spectrum::HasIndex(int index, const char* slot) const
{
    if (index >= 1 && static_cast<size_t>(index) <= mStreamIds.size())
    {
        return true;
    }
    CLog::Log(kGui, LogLevel::Warning, "[Spectrum] ", getName().toStdString(), ": ", slot,
              " index ", index, " outside 1 .. ", mStreamIds.size());
    return false;
}

// Gives all streams the same colour but leaves the outline colours alone.
void Spectrum::SetSpectrumColour(const std::string& hex)
{
    const juce::Colour colour = ColourFromHexText(hex);
    std::fill(mStreamColours.begin(), mStreamColours.end(), colour);
    MarkForGLRedraw();
}

void Spectrum::SetSpectrumColourForIndex(const std::string& hex, int index)
{
    if (!HasIndex(index, "SetSpectrumColorForIndex"))
    {
        return;
    }
    mStreamColours[static_cast<size_t>(index - 1)] = ColourFromHexText(hex);
    MarkForGLRedraw();
}

void Spectrum::SetSpectrumOutlineColourForIndex(const std::string& hex, int index)
{
    if (!HasIndex(index, "SetSpectrumOutlineColorForIndex"))
    {
        return;
    }
    mOutlineColours[static_cast<size_t>(index - 1)] = ColourFromHexText(hex);
    MarkForGLRedraw();
}

// A show value above 0 displays the stream; 0 or less hides it.
void Spectrum::DisplaySpectrum(int index, int show)
{
    if (!HasIndex(index, "DisplaySpectrum"))
    {
        return;
    }
    const auto s = static_cast<size_t>(index - 1);
    if (show > 0)
    {
        // A hidden stream isn't analysed, so its average is out of date when it comes back.
        // Clearing it lets the curve rise from zero, and testing for hidden first keeps a repeated
        // show call from resetting a running curve.
        if (!mDisplayed[s])
        {
            std::fill(mStreams[s].mSmoothed.begin(), mStreams[s].mSmoothed.end(), 0.0f);
        }
        mDisplayed[s] = true;
    }
    else
    {
        mDisplayed[s] = false;
    }
    MarkForGLRedraw();
}

// The full repaint updates the decibel labels and the GL redraw the lines and curves. With auto
// scale on, the range goes on widening from these values; with it off, a maximum not above the
// minimum leaves neither decibel lines nor curves.
void Spectrum::SetDbScale(int minimum, int maximum)
{
    mMinDb = static_cast<float>(minimum);
    mMaxDb = static_cast<float>(maximum);
    repaint();
    MarkForGLRedraw();
}

// HasDbRange recognises these two marks as "no range yet", and GetGridRange uses a fixed range
// while they stand.
void Spectrum::ResetAutoScale()
{
    mMinDb = kNoDb;
    mMaxDb = -kNoDb;
}

// Exact comparison is fine here, since the marks are assigned and not computed.
bool Spectrum::HasDbRange() const
{
    return mMinDb != kNoDb && mMaxDb != -kNoDb;
}

// The auto scale only ever widens, so a click discards the collected range and lets it grow again
// from the levels now shown.
void Spectrum::mouseDown(const juce::MouseEvent&)
{
    if (!mDbAutoScale)
    {
        return;
    }
    ResetAutoScale();
    RedrawAfterChange();
}

// Redraws the GL part and, where amplitude labels are shown, only the left strip that holds them.
// The strip is three font sizes wide, the same as the label boxes from GetAmplitudeLabels.
void Spectrum::RedrawAfterChange()
{
    if (mDisplayMode != kGradient && mDisplayAmplitudeLabels)
    {
        repaint(0, 0, static_cast<int>(3.0f * GetFontSize()), getHeight());
    }
    // The label strip's repaint alone would leave the OpenGL children as they were drawn.
    MarkForGLRedraw();
}

float Spectrum::GetFontSize() const
{
    return GetTextPart().GetFontSize();
}

void Spectrum::UpdateAfterChildrenLoading()
{
    for (const uint32_t id : mStreamIds)
    {
        UpdateViewFromModel(static_cast<int32_t>(id));
    }
}

// Starts the timer even if UpdateViewFromModel left it stopped for lack of a stream, since
// PullStreams looks the streams up again at each tick.
void Spectrum::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    startTimer(mPullPeriodMs);
}

// Refreshes the pointer and sample rate of one stream, or of all streams for -1; an id this widget
// doesn't use is ignored. The timer is stopped meanwhile and stays stopped if the stream is null.
void Spectrum::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        UpdateAfterChildrenLoading();
        return;
    }
    const auto found = std::find(mStreamIds.begin(), mStreamIds.end(), static_cast<uint32_t>(id));
    if (found == mStreamIds.end())
    {
        return;
    }
    stopTimer();
    const auto s = static_cast<size_t>(found - mStreamIds.begin());
    FeedbackStreamBuffer* stream = GetController(id).GetFeedbackStream();
    mStreamData[s] = stream;
    if (stream == nullptr)
    {
        return;
    }
    const float rate = stream->GetSampleRate();
    // A rate of 0 or less keeps the current one, and an unchanged rate is skipped to save
    // rebuilding the window and the grid.
    if (rate > 0.0f && rate != mSampleRate)
    {
        SetSampleRate(rate);
    }
    startTimer(mPullPeriodMs);
}

// Nothing is read or analysed while the widget is hidden. A redraw is asked for only when at least
// one full frame was processed.
void Spectrum::timerCallback()
{
    if (!isVisible() || !isShowing())
    {
        return;
    }
    if (PullStreams())
    {
        RedrawAfterChange();
    }
}

// Sets one point per pixel of the width left after padding on both sides: a width of 400 with a
// ratio of 0.25 gives 200 points, and a ratio of 0.5 gives none. The levels and averages are
// cleared, so the curves build up again after a resize.
void Spectrum::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float padding = std::clamp(mPaddingRatio, 0.0f, 0.5f);
    const float points = std::trunc((1.0f - 2.0f * padding) * static_cast<float>(getWidth()));
    mPointCount = points > 0.0f ? static_cast<size_t>(points) : 0;
    const size_t p = mPointCount;
    for (StreamState& stream : mStreams)
    {
        stream.mVertices.assign(p, GLPoint{});
        stream.mGradientVertices.assign(p, GLPoint{});
        stream.mStroke.clear();
        stream.mStroke.reserve(8 * p + 16);
        stream.mFill2D.clear();
        // Exactly what BuildCurveVertices appends: p curve points and two closing corners, at two
        // floats each.
        stream.mFill2D.reserve(2 * p + 4);
        stream.mLevels.assign(p, kSilentDb);
        stream.mSmoothed.assign(p, 0.0f);
    }
    // Called with the unchanged rate on purpose: the comparison with the old rate sits in the
    // callers, so this still rebuilds the grid for the new point count.
    SetSampleRate(mSampleRate);
}

// Derives the transform size, window, hop and buffers from the rate, then rebuilds the grid. A
// rate that is zero, negative or not finite changes nothing.
void Spectrum::SetSampleRate(float rate)
{
    if (!(rate > 0.0f) || !std::isfinite(rate))
    {
        return;
    }
    mSampleRate = rate;
    uint64_t n = mWindowSize;
    if (mWindowFollowsRate)
    {
        // Rounds the ratio to 44100 to the nearest power of two, which keeps the frequency
        // resolution similar at high rates. 96000 is 2.18 times 44100 and doubles the window,
        // 48000 leaves it alone, and lower rates don't shrink it.
        const double m = std::exp2(std::round(std::log2(static_cast<double>(rate) / 44100.0)));
        if (m > 1.0)
        {
            n = mWindowSize * std::min(static_cast<uint64_t>(m), kMaxRateMultiplier);
        }
    }
    // Compared before mN is overwritten. The buffer size is checked as well, because mN alone
    // doesn't show whether the input was ever allocated.
    const bool sizeChanged = n != mN || mFftInput.size() != n;
    // If the transform can't take this size, mN and the buffers keep their earlier sizes.
    if (!mFft->SetSize(n))
    {
        CLog::Log(kGui, LogLevel::Error, "[Spectrum] ", getName().toStdString(),
                  ": no transform of size ", n);
        return;
    }
    mN = n;
    if (sizeChanged)
    {
        mFftInput.assign(n, 0.0f);
        // AnalyseFrame reads bins 0 to n / 2 as pairs, the last float at index n + 1, so at least
        // n + 2 floats are needed.
        mFftOutput.assign(n + 4, 0.0f);
    }
    for (StreamState& stream : mStreams)
    {
        stream.mFrame.resize(2 * n, 0.0f);
        // Resizing keeps the samples gathered so far. The fill is cut back to n, or n - mFill in
        // PullStreams would wrap round to a huge count.
        stream.mFill = std::min<uint64_t>(stream.mFill, n);
    }
    mWindow.resize(n);
    double sum = 0.0;
    // The lower limit of 1 avoids dividing by zero for a window of one sample.
    const auto span = static_cast<float>(std::max<uint64_t>(n - 1, 1));
    for (uint64_t i = 0; i < n; ++i)
    {
        // A Hann window: zero at both ends and one in the middle, which fades the frame edges and
        // reduces spectral leakage.
        mWindow[i] = 0.5f - 0.5f * std::cos(kSpectrumTwoPi * static_cast<float>(i) / span);
        sum += mWindow[i];
    }
    // Makes up for the level the window takes away. The window averages about 0.5, so the gain is
    // close to 2; a one-sample window sums to 0 and uses 1.
    mWindowGain = sum > 0.0 ? static_cast<float>(static_cast<double>(n) / sum) : 1.0f;

    // Half a window unless an attribute says otherwise. For 16384 samples an overlap factor of 4
    // gives a hop of 4096; a hop time of 10 ms at 48000 gives 480 samples.
    uint64_t hop = n / 2;
    if (mOverlapFactor >= 0.0f)
    {
        hop = mOverlapFactor > 0.0f ? static_cast<uint64_t>(static_cast<float>(n) / mOverlapFactor)
                                    : n;
    }
    else if (mHopSizeMs >= 0.0f)
    {
        const double samples = std::trunc(static_cast<double>(mHopSizeMs) * 0.001 * rate);
        // Compared as doubles before the cast, so a very long hop time becomes one full window and
        // doesn't overflow the integer.
        hop = samples < static_cast<double>(n) ? static_cast<uint64_t>(std::max(samples, 0.0)) : n;
    }
    // Whatever the attributes and the rate, a frame always moves on and never overlaps itself.
    mHop = std::clamp<uint64_t>(hop, 1, n);
    for (StreamState& stream : mStreams)
    {
        // The part of a frame that the next one reuses; it is empty when the hop equals the
        // window.
        stream.mOverlap.resize(n - mHop, 0.0f);
    }
    // Comes last because the grid is computed from mN, mHop and mSampleRate as set above.
    BuildFrequencyGrid();
}

// The configured maximum, or half the rate less one bin width rounded up to whole hertz if that is
// lower. At 44100 with 16384 samples a bin is 2.69 Hz wide, so the limit is 22047. It relies on
// mBinWidth from the last BuildFrequencyGrid.
float Spectrum::EffectiveMaxFrequency() const
{
    const float rate = mSampleRate > 0.0f ? mSampleRate : 44100.0f;
    return std::min(mMaxFrequency, rate / 2.0f - std::ceil(mBinWidth));
}

// Recomputes what depends on rate, hop and width together: the smoothing factor, each point's
// frequency and band edges, the tilt gains, and the positions of the vertical lines and their
// labels.
void Spectrum::BuildFrequencyGrid()
{
    const float rate = mSampleRate > 0.0f ? mSampleRate : 44100.0f;
    const float hopMs = (mOverlapFactor < 0.0f && mHopSizeMs >= 0.0f)
                            ? mHopSizeMs
                            : static_cast<float>(mHop) * 1000.0f / rate;
    // The share of the distance to a new value that the average covers per frame. A hop of 35 ms
    // and an average of 70 ms give 1 - exp(-1.1), about 0.67, so after 70 ms about 89% of a step
    // is covered. An average time of 0 or less turns smoothing off.
    mAlpha = mTimeAverageMs > 0.0f ? 1.0f - std::exp(-2.2f * hopMs / mTimeAverageMs) : 1.0f;

    const size_t p = mPointCount;
    mBinCount = mN / 2;
    mPeaks.assign(p, 0.0f);
    mPointFrequencies.assign(p, 0.0f);
    mTiltGains.assign(p, 1.0f);
    // One more than the bin count, since both 0 Hz and half the sample rate have a bin.
    mMagnitudes.assign(mBinCount + 1, 0.0f);
    // Point i covers the band from edge i to edge i + 1, hence one edge more than there are
    // points.
    mPointEdges.assign(p + 1, 0.0f);

    mBinWidth = (rate / 2.0f) / static_cast<float>(std::max<uint64_t>(mBinCount, 1));
    const float upper = rate / 2.0f - std::ceil(mBinWidth);
    float fmax = std::min(mMaxFrequency, upper);
    float fmin = mMinFrequency;
    // With a minimum of 5000 Hz, a rate of 8000 and 16384 samples, the limit is 3999, so the axis
    // becomes 1999.5 to 3999.
    if (!(fmin < fmax))
    {
        // A rate too low for the axis: keep a short axis below the rate's limit.
        fmin = std::max(1.0f, fmax * 0.5f);
        fmax = std::max(fmax, fmin + 1.0f);
    }
    mGridMinFrequency = fmin;
    mGridMaxFrequency = fmax;
    const int32_t mode = mLogarithmic ? 2 : 0;

    if (p > 0)
    {
        FillSpacedValues(fmin, fmax, mode, mPointFrequencies.data(), p);
        float first = 0.0f;
        float last = 0.0f;
        float t = 0.0f;
        if (mLogarithmic)
        {
            // About half the distance between two points, in decades here and in hertz for the
            // linear axis. It puts the band edges between the points: for 100 to 1100 Hz with 11
            // linear points, t is 50 and the edges run from 50 to 1150 in steps of 100.
            t = FastLog10(fmax / fmin) / static_cast<float>(p) / 2.0f;
            first = fmin / std::pow(10.0f, t);
            last = fmax * std::pow(10.0f, t);
        }
        else
        {
            t = (fmax - fmin) / static_cast<float>(std::max<size_t>(p - 1, 1)) / 2.0f;
            first = fmin - t;
            last = fmax + t;
        }
        size_t start = 0;
        size_t count = p + 1;
        // Happens only on a linear axis that starts near zero. The first edge is pinned to 0 and
        // the others start half a step above fmin: 1 to 1001 Hz with 11 points gives 0, 51, 151
        // and so on.
        if (first < 0.0f)
        {
            mPointEdges[0] = 0.0f;
            start = 1;
            --count;
            if (!mLogarithmic)
            {
                first = fmin + t;
            }
        }
        // The last edge is pinned to the highest usable frequency, and the edge before it goes
        // half a step below fmax.
        if (last > upper)
        {
            last = mLogarithmic ? fmax / std::pow(10.0f, t) : fmax - t;
            mPointEdges[p] = upper;
            --count;
        }
        // Fills the edges that weren't pinned. With a single point and both ends pinned, count is
        // 0 and nothing is written.
        FillSpacedValues(first, last, mode, mPointEdges.data() + start, count);

        if (mTiltAmount != 0.0f)
        {
            for (size_t i = 0; i < p; ++i)
            {
                // The tilt amount is in decibels per octave around the centre frequency. With 3
                // and a centre of 1000, the gain is about 1.41 at 2000 Hz, 1 at 1000 Hz and 0.71
                // at 500 Hz.
                mTiltGains[i] = std::pow(10.0f, mTiltAmount * 0.05f *
                                                    std::log2(mPointFrequencies[i] / mTiltCentre));
            }
        }
    }

    mMinorLines.clear();
    mMinorShort.clear();
    mLabelledLines.clear();
    mLabelTexts.clear();
    const auto points = static_cast<float>(p);
    if (mLogarithmic)
    {
        const float logSpan = FastLog10(fmax / fmin);
        const float logOffset = FastLog10(1.0f / fmin);
        // Maps fmin to 0 and fmax to the last point, evenly per decade. On an axis from 10 to
        // 10000 Hz with 301 points, 1000 Hz lands at about 200. Frequencies outside the axis give
        // positions outside it.
        const auto position = [&](float f)
        { return logSpan > 0.0f ? (FastLog10(f) + logOffset) * (points - 1.0f) / logSpan : 0.0f; };
        const auto minor = static_cast<int32_t>(std::floor((fmax - 10000.0f) * 0.0001f) -
                                                std::ceil((fmin - 10.0f) * 0.1f) + 27.0f);
        mMinorLineCount = std::max(minor, 0);
        mLabelledLineCount = 3;
        // The first multiple of ten above fmin. The small addition moves an exact multiple on to
        // the next, so 10 starts at 20 just as 12 does, and no minor line lies on the left edge.
        auto f = static_cast<int64_t>(10.0 * std::ceil(fmin * 0.1 + 0.000001));
        int64_t step = 10;
        int64_t decade = 100;
        for (int32_t i = 0; i < mMinorLineCount; ++i)
        {
            // On reaching a decade the step grows tenfold and the decade itself is skipped,
            // because it has a labelled line: 90 is followed by 200, then 300.
            if (f >= decade)
            {
                f = 2 * decade;
                decade *= 10;
                step *= 10;
            }
            const int64_t quotient = f / step;
            mMinorLines.push_back(position(static_cast<float>(f)));
            // Marks lines such as 80, 90, 800 and 900, which stand close to the next decade's
            // label. RenderOpenGL shortens them by the label height.
            mMinorShort.push_back(quotient == 8 || quotient == 9 ? 1.0f : 0.0f);
            f += step;
        }
        for (const float hz : {100.0f, 1000.0f, 10000.0f})
        {
            mLabelledLines.push_back(position(hz));
            mLabelTexts.push_back(FrequencyLabel(hz));
        }
    }
    else
    {
        const float span = fmax - fmin;
        const auto position = [&](float f) { return (f - fmin) * points / span; };
        // Counts the whole kilohertz on the axis and gives one in five to the labelled lines. From
        // 1 to 22047 Hz that is 22, split into 4 labelled and 18 minor lines.
        const auto d = static_cast<int32_t>(std::floor(fmax * 0.001f) - std::floor(fmin * 0.001f));
        const int32_t labelled = std::max(static_cast<int32_t>(std::floor(d * 0.2f)), 0);
        mLabelledLineCount = labelled;
        mMinorLineCount = std::max(d - labelled, 0);
        float f = 1000.0f;
        for (int32_t i = 0; i < mMinorLineCount; ++i)
        {
            mMinorLines.push_back(position(f));
            mMinorShort.push_back(0.0f);
            // Jumps over multiples of 5000, which are labelled: at 4000 the next kilohertz is
            // 5000, so the step is 2000 and the following line is 6000.
            f += std::fmod((f + 1000.0f) * 0.001f, 5.0f) < 0.5f ? 2000.0f : 1000.0f;
        }
        for (int32_t i = 1; i <= labelled; ++i)
        {
            const float hz = 5000.0f * static_cast<float>(i);
            mLabelledLines.push_back(position(hz));
            mLabelTexts.push_back(FrequencyLabel(hz));
        }
    }
}

// Picks the upper end by the same rule as FrequencyToX, so the two agree on where the axis stops.
float Spectrum::GetHighestDisplayedFrequency() const
{
    return EffectiveMaxFrequency() > mGridMinFrequency ? EffectiveMaxFrequency()
                                                       : mGridMaxFrequency;
}

// Gives a position in points: the lowest frequency maps to 0 and the highest to the last point.
// The result isn't clamped, so a frequency outside the axis lies outside the curve; without points
// or a usable span it is 0.
float Spectrum::FrequencyToX(float hz) const
{
    if (mPointCount == 0)
    {
        return 0.0f;
    }
    const float fmin = mGridMinFrequency;
    const float fmax = EffectiveMaxFrequency() > fmin ? EffectiveMaxFrequency() : mGridMaxFrequency;
    const auto last = static_cast<float>(mPointCount - 1);
    if (mLogarithmic)
    {
        const float span = FastLog10(fmax / fmin);
        return span > 0.0f ? FastLog10(hz / fmin) / span * last : 0.0f;
    }
    return fmax > fmin ? (hz - fmin) / (fmax - fmin) * last : 0.0f;
}

// Reads what the streams hold, cuts it into overlapping frames and updates the levels. Returns
// true if at least one frame was completed, even for a hidden stream.
bool Spectrum::PullStreams()
{
    const size_t count = mStreams.size();
    for (size_t s = 0; s < count; ++s)
    {
        // Asked again at every pull: an engine swap may have freed the stream meanwhile.
        mStreamData[s] = GetController(static_cast<int32_t>(mStreamIds[s])).GetFeedbackStream();
        // One missing stream ends the pull before any samples are read, so the loop below can
        // dereference all the pointers.
        if (mStreamData[s] == nullptr)
        {
            return false;
        }
    }
    if (mStreams.empty() || mFftInput.size() != mN)
    {
        return false;
    }
    // The first stream's rate is used for all of them.
    const float rate = mStreamData.front()->GetSampleRate();
    if (rate > 0.0f && rate != mSampleRate)
    {
        SetSampleRate(rate);
    }
    bool changed = false;
    // Read after SetSampleRate, which may just have changed it.
    const uint64_t n = mN;
    for (size_t s = 0; s < count; ++s)
    {
        StreamState& state = mStreams[s];
        FeedbackStreamBuffer& stream = *mStreamData[s];
        if (state.mFrame.size() < 2 * n)
        {
            continue;
        }
        // What is there now: samples the audio thread adds meanwhile wait for the next pull, so
        // the loop ends whatever the writer does.
        std::size_t budget = stream.GetAvailable();
        while (budget > 0)
        {
            // Never takes more than completes the current frame, so the write stays inside the
            // first n samples.
            const uint64_t k = std::min<uint64_t>(budget, n - state.mFill);
            float* destination = state.mFrame.data() + state.mFill;
            const std::size_t read = stream.Read(destination, static_cast<std::size_t>(k));
            // Without this, a read that delivers nothing would leave the budget unchanged and the
            // loop running.
            if (read == 0)
            {
                break;
            }
            budget -= std::min(budget, read);
            for (std::size_t i = 0; i < read; ++i)
            {
                // The average feeds on its own last value, so a single NaN or infinity would stay
                // in it for good.
                if (!std::isfinite(destination[i]))
                {
                    destination[i] = 0.0f;
                }
            }
            state.mFill += read;
            if (state.mFill < n)
            {
                continue;
            }
            float* frame = state.mFrame.data();
            if (mHop < n)
            {
                // Saved before windowing, because the next frame needs the plain samples. With n =
                // 8 and a hop of 2, samples 2 to 7 are saved and become samples 0 to 5 of the next
                // frame.
                std::copy(frame + mHop, frame + n, state.mOverlap.begin());
            }
            for (uint64_t i = 0; i < n; ++i)
            {
                frame[i] *= mWindow[i];
            }
            // A frame of zeros sums to exactly 0 and takes the cheaper path below, without a
            // transform.
            const float sum = SignedSum(frame, static_cast<size_t>(n));
            if (sum != 0.0f && mDisplayed[s])
            {
                std::copy(frame, frame + n, mFftInput.begin());
                AnalyseFrame(s);
                mHasData[s] = true;
            }
            else if (mDisplayed[s])
            {
                // The same step as the average in AnalyseFrame with an input of 0, so the curve
                // sinks smoothly. Once all the levels reach kSilentDb, mHasData turns false and
                // the stream is no longer drawn.
                for (size_t j = 0; j < state.mSmoothed.size(); ++j)
                {
                    state.mSmoothed[j] *= 1.0f - mAlpha;
                    state.mLevels[j] = LevelOf(state.mSmoothed[j]);
                }
                mHasData[s] = AnyAboveSilence(state.mLevels);
            }
            std::copy(state.mOverlap.begin(), state.mOverlap.end(), frame);
            // What stays filled is the overlap just copied back, n - mHop samples. The hop is at
            // least 1, so there is always room for new ones.
            state.mFill -= mHop;
            std::fill(frame + n, frame + 2 * n, 0.0f);
            changed = true;
        }
        // The loop leaves the fill below n. It can equal n here if SetSampleRate cut it back, and
        // the frame then starts over from 0.
        state.mFill %= n;
    }
    return changed;
}

// Expects the windowed frame in mFftInput. It turns the transform into one peak per point and
// blends that into the stream's average; the averaging is done on linear amplitudes and only the
// result is converted to decibels.
void Spectrum::AnalyseFrame(size_t s)
{
    mFft->Forward(mFftInput.data(), mFftOutput.data());
    const uint64_t bins = mBinCount;
    for (uint64_t k = 0; k <= bins; ++k)
    {
        // The output holds real and imaginary parts in turn, one pair per bin.
        const float re = mFftOutput[2 * k];
        const float im = mFftOutput[2 * k + 1];
        mMagnitudes[k] = std::sqrt(re * re + im * im);
    }
    const auto lastBin = static_cast<float>(bins);
    const auto interpolate = [&](float x)
    {
        x = std::clamp(x, 0.0f, lastBin);
        // Stops one bin before the last, so that index + 1 stays valid; at the last bin itself the
        // fraction is simply 1.
        const auto index = std::min(static_cast<uint64_t>(x), bins > 0 ? bins - 1 : 0);
        const float fraction = x - static_cast<float>(index);
        return mMagnitudes[index] + (mMagnitudes[index + 1] - mMagnitudes[index]) * fraction;
    };
    const size_t p = mPointCount;
    const float binWidth = mBinWidth > 0.0f ? mBinWidth : 1.0f;
    for (size_t i = 0; i < p; ++i)
    {
        const float lo = mPointEdges[i] / binWidth;
        const float hi = mPointEdges[i + 1] / binWidth;
        // A narrow band may hold no whole bin, so the interpolated values at its edges count too.
        // From 3.2 to 3.6 the loop below runs from 4 to 3, that is not at all; from 100.5 to 104.2
        // it adds bins 101 to 104. Taking the highest keeps a thin peak visible where many bins
        // share a point.
        float peak = std::max(interpolate(lo), interpolate(hi));
        const auto first = static_cast<uint64_t>(std::clamp(lo, 0.0f, lastBin)) + 1;
        const auto end = static_cast<uint64_t>(std::clamp(hi, 0.0f, lastBin));
        for (uint64_t k = first; k <= end; ++k)
        {
            peak = std::max(peak, mMagnitudes[k]);
        }
        mPeaks[i] = mTiltAmount != 0.0f ? peak * mTiltGains[i] : peak;
    }
    // Divides by the number of bins and restores what the window took away.
    const float scale = mWindowGain / static_cast<float>(std::max<uint64_t>(bins, 1));
    StreamState& state = mStreams[s];
    for (size_t i = 0; i < p && i < state.mSmoothed.size(); ++i)
    {
        // Moves the average part of the way to the new value: from 0.2 towards 1.0 with a factor
        // of 0.5 it becomes 0.6.
        state.mSmoothed[i] += mAlpha * (scale * mPeaks[i] - state.mSmoothed[i]);
        state.mLevels[i] = LevelOf(state.mSmoothed[i]);
    }
}

// Turns the stored levels into what the display mode draws: heights for curves and fills,
// opacities for gradients. It runs at drawing time and may widen the shared range first. Returns
// false, and nothing should be drawn, if the range is empty.
bool Spectrum::BuildCurveVertices(size_t s)
{
    StreamState& state = mStreams[s];
    const size_t p = std::min({mPointCount, state.mLevels.size(), state.mVertices.size()});
    for (size_t i = 0; i < p; ++i)
    {
        const float v = state.mLevels[i];
        if (mDbAutoScale)
        {
            // The limits only move outwards, and the constants stop them at -280 and 36 dB.
            mMinDb = std::max(std::min(mMinDb, v), kLowestDb);
            mMaxDb = std::min(std::max(mMaxDb, v), kHighestDb);
        }
        state.mVertices[i] = {static_cast<float>(i), v};
        state.mGradientVertices[i] = {static_cast<float>(i), v};
    }
    if (!(mMaxDb > mMinDb))
    {
        return false;
    }
    const float range = mMaxDb - mMinDb;
    const auto height = static_cast<float>(getHeight());
    if (mDisplayMode != kGradient)
    {
        for (size_t i = 0; i < p; ++i)
        {
            const float v = state.mVertices[i].y;
            // Clamping makes the curve run along the edge where a level leaves the range;
            // otherwise it leaves the view. With a range of -160 to 0 and a height of 320, a level
            // of -80 ends up at 160.
            const float w = mClipCurveInBounds ? std::clamp(v, mMinDb, mMaxDb) : v;
            state.mVertices[i].y = (w - mMinDb) / range * height;
        }
    }
    if (mDisplayMode == kCurve || mDisplayMode == kPlainCurveOutlined)
    {
        StrokeToTriangleStrip(state.mVertices, state.mStroke, GetRenderScale() * mCurveThickness);
    }
    if (mDisplayMode == kPlainCurve || mDisplayMode == kCurveGradient ||
        mDisplayMode == kPlainCurveOutlined)
    {
        // Builds a closed outline: the curve from left to right, then the bottom right and bottom
        // left corners. Clearing keeps the memory reserved in LayoutChildren.
        state.mFill2D.clear();
        for (size_t i = 0; i < p; ++i)
        {
            state.mFill2D.push_back(state.mVertices[i].x);
            state.mFill2D.push_back(state.mVertices[i].y);
        }
        state.mFill2D.push_back(static_cast<float>(p));
        state.mFill2D.push_back(0.0f);
        state.mFill2D.push_back(0.0f);
        state.mFill2D.push_back(0.0f);
    }
    if (mDisplayMode == kGradient || mDisplayMode == kCurveGradient)
    {
        for (size_t i = 0; i < p; ++i)
        {
            float a = (std::clamp(state.mGradientVertices[i].y, mMinDb, mMaxDb) - mMinDb) / range;
            if (mExponentialAlphaMapping)
            {
                a = mAlphaMapping.Map(a);
            }
            // From here on y holds an opacity from 0 to 1 and no longer a level, which is what
            // DrawGradientColumns expects. In a range of -160 to 0, -40 dB gives 0.75 before any
            // exponential mapping.
            state.mGradientVertices[i].y = a;
        }
    }
    return true;
}

// Returns the top first, then the bottom. A fixed range stands in while no decibel range is set,
// so the grid can be drawn before there is data.
std::pair<float, float> Spectrum::GetGridRange() const
{
    if (!HasDbRange())
    {
        return {-180.0f, -220.0f};
    }
    return {std::min(mMaxDb, kHighestDb), std::max(mMinDb, kLowestDb)};
}

// Lists the multiples of the interval inside the range, from the top down. Gradient mode has no
// decibel lines.
std::vector<int32_t> Spectrum::GetDbLineLevels() const
{
    std::vector<int32_t> levels;
    if (mDisplayMode == kGradient)
    {
        return levels;
    }
    const auto [top, bottom] = GetGridRange();
    if (!(top > bottom))
    {
        return levels;
    }
    const auto height = static_cast<float>(getHeight());
    const float fs = GetFontSize();
    const auto topWhole = static_cast<int32_t>(top);
    const auto bottomWhole = static_cast<int32_t>(bottom);
    // The remainder takes the sign of the dividend: with an interval of 12, a top of 30 starts at
    // 24 and a top of -5 starts at 0. That 0 lies above the view and is dropped by the height test
    // below.
    for (int32_t v = topWhole - topWhole % mDbLinesInterval; v > bottomWhole; v -= mDbLinesInterval)
    {
        const float y = (static_cast<float>(v) - bottom) / (top - bottom) * height;
        // Leaves out lines within about one text height of the top edge.
        if (height - y > 1.1f * fs)
        {
            levels.push_back(v);
        }
    }
    return levels;
}

// Walks the same levels as GetDbLineLevels, but measures down from the top because JUCE's y axis
// points downwards.
std::vector<Spectrum::AmplitudeLabel> Spectrum::GetAmplitudeLabels() const
{
    std::vector<AmplitudeLabel> labels;
    if (mDisplayMode == kGradient || !mDisplayAmplitudeLabels)
    {
        return labels;
    }
    const auto [top, bottom] = GetGridRange();
    if (!(top > bottom))
    {
        return labels;
    }
    const auto height = static_cast<float>(getHeight());
    const float fs = GetFontSize();
    const auto topWhole = static_cast<int32_t>(top);
    const auto bottomWhole = static_cast<int32_t>(bottom);
    const auto width = static_cast<int>(3.0f * fs);
    for (int32_t l = topWhole - topWhole % mDbLinesInterval; l > bottomWhole; l -= mDbLinesInterval)
    {
        if (l == topWhole || l == bottomWhole)
        {
            continue;
        }
        const float u = (top - static_cast<float>(l)) / (top - bottom) * height;
        if (u <= 1.1f * fs)
        {
            continue;
        }
        // Centres the box on its line, mirrored if the curve is flipped. For a height of 300, a
        // font size of 10 and u = 100, the box starts at 95, or at 195 when flipped, which puts
        // its centre at 200.
        const int y = mFlipCurve ? static_cast<int>(height - (u - 0.5f * fs) - fs)
                                 : static_cast<int>(u - 0.5f * fs);
        labels.push_back({std::to_string(l) + "dB", {0, y, width, static_cast<int>(fs)}});
    }
    return labels;
}

// Draws only the text; the lines and curves come from RenderOpenGL. The frequency labels use
// positions that BuildFrequencyGrid worked out beforehand.
void Spectrum::PaintSmartComponent(juce::Graphics& g)
{
    const juce::Font font = GetTextPart().GetFont();
    const float fs = GetFontSize();
    g.setFont(font);
    if (mDisplayFrequencyLabels)
    {
        g.setColour(mGridHighlightColour);
        const auto height = static_cast<float>(getHeight());
        for (size_t i = 0; i < mLabelledLines.size() && i < mLabelTexts.size(); ++i)
        {
            // The box is 100 wide, so starting 50 to the left centres the text on its line.
            const int x = static_cast<int>(mLabelledLines[i]) - 50;
            if (mFrequencyLabelsOnTop)
            {
                g.drawText(ToJuceString(mLabelTexts[i]), x, 0, 100, static_cast<int>(fs),
                           juce::Justification::centred, false);
            }
            else
            {
                g.drawText(ToJuceString(mLabelTexts[i]), x, static_cast<int>(height - 0.8f * fs),
                           100, static_cast<int>(fs), juce::Justification::centredBottom, false);
            }
        }
    }
    g.setColour(mAmplitudeLabelsColour);
    for (const AmplitudeLabel& label : GetAmplitudeLabels())
    {
        g.drawText(ToJuceString(label.mText), label.mBounds, juce::Justification::centredRight,
                   false);
    }
}

void Spectrum::DrawStroke(const std::vector<float>& strip, juce::Colour colour) const
{
    using namespace juce::gl;
    // Six floats are three vertices, the fewest that make a triangle.
    if (strip.size() < 6)
    {
        return;
    }
    SetGLColour(colour);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, strip.data());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(strip.size() / 2));
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Draws a column one unit wide and of full height for each point, with the opacity that
// BuildCurveVertices left in y. That method therefore has to run first.
void Spectrum::DrawGradientColumns(size_t s)
{
    using namespace juce::gl;
    const StreamState& state = mStreams[s];
    const juce::Colour colour = mStreamColours[s];
    const auto height = static_cast<float>(getHeight());
    const float alpha = static_cast<float>(colour.getAlpha());
    glBegin(GL_QUADS);
    for (const GLPoint& vertex : state.mGradientVertices)
    {
        // Scales the stream colour's own alpha: 128 with an opacity of 0.5 gives 64 of 255.
        const float a = std::min(255.0f, std::round(alpha * vertex.y));
        glColor4f(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(), a / 255.0f);
        glVertex2f(vertex.x, 0.0f);
        glVertex2f(vertex.x + 1.0f, 0.0f);
        glVertex2f(vertex.x + 1.0f, height);
        glVertex2f(vertex.x, height);
    }
    glEnd();
}

// Covers the whole area with the stream colour fading to transparent at y = 0, blended by OpenGL
// between the corners. Drawn through StencilFill, it shows only inside the curve's outline.
void Spectrum::DrawPrettyAlphaFill(size_t s)
{
    using namespace juce::gl;
    const juce::Colour colour = mStreamColours[s];
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    glBegin(GL_QUADS);
    SetGLColour(colour);
    glVertex2f(0.0f, height);
    glVertex2f(width, height);
    SetGLColour(colour.withAlpha(static_cast<juce::uint8>(0)));
    glVertex2f(width, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glEnd();
}

// Draws the grid first and the streams over it. The order also matters for flipping, since the
// projection is turned over between the two. Without a GL context nothing is drawn.
void Spectrum::RenderOpenGL()
{
    using namespace juce::gl;
    if (FindGLContext() == nullptr)
    {
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one component pixel and y grows upwards, which matches the heights from
    // BuildCurveVertices.
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    const float s = GetRenderScale();
    const float fs = GetFontSize();
    const auto points = static_cast<float>(mPointCount);

    if (mDisplayMode != kGradient)
    {
        // The lines start just to the right of the amplitude labels, whose boxes are 3 font sizes
        // wide.
        const float labelWidth = mDisplayAmplitudeLabels ? 3.2f * fs : 0.0f;
        const auto [top, bottom] = GetGridRange();
        for (const int32_t v : GetDbLineLevels())
        {
            const float y = (static_cast<float>(v) - bottom) / (top - bottom) * height;
            if (mFlipCurve)
            {
                // The grid is drawn before the projection is turned over, so a flipped line has to
                // be mirrored by hand.
                FillBetween(labelWidth, height - y, points, height - y - s, mGridColour);
            }
            else
            {
                FillBetween(labelWidth, y, points, y + s, mGridColour);
            }
        }
    }
    if (mDisplayVerticalLines)
    {
        const float labelHeight = mDisplayFrequencyLabels ? fs : 0.0f;
        for (size_t i = 0; i < mMinorLines.size(); ++i)
        {
            const float x = mMinorLines[i];
            const float cut = mMinorShort[i] * labelHeight;
            if (mFrequencyLabelsOnTop)
            {
                FillBetween(x, 0.0f, x + s, height - cut, mGridColour);
            }
            else
            {
                FillBetween(x, cut, x + s, height, mGridColour);
            }
        }
        for (const float x : mLabelledLines)
        {
            if (mFrequencyLabelsOnTop)
            {
                FillBetween(x, 0.0f, x + 2.0f * s, height - labelHeight, mBoldLinesColour);
            }
            else
            {
                FillBetween(x, labelHeight, x + 2.0f * s, height, mBoldLinesColour);
            }
        }
    }
    if (mFlipCurve)
    {
        // Turning the projection over flips the curves, fills and gradients together, so
        // BuildCurveVertices needn't know about it.
        glLoadIdentity();
        glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    }
    for (size_t stream = 0; stream < mStreams.size(); ++stream)
    {
        const juce::Colour colour = mStreamColours[stream];
        // A transparent stream can be skipped except in outlined mode, where the outline has a
        // colour of its own and may still be visible.
        if (!mHasData[stream] || !mDisplayed[stream] ||
            (mDisplayMode != kPlainCurveOutlined && colour.getAlpha() == 0))
        {
            continue;
        }
        if (!BuildCurveVertices(stream))
        {
            continue;
        }
        const StreamState& state = mStreams[stream];
        switch (mDisplayMode)
        {
            case kCurve:
                DrawStroke(state.mStroke, colour);
                break;
            case kGradient:
                DrawGradientColumns(stream);
                break;
            case kCurveGradient:
                StencilFill(state.mFill2D, [this, stream] { DrawGradientColumns(stream); });
                break;
            case kPlainCurve:
            case kPlainCurveOutlined:
                StencilFill(state.mFill2D,
                            [this, stream, colour, width, height]
                            {
                                if (mFillPrettyAlpha)
                                {
                                    DrawPrettyAlphaFill(stream);
                                }
                                else
                                {
                                    FillRectangle({0.0f, 0.0f, width, height}, colour);
                                }
                            });
                if (mDisplayMode == kPlainCurveOutlined)
                {
                    // Drawn after the fill so that the outline lies on top of it.
                    DrawStroke(state.mStroke, mOutlineColours[stream]);
                }
                break;
            default:
                break;
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
