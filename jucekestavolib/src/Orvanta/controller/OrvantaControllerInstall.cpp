// The store controller's installation of downloaded packs: the pack's folders moved from the
// temporary pack folder into the preset library, the shared folder and the samples folder, as
// plain data confined to those folders, and the pack actions of the store's buttons.

#include "CLog.h"
#include "CTiming.h"
#include "ConfinedLibraryPath.h"
#include "Orvanta/controller/OrvantaController.h"
#include "Preset/AudioSample.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetNameRules.h"
#include "QuotedPath.h"
#include "StringTools.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kStatsCategory = "Store";
constexpr const char* kInstallFailed = "Error when installing downloaded preset pack.";
constexpr mode_t kFileMode = 0644;
constexpr mode_t kFolderMode = 0755;
constexpr std::size_t kCopyChunk = 64 * 1024;

/** Closes a descriptor when it goes. */
struct FileDescriptor
{
    explicit FileDescriptor(int value)
        : fd(value)
    {
    }

    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }

    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int fd;
};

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
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (in.fd < 0)
        throw SystemError(source.string());
    struct stat info = {};
    if (::fstat(in.fd, &info) != 0)
        throw SystemError(source.string());
    if (!S_ISREG(info.st_mode))
        throw std::runtime_error(source.string() + " is no regular file");

    // A short name of its own: the target's name may already be as long as names can be.
    const fs::path partial = target.parent_path() / (".partial-" + FillRandomHex("%%%%%%%%%%%%"));
    FileDescriptor out(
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
    if (failure == 0 && ::rename(partial.c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure != 0)
    {
        ::unlink(partial.c_str());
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

std::vector<fs::path> OrvantaController::GetInstallFolders() const
{
    std::vector<fs::path> folders;
    const fs::path presets = mModel.mPresetsRoot;
    if (!presets.empty() && presets.is_absolute())
    {
        folders.push_back(presets);
        folders.push_back(presets.parent_path() / "Shared");
    }
    const fs::path samples = GetUserSamplesFolder("");
    if (!samples.empty() && samples.is_absolute())
        folders.push_back(samples);
    if (!mTempFolder.empty() && mTempFolder.is_absolute())
        folders.push_back(mTempFolder);
    for (fs::path& folder : folders)
    {
        if (std::optional<fs::path> resolved = ConfinedLibraryPath::Comparable(folder))
            folder = std::move(*resolved);
    }
    return folders;
}

std::vector<fs::path> OrvantaController::InstallFolders() const
{
    return mInstallFolders.empty() ? GetInstallFolders() : mInstallFolders;
}

bool OrvantaController::RemoveFolder(const fs::path& folder)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    if (error || !fs::exists(status))
        return true;
    if (!ConfinedLibraryPath::IsBelowAny(InstallFolders(), folder))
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

bool OrvantaController::CopyFolderContents(const fs::path& source, const fs::path& destination)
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

bool OrvantaController::CopyEntryInto(const fs::path& source, const fs::path& destinationFolder)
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
        if (!ConfinedLibraryPath::IsBelowAny(InstallFolders(), target))
            throw std::runtime_error(target.string() + " lies outside the store's folders");

        const fs::file_status targetStatus = fs::symlink_status(target);
        if (fs::exists(targetStatus) && !(folder && IsPlainFolder(targetStatus)))
        {
            if (mInstallJournal != nullptr)
            {
                // Kept beside it until the installation ends: a failure puts it back.
                const fs::path backup =
                    target.parent_path() / (".replaced-" + FillRandomHex("%%%%%%%%%%%%"));
                fs::rename(target, backup);
                mInstallJournal->push_back({target, backup});
            }
            else
            {
                fs::remove_all(target);
            }
        }
        else if (!fs::exists(targetStatus) && mInstallJournal != nullptr)
        {
            mInstallJournal->push_back({target, {}});
        }
        if (!folder)
        {
            CopyPlainFile(source, target);
            return true;
        }
        if (!fs::exists(fs::symlink_status(target)) && ::mkdir(target.c_str(), kFolderMode) != 0)
            throw SystemError(target.string());
        bool ok = true;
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

bool OrvantaController::InstallPackFiles(const std::string& name)
{
    // The folders are looked up once for the whole installation.
    mInstallFolders = GetInstallFolders();

    struct Forget
    {
        std::vector<fs::path>& folders;

        ~Forget() { folders.clear(); }
    } forget{mInstallFolders};

    try
    {
        if (!IsSafePathComponent(name) || mTempFolder.empty())
        {
            CLog::Log(kStoreCategory, LogLevel::Error,
                      "Error when installing preset pack: the pack name is no file name: `", name,
                      "`");
            return false;
        }
        const fs::path presets = mTempFolder / name / "Presets";
        const fs::path samples = mTempFolder / name / "Samples";
        const fs::path shared = mTempFolder / name / "Shared";
        if (!IsPlainFolder(fs::symlink_status(presets)))
        {
            CLog::Log(kStoreCategory, LogLevel::Error,
                      "Error when installing preset pack: folder \"", presets.string(),
                      "\" not found.");
            return false;
        }
        const fs::path factory = mModel.mPresetsRoot;
        const fs::path sharedTarget = factory.parent_path() / "Shared";
        const fs::path samplesTarget = GetUserSamplesFolder("");
        if (factory.empty() || !factory.is_absolute() || !samplesTarget.is_absolute())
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
            for (const auto& [deprecated, replacement] : mDeprecatedInstruments)
            {
                if (deprecated != folderName || !IsSafePathComponent(replacement))
                    continue;
                CLog::Log(kStoreCategory, LogLevel::Warning, "Deprecated instrument ", folderName,
                          ", move presets into ", replacement);
                fs::create_directories(presets / replacement);
                if (CopyFolderContents(presets / folderName, presets / replacement))
                    RemoveFolder(presets / folderName);
            }
        }

        const bool hasShared = IsPlainFolder(fs::symlink_status(shared));
        const bool hasSamples = IsPlainFolder(fs::symlink_status(samples));
        std::vector<InstalledEntry> journal;

        struct Journal
        {
            std::vector<InstalledEntry>*& active;

            ~Journal() { active = nullptr; }
        } recording{mInstallJournal};

        mInstallJournal = &journal;
        bool ok = true;
        try
        {
            for (const fs::path& folder : {factory, sharedTarget, samplesTarget})
            {
                // The library folders a fresh machine lacks are the installation's own.
                std::vector<fs::path> missing;
                for (fs::path up = folder; !up.empty() && !fs::exists(fs::symlink_status(up));
                     up = up.parent_path())
                    missing.push_back(up);
                fs::create_directories(folder);
                for (auto made = missing.rbegin(); made != missing.rend(); ++made)
                    journal.push_back({*made, {}});
            }
            ok = CopyFolderContents(presets, factory);
            if (hasShared)
                ok = CopyFolderContents(shared, sharedTarget) && ok;
            if (hasSamples)
                ok = CopyFolderContents(samples, samplesTarget) && ok;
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

void OrvantaController::RollBackInstall(const std::vector<InstalledEntry>& journal)
{
    for (auto entry = journal.rbegin(); entry != journal.rend(); ++entry)
    {
        std::error_code error;
        // What the installation made goes, last first, so that a folder it made is empty by then
        // (one that holds something else stays).
        fs::remove(entry->mTarget, error);
        if (!error && !entry->mBackup.empty())
            fs::rename(entry->mBackup, entry->mTarget, error);
        if (error)
            CLog::Log(kStoreCategory, LogLevel::Error, "Could not take back ",
                      QuotedPath(entry->mTarget), ": ", error.message());
    }
}

void OrvantaController::DropInstallBackups(const std::vector<InstalledEntry>& journal)
{
    for (const InstalledEntry& entry : journal)
    {
        if (entry.mBackup.empty())
            continue;
        std::error_code error;
        fs::remove_all(entry.mBackup, error);
        if (error)
            CLog::Log(kStoreCategory, LogLevel::Error, "Could not remove ",
                      QuotedPath(entry.mBackup), ": ", error.message());
    }
}

void OrvantaController::InstallPack(std::int32_t productId, const std::string& name)
{
    CLog::Log(kTimingCategory, LogLevel::Notice, "[Orvanta] Install pack ", name, " starting...");
    CTiming timing("[Orvanta] InstallPack", kTimingCategory, LogLevel::Info);
    if (!IsPackOwned(productId) || IsPackInstalled(name))
        return;
    const auto pending = mDownloadPending.find(productId);
    if (pending != mDownloadPending.end() && pending->second)
        return;
    if (!IsPackDownloaded(name) && !IsPackInstalled(name))
    {
        DownloadPack(productId, name, 1);
        return;
    }
    SetPackState(productId, OwnedBusy);

    const auto logEvent = [this, &name](const char* event)
    {
        if (mPresetManager != nullptr)
            mPresetManager->LogUsageEvent(kStatsCategory, event, nlohmann::json(name), 1);
    };
    bool ok = false;
    try
    {
        if (InstallPackFiles(name))
        {
            ok = true;
            if (productId == mCurrentPack.mProductId)
            {
                SetPageState(InstalledPage);
                mInstallRequested = false;
            }
            QueryPackPresets();
            AddPackPresetsToDB(productId, false);
            SetDownloadPending(productId, false);
            RefreshCatalogue(false);
            logEvent("Install Pack");
        }
        else
        {
            CLog::Log(kStoreCategory, LogLevel::Error, kInstallFailed);
            logEvent("Error Installing");
        }
    }
    catch (const fs::filesystem_error& error)
    {
        CLog::Log(kStoreCategory, LogLevel::Error,
                  "Error when installing downloaded preset pack:", error.what());
        logEvent("Error Installing");
    }
    catch (...)
    {
        CLog::Log(kStoreCategory, LogLevel::Error,
                  "Unknown error when installing downloaded preset pack");
        logEvent("Error Installing");
    }
    if (!ok)
    {
        // Nothing of the pack was left in the library: the store offers it again.
        SetDownloadPending(productId, false);
        SetPackState(productId, OwnedPack);
        if (productId == mCurrentPack.mProductId)
        {
            mInstallRequested = false;
            if (mPageState != OwnedPage)
                SetPageState(OwnedPage);
        }
    }
    CLog::Log(kTimingCategory, LogLevel::Notice, "[Orvanta] Install pack ", name,
              ok ? "OK" : "NOK");
}

void OrvantaController::InstallCurrentPack()
{
    CTiming timing("[Orvanta] InstallCurrentPack", kTimingCategory, LogLevel::Info);
    if (mPageState == DownloadingPage || isTimerRunning(kDownloadRetryTimerId))
    {
        mInstallRequested = true;
        return;
    }
    const std::string name = mCurrentPack.mName;
    if (HasCompleteContent())
    {
        if (mPageState != OwnedPage)
            return;
        if (IsPackInstalled(name))
        {
            mInstallRequested = false;
            SetPageState(InstalledPage);
        }
        else
        {
            InstallPack(GetPackProductId(name), name);
        }
        return;
    }
    mInstallRequested = true;
    if (const auto installed = GetInstalledPackFile(name))
    {
        std::error_code error;
        fs::remove(*installed, error);
        if (error)
            CLog::Log("filesystem", LogLevel::Error, "Error when deleting file :", error.message());
    }
    AdvanceCurrentPack();
}

void OrvantaController::HandleCurrentPackAction()
{
    const auto state = mPackStates.find(mCurrentPack.mProductId);
    const std::int32_t packState = state == mPackStates.end() ? ForSale : state->second;
    if (packState == ForSale)
    {
        if (mPresetManager != nullptr)
            mPresetManager->LogUsageEvent(kStatsCategory, "Add to cart from PackInfoViewer",
                                          nlohmann::json(mCurrentPack.mName), 1);
        AddToCart(mCurrentPack.mProductId);
    }
    else if (packState == OwnedPack)
    {
        InstallCurrentPack();
    }
}

void OrvantaController::HandlePackFilterAction(const std::string& name)
{
    const std::int32_t id = GetPackProductId(name);
    if (IsPackOwned(id))
    {
        if (!IsPackInstalled(name))
            InstallPack(id, name);
        return;
    }
    if (PackIsFree(id) || PackIsInCart(id))
        return;
    if (mPresetManager != nullptr)
        mPresetManager->LogUsageEvent(kStatsCategory, "Add to cart from PurchasablePacksFilter",
                                      nlohmann::json(name), 1);
    AddToCart(id);
}
} // namespace Kestavo::JuceKestavoLib
