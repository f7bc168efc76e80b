#pragma once

#include "BuildPath.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "PathTools.h"
#include "Resources.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "XmlDocument.h"
#include "graphics/KestavoImageManager.h"
#include "widgets/displays/DisplayWidgets.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

// Meters built from inline GUI XML by the UI builder with the display widgets registered as the
// editor registers them, bound to the test parameter model. Images are PNG files the tests write
// into a temporary resources folder; a strip "<stem>.png" is its frames "<stem>1.png" ...

namespace Kestavo::VuMeterTest
{
using JuceKestavoLib::DeclarativeUI::RegistryEntry;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

constexpr int kLevelId = 3;
constexpr int kGainId = 4;
constexpr int kFlatId = 5;

class VuMeterFixture : public ::testing::Test
{
protected:
    VuMeterFixture()
    {
        static TestSupport::TempFolder dataRoot;
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(mImages.Path().string() + "/");
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        mParameters.AddParameter(kLevelId, "Level");
        // A plain range of -60 .. 0 dB.
        mParameters.AddParameter(kGainId, "Gain").mRange.SetRange(-60.0f, 0.0f);
        mParameters.AddParameter(kFlatId, "Flat").mRange.SetRange(2.0f, 2.0f);
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
        JuceKestavoLib::RegisterDisplayWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterControllerGenerator(&mParameters);
        mBuilder.GetShared().SetParameterControllerGenerator(&mParameters);
        mBuilder.GetShared().SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                              { return mParameters.Lookup(name); });
    }

    ~VuMeterFixture() override
    {
        mRoot.DeleteAllSmartChildren();
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
    }

    /** Builds the elements and answers the component of that name and type. */
    template <class T> T& Build(const std::string& elements, const std::string& name = "V")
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

    /** A style element, named by its "title", for "predefined-style". */
    void AddStyle(const std::string& xml)
    {
        auto document = std::make_unique<XmlDocument>(xml);
        document->mDocument.parse<0>(document->mText.data());
        const XmlNode* style = document->mDocument.first_node();
        mBuilder.GetShared().AddPredefinedStyle(style->first_attribute("title")->value(), style);
        mStyles.push_back(std::move(document));
    }

    /** The parameter takes the value and tells the meter. */
    template <class Meter> void Set(Meter& meter, float value, int id = kLevelId)
    {
        mParameters.Parameter(id).mValue = value;
        meter.UpdateViewFromModel(id);
    }

    void WritePng(const std::string& name, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        mImages.Write(name,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    void WriteFlatPng(const std::string& name, juce::Colour colour, int width, int height)
    {
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        WritePng(name, image);
    }

    /** Opaque and different for every frame. */
    static juce::Colour FrameColour(int frame)
    {
        return juce::Colour(static_cast<uint8_t>(40 * frame),
                            static_cast<uint8_t>(250 - 30 * frame), static_cast<uint8_t>(90),
                            static_cast<uint8_t>(255));
    }

    /** The frames "<stem>1.png" .. "<stem><count>.png" of the strip "<stem>.png". */
    void WriteStrip(const std::string& stem, int count, int width, int height)
    {
        for (int frame = 1; frame <= count; ++frame)
        {
            WriteFlatPng(stem + std::to_string(frame) + ".png", FrameColour(frame), width, height);
        }
    }

    /** A strip file "<name>" ("QSTR", version 1, count, size, offsets, then the frames as PNG
        files), frame i in FrameColour(i). */
    void WriteStripFile(const std::string& name, int count, int width, int height)
    {
        const auto little = [](uint32_t value)
        {
            std::string bytes(4, '\0');
            for (int i = 0; i < 4; ++i)
            {
                bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFu);
            }
            return bytes;
        };
        std::string header = "QSTR" + little(1) + little(static_cast<uint32_t>(count)) +
                             little(static_cast<uint32_t>(width)) +
                             little(static_cast<uint32_t>(height));
        auto offset = static_cast<uint32_t>(20 + 4 * count);
        std::string body;
        for (int frame = 1; frame <= count; ++frame)
        {
            juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
            image.clear(image.getBounds(), FrameColour(frame));
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream(image, out);
            header += little(offset);
            offset += static_cast<uint32_t>(out.getDataSize());
            body.append(static_cast<const char*>(out.getData()), out.getDataSize());
        }
        mImages.Write(name, header + body);
    }

    /** The named signal of a component with one double. */
    static void OnDouble(SmartComponent& component, const std::string& name,
                         std::function<void(double)> slot)
    {
        RegistryEntry entry;
        ASSERT_TRUE(component.GetSignal(name, entry)) << name;
        boost::any_cast<boost::signals2::signal<void(double)>*>(entry.value)->connect(slot);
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

    static void Pump(int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    /** Dispatches messages until the condition holds; false when it did not in time (generous:
        a busy machine runs timers late, never early). */
    template <class Condition> static bool PumpUntil(Condition condition, int timeoutMs = 5000)
    {
        const juce::uint32 end =
            juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
            {
                return false;
            }
            Pump(10);
        }
        return true;
    }

    // Xlib prepared as hosts prepare it, before the first window of a test.
    bool mDisplayPrepared = TestSupport::PrepareTestDisplay();
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mImages;
    std::vector<std::unique_ptr<XmlDocument>> mStyles;
    // The parameter model outlives the tree, whose meters hold its controllers.
    TestSupport::TestParameterControllerGenerator mParameters;
    SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
};

/** Paints the component alone into a software image of its size; also written to
    $VELTRANE_SHOT_DIR/<file> when that is set, to look at. */
inline juce::Image Snapshot(juce::Component& component, const std::string& file = {})
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    {
        juce::Graphics g(image);
        component.paintEntireComponent(g, true);
    }
    if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"); folder != nullptr && !file.empty())
    {
        juce::File out(juce::String(folder) + "/" + file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(image, stream);
    }
    return image;
}

/** Whether two colours are within `tolerance` on every channel. */
inline bool Near(juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance &&
           std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** How many pixels of the image are within 3 of the colour. */
inline int CountNear(const juce::Image& image, juce::Colour colour)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            count += Near(image.getPixelAt(x, y), colour) ? 1 : 0;
        }
    }
    return count;
}
} // namespace Kestavo::VuMeterTest
