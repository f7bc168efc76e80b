#pragma once

#include "BuildPath.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "XmlDocument.h"
#include "graphics/KestavoImageManager.h"
#include "widgets/curves/CurveWidgets.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

// The parameter-bound curve widgets built from inline GUI XML by the UI builder with the curve
// editors registered as the editor registers them, bound to the test parameter model: entry i of
// a widget's list is the parameter "E<i>" (id 10 + i). Images are PNG files the tests write into
// a temporary resources folder. Pictures are painted in software under the suite's Xvfb; with
// VELTRANE_SHOT_DIR naming a folder they are also kept there to be looked at.

namespace Kestavo::BoundCurvesTest
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;

constexpr int32_t kFirstId = 10;

inline int32_t IdOf(size_t entry)
{
    return kFirstId + static_cast<int32_t>(entry);
}

/** `count` "multiple_params" children on E0, E1, ...; entries named in `unresolved` name a
    parameter the model does not know. */
inline std::string Entries(size_t count, const std::vector<size_t>& unresolved = {})
{
    std::string children;
    for (size_t i = 0; i < count; ++i)
    {
        bool missing = false;
        for (const size_t entry : unresolved)
        {
            missing = missing || entry == i;
        }
        children += R"(<multiple_params param=")" +
                    (missing ? std::string("Nowhere") : "E" + std::to_string(i)) + R"("/>)";
    }
    return children;
}

/** A mouse event from the main source at (x, y) of the component. */
inline juce::MouseEvent MouseAt(juce::Component& component, float x, float y,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                juce::Point<float> downAt = {-1.0f, -1.0f})
{
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::Point<float> down = downAt.x < 0.0f ? juce::Point<float>(x, y) : downAt;
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, down, now, 1,
        down != juce::Point<float>(x, y));
}

/** Paints the component (and its children) into a software image of its size, over nothing. */
inline juce::Image Snapshot(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
    return image;
}

/** Keeps a picture as $VELTRANE_SHOT_DIR/fileName when that variable names a folder. */
inline void KeepShot(const juce::Image& picture, const std::string& fileName)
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

/** A listener that counts the base handlers' notifications. */
class MouseCounter : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener
{
public:
    MouseCounter()
        : ISmartComponentListener("MouseCounter")
    {
    }

    void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) override { ++mDowns; }

    void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) override { ++mDrags; }

    void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) override { ++mUps; }

    int mDowns = 0;
    int mDrags = 0;
    int mUps = 0;
};

class BoundCurvesFixture : public ::testing::Test
{
protected:
    BoundCurvesFixture()
    {
        static TestSupport::TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(mImages.Path().string() + "/");
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        for (size_t i = 0; i < 14; ++i)
        {
            mParameters.AddParameter(IdOf(i), "E" + std::to_string(i));
        }
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        JuceKestavoLib::RegisterCurveWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterModel(mParameters);
    }

    ~BoundCurvesFixture() override
    {
        mRoot.DeleteAllSmartChildren();
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
    }

    /** Builds the elements and answers the component of that name and type. */
    template <class T> T& Build(const std::string& elements, const std::string& name = "C")
    {
        mBuilder.Build("<gui>" + elements + "</gui>");
        T* found = dynamic_cast<T*>(mBuilder.Find(name));
        if (found == nullptr)
        {
            throw std::runtime_error("no " + std::string(typeid(T).name()) + " named " + name);
        }
        mParameters.mCalls.clear();
        return *found;
    }

    /** The text of the exception a build throws, without its throw site; empty when it
        builds. */
    std::string BuildError(const std::string& elements)
    {
        try
        {
            mBuilder.Build("<gui>" + elements + "</gui>");
        }
        catch (const std::exception& error)
        {
            std::string text = error.what();
            const size_t open = text.rfind('(');
            if (open != std::string::npos && text.back() == ')')
            {
                text.erase(open);
            }
            return text;
        }
        return {};
    }

    /** A style element, named by its "title", for "predefined-style". */
    void AddStyle(const std::string& xml)
    {
        auto document = std::make_unique<XmlDocument>(xml);
        document->mDocument.parse<0>(document->mText.data());
        const XmlNode* style = document->mDocument.first_node();
        mBuilder.GetShared().AddPredefinedStyle(style->first_attribute("title")->value(), style);
        mStyles.push_back(std::move(document));
    }

    float& Value(size_t entry) { return mParameters.Parameter(IdOf(entry)).mValue; }

    /** The calls of the parameter model since the last Take. */
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls = mParameters.mCalls;
        mParameters.mCalls.clear();
        return calls;
    }

    /** A PNG image of one colour written into the resources folder. */
    void WriteImage(const std::string& name, juce::Colour colour, int width, int height)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        mImages.Write(name,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    std::vector<std::unique_ptr<XmlDocument>> mStyles;
    TestSupport::TempFolder mImages;
    // The parameter model outlives the tree, whose widgets hold its controllers.
    TestSupport::TestParameterControllerGenerator mParameters;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    TestSupport::LogCapture mLog;
};
} // namespace Kestavo::BoundCurvesTest
