#pragma once
// The JUCE host side shared by the tests of this folder: JUCE's own message manager and VST3
// hosting, a per-user data folder of its own for the plug-in, and what the plug-in's description
// says a host should see.

#include "TempFolder.h"
#include "ToolRun.h"
#include "TourOffered.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Veltrane::HostTest
{
/** A path as JUCE takes it: JUCE reads UTF-8 on trust, so it is checked first (empty if not). */
inline juce::String ToHostPath(const std::string& path)
{
    const int length = static_cast<int>(path.size());
    if (!juce::CharPointer_UTF8::isValidString(path.data(), length))
    {
        ADD_FAILURE() << "a path that is not UTF-8: " << path;
        return {};
    }
    return juce::String::fromUTF8(path.data(), length);
}

/** What a host should see of one parameter, as the plug-in's own description gives it. */
struct ExpectedParameter
{
    std::string title;
    float defaultValue = 0.0f;
    std::string text;
};

inline std::vector<ExpectedParameter> ReadExpectedParameters()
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

/** The host parameter id (its index) of a title as the description gives it. */
inline std::uint32_t HostId(const std::string& title)
{
    const std::vector<ExpectedParameter> rows = ReadExpectedParameters();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i].title == title)
        {
            return static_cast<std::uint32_t>(i);
        }
    }
    ADD_FAILURE() << "no host parameter " << title;
    return 0;
}

/** JUCE's side of the process: its own message manager, with a per-user folder for the plug-in. */
class Vst3HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("VELTRANE_DATA_ROOT", mDataRoot.Path().c_str(), 1);
        // Not a first start: the tour's offer would cover the panel (its own tests remove it).
        ASSERT_TRUE(Kestavo::TestSupport::MarkTourOffered(mDataRoot.Path()));
    }

    std::unique_ptr<juce::AudioPluginInstance> CreateInstance(const juce::PluginDescription& type)
    {
        juce::String error;
        std::unique_ptr<juce::AudioPluginInstance> instance =
            mFormat.createInstanceFromDescription(type, 48000.0, 512, error);
        EXPECT_NE(instance, nullptr) << error;
        return instance;
    }

    juce::PluginDescription FindPlugin(const std::string& bundle = VELTRANE_BUNDLE_DIR)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        mFormat.findAllTypesForFile(found, ToHostPath(bundle));
        EXPECT_EQ(found.size(), 1);
        return found.isEmpty() ? juce::PluginDescription() : *found[0];
    }

    Kestavo::TestSupport::TempFolder mDataRoot;
    juce::ScopedJuceInitialiser_GUI mJuce;
    juce::VST3PluginFormat mFormat;
};
} // namespace Veltrane::HostTest
