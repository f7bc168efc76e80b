/*
 * Connects and disconnects signals and slots by name. ConnectByName takes one of two paths: a
 * plain slot name needs equal kinds and connects directly, while a name with an argument list goes
 * through an adapter that may join different kinds. Both look up copies of the two registry
 * entries and then turn the run-time kind into a compile-time signature. Connection records live
 * in the Signals object, keyed by both owners and both names, and Disconnect finds them there
 * again.
 */
#include "DeclarativeUI/Signals/SignalConnector.h"

#include "DeclarativeUI/Signals/SignalConnectorDispatch.h"
#include "DeclarativeUI/Signals/SignalsLog.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
/** Where a slot call's name ends: the first "(" of a text ending in ")", else npos. */
std::size_t FindArgumentListStart(const std::string& slotText)
{
    // For "mix($1,2)" the answer is 3. A text without a closing parenthesis at its end is taken as
    // a plain name.
    if (slotText.empty() || slotText.back() != ')')
    {
        return std::string::npos;
    }
    return slotText.find('(');
}
} // namespace

// Both pointers are kept as given and dereferenced without a check, so they must be non-null and
// outlive the calls made here.
SignalConnector::SignalConnector(Signals* signals, Slots* slots)
    : mSignals(signals)
    , mSlots(slots)
{
}

SignalConnector::~SignalConnector() = default;

bool SignalConnector::ConnectByName(const std::string& signalName, const std::string& slotText)
{
    // The last character alone chooses the path, so even "stop()" goes to the adapter, with an
    // empty argument list.
    if (!slotText.empty() && slotText.back() == ')')
    {
        const std::size_t open = slotText.find('(');
        if (open == std::string::npos)
        {
            CLog::Log(kDescriptionCategory, LogLevel::Error, " Bad slot name '", slotText,
                      "' : Missing parenthesis.");
            return false;
        }
        const std::string_view text(slotText);
        // The length leaves out the name and both parentheses: "mix($1,2)" has 9 characters and
        // open is 3, so 4 characters from position 4 give "$1,2". It can't go below zero, as the
        // opening parenthesis comes before the final one. The list is a view into slotText, which
        // lives through the call.
        return ConnectWithAdapter(signalName, slotText.substr(0, open),
                                  text.substr(open + 1, text.size() - open - 2));
    }
    RegistryEntry signalEntry;
    RegistryEntry slotEntry;
    if (!CheckConnection(signalName, slotText, signalEntry, slotEntry))
    {
        return false;
    }
    return CallWithSignature(mSignals, mSlots, signalEntry, slotEntry);
}

bool SignalConnector::CheckConnection(const std::string& signalName, const std::string& slotName,
                                      RegistryEntry& signalEntry, RegistryEntry& slotEntry)
{
    // The signal is looked up first, so when both names are unknown only the signal is reported.
    if (!mSignals->GetSignal(signalName, signalEntry))
    {
        KESTAVO_SIGNALS_LOG(kDescriptionCategory, LogLevel::Error, "The signal ", signalName,
                            " does not exist in this component");
        return false;
    }
    if (!mSlots->GetSlot(slotName, slotEntry))
    {
        KESTAVO_SIGNALS_LOG(kDescriptionCategory, LogLevel::Error, "The slot ", slotName,
                            " does not exist in this component");
        return false;
    }
    // The direct path picks its signature from the signal's kind alone, so a slot of another kind
    // must be stopped here.
    if (signalEntry.kind != slotEntry.kind)
    {
        KESTAVO_SIGNALS_LOG(kDescriptionCategory, LogLevel::Error, "The signal type ",
                            GetSignatureKindName(signalEntry.kind),
                            " is not compatible with the slot type ",
                            GetSignatureKindName(slotEntry.kind));
        return false;
    }
    return true;
}

bool SignalConnector::ConnectWithAdapter(const std::string& signalName, const std::string& slotName,
                                         std::string_view argumentList)
{
    RegistryEntry signalEntry;
    if (!mSignals->GetSignal(signalName, signalEntry))
    {
        KESTAVO_SIGNALS_LOG(kDescriptionCategory, LogLevel::Error, "The signal ", signalName,
                            " does not exist in this component");
        return false;
    }
    RegistryEntry slotEntry;
    if (!mSlots->GetSlot(slotName, slotEntry))
    {
        KESTAVO_SIGNALS_LOG(kDescriptionCategory, LogLevel::Error, "The slot ", slotName,
                            " does not exist in this component");
        return false;
    }
    // Kinds are not compared on this path: the adapter checks each argument against its slot
    // parameter instead.
    return CallWithSignature(mSignals, mSlots, signalEntry, slotEntry, argumentList);
}

bool SignalConnector::Disconnect(const std::string& signalName, const std::string& slotText)
{
    // The argument list is dropped because the record's key holds only the slot's name:
    // "mix($1,2)" and "mix" end the same connection.
    const std::size_t open = FindArgumentListStart(slotText);
    const std::string slotName = open == std::string::npos ? slotText : slotText.substr(0, open);
    RegistryEntry signalEntry;
    if (!mSignals->GetSignal(signalName, signalEntry))
    {
        KESTAVO_SIGNALS_LOG(kDescriptionCategory, LogLevel::Error, "The signal ", signalName,
                            " does not exist in this component");
        return false;
    }
    RegistryEntry slotEntry;
    if (!mSlots->GetSlot(slotName, slotEntry))
    {
        KESTAVO_SIGNALS_LOG(kDescriptionCategory, LogLevel::Error, "The slot ", slotName,
                            " does not exist in this component");
        return false;
    }
    return Disconnect(mSignals, mSlots, signalEntry, slotEntry);
}

bool SignalConnector::CallWithSignature(Signals* signals, Slots* slots,
                                        const RegistryEntry& signalEntry,
                                        const RegistryEntry& slotEntry)
{
    // The generic lambda is called with a tag whose Type is the signature for this kind, which
    // lets a run-time value select a template instance.
    return CallWithSignature(signalEntry.kind,
                             [&](auto tag)
                             {
                                 using Signature = typename decltype(tag)::Type;
                                 return Connect<Signature>(signals, slots, signalEntry, slotEntry);
                             });
}

bool SignalConnector::CallWithSignature(Signals* signals, Slots* slots,
                                        const RegistryEntry& signalEntry,
                                        const RegistryEntry& slotEntry,
                                        std::string_view argumentList)
{
    // First of two dispatch levels: this one fixes the signal's signature, and
    // CallWithSlotSignature then does the same for the slot's kind.
    return CallWithSignature(signalEntry.kind,
                             [&](auto tag)
                             {
                                 using Signature = typename decltype(tag)::Type;
                                 return CallWithSlotSignature<Signature>(
                                     signals, slots, signalEntry, slotEntry, argumentList);
                             });
}

bool SignalConnector::Disconnect(Signals* signals, Slots* slots, const RegistryEntry& signalEntry,
                                 const RegistryEntry& slotEntry)
{
    auto& connections = signals->mConnections;
    // All four parts of the key must match, so equal slot names on different owners remain
    // separate connections.
    const auto found =
        connections.find(ConnectionKey{signals, signalEntry.name, slots, slotEntry.name});
    if (found == connections.end())
    {
        CLog::Log(kInternalCategory, LogLevel::Error,
                  "[SignalConnector::Disconnect] connection does not exist ", signalEntry.name);
        return false;
    }
    // Ending an ended connection does nothing; its record goes all the same.
    found->second.disconnect();
    connections.erase(found);
    return true;
}

std::size_t
SignalConnector::DisconnectSlotOwners(Signals& signals,
                                      const std::unordered_set<const Slots*>& slotOwners)
{
    std::size_t count = 0;
    auto& connections = signals.mConnections;
    // The loop header has no increment because erasing already yields the next record; advancing
    // again would skip one.
    for (auto record = connections.begin(); record != connections.end();)
    {
        if (slotOwners.count(record->first.slotOwner) == 0)
        {
            ++record;
            continue;
        }
        // The connection is ended while its record still exists, since the record is the handle
        // used to do it.
        record->second.disconnect();
        record = connections.erase(record);
        // Counts removed records, including those whose connection had already ended.
        ++count;
    }
    return count;
}

boost::signals2::connection* SignalConnector::AcquireRecord(Signals* signals, Slots* slots,
                                                            const RegistryEntry& signalEntry,
                                                            const RegistryEntry& slotEntry)
{
    // The lookup creates an empty record when there is none. That record is not connected, so it
    // passes the test below and is handed out to be filled, as is one left by an ended connection.
    boost::signals2::connection& record =
        signals->mConnections[ConnectionKey{signals, signalEntry.name, slots, slotEntry.name}];
    // One signal and slot pair can hold a single live connection, so a second connect with other
    // arguments is refused, not added.
    if (record.connected())
    {
        CLog::Log(kInternalCategory, LogLevel::Error,
                  "[SignalConnector::Connect] connection already exists ", signalEntry.name);
        return nullptr;
    }
    return &record;
}

// SignalAdapter's ParseAdapterArgs calls this when the slot's std::function has no target. No
// entry is passed in, so the message names no slot.
void SignalConnector::ReportEmptySlotFunction()
{
    CLog::Log(kInternalCategory, LogLevel::Error,
              "[SignalConnector::Connect] any_cast<boost::signals2::slot<??? *> failed ");
}

void SignalConnector::ReportNullSignal()
{
    CLog::Log(kInternalCategory, LogLevel::Error,
              "[SignalConnector::Connect] any_cast<boost::signals2::signal<??? *> failed ");
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
