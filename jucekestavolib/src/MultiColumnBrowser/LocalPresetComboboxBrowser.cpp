/*
 * Shows a preset list as a combo box whose menu loads, saves and removes presets through a
 * LocalPresetManager, and draws the rows of that menu. A mouse press rescans the presets, builds
 * the menu, runs it modally and hands the chosen id to ActOnResult. Factory and user presets share
 * one index, factory first, and a row's menu id is that index plus one. mCurrentPresetIndex and
 * mStoredName together describe the current preset and are checked against the lists before each
 * menu. The controlled variant takes its target from a discrete parameter instead of the XML.
 */
#include "MultiColumnBrowser/LocalPresetComboboxBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/components/SyntheticMouseEvent.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/IMessagePopup.h"
#include "widgets/dialogs/ITextInputPopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kLogPrefix = "[LocalPresetComboboxBrowser] ";
constexpr const char* kItemFont = "Kestavo.ttf";

// The fallback covers an absent attribute only: one that is present but empty still goes through
// substitution and does not bring the fallback back.
std::string ReadComboboxText(const char* name, const XmlNode* node, const XmlNode* style,
                             const std::string& fallback, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return fallback;
    }
    return shared.SubstituteConstants(
        std::string_view(attribute->value(), attribute->value_size()));
}

// An absent attribute gives 0, the first target. Negative values throw, because the target is
// later cast to size_t to index the manager's current names.
int32_t ReadNonNegative(const char* name, const XmlNode* node, const XmlNode* style,
                        const std::string& component, DeclarativeUI::SShared& shared)
{
    const int32_t value = ReadBoundedIntAttribute(name, node, style, shared.GetDoubleConstants(),
                                                  std::numeric_limits<int32_t>::max())
                              .value_or(0);
    if (value < 0)
    {
        // A target is an index of the manager's list of targets.
        KESTAVO_THROW(component + ": attribute " + name +
                      " out of range: " + std::to_string(value));
    }
    return value;
}
} // namespace

LocalPresetComboboxBrowser::LocalPresetComboboxBrowser(const std::string& name)
    : ComboboxView(name)
{
    // The slots capture this, so they are valid only as long as the widget itself. Each one has to
    // cope with a missing manager or popup, since a signal may call it at any time.
    RegisterSlot<void()>("UnselectPreset", [this] { UnselectPreset(); });
    RegisterSlot<void()>("CloseSavePopup", [this] { CloseSavePopup(); });
    RegisterSlot<void()>("ReloadCurrentPreset", [this] { ReloadCurrentPreset(); });
    RegisterSlot<void()>("SaveGlobal", [this] { SaveGlobal(); });
    RegisterSlot<void()>("LoadGlobal", [this] { LoadGlobal(); });
    RegisterSlot<void()>("SetNextItem", [this] { SetNextItem(); });
    RegisterSlot<void()>("SetPreviousItem", [this] { SetPreviousItem(); });
}

LocalPresetComboboxBrowser::~LocalPresetComboboxBrowser() = default;

std::unique_ptr<LocalPresetComboboxBrowser>
LocalPresetComboboxBrowser::Create(const XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared)
{
    auto widget = std::make_unique<LocalPresetComboboxBrowser>(name);
    widget->ReadBrowserAttributes(node, shared);
    return widget;
}

void LocalPresetComboboxBrowser::ReadBrowserAttributes(const XmlNode* node,
                                                       DeclarativeUI::SShared& shared)
{
    // The combo box's own attributes are read first; the browser's are added on top from the same
    // node and style.
    ReadAttributes(node, shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("browser-text-color", node, style))
    {
        mHighlightedTextColour = ParseColourAttribute(colour, shared);
        // The flag records that a colour was given. Without it PreparePopup takes the colour from
        // the look and feel in force when the menu opens.
        mHasHighlightedTextColour = true;
    }
    if (const XmlAttribute* colour =
            GetAttributeFromNodeOrStyle("browser-hover-color", node, style))
    {
        mHighlightedBackgroundColour = ParseColourAttribute(colour, shared);
        mHasHighlightedBackgroundColour = true;
    }
    const auto& constants = shared.GetDoubleConstants();
    mHeader = ReadComboboxText("browser-header", node, style, {}, shared);
    mNoneText = ReadComboboxText("none-text", node, style, "None", shared);
    mShowPresetName = ReadBoolAttribute("show-preset-name", node, style, false, constants);
    mShowSave = ReadBoolAttribute("show-save", node, style, false, constants);
    // An empty text means no custom row: BuildMenu then leaves mCustomId at 0.
    mCustomItemText = ReadComboboxText("custom-item", node, style, {}, shared);
    mTargetIndex = ReadNonNegative("target-id", node, style, getName().toStdString(), shared);
    mUseGlobal = ReadBoolAttribute("use-global", node, style, false, constants);
}

LocalPresetManager* LocalPresetComboboxBrowser::GetLocalPresetManager() const
{
    // Gives null both when no manager is linked and when the linked one is of another kind, so
    // callers need a single test.
    return dynamic_cast<LocalPresetManager*>(mManager);
}

ITextInputPopup* LocalPresetComboboxBrowser::GetTextInputPopup() const
{
    // The popup is tracked as a component, which lets the pointer turn null when the popup is
    // deleted; the cast back to the interface then gives null as well.
    return dynamic_cast<ITextInputPopup*>(mTextInputPopup.getComponent());
}

void LocalPresetComboboxBrowser::UpdateAfterChildrenLoading()
{
    // Forgets the preset of an earlier load, so that InitAfterAllGUILoaded shows what the manager
    // reports and not an old index.
    mStoredName.clear();
    mCurrentPresetIndex = -1;
    ComboboxView::UpdateAfterChildrenLoading();
}

void LocalPresetComboboxBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    ComboboxView::InitAfterAllGUILoaded(shared);
    // A missing manager is a layout error and throws, whereas a manager of another kind is only
    // logged below.
    if (mManager == nullptr)
    {
        KESTAVO_THROW("Local Preset Combo Browser : no manager linked.");
    }
    if (GetLocalPresetManager() == nullptr)
    {
        // Another kind of manager (a test's) lists nothing: the menu and the slots stay idle.
        CLog::Log(kGui, LogLevel::Warning, kLogPrefix, getName().toStdString(),
                  ": the linked manager keeps no preset lists");
    }
    (void)shared.GetRequiredComponentAs<ITextInputPopup>("TextInputPopup", kRequester, {});
    // Looked up a second time as a plain component, because that is the form the tracking pointer
    // holds; the typed request above has already asked for the interface.
    mTextInputPopup = &shared.GetRequiredComponent("TextInputPopup", kRequester, {});
    mMessagePopup = &shared.GetRequiredComponentAs<MessagePopup>("MessagePopup", kRequester, {});
    // Comes last, once the manager is known to be linked, to show the preset that is current at
    // start-up.
    UpdateDisplayedName(false);
}

void LocalPresetComboboxBrowser::ShowName(const std::string& name)
{
    if (!mShowPresetName)
    {
        return;
    }
    std::string shown = name.empty() ? mNoneText : name;
    TruncateToMaxLength(shown);
    repaint();
}

// The manager's name for the target comes first; the name at mCurrentPresetIndex is a fallback for
// when that one is empty. After a change of target the fallback is skipped, because the index
// still belongs to the previous target.
void LocalPresetComboboxBrowser::UpdateDisplayedName(bool targetChanged)
{
    std::string name;
    if (LocalPresetManager* manager = GetLocalPresetManager())
    {
        const std::vector<std::string>& current = manager->GetCurrentPresetNames();
        // The manager may know fewer targets than the index asks for; the name then stays empty.
        if (static_cast<size_t>(mTargetIndex) < current.size())
        {
            name = current[static_cast<size_t>(mTargetIndex)];
        }
        if (!targetChanged && name.empty() && mCurrentPresetIndex != -1)
        {
            name = manager->GetPresetNameFromIdx(static_cast<size_t>(mCurrentPresetIndex));
        }
    }
    // Stores the plain name, never the none text, because Save writes under it and BuildMenu
    // compares it with the manager's list.
    mStoredName = name;
    ShowName(name);
}

// Returns the first match, or -1 when there is none; the position is relative to the list passed,
// so callers add the factory count for user presets.
int32_t LocalPresetComboboxBrowser::FindName(const std::vector<std::string>& names,
                                             const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int32_t>(found - names.begin());
}

void LocalPresetComboboxBrowser::OnPresetNameChanged(int32_t target, const std::string& presetName)
{
    // Notifications for other targets are ignored, as several browsers may each show a different
    // one.
    if (target != mTargetIndex)
    {
        return;
    }
    mStoredName = presetName;
    // Reset before the search, so a name found in neither list leaves no preset selected.
    mCurrentPresetIndex = -1;
    if (LocalPresetManager* manager = GetLocalPresetManager())
    {
        const int32_t factory = FindName(manager->GetFactoryNames(), presetName);
        const int32_t user = FindName(manager->GetUserNames(), presetName);
        // A name present in both lists resolves to the factory preset. With 3 factory presets, the
        // second user preset gets index 3 + 1 = 4.
        if (factory >= 0)
        {
            mCurrentPresetIndex = factory;
        }
        else if (user >= 0)
        {
            mCurrentPresetIndex = static_cast<int32_t>(manager->GetFactoryNames().size()) + user;
        }
    }
    ShowName(presetName);
}

// Returns false without a message when there is no manager, and false after showing the manager's
// error when the save is refused. On success the saved preset becomes the current one.
bool LocalPresetComboboxBrowser::SavePreset(const std::string& name, bool refuseOverwrite)
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
    {
        return false;
    }
    if (!manager->SavePreset(name, static_cast<size_t>(mTargetIndex), refuseOverwrite))
    {
        ShowError();
        return false;
    }
    // Searched after the save, since a new name can shift the positions in the user list. If the
    // name is not found, the index stays as it was.
    const int32_t user = FindName(manager->GetUserNames(), name);
    if (user >= 0)
    {
        mCurrentPresetIndex = static_cast<int32_t>(manager->GetFactoryNames().size()) + user;
    }
    UpdateDisplayedName(false);
    return true;
}

void LocalPresetComboboxBrowser::ShowError()
{
    MessagePopup* popup = mMessagePopup.getComponent();
    LocalPresetManager* manager = GetLocalPresetManager();
    const std::string text = manager != nullptr ? manager->GetErrorText() : std::string();
    // Without a popup the error text still reaches the log.
    if (popup == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error, kLogPrefix, getName().toStdString(), ": ", text);
        return;
    }
    // Prepare sets the popup up for the new message, so the button slot is filled in after it and
    // before the popup opens.
    popup->Prepare(IMessagePopup::kTypeError, {}, text);
    IMessagePopup::ButtonSlot& ok = popup->GetButtonSlot(0);
    ok.mCallback = [] { return true; };
    ok.mCloses = true;
    // A popup layout may have no button for this slot; the callback is set in either case.
    if (ok.mButton != nullptr)
    {
        ok.mButton->SetText("Ok");
        ok.mButton->setVisible(true);
    }
    popup->OpenComponent();
}

void LocalPresetComboboxBrowser::PreparePopup(Popup& popup)
{
    // The nearest look and feel up the tree, JUCE's default one otherwise.
    juce::LookAndFeel& look = getLookAndFeel();
    popup.mTextColour = look.findColour(juce::PopupMenu::textColourId);
    popup.mHighlightedTextColour = mHasHighlightedTextColour
                                       ? mHighlightedTextColour
                                       : look.findColour(juce::PopupMenu::highlightedTextColourId);
    popup.mHighlightedBackgroundColour =
        mHasHighlightedBackgroundColour
            ? mHighlightedBackgroundColour
            : look.findColour(juce::PopupMenu::highlightedBackgroundColourId);
    popup.mFont = look.getPopupMenuFont();
    // The row height follows the font: 15 points give 1.4 * 15 = 21 pixels.
    popup.mItemHeight = juce::roundToInt(1.4f * popup.mFont.getHeightInPoints());
}

// Splits a name at its first slash: Bass/Deep adds the header Bass and the row Deep, and A/B/C
// gives the row B/C under A. lastFolder carries the previous folder from call to call, so
// neighbouring presets of one folder share a header.
void LocalPresetComboboxBrowser::AddPresetRow(Popup& popup, const std::string& name, int id,
                                              bool user, std::string& lastFolder)
{
    std::string text = name;
    bool removable = false;
    const size_t slash = name.find('/');
    if (slash != std::string::npos)
    {
        const std::string folder = name.substr(0, slash);
        if (folder != lastFolder)
        {
            popup.mMenu.addSectionHeader(ToJuceString(folder));
            lastFolder = folder;
        }
        text = name.substr(slash + 1);
        // A preset in a folder is removable whenever it is a user preset; the exception for the
        // global name applies to names without a folder.
        removable = user;
    }
    else
    {
        removable = user && !(mUseGlobal && name == kGlobalName);
    }
    // Both sides are widened before the addition. With no current preset the right side is 0,
    // which matches no row because ids start at 1.
    const bool current = static_cast<int64_t>(id) == static_cast<int64_t>(mCurrentPresetIndex) + 1;
    auto row = std::make_unique<LocalPresetPopupItem>(popup, id, text, removable, current);
    const int width = row->GetIdealWidth();
    row->setSize(width, popup.mItemHeight);
    // The menu takes the row by reference and does not own it. mRows keeps it alive, so the Popup
    // has to exist for as long as the menu is shown.
    popup.mMenu.addCustomItem(id, *row, width, popup.mItemHeight, true, nullptr,
                              ToJuceString(text));
    popup.mRows.push_back(std::move(row));
}

void LocalPresetComboboxBrowser::BuildMenu(Popup& popup)
{
    // The old menu goes first, because its items refer to the rows cleared on the next line.
    popup.mMenu = juce::PopupMenu();
    popup.mRows.clear();
    // Zero marks an entry that is not in this menu; ActOnResult rejects results of 0 or less
    // before it compares these ids.
    popup.mSaveId = popup.mSaveAsId = popup.mCustomId = 0;
    if (!mHeader.empty())
    {
        popup.mMenu.addSectionHeader(ToJuceString(mHeader));
    }
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
    {
        return;
    }
    const std::vector<std::string>& factory = manager->GetFactoryNames();
    const std::vector<std::string>& user = manager->GetUserNames();
    const size_t count = factory.size() + user.size();
    // A rescan can move presets. With 3 factory presets and user presets A and C, C has index 4;
    // once B appears between them, index 4 is B, which differs from the stored name, so the
    // selection is dropped rather than pointing Save at the wrong preset.
    if (mCurrentPresetIndex != -1 &&
        (mCurrentPresetIndex < 0 || static_cast<size_t>(mCurrentPresetIndex) >= count ||
         manager->GetPresetNameFromIdx(static_cast<size_t>(mCurrentPresetIndex)) != mStoredName))
    {
        mCurrentPresetIndex = -1;
    }
    // Ids run on through both lists without a gap, which lets ActOnResult get the preset index as
    // id - 1. Save, Save As and the custom row take the ids that follow.
    int id = 1;
    std::string lastFolder;
    for (const std::string& name : factory)
    {
        AddPresetRow(popup, name, id++, false, lastFolder);
    }
    popup.mMenu.addSeparator();
    // Cleared so that a user folder named like the last factory folder gets its own header.
    lastFolder.clear();
    for (const std::string& name : user)
    {
        AddPresetRow(popup, name, id++, true, lastFolder);
    }
    if (mShowSave)
    {
        popup.mMenu.addSeparator();
        popup.mSaveId = id++;
        // Save is enabled for user presets only, as it overwrites the stored name. The signed
        // comparison matters: with no factory presets, an index of -1 must still count as less
        // than 0.
        popup.mMenu.addItem(popup.mSaveId, "Save",
                            static_cast<int64_t>(mCurrentPresetIndex) >=
                                static_cast<int64_t>(factory.size()));
        popup.mSaveAsId = id++;
        popup.mMenu.addItem(popup.mSaveAsId, "Save As", true);
    }
    if (!mCustomItemText.empty())
    {
        popup.mMenu.addSeparator();
        popup.mCustomId = id++;
        popup.mMenu.addItem(popup.mCustomId, ToJuceString(mCustomItemText), true);
    }
    popup.mMenu.setLookAndFeel(&getLookAndFeel());
}

void LocalPresetComboboxBrowser::mouseDown(const juce::MouseEvent&)
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
    {
        CLog::Log(kGui, LogLevel::Error, kLogPrefix, getName().toStdString(),
                  ": no local preset manager, no menu");
        return;
    }
    Popup popup;
    PreparePopup(popup);
    // The rescan has to come before BuildMenu, which copies the names into rows and checks the
    // current index against the fresh lists.
    manager->RescanPresets();
    BuildMenu(popup);
    const juce::Component::SafePointer<LocalPresetComboboxBrowser> self(this);
    // The menu runs modally: the combo box, its manager or the popups may go before it returns,
    // so the chooser called is a copy of the member.
    const DeclarativeUI::MenuChooser chooser = mMenuChooser;
    const int result =
        chooser ? chooser(popup.mMenu) : DeclarativeUI::ShowMenuModally(popup.mMenu, this);
    // Tested before ActOnResult, which works on members of this object.
    if (self == nullptr)
    {
        return;
    }
    const bool acted = ActOnResult(popup, result);
    // The chosen action may run signal handlers that delete the combo box, hence the second test.
    // The exit event is sent by hand after the modal menu; it is left out when loading failed and
    // the error popup was opened.
    if (self != nullptr && acted)
    {
        mouseExit(DeclarativeUI::MakeSyntheticMouseEvent(*this));
    }
}

// Returns false only when loading the chosen preset failed. The ids of Save, Save As and the
// custom row are tested first, so what remains is a preset row.
bool LocalPresetComboboxBrowser::ActOnResult(Popup& popup, int result)
{
    // Reads the request and clears it at once, so it applies to this result alone, even when the
    // menu was dismissed.
    const bool removeRequested = std::exchange(popup.mRemoveRequested, false);
    if (result <= 0)
    {
        return true;
    }
    if (result == popup.mSaveId)
    {
        // Overwriting is allowed here because the menu enables Save only while a user preset is
        // current.
        SavePreset(mStoredName, false);
        return true;
    }
    if (result == popup.mSaveAsId)
    {
        ITextInputPopup* input = GetTextInputPopup();
        if (input == nullptr)
        {
            CLog::Log(kGui, LogLevel::Error, kLogPrefix, getName().toStdString(),
                      ": no text input popup, Save As refused");
            return true;
        }
        input->SetTitle("Save As");
        input->SetIcon(kSaveAsGlyph);
        input->SetMessage({});
        input->SetText(mStoredName);
        input->SetTextRestrictions(kSaveAsMaxLength, kSaveAsCharacters);
        // The input popup answers after this method has returned, when the combo box may be gone;
        // the action therefore captures a tracking pointer instead of this.
        const juce::Component::SafePointer<LocalPresetComboboxBrowser> self(this);
        // A refused save has shown its error in the message popup: the input popup closes.
        input->SetOkAction(
            [self](ITextInputPopup& asked)
            {
                LocalPresetComboboxBrowser* browser = self.getComponent();
                if (browser != nullptr)
                {
                    // Save As asks the manager to refuse a name that is taken, unlike Save.
                    browser->SavePreset(asked.GetText(), true);
                }
                return true;
            });
        // The popup is found by name and can serve other components, so a cancel action left by
        // one of them must not run here.
        if (input->HasCancelAction())
        {
            input->ClearCancelAction();
        }
        input->Show();
        return true;
    }
    if (result == popup.mCustomId)
    {
        // The signal exists only if CreateSignalOnDemand was asked for it.
        if (mCustomItemClicked != nullptr)
        {
            DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "CustomItemClicked",
                                                 mCustomItemClicked.get());
        }
        return true;
    }
    LocalPresetManager* manager = GetLocalPresetManager();
    // A result above the preset count belongs to no row of the current lists. The manager is asked
    // again because the modal menu may have outlived the earlier one.
    if (manager == nullptr || static_cast<size_t>(result) > manager->GetPresetCount())
    {
        return true;
    }
    const int32_t index = result - 1;
    if (removeRequested)
    {
        MessagePopup* message = mMessagePopup.getComponent();
        if (message == nullptr)
        {
            CLog::Log(kGui, LogLevel::Error, kLogPrefix, getName().toStdString(),
                      ": no message popup, removal refused");
            return true;
        }
        message->Prepare(IMessagePopup::kTypeDelete, {},
                         "Are you sure you want to remove this preset ?");
        const juce::Component::SafePointer<LocalPresetComboboxBrowser> self(this);
        IMessagePopup::ButtonSlot& ok = message->GetButtonSlot(0);
        // A failed removal shows its error in this popup, replacing this very callback: the
        // callback reads nothing of itself after the call.
        ok.mCallback = [self]() -> bool
        {
            // The user can confirm long after the combo box has gone; the callback then has
            // nothing to remove and returns true.
            LocalPresetComboboxBrowser* browser = self.getComponent();
            return browser == nullptr || browser->RemovePendingPreset();
        };
        ok.mCloses = true;
        IMessagePopup::ButtonSlot& cancel = message->GetButtonSlot(1);
        cancel.mCallback = [] { return true; };
        cancel.mCloses = true;
        for (IMessagePopup::ButtonSlot* slot : {&ok, &cancel})
        {
            if (slot->mButton != nullptr)
            {
                slot->mButton->SetText(slot == &ok ? "Ok" : "Cancel");
                slot->mButton->setVisible(true);
            }
        }
        // The confirmation arrives after this method has returned, so the index is kept in a
        // member for RemovePendingPreset. It is set before the popup opens.
        mPendingRemovalIndex = index;
        message->OpenComponent();
        return true;
    }
    if (!manager->LoadPreset(static_cast<size_t>(index), mTargetIndex))
    {
        ShowError();
        return false;
    }
    // Set after the load, so the exact row chosen wins over an index found by name, which would be
    // the factory one when both lists hold the name.
    mCurrentPresetIndex = index;
    UpdateDisplayedName(false);
    if (mGlobalPresetClicked != nullptr)
    {
        const std::vector<std::string>& current = manager->GetCurrentPresetNames();
        // Decided by the name the manager now reports for this target, not by the row chosen.
        const bool global = static_cast<size_t>(mTargetIndex) < current.size() &&
                            current[static_cast<size_t>(mTargetIndex)] == kGlobalName;
        // Sends 1 for the global preset and 0 for others. It is the last step because a handler
        // may delete the combo box.
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "GlobalPresetClicked",
                                             mGlobalPresetClicked.get(), global ? 1 : 0);
    }
    return true;
}

// Runs from the confirmation popup's OK button. On failure ShowError reuses that same popup for
// the error text, and false tells the callback's caller that the removal did not happen.
bool LocalPresetComboboxBrowser::RemovePendingPreset()
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr || mPendingRemovalIndex < 0)
    {
        return true;
    }
    if (manager->RemovePreset(static_cast<size_t>(mPendingRemovalIndex)))
    {
        return true;
    }
    ShowError();
    return false;
}

void LocalPresetComboboxBrowser::UnselectPreset()
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
    {
        return;
    }
    // Cleared before the update, since UpdateDisplayedName would otherwise use the old index to
    // bring the name back once the manager's name is empty.
    mCurrentPresetIndex = -1;
    manager->SetCurrentPresetName(static_cast<size_t>(mTargetIndex), {});
    UpdateDisplayedName(false);
}

void LocalPresetComboboxBrowser::CloseSavePopup()
{
    // The popup is tracked weakly, so a call after its deletion does nothing.
    if (DeclarativeUI::SmartComponent* popup = mTextInputPopup.getComponent())
    {
        popup->HideComponent();
    }
}

void LocalPresetComboboxBrowser::ReloadCurrentPreset()
{
    LocalPresetManager* manager = GetLocalPresetManager();
    // An index of -1 means nothing is current, and a cast to size_t would turn it into a huge
    // index.
    if (manager != nullptr && mCurrentPresetIndex >= 0)
    {
        manager->LoadPreset(static_cast<size_t>(mCurrentPresetIndex), mTargetIndex);
    }
}

void LocalPresetComboboxBrowser::SaveGlobal()
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr || !mUseGlobal)
    {
        return;
    }
    // An existing global preset may be overwritten. When the user list does not hold it, the
    // manager is asked to refuse an overwrite, so a clash the list did not show ends in an error
    // message.
    const bool exists = FindName(manager->GetUserNames(), kGlobalName) >= 0;
    SavePreset(kGlobalName, !exists);
}

void LocalPresetComboboxBrowser::LoadGlobal()
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr || !mUseGlobal)
    {
        return;
    }
    const int32_t user = FindName(manager->GetUserNames(), kGlobalName);
    if (user >= 0)
    {
        // The manager counts over both lists: with 3 factory presets, a global preset at user
        // position 2 is loaded as index 5.
        manager->LoadPreset(manager->GetFactoryNames().size() + static_cast<size_t>(user),
                            mTargetIndex);
    }
}

// Steps forward and wraps: with 5 presets, 4 is followed by 0, and no selection (-1) also leads to
// 0.
void LocalPresetComboboxBrowser::SetNextItem()
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
    {
        return;
    }
    // Limited to the int32_t range because the result is stored in mCurrentPresetIndex.
    const auto count = static_cast<int64_t>(
        std::min<size_t>(manager->GetPresetCount(), std::numeric_limits<int32_t>::max()));
    // An empty list has nothing to step to, and the remainder below would divide by zero.
    if (count == 0)
    {
        return;
    }
    mCurrentPresetIndex =
        static_cast<int32_t>((static_cast<int64_t>(mCurrentPresetIndex) + 1) % count);
    manager->LoadPreset(static_cast<size_t>(mCurrentPresetIndex), mTargetIndex);
    UpdateDisplayedName(false);
}

void LocalPresetComboboxBrowser::SetPreviousItem()
{
    LocalPresetManager* manager = GetLocalPresetManager();
    if (manager == nullptr)
    {
        return;
    }
    // Same limit as in SetNextItem. Adding the count before the remainder makes the step wrap:
    // with 5 presets, index 0 gives (0 - 1 + 5) % 5 = 4.
    const auto count = static_cast<int64_t>(
        std::min<size_t>(manager->GetPresetCount(), std::numeric_limits<int32_t>::max()));
    if (count == 0)
    {
        return;
    }
    // The truncating remainder: from -1 (nothing current) this gives count - 2.
    const int64_t index = (static_cast<int64_t>(mCurrentPresetIndex) - 1 + count) % count;
    mCurrentPresetIndex = static_cast<int32_t>(index < 0 ? index + count : index);
    manager->LoadPreset(static_cast<size_t>(mCurrentPresetIndex), mTargetIndex);
    UpdateDisplayedName(false);
}

// Creates a signal when a connection first asks for it, so an unused one stays null and is skipped
// when emitting. A repeated request registers the same object again, which keeps existing
// connections.
bool LocalPresetComboboxBrowser::CreateSignalOnDemand(const std::string& name)
{
    if (name == "CustomItemClicked")
    {
        if (mCustomItemClicked == nullptr)
        {
            mCustomItemClicked = std::make_unique<boost::signals2::signal<void()>>();
        }
        RegisterSignal(name, mCustomItemClicked.get());
        return true;
    }
    if (name == "GlobalPresetClicked")
    {
        if (mGlobalPresetClicked == nullptr)
        {
            mGlobalPresetClicked = std::make_unique<boost::signals2::signal<void(int)>>();
        }
        RegisterSignal(name, mGlobalPresetClicked.get());
        return true;
    }
    return ComboboxView::CreateSignalOnDemand(name);
}

LocalPresetComboboxBrowserControlled::LocalPresetComboboxBrowserControlled(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    int32_t paramId)
    : LocalPresetComboboxBrowser(name)
    , IViewControlled(generator, paramId, this)
    , mParamId(paramId)
{
    // The target is computed from the parameter's item index, which calls for a discrete
    // parameter.
    if (!GetController(paramId).IsDiscrete())
    {
        KESTAVO_THROW("Local Preset Combo Browser Controlled: parameter must be discrete.");
    }
}

LocalPresetComboboxBrowserControlled::~LocalPresetComboboxBrowserControlled() = default;

// Subtracts the offset from the item index: with an offset of 2, item 5 selects target 3, and
// items 0 to 2 all select target 0. The 64-bit arithmetic keeps the subtraction from overflowing
// before the result is clamped.
int32_t LocalPresetComboboxBrowserControlled::TargetFromParameter()
{
    const int64_t index = static_cast<int64_t>(GetController(mParamId).GetItemIndex()) -
                          static_cast<int64_t>(mTargetOffset);
    return index < 1 ? 0
                     : static_cast<int32_t>(
                           std::min<int64_t>(index, std::numeric_limits<int32_t>::max()));
}

void LocalPresetComboboxBrowserControlled::UpdateViewFromModel(int32_t)
{
    const int32_t target = TargetFromParameter();
    // Compared before the member is overwritten. The result tells UpdateDisplayedName whether
    // mCurrentPresetIndex may still supply a name.
    const bool changed = target != mTargetIndex;
    mTargetIndex = target;
    UpdateDisplayedName(changed);
}

void LocalPresetComboboxBrowserControlled::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    // The binding reports changes only: the target the parameter selects now is read here.
    mTargetIndex = TargetFromParameter();
    // Called after the target is set, because the base method already displays that target's
    // preset name.
    LocalPresetComboboxBrowser::InitAfterAllGUILoaded(shared);
}

LocalPresetPopupItem::LocalPresetPopupItem(LocalPresetComboboxBrowser::Popup& popup, int id,
                                           const std::string& text, bool removable, bool current)
    : SmartComponent(text)
    , mPopup(&popup)
    , mId(id)
    , mRowText(text)
    , mItemFont(AFont::GetInstance().GetFont(kItemFont))
    , mRemovable(removable)
    , mCurrent(current)
    , mHighlightedTextColour(popup.mHighlightedTextColour)
{
    // The row draws its text itself (PaintSmartComponent): the drawable keeps font and colour.
    ADrawable::SetFont(popup.mFont, true);
    SetTextColour(popup.mTextColour);
    SetHoverColour(popup.mHighlightedBackgroundColour);
    // The current preset keeps a lighter shade of the highlight colour as its background, which
    // sets it apart from the hovered row.
    if (current)
    {
        SetBackgroundColour(Lightened(popup.mHighlightedBackgroundColour));
    }
    SetHitEverywhere(true);
    const float textWidth = popup.mFont.getStringWidthFloat(ToJuceString(text));
    // Rounds the text width up and adds 50 scaled pixels for the margins and the remove glyph: a
    // text 120.3 wide at scale 1.5 gives 121 + 75 = 196.
    mIdealWidth =
        static_cast<int>(std::ceil(textWidth)) + static_cast<int>(50.0f * GetRenderScale());
}

LocalPresetPopupItem::~LocalPresetPopupItem() = default;

juce::Colour LocalPresetPopupItem::Lightened(juce::Colour colour)
{
    const auto lighten = [](juce::uint8 channel) {
        // Moves each channel about a sixth of the way to white: 135 becomes 155, 0 becomes 42 and
        // 255 stays. Alpha is passed through unchanged.
        return static_cast<juce::uint8>(255.0 - (255.0 - static_cast<double>(channel)) * 0.8333333);
    };
    return juce::Colour(lighten(colour.getRed()), lighten(colour.getGreen()),
                        lighten(colour.getBlue()), colour.getAlpha());
}

bool LocalPresetPopupItem::IsRowHighlighted()
{
    // The menu wraps a plain component in a CustomComponent that knows the highlighted item,
    // including one reached with the keyboard. Without such a parent, hovering decides.
    if (const auto* wrapper =
            dynamic_cast<const juce::PopupMenu::CustomComponent*>(getParentComponent()))
    {
        if (wrapper->isItemHighlighted())
        {
            return true;
        }
    }
    return IsHovered();
}

void LocalPresetPopupItem::mouseDown(const juce::MouseEvent& event)
{
    // Only records that the press fell in the right-hand part of a removable row. The menu still
    // returns the row's id, and ActOnResult then asks for removal instead of loading.
    if (mRemovable && static_cast<float>(event.x) > kRemoveZone * static_cast<float>(getWidth()))
    {
        mPopup->mRemoveRequested = true;
    }
    SmartComponent::mouseDown(event);
}

void LocalPresetPopupItem::PaintSmartComponent(juce::Graphics& g)
{
    const bool highlighted = IsRowHighlighted();
    if (highlighted && !IsHovered() && !mCurrent)
    {
        // Highlighted from the keyboard: the hover look does not draw.
        g.fillAll(mPopup->mHighlightedBackgroundColour);
    }
    SmartComponent::PaintSmartComponent(g);
    const int width = getWidth();
    const int height = getHeight();
    // One pixel is left free on each side; rows under 3 pixels collapse to 0 instead of giving
    // negative sizes.
    const int h = height < 3 ? 0 : height - 2;
    const int w = width < 3 ? 0 : width - 2;
    const int left = std::min(w, h * 5 / 4);
    // The width kept free on the right, larger when the remove glyph goes there. A removable row
    // of 210 by 24 has w = 208, h = 22, left = 27 and d = 25 + 3 = 28, so the text gets 208 - 27 -
    // 28 = 153 pixels.
    int d = mRemovable ? static_cast<int>(static_cast<float>(width) * 0.12f) + 3 : 3;
    // On a very narrow row the right part shrinks first, so the text width never becomes negative.
    d = std::min(d, w - left);
    const juce::Colour colour =
        highlighted || mCurrent ? mHighlightedTextColour : GetTextPart().GetColour();
    g.setColour(colour);
    g.setFont(GetTextPart().GetFont());
    g.drawFittedText(ToJuceString(mRowText), left + 1, 1, w - left - d, h,
                     juce::Justification::centredLeft, 1);
    if (mRemovable)
    {
        g.setFont(mItemFont.withHeight(0.75f * static_cast<float>(height)));
        // Uses the same d as the text above, so the glyph starts where the text area ends and the
        // two do not overlap.
        g.drawText(ToJuceString(kRemoveGlyph), w - d + 1, 1, d, h, juce::Justification::centred,
                   false);
    }
}
} // namespace Kestavo::JuceKestavoLib
