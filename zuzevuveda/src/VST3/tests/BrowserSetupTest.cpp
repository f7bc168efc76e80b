/*
 * Checks the preset browser that a controller's start-up makes, then the preset name the plug-in
 * reads from its selection. The tests reach the browser through the preset manager and set its
 * model directly. BaseController's own methods are called by qualified name, which goes past the
 * test controller's overrides.
 */
#include "ControllerFixture.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
class BrowserSetupTest : public ControllerFixture
{
protected:
    // Gives null when the preset manager is of another type, so each test asserts the result
    // before using it.
    JuceKestavoLib::PresetBrowserController* Browser() const
    {
        auto* manager =
            dynamic_cast<JuceKestavoLib::PresetManagerBase*>(mController->GetPresetManager());
        return manager != nullptr ? manager->GetPresetBrowserController() : nullptr;
    }
};
} // namespace

TEST_F(BrowserSetupTest, StartUpMakesTheCatalogueInTheUserPresetsFolder)
{
    // The test controller stands in for the browser in other suites: ask the plug-in's own hook.
    EXPECT_TRUE(mController->BaseController::HasPresetBrowserController());
    JuceKestavoLib::PresetBrowserController* browser = Browser();
    ASSERT_NE(browser, nullptr);
    const std::filesystem::path path(browser->mDatabasePath);
    EXPECT_EQ(path.filename(), "db.db3");
    EXPECT_EQ(path.parent_path().filename(), "preset");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(browser->mModel.mCatalogue.IsLoaded());
    EXPECT_EQ(browser->mModel.mInstrumentKeys, std::vector<std::string>{"12"});
    // Inside the test programs the population ran within the start-up.
    EXPECT_FALSE(browser->mPopulationTask.valid());
    // With the population finished, no task is left to wait for and the tests may change the model
    // freely.
    EXPECT_FALSE(browser->mWaitingForOtherPopulation.load());
    EXPECT_NE(browser->mPlaylistController, nullptr);
}

TEST_F(BrowserSetupTest, SelectedPresetNameComesFromTheBrowsersSingleSelection)
{
    JuceKestavoLib::PresetBrowserController* browser = Browser();
    ASSERT_NE(browser, nullptr);
    auto& model = browser->mModel;
    EXPECT_EQ(mController->BaseController::GetBrowserSelectedPresetName(), "");
    model.mResultRows.resize(2);
    model.mResultRows[1].id.name = "Glass Choir";
    model.mSelectedRows = {1};
    // The selection holds row indexes: 1 leads to the second of the two rows.
    EXPECT_EQ(mController->BaseController::GetBrowserSelectedPresetName(), "Glass Choir");
    model.mSelectedRows = {0, 1};
    EXPECT_EQ(mController->BaseController::GetBrowserSelectedPresetName(), "");
    // Index 5 lies outside the two rows and must give an empty name, as must no selection or two
    // selected rows.
    model.mSelectedRows = {5};
    EXPECT_EQ(mController->BaseController::GetBrowserSelectedPresetName(), "");
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
