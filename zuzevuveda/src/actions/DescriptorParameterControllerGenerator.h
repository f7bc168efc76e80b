#pragma once

#include "DeclarativeUI/core/IParameterControllerGenerator.h"
#include "actions/IActionController.h"

#include <memory>

namespace Kestavo::ZuzevuvEda
{
// Makes the parameter controllers an actions file's build context asks for (the items of
// "item_list(NAME)"): snapshots of the controller's descriptors and current values that register
// nowhere, so the reader may run on the preset loader's thread. @thread any that reads the model
class DescriptorParameterControllerGenerator
    : public JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator
{
public:
    explicit DescriptorParameterControllerGenerator(IActionController& controller);

    using JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator::CreateParameterController;

    // Throws CException for an id without parameter.
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(uint32_t parameterId) override;

private:
    IActionController& mController;
};
} // namespace Kestavo::ZuzevuvEda
