/*
 * Fills a list with either the bank folders below the samples root or the paths read from a folder
 * list file, and passes what the user does there on to an owner object. PopulateItems picks the
 * source by mBankMode, and LayoutItems sizes and stacks whatever rows came out of it. Clicks, keys
 * and programmatic selection all keep mSelectedRow pointing at the chosen row, and OnItemRemoving
 * clears it before that row goes. An owner call may destroy the list, so code that runs after one
 * checks a SafePointer first.
 */
#include "SampleBrowser/NewSampleBankList.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "SampleBrowser/SampleFolderList.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "widgets/displays/ZoomableComponent.h"

#include <algorithm>
#include <filesystem>

namespace Kestavo::JuceKestavoLib
{
namespace
{
void LogDefaultUserBankError(const std::string& what)
{
    CLog::Log("sample", LogLevel::Error,
              "Failed to create sample default user bank directory: ", what);
}
} // namespace

NewSampleBankList::NewSampleBankList(const std::string& name, DeclarativeUI::SShared& shared)
    : NewSampleBrowserList(name, shared)
{
}

NewSampleBankList::~NewSampleBankList() = default;

std::unique_ptr<NewSampleBankList> NewSampleBankList::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<NewSampleBankList>(name, shared);
    ReadListAttributes(*list, node, shared);

    list->mIgnoredBanks = SplitString(ReadOwnAttributeText("ignore-banks", node, shared, ""), ",");
    list->SetItemKind(ReadOwnAttributeText("sample-type", node, shared, "sample"));
    list->SetPresetManager(PresetManagerOf(shared));
    return list;
}

std::string NewSampleBankList::KindFolder(const char* kind) const
{
    return KindFolderPath(GetCurrentFolder(), kind, mBankSubfolder);
}

std::vector<std::string> NewSampleBankList::ListBankFolders(const std::string& folder,
                                                            std::error_code& error) const
{
    return ListBankNames(folder, mIgnoredBanks, error);
}

void NewSampleBankList::PopulateItems(bool, bool)
{
    if (mBankMode)
    {
        PopulateBanks();
        return;
    }
    for (const std::string& path : SampleFolderList(GetCurrentFolder()).Read())
    {
        InsertRow(GetRows().size(), path, false, false, false, true, true);
    }
}

void NewSampleBankList::PopulateBanks()
{
    const std::string factory = KindFolder("Factory");
    std::error_code error;
    if (std::filesystem::is_directory(std::filesystem::path(factory), error))
    {
        for (const std::string& bank : ListBankFolders(factory, error))
        {
            InsertRow(GetRows().size(), bank, true, true, false, true, false);
        }
        // Looked at only inside this branch: a missing Factory folder gives no rows and no log
        // entry, while a listing that breaks off is logged and keeps the rows read so far.
        if (error)
        {
            CLog::Log("sample", LogLevel::Error, "Failed to read the sample banks of ", factory,
                      ": ", error.message());
        }
    }
    // Index just past the factory rows, taken before any user row goes in. With three factory
    // banks and user folders A, Main and Z, where Main is the default, A goes in at 3, Main at 3
    // as well, pushing A to 4, and Z at 5.
    const size_t factoryRows = GetRows().size();
    const std::filesystem::path user(KindFolder("User"));
    std::vector<std::string> names;
    error.clear();
    // exists returns false for a missing folder and also when the status can't be read. Only the
    // second sets error, so the folder is created just when it is known to be absent.
    if (!std::filesystem::exists(user, error) && !error)
    {
        std::filesystem::create_directory(user, error);
    }
    if (!error && !mDefaultUserBank.empty())
    {
        const std::filesystem::path defaultBank = user / mDefaultUserBank;
        if (!std::filesystem::exists(defaultBank, error) && !error)
        {
            std::filesystem::create_directory(defaultBank, error);
        }
    }
    // The factory rows inserted above stay in the list; only the user part is given up.
    if (error)
    {
        LogDefaultUserBankError(error.message());
        return;
    }
    names = ListBankFolders(user.string(), error);
    if (error)
    {
        // The banks listed before the error are still shown.
        LogDefaultUserBankError(error.message());
    }
    for (const std::string& bank : names)
    {
        const bool isDefault = bank == mDefaultUserBank;
        InsertRow(isDefault ? factoryRows : GetRows().size(), bank, false, true, isDefault, true,
                  true);
    }
}

int NewSampleBankList::LayoutItems()
{
    const SampleItemStyle& style = GetItemStyle();
    const int w = getWidth();
    const float s = GetRenderScale();
    // A height of 0 means "not set", but for the paddings only a negative value does, so a padding
    // of 0 is honoured. With nothing set and a width of 200, h is 34, px 16 and g 6: rows start at
    // 0, 40, 80 and are 184 wide.
    const int h = style.mItemHeight != 0.0f ? static_cast<int>(s * style.mItemHeight)
                                            : static_cast<int>(w * 0.17);
    const int px = style.mPaddingX < 0.0f ? static_cast<int>(w * 0.084)
                                          : static_cast<int>(s * style.mPaddingX);
    const int g =
        style.mPaddingY < 0.0f ? static_cast<int>(h * 0.2) : static_cast<int>(s * style.mPaddingY);
    const auto& rows = GetRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i]->setBounds(0, static_cast<int>(i) * (h + g), w - px, h);
        rows[i]->ApplyStyle(style);
    }
    // Counts one row more than there are, so three rows with a pitch of 40 report 160 and leave
    // room below the last one.
    return (h + g) * (static_cast<int>(rows.size()) + 1);
}

void NewSampleBankList::OnItemSelected(NewSampleBrowserItem* item, bool)
{
    if (item == nullptr)
    {
        return;
    }
    mSelectedRow = item;
    // Telling the owner can rebuild the rows or destroy this list, so both are watched and no
    // member is read until self has been checked.
    const juce::Component::SafePointer<NewSampleBankList> self(this);
    const juce::Component::SafePointer<NewSampleBrowserItem> row(item);
    if (mOwner != nullptr)
    {
        mOwner->OnBankChosen(item->GetName(),
                             item->IsReadOnly() && item->GetName() != mDefaultUserBank);
        if (self == nullptr)
        {
            return;
        }
    }
    if (row != nullptr)
    {
        ScrollRowIntoView(GetZoomableParent(), *row, getHeight());
    }
    GrabFocusSavingWish();
}

void NewSampleBankList::SelectItem(const std::string& name, bool cue)
{
    NewSampleBrowserList::SelectItem(name, cue);
    // When RowAt finds nothing, mSelectedRow keeps its former row. That is why
    // NewSampleBrowser::Refresh also tests the selected index before it uses GetSelectedRow.
    if (NewSampleBrowserItem* row = RowAt(GetSelectedIndex(true)))
    {
        mSelectedRow = row;
    }
}

void NewSampleBankList::OnItemRemoving(NewSampleBrowserItem* item)
{
    // mSelectedRow is a plain pointer and would dangle once the row is destroyed.
    if (item == mSelectedRow)
    {
        mSelectedRow = nullptr;
    }
}

void NewSampleBankList::DeleteItem(const std::string& name)
{
    TellOwner(mOwner, &Owner::DeleteBank, name);
}

std::string NewSampleBankList::GetDeleteMessage(const std::string& name)
{
    return BankDeleteQuestion(name, GetItemKind(), "?");
}

bool NewSampleBankList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        ChooseRow(SteppedRowIndex(GetSelectedIndex(false), code == juce::KeyPress::upKey,
                                  static_cast<int64_t>(GetRows().size())),
                  true);
        return true;
    }
    if (code == juce::KeyPress::rightKey)
    {
        TellOwner(mOwner, &Owner::OnRightKey);
        return true;
    }
    return false;
}
} // namespace Kestavo::JuceKestavoLib
