/*
 * Shows the rows of a model as a vertical list and turns mouse, keyboard and drag input into
 * selection changes and row activations. Input handlers first update mSelection and then report
 * through the Notify methods, while painting reads the same selection, hover and marquee state.
 * Row positions derive from GetRowHeight, which scales with the width, so layout, hit testing,
 * scrolling and painting agree. A listener may delete the list during a notification, so code that
 * goes on afterwards holds a SafePointer and checks it before touching a member. Scrolling works
 * only once an enclosing ZoomableComponent attached to this list's name has been found.
 */
#include "widgets/resultlist/ResultList.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/displays/ZoomableComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kIconFont = "fontawesome-webfont.ttf";
// Auto-scroll without a step limit.
constexpr int kNoStepLimit = 1 << 24;
// Attribute sizes beyond this are refused as not meant.
constexpr float kMaxSize = 1.0e6f;

// Rounds to the nearest step and clamps to 0 .. 255 before the narrowing cast, which would
// otherwise wrap. An alpha of 255 scaled by 0.5 gives 127.5 and so 128.
juce::Colour WithScaledAlpha(juce::Colour colour, double factor)
{
    const auto alpha = static_cast<int>(std::lround(colour.getAlpha() * factor));
    return colour.withAlpha(static_cast<juce::uint8>(std::min(255, std::max(0, alpha))));
}
} // namespace

// The press action goes through keyPressed as a Return key. That method is virtual, so a subclass
// that handles Return gets the accessibility action on the same path.
ResultList::ResultListAH::ResultListAH(ResultList& list)
    : juce::AccessibilityHandler(
          list, juce::AccessibilityRole::list,
          juce::AccessibilityActions().addAction(
              juce::AccessibilityActionType::press,
              [&list] { list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); }))
{
}

// The model is kept by reference and must outlive the list. The constructor does not call it, so
// it need not be ready to answer yet.
ResultList::ResultList(const std::string& name, const ResultListStyle& style, ISRows& rows)
    : SmartComponent(name)
    , mTextHoverColour(style.mTextHoverColour)
    , mTextActiveColour(style.mTextActiveColour)
    , mTextGreyColour(style.mTextGreyColour)
    , mBgHoverColour(style.mBgHoverColour)
    , mBgActiveColour(style.mBgActiveColour)
    , mBarColour(style.mBarColour)
    , mFontName(style.mFont)
    , mFontSize(style.mFontSize)
    , mRowHeightUnits(style.mRowHeight)
    , mPaddingX(style.mPaddingX)
    , mNonClickableIcon(style.mNonClickableIcon)
    , mRowsModel(rows)
{
    setWantsKeyboardFocus(true);
    RegisterSignal("ListChanged", &mListChanged);
    RegisterSignal("ListDoubleClicked", &mListDoubleClicked);
    // Builds one setter per colour member from a member pointer. The text is parsed before the
    // assignment, so text that makes the parser throw leaves the old colour in place.
    const auto colourSlot = [this](juce::Colour ResultList::*member)
    {
        return [this, member](const std::string& text)
        {
            this->*member = ParseColourTextOrThrow(text);
            repaint();
        };
    };
    RegisterSlot<void(const std::string&)>("SetTextHoverColor",
                                           colourSlot(&ResultList::mTextHoverColour));
    RegisterSlot<void(const std::string&)>("SetTextActiveColor",
                                           colourSlot(&ResultList::mTextActiveColour));
    RegisterSlot<void(const std::string&)>("SetBgActiveColor",
                                           colourSlot(&ResultList::mBgActiveColour));
}

ResultList::~ResultList()
{
    // Stops the timer before the signals are cut, so no marquee tick runs on a list that is being
    // torn down.
    stopTimer(kMarqueeTimer);
    mListChanged.disconnect_all_slots();
    mListDoubleClicked.disconnect_all_slots();
}

// Reads the look of a list from its node, with the predefined style passed along as the second
// source. Numbers may name constants, and the upper limit for each is kMaxSize.
ResultListStyle ResultList::GetResultListAttribute(const XmlNode* node,
                                                   const std::string& widgetName,
                                                   DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto colour = [&](std::string_view name)
    { return ReadColourAttribute(name, node, style, shared, widgetName); };
    const auto number = [&](std::string_view name) {
        return ReadRequiredNumberAttribute<float>(name, node, style, widgetName, kMaxSize,
                                                  &constants);
    };
    const auto text = [&](std::string_view name)
    { return shared.SubstituteConstants(ReadRequiredAttribute(name, node, style, widgetName)); };

    ResultListStyle result;
    result.mTitleColour = colour("title-color");
    result.mHeaderColour = colour("header-color");
    result.mBarColour = colour("bar-color");
    result.mFont = text("font");
    // The title font falls back to the row font, so mFont has to be read before this line.
    result.mFontTitle = GetAttributeFromNodeOrStyle("font-title", node, style) != nullptr
                            ? text("font-title")
                            : result.mFont;
    result.mFontSizeTitle = number("fontsize-title");
    result.mFontSize = number("fontsize");
    result.mScrollbarWidth = number("scrollbar-width");
    result.mRowHeight = number("row-height");
    result.mPaddingX =
        ReadOptionalNumberAttribute<float>("padding-x", node, style, 0.0f, kMaxSize, &constants);
    result.mBgHoverColour = colour("bg-hover-color");
    result.mBgActiveColour = colour("bg-active-color");
    result.mTextHoverColour = colour("text-hover-color");
    result.mTextActiveColour = colour("text-active-color");
    result.mTextGreyColour = colour("text-color-grey");
    result.mNonClickableIcon =
        shared.SubstituteConstants(ReadAttributeOrDefault("non-clickable-icon", node, style, ""));
    // The style argument is null here, so only the node itself can turn the title off; a
    // predefined style has no say in it.
    result.mDisplayTitle = ReadLiteralBoolAttribute("display-title", node, nullptr, true);
    return result;
}

void ResultList::AddListener(IListener* listener)
{
    if (listener != nullptr)
    {
        mListeners.insert(listener);
    }
}

void ResultList::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

// Calls the listeners in the set's order, which is not the order they were added in. One added
// during the round is not called until the next, since the loop runs over the copy.
template <class Notify> void ResultList::ForEachListener(Notify&& notify)
{
    // A copy: a listener may remove itself, another one, or delete the list.
    const std::set<IListener*> listeners = mListeners;
    const juce::Component::SafePointer<ResultList> alive(this);
    for (IListener* listener : listeners)
    {
        // This check must come before mListeners is read, because the member is gone once a
        // listener has deleted the list.
        if (alive == nullptr)
        {
            return;
        }
        // A listener removed during the round is still in the copy and may already be destroyed,
        // so the live set decides whether it is called.
        if (mListeners.count(listener) != 0)
        {
            notify(*listener);
        }
    }
}

void ResultList::NotifyDeleteRequested(const std::vector<int32_t>& rows)
{
    ForEachListener([&rows](IListener& listener) { listener.OnDeleteRequested(rows); });
}

void ResultList::NotifyRowActivated(int32_t row, int32_t kind)
{
    ForEachListener([row, kind](IListener& listener) { listener.OnRowActivated(row, kind); });
}

void ResultList::NotifySelectionChanged(const std::vector<int32_t>& rows)
{
    // Callers pass mSelection itself. The copy keeps the reported rows stable when a listener
    // changes the selection in the middle of the round.
    const std::vector<int32_t> copy = rows;
    ForEachListener([&copy](IListener& listener) { listener.OnSelectionChanged(copy); });
}

void ResultList::NotifyHoveredRowChanged(int32_t row)
{
    ForEachListener([row](IListener& listener) { listener.OnHoveredRowChanged(row); });
}

void ResultList::EmitListChanged()
{
    Signals::EmitCatching(getName().toStdString(), "ListChanged", &mListChanged);
}

// Replaces the selection, dropping rows outside the model and keeping the given order. The
// argument must not be mSelection itself, which is cleared before the argument is read. With
// scroll set, an empty selection goes to the top and a single row is scrolled to unless it is
// already the sole selection; several rows do not scroll.
void ResultList::SetSelection(const std::vector<int32_t>& rows, bool scroll)
{
    if (scroll && rows.empty())
    {
        ScrollToRow(0);
    }
    else if (scroll && rows.size() == 1 && !(mSelection.size() == 1 && mSelection[0] == rows[0]))
    {
        ScrollToRow(rows[0]);
    }
    const juce::Component::SafePointer<ResultList> alive(this);
    mSelection.clear();
    for (int32_t row : rows)
    {
        if (row >= 0 && row < mRowsModel.GetNumRows())
        {
            mSelection.push_back(row);
        }
    }
    if (!mSelection.empty())
    {
        // A real selection replaces the highlight, so the two are not shown on different rows. An
        // empty selection leaves the highlight as it was.
        mHighlightedRow = -1;
    }
    NotifySelectionChanged(mSelection);
    if (alive != nullptr)
    {
        repaint();
    }
}

// Any negative row clears the highlight. The selection stays untouched and no listener is told.
void ResultList::SetHighlightedRow(int32_t row)
{
    mHighlightedRow = row < 0 ? -1 : row;
    if (mHighlightedRow >= 0)
    {
        ScrollToRow(mHighlightedRow);
    }
    repaint();
}

// Ignores rows outside the model and rows already selected, so it adds no duplicate. It does not
// notify, unlike RemoveRowFromSelection: ExtendSelectionTo adds a whole range through it, and the
// caller reports the result once.
void ResultList::AddRowToSelection(int32_t row)
{
    if (row < 0 || row >= mRowsModel.GetNumRows() ||
        std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end())
    {
        return;
    }
    mSelection.push_back(row);
    UpdateAccessibilityText({}, true);
    repaint();
}

void ResultList::RemoveRowFromSelection(int32_t row)
{
    if (row < 0 || row >= mRowsModel.GetNumRows())
    {
        return;
    }
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), row), mSelection.end());
    UpdateAccessibilityText({}, true);
    const juce::Component::SafePointer<ResultList> alive(this);
    NotifySelectionChanged(mSelection);
    if (alive != nullptr)
    {
        repaint();
    }
}

// Selects the range between the last entry of the selection and the given row. The range is
// rebuilt in ascending order: with anchor 5 and row 2 the selection becomes 2, 3, 4, 5. Listeners
// are not told here; the callers do that.
void ResultList::ExtendSelectionTo(int32_t row)
{
    if (mSelection.empty() || row < 0 || row >= mRowsModel.GetNumRows())
    {
        return;
    }
    const int32_t anchor = mSelection.back();
    mSelection.clear();
    for (int32_t r = std::min(anchor, row); r <= std::max(anchor, row); ++r)
    {
        AddRowToSelection(r);
    }
    repaint();
}

// Acts like a click on row 0: it selects and scrolls first, then activates the row through
// SelectRow. Each of the two steps can run listeners, so each is followed by a check that the list
// still exists.
void ResultList::SelectFirstRowAndFocus()
{
    if (mRowsModel.GetNumRows() > 0)
    {
        const juce::Component::SafePointer<ResultList> alive(this);
        SetSelection({0}, true);
        if (alive == nullptr)
        {
            return;
        }
        SelectRow(kClick, 0, 0, {});
        if (alive == nullptr)
        {
            return;
        }
    }
    grabKeyboardFocus();
}

// Describes the last selected row by joining its cells, for example "Piano" and "Solo" to "Piano,
// Solo". Neither parameter is used. An empty selection keeps the previous text.
void ResultList::UpdateAccessibilityText(const std::string& /*text*/, bool /*force*/)
{
    if (mSelection.empty())
    {
        return;
    }
    const int32_t row = mSelection.back();
    std::string joined = mRowsModel.GetCellText(row, 0);
    for (size_t c = 1; c < mColumns.size(); ++c)
    {
        joined += ", " + mRowsModel.GetCellText(row, static_cast<int32_t>(c));
    }
    // Comparing with the present title keeps repeated calls for the same row from setting the
    // texts again.
    if (ToJuceString(joined) != getTitle())
    {
        SetAccessibilityTexts(joined, "", "", true);
    }
}

int32_t ResultList::GetColumnTextWidth(int32_t column) const
{
    if (column < 0 || static_cast<size_t>(column) >= mColumns.size())
    {
        return 0;
    }
    return mColumns[static_cast<size_t>(column)].mInnerWidth;
}

// Scales the declared row height by the actual width over the declared width: 20 units at a
// declared width of 400 become 40 pixels at a width of 800.
int32_t ResultList::GetRowHeight() const
{
    const int declared = GetDeclaredBounds().getWidth();
    // A declared width of 0 means no scaling; the height never reaches 0 (it divides).
    const double scaled = declared > 0
                              ? static_cast<double>(mRowHeightUnits) / declared * getWidth()
                              : static_cast<double>(mRowHeightUnits);
    // Written as a negation so that a NaN also ends here and gives 1.
    if (!(scaled >= 1.0))
    {
        return 1;
    }
    return static_cast<int32_t>(std::min(scaled, static_cast<double>(1 << 24)));
}

int32_t ResultList::GetInsetX() const
{
    // The padding is a fraction of the width, not a number of pixels: 0.25 at a width of 400
    // insets by 100.
    return static_cast<int32_t>(getWidth() * mPaddingX);
}

// Makes the list as high as its rows and extra rows together, and at least one row high when there
// are none. The product is formed in 64 bits and capped before the cast, so a huge row count
// cannot overflow the height.
void ResultList::ResizeToContent()
{
    const int64_t rows =
        std::max<int64_t>(static_cast<int64_t>(mRowsModel.GetNumRows()) + mExtraRows, 1);
    const int64_t height =
        std::min<int64_t>(rows * GetRowHeight(), std::numeric_limits<int>::max() / 2);
    setBounds(getX(), getY(), getWidth(), static_cast<int>(height));
}

// Maps a position to a row index, or -1 when there is none. Extra rows count as hits: with 5 rows,
// 1 extra row and a height of 20, y = 105 gives 5 and y = 120 gives -1. Callers have to compare
// with GetNumRows before they use the index as a record.
int32_t ResultList::GetRowAtY(int32_t y) const
{
    // Integer division rounds towards zero, so y = -5 would otherwise land on row 0.
    if (y < 0)
    {
        return -1;
    }
    const int32_t row = y / GetRowHeight();
    return row < mRowsModel.GetNumRows() + mExtraRows ? row : -1;
}

int32_t ResultList::GetRowY(int32_t row) const
{
    if (row >= 0 && row < mRowsModel.GetNumRows() + mExtraRows)
    {
        return row * GetRowHeight();
    }
    return 0;
}

void ResultList::ScrollToRow(int32_t row)
{
    if (mScrollContainer != nullptr)
    {
        mScrollContainer->AutoScrollTo(0, GetRowY(row), 3 * GetRowHeight(), kNoStepLimit);
    }
}

void ResultList::ScrollRowIntoView(int32_t row)
{
    if (mScrollContainer == nullptr || row < 0 || row >= mRowsModel.GetNumRows())
    {
        return;
    }
    // The probe is one pixel wide at the view's own left edge, so only the vertical position
    // counts. A row that is partly cut off is not contained and is scrolled to.
    const juce::Rectangle<int> view = mScrollContainer->GetViewport().getViewArea();
    if (!view.contains(juce::Rectangle<int>(view.getX(), GetRowY(row), 1, GetRowHeight())))
    {
        ScrollToRow(row);
    }
}

// Starts one row early as a margin: a view beginning in row 5 gives 4. The clamp turns the -2 that
// follows from a missed row into 0.
int32_t ResultList::GetFirstVisibleRow() const
{
    if (mScrollContainer == nullptr)
    {
        return 0;
    }
    const juce::Rectangle<int> view = mScrollContainer->GetViewport().getViewArea();
    return std::clamp(GetRowAtY(view.getY()) - 1, 0, mRowsModel.GetNumRows());
}

// Returns an exclusive end: a view bottom of 100 with rows of 20 looks up y = 99, finds row 4 and
// gives 5. Without a scroll container the whole list counts as visible.
int32_t ResultList::GetLastVisibleRow() const
{
    const int32_t count = mRowsModel.GetNumRows();
    if (mScrollContainer == nullptr)
    {
        return count;
    }
    const juce::Rectangle<int> view = mScrollContainer->GetViewport().getViewArea();
    const int32_t atBottom = GetRowAtY(view.getBottom() - 1);
    // Below the rows (the extra row and past it) the last row is the end.
    const int32_t last = atBottom < 0 ? count : atBottom + 1;
    return std::clamp(last, 0, count);
}

// The font size is a fraction of the width once UpdateAfterChildrenLoading has converted it, so
// the text grows with the list. The height is kept within 0 .. kMaxSize.
juce::Font ResultList::GetRowFont() const
{
    const float height = std::min(static_cast<float>(getWidth()) * mFontSize, kMaxSize);
    return AFont::GetInstance().GetFont(mFontName).withHeight(std::max(height, 0.0f));
}

// The result lies in 0 .. GetNumRows(). The count itself is one past the last record, so callers
// must check before they read a row with it.
int32_t ResultList::HoverCandidate(int32_t y) const
{
    const int32_t r = GetRowAtY(y);
    const int32_t count = mRowsModel.GetNumRows();
    return r <= count ? std::max(r, 0) : count;
}

void ResultList::RepaintRowBand(int32_t row)
{
    if (row >= 0)
    {
        const int32_t rh = GetRowHeight();
        repaint(0, rh * row, getWidth(), rh);
    }
}

// Listeners hear of two changes, first the empty selection and then the new one. The first round
// may change the rows, in which case AddRowToSelection drops an index that no longer exists. The
// second round may delete the list, so callers must check for that.
void ResultList::ClearAndSelect(int32_t row)
{
    const juce::Component::SafePointer<ResultList> alive(this);
    mSelection.clear();
    mHighlightedRow = -1;
    NotifySelectionChanged(mSelection);
    if (alive == nullptr)
    {
        return;
    }
    repaint();
    AddRowToSelection(row);
    NotifySelectionChanged(mSelection);
}

// Forgets hover and marquee without a repaint and without telling the listeners, unlike mouseExit.
void ResultList::ClearHoveredRow()
{
    stopTimer(kMarqueeTimer);
    mMarqueeOffsets.clear();
    mMarqueeRow = -1;
    mHoveredRow = -1;
}

// Shifts the texts that do not fit, each no further than its own overflow. A column with room for
// 100 pixels and a text of 130 has d = -30, so an offset of -50 is held at -30 while a longer text
// moves on. An offset of 0 puts all columns back.
void ResultList::SetMarqueeOffset(int32_t row, int32_t offset)
{
    if (!mScrollLongText || row < 0 || row >= mRowsModel.GetNumRows())
    {
        return;
    }
    const juce::Font font = GetRowFont();
    mMarqueeOffsets.assign(mColumns.size(), 0);
    for (size_t c = 0; c < mColumns.size(); ++c)
    {
        const auto text = ToJuceString(mRowsModel.GetCellText(row, static_cast<int32_t>(c)));
        const int32_t d = GetColumnTextWidth(static_cast<int32_t>(c)) -
                          static_cast<int32_t>(std::ceil(font.getStringWidthFloat(text)));
        if (d < 1)
        {
            mMarqueeOffsets[c] = std::max(d, offset);
        }
    }
    RepaintRowBand(mHoveredRow);
}

// Finds the widest overflow as the most negative difference between room and text width, and
// starts the timer only if there is one. The duration grows with that overflow, so long and short
// texts move at the same speed.
void ResultList::StartMarquee()
{
    mLargestOverflow = 0;
    if (mMarqueeRow >= 0 && mMarqueeRow < mRowsModel.GetNumRows())
    {
        const juce::Font font = GetRowFont();
        for (size_t c = 0; c < mColumns.size(); ++c)
        {
            const auto text =
                ToJuceString(mRowsModel.GetCellText(mMarqueeRow, static_cast<int32_t>(c)));
            const int32_t d = GetColumnTextWidth(static_cast<int32_t>(c)) -
                              static_cast<int32_t>(std::ceil(font.getStringWidthFloat(text)));
            mLargestOverflow = std::min(mLargestOverflow, d);
        }
    }
    if (mLargestOverflow != 0)
    {
        mMarqueeElapsed = 0.0;
        mMarqueeDuration = -mLargestOverflow * kMarqueeMsPerPixel;
        startTimer(kMarqueeTimer, static_cast<int>(kMarqueeTickMs));
    }
}

void ResultList::timerCallback(int timerId)
{
    if (timerId != kMarqueeTimer)
    {
        return;
    }
    // Clamping makes the pauses: progress stays 0 until the first pause is over, runs to 1, and
    // stays there until the cycle restarts after a second pause. With an overflow of -50, half
    // progress gives an offset of -25.
    const double progress =
        mMarqueeDuration > 0.0
            ? std::clamp((mMarqueeElapsed - kMarqueePauseMs) / mMarqueeDuration, 0.0, 1.0)
            : 0.0;
    SetMarqueeOffset(mMarqueeRow, static_cast<int32_t>(mLargestOverflow * progress));
    mMarqueeElapsed += kMarqueeTickMs;
    if (mMarqueeElapsed > 2.0 * kMarqueePauseMs + mMarqueeDuration)
    {
        mMarqueeElapsed = 0.0;
    }
}

void ResultList::mouseMove(const juce::MouseEvent& event)
{
    const int32_t r = GetRowAtY(event.y);
    const int32_t count = mRowsModel.GetNumRows();
    const int32_t h = HoverCandidate(event.y);
    const int32_t reported = r == count ? -1 : r;
    // Moves within the same row end here, so the marquee is not restarted with every pixel.
    if (h == mHoveredRow)
    {
        return;
    }
    stopTimer(kMarqueeTimer);
    // The old row's offsets are reset and its band repainted before the members move to the new
    // row; afterwards the old index would be lost.
    SetMarqueeOffset(mMarqueeRow, 0);
    RepaintRowBand(mHoveredRow);
    mMarqueeRow = h;
    mHoveredRow = h;
    RepaintRowBand(mHoveredRow);
    StartMarquee();
    // The notification comes last because a listener may delete the list, and nothing is touched
    // after it.
    NotifyHoveredRowChanged(reported);
}

void ResultList::mouseExit(const juce::MouseEvent& /*event*/)
{
    if (mHoveredRow < 0)
    {
        return;
    }
    stopTimer(kMarqueeTimer);
    SetMarqueeOffset(mMarqueeRow, 0);
    RepaintRowBand(mHoveredRow);
    mHoveredRow = -1;
    NotifyHoveredRowChanged(-1);
}

void ResultList::mouseUp(const juce::MouseEvent& event)
{
    // The release that ends a drag is swallowed, so it neither selects nor activates a row.
    if (mDragInProgress)
    {
        mDragInProgress = false;
        return;
    }
    const int32_t underPointer = HoverCandidate(event.y);
    int32_t row = RowOfRelease(underPointer);
    const juce::int64 time = event.eventTime.toMilliseconds();
    const juce::ModifierKeys mods = event.mods;
    // A second release on the same row within the time limit is a double click and leaves the
    // selection alone. The row may be out of range here; SelectRow ends on its empty text.
    if (time - mLastClickTime < kDoubleClickMs && row == mLastClickedRow)
    {
        mLastClickTime = time;
        SelectRow(kDoubleClick, row, event.x, mods);
        return;
    }
    mLastClickTime = time;
    if (row < 0 || row >= mRowsModel.GetNumRows())
    {
        return;
    }
    const bool secondary = mods.isRightButtonDown();
    // A secondary click is remembered as -1, so a quick primary click on the same row does not
    // pair with it as a double click.
    mLastClickedRow = secondary ? -1 : row;
    const juce::Component::SafePointer<ResultList> alive(this);
    if (!mSelectionLocked)
    {
        if (mMultiSelection && mods.isCommandDown())
        {
            if (std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end())
            {
                RemoveRowFromSelection(row);
            }
            else
            {
                AddRowToSelection(row);
            }
            NotifySelectionChanged(mSelection);
        }
        else if (mMultiSelection && mods.isShiftDown() && !mSelection.empty())
        {
            ExtendSelectionTo(row);
            NotifySelectionChanged(mSelection);
        }
        else if (IsRowClickable(row))
        {
            // A row with an empty first cell cannot be selected by a plain click, and the click
            // also ends without an activation.
            if (mRowsModel.GetCellText(row, 0).empty())
            {
                return;
            }
            ClearAndSelect(row);
            if (alive == nullptr)
            {
                return;
            }
            // The selection's listeners may have changed the rows (an edit the release ended
            // renamed a preset, which sorts them again): the release acts on the row the
            // pointer showed, wherever it went.
            const int32_t moved = RowOfRelease(row);
            if (moved != row)
            {
                if (moved < 0 || moved >= mRowsModel.GetNumRows())
                {
                    return;
                }
                // The first ClearAndSelect used the old index, which now shows another record. If
                // the clicked row moved from 2 to 4, the selection is made again on 4, and the
                // next click is compared with 4 as well.
                row = moved;
                mLastClickedRow = secondary ? -1 : row;
                ClearAndSelect(row);
                if (alive == nullptr)
                {
                    return;
                }
            }
            // The new order showed the renamed row: the clicked one shows again, selected.
            if (row != underPointer)
            {
                ScrollRowIntoView(row);
            }
        }
    }
    if (alive != nullptr)
    {
        // This also runs while the selection is locked, so such a list still reports activations.
        SelectRow(secondary ? kSecondaryClick : kClick, row, event.x, mods);
    }
}

// Decides whether a click activates a row; the selection itself is not changed here. The model
// answers empty text for a row out of range, so the first check covers bad indices as well as
// blank rows.
void ResultList::SelectRow(int32_t kind, int32_t row, int32_t /*x*/, juce::ModifierKeys modifiers)
{
    if (mRowsModel.GetCellText(row, 0).empty())
    {
        return;
    }
    if (kind == kDoubleClick)
    {
        if (IsRowClickable(row))
        {
            const juce::Component::SafePointer<ResultList> alive(this);
            NotifyRowActivated(row, kDoubleClick);
            if (alive != nullptr)
            {
                Signals::EmitCatching(getName().toStdString(), "ListDoubleClicked",
                                      &mListDoubleClicked);
            }
        }
        return;
    }
    if (kind == kClick || (kind == kSecondaryClick && mSecondaryClickEnabled))
    {
        // With multiple selection, a Command click or a Shift click on an existing selection only
        // edits the selection and does not activate the row.
        if (mMultiSelection &&
            (modifiers.isCommandDown() || (modifiers.isShiftDown() && !mSelection.empty())))
        {
            return;
        }
        if (!IsRowClickable(row))
        {
            return;
        }
        // Set before the notification, after which the list may no longer exist.
        mMarqueeElapsed = 0.0;
        NotifyRowActivated(row, kind);
    }
}

bool ResultList::keyPressed(const juce::KeyPress& key)
{
    if (key == juce::KeyPress::deleteKey)
    {
        // Returning false leaves the key unused, so JUCE can offer it to other components.
        if (!mDeletionAllowed)
        {
            return false;
        }
        NotifyDeleteRequested(mSelection);
        return true;
    }
    if (key == juce::KeyPress::tabKey && !hasKeyboardFocus(false))
    {
        grabKeyboardFocus();
        return true;
    }
    const bool up = key == juce::KeyPress::upKey;
    const bool down = key == juce::KeyPress::downKey;
    const int32_t count = mRowsModel.GetNumRows();
    if ((up || down) && count > 0)
    {
        // Moves from the last selected row and wraps at both ends, while an empty selection starts
        // at row 0 for either key. The unwrapped value is kept to measure how far the wrap jumps.
        const int32_t unwrapped = mSelection.empty() ? 0 : mSelection.back() + (up ? -1 : 1);
        int32_t target = unwrapped;
        if (target < 0)
        {
            target = count - 1;
        }
        else if (target >= count)
        {
            target = 0;
        }
        if (mScrollContainer != nullptr)
        {
            const int32_t rh = GetRowHeight();
            // The step limit is 1.5 rows for a normal move and the full distance for a wrap. Going
            // down from row 9 of 10 gives 10 unwrapped and target 0, so a jump of 10 rows, or 200
            // pixels at a row height of 20.
            const double jump = std::max(std::abs(static_cast<double>(unwrapped - target)), 1.5);
            mScrollContainer->AutoScrollTo(0, GetRowY(target), 3 * rh,
                                           static_cast<int>(std::min(rh * jump, 1.0e9)));
        }
        const juce::Component::SafePointer<ResultList> alive(this);
        ClearAndSelect(target);
        if (alive == nullptr)
        {
            return true;
        }
        SelectRow(kClick, target, 0, {});
        if (alive != nullptr)
        {
            repaint();
        }
        return true;
    }
    return SmartComponent::keyPressed(key);
}

void ResultList::focusGained(FocusChangeType cause)
{
    UpdateAccessibilityText({}, false);
    SmartComponent::focusGained(cause);
}

void ResultList::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    BindScrollContainer();
}

// The nearest zoomable ancestor ends the search whether or not its attached name matches, so an
// outer one is not considered.
void ResultList::BindScrollContainer()
{
    // The zoomable shows the list through its viewport: the list's parent is the viewport's
    // content holder, so the zoomable is found among the ancestors.
    for (juce::Component* parent = getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
    {
        if (auto* zoomable = dynamic_cast<ZoomableComponent*>(parent))
        {
            if (zoomable->GetAttachedName() == getName().toStdString())
            {
                mScrollContainer = zoomable;
            }
            return;
        }
    }
}

std::unique_ptr<juce::AccessibilityHandler> ResultList::createAccessibilityHandler()
{
    return std::make_unique<ResultListAH>(*this);
}

// Turns the font size from pixels into a fraction of the width: 14 at a width of 400 becomes
// 0.035, which gives 28 at a width of 800. It must run once only, since a second run would divide
// again. Setting mLoaded also lets painting begin.
void ResultList::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    mLoaded = true;
    const int width = getWidth() > 0 ? getWidth() : GetDeclaredBounds().getWidth();
    // No width yet: the size stays a fraction of a 1-pixel width rather than dividing by zero.
    mFontSize = width > 0 ? mFontSize / static_cast<float>(width) : mFontSize;
}

void ResultList::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    BindScrollContainer();
}

void ResultList::LayoutChildren()
{
    // The height has to be right before the scroll below, which aims at a row position inside the
    // list.
    ResizeToContent();
    SmartComponent::LayoutChildren();
    if (!mSuppressAutoScroll)
    {
        ScrollToRow(mSelection.empty() ? 0 : mSelection.front());
    }
    const int32_t x0 = GetInsetX();
    // The inset is taken off both sides: at a width of 400 and an inset of 20, the columns share
    // 360 pixels starting at x = 20.
    LayoutColumnsByRatio(mColumns, getWidth() - 2 * x0, x0);
}

// Draws the first two columns of the dragged rows, up to kMaxDragImageRows. mDraggedRows must
// already be filled and sorted, since the image follows its order.
juce::Image ResultList::CreateDragImage(juce::Point<int> press, juce::Point<int>& offset)
{
    const int32_t rh = GetRowHeight();
    const int32_t width = getWidth();
    const int32_t e = static_cast<int32_t>(width * 0.025);
    const int32_t pressed = GetRowAtY(press.y);
    const auto found = std::find(mDraggedRows.begin(), mDraggedRows.end(), pressed);
    const auto count = static_cast<int32_t>(mDraggedRows.size());
    const int32_t p =
        found != mDraggedRows.end() ? static_cast<int32_t>(found - mDraggedRows.begin()) : count;
    const int32_t shown = std::min(count, kMaxDragImageRows);
    // Puts the pointer at the middle of the pressed row in the image. For the third dragged row (p
    // = 2) and a height of 20 this is 10 - 60 = -50, and that row spans 40 .. 60. If the pressed
    // row is not dragged, the last dragged row is used.
    offset = found != mDraggedRows.end() ? juce::Point<int>(-press.x, rh / 2 - rh * (p + 1))
                                         : juce::Point<int>(-press.x, rh / 2 - rh * count);
    juce::Image image(juce::Image::ARGB, std::max(1, width - e), std::max(1, shown * rh), true);
    juce::Graphics g(image);
    g.setColour(mBgActiveColour.withMultipliedAlpha(0.5f));
    g.fillAll();
    g.setFont(GetRowFont());
    g.setColour(mTextActiveColour.withMultipliedAlpha(0.6f));
    for (int32_t i = 0; i < shown; ++i)
    {
        const int32_t row = mDraggedRows[static_cast<size_t>(i)];
        g.drawText(ToJuceString(mRowsModel.GetCellText(row, 0)), e, i * rh, width / 2 - e, rh,
                   juce::Justification::centredLeft, false);
        g.drawText(ToJuceString(mRowsModel.GetCellText(row, 1)), width / 2, i * rh, width / 2 - e,
                   rh, juce::Justification::centredLeft, false);
    }
    return image;
}

void ResultList::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (!mDragEnabled || mDragInProgress)
    {
        return;
    }
    StartDragGesture(event);
}

// Starts a drag once the pointer has left the press point by more than the threshold. The
// selection is changed for a moment to work out which rows go along, and the earlier one is put
// back before the drag begins. Dragging unselected row 5 while row 2 is selected drags 5 and
// leaves 2 selected.
void ResultList::StartDragGesture(const juce::MouseEvent& event)
{
    const juce::Point<int> press = event.getMouseDownPosition();
    if (juce::roundToInt(press.getDistanceFrom(event.getPosition())) <= kDragThreshold)
    {
        return;
    }
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    const int32_t row = GetRowAtY(event.y);
    if (container == nullptr || row < 0 || row >= mRowsModel.GetNumRows())
    {
        return;
    }
    // Set before any listener runs, so further drag events do not start a second drag. It stays
    // set until mouseUp, which then ignores the release.
    mDragInProgress = true;
    const std::vector<int32_t> kept = mSelection;
    const juce::Component::SafePointer<ResultList> alive(this);
    const juce::ModifierKeys mods = event.mods;
    const bool selected = std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end();
    if (mods.isCommandDown())
    {
        if (selected)
        {
            RemoveRowFromSelection(row);
        }
        else
        {
            AddRowToSelection(row);
        }
    }
    else if (mods.isShiftDown() && !mSelection.empty())
    {
        ExtendSelectionTo(row);
    }
    else if (!selected)
    {
        mSelection.clear();
        mHighlightedRow = -1;
        NotifySelectionChanged(mSelection);
        if (alive == nullptr)
        {
            return;
        }
        repaint();
        AddRowToSelection(row);
    }
    // Covers the branches above, where RemoveRowFromSelection may have run listeners that deleted
    // the list.
    if (alive == nullptr)
    {
        return;
    }
    NotifySelectionChanged(mSelection);
    if (alive == nullptr || mSelection.empty() || mRowsModel.GetNumRows() == 0)
    {
        return;
    }
    mDraggedRows = mSelection;
    // The selection is in click order; sorting makes the drag image show the rows from top to
    // bottom.
    std::sort(mDraggedRows.begin(), mDraggedRows.end());
    juce::Point<int> offset;
    const juce::Image image = CreateDragImage(press, offset);
    mSelection = kept;
    NotifySelectionChanged(mSelection);
    if (alive == nullptr)
    {
        return;
    }
    UpdateAccessibilityText({}, false);
    StartDrag(*container, image, offset);
}

// Paints in layers: row backgrounds, then separator lines, then texts, so a background or line
// does not cover the text of a neighbouring row. Nothing is drawn until the children are loaded,
// because the font size is not yet a fraction of the width.
void ResultList::PaintSmartComponent(juce::Graphics& g)
{
    if (!mLoaded)
    {
        return;
    }
    const juce::Rectangle<int> clip = g.getClipBounds();
    g.setColour(GetBackground().GetColour());
    g.fillRect(clip);

    const int32_t rh = GetRowHeight();
    const int32_t width = getWidth();
    const int32_t x0 = GetInsetX();
    const int32_t first = GetFirstVisibleRow();
    const int32_t last = GetLastVisibleRow();
    const auto isSelected = [this](int32_t r)
    { return std::find(mSelection.begin(), mSelection.end(), r) != mSelection.end(); };
    const auto band = [&](int32_t r) { return juce::Rectangle<int>(x0, r * rh, width, rh); };

    for (int32_t r = first; r < last; ++r)
    {
        if (!band(r).intersects(clip))
        {
            continue;
        }
        // Selection wins over hover and highlight; the text pass below keeps the same order, so
        // background and text colours match.
        if (isSelected(r))
        {
            g.setColour(mBgActiveColour);
            g.fillRect(band(r));
        }
        else if (r == mHoveredRow || r == mHighlightedRow)
        {
            g.setColour(mBgHoverColour);
            g.fillRect(band(r));
        }
    }

    const juce::Colour textColour = GetTextPart().GetColour();
    g.setColour(WithScaledAlpha(textColour, 0.1));
    for (int32_t r = first; r < last; ++r)
    {
        g.fillRect(x0, (r + 1) * rh - 1, width, 1);
    }

    const juce::Font font = GetRowFont();
    for (int32_t r = first; r < last; ++r)
    {
        if (!band(r).intersects(clip))
        {
            continue;
        }
        juce::Colour t = textColour;
        juce::Colour grey = mTextGreyColour;
        // Runs before the state colours are chosen, so a selected or hovered row overrides
        // whatever it adjusted.
        AdjustRowColours(t, grey, r);
        if (isSelected(r))
        {
            t = grey = mTextActiveColour;
        }
        else if (r == mHoveredRow || r == mHighlightedRow)
        {
            t = grey = mTextHoverColour;
        }
        const bool clickable = IsRowClickable(r);
        if (!clickable)
        {
            t = WithScaledAlpha(t, 0.5);
            grey = WithScaledAlpha(t, 0.5);
            if (!mNonClickableIcon.empty() && !mColumns.empty())
            {
                g.setColour(t);
                g.setFont(AFont::GetInstance().GetFont(kIconFont).withPointHeight(
                    1.3f * font.getHeight()));
                g.drawText(ToJuceString(mNonClickableIcon), mColumns[0].mInnerX, r * rh,
                           GetColumnTextWidth(0) - rh / 2, rh, juce::Justification::centredRight,
                           false);
            }
        }
        // The icon may have left its own font set, so the row font is set again for each row.
        g.setFont(font);
        for (size_t c = 0; c < mColumns.size(); ++c)
        {
            const ResultListColumn& column = mColumns[c];
            juce::Rectangle<int> area(column.mInnerX, r * rh,
                                      GetColumnTextWidth(static_cast<int32_t>(c)), rh);
            if (c == 0 && !clickable)
            {
                // The first text stops one row height short to leave room for the icon at the
                // right: 100 pixels become 80 at a row height of 20. The cut applies to each row
                // that is not clickable, with or without an icon.
                area.setWidth(std::max(0, area.getWidth() - rh));
            }
            const auto text = ToJuceString(mRowsModel.GetCellText(r, static_cast<int32_t>(c)));
            g.setColour(c == 0 ? t : grey);
            const bool ellipsis = c == 0 || !mScrollLongText;
            // The size check is needed because the offsets are empty until a marquee has run and
            // after ClearHoveredRow.
            const int32_t o =
                r == mMarqueeRow && c < mMarqueeOffsets.size() ? mMarqueeOffsets[c] : 0;
            if (o != 0)
            {
                juce::Graphics::ScopedSaveState state(g);
                // The shifted text starts left of its column, so the clip keeps it out of the
                // neighbouring one. With an offset of -30 the box grows from 100 to 130 pixels,
                // and its right edge stays where it was. The saved state lifts the clip again for
                // the next column.
                g.reduceClipRegion(area);
                g.drawText(text, area.getX() + o, area.getY(), std::max(0, area.getWidth() - o), rh,
                           column.mJustification, !mScrollLongText);
            }
            else
            {
                g.drawText(text, area, column.mJustification, ellipsis);
            }
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
