/*
 * Walks a cursor, mCurrentNode, through a tree of browse levels under mRootNode, turning steps and
 * validations into filters, preset selections and text for the hardware display and the screen
 * reader. BrowseStep moves the selected entry within a level, BrowseValidate applies it and
 * descends through OpenBrowseSelection, and BrowseBack climbs; a null cursor means outside the
 * tree. While playlist mode is on, steps, validations and display text go to the playlist
 * controller instead. Several of the methods move or null the cursor, and button clicks run their
 * handlers at once, so code here tests mCurrentNode again after such calls.
 */
#include "CLog.h"
#include "Preset/IOutputHWManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PlaylistMode.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "UserPresets/IPlaylistsMenu.h"

#include <algorithm>
#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Values compared with Subvisitable::mKind, so they must agree with the numbers given to the nodes
// when the tree is built.
constexpr std::int32_t kLeafKind = 5;
constexpr std::int32_t kTypesKind = 1;
constexpr std::int32_t kSubtypesKind = 2;
constexpr std::int32_t kLikedKind = 7;
constexpr std::int32_t kTagKind = 8;
constexpr std::int32_t kMyPlaylistsKind = 9;
constexpr std::int32_t kPlaylistKind = 10;

/** The eight type buttons' types, by code 1 to 8. */
constexpr const char* kTypeCodes[] = {"Piano", "Electric Piano", "Organ",    "Pad",
                                      "Bass",  "Lead",           "Sequence", "Keys"};

std::string CurrentSongName(const PlaylistController& playlist)
{
    return playlist.GetSongOfEntry(playlist.current).name;
}

// Counts only the available items of a controller-backed level, while HasEntries counts them all.
// With 6 items all filtered out, this gives 0 and HasEntries still gives true.
std::int32_t EntryCount(const Subvisitable& node)
{
    if (node.mListsControllerItems)
        return node.mController != nullptr
                   ? static_cast<std::int32_t>(node.mController->GetAvailableIndices().size())
                   : 0;
    return static_cast<std::int32_t>(node.mChildren.size());
}

/** Whether the node has entries to move through: its controller's items (available or not)
    or its children. */
bool HasEntries(const Subvisitable& node)
{
    if (node.mListsControllerItems)
        return node.mController != nullptr && !node.mController->mItems.empty();
    return !node.mChildren.empty();
}

/** The child standing for the selected entry; null when there is none. */
Subvisitable* SelectedChild(const Subvisitable& node)
{
    if (node.mChildren.empty())
        return nullptr;
    // A level that lists controller items has one child standing for whichever item is selected,
    // so the index plays no part.
    if (node.mListsControllerItems)
        return node.mChildren.front().get();
    const auto last = static_cast<std::int32_t>(node.mChildren.size()) - 1;
    // The index is clamped, so -1 yields the first child rather than null. A caller for which
    // "nothing selected" matters must test mSelectedIndex itself.
    return node.mChildren[static_cast<std::size_t>(std::clamp(node.mSelectedIndex, 0, last))].get();
}

/** The selected entry's text; "" when none is selected. */
std::string SelectedEntryText(const Subvisitable& node)
{
    // Unlike SelectedChild there is no clamping: an index of -1, or one past the last child, gives
    // an empty text.
    if (node.mSelectedIndex < 0)
        return {};
    if (node.mListsControllerItems)
        return node.mController != nullptr ? node.mController->GetItemAt(node.mSelectedIndex)
                                           : std::string();
    if (static_cast<std::size_t>(node.mSelectedIndex) >= node.mChildren.size())
        return {};
    return node.mChildren[static_cast<std::size_t>(node.mSelectedIndex)]->mName;
}

/** In playlist mode, an entry is made current when none is. */
void EnsureCurrentEntry(PlaylistController& playlist)
{
    if (playlist.current < 0)
        playlist.SelectNextPreset();
}

/** A simulated mouse enter or exit: the button shows or drops its hover look. */
void HoverButton(juce::Button* button, bool over)
{
    if (button != nullptr)
        button->setState(over ? juce::Button::buttonOver : juce::Button::buttonNormal);
}
} // namespace

void PresetBrowserController::AnnounceToScreenReader(const std::string& text)
{
    PostAnnouncement(text);
}

// Imitates a mouse click on the node's button. A button already toggled on is left alone, so
// coming back to a level does not run its handlers a second time.
void PresetBrowserController::ClickItemButton(Subvisitable* node)
{
    if (node == nullptr || node->mButton == nullptr || node->mButton->getToggleState())
        return;
    juce::Button* button = node->mButton;
    // The notification is synchronous, so click handlers run inside setToggleState and may delete
    // the button. The SafePointer then reads null and the last setState is skipped.
    const juce::Component::SafePointer<juce::Button> alive(button);
    button->setState(juce::Button::buttonOver);
    button->setToggleState(true, juce::sendNotificationSync);
    if (alive != nullptr)
        button->setState(juce::Button::buttonNormal);
}

// Copies the current node's mSelectedIndex to the menus, the controller and the child buttons. An
// index of -1 removes the marks, so a level being left gets -1 and a call here while it is still
// the current node; with a null cursor nothing would be cleared.
void PresetBrowserController::UpdateBrowseHighlight()
{
    Subvisitable* node = mCurrentNode;
    if (node == nullptr)
        return;
    // Cleared first and set again in the loop below only if the selected child is a tag, so no tag
    // stays marked on other levels.
    if (mTagMenu != nullptr)
        mTagMenu->SetSelectedTagName({});
    if (mPlaylistController != nullptr)
    {
        // Only the "My Playlists" level marks a playlist: the one of its selected entry.
        const auto playlists =
            static_cast<std::int64_t>(mPlaylistController->GetPlaylistNames().size());
        // The level may hold entries after the playlists. With 3 playlists, index 2 marks the
        // third, while index 3 sends -1 and marks none.
        const bool marks = node->mKind == kMyPlaylistsKind && node->mSelectedIndex < playlists;
        if (mPlaylistController->playlistsMenu != nullptr)
            mPlaylistController->playlistsMenu->SelectedPlaylistChanged(
                marks ? static_cast<int>(std::max<std::int64_t>(node->mSelectedIndex, -1)) : -1);
    }
    if (node->mController != nullptr)
        node->mController->SetHoveredIndex(node->mSelectedIndex, 0);
    if (node->mListsControllerItems)
    {
        if (!node->mChildren.empty())
            HoverButton(node->mChildren.front()->mButton, node->mSelectedIndex == 0);
        return;
    }
    for (std::size_t i = 0; i < node->mChildren.size(); ++i)
    {
        const Subvisitable& child = *node->mChildren[i];
        const bool selected = static_cast<std::int32_t>(i) == node->mSelectedIndex;
        HoverButton(child.mButton, selected);
        if (selected && child.mKind == kTagKind && mTagMenu != nullptr)
            mTagMenu->SetSelectedTagName(mModel.GetTagName(child.mName));
    }
}

// Climbs to the nearest level worth stopping at, or to the root. A null cursor skips the climb and
// lands on the root, which is how browsing starts. With reset set, the results mode and filters
// are cleared and the current preset's row is selected again before going up.
void PresetBrowserController::BrowseBack(bool reset)
{
    // Each pass goes up one level; a level that offers a single entry is passed through. The
    // walk ends at the root at the latest; the bound only guards against a malformed tree.
    for (int pass = 0; pass < 64; ++pass)
    {
        if (reset)
        {
            mModel.mResultsMode = 0;
            SelectCurrentPresetRow();
            ResetFilters(true);
        }
        mStepFraction = 0.0f;
        if (mCurrentNode != nullptr)
        {
            mCurrentNode = mCurrentNode->mParent;
            if (mCurrentNode != nullptr)
                ClickItemButton(mCurrentNode);
        }
        UpdateBrowseHighlight();
        if (mCurrentNode == nullptr || mCurrentNode == &mRootNode)
            break;
        // The level reached depends on the entry chosen above it, whose filter a reset has
        // dropped. Going one further up and reopening that entry applies the filter again and
        // brings the cursor back down. Code 3 matters: it keeps OpenBrowseSelection from
        // automatically opening a single-entry level, which would undo the climb.
        if (mCurrentNode->mParent != nullptr && mCurrentNode->mParent->mController != nullptr)
        {
            mCurrentNode = mCurrentNode->mParent;
            OpenBrowseSelection(3, true);
        }
        else
            OnBrowseLevelChanged(3);
        // Stops on a level that never opens by itself or that offers at least two available
        // entries. An auto-opening level with none is passed through as well.
        if (mCurrentNode == nullptr || mCurrentNode->mAutoOpen == 0 ||
            EntryCount(*mCurrentNode) > 1)
            return;
        // Later passes always reset, even if the caller asked for none, because reopening the
        // parent may just have applied a filter that belongs to the level being passed.
        reset = true;
    }

    mCurrentNode = &mRootNode;
    // The highlight is updated with -1 so that no root entry looks selected, then index 0 is set
    // without another update. Opening or stepping from the root thus starts at the first category.
    mRootNode.mSelectedIndex = -1;
    UpdateBrowseHighlight();
    mRootNode.mSelectedIndex = 0;
    IOutputHWManager* hardware =
        mPresetManager != nullptr ? mPresetManager->GetOutputHWManager() : nullptr;
    // The first category is opened at once without a preset manager, or with hardware that is not
    // the model tested here. With a manager but no hardware, or with that model, the cursor stays
    // on the root.
    if (mPresetManager == nullptr || (hardware != nullptr && !hardware->IsTessaroMk3()))
        OpenBrowseSelection(3, true);
}

// Moves the selected entry within the current level without applying it; OpenBrowseSelection does
// that. From outside the tree the count is ignored: the step only enters at the types category, or
// goes to the root if there is none. levelCode is used in that case alone.
void PresetBrowserController::MoveBrowseSelection(std::int32_t count, std::int32_t levelCode,
                                                  bool singleStep)
{
    if (mCurrentNode == nullptr)
    {
        mCurrentNode = &mRootNode;
        for (std::size_t i = 0; i < mRootNode.mChildren.size(); ++i)
            if (mRootNode.mChildren[i]->mKind == kTypesKind)
            {
                mRootNode.mSelectedIndex = static_cast<std::int32_t>(i);
                OpenBrowseSelection(levelCode, true);
                return;
            }
        BrowseBack(true);
        return;
    }
    Subvisitable& node = *mCurrentNode;
    // With nothing to move through, the step either walks the preset results or goes up a level,
    // depending on mBrowseResultsAtLeaf.
    if (!HasEntries(node))
    {
        if (mBrowseResultsAtLeaf)
            SelectPresetAtStep({count, 0.0f});
        else
            BrowseBack(true);
        return;
    }

    std::int32_t next = node.mSelectedIndex;
    if (node.mListsControllerItems)
    {
        SmartFilledController& controller = *node.mController;
        next = controller.FindNextAvailableIndex(node.mSelectedIndex, count, singleStep);
        // With every item filtered out the search ends at a list end: the selection stays.
        const std::string item = controller.GetItemAt(next);
        // The "All" entry is accepted as a landing place even when IsItemAvailable does not report
        // it.
        if (!controller.IsItemAvailable(item, false) &&
            !(controller.mHasAllItem && item == SmartFilledController::kAllItem))
            next = node.mSelectedIndex;
    }
    else
    {
        // HasEntries has already ruled out an empty level, so n is at least 1 for the modulo and
        // the clamp. The sum is made in 64 bits because count may lie at the 32-bit limits.
        const auto n = static_cast<std::int64_t>(node.mChildren.size());
        const std::int64_t moved = static_cast<std::int64_t>(node.mSelectedIndex) + count;
        // The double modulo keeps the result non-negative, as % in C++ takes the sign of the left
        // operand. With 5 children, index 1 and count -3, moved is -2: wrapping gives 3, clamping
        // gives 0.
        if (node.mController != nullptr && node.mController->mWrapNavigation)
            next = static_cast<std::int32_t>(((moved % n) + n) % n);
        else
            next = static_cast<std::int32_t>(std::clamp<std::int64_t>(moved, 0, n - 1));
    }

    // A backward step that changes nothing, such as -1 from index 0 on a clamped level, means
    // leaving by the top. The settings are tried in order: the back entry, then stopping, then
    // going up. If browsing results at the leaf is on and neither of the first two applies, the
    // step falls through and the entry is simply set again.
    if (count < 0 && (next == node.mSelectedIndex || node.mSelectedIndex == -1))
    {
        if (mBrowseBackItem && node.mKind == kSubtypesKind)
        {
            // The back entry is not in any list: it exists as this flag together with index -1.
            // OpenBrowseSelection acts on the flag, and a step that moves on to a real entry
            // clears it.
            node.mBackSelected = true;
            node.mSelectedIndex = -1;
            return;
        }
        if (mBrowseStopAtFirst && node.mKind == kSubtypesKind)
            return;
        if (!mBrowseResultsAtLeaf)
        {
            // Stepping back past the first type leaves the tree altogether; the next step enters
            // again through the null-cursor branch above.
            if (node.mKind == kTypesKind)
                mCurrentNode = nullptr;
            else
                BrowseBack(true);
            return;
        }
    }
    node.mBackSelected = false;
    node.mSelectedIndex = next;
    // This clicks the button of the level, not of the entry. The entry only gets its highlight.
    ClickItemButton(&node);
    UpdateBrowseHighlight();
}

// Applies the selected entry and moves the cursor down to the level it stands for. With apply
// false it descends without setting the controller's filter. Code 3 reports the new level without
// automatic opening, code 0 allows automatic opening but reports nothing, and other codes allow
// both.
void PresetBrowserController::OpenBrowseSelection(std::int32_t levelCode, bool apply)
{
    if (mCurrentNode == nullptr)
        return;
    if (mCurrentNode->mBackSelected)
    {
        mCurrentNode->mBackSelected = false;
        BrowseBack(true);
        return;
    }
    mStepFraction = 0.0f;
    // Read before the entry is applied and the cursor moves, because it later names the child
    // level and the playlist to open.
    const std::string text = SelectedEntryText(*mCurrentNode);
    ApplyBrowseItem(apply);
    if (mCurrentNode == nullptr)
        return;

    Subvisitable* chosen = SelectedChild(*mCurrentNode);
    // In type-only mode a subtype entry is not descended into. The subtypes level carries the name
    // of the type it was opened from, for example "Bass", and that name becomes the type
    // selection.
    if (mBrowseTypeOnly && chosen != nullptr && chosen->mKind == kLeafKind &&
        mCurrentNode->mKind == kSubtypesKind)
    {
        mTypesController.SetSelection({mCurrentNode->mName}, false);
        if (!mBrowseResultsAtLeaf)
        {
            mBrowsingFilters = false;
            if (mBrowserView != nullptr)
                mBrowserView->LeaveBrowsePresentation();
        }
        return;
    }

    if (!mCurrentNode->mChildren.empty())
    {
        if (mCurrentNode->mSelectedIndex < 0 ||
            mCurrentNode->mSelectedIndex >= EntryCount(*mCurrentNode))
            mCurrentNode->mSelectedIndex = 0;
        if (mCurrentNode->mListsControllerItems)
        {
            // The one child is shared by all items of the level, so it is renamed on every
            // descent. GetBrowseDisplay shows this name as line2, and the type-only branch above
            // reads it as the type.
            mCurrentNode = mCurrentNode->mChildren.front().get();
            mCurrentNode->mName = text;
        }
        else
            mCurrentNode = SelectedChild(*mCurrentNode);
    }

    Subvisitable& node = *mCurrentNode;
    // A level without children is the end of the descent: a preset is selected without stepping,
    // and the view and hardware leave their browsing state. The cursor itself stays on the leaf.
    if (node.mChildren.empty())
    {
        SelectPresetAtStep({0, 0.0f});
        if (mBrowserView != nullptr)
            mBrowserView->LeaveBrowsePresentation();
        if (mPresetManager != nullptr)
            if (IOutputHWManager* hardware = mPresetManager->GetOutputHWManager())
                hardware->SetBrowsing(false);
    }
    else
    {
        // Searching forward from -1 finds the first available item, which need not be item 0.
        // Levels without mResetOnOpen keep the entry of the last visit.
        if (node.mResetOnOpen)
            node.mSelectedIndex = node.mListsControllerItems && node.mController != nullptr
                                      ? node.mController->FindNextAvailableIndex(-1, 1, true)
                                      : 0;
        UpdateBrowseHighlight();
        if (levelCode == 3)
            OnBrowseLevelChanged(3);
        else
        {
            // A level offering no real choice is opened in turn. With one available entry,
            // mAutoOpen 1 also applies it as a filter, while other non-zero values only descend;
            // value 2 descends through an empty level too. The nested call does its own reporting
            // with code 1, hence the return.
            if (node.mListsControllerItems && node.mAutoOpen != 0)
            {
                const std::int32_t available = EntryCount(node);
                if (available == 1)
                {
                    OpenBrowseSelection(1, node.mAutoOpen == 1);
                    return;
                }
                if (available == 0 && node.mAutoOpen == 2)
                {
                    OpenBrowseSelection(1, false);
                    return;
                }
            }
            if (levelCode != 0)
                OnBrowseLevelChanged(levelCode);
        }
    }
    if (mCurrentNode != nullptr && mCurrentNode->mKind == kPlaylistKind &&
        mPlaylistController != nullptr)
        mPlaylistController->SetCurrentPlaylist(text);
}

// Applies the selected entry without itself moving the cursor. Controller items become a filter,
// children are clicked or switch the result list, and a leaf loads the selected preset if results
// are browsed there. The apply flag governs only the filter: child buttons and the liked and tag
// lists respond either way.
void PresetBrowserController::ApplyBrowseItem(bool apply)
{
    if (mCurrentNode == nullptr)
        return;
    if (mCurrentNode->mChildren.empty())
    {
        if (mBrowseResultsAtLeaf)
            LoadSelectedPreset();
        return;
    }
    if (mCurrentNode == &mRootNode && mBrowserView != nullptr && !mBrowserView->IsFilterPanelOpen())
        mBrowserView->RefreshFilterSummary();
    if (apply)
        ApplyItemAsFilter();
    if (mCurrentNode == nullptr || mCurrentNode->mListsControllerItems)
        return;
    Subvisitable* child = SelectedChild(*mCurrentNode);
    // SelectedChild would return the first child for index -1, so the index is tested to avoid
    // applying an entry nobody chose.
    if (child == nullptr || mCurrentNode->mSelectedIndex < 0)
        return;
    if (child->mButton != nullptr)
        ClickItemButton(child);
    else if (child->mKind == kLikedKind)
        SetResultListMode(1, true);
    else if (child->mKind == kTagKind)
    {
        if (mTagMenu != nullptr)
            mTagMenu->SetSelectedTagName(mModel.GetTagName(child->mName));
        SetResultListMode(2, true);
    }
}

void PresetBrowserController::ApplyItemAsFilter()
{
    if (mCurrentNode == nullptr || mCurrentNode->mController == nullptr)
        return;
    SmartFilledController& controller = *mCurrentNode->mController;
    const std::string text = SelectedEntryText(*mCurrentNode);
    // An ordinary entry replaces the filters after a reset. "All" resets and selects nothing, so
    // filters already set, such as the type above a subtype list, stay in force.
    if (!(controller.mHasAllItem && text == SmartFilledController::kAllItem))
    {
        ResetFilters(false);
        controller.SetSelection({text}, true);
    }
    RefreshUserPresetViews(mUserPresetViews);
}

// Goes from inside one entry to its neighbour: up to the parent level, along by count, and down
// again. Stepping by 1 inside one subtype therefore opens the next available one.
void PresetBrowserController::StepResultsInBrowse(std::int32_t count)
{
    if (mCurrentNode == nullptr || mCurrentNode->mParent == nullptr)
        return;
    mCurrentNode->mSelectedIndex = -1;
    UpdateBrowseHighlight();
    mCurrentNode = mCurrentNode->mParent;
    if (Subvisitable* grandparent = mCurrentNode->mParent;
        grandparent != nullptr && grandparent->mController != nullptr)
    {
        // ApplyItemAsFilter works on mCurrentNode, so the cursor is lent to the grandparent and
        // then put back. Its filter has to be set before the move, which depends on which items
        // are available.
        Subvisitable* level = mCurrentNode;
        mCurrentNode = grandparent;
        ApplyItemAsFilter();
        mCurrentNode = level;
    }
    MoveBrowseSelection(count, 0, true);
    OpenBrowseSelection(2, true);
}

void PresetBrowserController::BrowseEnter()
{
    mStepFraction = 0.0f;
    // PlaylistModeOn must be false while there is no playlist controller, since the code under it
    // uses the pointer untested. mBrowsingFilters is read here before being set below: a first
    // entry keeps the playlist, while entering again during filter browsing deselects its entry
    // and may leave playlist mode.
    if (PlaylistModeOn(*this) && !mBrowsingFilters)
        EnsureCurrentEntry(*mPlaylistController);
    else if (mPlaylistController != nullptr)
    {
        mPlaylistController->SelectEntry(-1, true);
        if (mPlaylistController->menuShowsCurrent)
            mPlaylistController->LeavePlaylistMode();
    }
    mBrowsingFilters = true;
    // From outside the tree this lands at its top; with a cursor already inside, it goes up from
    // there instead.
    BrowseBack(true);
    const BrowseDisplay display = GetBrowseDisplay();
    AnnounceToScreenReader("Browsing " + display.line2 + ", " + display.line1);
    HWShowBrowseDisplay(display);
    if (mPresetManager != nullptr)
        mPresetManager->SetBrowseStateValue(0.0f);
}

// Jumps straight to a root category and selects its first entry without opening it. Only direct
// children of the root are searched and the first match wins. If none matches, the cursor stays
// where BrowseBack left it and the display is not updated.
void PresetBrowserController::SetCurrentFilterCategory(std::int32_t kind)
{
    mBrowsingFilters = false;
    BrowseBack(false);
    for (const auto& category : mRootNode.mChildren)
        if (category->mKind == kind)
        {
            mCurrentNode = category.get();
            mCurrentNode->mSelectedIndex = 0;
            UpdateBrowseHighlight();
            ClickItemButton(mCurrentNode);
            const BrowseDisplay display = GetBrowseDisplay();
            AnnounceToScreenReader("Browsing " + display.line2 + ", " + display.line1);
            HWShowBrowseDisplay(display);
            return;
        }
    CLog::Log("controllers", LogLevel::Error, __FILE_NAME__, ":", __LINE__,
              " [SetCurrentFilterCategory] ", ": Subvisitable not found - ", kind);
}

void PresetBrowserController::BrowseSoundBanks()
{
    SetCurrentFilterCategory(3);
}

void PresetBrowserController::BrowseRefreshDisplay()
{
    BrowseBack(true);
    HWShowBrowseDisplay(GetBrowseDisplay());
}

BrowseDisplay PresetBrowserController::BrowseStep(PresetStep step, bool singleStep)
{
    std::int64_t count = step.count;
    // A NaN added to mStepFraction would stay there for all later steps, so a non-finite fraction
    // is ignored.
    if (std::isfinite(step.fraction))
    {
        mStepFraction = std::clamp(mStepFraction + step.fraction, -1.0f, 1.0f);
        // Steps trigger at 0.55 but subtract a whole 1, which leaves slack against jitter. Two
        // moves of 0.3 reach 0.6, give one step and leave -0.4; a further step forward then needs
        // 0.95, and one back 0.15. The clamp limits a call to one extra step.
        if (mStepFraction >= 0.55f)
        {
            mStepFraction -= 1.0f;
            ++count;
        }
        else if (mStepFraction <= -0.55f)
        {
            mStepFraction += 1.0f;
            --count;
        }
    }
    const auto steps = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        count, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    if (PlaylistModeOn(*this))
    {
        // Only the sign of steps counts in playlist mode: 5 moves by one entry or one song, just
        // as 1 does.
        PlaylistController& playlist = *mPlaylistController;
        // On a level with entries the encoder steps whole songs (unless the playlist has a
        // single one); outside the tree or at a leaf, single entries.
        if (playlist.songs.size() == 1 || mCurrentNode == nullptr ||
            mCurrentNode->mChildren.empty())
        {
            if (steps < 1)
                playlist.SelectPreviousPreset();
            else
                playlist.SelectNextPreset();
        }
        else if (steps > 0)
            playlist.StepSong(true);
        else if (steps < 0)
            playlist.StepSong(false);
        AnnounceToScreenReader(CurrentSongName(playlist));
        return {playlist.GetFocusedEntryDisplayName(true), CurrentSongName(playlist), {}, false};
    }
    MoveBrowseSelection(steps, 1, singleStep);
    // A fraction still building up arrives as 0 steps; it refreshes the display but is not
    // reported as a step.
    if (steps != 0)
        OnBrowseStep();
    const BrowseDisplay display = GetBrowseDisplay();
    AnnounceToScreenReader(display.line1);
    return display;
}

BrowseDisplay PresetBrowserController::BrowseValidate(bool apply)
{
    if (PlaylistModeOn(*this))
    {
        mPlaylistController->SelectEntry(mPlaylistController->current, false);
        return {mPlaylistController->GetFocusedEntryDisplayName(true),
                CurrentSongName(*mPlaylistController),
                {},
                false};
    }
    OpenBrowseSelection(1, apply);
    const BrowseDisplay display = GetBrowseDisplay();
    // The display text is taken before loading, so it describes the level just opened. Opening a
    // category directly under the root loads nothing; only deeper levels do. The root is
    // recognised by its name, which must therefore remain "Root".
    if (mValidateLoadsFirst && mCurrentNode != nullptr && mCurrentNode->mParent != nullptr &&
        mCurrentNode->mParent->mName != "Root")
        LoadFirstResult();
    return display;
}

PresetDataId PresetBrowserController::BrowseExit(bool updateView)
{
    mBrowsingFilters = false;
    mStepFraction = 0.0f;
    if (mCurrentNode != nullptr)
    {
        // The highlight is cleared while the node is still current, because UpdateBrowseHighlight
        // does nothing once the cursor is null.
        mCurrentNode->mSelectedIndex = -1;
        UpdateBrowseHighlight();
        mCurrentNode = nullptr;
    }
    const PresetDataId selected = SelectPresetAtStep({0, 0.0f});
    if (mPresetManager != nullptr)
        mPresetManager->SetBrowseStateValue(1.0f);
    if (!PlaylistModeOn(*this))
        HWShowPreset(selected);
    if (mBrowserView != nullptr && updateView)
    {
        mBrowserView->LeaveBrowsePresentation();
        if (!mBrowserView->IsFilterPanelOpen())
            mBrowserView->RefreshFilterSummary();
    }
    return selected;
}

// Not a pure query: in playlist mode it may select an entry. Outside the tree it returns empty
// lines.
BrowseDisplay PresetBrowserController::GetBrowseDisplay()
{
    BrowseDisplay display;
    if (PlaylistModeOn(*this))
    {
        EnsureCurrentEntry(*mPlaylistController);
        display.line1 = mPlaylistController->GetFocusedEntryDisplayName(true);
        display.line2 = CurrentSongName(*mPlaylistController);
        return display;
    }
    if (mCurrentNode == nullptr)
        return display;
    display.line2 = mCurrentNode->mName;
    if (mCurrentNode->mBackSelected)
        display.line1 = "Back";
    else if (mCurrentNode->mChildren.empty() && mBrowseResultsAtLeaf)
    {
        // A pending row takes precedence over the current one. With pending 7 and current 3, row 7
        // is shown and isCurrent is false; with both at -1, line1 stays empty.
        const std::int32_t index =
            mModel.mPendingRow != -1 ? mModel.mPendingRow : mModel.mCurrentRow;
        if (index >= 0 && static_cast<std::size_t>(index) < mModel.mResultRows.size())
        {
            const PresetDataId& row = mModel.mResultRows[static_cast<std::size_t>(index)].id;
            display.line1 = row.name;
            IOutputHWManager* hardware =
                mPresetManager != nullptr ? mPresetManager->GetOutputHWManager() : nullptr;
            if (row.isFavorite && hardware != nullptr)
                display.line3 = hardware->GetFavoriteMark();
            display.isCurrent = index == mModel.mCurrentRow;
        }
    }
    else
        display.line1 = SelectedEntryText(*mCurrentNode);
    return display;
}

bool PresetBrowserController::SelectTypeByCode(std::int32_t previous, std::int32_t code)
{
    // Choosing the same type again switches it off: previous 5 and code 5 give 0, which selects
    // nothing after the reset.
    const std::int32_t chosen = code == previous ? 0 : code;
    if (mBrowserView != nullptr)
    {
        mBrowserView->ClearSearchField();
        mBrowserView->ClearUserPresetSelection();
        mBrowserView->ResetResultListHeader();
    }
    // The type buttons choose among the results: a playlist being played gives way to them,
    // with or without the view.
    if (PlaylistModeOn(*this))
    {
        mPlaylistController->LeavePlaylistMode();
        if (mBrowserView != nullptr)
            mBrowserView->RepaintPlaylistParts();
    }
    ResetFilters(false);
    // Codes start at 1 and the table at 0, so code 5 picks kTypeCodes[4], "Bass". Code 9 selects a
    // variation instead of a type.
    if (chosen >= 1 && chosen <= 8)
        mTypesController.SetSelection({kTypeCodes[chosen - 1]}, false);
    else if (chosen == 9)
        mVariationsController.SetSelection({"Multi"}, false);
    const std::vector<std::string> types = mTypesController.GetSelection();
    const std::vector<std::string> variations = mVariationsController.GetSelection();
    if (types.size() == 1)
        AnnounceToScreenReader("Select " + types.front());
    else if (variations.size() == 1)
        AnnounceToScreenReader("Select " + variations.front());
    RefreshAll();
    RefreshUserPresetViews(mUserPresetViews);
    // Sends the resulting choice, not the button pressed, so switching a type off reports 0.
    if (mPresetManager != nullptr)
        mPresetManager->SetBrowsedTypeValue(static_cast<float>(chosen));
    StepAndLoad(0);
    return true;
}

void PresetBrowserController::ApplyHardwareBrowseSettings(const HardwareBrowseSettings& settings)
{
    mHardwareSettings = settings;
    // This setting and the next act on the subtypes level in MoveBrowseSelection. The back entry
    // is tested first there, so it prevails when both are on.
    mBrowseStopAtFirst = settings.lockInCategory;
    mBrowseBackItem = settings.addBackButtonInCategory;
    mValidateLoadsFirst = settings.selectFirstPresetOnCategoryChange;
    // "All" leads the type and subtype entries; only on the device when so described.
    const bool allItem =
        settings.includeAllTypeSubtype || settings.includeAllTypeSubtypeOnlyOnController;
    // Taken away first: a shown entry becomes a hidden one (SetAllItem keeps an entry present).
    for (SmartFilledController* list : {static_cast<SmartFilledController*>(&mTypesController),
                                        static_cast<SmartFilledController*>(&mSubtypesController)})
    {
        list->SetAllItem(false, false);
        list->SetAllItem(allItem, settings.includeAllTypeSubtypeOnlyOnController);
    }
}

void PresetBrowserController::SelectCurrentPresetRow()
{
    // A copy: selecting a row replaces the model's current path.
    const std::string path = mModel.mCurrentPresetPath;
    if (path.empty())
    {
        ClearCurrentResult();
        return;
    }
    SelectResultByPath(path);
}

// Null without a preset manager or when the manager returns no hardware. The HW methods below then
// do nothing, so their callers need no test of their own.
IOutputHWManager* PresetBrowserController::GetHardware() const
{
    return mPresetManager != nullptr ? mPresetManager->GetOutputHWManager() : nullptr;
}

void PresetBrowserController::HWShowCurrentPreset(bool flag)
{
    if (IOutputHWManager* hardware = GetHardware())
        hardware->OnCurrentPresetChanged(flag);
}

void PresetBrowserController::HWSelectPart(std::int32_t part)
{
    if (IOutputHWManager* hardware = GetHardware())
        hardware->SelectSlot(part);
}

void PresetBrowserController::HWUpdatePartLeds()
{
    if (IOutputHWManager* hardware = GetHardware())
        hardware->UpdatePartLEDState();
}

void PresetBrowserController::HWResyncSelection()
{
    if (IOutputHWManager* hardware = GetHardware())
        hardware->RefreshBrowsing(false);
}

void PresetBrowserController::HWShowPreset(const PresetDataId& identity)
{
    if (IOutputHWManager* hardware = GetHardware())
        hardware->OnPresetChanged(PresetWithIdentity(identity), false, false);
}

void PresetBrowserController::HWShowBrowseDisplay(const BrowseDisplay& display)
{
    if (IOutputHWManager* hardware = GetHardware())
        hardware->ShowBrowserLine(display);
}
} // namespace Kestavo::JuceKestavoLib
