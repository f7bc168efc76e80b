#pragma once

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Preset/ISamplesManager.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo
{
class IParamManager;
}

namespace Kestavo::ZuzevuvEda
{
class IActionController;
class ParamMappingMgr;

/**
 * The UI builder the plug-in uses: the declarative builder told how a widget's parameter becomes
 * a JucedGuiParamController of the controller, how a parameter name becomes an id of the
 * builder's processor slot, how to dump the slot's parameters for developers, and which of the
 * plug-in's own components GUI XML may declare. The controller creates one per processor slot.
 *
 * The parameter manager and the action controller (the controller's parameter model by name and
 * value) are not owned and outlive the builder; the mapping manager may be null. @thread message
 */
class JucedUIBuilder : public JuceKestavoLib::DeclarativeUI::UIBuilder
{
public:
    // "param-selector" and "macro-content-panel": the plug-in's own components.
    using PluginComponentFactory =
        std::function<std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent>(
            const XmlNode* node, const std::string& name, ParamMappingMgr* mapping)>;

    JucedUIBuilder(JuceKestavoLib::IPresetManager* presetManager,
                   JuceKestavoLib::IMidiAssignmentManager* midiAssignmentManager,
                   JuceKestavoLib::DeclarativeUI::SmartComponent* rootComponent, int32_t slotIndex,
                   IParamManager& paramManager, IActionController& controller,
                   ParamMappingMgr* mapping);
    ~JucedUIBuilder() override;

    /**
     * The one place where the plug-in's editor learns its widgets: fills the catalogue with the
     * tags of every widget library the plug-in links, each through the library's own Register...
     * function. A new widget library adds its call here; the constructor calls this for every
     * builder of the plug-in.
     */
    static void RegisterWidgetLibraries(JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue);

    /**
     * The step after the editor is built: each manager (not owned; null ones skipped) is
     * registered with the GUI's popup of missing samples and reports every sample, so the popup
     * shows what is missing at once. Nothing when the GUI has no such popup.
     */
    void RegisterSamplesManagers(const std::vector<JuceKestavoLib::ISamplesManager*>& managers);

    using UIBuilder::CreateParameterController;

    // A controller without widget for an id (the build context's constants).
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(uint32_t parameterId) override;

    // The widget's controller; owner is handed back to the manager as the edit's data pointer.
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(int32_t parameterId,
                              JuceKestavoLib::DeclarativeUI::SmartComponent* owner,
                              JuceKestavoLib::DeclarativeUI::IViewControlled* view) override;

    // Whether the parameter manager holds the id.
    bool ParameterExists(uint32_t parameterId) const override;
    // The samples folder of the slot's samples manager; empty without one.
    std::string GetSamplesFolder() const override;
    // The host and internal parameters of the slot's instrument within first .. last that the
    // manager holds, ascending.
    std::vector<uint32_t> ExistingParameterIds(uint32_t first, uint32_t last) const override;
    // New descriptor, id and manager registration for a JucedGuiParamController; others ignored.
    void RebindParameterController(JuceKestavoLib::DeclarativeUI::IParameterController& controller,
                                   int32_t parameterId,
                                   JuceKestavoLib::DeclarativeUI::IViewControlled* view) override;

    /**
     * The id of a name in the instrument the slot holds (local id + slot * 1000000; internal ids
     * keep their top bit). With strict names (build option 2) a found id tells whether it is
     * internal, and an unknown name throws CException "<Internal|Vst> Parameter (name:<name>,
     * idx:-1) not defined for component <component>" (the kind chosen by the incoming flag);
     * without, an unknown name gives -1 and a warning on "gui".
     */
    int32_t GetParamIdFromName(const std::string& componentName, const std::string& parameterName,
                               bool& isInternal) override;

    // Writes "param.txt" into the user's Desktop folder (see DumpParameterInfoTo).
    void DumpParameterInfo(int32_t includeMidiHelpers) override;

    /**
     * Every host parameter of the slot's instrument (those named "MIDI CC helper ..." only when
     * asked) with its index as id, then every internal one with its index and the top bit, each
     * with its current value and item names. False when the file cannot be opened.
     */
    bool DumpParameterInfoTo(const std::string& path, bool includeMidiHelpers);

    // The preset manager's browser controller is the store's.
    bool IsStoreEnabled() const override;

    // The component of the tag's factory; a factory's CException is logged on "gui" and the
    // element left out, the rest of the GUI being built.
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent>
    CreatePluginComponent(const XmlNode* node, const std::string& name) override;

    // The component of one of the plug-in tags; false (nothing stored) for any other tag.
    bool SetPluginComponentFactory(const std::string& tag, PluginComponentFactory factory);

    ParamMappingMgr* GetMappingManager() const { return mMapping; }

    IParamManager& GetParamManager() const { return mParamManager; }

    // Set by the controller when the host answers the NKS vendor callbacks.
    void SetNksHost(bool nksHost) { mNksHost = nksHost; }

    bool IsNksHost() const { return mNksHost; }

private:
    IParamManager& mParamManager;
    IActionController& mController;
    ParamMappingMgr* mMapping;
    std::map<std::string, PluginComponentFactory> mPluginFactories;
    bool mNksHost = false;
};
} // namespace Kestavo::ZuzevuvEda
