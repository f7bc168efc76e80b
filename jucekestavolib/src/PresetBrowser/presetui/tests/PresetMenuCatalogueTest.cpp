// The preset popup menu and the "presetloader" widget on a real catalogue file: a preset manager
// owning a started browser controller whose queries, filter lists and result rows the menu reads.
#include "CatalogueFixture.h"
#include "LogCapture.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetLoaderComponent.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "PresetBrowser/presetui/PresetPopupMenu.h"
#include "PresetBrowser/presetui/PresetWidgets.h"
#include "TestUiBuilder.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using TestSupport::CatalogueFixture;

/** A preset manager with a real browser controller on the fixture's catalogue. */
class CatalogueManager : public PresetManagerBase
{
public:
    CatalogueManager()
        : PresetManagerBase(nullptr)
    {
    }

    // Writes only the id of the base's current preset and sends no notification itself, so a menu
    // sees the new identity when it is next built.
    void SetCurrent(const PresetDataId& identity) { mCurrentPreset.id = identity; }
};

/** The labels of the non-separator items of a menu. */
std::vector<std::string> Labels(const juce::PopupMenu& menu)
{
    std::vector<std::string> labels;
    juce::PopupMenu::MenuItemIterator iterator(menu);
    while (iterator.next())
    {
        // Separators have no label of their own; skipping them lets the expected lists name just
        // the items a user can read.
        if (!iterator.getItem().isSeparator)
        {
            labels.push_back(iterator.getItem().text.toStdString());
        }
    }
    return labels;
}

/** The sub-menu of a label; null when there is none. */
const juce::PopupMenu* SubMenu(const juce::PopupMenu& menu, const std::string& label, int index = 0)
{
    juce::PopupMenu::MenuItemIterator iterator(menu);
    while (iterator.next())
    {
        // The && keeps index-- from running on items with another label, so index counts matches
        // only: with index 1 the first match is passed over and the second is returned. The
        // pointer belongs to the menu's item and is valid no longer than that menu. A matching
        // item without a sub-menu gives null as well.
        if (iterator.getItem().text.toStdString() == label && index-- == 0)
        {
            return iterator.getItem().subMenu.get();
        }
    }
    return nullptr;
}

class PresetMenuCatalogueTest : public ::testing::Test
{
protected:
    // Fills the catalogue in a fixed order: the controller is created and started, handed to the
    // manager, and the presets are collected in mAdded before they are written. The current preset
    // comes last, and its instrument id is what the menus filter by.
    PresetMenuCatalogueTest()
        : mCatalogue(CatalogueFixture::kDeferOpen)
    {
        auto controller = std::make_unique<PresetBrowserController>(
            mCatalogue.CataloguePath(), &mManager, std::vector<std::string>{"Veltrane V2"});
        controller->Init(false);
        controller->mModel.AddInstruments({12});
        // The raw pointer must be taken before the move on the next line, since the unique_ptr is
        // null afterwards.
        mController = controller.get();
        mManager.SetPresetBrowserController(std::move(controller));
        Add("Alpha Pad", "Strings", true, "Pad", {"Bright", "Dark"});
        Add("Beta Lead", "Strings", true, "Lead", {"Bright"});
        // Add returns a reference into mAdded, which is good only until the next Add, whose
        // push_back may move the elements. Setting the field within the same statement keeps to
        // that.
        Add("Hidden Pad", "Strings", true, "Pad", {}).playlistPreset = 1;
        Add("Mine", "My Bank", false, "bass", {"Dark"});
        Add("Only Hidden", "Ghosts", true, "Pad", {}).playlistPreset = 1;
        Add("Both Ways", "Strings", true, "Pad", {}).mode = PresetDataId::eMode_Multi;
        for (PresetDataId& preset : mAdded)
        {
            const std::string path = mCatalogue.PresetPath(preset.pack + "/" + preset.name);
            // The key returned here is needed in text form to link the characteristics below, so a
            // preset has to be stored before it can be linked. A key of 0 or less counts as a
            // failed insert.
            const std::int32_t key = mController->mModel.AddOrUpdatePreset(preset, path, 1000);
            EXPECT_GT(key, 0) << preset.name;
            mController->mModel.LinkPresetToCharacteristics(
                preset.characteristics, std::to_string(key),
                mController->mModel.GetCharacteristicKeys());
        }
        PresetDataId current;
        current.name = "Current";
        current.instrumentId = 12;
        mManager.SetCurrent(current);
    }

    PresetDataId& Add(const std::string& name, const std::string& pack, bool factory,
                      const std::string& type, const std::vector<std::string>& characteristics)
    {
        PresetDataId preset;
        preset.name = name;
        preset.pack = pack;
        preset.isFactory = factory;
        preset.type = type;
        preset.subtype = "Other";
        preset.soundDesigner = "Ann";
        preset.instrumentId = 12;
        preset.instrumentVersion = "2.13";
        // A preset without characteristics gets no "Characteristics" entry in the map, rather than
        // an entry with an empty list.
        if (!characteristics.empty())
        {
            preset.characteristics["Characteristics"] = characteristics;
        }
        mAdded.push_back(preset);
        return mAdded.back();
    }

    // Declared first, so JUCE is started before the other members and shut down after them. The
    // catalogue likewise precedes the manager, whose controller works on the catalogue's file and
    // is therefore gone before the fixture is.
    juce::ScopedJuceInitialiser_GUI mGui;
    CatalogueFixture mCatalogue;
    CatalogueManager mManager;
    // Not owned: the manager holds the controller from the constructor on, so this pointer must
    // not be used once a test has replaced the controller there.
    PresetBrowserController* mController = nullptr;
    std::vector<PresetDataId> mAdded;
    TestSupport::LogCapture mCapture;
};

TEST_F(PresetMenuCatalogueTest, ThePacksMenuListsTheCataloguesShownPresets)
{
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    const juce::PopupMenu built = menu.BuildPopupMenu(PresetPopupMenu::eKind_Packs);
    // No test sets the filter by hand; building the menu takes 12 from the instrument id of the
    // current preset.
    EXPECT_EQ(menu.mInstrumentFilter, 12);
    // The bank of hidden presets only holds nothing to choose.
    EXPECT_EQ(Labels(built), (std::vector<std::string>{"All Packs", "Strings", "My Bank"}));
    const juce::PopupMenu* strings = SubMenu(built, "Strings");
    ASSERT_NE(strings, nullptr);
    // "Lead" comes from Beta Lead and "Pad" from Alpha Pad and Both Ways. Hidden Pad has
    // playlistPreset 1 and must not show up in the names checked below.
    EXPECT_EQ(Labels(*strings), (std::vector<std::string>{"All Presets", "Lead", "Pad"}));
    const juce::PopupMenu* pads = SubMenu(*strings, "Pad");
    ASSERT_NE(pads, nullptr);
    const std::vector<std::string> padNames = Labels(*pads);
    EXPECT_EQ(padNames.size(), 2u);
    // Looked up by name because the order of presets within a type is not part of what is checked;
    // the size of 2 above rules out extra entries.
    EXPECT_NE(std::find(padNames.begin(), padNames.end(), "Alpha Pad"), padNames.end());
    EXPECT_NE(std::find(padNames.begin(), padNames.end(), "Both Ways"), padNames.end());
    const juce::PopupMenu* everyPack = SubMenu(built, "All Packs");
    ASSERT_NE(everyPack, nullptr);
    // Byte-wise: the lower-case type comes last.
    EXPECT_EQ(Labels(*everyPack), (std::vector<std::string>{"All Presets", "Lead", "Pad", "bass"}));
}

TEST_F(PresetMenuCatalogueTest, AChosenCataloguePresetBecomesTheLoadersCurrentPreset)
{
    SmartComponent root("root");
    root.setSize(300, 100);
    TestSupport::TestUiBuilder builder(root, nullptr, &mManager);
    // The widget's creator has to be registered before Build, which meets the presetloader tag in
    // the XML.
    RegisterPresetWidgets(builder.GetCreatorCatalogue());
    builder.Build(R"(<gui><presetloader title="loader" x="0" y="0" w="200" h="20"
                                        mode="single"/></gui>)");
    auto* loader = dynamic_cast<PresetLoaderComponent*>(builder.Find("loader"));
    ASSERT_NE(loader, nullptr);
    PresetPopupMenu& menu = loader->GetPresetMenu();
    // Takes the place of showing the popup. A choice is the entry's index plus one, so "Mine" at
    // index 3 would return 4, while 0 stands for a dismissed menu. The entries are searched when
    // the chooser is called, after the menu has filled them.
    menu.mChooser = [&menu](const juce::PopupMenu&)
    {
        for (std::size_t i = 0; i < menu.mEntries.size(); ++i)
        {
            if (menu.mEntries[i].mPreset.name == "Mine")
            {
                return static_cast<int>(i) + 1;
            }
        }
        return 0;
    };
    loader->mouseDown(SmartComponent::SynthesizedMouseEvent());
    EXPECT_EQ(loader->GetText(), "Mine");
    EXPECT_EQ(menu.mSelectedPreset.pack, "My Bank");
    EXPECT_FALSE(menu.mSelectedPreset.isFactory);
    EXPECT_TRUE(mCapture.Contains("presetselected on popupmenu : Name [ Mine ] - Pack [ My Bank ]"))
        << mCapture.Dump();

    // The user bank is ticked for the chosen preset, the factory bank is not.
    const juce::PopupMenu built = menu.BuildPopupMenu(PresetPopupMenu::eKind_Packs);
    // Each top-level item is checked, so "All Packs" has to be unticked too, not only the factory
    // bank.
    juce::PopupMenu::MenuItemIterator iterator(built);
    while (iterator.next())
    {
        const std::string label = iterator.getItem().text.toStdString();
        EXPECT_EQ(iterator.getItem().isTicked, label == "My Bank") << label;
    }
}

TEST_F(PresetMenuCatalogueTest, AMultiPresetOfAnInstrumentWithoutPartsIsADisabledSubMenuInSingle)
{
    PresetPopupMenu single(&mManager, PresetPopupMenu::eMode_Single, true);
    const juce::PopupMenu built = single.BuildPopupMenu(PresetPopupMenu::eKind_Types);
    const juce::PopupMenu* all = SubMenu(built, "All Presets");
    ASSERT_NE(all, nullptr);
    juce::PopupMenu::MenuItemIterator iterator(*all);
    bool found = false;
    while (iterator.next())
    {
        // The item is present but disabled, and still carries a sub-menu object. The found flag
        // keeps the test from passing when the preset is missing from the list altogether.
        if (iterator.getItem().text == "Both Ways")
        {
            found = true;
            EXPECT_NE(iterator.getItem().subMenu, nullptr);
            EXPECT_FALSE(iterator.getItem().isEnabled);
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(PresetMenuCatalogueTest, TheFilterSectionShowsTheBrowsersResultsWhileFiltered)
{
    mController->mTypesController.mSelection = {"Pad", "Lead"};
    mController->filterPresetList({}, 0, false, false, 1, false, 3, false);
    // Without result rows the later comparison of the filter's entry count would hold trivially at
    // zero, so the test stops here in that case.
    ASSERT_FALSE(mController->mModel.mResultRows.empty());
    EXPECT_TRUE(mController->HasActiveFilters());

    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    const juce::PopupMenu built = menu.BuildPopupMenu(PresetPopupMenu::eKind_Types);
    juce::PopupMenu::MenuItemIterator iterator(built);
    // Both flags start at the opposite of what is expected, so an item that is missing from the
    // menu fails the test instead of slipping through.
    bool filterTicked = false;
    bool allTicked = true;
    while (iterator.next())
    {
        if (iterator.getItem().text == "Filter")
            filterTicked = iterator.getItem().isTicked;
        if (iterator.getItem().text == "All Presets")
            allTicked = iterator.getItem().isTicked;
    }
    EXPECT_TRUE(filterTicked);
    EXPECT_FALSE(allTicked);
    EXPECT_EQ(menu.mFilterEntryCount,
              static_cast<std::int32_t>(mController->mModel.mResultRows.size()));
    // With a count of 5, index 5 is the sixth entry, the first one past the "All Presets" entries.
    // Its part of -1 marks a preset taken as a whole rather than one of its parts.
    EXPECT_EQ(menu.mEntries[static_cast<std::size_t>(menu.mAllPresetsEntryCount)].mPart, -1);
}

TEST_F(PresetMenuCatalogueTest, ACharacteristicGroupListsThePresetsHavingEveryCharacteristic)
{
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    menu.mShowFilterMenu = false;
    // The labels expected below show how the text is read: ';' separates two groups, '+' joins
    // characteristics that a preset must have together and is shown as a space, and what follows
    // '[' or '|' becomes a narrower sub-group.
    menu.ConfigureTypeMenu(false, "Bright+Dark[Wide;Bright|Dark", false);
    const juce::PopupMenu built = menu.BuildPopupMenu(PresetPopupMenu::eKind_Types);
    EXPECT_EQ(Labels(built), (std::vector<std::string>{"All Presets", "Bright Dark", "Bright"}));
    const juce::PopupMenu* both = SubMenu(built, "Bright Dark");
    ASSERT_NE(both, nullptr);
    // "Wide" holds no preset with Bright and Dark.
    EXPECT_EQ(Labels(*both), std::vector<std::string>{"All Presets"});
    // Alpha Pad is the only preset with both characteristics: Beta Lead has just Bright and Mine
    // has just Dark.
    EXPECT_EQ(Labels(*SubMenu(*both, "All Presets")), std::vector<std::string>{"Alpha Pad"});
    const juce::PopupMenu* bright = SubMenu(built, "Bright");
    ASSERT_NE(bright, nullptr);
    // "Dark" inside "Bright" narrows the outer group, so it needs both characteristics and leaves
    // Mine out.
    EXPECT_EQ(Labels(*bright), (std::vector<std::string>{"All Presets", "Dark"}));
    EXPECT_EQ(Labels(*SubMenu(*bright, "Dark")), std::vector<std::string>{"Alpha Pad"});
}

TEST_F(PresetMenuCatalogueTest, WithoutTheBrowserControllerTheMenuCannotBeBuilt)
{
    mManager.SetPresetBrowserController(nullptr);
    EXPECT_EQ(mManager.GetPresetMenuQueries(), nullptr);
    PresetPopupMenu menu(&mManager, PresetPopupMenu::eMode_All, true);
    // Building without queries has to throw rather than return an empty menu, which a caller could
    // mistake for an empty catalogue.
    EXPECT_THROW(menu.BuildPopupMenu(PresetPopupMenu::eKind_Packs), std::runtime_error);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
