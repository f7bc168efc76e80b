/*
 * Opens web links in the user's browser by starting xdg-open. Open first lets IsOpenable check the
 * scheme and the characters; its true means that the launcher started, not that a page appeared.
 */
#include "DeclarativeUI/UrlLauncher.h"

#include "CLog.h"

#include <cctype>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// Only the text is lowered, so the prefix must be given in lower case.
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
        // Refuses blanks and control characters; bytes from 0x80 up pass.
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
    std::string program = "xdg-open";
    std::string argument = url;
    // The URL is a single argument and no shell reads it, so "&" or ";" in it has no special
    // meaning.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int result = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself.
    if (result != 0)
    {
        CLog::Log("gui", LogLevel::Error, "[UrlLauncher] could not start xdg-open for ", url,
                  " (error ", result, ")");
        return false;
    }
    // Reaps the browser launcher when it ends, so no zombie stays behind.
    std::thread(
        [pid]
        {
            // waitpid blocks until the launcher ends, hence the separate thread with its own copy
            // of pid.
            int status = 0;
            waitpid(pid, &status, 0);
        })
        .detach();
    return true;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
