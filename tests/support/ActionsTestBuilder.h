#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "TempFolder.h"
#include "TestParameterController.h"

#include <boost/signals2/signal.hpp>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Whole GUI documents (components and an actions section) built by a real UIBuilder over the test
// parameter model, with actions that record what reaches them: for the tests of the libraries
// whose objects are declared in the actions section or talk to the objects declared there.

namespace Kestavo::TestSupport
{
// An action that records what reaches its slots "Int", "Double" (as "d" + "%f"), "Text",
// "TextInt", "IntInt", "IntIntInt", "IntFloat" (the float as "f" + "%f") and "DoubleDouble" (the
// arguments joined by ",") and "Void" (as "void") in one list, in order, and sends the signals
// "SendInt", "SendDouble", "SendText" and "SendVoid". GUI XML declares it as "recorder".
class Recorder : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener,
                 public JuceKestavoLib::DeclarativeUI::Signals,
                 public JuceKestavoLib::DeclarativeUI::Slots
{
public:
    explicit Recorder(const std::string& name)
        : ISmartComponentListener(name)
    {
        RegisterSlot<void(int)>("Int",
                                [this](int value) { mSeen.push_back(std::to_string(value)); });
        RegisterSlot<void(double)>("Double", [this](double value)
                                   { mSeen.push_back("d" + std::to_string(value)); });
        RegisterSlot<void(const std::string&)>("Text", [this](const std::string& value)
                                               { mSeen.push_back(value); });
        RegisterSlot<void(const std::string&, int)>(
            "TextInt", [this](const std::string& text, int value)
            { mSeen.push_back(text + "," + std::to_string(value)); });
        RegisterSlot<void(int, int)>("IntInt",
                                     [this](int first, int second) {
                                         mSeen.push_back(Join({first, second}));
                                     });
        RegisterSlot<void(int, int, int)>("IntIntInt",
                                          [this](int first, int second, int third) {
                                              mSeen.push_back(Join({first, second, third}));
                                          });
        RegisterSlot<void(int, float)>(
            "IntFloat", [this](int first, float second)
            { mSeen.push_back(std::to_string(first) + ",f" + std::to_string(second)); });
        RegisterSlot<void(double, double)>(
            "DoubleDouble", [this](double first, double second)
            { mSeen.push_back("d" + std::to_string(first) + ",d" + std::to_string(second)); });
        RegisterSlot<void()>("Void", [this] { mSeen.emplace_back("void"); });
        RegisterSignal("SendInt", &mSendInt);
        RegisterSignal("SendDouble", &mSendDouble);
        RegisterSignal("SendText", &mSendText);
        RegisterSignal("SendVoid", &mSendVoid);
    }

    std::vector<std::string> Take() { return std::exchange(mSeen, {}); }

    static std::string Join(std::initializer_list<int> values)
    {
        std::string text;
        for (const int value : values)
        {
            text += (text.empty() ? "" : ",") + std::to_string(value);
        }
        return text;
    }

    std::vector<std::string> mSeen;
    boost::signals2::signal<void(int)> mSendInt;
    boost::signals2::signal<void(double)> mSendDouble;
    boost::signals2::signal<void(const std::string&)> mSendText;
    boost::signals2::signal<void()> mSendVoid;
};

// An action that neither sends nor receives signals ("mute").
class Mute : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;
};

// The GUI builder of these tests: parameters by name from the test parameter model, the
// declarative UI's own widgets ("label" among them) and the actions "recorder" and "mute" above.
// The test registers the libraries it tests in GetCreatorCatalogue().
class ActionsTestBuilder : public JuceKestavoLib::DeclarativeUI::UIBuilder
{
public:
    ActionsTestBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent* root,
                       TestParameterControllerGenerator& model)
        : UIBuilder(nullptr, nullptr, root, 0)
        , mModel(model)
    {
        JuceKestavoLib::DeclarativeUI::RegisterDeclarativeUIWidgets(GetCreatorCatalogue());
    }

    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(uint32_t id) override
    {
        return mModel.CreateParameterController(id);
    }

    std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
    CreateParameterController(int32_t id, JuceKestavoLib::DeclarativeUI::SmartComponent* owner,
                              JuceKestavoLib::DeclarativeUI::IViewControlled* view) override
    {
        return mModel.CreateParameterController(id, owner, view);
    }

    void RebindParameterController(JuceKestavoLib::DeclarativeUI::IParameterController& controller,
                                   int32_t id,
                                   JuceKestavoLib::DeclarativeUI::IViewControlled* view) override
    {
        mModel.RebindParameterController(controller, id, view);
    }

    int32_t GetParamIdFromName(const std::string&, const std::string& name, bool&) override
    {
        return static_cast<int32_t>(mModel.Lookup(name));
    }

    bool ParameterExists(uint32_t id) const override { return mModel.ParameterExists(id); }

    std::vector<uint32_t> ExistingParameterIds(uint32_t first, uint32_t last) const override
    {
        return mModel.ExistingParameterIds(first, last);
    }

    JuceKestavoLib::IPresetManager* GetPresetManager() const override { return mPresets; }

    std::unique_ptr<JuceKestavoLib::DeclarativeUI::ISmartComponentListener>
    CreatePluginAction(const XmlNode* node, const std::string& name) override
    {
        const std::string tag(node->name(), node->name_size());
        if (tag == "recorder")
        {
            return std::make_unique<Recorder>(name);
        }
        if (tag == "mute")
        {
            return std::make_unique<Mute>(name);
        }
        return nullptr;
    }

    std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent>
    CreatePluginComponent(const XmlNode* node, const std::string& name) override
    {
        return mPluginComponents ? mPluginComponents(node, name) : nullptr;
    }

    /** What GetPresetManager answers (not owned). */
    JuceKestavoLib::IPresetManager* mPresets = nullptr;
    /** The components of tags the widget table does not know, or null. */
    std::function<std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent>(
        const XmlNode*, const std::string&)>
        mPluginComponents;

private:
    TestParameterControllerGenerator& mModel;
};

/** Writes "gui_xml/Test_gui.xml" below the folder: one document with the given constants,
    predefined styles, components (in a 400 x 300 root) and actions; answers its path. */
inline std::string WriteGuiDocument(TempFolder& folder, const std::string& components,
                                    const std::string& actions, const std::string& constants = {},
                                    const std::string& styles = {})
{
    return folder.Write("gui_xml/Test_gui.xml",
                        R"(<root syntax_version="2"><constants>)" + constants +
                            "</constants><predefined-styles>" + styles +
                            R"(</predefined-styles><components x="0" y="0" w="400" h="300">)" +
                            components + "</components><actions>" + actions + "</actions></root>");
}

/** A failed build's text without the file prefix and the "(file:line)" of the throw site. */
inline std::string BuildErrorText(const JuceKestavoLib::DeclarativeUI::UIBuilder& builder)
{
    std::string text = builder.GetErrorText();
    const size_t colon = text.find(" : ");
    if (colon != std::string::npos)
    {
        text = text.substr(colon + 3);
    }
    const size_t open = text.rfind('(');
    return open == std::string::npos ? text : text.substr(0, open);
}
} // namespace Kestavo::TestSupport
