#pragma once

#include "ScreenBuildFixture.h"
#include "math/mapping/ValueRange.h"
#include "widgets/screens/CircularBandsViewer.h"
#include "widgets/screens/EnvFollowerVisualizer.h"
#include "widgets/screens/StreamFeedbackTracer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
/**
 * The screens fixture with a root of 600 x 200 and, besides its three 48 kHz streams, "THRESH"
 * (9, -60 .. 0 dB, linear), "NORATE" (10, a stream without a rate yet) and "BAND0" .. "BAND3"
 * (11 .. 14, plain numbers).
 */
class StreamTracerFixture : public ScreenBuildFixture
{
protected:
    static constexpr int kRootWidth = 600;

    StreamTracerFixture()
    {
        mRoot.setSize(kRootWidth, kHeight);
        mModel.AddParameter(9, "THRESH").mRange = MappingTools::ValueRange(-60.0f, 0.0f, 1, 1.0f);
        TestSupport::TestParameter& noRate = mModel.AddParameter(10, "NORATE");
        noRate.mIsData = true;
        noRate.mDataLength = 8;
        noRate.mData.assign(8, 0);
        noRate.mStream = &mNoRate;
        for (int band = 0; band < 4; ++band)
        {
            mModel.AddParameter(11 + band, "BAND" + std::to_string(band));
        }
    }

    /** A tracer "T" at (0, 0) of the width given, 200 high, with the attributes and entries. */
    JuceKestavoLib::StreamFeedbackTracer& BuildTracer(int width, const std::string& attributes,
                                                      const std::string& entries)
    {
        Build(R"(<streamfeedbacktracer title="T" x="0" y="0" w=")" + std::to_string(width) +
              R"(" h="200" )" + attributes + ">" + entries + "</streamfeedbacktracer>");
        auto* tracer = dynamic_cast<JuceKestavoLib::StreamFeedbackTracer*>(mBuilder->Find("T"));
        if (tracer == nullptr)
        {
            throw std::runtime_error("no tracer");
        }
        return *tracer;
    }

    /** An entry binding a tracer's stream role to a parameter. */
    static std::string Entry(const std::string& title, const std::string& param)
    {
        return R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
    }

    /** An envelope-follower visualiser "E" of 600 x 200 on STREAM, STREAM2 and THRESH. */
    JuceKestavoLib::EnvFollowerVisualizer& BuildEnvelope(const std::string& attributes)
    {
        Build(R"(<env-follower-visualizer title="E" x="0" y="0" w="600" h="200" )" + attributes +
              ">" + Entry("audio-in", "STREAM") + Entry("env-follower-out", "STREAM2") +
              Entry("threshold", "THRESH") + "</env-follower-visualizer>");
        auto* visualiser =
            dynamic_cast<JuceKestavoLib::EnvFollowerVisualizer*>(mBuilder->Find("E"));
        if (visualiser == nullptr)
        {
            throw std::runtime_error("no visualiser");
        }
        return *visualiser;
    }

    /** A band viewer "B" of 200 x 200 on BAND0 .. BAND3. */
    JuceKestavoLib::CircularBandsViewer& BuildBands(const std::string& attributes)
    {
        std::string entries;
        for (int band = 0; band < 4; ++band)
        {
            entries += Entry("Band" + std::to_string(band), "BAND" + std::to_string(band));
        }
        Build(R"(<circular-bands-view title="B" x="0" y="0" w="200" h="200" )" + attributes + ">" +
              entries + "</circular-bands-view>");
        auto* viewer = dynamic_cast<JuceKestavoLib::CircularBandsViewer*>(mBuilder->Find("B"));
        if (viewer == nullptr)
        {
            throw std::runtime_error("no band viewer");
        }
        return *viewer;
    }

    /**
     * Pushes the samples into the stream in blocks of 256, as the audio thread does after each
     * engine block, letting the tracer pull whenever the ring has no room for the next block.
     */
    void Push(JuceKestavoLib::StreamFeedbackTracer& tracer,
              JuceKestavoLib::FeedbackStreamBuffer& stream, const std::vector<float>& samples)
    {
        for (size_t done = 0; done < samples.size(); done += kBlock)
        {
            const size_t n = std::min(kBlock, samples.size() - done);
            if (stream.GetFreeRoom() < n)
            {
                tracer.Pull();
            }
            ASSERT_EQ(stream.Push(samples.data() + done, n), n);
        }
    }

    /** The same value count times. */
    static std::vector<float> Constant(float value, size_t count)
    {
        return std::vector<float>(count, value);
    }

    template <class Signature, class... Args>
    static void CallSlot(JuceKestavoLib::DeclarativeUI::SmartComponent& component,
                         const std::string& name, Args... args)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(component.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    JuceKestavoLib::FeedbackStreamBuffer mNoRate;
};
} // namespace Kestavo::ScreensTest
