/*
 * Keeps the listener's side of its registrations in step with the notifiers, so that either end
 * can go away first.
 */
#include "Params/IParamListener.h"

#include "Params/ParameterNotifier.h"

namespace Kestavo
{
IParamListener::~IParamListener()
{
    // Set before the loop so that EraseRegistration or ForgetNotifier, if called meanwhile, leaves
    // the map alone.
    mDestroying = true;
    const auto registrations = mRegistrations;
    for (const auto& [id, notifier] : registrations)
    {
        notifier->RemoveListener(id, this);
    }
    mRegistrations.clear();
}

void IParamListener::ForgetNotifier(const ParameterNotifier* notifier)
{
    if (mDestroying)
    {
        return;
    }
    std::erase_if(mRegistrations,
                  [notifier](const auto& entry) { return entry.second == notifier; });
}

bool IParamListener::RecordRegistration(ParamId id, ParameterNotifier* notifier)
{
    // An existing entry is kept, even when it points to another notifier.
    return mRegistrations.emplace(id, notifier).second;
}

void IParamListener::EraseRegistration(ParamId id, const ParameterNotifier* notifier)
{
    if (mDestroying)
    {
        return;
    }
    const auto found = mRegistrations.find(id);
    if (found != mRegistrations.end() && found->second == notifier)
    {
        mRegistrations.erase(found);
    }
}
} // namespace Kestavo
