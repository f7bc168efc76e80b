#pragma once

#include "DeclarativeUI/SmartComponent.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
/** Every button of the declarative UI: a smart component with a toggle state that other code
    reads and writes without knowing the concrete button. @thread message */
class ButtonBase : public DeclarativeUI::SmartComponent
{
public:
    explicit ButtonBase(const std::string& name)
        : DeclarativeUI::SmartComponent(name)
    {
    }

    virtual bool GetToggleState() = 0;
    virtual void SetToggleState(bool state) = 0;
};
} // namespace Kestavo::JuceKestavoLib
