#pragma once

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "TestParameterController.h"
#include "XmlDocument.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * The GUI builder fed with inline GUI XML, for tests of smart components:
 *
 *     TestUiBuilder builder(root);                 // root: a SmartComponent the test owns
 *     builder.Build(R"(<gui><component title="A" x="0" y="0" w="10" h="10"/></gui>)");
 *
 * The root element's children are built under the root component by the builder's component
 * nodes (attribute pass, registration by name, children, UpdateAfterChildrenLoading), then the
 * after-load phases run over every registered component. Elements whose tag has no factory are
 * skipped, so a test's XML may carry elements that only the attribute pass reads. Before the
 * first child, "PW" and "PH" take the root's size when it is not zero.
 *
 * Factories: the declarative UI library's own widgets, "component", "smartcomponent", "flex",
 * those a test adds, and the slider elements once a slider library registered its factory in the
 * builder's catalogue (RegisterSliderWidgets(builder.GetCreatorCatalogue())). Errors are CException
 * (the build is not caught here); a component whose pass failed is deleted. @thread message
 */
class TestUiBuilder : public JuceKestavoLib::DeclarativeUI::UIBuilder
{
public:
    /** Makes the component of a node; the builder takes ownership. */
    using Factory = std::function<JuceKestavoLib::DeclarativeUI::SmartComponent*(
        const XmlNode* node, const std::string& name, JuceKestavoLib::DeclarativeUI::SShared&)>;

    /** midiManager and presetManager (not owned, may be null): the MIDI assignment manager and
        the preset manager handed to the widgets; slot: the builder's slot (0 the main GUI). */
    explicit TestUiBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                           JuceKestavoLib::IMidiAssignmentManager* midiManager = nullptr,
                           JuceKestavoLib::IPresetManager* presetManager = nullptr,
                           int32_t slot = 0);

    void AddFactory(const std::string& tag, Factory factory);

    /** Not owned; receives every component that has a tooltip text. */
    void SetTooltipListener(JuceKestavoLib::DeclarativeUI::ISmartComponentListener* listener)
    {
        mTooltipListener = listener;
    }

    /** Builds the children of the text's root element under the root component. */
    void Build(const std::string& xml);

    /** The component registered under that name; null when none. */
    JuceKestavoLib::DeclarativeUI::SmartComponent* Find(const std::string& name) const;

    /** Every component built, in build order. */
    const std::vector<JuceKestavoLib::DeclarativeUI::SmartComponent*>& GetBuilt() const
    {
        return mBuilt;
    }

    /** Parameters are numbers; controllers come from the test's own generator when set. */
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(uint32_t parameterId) override;

    void SetParameterControllerGenerator(
        JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator* generator);

    /**
     * Takes every parameter from the test model (not owned): the widgets' controllers, their
     * rebinding and the lookup of parameter names ("param" attributes by name).
     */
    void SetParameterModel(TestParameterControllerGenerator& model);

    /** The test model's samples folder, empty without a model. */
    std::string GetSamplesFolder() const override;

    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(int32_t parameterId,
                              JuceKestavoLib::DeclarativeUI::SmartComponent* owner,
                              JuceKestavoLib::DeclarativeUI::IViewControlled* view) override;

    void RebindParameterController(JuceKestavoLib::DeclarativeUI::IParameterController& controller,
                                   int32_t parameterId,
                                   JuceKestavoLib::DeclarativeUI::IViewControlled* view) override;

    int32_t GetParamIdFromName(const std::string& componentName, const std::string& parameterName,
                               bool& isInternal) override;

    void BuildComponentNode(const XmlNode* node,
                            JuceKestavoLib::DeclarativeUI::SmartComponent& parent,
                            int32_t depth) override;

    std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent>
    CreatePluginComponent(const XmlNode* node, const std::string& name) override;

protected:
    void ApplyComponentAttributes(JuceKestavoLib::DeclarativeUI::SmartComponent& component,
                                  const XmlNode* node) override;

private:
    std::map<std::string, Factory, std::less<>> mFactories;
    JuceKestavoLib::DeclarativeUI::ISmartComponentListener* mTooltipListener = nullptr;
    JuceKestavoLib::DeclarativeUI::IParameterControllerGenerator* mGenerator = nullptr;
    TestParameterControllerGenerator* mModel = nullptr;
    std::vector<std::unique_ptr<XmlDocument>> mDocuments;
    std::vector<JuceKestavoLib::DeclarativeUI::SmartComponent*> mBuilt;
};
} // namespace Kestavo::TestSupport
