/*
 * Keeps a bank list and a sample list in step with data parameters that hold sample paths, and
 * writes the user's choices back to those parameters. Two sets of state run side by side: the
 * mCurrent members describe the path last read from a parameter, the mBrowsed members the bank the
 * lists show. UpdateViewFromModel sets the first, bank choices and switches set the second, and
 * Refresh highlights a sample only where the two agree. UpdateAfterChildrenLoading must find the
 * child lists before there is anything to show. Refreshes, signals and parameter writes may
 * destroy the browser, hence the SafePointer checks after them.
 */
#include "SampleBrowser/NewSampleBrowser.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "SampleBrowser/SampleLoadingFailure.h"
#include "StringTools.h"
#include "Utf8Text.h"
#include "Utils/XMLUtils.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kNewSampleBrowserEmpty = "Empty";

// On POSIX systems std::filesystem treats a backslash as an ordinary character, so a path stored
// with Windows separators has to be converted before parent_path can split it.
std::string Slashed(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}
} // namespace

NewSampleBrowserRoles NewSampleBrowserRoles::FromTitles(const std::vector<int32_t>& ids,
                                                        const std::vector<std::string>& titles)
{
    NewSampleBrowserRoles roles;
    for (size_t i = 0; i < ids.size() && i < titles.size(); ++i)
    {
        const std::string& title = titles[i];
        // Matches by prefix, so numbered titles such as "sample-path2" count too.
        // "cue-sample-path" does not start with the prefix and reaches its own branch.
        if (title.rfind("sample-path", 0) == 0)
        {
            roles.mSamplePathIds.push_back(ids[i]);
        }
        else if (title == "cue-sample-path")
        {
            roles.mCueId = ids[i];
        }
        else if (title == "current-sample")
        {
            roles.mCurrentSampleId = ids[i];
        }
    }
    // The item index of the current-sample parameter picks from this vector, so its order matters:
    // ids bound as 12 and 7 become 7, 12, and item 0 then means parameter 7.
    std::sort(roles.mSamplePathIds.begin(), roles.mSamplePathIds.end());
    return roles;
}

// Members are initialised in declaration order, not in the order written here, so mSamplePathCount
// has to be declared ahead of mRoles, whose initialiser moves the id list out of roles.
NewSampleBrowser::NewSampleBrowser(const std::string& name,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<int32_t>& ids, std::string samplesRoot,
                                   NewSampleBrowserSettings settings, NewSampleBrowserRoles roles)
    : SmartComponent(name)
    , ISmartComponentListener(name)
    , IViewControlled(generator, ids, this)
    , mNoCurrentSample(roles.mCurrentSampleId == -1)
    , mSamplePathCount(static_cast<uint32_t>(roles.mSamplePathIds.size()))
    , mSamplesRoot(std::move(samplesRoot))
    , mSettings(std::move(settings))
    , mRoles(std::move(roles))
    , mPresetManager(generator != nullptr ? generator->GetPresetManager() : nullptr)
{
    // Every operation reads the selected sample-path parameter: a browser without one is no
    // browser.
    if (mRoles.mSamplePathIds.empty())
    {
        KESTAVO_THROW("SampleBrowser : at least one sample-path param is required.");
    }
    // GetSelectedSamplePathId uses the item index as a position in mSamplePathIds, so two sample
    // paths need a current-sample parameter with exactly two items.
    if (!mNoCurrentSample &&
        GetController(mRoles.mCurrentSampleId).GetItemCount() != mRoles.mSamplePathIds.size())
    {
        KESTAVO_THROW("SampleBrowser : Invalid correspondance between current slot discrete values "
                      "and nb of samples.");
    }
    for (const int32_t id : mRoles.mSamplePathIds)
    {
        if (!GetController(id).IsData())
        {
            KESTAVO_THROW("SampleBrowser : Sample path param must be a data.");
        }
    }
    if (mSamplesRoot.empty())
    {
        KESTAVO_THROW("SampleBrowser : sample root folder not defined.");
    }
}

NewSampleBrowser::~NewSampleBrowser()
{
    // UpdateAfterChildrenLoading registered this browser as a listener on the buttons; without the
    // removal a button that outlives it would call a destroyed object.
    mButtons.RemoveListener(*this);
}

std::unique_ptr<NewSampleBrowser> NewSampleBrowser::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<int32_t> ids = BoundParameterIds(params);
    NewSampleBrowserRoles roles = NewSampleBrowserRoles::FromTitles(params.mIds, params.mTitles);
    std::string root = SamplesFolderOf(shared);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    NewSampleBrowserSettings settings;
    ReadSampleBankSettings(node, style, shared, settings);
    if (roles.mSamplePathIds.empty())
    {
        // Refused before the binding reads anything.
        KESTAVO_THROW("SampleBrowser : at least one sample-path param is required.");
    }
    return std::make_unique<NewSampleBrowser>(name, shared.GetParameterControllerGenerator(), ids,
                                              std::move(root), std::move(settings),
                                              std::move(roles));
}

int32_t NewSampleBrowser::GetSelectedSamplePathId()
{
    if (mNoCurrentSample)
    {
        return mRoles.mSamplePathIds.front();
    }
    const size_t item = GetController(mRoles.mCurrentSampleId).GetItemIndex();
    // An index beyond the end falls back to the last slot: item 5 with three paths gives position
    // 2. The constructor refuses an empty id list, so size() - 1 can't wrap around.
    return mRoles.mSamplePathIds.at(std::min(item, mRoles.mSamplePathIds.size() - 1));
}

std::string NewSampleBrowser::BankSubfolderSuffix() const
{
    return mSettings.mBankSubfolder.empty() ? std::string() : "/" + mSettings.mBankSubfolder;
}

std::string NewSampleBrowser::KindPath(bool factory) const
{
    // Gives "Factory", or "Factory/Wav" when the subfolder is "Wav". UpdateViewFromModel builds
    // the same form from a path, because Refresh compares the two as plain text.
    return (factory ? "Factory" : "User") + BankSubfolderSuffix();
}

bool NewSampleBrowser::WriteFlag() const
{
    return mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
}

std::string NewSampleBrowser::ParameterText(int32_t id)
{
    size_t size = 0;
    const uint8_t* data = GetController(id).GetData(size);
    return DataParameterText(data, size);
}

bool NewSampleBrowser::IsUnderRoot(const std::string& value) const
{
    return StartsAtSampleRoot(value, mSamplesRoot);
}

void NewSampleBrowser::UpdateViewFromModel(int32_t id)
{
    // A change of the current-sample parameter brings no path of its own, so the update is
    // repeated for the slot it now points at.
    if (!mNoCurrentSample && id == mRoles.mCurrentSampleId)
    {
        UpdateViewFromModel(GetSelectedSamplePathId());
        return;
    }
    const int32_t selected = GetSelectedSamplePathId();
    const bool cue = mRoles.mCueId != -1 && id == mRoles.mCueId;
    // Changes to the other slots are dropped here; their path is read once the slot becomes the
    // selected one.
    if (id != selected && !cue)
    {
        return;
    }
    const std::string value = ParameterText(id);
    const std::string suffix = BankSubfolderSuffix();
    if (value.empty())
    {
        // With a default sample configured, an empty parameter stands for that sample, which is
        // shown in the factory default bank. Without one, the kind and bank stay as they were.
        if (!mSettings.mDefaultSample.empty())
        {
            mCurrentKindPath = "Factory" + suffix;
            mCurrentBank = mSettings.mDefaultBank;
        }
        if (!cue)
        {
            mCurrentSamplePath = mSettings.mDefaultSample;
        }
    }
    else
    {
        const bool underRoot = IsUnderRoot(value);
        const std::string slashed = Slashed(value);
        (cue ? mCuedSamplePath : mCurrentSamplePath) = slashed;
        fs::path bankFolder = fs::path(slashed).parent_path();
        if (mExplorerMode)
        {
            // Samples may lie in subfolders of a listed folder, and mFolderDepth says how far
            // down. For "/Kits/Rock/Snares/a.wav" with depth 1, the parent "/Kits/Rock/Snares" is
            // climbed once to "/Kits/Rock", and the full path serves as the bank.
            for (int64_t level = 0; level < mFolderDepth; ++level)
            {
                bankFolder = bankFolder.parent_path();
            }
            mCurrentBank = bankFolder.generic_string();
        }
        else
        {
            mCurrentBank = bankFolder.filename().string();
        }
        const fs::path kindFolder = bankFolder.parent_path();
        // In bank mode "/S/Factory/Wav/Kicks/a.wav" with the subfolder "Wav" gives the bank
        // "Kicks" and the kind folder "/S/Factory/Wav"; the name of its parent plus the suffix
        // makes "Factory/Wav". Without a subfolder the kind folder's own name is enough.
        if (!mSettings.mBankSubfolder.empty())
        {
            mCurrentKindPath = mExplorerMode
                                   ? kindFolder.generic_string()
                                   : kindFolder.parent_path().filename().string() + suffix;
        }
        else
        {
            // Also with a cue parameter: the kind path describes the last path read.
            mCurrentKindPath = kindFolder.filename().string();
        }
        // A path below the root but in neither kind folder, such as "/S/Other/Kicks/a.wav",
        // belongs to no bank that can be listed, so the factory default bank stands in. Paths
        // outside the root keep what their folders gave.
        if (underRoot && mCurrentKindPath != "Factory" + suffix &&
            mCurrentKindPath != "User" + suffix)
        {
            mCurrentBank = mSettings.mDefaultBank;
            mCurrentKindPath = "Factory" + suffix;
        }
    }
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    if (cue)
    {
        Refresh(false, false, false, true);
        return;
    }
    Refresh(false, false, false, false);
    if (self == nullptr)
    {
        return;
    }
    const std::string stem = fs::path(mCurrentSamplePath).stem().string();
    // For "/S/Factory/Kicks/Kick 01.wav" the signal carries "Kick 01". Without a path it carries
    // "Empty", and SamplePathChanged is not fired.
    Fire(mSignals.mFileNameChanged, "FileNameChanged",
         mCurrentSamplePath.empty() ? std::string(kNewSampleBrowserEmpty) : stem);
    // A FileNameChanged handler may have destroyed the browser, so self is tested again before the
    // member is read.
    if (self != nullptr && !mCurrentSamplePath.empty())
    {
        Fire(mSamplePathChanged, "SamplePathChanged", mCurrentSamplePath);
    }
}

// Brings both lists to the browsed bank, then settles the highlighted sample. rescanBanks and
// forceSamples are handed to the SetFolder calls of the bank and sample list, while refillSamples
// decides whether the sample list is loaded at all. A caller that has changed the browsed bank or
// kind must pass refillSamples, or the old bank's samples stay on show. cueOnly selects the cued
// path instead of the current one.
void NewSampleBrowser::Refresh(bool rescanBanks, bool forceSamples, bool refillSamples,
                               bool cueOnly)
{
    const std::string bank = mBrowsedBank.empty() ? mSettings.mDefaultBank : mBrowsedBank;
    if (mCurrentBankList != nullptr)
    {
        mCurrentBankList->SetFolder(mSamplesRoot, rescanBanks, true, false);
        mCurrentBankList->SelectItem(bank, false);
        // The stored row can be left over from an earlier selection when the bank isn't in the
        // list. The index test catches that, and mBrowsedBankReadOnly then keeps its last value.
        if (const NewSampleBrowserItem* row = mCurrentBankList->GetSelectedRow();
            row != nullptr && mCurrentBankList->GetSelectedIndex(true) != -1)
        {
            mBrowsedBankReadOnly = row->IsReadOnly();
        }
    }
    if (mSampleList == nullptr)
    {
        return;
    }
    if (refillSamples)
    {
        if (mExplorerMode)
        {
            // In explorer mode the bank is already a full folder path, so neither the root nor a
            // kind is put in front.
            mSampleList->SetFolder(bank, forceSamples, false, false);
        }
        else
        {
            // The row for the default sample appears only in the read-only default bank, and only
            // when a default sample is configured.
            const bool withNone = mBrowsedBankReadOnly && bank == mSettings.mDefaultBank &&
                                  !mSettings.mDefaultSample.empty();
            mSampleList->SetFolder(mSamplesRoot + "/" + mBrowsedKindPath + "/" + bank, forceSamples,
                                   mBrowsedBankReadOnly, withNone);
        }
    }
    // The kind is ignored in explorer mode, where the full path in mCurrentBank identifies the
    // folder by itself.
    const bool otherKind = !mExplorerMode && mCurrentKindPath != mBrowsedKindPath;
    if (!cueOnly)
    {
        if (otherKind || mCurrentBank != bank)
        {
            mSampleList->ClearSelection();
        }
        else
        {
            mSampleList->SelectItem(mCurrentSamplePath, false);
        }
    }
    else if (!otherKind && mCurrentBank == bank)
    {
        mSampleList->SelectItem(mCuedSamplePath, true);
    }
}

void NewSampleBrowser::ViewBankList(bool factory)
{
    // SwitchToBankList stores the bank to browse and then fires a signal with mSwitching. Going on
    // while the flag is set would replace that bank with the name selected in the list.
    if (mSwitching)
    {
        return;
    }
    const std::string kind = KindPath(factory);
    NewSampleBankList* list = mExplorerMode ? mFolderList : mFactoryBankList;
    std::string name =
        mCurrentBankList != nullptr ? mCurrentBankList->GetSelectedName() : std::string();
    if (name.empty())
    {
        name = factory ? mSettings.mDefaultBank : mSettings.mDefaultUserBank;
    }
    // All three have to match before the folder reads are skipped, as a bank of the same name can
    // exist under both Factory and User.
    if (kind == mBrowsedKindPath && list == mCurrentBankList && name == mBrowsedBank)
    {
        return;
    }
    mBrowsedKindPath = kind;
    mCurrentBankList = list;
    mBrowsedBank = name;
    Refresh(true, true, true, false);
}

// The browsed state is stored before the signal goes out, so handlers already see the new bank.
// There is no Refresh here; the lists follow at the next one.
void NewSampleBrowser::SwitchToBankList(bool factory, const std::string& bank)
{
    mBrowsedKindPath = KindPath(factory);
    mCurrentBankList = mExplorerMode ? mFolderList : mFactoryBankList;
    mBrowsedBank = bank;
    mSignals.FireSwitchedToFactoryBankList(*this, factory, mSwitching);
}

void NewSampleBrowser::SetExplorerMode(bool on)
{
    mExplorerMode = on;
    if (mSampleList != nullptr)
    {
        mSampleList->SetExplorerMode(on);
    }
}

void NewSampleBrowser::OnBankChosen(const std::string& name, bool factory)
{
    if (!IsValidText(name, "a bank choice"))
    {
        return;
    }
    mBrowsedBank = name;
    // The bank list shows factory and user banks together, so the kind has to come from the chosen
    // row and can change with each choice.
    mBrowsedKindPath = KindPath(factory);
    Refresh(false, false, true, false);
}

void NewSampleBrowser::OnRightKey()
{
    if (mSampleList == nullptr)
    {
        return;
    }
    if (mSampleList->GetSelectedIndex(true) == -1)
    {
        mSampleList->SetSelectedIndex(0, true);
    }
    // Read again because the list may be empty, in which case selecting row 0 yields no usable
    // index.
    const int64_t index = mSampleList->GetSelectedIndex(true);
    if (index >= 0 && static_cast<size_t>(index) < mSampleList->GetRows().size())
    {
        mSampleList->OnItemSelected(mSampleList->GetRows()[static_cast<size_t>(index)].get(), true);
    }
}

void NewSampleBrowser::OnLeftKey()
{
    if (mCurrentBankList != nullptr && !mCurrentBankList->hasKeyboardFocus(false))
    {
        mCurrentBankList->GrabFocusSavingWish();
    }
}

bool NewSampleBrowser::IsValidText(const std::string& text, const char* what) const
{
    if (IsValidUtf8(text))
    {
        return true;
    }
    CLog::Log("sample", LogLevel::Error, "[NewSampleBrowser] ", GetName(), ": ", what,
              " refused a name that is not UTF-8");
    return false;
}

// Returns false with the parameter untouched when either check refuses the text. The write may
// lead to the browser's destruction, so no member is used after it, and callers must check before
// they go on.
bool NewSampleBrowser::StoreSamplePath(int32_t id, const std::string& value)
{
    if (!IsValidText(value, "a sample choice"))
    {
        return false;
    }
    if (!IsStorableSamplePath(value, mMessagePopup))
    {
        return false;
    }
    SetValueFromData(id, reinterpret_cast<const uint8_t*>(value.data()), value.size(), true);
    return true;
}

void NewSampleBrowser::OnSampleChosen(const std::string& path, bool none, int64_t depth)
{
    // Set before the write, because UpdateViewFromModel uses the depth to climb from the stored
    // path to its bank folder. Choosing the none row stores an empty text, which that method shows
    // as the default sample.
    mFolderDepth = depth;
    StoreSamplePath(GetSelectedSamplePathId(), none ? std::string() : path);
}

void NewSampleBrowser::OnSampleCued(const std::string& path, int64_t depth)
{
    mFolderDepth = depth;
    if (mRoles.mCueId == -1)
    {
        CLog::Log("sample", LogLevel::Error, "[NewSampleBrowser] ", GetName(),
                  ": a sample was cued but no cue-sample-path param is bound");
        return;
    }
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    // self is tested after the store and before hasKeyboardFocus, so the order of the conditions
    // matters. Taking the focus lets the next arrow key arrive in keyPressed.
    if (StoreSamplePath(mRoles.mCueId, path) && self != nullptr && !hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void NewSampleBrowser::OnSampleDoubleClicked(const std::string&)
{
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    // Hiding runs visibility and focus callbacks, any of which could delete the browser before the
    // signal is fired.
    HideComponent();
    if (self != nullptr)
    {
        Fire(mSampleDoubleClicked, "SampleDoubleClicked");
    }
}

void NewSampleBrowser::StepBank(NewSampleBankList& banks, bool up, bool main)
{
    banks.ChooseRow(SteppedRowIndex(banks.GetSelectedIndex(true), up,
                                    static_cast<int64_t>(banks.GetRows().size())),
                    main);
}

// Moves the sample selection by step and carries on into the neighbouring bank at either end. With
// five samples and row 4 selected, a step of 1 gives target 5 and moves to the next bank; from row
// 0, a step of -1 gives -1 and moves to the previous one.
void NewSampleBrowser::StepSample(int32_t step, bool main, bool readMain)
{
    if (mSampleList == nullptr || mCurrentBankList == nullptr)
    {
        return;
    }
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    NewSampleList& samples = *mSampleList;
    int64_t cur = samples.GetSelectedIndex(main);
    // Nothing is selected when another bank than the current sample's is being browsed. The lists
    // go back to that sample's bank first, so that the step starts from the sample in use.
    if (cur == -1)
    {
        mBrowsedKindPath = mCurrentKindPath;
        mBrowsedBank = mCurrentBank;
        Refresh(true, true, true, false);
        if (self == nullptr || mCurrentBankList == nullptr)
        {
            return;
        }
        cur = samples.GetSelectedIndex(main);
    }
    // Bound only after the Refresh above, since mCurrentBankList may have changed or become null
    // during it.
    NewSampleBankList& banks = *mCurrentBankList;
    const auto bankCount = static_cast<int64_t>(banks.GetRows().size());
    const auto target = static_cast<int32_t>(cur + step);
    if (target < 0)
    {
        if (banks.GetSelectedIndex(true) == 0)
        {
            banks.MoveSelection(bankCount, main, false);
        }
        else
        {
            StepBank(banks, true, main);
        }
        // Skips banks without samples, as choosing a bank refills the sample list. The limit of
        // bankCount + 1 moves ends the loop when every bank is empty. self comes first in the
        // condition because samples must not be touched once the browser is gone.
        for (int64_t moves = 0; self != nullptr && samples.GetRows().empty(); ++moves)
        {
            if (moves >= bankCount + 1)
            {
                return;
            }
            StepBank(banks, true, main);
        }
        if (self != nullptr)
        {
            samples.MoveSelection(static_cast<int64_t>(samples.GetRows().size()), main, false);
        }
        return;
    }
    if (target >= static_cast<int64_t>(samples.GetRows().size()))
    {
        StepBank(banks, false, main);
        for (int64_t moves = 0; self != nullptr && samples.GetRows().empty(); ++moves)
        {
            if (moves >= bankCount + 1)
            {
                return;
            }
            StepBank(banks, false, main);
        }
        if (self == nullptr)
        {
            return;
        }
        samples.ChooseRow(SteppedRowIndex(samples.GetSelectedIndex(readMain), false,
                                          static_cast<int64_t>(samples.GetRows().size())),
                          main);
        return;
    }
    samples.MoveSelection(step, main, readMain);
}

bool NewSampleBrowser::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    if (code == juce::KeyPress::escapeKey)
    {
        // Escape is not swallowed: in explorer mode it still goes to the sample list, otherwise
        // the method ends by returning false and the key can travel on to the parent.
        HideComponent();
        if (self == nullptr)
        {
            return true;
        }
    }
    if (mExplorerMode)
    {
        return mSampleList != nullptr && mSampleList->keyPressed(key);
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey ||
        code == juce::KeyPress::rightKey)
    {
        // Right passes a step of 0, which keeps the selected row; with none selected, StepSample
        // first returns to the current sample's bank.
        StepSample(code == juce::KeyPress::upKey ? -1 : (code == juce::KeyPress::downKey ? 1 : 0),
                   false, false);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        if (mSampleList != nullptr && mCurrentBankList != nullptr)
        {
            // The arrow keys move with main set to false, so Return reads that index and chooses
            // the same row with main set to true. Without such a row it takes the first.
            const int64_t cur = mSampleList->GetSelectedIndex(false);
            mSampleList->ChooseRow(cur == -1 ? 0 : cur, true);
        }
        return true;
    }
    return false;
}

void NewSampleBrowser::ShowComponent()
{
    // Opening starts at the bank of the current sample, whatever was browsed before the browser
    // was last hidden.
    mBrowsedKindPath = mCurrentKindPath;
    mBrowsedBank = mCurrentBank;
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    Refresh(true, true, true, false);
    if (self == nullptr)
    {
        return;
    }
    OnLeftKey();
    // JUCE gives keyboard focus only to a component that is showing, so this precedes the grab
    // below. The wish for focus has to be switched on again because HideComponent turns it off.
    setVisible(true);
    if (!hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void NewSampleBrowser::HideComponent()
{
    setWantsKeyboardFocus(false);
    setVisible(false);
}

void NewSampleBrowser::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    const std::string& name = GetName();
    const auto find = [this](const std::string& childName)
    { return FindChildByName(childName, true); };
    const auto bankList = [&](const char* suffix, const char* what, bool bankMode)
    {
        // Children are found by this browser's own name plus a suffix: "Smp" needs a child
        // "Smp_FactoryBankList". A child of another type fails the cast and is refused just like a
        // missing one.
        auto* list = dynamic_cast<NewSampleBankList*>(find(name + suffix));
        if (list == nullptr)
        {
            KESTAVO_THROW(std::string("SampleBrowser : couldn't find sample ") + what +
                          " component.");
        }
        list->SetOwner(this);
        list->SetDefaultUserBank(mSettings.mDefaultUserBank);
        list->SetBankSubfolder(mSettings.mBankSubfolder);
        list->SetBankMode(bankMode);
        return list;
    };
    mFactoryBankList = bankList("_FactoryBankList", "factory bank list", true);
    // Runs in folder mode and is used only while explorer mode is on. User banks appear in
    // mFactoryBankList, below the factory ones.
    mFolderList = bankList("_UserBankList", "user bank list", false);
    mSampleList = dynamic_cast<NewSampleList*>(find(name + "_SampleList"));
    if (mSampleList == nullptr)
    {
        KESTAVO_THROW("SampleBrowser : couldn't find sample list component.");
    }
    mSampleList->SetOwner(this);
    mSampleList->SetNoneRowName(mSettings.mDefaultSample);
    const auto button = [&](const char* suffix, const char* what)
    {
        DeclarativeUI::SmartComponent* found = find(name + suffix);
        if (found == nullptr)
        {
            KESTAVO_THROW(std::string("SampleBrowser : couldn't find ") + what + ".");
        }
        found->AddListener(this);
        return found;
    };
    mButtons.mClose = button("_Close", "close button");
    mButtons.mImportFolder = button("_ImportFolder", "import folder button");
    mButtons.mImportSample = button("_ImportSample", "import sample button");
    mCurrentBankList = mFactoryBankList;
}

void NewSampleBrowser::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    UpdateViewFromModel(GetSelectedSamplePathId());
    mMessagePopup = FindMessagePopup(shared);
    // StoreSamplePath and ShowLoadingFailed both hand this popup on to report problems, so a
    // layout without one is refused at load time.
    if (mMessagePopup == nullptr)
    {
        throw std::runtime_error("Mandatory component MessagePopup not found");
    }
}

bool NewSampleBrowser::CreateSignalOnDemand(const std::string& name)
{
    return mSignals.CreateOnDemand(*this, name, OwnSignal("SamplePathChanged", mSamplePathChanged),
                                   OwnSignal("SampleDoubleClicked", mSampleDoubleClicked)) ||
           SmartComponent::CreateSignalOnDemand(name);
}

bool NewSampleBrowser::CreateSlotOnDemand(const std::string& name)
{
    using TextSlot = void(const std::string&);
    // Texts from other widgets reach the file system only as UTF-8.
    const auto text = [this, &name](auto action)
    {
        // The lambda outlives this call, so it keeps its own copies of the slot name and the
        // action; a reference to name would dangle by the time the slot is called.
        RegisterSlot<TextSlot>(name,
                               [this, action, slot = name](const std::string& value)
                               {
                                   if (!IsValidUtf8(value))
                                   {
                                       CLog::Log("sample", LogLevel::Error, "[NewSampleBrowser] ",
                                                 GetName(), ": ", slot,
                                                 " refused a text that is not UTF-8");
                                       return;
                                   }
                                   action(value);
                               });
        return true;
    };
    if (name == "AddFolder")
    {
        return text([this](const std::string& value) { AddFolder(value, true); });
    }
    if (name == "AddSample")
    {
        return text([this](const std::string& value) { AddSample(value, true, true); });
    }
    if (name == "AddSamples")
    {
        return text([this](const std::string& value) { AddSamples(value); });
    }
    if (name == "AddMultipleSamples")
    {
        return text([this](const std::string& value) { AddMultipleSamples(value); });
    }
    if (name == "LoadInSampleRoot")
    {
        return text([this](const std::string& value) { LoadInSampleRoot(value); });
    }
    if (name == "LoadPrevious")
    {
        RegisterSlot<void()>(name, [this] { StepSample(-1, true, true); });
        return true;
    }
    if (name == "LoadNext")
    {
        RegisterSlot<void()>(name, [this] { StepSample(1, true, true); });
        return true;
    }
    if (name == "LoadingFailed")
    {
        RegisterSlot<void()>(name, [this] { ShowLoadingFailed(""); });
        return true;
    }
    if (name == "ViewFactoryBankList")
    {
        RegisterSlot<void(int)>(name,
                                [this](int value)
                                {
                                    // 0 turns explorer mode on, a positive value shows the factory
                                    // kind and a negative one the user kind in bank mode. The mode
                                    // has to be set first, because ViewBankList picks the list by
                                    // it.
                                    SetExplorerMode(value == 0);
                                    ViewBankList(value > 0);
                                });
        return true;
    }
    if (name == "CloseBrowser")
    {
        RegisterSlot<void()>(name, [this] { HideComponent(); });
        return true;
    }
    if (name == "ClearSelection")
    {
        RegisterSlot<void()>(name,
                             [this]
                             {
                                 // Only the view forgets the path. The parameter isn't written, so
                                 // its sample comes back with the next UpdateViewFromModel for it.
                                 mCurrentSamplePath.clear();
                                 Refresh(true, true, true, false);
                             });
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}

void NewSampleBrowser::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                               const juce::MouseEvent&)
{
    mButtons.OnClicked(component, GetName(), mSignals, [this] { HideComponent(); });
}

void NewSampleBrowser::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Drops the pointer to the deleted button, so that the destructor does not try to remove a
    // listener from it.
    mButtons.Forget(component);
}

void NewSampleBrowser::ShowLoadingFailed(const std::string& reason)
{
    ShowSampleLoadingFailure(mMessagePopup, reason);
}

void NewSampleBrowser::LoadInSampleRoot(const std::string& text)
{
    const std::vector<std::string> pieces = SplitString(text, "/");
    // Expects exactly a bank and a sample, as in "Kicks/Boom.wav"; a text such as "a/b/c" is
    // ignored. The bank is taken as a factory bank, and naming the default sample empties the
    // parameter.
    if (pieces.size() != 2)
    {
        return;
    }
    const juce::Component::SafePointer<NewSampleBrowser> self(this);
    OnBankChosen(pieces[0], true);
    if (self != nullptr)
    {
        OnSampleChosen(pieces[1], pieces[1] == mSettings.mDefaultSample, 0);
    }
}

void NewSampleBrowser::handleMessage(const juce::Message& message)
{
    const auto* browserMessage = dynamic_cast<const NewSampleBrowserMessage*>(&message);
    if (browserMessage == nullptr)
    {
        return;
    }
    // JUCE delivers posted messages later on the message thread. Type 0 rescans the banks and
    // refills the samples, type 1 leaves the banks and forces the sample list to reload, and other
    // values do nothing.
    if (browserMessage->mType == 0)
    {
        Refresh(true, false, true, false);
    }
    else if (browserMessage->mType == 1)
    {
        Refresh(false, true, true, false);
    }
}
} // namespace Kestavo::JuceKestavoLib
