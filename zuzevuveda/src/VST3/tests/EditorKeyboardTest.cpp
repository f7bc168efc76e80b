// The editor's keyboard: keys forwarded by hosts, the computer-keyboard notes of the standalone
// host and the shortcut rules.

#include "CLog.h"
#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "VST3/ComputerKeyboard.h"
#include "VST3/EditorKeyCommands.h"
#include "VST3/ForwardedKeys.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/UndoSystem.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using juce::KeyPress;
using juce::ModifierKeys;

// One row of the table: the three values a host hands over, then the key code and modifier flags
// JUCE should see for them. A row fills either character or virtualKey and leaves the other at 0.
struct ForwardCase
{
    const char* name;
    char16_t character;
    int16_t virtualKey;
    int16_t modifiers;
    int keyCode;
    // Compared with getRawFlags() as a whole, so an extra flag fails a row just as a missing one
    // does.
    int flags;
};

// Characters and virtual keys are two ways into ToKeyPress. A lower-case 'f' has to come out as
// key code 'F', the form the shortcut table further down uses, and both kCommand and kControl have
// to become JUCE's ctrlModifier.
TEST(ForwardedKeysTest, HostKeysBecomeJuceKeyPresses)
{
    // Numeric pad digits and function keys are reached by offset from the first of their range:
    // kNumpad0 + 7 is pad 7, and kF1 + 4 is F5 because F1 itself has offset 0.
    const std::vector<ForwardCase> cases = {
        {"f with Ctrl", u'f', 0, ForwardedKeys::kCommand, 'F', ModifierKeys::ctrlModifier},
        {"Ctrl as the control key", u'f', 0, ForwardedKeys::kControl, 'F',
         ModifierKeys::ctrlModifier},
        {"Escape", 0, ForwardedKeys::kEscape, 0, KeyPress::escapeKey, 0},
        {"Up with Shift", 0, ForwardedKeys::kUp, ForwardedKeys::kShift, KeyPress::upKey,
         ModifierKeys::shiftModifier},
        {"numeric pad 7", 0, ForwardedKeys::kNumpad0 + 7, 0, KeyPress::numberPad7, 0},
        {"F5", 0, ForwardedKeys::kF1 + 4, 0, KeyPress::F5Key, 0},
        {"numeric pad minus with Alt", 0, ForwardedKeys::kSubtract, ForwardedKeys::kAlternate,
         KeyPress::numberPadSubtract, ModifierKeys::altModifier},
        {"plus", u'+', 0, ForwardedKeys::kCommand, '+', ModifierKeys::ctrlModifier},
    };
    for (const ForwardCase& row : cases)
    {
        const auto key = ForwardedKeys::ToKeyPress(row.character, row.virtualKey, row.modifiers);
        // An assertion rather than an expectation, because the next two lines dereference the
        // optional.
        ASSERT_TRUE(key.has_value()) << row.name;
        EXPECT_EQ(key->getKeyCode(), row.keyCode) << row.name;
        EXPECT_EQ(key->getModifiers().getRawFlags(), row.flags) << row.name;
    }
    // With neither a character nor a virtual key there is nothing to translate, and 200 is a
    // virtual key without a counterpart. Both give an empty optional, not a KeyPress with code 0.
    EXPECT_FALSE(ForwardedKeys::ToKeyPress(0, 0, 0).has_value());
    EXPECT_FALSE(ForwardedKeys::ToKeyPress(0, 200, 0).has_value());
}

/** The standalone host's controller, recording the computer keyboard's notes. */
class KeyboardController : public TestController
{
public:
    // Replaces the base method without calling it, so a test sees which notes were asked for, in
    // order, and the notes go no further.
    void ComputerKeyboardNote(int32_t note, bool on, bool off) override
    {
        mNotes.push_back({note, on, off});
    }

    struct Note
    {
        int32_t note;
        bool on;
        bool off;

        // Lets EXPECT_EQ compare whole vectors of notes, which checks count, order and both flags
        // in one step.
        bool operator==(const Note& other) const
        {
            return note == other.note && on == other.on && off == other.off;
        }
    };

    std::vector<Note> mNotes;
};

// Runs each test on an initialised controller under a fake host with a standalone name, with
// message-thread access held for the length of the test body. The tests that need a controller
// which is not standalone pass a null one instead.
class StandaloneControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // currentModifiers is a static of JUCE shared by the whole process. A modifier left there
        // by another test would change what AllNotesOff does, so each test starts with none.
        ModifierKeys::currentModifiers = ModifierKeys();
        mController = new KeyboardController();
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the thread access goes first, then the controller is terminated,
        // and release() gives back the reference that new created. mController must not be used
        // after that.
        mAccess.reset();
        mController->terminate();
        mController->release();
    }

    // Declared first, so it is built before the host and destroyed after it. The controller is
    // already released in TearDown, before any member goes.
    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost{"Standalone Kestavo"};
    KeyboardController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};

using Note = KeyboardController::Note;

// Walks one keyboard through its states, so the steps depend on each other: the octave shift and
// the held notes carry over from line to line. At shift 0 the A key is note 48, S is 50 and L is
// 62, and each octave step adds or takes away 12.
TEST_F(StandaloneControllerTest, HeldKeyPlaysOnceAndOctaveKeysReleaseFirst)
{
    ComputerKeyboard keyboard(mController);
    ASSERT_TRUE(keyboard.IsEnabled());
    ASSERT_TRUE(keyboard.IsInstrument());
    const KeyPress a('A', ModifierKeys(), 'a');

    EXPECT_TRUE(keyboard.HandleKeyPress(a, 30));
    EXPECT_TRUE(keyboard.HandleKeyPress(a, 30)); // auto-repeat: consumed, silent
    EXPECT_TRUE(keyboard.HandleKeyPress(a, 30));
    // Three presses of the same scan code leave one entry. The return value alone would not show
    // this, since repeats are consumed too.
    EXPECT_EQ(mController->mNotes, (std::vector<Note>{{48, true, false}}));

    // Z: the held note goes first, then the octave moves down.
    EXPECT_TRUE(keyboard.HandleKeyPress(KeyPress('Z'), 44));
    // The release names 48, the pitch that was started. Worked out with the new shift it would
    // name 36, and 48 would go on sounding.
    EXPECT_EQ(mController->mNotes, (std::vector<Note>{{48, true, false}, {48, false, true}}));
    EXPECT_EQ(keyboard.GetOctaveShift(), -1);
    EXPECT_TRUE(keyboard.HandleKeyPress(KeyPress('L'), 38));
    // L is 62 at shift 0, so one octave down it plays 50.
    EXPECT_EQ(mController->mNotes.back(), (Note{62 - 12, true, false}));

    EXPECT_TRUE(keyboard.HandleKeyPress(KeyPress('Z'), 44));
    EXPECT_TRUE(keyboard.HandleKeyPress(KeyPress('Z'), 44));
    EXPECT_EQ(keyboard.GetOctaveShift(), -3);
    // At the limit the octave key falls through to the table, which does not hold it.
    const size_t count = mController->mNotes.size();
    // The return value changes at the limit: an octave key that moves the shift is consumed, one
    // that cannot is refused and left for others to handle.
    EXPECT_FALSE(keyboard.HandleKeyPress(KeyPress('Z'), 44));
    EXPECT_EQ(keyboard.GetOctaveShift(), -3);
    EXPECT_EQ(mController->mNotes.size(), count);
    EXPECT_TRUE(keyboard.HandleKeyPress(a, 30));
    // Three octaves down: 48 - 3 * 12 = 12.
    EXPECT_EQ(mController->mNotes.back(), (Note{48 - 36, true, false}));

    // From -3 five presses reach 2, and the sixth runs into the upper limit. The results are not
    // checked here because the last press differs from the others.
    for (int i = 0; i < 6; ++i)
    {
        keyboard.HandleKeyPress(KeyPress('X'), 45);
    }
    EXPECT_EQ(keyboard.GetOctaveShift(), 2);

    // Keys without a scan code, with modifiers, or outside the table play nothing.
    mController->mNotes.clear();
    EXPECT_FALSE(keyboard.HandleKeyPress(KeyPress('A'), -1));
    EXPECT_FALSE(keyboard.HandleKeyPress(KeyPress('A', ModifierKeys::shiftModifier, 'A'), 30));
    EXPECT_FALSE(keyboard.HandleKeyPress(KeyPress('Q'), 16));
    EXPECT_TRUE(mController->mNotes.empty());

    // No key of this test is down in the X server: every held note goes.
    EXPECT_TRUE(keyboard.HandleKeyPress(KeyPress('S'), 31));
    keyboard.ReleaseUpKeys();
    // S is 50 and the shift is 2 by now, so both the start and the release carry 50 + 24 = 74.
    EXPECT_EQ(mController->mNotes,
              (std::vector<Note>{{50 + 24, true, false}, {50 + 24, false, true}}));
}

// The timer exists to watch held keys, so it has to start with a note and end once none is held.
// The test calls timerCallback itself and does not wait for the period to pass.
TEST_F(StandaloneControllerTest, TheHeldKeysTimerRunsOnlyWhileAKeyHoldsANote)
{
    ComputerKeyboard keyboard(mController);
    EXPECT_FALSE(keyboard.isTimerRunning()) << "nothing held: the editor at rest wakes nothing";
    EXPECT_TRUE(keyboard.HandleKeyPress(KeyPress('A', ModifierKeys(), 'a'), 30));
    EXPECT_TRUE(keyboard.isTimerRunning());
    EXPECT_EQ(keyboard.getTimerInterval(), ComputerKeyboard::kHeldKeysPeriodMs);
    keyboard.timerCallback();
    EXPECT_TRUE(keyboard.isTimerRunning()) << "the note is still held";
    keyboard.AllNotesOff();
    // The timer is looked at after this callback, not straight after AllNotesOff: the requirement
    // is that it has stopped by the next tick at the latest.
    keyboard.timerCallback();
    EXPECT_FALSE(keyboard.isTimerRunning());
    EXPECT_TRUE(keyboard.HandleKeyPress(KeyPress('Z'), 44)) << "an octave key holds nothing";
    EXPECT_FALSE(keyboard.isTimerRunning());
}

// AllNotesOff looks at JUCE's current modifiers, not at those of the last key press. While Shift
// is down the note stays, and the same call after Shift is cleared adds the release as the second
// entry.
TEST_F(StandaloneControllerTest, HeldModifierKeepsNotesAndOtherHostsHaveNoKeyboard)
{
    ComputerKeyboard keyboard(mController);
    EXPECT_TRUE(keyboard.HandleKeyPress(KeyPress('A'), 30));
    ModifierKeys::currentModifiers = ModifierKeys(ModifierKeys::shiftModifier);
    keyboard.AllNotesOff();
    EXPECT_EQ(mController->mNotes.size(), 1u);
    ModifierKeys::currentModifiers = ModifierKeys();
    keyboard.AllNotesOff();
    EXPECT_EQ(mController->mNotes.size(), 2u);

    // A keyboard without a controller is a valid object that is disabled and refuses the same
    // press that was consumed above.
    ComputerKeyboard off(nullptr);
    EXPECT_FALSE(off.IsEnabled());
    EXPECT_FALSE(off.HandleKeyPress(KeyPress('A'), 30));
}

// Writes each call down as text, arguments included, so that a table row can state the expected
// calls as plain strings.
class FakeBrowser : public IEditorPresetBrowser
{
public:
    void OpenSearch() override { mCalls.push_back("search"); }

    void ShowListView() override { mCalls.push_back("list"); }

    // The index counts from zero: Ctrl+Alt+3 arrives here as 2 and is recorded as "category 2".
    void ShowCategory(int32_t index) override
    {
        mCalls.push_back("category " + std::to_string(index));
    }

    void SelectPresetInToolbar(bool shift) override
    {
        mCalls.push_back(shift ? "toolbar shift" : "toolbar");
    }

    std::vector<std::string> mCalls;
};

/** The view's side as the rules see it: records what they do. */
class FakeTarget : public IEditorKeyTarget
{
public:
    // The keyboard is built from the parameter, not from mController, which is declared after it
    // and has no value yet at that point.
    explicit FakeTarget(BaseController* controller)
        : mKeyboard(controller)
        , mController(controller)
    {
    }

    bool HasBuilder() const override { return mBuilder; }

    // Null while mWithBrowser is false, the state of an editor whose browser has not been created
    // yet.
    IEditorPresetBrowser* GetPresetBrowser() override { return mWithBrowser ? &mBrowser : nullptr; }

    bool IsEffectProduct() const override { return mEffect; }

    // A null controller counts as not standalone, which is how a test gets the behaviour inside
    // another host.
    bool IsStandaloneHost() const override
    {
        return mController != nullptr && mController->IsStandaloneHost();
    }

    IUndoSystem* GetUndoSystem() override { return mUndo; }

    void ShowMessage(const std::string& text, int32_t milliseconds) override
    {
        // The duration is appended to the text, so an expected string such as "... Undone ! 2000"
        // checks both at once.
        mCalls.push_back("message " + text + " " + std::to_string(milliseconds));
    }

    void ZoomIn() override { mCalls.push_back("zoom in"); }

    void ZoomOut() override { mCalls.push_back("zoom out"); }

    void CloseStore() override { mCalls.push_back("close store"); }

    void EmitRootSignal(const std::string& name) override { mCalls.push_back("signal " + name); }

    bool IsDebugMode() const override { return mDebug; }

    void StartDebugRebuild() override { mCalls.push_back("rebuild"); }

    void ToggleDebugWindow(bool ctrl) override
    {
        mCalls.push_back(ctrl ? "debug window ctrl" : "debug window");
    }

    void ActivateSessionLogs() override { mCalls.push_back("logs"); }

    ComputerKeyboard* GetComputerKeyboard() override { return &mKeyboard; }

    // The defaults describe an instrument's editor with builder and browser in place, no debug
    // mode and no undo history. Tests change the fields directly to leave that state.
    bool mBuilder = true;
    bool mWithBrowser = true;
    bool mEffect = false;
    bool mDebug = false;
    IUndoSystem* mUndo = nullptr;
    FakeBrowser mBrowser;
    std::vector<std::string> mCalls;
    ComputerKeyboard mKeyboard;
    BaseController* mController;
};

constexpr int kCtrl = ModifierKeys::ctrlModifier;
constexpr int kShift = ModifierKeys::shiftModifier;
constexpr int kAlt = ModifierKeys::altModifier;

// A key press with what the rules should do about it. Empty lists are expectations too: a row that
// is not consumed must also cause no call.
struct RuleCase
{
    const char* name;
    int keyCode;
    int modifiers;
    bool consumed;
    std::vector<std::string> calls;        // on the view
    std::vector<std::string> browserCalls; // on the preset browser
    // Comes last with a default, so that rows outside debug mode can leave it out.
    bool debug = false;
};

// Every press here comes with scan code -1, so the computer keyboard cannot take the letters as
// notes and the shortcut rules alone decide the result.
TEST_F(StandaloneControllerTest, ShortcutRulesInOrder)
{
    // Neighbouring rows pin down how exact each rule is about modifiers. Ctrl+F refuses an added
    // Shift, while Ctrl+Alt+L accepts one; Alt+L without Ctrl means the logs instead; '=' zooms in
    // with Ctrl+Shift but not with Ctrl alone. Category digits count from one on the key and from
    // zero in the call, so 3 gives 2 and pad 9 gives 8. Escape must close the store before it
    // emits its signal.
    const std::vector<RuleCase> cases = {
        {"Ctrl+F", 'F', kCtrl, true, {}, {"search"}},
        {"Ctrl+Shift+F is no search", 'F', kCtrl | kShift, false, {}, {}},
        {"Ctrl+Alt+L", 'L', kCtrl | kAlt, true, {}, {"list"}},
        {"Ctrl+Alt+Shift+L", 'L', kCtrl | kAlt | kShift, true, {}, {"list"}},
        {"Ctrl+Alt+3", '3', kCtrl | kAlt, true, {}, {"category 2"}},
        {"Ctrl+Alt+pad 9", KeyPress::numberPad9, kCtrl | kAlt, true, {}, {"category 8"}},
        {"Ctrl+Alt+Shift+S", 'S', kCtrl | kAlt | kShift, true, {}, {"toolbar shift"}},
        {"Alt+L", 'L', kAlt, true, {"logs"}, {}},
        {"Shift+R without debug mode", 'R', kShift, false, {}, {}},
        {"Shift+R in debug mode", 'R', kShift, true, {"rebuild"}, {}, true},
        {"Ctrl+Shift+D in debug mode", 'D', kCtrl | kShift, true, {"debug window ctrl"}, {}, true},
        {"Escape", KeyPress::escapeKey, 0, true, {"close store", "signal KeyPressedEchap"}, {}},
        {"Shift+Escape", KeyPress::escapeKey, kShift, false, {}, {}},
        {"Ctrl+plus", '+', kCtrl, true, {"zoom in"}, {}},
        {"Ctrl+pad plus", KeyPress::numberPadAdd, kCtrl, true, {"zoom in"}, {}},
        {"Ctrl+Shift+equals", '=', kCtrl | kShift, true, {"zoom in"}, {}},
        {"Ctrl+equals", '=', kCtrl, false, {}, {}},
        {"Ctrl+minus", '-', kCtrl, true, {"zoom out"}, {}},
        {"Ctrl+pad minus", KeyPress::numberPadSubtract, kCtrl, true, {"zoom out"}, {}},
        {"Q", 'Q', 0, false, {}, {}},
    };
    for (const RuleCase& row : cases)
    {
        // A new target for each row keeps recorded calls, debug mode and held notes from reaching
        // the next one.
        FakeTarget target(mController);
        target.mDebug = row.debug;
        EXPECT_EQ(EditorKeyCommands::KeyPressed(
                      target, KeyPress(row.keyCode, ModifierKeys(row.modifiers), 0), -1),
                  row.consumed)
            << row.name;
        EXPECT_EQ(target.mCalls, row.calls) << row.name;
        EXPECT_EQ(target.mBrowser.mCalls, row.browserCalls) << row.name;
    }
}

// Joins the two halves tested apart above: the 'f' a host forwards has to become exactly the key
// press that the Ctrl+F rule recognises.
TEST_F(StandaloneControllerTest, ForwardedCtrlFRunsTheSearchRule)
{
    FakeTarget target(mController);
    const auto key = ForwardedKeys::ToKeyPress(u'f', 0, ForwardedKeys::kCommand);
    ASSERT_TRUE(key.has_value());
    EXPECT_TRUE(EditorKeyCommands::KeyPressed(target, *key, -1));
    EXPECT_EQ(target.mBrowser.mCalls, (std::vector<std::string>{"search"}));
}

TEST_F(StandaloneControllerTest, MissingBrowserIsLoggedAndTheKeyNotConsumed)
{
    FakeTarget target(mController);
    target.mWithBrowser = false;
    // With the builder there but no browser, the rule reports failure by leaving the key
    // unconsumed, and the log entry below is the other sign of it.
    EXPECT_FALSE(EditorKeyCommands::KeyPressed(target, KeyPress('F', ModifierKeys(kCtrl), 0), -1));
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "The preset Browser Controller hasn't been created yet"));

    // Without a builder the rule takes the key and does nothing; an effect skips the browser.
    target.mBuilder = false;
    // mWithBrowser is still false here and in the effect's case below. Both keys are consumed all
    // the same, so these two answers come before the missing browser matters.
    EXPECT_TRUE(EditorKeyCommands::KeyPressed(target, KeyPress('F', ModifierKeys(kCtrl), 0), -1));
    target.mBuilder = true;
    target.mEffect = true;
    EXPECT_TRUE(
        EditorKeyCommands::KeyPressed(target, KeyPress('L', ModifierKeys(kCtrl | kAlt), 0), -1));
}

// An unmodified key that no shortcut takes goes on to the computer keyboard with its scan code.
// The repeat is consumed without a second note, and Z without a scan code is refused although it
// would otherwise move the octave.
TEST_F(StandaloneControllerTest, NotesThroughTheRulesOnlyWithoutModifiers)
{
    FakeTarget target(mController);
    mController->mNotes.clear();
    EXPECT_TRUE(EditorKeyCommands::KeyPressed(target, KeyPress('A'), 30));
    EXPECT_TRUE(EditorKeyCommands::KeyPressed(target, KeyPress('A'), 30));
    EXPECT_EQ(mController->mNotes, (std::vector<Note>{{48, true, false}}));
    EXPECT_FALSE(EditorKeyCommands::KeyPressed(target, KeyPress('Z'), -1));
}

TEST_F(StandaloneControllerTest, UndoAndRedoWithTheirMessages)
{
    UndoSystem history;
    int value = 0;
    // Each step uses the comma operator to change value and then return true for success. value is
    // set to 1 by hand below, as if the change had already been made, so undo leads to 0 and redo
    // back to 1.
    history.AddLambdaChange([&] { return ++value, true; }, [&] { return --value, true; },
                            std::string(200, 'x'));
    value = 1;
    FakeTarget target(mController);
    target.mUndo = &history;

    EXPECT_TRUE(EditorKeyCommands::KeyPressed(target, KeyPress('Z', ModifierKeys(kCtrl), 0), -1));
    EXPECT_EQ(value, 0);
    ASSERT_EQ(target.mCalls.size(), 1u);
    // The 200 characters are cut to 146 plus three dots. "message " in front and " 2000" behind
    // are added by FakeTarget, the latter being the display time in milliseconds.
    EXPECT_EQ(target.mCalls[0], "message \"" + std::string(146, 'x') + "...\" Undone ! 2000");
    // The history held one step, so a second undo finds nothing and the key is not consumed.
    EXPECT_FALSE(EditorKeyCommands::KeyPressed(target, KeyPress('Z', ModifierKeys(kCtrl), 0), -1));

    EXPECT_TRUE(
        EditorKeyCommands::KeyPressed(target, KeyPress('Z', ModifierKeys(kCtrl | kShift), 0), -1));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(target.mCalls.back(), "message \"" + std::string(146, 'x') + "...\" Redone ! 2000");
}

// Checks both sides of the limit: 149 characters are kept whole, while 150 are cut to 146 plus
// "...", which is 149 again. The second argument picks the word, false for Undone and true for
// Redone.
TEST(EditorKeyCommandsTest, HistoryMessageLengths)
{
    EXPECT_EQ(EditorKeyCommands::MakeHistoryMessage("Volume", false), "\"Volume\" Undone !");
    EXPECT_EQ(EditorKeyCommands::MakeHistoryMessage(std::string(149, 'a'), true),
              "\"" + std::string(149, 'a') + "\" Redone !");
    const std::string cut = EditorKeyCommands::MakeHistoryMessage(std::string(150, 'a'), false);
    EXPECT_EQ(cut, "\"" + std::string(146, 'a') + "...\" Undone !");
}

TEST(EditorKeyCommandsTest, CtrlZOutsideTheStandaloneHostIsNotConsumed)
{
    UndoSystem history;
    history.AddLambdaChange([] { return true; }, [] { return true; }, "step");
    // The null controller makes IsStandaloneHost() false. The history has a step ready, so only
    // the kind of host can be why the key is refused, and CanUndo() shows the step was not used
    // up.
    FakeTarget target(nullptr);
    target.mUndo = &history;
    EXPECT_FALSE(EditorKeyCommands::KeyPressed(target, KeyPress('Z', ModifierKeys(kCtrl), 0), -1));
    EXPECT_TRUE(history.CanUndo());
}

TEST(EditorKeyCommandsTest, SessionLogsStartFromTheDesktopConfiguration)
{
    Kestavo::TestSupport::TempFolder home;
    const char* oldHome = std::getenv("HOME");
    // Copied into strings at once, because the pointers from getenv may no longer hold after the
    // setenv calls below.
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig != nullptr ? oldConfig : "";
    ::setenv("HOME", home.Path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.Path() / "config").c_str(), 1);
    // Has to be in place before the logs are activated, under the HOME set just above. The
    // gui=notice line is what lets the Notice entry expected below through.
    home.Write("Desktop/sdk.log.conf", "OutputFile=session.txt\nDebugAllFlag=0\ngui=notice\n");
    {
        // The block ends the capture and the target before the logger itself is released further
        // down.
        Kestavo::TestSupport::LogCapture capture;
        FakeTarget target(nullptr);
        EXPECT_TRUE(
            EditorKeyCommands::KeyPressed(target, KeyPress('l', ModifierKeys(kAlt), 'l'), -1));
        EXPECT_EQ(target.mCalls, (std::vector<std::string>{"logs"}));
        // Called directly because FakeTarget only records the key's request. The key press above
        // proves the rule, this call proves the activation.
        EditorKeyCommands::ActivateSessionLogs(target);
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice, "Activate Logs for this session"));
        EXPECT_EQ(target.mCalls.back(), "message Logs activated on this session. 2000");
    }
    // The session's configuration is the process's logger: its levels, and stdout sent to the
    // session file. The logger goes as after the last controller, and the next one starts on the
    // defaults again.
    CLog::ReleaseInstance();
    ::setenv("HOME", savedHome.c_str(), 1);
    // An empty saved value stands for a variable that was not set, so it is removed again instead
    // of being left behind empty.
    if (savedConfig.empty())
    {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    else
    {
        ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    }
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
