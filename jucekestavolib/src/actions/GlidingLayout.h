#pragma once

#include "actions/Layout.h"

#include <cstdint>
#include <functional>
#include <juce_events/juce_events.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** One glide of one listed component. A finished move has -1 coordinates, tick count and item
    index and 0 elapsed; it stays in the list until every move has finished. */
struct LayoutMove
{
    int32_t mStartX = -1;
    int32_t mStartY = -1;
    int32_t mTargetX = -1;
    int32_t mTargetY = -1;
    /** Ticks run; -1 marks a finished move. */
    int32_t mTickCount = -1;
    int32_t mItemIndex = -1;
    /** Nanoseconds of the animations' steady clock; 0 until the first tick. */
    int64_t mLastTickTime = 0;
    /** Milliseconds run. */
    double mElapsed = 0.0;

    bool IsFinished() const { return mTickCount == -1; }
};

/**
 * What the animated layout and the component animator share: a layout whose listed components
 * glide to the positions they are given over one duration, measured in whole milliseconds of the
 * animations' clock (AnimationClock), one timer ticking every moves' steps while moves exist, a
 * container shrink that waits for the first move to finish, and the visibility vote that keeps a
 * component a tabbed group hides on screen until the glides that follow end. The last tick of a
 * glide applies every item's requested visibility on screen.
 *
 * A duration of 0 or less ends a move at its first tick, at its target. Deleting an item drops
 * the moves with the items and stops the timer.
 * @thread message
 */
class GlidingLayout : public Layout, public juce::Timer
{
public:
    static constexpr int32_t kDefaultDurationMs = 500;
    static constexpr int32_t kDefaultStepCount = 10;

    GlidingLayout(const std::string& name, const LayoutAttributes& attributes);
    ~GlidingLayout() override;

    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component,
                                           bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    /** A shrink (of either side) waits for the first move to finish, unless initializing. */
    void SetLayoutSize(int32_t width, int32_t height) override;
    void timerCallback() override;

    /** Milliseconds; the step count is kept and does not set the pace. */
    void SetTiming(int32_t durationMs, int32_t stepCount);

    int32_t GetDuration() const { return mDuration; }

    int32_t GetStepCount() const { return mStepCount; }

    const std::vector<LayoutMove>& GetMoves() const { return mMoves; }

    int32_t GetPendingWidth() const { return mPendingWidth; }

    int32_t GetPendingHeight() const { return mPendingHeight; }

    /** The C library's decimal reading of a text: 0 for no number, kept within the int range. */
    static int32_t DecimalInteger(const std::string& text);

protected:
    /** Appends a move from start to target of item index and (re)starts the timer. */
    void QueueMove(int32_t itemIndex, juce::Point<int> start, juce::Point<int> target);

    /** The index of the first item whose component has that component's name; -1 for none. */
    int32_t FindItemByName(const DeclarativeUI::SmartComponent& component) const;

    /** The container's drawable takes (0, 0, width, height) and every item's bounds are recorded
        in the container's child table at an offset that only a shown "toolbarfile" advances. */
    void PrepareStacking(int32_t width, int32_t height);

    /** The log line of a stacking step, on "gui" at error level. */
    void LogStackStep(int32_t position, const DeclarativeUI::SmartComponent& component) const;

    /** Where a stacking pass puts one item: (component, x, y, width, height). */
    using PlaceItem =
        std::function<void(DeclarativeUI::SmartComponent*, int32_t, int32_t, int32_t, int32_t)>;

    /** PrepareStacking and SetLayoutSize, then every item handed to `place` at the running
        position along the main axis (advanced by the items requested visible), until an item
        leaves the list. */
    void StackItems(int32_t width, int32_t height, const PlaceItem& place);

    std::vector<LayoutMove> mMoves;

private:
    void StepMove(LayoutMove& move, int64_t now);
    void ApplyPendingSize();

    int32_t mPendingWidth = -1;
    int32_t mPendingHeight = -1;
    int32_t mDuration = kDefaultDurationMs;
    int32_t mStepCount = kDefaultStepCount;
};
} // namespace Kestavo::JuceKestavoLib
