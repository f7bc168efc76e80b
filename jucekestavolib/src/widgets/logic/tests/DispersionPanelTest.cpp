/*
 * Builds a dispersion panel from XML against an in-memory model, drives it with direct calls and
 * made-up mouse events, then checks the model's data, its call log and the painted pixels. The
 * fixture fills the model first; a test then builds the panel, often clears mCalls so that the log
 * starts at the action of interest, acts and compares. Two table-driven suites send parameter
 * lists and import texts through the same fixture. Voice values travel as raw float blocks, one
 * per target, so a write to one voice can be checked together with its neighbours.
 */
#include "widgets/logic/DispersionPanel.h"

#include "LogicBuildFixture.h"
#include "TempFolder.h"
#include "widgets/basic/Combobox.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/keyboards/Led.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::LogicWidgetsTest
{
namespace
{
using namespace JuceKestavoLib;

// The ids also appear as text in the expected call logs, such as "BeginEdit 11", so changing one
// means changing those strings too.
constexpr int32_t kSelection = 1;
constexpr int32_t kFirstTarget = 11;
constexpr int32_t kFirstLed = 21;

// Copies the floats in the machine's own byte order: 8 values give 32 bytes. The empty case skips
// memcpy because data() of an empty vector may be null, which memcpy must not receive even for a
// length of zero.
std::vector<uint8_t> Bytes(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(float));
    if (!values.empty())
    {
        std::memcpy(bytes.data(), values.data(), bytes.size());
    }
    return bytes;
}

// Inverse of Bytes. The division rounds down, so 10 bytes would give 2 floats and leave the last 2
// bytes out.
std::vector<float> Floats(const std::vector<uint8_t>& bytes)
{
    std::vector<float> values(bytes.size() / sizeof(float));
    if (!values.empty())
    {
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    }
    return values;
}

/**
 * The test model: "Dispersion_ParameterSelection" (1) with 4 items, four data targets
 * "Target_0" .. "Target_3" (11 .. 14) of one float per voice, and nine LED parameters
 * "Led_0" .. "Led_8" (21 .. 29).
 */
class DispersionPanelTest : public LogicBuildFixture
{
protected:
    DispersionPanelTest()
    {
        mRoot.setSize(1100, 250);
        // Four items go with the four targets, as the panel wants one target per item. Select
        // relies on this count when it scales an item index.
        mModel.AddParameter(kSelection, DispersionPanel::kSelectionName).mItems = {"A", "B", "C",
                                                                                   "D"};
        SetVoices(8);
        // One LED more than the eight voices, so the row with nine LEDs names parameters that
        // exist and is refused for its count.
        for (int j = 0; j < 9; ++j)
        {
            mModel.AddParameter(kFirstLed + j, "Led_" + std::to_string(j));
        }
    }

    /** Every target as a block of `voices` floats, target t holding t + 0.1 v for voice v. */
    void SetVoices(int voices)
    {
        // Target 2 with 8 voices gets 32 bytes holding 2.0, 2.1 and so on up to 2.7. The whole
        // number tells the target and the decimal tells the voice, so a value read from the wrong
        // place is easy to recognise.
        for (int t = 0; t < 4; ++t)
        {
            TestSupport::TestParameter& target =
                mModel.AddParameter(kFirstTarget + t, "Target_" + std::to_string(t));
            target.mIsData = true;
            target.mDataLength = voices * static_cast<int32_t>(sizeof(float));
            std::vector<float> values;
            for (int v = 0; v < voices; ++v)
            {
                values.push_back(static_cast<float>(t) + 0.1f * static_cast<float>(v));
            }
            target.mData = Bytes(values);
        }
    }

    // Lists the selection, then the targets, then the LEDs: Params(1) gives 1 + 4 + 1 = 6 entries.
    static std::string Params(int leds, bool withSelection = true, int targets = 4)
    {
        std::string text;
        if (withSelection)
        {
            text += R"(<multiple_params param="Dispersion_ParameterSelection"/>)";
        }
        for (int t = 0; t < targets; ++t)
        {
            text += R"(<multiple_params param="Target_)" + std::to_string(t) + R"("/>)";
        }
        for (int j = 0; j < leds; ++j)
        {
            text += R"(<multiple_params param="Led_)" + std::to_string(j) + R"("/>)";
        }
        return text;
    }

    static std::string Panel(int voices, const std::string& params)
    {
        return R"(<dispersion_panel title="P" x="0" y="0" w="1040" h="200" nb-voices=")" +
               std::to_string(voices) + R"(">)" + params + "</dispersion_panel>";
    }

    // Set the model up before this call, because the sliders already show the first target once
    // the panel is built.
    DispersionPanel& BuildPanel(int voices, int leds)
    {
        Build(Panel(voices, Params(leds)));
        return Find<DispersionPanel>("P");
    }

    std::vector<float> Target(int t) { return Floats(mModel.Parameter(kFirstTarget + t).mData); }

    // The model holds the selection scaled by the last index, here 3: item 2 becomes 2 / 3, about
    // 0.667. Both widgets are then told of the change by hand, the selector first and the panel
    // second.
    void Select(DispersionPanel& panel, int item)
    {
        mModel.Parameter(kSelection).mValue = static_cast<float>(item) / 3.0f;
        panel.GetSelector().UpdateViewFromModel(kSelection);
        panel.UpdateViewFromModel(kSelection);
    }

    // Matches at the start of an entry, since rfind with position 0 cannot look further on. A
    // short prefix counts more: "SetValue" also takes in "SetValueFromData 11 [".
    size_t CountCalls(const std::string& prefix) const
    {
        size_t count = 0;
        for (const std::string& call : mModel.mCalls)
        {
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }

    TestSupport::TempFolder mFolder;
};

struct ListCase
{
    const char* mWhat;
    int mVoices;
    int mLeds;
    bool mWithSelection;
    int mTargets;
    const char* mError; // empty: built
};

class DispersionPanelListTest : public DispersionPanelTest,
                                public ::testing::WithParamInterface<ListCase>
{
};

// These texts are searched for inside the build error, so what surrounds them may vary.
const char* const kNoSelection = "[DispersionPanel] Dispersion panel must define a discrete "
                                 "parameter named Dispersion_ParameterSelection";
const char* const kWrongSize =
    "[DispersionPanel] Dispersion panel must define as many parameter as the number of discrete "
    "value of Dispersion_ParameterSelection + 1. It can also defines nb-voices extra parameters "
    "for voice led feedbacks";

// A refused row ends at the error check because there is no panel to look up. An accepted row must
// have one slider per voice, while the LED count follows the list and may be zero.
TEST_P(DispersionPanelListTest, TheListHoldsTheSelectionTheTargetsAndOptionallyOneLedPerVoice)
{
    const ListCase& row = GetParam();
    const std::string error =
        BuildError(Panel(row.mVoices, Params(row.mLeds, row.mWithSelection, row.mTargets)));
    if (*row.mError != '\0')
    {
        EXPECT_NE(error.find(row.mError), std::string::npos) << row.mWhat << ": " << error;
        return;
    }
    ASSERT_EQ(error, "") << row.mWhat;
    DispersionPanel& panel = Find<DispersionPanel>("P");
    EXPECT_EQ(panel.GetTargetCount(), 4u);
    EXPECT_EQ(panel.GetSliderCount(), static_cast<size_t>(row.mVoices));
    EXPECT_EQ(panel.GetLedCount(), static_cast<size_t>(row.mLeds));
}

// An accepted list has 1 selection and 4 targets, with either no LEDs or one per voice: 5 or 13
// entries for eight voices. One LED too few gives 12 and one too many gives 14, and both are
// refused. With zero voices the two accepted totals are the same, 5.
const ListCase kListCases[] = {
    {"5 parameters, no LEDs", 8, 0, true, 4, ""},   {"13 parameters, 8 LEDs", 8, 8, true, 4, ""},
    {"6 parameters", 8, 1, true, 4, kWrongSize},    {"12 parameters", 8, 7, true, 4, kWrongSize},
    {"14 parameters", 8, 9, true, 4, kWrongSize},   {"4 parameters", 8, 0, true, 3, kWrongSize},
    {"no selection", 8, 0, false, 4, kNoSelection}, {"no voices, no LEDs", 0, 0, true, 4, ""},
};

INSTANTIATE_TEST_SUITE_P(Lists, DispersionPanelListTest, ::testing::ValuesIn(kListCases));

TEST_F(DispersionPanelTest, ASelectionWithoutItemsAndAMissingVoiceCountAreRefused)
{
    // The parameter still exists here but has no items, and that is refused with the same message
    // as a missing one.
    mModel.Parameter(kSelection).mItems.clear();
    EXPECT_NE(BuildError(Panel(8, Params(0))).find(kNoSelection), std::string::npos);
    // The items are put back so that the absent nb-voices is what the next build is refused for.
    mModel.Parameter(kSelection).mItems = {"A", "B", "C", "D"};
    EXPECT_EQ(BuildError(R"(<dispersion_panel title="P" x="0" y="0" w="10" h="10">)" + Params(0) +
                         "</dispersion_panel>"),
              "P: Attribute (nb-voices) required not defined");
}

TEST_F(DispersionPanelTest, TheChildrenHaveTheirNamesBoundsAndLooks)
{
    DispersionPanel& panel = BuildPanel(8, 8);
    // A missing child yields a rectangle of -1 values, so the comparison fails with a readable
    // message instead of a null pointer being used.
    const auto bounds = [&](const std::string& name)
    {
        DeclarativeUI::SmartComponent* child = panel.FindChildByName(name, false);
        return child != nullptr ? child->getBounds() : juce::Rectangle<int>(-1, -1, -1, -1);
    };
    EXPECT_EQ(bounds("P_ParameterSelection"), juce::Rectangle<int>(0, 0, 300, 75));
    EXPECT_EQ(bounds("P_ResetButton"), juce::Rectangle<int>(0, 120, 100, 70));
    EXPECT_EQ(bounds("P_ExportButton"), juce::Rectangle<int>(100, 120, 100, 70));
    EXPECT_EQ(bounds("P_ImportButton"), juce::Rectangle<int>(200, 120, 100, 70));
    // Voices stand in columns 90 apart from x = 320, each 70 wide. Voice 7 starts at 320 + 630 =
    // 950 and ends at 1020, inside the panel's width of 1040. Each LED lies 20 below its slider,
    // at y = 120.
    for (int j = 0; j < 8; ++j)
    {
        SCOPED_TRACE(j);
        EXPECT_EQ(bounds("Dispersion_Voice_" + std::to_string(j)),
                  juce::Rectangle<int>(320 + 90 * j, 0, 70, 100));
        EXPECT_EQ(bounds("P_VoiceLed_" + std::to_string(j)),
                  juce::Rectangle<int>(320 + 90 * j, 120, 70, 70));
        const DispersionSlider& slider = panel.GetSlider(static_cast<size_t>(j));
        EXPECT_TRUE(slider.IsBipolar());
        EXPECT_NE(slider.GetOrientation(), 0);
        EXPECT_EQ(slider.GetBarColour(), juce::Colour(0xFF555555u));
        EXPECT_TRUE(slider.isVisible());
    }
    EXPECT_EQ(panel.GetResetButton().GetText(), "RST");
    EXPECT_EQ(panel.GetExportButton().GetText(), "EXP");
    EXPECT_EQ(panel.GetImportButton().GetText(), "IMP");
    // Nothing was selected after the build, so this is voice 3 of target 0: 0 + 0.1 * 3, shown
    // with six decimals.
    EXPECT_EQ(panel.GetSlider(3).GetText(), "0.300000") << "loaded from the first target";
    const juce::Image picture = Paint(panel);
    SaveShot(picture, "dispersion-panel");
}

TEST_F(DispersionPanelTest, ChangingTheSelectorReloadsTheSlidersAndWritesNothing)
{
    DispersionPanel& panel = BuildPanel(8, 0);
    mModel.mCalls.clear();
    Select(panel, 2);
    EXPECT_EQ(panel.GetSelectedTarget(), 2);
    EXPECT_EQ(panel.GetSlider(0).GetText(), "2.000000");
    EXPECT_FLOAT_EQ(panel.GetSlider(5).GetValue(), 2.5f);
    // The prefix also covers SetValueFromData, so a zero rules out block writes as well.
    EXPECT_EQ(CountCalls("SetValue"), 0u) << ::testing::PrintToString(mModel.mCalls);
}

TEST_F(DispersionPanelTest, ADragWritesTheWholeBlockAtEachStepInsideOneGesture)
{
    DispersionPanel& panel = BuildPanel(8, 0);
    Select(panel, 1);
    Select(panel, 0);
    DispersionSlider& slider = panel.GetSlider(2);
    mModel.mCalls.clear();
    // In these events the first point is the current position and the second is where the press
    // began, which stays at y = 50 through the gesture.
    slider.mouseDown(EventOn(slider, {10.0f, 50.0f}, {10.0f, 50.0f}));
    slider.mouseDrag(EventOn(slider, {10.0f, 40.0f}, {10.0f, 50.0f}));
    slider.mouseDrag(EventOn(slider, {10.0f, 30.0f}, {10.0f, 50.0f}));
    slider.mouseUp(EventOn(slider, {10.0f, 30.0f}, {10.0f, 50.0f}));
    // Four entries are one begin, one block write for each of the two drags, and one end. The
    // release adds no write of its own.
    ASSERT_EQ(mModel.mCalls.size(), 4u) << ::testing::PrintToString(mModel.mCalls);
    EXPECT_EQ(mModel.mCalls.front(), "BeginEdit 11");
    EXPECT_EQ(mModel.mCalls.back(), "EndEdit 11");
    for (size_t i = 1; i <= 2; ++i)
    {
        EXPECT_EQ(mModel.mCalls[i].rfind("SetValueFromData 11 [", 0), 0u);
        EXPECT_NE(mModel.mCalls[i].find("] notify"), std::string::npos);
    }
    const std::vector<float> block = Target(0);
    ASSERT_EQ(block.size(), 8u);
    // Voice 2 starts at 0.2; going from y = 50 to y = 30 is 20 pixels up and adds 0.2.
    EXPECT_NEAR(block[2], 0.4f, 1e-5f);
    EXPECT_FLOAT_EQ(block[3], 0.3f) << "the other voices written as they were";
    EXPECT_EQ(slider.GetText(), "0.400000");

    // The bar stops at the top of its range.
    DispersionSlider& last = panel.GetSlider(7);
    // Voice 7 starts at 0.7. At the rate seen above, 0.01 per pixel, 80 pixels up would reach 1.5,
    // so a result of 1 shows the limit at work.
    last.mouseDown(EventOn(last, {10.0f, 90.0f}, {10.0f, 90.0f}));
    last.mouseDrag(EventOn(last, {10.0f, 10.0f}, {10.0f, 90.0f}));
    last.mouseUp(EventOn(last, {10.0f, 10.0f}, {10.0f, 90.0f}));
    EXPECT_FLOAT_EQ(Target(0)[7], 1.0f);
}

TEST_F(DispersionPanelTest, TheGestureEndsOnItsOwnTargetAndWhenThePanelGoesMidDrag)
{
    DispersionPanel& panel = BuildPanel(8, 0);
    Select(panel, 0);
    DispersionSlider& slider = panel.GetSlider(2);
    mModel.mCalls.clear();
    slider.mouseDown(EventOn(slider, {10.0f, 50.0f}, {10.0f, 50.0f}));
    // Another target chosen while the slider is held: the gesture begun is the one that ends.
    Select(panel, 1);
    slider.mouseUp(EventOn(slider, {10.0f, 50.0f}, {10.0f, 50.0f}));
    // Begin and end must pair up on id 11 although id 12 is the target shown at the release.
    // Ending 12 instead would leave 11 open and close a gesture that never began.
    EXPECT_EQ(CountCalls("BeginEdit 11"), 1u) << ::testing::PrintToString(mModel.mCalls);
    EXPECT_EQ(CountCalls("EndEdit 11"), 1u);
    EXPECT_EQ(CountCalls("EndEdit 12"), 0u);

    // Deleted while a slider is held (a rebuilt GUI): the open gesture still ends.
    DispersionSlider& held = panel.GetSlider(3);
    mModel.mCalls.clear();
    // Item 1 is still selected, so this press opens its gesture on id 12.
    held.mouseDown(EventOn(held, {10.0f, 50.0f}, {10.0f, 50.0f}));
    ASSERT_EQ(CountCalls("BeginEdit 12"), 1u);
    // The widgets are destroyed here while the model, which belongs to the fixture, lives on, so
    // its log can be read afterwards. The references panel, slider and held must not be used after
    // the children are deleted.
    mBuilder.reset();
    mRoot.DeleteAllSmartChildren();
    EXPECT_EQ(CountCalls("EndEdit 12"), 1u) << ::testing::PrintToString(mModel.mCalls);
}

TEST_F(DispersionPanelTest, ADoubleClickSetsTheVoiceToZeroAndWritesTheBlock)
{
    DispersionPanel& panel = BuildPanel(8, 0);
    DispersionSlider& slider = panel.GetSlider(4);
    mModel.mCalls.clear();
    // Voice 4 holds 0.4 before the click. Setting it to zero is a complete gesture by itself: one
    // begin, one write of the block, one end.
    slider.mouseDoubleClick(EventOn(slider, {5.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_EQ(slider.GetText(), "0.000000");
    EXPECT_FLOAT_EQ(Target(0)[4], 0.0f);
    EXPECT_FLOAT_EQ(Target(0)[5], 0.5f);
    EXPECT_EQ(CountCalls("SetValueFromData 11"), 1u);
    EXPECT_EQ(CountCalls("BeginEdit 11"), 1u);
    EXPECT_EQ(CountCalls("EndEdit 11"), 1u);
}

TEST_F(DispersionPanelTest, ResetWritesTheBlockOncePerSliderAndEndsAllZeros)
{
    DispersionPanel& panel = BuildPanel(8, 0);
    Select(panel, 3);
    mModel.mCalls.clear();
    panel.onSmartComponentClicked(&panel.GetResetButton(), EventOn(panel, {}, {}));
    // Each of the 8 sliders causes a write of the whole block, so the count is 8 and not 1. Item 3
    // stands for id 14.
    EXPECT_EQ(CountCalls("SetValueFromData 14"), 8u);
    EXPECT_EQ(Target(3), std::vector<float>(8, 0.0f));
    EXPECT_FLOAT_EQ(Target(2)[1], 2.1f) << "other targets untouched";
}

TEST_F(DispersionPanelTest, WithoutVoicesResetDoesNothingWhileExportAndImportStillWork)
{
    // The panel has no sliders, but the fixture's targets still hold 8 floats each. Export and
    // import work on those blocks, so the 9.0 values are replaced and voice 7 of target 1 comes
    // back as 1.7.
    DispersionPanel& panel = BuildPanel(0, 0);
    EXPECT_EQ(panel.GetSliderCount(), 0u);
    mModel.mCalls.clear();
    panel.ResetValues();
    EXPECT_TRUE(mModel.mCalls.empty());
    const juce::File file(mFolder.File("none.txt"));
    ASSERT_TRUE(panel.ExportToFile(file));
    mModel.Parameter(kFirstTarget + 1).mData = Bytes(std::vector<float>(8, 9.0f));
    ASSERT_TRUE(panel.ImportFromFile(file));
    EXPECT_NEAR(Target(1)[7], 1.7f, 1e-6f);
}

TEST_F(DispersionPanelTest, ExportThenImportRestoresEveryTargetToSixDecimals)
{
    DispersionPanel& panel = BuildPanel(8, 8);
    // These values exercise the rounding: 0.1234564 becomes 0.123456 in the text, and -0.0000004
    // rounds to zero but keeps its sign, hence "-0.000000". After the import the target holds the
    // rounded numbers.
    mModel.Parameter(kFirstTarget + 2).mData =
        Bytes({0.1234564f, -1.0f, 1.0f, 0.5f, -0.0000004f, 0.25f, -0.125f, 0.999999f});
    const juce::File file(mFolder.File("all.txt"));
    ASSERT_TRUE(panel.ExportToFile(file));
    const std::string text = TestSupport::TempFolder::Read(file.getFullPathName().toStdString());
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Target_0 : 0.000000, 0.100000, 0.200000, 0.300000, 0.400000, 0.500000, 0.600000, "
              "0.700000");
    // The newline on both sides makes the match cover a complete line, so an extra value at its
    // end would fail.
    EXPECT_NE(text.find("\nTarget_2 : 0.123456, -1.000000, 1.000000, 0.500000, -0.000000, "
                        "0.250000, -0.125000, 0.999999\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Led_"), std::string::npos) << "only the targets";

    for (int t = 0; t < 4; ++t)
    {
        // No exported block contains 7.0, so a value that the import left out would stand out.
        mModel.Parameter(kFirstTarget + t).mData = Bytes(std::vector<float>(8, 7.0f));
    }
    ASSERT_TRUE(panel.ImportFromFile(file));
    EXPECT_FLOAT_EQ(Target(2)[0], 0.123456f);
    EXPECT_FLOAT_EQ(Target(2)[6], -0.125f);
    EXPECT_FLOAT_EQ(Target(3)[7], 3.7f);
    EXPECT_FLOAT_EQ(Target(0)[0], 0.0f);
    EXPECT_EQ(panel.GetSlider(1).GetText(), "0.100000") << "the shown target reloaded";
}

TEST_F(DispersionPanelTest, ATwoVoiceBlockIsOneLineOfTwoValues)
{
    // Shrinks the blocks to 2 floats before the build, so that target length and voice count
    // agree. Target 0 gets its own values afterwards, because SetVoices fills all four blocks.
    SetVoices(2);
    mModel.Parameter(kFirstTarget).mData = Bytes({0.25f, -0.125f});
    DispersionPanel& panel = BuildPanel(2, 0);
    const juce::File file(mFolder.File("two.txt"));
    ASSERT_TRUE(panel.ExportToFile(file));
    const std::string text = TestSupport::TempFolder::Read(file.getFullPathName().toStdString());
    EXPECT_EQ(text.substr(0, text.find('\n')), "Target_0 : 0.250000, -0.125000");
}

struct ImportCase
{
    const char* mWhat;
    std::string mContent;
    std::vector<float> mTarget0; // after the import; the initial block is 0.0 .. 0.7
};

class DispersionPanelImportTest : public DispersionPanelTest,
                                  public ::testing::WithParamInterface<ImportCase>
{
};

TEST_P(DispersionPanelImportTest, ImportLinesWriteWhatTheyCanAndNoMore)
{
    const ImportCase& row = GetParam();
    DispersionPanel& panel = BuildPanel(8, 0);
    const juce::File file(mFolder.Write("in.txt", row.mContent));
    // The import is expected to succeed for every row, including those that write nothing: a
    // skipped line does not make the file fail. The effect is judged by the block, whose size must
    // stay 8.
    EXPECT_TRUE(panel.ImportFromFile(file)) << row.mWhat;
    const std::vector<float> block = Target(0);
    ASSERT_EQ(block.size(), row.mTarget0.size()) << row.mWhat;
    for (size_t k = 0; k < block.size(); ++k)
    {
        EXPECT_NEAR(block[k], row.mTarget0[k], 1e-6f) << row.mWhat << " voice " << k;
    }
}

// Must stay above the table, which copies it while the globals are initialised in order of
// definition. A later test compares it exactly, which works because 0.1f * v rounds to the same
// float as the literals here.
const std::vector<float> kInitial{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};

// A line counts as a whole: in "1, abc, 3" the valid 1 is not written either, and 1e60 fails the
// same way, since a float ends near 3.4e38. A short list changes the leading voices, and a long
// one is cut at the 8 the target holds. "Target_0:1" lacks the spaces around the colon and writes
// nothing. In the UTF-8 row, 0xC3 announces a second byte that 0x28 cannot be, yet the later
// Target_0 line is still read.
const ImportCase kImportCases[] = {
    {"fewer values leave the rest",
     "Target_0 : 1.5, -2\n",
     {1.5f, -2.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}},
    {"more values than the target holds", "Target_0 : 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9\n",
     std::vector<float>(8, 9.0f)},
    {"a value that does not convert writes nothing", "Target_0 : 1, abc, 3\n", kInitial},
    {"an out of range value writes nothing", "Target_0 : 1, 1e60\n", kInitial},
    {"nothing after the separator", "Target_0 : \n", kInitial},
    {"an unknown name is skipped", "Other : 1, 2\nTarget_0:1\n", kInitial},
    {"Windows line ends", "Target_0 : 4, 5\r\n", {4.0f, 5.0f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}},
    {"invalid UTF-8 and a long line",
     "\xC3\x28\xFF : 1\n" + std::string(300000, 'x') + "\nTarget_0 : 6\n",
     {6.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}},
    {"the selection and the LEDs are no targets", "Dispersion_ParameterSelection : 1\n", kInitial},
};

INSTANTIATE_TEST_SUITE_P(Lines, DispersionPanelImportTest, ::testing::ValuesIn(kImportCases));

TEST_F(DispersionPanelTest, AnImportFileAboveOneMebibyteIsRefusedWithALoggedError)
{
    DispersionPanel& panel = BuildPanel(8, 0);
    // The first line takes 13 bytes, so the file is 13 bytes above 1048576. That line is valid by
    // itself: if part of the file were imported, voice 0 would become 5 and the comparison with
    // kInitial would fail.
    const juce::File big(
        mFolder.Write("big.txt", "Target_0 : 5\n" + std::string(1024 * 1024, 'x')));
    mLog.Clear();
    EXPECT_FALSE(panel.ImportFromFile(big));
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, "import refused")) << mLog.Dump();
    EXPECT_EQ(Target(0), kInitial);
    EXPECT_FALSE(panel.ImportFromFile(juce::File(mFolder.File("missing.txt"))));
}

TEST_F(DispersionPanelTest, AnExportFileThatCannotBeOpenedIsSkipped)
{
    DispersionPanel& panel = BuildPanel(8, 0);
    // Since "plain" is a file, nothing can be opened beneath it as if it were a folder. The read
    // at the end shows that the failed export left its content alone.
    mFolder.Write("plain", "x");
    EXPECT_FALSE(panel.ExportToFile(juce::File(mFolder.File("plain/inside.txt"))));
    EXPECT_EQ(TestSupport::TempFolder::Read(mFolder.Path() / "plain"), "x");
}

TEST_F(DispersionPanelTest, EachVoiceLedLightsWhenItsParameterRises)
{
    DispersionPanel& panel = BuildPanel(8, 8);
    const juce::Image before = Paint(panel);
    // Painted nothing before the first update: the panel's black canvas shows through.
    EXPECT_EQ(before.getPixelAt(320 + 90 * 3 + 35, 155), juce::Colour(0xFF000000u));
    // Every LED receives an update, so the dark ones have been given a 0 and are not merely
    // waiting for their first value.
    for (int j = 0; j < 8; ++j)
    {
        mModel.Parameter(kFirstLed + j).mValue = j == 3 ? 1.0f : 0.0f;
        panel.GetLed(static_cast<size_t>(j)).UpdateViewFromModel(kFirstLed + j);
    }
    const juce::Image lit = Paint(panel);
    SaveShot(lit, "dispersion-panel-led3");
    // The sample point is the centre of LED 3: x = 320 + 270 + 35 = 625 and y = 120 + 35 = 155.
    // Two pixels in from its left edge is still the frame, which stays black.
    EXPECT_EQ(lit.getPixelAt(320 + 90 * 3 + 35, 155), juce::Colour(0xFFFF0000u));
    EXPECT_EQ(lit.getPixelAt(320 + 90 * 3 + 2, 155), juce::Colour(0xFF000000u)) << "the frame";
    EXPECT_EQ(lit.getPixelAt(320 + 90 * 2 + 35, 155), juce::Colour(0xFF000000u)) << "voice 2 off";
}
} // namespace
} // namespace Kestavo::LogicWidgetsTest
