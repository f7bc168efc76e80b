#include "ImpulseResponseBank.h"

#include "EmbeddedImpulseResponses.h"
#include "ImpulseResponseModels.h"

#include <algorithm>
#include <soxr.h>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

namespace Models = ImpulseResponseModels;

constexpr int kCacheEntries = 45;

struct CacheEntry
{
    const float* source = nullptr;
    const float* resampled = nullptr;
};

} // namespace

ImpulseResponseBank::ImpulseResponseBank(bool withWorker) : mReverb(withWorker) {}

int ImpulseResponseBank::TargetLength(int length, double rate) noexcept
{
    if (!(rate > 0.0) || rate > kMaxRate)
    {
        return 0;
    }
    return static_cast<int>(rate * (1.0 / Models::kSourceRate) * length + 0.5);
}

bool ImpulseResponseBank::Resample(const float* source, int length, double rate, float* target,
                                   int targetLength)
{
    if (source == nullptr || target == nullptr || length <= 0 || targetLength <= 0)
    {
        return false;
    }
    // soxr removes its own filter delay, so the first output sample is the first sample of the
    // resampled response; the one-shot call also flushes the filter's end.
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_LINEAR_PHASE);
    std::size_t produced = 0;
    const soxr_error_t error =
        soxr_oneshot(Models::kSourceRate, rate, 1, source, static_cast<std::size_t>(length), nullptr,
                     target, static_cast<std::size_t>(targetLength), &produced, &io, &quality,
                     nullptr);
    if (error != nullptr)
    {
        return false;
    }
    std::fill(target + std::min<std::size_t>(produced, static_cast<std::size_t>(targetLength)),
              target + targetLength, 0.0f);
    const auto scale = static_cast<float>(Models::kSourceRate / rate);
    for (int n = 0; n < targetLength; ++n)
    {
        target[n] *= scale;
    }
    return true;
}

bool ImpulseResponseBank::Load(double rate)
{
    int failures = 0;
    {
        // No preparation may read the slots while they change.
        auto slotsLock = mReverb.LockSlots();
        std::array<CacheEntry, kCacheEntries> cache{};
        for (int j = 0; j < kModelCount; ++j)
        {
            const Models::Model& model = Models::kModels[static_cast<std::size_t>(j)];
            ImpulseResponseSlot& slot = mSlots[static_cast<std::size_t>(j)];
            const float* builtIn[2] = {EmbeddedImpulseResponses::Channel(j, 0),
                                       EmbeddedImpulseResponses::Channel(j, 1)};
            const int target = TargetLength(model.length, rate);
            if (builtIn[0] == nullptr)
            {
                slot.SetChannelCount(model.channels);
                slot.SetLength(0);
                ++failures;
                continue;
            }
            if (target == model.length)
            {
                slot.ReferenceBuiltIn(builtIn, model.length, model.channels);
                continue;
            }
            if (!slot.SetChannelCount(model.channels) || slot.SetLength(target) == 0)
            {
                slot.SetLength(0);
                ++failures;
                continue;
            }
            bool failed = false;
            for (int ch = 0; ch < model.channels && !failed; ++ch)
            {
                float* destination = slot.OwnSamples(ch);
                for (CacheEntry& entry : cache)
                {
                    if (entry.source == builtIn[ch])
                    {
                        std::copy(entry.resampled, entry.resampled + target, destination);
                        break;
                    }
                    if (entry.source == nullptr)
                    {
                        entry = {builtIn[ch], destination};
                        failed = !Resample(builtIn[ch], model.length, rate, destination, target);
                        break;
                    }
                }
            }
            if (failed)
            {
                slot.SetLength(0);
                ++failures;
            }
        }
    }
    if (mCurrentModel >= 0)
    {
        mReverb.SelectModel(mSlots[static_cast<std::size_t>(mCurrentModel)]);
    }
    return failures == 0;
}

void ImpulseResponseBank::SelectModel(int model)
{
    model = std::clamp(model, 0, kModelCount - 1);
    if (model == mCurrentModel)
    {
        return;
    }
    mCurrentModel = model;
    mReverb.SelectModel(mSlots[static_cast<std::size_t>(model)]);
}

} // namespace Kestavo::Processor
