/*
 * Shows the preset results and turns pointer, key and menu input on them into likes, tag changes,
 * playlist additions, deletions and drags. What a row displays sits in mRows, while its path,
 * identity and tags come from the model behind mController, and both are addressed by the same row
 * number. Input that none of these special cases takes goes on to ResultList. Signals, listeners
 * and modal menus can destroy the list, so the code tests a SafePointer after them before touching
 * members again. PresetBrowserResultList builds such a list from an XML node and knows which row
 * holds the current preset.
 */
#include "PresetBrowser/page/PresetsResultList.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/ProductTable.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The browser controller's codes of the cursor keys, which it takes in playlist mode.
constexpr int32_t kControllerCursorUp = 65574;
constexpr int32_t kControllerCursorDown = 65576;
// Upper bound for the featured icon's offset, applied when the attribute is read and again before
// painting, where the value is multiplied by the render scale and cast to an integer.
constexpr int32_t kListMaxIconOffset = 100000;
// The swatch of a tag in the context menu, in pixels.
constexpr int kSwatchSide = 14;

// Fills in only the ratios and the justification. The pixel fields of a column (mX, mInnerX,
// mWidth) keep their defaults until a layout computes them.
std::vector<ResultListColumn> ColumnsOf(int32_t mode)
{
    struct Layout
    {
        float mWidth;
        float mIndent;
        int32_t mJustification;
    };

    // The position in this table is the display mode, so the order matters: one centred column,
    // then two, then three. A further mode needs an entry here, a wider clamp below and a wider
    // one in SetDisplayMode.
    static const std::vector<Layout> kModes[] = {{{1.0f, 0.0f, juce::Justification::centred}},
                                                 {{0.64f, 0.11f, juce::Justification::centredLeft},
                                                  {0.5f, 0.04f, juce::Justification::centredLeft}},
                                                 {{0.36f, 0.07f, juce::Justification::centredLeft},
                                                  {0.3f, 0.02f, juce::Justification::centredLeft},
                                                  {0.3f, 0.02f, juce::Justification::centredLeft}}};
    std::vector<ResultListColumn> columns;
    for (const Layout& layout : kModes[std::clamp(mode, 0, 2)])
    {
        ResultListColumn column;
        column.mWidthRatio = layout.mWidth;
        column.mMarginRatio = layout.mIndent;
        column.mJustification = layout.mJustification;
        columns.push_back(column);
    }
    return columns;
}

bool Contains(const std::vector<int32_t>& rows, int32_t row)
{
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

juce::Font IconFont(float height)
{
    return AFont::GetInstance()
        .GetFont(PresetsResultList::kIconFont)
        .withHeight(std::clamp(height, 0.0f, 1.0e6f));
}

/** The file name of a preset path, whatever its separators. */
std::string FileNameOf(std::string path)
{
    // On systems where the backslash is an ordinary character, std::filesystem would take
    // "Bank\Lead.x" for a single file name. Turning the separators round first gives "Lead.x"
    // everywhere; the path is taken by value, so the caller's string stays as it was.
    std::replace(path.begin(), path.end(), '\\', '/');
    return std::filesystem::path(path).filename().string();
}
} // namespace

// The base class receives this object as its source of rows while the members declared here do not
// exist yet. Anything that reads mRows or mController therefore has to wait for the constructor
// body.
PresetsResultList::PresetsResultList(const std::string& name, const ResultListStyle& style,
                                     std::unique_ptr<PresetsResultListController> controller,
                                     int32_t displayMode)
    : ResultList(name, style, static_cast<ISRows&>(*this))
    , mController(std::move(controller))
{
    mRows.emplace_back();
    // Replaceable, and it may be left empty: ToggleTag tests it before calling.
    mAnnouncer = [](const std::string& text) { PostAccessibilityAnnouncement(text); };
    mDragEnabled = true;
    mSecondaryClickEnabled = true;
    SetDisplayMode(displayMode);
    RegisterSignal("StartDraggingPresetList", &mStartDraggingPresetList);
    RegisterSignal("StartDraggingPreset", &mStartDraggingPreset);
    RegisterSignal("StartDraggingPresetRestricted", &mStartDraggingPresetRestricted);
    RegisterSignal("PresetDropped", &mPresetDropped);
    RegisterSignal("OpenRecommendation", &mOpenRecommendationSignal);
    RegisterSignal("EscapePressed", &mEscapePressed);
    RegisterSignal("CreateNewPlaylist", &mCreateNewPlaylist);
    RegisterSignal("NbPresetsChanged", &mNbPresetsChanged);
    // The same name serves as a signal and as a slot. Triggering the slot runs the method, which
    // emits the signal and then scrolls to the selected row.
    RegisterSlot<void()>("OpenRecommendation", [this] { OpenRecommendation(); });
}

PresetsResultList::~PresetsResultList()
{
    // A braced list needs one pointer type, so the two signals that carry an argument (the dragged
    // count and the count text) are disconnected separately below.
    for (auto* signal : {&mStartDraggingPreset, &mStartDraggingPresetRestricted, &mPresetDropped,
                         &mOpenRecommendationSignal, &mEscapePressed, &mCreateNewPlaylist})
    {
        signal->disconnect_all_slots();
    }
    mStartDraggingPresetList.disconnect_all_slots();
    mNbPresetsChanged.disconnect_all_slots();
}

void PresetsResultList::SetDisplayMode(int32_t mode)
{
    // Replaces the columns without a layout or a repaint. When this is called after construction,
    // the pixel positions that IsInLikedArea, mouseUp and the painting use are only right again
    // after the next layout.
    mDisplayMode = std::clamp(mode, kNameOnly, kThreeColumns);
    mColumns = ColumnsOf(mDisplayMode);
}

// Gives nullptr for a row without a result. It checks against the model's rows and not against
// mRows, since the two containers are separate. The pointer leads into the model's vector, so do
// not keep it across anything that can change the results.
const PresetResultRow* PresetsResultList::GetResult(int32_t row) const
{
    const std::vector<PresetResultRow>& results = mController->mModel->mResultRows;
    if (row < 0 || static_cast<size_t>(row) >= results.size())
    {
        return nullptr;
    }
    return &results[static_cast<size_t>(row)];
}

std::string PresetsResultList::GetCountText() const
{
    // Zero counts as singular: 0 gives "0 preset", 1 gives "1 preset" and 2 gives "2 presets".
    const int32_t count = GetNumRows();
    return std::to_string(count) + " preset" + (count >= 2 ? "s" : "");
}

void PresetsResultList::EmitPresetsCount()
{
    Signals::EmitCatching(getName().toStdString(), "NbPresetsChanged", &mNbPresetsChanged,
                          GetCountText());
}

// A plain list knows no current preset and answers -1, for no row. PresetBrowserResultList looks
// it up in the model.
int32_t PresetsResultList::GetCurrentPresetRow(const std::vector<int32_t>& /*rows*/)
{
    return -1;
}

// Collects the union of the tags: a tag counts as set as soon as one of the rows has it. With row
// A tagged "Bass" and row B untagged, mPaths holds both and mTags holds "Bass", so the menu ticks
// it and ToggleTag removes it from both. Rows without a result, a name or a pack are left out, so
// mPaths can be shorter than the list of rows, or empty.
PresetRowsTags PresetsResultList::GetTagsOfRows(const std::vector<int32_t>& rows)
{
    PresetRowsTags info;
    PresetBrowserModel& model = *mController->mModel;
    for (int32_t row : rows)
    {
        const PresetResultRow* result = GetResult(row);
        if (result == nullptr || result->id.name.empty() || result->id.pack.empty())
        {
            continue;
        }
        info.mPaths.push_back(result->path);
        for (const std::string& tag : model.GetPresetTagNames(result->path))
        {
            info.mTags.insert(tag);
        }
    }
    return info;
}

// A row without a result yields a default-constructed identity, not an error.
PresetDataId PresetsResultList::GetPresetIdOfRow(int32_t row)
{
    const PresetResultRow* result = GetResult(row);
    return result != nullptr ? result->id : PresetDataId();
}

// Changes only the heart on display and repaints that one row. No listener hears of it, unlike
// with SetLiked, so it suits a state that has already been recorded elsewhere.
void PresetsResultList::ShowLiked(int32_t row, bool liked)
{
    if (row < 0 || row >= GetNumRows())
    {
        return;
    }
    SBrowserRow& entry = mRows[static_cast<size_t>(row)];
    if (entry.mLiked == liked)
    {
        return;
    }
    entry.mLiked = liked;
    RepaintRowBand(row);
}

// Sets all given rows to the same state and hands the listeners copies of the changed rows, keyed
// by row number. Rows that already had that state are included and rows out of range are dropped.
// Nothing is written to the model here; passing the like on is left to the listeners.
void PresetsResultList::SetLiked(const std::vector<int32_t>& rows, bool liked)
{
    std::map<int32_t, SBrowserRow> changed;
    for (int32_t row : rows)
    {
        if (row < 0 || row >= GetNumRows())
        {
            continue;
        }
        SBrowserRow& entry = mRows[static_cast<size_t>(row)];
        entry.mLiked = liked;
        changed[row] = entry;
    }
    repaint();
    const juce::Component::SafePointer<PresetsResultList> alive(this);
    for (ResultList::IListener* listener : GetListeners())
    {
        // An earlier listener may have deleted the list, so this test has to come before
        // HasListener, which reads a member.
        if (alive == nullptr)
        {
            return;
        }
        // An earlier listener may also have removed this one in the meantime; the pointer must not
        // be used then.
        if (!HasListener(listener))
        {
            continue;
        }
        if (auto* presets = dynamic_cast<IListener*>(listener))
        {
            presets->OnLikedChanged(changed);
        }
    }
}

// Adds the tag when none of the presets has it, otherwise removes it from all of them. Returns
// false when there are no presets, no tag menu, or the addition was refused; the announcement is
// made only after a change went through.
bool PresetsResultList::ToggleTag(const std::string& tag, const PresetRowsTags& info)
{
    if (info.mPaths.empty())
    {
        return false;
    }
    PresetBrowserController& browser = *mController->mBrowserController;
    TagRecord record;
    record.name = tag;
    record.displayName = tag;
    for (const CatalogueTag& known : browser.mModel.GetTags(false))
    {
        // A tag that the catalogue does not list keeps its plain name as display name and the
        // default colour.
        if (known.name == tag)
        {
            record.displayName = known.displayName;
            record.colour = known.colour;
        }
    }
    std::string message = "Preset ";
    for (size_t i = 0; i < info.mPaths.size(); ++i)
    {
        // Two files and an addition give "Preset A.x, B.x added to tag Bass": a comma follows each
        // name but the last, and the space after the last one separates it from the verb.
        message += FileNameOf(info.mPaths[i]) + (i + 1 < info.mPaths.size() ? "," : "") + " ";
    }
    const bool tagged = info.mTags.count(tag) != 0;
    if (browser.mTagMenu == nullptr)
    {
        return false;
    }
    if (tagged)
    {
        browser.mTagMenu->RemovePresetsFromTag(info.mPaths, record);
    }
    else
    {
        // The returned text is the reason for a refusal, and an empty one means the presets were
        // added.
        const std::string refusal = browser.mTagMenu->AddPresetsToTag(info.mPaths, record);
        if (!refusal.empty())
        {
            ShowRefusal(refusal);
            return false;
        }
    }
    message += std::string(tagged ? "removed from" : "added to") + " tag " + record.displayName;
    if (mAnnouncer)
    {
        mAnnouncer(message);
    }
    return true;
}

// The index counts within GetTags(false), the list the context menu also shows, so Ctrl+1 reaches
// the first tag of that menu. An index past the end gives false.
bool PresetsResultList::ToggleTagByIndex(int32_t index, const PresetRowsTags& info)
{
    const std::vector<CatalogueTag> tags = mController->mModel->GetTags(false);
    if (index < 0 || static_cast<size_t>(index) >= tags.size())
    {
        return false;
    }
    return ToggleTag(tags[static_cast<size_t>(index)].name, info);
}

bool PresetsResultList::IsInLikedArea(int32_t x) const
{
    if (mColumns.empty())
    {
        return false;
    }
    const int32_t rh = GetRowHeight();
    // The heart is centred in the indent before the first column's text, as PaintSmartComponent
    // draws it. With an indent of 40, no inset and a row height of 24, the centre is 20 and the
    // band reaches 6 to each side, so x from 15 to 25 counts.
    const int32_t c = (mColumns[0].mInnerX - mColumns[0].mX) / 2 + GetInsetX();
    return c - rh / 4 < x && x < c + rh / 4;
}

bool PresetsResultList::IsRowClickable(int32_t row)
{
    return row >= 0 && row < GetNumRows() && mRows[static_cast<size_t>(row)].mAvailable;
}

int32_t PresetsResultList::GetColumnTextWidth(int32_t column) const
{
    // Takes one row height, the side of the square boxes the icons are painted in, off the text
    // width of every column.
    return ResultList::GetColumnTextWidth(column) - GetRowHeight();
}

void PresetsResultList::SelectRow(int32_t kind, int32_t row, int32_t x,
                                  juce::ModifierKeys modifiers)
{
    if (row < 0 || row >= GetNumRows())
    {
        return;
    }
    // A result that is not available asks nothing of the browser controller here; the list
    // does not activate it (IsRowClickable), its heart still likes it.
    if (mReleasing && IsInLikedArea(x))
    {
        std::vector<int32_t> rows{row};
        // The new state is the opposite of the clicked row's and applies to the whole selection if
        // that row is part of it; the rows are not flipped one by one. With row 2 liked and row 3
        // not, a click on the heart of row 3 leaves both liked.
        const bool liked = !mRows[static_cast<size_t>(row)].mLiked;
        if (Contains(GetSelection(), row))
        {
            rows = GetSelection();
        }
        SetLiked(rows, liked);
        // Lifts the lock mouseUp put on for this click; mouseUp restores the value from before the
        // click once the base class has finished.
        mSelectionLocked = false;
        return;
    }
    ResultList::SelectRow(kind, row, x, modifiers);
}

// The order of the cases matters: the end of a drag first, then the right button, then the
// recommendation area, the heart and finally a plain click. The first two return before mReleasing
// is set, so neither can like a row.
void PresetsResultList::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component::SafePointer<PresetsResultList> alive(this);
    if (IsDragInProgress())
    {
        // Emitted before the base class handles the release, so the receivers run while the drag
        // is still in progress.
        Signals::EmitCatching(getName().toStdString(), "PresetDropped", &mPresetDropped);
        if (alive == nullptr)
        {
            return;
        }
        if (mDropCallback)
        {
            // The callback waits for the message loop, when this release has been fully handled.
            // Only the SafePointer is captured, so a list deleted in between merely drops the
            // callback.
            juce::MessageManager::callAsync(
                [alive]
                {
                    if (PresetsResultList* list = alive.getComponent())
                    {
                        // Moved out and cleared before the call, so the callback can set a new one
                        // or delete the list without destroying the function that is running.
                        std::function<void()> callback = std::move(list->mDropCallback);
                        list->mDropCallback = nullptr;
                        if (callback)
                        {
                            callback();
                        }
                    }
                });
        }
        ResultList::mouseUp(event);
        return;
    }
    // JUCE keeps the released button in the modifiers of a mouse-up event, so this still sees the
    // right button.
    if (event.mods.isRightButtonDown())
    {
        if (!mEffectProduct)
        {
            ShowContextMenu(event);
        }
        return;
    }
    const int32_t rh = GetRowHeight();
    const int32_t indent = mColumns.empty() ? 0 : mColumns[0].mInnerX - mColumns[0].mX;
    const int32_t x = juce::roundToInt(event.position.x);
    mReleasing = true;
    // The area at the right edge where the recommendation icon is drawn. With a width of 400, an
    // indent of 40, a row height of 24 and no inset it begins beyond 374, while the icon's box
    // starts at 376. Only a row that is already selected opens its recommendations; on another row
    // the click is an ordinary one.
    if (mShowRecommendations && x > getWidth() - indent / 2 - rh / 4 - GetInsetX())
    {
        const int32_t row = GetRowAtY(juce::roundToInt(event.position.y));
        if (Contains(GetSelection(), row))
        {
            OpenRecommendation();
        }
        else
        {
            ResultList::mouseUp(event);
        }
    }
    else if (IsInLikedArea(x))
    {
        // Liking should leave the selection alone, so it is locked while the base class handles
        // the release. SelectRow clears the lock on the way, hence the saved value that is put
        // back afterwards.
        const bool locked = mSelectionLocked;
        mSelectionLocked = true;
        ResultList::mouseUp(event);
        if (alive != nullptr)
        {
            mSelectionLocked = locked;
        }
    }
    else
    {
        ResultList::mouseUp(event);
    }
    if (alive != nullptr)
    {
        mReleasing = false;
    }
}

// The controller gets each key first, then come Escape, the Ctrl shortcuts and Delete, and the
// base class takes the rest. A shortcut that needs a selection falls through when there is none.
bool PresetsResultList::keyPressed(const juce::KeyPress& key)
{
    PresetBrowserController& browser = *mController->mBrowserController;
    // Comparing a KeyPress with a key code matches only without modifiers. Up alone is sent as the
    // controller's own code, while Shift+Up goes out with JUCE's key code.
    const int32_t controllerCode = key == juce::KeyPress::upKey     ? kControllerCursorUp
                                   : key == juce::KeyPress::downKey ? kControllerCursorDown
                                                                    : key.getKeyCode();
    if (browser.HandlePlaylistKey(controllerCode))
    {
        return true;
    }
    const juce::ModifierKeys mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() &&
        !mods.isCtrlDown() && !mods.isAltDown())
    {
        const juce::Component::SafePointer<PresetsResultList> alive(this);
        Signals::EmitCatching(getName().toStdString(), "EscapePressed", &mEscapePressed);
        // With the list gone the key can only be reported as handled. Otherwise Escape still goes
        // to the base class after the signal.
        if (alive == nullptr)
        {
            return true;
        }
        return ResultList::keyPressed(key);
    }
    // Many keyboard layouts report AltGr as Ctrl+Alt, so excluding Alt keeps characters typed with
    // it from acting as shortcuts.
    const bool ctrl = mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();
    int digit = 0;
    if (code >= '1' && code <= '9')
    {
        digit = code - '0';
    }
    else if (code >= juce::KeyPress::numberPad1 && code <= juce::KeyPress::numberPad9)
    {
        // Relies on the codes of the number pad's digits being consecutive, so that pad 3 gives 3,
        // just like the 3 of the main row.
        digit = code - juce::KeyPress::numberPad0;
    }
    if (ctrl && digit > 0 && !GetSelection().empty())
    {
        // Digits count from 1 and tags from 0, so Ctrl+3 toggles the tag at index 2. Zero is no
        // shortcut. The key counts as handled even if no such tag exists.
        ToggleTagByIndex(digit - 1, GetTagsOfRows(GetSelection()));
        return true;
    }
    if (ctrl && (code == 'L' || code == 'l') && !GetSelection().empty())
    {
        // The first selected row decides for all: the whole selection gets the opposite of its
        // state, so a mixed selection becomes uniform.
        const int32_t first = GetSelection().front();
        const bool liked =
            first >= 0 && first < GetNumRows() && mRows[static_cast<size_t>(first)].mLiked;
        SetLiked(GetSelection(), !liked);
        return true;
    }
    if (code == juce::KeyPress::deleteKey && browser.mTagMenu != nullptr)
    {
        const std::string& tag = browser.mTagMenu->GetSelectedTagName();
        // The liked sounds are no tag: Delete there is a delete request like anywhere else.
        if (!tag.empty() && tag != "Liked")
        {
            // While a tag is chosen in the tag menu, Delete concerns that tag and not the preset
            // files. The key counts as handled whatever ToggleTag returns, so it does not reach
            // the base class as well.
            ToggleTag(tag, GetTagsOfRows(GetSelection()));
            return true;
        }
    }
    return ResultList::keyPressed(key);
}

// Rebuilds a foreign menu with ids from the shared counter, because menus put together from
// several sources could otherwise use the same id twice. The actions move into the map, and
// ShowContextMenu runs the chosen one itself. Text, enabled state and tick are carried over,
// images and colours are not. Returns false if there are only separators or nothing at all, so
// that the caller can leave out an empty submenu.
bool PresetsResultList::CopyMenu(const juce::PopupMenu& source, juce::PopupMenu& target,
                                 MenuActions& actions, int& nextId) const
{
    bool hasItem = false;
    for (juce::PopupMenu::MenuItemIterator it(source); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
        {
            target.addSeparator();
            continue;
        }
        hasItem = true;
        if (item.subMenu != nullptr)
        {
            juce::PopupMenu sub;
            // The recursion continues the same counter and map, which keeps the ids unique across
            // all levels. The submenu is added even if it turns out empty.
            CopyMenu(*item.subMenu, sub, actions, nextId);
            target.addSubMenu(item.text, sub, item.isEnabled);
            continue;
        }
        const int id = nextId++;
        if (item.action)
        {
            actions[id] = item.action;
        }
        target.addItem(id, item.text, item.isEnabled, item.isTicked);
    }
    return hasItem;
}

void PresetsResultList::ShowContextMenu(const juce::MouseEvent& event)
{
    const int32_t count = GetNumRows();
    const int32_t y = juce::roundToInt(event.position.y);
    // Above the list counts as row 0, and a point on no row becomes the row count, one past the
    // last row. With five rows that is 5, for which a model of five results has nothing, so no
    // paths are collected and no menu opens.
    const int32_t row = y < 0 ? 0 : std::min(GetRowAtY(y) < 0 ? count : GetRowAtY(y), count);
    std::vector<int32_t> rows = GetSelection();
    if (rows.size() <= 1)
    {
        // A selection of several rows is kept as the target; otherwise the row under the pointer
        // is.
        rows = {row};
    }
    const juce::Component::SafePointer<PresetsResultList> alive(this);
    if (row >= 0 && row < count && !mRows[static_cast<size_t>(row)].mName.empty() &&
        !Contains(GetSelection(), row))
    {
        // A right click on an unselected row selects it first, through the ordinary release
        // handling and with the lock lifted, so the menu acts on what is highlighted. mReleasing
        // is still false here, so a right click on the heart selects the row and does not like it.
        const bool locked = mSelectionLocked;
        mSelectionLocked = false;
        ResultList::mouseUp(event);
        if (alive == nullptr)
        {
            return;
        }
        mSelectionLocked = locked;
        rows = GetSelection();
    }
    const PresetRowsTags info = GetTagsOfRows(rows);
    if (info.mPaths.empty())
    {
        return;
    }
    PresetBrowserController& browser = *mController->mBrowserController;
    IPresetManager* manager = browser.mPresetManager;

    juce::PopupMenu menu;
    MenuActions actions;
    int nextId = kFirstActionId;
    // Takes ids from the same counter as CopyMenu and stores what each one does. The action itself
    // runs only after the menu has closed.
    const auto addAction = [&actions, &nextId](juce::PopupMenu& target, const std::string& text,
                                               std::function<void()> action)
    {
        const int id = nextId++;
        actions[id] = std::move(action);
        target.addItem(id, ToJuceString(text));
    };

    bool visibleFactory = false;
    for (int32_t r : rows)
    {
        // A preset hidden in the browser (a playlist's copy) does not count.
        const PresetDataId identity = GetPresetIdOfRow(r);
        visibleFactory = visibleFactory || (identity.isFactory && identity.playlistPreset == 0);
    }
    const bool soundDesign = manager != nullptr && manager->IsSoundDesignMode();
    // One visible factory preset among the rows is enough to take the entry away for all of them,
    // unless sound-design mode is on.
    if (mDeletionAllowed && (!visibleFactory || soundDesign))
    {
        const std::vector<std::string> paths = info.mPaths;
        addAction(menu, "Delete Preset",
                  [alive, paths]
                  {
                      if (PresetsResultList* list = alive.getComponent())
                      {
                          list->ShowDeleteConfirmation(paths);
                      }
                  });
        menu.addSeparator();
    }

    menu.addItem(kTagsTitleId, "Tags...", false, false);
    const std::vector<CatalogueTag> tags = browser.mModel.GetTags(false);
    for (size_t i = 0; i < tags.size(); ++i)
    {
        const bool ticked = info.mTags.count(tags[i].name) != 0;
        juce::PopupMenu::Item item(ToJuceString(tags[i].displayName));
        // Tag entries have no action in the map; the id itself carries the index into tags and is
        // decoded at the end of this method. The ids must not overlap those counted up from
        // kFirstActionId, since the actions are looked up first.
        item.itemID = kFirstTagId + static_cast<int>(i);
        item.isTicked = ticked;
        try
        {
            const juce::Image swatch = AColour::CreateColourImage(tags[i].colour, ticked)
                                           .rescaled(kSwatchSide, kSwatchSide);
            item.image = std::make_unique<juce::DrawableImage>(swatch);
        }
        catch (const std::exception& error)
        {
            item.image.reset();
            CLog::Log("gui", LogLevel::Error, "[PresetsResultList] Tag `", tags[i].name,
                      "`: ", error.what());
        }
        menu.addItem(std::move(item));
    }

    if (mPlaylistsEnabled)
    {
        juce::PopupMenu playlists;
        const std::vector<std::string> names =
            browser.mModel.GetPlaylistNames(std::to_string(ProductTable::kThisInstrumentId));
        PresetBrowserController* controller = &browser;
        for (const std::string& name : names)
        {
            const std::vector<std::string> paths = info.mPaths;
            // Captures the controller and not the list, which this action does not need. The
            // playlist's row is looked up by name when the entry is chosen, not when the menu is
            // built.
            addAction(playlists, name,
                      [controller, paths, name]
                      {
                          if (controller->mPlaylistController != nullptr)
                          {
                              PlaylistController& playlistController =
                                  *controller->mPlaylistController;
                              playlistController.AddPresetFiles(
                                  paths, playlistController.GetPlaylistRow(name));
                          }
                      });
        }
        if (!names.empty())
        {
            playlists.addSeparator();
        }
        // Only emits a signal, without the chosen presets; creating the playlist is up to whoever
        // is connected.
        addAction(playlists, "+ New Playlist",
                  [alive]
                  {
                      if (PresetsResultList* list = alive.getComponent())
                      {
                          Signals::EmitCatching(list->getName().toStdString(), "CreateNewPlaylist",
                                                &list->mCreateNewPlaylist);
                      }
                  });
        menu.addSubMenu("Add To Playlist", playlists);
    }

    const ResultMenuDescription extra = browser.GetResultMenu();
    {
        juce::PopupMenu copied;
        if (CopyMenu(extra.menu, copied, actions, nextId))
        {
            menu.addSubMenu(ToJuceString(extra.title), copied);
        }
    }
    ITextInputPopup* textInput = GetTextInputPopup();
    const ResultMenuDescription banks =
        browser.BuildCopyToBankMenu(info.mPaths, textInput, textInput);
    if (banks.flag)
    {
        menu.addSeparator();
    }
    for (const auto& [title, submenu] : banks.submenus)
    {
        juce::PopupMenu copied;
        juce::PopupMenu source;
        for (juce::PopupMenu::MenuItemIterator it(submenu); it.next();)
        {
            const juce::PopupMenu::Item& item = it.getItem();
            // Without a text-input popup the new bank could not be named.
            if (textInput == nullptr && item.text == "+ New Bank")
            {
                continue;
            }
            source.addItem(juce::PopupMenu::Item(item));
        }
        if (CopyMenu(source, copied, actions, nextId))
        {
            menu.addSubMenu(ToJuceString(title), copied);
        }
    }

    // A chooser that has been set takes the place of the modal menu. The modal menu runs a message
    // loop of its own, in which the list can be deleted, so from here on only local variables may
    // be used until alive has been tested. Zero means the menu was dismissed.
    const int chosen =
        mMenuChooser ? mMenuChooser(menu) : DeclarativeUI::ShowMenuModally(menu, nullptr);
    if (alive == nullptr || chosen <= 0)
    {
        return;
    }
    if (const auto found = actions.find(chosen); found != actions.end())
    {
        if (found->second)
        {
            found->second();
        }
        return;
    }
    const int tag = chosen - kFirstTagId;
    if (tag >= 0 && static_cast<size_t>(tag) < tags.size())
    {
        ToggleTag(tags[static_cast<size_t>(tag)].name, info);
    }
}

// Shows one message with a single "Ok" button. Without a popup the message goes only to the log.
void PresetsResultList::ShowRefusal(const std::string& message)
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "[PresetsResultList] ", message);
        return;
    }
    popup->SetType(IMessagePopup::kTypeInfo);
    if (DeclarativeUI::SmartComponent* title = popup->GetTitle())
    {
        title->SetText("Operation canceled");
    }
    if (DeclarativeUI::SmartComponent* messageChild = popup->GetMessage())
    {
        messageChild->setVisible(true);
        messageChild->SetText(message);
    }
    popup->SetMessage(message);
    for (size_t i = 0; i < 2; ++i)
    {
        IMessagePopup::ButtonSlot& slot = popup->GetButtonSlot(i);
        if (slot.mButton != nullptr)
        {
            slot.mButton->SetText(i == 0 ? "Ok" : "");
            if (i == 0)
            {
                slot.mButton->ShowComponent();
                slot.mButton->setVisible(true);
            }
            else
            {
                slot.mButton->setVisible(false);
            }
        }
        // Both slots are overwritten, the hidden one too. ShowDeleteConfirmation fills the slots
        // of the popup it gets from the same GetMessagePopup, and an answer left over from there
        // would make this "Ok" delete presets.
        slot.mCallback = [] { return true; };
        slot.mCloses = true;
    }
    popup->OpenComponent();
}

// Asks before deleting and returns at once; the deletion happens later, in the callback of "Ok".
// Without a popup to ask with, nothing is deleted.
void PresetsResultList::ShowDeleteConfirmation(const std::vector<std::string>& paths)
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr || paths.empty())
    {
        CLog::Log("gui", LogLevel::Error,
                  "[PresetsResultList] No MessagePopup: the presets are not deleted");
        return;
    }
    const size_t n = paths.size();
    const std::string s = n >= 2 ? "s" : "";
    const std::string message =
        "Are you sure you want to delete " + std::to_string(n) + " preset" + s + "?";
    popup->SetType(IMessagePopup::kTypeDelete);
    if (DeclarativeUI::SmartComponent* title = popup->GetTitle())
    {
        title->SetText("Delete Preset" + s);
    }
    if (DeclarativeUI::SmartComponent* messageChild = popup->GetMessage())
    {
        messageChild->setVisible(true);
        messageChild->SetText(message);
    }
    popup->SetMessage(message);
    PresetBrowserController* browser = mController->mBrowserController;
    // The answers capture the controller and a copy of the paths but not the list, so they still
    // work if the list is gone by then. The controller must outlive the open popup.
    const std::pair<const char*, std::function<bool()>> answers[] = {
        {"Ok",
         [browser, paths]
         {
             // Exactly the presets the question named: the rows that hold them now.
             PresetBrowserModel& model = browser->mModel;
             // Row numbers may have shifted while the question was open, so the selection is
             // rebuilt from the paths. If the question named b and the rows are now a, c, b, the
             // selection becomes row 2. A preset no longer listed is left out.
             model.mSelectedRows.clear();
             for (size_t i = 0; i < model.mResultRows.size(); ++i)
             {
                 if (std::find(paths.begin(), paths.end(), model.mResultRows[i].path) !=
                     paths.end())
                 {
                     model.mSelectedRows.push_back(static_cast<int32_t>(i));
                 }
             }
             browser->DeleteSelectedPresets();
             return true;
         }},
        {"Cancel", [] { return true; }}};
    for (size_t i = 0; i < 2; ++i)
    {
        IMessagePopup::ButtonSlot& slot = popup->GetButtonSlot(i);
        if (slot.mButton != nullptr)
        {
            slot.mButton->SetText(answers[i].first);
            slot.mButton->ShowComponent();
            slot.mButton->setVisible(true);
        }
        slot.mCallback = answers[i].second;
        slot.mCloses = true;
    }
    popup->OpenComponent();
}

// Starts the JUCE drag first and then reports it: StartDraggingPresetList with the number of rows,
// and for exactly one row also StartDraggingPreset and StartDraggingPresetRestricted. Three
// dragged rows thus give only the first signal, with 3. Nothing starts if the first dragged row
// has no text.
void PresetsResultList::StartDrag(juce::DragAndDropContainer& container, const juce::Image& image,
                                  juce::Point<int> offset)
{
    const std::vector<int32_t>& dragged = GetDraggedRows();
    if (dragged.empty() || GetCellText(dragged.front(), 0).empty())
    {
        return;
    }
    container.startDragging(ToJuceString(GetDragDescription()), this, juce::ScaledImage(image),
                            false, &offset);
    const juce::Component::SafePointer<PresetsResultList> alive(this);
    Signals::EmitCatching(getName().toStdString(), "StartDraggingPresetList",
                          &mStartDraggingPresetList, static_cast<int32_t>(dragged.size()));
    // The receivers of the first signal may have changed the dragged rows, so they are read again
    // here.
    if (alive == nullptr || GetDraggedRows().size() != 1)
    {
        return;
    }
    const int32_t row = GetDraggedRows().front();
    if (row >= 0 && row < GetNumRows())
    {
        Signals::EmitCatching(getName().toStdString(), "StartDraggingPreset",
                              &mStartDraggingPreset);
        if (alive != nullptr)
        {
            Signals::EmitCatching(getName().toStdString(), "StartDraggingPresetRestricted",
                                  &mStartDraggingPresetRestricted);
        }
    }
}

// Considers only the first dragged row and returns an empty string if there is none or it has no
// result. The path is looked up from the preset's identity and not taken from the row.
std::string PresetsResultList::GetDraggedPresetPath()
{
    const std::vector<int32_t>& dragged = GetDraggedRows();
    if (dragged.empty() || dragged.front() < 0 || dragged.front() >= GetNumRows())
    {
        return {};
    }
    const PresetResultRow* result = GetResult(dragged.front());
    return result != nullptr ? mController->mModel->FindPresetFilePath(result->id, true)
                             : std::string();
}

std::vector<DraggedPreset> PresetsResultList::GetDraggedPresets()
{
    std::vector<int32_t> dragged = GetDraggedRows();
    // Sorts a copy, so the presets come in the order of the list and the drag's own order stays
    // untouched.
    std::sort(dragged.begin(), dragged.end());
    std::vector<DraggedPreset> presets;
    for (int32_t row : dragged)
    {
        const PresetResultRow* result = GetResult(row);
        if (result == nullptr || result->id.name.empty() || result->id.pack.empty())
        {
            continue;
        }
        DraggedPreset entry;
        entry.mPath = mController->mModel->FindPresetFilePath(result->id, true);
        if (entry.mPath.empty() || !PresetData::ReadPresetFile(entry.mPath, entry.mPreset, 0))
        {
            // A preset that cannot be found or read is logged and skipped, so the result can hold
            // fewer entries than GetDraggedPresetCount reports.
            CLog::Log("internal", LogLevel::Error, "Preset ", entry.mPath, " could not be read");
            continue;
        }
        presets.push_back(std::move(entry));
    }
    return presets;
}

int32_t PresetsResultList::GetDraggedPresetCount()
{
    return static_cast<int32_t>(GetDraggedRows().size());
}

void PresetsResultList::OpenRecommendation()
{
    if (IsDragInProgress())
    {
        return;
    }
    const juce::Component::SafePointer<PresetsResultList> alive(this);
    Signals::EmitCatching(getName().toStdString(), "OpenRecommendation",
                          &mOpenRecommendationSignal);
    // The receivers may have changed the selection or the layout, so the scroll position is worked
    // out only after the signal.
    if (alive == nullptr || GetSelection().empty() || GetScrollContainer() == nullptr)
    {
        return;
    }
    juce::Viewport& viewport = GetScrollContainer()->GetViewport();
    const int32_t top = GetRowY(GetSelection().front());
    const int content = viewport.getViewedComponent() != nullptr
                            ? viewport.getViewedComponent()->getHeight()
                            : getHeight();
    // The selected row moves to the top of the view as far as the content allows. With 1000 pixels
    // of content, a view of 300 and a row at 900, the position is 700. The lower bound of 0 keeps
    // the clamp's range valid when the content is shorter than the view.
    const int maxY = std::max(0, content - viewport.getViewHeight());
    viewport.setViewPosition(viewport.getViewPositionX(), std::clamp(top, 0, maxY));
}

// Without a selection the title tells the count, for example "Bass presets, 12 presets found";
// otherwise it is the last selected row, for example "Warm Pad, liked". It is announced only while
// the list or one of its children has the focus.
void PresetsResultList::UpdateAccessibilityText(const std::string& text, bool force)
{
    const bool announce = hasKeyboardFocus(true);
    if (GetSelection().empty())
    {
        const std::string title = (text.empty() ? std::string() : text + " presets, ") +
                                  std::to_string(GetNumRows()) + " presets found";
        SetAccessibilityTexts(title, getHelpText().toStdString(), "", announce);
        return;
    }
    const int32_t last = GetSelection().back();
    if (last < 0 || last >= GetNumRows())
    {
        return;
    }
    const SBrowserRow& row = mRows[static_cast<size_t>(last)];
    const std::string title = row.mName + (row.mLiked ? ", liked" : "");
    // A row's title is set again only when it has changed or the caller insists, which keeps the
    // same row from being announced twice.
    if (ToJuceString(title) != getTitle() || force)
    {
        SetAccessibilityTexts(title, "", "", announce);
    }
}

void PresetsResultList::focusGained(FocusChangeType cause)
{
    const TagsController* tags = mController->mBrowserController->mTagMenu.get();
    UpdateAccessibilityText(tags != nullptr ? tags->GetSelectedTagDisplayName() : std::string(),
                            false);
    SmartComponent::focusGained(cause);
    EmitPresetsCount();
}

// Remembers the path and not the row number, because the path still identifies the preset after
// the rows have been sorted again. A point without a result clears it.
void PresetsResultList::RecordPointerRow(int32_t y)
{
    const PresetResultRow* result = GetResult(GetRowAtY(y));
    mPointerPath = result != nullptr ? result->path : std::string();
}

bool PresetsResultList::RowsChangedDuringThisPress() const
{
    // JUCE raises this counter with every press of a mouse button. A number stored by RowsChanged
    // therefore stops matching at the next press, and nothing has to reset it.
    return mRowsChangedAtPress == juce::Desktop::getInstance().getMouseButtonClickCounter();
}

void PresetsResultList::mouseMove(const juce::MouseEvent& event)
{
    // Keeps the path current before any press, since mouseDown may come too late to record it.
    RecordPointerRow(event.y);
    ResultList::mouseMove(event);
}

void PresetsResultList::mouseDown(const juce::MouseEvent& event)
{
    // Rows changed by the press itself (the edit it ended, before this call) keep what the
    // pointer showed.
    if (!RowsChangedDuringThisPress())
    {
        RecordPointerRow(event.y);
    }
    ResultList::mouseDown(event);
}

// Translates the row under the pointer at release into the row that was meant at the press. If
// "Lead.x" was pressed in row 4 and a rename sorted it to row 7 meanwhile, the answer is 7. -1
// means that the release applies to no row.
int32_t PresetsResultList::RowOfRelease(int32_t rowUnderPointer)
{
    if (!RowsChangedDuringThisPress())
    {
        return rowUnderPointer;
    }
    if (mPointerPath.empty())
    {
        return -1;
    }
    const std::vector<PresetResultRow>& results = mController->mModel->mResultRows;
    // Also bounded by GetNumRows, because the model's rows and the displayed ones are separate and
    // may differ in number.
    for (size_t i = 0; i < results.size() && static_cast<int32_t>(i) < GetNumRows(); ++i)
    {
        if (results[i].path == mPointerPath)
        {
            return static_cast<int32_t>(i);
        }
    }
    // The result is not among the rows any more: the release takes nothing.
    return -1;
}

void PresetsResultList::RowsChanged()
{
    // Rows that change while the button is down on the list or its release is handled (the
    // press or the release ended an edit that renamed a preset, which sorts them again) change
    // under a click already given.
    if (isMouseButtonDown(false) || mReleasing)
    {
        mRowsChangedAtPress = juce::Desktop::getInstance().getMouseButtonClickCounter();
    }
    // The hovered row is a number, which after the change may stand for another preset.
    ForgetHoveredRow();
    // The layout must not scroll by itself here, so the flag is held for just this call.
    mSuppressAutoScroll = true;
    LayoutChildren();
    mSuppressAutoScroll = false;
    repaint();
    const juce::Component::SafePointer<PresetsResultList> alive(this);
    // The signals come last, when the layout already matches the new rows. The first one can
    // delete the list, hence the test before the second.
    EmitListChanged();
    if (alive != nullptr)
    {
        EmitPresetsCount();
    }
}

void PresetsResultList::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    ResultList::InitAfterAllGUILoaded(shared);
    InitPopups(shared);
    // Gives the displays connected to NbPresetsChanged a first value without waiting for the rows
    // to change.
    EmitPresetsCount();
}

juce::Colour PresetsResultList::RowColour(int32_t row) const
{
    // The cast is needed because GetTextPart is not const; only the colour is read.
    juce::Colour colour = const_cast<PresetsResultList*>(this)->GetTextPart().GetColour();
    if (Contains(GetSelection(), row))
    {
        colour = mTextActiveColour;
    }
    else if (row == GetHoveredRow() || row == GetHighlightedRow())
    {
        colour = mTextHoverColour;
    }
    // Selection wins over hover, and the dimming applies on top of either: an unavailable row gets
    // half the alpha, 127 in place of 255.
    if (row < 0 || row >= GetNumRows() || !mRows[static_cast<size_t>(row)].mAvailable)
    {
        colour = colour.withAlpha(static_cast<juce::uint8>(colour.getAlpha() / 2));
    }
    return colour;
}

void PresetsResultList::PaintSmartComponent(juce::Graphics& g)
{
    // The base class paints first, so the icons lie on top of the rows.
    ResultList::PaintSmartComponent(g);
    if (mColumns.empty() || getWidth() <= 0)
    {
        return;
    }
    const int32_t rh = GetRowHeight();
    const int32_t x0 = GetInsetX();
    const ResultListColumn& c0 = mColumns[0];
    const float iconHeight = 1.3f * GetRowFont().getHeight();
    const juce::Font icons = IconFont(iconHeight);
    const int32_t offset = static_cast<int32_t>(
        GetRenderScale() *
        static_cast<float>(std::clamp(mFeaturedIconOffset, 0, kListMaxIconOffset)));
    // Centres the icon's box at the offset to the left of the first column's right edge: with a
    // column width of 200, an offset of 40, a row height of 24 and no inset it spans 148 to 172.
    // The heart's box below has the same centre as the click band in IsInLikedArea, so change the
    // two together.
    const int32_t featuredX = x0 + c0.mWidth - offset - rh / 2;
    const int32_t likedX = x0 + (c0.mInnerX - c0.mX) / 2 - rh / 2;
    int32_t reference = -1;
    if (mShowRecommendations)
    {
        // A single selected row gets the recommendation icon; with several selected it goes to the
        // current preset's row. The loop also requires that row to be selected, so at most one
        // icon appears, and none without a selection.
        reference = GetSelection().size() == 1 ? GetSelection().front()
                                               : GetCurrentPresetRow(GetSelection());
    }
    g.setFont(icons);
    const int32_t last = GetLastVisibleRow();
    for (int32_t i = GetFirstVisibleRow(); i < last; ++i)
    {
        // Not checked against the size, so the visible range must lie within mRows.
        const SBrowserRow& row = mRows[static_cast<size_t>(i)];
        const juce::Colour colour = RowColour(i);
        const int32_t top = i * rh;
        if (row.mFeatured)
        {
            g.setColour(colour);
            g.drawText(ToJuceString(kFeaturedGlyph), featuredX, top, rh, rh,
                       juce::Justification::centred, false);
        }
        if (row.mLiked)
        {
            g.setColour(colour);
            g.drawText(ToJuceString(kLikedGlyph), likedX, top, rh, rh, juce::Justification::centred,
                       false);
        }
        else if (i == GetHoveredRow())
        {
            // The outline under the pointer shows where a click likes the row.
            g.setColour(mTextHoverColour.withAlpha(kLikedOutlineAlpha));
            g.drawText(ToJuceString(kLikedOutlineGlyph), likedX, top, rh, rh,
                       juce::Justification::centred, false);
        }
        if (mShowRecommendations && i == reference && Contains(GetSelection(), i))
        {
            g.setColour(colour);
            g.drawText(ToJuceString(kRecommendationGlyph), getWidth() - rh, top, rh, rh,
                       juce::Justification::centred, false);
        }
    }
}

PresetBrowserResultList::PresetBrowserResultList(
    const std::string& name, const ResultListStyle& style,
    std::unique_ptr<PresetsResultListController> controller, int32_t displayMode,
    IPresetManager* presetManager)
    : PresetsResultList(name, style, std::move(controller), displayMode)
    , mPresetManager(presetManager)
{
}

// Reads the style and the attributes, then sets the flags that depend on the product and the
// preset manager. Throws std::runtime_error without a preset manager.
std::unique_ptr<PresetBrowserResultList>
PresetBrowserResultList::Create(const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared, IPresetManager* presetManager)
{
    const ResultListStyle style = ResultList::GetResultListAttribute(node, name, shared);
    const XmlNode* styleNode = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const int32_t mode =
        ReadBoolAttribute("display-only-preset-name", node, styleNode, false, constants) ? kNameOnly
        : ReadBoolAttribute("display-only-two-columns", node, styleNode, false, constants)
            ? kTwoColumns
            : kThreeColumns;
    if (presetManager == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    PresetBrowserController& browser = presetManager->GetPresetBrowserControllerOrThrow();
    auto list = std::make_unique<PresetBrowserResultList>(
        name, style, std::make_unique<PresetsResultListController>(browser), mode, presetManager);
    // Governs the icon, its click area in mouseUp and the lookup in GetCurrentPresetRow alike.
    list->mShowRecommendations = presetManager->IsDiscoverSimilarAvailable();
    list->mFeaturedIconOffset = GetIntAttributeInRange("featured-icon-middle-offset-x", node,
                                                       styleNode, 40, kListMaxIconOffset);
    list->mPlaylistsEnabled = shared.IsUsingPlaylists();
    // With this flag set, mouseUp opens no context menu.
    list->mEffectProduct = IsEffectsInstrument(browser.mInstrumentKey);
    return list;
}

// Returns -1 if recommendations are off, the current preset has no key, or it is not among the
// results. Painting calls this whenever the selection is not exactly one row, and the search goes
// through the results one by one.
int32_t PresetBrowserResultList::GetCurrentPresetRow(const std::vector<int32_t>& /*rows*/)
{
    if (!mShowRecommendations || mPresetManager == nullptr)
    {
        return -1;
    }
    PresetBrowserModel& model = *mController->mModel;
    const std::string key = model.GetPresetKeyFromPath(mPresetManager->GetCurrentPresetFilePath());
    if (key.empty())
    {
        return -1;
    }
    for (size_t i = 0; i < model.mResultRows.size(); ++i)
    {
        // The model gives the key of a path as text, so each row's numeric key is converted for
        // the comparison.
        if (std::to_string(model.mResultRows[i].key) == key)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void PresetBrowserResultList::ShowAndFocus()
{
    // JUCE gives the keyboard focus only to a component that is showing, so it has to become
    // visible first.
    setVisible(true);
    grabKeyboardFocus();
}
} // namespace Kestavo::JuceKestavoLib
