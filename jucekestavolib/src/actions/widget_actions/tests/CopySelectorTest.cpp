// The "copyselector" action built by the actions' test builder over real copy icons, the test
// parameter model and a recording undo history: clicks on the icons, "PasteDone", the flags and
// the transactions.

#include "actions/widget_actions/CopySelector.h"

#include "actions/tests/UiActionsFixture.h"
#include "actions/tests/UndoRecorder.h"
#include "actions/widget_actions/WidgetActions.h"
#include "widgets/displays/CopyIcon.h"
#include "widgets/displays/DisplayWidgets.h"

namespace Kestavo::UiActionsTest
{
namespace
{
using JuceKestavoLib::CopyIcon;
using JuceKestavoLib::CopySelector;

// Base of the parameter ids: 70 is the choice itself, 71 to 74 are the flags F1 to F4 and 75 to 78
// the paste targets T1 to T4.
constexpr int32_t kSelector = 70;

class CopySelectorTest : public UiActionsFixture
{
public:
    CopySelectorTest()
    {
        // Five items put the choices on steps of a quarter: "none" is 0 and icon 2 is 2 / 4 = 0.5.
        mModel.AddParameter(kSelector, "SEL").mItems = {"none", "1", "2", "3", "4"};
        for (int i = 1; i <= 4; ++i)
        {
            mModel.AddParameter(kSelector + i, "F" + std::to_string(i));
            mModel.AddParameter(kSelector + 4 + i, "T" + std::to_string(i));
        }
        // Set in the constructor so that the recorder is in place before a test calls Build.
        mUndoPresets.mUndo = &mUndo;
        mPresets = &mUndoPresets;
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            JuceKestavoLib::RegisterDisplayWidgets(catalogue);
            JuceKestavoLib::RegisterWidgetActions(catalogue);
        };
    }

    // Icon i is titled "I" plus its number and placed at 30 * i, so the 20 pixel icons do not
    // overlap: I1 covers 30 to 50, I2 starts at 60.
    static std::string Icons(int count = 4)
    {
        std::string icons;
        for (int i = 1; i <= count; ++i)
        {
            icons += R"(<copyicon title="I)" + std::to_string(i) + R"(" x=")" +
                     std::to_string(30 * i) + R"(" y="0" w="20" h="20" index=")" +
                     std::to_string(i) + R"("/>)";
        }
        return icons;
    }

    // Lists the choice first, then the four flags, then the targets if wanted: 9 parameters with
    // targets, 5 without. The selector gets no titles here to tell them apart, so keep this order.
    static std::string Parameters(bool targets = true)
    {
        std::string list = R"(<multiple_params param="SEL"/>)";
        for (int i = 1; i <= 4; ++i)
        {
            list += R"(<multiple_params param="F)" + std::to_string(i) + R"("/>)";
        }
        // With targets false the condition fails at once and no target is added.
        for (int i = 1; targets && i <= 4; ++i)
        {
            list += R"(<multiple_params param="T)" + std::to_string(i) + R"("/>)";
        }
        return list;
    }

    static std::string Components(int count = 4)
    {
        std::string list;
        for (int i = 1; i <= count; ++i)
        {
            list += R"(<component name="I)" + std::to_string(i) + R"("/>)";
        }
        return list;
    }

protected:
    // The attributes go inside the opening tag as they stand, so they must be well-formed markup.
    // There are four icons whatever the children name.
    bool BuildSelector(const std::string& attributes,
                       const std::string& children = Parameters() + Components())
    {
        return Build(Icons(), R"(<copyselector title="S" nb-components="4" )" + attributes + ">" +
                                  children + "</copyselector>");
    }

    // Throws when the action is missing, so that a test stops there and does not go on through a
    // null pointer.
    CopySelector& Selector() const
    {
        auto* selector = ActionAs<CopySelector>("S");
        if (selector == nullptr)
        {
            throw std::runtime_error("no copy selector");
        }
        return *selector;
    }

    CopyIcon& Icon(int i) const
    {
        return dynamic_cast<CopyIcon&>(*mBuilder->FindRegisteredComponent("I" + std::to_string(i)));
    }

    // Calls the listener method directly with a synthesized event, so these tests exercise the
    // selector and not the icon's own mouse handling.
    void Click(int i)
    {
        CopyIcon& icon = Icon(i);
        Selector().onSmartComponentClicked(
            &icon, JuceKestavoLib::DeclarativeUI::SmartComponent::SynthesizedMouseEvent());
    }

    // Reads the flags from the model, so a test sees what the selector published and not what it
    // holds internally.
    std::vector<float> Flags()
    {
        std::vector<float> flags;
        for (int i = 1; i <= 4; ++i)
        {
            flags.push_back(mModel.Parameter(kSelector + i).mValue);
        }
        return flags;
    }

    void PasteDone()
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_TRUE(Selector().GetSlot("PasteDone", entry));
        boost::any_cast<std::function<void()>>(entry.value)();
    }

    // The signal keeps a reference to count and is not disconnected here, so count must outlive
    // the last emission. EXPECT is used because the ASSERT macros need a function returning void.
    int Connect(const char* signal, int& count)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        EXPECT_TRUE(Selector().GetSignal(signal, entry));
        boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
            ->connect([&count] { ++count; });
        return 0;
    }

    UndoRecorder mUndo;
    UndoPresets mUndoPresets;
};

// Follows one full cycle: the first click copies, the second pastes and opens a transaction, and
// PasteDone closes it and returns everything to the copy state.
TEST_F(CopySelectorTest, ACopyThenAPastePublishTheChoiceAndBracketThePaste)
{
    ASSERT_TRUE(BuildSelector(R"(copy-text="Copy" copied-text="Copied" paste-text="Paste")"))
        << Error();
    int copies = 0;
    int pastes = 0;
    Connect("TrigCopy", copies);
    Connect("TrigPaste", pastes);
    EXPECT_EQ(Icon(1).GetText(), "Copy");
    Click(2);
    EXPECT_FLOAT_EQ(mModel.Parameter(kSelector).mValue, 2.0f / 4.0f);
    EXPECT_EQ(Flags(), (std::vector<float>{0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(Selector().GetState(), CopySelector::kPasteState);
    EXPECT_EQ(Icon(2).GetText(), "Copied");
    EXPECT_EQ(Icon(1).GetText(), "Paste");
    EXPECT_EQ(Icon(2).GetPasteMode(), 1);
    EXPECT_TRUE(Icon(2).IsPulseArmed());

    Click(3);
    // The flag has moved from the copied icon 2 to the pasted icon 3; the two are not set
    // together.
    EXPECT_EQ(Flags(), (std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(pastes, 1);
    // ASSERT, because the next line indexes the log.
    ASSERT_EQ(mUndo.mLog.size(), 1u);
    EXPECT_EQ(mUndo.mLog[0], "Begin S reverse=1");
    EXPECT_TRUE(Selector().IsTransactionOpen());

    PasteDone();
    EXPECT_EQ(mUndo.mLog.back(), "End");
    EXPECT_FALSE(Selector().IsTransactionOpen());
    EXPECT_TRUE(Icon(3).IsPulseArmed());
    EXPECT_TRUE(Icon(3).isTimerRunning());
    EXPECT_EQ(Selector().GetState(), CopySelector::kCopyState);
    EXPECT_FLOAT_EQ(mModel.Parameter(kSelector).mValue, 0.0f);
    EXPECT_EQ(Flags(), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Icon(3).GetText(), "Copy");
    EXPECT_EQ(Icon(3).GetPasteMode(), 0);
}

// Targets set through their parameters replace the clicked icon as the destination of the paste.
TEST_F(CopySelectorTest, PasteTargetsSelectEveryTargetAndBlinkThemAll)
{
    mModel.Parameter(kSelector + 4 + 1).mValue = 1.0f;
    // A half value checks that a target need not be at 1 to count as selected.
    mModel.Parameter(kSelector + 4 + 3).mValue = 0.5f;
    ASSERT_TRUE(BuildSelector(R"(transaction_name="Paste @ to @")")) << Error();
    // The binding tells the selector of the targets' values.
    for (int i = 1; i <= 4; ++i)
    {
        Selector().UpdateViewFromModel(kSelector + 4 + i);
    }
    EXPECT_EQ(Selector().GetPasteTargets(), (std::vector<bool>{true, false, true, false}));
    Click(2);
    Click(3);
    // Both targets are flagged, 1 and 3, although only icon 3 was clicked.
    EXPECT_EQ(Flags(), (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
    // Only the first @ of the name is replaced, here by the 3 of the clicked icon; the second
    // stays as text.
    EXPECT_EQ(mUndo.mLog.back(), "Begin Paste 3 to @ reverse=1");
    PasteDone();
    EXPECT_TRUE(Icon(1).IsPulseArmed());
    EXPECT_TRUE(Icon(3).IsPulseArmed());
    // Icon 4 has a target value of 0, so it must not blink.
    EXPECT_FALSE(Icon(4).IsPulseArmed());
}

// Click 1 copies, click 2 begins the transaction, and click 4 clears the selector's open flag
// without logging a second Begin. PasteDone then logs no End either.
TEST_F(CopySelectorTest, ASecondPasteClickInsideTheTransactionBeginsNone)
{
    ASSERT_TRUE(BuildSelector("")) << Error();
    Click(1);
    Click(2);
    Click(4);
    EXPECT_FALSE(Selector().IsTransactionOpen());
    PasteDone();
    EXPECT_EQ(mUndo.mLog, (std::vector<std::string>{"Begin S reverse=1"}));
    // The recorder was told of a Begin but no End, so the test ends the transaction itself.
    mUndo.EndTransaction(false);
}

// The copied-text is left out, and with one of the three labels absent the other two read as
// empty.
TEST_F(CopySelectorTest, PartialLabelsAndAShowOnCopyOfTwoCountAsNone)
{
    ASSERT_TRUE(BuildSelector(R"(copy-text="Copy" paste-text="Paste" show-on-copy="2")"))
        << Error();
    EXPECT_EQ(Selector().GetCopyText(), "");
    EXPECT_EQ(Selector().GetPasteText(), "");
    EXPECT_FALSE(Selector().GetShowOnCopy());
    // PasteDone with no selected icon blinks and hides nothing.
    PasteDone();
    for (int i = 1; i <= 4; ++i)
    {
        EXPECT_FALSE(Icon(i).IsPulseArmed()) << i;
        EXPECT_TRUE(Icon(i).isVisible()) << i;
    }
}

struct FailureCase
{
    // Markup placed between the copyselector tags.
    std::string mChildren;
    // Text that must occur somewhere in the build error.
    std::string mError;
};

class CopySelectorFailureTest : public CopySelectorTest,
                                public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(CopySelectorFailureTest, TheBuildFails)
{
    // X is a plain component that exists but is no CopyIcon, which the second case needs.
    EXPECT_FALSE(Build(Icons() + R"(<smartcomponent title="X" x="0" y="40" w="10" h="10"/>)",
                       R"(<copyselector title="S" nb-components="4">)" + GetParam().mChildren +
                           "</copyselector>"));
    EXPECT_NE(Error().find(GetParam().mError), std::string::npos) << Error();
}

// The first three cases also have too few icons for their 9 parameters, yet expect the component's
// error, so components are resolved before the counts are compared. The last three reach that
// comparison: 9 parameters do not fit 3 icons, and neither 2 (SEL, F1) nor 6 (SEL, four flags, one
// target) fits 4.
INSTANTIATE_TEST_SUITE_P(
    Failures, CopySelectorFailureTest,
    ::testing::Values(FailureCase{CopySelectorTest::Parameters() + R"(<component name="Nope"/>)",
                                  "[Copy Selector] Component Nope does not exist."},
                      FailureCase{CopySelectorTest::Parameters() + R"(<component name="X"/>)",
                                  "[Copy Selector] Component X is not an CopyIcon."},
                      FailureCase{CopySelectorTest::Parameters() + "<component/>",
                                  "Attribute (name) required not defined"},
                      FailureCase{CopySelectorTest::Parameters() + CopySelectorTest::Components(3),
                                  "[Copy Selector] S: 9 parameters for 3 icons"},
                      FailureCase{R"(<multiple_params param="SEL"/><multiple_params param="F1"/>)" +
                                      CopySelectorTest::Components(),
                                  "[Copy Selector] S: 2 parameters for 4 icons"},
                      FailureCase{CopySelectorTest::Parameters(false) +
                                      R"(<multiple_params param="T1"/>)" +
                                      CopySelectorTest::Components(),
                                  "[Copy Selector] S: 6 parameters for 4 icons"}));
} // namespace
} // namespace Kestavo::UiActionsTest
