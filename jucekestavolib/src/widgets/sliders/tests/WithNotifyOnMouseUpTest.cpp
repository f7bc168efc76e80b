// The two mouse notification features on bare sliders of type "mouseupnotifier" and
// "mousedownparam" built from inline GUI XML, read from the parameter model's call log: one write
// of the "secondary" parameter and one end of the gesture per release, the reversed slider, the
// double click, the flag parameter held at 1 between press and release, and the elements without
// their entries.

#include "widgets/sliders/features/WithNotifyOnMouseUp.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"
#include "widgets/sliders/features/WithMouseDownParam.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::LogCapture;
using TestSupport::SliderFixture;

// Feeds synthetic mouse events to a slider's handlers and judges the outcome by the parameter
// values and the generator's call log. The fixture seeds the parameters, Make or Build turns XML
// text into a slider, and At supplies the events. A test that counts calls takes Mark after the
// build and hands it to Calls, so that whatever the build logged stays out of the count. Tests of
// a refused element go through Build instead and expect a null slider plus an error in a
// LogCapture created beforehand.
constexpr int32_t kNotifySecondary = 21;
constexpr int32_t kFlag = 22;

class WithNotifyOnMouseUpTest : public ::testing::Test
{
protected:
    WithNotifyOnMouseUpTest()
    {
        // The start value 0.5, the default 0.3 and the 0 of the other two parameters all differ,
        // so a value found later tells where it was copied from.
        Param(SliderFeatureBench::kMain).mValue = 0.5f;
        Param(SliderFeatureBench::kMain).mDefault = 0.3f;
        Param(SliderFeatureBench::kMain).mResetable = true;
        mBench.mBench.mGenerator.AddParameter(kNotifySecondary, "Secondary").mValue = 0.0f;
        mBench.mBench.mGenerator.AddParameter(kFlag, "Flag").mValue = 0.0f;
    }

    // Hands out a reference, so assigning mValue through it changes the model directly and leaves
    // no entry in the call log.
    TestSupport::TestParameter& Param(int32_t id) { return mBench.mBench.mGenerator.Parameter(id); }

    static std::string Entry(const std::string& title, const std::string& param)
    {
        return R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
    }

    /** A 20 x 200 vertical bare slider whose parameters are the entries alone. */
    ISlider* Build(const std::string& type, const std::string& attributes,
                   const std::string& children)
    {
        // No param attribute is given, so the first entry gets index 0 and the second index 1,
        // which the index checks rely on.
        return mBench.Build(R"(<slider title="F" x="0" y="0" w="20" h="200" type=")" + type +
                            R"(" )" + attributes + ">" + children + "</slider>");
    }

    ISlider& Make(const std::string& type, const std::string& attributes,
                  const std::string& children)
    {
        ISlider* slider = Build(type, attributes, children);
        // A non-fatal check, because the ASSERT macros need a function returning void. An element
        // expected to fail has to go through Build.
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    /** The calls of the log that start with prefix, from the mark on. */
    std::vector<std::string> Calls(const std::string& prefix, size_t from = 0) const
    {
        std::vector<std::string> found;
        const std::vector<std::string>& calls = mBench.mBench.mGenerator.mCalls;
        // The start is capped at the log's size, so a mark past the end selects nothing instead of
        // forming an iterator out of range.
        std::copy_if(calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, calls.size())),
                     calls.end(), std::back_inserter(found),
                     [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
        return found;
    }

    size_t Mark() const { return mBench.mBench.mGenerator.mCalls.size(); }

    // A left-button event at x 10. The negative default of downY means the press was at y itself;
    // a drag passes the press position too, as in At(slider, 90, 100) for ten pixels above a press
    // at 100.
    static juce::MouseEvent At(ISlider& slider, float y, float downY = -1.0f)
    {
        return SliderFixture::MouseAt(slider, 10, y,
                                      juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                      {10.0f, downY < 0.0f ? y : downY});
    }

    SliderFeatureBench mBench;
};

TEST_F(WithNotifyOnMouseUpTest, TheReleaseWritesTheSecondaryParameterOnceAndEndsTheGesture)
{
    ISlider& slider =
        Make("mouseupnotifier", "", Entry("main", "Cutoff") + Entry("secondary", "Secondary"));
    EXPECT_EQ(dynamic_cast<WithNotifyOnMouseUp&>(slider).GetSecondaryIndex(), 1);
    const size_t mark = Mark();
    slider.mouseDown(At(slider, 100));
    slider.mouseDrag(At(slider, 90, 100));
    slider.mouseDrag(At(slider, 80, 100));
    EXPECT_TRUE(Calls("SetValue 21", mark).empty()) << "a drag writes the main parameter only";
    EXPECT_FALSE(Calls("SetValue 20", mark).empty());
    // Remembered before the release, because the release has to copy exactly this value into the
    // secondary parameter.
    const float dragged = Param(SliderFeatureBench::kMain).mValue;
    EXPECT_GT(dragged, 0.5f);
    slider.mouseUp(At(slider, 80, 100));
    EXPECT_EQ(Calls("SetValue 21", mark).size(), 1u);
    EXPECT_FLOAT_EQ(Param(kNotifySecondary).mValue, dragged);
    // Comparing whole lists shows that one gesture, the main parameter's, was opened and closed,
    // and that the secondary write brought none of its own.
    EXPECT_EQ(Calls("EndEdit", mark), std::vector<std::string>{"EndEdit 20"});
    EXPECT_EQ(Calls("BeginEdit", mark), std::vector<std::string>{"BeginEdit 20"});
}

TEST_F(WithNotifyOnMouseUpTest, AReversedSliderWritesTheMainParametersOwnValue)
{
    // Press and release are at the same spot, so the main parameter stays at 0.2 and the secondary
    // must receive that number, not the mirrored one the slider shows.
    Param(SliderFeatureBench::kMain).mValue = 0.2f;
    ISlider& slider = Make("mouseupnotifier", R"(reverse="1")",
                           Entry("main", "Cutoff") + Entry("secondary", "Secondary"));
    slider.mouseDown(At(slider, 100));
    slider.mouseUp(At(slider, 100));
    EXPECT_FLOAT_EQ(Param(kNotifySecondary).mValue, 0.2f) << "not 0.8";
}

TEST_F(WithNotifyOnMouseUpTest, ADoubleClickResetsTheMainAndWritesItsDefaultIntoTheSecondary)
{
    // 0.9 is neither the default 0.3 nor its mirror 0.7, so finding 0.3 afterwards proves a write
    // of the unmirrored value.
    Param(kNotifySecondary).mValue = 0.9f;
    ISlider& slider = Make("mouseupnotifier", R"(reverse="1")",
                           Entry("main", "Cutoff") + Entry("secondary", "Secondary"));
    const size_t mark = Mark();
    slider.mouseDoubleClick(At(slider, 100));
    EXPECT_FLOAT_EQ(Param(SliderFeatureBench::kMain).mValue, 0.3f) << "the slider's own reset";
    EXPECT_FLOAT_EQ(Param(kNotifySecondary).mValue, 0.3f);
    EXPECT_EQ(Calls("SetValue 21", mark).size(), 1u);
    // Just the double-click handler is called, without a press, so there is no gesture to end.
    EXPECT_TRUE(Calls("EndEdit", mark).empty());
}

TEST_F(WithNotifyOnMouseUpTest, ASliderWithoutASecondaryEntryIsRefused)
{
    LogCapture log;
    // The second entry is bound to the right parameter but titled "other": the title decides, not
    // the parameter.
    EXPECT_EQ(Build("mouseupnotifier", "", Entry("main", "Cutoff") + Entry("other", "Secondary")),
              nullptr);
    EXPECT_TRUE(
        log.Contains("gui", LogLevel::Error,
                     "(F) WithNotifyOnMouseUp requires a multiple-param with title \"secondary\" "))
        << log.Dump();
}

TEST_F(WithNotifyOnMouseUpTest, TheFlagParameterIsOneBetweenPressAndRelease)
{
    ISlider& slider =
        Make("mousedownparam", "", Entry("main", "Cutoff") + Entry("mouse-down-param", "Flag"));
    EXPECT_EQ(dynamic_cast<WithMouseDownParam&>(slider).GetMouseDownIndex(), 1);
    const size_t mark = Mark();
    slider.mouseDown(At(slider, 100));
    EXPECT_FLOAT_EQ(Param(kFlag).mValue, 1.0f);
    slider.mouseDrag(At(slider, 90, 100));
    EXPECT_FLOAT_EQ(Param(kFlag).mValue, 1.0f);
    EXPECT_GT(Param(SliderFeatureBench::kMain).mValue, 0.5f) << "the slider drags as usual";
    slider.mouseUp(At(slider, 90, 100));
    EXPECT_FLOAT_EQ(Param(kFlag).mValue, 0.0f);
    // Two writes in total, the 1 of the press and the 0 of the release; the drag in between adds
    // none.
    EXPECT_EQ(Calls("SetValue 22", mark).size(), 2u);
    EXPECT_EQ(Calls("EndEdit", mark), std::vector<std::string>{"EndEdit 20"})
        << "the release is the slider's";
}

TEST_F(WithNotifyOnMouseUpTest, AMouseDownSliderOfOneParameterDoesNothingMore)
{
    // The sole entry makes Cutoff both the slider's value and the mouse-down parameter. Writing
    // the flag would throw it from 0.5 to 1 and then to 0.
    ISlider& slider = Make("mousedownparam", "", Entry("mouse-down-param", "Cutoff"));
    EXPECT_EQ(slider.GetEntryCount(), 1u);
    const size_t mark = Mark();
    slider.mouseDown(At(slider, 100));
    slider.mouseUp(At(slider, 100));
    EXPECT_TRUE(Calls("SetValue", mark).empty());
    EXPECT_FLOAT_EQ(Param(SliderFeatureBench::kMain).mValue, 0.5f);
}

TEST_F(WithNotifyOnMouseUpTest, ASliderWithoutAMouseDownEntryIsRefused)
{
    LogCapture log;
    EXPECT_EQ(Build("mousedownparam", "", Entry("main", "Cutoff") + Entry("flag", "Flag")),
              nullptr);
    EXPECT_TRUE(log.Contains(
        "gui", LogLevel::Error,
        "(F) WithMouseDownParam requires a multiple-param with title \"mouse-down-param\" "))
        << log.Dump();
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
