#pragma once

#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "RecordingBrowserViews.h"
#include "UserPresets/IPlaylistsMenu.h"
#include "UserPresets/PlaylistController.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/** A browser view that also records the result-list operations. */
class ResultRecordingBrowserView : public RecordingBrowserView
{
public:
    std::vector<std::int32_t> GetSelectedResultRows() const override { return mSelectedRows; }

    void SetSelectedResult(std::int32_t row) override
    {
        mCalls.push_back("Select " + std::to_string(row));
    }

    void RebuildResultList() override
    {
        mCalls.emplace_back("Rebuild");
        if (mOnRebuild)
            mOnRebuild();
    }

    void ReselectCurrentPreset() override { mCalls.emplace_back("Reselect"); }

    void ScrollSelectionIntoView() override { mCalls.emplace_back("Scroll"); }

    void ClearSearchField() override { mCalls.emplace_back("ClearSearch"); }

    void ResetFilterDisplay() override { mCalls.emplace_back("ResetFilters"); }

    void ClearUserPresetSelection() override { mCalls.emplace_back("ClearUserPresetSelection"); }

    void ResetResultListHeader() override { mCalls.emplace_back("ResetResultListHeader"); }

    void RepaintPlaylistParts() override { mCalls.emplace_back("RepaintPlaylistParts"); }

    void ShowInfoLine(const std::string& text, bool highlight) override
    {
        mCalls.push_back("Info " + text + " " + std::to_string(highlight));
    }

    void SetInfoState(std::int32_t state) override
    {
        mCalls.push_back("InfoState " + std::to_string(state));
    }

    void SetSecondColumnType(std::uint32_t type) override
    {
        mCalls.push_back("Column2 " + std::to_string(type));
    }

    void SetLikedToggle(bool on) override { mCalls.push_back("Liked " + std::to_string(on)); }

    void SetFeaturedToggle(bool on) override { mCalls.push_back("Featured " + std::to_string(on)); }

    std::vector<std::int32_t> mSelectedRows;
    std::vector<std::string> mCalls;
    std::function<void()> mOnRebuild;
};

/** A preset manager with a hardware-controller manager. */
class HardwarePresetManager : public UsageRecordingPresetManager
{
public:
    JuceKestavoLib::IOutputHWManager* GetOutputHWManager() const override { return &mHardware; }

    bool IsSoundDesignMode() const override { return mSoundDesign; }

    /** A load under way: the browser reports itself busy. */
    bool IsLoadingPreset() const override { return mLoading; }

    mutable RecordingOutputHWManager mHardware;
    bool mSoundDesign = false;
    bool mLoading = false;
};

/** Records what the playlist controller asks of the browser's playlists menu. */
class RecordingPlaylistsMenu : public JuceKestavoLib::IPlaylistsMenu
{
public:
    void RebuildItems(bool rebuild) override
    {
        mCalls.push_back(std::string("RebuildItems ") + (rebuild ? "1" : "0"));
    }

    void SelectedPlaylistChanged(int index) override { mMarks.push_back(index); }

    void OpenPlaylistsView() override { mCalls.emplace_back("OpenPlaylistsView"); }

    std::vector<std::string> mCalls;
    std::vector<std::int32_t> mMarks;
};

/** A real playlist controller for the browser, made with its present preset manager (the
    controller's Init would make one with the manager of that time). */
inline JuceKestavoLib::PlaylistController&
InstallPlaylistController(JuceKestavoLib::PresetBrowserController& browser)
{
    browser.mPlaylistController = std::make_unique<JuceKestavoLib::PlaylistController>(
        browser.mModel, browser.mPresetManager, &browser, true);
    return *browser.mPlaylistController;
}

/**
 * Gives the browser's real playlist controller a current playlist "Gig" held in memory (the
 * catalogue is not asked): one song "Song s" (s from 1) per count, each with that many presets,
 * preset p of song s named "S<s>P<p>" (both from 1) with the file "/Gig/S<s>P<p>.vstpreset" and
 * the uuid "u<s>-<p>". The playlists are "Gig" and "Rehearsal"; the menu is registered and
 * told to show the playlist (playlist mode) unless asked otherwise.
 */
inline void FillPlaylistInMemory(JuceKestavoLib::PlaylistController& playlists,
                                 const std::vector<int>& presetsPerSong,
                                 JuceKestavoLib::IPlaylistsMenu* menu, bool playlistMode = true)
{
    using namespace JuceKestavoLib;
    playlists.playlists = {{"Gig", 0}, {"Rehearsal", 1}};
    playlists.currentPlaylist = "Gig";
    playlists.songs.clear();
    playlists.entries.clear();
    for (std::size_t s = 0; s < presetsPerSong.size(); ++s)
    {
        PlaylistSongRecord song;
        song.position = static_cast<std::int32_t>(s);
        song.key = static_cast<std::int32_t>(s + 1);
        song.name = "Song " + std::to_string(s + 1);
        for (int p = 0; p < presetsPerSong[s]; ++p)
        {
            PlaylistPresetRecord preset;
            preset.position = p;
            preset.songPosition = song.position;
            preset.songName = song.name;
            preset.name = "S" + std::to_string(s + 1) + "P" + std::to_string(p + 1);
            preset.filePath = "/Gig/" + preset.name + ".vstpreset";
            preset.uuid = "u" + std::to_string(s + 1) + "-" + std::to_string(p + 1);
            preset.instrumentKey = 12;
            song.presets.push_back(preset);
        }
        playlists.songs.push_back(song);
        PlaylistEntry header;
        header.isSongHeader = true;
        header.song = song;
        playlists.entries.push_back(header);
        for (const PlaylistPresetRecord& preset : song.presets)
        {
            PlaylistEntry entry;
            entry.preset = preset;
            playlists.entries.push_back(entry);
        }
    }
    playlists.playlistsMenu = menu;
    playlists.menuShowsCurrent = playlistMode;
}

/** The real controller, counting its refilters; the store view can be made open. */
class BrowserUnderTest : public JuceKestavoLib::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    void Refilter(bool refilterResults) override
    {
        ++mRefilters;
        PresetBrowserController::Refilter(refilterResults);
    }

    bool IsStoreViewOpen() const override { return mStoreOpen; }

    int mRefilters = 0;
    bool mStoreOpen = false;
};

/** One preset of the test catalogue. */
struct TestPreset
{
    const char* name;
    const char* pack;
    bool factory;
    const char* type;
    const char* subtype;
    const char* designer;
    const char* artist;
    std::map<std::string, std::vector<std::string>> characteristics;
    bool favorite = false;
    const char* comment = "";
    bool hidden = false;
    std::int32_t instrument = 12;
    std::int32_t mode = 0;
};

/**
 * A started browser controller (after its first browse) on a catalogue of a dozen presets filled
 * through the model's record operations: two banks (the factory "Strings Vol'1" and the user bank
 * "My Bank"), the types Pad (Warm, Airy), Bass (Sub) and Keys (Other, Electric), the
 * characteristics Bright, Dark and Wide and the genre Ambient, three designers, one artist, a
 * hidden preset, a multi preset of instrument 26, favourites and the tag "Bob's Tag".
 */
class BrowserCatalogueTest : public ::testing::Test, public ControllerTestBase
{
protected:
    static inline const std::vector<TestPreset> kPresets = {
        {"Alpha Pad",
         "Strings Vol'1",
         true,
         "Pad",
         "Warm",
         "Ann",
         "",
         {{"Characteristics", {"Bright", "Dark", "Wide"}}},
         true},
        {"Beta Pad",
         "Strings Vol'1",
         true,
         "Pad",
         "Airy",
         "Bob",
         "",
         {{"Characteristics", {"Bright", "Dark"}}}},
        {"Gamma Bass",
         "Strings Vol'1",
         true,
         "Bass",
         "Sub",
         "Ann",
         "",
         {{"Characteristics", {"Dark"}}}},
        {"O'Hara Keys", "Strings Vol'1", true, "Keys", "Other", "O'Neil", "", {}},
        {"Quiet Keys", "My Bank", false, "Keys", "Electric", "Bob", "", {}, false, "after o'hara"},
        {"Delta Bass", "My Bank", false, "Bass", "Sub", "Ann", "", {}, true},
        {"Epsilon Pad",
         "My Bank",
         false,
         "Pad",
         "Warm",
         "O'Neil",
         "",
         {{"Characteristics", {"Bright", "Wide"}}, {"Genres", {"Ambient"}}}},
        {"Hidden Pad",
         "Strings Vol'1",
         true,
         "Pad",
         "Warm",
         "Hidey",
         "Hidden Artist",
         {},
         false,
         "",
         true},
        {"Multi Thing",
         "Strings Vol'1",
         true,
         "Pad",
         "Airy",
         "Multi Man",
         "",
         {},
         false,
         "",
         false,
         26,
         1},
        {"Zeta Keys", "Strings Vol'1", true, "Keys", "Electric", "Bob", "Tess", {}},
        {"Eta Pad",
         "Strings Vol'1",
         true,
         "Pad",
         "Airy",
         "Ann",
         "Tess",
         {{"Characteristics", {"Bright", "Dark", "Wide"}}},
         true},
        {"Theta Bass", "My Bank", false, "Bass", "Sub", "Bob", "", {}},
    };

    BrowserCatalogueTest()
    {
        mController = std::make_unique<BrowserUnderTest>(mCatalogue.CataloguePath(), &mHwManager,
                                                         std::vector<std::string>{"Veltrane V2"});
        mController->Init(false);
        Fill();
    }

    /** The fixture's presets and tag in the controller's catalogue, after its Init (whose
        population drops rows without a preset file). */
    void Fill()
    {
        auto& model = mController->mModel;
        model.AddInstruments({12, 26});
        for (const TestPreset& preset : kPresets)
            AddPreset(preset);
        model.InsertTag("Bob's Tag", "Bob's Tag", 0, true, "");
        Tag("Theta Bass", "Bob's Tag");
        Tag("Beta Pad", "Bob's Tag");
        mController->mFirstBrowseDone = true;
        mController->mBrowserView = &mView;
    }

    ~BrowserCatalogueTest() override { mController.reset(); }

    void AddPreset(const TestPreset& preset)
    {
        auto& model = mController->mModel;
        JuceKestavoLib::PresetDataId identity;
        identity.name = preset.name;
        identity.pack = preset.pack;
        identity.isFactory = preset.factory;
        identity.type = preset.type;
        identity.subtype = preset.subtype;
        identity.soundDesigner = preset.designer;
        identity.artist = preset.artist;
        identity.characteristics = preset.characteristics;
        identity.isFavorite = preset.favorite;
        identity.comment = preset.comment;
        identity.playlistPreset = preset.hidden ? 1 : 0;
        identity.instrumentId = preset.instrument;
        identity.mode = preset.mode;
        identity.instrumentVersion = "2.13";
        const std::string path =
            mCatalogue.PresetPath(std::string(preset.pack) + "/" + preset.name);
        const std::int32_t key = model.AddOrUpdatePreset(identity, path, 1000);
        ASSERT_GT(key, 0) << preset.name;
        model.LinkPresetToCharacteristics(preset.characteristics, std::to_string(key),
                                          model.GetCharacteristicKeys());
    }

    std::string KeyOf(const std::string& name)
    {
        JuceKestavoLib::SqlQuery query("SELECT key_id FROM Preset_Id WHERE name = ");
        query.Bind(name);
        return mController->mModel.mCatalogue.executeText(query);
    }

    void Tag(const std::string& preset, const std::string& tag)
    {
        auto& model = mController->mModel;
        JuceKestavoLib::SqlQuery link(
            "INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES (");
        link.Bind(std::stoll(KeyOf(preset)))
            .Append(", ")
            .Bind(std::stoll(model.GetTagKey(tag)))
            .Append(", '0')");
        ASSERT_EQ(model.mCatalogue.execute(link), 0);
    }

    /** The names of the result rows, in order. */
    std::vector<std::string> ResultNames() const
    {
        std::vector<std::string> names;
        for (const auto& row : mController->mModel.mResultRows)
            names.push_back(row.id.name);
        return names;
    }

    /** Runs the result query with the name sort (then designer) and the given search and mode. */
    std::vector<std::string> Results(const std::string& search = {}, std::int32_t mode = 0)
    {
        mController->filterPresetList(search, mode, false, false, 1, false, 3, false);
        return ResultNames();
    }

    HardwarePresetManager mHwManager;
    ResultRecordingBrowserView mView;
    std::unique_ptr<BrowserUnderTest> mController;
};
} // namespace Kestavo::TestSupport
