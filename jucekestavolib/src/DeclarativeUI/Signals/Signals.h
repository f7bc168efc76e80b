#pragma once

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DeclarativeUI/Signals/RegistryTable.h"
#include "DeclarativeUI/Signals/SignatureKind.h"

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class Signals;
class Slots;

/**
 * Key of one recorded connection: signal owner, signal name, slot owner, slot name, compared in
 * that order (owners by address). No argument list is part of it, so one signal of one object
 * reaches one slot name of one receiver at most once.
 */
struct ConnectionKey
{
    const Signals* signalOwner = nullptr;
    std::string signalName;
    const Slots* slotOwner = nullptr;
    std::string slotName;

    bool operator<(const ConnectionKey& other) const;
};

/**
 * The named signals an object can fire, and the table of the connections made from them. An
 * object registers each signal it owns under a name, in its constructor or when the name is first
 * asked for (CreateSignalOnDemand); the table keeps a pointer and never owns the signal. No lock:
 * registration, lookup and connection run on the message thread.
 */
class Signals
{
public:
    /** Recorded connections; a plain handle does not end its connection when dropped. */
    using ConnectionTable = std::map<ConnectionKey, boost::signals2::connection>;

    Signals();
    virtual ~Signals();

    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    /**
     * Registers the object's signal under `name`; a name already registered keeps its first
     * signal (a warning is logged). The signal must outlive this table's use of it.
     * @thread message
     */
    template <typename Signature>
    void RegisterSignal(std::string_view name, boost::signals2::signal<Signature>* signal)
    {
        static_assert(kIsSignature<Signature>, "not one of the thirteen signal signatures");
        RegisterEntry(name, kKindOf<Signature>, boost::any(signal));
    }

    /**
     * Withdraws the entry of `name`, before the owner destroys that signal; connections already
     * made from it are not touched. False when the name is not registered.
     * @thread message
     */
    bool UnregisterSignal(std::string_view name);

    /**
     * Copies the entry of `name` into `entry`; a missing name is offered to CreateSignalOnDemand
     * first. False (after a report) when the name stays unknown; `entry` is then untouched.
     * @thread message
     */
    bool GetSignal(const std::string& name, RegistryEntry& entry);

    /**
     * Asked for a name that is not registered, at every such lookup. An override that knows the
     * name creates the signal, registers it under exactly that name and answers true.
     * @thread message
     */
    virtual bool CreateSignalOnDemand(const std::string& name);

    /**
     * Fires a signal the caller owns: every connected slot runs now, on this thread, in the order
     * of connection. A null pointer (a signal created on demand that was never asked for) does
     * nothing. @thread message
     */
    template <typename SignalPointer, typename... Args>
    static void Emit(const SignalPointer& signal, Args&&... args)
    {
        if (signal)
        {
            (*signal)(std::forward<Args>(args)...);
        }
    }

    /**
     * Emit for callers nothing may be thrown out of (JUCE callbacks, timers, parameter
     * notifications): a slot's exception ends this emission and is logged on "gui" as
     * "[" + emitter + "] signal " + name + " failed: " + its text. False when a slot threw.
     * @thread message
     */
    template <typename SignalPointer, typename... Args>
    static bool EmitCatching(std::string_view emitter, std::string_view name,
                             const SignalPointer& signal, Args&&... args) noexcept
    {
        try
        {
            Emit(signal, std::forward<Args>(args)...);
            return true;
        }
        catch (const std::exception& error)
        {
            ReportSlotFailure(emitter, name, error.what());
        }
        catch (...)
        {
            ReportSlotFailure(emitter, name, "unknown exception");
        }
        return false;
    }

    /** The connections made from this object's signals. @thread message */
    const ConnectionTable& GetConnections() const { return mConnections; }

private:
    friend class SignalConnector;

    static void ReportSlotFailure(std::string_view emitter, std::string_view name,
                                  const char* detail) noexcept;

    void RegisterEntry(std::string_view name, SignatureKind kind, boost::any value);

    RegistryTable mSignalTable;
    /** Declared after the signal table, so it goes first. */
    ConnectionTable mConnections;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
