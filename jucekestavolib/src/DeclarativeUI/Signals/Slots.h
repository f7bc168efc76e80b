#pragma once

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DeclarativeUI/Signals/RegistryTable.h"
#include "DeclarativeUI/Signals/SignatureKind.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The named functions of an object that a signal may call. Each slot function is copied into the
 * table and lives as long as the object; a connection holds a copy of its own. No lock:
 * registration and lookup run on the message thread.
 */
class Slots
{
public:
    /** Marks the lifetime of a Slots object; its connections track it. */
    struct LifetimeToken
    {
    };

    Slots();
    virtual ~Slots();

    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    /**
     * Registers a copy of `slot` under `name`; a name already registered keeps its first function
     * (a warning is logged). Callers name the signature: RegisterSlot<void(int)>("SetValue", ...).
     * @thread message
     */
    template <typename Signature>
    void RegisterSlot(std::string_view name, const std::function<Signature>& slot)
    {
        static_assert(kIsSignature<Signature>, "not one of the thirteen slot signatures");
        RegisterEntry(name, kKindOf<Signature>, boost::any(slot));
    }

    /**
     * Copies the entry of `name` into `entry`; a missing name is offered to CreateSlotOnDemand
     * first. False (after a report) when the name stays unknown; `entry` is then untouched.
     * @thread message
     */
    bool GetSlot(const std::string& name, RegistryEntry& entry);

    /**
     * Asked for a name that is not registered, at every such lookup. An override that knows the
     * name registers a slot under exactly that name and answers true.
     * @thread message
     */
    virtual bool CreateSlotOnDemand(const std::string& name);

    /** Whether a slot of exactly that name is registered now (nothing is created on demand).
        @thread message */
    bool HasSlot(std::string_view name) const { return mSlotTable.Find(name) != nullptr; }

    /**
     * Expires when this object is destroyed: every connection to one of its slots tracks it, so a
     * receiver that goes before the emitter is never called afterwards.
     * @thread any
     */
    std::weak_ptr<const LifetimeToken> GetLifetimeToken() const { return mLifetime; }

private:
    void RegisterEntry(std::string_view name, SignatureKind kind, boost::any value);

    RegistryTable mSlotTable;
    std::shared_ptr<const LifetimeToken> mLifetime;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
