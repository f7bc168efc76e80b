/*
 * Replaces a file by writing the new bytes to a temporary file and renaming that over the target,
 * so a reader sees either the old or the new content. Write must succeed before Commit; until then
 * the target's content is untouched, and the destructor removes an uncommitted temporary file.
 */
#include "Preset/SafeFileWrite.h"

#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Shared by the whole process and called in Commit just before the rename; null means no hook.
std::atomic<void (*)()> gBeforeRename{nullptr};

std::string ErrnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Syncing the folder makes the rename itself durable. Failure is ignored, since the new file is
// already in place.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

SafeFileWrite::SafeFileWrite(std::filesystem::path target)
    : mTarget(std::move(target))
{
    // A symbolic link stays a link: the file it points to is the one replaced.
    std::error_code error;
    if (std::filesystem::is_symlink(mTarget, error))
    {
        const std::filesystem::path resolved = std::filesystem::canonical(mTarget, error);
        if (!error)
            mTarget = resolved;
    }
}

SafeFileWrite::~SafeFileWrite()
{
    if (!mCommitted)
        RemoveTemp();
}

void SafeFileWrite::RemoveTemp()
{
    if (!mTempPath.empty())
    {
        ::unlink(mTempPath.c_str());
        mTempPath.clear();
    }
}

bool SafeFileWrite::IsTargetWritable() const
{
    struct stat status
    {
    };

    // A target that cannot be examined, such as one that does not exist yet, counts as writable.
    if (::stat(mTarget.c_str(), &status) != 0)
        return true;
    // Opened without O_TRUNC, so the probe leaves the content alone.
    const int fd = ::open(mTarget.c_str(), O_WRONLY | O_APPEND);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool SafeFileWrite::Write(std::string_view bytes, std::string& error)
{
    // A repeated Write discards the earlier temporary file and starts again.
    RemoveTemp();
    const int fd = CreateTemporaryBeside(mTarget, mTempPath, error);
    if (fd < 0)
    {
        mTempPath.clear();
        return false;
    }

    struct stat status
    {
    };

    // Carries the permission bits of the existing file over, since the rename would otherwise
    // bring in those of the temporary file.
    if (::stat(mTarget.c_str(), &status) == 0)
        ::fchmod(fd, status.st_mode & 07777);

    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0)
    {
        // write may take only part of the bytes, so the loop advances by the count returned; an
        // interrupted call is repeated unchanged.
        const ssize_t written = ::write(fd, data, left);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            error = ErrnoText("write failed");
            ::close(fd);
            RemoveTemp();
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // The data must reach the disk before the rename, or a crash could leave the target name on an
    // incomplete file.
    if (::fsync(fd) != 0)
    {
        error = ErrnoText("fsync failed");
        ::close(fd);
        RemoveTemp();
        return false;
    }
    if (::close(fd) != 0)
    {
        error = ErrnoText("close failed");
        RemoveTemp();
        return false;
    }
    return true;
}

bool SafeFileWrite::Commit(std::string& error)
{
    if (mTempPath.empty())
    {
        error = "nothing written";
        return false;
    }
    if (void (*hook)() = gBeforeRename.load())
    {
        hook();
    }
    if (::rename(mTempPath.c_str(), mTarget.c_str()) != 0)
    {
        error = ErrnoText("rename failed");
        RemoveTemp();
        return false;
    }
    // Cleared because the temporary name no longer exists after the rename.
    mTempPath.clear();
    mCommitted = true;
    SyncFolder(mTarget.parent_path());
    return true;
}

bool SafeFileWrite::WriteWhole(const std::filesystem::path& target, std::string_view bytes,
                               std::string& error)
{
    SafeFileWrite write(target);
    return write.Write(bytes, error) && write.Commit(error);
}

void SafeFileWrite::SetBeforeRenameHook(void (*hook)())
{
    gBeforeRename.store(hook);
}
} // namespace Kestavo::JuceKestavoLib
