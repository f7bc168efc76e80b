// The editor's frames in the instance's performance recorder: the shipped editor embedded in a
// host's X window as a host embeds it, whose root the controller bound to its recorder, fills the
// recorder's frame history, its summary and its JSON report; editors opened and closed one after
// the other keep that one receiver bound.

#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "RunLoopFrame.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "TestXWindow.h"
#include "VST3/JuceMessageThread.h"
#include "VST3/JucedViewComp.h"
#include "performance/IPerformanceManager.h"

#include <array>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>
#include <pluginterfaces/gui/iplugview.h>
#include <regex>
#include <string>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::Performance::FrameStatistics;
using JuceKestavoLib::Performance::IPerformanceManager;

class EditorFrameStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kestavo::TestSupport::PrepareTestDisplay();
        mController = new TestController();
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        // The test's thread is the host's UI thread and pumps the messages itself.
        JuceMessageThread::AttachHostRunLoop(&mHostLoop);
        mHostLoopAttached = true;
        ASSERT_TRUE(Parent().IsOpen());
    }

    void TearDown() override
    {
        Close();
        if (mHostLoopAttached)
        {
            JuceMessageThread::DetachHostRunLoop(&mHostLoop);
        }
        mController->terminate();
        mController->release();
    }

    /** The host's window, made once for the program (see ShippedEditorKeysTest). */
    static TestXWindow& Parent()
    {
        static TestXWindow window(1200, 675);
        return window;
    }

    static void Pump(int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    }

    /** The editor embedded in the host's window. */
    void Open()
    {
        Close();
        mView = mController->createView("editor");
        ASSERT_NE(mView, nullptr) << mCapture.Dump();
        mView->setFrame(&mFrame);
        ASSERT_EQ(mView->attached(Parent().AsParent(), kX11), Steinberg::kResultOk);
    }

    void Close()
    {
        if (mView != nullptr)
        {
            mView->removed();
            mView->release();
            mView = nullptr;
        }
    }

    static size_t History(const IPerformanceManager& recorder,
                          std::array<FrameStatistics, 100>& history)
    {
        return recorder.GetFrameHistory(history.data());
    }

    /** Pumps until `done` (10 s at most). */
    static bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 500 && !done(); ++i)
        {
            Pump(20);
        }
        return done();
    }

    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost{"Standalone Kestavo"};
    TestController* mController = nullptr;
    RunLoopFrame mHostLoop;
    RunLoopFrame mFrame;
    bool mHostLoopAttached = false;
    Steinberg::IPlugView* mView = nullptr;
};
} // namespace

TEST_F(EditorFrameStatisticsTest, AnOpenEditorFillsTheRecordersFramesAndItsReport)
{
    IPerformanceManager& recorder = mController->GetPerformanceManager();
    recorder.SetSummaryEnabled(true);
    ASSERT_NO_FATAL_FAILURE(Open());
    JucedViewComp* root = mController->GetRootViewComp();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetFrameStatisticsReceiver(), nullptr) << "bound to the recorder";
    std::array<FrameStatistics, 100> history{};
    // A second of the open editor, then until its frames are in the history.
    Pump(1000);
    ASSERT_TRUE(PumpUntil([&] { return History(recorder, history) > 0; })) << mCapture.Dump();

    // Minimum, maximum and mean of the seven columns: the mean of the whole frame is the 16th.
    ASSERT_TRUE(
        PumpUntil([&] { return recorder.GetFrameSummary()[14 + FrameStatistics::kFrame] > 0.0f; }));
    const auto summary = recorder.GetFrameSummary();
    EXPECT_EQ(summary[7 + FrameStatistics::kLockWait], 0.0f) << "JUCE's own: not measured";
    EXPECT_EQ(summary[7 + FrameStatistics::kSwapBuffers], 0.0f);

    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.File("perflog.json");
    JuceKestavoLib::Performance::ReportOptions options;
    options.ignoreRecording = 1;
    recorder.DumpReport(path.c_str(), options);
    const std::string report = Kestavo::TestSupport::TempFolder::Read(path);
    for (const char* name : {"RenderFrame", "RenderFrame::RenderOpenGL"})
    {
        EXPECT_TRUE(std::regex_search(report, std::regex(std::string("\"name\": \"") + name +
                                                         "\",\n +\"unit\": \"ms\",\n "
                                                         "+\"values\":\\[[0-9]")))
            << name << "\n"
            << report;
    }
}

TEST_F(EditorFrameStatisticsTest, EditorsOpenedOneAfterTheOtherKeepOneReceiverBound)
{
    IPerformanceManager& recorder = mController->GetPerformanceManager();
    const JuceKestavoLib::Performance::GLFrameStatisticsReceiver* bound = nullptr;
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE("editor " + std::to_string(i));
        ASSERT_NO_FATAL_FAILURE(Open());
        JucedViewComp* root = mController->GetRootViewComp();
        ASSERT_NE(root, nullptr);
        if (bound == nullptr)
        {
            bound = root->GetFrameStatisticsReceiver();
            ASSERT_NE(bound, nullptr);
        }
        EXPECT_EQ(root->GetFrameStatisticsReceiver(), bound);
        Pump(i % 3 == 0 ? 100 : 10);
        Close();
    }
    // The next editor's frames still arrive.
    std::array<FrameStatistics, 100> history{};
    const size_t before = History(recorder, history);
    const std::optional<FrameStatistics> newest =
        before > 0 ? std::optional<FrameStatistics>(history[before - 1]) : std::nullopt;
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            const size_t size = History(recorder, history);
            return size > 0 && (!newest || history[size - 1].values != newest->values);
        }));
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
