#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The look an editor gives to its draggable points, read from its GUI XML element. Colours are
 * ARGB; 0x00FFFFFF (transparent white) in the fill and ring colours means "unset": the point uses
 * its outline colour there. A point copies the style when it is built and when the editor applies
 * it again (ReadPointStyleAttributes fills it from the element).
 */
struct PointStyle
{
    static constexpr uint32_t kUnsetColour = 0x00FFFFFFu;

    /** 0 circle, 1 square. */
    int32_t mShape = 0;
    bool mFill = false;
    uint32_t mColour = 0xFFFFFFFFu;
    uint32_t mFillColour = kUnsetColour;
    uint32_t mRingColour = kUnsetColour;
    bool mRing = false;
    std::string mImagePath;
    bool mShowImage = false;
    bool mOnlyOnHover = false;
    bool mShadow = false;
    uint32_t mShadowColour = 0xFF000000u;
    float mShadowSize = 0.0f;
    float mShadowX = 0.0f;
    float mShadowY = 0.0f;
    float mBorderThickness = 2.0f;
    uint32_t mDotColour = 0x00000000u;
    float mDotSize = 0.0f;
    bool mFlatDesign = false;
};
} // namespace Kestavo::JuceKestavoLib
