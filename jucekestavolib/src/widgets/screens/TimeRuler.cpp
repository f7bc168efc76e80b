/*
 * Shows a time axis that zooms by making the component itself wider than its base width and
 * scrolls by moving it to a negative x. ApplyZoom and ScrollBy do this for the mouse, the slots
 * and layout, and keep the ruler covering the base width. An anchor, a fraction of the ruler plus
 * an x in the parent, says which point stays put while zooming. EmitZoomChanged reports the
 * visible share and its start, and the NewZoom slot takes the same pair, so rulers can follow each
 * other. UpdateAfterChildrenLoading has to record the base size before zooming means anything.
 */
#include "widgets/screens/TimeRuler.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <regex>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Ascending order matters: PaintTimeAxis takes the first interval that fits and labels by the next
// one. The fractions are powers of two, so adding them up in the tick loop stays exact.
const std::vector<float>& DefaultIntervals()
{
    static const std::vector<float> intervals{0.125f, 0.25f, 0.5f,   1.0f,   5.0f,
                                              10.0f,  20.0f, 100.0f, 500.0f, 1000.0f};
    return intervals;
}

// A plain decimal number in the C locale, leading blanks allowed, as the standard conversion
// reads it: a text without a number is refused with its error.
float ParsePlainFloat(const std::string& text)
{
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
    // The cast keeps negative char values out of std::isspace, where they are undefined.
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)) != 0)
    {
        ++begin;
    }
    if (begin != end && *begin == '+')
    {
        ++begin;
    }
    float value = 0.0f;
    const std::from_chars_result result = std::from_chars(begin, end, value);
    if (result.ec == std::errc::invalid_argument)
    {
        throw std::invalid_argument("stof");
    }
    if (result.ec == std::errc::result_out_of_range)
    {
        throw std::out_of_range("stof");
    }
    // Text after the number is ignored, so "12ms" reads as 12.
    return value;
}

int ClampZoom(double value)
{
    // std::clamp would pass NaN on to the integer cast, which is undefined for it. Clamping as a
    // double also brings infinity and values beyond the int range down to the cap.
    if (std::isnan(value))
    {
        return 1;
    }
    return static_cast<int>(std::clamp(value, 1.0, static_cast<double>(TimeRuler::kMaxZoomCap)));
}
} // namespace

TimeRuler::TimeRuler(const std::string& name, float totalLength, int rulerHeight, float defaultZoom)
    : SmartComponent(name)
    , mTotalLength(totalLength)
    , mRulerHeight(rulerHeight)
    , mDefaultZoom(std::max(defaultZoom, 1.0f))
    , mTickIntervals(DefaultIntervals())
{
    RegisterSignal("AutoZoomReset", &mAutoZoomResetSignal);
    RegisterSignal("ZoomChanged", &mZoomChanged);
    RegisterSlot<void(double)>("AutoZoom", [this](double fraction) { AutoZoom(fraction); });
    // A view length of 0 stands for the default zoom.
    RegisterSlot<void()>("ResetZoom", [this] { SetViewLength(0.0f); });
    RegisterSlot<void(double, double)>("NewZoom", [this](double visible, double start)
                                       { NewZoom(visible, start); });
    RegisterSlot<void(double)>("SetMaxValue",
                               [this](double value) { SetTotalLength(static_cast<float>(value)); });
    RegisterSlot<void(int)>("SetMaxValueInt",
                            [this](int value) { SetTotalLength(static_cast<float>(value)); });
    setMouseCursor(juce::MouseCursor::DraggingHandCursor);
}

TimeRuler::~TimeRuler() = default;

std::unique_ptr<TimeRuler> TimeRuler::Create(const XmlNode* node, const std::string& name,
                                             DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const XmlAttribute* maxTime = GetAttributeFromNodeOrStyle("max_time", node, style);
    if (maxTime == nullptr)
    {
        KESTAVO_THROW("Time Ruler - undefined max time value");
    }
    const float totalLength = ParsePlainFloat(AttributeText(maxTime));
    if (GetAttributeFromNodeOrStyle("ruler_height", node, style) == nullptr)
    {
        KESTAVO_THROW("Time Ruler - undefined ruler height");
    }
    const auto rulerHeight = ReadOptionalNumberAttribute<int32_t>(
        "ruler_height", node, style, 0, std::numeric_limits<int32_t>::max(), &constants);
    const auto defaultZoom = ReadOptionalNumberAttribute<float>(
        "default_zoom", node, style, 1.0f, static_cast<float>(kMaxZoomCap), &constants);
    auto ruler = std::make_unique<TimeRuler>(name, totalLength, rulerHeight, defaultZoom);
    if (GetAttributeFromNodeOrStyle("zoom_reset", node, style) != nullptr)
    {
        ruler->SetZoomReset(ReadBoolAttribute("zoom_reset", node, style, false, constants),
                            ReadBoolAttribute("auto_zoom_reset", node, style, false, constants));
    }
    const bool hasMaxZoom = GetAttributeFromNodeOrStyle("max-zoom-factor", node, style) != nullptr;
    const bool hasInterval =
        GetAttributeFromNodeOrStyle("min-time-interval", node, style) != nullptr;
    // Both attributes end up setting the same maximum zoom, so only one may be given.
    if (hasMaxZoom && hasInterval)
    {
        KESTAVO_THROW("TimeRuler '" + name + "': " + "max-zoom-factor" + " and " +
                      "min-time-interval" + " are mutually exclusive.");
    }
    if (hasMaxZoom)
    {
        const double factor = ReadOptionalNumberAttribute<double>(
            "max-zoom-factor", node, style, 256.0, std::numeric_limits<double>::max(), &constants);
        // Switches off the limit derived from an interval; otherwise a later SetTotalLength would
        // overwrite the factor.
        ruler->SetMinimumTimeInterval(-1.0f);
        ruler->SetMaximumZoom(ClampZoom(std::trunc(factor)));
    }
    if (hasInterval)
    {
        ruler->SetMinimumTimeInterval(
            ReadOptionalNumberAttribute<float>("min-time-interval", node, style, -1.0f,
                                               std::numeric_limits<float>::max(), &constants));
    }
    ruler->SetDisplayMouse(ReadBoolAttribute("display-mouse", node, style, true, constants));
    ruler->SetTrackpad(ReadBoolAttribute("trackpad-scroll", node, style, false, constants),
                       ReadBoolAttribute("trackpad-zoom", node, style, false, constants));
    if (const XmlAttribute* levels =
            GetAttributeFromNodeOrStyle("specific-zoom-levels", node, style))
    {
        ruler->SetSpecificZoomLevels(AttributeText(levels));
    }
    return ruler;
}

void TimeRuler::SetAttributes(const XmlNode* node, const XmlNode* style,
                              DeclarativeUI::SShared& shared)
{
    // The foreground colour is the fallback for both markers, so it has to be set before this
    // runs.
    const juce::Colour foreground = GetForeground().GetColour();
    mMarkerTextColour =
        ReadColourAttributeOrDefault("marker-text-color", node, style, foreground, shared);
    mMarkerLineColour =
        ReadColourAttributeOrDefault("marker-line-color", node, style, foreground, shared);
}

void TimeRuler::SetMaximumZoom(int maximum)
{
    // Leaves the current zoom alone; a lower maximum takes effect at the next ApplyZoom.
    mMaximumZoom = std::clamp(maximum, 1, kMaxZoomCap);
}

void TimeRuler::SetMinimumTimeInterval(float interval)
{
    mMinimumTimeInterval = interval;
    // Passing the unchanged length derives the maximum zoom again from the new interval. An
    // interval of 0 or less keeps the present maximum.
    SetTotalLength(mTotalLength);
}

void TimeRuler::SetSpecificZoomLevels(const std::string& text)
{
    static const std::regex pattern("([0-9]+(\\.[0-9]+)?,\\s*)*([0-9]+(\\.[0-9]+)?)");
    // Accepts lists such as "0.5, 1, 10"; signs, empty entries and a trailing comma do not match,
    // and the intervals in use stay.
    if (text.empty() || !std::regex_match(text, pattern))
    {
        return;
    }
    std::vector<float> intervals;
    size_t begin = 0;
    while (begin <= text.size())
    {
        // The last entry has no comma, so the end of the text closes it and begin then passes the
        // size, which ends the loop.
        const size_t comma = std::min(text.find(',', begin), text.size());
        const float interval = ParsePlainFloat(text.substr(begin, comma - begin));
        // An interval of 0 would never advance the tick loop: the whole list is refused.
        if (!(interval > 0.0f))
        {
            return;
        }
        intervals.push_back(interval);
        begin = comma + 1;
    }
    // Replaced only after each entry has passed. The order is kept as given, without sorting.
    mTickIntervals = std::move(intervals);
}

int TimeRuler::GetRulerStripHeight() const
{
    // The strip scales with the component: 20 pixels of an initial 100 become 40 at a height of
    // 200.
    return static_cast<int>(static_cast<float>(getHeight()) * mRulerFraction);
}

// The argument is a zoom factor; 0, a negative value or NaN selects the default zoom.
void TimeRuler::SetViewLength(float zoom)
{
    if (!(zoom > 0.0f))
    {
        zoom = mDefaultZoom;
    }
    // ApplyZoom multiplies the present zoom, so starting from 1 makes the factor absolute.
    mZoom = 1.0f;
    ApplyZoom(zoom);
    setTopLeftPosition(0, getY());
    mAnchorFraction = 0.0f;
    mAnchorX = 0;
    EmitZoomChanged();
}

void TimeRuler::SetTotalLength(float length)
{
    if (!std::isfinite(length))
    {
        return;
    }
    mTotalLength = length;
    if (mMinimumTimeInterval > 0.0f)
    {
        // The closest view then spans one interval: a length of 60 with 0.5 allows zoom 120. If
        // the length drops to 10, the maximum becomes 20, and a zoom of 50 is pulled down by the
        // neutral factor below.
        SetMaximumZoom(ClampZoom(std::trunc(static_cast<double>(length) / mMinimumTimeInterval)));
        if (mZoom > static_cast<float>(mMaximumZoom))
        {
            ApplyZoom(1.0f);
        }
    }
    repaint();
}

void TimeRuler::ApplyZoom(float factor)
{
    // std::min and std::max would let NaN through into mZoom, and each later product would stay
    // NaN.
    if (std::isnan(factor))
    {
        return;
    }
    mZoom = std::min(std::max(mZoom * factor, 1.0f), static_cast<float>(mMaximumZoom));
    // While set, a LayoutChildren run caused by the resize only notes the new width instead of
    // taking it as the base width.
    mInZoom = true;
    const int width = static_cast<int>(static_cast<float>(mBaseWidth) * mZoom);
    // Puts the anchor's fraction back under mAnchorX. With base width 800, zoom 4, fraction 0.25
    // and anchor 400, the width is 3200 and x = 400 - 800 = -400. The two limits, here 0 and
    // -2400, prevent a gap at either end.
    int x = std::min(static_cast<int>(static_cast<float>(mAnchorX) -
                                      static_cast<float>(width) * mAnchorFraction),
                     0);
    x = std::max(x, mBaseWidth - width);
    SetWidth(width);
    setBounds(x, getY(), width, getHeight());
    mInZoom = false;
}

void TimeRuler::ScrollBy(int dx)
{
    const int x = std::max(mBaseWidth - getWidth(), std::min(getX() + dx, 0));
    setBounds(x, getY(), getWidth(), getHeight());
    // The anchor takes the whole dx, even where the edge stops the ruler, so during a drag it
    // stays with the mouse.
    mAnchorX += dx;
}

void TimeRuler::EmitZoomChanged()
{
    // A receiver may call back into this ruler, for instance through ResetZoom; without the flag
    // the signal would recurse.
    if (mEmitting)
    {
        return;
    }
    mEmitting = true;
    // x is 0 or negative, so the start comes out as a share of the length: -400 of 3200 gives
    // 0.125, sent with 1 / 4 = 0.25 as the visible share.
    const double start =
        getWidth() > 0 ? -(static_cast<double>(getX()) / static_cast<double>(getWidth())) : 0.0;
    Signals::EmitCatching(getName().toStdString(), "ZoomChanged", &mZoomChanged,
                          1.0 / static_cast<double>(mZoom), start);
    mEmitting = false;
}

void TimeRuler::AutoZoom(double fraction)
{
    if (!std::isfinite(fraction))
    {
        return;
    }
    // Leaves a margin of 5% beyond the wanted part: a fraction of 0.5 gives a zoom of about 1.9.
    // With 0 or a negative fraction SetViewLength uses the default zoom.
    SetViewLength(fraction != 0.0 ? static_cast<float>(1.0 / (fraction * 1.05)) : 0.0f);
}

// Sends no ZoomChanged itself, so rulers linked both ways do not echo each other.
void TimeRuler::NewZoom(double visible, double start)
{
    if (!std::isfinite(visible) || !std::isfinite(start))
    {
        return;
    }
    mZoom = 1.0f;
    // A visible length of 0 asks for the largest zoom.
    ApplyZoom(visible != 0.0 ? static_cast<float>(1.0 / visible)
                             : std::numeric_limits<float>::infinity());
    // ScrollBy moves relative to the present x, so the ruler goes back to 0 first; a start of
    // 0.125 at width 3200 then scrolls by -400.
    setTopLeftPosition(0, getY());
    mAnchorFraction = 0.0f;
    mAnchorX = 0;
    ScrollBy(static_cast<int>(-(static_cast<double>(getWidth()) * start)));
    repaint();
}

void TimeRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int width = getWidth();
    const int height = getHeight();
    if (height == mStoredHeight)
    {
        if (mInZoom)
        {
            mStoredWidth = width;
            return;
        }
        if (width == mStoredWidth)
        {
            return;
        }
    }
    // Scales the anchor to the new base width, 400 of 800 becoming 500 of 1000. It needs the old
    // mBaseWidth, so it runs before the assignments, and 64 bits keep the product from
    // overflowing.
    mAnchorX =
        mBaseWidth > 0 ? static_cast<int>(static_cast<int64_t>(width) * mAnchorX / mBaseWidth) : 0;
    const float oldZoom = mZoom;
    mStoredWidth = width;
    mBaseWidth = width;
    // Stored before ApplyZoom: a nested layout takes the early return for zooming only when the
    // heights match.
    mStoredHeight = height;
    mZoom = 1.0f;
    ApplyZoom(oldZoom);
}

void TimeRuler::UpdateAfterChildrenLoading()
{
    mBaseWidth = getWidth();
    mStoredWidth = getWidth();
    mStoredHeight = getHeight();
    // The strip is kept as a share of the height from here on; a height of 0 makes it the whole
    // component.
    mRulerFraction = getHeight() > 0 ? static_cast<float>(mRulerHeight) / getHeight() : 1.0f;
    SetViewLength(0.0f);
}

void TimeRuler::InitAfterAllGUILoaded(DeclarativeUI::SShared& /*shared*/)
{
    // Changes nothing, but gives receivers connected by now the starting view.
    EmitZoomChanged();
}

bool TimeRuler::FindDisplayPosition(const juce::MouseEvent& event, int& x, int& y) const
{
    const juce::Point<int> screen = event.getScreenPosition();
    const juce::Displays::Display* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint(screen);
    if (display == nullptr)
    {
        return false;
    }
    // With a visible cursor y is relative to the component; with a hidden one x is relative to the
    // display and limited to its width. The values serve only for differences between events.
    if (mDisplayMouse)
    {
        x = screen.x;
        y = juce::roundToInt(event.position.y);
    }
    else
    {
        x = std::clamp(screen.x - display->totalArea.getX(), 0, display->totalArea.getWidth());
        y = screen.y;
    }
    return true;
}

void TimeRuler::mouseDown(const juce::MouseEvent& event)
{
    const juce::Point<int> position = event.position.roundToInt();
    if (position.y >= GetRulerStripHeight())
    {
        return;
    }
    mDragging = true;
    // Fixes the clicked point as anchor: at 1000 in a 3200 wide ruler with x = -400 the fraction
    // is 0.3125 and the parent x is 600.
    mAnchorFraction =
        getWidth() > 0 ? static_cast<float>(position.x) / static_cast<float>(getWidth()) : 0.0f;
    mAnchorX = position.x + getX();
    if (!FindDisplayPosition(event, mLastX, mLastY))
    {
        return;
    }
    if (!mDisplayMouse)
    {
        juce::MouseInputSource source = event.source;
        source.enableUnboundedMouseMovement(true);
    }
}

void TimeRuler::mouseDrag(const juce::MouseEvent& event)
{
    int x = 0;
    int y = 0;
    if (!mDragging || !FindDisplayPosition(event, x, y))
    {
        return;
    }
    const int dx = x - mLastX;
    int dy = y - mLastY;
    mLastX = x;
    // The larger movement decides between scrolling and zooming; a tie zooms.
    if (std::abs(dx) > std::abs(dy))
    {
        ScrollBy(dx);
    }
    else
    {
        if (!mZoomStarted)
        {
            // Returns without updating mLastY, so small moves add up until they reach half the
            // strip height, 10 pixels for a strip of 20.
            if (std::abs(dy) < GetRulerStripHeight() / 2)
            {
                EmitZoomChanged();
                return;
            }
            // The dead zone is crossed: the zoom starts from here.
            dy = 0;
        }
        // Each pixel changes the zoom by 1%: 10 down multiply it by 1.1, 10 up by 0.9.
        ApplyZoom(1.0f + 0.01f * static_cast<float>(dy));
    }
    mLastY = y;
    // Set after scrolling too, so the dead zone holds only until the first step of a drag.
    mZoomStarted = true;
    EmitZoomChanged();
}

void TimeRuler::mouseUp(const juce::MouseEvent& event)
{
    mDragging = false;
    mZoomStarted = false;
    if (!mDisplayMouse)
    {
        RestoreMousePosition(event);
    }
}

void TimeRuler::mouseDoubleClick(const juce::MouseEvent& /*event*/)
{
    if (!mZoomReset)
    {
        return;
    }
    // With automatic reset only the signal goes out and the zoom is left to its receiver, which
    // can answer through the AutoZoom slot.
    if (mAutoZoomReset)
    {
        Signals::EmitCatching(getName().toStdString(), "AutoZoomReset", &mAutoZoomResetSignal);
    }
    else
    {
        SetViewLength(0.0f);
    }
    EmitZoomChanged();
}

void TimeRuler::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (mTrackpadScroll)
    {
        ScrollBy(static_cast<int>(wheel.deltaX * 300.0f));
        EmitZoomChanged();
    }
    // The base implementation hands the event on to the parent, whether or not the ruler scrolled.
    juce::Component::mouseWheelMove(event, wheel);
}

void TimeRuler::mouseMagnify(const juce::MouseEvent& event, float scale)
{
    if (mTrackpadZoom)
    {
        const float x = event.position.x;
        // The anchor moves to the pinch position before zooming, so the time under the fingers
        // stays there.
        mAnchorFraction = getWidth() > 0 ? x / static_cast<float>(getWidth()) : 0.0f;
        mAnchorX = getX() + static_cast<int>(x);
        ApplyZoom(scale);
        EmitZoomChanged();
    }
    if (juce::Component* parent = getParentComponent())
    {
        parent->mouseMagnify(event.getEventRelativeTo(parent), scale);
    }
}

// Uses as few decimals as the default intervals need: none for 5, two for 0.5, three for 0.125.
std::string TimeRuler::FormatTickValue(double value)
{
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

void TimeRuler::PaintSmartComponent(juce::Graphics& g)
{
    PaintTimeAxis(g);
}

void TimeRuler::PaintTimeAxis(juce::Graphics& g)
{
    const int r = GetRulerStripHeight();
    g.setColour(GetBackground().GetColour());
    g.fillRect(0, 0, getWidth(), r);
    if (mTotalLength == 0.0f || getWidth() <= 0)
    {
        return;
    }
    const juce::Font font = GetTextPart().GetFont();
    g.setFont(font);
    const double px = static_cast<double>(getWidth()) / mTotalLength;
    const int q = r / 4;
    const int labelHeight = static_cast<int>(font.getHeight() * 1.5f);
    // Measured on a longer text than the ticks use, so each label fits the same box.
    const double labelWidth =
        std::ceil(font.getStringWidthFloat(ToJuceString(FormatFixed(mTotalLength + 0.25, 6))));
    const auto width = static_cast<int>(labelWidth);
    double l = 1.0;
    double m = 1.0;
    for (size_t i = 0; i < mTickIntervals.size(); ++i)
    {
        // Picks the finest step l where a label is narrower than two steps. With labels of 60 and
        // 80 pixels per unit, 0.25 gives 40 and fails, 0.5 gives 80 and is taken, with m = 1.
        if (labelWidth < 2.0 * mTickIntervals[i] * px)
        {
            l = mTickIntervals[i];
            m = mTickIntervals[std::min(i + 1, mTickIntervals.size() - 1)];
            break;
        }
    }
    // When a label is wider than one step, only multiples of m are labelled: in that example 60 >
    // 40, so whole units get text and halves a short tick.
    const bool sparse = labelWidth > l * px;
    const juce::Rectangle<int> clip = g.getClipBounds();
    const double cx = clip.getX();
    const double cw = clip.getWidth();
    const double t = (cx - labelWidth) / px;
    // Only the clip area plus a label width on each side is drawn, so labels cut by its edge still
    // appear. Starting on a multiple of m keeps the labels in place while scrolling.
    const double first = std::max(t - std::fmod(t, m), 0.0);
    const double spread = cw + 2.0 * labelWidth > 0.0 ? cw + 2.0 * labelWidth : 0.0;
    const double u = (cx - labelWidth + spread) / px;
    const double last = std::min(m - std::fmod(u, m) + u, static_cast<double>(mTotalLength));
    // A length too long for the ruler's pixels draws no ticks at all.
    if (!std::isfinite(first) || !std::isfinite(last) || (last - first) / l > getWidth())
    {
        return;
    }
    const int shortTick = static_cast<int>(q * 0.6);
    for (double v = first; v <= last; v += l)
    {
        const int x = static_cast<int>(v * px);
        int tick = shortTick;
        if (!sparse || std::fmod(v, m) == 0.0)
        {
            g.setColour(mMarkerTextColour);
            g.drawFittedText(ToJuceString(FormatTickValue(v)), x - width / 2, q, width,
                             std::min(r - q, labelHeight), juce::Justification::centred, 1);
            tick = q;
        }
        // A strip under 4 pixels gives q = 0 and thus no lines.
        if (tick > 0)
        {
            g.setColour(mMarkerLineColour);
            g.fillRect(x, 0, 1, tick);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
