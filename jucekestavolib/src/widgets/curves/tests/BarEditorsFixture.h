#pragma once

#include "LogCapture.h"
#include "TestParameterController.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/curves/CurveWidgets.h"
#include "widgets/sliders/SliderFactory.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::CurvesTest
{

/** The test builder with the curve editors, the basic widgets (buttons, knobs) and the composed
    sliders, parameters
    from the test model by id and by name. */
class CurveUiBuilder : public TestSupport::TestUiBuilder
{
public:
    CurveUiBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                   TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root)
    {
        JuceKestavoLib::RegisterBasicWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterSliderWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterCurveWidgets(GetCreatorCatalogue());
        SetParameterModel(model);
    }
};

/** A mouse event from the main source at (x, y) of the component, with modifiers. */
inline juce::MouseEvent MouseAt(juce::Component& component, float x, float y,
                                juce::ModifierKeys mods = {}, int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, clicks,
        false);
}

/** A drag event at (x, y) of the component whose press was at (downX, downY). */
inline juce::MouseEvent DragAt(juce::Component& component, float x, float y, float downX,
                               float downY, juce::ModifierKeys mods)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {downX, downY}, now, 1,
        true);
}

/**
 * A root view of 600 x 400 and a builder over the test model. Continuous parameters "B1" to
 * "B16" (ids 10 to 25); discrete "D1" to "D4" (ids 40 to 43, items "a" to "d") and "T1" (44,
 * items "x", "y", "z"); data parameters "PATTERN" (60, 17 bytes), "PATTERN8" (62, 8 bytes) and
 * "PATTERN20" (63, 20 bytes); "LENGTH" (61, items "4", "8", "16"), "BADLENGTH" (64, items "4",
 * "x"), "LONGLENGTH" (65, items "4", "17"); "PLAIN" (70) a number. For sequencers: "LEN" (100),
 * "CUR" (101), links "K1" to "K8" (102 to 109), accents "A1" to "A8" (110 to 117), grid choices
 * "GRIDCOL" (118, items "4", "8", "16"), "GRIDROW" (119, items "2", "3"), "BADGRID" (120, items
 * "4", "x") and "WIDEGRID" (121, items "0", "300").
 */
class BarEditorsFixture : public ::testing::Test
{
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 400;

    BarEditorsFixture()
    {
        mRoot.setSize(kWidth, kHeight);
        for (int i = 0; i < 16; ++i)
        {
            mModel.AddParameter(10 + i, "B" + std::to_string(i + 1));
        }
        for (int i = 0; i < 4; ++i)
        {
            mModel.AddParameter(40 + i, "D" + std::to_string(i + 1)).mItems = {"a", "b", "c", "d"};
        }
        mModel.AddParameter(44, "T1").mItems = {"x", "y", "z"};
        const auto data = [this](int32_t id, const std::string& name, int32_t size)
        {
            TestSupport::TestParameter& parameter = mModel.AddParameter(id, name);
            parameter.mIsData = true;
            parameter.mDataLength = size;
            parameter.mData.assign(static_cast<size_t>(size), 0);
        };
        data(60, "PATTERN", 17);
        data(62, "PATTERN8", 8);
        data(63, "PATTERN20", 20);
        mModel.AddParameter(61, "LENGTH").mItems = {"4", "8", "16"};
        mModel.AddParameter(64, "BADLENGTH").mItems = {"4", "x"};
        mModel.AddParameter(65, "LONGLENGTH").mItems = {"4", "17"};
        mModel.AddParameter(70, "PLAIN");
        mModel.AddParameter(100, "LEN").mValue = 1.0f;
        mModel.AddParameter(101, "CUR");
        for (int i = 0; i < 8; ++i)
        {
            mModel.AddParameter(102 + i, "K" + std::to_string(i + 1));
            mModel.AddParameter(110 + i, "A" + std::to_string(i + 1));
        }
        mModel.AddParameter(118, "GRIDCOL").mItems = {"4", "8", "16"};
        mModel.AddParameter(119, "GRIDROW").mItems = {"2", "3"};
        mModel.AddParameter(120, "BADGRID").mItems = {"4", "x"};
        mModel.AddParameter(121, "WIDEGRID").mItems = {"0", "300"};
    }

    ~BarEditorsFixture() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    /** "<multiple_params param=.../>" for each name. */
    static std::string Params(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
        {
            text += R"(<multiple_params param=")" + name + R"("/>)";
        }
        return text;
    }

    /** "B1" to "B<count>". */
    static std::vector<std::string> Bars(int count)
    {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i)
        {
            names.push_back("B" + std::to_string(i));
        }
        return names;
    }

protected:
    /** Builds the elements (the children of a "gui" root) afresh. */
    void Build(const std::string& elements)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<CurveUiBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + elements + "</gui>");
    }

    template <class Widget> Widget& BuildAs(const std::string& elements, const std::string& name)
    {
        Build(elements);
        auto* widget = dynamic_cast<Widget*>(mBuilder->Find(name));
        if (widget == nullptr)
        {
            throw std::runtime_error("no widget " + name);
        }
        return *widget;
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

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }

    /** The component painted whole into an image of its size over transparent black. */
    static juce::Image Snapshot(juce::Component& component)
    {
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                          juce::SoftwareImageType());
        juce::Graphics g(image);
        component.paintEntireComponent(g, false);
        return image;
    }

    /** The component painted whole over opaque black. */
    static juce::Image SnapshotOnBlack(juce::Component& component)
    {
        juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                          juce::SoftwareImageType());
        juce::Graphics g(image);
        g.fillAll(juce::Colours::black);
        component.paintEntireComponent(g, false);
        return image;
    }

    /** Keeps the picture in VELTRANE_SHOT_DIR when it is set, for a look at it. */
    static void KeepShot(const juce::Image& picture, const juce::String& fileName)
    {
        const char* shots = std::getenv("VELTRANE_SHOT_DIR");
        if (shots == nullptr)
        {
            return;
        }
        const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
        target.deleteFile();
        juce::FileOutputStream out(target);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<CurveUiBuilder> mBuilder;
    TestSupport::LogCapture mLog;
};
} // namespace Kestavo::CurvesTest
