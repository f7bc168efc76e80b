/*
 * Turns a column description into a clickable header and reports what the user picked, leaving the
 * sorting to its listeners. Loading the children binds each column to its buttons and header
 * component and registers this object as their listener, so clicks and hovers arrive in the
 * onSmartComponent methods. Those update the direction, option and active column and then notify.
 * Since a listener or an open menu can delete the header or replace the columns, the click code
 * tests a SafePointer before it touches members again. Painting draws from the same state and
 * waits until loading has turned the font sizes into fractions of the width.
 */
#include "widgets/resultlist/ResultListHeader.h"

#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kMaxFontHeight = 1.0e6f;

// Negative heights become 0 and heights above the limit are cut, so an extreme width times size
// never reaches the font unbounded.
juce::Font FontAt(const std::string& name, float height)
{
    return AFont::GetInstance().GetFont(name).withHeight(std::clamp(height, 0.0f, kMaxFontHeight));
}
} // namespace

// Only the style is copied here. The columns must be in mColumns before
// UpdateAfterChildrenLoading, because that is where their child components are looked up by
// number.
ResultListHeader::ResultListHeader(const std::string& name, const ResultListStyle& style)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mDisplayTitle(style.mDisplayTitle)
    , mTitleColour(style.mTitleColour)
    , mHeaderColour(style.mHeaderColour)
    , mBarColour(style.mBarColour)
    , mTextActiveColour(style.mTextActiveColour)
    , mTextGreyColour(style.mTextGreyColour)
    , mFontTitle(style.mFontTitle)
    , mFont(style.mFont)
    , mFontSizeTitle(style.mFontSizeTitle)
    , mFontSize(style.mFontSize)
    , mScrollbarWidth(style.mScrollbarWidth)
    , mPaddingX(style.mPaddingX)
{
    RegisterSlot<void(const std::string&)>("SetTitleColor",
                                           [this](const std::string& text)
                                           {
                                               // Parsing comes before the assignment, so a text
                                               // that throws leaves the old colour in place.
                                               mTitleColour = ParseColourTextOrThrow(text);
                                               repaint();
                                           });
    RegisterSlot<void(const std::string&)>("SetTextActiveColor",
                                           [this](const std::string& text)
                                           {
                                               mTextActiveColour = ParseColourTextOrThrow(text);
                                               repaint();
                                           });
}

ResultListHeader::~ResultListHeader() = default;

// Null is ignored and a second registration of the same listener has no effect. The pointer is not
// owned, so a listener has to be removed before it is destroyed.
void ResultListHeader::AddListener(IListener* listener)
{
    if (listener != nullptr)
    {
        mListeners.insert(listener);
    }
}

void ResultListHeader::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

// Listeners are called in the set's pointer order, not in order of registration. One added during
// a round is first called in the next round.
template <class Notify> void ResultListHeader::ForEachListener(Notify&& notify)
{
    // A copy: a listener may remove itself, another one, or delete the header.
    const std::set<IListener*> listeners = mListeners;
    const juce::Component::SafePointer<ResultListHeader> alive(this);
    for (IListener* listener : listeners)
    {
        // Must come before the lookup below, which reads a member of a header that the previous
        // listener may have deleted.
        if (alive == nullptr)
        {
            return;
        }
        // Skips a listener that an earlier one removed in this round; it may no longer exist.
        if (mListeners.count(listener) != 0)
        {
            notify(*listener);
        }
    }
}

void ResultListHeader::NotifyColumnOptionChanged(int32_t column, int32_t option, bool fromClick)
{
    ForEachListener([=](IListener& listener)
                    { listener.OnColumnOptionChanged(column, option, fromClick); });
}

void ResultListHeader::NotifySortChanged(int32_t column, int32_t option, bool direction)
{
    ForEachListener([=](IListener& listener)
                    { listener.OnSortChanged(column, option, direction); });
}

// Changes only the state and the colours and notifies nobody; callers send the notifications
// themselves. The active column gets the header's own text colour, the others the grey one.
void ResultListHeader::SetActiveColumn(int32_t column)
{
    if (column < 0 || static_cast<size_t>(column) >= mColumns.size())
    {
        return;
    }
    mActiveColumn = column;
    const juce::Colour own = GetTextPart().GetColour();
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        ResultListColumn& entry = mColumns[i];
        const bool active = static_cast<int32_t>(i) == column;
        const juce::Colour colour = active ? own : mTextGreyColour;
        if (entry.mSortButton != nullptr)
        {
            // Both toggle colours get the same value, so the button's colour tells whether the
            // column is active and not whether the button is toggled.
            entry.mSortButton->SetTextColourInactive(colour);
            entry.mSortButton->SetTextColourActive(colour);
            entry.mSortButton->ApplyStateColours(entry.mSortButton->GetToggleState());
            // Beside a header component the sort button serves as the active column's arrow and is
            // hidden elsewhere. Without one, its visibility is left alone.
            if (entry.mHeaderComponent != nullptr)
            {
                entry.mSortButton->setVisible(active);
            }
            entry.mSortButton->repaint();
        }
        if (entry.mHeaderComponent != nullptr)
        {
            entry.mHeaderComponent->SetTextColour(colour);
            entry.mHeaderComponent->repaint();
        }
    }
}

// Sets the glyph for both toggle states and as the current text, so the arrow follows mDirection
// however the button is toggled.
void ResultListHeader::UpdateSortGlyph(ResultListColumn& column)
{
    if (column.mSortButton == nullptr)
    {
        return;
    }
    const std::string glyph = column.mDirection ? kSortGlyphUp : kSortGlyphDown;
    column.mSortButton->SetTextInactive(glyph);
    column.mSortButton->SetTextActive(glyph);
    column.mSortButton->SetText(glyph);
    column.mSortButton->repaint();
}

juce::PopupMenu ResultListHeader::BuildOptionMenu(int32_t column) const
{
    juce::PopupMenu menu;
    if (column < 0 || static_cast<size_t>(column) >= mColumns.size())
    {
        return menu;
    }
    const ResultListColumn& entry = mColumns[static_cast<size_t>(column)];
    for (size_t i = 0; i < entry.mOptions.size(); ++i)
    {
        // Ids start at 1 because a popup menu returns 0 when it is dismissed without a choice.
        menu.addItem(static_cast<int>(i) + 1, ToJuceString(entry.mOptions[i]), true,
                     static_cast<int32_t>(i) == entry.mCurrentOption);
    }
    return menu;
}

// The index must be valid on entry; the click handler passes one from its own loop. With fewer
// than two options there is nothing to choose, so no menu opens.
void ResultListHeader::OnOptionButton(int32_t i)
{
    ResultListColumn& entry = mColumns[static_cast<size_t>(i)];
    if (entry.mOptions.size() < 2)
    {
        return;
    }
    const juce::PopupMenu menu = BuildOptionMenu(i);
    const juce::Component::SafePointer<ResultListHeader> alive(this);
    const int chosen = mMenuChooser ? mMenuChooser(menu)
                                    : DeclarativeUI::ShowMenuModally(menu, entry.mSelectionButton);
    if (alive == nullptr || chosen <= 0)
    {
        return;
    }
    // The menu waited: the columns may have been replaced meanwhile.
    if (static_cast<size_t>(i) >= mColumns.size())
    {
        return;
    }
    // Fetched again rather than reusing entry, whose reference dangles if the vector was refilled
    // while the menu was open.
    ResultListColumn& column = mColumns[static_cast<size_t>(i)];
    const int index = chosen - 1;
    // Id 3 gives index 2, the third option. If only two options are left by now, the choice falls
    // back to option 0.
    column.mCurrentOption = index < static_cast<int>(column.mOptions.size()) ? index : 0;
    if (column.mSelectionButton != nullptr && !column.mOptions.empty())
    {
        const std::string& label = column.mOptions[static_cast<size_t>(column.mCurrentOption)];
        column.mSelectionButton->SetTextInactive(label);
        column.mSelectionButton->SetTextActive(label);
        column.mSelectionButton->SetText(label);
    }
    // Copied before notifying, so the sort notification below reports the option chosen here even
    // if a listener changes the column.
    const int32_t option = column.mCurrentOption;
    NotifyColumnOptionChanged(i, option, true);
    if (alive == nullptr)
    {
        return;
    }
    // A choice in the active column reports only the option. In another column it also activates
    // that column, and then reports the sort with the column's stored direction.
    if (i != mActiveColumn)
    {
        SetActiveColumn(i);
        NotifySortChanged(i, option, mColumns[static_cast<size_t>(i)].mDirection);
        if (alive == nullptr)
        {
            return;
        }
    }
    repaint();
}

void ResultListHeader::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                               const juce::MouseEvent& /*event*/)
{
    const juce::Component::SafePointer<ResultListHeader> alive(this);
    for (size_t n = 0; n < mColumns.size(); ++n)
    {
        const auto i = static_cast<int32_t>(n);
        ResultListColumn& column = mColumns[n];
        // Columns without a given child hold a null pointer, so a null component would match the
        // first of them.
        if (component == nullptr)
        {
            return;
        }
        if (component == column.mSortButton)
        {
            // Only a click on the already active column flips the direction. With column 0 active
            // and column 1 at false, the first click on column 1 reports false and the second
            // reports true.
            if (i == mActiveColumn)
            {
                column.mDirection = !column.mDirection;
            }
            UpdateSortGlyph(column);
            NotifySortChanged(i, column.mCurrentOption, column.mDirection);
            // The column becomes active after the notification, so during OnSortChanged
            // GetActiveColumn still answers the previous one.
            if (alive != nullptr)
            {
                SetActiveColumn(i);
            }
            // Each matching branch leaves the loop for good, since the listeners may have deleted
            // the header or replaced the columns being walked.
            return;
        }
        if (component == column.mSelectionButton)
        {
            OnOptionButton(i);
            return;
        }
        if (component == column.mHeaderComponent)
        {
            if (i == mActiveColumn)
            {
                column.mDirection = !column.mDirection;
                UpdateSortGlyph(column);
            }
            else
            {
                // Activating another column keeps its stored direction. Unlike the sort button's
                // branch, this one switches the column before any listener is told.
                SetActiveColumn(i);
                NotifyColumnOptionChanged(i, 0, true);
                if (alive == nullptr)
                {
                    return;
                }
            }
            // Looked up anew so that the sort notification carries the option and direction as the
            // listeners left them.
            const ResultListColumn& now = mColumns[n];
            NotifySortChanged(i, now.mCurrentOption, now.mDirection);
            if (alive != nullptr)
            {
                repaint();
            }
            return;
        }
    }
}

// Hovering previews the active colour on a header component; the active column itself does not
// change.
void ResultListHeader::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                                  const juce::MouseEvent& /*event*/)
{
    for (ResultListColumn& column : mColumns)
    {
        if (component != nullptr && component == column.mHeaderComponent)
        {
            component->SetTextColour(GetTextPart().GetColour());
            component->repaint();
        }
    }
}

void ResultListHeader::onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                                 const juce::MouseEvent& /*event*/)
{
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        if (component != nullptr && component == mColumns[i].mHeaderComponent)
        {
            // The colour is worked out on leaving rather than saved on entering, because a click
            // during the hover may have made this column active.
            component->SetTextColour(static_cast<int32_t>(i) == mActiveColumn
                                         ? GetTextPart().GetColour()
                                         : mTextGreyColour);
            component->repaint();
        }
    }
}

void ResultListHeader::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    // The declared width stands in while the component has no size yet; with neither, the sizes
    // stay undivided.
    const int width = getWidth() > 0 ? getWidth() : GetDeclaredBounds().getWidth();
    if (width > 0)
    {
        // A size of 16 at width 800 becomes 0.02, which paints at 24 when the width is 1200.
        // Another call would divide again, so this must run once per header.
        mFontSizeTitle /= static_cast<float>(width);
        mFontSize /= static_cast<float>(width);
    }
    const std::string name = getName().toStdString();
    for (size_t n = 0; n < mColumns.size(); ++n)
    {
        const std::string number = std::to_string(n + 1);
        ResultListColumn& column = mColumns[n];
        // A child that is missing or is not a Button gives null, and the rest of the class treats
        // that as a column without this button.
        column.mSortButton =
            dynamic_cast<Button*>(FindChildByName(name + " Sort Button " + number, true));
        column.mSelectionButton =
            dynamic_cast<Button*>(FindChildByName(name + " Sel Button " + number, true));
        column.mHeaderComponent = FindChildByName(name + " Header Component " + number, true);
        for (SmartComponent* child :
             {static_cast<SmartComponent*>(column.mSortButton),
              static_cast<SmartComponent*>(column.mSelectionButton), column.mHeaderComponent})
        {
            if (child != nullptr)
            {
                child->AddListener(this);
            }
        }
    }
    // Gives the children their first colours and hides the sort buttons beside inactive header
    // components, which needs the pointers bound above.
    SetActiveColumn(0);
    mLoaded = true;
}

void ResultListHeader::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    mInitialWidth = getWidth();
}

void ResultListHeader::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    for (ResultListColumn& column : mColumns)
    {
        for (Button* button : {column.mSortButton, column.mSelectionButton})
        {
            if (button != nullptr)
            {
                button->LayoutChildren();
            }
        }
    }
    // The inset is truncated to whole pixels and taken off both sides: width 805 with padding 0.02
    // gives 16, leaving 773 for the columns. PaintSmartComponent computes the same inset, so
    // change both together.
    const int32_t x0 = static_cast<int32_t>(getWidth() * mPaddingX);
    LayoutColumnsByRatio(mColumns, getWidth() - 2 * x0, x0);
}

void ResultListHeader::PaintSmartComponent(juce::Graphics& g)
{
    if (!mLoaded)
    {
        return;
    }
    const int32_t d = getHeight();
    const int32_t width = getWidth();
    const float s = GetRenderScale();
    const int32_t x0 = static_cast<int32_t>(width * mPaddingX);
    const int32_t inner = width - 2 * x0;
    // The title text alone reserves the band, even when mDisplayTitle is false. At height 80 the
    // title row spans 20 to 40 and the labels 40 to 80; without a title the labels take the full
    // height.
    const bool band = !mTitleText.empty();
    const int32_t h = band ? d / 4 : 0;
    const int32_t bandHeight = band ? d / 2 : 0;
    const juce::Colour background = GetBackground().GetColour();
    const juce::Colour own = GetTextPart().GetColour();

    g.setColour(background);
    g.fillRect(g.getClipBounds());
    const float titleHeight = static_cast<float>(width) * mFontSizeTitle;
    if (mDisplayTitle && band)
    {
        g.setFont(FontAt(mFontTitle, titleHeight));
        g.setColour(mTitleColour);
        g.drawText(ToJuceString(mTitleText), x0, h, inner, h, juce::Justification::centredLeft,
                   true);
    }
    if (mDisplayTitle && !mCountText.empty())
    {
        // The count shares the title's row and height but uses the column font, and starts a
        // quarter of the inner width in.
        g.setFont(FontAt(mFont, titleHeight));
        g.setColour(mTextActiveColour);
        g.drawText(ToJuceString(mCountText), inner / 4, h, inner - inner / 4, h,
                   juce::Justification::centredLeft, true);
    }
    g.setFont(FontAt(mFont, static_cast<float>(width) * mFontSize));
    for (size_t i = 0; i < mColumns.size(); ++i)
    {
        const ResultListColumn& column = mColumns[i];
        if (column.mHeaderComponent != nullptr)
        {
            // The component draws its own label, so the name is only handed over, and only when it
            // differs, to avoid setting the text on every paint.
            if (column.mHeaderComponent->GetText() != column.mName)
            {
                column.mHeaderComponent->SetText(column.mName);
            }
            continue;
        }
        g.setColour(static_cast<int32_t>(i) == mActiveColumn ? own : mHeaderColour);
        g.drawText(ToJuceString(column.mName), column.mInnerX, bandHeight, column.mInnerWidth,
                   d - bandHeight, column.mJustification, false);
    }
    // The one-pixel gaps at the left edge of each column after the first are drawn after the
    // labels, so they also cut through a label that reaches them.
    g.setColour(background);
    for (size_t i = 1; i < mColumns.size(); ++i)
    {
        if (bandHeight < d)
        {
            g.fillRect(mColumns[i].mX, bandHeight, 1, d - bandHeight);
        }
    }
    if (x0 < width)
    {
        g.setColour(mBarColour);
        // The bar sits four scaled pixels above the bottom, at y 74 for height 80 and scale 1.5.
        // It starts at the inset but runs to the right edge.
        g.fillRect(x0, static_cast<int>(static_cast<float>(d) - 4.0f * s), width - x0, 1);
        g.fillRect(x0, d, width - x0, 1);
    }
}
} // namespace Kestavo::JuceKestavoLib
