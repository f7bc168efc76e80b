#pragma once

#include <string>

namespace Kestavo::TestSupport
{
/** What a command-line tool run gave: its exit status (-1 when it did not exit normally) and
    everything it wrote to stdout and stderr. */
struct ToolRun
{
    int mStatus = -1;
    std::string mOutput;
};

/** Runs the tool at `tool` through the shell with `arguments` as given (tests quote paths in
    single quotes themselves) and waits for it; with timeoutSeconds above 0 a run still going
    then is stopped and gives the status 124. */
ToolRun RunTool(const std::string& tool, const std::string& arguments, int timeoutSeconds = 0);
} // namespace Kestavo::TestSupport
