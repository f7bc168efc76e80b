// The multi-band EQ editor built from inline GUI XML on the test parameter model: its curve read
// back per pixel column and from its picture, its grid, and its band points driven by synthetic
// presses, drags, double clicks and wheel events.

#include "widgets/screens/MultiBandEQ.h"

#include "ScreenBuildFixture.h"
#include "XmlDocument.h"
#include "math/FloatToString.h"
#include "math/mapping/ValueRange.h"
#include "widgets/screens/MultiBandEQTestAccess.h"

#include <algorithm>
#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::Band;
using JuceKestavoLib::DraggablePoint;
using JuceKestavoLib::MultiBandEQ;
using JuceKestavoLib::MultiBandEQTestAccess;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using MappingTools::ValueRange;

// The ranges of the default mappings.
const ValueRange kFrequencyRange(20.0f, 20000.0f, 4, 6.0f);
// A gain maps linearly, so 0 dB is 0.5 and 6 dB is (6 + 15) / 30 = 0.7.
const ValueRange kGainRange(-15.0f, 15.0f, 1, 0.0f);
// The Q cases count their changes on this normalized scale: Q 1.0 is 0.9 / 1.9, about 0.474, and a
// step of 0.1 is worth 0.19 of Q.
const ValueRange kQRange(0.1f, 2.0f, 1, 0.0f);

// These three must agree with the colour attributes that BuildEq writes into the element, because
// the pixel checks compare the picture against them.
constexpr juce::uint32 kBackground = 0xFF000000u;
constexpr juce::uint32 kForeground = 0xFFFF0000u;
constexpr juce::uint32 kBandGrid = 0xFF4080FFu;

// Band b (from 0) has the parameters 100 + 10 b + role: "F<b>", "G<b>", "Q<b>", "A<b>".
int32_t FreqId(int b)
{
    // Band 1 has its frequency at 110. The numbers appear as text in the recorded model calls,
    // such as "BeginEdit 100", so changing this scheme breaks the expected call lists.
    return 100 + 10 * b;
}

int32_t GainId(int b)
{
    return 101 + 10 * b;
}

int32_t QId(int b)
{
    return 102 + 10 * b;
}

int32_t ActiveId(int b)
{
    return 103 + 10 * b;
}

// The ids of the EQ's own parameters stay below 100, clear of the band ids.
constexpr int32_t kEditedBandId = 90;
constexpr int32_t kScaleId = 91;
constexpr int32_t kFourItemsId = 92;

// Calls a slot by name, as a signal connection would, with a text argument. A failed assertion
// leaves this helper only and the calling test runs on. The cast throws if the slot holds a
// function of another signature.
void CallEqSlot(MultiBandEQ& eq, const std::string& name, const std::string& text)
{
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(eq.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)(text);
}

// Builds an event to hand straight to a component's mouse handler, so no real pointer is involved.
// Both positions are relative to the component, and the distance between them is the drag offset.
juce::MouseEvent BandEventOn(juce::Component& component, juce::Point<float> at,
                             juce::Point<float> down, juce::ModifierKeys mods, int clicks = 1)
{
    // Press and event share one time, so the event carries no hold duration; the click count is
    // passed explicitly instead of following from timing.
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &component, &component, now, down, now, clicks,
                            false);
}

// The button decides what a drag edits: left moves frequency and gain, right changes Q.
const juce::ModifierKeys kLeft(juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys kRight(juce::ModifierKeys::rightButtonModifier);

// Shared ground for the EQ tests: a parameter model for three bands, a root component and helpers
// that build an EQ from XML, read its curve in dB and send it gestures. The usual order is to set
// the model values, build, act, then compare the EQ, the model and the recorded calls.
class MultiBandEQTest : public ::testing::Test
{
protected:
    static constexpr int kEqWidth = 600;
    // With 301 rows the curve spans 300 steps for 30 dB, so 10 pixels are 1 dB and 0 dB lies at y
    // 150.
    static constexpr int kEqHeight = 301;

    // The parameters have to exist before a build, since the XML refers to them by name. The bands
    // start at 1 kHz, 0 dB and Q 0.7, switched on, so a test sets only what it is about.
    MultiBandEQTest()
    {
        mRoot.setSize(700, 400);
        for (int b = 0; b < 3; ++b)
        {
            const std::string n = std::to_string(b);
            mModel.AddParameter(FreqId(b), "F" + n);
            mModel.AddParameter(GainId(b), "G" + n);
            mModel.AddParameter(QId(b), "Q" + n);
            mModel.AddParameter(ActiveId(b), "A" + n).mValue = 1.0f;
            SetBand(b, 1000.0f, 0.0f, 0.7f);
        }
        TestSupport::TestParameter& edited = mModel.AddParameter(kEditedBandId, "EB");
        // Two items fit an EQ of two bands; the EQ refuses an EditedBand parameter whose number of
        // values differs from its number of bands.
        edited.mItems = {"1", "2"};
        mModel.AddParameter(kScaleId, "SC").mValue = 1.0f;
        mModel.AddParameter(kFourItemsId, "EB4").mItems = {"1", "2", "3", "4"};
    }

    // The builder goes before the components it built, the same order as in Build.
    ~MultiBandEQTest() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // The model values of band b on the default mappings.
    void SetBand(int b, float frequency, float gain, float q)
    {
        // This writes the stored value and tells no view. Call it before BuildEq, or follow it
        // with UpdateViewFromModel, otherwise the EQ keeps showing the old band.
        mModel.Parameter(FreqId(b)).mValue = kFrequencyRange.ToNormalized(frequency);
        mModel.Parameter(GainId(b)).mValue = kGainRange.ToNormalized(gain);
        mModel.Parameter(QId(b)).mValue = kQRange.ToNormalized(q);
    }

    // A band element of type on parameters of band b with the default mappings.
    static std::string BandXml(int b, const std::string& type, bool withQ = true,
                               bool withActive = false)
    {
        // Freq and Gain are written in every case because a band without them is refused. Leaving
        // Q out gives the band its default of 0.7.
        const std::string n = std::to_string(b);
        std::string xml = R"(<band type=")" + type +
                          R"(" default-freq-mapping="1" default-gain-mapping="1" )"
                          R"(default-q-mapping="1"><multiple_params title="Freq" param="F)" +
                          n + R"("/><multiple_params title="Gain" param="G)" + n + R"("/>)";
        if (withQ)
        {
            xml += R"(<multiple_params title="Q" param="Q)" + n + R"("/>)";
        }
        if (withActive)
        {
            xml += R"(<multiple_params title="Active" param="A)" + n + R"("/>)";
        }
        return xml + "</band>";
    }

    // Clears the previous builder and components first, so a test can build several times, as the
    // size and error loops do. References to an earlier EQ or its points dangle afterwards.
    void Build(const std::string& elements)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<ScreenUiBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + elements + "</gui>");
    }

    // The EQ "E", 600 x 301 at the origin, with these attributes and children.
    MultiBandEQ& BuildEq(const std::string& children, const std::string& attributes = {},
                         int width = kEqWidth, int height = kEqHeight)
    {
        Build(R"(<multibandeq title="E" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")" +
              std::to_string(height) + R"(" bg-color="#FF000000" fg-color="#FFFF0000" )" +
              R"(grid-color="#FF4080FF" )" + attributes + ">" + children + "</multibandeq>");
        // The lookup goes by the title given above, and the cast also checks that the element
        // really became an EQ.
        auto* eq = dynamic_cast<MultiBandEQ*>(mBuilder->Find("E"));
        if (eq == nullptr)
        {
            // An ASSERT cannot be used here because the function returns a value. The exception
            // fails the test, or becomes the returned text when called through BuildError.
            throw std::runtime_error("no EQ");
        }
        return *eq;
    }

    // Gives the message of a failed build, or an empty text when the build succeeds, so an
    // expected error cannot be mistaken for success. A bracketed group at the very end is cut off,
    // which keeps the expected texts free of that detail.
    std::string BuildError(const std::string& children, const std::string& attributes = {})
    {
        try
        {
            BuildEq(children, attributes);
        }
        catch (const std::exception& error)
        {
            const std::string text = error.what();
            // Searching from the back keeps earlier brackets: a text ending in "param (4).(x)"
            // becomes "param (4).", with the 4 intact. A text that does not end in a closing
            // bracket is returned whole.
            const size_t open = text.rfind('(');
            return open != std::string::npos && text.back() == ')' ? text.substr(0, open) : text;
        }
        return {};
    }

    // The column whose frequency lies nearest to hz (logarithmically).
    static size_t NearestColumn(const MultiBandEQ& eq, float hz)
    {
        // Distances are taken as log ratios because the columns are spaced evenly in log
        // frequency. On a tie the lower column wins. The frequency passed in must be above zero,
        // and an EQ without columns yields 0, which is then not a valid index.
        const std::vector<float>& f = MultiBandEQTestAccess::GetPixelFrequencies(eq);
        size_t best = 0;
        for (size_t i = 1; i < f.size(); ++i)
        {
            if (std::abs(std::log(f[i] / hz)) < std::abs(std::log(f[best] / hz)))
            {
                best = i;
            }
        }
        return best;
    }

    // The dB a curve y stands for on the -15 .. 15 dB display.
    static float CurveDb(const MultiBandEQ& eq, size_t column)
    {
        // The inverse of the display mapping: y 0 is 15 dB, y 90 is 15 - 30 * 90 / 300 = 6 dB and
        // y 300 is -15 dB. A y outside the component is valid and gives a value beyond 15 dB
        // either way. A missing column throws.
        return 15.0f - 30.0f * MultiBandEQTestAccess::GetCurve(eq).at(column) /
                           static_cast<float>(eq.getHeight() - 1);
    }

    static float MiddleY(const MultiBandEQ& eq)
    {
        // The y of 0 dB in the curve's coordinates, 150 for the usual height. The drawn middle
        // line lies half a pixel lower, at half the full height, which is why some tests use
        // 150.5.
        return 0.5f * static_cast<float>(eq.getHeight() - 1);
    }

    static juce::Image Picture(juce::Component& component)
    {
        // At scale 1 a picture pixel has the same coordinates as the component, so curve columns
        // index the picture directly. Child points are painted too; tests that need bare pixels
        // hide them first.
        return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    }

    static juce::Point<int> Centre(const DraggablePoint& point)
    {
        // In the EQ's coordinates: a point of 64 pixels has its centre 32 right of and 32 below
        // its top left corner.
        return {point.getX() + point.getWidth() / 2, point.getY() + point.getWidth() / 2};
    }

    // A press, a drag by (dx, dy) and a release on the point, with the buttons of mods.
    static void Drag(DraggablePoint& point, float dx, float dy, juce::ModifierKeys mods)
    {
        // The press position inside the point is arbitrary. What counts is the offset, so the
        // point's centre moves by (dx, dy) and does not jump to the pointer. All three events use
        // the point's own coordinates, even though the point may have moved by the release.
        const juce::Point<float> down(10.0f, 10.0f);
        point.mouseDown(BandEventOn(point, down, down, mods));
        point.mouseDrag(BandEventOn(point, down + juce::Point<float>(dx, dy), down, mods));
        point.mouseUp(BandEventOn(point, down + juce::Point<float>(dx, dy), down, mods));
    }

    // Members are destroyed in reverse order, so JUCE is set up before the first component exists
    // and shut down after the last one is gone. Keep this one first.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartComponent mRoot{"Root"};
    // Declared after the root and the model it is constructed with, so it cannot outlive them.
    std::unique_ptr<ScreenUiBuilder> mBuilder;
    TestSupport::LogCapture mLog;
};

// One expected reading of the curve: the level in dB at the column nearest to a frequency, within
// a tolerance that also covers the gap between that column and the exact frequency.
struct Probe
{
    float mHz;
    float mDb;
    float mTolerance;
};

// One set of bands and the readings expected from it. Types and settings run in parallel, entry b
// describing band b, and the fixture has parameters for three bands at most.
struct CurveCase
{
    std::string mName;
    std::vector<std::string> mTypes;
    // Frequency, gain and Q of each band (Q as the model holds it on 0.1 .. 2).
    std::vector<std::array<float, 3>> mSettings;
    std::vector<Probe> mProbes;
};

// Lets GoogleTest name a failing row instead of dumping its bytes.
std::ostream& operator<<(std::ostream& out, const CurveCase& row)
{
    return out << row.mName;
}

class MultiBandEQCurve : public MultiBandEQTest, public ::testing::WithParamInterface<CurveCase>
{
};

// Multiplying the band responses is the same as adding their decibels, so two bands that do not
// overlap each keep their own level. The test reads the stored curve first and then checks that
// the stroke is painted where that curve says.
TEST_P(MultiBandEQCurve, TheCurveIsTheProductOfTheBandsInDecibelsOnTheDisplay)
{
    const CurveCase& row = GetParam();
    std::string bands;
    for (size_t b = 0; b < row.mTypes.size(); ++b)
    {
        const std::array<float, 3>& s = row.mSettings[b];
        SetBand(static_cast<int>(b), s[0], s[1], s[2]);
        bands += BandXml(static_cast<int>(b), row.mTypes[b]);
    }
    // Built after the loop, because the EQ reads the band values from the model while it is being
    // built.
    MultiBandEQ& eq = BuildEq(bands);
    // Fatal, since the loop below indexes the curve by column.
    ASSERT_EQ(MultiBandEQTestAccess::GetCurve(eq).size(), static_cast<size_t>(kEqWidth));
    const juce::Image picture = Picture(eq);
    for (const Probe& probe : row.mProbes)
    {
        SCOPED_TRACE(probe.mHz);
        const size_t column = NearestColumn(eq, probe.mHz);
        EXPECT_NEAR(CurveDb(eq, column), probe.mDb, probe.mTolerance);
        // The stroke (2 pixels, red) passes through the column at the curve's height; the
        // probes stay off the grid columns.
        const int y = static_cast<int>(std::lround(MultiBandEQTestAccess::GetCurve(eq)[column]));
        // On a grid column the line's colour could mix with the stroke, so such a probe is checked
        // by its curve value alone. The 30000 Hz probes are an example: they land on the last
        // column, which carries the 30 kHz line.
        if (std::find(MultiBandEQTestAccess::GetGridColumns(eq).begin(),
                      MultiBandEQTestAccess::GetGridColumns(eq).end(),
                      column) == MultiBandEQTestAccess::GetGridColumns(eq).end())
        {
            const juce::Colour drawn = picture.getPixelAt(static_cast<int>(column), y);
            EXPECT_GT(drawn.getRed(), 150) << "column " << column << " y " << y;
            EXPECT_LT(drawn.getBlue(), 100);
        }
    }
}

// Peaks are read at their centre and far away from it. A shelf reads half its gain at the corner,
// -6 dB for a -12 dB shelf at 500 Hz, with a wide tolerance because the slope is steep there and
// no column sits exactly on the corner. The two distant peaks use Q 2 to stay narrow enough to
// leave 1 kHz near 0 dB.
INSTANTIATE_TEST_SUITE_P(
    Bands, MultiBandEQCurve,
    ::testing::ValuesIn(std::vector<CurveCase>{
        {"PeakAt1kHz",
         {"Peak"},
         {{1000.0f, 6.0f, 0.7f}},
         {{1000.0f, 6.0f, 0.05f}, {10.0f, 0.0f, 0.05f}, {30000.0f, 0.0f, 0.1f}}},
        {"LowShelfAt500Hz",
         {"LowShelf"},
         {{500.0f, -12.0f, 0.7f}},
         {{10.0f, -12.0f, 0.1f}, {30000.0f, 0.0f, 0.05f}, {500.0f, -6.0f, 0.5f}}},
        {"HighShelfAt2kHz",
         {"HiShelf"},
         {{2000.0f, 9.0f, 0.7f}},
         {{10.0f, 0.0f, 0.05f}, {30000.0f, 9.0f, 0.1f}, {2000.0f, 4.5f, 0.5f}}},
        {"TwoPeaksApart",
         {"Peak", "Peak"},
         {{100.0f, 6.0f, 2.0f}, {10000.0f, -9.0f, 2.0f}},
         {{100.0f, 6.0f, 0.1f}, {10000.0f, -9.0f, 0.1f}, {1000.0f, 0.0f, 0.2f}}},
        {"TwoShelvesAdd",
         {"LowShelf", "HiShelf"},
         {{1000.0f, 6.0f, 0.7f}, {1000.0f, 6.0f, 0.7f}},
         {{10.0f, 6.0f, 0.1f}, {30000.0f, 6.0f, 0.1f}}},
    }),
    [](const ::testing::TestParamInfo<CurveCase>& row) { return row.param.mName; });

// The scale keeps the decimal logarithm of its lower end, log10(10) = 1, and the width in decades,
// log10(30000 / 10) = 3.477. A position p stands for 10 to the power of offset + p * span.
TEST(LogFrequencyScaleTest, PositionsAndFrequenciesStayOnTheAxis)
{
    const JuceKestavoLib::LogFrequencyScale scale(10.0f, 30000.0f);
    EXPECT_FLOAT_EQ(scale.mOffset, 1.0f);
    EXPECT_NEAR(scale.mSpan, 3.4771214f, 1e-6f);

    // Positions outside 0 to 1 are held at the ends. Halfway is 10^(1 + 1.7386), about 547.7 Hz,
    // and one decade up from the start, 1 / 3.477, is 100 Hz.
    const struct
    {
        float mPosition;
        float mFrequency;
    } rows[] = {{0.0f, 10.0f},    {1.0f, 30000.0f},  {-0.5f, 10.0f},
                {1.5f, 30000.0f}, {0.5f, 547.7226f}, {1.0f / 3.4771214f, 100.0f}};

    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mPosition);
        // The tolerance is relative, since the frequencies span more than three decades and a
        // fixed one would be too loose at 10 Hz or too strict at 30 kHz.
        EXPECT_NEAR(scale.FromNormalized(row.mPosition), row.mFrequency, row.mFrequency * 1e-5f);
    }
    EXPECT_NEAR(scale.ToNormalized(scale.FromNormalized(0.3f)), 0.3f, 1e-6f);
    EXPECT_EQ(scale.ToNormalized(5.0f), 0.0f) << "below the axis";
    EXPECT_EQ(scale.ToNormalized(1e6f), 1.0f) << "above the axis";
    // Zero has no logarithm and NaN fails ordinary comparisons, so both need a defined answer;
    // they go to the left end.
    EXPECT_EQ(scale.ToNormalized(0.0f), 0.0f);
    EXPECT_EQ(scale.ToNormalized(std::nanf("")), 0.0f);
}

// Both bands have a clear gain, 12 dB up and 12 dB down, so a flat curve can only come from their
// Active parameters being 0.
TEST_F(MultiBandEQTest, InactiveBandsLieOnTheMiddleLineAndHideTheirPoints)
{
    SetBand(0, 1000.0f, 12.0f, 0.7f);
    SetBand(1, 200.0f, -12.0f, 0.7f);
    mModel.Parameter(ActiveId(0)).mValue = 0.0f;
    mModel.Parameter(ActiveId(1)).mValue = 0.0f;
    MultiBandEQ& eq = BuildEq(BandXml(0, "Peak", true, true) + BandXml(1, "LowShelf", true, true));
    for (const float y : MultiBandEQTestAccess::GetCurve(eq))
    {
        ASSERT_FLOAT_EQ(y, MiddleY(eq));
    }
    EXPECT_FALSE(MultiBandEQTestAccess::GetPoint(eq, 0).isVisible());
    EXPECT_FALSE(MultiBandEQTestAccess::GetPoint(eq, 1).isVisible());
    const juce::Image picture = Picture(eq);
    // A 12 dB peak would stand at row 30, so row 50 would lie in the fill between it and the
    // middle. Three columns to the right keeps the pixel off the 1 kHz grid line.
    EXPECT_EQ(picture.getPixelAt(static_cast<int>(NearestColumn(eq, 1000.0f)) + 3, 50).getARGB(),
              kBackground)
        << "no point and no curve above the middle";

    // The host switches band 0 on: the curve rises at 1 kHz and its point shows there.
    mModel.Parameter(ActiveId(0)).mValue = 1.0f;
    // The update goes to the band that owns the parameter, not to the EQ. The checks below show
    // that the band carries it on to the shared curve and to the visibility of its own point,
    // leaving band 1 hidden.
    MultiBandEQTestAccess::GetBand(eq, 0).UpdateViewFromModel(ActiveId(0));
    EXPECT_NEAR(CurveDb(eq, NearestColumn(eq, 1000.0f)), 12.0f, 0.1f);
    EXPECT_TRUE(MultiBandEQTestAccess::GetPoint(eq, 0).isVisible());
    EXPECT_FALSE(MultiBandEQTestAccess::GetPoint(eq, 1).isVisible());
    EXPECT_NEAR(Centre(MultiBandEQTestAccess::GetPoint(eq, 0)).x,
                static_cast<float>(NearestColumn(eq, 1000.0f)), 1.0f);
}

// The level is held at a floor of 10^-6, or -120 dB, so the logarithm stays finite and the curve's
// coordinates stay bounded however deep a band cuts.
TEST_F(MultiBandEQTest, AProductBelowAMillionthIsDrawnAt120DecibelsDown)
{
    // A low shelf of -150 dB on a gain range of its own: far below its corner it passes
    // 10^-7.5.
    mModel.Parameter(GainId(0)).mRange = ValueRange(-150.0f, 0.0f, 1, 0.0f);
    // The lower end of the range set above, thus -150 dB.
    mModel.Parameter(GainId(0)).mValue = 0.0f;
    // The first column is 10 Hz, three decades below this corner, so the shelf has its full depth
    // there.
    mModel.Parameter(FreqId(0)).mValue = kFrequencyRange.ToNormalized(10000.0f);
    // The band asks for the default frequency mapping but not for the default gain mapping; only
    // so does its gain use the parameter's own range down to -150 dB.
    MultiBandEQ& eq = BuildEq(R"(<band type="LowShelf" default-freq-mapping="1">
                     <multiple_params title="Freq" param="F0"/>
                     <multiple_params title="Gain" param="G0"/></band>)");
    EXPECT_FLOAT_EQ(MultiBandEQTestAccess::GetBand(eq, 0).GetGain(), -150.0f);
    // -120 dB is 135 dB below the top of a 30 dB display, which is 135 / 30 = 4.5 times the 300
    // pixel span, or y 1350.
    EXPECT_FLOAT_EQ(MultiBandEQTestAccess::GetCurve(eq).front(),
                    4.5f * static_cast<float>(kEqHeight - 1));
    EXPECT_GT(MultiBandEQTestAccess::GetCurve(eq).front(), static_cast<float>(kEqHeight) * 4.0f)
        << "far below";
    // Painting with a curve far outside the component must still work and must not leave marks in
    // the upper half.
    const juce::Image picture = Picture(eq);
    EXPECT_EQ(picture.getPixelAt(1, 5).getARGB(), kBackground) << "nothing at the top there";
}

// Scale acts only while drawing. DrawnY is the scaled height, while the stored curve and the
// points keep the real gain, so a band can still be read and dragged when its curve is drawn flat.
TEST_F(MultiBandEQTest, ScaleZeroFlattensTheDrawnCurveWhileThePointsStay)
{
    SetBand(0, 1000.0f, 12.0f, 0.7f);
    MultiBandEQ& eq =
        BuildEq(BandXml(0, "Peak") + R"(<multiple_params title="Scale" param="SC"/>)");
    // Shows that the Scale title was bound to the right parameter, without which the rest of the
    // test would prove nothing.
    ASSERT_EQ(MultiBandEQTestAccess::GetRoleId(eq, MultiBandEQ::kScaleRole), kScaleId);
    const size_t peak = NearestColumn(eq, 1000.0f);
    const float mid = static_cast<float>(kEqHeight) * 0.5f;
    // 12 dB is 120 pixels above the middle, so at full scale the drawn peak clears this bound with
    // some room.
    EXPECT_LT(MultiBandEQTestAccess::DrawnY(eq, peak), mid - 100.0f);
    const juce::Point<int> before = Centre(MultiBandEQTestAccess::GetPoint(eq, 0));

    mModel.Parameter(kScaleId).mValue = 0.0f;
    // Scale is a parameter of the EQ itself, so the update goes to the EQ and not to a band as
    // with Active.
    eq.UpdateViewFromModel(kScaleId);
    for (size_t x = 0; x < MultiBandEQTestAccess::GetCurve(eq).size(); ++x)
    {
        ASSERT_FLOAT_EQ(MultiBandEQTestAccess::DrawnY(eq, x), mid);
    }
    EXPECT_EQ(Centre(MultiBandEQTestAccess::GetPoint(eq, 0)), before);
    EXPECT_NEAR(CurveDb(eq, peak), 12.0f, 0.1f) << "the curve itself is kept";
    // The picture: red only on the middle line's rows near 1 kHz, not where the curve was.
    MultiBandEQTestAccess::GetPoint(eq, 0).setVisible(false);
    // The point stays at the old peak, so it is hidden before the picture is taken to leave only
    // what the EQ paints itself.
    const juce::Image picture = Picture(eq);
    EXPECT_EQ(picture
                  .getPixelAt(static_cast<int>(peak) + 40,
                              static_cast<int>(MultiBandEQTestAccess::GetCurve(eq)[peak]))
                  .getARGB(),
              kBackground);
    EXPECT_GT(picture.getPixelAt(static_cast<int>(peak) + 3, static_cast<int>(mid)).getRed(), 150);
}

// The expected columns are worked out here from the pixel frequencies alone and compared with what
// the EQ laid out, then a few of them are looked up in the picture.
TEST_F(MultiBandEQTest, TheGridFollowsTheDecadesOfTheLogarithmicAxis)
{
    // A high shelf of +15 dB from 20 Hz lifts the curve off the middle line; no fill.
    SetBand(0, 20.0f, 15.0f, 0.7f);
    // A fill amount of 0 keeps the area between curve and middle line black, so the grid pixels
    // can be compared exactly.
    MultiBandEQ& eq = BuildEq(BandXml(0, "HiShelf"), R"(pretty-alpha-amount="0")");
    const std::vector<float>& f = MultiBandEQTestAccess::GetPixelFrequencies(eq);
    ASSERT_EQ(f.size(), static_cast<size_t>(kEqWidth));
    EXPECT_FLOAT_EQ(f.front(), 10.0f);
    EXPECT_NEAR(f.back(), 30000.0f, 1.0f);

    // The first column at or past each multiple of the decade step.
    const auto firstReaching = [&](float hz)
    {
        // If no column reaches the frequency the result is the number of columns, one past the
        // end, which would make the comparison below fail.
        const auto it = std::find_if(f.begin(), f.end(), [hz](float v) { return v >= hz; });
        return static_cast<size_t>(it - f.begin());
    };
    std::vector<size_t> grid;
    std::vector<size_t> decades;
    // Multiples 2 to 10 are taken in each decade, so 10 Hz itself, the left edge, gets no line and
    // 100 Hz appears once, as the tenth multiple of the first decade. The last decade stops after
    // 20 and 30 kHz: 9 + 9 + 9 + 2 = 29 lines.
    for (float decade = 10.0f; decade <= 10000.0f; decade *= 10.0f)
    {
        for (int m = 2; m <= 10; ++m)
        {
            const float hz = decade * static_cast<float>(m);
            if (hz > 30000.0f)
            {
                break;
            }
            // A column meant for exactly hz may come out slightly below it through rounding. The
            // margin of 0.01 percent absorbs that and is far smaller than the step of about 1.3
            // percent between columns.
            grid.push_back(firstReaching(hz * 0.9999f));
            if (m == 10)
            {
                decades.push_back(grid.back());
            }
        }
    }
    EXPECT_EQ(MultiBandEQTestAccess::GetDecadeColumns(eq), decades);
    EXPECT_EQ(MultiBandEQTestAccess::GetDecadeColumns(eq).size(), 3u);
    // The counts are checked as well as the lists, so a mistake in the loop above cannot pass by
    // matching the same mistake in the EQ.
    EXPECT_EQ(MultiBandEQTestAccess::GetGridColumns(eq), grid);
    EXPECT_EQ(MultiBandEQTestAccess::GetGridColumns(eq).size(), 29u)
        << "20 .. 90, 100 .. 900, 1k .. 9k, 10k .. 30k";

    // Decades in the grid colour, the other lines at half its alpha over the black background;
    // the middle line two rows high around 150.5.
    MultiBandEQTestAccess::GetPoint(eq, 0).setVisible(false);
    const juce::Image picture = Picture(eq);
    // The 1 kHz line. The shelf is near its full 15 dB there, so the stroke runs along the top
    // edge and row 10 shows the line alone.
    const int decade = static_cast<int>(decades[1]);
    EXPECT_EQ(picture.getPixelAt(decade, 10).getARGB(), kBandGrid);
    const juce::Colour half = picture.getPixelAt(static_cast<int>(grid[0]), 10);
    // Half alpha over black halves the channels; the tolerance of 2 allows for rounding while
    // blending.
    EXPECT_NEAR(half.getBlue(), 0xFF / 2, 2);
    EXPECT_NEAR(half.getGreen(), 0x80 / 2, 2);
    EXPECT_EQ(picture.getPixelAt(static_cast<int>(grid[0]) + 2, 10).getARGB(), kBackground);
    // Three columns beside the decade line only the horizontal middle line can colour the pixel:
    // row 150 is on it, rows 147 and 153 are clear of it.
    EXPECT_EQ(picture.getPixelAt(decade + 3, 150).getARGB(), kBandGrid);
    EXPECT_EQ(picture.getPixelAt(decade + 3, 147).getARGB(), kBackground);
    EXPECT_EQ(picture.getPixelAt(decade + 3, 153).getARGB(), kBackground);
}

// With a width or height of 1 the mappings would divide by size - 1 = 0, so such an EQ has to drop
// its columns and leave its points alone.
TEST_F(MultiBandEQTest, AnEqUnderTwoPixelsLaysOutNoColumnsAndPlacesNoPoints)
{
    for (const std::pair<int, int>& size : {std::pair{1, 200}, std::pair{300, 1}, std::pair{0, 0}})
    {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        SetBand(0, 1000.0f, 6.0f, 0.7f);
        // Built at a normal size first, so there is a laid out curve and a placed point that the
        // resize then has to clear or keep.
        MultiBandEQ& eq = BuildEq(BandXml(0, "Peak"), {}, 300, 200);
        const juce::Rectangle<int> placed = MultiBandEQTestAccess::GetPoint(eq, 0).getBounds();
        eq.setSize(size.first, size.second);
        EXPECT_TRUE(MultiBandEQTestAccess::GetPixelFrequencies(eq).empty());
        EXPECT_TRUE(MultiBandEQTestAccess::GetCurve(eq).empty());
        EXPECT_TRUE(MultiBandEQTestAccess::GetGridColumns(eq).empty());
        EXPECT_EQ(MultiBandEQTestAccess::GetPoint(eq, 0).getPosition(), placed.getPosition())
            << "not placed";
        // With no columns there is no frequency to look up, so the gesture must be ignored and not
        // index an empty list.
        Drag(MultiBandEQTestAccess::GetPoint(eq, 0), 5.0f, 5.0f, kLeft);
        EXPECT_FLOAT_EQ(MultiBandEQTestAccess::GetBand(eq, 0).GetGain(), 6.0f)
            << "a drag edits nothing";
        // A component without area gives no picture, so only the sizes that still have pixels are
        // painted.
        if (size.first > 0 && size.second > 0)
        {
            EXPECT_EQ(Picture(eq).getWidth(), size.first);
        }
    }
}

// Horizontal movement picks the frequency of the column under the point's centre, vertical
// movement the gain of its row. Both are written to the model inside one pair of begin and end
// calls for each parameter, which lets a host record the drag as one edit.
TEST_F(MultiBandEQTest, ALeftDragSetsTheColumnsFrequencyAndTheHeightsGainInOneGesture)
{
    SetBand(0, 1000.0f, 0.0f, 0.7f);
    MultiBandEQ& eq = BuildEq(BandXml(0, "Peak"));
    DraggablePoint& point = MultiBandEQTestAccess::GetPoint(eq, 0);
    EXPECT_EQ(point.getWidth(), 64) << "64 pixels at render scale 1";
    const juce::Point<int> start = Centre(point);
    EXPECT_NEAR(start.x, static_cast<float>(NearestColumn(eq, 1000.0f)), 1.0f);
    EXPECT_NEAR(start.y, MiddleY(eq), 1.0f);

    // Drops the calls made so far, so the list below holds the gesture alone.
    mModel.mCalls.clear();
    Drag(point, -100.0f, -60.0f, kLeft);
    const int column = start.x - 100;
    // Row 150 - 60 = 90 gives 1 - 90 / 300 = 0.7 of the range, and -15 + 30 * 0.7 = 6 dB.
    const float gain = -15.0f + 30.0f * (1.0f - static_cast<float>(start.y - 60) /
                                                    static_cast<float>(kEqHeight - 1));
    Band& band = MultiBandEQTestAccess::GetBand(eq, 0);
    // Exact, not near: the band takes the column's stored frequency, here still inside its own
    // range.
    EXPECT_FLOAT_EQ(band.GetFrequency(),
                    MultiBandEQTestAccess::GetPixelFrequencies(eq)[static_cast<size_t>(column)]);
    EXPECT_NEAR(band.GetGain(), gain, 1e-4f);
    EXPECT_NEAR(band.GetGain(), 6.0f, 0.05f) << "60 of 300 pixels of 30 dB";
    EXPECT_NEAR(mModel.Parameter(FreqId(0)).mValue,
                kFrequencyRange.ToNormalized(band.GetFrequency()), 1e-6f);
    EXPECT_NEAR(mModel.Parameter(GainId(0)).mValue, kGainRange.ToNormalized(gain), 1e-5f);
    // The order matters: both edits open at the press, before a value is written, and close at the
    // release. A write with notification would carry an extra word in its text and fail the
    // comparison.
    const std::vector<std::string> expected{
        "BeginEdit 100",
        "BeginEdit 101",
        "SetValue 100 " + FormatFixed(kFrequencyRange.ToNormalized(band.GetFrequency()), 6),
        "SetValue 101 " + FormatFixed(kGainRange.ToNormalized(band.GetGain()), 6),
        "EndEdit 100",
        "EndEdit 101"};
    EXPECT_EQ(mModel.mCalls, expected) << "written without notification, in one gesture";
    // The point and the curve follow.
    // Placed from the band's frequency, truncated to the pixel.
    EXPECT_NEAR(Centre(point).x, column, 1);
    // The gain came from this row, so the point returns to it exactly, unlike the frequency, whose
    // column may be one off.
    EXPECT_EQ(Centre(point).y, start.y - 60);
    EXPECT_NEAR(CurveDb(eq, static_cast<size_t>(column)), gain, 0.05f);

    // Dragged past the EQ's edges: the first column, the top gain.
    Drag(point, -2000.0f, -2000.0f, kLeft);
    // The axis begins at 10 Hz but the band's range at 20 Hz, so the position is first held at the
    // first column and the frequency is then held at the band's minimum.
    EXPECT_FLOAT_EQ(band.GetFrequency(), 20.0f) << "10 Hz clamped to the band's range";
    EXPECT_FLOAT_EQ(band.GetGain(), 15.0f);
}

// One gesture that edits Q and the change it should cause, as a difference so the starting value
// does not matter.
struct QCase
{
    std::string mName;
    float mGain;
    // A right drag's dy, or a wheel's delta.
    float mAmount;
    // Picks the gesture: true sends a wheel event, false a right drag. The reversed flag below has
    // a meaning for the wheel only.
    bool mWheel;
    bool mReversed;
    // The expected change of Q's normalized value.
    float mChange;
};

std::ostream& operator<<(std::ostream& out, const QCase& row)
{
    return out << row.mName;
}

class MultiBandEQQ : public MultiBandEQTest, public ::testing::WithParamInterface<QCase>
{
};

// The direction depends on the sign of the gain: the same movement raises Q on a boosting band and
// lowers it on a cutting one. The test follows the change through the model, the band and the
// recorded calls.
TEST_P(MultiBandEQQ, RightDragsAndTheWheelChangeQTheWayTheGainSays)
{
    const QCase& row = GetParam();
    // Q 1.0 is about 0.474 normalized, so a change of 0.1 either way stays inside the range and is
    // not cut short.
    SetBand(0, 1000.0f, row.mGain, 1.0f);
    MultiBandEQ& eq = BuildEq(BandXml(0, "Peak"));
    DraggablePoint& point = MultiBandEQTestAccess::GetPoint(eq, 0);
    const juce::Point<int> centre = Centre(point);
    const float before = mModel.Parameter(QId(0)).mValue;
    mModel.mCalls.clear();
    if (row.mWheel)
    {
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = row.mAmount;
        wheel.isReversed = row.mReversed;
        // No button is held, so this is a wheel step on its own, not one made in the middle of a
        // drag.
        point.mouseWheelMove(BandEventOn(point, {10.0f, 10.0f}, {10.0f, 10.0f}, {}), wheel);
    }
    else
    {
        Drag(point, 0.0f, row.mAmount, kRight);
    }
    const float after = mModel.Parameter(QId(0)).mValue;
    EXPECT_NEAR(after - before, row.mChange, 1e-5f);
    // The band must agree with the model after the gesture; 0.474 + 0.1 stands for a Q of about
    // 1.19.
    EXPECT_NEAR(MultiBandEQTestAccess::GetBand(eq, 0).GetQ(), kQRange.FromNormalized(after), 1e-5f);
    EXPECT_EQ(Centre(point), centre) << "Q moves no point";
    // One begin, one write, one end. Fatal, because the calls are indexed below.
    ASSERT_EQ(mModel.mCalls.size(), 3u);
    EXPECT_EQ(mModel.mCalls.front(), "BeginEdit 102");
    // A match found at position 0 means the call starts with this text; the value itself was
    // checked above.
    EXPECT_EQ(mModel.mCalls[1].rfind("SetValue 102 ", 0), 0u) << mModel.mCalls[1];
    EXPECT_EQ(mModel.mCalls[1].find("notify"), std::string::npos);
    EXPECT_EQ(mModel.mCalls.back(), "EndEdit 102");
}

// A drag of 60 pixels is worth 0.1 and -30 pixels -0.05, while a wheel delta counts one to one. A
// negative gain flips the sign and so does a reversed wheel, so both together raise Q again.
INSTANTIATE_TEST_SUITE_P(
    Gestures, MultiBandEQQ,
    ::testing::ValuesIn(std::vector<QCase>{
        {"DragDownRaisesAPositiveBandsQ", 6.0f, 60.0f, false, false, 0.1f},
        {"DragDownLowersANegativeBandsQ", -6.0f, 60.0f, false, false, -0.1f},
        {"DragUpLowersAPositiveBandsQ", 6.0f, -30.0f, false, false, -0.05f},
        {"WheelUpRaisesAPositiveBandsQ", 6.0f, 0.1f, true, false, 0.1f},
        {"WheelUpLowersANegativeBandsQ", -6.0f, 0.1f, true, false, -0.1f},
        {"ReversedWheelUpLowersAPositiveBandsQ", 6.0f, 0.1f, true, true, -0.1f},
        {"ReversedWheelUpRaisesANegativeBandsQ", -6.0f, 0.1f, true, true, 0.1f},
    }),
    [](const ::testing::TestParamInfo<QCase>& row) { return row.param.mName; });

// A host expects begin and end calls to pair up without a second begin for an open parameter. The
// left drag holds frequency and gain open; the wheel opens and closes Q inside it, and the double
// click changes the gain without opening it again.
TEST_F(MultiBandEQTest, AWheelStepOrADoubleClickDuringADragKeepsEveryParameterInOneGesture)
{
    SetBand(0, 1000.0f, 6.0f, 1.0f);
    MultiBandEQ& eq = BuildEq(BandXml(0, "Peak"));
    DraggablePoint& point = MultiBandEQTestAccess::GetPoint(eq, 0);
    const juce::Point<float> down(10.0f, 10.0f);
    mModel.mCalls.clear();
    point.mouseDown(BandEventOn(point, down, down, kLeft));
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 0.1f;
    point.mouseWheelMove(BandEventOn(point, down, down, kLeft), wheel);
    point.mouseDoubleClick(BandEventOn(point, down, down, kLeft, 2));
    point.mouseDrag(BandEventOn(point, down + juce::Point<float>(5.0f, 0.0f), down, kLeft));
    point.mouseUp(BandEventOn(point, down, down, kLeft));
    // Writes are left out, because only the nesting of the edits is under test and their values
    // depend on the layout.
    std::vector<std::string> edits;
    for (const std::string& call : mModel.mCalls)
    {
        if (call.rfind("SetValue", 0) != 0)
        {
            edits.push_back(call);
        }
    }
    // Q is a complete pair between the outer begins and ends, and 101 appears once at each end
    // despite the double click.
    EXPECT_EQ(edits, (std::vector<std::string>{"BeginEdit 100", "BeginEdit 101", "BeginEdit 102",
                                               "EndEdit 102", "EndEdit 100", "EndEdit 101"}));
}

// The reset goes to 0 dB, the middle of the default gain range, and leaves the point in its
// column.
TEST_F(MultiBandEQTest, ADoubleClickResetsTheGainOntoTheMiddleLineAndKeepsTheFrequency)
{
    SetBand(0, 3000.0f, 9.0f, 0.7f);
    MultiBandEQ& eq = BuildEq(BandXml(0, "Peak"));
    DraggablePoint& point = MultiBandEQTestAccess::GetPoint(eq, 0);
    const float frequency = MultiBandEQTestAccess::GetBand(eq, 0).GetFrequency();
    // 9 dB puts the centre near row 60, which makes sure that the reset has a distance to cover.
    ASSERT_LT(Centre(point).y, 100);
    point.mouseDoubleClick(BandEventOn(point, {10.0f, 10.0f}, {10.0f, 10.0f}, kLeft, 2));
    EXPECT_FLOAT_EQ(MultiBandEQTestAccess::GetBand(eq, 0).GetGain(), 0.0f);
    EXPECT_FLOAT_EQ(MultiBandEQTestAccess::GetBand(eq, 0).GetFrequency(), frequency);
    EXPECT_FLOAT_EQ(mModel.Parameter(GainId(0)).mValue, 0.5f);
    EXPECT_EQ(Centre(point).y, static_cast<int>(MiddleY(eq)));
    // A peak of 0 dB changes nothing at its own frequency or elsewhere, so the whole curve has to
    // be level.
    for (const float y : MultiBandEQTestAccess::GetCurve(eq))
    {
        ASSERT_FLOAT_EQ(y, MiddleY(eq));
    }
}

// The selection lives in the EditedBand parameter, so it runs both ways: a press writes the
// parameter and marks the point, and a change from the host moves the mark.
TEST_F(MultiBandEQTest, APressWritesTheEditedBandAndMarksOnlyThatPoint)
{
    SetBand(0, 200.0f, 3.0f, 0.7f);
    SetBand(1, 5000.0f, -3.0f, 0.7f);
    MultiBandEQ& eq = BuildEq(BandXml(0, "Peak") + BandXml(1, "HiShelf") +
                              R"(<multiple_params title="EditedBand" param="EB"/>)");
    EXPECT_TRUE(MultiBandEQTestAccess::GetPoint(eq, 0).IsSelected()) << "item 0 of the model";
    EXPECT_FALSE(MultiBandEQTestAccess::GetPoint(eq, 1).IsSelected());
    mModel.mCalls.clear();
    DraggablePoint& second = MultiBandEQTestAccess::GetPoint(eq, 1);
    // A press and release without a drag is enough to select the band.
    second.mouseDown(BandEventOn(second, {10.0f, 10.0f}, {10.0f, 10.0f}, kLeft));
    second.mouseUp(BandEventOn(second, {10.0f, 10.0f}, {10.0f, 10.0f}, kLeft));
    // Of two items the second one has the value 1.
    EXPECT_FLOAT_EQ(mModel.Parameter(kEditedBandId).mValue, 1.0f);
    EXPECT_THAT(mModel.mCalls, ::testing::Contains("SetValue 90 1.000000"));
    EXPECT_FALSE(MultiBandEQTestAccess::GetPoint(eq, 0).IsSelected());
    EXPECT_TRUE(MultiBandEQTestAccess::GetPoint(eq, 1).IsSelected());

    // The host selects band 0 again.
    mModel.Parameter(kEditedBandId).mValue = 0.0f;
    // The value was set behind the EQ's back, so it has to be told before it moves the mark.
    eq.UpdateViewFromModel(kEditedBandId);
    EXPECT_TRUE(MultiBandEQTestAccess::GetPoint(eq, 0).IsSelected());
    EXPECT_FALSE(MultiBandEQTestAccess::GetPoint(eq, 1).IsSelected());
}

// A point's name is the EQ's title followed by the band's index, "E0" to "E2" here. The order of
// the band elements gives the index, which links a point, its band and the EditedBand value.
TEST_F(MultiBandEQTest, ThePointsAreNamedAfterTheEqAndOwnedAsItsChildren)
{
    MultiBandEQ& eq = BuildEq(BandXml(0, "Peak") + BandXml(1, "LowShelf") + BandXml(2, "HiShelf"));
    ASSERT_EQ(MultiBandEQTestAccess::GetBandCount(eq), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(MultiBandEQTestAccess::GetPoint(eq, i).getName().toStdString(),
                  "E" + std::to_string(i));
        EXPECT_EQ(MultiBandEQTestAccess::GetPoint(eq, i).getParentComponent(), &eq);
        EXPECT_EQ(MultiBandEQTestAccess::GetPoint(eq, i).mIndex, static_cast<int32_t>(i));
        EXPECT_EQ(MultiBandEQTestAccess::GetBand(eq, i).GetIndex(), i);
    }
    EXPECT_EQ(MultiBandEQTestAccess::GetBand(eq, 0).GetType(), Band::kPeak);
    EXPECT_EQ(MultiBandEQTestAccess::GetBand(eq, 1).GetType(), Band::kLowShelf);
    EXPECT_EQ(MultiBandEQTestAccess::GetBand(eq, 2).GetType(), Band::kHiShelf);
    // The cast picks the base object inside the EQ, whose address can differ from the EQ's own, so
    // that the comparison is made on the same type.
    EXPECT_EQ(eq.GetSignalCreator(),
              static_cast<JuceKestavoLib::DeclarativeUI::IViewControlledWithParamList*>(&eq));
}

// Each mapping is chosen separately: with its default attribute a band uses the fixed range,
// without it the range of its parameter. FreqControl, when given, replaces Freq as the source of
// the range and as the target of edits.
TEST_F(MultiBandEQTest, BandRangesAreTheDefaultMappingsOrTheParametersOwn)
{
    // Band 0 on its parameters' own ranges, the frequency range from FreqControl; band 1 on
    // the default mappings.
    mModel.Parameter(FreqId(0)).mRange = ValueRange(100.0f, 200.0f, 1, 0.0f);
    mModel.AddParameter(150, "FC0").mRange = ValueRange(50.0f, 5000.0f, 1, 0.0f);
    mModel.Parameter(GainId(0)).mRange = ValueRange(-24.0f, 6.0f, 1, 0.0f);
    mModel.Parameter(QId(0)).mRange = ValueRange(0.5f, 8.0f, 1, 0.0f);
    mModel.Parameter(FreqId(0)).mValue = 0.5f;
    mModel.Parameter(GainId(0)).mValue = 0.8f;
    mModel.Parameter(QId(0)).mValue = 0.0f;
    MultiBandEQ& eq = BuildEq(R"(<band type="Peak">
          <multiple_params title="Freq" param="F0"/><multiple_params title="Gain" param="G0"/>
          <multiple_params title="Q" param="Q0"/><multiple_params title="FreqControl" param="FC0"/>
        </band>)" + BandXml(1, "Peak", false));
    const Band& own = MultiBandEQTestAccess::GetBand(eq, 0);
    EXPECT_FLOAT_EQ(own.GetFrequencyRange().GetMin(), 50.0f);
    EXPECT_FLOAT_EQ(own.GetFrequencyRange().GetMax(), 5000.0f);
    // 50 + 0.5 * 4950 = 2525; Freq's own range of 100 to 200 would have given 150.
    EXPECT_FLOAT_EQ(own.GetFrequency(), 2525.0f) << "Freq's value on FreqControl's range";
    // 0.8 on -24 to 6 dB is -24 + 0.8 * 30 = 0.
    EXPECT_FLOAT_EQ(own.GetGain(), 0.0f);
    EXPECT_FLOAT_EQ(own.GetQ(), 0.5f);
    EXPECT_EQ(own.GetRoleId(Band::kFreqControlRole), 150);

    const Band& defaults = MultiBandEQTestAccess::GetBand(eq, 1);
    // The default frequency range is exponential, which puts its midpoint at about 968 Hz, where a
    // linear one would have it near 10 kHz.
    EXPECT_FLOAT_EQ(defaults.GetFrequencyRange().FromNormalized(0.5f),
                    20.0f + 19980.0f * (std::exp(3.0f) - 1.0f) / (std::exp(6.0f) - 1.0f));
    EXPECT_FLOAT_EQ(defaults.GetGainRange().GetMin(), -15.0f);
    EXPECT_FLOAT_EQ(defaults.GetGainRange().GetMax(), 15.0f);
    EXPECT_FLOAT_EQ(defaults.GetQ(), 0.7f) << "no Q parameter";
    // Without a FreqControl the role falls back to the Freq parameter, so code that writes the
    // frequency can use this one role in both cases.
    EXPECT_EQ(defaults.GetRoleId(Band::kFreqControlRole), FreqId(1)) << "FreqControl is Freq";

    // A drag writes FreqControl, not Freq.
    mModel.mCalls.clear();
    // A sideways drag is enough, as only the written parameter matters here.
    Drag(MultiBandEQTestAccess::GetPoint(eq, 0), 10.0f, 0.0f, kLeft);
    EXPECT_THAT(mModel.mCalls, ::testing::Contains(::testing::StartsWith("SetValue 150 ")));
    EXPECT_THAT(mModel.mCalls,
                ::testing::Not(::testing::Contains(::testing::StartsWith("SetValue 100 "))));
}

// A bandwidth or corner frequency of zero would lead to a division by zero in a filter formula.
// Such a band has to answer 1, that is 0 dB, so it cannot spoil the product with NaN or infinity.
TEST_F(MultiBandEQTest, BandsWithoutBandwidthOrFrequencyStayFlat)
{
    // Q 0 on a range reaching 0, and F0 0 on a frequency range reaching 0.
    mModel.Parameter(QId(0)).mRange = ValueRange(0.0f, 2.0f, 1, 0.0f);
    mModel.Parameter(QId(0)).mValue = 0.0f;
    mModel.Parameter(GainId(0)).mValue = kGainRange.ToNormalized(12.0f);
    mModel.Parameter(FreqId(1)).mRange = ValueRange(0.0f, 1000.0f, 1, 0.0f);
    mModel.Parameter(FreqId(1)).mValue = 0.0f;
    mModel.Parameter(GainId(1)).mValue = kGainRange.ToNormalized(-12.0f);
    // The first band leaves out the default Q mapping and the second the default frequency
    // mapping, since the default ranges do not reach 0. Both keep a gain of 12 dB up or down,
    // which would show if they were computed.
    MultiBandEQ& eq = BuildEq(R"(<band type="Peak" default-gain-mapping="1"
            default-freq-mapping="1"><multiple_params title="Freq" param="F0"/>
          <multiple_params title="Gain" param="G0"/><multiple_params title="Q" param="Q0"/></band>
        <band type="LowShelf" default-gain-mapping="1">
          <multiple_params title="Freq" param="F1"/><multiple_params title="Gain" param="G1"/>
        </band>)");
    // Confirms that the zeros really reached the bands; otherwise a flat curve could have another
    // cause.
    ASSERT_FLOAT_EQ(MultiBandEQTestAccess::GetBand(eq, 0).GetQ(), 0.0f);
    ASSERT_FLOAT_EQ(MultiBandEQTestAccess::GetBand(eq, 1).GetFrequency(), 0.0f);
    for (size_t b = 0; b < 2; ++b)
    {
        // The responses are checked band by band, because in the sum the two opposite gains could
        // hide each other.
        for (const float h : MultiBandEQTestAccess::GetBand(eq, b).GetResponse())
        {
            ASSERT_FLOAT_EQ(h, 1.0f);
        }
    }
    for (const float y : MultiBandEQTestAccess::GetCurve(eq))
    {
        ASSERT_FLOAT_EQ(y, MiddleY(eq));
    }
    EXPECT_EQ(Centre(MultiBandEQTestAccess::GetPoint(eq, 1)).x, 0) << "0 Hz sits at the left edge";
}

// The slot takes a hexadecimal ARGB text without a leading mark. A good text recolours the shared
// style and the existing points; a bad one is logged as an error and leaves the colours as they
// were.
TEST_F(MultiBandEQTest, ThePointsColourSlotColoursEveryPointAndRefusesOtherTexts)
{
    SetBand(0, 200.0f, 0.0f, 0.7f);
    SetBand(1, 5000.0f, 0.0f, 0.7f);
    MultiBandEQ& eq = BuildEq(BandXml(0, "Peak") + BandXml(1, "Peak"), R"(pt-color="#FFFFFFFF")");
    CallEqSlot(eq, "SetPointsColor", std::string("ff00ff00"));
    EXPECT_EQ(eq.mPointStyle.mColour, 0xFF00FF00u);
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(MultiBandEQTestAccess::GetPoint(eq, i).GetStyle().mColour, 0xFF00FF00u);
    }
    // The outline ring of point 1 is green in the picture (a point of 64 pixels draws a circle
    // of 25.6 pixels at rest).
    const juce::Image picture = Picture(eq);
    const juce::Point<int> centre = Centre(MultiBandEQTestAccess::GetPoint(eq, 1));
    // The circle has a radius of 12.8 pixels, so 12 to the right of the centre falls on its
    // outline.
    const juce::Colour ring = picture.getPixelAt(centre.x + 12, centre.y);
    EXPECT_GT(ring.getGreen(), 150) << ring.toDisplayString(true);
    EXPECT_LT(ring.getRed(), 100);

    // A word, a wrong last digit, an empty text, nine digits where eight are the limit, and a
    // prefix with no digits after it.
    for (const std::string text : {"green", "ff00ff0g", "", "123456789", "0x"})
    {
        SCOPED_TRACE(text);
        // Without clearing, a message from the previous text would satisfy the checks below.
        mLog.Clear();
        CallEqSlot(eq, "SetPointsColor", text);
        CallEqSlot(eq, "SetAlphaColor", text);
        EXPECT_EQ(MultiBandEQTestAccess::GetPoint(eq, 0).GetStyle().mColour, 0xFF00FF00u);
        // The fill colour was not set in this test, so a refused text must leave it at the value
        // that stands for unset.
        EXPECT_EQ(MultiBandEQTestAccess::GetFillColour(eq).getARGB(),
                  MultiBandEQ::kUnsetFillColour);
        EXPECT_TRUE(
            mLog.Contains("gui", LogLevel::Error, "SetPointsColor: not a hexadecimal ARGB colour"));
        EXPECT_TRUE(
            mLog.Contains("gui", LogLevel::Error, "SetAlphaColor: not a hexadecimal ARGB colour"));
    }
}

// One way of setting the fill, by attributes, by the slot or by neither, with the colour and the
// edge alpha expected from it.
struct FillCase
{
    std::string mName;
    std::string mAttributes;
    // The slot's text, none when empty.
    std::string mSlot;
    juce::uint32 mColour;
    // The fill amount times 255, held to 0 at the lower end: 0.4 gives 102.
    juce::uint8 mEdgeAlpha;
};

std::ostream& operator<<(std::ostream& out, const FillCase& row)
{
    return out << row.mName;
}

class MultiBandEQFill : public MultiBandEQTest, public ::testing::WithParamInterface<FillCase>
{
};

// The fill colour comes from the slot or the attribute if either is set, otherwise from the
// foreground. The test checks the resolved colour and alpha first, then samples the gradient in
// the picture.
TEST_P(MultiBandEQFill, TheFillFadesFromTheEdgesToClearAtTheMiddle)
{
    const FillCase& row = GetParam();
    // +15 dB at 1 kHz with a narrow Q: the curve reaches the top edge there.
    SetBand(0, 1000.0f, 15.0f, 2.0f);
    MultiBandEQ& eq = BuildEq(BandXml(0, "Peak"), row.mAttributes);
    if (!row.mSlot.empty())
    {
        // Called after the build, so it overrides an alpha-color given as an attribute.
        CallEqSlot(eq, "SetAlphaColor", row.mSlot);
    }
    EXPECT_EQ(MultiBandEQTestAccess::GetEffectiveFillColour(eq).getARGB(), row.mColour);
    EXPECT_EQ(MultiBandEQTestAccess::GetEdgeFillAlpha(eq), row.mEdgeAlpha);

    // The point would cover the peak, right where the column is sampled.
    MultiBandEQTestAccess::GetPoint(eq, 0).setVisible(false);
    const juce::Image picture = Picture(eq);
    // Off the grid, beside the peak and below the stroke: the gradient's alpha falls linearly
    // from the edge alpha at the top to 0 at the middle (150.5), over black.
    const int x = static_cast<int>(NearestColumn(eq, 1000.0f)) + 1;
    // The stroke must be above the first sampled row, or its colour would be measured instead of
    // the fill.
    ASSERT_LT(MultiBandEQTestAccess::GetCurve(eq)[static_cast<size_t>(x)], 5.0f);
    const juce::Colour colour(row.mColour);
    // The rows run from near the top to just above the middle line, so both ends of the gradient
    // and its slope are covered.
    for (const int y : {20, 75, 130, 147})
    {
        SCOPED_TRACE(y);
        // At row 75 with an edge alpha of 102 this is 0.4 * (1 - 75 / 150.5), about 0.2, so a full
        // channel reads about 51.
        const float alpha = static_cast<float>(row.mEdgeAlpha) / 255.0f *
                            (1.0f - static_cast<float>(y) / (kEqHeight * 0.5f));
        const juce::Colour drawn = picture.getPixelAt(x, y);
        EXPECT_NEAR(drawn.getRed(), colour.getRed() * alpha, 4.0f);
        EXPECT_NEAR(drawn.getGreen(), colour.getGreen() * alpha, 4.0f);
        EXPECT_NEAR(drawn.getBlue(), colour.getBlue() * alpha, 4.0f);
    }
}

// Without an amount the fill uses 0.4, hence 102. The amount may be an expression, 2 * 0.5 being
// fully opaque, and a negative one ends at 0. The slot text 00FFFFFF takes the fill back to the
// foreground even though an attribute had set a colour.
INSTANTIATE_TEST_SUITE_P(
    Colours, MultiBandEQFill,
    ::testing::ValuesIn(std::vector<FillCase>{
        {"ForegroundWithoutAlphaColour", "", "", kForeground, 102},
        {"AlphaColourAndAmount", R"(alpha-color="#FF00FF00" pretty-alpha-amount="0.8")", "",
         0xFF00FF00u, 204},
        {"AlphaColourSlot", R"(pretty-alpha-amount="2 * 0.5")", "ff0000ff", 0xFF0000FFu, 255},
        {"SlotBackToTheForeground", R"(alpha-color="#FF00FF00")", "00FFFFFF", kForeground, 102},
        {"NoAlpha", R"(pretty-alpha-amount="-1")", "", kForeground, 0},
    }),
    [](const ::testing::TestParamInfo<FillCase>& row) { return row.param.mName; });

// One wrong configuration and the exact message it should cause, without the bracketed end that
// BuildError removes.
struct MultiBandErrorCase
{
    std::string mName;
    std::string mChildren;
    std::string mAttributes;
    std::string mError;
};

std::ostream& operator<<(std::ostream& out, const MultiBandErrorCase& row)
{
    return out << row.mName;
}

class MultiBandEQErrors : public MultiBandEQTest,
                          public ::testing::WithParamInterface<MultiBandErrorCase>
{
};

// A configuration that is accepted gives an empty text and fails here too, so a check that goes
// missing is noticed.
TEST_P(MultiBandEQErrors, ConfigurationErrorsAreRefusedWithTheirTexts)
{
    const MultiBandErrorCase& row = GetParam();
    EXPECT_EQ(BuildError(row.mChildren, row.mAttributes), row.mError);
}

// The smallest band that builds. It has to stand above the instantiation that copies it, since
// objects in one file are initialised in order. Repeating it gives several bands on the same two
// parameters.
const std::string kPeak0 = R"(<band type="Peak"><multiple_params title="Freq" param="F0"/>
    <multiple_params title="Gain" param="G0"/></band>)";

// The six parameters include a title that is not a role, yet the count is what gets reported. Band
// types are matched with their case, so "peak" is unknown. The unknown role refers to a parameter
// that exists, so its title alone is at fault.
INSTANTIATE_TEST_SUITE_P(
    Refusals, MultiBandEQErrors,
    ::testing::ValuesIn(std::vector<MultiBandErrorCase>{
        {"SixParameters",
         R"(<band type="Peak"><multiple_params title="Freq" param="F0"/>
            <multiple_params title="Gain" param="G0"/><multiple_params title="Q" param="Q0"/>
            <multiple_params title="Active" param="A0"/><multiple_params title="FreqControl"
            param="F1"/><multiple_params title="Other" param="G1"/></band>)",
         "", "[MultiBandEQ] Too many parameters for a band."},
        {"NoFreq", R"(<band type="Peak"><multiple_params title="Gain" param="G0"/></band>)", "",
         "[MultiBandEQ] Unable to find mandatory parameter(s) : Freq."},
        {"NoGain",
         R"(<band type="Peak"><multiple_params title="Freq" param="F0"/>
            <multiple_params title="Q" param="Q0"/></band>)",
         "", "[MultiBandEQ] Unable to find mandatory parameter(s) : Gain."},
        {"LowerCaseType",
         R"(<band type="peak"><multiple_params title="Freq" param="F0"/>
            <multiple_params title="Gain" param="G0"/></band>)",
         "", "[MultiBandEQ] Unknown band type : peak."},
        {"NoType",
         R"(<band><multiple_params title="Freq" param="F0"/>
            <multiple_params title="Gain" param="G0"/></band>)",
         "", "Attribute (type) required not defined"},
        {"EditedBandOfFourValues",
         kPeak0 + kPeak0 + kPeak0 + R"(<multiple_params title="EditedBand" param="EB4"/>)", "",
         "multibandeq E: the number of bands (3) must match the number of values in the "
         "EditedBand param (4)."},
        {"UnknownRole", kPeak0 + R"(<multiple_params title="Bands" param="EB"/>)", "",
         "E : unsupported parameter Bands"},
    }),
    [](const ::testing::TestParamInfo<MultiBandErrorCase>& row) { return row.param.mName; });

// Shows that the two attributes go through the expression evaluator: 1.5 * 2 arrives as 3, and a
// bad expression stops the build.
TEST_F(MultiBandEQTest, NumericAttributesAreExpressionsWithTheEvaluatorsErrors)
{
    MultiBandEQ& eq = BuildEq(kPeak0, R"(line-thickness="1.5 * 2" pretty-alpha-amount="0.4")");
    EXPECT_FLOAT_EQ(MultiBandEQTestAccess::GetLineThickness(eq), 3.0f);
    EXPECT_FLOAT_EQ(MultiBandEQTestAccess::GetFillAlpha(eq), 0.4f);
    EXPECT_EQ(MultiBandEQTestAccess::GetGridColour(eq).getARGB(), kBandGrid);
    for (const char* attribute : {"line-thickness", "pretty-alpha-amount"})
    {
        SCOPED_TRACE(attribute);
        const std::string error = BuildError(kPeak0, std::string(attribute) + R"(="2 $ 3")");
        // Only the parts that matter are matched, the reason and the offending expression, as the
        // evaluator's message may hold more around them.
        EXPECT_THAT(error, ::testing::HasSubstr("Unknown character or missing operator"));
        EXPECT_THAT(error, ::testing::HasSubstr("2 $ 3"));
    }
}

// A predefined style supplies attributes that the element lacks, but not the grid colour.
TEST_F(MultiBandEQTest, TheGridColourIsReadFromTheElementOnly)
{
    // BuildEq does not fit here: it writes a grid colour into the element and makes a new builder,
    // while the style has to be registered with this builder before it builds.
    mBuilder = std::make_unique<ScreenUiBuilder>(mRoot, mModel);
    // Held in a local until the test ends, because the style is registered through a pointer to a
    // node inside this document.
    const std::unique_ptr<XmlDocument> style = ParseXmlString(
        R"(<predefined-style title="S" grid-color="#FF00FF00" pretty-alpha-amount="0.2"/>)");
    mBuilder->GetShared().AddPredefinedStyle("S", style->mFirstNode);
    mBuilder->Build(
        R"(<gui><multibandeq title="E" x="0" y="0" w="300" h="100" predefined-style="S">)" +
        kPeak0 + "</multibandeq></gui>");
    auto* eq = dynamic_cast<MultiBandEQ*>(mBuilder->Find("E"));
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(MultiBandEQTestAccess::GetGridColour(*eq).getARGB(), 0xFF000000u)
        << "the default, not the style's";
    // Proves that the style was found and applied, so the default grid colour above is not just
    // the result of a style that failed to load.
    EXPECT_FLOAT_EQ(MultiBandEQTestAccess::GetFillAlpha(*eq), 0.2f) << "the style's";
}
} // namespace
} // namespace Kestavo::ScreensTest
