#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/cables/CableNode.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The drawing of one patch cable: the rope's polyline painted as a shaded tube, widest and
 * darkest (at half alpha) first, then narrower and lighter strokes. The component follows the
 * rope (10 pixels around it) and takes no mouse clicks; it is built without GUI XML, hidden and
 * without a parent, and its cable's owner places it. @thread message
 */
class CableStyle : public DeclarativeUI::SmartComponent
{
public:
    static constexpr size_t kPointCount = 40;
    /** 256 shades from dark (0) to pale (255), then the base colour moved half-way to white. */
    static constexpr size_t kRampSize = 257;

    /** One stroke of the tube. */
    struct Stroke
    {
        float mWidth = 0.0f;
        int32_t mRampIndex = 0;
        juce::Colour mColour;
    };

    explicit CableStyle(const std::string& name);
    ~CableStyle() override;

    /** Builds the shade ramp from the base colour's hue, saturation and brightness (alpha
        kept). */
    void SetCableColour(juce::Colour base);

    /**
     * Takes the node positions (rounded to the nearest pixel, halves upwards), moves the
     * component to the rope's bounds grown by 10 pixels when a side is more than 5 pixels off,
     * rebuilds the path and repaints the old and new segments while visible. Positions that are
     * not finite or beyond the integer range change nothing.
     */
    void UpdatePath(const std::vector<CableNode>& nodes);

    /** Sets the tube's thickness in pixels (the component keeps its size). */
    void SetWidth(int32_t thickness) override;

    void PaintSmartComponent(juce::Graphics& g) override;

    /** For a thickness w, strokes i = 0, 1, .. while i < w / 2: width w x 2/3 - i, ramp index
        trunc(i x 512 / (w - 2)) within 0..255 (0 when w - 2 is not positive), the first stroke
        at half alpha. */
    std::vector<Stroke> GetStrokes() const;

    const std::array<juce::Colour, kRampSize>& GetRamp() const { return mRamp; }

    int32_t GetThickness() const { return mThickness; }

    /** In the parent's coordinates. */
    const std::array<juce::Point<int>, kPointCount>& GetPoints() const { return mPoints; }

    /** In the component's coordinates. */
    const juce::Path& GetPath() const { return mPath; }

private:
    juce::Rectangle<int> SegmentBoxes() const;

    std::array<juce::Colour, kRampSize> mRamp{};
    int32_t mThickness = 5;
    std::array<juce::Point<int>, kPointCount> mPoints{};
    juce::Path mPath;
};
} // namespace Kestavo::JuceKestavoLib
