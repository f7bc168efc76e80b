/*
 * Fills a list or grid with one toggle button per name and reports which names are switched on.
 * The settings are fixed from XML at creation, FillItems then sizes a pool of reusable buttons,
 * writes a name into each, and RefreshItem turns the name's match and selection into visibility,
 * colours, image and title. No separate selection list is kept: the buttons' toggle states are the
 * selection, and GetSelectedNames collects it from them. A click travels from the button through
 * onSmartComponentClicked to OnItemToggled and out as signals. Since a signal handler may delete
 * this widget, methods that carry on after a notification use a BailOutChecker or the result of
 * Emit before touching members again.
 */
#include "PresetBrowser/filters/SimpleFilledComponent.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/dialogs/ITextInputPopup.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/ZoomableComponent.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::IFocusGroup;
using DeclarativeUI::SmartComponent;

namespace
{
constexpr const char* kIndexError = "SmartFilledComponent: index out of range";

/** "x,y,w,h" as four integers; empty for another number of pieces. A piece that is no integer
    throws std::stoi's exception. */
std::optional<juce::Rectangle<int>> ParseBounds(const std::string& text)
{
    if (text.empty())
    {
        return std::nullopt;
    }
    // When no comma is left, the length passed to substr is npos minus start, which takes the rest
    // of the text. "10,4,80,20" gives four pieces and the rectangle x 10, y 4, 80 wide, 20 high;
    // "10,4,80" gives three and so no rectangle.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true)
    {
        const size_t comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
        {
            break;
        }
        start = comma + 1;
    }
    if (pieces.size() != 4)
    {
        return std::nullopt;
    }
    return juce::Rectangle<int>(std::stoi(pieces[0]), std::stoi(pieces[1]), std::stoi(pieces[2]),
                                std::stoi(pieces[3]));
}

// Cuts a comma-separated list into names and drops empty pieces, so "a,,b," gives "a" and "b", and
// an empty text gives no names. Spaces are kept as part of a name.
std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        if (end > start)
        {
            names.push_back(text.substr(start, end - start));
        }
        if (comma == std::string::npos)
        {
            break;
        }
        start = comma + 1;
    }
    return names;
}

// Builds the text form in which selections leave through the signals, for example "a,b".
// SplitNames reads it back, provided that no name is empty or holds a comma.
std::string Join(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
    {
        text += (text.empty() ? "" : ",") + name;
    }
    return text;
}

// Replaces the colour's alpha instead of multiplying it: a factor of 0.6 gives 153 whatever the
// alpha was before. Factors outside 0 to 1 are clamped, since converting an out-of-range float to
// uint8_t would be undefined.
juce::Colour WithAlphaFactor(juce::Colour colour, float factor)
{
    const float alpha = std::clamp(std::round(factor * 255.0f), 0.0f, 255.0f);
    return colour.withAlpha(static_cast<uint8_t>(alpha));
}

// Compares all four channels, so only the exact marker counts as not given. Transparent black, for
// instance, is a set colour and overrides a fallback.
bool IsSet(juce::Colour colour)
{
    return colour.getARGB() != kUnsetButtonColour;
}
} // namespace

SimpleFilledComponent::SimpleFilledComponentDefaultAH::SimpleFilledComponentDefaultAH(
    SimpleFilledComponent& owner)
    : SmartComponentAH(owner, juce::AccessibilityRole::button)
{
}

SimpleFilledComponent::SimpleFilledComponentIgnoredAH::SimpleFilledComponentIgnoredAH(
    SimpleFilledComponent& owner)
    : SmartComponentAH(owner, juce::AccessibilityRole::ignored)
{
}

SimpleFilledComponent::SimpleFilledComponent(const std::string& name,
                                             const FilledComponentSettings& settings)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mSettings(settings)
{
    // Both rectangles are parsed once here and stay unscaled; the scale is applied when they are
    // used. Text that is no integer makes the constructor throw, while a wrong number of pieces
    // just leaves the optional empty.
    mTitleBounds = ParseBounds(mSettings.mTitleBounds);
    mElementBounds = ParseBounds(mSettings.mElementBounds);
    // Paging starts at the first row with the rest held back. Without a row limit these two
    // members keep their declared defaults, and the "ShowAll" slot does nothing.
    if (mSettings.mMaxRows > 0)
    {
        mFirstVisible = 0;
        mShowAll = false;
    }
    setBounds(getX(), getY(), getWidth(), std::clamp(mSettings.mItemHeight, 0, kMaxLength));
}

SimpleFilledComponent::~SimpleFilledComponent()
{
    // The items go before the signals: their deletion reaches no slot of this widget.
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        // Unregisters first, so that an item being destroyed has no listener pointer back into
        // this half-destroyed widget.
        item->RemoveListener(this);
    }
    mSeparators.clear();
    mItems.clear();
    mDecorations.clear();
}

// The attributes are read before the widget exists, so an error thrown by ReadAttributes leaves
// nothing to undo.
std::unique_ptr<SimpleFilledComponent> SimpleFilledComponent::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared)
{
    FilledComponentSettings settings;
    ReadAttributes(settings, node, shared);
    return std::make_unique<SimpleFilledComponent>(name, settings);
}

// Appends to the vector without clearing it, so a caller can gather several lists in one. Entries
// without a child are skipped, and the pointers stay owned by the list.
void SimpleFilledComponent::GetItemComponents(SmartComponent& list,
                                              std::vector<juce::Component*>& components)
{
    for (const DeclarativeUI::SmartChildEntry& entry : list.GetChildEntries())
    {
        if (entry.mChild != nullptr)
        {
            components.push_back(entry.mChild.get());
        }
    }
}

// Accepts any index and answers null outside the created items, which lets the focus and highlight
// methods pass on an unchecked index. The range covers the whole pool, including buttons that are
// currently hidden because fewer names are shown.
EditableButton* SimpleFilledComponent::GetItem(int32_t index) const
{
    if (index < 0 || index >= GetItemCount())
    {
        return nullptr;
    }
    return mItems[static_cast<size_t>(index)].get();
}

// Counts from the shown items and not from the pool's end, because spare buttons stay behind it.
// With 5 buttons created and 3 shown, the extra element is index 2.
bool SimpleFilledComponent::IsLastElement(int32_t index) const
{
    return mSettings.mLastElement && mShownCount > 0 && index == mShownCount - 1;
}

// Answers -1 for a component that is not one of the items, such as a title button, which also
// reports its events to this listener.
int32_t SimpleFilledComponent::IndexOfItem(const juce::Component* component) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        if (mItems[i].get() == component)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Names and selection.

std::vector<std::string> SimpleFilledComponent::GetSelectedNames()
{
    // The set removes duplicates and sorts the names. IsSelected depends on that order for its
    // binary search, so a plain vector filled in item order would break it.
    std::set<std::string> names;
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        if (!item->GetToggleState())
        {
            continue;
        }
        const std::string name = item->GetText();
        // The add entry and the extra last element are controls and not data, so they never count
        // as selected even when their button is toggled on.
        if (name == GetAddEntryName() ||
            (mSettings.mLastElement && !mSettings.mLastElementName.empty() &&
             name == mSettings.mLastElementName))
        {
            continue;
        }
        names.insert(name);
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> SimpleFilledComponent::GetNames()
{
    std::vector<std::string> names;
    names.reserve(mItems.size());
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        names.push_back(item->GetText());
    }
    return names;
}

// Accepts every name, and with this answer RefreshItem neither dims nor hides an item because of
// its name.
bool SimpleFilledComponent::IsMatching(const std::string&)
{
    return true;
}

// Works by name and not by index, so two items with the same text are selected together. Each call
// scans all items again.
bool SimpleFilledComponent::IsSelected(const std::string& name)
{
    const std::vector<std::string> selected = GetSelectedNames();
    return std::binary_search(selected.begin(), selected.end(), name);
}

bool SimpleFilledComponent::IsItemDisabled(const std::string& name)
{
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        if (item->GetText() == name && !item->isEnabled())
        {
            return true;
        }
    }
    return false;
}

// Goes by each button's own visible flag, so it also works while the list itself is not on screen.
// The add entry and the extra last element are left out, as they are in GetSelectedNames.
std::set<std::string> SimpleFilledComponent::GetVisibleNames()
{
    std::set<std::string> names;
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        const std::string name = item->GetText();
        if (item->isVisible() && name != GetAddEntryName() &&
            !(mSettings.mLastElement && name == mSettings.mLastElementName))
        {
            names.insert(name);
        }
    }
    return names;
}

// Makes the selection exactly the given names: items that are not listed are switched off, and
// names without an item are ignored. Every item carrying a listed name is switched on.
void SimpleFilledComponent::UpdateItemStates(const std::vector<std::string>& names, bool notify)
{
    const juce::Component::BailOutChecker checker(this);
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        const bool on = std::find(names.begin(), names.end(), item->GetText()) != names.end();
        item->SetToggleState(on);
        // Changing a toggle can reach listeners that delete this widget. The loop must then end at
        // once, because the vector it walks is gone.
        if (checker.shouldBailOut())
        {
            return;
        }
        item->repaint();
    }
    // The "SelectedNames" slot passes false here, which keeps two widgets connected to each other
    // from sending the same selection back and forth.
    if (notify)
    {
        Emit("SelectedNames", mSelectedNames, Join(GetSelectedNames()));
    }
}

// Reports a change and records it, but does not set the button's toggle: "SelectedNames" is built
// from the toggle states as they are at this moment. The command key argument is not used here.
void SimpleFilledComponent::OnItemToggled(bool selected, const std::string& name, bool, bool notify)
{
    if (name.empty() || name == GetAddEntryName())
    {
        return;
    }
    if (mRecordChanges)
    {
        // Keeps one entry per name, holding its latest state at the position of its first change.
        // Switching a on, b on and a off leaves a off followed by b on.
        const auto found =
            std::find_if(mChanges.begin(), mChanges.end(),
                         [&name](const auto& change) { return change.first == name; });
        if (found != mChanges.end())
        {
            found->second = selected;
        }
        else
        {
            mChanges.emplace_back(name, selected);
        }
    }
    // A false result from Emit ends the method before it reads the items again. Without notify
    // only the joined selection is sent, not the single name.
    if (notify && !Emit("AddOrRemoveNames", mAddOrRemoveNames, name, selected ? 1 : 0))
    {
        return;
    }
    Emit("SelectedNames", mSelectedNames, Join(GetSelectedNames()));
}

// Runs each name through OnItemToggled as if it had been switched on. It does not touch the
// buttons, so their toggle states must be set elsewhere for the names to appear in the sent
// selection.
void SimpleFilledComponent::AddNames(const std::vector<std::string>& names, bool commandDown,
                                     bool notify)
{
    for (const std::string& name : names)
    {
        OnItemToggled(true, name, commandDown, notify);
    }
}

void SimpleFilledComponent::ClearSelection(bool)
{
    // The toggles are cleared silently and for the whole pool. Refreshing the shown items
    // afterwards is needed because colours and the enabled state are derived from the selection.
    UpdateItemStates({}, false);
    for (int32_t i = 0; i < std::min(mShownCount, GetItemCount()); ++i)
    {
        RefreshItem(i);
    }
}

// Takes over a name typed into the add entry and offers a fresh add entry behind it. With a, b and
// the add entry shown, typing c gives a, b, c and a new add entry; typing a again restores a, b
// and the add entry, without a second a.
void SimpleFilledComponent::CommitNewName(const std::string& name)
{
    std::vector<std::string> names;
    // Switched on before FillItems, because RefreshItem reads the selection back from the toggles
    // and would otherwise draw the new name as unselected.
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        if (item->GetText() == name)
        {
            item->SetToggleState(true);
        }
    }
    for (int32_t i = 0; i < std::min(mShownCount, GetItemCount()); ++i)
    {
        names.push_back(mItems[static_cast<size_t>(i)]->GetText());
    }
    if (mSettings.mLastElement && !names.empty())
    {
        names.pop_back(); // FillItems appends it again
    }
    if (!names.empty() && names.back() != GetAddEntryName())
    {
        // Only the last item is tested, as that is where the add entry sits. The count stops one
        // before the end so that the typed name does not find itself.
        const bool duplicate =
            std::count(names.begin(), names.end() - 1, name) != 0 && names.back() == name;
        if (duplicate)
        {
            names.back() = GetAddEntryName();
        }
        else
        {
            names.push_back(GetAddEntryName());
        }
    }
    // Clears the recorded changes and turns recording off, so the signal below is the only report
    // of the new name.
    FillItems(names, false, true);
    Emit("AddOrRemoveNames", mAddOrRemoveNames, name, 1);
}

// ---------------------------------------------------------------------------------------------
// Items.

juce::Colour SimpleFilledComponent::OwnTextColour() const
{
    return GetTextPart().GetColour();
}

bool SimpleFilledComponent::LookHasBorder() const
{
    return GetBorder() && GetBorderPart().GetThickness() > 0.0f;
}

// A border that is switched on never comes out thinner than 0.1, so a declared thickness of 0
// still gives title buttons an outline. LookHasBorder, in contrast, treats that same border as
// absent.
float SimpleFilledComponent::LookBorderThickness() const
{
    if (!GetBorder())
    {
        return 0.0f;
    }
    return std::max(0.1f, GetBorderPart().GetThickness());
}

// Serves both the items and the title buttons, hence the Button parameter. Colours that are not
// given are mostly skipped, which leaves the button's own default in place; the inactive
// background is written even when unset and is then transparent.
void SimpleFilledComponent::ApplyItemColours(Button& item)
{
    const FilledComponentSettings& s = mSettings;
    item.SetBackgroundColourInactive(s.mItemBackgroundColour);
    if (IsSet(s.mItemActiveColour))
    {
        item.SetBackgroundColourActive(s.mItemActiveColour);
    }
    if (IsSet(s.mItemDisableColour))
    {
        item.SetDisabledOverlayColour(s.mItemDisableColour);
    }
    if (IsSet(s.mItemBackgroundDisableColour))
    {
        item.GetDisabledLook().SetBackgroundColour(s.mItemBackgroundDisableColour);
    }
    if (IsSet(s.mItemBorderDisableColour))
    {
        item.GetDisabledLook().SetBorderColour(s.mItemBorderDisableColour);
    }
    item.SetBorderColourInactive(GetBorderPart().GetColour());
    const float renderScale = GetRenderScale();
    // Thickness and corner radius are declared in unscaled pixels, so a radius of 4 at a render
    // scale of 1.5 becomes 6.
    item.GetBorderPart().SetThickness(static_cast<float>(s.mItemBorderThickness) * renderScale);
    item.SetRoundedCornersSize(static_cast<float>(s.mItemCornerRadius) * renderScale);
    item.SetRoundedCorners(GetRoundedCorners());
    item.SetTextDisplay(GetTextDisplay());
    if (IsSet(s.mItemHoverColour))
    {
        item.SetHoverColour(s.mItemHoverColour);
    }
    else
    {
        // Without a hover colour the list's border colour serves as hover background, and the
        // button no longer repaints by itself when the mouse moves over it.
        item.GetHoverLook().SetBackgroundColour(GetBorderPart().GetColour());
        item.SetRepaintsOnMouseActivity(false);
    }
    item.SetTextColourInactive(OwnTextColour());
}

// Gives a new button everything that does not depend on its name. Name-dependent parts belong in
// RefreshItem, since a button is later reused for other names without passing through here again.
void SimpleFilledComponent::StyleNewItem(EditableButton& item)
{
    const FilledComponentSettings& s = mSettings;
    item.SetGLContext(FindRenderContext());
    // The whole cell takes the click, also where its background is transparent.
    item.SetHitEverywhere(true);
    // The scaled height is cut to whole pixels: 25 at a scale of 0.75 gives 18. The button starts
    // as a square of that size.
    const int32_t height =
        std::clamp(static_cast<int32_t>(static_cast<float>(s.mItemHeight) * mScale), 0, kMaxLength);
    item.setSize(height, height);
    // The widget's text size in pixels, as declared ("fontsize"): a font's height in points
    // would make every item smaller than its list's labels (7 px at 75 % for 9).
    item.SetFont(GetTextPart().GetFont(), false);
    item.GetTextPart().SetFontSize(GetTextPart().GetFontSize());
    if (!s.mIcon.mText.empty())
    {
        item.SetIconAttributes(s.mIcon);
    }
    if (s.mPreviewPanel)
    {
        item.SetToggle(false);
    }

    ToggleAttributes toggle;
    toggle.mImageOn = s.mImageOn;
    toggle.mImageOff = s.mImageOff;
    // Without a separate hover image the normal image of the same state is used, so pointing at
    // the item does not make its picture vanish.
    toggle.mImageHoverOn = s.mImageOnHover.empty() ? s.mImageOn : s.mImageOnHover;
    toggle.mImageHoverOff = s.mImageOffHover.empty() ? s.mImageOff : s.mImageOffHover;
    toggle.mImageDisable = s.mImageDisable;
    toggle.mTextColourActive = s.mTextActiveColour;
    toggle.mTextColourHover = s.mTextHoverColour;
    toggle.mBackgroundActive = s.mItemActiveColour;
    toggle.mHoverActive = s.mHoverActiveColour;
    toggle.mBorderActive = s.mBorderActiveColour;
    toggle.mBorderHover = s.mBorderHoverColour;
    juce::Colour hoverBorder = s.mBorderHoverColour;
    if (LookHasBorder())
    {
        // For a list with a border, the active border falls back to the active text colour. The
        // declared hover border is used only if both border colours are given; otherwise it is the
        // active border at the highlight alpha, which is 153 of 255 for the default 0.6.
        const juce::Colour active =
            IsSet(s.mBorderActiveColour) ? s.mBorderActiveColour : s.mTextActiveColour;
        toggle.mBorderActive = active;
        if (!IsSet(s.mBorderActiveColour) || !IsSet(hoverBorder))
        {
            hoverBorder = WithAlphaFactor(active, s.mHighlightAlpha);
        }
        toggle.mBorderHover = hoverBorder;
    }
    item.SetToggleAttributes(toggle);
    ApplyItemColours(item);
    if (LookHasBorder())
    {
        item.SetBorder(true);
        // Written after ApplyItemColours and only for a list with a border, using the hover border
        // worked out above.
        item.GetHoverLook().SetBorderColour(hoverBorder);
    }
    if (mEditMaxLength > 0)
    {
        item.SetEditRestriction(mEditMaxLength, ToJuceString(mEditAllowed));
    }
    item.SetEllipsisLength(s.mEllipsisLength);
    item.SetBorderOffset(GetBorderOffset());
    item.GetTextPart().SetJustification(GetTextPart().GetJustification());
    // From here on the button's clicks and focus changes arrive in the onSmartComponent methods
    // below. The destructor removes this registration.
    item.AddListener(this);
    // Each button gets its own copy, because the originals stay owned by this widget and must be
    // available for buttons created later.
    for (const std::unique_ptr<IDrawable>& decoration : mDecorations)
    {
        item.AddFrontDrawable(SmartComponent::CopyDrawable(decoration.get()));
    }
    item.LayoutChildren();
}

// Shows exactly count items, creating only what the pool lacks and never deleting a surplus. Going
// from 8 to 3 hides five buttons, and going on to 6 shows three of them again without creating
// any. A negative count is treated as 0.
void SimpleFilledComponent::SetItemCount(int32_t count)
{
    count = std::max(0, count);
    const int32_t columns = mSettings.mColumns;
    const juce::Component::BailOutChecker checker(this);
    if (mSettings.mSeparator && columns > 0)
    {
        // One separator per full row, by integer division: 7 items in 3 columns need 2. They are
        // added hidden, let clicks through and, like the items, are kept when the count falls.
        for (int32_t row = static_cast<int32_t>(mSeparators.size()); row < count / columns; ++row)
        {
            auto separator = std::make_unique<SmartComponent>(
                getName().toStdString() + " filters button " + std::to_string(row));
            separator->SetGLContext(FindRenderContext());
            // At least one pixel high, since at a scale of 0.4 the product 0.8 would be cut to 0
            // and the line would disappear.
            separator->setSize(getWidth(), std::max(1, static_cast<int32_t>(2.0f * mScale)));
            separator->SetBackgroundColour(mSettings.mSeparatorColour);
            separator->setInterceptsMouseClicks(false, false);
            addChildComponent(*separator);
            mSeparators.push_back(std::move(separator));
        }
    }
    const int32_t created = GetItemCount();
    mItems.reserve(static_cast<size_t>(count));
    for (int32_t i = created; i < count; ++i)
    {
        auto item = std::make_unique<EditableButton>(
            getName().toStdString() + " filters button " + std::to_string(i), false);
        StyleNewItem(*item);
        addAndMakeVisible(*item);
        mItems.push_back(std::move(item));
    }
    if (count > mShownCount)
    {
        // Only buttons that existed before this call need showing; the new ones were made visible
        // when they were added.
        for (int32_t i = mShownCount; i < std::min(count, created); ++i)
        {
            mItems[static_cast<size_t>(i)]->setVisible(true);
        }
    }
    else
    {
        IFocusGroup* group = GetFocusGroup();
        // The focus hand-over applies only if this list is itself a member of the focus group and
        // its items are reached by Tab instead of the arrow keys.
        const bool inLayer = group != nullptr && group->IndexOf(this) >= 0;
        for (int32_t i = count; i < std::min(mShownCount, created); ++i)
        {
            EditableButton& item = *mItems[static_cast<size_t>(i)];
            if (count == 0 && !mArrowKeysNavigation && inLayer)
            {
                // Keyboard focus leaves an item before it hides.
                item.keyPressed(juce::KeyPress(juce::KeyPress::tabKey));
                // The simulated Tab key moves focus to other components, whose reactions may
                // delete this widget.
                if (checker.shouldBailOut())
                {
                    return;
                }
            }
            item.setVisible(false);
            for (juce::Component* child : item.getChildren())
            {
                child->setVisible(false);
            }
        }
    }
    // Stored before the signals go out, so a handler that asks this list for its state already
    // meets the new count.
    mShownCount = count;
    if (!Emit("IsEmpty", mIsEmpty, count == 0 ? 1 : 0))
    {
        return;
    }
    // Sends 1 when all items fit into a single row: 3 items in 4 columns give 1, 5 items give 0.
    // With flowing rows the column count is 0, so the value is 1 only for an empty list.
    if (!Emit("DisableNext", mDisableNext, columns >= count ? 1 : 0))
    {
        return;
    }
    Emit("HideSeeAll", mHideSeeAll, columns >= count ? 1 : 0);
}

bool SimpleFilledComponent::IsEditableName(const std::string& name) const
{
    return name == GetAddEntryName();
}

// Unlike GetItem this throws for an index outside the pool, so SetItemCount has to run first. The
// text must be written before RefreshItem, which looks up match, selection and image by the item's
// current text.
void SimpleFilledComponent::SetItemText(int32_t index, const std::string& text)
{
    EditableButton* item = GetItem(index);
    if (item == nullptr)
    {
        throw std::out_of_range(kIndexError);
    }
    item->SetText(text);
    // The accessibility ending is added at this moment only. A later SetAccessibilityTitleEnd
    // reaches an item the next time its text is set.
    item->SetAccessibilityTexts(text + mTitleEnd, "", "", false);
    item->SetEditable(IsEditableName(text));
    item->GetTextPart().SetJustification(GetTextPart().GetJustification());
    RefreshItem(index);
}

// Replaces the shown names. The buttons must exist before their texts are written, and the texts
// must be complete before the listener colour and the layout are computed. Toggle states are not
// reset here, so a reused button keeps its state unless RefreshItem changes it.
void SimpleFilledComponent::FillItems(const std::vector<std::string>& givenNames,
                                      bool recordChanges, bool clearChanges)
{
    // Works on a copy, because the extra last element is appended for display only. An empty input
    // therefore still shows one item when that element is enabled.
    std::vector<std::string> names = givenNames;
    if (mSettings.mLastElement)
    {
        names.push_back(mSettings.mLastElementName);
    }
    const juce::Component::BailOutChecker checker(this);
    SetItemCount(static_cast<int32_t>(names.size()));
    if (checker.shouldBailOut())
    {
        return;
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        SetItemText(static_cast<int32_t>(i), names[i]);
    }
    UpdateListenersColour();
    if (checker.shouldBailOut())
    {
        return;
    }
    LayoutChildren();
    mRecordChanges = recordChanges;
    if (clearChanges)
    {
        mChanges.clear();
    }
    // The visible set is only worked out if somebody has asked for this signal. It sends the
    // selected names that are also visible: with a and b selected and b hidden, the text is "a".
    if (StringSignal* changed = GetComponentChangedSignal())
    {
        const std::set<std::string> visible = GetVisibleNames();
        std::vector<std::string> shown;
        for (const std::string& name : GetSelectedNames())
        {
            if (visible.count(name) != 0)
            {
                shown.push_back(name);
            }
        }
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "ComponentChanged", changed,
                                             Join(shown));
        if (checker.shouldBailOut())
        {
            return;
        }
    }
    // The content size may have changed with the number of items, so an enclosing zoomable is
    // fitted again, but only while it is on screen.
    if (auto* zoomable = dynamic_cast<ZoomableComponent*>(FindSmartAncestor()))
    {
        if (zoomable->isShowing())
        {
            zoomable->FitToContent();
        }
    }
}

// Derives the whole appearance of one item from its current text, and can be repeated whenever
// selection, match or count has changed. The local value of selected is passed on to title and
// decoration, so the mode switch has to come first.
void SimpleFilledComponent::RefreshItem(int32_t index)
{
    EditableButton* item = GetItem(index);
    if (item == nullptr)
    {
        throw std::out_of_range(kIndexError);
    }
    mRefreshInProgress = true;
    const juce::Component::BailOutChecker checker(this);
    const std::string name = item->GetText();
    bool selected = IsSelected(name);
    const bool matching = IsMatching(name);
    const bool inUse = index < mShownCount;
    switch (mSettings.mNotMatching)
    {
        case NotMatchingMode::Show:
            item->setVisible(inUse);
            item->SetToggleState(selected);
            item->SetBackgroundColourInactive(GetItemBackgroundColour(index, selected));
            break;
        case NotMatchingMode::Hide:
            item->setVisible(matching);
            // A hidden item is also deselected, so in this mode a name that stops matching drops
            // out of GetSelectedNames.
            if (!matching)
            {
                selected = false;
            }
            item->SetToggleState(selected);
            break;
        case NotMatchingMode::Obscure:
        {
            item->setVisible(inUse);
            item->SetToggleState(selected);
            const juce::Colour text = OwnTextColour();
            // A selected item stays bright and enabled even when it does not match, so that the
            // user can still switch it off. Only items that are neither matching nor selected are
            // dimmed and disabled.
            item->SetTextColourInactive(matching || selected ? text
                                                             : text.withAlpha(kObscuredAlpha));
            item->setEnabled(matching || selected);
            item->SetBackgroundColourInactive(GetItemBackgroundColour(index, selected));
            break;
        }
    }
    if (checker.shouldBailOut())
    {
        return;
    }
    if (mSettings.mNotMatching != NotMatchingMode::Show)
    {
        // The filter for selected items comes after the mode switch so that it overrides the
        // visibility set there. In Show mode the flag has no effect.
        if (mOnlySelectedShown && !item->GetToggleState())
        {
            item->setVisible(false);
        }
        else if (mSettings.mNotMatching == NotMatchingMode::Obscure)
        {
            item->setVisible(inUse);
        }
    }
    // A title drawn out of the element is the item's label: the item's own would repeat it.
    item->SetTextDisplay(!mSettings.mElementResize && !mSettings.mTitleOutOfElement &&
                         GetTextDisplay());
    if (mSettings.mElementResize && mElementBounds)
    {
        // The offset is added to the item's present position, while width and height are replaced.
        // An item at 5,5 with bounds "3,4,20,10" and a scale of 2 ends at 11,13 with a size of 40
        // by 20.
        const juce::Rectangle<int> e = *mElementBounds;
        item->setBounds(item->getX() + static_cast<int>(static_cast<float>(e.getX()) * mScale),
                        item->getY() + static_cast<int>(static_cast<float>(e.getY()) * mScale),
                        static_cast<int>(static_cast<float>(e.getWidth()) * mScale),
                        static_cast<int>(static_cast<float>(e.getHeight()) * mScale));
        const std::string image = GetItemImagePath(name, false, true);
        // A reused button may still carry the picture of its former name, so both images are
        // removed when the new name has none.
        if (image.empty() || !item->SetBackgroundAndHoverImages(image))
        {
            item->RemoveImage("bg-image");
            item->RemoveImage("bg-image-hover");
        }
    }
    if (mSettings.mTitleOutOfElement)
    {
        UpdateItemTitle(*item, name, selected, matching);
    }
    DecorateItem(*item, name, selected, matching);
    if (checker.shouldBailOut())
    {
        return;
    }
    item->repaint();
    mRefreshInProgress = false;

    IFocusGroup* group = GetFocusGroup();
    // Items are entered behind the list itself, each one place further on: with the list at 4 and
    // the counter at 1, the first goes to 5 and the next to 6. The index test keeps a repeated
    // refresh from entering an item twice. With arrow keys the items are not entered here.
    if (!mArrowKeysNavigation && group != nullptr && group->IndexOf(item) < 0)
    {
        if (group->AddComponent(item, group->IndexOf(this) + mNextAccessibilityPosition))
        {
            ++mNextAccessibilityPosition;
        }
    }
}

// Creates or updates the label that stands apart from its item. The label's component name
// contains the item's text, so after a change of name the old label is not found and a new one is
// made.
void SimpleFilledComponent::UpdateItemTitle(EditableButton& item, const std::string& name,
                                            bool selected, bool matching)
{
    const std::string titleName = getName().toStdString() + " title " + name;
    const std::string keep = getName().toStdString() + " subtypes filter zoomable " + name;
    // Collected first and deleted in a second loop, because deleting a child changes the very list
    // being walked. Children of the item other than its current title and the one zoomable with
    // the matching name are removed.
    std::vector<SmartComponent*> others;
    for (const DeclarativeUI::SmartChildEntry& entry : item.GetChildEntries())
    {
        if (entry.mChild != nullptr && entry.mName != titleName && entry.mName != keep)
        {
            others.push_back(entry.mChild.get());
        }
    }
    for (SmartComponent* other : others)
    {
        item.DeleteSmartChild(other);
    }
    const juce::Rectangle<int> t = mTitleBounds.value_or(juce::Rectangle<int>());
    SmartComponent* title = item.FindChildByName(titleName, false);
    juce::Font font = GetTextPart().GetFont();
    const float titleSize = GetTextPart().GetFontSize() * mSettings.mTitleFontRatio;
    font.setHeight(titleSize);
    if (title == nullptr)
    {
        std::unique_ptr<SmartComponent> created;
        if (mSettings.mTitleIsButton)
        {
            auto button = std::make_unique<Button>(titleName, true);
            ApplyItemColours(*button);
            button->SetBorder(true);
            button->SetBorderColourActive(mSettings.mBorderActiveColour);
            button->GetHoverLook().SetBorderColour(
                mSettings.mBorderActiveColour.withAlpha(static_cast<uint8_t>(153)));
            button->GetBorderPart().SetThickness(LookBorderThickness());
            // Clicks on a title button then arrive in onSmartComponentClicked, which recognises it
            // by the " title " part of its name.
            button->AddListener(this);
            created = std::move(button);
        }
        else
        {
            created = std::make_unique<SmartComponent>(titleName);
            // A plain title must not catch the mouse, or clicks on the label would never reach
            // what lies beneath it.
            created->setInterceptsMouseClicks(false, false);
            created->GetDisabledLook().SetTextColour(item.GetTextPart().GetColour());
        }
        created->SetGLContext(FindRenderContext());
        created->GetTextPart().SetJustification(mSettings.mTitleJustification);
        created->SetFont(font, false);
        created->GetTextPart().SetFontSize(titleSize);
        title = created.get();
        // Ownership goes to the item, while the next line makes the title a visual child of the
        // list. JUCE clips a child to its parent, so inside the item it could not be drawn beyond
        // the item's edges.
        item.AddSmartChild(created.release());
        addAndMakeVisible(*title);
    }
    int32_t width = static_cast<int32_t>(static_cast<float>(t.getWidth()) * mScale);
    if (mSettings.mTitleIsButton)
    {
        // A title button ignores the declared width and follows its text: a text 41.3 pixels wide
        // gives 42 plus 20, so 62.
        width = static_cast<int32_t>(std::ceil(font.getStringWidthFloat(ToJuceString(name)))) + 20;
        if (auto* button = dynamic_cast<Button*>(title))
        {
            button->SetToggleState(selected);
        }
    }
    // The item's position is added because the title lives in the list's coordinates. Without
    // declared bounds the rectangle is all zero, and a plain title then has no visible area.
    title->setBounds(static_cast<int>(static_cast<float>(t.getX()) * mScale) + item.getX(),
                     static_cast<int>(static_cast<float>(t.getY()) * mScale) + item.getY(), width,
                     static_cast<int>(static_cast<float>(t.getHeight()) * mScale));
    title->SetText(name);
    title->SetTextColour(selected ? mSettings.mTextActiveColour : OwnTextColour());
    title->setEnabled(item.isEnabled());
    title->setVisible(matching);
}

// Draws nothing extra here. RefreshItem calls it after the title is up to date and before the
// repaint, with the selection and match it has settled on.
void SimpleFilledComponent::DecorateItem(EditableButton&, const std::string&, bool, bool)
{
}

// Only in Obscure mode does the selection change this colour. In Show mode the inactive background
// stays the same, and in Hide mode RefreshItem does not ask for it.
juce::Colour SimpleFilledComponent::GetItemBackgroundColour(int32_t, bool selected)
{
    if (mSettings.mNotMatching == NotMatchingMode::Obscure && selected)
    {
        return mSettings.mItemActiveColour;
    }
    return mSettings.mItemBackgroundColour;
}

// Builds the path by plain joining, so the folder must end with a slash: "img/" and "bass" give
// "img/bass.png", or "img/hover/bass.png" for hover. If that does not load, "default" is tried in
// the same folder when allowed. An empty result means no image.
std::string SimpleFilledComponent::GetItemImagePath(const std::string& name, bool hover,
                                                    bool useDefault)
{
    const std::string key = hover ? name + "_hover" : name;
    const auto cached = mImagePaths.find(key);
    if (cached != mImagePaths.end())
    {
        return cached->second;
    }
    if (mSettings.mImageFolder.empty())
    {
        return {};
    }
    const std::string folder = mSettings.mImageFolder + (hover ? "hover/" : "");
    KestavoImageManager& images = KestavoImageManager::GetInstance();
    std::string found;
    std::string path = folder + name + "." + mSettings.mImageType;
    if (!images.LoadImage(path, found, false, false))
    {
        path.clear();
        if (useDefault)
        {
            path = folder + "default." + mSettings.mImageType;
            if (!images.LoadImage(path, found, false, false))
            {
                path.clear();
            }
        }
    }
    if (!path.empty())
    {
        // Only paths that loaded are remembered, so a name without an image is looked up again on
        // the next call. A default image is stored under the item's own key.
        mImagePaths.emplace(key, path);
    }
    return path;
}

// The restriction is also stored, because StyleNewItem applies it to buttons that are created
// later.
void SimpleFilledComponent::SetItemsCharacterSet(const std::string& allowed)
{
    mEditMaxLength = kCharacterSetLength;
    mEditAllowed = allowed;
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        item->SetEditRestriction(mEditMaxLength, ToJuceString(allowed));
    }
}

// Visibility is updated for all shown items before the layout runs, so the layout works with the
// final set and not a mixture.
void SimpleFilledComponent::SetDisplayFlagAndRefresh(bool onlySelected)
{
    mOnlySelectedShown = onlySelected;
    for (int32_t i = 0; i < std::min(mShownCount, GetItemCount()); ++i)
    {
        RefreshItem(i);
    }
    UpdateLayout();
    repaint();
}

// Tells connected widgets, such as a heading, which colour fits the present selection. The text
// has eight hex digits with alpha first, so opaque red is "FFFF0000". Without a selected title
// colour the active text colour is sent.
void SimpleFilledComponent::UpdateListenersColour()
{
    juce::Colour colour;
    if (GetSelectedNames().empty())
    {
        colour = IsSet(mSettings.mTitleTextColour) ? mSettings.mTitleTextColour : OwnTextColour();
    }
    else
    {
        colour = IsSet(mSettings.mTitleTextSelectedColour) ? mSettings.mTitleTextSelectedColour
                                                           : mSettings.mTextActiveColour;
    }
    Emit("UpdateListenersColor", mUpdateListenersColor,
         colour.toDisplayString(true).toUpperCase().toStdString());
}

void SimpleFilledComponent::SetTextColourActive(const std::string& text)
{
    // Parsed before anything is changed, so an invalid text throws and leaves the settings and all
    // items as they were.
    const juce::Colour colour = ParseColourTextOrThrow(text);
    // Kept in the settings as well, since StyleNewItem and UpdateItemTitle read the colour from
    // there.
    mSettings.mTextActiveColour = colour;
    mSettings.mTitleTextSelectedColour = colour;
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        item->SetTextColourActive(colour);
        if (LookHasBorder())
        {
            const juce::Colour border =
                IsSet(mSettings.mBorderActiveColour) ? mSettings.mBorderActiveColour : colour;
            item->SetBorderColourActive(border);
            item->GetHoverLook().SetBorderColour(
                WithAlphaFactor(border, mSettings.mHighlightAlpha));
        }
        // The new colours are stored per state, so the button's current state is applied again to
        // bring them into use.
        item->ApplyStateColours(item->GetToggleState());
    }
    UpdateListenersColour();
    repaint();
}

void SimpleFilledComponent::SetItemsFontSize(float size)
{
    // The list's own size is changed too, because new items and out-of-element titles take theirs
    // from it.
    GetTextPart().SetFontSize(size);
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        item->GetTextPart().SetFontSize(size);
    }
}

// ---------------------------------------------------------------------------------------------
// Highlight, scrolling, focus and keys.

void SimpleFilledComponent::ClearHighlight()
{
    if (!mHasHighlight)
    {
        return;
    }
    if (EditableButton* previous = GetItem(mHighlightedIndex))
    {
        previous->SetForcedHover(false);
        // A highlight set from code is undone like a real hover, with a made-up mouse event, so
        // that the button runs its normal leave handling.
        previous->mouseExit(SynthesizedMouseEvent());
        previous->repaint();
    }
    mHasHighlight = false;
}

// Moves a mouse-like hover to one item and scrolls to it. A negative index removes the highlight,
// while an index beyond the pool leaves the present one untouched. At most one item is
// highlighted, so the previous one is cleared first.
void SimpleFilledComponent::HighlightItem(int32_t index, int32_t)
{
    if (index < 0)
    {
        ClearHighlight();
        return;
    }
    EditableButton* item = GetItem(index);
    if (item == nullptr)
    {
        return;
    }
    if (mHasHighlight && mHighlightedIndex != index)
    {
        ClearHighlight();
    }
    item->SetForcedHover(true);
    item->mouseEnter(SynthesizedMouseEvent());
    item->repaint();
    mHighlightedIndex = index;
    mHasHighlight = true;
    ScrollToItem(index);
}

// Does nothing until InitAfterAllGUILoaded has found an enclosing zoomable, or if there is none.
void SimpleFilledComponent::ScrollToItem(int32_t index)
{
    EditableButton* item = GetItem(index);
    if (item == nullptr || mZoomable == nullptr)
    {
        return;
    }
    mZoomable->AutoScrollTo(0, item->getY(), item->getHeight(), 10000);
}

void SimpleFilledComponent::FocusItem(int32_t index)
{
    if (EditableButton* item = GetItem(index))
    {
        // JUCE gives focus only to a component that wants it. With arrow keys this is switched off
        // again in onSmartComponentFocusLost, so the wish has to be renewed before each grab.
        item->setWantsKeyboardFocus(true);
        item->grabKeyboardFocus();
    }
}

void SimpleFilledComponent::FocusFirstItem(bool forward)
{
    const int32_t shown = std::min(mShownCount, GetItemCount());
    for (int32_t step = 0; step < shown; ++step)
    {
        // Backwards the search starts at the end: with 3 shown items it tries 2, 1 and 0. Only
        // visibility is tested here, whereas MoveFocus also skips disabled items.
        const int32_t index = forward ? step : shown - 1 - step;
        if (mItems[static_cast<size_t>(index)]->isVisible())
        {
            mFocusedIndex = index;
            FocusItem(index);
            return;
        }
    }
}

void SimpleFilledComponent::GrabFocus()
{
    setWantsKeyboardFocus(true);
    grabKeyboardFocus();
}

// Moves to the next visible and enabled item without wrapping round. From index 1 with item 2
// disabled, a step forward lands on 3; at the last item the index stays as it is.
void SimpleFilledComponent::MoveFocus(bool forward)
{
    const int32_t shown = std::min(mShownCount, GetItemCount());
    if (shown == 0)
    {
        return;
    }
    // Remembered separately because mFocusedIndex is also rewritten by onSmartComponentFocusGained
    // while focus moves.
    const int32_t before = mFocusedIndex;
    int32_t candidate = mFocusedIndex;
    for (int32_t next = mFocusedIndex + (forward ? 1 : -1); next >= 0 && next < shown;
         next += forward ? 1 : -1)
    {
        const EditableButton& item = *mItems[static_cast<size_t>(next)];
        if (item.isVisible() && item.isEnabled())
        {
            candidate = next;
            break;
        }
    }
    mFocusedIndex = candidate;
    FocusItem(candidate);
    // The item may have refused the focus, for instance because it is not showing. Index and focus
    // then go back to the item they came from.
    if (juce::Component::getCurrentlyFocusedComponent() != GetItem(candidate))
    {
        mFocusedIndex = before;
        FocusItem(before);
    }
}

// With arrow keys the list acts as one stop: focus first rests on the list itself, and the arrows
// lead into and through its items. In the other mode every key goes to the base class.
bool SimpleFilledComponent::keyPressed(const juce::KeyPress& key)
{
    if (!mArrowKeysNavigation)
    {
        return SmartComponent::keyPressed(key);
    }
    const juce::ModifierKeys modifiers = key.getModifiers();
    const bool plain = !modifiers.isShiftDown() && !modifiers.isCtrlDown() &&
                       !modifiers.isAltDown() && !modifiers.isCommandDown();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::tabKey)
    {
        if (hasKeyboardFocus(false))
        {
            return SmartComponent::keyPressed(key);
        }
        // Focus is on an item, so Tab first returns it to the list and the next Tab leaves from
        // there. mConsumeTab decides whether this key press counts as handled.
        if (hasKeyboardFocus(true))
        {
            GrabFocus();
            mFocusedIndex = 0;
            return mConsumeTab;
        }
        return SmartComponent::keyPressed(key);
    }
    if (plain && (code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey))
    {
        // For an empty list the end index would be -1 and is raised to 0; FocusItem then does
        // nothing if no button exists.
        mFocusedIndex = code == juce::KeyPress::homeKey ? 0 : std::max(0, mShownCount - 1);
        FocusItem(mFocusedIndex);
        return true;
    }
    const bool backward = code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey;
    const bool forward = code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey;
    if (plain && (backward || forward))
    {
        // With focus on the list itself, right or down enters at the first visible item and left
        // or up at the last. The key counts as handled even when the focus cannot move, so it is
        // not passed on to a parent.
        if (hasKeyboardFocus(false))
        {
            FocusFirstItem(forward);
        }
        else
        {
            MoveFocus(forward);
        }
        return true;
    }
    return SmartComponent::keyPressed(key);
}

std::unique_ptr<juce::AccessibilityHandler> SimpleFilledComponent::createAccessibilityHandler()
{
    if (mArrowKeysNavigation)
    {
        return std::make_unique<SimpleFilledComponentDefaultAH>(*this);
    }
    return std::make_unique<SimpleFilledComponentIgnoredAH>(*this);
}

void SimpleFilledComponent::SetArrowKeysNavigation(bool navigation)
{
    mArrowKeysNavigation = navigation;
    // JUCE keeps the handler once it is created. Discarding it makes createAccessibilityHandler
    // run again and pick the role for the new mode.
    invalidateAccessibilityHandler();
}

void SimpleFilledComponent::SetAccessibilityTitleEnd(const std::string& titleEnd)
{
    mTitleEnd = titleEnd;
}

// ---------------------------------------------------------------------------------------------
// Build phases.

void SimpleFilledComponent::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // Drawables declared on the list serve as templates for its items: StyleNewItem copies them
    // into each button, so they have to be taken before the items are created.
    mDecorations = TakeFrontDrawables();
    const int32_t columns = mSettings.mColumns;
    if (columns <= 0)
    {
        return;
    }
    // The gaps between columns are taken off before dividing: 320 wide, 3 columns and a padding of
    // 10 at scale 1 give (320 - 20) / 3 = 100. A list too narrow for its gaps gives 0. Flowing
    // rows have no common cell width and returned above.
    const float cellWidth = std::max(
        0.0f, (static_cast<float>(getWidth()) -
               static_cast<float>(columns - 1) * static_cast<float>(mSettings.mPadding) * mScale) /
                  static_cast<float>(columns));
    for (const std::unique_ptr<IDrawable>& decoration : mDecorations)
    {
        decoration->SetBounds(juce::Rectangle<float>(
            0.0f, 0.0f, cellWidth,
            static_cast<float>(std::clamp(mSettings.mItemHeight, 0, kMaxLength))));
        decoration->SetGLContext(FindRenderContext());
    }
}

void SimpleFilledComponent::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    SmartComponent& popup =
        shared.GetRequiredComponent("MessagePopup", "SimpleFilledComponent", "");
    mMessagePopup = dynamic_cast<MessagePopup*>(&popup);
    if (mMessagePopup == nullptr)
    {
        KESTAVO_THROW("[SimpleFilledComponent] Mandatory component MessagePopup has wrong type.");
    }
    // Unlike the message popup this one is optional: the pointer stays null if the component does
    // not exist or has another type.
    mTextInputPopup = dynamic_cast<ITextInputPopup*>(shared.FindComponent("TextInputPopup"));
    Scroll(false);
    mInitialised = true;
    // Takes the nearest enclosing zoomable, which ScrollToItem uses later. The parents must be in
    // place by now, as the search is not repeated here.
    for (juce::Component* parent = getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
    {
        if (auto* zoomable = dynamic_cast<ZoomableComponent*>(parent))
        {
            mZoomable = zoomable;
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Signals and slots.

bool SimpleFilledComponent::CreateSignalOnDemand(const std::string& name)
{
    // One lambda serves signals of different signatures: decay strips the reference so that the
    // element type can be read from the unique_ptr. A second request for a name registers the same
    // object again, which keeps connections already made to it.
    const auto make = [this, &name](auto& signal)
    {
        if (signal == nullptr)
        {
            signal = std::make_unique<typename std::decay_t<decltype(signal)>::element_type>();
        }
        RegisterSignal(name, signal.get());
        return true;
    };
    if (name == "UpdateListenersColor")
        return make(mUpdateListenersColor);
    if (name == "IsEmpty")
        return make(mIsEmpty);
    if (name == "Reorganized")
        return make(mReorganized);
    if (name == "ElementClicked")
        return make(mElementClicked);
    if (name == "ElementClickedString")
        return make(mElementClickedString);
    if (name == "LastAdditionalElementClicked")
        return make(mLastAdditionalElementClicked);
    if (name == "AddOrRemoveNames")
        return make(mAddOrRemoveNames);
    if (name == "SelectedNames")
        return make(mSelectedNames);
    if (name == "DisablePrevious")
        return make(mDisablePrevious);
    if (name == "DisableNext")
        return make(mDisableNext);
    if (name == "HideSeeAll")
        return make(mHideSeeAll);
    return SmartComponent::CreateSignalOnDemand(name);
}

bool SimpleFilledComponent::CreateSlotOnDemand(const std::string& name)
{
    // These three helpers differ only in the slot's signature. The slot name is copied into the
    // stored function because the parameter is a reference that ends with this call, and each body
    // runs inside GuardSlot.
    const auto text = [this, &name](auto body)
    {
        RegisterSlot<void(const std::string&)>(name,
                                               [this, body, slot = name](const std::string& value)
                                               { GuardSlot(slot.c_str(), [&] { body(value); }); });
        return true;
    };
    const auto none = [this, &name](auto body)
    {
        RegisterSlot<void()>(name, [this, body, slot = name]
                             { GuardSlot(slot.c_str(), [&] { body(); }); });
        return true;
    };
    const auto number = [this, &name](auto body)
    {
        RegisterSlot<void(int32_t)>(name, [this, body, slot = name](int32_t value)
                                    { GuardSlot(slot.c_str(), [&] { body(value); }); });
        return true;
    };
    if (name == "FillWithNames")
    {
        return text(
            [this](const std::string& value)
            {
                const std::vector<std::string> names = SplitNames(value);
                FillItems(names, false, true);
                // Has to follow FillItems, as names are matched against the item texts. Every name
                // delivered through this slot ends up selected.
                UpdateItemStates(names, false);
            });
    }
    if (name == "SelectedNames")
    {
        return text([this](const std::string& value)
                    { UpdateItemStates(SplitNames(value), false); });
    }
    if (name == "SetTextColorActive")
    {
        return text([this](const std::string& value) { SetTextColourActive(value); });
    }
    // Both clearing slots do the same in this class, since ClearSelection ignores its argument.
    if (name == "ClearSelection")
    {
        return none([this] { ClearSelection(false); });
    }
    if (name == "ClearSelectionAndRefilter")
    {
        return none([this] { ClearSelection(true); });
    }
    if (name == "ScrollPrevious" || name == "ScrollNext")
    {
        const bool forward = name == "ScrollNext";
        return none(
            [this, forward]
            {
                Scroll(forward);
                UpdateLayout();
            });
    }
    if (name == "ShowAll")
    {
        return number(
            [this](int32_t value)
            {
                // Without a row limit everything is shown already. With one, 1 shows all rows and
                // any other number returns to paging; a repeated value causes no new layout.
                if (mSettings.mMaxRows <= 0)
                {
                    return;
                }
                const bool showAll = value == 1;
                if (showAll != mShowAll)
                {
                    mShowAll = showAll;
                    UpdateLayout();
                }
            });
    }
    if (name == "FocusFirstButton")
    {
        return number([this](int32_t) { FocusFirstItem(true); });
    }
    if (name == "GrabKeyboardFocus")
    {
        return number([this](int32_t) { GrabFocus(); });
    }
    return SmartComponent::CreateSlotOnDemand(name);
}

// ---------------------------------------------------------------------------------------------
// Item events.

void SimpleFilledComponent::onSmartComponentClicked(SmartComponent* component,
                                                    const juce::MouseEvent& event)
{
    const int32_t index = IndexOfItem(component);
    // The extra last element only sends its own signal. It must be caught before the code below,
    // which would report it as an ordinary name.
    if (index >= 0 && IsLastElement(index))
    {
        Emit("LastAdditionalElementClicked", mLastAdditionalElementClicked);
        return;
    }
    const bool title = component->getName().contains(getName() + " title ") &&
                       dynamic_cast<Button*>(component) != nullptr;
    auto* item = dynamic_cast<EditableButton*>(component);
    if (!title && item == nullptr)
    {
        return;
    }
    auto* button = dynamic_cast<Button*>(component);
    // Copied before any signal goes out, because a handler may refill the list and change or
    // delete the button while the name is still needed for the last signal.
    const std::string name = button->GetText();
    const bool selected = button->GetToggleState();
    // JUCE treats Ctrl as the command key on Windows and Linux but keeps the two apart on macOS,
    // so testing both accepts either key there.
    const bool commandDown = mCommandDetection && mSettings.mMultipleSelectionUsingCommand &&
                             (event.mods.isCommandDown() || event.mods.isCtrlDown());
    const juce::Component::BailOutChecker checker(this);
    OnItemToggled(selected, name, commandDown, true);
    if (checker.shouldBailOut() || !Emit("ElementClicked", mElementClicked))
    {
        return;
    }
    Emit("ElementClickedString", mElementClickedString, name);
}

// Passed on with the list as the source, so outside listeners need not know the individual
// buttons.
void SimpleFilledComponent::onSmartComponentDoubleClicked(SmartComponent*,
                                                          const juce::MouseEvent& event)
{
    NotifyListeners("onSmartComponentDoubleClicked",
                    [this, &event](ISmartComponentListener& listener)
                    { listener.onSmartComponentDoubleClicked(this, event); });
}

// Keeps the index right when focus arrives by mouse or Tab, so that the next arrow key continues
// from that item.
void SimpleFilledComponent::onSmartComponentFocusGained(SmartComponent* component)
{
    const int32_t index = IndexOfItem(component);
    if (index >= 0)
    {
        mFocusedIndex = index;
    }
}

void SimpleFilledComponent::onSmartComponentFocusLost(SmartComponent* component)
{
    // An item wants focus only while it has it, which keeps Tab from stopping at items when the
    // arrow keys are in charge. FocusItem switches the wish on again.
    if (mArrowKeysNavigation && IndexOfItem(component) >= 0)
    {
        component->setWantsKeyboardFocus(false);
    }
}
} // namespace Kestavo::JuceKestavoLib
