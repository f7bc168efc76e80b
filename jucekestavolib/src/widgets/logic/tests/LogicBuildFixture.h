#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/logic/LogicWidgets.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::LogicWidgetsTest
{

/** The test builder with the logic widgets, parameters from the test model by id and by name. */
class LogicUiBuilder : public TestSupport::TestUiBuilder
{
public:
    LogicUiBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                   TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root)
    {
        JuceKestavoLib::RegisterLogicWidgets(GetCreatorCatalogue());
        SetParameterModel(model);
    }
};

/** A root of 300 x 200 and a builder over the test model; widgets are found by name. */
class LogicBuildFixture : public ::testing::Test
{
protected:
    LogicBuildFixture() { mRoot.setSize(300, 200); }

    /** Builds the elements (the children of a "gui" root) afresh. */
    void Build(const std::string& elements)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<LogicUiBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + elements + "</gui>");
        mModel.mCalls.clear();
    }

    /** The build's error message without its "(file:line)", empty when it builds. */
    std::string BuildError(const std::string& elements)
    {
        try
        {
            Build(elements);
        }
        catch (const std::exception& error)
        {
            const std::string text = error.what();
            const size_t open = text.rfind('(');
            return open != std::string::npos && text.back() == ')' ? text.substr(0, open) : text;
        }
        return {};
    }

    template <class T> T& Find(const std::string& name)
    {
        auto* found = dynamic_cast<T*>(mBuilder->Find(name));
        if (found == nullptr)
        {
            throw std::runtime_error("no widget " + name);
        }
        return *found;
    }

    /** The component and its children painted on black. */
    static juce::Image Paint(juce::Component& component)
    {
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        component.paintEntireComponent(g, false);
        return image;
    }

    /** The picture, for the eyes of whoever runs the test, in $VELTRANE_SHOT_DIR when set. */
    static void SaveShot(const juce::Image& image, const std::string& name)
    {
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            juce::File file(juce::String(folder) + "/" + name + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
    }

    static juce::MouseEvent EventOn(juce::Component& component, juce::Point<float> at,
                                    juce::Point<float> down)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &component, &component, now, down, now, 1,
                                false);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    JuceKestavoLib::DeclarativeUI::SmartComponent mRoot{"Root"};
    std::unique_ptr<LogicUiBuilder> mBuilder;
    TestSupport::LogCapture mLog;
};
} // namespace Kestavo::LogicWidgetsTest
