// The bar that no parameter binds: drags in screen pixels, limits, painting, and presses that stay
// its own.

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "SliderFixture.h"
#include "widgets/sliders/IUncontrolledSlider.h"

#include <boost/any.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using TestSupport::SliderFixture;

/** Keeps its value and counts what the user chose. */
class ValueBar : public IUncontrolledSlider
{
public:
    ValueBar()
        : IUncontrolledSlider("Dispersion")
    {
    }

    float GetValue() override { return mValue; }

    void SetValue(float value) override
    {
        mValue = value;
        // Counts calls, not changes: writing the same value again adds one, while a test that
        // assigns mValue directly leaves the count alone.
        ++mSets;
    }

    float mValue = 0.0f;
    int mSets = 0;
};

class Listener : public DeclarativeUI::ISmartComponentListener
{
public:
    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) override
    {
        mCalls.push_back("down");
    }

    void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override
    {
        mCalls.push_back("up");
    }

    void onSmartComponentClicked(SmartComponent*, const juce::MouseEvent&) override
    {
        mCalls.push_back("click");
    }

    // Names of the callbacks in the order they arrived; it stays empty as long as the bar reports
    // nothing.
    std::vector<std::string> mCalls;
};

class UncontrolledSliderTest : public ::testing::Test
{
protected:
    // The tests call the mouse handlers directly, so a press at y = 200 reaches the bar although
    // it is only 20 high.
    UncontrolledSliderTest() { mBar.setBounds(0, 0, 100, 20); }

    juce::MouseEvent At(float y) { return SliderFixture::MouseAt(mBar, 10.0f, y); }

    SliderFixture mBench;
    ValueBar mBar;
};

TEST_F(UncontrolledSliderTest, DragsAddAHundredthPerPixelUpAndStopAtTheLimits)
{
    mBar.mValue = 0.5f;
    mBar.mouseDown(At(200.0f));
    EXPECT_TRUE(mBar.IsDragging());
    // 30 pixels up from the press: 0.5 + 30 * 0.01 = 0.8.
    mBar.mouseDrag(At(170.0f));
    EXPECT_NEAR(mBar.mValue, 0.8f, 1e-5f);
    mBar.mouseDrag(At(120.0f));
    EXPECT_FLOAT_EQ(mBar.mValue, 1.0f);
    mBar.mouseDrag(At(90.0f));
    EXPECT_FLOAT_EQ(mBar.mValue, 1.0f) << "further up stays at the top";
    // A drag counts from the event before it and from the limited value: 10 pixels down from y =
    // 90 gives 1.0 - 0.1 = 0.9. Counted from the press at y = 200 it would be 0.5 + 1.0 and still
    // sit at the limit.
    mBar.mouseDrag(At(100.0f));
    EXPECT_NEAR(mBar.mValue, 0.9f, 1e-5f) << "the first pixels back down count at once";
    mBar.mouseUp(At(100.0f));
    EXPECT_FALSE(mBar.IsDragging());
    EXPECT_NEAR(mBar.GetDragValue(), 0.9f, 1e-5f);

    mBar.SetBipolar(true);
    mBar.mValue = 0.2f;
    mBar.mouseDown(At(0.0f));
    // 150 pixels down asks for 0.2 - 1.5 = -1.3; a bipolar bar stops at -1.
    mBar.mouseDrag(At(150.0f));
    EXPECT_FLOAT_EQ(mBar.mValue, -1.0f);
    mBar.mouseUp(At(150.0f));

    // The release ended the drag. Comparing the count as well as the value also catches a write
    // that happens to repeat the old value.
    const int sets = mBar.mSets;
    mBar.mouseDrag(At(50.0f));
    EXPECT_EQ(mBar.mSets, sets) << "a drag without a press changes nothing";
    EXPECT_FLOAT_EQ(mBar.mValue, -1.0f);
}

TEST_F(UncontrolledSliderTest, APressEmitsNoSignalAndCallsNoListener)
{
    Listener listener;
    mBar.AddListener(&listener);
    DeclarativeUI::RegistryEntry entry;
    int fired = 0;
    ASSERT_TRUE(mBar.GetSignal("MouseDown", entry));
    // The entry holds a pointer to the signal, and any_cast throws unless the type named here
    // matches it exactly.
    boost::any_cast<boost::signals2::signal<void(const std::string&)>*>(entry.value)
        ->connect([&fired](const std::string&) { ++fired; });
    mBar.mouseDown(At(10.0f));
    mBar.mouseDrag(At(5.0f));
    mBar.mouseUp(At(5.0f));
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(listener.mCalls.empty());
    // The listener is a local and the bar a fixture member that outlives it, so it is taken off
    // before the body ends.
    mBar.RemoveListener(&listener);
}

struct BarCase
{
    bool mBipolar;
    int32_t mOrientation;
    float mValue;
    // The expected rectangle in the coordinates of a 100 x 100 bar; not to be confused with the
    // fixture's mBar, which is the widget.
    juce::Rectangle<float> mBar;
};

class UncontrolledSliderPaintTest : public UncontrolledSliderTest,
                                    public ::testing::WithParamInterface<BarCase>
{
};

TEST_P(UncontrolledSliderPaintTest, TheMagnitudeIsDrawnFromItsOrigin)
{
    const BarCase& row = GetParam();
    mBar.setBounds(0, 0, 100, 100);
    mBar.SetBipolar(row.mBipolar);
    mBar.SetOrientation(row.mOrientation);
    mBar.mValue = row.mValue;
    EXPECT_EQ(mBar.GetBarBounds(row.mValue), row.mBar);
    const juce::Image image = mBar.createComponentSnapshot(mBar.getLocalBounds(), true, 1.0f);
    // The centre is cut to whole pixels, 12.5 to 12, which still lies inside the narrowest bar of
    // 25.
    const juce::Point<int> inside = row.mBar.getCentre().toInt();
    EXPECT_EQ(image.getPixelAt(inside.x, inside.y), juce::Colour(0xFF00FFFFu));
}

// Unipolar bars start at the left or bottom edge and use the value's magnitude, so -0.5 fills 50
// of 100. Bipolar bars start in the middle and have 50 pixels per side: 0.5 fills 25 of them, to
// the right or upwards, and -0.5 the 25 on the other side.
INSTANTIATE_TEST_SUITE_P(Orientations, UncontrolledSliderPaintTest,
                         ::testing::Values(BarCase{false, 0, -0.5f, {0.0f, 0.0f, 50.0f, 100.0f}},
                                           BarCase{false, 0, 0.25f, {0.0f, 0.0f, 25.0f, 100.0f}},
                                           BarCase{true, 0, 0.5f, {50.0f, 0.0f, 25.0f, 100.0f}},
                                           BarCase{true, 0, -0.5f, {25.0f, 0.0f, 25.0f, 100.0f}},
                                           BarCase{false, 1, 0.25f, {0.0f, 75.0f, 100.0f, 25.0f}},
                                           BarCase{true, 1, 0.5f, {0.0f, 25.0f, 100.0f, 25.0f}},
                                           BarCase{true, 1, -0.5f, {0.0f, 50.0f, 100.0f, 25.0f}}));
} // namespace
} // namespace Kestavo::JuceKestavoLib
