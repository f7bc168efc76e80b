// The debug window's editors on their own: the rows' arithmetic, the mover's typed bounds, the
// parameter view of a widget bound through the builder, and the log level panel over the real
// CLog.

#include "CException.h"
#include "CLog.h"
#include "LogCapture.h"
#include "PathTools.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "debug/LogLevelEditor.h"
#include "debug/SmartComponentMover.h"
#include "debug/SmartComponentParamEditor.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/frame/buttons/Button.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

using namespace Kestavo;
using JuceKestavoLib::Debug::ComponentAttributeEditor;
using JuceKestavoLib::Debug::LogLevelEditor;
using JuceKestavoLib::Debug::SmartComponentMover;
using JuceKestavoLib::Debug::SmartComponentParamEditor;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{

/** The standard output of a block, as CLog prints its level changes there. */
class StdoutCapture
{
public:
    StdoutCapture()
        : mPrevious(std::cout.rdbuf(mText.rdbuf()))
    {
    }

    // Has to run before mText is destroyed, or std::cout would go on writing into a buffer that no
    // longer exists. Destructor bodies run ahead of member destruction, which gives that order.
    ~StdoutCapture() { std::cout.rdbuf(mPrevious); }

    std::string Text() const { return mText.str(); }

private:
    // Declared before mPrevious because that member's initialiser already uses this stream's
    // buffer, and members are initialised in declaration order.
    std::ostringstream mText;
    std::streambuf* mPrevious;
};

/** A widget in a parent, the mover's target. */
class MoverTest : public ::testing::Test
{
protected:
    MoverTest()
    {
        mParent.setBounds(0, 0, 400, 300);
        mTarget.setBounds(10, 20, 50, 40);
        mParent.addAndMakeVisible(mTarget);
        mMover.SetComponent(&mTarget);
    }

    // Detaches the mover while both it and the target are still whole.
    ~MoverTest() override { mMover.SetComponent(nullptr); }

    // The row has to exist, since the result of FindRow is dereferenced unchecked.
    std::string Row(const std::string& name) { return mMover.FindRow(name)->GetRowText(); }

    // Replaces one row's text and applies the rows as Return in that row would. The other rows are
    // read too, so text left in them by an earlier step takes effect as well.
    void Type(const std::string& row, const std::string& text)
    {
        ComponentAttributeEditor* editor = mMover.FindRow(row);
        editor->SetRowText(text);
        mMover.ApplyRows(editor->GetEditor());
    }

    // Declared first so that JUCE is initialised before the components are constructed and shut
    // down only after they are destroyed.
    juce::ScopedJuceInitialiser_GUI mGui;
    SmartComponent mParent{"Parent"};
    SmartComponent mTarget{"Target"};
    SmartComponentMover mMover{"Component Mover"};
};

struct RowValueCase
{
    const char* mText;
    int32_t mValue;
};

// Fractions are cut towards zero: -7.9 gives -7, where rounding down would give -8. Results
// outside int32_t take the nearest limit, and 1/0 counts as infinity, so it ends at the maximum.
// Empty text is 0 and not an error.
const RowValueCase kRowValues[] = {
    {"10+20", 30},
    {"", 0},
    {"7.9", 7},
    {"-7.9", -7},
    {" 3 * (2 + 1) ", 9},
    {"99999999999 * 99999999999", std::numeric_limits<int32_t>::max()},
    {"-999999999999", std::numeric_limits<int32_t>::lowest()},
    {"1/0", std::numeric_limits<int32_t>::max()},
};

struct RowErrorCase
{
    const char* mText;
    const char* mMessage;
};

// Two brackets side by side are not multiplied, and there is no exponent notation, so 1e308
// already fails at the e. Unlike 1/0, 0/0 has no nearest integer to clamp to and is refused.
const RowErrorCase kRowErrors[] = {
    {"2#", "Unknown character or missing operator"},
    {"(1)(2)", "Unknown character or missing operator"},
    {"1+", "Unexpected end"},
    {"((((", "Unexpected end"},
    {"x", "Unknown constant: x"},
    {"1e308*1e308", "Unknown operator 'e'"},
    {"0/0", "not a number"},
};
} // namespace

TEST_F(MoverTest, TheRowsReadAsExpressionsTruncatedAndClampedIntoInt)
{
    for (const RowValueCase& row : kRowValues)
    {
        mMover.FindRow("x")->SetRowText(row.mText);
        EXPECT_EQ(mMover.GetRowIntValue("x"), row.mValue) << row.mText;
    }
    // An unknown row name reads as 0 here and does not throw, unlike bad text in a row that
    // exists.
    EXPECT_EQ(mMover.GetRowIntValue("no such row"), 0);
    for (const RowErrorCase& row : kRowErrors)
    {
        mMover.FindRow("x")->SetRowText(row.mText);
        try
        {
            mMover.GetRowIntValue("x");
            // Records the failure and carries on, so one wrong row does not hide the results of
            // those after it.
            ADD_FAILURE() << row.mText << " was read";
        }
        catch (const CException& error)
        {
            EXPECT_NE(std::string(error.what()).find(row.mMessage), std::string::npos)
                << error.what();
        }
    }
}

TEST_F(MoverTest, TheRowsShowTheTargetAndReturnAppliesThemButNotToTheParentsLayout)
{
    // Nothing was typed yet: SetComponent in the fixture filled these rows from the target's name
    // and bounds.
    EXPECT_EQ(Row("title"), "Target");
    EXPECT_EQ(Row("x"), "10");
    EXPECT_EQ(Row("y"), "20");
    EXPECT_EQ(Row("w"), "50");
    EXPECT_EQ(Row("h"), "40");

    Type("x", "10+20");
    EXPECT_EQ(mTarget.getBounds(), juce::Rectangle<int>(30, 20, 50, 40));
    Type("w", "");
    EXPECT_EQ(mTarget.getBounds(), juce::Rectangle<int>(30, 20, 0, 40)) << "empty: width 0";

    TestSupport::LogCapture capture;
    // One unreadable row blocks the whole change: x, y, w and h keep their last applied values,
    // and the message names both the target and the cause.
    Type("x", "1+");
    EXPECT_EQ(mTarget.getBounds(), juce::Rectangle<int>(30, 20, 0, 40));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "Component Mover: the bounds of Target "
                                 "stay: Unexpected end"))
        << capture.Dump();

    // Numbers beyond what JUCE can add up are held inside its range.
    mMover.FindRow("x")->SetRowText("99999999999 * 99999999999");
    // A negative size is raised to 0, while the oversized x and h both stop at kMaxCoordinate. The
    // y row was not touched and still gives 20. A single ApplyRows call takes in all three edited
    // rows.
    mMover.FindRow("w")->SetRowText("-5");
    mMover.FindRow("h")->SetRowText(std::string(10240, '9'));
    mMover.ApplyRows(mMover.FindRow("x")->GetEditor());
    EXPECT_EQ(mTarget.getBounds(), juce::Rectangle<int>(SmartComponentMover::kMaxCoordinate, 20, 0,
                                                        SmartComponentMover::kMaxCoordinate));

    // Text of any bytes, any length: refused or read, never thrown out of the editor.
    for (const std::string& text :
         {std::string("\xff\xfe\x80"), std::string(10240, '('),
          std::string("1") + std::string(10240, '+'), std::string(1, '\0')})
    {
        mMover.FindRow("y")->SetRowText(text);
        // Goes through the text editor callback, the way a real key press arrives, and not through
        // ApplyRows directly. An exception escaping here would end up in JUCE's event handling.
        EXPECT_NO_THROW(mMover.textEditorReturnKeyPressed(mMover.FindRow("y")->GetEditor()));
    }

    // Without a target the rows are empty and Return does nothing.
    mMover.SetComponent(nullptr);
    EXPECT_EQ(Row("title"), "");
    EXPECT_EQ(Row("x"), "");
    // The target still has the x of the earlier clamped edit, so an unchanged kMaxCoordinate
    // proves that the 5 went nowhere.
    Type("x", "5");
    EXPECT_EQ(mTarget.getX(), SmartComponentMover::kMaxCoordinate);
}

TEST_F(MoverTest, TheArrowKeysMoveByOnePixelInsideTheParentAndOtherKeysAreNotUsed)
{
    // A true result tells JUCE that the key was used. Right and down take (10, 20) to (11, 21),
    // then left and up bring it back.
    EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(mTarget.getPosition(), juce::Point<int>(11, 21));
    EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(mTarget.getPosition(), juce::Point<int>(10, 20));
    EXPECT_EQ(Row("x"), "10") << "the rows are not refreshed by keys";
    EXPECT_FALSE(mMover.keyPressed(juce::KeyPress('a')));

    mTarget.setTopLeftPosition(0, 0);
    // The key still counts as used at the border although the target does not move; only the
    // position is held.
    EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::leftKey)));
    EXPECT_EQ(mTarget.getX(), 0) << "not below 0";
    // 350 plus the width of 50 is exactly the parent's 400, so one more pixel would cross the
    // edge.
    mTarget.setTopLeftPosition(350, 0);
    EXPECT_TRUE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(mTarget.getX(), 350) << "not past the parent's right edge";

    mMover.SetComponent(nullptr);
    // With no target, even an arrow key is reported as unused, which leaves it to other handlers.
    EXPECT_FALSE(mMover.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
}

TEST_F(MoverTest, TheEditorOutlivesItsTargetAndFollowsItsLayout)
{
    // A plain allocation, because the test deletes the widget itself: addAndMakeVisible does not
    // take ownership, and a JUCE component leaves its parent when destroyed.
    auto* doomed = new SmartComponent("Doomed");
    mParent.addAndMakeVisible(doomed);
    mMover.SetComponent(nullptr);
    mMover.SetComponent(doomed);
    EXPECT_EQ(Row("title"), "Doomed");
    delete doomed;
    // The mover has to notice the deletion by itself, as nobody called SetComponent in between; a
    // kept pointer would dangle.
    EXPECT_EQ(mMover.GetTarget(), nullptr);
    EXPECT_EQ(Row("title"), "") << "refreshed without a target";

    mMover.setBounds(0, 0, 500, 250);
    EXPECT_EQ(mMover.GetTitle().getBounds(), juce::Rectangle<int>(25, 0, 500, 50));
    EXPECT_EQ(mMover.FindRow("title")->getBounds(), juce::Rectangle<int>(50, 50, 350, 40));
    // Rows are 40 high and start at 50 in the order title, x, y, w, h, so the fifth begins at 50 +
    // 4 * 40 = 210.
    EXPECT_EQ(mMover.FindRow("h")->getBounds(), juce::Rectangle<int>(50, 210, 350, 40));
    EXPECT_EQ(mMover.FindRow("x")->GetLabel().getName(), "x_label");
    // These bounds are relative to the row: 100 + 250 = 350 reaches the row's right edge, and 20
    // pixels at y 10 sit centred in its height of 40.
    EXPECT_EQ(mMover.FindRow("x")->GetEditor().getBounds(), juce::Rectangle<int>(100, 10, 250, 20));
    EXPECT_EQ(mMover.GetTitle().getName(), "Component Mover_title");
    EXPECT_EQ(mMover.GetTitle().GetText(), "Component Mover");
}

namespace
{
constexpr int32_t kCutoffId = 7;
constexpr int32_t kResonanceId = 8;

/** Widgets of the basic widgets library built through the builder over the test parameters. */
class ParamEditorTest : public ::testing::Test
{
protected:
    // The order matters: the parameters and the model are in place before Build, whose XML refers
    // to them by name. Cutoff gets a display name different from its name while Resonance gets
    // none, and Plain has no parameter, which covers the three cases the editor tells apart.
    ParamEditorTest()
    {
        setenv(kDataRootVariable, mDataRoot.Path().c_str(), 1);
        JuceKestavoLib::RegisterBasicWidgets(mBuilder.GetCreatorCatalogue());
        TestSupport::TestParameter& cutoff = mParameters.AddParameter(kCutoffId, "Cutoff");
        cutoff.mDisplayName = "Filter Cutoff";
        cutoff.mValue = 0.5f;
        mParameters.AddParameter(kResonanceId, "Resonance").mValue = 0.125f;
        mBuilder.SetParameterModel(mParameters);
        mRoot.setBounds(0, 0, 400, 300);
        mBuilder.Build(R"(<gui>
            <knob title="Cut" x="0" y="0" w="40" h="40" param="Cutoff"/>
            <knob title="Res" x="50" y="0" w="40" h="40" param="Resonance"/>
            <smartcomponent title="Plain" x="100" y="0" w="40" h="40"/></gui>)");
    }

    // Lets go of the widget while the root and the builder's widgets still exist.
    ~ParamEditorTest() override { mEditor.SetComponent(nullptr); }

    std::string Row(const std::string& name) { return mEditor.FindRow(name)->GetRowText(); }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mDataRoot;
    TestSupport::TestParameterControllerGenerator mParameters;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    SmartComponentParamEditor mEditor{"Component Param Editor"};
};
} // namespace

TEST_F(ParamEditorTest, TheRowsShowTheParameterAndTheFirstKeptDisplayNameStays)
{
    mEditor.SetComponent(mBuilder.Find("Cut"));
    EXPECT_EQ(Row("param"), "Cutoff");
    // The value is shown with four decimals, hence 0.5000 here and 0.1250 for the other knob.
    EXPECT_EQ(Row("val"), "0.5000");
    EXPECT_EQ(Row("display_name"), "Filter Cutoff");

    ComponentAttributeEditor& display = *mEditor.FindRow("display_name");
    display.SetRowText("Brightness");
    mEditor.textEditorReturnKeyPressed(display.GetEditor());
    display.SetRowText("Second Try");
    // Leaving the field is the second way an edit can arrive. The name kept by Return has to
    // survive it.
    mEditor.textEditorFocusLost(display.GetEditor());
    // Rewrites the row from what is kept, so the typed text is replaced and the check sees the
    // stored name, not the field's leftover.
    mEditor.Refresh();
    EXPECT_EQ(Row("display_name"), "Brightness") << "the first edit stays";

    // Return in another row keeps nothing.
    mEditor.FindRow("param")->SetRowText("Other");
    // The count of one below is the entry for Cutoff alone; text typed into the param row is not
    // taken as a display name.
    mEditor.textEditorReturnKeyPressed(mEditor.FindRow("param")->GetEditor());
    EXPECT_EQ(mEditor.GetDisplayNames().size(), 1u);

    mEditor.SetComponent(nullptr);
    mEditor.SetComponent(mBuilder.Find("Res"));
    EXPECT_EQ(Row("val"), "0.1250");
    EXPECT_EQ(Row("display_name"), "Resonance");

    // A widget without a parameter empties the rows; the last parameter's name stays current.
    mEditor.SetComponent(nullptr);
    mEditor.SetComponent(mBuilder.Find("Plain"));
    EXPECT_EQ(Row("param"), "");
    EXPECT_EQ(Row("val"), "");
    EXPECT_EQ(Row("display_name"), "");
    // The current name is therefore no proof that the shown widget has a parameter: after a widget
    // without one it still refers to the widget before.
    EXPECT_EQ(mEditor.GetCurrentParamName(), "Resonance");

    mEditor.SetComponent(nullptr);
    mEditor.SetComponent(mBuilder.Find("Cut"));
    // Kept names belong to the parameter and not to the editor's target, so Brightness returns
    // after two other widgets were shown.
    EXPECT_EQ(Row("display_name"), "Brightness");
}

TEST_F(ParamEditorTest, NothingIsKeptWithoutATargetOrBeforeAParameterWasShown)
{
    // Tried first with no target and then with a target that has no parameter; in neither case has
    // a parameter been shown whose name the text could be filed under.
    mEditor.StoreDisplayName("Early");
    mEditor.SetComponent(mBuilder.Find("Plain"));
    mEditor.StoreDisplayName("Still early");
    EXPECT_TRUE(mEditor.GetDisplayNames().empty());
}

namespace
{
class LogLevelEditorTest : public ::testing::Test
{
protected:
    // CLog is one instance for the whole process, so the level these tests change on gui is put
    // back for the tests that follow.
    ~LogLevelEditorTest() override { CLog::GetInstance().SetCategoryLevel("gui", mGuiLevel); }

    // An unknown category gives nullopt, which keeps it distinct from a category that has a level.
    static std::optional<LogLevel> Threshold(const std::string& category)
    {
        const auto levels = CLog::GetInstance().GetCategoryLevels();
        const auto found = levels.find(category);
        return found != levels.end() ? std::optional<LogLevel>(found->second) : std::nullopt;
    }

    /** A press on the update button, as the mouse gives it. */
    void Press()
    {
        // Only a mouse down is sent, with no release after it, so the button has to act on the
        // press itself. The event is built by hand at (2, 2) inside the button because no real
        // window or pointer takes part.
        JuceKestavoLib::Button& button = mEditor.GetUpdateButton();
        const juce::Time now = juce::Time::getCurrentTime();
        button.mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(),
                                          {2.0f, 2.0f}, juce::ModifierKeys::leftButtonModifier,
                                          0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button, now,
                                          {2.0f, 2.0f}, now, 1, false));
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    // Read while the fixture is constructed, before a press can change the level; Warning stands
    // in when the category does not exist yet.
    LogLevel mGuiLevel = Threshold("gui").value_or(LogLevel::Warning);
    LogLevelEditor mEditor{"Log Level Editor"};
};
} // namespace

TEST_F(LogLevelEditorTest, APressSetsTheCategorysLevelAndAnUnknownNameGivesError)
{
    mEditor.GetCategoryRow().SetRowText("gui");
    mEditor.GetLevelRow().SetRowText("debug");
    {
        StdoutCapture out;
        Press();
        EXPECT_EQ(out.Text(), "[LOG] Setting category gui to level debug\n");
    }
    // The threshold itself (what a threshold lets through is CLog's own rule), at the press.
    EXPECT_EQ(Threshold("gui"), LogLevel::Debug);

    // An unknown level is not ignored: it is reported and then replaced by error, so the threshold
    // leaves Debug, where the first press had put it.
    mEditor.GetLevelRow().SetRowText("verbose");
    {
        StdoutCapture out;
        Press();
        EXPECT_EQ(out.Text(), "Log level verbose not existing.\n"
                              "[LOG] Setting category gui to level error\n");
    }
    EXPECT_EQ(Threshold("gui"), LogLevel::Error);
}

TEST_F(LogLevelEditorTest, AnEmptyRowChangesNothingAndAnyCategoryNameIsMade)
{
    // The whole map is compared at the end, so a changed level and an added category would both be
    // noticed. The first press has an empty category row, the second an empty level row.
    const auto before = CLog::GetInstance().GetCategoryLevels();
    mEditor.GetLevelRow().SetRowText("debug");
    {
        StdoutCapture out;
        Press();
        EXPECT_EQ(out.Text(), "");
    }
    mEditor.GetCategoryRow().SetRowText("gui");
    mEditor.GetLevelRow().SetRowText("");
    Press();
    EXPECT_EQ(CLog::GetInstance().GetCategoryLevels(), before);

    const std::string odd = "\xc3\x28 odd name \x01";
    mEditor.GetCategoryRow().SetRowText(odd);
    mEditor.GetLevelRow().SetRowText("notice");
    Press();
    // The bytes typed are not valid UTF-8, so the row may hold them in another form. The category
    // is looked up by the text read back, not by the original string.
    const std::string made = mEditor.GetCategoryRow().GetRowText();
    EXPECT_TRUE(CLog::GetInstance().HasCategory(made)) << "the row's text as it holds it";
}

TEST_F(LogLevelEditorTest, ThePanelsLayout)
{
    mEditor.setBounds(0, 430, 500, 180);
    // Child bounds are relative to the panel, so its own y of 430 does not appear in them. The two
    // rows and the button follow each other in steps of 40: 50, 90, 130.
    EXPECT_EQ(mEditor.GetCategoryRow().getBounds(), juce::Rectangle<int>(50, 50, 500, 40));
    EXPECT_EQ(mEditor.GetLevelRow().getBounds(), juce::Rectangle<int>(50, 90, 500, 40));
    EXPECT_EQ(mEditor.GetUpdateButton().getBounds(), juce::Rectangle<int>(150, 130, 250, 40));
    EXPECT_EQ(mEditor.GetUpdateButton().getName(), "UpdateButton");
    EXPECT_EQ(mEditor.GetUpdateButton().GetText(), "Update log level");
}
