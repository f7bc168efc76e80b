#pragma once

#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** What a filled component does with an item that is neither matching nor selected. */
enum class NotMatchingMode : int32_t
{
    Show = 0,
    Obscure = 1,
    Hide = 2,
};

/**
 * The attributes of a filled component's GUI XML node, read once before the widget is made.
 * Colours hold kUnsetButtonColour (transparent white) when not given, which also means "not
 * set" wherever a widget falls back to another colour. Sizes are unscaled pixels.
 */
struct FilledComponentSettings
{
    /** "elem-by-row": above 0 a grid of that many columns, else flowing rows. */
    int32_t mColumns = 0;
    /** "max-rows": above 0 the grid shows that many rows at a time (paged). */
    int32_t mMaxRows = 0;
    int32_t mPadding = 0;
    bool mBottomPadding = false;
    int32_t mItemCornerRadius = 0;
    int32_t mItemBorderThickness = 0;

    juce::Colour mItemActiveColour{kUnsetButtonColour};
    juce::Colour mTextHoverColour{kUnsetButtonColour};
    juce::Colour mTextActiveColour{kUnsetButtonColour};
    juce::Colour mBorderActiveColour{kUnsetButtonColour};
    juce::Colour mBorderHoverColour{kUnsetButtonColour};
    juce::Colour mItemHoverColour{kUnsetButtonColour};
    juce::Colour mHoverActiveColour{kUnsetButtonColour};
    juce::Colour mItemBackgroundColour{kUnsetButtonColour};
    juce::Colour mItemDisableColour{kUnsetButtonColour};
    juce::Colour mItemBackgroundDisableColour{kUnsetButtonColour};
    juce::Colour mItemBorderDisableColour{kUnsetButtonColour};
    juce::Colour mTitleTextColour{kUnsetButtonColour};
    juce::Colour mTitleTextSelectedColour{kUnsetButtonColour};

    std::string mImageOn;
    std::string mImageOff;
    std::string mImageOnHover;
    std::string mImageOffHover;
    std::string mImageDisable;
    std::string mDefaultSelected;

    bool mLastElement = false;
    std::string mLastElementName;
    NotMatchingMode mNotMatching = NotMatchingMode::Obscure;
    IconAttributes mIcon;
    /** "item-h", required. */
    int32_t mItemHeight = 0;
    bool mMultipleSelection = true;
    bool mMultipleSelectionUsingCommand = true;
    bool mEnableIcon = false;
    /** "nb-char-before-ellipsize": characters; 0 does not shorten. */
    int32_t mEllipsisLength = 0;
    bool mDynamicWidth = false;
    bool mTitleOutOfElement = false;
    /** "x,y,w,h" as written; the widget parses it. */
    std::string mTitleBounds;
    float mTitleFontRatio = 1.0f;
    int32_t mTitleJustification = 36;
    bool mElementResize = false;
    std::string mElementBounds;
    std::string mImageFolder;
    std::string mImageType = "png";
    bool mSeparator = false;
    juce::Colour mSeparatorColour{kUnsetButtonColour};
    bool mCross = false;
    float mHighlightAlpha = 0.6f;
    bool mPreviewPanel = false;
    bool mCloseOnClick = true;
    bool mTitleIsButton = false;
    bool mAdaptToChildrenWidth = false;
};

/**
 * Fills `settings` from the node (and the style its "predefined-style" names, as fallback of
 * every attribute): defaults first, then the attributes. "elem-by-row", "max-rows", "padding",
 * "item-h", "last-element", "title-fontsize-ratio", "separator" and "cross" are arithmetic
 * expressions over the GUI constants (integers truncated toward zero, the three switches on above
 * 0); "nb-char-before-ellipsize" is read as a plain decimal number ("12abc" gives 12). Throws
 * CException: "Attribute (item-h) required not defined" without "item-h", the expression
 * reader's, colour parser's and style look-up's errors.
 * @thread message
 */
void ReadAttributes(FilledComponentSettings& settings, const XmlNode* node,
                    DeclarativeUI::SShared& shared);
} // namespace Kestavo::JuceKestavoLib
