#include "EditorRootTestSupport.h"
#include "VST3/IStandaloneHostListener.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::ViewRect;

class JucedBaseViewTest : public EditorRootFixture
{
};

class CountingHost : public IStandaloneHostListener
{
public:
    void OnStandaloneHostMessage(int32_t kind, const void*, size_t) override
    {
        mKinds.push_back(kind);
    }

    std::vector<int32_t> mKinds;
};

/** What the view below saw; it outlives the view. */
struct TickWatch
{
    std::atomic<bool> mInside{false};
    std::atomic<bool> mGoing{false};
    std::atomic<bool> mWentDuringTick{false};
};

/**
 * A view whose first window-state tick stays inside the view until the view starts to go, or
 * half a second has passed, and says whether its destruction began meanwhile; the later ticks
 * are the view's own.
 */
class LingeringTickView : public JucedBaseView
{
public:
    LingeringTickView(BaseController* baseController, JucedViewComp* root, TickWatch& watch)
        : JucedBaseView(baseController, nullptr, root, true)
        , mWatch(watch)
    {
    }

    ~LingeringTickView() override { mWatch.mGoing = true; }

    void timerCallback() override
    {
        if (mWatch.mInside.exchange(true))
        {
            JucedBaseView::timerCallback();
            return;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (!mWatch.mGoing && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        mWatch.mWentDuringTick = mWatch.mGoing.load();
    }

private:
    TickWatch& mWatch;
};
} // namespace

TEST_F(JucedBaseViewTest, OnlyTheX11EmbeddingIsSupported)
{
    JucedBaseView& view = View(&Root());
    EXPECT_EQ(view.isPlatformTypeSupported("X11EmbedWindowID"), kResultTrue);
    EXPECT_EQ(view.isPlatformTypeSupported(Steinberg::kPlatformTypeX11EmbedWindowID), kResultTrue);
    for (const char* type : {"X11EmbedWindowIDx", "X11EmbedWindow", "HWND", "NSView", ""})
    {
        EXPECT_EQ(view.isPlatformTypeSupported(type), kResultFalse) << type;
    }
    EXPECT_EQ(view.isPlatformTypeSupported(nullptr), kResultFalse);
    EXPECT_EQ(view.canResize(), kResultFalse);
    EXPECT_EQ(view.onWheel(1.0f), kResultFalse);
}

TEST_F(JucedBaseViewTest, SizesAreTheRootsWhateverTheHostProposes)
{
    JucedViewComp& root = Root(800, 600);
    JucedBaseView& view = View(&root);
    EXPECT_EQ(view.getRect().getWidth(), 800);
    EXPECT_EQ(view.getRect().getHeight(), 600);

    ViewRect size;
    ASSERT_EQ(view.getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 800);
    EXPECT_EQ(size.getHeight(), 600);
    EXPECT_EQ(view.getSize(nullptr), kResultFalse);

    ViewRect proposed(10, 20, 30, 40);
    ASSERT_EQ(view.checkSizeConstraint(&proposed), kResultOk);
    EXPECT_EQ(proposed.left, 10);
    EXPECT_EQ(proposed.top, 20);
    EXPECT_EQ(proposed.right, 810);
    EXPECT_EQ(proposed.bottom, 620);
    EXPECT_EQ(view.checkSizeConstraint(nullptr), kResultFalse);

    EXPECT_EQ(view.onSize(nullptr), kResultOk);
    ViewRect host(0, 0, 300, 200);
    EXPECT_EQ(view.onSize(&host), kResultOk);
    EXPECT_EQ(view.getWidth(), 300);
    EXPECT_EQ(view.getHeight(), 200);
    // The view's layout gives the root the view's size.
    EXPECT_EQ(root.getWidth(), 300);
    EXPECT_EQ(root.getHeight(), 200);

    root.setSize(640, 480);
    EXPECT_EQ(view.setFrame(nullptr), kResultOk);
    EXPECT_EQ(view.getWidth(), 640);
    EXPECT_EQ(view.getHeight(), 480);
}

TEST_F(JucedBaseViewTest, WithoutRootThereIsNoSize)
{
    JucedBaseView& view = View(nullptr);
    ViewRect size;
    EXPECT_EQ(view.getSize(&size), kResultFalse);
    EXPECT_EQ(view.checkSizeConstraint(&size), kResultFalse);
    EXPECT_EQ(view.setFrame(nullptr), kResultOk);
    view.OpenAboutBox(); // no builder: nothing
}

TEST_F(JucedBaseViewTest, AStandaloneHostEnablesTheAudioSettings)
{
    JucedViewComp& root = Root();
    JucedBaseView& view = View(&root);
    root.SetBaseView(&view);
    std::vector<int> enabled;
    SignalOf<void(int)>(root, "SetAudioSettingsEnabled")
        .connect([&](int v) { enabled.push_back(v); });
    // The root's "OpenAudioSettings" reaches the view's standalone host, kept until it is set.
    CallSlot(root, "OpenAudioSettings");
    CountingHost host;
    view.SetStandaloneHost(&host);
    EXPECT_EQ(host.mKinds, std::vector<int32_t>{0});
    EXPECT_EQ(enabled, std::vector<int>{1});
    EXPECT_TRUE(view.IsAudioSettingsEnabled());
}

TEST_F(JucedBaseViewTest, ConsumedKeysAreReportedOnce)
{
    JucedBaseView& view = View(&Root());
    EXPECT_EQ(view.onKeyDown(0, 0, 0), kResultFalse);
    view.SetKeyConsumed(true);
    EXPECT_EQ(view.onKeyDown(0, 0, 0), kResultTrue);
    EXPECT_EQ(view.onKeyDown(0, 0, 0), kResultFalse);
}

TEST_F(JucedBaseViewTest, HostCallsBeforeAttachedWaitForThePrivateMessageThread)
{
    // As createView leaves it: the root's size timer and the view's window-state timer run on
    // JUCE's message thread, here the private one (no host run loop yet).
    JucedViewComp& root = Root(800, 600);
    JucedBaseView& view = View(&root);
    root.SetBaseView(&view);
    ASSERT_NE(root.GetSizeUpdater(), nullptr);
    // From here the test's thread is a host thread of its own.
    mAccess.reset();
    ASSERT_TRUE(JuceMessageThread::IsPrivateThreadRunning());

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    for (int i = 0; std::chrono::steady_clock::now() < end; ++i)
    {
        ViewRect hostSize(0, 0, 300 + i % 64, 200 + i % 32);
        ASSERT_EQ(view.onSize(&hostSize), kResultOk);
        ViewRect size;
        ASSERT_EQ(view.getSize(&size), kResultOk);
        EXPECT_EQ(size.getWidth(), 300 + i % 64) << "the root follows the host's size";
        ASSERT_EQ(view.setFrame(nullptr), kResultOk);
        ViewRect proposed(0, 0, 10, 10);
        ASSERT_EQ(view.checkSizeConstraint(&proposed), kResultOk);
        EXPECT_EQ(proposed.getHeight(), size.getHeight());
        std::this_thread::yield();
    }
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    EXPECT_EQ(view.getWidth(), root.getWidth());
    EXPECT_EQ(view.getHeight(), root.getHeight());
}

TEST_F(JucedBaseViewTest, AViewReleasedOnAHostThreadGoesOnlyOnceTheMessageThreadIsOutOfIt)
{
    // The AAX wrapper's road: no host run loop, so the private thread is JUCE's message thread
    // and runs the view's timer while the host releases the view on a thread of its own.
    JucedViewComp& root = Root(800, 600);
    TickWatch watch;
    auto* view = new LingeringTickView(mController, &root, watch);
    root.SetBaseView(view);
    mAccess.reset();
    ASSERT_TRUE(JuceMessageThread::IsPrivateThreadRunning());

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!watch.mInside && std::chrono::steady_clock::now() < end)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(watch.mInside) << "the view's timer never ticked";
    EXPECT_EQ(view->release(), 0u);
    EXPECT_TRUE(watch.mGoing);
    EXPECT_FALSE(watch.mWentDuringTick)
        << "the view went while the message thread was inside its timer";
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    EXPECT_EQ(root.GetJucedBaseView(), nullptr);
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
