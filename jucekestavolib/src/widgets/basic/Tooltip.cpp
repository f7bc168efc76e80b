#include "widgets/basic/Tooltip.h"

#include "lookandfeel/JuceText.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
Tooltip::Tooltip()
{
    // The bubble base draws a drop shadow through a component effect; the tooltip has none.
    setComponentEffect(nullptr);
    setAlwaysOnTop(true);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

Tooltip::~Tooltip()
{
    stopTimer();
    // A fade's proxy window must not outlive the bubble: the desktop would delete it last, when
    // the windowing system may be gone already.
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
}

uint32_t Tooltip::Now() const
{
    return mClock ? mClock() : juce::Time::getMillisecondCounter();
}

void Tooltip::ShowAt(juce::Component* widget, const std::string& text)
{
    const juce::String tip = ToJuceString(text);
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    attributed.append(tip, juce::Font(kFontHeight, juce::Font::plain));
    mLayout.createLayoutWithBalancedLineLengths(attributed, kMaxWidth, kMaxHeight);
    if (widget != nullptr)
    {
        setPosition(widget);
    }
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
    toFront(false);
    if (!isOnDesktop())
    {
        addToDesktop(kWindowStyle);
    }
    setVisible(true);
    setAlpha(1.0f);
    repaint();
}

void Tooltip::HideAfter(int milliseconds)
{
    mExpiry = milliseconds > 0 ? Now() + static_cast<uint32_t>(milliseconds) : 0;
    if (!isTimerRunning())
    {
        startTimer(kExpiryCheckMs);
    }
}

void Tooltip::getContentSize(int& width, int& height)
{
    // A word longer than the width is not broken by the layout: the bubble keeps the width
    // bound and clips it, instead of asking the windowing system for a window of any width.
    width = static_cast<int>(std::min(mLayout.getWidth(), kMaxWidth)) + kPadding;
    height = static_cast<int>(mLayout.getHeight()) + kPadding;
}

void Tooltip::paintContent(juce::Graphics& g, int width, int height)
{
    g.setColour(findColour(juce::TooltipWindow::textColourId));
    mLayout.draw(g, juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width),
                                           static_cast<float>(height)));
}

void Tooltip::timerCallback()
{
    if (mExpiry == 0)
    {
        return;
    }
    // Signed difference: the counter wraps after about 49 days.
    if (static_cast<int32_t>(Now() - mExpiry) > 0)
    {
        stopTimer();
        mExpiry = 0;
        juce::Desktop::getInstance().getAnimator().fadeOut(this, kFadeMs);
    }
}

void Tooltip::mouseDown(const juce::MouseEvent& /*event*/)
{
    mExpiry = 0;
    if (!isTimerRunning())
    {
        startTimer(kExpiryCheckMs);
    }
}
} // namespace Kestavo::JuceKestavoLib
