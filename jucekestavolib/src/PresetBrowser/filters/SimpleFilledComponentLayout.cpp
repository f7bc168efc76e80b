/*
 * Places the items of the list and sizes the list around them. LayoutChildren refreshes the scale,
 * resets the item sizes and runs UpdateLayout, which picks LayoutGrid or LayoutFlowing; both set
 * the bounds of an item and then call PlaceItemExtras to adjust them. UpdateLayout derives the
 * list's own bounds from the result, so items must be placed first, and PlaceSeparators comes last
 * because it reads their final positions. mLayoutInProgress keeps the resize made by the layout
 * from starting another one. Scroll only moves the first visible index, which the next grid layout
 * reads.
 */
#include "PresetBrowser/filters/SimpleFilledComponent.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cmath>

// The geometry of the filled components: the grid of fixed columns (paged when "max-rows" is
// set), the flowing rows sized to the texts, the separators above the grid rows, the extras of
// each item (element bounds, title) and the rescaling on every children layout. Sizes are
// component pixels; every figure the GUI XML gives is held within 0 .. kMaxLength first.

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Truncates to whole pixels within 0 .. kMaxLength. The cap is applied before the cast, since
// casting a double beyond the int32_t range is undefined.
int32_t Clamped(double value)
{
    // Written as a negated test so that NaN, for which each comparison is false, also ends as 0.
    if (!(value > 0.0))
    {
        return 0;
    }
    return static_cast<int32_t>(
        std::min(value, static_cast<double>(SimpleFilledComponent::kMaxLength)));
}

/** The width the delete cross takes at the right end of a chip of that height, with its
    margin: EditableButton places the cross (0.75 h square) at width - 1.2 b - e. */
int32_t CrossRoom(int32_t height)
{
    // For a height of 40: b = 30, e = 5, so the room is 36 + 5 + 2 = 43.
    const int32_t b = static_cast<int32_t>(0.75f * static_cast<float>(height));
    const int32_t e = std::max(0, (height - b) / 2);
    return static_cast<int32_t>(1.2 * b) + e + 2;
}
} // namespace

int32_t SimpleFilledComponent::NaturalWidth(EditableButton& item, bool withSecondary)
{
    const float radius = GetRoundedCorners() != 0 ? GetRoundedCornersSize() : 0.0f;
    const juce::Font font = item.GetTextPart().GetFont();
    const float text = font.getStringWidthFloat(ToJuceString(item.GetText()));
    // With a radius of 7.5 and a text 41.2 wide, the rounded form gives 8 + 42 + 10 = 60, the
    // other 59.5, cut to 59.
    double width = (withSecondary ? std::round(radius) : radius) + std::ceil(text) + 10.0;
    return Clamped(width);
}

void SimpleFilledComponent::UpdateLayout()
{
    // LayoutChildren returns early while this is set, so the setBounds calls below cannot re-enter
    // the layout.
    mLayoutInProgress = true;
    // Slots run by Emit may delete the widget; the checker tells whether members may still be
    // touched afterwards.
    const juce::Component::BailOutChecker checker(this);
    int32_t rows = 0;
    int32_t width = 0;
    if (mSettings.mAdaptToChildrenWidth)
    {
        rows = 1;
        // In this mode LayoutFlowing returns the width used by its single row, not a row count.
        width = LayoutFlowing();
    }
    else if (mSettings.mColumns > 0)
    {
        rows = LayoutGrid(mSettings.mColumns);
    }
    else
    {
        rows = LayoutFlowing();
    }
    mRowCount = rows;
    const double itemHeight = std::clamp(mSettings.mItemHeight, 0, kMaxLength);
    const double padding = std::clamp(mSettings.mPadding, 0, kMaxLength);
    if (mSettings.mAdaptToChildrenWidth)
    {
        const int32_t height = Clamped(itemHeight * mScale);
        width = std::max(0, width);
        if (SmartComponent* ancestor = FindSmartAncestor())
        {
            ancestor->UpdateChildEntryBounds(this, getX(), getY(), width, height);
        }
        setBounds(getX(), getY(), width, height);
    }
    else
    {
        // One padding above, between and below the rows. Three rows of height 20 with padding 4 at
        // scale 1 give pad = 16 and a height of 3 * 21 + 16 = 79; with bottom padding pad becomes
        // 2 * 16 + 10 = 42 and the height 105.
        double pad = (rows + 1) * padding;
        if (mSettings.mBottomPadding)
        {
            pad = 2.0 * pad + static_cast<double>(static_cast<int32_t>(itemHeight) / 2);
        }
        int32_t height = rows > 0 ? Clamped((rows * (itemHeight + 1.0) + pad) * mScale)
                                  : Clamped(std::trunc(mScale));
        // A grid spreads its columns over the width, and its rows by the same gap: the list is
        // at least as high as its last row and a padding below it, so that a scrolled frame
        // shows that row whole at its end.
        int32_t lowest = 0;
        for (int32_t index = 0; index < std::min(mShownCount, GetItemCount()); ++index)
        {
            const EditableButton& item = *mItems[static_cast<size_t>(index)];
            if (item.isVisible())
            {
                lowest = std::max(lowest, item.getBottom());
            }
        }
        if (rows > 0)
        {
            height = std::max(height, Clamped(lowest + std::max(1.0, padding * mScale)));
        }
        setBounds(getX(), getY(), getWidth(), height);
    }
    StoreOwnBounds();
    if (!checker.shouldBailOut())
    {
        Emit("Reorganized", mReorganized);
    }
    if (!checker.shouldBailOut())
    {
        mLayoutInProgress = false;
    }
}

void SimpleFilledComponent::StoreOwnBounds()
{
    if (SmartComponent* ancestor = FindSmartAncestor())
    {
        ancestor->UpdateChildEntryBounds(this, getX(), getY(), getWidth(), getHeight());
    }
}

// Needs columns above 0, which UpdateLayout checks, and returns the number of rows placed. The
// cell width is truncated and the lost pixels go back into the gap: 325 wide with 3 columns and a
// gap of 10 gives cells of 101 and a gap of 11, so the last cell starts at 224 and ends exactly at
// 325.
int32_t SimpleFilledComponent::LayoutGrid(int32_t columns)
{
    mRowCounts.clear();
    const double n = std::min(columns, kMaxLength);
    const double widgetWidth = std::max(0, getWidth());
    const double padding = std::clamp(mSettings.mPadding, 0, kMaxLength);
    const double itemHeight = std::clamp(mSettings.mItemHeight, 0, kMaxLength);
    double gap = std::max(1.0, padding * mScale);
    const int32_t cell = Clamped(std::trunc((widgetWidth - (n - 1.0) * gap) / n));
    // A single column has no gap to spread, and the division would be by zero; the padding gap
    // then still separates the rows.
    if (n > 1.0)
    {
        gap = (widgetWidth - n * cell) / (n - 1.0);
    }
    const bool paged = mFirstVisible != -1 && !mShowAll && mSettings.mMaxRows > 0;
    const int32_t shown = std::min(mShownCount, GetItemCount());
    int32_t first = 0;
    int32_t last = shown;
    if (paged)
    {
        first = std::clamp(mFirstVisible, 0, shown);
        // Multiplied as double, because the product of two large settings could overflow int32_t.
        const double page = static_cast<double>(mSettings.mMaxRows) * n;
        last = static_cast<int32_t>(std::min(static_cast<double>(shown), first + page));
    }
    const auto columnsInt = static_cast<int32_t>(n);
    int32_t rows = 0;
    int32_t k = 0;
    for (int32_t index = first; index < last; ++index)
    {
        EditableButton& item = *mItems[static_cast<size_t>(index)];
        // Once a first visible index is set, hidden items still take a cell: an item entering the
        // page was hidden by the previous one and is shown only after this loop.
        if (!item.isVisible() && mFirstVisible == -1)
        {
            continue;
        }
        // Cells follow k, the count of placed items, not the index, so skipped items leave no
        // hole. With 3 columns, k = 5 lands in column 2 of row 1.
        const int32_t column = k % columnsInt;
        const int32_t row = k / columnsInt;
        if (column == 0)
        {
            if (paged && rows >= mSettings.mMaxRows)
            {
                break;
            }
            ++rows;
            mRowCounts.push_back(columnsInt);
        }
        int32_t width = cell;
        if (mSettings.mDynamicWidth)
        {
            int32_t natural = NaturalWidth(item, false);
            // The fixed width applies only while the last item laid out is toggled on, and the
            // cell width still limits it.
            if (index == last - 1 && mLastItemWidth > 0 && item.GetToggleState())
            {
                natural = mLastItemWidth;
            }
            width = std::min(width, natural);
        }
        const int32_t x = Clamped(std::trunc((cell + gap) * column));
        const int32_t y = Clamped(std::trunc(row * itemHeight * mScale + row * gap));
        item.setBounds(x, y, width, Clamped(itemHeight * mScale));
        PlaceItemExtras(index);
        ++k;
    }
    if (paged)
    {
        // Visibility is set for the item and its direct children alike, and only up to the shown
        // count.
        for (int32_t index = 0; index < shown; ++index)
        {
            const bool inPage = index >= first && index < last;
            EditableButton& item = *mItems[static_cast<size_t>(index)];
            item.setVisible(inPage);
            for (juce::Component* child : item.getChildren())
            {
                child->setVisible(inPage);
            }
        }
    }
    mRowCounts.push_back(columnsInt);
    return rows;
}

// Returns the row count, or the used width when the list adapts to its children; 0 means that no
// item was placed. Hidden items and items with empty text take no room.
int32_t SimpleFilledComponent::LayoutFlowing()
{
    mRowCounts.clear();
    const double widgetWidth = std::max(0, getWidth());
    const double padding = std::clamp(mSettings.mPadding, 0, kMaxLength);
    const double gap = std::max(1.0, padding * mScale);
    const double h = std::clamp(mSettings.mItemHeight, 0, kMaxLength) * mScale;
    const float renderScale = GetRenderScale();
    const float radius = renderScale * static_cast<float>(mSettings.mItemCornerRadius);
    const float thickness = renderScale * static_cast<float>(mSettings.mItemBorderThickness);
    double x = 0.0;
    int32_t row = 0;
    int32_t inRow = 0;
    int32_t rows = 1;
    const int32_t shown = std::min(mShownCount, GetItemCount());
    // Items at or beyond the shown count keep an earlier fill's text: they stay hidden.
    for (int32_t index = 0; index < shown; ++index)
    {
        EditableButton& item = *mItems[static_cast<size_t>(index)];
        const int32_t height = Clamped(std::trunc(h));
        if (item.GetText().empty())
        {
            item.setVisible(false);
            continue;
        }
        // An item hidden earlier is shown again unless hiding is what the current mode asks for:
        // non-matching items are to be hidden, or only the selected ones shown.
        if (!item.isVisible() && mSettings.mNotMatching != NotMatchingMode::Hide &&
            !mOnlySelectedShown)
        {
            item.setVisible(true);
        }
        if (!item.isVisible())
        {
            continue;
        }
        int32_t width = NaturalWidth(item, true);
        // An editable item never shrinks below its present width here; LayoutChildren resets that
        // width beforehand, a direct UpdateLayout call does not.
        if (IsEditableName(item.GetText()))
        {
            width = std::max(width, item.getWidth());
        }
        width = std::max(width, Clamped(2.0 * height));
        // A chip's cross sits inside it at its right end (EditableButton's delete button,
        // three quarters of the height): the chip grows by that room and its text keeps left
        // of it, never under it.
        const bool crossed = mSettings.mCross && !IsLastElement(index);
        // At scale 1 a height of 24 needs 26 for the cross, so the minimum of 30 wins; a height of
        // 40 needs 43, which is used.
        const int32_t crossRoom =
            crossed ? std::max(static_cast<int32_t>(std::round(30.0f * mScale)), CrossRoom(height))
                    : 0;
        width += crossRoom;
        // The gap after the item counts too: in a width of 200 with a gap of 10, two items of 90
        // fit exactly, while a second one of 95 wraps. Requiring inRow > 0 keeps an item wider
        // than the list on its row instead of leaving an empty row before it.
        if (x + width + gap > widgetWidth && !mSettings.mAdaptToChildrenWidth && inRow > 0)
        {
            mRowCounts.push_back(inRow);
            ++rows;
            ++row;
            x = 0.0;
            inRow = 0;
        }
        item.setBounds(Clamped(x), Clamped(std::trunc((h + gap) * row)), width,
                       Clamped(std::round(h)));
        // Set after setBounds because it uses the item's new height.
        if (crossed)
            item.GetTextPart().SetRelativeBounds(
                {0.0f, 0.0f, static_cast<float>(std::max(0, width - crossRoom)),
                 static_cast<float>(item.getHeight())});
        item.SetRoundedCornersSize(radius);
        item.GetBorderPart().SetThickness(thickness);
        PlaceItemExtras(index);
        x += width + std::round(gap);
        ++inRow;
    }
    mRowCounts.push_back(inRow);
    if (rows == 1 && inRow == 0)
    {
        return 0;
    }
    // The width includes the gap after the last item.
    return mSettings.mAdaptToChildrenWidth ? Clamped(x) : rows;
}

// Separator i goes above row i, counted from 0, so the first row has none. With 3 columns and 5
// visible items the first separator sits above the fourth item and the second is hidden, as there
// is no seventh.
void SimpleFilledComponent::PlaceSeparators()
{
    if (!mSettings.mSeparator || mSettings.mColumns <= 0)
    {
        return;
    }
    std::vector<EditableButton*> visible;
    for (int32_t index = 0; index < std::min(mShownCount, GetItemCount()); ++index)
    {
        if (mItems[static_cast<size_t>(index)]->isVisible())
        {
            visible.push_back(mItems[static_cast<size_t>(index)].get());
        }
    }
    // PlaceItemExtras moved the items down by this amount; taking it off again measures from the
    // top of the cell.
    const double offset = mSettings.mElementResize && mElementBounds
                              ? mElementBounds->getY() * static_cast<double>(mScale)
                              : 0.0;
    const int32_t thickness = std::max(1, static_cast<int32_t>(2.0f * mScale));
    const auto n = static_cast<size_t>(mSettings.mColumns);
    for (size_t i = 1; i <= mSeparators.size(); ++i)
    {
        SmartComponent& separator = *mSeparators[i - 1];
        const size_t first = i * n;
        if (first < visible.size())
        {
            separator.setBounds(0, static_cast<int>(visible[first]->getY() - thickness - offset),
                                getWidth(), thickness);
            separator.setVisible(true);
        }
        else
        {
            separator.setVisible(false);
        }
    }
}

// Shifts the item relative to its current position, so the layout must have just set its bounds: a
// second call without that would add the offset again.
void SimpleFilledComponent::PlaceItemExtras(int32_t index)
{
    EditableButton* item = GetItem(index);
    if (item == nullptr)
    {
        return;
    }
    if (mSettings.mElementResize && mElementBounds)
    {
        const juce::Rectangle<int> e = *mElementBounds;
        item->setBounds(item->getX() + static_cast<int>(e.getX() * mScale),
                        item->getY() + static_cast<int>(e.getY() * mScale),
                        Clamped(e.getWidth() * static_cast<double>(mScale)),
                        Clamped(e.getHeight() * static_cast<double>(mScale)));
        item->SetRoundedCornersSize(200.0f * GetRenderScale());
        item->GetBorderPart().SetThickness(LookBorderThickness());
        item->SetBorderOffset(GetBorderOffset());
    }
    if (mSettings.mTitleOutOfElement)
    {
        const std::string titleName = getName().toStdString() + " title " + item->GetText();
        if (SmartComponent* title = item->FindChildByName(titleName, false))
        {
            // Without title bounds the rectangle is empty, which leaves the title with zero
            // height.
            const juce::Rectangle<int> t = mTitleBounds.value_or(juce::Rectangle<int>());
            int32_t width = Clamped(t.getWidth() * static_cast<double>(mScale));
            if (mSettings.mTitleIsButton)
            {
                const juce::Font font = title->GetTextPart().GetFont();
                // A button title is sized to its text, and the width from the title bounds is
                // ignored.
                width = Clamped(std::ceil(font.getStringWidthFloat(ToJuceString(item->GetText()))) +
                                20.0);
            }
            title->setBounds(static_cast<int>(t.getX() * mScale) + item->getX(),
                             static_cast<int>(t.getY() * mScale) + item->getY(), width,
                             Clamped(t.getHeight() * static_cast<double>(mScale)));
        }
    }
}

void SimpleFilledComponent::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (!mInitialised || mLayoutInProgress)
    {
        return;
    }
    mScale = GetRenderScale();
    const int32_t height =
        Clamped(std::trunc(std::clamp(mSettings.mItemHeight, 0, kMaxLength) * mScale));
    // Resets every created item, shown or not, to a square, which also discards widths from an
    // earlier layout.
    for (const std::unique_ptr<EditableButton>& item : mItems)
    {
        item->setSize(height, height);
    }
    UpdateLayout();
    PlaceSeparators();
}

// Has no effect unless the grid is paged. With 4 columns and 10 shown items, going forward moves
// the first index 0, 3, 6 and stays at 6, so the last page is full; going back gives 3, then 0.
// One element of the old page stays in view each time.
void SimpleFilledComponent::Scroll(bool forward)
{
    if (mFirstVisible == -1 || mShowAll)
    {
        return;
    }
    const int32_t n = std::max(1, mSettings.mColumns);
    if (forward)
    {
        mFirstVisible = std::min(mFirstVisible + n - 1, std::max(0, mShownCount - n));
    }
    else
    {
        mFirstVisible = std::max(0, mFirstVisible - (n - 1));
    }
    // The signals carry 1 to disable a button at its end of the list and 0 otherwise. False means
    // a slot deleted the widget, so no member may be read after it.
    if (!Emit("DisablePrevious", mDisablePrevious, mFirstVisible == 0 ? 1 : 0))
    {
        return;
    }
    Emit("DisableNext", mDisableNext, mFirstVisible == mShownCount - n ? 1 : 0);
}
} // namespace Kestavo::JuceKestavoLib
