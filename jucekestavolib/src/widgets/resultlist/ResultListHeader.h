#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/resultlist/ResultListStyle.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The widget above a result list: an optional title band (title and count text) and one label
 * per column with an optional sort button, an optional selection button that chooses what the
 * column shows, and an optional clickable header component. It keeps the active column and each
 * column's direction and option and tells its listeners; it sorts nothing itself. Children are
 * found as "<name> Sort Button n", "<name> Sel Button n" and "<name> Header Component n"
 * (n from 1). @thread message
 */
class ResultListHeader : public DeclarativeUI::SmartComponent,
                         public DeclarativeUI::ISmartComponentListener
{
public:
    /** Caret down (direction false) and caret up (true) of the icon font, as UTF-8. */
    static constexpr const char* kSortGlyphDown = "\xEF\x83\x97";
    static constexpr const char* kSortGlyphUp = "\xEF\x83\x98";

    class IListener
    {
    public:
        virtual ~IListener() = default;

        /** fromClick: the user's click caused it (false when set by code). */
        virtual void OnColumnOptionChanged(int32_t /*column*/, int32_t /*option*/,
                                           bool /*fromClick*/)
        {
        }

        virtual void OnSortChanged(int32_t /*column*/, int32_t /*option*/, bool /*direction*/) {}
    };

    ResultListHeader(const std::string& name, const ResultListStyle& style);
    ~ResultListHeader() override;

    void AddListener(IListener* listener);
    void RemoveListener(IListener* listener);

    /** Ignored outside 0 .. number of columns - 1. */
    void SetActiveColumn(int32_t column);
    void NotifyColumnOptionChanged(int32_t column, int32_t option, bool fromClick);
    void NotifySortChanged(int32_t column, int32_t option, bool direction);

    /** The selection menu of a column: one item per option (id = index + 1), the current one
        ticked. */
    juce::PopupMenu BuildOptionMenu(int32_t column) const;

    /** Shows the menus; the default shows them modally at their button. */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    int32_t GetActiveColumn() const { return mActiveColumn; }

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

    std::string mTitleText;
    std::string mCountText;
    std::vector<ResultListColumn> mColumns;

    bool mDisplayTitle;
    juce::Colour mTitleColour;
    juce::Colour mHeaderColour;
    juce::Colour mBarColour;
    juce::Colour mTextActiveColour;
    juce::Colour mTextGreyColour;
    std::string mFontTitle;
    std::string mFont;
    /** The style's sizes until the children are loaded, then fractions of the width. */
    float mFontSizeTitle;
    float mFontSize;
    float mScrollbarWidth;
    float mPaddingX;
    int32_t mInitialWidth = 0;

protected:
    /** The listeners registered now, for the concrete headers' own notifications. */
    std::vector<IListener*> GetListeners() const { return {mListeners.begin(), mListeners.end()}; }

    bool HasListener(IListener* listener) const { return mListeners.count(listener) != 0; }

private:
    template <class Notify> void ForEachListener(Notify&& notify);
    void UpdateSortGlyph(ResultListColumn& column);
    void OnOptionButton(int32_t column);

    std::set<IListener*> mListeners;
    bool mLoaded = false;
    int32_t mActiveColumn = 0;
    DeclarativeUI::MenuChooser mMenuChooser;
};
} // namespace Kestavo::JuceKestavoLib
