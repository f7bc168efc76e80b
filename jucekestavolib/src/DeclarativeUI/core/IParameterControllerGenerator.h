#pragma once

#include "DeclarativeUI/core/IParameterController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class IViewControlled;
class SmartComponent;

// Makes parameter controllers for the objects a declarative build creates. @thread message
class IParameterControllerGenerator
{
public:
    virtual ~IParameterControllerGenerator() = default;

    // A controller for a parameter id; throws CException when it cannot make one.
    virtual std::unique_ptr<IParameterController>
    CreateParameterController(uint32_t parameterId) = 0;

    // A controller for a widget: it carries values between the view and the parameter and calls
    // the view's UpdateViewFromModel when the parameter changes. owner and view may be null.
    // Here: the constant controller of the id (a generator for widgets overrides it).
    virtual std::unique_ptr<IParameterController>
    CreateParameterController(int32_t parameterId, SmartComponent* /*owner*/,
                              IViewControlled* /*view*/)
    {
        return CreateParameterController(static_cast<uint32_t>(parameterId));
    }

    // Points an existing controller of a view at another parameter id (-1 detaches it); nothing
    // when the id is unchanged. Here: nothing.
    virtual void RebindParameterController(IParameterController& /*controller*/,
                                           int32_t /*parameterId*/, IViewControlled* /*view*/)
    {
    }

    // Whether the id names a parameter of the instrument (controllers are made for any id).
    // Here: none.
    virtual bool ParameterExists(uint32_t /*parameterId*/) const { return false; }

    // The ids of first .. last (inclusive) that ParameterExists answers, in ascending order; the
    // cost follows the number of parameters, not the width of the range. Here: none.
    virtual std::vector<uint32_t> ExistingParameterIds(uint32_t /*first*/, uint32_t /*last*/) const
    {
        return {};
    }

    // The editor's preset manager, which widgets ask whether a preset is loading; null without
    // one (tools, tests).
    virtual IPresetManager* GetPresetManager() const { return nullptr; }

    // The instrument's samples folder, which widgets that browse samples start from; empty
    // without one (tools, tests).
    virtual std::string GetSamplesFolder() const { return {}; }
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
