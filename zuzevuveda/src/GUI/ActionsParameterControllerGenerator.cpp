/*
 * Gives callers a parameter controller for an id, bound to the manager and mapping it was made
 * with but to no widget, and refuses the id that stands for no parameter.
 */
#include "GUI/ActionsParameterControllerGenerator.h"

#include "CException.h"
#include "GUI/JucedGuiParamController.h"
#include "Params/IParamManager.h"
#include "actions/IParamAction.h"

#include <string>

namespace Kestavo::ZuzevuvEda
{
ActionsParameterControllerGenerator::ActionsParameterControllerGenerator(IParamManager& manager,
                                                                         ParamMappingMgr* mapping)
    : mManager(manager)
    , mMapping(mapping)
{
}

std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
ActionsParameterControllerGenerator::CreateParameterController(uint32_t parameterId)
{
    if (parameterId == kNoParamId)
    {
        KESTAVO_THROW("ParamInterface " + std::to_string(parameterId) + " not found");
    }
    // The controller keeps the address of this descriptor and a reference to the manager, so both
    // have to outlive the controller that is returned.
    return std::make_unique<JucedGuiParamController>(mManager, parameterId, nullptr, nullptr,
                                                     mManager.GetParamDescriptor(parameterId),
                                                     mMapping);
}
} // namespace Kestavo::ZuzevuvEda
