#pragma once

// Real playlists for the playlist controller's tests: a catalogue file and a presets root in a
// temp folder, preset files written there, playlists made with PlaylistFile through the real
// browser controller, and a preset manager that records what the controller asks of it.

#include "CatalogueFixture.h"
#include "ControllerTestSupport.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/PresetLoadRequest.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetsRootBuilder.h"
#include "RecordingBrowserViews.h"
#include "UserPresets/IPlaylistsMenu.h"
#include "UserPresets/PlaylistController.h"

#include "Json/PlaylistFile.h"
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/** A keyboard display whose model the test chooses; records the playlist lines it shows. */
class PlaylistDisplay : public RecordingOutputHWManager
{
public:
    void ShowBrowserLine(const JuceKestavoLib::FilterInfo& line) override
    {
        mShown.push_back(line);
    }

    void RefreshFilters() override { ++mRefreshes; }

    bool IsPlaylistDisplayActive() const override { return mActive; }

    bool mActive = true;
    int mRefreshes = 0;
    std::vector<JuceKestavoLib::BrowseDisplay> mShown;
};

/** Records the loads, undo checkpoints and usage events the playlist code asks for. */
class PlaylistPresetManager : public UsageRecordingPresetManager
{
public:
    const JuceKestavoLib::PresetData* GetCurrentPreset() const override { return &mCurrent; }

    bool IsInfoEditLocked() const override { return mInfoEditLock; }

    void RequestPresetLoad(const JuceKestavoLib::PresetLoadRequest& request) override
    {
        mLoads.push_back(std::filesystem::path(request.mPath).generic_string());
    }

    void BeginPresetChange(bool flag) override { mCheckpoints.push_back(flag); }

    JuceKestavoLib::IOutputHWManager* GetOutputHWManager() const override
    {
        return mWithDisplay ? &mDisplay : nullptr;
    }

    JuceKestavoLib::PresetData mCurrent;
    bool mInfoEditLock = false;
    bool mWithDisplay = false;
    mutable PlaylistDisplay mDisplay;
    std::vector<std::string> mLoads;
    std::vector<bool> mCheckpoints;
};

/** Records what the controller asks of the playlists menu. */
class RecordingMenu : public JuceKestavoLib::IPlaylistsMenu
{
public:
    void RebuildItems(bool rebuild) override
    {
        mCalls.push_back(std::string("RebuildItems ") + (rebuild ? "1" : "0"));
    }

    void SelectedPlaylistChanged(int index) override
    {
        mCalls.push_back("Selected " + std::to_string(index));
    }

    void OpenPlaylistsView() override { mCalls.emplace_back("OpenPlaylistsView"); }

    std::vector<std::string> mCalls;
};

/** Records the views' notifications; `mOnCurrent` runs inside CurrentEntryChanged. */
class RecordingView : public JuceKestavoLib::IPlaylistController::IView
{
public:
    void PlaylistReloaded() override { mCalls.emplace_back("Reloaded"); }

    void CurrentEntryChanged(int index) override
    {
        mCalls.push_back("Current " + std::to_string(index));
        if (mOnCurrent)
            mOnCurrent();
    }

    void ShowEntry(int index) override { mCalls.push_back("Show " + std::to_string(index)); }

    void FocusedEntryChanged(int index) override
    {
        mCalls.push_back("Focused " + std::to_string(index));
    }

    std::vector<std::string> mCalls;
    std::function<void()> mOnCurrent;
};

/** Runs the message loop until `done` holds (at most ~5 s). */
inline bool RunMessagesUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 1000 && !done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return done();
}

/** Lets every message already posted run. */
inline void RunPostedMessages()
{
    bool reached = false;
    juce::MessageManager::callAsync([&reached] { reached = true; });
    RunMessagesUntil([&reached] { return reached; });
}

/** A real browser controller on a temp catalogue, with playlists made through PlaylistFile. */
class PlaylistControllerTest : public ::testing::Test
{
protected:
    static constexpr const char* kInstrument = "Veltrane V2";

    PlaylistControllerTest()
        : mLibrary(mCatalogue.PresetsRoot())
    {
        juce::MessageManager::getInstance();
        mBrowser = std::make_unique<JuceKestavoLib::PresetBrowserController>(
            mCatalogue.CataloguePath(), &mManager, std::vector<std::string>{kInstrument});
    }

    ~PlaylistControllerTest() override
    {
        mController.reset();
        mBrowser.reset();
    }

    /** A source preset file of this instrument below the presets root. */
    std::string Source(const std::string& name, const std::string& type = "Pad")
    {
        JuceKestavoLib::PresetData preset =
            PresetsRootBuilder::MakePreset(name, "Mine", false, type);
        preset.id.subtype = "Warm";
        return mLibrary.Write(std::string(kInstrument) + "/User/Mine/" + name, preset);
    }

    /**
     * Writes the playlist: one song per entry of `songs`, named as given, with a copy of each
     * named preset (sources made on the way), saved with its rows.
     */
    void MakePlaylist(const std::string& name,
                      const std::vector<std::pair<std::string, std::vector<std::string>>>& songs)
    {
        JuceKestavoLib::PlaylistFile file(name, kInstrument, mBrowser.get());
        for (const auto& [songName, presets] : songs)
        {
            JuceKestavoLib::JsonData::Song* song = file.AddSong(songName, -1);
            ASSERT_NE(song, nullptr) << songName;
            const std::string songCopy = song->name;
            for (const std::string& preset : presets)
            {
                JuceKestavoLib::JsonData::Song* target = nullptr;
                for (auto& existing : file.GetData().songs)
                    if (existing.name == songCopy)
                        target = &existing;
                ASSERT_NE(target, nullptr);
                ASSERT_TRUE(file.AddPreset(Source(preset), *target, -1)) << preset;
            }
        }
        file.Save(true);
    }

    /** The controller as the browser controller makes it. */
    JuceKestavoLib::PlaylistController& Controller()
    {
        if (!mController)
            mController = std::make_unique<JuceKestavoLib::PlaylistController>(
                mBrowser->mModel, &mManager, mBrowser.get(), true);
        mController->LoadPlaylistRows();
        return *mController;
    }

    /** Runs a statement that changes the catalogue, through the browser's own connection. */
    void Change(const std::string& sql)
    {
        EXPECT_EQ(mBrowser->mModel.mCatalogue.execute(sql), 0) << sql;
    }

    /** The file names of the loads asked so far. */
    std::vector<std::string> LoadedNames() const
    {
        std::vector<std::string> names;
        for (const std::string& path : mManager.mLoads)
            names.push_back(std::filesystem::path(path).filename().string());
        return names;
    }

    CatalogueFixture mCatalogue;
    PresetsRootBuilder mLibrary;
    PlaylistPresetManager mManager;
    std::unique_ptr<JuceKestavoLib::PresetBrowserController> mBrowser;
    std::unique_ptr<JuceKestavoLib::PlaylistController> mController;
};
} // namespace Kestavo::TestSupport
