#include "reverb/ImpulseResponseBank.h"

#include "reverb/EmbeddedImpulseResponses.h"
#include "reverb/ImpulseResponseModels.h"
#include "reverb/ResampledModels.h"

#include <algorithm>
#include <soxr.h>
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
    // resampled response; once the input is used up, calls without input flush the filter's end.
    // The input goes in pieces: handed over whole, soxr grows its internal queue step by step and
    // copies it each time, which is several times slower than the resampling itself.
    constexpr std::size_t kPiece = 8192;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_LINEAR_PHASE);
    soxr_error_t error = nullptr;
    soxr_t resampler = soxr_create(Models::kSourceRate, rate, 1, &error, &io, &quality, nullptr);
    if (error != nullptr)
    {
        return false;
    }
    const auto inputLength = static_cast<std::size_t>(length);
    const auto outputLength = static_cast<std::size_t>(targetLength);
    std::size_t consumed = 0;
    std::size_t produced = 0;
    while (produced < outputLength)
    {
        const std::size_t piece = std::min(kPiece, inputLength - consumed);
        std::size_t taken = 0;
        std::size_t given = 0;
        error = soxr_process(resampler, piece > 0 ? source + consumed : nullptr, piece,
                             piece > 0 ? &taken : nullptr, target + produced,
                             outputLength - produced, &given);
        consumed += taken;
        produced += given;
        if (error != nullptr || (taken == 0 && given == 0))
        {
            break; // an error, or the flushed end
        }
    }
    soxr_delete(resampler);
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

bool ImpulseResponseBank::LoadSlot(ImpulseResponseSlot& slot, int model, double rate,
                                   const ResampledModels* resampled)
{
    const Models::Model& source = Models::kModels[static_cast<std::size_t>(model)];
    const int target = TargetLength(source.length, rate);
    if (target == source.length && EmbeddedImpulseResponses::Channel(model, 0) != nullptr)
    {
        // At the source rate the slot points at the module's own data: no copy.
        const float* builtIn[2] = {EmbeddedImpulseResponses::Channel(model, 0),
                                   EmbeddedImpulseResponses::Channel(model, 1)};
        slot.ReferenceBuiltIn(builtIn, source.length, source.channels);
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
    slot.ReferenceBuiltIn(channels, target, source.channels);
    return true;
}

bool ImpulseResponseBank::Load(double rate)
{
    // Above the highest rate every target length is 0: nothing to resample.
    std::shared_ptr<const ResampledModels> resampled;
    const bool resampling = std::any_of(Models::kModels.begin(), Models::kModels.end(),
                                        [rate](const Models::Model& model)
                                        {
                                            const int target = TargetLength(model.length, rate);
                                            return target > 0 && target != model.length;
                                        });
    if (resampling)
    {
        try
        {
            resampled = ResampledModels::Acquire(rate);
        }
        catch (...)
        {
            // Out of memory (or threads): every model that needs resampling stays empty.
            resampled.reset();
        }
    }
    int failures = 0;
    {
        // No preparation may read the slots while they change.
        auto slotsLock = mReverb.LockSlots();
        for (int j = 0; j < kModelCount; ++j)
        {
            ImpulseResponseSlot& slot = mSlots[static_cast<std::size_t>(j)];
            try
            {
                if (!LoadSlot(slot, j, rate, resampled.get()))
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
