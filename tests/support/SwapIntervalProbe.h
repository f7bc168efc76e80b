#pragma once

#include <atomic>
#include <juce_opengl/juce_opengl.h>
#include <memory>

namespace Kestavo::TestSupport
{
/**
 * An attached context's swap interval as its render thread sees it. The render thread sets the
 * interval, so a test reads it there as well instead of racing it from the message thread:
 *
 *     SwapIntervalProbe probe(*context);
 *     EXPECT_TRUE(DispatchUntil([&] { return probe.Reads(3); })) << probe.Last();
 *
 * Reads() posts a read to the render thread, without waiting for it, unless one is still on its
 * way, and tells whether the last read that came back saw `interval`; call it from a wait that
 * keeps the message thread going. A read left behind when the probe goes only writes to the
 * state it shares.
 * @thread the test's (the reads: the context's render thread)
 */
class SwapIntervalProbe
{
public:
    explicit SwapIntervalProbe(juce::OpenGLContext& context)
        : mContext(context)
    {
    }

    bool Reads(int interval)
    {
        if (mState->mPending.load())
        {
            return false;
        }
        if (mState->mLast.load() == interval)
        {
            return true;
        }
        mState->mPending.store(true);
        mContext.executeOnGLThread(
            [state = mState](juce::OpenGLContext& own)
            {
                state->mLast.store(own.getSwapInterval());
                state->mPending.store(false);
            },
            false);
        return false;
    }

    /** The interval the last read saw; -1 before one came back. */
    int Last() const { return mState->mLast.load(); }

private:
    struct State
    {
        std::atomic<int> mLast{-1};
        std::atomic<bool> mPending{false};
    };

    juce::OpenGLContext& mContext;
    std::shared_ptr<State> mState = std::make_shared<State>();
};
} // namespace Kestavo::TestSupport
