#pragma once

#include "Resources.h"
#include "ScreenBuildFixture.h"
#include "TempFolder.h"
#include "graphics/KestavoImageManager.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

namespace Kestavo::ScreensTest
{
/**
 * The screens fixture with a resources folder of its own in front of the search list: strips are
 * written into it as numbered PNG frames (name1.png, name2.png ...), each frame one opaque colour.
 * The parameters "H1" .. "H9" (ids 10 .. 18, at their default 0.25) drive the wave drawer's
 * sliders, "Wave" (20) and "Shift" (21) the waveform display.
 */
class ShapesFixture : public ScreenBuildFixture
{
protected:
    static constexpr int32_t kFirstHarmonic = 10;

    ShapesFixture()
    {
        Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string() + "/");
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        for (int k = 1; k <= 9; ++k)
        {
            TestSupport::TestParameter& harmonic =
                mModel.AddParameter(kFirstHarmonic + k - 1, "H" + std::to_string(k));
            harmonic.mValue = 0.25f;
            harmonic.mDefault = 0.25f;
        }
        mModel.AddParameter(20, "Wave");
        mModel.AddParameter(21, "Shift");
    }

    ~ShapesFixture() override { JuceKestavoLib::KestavoImageManager::ReleaseInstance(); }

    /** The colour of frame k of the strips the fixture writes. */
    static juce::Colour FrameColour(int k)
    {
        return juce::Colour::fromHSV(static_cast<float>(k) / 10.0f, 0.8f, 0.9f, 1.0f);
    }

    /** Frames 1 .. frames of the strip stem + ".png", width x height each. */
    void WriteStrip(const std::string& stem, int frames, int width, int height)
    {
        for (int k = 1; k <= frames; ++k)
        {
            WriteFrame(stem, k, width, height);
        }
    }

    void WriteFrame(const std::string& stem, int k, int width, int height)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), FrameColour(k));
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        mFolder.Write(stem + std::to_string(k) + ".png",
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    /** The component alone, painted in software, transparent where it paints nothing. */
    static juce::Image Picture(juce::Component& component)
    {
        return component.createComponentSnapshot(component.getLocalBounds(), true);
    }

    /** Saves a picture for a look when VELTRANE_TEST_PICTURES names a folder. */
    static void Keep(const juce::Image& picture, const std::string& name)
    {
        if (const char* folder = std::getenv("VELTRANE_TEST_PICTURES"))
        {
            juce::File file(juce::String(folder) + "/" + name + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
    }

    TestSupport::TempFolder mFolder;
};
} // namespace Kestavo::ScreensTest
