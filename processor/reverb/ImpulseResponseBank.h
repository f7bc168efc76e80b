#pragma once

#include "reverb/ConvolutionReverb.h"
#include "reverb/ImpulseResponseSlot.h"
#include "reverb/ResampledModels.h"

#include <array>
#include <memory>

namespace Kestavo::Processor
{

/**
 * The 24 reverb models at the engine's sample rate, and the convolution reverb that plays the
 * selected one. At 44100 Hz the slots reference the module's built-in data; at any other rate the
 * models are resampled (libsoxr, high quality, linear phase) and scaled by 44100 / rate so the
 * reverb's loudness does not depend on the rate. Resampled models are shared by every processor
 * of the process at the same rate (ResampledModels), so the slots reference them too. With the
 * reverb's worker, only the selected model is resampled when the rate changes; each other one is
 * resampled by the worker when it first prepares it (the reverb is silent meanwhile, as after
 * any switch). Without a worker every model is resampled at the rate change.
 */
class ImpulseResponseBank
{
public:
    static constexpr int kModelCount = 24;

    explicit ImpulseResponseBank(bool withWorker = true);

    /** Rebuilds every slot for `rate` and re-selects the current model; a preparation of the
        previous rate still in flight is abandoned, not waited for. False when any model
        failed (its slot is then empty, and the reverb plays nothing for it); out of memory is
        such a failure, never an exception. A model left to be made on demand is no failure
        here: CountFailedOnDemand counts those that failed later. @thread set-up (processing
        stopped) */
    bool Load(double rate);

    /** Models whose on-demand resampling failed since their slot was last loaded. @thread any */
    int CountFailedOnDemand() const noexcept;

    /** Makes `model` (0..23) the reverb's response; the same model again does nothing. While
        preparation is held, the model is only noted. @thread audio or set-up */
    void SelectModel(int model);

    /** Until ReleasePreparation, neither a selection nor a rate change has a layout prepared:
        an engine that never processes (a host's scan) builds none. @thread set-up */
    void HoldPreparation() noexcept { mPreparationHeld = true; }

    /** Ends the hold: the noted model, if any, is prepared for the current rate.
        @thread audio or set-up */
    void ReleasePreparation();

    bool IsPreparationHeld() const noexcept { return mPreparationHeld; }

    int CurrentModel() const noexcept { return mCurrentModel; }

    const ImpulseResponseSlot& Slot(int model) const
    {
        return mSlots.at(static_cast<std::size_t>(model));
    }

    ConvolutionReverb& Reverb() noexcept { return mReverb; }

private:
    /** Points one slot at its model's data at `rate`; false (slot empty) when there is none.
        May throw std::bad_alloc. */
    static bool LoadSlot(ImpulseResponseSlot& slot, int model, double rate,
                         const ResampledModels* resampled, bool onDemand);

    std::shared_ptr<const ResampledModels> mResampled; // what the slots point into off 44.1 kHz
    std::array<ImpulseResponseSlot, kModelCount> mSlots;
    ConvolutionReverb mReverb;
    int mCurrentModel = -1;
    bool mPreparationHeld = false;
};

} // namespace Kestavo::Processor
