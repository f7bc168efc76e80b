#pragma once

// What the tests of the image views stand on: a fresh resources folder holding strips the test
// writes (each frame a flat colour of its own, so that the frame drawn is read back from
// pixels), the parameter model, and the GUI builder with the slider factory registered.

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "PathTools.h"
#include "Resources.h"
#include "SliderFixture.h"
#include "SliderTestSupport.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "graphics/KestavoImageManager.h"
#include "widgets/sliders/SliderFactory.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace Kestavo::TestSupport
{
class ImageViewFixture : public ::testing::Test
{
protected:
    static constexpr int32_t kMain = 5;

    ImageViewFixture()
    {
        static TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string() + "/");
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        mBench.mGenerator.AddParameter(kMain, "Cutoff");
    }

    ~ImageViewFixture() override
    {
        mBuilder.reset();
        mRoot.reset();
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
    }

    /** Opaque and different for every frame from 1 to 80. */
    static juce::Colour FrameColour(int frame)
    {
        return juce::Colour(static_cast<uint8_t>(frame * 3), static_cast<uint8_t>(250 - frame * 3),
                            static_cast<uint8_t>((frame * 50) % 256), static_cast<uint8_t>(255));
    }

    void WritePng(const std::string& name, const juce::Image& image) const
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        mFolder.Write(name,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    void WriteFlatPng(const std::string& name, juce::Colour colour, int width, int height) const
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        WritePng(name, image);
    }

    /** The frames of the strip "<stem>.png": "<stem>1.png" .. "<stem><count>.png", frame i in
        FrameColour(i). */
    void WriteStrip(const std::string& stem, int count, int width, int height) const
    {
        for (int frame = 1; frame <= count; ++frame)
        {
            WriteFlatPng(stem + std::to_string(frame) + ".png", FrameColour(frame), width, height);
        }
    }

    /** Builds "<gui>" + elements + "</gui>" through the slider factory with the parameter at
        value, and gives the component titled "S". */
    template <class View> View& Build(const std::string& elements, float value = 0.0f)
    {
        mBuilder.reset();
        mRoot = std::make_unique<JuceKestavoLib::DeclarativeUI::SmartComponent>("Root");
        mRoot->setBounds(0, 0, 400, 400);
        mBuilder = std::make_unique<TestUiBuilder>(*mRoot);
        JuceKestavoLib::DeclarativeUI::SShared& shared = mBuilder->GetShared();
        shared.SetParameterControllerGenerator(&mBench.mGenerator);
        shared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                { return mBench.mGenerator.Lookup(name); });
        JuceKestavoLib::RegisterSliderWidgets(mBuilder->GetCreatorCatalogue());
        mBench.mGenerator.Parameter(kMain).mValue = value;
        mBuilder->Build("<gui>" + elements + "</gui>");
        auto* built = dynamic_cast<View*>(mBuilder->Find("S"));
        if (built == nullptr)
        {
            throw std::runtime_error("no view titled S of that class");
        }
        return *built;
    }

    /** The refusal of the element by the composition's Create (as the slider factory calls
        it), without the "(file:line)" tail; "<built>" when it was built. */
    template <class Composition> std::string RefusalOf(const std::string& element)
    {
        try
        {
            mBench.Create<Composition>(element);
        }
        catch (const CException& error)
        {
            const std::string text = error.what();
            return text.substr(0, text.rfind('('));
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return "<built>";
    }

    static juce::Image Snapshot(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    }

    SliderFixture mBench;
    TempFolder mFolder;
    std::unique_ptr<JuceKestavoLib::DeclarativeUI::SmartComponent> mRoot;
    std::unique_ptr<TestUiBuilder> mBuilder;
};
} // namespace Kestavo::TestSupport
