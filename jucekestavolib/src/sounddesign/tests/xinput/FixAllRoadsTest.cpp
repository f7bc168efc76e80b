// "Fix All" pressed with the display's real pointer, then each road that deletes the window taken
// while its fixes run their message loop under that click: the fixes stop after the fix at hand,
// the window hides at once and is deleted only once the loop has returned (the ASan build reads
// no freed memory on any road).
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "EditorShot.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "SoundDesignTestSupport.h"
#include "sounddesign/ContentWindow.h"
#include "sounddesign/GroupPresetToValidate.h"
#include "sounddesign/PresetValidatorContainer.h"
#include "sounddesign/SoundDesignWidgets.h"
#include "sounddesign/SoundDesignerModeController.h"
#include "sounddesign/SoundDesignerWindow.h"
#include "sounddesign/Tab.h"
#include "sounddesign/TabPresetValidator.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <hunspell/hunspell.hxx>
#include <sstream>
#include <thread>

namespace Kestavo::SoundDesignTest
{
namespace
{
namespace fs = std::filesystem;
using JuceKestavoLib::BrowserToolbarPreset;
using JuceKestavoLib::SoundDesignManager::GroupPresetToValidate;
using JuceKestavoLib::SoundDesignManager::SoundDesignerWindow;
using JuceKestavoLib::SoundDesignManager::TabPresetValidator;
using Controller = JuceKestavoLib::SoundDesignManager::SoundDesignerModeController;

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/** Six factory presets of "Strings" whose comment wants a capital: one group of kind 0. */
std::vector<TestSupport::FixturePreset> LowerCaseComments()
{
    std::vector<TestSupport::FixturePreset> presets;
    for (int i = 0; i < 6; ++i)
    {
        TestSupport::FixturePreset preset;
        preset.mName = "Pad " + std::to_string(i);
        preset.mBank = "Strings";
        preset.mFactory = true;
        preset.mType = "Strings";
        preset.mSubtype = "String Ensemble";
        preset.mDesigner = "Kestavo";
        preset.mCharacteristics = {{"Characteristics", {"Ensemble"}}};
        preset.mComment = "a warm ensemble of strings.";
        presets.push_back(preset);
    }
    return presets;
}

enum class Road
{
    kCloseButton,
    kOpenAgain,
    /** "Sound Designer Mode " unticked (the editor is rebuilt) or the editor closed by the
        host: the toolbar goes with the old widget tree. */
    kEditorGone,
    /** The host destroys the plug-in from its own thread: the toolbar, then the catalogue, go
        under the message-manager lock while the message thread runs the fixes' loop. */
    kPlugInDestroyed,
};

struct RoadCase
{
    const char* mLabel;
    Road mRoad;
};

void PrintTo(const RoadCase& value, std::ostream* out)
{
    *out << value.mLabel;
}

const RoadCase kRoads[] = {
    {"CloseButton", Road::kCloseButton},
    {"OpenAgain", Road::kOpenAgain},
    {"EditorGone", Road::kEditorGone},
    {"PlugInDestroyed", Road::kPlugInDestroyed},
};

class FixAllRoadsTest : public ::testing::TestWithParam<RoadCase>
{
protected:
    FixAllRoadsTest()
    {
        JuceKestavoLib::DeclarativeUI::CreatorCatalogue catalogue;
        JuceKestavoLib::RegisterSoundDesignWidgets(catalogue);
    }

    ~FixAllRoadsTest() override
    {
        if (mHost.joinable())
            mHost.join();
        mToolbar.reset();
        BrowserToolbarPreset::SetSoundDesignWindowFactory(nullptr);
    }

    void TakeRoad(Road road)
    {
        switch (road)
        {
            case Road::kCloseButton:
                mWindow->closeButtonPressed();
                break;
            case Road::kOpenAgain:
                mToolbar->OpenSoundDesignWindow();
                break;
            case Road::kEditorGone:
                mToolbar.reset();
                break;
            case Road::kPlugInDestroyed:
                mHost = std::thread(
                    [this]
                    {
                        const juce::MessageManagerLock lock;
                        mToolbar.reset();
                        mLibrary.mManager.SetPresetBrowserController(nullptr);
                        mLibrary.mBrowser = nullptr;
                    });
                SoundDesignLibrary::WaitFor([this] { return mToolbar == nullptr; });
                break;
        }
    }

    SoundDesignLibrary mLibrary{LowerCaseComments()};
    std::unique_ptr<BrowserToolbarPreset> mToolbar;
    SoundDesignerWindow* mWindow = nullptr;
    std::thread mHost;
};

TEST_P(FixAllRoadsTest, TheFixesStopAndTheWindowGoesOnceTheirLoopHasReturned)
{
    Veltrane::Render::EditorShot pointer;
    ASSERT_TRUE(pointer.IsOpen() && pointer.HasXTest());
    mWindow = &OpenThroughToolbar(mToolbar, &mLibrary.mManager);
    Controller* controller = mWindow->GetController();
    controller->SetSpellChecker(nullptr);
    mWindow->setBounds(40, 40, 720, 900);
    mWindow->toFront(true);
    controller->SelectPack("Strings");
    controller->RunTask([controller] { controller->ValidatePack(); }, true);
    ASSERT_TRUE(SoundDesignLibrary::WaitFor(
        [&] { return controller->GetTaskState() == Controller::kIdle; }));
    auto* tab = dynamic_cast<TabPresetValidator*>(mWindow->GetTabs()->getTabContentComponent(0));
    ASSERT_NE(tab, nullptr);
    GroupPresetToValidate* group = nullptr;
    for (const auto& candidate : tab->GetWarnings().GetGroups())
        if (candidate->GetKind() == 0)
            group = candidate.get();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetIssues().size(), 6u);
    std::vector<fs::path> files;
    std::vector<std::string> before;
    for (const auto& issue : group->GetIssues())
    {
        files.push_back(fs::u8path(issue.reportedPath));
        before.push_back(Bytes(files.back()));
    }

    const juce::Component::SafePointer<SoundDesignerWindow> window(mWindow);
    int saves = 0;
    bool hiddenAtOnce = false;
    bool stopped = false;
    const Road road = GetParam().mRoad;
    mLibrary.mManager.mAfterSave = [&]
    {
        // The road comes from the loop "Fix All" runs after its second fix.
        if (++saves != 2)
            return;
        juce::MessageManager::callAsync(
            [&]
            {
                TakeRoad(road);
                hiddenAtOnce = window != nullptr && !window->isVisible();
                stopped = window != nullptr && controller->IsStopRequested();
            });
    };

    // Where the designer clicks: the button's middle, once the window shows it there.
    juce::TextButton& fixAll = group->GetFixAllButton();
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return fixAll.isShowing(); }));
    const juce::Point<int> at = fixAll.getScreenBounds().getCentre();
    ASSERT_TRUE(pointer.MovePointer(at.x - 2, at.y));
    ASSERT_TRUE(pointer.MovePointer(at.x, at.y));
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return fixAll.isMouseOver(); }));
    ASSERT_TRUE(pointer.PressButton(1, true));
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return fixAll.isDown(); }));
    // From the release on, the button and the window may go at any moment.
    ASSERT_TRUE(pointer.PressButton(1, false));
    ASSERT_TRUE(SoundDesignLibrary::WaitFor([&] { return window == nullptr; }, 20000));
    if (mHost.joinable())
        mHost.join();
    mLibrary.mManager.mAfterSave = nullptr;

    EXPECT_TRUE(hiddenAtOnce);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(saves, 2) << "no fix after the road";
    std::size_t unchanged = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        unchanged += Bytes(files[i]) == before[i] ? 1 : 0;
    EXPECT_EQ(unchanged, 4u);
    if (road == Road::kOpenAgain)
    {
        ASSERT_NE(mToolbar->mSoundDesignWindow, nullptr);
        EXPECT_TRUE(mToolbar->mSoundDesignWindow->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, FixAllRoadsTest, ::testing::ValuesIn(kRoads),
                         [](const auto& row) { return std::string(row.param.mLabel); });
} // namespace
} // namespace Kestavo::SoundDesignTest
