#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"

#include <cstdint>
#include <juce_events/juce_events.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The popup in which the message bar shows what the hovered widget has to say: a parameter's
 * value, or a widget's own tooltip text. It is no GUI XML element: each message bar owns one.
 *
 * Text mode draws a bubble, a rounded box with an arrow pointing at the attached widget and the
 * text centred in the box. Content mode shows a tooltip container that the widget names
 * ("tooltip-container"): the container is moved into the tooltip, which takes its size and writes
 * the record's title and value into the container's "<name>_param_name" and "<name>_param_value"
 * labels.
 *
 * With the marker file "tooltipmode.txt" in the maker's folder of the writable data root (looked
 * for once, at construction), a record's text is followed by its internal name and raw value.
 *
 * The attached component, the containers and their labels belong to the widget tree; the tooltip
 * holds safe pointers to them, so one that is deleted counts as none (and its cache entry is
 * dropped when met). Sizes and positions in pixels of the parent; the timer is the show delay the
 * owner starts, and only stops itself.
 * @thread message
 */
class TooltipComponent : public OpenGLRenderedSmartComponent, public juce::Timer
{
public:
    /** A record's colour that means "none of its own". */
    static constexpr uint32_t kNoColour = 0x00FFFFFFu;
    /** The gap between the attached widget and the bubble. */
    static constexpr int32_t kGap = 5;

    explicit TooltipComponent(const std::string& name);
    ~TooltipComponent() override;

    /** Content mode with that container, or (null) back to text mode. The previous container is
        hidden; a new one is looked up once and cached by its component name. */
    void SetContentComponent(DeclarativeUI::SmartComponent* container);

    /** Shows the preferred record of the list, else its first; an empty list changes nothing. */
    void ShowInfos(const std::vector<DeclarativeUI::ControlledParamInfo>& records);

    /** Ties the tooltip to the widget it speaks for (its popup position, offsets and side) and
        places it beside it. Null detaches it. */
    void AttachToComponent(DeclarativeUI::SmartComponent* component);

    /** Places the tooltip in its parent beside the attached widget; the size stays. Without a
        parent nothing moves. */
    void UpdatePosition();

    /** The bubble in text mode; the plain component (its container) in content mode. */
    void PaintSmartComponent(juce::Graphics& g) override;

    /** Stops the timer. */
    void timerCallback() override;

    /** The text colour of records without a colour of their own. */
    void SetDefaultTextColour(juce::Colour colour) { mDefaultTextColour = colour; }

    juce::Colour GetDefaultTextColour() const { return mDefaultTextColour; }

    /** The bubble's fill in text mode. */
    void SetPopupBackgroundColour(juce::Colour colour) { mPopupBackgroundColour = colour; }

    juce::Colour GetPopupBackgroundColour() const { return mPopupBackgroundColour; }

    bool IsTooltipMode() const { return mTooltipMode; }

    bool IsOnLeft() const { return mOnLeft; }

    bool IsContentMode() const { return mCurrentContainer != nullptr; }

    const std::string& GetShownText() const { return mShownText; }

    float GetBubbleHeight() const { return mBubbleHeight; }

    float GetArrowWidth() const { return mArrowWidth; }

    float GetArrowInset() const { return mArrowInset; }

    DeclarativeUI::SmartComponent* GetAttachedComponent() const { return mAttached.getComponent(); }

    DeclarativeUI::SmartComponent* GetContentComponent() const
    {
        return mCurrentContainer.getComponent();
    }

    /** The container's labels in content mode; null when it has none of that name. */
    DeclarativeUI::SmartComponent* GetNameLabel() const { return mCurrentNameLabel.getComponent(); }

    DeclarativeUI::SmartComponent* GetValueLabel() const
    {
        return mCurrentValueLabel.getComponent();
    }

    size_t GetCachedContainerCount() const { return mContainers.size(); }

    /** Whether the marker file is there: a regular file of that name that opens for reading. */
    static bool ReadTooltipMode();

private:
    using SafeComponent = juce::Component::SafePointer<DeclarativeUI::SmartComponent>;

    struct ContainerEntry
    {
        SafeComponent mContainer;
        SafeComponent mNameLabel;
        SafeComponent mValueLabel;
    };

    void ShowInContainer(const DeclarativeUI::ControlledParamInfo& record);
    void ShowAsText(const DeclarativeUI::ControlledParamInfo& record);

    juce::Colour mDefaultTextColour{0xFFFFFFFFu};
    juce::Colour mPopupBackgroundColour{0xFF000000u};
    float mBubbleHeight = 0.0f;
    float mArrowInset = 0.0f;
    float mArrowWidth = 0.0f;
    std::string mShownText;
    SafeComponent mAttached;
    int32_t mPopupX = DeclarativeUI::SmartComponent::kPopupPositionUnset;
    int32_t mPopupY = DeclarativeUI::SmartComponent::kPopupPositionUnset;
    bool mOnLeft = false;
    bool mSideResetPending = true;
    float mLeftOffset = 0.0f;
    float mRightOffset = 0.0f;
    float mVerticalOffset = 0.0f;
    bool mTooltipMode = false;
    std::unordered_map<std::string, ContainerEntry> mContainers;
    SafeComponent mCurrentContainer;
    SafeComponent mCurrentNameLabel;
    SafeComponent mCurrentValueLabel;
};
} // namespace Kestavo::JuceKestavoLib
