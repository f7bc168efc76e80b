// The installation of a downloaded pack into the library folders, confined to them.

#include "Orvanta/service/StorePackInstaller.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "QuotedPath.h"
#include "StringTools.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Both modes are upper bounds, as the process's umask still applies: with a umask of 027 files get
// 0640 and folders 0750.
constexpr mode_t kFileMode = 0644;
constexpr mode_t kFolderMode = 0755;
constexpr std::size_t kCopyChunk = 64 * 1024;

/** Closes a descriptor when it goes. */
struct PackFileDescriptor
{
    explicit PackFileDescriptor(int value)
        : fd(value)
    {
    }

    ~PackFileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // A copy would close the same descriptor twice.
    PackFileDescriptor(const PackFileDescriptor&) = delete;
    PackFileDescriptor& operator=(const PackFileDescriptor&) = delete;

    int fd;
};

// Reads errno at the time of the call, so nothing that could change it may run between the failing
// call and this one.
std::runtime_error SystemError(const std::string& what)
{
    return std::runtime_error(what + ": " + std::strerror(errno));
}

/**
 * Copies the regular file at `source` (never through a link: a file replaced by one during the
 * copy is refused) into a new file beside `target`, then renames it over `target`: the target is
 * either the old file or the whole new one. The copy gets the plain data mode.
 */
void CopyPlainFile(const fs::path& source, const fs::path& target)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO that nobody writes to; the type check below
    // then refuses it. That check asks the open descriptor, not the name, so it holds for the very
    // file that is read.
    PackFileDescriptor in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (in.fd < 0)
        throw SystemError(source.string());
    struct stat info = {};
    if (::fstat(in.fd, &info) != 0)
        throw SystemError(source.string());
    if (!S_ISREG(info.st_mode))
        throw std::runtime_error(source.string() + " is no regular file");

    // A short name of its own: the target's name may already be as long as names can be.
    const fs::path partial = target.parent_path() / (".partial-" + FillRandomHex("%%%%%%%%%%%%"));
    // The partial file lies in the target's own folder because rename cannot cross file systems.
    // O_EXCL makes sure that an existing file is never written into.
    PackFileDescriptor out(
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
    if (out.fd < 0)
        throw SystemError(partial.string());
    int failure = 0;
    std::vector<char> buffer(kCopyChunk);
    while (failure == 0)
    {
        const ssize_t count = ::read(in.fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            failure = errno;
        if (count <= 0)
            break;
        // Repeats until the chunk is out: if 40000 of 65536 bytes are taken, the next write starts
        // at offset 40000 with 25536 left. A write of zero bytes is turned into EIO so that the
        // loop ends.
        for (ssize_t done = 0; done < count && failure == 0;)
        {
            const ssize_t step =
                ::write(out.fd, buffer.data() + done, static_cast<std::size_t>(count - done));
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0)
                failure = step < 0 ? errno : EIO;
            else
                done += step;
        }
    }
    // Reached with the content fully written or with a failure already noted; the target's name is
    // touched only in the first case.
    if (failure == 0 && ::rename(partial.c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure != 0)
    {
        ::unlink(partial.c_str());
        // unlink may have changed errno, so the first failure is put back for the message.
        errno = failure;
        throw SystemError(target.string());
    }
}

/** Whether the status is that of a real folder (symlink_status: a link is none). */
bool IsPlainFolder(const fs::file_status& status)
{
    return fs::is_directory(status);
}
} // namespace

// These are the roots of what may be changed: CopyEntryInto and RemoveFolder refuse a path that is
// not below one of them. The downloaded pack's folder must lie below one too, since its presets
// are rearranged and its folders removed through the same methods.
StorePackInstaller::StorePackInstaller(std::vector<fs::path> folders)
    : mFolders(std::move(folders))
{
}

// Works in three stages: moves presets of deprecated instruments inside the pack, copies the
// pack's folders into the library while recording each change in a journal, then either drops the
// backups and the pack's folders or undoes the journal. After a failed copy the pack's folders
// stay in place.
bool StorePackInstaller::InstallPack(
    const fs::path& packFolder, const fs::path& presetsFolder, const fs::path& sharedFolder,
    const fs::path& samplesFolder,
    const std::vector<std::pair<std::string, std::string>>& deprecatedInstruments)
{
    try
    {
        const fs::path presets = packFolder / "Presets";
        const fs::path samples = packFolder / "Samples";
        const fs::path shared = packFolder / "Shared";
        // Presets are required; the Shared and Samples folders are optional and are looked at
        // later.
        if (!IsPlainFolder(fs::symlink_status(presets)))
        {
            CLog::Log(kStoreCategory, LogLevel::Error,
                      "Error when installing preset pack: folder \"", presets.string(),
                      "\" not found.");
            return false;
        }
        if (presetsFolder.empty() || !presetsFolder.is_absolute() || !samplesFolder.is_absolute())
        {
            CLog::Log(kStoreCategory, LogLevel::Error,
                      "Error when installing preset pack: no library folders");
            return false;
        }

        for (const fs::directory_entry& entry : fs::directory_iterator(presets))
        {
            if (!IsPlainFolder(entry.symlink_status()))
                continue;
            std::string folderName = entry.path().filename().string();
            std::replace(folderName.begin(), folderName.end(), '\\', '/');
            for (const auto& [deprecated, replacement] : deprecatedInstruments)
            {
                // The replacement must be a single safe name because it is joined to the pack's
                // path. With the pair "Old" and "New", "Presets/Old/a" ends up as "Presets/New/a".
                if (deprecated != folderName || !IsSafePathComponent(replacement))
                    continue;
                CLog::Log(kStoreCategory, LogLevel::Warning, "Deprecated instrument ", folderName,
                          ", move presets into ", replacement);
                fs::create_directories(presets / replacement);
                // The old folder goes only when all of it was copied. No journal is active yet, so
                // an entry of the same name in the replacement folder is overwritten for good.
                if (CopyFolderContents(presets / folderName, presets / replacement))
                    RemoveFolder(presets / folderName);
            }
        }

        const bool hasShared = IsPlainFolder(fs::symlink_status(shared));
        const bool hasSamples = IsPlainFolder(fs::symlink_status(samples));
        std::vector<InstalledEntry> journal;

        // Clears the member pointer when the block is left, also by an exception that the inner
        // catch does not take. Declared after the journal, it is destroyed first, so the member
        // never points to a dead vector.
        struct Journal
        {
            std::vector<InstalledEntry>*& active;

            ~Journal() { active = nullptr; }
        } recording{mInstallJournal};

        mInstallJournal = &journal;
        bool ok = true;
        try
        {
            for (const fs::path& folder : {presetsFolder, sharedFolder, samplesFolder})
            {
                // The library folders a fresh machine lacks are the installation's own.
                std::vector<fs::path> missing;
                // Walks up to the first existing parent. If only "/a" exists, "/a/b/c" gives
                // "/a/b/c" and then "/a/b".
                for (fs::path up = folder; !up.empty() && !fs::exists(fs::symlink_status(up));
                     up = up.parent_path())
                    missing.push_back(up);
                fs::create_directories(folder);
                // Entered from the outermost folder inwards, because the rollback goes backwards
                // and has to remove "/a/b/c" before "/a/b".
                for (auto made = missing.rbegin(); made != missing.rend(); ++made)
                    journal.push_back({*made, {}});
            }
            ok = CopyFolderContents(presets, presetsFolder);
            if (hasShared)
                ok = CopyFolderContents(shared, sharedFolder) && ok;
            // The copy stands before `&& ok` so that it runs even after an earlier failure and
            // logs its own errors too.
            if (hasSamples)
                ok = CopyFolderContents(samples, samplesFolder) && ok;
        }
        catch (const fs::filesystem_error& error)
        {
            CLog::Log(kStoreCategory, LogLevel::Error,
                      "Error when installing downloaded preset pack:", error.what());
            ok = false;
        }
        mInstallJournal = nullptr;
        if (ok)
        {
            // From here there is no way back to the old entries. A pack folder that cannot be
            // removed is logged but does not turn the result into a failure, since the library is
            // already complete.
            DropInstallBackups(journal);
            RemoveFolder(presets);
            if (hasShared)
                RemoveFolder(shared);
            if (hasSamples)
                RemoveFolder(samples);
            return true;
        }
        RollBackInstall(journal);
        CLog::Log(kStoreCategory, LogLevel::Error, kInstallFailed);
        return false;
    }
    catch (const fs::filesystem_error& error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error,
                  "Error when installing downloaded preset pack:", error.what());
        return false;
    }
}

bool StorePackInstaller::RemoveFolder(const fs::path& folder)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    // A folder that is not there counts as removed. This comes before the confinement check, so a
    // missing path outside the store's folders gives true as well.
    if (error || !fs::exists(status))
        return true;
    if (!ConfinedLibraryPath::IsBelowAny(mFolders, folder))
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "Failed to remove folder ", folder.string(),
                  " : outside the store's folders (error code ", EPERM, ")");
        return false;
    }
    // remove_all takes a link itself away, never what it points to.
    fs::remove_all(folder, error);
    if (error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "Failed to remove folder ", folder.string(),
                  " : ", error.message(), " (error code ", error.value(), ")");
        return false;
    }
    return true;
}

// Copies what is inside the source, not the source folder itself: "source/x" becomes
// "destination/x". One failed entry does not stop the others, and an empty source is a success.
// The destination is not created here.
bool StorePackInstaller::CopyFolderContents(const fs::path& source, const fs::path& destination)
{
    try
    {
        if (!IsPlainFolder(fs::symlink_status(source)))
            return false;
        bool ok = true;
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
            if (!CopyEntryInto(entry.path(), destination))
            {
                CLog::Log(kStoreCategory, LogLevel::Error, "Failed to copy ", entry.path().string(),
                          " to ", destination.string());
                ok = false;
            }
        return ok;
    }
    catch (const fs::filesystem_error& error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "Error when copying file:", error.what());
        return false;
    }
}

// Copies one entry and, for a folder, calls itself for each child, so type, name and confinement
// are checked anew at each level. Exceptions end at the level where they arise: the entry returns
// false and its siblings are still tried.
bool StorePackInstaller::CopyEntryInto(const fs::path& source, const fs::path& destinationFolder)
{
    try
    {
        const fs::file_status status = fs::symlink_status(source);
        if (fs::is_symlink(status))
            throw std::runtime_error(source.string() + " is a link");
        const bool folder = IsPlainFolder(status);
        if (!folder && !fs::is_regular_file(status))
            throw std::runtime_error(source.string() + " is no file nor folder");
        const std::string name = source.filename().string();
        if (!IsSafePathComponent(name))
            throw std::runtime_error(source.string() + " has no safe name");
        const fs::path target = destinationFolder / name;
        if (!ConfinedLibraryPath::IsBelowAny(mFolders, target))
            throw std::runtime_error(target.string() + " lies outside the store's folders");

        const fs::file_status targetStatus = fs::symlink_status(target);
        // Two folders are merged, so the existing one is neither moved away nor entered in the
        // journal. In other cases the existing entry makes room: file on file, file against
        // folder, or a link, which is replaced itself and not followed.
        if (fs::exists(targetStatus) && !(folder && IsPlainFolder(targetStatus)))
        {
            if (mInstallJournal != nullptr)
            {
                // Kept beside it until the installation ends: a failure puts it back.
                const fs::path backup =
                    target.parent_path() / (".replaced-" + FillRandomHex("%%%%%%%%%%%%"));
                fs::rename(target, backup);
                // Recorded only after the rename worked, so a backup named in the journal does
                // exist.
                mInstallJournal->push_back({target, backup});
            }
            else
            {
                fs::remove_all(target);
            }
        }
        else if (!fs::exists(targetStatus) && mInstallJournal != nullptr)
        {
            // An empty backup marks an entry that was not there before. It is recorded ahead of
            // the creation, which does no harm if that fails: removing a missing path is no error
            // in the rollback.
            mInstallJournal->push_back({target, {}});
        }
        if (!folder)
        {
            CopyPlainFile(source, target);
            return true;
        }
        // Skipped when merging into an existing folder.
        if (!fs::exists(fs::symlink_status(target)) && ::mkdir(target.c_str(), kFolderMode) != 0)
            throw SystemError(target.string());
        bool ok = true;
        // The call comes first so that the remaining children are copied after a failure.
        for (const fs::directory_entry& entry : fs::directory_iterator(source))
            ok = CopyEntryInto(entry.path(), target) && ok;
        return ok;
    }
    catch (const std::exception& error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error, "Error when copying file:", error.what());
        return false;
    }
}

// Undoes the journal from its end. For a new folder A with a file x the journal holds A, then A/x,
// so x is removed before A. A replaced entry loses its new version first, then its backup takes
// the old name back.
void StorePackInstaller::RollBackInstall(const std::vector<InstalledEntry>& journal)
{
    for (auto entry = journal.rbegin(); entry != journal.rend(); ++entry)
    {
        std::error_code error;
        // What the installation made goes, last first, so that a folder it made is empty by then
        // (one that holds something else stays).
        fs::remove(entry->mTarget, error);
        // If the new entry could not be removed, its backup is left under its ".replaced-" name.
        // The error is logged and the remaining entries are still undone.
        if (!error && !entry->mBackup.empty())
            fs::rename(entry->mBackup, entry->mTarget, error);
        if (error)
            CLog::Log(kStoreCategory, LogLevel::Error, "Could not take back ",
                      QuotedPath(entry->mTarget), ": ", error.message());
    }
}

// To be called only once the whole installation has succeeded, because RollBackInstall needs these
// backups. Failures are logged and leave the backup behind.
void StorePackInstaller::DropInstallBackups(const std::vector<InstalledEntry>& journal)
{
    for (const InstalledEntry& entry : journal)
    {
        if (entry.mBackup.empty())
            continue;
        std::error_code error;
        // remove_all, because the replaced entry may have been a folder with contents.
        fs::remove_all(entry.mBackup, error);
        if (error)
            CLog::Log(kStoreCategory, LogLevel::Error, "Could not remove ",
                      QuotedPath(entry.mBackup), ": ", error.message());
    }
}

} // namespace Kestavo::JuceKestavoLib
