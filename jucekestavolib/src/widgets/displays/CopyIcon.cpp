/*
 * Draws a small disc with a text on it, whose two colours follow the state of one item in a row.
 * UpdateStatus filters by index, stores the state and calls ApplyStateColours, which picks a pair
 * through PairOfState, remembers it in mCurrent and puts it on the drawable through Show. Hovering
 * and the timer's pulse change the drawable alone, so mCurrent stays the pair to return to. State,
 * paste mode and show-on-copy together decide when the icon hides. The pulse must be armed before
 * its timer ticks, or the first tick just stops the timer.
 */
#include "widgets/displays/CopyIcon.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// White with zero alpha: without a hover colour of its own, the circle disappears under the mouse.
constexpr uint32_t kCopyIconClearColour = 0x00FFFFFFu;
constexpr int32_t kStateActive = 3;

/** "hover" and "show-on-copy": on only for the integer 1 ("true" is off). */
bool ReadOnlyOne(std::string_view attribute, const XmlNode* node, const XmlNode* style,
                 DeclarativeUI::SShared& shared)
{
    // An attribute missing from both the element and its style counts as off.
    const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
    return found != nullptr &&
           DeclarativeUI::LeadingInteger(shared.ResolveConstant(AttributeText(found))) == 1;
}

juce::uint8 Mix(juce::uint8 from, juce::uint8 to, double proportion)
{
    // Computed in double because the difference can be negative. From 0 to 255 at 0.04 gives 10.2,
    // stored as 10; the clamp keeps the cast within a byte.
    const double value = from + (static_cast<double>(to) - from) * proportion;
    return static_cast<juce::uint8>(std::clamp(std::lround(value), 0L, 255L));
}

/** Channel by channel in ARGB, so that proportion 1 gives the target exactly. */
juce::Colour Interpolate(juce::Colour from, juce::Colour to, double proportion)
{
    return juce::Colour(Mix(from.getRed(), to.getRed(), proportion),
                        Mix(from.getGreen(), to.getGreen(), proportion),
                        Mix(from.getBlue(), to.getBlue(), proportion),
                        Mix(from.getAlpha(), to.getAlpha(), proportion));
}
} // namespace

CopyIcon::CopyIcon(const std::string& name)
    : SmartComponent(name)
{
    RegisterSlot<void(int, int)>("UpdateStatus",
                                 [this](int item, int status) { UpdateStatus(item, status); });
}

CopyIcon::~CopyIcon()
{
    // The timer stops while the members that timerCallback reads still exist.
    stopTimer();
}

std::unique_ptr<CopyIcon> CopyIcon::Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // A colour that is not given becomes transparent black, so its part stays invisible.
    const auto readColour = [&](std::string_view attribute)
    { return ReadColourAttributeOrDefault(attribute, node, style, juce::Colour(0u), shared); };
    auto icon = std::make_unique<CopyIcon>(name);
    icon->SetTextColours(readColour("default-color"), readColour("selected-color"),
                         readColour("active-color"));
    icon->SetCircleColours(readColour("default-circle-color"), readColour("active-circle-color"));
    icon->SetHover(ReadOnlyOne("hover", node, style, shared));
    icon->SetShowOnCopy(ReadOnlyOne("show-on-copy", node, style, shared));
    if (const XmlAttribute* index = GetAttributeFromNodeOrStyle("index", node, style))
    {
        // Truncated; a value that is no number or beyond an int follows no item.
        const double value =
            std::trunc(Detail::EvaluateAttribute(index, &shared.GetDoubleConstants()));
        // 2.7 becomes 2. The range is tested before the cast, because casting NaN or a value
        // beyond int32_t is undefined. Without the attribute the index keeps its initial 1.
        icon->SetIndex(std::isfinite(value) && std::abs(value) < 2.0e9 ? static_cast<int32_t>(value)
                                                                       : 0);
    }
    icon->SetPlainStyle(
        ReadBoolAttribute("sc-style", node, style, false, shared.GetDoubleConstants()));
    const auto readText = [&](std::string_view attribute)
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        return found != nullptr ? shared.ResolveConstant(AttributeText(found)) : std::string();
    };
    icon->SetTooltips(readText("tooltip-copy"), readText("tooltip-paste"));
    return icon;
}

juce::Colour CopyIcon::DarkenedCircle(juce::Colour colour)
{
    // 255 gives 196.15 and is cut to 196; the alpha passes unchanged.
    const auto darken = [](juce::uint8 channel)
    { return static_cast<juce::uint8>(static_cast<double>(channel) * 0.7692308); };
    return juce::Colour(darken(colour.getRed()), darken(colour.getGreen()),
                        darken(colour.getBlue()), colour.getAlpha());
}

void CopyIcon::SetTextColours(juce::Colour normal, juce::Colour selected, juce::Colour active)
{
    mDefault.mText = normal;
    mSelected.mText = selected;
    mActive.mText = active;
}

void CopyIcon::SetCircleColours(juce::Colour normal, juce::Colour activeSource)
{
    mDefault.mCircle = normal;
    // Only the active source is darkened, and the selected and active states share the result. A
    // pulse that starts from the selected pair therefore moves the text colour alone.
    mSelected.mCircle = DarkenedCircle(activeSource);
    mActive.mCircle = mSelected.mCircle;
}

void CopyIcon::SetTooltips(const std::string& copy, const std::string& paste)
{
    // The two stored texts are thus either both set or both empty, and SetPasteMode takes an empty
    // one to mean that there is no tooltip to switch.
    if (copy.empty() || paste.empty())
    {
        return;
    }
    mCopyTooltip = copy;
    mPasteTooltip = paste;
    GetTooltip().mText = copy;
}

juce::Colour CopyIcon::HoverColour()
{
    const FilledDrawable& hover = GetHoverLook().GetBackground();
    return hover.HasOwnColour() ? hover.GetColour() : juce::Colour(kCopyIconClearColour);
}

CopyIconColours CopyIcon::PairOfState(int32_t state)
{
    switch (state)
    {
        case 0:
            return mDefault;
        case 1:
            return mSelected;
        case 2:
        {
            // The hovered state keeps the default text; its circle differs only when hovering is
            // enabled.
            CopyIconColours pair{mDefault.mText, mDefault.mCircle};
            if (mHover)
            {
                pair.mCircle = HoverColour();
            }
            return pair;
        }
        case kStateActive:
            return mActive;
        default:
            // An unknown status shows both colours fully transparent.
            return {};
    }
}

void CopyIcon::Show(const CopyIconColours& colours)
{
    SetTextColour(colours.mText);
    SetBackgroundColour(colours.mCircle);
}

CopyIconColours CopyIcon::GetShownColours() const
{
    // Read back from the drawable, so it can differ from mCurrent during a pulse or under the
    // mouse.
    return {GetTextPart().GetColour(), GetBackground().GetColour()};
}

void CopyIcon::ApplyStateColours()
{
    mCurrent = PairOfState(mState);
    Show(mCurrent);
}

void CopyIcon::UpdateStatus(int32_t item, int32_t status)
{
    // Item 2 matches index 3. The sum is made in 64 bits, so the largest int32_t cannot overflow.
    if (static_cast<int64_t>(item) + 1 != mIndex)
    {
        return;
    }
    // Compares the new status with the old mState, so it must run before mState is overwritten.
    // Outside mode 0 the icon stays visible when its item stops being active.
    if (mShowOnCopy)
    {
        if (status == kStateActive && mState != kStateActive)
        {
            setVisible(true);
        }
        else if (status != kStateActive && mState == kStateActive && mPasteMode == 0)
        {
            setVisible(false);
        }
    }
    mState = status;
    ApplyStateColours();
    repaint();
}

void CopyIcon::SetPasteMode(int32_t mode)
{
    if (mode == 0 && !mCopyTooltip.empty())
    {
        // Tests the old mode and state, which the steps below reset.
        if (mShowOnCopy && mPasteMode == 0 && mState == kStateActive)
        {
            setVisible(false);
        }
        mState = 0;
        ApplyStateColours();
        repaint();
        GetTooltip().mText = mCopyTooltip;
        mPasteMode = 0;
        return;
    }
    if (mode == 1 && !mPasteTooltip.empty())
    {
        GetTooltip().mText = mState == kStateActive ? std::string(kCancelTooltip) : mPasteTooltip;
        mPasteMode = 1;
        return;
    }
    // Modes 0 and 1 also end here when their tooltip is empty: the number is stored, while state,
    // colours and tooltip text stay as they are.
    mPasteMode = mode;
}

void CopyIcon::mouseEnter(const juce::MouseEvent& event)
{
    if (mHover)
    {
        ApplyStateColours();
        // Goes to the drawable only; mCurrent keeps the pair of the state, which mouseExit shows
        // again.
        SetBackgroundColour(HoverColour());
        repaint();
    }
    SmartComponent::mouseEnter(event);
}

void CopyIcon::mouseExit(const juce::MouseEvent& event)
{
    if (mHover)
    {
        ApplyStateColours();
        repaint();
    }
    SmartComponent::mouseExit(event);
}

void CopyIcon::PaintSmartComponent(juce::Graphics& g)
{
    if (mPlainStyle)
    {
        SmartComponent::PaintSmartComponent(g);
        return;
    }
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setColour(GetBackground().GetColour());
    // An eighth is left free on each side: a width of 40 gives a disc 30 wide that starts at 5.
    // The text is drawn afterwards so that it lies on top.
    g.fillEllipse(0.125f * w, 0.125f * h, 0.75f * w, 0.75f * h);
    DrawTextPart(g);
}

void CopyIcon::timerCallback()
{
    if (!mPulseArmed)
    {
        stopTimer();
        return;
    }
    double x = 0.0;
    // Steps 0 to 24 give 0 to 0.96, and the 26th tick sets 1 directly, so a pulse ends on the
    // active pair itself. At 20 ms a tick, one pulse takes about 520 ms and all three about 1560
    // ms.
    if (mPulseStep >= kPulseTicks - 1)
    {
        x = 1.0;
        mPulseStep = 0;
        ++mPulseCount;
    }
    else
    {
        x = mPulseStep * 0.04;
        ++mPulseStep;
    }
    // In the active state mCurrent already equals the active pair, and a fade from it would not
    // move; the selected pair is the start instead.
    const CopyIconColours& from = mState == kStateActive ? mSelected : mCurrent;
    Show(
        {Interpolate(from.mText, mActive.mText, x), Interpolate(from.mCircle, mActive.mCircle, x)});
    // The pair of the state returns and the count restarts for the next StartPulse. A show-on-copy
    // icon that is neither active nor in paste mode hides here, after its last pulse.
    if (mPulseCount >= kPulseCount)
    {
        stopTimer();
        mPulseCount = 0;
        Show(mCurrent);
        if (mShowOnCopy && mState != kStateActive && mPasteMode == 0)
        {
            setVisible(false);
        }
    }
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
