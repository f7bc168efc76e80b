/*
 * Runs the "Save As" dialog: it fills its fields from a preset identity, turns the edited fields
 * back into an identity, and hands that to a listener. InitAfterAllGUILoaded has to bind the child
 * widgets before SetPresetToSave can fill them. OK and Return both enter TrySave, which passes the
 * identity through refusals and overwrite questions before Save notifies the listener. An
 * overwrite question closes this popup and continues in the shared message popup, whose answers
 * either save or reopen. Listener calls may destroy the popup, so the closing and saving paths
 * check for that before touching members again.
 */
#include "PresetBrowser/save/PresetSavePopup.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetLog.h"
#include "Preset/PresetPartNames.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "PresetBrowser/presetui/SavePopupListener.h"
#include "PresetBrowser/save/BrowserCombobox.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/ProductTable.h"
#include "Vocabulary/TypeTaxonomy.h"
#include "widgets/basic/TextBox.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// This instrument id gets the 13-character name limit; every other one gets 32.
constexpr std::int32_t kShortNameInstrument = 66;
constexpr int kShortNameLength = 13;
constexpr int kNameLength = 32;
constexpr int kBankLength = 24;
constexpr int kAuthorLength = 21;
constexpr int kTypeLength = 20;
constexpr int kCommentLength = 250;
constexpr const char* kFactoryBank = "Factory";
constexpr const char* kUserBank = "User";
constexpr const char* kCategories[] = {"Styles", "Genres", "Characteristics"};
constexpr const char* kOverwriteStart = "The preset you chose already exists";
constexpr const char* kOverwriteEnd =
    ". Are you sure you want to overwrite it ? This operation cannot be reverted.";
constexpr const char* kFactoryOverwrite =
    "You are trying to save a modified USER preset under a FACTORY preset with the SAME PRESET "
    "and BANK name. This will erase the FACTORY preset. Are you sure you want to overwrite it ? "
    "This operation cannot be reverted.";

// A missing box reads as empty text, so callers need no null check of their own.
std::string TextOf(const TextBox* box)
{
    return box != nullptr ? box->GetBoxText() : std::string();
}

// Names, authors, artists and banks use the base set; types and comments also accept the extra
// characters.
juce::String Characters(bool withExtra)
{
    juce::String characters(PresetSavePopup::kNameCharacters);
    if (withExtra)
    {
        characters += PresetSavePopup::kExtraCharacters;
    }
    return characters;
}
} // namespace

// The helper starts with an empty identity; SetPresetToSave supplies the real source preset each
// time the popup is prepared.
PresetSavePopup::PresetSavePopup(const std::string& name, IPresetManager* manager)
    : ATopLevelComponent(name, 0)
    , PresetSaveAsHelper(manager, PresetDataId{})
{
    SetResizeMode(kResizeScaled);
}

PresetSavePopup::~PresetSavePopup()
{
    // The timer goes first so that no focus callback can reach a popup that is being destroyed.
    stopTimer();
    if (mCancelButton != nullptr)
    {
        mCancelButton->RemoveListener(this);
    }
    if (mOkButton != nullptr)
    {
        mOkButton->RemoveListener(this);
    }
}

std::unique_ptr<PresetSavePopup> PresetSavePopup::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared,
                                                         IPresetManager* manager)
{
    auto popup = std::make_unique<PresetSavePopup>(name, manager);
    popup->ReadAttributes(node, name, shared);
    // Read from the element or its predefined style; without the attribute, characteristics are
    // editable.
    popup->mEditableCharacteristics =
        ReadBoolAttribute("editable-characteristics", node, shared.GetPredefinedStyle(node), true,
                          shared.GetDoubleConstants());
    return popup;
}

// Strips kWhiteSpace characters from both ends and keeps those inside. For " My Bass " with
// spaces, first is 1 and last is 7, so substr(1, 7) gives "My Bass".
std::string PresetSavePopup::Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(kWhiteSpace);
    // Text with nothing but white space has no first character to keep; without this return,
    // substr would throw on npos.
    if (first == std::string::npos)
    {
        return {};
    }
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// Children are found by the popup's own name plus a fixed suffix, so renaming the popup in the
// layout means renaming its children too. The artist box and the characteristic viewers are
// optional; any other missing or wrongly typed child throws before a listener is attached.
void PresetSavePopup::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    ATopLevelComponent::InitAfterAllGUILoaded(shared);
    const std::string name = getName().toStdString();
    const auto find = [this, &name](const char* suffix) -> SmartComponent*
    { return FindChildByName(name + suffix, true); };
    mNameEditor = dynamic_cast<TextBox*>(find(kNameSuffix));
    mAuthorEditor = dynamic_cast<TextBox*>(find(kAuthorSuffix));
    mArtistEditor = dynamic_cast<TextBox*>(find(kArtistSuffix));
    mBankSelector = dynamic_cast<BrowserCombobox*>(find(kBankSuffix));
    mTypeSelector = dynamic_cast<BrowserCombobox*>(find(kTypeSuffix));
    mCommentEditor = dynamic_cast<TextBox*>(find(kCommentSuffix));
    // Cleared first so that a repeated initialisation does not list a viewer twice.
    mViewers.clear();
    for (const char* category : kCategories)
    {
        // A category without a viewer is skipped here, and therefore also when the popup is filled
        // and when the identity is built.
        if (auto* viewer = dynamic_cast<SmartFilledComponent*>(
                FindChildByName(name + kViewerSuffix + category, true)))
        {
            viewer->SetItemsCharacterSet(kNameCharacters);
            mViewers.emplace_back(category, viewer);
        }
    }
    mCancelButton = dynamic_cast<IButton*>(find(kCancelSuffix));
    mOkButton = dynamic_cast<IButton*>(find(kOkSuffix));
    mTitle = find(kTitleSuffix);
    if (mNameEditor == nullptr || mAuthorEditor == nullptr || mBankSelector == nullptr ||
        mTypeSelector == nullptr || mCommentEditor == nullptr || mCancelButton == nullptr ||
        mOkButton == nullptr || mTitle == nullptr)
    {
        KESTAVO_THROW("Missing mandatory components in PresetSavePopup");
    }
    // The type starts as a menu choice only; typing is off until it is switched on elsewhere.
    mTypeSelector->SetTextEditing(false);
    mAuthorEditor->SetInputRestrictions(kAuthorLength, Characters(false));
    if (TextBox* typeText = mTypeSelector->GetTextBox())
    {
        typeText->SetInputRestrictions(kTypeLength, Characters(true));
    }
    mCommentEditor->SetInputRestrictions(kCommentLength, Characters(true));
    if (mArtistEditor != nullptr)
    {
        mArtistEditor->SetInputRestrictions(kAuthorLength, Characters(false));
        mArtistEditor->AddListener(this);
    }
    // The popup listens to the combo boxes, not to their inner text boxes, because they pass on
    // editing finished and Return as their own. The handlers below therefore compare against the
    // selectors.
    for (SmartComponent* child : std::initializer_list<SmartComponent*>{
             mNameEditor, mAuthorEditor, mCommentEditor, mBankSelector, mTypeSelector,
             mCancelButton, mOkButton})
    {
        child->AddListener(this);
    }
    InitPopups(shared);
}

// Loads the fields for one save. A number above 0 is a one-based part slot shown in the title; 0
// or less selects a title without a slot. Before the children are bound, only the listener and the
// source identity are stored.
void PresetSavePopup::SetPresetToSave(const PresetDataId& identity, SavePopupListener* listener,
                                      std::int32_t number)
{
    mListener = listener;
    mSourceIdentity = identity;
    // Reset on the popup's own copy; the caller's identity is untouched.
    mSourceIdentity.playlistPreset = 0;
    if (mNameEditor == nullptr)
    {
        return;
    }
    const PresetDataId& id = mSourceIdentity;
    // The limit depends on the instrument, so it is set on every call, and before the name is
    // written at the end.
    mNameEditor->SetInputRestrictions(id.instrumentId == kShortNameInstrument ? kShortNameLength
                                                                              : kNameLength,
                                      Characters(false));
    if (TextBox* bankText = mBankSelector->GetTextBox())
    {
        bankText->SetInputRestrictions(kBankLength, Characters(false));
    }
    mAuthorEditor->SetText(id.soundDesigner);
    if (mArtistEditor != nullptr)
    {
        mArtistEditor->SetText(id.artist);
    }

    std::vector<std::string> banks;
    std::map<std::string, std::vector<std::string>> characteristics;
    // A failing catalogue is logged and the popup still gets filled: with no banks the bank falls
    // back to "User", and with no characteristics the viewers keep the items they had.
    try
    {
        banks = GetBankNames();
        characteristics = GetCharacteristicValues();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "PresetSavePopup : ", error.what());
    }
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    const bool known = std::find(banks.begin(), banks.end(), id.pack) != banks.end();
    std::string bank;
    // "Factory" is offered as the target only in sound design mode; otherwise a factory preset is
    // proposed for "User". Any other bank is kept if the catalogue lists it, so an unlisted "Old
    // Bank" also becomes "User".
    if (id.pack == kFactoryBank)
    {
        bank = soundDesign ? kFactoryBank : kUserBank;
    }
    else
    {
        bank = known ? id.pack : kUserBank;
    }
    mBankSelector->SetText(bank);

    std::string title = "Save As";
    if (number > 0)
    {
        // BuildPartSlotName counts from 0, so number 3 asks for slot 2.
        title = "Save As (" + BuildPartSlotName(number - 1, id.instrumentId).second + ")";
    }
    else if (id.instrumentId == ProductTable::kHostProductId &&
             id.mode == PresetDataId::eMode_Multi)
    {
        title = "Save As " + GetInstrumentTableName(ProductTable::kHostProductId) + " Preset";
    }
    mTitle->SetText(title);

    if (!id.subtype.empty())
    {
        mTypeSelector->SetText(id.subtype);
    }
    else
    {
        mTypeSelector->mRememberedType = "Template";
        mTypeSelector->mPreviousType = "Template";
        mTypeSelector->SetText("Default");
    }
    mTypeSelector->mNewEntry = false;
    // Left empty on purpose for BuildIdentityToSave, which then derives the type from the subtype
    // text unless a type has been remembered in the meantime.
    mTypeSelector->mRememberedType.clear();

    mCommentEditor->SetText(id.comment);
    mNameEditor->SetText(id.name);

    // The selected names of all categories are merged into one list, and each viewer gets the
    // whole list to mark its items from.
    std::vector<std::string> selected;
    for (const auto& entry : id.characteristics)
    {
        selected.insert(selected.end(), entry.second.begin(), entry.second.end());
    }
    for (auto& [category, viewer] : mViewers)
    {
        const auto found = characteristics.find(category);
        if (found == characteristics.end())
        {
            continue;
        }
        // Worked on as a copy, so the extra "add" entry goes into the viewer's items and not into
        // the catalogue values.
        std::vector<std::string> values = found->second;
        if (mEditableCharacteristics)
        {
            values.push_back(viewer->GetAddEntryName());
        }
        viewer->FillItems(values, false, true);
        viewer->UpdateItemStates(selected, false);
    }
    mNameEditor->SetEditable(true);
}

void PresetSavePopup::OpenComponent()
{
    ATopLevelComponent::OpenComponent();
    // Focus is taken a moment after opening, from timerCallback, and not in this call.
    startTimer(kFocusDelayMs);
}

// Also runs on the way to an overwrite question, so the listener hears of a close before the save
// is decided. Field texts are not reset here, which lets a later answer rebuild the identity from
// them.
void PresetSavePopup::CloseComponent()
{
    // Otherwise a pending callback could grab the focus for a popup that has just closed.
    stopTimer();
    ATopLevelComponent::CloseComponent();
    // OnSavePopupClosed may delete this popup; the checker lives on the stack and tells whether
    // mTypeSelector may still be read.
    const juce::Component::BailOutChecker checker(this);
    if (mListener != nullptr)
    {
        mListener->OnSavePopupClosed();
    }
    if (!checker.shouldBailOut() && mTypeSelector != nullptr)
    {
        mTypeSelector->SetTextEditing(false);
    }
}

void PresetSavePopup::timerCallback()
{
    // JUCE timers repeat until stopped, so this makes the focus grab happen once per opening.
    stopTimer();
    if (mNameEditor == nullptr)
    {
        return;
    }
    mNameEditor->SetActive(true);
    mNameEditor->GrabFocusAndSelectAll();
}

// Starts from the helper's identity and overwrites what the user can edit. Names, bank and subtype
// are trimmed, the comment is kept as typed. It is not a pure getter: a type found by lookup is
// stored in the type selector.
PresetDataId PresetSavePopup::BuildIdentityToSave()
{
    PresetDataId identity = PresetSaveAsHelper::BuildIdentityToSave();
    if (mNameEditor == nullptr)
    {
        return identity;
    }
    identity.name = Trim(TextOf(mNameEditor));
    identity.soundDesigner = Trim(TextOf(mAuthorEditor));
    if (mArtistEditor != nullptr)
    {
        identity.artist = Trim(TextOf(mArtistEditor));
    }
    identity.pack = Trim(mBankSelector->GetComboText());
    identity.subtype = Trim(mTypeSelector->GetComboText());
    identity.type = mTypeSelector->mRememberedType;
    // The type comes from the remembered one, else from the instrument's mapping of the subtype,
    // else it is "Custom". "Custom" is not remembered, so the next call looks the subtype up
    // again.
    if (identity.type.empty())
    {
        if (const auto type = LookupTypeNameMapping(identity.instrumentId, identity.subtype))
        {
            identity.type = *type;
            mTypeSelector->mRememberedType = *type;
            mTypeSelector->mPreviousType = *type;
        }
        else
        {
            identity.type = "Custom";
        }
    }
    identity.comment = TextOf(mCommentEditor);
    // Emptied first, so the result holds only what the viewers show as selected; a deselected
    // value does not survive from the source preset.
    identity.characteristics.clear();
    for (const auto& [category, viewer] : mViewers)
    {
        identity.characteristics[category] = viewer->GetSelectedNames();
    }
    return identity;
}

// Like the three checks after it, returns true when the save must not go on now. Without a manager
// there is nothing to validate against, so it lets the save pass.
bool PresetSavePopup::RefuseInvalidSave(const PresetDataId& identity, std::int32_t)
{
    if (mPresetManager == nullptr)
    {
        return false;
    }
    const ValidationResult result = mPresetManager->ValidatePresetSave(identity);
    if (result.ok)
    {
        return false;
    }
    ShowInfoPopup(result.title, result.message);
    return true;
}

// Catches a preset whose file exists while the browser does not know that exact identity; the
// title points to names differing in case. A preset the browser does know is left to the overwrite
// questions.
bool PresetSavePopup::RefuseExistingPreset(const PresetDataId& identity)
{
    if (mPresetManager == nullptr || !mPresetManager->PresetFileExists(identity) ||
        PresetExists(identity))
    {
        return false;
    }
    ShowInfoPopup("Overwriting (Case-Sensitive)",
                  "You are trying to update to an existing preset.\nOperation not permitted.");
    return true;
}

// Asks the stronger question when, in sound design mode, a preset that is not a factory one would
// replace an existing preset. True means the question was raised, not that the user agreed.
bool PresetSavePopup::ConfirmFactoryOverwrite()
{
    if (mPresetManager == nullptr || !mPresetManager->IsSoundDesignMode() ||
        mSourceIdentity.isFactory)
    {
        return false;
    }
    const PresetDataId identity = BuildIdentityToSave();
    if (!PresetExists(identity))
    {
        return false;
    }
    // This popup makes way for the message popup; Cancel opens it again.
    CloseComponent();
    AskToOverwrite(kFactoryOverwrite, identity);
    return true;
}

bool PresetSavePopup::ConfirmOverwrite(const PresetDataId& identity)
{
    if (!PresetExists(identity))
    {
        return false;
    }
    std::string message = kOverwriteStart;
    // Sound design mode can write both kinds, so the message names which one is hit, as in
    // "already exists (USER)".
    if (mPresetManager != nullptr && mPresetManager->IsSoundDesignMode())
    {
        message += std::string(" (") + (identity.isFactory ? "FACTORY" : "USER") + ")";
    }
    message += kOverwriteEnd;
    CloseComponent();
    AskToOverwrite(message, identity);
    return true;
}

void PresetSavePopup::AskToOverwrite(const std::string& message, const PresetDataId& identity)
{
    MessagePopup* popup = GetMessagePopup();
    // Nothing can be confirmed without a message popup, so nothing is saved; the callers have
    // already closed this popup.
    if (popup == nullptr)
    {
        CLog::Log("gui", LogLevel::Error,
                  "PresetSavePopup : no message popup to confirm the overwrite of ",
                  identity.ToString());
        return;
    }
    popup->SetType(IMessagePopup::kTypeSave);
    if (SmartComponent* messageChild = popup->GetMessage())
    {
        messageChild->setVisible(true);
        messageChild->SetText(message);
    }
    popup->SetMessage(message);
    // The callbacks are stored in the message popup and may run after this popup is gone, so they
    // hold a pointer that turns null on deletion.
    const juce::Component::SafePointer<PresetSavePopup> self(this);
    // Copied as text because the identity is only a reference, which would no longer be valid when
    // the answer comes.
    const std::string description = identity.ToString();
    const std::pair<const char*, std::function<bool()>> answers[] = {
        {"Ok",
         [self]
         {
             if (self != nullptr)
             {
                 // Built anew from the fields, which keep their text while the popup is closed.
                 self->Save(self->BuildIdentityToSave());
             }
             return true;
         }},
        {"Cancel", [self, description]
         {
             if (self != nullptr)
             {
                 // Reopens without SetPresetToSave, so the user's edits are still there.
                 self->OpenComponent();
             }
             PRESET_LOG(LogLevel::Info,
                        "save action canceled by the user to not overwrite another preset ",
                        description);
             return true;
         }}};
    // Slot 0 becomes "Ok" and slot 1 "Cancel". The message popup is shared, so labels, visibility
    // and callbacks are set on each use.
    for (size_t i = 0; i < 2; ++i)
    {
        IMessagePopup::ButtonSlot& slot = popup->GetButtonSlot(i);
        if (slot.mButton != nullptr)
        {
            slot.mButton->SetText(answers[i].first);
            slot.mButton->ShowComponent();
            slot.mButton->setVisible(true);
            slot.mButton->setEnabled(true);
        }
        slot.mCallback = answers[i].second;
        slot.mCloses = true;
    }
    popup->OpenComponent();
}

void PresetSavePopup::Save(const PresetDataId& identity)
{
    // Identity and listener are copied to locals first, since closing calls the listener, which
    // may delete this popup and its members.
    const PresetDataId saved = identity;
    SavePopupListener* listener = mListener;
    const juce::Component::BailOutChecker checker(this);
    if (isVisible())
    {
        CloseComponent();
    }
    // If closing destroyed the popup, the save is dropped and OnPresetSave is not called.
    if (checker.shouldBailOut())
    {
        return;
    }
    if (listener != nullptr)
    {
        // May delete the popup's owner: nothing of this popup is touched after it.
        listener->OnPresetSave(saved, true);
    }
}

// The order matters, as the first check to return true ends the attempt. Validity comes first,
// then the refusal that cannot be overridden, then the factory question, so its specific warning
// wins over the general one. Only a new, valid preset reaches Save directly; a confirmed overwrite
// gets there through the "Ok" answer.
void PresetSavePopup::TrySave()
{
    const PresetDataId identity = BuildIdentityToSave();
    if (RefuseInvalidSave(identity, 0) || RefuseExistingPreset(identity) ||
        ConfirmFactoryOverwrite() || ConfirmOverwrite(identity))
    {
        return;
    }
    Save(identity);
}

// Without a manager or controller the answer is no, so no overwrite question is raised.
bool PresetSavePopup::PresetExists(const PresetDataId& identity)
{
    PresetBrowserController* controller =
        mPresetManager != nullptr ? mPresetManager->GetPresetBrowserController() : nullptr;
    return controller != nullptr && controller->PresetExists(identity, true);
}

// Throws when there is no manager or no controller; SetPresetToSave catches it. Sound design mode
// uses a different query from normal use, so the two lists can differ.
std::vector<std::string> PresetSavePopup::GetBankNames()
{
    if (mPresetManager == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    PresetBrowserController& controller = mPresetManager->GetPresetBrowserControllerOrThrow();
    return mPresetManager->IsSoundDesignMode()
               ? controller.GetPackNames(2, 2, ProductTable::kThisInstrumentId)
               : controller.GetPackNamesByFactory(1);
}

std::map<std::string, std::vector<std::string>> PresetSavePopup::GetCharacteristicValues()
{
    if (mPresetManager == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    return mPresetManager->GetPresetBrowserControllerOrThrow().GetCharacteristicsByType();
}

void PresetSavePopup::onSmartComponentClicked(SmartComponent* component,
                                              const juce::MouseEvent& event)
{
    // The null test matters before initialisation, when a null component would equal a null
    // mCancelButton and close the popup.
    if (component != nullptr && component == mCancelButton)
    {
        CloseComponent();
        return;
    }
    if (component != nullptr && component == mOkButton)
    {
        TrySave();
        return;
    }
    ATopLevelComponent::onSmartComponentClicked(component, event);
}

// Shows the user the trimmed text as soon as an edit is accepted. The type is not handled here;
// BuildIdentityToSave trims it when saving.
void PresetSavePopup::onSmartComponentTextEditEnded(SmartComponent* component, bool accepted)
{
    if (!accepted || component == nullptr)
    {
        return;
    }
    if (component == mNameEditor || component == mAuthorEditor ||
        (component == mArtistEditor && mArtistEditor != nullptr))
    {
        // The comparison above proves this is one of the TextBox members, so no dynamic cast is
        // needed.
        auto* box = static_cast<TextBox*>(component);
        const std::string text = box->GetBoxText();
        const std::string trimmed = Trim(text);
        if (trimmed != text)
        {
            box->SetText(trimmed);
        }
        return;
    }
    if (component == mBankSelector)
    {
        const std::string text = mBankSelector->GetComboText();
        const std::string trimmed = Trim(text);
        if (trimmed != text)
        {
            mBankSelector->SetText(trimmed);
        }
    }
}

// Return in a field acts like a click on OK.
void PresetSavePopup::onSmartComponentReturnKey(SmartComponent* component)
{
    if (component == nullptr)
    {
        return;
    }
    // TrySave may end in the popup's deletion, so the selector is tracked by a safe pointer and
    // its origin test is made beforehand; no member is read afterwards.
    const juce::Component::SafePointer<BrowserCombobox> typeSelector(mTypeSelector);
    const bool fromType = component == mTypeSelector;
    TrySave();
    if (fromType && typeSelector != nullptr)
    {
        typeSelector->SetTextEditing(false);
    }
}
} // namespace Kestavo::JuceKestavoLib
