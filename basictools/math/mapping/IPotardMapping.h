#pragma once

namespace Kestavo::MappingTools
{
// A value curve: maps a normalized position x in [0, 1] to a curve value and back.
// Implementations hold no shared state; Map, Unmap and MapBlock may run on the audio thread.
class IPotardMapping
{
public:
    virtual ~IPotardMapping() = default;

    // Normalized position to curve value.
    virtual float Map(float x) const = 0;

    // Curve value back to the normalized position.
    virtual float Unmap(float y) const = 0;

    // The curve's first parameter (0 for curves without one).
    virtual float GetOrder() const = 0;

    // The curve's second parameter (0 for curves without one).
    virtual float GetCenter() const = 0;

    // Applies Map in place to count values; allocates nothing.
    virtual void MapBlock(float* values, unsigned count) const = 0;

    // True when the curve yields plain values itself, so a value range must not scale its result.
    virtual bool IsAbsolute() const = 0;

protected:
    IPotardMapping() = default;
    IPotardMapping(const IPotardMapping&) = default;
    IPotardMapping& operator=(const IPotardMapping&) = default;
};
} // namespace Kestavo::MappingTools
