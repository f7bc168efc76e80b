/*
 * Remembers the paths whose last read failed and, in PrepareWrite, renames such a file before it
 * is overwritten. The owner reports each read through MarkDamaged or ClearDamaged, and calls
 * PrepareWrite before it opens the file for writing.
 */
#include "UserFileGuard.h"

#include "CLog.h"

#include <filesystem>
#include <system_error>

namespace Kestavo
{
namespace fs = std::filesystem;

void UserFileGuard::MarkDamaged(const std::string& path)
{
    std::error_code error;
    // file_size returns a huge value on failure, which would pass the size test, so the error is
    // checked last.
    if (fs::is_regular_file(path, error) && fs::file_size(path, error) > 0 && !error)
    {
        mDamaged.insert(path);
    }
}

void UserFileGuard::ClearDamaged(const std::string& path)
{
    mDamaged.erase(path);
}

bool UserFileGuard::PrepareWrite(const std::string& path, const char* category)
{
    std::error_code error;
    if (mDamaged.count(path) != 0)
    {
        if (fs::exists(path, error))
        {
            const std::string kept = path + ".bad";
            fs::rename(path, kept, error);
            if (error)
            {
                CLog::Log(category, LogLevel::Error, "Cannot keep the unreadable file ", path,
                          " as ", kept, " : ", error.message());
                return false;
            }
            CLog::Log(category, LogLevel::Warning, "The unreadable file ", path, " is kept as ",
                      kept);
        }
        // Reached when the file was renamed or is already gone. After a failed rename the mark
        // stays, so the next write tries again.
        mDamaged.erase(path);
    }
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, error))
    {
        fs::create_directories(folder, error);
        if (error)
        {
            CLog::Log(category, LogLevel::Error, "Cannot create the folder ", folder.string(),
                      " : ", error.message());
            return false;
        }
    }
    return true;
}
} // namespace Kestavo
