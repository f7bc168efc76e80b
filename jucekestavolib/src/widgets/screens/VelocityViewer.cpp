/*
 * Turns a selected pair of velocities into pixel positions and paints them as thin ticks with
 * their numbers. The slot only stores the pair and asks for a repaint; each paint then recomputes
 * the layout from the stored pair, the current size and the text font, so no cached position can
 * go stale. Ticks and labels are placed on two separate scales, because a tick is inset by half a
 * note height and a label by its own text height.
 */
#include "widgets/screens/VelocityViewer.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int kMinVelocity = 1;
constexpr int kMaxVelocity = 127;

// Both ends count as valid, so 1 and 127 pass. The initial pair 0, 0 fails, which keeps the viewer
// blank until a selection arrives.
bool IsVelocity(int velocity)
{
    return velocity >= kMinVelocity && velocity <= kMaxVelocity;
}

/** The share of the scale below a velocity: (v - 1) / 127. */
float ShareOf(int velocity)
{
    return static_cast<float>(velocity - 1) * 0.007874016f;
}
} // namespace

VelocityViewer::VelocityViewer(const std::string& name)
    : SmartComponent(name)
{
}

VelocityViewer::~VelocityViewer() = default;

void VelocityViewer::SetAttributes(const XmlNode* node, const XmlNode* style,
                                   DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    mNotesHeight = ReadOptionalNumberAttribute<float>(
        "notes-height", node, style, mNotesHeight, std::numeric_limits<float>::max(), &constants);
}

bool VelocityViewer::CreateSlotOnDemand(const std::string& name)
{
    if (name != "SetSelectedVelocityRange")
    {
        return SmartComponent::CreateSlotOnDemand(name);
    }
    RegisterSlot<void(int, int)>(name, [this](int low, int high)
                                 { SetSelectedVelocityRange(low, high); });
    return true;
}

void VelocityViewer::SetSelectedVelocityRange(int low, int high)
{
    mLow = low;
    mHigh = high;
    repaint();
}

float VelocityViewer::TextHeight(const std::string& text) const
{
    if (text.empty())
    {
        return 0.0f;
    }
    // Measures the glyphs themselves: the -1 takes in the whole line and the flag includes white
    // space.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(GetTextPart().GetFont(), ToJuceString(text), 0.0f, 0.0f);
    return glyphs.getBoundingBox(0, -1, true).getHeight();
}

// The notes height is in design units and is scaled to pixels first. With a height of 200 and
// notes of 20 pixels, velocity 1 gives 200 - 10 = 190 and velocity 64 gives 190 - 180 * 63 / 127,
// cut to 100.
int VelocityViewer::TickY(int velocity) const
{
    const auto height = static_cast<float>(getHeight());
    const float notes = GetRenderScale() * mNotesHeight;
    const auto y = static_cast<int>(height - notes * 0.5f - (height - notes) * ShareOf(velocity));
    // Notes taller than the viewer would put the ticks outside it: they stay at the edges.
    return std::clamp(y, 0, std::max(0, getHeight() - 1));
}

VelocityViewer::Layout VelocityViewer::ComputeLayout() const
{
    Layout layout;
    const auto height = static_cast<float>(getHeight());
    // A single valid velocity fills the low and high fields alike and leaves mRange false, so
    // painting draws one tick and one label.
    if (IsVelocity(mLow) && mHigh == mLow)
    {
        const float t = static_cast<float>(juce::roundToInt(TextHeight(std::to_string(mLow))) + 1);
        layout.mVisible = true;
        layout.mLowTickY = layout.mHighTickY = TickY(mLow);
        layout.mLowLabelY = layout.mHighLabelY =
            static_cast<int>((height - t) - (height - t) * ShareOf(mLow));
        layout.mLabelHeight = static_cast<int>(t);
        return layout;
    }
    // An equal pair that gets this far is out of range, since the valid ones returned above.
    if (mLow == mHigh || !IsVelocity(mLow) || !IsVelocity(mHigh))
    {
        return layout;
    }
    const float b = TextHeight(std::to_string(mLow));
    const auto t = static_cast<int>(b + 1.0f);
    const float available = height - (b + 1.0f);
    int low = static_cast<int>(available - ShareOf(mLow) * available);
    int high = static_cast<int>(available - ShareOf(mHigh) * available);
    // Overlapping labels move apart by half the shortfall each. With a label height of 12, low at
    // 47 and high at 43 are 4 apart, so each moves by 4 to 51 and 39.
    if (low - high < t)
    {
        const int d = (t - (low - high)) / 2;
        high -= d;
        low += d;
    }
    // The edge corrections move both labels by the same amount, so the distance gained above is
    // kept.
    if (high < 0)
    {
        low -= high;
        high = 0;
    }
    const auto bottom = static_cast<int>(available);
    if (low > bottom)
    {
        high -= low - bottom;
        low = bottom;
    }
    layout.mVisible = true;
    layout.mRange = true;
    layout.mLowTickY = TickY(mLow);
    layout.mHighTickY = TickY(mHigh);
    layout.mLowLabelY = low;
    layout.mHighLabelY = high;
    layout.mLabelHeight = t;
    return layout;
}

void VelocityViewer::PaintSmartComponent(juce::Graphics& g)
{
    const Layout layout = ComputeLayout();
    if (!layout.mVisible)
    {
        return;
    }
    const auto width = static_cast<float>(getWidth());
    const float tickX = 0.8f * width;
    if (width > 0.0f)
    {
        g.setColour(GetBorderPart().GetColour());
        g.fillRect(tickX, static_cast<float>(layout.mLowTickY), width - tickX, 1.0f);
        if (layout.mRange)
        {
            g.fillRect(tickX, static_cast<float>(layout.mHighTickY), width - tickX, 1.0f);
        }
    }
    // The text is set up after the ticks and drawn over them: labels reach from 25 to 95 percent
    // of the width, ticks start at 80 percent.
    const TextDrawable& text = GetTextPart();
    g.setColour(text.GetColour());
    g.setFont(text.GetFont());
    const auto labelX = static_cast<int>(0.25f * width);
    const auto labelWidth = static_cast<int>(0.7f * width);
    g.drawText(ToJuceString(std::to_string(mLow)), labelX, layout.mLowLabelY, labelWidth,
               layout.mLabelHeight, juce::Justification::centredBottom, true);
    if (layout.mRange)
    {
        g.drawText(ToJuceString(std::to_string(mHigh)), labelX, layout.mHighLabelY, labelWidth,
                   layout.mLabelHeight, juce::Justification::centredBottom, true);
    }
}
} // namespace Kestavo::JuceKestavoLib
