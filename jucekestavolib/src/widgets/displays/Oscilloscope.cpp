/*
 * Draws a live audio stream as a steady waveform by starting each picture at a trigger crossing
 * and showing one common period of the notes. Two timers share the work: the start-up timer polls
 * until Bind accepts a stream, then the widget's own timer reads, searches, resamples and
 * repaints, and Unbind hands control back to the polling. The sample buffer and window length are
 * carried from tick to tick, so samples are removed only at the tick after they were used. Changed
 * frequencies only raise a flag, and the period is worked out again at the next tick that finds
 * the widget showing.
 */
#include "widgets/displays/Oscilloscope.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SmartComponentDispatch.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "graphics/TextDrawable.h"
#include "graphics/feedback/FeedbackStreamBuffer.h"
#include "lookandfeel/JuceText.h"
#include "math/FloatToString.h"
#include "widgets/displays/OpenGLOscilloscope.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kNotData =
    "[Oscilloscope] Paremeter used for frequencies data is not a data.";

/** The widget's ids: the "param" attribute's first, then the listed ones. */
std::vector<int32_t> ScopeIds(const DeclarativeUI::ParamAttributes& params)
{
    // The order matters because the constructor takes the first id as the stream and the second as
    // the frequencies. Duplicates are kept, since removing one would shift the ids behind it.
    std::vector<int32_t> ids;
    if (params.mMainParamId != -1)
    {
        ids.push_back(params.mMainParamId);
    }
    ids.insert(ids.end(), params.mIds.begin(), params.mIds.end());
    return ids;
}

/** Samples in a window of that period, at least one. The product is a float, as the period and
    the rate are: 0.02 s at 44100 Hz gives 882 samples. */
int32_t WindowOf(float period, float rate)
{
    // The bounds are applied while the value is still a float, so the conversion to int32_t stays
    // in range. The lower bound of 1 also keeps the window usable as a divisor in timerCallback.
    const float samples = std::floor(period * rate);
    return static_cast<int32_t>(std::clamp(samples, 1.0f, 1.0e9f));
}

/** The pixel offset of a display value: h x value x zoom, truncated, kept inside int. */
int32_t CurveOffset(int32_t h, float value, float zoom)
{
    // With h = 100, value 0.5 and zoom 1 the offset is 50 pixels. The clamp comes before the cast
    // because converting a float outside int's range is undefined, and an infinite or NaN product
    // falls back to the centre line.
    const float offset = std::trunc(static_cast<float>(h) * value * zoom);
    return std::isfinite(offset) ? static_cast<int32_t>(std::clamp(offset, -1.0e6f, 1.0e6f)) : 0;
}
} // namespace

// Each poll takes the same path as a change of the stream parameter, so binding is decided in one
// place. A successful bind already stops this timer, and the bound test covers a tick that still
// arrives afterwards.
void Oscilloscope::InitTimer::timerCallback()
{
    mOwner.GuardCallback("Oscilloscope poll",
                         [this]
                         {
                             if (mOwner.IsBound())
                             {
                                 stopTimer();
                                 return;
                             }
                             mOwner.UpdateViewFromModel(mStreamId);
                         });
}

// The stream id is initialised before mInitTimer, which takes a copy of it, so these members must
// keep their order of declaration.
Oscilloscope::Oscilloscope(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& paramIds)
    : SmartComponent(name)
    , IViewControlled(generator, paramIds, this)
    , mStreamId(paramIds.empty() ? -1 : paramIds[0])
    , mFrequenciesId(paramIds.size() < 2 ? -1 : paramIds[1])
    , mInitTimer(*this, mStreamId)
{
    // The missing id is tested first, so that GetController is not asked for -1.
    if (mFrequenciesId == -1 || !GetController(mFrequenciesId).IsData())
    {
        KESTAVO_THROW(kNotData);
    }
    const int32_t length = GetController(mFrequenciesId).GetDataLength();
    // The length is in bytes: 1024 bytes give 256 floats, and a trailing part of a float is
    // dropped. A length of zero or less gives an empty list, which leaves the period at its
    // previous value.
    size_t count = length > 0 ? static_cast<size_t>(length) / sizeof(float) : 0;
    if (count > kMaxFrequencies)
    {
        CLog::Log(kGui, LogLevel::Warning, "[Oscilloscope] ", name, ": frequency data of ", count,
                  " floats, reading the first ", kMaxFrequencies);
        count = kMaxFrequencies;
    }
    mFrequencies.assign(count, 0.0f);
    // ComputePeriod adds at most one period per frequency, so this capacity covers its list
    // without a later allocation.
    mPeriods.reserve(count);
    SetTextColour(juce::Colour(0xFFAAAAAAu));
}

Oscilloscope::~Oscilloscope()
{
    stopTimer();
    mInitTimer.stopTimer();
}

template <class Scope>
std::unique_ptr<Scope> Oscilloscope::CreateScope(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const std::vector<int32_t> ids = ScopeIds(params);
    if (ids.empty())
    {
        ThrowRequiredAttribute("param", name);
    }
    auto scope = std::make_unique<Scope>(name, shared.GetParameterControllerGenerator(), ids);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *scope, false);
    DeclarativeUI::RegisterParamTooltip(scope.get(), *scope, shared.GetParamTooltipManager(),
                                        params);
    scope->ReadAttributes(node, shared);
    return scope;
}

// The template's body is in this source file, so other sources can link only to the instantiations
// made here. A further scope type needs its own line.
template std::unique_ptr<Oscilloscope>
Oscilloscope::CreateScope<Oscilloscope>(const XmlNode*, const std::string&,
                                        DeclarativeUI::SShared&);
template std::unique_ptr<OpenGLOscilloscope>
Oscilloscope::CreateScope<OpenGLOscilloscope>(const XmlNode*, const std::string&,
                                              DeclarativeUI::SShared&);

std::unique_ptr<Oscilloscope> Oscilloscope::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    return CreateScope<Oscilloscope>(node, name, shared);
}

void Oscilloscope::ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const XmlAttribute* zoom = GetAttributeFromNodeOrStyle("zoom", node, style);
    if (zoom == nullptr)
    {
        return;
    }
    const std::string text = AttributeText(zoom);
    const auto value = static_cast<float>(ParseLeadingDouble(text));
    // The test is on the narrowed float, so a number too large for a float is refused as well.
    // Zero and negative zooms are accepted: the first flattens the curve, the second turns it
    // upside down.
    if (!std::isfinite(value))
    {
        CLog::Log(kGui, LogLevel::Error, "[Oscilloscope] ", getName().toStdString(), ": zoom \"",
                  text, "\" is not a finite number, keeping ", mZoom);
        return;
    }
    mZoom = value;
}

int64_t Oscilloscope::Now()
{
    // A steady clock does not follow changes of the system time, so the difference between two
    // reads is real elapsed time.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Oscilloscope::UpdateAfterChildrenLoading()
{
    // Only the polling starts here. The read timer waits for a successful bind in
    // UpdateViewFromModel.
    mInitTimer.startTimer(kPollPeriodMs);
    mPeriod = kStartPeriod;
    mWindow = WindowOf(mPeriod, mSampleRate);
}

void Oscilloscope::UpdateViewFromModel(int32_t id)
{
    if (id == -1)
    {
        UpdateViewFromModel(mStreamId);
        UpdateViewFromModel(mFrequenciesId);
        return;
    }
    if (id == mStreamId)
    {
        // The read timer is stopped before binding, so it runs again only when Bind has accepted
        // the stream.
        stopTimer();
        if (Bind(GetController(mStreamId).GetFeedbackStream()))
        {
            mInitTimer.stopTimer();
            startTimer(kReadPeriodMs);
        }
        else
        {
            Unbind();
        }
        return;
    }
    if (id == mFrequenciesId)
    {
        ReadFrequencies();
    }
}

void Oscilloscope::ReadFrequencies()
{
    size_t size = 0;
    const uint8_t* data = GetController(mFrequenciesId).GetData(size);
    // The list keeps the size set by the constructor. Shorter data replaces only the front and
    // leaves the older values behind it, and missing data changes nothing.
    const size_t count = data != nullptr ? std::min(mFrequencies.size(), size / sizeof(float)) : 0;
    if (count > 0)
    {
        std::memcpy(mFrequencies.data(), data, count * sizeof(float));
    }
    // Only a flag is set here, so several changes between two ticks cost one ComputePeriod.
    mFrequenciesChanged = true;
}

bool Oscilloscope::Bind(FeedbackStreamBuffer* stream)
{
    // Cleared before the tests, so that IsBound answers false on each early return.
    mStream = nullptr;
    if (stream == nullptr)
    {
        return false;
    }
    const float rate = stream->GetSampleRate();
    if (!std::isfinite(rate) || !(rate > 0.0f))
    {
        return false;
    }
    mStream = stream;
    mSampleBuffer.clear();
    mSampleRate = rate;
    // The period kept when no frequency is usable still spans the same time at the new rate.
    mWindow = WindowOf(mPeriod, mSampleRate);
    // Needs the new rate, which both filters the frequencies and turns the period into samples. It
    // must also come before the minimum count and the reserve, which are derived from the window.
    ComputePeriod();
    mSearchStart = 0;
    // Two windows leave room to find a crossing within the first and still have a whole window
    // after it. A window of 882 samples gives 1768, and a tick draws only with more than that.
    mMinimumSampleCount = 2 * mWindow + 4;
    // The buffer has just been emptied, so the next tick has nothing to remove from it.
    mConsumed = false;
    const size_t ring = FeedbackStreamBuffer::CapacityForRate(rate);
    // Reserved once at binding, so that the appends of normal ticks seldom have to move the
    // buffer.
    mSampleBuffer.reserve(2 * ring + 4 * static_cast<size_t>(mWindow) + 16);
    // The first read then covers only the time since binding.
    mLastReadTime = Now();
    return true;
}

void Oscilloscope::Unbind()
{
    mStream = nullptr;
    stopTimer();
    // Unbind is also reached from the polling itself, and starting a running timer again would
    // reset its countdown.
    if (!mInitTimer.isTimerRunning())
    {
        mInitTimer.startTimer(kPollPeriodMs);
    }
}

void Oscilloscope::ComputePeriod()
{
    mPeriods.clear();
    for (const float f : mFrequencies)
    {
        // A note at or above the rate has no period of one sample; NaN fails every test.
        if (f > 0.0f && f < mSampleRate && std::isfinite(f))
        {
            mPeriods.push_back(1.0f / f);
        }
    }
    if (mPeriods.empty())
    {
        return;
    }
    // With the longest period first, each one can remove the shorter ones that divide it. Notes of
    // 220 and 440 Hz keep only 1/220 s, because the period of 440 Hz fits in it exactly twice;
    // equal notes collapse the same way.
    std::sort(mPeriods.begin(), mPeriods.end(), std::greater<>());
    const auto removeDivisors = [this]
    {
        for (size_t i = 0; i < mPeriods.size(); ++i)
        {
            const float p = mPeriods[i];
            mPeriods.erase(std::remove_if(mPeriods.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                          mPeriods.end(),
                                          [p](float q) { return std::fmod(p, q) == 0.0f; }),
                           mPeriods.end());
        }
    };
    removeDivisors();
    while (mPeriods.size() > 1)
    {
        // Repeated in each pass because the merge below changes the front period, which may now be
        // an exact multiple of others.
        removeDivisors();
        if (mPeriods.size() < 2)
        {
            break;
        }
        const float a = mPeriods.front();
        // How far a is from the nearest whole multiple of q, on either side. For a = 10 ms and q =
        // 4.9 ms the rest is 0.2 ms, so the distance is 0.2 ms.
        const auto distance = [a](float q)
        {
            const float rest = std::fmod(a, q);
            return std::min(rest, q - rest);
        };
        // The period that fits the front one worst is merged first, and equal distances put the
        // longer one first. The front itself stays out of the sort.
        std::stable_sort(mPeriods.begin() + 1, mPeriods.end(),
                         [&distance](float x, float y)
                         {
                             const float dx = distance(x);
                             const float dy = distance(y);
                             return dx != dy ? dx > dy : x > y;
                         });
        const float b = mPeriods[1];
        // A distance within 5 % of a gives g = 0, so b is dropped and a kept: 10 ms with 4.9 ms
        // stays 10 ms. For 10 ms and 6.667 ms the distance is 3.333 ms, (3.333 - 0.5) x 20 / 6.667
        // = 8.5 rounds up to 9, and the front becomes 70 ms. Each pass removes one period, so the
        // loop ends.
        const float g = std::max(0.0f, std::ceil((distance(b) - 0.05f * a) * 20.0f / b));
        mPeriods.front() = a + g * b;
        mPeriods.erase(mPeriods.begin() + 1);
    }
    mPeriod = std::min(mPeriods.front(), kMaxPeriod);
    mWindow = WindowOf(mPeriod, mSampleRate);
}

float Oscilloscope::FindTrigger(const std::vector<float>& samples, int64_t searchStart)
{
    const size_t n = samples.size();
    if (n < 2)
    {
        return 0.0f;
    }
    const auto [lowest, highest] = std::minmax_element(samples.begin(), samples.end());
    const float a = *lowest;
    const float b = *highest;
    // Zero is the level unless the signal lies on one side of it, give or take 0.001. Samples from
    // 0.2 to 0.6 give the level 0.4. Silence meets neither condition, finds no crossing and
    // answers 0.
    float c = 0.0f;
    if ((a >= -0.001f && b >= 0.001f) || (a < -0.001f && b < 0.001f))
    {
        c = a + (b - a) / 2.0f;
    }
    // One side is strict and the other inclusive, so a sample lying exactly on the level counts
    // for one pair only. It also means the two samples differ, which keeps the division in the
    // next lambda away from zero.
    const auto crosses = [&samples, c](size_t i)
    {
        return c >= 0.0f ? (samples[i] < c && c <= samples[i + 1])
                         : (samples[i] > c && c >= samples[i + 1]);
    };
    // The fraction of the step from s[i] to s[i + 1] where the level lies, for either direction.
    const auto at = [&samples, c](size_t i)
    {
        // For samples -0.1 at index 4 and 0.3 at index 5 with level 0, this gives 4 + 0.1 / 0.4 =
        // 4.25. The fraction keeps the picture from jittering by up to a sample.
        return static_cast<float>(i) +
               std::abs(c - samples[i]) / std::abs(samples[i + 1] - samples[i]);
    };
    // A start past the end is harmless: the loop does not run and the first pair decides.
    const auto start = static_cast<size_t>(std::clamp<int64_t>(searchStart, 0, 0x7FFFFFFF));
    for (size_t i = start; i + 1 < n; ++i)
    {
        if (crosses(i))
        {
            return at(i);
        }
    }
    return crosses(0) ? at(0) : 0.0f;
}

void Oscilloscope::Resample(const std::vector<float>& samples, float t, int32_t window,
                            std::vector<float>& display)
{
    const size_t columns = display.size();
    if (columns == 0)
    {
        return;
    }
    const float end = static_cast<float>(window) + t;
    const auto count = static_cast<int64_t>(samples.size());
    const auto sample = [&](int64_t j)
    {
        return (j < 0 || j >= count || static_cast<float>(j) >= end)
                   ? 0.0f
                   : samples[static_cast<size_t>(j)];
    };
    // A window of 882 samples on 441 columns advances 2 samples per column. Each column is a
    // single interpolated point, not an average of the samples it covers.
    const float step = static_cast<float>(window) / static_cast<float>(columns);
    float x = t;
    for (size_t n = 0; n < columns; ++n, x += step)
    {
        const float floorX = std::floor(x);
        const auto i = static_cast<int64_t>(floorX);
        const float u = x - floorX;
        const float ym1 = sample(i - 1);
        const float y0 = sample(i);
        const float y1 = sample(i + 1);
        const float y2 = sample(i + 2);
        const float A = y1 - y0;
        const float B = y2 - ym1;
        // A polynomial of degree five in u, written as nested products. At u = 0 it gives y0 and
        // at u = 1 it gives y1, with the slope at each end taken from the two neighbouring
        // samples, so value and slope both carry over from one pair to the next.
        display[n] =
            y0 +
            u * (0.5f * (y1 - ym1) +
                 u * (0.5f * (ym1 + y1) - y0 +
                      u * (4.5f * A - 1.5f * B + u * (2.5f * B - 7.5f * A + u * (3.0f * A - B)))));
    }
}

bool Oscilloscope::ReadStream()
{
    // While the widget is hidden the flag stays set, so the change is picked up at the first tick
    // after it shows. The minimum count follows the window, and the old search start is dropped
    // because it was measured with the old window.
    if (mFrequenciesChanged && isShowing())
    {
        ComputePeriod();
        mMinimumSampleCount = 2 * mWindow + 4;
        mSearchStart = 0;
        mFrequenciesChanged = false;
    }
    // Asked for at every tick: the processor side may have replaced its streams meanwhile.
    FeedbackStreamBuffer* stream = GetController(mStreamId).GetFeedbackStream();
    if (stream == nullptr)
    {
        Unbind();
        return false;
    }
    // The tick ends after a new bind too, because the buffer has just been emptied and the read
    // time set to now.
    if (stream != mStream || stream->GetSampleRate() != mSampleRate)
    {
        if (!Bind(stream))
        {
            Unbind();
        }
        return false;
    }
    mNow = Now();
    // In 64 bits: a pause of any length (the editor hidden, a host stall) reads on afterwards.
    const int64_t elapsed = mNow - mLastReadTime;
    if (elapsed <= 0)
    {
        return false;
    }
    mLastReadTime = mNow;
    // 25 ms at 44100 Hz is 1102.5 and asks for 1102 samples. After a long pause the request is cut
    // to the ring's capacity.
    const double wanted = std::trunc(static_cast<double>(elapsed) * 1.0e-9 * mSampleRate);
    const auto ring = static_cast<double>(FeedbackStreamBuffer::CapacityForRate(mSampleRate));
    const auto n = static_cast<size_t>(std::clamp(wanted, 0.0, ring));
    mSamplesRead = static_cast<int32_t>(n);
    const size_t old = mSampleBuffer.size();
    mSampleBuffer.resize(old + n);
    // The buffer is grown for the whole request, filled behind the older samples, then cut back to
    // what the stream delivered.
    const size_t read = stream->Read(mSampleBuffer.data() + old, n);
    mSampleBuffer.resize(old + read);
    for (size_t i = old; i < mSampleBuffer.size(); ++i)
    {
        if (!std::isfinite(mSampleBuffer[i]))
        {
            mSampleBuffer[i] = 0.0f;
        }
    }
    // When nothing was delivered, mSamplesRead keeps the requested count, which timerCallback then
    // uses for the removal and the search start.
    if (read > 0)
    {
        mSamplesRead = static_cast<int32_t>(read);
    }
    return true;
}

void Oscilloscope::timerCallback()
{
    GuardCallback(
        "Oscilloscope tick",
        [this]
        {
            // Uses the trigger and read count of the earlier tick, so it must run before
            // ReadStream replaces the count. With trigger 100.25, window 882 and 1102 samples
            // read, the larger of 982 and 1102 is removed, at most the whole buffer.
            if (mConsumed)
            {
                const int64_t trigger = static_cast<int64_t>(std::trunc(mTriggerPosition));
                const int64_t wanted = std::max<int64_t>(trigger + mWindow, mSamplesRead);
                const auto k = static_cast<size_t>(
                    std::clamp<int64_t>(wanted, 0, static_cast<int64_t>(mSampleBuffer.size())));
                mSampleBuffer.erase(mSampleBuffer.begin(),
                                    mSampleBuffer.begin() + static_cast<std::ptrdiff_t>(k));
                mConsumed = false;
            }
            if (!ReadStream())
            {
                return;
            }
            const auto size = static_cast<int64_t>(mSampleBuffer.size());
            // Nothing is marked as consumed here, so the samples stay and the next tick adds to
            // them.
            if (size <= mMinimumSampleCount)
            {
                return;
            }
            const bool silent = std::all_of(mSampleBuffer.begin(), mSampleBuffer.end(),
                                            [](float s) { return s == 0.0f; });
            if (isShowing())
            {
                mTriggerPosition = FindTrigger(mSampleBuffer, mSearchStart);
                // The window after the trigger is not complete yet. Returning before mConsumed is
                // set keeps the samples for a new search at the next tick.
                if (mTriggerPosition + static_cast<float>(mWindow) > static_cast<float>(size))
                {
                    return;
                }
                const int64_t read = mSamplesRead;
                // Keeps the phase when a read is longer than the window. With window 882, read
                // 1102 and trigger 100.25, the trigger moved on by two windows lies at 762.25 once
                // 1102 samples are removed, so the next search starts at 762. In the other case
                // the removal ends one window after the trigger, and the search starts at 0.
                if (mWindow < read)
                {
                    const double blocks =
                        std::ceil(static_cast<double>(read) / static_cast<double>(mWindow));
                    const double start = std::floor(blocks * mWindow - static_cast<double>(read) +
                                                    static_cast<double>(mTriggerPosition));
                    mSearchStart = static_cast<int64_t>(start) % mWindow;
                }
                else
                {
                    mSearchStart = 0;
                }
                if (!(silent && mWasSilent && !mShownAgain))
                {
                    Resample(mSampleBuffer, mTriggerPosition, mWindow, mDisplay);
                    ++mDrawCount;
                    DisplayChanged();
                    mShownAgain = false;
                }
            }
            // Reached while hidden as well, so the buffer is still emptied and does not grow until
            // the widget is shown again.
            mWasSilent = silent;
            mConsumed = true;
        });
}

void Oscilloscope::DisplayChanged()
{
    repaint();
}

void Oscilloscope::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Resample takes its column count from this size, so a new width takes effect at the next
    // draw. A width of zero leaves the list empty, which Resample and the painting both accept.
    mDisplay.assign(static_cast<size_t>(std::max(getWidth(), 0)), 0.0f);
}

void Oscilloscope::NotifyShowingChanged(bool showing)
{
    if (showing)
    {
        mShownAgain = true;
    }
    SmartComponent::NotifyShowingChanged(showing);
}

std::string Oscilloscope::GetSampleRateText() const
{
    return "Sample rate : " + FormatFixed(mSampleRate, 6) + " Hz";
}

std::string Oscilloscope::GetPeriodText() const
{
    return "Period : " + FormatFixed(mPeriod, 6) + " s";
}

void Oscilloscope::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    const TextDrawable& text = GetTextPart();
    g.setColour(text.GetColour());
    g.setFont(text.GetFont());
    g.drawText(ToJuceString(GetSampleRateText()), juce::Rectangle<int>(10, 10, 300, 30),
               juce::Justification::topLeft, true);
    g.drawText(ToJuceString(GetPeriodText()), juce::Rectangle<int>(10, 40, 300, 30),
               juce::Justification::topLeft, true);
    // Half the height is both the centre line and the full deflection at zoom 1. Since y grows
    // downwards, offsets are subtracted: at height 200 a value of 0.5 is drawn at y = 50.
    const int32_t h = getHeight() / 2;
    juce::Path curve;
    curve.startNewSubPath(0.0f, static_cast<float>(h));
    // The path begins on the centre line at x = 0 and stops before the last column. The form i + 1
    // < size also avoids wrapping below zero when the list is empty.
    for (size_t i = 0; i + 1 < mDisplay.size(); ++i)
    {
        curve.lineTo(static_cast<float>(i),
                     static_cast<float>(h - CurveOffset(h, mDisplay[i], mZoom)));
    }
    g.setColour(juce::Colour(kCurveColour));
    g.strokePath(curve, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered,
                                             juce::PathStrokeType::butt));
}
} // namespace Kestavo::JuceKestavoLib
