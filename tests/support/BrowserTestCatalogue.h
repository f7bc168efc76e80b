#pragma once

#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "RecordingBrowserViews.h"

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

    mutable RecordingOutputHWManager mHardware;
    bool mSoundDesign = false;
};

/** A playlist controller with named playlists and nothing else. */
class NamedPlaylistController : public JuceKestavoLib::NullPlaylistController
{
public:
    using NullPlaylistController::NullPlaylistController;

    std::vector<std::string> GetPlaylistNames() const override { return mNames; }

    std::vector<std::string> mNames;
};

/** A playlist controller in playlist mode with a flat list of entries, recording its calls:
    entry i is "Entry i" (a song's header at mHeader), the pending song holds mPendingPresets
    presets, and the playlist marked in the view is kept in mMarks. */
class RecordingPlaylistController : public JuceKestavoLib::NullPlaylistController
{
public:
    using NullPlaylistController::NullPlaylistController;

    bool IsPlaylistModeActive() const override { return mActive; }

    void SelectNextPreset() override { mCalls.emplace_back("SelectNextPreset"); }

    void SelectPreviousPreset() override { mCalls.emplace_back("SelectPreviousPreset"); }

    void SelectPreviousPresetEntry() override { mCalls.emplace_back("SelectPreviousPresetEntry"); }

    void EnsureValidSelection() override { mCalls.emplace_back("EnsureValidSelection"); }

    void SkipSongHeaders() override { mCalls.emplace_back("SkipSongHeaders"); }

    void SetSelectedEntry(std::int32_t index, bool flag) override
    {
        mCalls.push_back("SetSelectedEntry " + std::to_string(index) + " " + std::to_string(flag));
    }

    bool OpenPlaylistByName(const std::string& name) override
    {
        mCalls.push_back("Open " + name);
        return true;
    }

    std::vector<std::string> GetPlaylistNames() const override { return {"Gig", "Rehearsal"}; }

    std::int32_t GetSelectedEntryIndex() const override { return mSelected; }

    bool IsSongHeader(std::int32_t index) const override { return index == mHeader; }

    void StepSong(std::int32_t direction) override
    {
        mCalls.push_back("StepSong " + std::to_string(direction));
    }

    void SelectEntry(std::int32_t index, bool skipHeader) override
    {
        mCalls.push_back("SelectEntry " + std::to_string(index) + " " + std::to_string(skipHeader));
    }

    std::int32_t GetSongCount() const override { return mSongs; }

    std::string GetCurrentSongName() const override { return "Song " + std::to_string(mSongs); }

    std::string GetCurrentEntryDisplayName() const override
    {
        return "Entry " + std::to_string(mSelected);
    }

    std::int32_t GetEntryCount() const override { return mEntries; }

    JuceKestavoLib::PresetDataId GetEntryPresetId(std::int32_t index) const override
    {
        JuceKestavoLib::PresetDataId identity;
        if (index != mHeader && index >= 0 && index < mEntries)
            identity.name = "Entry " + std::to_string(index);
        return identity;
    }

    void LoadSelectedEntry() override { mCalls.emplace_back("LoadSelectedEntry"); }

    void LeavePlaylistMode() override
    {
        mCalls.emplace_back("LeavePlaylistMode");
        mActive = false;
    }

    void SetPendingSongIndex(std::int32_t song) override { mPendingSong = song; }

    bool HasPendingSongPreset(std::int32_t position) const override
    {
        return mPendingSong >= 0 && position >= 0 && position < mPendingPresets;
    }

    void MarkPlaylist(std::int32_t index) override { mMarks.push_back(index); }

    bool mActive = true;
    std::int32_t mSongs = 1;
    std::int32_t mSelected = 0;
    std::int32_t mHeader = -1;
    std::int32_t mEntries = 0;
    std::int32_t mPendingSong = -1;
    std::int32_t mPendingPresets = 0;
    std::vector<std::string> mCalls;
    std::vector<std::int32_t> mMarks;
};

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
