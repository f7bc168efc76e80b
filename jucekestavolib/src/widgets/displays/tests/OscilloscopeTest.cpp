// The software oscilloscope on a real feedback stream: its period from the notes, its trigger,
// its reading on real JUCE timers with a thread pushing the engine's blocks, and its picture.
#include "widgets/displays/Oscilloscope.h"

#include "AllocationCounter.h"
#include "ScopeFixture.h"
#include "ScopedLocale.h"
#include "widgets/displays/OscilloscopeTestAccess.h"

#include <algorithm>
#include <limits>

namespace Kestavo::ScopeTest
{
namespace
{
using JuceKestavoLib::FeedbackStreamBuffer;
using JuceKestavoLib::Oscilloscope;
using JuceKestavoLib::OscilloscopeTestAccess;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Tests drive the scope in two ways: RunUntil() lets the real timers run until a condition holds,
// while Tick() calls the timer callback directly. Direct ticks let a test decide what is pushed
// between two reads, so it can expect exact buffer sizes and draw counts.
class OscilloscopeTest : public ScopeFixture
{
protected:
    /** A scope on STREAM and FREQS; with a live stream, once the start-up poll bound it. */
    Oscilloscope& Scope(int width = 218, int height = 100,
                        const std::string& attributes = R"(zoom="1")")
    {
        Oscilloscope& scope = BuildScope<Oscilloscope>("oscilloscope", width, height, attributes);
        // Without a stream in the model no binding can happen, so the wait is left out. A test
        // that wants an unbound scope must therefore clear the stream before it calls Scope().
        if (mModel.Parameter(kStreamId).mStream != nullptr)
        {
            EXPECT_TRUE(RunUntil([&] { return OscilloscopeTestAccess::IsBound(scope); }, 5000))
                << "bound by the poll";
        }
        return scope;
    }

    /** Lets the next read find at least 25 ms of elapsed time, then runs one tick. */
    static void Tick(Oscilloscope& scope)
    {
        // The number of samples a tick reads is limited by the time since the last read. At 48
        // kHz, 25 ms allow 1200 samples, more than the largest block (600) that a test pushes
        // before a Tick().
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        scope.timerCallback();
    }
};

struct PeriodCase
{
    const char* mName;
    std::vector<float> mHz;
    float mPeriod;
    // Whole samples in the period at 48 kHz, with the fraction dropped: 440 Hz gives 109.09 and so
    // 109. It is compared exactly, unlike the period.
    int32_t mWindow;
};

class OscilloscopePeriodTest : public OscilloscopeTest,
                               public ::testing::WithParamInterface<PeriodCase>
{
};

// At 48 kHz, before any note the period is the start-up's 0.02 s (960 samples).
const PeriodCase kPeriodCases[] = {
    {"one note", {440.0f}, 1.0f / 440.0f, 109},
    {"below 12.5 Hz", {10.0f}, 0.08f, 3840},
    {"just below 12.5 Hz", {12.0f}, 0.08f, 3840},
    {"zero and negative ignored", {0.0f, -5.0f}, 0.02f, 960},
    {"no frequency", {}, 0.02f, 960},
    {"an octave gives the longer", {440.0f, 220.0f}, 1.0f / 220.0f, 218},
    {"a near divisor within 5 %", {100.0f, 201.0f}, 0.01f, 480},
    {"a fifth merges by the formula", {100.0f, 150.0f}, 0.01f + 9.0f / 150.0f, 3360},
    {"a common period above 80 ms", {50.0f, 70.0f}, 0.08f, 3840},
    {"NaN ignored", {kNaN, 440.0f}, 1.0f / 440.0f, 109},
    {"infinite ignored", {kInfinity}, 0.02f, 960},
    {"huge ignored", {1.0e30f}, 0.02f, 960},
    {"at the sample rate ignored", {48000.0f}, 0.02f, 960},
    {"just below the rate keeps one sample", {47999.0f}, 1.0f / 47999.0f, 1},
};

TEST_P(OscilloscopePeriodTest, TheNotesGiveOneCommonPeriodAndItsWindow)
{
    const PeriodCase& row = GetParam();
    // Each case builds its own scope, so a row whose notes are all ignored still finds the
    // start-up period and not one left by another row.
    Oscilloscope& scope = Scope();
    ASSERT_TRUE(OscilloscopeTestAccess::IsBound(scope));
    EXPECT_EQ(OscilloscopeTestAccess::GetSampleRate(scope), kRate);
    // Setting the notes and computing the period are separate steps here; the checks below read
    // the result of the explicit ComputePeriod() call.
    SetFrequencies(scope, row.mHz);
    scope.ComputePeriod();
    EXPECT_NEAR(OscilloscopeTestAccess::GetPeriod(scope), row.mPeriod, 1.0e-6f);
    EXPECT_EQ(OscilloscopeTestAccess::GetWindow(scope), row.mWindow);
}

INSTANTIATE_TEST_SUITE_P(Notes, OscilloscopePeriodTest, ::testing::ValuesIn(kPeriodCases),
                         CaseName<PeriodCase>);

TEST_F(OscilloscopeTest, WithNoUsableNoteThePreviousPeriodStays)
{
    Oscilloscope& scope = Scope();
    SetFrequencies(scope, {440.0f});
    scope.ComputePeriod();
    // The first call moved the period away from its start-up value, so this list can tell keeping
    // from resetting: a kept period gives a window of 109 samples, the start-up period would give
    // 960.
    SetFrequencies(scope, {0.0f, -1.0f, kNaN, 0.0f});
    scope.ComputePeriod();
    EXPECT_NEAR(OscilloscopeTestAccess::GetPeriod(scope), 1.0f / 440.0f, 1.0e-7f);
    EXPECT_EQ(OscilloscopeTestAccess::GetWindow(scope), 109);
}

TEST_F(OscilloscopeTest, FrequencyDataIsReadAsWholeFloatsOnly)
{
    // Built directly and not through Scope(), because the frequencies must come from the 18-byte
    // parameter FREQS18.
    Oscilloscope& scope = Build<Oscilloscope>(
        R"(<oscilloscope title="O" x="0" y="0" w="100" h="50" param="STREAM">
             <multiple_params param="FREQS18"/></oscilloscope>)");
    ASSERT_EQ(OscilloscopeTestAccess::GetFrequencies(scope).size(), 4u)
        << "18 bytes hold four floats";
    // Five floats are 20 bytes, so copying 18 stays inside the array. The copy holds four whole
    // floats and the first two bytes of 550, which must not show up as a fifth frequency.
    const float hz[5] = {110.0f, 220.0f, 330.0f, 440.0f, 550.0f};
    std::vector<uint8_t> bytes(18);
    std::memcpy(bytes.data(), hz, bytes.size());
    scope.GetController(kOddFrequenciesId).SetValueFromData(bytes.data(), bytes.size(), true);
    EXPECT_EQ(OscilloscopeTestAccess::GetFrequencies(scope),
              (std::vector<float>{110.0f, 220.0f, 330.0f, 440.0f}));
    // Shorter data replaces only the floats it holds.
    scope.GetController(kOddFrequenciesId).SetValueFromData(bytes.data() + 4, 6, true);
    // The six bytes from offset 4 are 220 and half of 330. The whole float replaces the first
    // entry (110 becomes 220), the half is dropped, and the other three entries keep their values.
    EXPECT_EQ(OscilloscopeTestAccess::GetFrequencies(scope),
              (std::vector<float>{220.0f, 220.0f, 330.0f, 440.0f}));
}

// One signal with the trigger expected for it. The trigger is a position in samples with a
// fraction, and the level is the signal's value at that position.
struct TriggerCase
{
    const char* mName;
    std::function<float(int)> mSignal;
    // The search begins at this sample index; crossings before it are passed over.
    int64_t mSearchStart;
    float mTrigger;
    float mLevel;
};

// Sines of 50 samples per period, starting at their lowest or highest point, so that the
// crossings of their middle lie half-way between two samples.
float Wave(int k, float phase)
{
    // With a phase of minus a quarter turn the wave starts at its lowest point, rises through its
    // middle at 12.5, falls at 37.5 and rises again at 62.5. With plus a quarter turn, rising and
    // falling change places.
    return std::sin(2.0f * static_cast<float>(M_PI) * static_cast<float>(k) / 50.0f + phase);
}

// The signal's range picks level and direction: all positive means rising through the middle, all
// negative means falling through it, and both signs mean rising through 0. The last row runs from
// 0.5 down to -0.495, so it passes 0 only downwards; the trigger is then 0 and the level is simply
// the first sample.
const TriggerCase kTriggerCases[] = {
    {"entirely positive rises through its middle",
     [](int k) { return 0.5f + 0.4f * Wave(k, -static_cast<float>(M_PI_2)); }, 0, 12.5f, 0.5f},
    {"entirely negative falls through its middle",
     [](int k) { return -0.5f + 0.4f * Wave(k, static_cast<float>(M_PI_2)); }, 0, 12.5f, -0.5f},
    {"crossing zero rises through 0",
     [](int k) { return 0.3f * Wave(k, static_cast<float>(M_PI_2)); }, 0, 37.5f, 0.0f},
    {"from the search start on", [](int k) { return 0.3f * Wave(k, -static_cast<float>(M_PI_2)); },
     20, 62.5f, 0.0f},
    {"no crossing gives 0", [](int k) { return 0.5f - 0.005f * static_cast<float>(k); }, 0, 0.0f,
     0.5f},
};

// FindTrigger() is static and works on a plain vector, so these cases need neither a scope nor a
// stream.
class OscilloscopeTriggerTest : public ::testing::TestWithParam<TriggerCase>
{
};

TEST_P(OscilloscopeTriggerTest, TheTriggerLiesOnTheCrossingOfItsLevel)
{
    const TriggerCase& row = GetParam();
    std::vector<float> samples(200);
    for (int k = 0; k < 200; ++k)
    {
        samples[static_cast<size_t>(k)] = row.mSignal(k);
    }
    const float trigger = Oscilloscope::FindTrigger(samples, row.mSearchStart);
    EXPECT_NEAR(trigger, row.mTrigger, 0.02f);
    // Dropping the fraction gives the sample before the crossing, and u is the way from there to
    // the next one. For 12.5 that is i = 12 and u = 0.5, so the level checked is the mean of
    // samples 12 and 13.
    const auto i = static_cast<size_t>(trigger);
    const float u = trigger - static_cast<float>(i);
    EXPECT_NEAR(samples[i] + u * (samples[i + 1] - samples[i]), row.mLevel, 0.01f)
        << "the level at the trigger";
}

INSTANTIATE_TEST_SUITE_P(Signals, OscilloscopeTriggerTest, ::testing::ValuesIn(kTriggerCases),
                         CaseName<TriggerCase>);

TEST_F(OscilloscopeTest, ASineOf440HzShowsOnePeriodRisingFromTheCentre)
{
    // German writes decimals with a comma. The two texts checked below must keep their decimal
    // point under this locale.
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    Oscilloscope& scope = Scope();
    ASSERT_EQ(OscilloscopeTestAccess::GetDisplayValues(scope).size(), 218u);
    SetFrequencies(scope, {440.0f});
    Show();
    ASSERT_TRUE(scope.isShowing());
    {
        // The feeder lives only inside this block; the values and the picture are checked after it
        // has gone.
        const SineFeeder feeder(mStream, 440.0, 0.5f);
        ASSERT_TRUE(RunUntil([&] { return OscilloscopeTestAccess::GetDrawCount(scope) >= 5; }))
            << "real ticks draw";
    }
    EXPECT_EQ(OscilloscopeTestAccess::GetWindow(scope), 109);
    EXPECT_EQ(OscilloscopeTestAccess::GetSampleRateText(scope), "Sample rate : 48000.000000 Hz");
    EXPECT_EQ(OscilloscopeTestAccess::GetPeriodText(scope), "Period : 0.002273 s");

    // The values: from the centre upwards, one period across the width.
    const std::vector<float>& display = OscilloscopeTestAccess::GetDisplayValues(scope);
    EXPECT_NEAR(display[0], 0.0f, 0.03f);
    // Column 8 of 218 should hold about 0.5 sin(2 pi 8 / 218) = 0.11. A trigger on the falling
    // side would give the same size with a minus sign.
    EXPECT_GT(display[8], 0.05f) << "going up";
    const auto top = std::max_element(display.begin(), display.end()) - display.begin();
    const auto bottom = std::min_element(display.begin(), display.end()) - display.begin();
    // One period fills the 218 columns, so the top lies a quarter of the way across, at 54.5, and
    // the bottom three quarters across, at 163.5.
    EXPECT_NEAR(static_cast<float>(top), 218.0f / 4.0f, 4.0f);
    EXPECT_NEAR(static_cast<float>(bottom), 3.0f * 218.0f / 4.0f, 4.0f);
    EXPECT_NEAR(display[static_cast<size_t>(top)], 0.5f, 0.02f);
    EXPECT_NEAR(display[109], 0.0f, 0.05f) << "half a period at the middle";

    // The picture: the curve's highest pixels about 25 above the centre line (50).
    const juce::Image picture = scope.createComponentSnapshot(scope.getLocalBounds());
    Save(picture, "oscilloscope_440");
    // The curve is told from the grey text by its colour: little red but much green and blue,
    // where grey has equal red and blue.
    const auto isCurve = [](juce::Colour c)
    { return c.getAlpha() > 100 && c.getGreen() > 150 && c.getRed() < 100 && c.getBlue() > 100; };
    // Stays -1 until a row with curve pixels is found, which both ends the scan from the top and
    // lets the assertion below detect a missing curve.
    int highest = -1;
    float highestColumn = 0.0f;
    for (int y = 0; y < picture.getHeight() && highest < 0; ++y)
    {
        int count = 0;
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            if (isCurve(picture.getPixelAt(x, y)))
            {
                // Holds the sum of the columns during the scan of a row and becomes their mean
                // afterwards. The flat top of a sine covers several pixels, so columns 53, 54 and
                // 55 would give 54.
                highestColumn += static_cast<float>(x);
                ++count;
            }
        }
        if (count > 0)
        {
            highest = y;
            highestColumn /= static_cast<float>(count);
        }
    }
    ASSERT_GE(highest, 0) << "a curve";
    // At zoom 1 a value of 1 reaches half the height, 50 pixels, so the amplitude 0.5 reaches 25.
    EXPECT_NEAR(50 - highest, 25, 2);
    EXPECT_NEAR(highestColumn, 54.5f, 4.0f) << "a quarter of the width";
    bool nearCentre = false;
    // In column 1 the curve has risen by less than a pixel; three rows either side leave room for
    // the thickness of the line.
    for (int y = 47; y <= 53; ++y)
    {
        nearCentre = nearCentre || isCurve(picture.getPixelAt(1, y));
    }
    EXPECT_TRUE(nearCentre) << "it starts on the centre line";
    // The texts in the text colour.
    bool text = false;
    // The curve also passes through this area, near its top at row 25, but its red and blue
    // differ, so it cannot be taken for text.
    for (int y = 10; y < 30 && !text; ++y)
    {
        for (int x = 10; x < 100 && !text; ++x)
        {
            const juce::Colour c = picture.getPixelAt(x, y);
            text = c.getAlpha() > 100 && c.getRed() > 120 && c.getRed() == c.getBlue();
        }
    }
    EXPECT_TRUE(text) << "the sample rate in grey";
}

TEST_F(OscilloscopeTest, ZoomIsReadInTheCLocaleAndMustBeFinite)
{
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    // Read with the German decimal comma, "2.5" would end at the point and give 2.
    EXPECT_EQ(OscilloscopeTestAccess::GetZoom(Scope(218, 100, R"(zoom="2.5")")), 2.5f);
    EXPECT_EQ(OscilloscopeTestAccess::GetZoom(Scope(218, 100, R"(zoom="1,5")")), 1.0f)
        << "a comma ends the number";
    EXPECT_EQ(OscilloscopeTestAccess::GetZoom(Scope(218, 100, R"(zoom="nan")")), 1.0f)
        << "not finite: kept";
    EXPECT_TRUE(mLog.Contains("zoom \"nan\" is not a finite number"));
    EXPECT_EQ(OscilloscopeTestAccess::GetZoom(Scope(218, 100, "")), 1.0f);
}

TEST_F(OscilloscopeTest, AFrequenciesParameterThatIsNotDataStopsTheBuild)
{
    // The messages are compared as a whole, so a change to their wording in the widget needs the
    // same change here.
    EXPECT_EQ(BuildError<Oscilloscope>(R"(<oscilloscope title="O" x="0" y="0" w="100" h="50"
                  param="STREAM"><multiple_params param="PLAIN"/></oscilloscope>)"),
              "[Oscilloscope] Paremeter used for frequencies data is not a data.");
    EXPECT_EQ(BuildError<Oscilloscope>(
                  R"(<oscilloscope title="O" x="0" y="0" w="100" h="50" param="STREAM"/>)"),
              "[Oscilloscope] Paremeter used for frequencies data is not a data.")
        << "none at all";
    // This element lacks the frequencies too, yet the missing stream parameter is what gets
    // reported, so that check comes first.
    EXPECT_EQ(BuildError<Oscilloscope>(R"(<oscilloscope title="O" x="0" y="0" w="100" h="50"/>)"),
              "O: Attribute (param) required not defined");
}

TEST_F(OscilloscopeTest, WithoutALiveStreamTheScopeStaysUnboundAndPolls)
{
    // Must come before Scope(), which would otherwise wait for the binding.
    mModel.Parameter(kStreamId).mStream = nullptr;
    Oscilloscope& scope = Scope();
    EXPECT_FALSE(OscilloscopeTestAccess::IsBound(scope));
    // Two timers take turns: the scope's own timer reads a bound stream, and the poll looks for
    // one while there is none.
    EXPECT_FALSE(scope.isTimerRunning());
    EXPECT_TRUE(OscilloscopeTestAccess::IsPolling(scope));

    // A stream without a rate counts as none.
    FeedbackStreamBuffer rateless;
    mModel.Parameter(kStreamId).mStream = &rateless;
    // Asks the scope to look at the model at once, without waiting for the poll.
    scope.UpdateViewFromModel(kStreamId);
    EXPECT_FALSE(OscilloscopeTestAccess::IsBound(scope));
    EXPECT_FALSE(scope.isTimerRunning());

    // The poll finds the stream once there is one.
    mModel.Parameter(kStreamId).mStream = &mStream;
    ASSERT_TRUE(RunUntil([&] { return OscilloscopeTestAccess::IsBound(scope); }, 5000));
    EXPECT_TRUE(scope.isTimerRunning());
    // Waited for separately, since polling need not have ended at the moment the scope becomes
    // bound.
    EXPECT_TRUE(RunUntil([&] { return !OscilloscopeTestAccess::IsPolling(scope); }, 5000));

    // The processor side replaced its streams: the next tick unbinds, and polling starts again.
    mModel.Parameter(kStreamId).mStream = nullptr;
    ASSERT_TRUE(RunUntil([&] { return !OscilloscopeTestAccess::IsBound(scope); }, 5000));
    EXPECT_FALSE(scope.isTimerRunning());
    EXPECT_TRUE(OscilloscopeTestAccess::IsPolling(scope));
}

TEST_F(OscilloscopeTest, AnotherStreamOrRateBindsAfresh)
{
    Oscilloscope& scope = Scope();
    // 441 Hz gives a different window at each rate: 44100 / 441 is exactly 100, while 48000 / 441
    // is 108.84 and so 108.
    SetFrequencies(scope, {441.0f});
    Show();
    Push(std::vector<float>(500, 0.25f));
    Tick(scope);
    ASSERT_FALSE(OscilloscopeTestAccess::GetSampleBuffer(scope).empty());
    EXPECT_EQ(OscilloscopeTestAccess::GetWindow(scope), 108);

    FeedbackStreamBuffer other;
    other.SetSampleRate(44100.0f);
    mModel.Parameter(kStreamId).mStream = &other;
    // One tick both notices the new stream and binds it; the scope is not left unbound in between.
    Tick(scope);
    EXPECT_TRUE(OscilloscopeTestAccess::IsBound(scope));
    EXPECT_EQ(OscilloscopeTestAccess::GetSampleRate(scope), 44100.0f);
    EXPECT_EQ(OscilloscopeTestAccess::GetWindow(scope), 100);
    // Twice the window plus four: 2 x 100 + 4. With a window of 109 it is 222.
    EXPECT_EQ(OscilloscopeTestAccess::GetMinimumSampleCount(scope), 204);
    EXPECT_TRUE(OscilloscopeTestAccess::GetSampleBuffer(scope).empty()) << "emptied";

    // The same stream at a new rate.
    other.SetSampleRate(48000.0f);
    Tick(scope);
    EXPECT_EQ(OscilloscopeTestAccess::GetSampleRate(scope), 48000.0f);
    // The notes were not set again. The period is kept in seconds, and the window follows from it
    // at the new rate.
    EXPECT_EQ(OscilloscopeTestAccess::GetWindow(scope), 108);
}

TEST_F(OscilloscopeTest, TooFewSamplesAfterTheTriggerWaitForMore)
{
    Oscilloscope& scope = Scope();
    SetFrequencies(scope, {440.0f});
    Show();
    // The only crossing at 199.5 leaves 50 of the window's 109 samples.
    std::vector<float> step(250, -0.5f);
    std::fill(step.begin() + 200, step.end(), 0.5f);
    Push(step);
    Tick(scope);
    // The 250 samples meet this minimum, so what holds the drawing back is the short rest after
    // the trigger.
    EXPECT_EQ(OscilloscopeTestAccess::GetMinimumSampleCount(scope), 222);
    EXPECT_EQ(OscilloscopeTestAccess::GetSampleBuffer(scope).size(), 250u);
    EXPECT_NEAR(OscilloscopeTestAccess::GetTriggerPosition(scope), 199.5f, 0.01f);
    EXPECT_FALSE(OscilloscopeTestAccess::IsConsumed(scope));
    EXPECT_EQ(OscilloscopeTestAccess::GetDrawCount(scope), 0);

    Push(std::vector<float>(100, 0.5f));
    Tick(scope);
    // A window that was not drawn must stay in the buffer whole, or the step and its trigger would
    // be lost: 250 + 100 = 350. Now 150 samples follow the step, enough for 109.
    EXPECT_EQ(OscilloscopeTestAccess::GetSampleBuffer(scope).size(), 350u)
        << "nothing dropped meanwhile";
    EXPECT_TRUE(OscilloscopeTestAccess::IsConsumed(scope));
    EXPECT_EQ(OscilloscopeTestAccess::GetDrawCount(scope), 1);
    EXPECT_NEAR(OscilloscopeTestAccess::GetDisplayValues(scope)[100], 0.5f, 0.01f)
        << "the window after the step";

    // The next tick drops the drawn window: trigger (199) + window (109) samples.
    Tick(scope);
    // 350 - 199 - 109 = 42. The drawn samples are removed at the start of the next read and not
    // right after drawing, which is why the size was still 350 above.
    EXPECT_EQ(OscilloscopeTestAccess::GetSampleBuffer(scope).size(), 42u);
}

TEST_F(OscilloscopeTest, ASilentStreamIsDrawnOnceUntilItIsShownAgain)
{
    Oscilloscope& scope = Scope();
    SetFrequencies(scope, {440.0f});
    Show();
    const std::vector<float> silence(600, 0.0f);
    Push(silence);
    Tick(scope);
    EXPECT_EQ(OscilloscopeTestAccess::GetDrawCount(scope), 1) << "the first silent window is drawn";
    for (int i = 0; i < 3; ++i)
    {
        Push(silence);
        Tick(scope);
    }
    EXPECT_EQ(OscilloscopeTestAccess::GetDrawCount(scope), 1) << "then left as it is";

    // Hiding and showing makes the scope forget that it has already drawn silence, so one more
    // silent window is drawn.
    scope.setVisible(false);
    scope.setVisible(true);
    Push(silence);
    Tick(scope);
    EXPECT_EQ(OscilloscopeTestAccess::GetDrawCount(scope), 2) << "drawn once more when shown again";
    Push(silence);
    Tick(scope);
    EXPECT_EQ(OscilloscopeTestAccess::GetDrawCount(scope), 2);

    std::vector<float> sound(600);
    for (size_t k = 0; k < sound.size(); ++k)
    {
        sound[k] = 0.3f * std::sin(2.0f * static_cast<float>(M_PI) * 440.0f *
                                   static_cast<float>(k) / kRate);
    }
    Push(sound);
    Tick(scope);
    EXPECT_EQ(OscilloscopeTestAccess::GetDrawCount(scope), 3) << "sound again";
}

TEST_F(OscilloscopeTest, AfterAPauseOfSecondsTheScopeReadsOnWithinWhatTheRingHolds)
{
    Oscilloscope& scope = Scope();
    SetFrequencies(scope, {440.0f});
    Show();
    // Three seconds would wrap a 32-bit count of nanoseconds; the scope still reads.
    Push(std::vector<float>(5000, 0.25f));
    // In a signed 32-bit count, 3,000,000,000 ns would turn into -1,294,967,296, a negative
    // elapsed time.
    OscilloscopeTestAccess::SetLastReadTime(scope, OscilloscopeTestAccess::Now() - 3'000'000'000LL);
    // Called directly, since the last read time has just been set by hand and no sleep is needed.
    scope.timerCallback();
    EXPECT_EQ(OscilloscopeTestAccess::GetSamplesRead(scope), 5000);
    EXPECT_EQ(mStream.GetAvailable(), 0u);

    // Ten seconds count no more than the ring's 0.2 s.
    OscilloscopeTestAccess::SetLastReadTime(scope,
                                            OscilloscopeTestAccess::Now() - 10'000'000'000LL);
    scope.timerCallback();
    // Nothing was pushed since the stream was emptied, so this count comes from the elapsed time
    // alone. Ten seconds would be 480,000 samples without the limit.
    EXPECT_EQ(OscilloscopeTestAccess::GetSamplesRead(scope),
              static_cast<int32_t>(FeedbackStreamBuffer::CapacityForRate(kRate)));
    EXPECT_LE(OscilloscopeTestAccess::GetSampleBuffer(scope).size(),
              FeedbackStreamBuffer::CapacityForRate(kRate));
}

TEST_F(OscilloscopeTest, NonFiniteSamplesAreReadAsZero)
{
    Oscilloscope& scope = Scope();
    SetFrequencies(scope, {440.0f});
    Show();
    std::vector<float> samples(400, 0.25f);
    samples[10] = kNaN;
    samples[11] = kInfinity;
    Push(samples);
    Tick(scope);
    const std::vector<float>& buffer = OscilloscopeTestAccess::GetSampleBuffer(scope);
    // Guards the two index reads below. The positions match those pushed, because this first tick
    // has no drawn window to drop yet.
    ASSERT_GT(buffer.size(), 11u);
    EXPECT_EQ(buffer[10], 0.0f);
    EXPECT_EQ(buffer[11], 0.0f);
    for (const float value : OscilloscopeTestAccess::GetDisplayValues(scope))
    {
        ASSERT_TRUE(std::isfinite(value));
    }
}

TEST_F(OscilloscopeTest, ATickAsksForTheStreamAndReadsWithoutAllocating)
{
    Oscilloscope& scope = Scope();
    SetFrequencies(scope, {440.0f});
    const std::vector<float> block(256, 0.25f);
    // Not showing: the ticks read and trim the buffer; warm up once so that it has its size.
    for (int i = 0; i < 3; ++i)
    {
        Push(block);
        Tick(scope);
    }
    // Pushing and sleeping stay outside the counted block, so the counter sees nothing but the
    // callback. Tick() is not used here for that reason.
    Push(block);
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    long allocations = 0;
    {
        TestSupport::AllocationCounter counter;
        scope.timerCallback();
        // Taken before the counter goes and before the expectation runs, as the test macros may
        // allocate themselves.
        allocations = counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    // Shows that the tick really read the block; a callback that returned early would also have
    // allocated nothing.
    EXPECT_EQ(mStream.GetAvailable(), 0u);
}
} // namespace
} // namespace Kestavo::ScopeTest
