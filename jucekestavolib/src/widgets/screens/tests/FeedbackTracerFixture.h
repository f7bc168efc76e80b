#pragma once

#include "ScreenBuildFixture.h"
#include "widgets/screens/FeedbackTracer.h"
#include "widgets/screens/FeedbackTracerTestAccess.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
/**
 * The screens' fixture with the feedback parameters of the engine's kind: "FEEDBACK" (20) holds
 * 64 bytes (16 floats), "BYTES" (21) 16 bytes, "EMPTY" (22) is a data parameter without bytes.
 */
class FeedbackTracerFixture : public ScreenBuildFixture
{
protected:
    static constexpr int32_t kFeedback = 20;
    static constexpr int32_t kBytes = 21;
    static constexpr int32_t kEmpty = 22;

    FeedbackTracerFixture()
    {
        AddData(kFeedback, "FEEDBACK", 64);
        AddData(kBytes, "BYTES", 16);
        AddData(kEmpty, "EMPTY", 0);
    }

    void AddData(int32_t id, const std::string& name, size_t bytes)
    {
        TestSupport::TestParameter& parameter = mModel.AddParameter(id, name);
        parameter.mIsData = true;
        parameter.mDataLength = static_cast<int32_t>(bytes);
        parameter.mData.assign(bytes, 0);
    }

    /** A tracer "F" on the parameter (by name) with the attributes given. */
    JuceKestavoLib::FeedbackTracer& BuildTracer(const std::string& attributes,
                                                const std::string& param = "FEEDBACK",
                                                int width = 500, int height = 200)
    {
        Build(R"(<feedbacktracer title="F" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")" +
              std::to_string(height) + R"(" param=")" + param + "\" " + attributes + "/>");
        auto* tracer = dynamic_cast<JuceKestavoLib::FeedbackTracer*>(mBuilder->Find("F"));
        if (tracer == nullptr)
        {
            throw std::runtime_error("no feedback tracer");
        }
        return *tracer;
    }

    /** One engine update of float samples through the parameter's data. */
    static void PushFloats(JuceKestavoLib::FeedbackTracer& tracer, const std::vector<float>& values,
                           int32_t id = kFeedback)
    {
        std::vector<uint8_t> bytes(values.size() * sizeof(float));
        if (!values.empty())
        {
            std::memcpy(bytes.data(), values.data(), bytes.size());
        }
        tracer.SetValueFromData(id, bytes.data(), bytes.size(), true);
    }

    static void PushBytes(JuceKestavoLib::FeedbackTracer& tracer,
                          const std::vector<uint8_t>& values, int32_t id = kBytes)
    {
        tracer.SetValueFromData(id, values.data(), values.size(), true);
    }

    /** count samples of the line first + slope i, from sample index start. */
    static std::vector<float> Ramp(size_t count, float first = 0.2f, float slope = 0.01f,
                                   size_t start = 0)
    {
        std::vector<float> values(count);
        for (size_t i = 0; i < count; ++i)
        {
            values[i] = first + slope * static_cast<float>(start + i);
        }
        return values;
    }

    template <class Signature, class... Args>
    static void CallTracerSlot(JuceKestavoLib::DeclarativeUI::SmartComponent& component,
                               const std::string& name, Args... args)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(component.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    /** The sum of the runs' counts: the samples the history covers. */
    static float CoveredSamples(const JuceKestavoLib::FeedbackTracer& tracer)
    {
        float sum = 0.0f;
        for (const JuceKestavoLib::FeedbackRun& run :
             JuceKestavoLib::FeedbackTracerTestAccess::GetHistory(tracer))
        {
            sum += run.mCount;
        }
        return sum;
    }
};
} // namespace Kestavo::ScreensTest
