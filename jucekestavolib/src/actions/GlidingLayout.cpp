/*
 * Moves a layout's items to queued target positions over time, driven by one JUCE timer. QueueMove
 * appends to mMoves and restarts the timer; timerCallback then steps the moves, interpolating from
 * start to target by elapsed time. A container shrink requested through SetLayoutSize is parked as
 * a pending size and applied when a glide runs out. Once the whole list has finished it is
 * cleared, the timer stops and the requested visibilities reach the screen. StackItems is a
 * separate stacking pass that leaves the actual placing to a callback.
 */
#include "actions/GlidingLayout.h"

#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "actions/ActionHelpers.h"
#include "easing/Easing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{

// (target - start) * f + start, truncated, never past the target.
int32_t Between(int32_t start, int32_t target, double f)
{
    // From 10 to 25 at f = 0.5 this gives 17.5, truncated to 17. The clamp comes before the cast
    // because converting an out-of-range double to an int is undefined.
    const double value = std::trunc((target - start) * f + start);
    const auto position = static_cast<int32_t>(
        std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max())));
    // A late tick can make f larger than 1, so the target bounds the result in the direction of
    // travel: from 100 to 40 at f = 1.2 the raw value is 28 and the item stops at 40.
    if (target >= start)
    {
        return std::min(position, target);
    }
    return std::max(position, target);
}
} // namespace

GlidingLayout::GlidingLayout(const std::string& name, const LayoutAttributes& attributes)
    : Layout(name, attributes)
{
}

GlidingLayout::~GlidingLayout()
{
    stopTimer();
}

int32_t GlidingLayout::DecimalInteger(const std::string& text)
{
    // Trailing text is ignored, so "12px" reads as 12. strtoll saturates on overflow, and the
    // clamp then brings the result into the int range.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
}

void GlidingLayout::SetTiming(int32_t durationMs, int32_t stepCount)
{
    // StepMove reads the duration at every tick, so a change also affects glides that are already
    // running.
    mDuration = durationMs;
    mStepCount = stepCount;
}

int32_t GlidingLayout::FindItemByName(const SmartComponent& component) const
{
    const juce::String& name = component.getName();
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        // Items are matched by name, unlike FindItem, which compares pointers. With duplicate
        // names the first one wins.
        if (mItems[i].mComponent->getName() == name)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

void GlidingLayout::QueueMove(int32_t itemIndex, juce::Point<int> start, juce::Point<int> target)
{
    LayoutMove move;
    move.mStartX = start.x;
    move.mStartY = start.y;
    move.mTargetX = target.x;
    move.mTargetY = target.y;
    // 0 instead of the default -1 makes IsFinished report the move as running. The last tick time
    // stays 0, which tells timerCallback to start this move's clock.
    move.mTickCount = 0;
    move.mItemIndex = itemIndex;
    stopTimer();
    mMoves.push_back(move);
    // JUCE raises 0 to its shortest period.
    startTimer(1);
}

void GlidingLayout::PrepareStacking(int32_t width, int32_t height)
{
    if (mComponent == nullptr)
    {
        return;
    }
    mComponent->SetBounds(
        juce::Rectangle<float>(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
    int32_t offset = 0;
    for (const LayoutItem& item : mItems)
    {
        SmartComponent* component = item.mComponent;
        if (mHorizontal)
        {
            StoreChildBounds(component, offset, component->getY(), component->getWidth(),
                             component->getHeight());
        }
        else
        {
            StoreChildBounds(component, component->getX(), offset, component->getWidth(),
                             component->getHeight());
        }
        // Take a horizontal layout with a 50 wide item, a shown "toolbarfile" of 30 and a third
        // item: the recorded x values are 0, 0 and 30.
        if (component->GetRequestedVisibility() && component->getName() == "toolbarfile")
        {
            offset += MainSize(*component);
        }
    }
}

void GlidingLayout::StackItems(int32_t width, int32_t height, const PlaceItem& place)
{
    PrepareStacking(width, height);
    SetLayoutSize(width, height);
    int32_t position = 0;
    // Placing an item may delete a component, and that empties mItems. The loop therefore walks a
    // copy and asks FindItem, which only compares pointers, before and after each placement.
    const std::vector<LayoutItem> items = mItems;
    for (const LayoutItem& item : items)
    {
        SmartComponent* component = item.mComponent;
        if (FindItem(component) == -1)
        {
            break;
        }
        if (mHorizontal)
        {
            place(component, position, component->getY(), component->getWidth(),
                  component->getHeight());
        }
        else
        {
            place(component, component->getX(), position, component->getWidth(),
                  component->getHeight());
        }
        if (FindItem(component) == -1)
        {
            break;
        }
        // The size is read after placing, so a size set by the callback counts. Shown 40, hidden
        // 25 and shown 60 are placed at 0, 40 and 40, and the final position is 100.
        if (component->GetRequestedVisibility())
        {
            position += MainSize(*component);
            LogStackStep(position, *component);
        }
    }
}

void GlidingLayout::LogStackStep(int32_t position, const SmartComponent& component) const
{
    CLog::Log("gui", LogLevel::Error,
              mHorizontal ? "update width of layout " : "update height of layout ", position,
              " by adding component ", component.getName().toStdString());
}

void GlidingLayout::SetLayoutSize(int32_t width, int32_t height)
{
    if (mComponent == nullptr)
    {
        return;
    }
    // One shrinking side defers both: going from 300 x 100 to 200 x 150 changes nothing yet. A
    // later shrink replaces the stored pair.
    if (!initializing && (width < mComponent->getWidth() || height < mComponent->getHeight()))
    {
        mPendingWidth = width;
        mPendingHeight = height;
        return;
    }
    mComponent->setBounds(mComponent->getX(), mComponent->getY(), width, height);
}

void GlidingLayout::ApplyPendingSize()
{
    if (mPendingWidth == -1 || mPendingHeight == -1)
    {
        return;
    }
    const int32_t width = mPendingWidth;
    const int32_t height = mPendingHeight;
    // Cleared before setBounds, because the resize can lay out again and store a new pair, which
    // clearing afterwards would lose.
    mPendingWidth = -1;
    mPendingHeight = -1;
    if (mComponent != nullptr)
    {
        mComponent->setBounds(mComponent->getX(), mComponent->getY(), width, height);
    }
}

void GlidingLayout::StepMove(LayoutMove& move, int64_t now)
{
    const auto finish = [&move] { move = LayoutMove(); };
    if ((move.mStartX == move.mTargetX && move.mStartY == move.mTargetY) || move.mItemIndex < 0 ||
        static_cast<size_t>(move.mItemIndex) >= mItems.size())
    {
        finish();
        return;
    }
    // On a move's first tick timerCallback has just set the last tick time to now, so this adds 0
    // and a timed glide starts exactly at its start position. At 250 of 500 ms f is 0.5.
    move.mElapsed += static_cast<double>((now - move.mLastTickTime) / ActionHelpers::kNanosPerMs);
    move.mLastTickTime = now;
    // A duration of 0 or less reaches the target at once.
    const bool timed = mDuration > 0;
    const double f = timed ? move.mElapsed / mDuration : 1.0;
    const int32_t x = Between(move.mStartX, move.mTargetX, f);
    const int32_t y = Between(move.mStartY, move.mTargetY, f);
    SmartComponent* component = mItems[static_cast<size_t>(move.mItemIndex)].mComponent;
    component->setBounds(x, y, component->getWidth(), component->getHeight());
    component->repaint();
    // At exactly the full duration the item already stands on its target, but the move ends one
    // tick later.
    if (timed && move.mElapsed <= mDuration)
    {
        ++move.mTickCount;
        return;
    }
    finish();
    ApplyPendingSize();
}

void GlidingLayout::timerCallback()
{
    if (mMoves.empty())
    {
        stopTimer();
        return;
    }
    const int64_t now = AnimationClock::Now();
    // By index: applying a pending size re-lays out, which may queue more moves.
    for (size_t i = 0; i < mMoves.size(); ++i)
    {
        // The clock starts at the first tick, not when the move was queued, so waiting for the
        // timer does not shorten the glide.
        if (mMoves[i].mLastTickTime == 0)
        {
            mMoves[i].mLastTickTime = now;
        }
        // A copy: the list may grow while the move is stepped.
        LayoutMove move = mMoves[i];
        StepMove(move, now);
        // Stepping may also have emptied the list through a deleted item, in which case there is
        // no slot left to write back to.
        if (i < mMoves.size())
        {
            mMoves[i] = move;
        }
    }
    if (std::any_of(mMoves.begin(), mMoves.end(),
                    [](const LayoutMove& move) { return !move.IsFinished(); }))
    {
        return;
    }
    mMoves.clear();
    stopTimer();
    // The listeners are not asked again: what they refused while the glides ran now shows.
    const std::vector<LayoutItem> items = mItems;
    for (const LayoutItem& item : items)
    {
        // The qualified call bypasses virtual dispatch, so an override of setVisible does not run.
        item.mComponent->juce::Component::setVisible(item.mComponent->GetRequestedVisibility());
    }
}

bool GlidingLayout::canSmartComponentChangeVisibility(SmartComponent* component, bool visible)
{
    if (!mListenComps)
    {
        return true;
    }
    if (mTabbedGroup == nullptr)
    {
        ResizeLayout(component);
        return true;
    }
    // Showing is allowed, and so is hiding something already hidden. Hiding a component that is on
    // screen is refused here, and timerCallback hides it after the glides.
    return visible || !component->isVisible();
}

void GlidingLayout::onSmartComponentDeleted(SmartComponent* component)
{
    Layout::onSmartComponentDeleted(component);
    // The base class empties the list when an item goes, which leaves the item indices in the
    // moves without meaning. When the container goes the items stay.
    if (mItems.empty())
    {
        mMoves.clear();
        stopTimer();
    }
}
} // namespace Kestavo::JuceKestavoLib
