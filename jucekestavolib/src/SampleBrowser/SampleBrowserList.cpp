/*
 * Keeps the rows of one folder, the selected entry and the shared deletion popup for the concrete
 * browser lists, which supply the rows, their layout and the reactions. SetFolder drops the old
 * rows, has the subclass make new ones and then lays them out. Clicks and arrow keys both end in
 * OnItemSelected, while SelectItem only records and colours the selection. Calls that leave this
 * class may destroy the list or its rows, so members are touched afterwards only through a
 * SafePointer check. The popup and the zoomable parent are null until InitAfterAllGUILoaded has
 * run.
 */
#include "SampleBrowser/SampleBrowserList.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "QuotedPath.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
SampleBrowserList::SampleBrowserList(const std::string& name)
    : SmartComponent(name)
    , ISmartComponentListener(name)
{
    // Registers the address of a member, so the destructor has to unregister the same name before
    // that member goes.
    RegisterSignal("IsAdditionalElementClick", &mIsAdditionalElementClick);
}

SampleBrowserList::~SampleBrowserList()
{
    // Done in the destructor body, while the list can still act as the parent and listener of its
    // rows.
    RemoveAllRows();
    UnregisterSignal("IsAdditionalElementClick");
}

void SampleBrowserList::RemoveAllRows()
{
    DropRows(*this, *this, mRows);
}

// With 3 rows, 0 goes to 1 and 2 wraps to 0. The empty case has to return first, because the
// modulo below would divide by zero.
std::optional<size_t> SampleBrowserList::NextIndex(size_t index, size_t count)
{
    if (count == 0)
    {
        return std::nullopt;
    }
    if (index == kNoIndex)
    {
        return 0;
    }
    const size_t next = (index + 1) % count;
    return next < count ? std::optional<size_t>(next) : std::nullopt;
}

bool SampleBrowserList::StepWithArrowKey(int keyCode)
{
    if (keyCode != juce::KeyPress::upKey && keyCode != juce::KeyPress::downKey)
    {
        return false;
    }
    const size_t count = GetRows().size();
    const std::optional<size_t> target = keyCode == juce::KeyPress::upKey
                                             ? PreviousIndex(GetSelectedIndex(), count)
                                             : NextIndex(GetSelectedIndex(), count);
    if (target.has_value())
    {
        // ChooseRow may destroy the list through OnItemSelected, so no member is used after it.
        ChooseRow(*target);
    }
    return true;
}

std::optional<size_t> SampleBrowserList::PreviousIndex(size_t index, size_t count)
{
    if (count == 0)
    {
        return std::nullopt;
    }
    // Tested before the range check below: kNoIndex is the largest size_t and would otherwise
    // count as out of range and give no value.
    if (index == kNoIndex)
    {
        return 0;
    }
    if (index == 0 || index > count)
    {
        return std::nullopt;
    }
    return index - 1;
}

std::vector<std::filesystem::directory_entry>
SampleBrowserList::ListFolder(const std::string& folder, std::error_code& error)
{
    std::vector<std::filesystem::directory_entry> entries;
    error.clear();
    // The error_code overloads here and in increment report a failure through error instead of
    // throwing, so the entries already read can still be returned.
    std::filesystem::directory_iterator it(std::filesystem::path(folder), error);
    const std::filesystem::directory_iterator end;
    while (!error && it != end)
    {
        // Checked before adding, so a folder with exactly kMaxFolderEntries entries is listed
        // whole and logs nothing.
        if (entries.size() >= kMaxFolderEntries)
        {
            CLog::Log("sample", LogLevel::Error, "Folder ", QuotedPath(folder), " holds more than ",
                      kMaxFolderEntries, " entries: the others are not listed");
            break;
        }
        entries.push_back(*it);
        it.increment(error);
    }
    return entries;
}

void SampleBrowserList::SetFolder(const std::string& path, bool force, bool flagA, bool flagB)
{
    std::error_code error;
    // A path whose existence cannot be determined counts as missing, and the rows shown so far
    // stay.
    if (!std::filesystem::exists(std::filesystem::path(path), error) ||
        (path == mCurrentFolder && !force))
    {
        return;
    }
    // Set before PopulateItems, which makes the rows of the current folder.
    mCurrentFolder = path;
    RemoveAllRows();
    const juce::Component::SafePointer<SampleBrowserList> self(this);
    PopulateItems(flagA, flagB);
    if (self == nullptr)
    {
        return;
    }
    // setBounds can lead back into LayoutChildren. While this flag is set, LayoutChildren does not
    // lay out the rows a second time with a height still being applied.
    mLayingOut = true;
    const int height = LayoutItems();
    setBounds(getX(), getY(), getWidth(), height);
    mLayingOut = false;
}

SampleBrowserItem& SampleBrowserList::AddRow(const std::string& name, bool isProtected,
                                             bool showLogo, bool defaultEntry, bool withContainer)
{
    return InsertRow(mRows.size(), name, isProtected, showLogo, defaultEntry, withContainer);
}

SampleBrowserItem& SampleBrowserList::InsertRow(size_t position, const std::string& name,
                                                bool isProtected, bool showLogo, bool defaultEntry,
                                                bool withContainer)
{
    auto row = std::make_unique<SampleBrowserItem>(name, isProtected, showLogo, mRowStyle,
                                                   defaultEntry, mPresetManager);
    // A row without a container ignores clicks on its remove button, so its deletion can't be
    // requested that way.
    if (withContainer)
    {
        row->SetContainer(this);
    }
    return AdoptRow(*this, *this, mRows, position, std::move(row));
}

SampleBrowserItem* SampleBrowserList::RowAt(size_t index) const
{
    return index < mRows.size() ? mRows[index].get() : nullptr;
}

// Unlike a mouse click, this neither emits "IsAdditionalElementClick" nor skips a row that is
// already selected.
void SampleBrowserList::ChooseRow(size_t index)
{
    SampleBrowserItem* row = RowAt(index);
    if (row == nullptr)
    {
        return;
    }
    const juce::Component::SafePointer<SampleBrowserList> self(this);
    OnItemSelected(row);
    if (self != nullptr)
    {
        // Written after OnItemSelected so that the chosen index wins. If rows 2 and 5 show the
        // same text and the subclass calls SelectItem, that leaves 5; choosing row 2 then still
        // ends with 2.
        mSelectedIndex = index;
    }
}

void SampleBrowserList::SelectItem(const std::string& name)
{
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    // Cleared first, so a name that matches no row leaves nothing selected.
    mSelectedName.clear();
    mSelectedIndex = kNoIndex;
    // Comparing as paths goes element by element, so "Kits//Kick" matches "Kits/Kick".
    const std::filesystem::path wanted(name);
    std::vector<bool> matches(mRows.size(), false);
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        // The name has to be in the form the rows display, with or without the extension according
        // to mShowExtension.
        const std::string display =
            SampleBrowserItem::DisplayText(mRows[i]->GetName(), mRowStyle.mShowExtension);
        if (wanted == std::filesystem::path(display))
        {
            matches[i] = true;
            mSelectedName = name;
            mSelectedIndex = i;
        }
    }
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        if (matches[i])
        {
            mRows[i]->SetColours(mRowStyle.mSelectedTextColour, mRowStyle.mSelectedBorderColour);
        }
        else
        {
            mRows[i]->SetColours(mRowStyle.mTextColour, mRowStyle.mBorderColour);
        }
        mRows[i]->repaint();
    }
}

void SampleBrowserList::ClearSelection()
{
    // RowAt gives null for kNoIndex and for an index past the end of rebuilt rows.
    if (SampleBrowserItem* row = RowAt(mSelectedIndex))
    {
        row->SetColours(mRowStyle.mTextColour, mRowStyle.mBorderColour);
    }
    mSelectedIndex = kNoIndex;
    mSelectedName.clear();
    repaint();
}

// An attribute found on neither the node nor its style leaves the colour as it was.
void SampleBrowserList::ReadListAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* text = GetAttributeFromNodeOrStyle("text-color-selected", node, style))
    {
        mRowStyle.mSelectedTextColour = ParseColourAttribute(text, shared);
    }
    if (const XmlAttribute* border =
            GetAttributeFromNodeOrStyle("border-color-selected", node, style))
    {
        mRowStyle.mSelectedBorderColour = ParseColourAttribute(border, shared);
    }
}

void SampleBrowserList::RequestItemDeletion(SampleBrowserItem& row)
{
    if (mMessagePopup == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "[SampleBrowserList] ", GetName(),
                  ": no message popup to confirm the deletion");
        return;
    }
    const std::string name = row.GetName();
    // The popup may outlive the list, and the row may be gone when the user answers: the
    // action holds the name, not the row.
    const juce::Component::SafePointer<SampleBrowserList> self(this);
    AskBeforeDeleting(*mMessagePopup, GetDeleteMessage(name),
                      [self, name]
                      {
                          if (self != nullptr)
                          {
                              self->DeleteItem(name);
                          }
                      });
}

void SampleBrowserList::GrabFocusSavingWish()
{
    // A second call while focused would read the wish that this method itself set to true and lose
    // the saved one.
    if (hasKeyboardFocus(false))
    {
        return;
    }
    mSavedFocusWish = getWantsKeyboardFocus() && isEnabled();
    // JUCE gives a component the keyboard focus only if it wants it, hence this comes before the
    // grab. focusLost puts the saved wish back.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void SampleBrowserList::ScrollToRow(const SampleBrowserItem& row)
{
    ScrollRowIntoView(mZoomable, row, getHeight());
}

void SampleBrowserList::focusLost(FocusChangeType cause)
{
    SmartComponent::focusLost(cause);
    setWantsKeyboardFocus(mSavedFocusWish);
}

// LayoutChildren repeats this on each full layout so the row geometry follows the list's. The
// colours are read only in UpdateAfterChildrenLoading.
void SampleBrowserList::CaptureGeometryStyle()
{
    mRowStyle.mFont = GetTextPart().GetFont();
    mRowStyle.mTextLeftOffset = static_cast<int32_t>(GetTextPart().GetRelativeBounds().getX());
    mRowStyle.mBorderThickness = ListBorderThickness(*this);
    mRowStyle.mRoundedCornerSize = GetRoundedCornersSize();
}

void SampleBrowserList::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    CaptureGeometryStyle();
    mRowStyle.mTextColour = GetTextPart().GetColour();
    mRowStyle.mJustification = GetTextPart().GetJustification();
    const FilledDrawable& hover = GetHoverLook().GetBackground();
    // Without a hover colour of its own the list gives its rows a fully transparent one (alpha 0).
    mRowStyle.mHoverColour = hover.HasOwnColour() ? hover.GetColour() : juce::Colour(0x00FFFFFFu);
    mRowStyle.mBorderColour = GetBorderPart().GetColour();
}

void SampleBrowserList::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    mMessagePopup = &shared.GetRequiredComponentAs<MessagePopup>("MessagePopup", GetName(), "");
    mZoomable = &RequireZoomableParent(*this);
}

void SampleBrowserList::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mLayingOut)
    {
        return;
    }
    CaptureGeometryStyle();
    LayoutItems();
}

void SampleBrowserList::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                const juce::MouseEvent&)
{
    // Compares addresses only, so a component that is not a row, or a null one, is ignored without
    // being dereferenced.
    const auto found = std::find_if(mRows.begin(), mRows.end(),
                                    [component](const std::unique_ptr<SampleBrowserItem>& row)
                                    { return row.get() == component; });
    if (found == mRows.end())
    {
        return;
    }
    SampleBrowserItem* row = found->get();
    const std::string name = row->GetName();
    if (name == mSelectedName)
    {
        return;
    }
    const juce::Component::SafePointer<SampleBrowserList> self(this);
    const juce::Component::SafePointer<SampleBrowserItem> rowPointer(row);
    if (!name.empty())
    {
        const int32_t additional = name == mAdditionalElementName ? 1 : 0;
        EmitCatching(GetName(), "IsAdditionalElementClick", &mIsAdditionalElementClick, additional);
        // A handler of the signal may have rebuilt the rows or destroyed the list, so both are
        // checked before the row is passed on.
        if (self == nullptr || rowPointer == nullptr)
        {
            return;
        }
    }
    OnItemSelected(row);
}
} // namespace Kestavo::JuceKestavoLib
