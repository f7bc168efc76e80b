/*
 * Shows the playlist controller's playlists as a column of row buttons and turns clicks, context
 * menus, popups and drags on them into controller calls. The controller owns the list and the
 * current playlist; the rows are built from it in the same order, so a row's index is also the
 * playlist's index. Highlighting is worked out afresh from the selection, the drop hover and the
 * current playlist whenever item states are updated. A drag over the rows passes through enter,
 * move, a hover timer and then drop or exit, which share the hover fields. Menus, popups and file
 * choosers can outlive the component, so code running after them checks a SafePointer first.
 */
#include "userpreset_views/PlaylistsMenu.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/page/IPresetDragSource.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/JuceText.h"
#include "userpreset_views/PlaylistComponent.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/ITextInputPopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Runs the body at once and logs a std::exception under the slot's name instead of passing it to
// the caller. The noexcept means that anything thrown of another type ends in std::terminate, so
// bodies must throw only types derived from std::exception.
template <class Body> void GuardMenuSlot(const char* slot, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::Log(kGui, LogLevel::Error, "[PlaylistsMenu] ", slot, " failed: ", error.what());
    }
}
} // namespace

// A long playlist name is cut with an ellipsis, so the row keeps the size its menu gives it.
PlaylistDetailComponent::PlaylistDetailComponent(const std::string& name,
                                                 const PlaylistRow& playlist)
    : Button(name, true)
    , mPlaylist(playlist)
{
    SetHitEverywhere(true);
    SetText(playlist.name);
    GetTextPart().SetEllipsize(true);
}

// The signals are registered before the first emission, and the menu enters itself in the
// controller before asking for the reload. A controller may be absent, which is why later methods
// test mController.
PlaylistsMenu::PlaylistsMenu(const std::string& name, IPresetManager* presetManager,
                             IPlaylistController* controller, PresetBrowserController* browser)
    : UserPresetsViewBase(name)
    , mController(controller)
    , mPresetManager(presetManager)
    , mBrowser(browser)
    , mMenuChooser([this](const juce::PopupMenu& menu)
                   { return DeclarativeUI::ShowMenuModally(menu, this); })
{
    mDrawSeparators = false;
    RegisterSignalsAndSlots();
    if (mController != nullptr)
    {
        mController->playlistsMenu = this;
        if (!mController->currentPlaylist.empty())
        {
            // Emitted here for whatever is connected already; menuShowsCurrent then makes
            // InitAfterAllGUILoaded emit it a second time, when the whole GUI exists.
            Signals::Emit(&mOpenPlaylistsView);
            mController->menuShowsCurrent = true;
        }
        mController->ReloadPlaylists();
    }
    if (mBrowser != nullptr)
        mBrowser->mUserPresetViews.Add(this);
}

PlaylistsMenu::~PlaylistsMenu()
{
    // The pointer is cleared only while it still names this menu: a menu created later has put
    // itself there, and wiping it would cut that one off.
    if (mController != nullptr && mController->playlistsMenu == this)
        mController->playlistsMenu = nullptr;
    stopTimer();
    if (mBrowser != nullptr)
        mBrowser->mUserPresetViews.Remove(this);
}

// Builds the menu from the manager's browser controller, then reads the XML attributes. The row
// icon attributes are only stored here; RebuildItems applies them to each row it makes, so they
// have to be set before the rows are built.
std::unique_ptr<PlaylistsMenu> PlaylistsMenu::Create(const XmlNode* node, const std::string& name,
                                                     IPresetManager* presetManager,
                                                     DeclarativeUI::SShared& shared)
{
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& browser = presetManager->GetPresetBrowserControllerOrThrow();
    auto menu = std::make_unique<PlaylistsMenu>(name, presetManager,
                                                browser.mPlaylistController.get(), &browser);
    ReadAttributes(*menu, node, shared);
    menu->mItemIconAttributes = Button::GetIconAttribute(node, shared);
    return menu;
}

void PlaylistsMenu::RegisterSignalsAndSlots()
{
    RegisterSignal<void()>("OpenPlaylistsView", &mOpenPlaylistsView);
    RegisterSignal<void()>("OpenAllSoundsView", &mOpenAllSoundsView);
    // Leaving the playlists clears menuShowsCurrent first, so the posted layout no longer marks
    // the current playlist's row. RebuildItems(false) keeps the rows and only lays them out.
    RegisterSlot<void()>("ExitPlaylists",
                         [this]
                         {
                             if (mController == nullptr)
                                 return;
                             mController->menuShowsCurrent = false;
                             if (mController->playlistsMenu == nullptr)
                                 return;
                             // The message may run after the menu is destroyed; the SafePointer is
                             // then null and nothing happens.
                             const juce::Component::SafePointer<PlaylistsMenu> self(this);
                             juce::MessageManager::callAsync(
                                 [self]
                                 {
                                     if (self != nullptr)
                                         self->RebuildItems(false);
                                 });
                         });
    RegisterSlot<void()>("RenameCurrentPlaylist",
                         [this]
                         {
                             if (mController != nullptr)
                                 GuardMenuSlot("RenameCurrentPlaylist", [this]
                                               { ShowRenamePopup(mController->currentPlaylist); });
                         });
    RegisterSlot<void()>("DeleteCurrentPlaylist",
                         [this]
                         {
                             if (mController != nullptr)
                                 GuardMenuSlot("DeleteCurrentPlaylist", [this]
                                               { ConfirmDelete(mController->currentPlaylist); });
                         });
    RegisterSlot<void()>(
        "ExportCurrentPlaylist",
        [this]
        {
            if (mController != nullptr)
                GuardMenuSlot("ExportCurrentPlaylist",
                              [this] { ExportPlaylist(RowOf(mController->currentPlaylist)); });
        });
    // The result list tells of its drag's end from its mouse-up, before the drag's own drop
    // reaches this menu: the hover is cleared afterwards, or a drop on a row would find none.
    RegisterSlot<void()>("DragEnded",
                         [this]
                         {
                             const juce::Component::SafePointer<PlaylistsMenu> self(this);
                             juce::MessageManager::callAsync(
                                 [self]
                                 {
                                     if (self == nullptr)
                                         return;
                                     self->HideDraggingLine();
                                     self->ClearHover();
                                     self->UpdateItemStates();
                                 });
                         });
}

// The first listed playlist with this name, compared exactly. An unlisted name, or no controller,
// still yields a usable row: {name, -1}. Callers that hold only a name go through here to get the
// row as it is listed at that moment.
PlaylistRow PlaylistsMenu::RowOf(const std::string& name) const
{
    if (mController != nullptr)
        for (const PlaylistRow& row : mController->playlists)
            if (row.name == name)
                return row;
    return {name, -1};
}

// Null for an index outside the rows as well as for an item of another class, so callers can pass
// an unchecked hover index.
PlaylistDetailComponent* PlaylistsMenu::GetRow(std::int32_t index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return dynamic_cast<PlaylistDetailComponent*>(mItems[static_cast<std::size_t>(index)].get());
}

// The rows are built before the view is opened and the focus is applied, so that both find the
// menu filled. The controller's focused entry is set again because the widgets that display it may
// have come into being only now.
void PlaylistsMenu::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    UserPresetsViewBase::InitAfterAllGUILoaded(shared);
    setVisible(true);
    if (mController == nullptr)
        return;
    RebuildItems(true);
    if (mController->menuShowsCurrent)
    {
        Signals::Emit(&mOpenPlaylistsView);
        mController->SetFocusedEntry(mController->focused, false);
    }
}

// With `rebuild` the rows are replaced by one per playlist of the controller; without it they stay
// and are only laid out. A caller that goes on using a row after a rebuild must look it up again.
void PlaylistsMenu::RebuildItems(bool rebuild)
{
    if (rebuild)
    {
        RemoveAllItems();
        // The index referred to the old rows and could now point at a different playlist.
        mSelectedIndex = -1;
        if (mController != nullptr)
        {
            const std::string prefix = getName().toStdString() + "_Item_";
            for (const PlaylistRow& row : mController->playlists)
            {
                // GetItemCount() is read before the row is added, so names count from zero: a menu
                // named "List" gets "List_Item_0", "List_Item_1" and so on.
                auto item = std::make_unique<PlaylistDetailComponent>(
                    prefix + std::to_string(GetItemCount()), row);
                if (mItemIconAttributes.mPresent)
                    item->SetIconAttributes(mItemIconAttributes);
                AddItem(std::move(item));
            }
        }
    }
    LayoutChildren();
}

// Stacks the visible rows from the top and fits the menu's own height to them. With scale 1, item
// height 30 and spacing 4, three rows start at 0, 34 and 68, and the menu becomes 98 high. Hidden
// rows take no space.
void PlaylistsMenu::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const float s = GetRenderScale();
    // The cast drops the fraction: scale 1.5 and item height 21 give 31.5, hence rows of 31
    // pixels.
    const std::int32_t h = static_cast<std::int32_t>(s * static_cast<float>(mItemHeight));
    const std::int32_t spacing = static_cast<std::int32_t>(s * mItemSpacing);
    const juce::Font font = GetTextPart().GetFont();
    std::int32_t y = 0;
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
    {
        Button& row = *mItems[static_cast<std::size_t>(i)];
        if (!row.isVisible())
            continue;
        row.GetTextPart().SetFont(font);
        row.GetTextPart().SetFontSize(GetTextPart().GetFontSize());
        row.setBounds(0, y, getWidth(), h);
        row.repaint();
        y += h;
        // No spacing follows the last item, so the menu ends at that row's bottom edge.
        if (i != GetItemCount() - 1)
            y += spacing;
    }
    // An empty list keeps the height of one row instead of collapsing to zero. The height is set
    // only when it differs, so a layout that has settled causes no further resizing.
    const std::int32_t height = std::max(y, h);
    if (height > 0 && height != getHeight())
        SetHeight(height);
    UpdateItemStates();
    repaint();
}

// The first rule that applies decides: an explicit selection, then the row under a drag, then the
// current playlist while the menu shows it. With mSelectedIndex 2 and a drag over row 0, only row
// 2 counts as selected.
bool PlaylistsMenu::IsItemSelected(std::int32_t index)
{
    if (mSelectedIndex >= 0)
        return index == mSelectedIndex;
    if (mDropHoverActive)
        return index == mDropHoverIndex;
    if (mController == nullptr || !mController->menuShowsCurrent ||
        mController->currentPlaylist.empty())
        return false;
    // The controller's list can be shorter than the rows until they are rebuilt; a row beyond its
    // end is simply not selected.
    if (index < 0 || static_cast<std::size_t>(index) >= mController->playlists.size())
        return false;
    return mController->GetPlaylist(index).name == mController->currentPlaylist;
}

// A non-negative index overrides the other highlights until it is reset; a negative one hands the
// decision back to the drop hover and the current playlist.
void PlaylistsMenu::SelectedPlaylistChanged(int index)
{
    if (index == mSelectedIndex)
        return;
    mSelectedIndex = index;
    UpdateItemStates();
}

void PlaylistsMenu::OpenPlaylistsView()
{
    Signals::Emit(&mOpenPlaylistsView);
}

// Makes the row's playlist current; a playlist with an empty name is ignored. Reached by a click
// and also by the hover timer during a drag.
void PlaylistsMenu::OnItemClicked(std::int32_t index)
{
    if (mController != nullptr && index >= 0 &&
        static_cast<std::size_t>(index) < mController->playlists.size())
    {
        // A copy, so the name stays valid even if the call below changes the controller's list.
        const std::string name = mController->GetPlaylist(index).name;
        if (!name.empty())
            mController->SetCurrentPlaylist(name);
    }
    LayoutChildren();
}

// A right click opens the context menu, a left click without a drag opens the playlist. The
// explicit selection is dropped in both cases, so the highlight follows the current playlist
// again.
void PlaylistsMenu::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                            const juce::MouseEvent& event)
{
    const std::int32_t index = IndexOfItem(component);
    auto* row = dynamic_cast<Button*>(component);
    mSelectedIndex = -1;
    const juce::Component::SafePointer<PlaylistsMenu> self(this);
    if (event.mods.isRightButtonDown())
    {
        if (row != nullptr && index >= 0)
        {
            // The context menu runs inside this call, and the choice made there can remove the row
            // or the whole menu. Each has its own guard, since the row may go while the menu
            // stays.
            const juce::Component::SafePointer<Button> alive(row);
            OnItemRightClicked(row);
            if (self == nullptr)
                return;
            // The pointer may have left the row while the context menu was open, so the row is
            // told explicitly; otherwise it could keep its mouse-over look.
            if (alive != nullptr)
                alive->mouseExit(event);
        }
    }
    else if (!event.mouseWasDraggedSinceMouseDown() && index >= 0)
        OnItemClicked(index);
    if (self == nullptr)
        return;
    UpdateItemStates();
    if (mController != nullptr)
        mController->ForwardToBrowser(0, 0, 0);
}

// Lets the controller add its own entries ahead of the four standard ones, shows the menu and
// carries out the choice. All entries share one id space, so the controller's ids must differ from
// the four used here.
void PlaylistsMenu::OnItemRightClicked(Button* item)
{
    auto* row = dynamic_cast<PlaylistDetailComponent*>(item);
    if (row == nullptr || mController == nullptr)
        return;
    // Copied because the row may no longer exist once the menu returns.
    const PlaylistRow playlist = row->mPlaylist;
    juce::PopupMenu menu;
    mController->ExtendPlaylistMenu(menu, *this, playlist.name);
    menu.addItem(kRenameItem, "Rename");
    menu.addItem(kDuplicateItem, "Duplicate");
    menu.addItem(kDeleteItem, "Delete");
    menu.addItem(kExportItem, "Export");
    const juce::Component::SafePointer<PlaylistsMenu> self(this);
    const int chosen = mMenuChooser ? mMenuChooser(menu) : 0;
    if (self == nullptr)
        return;
    switch (chosen)
    {
        case kRenameItem:
            ShowRenamePopup(playlist.name);
            break;
        case kDuplicateItem:
            ShowDuplicatePopup(playlist.name);
            break;
        case kDeleteItem:
            ConfirmDelete(playlist.name);
            break;
        case kExportItem:
            ExportPlaylist(playlist);
            break;
        // Taken when nothing was chosen (0), when no chooser is set, and for ids that are not
        // among the four: nothing is done to the playlist, only the row states are refreshed.
        default:
            UpdateItemStates();
            break;
    }
}

// The part that renaming and duplicating share: a text popup prefilled with `text` that passes the
// entered text to `confirm` on Ok. Without a popup in the GUI the request is logged and dropped.
void PlaylistsMenu::ShowNamePopup(const std::string& title, const std::string& text,
                                  std::function<bool(const std::string& text)> confirm)
{
    ITextInputPopup* popup = GetTextInputPopup();
    if (popup == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error,
                  "[PlaylistsMenu::ShowNamePopup] The GUI has no TextInputPopup");
        return;
    }
    // The popup belongs to the GUI and may have served another purpose before, so title, icon,
    // message, text, restrictions and both actions are set anew each time.
    popup->SetTitle(title);
    popup->SetIcon(kRenameGlyph);
    popup->SetMessage({});
    popup->SetText(text);
    popup->SetTextRestrictions(kNameLength, kNameCharacters);
    const juce::Component::SafePointer<PlaylistsMenu> self(this);
    popup->SetOkAction(
        [self, confirm = std::move(confirm)](ITextInputPopup& input)
        {
            if (self != nullptr)
                confirm(input.GetText());
            return true;
        });
    // A cancel action left by an earlier use would otherwise run when this prompt is cancelled.
    popup->ClearCancelAction();
    popup->Show();
}

void PlaylistsMenu::ShowRenamePopup(const std::string& name)
{
    if (mController == nullptr)
        return;
    // The lambda keeps its own copy of the name. The argument can be a reference to the
    // controller's currentPlaylist, which may have changed by the time the popup is answered.
    const juce::Component::SafePointer<PlaylistsMenu> self(this);
    ShowNamePopup("Rename " + mController->GetPlaylistLabel(false), name,
                  [self, name](const std::string& text)
                  {
                      if (self != nullptr)
                          self->RenamePlaylist(name, text);
                      return true;
                  });
}

// Prefills the source's own name for the user to edit. The source row is looked up when Ok is
// pressed, not when the popup opens, so changes to the list in between are taken into account.
void PlaylistsMenu::ShowDuplicatePopup(const std::string& name)
{
    if (mController == nullptr)
        return;
    const juce::Component::SafePointer<PlaylistsMenu> self(this);
    ShowNamePopup("Duplicate " + mController->GetPlaylistLabel(false), name,
                  [self, name](const std::string& text)
                  {
                      if (self == nullptr || self->mController == nullptr)
                          return true;
                      std::string error;
                      if (!self->mController->DuplicatePlaylist(self->RowOf(name), text, error))
                          self->ShowInfoPopup("Error", error);
                      return true;
                  });
}

// Resolves the old name to its listed row first; a refusal by the controller reaches the user
// through the error text it fills in.
void PlaylistsMenu::RenamePlaylist(const std::string& oldName, const std::string& newName)
{
    if (mController == nullptr)
        return;
    std::string error;
    if (!mController->RenamePlaylist(RowOf(oldName), newName, error))
        ShowInfoPopup("Error", error);
}

// Asks before deleting; DeletePlaylist runs only from the Ok answer, after this method has
// returned.
void PlaylistsMenu::ConfirmDelete(const std::string& name)
{
    MessagePopup* popup = GetMessagePopup();
    if (popup == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error,
                  "[PlaylistsMenu::ConfirmDelete] The GUI has no MessagePopup");
        return;
    }
    const std::string message = "Are you sure you want to delete " + name + " ?";
    popup->SetType(IMessagePopup::kTypeDelete);
    if (DeclarativeUI::SmartComponent* text = popup->GetMessage())
        text->SetText(message);
    popup->SetMessage(message);
    const juce::Component::SafePointer<PlaylistsMenu> self(this);
    // The position in the array is the button slot: 0 is Cancel, 1 is Ok. The name is captured by
    // value, as the answer comes later.
    const std::pair<const char*, std::function<bool()>> answers[] = {
        {"Cancel", [] { return true; }},
        {"Ok", [self, name]
         {
             if (self != nullptr)
                 self->DeletePlaylist(name);
             return true;
         }}};
    for (std::size_t i = 0; i < IMessagePopup::kButtonCount; ++i)
    {
        IMessagePopup::ButtonSlot& slot = popup->GetButtonSlot(i);
        // Slots from 2 on get a callback without effect and are hidden, so that no button or
        // action of an earlier message remains.
        slot.mCallback = i < 2 ? answers[i].second : [] { return true; };
        slot.mCloses = true;
        if (slot.mButton != nullptr)
        {
            slot.mButton->setVisible(i < 2);
            if (i < 2)
                slot.mButton->SetText(answers[i].first);
        }
    }
    popup->OpenComponent();
}

void PlaylistsMenu::DeletePlaylist(const std::string& name)
{
    if (mController == nullptr)
        return;
    // Read before the deletion, because the controller may pick another current playlist while
    // deleting. Comparing afterwards would miss that the shown playlist was the one removed, and
    // the view would not switch to all sounds.
    const std::string current = mController->currentPlaylist;
    mController->DeletePlaylist(name);
    if (name == current)
        Signals::Emit(&mOpenAllSoundsView);
}

// Puts up a waiting message, asks for the file, exports, then closes the message or turns it into
// an error. The popup is optional: without one the export itself runs the same way.
void PlaylistsMenu::ExportPlaylist(const PlaylistRow& row)
{
    if (mController == nullptr)
        return;
    MessagePopup* popup = GetMessagePopup();
    const std::string label = mController->GetPlaylistLabel(false);
    const juce::String extension = ToJuceString(mController->GetPlaylistFileExtension());
    // The extension is appended directly to the name here and to "*" in the filter, so it must
    // bring its own dot: "Live" and ".abc" give "Live.abc" and "*.abc".
    const juce::File proposed = DeclarativeUI::ExistingStartFolder(mLastFolder)
                                    .getChildFile(ToJuceString(row.name) + extension);
    if (popup != nullptr)
    {
        popup->Prepare(IMessagePopup::kTypeInfo, "Export " + label, "Exporting, please wait . . .");
        IMessagePopup::ButtonSlot& first = popup->GetButtonSlot(0);
        first.mCallback = [] { return false; };
        if (first.mButton != nullptr)
        {
            first.mButton->SetText("Please wait");
            first.mButton->setVisible(false);
        }
        popup->OpenComponent();
    }
    DeclarativeUI::FileChooserRequest request;
    request.title = ToJuceString("Export " + label + " " + row.name);
    request.start = proposed;
    request.filter = "*" + extension;
    request.flags = juce::FileBrowserComponent::saveMode |
                    juce::FileBrowserComponent::canSelectFiles |
                    juce::FileBrowserComponent::warnAboutOverwriting;
    const juce::Component::SafePointer<PlaylistsMenu> self(this);
    // The popup can disappear independently of the menu while the file chooser is open, hence a
    // second guard.
    const juce::Component::SafePointer<MessagePopup> popupAlive(popup);
    // Without a runner the empty array is handled like a cancelled chooser: the waiting message
    // closes and nothing is written.
    const juce::Array<juce::File> chosen =
        mFileChooserRunner ? mFileChooserRunner(request) : juce::Array<juce::File>();
    if (self == nullptr)
        return;
    if (chosen.isEmpty())
    {
        if (popupAlive != nullptr)
            popupAlive->CloseComponent();
        return;
    }
    // Remembered before the export runs, so the next chooser starts in this folder even when
    // writing fails.
    mLastFolder = chosen.getFirst().getParentDirectory();
    const std::string path =
        DeclarativeUI::WithExtension(chosen.getFirst(), extension).getFullPathName().toStdString();
    const bool exported = mController->Export(row, path, row.name);
    if (popupAlive == nullptr)
        return;
    if (exported)
    {
        popupAlive->CloseComponent();
        return;
    }
    popupAlive->Prepare(IMessagePopup::kTypeError, {}, kExportFailed);
    // The error can be dismissed: the waiting popup had no button.
    IMessagePopup::ButtonSlot& ok = popupAlive->GetButtonSlot(0);
    ok.mCallback = [] { return true; };
    ok.mCloses = true;
    if (ok.mButton != nullptr)
    {
        ok.mButton->SetText("Ok");
        ok.mButton->setVisible(true);
    }
    popupAlive->OpenComponent();
}

// Starts dragging a row to reorder the playlists, with this menu as the drag source; that is how
// the drag methods below tell a reorder from dropped presets.
void PlaylistsMenu::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                              const juce::MouseEvent& event)
{
    // The distance is rounded first: 0.4 above the threshold still counts as a click, while 0.6
    // above it starts the drag.
    if (juce::roundToInt(event.mouseDownPosition.getDistanceFrom(event.position)) <= kDragThreshold)
        return;
    auto* row = dynamic_cast<Button*>(component);
    const std::int32_t index = IndexOfItem(row);
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    // Drag events keep arriving while the button is held; the check for an active drag makes sure
    // that only the first one past the threshold starts it.
    if (row == nullptr || index < 0 || container == nullptr || container->isDragAndDropActive())
        return;
    mHighlighted = {index};
    // itemDropped reads this as the index of the playlist to move.
    mFocusedIndex = index;
    UpdateItemStates();
    juce::Image image;
    // A row without an area cannot be painted into an image; the drag then starts with an empty
    // one.
    if (row->getWidth() > 0 && row->getHeight() > 0)
    {
        image = juce::Image(juce::Image::ARGB, row->getWidth(), row->getHeight(), true,
                            juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            row->PaintSmartComponent(g);
        }
        image.multiplyAllAlphas(kDragImageAlpha);
    }
    const juce::Point<int> grabbed = event.mouseDownPosition.roundToInt();
    // The negated grab point keeps the image where it was picked up: grabbed at (30, 8), it is
    // drawn 30 pixels left of and 8 above the pointer.
    const juce::Point<int> offset(-grabbed.x, -grabbed.y);
    container->startDragging(juce::String(kDragDescription), this, juce::ScaledImage(image), false,
                             &offset);
}

// Returns the index of the row after which a dragged playlist lands: -1 means before the first
// row, -2 no valid place. With rows at 0-30 and 34-64, y = 10 gives -1, y = 32 gives 0 and y = 50
// gives 1.
std::int32_t PlaylistsMenu::GetDropIndex(juce::Point<int> position) const
{
    if (mItems.empty())
        return -2;
    bool havePrevious = false;
    std::int32_t previousBottom = 0;
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
    {
        const Button* row = mItems[static_cast<std::size_t>(i)].get();
        if (row == nullptr || !row->isVisible())
            continue;
        const std::int32_t bottom = row->getBottom();
        // The gap above a row counts as part of it, so the pointer finds a target between two rows
        // too. At y = 32 the second row is hit, as its range starts at the previous bottom, 30.
        const std::int32_t top = std::min(havePrevious ? previousBottom : row->getY(), bottom);
        havePrevious = true;
        previousBottom = bottom;
        if (position.x < row->getX() || position.x >= row->getRight() || position.y < top ||
            position.y >= bottom)
            continue;
        // Compares with the row's middle in doubled units, which avoids rounding for odd heights:
        // for the row at 34, 30 high, y = 48 gives 96 < 98 (before it) and y = 49 gives 98 (after
        // it).
        return 2 * position.y < 2 * row->getY() + row->getHeight() ? i - 1 : i;
    }
    // Below the last row or the menu itself the drop goes to the end, whatever the horizontal
    // position.
    if (position.y >= getHeight() || position.y >= mItems.back()->getBottom())
        return GetItemCount() - 1;
    return -2;
}

// Accepts the menu's own rows, and preset sources that carry at least one preset. A list already
// filled in by the source takes precedence over its count.
bool PlaylistsMenu::isInterestedInDragSource(const SourceDetails& details)
{
    juce::Component* source = details.sourceComponent.get();
    if (source == nullptr)
        return false;
    if (source == this)
        return true;
    auto* presets = dynamic_cast<IPresetDragSource*>(source);
    if (presets == nullptr)
        return false;
    // A negative count is raised to 0 before the cast; as an unsigned number it would look like a
    // huge selection and be accepted.
    const std::size_t count =
        presets->mDraggedEntriesFilled
            ? presets->mDraggedEntries.size()
            : static_cast<std::size_t>(std::max<int32_t>(0, presets->GetDraggedPresetCount()));
    return count > 0;
}

// Resets both pairs: the row now under the drag, and the row whose playlist the hover timer last
// opened.
void PlaylistsMenu::ClearHover()
{
    mDropHoverActive = false;
    mDropHoverIndex = 0;
    mLastHoverActive = false;
    mLastHoverIndex = 0;
}

void PlaylistsMenu::ResetSourceCursor(const SourceDetails& details)
{
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
}

void PlaylistsMenu::itemDragEnter(const SourceDetails& /*details*/)
{
    mDropHoverActive = false;
    mDropHoverIndex = 0;
    UpdateItemStates();
}

// For a reorder, draws the insertion line; for presets, marks the row under the pointer and starts
// the countdown that opens its playlist.
void PlaylistsMenu::itemDragMove(const SourceDetails& details)
{
    juce::Component* sourceComponent = details.sourceComponent.get();
    if (sourceComponent == this)
    {
        // The line goes below the row the playlist would follow. For -1 and -2 there is no such
        // row, and it is drawn at the top.
        const std::int32_t i = GetDropIndex(details.localPosition);
        if (i >= 0 && i < GetItemCount())
            ShowDraggingLine(mItems[static_cast<std::size_t>(i)]->getBottom());
        else
            ShowDraggingLine(0);
        return;
    }
    auto* source = dynamic_cast<IPresetDragSource*>(sourceComponent);
    if (source == nullptr)
        return;
    std::int32_t hover = -1;
    for (std::int32_t i = 0; i < GetItemCount() && hover < 0; ++i)
        if (GetRow(i) != nullptr &&
            mItems[static_cast<std::size_t>(i)]->getBounds().contains(details.localPosition))
            hover = i;
    if (hover < 0)
    {
        stopTimer();
        mDropHoverActive = false;
        UpdateItemStates();
        return;
    }
    // The row the hover just opened keeps still: its playlist is shown already.
    if (mLastHoverActive && mLastHoverIndex == hover)
        return;
    mDropHoverIndex = hover;
    mDropHoverActive = true;
    UpdateItemStates();
    // Kept so that itemDropped accepts a drop only from the source that was last seen over a row.
    mDragSource = source;
    // Starting a running timer resets it, so the playlist opens only after the pointer has gone
    // kHoverMs without another move that reaches this line.
    startTimer(kHoverMs);
    sourceComponent->setMouseCursor(juce::MouseCursor::CopyingCursor);
}

// Opens the playlist under a resting drag, so its contents appear while the drag goes on. The
// timer is stopped first, making it fire once per countdown.
void PlaylistsMenu::timerCallback()
{
    stopTimer();
    if (!mDropHoverActive || mDragSource == nullptr)
        return;
    // Recorded before the playlist opens, so later moves over the same row do not start the
    // countdown again.
    mLastHoverIndex = mDropHoverIndex;
    mLastHoverActive = true;
    OnItemClicked(mDropHoverIndex);
}

// The drag may continue over another component, so the timer, cursor, line and hover are all
// reset; a timer left running would open a playlist the pointer has already left.
void PlaylistsMenu::itemDragExit(const SourceDetails& details)
{
    stopTimer();
    ResetSourceCursor(details);
    HideDraggingLine();
    ClearHover();
    UpdateItemStates();
}

// A drop from this menu reorders the playlists; one from a preset source adds to the playlist of
// the hovered row. The hover state must still be set at this point, since it names the target.
void PlaylistsMenu::itemDropped(const SourceDetails& details)
{
    // Stopped first, so that a pending hover cannot open a playlist after the drop.
    stopTimer();
    ResetSourceCursor(details);
    mLastHoverActive = false;
    mLastHoverIndex = 0;
    juce::Component* sourceComponent = details.sourceComponent.get();
    if (sourceComponent == this)
    {
        HideDraggingLine();
        if (mController != nullptr)
            mController->MovePlaylist(mFocusedIndex, GetDropIndex(details.localPosition));
        UpdateItemStates();
        return;
    }
    auto* source = dynamic_cast<IPresetDragSource*>(sourceComponent);
    PlaylistDetailComponent* row = mDropHoverActive ? GetRow(mDropHoverIndex) : nullptr;
    // Only the source the drag showed over a row, onto a playlist that still exists.
    if (mController != nullptr && row != nullptr && source != nullptr && source == mDragSource &&
        mController->PlaylistExists(row->mPlaylist.name))
    {
        // Copied because the controller calls below may lead to the rows being rebuilt.
        const PlaylistRow playlist = row->mPlaylist;
        const std::string description = details.description.toString().toStdString();
        GuardMenuSlot("itemDropped",
                      [&]
                      {
                          // A drag out of a playlist view is pasted by the controller from what it
                          // holds as copied, so no entries are read from the source here. With
                          // fixed slots this branch is not taken and the second test decides.
                          if (dynamic_cast<PlaylistComponent*>(sourceComponent) != nullptr &&
                              description == PlaylistComponent::kDragDescription &&
                              !mController->UsesFixedSlots())
                          {
                              std::vector<PlaylistSongRecord> songs;
                              mController->LoadSongs(playlist.name, songs);
                              // Pasted elements need a song to go into, so a playlist without
                              // songs gets a new one first.
                              if (songs.empty())
                              {
                                  std::string error;
                                  if (!mController->AddSong(
                                          playlist, mController->MakeNewSongName(), error, true))
                                      ShowInfoPopup("Error", error);
                              }
                              mController->PasteCopiedElements(-2, playlist.name);
                              // Only the current playlist is on display, so only then is the
                              // change announced.
                              if (playlist.name == mController->currentPlaylist)
                                  mController->PlaylistModified(playlist.name);
                          }
                          else if (description == PresetsResultList::kDragDescription)
                          {
                              std::vector<DraggedPreset> dragged;
                              if (source->mDraggedEntriesFilled)
                              {
                                  // Takes the entries over and empties the source's list with its
                                  // flag, so that its next drag cannot deliver them again.
                                  dragged = std::move(source->mDraggedEntries);
                                  source->mDraggedEntries.clear();
                                  source->mDraggedEntriesFilled = false;
                              }
                              else
                                  dragged = source->GetDraggedPresets();
                              std::vector<PlaylistPresetToAdd> presets;
                              for (DraggedPreset& preset : dragged)
                              {
                                  // Logged before the preset is moved into the list below;
                                  // afterwards its id could no longer be relied on.
                                  if (mPresetManager != nullptr)
                                      mPresetManager->LogUsageEvent("Preset", "DropInPlaylist",
                                                                    preset.mPreset.id.ToJson(), 1);
                                  presets.push_back({std::move(preset.mPreset),
                                                     std::filesystem::path(preset.mPath)});
                              }
                              if (!presets.empty())
                                  mController->AddPresets(presets, playlist, -1);
                          }
                      });
    }
    // Cleared whether or not the drop was accepted, so the next drag starts without a target or a
    // remembered source.
    mDropHoverActive = false;
    mDragSource = nullptr;
    UpdateItemStates();
}
} // namespace Kestavo::JuceKestavoLib
