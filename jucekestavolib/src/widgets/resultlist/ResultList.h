#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/resultlist/ISRows.h"
#include "widgets/resultlist/ResultListStyle.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class ZoomableComponent;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The generic multi-column list of the editor: rows of text in columns from a rows model it does
 * not own, a selection, a hovered and a highlighted row, mouse, key and drag gestures, long texts
 * that slide while hovered (timer 1), and scrolling inside the ZoomableComponent attached under
 * the list's name. Concrete lists derive from it and from SRows of their own row record.
 * @thread message
 */
class ResultList : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    /** Activation kinds. */
    static constexpr int kDoubleClick = 0;
    static constexpr int kClick = 1;
    static constexpr int kSecondaryClick = 2;
    static constexpr int kMarqueeTimer = 1;
    static constexpr double kMarqueePauseMs = 500.0;
    static constexpr double kMarqueeTickMs = 30.0;
    static constexpr double kMarqueeMsPerPixel = 20.0;
    static constexpr juce::int64 kDoubleClickMs = 400;
    static constexpr int kDragThreshold = 6;
    static constexpr int kMaxDragImageRows = 25;

    class IListener
    {
    public:
        virtual ~IListener() = default;

        virtual void OnRowActivated(int32_t /*row*/, int32_t /*kind*/) {}

        virtual void OnDeleteRequested(const std::vector<int32_t>& /*rows*/) {}

        /** Raised by no list; kept for the concrete lists' listeners. */
        virtual void OnRowNotification(int32_t /*row*/, int32_t /*column*/, int32_t /*value*/) {}

        virtual void OnSelectionChanged(const std::vector<int32_t>& /*rows*/) {}

        /** The row, or -1 for none or the extra row below the last. */
        virtual void OnHoveredRowChanged(int32_t /*row*/) {}
    };

    /** A press action delivers a Return key press to the list. */
    class ResultListAH : public juce::AccessibilityHandler
    {
    public:
        explicit ResultListAH(ResultList& list);
    };

    /** rows: the concrete list's own rows model (outlives the base). */
    ResultList(const std::string& name, const ResultListStyle& style, ISRows& rows);
    ~ResultList() override;

    /**
     * The list style of an element: each attribute from the element, else from its
     * "predefined-style" ("display-title" from the element only). A missing required one throws
     * CException [widgetName + ": "] + "Attribute (" + name + ") required not defined".
     */
    static ResultListStyle GetResultListAttribute(const XmlNode* node,
                                                  const std::string& widgetName,
                                                  DeclarativeUI::SShared& shared);

    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);

    virtual void SelectRow(int32_t kind, int32_t row, int32_t x, juce::ModifierKeys modifiers);

    virtual bool IsRowClickable(int32_t /*row*/) { return true; }

    virtual void NotifyDeleteRequested(const std::vector<int32_t>& rows);
    virtual void NotifyRowActivated(int32_t row, int32_t kind);
    virtual void NotifySelectionChanged(const std::vector<int32_t>& rows);
    virtual void NotifyHoveredRowChanged(int32_t row);
    virtual void SetSelection(const std::vector<int32_t>& rows, bool scroll);
    virtual void SetHighlightedRow(int32_t row);
    virtual void UpdateAccessibilityText(const std::string& text, bool force);
    virtual int32_t GetColumnTextWidth(int32_t column) const;

    virtual void AdjustRowColours(juce::Colour& /*text*/, juce::Colour& /*grey*/, int32_t /*row*/)
    {
    }

    virtual void ResizeToContent();

    virtual void StartDrag(juce::DragAndDropContainer& /*container*/, const juce::Image& /*image*/,
                           juce::Point<int> /*offset*/)
    {
    }

    void AddRowToSelection(int32_t row);
    void RemoveRowFromSelection(int32_t row);
    void ExtendSelectionTo(int32_t row);
    void SelectFirstRowAndFocus();

    /** Pixels, at least 1. */
    int32_t GetRowHeight() const;
    int32_t GetRowAtY(int32_t y) const;
    int32_t GetRowY(int32_t row) const;
    void ScrollToRow(int32_t row);
    /** ScrollToRow when the row does not show whole in the frame; rows outside do nothing. */
    void ScrollRowIntoView(int32_t row);
    int32_t GetFirstVisibleRow() const;
    int32_t GetLastVisibleRow() const;

    void SetMarqueeOffset(int32_t row, int32_t offset);
    void StartMarquee();

    void timerCallback(int timerId) override;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;

    const std::vector<int32_t>& GetSelection() const { return mSelection; }

    int32_t GetHoveredRow() const { return mHoveredRow; }

    int32_t GetHighlightedRow() const { return mHighlightedRow; }

    ZoomableComponent* GetScrollContainer() const { return mScrollContainer; }

    const std::vector<int32_t>& GetMarqueeOffsets() const { return mMarqueeOffsets; }

    int32_t GetMarqueeRow() const { return mMarqueeRow; }

    double GetMarqueeElapsed() const { return mMarqueeElapsed; }

    const std::vector<int32_t>& GetDraggedRows() const { return mDraggedRows; }

    bool IsDragInProgress() const { return mDragInProgress; }

    /** x0: the horizontal inset in pixels. */
    int32_t GetInsetX() const;

    /** The drag image of the dragged rows, pressed at that point, and the pointer's offset. */
    juce::Image CreateDragImage(juce::Point<int> press, juce::Point<int>& offset);

    ISRows& GetRows() const { return mRowsModel; }

    juce::Colour mTextHoverColour;
    juce::Colour mTextActiveColour;
    juce::Colour mTextGreyColour;
    juce::Colour mBgHoverColour;
    juce::Colour mBgActiveColour;
    juce::Colour mBarColour;
    std::string mFontName;
    /** The style's size until the children are loaded, then a fraction of the width. */
    float mFontSize;
    float mRowHeightUnits;
    float mPaddingX;

    bool mMultiSelection = true;
    bool mSelectionLocked = false;
    bool mDeletionAllowed = true;
    int32_t mExtraRows = 1;
    bool mSuppressAutoScroll = false;
    bool mScrollLongText = false;
    bool mSecondaryClickEnabled = false;
    bool mDragEnabled = false;

    std::vector<ResultListColumn> mColumns;
    std::string mNonClickableIcon;

protected:
    /** The row font at height width × font size. */
    juce::Font GetRowFont() const;
    /** The hovered-row rule: the real row, or the row count for the extra row and below. */
    int32_t HoverCandidate(int32_t y) const;

    /** The row a release acts on, given the row under the pointer: that row here. A list whose
        rows can change while the pointer rests (a rename ended by the press, or by the
        release's own selection change, sorts them again) answers the row the pointer showed
        before; asked again after the release selected. */
    virtual int32_t RowOfRelease(int32_t rowUnderPointer) { return rowUnderPointer; }

    void RepaintRowBand(int32_t row);
    void ClearAndSelect(int32_t row);
    /** No row hovered any more (the rows changed under the pointer); the marquee stops. */
    void ClearHoveredRow();

    /** The listeners registered now, for the concrete lists' own notifications. */
    std::vector<IListener*> GetListeners() const { return {mListeners.begin(), mListeners.end()}; }

    bool HasListener(IListener* listener) const { return mListeners.count(listener) != 0; }

    /** No row hovered, without telling the listeners (the rows were replaced). */
    void ForgetHoveredRow() { mHoveredRow = -1; }

    bool mDragInProgress = false;

private:
    template <class Notify> void ForEachListener(Notify&& notify);
    void BindScrollContainer();
    void StartDragGesture(const juce::MouseEvent& event);

    ISRows& mRowsModel;
    std::set<IListener*> mListeners;
    bool mLoaded = false;
    juce::int64 mLastClickTime = 0;
    int32_t mLastClickedRow = -1;
    std::vector<int32_t> mSelection;
    int32_t mHoveredRow = -1;
    int32_t mHighlightedRow = -1;
    ZoomableComponent* mScrollContainer = nullptr;
    double mMarqueeDuration = 0.0;
    int32_t mLargestOverflow = 0;
    int32_t mMarqueeRow = -1;
    double mMarqueeElapsed = 0.0;
    std::vector<int32_t> mMarqueeOffsets;
    std::vector<int32_t> mDraggedRows;
    boost::signals2::signal<void()> mListChanged;
    boost::signals2::signal<void()> mListDoubleClicked;

protected:
    void EmitListChanged();
};
} // namespace Kestavo::JuceKestavoLib
