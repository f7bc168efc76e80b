/*
 * Keeps the listeners of each parameter id and calls them when the parameter changes. The id
 * yields a slot, and each slot has an active table, which notifications read, and a pending one,
 * which is merged into it on commit. The listener keeps its own record of registrations, so
 * whatever takes it out of the tables for good also tells it to drop that record. Callbacks may
 * change the tables, so loops that call out to listeners walk a copy or a table swapped out
 * beforehand.
 */
#include "Params/ParameterNotifier.h"

#include "CLog.h"
#include "Params/IParamListener.h"

#include <algorithm>

namespace Kestavo
{
namespace
{
// Compares pointers without following them, so it can be asked about a listener that has already
// been destroyed.
bool Holds(const std::vector<IParamListener*>& listeners, const IParamListener* listener)
{
    return std::find(listeners.begin(), listeners.end(), listener) != listeners.end();
}
} // namespace

// After an explicit DetachAll the tables are empty and the flag is set, so there is nothing left
// to detach.
ParameterNotifier::~ParameterNotifier()
{
    if (!mDestroying)
    {
        DetachAll();
    }
}

// Null means that the id's slot is out of range; each caller tests for it before using the table.
ParameterNotifier::Table* ParameterNotifier::GetTable(ParamId id, bool pending)
{
    const uint32_t slot = GetSlotOfParamId(id);
    if (slot >= kSlotCount)
    {
        return nullptr;
    }
    return pending ? &mPending[slot] : &mActive[slot];
}

const ParameterNotifier::Table* ParameterNotifier::GetTable(ParamId id, bool pending) const
{
    // The cast only lets both overloads share one lookup: the non-const one modifies nothing, and
    // the result is const again on return.
    return const_cast<ParameterNotifier*>(this)->GetTable(id, pending);
}

bool ParameterNotifier::EraseFrom(Table& table, ParamId id, const IParamListener* listener)
{
    const auto found = table.find(id);
    if (found == table.end())
    {
        return false;
    }
    auto& listeners = found->second;
    const auto position = std::find(listeners.begin(), listeners.end(), listener);
    if (position == listeners.end())
    {
        return false;
    }
    listeners.erase(position);
    // An id leaves the table with its last listener, so removals leave no empty lists behind. This
    // ends the life of the list that the reference above names.
    if (listeners.empty())
    {
        table.erase(found);
    }
    return true;
}

void ParameterNotifier::AddListener(ParamId id, IParamListener* listener, bool pending)
{
    Table* table = GetTable(id, pending);
    if (listener == nullptr || table == nullptr || mDestroying)
    {
        return;
    }
    // The listener's own record decides about duplicates, so it is asked before the table is
    // touched. A refusal leaves no trace, not even an empty list for the id.
    if (!listener->RecordRegistration(id, this))
    {
        return;
    }
    (*table)[id].push_back(listener);
}

void ParameterNotifier::RemoveListener(ParamId id, IParamListener* listener)
{
    if (mDestroying)
    {
        return;
    }
    bool found = false;
    // The caller does not say which table holds the listener, so both are searched, without
    // stopping at the first hit.
    for (const bool pending : {false, true})
    {
        if (Table* table = GetTable(id, pending);
            table != nullptr && EraseFrom(*table, id, listener))
        {
            found = true;
        }
    }
    // The listener is called only when a table held it; an unknown pointer is never followed.
    if (found)
    {
        listener->EraseRegistration(id, this);
        return;
    }
    CLog::Log("internal", LogLevel::Warning, "Param ", id, ":could not find listener to remove ");
}

void ParameterNotifier::NotifyListeners(ParamId id, const ParamValue& value, int32_t source)
{
    const Table* table = GetTable(id, false);
    if (table == nullptr)
    {
        return;
    }
    const auto found = table->find(id);
    if (found == table->end())
    {
        return;
    }
    // A copy: listeners may register or remove listeners while they are called.
    const Listeners listeners = found->second;

    // Counts depth instead of setting a flag, because a listener may start another notification:
    // the depth goes 1, 2, 1, 0 and IsNotifying stays true until the outermost one ends. The
    // destructor also restores it when a listener throws.
    struct DepthGuard
    {
        int& mDepth;

        explicit DepthGuard(int& depth)
            : mDepth(depth)
        {
            ++mDepth;
        }

        ~DepthGuard() { --mDepth; }
    } guard(mNotifyDepth);

    for (IParamListener* listener : listeners)
    {
        // A listener that left the live table meanwhile (removed, cleared, detached, or
        // destroyed) may be gone already: only those still registered are called. The table is
        // looked up again each time, since a call may change it.
        if (IsActive(id, listener))
        {
            listener->ParamChangedNotification(id, value, source);
        }
    }
}

bool ParameterNotifier::IsActive(ParamId id, const IParamListener* listener) const
{
    const Table* table = GetTable(id, false);
    if (table == nullptr)
    {
        return false;
    }
    const auto found = table->find(id);
    return found != table->end() && Holds(found->second, listener);
}

void ParameterNotifier::CommitPendingListeners(uint32_t slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    // Swapping leaves the slot's pending table empty at once. The listeners' own records do not
    // change here, as they name the id and the notifier but not the table.
    Table pending;
    pending.swap(mPending[slot]);
    Table& active = mActive[slot];
    for (auto& [id, listeners] : pending)
    {
        auto& target = active[id];
        for (IParamListener* listener : listeners)
        {
            // With A and B active and B and C pending, the result is A, B, C: B is not called
            // twice per change.
            if (!Holds(target, listener))
            {
                target.push_back(listener);
            }
        }
    }
}

void ParameterNotifier::ClearSlot(uint32_t slot, bool pending)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    // The table is emptied before any listener is told, so a notification in progress already
    // skips these listeners.
    Table cleared;
    cleared.swap(pending ? mPending[slot] : mActive[slot]);
    const Table& other = pending ? mActive[slot] : mPending[slot];
    // Only the registrations of this table go: the listener keeps those it has in other slots
    // (or in the slot's other table), so it still leaves them when it is destroyed.
    for (const auto& [id, listeners] : cleared)
    {
        const auto inOther = other.find(id);
        for (IParamListener* listener : listeners)
        {
            // A listener has one record per id and notifier, whichever table it is in. While the
            // other table still holds it, the record must stay, or the listener would not leave
            // that table later.
            if (inOther == other.end() || !Holds(inOther->second, listener))
            {
                listener->EraseRegistration(id, this);
            }
        }
    }
}

void ParameterNotifier::DetachAll()
{
    for (auto* tables : {&mActive, &mPending})
    {
        for (Table& table : *tables)
        {
            Table cleared;
            cleared.swap(table);
            for (const auto& [id, listeners] : cleared)
            {
                for (IParamListener* listener : listeners)
                {
                    // Called once for each registration, so a listener registered for three ids is
                    // told three times.
                    listener->ForgetNotifier(this);
                }
            }
        }
    }
    // From here on, adding and removing return at once, so a listener that removes itself later
    // causes no warning.
    mDestroying = true;
}

size_t ParameterNotifier::GetListenerCount(ParamId id, bool pending) const
{
    const Table* table = GetTable(id, pending);
    if (table == nullptr)
    {
        return 0;
    }
    const auto found = table->find(id);
    return found != table->end() ? found->second.size() : 0;
}

bool ParameterNotifier::HasListener(ParamId id, const IParamListener* listener, bool pending) const
{
    const Table* table = GetTable(id, pending);
    if (table == nullptr)
    {
        return false;
    }
    const auto found = table->find(id);
    return found != table->end() && Holds(found->second, listener);
}
} // namespace Kestavo
