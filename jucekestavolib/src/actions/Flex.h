#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * The flexbox container. Its children's flex item settings are read from GUI XML (the attribute
 * pass reads them only under a Flex); this container does not lay them out yet, so its children
 * keep the places their own attributes give. @thread message
 */
class Flex : public DeclarativeUI::SmartComponent
{
public:
    explicit Flex(const std::string& name)
        : SmartComponent(name)
    {
    }

    bool IsFlexContainer() const override { return true; }
};
} // namespace Kestavo::JuceKestavoLib
