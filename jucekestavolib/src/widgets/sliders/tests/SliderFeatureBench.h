#pragma once

// What the feature tests stand on: typed sliders built by the GUI builder through the slider
// factory (the keyword dispatch), images written into a temporary resource folder, snapshots
// read pixel by pixel (under the test script's Xvfb), and pictures kept for a look when
// VELTRANE_TEST_PICTURES names a folder.

#include "PathTools.h"
#include "Resources.h"
#include "SliderFixture.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/Sliders.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class SliderFeatureBench
{
public:
    static constexpr int32_t kMain = 20;

    SliderFeatureBench()
    {
        static TestSupport::TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        // The arrow glyphs' font comes from the build tree's resources; images from the test's
        // own folder, searched first.
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string() + "/");
        mBench.mGenerator.AddParameter(kMain, "Cutoff").mValue = 0.5f;
    }

    /** Builds the elements under a fresh 300 x 300 root; the slider titled title, or null when
        it was refused (the builder logs why). */
    ISlider* Build(const std::string& elements, const std::string& title = "F")
    {
        mBuilder.reset();
        mRoot = std::make_unique<DeclarativeUI::SmartComponent>("Root");
        mRoot->setBounds(0, 0, 300, 300);
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(*mRoot);
        DeclarativeUI::SShared& shared = mBuilder->GetShared();
        shared.SetParameterControllerGenerator(&mBench.mGenerator);
        shared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                { return mBench.mGenerator.Lookup(name); });
        RegisterSliderWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build("<gui>" + elements + "</gui>");
        return dynamic_cast<ISlider*>(mBuilder->Find(title));
    }

    /** A PNG of one colour in the resource folder. */
    void WritePng(const std::string& name, juce::Colour colour, int width, int height) const
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        mFolder.Write(name,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    /** The slider painted alone; kept as name.png when VELTRANE_TEST_PICTURES is set. */
    static juce::Image Snapshot(juce::Component& slider, const std::string& name = {})
    {
        juce::Image image = slider.createComponentSnapshot(slider.getLocalBounds(), true, 1.0f);
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder != nullptr && !name.empty())
        {
            juce::File file(juce::String(folder) + "/" + juce::String(name) + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
        return image;
    }

    TestSupport::SliderFixture mBench;
    TestSupport::TempFolder mFolder;
    std::unique_ptr<DeclarativeUI::SmartComponent> mRoot;
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
};
} // namespace Kestavo::JuceKestavoLib
