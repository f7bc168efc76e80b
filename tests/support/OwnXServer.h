#pragma once

#include <string>
#include <sys/types.h>

namespace Kestavo::TestSupport
{
/**
 * An Xvfb of the test's own on the first free display number of [firstNumber, firstNumber + 50),
 * a child process of the test's, stopped and waited for when the object goes. GetDisplay() is empty
 * when none could be started. Tests that run at once each get a number of their own (the number's
 * flock is held meanwhile).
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
    /** The flock of the display number, or -1. */
    int mClaim = -1;
    std::string mDisplay;
};
} // namespace Kestavo::TestSupport
