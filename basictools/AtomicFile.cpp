/*
 * Writes files so that a reader of the final name sees either the old state or the complete new
 * content. Both writers keep the same order: create a randomly named temporary file in the
 * target's own folder, write it, fsync it, close it, and only then rename it. A failed write,
 * flush or rename leaves an error text and unlinks the temporary file.
 */
#include "AtomicFile.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestavo
{
namespace
{
// Reads errno, so it has to be called straight after the system call that failed.
std::string ErrnoText(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

/** 64 bits from the kernel's random source; from std::random_device should it fail. */
std::uint64_t RandomBits()
{
    std::uint64_t bits = 0;
    // A result shorter than eight bytes counts as a failure too.
    if (::getrandom(&bits, sizeof(bits), 0) == static_cast<ssize_t>(sizeof(bits)))
        return bits;
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::string HexDigits(std::uint64_t bits)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the last digit backwards, four bits a step, so leading zeros stay: 0x2F gives
    // fourteen zeros and then "2f".
    for (int i = 15; i >= 0; --i, bits >>= 4)
        text[static_cast<size_t>(i)] = kDigits[bits & 0xFu];
    return text;
}

bool WriteAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0)
    {
        // write may take fewer bytes than asked for; the loop goes on from the first byte not yet
        // taken, and repeats a call that a signal interrupted.
        const ssize_t written = ::write(fd, data, left);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// A rename changes the folder, which needs its own fsync to outlast a power loss. A failure here
// is not reported, as the file itself is already in place.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
} // namespace

int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary,
                          std::string& error)
{
    // The same folder means the same file system, and rename cannot cross from one to another.
    const std::filesystem::path folder = target.parent_path();
    const std::string stem = "." + target.filename().string() + ".tmp-";
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        temporary = folder / (stem + HexDigits(RandomBits()));
        // O_EXCL refuses any name that exists, a link included; O_NOFOLLOW says so twice.
        const int fd =
            ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        // Only a name already taken is worth another try; a missing folder or a refused permission
        // would fail for the next name as well.
        if (errno != EEXIST && errno != ELOOP)
            break;
    }
    error = ErrnoText("cannot create a temporary file beside " + target.string());
    // The empty path tells CopyFileWithoutReplacing that there is nothing to unlink.
    temporary.clear();
    return -1;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error)
{
    std::filesystem::path target = path;
    std::error_code status;
    // rename would replace the link itself, so the link is resolved first and the temporary file
    // is made beside the file it points to.
    if (std::filesystem::is_symlink(target, status))
    {
        const std::filesystem::path resolved = std::filesystem::canonical(target, status);
        if (!status)
            target = resolved;
    }
    std::filesystem::path temporary;
    const int fd = CreateTemporaryBeside(target, temporary, error);
    if (fd < 0)
        return false;

    struct stat existing
    {
    };

    if (::stat(target.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);
    bool written = WriteAll(fd, bytes);
    if (!written)
        error = ErrnoText("cannot write " + temporary.string());
    else if (::fsync(fd) != 0)
    {
        error = ErrnoText("cannot flush " + temporary.string());
        written = false;
    }
    // A close error is reported only when nothing failed before it, so that the first reason is
    // kept.
    if (::close(fd) != 0 && written)
    {
        error = ErrnoText("cannot close " + temporary.string());
        written = false;
    }
    // Renaming before the fsync could leave the final name on incomplete content after a crash.
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0)
    {
        error = ErrnoText("cannot rename " + temporary.string() + " to " + target.string());
        written = false;
    }
    if (!written)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes)
{
    std::string error;
    return WriteFileAtomically(target, bytes, error);
}

bool CopyFileWithoutReplacing(const std::filesystem::path& source,
                              const std::filesystem::path& target, std::string& message)
{
    // O_NONBLOCK keeps the open from waiting for the other end of a FIFO. The type is then checked
    // on the descriptor, so it is that of the file really opened.
    const int in = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info = {};
    if (in < 0 || ::fstat(in, &info) != 0 || !S_ISREG(info.st_mode))
    {
        message = in < 0 ? std::strerror(errno) : "not a regular file";
        if (in >= 0)
        {
            ::close(in);
        }
        return false;
    }
    std::filesystem::path temporary;
    const int out = CreateTemporaryBeside(target, temporary, message);
    bool copied = out >= 0;
    std::array<char, 65536> buffer{};
    while (copied)
    {
        const ssize_t read = ::read(in, buffer.data(), buffer.size());
        if (read == 0)
        {
            break;
        }
        copied = read > 0;
        for (ssize_t written = 0; copied && written < read;)
        {
            const ssize_t step =
                ::write(out, buffer.data() + written, static_cast<std::size_t>(read - written));
            copied = step > 0;
            written += copied ? step : 0;
        }
        if (!copied)
        {
            message = std::strerror(errno);
        }
    }
    if (copied && ::fsync(out) != 0)
    {
        copied = false;
        message = std::strerror(errno);
    }
    ::close(in);
    if (out >= 0)
    {
        ::close(out);
    }
    // With RENAME_NOREPLACE the test and the rename are one step: a file that appears at the
    // target during the copy makes the call fail instead of being overwritten.
    if (copied &&
        ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0)
    {
        copied = false;
        message = std::strerror(errno);
    }
    if (!copied && !temporary.empty())
    {
        ::unlink(temporary.c_str());
    }
    return copied;
}
} // namespace Kestavo
