#pragma once

#include "BrowserTestCatalogue.h"
#include "Preset/PresetLoadRequest.h"
#include "PresetsRootBuilder.h"
#include "RecordingTextInputPopup.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/** A preset manager with a current preset that records what the browser tells it. */
class LibraryPresetManager : public HardwarePresetManager
{
public:
    const JuceKestavoLib::PresetData* GetCurrentPreset() const override
    {
        return mCurrent ? &*mCurrent : nullptr;
    }

    void SetCurrentPresetFavorite(bool favorite) override { mFavorites.push_back(favorite); }

    void SetCurrentPresetId(const JuceKestavoLib::PresetDataId& identity,
                            std::int32_t kind) override
    {
        mCurrentIds.push_back(identity);
        mCurrentIdKinds.push_back(kind);
    }

    void RequestPresetLoad(const JuceKestavoLib::PresetLoadRequest& request) override
    {
        mLoads.push_back(request.mPath);
    }

    std::optional<JuceKestavoLib::PresetData> mCurrent;
    std::vector<bool> mFavorites;
    std::vector<JuceKestavoLib::PresetDataId> mCurrentIds;
    std::vector<std::int32_t> mCurrentIdKinds;
    std::vector<std::string> mLoads;
};

/** A browser view that also records the liked marks of its result list. */
class LikeRecordingBrowserView : public ResultRecordingBrowserView
{
public:
    void SetResultEntryLiked(std::int64_t presetKey, bool liked) override
    {
        mLikedEntries.emplace_back(presetKey, liked);
    }

    std::vector<std::pair<std::int64_t, bool>> mLikedEntries;
};

/** A toolbar that records its like button. */
class LikeRecordingToolbar : public RecordingToolbarView
{
public:
    void SetLikeButtonState(bool liked) override { mLikeStates.push_back(liked); }

    std::vector<bool> mLikeStates;
};

/** The real controller with the bank images in a folder of the test's own, recording what it
    announces. */
class LibraryBrowser : public BrowserUnderTest
{
public:
    using BrowserUnderTest::BrowserUnderTest;

    std::filesystem::path GetBankImagesFolder() const override { return mImages; }

    void PostAnnouncement(const std::string& text) override { mAnnouncements.push_back(text); }

    std::filesystem::path mImages;
    std::vector<std::string> mAnnouncements;
};

/**
 * A started browser controller on a real preset library: preset files written under the
 * fixture's presets root and recorded by the controller's own population (Init), so every row
 * holds the real path of a real file.
 *
 *   Veltrane V2/Factory/Pads/Warm   (Pad)     Veltrane V2/User/Mine/Sketch (Pad)
 *   Veltrane V2/Factory/Pads/Cold   (Lead)    Veltrane V2/User/Mine/Draft  (Bass)
 */
class LibraryCatalogueTest : public ::testing::Test, public ControllerTestBase
{
protected:
    LibraryCatalogueTest()
        : mLibrary(mCatalogue.PresetsRoot())
    {
        mWarm = mLibrary.WriteBankPreset("Factory", "Pads", "Warm", true);
        mCold = mLibrary.WriteBankPreset("Factory", "Pads", "Cold", true, "Lead");
        mSketch = mLibrary.WriteBankPreset("User", "Mine", "Sketch", false);
        mDraft = mLibrary.WriteBankPreset("User", "Mine", "Draft", false, "Bass");
        mController = std::make_unique<LibraryBrowser>(mCatalogue.CataloguePath(), &mHwManager,
                                                       std::vector<std::string>{"Veltrane V2"});
        mController->Init(false);
        mController->mFirstBrowseDone = true;
        mController->mBrowserView = &mView;
        mController->SetToolbar(&mToolbar);
        mController->mImages = mCatalogue.Folder().Path() / "images";
    }

    ~LibraryCatalogueTest() override { mController.reset(); }

    JuceKestavoLib::PresetBrowserModel& Model() { return mController->mModel; }

    std::string KeyOf(const std::string& path) { return Model().GetPresetKeyFromPath(path); }

    /** The catalogue's file paths, sorted. */
    CatalogueFixture::Rows Paths()
    {
        return mCatalogue.Query("SELECT file_path FROM Preset_Id ORDER BY file_path");
    }

    /** The whole file as bytes ("" when it is gone). */
    static std::string Bytes(const std::string& path) { return TempFolder::Read(path); }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    /** PresetsRoot() / relative, "/" separators. */
    std::string PathOf(const std::string& relative) const { return mLibrary.PathOf(relative); }

    PresetsRootBuilder mLibrary;
    std::string mWarm;
    std::string mCold;
    std::string mSketch;
    std::string mDraft;

    /** Runs the result query (name sort) and gives the row names. */
    std::vector<std::string> Results()
    {
        mController->RefreshResults(true, false);
        std::vector<std::string> names;
        for (const auto& row : Model().mResultRows)
            names.push_back(row.id.name);
        return names;
    }

    /** Index of the first result row of that name; -1 when none. */
    std::int32_t RowOf(const std::string& name)
    {
        const auto& rows = Model().mResultRows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id.name == name)
                return static_cast<std::int32_t>(i);
        return -1;
    }

    LibraryPresetManager mHwManager;
    LikeRecordingBrowserView mView;
    LikeRecordingToolbar mToolbar;
    std::unique_ptr<LibraryBrowser> mController;
};
} // namespace Kestavo::TestSupport
