#pragma once

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "actions/AccessibilityLayersManager.h"
#include "actions/UiActions.h"

#include <boost/signals2/signal.hpp>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::UiActionsTest
{
using namespace JuceKestavoLib;
using namespace JuceKestavoLib::DeclarativeUI;

// An action that records what reaches its slots "Int", "Double" (as "d" + "%f"), "Text",
// "TextInt", "IntInt", "IntIntInt", "IntFloat" (the float as "f" + "%f") and "DoubleDouble" (the
// arguments joined by ",") and "Void" (as "void") in one list, in order, and sends the signals
// "SendInt", "SendDouble", "SendText" and "SendVoid".
class Recorder : public ISmartComponentListener, public Signals, public Slots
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

// An action that neither sends nor receives signals.
class Mute : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;
};

// The GUI builder of these tests: parameters by name from the test parameter model, the
// declarative UI's own widgets ("label" among them), this library's actions and accessibility
// layers, and the actions "recorder" and "mute" above.
class ActionsTestBuilder : public UIBuilder
{
public:
    ActionsTestBuilder(SmartComponent* root, TestSupport::TestParameterControllerGenerator& model)
        : UIBuilder(nullptr, nullptr, root, 0)
        , mModel(model)
    {
        RegisterDeclarativeUIWidgets(GetCreatorCatalogue());
        RegisterUiActions(GetCreatorCatalogue());
        SetAccessibilityLayers(std::make_unique<AccessibilityLayersManager>());
    }

    std::unique_ptr<IParameterController> CreateParameterController(uint32_t id) override
    {
        return mModel.CreateParameterController(id);
    }

    std::unique_ptr<IParameterController>
    CreateParameterController(int32_t id, SmartComponent* owner, IViewControlled* view) override
    {
        return mModel.CreateParameterController(id, owner, view);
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

    IPresetManager* GetPresetManager() const override { return mPresets; }

    std::unique_ptr<ISmartComponentListener> CreatePluginAction(const XmlNode* node,
                                                                const std::string& name) override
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

    std::unique_ptr<SmartComponent> CreatePluginComponent(const XmlNode* node,
                                                          const std::string& name) override
    {
        return mPluginComponents ? mPluginComponents(node, name) : nullptr;
    }

    /** What GetPresetManager answers (not owned). */
    IPresetManager* mPresets = nullptr;
    /** The components of tags the widget table does not know, or null. */
    std::function<std::unique_ptr<SmartComponent>(const XmlNode*, const std::string&)>
        mPluginComponents;

private:
    TestSupport::TestParameterControllerGenerator& mModel;
};

// Builds whole GUI documents from a temporary folder. The parameter model: CUTOFF (1,
// continuous), WAVE (2, the items Saw, Square, Pulse), NAME (3, data "Strings" and three zero
// bytes), FREQ (4, shows "440", plain value 440) and PATH (5, a data parameter for paths).
class UiActionsFixture : public ::testing::Test
{
protected:
    UiActionsFixture()
    {
        ::setenv("VELTRANE_DATA_ROOT", (mTemp.Path() / "data").c_str(), 1);
        Resources::ReleaseInstance();
        mModel.AddParameter(1, "CUTOFF").mValue = 0.25f;
        TestSupport::TestParameter& wave = mModel.AddParameter(2, "WAVE");
        wave.mItems = {"Saw", "Square", "Pulse"};
        wave.mValue = 0.5f;
        // Texts in data parameters of fixed size end in zero bytes.
        SetData(mModel.AddParameter(3, "NAME"), std::string("Strings\0\0\0", 10));
        TestSupport::TestParameter& frequency = mModel.AddParameter(4, "FREQ");
        frequency.mValue = 0.4f;
        frequency.mValueText = "440";
        frequency.mPlainValue = 440.0f;
        SetData(mModel.AddParameter(5, "PATH"), "none");
    }

    ~UiActionsFixture() override
    {
        mBuilder.reset();
        mRoot.reset();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    static void SetData(TestSupport::TestParameter& parameter, const std::string& text)
    {
        parameter.mData.assign(text.begin(), text.end());
        parameter.mDataLength = static_cast<int32_t>(text.size());
    }

    // A new builder and document; false with the error in Error().
    bool Build(const std::string& components, const std::string& actions,
               const std::string& constants = {}, const std::string& styles = {})
    {
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setSize(400, 300);
        mBuilder = std::make_unique<ActionsTestBuilder>(mRoot.get(), mModel);
        mBuilder->mPresets = mPresets;
        mBuilder->SetHosted(mHosted);
        mBuilder->GetShared().SetSamplesManager(mSamples);
        mBuilder->mPluginComponents = mPluginComponents;
        if (mExtraWidgets)
        {
            mExtraWidgets(mBuilder->GetCreatorCatalogue());
        }
        const std::string path =
            mTemp.Write("gui_xml/Test_gui.xml",
                        R"(<root syntax_version="2"><constants>)" + constants +
                            "</constants><predefined-styles>" + styles +
                            R"(</predefined-styles><components x="0" y="0" w="400" h="300">)" +
                            components + "</components><actions>" + actions + "</actions></root>");
        return mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
    }

    // The build's failure without the file prefix and the "(file:line)" of the throw site.
    std::string Error() const
    {
        std::string text = mBuilder->GetErrorText();
        const size_t colon = text.find(" : ");
        if (colon != std::string::npos)
        {
            text = text.substr(colon + 3);
        }
        const size_t open = text.rfind('(');
        return open == std::string::npos ? text : text.substr(0, open);
    }

    template <class T> T* ActionAs(const std::string& name) const
    {
        return dynamic_cast<T*>(mBuilder->FindRegisteredAction(name));
    }

    Recorder& Recorded(const std::string& name = "R") const
    {
        auto* recorder = ActionAs<Recorder>(name);
        if (recorder == nullptr)
        {
            throw std::runtime_error("no recorder " + name);
        }
        return *recorder;
    }

    std::string LabelText(const std::string& name) const
    {
        SmartComponent* label = mBuilder->FindRegisteredComponent(name);
        return label != nullptr ? label->GetText() : "<no label " + name + ">";
    }

    // The root painted in software, also written to $VELTRANE_SHOT_DIR/<file> when that is set
    // (to look at).
    juce::Image Picture(const std::string& file) const
    {
        const juce::Image picture = mRoot->createComponentSnapshot(mRoot->getLocalBounds());
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            juce::File out(juce::String(folder) + "/" + file);
            out.deleteFile();
            juce::FileOutputStream stream(out);
            juce::PNGImageFormat().writeImageToStream(picture, stream);
        }
        return picture;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    TestSupport::TestParameterControllerGenerator mModel;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<ActionsTestBuilder> mBuilder;
    // Widgets a test adds to the catalogue of each new builder.
    std::function<void(CreatorCatalogue&)> mExtraWidgets;
    // The preset manager each new builder answers (not owned).
    IPresetManager* mPresets = nullptr;
    // Whether each new builder builds a hosted view.
    bool mHosted = false;
    // The samples manager of each new build context (not owned).
    ISamplesManager* mSamples = nullptr;
    // The components each new builder makes of tags the widget table does not know.
    std::function<std::unique_ptr<SmartComponent>(const XmlNode*, const std::string&)>
        mPluginComponents;
};
} // namespace Kestavo::UiActionsTest
