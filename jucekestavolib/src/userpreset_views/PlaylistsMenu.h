#pragma once

#include "DeclarativeUI/components/FileChooserRunner.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "PresetBrowser/controller/UserPresetViews.h"
#include "UserPresets/IPlaylistController.h"
#include "UserPresets/IPlaylistsMenu.h"
#include "userpreset_views/UserPresetsViewBase.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IPresetDragSource;
class IPresetManager;
class PresetBrowserController;

/** One row of the playlists menu: a toggle button showing the playlist's name, ellipsized.
    @thread message */
class PlaylistDetailComponent : public Button
{
public:
    PlaylistDetailComponent(const std::string& name, const PlaylistRow& playlist);

    PlaylistRow mPlaylist;
};

/**
 * "playlistsmenu": the user's playlists in the preset browser, one PlaylistDetailComponent per
 * playlist of the playlist controller, whose menu it is. A click opens the playlist, a right
 * click offers "Rename", "Duplicate", "Delete" and "Export"; rows are dragged to reorder the
 * playlists; presets dragged from a result list or from the playlist view are dropped on a row
 * to add them to that playlist, and a preset drag resting over a row for kHoverMs opens it.
 * Signals "OpenPlaylistsView", "OpenAllSoundsView"; slots "ExitPlaylists",
 * "RenameCurrentPlaylist", "DeleteCurrentPlaylist", "ExportCurrentPlaylist", "DragEnded".
 * @thread message
 */
class PlaylistsMenu : public IPlaylistsMenu,
                      public UserPresetsViewBase,
                      public juce::Timer,
                      public IUserPresetView
{
public:
    using VoidSignal = boost::signals2::signal<void()>;

    static constexpr const char* kDragDescription = "DRAG_PLAYLISTS_IN_MENU";
    static constexpr int kDragThreshold = 6;
    static constexpr int kHoverMs = 400;
    static constexpr float kDragImageAlpha = 0.7f;
    static constexpr std::size_t kNameLength = 32;
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    /** The symbol font's pencil (U+E9FE), UTF-8. */
    static constexpr const char* kRenameGlyph = "\xEE\xA7\xBE";
    static constexpr const char* kExportFailed = "An error occurred while exporting the bank.";

    enum ItemMenuItem
    {
        kRenameItem = 1,
        kDuplicateItem = 2,
        kDeleteItem = 3,
        kExportItem = 4
    };

    /** With a controller: its menu from now on; the playlist view opens when a playlist is
        current; the playlists are read again. Registers with the browser's user-preset views
        when given one. */
    PlaylistsMenu(const std::string& name, IPresetManager* presetManager,
                  IPlaylistController* controller, PresetBrowserController* browser = nullptr);
    ~PlaylistsMenu() override;

    /** The widget factory's entry: the preset manager's browser controller (else
        std::runtime_error "The preset Browser Controller hasn't been created yet") and its
        playlist controller, the item attributes and the rows' icon attributes. */
    static std::unique_ptr<PlaylistsMenu> Create(const XmlNode* node, const std::string& name,
                                                 IPresetManager* presetManager,
                                                 DeclarativeUI::SShared& shared);

    // IPlaylistsMenu
    void RebuildItems(bool rebuild) override;
    void SelectedPlaylistChanged(int index) override;
    void OpenPlaylistsView() override;

    virtual void DeletePlaylist(const std::string& name);
    virtual void RenamePlaylist(const std::string& oldName, const std::string& newName);

    void RefreshUserPresetView() override { RebuildItems(false); }

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;
    bool IsItemSelected(std::int32_t index) override;
    void OnItemClicked(std::int32_t index) override;
    void OnItemRightClicked(Button* item) override;

    void ShowRenamePopup(const std::string& name);
    void ShowDuplicatePopup(const std::string& name);
    void ConfirmDelete(const std::string& name);
    /** The save dialog for the playlist's archive, the shared popup showing meanwhile: it
        proposes the playlist's name with the archive's extension in the folder of the last
        export (ExistingStartFolder), and a chosen name without that extension gets it. */
    void ExportPlaylist(const PlaylistRow& row);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    /** A row dragged beyond kDragThreshold starts its reordering drag. */
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    /** The row a reordered playlist goes after: -1 before the first, -2 outside the rows
        beside them, the last one below them. */
    std::int32_t GetDropIndex(juce::Point<int> position) const;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    /** The hover delay ended: the hovered playlist opens. */
    void timerCallback() override;

    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    void SetFileChooserRunner(DeclarativeUI::FileChooserRunner runner)
    {
        mFileChooserRunner = std::move(runner);
    }

    IPlaylistController* GetController() const { return mController; }

    const IconAttributes& GetItemIconAttributes() const { return mItemIconAttributes; }

    std::int32_t GetSelectedIndex() const { return mSelectedIndex; }

    bool IsDropHoverActive() const { return mDropHoverActive; }

    std::int32_t GetDropHoverIndex() const { return mDropHoverIndex; }

    PlaylistDetailComponent* GetRow(std::int32_t index) const;

private:
    void RegisterSignalsAndSlots();
    /** The controller's row of that name ({name, -1} when it has none). */
    PlaylistRow RowOf(const std::string& name) const;
    void ShowNamePopup(const std::string& title, const std::string& text,
                       std::function<bool(const std::string& text)> confirm);
    void ResetSourceCursor(const SourceDetails& details);
    void ClearHover();

    IPlaylistController* mController;
    IconAttributes mItemIconAttributes;
    std::int32_t mDropHoverIndex = 0;
    bool mDropHoverActive = false;
    std::int32_t mLastHoverIndex = 0;
    bool mLastHoverActive = false;
    IPresetManager* mPresetManager;
    std::int32_t mSelectedIndex = -1;
    IPresetDragSource* mDragSource = nullptr;
    VoidSignal mOpenPlaylistsView;
    VoidSignal mOpenAllSoundsView;
    PresetBrowserController* mBrowser;
    DeclarativeUI::MenuChooser mMenuChooser;
    /** The folder of the last export, where the next one starts. */
    juce::File mLastFolder;
    DeclarativeUI::FileChooserRunner mFileChooserRunner = DeclarativeUI::RunFileChooserModally;
};
} // namespace Kestavo::JuceKestavoLib
