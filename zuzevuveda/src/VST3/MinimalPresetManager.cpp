/*
 * Holds one current preset and its modified mark, and tells registered listeners when either
 * changes. Parameter edits set the mark through NotifyParamModified, while RequestPresetLoad runs
 * the loader on the calling thread and replaces the preset only if that succeeds.
 */
#include "VST3/MinimalPresetManager.h"

#include "Vocabulary/ProductTable.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
MinimalPresetManager::MinimalPresetManager(Loader loader)
    : mLoader(std::move(loader))
{
}

void MinimalPresetManager::AddListener(IListener* listener)
{
    // Null and already registered listeners are ignored, so each one hears a change once and a
    // single removal is enough.
    if (listener != nullptr &&
        std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
    {
        mListeners.push_back(listener);
    }
}

void MinimalPresetManager::RemoveListener(IListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

std::string MinimalPresetManager::GetInstrumentName(std::int32_t /*slot*/) const
{
    return JuceKestavoLib::GetInstrumentName(12, true);
}

void MinimalPresetManager::NotifyParamModified(std::uint32_t /*paramId*/, std::uint32_t /*slot*/,
                                               std::int32_t /*part*/)
{
    SetPresetModified(true);
}

void MinimalPresetManager::SetPresetModified(bool modified)
{
    if (mModified == modified)
    {
        return;
    }
    mModified = modified;
    // A copy: a listener may remove itself while it hears the change.
    for (IListener* listener : std::vector<IListener*>(mListeners))
    {
        listener->OnPresetModifiedChanged();
    }
}

bool MinimalPresetManager::RequestPresetLoad(const JuceKestavoLib::PresetData& preset)
{
    // The exchange tests and raises the flag in one step, so a load requested from inside the
    // loader is refused. With no loader the flag is left untouched.
    if (!mLoader || mLoading.exchange(true))
    {
        return false;
    }
    bool loaded = false;
    try
    {
        loaded = mLoader(preset);
    }
    catch (...)
    {
        // The flag must drop before the exception leaves, or every later load would be refused.
        mLoading.store(false);
        throw;
    }
    mLoading.store(false);
    if (!loaded)
    {
        return false;
    }
    mCurrent = preset;
    // Clears whatever mark the loader's parameter changes have set. It is written directly, so
    // listeners hear of the new preset but get no OnPresetModifiedChanged from here.
    mModified = false;
    for (IListener* listener : std::vector<IListener*>(mListeners))
    {
        listener->OnCurrentPresetChanged();
        listener->OnPresetLoaded(mCurrent, 0, 0);
    }
    return true;
}
} // namespace Kestavo::ZuzevuvEda
