#pragma once

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/SignatureKind.h"
#include "DeclarativeUI/Signals/Slots.h"

#include <boost/any.hpp>
#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * Joins a named signal of one object to a slot of another, both given as text, and parts them
 * again. Built on the stack from the emitter's Signals and the receiver's Slots (neither owned),
 * used for one or a few calls and dropped: each connection lives in its signal object and is
 * recorded in the emitter's connection table.
 *
 * A plain slot name ("SetText") connects directly and needs equal signatures. A slot name with an
 * argument list ("SetValue($1, 0.5)") connects through an adapter that takes each slot parameter
 * from a signal argument ("$1" to "$3", of exactly the parameter's type) or from a constant
 * ("12", "0.5", "'text'"). Every fault is reported once, at connect time, and answers false
 * with every table as it was; firing later reports nothing.
 * @thread message
 */
class SignalConnector
{
public:
    SignalConnector(Signals* signals, Slots* slots);
    virtual ~SignalConnector();

    /**
     * Connects the signal to the slot text: a text ending in ")" goes through an adapter built
     * from its argument list, any other text is a slot name connected directly.
     */
    bool ConnectByName(const std::string& signalName, const std::string& slotText);

    /** Ends and forgets the connection of the signal to the slot named by the text (any
     * argument list is ignored). */
    bool Disconnect(const std::string& signalName, const std::string& slotText);

    /** Finds both names (creating them on demand) and requires equal signature kinds. */
    bool CheckConnection(const std::string& signalName, const std::string& slotName,
                         RegistryEntry& signalEntry, RegistryEntry& slotEntry);

    /** Finds both names and builds the adapter of their pair of kinds from the list. */
    bool ConnectWithAdapter(const std::string& signalName, const std::string& slotName,
                            std::string_view argumentList);

    /** The direct path: the typed Connect of the signal entry's kind. */
    static bool CallWithSignature(Signals* signals, Slots* slots, const RegistryEntry& signalEntry,
                                  const RegistryEntry& slotEntry);

    /** The adapter path: the builder of the pair (signal entry's kind, slot entry's kind). */
    static bool CallWithSignature(Signals* signals, Slots* slots, const RegistryEntry& signalEntry,
                                  const RegistryEntry& slotEntry, std::string_view argumentList);

    /** Ends and erases the recorded connection of the two entries' names. */
    static bool Disconnect(Signals* signals, Slots* slots, const RegistryEntry& signalEntry,
                           const RegistryEntry& slotEntry);

    /**
     * Ends and erases every connection recorded in `signals` whose slot owner is in the set (the
     * owners are compared by address only, so they may be gone already). Answers how many.
     */
    static std::size_t DisconnectSlotOwners(Signals& signals,
                                            const std::unordered_set<const Slots*>& slotOwners);

    /**
     * Direct connect: the slot entry's own function, which must have a target. Both entries are
     * of the kind of `Signature`; a stored value of another type throws boost::bad_any_cast.
     */
    template <typename Signature>
    static bool Connect(Signals* signals, Slots* slots, const RegistryEntry& signalEntry,
                        const RegistryEntry& slotEntry);

    /**
     * Typed connect: `function` is what the signal calls. True only when a new connection was
     * made and recorded; refused while the same signal and slot name are still connected. The
     * connection ends by itself when `slots` is destroyed.
     */
    template <typename Signature>
    static bool Connect(Signals* signals, Slots* slots, const RegistryEntry& signalEntry,
                        const RegistryEntry& slotEntry, std::function<Signature> function);

    /**
     * Splits an argument list into tokens (views into the same text): comma-separated, each a
     * quoted string (' or `, quotes kept) or a run up to the next blank or comma. Shortens the
     * list to end at its last non-blank character. False after one report naming the slot.
     */
    static bool TokenizeAdapterArgs(std::string_view& argumentList,
                                    std::vector<std::string_view>& tokens,
                                    std::string_view slotName);

private:
    template <typename SlotSignature> friend class SignalAdapter;

    /** Calls `step` with the SignatureTag of the kind, or reports a kind outside 0 to 12. */
    template <typename Step> static bool CallWithSignature(SignatureKind kind, Step&& step);

    /** The adapter path's second level, for one signal signature (spread over three files). */
    template <typename SignalSignature>
    static bool
    CallWithSlotSignature(Signals* signals, Slots* slots, const RegistryEntry& signalEntry,
                          const RegistryEntry& slotEntry, std::string_view argumentList);

    /**
     * The record of the entries' key, inserted empty when missing; null (after a report) when it
     * holds a live connection.
     */
    static boost::signals2::connection* AcquireRecord(Signals* signals, Slots* slots,
                                                      const RegistryEntry& signalEntry,
                                                      const RegistryEntry& slotEntry);

    /** Reports a slot function without target, as the direct and adapter paths refuse it. */
    static void ReportEmptySlotFunction();

    static void ReportNullSignal();

    Signals* const mSignals;
    Slots* const mSlots;
};

template <typename Signature>
bool SignalConnector::Connect(Signals* signals, Slots* slots, const RegistryEntry& signalEntry,
                              const RegistryEntry& slotEntry)
{
    static_assert(kIsSignature<Signature>, "not one of the thirteen signatures");
    auto function = boost::any_cast<std::function<Signature>>(slotEntry.value);
    if (!function)
    {
        ReportEmptySlotFunction();
        return false;
    }
    return Connect<Signature>(signals, slots, signalEntry, slotEntry, std::move(function));
}

template <typename Signature>
bool SignalConnector::Connect(Signals* signals, Slots* slots, const RegistryEntry& signalEntry,
                              const RegistryEntry& slotEntry, std::function<Signature> function)
{
    static_assert(kIsSignature<Signature>, "not one of the thirteen signatures");
    using Signal = boost::signals2::signal<Signature>;
    Signal* signal = boost::any_cast<Signal*>(signalEntry.value);
    if (signal == nullptr)
    {
        ReportNullSignal();
        return false;
    }
    boost::signals2::connection* record = AcquireRecord(signals, slots, signalEntry, slotEntry);
    if (record == nullptr)
    {
        return false;
    }
    typename Signal::slot_type slot(std::move(function));
    slot.track_foreign(slots->GetLifetimeToken());
    // GCC 12 with the sanitizers sees Signals2's group key of an ungrouped slot as maybe
    // uninitialised (a known false positive inside Boost; the optional is never read).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    *record = signal->connect(slot);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    return true;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
