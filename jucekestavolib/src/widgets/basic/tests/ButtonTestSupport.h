#pragma once

#include "BuildPath.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "graphics/KestavoImageManager.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/frame/buttons/Button.h"

#include <boost/signals2/signal.hpp>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

// Buttons built from inline GUI XML by the UI builder with the basic widgets registered as the
// editor registers them, bound to the test parameter model; images are PNG files the tests write
// into a temporary resources folder, fonts come from the built resources.

namespace Kestavo::ButtonTest
{
using JuceKestavoLib::Button;
using JuceKestavoLib::KestavoImageManager;
using JuceKestavoLib::DeclarativeUI::RegistryEntry;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

class ButtonFixture : public ::testing::Test
{
protected:
    ButtonFixture()
    {
        static TestSupport::TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        Resources::GetInstance().AddNewResourcesPath(mImages.Path().string() + "/");
        KestavoImageManager::ReleaseInstance();
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
        JuceKestavoLib::RegisterBasicWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterControllerGenerator(&mParameters);
        UseParameterModel(mBuilder);
    }

    /** The builder's parameters are those of the test model, by name. */
    void UseParameterModel(TestSupport::TestUiBuilder& builder)
    {
        builder.SetParameterControllerGenerator(&mParameters);
        builder.GetShared().SetParameterControllerGenerator(&mParameters);
        builder.GetShared().SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                             { return mParameters.Lookup(name); });
    }

    ~ButtonFixture() override { KestavoImageManager::ReleaseInstance(); }

    /** Builds the elements and answers the component of that name and type. */
    template <class T = Button> T& Build(const std::string& elements, const std::string& name = "B")
    {
        mBuilder.Build("<gui>" + elements + "</gui>");
        T* found = dynamic_cast<T*>(mBuilder.Find(name));
        if (found == nullptr)
        {
            throw std::runtime_error("no " + std::string(typeid(T).name()) + " named " + name);
        }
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
            if (open != std::string::npos && text.back() == ')' &&
                (text.find(".cpp:", open) != std::string::npos ||
                 text.find(".h:", open) != std::string::npos))
            {
                text.erase(open);
            }
            return text;
        }
        return {};
    }

    /** A PNG of one colour in the images folder. */
    void WritePng(const std::string& name, juce::Colour colour, int width = 20, int height = 20)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        WritePng(name, image);
    }

    void WritePng(const std::string& name, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        const std::filesystem::path path = mImages.Path() / name;
        std::filesystem::create_directories(path.parent_path());
        mImages.Write(name,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    /** Records what the named signals send, as "Name" or "Name(value)". */
    void Record(SmartComponent& component, const std::vector<std::string>& voidSignals,
                const std::vector<std::string>& intSignals)
    {
        RegistryEntry entry;
        for (const std::string& name : voidSignals)
        {
            ASSERT_TRUE(component.GetSignal(name, entry)) << name;
            boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
                ->connect([this, name] { mSignals.push_back(name); });
        }
        for (const std::string& name : intSignals)
        {
            ASSERT_TRUE(component.GetSignal(name, entry)) << name;
            boost::any_cast<boost::signals2::signal<void(int)>*>(entry.value)
                ->connect([this, name](int value)
                          { mSignals.push_back(name + "(" + std::to_string(value) + ")"); });
        }
    }

    /** The named slot of a component with that signature. */
    template <class Signature>
    static std::function<Signature> Slot(SmartComponent& component, const std::string& name)
    {
        RegistryEntry entry;
        if (!component.GetSlot(name, entry))
        {
            throw std::runtime_error("no slot " + name);
        }
        return boost::any_cast<std::function<Signature>>(entry.value);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mImages;
    // The parameter model outlives the tree, whose bound buttons hold its controllers.
    TestSupport::TestParameterControllerGenerator mParameters;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    std::vector<std::string> mSignals;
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

/** Press and release at the same point, with modifiers. */
inline void Click(juce::Component& component, float x = 2.0f, float y = 2.0f,
                  juce::ModifierKeys mods = {})
{
    component.mouseDown(MouseAt(component, x, y, mods));
    component.mouseUp(MouseAt(component, x, y, mods));
}

/** Paints a component and its children into a software image `scale` times its size. */
inline juce::Image Snapshot(juce::Component& component, float scale = 1.0f)
{
    juce::Image image(juce::Image::ARGB,
                      static_cast<int>(static_cast<float>(component.getWidth()) * scale),
                      static_cast<int>(static_cast<float>(component.getHeight()) * scale), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    component.paintEntireComponent(g, true);
    return image;
}
} // namespace Kestavo::ButtonTest
