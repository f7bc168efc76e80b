#pragma once

#include "DeclarativeUI/builder/IButtonBase.h"
#include "DeclarativeUI/components/SmartComponent.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
/** Every button of the declarative UI: a smart component with a toggle state that other code
    reads and writes without knowing the concrete button. @thread message */
class ButtonBase : public DeclarativeUI::SmartComponent, public DeclarativeUI::IButtonBase
{
public:
    explicit ButtonBase(const std::string& name)
        : DeclarativeUI::SmartComponent(name)
    {
    }

    bool GetToggleState() override = 0;
    void SetToggleState(bool state) override = 0;
};
} // namespace Kestavo::JuceKestavoLib
