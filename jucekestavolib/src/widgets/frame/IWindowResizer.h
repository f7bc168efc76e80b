#pragma once

#include <cstdint>

namespace Kestavo::JuceKestavoLib
{
/** A component that widens the editor by an extra width while its button is toggled on; the
    scale corner adds that width when it picks the nearest resolution. @thread message */
class IWindowResizer
{
public:
    virtual ~IWindowResizer() = default;

    /** In pixels at the current size. */
    virtual int32_t GetExtraWidth() const = 0;
};
} // namespace Kestavo::JuceKestavoLib
