// The custom reset on bare sliders of type "customreset" and "customresetfader" built from inline
// GUI XML: real double clicks that set "custom-reset-value" in place of the slider's own reset,
// Ctrl and the slot "UseCustomReset" that give the reset back to the slider, a parameter that is
// not resetable, and the attribute entry.

#include "widgets/sliders/features/WithCustomResetValue.h"

#include "LogCapture.h"
#include "SliderFeatureBench.h"

#include <boost/any.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using TestSupport::SliderFixture;

class WithCustomResetValueTest : public ::testing::Test
{
protected:
    WithCustomResetValueTest()
    {
        Main().mValue = 0.8f;
        Main().mDefault = 0.6f;
        Main().mResetable = true;
    }

    TestSupport::TestParameter& Main()
    {
        return mBench.mBench.mGenerator.Parameter(SliderFeatureBench::kMain);
    }

    ISlider& Make(const std::string& attributes, const std::string& type = "customreset")
    {
        ISlider* slider =
            mBench.Build(R"(<slider title="F" param="Cutoff" x="0" y="0" w="20" h="200" type=")" +
                         type + R"(" )" + attributes + "/>");
        EXPECT_NE(slider, nullptr);
        return *slider;
    }

    static void DoubleClick(ISlider& slider, int mods = 0)
    {
        slider.mouseDoubleClick(SliderFixture::MouseAt(
            slider, 10, 100, juce::ModifierKeys(mods | juce::ModifierKeys::leftButtonModifier)));
    }

    static void UseCustomReset(ISlider& slider, int use)
    {
        DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(slider.GetSlot("UseCustomReset", entry));
        boost::any_cast<std::function<void(int)>>(entry.value)(use);
    }

    SliderFeatureBench mBench;
};

TEST_F(WithCustomResetValueTest, ADoubleClickSetsTheCustomValueInPlaceOfTheSlidersReset)
{
    ISlider& slider = Make(R"(custom-reset-value="0.25")");
    auto& reset = dynamic_cast<WithCustomResetValue&>(slider);
    EXPECT_FLOAT_EQ(reset.GetResetValue(), 0.25f);
    EXPECT_TRUE(reset.UsesCustomReset());
    const float dragStart = slider.GetDragStartValue();
    DoubleClick(slider);
    EXPECT_FLOAT_EQ(Main().mValue, 0.25f);
    // The slider's own reset takes its result as the next drag's base; this one did not run.
    EXPECT_FLOAT_EQ(slider.GetDragStartValue(), dragStart);
}

TEST_F(WithCustomResetValueTest, CtrlGivesTheDoubleClickBackToTheSlider)
{
    ISlider& slider = Make(R"(custom-reset-value="0.25")");
    DoubleClick(slider, juce::ModifierKeys::ctrlModifier);
    // The slider's own reset with Ctrl keeps the value.
    EXPECT_FLOAT_EQ(Main().mValue, 0.8f);
    EXPECT_FLOAT_EQ(slider.GetDragStartValue(), 0.8f);
}

TEST_F(WithCustomResetValueTest, TheSlotSwitchesTheCustomResetOffAndOn)
{
    ISlider& slider = Make(R"(custom-reset-value="0.25")");
    // The feature's value differs from the slider's own "custom-reset-value" from here on, so
    // that the two resets can be told apart.
    slider.GetAttributeList().Find("custom-reset-value")->mSetter(slider, AttributeValue(0.9));
    UseCustomReset(slider, 0);
    EXPECT_FALSE(dynamic_cast<WithCustomResetValue&>(slider).UsesCustomReset());
    DoubleClick(slider);
    EXPECT_FLOAT_EQ(Main().mValue, 0.25f) << "the slider's own reset";
    EXPECT_FLOAT_EQ(slider.GetDragStartValue(), 0.25f);
    UseCustomReset(slider, -3);
    DoubleClick(slider);
    EXPECT_FLOAT_EQ(Main().mValue, 0.25f);
    UseCustomReset(slider, 2);
    DoubleClick(slider);
    EXPECT_FLOAT_EQ(Main().mValue, 0.9f) << "the feature's again";
}

TEST_F(WithCustomResetValueTest, WithoutItsOwnValueTheSlidersResetGoesToTheDefault)
{
    ISlider& slider = Make("");
    EXPECT_FLOAT_EQ(dynamic_cast<WithCustomResetValue&>(slider).GetResetValue(), 0.5f);
    DoubleClick(slider);
    EXPECT_FLOAT_EQ(Main().mValue, 0.5f);
    UseCustomReset(slider, 0);
    DoubleClick(slider);
    EXPECT_FLOAT_EQ(Main().mValue, 0.6f) << "the parameter's default";
}

TEST_F(WithCustomResetValueTest, AParameterThatIsNotResetableIsLeftAlone)
{
    Main().mResetable = false;
    for (const char* type : {"customreset", "customresetfader"})
    {
        SCOPED_TRACE(type);
        ISlider& slider = Make(R"(custom-reset-value="0.25" fader-size="10")", type);
        DoubleClick(slider);
        EXPECT_FLOAT_EQ(Main().mValue, 0.8f);
    }
}

TEST_F(WithCustomResetValueTest, TheFaderCompositionResetsToTheCustomValue)
{
    ISlider& slider = Make(R"(custom-reset-value="0.25" fader-size="10")", "customresetfader");
    DoubleClick(slider);
    EXPECT_FLOAT_EQ(Main().mValue, 0.25f);
}

TEST_F(WithCustomResetValueTest, TheResetValueIsTheAttributeEntry)
{
    ISlider& slider = Make(R"(custom-reset-value="0.25")");
    const AttributeEntry* entry = slider.GetAttributeList().Find("custom-reset-value");
    ASSERT_NE(entry, nullptr);
    EXPECT_DOUBLE_EQ(entry->mDefault.ToDouble(), 0.5);
    EXPECT_DOUBLE_EQ(entry->mGetter(slider).ToDouble(), 0.25);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
