// The plug-in's editor in an AAX view container: an X11 window of the test on the suite's display,
// handed over through corvenna.so as an AAX host hands its window. What the window shows against
// the editor shot of the same bundle, the editor's size, its gestures on a host parameter reaching
// the container with the host's modifier keys, a resize the editor asks for, and openings, closings
// and an instance destroyed with its editor open.

#include "AaxTestHost.h"
#include "EditorShot.h"
#include "HostWindow.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "TourOffered.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Kestavo::TestSupport::AaxTestHome;
using Kestavo::TestSupport::AaxTestHost;
using Kestavo::TestSupport::AaxTestInstance;
using Kestavo::TestSupport::AaxTestViewContainer;
using Kestavo::TestSupport::HostWindow;
using Kestavo::TestSupport::TempFolder;
using Veltrane::Render::EditorShot;
using Veltrane::Render::ShotImage;

// The host's window: larger than the editor at 100 %.
constexpr int32_t kWindowWidth = 1400;
constexpr int32_t kWindowHeight = 900;
// The master volume knob of the shipped editor at 100 % (veltrane_constants.xml).
constexpr int32_t kMasterVolumeX = (2400 - 24 - 52 - 40 - 72 + 36) / 2;
constexpr int32_t kMasterVolumeY = 96 / 4;
// The settings button, the settings window's "-" (zoom out; the window is 760 x 1010, centred) and
// the keyboard's "Mod" wheel.
constexpr int32_t kSettingsX = (2400 - 24 - 52 + 26) / 2;
constexpr int32_t kSettingsY = 96 / 4;
constexpr int32_t kZoomOutX = ((2400 - 760) / 2 + 300 + 32) / 2;
constexpr int32_t kZoomOutY = ((1350 - 1010) / 2 + 220 + 26) / 2;
constexpr int32_t kModWheelLeft = 64;
constexpr int32_t kModWheelTop = 540;
constexpr int32_t kModWheelWidth = 30;
constexpr int32_t kModWheelHeight = 100;

void Pause(int32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

/** Waits until the condition holds, up to a minute on a loaded machine. */
bool WaitFor(const std::function<bool()>& condition)
{
    for (int attempt = 0; attempt < 1200; ++attempt)
    {
        if (condition())
        {
            return true;
        }
        Pause(50);
    }
    return condition();
}

/** How many of `expected`'s pixels `actual` matches within `tolerance` per channel. */
double MatchingShare(const ShotImage& expected, const ShotImage& actual, int32_t tolerance)
{
    if (expected.mWidth != actual.mWidth || expected.mHeight != actual.mHeight ||
        expected.mPixels.empty())
    {
        return 0.0;
    }
    size_t matching = 0;
    for (size_t i = 0; i < expected.mPixels.size(); ++i)
    {
        matching +=
            Veltrane::Render::ColoursMatch(expected.mPixels[i], actual.mPixels[i], tolerance) ? 1
                                                                                              : 0;
    }
    return static_cast<double>(matching) / static_cast<double>(expected.mPixels.size());
}

class AaxEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("VELTRANE_DATA_ROOT", mDataRoot.Path().c_str(), 1);
        // Not a first start: the tour's offer would cover the panel.
        ASSERT_TRUE(Kestavo::TestSupport::MarkTourOffered(mDataRoot.Path()));
        ASSERT_FALSE(mHome.Installed().empty()) << "the bundle could not be installed";
        ASSERT_TRUE(mWindow.IsOpen()) << "no X display";
        ASSERT_TRUE(mShot.IsOpen());
        std::string error;
        ASSERT_TRUE(mHost.Open(error)) << error;
        ASSERT_EQ(mHost.Startup(true), AAX_SUCCESS);
        testing::internal::CaptureStdout();
        const AAX_Result described = mHost.Describe();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(described, AAX_SUCCESS);
        mContainer.mPtr = mWindow.Id();
    }

    void TearDown() override
    {
        mHost.DestroyInstances();
        mHost.Shutdown();
    }

    AaxTestInstance& Instance()
    {
        if (mInstance == nullptr)
        {
            mInstance = &mHost.CreateInstance();
        }
        return *mInstance;
    }

    /** The editor's size as the host asks it; the host's own values when none is open. */
    std::pair<int32_t, int32_t> ViewSize(float width = -1.0f, float height = -1.0f)
    {
        AAX_Point size;
        size.horz = width;
        size.vert = height;
        EXPECT_EQ(Instance().mGui->GetViewSize(&size), AAX_SUCCESS);
        return {static_cast<int32_t>(size.horz), static_cast<int32_t>(size.vert)};
    }

    /**
     * The editor's picture in the host's window once it has painted and settled: the plug-in
     * paints on its own message thread, with a toolkit that is not this program's, so the wait
     * is on the screen itself (more than one colour, then two equal grabs in a row).
     */
    std::optional<ShotImage> SettledPicture(int32_t width, int32_t height)
    {
        std::optional<ShotImage> last;
        for (int attempt = 0; attempt < 240; ++attempt)
        {
            std::optional<ShotImage> image = mShot.Grab(0, 0, width, height);
            if (image.has_value() &&
                std::set<uint32_t>(image->mPixels.begin(), image->mPixels.end()).size() > 1)
            {
                if (last.has_value() && last->mPixels == image->mPixels)
                {
                    return image;
                }
                last = image;
            }
            Pause(250);
        }
        return std::nullopt;
    }

    /** The calls the container saw that start with `prefix`. */
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : mContainer.Calls())
        {
            if (call.rfind(prefix, 0) == 0)
            {
                found.push_back(call);
            }
        }
        return found;
    }

    TempFolder mDataRoot;
    AaxTestHome mHome{VELTRANE_BUNDLE_DIR};
    HostWindow mWindow{kWindowWidth, kWindowHeight};
    EditorShot mShot;
    AaxTestHost mHost{VELTRANE_CORVENNA_MODULE};
    AaxTestViewContainer mContainer;
    AaxTestInstance* mInstance = nullptr;
};

TEST_F(AaxEditorTest, TheEditorShowsInTheContainersWindowAsTheEditorShotShowsIt)
{
    EXPECT_EQ(ViewSize(300.0f, 200.0f), std::make_pair(300, 200))
        << "before the first container the host's size stays";
    ASSERT_EQ(Instance().mGui->SetViewContainer(&mContainer), AAX_SUCCESS);
    const auto [width, height] = ViewSize();
    ASSERT_GT(width, 100);
    ASSERT_GT(height, 100);
    const std::vector<unsigned long> children = mWindow.Children();
    ASSERT_EQ(children.size(), 1u) << "the editor's window inside the container's";
    EXPECT_EQ(mWindow.SizeOf(children[0]), std::make_pair(width, height));
    const std::optional<ShotImage> shown = SettledPicture(width, height);
    ASSERT_TRUE(shown.has_value()) << "the container's window shows one colour";
    EXPECT_EQ(Instance().mGui->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_TRUE(WaitFor([&] { return mWindow.Children().empty(); }));

    // The same bundle shot by the tool, on the same display once the container's editor is gone.
    TempFolder toolData;
    ASSERT_TRUE(Kestavo::TestSupport::MarkTourOffered(toolData.Path()));
    const std::string picture = toolData.File("shot.ppm");
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        "env",
        "VELTRANE_DATA_ROOT='" + toolData.Path().string() + "' '" + VELTRANE_RENDER_TOOL +
            "' --plugin '" + VELTRANE_BUNDLE_DIR + "' --editor-shot '" + picture + "' --timeout 60",
        600);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const std::optional<ShotImage> expected = EditorShot::ReadPpm(picture);
    ASSERT_TRUE(expected.has_value());
    ASSERT_EQ(expected->mWidth, width);
    ASSERT_EQ(expected->mHeight, height);
    const double share = MatchingShare(*expected, *shown, 8);
    EXPECT_GT(share, 0.98) << "of the pixels match the editor shot";
    if (share <= 0.98)
    {
        EditorShot::WritePpm(*shown, toolData.File("container.ppm"));
    }
}

TEST_F(AaxEditorTest, AKnobsGestureReachesTheContainerWithItsParameterAndTheHostsModifiers)
{
    ASSERT_TRUE(mShot.HasXTest());
    const std::string volume = Instance().FindParameter("Master Volume");
    ASSERT_FALSE(volume.empty());
    mContainer.mModifiers = 5;
    ASSERT_EQ(Instance().mGui->SetViewContainer(&mContainer), AAX_SUCCESS);
    const auto [width, height] = ViewSize();
    ASSERT_TRUE(SettledPicture(width, height).has_value());
    double before = -1.0;
    Instance().mParameters->GetParameterNormalizedValue(volume.c_str(), &before);

    ASSERT_TRUE(mShot.MovePointer(kMasterVolumeX, kMasterVolumeY));
    Pause(100);
    ASSERT_TRUE(mShot.PressButton(1, true));
    EXPECT_TRUE(WaitFor([&] { return !CallsStartingWith("MouseDown").empty(); }))
        << "no press reached the container";
    for (int step = 1; step <= 20; ++step)
    {
        mShot.MovePointer(kMasterVolumeX, kMasterVolumeY + 3 * step);
        Pause(20);
    }
    EXPECT_TRUE(WaitFor([&] { return !CallsStartingWith("MouseDrag").empty(); }));
    ASSERT_TRUE(mShot.PressButton(1, false));
    EXPECT_TRUE(WaitFor([&] { return !CallsStartingWith("MouseUp").empty(); }));

    for (const char* kind : {"MouseDown ", "MouseDrag ", "MouseUp "})
    {
        const std::vector<std::string> calls = CallsStartingWith(kind);
        ASSERT_FALSE(calls.empty()) << kind;
        for (const std::string& call : calls)
        {
            EXPECT_EQ(call, kind + volume + " 5") << "the knob's host parameter, the host's keys";
        }
    }
    // The drag moved the knob: the plug-in asked AAX for the new values, which the host confirms.
    std::vector<std::pair<std::string, double>> requests = Instance().Requests();
    bool asked = false;
    for (const auto& [identifier, value] : requests)
    {
        asked = asked || (identifier == volume && value != before);
    }
    EXPECT_TRUE(asked) << "no value request for the knob's parameter";
    Instance().ConfirmRequests();
    double after = -1.0;
    Instance().mParameters->GetParameterNormalizedValue(volume.c_str(), &after);
    EXPECT_NE(after, before);

    // A gesture on no AAX parameter: the container answers it, nothing else happens.
    EXPECT_EQ(Instance().mGui->SetViewContainer(nullptr), AAX_SUCCESS);
}

TEST_F(AaxEditorTest, AResizeTheEditorAsksForReachesTheContainerAsItsPoint)
{
    ASSERT_TRUE(mShot.HasXTest());
    ASSERT_EQ(Instance().mGui->SetViewContainer(&mContainer), AAX_SUCCESS);
    const auto [width, height] = ViewSize();
    ASSERT_TRUE(SettledPicture(width, height).has_value());
    // The user zooms the editor out from its settings window: the editor asks its frame.
    ASSERT_TRUE(mShot.Click(kSettingsX, kSettingsY));
    ASSERT_TRUE(SettledPicture(width, height).has_value());
    ASSERT_TRUE(mShot.Click(kZoomOutX, kZoomOutY));
    ASSERT_TRUE(WaitFor([&] { return !CallsStartingWith("SetViewSize").empty(); }))
        << "the editor asked no new size";
    const auto [newWidth, newHeight] = ViewSize();
    EXPECT_LT(newWidth, width);
    EXPECT_LT(newHeight, height);
    EXPECT_EQ(CallsStartingWith("SetViewSize").back(),
              "SetViewSize " + std::to_string(newWidth) + " " + std::to_string(newHeight))
        << "horizontal then vertical";
    EXPECT_TRUE(WaitFor(
        [&]
        {
            const std::vector<unsigned long> children = mWindow.Children();
            return children.size() == 1 &&
                   mWindow.SizeOf(children[0]) == std::make_pair(newWidth, newHeight);
        }))
        << "the editor's window takes the size it asked for";
    EXPECT_EQ(Instance().mGui->SetViewContainer(nullptr), AAX_SUCCESS);
}

TEST_F(AaxEditorTest, AMappedControllerMovesItsWheelAtTheNextTimerWakeup)
{
    ASSERT_EQ(Instance().mGui->SetViewContainer(&mContainer), AAX_SUCCESS);
    const auto [width, height] = ViewSize();
    ASSERT_TRUE(SettledPicture(width, height).has_value());
    const std::optional<ShotImage> before =
        mShot.Grab(kModWheelLeft, kModWheelTop, kModWheelWidth, kModWheelHeight);
    ASSERT_TRUE(before.has_value());
    AAX_CMidiPacket wheel{};
    wheel.mLength = 3;
    wheel.mData[0] = 0xB0;
    wheel.mData[1] = 1;
    wheel.mData[2] = 127;
    Instance().mMidiInput.SetPackets({wheel});
    mHost.Render({&Instance()}, 512);
    Instance().mMidiInput.SetPackets({});
    // The host's idle timer drains the values that came by MIDI into the plug-in's controller.
    EXPECT_EQ(Instance().mGui->TimerWakeup(), AAX_SUCCESS);
    EXPECT_TRUE(WaitFor(
        [&]
        {
            const std::optional<ShotImage> now =
                mShot.Grab(kModWheelLeft, kModWheelTop, kModWheelWidth, kModWheelHeight);
            return now.has_value() && now->mPixels != before->mPixels;
        }))
        << "the wheel stays where it was";
    EXPECT_EQ(Instance().mGui->SetViewContainer(nullptr), AAX_SUCCESS);
}

TEST_F(AaxEditorTest, OpeningsAndClosingsAlternateAndAQuitWithTheEditorOpenClosesItFirst)
{
    std::pair<int32_t, int32_t> first;
    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE(opening);
        testing::internal::CaptureStdout();
        ASSERT_EQ(Instance().mGui->SetViewContainer(&mContainer), AAX_SUCCESS);
        const auto size = ViewSize();
        if (opening == 0)
        {
            first = size;
        }
        EXPECT_EQ(size, first);
        EXPECT_EQ(mWindow.Children().size(), 1u);
        EXPECT_TRUE(SettledPicture(size.first, size.second).has_value())
            << "the editor shows again";
        Instance().mGui->TimerWakeup();
        EXPECT_EQ(Instance().mGui->SetViewContainer(nullptr), AAX_SUCCESS);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.find(" mView not released"), std::string::npos) << log;
        EXPECT_TRUE(WaitFor([&] { return mWindow.Children().empty(); }));
    }

    // The host destroys the instance while its editor is open.
    ASSERT_EQ(Instance().mGui->SetViewContainer(&mContainer), AAX_SUCCESS);
    ASSERT_TRUE(SettledPicture(first.first, first.second).has_value());
    AAX_IEffectParameters* parameters = Instance().mParameters;
    Instance().mParameters = nullptr;
    delete parameters;
    EXPECT_TRUE(WaitFor([&] { return mWindow.Children().empty(); }))
        << "the editor outlives its instance";
    Instance().mGui->SetViewContainer(nullptr);
}

TEST_F(AaxEditorTest, AContainerThatIsNoWindowGetsNoEditor)
{
    struct Case
    {
        int32_t mType;
        void* mPtr;
    };

    for (const Case c : {Case{AAX_eViewContainer_Type_NULL, mWindow.Id()},
                         Case{AAX_eViewContainer_Type_HWND, mWindow.Id()},
                         Case{AAX_eViewContainer_Type_NSView, mWindow.Id()}, Case{42, mWindow.Id()},
                         Case{AAX_eViewContainer_Type_X11Window, nullptr},
                         Case{AAX_eViewContainer_Type_X11Window, HostWindow::GoneWindowId()}})
    {
        SCOPED_TRACE(c.mType);
        AaxTestViewContainer container;
        container.mType = c.mType;
        container.mPtr = c.mPtr;
        EXPECT_EQ(Instance().mGui->SetViewContainer(&container), AAX_SUCCESS);
        EXPECT_TRUE(mWindow.Children().empty());
        Instance().mGui->TimerWakeup();
        EXPECT_EQ(Instance().mGui->SetViewContainer(nullptr), AAX_SUCCESS);
    }
    // The instance is unharmed: a real window gets the editor.
    ASSERT_EQ(Instance().mGui->SetViewContainer(&mContainer), AAX_SUCCESS);
    EXPECT_EQ(mWindow.Children().size(), 1u);
    const auto [width, height] = ViewSize();
    EXPECT_TRUE(SettledPicture(width, height).has_value());
    EXPECT_EQ(Instance().mGui->SetViewContainer(nullptr), AAX_SUCCESS);
}
} // namespace
