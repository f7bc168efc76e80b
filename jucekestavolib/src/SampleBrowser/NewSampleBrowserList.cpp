/*
 * Holds the folder, rows, selection and style that the sample lists share, and leaves row content,
 * layout and the reaction to a choice to virtual methods. SetFolder drops the old rows, has
 * PopulateItems add new ones through InsertRow, then FitHeightToRows sizes the list from
 * LayoutItems. Row clicks and ChooseRow both end in OnItemSelected, while a row's delete request
 * goes through the message popup to DeleteItem. InitAfterAllGUILoaded finds that popup and the
 * zoomable parent, so deletion and scrolling depend on it having run. Calls into subclasses may
 * destroy the list, so several methods hold a SafePointer across them.
 */
#include "SampleBrowser/NewSampleBrowserList.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "SampleBrowser/SampleBrowserShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Backslashes read as slashes, through the wide form the names are compared in. */
std::string NameWithSlashes(const std::string& text)
{
    std::wstring wide = Utf8ToWide(text);
    std::replace(wide.begin(), wide.end(), L'\\', L'/');
    return WideToUtf8(wide);
}
} // namespace

NewSampleBrowserList::NewSampleBrowserList(const std::string& name, DeclarativeUI::SShared& shared)
    : SmartComponent(name)
    , ISmartComponentListener(name)
    , mShared(&shared)
{
    // Each slot changes only mStyle. No row is recoloured here; SelectItem uses the new colour the
    // next time it runs.
    RegisterSlot<void(const std::string&)>("SetTextColorSelected", [this](const std::string& text)
                                           { mStyle.mSelectedTextColour = ParseSlotColour(text); });
    RegisterSlot<void(const std::string&)>(
        "SetBorderColorSelected",
        [this](const std::string& text) { mStyle.mSelectedBorderColour = ParseSlotColour(text); });
    RegisterSlot<void(const std::string&)>("SetBgColorSelected", [this](const std::string& text)
                                           { mStyle.mSelectedFillColour = ParseSlotColour(text); });
}

NewSampleBrowserList::~NewSampleBrowserList()
{
    // No notification: in a base destructor the subclass part is already gone, so OnItemRemoving
    // would reach only the empty version in this class.
    RemoveAllRows(false);
}

juce::Colour NewSampleBrowserList::ParseSlotColour(const std::string& text) const
{
    return ParseColourValue(*mShared, text);
}

void NewSampleBrowserList::ReadListAttributes(NewSampleBrowserList& list, const XmlNode* node,
                                              DeclarativeUI::SShared& shared)
{
    SampleItemStyle& style = list.mStyle;
    const XmlNode* predefined = shared.GetPredefinedStyle(node);
    // An absent attribute leaves its target untouched, so the value already in the style holds.
    const auto colour = [&](const char* name, juce::Colour& target)
    {
        if (const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, predefined))
        {
            target = ParseColourAttribute(attribute, shared);
        }
    };
    colour("text-color-selected", style.mSelectedTextColour);
    colour("border-color-selected", style.mSelectedBorderColour);
    colour("bg-color-selected", style.mSelectedFillColour);

    // The largest double as limit means no practical upper bound. The current value is the
    // fallback, so an unset height stays 0 and unset paddings stay negative, which the layout
    // reads as a request for its own defaults.
    const double unbounded = std::numeric_limits<double>::max();
    const auto number = [&](const char* name, float current)
    {
        return static_cast<float>(CheckAttributeMax(name, node, predefined, current, unbounded,
                                                    shared.GetDoubleConstants()));
    };
    style.mItemHeight = number("item-height", style.mItemHeight);
    style.mPaddingX = number("item-padding-x", style.mPaddingX);
    style.mPaddingY = number("item-padding-y", style.mPaddingY);
    style.mFontSize = number("fontsize", 14.0f);
    style.mDisplayIcon = ReadBoolAttribute("display-icon", node, predefined, style.mDisplayIcon,
                                           shared.GetDoubleConstants());
    const auto text = [&](const char* name, std::string& target)
    {
        if (const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, predefined))
        {
            target = shared.ResolveConstant(AttributeText(attribute));
        }
    };
    text("sample-icon", style.mSampleGlyph);
    text("folder-icon", style.mFolderGlyph);
}

void NewSampleBrowserList::RemoveAllRows(bool notify)
{
    if (notify)
    {
        // An OnItemRemoving override must not add or remove rows, since that would invalidate this
        // loop's iterators.
        for (std::unique_ptr<NewSampleBrowserItem>& row : mRows)
        {
            OnItemRemoving(row.get());
        }
    }
    DropRows(*this, *this, mRows);
}

void NewSampleBrowserList::OnItemRemoving(NewSampleBrowserItem*)
{
}

void NewSampleBrowserList::SetFolder(const std::string& path, bool force, bool readOnly,
                                     bool withNoneItem)
{
    if (path == mCurrentFolder && !force)
    {
        return;
    }
    // Stored before the rows are built because PopulateItems may read it through GetCurrentFolder.
    // It stays set even when the path does not exist, so a later call with the same path returns
    // early unless force is on.
    mCurrentFolder = path;
    RemoveAllRows(true);
    std::error_code error;
    // The error_code overload answers false when the lookup fails instead of throwing, so a path
    // that cannot be checked is treated like a missing one.
    if (!std::filesystem::exists(std::filesystem::path(path), error))
    {
        return;
    }
    const juce::Component::SafePointer<NewSampleBrowserList> self(this);
    PopulateItems(readOnly, withNoneItem);
    if (self == nullptr)
    {
        return;
    }
    FitHeightToRows();
}

void NewSampleBrowserList::FitHeightToRows()
{
    // While the guard is set, LayoutChildren stops before its own LayoutItems call, so a layout
    // set off by setBounds does not place the rows a second time.
    mLayoutGuard = true;
    const int height = LayoutItems();
    setBounds(getX(), getY(), getWidth(), height);
    mLayoutGuard = false;
}

void NewSampleBrowserList::RemoveRowAt(size_t position)
{
    if (position >= mRows.size())
    {
        return;
    }
    // Ownership moves to a local first, so the row leaves mRows at once but stays alive until it
    // has been detached as a child and as a listened component. The stored selection is not
    // adjusted.
    std::unique_ptr<NewSampleBrowserItem> row = std::move(mRows[position]);
    mRows.erase(mRows.begin() + static_cast<std::ptrdiff_t>(position));
    removeChildComponent(row.get());
    row->RemoveListener(this);
}

NewSampleBrowserItem& NewSampleBrowserList::InsertRow(size_t position, const std::string& name,
                                                      bool readOnly, bool bankLogo, bool noneItem,
                                                      bool folder, bool withContainer,
                                                      bool explorerMode)
{
    // The preset manager reaches a row only through this constructor call, so SetPresetManager has
    // to come before the rows are made.
    auto row = std::make_unique<NewSampleBrowserItem>(name, readOnly, bankLogo, mStyle, noneItem,
                                                      folder, explorerMode, mPresetManager);
    if (withContainer)
    {
        row->SetContainer(this);
    }
    return AdoptRow(*this, *this, mRows, position, std::move(row));
}

NewSampleBrowserItem* NewSampleBrowserList::RowAt(int64_t index) const
{
    // Both -1 (no selection) and an index left over from a longer set of rows give null, so
    // callers can pass a stored selection without checking it first.
    return index >= 0 && static_cast<size_t>(index) < mRows.size()
               ? mRows[static_cast<size_t>(index)].get()
               : nullptr;
}

int64_t NewSampleBrowserList::GetSelectedIndex(bool) const
{
    return mSelectedIndex;
}

void NewSampleBrowserList::SetSelectedIndex(int64_t index, bool)
{
    // Only the index changes; the selected name and the row colours are left to SelectItem.
    mSelectedIndex = index;
}

void NewSampleBrowserList::SelectItem(const std::string& name, bool)
{
    if (name.empty())
    {
        ClearSelection();
        return;
    }
    // Cleared before the search, so a name that matches no row ends with no selection and every
    // row in its normal colours.
    mSelectedName.clear();
    mSelectedIndex = -1;
    const std::string wanted = NameWithSlashes(name);
    std::vector<bool> matches(mRows.size(), false);
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        if (NameWithSlashes(mRows[i]->GetName()) == wanted)
        {
            matches[i] = true;
            mSelectedName = mRows[i]->GetName();
            mSelectedIndex = static_cast<int64_t>(i);
        }
    }
    // Colouring is a second pass over the recorded matches. With rows "a\b.wav" and "a/b.wav", a
    // search for "a/b.wav" gives both the selected colours, while the stored name and index are
    // those of the second.
    for (size_t i = 0; i < mRows.size(); ++i)
    {
        if (matches[i])
        {
            mRows[i]->SetColours(mStyle.mSelectedTextColour, mStyle.mSelectedBorderColour,
                                 mStyle.mSelectedFillColour, mStyle.mSelectedFillColour);
        }
        else
        {
            mRows[i]->SetColours(mStyle.mTextColour, mStyle.mBorderColour, mStyle.mFillColour,
                                 mStyle.mHoverColour);
        }
        mRows[i]->repaint();
    }
}

void NewSampleBrowserList::ClearSelection()
{
    // The colours go back before the index is reset, because the index is what finds the row.
    if (NewSampleBrowserItem* row = RowAt(mSelectedIndex))
    {
        row->SetColours(mStyle.mTextColour, mStyle.mBorderColour, mStyle.mFillColour,
                        mStyle.mHoverColour);
    }
    mSelectedIndex = -1;
    mSelectedName.clear();
    repaint();
}

// With 5 rows, step 1 from row 4 gives 5 % 5 = 0 and wraps to the top, and step 2 with no
// selection gives row 1. Row 0 has its own case: a step equal to the row count goes to the last
// row, and step -1 gives -1, which ChooseRow ignores. The count > 0 test keeps the remainder from
// dividing by zero.
void NewSampleBrowserList::MoveSelection(int64_t step, bool main, bool readMain)
{
    const auto count = static_cast<int64_t>(mRows.size());
    const int64_t current = GetSelectedIndex(readMain);
    int64_t target = -1;
    if (current == -1)
    {
        target = step > 0 ? step - 1 : 0;
    }
    else if (current == 0)
    {
        target = step == count ? count - 1 : step;
    }
    else if (count > 0)
    {
        target = (current + step) % count;
    }
    ChooseRow(target, main);
}

void NewSampleBrowserList::ChooseRow(int64_t index, bool main)
{
    if (NewSampleBrowserItem* row = RowAt(index))
    {
        const juce::Component::SafePointer<NewSampleBrowserList> self(this);
        // The index is stored only after this call, so during it GetSelectedIndex still answers
        // the previous row.
        OnItemSelected(row, main);
        if (self != nullptr)
        {
            SetSelectedIndex(index, main);
        }
    }
}

void NewSampleBrowserList::RequestItemDeletion(NewSampleBrowserItem& item)
{
    // The popup is null until InitAfterAllGUILoaded has found it; a request before that is logged
    // and dropped.
    if (mMessagePopup == nullptr)
    {
        CLog::Log("gui", LogLevel::Error, "[NewSampleBrowserList] ", GetName(),
                  ": no message popup to confirm the deletion");
        return;
    }
    const std::string name = item.GetName();
    // The popup may outlive the list, and the row may be gone when the user answers: the
    // action holds the name, not the row.
    const juce::Component::SafePointer<NewSampleBrowserList> self(this);
    AskBeforeDeleting(*mMessagePopup, GetDeleteMessage(name),
                      [self, name]
                      {
                          if (self != nullptr)
                          {
                              self->DeleteItem(name);
                          }
                      });
}

void NewSampleBrowserList::GrabFocusSavingWish()
{
    // Returning early also protects the saved flag: a second call while focused would otherwise
    // save the true set below, and focusLost would restore the wrong value.
    if (hasKeyboardFocus(false))
    {
        return;
    }
    mSavedFocusWish = getWantsKeyboardFocus();
    // Switched on before the grab because JUCE gives a component the focus only if it wants it.
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

void NewSampleBrowserList::focusLost(FocusChangeType)
{
    // The listeners' focus-lost notification is not sent for the list.
    setWantsKeyboardFocus(mSavedFocusWish);
}

// Runs after loading and again on each unguarded layout, so rows follow changes in font, text
// offset, border and corners. The colours are not read here.
void NewSampleBrowserList::CaptureGeometryStyle()
{
    mStyle.mFont = GetTextPart().GetFont();
    mStyle.mTextLeftOffset = static_cast<int32_t>(GetTextPart().GetRelativeBounds().getX());
    mStyle.mBorderThickness = ListBorderThickness(*this);
    mStyle.mCornerSize = GetRoundedCornersSize();
}

void NewSampleBrowserList::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    CaptureGeometryStyle();
    const int32_t justification = GetTextPart().GetJustification();
    // A justification of 0 counts as not set and is replaced by 36.
    mStyle.mJustification = justification != 0 ? justification : 36;
    mStyle.mTextColour = GetTextPart().GetColour();
    const FilledDrawable& hover = GetHoverLook().GetBackground();
    mStyle.mHoverColour = hover.HasOwnColour() ? hover.GetColour() : juce::Colour(0x00FFFFFFu);
    mStyle.mBorderColour = GetBorderPart().GetColour();
    mStyle.mFillColour = GetBackground().GetColour();
}

void NewSampleBrowserList::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    // The cast gives null both when no component has this name and when it is of another type, so
    // either case throws below.
    mMessagePopup = dynamic_cast<MessagePopup*>(shared.FindComponent("MessagePopup"));
    if (mMessagePopup == nullptr)
    {
        KESTAVO_THROW("Mandatory component MessagePopup not found");
    }
    mZoomable = &RequireZoomableParent(*this);
}

void NewSampleBrowserList::PaintSmartComponent(juce::Graphics&)
{
}

void NewSampleBrowserList::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mLayoutGuard)
    {
        return;
    }
    // The style and render scale are refreshed before LayoutItems because subclasses hand the
    // style to their rows there. The height it returns is dropped: only FitHeightToRows resizes
    // the list.
    CaptureGeometryStyle();
    mStyle.mRenderScale = GetRenderScale();
    LayoutItems();
    mStyle.mFresh = false;
}

void NewSampleBrowserList::NotifyShowingChanged(bool showing)
{
    if (RowAt(mSelectedIndex) != nullptr && mZoomable != nullptr)
    {
        // A valid selected row proves mRows is not empty, so front() can be used.
        const int rowHeight = mRows.front()->getHeight();
        mZoomable->AutoScrollTo(0, static_cast<int>(mSelectedIndex) * rowHeight, rowHeight * 3,
                                std::numeric_limits<int>::max());
    }
    SmartComponent::NotifyShowingChanged(showing);
}

void NewSampleBrowserList::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                   const juce::MouseEvent&)
{
    auto* row = dynamic_cast<NewSampleBrowserItem*>(component);
    // A click on the row already selected does nothing. Otherwise the choice is passed on as not
    // main, and unlike ChooseRow no index is stored here.
    if (row != nullptr && row->GetName() != mSelectedName)
    {
        OnItemSelected(row, false);
    }
}
} // namespace Kestavo::JuceKestavoLib
