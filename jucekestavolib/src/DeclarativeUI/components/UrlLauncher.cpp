#include "DeclarativeUI/components/UrlLauncher.h"

#include "CLog.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr const char* kLauncher = "setsid";
constexpr const char* kOpener = "xdg-open";

/** Whether an executable file of that name is in a folder of PATH (empty entries, which would
    mean the current folder, are skipped). */
bool IsOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    if (path == nullptr)
    {
        return false;
    }
    std::string_view folders(path);
    while (true)
    {
        const size_t end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        if (!folder.empty() && access((std::string(folder) + "/" + program).c_str(), X_OK) == 0)
        {
            return true;
        }
        if (end == std::string_view::npos)
        {
            return false;
        }
        folders.remove_prefix(end + 1);
    }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
    {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
        {
            return false;
        }
    }
    return true;
}
} // namespace

bool UrlLauncher::IsOpenable(std::string_view url)
{
    size_t prefix = 0;
    if (StartsWithNoCase(url, "https://"))
    {
        prefix = 8;
    }
    else if (StartsWithNoCase(url, "http://"))
    {
        prefix = 7;
    }
    else
    {
        return false;
    }
    if (url.size() == prefix)
    {
        return false;
    }
    for (const char c : url)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
        {
            return false;
        }
    }
    return true;
}

bool UrlLauncher::Open(const std::string& url)
{
    if (!IsOpenable(url))
    {
        CLog::Log("gui", LogLevel::Warning,
                  "[UrlLauncher] link refused (only http and https "
                  "links open): ",
                  url);
        return false;
    }
    if (!IsOnPath(kOpener))
    {
        CLog::Log("gui", LogLevel::Error, "[UrlLauncher] could not start ", kOpener, " for ", url,
                  " (not found)");
        return false;
    }
    // "setsid -f" starts the opener in a session of its own and returns at once, so the child is
    // waited for here: no thread of this module outlives the call (the module may be unloaded
    // while the browser runs), and no zombie stays behind. The opener is reaped by init.
    std::string launcher = kLauncher;
    std::string fork = "-f";
    std::string opener = kOpener;
    std::string argument = url;
    char* argv[] = {launcher.data(), fork.data(), opener.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, kLauncher, nullptr, nullptr, argv, environ);
    if (result != 0)
    {
        CLog::Log("gui", LogLevel::Error, "[UrlLauncher] could not start ", kOpener, " for ", url,
                  " (error ", result, ")");
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
