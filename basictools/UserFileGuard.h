#pragma once

#include <set>
#include <string>

namespace Kestavo
{
/**
 * Keeps a user's file that could not be read: the owner marks it after a failed read, and before
 * the next write over it the file is renamed with a ".bad" suffix (replacing an older one), so a
 * damaged file is never lost to a save of the defaults. Also makes the folder a write needs.
 * @thread message (one owner)
 */
class UserFileGuard
{
public:
    /** After a failed read: an existing, non-empty file at `path` is damaged. */
    void MarkDamaged(const std::string& path);

    /** After a successful read. */
    void ClearDamaged(const std::string& path);

    bool IsDamaged(const std::string& path) const { return mDamaged.count(path) != 0; }

    /**
     * Before writing `path`: sets a damaged file aside as `path` + ".bad" and creates the folder
     * of `path`. False (logged under `category`) when either fails; the caller then writes nothing.
     */
    bool PrepareWrite(const std::string& path, const char* category);

private:
    std::set<std::string> mDamaged;
};
} // namespace Kestavo
