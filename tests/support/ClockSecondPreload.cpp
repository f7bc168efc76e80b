// Preloaded into a test's process, this moves the calendar clock: time() starts at the second
// that VELTRANE_CLOCK_SECOND names and runs on with the real clock from there. The engine seeds
// its generator with that second, so a test can play at the seconds where its margins are
// smallest instead of at whatever second it happens to run.
#include <chrono>
#include <cstdlib>
#include <time.h>

namespace
{
std::time_t RealSecond()
{
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}
} // namespace

extern "C" std::time_t time(std::time_t* out) noexcept
{
    static const std::time_t firstRealSecond = RealSecond();
    std::time_t second = RealSecond();
    if (const char* chosen = std::getenv("VELTRANE_CLOCK_SECOND"))
    {
        second =
            static_cast<std::time_t>(std::strtoll(chosen, nullptr, 10)) + second - firstRealSecond;
    }
    if (out != nullptr)
    {
        *out = second;
    }
    return second;
}
