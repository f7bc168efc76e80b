// The current playlist entry in the plug-in state, and the MIDI bank selects that choose
// playlists, on the controller's own browser and a playlist written in its presets root.
#include "ControllerFixture.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "TempFolder.h"
#include "UserPresets/PlaylistController.h"

#include "Json/PlaylistFile.h"
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <public.sdk/source/common/memorystream.h>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::BrowserOf;

// Writes small playlists to disk, lets the browser's playlist controller read them, and then moves
// the current entry in two ways: through a controller state that is written, read back and
// applied, and through the preset manager's MIDI target. The two keys carry the playlist's name
// and the entry's uuid among the string parameters of a state. A state written with nothing
// current lacks the playlist key, and applying a state takes both keys out of the data passed in.
constexpr const char* kPlaylistKey = "__STATE__RESERVED__PL";
constexpr const char* kUuidKey = "__STATE__RESERVED__PL__UUID";

class PlaylistStateTest : public TestSupport::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would go on with a controller that may not be there.
        if (HasFatalFailure())
        {
            return;
        }
        mBrowser = BrowserOf(*mController);
        ASSERT_NE(mBrowser, nullptr);
        ASSERT_NE(mBrowser->mPlaylistController, nullptr);
    }

    void TearDown() override
    {
        // The playlists lie in the controller's presets root and not in mFolder, so they are
        // deleted one by one here. This comes before the base TearDown because the key and the
        // deletion both go through the browser's model.
        for (const std::string& name : mMade)
        {
            const std::string key = mBrowser->mModel.GetPlaylistKey(
                name, std::to_string(BaseController::kOwnInstrumentId));
            mBrowser->mModel.DeletePlaylist(key);
            std::filesystem::remove_all(PlaylistsFolder() / name);
        }
        ControllerFixture::TearDown();
    }

    std::filesystem::path PlaylistsFolder() const
    {
        return mBrowser->GetPresetsRoot() / "Veltrane V2" / "Playlists";
    }

    /** A playlist of two songs of two presets each ("a1", "a2", "b1", "b2"). */
    void MakePlaylist(const std::string& name)
    {
        // Noted before anything is written, so that TearDown also removes a playlist whose making
        // stopped halfway at a failed ASSERT.
        mMade.push_back(name);
        JuceKestavoLib::PlaylistFile file(name, "Veltrane V2", mBrowser);
        for (const std::string song : {"A", "B"})
        {
            ASSERT_NE(file.AddSong(song, -1), nullptr);
            for (const std::string number : {"1", "2"})
            {
                JuceKestavoLib::PresetData preset;
                preset.id.name = name + song + number;
                preset.id.pack = "Mine";
                preset.id.instrumentId = BaseController::kOwnInstrumentId;
                preset.id.type = "Pad";
                preset.id.subtype = "Warm";
                // The playlist's name is part of the file name, as in StateGigA1 or StateGigB2, so
                // two playlists made in one test don't overwrite each other's source files.
                const std::string source = mFolder.File(preset.id.name);
                ASSERT_TRUE(JuceKestavoLib::PresetData::WritePresetFile(source, preset));
                ASSERT_TRUE(file.AddPreset(source, file.GetData().songs.back(), -1));
            }
        }
        file.Save(true);
        mBrowser->mPlaylistController->LoadPlaylistRows();
    }

    /** The state the controller writes, read back as preset data. */
    JuceKestavoLib::PresetData ReadState(BaseController& controller)
    {
        // owned takes over the reference that new already holds, so the stream is freed when the
        // function ends. Writing leaves the stream at its end, hence the seek to 0 before the
        // state is read back.
        auto stream = owned(new MemoryStream());
        EXPECT_EQ(controller.getState(stream), kResultOk);
        stream->seek(0, IBStream::kIBSeekSet, nullptr);
        JuceKestavoLib::PresetData data;
        EXPECT_EQ(controller.readState(stream, data), kResultOk);
        return data;
    }

    JuceKestavoLib::PresetBrowserController* mBrowser = nullptr;
    Kestavo::TestSupport::TempFolder mFolder;
    std::vector<std::string> mMade;
};

TEST_F(PlaylistStateTest, TheCurrentEntrySurvivesTheStateIntoANewInstance)
{
    MakePlaylist("StateGig");
    JuceKestavoLib::PlaylistController& playlists = *mBrowser->mPlaylistController;
    EXPECT_EQ(ReadState(*mController).stringParameters.count(kPlaylistKey), 0u)
        << "nothing current, nothing written";
    playlists.SetCurrentPlaylist("StateGig");
    // Entry 4 differs from entry 1, where a restore lands when the uuid is unknown. A restore that
    // lost the uuid would therefore end at 1 and fail the check on restored.current.
    ASSERT_TRUE(playlists.SelectEntry(4, true));
    const std::string uuid = playlists.currentUuid;
    JuceKestavoLib::PresetData state = ReadState(*mController);
    EXPECT_EQ(state.stringParameters[kPlaylistKey], "StateGig");
    EXPECT_EQ(state.stringParameters[kUuidKey], uuid);

    // This second controller is initialised by the test and not by the fixture, so the test also
    // has to terminate it.
    auto other = owned(new TestSupport::TestController());
    ASSERT_EQ(other->initialize(mHost.AsContext()), kResultOk);
    JuceKestavoLib::PresetBrowserController* otherBrowser = BrowserOf(*other);
    ASSERT_NE(otherBrowser, nullptr);
    otherBrowser->mPlaylistController->LoadPlaylistRows();
    ASSERT_TRUE(other->setStateFromPresetData(state, true)) << mCapture.Dump();
    const JuceKestavoLib::PlaylistController& restored = *otherBrowser->mPlaylistController;
    EXPECT_EQ(restored.currentPlaylist, "StateGig");
    EXPECT_EQ(restored.currentUuid, uuid);
    EXPECT_EQ(restored.current, 4);
    EXPECT_EQ(state.stringParameters.count(kPlaylistKey), 0u) << "never in the preset data";
    EXPECT_EQ(state.stringParameters.count(kUuidKey), 0u);
    other->terminate();
}

struct RestoreCase
{
    const char* name;
    std::string playlist;
    std::string uuid;
    /** The playlist expected current afterwards; empty for none. */
    std::string current;
    int currentEntry;
};

class PlaylistRestoreTest : public PlaylistStateTest,
                            public ::testing::WithParamInterface<RestoreCase>
{
};

// The state is read with nothing current, so both keys are put in by hand. The load has to succeed
// in all four cases: a missing playlist or a name with a path in it leaves nothing current, at -1,
// while a known playlist with an unknown uuid becomes current at entry 1.
TEST_P(PlaylistRestoreTest, OnlyAnExistingPlaylistIsRestoredAndBothEntriesGo)
{
    const RestoreCase& row = GetParam();
    MakePlaylist("RestoreGig");
    JuceKestavoLib::PresetData state = ReadState(*mController);
    state.stringParameters[kPlaylistKey] = row.playlist;
    state.stringParameters[kUuidKey] = row.uuid;
    ASSERT_TRUE(mController->setStateFromPresetData(state, true));
    const JuceKestavoLib::PlaylistController& playlists = *mBrowser->mPlaylistController;
    EXPECT_EQ(playlists.currentPlaylist, row.current);
    EXPECT_EQ(playlists.current, row.currentEntry);
    EXPECT_EQ(state.stringParameters.count(kPlaylistKey), 0u);
    EXPECT_EQ(state.stringParameters.count(kUuidKey), 0u);
}

const RestoreCase kRestoreCases[] = {
    {"DeletedPlaylist", "Gone Gig", "abcd-abcd-abcd-abcd", "", -1},
    {"NotAPathComponent", "../RestoreGig", "abcd-abcd-abcd-abcd", "", -1},
    {"UuidGone", "RestoreGig", "abcd-abcd-abcd-abcd", "RestoreGig", 1},
    {"HugeUuid", "RestoreGig", std::string(10000, 'f'), "RestoreGig", 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlaylistRestoreTest, ::testing::ValuesIn(kRestoreCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PlaylistStateTest, BankSelectMakesAPlaylistCurrentAndAProgramChangeOutsideDoesNothing)
{
    MakePlaylist("MidiFirst");
    MakePlaylist("MidiSecond");
    JuceKestavoLib::PlaylistController& playlists = *mBrowser->mPlaylistController;
    const auto names = playlists.GetPlaylistNames();
    const auto second = std::find(names.begin(), names.end(), "MidiSecond");
    ASSERT_NE(second, names.end());
    // The presets root may hold other playlists too, so the position is looked up and not assumed.
    // It counts from 0 in the order of GetPlaylistNames, which SelectPlaylist has to share.
    const int index = static_cast<int>(second - names.begin());

    JuceKestavoLib::IPresetBrowserMidiTarget* target =
        mController->GetPresetManager()->GetPresetBrowserMidiTarget();
    ASSERT_EQ(target, mBrowser);
    target->SelectPlaylist(index);
    EXPECT_EQ(playlists.currentPlaylist, "MidiSecond");
    // Not in playlist mode (no menu shows it): a program change chooses nothing.
    EXPECT_NO_THROW(target->SelectSong(1));
    EXPECT_NO_THROW(target->SelectProgram(0));
    EXPECT_EQ(playlists.current, -1);
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
