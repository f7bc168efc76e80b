#include "TempFolder.h"
#include "ToolRun.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/** What a host should see of one parameter, as the plug-in's own description gives it. */
struct ExpectedParameter
{
    std::string title;
    float defaultValue = 0.0f;
    std::string text;
};

std::vector<ExpectedParameter> ReadExpectedParameters()
{
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        VELTRANE_DESCRIBE_TOOL, std::string("'") + VELTRANE_BUNDLE_DIR +
                                    "/Contents/Resources/veltrane_vst3.xml' --host-params");
    EXPECT_EQ(run.mStatus, 0) << run.mOutput;
    std::vector<ExpectedParameter> expected;
    std::istringstream lines(run.mOutput);
    std::string line;
    while (std::getline(lines, line))
    {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t'))
        {
            fields.push_back(field);
        }
        if (fields.size() == 3)
        {
            fields.emplace_back(); // an empty text
        }
        if (fields.size() != 4 || fields[0].rfind("host ", 0) != 0)
        {
            continue;
        }
        expected.push_back({fields[1], std::strtof(fields[2].c_str(), nullptr), fields[3]});
    }
    return expected;
}

/** JUCE's side of the process: its own message manager, with a per-user folder for the plug-in. */
class Vst3HostTest : public ::testing::Test
{
protected:
    void SetUp() override { ::setenv("VELTRANE_DATA_ROOT", mDataRoot.Path().c_str(), 1); }

    std::unique_ptr<juce::AudioPluginInstance> CreateInstance(const juce::PluginDescription& type)
    {
        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> instance =
            mFormat.createInstanceFromDescription(type, 48000.0, 512, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    juce::PluginDescription FindPlugin()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        mFormat.findAllTypesForFile(found, VELTRANE_BUNDLE_DIR);
        EXPECT_EQ(found.size(), 1);
        return found.isEmpty() ? juce::PluginDescription() : *found[0];
    }

    Kestavo::TestSupport::TempFolder mDataRoot;
    juce::ScopedJuceInitialiser_GUI mJuce;
    juce::VST3PluginFormat mFormat;
};
} // namespace

TEST_F(Vst3HostTest, BundleIsFoundAsAnInstrument)
{
    const juce::PluginDescription type = FindPlugin();
    EXPECT_EQ(type.name, "Veltrane V2");
    EXPECT_EQ(type.manufacturerName, "Kestavo");
    EXPECT_EQ(type.version, "2.13.4.6366");
    EXPECT_TRUE(type.isInstrument);
    EXPECT_EQ(type.pluginFormatName, "VST3");
}

TEST_F(Vst3HostTest, HostListsEveryHostParameterWithNameDefaultAndText)
{
    const std::vector<ExpectedParameter> expected = ReadExpectedParameters();
    ASSERT_GT(expected.size(), 100u);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);

    const juce::Array<juce::AudioProcessorParameter*>& parameters = instance->getParameters();
    ASSERT_EQ(static_cast<size_t>(parameters.size()), expected.size());
    for (int i = 0; i < parameters.size(); ++i)
    {
        const ExpectedParameter& row = expected[static_cast<size_t>(i)];
        juce::AudioProcessorParameter& parameter = *parameters[i];
        ASSERT_EQ(parameter.getName(1024).toStdString(), row.title) << "parameter " << i;
        ASSERT_NEAR(parameter.getDefaultValue(), row.defaultValue, 1e-6f) << row.title;
        ASSERT_EQ(parameter.getText(parameter.getDefaultValue(), 1024).toStdString(), row.text)
            << row.title;
        // The value the plug-in reports is always within the host's range.
        const float value = parameter.getValue();
        ASSERT_GE(value, 0.0f) << row.title;
        ASSERT_LE(value, 1.0f) << row.title;
    }
    instance.reset();
}

TEST_F(Vst3HostTest, TwoInstancesLiveTogetherAndBothUnload)
{
    const juce::PluginDescription type = FindPlugin();
    std::unique_ptr<juce::AudioPluginInstance> first = CreateInstance(type);
    std::unique_ptr<juce::AudioPluginInstance> second = CreateInstance(type);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // A host edit of one instance leaves the other alone.
    juce::AudioProcessorParameter* firstGain = first->getParameters()[1];
    juce::AudioProcessorParameter* secondGain = second->getParameters()[1];
    const float before = secondGain->getValue();
    firstGain->setValueNotifyingHost(0.75f);
    EXPECT_NEAR(firstGain->getValue(), 0.75f, 1e-6f);
    EXPECT_NEAR(secondGain->getValue(), before, 1e-6f);

    first.reset();
    EXPECT_NEAR(secondGain->getValue(), before, 1e-6f);
    second.reset();

    // The module loads again in the same process after both instances went.
    std::unique_ptr<juce::AudioPluginInstance> again = CreateInstance(type);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->getParameters().isEmpty());
}
