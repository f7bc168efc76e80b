#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** Replaces a file without ever leaving it half-written: the bytes go to a temporary file beside
    the target (same folder, so the rename is atomic), are flushed to disk, and only Commit renames
    the temporary file over the target. An existing target keeps its permission bits. Whatever
    is not committed is removed by the destructor, and the target then stays as it was.
    @thread any (one object per write) */
class SafeFileWrite
{
public:
    explicit SafeFileWrite(std::filesystem::path target);
    ~SafeFileWrite();

    SafeFileWrite(const SafeFileWrite&) = delete;
    SafeFileWrite& operator=(const SafeFileWrite&) = delete;

    /** False when an existing target cannot be opened for writing (read-only file). */
    bool IsTargetWritable() const;

    /** Creates the temporary file and writes `bytes` to it; false with `error` set on failure. */
    bool Write(std::string_view bytes, std::string& error);

    /** The temporary file holding the written bytes, to read them back before committing. */
    const std::filesystem::path& GetTempPath() const { return mTempPath; }

    /** Renames the temporary file over the target; false with `error` set on failure. */
    bool Commit(std::string& error);

    /** Writes the whole file and commits it; false (nothing replaced) on any failure. */
    static bool WriteWhole(const std::filesystem::path& target, std::string_view bytes,
                           std::string& error);

    /** Test seam: called by every Commit between the write and the rename (null: none), so a
        test can stop the writer exactly there. @thread any */
    static void SetBeforeRenameHook(void (*hook)());

private:
    void RemoveTemp();

    std::filesystem::path mTarget;
    std::filesystem::path mTempPath;
    bool mCommitted = false;
};
} // namespace Kestavo::JuceKestavoLib
