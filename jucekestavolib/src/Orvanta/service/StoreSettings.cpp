/*
 * Turns store.json into a StoreSettings value, or into nothing when a check fails.
 * ReadStoreSettings reads the file through ReadCheckedFile, parses it, and tests the fields in
 * turn: service_url, then ca_file, then token. The same reader serves the certificate file with a
 * looser owner rule. The permission bits it returns decide later whether the token is used.
 */
#include "Orvanta/service/StoreSettings.h"

#include "CLog.h"
#include "Orvanta/service/HttpsClient.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Closes the descriptor on every return path of ReadCheckedFile; -1 means that nothing was opened.
struct SettingsFileDescriptor
{
    int mFd = -1;

    ~SettingsFileDescriptor()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
};

/** Reads a private file without following a link; `reason` on refusal. */
bool ReadCheckedFile(const std::string& path, bool rootMayOwn, std::size_t maxBytes,
                     std::string& text, mode_t& mode, std::string& reason)
{
    SettingsFileDescriptor file;
    // O_NOFOLLOW makes the open fail with ELOOP when the last path component is a link. O_NONBLOCK
    // keeps a FIFO without a writer from hanging the call before the file type is known.
    file.mFd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.mFd < 0)
    {
        reason = errno == ELOOP    ? "it is a link"
                 : errno == ENOENT ? "it does not exist"
                                   : "it cannot be opened";
        return false;
    }
    struct stat info = {};
    // Asked of the open descriptor, not the path, so the checks and the read concern the same file
    // even if the path is replaced meanwhile.
    if (::fstat(file.mFd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        reason = "it is not a regular file";
        return false;
    }
    if (info.st_uid != ::geteuid() && !(rootMayOwn && info.st_uid == 0))
    {
        reason = "it is not owned by the user";
        return false;
    }
    // Mode 0644 passes and 0664 is refused. Being readable by others is no refusal here; the
    // caller judges that from `mode`.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    {
        reason = "it is writable by others";
        return false;
    }
    // The limit comes before the allocation below, which takes its size from the file.
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes)
    {
        reason = "it is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    mode = info.st_mode;
    text.assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    // A read may return fewer bytes than asked or be interrupted, so it repeats until the recorded
    // size is reached. A file that shrank meanwhile ends the loop early, and the resize drops the
    // unused zero bytes.
    while (done < text.size())
    {
        const ssize_t got = ::read(file.mFd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    text.resize(done);
    return true;
}

void LogOff(const std::string& path, const std::string& reason)
{
    CLog::Log(kStoreServiceCategory, LogLevel::Error, "[Orvanta] ", path, ": ", reason,
              ": the store stays off");
}
} // namespace

std::optional<StoreSettings> ReadStoreSettings(const std::string& userDataFolder)
{
    if (userDataFolder.empty())
        return std::nullopt;
    const std::string path = (std::filesystem::path(userDataFolder) / "store.json").string();
    struct stat linkInfo = {};
    // lstat looks at the entry itself, so a link with no target still counts as present and gets a
    // logged refusal instead of silence.
    if (::lstat(path.c_str(), &linkInfo) != 0)
        return std::nullopt; // no settings: no store, nothing to say

    std::string text;
    mode_t mode = 0;
    std::string reason;
    if (!ReadCheckedFile(path, false, kStoreSettingsMaxBytes, text, mode, reason))
    {
        LogOff(path, reason);
        return std::nullopt;
    }
    // With exceptions turned off, a syntax error yields a discarded value, which the next test
    // catches.
    const nlohmann::json settings = nlohmann::json::parse(text, nullptr, false);
    if (settings.is_discarded() || !settings.is_object())
    {
        LogOff(path, "it is not a JSON object");
        return std::nullopt;
    }
    // Types are checked up front because get<std::string>() throws on any other type.
    for (const char* key : {"service_url", "ca_file", "token"})
        if (settings.contains(key) && !settings[key].is_string())
        {
            LogOff(path, std::string("the field '") + key + "' is not a text");
            return std::nullopt;
        }
    if (!settings.contains("service_url"))
    {
        LogOff(path, "it names no service_url");
        return std::nullopt;
    }
    StoreSettings result;
    result.mServiceUrl = settings["service_url"].get<std::string>();
    HttpsUrl url;
    if (!ParseHttpsUrl(result.mServiceUrl, url, reason))
    {
        LogOff(path, "service_url: " + reason);
        return std::nullopt;
    }
    // Paths such as "/v1/catalogue?instrument=5" are appended to this URL, so a query already in
    // it would swallow them.
    if (result.mServiceUrl.find('?') != std::string::npos)
    {
        LogOff(path, "service_url: a query in the URL");
        return std::nullopt;
    }
    while (!result.mServiceUrl.empty() && result.mServiceUrl.back() == '/')
        result.mServiceUrl.pop_back();
    result.mOrigin = url.mOrigin;

    if (settings.contains("ca_file"))
    {
        const std::string caFile = settings["ca_file"].get<std::string>();
        mode_t caMode = 0;
        // A relative path would depend on the working directory of the process.
        if (caFile.empty() || caFile.front() != '/')
        {
            LogOff(path, "ca_file is not an absolute path");
            return std::nullopt;
        }
        // Root may own this file, unlike store.json, so a certificate installed system-wide can be
        // used.
        if (!ReadCheckedFile(caFile, true, kStoreCaFileMaxBytes, result.mCaPem, caMode, reason))
        {
            LogOff(path, "ca_file " + caFile + ": " + reason);
            return std::nullopt;
        }
        if (result.mCaPem.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        {
            LogOff(path, "ca_file " + caFile + ": it holds no PEM certificate");
            return std::nullopt;
        }
    }
    if (settings.contains("token"))
    {
        // Only the token is dropped: with mode 0644 the store still works, but without an owned
        // list; 0600 keeps the token.
        if ((mode & (S_IRGRP | S_IROTH)) != 0)
            CLog::Log(kStoreServiceCategory, LogLevel::Warning,
                      "[Orvanta] store.json is readable by others: token ignored");
        else
        {
            result.mToken = settings["token"].get<std::string>();
            for (const char c : result.mToken)
                if (c <= ' ' || c > '~')
                {
                    LogOff(path, "the token holds a character a header cannot carry");
                    return std::nullopt;
                }
        }
    }
    // Logs the origin alone, leaving out the URL's path and the token.
    CLog::Log(kStoreServiceCategory, LogLevel::Info, "[Orvanta] The store's content service is ",
              url.mOrigin);
    return result;
}
} // namespace Kestavo::JuceKestavoLib
