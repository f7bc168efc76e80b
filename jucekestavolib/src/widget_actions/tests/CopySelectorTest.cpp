// The "copyselector" action over real copy icons built from GUI XML by the actions' test builder:
// the parameters it writes, the signals it sends, the icons' labels, modes and blinks, and the
// undo transactions of its pastes in a stand-in history.

#include "widget_actions/CopySelector.h"

#include "Preset/IPresetManager.h"
#include "StandInUndoSystem.h"
#include "actions/tests/UiActionsFixture.h"
#include "actions/tests/UndoRecorder.h"
#include "widget_actions/WidgetActions.h"
#include "widgets/displays/CopyIcon.h"
#include "widgets/displays/DisplayWidgets.h"

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

constexpr int32_t kSelector = 50;
constexpr int32_t kFlags = 51;
constexpr int32_t kTargets = 55;

// Records the transactions it is asked for.
class TransactionRecorder : public TestSupport::StandInUndoSystem
{
public:
    void BeginTransaction(const std::string& name, bool reverse) override
    {
        mLog.push_back("Begin " + name + (reverse ? " reverse" : ""));
        StandInUndoSystem::BeginTransaction(name, reverse);
    }

    void EndTransaction(bool keep) override
    {
        mLog.push_back(std::string("End") + (keep ? " keep" : ""));
        StandInUndoSystem::EndTransaction(keep);
    }

    Strings Take() { return std::exchange(mLog, {}); }

    Strings mLog;
};

class CopySelectorTest : public UiActionsFixture
{
protected:
    CopySelectorTest()
    {
        // The selector: none and up to twelve icons.
        TestSupport::TestParameter& selector = mModel.AddParameter(kSelector, "SEL");
        selector.mItems = {"none", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"};
        for (int32_t i = 0; i < 4; ++i)
        {
            mModel.AddParameter(kFlags + i, "FLAG" + std::to_string(i + 1));
            mModel.AddParameter(kTargets + i, "TARGET" + std::to_string(i + 1));
        }
        mPresetsOwned.mUndo = &mUndo;
        mPresets = &mPresetsOwned;
        mExtraWidgets = [](CreatorCatalogue& catalogue)
        {
            RegisterDisplayWidgets(catalogue);
            RegisterWidgetActions(catalogue);
        };
    }

    static std::string Params(bool targets)
    {
        std::string xml = R"(<multiple_params param="SEL"/>)";
        for (int i = 1; i <= 4; ++i)
        {
            xml += R"(<multiple_params param="FLAG)" + std::to_string(i) + R"("/>)";
        }
        for (int i = 1; targets && i <= 4; ++i)
        {
            xml += R"(<multiple_params param="TARGET)" + std::to_string(i) + R"("/>)";
        }
        return xml;
    }

    // Icons "C1" .. "C<icons>" (indexes 1 ..) and the selector "S" over them; "R" records
    // "TrigCopy" and calls "PasteDone", "P" records "TrigPaste".
    bool BuildSelector(const std::string& attributes, bool targets = false, int icons = 4,
                       const std::string& params = {})
    {
        std::string components;
        std::string children;
        for (int k = 1; k <= icons; ++k)
        {
            const std::string n = std::to_string(k);
            components += R"(<copyicon title="C)" + n + R"(" x=")" + std::to_string(30 * k) +
                          R"(" y="40" w="24" h="24" index=")" + n +
                          R"(" default-color="#FFE0E0E0" selected-color="#FFFFFFFF" )"
                          R"(active-color="#FFFFC040" default-circle-color="#FF405060" )"
                          R"(active-circle-color="#FF40A0FF"/>)";
            children += R"(<component name="C)" + n + R"("/>)";
        }
        return Build(components,
                     R"(<copyselector title="S" nb-components="4" )" + attributes + ">" +
                         (params.empty() ? Params(targets) : params) + children +
                         "</copyselector>" +
                         R"(<recorder title="R"/><recorder title="P"/>)"
                         R"(<connect src="S" signal="TrigCopy" slot="Void" dest="R"/>)"
                         R"(<connect src="S" signal="TrigPaste" slot="Void" dest="P"/>)"
                         R"(<connect src="R" signal="SendVoid" slot="PasteDone" dest="S"/>)");
    }

    CopySelector& Selector() const
    {
        auto* selector = ActionAs<CopySelector>("S");
        if (selector == nullptr)
        {
            throw std::runtime_error("no copy selector");
        }
        return *selector;
    }

    CopyIcon& Icon(int n) const
    {
        auto* icon =
            dynamic_cast<CopyIcon*>(mBuilder->FindRegisteredComponent("C" + std::to_string(n)));
        if (icon == nullptr)
        {
            throw std::runtime_error("no copy icon");
        }
        return *icon;
    }

    static juce::MouseEvent MouseOn(juce::Component& component, juce::ModifierKeys mods)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &component, &component, now, {2.0f, 2.0f}, now, 1,
            false);
    }

    void Click(int n)
    {
        CopyIcon& icon = Icon(n);
        icon.mouseDown(MouseOn(icon, juce::ModifierKeys::leftButtonModifier));
        icon.mouseUp(MouseOn(icon, {}));
    }

    Strings Flags() const
    {
        Strings flags;
        for (int32_t i = 0; i < 4; ++i)
        {
            flags.push_back(
                juce::String(mModel.FindParameter(kFlags + i)->mValue, 1).toStdString());
        }
        return flags;
    }

    float SelectorValue() const { return mModel.FindParameter(kSelector)->mValue; }

    // What performs the copy says it is done, through the selector's slot.
    void PasteDone() { Recorded("R").mSendVoid(); }

    Strings Labels() const
    {
        Strings labels;
        for (int n = 1; n <= 4; ++n)
        {
            labels.push_back(Icon(n).GetText());
        }
        return labels;
    }

    // Which icons have a blink running, as "1" / "0".
    std::string Blinking() const
    {
        std::string blinking;
        for (int n = 1; n <= 4; ++n)
        {
            blinking += Icon(n).isTimerRunning() && Icon(n).IsPulseArmed() ? '1' : '0';
        }
        return blinking;
    }

    void StopBlinks() const
    {
        for (int n = 1; n <= 4; ++n)
        {
            Icon(n).stopTimer();
            Icon(n).ArmPulse(false);
        }
    }

    // The host sets a paste-target parameter and tells the selector.
    void SetTarget(int n, float value)
    {
        mModel.Parameter(kTargets + n - 1).mValue = value;
        Selector().UpdateViewFromModel(kTargets + n - 1);
    }

    bool Failed(const std::string& expected) const
    {
        return Error().find(expected) != std::string::npos;
    }

    TransactionRecorder mUndo;
    UndoPresets mPresetsOwned;
};

const Strings kNone{"0.0", "0.0", "0.0", "0.0"};

TEST_F(CopySelectorTest, CopyThenPasteThenPasteDone)
{
    ASSERT_TRUE(BuildSelector(R"(copy-text="Copy" copied-text="Copied" paste-text="Paste" )"
                              R"(transaction_name="Paste on @")"))
        << Error();
    EXPECT_EQ(Labels(), (Strings{"Copy", "Copy", "Copy", "Copy"}));

    Click(2);
    EXPECT_FLOAT_EQ(SelectorValue(), 2.0f / 12.0f);
    EXPECT_EQ(Flags(), (Strings{"0.0", "1.0", "0.0", "0.0"}));
    EXPECT_EQ(Recorded("R").Take(), Strings{"void"});
    EXPECT_EQ(Selector().GetState(), CopySelector::kStatePaste);
    EXPECT_EQ(Labels(), (Strings{"Paste", "Copied", "Paste", "Paste"}));
    EXPECT_EQ(Blinking(), "0100") << "the source blinks";
    for (int n = 1; n <= 4; ++n)
    {
        EXPECT_EQ(Icon(n).GetPasteMode(), 1);
    }
    EXPECT_TRUE(mUndo.Take().empty()) << "a copy opens no transaction";
    StopBlinks();

    Click(3);
    EXPECT_EQ(Flags(), (Strings{"0.0", "0.0", "1.0", "0.0"}));
    EXPECT_FLOAT_EQ(SelectorValue(), 3.0f / 12.0f);
    EXPECT_EQ(Recorded("P").Take(), Strings{"void"});
    EXPECT_TRUE(Recorded("R").Take().empty());
    EXPECT_EQ(mUndo.Take(), Strings{"Begin Paste on 3 reverse"});
    EXPECT_TRUE(mUndo.IsInTransaction());

    PasteDone();
    EXPECT_EQ(mUndo.Take(), Strings{"End"});
    EXPECT_EQ(Blinking(), "0010");
    EXPECT_EQ(Selector().GetState(), CopySelector::kStateCopy);
    EXPECT_EQ(SelectorValue(), 0.0f);
    EXPECT_EQ(Flags(), kNone);
    EXPECT_EQ(Selector().GetSelectedIndex(), 0u);
    EXPECT_EQ(Labels(), (Strings{"Copy", "Copy", "Copy", "Copy"}));
    for (int n = 1; n <= 4; ++n)
    {
        EXPECT_EQ(Icon(n).GetPasteMode(), 0);
    }

    // A blink is the icon's own pulse at 20 ms: three pulses, then it stops.
    CopyIcon& icon = Icon(3);
    for (int tick = 0; tick < 200 && icon.isTimerRunning(); ++tick)
    {
        icon.timerCallback();
    }
    EXPECT_FALSE(icon.isTimerRunning());
}

TEST_F(CopySelectorTest, PasteTargetsSelectAndBlinkEveryTarget)
{
    ASSERT_TRUE(BuildSelector("", true)) << Error();
    SetTarget(1, 1.0f);
    SetTarget(3, 0.5f);
    SetTarget(4, 0.0f);
    EXPECT_TRUE(Selector().IsPasteTarget(0));
    EXPECT_FALSE(Selector().IsPasteTarget(1));
    EXPECT_TRUE(Selector().IsPasteTarget(2));

    Click(2);
    EXPECT_EQ(Flags(), (Strings{"0.0", "1.0", "0.0", "0.0"})) << "a copy selects its source only";
    StopBlinks();
    Click(3);
    EXPECT_EQ(Flags(), (Strings{"1.0", "0.0", "1.0", "0.0"}));
    PasteDone();
    EXPECT_EQ(Blinking(), "1010");

    // A flag the host clears again stops targeting.
    StopBlinks();
    SetTarget(3, 0.0f);
    Click(1);
    StopBlinks();
    Click(3);
    EXPECT_EQ(Flags(), (Strings{"0.0", "0.0", "1.0", "0.0"}));
}

TEST_F(CopySelectorTest, TransactionNames)
{
    struct Case
    {
        std::string mAttribute;
        std::string mExpected;
    };

    const std::vector<Case> cases{
        {R"(transaction_name="Paste @ from @")", "Begin Paste 12 from @ reverse"},
        {R"(transaction_name="Paste")", "Begin Paste reverse"},
        {"", "Begin S reverse"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.mAttribute);
        // Twelve icons over four flags: icons are counted against nb-components.
        std::string components;
        std::string children;
        std::string params = R"(<multiple_params param="SEL"/>)";
        for (int k = 1; k <= 12; ++k)
        {
            const std::string n = std::to_string(k);
            components += R"(<copyicon title="C)" + n + R"(" x="0" y="0" w="24" h="24" index=")" +
                          n + R"("/>)";
            children += R"(<component name="C)" + n + R"("/>)";
            const int32_t id = 70 + k;
            if (mModel.FindParameter(id) == nullptr)
            {
                mModel.AddParameter(id, "F" + n);
            }
            params += R"(<multiple_params param="F)" + n + R"("/>)";
        }
        ASSERT_TRUE(Build(components, R"(<copyselector title="S" nb-components="12" )" +
                                          item.mAttribute + ">" + params + children +
                                          "</copyselector>"))
            << Error();
        mUndo.Take();
        Click(1);
        Click(12);
        EXPECT_EQ(mUndo.Take(), Strings{item.mExpected});
        EXPECT_FLOAT_EQ(SelectorValue(), 1.0f);
        Selector().PasteDone();
        mUndo.Take();
    }
}

TEST_F(CopySelectorTest, ARepeatedPasteKeepsTheTransactionOpenUntilPasteDoneClosesIt)
{
    ASSERT_TRUE(BuildSelector(R"(transaction_name="T@")")) << Error();
    Click(1);
    Click(2);
    EXPECT_EQ(mUndo.Take(), Strings{"Begin T2 reverse"});
    EXPECT_TRUE(Selector().IsTransactionOpen());
    Click(3);
    EXPECT_TRUE(mUndo.Take().empty()) << "the second paste joins the open transaction";
    EXPECT_TRUE(Selector().IsTransactionOpen());
    EXPECT_EQ(Recorded("P").Take(), (Strings{"void", "void"})) << "both pastes are announced";
    PasteDone();
    EXPECT_EQ(mUndo.Take(), Strings{"End"});
    EXPECT_FALSE(Selector().IsTransactionOpen());
    EXPECT_FALSE(mUndo.IsInTransaction()) << "later edits are steps of their own";
    // The next paste begins a transaction of its own.
    Click(1);
    Click(4);
    EXPECT_EQ(mUndo.Take(), Strings{"Begin T4 reverse"});
    PasteDone();
    EXPECT_EQ(mUndo.Take(), Strings{"End"});

    // A transaction someone else holds open is left alone as well.
    mUndo.mOpen = true;
    Click(1);
    Click(2);
    EXPECT_TRUE(mUndo.Take().empty());
    mUndo.mOpen = false;

    // Without a history, pastes still run.
    mPresetsOwned.mUndo = nullptr;
    PasteDone();
    Click(1);
    Click(4);
    EXPECT_EQ(Flags(), (Strings{"0.0", "0.0", "0.0", "1.0"}));
    PasteDone();
    EXPECT_EQ(Flags(), kNone);
}

TEST_F(CopySelectorTest, LabelsNeedAllThreeAttributes)
{
    ASSERT_TRUE(BuildSelector(R"(copy-text="Copy" copied-text="Copied")")) << Error();
    EXPECT_EQ(Labels(), (Strings{"", "", "", ""}));
    Click(2);
    EXPECT_EQ(Labels(), (Strings{"", "", "", ""}));
}

TEST_F(CopySelectorTest, ShowOnCopyOnlyForOne)
{
    for (const std::string value : {"1", "2", "0"})
    {
        SCOPED_TRACE(value);
        ASSERT_TRUE(BuildSelector(R"(show-on-copy=")" + value + R"(")")) << Error();
        for (int n = 1; n <= 4; ++n)
        {
            Icon(n).setVisible(false);
        }
        Click(2);
        const bool shown = value == "1";
        EXPECT_EQ(Icon(4).isVisible(), shown) << "shown while pasting";
        Icon(3).setVisible(true);
        Icon(4).setVisible(true);
        Icon(1).UpdateStatus(0, 3);
        Click(3);
        PasteDone();
        // The destination and the active icon stay; the others hide again when shown on copy.
        EXPECT_TRUE(Icon(3).isVisible());
        EXPECT_TRUE(Icon(1).isVisible() || !shown);
        EXPECT_EQ(Icon(4).isVisible(), !shown);
    }
}

TEST_F(CopySelectorTest, KeepTheSelectionWithoutResetAndPasteDoneWithoutSelection)
{
    ASSERT_TRUE(BuildSelector(R"(reset-to-first-index="0" show-on-copy="1")")) << Error();
    for (int n = 1; n <= 4; ++n)
    {
        Icon(n).setVisible(true);
    }
    // Nothing clicked yet: no icon blinks, none hides.
    PasteDone();
    EXPECT_EQ(Blinking(), "0000");
    for (int n = 1; n <= 4; ++n)
    {
        EXPECT_TRUE(Icon(n).isVisible());
    }
    Click(1);
    Click(4);
    PasteDone();
    EXPECT_FLOAT_EQ(SelectorValue(), 4.0f / 12.0f);
    EXPECT_EQ(Flags(), (Strings{"0.0", "0.0", "0.0", "1.0"}));
    EXPECT_EQ(Selector().GetState(), CopySelector::kStateCopy);
}

TEST_F(CopySelectorTest, DeletedIconsAreForgotten)
{
    ASSERT_TRUE(BuildSelector("")) << Error();
    Click(1);
    SmartComponent& gone = Icon(2);
    dynamic_cast<SmartComponent*>(gone.getParentComponent())->DeleteSmartChild(&gone);
    EXPECT_TRUE(Selector().GetIcons().empty());
    PasteDone();
    // The builder's teardown destroys the selector after the remaining icons: nothing touched.
}

TEST_F(CopySelectorTest, BadDocumentsFailTheBuild)
{
    struct Case
    {
        std::string mComponents;
        std::string mAction;
        std::string mExpected;
    };

    const std::string icon = R"(<copyicon title="C1" x="0" y="0" w="24" h="24" index="1"/>)"
                             R"(<label title="L" x="0" y="30" w="24" h="24"/>)";
    const std::string params = R"(<multiple_params param="SEL"/><multiple_params param="FLAG1"/>)";
    const std::vector<Case> cases{
        {icon,
         R"(<copyselector title="S" nb-components="1">)" + params +
             R"(<component name="X"/></copyselector>)",
         "[Copy Selector] Component X does not exist."},
        {icon,
         R"(<copyselector title="S" nb-components="1">)" + params +
             R"(<component name="L"/></copyselector>)",
         "[Copy Selector] Component L is not an CopyIcon."},
        {icon,
         R"(<copyselector title="S" nb-components="1">)" + params +
             R"(<component/></copyselector>)",
         "Attribute (name) required not defined"},
        {icon,
         R"(<copyselector title="S" nb-components="1"><multiple_params param="SEL"/>)"
         R"(<component name="C1"/></copyselector>)",
         "[Copy Selector] S: 1 parameters for 1 icons"},
        {icon, R"(<copyselector title="S">)" + params + R"(<component name="C1"/></copyselector>)",
         "[Copy Selector] S: 2 parameters for 1 icons"},
    };
    for (const Case& item : cases)
    {
        SCOPED_TRACE(item.mAction);
        EXPECT_FALSE(Build(item.mComponents, item.mAction));
        EXPECT_TRUE(Failed(item.mExpected)) << Error();
    }
    // Four icons of six components, and the count matching but a paste list cut short.
    EXPECT_FALSE(Build("", R"(<copyselector title="S" nb-components="6">)" + Params(true) +
                               "</copyselector>"));
    EXPECT_TRUE(Failed("[Copy Selector] S: 9 parameters for 0 icons")) << Error();
    EXPECT_FALSE(
        BuildSelector("", false, 4, Params(false) + R"(<multiple_params param="TARGET1"/>)"));
    EXPECT_TRUE(Failed("[Copy Selector] S: 6 parameters for 4 icons")) << Error();
}
} // namespace
} // namespace Kestavo::UiActionsTest
