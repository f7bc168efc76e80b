#pragma once

#include "reverb/GrowableBlock.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Kestavo::Processor
{

/** Where a transform size's frequencies 0 to N/2 and their mirrors lie in the transform's order
    (built once per size and process, read-only after). */
struct HalfSpectrumOrder;

/**
 * One segment [offset, offset + length) of an impulse response, convolved with a stereo input.
 *
 * A direct stage (FFT size 0) is a FIR over at most a few dozen taps, computed in double precision.
 * An FFT stage is uniformly partitioned overlap-add with a frequency-domain delay line: blocks of
 * N/2 input samples give N/2 output samples each. The stage's own delay (its segment offset) is
 * applied by the caller, which primes the output with that many samples of silence.
 *
 * The response is mono (one channel, both inputs convolved with it; two real inputs then share one
 * complex transform) or stereo (input channel c with response channel c; when the two inputs are
 * identical one transform and one product give both outputs).
 *
 * A stereo response's stages of kHalfSpectrumMinSize points and more keep each input block's
 * spectrum at half length. The input blocks are real, and this transform gives a real block an
 * exactly conjugate-symmetric spectrum (the value at frequency N - k has the bits of the
 * conjugate of the value at k), so the delay line holds frequencies 0 to N/2 only; the filter
 * then holds its values at those frequencies and at their mirrors, and the products at the
 * mirrors are formed with the conjugates: the same products, the same bits, half the delay line.
 *
 * The filter data (the taps, or the partition spectra with their flags) is a Filter of its own:
 * immutable once built, it may be shared read-only by the stages of several reverbs that convolve
 * the same segment of the same response. The rest (delay line, overlaps, history) is the stage's.
 *
 * Not thread-safe: one owner thread at a time (the audio thread for head stages, the reverb's
 * worker for the tail stage). Prepare allocates; the processing calls never do.
 */
class ConvolutionStage
{
public:
    static constexpr float kInputSilence = 1e-12f;
    static constexpr float kResponseSilence = 1e-15f;
    static constexpr int kMaxDirectTaps = 256;
    /** The smallest transform whose stages keep half spectra (the reverb's tail, and the last
        stage of a layout without one); smaller ones, on the audio thread, spend nothing on the
        reordering. */
    static constexpr int kHalfSpectrumMinSize = 4096;

    /** The filter data of one segment; read-only once BuildFilter returns it. */
    struct Filter
    {
        int fftSize = 0; // 0: direct
        int offset = 0;
        int length = 0;
        int partitions = 0;
        int responseChannels = 1;
        // Direct stage, in doubles: reversed taps per response channel (kMaxDirectTaps each).
        GrowableBlock taps;
        // FFT stage. Records: 0 = response channel 0 (+ i channel 1), 1 = channel 1 (stereo
        // only): P spectra of spectrumFloats floats, and per partition 0 silent, 1 only the
        // imaginary part, 2 real part. A spectrum is N complex values in the transform's order,
        // or with `half`, the values at frequencies 0 to N/2 and then those at their mirrors
        // (half->stride complex values each).
        const HalfSpectrumOrder* half = nullptr;
        int spectrumFloats = 0;
        GrowableBlock spectra[2];
        GrowableBlock flags[2];
    };

    ConvolutionStage() = default;
    ConvolutionStage(const ConvolutionStage&) = delete;
    ConvolutionStage& operator=(const ConvolutionStage&) = delete;

    /** Builds the filter data of a segment. `response` holds `channels` (1 or 2) arrays of
        `responseLength` samples; the segment is clipped to them. fftSize 0 makes a direct stage
        (length at most kMaxDirectTaps). Null when memory runs out, the size is not supported or
        `cancelled`, asked before each partition, says so. `halfSpectra` false keeps whole
        spectra where half ones would do (the same output: for checks that it is).
        @thread any but audio */
    static std::shared_ptr<const Filter> BuildFilter(const float* const* response, int channels,
                                                     int responseLength, int offset, int length,
                                                     int fftSize,
                                                     const std::function<bool()>& cancelled = {},
                                                     bool halfSpectra = true);

    /** BuildFilter, then Prepare with it: a filter of the stage's own. False when memory runs
        out. @thread any but audio */
    bool Prepare(const float* const* response, int channels, int responseLength, int offset,
                 int length, int fftSize, bool splitShares = false);

    /** Convolves with `filter` (kept, never changed) and allocates this stage's own state for
        it, cleared; `splitShares` adds the room FinishEarly and ProcessNewest need. False when
        memory runs out or the filter is null. @thread any but audio */
    bool Prepare(std::shared_ptr<const Filter> filter, bool splitShares = false);

    /** The filter in use, for checks that stages share one. */
    const Filter* SharedFilter() const noexcept { return mFilter.get(); }

    /** Forgets all input: delay line, overlaps, history. @thread owner */
    void Clear() noexcept;

    bool IsDirect() const noexcept { return mFftSize == 0; }

    int FftSize() const noexcept { return mFftSize; }

    /** Input samples per FFT block (N/2); 0 for a direct stage. */
    int BlockSize() const noexcept { return mFftSize / 2; }

    int Offset() const noexcept { return mOffset; }

    int Length() const noexcept { return mLength; }

    int Partitions() const noexcept { return mPartitions; }

    bool IsMonoResponse() const noexcept { return mResponseChannels == 1; }

    /** Direct stage: n frames in, n frames out, no delay. @thread owner */
    void ProcessDirect(const float* in0, const float* in1, int n, float* out0,
                       float* out1) noexcept;

    /** FFT stage: exactly BlockSize() frames in and out per channel. A stage is driven either
        by this call or by FinishEarly and ProcessNewest (prepared with `splitShares`), never
        both. @thread owner */
    void ProcessBlock(const float* in0, const float* in1, float* out0, float* out1) noexcept;

    /** Completes the older partitions' share of the next output block (with the overlap of the
        previous one) before that block's input is complete, and writes its first `frames`
        samples per channel. @thread owner */
    void FinishEarly(float* out0, float* out1, int frames) noexcept;

    /** FFT stage whose older share was (or is now) finished early: takes the completed input
        block and writes the newest block's share of output samples `from` to BlockSize() - 1.
        Older share plus newest share is the same convolution as ProcessBlock; the newest share
        of output j needs only input 0 to j of the block, so a caller can compute early samples
        of it directly instead. @thread owner */
    void ProcessNewest(const float* in0, const float* in1, float* out0, float* out1,
                       int from) noexcept;

private:
    enum SlotFlag : std::uint8_t
    {
        kSlotSilent = 0,
        kSlotCopied = 1, // channel 1's block equals channel 0's: its spectrum is a copy
        kSlotOwn = 2,
    };

    float* Slot(GrowableBlock& ring, int index) noexcept;
    const float* FilterSpectrum(int record, int partition) const noexcept;
    void Transform(float* slot, const float* re, const float* im) noexcept;
    bool IsDistinct(int slot) const noexcept;
    bool EarlyPair() const noexcept;
    bool LoadNewest(const float* in0, const float* in1) noexcept;
    void ResetAhead() noexcept;
    bool AccumulateStep(int record, int partition, int ringBase, float* accumulator,
                        bool initialised) noexcept;
    // The accumulated spectrum in the time domain: in place, or (half spectra) in mTransform.
    const float* ToTimeDomain(float* accumulator) noexcept;
    const float* Finish(int record, int ringBase, int& next, bool& formed,
                        float* accumulator) noexcept;
    void WriteOutput(const float* timeDomain, bool formed, int part, float* overlap,
                     float* out) noexcept;

    int mFftSize = 0;
    int mOffset = 0;
    int mLength = 0;
    int mPartitions = 0;
    int mResponseChannels = 1;

    std::shared_ptr<const Filter> mFilter;
    const HalfSpectrumOrder* mHalf = nullptr; // the filter's, when it keeps half spectra
    std::size_t mSlotFloats = 0;              // one delay-line slot
    std::size_t mAccumulatorFloats = 0;       // one record's accumulator

    // Direct stage, in doubles: per input channel the last taps - 1 inputs followed by the
    // current chunk.
    GrowableBlock mHistory;

    // FFT stage.
    GrowableBlock mRings[2];     // P slots of mSlotFloats per input channel
    GrowableBlock mRingFlags[2]; // SlotFlag per slot
    GrowableBlock mOverlaps;     // 2 x N/2 floats
    GrowableBlock mAccumulators; // 2 x mAccumulatorFloats
    GrowableBlock mTransform;    // half spectra: one whole spectrum, and a compact product
    GrowableBlock mNewest;       // 2 x N complex values: the newest block's share (ProcessNewest)
    int mPosition = 0;           // ring slot of the newest block
    int mDistinctSlots = 0;      // slots whose two channels differ (stereo response)
    int mAheadNext[2] = {1, 1};  // next partition the ahead sums of records 0 and 1 take
    bool mAheadFormed[2] = {false, false};
    // After FinishEarly the accumulators hold the older share in the time domain; with `pair`
    // record 0 carries both channels (real part channel 0, imaginary part channel 1).
    bool mEarlyFinished = false;
    bool mEarlyPair = false;
};

} // namespace Kestavo::Processor
