// The console's interface commands over the socket against the editor the controller builds
// from the road's GUI description under the X display: clicks, hovers and slots run through
// the console's signal, and the refusals before the editor exists and for unknown names.

#include "ConsoleRoad.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "GUI/JucedUIBuilder.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/filters/SimpleFilledComponent.h"
#include "SignalRecorder.h"
#include "UserPresets/PlaylistController.h"
#include "VST3/JucedViewComp.h"
#include "VST3/PresetManager.h"
#include "userpreset_views/PlaylistsMenu.h"
#include "widgets/basic/TextBox.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using Cases = std::vector<std::pair<std::string, std::string>>;

// The base fixture's SetUp() is followed by LetGo() with no Hold() in between, and TearDown()
// passes control back held. In the tests, requests go out after LetGo(), and work on the
// controller sits between Hold() and LetGo().
class RemoteConsoleInterfaceTest : public RemoteConsoleRoadTest
{
protected:
    void SetUp() override
    {
        RemoteConsoleRoadTest::SetUp();
        StartConsole();
        LetGo();
        // The client connects as it is built, so the console has to be started first. If the
        // assertion below fails, the test body is skipped but TearDown() still runs.
        mClient = std::make_unique<ConsoleTestClient>(SocketPath());
        ASSERT_TRUE(mClient->Connected());
    }

    void TearDown() override
    {
        // The connection is closed before the console's surroundings are taken apart.
        mClient.reset();
        Hold();
        // A test that never calls BuildEditor() may have no root component.
        if (JucedViewComp* root = mController->GetRootViewComp())
        {
            // Undoes addToDesktop() from BuildEditor() while the component still exists, which is
            // until the base TearDown() at the latest.
            root->removeFromDesktop();
        }
        RemoteConsoleRoadTest::TearDown();
    }

    /** The editor of the road's description, on screen; its "Block" component. */
    JuceKestavoLib::DeclarativeUI::SmartComponent* BuildEditor()
    {
        Hold();
        // The captured log is added to the message just when the load fails.
        EXPECT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
        JucedViewComp* root = mController->GetRootViewComp();
        EXPECT_NE(root, nullptr);
        root->addToDesktop(0);
        root->setVisible(true);
        // The pointer is borrowed: the tests use it and never delete it. They assert that it is
        // not null before they rely on it.
        auto* block = mController->GetUIBuilder(0).FindRegisteredComponent("Block");
        LetGo();
        return block;
    }

    // Sends the rows in order over the one connection, so what a row changes is still in place for
    // the next, as with "mouse down" before "mouse up". A mismatch is reported with its request
    // and the remaining rows still run.
    void ExpectReplies(const Cases& cases)
    {
        for (const auto& [request, reply] : cases)
        {
            EXPECT_EQ(Ask(*mClient, request), reply) << request;
        }
    }

    std::unique_ptr<ConsoleTestClient> mClient;
};

// Each command words the missing editor in its own way. "signal x" gets the argument-count reply
// even here, so that refusal comes ahead of the one about the editor.
TEST_F(RemoteConsoleInterfaceTest, BeforeTheEditorNothingIsFound)
{
    ExpectReplies({
        {"signal OpenComponentVoid Block", "Error: BaseController or UIBuilder not ready yet"},
        {"click Block", "Error: UIBuilder not ready yet"},
        {"mouse down x Block", "Error: Component doesn't exist Block"},
        {"signal x", "Error: incorrect number of arguments in command 'signal'.\n"},
    });
}

// "Block" exists, as the first row shows, yet the textbox and smartfilled forms answer that it
// doesn't: a component of another kind is reported like a missing one. The playlist form tells a
// number above 9 from text that is no number.
TEST_F(RemoteConsoleInterfaceTest, ClicksHoversAndRefusalsOnTheBuiltEditor)
{
    auto* block = BuildEditor();
    ASSERT_NE(block, nullptr);
    ExpectReplies({
        {"click Block", "MouseClick Block"},
        {"click nosuch", "Error: Component doesn't exists "},
        {"click", "Error: incorrect number of arguments in command 'click'.\n"},
        {"click Block extra", "Error: incorrect number of arguments in command 'click'.\n"},
        {"click textbox Block hello", "Error: Component Block doesn't exists"},
        {"click textbox Block", "Error: incorrect number of arguments in command 'textbox'.\n"},
        {"click smartfilled Block 0", "Error: Component Block doesn't exists"},
        {"click smartfilledchild nosuch x", "Error: Component nosuch doesn't exists"},
        {"click smartfilled Block",
         "Error: incorrect number of arguments in command 'smartfilled'.\n"},
        {"click playlist 12", "Error, should be a number between 0-9"},
        {"click playlist x", "Error: Wrong index"},
        {"click playlist", "Error: incorrect number of arguments in command 'playlist'"},
        {"mouse down x", "Error: incorrect number of arguments in command 'mouse'.\n"},
        {"mouse jump 1 nosuch", "Error: Component doesn't exist nosuch"},
        {"mouse jump 1 Block", "Error:  Action not found jump"},
        {"mouse down 1 Block", "Simulated down"},
        {"mouse up 1 Block", "Simulated up"},
    });
    // The reply is the component's name whatever text was sent, so the text itself has to be read
    // back from the box.
    EXPECT_EQ(Ask(*mClient, "click textbox Name hello"), "Name");
    // The quotes keep the space and the word in one token. The byte 0xFF never occurs in valid
    // UTF-8; once it is dropped, the space after it is still there, which is why " two" is
    // expected.
    EXPECT_EQ(Ask(*mClient, "click textbox Name \"\xff two\""), "Name");
    Hold();
    auto* box = dynamic_cast<JuceKestavoLib::TextBox*>(
        mController->GetUIBuilder(0).FindRegisteredComponent("Name"));
    ASSERT_NE(box, nullptr);
    // The box takes text only through the checked conversion: the stray byte goes.
    EXPECT_EQ(box->GetBoxText(), " two");
    LetGo();
    // Filling the box again replaces its text: "hello" is expected, not " twohello".
    EXPECT_EQ(Ask(*mClient, "click textbox Name hello"), "Name");
    Hold();
    EXPECT_EQ(box->GetBoxText(), "hello");
    LetGo();
    // Checked first, so that the change to true below can be credited to the command.
    EXPECT_FALSE(block->IsHovered());
    EXPECT_EQ(Ask(*mClient, "mouse hover true Block"), "Simulated hover");
    EXPECT_TRUE(block->IsHovered());
    EXPECT_EQ(Ask(*mClient, "mouse hover false Block"), "Simulated hover");
    EXPECT_FALSE(block->IsHovered());
}

// A click on an item toggles it. The selection goes from {"Keys"} to {"Keys", "Pads"} with the
// first click on item 0 and back to {"Keys"} with the second.
TEST_F(RemoteConsoleInterfaceTest, AListItemClickedByIndexChangesTheListsSelection)
{
    ASSERT_NE(BuildEditor(), nullptr);
    Hold();
    auto* list = dynamic_cast<JuceKestavoLib::SimpleFilledComponent*>(
        mController->GetUIBuilder(0).FindRegisteredComponent("List"));
    ASSERT_NE(list, nullptr);
    // Three names give the indices 0 to 2, so 3 is the first one out of range. Both slots are run
    // directly, without the console.
    Kestavo::TestSupport::SlotOf<void(const std::string&)>(*list,
                                                           "FillWithNames")("Pads,Keys,Bass");
    // One item is selected beforehand to show that the click adds to the selection and does not
    // replace it.
    Kestavo::TestSupport::SlotOf<void(const std::string&)>(*list, "SelectedNames")("Keys");
    LetGo();
    ExpectReplies({
        {"click smartfilled List 0", "MouseClick List filters button 0"},
        {"click smartfilled List 3", "Error: Component doesn't exists "},
        {"click smartfilled List -1", "Error: Component doesn't exists "},
        {"click smartfilledchild List 3", "Error: Component not found"},
    });
    Hold();
    // The click reached the item as a user's would: "Pads" joins the selection.
    EXPECT_EQ(list->GetSelectedNames(), (std::vector<std::string>{"Keys", "Pads"}));
    LetGo();
    EXPECT_EQ(Ask(*mClient, "click smartfilled List 0"), "MouseClick List filters button 0");
    Hold();
    EXPECT_EQ(list->GetSelectedNames(), (std::vector<std::string>{"Keys"}));
    LetGo();
}

TEST_F(RemoteConsoleInterfaceTest, APlaylistClickedByIndexBecomesTheCurrentPlaylist)
{
    ASSERT_NE(BuildEditor(), nullptr);
    Hold();
    auto* manager = dynamic_cast<PresetManager*>(mController->GetPresetManager());
    ASSERT_NE(manager, nullptr);
    JuceKestavoLib::PlaylistController& playlists =
        *manager->GetPresetBrowserController()->mPlaylistController;
    for (const std::string name : {"Console One", "Console Two"})
    {
        // The loop's name is const, so a modifiable copy is passed; the error text is filled in
        // for the failure message.
        std::string made = name;
        std::string error;
        ASSERT_TRUE(playlists.CreatePlaylist(made, error, false, {})) << error;
    }
    auto* menu = dynamic_cast<JuceKestavoLib::PlaylistsMenu*>(
        mController->GetUIBuilder(0).FindRegisteredComponent("Playlist Titles"));
    ASSERT_NE(menu, nullptr);
    // The menu rebuilds its rows on the message thread.
    std::size_t rows = 0;
    // Rows can appear just while the message thread is free, so each try lets go, sleeps 5 ms and
    // holds again to count. The 1000 tries limit the sleeping to about five seconds.
    for (int tries = 0; tries < 1000 && rows < 2; ++tries)
    {
        LetGo();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Hold();
        rows = menu->GetItems().size();
    }
    ASSERT_GE(rows, 2u);
    // The name is looked up by index, so the test does not depend on the order in which the
    // controller keeps its playlists.
    const std::string second = playlists.GetPlaylist(1).name;
    LetGo();
    // The row count is the first index past the end: with two rows, "click playlist 2" is refused.
    // This holds for counts up to 9, since a larger number such as 12 gets the range message
    // instead.
    ExpectReplies({
        {"click playlist 1", "Selected playlist 1"},
        {"click playlist " + std::to_string(rows), "Error: Wrong index"},
        {"click playlist -", "Error: Wrong index"},
    });
    Hold();
    // As a pick in the menu: the playlist is the current one.
    EXPECT_EQ(playlists.currentPlaylist, second);
    // The playlists go after the current one has been checked, because the check needs the clicked
    // one to be there still.
    for (const std::string name : {"Console One", "Console Two"})
        playlists.DeletePlaylist(name);
    LetGo();
}

/** The root's pixel at (90, 90), outside every child, as painted now. */
juce::Colour RootPixel(JucedViewComp& root)
{
    // The snapshot paints the component into a new image. At scale 1 the image and the component
    // share coordinates, so (90, 90) needs no conversion.
    const juce::Image shot = root.createComponentSnapshot(root.getLocalBounds(), false, 1.0F);
    return shot.getPixelAt(90, 90);
}

TEST_F(RemoteConsoleInterfaceTest, DebugRepaintOverlaysRepaintedAreas)
{
    ASSERT_NE(BuildEditor(), nullptr);
    ExpectReplies({{"debug_repaint --complete 1", "0\n1"}, {"debug_repaint 1 --complete 1", "1"}});
    Hold();
    JucedViewComp* root = mController->GetRootViewComp();
    // The colour without the overlay is the reference for the later comparisons and must be taken
    // before the first "debug_repaint 1".
    const juce::Colour plain = RootPixel(*root);
    LetGo();
    EXPECT_EQ(Ask(*mClient, "debug_repaint 1"), "");
    Hold();
    EXPECT_TRUE(root->GetShowRepaints());
    EXPECT_NE(RootPixel(*root), plain);
    LetGo();
    // The overlay is switched on again before each form, so that each has something to switch off.
    // A 2 and a missing argument act like 0.
    for (const char* off : {"debug_repaint 0", "debug_repaint 2", "debug_repaint"})
    {
        EXPECT_EQ(Ask(*mClient, "debug_repaint 1"), "");
        EXPECT_EQ(Ask(*mClient, off), "");
        Hold();
        EXPECT_FALSE(root->GetShowRepaints()) << off;
        EXPECT_EQ(RootPixel(*root), plain) << off;
        LetGo();
    }
}

// The block starts visible, so the first command hides it and the second shows it. With a leftover
// connection the second would show it and hide it again, and the last visibility check of the pair
// would fail.
TEST_F(RemoteConsoleInterfaceTest, SignalRunsTheSlotOnceAndLeavesNoConnection)
{
    auto* block = BuildEditor();
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->isVisible());
    // A connection left behind would run the toggle twice on the second command.
    EXPECT_EQ(Ask(*mClient, "signal OpenOrCloseVoid Block"), "OpenOrCloseVoidBlock");
    EXPECT_FALSE(block->isVisible());
    EXPECT_EQ(Ask(*mClient, "signal OpenOrCloseVoid Block"), "OpenOrCloseVoidBlock");
    EXPECT_TRUE(block->isVisible());
    // An unknown component is echoed in the reply, even when its name holds bytes that are not
    // valid UTF-8. An unknown slot, a surplus argument and a missing closing parenthesis get the
    // bare "Error".
    ExpectReplies({
        {"signal OpenOrCloseVoid nosuch", "Error while sending signal : nosuch"},
        {"signal \"\xff\xfe\" \"\x01\xc3\"", "Error while sending signal : \x01\xc3"},
        {"signal NoSuchSlot Block", "Error"},
        {"signal SetWidth(1,2) Block", "Error"},
        {"signal SetWidth(1 Block", "Error"},
    });
    // None of the refused signals has run the toggle.
    EXPECT_TRUE(block->isVisible());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
