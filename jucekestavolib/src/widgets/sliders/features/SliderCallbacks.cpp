/*
 * Gives the time in nanoseconds from a replaceable source function while one is set, else from the
 * steady clock, whose readings never go back.
 */
#include "widgets/sliders/features/SliderCallbacks.h"

#include <chrono>

namespace Kestavo::JuceKestavoLib::SliderClock
{
namespace
{
Source gSource = nullptr;
} // namespace

int64_t Now()
{
    if (gSource != nullptr)
    {
        return gSource();
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SetSource(Source source)
{
    // Passing null brings the steady clock back.
    gSource = source;
}
} // namespace Kestavo::JuceKestavoLib::SliderClock
