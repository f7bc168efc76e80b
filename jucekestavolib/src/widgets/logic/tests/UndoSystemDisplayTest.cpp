// The undo controls and the undo history list built from inline GUI XML through the real UI
// builder, on a recording history of the test's own reached through the builder's preset
// manager, clicked and painted under the suite's Xvfb.

#include "widgets/logic/UndoSystemDisplay.h"

#include "BuildPath.h"
#include "PathTools.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "SignalRecorder.h"
#include "StandInUndoSystem.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "Utf8Text.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/logic/LogicWidgets.h"
#include "widgets/logic/UndoSystemDisplayList.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::LogicWidgetsTest
{
namespace
{
using JuceKestavoLib::Button;
using JuceKestavoLib::IPresetManager;
using JuceKestavoLib::IUndoSystem;
using JuceKestavoLib::IUndoSystemGetter;
using JuceKestavoLib::UndoSystemDisplay;
using JuceKestavoLib::UndoSystemDisplayList;
using JuceKestavoLib::ZoomableComponent;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using TestSupport::RecordingUndoSystem;

/** The preset manager the builder hands to the widgets: only its undo access matters. */
class UndoDisplayPresets : public IPresetManager
{
public:
    // The listener, name and notification members do nothing, because these tests reach the
    // manager only for its undo history.
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    IUndoSystemGetter* GetUndoSystemGetter() const override { return mUndo; }

    // Null by default, which gives a manager without a history. The fixture points it at its
    // recording history; the object is not owned.
    IUndoSystemGetter* mUndo = nullptr;
};

// Must equal the row-height given in the list's XML, since clicks, scroll positions and pixel rows
// are worked out from it.
constexpr int kRowHeight = 20;

/** The panel with its three icon buttons, and the list 300 wide in a zoomable 100 high. */
std::string Gui(const std::string& panelAttributes = "", const std::string& listAttributes = "")
{
    // The titles are the names by which the tests look up the buttons. They start at x 0, 48 and
    // 96 and are 40 wide, so the last one ends at 136 inside the panel's 140.
    std::string buttons;
    const char* names[] = {"Undo", "Redo", "ShowHistory"};
    const char* icons[] = {"&#xF0E2;", "&#xF01E;", "&#xF1DA;"};
    for (int i = 0; i < 3; ++i)
    {
        buttons += std::string(R"(<icon-button title=")") + names[i] + R"(" x=")" +
                   std::to_string(i * 48) + R"(" y="0" w="40" h="40" icon-text=")" + icons[i] +
                   R"(" icon-font="fontawesome-webfont.ttf" icon-fontsize="24" )"
                   R"(text-color="#FFE0E0E0" bg-color="#FF303848" tooltip="x"/>)";
    }
    // The panel takes y 0 to 40 and the zoomable starts at y 60. Its height of 100 shows five rows
    // of 20 at once, which the scroll and paint tests rely on. The extra attributes go at the end
    // of the opening tags, so a test can add one without repeating the whole XML.
    return R"(<gui><undosystemdisplay title="U" x="0" y="0" w="140" h="40" )" + panelAttributes +
           ">" + buttons +
           R"(</undosystemdisplay><zoomablecomponent title="Z" x="0" y="60" w="300" h="100" )"
           R"(show-scrollbar="vertical" scroll-x-on-drag="false" attached_comp="H">)"
           R"(<undosystemdisplaylist title="H" x="0" y="0" w="300" h="100" )"
           R"(title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030" )"
           R"(font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8" )"
           R"(row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040" )"
           R"(text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" )"
           R"(text-color-grey="#FF808080" bg-color="#FF000000" text-color="#FFFFFFFF" )" +
           listAttributes + "/></zoomablecomponent></gui>";
}

juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> at,
                         juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                         juce::int64 timeMs = 0)
{
    // Shared by all tests in the process. Time 0 means "10 seconds after the last event"; any
    // other value is used as it is, and later events count on from it.
    static juce::int64 last = 0;
    // Far apart: no two clicks of a test make a double click.
    last = timeMs != 0 ? timeMs : last + 10000;
    const juce::Time time(last);
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), at, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, time, at, time, 1, false);
}

class UndoSystemDisplayTest : public ::testing::Test
{
protected:
    UndoSystemDisplayTest()
    {
        // Static, so one folder serves all tests in the process and is not made anew for each.
        static TestSupport::TempFolder dataRoot;
        // The final 0 means that a value already in the environment is kept.
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        // Large enough for the whole GUI, which reaches 300 across and 160 down.
        mRoot.setBounds(0, 0, 320, 180);
        mRoot.setVisible(true);
        mPresets.mUndo = &mHistory;
    }

    ~UndoSystemDisplayTest() override
    {
        // The builder goes before the widgets, the same order as in a rebuild, and both go while
        // the history and the preset manager still exist.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // Can be called several times in a test: it drops the former builder and widgets first, so
    // references from an earlier build are no longer valid. It throws when the XML is refused.
    void Build(const std::string& xml, IPresetManager* presets)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot, nullptr, presets);
        // The XML mixes widgets of all three groups, so each must be registered before the build.
        JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterLogicWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build(xml);
        // Lays out the outer component before the list inside it, so that sizes and scroll
        // positions are settled when a test reads them.
        Zoomable().resized();
        List().resized();
    }

    void Build(const std::string& xml = Gui()) { Build(xml, &mPresets); }

    // This and the other lookups need a successful build first, as the builder is null until then.
    UndoSystemDisplay& Panel() { return *dynamic_cast<UndoSystemDisplay*>(mBuilder->Find("U")); }

    UndoSystemDisplayList& List()
    {
        return *dynamic_cast<UndoSystemDisplayList*>(mBuilder->Find("H"));
    }

    ZoomableComponent& Zoomable() { return *dynamic_cast<ZoomableComponent*>(mBuilder->Find("Z")); }

    Button& ButtonNamed(const std::string& name)
    {
        // Searches from the panel and not from the root, so only the undo controls are found.
        return *dynamic_cast<Button*>(Panel().FindChildByName(name, false));
    }

    std::string Tooltip(const std::string& name) { return ButtonNamed(name).GetTooltip().mText; }

    // The text of the first column in each row, top to bottom; row r stands for the history after
    // r changes.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        auto& list = *dynamic_cast<UndoSystemDisplayList*>(mBuilder->Find("H"));
        for (int32_t r = 0; r < list.GetNumRows(); ++r)
        {
            rows.push_back(list.GetCellText(r, 0));
        }
        return rows;
    }

    /** The first row at the top of the list's viewport. */
    int TopRow() { return Zoomable().GetViewport().getViewPositionY() / kRowHeight; }

    void Click(juce::Component& component, juce::Point<float> at,
               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // Press and release are one and the same event, so there is no movement that could count
        // as a drag.
        const juce::MouseEvent event = MouseAt(component, at, mods);
        component.mouseDown(event);
        component.mouseUp(event);
    }

    void ClickRow(int row, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The release alone is enough for the list to act. The point is the middle of the row in
        // list coordinates: row 3 gives y = 3 * 20 + 10 = 70.
        List().mouseUp(MouseAt(List(), {150.0f, row * kRowHeight + 10.0f}, mods));
    }

    static void SaveShot(const juce::Image& image, const std::string& name)
    {
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            juce::File file(juce::String(folder) + "/" + name + ".png");
            // A JUCE file stream appends to an existing file, so an old picture has to go first.
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }

    // Declared first, so that JUCE is up before any component is made and stays up until the last
    // one is gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    // Declared before the root, so it outlives the widgets that listen to it.
    RecordingUndoSystem mHistory;
    UndoDisplayPresets mPresets;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
};

TEST_F(UndoSystemDisplayTest, AFreshHistoryShowsItsInitialStateAndClosesBothWays)
{
    Build();
    EXPECT_EQ(Rows(), std::vector<std::string>{"Initial State"});
    // The selected row is the current state, which is row 0 with nothing done yet.
    EXPECT_EQ(List().GetSelection(), std::vector<int32_t>{0});
    EXPECT_FALSE(ButtonNamed("Undo").isEnabled());
    EXPECT_FALSE(ButtonNamed("Redo").isEnabled());
    EXPECT_TRUE(ButtonNamed("ShowHistory").isEnabled());
    EXPECT_EQ(Tooltip("Undo"), "Undo");
    EXPECT_EQ(Tooltip("Redo"), "Redo");
    EXPECT_EQ(Panel().GetUndoButton(), &ButtonNamed("Undo"));
    EXPECT_EQ(Panel().GetRedoButton(), &ButtonNamed("Redo"));
    EXPECT_EQ(Panel().GetHistoryButton(), &ButtonNamed("ShowHistory"));
    EXPECT_EQ(mHistory.mListeners.size(), 2u) << "the panel and the list listen";
    EXPECT_TRUE(mHistory.mMoves.empty()) << "building moves nothing";
}

TEST_F(UndoSystemDisplayTest, ChangesMadeElsewhereRefreshTheTooltipsTheRowsAndTheListSignal)
{
    Build();
    TestSupport::SignalRecorder signals;
    // Connected after the build, so the refill done while building is not counted.
    signals.Connect(List(), {"ListChanged"}, {});
    for (const char* name : {"Cutoff", "Resonance", "Mix"})
    {
        mHistory.Add(name);
    }
    // Leaves one change on the redo side: index 2 of 3.
    mHistory.Undo();
    EXPECT_EQ(mHistory.GetCurrentIndex(), 2);
    EXPECT_EQ(mHistory.GetSize(), 3);
    EXPECT_TRUE(ButtonNamed("Undo").isEnabled());
    EXPECT_TRUE(ButtonNamed("Redo").isEnabled());
    // Undo names the change that led to the current state, redo the one that comes next.
    EXPECT_EQ(Tooltip("Undo"), "Undo \"Resonance\"");
    EXPECT_EQ(Tooltip("Redo"), "Redo \"Mix\"");
    // Three changes make four rows, because the initial state has a row of its own.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Initial State", "Cutoff", "Resonance", "Mix"}));
    EXPECT_EQ(List().GetSelection(), std::vector<int32_t>{2});
    // Four rows take 80 of the 100 pixels, so there is nothing to scroll.
    EXPECT_EQ(TopRow(), 0);
    EXPECT_EQ(List().getHeight(), 4 * kRowHeight) << "no extra row below the states";
    // Three additions and one undo make four notifications.
    EXPECT_EQ(signals.mFired, std::vector<std::string>(4, "ListChanged")) << "one per refill";

    // Redone to the end, the redo side closes; cleared, both do.
    mHistory.Redo();
    EXPECT_FALSE(ButtonNamed("Redo").isEnabled());
    EXPECT_EQ(Tooltip("Redo"), "Redo");
    EXPECT_EQ(Tooltip("Undo"), "Undo \"Mix\"");
    // Clearing also discards the changes that could still be undone, leaving the initial state
    // alone.
    mHistory.Clear();
    EXPECT_FALSE(ButtonNamed("Undo").isEnabled());
    EXPECT_EQ(Rows(), std::vector<std::string>{"Initial State"});
}

struct ScrollCase
{
    int mChanges;
    int mUndos;
    // The row expected at the upper edge of the view, counted from 0.
    int mTopRow;
};

class UndoSystemDisplayScrollTest : public UndoSystemDisplayTest,
                                    public ::testing::WithParamInterface<ScrollCase>
{
};

// 21 rows of 20 pixels in a view of 100: the current state shows with up to two states above
// it, as far as the view can go.
TEST_P(UndoSystemDisplayScrollTest, TheCurrentStateShowsWithTwoEarlierStatesAboveIt)
{
    Build();
    for (int i = 0; i < GetParam().mChanges; ++i)
    {
        mHistory.Add("Change " + std::to_string(i + 1));
    }
    for (int i = 0; i < GetParam().mUndos; ++i)
    {
        mHistory.Undo();
    }
    // Each undo goes back one state, so 20 changes and 17 undos end at state 3.
    const int current = GetParam().mChanges - GetParam().mUndos;
    EXPECT_EQ(List().GetSelection(), std::vector<int32_t>{current});
    EXPECT_EQ(TopRow(), GetParam().mTopRow);
}

// The top row is the current one minus 2, held between 0 and the row count minus 5. State 3 of 20
// gives 1 and state 10 gives 8. State 1 would give -1 and stays at 0; state 20 would give 18 but
// stops at 21 - 5 = 16.
INSTANTIATE_TEST_SUITE_P(Positions, UndoSystemDisplayScrollTest,
                         ::testing::Values(ScrollCase{3, 1, 0}, ScrollCase{20, 19, 0},
                                           ScrollCase{20, 17, 1}, ScrollCase{20, 10, 8},
                                           ScrollCase{20, 0, 16}));

struct CutCase
{
    const char* mName;
    // The value for tooltip-max-length, measured on the whole tooltip with its "Undo" and
    // quotation marks, not on the description alone.
    int mMaximum;
    std::string mDescription;
    std::string mTooltip;
};

class UndoSystemDisplayCutTest : public UndoSystemDisplayTest,
                                 public ::testing::WithParamInterface<CutCase>
{
};

TEST_P(UndoSystemDisplayCutTest, TheUndoTooltipIsCutAtItsMaximumLength)
{
    // The limit is an attribute of the panel, so it is fixed before the change is added.
    Build(Gui("tooltip-max-length=\"" + std::to_string(GetParam().mMaximum) + "\""));
    mHistory.Add(GetParam().mDescription);
    const std::string tooltip = Tooltip("Undo");
    EXPECT_EQ(tooltip, GetParam().mTooltip);
    // Must hold for each case, including the cut between two-byte characters and the description
    // with broken bytes.
    EXPECT_TRUE(IsValidUtf8(tooltip));
}

const std::string k20 = "ABCDEFGHIJKLMNOPQRST";
// 102400 characters, far beyond the usual limits.
const std::string kLong(100 * 1024, 'x');
// Eight characters of two bytes each, so that counting bytes would give a different cut from
// counting characters.
const std::string kAccents = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
// The replacement character U+FFFD in UTF-8.
const std::string kFffd = "\xEF\xBF\xBD";

// A text as long as the maximum or longer is cut to the maximum minus 3 characters, plus "...".
// Undo "AB" has 9 characters: at 10 it stays whole, at 9 it keeps 6. For maxima from 3 to 6 three
// characters are kept. Below 3 the whole text stays and the dots are still added, and a negative
// maximum behaves like 0.
INSTANTIATE_TEST_SUITE_P(
    Lengths, UndoSystemDisplayCutTest,
    ::testing::Values(CutCase{"TwentyCharactersAtTen", 10, k20, "Undo \"A..."},
                      CutCase{"ExactlyTheMaximumIsCut", 9, "AB", "Undo \"..."},
                      CutCase{"ShorterStaysWhole", 10, "AB", "Undo \"AB\""},
                      CutCase{"DefaultIs150", 150, kLong, "Undo \"" + kLong.substr(0, 141) + "..."},
                      CutCase{"ThreeKeepsThree", 3, "AB", "Und..."},
                      CutCase{"FiveKeepsThree", 5, "AB", "Und..."},
                      CutCase{"SixKeepsThree", 6, "AB", "Und..."},
                      CutCase{"TwoKeepsTheWholeText", 2, "AB", "Undo \"AB\"..."},
                      CutCase{"NegativeCountsAsZero", -5, "AB", "Undo \"AB\"..."},
                      CutCase{"LargestKeepsEverything", 2147483647, kLong,
                              "Undo \"" + kLong + "\""},
                      CutCase{"CutByCharactersNotBytes", 10, kAccents, "Undo \"\xC3\xA9..."},
                      CutCase{"BrokenUtf8BecomesReplacements", 10, "\xF0\xFF\x80\x80\x80\x80\x80",
                              "Undo \"" + kFffd + "..."}),
    [](const ::testing::TestParamInfo<CutCase>& row) { return row.param.mName; });

TEST_F(UndoSystemDisplayTest, ATooltipLengthThatIsNoNumberFailsTheBuild)
{
    EXPECT_THROW(Build(Gui("tooltip-max-length=\"many\"")), std::exception);
    // One more than the largest 32-bit signed integer, so it must be refused and not wrapped
    // round.
    EXPECT_THROW(Build(Gui("tooltip-max-length=\"2147483648\"")), std::exception);
}

TEST_F(UndoSystemDisplayTest, TheButtonsMoveTheHistoryAndEndSwitchedOff)
{
    int value = 0;
    // The first function redoes the change and the second undoes it.
    mHistory.AddLambdaChange(
        [&value]
        {
            value = 1;
            return true;
        },
        [&value]
        {
            value = 0;
            return true;
        },
        "One");
    // Puts the value where the change leaves it, so that the undo has a visible effect.
    value = 1;
    // Built after the change was added, so the panel has to read the existing history and not wait
    // for a notification.
    Build();
    Button& undo = ButtonNamed("Undo");
    Click(undo, {20.0f, 20.0f});
    // The history records the index each move goes to: 0 for the undo, then 1 for the redo.
    EXPECT_EQ(mHistory.mMoves, std::vector<int>{0});
    EXPECT_EQ(value, 0);
    // The button must not stay pressed after its click, and with nothing left to undo it is
    // disabled too.
    EXPECT_FALSE(undo.GetToggleState());
    EXPECT_FALSE(undo.isEnabled());
    Button& redo = ButtonNamed("Redo");
    Click(redo, {20.0f, 20.0f});
    EXPECT_EQ(mHistory.mMoves, (std::vector<int>{0, 1}));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(redo.GetToggleState());
    // The history button is left to the GUI XML's connections.
    Click(ButtonNamed("ShowHistory"), {20.0f, 20.0f});
    EXPECT_EQ(mHistory.mMoves.size(), 2u);
}

TEST_F(UndoSystemDisplayTest, HoveringAButtonRefreshesItsTextAsItShowsItsName)
{
    Build();
    mHistory.Add("Cutoff");
    Button& undo = ButtonNamed("Undo");
    // Setting the flag does not change the text by itself; the next refresh takes it into account.
    undo.GetTooltip().mShowOnlyParamName = true;
    EXPECT_EQ(Tooltip("Undo"), "Undo \"Cutoff\"") << "nothing refreshed yet";
    undo.mouseEnter(MouseAt(undo, {5.0f, 5.0f}));
    EXPECT_EQ(Tooltip("Undo"), "Undo");
    undo.GetTooltip().mShowOnlyParamName = false;
    // Entering one button refreshes the texts of the others as well: here Redo is entered and
    // Undo's text changes.
    ButtonNamed("Redo").mouseEnter(MouseAt(ButtonNamed("Redo"), {5.0f, 5.0f}));
    EXPECT_EQ(Tooltip("Undo"), "Undo \"Cutoff\"");
}

TEST_F(UndoSystemDisplayTest, ARowMovesTheHistoryThereAndTwoRowsMoveNothing)
{
    int value = 0;
    for (int i = 1; i <= 4; ++i)
    {
        // Redoing step i sets the value to i and undoing it sets i - 1, so the value always equals
        // the history's index. The loop variable is captured by copy, because the functions run
        // after the loop has ended.
        mHistory.AddLambdaChange(
            [&value, i]
            {
                value = i;
                return true;
            },
            [&value, i]
            {
                value = i - 1;
                return true;
            },
            "Step " + std::to_string(i));
    }
    value = 4;
    Build();
    ClickRow(0);
    EXPECT_EQ(mHistory.GetCurrentIndex(), 0) << "row 0 undoes everything";
    EXPECT_EQ(value, 0);
    EXPECT_EQ(List().GetSelection(), std::vector<int32_t>{0});
    ClickRow(4);
    EXPECT_EQ(mHistory.GetCurrentIndex(), 4) << "the last row redoes everything";
    EXPECT_EQ(value, 4);
    ClickRow(2);
    EXPECT_EQ(mHistory.GetCurrentIndex(), 2);
    const std::vector<int> moves = mHistory.mMoves;
    // One move for each click, however many steps it covers: going from 0 to 4 is recorded as a
    // single 4.
    EXPECT_EQ(moves, (std::vector<int>{0, 4, 2}));

    // A second row added to the selection, then a range: nothing moves.
    ClickRow(3, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                   juce::ModifierKeys::commandModifier));
    // The added row joins the selection, and with two rows selected there is no single state to go
    // to.
    EXPECT_EQ(List().GetSelection(), (std::vector<int32_t>{2, 3}));
    ClickRow(0, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier |
                                   juce::ModifierKeys::shiftModifier));
    EXPECT_GT(List().GetSelection().size(), 1u);
    // Compared with the copy taken before, so neither the second row nor the range has moved
    // anything.
    EXPECT_EQ(mHistory.mMoves, moves);
    EXPECT_EQ(mHistory.GetCurrentIndex(), 2);
}

TEST_F(UndoSystemDisplayTest, TheRowsBrightenFromTheOldestStateToTheNewest)
{
    Build();
    EXPECT_FLOAT_EQ(List().GetBrightnessFactor(0), 1.0f) << "a single row";
    for (int i = 0; i < 4; ++i)
    {
        mHistory.Add("Change " + std::to_string(i + 1));
    }
    // The factor rises evenly from 0.6 to 1 over the rows: 0.6 + 0.4 * r / 4 for five rows, so row
    // 1 gets 0.7. A single row gets 1, as there is no range to spread over.
    const float expected[] = {0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    const juce::Colour grey(0xFF808080);
    for (int r = 0; r < 5; ++r)
    {
        SCOPED_TRACE(r);
        EXPECT_NEAR(List().GetBrightnessFactor(r), expected[r], 1.0e-6f);
        juce::Colour text = juce::Colours::white;
        juce::Colour other = grey;
        List().AdjustRowColours(text, other, r);
        // The tolerance covers the rounding to 8 bits per colour channel.
        EXPECT_NEAR(text.getBrightness(), expected[r], 0.01f);
        EXPECT_EQ(text.getAlpha(), 255);
        // Only the first colour is adjusted; the second must come back unchanged.
        EXPECT_EQ(other, grey);
        // A dim colour is dimmed by the same factor, never brightened past 1.
        juce::Colour dim = juce::Colour::fromHSV(0.5f, 0.5f, 0.5f, 0.5f);
        List().AdjustRowColours(dim, other, r);
        // For row 0 this is 0.5 * 0.6 = 0.3, with hue and transparency kept.
        EXPECT_NEAR(dim.getBrightness(), 0.5f * expected[r], 0.01f);
        EXPECT_NEAR(dim.getHue(), 0.5f, 0.01f);
        EXPECT_NEAR(dim.getFloatAlpha(), 0.5f, 0.01f);
    }

    // The history still holds its four changes, so with the gradient on, row 0 would be dimmed to
    // 0.6.
    Build(Gui("", "text-gradient=\"0\""));
    juce::Colour text = juce::Colours::white;
    juce::Colour other = grey;
    List().AdjustRowColours(text, other, 0);
    EXPECT_EQ(text, juce::Colours::white) << "without the gradient";
}

TEST_F(UndoSystemDisplayTest, WithoutAnUndoHistoryNothingIsShownOrMoved)
{
    UndoDisplayPresets none;
    // Two ways to have no history: no preset manager at all, and a manager that returns null for
    // it.
    for (IPresetManager* presets :
         {static_cast<IPresetManager*>(nullptr), static_cast<IPresetManager*>(&none)})
    {
        Build(Gui(), presets);
        EXPECT_FALSE(ButtonNamed("Undo").isEnabled());
        EXPECT_FALSE(ButtonNamed("Redo").isEnabled());
        EXPECT_EQ(Tooltip("Undo"), "Undo");
        EXPECT_EQ(Tooltip("Redo"), "Redo");
        // One empty row is shown, not "Initial State".
        EXPECT_EQ(Rows(), std::vector<std::string>{""});
        // Clicking without a history must do nothing and not fail.
        ClickRow(0);
        Click(ButtonNamed("ShowHistory"), {20.0f, 20.0f});
    }
    // The fixture's own history exists all the while but was never handed to these widgets.
    EXPECT_TRUE(mHistory.mListeners.empty());
    EXPECT_TRUE(mHistory.mMoves.empty());
}

/** Closes the editor (deletes every widget) when the history tells it. */
struct Closer : IUndoSystem::Listener
{
    void OnUndoSystemChanged() override
    {
        if (mRoot != nullptr)
        {
            mRoot->DeleteAllSmartChildren();
            // Cleared so that later notifications do nothing.
            mRoot = nullptr;
        }
    }

    // Null until the test sets it, so the closer does nothing before then. Not owned.
    SmartComponent* mRoot = nullptr;
};

TEST_F(UndoSystemDisplayTest, WidgetsClosedWhileTheHistoryNotifiesAreSkipped)
{
    // Twice, so the closer comes before and after the widgets in the listeners' order.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        auto closer = std::make_unique<Closer>();
        // Discards what the previous round left, so that each round starts from the initial state.
        mHistory.Clear();
        Build();
        mHistory.Add("Before");
        closer->mRoot = &mRoot;
        mHistory.AddUndoListener(closer.get());
        // Undoing notifies the listeners, and the closer then deletes every widget, the clicked
        // button included, while the history is still going through its list.
        Click(ButtonNamed("Undo"), {20.0f, 20.0f});
        EXPECT_EQ(mHistory.GetCurrentIndex(), 0);
        EXPECT_EQ(mRoot.getNumChildComponents(), 0);
        // The panel and the list must have removed themselves from the history when they were
        // deleted.
        EXPECT_EQ(mHistory.mListeners.size(), 1u) << "only the closer is left";
        // The closer has to leave the list before its unique_ptr frees it at the end of the round.
        mHistory.RemoveUndoListener(closer.get());
        // Notifies once more with no listeners left, which would reveal a widget that was still
        // registered.
        mHistory.Add("After");
        mBuilder.reset();
    }
}

TEST_F(UndoSystemDisplayTest, ThePanelAndTheListPaintTheirState)
{
    Build();
    for (const char* name : {"Cutoff", "Resonance", "Mix", "Attack"})
    {
        mHistory.Add(name);
    }
    // Four changes less one undo make state 3 current. Its five rows fill the view of 100 exactly,
    // so nothing scrolls and row r begins at y = 60 + 20 * r.
    mHistory.Undo();
    juce::Image image(juce::Image::ARGB, mRoot.getWidth(), mRoot.getHeight(), true);
    {
        // In a block of its own, so that the drawing is finished before the pixels are read.
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        mRoot.paintEntireComponent(g, false);
    }
    SaveShot(image, "undo_system_display");
    // The selected row (state 3 of 0 .. 4) in the active background, the others not.
    const int listTop = 60;
    // Sampled near the top edge of the row and halfway across, at y = 60 + 60 + 3 = 123, away from
    // the short text on the left.
    EXPECT_EQ(image.getPixelAt(150, listTop + 3 * kRowHeight + 3), juce::Colour(0xFFA04040));
    EXPECT_NE(image.getPixelAt(150, listTop + 1 * kRowHeight + 3), juce::Colour(0xFFA04040));
    // Each row's text: some light pixels in its band.
    for (int r = 0; r < 5; ++r)
    {
        int light = 0;
        // Leaves out two pixels at each edge of the row, so that nothing from its neighbours is
        // counted.
        for (int y = listTop + r * kRowHeight + 2; y < listTop + (r + 1) * kRowHeight - 2; ++y)
        {
            for (int x = 0; x < 150; ++x)
            {
                // The oldest row's white text is dimmed to 0.6, which is still above this
                // threshold.
                light += image.getPixelAt(x, y).getBrightness() > 0.4f ? 1 : 0;
            }
        }
        EXPECT_GT(light, 5) << "row " << r;
    }
}
} // namespace
} // namespace Kestavo::LogicWidgetsTest
