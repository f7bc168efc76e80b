#pragma once

#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * Opens links of the editor in the user's browser. Only http and https links are opened, through
 * "xdg-open" started directly (posix_spawnp, no shell), so that a link can never run a local
 * file or a command. The opener runs in a session of its own ("setsid -f"), whose launcher is
 * waited for before Open returns: nothing of this module keeps running after the call.
 * @thread message
 */
class UrlLauncher
{
public:
    /** Whether the text is a link Open accepts: "http://" or "https://" (any case) followed by
        printable characters without blanks. @thread any */
    static bool IsOpenable(std::string_view url);

    /** Starts the browser; false (logged on "gui") for a refused link, an opener that is not on
        PATH or a failed start. */
    static bool Open(const std::string& url);
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
