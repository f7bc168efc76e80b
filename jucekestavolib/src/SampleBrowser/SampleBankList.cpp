/*
 * Fills a list with one row per bank folder found on disk and passes the user's choices on to an
 * owner. PopulateItems reads the folders that BankFolder names, factory banks before user banks,
 * and LayoutItems sizes whatever rows exist from the list's width. Names, not rows, travel to the
 * owner, because its answer may rebuild the rows. Folder, subfolder and default user bank have to
 * be set before the rows are built.
 */
#include "SampleBrowser/SampleBankList.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "QuotedPath.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <filesystem>

namespace Kestavo::JuceKestavoLib
{
namespace
{
void LogUserFolderError(const std::error_code& error)
{
    CLog::Log("sample", LogLevel::Error,
              "Failed to create sample default user bank directory: ", error.message());
}
} // namespace

SampleBankList::SampleBankList(const std::string& name)
    : SampleBrowserList(name)
{
    SetSampleType("sample");
}

std::unique_ptr<SampleBankList> SampleBankList::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    auto list = std::make_unique<SampleBankList>(name);
    list->ReadListAttributes(node, shared);

    list->SetIgnoreList(SplitString(ReadOwnAttributeText("ignore-banks", node, shared, ""), ","));
    list->SetSampleType(ReadOwnAttributeText("sample-type", node, shared, "sample"));
    list->SetAdditionalElementName(
        ReadOwnAttributeText("additional-element-name", node, shared, ""));
    list->SetPresetManager(PresetManagerOf(shared));
    return list;
}

std::string SampleBankList::BankFolder(const char* kind) const
{
    return KindFolderPath(GetCurrentFolder(), kind, mBankSubfolder);
}

std::vector<std::string> SampleBankList::ScanBankFolders(const std::string& folder,
                                                         std::error_code& error) const
{
    return ListBankNames(folder, mIgnoreList, error);
}

int SampleBankList::LayoutItems()
{
    const double w = getWidth();
    // At a width of 220 a row is 37 high (37.4 cut), the pitch is 37 + 7 = 44 and the row is 201
    // wide, so three rows start at 0, 44 and 88.
    const int h = static_cast<int>(w * 0.17);
    const int pitch = h + static_cast<int>(h * 0.2);
    const int rowWidth = static_cast<int>(w * 0.916);
    const std::vector<std::unique_ptr<SampleBrowserItem>>& rows = GetRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rows[i]->setBounds(0, pitch * static_cast<int>(i), rowWidth, h);
        rows[i]->ApplyStyle(GetRowStyle());
    }
    // One pitch more than the rows take, 176 for the three above; an empty list still reports one
    // pitch.
    return pitch * (static_cast<int>(rows.size()) + 1);
}

void SampleBankList::PopulateItems(bool, bool)
{
    if (mShowFactory)
    {
        const std::string folder = BankFolder("Factory");
        std::vector<std::string> names;
        std::error_code error;
        // A missing folder gives no names and no log entry, and the additional element below still
        // gets its row.
        if (std::filesystem::is_directory(std::filesystem::path(folder), error))
        {
            names = ScanBankFolders(folder, error);
            if (error)
            {
                CLog::Log("sample", LogLevel::Error, "Failed to read the sample banks of ",
                          QuotedPath(folder), ": ", error.message());
            }
        }
        if (!GetAdditionalElementName().empty())
        {
            names.insert(names.begin(), GetAdditionalElementName());
        }
        for (const std::string& bank : names)
        {
            AddRow(bank, true, true, false, false);
        }
    }
    if (!mShowUser)
    {
        return;
    }
    // Where the default user bank goes, ahead of the other user banks: with 3 factory rows and the
    // folders A, B and C, of which B is the default, the rows from index 3 on read B, A, C.
    const size_t factoryRows = GetRows().size();
    const std::string folder = BankFolder("User");
    const std::filesystem::path defaultBank = std::filesystem::path(folder) / mDefaultUserBank;
    std::error_code error;
    if (!std::filesystem::exists(defaultBank, error))
    {
        // The check may have left its own error; the test below is about the creation.
        error.clear();
        std::filesystem::create_directories(defaultBank, error);
        if (error)
        {
            // Ends the user part only: factory rows added above stay.
            LogUserFolderError(error);
            return;
        }
    }
    const std::vector<std::string> names = ScanBankFolders(folder, error);
    if (error)
    {
        // What was read before the error is still shown.
        LogUserFolderError(error);
    }
    for (const std::string& bank : names)
    {
        if (bank == mDefaultUserBank)
        {
            InsertRow(factoryRows, bank, true, false, false, true);
        }
        else
        {
            AddRow(bank, false, false, false, true);
        }
    }
}

bool SampleBankList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (StepWithArrowKey(code))
    {
        return true;
    }
    if (code == juce::KeyPress::rightKey)
    {
        // Consumed even without an owner, so the key does not travel on to the parent component.
        TellOwner(mOwner, &Owner::OnRightKey);
        return true;
    }
    return false;
}

void SampleBankList::OnItemSelected(SampleBrowserItem* row)
{
    if (row == nullptr)
    {
        return;
    }
    // The owner's reaction can delete this list or rebuild its rows, so both are watched and the
    // name is copied before the call.
    const juce::Component::SafePointer<SampleBankList> self(this);
    const juce::Component::SafePointer<SampleBrowserItem> rowPointer(row);
    const std::string name = row->GetName();
    if (mOwner != nullptr)
    {
        // The default user bank is protected too, so the row's flag alone would report it as a
        // factory bank.
        mOwner->OnBankChosen(name, row->IsProtected() && name != mDefaultUserBank);
        if (self == nullptr)
        {
            return;
        }
        // Selected by name, since the row passed in may be gone by now.
        SelectItem(name);
    }
    if (rowPointer != nullptr)
    {
        ScrollToRow(*rowPointer);
    }
    GrabFocusSavingWish();
}

void SampleBankList::DeleteItem(const std::string& name)
{
    TellOwner(mOwner, &Owner::DeleteBank, name);
}

std::string SampleBankList::GetDeleteMessage(const std::string& name)
{
    return BankDeleteQuestion(name, GetSampleType(), " ?");
}
} // namespace Kestavo::JuceKestavoLib
