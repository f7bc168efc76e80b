#pragma once

#include "Params/InternalParam.h"
#include "Params/Preferences.h"
#include "Params/VstParam.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <pluginterfaces/base/smartpointer.h>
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
    // Host parameters in list order; slot 0's main set is what the host reads.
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

/** The lookup record of one id: the slot record to search. */
struct SlotData
{
    SlotRecord* mSlot = nullptr;
    ParameterNotifier* mNotifier = nullptr;
    uint32_t mSlotId = 0;
    bool mShadow = false;

    size_t GetVstParameterCount() const
    {
        return mSlot != nullptr ? mSlot->mVstParameters.size() : 0;
    }

    /** The host parameter at a list index, or null; no reference is taken. @thread any */
    VstParam* GetVstParameter(size_t index) const
    {
        if (mSlot == nullptr || index >= mSlot->mVstParameters.size())
        {
            return nullptr;
        }
        return mSlot->mVstParameters[index].get();
    }
};
} // namespace Kestavo::ZuzevuvEda
