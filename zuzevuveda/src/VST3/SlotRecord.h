#pragma once

#include "Params/InternalParam.h"
#include "Params/Preferences.h"
#include "Params/VstParam.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <pluginterfaces/base/smartpointer.h>
#include <public.sdk/source/vst/vstparameters.h>
#include <string>
#include <vector>

namespace Kestavo
{
class ParameterNotifier;
}

namespace Kestavo::ZuzevuvEda
{
/** What the controller keeps for one processor slot in one parameter set (main or shadow). */
struct SlotRecord
{
    int32_t mInstrumentId = 0; // 0: empty slot
    std::string mInstrumentUI; // the instrument's UI name, for log lines
    std::vector<std::unique_ptr<InternalParam>> mInternalParameters;
    // Host parameters of slots 1 and 2; slot 0 keeps them in the edit controller's container.
    std::vector<Steinberg::IPtr<VstParam>> mVstParameters;
    Preferences mPreferences;
    bool mGuiBuilding = false;
    bool mBusy = false;              // a processor swap or preset load works on the slot
    bool mInstrumentChanged = false; // the last switch changed the slot's instrument
    bool mReloaded = false;          // the last switch read the instrument's description
    // Set by the preset loader on the shadow record it prepared; they travel with the exchange
    // into the main record, where CommitSlotParameterSet takes them.
    bool mEngineExchangePending = false;  // the prepared engine goes into play at the commit
    bool mMappingExchangePending = false; // the mapping manager exchanges its halves of the slot
    std::atomic<bool> mResendMark{false}; // its parameters are to be sent to their listeners again
};

/**
 * The container's parameter at a list index, or null, without taking a reference to it. The SDK's
 * getParameterByIndex returns through a temporary IPtr, whose reference count the preset loader's
 * thread and the message thread would change at once (the SDK's Linux atomicAdd reads the count
 * back without an atomic load). The container owns its parameters; the caller keeps it unchanged
 * meanwhile. @thread any
 */
inline VstParam* ParameterAtIndex(const Steinberg::Vst::ParameterContainer& container, size_t index)
{
    // The container's own list, named through a class of ours that may name it (the list is a
    // protected member; a pointer to it reads it without a cast of the container).
    struct List : Steinberg::Vst::ParameterContainer
    {
        static auto Member() { return &List::params; }
    };

    const auto* parameters = container.*List::Member();
    if (parameters == nullptr || index >= parameters->size())
    {
        return nullptr;
    }
    return static_cast<VstParam*>((*parameters)[index].get());
}

/** The lookup record of one id: the slot record and host-parameter container to search. */
struct SlotData
{
    SlotRecord* mSlot = nullptr;
    Steinberg::Vst::ParameterContainer* mContainer = nullptr; // slot 0 only
    ParameterNotifier* mNotifier = nullptr;
    uint32_t mSlotId = 0;
    bool mShadow = false;

    size_t GetVstParameterCount() const
    {
        if (mContainer != nullptr)
        {
            return static_cast<size_t>(mContainer->getParameterCount());
        }
        return mSlot != nullptr ? mSlot->mVstParameters.size() : 0;
    }

    /** The host parameter at a list index, or null; no reference is taken. @thread any */
    VstParam* GetVstParameter(size_t index) const
    {
        if (mContainer != nullptr)
        {
            return ParameterAtIndex(*mContainer, index);
        }
        if (mSlot == nullptr || index >= mSlot->mVstParameters.size())
        {
            return nullptr;
        }
        return mSlot->mVstParameters[index].get();
    }
};
} // namespace Kestavo::ZuzevuvEda
