#pragma once

#include <string>
#include <unordered_set>

namespace Kestavo::JuceKestavoLib
{
/**
 * Checks that the paths a loader uses spell every folder and file name with the letter case it has
 * on disk, so that a GUI description that works on a case-insensitive file system also works here.
 * The image manager and the font loader are case checkers; checking is off until the controller
 * switches it on for a GUI build. Each path is checked once while it stays in the checked set.
 * @thread message
 */
class CaseChecker
{
public:
    CaseChecker() = default;
    virtual ~CaseChecker() = default;

    CaseChecker(const CaseChecker&) = delete;
    CaseChecker& operator=(const CaseChecker&) = delete;

    void SetCaseCheckEnabled(bool enabled) { mEnabled = enabled; }

    bool IsCaseCheckEnabled() const { return mEnabled; }

    /** Nothing while checking is off or for a path already checked; otherwise CheckPathCase, and
        the path joins the checked set when it passes. Its exceptions reach the caller. */
    void Check(const std::string& path);

    /** Forgets the checked paths. */
    virtual void Clear();

private:
    bool mEnabled = false;
    std::unordered_set<std::string> mCheckedPaths;
};

/**
 * Walks the absolute form of the path element by element and compares each with the directory
 * entry that matches it when case is ignored. No entry: CException "Internal error: path doesn't
 * exist: " + the path up to that element. Another case: logs (gui, error) and throws "Path " +
 * the path up to that element + " doesn't have the right case: expected " + the name on disk.
 */
void CheckPathCase(const std::wstring& path);
} // namespace Kestavo::JuceKestavoLib
