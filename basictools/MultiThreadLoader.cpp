/*
 * Maps each file name to a load state for the whole process. Load finds or adds the entry under
 * the registry lock, then holds only that entry's mutex while ReadContent runs, so a second Load
 * of the same name waits and then reads the stored state.
 */
#include "MultiThreadLoader.h"

#include "CLog.h"

#include <exception>
#include <map>
#include <mutex>

namespace Kestavo
{
namespace
{
struct LoadEntry
{
    std::mutex mMutex;
    int mState = kNotLoaded;
};

// Lock order: gLoadRegistryMutex, then an entry's mutex. Entries are never removed, so a
// reference stays valid after the registry lock is released.
std::mutex gLoadRegistryMutex;
std::map<std::string, LoadEntry> gLoadRegistry;
} // namespace

int MultiThreadLoader::Load(const std::string& fileName)
{
    std::unique_lock<std::mutex> registryLock(gLoadRegistryMutex);
    // Adds a kNotLoaded entry for a new name; later insertions into a std::map do not move it.
    LoadEntry& entry = gLoadRegistry[fileName];
    std::lock_guard<std::mutex> entryLock(entry.mMutex);
    registryLock.unlock();

    if (entry.mState != kNotLoaded)
    {
        return entry.mState;
    }
    mFileName = fileName;
    try
    {
        entry.mState = ReadContent();
    }
    catch (const std::exception& exception)
    {
        CLog::Log("description", LogLevel::Error, "[XML] Error on parse file ", mFileName, " : ",
                  exception.what());
        entry.mState = kLoadFailed;
    }
    catch (...)
    {
        CLog::Log("description", LogLevel::Error, "[XML] Error on parse file ", mFileName);
        entry.mState = kLoadFailed;
    }
    return entry.mState;
}

int GetLoadState(const std::string& fileName)
{
    std::lock_guard<std::mutex> registryLock(gLoadRegistryMutex);
    // Uses find instead of operator[], so that asking about a name adds no entry.
    const auto found = gLoadRegistry.find(fileName);
    if (found == gLoadRegistry.end())
    {
        return kNotLoaded;
    }
    std::lock_guard<std::mutex> entryLock(found->second.mMutex);
    return found->second.mState;
}

void ForgetLoadStates()
{
    std::lock_guard<std::mutex> registryLock(gLoadRegistryMutex);
    for (auto& [name, entry] : gLoadRegistry)
    {
        std::lock_guard<std::mutex> entryLock(entry.mMutex);
        // Resets the entry in place: another thread may still hold a reference to it.
        entry.mState = kNotLoaded;
    }
}
} // namespace Kestavo
