/*
 * Builds and runs the toolbar's settings and preset menus and opens its tool windows. A menu is
 * built afresh from the current state each time, shown by ChooseFromMenu, and the id that comes
 * back is given to ToolbarMenu::Run, which calls the action stored for it. A menu and the
 * sub-menus made from it share one table of actions, so ids are unique across the tree. Showing a
 * menu can outlast the toolbar, so a SafePointer is tested before the action runs.
 */
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/UrlLauncher.h"
#include "Preset/PresetFolders.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "Vocabulary/ProductTable.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/JuceText.h"
#include "rootview/BaseView.h"
#include "rootview/ProductInformation.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/Button.h"

#include <filesystem>
#include <set>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The host kinds whose menus differ: 1 shows the zoom keys, 7 has no opening preset.
constexpr std::int32_t kHostKindZoomKeys = 1;
constexpr std::int32_t kHostKindNoOpeningPreset = 7;
constexpr int kSwatchSide = 14;

// One factory for the whole process, shared by all toolbars and created on first use. It stays
// empty until SetTutorialWindowFactory fills it, and callers test it before the call.
BrowserToolbarPreset::TutorialWindowFactory& TutorialFactory()
{
    static BrowserToolbarPreset::TutorialWindowFactory factory;
    return factory;
}

BrowserToolbarPreset::SoundDesignWindowFactory& SoundDesignFactory()
{
    static BrowserToolbarPreset::SoundDesignWindowFactory factory;
    return factory;
}
} // namespace

ToolbarMenu::ToolbarMenu()
    : mActions(std::make_shared<Actions>())
{
}

ToolbarMenu::ToolbarMenu(std::shared_ptr<Actions> actions)
    : mActions(std::move(actions))
{
}

// The sub-menu shares this menu's actions and id counter. One made with the default constructor
// would count its ids in a table of its own, and Run on the parent would not find its actions.
ToolbarMenu ToolbarMenu::MakeSubMenu() const
{
    return ToolbarMenu(mActions);
}

// Stores the action under a fresh id and adds the entry. JUCE reports a dismissed menu as 0, so
// the ids given out here must not include 0.
void ToolbarMenu::AddItem(const std::string& text, bool enabled, bool ticked,
                          std::function<void()> action, const juce::Image& image)
{
    juce::PopupMenu::Item item(ToJuceString(text));
    item.itemID = mActions->mNextId++;
    item.isEnabled = enabled;
    item.isTicked = ticked;
    // Without a valid image the entry keeps no drawable at all, so AddTagItems can pass a null
    // swatch.
    if (image.isValid())
        item.image = std::make_unique<juce::DrawableImage>(image);
    mActions->mById[item.itemID] = std::move(action);
    PlacePendingSeparator();
    mMenu.addItem(std::move(item));
}

// Only notes that a line is wanted; it is drawn when the next entry arrives. A menu therefore
// neither starts nor ends with a line, and two calls in a row give one: BuildSettingsMenu asks
// before AddDeveloperItems, which may ask again.
void ToolbarMenu::AddSeparator()
{
    mSeparatorPending = mMenu.getNumItems() > 0;
}

void ToolbarMenu::PlacePendingSeparator()
{
    if (mSeparatorPending)
        mMenu.addSeparator();
    mSeparatorPending = false;
}

// JUCE takes the sub-menu by value, so fill it completely before this call; entries added to it
// later do not show. A line still pending in the sub-menu is dropped.
void ToolbarMenu::AddSubMenu(const std::string& name, const ToolbarMenu& subMenu, bool enabled)
{
    PlacePendingSeparator();
    mMenu.addSubMenu(ToJuceString(name), subMenu.mMenu, enabled);
}

// Adds a menu built elsewhere, whose entries carry their own ids and actions. A copy is kept with
// the actions, because Run has to search it for the chosen id.
void ToolbarMenu::AddForeignSubMenu(const std::string& name, const juce::PopupMenu& subMenu)
{
    mActions->mForeign.push_back(subMenu);
    PlacePendingSeparator();
    mMenu.addSubMenu(ToJuceString(name), subMenu);
}

// Runs the action of the chosen id and tells whether an entry was found. This menu's own ids are
// looked up first, so a foreign entry is reached only when its id is not among them.
bool ToolbarMenu::Run(int id) const
{
    if (id == 0)
        return false;
    const auto found = mActions->mById.find(id);
    if (found != mActions->mById.end())
    {
        // An entry may have an empty action: calling it would throw, so it counts as handled and
        // does nothing.
        if (found->second)
            found->second();
        return true;
    }
    // An entry of a foreign menu runs its own action.
    std::function<bool(const juce::PopupMenu&)> runIn = [&](const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            if (item.subMenu != nullptr && runIn(*item.subMenu))
                return true;
            if (item.itemID == id && item.action)
            {
                item.action();
                return true;
            }
        }
        return false;
    };
    for (const juce::PopupMenu& menu : mActions->mForeign)
        if (runIn(menu))
            return true;
    return false;
}

// Tells whether a menu offers anything to choose. Lines and headings do not count, and a sub-menu
// counts by its entries, searched the same way, so one holding nothing but disabled entries is
// inactive. An empty menu gives false.
bool ToolbarMenu::HasActiveEntry(const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator || item.isSectionHeader)
            continue;
        if (item.subMenu != nullptr ? HasActiveEntry(*item.subMenu) : item.isEnabled)
            return true;
    }
    return false;
}

ToolbarToolWindow::ToolbarToolWindow(const juce::String& title)
    : juce::DocumentWindow(title, juce::Colour(kBackground), juce::DocumentWindow::allButtons, true)
{
}

// Disposes of a window that may still be inside a nested loop. When DeleteWhenIdle answers true
// the window deletes itself later, so the pointer gives up ownership to avoid a second deletion;
// otherwise the window is destroyed as this method ends.
void ToolbarToolWindow::Release(std::unique_ptr<ToolbarToolWindow> window)
{
    if (window != nullptr && window->DeleteWhenIdle())
        static_cast<void>(window.release());
}

void ToolbarToolWindow::closeButtonPressed()
{
    // The callback may delete this window: it runs from a copy.
    if (const std::function<void()> close = mOnClose)
        close();
}

// Shows the menu and waits for the choice, returning the entry's id or 0. A chooser set in
// mMenuChooser answers in place of the real menu. With a target, the menu opens at that component
// and is at least as wide.
int BrowserToolbarPreset::ChooseFromMenu(const juce::PopupMenu& menu, juce::Component* target)
{
    if (mMenuChooser)
        return mMenuChooser(menu);
    juce::PopupMenu::Options options;
    if (target != nullptr)
        options = options.withTargetComponent(target).withMinimumWidth(target->getWidth());
    // showMenu is not a const method, so it runs on a copy of the menu.
    juce::PopupMenu shown(menu);
    return shown.showMenu(options);
}

void BrowserToolbarPreset::ShowSettingsMenu()
{
    if (mImportWaiting)
        return;
    const ToolbarMenu menu = BuildSettingsMenu();
    // Taken before the menu opens: the toolbar may be deleted while it is shown, and the actions
    // hold a bare pointer to it, so they must not run then.
    const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    if (mSettingsButton != nullptr)
        mSettingsButton->SetToggleState(true);
    const int chosen = ChooseFromMenu(menu.GetMenu(), mSettingsButton);
    if (self == nullptr)
        return;
    // The button is released before the action runs, since an action may rebuild the interface.
    // Nothing of the toolbar is used after Run.
    if (mSettingsButton != nullptr)
        mSettingsButton->SetToggleState(false);
    menu.Run(chosen);
}

// Assembles the settings menu in display order. Parts whose conditions fail add nothing, and the
// separators around them collapse on their own. Without mEnableSave the save, opening-preset,
// import and export entries are all absent.
ToolbarMenu BrowserToolbarPreset::BuildSettingsMenu()
{
    ToolbarMenu menu;
    if (AddNewPresetItem(menu))
        menu.AddSeparator();
    if (mEnableSave)
    {
        AddSaveItems(menu);
        AddDefaultPresetItem(menu);
        AddImportExportItems(menu);
        menu.AddSeparator();
    }
    AddResizeMenu(menu);
    AddThemeMenu(menu);
    AddAudioMidiSettingsItem(menu);
    menu.AddSeparator();
    AddTutorialsItem(menu);
    AddHelpMenu(menu);
    AddAboutItem(menu);
    menu.AddSeparator();
    AddDeveloperItems(menu);
    AddExtraSettingsItems(menu);
    return menu;
}

bool BrowserToolbarPreset::AddNewPresetItem(ToolbarMenu& menu)
{
    const std::string path = Browser().GetNewPresetTemplatePath();
    std::error_code error;
    // The entry is offered only if the template exists when the menu is built. The call with an
    // error code does not throw for a path that cannot be examined.
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;
    menu.AddItem("New Preset", true, false,
                 [this, path]
                 {
                     OnNewPreset();
                     PresetBrowserController& browser = Browser();
                     // The load comes first because the like is then cleared on the current
                     // preset, which should be the new one.
                     browser.LoadPresetFromPath(0, 0, path, 3);
                     browser.LikeCurrentPreset(false);
                 });
    return true;
}

void BrowserToolbarPreset::AddSaveItems(ToolbarMenu& menu)
{
    PresetBrowserController& browser = Browser();
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    menu.AddItem(soundDesign ? "Save (SD)" : "Save Preset", browser.CanSaveCurrentPreset(), false,
                 [this] { RequestSave(); });
    menu.AddItem("Save Preset As...", browser.HasAtMostOneSelectedResult(), false,
                 [this] {
                     Save(SaveRequest{true, 0});
                 });
}

// Left out in the standalone application and for host kind 7; elsewhere the entry is shown but
// disabled while several results are selected.
void BrowserToolbarPreset::AddDefaultPresetItem(ToolbarMenu& menu)
{
    if (mStandalone || mHostKind == kHostKindNoOpeningPreset)
        return;
    menu.AddItem("Save as Opening Preset", Browser().HasAtMostOneSelectedResult(), false,
                 [this] { ConfirmDefaultPreset(); });
}

void BrowserToolbarPreset::AddImportExportItems(ToolbarMenu& menu)
{
    PresetBrowserController& browser = Browser();
    menu.AddItem("Import...", true, false,
                 [this]
                 {
                     // The import runs dialogs during which the toolbar may be deleted, so the
                     // filter list is refreshed only if the toolbar is still there.
                     const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
                     PresetBrowserController& controller = Browser();
                     ImportFromDialog(controller.mImportWildcard);
                     if (self != nullptr)
                         controller.mActiveFilterList.Refresh();
                 });
    ToolbarMenu exportMenu = menu.MakeSubMenu();
    exportMenu.AddItem("Export Preset...", true, false, [this] { ExportPreset(); });
    ToolbarMenu banks = menu.MakeSubMenu();
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    // The same mode-dependent value as in ExportBank, so that a bank listed here is searched there
    // under the same condition. Each action keeps its own copy of the name, as the loop's
    // reference does not last until the click.
    for (const std::string& bank :
         browser.GetPackNames(soundDesign ? 2 : 1, 2, ProductTable::kThisInstrumentId))
        banks.AddItem(bank, true, false, [this, bank] { ExportBank(bank); });
    // The inner menu is joined to its parent before the parent is joined to the settings menu,
    // because JUCE copies at each step.
    exportMenu.AddSubMenu("Export Bank", banks);
    menu.AddSubMenu("Export", exportMenu);
}

// Offers zooming and, with a builder, its resolutions with the current one ticked. The shortcut
// hints appear in the standalone application and for host kind 1; the entries themselves are the
// same.
void BrowserToolbarPreset::AddResizeMenu(ToolbarMenu& menu)
{
    ToolbarMenu resize = menu.MakeSubMenu();
    const bool keys = mStandalone || mHostKind == kHostKindZoomKeys;
    resize.AddItem(keys ? "Zoom Out (Ctrl -)" : "Zoom Out", true, false,
                   [this] { Emit("ZoomOut"); });
    resize.AddItem(keys ? "Zoom In (Ctrl +)" : "Zoom In", true, false, [this] { Emit("ZoomIn"); });
    if (mBuilder != nullptr)
    {
        const std::string current = mBuilder->GetCurrentResolution();
        for (const DeclarativeUI::ResolutionEntry& entry : mBuilder->GetResolutions())
        {
            const std::string name = entry.name;
            DeclarativeUI::UIBuilder* builder = mBuilder;
            resize.AddItem(name, true, name == current,
                           [builder, name] { builder->SetResolution(name); });
        }
    }
    menu.AddSubMenu("Resize Window", resize);
}

void BrowserToolbarPreset::AddThemeMenu(ToolbarMenu& menu)
{
    // With fewer than two skins there is nothing to choose, so the sub-menu is left out.
    if (mBuilder == nullptr || mBuilder->GetSkins().size() < 2)
        return;
    ToolbarMenu themes = menu.MakeSubMenu();
    const std::string current = mBuilder->GetCurrentSkin();
    for (const DeclarativeUI::UIBuilder::SkinRecord& skin : mBuilder->GetSkins())
    {
        const std::string name = skin.mName;
        const bool ticked = name == current;
        themes.AddItem(skin.mDisplayName.empty() ? name : skin.mDisplayName, true, ticked,
                       [this, name, ticked]
                       {
                           // Choosing the theme already in use does nothing, which spares a
                           // rebuild of the interface.
                           if (!ticked)
                               SelectTheme(name);
                       });
    }
    menu.AddSubMenu("Theme", themes);
}

// Stores the skin with the preset manager, sets the builder's constant under the same key, then
// asks for the rebuild. The rebuild comes last so that the new interface finds the new skin.
void BrowserToolbarPreset::SelectTheme(const std::string& skin)
{
    if (mBuilder == nullptr)
        return;
    if (mPresetManager != nullptr)
        mPresetManager->SetSlotValue("__SKIN__", 0, skin, true);
    mBuilder->GetShared().SetStringConstant("__SKIN__", skin);
    RebuildGuiSoon();
}

void BrowserToolbarPreset::AddAudioMidiSettingsItem(ToolbarMenu& menu)
{
    if (mAudioSettingsEnabled)
        menu.AddItem("Audio Midi Settings", true, false, [this] { Emit("OpenAudioSettings"); });
}

void BrowserToolbarPreset::AddTutorialsItem(ToolbarMenu& menu)
{
    // Nothing answers "TutoClicked" until a connection names it: no entry meanwhile.
    const auto found = mVoidSignals.find("TutoClicked");
    if (found == mVoidSignals.end() || found->second->empty())
        return;
    menu.AddItem("Tutorials", true, false, [this] { Emit("TutoClicked"); });
}

void BrowserToolbarPreset::AddHelpMenu(ToolbarMenu& menu)
{
    ToolbarMenu help = menu.MakeSubMenu();
    help.AddItem("User Manual", true, false, [this] { OpenHelpLink("ResourcesUrl"); });
    help.AddItem("FAQ", true, false, [this] { OpenHelpLink("FAQUrl"); });
    menu.AddSubMenu("Help", help);
}

// Looks the link up when the entry is chosen, not when the menu is built. Without a builder, a
// provider or a link under this key it does nothing. An opener set in mUrlOpener replaces the
// system's, but the address check applies to both.
void BrowserToolbarPreset::OpenHelpLink(const std::string& key)
{
    const DeclarativeUI::IProductInformationProvider* information =
        mBuilder != nullptr ? mBuilder->GetInformationProvider() : nullptr;
    if (information == nullptr)
        return;
    const std::optional<std::string> url = DeclarativeUI::GetUrlFromJsonInfo(
        *information, DeclarativeUI::IProductInformationProvider::kLinksItem, key);
    if (!url)
        return;
    if (!DeclarativeUI::UrlLauncher::IsOpenable(*url))
    {
        CLog::Log("gui", LogLevel::Error, "The ", key,
                  " link is not an http or https address: ", *url);
        return;
    }
    if (mUrlOpener)
        mUrlOpener(*url);
    else
        DeclarativeUI::UrlLauncher::Open(*url);
}

void BrowserToolbarPreset::AddAboutItem(ToolbarMenu& menu)
{
    menu.AddItem("About", true, false, [this] { Emit("OpenAbout"); });
}

// Adds the entries that depend on a mode or a marker. The mode switch needs the marker, while the
// sound design window needs the mode or the validator mode, so either can appear without the
// other.
void BrowserToolbarPreset::AddDeveloperItems(ToolbarMenu& menu)
{
    if (mPresetManager == nullptr)
        return;
    const bool soundDesign = mPresetManager->IsSoundDesignMode();
    if (mPresetManager->IsSoundDesignMarkerPresent())
    {
        menu.AddSeparator();
        menu.AddItem("Sound Designer Mode ", true, soundDesign,
                     [this, soundDesign]
                     {
                         // Uses the mode read when the menu was built, so the click gives the
                         // opposite of the tick shown. The interface is rebuilt because its menus
                         // depend on the mode.
                         mPresetManager->SetSoundDesignMode(!soundDesign);
                         RebuildGuiSoon();
                     });
    }
    if (soundDesign || mPresetManager->IsValidatorMode())
        menu.AddItem("Open Sound Design Window ", true, false, [this] { OpenSoundDesignWindow(); });
    if (mBuilder == nullptr)
        return;
    if (DeclarativeUI::UIBuilder::HasModeFile("tutoeditor"))
        menu.AddItem("Open Tuto Editor Window ", true, false,
                     [this] { OpenTutorialEditorWindow(); });
    if (DeclarativeUI::UIBuilder::HasModeFile("nks2"))
        menu.AddItem("NKS2 Viewer ", true, false, [this] { mPresetManager->OpenNks2Viewer(); });
    if (DeclarativeUI::UIBuilder::HasModeFile("debug"))
    {
        DeclarativeUI::UIBuilder* builder = mBuilder;
        menu.AddItem("Open Debug Window ", true, false,
                     [builder] { builder->OpenDebugWindow(false); });
    }
}

void BrowserToolbarPreset::RebuildGuiSoon()
{
    if (mBuilder == nullptr || mBuilder->GetBaseView() == nullptr)
        return;
    mBuilder->GetBaseView()->StartRebuild();
}

// Shows the preset's menu without a target component. As with the settings menu, the action runs
// only if the toolbar outlived the menu.
void BrowserToolbarPreset::ShowPresetInfoMenu()
{
    if (mImportWaiting)
        return;
    const ToolbarMenu menu = BuildPresetInfoMenu();
    const juce::Component::SafePointer<BrowserToolbarPreset> self(this);
    const int chosen = ChooseFromMenu(menu.GetMenu(), nullptr);
    if (self != nullptr)
        menu.Run(chosen);
}

ToolbarMenu BrowserToolbarPreset::BuildPresetInfoMenu()
{
    PresetBrowserController& browser = Browser();
    const PresetData* current =
        mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr;
    // Copied, since the manager's pointer need not stay valid. Without a current preset the
    // default identity is used, and the entries are still built.
    const PresetDataId identity = current != nullptr ? current->id : PresetDataId();
    ToolbarMenu menu;
    AddSaveItems(menu);
    AddDeleteItem(menu);
    if (mPresetManager != nullptr && mPresetManager->IsDiscoverSimilarAvailable())
        AddDiscoverSimilarItem(menu);
    AddTagItems(menu, identity);
    AddPlaylistItems(menu, identity);
    const ResultMenuDescription extra = browser.GetResultMenu();
    // A result menu with nothing to choose is left out together with its separator.
    if (ToolbarMenu::HasActiveEntry(extra.menu))
    {
        menu.AddSeparator();
        menu.AddForeignSubMenu(extra.title, extra.menu);
    }
    return menu;
}

void BrowserToolbarPreset::AddDeleteItem(ToolbarMenu& menu)
{
    if (!Browser().IsCurrentPresetOverwritable())
        return;
    // Decided while building, so the signal sent matches the kind of preset the menu was opened
    // for.
    const bool playlist = IsPlaylistPreset();
    menu.AddItem("Delete Preset", true, false,
                 [this, playlist] { Emit(playlist ? "DeletePlaylistPreset" : "DeletePreset"); });
}

void BrowserToolbarPreset::AddDiscoverSimilarItem(ToolbarMenu& menu)
{
    menu.AddItem("Discover Similar Presets", true, false,
                 [this] { Emit("DiscoverSimilarPresets"); });
}

// Lists the tags with a colour swatch, ticked where the presets carry them; choosing one toggles
// it. Presets inside a playlist and products of the effect category get no tags.
void BrowserToolbarPreset::AddTagItems(ToolbarMenu& menu, const PresetDataId& identity)
{
    if (identity.playlistPreset > 0 ||
        GetInstrumentCategory(ProductTable::kThisInstrumentId) == ProductTable::kEffectCategory)
        return;
    PresetBrowserController& browser = Browser();
    menu.AddSeparator();
    // The paths are fixed here and copied into each action, so the change applies to the presets
    // that were selected when the menu was built.
    const std::vector<std::string> paths = SelectedPresetPaths(identity);
    const std::set<std::string> carried = browser.mModel.GetTagsOfPresets(paths);
    for (const CatalogueTag& tag : browser.mModel.GetTags(false))
    {
        const bool ticked = carried.count(tag.name) != 0;
        juce::Image swatch;
        // A colour that cannot be drawn costs the entry its swatch and not its place: the warning
        // is logged and the image stays null.
        try
        {
            swatch =
                AColour::CreateColourImage(tag.colour, ticked).rescaled(kSwatchSide, kSwatchSide);
        }
        catch (const std::exception& error)
        {
            CLog::Log("gui", LogLevel::Warning, error.what());
        }
        const TagRecord record{tag.name, tag.displayName, tag.colour, true};
        menu.AddItem(
            tag.displayName, true, ticked,
            [this, paths, record, ticked]
            {
                TagsController* tags = Browser().mTagMenu.get();
                if (tags == nullptr)
                    return;
                if (ticked)
                    tags->RemovePresetsFromTag(paths, record);
                else if (const std::string refusal = tags->AddPresetsToTag(paths, record);
                         !refusal.empty())
                    ShowMessage("Operation canceled", refusal);
            },
            swatch);
    }
}

// Offers the playlists of this instrument and an entry for a new one. A preset that already
// belongs to a playlist gets no such sub-menu.
void BrowserToolbarPreset::AddPlaylistItems(ToolbarMenu& menu, const PresetDataId& identity)
{
    if (!mUsingPlaylists || identity.playlistPreset > 0)
        return;
    PresetBrowserController& browser = Browser();
    menu.AddSeparator();
    ToolbarMenu playlists = menu.MakeSubMenu();
    const std::vector<std::string> names =
        browser.mModel.GetPlaylistNames(std::to_string(ProductTable::kThisInstrumentId));
    const std::vector<std::string> paths = SelectedPresetPaths(identity);
    for (const std::string& name : names)
        playlists.AddItem(
            name, true, false,
            [this, paths, name]
            {
                // The row is looked up from the name at the click, so the action does not depend
                // on a row number taken while building.
                if (PlaylistController* controller = Browser().mPlaylistController.get())
                    controller->AddPresetFiles(paths, controller->GetPlaylistRow(name));
            });
    if (!names.empty())
        playlists.AddSeparator();
    playlists.AddItem("+ New Playlist", true, false, [this] { Emit("CreateNewPlaylist"); });
    menu.AddSubMenu("Add To Playlist", playlists);
}

// Returns the files the tag and playlist entries act on. Two or more selected rows give the paths
// of those rows; with one or none, the path comes from the given identity, even if the selected
// row is another preset. The list can be empty.
std::vector<std::string> BrowserToolbarPreset::SelectedPresetPaths(const PresetDataId& identity)
{
    PresetBrowserController& browser = Browser();
    std::vector<std::string> paths;
    if (browser.mBrowserView != nullptr)
    {
        const std::vector<std::int32_t> rows = browser.mBrowserView->GetSelectedResultRows();
        if (rows.size() >= 2)
        {
            for (const std::int32_t row : rows)
                if (row >= 0 && static_cast<std::size_t>(row) < browser.mModel.mResultRows.size())
                    paths.push_back(browser.mModel.mResultRows[static_cast<std::size_t>(row)].path);
            return paths;
        }
    }
    const std::string path = browser.GetPresetFileOfId(identity);
    if (!path.empty())
        paths.push_back(path);
    return paths;
}

void BrowserToolbarPreset::ConfirmDefaultPreset()
{
    if (!PrepareMessagePopup(IMessagePopup::kTypeSave, "Default Preset",
                             "Are you sure you want to change the opening preset?"))
        return;
    SetMessageButton(0, "Overwrite", true, [this] { return WriteDefaultPreset(); });
    SetMessageButton(1, "Cancel", true, [] { return true; });
    mMessagePopup->OpenComponent();
}

// Writes the current state as the opening preset when "Overwrite" is pressed, so it takes the data
// of that moment and not of when the question appeared. It returns false without a manager,
// without a path, or when writing fails.
bool BrowserToolbarPreset::WriteDefaultPreset()
{
    if (mPresetManager == nullptr)
        return false;
    PresetData preset = mPresetManager->GetFullPresetData();
    const std::string path = GetDefaultPresetPath("");
    if (path.empty())
    {
        CLog::Log("preset", LogLevel::Error, "No folder for the opening preset");
        return false;
    }
    return PresetData::WritePresetFile(path, preset);
}

// Tool windows.

juce::Rectangle<int> BrowserToolbarPreset::SoundDesignWindowBounds(int width, int height)
{
    return {width / 2 - 3 * width / 16, height / 2 - 7 * height / 16, 3 * width / 8,
            7 * height / 8};
}

// For a 1600 by 800 area this gives x 200, y 50, width 1200 and height 640: centred across, with
// 50 above and 110 below.
juce::Rectangle<int> BrowserToolbarPreset::TutorialEditorWindowBounds(int width, int height)
{
    return {width / 2 - 6 * width / 16, height / 2 - 7 * height / 16, 6 * width / 8,
            4 * height / 5};
}

void BrowserToolbarPreset::SetTutorialWindowFactory(TutorialWindowFactory factory)
{
    TutorialFactory() = std::move(factory);
}

void BrowserToolbarPreset::SetSoundDesignWindowFactory(SoundDesignWindowFactory factory)
{
    SoundDesignFactory() = std::move(factory);
}

// Asks the registered factory first. If there is none, or it returns null, a plain titled window
// of the given size is made, so the caller still gets a window.
std::unique_ptr<ToolbarToolWindow> BrowserToolbarPreset::CreateSoundDesignerWindow(int width,
                                                                                   int height)
{
    if (SoundDesignFactory())
    {
        if (std::unique_ptr<ToolbarToolWindow> window =
                SoundDesignFactory()(mPresetManager, width, height, mStandalone))
            return window;
    }
    auto window = std::make_unique<ToolbarToolWindow>("Sound Design Manager");
    window->setSize(width, height);
    return window;
}

void BrowserToolbarPreset::OpenSoundDesignWindow()
{
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;
    const int width = display->userArea.getWidth();
    const int height = display->userArea.getHeight();
    std::unique_ptr<ToolbarToolWindow> window = CreateSoundDesignerWindow(width, height);
    if (window == nullptr)
        return;
    // The window it replaces goes now, or once its own nested loop has returned.
    ToolbarToolWindow::Release(std::exchange(mSoundDesignWindow, std::move(window)));
    ToolbarToolWindow* opened = mSoundDesignWindow.get();
    opened->Initialise();
    opened->mOnClose = [this, opened]
    {
        // A replaced window may still be waiting to delete itself and be closed once more; the
        // comparison keeps it from releasing the window that took its place.
        if (mSoundDesignWindow.get() == opened)
            ToolbarToolWindow::Release(std::move(mSoundDesignWindow));
    };
    opened->setBounds(SoundDesignWindowBounds(width, height));
    opened->setUsingNativeTitleBar(true);
    opened->setVisible(true);
}

void BrowserToolbarPreset::OpenTutorialEditorWindow()
{
    // Unlike the sound design window, an open editor is kept, and asking again does nothing.
    if (mTutorialEditorWindow != nullptr)
        return;
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (display == nullptr)
        return;
    const int width = display->userArea.getWidth();
    const int height = display->userArea.getHeight();
    const bool debug = DeclarativeUI::UIBuilder::HasModeFile("debug");
    std::unique_ptr<ToolbarToolWindow> window;
    if (TutorialFactory())
        window = TutorialFactory()(mPresetManager, mBuilder, debug);
    if (window == nullptr)
    {
        window = std::make_unique<ToolbarToolWindow>("Tutorial Editor");
        window->setResizable(true, true);
    }
    mTutorialEditorWindow = std::move(window);
    ToolbarToolWindow* opened = mTutorialEditorWindow.get();
    DeclarativeUI::ITutoEditorListener* editor = opened->GetTutoEditorListener();
    opened->mOnClose = [this, opened, editor]
    {
        // The builder must let go of the listener before the window that supplied it is destroyed
        // below, or it would keep a dangling pointer. A listener set by someone else in the
        // meantime is left alone.
        if (mBuilder != nullptr && editor != nullptr && mBuilder->GetTutoEditorListener() == editor)
            mBuilder->SetTutoEditorListener(nullptr);
        if (opened->getParentComponent() == this)
            removeChildComponent(opened);
        // This destroys the window whose close button is being handled, so it stays the last step
        // and nothing may use opened after it.
        if (mTutorialEditorWindow.get() == opened)
            mTutorialEditorWindow.reset();
    };
    opened->setBounds(TutorialEditorWindowBounds(width, height));
    opened->setUsingNativeTitleBar(true);
    opened->setVisible(true);
    if (mBuilder != nullptr && editor != nullptr)
        mBuilder->SetTutoEditorListener(editor);
}
} // namespace Kestavo::JuceKestavoLib
