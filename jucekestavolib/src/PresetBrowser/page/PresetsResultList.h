#pragma once

#include "Catalogue/PresetResultRow.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "PresetBrowser/page/IPresetDragSource.h"
#include "PresetBrowser/page/PresetsResultListController.h"
#include "PresetBrowser/page/SBrowserRow.h"
#include "widgets/dialogs/PopupsHelper.h"
#include "widgets/resultlist/ResultList.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
struct PresetDataId;
class IPresetManager;

/** The tags of some presets and their files (full paths), as the tag operations take them. */
struct PresetRowsTags
{
    std::set<std::string> mTags;
    std::vector<std::string> mPaths;
};

/**
 * The list of preset results: one SBrowserRow per result record of the browser controller's
 * model (same order), liked and featured marks, likes from a click on the heart or Ctrl+L, tags
 * from Ctrl+1..9 and the context menu, playlists and banks from the context menu, deletion after
 * a confirmation, and a preset drag source. It reaches the catalogue through its
 * PresetsResultListController, which it owns; the browser fills the rows and calls RowsChanged.
 * Row indexes outside the rows or the result records are ignored by every operation.
 * @thread message
 */
class PresetsResultList : public SRows<SBrowserRow>,
                          public ResultList,
                          public IPresetDragSource,
                          public PopupsHelper
{
public:
    static constexpr const char* kDragDescription = "ROW_PRESET_DRAG";
    static constexpr const char* kIconFont = "Kestavo.ttf";
    /** The icon font's glyphs, UTF-8. */
    static constexpr const char* kFeaturedGlyph = "\xEE\xA4\x80";       // U+E900
    static constexpr const char* kLikedGlyph = "\xEE\xAA\xAD";          // U+EAAD
    static constexpr const char* kLikedOutlineGlyph = "\xEE\xAA\xAC";   // U+EAAC
    static constexpr const char* kRecommendationGlyph = "\xEE\xA8\x8D"; // U+EA0D
    /** The alpha of the heart outline under the pointer. */
    static constexpr juce::uint8 kLikedOutlineAlpha = 51;
    /** Context menu ids: "Tags..." is 1, the catalogue's tags follow from 2. */
    static constexpr int kTagsTitleId = 1;
    static constexpr int kFirstTagId = 2;
    /** Ids of the menu's other items, far above the tags. */
    static constexpr int kFirstActionId = 100000;

    class IListener : public ResultList::IListener
    {
    public:
        /** Row index -> the row after the change. */
        virtual void OnLikedChanged(const std::map<int32_t, SBrowserRow>& /*rows*/) {}
    };

    /** Column layouts of the display modes. */
    static constexpr int32_t kNameOnly = 0;
    static constexpr int32_t kTwoColumns = 1;
    static constexpr int32_t kThreeColumns = 2;

    PresetsResultList(const std::string& name, const ResultListStyle& style,
                      std::unique_ptr<PresetsResultListController> controller, int32_t displayMode);
    ~PresetsResultList() override;

    /** Sets the columns of the mode (0 name only, 1 two columns, 2 three columns). */
    void SetDisplayMode(int32_t mode);

    int32_t GetDisplayMode() const { return mDisplayMode; }

    virtual std::string GetDragDescription() const { return kDragDescription; }

    /** The row of the preset manager's current preset among `rows`; -1 here. */
    virtual int32_t GetCurrentPresetRow(const std::vector<int32_t>& rows);
    virtual PresetRowsTags GetTagsOfRows(const std::vector<int32_t>& rows);
    /** The result's identity; a default one outside the results. */
    virtual PresetDataId GetPresetIdOfRow(int32_t row);
    virtual void ShowContextMenu(const juce::MouseEvent& event);
    /** Rows outside the rows are skipped; the listeners get the changed rows. */
    virtual void SetLiked(const std::vector<int32_t>& rows, bool liked);
    /** The row's heart shows a like made elsewhere (the toolbar's heart, the console): nothing
        is told to the listeners. Nothing outside the rows. */
    void ShowLiked(int32_t row, bool liked);

    /** Adds the tag to the presets when none of them has it, else removes it from all, and
        announces it; false when there are no presets. */
    bool ToggleTag(const std::string& tag, const PresetRowsTags& info);
    /** ToggleTag of the catalogue's tag at that index; false outside the tags. */
    bool ToggleTagByIndex(int32_t index, const PresetRowsTags& info);
    /** Whether x lies on the heart of column 0. */
    bool IsInLikedArea(int32_t x) const;
    void OpenRecommendation();
    /** The confirmation of deleting the presets: "Ok" deletes them through the browser
        controller. Nothing without a message popup. */
    void ShowDeleteConfirmation(const std::vector<std::string>& paths);
    /** A refused action's reason in the message popup (information, "Operation canceled", one
        "Ok"); logged without a popup. */
    void ShowRefusal(const std::string& message);
    /** "n preset" or "n presets". */
    std::string GetCountText() const;

    // IPresetDragSource
    std::string GetDraggedPresetPath() override;
    std::vector<DraggedPreset> GetDraggedPresets() override;
    int32_t GetDraggedPresetCount() override;

    // ResultList
    void SelectRow(int32_t kind, int32_t row, int32_t x, juce::ModifierKeys modifiers) override;
    bool IsRowClickable(int32_t row) override;
    void UpdateAccessibilityText(const std::string& text, bool force) override;
    int32_t GetColumnTextWidth(int32_t column) const override;
    void StartDrag(juce::DragAndDropContainer& container, const juce::Image& image,
                   juce::Point<int> offset) override;
    void RowsChanged() override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;

    /** Shows the context menu; the default shows it modally at the pointer. */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    PresetsResultListController& GetController() const { return *mController; }

    bool mPlaylistsEnabled = true;
    bool mShowRecommendations = false;
    int32_t mFeaturedIconOffset = 40;
    /** The product is an effect: no context menu. */
    bool mEffectProduct = false;
    /** Where the tag announcements go: the screen reader (PostAccessibilityAnnouncement). */
    std::function<void(const std::string&)> mAnnouncer;

protected:
    /** The result record of a row; null outside the records. */
    const PresetResultRow* GetResult(int32_t row) const;
    void EmitPresetsCount();

    std::unique_ptr<PresetsResultListController> mController;

private:
    using MenuActions = std::map<int, std::function<void()>>;

    juce::Colour RowColour(int32_t row) const;
    int32_t RowOfRelease(int32_t rowUnderPointer) override;
    /** Records the result shown at the pointer's y (none outside the results). */
    void RecordPointerRow(int32_t y);
    bool RowsChangedDuringThisPress() const;
    /** Copies a menu of the browser controller into `target` with ids of this list's own,
        keeping each item's action in `actions`; false when it has no item but separators. */
    bool CopyMenu(const juce::PopupMenu& source, juce::PopupMenu& target, MenuActions& actions,
                  int& nextId) const;

    int32_t mDisplayMode = kThreeColumns;
    DeclarativeUI::MenuChooser mMenuChooser;
    /** Set while a pointer release selects: only then does a click on the heart like. */
    bool mReleasing = false;
    /** The file of the result the pointer showed when it last moved or pressed, and the
        press (the desktop's click counter) during which the rows last changed: that press's
        release acts on that result wherever it went. */
    std::string mPointerPath;
    int mRowsChangedAtPress = -1;
    boost::signals2::signal<void(int32_t)> mStartDraggingPresetList;
    boost::signals2::signal<void()> mStartDraggingPreset;
    boost::signals2::signal<void()> mStartDraggingPresetRestricted;
    boost::signals2::signal<void()> mPresetDropped;
    boost::signals2::signal<void()> mOpenRecommendationSignal;
    boost::signals2::signal<void()> mEscapePressed;
    boost::signals2::signal<void()> mCreateNewPlaylist;
    boost::signals2::signal<void(const std::string&)> mNbPresetsChanged;
};

/**
 * The result list of the preset browser page ("presetbrowserresultlist"): the preset list that
 * finds the current preset's row among the results for its recommendation mark.
 * @thread message
 */
class PresetBrowserResultList : public PresetsResultList
{
public:
    PresetBrowserResultList(const std::string& name, const ResultListStyle& style,
                            std::unique_ptr<PresetsResultListController> controller,
                            int32_t displayMode, IPresetManager* presetManager);

    /**
     * The element: its list style, the display mode ("display-only-preset-name", else
     * "display-only-two-columns", else three columns), "featured-icon-middle-offset-x" (40),
     * playlists from the build. Throws std::runtime_error "The preset Browser Controller hasn't
     * been created yet" when the preset manager has none (before anything is made).
     */
    static std::unique_ptr<PresetBrowserResultList> Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared,
                                                           IPresetManager* presetManager);

    int32_t GetCurrentPresetRow(const std::vector<int32_t>& rows) override;

    void ShowAndFocus();

private:
    IPresetManager* mPresetManager;
};
} // namespace Kestavo::JuceKestavoLib
