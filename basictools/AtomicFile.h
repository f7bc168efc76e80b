#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Kestavo
{
/**
 * The one way the tree makes a temporary file: a new file of its own in the folder of `target`
 * (so that renaming it over target is atomic), created exclusively with O_CREAT | O_EXCL |
 * O_NOFOLLOW under a name nobody can guess (".<name>.tmp-" and 16 random hexadecimal digits). A
 * file or a link already at that name is never opened, never written through and never removed:
 * another name is tried. Mode 0666 before the umask, as any new file. Gives the descriptor, open
 * for reading and writing (the caller closes it, and removes `temporary` when it does not rename
 * it), or -1 with `error` set. @thread any
 */
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary,
                          std::string& error);

/**
 * Replaces target with `bytes` without ever leaving it half-written: written to a temporary file
 * of CreateTemporaryBeside, flushed to disk, then renamed over target. An existing target keeps
 * its permission bits; a target that is a symbolic link stays one (the file it points to is
 * replaced). False with `error` set on any failure, and target then stays as it was.
 * @thread any
 */
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string& error);

/**
 * Copies the regular file `source` (opened without blocking: a FIFO or a device is refused) to
 * `target` through a temporary file of CreateTemporaryBeside, flushed to disk and renamed only
 * when nothing is at `target` (renameat2 with RENAME_NOREPLACE): an existing file is never
 * replaced. False with `error` set otherwise, and no temporary file stays. @thread any
 */
bool CopyFileWithoutReplacing(const std::filesystem::path& source,
                              const std::filesystem::path& target, std::string& error);

/** WriteFileAtomically without the reason. */
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);
} // namespace Kestavo
