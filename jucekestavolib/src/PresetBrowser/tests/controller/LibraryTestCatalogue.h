#pragma once

#include "BrowserTestCatalogue.h"
#include "PresetsRootBuilder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Kestavo::TestSupport
{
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
        mController = std::make_unique<BrowserUnderTest>(mCatalogue.CataloguePath(), &mHwManager,
                                                         std::vector<std::string>{"Veltrane V2"});
        mController->Init(false);
        mController->mFirstBrowseDone = true;
        mController->mBrowserView = &mView;
        mController->SetToolbar(&mToolbar);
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
    HardwarePresetManager mHwManager;
    ResultRecordingBrowserView mView;
    RecordingToolbarView mToolbar;
    std::unique_ptr<BrowserUnderTest> mController;
};
} // namespace Kestavo::TestSupport
