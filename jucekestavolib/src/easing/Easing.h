#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** The number of easing curves; valid indices are 0 to kEasingCount - 1. */
inline constexpr uint32_t kEasingCount = 31;

/**
 * The curve names in index order. GUI XML names a curve, callers store its index, so the order
 * is part of the saved format and never changes.
 */
inline constexpr std::array<std::string_view, kEasingCount> kEasingNames = {"Linear",
                                                                            "InQuad",
                                                                            "OutQuad",
                                                                            "InOutQuad",
                                                                            "InCubic",
                                                                            "OutCubic",
                                                                            "InOutCubic",
                                                                            "InQuart",
                                                                            "OutQuart",
                                                                            "InOutQuart",
                                                                            "InQuint",
                                                                            "OutQuint",
                                                                            "InOutQuint",
                                                                            "SineEaseIn",
                                                                            "SineEaseOut",
                                                                            "SineEaseInOut",
                                                                            "CircularEaseIn",
                                                                            "CircularEaseOut",
                                                                            "CircularEaseInOut",
                                                                            "ExponentialEaseIn",
                                                                            "ExponentialEaseOut",
                                                                            "ExponentialEaseInOut",
                                                                            "ElasticEaseIn",
                                                                            "ElasticEaseOut",
                                                                            "ElasticEaseInOut",
                                                                            "BackEaseIn",
                                                                            "BackEaseOut",
                                                                            "BackEaseInOut",
                                                                            "BounceEaseIn",
                                                                            "BounceEaseOut",
                                                                            "BounceEaseInOut"};

/**
 * The index of the curve with exactly this name (case-sensitive, whole text); any other text,
 * the empty one included, gives 0 ("Linear").
 */
uint32_t ParseEasingFunction(std::string_view name);

/**
 * The progress x (normally 0 to 1) through the curve with index type; indices above 30 give x.
 * Back and Elastic curves leave [0, 1] on the way. No state: any thread.
 */
float ApplyEasing(float x, uint32_t type);

/**
 * The steady clock every animation reads, in nanoseconds. Tests replace the source to set the
 * time themselves and step the animations' timers by hand (nullptr restores the steady clock).
 * Message thread only, like the animations.
 */
namespace AnimationClock
{
using Source = int64_t (*)();

int64_t Now();
void SetSource(Source source);
} // namespace AnimationClock
} // namespace Kestavo::JuceKestavoLib
