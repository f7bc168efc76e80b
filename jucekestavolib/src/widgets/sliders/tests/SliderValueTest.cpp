#include "LogCapture.h"
#include "ScopedLocale.h"
#include "SliderFixture.h"
#include "math/FloatToString.h"
#include "widgets/sliders/ISlider.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::ControlledParamInfo;
using DeclarativeUI::RegistryEntry;
using ::testing::HasSubstr;
using TestSupport::SliderFixture;
using TestSupport::StandInSlider;
using TestSupport::TestParameter;

// These ids also appear as plain numbers in expected texts such as "scaled 5 6.00" and "SetValue 5
// 0.000000 notify", so a new number here has to be carried over there.
constexpr int32_t kValueMain = 5;
constexpr int32_t kValueSecond = 6;

/** A plain range over min .. max with the two precisions. */
MappingTools::ValueRange Range(float min, float max, int precision, int finePrecision)
{
    MappingTools::ValueRange range(min, max, 1, 1.0f);
    range.SetPrecision(precision);
    range.SetFinePrecision(finePrecision);
    return range;
}

// GoogleTest builds a new object of this class for every test, so parameter changes and recorded
// calls in the bench never reach the next test.
class SliderValueTest : public ::testing::Test
{
protected:
    // The main parameter exists before a test body runs, which lets the body adjust it before the
    // first slider is built.
    SliderValueTest() { mBench.mGenerator.AddParameter(kValueMain, "Cutoff"); }

    // Hands out the bench's own parameter by reference: fields set here are what the slider reads,
    // and its writes show up in the same object.
    TestParameter& Main() { return mBench.mGenerator.Parameter(kValueMain); }

    // The order of the ids matters: a new slider paints index 0, so the first id supplies the
    // value shown at the start.
    std::unique_ptr<StandInSlider> Make(const std::string& xml, std::vector<int32_t> ids = {})
    {
        return mBench.MakeSlider(xml, std::move(ids));
    }

    // The registry entry holds a pointer to the signal, so a connection made on the result reaches
    // the slider's own signal. The signature must be exactly the registered one, since any_cast
    // throws on any other type.
    template <class Signature>
    boost::signals2::signal<Signature>& Signal(ISlider& slider, const std::string& name)
    {
        RegistryEntry entry;
        EXPECT_TRUE(slider.GetSignal(name, entry)) << name;
        return *boost::any_cast<boost::signals2::signal<Signature>*>(entry.value);
    }

    // Unlike a signal, a slot is stored by value, so the caller gets a copy of the function object
    // that outlives the local entry. Here too the signature has to match exactly.
    template <class Signature>
    std::function<Signature> Slot(ISlider& slider, const std::string& name)
    {
        RegistryEntry entry;
        EXPECT_TRUE(slider.GetSlot(name, entry)) << name;
        return boost::any_cast<std::function<Signature>>(entry.value);
    }

    /** The controllers' writes ("SetValue ..."), in order. */
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const std::string& call : mBench.mGenerator.mCalls)
        {
            // Searching backwards from position 0 can match at the very start only, which makes
            // this a prefix test.
            if (call.rfind("SetValue ", 0) == 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }

    SliderFixture mBench;
};

TEST_F(SliderValueTest, ConstructionTakesTheParametersRangeAndSetsItsStartingValues)
{
    // Value and range are set before the slider is built, because the checks below are about what
    // construction copies from them.
    Main().mValue = 0.3f;
    Main().mRange = Range(0.0f, 10.0f, 1, 3);
    auto slider = Make(R"(<slider reverse="1" automatic-reset-ms="50"/>)");
    EXPECT_EQ(slider->mValueRange.GetPrecision(), 1);
    EXPECT_FLOAT_EQ(slider->mValueRange.GetMax(), 10.0f);
    // The slider is reversed, so the parameter's 0.3 becomes 1 - 0.3 = 0.7.
    EXPECT_FLOAT_EQ(slider->GetDragStartValue(), 0.7f) << "view orientation";
    EXPECT_FLOAT_EQ(slider->GetGhostValue(), -1.0f);
    EXPECT_EQ(slider->GetTargetedParamId(), -1);
    EXPECT_EQ(slider->GetViewDisplayMode(), 0);
    EXPECT_EQ(slider->GetPaintedIndex(), 0u);
    EXPECT_EQ(slider->GetDragEventType(), kSliderMouseDrag);
    EXPECT_TRUE(slider->IsTooltipAsPopup());
    EXPECT_TRUE(slider->GetPressClick());
    EXPECT_EQ(slider->GetResetTimer().GetDuration(), 50);
    EXPECT_FALSE(slider->GetResetTimer().isTimerRunning());
    EXPECT_FALSE(slider->GetHoverTimer().isTimerRunning());
    EXPECT_EQ(slider->GetViewName(), "slider");
    EXPECT_EQ(slider->GetTypeName(), "");

    // "mapping-precision" replaces the precisions; the fine one falls back to it.
    auto custom = Make(R"(<slider mapping-precision="2"/>)");
    // The parameter's own digits are 1 and 3; the attribute replaces both, while the maximum of 10
    // still comes from the parameter.
    EXPECT_EQ(custom->mValueRange.GetPrecision(), 2);
    EXPECT_EQ(custom->mValueRange.GetFinePrecision(), 2);
    EXPECT_FLOAT_EQ(custom->mValueRange.GetMax(), 10.0f);
    // Limits given in the XML win over the parameter's 0 .. 10.
    auto mapped = Make(R"(<slider mapping-min="-1" mapping-max="1"/>)");
    EXPECT_FLOAT_EQ(mapped->mValueRange.GetMin(), -1.0f) << "a custom mapping stays";
}

TEST_F(SliderValueTest, ReverseMirrorsTheViewButNotTheParameter)
{
    Main().mValue = 0.2f;
    auto slider = Make(R"(<slider reverse="1"/>)");
    EXPECT_FLOAT_EQ(slider->GetShownViewValue(), 0.8f);
    slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 100));
    // The pointer moves 25 pixels up, which raises the view by 0.1 from 0.8 to 0.9. The parameter
    // mirrors that and falls from 0.2 to 0.1.
    slider->mouseDrag(SliderFixture::MouseAt(*slider, 10, 75, {}, {10, 100}));
    EXPECT_NEAR(Main().mValue, 0.1f, 1e-6f) << "dragging up lowers the parameter";
    EXPECT_NEAR(slider->GetShownViewValue(), 0.9f, 1e-6f);
    // The setter takes and returns view values: 0.95 goes in and comes back, while the parameter
    // receives 1 - 0.95 = 0.05.
    EXPECT_NEAR(slider->SetNormalizedValue(0.95f, kValueMain, Main().mRange, false), 0.95f, 1e-6f)
        << "the returned view value rises";
    EXPECT_NEAR(Main().mValue, 0.05f, 1e-6f);
}

// Five items split 0 .. 1 into five equal bands, and the written value is the item's index divided
// by 4. So 0.19 * 5 = 0.95 is still item 0, 0.2 * 5 = 1 is item 1 and writes 0.25, and 0.6 * 5 = 3
// is item 3 and writes 0.75. The value 1.0 would give index 5 and is held at the last item, 4.
TEST_F(SliderValueTest, DiscreteParametersSnapToTheirItemsAndTellTheItem)
{
    Main().mItems = {"a", "b", "c", "d", "e"};
    auto slider = Make(R"(<slider/>)");
    std::vector<int> items;
    Signal<void(int)>(*slider, "DiscreteParameterValueChanged")
        .connect([&items](int item) { items.push_back(item); });

    const struct
    {
        float mValue;
        float mWritten;
    } rows[] = {{0.0f, 0.0f}, {0.19f, 0.0f}, {0.2f, 0.25f}, {0.6f, 0.75f}, {1.0f, 1.0f}};

    for (const auto& row : rows)
    {
        EXPECT_FLOAT_EQ(slider->SetMainNormalizedValue(row.mValue), row.mWritten) << row.mValue;
        EXPECT_FLOAT_EQ(Main().mValue, row.mWritten) << row.mValue;
    }
    // Item 0 is listed twice because the first two rows both land on it: the signal follows each
    // write, even when the item stays the same.
    EXPECT_EQ(items, (std::vector<int>{0, 0, 1, 3, 4}));

    // With a single item, an index divided by the count minus one would be 0 / 0, so this case
    // needs a fixed result.
    Main().mItems = {"only"};
    EXPECT_FLOAT_EQ(slider->SetMainNormalizedValue(0.9f), 0.0f) << "one item is always 0";
}

TEST_F(SliderValueTest, EveryWriteSendsTheScaledValueAndTheParameterSignals)
{
    // The scaled value expected for 0.75 is -12 + 0.75 * 24 = 6. The second parameter keeps its
    // default range, in which 0.5 stays 0.50.
    Main().mRange = Range(-12.0f, 12.0f, -1, -1);
    mBench.mGenerator.AddParameter(kValueSecond, "Resonance");
    auto slider = Make(R"(<slider/>)", {kValueMain, kValueSecond});
    std::vector<std::string> fired;
    Signal<void(double, double)>(*slider, "ValueScaledChanged")
        .connect(
            [&fired](double id, double plain)
            { fired.push_back("scaled " + FloatToString(id, 0) + " " + FloatToString(plain, 2)); });
    Signal<void(int, float)>(*slider, "ParameterValueChangedWithParamId")
        .connect(
            [&fired](int id, float value)
            { fired.push_back("withId " + std::to_string(id) + " " + FloatToString(value, 2)); });
    // The id -1 stands for the main parameter, which is why both signals report id 5.
    slider->SetNormalizedValue(0.75f, -1, Main().mRange, false);
    slider->SnapAndSetValue(0.5f, kValueSecond, true, false);
    // One shared list records both signals, so the check also fixes their order: for each write
    // the scaled value comes first, then the value with its id.
    EXPECT_EQ(fired, (std::vector<std::string>{"scaled 5 6.00", "withId 5 0.75", "scaled 6 0.50",
                                               "withId 6 0.50"}));
}

/** The precision scenario: a press takes the fine digits, a coarse write keeps them, a reset
    double click drops them. */
void ExpectPrecisionKeepsFineDigits(SliderFixture& bench)
{
    TestParameter& main = bench.mGenerator.Parameter(kValueMain);
    main.mRange = Range(0.0f, 10.0f, 1, 3);
    main.mValue = 0.4237f;
    main.mDefault = 0.5f;
    main.mResetable = true;
    auto slider = bench.MakeSlider(R"(<slider/>)");
    slider->mouseDown(SliderFixture::MouseAt(*slider, 10, 100));
    // The parameter stands at 0.4237 * 10 = 4.237. One coarse digit gives 4.2, and the remaining
    // 0.037 is kept by the press.
    EXPECT_NEAR(slider->GetPrecisionRemainder(), 0.037f, 1e-5f);
    slider->mouseUp(SliderFixture::MouseAt(*slider, 10, 100));

    // 0.529 is 5.29 in the range, rounded to 5.3; the kept 0.037 is added again and gives 5.337.
    // The write comes after the button is up, so the release must not drop the remainder.
    slider->SetMainNormalizedValue(0.529f);
    EXPECT_NEAR(main.mRange.FromNormalized(main.mValue), 5.337f, 1e-4f);
    EXPECT_EQ(slider->GetWidgetValueText(kValueMain), "5.337");

    // The reset goes to the default of 0.5 and clears the remainder, so the same write of 0.529
    // now ends at the plain 5.3.
    slider->mouseDoubleClick(SliderFixture::MouseAt(*slider, 10, 100));
    EXPECT_EQ(slider->GetPrecisionRemainder(), 0.0f);
    EXPECT_FLOAT_EQ(main.mValue, 0.5f);
    slider->SetMainNormalizedValue(0.529f);
    EXPECT_NEAR(main.mRange.FromNormalized(main.mValue), 5.3f, 1e-4f);
    EXPECT_EQ(slider->GetWidgetValueText(kValueMain), "5.3");
}

TEST_F(SliderValueTest, ACoarseWriteKeepsTheFineDigitsOfThePress)
{
    ExpectPrecisionKeepsFineDigits(mBench);
}

TEST_F(SliderValueTest, ACoarseWriteKeepsTheFineDigitsUnderAGermanHost)
{
    // German number formatting uses a decimal comma. The scenario expects the same texts with a
    // point, so neither rounding nor display may depend on the host's locale.
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8", LC_ALL, true);
    ExpectPrecisionKeepsFineDigits(mBench);
}

// One snap mode and, for the main and the second parameter, whether a write is expected to be
// rounded.
struct SnapCase
{
    const char* mMode;
    bool mMainRounded;
    bool mSecondRounded;
};

TEST_F(SliderValueTest, SnapToPrecisionChoosesWhichParametersAreRounded)
{
    Main().mRange = Range(0.0f, 10.0f, 1, 1);
    mBench.mGenerator.AddParameter(kValueSecond, "Resonance").mRange = Range(0.0f, 10.0f, 1, 1);
    const SnapCase rows[] = {{"all", true, true},
                             {"none", false, false},
                             {"main", true, false},
                             {"features", false, true}};
    for (const SnapCase& row : rows)
    {
        // The mode is given in the XML, so every row needs a slider of its own. The parameters are
        // shared between the rows, but both are written again before they are read.
        auto slider = Make(std::string(R"(<slider snap-to-precision=")") + row.mMode + "\"/>",
                           {kValueMain, kValueSecond});
        // 0.4237 is 4.237 in the range of 0 .. 10; one digit leaves 4.2, which is 0.42 normalized.
        // Where the mode excludes the parameter, 0.4237 arrives unchanged.
        slider->SnapAndSetValue(0.4237f, kValueMain, false, false);
        slider->SnapAndSetValue(0.4237f, kValueSecond, false, false);
        EXPECT_NEAR(Main().mValue, row.mMainRounded ? 0.42f : 0.4237f, 1e-6f) << row.mMode;
        EXPECT_NEAR(mBench.mGenerator.Parameter(kValueSecond).mValue,
                    row.mSecondRounded ? 0.42f : 0.4237f, 1e-6f)
            << row.mMode;
    }
}

TEST_F(SliderValueTest, AnUnchangedViewValueRepaintsAndSendsNothing)
{
    Main().mValue = 0.3f;
    mBench.mGenerator.AddParameter(kValueSecond, "Resonance");
    auto slider = Make(R"(<slider/>)", {kValueMain, kValueSecond});
    int fired = 0;
    Signal<void(double)>(*slider, "ParameterValueChanged").connect([&fired](double) { ++fired; });
    // JUCE ignores repaint requests of an invisible component, so the slider is shown first. The
    // counter follows afterwards, which keeps the repaint caused by showing it out of the count.
    slider->setVisible(true);
    TestSupport::RepaintCounter& repaints = TestSupport::RepaintCounter::Install(*slider);

    // Both parameters still hold what they held at construction, so neither update may fire the
    // signal or ask for a repaint.
    slider->UpdateViewFromModel(kValueMain);
    slider->UpdateViewFromModel(kValueSecond);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(repaints.mRequests, 0);

    Main().mValue = 0.4f;
    slider->UpdateViewFromModel(kValueMain);
    EXPECT_EQ(fired, 1);
    EXPECT_FLOAT_EQ(slider->GetShownViewValue(), 0.4f);
    EXPECT_EQ(repaints.mRequests, 1);

    // The painted parameter alone refreshes the view.
    mBench.mGenerator.Parameter(kValueSecond).mValue = 0.9f;
    slider->UpdateViewFromModel(kValueSecond);
    EXPECT_EQ(fired, 1);
    // Painting index 1 changes the shown value from 0.4 to the 0.9 set above, which makes exactly
    // one more signal and one more repaint.
    slider->SetParamToPaint(1);
    EXPECT_EQ(fired, 2);
    EXPECT_FLOAT_EQ(slider->GetShownViewValue(), 0.9f);
    EXPECT_EQ(repaints.mRequests, 2);
}

TEST_F(SliderValueTest, MoveInParentFollowsTheParameter)
{
    Main().mValue = 0.25f;
    DeclarativeUI::SmartComponent parent("Parent");
    parent.setSize(20, 100);
    auto owned = Make(R"(<slider move-in-parent="1"/>)");
    owned->setSize(20, 20);
    // The raw pointer is taken before release() empties the owning pointer, because the test goes
    // on using the slider inside its parent.
    StandInSlider* slider = owned.get();
    parent.addChildComponent(slider);
    parent.AddSmartChild(owned.release());
    slider->UpdateViewFromModel(-1);
    // The parameter already holds 0.25, so it is moved to 0 first; the second write is then a real
    // change that has to move the slider.
    slider->SetMainNormalizedValue(0.0f);
    slider->SetMainNormalizedValue(0.25f);
    // The slider can travel 100 - 20 = 80 pixels, and higher values lie further up: (1 - 0.25) *
    // 80 = 60. The parent's child entry must record the same place as the component.
    EXPECT_EQ(slider->getY(), 60);
    ASSERT_EQ(parent.GetChildEntries().size(), 1u);
    EXPECT_DOUBLE_EQ(parent.GetChildEntries().front().mAbsoluteY, 60.0);

    DeclarativeUI::SmartComponent wide("Wide");
    wide.setSize(200, 20);
    auto horizontal = Make(R"(<slider move-in-parent="1" horizontal="1" reverse="1"/>)");
    horizontal->setSize(40, 20);
    StandInSlider* bar = horizontal.get();
    wide.addChildComponent(bar);
    wide.AddSmartChild(horizontal.release());
    // In the reversed view 0.25 means a parameter of 0.75. The travel is 200 - 40 = 160 pixels, so
    // the left edge lands at 0.75 * 160 = 120.
    bar->SetMainNormalizedValue(0.25f);
    EXPECT_EQ(bar->getX(), 120) << "the place follows the parameter, not the reversed view";
}

TEST_F(SliderValueTest, ValueBoundsFollowTheOrientation)
{
    auto slider = Make(R"(<slider/>)");
    slider->setSize(20, 200);
    // An 8 pixel marker leaves 200 - 8 = 192 pixels of travel. Vertically, 0.25 lies at 0.75 * 192
    // = 144 from the top; horizontally, further down, at 0.25 * 192 = 48 from the left.
    EXPECT_EQ(slider->GetValueBounds(0.25f, 8.0f), juce::Rectangle<float>(0, 144, 20, 8));
    slider->mOrientation = 1;
    slider->setSize(200, 20);
    EXPECT_EQ(slider->GetValueBounds(0.25f, 8.0f), juce::Rectangle<float>(48, 0, 8, 20));
    // The value 2 is neither vertical (0) nor horizontal (1), and the result is an empty rectangle
    // rather than a guess at one of them.
    slider->SetAttribute("horizontal", AttributeValue(int32_t{2}));
    EXPECT_TRUE(slider->GetValueBounds(0.25f, 8.0f).isEmpty());
}

TEST_F(SliderValueTest, TooltipRecordsAndValueTexts)
{
    Main().mValueText = "12";
    std::vector<ControlledParamInfo> list;
    Make(R"(<slider slider-tooltip="0"/>)")->GetControlledParamsInfo(list);
    EXPECT_TRUE(list.empty());
    // The @ marks where the parameter's text goes. The list is passed on from call to call and
    // still has one record each time, so a call replaces the old content instead of appending.
    Make(R"(<slider show-standard-tooltip="@ %"/>)")->GetControlledParamsInfo(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().mValueText, "12 %");
    Make(R"(<slider show-standard-tooltip="dB"/>)")->GetControlledParamsInfo(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.front().mValueText, "12") << "without @ nothing changes";

    // The slot replaces the text.
    auto slotted = Make(R"(<slider show-standard-tooltip="@ %"/>)");
    Slot<void(const std::string&)>(*slotted, "SetSliderTooltip")("[@]");
    slotted->GetControlledParamsInfo(list);
    EXPECT_EQ(list.front().mValueText, "[12]");
}

TEST_F(SliderValueTest, ValueTextsOfDiscreteAndContinuousParameters)
{
    Main().mItems = {"a", "b", "c", "d", "e"};
    Main().mValue = 0.5f;
    // 0.5 selects the middle of five items, index 2. The offset of 1 turns the shown number into
    // 3, but the label still takes the item's own text, "c".
    auto discrete = Make(R"(<slider discrete-value-offset="1"/>)");
    EXPECT_EQ(discrete->GetWidgetValueText(kValueMain), "3");
    EXPECT_FLOAT_EQ(discrete->GetDisplayedValue(kValueMain), 3.0f);
    EXPECT_EQ(discrete->GetValueLabel(kValueMain, true, true, 2), "c");

    Main().mItems.clear();
    Main().mRange = Range(0.0f, 10.0f, 1, 3);
    Main().mValue = 0.42f;
    Main().mUnit = "dB";
    auto continuous = Make(R"(<slider/>)");
    EXPECT_EQ(continuous->GetWidgetValueText(kValueMain), "4.2");
    EXPECT_EQ(continuous->GetValueLabel(kValueMain, true, true, 2), "4.2 dB");
    EXPECT_EQ(continuous->GetValueLabel(kValueMain, true, false, 2), "4.2");
    // With id -1 the label shows the normalized 0.42 with the three digits asked for, without the
    // parameter's range or unit.
    EXPECT_EQ(continuous->GetValueLabel(-1, true, true, 3), "0.420");
    EXPECT_NEAR(continuous->GetDisplayedValue(kValueMain), 4.2f, 1e-5f);

    // The own precision shows the value text when set.
    auto precise = Make(R"(<slider mapping-precision="2" mapping-precision-finetune="2"/>)");
    // The value changes after the slider was built and no view update follows, so the text must
    // come from the parameter as it is now: 4.237, rounded to 4.24.
    Main().mValue = 0.4237f;
    EXPECT_EQ(precise->GetWidgetValueText(kValueMain), "4.24");
}

TEST_F(SliderValueTest, DoubleClickResetsWhenTheControllerAllows)
{
    Main().mDefault = 0.3f;
    Main().mValue = 0.8f;
    Main().mResetable = true;
    auto slider = Make(R"(<slider/>)");
    slider->mouseDoubleClick(SliderFixture::MouseAt(*slider, 5, 5));
    EXPECT_FLOAT_EQ(Main().mValue, 0.3f);
    // The drag start moves along with the reset, so it no longer holds the 0.8 from before the
    // double click.
    EXPECT_FLOAT_EQ(slider->GetDragStartValue(), 0.3f);

    auto custom = Make(R"(<slider custom-reset-value="0.25"/>)");
    custom->mouseDoubleClick(SliderFixture::MouseAt(*custom, 5, 5));
    EXPECT_FLOAT_EQ(Main().mValue, 0.25f);

    auto reversed = Make(R"(<slider reverse="1"/>)");
    // The reversed view would show the default as 0.7; the parameter itself must still receive
    // 0.3.
    Main().mValue = 0.9f;
    reversed->mouseDoubleClick(SliderFixture::MouseAt(*reversed, 5, 5));
    EXPECT_FLOAT_EQ(Main().mValue, 0.3f) << "the default, whatever the orientation";

    // This slider was built while resets were allowed, so the refusal shows that the permission is
    // asked for at the double click and not remembered from construction.
    Main().mResetable = false;
    Main().mValue = 0.8f;
    slider->mouseDoubleClick(SliderFixture::MouseAt(*slider, 5, 5));
    EXPECT_FLOAT_EQ(Main().mValue, 0.8f) << "the controller refuses the reset";

    // Ctrl rounds the current value to the coarse precision.
    Main().mResetable = true;
    Main().mRange = Range(0.0f, 10.0f, 1, 3);
    Main().mValue = 0.4237f;
    auto rounding = Make(R"(<slider/>)");
    rounding->mouseDoubleClick(
        SliderFixture::MouseAt(*rounding, 5, 5, juce::ModifierKeys::ctrlModifier));
    // 4.237 is rounded to 4.2, hence 0.42. A plain reset would have written the default of 0.3
    // instead.
    EXPECT_NEAR(Main().mValue, 0.42f, 1e-6f);
}

TEST_F(SliderValueTest, HostValuesOutsideTheRangeAreShownClampedAndNeverWrittenBack)
{
    // Not a number fails every comparison, so limiting by less-than and greater-than alone would
    // let it through; the view has to show 0 for it.
    Main().mValue = std::nanf("");
    auto slider = Make(R"(<slider/>)");
    EXPECT_FLOAT_EQ(slider->GetShownViewValue(), 0.0f);
    Main().mValue = 1.5f;
    slider->UpdateViewFromModel(kValueMain);
    EXPECT_FLOAT_EQ(slider->GetShownViewValue(), 1.0f);
    EXPECT_EQ(slider->GetWidgetValueText(kValueMain), "1.00");
    EXPECT_TRUE(Writes().empty());

    TestSupport::LogCapture capture;
    slider->SetMainNormalizedValue(std::nanf(""));
    EXPECT_TRUE(Writes().empty()) << "not a number is never written";
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "not a number"));
    // A finite value below the range is limited to 0 and written. As this is the only write in the
    // list, it also confirms that the earlier calls sent none.
    slider->SetMainNormalizedValue(-3.0f);
    EXPECT_EQ(Writes(), std::vector<std::string>{"SetValue 5 0.000000 notify"});
}

TEST_F(SliderValueTest, SlotsRefuseIndexesOutsideTheListAndSwitchOptions)
{
    mBench.mGenerator.AddParameter(kValueSecond, "Resonance").mValue = 0.6f;
    auto slider = Make(R"(<slider use-wheel="1"/>)", {kValueMain, kValueSecond});
    TestSupport::LogCapture capture;
    const auto paint = Slot<void(int)>(*slider, "SetParamIdxToPaint");
    // Two parameters allow the indexes 0 and 1, so these calls try the first wrong index on either
    // side. Both must leave index 0 painted and log an error.
    paint(-1);
    paint(2);
    EXPECT_EQ(slider->GetPaintedIndex(), 0u);
    EXPECT_EQ(capture.Count("SetParamIdxToPaint: no parameter index -1"), 1u) << capture.Dump();
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error, "no parameter index 2 to paint"));
    paint(1);
    EXPECT_EQ(slider->GetPaintedIndex(), 1u);
    EXPECT_FLOAT_EQ(slider->GetShownViewValue(), 0.6f);

    // The argument is inverted against the member it sets: 1 turns the wheel off, 0 turns it on
    // again.
    Slot<void(int)>(*slider, "DisableWheel")(1);
    EXPECT_FALSE(slider->mUseWheel);
    Slot<void(int)>(*slider, "DisableWheel")(0);
    EXPECT_TRUE(slider->mUseWheel);
    EXPECT_EQ(slider->GetDragParamId(), -1);
    Slot<void(int)>(*slider, "Reverse")(1);
    EXPECT_TRUE(slider->mReverse);
    Slot<void(int)>(*slider, "Reverse")(0);
    EXPECT_FALSE(slider->mReverse);
}

TEST_F(SliderValueTest, GhostValuesAndRebindingThePaintedEntry)
{
    mBench.mGenerator.AddParameter(kValueSecond, "Resonance").mRange = Range(20.0f, 200.0f, 0, 1);
    mBench.mGenerator.AddParameter(7, "Drive").mRange = Range(-1.0f, 1.0f, 2, 3);
    auto slider = Make(R"(<slider/>)", {kValueMain, kValueSecond});
    // The second parameter is bound but not painted, so its new value becomes the ghost value,
    // which is -1 on a fresh slider.
    slider->OnParamValueChanged(kValueSecond, 0.7f);
    EXPECT_FLOAT_EQ(slider->GetGhostValue(), 0.7f);

    slider->OnParamIdChanged(1, 7);
    EXPECT_FLOAT_EQ(slider->mValueRange.GetMax(), 1.0f) << "index 1 is not painted";
    // Index 0 is the painted entry, so rebinding it must also bring in the new parameter's range
    // and precision: 200 as the maximum and 0 digits.
    slider->OnParamIdChanged(0, kValueSecond);
    EXPECT_FLOAT_EQ(slider->mValueRange.GetMax(), 200.0f);
    EXPECT_EQ(slider->mValueRange.GetPrecision(), 0);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The scale is the present height divided by the height at load: 200 / 100 = 2. A height of 0 at
// load would divide by zero, so the scale is then 1.
TEST_F(SliderValueTest, ASliderWithoutHeightAtLoadScalesByOne)
{
    Main().mValue = 0.5f;
    auto empty = mBench.MakeSlider(R"(<slider/>)", {}, 20, 0);
    EXPECT_EQ(empty->GetHeightAtLoad(), 0);
    empty->setSize(20, 200);
    EXPECT_FLOAT_EQ(empty->GetLoadHeightScale(), 1.0f);

    auto loaded = mBench.MakeSlider(R"(<slider/>)", {}, 20, 100);
    loaded->setSize(20, 200);
    EXPECT_FLOAT_EQ(loaded->GetLoadHeightScale(), 2.0f);

    // The release marker of a "value" release is sized from it: no division by zero.
    auto released = mBench.MakeSlider(R"(<slider drag-release-pos="value"/>)", {}, 20, 0);
    released->setSize(20, 200);
    released->mouseDown(SliderFixture::MouseAt(*released, 10, 100));
    // Moving 50 pixels down lowers the value by 0.2, from 0.5 to 0.3, and the release must leave
    // it there.
    released->mouseDrag(SliderFixture::MouseAt(*released, 10, 150, {}, {10, 100}));
    EXPECT_NO_THROW(released->mouseUp(SliderFixture::MouseAt(*released, 10, 150, {}, {10, 100})));
    EXPECT_NEAR(Main().mValue, 0.3f, 1e-6f);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
