#pragma once

#include "VST3/SlotRecord.h"
#include "actions/ActionSlot.h"

#include <cstdint>
#include <mutex>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

namespace Kestavo
{
class ParameterNotifier;
}

namespace Kestavo::ZuzevuvEda
{
class IProcessorSlotHost;
class ParamMappingMgr;
class PlugInsManager;
class ProcessDataManager;

/**
 * The main and shadow parameter sets of the controller's slots: which set a thread works on
 * (Scope), the preparation of a shadow record for a preset the loader prepares, the carry-over
 * of the values an instrument keeps across presets, and the exchange of the two records at the
 * commit (BaseController.h tells the three steps of a load).
 *
 * It owns the carry-over lists of each instrument (under their own mutex: the loader's thread
 * and the message thread both read them) and the thread's set selection. The records, their
 * actions and the parameter notifier stay the controller's; it reaches them, the controller's
 * processor host and managers (asked at each use: the controller replaces them while it runs)
 * and the controller's steps of a slot change (some overridable) through Host.
 *
 * Threads: a Scope and IsSelectedHere on any thread but the audio thread; PrepareShadowSlot on
 * the loader's thread (or the message thread); the carry-over and the commit on the message
 * thread; the lists on any of those.
 */
class ShadowSets
{
public:
    /** What the parameter sets ask of the controller. */
    class Host
    {
    public:
        virtual ~Host() = default;

        // The slots' records and actions: main (false) or shadow (true).
        virtual SlotRecord& Record(uint32_t slot, bool shadow) = 0;
        virtual SlotData MakeSlotData(uint32_t slot, bool shadow) const = 0;
        virtual ActionSlotContainers& SlotActions(uint32_t slot, bool shadow) = 0;
        virtual void ClearSlotParameters(uint32_t slot, bool shadow) = 0;
        virtual bool RegisterSlotParameters(uint32_t slot, int32_t instrumentId, bool shadow) = 0;
        /** In the set the calling thread works on. */
        virtual void SwitchSlotInstrument(uint32_t slot, int32_t instrumentId) = 0;
        virtual void AdoptPreparedSlot(uint32_t slot) = 0;
        /** The index tables of the slot's two sets change places. */
        virtual void SwapSlotParamIds(uint32_t slot) = 0;
        /** Holds the host reads off while the main set changes. */
        virtual std::unique_lock<std::shared_mutex> ExcludeHostReads() const = 0;
        virtual bool IsRestoringState() const = 0;

        // The processor host and the managers, asked at each use (null: none now).
        virtual IProcessorSlotHost* SlotHost() const = 0;
        virtual PlugInsManager* PlugIns() const = 0;
        virtual ProcessDataManager* ProcessData() const = 0;
        virtual ParamMappingMgr* MappingManager() const = 0;
        virtual Steinberg::Vst::IComponentHandler* ComponentHandler() const = 0;

        // The controller's steps of a committed slot (the virtual ones a subclass may change).
        /** The caller holds the slot's lock. */
        virtual bool StartSlotProcessing(uint32_t slot) = 0;
        virtual void SetSlotActive(uint32_t slot, int32_t activity) = 0;
        virtual void OnSlotSetChanged(uint32_t slot) = 0;
        virtual void OnMappingHalvesExchange(uint32_t slot) = 0;
        virtual void ResetSlotMappingDisplays(uint32_t slot, bool cleared) = 0;
        virtual void NotifyAllParametersOfSlot(uint32_t slot, int32_t source) = 0;
    };

    /** Entries are host indexes, or internal indexes with the top bit set. */
    struct CarryOverLists
    {
        std::vector<uint32_t> mCompared;
        std::vector<uint32_t> mCarried;
        std::vector<uint32_t> mCarriedUnlessRestoring;
    };

    /**
     * While alive, the constructing thread works on the shadow set of `sets` (scopes nest;
     * other threads and other sets are not affected).
     */
    class Scope
    {
    public:
        explicit Scope(const ShadowSets& sets);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const ShadowSets* mPrevious;
    };

    /** The controller's slots. */
    static constexpr uint32_t kSlotCount = 3;

    ShadowSets(Host& host, ParameterNotifier& notifier);

    ShadowSets(const ShadowSets&) = delete;
    ShadowSets& operator=(const ShadowSets&) = delete;

    /** Inside a Scope of these sets on the calling thread. @thread any */
    bool IsSelectedHere() const;

    bool PrepareShadowSlot(uint32_t slot, int32_t instrumentId);
    void CarryOverSlotValues(uint32_t slot);
    void CommitSlotParameterSet(uint32_t slot, bool exchange);
    void ExchangeParameterSets(uint32_t slot, bool exchangeIndexes);

    /** The instrument's lists, made from its descriptors the first time. */
    const CarryOverLists& GetCarryOverLists(int32_t instrumentId);
    void SetCarryOverLists(int32_t instrumentId, CarryOverLists lists);

private:
    Host& mHost;
    ParameterNotifier& mNotifier; // active tables: main set; pending tables: shadow set

    std::mutex mCarryOverMutex;
    std::unordered_map<int32_t, CarryOverLists> mCarryOverLists;
};
} // namespace Kestavo::ZuzevuvEda
