// The editor's frames in the instance's performance recorder: the controller's root is bound to
// the recorder, and an editor open on the suite's Xvfb fills the recorder's frame history, its
// summary and its JSON report.

#include "ControllerFixture.h"
#include "TempFolder.h"
#include "VST3/JucedBaseView.h"
#include "VST3/JucedViewComp.h"
#include "performance/IPerformanceManager.h"

#include <array>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <pluginterfaces/gui/iplugview.h>
#include <regex>
#include <thread>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::Performance::FrameStatistics;
using JuceKestavoLib::Performance::IPerformanceManager;

class EditorFrameStatisticsTest : public ControllerFixture
{
protected:
    /** An editor of the controller on the desktop with its OpenGL context, as a host's window
        would show it. */
    Steinberg::IPlugView* Open()
    {
        Steinberg::IPlugView* view = mController->createView("editor");
        auto* editor = dynamic_cast<JucedBaseView*>(view);
        if (editor == nullptr)
        {
            ADD_FAILURE() << mCapture.Dump();
            return view;
        }
        editor->addToDesktop(0);
        editor->setVisible(true);
        mController->GetRootViewComp()->AttachToGLContext();
        return view;
    }

    /** Lets the private message thread and the render thread run for a while. */
    void RunFor(std::chrono::milliseconds time)
    {
        mAccess.reset();
        std::this_thread::sleep_for(time);
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
    }

    /** The newest record of the frame history; none while it is empty. */
    static std::optional<FrameStatistics> Newest(const IPerformanceManager& recorder)
    {
        std::array<FrameStatistics, 100> history{};
        const size_t size = recorder.GetFrameHistory(history.data());
        return size > 0 ? std::optional<FrameStatistics>(history[size - 1]) : std::nullopt;
    }

    /** Runs until the recorder's frame history holds more than `count` records (10 s). */
    size_t RunUntilFramesBeyond(IPerformanceManager& recorder, size_t count)
    {
        std::array<FrameStatistics, 100> history{};
        size_t size = 0;
        for (int i = 0; i < 200 && size <= count; ++i)
        {
            RunFor(std::chrono::milliseconds(50));
            size = recorder.GetFrameHistory(history.data());
        }
        return size;
    }
};
} // namespace

TEST_F(EditorFrameStatisticsTest, AnOpenEditorFillsTheRecordersFramesAndItsReport)
{
    IPerformanceManager& recorder = mController->GetPerformanceManager();
    recorder.SetSummaryEnabled(true);
    Steinberg::IPlugView* view = Open();
    ASSERT_NE(view, nullptr);
    JucedViewComp* root = mController->GetRootViewComp();
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetFrameStatisticsReceiver(), nullptr) << "bound to the recorder";
    ASSERT_GT(RunUntilFramesBeyond(recorder, 0), 0u) << mCapture.Dump();
    RunFor(std::chrono::milliseconds(1000));

    std::array<FrameStatistics, 100> history{};
    const size_t size = recorder.GetFrameHistory(history.data());
    ASSERT_GT(size, 0u);
    // Minimum, maximum, mean of the seven columns: the mean of the whole frame is the 16th.
    const auto summary = recorder.GetFrameSummary();
    EXPECT_GT(summary[14 + FrameStatistics::kFrame], 0.0f);
    EXPECT_EQ(summary[7 + FrameStatistics::kSwapBuffers], 0.0f) << "JUCE's own: not measured";

    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.File("perflog.json");
    JuceKestavoLib::Performance::ReportOptions options;
    options.ignoreRecording = 1;
    recorder.DumpReport(path.c_str(), options);
    const std::string report = Kestavo::TestSupport::TempFolder::Read(path);
    EXPECT_TRUE(std::regex_search(report, std::regex("\"name\": \"RenderFrame\",\n +\"unit\": "
                                                     "\"ms\",\n +\"values\":\\[[0-9]")))
        << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("\"name\": \"RenderFrame::RenderOpenGL\",\n "
                                                     "+\"unit\": \"ms\",\n +\"values\":\\[[0-9]")))
        << report;
    view->release();
}

TEST_F(EditorFrameStatisticsTest, TenEditorsOneAfterTheOtherKeepOneReceiverBound)
{
    IPerformanceManager& recorder = mController->GetPerformanceManager();
    const JuceKestavoLib::Performance::GLFrameStatisticsReceiver* bound = nullptr;
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE("editor " + std::to_string(i));
        Steinberg::IPlugView* view = Open();
        ASSERT_NE(view, nullptr);
        JucedViewComp* root = mController->GetRootViewComp();
        if (bound == nullptr)
        {
            bound = root->GetFrameStatisticsReceiver();
            ASSERT_NE(bound, nullptr);
        }
        EXPECT_EQ(root->GetFrameStatisticsReceiver(), bound);
        RunFor(std::chrono::milliseconds(i % 3 == 0 ? 100 : 0));
        view->release();
    }
    // The next editor's frames still arrive in the recorder.
    const std::optional<FrameStatistics> before = Newest(recorder);
    Steinberg::IPlugView* view = Open();
    ASSERT_NE(view, nullptr);
    bool arrived = false;
    for (int i = 0; i < 200 && !arrived; ++i)
    {
        RunFor(std::chrono::milliseconds(50));
        const std::optional<FrameStatistics> now = Newest(recorder);
        arrived = now && (!before || now->values != before->values);
    }
    EXPECT_TRUE(arrived);
    view->release();
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
