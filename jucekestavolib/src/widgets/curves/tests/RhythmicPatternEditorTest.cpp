/*
 * Drives a rhythmic pattern editor, built from GUI XML with step buttons and two parameters, from
 * both sides: button clicks and length choices on one, model updates on the other. The pattern is
 * 17 bytes, the length first and then one on/off byte per step, so button index i belongs to byte
 * i + 1. The tests compare that array, the buttons' toggle and enabled states and the writes
 * logged by the model. The log is cleared before a step whose writes are checked on their own.
 * Parameter 60 is the usual pattern, 61 the length, and 62 and 63 are patterns of other sizes.
 */
#include "widgets/curves/RhythmicPatternEditor.h"

#include "BarEditorsFixture.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace Kestavo::CurvesTest
{
namespace
{
using JuceKestavoLib::Button;
using JuceKestavoLib::RhythmicPatternEditor;
using ::testing::HasSubstr;

/** Step buttons S1 .. S<count>, 20 pixels apart; those from S9 in a row panel of their own (the
    editor looks through its descendants). They answer clicks while disabled, so that a test can
    click a step beyond the length. */
std::string StepButtons(int count)
{
    // The column repeats every eight steps: S9 gives 20 * (8 % 8) = 0, the left end of the second
    // row. S17 gets the same place as S9, which does not matter because the tests send mouse
    // events straight to a button.
    const auto button = [](int i)
    {
        return R"(<button title="S)" + std::to_string(i) + R"(" x=")" +
               std::to_string(20 * ((i - 1) % 8)) +
               R"(" y="0" w="18" h="18" bg-color="#FF303030" bg-active-color="#FFE0A020")"
               R"( react-to-mouse-when-disabled="1"/>)";
    };
    std::string text;
    for (int i = 1; i <= std::min(count, 8); ++i)
    {
        text += button(i);
    }
    if (count > 8)
    {
        text += R"(<component title="Row2" x="0" y="20" w="160" h="20">)";
        for (int i = 9; i <= count; ++i)
        {
            text += button(i);
        }
        text += "</component>";
    }
    return text;
}

std::string PatternXml(const std::string& pattern, const std::string& length, int buttons = 16)
{
    std::string text = R"(<rhythmic-pattern-editor title="P" x="0" y="0" w="160" h="40">)";
    // An empty name leaves the whole element out, which is how the failure cases build an editor
    // that lacks a parameter.
    if (!pattern.empty())
    {
        text += R"(<multiple_params title="pattern" param=")" + pattern + R"("/>)";
    }
    if (!length.empty())
    {
        text += R"(<multiple_params title="length" param=")" + length + R"("/>)";
    }
    return text + StepButtons(buttons) + "</rhythmic-pattern-editor>";
}

class RhythmicPatternEditorTest : public BarEditorsFixture
{
protected:
    RhythmicPatternEditor& BuildEditor(const std::string& pattern = "PATTERN",
                                       const std::string& length = "LENGTH", int buttons = 16)
    {
        return BuildAs<RhythmicPatternEditor>(PatternXml(pattern, length, buttons), "P");
    }

    /** Sets the length parameter to an item and tells the editor, as the model does. */
    void ChooseLength(RhythmicPatternEditor& editor, float value)
    {
        // The value is a position among the items 4, 8 and 16: 0.0 chooses 4, 0.5 chooses 8 and
        // 1.0 chooses 16.
        mModel.Parameter(61).mValue = value;
        editor.UpdateViewFromModel(61);
    }

    // Stores the bytes in the model first, then announces the id, because the editor fetches the
    // data when it is told of the change. The id has to be the pattern parameter the editor was
    // built with.
    void LoadPattern(RhythmicPatternEditor& editor, int32_t id, std::vector<uint8_t> bytes)
    {
        mModel.Parameter(id).mData = std::move(bytes);
        editor.UpdateViewFromModel(id);
    }

    // Calls the button's handlers directly, so neither overlap nor a parent decides who gets the
    // click. A disabled step reacts only because its XML sets react-to-mouse-when-disabled.
    static void Click(Button& button)
    {
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        button.mouseDown(MouseAt(button, 5.0f, 5.0f, left));
        button.mouseUp(MouseAt(button, 5.0f, 5.0f, left));
    }

    /** The pattern writes the model logged, as "SetValueFromData 60 [..]". */
    std::vector<std::string> PatternWrites() const
    {
        std::vector<std::string> writes;
        std::copy_if(mModel.mCalls.begin(), mModel.mCalls.end(), std::back_inserter(writes),
                     [](const std::string& call)
                     { return call.rfind("SetValueFromData", 0) == 0; });
        // The prefix test leaves out the plain "SetValue 61 .." entries, so length writes are
        // checked separately in the full log.
        return writes;
    }

    /** The log text of a pattern write. */
    static std::string Sent(const RhythmicPatternEditor::Pattern& bytes)
    {
        std::string text = "SetValueFromData 60 [";
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            // Two hex digits and the terminating zero need three characters. A length of 16
            // appears as "10", and an empty step as "00".
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%02x", bytes[i]);
            text += (i == 0 ? "" : " ") + std::string(hex);
        }
        return text + "]";
    }
};

TEST_F(RhythmicPatternEditorTest, CollectsItsStepButtonsAndLengths)
{
    RhythmicPatternEditor& editor = BuildEditor("PATTERN", "LENGTH", 17);
    EXPECT_EQ(editor.GetLengths(), (std::vector<uint8_t>{4, 8, 16}));
    ASSERT_EQ(editor.GetStepButtons().size(), 16u) << "buttons beyond the sixteenth are no steps";
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(editor.GetStepButtons()[i]->getName().toStdString(), "S" + std::to_string(i + 1));
    }
    // All bytes are zero after the build, the length byte too, so the first length choice counts
    // as a change.
    EXPECT_EQ(editor.GetPattern(), RhythmicPatternEditor::Pattern{});
    // The seventeenth button is no step: its click sends nothing.
    auto* extra = dynamic_cast<Button*>(mBuilder->Find("S17"));
    ASSERT_NE(extra, nullptr);
    // Choosing a length sends the pattern by itself, so the log is cleared afterwards; otherwise
    // that write would hide whether the extra button sent one.
    ChooseLength(editor, 1.0f);
    mModel.mCalls.clear();
    Click(*extra);
    EXPECT_TRUE(PatternWrites().empty());
}

TEST_F(RhythmicPatternEditorTest, ALengthChoiceSendsThePatternAndDisablesTheStepsBeyondIt)
{
    RhythmicPatternEditor& editor = BuildEditor();
    ChooseLength(editor, 0.5f);
    EXPECT_EQ(editor.GetPattern()[0], 8);
    RhythmicPatternEditor::Pattern expected{};
    expected[0] = 8;
    // The log was not cleared after the build, so this exact match also shows that building sends
    // no pattern.
    EXPECT_EQ(PatternWrites(), (std::vector<std::string>{Sent(expected)})) << "not notifying";
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(editor.GetStepButtons()[i]->isEnabled(), i < 8) << "step " << i + 1;
    }
    // The same length again changes nothing.
    mModel.mCalls.clear();
    // 0.4 lies nearest to the middle item, 0.4 * 2 = 0.8 rounding to 1, so the length is still 8
    // although the parameter value differs.
    ChooseLength(editor, 0.4f);
    EXPECT_TRUE(PatternWrites().empty());

    // A step within the length is sent at once; one beyond it is remembered for the next length.
    Button& step3 = *editor.GetStepButtons()[2];
    Click(step3);
    EXPECT_TRUE(step3.GetToggleState());
    expected[3] = 1;
    EXPECT_EQ(editor.GetPattern(), expected);
    EXPECT_EQ(PatternWrites(), (std::vector<std::string>{Sent(expected)}));
    mModel.mCalls.clear();
    // Index 11 is step 12, beyond the length of 8: its byte changes in the editor but nothing is
    // sent. The later choice of 16 sends the whole array with that byte in it.
    Click(*editor.GetStepButtons()[11]);
    expected[12] = 1;
    EXPECT_EQ(editor.GetPattern(), expected);
    EXPECT_TRUE(PatternWrites().empty());
    ChooseLength(editor, 1.0f);
    expected[0] = 16;
    EXPECT_EQ(PatternWrites(), (std::vector<std::string>{Sent(expected)}));
    EXPECT_TRUE(editor.GetStepButtons()[15]->isEnabled());
    // Clicking step 3 again turns it off and sends that.
    Click(step3);
    expected[3] = 0;
    EXPECT_EQ(editor.GetPattern(), expected);
    EXPECT_EQ(PatternWrites().back(), Sent(expected));
}

TEST_F(RhythmicPatternEditorTest, APatternFromTheModelSetsTheStepsAndTheLength)
{
    RhythmicPatternEditor& editor = BuildEditor();
    std::vector<uint8_t> bytes(17, 0);
    bytes[0] = 8;
    bytes[1] = 1;
    bytes[5] = 1;
    // Step 16 lies beyond the length of 8. Its button must still show as on while being disabled,
    // because the on/off state and the length are independent.
    bytes[16] = 1;
    mModel.mCalls.clear();
    LoadPattern(editor, 60, bytes);
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(editor.GetStepButtons()[i]->GetToggleState(), i == 0 || i == 4 || i == 15)
            << "step " << i + 1;
        EXPECT_EQ(editor.GetStepButtons()[i]->isEnabled(), i < 8) << "step " << i + 1;
    }
    EXPECT_FLOAT_EQ(Value(61), 0.5f) << "item 1 of 3";
    EXPECT_THAT(mModel.mCalls, ::testing::Contains("SetValue 61 0.500000"));
    // A pattern that came from the model must not be sent back to it; only the length parameter is
    // written.
    EXPECT_TRUE(PatternWrites().empty());
    // The length choice that follows finds the pattern's length already in place.
    editor.UpdateViewFromModel(61);
    EXPECT_TRUE(PatternWrites().empty());

    // A length that is no choice sets the length to its top.
    bytes[0] = 5;
    LoadPattern(editor, 60, bytes);
    EXPECT_FLOAT_EQ(Value(61), 1.0f);
    EXPECT_THAT(mModel.mCalls, ::testing::Contains("SetValue 61 1.000000"));
}

TEST_F(RhythmicPatternEditorTest, PatternsOfOtherSizesAreCopiedAsFarAsTheyGo)
{
    // Twenty bytes: the first seventeen.
    RhythmicPatternEditor& longer = BuildEditor("PATTERN20", "LENGTH");
    std::vector<uint8_t> bytes(20, 1);
    bytes[0] = 16;
    // Parameter 63 holds the twenty bytes; the last three have no place in the 17-byte pattern and
    // are dropped.
    LoadPattern(longer, 63, bytes);
    RhythmicPatternEditor::Pattern all{};
    all.fill(1);
    all[0] = 16;
    EXPECT_EQ(longer.GetPattern(), all);

    // Eight bytes: the rest of the pattern stays as it was.
    RhythmicPatternEditor& shorter = BuildEditor("PATTERN8", "LENGTH");
    ChooseLength(shorter, 1.0f);
    // Step 14 is switched on at length 16 so that a byte past the eighth is set before the short
    // pattern arrives. The eight bytes cover the length and steps 1 to 7 only.
    Click(*shorter.GetStepButtons()[13]);
    LoadPattern(shorter, 62, {4, 1, 0, 1, 0, 0, 0, 1});
    const RhythmicPatternEditor::Pattern& pattern = shorter.GetPattern();
    EXPECT_EQ(pattern[0], 4);
    EXPECT_EQ(pattern[3], 1);
    EXPECT_EQ(pattern[14], 1) << "kept";
    EXPECT_TRUE(shorter.GetStepButtons()[13]->GetToggleState());
    // The new length is 4, so step 14 is disabled while it keeps its on state.
    EXPECT_FALSE(shorter.GetStepButtons()[13]->isEnabled());
}

TEST_F(RhythmicPatternEditorTest, AStepButtonDeletedWithItsPanelLeavesTheSteps)
{
    RhythmicPatternEditor& editor = BuildEditor();
    auto* row = mBuilder->Find("Row2");
    ASSERT_NE(row, nullptr);
    // Row2 owns S9 to S16, so the editor has to forget those eight buttons when the panel goes.
    // The length of 16 and the full pattern that follow would otherwise reach deleted components.
    editor.DeleteSmartChild(row);
    EXPECT_EQ(editor.GetStepButtons().size(), 8u);
    ChooseLength(editor, 1.0f);
    LoadPattern(editor, 60, std::vector<uint8_t>(17, 1));
    EXPECT_TRUE(editor.GetStepButtons()[7]->GetToggleState());
}

struct RhythmFailureCase
{
    const char* mName;
    const char* mPattern;
    const char* mLength;
    // Compared as a part of the message, so text around it does not matter.
    const char* mError;
};

// Each row spoils one parameter and keeps the other valid, so the message can only come from the
// one named. An empty string leaves that parameter out of the XML.
const RhythmFailureCase kRhythmFailureCases[] = {
    {"ContinuousPattern", "PLAIN", "LENGTH",
     "[RhythmicPatternEditor] P: needs to have a data parameter"},
    {"ContinuousLength", "PATTERN", "PLAIN",
     "[RhythmicPatternEditor] P: needs to have a discrete parameter for the pattern length"},
    {"NoLength", "PATTERN", "",
     "[RhythmicPatternEditor] P: needs to have a discrete parameter for the pattern length"},
    {"ItemThatIsNoNumber", "PATTERN", "BADLENGTH",
     "[RhythmicPatternEditor] P: the length parameter must have integer discrete values"},
    {"LengthBeyondTheSixteenSteps", "PATTERN", "LONGLENGTH",
     "[RhythmicPatternEditor] P: the length parameter must have integer discrete values"},
    {"NoPattern", "", "LENGTH", "P: Missing required parameter"},
};

class RhythmicPatternEditorFailures : public RhythmicPatternEditorTest,
                                      public ::testing::WithParamInterface<RhythmFailureCase>
{
};

TEST_P(RhythmicPatternEditorFailures, NameTheParameterThatDoesNotFit)
{
    const RhythmFailureCase& row = GetParam();
    EXPECT_THAT(BuildError(PatternXml(row.mPattern, row.mLength)), HasSubstr(row.mError));
    // The failed build must not leave a half-made editor behind that can still be found by its
    // title.
    EXPECT_EQ(mBuilder->Find("P"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Parameters, RhythmicPatternEditorFailures,
                         ::testing::ValuesIn(kRhythmFailureCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(RhythmicPatternEditorTest, TheStepsShowThePattern)
{
    RhythmicPatternEditor& editor = BuildEditor();
    std::vector<uint8_t> bytes(17, 0);
    bytes[0] = 8;
    bytes[1] = 1;
    // Byte 4 is step 4, whose button starts at x = 60, so the probe at x = 69 hits its middle.
    // Step 2, probed at x = 29, stays off.
    bytes[4] = 1;
    LoadPattern(editor, 60, bytes);
    const juce::Image picture = Snapshot(editor);
    KeepShot(picture, "rhythmic_pattern.png");
    const juce::Colour on(0xFFE0A020u);
    const juce::Colour off(0xFF303030u);
    EXPECT_EQ(picture.getPixelAt(9, 9), on);
    EXPECT_EQ(picture.getPixelAt(29, 9), off);
    EXPECT_EQ(picture.getPixelAt(69, 9), on);
    // Steps beyond the length are drawn disabled.
    EXPECT_NE(picture.getPixelAt(9, 29), off);
}
} // namespace
} // namespace Kestavo::CurvesTest
