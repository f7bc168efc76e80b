/*
 * Loads the built bundle through JUCE's VST3 hosting and compares what a host sees with what the
 * bundle's own description and default preset say. The tests run on the shared fixture and mostly
 * take one path: find the plug-in, create an instance, read its parameters. Expected rows come
 * from the describe tool and are paired with the host's parameters by index, so both sides must
 * keep the same order. The last test installs the bundle into a staged folder and renders a note
 * from that copy.
 */
#include "PluginRenderer.h"
#include "Preset/PresetData.h"
#include "Vst3HostFixture.h"

#include <algorithm>
#include <map>

using namespace Veltrane::HostTest;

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
    // The reader skips lines it cannot parse and reports a failed tool run without stopping, so a
    // short list has to end the test here before it serves as the reference.
    ASSERT_GT(expected.size(), 100u);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);

    const juce::Array<juce::AudioProcessorParameter*>& parameters = instance->getParameters();
    // The loop indexes the expected rows by the host's count, so unequal sizes must stop the test
    // first.
    ASSERT_EQ(static_cast<size_t>(parameters.size()), expected.size());
    for (int i = 0; i < parameters.size(); ++i)
    {
        const ExpectedParameter& row = expected[static_cast<size_t>(i)];
        juce::AudioProcessorParameter& parameter = *parameters[i];
        ASSERT_EQ(parameter.getName(1024).toStdString(), row.title) << "parameter " << i;
        ASSERT_NEAR(parameter.getDefaultValue(), row.defaultValue, 1e-6f) << row.title;
        // The text is asked for at the default value, not the current one: a fresh instance opens
        // on the default preset, which moves some parameters away from their defaults.
        ASSERT_EQ(parameter.getText(parameter.getDefaultValue(), 1024).toStdString(), row.text)
            << row.title;
        // The value the plug-in reports is always within the host's range.
        const float value = parameter.getValue();
        ASSERT_GE(value, 0.0f) << row.title;
        ASSERT_LE(value, 1.0f) << row.title;
    }
    // The parameter array and its pointers belong to the instance, so nothing may read them after
    // this.
    instance.reset();
}

TEST_F(Vst3HostTest, TheDefaultPresetIsWhatItsCommentSays)
{
    Kestavo::JuceKestavoLib::PresetData preset;
    ASSERT_TRUE(Kestavo::JuceKestavoLib::PresetData::ReadPresetFile(
        std::string(VELTRANE_BUNDLE_DIR) +
            "/Contents/Resources/presets/Veltrane V2/Factory/Factory/Default",
        preset, 0));
    const std::string& comment = preset.id.comment;
    EXPECT_NE(comment.find("Every sound parameter at the instrument description's default"),
              std::string::npos)
        << comment;
    EXPECT_NE(comment.find("the resonator's bands at their factory setting"), std::string::npos);
    EXPECT_NE(comment.find("Brightness and Motion halfway"), std::string::npos);

    // A fresh instance opens on it: what the host reads is the comment's claim.
    const std::map<std::string, float> apart = {
        {"Band 1 Frequency", 0.83f}, {"Band 2 Frequency", 0.83f},
        {"Band 3 Frequency", 0.83f}, {"Band 1 Gain", 1.0f},
        {"Band 2 Gain", 0.0f},       {"Band 3 Gain", 0.0f},
        {"Macro 1", 0.5f},           {"Macro 2", 0.0f},
        {"Macro 3", 0.0f},           {"Macro 4", 0.5f}};
    const std::vector<ExpectedParameter> expected = ReadExpectedParameters();
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    const juce::Array<juce::AudioProcessorParameter*>& parameters = instance->getParameters();
    ASSERT_EQ(static_cast<size_t>(parameters.size()), expected.size());
    size_t checkedApart = 0;
    for (int i = 0; i < parameters.size(); ++i)
    {
        const ExpectedParameter& row = expected[static_cast<size_t>(i)];
        const auto differs = apart.find(row.title);
        checkedApart += differs != apart.end() ? 1 : 0;
        // The tolerance fits figures written to two decimals: 0.83 accepts about 0.825 to 0.835.
        // Titles outside the map must sit at the description's default.
        EXPECT_NEAR(parameters[i]->getValue(),
                    differs != apart.end() ? differs->second : row.defaultValue, 0.005f)
            << row.title;
    }
    // A map title that matches no parameter would otherwise go unnoticed; with ten entries, one
    // renamed parameter gives a count of nine and fails.
    EXPECT_EQ(checkedApart, apart.size());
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

    // This ends the life of firstGain too; secondGain stays valid until its own instance goes,
    // which lets the next line check that unloading one leaves the other's value alone.
    first.reset();
    EXPECT_NEAR(secondGain->getValue(), before, 1e-6f);
    second.reset();

    // The module loads again in the same process after both instances went.
    std::unique_ptr<juce::AudioPluginInstance> again = CreateInstance(type);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->getParameters().isEmpty());
}

TEST_F(Vst3HostTest, TheInstallStepCopiesABundleThatPlays)
{
    // The install rule of the build, staged below a temporary folder instead of the real
    // per-user VST3 folder.
    const std::string stage = mDataRoot.File("stage");
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        "env",
        "DESTDIR='" + stage + "' '" + VELTRANE_CMAKE_COMMAND + "' --install '" +
            VELTRANE_BINARY_DIR + "' --component vst3",
        120);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    // DESTDIR goes in front of the absolute install path: a stage of /tmp/a/stage and an install
    // folder of /opt/vst3 give /tmp/a/stage/opt/vst3/veltrane_vst3.vst3.
    const std::string installed =
        stage + VELTRANE_VST3_INSTALL_DIR + std::string("/veltrane_vst3.vst3");
    for (const char* file :
         {"/Contents/x86_64-linux/veltrane_vst3.so", "/Contents/x86_64-linux/veltraneProcessor.so",
          "/Contents/Resources/veltrane_vst3.xml",
          "/Contents/Resources/presets/Veltrane V2/Factory/Factory/Default"})
    {
        EXPECT_TRUE(juce::File(installed + file).existsAsFile()) << file;
    }
    // The installed copy loads on its own and plays a note.
    VeltranePluginEvent note;
    // A MIDI note-on on the first channel: middle C at velocity 100.
    note.mStatus = 0x90;
    note.mData1 = 60;
    note.mData2 = 100;
    VeltranePluginRequest request;
    // The request holds bare pointers to the path and the note, so both must outlive the render
    // call.
    request.mBundle = installed.c_str();
    request.mFrames = 24000;
    request.mEvents = &note;
    request.mEventCount = 1;
    // Each buffer must hold as many samples as the request has frames.
    std::vector<float> left(24000);
    std::vector<float> right(24000);
    std::string error;
    ASSERT_TRUE(Veltrane::Render::PluginRenderer::Render(request, left.data(), right.data(), error))
        << error;
    // Silence peaks at 0 and fails; only the left channel's highest positive sample is looked at.
    EXPECT_GT(*std::max_element(left.begin(), left.end()), 0.01f);
}
