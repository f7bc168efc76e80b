#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Kestavo
{
class IParamListener;

// Calls every listener of a parameter id when that parameter changes. Two tables per processor
// slot (0 to 2): the active one, and the pending one that collects registrations made while the
// slot's processor is being replaced. No locks: everything runs on the message thread.
class ParameterNotifier
{
public:
    static constexpr uint32_t kSlotCount = 3;

    ParameterNotifier() = default;
    ParameterNotifier(const ParameterNotifier&) = delete;
    ParameterNotifier& operator=(const ParameterNotifier&) = delete;
    // Detaches every listener first.
    ~ParameterNotifier();

    // Nothing for a null listener or an id whose slot is out of range; a listener registered for
    // id already (with any notifier) is not added again.
    void AddListener(ParamId id, IParamListener* listener, bool pending);

    // Removes the listener from the active and pending tables of id's slot; logs a warning when
    // neither held it.
    void RemoveListener(ParamId id, IParamListener* listener);

    // Calls the active listeners of id. The set is walked as it was when the notification began,
    // so a listener may register, remove or destroy listeners meanwhile; a listener that is no
    // longer in the active set when its turn comes (removed, cleared, detached or destroyed) is
    // skipped, since it may have been freed.
    void NotifyListeners(ParamId id, const ParamValue& value, int32_t source);

    // Merges the slot's pending table into its active table.
    void CommitPendingListeners(uint32_t slot);

    // Empties one table of a slot; its listeners forget those registrations.
    void ClearSlot(uint32_t slot, bool pending);

    // Clears every table and refuses further removals; called when the controller terminates.
    void DetachAll();

    bool IsNotifying() const { return mNotifyDepth > 0; }

    size_t GetListenerCount(ParamId id, bool pending) const;
    bool HasListener(ParamId id, const IParamListener* listener, bool pending) const;

private:
    using Listeners = std::vector<IParamListener*>;
    using Table = std::unordered_map<ParamId, Listeners>;

    Table* GetTable(ParamId id, bool pending);
    const Table* GetTable(ParamId id, bool pending) const;
    // Removes listener from the table's set of id; true when it was there.
    static bool EraseFrom(Table& table, ParamId id, const IParamListener* listener);
    // Whether the active set of id holds listener now.
    bool IsActive(ParamId id, const IParamListener* listener) const;

    std::array<Table, kSlotCount> mActive;
    std::array<Table, kSlotCount> mPending;
    int mNotifyDepth = 0;
    bool mDestroying = false;
};
} // namespace Kestavo
