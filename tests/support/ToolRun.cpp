/*
 * Runs a command line through the shell, collects its merged output until the pipe closes, and
 * only then reaps the process for its status.
 */
#include "ToolRun.h"

#include <cstdio>
#include <sys/wait.h>

namespace Kestavo::TestSupport
{
ToolRun RunTool(const std::string& tool, const std::string& arguments, int timeoutSeconds)
{
    ToolRun run;
    // With timeoutSeconds 3 the prefix is "timeout -k 5 3 ", where -k kills a tool that outlasts
    // the first signal by five seconds.
    const std::string limit =
        timeoutSeconds > 0 ? "timeout -k 5 " + std::to_string(timeoutSeconds) + " " : "";
    const std::string command = limit + "'" + tool + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        return run;
    }
    char buffer[512];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    {
        run.mOutput.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    run.mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
} // namespace Kestavo::TestSupport
