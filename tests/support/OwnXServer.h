#pragma once

#include <string>
#include <sys/types.h>

namespace Kestavo::TestSupport
{
/**
 * An Xvfb of the test's own on the first free display number of [firstNumber, firstNumber + 50),
 * stopped by its pid when the object goes. GetDisplay() is empty when none could be started.
 * Suites that run at once take apart ranges of numbers.
 */
class OwnXServer
{
public:
    struct Options
    {
        int mFirstNumber = 400;
        std::string mScreen = "2560x1600x24";
        bool mGlx = true;
    };

    OwnXServer(const std::string& pidFile, const Options& options);
    ~OwnXServer();

    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    /** ":N", or empty. */
    const std::string& GetDisplay() const { return mDisplay; }

private:
    pid_t mPid = 0;
    std::string mDisplay;
};
} // namespace Kestavo::TestSupport
