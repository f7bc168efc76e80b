/*
 * Builds the pages of the tab strip and keeps the controller and the toolbar in step with the
 * visible one. Adding the first page already selects it, so currentTabChanged runs during
 * construction; both pointers are therefore set before any page is added, and the toolbar must
 * exist before the tabs. Either pointer may be null, and its part of the update is then skipped.
 */
#include "sounddesign/Tab.h"

#include "sounddesign/SoundDesignerModeController.h"
#include "sounddesign/TabExport.h"
#include "sounddesign/TabPresetValidator.h"
#include "sounddesign/TabUtils.h"
#include "sounddesign/ToolbarSoundDesigner.h"

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
using Controller = SoundDesignerModeController;
} // namespace

Tab::Tab(SoundDesignerModeController* controller, ToolbarSoundDesigner* toolbar, float width,
         float height)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtLeft)
    , mController(controller)
    , mToolbar(toolbar)
{
    // The page gets the width left beside the strip: 1920 gives 1880. The last argument of addTab
    // makes the component delete the page.
    const juce::Colour colour(kTabColour);
    // The first tab added becomes the current one: the refresh button is set up from the start.
    addTab("Validation", colour,
           new TabPresetValidator(controller, width - static_cast<float>(kTabBarDepth), height),
           true);
    const IPresetManager* manager =
        controller != nullptr ? controller->GetPresetManager() : nullptr;
    // Without a controller or a manager the mode can't be asked, and all three pages are added.
    if (manager == nullptr || !manager->IsValidatorMode())
    {
        addTab("Utilities", colour, new TabUtils(controller), true);
        addTab("Export", colour, new TabExport(controller), true);
    }
    setTabBarDepth(kTabBarDepth);
}

void Tab::currentTabChanged(int /*newCurrentTabIndex*/, const juce::String& newCurrentTabName)
{
    struct Page
    {
        const char* mName;
        std::int32_t mIndex;
    };

    // Matched by name, since a page's position depends on which pages were added. A name not
    // listed here changes nothing.
    static constexpr Page kPages[] = {{"Validation", Controller::kValidationTab},
                                      {"Utilities", Controller::kUtilitiesTab},
                                      {"Export", Controller::kExportTab},
                                      {"Reco", Controller::kRecoTab}};
    for (const Page& page : kPages)
    {
        // Compared as bytes: the page names are our own literals, not JUCE texts.
        if (newCurrentTabName.toStdString() != page.mName)
        {
            continue;
        }
        if (mController != nullptr)
        {
            mController->SetCurrentTab(page.mIndex);
        }
        if (mToolbar != nullptr)
        {
            if (page.mIndex == Controller::kValidationTab)
                mToolbar->ShowRefreshButton("Validate/Refresh");
            else
                mToolbar->HideRefreshButton();
        }
        return;
    }
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
