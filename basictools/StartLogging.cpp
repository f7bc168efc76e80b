/*
 * Counts the users of the log under one mutex: the first StartLogging sets the log up from the
 * log.conf that Resources finds, and the StopLogging that brings the count back to zero releases
 * the CLog instance.
 */
#include "CLog.h"
#include "Resources.h"

#include <mutex>

namespace Kestavo
{
namespace
{
std::mutex gStartMutex;
int gLiveControllers = 0;
} // namespace

void StartLogging()
{
    std::lock_guard<std::mutex> lock(gStartMutex);
    if (gLiveControllers == 0)
    {
        Resources& resources = Resources::GetInstance();
        resources.EnsureInitialized();
        std::string folder;
        if (resources.FindFile("log.conf", folder, true))
        {
            CLog& log = CLog::GetInstance();
            std::lock_guard<std::mutex> logLock(log.GetMutex());
            log.InitLog(folder + "log.conf", "", true);
        }
    }
    ++gLiveControllers;
}

void StopLogging()
{
    std::lock_guard<std::mutex> lock(gStartMutex);
    // The first test keeps an unmatched call from taking the count below zero.
    if (gLiveControllers > 0 && --gLiveControllers == 0)
    {
        CLog::ReleaseInstance();
    }
}
} // namespace Kestavo
