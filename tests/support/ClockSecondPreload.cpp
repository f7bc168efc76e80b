// Preloaded into a test's process, this stops the calendar clock at the second that
// VELTRANE_CLOCK_SECOND names: time() answers that second for the whole run (and the real one
// without the variable). The engine seeds its generator with the clock's second, so a test can
// play at the seconds where its margins are smallest instead of at whatever second it happens to
// run. Only for tests that never wait for the second to change.
#include <chrono>
#include <cstdlib>
#include <time.h>

// Exported in spite of the build's hidden default, or the loader would never pick it first.
extern "C" __attribute__((visibility("default"))) std::time_t time(std::time_t* out) noexcept
{
    const char* chosen = std::getenv("VELTRANE_CLOCK_SECOND");
    const std::time_t second =
        chosen != nullptr ? static_cast<std::time_t>(std::strtoll(chosen, nullptr, 10))
                          : std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (out != nullptr)
    {
        *out = second;
    }
    return second;
}
