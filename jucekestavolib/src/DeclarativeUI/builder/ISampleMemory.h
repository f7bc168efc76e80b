#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class Signals;

// A sample memory declared among the shared components: several sample widgets share it, so it
// is held by shared pointers and deleted after the last of them. @thread message
class ISampleMemory
{
public:
    virtual ~ISampleMemory() = default;

    // The index that widgets name with "memory-index".
    virtual int32_t GetMemoryIndex() const = 0;

    // The name under which its signals are found by connections.
    virtual std::string GetMemoryName() const = 0;

    // Null when it sends none.
    virtual Signals* GetMemorySignals() = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
