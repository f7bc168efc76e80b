#pragma once

#include <string>

namespace Kestavo
{
/** Load states kept per file name for the whole process. */
enum LoadState : int
{
    kNotLoaded = 0,
    kLoaded = 1,
    kLoadFailed = 2,
};

/**
 * Makes sure a file is loaded once per process: the first Load of a name runs ReadContent, later
 * and concurrent Loads of the same name wait for it and get its state. A ReadContent that throws
 * is logged and recorded as kLoadFailed, which every later Load gives too.
 * @thread any
 */
class MultiThreadLoader
{
public:
    virtual ~MultiThreadLoader() = default;

    /** Runs ReadContent unless the name was loaded (or failed) before; never throws. */
    int Load(const std::string& fileName);

protected:
    /**
     * Loads mFileName; gives kLoaded, kLoadFailed, or kNotLoaded to leave the name open for a
     * later Load. Runs with the name's lock held: it must not Load or GetLoadState the same name.
     */
    virtual int ReadContent() = 0;

    std::string mFileName;
};

/** The state of a name without loading it (kNotLoaded when it was never loaded). @thread any */
int GetLoadState(const std::string& fileName);

/**
 * Every name loaded so far counts as never loaded: the next Load of each reads it again. For the
 * owner of what the loads made, once it has released all of it (a program that replaces the
 * process's descriptions). Not at exit: the states may already be gone.
 * @thread any
 */
void ForgetLoadStates();
} // namespace Kestavo
