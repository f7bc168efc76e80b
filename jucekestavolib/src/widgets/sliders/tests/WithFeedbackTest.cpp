// The feedback feature on typed sliders built from inline GUI XML through the slider factory: the
// marker and span a soft knob paints in the feedback colour, the history a plain or data feedback
// parameter fills (bytes, native floats, windows, short and empty blocks, samples that are no
// number), its low, high and smoothed value, the assigned state with its slots and the hidden
// slider, and the messages that refuse an element.

#include "widgets/sliders/features/WithFeedback.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "widgets/sliders/features/WithFader.h"
#include "widgets/sliders/features/WithFeedbackTestAccess.h"
#include "widgets/sliders/views/SoftKnob.h"
#include "widgets/sliders/views/SoftKnobTestAccess.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;

// The four ids must stay distinct, because the fixture registers one generator parameter under
// each and SetData, Send and SendData look parameters up by id.
constexpr int32_t kFeedbackParam = 21;
constexpr int32_t kFeedbackData = 22;
constexpr int32_t kAssigned = 23;
constexpr int32_t kFeedbackAssignedData = 24;

/** Value arc blue, track grey, feedback green. */
constexpr const char* kFeedbackLook =
    R"(fg-color="#0000FF" bg-color="#808080" feedback-color="#00FF00" )";

// Copies the samples' memory unchanged, so the block has the host's byte order and four bytes per
// sample on the platforms whose float has that size. Two samples give 8 bytes, which is the unit
// that feedback-data-offset and feedback-data-size count in.
std::vector<uint8_t> FloatBytes(const std::vector<float>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * sizeof(float));
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Holds the parameters and helpers that every test here shares. GoogleTest constructs a new
// fixture for each test, so values and blocks set in one test do not reach the next. Starting
// values are written to the generator before a knob is built, while Send and SendData change them
// through a knob that exists.
class WithFeedbackTest : public ::testing::Test
{
protected:
    WithFeedbackTest()
    {
        mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain).mValue = 0.0f;
        // The names given here are the ones the XML refers to in its param attributes, so renaming
        // one means changing the Entry calls that use it as well.
        mBench.mBench.mGenerator.AddParameter(kFeedbackParam, "Fb").mValue = 0.0f;
        mBench.mBench.mGenerator.AddParameter(kFeedbackData, "FbData");
        // Starts at 1 so that a knob with an "assigned" entry begins assigned, with its feedback
        // shown. The tests of that state rely on this when they check a knob before sending
        // anything.
        mBench.mBench.mGenerator.AddParameter(kAssigned, "Assigned").mValue = 1.0f;
        mBench.mBench.mGenerator.AddParameter(kFeedbackAssignedData, "AssignedData");
    }

    // Replaces the block stored in the generator and keeps its length in step with the bytes. It
    // tells no slider. Call it before building a knob whose window has to fit the block, since the
    // element is checked against the stored size during the build.
    void SetData(int32_t id, const std::vector<uint8_t>& bytes)
    {
        TestSupport::TestParameter& parameter = mBench.mBench.mGenerator.Parameter(id);
        parameter.mDataLength = static_cast<int32_t>(bytes.size());
        parameter.mData = bytes;
    }

    /** A 100 x 100 soft knob of the type on Cutoff with the attributes and children. */
    static std::string Knob(const std::string& type, const std::string& attributes,
                            const std::string& children)
    {
        // The title "F" is the prefix of the messages in the refusal cases. The 100 x 100 size is
        // what the pixel loop of the first test walks over, so the two must change together.
        return R"(<softknob title="F" param="Cutoff" x="0" y="0" w="100" h="100" type=")" + type +
               R"(" )" + kFeedbackLook + attributes + ">" + children + "</softknob>";
    }

    // The title decides the role of the parameter: "feedback" and "assigned" are picked up by the
    // feature, while a title such as "other" leaves it without a feedback entry. Children are
    // numbered from 1 in the order they are written.
    static std::string Entry(const std::string& title, const std::string& param)
    {
        return R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
    }

    // Returns null when the element is refused, which the refusal cases depend on. Tests that
    // expect a working knob of the default type go through Make instead.
    ISlider* Build(const std::string& attributes, const std::string& children,
                   const std::string& type = "feedback")
    {
        return mBench.Build(Knob(type, attributes, children));
    }

    // Without a second argument the knob is bound to the plain parameter "Fb". Tests of data
    // blocks or of the assigned state pass their own entries.
    ISlider& Make(const std::string& attributes,
                  const std::string& children = Entry("feedback", "Fb"))
    {
        ISlider* slider = Build(attributes, children);
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    // The reference cast throws std::bad_cast if the slider lacks the feature, so a wrong type
    // ends the test instead of giving a null pointer.
    static WithFeedback& FeedbackOf(ISlider& slider) { return dynamic_cast<WithFeedback&>(slider); }

    // Goes through the slider's own controller and also reaches the generator's parameter, so a
    // knob built later starts from the value sent here.
    static void Send(ISlider& slider, int32_t id, float value)
    {
        slider.GetController(id).SetValue(value, true);
    }

    // The size is passed in bytes, also for float samples. An empty vector passes size 0 with a
    // pointer that may be null.
    static void SendData(ISlider& slider, int32_t id, const std::vector<uint8_t>& bytes)
    {
        slider.GetController(id).SetValueFromData(bytes.data(), bytes.size(), true);
    }

    /** The colour on the ring's centre line at the value. */
    static juce::Colour RingAt(ISlider& slider, const juce::Image& image, float value,
                               float radiusFactor = 1.0f)
    {
        auto& knob = dynamic_cast<SoftKnob&>(slider);
        // The angle is measured clockwise from the top, which is why x takes the sine and y
        // subtracts the cosine: image rows grow downwards, and angle 0 lands straight above the
        // centre.
        const float angle = knob.ValueToAngle(value);
        const juce::Point<float> centre = knob.GetCentre();
        // The thickness is a fraction of the base radius, so taking off half of it reaches the
        // middle of the ring. A thickness of 0.2 would give 0.9 of the base radius, halfway
        // between 0.8 and 1.
        const float radius = knob.GetBaseRadius() *
                             (1.0f - SoftKnobTestAccess::GetRingThickness(knob) / 2.0f) *
                             radiusFactor;
        return image.getPixelAt(juce::roundToInt(centre.x + radius * std::sin(angle)),
                                juce::roundToInt(centre.y - radius * std::cos(angle)));
    }

    // The limits leave room for blended edges but still keep the other colours out: the grey track
    // has 128 in each channel and fails on green, and the blue arc has no green at all.
    static bool IsGreen(juce::Colour colour)
    {
        return colour.getGreen() > 200 && colour.getRed() < 60 && colour.getBlue() < 60;
    }

    // Compares with a small tolerance because averages and mirrored values such as 1 - 0.475 are
    // rounded in float. A low, high and value of -1 stand for a range without samples.
    static void ExpectRange(const FeedbackRange& range, float low, float high, float value,
                            float lowPos, float highPos)
    {
        EXPECT_NEAR(range.low, low, 1e-6f);
        EXPECT_NEAR(range.high, high, 1e-6f);
        EXPECT_NEAR(range.value, value, 1e-6f);
        EXPECT_NEAR(range.lowPos, lowPos, 1e-6f);
        EXPECT_NEAR(range.highPos, highPos, 1e-6f);
    }

    // The generator sits one level further in, at mBench.mBench. Build hands out plain pointers
    // that the tests never delete.
    SliderFeatureBench mBench;
};

TEST_F(WithFeedbackTest, AnElementWithoutAFeedbackEntryNeverDrawsFeedback)
{
    // The parameter gets a value that would show as a marker at 0.3 if the entry were taken for
    // feedback, so equal images mean that it was ignored.
    mBench.mBench.mGenerator.Parameter(kFeedbackParam).mValue = 0.3f;
    ISlider& plain = *mBench.Build(Knob("slider", "", ""));
    const juce::Image expected = SliderFeatureBench::Snapshot(plain);
    ISlider& knob = Make("", Entry("other", "Fb"));
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackEntry(FeedbackOf(knob)), -1);
    // Sent as well as set beforehand, so that neither the starting value nor a later change may
    // paint anything.
    Send(knob, kFeedbackParam, 0.3f);
    const juce::Image image = SliderFeatureBench::Snapshot(knob, "feedback-none");
    // Every second pixel in both directions is compared, 2500 in all. ASSERT stops at the first
    // difference, so one mismatch does not flood the log.
    for (int y = 0; y < 100; y += 2)
    {
        for (int x = 0; x < 100; x += 2)
        {
            ASSERT_EQ(image.getPixelAt(x, y), expected.getPixelAt(x, y)) << x << ", " << y;
        }
    }
}

TEST_F(WithFeedbackTest, APlainValueDrawsTheMarkerThereInTheFeedbackColour)
{
    // Set before the knob is built, because the first snapshot is taken without any Send and has
    // to show the starting value.
    mBench.mBench.mGenerator.Parameter(kFeedbackParam).mValue = 0.3f;
    ISlider& knob = Make("");
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackEntry(FeedbackOf(knob)), 1);
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackColour(FeedbackOf(knob)).getARGB(), 0xFF00FF00u);
    const juce::Image image = SliderFeatureBench::Snapshot(knob, "feedback-marker");
    EXPECT_TRUE(IsGreen(RingAt(knob, image, 0.3f))) << RingAt(knob, image, 0.3f).toString();
    // A point below the marker must stay free of green: without feedback-display-span nothing is
    // painted between the origin and the value.
    EXPECT_FALSE(IsGreen(RingAt(knob, image, 0.2f)));
    EXPECT_FALSE(IsGreen(RingAt(knob, image, 0.7f)));

    // A new value moves the marker; "feedback-reverse" mirrors it.
    Send(knob, kFeedbackParam, 0.7f);
    EXPECT_FLOAT_EQ(WithFeedbackTestAccess::GetFeedbackRange(FeedbackOf(knob)).value, 0.7f);
    const juce::Image moved = SliderFeatureBench::Snapshot(knob);
    EXPECT_TRUE(IsGreen(RingAt(knob, moved, 0.7f)));
    EXPECT_FALSE(IsGreen(RingAt(knob, moved, 0.3f)));
    // This knob is sent nothing. It picks up the 0.7 that the earlier knob left in the shared
    // parameter, and the mirrored marker stands at 1 - 0.7 = 0.3.
    ISlider& reversed = Make(R"(feedback-reverse="1")");
    const juce::Image mirrored = SliderFeatureBench::Snapshot(reversed);
    EXPECT_TRUE(IsGreen(RingAt(reversed, mirrored, 0.3f)));
}

// With the value at 0.3, a unipolar view spans 0 to 0.3, so 0.1 and 0.2 are green and 0.4 is not.
// A bipolar view starts at its middle and spans 0.3 to 0.5, which turns those three results
// around. The point at 0.6 lies outside both spans.
TEST_F(WithFeedbackTest, TheDisplaySpanRunsFromTheViewsOrigin)
{
    mBench.mBench.mGenerator.Parameter(kFeedbackParam).mValue = 0.3f;
    for (const bool bipolar : {false, true})
    {
        SCOPED_TRACE(bipolar);
        ISlider& knob = Make(std::string(R"(feedback-display-span="1" bipolar=")") +
                             (bipolar ? "1" : "0") + R"(")");
        const juce::Image image =
            SliderFeatureBench::Snapshot(knob, bipolar ? "feedback-span-bipolar" : "feedback-span");
        EXPECT_EQ(IsGreen(RingAt(knob, image, 0.1f)), !bipolar);
        EXPECT_EQ(IsGreen(RingAt(knob, image, 0.2f)), !bipolar);
        EXPECT_EQ(IsGreen(RingAt(knob, image, 0.4f)), bipolar);
        EXPECT_FALSE(IsGreen(RingAt(knob, image, 0.6f)));
    }
}

// One refused element: the attributes and the parameter that cause the refusal, and the message it
// must log. The label becomes part of the test name, so it must be unique and made of letters,
// digits and underscores.
struct FeedbackRefusal
{
    const char* mLabel;
    const char* mAttributes;
    const char* mParam;
    const char* mMessage;
};

class WithFeedbackRefusalTest : public WithFeedbackTest,
                                public ::testing::WithParamInterface<FeedbackRefusal>
{
};

TEST_P(WithFeedbackRefusalTest, FailsTheElementWithItsMessage)
{
    // All rows get an 8-byte block, though only the row bound to "FbData" uses it. It must be
    // stored before the build, since its size is part of the expected message.
    SetData(kFeedbackData, std::vector<uint8_t>(8, 0));
    // The capture has to exist before Build runs, because the message is logged while the element
    // is being built.
    LogCapture log;
    EXPECT_EQ(Build(GetParam().mAttributes, Entry("feedback", GetParam().mParam)), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// The first row fails because 6 bytes leave a remainder of 2 when split into floats of 4. The last
// fails because offset 4 plus size 8 ends at byte 12 of a block of 8. The middle row uses a type
// other than "byte" and "float", the two keywords the parser test accepts.
INSTANTIATE_TEST_SUITE_P(
    Messages, WithFeedbackRefusalTest,
    ::testing::Values(
        FeedbackRefusal{"FloatWindowNotOfWholeSamples", R"(feedback-data-size="6")", "Fb",
                        "F: feedback-data-size must be a multiple of 4 for float data-type. "
                        "Got 6 bytes."},
        FeedbackRefusal{"UnknownDataType", R"(feedback-data-type="int16")", "Fb",
                        "F: feedback-data-type unknown: int16"},
        FeedbackRefusal{"WindowBeyondTheBlock",
                        R"(feedback-data-offset="4" feedback-data-size="8")", "FbData",
                        "F: bad data size. Param has size 8, feedback-data-offset is 4, "
                        "feedback-data-size is 8(total: 12)."}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithFeedbackTest, TheAttributeTableListsTheTwelveEntriesWithTheDataTypeKeywords)
{
    ISlider& knob = Make("");
    const AttributeList& list = knob.GetAttributeList();
    for (const char* name :
         {"feedback-hide-main-param", "feedback-color", "feedback-reverse", "feedback-display-span",
          "feedback-history-size", "feedback-smooth-window", "feedback-data-type",
          "feedback-data-offset", "feedback-data-size", "feedback-over-modulation",
          "use-assign-param-as-data", "hide-slider-if-not-assigned"})
    {
        EXPECT_NE(list.Find(name), nullptr) << name;
    }
    // Find answers null for a name that is not in the table, which gives the non-null checks above
    // their meaning.
    EXPECT_EQ(list.Find("feedback-smooth-span"), nullptr);
    // The default belongs to the table, not to this knob: it is opaque red even though the look
    // used by Knob sets the colour to green.
    EXPECT_EQ(list.At("feedback-color").mDefault.ToColour().mArgb, 0xFFFF0000u);
    const AttributeEntry& type = list.At("feedback-data-type");
    // Stops here if the entry has no parser, because the lines below call it.
    ASSERT_TRUE(type.mParser);
    EXPECT_EQ(type.mParser("byte", "F").ToInt(), 1);
    EXPECT_EQ(type.mParser("float", "F").ToInt(), 0);
    EXPECT_THROW(type.mParser("int16", "F"), CException);
    // Takes a keyword the whole way round: "byte" is parsed to 1, stored by the setter as
    // FeedbackDataType::Byte and read back by the getter as 1.
    type.mSetter(knob, type.mParser("byte", "F"));
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackDataType(FeedbackOf(knob)),
              FeedbackDataType::Byte);
    EXPECT_EQ(type.mGetter(knob).ToInt(), 1);
}

TEST_F(WithFeedbackTest, ByteWindowsAddOneSamplePerByte)
{
    // The window starts at byte 1 and is 3 long, so it covers 51, 102 and 255 and leaves out the
    // first and last byte. Each byte is divided by 255, giving 0.2, 0.4 and 1.
    SetData(kFeedbackData, {0, 51, 102, 255, 7});
    ISlider& knob =
        Make(R"(feedback-data-type="byte" feedback-data-offset="1" feedback-data-size="3"
                feedback-history-size="7")",
             Entry("feedback", "FbData"));
    WithFeedback& feedback = FeedbackOf(knob);
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistorySize(feedback), 7u);
    // Sends the same bytes that were stored before the build. Only three samples result, so
    // building the knob has not added the stored block to the history.
    SendData(knob, kFeedbackData, {0, 51, 102, 255, 7});
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(feedback),
              (std::vector<float>{51.0f / 255.0f, 102.0f / 255.0f, 1.0f}));
    SendData(knob, kFeedbackData, {9, 0, 255, 51, 9});
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(feedback).size(), 6u);
    // Three more samples would make nine, but the history holds seven, so the two oldest, 0.2 and
    // 0.4, go. The new front is the 1.0 that ended the first window.
    SendData(knob, kFeedbackData, {9, 102, 102, 102, 9});
    const std::vector<float>& history = WithFeedbackTestAccess::GetFeedbackHistory(feedback);
    // ASSERT guards the calls below, since front and back on an empty vector are undefined.
    ASSERT_EQ(history.size(), 7u);
    EXPECT_FLOAT_EQ(history.front(), 1.0f);
    EXPECT_FLOAT_EQ(history.back(), 102.0f / 255.0f);
}

// From 6 bytes with offset 2 there remain 4, and that becomes the window size. The history size
// defaults to the samples in that window, which is also 4 at one byte per sample.
TEST_F(WithFeedbackTest, ADataParameterWithoutSizesKeepsItsWholeBlock)
{
    SetData(kFeedbackData, std::vector<uint8_t>(6, 0));
    ISlider& knob =
        Make(R"(feedback-data-type="byte" feedback-data-offset="2")", Entry("feedback", "FbData"));
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistorySize(FeedbackOf(knob)), 4u);
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackDataSize(FeedbackOf(knob)), 4u);
}

TEST_F(WithFeedbackTest, FloatSamplesAreReadNativeAndThoseThatAreNoNumberDropped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The stored block needs three floats, 12 bytes, because the window of 8 bytes after offset 4
    // ends exactly there. A shorter one would be refused at the build.
    SetData(kFeedbackData, FloatBytes({0.0f, 0.0f, 0.0f}));
    ISlider& knob = Make(R"(feedback-data-offset="4" feedback-data-size="8"
                            feedback-history-size="8")",
                         Entry("feedback", "FbData"));
    WithFeedback& feedback = FeedbackOf(knob);
    // The offset of 4 bytes skips 0.9, so only the two samples after it are added.
    SendData(knob, kFeedbackData, FloatBytes({0.9f, 0.25f, 0.75f}));
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(feedback),
              (std::vector<float>{0.25f, 0.75f}));
    // Both samples inside the window are dropped, and 0.9 lies before it, so the history stays as
    // it was. A NaN let in would turn the averaged value into NaN too.
    SendData(knob, kFeedbackData, FloatBytes({0.9f, nan, inf}));
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(feedback),
              (std::vector<float>{0.25f, 0.75f}));
    EXPECT_TRUE(std::isfinite(WithFeedbackTestAccess::GetFeedbackRange(feedback).value));

    // A block shorter than the window is read whole from its start; an empty one adds nothing.
    SendData(knob, kFeedbackData, FloatBytes({0.5f}));
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(feedback),
              (std::vector<float>{0.25f, 0.75f, 0.5f}));
    SendData(knob, kFeedbackData, {});
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(feedback).size(), 3u);
    // The editor's controller reports an empty block as no data at all.
    mBench.mBench.mGenerator.Parameter(kFeedbackData).mDataLength = 0;
    SendData(knob, kFeedbackData, {});
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(feedback).size(), 3u);
}

TEST_F(WithFeedbackTest, APlainHistoryDropsItsOldestSampleAndOneSampleIsAnEmptyRange)
{
    ISlider& knob = Make(R"(feedback-history-size="4")");
    WithFeedback& feedback = FeedbackOf(knob);
    // Nothing has been sent yet, so low, high and value hold -1, which lies outside the 0 to 1
    // scale, and both positions are 0.
    ExpectRange(WithFeedbackTestAccess::GetFeedbackRange(feedback), -1.0f, -1.0f, -1.0f, 0.0f,
                0.0f);
    Send(knob, kFeedbackParam, 0.6f);
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(feedback), (std::vector<float>{0.6f}));
    // A single sample has no spread. Low 1 above high 0 marks the range as empty, while the value
    // still carries the sample.
    EXPECT_FLOAT_EQ(WithFeedbackTestAccess::GetFeedbackRange(feedback).low, 1.0f);
    EXPECT_FLOAT_EQ(WithFeedbackTestAccess::GetFeedbackRange(feedback).high, 0.0f);
    EXPECT_FLOAT_EQ(WithFeedbackTestAccess::GetFeedbackRange(feedback).value, 0.6f);
    // With 0.6 already held, these four make five samples for a history of four, so 0.6 is the one
    // that goes.
    for (const float value : {0.1f, 0.2f, 0.3f, 0.4f})
    {
        Send(knob, kFeedbackParam, value);
    }
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackHistory(feedback),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

// Attributes added to a knob with a history of four, and the range expected after the same four
// samples. The range is listed as low, high, value, low position, high position.
struct SummaryCase
{
    const char* mLabel;
    const char* mAttributes;
    FeedbackRange mRange;
};

class WithFeedbackSummaryTest : public WithFeedbackTest,
                                public ::testing::WithParamInterface<SummaryCase>
{
};

TEST_P(WithFeedbackSummaryTest, TheHistoryGivesItsLowHighAndSmoothedValue)
{
    // The history size equals the number of samples sent below, so none is dropped and the
    // expected averages can count on all four.
    ISlider& knob = Make(std::string(R"(feedback-history-size="4" )") + GetParam().mAttributes);
    for (const float value : {0.5f, 0.2f, 0.8f, 0.4f})
    {
        Send(knob, kFeedbackParam, value);
    }
    const FeedbackRange& expected = GetParam().mRange;
    ExpectRange(WithFeedbackTestAccess::GetFeedbackRange(FeedbackOf(knob)), expected.low,
                expected.high, expected.value, expected.lowPos, expected.highPos);
    // The range is drawn by the knob's marker range, the marker at the value.
    const juce::Image image = SliderFeatureBench::Snapshot(knob, "feedback-range");
    EXPECT_TRUE(IsGreen(RingAt(knob, image, expected.value)));
}

// The samples are 0.5, 0.2, 0.8 and 0.4. Their mean is 1.9 / 4 = 0.475, and a smooth window of two
// averages only the newest: (0.8 + 0.4) / 2 = 0.6. The low is the second of four samples, position
// 2 / 4 = 0.5, and the high the third, 0.75. Reversed, the old high gives the low, 1 - 0.8 = 0.2,
// and brings its position 0.75 along, while the value becomes 1 - 0.475 = 0.525.
INSTANTIATE_TEST_SUITE_P(
    Cases, WithFeedbackSummaryTest,
    ::testing::Values(
        SummaryCase{"AllSamples", "", {0.2f, 0.8f, 0.475f, 0.5f, 0.75f}},
        SummaryCase{
            "SmoothWindowTwo", R"(feedback-smooth-window="2")", {0.2f, 0.8f, 0.6f, 0.5f, 0.75f}},
        // Mirrored, the low and the high trade places with their positions.
        SummaryCase{"Reversed", R"(feedback-reverse="1")", {0.2f, 0.8f, 0.525f, 0.75f, 0.5f}}),
    [](const auto& row) { return std::string(row.param.mLabel); });

TEST_F(WithFeedbackTest, TheShowHideSlotsSwitchTheFeedbackAndEmptyTheHistory)
{
    ISlider& knob = Make(R"(feedback-history-size="4")");
    WithFeedback& feedback = FeedbackOf(knob);
    Send(knob, kFeedbackParam, 0.3f);
    Send(knob, kFeedbackParam, 0.6f);
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(knob.GetSlot("ShowHideFeedback", entry));
    // The cast must name the stored function type exactly, or boost::any_cast throws. It copies
    // the function out, so the entry can be reused for the next slot.
    const auto showHide = boost::any_cast<std::function<void(int)>>(entry.value);
    ASSERT_TRUE(knob.GetSlot("HideShowFeedback", entry));
    const auto hideShow = boost::any_cast<std::function<void(int)>>(entry.value);

    // The two slots read their argument in opposite ways: 0 hides through this one, and 1 hides
    // through the other.
    showHide(0);
    EXPECT_FALSE(WithFeedbackTestAccess::IsFeedbackShown(feedback));
    EXPECT_TRUE(WithFeedbackTestAccess::GetFeedbackHistory(feedback).empty());
    // The positions are compared with themselves, so this checks low, high and value only.
    ExpectRange(WithFeedbackTestAccess::GetFeedbackRange(feedback), -1.0f, -1.0f, -1.0f,
                WithFeedbackTestAccess::GetFeedbackRange(feedback).lowPos,
                WithFeedbackTestAccess::GetFeedbackRange(feedback).highPos);
    // Hidden, nothing is gathered and nothing drawn.
    Send(knob, kFeedbackParam, 0.3f);
    EXPECT_TRUE(WithFeedbackTestAccess::GetFeedbackHistory(feedback).empty());
    EXPECT_FALSE(IsGreen(RingAt(knob, SliderFeatureBench::Snapshot(knob), 0.3f)));

    showHide(1);
    EXPECT_TRUE(WithFeedbackTestAccess::IsFeedbackShown(feedback));
    // The 0.3 sent while hidden is not caught up on: showing the feedback again starts from an
    // empty range.
    EXPECT_FLOAT_EQ(WithFeedbackTestAccess::GetFeedbackRange(feedback).value, -1.0f);
    // This repeats the last value sent, so an unchanged value must still count as a new sample.
    Send(knob, kFeedbackParam, 0.3f);
    EXPECT_FLOAT_EQ(WithFeedbackTestAccess::GetFeedbackRange(feedback).value, 0.3f);

    hideShow(1);
    EXPECT_FALSE(WithFeedbackTestAccess::IsFeedbackShown(feedback));
    hideShow(0);
    EXPECT_TRUE(WithFeedbackTestAccess::IsFeedbackShown(feedback));
}

TEST_F(WithFeedbackTest, AnUnassignedSliderHidesWhenAskedTo)
{
    ISlider& knob = Make(R"(hide-slider-if-not-assigned="1")",
                         Entry("feedback", "Fb") + Entry("assigned", "Assigned"));
    WithFeedback& feedback = FeedbackOf(knob);
    EXPECT_EQ(WithFeedbackTestAccess::GetAssignedEntry(feedback), 2);
    ASSERT_TRUE(knob.isVisible());
    // Exactly 0.5 still counts as not assigned, and 0.51 below counts as assigned, so the limit
    // itself belongs to the unassigned side.
    Send(knob, kAssigned, 0.5f);
    EXPECT_FALSE(knob.isVisible());
    EXPECT_FALSE(WithFeedbackTestAccess::IsFeedbackShown(feedback));
    Send(knob, kAssigned, 0.51f);
    EXPECT_TRUE(knob.isVisible());
    EXPECT_TRUE(WithFeedbackTestAccess::IsFeedbackShown(feedback));

    // Without the attribute only the feedback goes.
    ISlider& stays = Make("", Entry("feedback", "Fb") + Entry("assigned", "Assigned"));
    Send(stays, kAssigned, 0.0f);
    EXPECT_TRUE(stays.isVisible());
    EXPECT_FALSE(WithFeedbackTestAccess::IsFeedbackShown(FeedbackOf(stays)));
}

// In these two-byte blocks the first byte decides for this knob: {0, 1} hides it although the
// second byte is set, and {1, 0} shows it again.
TEST_F(WithFeedbackTest, AssignedDataDecidesByTheByteAtTheDestination)
{
    SetData(kFeedbackAssignedData, {1, 0});
    ISlider& knob = Make(R"(hide-slider-if-not-assigned="1" use-assign-param-as-data="1")",
                         Entry("feedback", "Fb") + Entry("assigned", "AssignedData"));
    SendData(knob, kFeedbackAssignedData, {0, 1});
    EXPECT_FALSE(knob.isVisible());
    SendData(knob, kFeedbackAssignedData, {1, 0});
    EXPECT_TRUE(knob.isVisible());
    // An empty block is not assigned.
    SendData(knob, kFeedbackAssignedData, {});
    EXPECT_FALSE(knob.isVisible());
}

// The display mode follows the feedback, not the attribute alone: it is 2 while the feedback is
// shown and goes back to 0 when the knob is unassigned, so that the view's own value returns.
TEST_F(WithFeedbackTest, HidingTheMainParamLeavesTheViewsValueOutWhileShown)
{
    ISlider& knob = Make(R"(feedback-hide-main-param="1")",
                         Entry("feedback", "Fb") + Entry("assigned", "Assigned"));
    EXPECT_EQ(knob.GetViewDisplayMode(), 2);
    Send(knob, kAssigned, 0.0f);
    EXPECT_EQ(knob.GetViewDisplayMode(), 0);
    Send(knob, kAssigned, 1.0f);
    EXPECT_EQ(knob.GetViewDisplayMode(), 2);
    // Without the attribute the same change from unassigned to assigned must leave the mode at 0.
    ISlider& plain = Make("", Entry("feedback", "Fb") + Entry("assigned", "Assigned"));
    Send(plain, kAssigned, 0.0f);
    Send(plain, kAssigned, 1.0f);
    EXPECT_EQ(plain.GetViewDisplayMode(), 0);
}

TEST_F(WithFeedbackTest, TheColourSlotTakesHexadecimalTextAndKeepsTheColourOnAnythingElse)
{
    ISlider& knob = Make("");
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(knob.GetSlot("SetFeedbackColor", entry));
    const auto slot = boost::any_cast<std::function<void(const std::string&)>>(entry.value);
    // The text is eight hexadecimal digits with alpha first and no leading sign, so this is opaque
    // magenta.
    slot("ffff00ff");
    EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackColour(FeedbackOf(knob)).getARGB(), 0xFFFF00FFu);
    // The cases are plain words, one wrong character among valid digits, no text, and nine digits,
    // one more than a colour holds. The colour is not set again between them, so each must leave
    // the magenta in place.
    for (const char* bad : {"not a colour", "ff00zz00", "", "1ffffffff"})
    {
        // A new capture for each text makes every one log its own error, as an earlier message
        // cannot satisfy the check.
        LogCapture log;
        EXPECT_NO_THROW(slot(bad)) << bad;
        EXPECT_EQ(WithFeedbackTestAccess::GetFeedbackColour(FeedbackOf(knob)).getARGB(),
                  0xFFFF00FFu)
            << bad;
        EXPECT_TRUE(log.Contains("gui", LogLevel::Error, "SetFeedbackColor")) << log.Dump();
    }
}

TEST_F(WithFeedbackTest, TheFaderFeedbackTypeJoinsTheFeedbackAndTheFader)
{
    mBench.mBench.mGenerator.Parameter(kFeedbackParam).mValue = 0.3f;
    ISlider* knob =
        Build(R"(fader-size="10" fader-color="#FFFFFF")", Entry("feedback", "Fb"), "faderfeedback");
    // Stops on a refused element, since the pointer is dereferenced from here on.
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetTypeName(), "faderfeedback");
    EXPECT_NE(dynamic_cast<WithFader*>(knob), nullptr);
    const juce::Image image = SliderFeatureBench::Snapshot(*knob, "faderfeedback");
    // The fader must not keep the feedback from being painted: the marker is still green at the
    // starting value, with nothing sent.
    EXPECT_TRUE(IsGreen(RingAt(*knob, image, 0.3f)));
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
