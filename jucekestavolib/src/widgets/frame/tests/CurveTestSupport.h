#pragma once

#include "FrameTestSupport.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "widgets/frame/CurveEditor.h"
#include "widgets/frame/CurveSmallView.h"
#include "widgets/frame/FrameWidgets.h"

#include <cstring>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <stdexcept>
#include <string>
#include <vector>

// The curve view and editor built from inline GUI XML by the real UI builder, bound to the test
// parameter model: parameter 1 is the curve (float32 points), 2 the tracking value, 3 the
// remanence data, 4 the quantization (8 items) and 5 the active switch.

namespace Kestavo::CurveTest
{
using JuceKestavoLib::CurveEditor;
using JuceKestavoLib::CurveSmallView;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

enum ParamId : int32_t
{
    kCurve = 1,
    kTracking = 2,
    kRemanence = 3,
    kQuantization = 4,
    kActive = 5,
};

inline std::vector<uint8_t> Bytes(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(float));
    if (!values.empty())
    {
        std::memcpy(bytes.data(), values.data(), bytes.size());
    }
    return bytes;
}

inline std::vector<float> Floats(const std::vector<uint8_t>& bytes)
{
    std::vector<float> values(bytes.size() / sizeof(float));
    if (!values.empty())
    {
        std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    }
    return values;
}

/** The "multiple_params" children of the five roles; only those named in `roles` (a string of
    the letters c, t, r, q, a) are written. */
inline std::string RoleChildren(const std::string& roles)
{
    std::string children;
    const std::pair<char, const char*> kRoles[] = {
        {'c', R"(<multiple_params title="Curve" param="1"/>)"},
        {'t', R"(<multiple_params title="Tracking" param="2"/>)"},
        {'r', R"(<multiple_params title="Remanence" param="3"/>)"},
        {'q', R"(<multiple_params title="Quantization" param="4"/>)"},
        {'a', R"(<multiple_params title="Active" param="5"/>)"}};
    for (const auto& [letter, child] : kRoles)
    {
        if (roles.find(letter) != std::string::npos)
        {
            children += child;
        }
    }
    return children;
}

/** The (x, y) of every sub-path start and line end of a path, in order. */
inline std::vector<juce::Point<float>> Vertices(const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    juce::Path::Iterator element(path);
    while (element.next())
    {
        if (element.elementType == juce::Path::Iterator::startNewSubPath ||
            element.elementType == juce::Path::Iterator::lineTo)
        {
            points.emplace_back(element.x1, element.y1);
        }
    }
    return points;
}

/** Whether the path draws anything (a lone sub-path start draws nothing). */
inline bool Draws(const juce::Path& path)
{
    juce::Path::Iterator element(path);
    while (element.next())
    {
        if (element.elementType != juce::Path::Iterator::startNewSubPath &&
            element.elementType != juce::Path::Iterator::closePath)
        {
            return true;
        }
    }
    return false;
}

/** Paints the component into a software image `scale` times its size. */
inline juce::Image ScaledSnapshot(juce::Component& component, int scale)
{
    juce::Image image(juce::Image::ARGB, component.getWidth() * scale,
                      component.getHeight() * scale, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale)));
    component.paintEntireComponent(g, true);
    return image;
}

class CurveWidgetTest : public ::testing::Test
{
protected:
    CurveWidgetTest()
    {
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        JuceKestavoLib::RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterControllerGenerator(&mParameters);
        mParameters.AddParameter(kCurve, "Shape Curve");
        mParameters.AddParameter(kTracking, "Shape Tracking");
        mParameters.AddParameter(kRemanence, "Shape Remanence");
        mParameters.AddParameter(kQuantization, "Shape Quantization").mItems = {
            "Off", "16", "12", "8", "6", "4", "3", "2"};
        mParameters.AddParameter(kActive, "Shape Active").mValue = 1.0f;
    }

    void SetData(int32_t id, const std::vector<float>& values)
    {
        mParameters.Parameter(id).mData = Bytes(values);
    }

    std::vector<float> Curve() { return Floats(mParameters.Parameter(kCurve).mData); }

    /** Builds one widget element under the root; it is named "C". */
    template <class Widget> Widget& Build(const std::string& element)
    {
        mBuilder.Build("<gui>" + element + "</gui>");
        auto* widget = dynamic_cast<Widget*>(mBuilder.Find("C"));
        if (widget == nullptr)
        {
            throw std::runtime_error("no widget C of the asked class");
        }
        return *widget;
    }

    /** The calls of the parameter model since the last Take, without creations. */
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& call : mParameters.mCalls)
        {
            if (call.rfind("Create ", 0) != 0)
            {
                calls.push_back(call);
            }
        }
        mParameters.mCalls.clear();
        return calls;
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    // The parameter model outlives the tree, whose widgets hold its controllers.
    TestSupport::TestParameterControllerGenerator mParameters;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
};
} // namespace Kestavo::CurveTest
