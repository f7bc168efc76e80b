// Grabs, clicks and key presses on a small JUCE window of the test's own, as the plug-in's editor
// will be shot: the root window's pixels over it, XTest input into it.

#include "EditorShot.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Veltrane::Render
{
namespace
{
constexpr uint32_t kBackground = 0x336699;
constexpr uint32_t kBlock = 0xcc3300;

class ShotWindow : public juce::Component
{
public:
    ShotWindow()
    {
        setOpaque(true);
        setWantsKeyboardFocus(true);
        setBounds(0, 0, 200, 100);
        addToDesktop(0);
        setVisible(true);
    }

    ~ShotWindow() override { removeFromDesktop(); }

    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff000000 | kBackground));
        g.setColour(juce::Colour(0xff000000 | kBlock));
        g.fillRect(50, 20, 40, 30);
    }

    void mouseDown(const juce::MouseEvent& event) override
    {
        mClicks.push_back(event.getPosition());
    }

    void mouseDrag(const juce::MouseEvent& event) override
    {
        mDrags.push_back(event.getPosition());
    }

    void mouseUp(const juce::MouseEvent& event) override
    {
        mReleases.push_back(event.getPosition());
    }

    bool keyPressed(const juce::KeyPress& key) override
    {
        mKeys.push_back(key.getTextCharacter());
        return true;
    }

    std::vector<juce::Point<int>> mClicks;
    std::vector<juce::Point<int>> mDrags;
    std::vector<juce::Point<int>> mReleases;
    std::vector<juce::juce_wchar> mKeys;
};

void Pump(int32_t milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

TEST(EditorShotTest, GrabsClicksAndTypesIntoAWindow)
{
    EditorShot::PrepareXlib();
    juce::ScopedJuceInitialiser_GUI juce;
    EditorShot shot;
    ASSERT_TRUE(shot.IsOpen()) << "the tests need an X server (DISPLAY)";
    ASSERT_TRUE(shot.HasXTest());

    ShotWindow window;
    const std::optional<ShotImage> image = shot.GrabWhenStable(0, 0, 200, 100, Pump);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->mWidth, 200);
    ASSERT_EQ(image->mHeight, 100);
    EXPECT_TRUE(ColoursMatch(image->At(5, 5), kBackground, 2)) << std::hex << image->At(5, 5);
    EXPECT_TRUE(ColoursMatch(image->At(60, 30), kBlock, 2)) << std::hex << image->At(60, 30);
    EXPECT_TRUE(ColoursMatch(image->At(95, 60), kBackground, 2));

    ASSERT_TRUE(shot.Click(60, 30));
    for (int i = 0; i < 100 && window.mClicks.empty(); ++i)
    {
        Pump(20);
    }
    ASSERT_EQ(window.mClicks.size(), 1u);
    EXPECT_EQ(window.mClicks[0], juce::Point<int>(60, 30));

    // A drag: press, move with the button down, release.
    ASSERT_TRUE(shot.MovePointer(20, 20));
    ASSERT_TRUE(shot.PressButton(1, true));
    ASSERT_TRUE(shot.MovePointer(40, 25));
    ASSERT_TRUE(shot.PressButton(1, false));
    for (int i = 0; i < 100 && window.mReleases.size() < 2; ++i)
    {
        Pump(20);
    }
    ASSERT_EQ(window.mClicks.size(), 2u);
    EXPECT_EQ(window.mClicks[1], juce::Point<int>(20, 20));
    ASSERT_FALSE(window.mDrags.empty());
    EXPECT_EQ(window.mDrags.back(), juce::Point<int>(40, 25));
    ASSERT_EQ(window.mReleases.size(), 2u);
    EXPECT_EQ(window.mReleases[1], juce::Point<int>(40, 25));

    window.grabKeyboardFocus();
    Pump(100);
    ASSERT_TRUE(shot.TypeKey(38)); // the key A of a US layout
    for (int i = 0; i < 100 && window.mKeys.empty(); ++i)
    {
        Pump(20);
    }
    ASSERT_EQ(window.mKeys.size(), 1u);
    EXPECT_EQ(window.mKeys[0], 'a');

    // Texts with the characters Shift makes: "100%" arrives whole.
    ASSERT_TRUE(shot.TypeText("100%!B"));
    for (int i = 0; i < 100 && window.mKeys.size() < 7; ++i)
    {
        Pump(20);
    }
    EXPECT_EQ(juce::String(window.mKeys.data() + 1, window.mKeys.size() - 1), "100%!B");
}

/** A window that shows nothing but black until `mPainted` is set, as an editor before its
    first frame. */
class LateWindow : public ShotWindow
{
public:
    void paint(juce::Graphics& g) override
    {
        if (mPainted)
        {
            ShotWindow::paint(g);
        }
        else
        {
            g.fillAll(juce::Colours::black);
        }
    }

    bool mPainted = false;
};

TEST(EditorShotTest, APictureWaitsForTheFirstFrameAfterABlackWindow)
{
    EditorShot::PrepareXlib();
    juce::ScopedJuceInitialiser_GUI juce;
    EditorShot shot;
    ASSERT_TRUE(shot.IsOpen());
    ASSERT_TRUE(shot.HasDamage()) << "the server reports no drawing (DAMAGE)";
    LateWindow window;
    // Black for a second, then its picture: two black grabs in a row are not a picture.
    juce::Timer::callAfterDelay(1000,
                                [&window]
                                {
                                    window.mPainted = true;
                                    window.repaint();
                                });
    std::string error;
    const std::optional<ShotImage> image = shot.GrabWhenPainted(
        [] {
            return EditorShot::Area{0, 0, 200, 100};
        },
        0, Pump, error, 200, 10000);
    ASSERT_TRUE(image.has_value()) << error;
    EXPECT_TRUE(ColoursMatch(image->At(5, 5), kBackground, 2)) << std::hex << image->At(5, 5);
    EXPECT_TRUE(ColoursMatch(image->At(60, 30), kBlock, 2)) << std::hex << image->At(60, 30);
}

TEST(EditorShotTest, AWindowThatStaysPlainEndsWithoutAPictureAndWithItsReason)
{
    EditorShot::PrepareXlib();
    juce::ScopedJuceInitialiser_GUI juce;
    EditorShot shot;
    ASSERT_TRUE(shot.IsOpen());
    LateWindow window;
    std::string error;
    const std::optional<ShotImage> image = shot.GrabWhenPainted(
        [] {
            return EditorShot::Area{0, 0, 200, 100};
        },
        0, Pump, error, 200, 2000);
    EXPECT_FALSE(image.has_value());
    EXPECT_EQ(error, "the editor showed only one plain colour within 2 s");
}

/** A window whose click starts a frame on a render thread as JUCE's OpenGL context names it:
    the thread works for a while (running, never sleeping), then the window shows the block
    in its new colour. */
class RenderedWindow : public ShotWindow
{
public:
    ~RenderedWindow() override
    {
        if (mRenderer.joinable())
        {
            mRenderer.join();
        }
    }

    void paint(juce::Graphics& g) override
    {
        ShotWindow::paint(g);
        if (mChanged)
        {
            g.setColour(juce::Colour(0xff000000 | kChangedBlock));
            g.fillRect(50, 20, 40, 30);
        }
    }

    void mouseDown(const juce::MouseEvent& event) override
    {
        ShotWindow::mouseDown(event);
        if (mRenderer.joinable())
        {
            return;
        }
        juce::Component::SafePointer<RenderedWindow> self(this);
        mRenderer = std::thread(
            [self]
            {
                pthread_setname_np(pthread_self(), "OpenGL Renderer");
                const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
                std::atomic<uint64_t> work{0};
                while (std::chrono::steady_clock::now() < end)
                {
                    work.fetch_add(1, std::memory_order_relaxed);
                }
                juce::MessageManager::callAsync(
                    [self]
                    {
                        if (self != nullptr)
                        {
                            self->mChanged = true;
                            self->repaint();
                        }
                    });
            });
    }

    static constexpr uint32_t kChangedBlock = 0x22aa44;
    bool mChanged = false;

private:
    std::thread mRenderer;
};

TEST(EditorShotTest, APictureWaitsForTheFrameARendererIsStillDrawing)
{
    EditorShot::PrepareXlib();
    juce::ScopedJuceInitialiser_GUI juce;
    EditorShot shot;
    ASSERT_TRUE(shot.IsOpen());
    ASSERT_TRUE(shot.HasXTest());
    RenderedWindow window;
    ASSERT_TRUE(shot.GrabWhenStable(0, 0, 200, 100, Pump).has_value());
    // The old picture stays for longer than several grab intervals while the frame is drawn.
    ASSERT_TRUE(shot.Click(60, 30));
    std::string error;
    const std::optional<ShotImage> image = shot.GrabWhenPainted(
        [] {
            return EditorShot::Area{0, 0, 200, 100};
        },
        0, Pump, error, 200, 20000);
    ASSERT_TRUE(image.has_value()) << error;
    EXPECT_TRUE(window.mChanged);
    EXPECT_TRUE(ColoursMatch(image->At(60, 30), RenderedWindow::kChangedBlock, 2))
        << std::hex << image->At(60, 30);
}

/** A render thread as JUCE's OpenGL context names it that draws nothing: it wakes every
    millisecond to look for work, at the idle priority, on one processor that two busy loops keep
    full. As on a machine loaded far above its processors, it is runnable nearly all the time,
    waiting for the processor, and uses next to none of it. */
class WaitingRenderer
{
public:
    WaitingRenderer()
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        sched_getaffinity(0, sizeof(allowed), &allowed);
        int processor = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        {
            processor = CPU_ISSET(cpu, &allowed) ? cpu : processor;
        }
        for (int i = 0; i < 2; ++i)
        {
            mThreads.emplace_back(
                [this, processor]
                {
                    Pin(processor);
                    while (!mStop.load(std::memory_order_relaxed))
                    {
                    }
                });
        }
        mThreads.emplace_back(
            [this, processor]
            {
                Pin(processor);
                pthread_setname_np(pthread_self(), "OpenGL Renderer");
                sched_param priority{};
                pthread_setschedparam(pthread_self(), SCHED_IDLE, &priority);
                mId = static_cast<int>(gettid());
                while (!mStop.load(std::memory_order_relaxed))
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
    }

    ~WaitingRenderer()
    {
        mStop = true;
        for (std::thread& thread : mThreads)
        {
            thread.join();
        }
    }

    /** Of `looks` looks 10 ms apart, those that found the renderer runnable. */
    int RunnableLooks(int looks) const
    {
        int runnable = 0;
        for (int look = 0; look < looks; ++look)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream stat("/proc/self/task/" + std::to_string(mId.load()) + "/stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            runnable +=
                close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'R' ? 1
                                                                                                : 0;
        }
        return runnable;
    }

    bool Started() const { return mId.load() != 0; }

private:
    static void Pin(int processor)
    {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
    }

    std::atomic<bool> mStop{false};
    std::atomic<int> mId{0};
    std::vector<std::thread> mThreads;
};

TEST(EditorShotTest, ARendererThatOnlyWaitsForAProcessorLetsThePictureSettle)
{
    EditorShot::PrepareXlib();
    juce::ScopedJuceInitialiser_GUI juce;
    EditorShot shot;
    ASSERT_TRUE(shot.IsOpen());
    ShotWindow window;
    WaitingRenderer renderer;
    const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!renderer.Started() && std::chrono::steady_clock::now() < started)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(renderer.Started());
    // Runnable at many looks, as a frame on its way would be (the other threads on that
    // processor, ours and the machine's, decide how many).
    EXPECT_GE(renderer.RunnableLooks(50), 15);
    std::string error;
    const std::optional<ShotImage> image = shot.GrabWhenPainted(
        [] {
            return EditorShot::Area{0, 0, 200, 100};
        },
        0, Pump, error, 200, 10000);
    ASSERT_TRUE(image.has_value()) << error;
    EXPECT_TRUE(ColoursMatch(image->At(5, 5), kBackground, 2)) << std::hex << image->At(5, 5);
    EXPECT_TRUE(ColoursMatch(image->At(60, 30), kBlock, 2)) << std::hex << image->At(60, 30);
}

TEST(EditorShotTest, AreasOffTheScreenAndBadKeys)
{
    EditorShot shot;
    ASSERT_TRUE(shot.IsOpen());
    EXPECT_FALSE(shot.Grab(-50, -50, 10, 10).has_value());
    EXPECT_FALSE(shot.Grab(0, 0, 0, 10).has_value());
    const std::optional<ShotImage> clipped = shot.Grab(-5, -5, 10, 10);
    ASSERT_TRUE(clipped.has_value());
    EXPECT_EQ(clipped->mWidth, 5);
    EXPECT_FALSE(shot.PressKey(3, true));
    EXPECT_FALSE(shot.PressKey(300, true));
    EXPECT_TRUE(ColoursMatch(0x102030, 0x112131, 1));
    EXPECT_FALSE(ColoursMatch(0x102030, 0x102033, 2));
}
} // namespace
} // namespace Veltrane::Render
