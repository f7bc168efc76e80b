#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class IRootView;
class SShared;

/**
 * A container ("flex-horizontal", "flex-vertical") that lays its children out in a row or a column
 * with juce::FlexBox. Each child's item comes from its flex item settings (read by the attribute
 * pass because this is a flex container) and its declared size, scaled like the base layout
 * scales it. Hidden children take no place unless "ignore-visible-state"; a child's resize,
 * deletion or showing change lays the Flex out again. With "adapt-to-children-length" the Flex
 * takes the length its children need (in its parent's child entry too), at once or, with
 * "animate-resize", over "animation-duration" ms along an easing curve.
 *
 * "space-evenly" is not one of JUCE 7's justifications: such a Flex lays out with flexStart and
 * then shares each line's free main-axis space out in n + 1 equal gaps.
 *
 * Lengths are pixels; the animation's times are milliseconds of AnimationClock.
 * @thread message
 */
class Flex : public SmartComponent, public ISmartComponentListener, public juce::Timer
{
public:
    /** Which child a noWrap Flex measures, and which of its lengths adapts. */
    struct LengthMode
    {
        /** The last item rather than the first. */
        bool mLastItem = true;
        /** The height rather than the width. */
        bool mHeight = false;
    };

    /** Justifications in the order of GUI XML's keywords and of the attribute list's values;
        JUCE's enumeration stops before kSpaceEvenly. */
    enum Justify : int32_t
    {
        kJustifyFlexStart = 0,
        kJustifyFlexEnd,
        kJustifyCenter,
        kJustifySpaceBetween,
        kJustifySpaceAround,
        kJustifySpaceEvenly,
    };

    /** The length along the adapting axis while the children are measured. */
    static constexpr int32_t kMeasuringLength = 100000;

    /** The mode of a (direction, wrap) pair; a pair outside the table has the first row's. */
    static LengthMode LookUpLengthMode(juce::FlexBox::Direction direction,
                                       juce::FlexBox::Wrap wrap);

    /** A row (horizontal) or a column, with the constructor's settings. */
    explicit Flex(const std::string& name, bool horizontal = true);
    ~Flex() override;

    /**
     * The tags' creation: the node's parameter attributes are read (and dropped), then the Flex
     * is made and reads its attributes from the node and its predefined style. Keyword values
     * outside their lists throw CException "<attribute>: '<value>' doesn't exist.".
     */
    static std::unique_ptr<Flex> Create(const XmlNode* node, const std::string& name,
                                        SShared& shared, bool horizontal);

    /** The Flex's own attributes; derived containers read them for their own nodes. */
    void ReadFlexAttributes(const XmlNode* node, SShared& shared, const XmlNode* style,
                            bool horizontal);

    bool IsFlexContainer() const override { return true; }

    void setVisible(bool shouldBeVisible) override;
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(SShared& shared) override;
    void InitAsynchronouslyAtTheEnd() override;
    void LayoutChildren() override;
    void NotifyChildrenUpdated() override;
    void NotifyShowingChanged(bool showing) override;
    void AddSmartChild(SmartComponent* child) override;
    void ReleaseSmartChild(SmartComponent* child) override;
    SmartComponent* TakeSmartChild(const std::string& name) override;
    void DeleteSmartChild(SmartComponent* child) override;
    void DeleteAllSmartChildren() override;

    /** "smartcomponent"'s entries and the Flex's; named "flex-horizontal" or "flex-vertical"
        after the direction of the Flex that asks first (one table per process). */
    const AttributeList& GetAttributeList() const override;

    void onSmartComponentResized(SmartComponent* component) override;
    void onSmartComponentDeleted(SmartComponent* component) override;
    void onSmartComponentShowingChanged(SmartComponent* component, bool showing) override;

    /** One step of the length animation. */
    void timerCallback() override;

    /** Lays the children out; nothing before InitAfterAllGUILoaded, while hidden (unless
        "ignore-own-visible-state"), during a length animation or from inside a layout. */
    void PerformLayout();

    /** The child's width (height) by its entry and positioning mode, in pixels. */
    int32_t GetChildWidth(const SmartChildEntry& entry) const;
    int32_t GetChildHeight(const SmartChildEntry& entry) const;

    juce::FlexItem MakeFlexItem(const SmartChildEntry& entry) const;

    /** The length the laid-out children need along the adapting axis, at least 1. */
    int32_t MeasureChildrenLength() const;

    /** Gives the Flex the length, in its parent's entry and in its bounds. */
    void ApplyLength(int32_t length);

    /** Ends a running length animation where it stands. */
    void StopAnimation();

    juce::FlexBox::Direction GetDirection() const { return mFlexBox.flexDirection; }

    juce::FlexBox::Wrap GetWrap() const { return mFlexBox.flexWrap; }

    juce::FlexBox::AlignContent GetAlignContent() const { return mFlexBox.alignContent; }

    juce::FlexBox::AlignItems GetAlignItems() const { return mFlexBox.alignItems; }

    int32_t GetJustify() const { return mJustify; }

    /** The direction and the wrap look the length mode up again. */
    void SetDirection(juce::FlexBox::Direction direction);
    void SetWrap(juce::FlexBox::Wrap wrap);

    void SetAlignContent(juce::FlexBox::AlignContent align) { mFlexBox.alignContent = align; }

    void SetAlignItems(juce::FlexBox::AlignItems align) { mFlexBox.alignItems = align; }

    /** A Justify value; others are ignored. */
    void SetJustify(int32_t justify);

    LengthMode GetLengthMode() const { return mLengthMode; }

    const juce::FlexBox& GetFlexBox() const { return mFlexBox; }

    bool IsInitialised() const { return mInitialised; }

    bool IsAnimating() const { return mAnimating; }

    bool IsIgnoringVisibleState() const { return mIgnoreVisibleState; }

    void SetIgnoreVisibleState(bool ignore) { mIgnoreVisibleState = ignore; }

    bool IsIgnoringOwnVisibleState() const { return mIgnoreOwnVisibleState; }

    void SetIgnoreOwnVisibleState(bool ignore) { mIgnoreOwnVisibleState = ignore; }

    bool GetForceScaleResize() const { return mForceScaleResize; }

    void SetForceScaleResize(bool force) { mForceScaleResize = force; }

    bool GetAdaptToChildrenLength() const { return mAdaptToChildrenLength; }

    void SetAdaptToChildrenLength(bool adapt) { mAdaptToChildrenLength = adapt; }

    bool GetAnimateResize() const { return mAnimateResize; }

    void SetAnimateResize(bool animate) { mAnimateResize = animate; }

    int32_t GetAnimationDuration() const { return mAnimationDuration; }

    void SetAnimationDuration(int32_t milliseconds) { mAnimationDuration = milliseconds; }

    int32_t GetEasingType() const { return mEasingType; }

    void SetEasingType(int32_t type) { mEasingType = type; }

    int32_t GetFramesPerSecond() const { return mFramesPerSecond; }

    void SetFramesPerSecond(int32_t rate) { mFramesPerSecond = rate; }

    int32_t GetAnimationTarget() const { return mAnimationTarget; }

protected:
    /** Every child takes the Flex's own width (height): for derived lists. */
    void SetItemsFillWidth(bool fill) { mItemsFillWidth = fill; }

    void SetItemsFillHeight(bool fill) { mItemsFillHeight = fill; }

private:
    void StartAnimation(int32_t target, int32_t current);
    /** JUCE's layout of the items, with the bounds set here: truncated like JUCE's, limited to
        the int range, and moved for "space-evenly". */
    void PlaceItems(juce::Rectangle<float> area);
    /** Moves each line's items of the laid-out box so that its free main-axis space makes
        n + 1 equal gaps. */
    void ShareSpaceEvenly(juce::FlexBox& box, juce::Rectangle<float> area) const;
    /** Drops the child's item, so that no item names a child that left. */
    void ForgetItem(const juce::Component* child);
    /** The child's factor for its sizes and margins. */
    float ItemScale(const SmartComponent& child) const;
    bool Counts(const SmartComponent& child) const;

    bool mIgnoreVisibleState = false;
    bool mIgnoreOwnVisibleState = false;
    bool mForceScaleResize = true;
    bool mInitialised = false;
    bool mAdaptToChildrenLength = false;
    int32_t mMeasuringLength = kMeasuringLength;
    bool mAnimateResize = false;
    LengthMode mLengthMode;
    juce::FlexBox mFlexBox;
    /** A Justify value: the flex box's own holds kJustifyFlexStart for kJustifySpaceEvenly. */
    int32_t mJustify = kJustifyFlexStart;
    bool mAnimating = false;
    double mAnimationProgress = 0.0;
    double mProgressPerMs = 0.0;
    int32_t mAnimationTarget = 0;
    int32_t mAnimationStart = 0;
    int64_t mAnimationDelta = 0;
    int32_t mAnimationDuration = 500;
    int64_t mLastTickMs = 0;
    bool mIncreasing = false;
    int32_t mFramesPerSecond = 1000;
    int32_t mEasingType = 2;
    bool mItemsFillWidth = false;
    bool mItemsFillHeight = false;
    bool mLayingOut = false;
    /** The last showing state told to the Flex. */
    bool mShowing = false;
    /** The GUI's root view (not owned), when it is one. */
    IRootView* mRootView = nullptr;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
