/*
 * Reads files whose path may name something else, such as a FIFO or a folder, without hanging on
 * them. OpenRegularFile settles the type on the open descriptor, StatusOfSize then judges the
 * size, and only after both does ReadRegularFile read. ReadToolInput adds the one exception, a
 * piped or typed standard input, which has no size to check beforehand and is limited while it is
 * read. The caller's string is filled only on full success.
 */
#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestavo
{
int OpenRegularFile(const std::string& path, RegularFileStatus* status)
{
    const auto report = [status](RegularFileStatus value)
    {
        if (status != nullptr)
        {
            *status = value;
        }
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
    {
        report(RegularFileStatus::CannotOpen);
        return -1;
    }

    struct stat info
    {
    };

    // Asks the descriptor, not the path, so the type belongs to the very object that was opened
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        report(RegularFileStatus::NotAFile);
        return -1;
    }
    // The flag was needed for the open alone. If the flags cannot be read, the descriptor is still
    // handed out as it is.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
    {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    report(RegularFileStatus::Ok);
    return fd;
}

namespace
{
RegularFileStatus StatusOfSize(int fd, std::uint64_t maxBytes, off_t& size)
{
    struct stat info
    {
    };

    if (::fstat(fd, &info) != 0)
    {
        return RegularFileStatus::CannotOpen;
    }
    size = info.st_size;
    // Goes by the reported size, so files that report 0 but yield text, like many under /proc,
    // count as empty.
    if (size == 0)
    {
        return RegularFileStatus::Empty;
    }
    // The limit is inclusive: with maxBytes 100, a file of 100 bytes is Ok and one of 101 is
    // TooLarge.
    return static_cast<std::uint64_t>(size) > maxBytes ? RegularFileStatus::TooLarge
                                                       : RegularFileStatus::Ok;
}

// Standard input that is a pipe or a terminal, to its end.
RegularFileStatus ReadStandardInput(std::string& out, std::uint64_t maxBytes)
{
    std::string bytes;
    char chunk[65536];
    while (true)
    {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof(chunk));
        // A signal interrupted the call before any data came; this is no failure, so the read is
        // repeated.
        if (got < 0 && errno == EINTR)
        {
            continue;
        }
        if (got < 0)
        {
            return RegularFileStatus::CannotOpen;
        }
        if (got == 0)
        {
            break;
        }
        // Tested before appending, so the collected bytes never exceed maxBytes, however long the
        // input goes on.
        if (bytes.size() + static_cast<size_t>(got) > maxBytes)
        {
            return RegularFileStatus::TooLarge;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    if (bytes.empty())
    {
        return RegularFileStatus::Empty;
    }
    out = std::move(bytes);
    return RegularFileStatus::Ok;
}
} // namespace

RegularFileStatus CheckRegularFile(const std::string& path, std::uint64_t maxBytes)
{
    RegularFileStatus status = RegularFileStatus::Ok;
    const int fd = OpenRegularFile(path, &status);
    if (fd < 0)
    {
        return status;
    }
    off_t size = 0;
    status = StatusOfSize(fd, maxBytes, size);
    ::close(fd);
    return status;
}

RegularFileStatus ReadToolInput(const std::string& path, std::string& out, std::uint64_t maxBytes)
{
    out.clear();

    struct stat info
    {
    };

    // Standard input redirected from a regular file takes the normal path below with its size
    // check; a folder goes there too and is refused as NotAFile.
    if (path == "/dev/stdin" && ::fstat(STDIN_FILENO, &info) == 0 && !S_ISREG(info.st_mode) &&
        !S_ISDIR(info.st_mode))
    {
        return ReadStandardInput(out, maxBytes);
    }
    return ReadRegularFile(path, out, maxBytes);
}

RegularFileStatus ReadRegularFile(const std::string& path, std::string& out, std::uint64_t maxBytes)
{
    out.clear();
    RegularFileStatus status = RegularFileStatus::Ok;
    const int fd = OpenRegularFile(path, &status);
    if (fd < 0)
    {
        return status;
    }
    off_t size = 0;
    status = StatusOfSize(fd, maxBytes, size);
    if (status == RegularFileStatus::Ok)
    {
        std::string bytes(static_cast<size_t>(size), '\0');
        size_t done = 0;
        while (done < bytes.size())
        {
            // read may give fewer bytes than asked for, so the loop continues from done. Bytes
            // added to the file after the size was taken are not read.
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
            {
                continue;
            }
            // End of file and a read error both leave done short, which the test after the loop
            // turns into CannotOpen.
            if (got <= 0)
            {
                break;
            }
            done += static_cast<size_t>(got);
        }
        // A file that shrank while it was read is not read in part.
        if (done == bytes.size())
        {
            out = std::move(bytes);
        }
        else
        {
            status = RegularFileStatus::CannotOpen;
        }
    }
    ::close(fd);
    return status;
}

std::string DescribeFileStatus(RegularFileStatus status, const std::string& path,
                               std::uint64_t maxBytes)
{
    switch (status)
    {
        case RegularFileStatus::Ok:
            return {};
        case RegularFileStatus::CannotOpen:
            return "cannot open " + path;
        case RegularFileStatus::NotAFile:
            return path + " is not a file";
        case RegularFileStatus::Empty:
            return path + " is empty";
        case RegularFileStatus::TooLarge:
            return path + " is larger than " + std::to_string(maxBytes) + " bytes";
    }
    // Reached only by a value outside the enum; without it such a call would end with no return
    // value.
    return {};
}
} // namespace Kestavo
