/*
 * Shows the info of the current or selected presets in a panel of editors and turns what the user
 * changes there back into an edit of the same presets. Data runs from the controller through
 * mModel's record into ShowInfo, and back through SaveChanges, which compares the boxes with the
 * record they were filled from. UpdateInfo first saves an edit still open, and a finished
 * SaveChanges calls UpdateInfo again; mSaving keeps the two from running into each other.
 * UpdateAfterChildrenLoading binds the editors and InitAfterAllGUILoaded the popup and the shared
 * characteristic lists, and both have to run before the panel can show and save everything.
 */
#include "PresetBrowser/page/PresetInfoViewer.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "PresetBrowser/save/BrowserCombobox.h"
#include "Vocabulary/TypeTaxonomy.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/TextBox.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kRequester = "preset-viewer";

/** The set names and the shared lists they are picked from, in their order. */
constexpr std::pair<const char*, const char*> kSetNames[] = {
    {"Styles", "Characteristics Set Styles"},
    {"Genres", "Characteristics Set Genres"},
    {"Characteristics", "Characteristics Set Characteristics"},
};

// Takes the four ASCII blanks off both ends. The bytes of a multi-byte UTF-8 character are never
// equal to one of them, so no character is cut. " Pad \n" ends with first 1 and last 4, which
// gives "Pad"; a text of blanks alone moves first up to last and gives an empty text.
std::string Trimmed(const std::string& text)
{
    const auto blank = [](unsigned char c)
    { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && blank(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && blank(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// The set of characters a box accepts: the name characters, the extra ones when asked for, and
// `more` for a single case such as the "*" of a modified preset's name.
juce::String Characters(bool extra, const char* more = "")
{
    return ToJuceString(PresetInfoViewer::kNameCharacters) +
           (extra ? ToJuceString(PresetInfoViewer::kExtraCharacters) : juce::String()) +
           ToJuceString(more);
}

/** What the user types into a field is restricted; the stored value it shows is committed as it
    stands, whatever characters it holds (a library names its presets freely). Tab or a click
    elsewhere ends an edit as Return does: nothing typed is dropped. */
void RestrictTyping(TextBox& box, int32_t length, bool extra)
{
    box.SetInputRestrictions(length, Characters(extra));
    box.SetRestrictTypedTextOnly(true);
    box.SetEndEditOnFocusLoss(true);
}

/** Whether a field's text is the stored value as the box shows it (bytes that are no UTF-8
    dropped). */
bool ShowsStored(const std::string& text, const std::string& stored)
{
    // The second comparison covers a stored value with invalid bytes: the box shows it without
    // them, so the texts differ although nothing was typed. Without it, saving would take the
    // untouched field for an edit and rewrite the value.
    return text == stored || text == TextBoxJuceText(stored).toStdString();
}

/** A field's text as the edit gives it: the stored value itself when the field still shows it,
    else the typed text trimmed of blanks. */
std::string EditedText(const std::string& text, const std::string& stored)
{
    // A stored " Pad " keeps its blanks as long as the box still shows it; typing "Pad 2 " gives
    // "Pad 2".
    return ShowsStored(text, stored) ? stored : Trimmed(text);
}

/** The number of characters (code points) of a UTF-8 text. */
int CharacterCount(const std::string& text)
{
    // juce::String counts code points and not bytes, so an accented letter of two UTF-8 bytes
    // counts as one against the length limits.
    return ToJuceString(text).length();
}

// Flattens the lists of all types into one sorted list. A name that stands under two types appears
// twice, as nothing removes duplicates.
std::vector<std::string> AllNames(const CharacteristicLists& lists)
{
    std::vector<std::string> names;
    for (const auto& [type, list] : lists)
        names.insert(names.end(), list.begin(), list.end());
    std::stable_sort(names.begin(), names.end());
    return names;
}

/** The popup's button `index` offered with that text and answer. */
void Offer(MessagePopup& popup, std::size_t index, const char* text, std::function<bool()> answer)
{
    // The slot is the popup's own, so the writes below change the popup itself. Its button may be
    // null; the answer is stored all the same.
    IMessagePopup::ButtonSlot& slot = popup.GetButtonSlot(index);
    if (slot.mButton != nullptr)
    {
        slot.mButton->SetText(text);
        slot.mButton->ShowComponent();
        slot.mButton->setVisible(true);
    }
    // Replaces the answer of the question asked before in this slot. An "Ok" that once stood for
    // deleting must not run that again under a later message.
    slot.mCallback = std::move(answer);
    slot.mCloses = true;
}

// An empty title leaves the popup's title as it is. The message goes to the popup itself and also
// to its message child, when it has one.
void SetPopupTexts(MessagePopup& popup, const std::string& title, const std::string& message)
{
    if (!title.empty())
        if (DeclarativeUI::SmartComponent* titleChild = popup.GetTitle())
            titleChild->SetText(title);
    if (DeclarativeUI::SmartComponent* messageChild = popup.GetMessage())
    {
        messageChild->setVisible(true);
        messageChild->SetText(message);
    }
    popup.SetMessage(message);
}
} // namespace

// Throws when the manager has no browser controller, so a panel that exists was built with one.
// mModel is built from *mBrowser, and members are initialised in the order of their declaration,
// so mBrowser has to stay declared before mModel.
PresetInfoViewer::PresetInfoViewer(const std::string& name, IPresetManager& presetManager)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mPresetManager(presetManager)
    , mBrowser(&presetManager.GetPresetBrowserControllerOrThrow())
    , mModel(*mBrowser, presetManager)
{
    // Paired with RemoveListener in the destructor; the manager must not be left with a pointer to
    // a destroyed panel.
    mPresetManager.AddListener(this);
    RegisterSignal("Save", &mSave);
    RegisterSignal("SaveAs", &mSaveAs);
    RegisterSignal("DisableEdit", &mDisableEdit);

    // A slot's failure is logged; it never reaches the emitting widget.
    const auto guarded = [this](const char* slot, auto body)
    {
        // The body is copied into the returned lambda, but of the slot's name only the pointer is
        // kept. The name therefore has to be a literal, or something else that outlives the slot.
        return [this, slot, body](auto... args)
        {
            try
            {
                body(args...);
            }
            catch (const std::exception& error)
            {
                CLog::Log("gui", LogLevel::Error, "[PresetInfoViewer] ", getName().toStdString(),
                          ": slot ", slot, " failed: ", error.what());
            }
        };
    };
    using TextInt = void(const std::string&, int32_t);
    RegisterSlot<TextInt>("AddOrRemoveCharacteristicsView",
                          guarded("AddOrRemoveCharacteristicsView",
                                  [this](const std::string& item, int32_t state)
                                  {
                                      // The toggle has to reach the lists before the save, because
                                      // SaveChanges reads the selected names and the pending
                                      // changes from them.
                                      AddOrRemoveCharacteristicsView(item, state);
                                      SaveChanges();
                                  }));
    RegisterSlot<TextInt>("AddOrRemoveCharacteristicsSet",
                          guarded("AddOrRemoveCharacteristicsSet",
                                  [this](const std::string& item, int32_t state)
                                  {
                                      AddOrRemoveCharacteristicsSet(item, state);
                                      SaveChanges();
                                  }));
    RegisterSlot<void()>("UpdateInfo", guarded("UpdateInfo", [this] { UpdateInfo(); }));
    // The text and the number of the event are ignored: whatever it reports, the panel is loaded
    // anew.
    RegisterSlot<TextInt>(
        "component-event",
        guarded("component-event", [this](const std::string&, int32_t) { UpdateInfo(); }));
    RegisterSlot<void()>("SaveChanges", guarded("SaveChanges", [this] { SaveChanges(); }));
    RegisterSlot<void(int32_t)>(
        "SavePreset", guarded("SavePreset", [this](int32_t value) { SavePreset(value); }));
    RegisterSlot<void()>("delete-preset", guarded("delete-preset", [this] { AskDeletePresets(); }));
    RegisterSlot<void()>("SaveAndLoadNextPreset", guarded("SaveAndLoadNextPreset",
                                                          [this]
                                                          {
                                                              // The save works on the record shown, which the step
                                                              // replaces, so it comes first. Its result is not
                                                              // looked at: the step follows a refused save too.
                                                              SaveChanges();
                                                              Browser().StepAndLoad(1);
                                                          }));
    RegisterSlot<void(int32_t)>(
        "ToggleEdit", guarded("ToggleEdit", [this](int32_t value) { SetEditMode(value != 0); }));
}

PresetInfoViewer::~PresetInfoViewer()
{
    mPresetManager.RemoveListener(this);
}

// The XML node and the shared store are not used. A null manager is turned into an exception here,
// because the constructor takes a reference.
std::unique_ptr<PresetInfoViewer> PresetInfoViewer::Create(const XmlNode*, const std::string& name,
                                                           DeclarativeUI::SShared&,
                                                           IPresetManager* presetManager)
{
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    return std::make_unique<PresetInfoViewer>(name, *presetManager);
}

// Asks the manager on every call instead of using mBrowser, and throws when there is no
// controller.
PresetBrowserController& PresetInfoViewer::Browser() const
{
    return mPresetManager.GetPresetBrowserControllerOrThrow();
}

// The rows selected in the attached view, or the model's own selection while no view is attached.
// Callers compare it with 2: below that the panel follows the current preset, from 2 on the
// selected rows.
std::int32_t PresetInfoViewer::SelectedRowCount() const
{
    const PresetBrowserController& browser = Browser();
    const std::size_t count = browser.mBrowserView != nullptr
                                  ? browser.mBrowserView->GetSelectedResultRows().size()
                                  : browser.mModel.mSelectedRows.size();
    return static_cast<std::int32_t>(count);
}

// Null when no preset is current. The pointer leads into the current preset, so fetch it again
// after anything that may change that preset rather than keeping it.
const PresetDataId* PresetInfoViewer::CurrentIdentity() const
{
    const PresetData* current = mPresetManager.GetCurrentPreset();
    return current != nullptr ? &current->id : nullptr;
}

// Tests the same field from which UpdateInfo fills hiddenInBrowser. Without a current preset the
// answer is false.
bool PresetInfoViewer::IsCurrentHidden() const
{
    const PresetDataId* identity = CurrentIdentity();
    return identity != nullptr && identity->playlistPreset != 0;
}

bool PresetInfoViewer::IsShortNameInstrument() const
{
    const PresetDataId* identity = CurrentIdentity();
    return identity != nullptr && identity->instrumentId == kShortNameInstrument;
}

// ---------------------------------------------------------------------------------------------
// Building.

void PresetInfoViewer::UpdateAfterChildrenLoading()
{
    // The cast makes a child of that name but of another type count as missing. The panel cannot
    // work without this list, hence the exception.
    mCharacteristicsView =
        dynamic_cast<SmartFilledComponent*>(FindChildByName(kCharacteristicsView, true));
    if (mCharacteristicsView == nullptr)
        throw std::runtime_error("Mandatory component preset_viewer_characteristics for the "
                                 "characteristics not found");

    const bool soundDesign = mPresetManager.IsSoundDesignMode();
    // Finds, restricts and registers one text box. A missing box throws when it is required and
    // gives null otherwise, so the pointer of an optional editor has to be tested wherever it is
    // used.
    const auto editor = [this](const char* name, int32_t length, bool extra, bool enabled,
                               bool required) -> TextBox*
    {
        auto* box = dynamic_cast<TextBox*>(FindChildByName(name, true));
        if (box == nullptr)
        {
            if (required)
                throw std::runtime_error(std::string("Mandatory component ") + name + " not found");
            return nullptr;
        }
        RestrictTyping(*box, length, extra);
        // A box that starts disabled has its edit ended first, so it is not left active while it
        // takes no input.
        if (!enabled)
            box->CommitAndDeactivate();
        box->setEnabled(enabled);
        // From here on the end of an edit in this box arrives in onSmartComponentTextEditEnded,
        // which saves it.
        box->AddListener(this);
        return box;
    };
    const auto selector = [this](const char* name, int32_t length, bool extra)
    {
        auto* combo = dynamic_cast<BrowserCombobox*>(FindChildByName(name, true));
        if (combo == nullptr)
            throw std::runtime_error(std::string("Mandatory component ") + name + " not found");
        // The selectors start disabled; SetEditMode enables them once it is known that the presets
        // may be edited.
        combo->setEnabled(false);
        combo->AddListener(this);
        // A combo may have no text box of its own; then there is nothing to restrict, and the
        // combo is still usable.
        if (TextBox* box = combo->GetTextBox())
            RestrictTyping(*box, length, extra);
        return combo;
    };
    mCommentsEditor = editor(kCommentsEditor, 250, true, true, true);
    mNameEditor = editor(kNameEditor, kNameLength, false, true, true);
    mDesignerEditor = editor(kDesignerEditor, 21, false, true, true);
    // The one editor that may be absent. It starts enabled in sound-design mode alone, and
    // SetEditMode tests the same mode later.
    mArtistEditor = editor(kArtistEditor, 21, false, soundDesign, false);
    mTypeSelector = selector(kTypeSelector, 20, true);
    mPackSelector = selector(kPackSelector, kBankLength, false);
    mPlaylistTitle = FindChildByName(kPlaylistTitle, true);
}

void PresetInfoViewer::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    // The popup and the lists belong to the shared components, not to this panel, which keeps mere
    // pointers to them.
    mMessagePopup = &shared.GetRequiredComponentAs<MessagePopup>("MessagePopup", kRequester, "");
    // Emptied first, so that a second run does not list each set twice.
    mSets.clear();
    for (const auto& [set, component] : kSetNames)
    {
        auto& list = shared.GetRequiredComponentAs<SmartFilledComponent>(component, kRequester, "");
        list.SetItemsCharacterSet(kNameCharacters);
        mSets.emplace_back(set, &list);
    }
    LoadCharacteristicCatalogue();
}

void PresetInfoViewer::InitAsynchronouslyAtTheEnd()
{
    // The record comes first, as CanEdit reads its keys and its factory flag. UpdateInfo returns
    // early while no view is attached; the second call then still brings the editors into a
    // defined state.
    UpdateInfo();
    UpdateEditState();
}

void PresetInfoViewer::LoadCharacteristicCatalogue()
{
    // Loading anew also drops the "add" entries that FillCharacteristicSets appended to these
    // lists.
    mCatalogue.clear();
    mCatalogue = Browser().GetCharacteristicsByType();
}

// ---------------------------------------------------------------------------------------------
// Showing.

bool PresetInfoViewer::SavePendingEdit()
{
    // The edit belongs to the presets shown until now, so it is saved before they go: after a
    // click that takes no focus (a filter), the editor is still focused with its text typed;
    // after a click on another result row, the row took the focus, but the editor's focus loss
    // is told from the message loop, after the release that changed the selection. Either way
    // the edit ends here, as its focus loss would end it, and is not reported again.
    for (TextBox* box : {mNameEditor, mDesignerEditor, mArtistEditor, mCommentsEditor})
        if (box != nullptr && (box->HasPendingEdit() || box->HasUncommittedEdit()))
        {
            // Has to be known before the edit ends, since SaveChanges copies the flag into the
            // edit and then resets it. The text is read from the editor itself because what was
            // typed may not be committed yet. The loop stops at the first box with an open edit:
            // SaveChanges commits and reads all the editors, so one pass covers them.
            mArtistCleared =
                box == mArtistEditor && Trimmed(box->GetEditor().getText().toStdString()).empty();
            // When the box ends its own edit, nothing more is to be done here; in the other cases
            // the save is called directly.
            if (box->HasUncommittedEdit() && box->EndEditOnOutsideClick())
                return true;
            return SaveChanges();
        }
    return false;
}

// Fills the panel from the current preset when fewer than two rows are selected, and otherwise
// from the merged rows of the selection. An edit still open is saved before the record it belongs
// to is replaced.
void PresetInfoViewer::UpdateInfo()
{
    PresetBrowserController& browser = Browser();
    if (browser.mBrowserView == nullptr)
        return;
    // During a save the editors are already committed and being applied, so their edits are not
    // looked for again.
    if (!mSaving)
        SavePendingEdit();
    if (SelectedRowCount() < 2)
    {
        PresetInfoRecord record;
        // Without a current preset the record stays blank, and the panel shows empty fields.
        if (const PresetDataId* identity = CurrentIdentity())
        {
            PresetBrowserModel& model = browser.mModel;
            record.name = identity->name;
            record.instrumentKey = std::to_string(identity->instrumentId);
            record.comment = identity->comment;
            record.typeName = identity->type;
            record.typeKey = model.GetTypeKey(identity->type);
            record.subtypeName = identity->subtype;
            record.subtypeKey = model.GetSubtypeKey(identity->subtype, identity->type);
            record.packName = identity->pack;
            record.packKey = model.GetPackKey(identity->pack, mPresetManager.IsSoundDesignMode());
            record.liked = identity->isFavorite ? "1" : "0";
            record.designer = identity->soundDesigner;
            record.artist = identity->artist;
            record.factory = identity->isFactory;
            record.hiddenInBrowser = identity->playlistPreset != 0;
            record.characteristics = identity->characteristics;
        }
        const PlaylistController* playlists = browser.mPlaylistController.get();
        // -1 stands for no playlist entry; the test below it turns away negative numbers, numbers
        // past the end and the headers of songs.
        const std::int32_t entry = playlists != nullptr ? playlists->current : -1;
        if (entry >= 0 && static_cast<std::size_t>(entry) < playlists->entries.size() &&
            !playlists->entries[static_cast<std::size_t>(entry)].isSongHeader)
        {
            const std::string entryName =
                playlists->entries[static_cast<std::size_t>(entry)].preset.name;
            // The current entry may name another preset than the one loaded. Its path and title
            // are taken only when the names agree and are not empty.
            if (!entryName.empty() && entryName == record.name)
            {
                // With a path in the record, LoadCurrentPreset finds the catalogue row by path and
                // name instead of by pack, instrument and flags.
                record.filePath = playlists->GetCurrentEntryPath();
                if (mPlaylistTitle != nullptr)
                    mPlaylistTitle->SetText(playlists->GetSongOfEntry(entry).name + ": " +
                                            entryName);
            }
        }
        mModel.LoadCurrentPreset(record);
    }
    else
    {
        std::vector<std::string> keys;
        const std::vector<PresetResultRow>& rows = browser.mModel.mResultRows;
        // A row number outside the result list is passed over, so there can be fewer keys than
        // selected rows: rows 2, 5 and 12 of a list of 10 give two keys.
        for (const std::int32_t row : browser.mBrowserView->GetSelectedResultRows())
            if (row >= 0 && static_cast<std::size_t>(row) < rows.size())
                keys.push_back(std::to_string(rows[static_cast<std::size_t>(row)].key));
        mModel.GetRecord().LoadFromPresetKeys(browser.mModel.mCatalogue, keys);
    }
    if (ShowInfo(mModel.GetRecord()))
    {
        // Every reload sets the edit mode anew from what the presets now shown allow.
        mEditing = CanEdit();
        UpdateEditState();
    }
}

// The text an empty box displays. A mixed field is empty in the record, so with several presets
// this hint tells the user why nothing stands there.
void PresetInfoViewer::SetEditorsPlaceholder(const std::string& nameText,
                                             const std::string& otherText)
{
    if (mNameEditor != nullptr)
        mNameEditor->SetEmptyText(nameText);
    for (TextBox* box : {mDesignerEditor, mArtistEditor, mCommentsEditor})
        if (box != nullptr)
            box->SetEmptyText(otherText);
    for (BrowserCombobox* combo : {mTypeSelector, mPackSelector})
        if (combo != nullptr && combo->GetTextBox() != nullptr)
            combo->GetTextBox()->SetEmptyText(otherText);
}

bool PresetInfoViewer::ShowInfo(const PresetInfoRecord& shown)
{
    // The record may be the model's own, which a fill can reload.
    const PresetInfoRecord record = shown;
    // Goes by the number of keys in the record. A single preset brings its characteristics along
    // in the record; for several they are queried.
    if (record.presetKeys.size() < 2)
    {
        SetEditorsPlaceholder("", "");
        FillCharacteristicsView(record.characteristics);
        FillCharacteristicSets(record.characteristics);
    }
    else
    {
        // With three keys the name box shows the multiple-selection text followed by " (3)", the
        // other boxes the text alone.
        SetEditorsPlaceholder(std::string(kMultipleSelection) + " (" +
                                  std::to_string(record.presetKeys.size()) + ")",
                              kMultipleSelection);
        // -1 lies outside the keys, so the query covers all the presets shown and not a single
        // one.
        const CharacteristicLists lists = mModel.GetCharacteristics(-1);
        FillCharacteristicsView(lists);
        FillCharacteristicSets(lists);
    }
    const auto show = [](TextBox* box, const std::string& text)
    {
        if (box != nullptr)
            box->SetText(text);
    };
    show(mNameEditor, record.name);
    show(mDesignerEditor, record.designer);
    show(mArtistEditor, record.artist);
    show(mCommentsEditor, record.comment);
    if (mTypeSelector != nullptr)
    {
        // Text and remembered type are emptied together. SaveChanges reads the remembered type,
        // and one left from the preset shown before would otherwise be given to all the selected
        // presets.
        if (record.IsMixed(PresetInfoRecord::kTypeKeyBit) ||
            record.IsMixed(PresetInfoRecord::kSubtypeKeyBit))
        {
            mTypeSelector->SetText("");
            mTypeSelector->mRememberedType.clear();
        }
        else
        {
            // The combo shows the narrower name, and mRememberedType keeps the type it belongs to,
            // which the text alone would not tell. Type "Bass" with subtype "Sub" shows "Sub" and
            // remembers "Bass"; without a subtype both are "Bass".
            mTypeSelector->SetText(record.subtypeName.empty() ? record.typeName
                                                              : record.subtypeName);
            mTypeSelector->mRememberedType = record.typeName;
        }
    }
    if (mPackSelector != nullptr)
        mPackSelector->SetText(record.IsMixed(PresetInfoRecord::kPackKeyBit) ? ""
                                                                             : record.packName);
    repaint();
    return true;
}

// The lists for a refill without a new record: from the record for one preset or none, from the
// catalogue for several.
CharacteristicLists PresetInfoViewer::ShownCharacteristics()
{
    return mModel.GetRecord().presetKeys.size() >= 2 ? mModel.GetCharacteristics(-1)
                                                     : mModel.GetRecord().characteristics;
}

void PresetInfoViewer::FillCharacteristicsView(const CharacteristicLists& lists)
{
    if (mCharacteristicsView == nullptr)
        return;
    const std::vector<std::string> names = AllNames(lists);
    // The view holds just the characteristics the presets have, so the same names serve as its
    // items and as the selected ones.
    mCharacteristicsView->FillItems(names, SelectedRowCount() >= 2, true);
    mCharacteristicsView->UpdateItemStates(names, false);
}

void PresetInfoViewer::FillCharacteristicSets(const CharacteristicLists& lists)
{
    const std::vector<std::string> names = AllNames(lists);
    // With two or more rows selected the lists are asked to record toggles; SaveChanges collects
    // those later through GetChanges.
    const bool recording = SelectedRowCount() >= 2;
    for (const auto& [set, list] : mSets)
    {
        // A set without an entry in the catalogue is passed over and keeps the items it had.
        const auto found = mCatalogue.find(set);
        if (found == mCatalogue.end())
            continue;
        std::vector<std::string>& items = found->second;
        const std::string addEntry = list->GetAddEntryName();
        // `items` refers to mCatalogue itself, so an appended entry stays there until the next
        // load. Looking at the last item keeps a second fill from appending it again.
        if (mAddEntry && (items.empty() || items.back() != addEntry))
            items.push_back(addEntry);
        list->FillItems(items, recording, true);
        list->UpdateItemStates(names, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Editing.

bool PresetInfoViewer::CanEdit()
{
    const PresetInfoRecord& record = mModel.GetRecord();
    // One factory preset among several is enough to block the edit of all of them outside
    // sound-design mode. In the other cases the controller's answer about the current preset
    // decides.
    if (record.presetKeys.size() >= 2 && record.factory && !mPresetManager.IsSoundDesignMode())
        return false;
    return Browser().IsCurrentPresetOverwritable();
}

void PresetInfoViewer::UpdateEditState()
{
    // The identity carries no edit lock of its own here, and the controller never locks.
    SetEditMode(CanEdit());
    if (IsCurrentHidden() && mPackSelector != nullptr)
        mPackSelector->setEnabled(false);
}

void PresetInfoViewer::RestrictNameEditor(bool editing)
{
    if (mNameEditor == nullptr)
        return;
    // The limit follows the instrument of the current preset, so it has to be set again when
    // another preset becomes current; OnCurrentPresetChanged does that.
    const int32_t length = IsShortNameInstrument() ? kShortNameLength : kNameLength;
    // While showing, the name may carry the modified marker.
    if (editing)
        mNameEditor->SetInputRestrictions(length, Characters(false));
    else
        mNameEditor->SetInputRestrictions(length + 1, Characters(false, "*"));
}

// Switches the editors on or off according to the mode, the number of keys, the hidden flag and
// sound-design mode. It leaves mEditing alone; callers that change the mode set that themselves.
void PresetInfoViewer::SetEditMode(bool editable)
{
    const bool hidden = IsCurrentHidden();
    const std::size_t keys = mModel.GetRecord().presetKeys.size();
    // Exactly one key: a name typed for several presets would be meant for all of them, and with
    // no key there is no catalogue row to rename.
    if (mNameEditor != nullptr)
        mNameEditor->setEnabled(editable && keys == 1 && !hidden);
    if (mPackSelector != nullptr)
        mPackSelector->setEnabled(editable && !hidden);
    for (juce::Component* component : std::initializer_list<juce::Component*>{
             mCommentsEditor, mTypeSelector, mCharacteristicsView, mDesignerEditor})
        if (component != nullptr)
            component->setEnabled(editable);
    // The artist is the sound designers' field.
    if (mArtistEditor != nullptr)
        mArtistEditor->setEnabled(editable && mPresetManager.IsSoundDesignMode());
    // The lists are refilled only when the last element has to appear or go. Repeated calls with
    // the same mode then leave the toggles as they are and save a query when several presets are
    // shown.
    if (mCharacteristicsView != nullptr &&
        mCharacteristicsView->GetSettings().mLastElement != editable)
    {
        mCharacteristicsView->SetLastElementShown(editable);
        const CharacteristicLists lists = ShownCharacteristics();
        FillCharacteristicsView(lists);
        FillCharacteristicSets(lists);
    }
    if (editable)
    {
        RestrictNameEditor(true);
        if (mPackSelector != nullptr && mPackSelector->GetTextBox() != nullptr)
            mPackSelector->GetTextBox()->SetInputRestrictions(kBankLength, Characters(false));
    }
    else
    {
        // Emitted at each call with `editable` false, also when the panel was not editable before.
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "DisableEdit", &mDisableEdit);
    }
}

void PresetInfoViewer::OnCurrentPresetChanged()
{
    // With several rows selected the panel shows the selection and not the current preset, so a
    // change of the latter does not concern it.
    if (SelectedRowCount() > 1 || mNameEditor == nullptr)
        return;
    // A load ends after the list's selection changed: the panel shows what was loaded.
    if (!mSaving)
        UpdateInfo();
    // After UpdateInfo, whose SetEditMode may have set the editing limit, and before the text: a
    // name of full length with its "*" needs the one extra place.
    RestrictNameEditor(false);
    if (const PresetDataId* identity = CurrentIdentity())
        mNameEditor->SetText(identity->name);
    mNameEditor->repaint();
}

void PresetInfoViewer::onSmartComponentTextEditEnded(DeclarativeUI::SmartComponent* component,
                                                     bool accepted)
{
    if (!accepted)
    {
        // An abandoned edit saves nothing; the focus goes back to the result list, if it was still
        // in this panel.
        FocusResultListIfInside();
        return;
    }
    // Tells an artist the user has deliberately emptied from one that is empty because it was
    // never filled or differs between the presets. Only the end of an edit in the artist box
    // itself sets it.
    mArtistCleared =
        component != nullptr && component == mArtistEditor && mArtistEditor->GetBoxText().empty();
    SaveChanges();
}

void PresetInfoViewer::FocusResultListIfInside()
{
    juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    // Focus that already sits outside the panel was put there by the user and must not be pulled
    // to the list.
    if (focused == nullptr || (focused != this && !isParentOf(focused)))
        return;
    if (IPresetBrowserView* view = Browser().mBrowserView)
        view->FocusResultList();
}

// Ends the edits of all the boxes, those inside the two combos included. Each may report its end
// and so call SaveChanges again, which is why mSaving has to be set before this runs.
void PresetInfoViewer::CommitAll()
{
    for (TextBox* box :
         {mNameEditor, mTypeSelector != nullptr ? mTypeSelector->GetTextBox() : nullptr,
          mPackSelector != nullptr ? mPackSelector->GetTextBox() : nullptr, mDesignerEditor,
          mArtistEditor, mCommentsEditor})
        if (box != nullptr)
            box->CommitAndDeactivate();
}

// Commits the editors, checks lengths, creates missing pack and type rows, builds the edited
// record, has the controller check the target, saves the characteristics and applies the edit to
// each key. A refused name or bank shows the old record again and returns false. True means the
// edit was carried out; a preset that failed on the way is logged and does not change the result.
bool PresetInfoViewer::SaveChanges()
{
    PresetBrowserController& browser = Browser();
    if (!browser.IsBrowserAttached() || mModel.GetRecord().presetKeys.empty())
        return false;
    // Without its editors (a panel whose children were never bound) there is nothing to apply.
    if (mNameEditor == nullptr || mCommentsEditor == nullptr || mDesignerEditor == nullptr ||
        mTypeSelector == nullptr || mPackSelector == nullptr)
        return false;
    // Committing the editors reports their edits again: this pass applies them.
    if (mSaving)
        return false;
    // Restores the flag at every return and also when an exception leaves the method.
    const juce::ScopedValueSetter<bool> guard(mSaving, true);

    // A copy, because refreshing the results can reload the model's record while the old values
    // are still needed for comparing and for going back.
    const PresetInfoRecord shown = mModel.GetRecord();
    PresetBrowserModel& model = browser.mModel;
    const bool soundDesign = mPresetManager.IsSoundDesignMode();
    const std::int32_t selected = SelectedRowCount();
    CommitAll();

    const std::string packText = EditedText(mPackSelector->GetComboText(), shown.packName);
    // The modified preset's marker goes; a stored name that ends with it stays as it is.
    std::string name = EditedText(mNameEditor->GetBoxText(), shown.name);
    // For a stored "Lead" the box may show "Lead*". That differs from the stored name, so the star
    // goes, and the second call finds "Lead" again: the edit is no rename.
    if (name != shown.name && !name.empty() && name.back() == '*')
        name = EditedText(name.substr(0, name.size() - 1), shown.name);
    // A typed name or bank beyond what the field takes (a stored one was longer) is refused,
    // never cut.
    const int nameLimit = IsShortNameInstrument() ? kShortNameLength : kNameLength;
    std::string tooLong;
    if (name != shown.name && CharacterCount(name) > nameLimit)
        tooLong =
            "This preset name cannot be longer than " + std::to_string(nameLimit) + " characters.";
    else if (packText != shown.packName && CharacterCount(packText) > kBankLength)
        tooLong =
            "This bank name cannot be longer than " + std::to_string(kBankLength) + " characters.";
    // This stands before any pack or type row is created, so unlike the refusal by CheckSaveTarget
    // further down it has no rows to remove.
    if (!tooLong.empty())
    {
        ShowSaveError("Operation canceled", tooLong);
        ShowInfo(shown);
        return false;
    }

    // 0 stands for no pack and becomes an empty key text below. The call may add a row, hence the
    // refresh of the selector after it.
    const std::int32_t packKey =
        packText.empty() ? 0 : model.GetOrInsertPackKey(packText, soundDesign);
    mPackSelector->RefreshItems();

    std::string type = mTypeSelector->mRememberedType;
    std::string subtype = Trimmed(mTypeSelector->GetComboText());
    if (type.empty() && !subtype.empty())
    {
        const PresetDataId* identity = CurrentIdentity();
        // A remembered type takes precedence. Without one, the mapping is asked which type the
        // shown name belongs to for the current instrument, with 0 when no preset is current; the
        // answer is remembered for the next save.
        if (const std::optional<std::string> found =
                LookupTypeNameMapping(identity != nullptr ? identity->instrumentId : 0, subtype))
        {
            type = *found;
            mTypeSelector->mRememberedType = type;
        }
    }
    // Without a subtype the combo shows the type itself, so "Bass" read back under the type "Bass"
    // means no subtype.
    if (subtype == type)
        subtype.clear();
    if (!type.empty())
    {
        // The type's row comes first, as the subtype is looked up and inserted under it.
        model.GetOrInsertTypeKey(type);
        if (!subtype.empty())
            model.GetOrInsertSubtypeKey(subtype, type);
    }
    if (TextBox* box = mTypeSelector->GetTextBox())
        box->CommitAndDeactivate();
    mTypeSelector->RefreshItems();
    mTypeSelector->SetText(subtype.empty() ? type : subtype);

    PresetInfoRecord edited;
    edited.name = name;
    mNameEditor->SetText(name);
    const std::string comment = mCommentsEditor->GetBoxText();
    // The comment is not trimmed as the other fields are: blanks and line breaks at its ends stay
    // as they were typed.
    edited.comment = ShowsStored(comment, shown.comment) ? shown.comment : comment;
    edited.typeName = type;
    edited.typeKey = model.GetTypeKey(type);
    edited.subtypeName = subtype;
    edited.subtypeKey = model.GetSubtypeKey(subtype, type);
    // Without a key the name goes too, and the key falls back to the type's row of the empty name:
    // if that row has key 42, the text is "42". Without a type no row is asked for and the key
    // stays empty.
    if (edited.subtypeKey.empty())
    {
        edited.subtypeName.clear();
        // The type's presets without a subtype refer to its row of the empty name.
        const std::int32_t emptyKey = type.empty() ? 0 : model.GetOrInsertSubtypeKey("", type);
        edited.subtypeKey = emptyKey > 0 ? std::to_string(emptyKey) : std::string();
    }
    // For several presets, a type without any subtype key is dropped whole, so that the edit does
    // not carry one half of the pair.
    if (selected >= 2 && edited.subtypeKey.empty())
    {
        edited.typeName.clear();
        edited.typeKey.clear();
    }
    edited.packName = packText;
    edited.packKey = packKey >= 1 ? std::to_string(packKey) : std::string();
    mPackSelector->SetText(packText);
    edited.designer = EditedText(mDesignerEditor->GetBoxText(), shown.designer);
    // Without the editor the artist stays empty in the edit and the cleared flag false, so it is
    // not taken for an order to clear.
    if (mArtistEditor != nullptr)
    {
        edited.artist = EditedText(mArtistEditor->GetBoxText(), shown.artist);
        edited.artistCleared = mArtistCleared;
    }
    // The flag holds for one save; left set, it would clear the artist with the next edit of any
    // other field.
    mArtistCleared = false;
    // The like of the current preset, unless the edit is of the preset shown before another
    // one became current (an edit a row click ended): that one keeps its own.
    const PresetDataId* identity = CurrentIdentity();
    // The record carries no identity to compare, so name and pack together decide whether the
    // current preset is the one shown.
    const bool shownIsCurrent =
        identity != nullptr && identity->name == shown.name && identity->pack == shown.packName;
    // The record can supply the like only when it holds one value: an empty or a mixed one falls
    // back to the current preset's flag.
    if (!shownIsCurrent && !shown.liked.empty() && !shown.IsMixed(PresetInfoRecord::kLikedBit))
        edited.liked = shown.liked;
    else
        edited.liked = identity != nullptr && identity->isFavorite ? "1" : "0";
    edited.presetKeys = shown.presetKeys;
    edited.instrumentKey = shown.instrumentKey;
    edited.factory = shown.factory;

    const std::pair<std::int32_t, const std::string*> fields[] = {
        {PresetInfoRecord::kNameBit, &edited.name},
        {PresetInfoRecord::kTypeKeyBit, &edited.typeKey},
        {PresetInfoRecord::kTypeNameBit, &edited.typeName},
        {PresetInfoRecord::kSubtypeKeyBit, &edited.subtypeKey},
        {PresetInfoRecord::kSubtypeNameBit, &edited.subtypeName},
        {PresetInfoRecord::kPackKeyBit, &edited.packKey},
        {PresetInfoRecord::kPackNameBit, &edited.packName},
        {PresetInfoRecord::kDesignerBit, &edited.designer},
        {PresetInfoRecord::kArtistBit, &edited.artist},
        {PresetInfoRecord::kCommentBit, &edited.comment},
    };
    // A field that was mixed and is still empty was left alone and keeps its bit. Designers "A"
    // and "B" are shown as an empty box: untouched, the bit goes along with the edit; with "C"
    // typed, the edit holds "C" and no bit.
    for (const auto& [bit, field] : fields)
        if (shown.IsMixed(bit) && field->empty())
            edited.SetMixed(bit);
    mLastEdit = edited;

    const PresetInfoEdit target = edited.ToEdit();
    PresetInfoEdit current = shown.ToEdit();
    // The shown preset itself may be rewritten in place, a factory one in sound-design mode too;
    // a name or bank of another preset stays refused.
    current.allowFactoryOverwrite =
        target.name == shown.name && (target.packName.empty() || target.packName == shown.packName);
    std::string message;
    if (!browser.CheckSaveTarget(target, current, message))
    {
        // The bank and type rows the check was given go with it: no empty user bank of a
        // refused name stays behind (a "Factory" one would be offered as a user bank).
        browser.DeleteUnreferencedRows(false);
        mPackSelector->RefreshItems();
        ShowSaveError("Operation canceled", message);
        ShowInfo(shown);
        return false;
    }

    PendingChanges pending;
    // Sets without changes get no entry, so an empty `pending` means that nothing was toggled.
    for (const auto& [set, list] : mSets)
        if (!list->GetChanges().empty())
            pending[set] = list->GetChanges();
    bool characteristicsSaved = false;
    // One preset is linked to exactly the chosen names, so they are saved each time; several
    // presets change by `pending` alone and are skipped without it. The test of mSets matters:
    // with no lists bound, nothing would be chosen and a single preset would lose all its
    // characteristics.
    if (!mSets.empty() && (selected < 2 || !pending.empty()))
    {
        CharacteristicLists chosen;
        for (const auto& [set, list] : mSets)
        {
            const std::vector<std::string> names = list->GetSelectedNames();
            if (!names.empty())
                chosen[set] = names;
        }
        mModel.SaveCharacteristics(chosen, pending);
        // The save may have added names, and FillCharacteristicSets takes its items from this
        // catalogue, so it is loaded before the fills.
        LoadCharacteristicCatalogue();
        FillCharacteristicsView(chosen);
        FillCharacteristicSets(chosen);
        characteristicsSaved = true;
    }

    for (const std::string& key : shown.presetKeys)
    {
        // Caught for each key, so that one preset that fails does not keep the edit from the
        // remaining ones.
        try
        {
            browser.ApplyPresetInfoEdit(target, key, characteristicsSaved);
        }
        catch (const std::exception& error)
        {
            CLog::Log("Preset", LogLevel::Error, "[PresetInfoViewer] the edit of preset ", key,
                      " failed: ", error.what());
        }
    }
    // After all the keys: a bank or type can lose its last preset through the edit, and only now
    // is that certain.
    browser.DeleteUnreferencedRows(false);

    browser.Refilter(false);
    if (edited.IsMixed(PresetInfoRecord::kNameBit))
    {
        browser.RefreshResults(true, selected < 2);
    }
    else
    {
        // The lock covers just the refresh, and the listeners are told once it is off. mSaving is
        // still set, so a report that reaches OnCurrentPresetChanged does not reload the panel;
        // the UpdateInfo further down does that.
        mPresetManager.SetInfoEditLock(true);
        browser.RefreshResults(true, true);
        mPresetManager.SetInfoEditLock(false);
        mPresetManager.NotifyListeners();
    }
    if (IsCurrentHidden())
    {
        mPresetManager.SetPresetModified(true);
        mPresetManager.PostNotification(IPresetManager::eNotify_CurrentPresetChanged);
    }
    // The panel shows the presets as they are now.
    UpdateInfo();
    FocusResultListIfInside();
    return true;
}

void PresetInfoViewer::SavePreset(std::int32_t value)
{
    if (value == 0)
        return;
    // Outside edit mode there are no fields to apply, so the signal goes out directly, with the
    // refresh left on.
    if (!mEditing)
    {
        mPresetManager.SetSkipRefreshOnSave(false);
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "Save", &mSave);
        return;
    }
    // A refused edit ends here, and no "Save" follows it.
    if (!SaveChanges())
        return;
    // SaveChanges has already refreshed the results. The flag is raised for the time of the signal
    // alone, so that later saves refresh again.
    mPresetManager.SetSkipRefreshOnSave(true);
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "Save", &mSave);
    mPresetManager.SetSkipRefreshOnSave(false);
}

// ---------------------------------------------------------------------------------------------
// Deleting and messages.

void PresetInfoViewer::AskDeletePresets()
{
    PresetBrowserController& browser = Browser();
    if (!browser.IsBrowserAttached())
        return;
    if (mEditing)
    {
        // Puts the stored values back into the boxes: text not yet saved is given up before the
        // question about deleting.
        ShowInfo(mModel.GetRecord());
        mEditing = false;
        UpdateEditState();
    }
    if (mMessagePopup == nullptr)
        return;
    mMessagePopup->SetType(IMessagePopup::kTypeDelete);
    if (CanEdit())
    {
        // Copied, because the answer comes later and the record may show other presets by then.
        const std::vector<std::string> keys = mModel.GetRecord().presetKeys;
        if (keys.empty())
            return;
        const std::string message = "Are you sure you want to delete " +
                                    std::to_string(keys.size()) + " preset" +
                                    (keys.size() > 1 ? "s" : "") + "?";
        SetPopupTexts(*mMessagePopup, "", message);
        Offer(*mMessagePopup, 0, "Ok",
              [this, keys]
              {
                  // Exactly the presets the question named: the rows that hold them now.
                  PresetBrowserController& controller = Browser();
                  PresetBrowserModel& model = controller.mModel;
                  // Rows can move while the question is open, so the selection is rebuilt from the
                  // keys. A key that no longer has a row in the results is passed over: with one
                  // of three filtered out, two rows are selected.
                  model.mSelectedRows.clear();
                  for (std::size_t i = 0; i < model.mResultRows.size(); ++i)
                      if (std::find(keys.begin(), keys.end(),
                                    std::to_string(model.mResultRows[i].key)) != keys.end())
                          model.mSelectedRows.push_back(static_cast<std::int32_t>(i));
                  controller.DeleteSelectedPresets();
                  return true;
              });
        Offer(*mMessagePopup, 1, "Cancel", [] { return true; });
    }
    else
    {
        SetPopupTexts(*mMessagePopup, "", "You are not allowed to delete the selected presets");
        Offer(*mMessagePopup, 0, "Ok", [] { return true; });
    }
    mMessagePopup->OpenComponent();
}

void PresetInfoViewer::ShowSaveError(const std::string& title, const std::string& message)
{
    // Without a popup the message goes to the log, so the reason for a refusal is not lost.
    if (mMessagePopup == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "[PresetInfoViewer] ", title, ": ", message);
        return;
    }
    mMessagePopup->SetType(IMessagePopup::kTypeInfo);
    SetPopupTexts(*mMessagePopup, title, message);
    Offer(*mMessagePopup, 0, "Ok", [] { return true; });
    mMessagePopup->OpenComponent();
}

// ---------------------------------------------------------------------------------------------
// Characteristics.

void PresetInfoViewer::AddOrRemoveCharacteristicsView(const std::string& name, std::int32_t state)
{
    if (mCharacteristicsView == nullptr)
        return;
    mCharacteristicsView->OnItemToggled(state > 0, name, false, false);
    // Without sets there is nothing to rebuild the view from, and the toggle alone stands.
    if (mSets.empty())
        return;
    std::vector<std::string> names;
    for (const auto& [set, list] : mSets)
    {
        // The sets decide what the view shows: it is refilled with the names selected in them,
        // sorted together as AllNames does.
        const std::vector<std::string> selected = list->GetSelectedNames();
        names.insert(names.end(), selected.begin(), selected.end());
    }
    std::stable_sort(names.begin(), names.end());
    mCharacteristicsView->FillItems(names, SelectedRowCount() >= 2, false);
    mCharacteristicsView->UpdateItemStates(names, false);
}

// Carries a toggle over to the sets and then brings all their buttons in line with the names
// selected in the view.
void PresetInfoViewer::AddOrRemoveCharacteristicsSet(const std::string& name, std::int32_t state)
{
    if (mCharacteristicsView == nullptr)
        return;
    const std::vector<std::string> shown = mCharacteristicsView->GetSelectedNames();
    for (const auto& [set, list] : mSets)
    {
        const std::vector<std::string> names = list->GetNames();
        // Only a set that lists the name is told, so the others record no change for a name they
        // do not hold.
        if (std::find(names.begin(), names.end(), name) != names.end())
            list->OnItemToggled(state > 0, name, false, false);
    }
    for (const auto& [set, list] : mSets)
    {
        for (int32_t i = 0; i < list->GetItemCount(); ++i)
        {
            if (EditableButton* item = list->GetItem(i))
            {
                // Compared by text, so a name that stands in two sets gets the same state in both.
                item->SetToggleState(std::find(shown.begin(), shown.end(), item->GetText()) !=
                                     shown.end());
                item->repaint();
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Keys.

bool PresetInfoViewer::keyPressed(const juce::KeyPress& key)
{
    // Returning false leaves the key to other components. The shortcuts work in sound-design mode
    // alone and while the panel is visible.
    if (!mPresetManager.IsSoundDesignMode() || !isVisible())
        return false;
    return HandleKey(key.getTextCharacter());
}

bool PresetInfoViewer::HandleKey(juce::juce_wchar character)
{
    // Characters are compared as typed, so a capital "Q" is not taken for "q".
    switch (character)
    {
        case 'q':
        {
            const bool can = CanEdit();
            // The editors are touched only when the mode really changes.
            if (can != mEditing)
            {
                mEditing = can;
                UpdateEditState();
            }
            if (mPackSelector != nullptr && mPackSelector->GetTextBox() != nullptr)
                mPackSelector->GetTextBox()->SetActive(false);
            return true;
        }
        case 'z':
            // Saved before mEditing is lowered: a finished save ends in UpdateInfo, which sets
            // mEditing from CanEdit again.
            SaveChanges();
            if (mEditing || CanEdit())
            {
                mEditing = false;
                UpdateEditState();
            }
            return true;
        case 'd':
            // Steps without calling SaveChanges first, unlike the SaveAndLoadNextPreset slot.
            Browser().StepAndLoad(1);
            return true;
        default:
            return false;
    }
}
} // namespace Kestavo::JuceKestavoLib
