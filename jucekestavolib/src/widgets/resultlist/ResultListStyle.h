#pragma once

#include "widgets/basic/ListColumnLayout.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Button;

namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI

/** The list-style attributes that a result list and its header read alike. */
struct ResultListStyle
{
    juce::Colour mTitleColour;
    juce::Colour mHeaderColour;
    juce::Colour mBarColour;
    std::string mFont;
    std::string mFontTitle;
    float mFontSizeTitle = 0.0f;
    float mFontSize = 0.0f;
    /** Read and kept; nothing draws with it. */
    float mScrollbarWidth = 0.0f;
    /** In declared units (the GUI XML's width of the list). */
    float mRowHeight = 0.0f;
    /** Horizontal inset as a fraction of the width. */
    float mPaddingX = 0.0f;
    juce::Colour mBgHoverColour;
    juce::Colour mBgActiveColour;
    juce::Colour mTextHoverColour;
    juce::Colour mTextActiveColour;
    juce::Colour mTextGreyColour;
    std::string mNonClickableIcon;
    bool mDisplayTitle = true;
};

/**
 * One column of a result list and of its header. The list uses the layout fractions, the
 * justification and the computed pixels (LayoutColumnsByRatio: width = mWidth, x = mX, text x =
 * mInnerX, text width = mInnerWidth); the header also its buttons, direction, option and label.
 */
struct ResultListColumn : ListColumnLayout
{
    Button* mSortButton = nullptr;
    Button* mSelectionButton = nullptr;
    DeclarativeUI::SmartComponent* mHeaderComponent = nullptr;
    bool mDirection = false;
    int32_t mCurrentOption = 0;
    /** The label shown. */
    std::string mName;
    std::vector<std::string> mOptions;
    /** JUCE justification flags: 33 left, 34 right, 36 centred (all vertically centred). */
    int32_t mJustification = juce::Justification::centredLeft;
};
} // namespace Kestavo::JuceKestavoLib
