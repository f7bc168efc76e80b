/*
 * Shows the current playlist as a column of song-header and preset rows built from the
 * controller's entries, so row i and entry i stand for the same thing. Mouse, key, menu and drag
 * input first change the selection held here (the highlighted rows, the focused row and the kind
 * of row selected), which then decides what the controller is asked to select, copy, paste, move
 * or delete. The controller calls back into the view to rebuild the rows or mark an entry. Popups,
 * posted messages and modal menus can outlast the view or a row, so code that runs after them
 * checks a SafePointer before touching either.
 */
#include "userpreset_views/PlaylistComponent.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/ITextInputPopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kPlaylists = "playlists";

// Runs body and turns a std::exception into a log line naming the slot, so a failure does not
// travel into the signal or JUCE event code that called. The function is noexcept: something
// thrown that is not a std::exception would end the program.
template <class Body> void GuardPlaylistSlot(const char* slot, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "[PlaylistComponent] ", slot, " failed: ", error.what());
    }
}

// Scales the colour's own alpha instead of replacing it, so an already translucent colour gets
// fainter still. Full alpha with factor 0.5 gives 127.5, rounded to 128.
juce::Colour Faded(juce::Colour colour, float alphaFactor)
{
    const int alpha = static_cast<int>(std::lround(colour.getAlpha() * alphaFactor));
    // The cast picks the 8-bit overload of withAlpha; the float overload expects 0 to 1. The clamp
    // keeps a factor above 1 from wrapping round in the cast.
    return colour.withAlpha(static_cast<juce::uint8>(std::min(255, alpha)));
}
} // namespace

SongDetailComponent::SongDetailComponent(const std::string& name, const PlaylistSongRecord& song)
    : Button(name, true)
    , mSong(song)
{
    SetHitEverywhere(true);
    SetText(song.name);
}

// Sets no text, unlike the song row, because PaintSmartComponent draws the name itself between the
// number and the type.
PresetsDetailComponent::PresetsDetailComponent(const std::string& name,
                                               const PlaylistPresetRecord& preset,
                                               std::uint32_t greyColour)
    : Button(name, true)
    , mPreset(preset)
    , mGreyColour(greyColour)
{
    SetHitEverywhere(true);
}

// Room for a four-digit number plus a gap that grows with the render scale. At scale 1.5 with
// "9999" measuring 40 pixels the column is 30 + 40 = 70 wide.
std::int32_t PresetsDetailComponent::NumberColumnWidth() const
{
    const juce::Font font = GetTextPart().GetFont();
    return static_cast<std::int32_t>(GetRenderScale() * 20.0f + font.getStringWidthFloat("9999"));
}

// Draws number, name and type in one line. It calls the SmartComponent base directly, going past
// Button, and takes font, colour, inset and justification from the text part so the row follows
// the styling of ordinary button text.
void PresetsDetailComponent::PaintSmartComponent(juce::Graphics& g)
{
    // The background of the current state; the three columns take the place of the text.
    DeclarativeUI::SmartComponent::PaintSmartComponent(g);
    const TextDrawable& text = GetTextPart();
    const std::int32_t inset = static_cast<std::int32_t>(text.GetRelativeBounds().getX());
    // The text part's left inset is applied on the right as well, so the columns stay centred in
    // the row.
    const std::int32_t textWidth = getWidth() - 2 * inset;
    const std::int32_t h = getHeight();
    const std::int32_t justificationFlags = text.GetJustification();
    // A text part without justification flags falls back to 36, which in JUCE is horizontally
    // centred (4) plus vertically centred (32).
    const juce::Justification justification(justificationFlags != 0 ? justificationFlags : 36);
    // Rows whose preset is not available are drawn at half alpha in all three columns.
    const float alphaFactor = mPreset.available ? 1.0f : 0.5f;
    const juce::Colour grey = Faded(juce::Colour(mGreyColour), alphaFactor);
    juce::Font font = text.GetFont();

    const std::int32_t w1 = NumberColumnWidth();
    g.setFont(font);
    g.setColour(grey);
    // Positions count from 0 and are shown from 1. Widening before the addition keeps the largest
    // 32-bit position from overflowing.
    g.drawText(juce::String(static_cast<juce::int64>(mPreset.position) + 1), inset, 0, w1, h,
               justification, true);

    // Name and type each get a third of what the number column leaves. For a row 400 wide with
    // inset 10 and a 70 pixel number column that is (380 - 70) / 3 = 103, so the name starts at 80
    // and the type at 183. The max keeps a very narrow row from giving a negative width.
    const std::int32_t w2 = std::max(0, textWidth - w1) / 3;
    // A placeholder's name is italic and grey, other names upright in the text colour. The type
    // column reuses the same font.
    font = font.italicised();
    if (!mPreset.placeholder)
        font.setItalic(false);
    g.setFont(font);
    g.setColour(mPreset.placeholder ? grey : Faded(text.GetColour(), alphaFactor));
    g.drawText(ToJuceString(mPreset.name), inset + w1, 0, w2, h, justification, true);
    g.setColour(grey);
    g.drawText(ToJuceString(mPreset.typeName), inset + w1 + w2, 0, w2, h, justification, true);
}

// Adds the view to the controller's list as a raw pointer, unless it is already there, so that
// reload and selection callbacks reach it. The controller must outlive the view, because the
// destructor still calls it.
PlaylistComponent::PlaylistComponent(const std::string& name, IPlaylistController& controller)
    : UserPresetsViewBase(name)
    , mController(&controller)
    , mMenuChooser([this](const juce::PopupMenu& menu)
                   { return DeclarativeUI::ShowMenuModally(menu, this); })
{
    RegisterSignalsAndSlots();
    if (std::find(mController->views.begin(), mController->views.end(), this) ==
        mController->views.end())
        mController->views.push_back(this);
    // Without keyboard focus JUCE would not deliver the keys that keyPressed handles.
    setWantsKeyboardFocus(true);
}

PlaylistComponent::~PlaylistComponent()
{
    // Leaves the controller's list before the view dies; otherwise the next callback would go
    // through a dangling pointer.
    mController->RemoveView(this);
}

// Checks the preset manager and the playlist controller before building the view, since the
// constructor takes the controller by reference and registers with it at once.
std::unique_ptr<PlaylistComponent> PlaylistComponent::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             IPresetManager* presetManager,
                                                             DeclarativeUI::SShared& shared)
{
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& browser = presetManager->GetPresetBrowserControllerOrThrow();
    if (browser.mPlaylistController == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    auto view = std::make_unique<PlaylistComponent>(name, *browser.mPlaylistController);
    ReadAttributes(*view, node, shared);
    return view;
}

void PlaylistComponent::RegisterSignalsAndSlots()
{
    RegisterSignal<void()>("ItemDropped", &mItemDropped);
    RegisterSignal<void(const std::string&)>("RenamePresetDone", &mRenamePresetDone);
    RegisterSignal<void()>("RenamePlaylist", &mRenamePlaylist);
    RegisterSignal<void()>("DeletePlaylist", &mDeletePlaylist);
    RegisterSignal<void()>("ExportPlaylist", &mExportPlaylist);
    // The slots go through GuardPlaylistSlot, so an exception from a popup or the controller is
    // logged and the emitting button carries on.
    RegisterSlot<void()>(
        "DeleteSelectedPresets",
        [this] { GuardPlaylistSlot("DeleteSelectedPresets", [this] { DeleteCurrentEntry(); }); });
    RegisterSlot<void()>("CreateNewSong", [this]
                         { GuardPlaylistSlot("CreateNewSong", [this] { ShowNewSongPopup(); }); });
    RegisterSlot<void()>(
        "PlaylistMenuClicked",
        [this] { GuardPlaylistSlot("PlaylistMenuClicked", [this] { ShowPlaylistMenu(); }); });
}

// Finds its companions by name: a view called "Setlist" looks for "Setlist Zoomable", "Setlist
// Current Playlist Name" and "Setlist Current Playlist Info". The zoomable comes back as a
// reference, while the two labels are pointers that may be null. The rows are built last because
// RebuildItems fills the labels.
void PlaylistComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(shared);
    setVisible(true);
    const std::string name = getName().toStdString();
    mZoomable = &shared.GetRequiredComponentAs<ZoomableComponent>(name + " Zoomable",
                                                                  "playlistcomponent", name);
    mNameLabel = shared.FindComponent(name + " Current Playlist Name");
    mInfoLabel = shared.FindComponent(name + " Current Playlist Info");
    RebuildItems();
}

// Tells the kind from the row's class and gives kNothing for an index outside the rows, so callers
// can pass -1 or a stale index.
std::int32_t PlaylistComponent::KindOf(std::int32_t index) const
{
    if (index < 0 || index >= GetItemCount())
        return kNothing;
    return dynamic_cast<SongDetailComponent*>(mItems[static_cast<std::size_t>(index)].get()) !=
                   nullptr
               ? kSongs
               : kPresets;
}

PresetsDetailComponent* PlaylistComponent::PresetRow(std::int32_t index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return dynamic_cast<PresetsDetailComponent*>(mItems[static_cast<std::size_t>(index)].get());
}

SongDetailComponent* PlaylistComponent::SongRow(std::int32_t index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return dynamic_cast<SongDetailComponent*>(mItems[static_cast<std::size_t>(index)].get());
}

// Returns a copy of the record whose name matches the current playlist. Without a match the result
// still carries the current name, with -1 as its second value.
PlaylistRow PlaylistComponent::CurrentRow() const
{
    for (const PlaylistRow& row : mController->playlists)
        if (row.name == mController->currentPlaylist)
            return row;
    return {mController->currentPlaylist, -1};
}

// Checks against the controller's entries instead of the rows, because after a controller call the
// entries may already have changed.
bool PlaylistComponent::IsPresetEntry(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < mController->entries.size() &&
           !mController->entries[static_cast<std::size_t>(index)].isSongHeader;
}

// Throws the rows away and makes one for each entry in the same order; the rest of the view relies
// on that order when it uses a row index as an entry index. Pointers to old rows are invalid
// afterwards.
void PlaylistComponent::RebuildItems()
{
    RemoveAllItems();
    if (mNameLabel != nullptr)
    {
        mNameLabel->SetText(mController->currentPlaylist);
        mNameLabel->repaint();
    }
    if (mInfoLabel != nullptr)
    {
        mInfoLabel->SetText(mController->GetCurrentPlaylistInfo());
        mInfoLabel->repaint();
    }
    const std::string prefix = getName().toStdString() + "_Item_";
    for (const PlaylistEntry& entry : mController->entries)
    {
        // The count before adding is the new row's index, so the rows are named "<view>_Item_0",
        // "<view>_Item_1" and so on.
        const std::string rowName = prefix + std::to_string(GetItemCount());
        if (entry.isSongHeader)
            AddItem(std::make_unique<SongDetailComponent>(rowName, entry.song));
        else
            AddItem(
                std::make_unique<PresetsDetailComponent>(rowName, entry.preset, mTextColourGrey));
    }
    // CurrentEntryChanged marks the current entry alone, then UpdateItemStates sets the toggles
    // again from the highlighted rows. In the other order a rebuild would hide a selection of
    // several rows.
    CurrentEntryChanged(mController->current);
    UpdateItemStates();
    LayoutChildren();
}

// Stacks the visible rows from the top and makes the view as tall as they need. Hidden rows take
// no space, so a row's y cannot be worked out from its index.
void PlaylistComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float s = GetRenderScale();
    // The scaled height is cut to whole pixels: an item height of 25 at scale 1.5 gives 37. Songs
    // and presets share this height and differ in text size.
    const std::int32_t h = static_cast<std::int32_t>(s * static_cast<float>(mItemHeight));
    const juce::Font font = GetTextPart().GetFont();
    const float fontSize = GetTextPart().GetFontSize();
    std::int32_t y = 0;
    for (const std::unique_ptr<Button>& row : mItems)
    {
        if (!row->isVisible())
            continue;
        AlignItemText(*row);
        const float factor = dynamic_cast<SongDetailComponent*>(row.get()) != nullptr ? 1.3f : 1.0f;
        // Both sizes start from the view's own font, not from the row's present one, so repeated
        // layouts do not enlarge song names again and again.
        row->GetTextPart().SetFont(font.withHeight(font.getHeight() * factor));
        row->GetTextPart().SetFontSize(fontSize * factor);
        row->setBounds(0, y, getWidth(), h);
        row->repaint();
        y += h;
    }
    // A short or empty playlist still fills the minimum-height component, or 10 pixels without
    // one, which leaves an area that can receive drops.
    const std::int32_t minimum =
        mMinimumHeightComponent != nullptr ? mMinimumHeightComponent->getHeight() : 10;
    const std::int32_t height = std::max(y, minimum);
    // The height is set just when it differs, so a layout that follows from the resize finds
    // nothing left to change.
    if (height != getHeight())
        SetHeight(height);
    repaint();
}

// The anchor is the song header lit up while presets from elsewhere hover over the view. It looks
// selected but is not part of mHighlighted, so copy and delete ignore it.
bool PlaylistComponent::IsItemSelected(std::int32_t index)
{
    return index == mPlaylistAnchor || mHighlighted.count(index) != 0;
}

// Brings the row toggles in line with the selection and gives the controller a copy of the
// highlighted indices. Call it after changing mHighlighted or mPlaylistAnchor, or the screen and
// the controller keep the old state. The anchor is not passed on.
void PlaylistComponent::UpdateItemStates()
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        mItems[static_cast<std::size_t>(i)]->SetToggleState(IsItemSelected(i));
    mController->selection = std::set<int>(mHighlighted.begin(), mHighlighted.end());
}

void PlaylistComponent::OnItemClicked(std::int32_t index)
{
    mController->SelectEntry(index, false);
}

void PlaylistComponent::PlaylistReloaded()
{
    RebuildItems();
}

// Changes toggles and nothing else; mHighlighted stays as it was, so the next UpdateItemStates
// shows the selection again.
void PlaylistComponent::CurrentEntryChanged(int index)
{
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        mItems[static_cast<std::size_t>(i)]->SetToggleState(i == index);
    repaint();
}

void PlaylistComponent::ShowEntry(int index)
{
    CenterRowInViewport(index);
}

void PlaylistComponent::FocusedEntryChanged(int index)
{
    SelectSingleEntry(index);
}

// Makes index the whole selection. An index outside the rows, such as -1, leaves nothing
// highlighted and sets the kind to kNothing.
void PlaylistComponent::SelectSingleEntry(std::int32_t index)
{
    mHighlighted.clear();
    mFocusedIndex = index;
    const std::int32_t kind = KindOf(index);
    if (kind != kNothing)
        mHighlighted.insert(index);
    mSelectionKind = kind;
    UpdateItemStates();
}

// Scrolls until the row is in the middle, unless it is already fully in view. mPlaylistFlagB is
// set during a drop, so changes made by the drop do not make the list jump under the pointer.
void PlaylistComponent::CenterRowInViewport(std::int32_t index)
{
    if (mPlaylistFlagB || index < 0 || index >= GetItemCount() || mZoomable == nullptr)
        return;
    juce::Viewport& viewport = mZoomable->GetViewport();
    const juce::Component* row = mItems[static_cast<std::size_t>(index)].get();
    // The row in the zoomable's content coordinates.
    juce::Rectangle<int> bounds = row->getBounds();
    if (juce::Component* content = viewport.getViewedComponent())
        bounds = content->getLocalArea(this, bounds);
    const juce::Rectangle<int> visible = viewport.getViewArea();
    if (bounds.getY() >= visible.getY() && bounds.getBottom() <= visible.getBottom())
        return;
    // For a row at y 600 with height 30 in a viewport 200 high the target is 600 + 15 - 100 = 515.
    // Rows near the top would give a negative value, which is raised to 0.
    const int target = bounds.getY() + bounds.getHeight() / 2 - viewport.getHeight() / 2;
    viewport.setViewPosition(visible.getX(), std::max(0, target));
}

// Works out the new selection from the modifiers, then opens the menu or selects the entry. Shift
// extends a range, Ctrl toggles one row, a right click keeps an existing selection, and a plain
// click selects one row.
void PlaylistComponent::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                const juce::MouseEvent& event)
{
    // The flag is set while a drag is over the view; a click arriving then must not alter the rows
    // being dragged.
    if (mPlaylistFlagA)
        return;
    auto* button = dynamic_cast<Button*>(component);
    const std::int32_t i = IndexOfItem(component);
    if (button == nullptr || i < 0)
        return;
    const std::int32_t kind = KindOf(i);
    const bool right = event.mods.isRightButtonDown();
    bool plain = false;
    // A range needs a focused row to start from. With mFocusedIndex at -1 a shift click is treated
    // according to the other modifiers and the button.
    if (event.mods.isShiftDown() && mFocusedIndex >= 0)
    {
        if (!event.mods.isCtrlDown())
            mHighlighted.clear();
        // Walks from the focused row towards the clicked one in either direction, both ends
        // included, and takes up rows of the kind selected so far. From preset 2 to preset 5 with
        // a song header at 4 it highlights 2, 3 and 5.
        const std::int32_t step = i >= mFocusedIndex ? 1 : -1;
        for (std::int32_t j = mFocusedIndex;; j += step)
        {
            if (KindOf(j) == mSelectionKind && mSelectionKind != kNothing)
                mHighlighted.insert(j);
            if (j == i)
                break;
        }
        mSelectionKind = kind;
        // The clicked row becomes the focus, so the next shift click extends from here.
        mFocusedIndex = i;
    }
    else if (event.mods.isCtrlDown())
    {
        // A right click with Ctrl on a highlighted row keeps it highlighted, since the menu about
        // to open acts on it.
        if (mHighlighted.count(i) == 0 || right)
        {
            // Songs and presets are not selected together: adding a row of the other kind drops
            // the earlier rows.
            if (kind != mSelectionKind)
                mHighlighted.clear();
            mHighlighted.insert(i);
            mFocusedIndex = i;
            mSelectionKind = kind;
        }
        else
        {
            mHighlighted.erase(i);
            // With no focused row left, copy and delete act on all rows still highlighted.
            mFocusedIndex = -1;
        }
    }
    else if (right)
    {
        // A right click outside an existing selection leaves that selection alone and moves just
        // the focus. CopySelection and ConfirmDelete notice that the focused row is not
        // highlighted and then act on that row by itself.
        if (mHighlighted.empty())
            mHighlighted.insert(i);
        mFocusedIndex = i;
        mSelectionKind = kind;
    }
    else
    {
        plain = true;
        // A click on the row that is already the sole selection skips the rebuilding of the
        // selection but still counts as plain, so the entry is selected in the controller again.
        if (!(mHighlighted.size() == 1 && mHighlighted.count(i) == 1))
        {
            mHighlighted.clear();
            const PresetsDetailComponent* preset = PresetRow(i);
            // Clicking an unavailable preset clears the selection and stops there: nothing is
            // highlighted, the focus becomes -1 and the controller is not asked to select it.
            if (preset != nullptr && !preset->mPreset.available)
                plain = false;
            else
                mHighlighted.insert(i);
        }
        mFocusedIndex = plain ? i : -1;
        mSelectionKind = kind;
    }
    // An empty selection has no kind, so a later range or drag does not take up the kind of rows
    // that are no longer selected.
    if (mHighlighted.empty())
        mSelectionKind = kNothing;
    UpdateItemStates();
    // The selection is finished and published before either call, because the menu reads it to
    // decide which items to offer. Selecting an entry is kept to a plain click on a highlighted
    // preset without mouse movement, so starting a drag does not select it.
    if (right)
        OnItemRightClicked(button);
    else if (plain && kind == kPresets && mHighlighted.count(i) == 1 &&
             !event.mouseWasDraggedSinceMouseDown())
        OnItemClicked(i);
}

// Opens the rename popup from a posted message, after the double click has been dealt with. A
// rebuild in between replaces the rows, hence the check on the row as well as on the view.
void PlaylistComponent::onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                                      const juce::MouseEvent& /*event*/)
{
    const juce::Component::SafePointer<PlaylistComponent> self(this);
    const juce::Component::SafePointer<DeclarativeUI::SmartComponent> row(component);
    juce::MessageManager::callAsync(
        [self, row]
        {
            if (self == nullptr || row == nullptr)
                return;
            if (auto* preset = dynamic_cast<PresetsDetailComponent*>(row.getComponent()))
            {
                // Placeholders cannot be renamed, here or in the row menu.
                if (!preset->mPreset.placeholder)
                    self->ShowRenamePresetPopup(*preset);
            }
            else if (auto* song = dynamic_cast<SongDetailComponent*>(row.getComponent()))
                self->ShowRenameSongPopup(*song);
        });
}

// Sends the song hint while the pointer is on a song header; preset rows are passed over. Nothing
// is sent when the signal is absent or has no listeners.
void PlaylistComponent::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                                   const juce::MouseEvent& /*event*/)
{
    if (dynamic_cast<SongDetailComponent*>(component) == nullptr || IndexOfItem(component) < 0)
        return;
    if (StringSignal* signal = GetNewTooltipMessageSignal(); signal != nullptr && !signal->empty())
        (*signal)(std::string(kSongTooltip));
}

void PlaylistComponent::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                                  const juce::MouseEvent& /*event*/)
{
    if (dynamic_cast<SongDetailComponent*>(component) == nullptr || IndexOfItem(component) < 0)
        return;
    // The empty text takes the place of the hint sent on entering the row.
    if (StringSignal* signal = GetNewTooltipMessageSignal(); signal != nullptr && !signal->empty())
        (*signal)(std::string());
}

// Returning true tells JUCE the key is used up, false lets it go on to other components. The
// arrows follow the controller's current entry and work without a selection; the keys below them
// act on the highlighted rows.
bool PlaylistComponent::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const juce::ModifierKeys mods = key.getModifiers();
    if (code == juce::KeyPress::downKey && mController->current != -1)
    {
        mController->SelectNextPreset();
        return true;
    }
    if (code == juce::KeyPress::upKey && mController->current != -1)
    {
        const std::int32_t c = mController->current;
        // The upper bound is inclusive because entry c - 1 is the one read. At the first entry the
        // key is used up without effect.
        if (c > 0 && static_cast<std::size_t>(c) <= mController->entries.size())
        {
            if (mController->entries[static_cast<std::size_t>(c - 1)].isSongHeader)
            {
                // With a song header directly above, current is put on the header first so that
                // SelectPreviousPreset starts from there. With a header at 3 and the current
                // preset at 4, the search begins at 3.
                mController->current = c - 1;
                mController->SelectPreviousPreset();
            }
            else
                mController->SelectEntry(c - 1, false);
        }
        return true;
    }
    if (mHighlighted.empty())
        return false;
    // Delete counts only without Shift, Ctrl or Alt; other combinations go on to the checks below.
    if (code == juce::KeyPress::deleteKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown())
    {
        ConfirmDelete();
        return true;
    }
    if (!mods.isCtrlDown())
        return false;
    // Uses the typed character when there is one and otherwise the key code, since a key press may
    // carry no text. Upper case makes the comparison independent of Shift and Caps Lock.
    const juce::juce_wchar c = juce::CharacterFunctions::toUpperCase(key.getTextCharacter());
    const int letter = c != 0 ? static_cast<int>(c)
                              : static_cast<int>(juce::CharacterFunctions::toUpperCase(
                                    static_cast<juce::juce_wchar>(code)));
    if (letter == 'C')
        CopySelection();
    else if (letter == 'V')
        PasteAt(*mHighlighted.rbegin());
    else if (letter == 'D')
        DuplicateSelection();
    else
        return false;
    return true;
}

// Builds the menu for the selection left by the click handler, then acts on the chosen item. Copy
// and Duplicate are offered just when the selection consists of presets.
void PlaylistComponent::OnItemRightClicked(Button* item)
{
    const std::int32_t index = IndexOfItem(item);
    if (index < 0)
        return;
    auto* preset = dynamic_cast<PresetsDetailComponent*>(item);
    auto* song = dynamic_cast<SongDetailComponent*>(item);
    // The paste goes where a drop at the row's lower edge would go.
    const std::int32_t pasteIndex = mController->clipboard.empty()
                                        ? -2
                                        : GetSnappedDropIndex(SourceDetails(
                                              {}, nullptr, {item->getX(), item->getBottom() - 1}));
    const bool selected = !mHighlighted.empty();
    juce::PopupMenu menu;
    if (preset == nullptr || !preset->mPreset.placeholder)
        menu.addItem(kRenameItem, "Rename", mFocusedIndex >= 0);
    if (mSelectionKind == kPresets)
        menu.addItem(kCopyItem, "Copy", selected);
    // The paste place is tested one pixel above the row's bottom edge, which lies in its lower
    // half, so it comes out as the row itself. For a row from 60 to 90 the test point is 89. The
    // value -2 stands for no place and disables the item; -1, before the first entry, is allowed.
    menu.addItem(kPasteItem, "Paste", !mController->clipboard.empty() && pasteIndex >= -1);
    menu.addItem(kDeleteItem, "Delete", selected);
    if (mSelectionKind == kPresets)
        menu.addItem(kDuplicateItem, "Duplicate", selected);
    // A modal menu keeps handling messages, so the view or the row can be deleted while it is
    // open. These two pointers show that afterwards.
    const juce::Component::SafePointer<PlaylistComponent> self(this);
    const juce::Component::SafePointer<juce::Component> rowAlive(item);
    // Without a chooser the result is 0, the same value JUCE gives for a dismissed menu, and the
    // switch ends in its default.
    const int chosen = mMenuChooser ? mMenuChooser(menu) : 0;
    if (self == nullptr)
        return;
    switch (chosen)
    {
        case kCopyItem:
            CopySelection();
            break;
        case kRenameItem:
            // song and preset are plain pointers to the same row, so they may be used only while
            // the row still exists.
            if (rowAlive == nullptr)
                break;
            if (song != nullptr)
                ShowRenameSongPopup(*song);
            else if (preset != nullptr)
                ShowRenamePresetPopup(*preset);
            break;
        case kPasteItem:
            PasteAt(pasteIndex);
            break;
        case kDeleteItem:
            ConfirmDelete();
            break;
        case kDuplicateItem:
            // The selection may have been emptied while the menu was open.
            if (!mHighlighted.empty())
                DuplicateSelection();
            break;
        default:
            UpdateItemStates();
            break;
    }
}

// The controller adds its own items first, so they stand above the four common ones. Rename,
// export and delete leave the view as signals for others to handle; just saving under a new name
// is done here.
void PlaylistComponent::ShowPlaylistMenu()
{
    const std::string label = mController->GetPlaylistLabel(false);
    juce::PopupMenu menu;
    mController->ExtendPlaylistMenu(menu, *this, mController->currentPlaylist);
    menu.addItem(kRenamePlaylistItem, ToJuceString("Rename " + label));
    menu.addItem(kSaveAsItem, ToJuceString("Save " + label + " As"));
    menu.addItem(kExportItem, ToJuceString("Export " + label));
    menu.addItem(kDeletePlaylistItem, ToJuceString("Delete " + label));
    const juce::Component::SafePointer<PlaylistComponent> self(this);
    const int chosen = mMenuChooser ? mMenuChooser(menu) : 0;
    // Also guards the signals, which are members of this view and would be gone with it.
    if (self == nullptr)
        return;
    switch (chosen)
    {
        case kRenamePlaylistItem:
            Signals::Emit(&mRenamePlaylist);
            break;
        case kSaveAsItem:
            ShowSaveAsPopup();
            break;
        case kExportItem:
            Signals::Emit(&mExportPlaylist);
            break;
        case kDeletePlaylistItem:
            Signals::Emit(&mDeletePlaylist);
            break;
        default:
            break;
    }
}

// Prepares the GUI's text popup for one question. confirm gets the entered name and either returns
// true or fills error and returns false. The popup is obtained, not created, here, so title, icon,
// message, text and actions are all set again to replace what an earlier use left.
void PlaylistComponent::ShowNamePopup(
    const std::string& title, const char* glyph, const std::string& text,
    std::function<bool(const std::string& text, std::string& error)> confirm)
{
    ITextInputPopup* popup = GetTextInputPopup();
    if (popup == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error,
                  "[PlaylistComponent::ShowNamePopup] The GUI has no TextInputPopup");
        return;
    }
    popup->SetTitle(title);
    popup->SetIcon(glyph);
    popup->SetMessage({});
    popup->SetText(text);
    popup->SetTextRestrictions(kNameLength, kNameCharacters);
    const juce::Component::SafePointer<PlaylistComponent> self(this);
    popup->SetOkAction(
        [self, confirm = std::move(confirm)](ITextInputPopup& input)
        {
            // This check comes before confirm is called, so the callbacks passed in may hold the
            // raw controller pointer: while the view exists, so does the controller.
            if (self == nullptr)
                return true;
            std::string error;
            // A refusal is reported in a separate info popup; the action returns true either way,
            // so the name popup does not wait for another try.
            if (!confirm(input.GetText(), error))
                self->ShowInfoPopup("Error", error);
            return true;
        });
    popup->ClearCancelAction();
    popup->Show();
}

void PlaylistComponent::ShowSaveAsPopup()
{
    const std::string label = mController->GetPlaylistLabel(false);
    // The record is copied when the popup opens, so the playlist named in it is the one duplicated
    // even if another becomes current before Ok.
    const PlaylistRow source = CurrentRow();
    IPlaylistController* controller = mController;
    ShowNamePopup("Save " + label + " As", kPlusGlyph, mController->currentPlaylist,
                  [controller, source](const std::string& text, std::string& error)
                  { return controller->DuplicatePlaylist(source, text, error); });
}

void PlaylistComponent::ShowNewSongPopup()
{
    // A song needs a playlist to belong to; without a current one no popup opens.
    if (mController->currentPlaylist.empty())
        return;
    const PlaylistRow playlist = CurrentRow();
    IPlaylistController* controller = mController;
    ShowNamePopup("New " + mController->GetSongLabel(false), kPlusGlyph,
                  mController->MakeNewSongName(),
                  [controller, playlist](const std::string& text, std::string& error)
                  { return controller->AddSong(playlist, text, error, true); });
}

void PlaylistComponent::ShowRenameSongPopup(SongDetailComponent& row)
{
    const PlaylistRow playlist = CurrentRow();
    // The old name identifies the song to the controller. It is copied because the row can be
    // replaced before the user confirms.
    const std::string oldName = row.mSong.name;
    IPlaylistController* controller = mController;
    ShowNamePopup("Rename " + mController->GetSongLabel(false), kRenameGlyph, oldName,
                  [controller, playlist, oldName](const std::string& text, std::string& error)
                  { return controller->RenameSong(playlist, oldName, text, error); });
}

// Keeps a copy of the preset record for the same reason as the song popup, and passes both name
// and uuid so the controller can find the preset.
void PlaylistComponent::ShowRenamePresetPopup(PresetsDetailComponent& row)
{
    const PlaylistRow playlist = CurrentRow();
    const PlaylistPresetRecord preset = row.mPreset;
    const juce::Component::SafePointer<PlaylistComponent> self(this);
    ShowNamePopup("Rename " + GetPresetLabel(false), kRenameGlyph, preset.name,
                  [self, playlist, preset](const std::string& text, std::string& error)
                  {
                      if (self == nullptr)
                          return true;
                      IPlaylistController& controller = *self->mController;
                      if (!controller.RenamePreset(playlist, preset.name, preset.uuid, text, error))
                          return false;
                      // The current index and the entries are read after the rename, since the
                      // rename may have changed them. RenamePresetDone goes out only when the
                      // renamed preset is the current one, judged by uuid and not by name or
                      // index.
                      const std::int32_t c = controller.current;
                      if (self->IsPresetEntry(c) &&
                          controller.entries[static_cast<std::size_t>(c)].preset.uuid ==
                              preset.uuid)
                          Signals::Emit(&self->mRenamePresetDone, text);
                      return true;
                  });
}

// Asks before deleting and fixes how many rows are meant. With rows 2 and 3 highlighted and the
// focus on 3, both go. After a right click on row 7, which is not highlighted, n is 1 and just row
// 7 goes.
void PlaylistComponent::ConfirmDelete()
{
    if (mHighlighted.empty())
        return;
    // With the anchor toggled off (-1) the whole selection is what the user still sees chosen.
    const bool wholeSelection = mFocusedIndex < 0 || mHighlighted.count(mFocusedIndex) != 0;
    const std::int32_t n = wholeSelection ? static_cast<std::int32_t>(mHighlighted.size()) : 1;
    const std::string noun =
        mSelectionKind == kPresets ? GetPresetLabel(n > 1) : mController->GetSongLabel(n > 1);
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error,
                  "[PlaylistComponent::ConfirmDelete] The GUI has no MessagePopup");
        return;
    }
    popup->SetType(IMessagePopup::kTypeDelete);
    const std::string message =
        "Are you sure you want to delete " + std::to_string(n) + " " + noun + " ?\n";
    if (DeclarativeUI::SmartComponent* text = popup->GetMessage())
        text->SetText(message);
    popup->SetMessage(message);
    // Resets all button slots, because they may hold callbacks from an earlier question. This must
    // come before the delete callback is installed, or the loop would overwrite it. The first two
    // slots are shown as Ok and Cancel; Cancel keeps the callback that does nothing.
    for (std::size_t i = 0; i < IMessagePopup::kButtonCount; ++i)
    {
        IMessagePopup::ButtonSlot& slot = popup->GetButtonSlot(i);
        slot.mCallback = [] { return true; };
        slot.mCloses = true;
        if (slot.mButton != nullptr)
        {
            slot.mButton->setVisible(i < 2);
            if (i < 2)
                slot.mButton->SetText(i == 0 ? "Ok" : "Cancel");
        }
    }
    const juce::Component::SafePointer<PlaylistComponent> self(this);
    // n > 1 deletes the selection; an anchor of -1 with one row selected targets that row.
    const std::int32_t count = wholeSelection && mFocusedIndex < 0 ? -1 : n;
    // The count is fixed now, while the highlighted rows are read when Ok is pressed.
    popup->GetButtonSlot(0).mCallback = [self, count]
    {
        if (self != nullptr)
            self->DeleteItems(count);
        return true;
    };
    popup->OpenComponent();
}

// A count above 1 or below 0 means the highlighted rows, otherwise the focused row alone. The
// value -1 is needed for one highlighted row without focus: a count of 1 would aim at index -1 and
// delete nothing.
void PlaylistComponent::DeleteItems(std::int32_t count)
{
    std::set<int> targets;
    if (count > 1 || count < 0)
        targets = std::set<int>(mHighlighted.begin(), mHighlighted.end());
    else
        targets = {mFocusedIndex};
    // Only rows of the entries: an index the view no longer shows names nothing.
    for (auto it = targets.begin(); it != targets.end();)
        it = *it < 0 || static_cast<std::size_t>(*it) >= mController->entries.size()
                 ? targets.erase(it)
                 : std::next(it);
    if (targets.empty())
        return;
    // Presets are deleted by entry index, whereas songs are first turned into song records because
    // the controller deletes those by record.
    if (mSelectionKind == kPresets)
        mController->DeleteEntries(targets);
    else
    {
        mController->DeleteSongs(CurrentRow(), mController->CollectSongs(targets));
        // The cast gives null when the controller's browser is of another type, and this step is
        // then left out.
        if (auto* browser = dynamic_cast<PresetBrowserController*>(mController->browser))
            browser->DeleteUnreferencedRows(true);
    }
    mController->RefreshIfCurrentListed();
}

// Moves the selection onto the controller's current preset and asks for confirmation as for a
// manual delete. When the uuid matches no preset the selection stays empty and ConfirmDelete
// returns without a popup.
void PlaylistComponent::DeleteCurrentEntry()
{
    if (mController->currentUuid.empty())
        return;
    mHighlighted.clear();
    mSelectionKind = kPresets;
    // Starts at 1 because entry 0 is expected to be a song header, as the drag methods also
    // assume.
    for (std::size_t i = 1; i < mController->entries.size(); ++i)
    {
        const PlaylistEntry& entry = mController->entries[i];
        if (!entry.isSongHeader && entry.preset.uuid == mController->currentUuid)
        {
            mHighlighted.insert(static_cast<std::int32_t>(i));
            mFocusedIndex = static_cast<std::int32_t>(i);
            break;
        }
    }
    ConfirmDelete();
}

// Follows the same choice as ConfirmDelete: the whole selection when the focus is in it or there
// is none, and just the focused row when it lies outside the highlighted ones.
void PlaylistComponent::CopySelection()
{
    if (mHighlighted.count(mFocusedIndex) != 0)
        mController->CopyEntries(std::set<int>(mHighlighted.begin(), mHighlighted.end()));
    else if (mFocusedIndex >= 0)
        mController->CopyEntries({mFocusedIndex});
    else
        mController->CopyEntries(std::set<int>(mHighlighted.begin(), mHighlighted.end()));
}

// Inserts the clipboard after entry index, where -1 means before the first entry and anything
// lower means no place. The work is posted so that the key or menu handler has returned before the
// rows are rebuilt.
void PlaylistComponent::PasteAt(std::int32_t index)
{
    if (index < -1)
        return;
    const juce::Component::SafePointer<PlaylistComponent> self(this);
    juce::MessageManager::callAsync(
        [self, index]
        {
            if (self == nullptr)
                return;
            IPlaylistController& controller = *self->mController;
            if (controller.PasteCopiedElements(index, {}))
                controller.RefreshIfCurrentListed();
        });
}

// Copies and pastes within one message, placing the copies after the last highlighted row: with 2
// and 4 highlighted they go after 4. This replaces what was in the clipboard. The selection is
// tested when the message runs, since it may have changed by then.
void PlaylistComponent::DuplicateSelection()
{
    const juce::Component::SafePointer<PlaylistComponent> self(this);
    juce::MessageManager::callAsync(
        [self]
        {
            if (self == nullptr || self->mHighlighted.empty())
                return;
            self->CopySelection();
            IPlaylistController& controller = *self->mController;
            if (controller.PasteCopiedElements(*self->mHighlighted.rbegin(), {}))
                controller.RefreshIfCurrentListed();
        });
}

// Gives 0 for an index without a row, so the distance calculation in GetSnappedDropIndex needs no
// check of its own.
std::int32_t PlaylistComponent::RowTop(std::int32_t index) const
{
    if (index < 0 || index >= GetItemCount() || mItems[static_cast<std::size_t>(index)] == nullptr)
        return 0;
    return mItems[static_cast<std::size_t>(index)]->getY();
}

void PlaylistComponent::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                                  const juce::MouseEvent& event)
{
    GuardPlaylistSlot("DragItems", [this, component, &event] { DragItems(component, event); });
}

// Starts a drag once the mouse has moved more than kDragThreshold from where it was pressed, which
// keeps a shaky click from becoming a drag. Drag events keep arriving afterwards, so an active
// drag ends the method early.
void PlaylistComponent::DragItems(DeclarativeUI::SmartComponent* row, const juce::MouseEvent& event)
{
    if (juce::roundToInt(event.mouseDownPosition.getDistanceFrom(event.position)) <= kDragThreshold)
        return;
    auto* button = dynamic_cast<Button*>(row);
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    const std::int32_t i = IndexOfItem(button);
    if (button == nullptr || container == nullptr || container->isDragAndDropActive() || i < 0)
        return;
    // Dragging a row that is not highlighted selects it first. Ctrl adds it to rows of the same
    // kind; otherwise it replaces them.
    if (mHighlighted.count(i) == 0)
    {
        const std::int32_t kind = KindOf(i);
        // A row of the other kind never joins: presets and songs are not dragged together.
        if (!event.mods.isCtrlDown() || kind != mSelectionKind)
            mHighlighted.clear();
        mHighlighted.insert(i);
        mFocusedIndex = i;
        mSelectionKind = kind;
        UpdateItemStates();
    }
    // Clears any list of presets left from before. With the flag false a receiver asks
    // GetDraggedPresets, which reads the rows of this drag.
    mDraggedEntriesFilled = false;
    mDraggedEntries.clear();
    // The clipboard carries the dragged rows: MoveDraggedItems and GetDraggedPresetCount read them
    // from there. A drag therefore replaces what was copied before.
    mController->CopyEntries(std::set<int>(mHighlighted.begin(), mHighlighted.end()));
    // Remembered because another playlist may be current by the time of the drop, and the drop
    // must then paste instead of move.
    mDragSourcePlaylist = mController->currentPlaylist;

    std::int32_t offsetY = 0;
    const juce::Image image = CreateDragImage(i, offsetY);
    const juce::Point<int> grabbed = event.mouseDownPosition.roundToInt();
    // JUCE wants the image's offset from the pointer, hence the minus signs. With rows 2, 3 and 4
    // highlighted, each 30 high, and row 3 grabbed at (12, 8), offsetY is 30 and the offset is
    // (-12, -38), so row 3 stays under the pointer.
    const juce::Point<int> offset(-grabbed.x, -offsetY - grabbed.y);
    container->startDragging(juce::String(kDragDescription), this, juce::ScaledImage(image), false,
                             &offset);
}

// Paints the highlighted rows under each other without the gaps between them. offsetY returns the
// height of the highlighted rows above the grabbed one. Stale indices are skipped in both loops,
// so the measured height matches what is drawn.
juce::Image PlaylistComponent::CreateDragImage(std::int32_t grabbed, std::int32_t& offsetY)
{
    offsetY = 0;
    std::int32_t height = 0;
    for (const std::int32_t index : mHighlighted)
    {
        if (index < 0 || index >= GetItemCount())
            continue;
        const std::int32_t h = mItems[static_cast<std::size_t>(index)]->getHeight();
        height += h;
        if (index < grabbed)
            offsetY += h;
    }
    const std::int32_t width = grabbed >= 0 && grabbed < GetItemCount()
                                   ? mItems[static_cast<std::size_t>(grabbed)]->getWidth()
                                   : getWidth();
    // A null image is returned when there is nothing to draw.
    if (width <= 0 || height <= 0)
        return {};
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The inner block ends the Graphics object before the alpha of the finished image is
        // changed.
        juce::Graphics g(image);
        std::int32_t y = 0;
        for (const std::int32_t index : mHighlighted)
        {
            if (index < 0 || index >= GetItemCount())
                continue;
            Button& row = *mItems[static_cast<std::size_t>(index)];
            // Restores origin and clip region after the row, so y can be counted from the top of
            // the image for the next one.
            juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(0, y);
            g.reduceClipRegion(0, 0, row.getWidth(), row.getHeight());
            row.PaintSmartComponent(g);
            y += row.getHeight();
        }
    }
    image.multiplyAllAlphas(kDragImageAlpha);
    return image;
}

// Counts the clipboard that DragItems filled. Dragged songs give 0, so receivers of presets see
// nothing to take.
int32_t PlaylistComponent::GetDraggedPresetCount()
{
    return mSelectionKind == kPresets ? static_cast<int32_t>(mController->clipboard.size()) : 0;
}

// Reads the preset files of the highlighted rows from disk, in row order. A file that cannot be
// read is logged and left out, so the result can be shorter than GetDraggedPresetCount.
std::vector<DraggedPreset> PlaylistComponent::GetDraggedPresets()
{
    std::vector<DraggedPreset> presets;
    if (mSelectionKind != kPresets)
        return presets;
    const std::vector<PlaylistEntry>& entries = mController->entries;
    for (const std::int32_t index : mHighlighted)
    {
        const bool valid = index > 0 && static_cast<std::size_t>(index) < entries.size();
        DraggedPreset entry;
        entry.mPath = valid ? entries[static_cast<std::size_t>(index)].preset.filePath : "";
        if (!PresetData::ReadPresetFile(entry.mPath, entry.mPreset,
                                        PresetData::eRead_CheckAgainstFileSystem |
                                            PresetData::eRead_UpdateDerived))
        {
            CLog::Log(kPlaylists, LogLevel::Error, "Preset ", entry.mPath, " could not be read");
            continue;
        }
        presets.push_back(std::move(entry));
    }
    return presets;
}

// Gives the file of the first highlighted row. Index 0 yields no path, as it is taken for a song
// header.
std::string PlaylistComponent::GetDraggedPresetPath()
{
    if (GetDraggedPresetCount() == 0 || mHighlighted.empty())
        return {};
    const std::int32_t index = *mHighlighted.begin();
    const std::vector<PlaylistEntry>& entries = mController->entries;
    if (index <= 0 || static_cast<std::size_t>(index) >= entries.size())
        return {};
    return entries[static_cast<std::size_t>(index)].preset.filePath;
}

// Accepts this view's own rows and preset sources of other kinds. A drag from another component
// that carries kDragDescription is refused, because its rows belong to that view's selection.
bool PlaylistComponent::isInterestedInDragSource(const SourceDetails& details)
{
    juce::Component* source = details.sourceComponent.get();
    if (source == nullptr)
        return false;
    if (source == this)
        return true;
    return dynamic_cast<IPresetDragSource*>(source) != nullptr &&
           details.description.toString() != kDragDescription;
}

void PlaylistComponent::itemDragMove(const SourceDetails& details)
{
    // Set before the drop index is computed: GetSnappedDropIndex snaps songs to song boundaries
    // only while this flag is on.
    mPlaylistFlagA = true;
    juce::Component* sourceComponent = details.sourceComponent.get();
    if (sourceComponent == this)
    {
        const std::int32_t i = GetSnappedDropIndex(details);
        // -2 means no place, so the line is hidden. -1 means before the first entry, so the line
        // goes to the top; otherwise it goes under row i, because dropped rows are inserted after
        // it.
        if (i < -1)
            HideDraggingLine();
        else if (i < GetItemCount())
            ShowDraggingLine(i == -1 ? 0 : mItems[static_cast<std::size_t>(i)]->getBottom());
    }
    else if (auto* source = dynamic_cast<IPresetDragSource*>(sourceComponent))
    {
        // A source that has already filled its list is counted directly; otherwise it is asked for
        // the number, which spares reading the presets during the move.
        const std::int32_t count = source->mDraggedEntriesFilled
                                       ? static_cast<std::int32_t>(source->mDraggedEntries.size())
                                       : source->GetDraggedPresetCount();
        ShowExternalDropPosition(details, count);
    }
    if (mZoomable != nullptr)
    {
        // The zoomable receives the pointer in its own coordinates, as the view is moved inside it
        // by scrolling.
        const juce::Point<int> at = mZoomable->getLocalPoint(this, details.localPosition);
        mZoomable->SetAutoScrollMode(1);
        mZoomable->OnChildDraggedY(at.y);
    }
}

// Undoes what itemDragMove set up. itemDropped calls it too, so a drop and a drag that leaves end
// in the same state.
void PlaylistComponent::itemDragExit(const SourceDetails& /*details*/)
{
    mPlaylistAnchor = -1;
    // Runs after the anchor is reset so that the lit song header goes dark again.
    UpdateItemStates();
    HideDraggingLine();
    mPlaylistFlagA = false;
    // A drag that leaves (or ends) while the frame scrolls at an edge stops the scrolling.
    if (mZoomable != nullptr)
        mZoomable->OnChildDraggedY(mZoomable->getHeight() / 2);
    repaint();
}

// Announces the drop, then moves the view's own rows or inserts presets from another source. The
// clean-up stands outside the guarded part, so it also runs when the drop throws.
void PlaylistComponent::itemDropped(const SourceDetails& details)
{
    const juce::Component::SafePointer<PlaylistComponent> self(this);
    // Holds off CenterRowInViewport until the drop and its clean-up are done.
    mPlaylistFlagB = true;
    GuardPlaylistSlot("itemDropped",
                      [this, &self, &details]
                      {
                          Signals::Emit(&mItemDropped);
                          // Listeners of ItemDropped may delete the view, so it is checked here,
                          // and again below after the controller calls.
                          if (self == nullptr)
                              return;
                          juce::Component* sourceComponent = details.sourceComponent.get();
                          if (sourceComponent == this)
                          {
                              const std::int32_t i = GetSnappedDropIndex(details);
                              if (i >= -1)
                                  MoveDraggedItems(i);
                          }
                          else if (auto* source = dynamic_cast<IPresetDragSource*>(sourceComponent))
                              InsertDroppedPresets(details, *source);
                      });
    if (self == nullptr)
        return;
    itemDragExit(details);
    setMouseCursor(juce::MouseCursor::NormalCursor);
    mPlaylistFlagB = false;
}

// Returns the row after which a drop is inserted, -1 for before the first row and -2 for no place.
// Above the middle of a row the answer is the row before it. With rows 30 high, y 70 is in the
// upper half of row 2 and gives 1, while y 80 gives 2.
std::int32_t PlaylistComponent::GetDropIndex(const SourceDetails& details, bool songAware)
{
    if (mItems.empty())
        return -2;
    const juce::Point<int> at = details.localPosition;
    bool havePrevious = false;
    std::int32_t previousBottom = 0;
    for (std::int32_t r = 0; r < GetItemCount(); ++r)
    {
        const Button* row = mItems[static_cast<std::size_t>(r)].get();
        if (row == nullptr || !row->isVisible())
            continue;
        const std::int32_t bottom = row->getBottom();
        // A row's area begins where the previous visible row ended, so a gap between rows belongs
        // to the lower one instead of giving no place.
        const std::int32_t top = std::min(havePrevious ? previousBottom : row->getY(), bottom);
        havePrevious = true;
        previousBottom = bottom;
        if (at.x < row->getX() || at.x >= row->getRight() || at.y < top || at.y >= bottom)
            continue;
        std::int32_t result = 2 * at.y < 2 * row->getY() + row->getHeight() && r > 0 ? r - 1 : r;
        // Only the upper half of the first row: songs can go before the first song.
        if (songAware && mSelectionKind == kSongs && 2 * at.y < row->getHeight())
            --result;
        return result;
    }
    // Below the last row the drop goes to the end of the list.
    if (at.y >= getHeight() || at.y >= mItems.back()->getBottom())
        return GetItemCount() - 1;
    return -2;
}

// Moves a drop of songs to the nearest song boundary, since a song cannot be put inside another.
// Presets, menu pastes outside a drag and a drop after the last row keep the plain index.
std::int32_t PlaylistComponent::GetSnappedDropIndex(const SourceDetails& details)
{
    const std::int32_t i = GetDropIndex(details, true);
    if (i < -1)
        return -2;
    if (mSelectionKind != kSongs || !mPlaylistFlagA || i == GetItemCount() - 1)
        return i;
    const std::vector<PlaylistEntry>& entries = mController->entries;
    const PlaylistSongRecord song = mController->GetSongOfEntry(i);
    const auto count = static_cast<std::int32_t>(entries.size());
    // b becomes the header of the song under the pointer and n the next header after it. When the
    // entry has no song with a valid position, b is the first header in the list.
    std::int32_t b = -1;
    if (song.position >= 0)
        for (std::int32_t j = 0; j < count && b == -1; ++j)
            if (entries[static_cast<std::size_t>(j)].isSongHeader &&
                entries[static_cast<std::size_t>(j)].song.position == song.position)
                b = j;
    std::int32_t n = -1;
    for (std::int32_t j = 0; j < count; ++j)
    {
        if (!entries[static_cast<std::size_t>(j)].isSongHeader)
            continue;
        if (b == -1)
            b = j;
        else if (j > b)
        {
            n = j;
            break;
        }
    }
    // In the last song there is no next header and both results below become b - 1. The place
    // after the last song is reached through the early return for the last row.
    if (n == -1)
        n = b;
    if (b == -1)
        return -2;
    // With headers at rows 0, 4 and 8 and rows 30 high, the second song runs from 120 to 240. At y
    // 150 its start is nearer and the result is 3, before the song; at y 190 the next start is
    // nearer and the result is 7, after it.
    const std::int32_t py = details.localPosition.y;
    // Before the song under the pointer when its start is nearer, else before the next one.
    return RowTop(n) - py > py - RowTop(b) ? b - 1 : n - 1;
}

void PlaylistComponent::MoveDraggedItems(std::int32_t index)
{
    IPlaylistController& controller = *mController;
    if (mSelectionKind == kPresets)
    {
        // Rows dragged from a playlist that is no longer current are pasted into this one; within
        // the same playlist they are moved.
        if (controller.currentPlaylist != mDragSourcePlaylist)
            controller.PasteCopiedElements(index, {});
        else
        {
            std::vector<PlaylistPresetRecord> moved;
            moved.reserve(controller.clipboard.size());
            for (const PlaylistEntry& entry : controller.clipboard)
                moved.push_back(entry.preset);
            controller.MovePresets(CurrentRow(), controller.entries, moved, index);
        }
    }
    else if (mSelectionKind == kSongs)
    {
        // Snapping has left index on the last entry of the song in front of the gap, or on -1, so
        // songs are placed by that song's position and not by an entry index.
        const std::int32_t target = controller.GetSongOfEntry(index).position;
        const std::vector<PlaylistSongRecord> moved =
            controller.CollectSongs(std::set<int>(mHighlighted.begin(), mHighlighted.end()));
        controller.MoveSongs(CurrentRow(), controller.songs, moved, target);
    }
    controller.RefreshIfCurrentListed();
}

void PlaylistComponent::InsertDroppedPresets(const SourceDetails& details,
                                             IPresetDragSource& source)
{
    std::int32_t i = GetSnappedDropIndex(details);
    if (i < -1)
        return;
    // Song snapping can give the place before the first song; presets go after its header.
    i = std::max(i, 0);
    std::vector<DraggedPreset> dragged;
    if (source.mDraggedEntriesFilled)
    {
        // The filled list is taken over and the flag reset, so the same presets cannot be dropped
        // a second time from it.
        dragged = std::move(source.mDraggedEntries);
        source.mDraggedEntries.clear();
        source.mDraggedEntriesFilled = false;
    }
    else
        dragged = source.GetDraggedPresets();
    if (dragged.empty())
        return;
    std::vector<PlaylistPresetToAdd> presets;
    presets.reserve(dragged.size());
    for (DraggedPreset& preset : dragged)
        presets.push_back({std::move(preset.mPreset), std::filesystem::path(preset.mPath)});
    // The name is copied before AddPresets, so MoveLastPresets still gets the playlist that was
    // added to.
    const std::string playlist = mController->currentPlaylist;
    // Works in two steps: the presets are added to the playlist, then the last ones are moved
    // behind entry i. Three presets dropped at 5 lead to a move of the last 3 to 5, so the count
    // must match the number added.
    mController->AddPresets(presets, CurrentRow(), -1);
    mController->MoveLastPresets(playlist, static_cast<int>(presets.size()), i);
}

// Lights up the header of the song that would receive the presets and draws the line at the place
// of insertion. The header goes through mPlaylistAnchor, so the user's own selection is left
// alone.
void PlaylistComponent::ShowExternalDropPosition(const SourceDetails& details,
                                                 std::int32_t /*count*/)
{
    const std::int32_t i = GetDropIndex(details, true);
    std::int32_t header = -1;
    if (i >= 0)
    {
        const PlaylistSongRecord song = mController->GetSongOfEntry(i);
        const std::vector<PlaylistEntry>& entries = mController->entries;
        // Looks for the header with the song's position; a negative position skips the search and
        // no header is lit.
        for (std::size_t j = 0; song.position >= 0 && j < entries.size(); ++j)
            if (entries[j].isSongHeader && entries[j].song.position == song.position)
            {
                header = static_cast<std::int32_t>(j);
                break;
            }
    }
    mPlaylistAnchor = header;
    UpdateItemStates();
    if (i < 0)
    {
        mPlaylistAnchor = -1;
        HideDraggingLine();
    }
    else if (i + 1 < GetItemCount())
        ShowDraggingLine(RowTop(i + 1));
    else
        ShowDraggingLine(mItems.back()->getBottom());
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
