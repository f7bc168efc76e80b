#include "reverb/ConvolutionStage.h"

#include "VectorTargets.h"
#include "reverb/ComplexKernels.h"
#include "reverb/InterleavedLanes.h"
#include "reverb/SplitRadixFft.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <mutex>
#include <new>
#include <vector>

namespace Kestavo::Processor
{

struct HalfSpectrumOrder
{
    int kept = 0;            // N/2 + 1: frequencies 0 to N/2
    int stride = 0;          // complex values per half: kept, rounded up to groups of four
    int* keptAt = nullptr;   // position of frequency k (ascending positions)
    int* mirrorAt = nullptr; // position of frequency N - k, or -1 for 0 and N/2
};

namespace
{

// The orders of the sizes that keep half spectra, in storage of the module's own: built once
// per size and process and never destroyed (an engine's worker may still read one while the
// process exits), with nothing on the heap that unloading the module would leave behind.
constexpr int kHalfSizes = 4; // kHalfSpectrumMinSize (4096) to SplitRadixFft::kMaxSize (32768)
static_assert(ConvolutionStage::kHalfSpectrumMinSize << (kHalfSizes - 1) ==
              SplitRadixFft::kMaxSize);

constexpr std::size_t OrderInts(int index)
{
    // keptAt and mirrorAt of every size before `index`.
    std::size_t ints = 0;
    for (int i = 0; i < index; ++i)
    {
        ints += 2 * static_cast<std::size_t>((ConvolutionStage::kHalfSpectrumMinSize << i) / 2 + 1);
    }
    return ints;
}

int gOrderInts[OrderInts(kHalfSizes)];
HalfSpectrumOrder gOrders[kHalfSizes];

/** Fills `order` for `size`'s transform, found by transforming a unit delay (whose spectrum at
    k is e^(-2 pi i k / N)); false when it is not a permutation or a real block's spectrum is
    not exactly conjugate-symmetric in it, so that such a size keeps whole spectra. */
bool FindHalfSpectrumOrder(int size, HalfSpectrumOrder& order)
{
    GrowableBlock block;
    if (!block.ResizeZeroed(sizeof(float) * 2 * static_cast<std::size_t>(size)))
    {
        return false;
    }
    float* data = block.As<float>();
    data[2] = 1.0f;
    SplitRadixFft::Forward(data, size);
    std::vector<int> positionOf(static_cast<std::size_t>(size), -1);
    for (int p = 0; p < size; ++p)
    {
        const double angle = std::atan2(-static_cast<double>(data[2 * p + 1]), data[2 * p]);
        constexpr double kTwoPi = 6.283185307179586476925286766559;
        const long k = (std::lround(angle * size / kTwoPi) % size + size) % size;
        if (positionOf[static_cast<std::size_t>(k)] != -1)
        {
            return false;
        }
        positionOf[static_cast<std::size_t>(k)] = p;
    }
    std::vector<int> frequencyAt(static_cast<std::size_t>(size));
    for (int k = 0; k < size; ++k)
    {
        frequencyAt[static_cast<std::size_t>(positionOf[static_cast<std::size_t>(k)])] = k;
    }
    int kept = 0;
    for (int p = 0; p < size; ++p)
    {
        const int k = frequencyAt[static_cast<std::size_t>(p)];
        if (k <= size / 2)
        {
            order.keptAt[kept] = p;
            order.mirrorAt[kept] =
                k == 0 || k == size / 2 ? -1 : positionOf[static_cast<std::size_t>(size - k)];
            ++kept;
        }
    }

    // A real block of noise: the mirrors must hold the conjugates bit for bit.
    std::memset(data, 0, block.Size());
    std::uint32_t seed = 0x2545f491u;
    for (int n = 0; n < size / 2; ++n)
    {
        seed = seed * 1664525u + 1013904223u;
        data[2 * n] = static_cast<float>(static_cast<std::int32_t>(seed)) * 4.656613e-10f;
    }
    SplitRadixFft::Forward(data, size);
    for (int i = 0; i < kept; ++i)
    {
        const int mirror = order.mirrorAt[i];
        if (mirror < 0)
        {
            continue;
        }
        const float* at = data + 2 * order.keptAt[i];
        const float conjugate[2] = {at[0], -at[1]};
        if (std::memcmp(conjugate, data + 2 * mirror, sizeof(conjugate)) != 0)
        {
            return false;
        }
    }
    return kept == order.kept;
}

/** The order for a power-of-two `size`, found once per process; null where half spectra do not
    hold. @thread any but audio (the first call per size builds it) */
const HalfSpectrumOrder* HalfSpectrumOrderFor(int size)
{
    static std::once_flag once[kHalfSizes];
    static bool found[kHalfSizes] = {};
    const int index = __builtin_ctz(static_cast<unsigned>(size)) -
                      __builtin_ctz(static_cast<unsigned>(ConvolutionStage::kHalfSpectrumMinSize));
    if (index < 0 || index >= kHalfSizes)
    {
        return nullptr;
    }
    std::call_once(once[index],
                   [index, size]
                   {
                       HalfSpectrumOrder& order = gOrders[index];
                       order.kept = size / 2 + 1;
                       order.stride = (order.kept + 3) / 4 * 4;
                       order.keptAt = gOrderInts + OrderInts(index);
                       order.mirrorAt = order.keptAt + order.kept;
                       try
                       {
                           found[index] = FindHalfSpectrumOrder(size, order);
                       }
                       catch (const std::bad_alloc&)
                       {
                           // Whole spectra then.
                       }
                   });
    return found[index] ? &gOrders[index] : nullptr;
}

/** The values of a whole spectrum at frequencies 0 to N/2 into `compact`, and with `mirrors` those
    at their mirrors after them (the layout Scatter reads). */
void Gather(const HalfSpectrumOrder& order, const float* whole, float* compact,
            bool mirrors) noexcept
{
    float* mirrored = compact + 2 * order.stride;
    for (int i = 0; i < order.kept; ++i)
    {
        const float* at = whole + 2 * order.keptAt[static_cast<std::size_t>(i)];
        compact[2 * i] = at[0];
        compact[2 * i + 1] = at[1];
        const int mirror = order.mirrorAt[static_cast<std::size_t>(i)];
        if (mirrors && mirror >= 0)
        {
            mirrored[2 * i] = whole[2 * mirror];
            mirrored[2 * i + 1] = whole[2 * mirror + 1];
        }
    }
}

/** A compact spectrum (frequencies 0 to N/2, then their mirrors) in the transform's order. */
void Scatter(const HalfSpectrumOrder& order, const float* compact, float* whole) noexcept
{
    const float* mirrors = compact + 2 * order.stride;
    for (int i = 0; i < order.kept; ++i)
    {
        const int at = order.keptAt[static_cast<std::size_t>(i)];
        whole[2 * at] = compact[2 * i];
        whole[2 * at + 1] = compact[2 * i + 1];
        const int mirror = order.mirrorAt[static_cast<std::size_t>(i)];
        if (mirror >= 0)
        {
            whole[2 * mirror] = mirrors[2 * i];
            whole[2 * mirror + 1] = mirrors[2 * i + 1];
        }
    }
}

constexpr int kDirectChunk = 256;
constexpr int kHistoryLength = ConvolutionStage::kMaxDirectTaps - 1 + kDirectChunk;

bool AllocateZeroed(GrowableBlock& block, std::size_t bytes)
{
    return block.ResizeZeroed(bytes);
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

/** DirectFir with eight outputs per AVX-512 register, thirty-two at a time, each output's sum in
    the same order. The rest goes through DirectFirAvx2. (The zero-masked conversion with every
    lane set is the plain one; GCC warns on the plain intrinsic's undefined pass-through.) */
VELTRANE_AVX512_TARGET void DirectFirAvx512(const double* rev, int taps, const double* x, int count,
                                            float* y) noexcept
{
    int i = 0;
    for (; i + 31 < count; i += 32)
    {
        __m512d a = _mm512_setzero_pd();
        __m512d b = _mm512_setzero_pd();
        __m512d c = _mm512_setzero_pd();
        __m512d d = _mm512_setzero_pd();
        const double* at = x + i;
        for (int k = 0; k < taps; ++k)
        {
            const __m512d h = _mm512_set1_pd(rev[k]);
            a = _mm512_add_pd(a, _mm512_mul_pd(h, _mm512_loadu_pd(at + k)));
            b = _mm512_add_pd(b, _mm512_mul_pd(h, _mm512_loadu_pd(at + k + 8)));
            c = _mm512_add_pd(c, _mm512_mul_pd(h, _mm512_loadu_pd(at + k + 16)));
            d = _mm512_add_pd(d, _mm512_mul_pd(h, _mm512_loadu_pd(at + k + 24)));
        }
        _mm256_storeu_ps(y + i, _mm512_maskz_cvtpd_ps(0xff, a));
        _mm256_storeu_ps(y + i + 8, _mm512_maskz_cvtpd_ps(0xff, b));
        _mm256_storeu_ps(y + i + 16, _mm512_maskz_cvtpd_ps(0xff, c));
        _mm256_storeu_ps(y + i + 24, _mm512_maskz_cvtpd_ps(0xff, d));
    }
    DirectFirAvx2(rev, taps, x + i, count - i, y + i);
}

/** Product into (or added to) `out` over `count` complex values, with b or its conjugates. */
void MultiplyStep(const float* a, const float* b, float* out, int count, bool add,
                  bool conjugate) noexcept
{
    namespace K = ComplexKernels;
    if (kHasAvx512)
    {
        conjugate
            ? (add ? K::MultiplyAddConjugateAvx512 : K::MultiplyConjugateAvx512)(a, b, out, count)
            : (add ? K::MultiplyAddAvx512 : K::MultiplyAvx512)(a, b, out, count);
    }
    else if (kHasAvx2)
    {
        conjugate ? (add ? K::MultiplyAddConjugateAvx2 : K::MultiplyConjugateAvx2)(a, b, out, count)
                  : (add ? K::MultiplyAddAvx2 : K::MultiplyAvx2)(a, b, out, count);
    }
    else
    {
        conjugate ? (add ? K::MultiplyAddConjugate : K::MultiplyConjugate)(a, b, out, count)
                  : (add ? K::MultiplyAdd : K::Multiply)(a, b, out, count);
    }
}

} // namespace

float* ConvolutionStage::Slot(GrowableBlock& ring, int index) noexcept
{
    return ring.As<float>() + static_cast<std::size_t>(index) * mSlotFloats;
}

const float* ConvolutionStage::FilterSpectrum(int record, int partition) const noexcept
{
    return mFilter->spectra[record].As<float>() +
           static_cast<std::size_t>(partition) * static_cast<std::size_t>(mFilter->spectrumFloats);
}

std::shared_ptr<const ConvolutionStage::Filter>
ConvolutionStage::BuildFilter(const float* const* response, int channels, int responseLength,
                              int offset, int length, int fftSize,
                              const std::function<bool()>& cancelled, bool halfSpectra)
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
    // Only a stereo response's input blocks are real (a mono one carries both inputs in one).
    f.half = halfSpectra && f.responseChannels == 2 && fftSize >= kHalfSpectrumMinSize
                 ? HalfSpectrumOrderFor(fftSize)
                 : nullptr;
    f.spectrumFloats = f.half != nullptr ? 4 * f.half->stride : 2 * fftSize;
    const std::size_t spectrumFloats = 2 * static_cast<std::size_t>(fftSize);
    const std::size_t allBytes = sizeof(float) * static_cast<std::size_t>(f.spectrumFloats) *
                                 static_cast<std::size_t>(f.partitions);
    const int records = f.responseChannels;
    for (int r = 0; r < records; ++r)
    {
        if (!AllocateZeroed(f.spectra[r], allBytes) ||
            !AllocateZeroed(f.flags[r], static_cast<std::size_t>(f.partitions)))
        {
            return nullptr;
        }
    }
    GrowableBlock whole; // half spectra: each partition's whole spectrum before it is split
    if (f.half != nullptr && !whole.Resize(sizeof(float) * spectrumFloats))
    {
        return nullptr;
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
            float* stored =
                f.spectra[r].As<float>() +
                static_cast<std::size_t>(p) * static_cast<std::size_t>(f.spectrumFloats);
            float* spectrum = f.half != nullptr ? whole.As<float>() : stored;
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
            if (f.half != nullptr)
            {
                std::memset(spectrum + fftSize, 0, sizeof(float) * fftSize);
            }
            flags[p] = realPart ? 2 : (imagPart ? 1 : 0);
            if (flags[p] == 0)
            {
                continue;
            }
            SplitRadixFft::Forward(spectrum, fftSize);
            if (f.half != nullptr)
            {
                Gather(*f.half, spectrum, stored, true);
            }
        }
    }
    return filter;
}

bool ConvolutionStage::Prepare(const float* const* response, int channels, int responseLength,
                               int offset, int length, int fftSize, bool splitShares)
{
    return Prepare(BuildFilter(response, channels, responseLength, offset, length, fftSize),
                   splitShares);
}

bool ConvolutionStage::Prepare(std::shared_ptr<const Filter> filter, bool splitShares)
{
    mFilter.reset();
    mHalf = nullptr;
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
        const HalfSpectrumOrder* half = filter->half;
        const std::size_t spectrumBytes = sizeof(float) * 2 * static_cast<std::size_t>(fftSize);
        mSlotFloats = half != nullptr ? 2 * static_cast<std::size_t>(half->stride)
                                      : 2 * static_cast<std::size_t>(fftSize);
        mAccumulatorFloats = static_cast<std::size_t>(filter->spectrumFloats);
        const std::size_t allBytes =
            sizeof(float) * mSlotFloats * static_cast<std::size_t>(filter->partitions);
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
        // With half spectra mTransform takes a whole spectrum (or the newest share's compact
        // product); the newest share's room only where it is asked for.
        if (!AllocateZeroed(mOverlaps, sizeof(float) * 2 * block) ||
            !AllocateZeroed(mAccumulators, sizeof(float) * 2 * mAccumulatorFloats) ||
            !AllocateZeroed(mTransform, half != nullptr ? sizeof(float) * mAccumulatorFloats : 0) ||
            !AllocateZeroed(mNewest, splitShares ? spectrumBytes * 2 : 0))
        {
            return false;
        }
        mHalf = half;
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
            (kHasAvx512 ? &DirectFirAvx512
             : kHasAvx2 ? &DirectFirAvx2
                        : &DirectFir)(rev, taps, history, chunk, out[c] + done);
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
    const float* filter = FilterSpectrum(record, partition);
    const float* input = Slot(mRings[record], slot);
    if (mHalf == nullptr)
    {
        MultiplyStep(filter, input, accumulator, mFftSize, initialised, false);
        return true;
    }
    // Frequencies 0 to N/2 with the stored values, their mirrors with the conjugates.
    const int stride = mHalf->stride;
    MultiplyStep(filter, input, accumulator, stride, initialised, false);
    MultiplyStep(filter + 2 * stride, input, accumulator + 2 * stride, stride, initialised, true);
    return true;
}

const float* ConvolutionStage::ToTimeDomain(float* accumulator) noexcept
{
    if (mHalf == nullptr)
    {
        SplitRadixFft::Inverse(accumulator, mFftSize);
        return accumulator;
    }
    float* whole = mTransform.As<float>();
    Scatter(*mHalf, accumulator, whole);
    SplitRadixFft::Inverse(whole, mFftSize);
    return whole;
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
        // The record's accumulator then holds the older share in the time domain (a half
        // spectra accumulator has room for a whole one).
        float* accumulator = acc0 + static_cast<std::size_t>(r) * mAccumulatorFloats;
        for (; mAheadNext[r] < mPartitions; ++mAheadNext[r])
        {
            mAheadFormed[r] =
                AccumulateStep(r, mAheadNext[r], mPosition + 1, accumulator, mAheadFormed[r]);
        }
        if (!mAheadFormed[r])
        {
            std::memset(accumulator, 0, sizeof(float) * spectrumFloats);
            continue;
        }
        const float* time = ToTimeDomain(accumulator);
        if (time != accumulator)
        {
            std::memcpy(accumulator, time, sizeof(float) * spectrumFloats);
        }
    }
    mEarlyFinished = true;

    const int count = std::min(frames, BlockSize());
    const float* overlap0 = mOverlaps.As<float>();
    const float* overlap1 = overlap0 + BlockSize();
    const float* early1 = mEarlyPair ? acc0 + 1 : acc0 + mAccumulatorFloats;
    if (kHasAvx512)
    {
        InterleavedLanes::TakeEvenAddAvx512(acc0, overlap0, out0, count);
        InterleavedLanes::TakeEvenAddAvx512(early1, overlap1, out1, count);
        return;
    }
    for (int n = 0; n < count; ++n)
    {
        out0[n] = acc0[2 * n] + overlap0[n];
        out1[n] = early1[2 * n] + overlap1[n];
    }
}

void ConvolutionStage::Transform(float* slot, const float* re, const float* im) noexcept
{
    // The block, zero-padded to N, and its spectrum; with half spectra (real blocks) the slot
    // takes the values at frequencies 0 to N/2.
    const int block = BlockSize();
    float* whole = mHalf != nullptr ? mTransform.As<float>() : slot;
    if (kHasAvx512)
    {
        InterleavedLanes::InterleaveAvx512(re, im, whole, block);
    }
    else
    {
        for (int n = 0; n < block; ++n)
        {
            whole[2 * n] = re[n];
            whole[2 * n + 1] = im != nullptr ? im[n] : 0.0f;
        }
    }
    std::memset(whole + mFftSize, 0, sizeof(float) * mFftSize);
    SplitRadixFft::Forward(whole, mFftSize);
    if (mHalf != nullptr)
    {
        Gather(*mHalf, whole, slot, false);
    }
}

bool ConvolutionStage::LoadNewest(const float* in0, const float* in1) noexcept
{
    const int block = BlockSize();
    mPosition = (mPosition + 1) % mPartitions;
    auto* flags0 = mRingFlags[0].As<std::uint8_t>();
    auto* flags1 = mRingFlags[1].As<std::uint8_t>();
    float* slot0 = Slot(mRings[0], mPosition);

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
            Transform(slot0, in0, in1);
            flags0[mPosition] = kSlotOwn;
        }
        return true;
    }

    if (IsDistinct(mPosition))
    {
        --mDistinctSlots;
    }
    const bool identical = AreIdentical(in0, in1, block, kInputSilence);
    float* slot1 = Slot(mRings[1], mPosition);
    if (silent0)
    {
        flags0[mPosition] = kSlotSilent;
    }
    else
    {
        Transform(slot0, in0, nullptr);
        flags0[mPosition] = kSlotOwn;
    }
    if (identical)
    {
        if (!silent0)
        {
            std::memcpy(slot1, slot0, sizeof(float) * mSlotFloats);
        }
        flags1[mPosition] = silent0 ? kSlotSilent : kSlotCopied;
    }
    else if (silent1)
    {
        flags1[mPosition] = kSlotSilent;
    }
    else
    {
        Transform(slot1, in1, nullptr);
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
        float* share = newest0 + static_cast<std::size_t>(r) * spectrumFloats;
        // With half spectra the product is compact: formed in mTransform, then put in the
        // transform's order.
        float* product = mHalf != nullptr ? mTransform.As<float>() : share;
        if (!AccumulateStep(r, 0, mPosition, product, false))
        {
            std::memset(share, 0, sizeof(float) * spectrumFloats);
            continue;
        }
        if (mHalf != nullptr)
        {
            Scatter(*mHalf, product, share);
        }
        SplitRadixFft::Inverse(share, mFftSize);
    }

    const float* early0 = mAccumulators.As<float>();
    const float* early1 = mEarlyPair ? early0 + 1 : early0 + mAccumulatorFloats;
    const float* share1 = pair ? newest0 + 1 : newest0 + spectrumFloats;
    float* overlap0 = mOverlaps.As<float>();
    float* overlap1 = overlap0 + block;
    if (kHasAvx512)
    {
        const int start = std::max(from, 0);
        if (start < block)
        {
            InterleavedLanes::TakeEvenAvx512(newest0 + 2 * start, out0 + start, block - start);
            InterleavedLanes::TakeEvenAvx512(share1 + 2 * start, out1 + start, block - start);
        }
        InterleavedLanes::SumEvenAvx512(early0 + 2 * block, newest0 + 2 * block, overlap0, block);
        InterleavedLanes::SumEvenAvx512(early1 + 2 * block, share1 + 2 * block, overlap1, block);
    }
    else
    {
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
    }
    ResetAhead();
}

const float* ConvolutionStage::Finish(int record, int ringBase, int& next, bool& formed,
                                      float* accumulator) noexcept
{
    for (; next < mPartitions; ++next)
    {
        formed = AccumulateStep(record, next, ringBase, accumulator, formed);
    }
    formed = AccumulateStep(record, 0, ringBase, accumulator, formed);
    return formed ? ToTimeDomain(accumulator) : accumulator;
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
    if (kHasAvx512)
    {
        InterleavedLanes::TakeEvenAddAvx512(timeDomain + part, overlap, out, block);
        InterleavedLanes::TakeEvenAvx512(timeDomain + 2 * block + part, overlap, block);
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
    float* acc1 = acc0 + mAccumulatorFloats;

    // With a mono response, or identical inputs everywhere in the delay line, record 0 (left +
    // i right, or channel 0's response + i channel 1's) gives both outputs at once. Record 0's
    // time domain is used up before record 1's is formed (both may be mTransform).
    const bool pairMode = IsMonoResponse() || (identical && mDistinctSlots == 0);
    const float* time0 = Finish(0, mPosition, mAheadNext[0], mAheadFormed[0], acc0);
    WriteOutput(time0, mAheadFormed[0], 0, overlap0, out0);
    if (pairMode)
    {
        WriteOutput(time0, mAheadFormed[0], 1, overlap1, out1);
    }
    else
    {
        const float* time1 = Finish(1, mPosition, mAheadNext[1], mAheadFormed[1], acc1);
        WriteOutput(time1, mAheadFormed[1], 0, overlap1, out1);
    }
    ResetAhead();
}

} // namespace Kestavo::Processor
