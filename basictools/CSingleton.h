#pragma once

#include <atomic>
#include <mutex>

namespace Kestavo
{
/**
 * Base of the process-wide objects. Each type T gets one instance, created on first use under its
 * own process-wide mutex with a double-tested flag, and released explicitly (or at module unload).
 * T must be default-constructible by CSingleton<T> (make it a friend when the constructor is private).
 * @thread any
 */
template <typename T>
class CSingleton
{
public:
    virtual ~CSingleton() = default;

    static T& GetInstance()
    {
        if (!sCreated.load(std::memory_order_acquire))
        {
            std::lock_guard<std::mutex> lock(sMutex);
            if (!sCreated.load(std::memory_order_relaxed))
            {
                sInstance = new T();
                sCreated.store(true, std::memory_order_release);
            }
        }
        return *sInstance;
    }

    /** Whether the instance exists now; never creates it. */
    static bool HasInstance() { return sCreated.load(std::memory_order_acquire); }

    /** Deletes the instance when it exists; the next GetInstance makes a fresh one. */
    static void ReleaseInstance()
    {
        std::lock_guard<std::mutex> lock(sMutex);
        if (sCreated.load(std::memory_order_relaxed))
        {
            sCreated.store(false, std::memory_order_release);
            delete sInstance;
            sInstance = nullptr;
        }
    }

protected:
    CSingleton() = default;

private:
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

    static inline T* sInstance = nullptr;
    static inline std::atomic<bool> sCreated{false};
    static inline std::mutex sMutex;
};

/**
 * Reference-counted access to a CSingleton: the first reference creates the instance, the last one
 * deletes it. Hold one as a member to keep the instance alive as long as its owner.
 * @thread any
 */
template <typename T>
class CRefCountedSingleton
{
public:
    CRefCountedSingleton() { Acquire(); }

    CRefCountedSingleton(const CRefCountedSingleton&) { Acquire(); }

    CRefCountedSingleton& operator=(const CRefCountedSingleton&) = default;

    ~CRefCountedSingleton() { Release(); }

    T& Get() const { return T::GetInstance(); }

    static int GetReferenceCount()
    {
        std::lock_guard<std::mutex> lock(sCountMutex);
        return sCount;
    }

private:
    static void Acquire()
    {
        std::lock_guard<std::mutex> lock(sCountMutex);
        if (sCount++ == 0)
        {
            T::GetInstance();
        }
    }

    static void Release()
    {
        std::lock_guard<std::mutex> lock(sCountMutex);
        if (--sCount == 0 && T::HasInstance())
        {
            T::ReleaseInstance();
        }
    }

    static inline std::mutex sCountMutex;
    static inline int sCount = 0;
};
} // namespace Kestavo

using Kestavo::CSingleton;
