#pragma once

#include "actions/EngineCache.h"
#include "actions/IParamAction.h"
#include "actions/ParamLinked.h"
#include "actions/PolyLimiter.h"
#include "actions/PresetParametersLock.h"
#include "actions/SamplesManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// The actions one processor slot owns. Destroying an action detaches it from its parameters.
// @thread message
struct ActionSlotContainers
{
    std::vector<std::unique_ptr<IParamAction>> mActions; // creation order
    std::vector<std::unique_ptr<PresetParametersLock>> mLocks;
    std::vector<std::unique_ptr<ParamLinked>> mLinked;
    std::unique_ptr<EngineCache> mEngineCache;
    std::unique_ptr<SamplesManager> mSamplesManager;

    // Empties the action, lock and linked lists and drops the samples manager (the engine cache
    // stays until a new one comes).
    void DestroyActions()
    {
        mActions.clear();
        mLocks.clear();
        mLinked.clear();
        mSamplesManager.reset();
    }

    size_t GetActionCount() const
    {
        return mActions.size() + mLocks.size() + mLinked.size() + (mEngineCache ? 1 : 0) +
               (mSamplesManager ? 1 : 0);
    }
};

// The controller's polyphony limiters, one entry per processor slot.
using PolyLimiterTable = std::array<std::unique_ptr<PolyLimiter>, PolyLimiter::kSlotCount>;

// What the reading of one slot's actions file fills.
struct ActionSlotContext
{
    uint32_t mSlot = 0;
    ActionSlotContainers& mContainers;
    PolyLimiterTable& mPolyLimiters;
};
} // namespace Kestavo::ZuzevuvEda
