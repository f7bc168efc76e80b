#include "reverb/ConvolutionStage.h"

#include "reverb/ComplexKernels.h"
#include "reverb/SplitRadixFft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <new>

namespace Kestavo::Processor
{
namespace
{

constexpr int kDirectChunk = 256;
constexpr int kHistoryLength = ConvolutionStage::kMaxDirectTaps - 1 + kDirectChunk;

bool AllocateZeroed(GrowableBlock& block, std::size_t bytes)
{
    return block.ResizeZeroed(bytes);
}

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}

const bool kHasAvx2 = HasAvx2();

bool IsSilent(const float* x, int n, float threshold) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        if (std::fabs(x[i]) > threshold)
        {
            return false;
        }
    }
    return true;
}

bool AreIdentical(const float* a, const float* b, int n, float threshold) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        if (std::fabs(a[i] - b[i]) > threshold)
        {
            return false;
        }
    }
    return true;
}

/** y[i] = sum over k of rev[k] * x[i + k], k ascending, in double precision: each output's sum
    runs in the same order as a scalar loop would, two outputs per SSE2 register. */
void DirectFir(const double* rev, int taps, const double* x, int count, float* y) noexcept
{
    int i = 0;
    for (; i + 7 < count; i += 8)
    {
        __m128d a = _mm_setzero_pd();
        __m128d b = _mm_setzero_pd();
        __m128d c = _mm_setzero_pd();
        __m128d d = _mm_setzero_pd();
        const double* at = x + i;
        for (int k = 0; k < taps; ++k)
        {
            const __m128d h = _mm_set1_pd(rev[k]);
            a = _mm_add_pd(a, _mm_mul_pd(h, _mm_loadu_pd(at + k)));
            b = _mm_add_pd(b, _mm_mul_pd(h, _mm_loadu_pd(at + k + 2)));
            c = _mm_add_pd(c, _mm_mul_pd(h, _mm_loadu_pd(at + k + 4)));
            d = _mm_add_pd(d, _mm_mul_pd(h, _mm_loadu_pd(at + k + 6)));
        }
        _mm_storel_pi(reinterpret_cast<__m64*>(y + i), _mm_cvtpd_ps(a));
        _mm_storel_pi(reinterpret_cast<__m64*>(y + i + 2), _mm_cvtpd_ps(b));
        _mm_storel_pi(reinterpret_cast<__m64*>(y + i + 4), _mm_cvtpd_ps(c));
        _mm_storel_pi(reinterpret_cast<__m64*>(y + i + 6), _mm_cvtpd_ps(d));
    }
    for (; i < count; ++i)
    {
        double sum = 0.0;
        for (int k = 0; k < taps; ++k)
        {
            sum += rev[k] * x[i + k];
        }
        y[i] = static_cast<float>(sum);
    }
}

/** DirectFir with four outputs per AVX2 register, sixteen at a time: each output's sum runs in
    the same order, so the outputs have the same bits. The rest goes through DirectFir. */
__attribute__((target("avx2"))) void DirectFirAvx2(const double* rev, int taps, const double* x,
                                                   int count, float* y) noexcept
{
    int i = 0;
    for (; i + 15 < count; i += 16)
    {
        __m256d a = _mm256_setzero_pd();
        __m256d b = _mm256_setzero_pd();
        __m256d c = _mm256_setzero_pd();
        __m256d d = _mm256_setzero_pd();
        const double* at = x + i;
        for (int k = 0; k < taps; ++k)
        {
            const __m256d h = _mm256_set1_pd(rev[k]);
            a = _mm256_add_pd(a, _mm256_mul_pd(h, _mm256_loadu_pd(at + k)));
            b = _mm256_add_pd(b, _mm256_mul_pd(h, _mm256_loadu_pd(at + k + 4)));
            c = _mm256_add_pd(c, _mm256_mul_pd(h, _mm256_loadu_pd(at + k + 8)));
            d = _mm256_add_pd(d, _mm256_mul_pd(h, _mm256_loadu_pd(at + k + 12)));
        }
        _mm_storeu_ps(y + i, _mm256_cvtpd_ps(a));
        _mm_storeu_ps(y + i + 4, _mm256_cvtpd_ps(b));
        _mm_storeu_ps(y + i + 8, _mm256_cvtpd_ps(c));
        _mm_storeu_ps(y + i + 12, _mm256_cvtpd_ps(d));
    }
    DirectFir(rev, taps, x + i, count - i, y + i);
}

} // namespace

float* ConvolutionStage::Spectrum(GrowableBlock& block, int index) noexcept
{
    return block.As<float>() + static_cast<std::size_t>(index) * 2 * mFftSize;
}

const float* ConvolutionStage::Spectrum(const GrowableBlock& block, int index) const noexcept
{
    return block.As<float>() + static_cast<std::size_t>(index) * 2 * mFftSize;
}

std::shared_ptr<const ConvolutionStage::Filter>
ConvolutionStage::BuildFilter(const float* const* response, int channels, int responseLength,
                              int offset, int length, int fftSize,
                              const std::function<bool()>& cancelled)
{
    std::shared_ptr<Filter> filter;
    try
    {
        filter = std::make_shared<Filter>();
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    Filter& f = *filter;
    f.responseChannels = std::clamp(channels, 1, 2);
    f.offset = std::max(offset, 0);
    f.length = std::clamp(length, 0, std::max(responseLength - f.offset, 0));
    f.fftSize = fftSize;
    f.partitions = 0;
    auto sample = [&](int channel, int index) -> float
    {
        if (channel >= f.responseChannels || index < 0 || index >= f.length)
        {
            return 0.0f;
        }
        return response[channel][f.offset + index];
    };

    if (fftSize == 0)
    {
        f.length = std::min(f.length, kMaxDirectTaps);
        if (!AllocateZeroed(f.taps, sizeof(double) * 2 * kMaxDirectTaps))
        {
            return nullptr;
        }
        for (int c = 0; c < f.responseChannels; ++c)
        {
            double* taps = f.taps.As<double>() + c * kMaxDirectTaps;
            for (int k = 0; k < f.length; ++k)
            {
                taps[k] = sample(c, f.length - 1 - k);
            }
        }
        return filter;
    }

    if (!SplitRadixFft::IsSupportedSize(fftSize) || fftSize < 8)
    {
        return nullptr;
    }
    SplitRadixFft::Init();
    const int block = fftSize / 2;
    f.partitions = std::max(1, (f.length + block - 1) / block);
    const std::size_t spectrumFloats = 2 * static_cast<std::size_t>(fftSize);
    const std::size_t allBytes =
        sizeof(float) * spectrumFloats * static_cast<std::size_t>(f.partitions);
    const int records = f.responseChannels;
    for (int r = 0; r < records; ++r)
    {
        if (!AllocateZeroed(f.spectra[r], allBytes) ||
            !AllocateZeroed(f.flags[r], static_cast<std::size_t>(f.partitions)))
        {
            return nullptr;
        }
    }

    const float scale = 1.0f / static_cast<float>(fftSize);
    for (int r = 0; r < records; ++r)
    {
        auto* flags = f.flags[r].As<std::uint8_t>();
        for (int p = 0; p < f.partitions; ++p)
        {
            if (cancelled && cancelled())
            {
                return nullptr;
            }
            float* spectrum =
                f.spectra[r].As<float>() + static_cast<std::size_t>(p) * spectrumFloats;
            bool realPart = false;
            bool imagPart = false;
            for (int n = 0; n < block; ++n)
            {
                const float re = sample(r, p * block + n);
                const float im = sample(r + 1, p * block + n);
                realPart = realPart || std::fabs(re) > kResponseSilence;
                imagPart = imagPart || std::fabs(im) > kResponseSilence;
                spectrum[2 * n] = re * scale;
                spectrum[2 * n + 1] = im * scale;
            }
            flags[p] = realPart ? 2 : (imagPart ? 1 : 0);
            if (flags[p] != 0)
            {
                SplitRadixFft::Forward(spectrum, fftSize);
            }
        }
    }
    return filter;
}

bool ConvolutionStage::Prepare(const float* const* response, int channels, int responseLength,
                               int offset, int length, int fftSize)
{
    return Prepare(BuildFilter(response, channels, responseLength, offset, length, fftSize));
}

bool ConvolutionStage::Prepare(std::shared_ptr<const Filter> filter)
{
    mFilter.reset();
    mFftSize = 0;
    mOffset = 0;
    mLength = 0;
    mPartitions = 0;
    mResponseChannels = 1;
    if (!filter)
    {
        return false;
    }
    const int fftSize = filter->fftSize;
    if (fftSize == 0)
    {
        if (!AllocateZeroed(mHistory, sizeof(double) * 2 * kHistoryLength))
        {
            return false;
        }
    }
    else
    {
        const int block = fftSize / 2;
        const std::size_t spectrumBytes = sizeof(float) * 2 * static_cast<std::size_t>(fftSize);
        const std::size_t allBytes = spectrumBytes * static_cast<std::size_t>(filter->partitions);
        const bool mono = filter->responseChannels == 1;
        for (int r = 0; r < 2; ++r)
        {
            // Zeroed although every slot is written before its flag lets anything read it: this
            // touches the pages here, so the first pass through the delay line takes no page
            // faults on the processing thread.
            if (!AllocateZeroed(mRings[r], (r == 0 || !mono) ? allBytes : 0) ||
                !AllocateZeroed(mRingFlags[r], static_cast<std::size_t>(filter->partitions)))
            {
                return false;
            }
        }
        if (!AllocateZeroed(mOverlaps, sizeof(float) * 2 * block) ||
            !AllocateZeroed(mAccumulators, spectrumBytes * 2) ||
            !AllocateZeroed(mNewest, spectrumBytes * 2))
        {
            return false;
        }
    }
    mFftSize = fftSize;
    mOffset = filter->offset;
    mLength = filter->length;
    mPartitions = filter->partitions;
    mResponseChannels = filter->responseChannels;
    mFilter = std::move(filter);
    Clear();
    return true;
}

void ConvolutionStage::Clear() noexcept
{
    if (mHistory.Size() > 0)
    {
        std::memset(mHistory.Data(), 0, mHistory.Size());
    }
    if (mFftSize == 0)
    {
        return;
    }
    // Silent flags make the old spectra unreachable, so the delay line itself needs no clearing.
    for (GrowableBlock& flags : mRingFlags)
    {
        if (flags.Size() > 0)
        {
            std::memset(flags.Data(), 0, flags.Size());
        }
    }
    std::memset(mOverlaps.Data(), 0, mOverlaps.Size());
    mPosition = 0;
    mDistinctSlots = 0;
    ResetAhead();
}

void ConvolutionStage::ResetAhead() noexcept
{
    mAheadNext[0] = mAheadNext[1] = 1;
    mAheadFormed[0] = mAheadFormed[1] = false;
    mEarlyFinished = false;
}

void ConvolutionStage::ProcessDirect(const float* in0, const float* in1, int n, float* out0,
                                     float* out1) noexcept
{
    const int taps = mLength;
    if (taps == 0)
    {
        std::memcpy(out0, in0, sizeof(float) * static_cast<std::size_t>(n));
        std::memcpy(out1, in1, sizeof(float) * static_cast<std::size_t>(n));
        return;
    }
    const float* in[2] = {in0, in1};
    float* out[2] = {out0, out1};
    for (int done = 0; done < n;)
    {
        const int chunk = std::min(kDirectChunk, n - done);
        for (int c = 0; c < 2; ++c)
        {
            const double* rev =
                mFilter->taps.As<double>() + (IsMonoResponse() ? 0 : c) * kMaxDirectTaps;
            double* history = mHistory.As<double>() + c * kHistoryLength;
            const float* x = in[c] + done;
            for (int i = 0; i < chunk; ++i)
            {
                history[taps - 1 + i] = x[i];
            }
            (kHasAvx2 ? &DirectFirAvx2 : &DirectFir)(rev, taps, history, chunk, out[c] + done);
            std::memmove(history, history + chunk, sizeof(double) * (taps - 1));
        }
        done += chunk;
    }
}

bool ConvolutionStage::AccumulateStep(int record, int partition, int ringBase, float* accumulator,
                                      bool initialised) noexcept
{
    const int slot = ((ringBase - partition) % mPartitions + mPartitions) % mPartitions;
    if (mFilter->flags[record].As<std::uint8_t>()[partition] == 0 ||
        mRingFlags[record].As<std::uint8_t>()[slot] == kSlotSilent)
    {
        return initialised;
    }
    const float* filter = Spectrum(mFilter->spectra[record], partition);
    const float* input = Spectrum(mRings[record], slot);
    if (kHasAvx2)
    {
        initialised ? ComplexKernels::MultiplyAddAvx2(filter, input, accumulator, mFftSize)
                    : ComplexKernels::MultiplyAvx2(filter, input, accumulator, mFftSize);
    }
    else if (initialised)
    {
        ComplexKernels::MultiplyAdd(filter, input, accumulator, mFftSize);
    }
    else
    {
        ComplexKernels::Multiply(filter, input, accumulator, mFftSize);
    }
    return true;
}

bool ConvolutionStage::IsDistinct(int slot) const noexcept
{
    const auto* flags0 = mRingFlags[0].As<std::uint8_t>();
    const auto* flags1 = mRingFlags[1].As<std::uint8_t>();
    return flags1[slot] == kSlotOwn || (flags1[slot] == kSlotSilent && flags0[slot] != kSlotSilent);
}

bool ConvolutionStage::EarlyPair() const noexcept
{
    if (IsMonoResponse())
    {
        return true;
    }
    // The slot after the newest is the one the next block replaces: it takes no part.
    const int next = (mPosition + 1) % mPartitions;
    return mDistinctSlots - (IsDistinct(next) ? 1 : 0) == 0;
}

void ConvolutionStage::FinishEarly(float* out0, float* out1, int frames) noexcept
{
    if (mFftSize == 0 || mEarlyFinished)
    {
        return;
    }
    mEarlyPair = EarlyPair();
    const int records = mEarlyPair ? 1 : 2;
    const std::size_t spectrumFloats = 2 * static_cast<std::size_t>(mFftSize);
    float* acc0 = mAccumulators.As<float>();
    for (int r = 0; r < records; ++r)
    {
        float* accumulator = acc0 + static_cast<std::size_t>(r) * spectrumFloats;
        for (; mAheadNext[r] < mPartitions; ++mAheadNext[r])
        {
            mAheadFormed[r] =
                AccumulateStep(r, mAheadNext[r], mPosition + 1, accumulator, mAheadFormed[r]);
        }
        if (mAheadFormed[r])
        {
            SplitRadixFft::Inverse(accumulator, mFftSize);
        }
        else
        {
            std::memset(accumulator, 0, sizeof(float) * spectrumFloats);
        }
    }
    mEarlyFinished = true;

    const int count = std::min(frames, BlockSize());
    const float* overlap0 = mOverlaps.As<float>();
    const float* overlap1 = overlap0 + BlockSize();
    const float* early1 = mEarlyPair ? acc0 + 1 : acc0 + spectrumFloats;
    for (int n = 0; n < count; ++n)
    {
        out0[n] = acc0[2 * n] + overlap0[n];
        out1[n] = early1[2 * n] + overlap1[n];
    }
}

bool ConvolutionStage::LoadNewest(const float* in0, const float* in1) noexcept
{
    const int block = BlockSize();
    const int size = mFftSize;
    mPosition = (mPosition + 1) % mPartitions;
    auto* flags0 = mRingFlags[0].As<std::uint8_t>();
    auto* flags1 = mRingFlags[1].As<std::uint8_t>();
    float* slot0 = Spectrum(mRings[0], mPosition);

    auto load = [&](float* slot, const float* re, const float* im)
    {
        for (int n = 0; n < block; ++n)
        {
            slot[2 * n] = re[n];
            slot[2 * n + 1] = im != nullptr ? im[n] : 0.0f;
        }
        std::memset(slot + size, 0, sizeof(float) * size);
        SplitRadixFft::Forward(slot, size);
    };

    const bool silent0 = IsSilent(in0, block, kInputSilence);
    const bool silent1 = IsSilent(in1, block, kInputSilence);

    if (IsMonoResponse())
    {
        // Both real inputs ride in one complex block: real part left, imaginary part right.
        if (silent0 && silent1)
        {
            flags0[mPosition] = kSlotSilent;
        }
        else
        {
            load(slot0, in0, in1);
            flags0[mPosition] = kSlotOwn;
        }
        return true;
    }

    if (IsDistinct(mPosition))
    {
        --mDistinctSlots;
    }
    const bool identical = AreIdentical(in0, in1, block, kInputSilence);
    float* slot1 = Spectrum(mRings[1], mPosition);
    if (silent0)
    {
        flags0[mPosition] = kSlotSilent;
    }
    else
    {
        load(slot0, in0, nullptr);
        flags0[mPosition] = kSlotOwn;
    }
    if (identical)
    {
        if (!silent0)
        {
            std::memcpy(slot1, slot0, sizeof(float) * 2 * size);
        }
        flags1[mPosition] = silent0 ? kSlotSilent : kSlotCopied;
    }
    else if (silent1)
    {
        flags1[mPosition] = kSlotSilent;
    }
    else
    {
        load(slot1, in1, nullptr);
        flags1[mPosition] = kSlotOwn;
    }
    if (IsDistinct(mPosition))
    {
        ++mDistinctSlots;
    }
    return identical;
}

void ConvolutionStage::ProcessNewest(const float* in0, const float* in1, float* out0, float* out1,
                                     int from) noexcept
{
    FinishEarly(nullptr, nullptr, 0);
    const bool identical = LoadNewest(in0, in1);
    const int block = BlockSize();
    const std::size_t spectrumFloats = 2 * static_cast<std::size_t>(mFftSize);

    // The newest block's share: one product per record. With identical inputs record 0 (channel
    // 0's response + i channel 1's) times the left spectrum gives both channels.
    const bool pair = identical;
    float* newest0 = mNewest.As<float>();
    for (int r = 0; r < (pair ? 1 : 2); ++r)
    {
        float* product = newest0 + static_cast<std::size_t>(r) * spectrumFloats;
        if (AccumulateStep(r, 0, mPosition, product, false))
        {
            SplitRadixFft::Inverse(product, mFftSize);
        }
        else
        {
            std::memset(product, 0, sizeof(float) * spectrumFloats);
        }
    }

    const float* early0 = mAccumulators.As<float>();
    const float* early1 = mEarlyPair ? early0 + 1 : early0 + spectrumFloats;
    const float* share1 = pair ? newest0 + 1 : newest0 + spectrumFloats;
    float* overlap0 = mOverlaps.As<float>();
    float* overlap1 = overlap0 + block;
    for (int n = std::max(from, 0); n < block; ++n)
    {
        out0[n] = newest0[2 * n];
        out1[n] = share1[2 * n];
    }
    for (int n = 0; n < block; ++n)
    {
        const int at = 2 * (block + n);
        overlap0[n] = early0[at] + newest0[at];
        overlap1[n] = early1[at] + share1[at];
    }
    ResetAhead();
}

void ConvolutionStage::Finish(int record, int ringBase, int& next, bool& formed,
                              float* accumulator) noexcept
{
    for (; next < mPartitions; ++next)
    {
        formed = AccumulateStep(record, next, ringBase, accumulator, formed);
    }
    formed = AccumulateStep(record, 0, ringBase, accumulator, formed);
    if (formed)
    {
        SplitRadixFft::Inverse(accumulator, mFftSize);
    }
}

void ConvolutionStage::WriteOutput(const float* timeDomain, bool formed, int part, float* overlap,
                                   float* out) noexcept
{
    const int block = BlockSize();
    if (!formed)
    {
        std::memcpy(out, overlap, sizeof(float) * block);
        std::memset(overlap, 0, sizeof(float) * block);
        return;
    }
    for (int n = 0; n < block; ++n)
    {
        out[n] = timeDomain[2 * n + part] + overlap[n];
        overlap[n] = timeDomain[2 * (block + n) + part];
    }
}

void ConvolutionStage::ProcessBlock(const float* in0, const float* in1, float* out0,
                                    float* out1) noexcept
{
    const bool identical = LoadNewest(in0, in1);
    const int block = BlockSize();
    float* overlap0 = mOverlaps.As<float>();
    float* overlap1 = overlap0 + block;
    float* acc0 = mAccumulators.As<float>();
    float* acc1 = acc0 + 2 * mFftSize;

    // With a mono response, or identical inputs everywhere in the delay line, record 0 (left +
    // i right, or channel 0's response + i channel 1's) gives both outputs at once.
    const bool pairMode = IsMonoResponse() || (identical && mDistinctSlots == 0);
    Finish(0, mPosition, mAheadNext[0], mAheadFormed[0], acc0);
    WriteOutput(acc0, mAheadFormed[0], 0, overlap0, out0);
    if (pairMode)
    {
        WriteOutput(acc0, mAheadFormed[0], 1, overlap1, out1);
    }
    else
    {
        Finish(1, mPosition, mAheadNext[1], mAheadFormed[1], acc1);
        WriteOutput(acc1, mAheadFormed[1], 0, overlap1, out1);
    }
    ResetAhead();
}

} // namespace Kestavo::Processor
