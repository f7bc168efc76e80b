/*
 * Fills the list with one folder's accepted sample files and reports what the user does with them
 * to an owner. Two selections exist side by side: the main one, kept by the base class, and a cue
 * one kept here, which the arrow keys step through. Clicks and arrow keys arrive at
 * OnItemSelected, which either cues or chooses the sample depending on mUseCueItem. The owner may
 * rebuild the rows or destroy the list during such a call, so names are copied and pointers
 * checked afterwards.
 */
#include "SampleBrowser/NewSampleList.h"

#include "DeclarativeUI/core/SShared.h"
#include "PathTools.h"
#include "SampleBrowser/SampleBrowserList.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "SampleBrowser/SampleList.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The row's name with backslashes read as slashes. A backslash byte is never part of a longer
    UTF-8 sequence, so names that are not UTF-8 keep every other byte. */
std::string SlashedName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}
} // namespace

NewSampleList::NewSampleList(const std::string& name, DeclarativeUI::SShared& shared)
    : NewSampleBrowserList(name, shared)
{
}

NewSampleList::~NewSampleList() = default;

std::unique_ptr<NewSampleList> NewSampleList::Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    const std::string wildcard = ReadOwnAttributeText("wildcard", node, shared, "*.wav");
    auto list = std::make_unique<NewSampleList>(name, shared);
    list->ReadSampleListAttributes(node, shared, wildcard,
                                   ReadOwnAttributeText("sample-type", node, shared, "sample"));
    return list;
}

void NewSampleList::ReadSampleListAttributes(const XmlNode* node, DeclarativeUI::SShared& shared,
                                             const std::string& wildcard, const std::string& kind)
{
    const XmlNode* predefined = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    mUseCueItem = ReadBoolAttribute("use-cue-item", node, predefined, false, constants);
    mHighlightLastLine =
        ReadBoolAttribute("highlight-last-line", node, predefined, mHighlightLastLine, constants);
    mCloseOnItemDoubleClick = ReadBoolAttribute("close-on-item-double-click", node, predefined,
                                                mCloseOnItemDoubleClick, constants);
    // Has to run before the height test below, which turns a height still at 0 into 30.
    ReadListAttributes(*this, node, shared);
    SampleItemStyle& style = GetItemStyleForChange();
    if (style.mItemHeight == 0.0f)
    {
        style.mItemHeight = 30.0f;
    }
    mAcceptedExtensions = SampleList::ParseWildcard(wildcard);
    SetItemKind(kind);
    // Set while the list has no rows yet, since InsertRow hands the manager to each row as it is
    // made.
    SetPresetManager(PresetManagerOf(shared));
}

bool NewSampleList::Accepts(const std::filesystem::path& path) const
{
    const std::string extension = GetLowerCaseExtension(path.filename().string());
    // This is an exact comparison with the lower-cased extension, so an empty set of extensions
    // accepts no file.
    return std::find(mAcceptedExtensions.begin(), mAcceptedExtensions.end(), extension) !=
           mAcceptedExtensions.end();
}

void NewSampleList::PopulateItems(bool readOnly, bool withNoneItem)
{
    std::vector<std::string> paths;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry :
         SampleBrowserList::ListFolder(GetCurrentFolder(), error))
    {
        std::error_code typeError;
        // A failed type query answers false here, so such an entry is skipped and the rest of the
        // folder is still listed.
        if (entry.is_regular_file(typeError) && Accepts(entry.path()))
        {
            paths.push_back(SlashedName(entry.path().string()));
        }
    }
    // Directory order is unspecified, so the paths are sorted by byte value: "B.wav" comes before
    // "a.wav".
    std::sort(paths.begin(), paths.end());
    if (withNoneItem)
    {
        // Added after the sort and ahead of the samples, so it stays on top. It gets no container,
        // unlike the sample rows, whose delete requests come to this list.
        InsertRow(GetRows().size(), mNoneRowName, true, false, true, false, false);
    }
    for (const std::string& path : paths)
    {
        InsertRow(GetRows().size(), path, readOnly, false, false, false, true);
    }
}

// Worked example with scale 2, item height 30, width 400, default paddings and no indent: h is 60,
// p is 12 (12.4 cut) and g is 0, so row 2 sits at y 120 and is 388 wide. Three rows return 60 * 4
// = 240, one row height more than they fill; an empty list returns 60.
int NewSampleList::LayoutRows(float indent)
{
    SampleItemStyle& style = GetItemStyleForChange();
    // Cleared before ApplyStyle, so the rows receive a style that is no longer fresh. This also
    // covers FitHeightToRows, which calls LayoutItems directly.
    style.mFresh = false;
    const float s = GetRenderScale();
    const int w = getWidth();
    const int h = static_cast<int>(s * style.mItemHeight);
    const int p = style.mPaddingX < 0.0f ? static_cast<int>(w * 0.031)
                                         : static_cast<int>(s * style.mPaddingX);
    const int g = style.mPaddingY < 0.0f ? 0 : static_cast<int>(s * style.mPaddingY);
    const auto& rows = GetRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // The tag is the row's depth: with an indent of 20, a tag of 2 starts the row at x 40 and
        // narrows it by the same amount.
        const int x = static_cast<int>(static_cast<float>(rows[i]->GetTag()) * indent);
        rows[i]->setBounds(x, static_cast<int>(i) * (h + g), w - x - p, h);
        rows[i]->ApplyStyle(style);
    }
    return h * (static_cast<int>(rows.size()) + 1);
}

int NewSampleList::LayoutItems()
{
    return LayoutRows(0.0f);
}

int64_t NewSampleList::GetSelectedIndex(bool main) const
{
    return main ? NewSampleBrowserList::GetSelectedIndex(true) : mCueSelectedIndex;
}

void NewSampleList::SetSelectedIndex(int64_t index, bool main)
{
    if (main)
    {
        NewSampleBrowserList::SetSelectedIndex(index, true);
    }
    else
    {
        // Kept apart from the main index, so cueing a row does not move the main selection.
        mCueSelectedIndex = index;
    }
}

// The name is compared as given, so it must already use slashes. A cue selection touches only the
// borders; a main selection sets text, fill and hover, and the borders only when cueing is off, so
// a cued row keeps its border.
void NewSampleList::SelectItem(const std::string& name, bool cue)
{
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    if (!cue)
    {
        SetMainSelection({}, -1);
    }
    const SampleItemStyle& style = GetItemStyle();
    const auto& rows = GetRows();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        NewSampleBrowserItem& row = *rows[i];
        const bool equal = SlashedName(row.GetName()) == name;
        if (cue)
        {
            if (equal)
            {
                mCueSelectedName = name;
                mCueSelectedIndex = static_cast<int64_t>(i);
            }
            row.SetBorderColour(equal ? style.mSelectedBorderColour : style.mBorderColour);
        }
        else
        {
            if (equal)
            {
                // The row's own name is stored, not the slashed one, because the click handler
                // compares it with GetName().
                SetMainSelection(row.GetName(), static_cast<int64_t>(i));
            }
            row.SetTextColour(equal ? style.mSelectedTextColour : style.mTextColour);
            row.SetBackgroundColour(equal ? style.mSelectedFillColour : style.mFillColour);
            row.SetHoverColour(equal ? style.mSelectedFillColour : style.mHoverColour);
            if (!mUseCueItem)
            {
                row.SetBorderColour(equal ? style.mSelectedBorderColour : style.mBorderColour);
            }
        }
        row.repaint();
    }
}

void NewSampleList::ScrollToRow(const NewSampleBrowserItem& row)
{
    ScrollRowIntoView(GetZoomableParent(), row, getHeight());
}

void NewSampleList::OnItemSelected(NewSampleBrowserItem* item, bool main)
{
    if (item == nullptr || item->IsFolder())
    {
        return;
    }
    const juce::Component::SafePointer<NewSampleList> self(this);
    // Tracked separately from the list: the owner may replace the rows while the list lives on.
    // Scrolling is then skipped, but the list still takes the focus.
    const juce::Component::SafePointer<NewSampleBrowserItem> row(item);
    if (mOwner != nullptr)
    {
        // Copies: the owner may rebuild the rows.
        const std::string name = item->GetName();
        const int64_t depth = item->GetTag();
        // A plain click passes main as false, so with cueing on it only cues, and with cueing off
        // it chooses at once.
        if (mUseCueItem && !main)
        {
            mOwner->OnSampleCued(name, depth);
        }
        else
        {
            mOwner->OnSampleChosen(name, item->IsNoneItem(), depth);
        }
        if (self == nullptr)
        {
            return;
        }
    }
    if (row != nullptr)
    {
        ScrollToRow(*row);
    }
    GrabFocusSavingWish();
}

void NewSampleList::onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                                  const juce::MouseEvent&)
{
    auto* row = dynamic_cast<NewSampleBrowserItem*>(component);
    if (row == nullptr || mOwner == nullptr)
    {
        return;
    }
    const std::string name = row->GetName();
    // With cueing on, single clicks have only cued, so the double click must choose the sample
    // before it is reported. With cueing off the choice was already made through OnItemSelected,
    // and only the report is left.
    if (mUseCueItem)
    {
        if (row->IsFolder())
        {
            return;
        }
        const juce::Component::SafePointer<NewSampleList> self(this);
        mOwner->OnSampleChosen(name, row->IsNoneItem(), row->GetTag());
        // The owner pointer is tested again because the call before may have changed it. The row
        // is not used after that call, as it may be gone.
        if (self != nullptr && mOwner != nullptr)
        {
            mOwner->OnSampleDoubleClicked(name);
        }
    }
    else if (mCloseOnItemDoubleClick)
    {
        mOwner->OnSampleDoubleClicked(name);
    }
}

bool NewSampleList::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        // ChooseRow passes false on to SetSelectedIndex, which stores the new cue index, so the
        // next key press steps on from there.
        ChooseRow(SteppedRowIndex(mCueSelectedIndex, code == juce::KeyPress::upKey,
                                  static_cast<int64_t>(GetRows().size())),
                  false);
        return true;
    }
    if (code == juce::KeyPress::leftKey)
    {
        TellOwner(mOwner, &Owner::OnLeftKey);
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        if (RowAt(GetSelectedIndex(true)) != nullptr && mOwner != nullptr)
        {
            // Copied because GetSelectedName returns a reference to a member that a new selection
            // made by the owner would overwrite.
            const std::string name = GetSelectedName();
            mOwner->OnSampleChosen(name, false, 0);
        }
        return true;
    }
    // False lets JUCE offer the key to the parent components; the keys handled above count as used
    // even when nothing happened.
    return false;
}

void NewSampleList::DeleteItem(const std::string& name)
{
    // No row is removed here; what happens to the entry is up to the owner.
    TellOwner(mOwner, &Owner::DeleteSample, name);
}

std::string NewSampleList::GetDeleteMessage(const std::string& name)
{
    return SampleDeleteQuestion(name, GetItemKind(), "?");
}

void NewSampleList::PaintSmartComponent(juce::Graphics& g)
{
    NewSampleBrowserList::PaintSmartComponent(g);
    const auto& rows = GetRows();
    if (rows.empty())
    {
        return;
    }
    // The thickness is cut to whole pixels, so 0.8 becomes 0 and no lines are drawn.
    const int height = static_cast<int>(ListBorderThickness(*this));
    if (height <= 0)
    {
        return;
    }
    const SampleItemStyle& style = GetItemStyle();
    g.setColour(style.mTextColour.withAlpha(kLineAlpha));
    for (const auto& row : rows)
    {
        // One line at the top of each row, plus one under the last row below, gives n + 1 lines
        // for n rows.
        g.fillRect(row->getX(), row->getY(), row->getWidth(), height);
    }
    const NewSampleBrowserItem& last = *rows.back();
    const bool lastSelected =
        GetSelectedIndex(true) == static_cast<int64_t>(rows.size()) - 1 && mHighlightLastLine;
    g.setColour(lastSelected ? style.mSelectedTextColour : style.mTextColour.withAlpha(kLineAlpha));
    // This line lies just below the last row, within the extra row height that LayoutRows adds to
    // its result.
    g.fillRect(last.getX(), last.getBottom(), last.getWidth(), height);
}
} // namespace Kestavo::JuceKestavoLib
