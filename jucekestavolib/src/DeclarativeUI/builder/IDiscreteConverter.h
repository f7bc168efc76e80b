#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class Signals;
class Slots;

// A converter of discrete values as the converter factory wires it: one input signal, one output
// slot. The signal, constant and parameter converters implement it. @thread message
class IDiscreteConverter
{
public:
    virtual ~IDiscreteConverter() = default;

    // Connects the owner's signal to the converter's input; false when it cannot.
    virtual bool ConnectInput(Signals& owner, const std::string& signalName) = 0;

    // Connects the converter's output to the owner's slot text; false when it cannot.
    virtual bool ConnectOutput(Slots& owner, const std::string& slotText) = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
