/*
 * Loads, lays out and paints the images of a level meter, either one image cut to the level or a
 * strip with one frame per level step. LoadImages stores the images in the component under two
 * keys and, for a peak strip, has LayOutPeakSegments turn the frames into fractions of the bar.
 * Paint works from those fractions, from mFrame and mPeakIndex, which the owning meter must keep
 * up to date through IndexOf, and from the PaintState it is given. Whether mPeakSegments is empty
 * decides how the peak is drawn: empty means a cursor or a cell, otherwise one frame of the strip.
 */
#include "widgets/displays/VuMeterImages.h"

#include "CException.h"
#include "PathTools.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Loading, reloading and painting must use the same two keys to find the images in the component.
constexpr std::string_view kFgImage = "fg-image";
constexpr std::string_view kPeakImage = "peak-image";

/** Draws the part of the image that matches the rectangle of a w x h component; source
    sizes take at least `minimum` pixels. */
void DrawScaled(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> target, int width,
                int height, int minimum)
{
    if (!image.isValid() || target.isEmpty() || width <= 0 || height <= 0)
    {
        return;
    }
    // 64-bit sizes keep the products below from overflowing int.
    const int64_t iw = image.getWidth();
    const int64_t ih = image.getHeight();
    // Maps component pixels to image pixels: x = 25 in a component 100 wide is column 50 of an
    // image 200 wide.
    const auto sx = static_cast<int>(target.getX() * iw / width);
    const auto sy = static_cast<int>(target.getY() * ih / height);
    const auto sw = std::max(minimum, static_cast<int>(target.getWidth() * iw / width));
    // A 3 px cursor in a component 200 high covers 3 * 50 / 200 = 0 rows of an image 50 high; a
    // minimum of 1 still gives it a row to stretch.
    const auto sh = std::max(minimum, static_cast<int>(target.getHeight() * ih / height));
    g.drawImage(image, target.getX(), target.getY(), target.getWidth(), target.getHeight(), sx, sy,
                sw, sh);
}

int TruncatedInt(double value)
{
    // Written as a negated "less than" so that NaN, which fails every comparison, also gives 0 and
    // never reaches the cast.
    if (!(std::abs(value) < 1.0e9))
    {
        return 0;
    }
    return static_cast<int>(std::trunc(value));
}

int CeiledInt(double value)
{
    if (!(std::abs(value) < 1.0e9))
    {
        return 0;
    }
    return static_cast<int>(std::ceil(value));
}
} // namespace

int32_t VuMeterImages::IndexOf(int32_t count, float value)
{
    // The limits are tested on the double, because casting NaN or an out-of-range value to an
    // integer is undefined. With 10 frames 0.55 gives 5 and 1.0 gives 10, cut to 9; a count of 0
    // gives 0.
    const double scaled = static_cast<double>(count) * static_cast<double>(value);
    const int64_t k = scaled > static_cast<double>(count) ? count
                      : scaled < 0.0 || std::isnan(scaled)
                          ? 0
                          : static_cast<int64_t>(std::trunc(scaled));
    return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(k, count - 1), 0));
}

void VuMeterImages::LoadImages(DeclarativeUI::SmartComponent& meter, const std::string& fgPath,
                               int32_t count, std::string peakPath, int32_t overlap, bool vertical,
                               bool bracketStrips)
{
    const std::string name = meter.getName().toStdString();
    mImageCount = count;
    if (!fgPath.empty())
    {
        if (count > 1)
        {
            if (!meter.SetImageFromFile(std::string(kFgImage), fgPath))
            {
                KESTAVO_THROW("Can't find image strip " + fgPath + " for vumeter " + name);
            }
        }
        else if (!meter.SetImage(std::string(kFgImage), fgPath, true))
        {
            KESTAVO_THROW("Can't find image " + fgPath + " for vumeter " + name);
        }
    }
    if (peakPath.empty())
    {
        if (count > 1)
        {
            // For 8 frames "meter.png" leads to "meter8.png", and "meter.qstr" with bracketStrips
            // to "meter.qstr[8]".
            peakPath = bracketStrips && GetExtension(fgPath) == ".qstr"
                           ? fgPath + "[" + std::to_string(count) + "]"
                           : RemoveExtension(fgPath) + std::to_string(count) + GetExtension(fgPath);
        }
        else
        {
            // With a single image the peak cursor shows the matching slice of the foreground image
            // itself.
            peakPath = fgPath;
        }
    }
    if (peakPath.empty())
    {
        return;
    }
    // A single image is tried before a strip. Clearing the segments makes Paint take its cursor or
    // cell branch.
    if (meter.SetImage(std::string(kPeakImage), peakPath, false))
    {
        mPeakSegments.clear();
        return;
    }
    if (count > 1 && meter.SetImageFromFile(std::string(kPeakImage), peakPath))
    {
        LayOutPeakSegments(meter, overlap, vertical);
        return;
    }
    KESTAVO_THROW("Can't find image " + peakPath + " for vumeter " + name);
}

void VuMeterImages::LayOutPeakSegments(DeclarativeUI::SmartComponent& meter, int32_t overlap,
                                       bool vertical)
{
    mPeakSegments.clear();
    if (mImageCount < 2)
    {
        return;
    }
    // One segment fewer than frames, because the lowest level step has no peak segment: its peak
    // index is -1.
    mPeakSegments.resize(static_cast<size_t>(mImageCount - 1));
    double sum = 0.0;
    // Runs from the highest segment down, so the top of a vertical bar, offset 0, belongs to the
    // highest peak.
    for (int32_t j = mImageCount - 2; j >= 0; --j)
    {
        PeakImageSegment& segment = mPeakSegments[static_cast<size_t>(j)];
        segment.mImage = meter.GetImage(std::string(kPeakImage), static_cast<uint32_t>(j + 1));
        int32_t width = 0;
        int32_t height = 0;
        if (segment.mImage.isValid())
        {
            width = segment.mImage.getWidth();
            height = segment.mImage.getHeight();
        }
        const double length = vertical ? height : width;
        segment.mOffset = static_cast<float>(sum);
        segment.mSize = static_cast<float>(length);
        // Segment 0 is the last one laid, so nothing overlaps its end. Three frames of 20 px with
        // an overlap of 5 start at 0, 15 and 30 and total 50, which makes the offsets 0, 0.3 and
        // 0.6 and each size 0.4.
        sum += length - (j >= 1 ? overlap : 0);
    }
    // A strip whose frames are all missing (or overlap away) keeps its raw numbers, never a
    // division by zero.
    if (sum > 0.0)
    {
        for (PeakImageSegment& segment : mPeakSegments)
        {
            segment.mOffset = static_cast<float>(segment.mOffset / sum);
            segment.mSize = static_cast<float>(segment.mSize / sum);
        }
    }
}

void VuMeterImages::ReloadPeakSegments(DeclarativeUI::SmartComponent& meter)
{
    for (size_t i = 0; i < mPeakSegments.size(); ++i)
    {
        // Segment i shows strip frame i + 1, as in LayOutPeakSegments. Offsets and sizes are
        // fractions, so they stay as they are.
        mPeakSegments[i].mImage =
            meter.GetImage(std::string(kPeakImage), static_cast<uint32_t>(i + 1));
    }
}

void VuMeterImages::Paint(DeclarativeUI::SmartComponent& meter, juce::Graphics& g,
                          const PaintState& state) const
{
    const int width = meter.getWidth();
    const int height = meter.getHeight();
    const float level = std::clamp(state.mLevel, 0.0f, 1.0f);
    const int32_t count = mImageCount;

    juce::Rectangle<int> lit = meter.getLocalBounds();
    if (count <= 1)
    {
        if (state.mVertical)
        {
            // At level 0.25 a height of 200 lights 50 px: from y = 150 down to the bottom, or from
            // y = 0 when inverted. A strip skips this and keeps the full bounds, since its frame
            // already shows the level.
            const int h = TruncatedInt(static_cast<double>(height) * level);
            lit = {0, state.mInvert ? 0 : height - h, width, h};
        }
        else
        {
            const int w = TruncatedInt(static_cast<double>(width) * level);
            lit = {state.mInvert ? width - w : 0, 0, w, height};
        }
    }

    const std::string fgKey(kFgImage);
    const bool hasImage = meter.HasImage(fgKey) &&
                          meter.GetImagePath(fgKey) != DeclarativeUI::SmartComponent::kNoImage;
    const juce::Image image = !hasImage   ? juce::Image()
                              : count < 2 ? meter.GetImageFromCache(fgKey)
                                          : meter.GetImage(fgKey, static_cast<uint32_t>(mFrame));
    ADrawable& look = meter.GetCurrentDrawable();
    if (hasImage || !state.mColourFallback)
    {
        // The qualified name calls the base painting directly. A virtual call would come back to
        // the meter's own override, which calls Paint, and never end.
        meter.DeclarativeUI::SmartComponent::PaintSmartComponent(g);
        DrawScaled(g, image, lit, width, height, 0);
    }
    else
    {
        g.setColour(look.GetBackground().GetColour());
        g.fillRect(lit);
        if (state.mEdgeColour.getAlpha() != 0)
        {
            const int e = state.mEdgeThickness;
            // The edge lies inside the moving end of the lit part: with height 200, 50 px lit and
            // an edge of 4 it starts at y = 150, or at y = 46 when inverted. At level 0 it falls
            // just outside the component.
            const juce::Rectangle<int> edge =
                state.mVertical
                    ? juce::Rectangle<int>(
                          0, state.mInvert ? lit.getHeight() - e : height - lit.getHeight(), width,
                          e)
                    : juce::Rectangle<int>(state.mInvert ? width - lit.getWidth()
                                                         : lit.getWidth() - e,
                                           0, e, height);
            g.setColour(state.mEdgeColour);
            g.fillRect(edge);
        }
    }

    const float peak = std::clamp(state.mPeak, 0.0f, 1.0f);
    // A peak level with the bar or below it is not drawn; the negated test also drops NaN.
    if (!state.mShowPeak || !(peak > level))
    {
        return;
    }
    if (mPeakSegments.empty())
    {
        juce::Rectangle<int> peakArea;
        const double r = state.mPeakCursorRatio;
        if (count < 2)
        {
            // With height 96, peak 0.75 and ratio 0.03125 the cursor starts at y = 24 and is 3 px
            // high. Along a width of 96 it covers x = 69 to 72, so it ends at the peak.
            peakArea = state.mVertical
                           ? juce::Rectangle<int>(0, TruncatedInt((1.0 - peak) * height), width,
                                                  TruncatedInt(height * r))
                           : juce::Rectangle<int>(TruncatedInt(width * peak - width * r), 0,
                                                  TruncatedInt(width * r), height);
        }
        else
        {
            // The frame is the level's index + 1 and mPeakIndex the peak's index - 1, so this
            // holds once the level has reached the peak's step: both at index 5 give 6 >= 4 + 2.
            if (mFrame >= mPeakIndex + 2)
            {
                return;
            }
            // An index of -1 leaves the area empty, and then neither branch below draws anything.
            if (mPeakIndex >= 0)
            {
                // The bar has N - 1 equal cells. With 5 frames, a height of 100 and peak index 2
                // the cell starts at y = 25 and is 25 px high.
                const double step = 1.0 / (count - 1);
                peakArea = state.mVertical
                               ? juce::Rectangle<int>(
                                     0, CeiledInt((1.0 - (mPeakIndex + 1) * step) * height), width,
                                     CeiledInt(step * height))
                               : juce::Rectangle<int>(CeiledInt((mPeakIndex + 1) * step * width), 0,
                                                      CeiledInt(step * width), height);
            }
        }
        const juce::Image peakImage = meter.GetImageFromCache(std::string(kPeakImage));
        if (peakImage.isValid())
        {
            DrawScaled(g, peakImage, peakArea, width, height, 1);
        }
        else if (state.mColourFallback && !peakArea.isEmpty())
        {
            g.setColour(look.GetBackground().GetColour());
            g.fillRect(peakArea);
        }
        return;
    }
    // The sign is tested first, since -1 cast to size_t would become a huge number.
    if (mPeakIndex < 0 || static_cast<size_t>(mPeakIndex) >= mPeakSegments.size() ||
        mFrame >= mPeakIndex + 2)
    {
        return;
    }
    const PeakImageSegment& segment = mPeakSegments[static_cast<size_t>(mPeakIndex)];
    if (!segment.mImage.isValid())
    {
        return;
    }
    // With height 200, an offset of 0.25 and a size of 0.5 give y = 50 and 100 px. Rounding the
    // size up keeps a segment from ending short of its neighbour.
    const juce::Rectangle<int> target =
        state.mVertical
            ? juce::Rectangle<int>(0, TruncatedInt(static_cast<double>(height) * segment.mOffset),
                                   width, CeiledInt(static_cast<double>(height) * segment.mSize))
            : juce::Rectangle<int>(TruncatedInt(static_cast<double>(width) * segment.mOffset), 0,
                                   CeiledInt(static_cast<double>(width) * segment.mSize), height);
    // Stretches the whole frame over its segment, unlike DrawScaled, which takes the matching part
    // of an image made for the full bar.
    g.drawImage(segment.mImage, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                0, 0, segment.mImage.getWidth(), segment.mImage.getHeight());
}
} // namespace Kestavo::JuceKestavoLib
