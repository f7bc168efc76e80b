/*
 * Runs the sample browser popup, which picks a sample file for one or several slots and keeps each
 * choice as a path in a parameter. Two positions are held apart: mCurrentKind, mCurrentBank and
 * mCurrentName describe the current slot's stored sample, mShownKind and mShownBank what the lists
 * display. Browsing banks moves just the shown position; choosing a sample writes the parameter,
 * from which UpdateViewFromModel derives the current position. ShowBank changes the shown position
 * and Refresh then brings the lists in line. UpdateAfterChildrenLoading has to run before
 * InitAfterAllGUILoaded, which does the first update.
 */
#include "SampleBrowser/SampleBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "StringTools.h"
#include "Utf8Text.h"
#include "Utils/XMLUtils.h"
#include "widgets/dialogs/MessagePopup.h"

#include <filesystem>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kSampleBrowserEmpty = "Empty";

std::string StemOf(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}
} // namespace

// With several slots the parameters are ordered as slot selector, one path per slot, then one
// additional value per slot if those are used. Nine parameters therefore mean 8 slots without
// additional values and 9 / 2 = 4 with them (1 + 4 + 4). Two parameters with additional values
// give a single slot, which has no selector.
int32_t SampleBrowser::SlotCount(size_t parameters, bool additional)
{
    if (parameters == 1)
    {
        return 1;
    }
    const auto count = static_cast<int32_t>(parameters);
    return additional ? count / 2 : count - 1;
}

SampleBrowser::SampleBrowser(const std::string& name,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& ids, std::string sampleRoot,
                             SampleBrowserSettings settings)
    : ATopLevelComponent(name, 0)
    , IViewControlled(generator, ids, this)
    , mSlotCount(SlotCount(ids.size(), settings.mAdditionalParameters))
    , mSampleRoot(std::move(sampleRoot))
    , mSettings(std::move(settings))
    , mPresetManager(generator != nullptr ? generator->GetPresetManager() : nullptr)
{
    // The selector's item index is used directly as the slot number by GetCurrentSlot, so its item
    // count must match: 5 parameters without additional values need a selector of 4 items.
    if (!IsSingleSlot() &&
        GetController(GetParamIdFromIdx(0)).GetItemCount() != static_cast<size_t>(mSlotCount))
    {
        KESTAVO_THROW("SampleBrowser : Invalid correspondance between current slot discrete values "
                      "and nb of samples.");
    }
    for (int32_t slot = 0; slot < mSlotCount; ++slot)
    {
        // EntryText reads the path as raw bytes, which needs a data parameter.
        if (!GetController(GetParamIdFromIdx(SamplePathEntry(slot))).IsData())
        {
            KESTAVO_THROW("SampleBrowser : Sample path param must be a data.");
        }
    }
    if (mSampleRoot.empty())
    {
        KESTAVO_THROW("SampleBrowser : sample root folder not defined.");
    }
}

SampleBrowser::~SampleBrowser()
{
    // Ends the listening that UpdateAfterChildrenLoading began, so the buttons do not call a
    // destroyed browser.
    mButtons.RemoveListener(*this);
}

std::unique_ptr<SampleBrowser> SampleBrowser::Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = BoundParameterIds(params);
    // Checked before construction, because the slot arithmetic assumes at least one parameter.
    if (ids.empty())
    {
        ThrowRequiredAttribute("param", "");
    }
    std::string root = SamplesFolderOf(shared);
    SampleBrowserSettings settings;
    ReadSampleBankSettings(node, nullptr, shared, settings);
    settings.mAdditionalParameters = ReadBoolAttribute("additional-parameters", node, nullptr,
                                                       false, shared.GetDoubleConstants());
    auto browser = std::make_unique<SampleBrowser>(name, shared.GetParameterControllerGenerator(),
                                                   ids, std::move(root), std::move(settings));
    browser->ReadAttributes(node, name, shared);
    return browser;
}

// Entry 0 is the path itself for a single slot, else the selector, which shifts the paths by one:
// slot 2 has its path in entry 3.
int32_t SampleBrowser::SamplePathEntry(int32_t slot) const
{
    return IsSingleSlot() ? 0 : slot + 1;
}

// The additional values follow the last path: with 4 slots, slot 2 has its value in entry 4 + 1 +
// 2 = 7.
int32_t SampleBrowser::AdditionalEntry(int32_t slot) const
{
    return IsSingleSlot() ? 1 : mSlotCount + 1 + slot;
}

int32_t SampleBrowser::GetCurrentSlot()
{
    if (IsSingleSlot())
    {
        return 0;
    }
    const int32_t id = GetParamIdFromIdx(0);
    return id == -1 ? 0 : static_cast<int32_t>(GetController(id).GetItemIndex());
}

// The kind is more than a label: Refresh puts it into the folder path, and it is compared as a
// whole with mCurrentKind, so both must be composed the same way, subfolder included.
std::string SampleBrowser::FactoryKind() const
{
    return mSettings.mBankSubfolder.empty() ? "Factory" : "Factory/" + mSettings.mBankSubfolder;
}

std::string SampleBrowser::UserKind() const
{
    return mSettings.mBankSubfolder.empty() ? "User" : "User/" + mSettings.mBankSubfolder;
}

// An entry without a parameter reads as empty text, the same as a slot without a stored sample.
std::string SampleBrowser::EntryText(int32_t entry)
{
    const int32_t id = GetParamIdFromIdx(entry);
    if (id == -1)
    {
        return {};
    }
    size_t size = 0;
    const uint8_t* data = GetController(id).GetData(size);
    return DataParameterText(data, size);
}

float SampleBrowser::EntryValue(int32_t entry)
{
    const int32_t id = GetParamIdFromIdx(entry);
    return id == -1 ? 0.0f : GetController(id).GetValue();
}

void SampleBrowser::SetAdditionalValue(float value)
{
    const int32_t id = GetParamIdFromIdx(AdditionalEntry(GetCurrentSlot()));
    if (id != -1)
    {
        GetController(id).SetValue(value, false);
    }
}

bool SampleBrowser::IsUnderRoot(const std::string& path, std::string& rest) const
{
    if (!StartsAtSampleRoot(path, mSampleRoot))
    {
        return false;
    }
    // For the root "/S" the path "/S/Factory/Drums/kick.wav" leaves "/Factory/Drums/kick.wav". The
    // minimum keeps substr from throwing when the path is shorter than the root. rest is written
    // only on success.
    rest = path.substr(std::min(path.size(), mSampleRoot.size()));
    return true;
}

// Splits a stored path into kind, bank and name from its end. "/Factory/Drums/kick.wav" below the
// root gives "Factory", "Drums" and "kick"; with the bank subfolder "Keys",
// "/Factory/Keys/Piano/soft.wav" gives "Factory/Keys", "Piano" and "soft".
void SampleBrowser::UpdateCurrentFromPath(const std::string& path)
{
    if (path.empty())
    {
        mCurrentName = mSettings.mDefaultSample;
        // Without a default sample the kind and bank keep their former values, so the lists stay
        // where the last sample was.
        if (!mSettings.mDefaultSample.empty())
        {
            mCurrentKind = FactoryKind();
            mCurrentBank = mSettings.mDefaultBank;
        }
        return;
    }
    std::string rest;
    if (!IsUnderRoot(path, rest))
    {
        // A file from elsewhere has no bank of its own; it keeps its name and is filed under the
        // default factory bank.
        mCurrentName = StemOf(path);
        mCurrentBank = mSettings.mDefaultBank;
        mCurrentKind = FactoryKind();
        return;
    }
    const std::filesystem::path relative(rest);
    mCurrentName = relative.stem().string();
    mCurrentBank = relative.parent_path().filename().string();
    std::filesystem::path kind = relative.parent_path().parent_path();
    if (!mSettings.mBankSubfolder.empty())
    {
        // One more level up, past the subfolder, to reach the "Factory" or "User" folder.
        kind = kind.parent_path();
    }
    mCurrentKind = kind.filename().string() +
                   (mSettings.mBankSubfolder.empty() ? "" : "/" + mSettings.mBankSubfolder);
    // A path below the root but outside both kinds, such as "/Other/Drums/kick.wav", is treated
    // like an outside file: the name "kick" stays, the position becomes the default factory bank.
    if (mCurrentKind != FactoryKind() && mCurrentKind != UserKind())
    {
        mCurrentBank = mSettings.mDefaultBank;
        mCurrentKind = FactoryKind();
    }
}

// Brings the browser in line with one changed parameter. A change of the selector is passed on as
// a change of the new slot's path; the path of the current slot moves the current position and
// refreshes the lists; the path of another slot is merely announced. Parameters that are not the
// browser's own are ignored.
void SampleBrowser::UpdateViewFromModel(int32_t id)
{
    const int32_t entry = GetParamIdxFromId(id);
    if (entry < 0)
    {
        return;
    }
    const int32_t slot = GetCurrentSlot();
    if (!IsSingleSlot() && entry == 0)
    {
        // Tells the nested call below that the slot changed rather than the sample.
        mUpdating = true;
        if (mSettings.mAdditionalParameters)
        {
            const float value = EntryValue(AdditionalEntry(slot));
            // A low additional value puts the slot on the default factory bank whatever its path
            // says: the path is not read and no file name is announced.
            if (value < 0.5f)
            {
                mCurrentKind = FactoryKind();
                mCurrentBank = mSettings.mDefaultBank;
                ShowBank(true, mSettings.mDefaultBank);
                Refresh(true, true);
                mUpdating = false;
                return;
            }
            // The additional value now asks for something other than the default bank, so a
            // browser still standing on it moves to the bank named "Factory". The stored path,
            // read next, may set the current position anew.
            if (mCurrentBank == mSettings.mDefaultBank && mCurrentKind == FactoryKind())
            {
                mCurrentKind = FactoryKind();
                mCurrentBank = "Factory";
                ShowBank(true, "Factory");
            }
        }
        // The nested call fires signals whose receivers may delete the browser; the flag is then
        // no longer there to be reset.
        const juce::Component::SafePointer<SampleBrowser> self(this);
        UpdateViewFromModel(GetParamIdFromIdx(SamplePathEntry(slot)));
        if (self != nullptr)
        {
            mUpdating = false;
        }
        return;
    }
    if (entry == SamplePathEntry(slot))
    {
        UpdateCurrentFromPath(EntryText(entry));
        // On a slot change the bank on display stays, and Refresh marks the sample only if it lies
        // in that bank. A new sample in the same slot brings its own bank into view.
        if (!(mUpdating && !IsSingleSlot()))
        {
            ShowBankOfCurrentSample();
        }
        Refresh(false, false);
        const std::string shown =
            mCurrentName.empty() ? std::string(kSampleBrowserEmpty) : mCurrentName;
        Fire(mSignals.mFileNameChanged, "FileNameChanged", shown);
        Fire(mFileNameChangedOnIdx, "FileNameChangedOnIdx", shown, slot);
        return;
    }
    // Announces a slot that is not the current one, leaving the lists alone. With 4 slots entry 3
    // is reported as slot 2, while the additional values, from entry 5 on, fail the test and do
    // nothing.
    if (!IsSingleSlot() && entry >= 1 && entry - 1 < mSlotCount)
    {
        const std::string text = EntryText(entry);
        const std::string shown = text.empty() ? std::string(kSampleBrowserEmpty) : StemOf(text);
        Fire(mFileNameChangedOnIdx, "FileNameChangedOnIdx", shown, entry - 1);
    }
}

// Fills the lists for the shown position, banks first, and then sets their selections. The two
// flags go to the lists' SetFolder as their force arguments. It does not change the shown
// position, so ShowBank or a new mShownBank has to come before it.
void SampleBrowser::Refresh(bool forceBanks, bool forceSamples)
{
    if (mSettings.mAdditionalParameters)
    {
        const int32_t on = EntryValue(AdditionalEntry(GetCurrentSlot())) != 0.0f ? 1 : 0;
        Fire(mAdditionalDisplaySelected, "AdditionalDisplaySelected", on);
    }
    if (mActiveBankList != nullptr)
    {
        mActiveBankList->SetFolder(mSampleRoot, forceBanks, true, false);
        mActiveBankList->SelectItem(mShownBank);
    }
    // Compared by list, not by kind: without a user list the factory list stands in and counts as
    // factory.
    mFactoryShown = mActiveBankList == mFactoryBankList;
    if (mSampleList == nullptr)
    {
        return;
    }
    // The row for the default sample belongs to one place, the default bank of the factory list,
    // and exists only if a default sample is named.
    const bool withDefault =
        mFactoryShown && mShownBank == mSettings.mDefaultBank && !mSettings.mDefaultSample.empty();
    mSampleList->SetFolder(mSampleRoot + "/" + mShownKind + "/" + mShownBank, forceSamples,
                           mFactoryShown, withDefault);
    // A file of the same name in another bank is not the stored sample, so the selection is
    // cleared when the shown bank is not the current one.
    if (mShownKind == mCurrentKind && mShownBank == mCurrentBank)
    {
        mSampleList->SelectItem(mCurrentName);
    }
    else
    {
        mSampleList->ClearSelection();
    }
}

// Sets the shown position and announces it; the lists keep their old rows until Refresh runs.
// Without a user list the factory list becomes the active one even for a user bank.
void SampleBrowser::ShowBank(bool factory, const std::string& bank)
{
    mShownKind = factory ? FactoryKind() : UserKind();
    mActiveBankList = factory || mUserBankList == nullptr ? mFactoryBankList : mUserBankList;
    mShownBank = bank;
    mSignals.FireSwitchedToFactoryBankList(*this, factory, mSwitching);
}

void SampleBrowser::ShowBankOfCurrentSample()
{
    // No sample has set a position yet, so the default factory bank is the starting point.
    if (mSettings.mAdditionalParameters && mCurrentKind.empty() && mCurrentBank.empty())
    {
        ShowBank(true, mSettings.mDefaultBank);
        return;
    }
    ShowBank(mCurrentKind == FactoryKind(), mCurrentBank);
}

void SampleBrowser::ViewFactoryBankList(bool factory)
{
    // ShowBank hands this flag to its signal call. A request that arrives while it is set is
    // dropped, as it would replace the bank ShowBank has just set.
    if (mSwitching)
    {
        return;
    }
    mShownKind = factory ? FactoryKind() : UserKind();
    mActiveBankList = factory || mUserBankList == nullptr ? mFactoryBankList : mUserBankList;
    // Returns to the bank last selected in that list; a list without a selection starts at the
    // default bank of its kind.
    mShownBank = mActiveBankList != nullptr ? mActiveBankList->GetSelectedName() : std::string();
    if (mShownBank.empty())
    {
        mShownBank = factory ? mSettings.mDefaultBank : mSettings.mDefaultUserBank;
    }
    Refresh(true, true);
}

void SampleBrowser::OnBankChosen(const std::string& bankName, bool)
{
    // The kind stays, since the choice comes from the list already on display. The stored sample
    // stays too, until a sample is chosen.
    mShownBank = bankName;
    Refresh(false, false);
}

void SampleBrowser::OnRightKey()
{
    if (mSampleList == nullptr)
    {
        return;
    }
    // Moving right into the samples chooses one at once: the selected row again, or row 0 when
    // none is selected.
    const size_t selected = mSampleList->GetSelectedIndex();
    mSampleList->ChooseRow(selected == SampleBrowserList::kNoIndex ? 0 : selected);
}

void SampleBrowser::OnLeftKey()
{
    if (mActiveBankList != nullptr)
    {
        mActiveBankList->GrabFocusSavingWish();
    }
}

void SampleBrowser::OnSampleChosen(const std::string& path, bool defaultEntry)
{
    // The default sample is stored as an empty path, which UpdateCurrentFromPath turns back into
    // the default name and bank.
    const std::string value = defaultEntry ? std::string() : path;
    if (!IsStorableSamplePath(value, mMessagePopup))
    {
        return;
    }
    const int32_t id = GetParamIdFromIdx(SamplePathEntry(GetCurrentSlot()));
    if (id == -1)
    {
        return;
    }
    // Writing the parameter can lead to the deletion of the browser, so it is checked before the
    // focus is touched.
    const juce::Component::SafePointer<SampleBrowser> self(this);
    SetValueFromData(id, reinterpret_cast<const uint8_t*>(value.data()), value.size(), true);
    // With the focus on the browser itself, the Up and Down keys reach its keyPressed and step on
    // from the chosen sample.
    if (self != nullptr && !hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void SampleBrowser::CloseBrowser(const std::string&)
{
    CloseComponent();
}

void SampleBrowser::ChooseRow(SampleBrowserList& list, size_t index)
{
    list.ChooseRow(index);
}

// Chooses the sample step rows away and runs on into the neighbouring bank at either end, skipping
// banks without samples. Choosing a bank refills the sample list through OnBankChosen and Refresh,
// so the row count is read again after each bank change.
void SampleBrowser::StepSample(int32_t step)
{
    // The user may have browsed elsewhere; stepping starts from the stored sample, so its bank is
    // brought back first.
    if (mShownKind != mCurrentKind || mShownBank != mCurrentBank)
    {
        ShowBankOfCurrentSample();
        Refresh(false, false);
    }
    if (mSampleList == nullptr || mActiveBankList == nullptr)
    {
        return;
    }
    const juce::Component::SafePointer<SampleBrowser> self(this);
    SampleList& samples = *mSampleList;
    SampleBankList& banks = *mActiveBankList;
    const size_t none = SampleBrowserList::kNoIndex;
    const size_t selected = samples.GetSelectedIndex();
    // No selection counts as row -1: a step of 1 then lands on row 0, a step of -1 on -2 and so in
    // the previous bank.
    const int64_t target = (selected == none ? int64_t{-1} : static_cast<int64_t>(selected)) + step;
    const size_t rows = samples.GetRows().size();
    const size_t bankRows = banks.GetRows().size();

    if (target < 0)
    {
        const size_t bank = banks.GetSelectedIndex();
        // The first move backwards wraps from bank 0 to the last one. With no banks the value is
        // meaningless, and the check below returns before it is used.
        const size_t first = bank == none ? 0 : (bank == 0 ? bankRows - 1 : bank - 1);
        if (bankRows == 0)
        {
            return;
        }
        ChooseRow(banks, first);
        size_t steps = 1;
        // The browser is checked before the rows, because samples and banks refer to its children
        // and may be gone with it.
        while (self != nullptr && samples.GetRows().empty())
        {
            if (steps > bankRows)
            {
                return;
            }
            // No wrap: at the first bank the steps only count towards giving up.
            const std::optional<size_t> previous =
                SampleBrowserList::PreviousIndex(banks.GetSelectedIndex(), bankRows);
            if (previous.has_value())
            {
                ChooseRow(banks, *previous);
            }
            ++steps;
        }
        if (self == nullptr)
        {
            return;
        }
        const size_t now = samples.GetSelectedIndex();
        // Entering a bank backwards lands on its last sample, row 11 of 12, unless a row further
        // down than 0 is already selected there; that row is then chosen.
        ChooseRow(samples, now == none || now == 0 ? samples.GetRows().size() - 1 : now);
        return;
    }
    // Negative targets were handled above, so the cast cannot wrap. An empty list also ends up
    // here, as its row count is 0.
    if (static_cast<size_t>(target) >= rows)
    {
        if (bankRows == 0)
        {
            return;
        }
        size_t steps = 0;
        do
        {
            if (steps > bankRows)
            {
                // One round and one more step without a bank that has samples.
                return;
            }
            const std::optional<size_t> next =
                SampleBrowserList::NextIndex(banks.GetSelectedIndex(), bankRows);
            if (!next.has_value())
            {
                return;
            }
            ChooseRow(banks, *next);
            ++steps;
        } while (self != nullptr && samples.GetRows().empty());
        if (self == nullptr)
        {
            return;
        }
        // Entering a bank forwards takes the row after the selected one, or row 0 when there is no
        // next index.
        const std::optional<size_t> next =
            SampleBrowserList::NextIndex(samples.GetSelectedIndex(), samples.GetRows().size());
        ChooseRow(samples, next.value_or(0));
        return;
    }
    ChooseRow(samples, selected == none ? 0 : static_cast<size_t>(target));
}

// Takes a text of the form bank/sample, such as "Drums/kick.wav", and chooses first the bank
// within the kind on display, then the sample. A text that does not split into exactly two pieces
// is ignored without a log entry.
void SampleBrowser::LoadInSampleRoot(const std::string& text)
{
    if (!IsValidUtf8(text))
    {
        CLog::Log("sample", LogLevel::Error, "[SampleBrowser] ", GetName(),
                  ": refused a text that is not UTF-8");
        return;
    }
    const std::vector<std::string> pieces = SplitString(text, "/");
    if (pieces.size() != 2)
    {
        return;
    }
    // Choosing the bank refreshes the lists and fires signals, after which the browser may no
    // longer exist.
    const juce::Component::SafePointer<SampleBrowser> self(this);
    OnBankChosen(pieces[0], true);
    if (self != nullptr)
    {
        OnSampleChosen(pieces[1], pieces[1] == mSettings.mDefaultSample);
    }
}

bool SampleBrowser::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        StepSample(code == juce::KeyPress::upKey ? -1 : 1);
        return true;
    }
    return false;
}

void SampleBrowser::OpenComponent()
{
    if (mShownKind.empty() || mShownBank.empty())
    {
        ShowBankOfCurrentSample();
    }
    // The lists are filled before the popup becomes visible, and the focus is asked for
    // afterwards, because JUCE gives it only to a component that is showing.
    Refresh(true, true);
    setVisible(true);
    OnLeftKey();
}

void SampleBrowser::CloseComponent()
{
    // Takes back the wish for focus that OnSampleChosen set, so the hidden browser does not
    // attract the arrow keys.
    setWantsKeyboardFocus(false);
    setVisible(false);
}

// Finds the child components by name, the browser's own name being their prefix, and sets them up.
// The factory bank list, the sample list and the close button are mandatory; the three children
// for user samples come together or not at all.
void SampleBrowser::UpdateAfterChildrenLoading()
{
    const std::string& name = GetName();
    const auto find = [this](const std::string& childName)
    { return FindChildByName(childName, true); };

    mFactoryBankList = dynamic_cast<SampleBankList*>(find(name + "_FactoryBankList"));
    if (mFactoryBankList == nullptr)
    {
        KESTAVO_THROW("SampleBrowser : couldn't find sample factory bank list component.");
    }
    mSampleList = dynamic_cast<SampleList*>(find(name + "_SampleList"));
    if (mSampleList == nullptr)
    {
        KESTAVO_THROW("SampleBrowser : couldn't find sample list component.");
    }
    mButtons.mClose = find(name + "_Close");
    if (mButtons.mClose == nullptr)
    {
        KESTAVO_THROW("SampleBrowser : couldn't find close button.");
    }
    DeclarativeUI::SmartComponent* userList = find(name + "_UserBankList");
    mUserBankList = dynamic_cast<SampleBankList*>(userList);
    mButtons.mImportFolder = find(name + "_ImportFolder");
    mButtons.mImportSample = find(name + "_ImportSample");
    const int present = (mUserBankList != nullptr ? 1 : 0) +
                        (mButtons.mImportFolder != nullptr ? 1 : 0) +
                        (mButtons.mImportSample != nullptr ? 1 : 0);
    // One or two of the three is an error. A "_UserBankList" child of another type counts as
    // absent, because the cast gives null.
    if (present != 0 && present != 3)
    {
        KESTAVO_THROW("SampleBrowser : To support user sample, define all children " + name +
                      "_UserBankList, " + name + "_ImportFolder, " + name +
                      "_ImportSample. Define none of them to support only Factory samples");
    }

    mFactoryBankList->SetOwner(this);
    mFactoryBankList->SetDefaultUserBank(mSettings.mDefaultUserBank);
    mFactoryBankList->SetBankSubfolder(mSettings.mBankSubfolder);
    // A bank list shows both kinds unless told otherwise, so each of the two is limited to its
    // own.
    mFactoryBankList->SetShowFactory(true);
    mFactoryBankList->SetShowUser(false);
    if (mUserBankList != nullptr)
    {
        mUserBankList->SetOwner(this);
        mUserBankList->SetDefaultUserBank(mSettings.mDefaultUserBank);
        mUserBankList->SetBankSubfolder(mSettings.mBankSubfolder);
        mUserBankList->SetShowUser(true);
        mUserBankList->SetShowFactory(false);
    }
    mSampleList->SetOwner(this);
    mSampleList->SetDefaultSampleText(mSettings.mDefaultSample);
    mButtons.AddListener(*this);
    // Refresh and the Left key work on the active list, so one has to be set before the first
    // update.
    mActiveBankList = mFactoryBankList;
    // Built hidden: the builder shows every widget it attaches, a popup waits until it opens.
    SmartComponent::setVisible(false);
}

void SampleBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    // The first update sets the current and shown positions from the stored path, fills the lists
    // and announces the starting name.
    UpdateViewFromModel(GetParamIdFromIdx(SamplePathEntry(GetCurrentSlot())));
    mMessagePopup = FindMessagePopup(shared);
    if (mMessagePopup == nullptr)
    {
        KESTAVO_THROW("Mandatory component MessagePopup not found");
    }
}

bool SampleBrowser::CreateSignalOnDemand(const std::string& name)
{
    // The top-level base's own signals ("OpenFinished") are not offered.
    return mSignals.CreateOnDemand(
               *this, name, OwnSignal("FileNameChangedOnIdx", mFileNameChangedOnIdx),
               OwnSignal("AdditionalDisplaySelected", mAdditionalDisplaySelected)) ||
           SmartComponent::CreateSignalOnDemand(name);
}

bool SampleBrowser::CreateSlotOnDemand(const std::string& name)
{
    const juce::Component::SafePointer<SampleBrowser> self(this);
    using TextSlot = void(const std::string&);
    if (name == "AddFolder")
    {
        RegisterSlot<TextSlot>(name, [this](const std::string& path) { AddFolder(path, true); });
        return true;
    }
    if (name == "AddSample")
    {
        RegisterSlot<TextSlot>(name,
                               [this](const std::string& path) { AddSample(path, true, true); });
        return true;
    }
    if (name == "AddSamples")
    {
        RegisterSlot<TextSlot>(name, [this](const std::string& paths) { AddSamples(paths); });
        return true;
    }
    if (name == "AddMultipleSamples")
    {
        RegisterSlot<TextSlot>(name,
                               [this](const std::string& paths) { AddMultipleSamples(paths); });
        return true;
    }
    if (name == "LoadPrevious")
    {
        RegisterSlot<void()>(name, [this] { StepSample(-1); });
        return true;
    }
    if (name == "LoadNext")
    {
        RegisterSlot<void()>(name, [this] { StepSample(1); });
        return true;
    }
    if (name == "LoadingFailed")
    {
        RegisterSlot<void()>(name, [this] { ShowLoadingFailure(""); });
        return true;
    }
    if (name == "LoadInSampleRoot")
    {
        RegisterSlot<TextSlot>(name, [this](const std::string& text) { LoadInSampleRoot(text); });
        return true;
    }
    if (name == "ViewFactoryBankList")
    {
        // Any positive number selects the factory banks, 0 and below the user banks.
        RegisterSlot<void(int)>(name, [this](int factory) { ViewFactoryBankList(factory > 0); });
        return true;
    }
    if (name == "FactoryButtonClicked")
    {
        RegisterSlot<void()>(name,
                             [this]
                             {
                                 if (!mSettings.mAdditionalParameters)
                                 {
                                     return;
                                 }
                                 // Works as a toggle: a click on the default bank sets 0 and any
                                 // other bank sets 1. UpdateViewFromModel takes a value below 0.5
                                 // as the default factory bank when it handles a slot change.
                                 const bool isDefault =
                                     mFactoryBankList != nullptr &&
                                     mFactoryBankList->GetSelectedName() == mSettings.mDefaultBank;
                                 SetAdditionalValue(isDefault ? 0.0f : 1.0f);
                             });
        return true;
    }
    if (name == "AdditionalParamTrigger")
    {
        RegisterSlot<void(int)>(name,
                                [this](int on)
                                {
                                    if (mSettings.mAdditionalParameters)
                                    {
                                        // 0 needs both the trigger on and the factory banks on
                                        // display; a trigger of 1 while user banks are shown still
                                        // gives 1.
                                        SetAdditionalValue(on != 0 && mFactoryShown ? 0.0f : 1.0f);
                                    }
                                });
        return true;
    }
    // The top-level base's own slots ("SetReferencePosition") are not offered.
    return SmartComponent::CreateSlotOnDemand(name);
}

void SampleBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                            const juce::MouseEvent&)
{
    mButtons.OnClicked(component, GetName(), mSignals, [this] { CloseComponent(); });
}

void SampleBrowser::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Drops the pointer to a button that is going away, so that the later RemoveListener does not
    // reach it.
    mButtons.Forget(component);
}

// Handles posted work on the message thread. Type 0 switches to the user banks and refreshes both
// lists; type 1 keeps the shown bank and forces just the sample list. Other types and foreign
// messages are ignored.
void SampleBrowser::handleMessage(const juce::Message& message)
{
    const auto* browserMessage = dynamic_cast<const SampleBrowserMessage*>(&message);
    if (browserMessage == nullptr)
    {
        return;
    }
    if (browserMessage->mType == 0)
    {
        ViewFactoryBankList(false);
    }
    else if (browserMessage->mType == 1)
    {
        Refresh(false, true);
    }
}
} // namespace Kestavo::JuceKestavoLib
