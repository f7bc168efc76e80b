#include "OwnXServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace Kestavo::TestSupport
{
namespace fs = std::filesystem;

OwnXServer::OwnXServer(const std::string& pidFile, const Options& options)
{
    for (int number = options.mFirstNumber; number < options.mFirstNumber + 50; ++number)
    {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock") || fs::exists(socket))
        {
            continue;
        }
        const std::string command = "Xvfb :" + std::to_string(number) + " -screen 0 " +
                                    options.mScreen + (options.mGlx ? " +" : " -") +
                                    "extension GLX -nolisten tcp >/dev/null 2>&1 & echo $! > '" +
                                    pidFile + "'";
        if (std::system(command.c_str()) != 0)
        {
            return;
        }
        for (int i = 0; i < 100 && !fs::exists(socket); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::ifstream(pidFile) >> mPid;
        if (fs::exists(socket))
        {
            mDisplay = ":" + std::to_string(number);
        }
        return;
    }
}

OwnXServer::~OwnXServer()
{
    if (mPid > 0)
    {
        ::kill(mPid, SIGTERM);
    }
}
} // namespace Kestavo::TestSupport
