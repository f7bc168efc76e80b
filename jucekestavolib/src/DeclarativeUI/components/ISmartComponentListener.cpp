/*
 * Ties a listener to the components it watches: its destructor unregisters it from those still in
 * its set, and ForgetComponent drops one that has let go of it earlier.
 */
#include "DeclarativeUI/components/ISmartComponentListener.h"

#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"

#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
ISmartComponentListener::ISmartComponentListener(std::string name)
    : mName(std::move(name))
{
    SShared::InstallComponentLookups();
}

ISmartComponentListener::~ISmartComponentListener()
{
    // Has to be set before the loop, so that mWatched stays unchanged while the components
    // unregister.
    mDestroying = true;
    // RemoveListener calls back into ForgetComponent, which returns at once while destroying.
    const std::vector<SmartComponent*> watched(mWatched.begin(), mWatched.end());
    for (SmartComponent* component : watched)
    {
        component->RemoveListener(this);
    }
}

void ISmartComponentListener::ForgetComponent(SmartComponent* component)
{
    if (component == nullptr || mDestroying)
    {
        return;
    }
    mWatched.erase(component);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
