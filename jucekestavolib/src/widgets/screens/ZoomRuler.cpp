/*
 * Draws a ruler over a visible window of the range 0 to mMaxValue and lets the mouse pan and zoom
 * that window. The window is held as fractions mStart and mEnd, so a new max value rescales the
 * labels without moving it. Drags and resets change the window and announce it through
 * EmitZoomChanged; NewZoom takes a window from outside and repaints without announcing it, so
 * linked views do not answer each other endlessly. Painting derives the ticks from the window, the
 * pixel width and the label font.
 */
#include "widgets/screens/ZoomRuler.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// ChooseSteps needs ascending order, and each step is a whole multiple of the one before, so
// labelled ticks fall on the tick grid. All the values are exact in binary, which lets the code
// compare remainders with 0.
constexpr std::array<double, 10> kSteps{0.125, 0.25, 0.5,   1.0,   5.0,
                                        10.0,  20.0, 100.0, 500.0, 1000.0};
} // namespace

ZoomRuler::ZoomRuler(const std::string& name)
    : SmartComponent(name)
{
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSlot<void()>("ResetZoom", [this] { ResetZoom(); });
    RegisterSlot<void(double, double)>("NewZoom", [this](double length, double start)
                                       { NewZoom(length, start); });
    RegisterSlot<void(double)>("SetMaxValue", [this](double value) { SetMaxValue(value); });
    RegisterSlot<void(int)>("SetMaxValueInt", [this](int value) { SetMaxValue(value); });
}

ZoomRuler::~ZoomRuler() = default;

std::unique_ptr<ZoomRuler> ZoomRuler::Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    auto ruler = std::make_unique<ZoomRuler>(name);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    ruler->SetMaxValue(ReadOptionalNumberAttribute<double>(
        "max-value", node, style, 10.0, std::numeric_limits<double>::max(), &constants));
    ruler->SetMaxZoomFactor(ReadOptionalNumberAttribute<double>(
        "max-zoom-factor", node, style, 0.0, std::numeric_limits<double>::max(), &constants));
    ruler->SetDisplayMouse(ReadBoolAttribute("display-mouse", node, style, false, constants));
    return ruler;
}

void ZoomRuler::SetMaxZoomFactor(double factor)
{
    if (std::isnan(factor))
    {
        factor = 0.0;
    }
    factor = std::min(factor, kMaxZoomFactor);
    // The factor becomes the narrowest window allowed: 4 gives 0.25 of the range. Zero, negative
    // and NaN factors give 1.0, which leaves the full window unable to shrink.
    mMinimumWidth = factor > 0.0 ? 1.0 / factor : 1.0;
}

void ZoomRuler::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> position = event.position.roundToInt();
    mLastX = position.x;
    mLastY = position.y;
    // The pressed point as a fraction of the width; mouseDrag zooms around it for the whole drag.
    mAnchor = getWidth() > 0 ? static_cast<double>(position.x) / getWidth() : 0.0;
    if (!mDisplayMouse)
    {
        juce::MouseInputSource source = event.source;
        source.enableUnboundedMouseMovement(true);
    }
}

void ZoomRuler::mouseDrag(const juce::MouseEvent& event)
{
    const juce::Point<int> position = event.position.roundToInt();
    const int dx = mLastX - position.x;
    const int dy = position.y - mLastY;
    mLastX = position.x;
    mLastY = position.y;
    // The larger movement of this one step picks pan or zoom, and a tie goes to zoom, so a single
    // drag can switch between them.
    if (std::abs(dy) < std::abs(dx))
    {
        if (getWidth() <= 0)
        {
            return;
        }
        // On a 200 pixel ruler, 20 pixels to the left move a 0.2 .. 0.6 window by 0.1 * 0.4 to
        // 0.24 .. 0.64. The limits below stop the shift at either end, so panning keeps the
        // window's width.
        double shift = static_cast<double>(dx) / getWidth() * (mEnd - mStart);
        shift = std::max(std::min(shift, 1.0 - mEnd), -mStart);
        mStart += shift;
        mEnd += shift;
    }
    else
    {
        const double factor = 1.0 + 0.01 * dy;
        // One step of 100 pixels or more upwards would give a zero or negative divisor, so it is
        // ignored.
        if (factor <= 0.0)
        {
            return;
        }
        const double a = mStart + (mEnd - mStart) * mAnchor;
        const double m = (mEnd - mStart) * mAnchor;
        // Each side shrinks by the factor but keeps its share of the minimum width, so the
        // anchored point a stays in place unless an end of the range cuts a side off. From 0 .. 1
        // with anchor 0.5, 25 pixels down give factor 1.25 and, with a minimum width of 0.25, the
        // window 0.1 .. 0.9.
        const double start = std::max(0.0, a - std::max(m / factor, mMinimumWidth * mAnchor));
        const double end =
            std::min(1.0, a + std::max((mEnd - a) / factor, (1.0 - mAnchor) * mMinimumWidth));
        mStart = start;
        mEnd = end;
    }
    EmitZoomChanged();
    repaint();
}

void ZoomRuler::mouseUp(const juce::MouseEvent& event)
{
    if (!mDisplayMouse)
    {
        RestoreMousePosition(event);
    }
}

void ZoomRuler::mouseDoubleClick(const juce::MouseEvent& /*event*/)
{
    ResetZoom();
}

void ZoomRuler::UpdateAfterChildrenLoading()
{
    ResetZoom();
}

void ZoomRuler::InitAfterAllGUILoaded(DeclarativeUI::SShared& /*shared*/)
{
    // Sends the unchanged window again, so receivers connected by now have it.
    EmitZoomChanged();
    repaint();
}

void ZoomRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    repaint();
}

void ZoomRuler::ResetZoom()
{
    mStart = 0.0;
    mEnd = 1.0;
    EmitZoomChanged();
    repaint();
}

void ZoomRuler::NewZoom(double length, double start)
{
    // An infinite or NaN window would spoil later pans and zooms, so the old one stays. Both
    // arguments are fractions of the max value, the length first.
    if (!std::isfinite(length) || !std::isfinite(start))
    {
        return;
    }
    mStart = start;
    mEnd = start + length;
    mAnchor = 0.0;
    repaint();
}

void ZoomRuler::SetMaxValue(double value)
{
    if (!std::isfinite(value))
    {
        return;
    }
    mMaxValue = value;
    repaint();
}

void ZoomRuler::EmitZoomChanged()
{
    // The signal carries the single-precision values of the window.
    const auto length = static_cast<float>(mEnd - mStart);
    const auto start = static_cast<float>(mStart);
    Signals::EmitCatching(getName().toStdString(), "ZoomChanged", &mZoomChanged,
                          static_cast<double>(length), static_cast<double>(start));
}

int ZoomRuler::GetLabelWidth() const
{
    const juce::Font font = GetTextPart().GetFont();
    // Six decimals make this text longer than the labels, which have three at most, so the result
    // leaves room around them.
    return static_cast<int>(
        std::ceil(font.getStringWidthFloat(ToJuceString(FormatFixed(mMaxValue + 0.25, 6)))));
}

std::pair<double, double> ZoomRuler::ChooseSteps(double labelWidth, double pixelsPerUnit)
{
    for (size_t i = 0; i < kSteps.size(); ++i)
    {
        // Takes the finest step at which a label fits into two tick spacings. A label of 60 pixels
        // at 10 pixels per unit fails at step 1 (20 pixels) and passes at 5 (100 pixels), giving
        // ticks on 5 and labels on 10.
        if (labelWidth < 2.0 * kSteps[i] * pixelsPerUnit)
        {
            return {kSteps[i], i + 1 < kSteps.size() ? kSteps[i + 1] : kSteps.back()};
        }
    }
    return {1.0, 1.0};
}

std::string ZoomRuler::FormatTickValue(double value)
{
    // 5 is written "5", 0.5 is "0.50" and 0.125 is "0.125".
    if (value == std::floor(value))
    {
        return FormatFixed(value, 0);
    }
    if (std::fmod(value, 0.25) == 0.0)
    {
        return FormatFixed(value, 2);
    }
    return FormatFixed(value, 3);
}

void ZoomRuler::PaintSmartComponent(juce::Graphics& g)
{
    g.setColour(GetBackground().GetColour());
    g.fillRect(getLocalBounds());
    const double span = (mEnd - mStart) * mMaxValue;
    // The negated comparison also catches NaN; in these cases the background alone is drawn.
    if (mMaxValue == 0.0 || mStart == mEnd || !(span > 0.0) || !std::isfinite(span))
    {
        return;
    }
    const juce::Font font = GetTextPart().GetFont();
    g.setColour(GetTextPart().GetColour());
    g.setFont(font);
    const double f = getWidth() / span;
    const int tickLength = getHeight() / 4;
    const int labelHeight = static_cast<int>(std::round(font.getHeight() * 1.5f));
    const int t = GetLabelWidth();
    const auto [step, labelStep] = ChooseSteps(t, f);
    // When a label fits into one spacing, the coarser label step is not used.
    const bool everyTick = t <= step * f;
    const double low = mMaxValue * mStart;
    const double high = mMaxValue * mEnd;
    // The ticks stand on the step's grid from the first multiple of the step in the window, as
    // the time ruler's do: a panned window starts between two of them.
    const double first = std::ceil(low / step);
    const double last = std::floor(high / step);
    // A scale too fine for the ruler's pixels (a huge max value) draws no ticks at all.
    if (!(last - first <= getWidth()))
    {
        return;
    }
    for (double k = first; k <= last; k += 1.0)
    {
        // Multiplying the index avoids the error that repeated adding would gather; the range
        // check catches a tick that the rounded quotients let through at an edge.
        const double v = k * step;
        if (v < low || v > high)
        {
            continue;
        }
        const int x = static_cast<int>((v - low) * f);
        // Ticks off the label grid are drawn at 0.6 of the full length and get no text.
        if (!everyTick && std::fmod(v, labelStep) != 0.0)
        {
            g.fillRect(x, 0, 1, static_cast<int>(0.6 * tickLength));
            continue;
        }
        g.fillRect(x, 0, 1, tickLength);
        g.drawFittedText(ToJuceString(FormatTickValue(v)), x - t / 2, tickLength, t,
                         std::min(getHeight() - tickLength, labelHeight),
                         juce::Justification::centred, 1);
    }
}
} // namespace Kestavo::JuceKestavoLib
