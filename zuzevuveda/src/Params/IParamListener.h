#pragma once

#include "Params/ParamIds.h"
#include "Params/ParamValue.h"

#include <cstdint>
#include <unordered_map>

namespace Kestavo
{
class ParameterNotifier;

// Follows parameters through a ParameterNotifier. Destroying a listener removes every
// registration it still has, so a notifier never keeps a dangling listener. @thread message
class IParamListener
{
public:
    IParamListener() = default;
    IParamListener(const IParamListener&) = delete;
    IParamListener& operator=(const IParamListener&) = delete;
    virtual ~IParamListener();

    virtual void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) = 0;

    // Erases every registration that points to notifier (unless this listener is going away).
    void ForgetNotifier(const ParameterNotifier* notifier);

    size_t GetRegistrationCount() const { return mRegistrations.size(); }

    bool IsRegisteredFor(ParamId id) const { return mRegistrations.count(id) != 0; }

private:
    friend class ParameterNotifier;

    // False when the listener has an entry for id already.
    bool RecordRegistration(ParamId id, ParameterNotifier* notifier);
    // Erases the entry for id when it points to notifier.
    void EraseRegistration(ParamId id, const ParameterNotifier* notifier);

    std::unordered_map<ParamId, ParameterNotifier*> mRegistrations; // one entry per id
    bool mDestroying = false;
};
} // namespace Kestavo
