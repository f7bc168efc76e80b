#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SmartComponent;

/**
 * Creates the signals and slots a component does not know itself (parameter-bound widgets).
 * Each call creates and registers the named signal or slot on the component and answers true,
 * or answers false for a name it does not know. @thread message
 */
class IRegisterSignalSlotListener
{
public:
    virtual bool RegisterSignalImpl(SmartComponent* component, const std::string& name) = 0;
    virtual bool RegisterSlotImpl(SmartComponent* component, const std::string& name) = 0;
    virtual ~IRegisterSignalSlotListener() = default;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
