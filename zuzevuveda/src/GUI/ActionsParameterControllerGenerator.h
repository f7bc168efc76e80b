#pragma once

#include "DeclarativeUI/core/IParameterControllerGenerator.h"

#include <cstdint>
#include <memory>

namespace Kestavo
{
class IParamManager;
}

namespace Kestavo::ZuzevuvEda
{
class ParamMappingMgr;

/**
 * Makes live parameter controllers (JucedGuiParamController, without widget and data pointer)
 * for objects built from the actions files that follow a parameter on the message thread. The
 * manager and the mapping manager (may be null) are not owned. @thread message
 */
class ActionsParameterControllerGenerator
    : public JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    ActionsParameterControllerGenerator(IParamManager& manager, ParamMappingMgr* mapping);

    using JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator::CreateParameterController;

    // Throws CException for id -1; an id without parameter gets the default descriptor.
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(uint32_t parameterId) override;

private:
    IParamManager& mManager;
    ParamMappingMgr* mMapping;
};
} // namespace Kestavo::ZuzevuvEda
