#include "reverb/ImpulseResponseBank.h"

#include "reverb/EmbeddedImpulseResponses.h"
#include "reverb/ImpulseResponseModels.h"
#include "reverb/ResampledModels.h"

#include <algorithm>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

namespace Models = ImpulseResponseModels;

} // namespace

ImpulseResponseBank::ImpulseResponseBank(bool withWorker)
    : mReverb(withWorker)
{
}

bool ImpulseResponseBank::LoadSlot(ImpulseResponseSlot& slot, int model, double rate,
                                   const ResampledModels* resampled, bool onDemand)
{
    const Models::Model& source = Models::kModels[static_cast<std::size_t>(model)];
    const int target = ResampledModels::TargetLength(source.length, rate);
    if (target == source.length && EmbeddedImpulseResponses::Channel(model, 0) != nullptr)
    {
        // At the source rate the slot points at the module's own data: no copy.
        const float* builtIn[2] = {EmbeddedImpulseResponses::Channel(model, 0),
                                   EmbeddedImpulseResponses::Channel(model, 1)};
        slot.ReferenceBuiltIn(builtIn, source.length, source.channels, model, rate);
        return true;
    }
    if (resampled != nullptr && target > 0 && onDemand && !resampled->IsPrepared(model))
    {
        // Made when the reverb first prepares this model, on its worker.
        slot.ReferenceOnDemand(*resampled, model, source.channels);
        return true;
    }
    if (resampled == nullptr || resampled->Length(model) != target || target == 0)
    {
        slot.SetLength(0);
        slot.SetChannelCount(source.channels);
        return false;
    }
    // Resampled data is shared read-only by every processor at this rate.
    const float* channels[2] = {resampled->Channel(model, 0), resampled->Channel(model, 1)};
    slot.ReferenceBuiltIn(channels, target, source.channels, model, rate);
    return true;
}

bool ImpulseResponseBank::Load(double rate)
{
    // Above the highest rate every target length is 0: nothing to resample.
    std::shared_ptr<const ResampledModels> resampled;
    const bool resampling = std::any_of(Models::kModels.begin(), Models::kModels.end(),
                                        [rate](const Models::Model& model)
                                        {
                                            const int target =
                                                ResampledModels::TargetLength(model.length, rate);
                                            return target > 0 && target != model.length;
                                        });
    // With a worker the reverb makes each other model when it first prepares it; the selected
    // one is made now, so the first blocks at the new rate sound as soon as they would have.
    const bool onDemand = mReverb.HasWorker();
    if (resampling)
    {
        try
        {
            resampled = ResampledModels::Acquire(rate);
            if (!onDemand)
            {
                resampled->PrepareAll();
            }
            else if (mCurrentModel >= 0)
            {
                resampled->Prepare(mCurrentModel);
            }
        }
        catch (...)
        {
            // Out of memory (or threads): every model that needs resampling stays empty.
            resampled.reset();
        }
    }
    int failures = 0;
    {
        // No preparation may read the slots while they change; one of the old rate in flight
        // stops at its next stage instead of finishing.
        mReverb.CancelPreparation();
        auto slotsLock = mReverb.LockSlots();
        for (int j = 0; j < kModelCount; ++j)
        {
            ImpulseResponseSlot& slot = mSlots[static_cast<std::size_t>(j)];
            try
            {
                if (!LoadSlot(slot, j, rate, resampled.get(), onDemand))
                {
                    ++failures;
                }
            }
            catch (...)
            {
                // A slot that could not take its channels keeps no reference to old data.
                slot.SetLength(0);
                ++failures;
            }
        }
        // The previous rate's copy goes only once no slot points into it.
        mResampled = std::move(resampled);
    }
    if (mCurrentModel >= 0 && !mPreparationHeld)
    {
        mReverb.SelectModel(mSlots[static_cast<std::size_t>(mCurrentModel)]);
    }
    return failures == 0;
}

int ImpulseResponseBank::CountFailedOnDemand() const noexcept
{
    int failed = 0;
    for (const ImpulseResponseSlot& slot : mSlots)
    {
        failed += slot.ResolveFailed() ? 1 : 0;
    }
    return failed;
}

void ImpulseResponseBank::SelectModel(int model)
{
    model = std::clamp(model, 0, kModelCount - 1);
    if (model == mCurrentModel)
    {
        return;
    }
    mCurrentModel = model;
    if (!mPreparationHeld)
    {
        mReverb.SelectModel(mSlots[static_cast<std::size_t>(model)]);
    }
}

void ImpulseResponseBank::ReleasePreparation()
{
    if (!mPreparationHeld)
    {
        return;
    }
    mPreparationHeld = false;
    if (mCurrentModel >= 0)
    {
        mReverb.SelectModel(mSlots[static_cast<std::size_t>(mCurrentModel)]);
    }
}

} // namespace Kestavo::Processor
