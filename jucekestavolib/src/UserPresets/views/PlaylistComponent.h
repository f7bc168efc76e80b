#pragma once

#include "DeclarativeUI/components/MenuChooser.h"
#include "UserPresets/IPlaylistController.h"
#include "UserPresets/views/UserPresetsViewBase.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include "Json/PlaylistEntry.h"
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
class ZoomableComponent;

/** A song header row of the playlist view; its text is the song's name. @thread message */
class SongDetailComponent : public Button
{
public:
    SongDetailComponent(const std::string& name, const PlaylistSongRecord& song);

    PlaylistSongRecord mSong;
};

/**
 * A preset row of the playlist view: three columns (the number in the song, the name, the type)
 * over the row's background; an unavailable preset is drawn at half alpha, a placeholder in
 * italic grey. @thread message
 */
class PresetsDetailComponent : public Button
{
public:
    PresetsDetailComponent(const std::string& name, const PlaylistPresetRecord& preset,
                           std::uint32_t greyColour);

    void PaintSmartComponent(juce::Graphics& g) override;

    /** The number column's width at the row's font and render scale. */
    std::int32_t NumberColumnWidth() const;

    PlaylistPresetRecord mPreset;
    std::uint32_t mGreyColour;
};

/**
 * "playlistcomponent": the editor of the current playlist, one row per entry of the playlist
 * controller (a song header, then that song's presets). Rows are selected by kind (presets or
 * songs) with Shift ranges and Ctrl toggles, a plain click on a preset loads it, Up and Down step
 * through the presets, Delete, Ctrl+C, Ctrl+V and Ctrl+D act on the selection, a right click
 * opens the row menu and "PlaylistMenuClicked" the playlist menu. Needs "<name> Zoomable";
 * shows the playlist in "<name> Current Playlist Name" and "<name> Current Playlist Info" when
 * the GUI has them. Signals "ItemDropped", "RenamePresetDone" (text), "RenamePlaylist",
 * "DeletePlaylist", "ExportPlaylist"; slots "DeleteSelectedPresets", "CreateNewSong",
 * "PlaylistMenuClicked". @thread message
 */
class PlaylistComponent : public UserPresetsViewBase, public IPlaylistController::IView
{
public:
    using VoidSignal = boost::signals2::signal<void()>;
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    /** Names typed for songs and presets: at most this many characters of kNameCharacters. */
    static constexpr std::size_t kNameLength = 32;
    static constexpr const char* kNameCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    /** The symbol font's plus (U+EB2B) and pencil (U+E9FE), UTF-8. */
    static constexpr const char* kPlusGlyph = "\xEE\xAC\xAB";
    static constexpr const char* kRenameGlyph = "\xEE\xA7\xBE";
    static constexpr const char* kSongTooltip = "Drag & Drop presets from the presets list";

    enum RowMenuItem
    {
        kCopyItem = 1,
        kRenameItem = 2,
        kPasteItem = 3,
        kDeleteItem = 4,
        kDuplicateItem = 5
    };

    enum PlaylistMenuItem
    {
        kRenamePlaylistItem = 1,
        kSaveAsItem = 2,
        kExportItem = 3,
        kDeletePlaylistItem = 4
    };

    /** What the selection holds. */
    enum SelectionKind
    {
        kNothing = 0,
        kPresets = 1,
        kSongs = 2
    };

    PlaylistComponent(const std::string& name, IPlaylistController& controller);
    ~PlaylistComponent() override;

    /** The widget factory's entry: the playlist controller of the preset manager's browser
        controller (else std::runtime_error "The preset Browser Controller hasn't been created
        yet"), then the item attributes. */
    static std::unique_ptr<PlaylistComponent> Create(const XmlNode* node, const std::string& name,
                                                     IPresetManager* presetManager,
                                                     DeclarativeUI::SShared& shared);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;
    bool keyPressed(const juce::KeyPress& key) override;

    void UpdateItemStates() override;
    bool IsItemSelected(std::int32_t index) override;
    void OnItemClicked(std::int32_t index) override;
    void OnItemRightClicked(Button* item) override;

    virtual void RebuildItems();
    virtual void ShowPlaylistMenu();
    /** Posted: the clipboard's presets after entry `index`; nothing for index < -1. */
    virtual void PasteAt(std::int32_t index);
    /** The anchor's entry, or the whole selection when count > 1. */
    virtual void DeleteItems(std::int32_t count);

    void PlaylistReloaded() override;
    void CurrentEntryChanged(int index) override;
    void ShowEntry(int index) override;
    void FocusedEntryChanged(int index) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    // Drops arrive with the drag and drop of the rows.
    bool isInterestedInDragSource(const SourceDetails& /*details*/) override { return false; }

    void itemDropped(const SourceDetails& /*details*/) override {}

    void CopySelection();
    void ConfirmDelete();
    void DeleteCurrentEntry();
    void ShowSaveAsPopup();
    void ShowNewSongPopup();
    void ShowRenameSongPopup(SongDetailComponent& row);
    void ShowRenamePresetPopup(PresetsDetailComponent& row);
    void CenterRowInViewport(std::int32_t index);
    void SelectSingleEntry(std::int32_t index);
    /** Posted: the selection copied and pasted after its last entry. */
    void DuplicateSelection();

    /** How the menus are shown; tests answer without a menu on the screen. */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    IPlaylistController& GetController() const { return *mController; }

    ZoomableComponent* GetZoomable() const { return mZoomable; }

    std::int32_t GetSelectionKind() const { return mSelectionKind; }

    std::int32_t GetAnchor() const { return mFocusedIndex; }

    const std::set<std::int32_t>& GetSelection() const { return mHighlighted; }

private:
    void RegisterSignalsAndSlots();
    /** The row's kind; kNothing for an index that is no row. */
    std::int32_t KindOf(std::int32_t index) const;
    PresetsDetailComponent* PresetRow(std::int32_t index) const;
    SongDetailComponent* SongRow(std::int32_t index) const;
    /** The current playlist as the controller lists it ({name, -1} when it is none). */
    PlaylistRow CurrentRow() const;
    /** Whether entry `index` exists and is a preset entry. */
    bool IsPresetEntry(std::int32_t index) const;
    void ShowNamePopup(const std::string& title, const char* glyph, const std::string& text,
                       std::function<bool(const std::string& text, std::string& error)> confirm);

    ZoomableComponent* mZoomable = nullptr;
    DeclarativeUI::SmartComponent* mNameLabel = nullptr;
    DeclarativeUI::SmartComponent* mInfoLabel = nullptr;
    std::int32_t mSelectionKind = kNothing;
    std::string mDragSourcePlaylist;
    VoidSignal mItemDropped;
    TextSignal mRenamePresetDone;
    VoidSignal mExportPlaylist;
    IPlaylistController* mController;
    VoidSignal mRenamePlaylist;
    VoidSignal mDeletePlaylist;
    DeclarativeUI::MenuChooser mMenuChooser;
};
} // namespace Kestavo::JuceKestavoLib
