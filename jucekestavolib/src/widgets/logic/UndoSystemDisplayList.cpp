/*
 * Mirrors the undo history as list rows and turns a selected row back into a move of the history.
 * A row's index is the index of its state in both directions. OnUndoSystemChanged refills,
 * selects, lays out and scrolls, in that order; NotifySelectionChanged goes the other way and
 * moves the history only when the row differs from the current state, which keeps the two from
 * calling each other without end. Listeners told on the way may destroy the list, so both methods
 * check that it is still alive before they go on.
 */
#include "widgets/logic/UndoSystemDisplayList.h"

#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"
#include "widgets/displays/ZoomableComponent.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr float kColumnTextInset = 0.005f;
// The brightness of the oldest state, and what the newest adds to it.
constexpr float kOldestBrightness = 0.6f;
constexpr float kBrightnessSpan = 0.4f;
// States shown above the current one when the list scrolls to it.
constexpr int32_t kEarlierStatesShown = 2;
} // namespace

// SRows stands before ResultList in the base list, so the rows already exist when ResultList
// receives its reference to them.
UndoSystemDisplayList::UndoSystemDisplayList(const std::string& name, const ResultListStyle& style,
                                             IUndoSystemGetter* undo)
    : ResultList(name, style, static_cast<ISRows&>(*this))
    , mUndo(undo)
{
    // Remains the only row when there is no history, because OnUndoSystemChanged then returns
    // before it clears the rows.
    mRows.push_back({});
    if (mUndo != nullptr)
    {
        mUndo->AddUndoListener(this);
    }
    ResultListColumn column;
    column.mWidthRatio = 1.0f;
    column.mMarginRatio = kColumnTextInset;
    column.mJustification = juce::Justification::centredLeft;
    mColumns = {column};
    mExtraRows = 0;
    mScrollLongText = true;
    // Comes last so that the first fill runs with the column and the flags in place.
    OnUndoSystemChanged();
}

UndoSystemDisplayList::~UndoSystemDisplayList()
{
    // Before the bases go: a history that notifies later must not reach a half-destroyed list.
    if (mUndo != nullptr)
    {
        mUndo->RemoveUndoListener(this);
    }
}

std::unique_ptr<UndoSystemDisplayList> UndoSystemDisplayList::Create(const XmlNode* node,
                                                                     const std::string& name,
                                                                     DeclarativeUI::SShared& shared,
                                                                     IPresetManager* presets)
{
    const ResultListStyle style = GetResultListAttribute(node, name, shared);
    IUndoSystemGetter* undo = presets != nullptr ? presets->GetUndoSystemGetter() : nullptr;
    auto list = std::make_unique<UndoSystemDisplayList>(name, style, undo);
    list->SetTextGradient(ReadBoolAttribute("text-gradient", node, shared.GetPredefinedStyle(node),
                                            true, shared.GetDoubleConstants()));
    return list;
}

void UndoSystemDisplayList::OnUndoSystemChanged()
{
    if (mUndo == nullptr)
    {
        return;
    }
    const IUndoSystem& history = mUndo->GetUndoSystem();
    const int32_t current = history.GetCurrentIndex();
    // A negative size counts as 0, so the row of state 0 is there in any case.
    const int32_t size = std::max(history.GetSize(), 0);
    mRows.clear();
    mRows.reserve(static_cast<size_t>(size) + 1);
    // The end is included, as there is one more state than there are changes: a size of 3 gives
    // the states 0 to 3 and thus four rows.
    for (int32_t state = 0; state <= size; ++state)
    {
        // The painting reads the rows as UTF-8 on trust: broken sequences become U+FFFD here.
        mRows.push_back({ToJuceString(history.GetDescription(state)).toStdString()});
    }
    // Watches the list through the next two calls, either of which may reach code that deletes it.
    const juce::Component::SafePointer<ResultList> alive(this);
    SetSelection({current}, false);
    if (alive == nullptr)
    {
        return;
    }
    Relayout();
    if (alive == nullptr)
    {
        return;
    }
    if (ZoomableComponent* zoomable = GetScrollContainer())
    {
        // With state 5 current the view starts at row 3; with state 1 the difference is negative
        // and the view starts at row 0. The horizontal position is kept.
        const int32_t top = std::max(current - kEarlierStatesShown, 0);
        zoomable->GetViewport().setViewPosition(zoomable->GetViewport().getViewPositionX(),
                                                GetRowY(top));
    }
}

void UndoSystemDisplayList::RowsChanged()
{
    Relayout();
}

void UndoSystemDisplayList::Relayout()
{
    // The hovered row is an index into the old rows and may no longer exist.
    ClearHoveredRow();
    // Held back for this one layout, because OnUndoSystemChanged sets its own scroll position
    // afterwards.
    mSuppressAutoScroll = true;
    LayoutChildren();
    mSuppressAutoScroll = false;
    repaint();
    // Stays last: a listener may destroy the list, and nothing after it touches a member.
    EmitListChanged();
}

void UndoSystemDisplayList::NotifySelectionChanged(const std::vector<int32_t>& rows)
{
    // Copied first, since a listener called by the base could change or destroy what the reference
    // points to.
    const std::vector<int32_t> selected = rows;
    const juce::Component::SafePointer<ResultList> alive(this);
    ResultList::NotifySelectionChanged(selected);
    // The order matters: mUndo is a member and may be read only once the list is known to be
    // alive.
    if (alive == nullptr || mUndo == nullptr || selected.size() != 1)
    {
        return;
    }
    IUndoSystem& history = mUndo->GetUndoSystem();
    // Ends the loop: a click on row 2 while state 4 is current calls GoTo(2), and the refill then
    // selects row 2, which now equals the current index.
    if (selected[0] != history.GetCurrentIndex())
    {
        history.GoTo(selected[0]);
    }
}

float UndoSystemDisplayList::GetBrightnessFactor(int32_t row) const
{
    const int32_t count = GetNumRows();
    // A single row would divide by zero below.
    if (count <= 1)
    {
        return 1.0f;
    }
    // With five rows, row 0 gets 0.6, row 2 gets 0.5 × 0.4 + 0.6 = 0.8 and row 4 gets 1.
    const float position = static_cast<float>(row) / static_cast<float>(count - 1);
    return std::min(1.0f, position * kBrightnessSpan + kOldestBrightness);
}

void UndoSystemDisplayList::AdjustRowColours(juce::Colour& text, juce::Colour& /*grey*/,
                                             int32_t row)
{
    if (!mTextGradient)
    {
        return;
    }
    // Scales the colour's own brightness, so a text at 0.5 is drawn at 0.3 in the oldest of
    // several rows. Hue, saturation and alpha stay as they were, and so does the grey.
    const float brightness = std::min(1.0f, GetBrightnessFactor(row) * text.getBrightness());
    text = juce::Colour::fromHSV(text.getHue(), text.getSaturation(), brightness,
                                 text.getFloatAlpha());
}
} // namespace Kestavo::JuceKestavoLib
