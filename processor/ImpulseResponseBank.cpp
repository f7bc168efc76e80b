/*
 * Keeps one impulse response slot per model filled for the current sample rate and hands the
 * chosen slot to the reverb. Load holds the reverb's slot lock while it points slots at the
 * built-in data or sizes them and queues a resampling job per channel. A few threads then work
 * through the jobs, and copies and failures are settled once they have joined. SelectModel and the
 * end of Load both pass a slot on, so the model index they share has to stay in step with what the
 * reverb was last given.
 */
#include "ImpulseResponseBank.h"

#include "EmbeddedImpulseResponses.h"
#include "ImpulseResponseModels.h"

#include <algorithm>
#include <atomic>
#include <soxr.h>
#include <system_error>
#include <thread>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

namespace Models = ImpulseResponseModels;

// Room for distinct sources. Once it is full, a further source finds neither a match nor a free
// entry and is simply resampled for itself.
constexpr int kCacheEntries = 45;

// Maps a built-in channel to the first destination it is resampled into. Entries fill from the
// front, so a null source marks the first free one and ends the search.
struct CacheEntry
{
    const float* source = nullptr;
    const float* resampled = nullptr;
};

} // namespace

ImpulseResponseBank::ImpulseResponseBank(bool withWorker)
    : mReverb(withWorker)
{
}

// Rounds to the nearest sample: a product of 1500.6 becomes 1501, one of 1500.4 becomes 1500. The
// negated comparison also turns a NaN rate into 0.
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
    const soxr_error_t error = soxr_oneshot(
        Models::kSourceRate, rate, 1, source, static_cast<std::size_t>(length), nullptr, target,
        static_cast<std::size_t>(targetLength), &produced, &io, &quality, nullptr);
    if (error != nullptr)
    {
        return false;
    }
    // Clears whatever soxr did not fill, so that no old samples remain in the tail.
    std::fill(target + std::min<std::size_t>(produced, static_cast<std::size_t>(targetLength)),
              target + targetLength, 0.0f);
    // Twice the rate gives twice as many samples, so each is halved; the convolution's sum then
    // keeps its gain.
    const auto scale = static_cast<float>(Models::kSourceRate / rate);
    for (int n = 0; n < targetLength; ++n)
    {
        target[n] *= scale;
    }
    return true;
}

// Returns false if at least one model failed; the other models are loaded all the same.
bool ImpulseResponseBank::Load(double rate)
{
    struct Job
    {
        int model;
        const float* source;
        int length;
        float* destination;
        int target;
        const float* copyOf; // a cache hit: copy this earlier destination instead
    };

    std::vector<Job> jobs;
    jobs.reserve(2 * kModelCount);
    std::array<bool, kModelCount> failed{};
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
            // Compares rounded lengths, not rates.
            if (builtIn[0] != nullptr && target == model.length)
            {
                // At the source rate the slot points at the module's own data: no copy.
                slot.ReferenceBuiltIn(builtIn, model.length, model.channels);
                continue;
            }
            if (builtIn[0] == nullptr || !slot.SetChannelCount(model.channels) ||
                slot.SetLength(target) == 0)
            {
                slot.SetLength(0);
                failed[static_cast<std::size_t>(j)] = true;
                continue;
            }
            for (int ch = 0; ch < model.channels; ++ch)
            {
                Job job{j, builtIn[ch], model.length, slot.OwnSamples(ch), target, nullptr};
                for (CacheEntry& entry : cache)
                {
                    if (entry.source == job.source)
                    {
                        // The match is by source pointer alone, so channels that share a source
                        // must also share a length: the copy takes this job's own target count.
                        job.copyOf = entry.resampled;
                        break;
                    }
                    if (entry.source == nullptr)
                    {
                        entry = {job.source, job.destination};
                        break;
                    }
                }
                jobs.push_back(job);
            }
        }

        // Resampling is the costly part of a rate change: share it among a few threads.
        std::atomic<std::size_t> next{0};
        // One char per job, because threads may write neighbouring chars at once, which the packed
        // bits of a bool vector would not allow.
        std::vector<char> jobFailed(jobs.size(), 0);
        auto work = [&]
        {
            // The atomic increment gives each index to exactly one thread.
            for (std::size_t i = next++; i < jobs.size(); i = next++)
            {
                const Job& job = jobs[i];
                if (job.copyOf == nullptr)
                {
                    jobFailed[i] =
                        Resample(job.source, job.length, rate, job.destination, job.target) ? 0 : 1;
                }
            }
        };
        std::vector<std::thread> helpers;
        // Eight hardware threads give 3 helpers, four give 2; an unknown count is reported as 0
        // and gives none.
        const unsigned helperCount = std::min(3u, std::thread::hardware_concurrency() / 2);
        for (unsigned t = 0; t < helperCount; ++t)
        {
            try
            {
                helpers.emplace_back(work);
            }
            catch (const std::system_error&)
            {
                break; // fewer helpers; this thread still does the rest
            }
        }
        work();
        for (std::thread& helper : helpers)
        {
            helper.join();
        }
        for (std::size_t i = 0; i < jobs.size(); ++i)
        {
            const Job& job = jobs[i];
            if (job.copyOf != nullptr)
            {
                // Copies wait until after the joins, as only then is the earlier destination fully
                // written.
                std::copy(job.copyOf, job.copyOf + job.target, job.destination);
            }
            if (jobFailed[i] != 0)
            {
                failed[static_cast<std::size_t>(job.model)] = true;
            }
        }
        for (int j = 0; j < kModelCount; ++j)
        {
            if (failed[static_cast<std::size_t>(j)])
            {
                // A failed model ends up with length 0 instead of a partly written response.
                mSlots[static_cast<std::size_t>(j)].SetLength(0);
            }
        }
    }
    // Passes the reloaded slot on directly, since this class's SelectModel returns early for an
    // unchanged index. A negative index means there is no selection to renew.
    if (mCurrentModel >= 0)
    {
        mReverb.SelectModel(mSlots[static_cast<std::size_t>(mCurrentModel)]);
    }
    return std::none_of(failed.begin(), failed.end(), [](bool f) { return f; });
}

void ImpulseResponseBank::SelectModel(int model)
{
    // Out-of-range requests go to the nearest model: -3 selects model 0.
    model = std::clamp(model, 0, kModelCount - 1);
    if (model == mCurrentModel)
    {
        return;
    }
    mCurrentModel = model;
    mReverb.SelectModel(mSlots[static_cast<std::size_t>(model)]);
}

} // namespace Kestavo::Processor
