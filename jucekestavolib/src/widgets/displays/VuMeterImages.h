#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** One frame of a peak image strip laid along the bar: offset and size are fractions of the
    bar's length, from the top (vertical) or the left. */
struct PeakImageSegment
{
    juce::Image mImage;
    float mOffset = 0.0f;
    float mSize = 0.0f;
};

/**
 * What the image meters ("imagevumeter", "vumeter") share: their image count and frame indexes,
 * the loading of their foreground and peak images, and their painting. The images themselves are
 * the component's "fg-image" and "peak-image" (SmartComponent's image attributes).
 * @thread message
 */
struct VuMeterImages
{
    /** The most frames of a meter's strip; a larger "image-nb" is refused. */
    static constexpr int32_t kMaxImageCount = 4096;

    /** What painting needs of the meter. */
    struct PaintState
    {
        bool mVertical = true;
        bool mInvert = false;
        float mLevel = 0.0f;
        float mPeak = 0.0f;
        bool mShowPeak = false;
        float mPeakCursorRatio = 0.1f;
        // The stand-alone meter's fallbacks: the "bg-color" bar without image, and an edge.
        bool mColourFallback = false;
        juce::Colour mEdgeColour{0x00FFFFFFu};
        int32_t mEdgeThickness = 0;
    };

    /** k = max(min(trunc(N * v), N - 1), 0): the frame index is k + 1, the peak index k - 1. */
    static int32_t IndexOf(int32_t count, float value);

    /**
     * Loads "fg-image" (a strip when N > 1) and "peak-image" (an image, else with N > 1 a strip
     * cut into peak segments); an empty peak path comes from the fg path: RemoveExtension + N +
     * extension, or with `bracketStrips` and a ".qstr" fg path, fg path + "[" + N + "]". Throws
     * CException "Can't find image strip " / "Can't find image " + path + " for vumeter " + name.
     */
    void LoadImages(DeclarativeUI::SmartComponent& meter, const std::string& fgPath, int32_t count,
                    std::string peakPath, int32_t overlap, bool vertical, bool bracketStrips);

    /** The peak strip's frames laid out from segment N - 2 down to 0, overlapping by `overlap`
        image pixels, as fractions of the total length. */
    void LayOutPeakSegments(DeclarativeUI::SmartComponent& meter, int32_t overlap, bool vertical);

    /** Every peak segment takes its strip frame again (the resolved image follows the scale). */
    void ReloadPeakSegments(DeclarativeUI::SmartComponent& meter);

    /** The level (a frame, or the lit part of the image), then the peak. */
    void Paint(DeclarativeUI::SmartComponent& meter, juce::Graphics& g,
               const PaintState& state) const;

    int32_t mImageCount = 0;
    int32_t mFrame = 1;
    int32_t mPeakIndex = -1;
    std::vector<PeakImageSegment> mPeakSegments;
};
} // namespace Kestavo::JuceKestavoLib
