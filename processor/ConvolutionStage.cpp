/*
 * Convolves two input channels with one segment of a mono or stereo impulse response, by direct
 * summation when the size is 0 and otherwise by partitioned FFT convolution with overlap-add.
 * Prepare must succeed first; it stores either the taps or the partition spectra. For each block,
 * ProcessBlock puts the input spectrum in a ring, sums the products of ring slots and filter
 * partitions, and transforms the sum back. AccumulateAhead may form the products of older blocks
 * between two ProcessBlock calls; mAheadNext and mAheadFormed carry that progress over to Finish.
 * Clear drops the signal state but keeps the filters.
 */
#include "ConvolutionStage.h"

#include "ComplexKernels.h"
#include "SplitRadixFft.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestavo::Processor
{
namespace
{

constexpr int kDirectChunk = 256;
// Holds the taps - 1 older samples that a convolution reaches back to, followed by one chunk of
// new input.
constexpr int kHistoryFloats = ConvolutionStage::kMaxDirectTaps - 1 + kDirectChunk;

bool AllocateZeroed(GrowableBlock& block, std::size_t bytes)
{
    if (!block.Resize(bytes))
    {
        return false;
    }
    if (bytes > 0)
    {
        std::memset(block.Data(), 0, bytes);
    }
    return true;
}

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

} // namespace

float* ConvolutionStage::Spectrum(GrowableBlock& block, int index) noexcept
{
    return block.As<float>() + static_cast<std::size_t>(index) * 2 * mFftSize;
}

const float* ConvolutionStage::Spectrum(const GrowableBlock& block, int index) const noexcept
{
    return block.As<float>() + static_cast<std::size_t>(index) * 2 * mFftSize;
}

bool ConvolutionStage::Prepare(const float* const* response, int channels, int responseLength,
                               int offset, int length, int fftSize)
{
    mResponseChannels = std::clamp(channels, 1, 2);
    mOffset = std::max(offset, 0);
    // An offset past the end of the response gives length 0 instead of a read outside it.
    mLength = std::clamp(length, 0, std::max(responseLength - mOffset, 0));
    mFftSize = fftSize;
    mPartitions = 0;
    // Indices outside the segment and channels the response lacks read as 0. This pads the last
    // partition and leaves the imaginary part empty for record 1 and for a mono response.
    auto sample = [&](int channel, int index) -> float
    {
        if (channel >= mResponseChannels || index < 0 || index >= mLength)
        {
            return 0.0f;
        }
        return response[channel][mOffset + index];
    };

    if (fftSize == 0)
    {
        mLength = std::min(mLength, kMaxDirectTaps);
        if (!AllocateZeroed(mTaps, sizeof(float) * 2 * kMaxDirectTaps) ||
            !AllocateZeroed(mHistory, sizeof(float) * 2 * kHistoryFloats))
        {
            return false;
        }
        for (int c = 0; c < mResponseChannels; ++c)
        {
            float* taps = mTaps.As<float>() + c * kMaxDirectTaps;
            for (int k = 0; k < mLength; ++k)
            {
                // Stored backwards, so that ProcessDirect walks taps and history in the same
                // direction. Taps h0, h1, h2 become h2, h1, h0, and the first output is h2 * x[-2]
                // + h1 * x[-1] + h0 * x[0].
                taps[k] = sample(c, mLength - 1 - k);
            }
        }
        return true;
    }

    if (!SplitRadixFft::IsSupportedSize(fftSize) || fftSize < 8)
    {
        return false;
    }
    SplitRadixFft::Init();
    const int block = fftSize / 2;
    // Rounds up: 150 samples in blocks of 64 give (150 + 63) / 64 = 3. At least one partition is
    // kept even for an empty segment, because the ring index is taken modulo this count.
    mPartitions = std::max(1, (mLength + block - 1) / block);
    const std::size_t spectrumBytes = sizeof(float) * 2 * static_cast<std::size_t>(fftSize);
    const std::size_t allBytes = spectrumBytes * static_cast<std::size_t>(mPartitions);
    const int records = mResponseChannels;
    for (int r = 0; r < 2; ++r)
    {
        const bool used = r < records;
        // A mono response carries both inputs through ring 0, so record 1 then needs neither
        // filters nor ring memory.
        if (!AllocateZeroed(mFilters[r], used ? allBytes : 0) ||
            !AllocateZeroed(mFilterFlags[r], used ? static_cast<std::size_t>(mPartitions) : 0) ||
            // Ring slots are written in full before their flags let anything read them.
            !mRings[r].Resize((r == 0 || !IsMonoResponse()) ? allBytes : 0) ||
            !AllocateZeroed(mRingFlags[r], static_cast<std::size_t>(mPartitions)))
        {
            return false;
        }
    }
    if (!AllocateZeroed(mOverlaps, sizeof(float) * 2 * block) ||
        !AllocateZeroed(mAccumulators, spectrumBytes * 2))
    {
        return false;
    }

    // The transform pair's factor of N is divided out of the filters once, so no scaling is needed
    // per block.
    const float scale = 1.0f / static_cast<float>(fftSize);
    for (int r = 0; r < records; ++r)
    {
        auto* flags = mFilterFlags[r].As<std::uint8_t>();
        for (int p = 0; p < mPartitions; ++p)
        {
            float* spectrum = Spectrum(mFilters[r], p);
            bool realPart = false;
            bool imagPart = false;
            // Only the first half of the slot is filled. The zeros left in the second half make
            // room for the convolution's tail, which would otherwise wrap round onto the start of
            // the block.
            for (int n = 0; n < block; ++n)
            {
                // Record 0 packs channel 0 as the real part and channel 1 as the imaginary part;
                // record 1 holds channel 1 alone, as a real signal.
                const float re = sample(r, p * block + n);
                const float im = sample(r + 1, p * block + n);
                realPart = realPart || std::fabs(re) > kResponseSilence;
                imagPart = imagPart || std::fabs(im) > kResponseSilence;
                spectrum[2 * n] = re * scale;
                spectrum[2 * n + 1] = im * scale;
            }
            // AccumulateStep skips partitions flagged 0, so their spectra can stay untransformed.
            // A 1 means that only the imaginary part is audible.
            flags[p] = realPart ? 2 : (imagPart ? 1 : 0);
            if (flags[p] != 0)
            {
                SplitRadixFft::Forward(spectrum, fftSize);
            }
        }
    }
    Clear();
    return true;
}

void ConvolutionStage::Clear() noexcept
{
    // The history belongs to the direct form, so it has to be cleared before the early return
    // below.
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
    mLastIdentical = false;
    // Work ahead starts at partition 1, because partition 0 is multiplied with the block that has
    // not arrived yet.
    mAheadNext[0] = mAheadNext[1] = 1;
    mAheadFormed[0] = mAheadFormed[1] = false;
}

void ConvolutionStage::ProcessDirect(const float* in0, const float* in1, int n, float* out0,
                                     float* out1) noexcept
{
    const int taps = mLength;
    // An empty segment passes the input through unchanged; it does not produce silence.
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
            const float* rev = mTaps.As<float>() + (IsMonoResponse() ? 0 : c) * kMaxDirectTaps;
            float* history = mHistory.As<float>() + c * kHistoryFloats;
            // The new samples go right behind the taps - 1 old ones, so history[i + taps - 1] is
            // the current input sample.
            std::memcpy(history + taps - 1, in[c] + done, sizeof(float) * chunk);
            float* y = out[c] + done;
            int i = 0;
            for (; i + 1 < chunk; i += 2)
            {
                double a = 0.0;
                double b = 0.0;
                for (int k = 0; k < taps; ++k)
                {
                    a += static_cast<double>(rev[k]) * history[i + k];
                    b += static_cast<double>(rev[k]) * history[i + 1 + k];
                }
                y[i] = static_cast<float>(a);
                y[i + 1] = static_cast<float>(b);
            }
            for (; i < chunk; ++i)
            {
                double a = 0.0;
                for (int k = 0; k < taps; ++k)
                {
                    a += static_cast<double>(rev[k]) * history[i + k];
                }
                y[i] = static_cast<float>(a);
            }
            // Keeps the last taps - 1 samples for the next chunk. The ranges can overlap when the
            // chunk is shorter than that, hence memmove.
            std::memmove(history, history + chunk, sizeof(float) * (taps - 1));
        }
        done += chunk;
    }
}

// Adds one partition's product to the accumulator and returns whether the accumulator now holds
// valid data. The first audible product overwrites the old contents, so the accumulator needs no
// clearing between blocks.
bool ConvolutionStage::AccumulateStep(int record, int partition, int ringBase, float* accumulator,
                                      bool initialised) noexcept
{
    // Partition p needs the block that came p blocks before ringBase. The second modulo handles
    // negative values: with 4 partitions, base 1 and partition 3, -2 becomes slot 2.
    const int slot = ((ringBase - partition) % mPartitions + mPartitions) % mPartitions;
    if (mFilterFlags[record].As<std::uint8_t>()[partition] == 0 ||
        mRingFlags[record].As<std::uint8_t>()[slot] == kSlotSilent)
    {
        return initialised;
    }
    const float* filter = Spectrum(mFilters[record], partition);
    const float* input = Spectrum(mRings[record], slot);
    if (initialised)
    {
        ComplexKernels::MultiplyAdd(filter, input, accumulator, mFftSize);
    }
    else
    {
        ComplexKernels::Multiply(filter, input, accumulator, mFftSize);
    }
    return true;
}

// Resumable: the argument is the highest partition to reach, not a number of further steps, so
// repeated calls with a growing target form each product once.
void ConvolutionStage::AccumulateAhead(int partitions) noexcept
{
    if (mFftSize == 0)
    {
        return;
    }
    const int last = std::min(partitions, mPartitions - 1);
    // Only a forecast that the next block will again have identical inputs. If it is wrong, Finish
    // forms all of record 1's products itself.
    const int records = IsMonoResponse() || mLastIdentical ? 1 : 2;
    for (int r = 0; r < records; ++r)
    {
        float* accumulator = mAccumulators.As<float>() + static_cast<std::size_t>(r) * 2 * mFftSize;
        for (; mAheadNext[r] <= last; ++mAheadNext[r])
        {
            // mPosition + 1 is where the next block will go. Since partitions here start at 1, the
            // slot about to be overwritten is not read.
            mAheadFormed[r] =
                AccumulateStep(r, mAheadNext[r], mPosition + 1, accumulator, mAheadFormed[r]);
        }
    }
}

void ConvolutionStage::Finish(int record, int ringBase, int& next, bool& formed,
                              float* accumulator) noexcept
{
    for (; next < mPartitions; ++next)
    {
        formed = AccumulateStep(record, next, ringBase, accumulator, formed);
    }
    // Partition 0 comes last, as it uses the block just loaded. If nothing audible was found, the
    // inverse transform is skipped and formed stays false for WriteOutput.
    formed = AccumulateStep(record, 0, ringBase, accumulator, formed);
    if (formed)
    {
        SplitRadixFft::Inverse(accumulator, mFftSize);
    }
}

// Takes one output channel from the real (part 0) or imaginary (part 1) half of the result. The
// first block is added to the saved overlap and the second becomes the next overlap; without a
// result, only the old overlap rings out.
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
    const int block = BlockSize();
    const int size = mFftSize;
    // The slot reused here holds the oldest block, which no partition reaches any more.
    mPosition = (mPosition + 1) % mPartitions;
    auto* flags0 = mRingFlags[0].As<std::uint8_t>();
    auto* flags1 = mRingFlags[1].As<std::uint8_t>();
    float* slot0 = Spectrum(mRings[0], mPosition);
    float* overlap0 = mOverlaps.As<float>();
    float* overlap1 = overlap0 + block;
    float* acc0 = mAccumulators.As<float>();
    float* acc1 = acc0 + 2 * size;

    auto load = [&](float* slot, const float* re, const float* im)
    {
        for (int n = 0; n < block; ++n)
        {
            slot[2 * n] = re[n];
            slot[2 * n + 1] = im != nullptr ? im[n] : 0.0f;
        }
        // Ring memory is not zeroed on allocation and still holds an old spectrum on reuse, so the
        // padding must be written each time.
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
        // The response is real here, so the products keep left in the real part and right in the
        // imaginary part.
        Finish(0, mPosition, mAheadNext[0], mAheadFormed[0], acc0);
        WriteOutput(acc0, mAheadFormed[0], 0, overlap0, out0);
        WriteOutput(acc0, mAheadFormed[0], 1, overlap1, out1);
        mAheadNext[0] = 1;
        mAheadFormed[0] = false;
        return;
    }

    // True when record 1's input in this slot differs from record 0's, including a silent right
    // beside an audible left.
    auto isDistinct = [&](int slot)
    {
        return flags1[slot] == kSlotOwn ||
               (flags1[slot] == kSlotSilent && flags0[slot] != kSlotSilent);
    };
    // The slot's old state must leave the count before its flags are overwritten; its new state is
    // counted below.
    if (isDistinct(mPosition))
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
            // Record 1 needs its own copy even though pair mode ignores it: once a later block
            // differs, Finish reads this slot for record 1.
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
    if (isDistinct(mPosition))
    {
        ++mDistinctSlots;
    }

    // With identical inputs everywhere in the delay line, record 0 (left + i right) times channel
    // 0's spectra gives both outputs at once.
    const bool pairMode = identical && mDistinctSlots == 0;
    Finish(0, mPosition, mAheadNext[0], mAheadFormed[0], acc0);
    WriteOutput(acc0, mAheadFormed[0], 0, overlap0, out0);
    if (pairMode)
    {
        WriteOutput(acc0, mAheadFormed[0], 1, overlap1, out1);
    }
    else
    {
        // Both modes keep the right channel's overlap as time-domain samples in overlap1, so
        // switching between them loses no tail.
        Finish(1, mPosition, mAheadNext[1], mAheadFormed[1], acc1);
        WriteOutput(acc1, mAheadFormed[1], 0, overlap1, out1);
    }
    mLastIdentical = pairMode;
    // Products formed ahead were for this block only. Any made for record 1 but not used in pair
    // mode are dropped here.
    mAheadNext[0] = mAheadNext[1] = 1;
    mAheadFormed[0] = mAheadFormed[1] = false;
}

} // namespace Kestavo::Processor
