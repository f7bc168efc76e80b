#pragma once

#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** The user's own content service, read from <per-user data folder>/store.json. The program
    has no service, authority or token of its own. */
struct StoreSettings
{
    std::string mServiceUrl;
    /** "https://host:port" of the service: the only origin the token goes to. */
    std::string mOrigin;
    /** The PEM authorities that replace the system trust store; empty for the system's. */
    std::string mCaPem;
    /** The account token; empty when none is given or the file is readable by others. */
    std::string mToken;
};

/** The largest store.json that is read. */
inline constexpr std::size_t kStoreSettingsMaxBytes = 64 * 1024;
inline constexpr std::size_t kStoreCaFileMaxBytes = 1024 * 1024;

/**
 * Reads `<userDataFolder>/store.json`: one JSON object with `service_url` (https, a host, no user
 * name, password or fragment), optional `ca_file` (an absolute path) and optional `token`. The file
 * is opened without following a link and used only when it is a regular file of at most 64 KiB
 * owned by the user and writable by no one else; `ca_file` only when it is a regular file owned by
 * the user or root and writable by no one else. Otherwise nothing (the store stays off) with one
 * logged "[Orvanta] " line naming the file and the reason; no file at all is silent. The token is
 * kept only when store.json is readable by no one else (otherwise a warning). Never logs the token.
 * @thread any
 */
std::optional<StoreSettings> ReadStoreSettings(const std::string& userDataFolder);
} // namespace Kestavo::JuceKestavoLib
