/*
 * Scrolls a text that is too wide for its label by shifting the bounds of the text drawable on a
 * timer. Measuring decides whether scrolling is needed, StartScroll derives the range and duration
 * from that measure, and each tick turns a position in time into an offset. The position is a
 * nominal clock that advances by the scroll period per tick, not a reading of real time. Hovering
 * starts the scroll and leaving resets it.
 */
#include "widgets/frame/AutoScrollLabel.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The category of the label's configuration warnings.
constexpr const char* kGuiCategory = "GUI";

/** A number of the element or its style, unbounded here: the caller checks its range. */
double ReadTime(const char* attribute, const XmlNode* node, const XmlNode* style,
                double defaultValue, const DeclarativeUI::SShared& shared)
{
    return ReadOptionalNumberAttribute<double>(attribute, node, style, defaultValue,
                                               std::numeric_limits<double>::infinity(),
                                               &shared.GetDoubleConstants());
}
} // namespace

AutoScrollLabel::AutoScrollLabel(const std::string& name)
    : SmartComponent(name)
{
}

// Stops the ticks while the label is still whole, before its members go.
AutoScrollLabel::~AutoScrollLabel()
{
    stopTimer();
}

std::unique_ptr<AutoScrollLabel> AutoScrollLabel::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    auto label = std::make_unique<AutoScrollLabel>(name);
    const XmlNode* style = shared.GetPredefinedStyle(node);

    const double period = ReadTime("scroll-period", node, style, label->mScrollPeriod, shared);
    // A NaN fails both comparisons and so lands in the warning branch, keeping the default of 60.
    if (period >= kMinScrollPeriodMs && period <= kMaxScrollPeriodMs)
    {
        label->mScrollPeriod = static_cast<float>(period);
    }
    else
    {
        CLog::Log(kGuiCategory, LogLevel::Warning, "Scroll Period for component : ", name,
                  " is out of range. Using default value of ", label->mScrollPeriod);
    }

    // Not a number is refused as well: it would stall the scroll.
    const double delay = ReadTime("scroll-delay", node, style, label->mScrollPeriod, shared);
    if (delay >= 0.0 && delay <= kMaxScrollDelayMs)
    {
        label->mScrollDelay = static_cast<float>(delay);
    }
    else
    {
        CLog::Log(kGuiCategory, LogLevel::Warning, "Scroll Delay for component : ", name,
                  " is out of range. Using default value of ", label->mScrollDelay);
    }

    if (GetAttributeFromNodeOrStyle("reverse-scroll", node, style) != nullptr)
    {
        label->mReverseScroll =
            ReadBoolAttribute("reverse-scroll", node, style, true, shared.GetDoubleConstants());
    }
    return label;
}

// The surrounding spaces count, so a text that would barely fit by itself can still scroll. A
// width equal to the label's does not. StartScroll depends on this width being current, hence the
// call after every change of text or layout.
void AutoScrollLabel::MeasureText()
{
    // The font's own measure: the typeface's width at unit height plus the extra kerning per
    // character, times the height and the horizontal scale.
    const juce::Font font = GetTextPart().GetFont();
    mTextWidth = font.getStringWidthFloat(ToJuceString(" " + GetText() + " "));
    mNeedsScrolling = mTextWidth > static_cast<float>(getWidth());
}

void AutoScrollLabel::SetText(std::string_view text)
{
    SmartComponent::SetText(text);
    MeasureText();
}

void AutoScrollLabel::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    MeasureText();
}

void AutoScrollLabel::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    MeasureText();
}

void AutoScrollLabel::mouseEnter(const juce::MouseEvent& event)
{
    // The base handler may lead to the label's deletion; the checker tells, so that no member is
    // touched afterwards.
    const juce::Component::BailOutChecker checker(this);
    SmartComponent::mouseEnter(event);
    if (checker.shouldBailOut())
    {
        return;
    }
    GuardCallback("mouseEnter",
                  [this]
                  {
                      if (mNeedsScrolling)
                      {
                          StartScroll();
                      }
                  });
}

// Stops first and calls the base last, so nothing here uses the label after the base handler.
void AutoScrollLabel::mouseExit(const juce::MouseEvent& event)
{
    GuardCallback("mouseExit", [this] { StopScroll(); });
    SmartComponent::mouseExit(event);
}

// For a label 100 wide and a text of 160, the maximum offset is -60 and, at a period of 60, the
// duration is 3600 ms. A text that fits yields 0 and starts no timer.
void AutoScrollLabel::StartScroll()
{
    mDirection = 1.0f;
    mMaximumOffset = std::min(0.0f, static_cast<float>(getWidth()) - mTextWidth);
    if (mMaximumOffset == 0.0f)
    {
        return;
    }
    mPosition = 0.0f;
    mDuration = -mMaximumOffset * mScrollPeriod;
    startTimer(static_cast<int>(mScrollPeriod));
}

void AutoScrollLabel::StopScroll()
{
    stopTimer();
    SetScrollOffset(0.0f);
    mPosition = 0.0f;
}

// Each tick moves the text one pixel, as period / duration is one over the distance. With a delay
// of 500 and a duration of 3600, position 480 clamps to 0, position 540 gives 40 / 3600 of -60,
// about -0.67, and from 4100 on the text is at its end.
void AutoScrollLabel::Step()
{
    if (!mNeedsScrolling)
    {
        return;
    }
    // The fraction of the way: 0 while the text rests at its start, 1 at its end.
    const float fraction = mDuration > 0.0f ? (mPosition - mScrollDelay) / mDuration : 1.0f;
    SetScrollOffset(std::clamp(std::isnan(fraction) ? 0.0f : fraction, 0.0f, 1.0f) *
                    mMaximumOffset);
    mPosition += mDirection * mScrollPeriod;
    // Turning points lie beyond the moving stretch to make the rests: with those numbers it turns
    // back above 4350 and forward again at 250 or less, so each end is held for 250 out and 250
    // back. Without reverse the position keeps growing and the clamp holds the text at its end.
    if (mReverseScroll)
    {
        if (mDirection > 0.0f && mPosition > 1.5f * mScrollDelay + mDuration)
        {
            mDirection = -1.0f;
        }
        else if (mDirection < 0.0f && mPosition <= 0.5f * mScrollDelay)
        {
            mDirection = 1.0f;
        }
    }
}

void AutoScrollLabel::timerCallback()
{
    GuardCallback("timerCallback", [this] { Step(); });
}

void AutoScrollLabel::SetScrollOffset(float offset)
{
    if (!std::isfinite(offset))
    {
        return;
    }
    // A text that fits does not move; it only goes back when an earlier, longer text had moved.
    if (!mNeedsScrolling && (offset != 0.0f || mOffset == 0.0f))
    {
        return;
    }
    mOffset = offset;
    TextDrawable& text = GetTextPart();
    const juce::Rectangle<float> area = text.GetRelativeBounds();
    // The left edge moves by the offset and the width grows by as much, keeping the right edge at
    // the label's: an offset of -60 in a label 100 wide gives a width of 160. Without that the
    // drawable would end short of the label's edge.
    text.SetRelativeBounds({offset, area.getY(),
                            std::max(0.0f, static_cast<float>(getWidth()) - offset),
                            area.getHeight()});
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
