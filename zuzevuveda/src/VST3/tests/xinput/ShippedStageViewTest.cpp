// The shipped stage view (the bundle's GUI XML built by the controller through the plug-in's
// builder) over a playlist "Gig" of the user's presets: Intro (two presets), Verse (three),
// Outro (none). Opened as a restored state opens it, stepped by its keys and buttons, closed by
// Escape, kept in the host's state, and laid out inside the panel at every size.
#include "ControllerFixture.h"
#include "GUI/JucedUIBuilder.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFolders.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "TestXWindow.h"
#include "UserPresets/PlaylistController.h"
#include "VST3/JucedViewComp.h"
#include "VST3/PresetManager.h"
#include "VST3/StateStream.h"
#include "userpreset_views/PlaylistLiveComponent.h"
#include "userpreset_views/PlaylistLivePanel.h"
#include "widgets/frame/ATopLevelComponent.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <public.sdk/source/common/memorystream.h>
#include <string>
#include <thread>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::PlaylistLiveComponent;
using JuceKestavoLib::PlaylistLivePanel;
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Steinberg::IBStream;
using Steinberg::kResultOk;
using Steinberg::MemoryStream;
using Steinberg::owned;

// The same key is searched for as plain text in the raw state chunk and used as a string parameter
// name when a test rewrites the flag.
constexpr const char* kStageViewKey = "__STATE__RESERVED__STAGE_VIEW";
// Each entry goes to SetResolution unchanged and, without its last character, into a snapshot's
// file name: "125%" gives stage-125.png.
constexpr const char* kSizes[] = {"75%", "100%", "125%", "150%", "200%"};
using Texts = std::vector<std::string>;

// Fixture whose tests run off the message thread. Between calls the test holds mAccess and may
// touch components directly; RunMessageThread gives it up for a while so that posted work can run.
// Any step whose effect arrives through the message thread therefore has to be followed by
// RunMessageThread or Settle before its result is checked.
class ShippedStageViewTest : public TestSupport::ControllerFixture
{
protected:
    // The preset files are written before the base SetUp, so they are already on disk when the
    // controller comes up. The playlist needs that controller's browser and is built afterwards.
    void SetUp() override
    {
        // The last folder has the same name as the pack given to each preset below.
        mBank = fs::u8path(JuceKestavoLib::GetUserPresetsFolder()) / "Veltrane V2" / "User" /
                "Stage Bank";
        fs::create_directories(mBank);
        for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
        {
            PresetDataId identity;
            identity.name = name;
            identity.pack = "Stage Bank";
            identity.instrumentId = 12;
            identity.instrumentVersion = "2.13";
            identity.type = "Pad";
            identity.comment = std::string("Notes on ") + name;
            PresetData preset(identity);
            preset.parameters = {{"Bass Volume", 0.25f}, {"Master Volume", 0.75f}};
            ASSERT_TRUE(PresetData::WritePresetFile(mBank / identity.name, preset));
        }
        ControllerFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so its failure has
        // to be checked here before the controller is used.
        if (HasFatalFailure())
        {
            return;
        }
        // Filling the preset database runs as a task; the playlist is only built once that task is
        // finished and collected.
        ASSERT_TRUE(RunMessageThread([this] { return !Browser().mPopulationTask.valid(); }));
        JuceKestavoLib::PlaylistController& playlists = *Browser().mPlaylistController;
        std::string name = "Gig";
        std::string error;
        ASSERT_TRUE(playlists.CreatePlaylist(name, error, false, {})) << error;
        // The row is looked up after the playlist exists, and the songs and presets below are
        // added through it.
        const JuceKestavoLib::PlaylistRow row = playlists.GetPlaylistRow(name);
        for (const char* song : {"Intro", "Verse", "Outro"})
            ASSERT_TRUE(playlists.AddSong(row, song, error, false)) << error;
        // The playlist is given full file paths, so the names here must match the files written
        // above.
        const auto path = [this](const char* preset) { return (mBank / preset).string(); };
        playlists.AddPresetFilesToSong({{path("Alpha"), -1}, {path("Bravo"), -1}}, row, "Intro");
        playlists.AddPresetFilesToSong(
            {{path("Charlie"), -1}, {path("Delta"), -1}, {path("Echo"), -1}}, row, "Verse");
        playlists.SetCurrentPlaylist(name);
        Settle();
    }

    // Also runs after a SetUp that stopped early, hence the null checks: the bank folder is
    // removed even if no controller was made.
    void TearDown() override
    {
        if (mRoot != nullptr)
            mRoot->removeFromDesktop();
        if (mController != nullptr)
        {
            Browser().SetStageView(false);
            Browser().mPlaylistController->DeletePlaylist("Gig");
        }
        // The files go before the database is populated again, so that the new scan no longer
        // finds them.
        fs::remove_all(mBank);
        if (mController != nullptr)
        {
            Browser().populateDatabase();
            ControllerFixture::TearDown();
        }
    }

    /** The shipped GUI with its root on the screen. */
    void ShowEditor()
    {
        ASSERT_TRUE(mController->LoadGUIDescription(false)) << mCapture.Dump();
        mRoot = mController->GetRootViewComp();
        ASSERT_NE(mRoot, nullptr);
        mRoot->addToDesktop(0);
        mRoot->setVisible(true);
        // As in a host, the editor's window has the keyboard focus before the user acts. The X
        // focus is read on the test's own connection, so that the window's focus event reaches
        // JUCE now and not after the stage view took the keys.
        ASSERT_TRUE(RunMessageThread(
            [this]
            {
                // The peer is tested first because the next condition dereferences it. The last
                // condition waits for JUCE itself to know of the focus, which can come later than
                // the X server's answer.
                return mRoot->getPeer() != nullptr &&
                       TestSupport::InputFocusWindow() ==
                           reinterpret_cast<unsigned long>(mRoot->getPeer()->getNativeHandle()) &&
                       mRoot->hasKeyboardFocus(true);
            }));
        // A first start greets the user with a popup that takes the focus: answered first.
        SmartComponent* greeting = Builder().FindRegisteredComponent("First Start MessagePopup");
        // The popup need not appear, so the wait is cut to 100 tries of 5 ms, about half a second,
        // and running out of tries is no failure.
        if (greeting != nullptr &&
            RunMessageThread([greeting] { return greeting->isVisible(); }, 100))
            greeting->CloseComponent();
        Settle();
    }

    JucedUIBuilder& Builder() { return mController->GetUIBuilder(0); }

    PresetBrowserController& Browser()
    {
        return *dynamic_cast<PresetManager*>(mController->GetPresetManager())
                    ->GetPresetBrowserController();
    }

    // Throws because the fatal gtest assertions cannot be used in a function that returns a value.
    // A component of another type ends up here just like a missing one, since the cast gives null
    // for both.
    template <class T> T& Named(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(Builder().FindRegisteredComponent(name));
        if (found == nullptr)
            throw std::runtime_error("no component " + name);
        return *found;
    }

    JuceKestavoLib::ATopLevelComponent& StageView()
    {
        return Named<JuceKestavoLib::ATopLevelComponent>("Stage View");
    }

    PlaylistLivePanel& Songs() { return Named<PlaylistLivePanel>("Stage Songs"); }

    PlaylistLiveComponent& Presets()
    {
        return Named<PlaylistLiveComponent>("Live Playlist Component");
    }

    std::string Text(const std::string& name) { return Named<SmartComponent>(name).GetText(); }

    // Puts the toggled button's text in brackets, so one comparison checks the texts, their order
    // and the selection: {"[Intro]", "Verse", "Outro"} means that Intro is selected.
    Texts SongButtons()
    {
        Texts texts;
        for (const auto& button : Songs().GetSongButtons())
            texts.push_back(button->GetToggleState() ? "[" + button->GetText() + "]"
                                                     : button->GetText());
        return texts;
    }

    Texts PresetButtons()
    {
        Texts texts;
        for (const auto& button : Presets().GetButtons())
            texts.push_back(button->GetToggleState() ? "[" + button->GetText() + "]"
                                                     : button->GetText());
        return texts;
    }

    /** A key as the editor's window gets it: to the focused widget, then up its parents. */
    void Press(int code)
    {
        ASSERT_NE(mRoot->getPeer(), nullptr);
        // Handed straight to the peer, so no X key event is involved and JUCE's own focus decides
        // which widget sees the key first.
        mRoot->getPeer()->handleKeyPress(juce::KeyPress(code));
        Settle();
    }

    // Gives an empty string while no preset is current, which lets it be polled at any time.
    std::string LoadedName()
    {
        const PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
        return current != nullptr ? current->id.name : std::string();
    }

    /** Lets the message thread run posted work and timers until `done` answers true. */
    bool RunMessageThread(const std::function<bool()>& done, int tries = 2000)
    {
        // Without giving up the access here the message thread could not run, and the polled
        // condition would never change.
        mAccess.reset();
        bool answered = false;
        for (int i = 0; i < tries && !answered; ++i)
        {
            {
                // Taken for the one check only and released before the sleep, which is when the
                // message thread gets its turn. With the default 2000 tries a condition that stays
                // false gives up after roughly ten seconds.
                const ScopedMessageThreadAccess access;
                answered = done();
            }
            if (!answered)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Taken back on success and on timeout alike, so the caller can go on using components in
        // both cases.
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return answered;
    }

    void Settle()
    {
        // The condition is never true, so all 20 tries are used: at least 100 ms of message thread
        // time, with the result ignored on purpose.
        RunMessageThread([] { return false; }, 20);
    }

    std::string StateChunk()
    {
        auto stream = owned(new MemoryStream());
        EXPECT_EQ(mController->getState(stream), kResultOk);
        // The size is passed explicitly because the chunk may hold zero bytes, at which a plain C
        // string would end.
        return std::string(stream->getData(), static_cast<size_t>(stream->getSize()));
    }

    static Steinberg::IPtr<MemoryStream> StreamOf(const std::string& bytes)
    {
        auto stream = owned(new MemoryStream());
        stream->write(const_cast<char*>(bytes.data()), static_cast<Steinberg::int32>(bytes.size()),
                      nullptr);
        // Writing leaves the position at the end; without the rewind a reader would find nothing
        // left.
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        return stream;
    }

    fs::path mBank;
    // Not owned: it comes from the controller and stays null until ShowEditor has run.
    juce::Component* mRoot = nullptr;
};

TEST_F(ShippedStageViewTest, ARestoredFlagOpensTheStageViewWhichStepsWithItsKeys)
{
    ShowEditor();
    ASSERT_FALSE(StageView().isVisible());
    // Sets only the browser's flag, as a restore would; the view follows on the message thread,
    // hence the wait.
    Browser().SetStageView(true);
    ASSERT_TRUE(RunMessageThread([this] { return StageView().isVisible(); }));
    Settle();
    EXPECT_EQ(Text("Stage Choose Playlist Menu Button"), "Gig");
    EXPECT_EQ(SongButtons(), (Texts{"[Intro]", "Verse", "Outro"}));
    // No preset is marked yet, which is why the first Down below lands on Alpha and not on Bravo.
    EXPECT_EQ(PresetButtons(), (Texts{"Alpha", "Bravo"}));
    EXPECT_EQ(Text("Stage Song Name"), "Intro");
    EXPECT_TRUE(Songs().hasKeyboardFocus(false)) << "the opened view's songs take the keys";

    // Down steps through the presets, whatever widget of the view has the focus.
    for (const char* expected : {"Alpha", "Bravo", "Charlie"})
    {
        SCOPED_TRACE(expected);
        Press(juce::KeyPress::downKey);
        ASSERT_TRUE(RunMessageThread([this, expected] { return LoadedName() == expected; }))
            << LoadedName();
        Settle();
        EXPECT_EQ(Text("Stage Preset Name"), expected);
        EXPECT_EQ(Text("Stage Preset Comments"), std::string("Notes on ") + expected);
    }
    // Bravo is Intro's last preset, so the third Down moved on to the next song and loaded its
    // first preset, Charlie. The preset buttons now list Verse's three.
    EXPECT_EQ(SongButtons(), (Texts{"Intro", "[Verse]", "Outro"}));
    EXPECT_EQ(PresetButtons(), (Texts{"[Charlie]", "Delta", "Echo"}));
    EXPECT_EQ(Text("Stage Song Preset Name"), "Verse : Charlie");

    // The step buttons: the next song has no presets, so nothing is loaded with it.
    Named<SmartComponent>("Stage Next Preset")
        .mouseUp(
            SmartComponent::SynthesizedMouseEventOn(Named<SmartComponent>("Stage Next Preset")));
    // Charlie was current, so one step stays within Verse and reaches Delta.
    ASSERT_TRUE(RunMessageThread([this] { return LoadedName() == "Delta"; })) << LoadedName();

    // Escape closes it and clears the flag.
    Press(juce::KeyPress::escapeKey);
    EXPECT_FALSE(StageView().isVisible());
    EXPECT_FALSE(Browser().IsStageView());
}

// Goes through both directions: the view sets the flag when opened and clears it when closed, then
// a restored state sets the flag and the view follows.
TEST_F(ShippedStageViewTest, TheHostsStateOpensTheStageViewAgainOnlyWhenItWasOpen)
{
    ShowEditor();
    StageView().OpenComponent();
    Settle();
    ASSERT_TRUE(Browser().IsStageView()) << "the flag follows the view";
    const std::string open = StateChunk();
    ASSERT_NE(open.find(kStageViewKey), std::string::npos);
    StageView().CloseComponent();
    Settle();
    EXPECT_FALSE(Browser().IsStageView());

    // Restored before the editor is built, then while it shows.
    ASSERT_EQ(mController->setState(StreamOf(open)), kResultOk) << mCapture.Dump();
    Settle();
    EXPECT_TRUE(Browser().IsStageView());
    EXPECT_TRUE(RunMessageThread([this] { return StageView().isVisible(); }));

    JuceKestavoLib::PresetData closed;
    {
        auto stream = StreamOf(open);
        ASSERT_TRUE(StateStream::ReadHostState(*stream, closed));
    }
    // Starts from the state saved while open and changes this one value, so nothing else can
    // account for the different outcome. The view is showing at this point, so the restore has to
    // close it.
    closed.stringParameters[kStageViewKey] = "0";
    auto written = owned(new MemoryStream());
    StateStream::WriteStateToStream(*written, closed);
    const std::string zero(written->getData(), static_cast<size_t>(written->getSize()));
    ASSERT_EQ(mController->setState(StreamOf(zero)), kResultOk) << mCapture.Dump();
    Settle();
    EXPECT_FALSE(Browser().IsStageView());
    EXPECT_FALSE(StageView().isVisible());
}

TEST_F(ShippedStageViewTest, TheStageViewFitsThePanelAtEverySize)
{
    ShowEditor();
    Browser().SetStageView(true);
    ASSERT_TRUE(RunMessageThread([this] { return StageView().isVisible(); }));
    // Both indexes count from zero: song 0 is Intro and its preset 1 is Bravo. A loaded preset
    // gives the info area something to lay out.
    ASSERT_TRUE(Browser().mPlaylistController->SelectSongPreset(0, 1, false));
    ASSERT_TRUE(RunMessageThread([this] { return LoadedName() == "Bravo"; }));
    for (const char* size : kSizes)
    {
        SCOPED_TRACE(size);
        Builder().SetResolution(size);
        Settle();
        // Converted to the root's coordinates, as are the parts below; rectangles in each
        // component's own coordinates could not be compared.
        const juce::Rectangle<int> view =
            mRoot->getLocalArea(&StageView(), StageView().getLocalBounds());
        EXPECT_TRUE(mRoot->getLocalBounds().contains(view));
        for (const char* name :
             {"Playlist Live Viewport", "Playlist Content Viewport", "Stage Info",
              "Stage Choose Playlist Menu Button", "Stage Next Preset"})
        {
            SCOPED_TRACE(name);
            SmartComponent& part = Named<SmartComponent>(name);
            const juce::Rectangle<int> bounds = mRoot->getLocalArea(&part, part.getLocalBounds());
            EXPECT_TRUE(view.contains(bounds)) << bounds.toString() << " in " << view.toString();
            // Needed beside the containment check, which a part collapsed to zero height could
            // still pass.
            EXPECT_GT(bounds.getHeight(), 0);
        }
        ASSERT_FALSE(Songs().GetSongButtons().empty());
        const auto& first = *Songs().GetSongButtons().front();
        EXPECT_EQ(first.getWidth(), Songs().getWidth());
        EXPECT_GT(first.getHeight(), 0);
        // One row for each of the three songs, Outro included although it has no presets, with no
        // gap or leftover space: rows of 40 need a panel of exactly 120.
        EXPECT_EQ(Songs().getHeight(), 3 * first.getHeight());
        // Snapshots are written only when this variable names a folder; the checks above do not
        // depend on it.
        if (const char* folder = std::getenv("STAGE_VIEW_SHOT"))
        {
            const juce::Image shot = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
            juce::FileOutputStream out(juce::File(folder).getChildFile(
                "stage-" + juce::String(size).dropLastCharacters(1) + ".png"));
            // JUCE opens an existing file for appending, so an earlier image has to be rewound and
            // cut off before the new one is written.
            out.setPosition(0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream(shot, out);
        }
    }
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
