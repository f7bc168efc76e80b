/*
 * Tells which products use samples and passes a samples manager's events to its registered
 * listeners. The loops run over a local set, so callbacks may add or remove listeners without
 * invalidating the iteration.
 */
#include "Preset/ISamplesManager.h"

#include <algorithm>
#include <array>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** Products that play sample files; this instrument (12) is not one of them. */
constexpr std::array<std::uint32_t, 24> kProductsUsingSamples = {0,  15, 22, 26, 34, 35, 52,  53,
                                                                 60, 66, 67, 69, 71, 75, 77,  78,
                                                                 82, 84, 86, 87, 89, 96, 101, 102};
} // namespace

bool UsesSamples(std::uint32_t productId)
{
    // Binary search relies on the table staying in ascending order; a new id must go in its sorted
    // place.
    return std::binary_search(kProductsUsingSamples.begin(), kProductsUsingSamples.end(),
                              productId);
}

ISamplesManager::~ISamplesManager()
{
    // The derived object is already gone here, so listeners may use the pointer only to recognise
    // the manager, not to call its pure virtual methods.
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
    {
        listener->SamplesManagerDestroyed(this);
    }
}

void ISamplesManager::MoveRegistrationsTo(ISamplesManager& other)
{
    if (&other == this)
    {
        return;
    }
    const std::set<IListener*> listeners = std::move(mListeners);
    mListeners.clear();
    for (IListener* listener : listeners)
    {
        other.mListeners.insert(listener);
        listener->SamplesManagerReplaced(&other);
    }
}

void ISamplesManager::NotifySampleResolved(std::uint32_t sampleParamId, SampleStatus status,
                                           const std::string& path) const
{
    const std::set<IListener*> listeners = mListeners;
    for (IListener* listener : listeners)
    {
        listener->SampleResolved(sampleParamId, status, path);
    }
}
} // namespace Kestavo::JuceKestavoLib
