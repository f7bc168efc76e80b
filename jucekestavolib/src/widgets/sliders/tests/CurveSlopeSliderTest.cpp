// Curve slope sliders built by the GUI builder from inline GUI XML, their curves read as paths and
// from painted images (under the test script's Xvfb).

#include "widgets/sliders/views/CurveSlopeSlider.h"

#include "SliderFixture.h"
#include "TestUiBuilder.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/Sliders.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using TestSupport::SliderFixture;
using TestSupport::TestUiBuilder;

constexpr int32_t kCurveSlopeMain = 5;

// Build replaces the root and the builder, so use a returned slider before the next Build, not
// after it.
class CurveSlopeSliderTest : public ::testing::Test
{
protected:
    CurveSlopeSliderTest()
    {
        mBench.mGenerator.AddParameter(kCurveSlopeMain, "Slope").mValue = 0.5f;
    }

    /** A 100 x 60 `<curveslopeslider title="C" param="Slope" ...>` drawn in red, the parameter
        at value. */
    CurveSlopeSlider& Build(const std::string& attributes, float value)
    {
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setBounds(0, 0, 300, 300);
        mBuilder = std::make_unique<TestUiBuilder>(*mRoot);
        // The generator, the name lookup and the widget creators go in before the XML is built,
        // since building the slider needs them to resolve its tag and its parameter name.
        DeclarativeUI::SShared& shared = mBuilder->GetShared();
        shared.SetParameterControllerGenerator(&mBench.mGenerator);
        shared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                { return mBench.mGenerator.Lookup(name); });
        RegisterSliderWidgets(mBuilder->GetCreatorCatalogue());
        // Set ahead of the build so that the new slider starts with this value; no test here sends
        // it an update.
        mBench.mGenerator.Parameter(kCurveSlopeMain).mValue = value;
        mBuilder->Build(R"(<gui><curveslopeslider title="C" param="Slope" x="0" y="0" w="100"
                           h="60" text-color="#FF0000" )" +
                        attributes + "/></gui>");
        auto* curve = dynamic_cast<CurveSlopeSlider*>(mBuilder->Find("C"));
        // Null when no slider was built or it has another type; throwing fails the test with a
        // message instead of dereferencing null.
        if (curve == nullptr)
        {
            throw std::runtime_error("no curve slope slider built");
        }
        return *curve;
    }

    static bool Red(const juce::Image& image, int x, int y)
    {
        const juce::Colour pixel = image.getPixelAt(x, y);
        // getPixelAt gives unpremultiplied channels, so a half-covered edge pixel of the curve
        // still has red near 255 and is judged by its alpha of about 128.
        return pixel.getAlpha() > 100 && pixel.getRed() > 200 && pixel.getGreen() < 60;
    }

    static juce::Image Snapshot(CurveSlopeSlider& curve)
    {
        return curve.createComponentSnapshot(curve.getLocalBounds(), true, 1.0f);
    }

    // Declared first and so destroyed last: the builder's shared state is given a pointer to its
    // generator and a lookup that reads it.
    SliderFixture mBench;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestUiBuilder> mBuilder;
};

struct CornerCase
{
    const char* mName;
    std::string mAttributes;
    juce::Point<float> mStart;
    juce::Point<float> mEnd;
};

// GoogleTest finds this through argument-dependent lookup; a failure then shows the name and not
// the bytes of the row.
void PrintTo(const CornerCase& row, std::ostream* out)
{
    *out << row.mName;
}

class CurveSlopeCornerTest : public CurveSlopeSliderTest,
                             public ::testing::WithParamInterface<CornerCase>
{
};

// Margin 6 at scale 1: the square has side 48, x 26 .. 74, y 6 .. 54.
const CornerCase kCorners[] = {
    {"Rising", "", {26.0f, 54.0f}, {74.0f, 6.0f}},
    {"Falling", R"(rising="0")", {26.0f, 6.0f}, {74.0f, 54.0f}},
};

INSTANTIATE_TEST_SUITE_P(Orientations, CurveSlopeCornerTest, ::testing::ValuesIn(kCorners),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_P(CurveSlopeCornerTest, TheMiddleValueIsTheDiagonalOfTheSquare)
{
    const CornerCase& row = GetParam();
    CurveSlopeSlider& curve = Build(row.mAttributes, 0.5f);
    const juce::Path path = curve.GetCurvePath(0.5f);
    juce::Path::Iterator step(path);
    ASSERT_TRUE(step.next());
    EXPECT_EQ(step.elementType, juce::Path::Iterator::startNewSubPath);
    EXPECT_FLOAT_EQ(step.x1, row.mStart.x);
    EXPECT_FLOAT_EQ(step.y1, row.mStart.y);
    ASSERT_TRUE(step.next());
    EXPECT_EQ(step.elementType, juce::Path::Iterator::quadraticTo);
    // The control point halfway: a straight line.
    EXPECT_FLOAT_EQ(step.x1, 50.0f);
    // Centre of the square: (26 + 74) / 2 = 50 and (54 + 6) / 2 = 30, the same for both
    // orientations.
    EXPECT_FLOAT_EQ(step.y1, 30.0f);
    EXPECT_FLOAT_EQ(step.x2, row.mEnd.x);
    EXPECT_FLOAT_EQ(step.y2, row.mEnd.y);

    const juce::Image image = Snapshot(curve);
    // Rising gives (38, 42) and falling (38, 18), so this pixel tells the two diagonals apart
    // where the shared centre (50, 30) can't.
    const juce::Point<float> quarter = row.mStart + (row.mEnd - row.mStart) * 0.25f;
    EXPECT_TRUE(Red(image, 50, 30));
    EXPECT_TRUE(Red(image, static_cast<int>(quarter.x), static_cast<int>(quarter.y)));
    // x 10 and 90 are inside the component, which is 100 wide, but outside the square's 26 .. 74.
    EXPECT_FALSE(Red(image, 10, 30)) << "nothing beside the square";
    EXPECT_FALSE(Red(image, 90, 30));
}

// The probes are the halfway points of quadratics whose control point is a corner of the square.
// Rising at 0 with control (26, 6): x = 0.25 * 26 + 0.5 * 26 + 0.25 * 74 = 38 and y = 0.25 * 54 +
// 0.5 * 6 + 0.25 * 6 = 18.
TEST_F(CurveSlopeSliderTest, TheEndsOfTheRangeBowTowardsTheOtherCorners)
{
    // Rising at 0: through (38, 18), towards the top-left corner; the diagonal passes x 38 at
    // y 42.
    const juce::Image low = Snapshot(Build("", 0.0f));
    EXPECT_TRUE(Red(low, 38, 18));
    EXPECT_FALSE(Red(low, 38, 42));
    const juce::Image high = Snapshot(Build("", 1.0f));
    EXPECT_TRUE(Red(high, 62, 42)) << "towards the bottom-right corner";
    // Falling at 0: towards the bottom-left corner.
    const juce::Image falling = Snapshot(Build(R"(rising="0")", 0.0f));
    EXPECT_TRUE(Red(falling, 38, 42));
    EXPECT_FALSE(Red(falling, 38, 18));
}

TEST_F(CurveSlopeSliderTest, RisingSetsTheReverseFlag)
{
    EXPECT_TRUE(Build("", 0.5f).mReverse);
    // An explicit reverse doesn't override rising: the flag stays false.
    EXPECT_FALSE(Build(R"(rising="0" reverse="1")", 0.5f).mReverse);
    // The margin is an arithmetic expression, evaluated to 10 when the attribute is read.
    CurveSlopeSlider& read = Build(R"(margin="2*5" curve-size="3")", 0.5f);
    EXPECT_FLOAT_EQ(read.GetMargin(), 10.0f);
    EXPECT_FLOAT_EQ(read.GetCurveSize(), 3.0f);
    EXPECT_EQ(read.GetAttributeList().GetName(), "curveslopeslider");
    EXPECT_EQ(read.GetAttribute("margin").ToDouble(), 10.0);
}

TEST_F(CurveSlopeSliderTest, TheStrokeIsCurveSizeWide)
{
    // The diagonal's centre (50, 30); (52, 32) lies 2.8 pixels from it across the line.
    const juce::Image thin = Snapshot(Build(R"(curve-size="4")", 0.5f));
    EXPECT_TRUE(Red(thin, 50, 31));
    EXPECT_FALSE(Red(thin, 52, 32));
    const juce::Image wide = Snapshot(Build(R"(curve-size="10")", 0.5f));
    // Half of 10 is 5, which takes in the 2.8 pixels of (52, 32); (55, 35) is 7.1 pixels away and
    // stays outside. Half of 4 is 2, hence the miss above.
    EXPECT_TRUE(Red(wide, 52, 32));
    EXPECT_FALSE(Red(wide, 55, 35));
}

TEST_F(CurveSlopeSliderTest, TheTableListsTheCurveEntries)
{
    const AttributeList& list = CurveSlopeSlider::GetClassAttributeList();
    EXPECT_EQ(list.GetName(), "curveslopeslider");
    // Fatal, because the next line dereferences the entry.
    ASSERT_NE(list.Find("curve-size"), nullptr);
    EXPECT_DOUBLE_EQ(list.Find("curve-size")->mDefault.ToDouble(), 4.0);
    // The corner tests rely on this default: they give no margin and expect the square of margin
    // 6.
    EXPECT_DOUBLE_EQ(list.Find("margin")->mDefault.ToDouble(), 6.0);
    EXPECT_TRUE(list.Find("rising")->mDefault.ToBool());
    EXPECT_NE(list.Find("reverse"), nullptr);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
