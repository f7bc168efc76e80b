#pragma once

#include "DeclarativeUI/components/MenuChooser.h"
#include "PresetBrowser/page/IPresetDragSource.h"
#include "UserPresets/IPlaylistController.h"
#include "userpreset_views/UserPresetsViewBase.h"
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
 * "PlaylistMenuClicked".
 *
 * Rows dragged out of the view carry kDragDescription and offer their presets to other targets
 * as an IPresetDragSource; dropped back on the view they move the dragged presets or songs.
 * Presets dragged from any other preset source (the result lists) are inserted where they are
 * dropped. While a drag is over the view the dragging line shows the drop position, the song
 * that would receive dropped presets shows its header toggled and the zoomable scrolls at its
 * edges. Drop positions are entry indexes: a drop inserts after entry i, -1 before the first
 * row, -2 is no position. @thread message
 */
class PlaylistComponent : public UserPresetsViewBase,
                          public IPlaylistController::IView,
                          public IPresetDragSource
{
public:
    static constexpr const char* kDragDescription = "DRAG_PRESETS_FROM_PLAYLISTS";
    /** A drag starts once the pointer is more than this many pixels (rounded) from the press. */
    static constexpr int kDragThreshold = 6;
    static constexpr float kDragImageAlpha = 0.7f;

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

    /** A row's drag notification: starts dragging the selection (see DragItems). */
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    /** Starts the drag of the selection, with the row joining it (or replacing it, without
        Ctrl) when it is not selected: the clipboard takes the dragged presets. Nothing within
        kDragThreshold of the press, outside a drag-and-drop container, while it drags already,
        or for a component that is no row of the view. */
    void DragItems(DeclarativeUI::SmartComponent* row, const juce::MouseEvent& event);
    /** The selected rows painted one under the other in row order, at kDragImageAlpha;
        `offsetY` receives the height of the selected rows above `grabbed`. */
    juce::Image CreateDragImage(std::int32_t grabbed, std::int32_t& offsetY);

    // IPresetDragSource: the selected presets (none while songs are selected).
    std::string GetDraggedPresetPath() override;
    /** Read from their files; an unreadable one is logged and left out. */
    std::vector<DraggedPreset> GetDraggedPresets() override;
    int32_t GetDraggedPresetCount() override;

    // juce::DragAndDropTarget
    /** The view's own rows, or presets of another preset source that is no playlist view. */
    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;

    /** The entry a drop at the details' position (view coordinates) goes after; -2 outside the
        rows beside them, the last row below them. `songAware` lets songs go before the
        first one. */
    virtual std::int32_t GetDropIndex(const SourceDetails& details, bool songAware);
    /** The view's own rows dropped after entry `index` (>= -1): presets moved (or copied, when
        another playlist is shown since the drag started), songs moved. */
    virtual void MoveDraggedItems(std::int32_t index);
    /** The source's presets appended to the shown playlist, then moved to the drop position. */
    virtual void InsertDroppedPresets(const SourceDetails& details, IPresetDragSource& source);
    /** GetDropIndex; while songs are dragged over the view, snapped to the nearer start of the
        song under the pointer or of the next one. */
    std::int32_t GetSnappedDropIndex(const SourceDetails& details);
    /** Feedback of presets dragged in from outside: the receiving song's header and the line
        under the drop row. */
    void ShowExternalDropPosition(const SourceDetails& details, std::int32_t count);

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

    /** The header row shown toggled as the receiver of presets dragged in; -1 when none. */
    std::int32_t GetDropHighlightIndex() const { return mPlaylistAnchor; }

    bool IsDragOver() const { return mPlaylistFlagA; }

    /** The playlist shown when the last drag of rows started. */
    const std::string& GetDragSourcePlaylist() const { return mDragSourcePlaylist; }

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
    /** The top of row `index` in view coordinates; 0 for no row. */
    std::int32_t RowTop(std::int32_t index) const;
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
