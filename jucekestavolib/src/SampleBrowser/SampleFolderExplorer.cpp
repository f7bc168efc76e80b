/*
 * Shows a sample folder as a tree inside a flat row list: rows carry their depth in their tag, and
 * the contents of an open folder stand directly after it, one level deeper. Selecting a folder
 * sets a request flag on its row, which a scan over the rows then turns into inserted or removed
 * rows. One path of open folders, relative to the current folder, is remembered so that a rebuilt
 * list can open it again. Keys start from a keyboard row kept apart from the cued and main
 * selections.
 */
#include "SampleBrowser/SampleFolderExplorer.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "SampleBrowser/SampleBrowserList.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Row names get forward slashes whatever the platform's separator, so they sort alike and
// SetOpenPath can split them into components.
std::string SlashedPath(const std::filesystem::path& path)
{
    std::string text = path.string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}
} // namespace

SampleFolderExplorer::SampleFolderExplorer(const std::string& name, DeclarativeUI::SShared& shared)
    : NewSampleList(name, shared)
{
}

SampleFolderExplorer::~SampleFolderExplorer() = default;

std::unique_ptr<SampleFolderExplorer> SampleFolderExplorer::Create(const XmlNode* node,
                                                                   const std::string& name,
                                                                   DeclarativeUI::SShared& shared)
{
    const double indent =
        CheckAttributeMax("folder-item-offsetx", node, nullptr, 20.0,
                          std::numeric_limits<double>::max(), shared.GetDoubleConstants());
    const std::string wildcard = ReadOwnAttributeText("wildcard", node, shared, "*.wav");
    auto explorer = std::make_unique<SampleFolderExplorer>(name, shared);
    explorer->mFolderIndent = static_cast<float>(indent);
    // -1 stands for no keyboard row; keyPressed passes keys on until a selection has set one.
    explorer->mKeyboardRow = -1;
    explorer->mOpenPath.clear();
    explorer->ReadSampleListAttributes(node, shared, wildcard,
                                       ReadOwnAttributeText("sample-type", node, shared, "sample"));
    return explorer;
}

// The top level goes in first at depth 0, because RestoreOpenPath searches the rows already there.
void SampleFolderExplorer::PopulateItems(bool readOnly, bool)
{
    ListFolder(GetCurrentFolder(), 0, 0, readOnly);
    RestoreOpenPath();
}

void SampleFolderExplorer::InsertExplorerRow(const std::string& name, size_t index, bool folder,
                                             int64_t depth, bool readOnly)
{
    const bool explorer = IsExplorerMode();
    InsertRow(index, name, readOnly, !explorer, false, folder, true, explorer).SetTag(depth);
}

// Inserts the folder's direct entries from index on, subfolders first, then accepted files, each
// group sorted by path; deeper levels are read only by Expand. The number of inserted rows is
// returned: from index 3, two folders and one file take rows 3, 4 and 5, and the result is 3.
size_t SampleFolderExplorer::ListFolder(const std::string& path, size_t index, int64_t depth,
                                        bool readOnly)
{
    std::vector<std::string> folders;
    std::vector<std::string> files;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : SampleBrowserList::ListFolder(path, error))
    {
        // These overloads report through the code instead of throwing; an entry whose type cannot
        // be read counts as neither kind and gets no row.
        std::error_code typeError;
        if (entry.is_directory(typeError))
        {
            folders.push_back(SlashedPath(entry.path()));
        }
        else if (entry.is_regular_file(typeError) && Accepts(entry.path()))
        {
            files.push_back(SlashedPath(entry.path()));
        }
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    size_t at = index;
    for (const std::string& folder : folders)
    {
        InsertExplorerRow(folder, at++, true, depth, readOnly);
    }
    for (const std::string& file : files)
    {
        InsertExplorerRow(file, at++, false, depth, readOnly);
    }
    return at - index;
}

int SampleFolderExplorer::LayoutItems()
{
    return LayoutRows(mFolderIndent);
}

// Finds the row's index by its name, a full path. Without a match the keyboard row stays as it
// was.
void SampleFolderExplorer::SetKeyboardRow(const NewSampleBrowserItem& row)
{
    const auto& rows = GetRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i]->GetName() == row.GetName())
        {
            mKeyboardRow = static_cast<int64_t>(i);
            return;
        }
    }
}

// Replaces the whole remembered path, so of several open folders only the last one handled is
// reopened later. With current folder "/s/user" and row "/s/user/a/b", the remainder "/a/b" splits
// into "/", "a" and "b", and the last two are kept.
void SampleFolderExplorer::SetOpenPath(const NewSampleBrowserItem& row)
{
    mOpenPath.clear();
    const std::string& name = row.GetName();
    // substr throws for a start beyond the end, so the cut is limited to the name's length.
    const size_t folderLength = std::min(GetCurrentFolder().size(), name.size());
    const std::filesystem::path relative(name.substr(folderLength));
    for (const std::filesystem::path& component : relative)
    {
        // Separators only: a folder named with one character is a component like any other.
        const std::string text = component.string();
        if (text.empty() || text == "/")
        {
            continue;
        }
        if (mOpenPath.size() == kMaxOpenPathDepth)
        {
            CLog::Log("sample", LogLevel::Error, "[SampleFolderExplorer] ", GetName(),
                      ": folders open more than ", kMaxOpenPathDepth,
                      " levels deep; the deeper ones are not reopened");
            break;
        }
        mOpenPath.push_back(text);
    }
}

// Meant for a folder that is shut, since the children are inserted without looking for earlier
// ones. They go right behind the row, the order that Collapse and RestoreOpenPath rely on.
void SampleFolderExplorer::Expand(size_t position)
{
    NewSampleBrowserItem* row = RowAt(static_cast<int64_t>(position));
    if (row == nullptr)
    {
        return;
    }
    row->mExpandRequested = false;
    row->mExpanded = true;
    if (DeclarativeUI::SmartComponent* icon = row->GetFolderIcon())
    {
        icon->SetText(NewSampleBrowserItem::kOpenFolderGlyph);
        icon->repaint();
    }
    // Under an open folder the rows are never read-only.
    ListFolder(row->GetName(), position + 1, row->GetTag() + 1, false);
}

void SampleFolderExplorer::Collapse(size_t position)
{
    NewSampleBrowserItem* row = RowAt(static_cast<int64_t>(position));
    if (row == nullptr)
    {
        return;
    }
    // Everything deeper that follows belongs to this folder, including the contents of open
    // subfolders. With depths 0, 1, 2, 1, 0 and the first row closing, three rows go and the last
    // one ends the loop.
    while (NewSampleBrowserItem* next = RowAt(static_cast<int64_t>(position) + 1))
    {
        if (next->GetTag() <= row->GetTag())
        {
            break;
        }
        RemoveRowAt(position + 1);
    }
    row->mCollapseRequested = false;
    row->mExpanded = false;
    if (DeclarativeUI::SmartComponent* icon = row->GetFolderIcon())
    {
        icon->SetText(NewSampleBrowserItem::kClosedFolderGlyph);
        icon->repaint();
    }
}

// A request marks the row, not its index, so the scan finds the position. The size is read anew on
// each pass because Expand and Collapse change the list behind i.
void SampleFolderExplorer::ApplyExpandRequests()
{
    for (size_t i = 0; i < GetRows().size(); ++i)
    {
        const NewSampleBrowserItem& row = *GetRows()[i];
        if (row.mExpandRequested)
        {
            Expand(i);
        }
        else if (row.mCollapseRequested)
        {
            Collapse(i);
        }
    }
}

// One forward pass is enough, because Expand puts the children right behind row i, where the scan
// goes next. For "a", "b" it opens "a" at depth 0, then meets "b" among the new rows at depth 1.
// If a component is no longer there, the deeper ones stay shut.
void SampleFolderExplorer::RestoreOpenPath()
{
    size_t level = 0;
    for (size_t i = 0; i < GetRows().size() && level < mOpenPath.size(); ++i)
    {
        const NewSampleBrowserItem& row = *GetRows()[i];
        // Component `level` lies at that depth: a folder of the same name elsewhere stays shut.
        if (!row.IsFolder() || row.GetTag() != static_cast<int64_t>(level) ||
            std::filesystem::path(row.GetName()).filename() !=
                std::filesystem::path(mOpenPath[level]))
        {
            continue;
        }
        Expand(i);
        ++level;
    }
}

// Files go to the base list's selection; folders toggle instead and are never passed on to it.
void SampleFolderExplorer::OnItemSelected(NewSampleBrowserItem* item, bool main)
{
    if (item == nullptr)
    {
        return;
    }
    SetKeyboardRow(*item);
    if (!item->IsFolder())
    {
        NewSampleList::OnItemSelected(item, main);
        return;
    }
    SetOpenPath(*item);
    if (item->mExpanded)
    {
        item->mCollapseRequested = true;
        // The path ends in the folder being closed, so dropping its last component leaves the
        // parent: closing "b" in "a", "b" keeps "a" open after a rebuild.
        if (!mOpenPath.empty())
        {
            mOpenPath.pop_back();
        }
    }
    else
    {
        item->mExpandRequested = true;
    }
    ApplyExpandRequests();
    FitHeightToRows();
    // The false argument ignores focus held by a child, so the explorer takes it over from its own
    // rows. JUCE gives focus to a component that wants it, hence the order of the two calls.
    if (!hasKeyboardFocus(false))
    {
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

// Needs a valid keyboard row, which keyPressed checks first, as row is used without a null test.
// True means the key is used up, even where it changes nothing.
bool SampleFolderExplorer::HandleKey(int code)
{
    const int64_t k = mKeyboardRow;
    NewSampleBrowserItem* row = RowAt(k);
    const auto count = static_cast<int64_t>(GetRows().size());
    // Selecting a row can reach code outside the explorer that destroys it, so members are touched
    // afterwards only while this pointer is still set.
    const juce::Component::SafePointer<SampleFolderExplorer> self(this);
    // Right and Return on a file act on the cued row, not on the keyboard row; with nothing cued
    // they take row 0.
    const auto cueTarget = [this]
    {
        const int64_t cue = GetSelectedIndex(false);
        return cue == -1 ? int64_t{0} : cue;
    };
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        const int64_t target = code == juce::KeyPress::upKey ? k - 1 : k + 1;
        // Movement stops at both ends without wrapping, and the key still counts as handled.
        if (target < 0 || target >= count)
        {
            return true;
        }
        mKeyboardRow = target;
        NewSampleBrowserItem* next = RowAt(target);
        if (!next->IsFolder() && GetOwner() != nullptr)
        {
            // A copy, so the text does not depend on the row while the owner reacts.
            const std::string name = next->GetName();
            GetOwner()->OnSampleCued(name, next->GetTag());
        }
        return true;
    }
    if (code == juce::KeyPress::rightKey)
    {
        if (row->IsFolder())
        {
            if (!row->mExpanded)
            {
                OnItemSelected(row, true);
            }
            return true;
        }
        const int64_t target = cueTarget();
        if (NewSampleBrowserItem* cued = RowAt(target))
        {
            OnItemSelected(cued, false);
            if (self != nullptr)
            {
                SetSelectedIndex(target, false);
            }
        }
        return true;
    }
    if (code == juce::KeyPress::leftKey)
    {
        // At depth 0 the key goes to the owner, even from an open folder; further down it closes
        // an open folder and does nothing on other rows.
        if (row->GetTag() == 0)
        {
            if (GetOwner() != nullptr)
            {
                GetOwner()->OnLeftKey();
            }
        }
        else if (row->IsFolder() && row->mExpanded)
        {
            OnItemSelected(row, true);
        }
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        // Return toggles a folder both ways, whereas the right key only opens one.
        if (row->IsFolder())
        {
            OnItemSelected(row, true);
            return true;
        }
        const int64_t target = cueTarget();
        if (NewSampleBrowserItem* cued = RowAt(target))
        {
            OnItemSelected(cued, true);
            if (self != nullptr)
            {
                SetSelectedIndex(target, true);
            }
        }
        return true;
    }
    return false;
}

bool SampleFolderExplorer::keyPressed(const juce::KeyPress& key)
{
    if (RowAt(mKeyboardRow) == nullptr)
    {
        return false;
    }
    const int64_t before = mKeyboardRow;
    const juce::Component::SafePointer<SampleFolderExplorer> self(this);
    if (!HandleKey(key.getKeyCode()))
    {
        return false;
    }
    // The key was handled, but the explorer is gone, so neither the style nor the rows may be
    // read.
    if (self == nullptr)
    {
        return true;
    }
    const SampleItemStyle& style = GetItemStyle();
    if (mKeyboardRow != before)
    {
        // Both rows are looked up again by index, since handling the key may have removed or
        // inserted rows.
        if (NewSampleBrowserItem* old = RowAt(before))
        {
            old->SetBorderColour(style.mBorderColour);
            old->repaint();
        }
        if (NewSampleBrowserItem* now = RowAt(mKeyboardRow))
        {
            now->SetBorderColour(style.mSelectedBorderColour);
        }
    }
    if (NewSampleBrowserItem* now = RowAt(mKeyboardRow))
    {
        ScrollToRow(*now);
        now->repaint();
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
