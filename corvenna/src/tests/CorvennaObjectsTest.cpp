// The parameters and editor objects: their factories, log lines, private blocks and the editor's
// hand-over of the host's window to the hosted plug-in.

#include "CWrapperGUI.h"
#include "CorvennaInstances.h"
#include "Corvenna_Parameters.h"
#include "LogCapture.h"
#include "RecordingFakeHost.h"
#include "aax/AAX_IHostServices.h"
#include "aax/AAX_IViewContainer.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::Corvenna
{
namespace
{
using TestSupport::LogCapture;

// Stands in for the host's services and keeps the text of each failed assertion, so a test can
// check which conditions failed, or that none did.
struct AssertRecordingHostServices : AAX_IHostServices
{
    AAX_Result HandleAssertFailure(const char*, int32_t, const char* condition) override
    {
        mConditions.emplace_back(condition);
        return AAX_SUCCESS;
    }

    std::vector<std::string> mConditions;
};

// A container with no real window behind it: it reports the X11 type but gives a null pointer.
// That is enough for tests that only follow which container is handed on.
struct TestViewContainer : AAX_IViewContainer
{
    int32_t GetType() override { return AAX_eViewContainer_Type_X11Window; }

    void* GetPtr() override { return nullptr; }

    AAX_Result GetModifiers(uint32_t* modifiers) override
    {
        *modifiers = 0;
        return AAX_SUCCESS;
    }

    AAX_Result SetViewSize(AAX_Point&) override { return AAX_SUCCESS; }

    AAX_Result HandleParameterMouseDown(const char*, uint32_t) override { return AAX_SUCCESS; }

    AAX_Result HandleParameterMouseDrag(const char*, uint32_t) override { return AAX_SUCCESS; }

    AAX_Result HandleParameterMouseUp(const char*, uint32_t) override { return AAX_SUCCESS; }
};

TEST(CorvennaParametersTest, FactoryAndDestructorLog)
{
    LogCapture capture;
    // The test compares with the count it finds here rather than with zero, so instances alive
    // beforehand do not matter.
    const int32_t before = GetLiveInstanceCount();
    AAX_IEffectParameters* made = Corvenna_Parameters::Create();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error, "Corvenna_Parameters::Create"));
    const std::string bundleLine =
        "## Bundle id           : " + std::string(CORVENNA_BUNDLE_DOMAIN) + ".aax.Veltrane-V2";
    EXPECT_TRUE(capture.Contains("fakehost", LogLevel::Notice, bundleLine));
    for (const char* line :
         {"###########   Bundle Info   ############", "## AAX Wrapper Version : 1.4.6",
          "## VST Plugin          : Veltrane V2", "## File extension      : vst3",
          "## AAX Unique ID       : 1449487410", "## Git Revision        : 701a053"})
    {
        EXPECT_TRUE(capture.Contains("fakehost", LogLevel::Notice, line)) << line;
    }
    EXPECT_EQ(GetLiveInstanceCount(), before + 1);
    auto* parameters = dynamic_cast<Corvenna_Parameters*>(made);
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->GetHostedPlugin(), nullptr) << "no plug-in is found yet";
    EXPECT_FALSE(parameters->IsBusy());
    EXPECT_TRUE(parameters->IsForwardingHostUpdates());

    // The counter lives outside the host because it is read after the host has been deleted.
    int32_t quitCalls = 0;
    parameters->AdoptHostedPlugin(
        std::make_unique<RecordingFakeHost>(parameters, [&quitCalls] { ++quitCalls; }));
    // Drops the lines from creation, so that those counted below come from the destruction alone.
    capture.Clear();
    // Deleting through the interface has to reach ~Corvenna_Parameters. It leaves `parameters`
    // dangling, so only the counter, the instance count and the captured log are used afterwards.
    delete made;
    EXPECT_EQ(quitCalls, 1);
    EXPECT_EQ(GetLiveInstanceCount(), before);

    std::vector<std::string> located;
    for (const auto& line : capture.Lines())
    {
        if (line.mCategory == "parameters" && line.mLevel == LogLevel::Info)
        {
            located.push_back(line.mText);
        }
    }
    ASSERT_EQ(located.size(), 4u) << capture.Dump();
    // The destructor's lines in order. Three messages bring their own leading blank, so the text
    // reads "[~Corvenna_Parameters]  QUIT OK" with two spaces, while the empty one ends in a
    // single space.
    const std::vector<std::string> messages = {"", " QUIT OK", " DELETE  OK", " NULL  OK"};
    for (size_t i = 0; i < located.size(); ++i)
    {
        // rfind at position 0 is a starts-with test. The line number after the colon is not
        // compared, so edits that move lines in that source do not break the test.
        EXPECT_EQ(located[i].rfind("Corvenna_Parameters.cpp:", 0), 0u) << located[i];
        const std::string tail = " [~Corvenna_Parameters] " + messages[i];
        // A line shorter than the tail would make the unsigned start of substr wrap around, so the
        // length is settled first.
        ASSERT_GE(located[i].size(), tail.size());
        EXPECT_EQ(located[i].substr(located[i].size() - tail.size()), tail) << located[i];
    }
}

TEST(CorvennaParametersTest, ADestructorWithoutPluginLogsOnlyItsEntry)
{
    LogCapture capture;
    {
        // The inner scope ends the object's life before the log is read.
        Corvenna_Parameters parameters;
    }
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Info, "[~Corvenna_Parameters] "));
    EXPECT_FALSE(capture.Contains(" QUIT OK"));
}

TEST(CorvennaParametersTest, ResetFieldDataPlantsThePrivateBlock)
{
    AssertRecordingHostServices services;
    AAX_SetHostServices(&services);
    Corvenna_Parameters parameters;

    std::array<unsigned char, 8> block;
    // The 0xAB pattern marks the bytes beforehand, so a block left untouched cannot pass for a
    // zeroed one.
    block.fill(0xAB);
    ASSERT_EQ(parameters.ResetFieldData(10, block.data(), 8), AAX_SUCCESS);
    Corvenna_PrivateData data{};
    // Copied out rather than cast, because a byte array is not guaranteed the alignment of a
    // pointer.
    std::memcpy(&data, block.data(), sizeof(data));
    EXPECT_EQ(data.mParameters, &parameters);
    EXPECT_TRUE(services.mConditions.empty());

    block.fill(0xAB);
    ASSERT_EQ(parameters.ResetFieldData(9, block.data(), 8), AAX_SUCCESS);
    EXPECT_EQ(block, (std::array<unsigned char, 8>{}));

    std::array<unsigned char, 4> small;
    small.fill(0xAB);
    // With 4 bytes the size differs from that of the private data: the condition is reported to
    // the host services, yet the call still answers success.
    ASSERT_EQ(parameters.ResetFieldData(10, small.data(), 4), AAX_SUCCESS);
    EXPECT_EQ(small, (std::array<unsigned char, 4>{})) << "too small for the pointer: zeros only";
    EXPECT_EQ(services.mConditions,
              std::vector<std::string>{"iDataSize == sizeof(Corvenna_PrivateData)"});
    // The recorder is local to this test, so the global pointer to it is cleared before it goes.
    AAX_SetHostServices(nullptr);
}

TEST(CWrapperGUITest, FactoryAndDestructorLog)
{
    LogCapture capture;
    AAX_IEffectGUI* gui = CWrapperGUI::Create();
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Debug, "create gui aax callback"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Debug, "CWrapperGUI::CTOR"));
    delete gui;
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Debug, "CWrapperGUI::DTOR"));
}

TEST(CWrapperGUITest, HandsTheContainerToTheHostedPlugin)
{
    LogCapture capture;
    Corvenna_Parameters parameters;
    auto owned = std::make_unique<RecordingFakeHost>(&parameters);
    // The reference is taken before ownership moves; it stays valid while `parameters` owns the
    // host, here to the end of the test.
    RecordingFakeHost& host = *owned;
    parameters.AdoptHostedPlugin(std::move(owned));

    CWrapperGUI gui;
    ASSERT_EQ(gui.Initialize(&parameters, nullptr), AAX_SUCCESS);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Debug, "CWrapperGUI::CreateViewContents"));

    AAX_Point size;
    size.horz = 11.0f;
    size.vert = 22.0f;
    EXPECT_EQ(gui.GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.horz, 11.0f) << "no container yet: the size stays as the host gave it";
    EXPECT_EQ(size.vert, 22.0f);
    EXPECT_EQ(gui.TimerWakeup(), AAX_SUCCESS);
    EXPECT_EQ(host.mTimerCalls, 0);

    TestViewContainer container;
    // Opening twice shows that the editor can be reused after a close. In round 2 the container
    // call brings the creations to 2 while the closings are still 1; the null container then
    // brings those to 2. The timer count equals the round because the wake-up before the first
    // container was not passed on.
    for (int opening = 1; opening <= 2; ++opening)
    {
        ASSERT_EQ(gui.SetViewContainer(&container), AAX_SUCCESS);
        EXPECT_EQ(host.mCreateGuiCalls, opening);
        EXPECT_EQ(host.mCloseGuiCalls, opening - 1);
        EXPECT_EQ(host.mContainer, &container);
        EXPECT_EQ(gui.GetViewSize(&size), AAX_SUCCESS);
        EXPECT_EQ(size.horz, 640.0f);
        EXPECT_EQ(size.vert, 480.0f);
        EXPECT_EQ(gui.TimerWakeup(), AAX_SUCCESS);
        EXPECT_EQ(host.mTimerCalls, opening);
        ASSERT_EQ(gui.SetViewContainer(nullptr), AAX_SUCCESS);
        EXPECT_EQ(host.mCloseGuiCalls, opening);
    }
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Debug, "CWrapperGUI::CreateViewContainer"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Debug, "CWrapperGUI::DeleteViewContainer"));
    gui.Uninitialize();
}

TEST(CWrapperGUITest, WithoutAPluginEveryCallSucceedsAndDoesNothing)
{
    Corvenna_Parameters parameters;
    CWrapperGUI gui;
    // No host is adopted here, so the editor has nothing to forward to; the width of 11 set below
    // shows that the size is left as given.
    ASSERT_EQ(gui.Initialize(&parameters, nullptr), AAX_SUCCESS);
    TestViewContainer container;
    EXPECT_EQ(gui.SetViewContainer(&container), AAX_SUCCESS);
    AAX_Point size;
    size.horz = 11.0f;
    EXPECT_EQ(gui.GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.horz, 11.0f);
    EXPECT_EQ(gui.TimerWakeup(), AAX_SUCCESS);
    EXPECT_EQ(gui.SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui.GetHostedPlugin(), nullptr);
}

TEST(IFakeHostTest, TheBaseAnswers)
{
    Corvenna_Parameters parameters;
    RecordingFakeHost host(&parameters);
    EXPECT_EQ(host.GetParameters(), &parameters);
    // The qualified names bypass virtual dispatch, so the answers come from IFakeHost itself,
    // whatever RecordingFakeHost overrides. The layout 1 is kStereoInStereoOut.
    EXPECT_EQ(host.IFakeHost::OnTimer(), 0);
    EXPECT_EQ(host.IFakeHost::GetInputLayout(), 1);
    EXPECT_EQ(host.IFakeHost::GetBypassParameterIndex(), -1);
    EXPECT_EQ(host.IFakeHost::GetBypassParameterId(), "");
}
} // namespace
} // namespace Kestavo::Corvenna
