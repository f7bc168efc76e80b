#pragma once

#include <cstdint>
#include <string>

namespace Kestavo
{
/** What a path gives when it is read as a file. */
enum class RegularFileStatus
{
    Ok,
    CannotOpen, // missing, or no permission
    NotAFile,   // a folder, FIFO, socket or device
    Empty,
    TooLarge,
};

/**
 * Opens a path for reading only when it is a regular file (symbolic links followed). The open
 * itself never blocks: a FIFO without a writer or a device is refused after a non-blocking open
 * and an fstat, before anything is read. Gives the descriptor (the caller closes it; blocking
 * mode restored) or -1 with the reason in `status`. @thread any
 */
int OpenRegularFile(const std::string& path, RegularFileStatus* status = nullptr);

/**
 * The whole content of a regular file of 1 to maxBytes bytes; anything else leaves `out` empty
 * and gives the reason (an empty file gives Empty). @thread any
 */
RegularFileStatus ReadRegularFile(const std::string& path, std::string& out,
                                  std::uint64_t maxBytes = UINT64_MAX);

/** The reason ReadRegularFile would give, from the file's type and size only (nothing read). */
RegularFileStatus CheckRegularFile(const std::string& path, std::uint64_t maxBytes = UINT64_MAX);

/**
 * What a command-line tool reads from a path its user names: ReadRegularFile, except that
 * "/dev/stdin" that is no regular file (a pipe, a terminal) is read from standard input to its
 * end, at most maxBytes. @thread any
 */
RegularFileStatus ReadToolInput(const std::string& path, std::string& out,
                                std::uint64_t maxBytes = UINT64_MAX);

/** The user-facing reason: "cannot open X", "X is not a file", "X is empty", "X is larger than N
    bytes"; empty for Ok. */
std::string DescribeFileStatus(RegularFileStatus status, const std::string& path,
                               std::uint64_t maxBytes = 0);
} // namespace Kestavo
