#include "reverb/ResampledModels.h"

#include "reverb/EmbeddedImpulseResponses.h"
#include "reverb/ImpulseResponseModels.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <soxr.h>
#include <thread>
#include <vector>

namespace Kestavo::Processor
{
namespace
{

namespace Models = ImpulseResponseModels;

} // namespace

int ResampledModels::TargetLength(int length, double rate) noexcept
{
    if (!(rate > 0.0) || rate > kMaxRate)
    {
        return 0;
    }
    return static_cast<int>(rate * (1.0 / Models::kSourceRate) * length + 0.5);
}

bool ResampledModels::Resample(const float* source, int length, double rate, float* target,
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

int ResampledModels::Length(int model) const noexcept
{
    if (model < 0 || model >= kModelCount)
    {
        return 0;
    }
    return mLengths[static_cast<std::size_t>(model)].load(std::memory_order_acquire);
}

bool ResampledModels::IsPrepared(int model) const noexcept
{
    return model >= 0 && model < kModelCount &&
           mPrepared[static_cast<std::size_t>(model)].load(std::memory_order_acquire);
}

const float* ResampledModels::Channel(int model, int channel) const noexcept
{
    if (model < 0 || model >= kModelCount || channel < 0 || channel > 1 || Length(model) == 0)
    {
        return nullptr;
    }
    return mChannels[static_cast<std::size_t>(model)][static_cast<std::size_t>(channel)]
        .As<float>();
}

std::shared_ptr<const ResampledModels> ResampledModels::Acquire(double rate)
{
    // One copy per rate for the whole process; its models are made by whoever needs them first.
    static std::mutex mutex;
    static std::map<double, std::weak_ptr<const ResampledModels>> live;
    std::lock_guard<std::mutex> lock(mutex);
    if (auto existing = live[rate].lock())
    {
        return existing;
    }
    auto models = std::make_shared<ResampledModels>(rate);
    live[rate] = models;
    return models;
}

bool ResampledModels::Prepare(int model) const
{
    if (model < 0 || model >= kModelCount)
    {
        return false;
    }
    const auto index = static_cast<std::size_t>(model);
    std::call_once(mOnce[index],
                   [this, model, index]
                   {
                       Build(model);
                       mPrepared[index].store(true, std::memory_order_release);
                   });
    return Length(model) > 0;
}

void ResampledModels::Build(int model) const
{
    const auto index = static_cast<std::size_t>(model);
    const Models::Model& source = Models::kModels[index];
    const int target = TargetLength(source.length, mRate);
    if (target <= 0 || EmbeddedImpulseResponses::Channel(model, 0) == nullptr)
    {
        return; // length stays 0: the model failed
    }
    for (int ch = 0; ch < source.channels; ++ch)
    {
        GrowableBlock& block = mChannels[index][static_cast<std::size_t>(ch)];
        if (!block.Resize(sizeof(float) * static_cast<std::size_t>(target)) ||
            !Resample(EmbeddedImpulseResponses::Channel(model, ch), source.length, mRate,
                      block.As<float>(), target))
        {
            return;
        }
    }
    mLengths[index].store(target, std::memory_order_release);
}

void ResampledModels::PrepareAll() const
{
    // Resampling every model is the costly part of a rate change without on-demand models:
    // share it among a few threads.
    std::atomic<int> next{0};
    auto work = [&]
    {
        for (int model = next++; model < kModelCount; model = next++)
        {
            Prepare(model);
        }
    };
    std::vector<std::thread> helpers;
    const unsigned helperCount = std::min(3u, std::thread::hardware_concurrency() / 2);
    try
    {
        // Room for every helper first: a vector growing while threads run could throw and
        // destroy them unjoined.
        helpers.reserve(helperCount);
        for (unsigned t = 0; t < helperCount; ++t)
        {
            helpers.emplace_back(work);
        }
    }
    catch (...)
    {
        // Fewer helpers (no memory or no thread); this thread still does the rest.
    }
    work();
    for (std::thread& helper : helpers)
    {
        helper.join();
    }
}

} // namespace Kestavo::Processor
