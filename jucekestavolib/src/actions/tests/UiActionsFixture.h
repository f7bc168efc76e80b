#pragma once

#include "ActionsTestBuilder.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestXDisplay.h"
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

using TestSupport::Mute;
using TestSupport::Recorder;

// The actions' test builder (ActionsTestBuilder.h) with this library's actions and accessibility
// layers.
class ActionsTestBuilder : public TestSupport::ActionsTestBuilder
{
public:
    ActionsTestBuilder(SmartComponent* root, TestSupport::TestParameterControllerGenerator& model)
        : TestSupport::ActionsTestBuilder(root, model)
    {
        RegisterUiActions(GetCreatorCatalogue());
        SetAccessibilityLayers(std::make_unique<AccessibilityLayersManager>());
    }
};

// A left-button mouse event at (x, y) of the component, from the main mouse source.
inline juce::MouseEvent MouseAt(juce::Component& component, float x, float y)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y},
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1, false);
}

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
            TestSupport::WriteGuiDocument(mTemp, components, actions, constants, styles);
        return mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr);
    }

    // The build's failure without the file prefix and the "(file:line)" of the throw site.
    std::string Error() const { return TestSupport::BuildErrorText(*mBuilder); }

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
