/*
 * Runs a popup that speaks for one attached widget, either as a bubble with text or as a frame
 * around a container borrowed from the widget tree. A live `mCurrentContainer` is what selects
 * content mode, so the popup is back in text mode as soon as that container is deleted.
 * `AttachToComponent` stores the widget's popup position, offsets and side; `ShowInfos` then picks
 * one record, sizes the popup for it and calls `UpdatePosition`. That order matters, because
 * placing reads the popup's current size. `mOnLeft` links placing and painting: it decides the
 * side of the widget and the side on which the arrow is drawn.
 */
#include "widgets/frame/TooltipComponent.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::ControlledParamInfo;
using DeclarativeUI::SmartComponent;

namespace
{
// Both fractions are shares of the bubble's height: at a height of 30 the arrow is 10 wide with an
// inset of 10, and the corner size is 4.5.
constexpr float kArrowFraction = 0.33333334f;
constexpr float kCornerFraction = 0.15f;

/** A float truncated toward zero, saturated far beyond any int coordinate; 0 for NaN. */
int64_t Truncate(float value)
{
    // Below the int64_t maximum of about 9.22e18, so the cast stays defined and int-sized widths
    // and positions can still be added without overflow.
    constexpr float kLimit = 4.0e18f;
    // Tested first, because clamping does not remove a NaN and casting one to an integer is
    // undefined.
    if (std::isnan(value))
    {
        return 0;
    }
    return static_cast<int64_t>(std::clamp(value, -kLimit, kLimit));
}

/** Bounds that JUCE can add up: the size clamped to int, the position so that the far edge fits
    an int too. */
juce::Rectangle<int> ClampedBounds(int64_t x, int64_t y, int64_t width, int64_t height)
{
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    const int64_t w = std::clamp<int64_t>(width, 0, kMax);
    const int64_t h = std::clamp<int64_t>(height, 0, kMax);
    // The size is clamped first since the highest allowed position depends on it: with a width of
    // 100, an x of 2147483647 becomes 2147483547 and the right edge lands exactly on the int
    // maximum.
    return {static_cast<int>(std::clamp<int64_t>(x, kMin, kMax - w)),
            static_cast<int>(std::clamp<int64_t>(y, kMin, kMax - h)), static_cast<int>(w),
            static_cast<int>(h)};
}

/** The preferred record, else the first. */
const ControlledParamInfo& ChooseRecord(const std::vector<ControlledParamInfo>& records)
{
    // The list must not be empty, as `front()` would then be undefined; `ShowInfos` returns before
    // calling with one. Non-zero flags mark a preferred record, and the first of several wins.
    const auto preferred = std::find_if(records.begin(), records.end(),
                                        [](const ControlledParamInfo& r) { return r.mFlags != 0; });
    return preferred != records.end() ? *preferred : records.front();
}
} // namespace

TooltipComponent::TooltipComponent(const std::string& name)
    : OpenGLRenderedSmartComponent(name)
    , mTooltipMode(ReadTooltipMode())
{
    if (GetRoundedCorners() != kAllSides)
    {
        SetRoundedCorners(kAllSides);
    }
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
    // Drops safe pointers only; the containers themselves are not deleted here.
    mContainers.clear();
    mShownText.clear();
}

bool TooltipComponent::ReadTooltipMode()
{
    return DeclarativeUI::UIBuilder::HasModeFile("tooltip");
}

void TooltipComponent::SetContentComponent(SmartComponent* container)
{
    // The container already shown is left visible when it is passed again, and one that has been
    // deleted reads as null and is skipped.
    if (mCurrentContainer != nullptr && mCurrentContainer.getComponent() != container)
    {
        mCurrentContainer->setVisible(false);
    }
    if (container == nullptr)
    {
        // Only the current pointers are reset. The cache stays, so a later return to the same
        // container needs no new label search.
        mCurrentContainer = nullptr;
        mCurrentNameLabel = nullptr;
        mCurrentValueLabel = nullptr;
        return;
    }
    const std::string key = container->getName().toStdString();
    if (const auto cached = mContainers.find(key); cached != mContainers.end())
    {
        // On a hit the container is only made visible: it was moved into the tooltip when its
        // entry was built.
        if (cached->second.mContainer != nullptr)
        {
            // A second container of the same name shares the first one's entry.
            mCurrentContainer = cached->second.mContainer;
            mCurrentNameLabel = cached->second.mNameLabel;
            mCurrentValueLabel = cached->second.mValueLabel;
            mCurrentContainer->setVisible(true);
            return;
        }
        // Its container went with the widget tree that owned it.
        mContainers.erase(cached);
    }
    ContainerEntry entry;
    entry.mContainer = container;
    // For a container called "gain" the labels are "gain_param_name" and "gain_param_value". A
    // missing one leaves a null pointer, which `ShowInContainer` skips.
    entry.mNameLabel = container->FindChildByName(key + "_param_name", true);
    entry.mValueLabel = container->FindChildByName(key + "_param_value", true);
    container->setVisible(true);
    // Taken from its previous parent, which keeps owning it; shown at the tooltip's origin.
    addChildComponent(container, -1);
    // The container still has the coordinates it had in its former parent, so they are reset.
    container->setTopLeftPosition(0, 0);
    mCurrentContainer = entry.mContainer;
    mCurrentNameLabel = entry.mNameLabel;
    mCurrentValueLabel = entry.mValueLabel;
    // Moved into the cache last, because the current pointers above are copied from the entry.
    mContainers.insert_or_assign(key, std::move(entry));
}

void TooltipComponent::ShowInfos(const std::vector<ControlledParamInfo>& records)
{
    if (records.empty())
    {
        return;
    }
    const ControlledParamInfo& record = ChooseRecord(records);
    if (mCurrentContainer != nullptr)
    {
        ShowInContainer(record);
    }
    else
    {
        ShowAsText(record);
    }
}

void TooltipComponent::ShowInContainer(const ControlledParamInfo& record)
{
    // The size must be set before `UpdatePosition`, which centres the popup by its own height and
    // tests its width against the parent.
    setBounds(ClampedBounds(getX(), getY(), mCurrentContainer->getWidth(),
                            mCurrentContainer->getHeight()));
    if (mCurrentNameLabel != nullptr)
    {
        mCurrentNameLabel->SetText(record.mTitle);
    }
    if (mCurrentValueLabel != nullptr)
    {
        mCurrentValueLabel->SetText(record.mValueText);
    }
    if (mAttached != nullptr)
    {
        // Read again on each show, so a popup position that changed since `AttachToComponent` is
        // followed; text mode keeps the one taken at attachment.
        std::tie(mPopupX, mPopupY) = mAttached->GetPopupPosition();
    }
    UpdatePosition();
    // Forgetting the text makes the next `ShowAsText` lay out the bubble again, even for the same
    // value. Otherwise it would return early and keep the container's size.
    mShownText.clear();
    SetText("");
    SetBackgroundColour(juce::Colour(kNoColour));
    repaint();
}

void TooltipComponent::ShowAsText(const ControlledParamInfo& record)
{
    // Both colours are set before the early return below, so a record with the same text but
    // another colour still updates them.
    SetBackgroundColour(mPopupBackgroundColour);
    GetTextPart().SetColour(record.mColour.getARGB() == kNoColour ? mDefaultTextColour
                                                                  : record.mColour);
    std::string text = record.mValueText;
    if (mTooltipMode && !record.mValueString.empty())
    {
        // With the value text "50 %", the name "gain" and the raw value "0.5" this gives "50 %
        // [gain:0.5]".
        text += " [" + record.mName + ":" + record.mValueString + "]";
    }
    if (text == mShownText)
    {
        return;
    }
    // The height is an input here, taken from the component as it stands; the width, arrow and
    // corners all follow from it.
    const float h = static_cast<float>(getHeight());
    mBubbleHeight = h;
    mArrowInset = h * kArrowFraction;
    mArrowWidth = h * kArrowFraction;
    const juce::Font font = GetTextPart().GetFont();
    const float textWidth = std::ceil(font.getStringWidthFloat(ToJuceString(text)));
    // At a height of 20 and a text width of 50 the body is max(40, 14 + 50) = 64, and the arrow
    // adds 6.67, so the bounds become 70 wide. A text width of 10 falls back to the minimum body
    // of 40.
    const float width = std::max(2.0f * h, 0.7f * h + textWidth) + mArrowWidth;
    setBounds(ClampedBounds(getX(), getY(), Truncate(width), Truncate(h)));
    // `AttachToComponent` placed the tooltip with the width of the previous content, which may
    // have pushed it to the left. The first new text after attaching drops that choice so the side
    // is decided with the right width; later texts keep their side.
    if (mSideResetPending)
    {
        mOnLeft = false;
        mSideResetPending = false;
    }
    UpdatePosition();
    SetRoundedCornersSize(kCornerFraction * h);
    mShownText = std::move(text);
    SetText(mShownText);
    repaint();
}

void TooltipComponent::AttachToComponent(SmartComponent* component)
{
    if (component != nullptr)
    {
        std::tie(mPopupX, mPopupY) = component->GetPopupPosition();
    }
    else
    {
        mPopupX = kPopupPositionUnset;
        mPopupY = kPopupPositionUnset;
    }
    mAttached = component;
    // The offsets come from the widget's settings unscaled and are stored already multiplied by
    // the render scale, so `UpdatePosition` must not scale them again.
    const float scale = GetRenderScale();
    const DeclarativeUI::SmartTooltipSettings* settings =
        component != nullptr ? &component->GetTooltip() : nullptr;
    mLeftOffset = settings != nullptr ? static_cast<float>(settings->mOffsetXOnLeft) * scale : 0.0f;
    mRightOffset = settings != nullptr ? static_cast<float>(settings->mOffsetX) * scale : 0.0f;
    mVerticalOffset = settings != nullptr ? static_cast<float>(settings->mOffsetY) * scale : 0.0f;
    mOnLeft = settings != nullptr && settings->mOnLeft;
    mSideResetPending = true;
    UpdatePosition();
}

void TooltipComponent::UpdatePosition()
{
    juce::Component* parent = getParentComponent();
    if (parent == nullptr)
    {
        return;
    }
    SmartComponent* attached = mAttached.getComponent();
    // Sums are made in 64 bits, so extreme offsets cannot overflow before `ClampedBounds` brings
    // them into int range.
    const int64_t width = getWidth();
    const int64_t height = getHeight();
    const int64_t parentWidth = parent->getWidth();
    const juce::Rectangle<int> area =
        attached != nullptr ? attached->getBoundsInParent() : juce::Rectangle<int>();
    const juce::Point<int> corner = attached != nullptr
                                        ? parent->getLocalPoint(attached, juce::Point<int>())
                                        : juce::Point<int>();
    const bool hasPopupPosition = mPopupX != kPopupPositionUnset || mPopupY != kPopupPositionUnset;
    int64_t x = 0;
    int64_t y = 0;
    if (hasPopupPosition && attached != nullptr)
    {
        if (mCurrentContainer != nullptr)
        {
            const juce::Point<int> anchor =
                parent->getLocalPoint(attached, juce::Point<int>(mPopupX, mPopupY));
            y = int64_t{anchor.y} - height / 2;
            const int64_t right = int64_t{anchor.x} + Truncate(mRightOffset);
            // With an anchor at 300, offsets of 10 and -10, a tooltip 200 wide, a widget 40 wide
            // and a parent 480 wide, the right side would end at 510, so x becomes 300 - 10 - 40 -
            // 200 = 50.
            x = right + width <= parentWidth
                    ? right
                    : int64_t{anchor.x} + Truncate(mLeftOffset) - attached->getWidth() - width;
        }
        else
        {
            const float scale = GetRenderScale();
            // In text mode the popup position is scaled and gives the bubble's top left corner
            // directly; neither the side nor the offsets play a part.
            x = Truncate(static_cast<float>(mPopupX) * scale) + corner.x;
            y = Truncate(static_cast<float>(mPopupY) * scale) + corner.y;
        }
    }
    else
    {
        // Centres the tooltip on the widget: a widget at y 100 that is 40 high and a tooltip 20
        // high give 100 + 20 - 10 = 110. Without a widget, both the corner and the area are zero.
        y = int64_t{corner.y} + Truncate(mVerticalOffset) + area.getHeight() / 2 - height / 2;
        const int64_t rightAnchor = int64_t{corner.x} + area.getWidth() + kGap;
        const int64_t left = int64_t{corner.x} - kGap + Truncate(mLeftOffset) - width;
        // Once on the left the tooltip stays there, so a text that changes width does not make it
        // jump between sides. With zero offsets, a widget at 400 that is 60 wide gives a right
        // anchor of 465; a tooltip 70 wide would end at 535 in a parent of 500, so it goes to 400
        // - 5 - 70 = 325.
        if (mOnLeft || rightAnchor + Truncate(mRightOffset) + width > parentWidth)
        {
            mOnLeft = true;
            x = left;
        }
        else
        {
            // The side may have been reset by `ShowAsText`, so the widget's own preference is read
            // again here.
            mOnLeft = attached != nullptr && attached->GetTooltip().mOnLeft;
            x = mOnLeft ? left : rightAnchor + Truncate(mRightOffset);
        }
    }
    setBounds(ClampedBounds(x, y, width, height));
}

void TooltipComponent::PaintSmartComponent(juce::Graphics& g)
{
    if (mCurrentContainer != nullptr)
    {
        SmartComponent::PaintSmartComponent(g);
        return;
    }
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float arrow = mArrowWidth;
    // The box leaves room for the arrow on the side that faces the widget: a tooltip on the left
    // has its arrow at the right edge.
    const float bodyX = mOnLeft ? 0.0f : arrow;
    const float bodyWidth = width - arrow;
    juce::Path bubble;
    if (mOnLeft)
    {
        // The tip sits on the outer edge at half height and the base on the box's edge: at a
        // height of 30 the tip is at 15 and the base runs from 10 to 20.
        bubble.addTriangle(width, mBubbleHeight / 2.0f, width - arrow, mBubbleHeight - mArrowInset,
                           width - arrow, mArrowInset);
    }
    else
    {
        bubble.addTriangle(0.0f, mBubbleHeight / 2.0f, arrow, mArrowInset, arrow,
                           mBubbleHeight - mArrowInset);
    }
    const float corner = GetRoundedCornersSize();
    bubble.addRoundedRectangle(bodyX, 0.0f, bodyWidth, height, corner, corner, true, true, true,
                               true);
    g.setColour(GetBackground().GetColour());
    // Arrow and box are filled as one path, so a translucent colour shows no seam between them.
    g.fillPath(bubble);

    const TextDrawable& text = GetTextPart();
    g.setColour(text.GetColour());
    g.setFont(text.GetFont());
    // The text is centred in the box without the arrow, and shortened with an ellipsis if it does
    // not fit.
    g.drawText(ToJuceString(GetText()), juce::Rectangle<float>(bodyX, 0.0f, bodyWidth, height),
               juce::Justification::centred, true);
}

void TooltipComponent::timerCallback()
{
    // A JUCE timer repeats until it is stopped; stopping it here makes the delay a single shot.
    stopTimer();
}
} // namespace Kestavo::JuceKestavoLib
