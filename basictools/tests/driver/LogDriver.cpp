// Runs logging steps in a fresh process, for the tests that need the log file or the redirected
// standard output. Each argument group is one step:
//   init <conf path> <override or -> <report 0|1>   InitLog under the logger's mutex
//   start                                          StartLogging (finds log.conf through Resources)
//   log <category> <level 0-6> <text>              CLog::Log
//   enabled <category> <level 0-6>                 prints "enabled <category> <0|1>" to stderr
//   has <category>                                 prints "has <category> <0|1>" to stderr
//   assert <text>                                  CLog::Assert; prints "assert <0|1|threw>" to stderr
//   release                                        releases the logger (closes its file)
#include "CLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

int main(int argc, char** argv)
{
    using Kestavo::CLog;
    for (int i = 1; i < argc; ++i)
    {
        const std::string step = argv[i];
        auto next = [&]() -> std::string
        {
            if (i + 1 >= argc)
            {
                std::fprintf(stderr, "missing argument after %s\n", step.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (step == "init")
        {
            const std::string conf = next();
            std::string override = next();
            const bool report = next() == "1";
            if (override == "-")
            {
                override.clear();
            }
            CLog& log = CLog::GetInstance();
            std::lock_guard<std::mutex> lock(log.GetMutex());
            log.InitLog(conf, override, report);
        }
        else if (step == "start")
        {
            Kestavo::StartLogging();
        }
        else if (step == "log")
        {
            const std::string category = next();
            const auto level = static_cast<LogLevel>(std::atoi(next().c_str()));
            const std::string text = next();
            CLog::Log(category, level, text);
        }
        else if (step == "enabled")
        {
            const std::string category = next();
            const auto level = static_cast<LogLevel>(std::atoi(next().c_str()));
            std::fprintf(stderr, "enabled %s %d\n", category.c_str(),
                         CLog::IsEnabled(category, level) ? 1 : 0);
        }
        else if (step == "has")
        {
            const std::string category = next();
            std::fprintf(stderr, "has %s %d\n", category.c_str(),
                         CLog::GetInstance().HasCategory(category) ? 1 : 0);
        }
        else if (step == "assert")
        {
            const std::string text = next();
            try
            {
                const bool result = CLog::Assert(text.c_str(), 42, "Driver.cpp");
                std::fprintf(stderr, "assert %d\n", result ? 1 : 0);
            }
            catch (const std::logic_error&)
            {
                std::fprintf(stderr, "assert threw\n");
            }
        }
        else if (step == "release")
        {
            CLog::ReleaseInstance();
        }
        else
        {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
    }
    std::fflush(stdout);
    return 0;
}
