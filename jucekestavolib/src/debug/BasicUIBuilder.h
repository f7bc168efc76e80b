#pragma once

#include "DeclarativeUI/builder/UIBuilder.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib::Debug
{
/**
 * A GUI builder with no plug-in controller behind it, for the developer tools' own windows: its
 * widgets bind to the plain parameter set (BasicParametersDescriptors) through
 * BasicParameterController, and it hands them the process-wide BasicPresetManager and
 * BasicMidiAssignmentManager. The first living builder takes both managers (and gives the preset
 * manager a BasicPresetParamWrapper when it has none); the last one to go releases them, so a
 * later builder starts on new ones. It knows the widget families of the developer windows: the
 * builder's own, the frame's and the basic widgets.
 * @thread message
 */
class BasicUIBuilder : public DeclarativeUI::UIBuilder
{
public:
    explicit BasicUIBuilder(DeclarativeUI::SmartComponent* root);
    ~BasicUIBuilder() override;

    /** How many builders live now. */
    static int GetLivingCount();

    /** A controller on the id that tells the view of the id's changes; the caller owns it. */
    std::unique_ptr<DeclarativeUI::IParameterController>
    CreateParameterController(uint32_t parameterId) override;
    std::unique_ptr<DeclarativeUI::IParameterController>
    CreateParameterController(int32_t parameterId, DeclarativeUI::SmartComponent* owner,
                              DeclarativeUI::IViewControlled* view) override;

    /** A basic controller moves its view from the old id's listeners to the new id's. */
    void RebindParameterController(DeclarativeUI::IParameterController& controller,
                                   int32_t parameterId,
                                   DeclarativeUI::IViewControlled* view) override;

    /** One notice line on "gui" per id below the table's size: "Param: " + name (20 columns) +
        " - Id:" + id (6) + " - Val: " + value (6), each left-aligned. */
    void DumpParameterInfo(int32_t what) override;

    /** The lowest id whose descriptor has the name; else "Param not found: " + name is logged
        on "gui" at error and thrown as CException. */
    int32_t GetParamIdFromName(const std::string& componentName, const std::string& parameterName,
                               bool& isInternal) override;

    /** The dump's line of one descriptor. */
    static std::string FormatParameterLine(const std::string& name, uint32_t id, float value);
};
} // namespace Kestavo::JuceKestavoLib::Debug
