/*
 * Drives one browser in a small component tree and watches where its effects come out: signals
 * collected as text, calls recorded by the manager, and bytes written to the host's display
 * parameter. Input arrives as state changes, preset changes, hardware events and slots called by
 * name. Signals and calls are compared as whole lists, so their order matters and earlier entries
 * have to be cleared or expected.
 */
#include "Midi/Controllers/MidiControllerBrowser.h"

#include "BrowserTestSupport.h"
#include "LogCapture.h"
#include "SysexTestComponents.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::BrowserJournal;
using Testing::Journal;
using Testing::SignalOf;
using Testing::SlotOf;
using Testing::TestBrowser;

/** Root, then "Screens", then the browser with one plain child: a tree as a build leaves it. */
class MidiControllerBrowserTest : public ::testing::Test
{
protected:
    MidiControllerBrowserTest()
    {
        BrowserJournal().clear();
        // AddChild takes ownership and returns a plain pointer, so mRoot owns the whole tree and
        // the fixture's pointers are only for access.
        mScreens = mRoot.AddChild(std::make_unique<SysexComponent>("Screens"));
        mBrowser = static_cast<TestBrowser*>(
            mScreens->AddChild(std::make_unique<TestBrowser>("Browser", &mManager)));
        mChild = mBrowser->AddChild(std::make_unique<SysexComponent>("Child"));
        // Goes from the leaf up to the root, so each component is notified after its children.
        for (SysexComponent* component : {mChild, static_cast<SysexComponent*>(mBrowser), mScreens,
                                          static_cast<SysexComponent*>(&mRoot)})
        {
            component->OnChildrenBuilt();
        }
        // A signal is looked up by name together with its signature, which is why the int and
        // string signals are connected in separate loops. The captured name points to a literal
        // and stays valid after the loop.
        for (const char* name : {"StateChanged", "LikeChanged", "ShowSlotControls",
                                 "IsCurrentPresetHighlighted", "PresetMultiChanged"})
        {
            SignalOf<void(int)>(*mBrowser, name)
                ->connect(
                    [this, name](int value)
                    { mSignals.push_back(std::string(name) + "(" + std::to_string(value) + ")"); });
        }
        for (const char* name : {"LoadedPresetName", "SetTextAddPartButton"})
        {
            SignalOf<void(const std::string&)>(*mBrowser, name)
                ->connect([this, name](const std::string& value)
                          { mSignals.push_back(std::string(name) + "(" + value + ")"); });
        }
    }

    // Goes through the registered slot, as a screen's connection would, rather than calling a
    // method of the browser.
    void Undo() { SlotOf<void()>(*mBrowser, "UndoState")(); }

    // The false marks an ordinary move, not one caused by an undo, so the state being left can be
    // returned to.
    void GoTo(int64_t state) { mBrowser->ChangeState(state, false); }

    juce::ScopedJuceInitialiser_GUI mJuce;
    Testing::BrowserTestHost mHost;
    Testing::RecordingHWManager mManager{&mHost, nullptr};
    // Declared after the manager, so the tree and its browser are destroyed while the manager they
    // refer to still exists.
    SysexComponent mRoot{"Tessaro"};
    SysexComponent* mScreens = nullptr;
    TestBrowser* mBrowser = nullptr;
    SysexComponent* mChild = nullptr;
    Journal mSignals;
};

TEST_F(MidiControllerBrowserTest, RegistersWithTheManagerAndLogsItsAddress)
{
    EXPECT_EQ(mManager.GetControllerBrowser(), mBrowser);
    TestSupport::LogCapture capture;
    {
        TestBrowser second("Second", &mManager);
        EXPECT_EQ(mManager.GetControllerBrowser(), &second);
        // Only the text up to "0x" is compared, since the address differs from run to run.
        EXPECT_TRUE(
            capture.Contains("controllers", LogLevel::Info, "[OutputHWManager] inBrowser 0x"));
    }
    // The newest browser replaces the earlier one, and its destruction leaves the manager with
    // none: mBrowser is still alive but is not put back.
    EXPECT_EQ(mManager.GetControllerBrowser(), nullptr);
}

TEST_F(MidiControllerBrowserTest, UndoWalksBackThroughTheStatesThenHandsTheKeyboardBack)
{
    GoTo(3);
    GoTo(5);
    Undo();
    EXPECT_EQ(mBrowser->GetState(), 3);
    Undo();
    EXPECT_EQ(mBrowser->GetState(), 0);
    EXPECT_TRUE(mManager.mSoftConnects.empty());
    // The states went 0, 3, 5 and two undos led back to 3 and 0. With nothing left to undo, the
    // third one ends the soft connection and emits no StateChanged, so only four signals are
    // expected.
    Undo();
    EXPECT_EQ(mManager.mSoftConnects, std::vector<bool>{false});
    EXPECT_EQ(mSignals, (Journal{"StateChanged(3)", "StateChanged(5)", "StateChanged(3)",
                                 "StateChanged(0)"}));
}

TEST_F(MidiControllerBrowserTest, UndoAtHomeDropsAHighlightFirst)
{
    // While a highlight is showing, an undo at home is used up by dropping it, and the soft
    // connection stays untouched.
    mManager.SetShowingHighlighted(true);
    Undo();
    EXPECT_EQ(mManager.mDroppedHighlights, 1);
    EXPECT_FALSE(mManager.IsShowingHighlighted());
    EXPECT_TRUE(mManager.mSoftConnects.empty());
}

TEST_F(MidiControllerBrowserTest, GoingHomeForgetsTheHistory)
{
    GoTo(3);
    // Reaching 0 empties the history, so after the move to 4 a single undo leads home and leaves
    // nothing behind. Had the 3 been kept, the history would not be empty.
    GoTo(0);
    GoTo(4);
    Undo();
    EXPECT_EQ(mBrowser->GetState(), 0);
    EXPECT_TRUE(mBrowser->GetStateHistory().empty());
}

TEST_F(MidiControllerBrowserTest, AnUnchangedStateEmitsNothing)
{
    // Called directly with equal old and new states, past ChangeState, to show that the comparison
    // is made in ApplyStateChange itself.
    mBrowser->ApplyStateChange(2, 2, false);
    EXPECT_TRUE(mSignals.empty());
    EXPECT_TRUE(mBrowser->GetStateHistory().empty());
}

TEST_F(MidiControllerBrowserTest, TheControlledPartFollowsThePresetManagersValue)
{
    // The values 0, 0.5 and 1 mean parts 0, 1 and 2. In between, 0.34 still gives part 1, and
    // values outside the range end at the nearest part: -1 gives 0 and 7 gives 2.
    const std::pair<float, int32_t> cases[] = {{1.0f, 2},  {0.5f, 1},  {0.0f, 0},
                                               {0.34f, 1}, {-1.0f, 0}, {7.0f, 2}};
    for (const auto& row : cases)
    {
        mHost.mControlledPart = row.first;
        // Cleared for each row so that exactly one notification is expected; a second one for the
        // same change would fail the comparison.
        mBrowser->mControlledParts.clear();
        mBrowser->OnPresetChanged(JuceKestavoLib::PresetDataId());
        EXPECT_EQ(mBrowser->mControlledParts, std::vector<int32_t>{row.second}) << row.first;
    }
}

TEST_F(MidiControllerBrowserTest, TheAddPartButtonSaysWhetherTheSecondPartIsSet)
{
    mBrowser->UpdateAddPartText();
    EXPECT_TRUE(mSignals.empty()); // this system's browser controller answers 0

    // With part target 1 the button gets a text on each call. It reads "PART 2" only for
    // instrumentId 60 with a second part of 3; a second part of 0, or instrumentId 1, gives "ADD
    // P2", which is sent again even when unchanged.
    mHost.mPartTarget = 1;
    mHost.mCurrentPreset.instrumentId = 60;
    mHost.mCurrentPreset.instrumentPart2 = 3;
    mBrowser->UpdateAddPartText();
    mHost.mCurrentPreset.instrumentPart2 = 0;
    mBrowser->UpdateAddPartText();
    mHost.mCurrentPreset.instrumentId = 1;
    mHost.mCurrentPreset.instrumentPart2 = 3;
    mBrowser->UpdateAddPartText();
    EXPECT_EQ(mSignals, (Journal{"SetTextAddPartButton(PART 2)", "SetTextAddPartButton(ADD P2)",
                                 "SetTextAddPartButton(ADD P2)"}));

    mHost.mHasBrowserController = false;
    // The host's exception is expected to pass through UpdateAddPartText to the caller.
    EXPECT_THROW(mBrowser->UpdateAddPartText(), std::runtime_error);
}

TEST_F(MidiControllerBrowserTest, APresetChangeTellsTheScreens)
{
    JuceKestavoLib::PresetDataId preset;
    preset.isFavorite = true;
    preset.mode = JuceKestavoLib::PresetDataId::eMode_Multi;
    preset.instrumentId = 60;
    preset.instrumentPart1 = 1;
    preset.instrumentPart2 = 2;
    mBrowser->OnPresetChanged(preset);
    // The name comes from the host's mPresetName, not from the preset passed in, whereas the like
    // and multi values follow the preset's fields.
    EXPECT_EQ(mSignals, (Journal{"LikeChanged(1)", "IsCurrentPresetHighlighted(0)",
                                 "LoadedPresetName(Warm Strings)", "PresetMultiChanged(1)",
                                 "ShowSlotControls(1)"}));
    mSignals.clear();
    mManager.SetShowingHighlighted(true);
    // The mode stays multi, yet losing the second part is enough to turn both PresetMultiChanged
    // and ShowSlotControls to 0.
    preset.instrumentPart2 = 0;
    mBrowser->OnPresetChanged(preset);
    EXPECT_EQ(mSignals, (Journal{"LikeChanged(1)", "IsCurrentPresetHighlighted(1)",
                                 "LoadedPresetName(Warm Strings)", "PresetMultiChanged(0)",
                                 "ShowSlotControls(0)"}));
}

TEST_F(MidiControllerBrowserTest, SoftConnectReachesTheBrowserOnlyWhileItShows)
{
    const HardwareEvent event{HardwareEvent::SoftConnect{}};
    // The interface takes the event by reference, while the component tree takes a pointer, as in
    // the call on mRoot below.
    IControllerBrowser& view = *mBrowser;
    EXPECT_TRUE(view.DispatchHardwareEvent(event));
    EXPECT_EQ(BrowserJournal(), Journal{"soft connect 1"});
    EXPECT_FALSE(view.DispatchHardwareEvent(HardwareEvent{HardwareEvent::Back{true}}));

    // Hiding a parent is enough to stop the event, although the browser's own flag is still set.
    // The second half hides the browser itself and sends the event from the root.
    mScreens->SetShown(false);
    EXPECT_FALSE(view.DispatchHardwareEvent(event));
    mScreens->SetShown(true);
    mBrowser->SetShown(false);
    EXPECT_FALSE(mRoot.DispatchHardwareEvent(&event));
    // Still the single entry of the first dispatch, so neither hidden case reached the browser.
    EXPECT_EQ(BrowserJournal(), Journal{"soft connect 1"});
}

TEST_F(MidiControllerBrowserTest, MessagesEndInTheHardwareDisplayCutToItsSize)
{
    std::vector<uint8_t> message(2000);
    for (size_t index = 0; index < message.size(); ++index)
    {
        // The cast keeps the low eight bits, so index 37 gives 259 and is stored as 3. The pattern
        // repeats only every 256 bytes, so a smaller shift in the written data would show.
        message[index] = static_cast<uint8_t>(index * 7);
    }
    // Sent from the child, so the message has to travel up the tree before it reaches the host.
    mChild->SendMessage(message);
    ASSERT_EQ(mHost.mWrites.size(), 1u);
    EXPECT_EQ(mHost.mWrites[0].first, static_cast<ParamId>(Testing::BrowserTestHost::kDisplayId));
    const ParamValue& written = mHost.mWrites[0].second;
    ASSERT_TRUE(written.IsData());
    // Has to stop the test on a mismatch, because the comparison below reads 1024 bytes from the
    // written value.
    ASSERT_EQ(written.GetSize(), 1024u);
    EXPECT_TRUE(std::equal(message.begin(), message.begin() + 1024, written.GetData()));

    // Without a display parameter the message is dropped quietly and the count of writes stays at
    // 1.
    mHost.mHasDisplay = false;
    mChild->SendMessage(message);
    EXPECT_EQ(mHost.mWrites.size(), 1u);
}

TEST_F(MidiControllerBrowserTest, BrowsingSlotsReachTheManager)
{
    for (const char* name : {"SelectNextPreset", "SelectPreviousPreset", "OpenTypesFilter",
                             "OpenGenresFilter", "OpenBanksFilter", "OpenInstrumentsFilter"})
    {
        SlotOf<void()>(*mBrowser, name)();
    }
    // This slot has two effects: the manager records "part 2" and the browser's own
    // OnControlledSlotChanged receives 2. The hotswap and remove slots are checked only at the
    // manager.
    SlotOf<void(int)>(*mBrowser, "SetControlledSlot")(2);
    SlotOf<void(int)>(*mBrowser, "SetHotswappedSlot")(1);
    SlotOf<void(int)>(*mBrowser, "RemoveInstrumentFromSlot")(2);
    // Changes the browser's own state, so it adds nothing to the manager's calls and is checked
    // through GetState.
    SlotOf<void(int)>(*mBrowser, "ChangeState")(6);
    EXPECT_EQ(mManager.mCalls, (std::vector<std::string>{
                                   "browse 1 timer", "browse -1 timer", "filter 0", "filter 1",
                                   "filter 2", "filter 3", "part 2", "hotswap 1", "remove 2"}));
    EXPECT_EQ(mBrowser->mControlledParts, std::vector<int32_t>{2});
    EXPECT_EQ(mBrowser->GetState(), 6);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
