/*
 * Runs the reporting cycle for the registered groups. Register builds a group and adds it to a
 * list of raw pointers, the first entry starts the thread, and the thread repeats RunPeriod until
 * it is stopped. Each period swaps the buffer index shared by the groups and prints the buffer
 * just retired. mMutex guards the list, which groups leave in their destructor, and mSleepMutex
 * pairs the stop flag with the wake-up.
 */
#include "PerfLogger.h"

#include "CLog.h"
#include "PathTools.h"
#include "Resources.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

namespace Kestavo
{
namespace
{
/** The PERF_ keys of the first "log.conf" found: through Resources, beside this module, or two
 * folders above it. */
std::map<std::string, std::string> ReadConfFileValues()
{
    std::vector<std::string> candidates;
    std::string folder;
    if (Resources::GetInstance().FindFile("log.conf", folder, false))
    {
        candidates.push_back(folder + "log.conf");
    }
    const std::string moduleFolder = GetFolderOfPath(GetDyLibFullPath());
    if (!moduleFolder.empty())
    {
        candidates.push_back(moduleFolder + "/log.conf");
        // For a module "/a/b/c/m.so" the candidates are "/a/b/c/log.conf" and then "/a/log.conf".
        candidates.push_back(GetFolderOfPath(GetFolderOfPath(moduleFolder)) + "/log.conf");
    }
    for (const auto& candidate : candidates)
    {
        if (std::ifstream(candidate).good())
        {
            return ReadPerfConfFile(candidate);
        }
    }
    return {};
}
} // namespace

PerfLogger::PerfLogger()
{
    std::optional<PerfSettings> override;
    {
        std::lock_guard<std::mutex> lock(sOverrideMutex);
        // Copied so that the lock is released before any configuration file is read.
        override = sOverride;
    }
    if (override)
    {
        mSettings = *override;
    }
    else
    {
        Resources::GetInstance().EnsureInitialized();
        mSettings = PerfSettings::ReadFromProcess(ReadConfFileValues());
    }
}

// The thread uses this object, so it has to be joined before the members go.
PerfLogger::~PerfLogger()
{
    StopThread();
}

// Read by the constructor, so an existing logger keeps its settings. An empty value brings back
// those of the process.
void PerfLogger::OverrideSettings(std::optional<PerfSettings> settings)
{
    std::lock_guard<std::mutex> lock(sOverrideMutex);
    sOverride = std::move(settings);
}

std::unique_ptr<PerfCounters> PerfLogger::Register(const std::vector<std::string>& names)
{
    const CRefCountedSingleton<PerfLogger> temporary;
    PerfLogger& logger = temporary.Get();
    // The constructor is private and open to this class as a friend, so std::make_unique could not
    // call it.
    std::unique_ptr<PerfCounters> group(
        new PerfCounters(names, logger.mCurrentBuffer, logger.mSettings.mEnabled));
    const auto histogram =
        std::find(names.begin(), names.end(), logger.mSettings.mHistogramCounter);
    if (!logger.mSettings.mHistogramCounter.empty() && histogram != names.end())
    {
        PerfSettings settings = logger.mSettings;
        // Limits given as 2.0 and 0.5 are swapped, and equal ones such as 1.0 and 1.0 become 1.0
        // and 2.0, so the ratio range has a width.
        if (settings.mRatioMin > settings.mRatioMax)
        {
            std::swap(settings.mRatioMin, settings.mRatioMax);
        }
        else if (settings.mRatioMin == settings.mRatioMax)
        {
            settings.mRatioMax += 1.0f;
        }
        if (settings.mTimeMax < settings.mTimeMin)
        {
            std::swap(settings.mTimeMin, settings.mTimeMax);
        }
        group->mHistogram = settings;
        group->mHistogramIndex = static_cast<size_t>(histogram - names.begin());
        for (auto& buffer : group->mHistograms)
        {
            for (auto& count : buffer)
            {
                count.store(0);
            }
        }
        group->mHistogramOn = true;
    }
    // Comes last because the thread may print the group as soon as it is listed.
    logger.Add(group.get());
    return group;
}

void PerfLogger::Add(PerfCounters* group)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mGroups.push_back(group);
    // Also true when the list fills again after being empty; StartThread then returns if the
    // thread still runs.
    if (mGroups.size() == 1)
    {
        StartThread();
    }
}

// Waits for a report in progress, so after the return the logger no longer uses the pointer.
void PerfLogger::Remove(PerfCounters* group)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mGroups.erase(std::remove(mGroups.begin(), mGroups.end(), group), mGroups.end());
}

bool PerfLogger::IsThreadRunning() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mThread.joinable() && !mStop.load();
}

void PerfLogger::StartThread()
{
    if (!mSettings.mEnabled || mSettings.mPrintIntervalMs == 0)
    {
        return;
    }
    if (mThread.joinable())
    {
        if (!mStop.load())
        {
            return;
        }
        // Assigning to a std::thread that is still joinable would end the program, so the stopped
        // one is joined first.
        mThread.join();
    }
    mStop.store(false);
    mThread = std::thread([this] { ThreadLoop(); });
}

void PerfLogger::StopThread()
{
    {
        // Without this lock the flag could change between the sleeper's check and its wait, losing
        // the notification and delaying the stop by a full interval.
        std::lock_guard<std::mutex> lock(mSleepMutex);
        mStop.store(true);
    }
    mSleep.notify_all();
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id())
    {
        mThread.join();
    }
}

bool PerfLogger::RunPeriod(std::ostream& out, int settleMs)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const int current = mCurrentBuffer.load();
        for (PerfCounters* group : mGroups)
        {
            // Reset before the swap, so new samples meet fresh statistics. With buffer 0 current,
            // buffer 1 is reset and made current, then 0 is printed.
            group->ResetBuffer(1 - current);
        }
        mCurrentBuffer.store(1 - current, std::memory_order_release);
    }
    // Recordings that picked the old buffer just before the swap finish meanwhile.
    if (settleMs > 0)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    }
    // The lock was free during the pause, so groups may have come or gone and the list is walked
    // anew.
    std::lock_guard<std::mutex> lock(mMutex);
    const int back = 1 - mCurrentBuffer.load();
    size_t width = 0;
    for (const PerfCounters* group : mGroups)
    {
        width = std::max(width, group->GetLongestName());
    }
    std::ostringstream text;
    bool printed = false;
    for (const PerfCounters* group : mGroups)
    {
        // Print stands first because || would otherwise skip the remaining groups after one has
        // printed.
        printed = group->Print(text, width, back) || printed;
    }
    if (printed)
    {
        text << '\n';
    }
    out << text.str();
    out.flush();
    mPeriods.fetch_add(1, std::memory_order_release);
    return printed;
}

void PerfLogger::ThreadLoop()
{
    SetCurrentThreadName("PerfLogger");
    while (!mStop.load())
    {
        RunPeriod(std::cout);
        std::unique_lock<std::mutex> lock(mSleepMutex);
        // The interval starts after the report, and a stop request ends the wait early.
        mSleep.wait_for(lock, std::chrono::milliseconds(mSettings.mPrintIntervalMs),
                        [this] { return mStop.load(); });
    }
}
} // namespace Kestavo
