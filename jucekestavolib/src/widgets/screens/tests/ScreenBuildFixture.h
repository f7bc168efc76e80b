#pragma once

#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "LogCapture.h"
#include "TestParameterController.h"
#include "TestRootView.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "graphics/feedback/FeedbackStreamBuffer.h"
#include "widgets/screens/ScreenWidgets.h"
#include "widgets/screens/Spectrum.h"
#include "widgets/screens/SpectrumTestAccess.h"

#include <boost/any.hpp>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{

/** The test builder with the screens, parameters from the test model by id and by name. */
class ScreenUiBuilder : public TestSupport::TestUiBuilder
{
public:
    ScreenUiBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                    TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root)
    {
        JuceKestavoLib::RegisterScreenWidgets(GetCreatorCatalogue());
        SetParameterModel(model);
    }
};

/**
 * A root view of 500 x 200 and a builder over the test model. "STREAM" (5), "STREAM2" (6) and
 * "STREAM3" (7) are 8-byte data parameters whose controllers answer the fixture's feedback
 * streams (48 kHz); "PLAIN" (8) is a number.
 */
class ScreenBuildFixture : public ::testing::Test
{
protected:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 200;
    static constexpr size_t kBlock = 256;

    ScreenBuildFixture()
    {
        mRoot.setSize(kWidth, kHeight);
        for (int i = 0; i < 3; ++i)
        {
            mStreams[i].SetSampleRate(48000.0f);
            TestSupport::TestParameter& parameter = mModel.AddParameter(
                5 + i, i == 0 ? std::string("STREAM") : "STREAM" + std::to_string(i + 1));
            parameter.mIsData = true;
            parameter.mDataLength = 8;
            parameter.mData.assign(8, 0);
            parameter.mStream = &mStreams[i];
        }
        mModel.AddParameter(8, "PLAIN");
    }

    ~ScreenBuildFixture() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    /** Builds the elements (the children of a "gui" root) afresh. */
    void Build(const std::string& elements)
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<ScreenUiBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + elements + "</gui>");
    }

    /** A spectrum "S" over the whole root on STREAM with the attributes given. */
    JuceKestavoLib::Spectrum& BuildSpectrum(const std::string& attributes,
                                            const std::string& params = R"(param="STREAM")")
    {
        Build(R"(<spectrum title="S" x="0" y="0" w="500" h="200" )" + params + " " + attributes +
              "/>");
        auto* spectrum = dynamic_cast<JuceKestavoLib::Spectrum*>(mBuilder->Find("S"));
        if (spectrum == nullptr)
        {
            throw std::runtime_error("no spectrum");
        }
        return *spectrum;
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

    /**
     * Pushes count samples of the signal into the stream in blocks of 256, as the audio thread
     * does after each engine block, pulling whenever the ring has no room for the next block
     * (the widget's timer), and pulls once more at the end.
     */
    void Feed(JuceKestavoLib::Spectrum& spectrum, JuceKestavoLib::FeedbackStreamBuffer& stream,
              const std::function<float(uint64_t)>& signal, uint64_t count)
    {
        std::vector<float> block(kBlock);
        for (uint64_t done = 0; done < count; done += kBlock)
        {
            for (size_t i = 0; i < kBlock; ++i)
            {
                block[i] = signal(mPosition++);
            }
            if (stream.GetFreeRoom() < kBlock)
            {
                spectrum.PullStreams();
            }
            ASSERT_EQ(stream.Push(block.data(), kBlock), kBlock);
        }
        spectrum.PullStreams();
    }

    /** A full-scale sine at bin k of an n-point transform at 48 kHz. */
    static std::function<float(uint64_t)> BinSine(double bin, double n = 16384.0)
    {
        return [bin, n](uint64_t i)
        { return static_cast<float>(std::sin(2.0 * M_PI * bin * static_cast<double>(i) / n)); };
    }

    static std::function<float(uint64_t)> Silence()
    {
        return [](uint64_t) { return 0.0f; };
    }

    /** The display point whose frequency lies nearest to hz (logarithmically). */
    static size_t NearestPoint(const JuceKestavoLib::Spectrum& spectrum, float hz)
    {
        const std::vector<float>& frequencies =
            JuceKestavoLib::SpectrumTestAccess::GetPointFrequencies(spectrum);
        size_t best = 0;
        for (size_t i = 1; i < frequencies.size(); ++i)
        {
            if (std::abs(std::log(frequencies[i] / hz)) <
                std::abs(std::log(frequencies[best] / hz)))
            {
                best = i;
            }
        }
        return best;
    }

    template <class Signature, class... Args>
    static void CallSlot(JuceKestavoLib::Spectrum& spectrum, const std::string& name, Args... args)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(spectrum.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    JuceKestavoLib::FeedbackStreamBuffer mStreams[3];
    SmartTest::TestRootView mRoot;
    std::unique_ptr<ScreenUiBuilder> mBuilder;
    TestSupport::LogCapture mLog;
    uint64_t mPosition = 0;
};

/** Mostly green: the spectrum's and the tracers' curves in the tests' colours. */
inline bool IsGreen(juce::Colour c)
{
    return c.getGreen() > 150 && c.getRed() < 100 && c.getBlue() < 100;
}

/** Mostly red. */
inline bool IsRed(juce::Colour c)
{
    return c.getRed() > 150 && c.getGreen() < 100 && c.getBlue() < 100;
}

/** The pixels of the image that pass the test. */
inline int CountPixels(const juce::Image& image, bool (*test)(juce::Colour))
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            count += test(image.getPixelAt(x, y)) ? 1 : 0;
        }
    }
    return count;
}

/** Every channel, alpha included, within the tolerance. */
inline bool Near(juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    return std::abs(actual.getRed() - expected.getRed()) <= tolerance &&
           std::abs(actual.getGreen() - expected.getGreen()) <= tolerance &&
           std::abs(actual.getBlue() - expected.getBlue()) <= tolerance &&
           std::abs(actual.getAlpha() - expected.getAlpha()) <= tolerance;
}

/** A colour as "AARRGGBB", for failure messages. */
inline std::string Name(juce::Colour colour)
{
    return colour.toDisplayString(true).toStdString();
}
} // namespace Kestavo::ScreensTest
