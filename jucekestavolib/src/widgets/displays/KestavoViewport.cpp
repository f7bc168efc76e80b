/*
 * Extends juce::Viewport with scroll bars held to a chosen span, listeners for the visible area,
 * and its own wheel handling. JUCE lays out the bars itself, so each SpanScrollBar calls back into
 * ApplySpan whenever it is moved or resized, and the span setters call it directly. The wheel
 * handler relies on the flags kept by SetScrollBarsShown to decide which axes may scroll, and
 * passes unused deltas to the parent component.
 */
#include "widgets/displays/KestavoViewport.h"

#include <cmath>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
// A scroll bar that takes its span again whenever JUCE lays it out.
class KestavoViewport::SpanScrollBar : public juce::ScrollBar
{
public:
    SpanScrollBar(KestavoViewport& owner, bool isVertical)
        : juce::ScrollBar(isVertical)
        , mOwner(owner)
    {
    }

    void resized() override
    {
        juce::ScrollBar::resized();
        Reapply();
    }

    void moved() override
    {
        juce::ScrollBar::moved();
        Reapply();
    }

private:
    // ApplySpan may call setBounds on this same bar, which comes back through moved() and
    // resized(); the flag stops that recursion.
    void Reapply()
    {
        if (!mApplying)
        {
            mApplying = true;
            mOwner.ApplySpan(*this);
            mApplying = false;
        }
    }

    KestavoViewport& mOwner;
    bool mApplying = false;
};

KestavoViewport::KestavoViewport(const juce::String& name)
    : juce::Viewport(name)
{
    // The base constructor made its bars before this class existed.
    recreateScrollbars();
}

KestavoViewport::~KestavoViewport() = default;

juce::ScrollBar* KestavoViewport::createScrollBarComponent(bool isVertical)
{
    return new SpanScrollBar(*this, isVertical);
}

void KestavoViewport::AddListener(IListener* listener)
{
    // Null is kept out because visibleAreaChanged calls its entries without a check.
    if (listener != nullptr)
    {
        mListeners.insert(listener);
    }
}

void KestavoViewport::RemoveListener(IListener* listener)
{
    mListeners.erase(listener);
}

void KestavoViewport::SetScrollBarsShown(bool showVertical, bool showHorizontal,
                                         bool verticalWithoutBar, bool horizontalWithoutBar)
{
    // Both flags start as true, so until this is called the wheel scrolls along both axes even
    // with hidden bars.
    mVerticalWithoutBar = verticalWithoutBar;
    mHorizontalWithoutBar = horizontalWithoutBar;
    setScrollBarsShown(showVertical, showHorizontal, verticalWithoutBar, horizontalWithoutBar);
}

void KestavoViewport::SetHorizontalBarSpan(std::optional<int> x, std::optional<int> width)
{
    mHorizontalX = x;
    mHorizontalWidth = width;
    ApplySpan(getHorizontalScrollBar());
}

void KestavoViewport::SetVerticalBarSpan(std::optional<int> y, std::optional<int> height)
{
    mVerticalY = y;
    mVerticalHeight = height;
    ApplySpan(getVerticalScrollBar());
}

// A part with no value keeps what the bar has now, and a negative length becomes 0. With y 20 and
// height 180, a vertical bar covering 0 to 200 covers 20 to 200.
void KestavoViewport::ApplySpan(juce::ScrollBar& bar)
{
    juce::Rectangle<int> bounds = bar.getBounds();
    if (bar.isVertical())
    {
        bounds.setY(mVerticalY.value_or(bounds.getY()));
        bounds.setHeight(std::max(0, mVerticalHeight.value_or(bounds.getHeight())));
    }
    else
    {
        bounds.setX(mHorizontalX.value_or(bounds.getX()));
        bounds.setWidth(std::max(0, mHorizontalWidth.value_or(bounds.getWidth())));
    }
    if (bounds != bar.getBounds())
    {
        bar.setBounds(bounds);
    }
}

void KestavoViewport::visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea)
{
    // A copy: a listener may go while it is told.
    const std::vector<IListener*> listeners(mListeners.begin(), mListeners.end());
    for (IListener* listener : listeners)
    {
        // A listener removed earlier in this round may already be destroyed, so its pointer is
        // looked up before it is used. One added during the round is first told at the next
        // change.
        if (mListeners.count(listener) != 0)
        {
            listener->VisibleAreaChanged(newVisibleArea);
        }
    }
}

namespace
{
// A wheel delta as pixels: 14 single steps per unit, at least one pixel, cut towards zero.
int WheelStep(float delta, double singleStep)
{
    // Must come before the one-pixel minimum, which would turn no movement into a scroll.
    if (delta == 0.0f)
    {
        return 0;
    }
    double pixels = static_cast<double>(delta) * 14.0 * singleStep;
    // Without this, fine deltas would be cut to 0 and never scroll. With a single step of 16, a
    // delta of 0.01 is 2.24 and gives 2 pixels, while -0.001 is -0.224 and gives -1.
    if (std::abs(pixels) < 1.0)
    {
        pixels = pixels < 0.0 ? -1.0 : 1.0;
    }
    return static_cast<int>(std::trunc(pixels));
}
} // namespace

void KestavoViewport::mouseWheelMove(const juce::MouseEvent& event,
                                     const juce::MouseWheelDetails& wheel)
{
    // Holds what is still unused: an axis that scrolls zeroes its delta here, and the rest goes to
    // the parent at the end. With Alt or Ctrl down it stays whole.
    juce::MouseWheelDetails left = wheel;
    const bool horizontal = mHorizontalWithoutBar || getHorizontalScrollBar().isVisible();
    const bool vertical = mVerticalWithoutBar || getVerticalScrollBar().isVisible();
    if (!event.mods.isAltDown() && !event.mods.isCtrlDown() && (horizontal || vertical))
    {
        const int sx = WheelStep(wheel.deltaX, getHorizontalScrollBar().getSingleStepSize());
        const int sy = WheelStep(wheel.deltaY, getVerticalScrollBar().getSingleStepSize());
        const bool shift = event.mods.isShiftDown();
        juce::Point<int> position = getViewPosition();
        const auto scrollHorizontally = [&]
        {
            left.deltaX = 0.0f;
            // With Shift the vertical wheel drives x, so its delta is used up too. A step of 30
            // takes x from 100 to 70.
            position.x -= shift ? sy : sx;
            if (shift)
            {
                left.deltaY = 0.0f;
            }
        };
        if (sx != 0 && sy != 0)
        {
            if (horizontal && vertical)
            {
                left.deltaX = 0.0f;
                left.deltaY = 0.0f;
                // Subtracted because a positive delta moves the view back towards the start of the
                // content.
                position -= juce::Point<int>(sx, sy);
            }
            else if (horizontal)
            {
                scrollHorizontally();
            }
            else
            {
                left.deltaY = 0.0f;
                position.y -= sy;
            }
        }
        else if (horizontal && (sx != 0 || shift))
        {
            scrollHorizontally();
        }
        else if (vertical && sy != 0)
        {
            left.deltaY = 0.0f;
            position.y -= sy;
        }
        // The deltas are already marked as used, so a wheel move at the end of the content does
        // not pass on to the parent.
        if (position != getViewPosition())
        {
            setViewPosition(position);
        }
    }
    if ((left.deltaX != 0.0f || left.deltaY != 0.0f) && getParentComponent() != nullptr)
    {
        getParentComponent()->mouseWheelMove(event.getEventRelativeTo(getParentComponent()), left);
    }
}
} // namespace Kestavo::JuceKestavoLib
