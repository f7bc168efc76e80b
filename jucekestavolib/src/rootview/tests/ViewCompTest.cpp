/*
 * Exercises the root component's OpenGL context, its frames, its sizing and its frozen snapshot.
 * The test body runs on the message thread while frames are drawn on the context's render thread,
 * so the tests keep dispatching messages until a log line or an atomic counter shows that the
 * other side has caught up. Frames report to a probe that stores one pixel and a count. That probe
 * has to outlive the context, which is why a guard declared after it closes the view first. Cases
 * that need no real frames call the root directly or paint it into an image.
 */
#include "LogCapture.h"
#include "RootViewTestSupport.h"
#include "SwapIntervalProbe.h"
#include "TestXDisplay.h"
#include "graphics/GLRenderContext.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::RootViewTest;

namespace
{
// The answer given to the version query, whether the context survives it, and the log text to wait
// for. A null text stands for a query that gave nothing.
struct VersionCase
{
    const char* mText;
    bool mKeepsContext;
    const char* mLog;
};

class GLVersionTest : public RootViewFixture, public ::testing::WithParamInterface<VersionCase>
{
};

// "12.0" shows that the major version is read as a whole number, not as one digit. "OpenGL ES 3.2"
// starts with a letter, so it counts as version 0 and loses the context, as version 1 does.
const VersionCase kVersionCases[] = {
    {"1.4", false, "Found OpenGl version : 1"},
    {"4.5 (Compatibility Profile) Mesa 22.3.6", true, "Found OpenGl version : 4"},
    {"12.0", true, "Found OpenGl version : 12"},
    {nullptr, false, "glGetString returned nullptr"},
    {"OpenGL ES 3.2", false, "Found OpenGl version : 0"},
};

/** Calls a slot registered on the root, as a connection from GUI XML would. */
void CallIntSlot(ViewComp& root, const std::string& name, int value)
{
    // A failed assertion here leaves only this helper; the calling test goes on.
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(root.GetSlot(name, entry)) << name;
    // any_cast needs the exact stored type, so a slot registered with another signature throws
    // instead of being converted.
    boost::any_cast<std::function<void(int)>>(entry.value)(value);
}
} // namespace

TEST_P(GLVersionTest, TheMajorVersionDecidesBetweenOpenGLAndSoftwarePainting)
{
    const VersionCase& row = GetParam();
    // Capturing starts before the context is attached, so the version message cannot slip by.
    TestSupport::LogCapture capture;
    OpenView(true);
    // Replaced before attaching, because the version is asked for once the context is there. The
    // captured pointer refers to a string literal, which lives as long as the program.
    mRoot.SetVersionQuery([text = row.mText] { return text; });
    mRoot.AttachToGLContext();
    // The context exists at once in each case, including those that end without one; the version
    // is judged only later, while messages are dispatched.
    ASSERT_NE(mRoot.GetOpenGLContext(), nullptr);
    ASSERT_TRUE(DispatchUntil([&] { return capture.Contains(row.mLog); })) << capture.Dump();
    EXPECT_EQ(mRoot.GetOpenGLContext() != nullptr, row.mKeepsContext);
    EXPECT_EQ(mView->GetOpenGLVersion(), row.mText != nullptr ? row.mText : "");
    if (row.mText == nullptr)
    {
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning, row.mLog));
        EXPECT_FALSE(capture.Contains("Found OpenGl version"));
    }
    else
    {
        EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice, row.mLog));
        // Expected for refused versions too: with "1.4" the images are still loaded although the
        // context goes.
        EXPECT_TRUE(capture.Contains("timing", LogLevel::Notice, "[Images] Total Loading time : "));
    }
    // The render context has to follow the root's pointer in both outcomes, so that it does not
    // keep a dropped context.
    EXPECT_EQ(mRoot.GetRenderContext().GetOpenGLContext(), mRoot.GetOpenGLContext());
}

INSTANTIATE_TEST_SUITE_P(Versions, GLVersionTest, ::testing::ValuesIn(kVersionCases));

TEST(ViewCompVersion, TheMajorVersionIsTheLeadingInteger)
{
    EXPECT_EQ(ViewComp::ParseMajorVersion("4.5 Mesa"), 4);
    EXPECT_EQ(ViewComp::ParseMajorVersion("10.1"), 10);
    EXPECT_EQ(ViewComp::ParseMajorVersion("1.4"), 1);
    // These have no usable leading integer. A leading space is refused rather than skipped, and a
    // number too large for the result is refused rather than cut down.
    EXPECT_FALSE(ViewComp::ParseMajorVersion(""));
    EXPECT_FALSE(ViewComp::ParseMajorVersion(nullptr));
    EXPECT_FALSE(ViewComp::ParseMajorVersion(" 4.5"));
    EXPECT_FALSE(ViewComp::ParseMajorVersion("99999999999999999999"));
}

TEST_F(RootViewFixture, AGLChildShowsInTheRootsOwnFrames)
{
    FrameProbe probe;
    // Holds a reference to the fixture's pointer, which is still empty here, so it closes
    // whichever view is opened later. Locals are destroyed in reverse order, so the view goes
    // before the probe even when an assertion ends the test early.
    const ViewClosedFirst closedFirst{mView};
    mRoot.SetFrameStatisticsReceiver(&probe);
    auto* child = new RedGLChild();
    child->setBounds(50, 40, 40, 30);
    mRoot.addAndMakeVisible(child);
    mRoot.AddSmartChild(child);
    TestView& view = OpenView(true);
    child->AttachToGLContext();
    // The child covers x 50 to 89 and y 40 to 69, so (70, 55) is well inside it. OpenGL counts
    // rows from the bottom: with a height of 120 the probe reads row 120 - 1 - 55 = 64.
    probe.mX = 70;
    probe.mY = 55;
    probe.mWindowHeight = view.getHeight();
    EXPECT_TRUE(view.IsSoftwarePainted()) << "no OpenGL frame yet";

    TestSupport::LogCapture capture;
    mRoot.AttachToGLContext();
    ASSERT_TRUE(DispatchUntil([&] { return capture.Contains("Found OpenGl version"); }))
        << capture.Dump();
    ASSERT_NE(mRoot.GetOpenGLContext(), nullptr) << "Mesa's version keeps the context";
    EXPECT_FALSE(view.GetOpenGLVersion().empty());
    // Each turn asks for another frame, since an early one may come before the child has drawn.
    // The probe packs alpha, red, green and blue, so 0xFFFF0000 is the child's opaque red.
    ASSERT_TRUE(DispatchUntil(
        [&]
        {
            mRoot.repaint();
            return probe.mPixel.load() == 0xFFFF0000u;
        }))
        << "last pixel " << std::hex << probe.mPixel.load() << std::dec << ", frames "
        << probe.mFrames.load() << ", child renders " << child->mRenders.load();
    EXPECT_TRUE(mRoot.HasRenderedFrame());
    EXPECT_FALSE(view.IsSoftwarePainted());
    // The probe starts at -1, so a value from zero up shows that a frame delivered a measured
    // time.
    EXPECT_GE(probe.mLastRenderMs.load(), 0.0f);
    EXPECT_GT(mRoot.GetAnimationTime(), 0.0f);
    EXPECT_EQ(mRoot.GetRenderContext().GetClipDepth(), 0u) << "every clip popped";

    // Suspended drawing, then resumed: frames come again.
    CallIntSlot(mRoot, "SetOpenGLRendering", 1);
    EXPECT_FALSE(mRoot.IsOpenGLDrawingOn());
    // The slot's argument means suspend: 1 stops the drawing and 0 lets it run again.
    CallIntSlot(mRoot, "SetOpenGLRendering", 0);
    // Counted after drawing is resumed, so the wait below needs a frame beyond those already seen.
    const int frames = probe.mFrames.load();
    ASSERT_TRUE(DispatchUntil(
        [&]
        {
            mRoot.repaint();
            return probe.mFrames.load() > frames;
        }));

    // Releasing also forgets that a frame was rendered; otherwise the view would go on leaving the
    // picture to OpenGL with no context to draw it.
    mRoot.ReleaseGLContext();
    EXPECT_EQ(mRoot.GetOpenGLContext(), nullptr);
    EXPECT_EQ(mRoot.GetRenderContext().GetOpenGLContext(), nullptr);
    EXPECT_FALSE(mRoot.HasRenderedFrame());
    EXPECT_TRUE(view.IsSoftwarePainted()) << "painted in software again";
}

TEST_F(RootViewFixture, ANewContextsSetUpReachesTheTreeOnTheMessageThread)
{
    // The tree changes on the message thread while the render thread makes the context: the
    // widgets' set-up for it must not walk the tree there.
    const ViewClosedFirst closedFirst{mView};
    auto* child = new RedGLChild();
    child->setBounds(10, 10, 40, 30);
    mRoot.addAndMakeVisible(child);
    mRoot.AddSmartChild(child);
    OpenView(true);
    child->AttachToGLContext();

    TestSupport::LogCapture capture;
    mRoot.AttachToGLContext();
    ASSERT_TRUE(DispatchUntil([&] { return capture.Contains("Found OpenGl version"); }))
        << capture.Dump();
    // Read without further waiting: the child's set-up has to be done by the time the version
    // message is out.
    EXPECT_EQ(child->mContexts.load(), 1);
    EXPECT_FALSE(child->mContextSetUpOffTheMessageThread.load());

    // The next context gets a set-up of its own, there too.
    mRoot.ReleaseGLContext();
    mRoot.AttachToGLContext();
    // The capture still holds the first context's message, so asking merely whether it is
    // contained would succeed at once.
    ASSERT_TRUE(DispatchUntil([&] { return capture.Count("Found OpenGl version") >= 2; }))
        << capture.Dump();
    EXPECT_EQ(child->mContexts.load(), 2);
    EXPECT_FALSE(child->mContextSetUpOffTheMessageThread.load());
    mRoot.ReleaseGLContext();
}

TEST_F(RootViewFixture, MultisamplingAsksLevelFourAndAttachesTheContextAgain)
{
    TestView& view = OpenView(true);
    // A fixed answer keeps the context whatever version the driver reports.
    mRoot.SetVersionQuery([] { return "4.5"; });
    mRoot.AttachToGLContext();
    // Kept to compare after the format changes: the context is attached again, not replaced, so
    // pointers to it stay valid.
    juce::OpenGLContext* context = mRoot.GetOpenGLContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(mRoot.GetPixelFormat().multisamplingLevel, 0);
    EXPECT_EQ(mRoot.GetPixelFormat().stencilBufferBits, 8);
    EXPECT_EQ(mRoot.GetPixelFormat().depthBufferBits, 16);
    EXPECT_EQ(mRoot.GetPixelFormat().alphaBits, 8);

    mRoot.SetMultisampling(true);
    mRoot.UpdatePixelFormat();
    EXPECT_EQ(mRoot.GetPixelFormat().multisamplingLevel, ViewComp::kMultisamplingLevel);
    EXPECT_EQ(mRoot.GetOpenGLContext(), context) << "the same context";
    EXPECT_TRUE(context->isAttached());
    // The context's target is the view around the root, not the root itself.
    EXPECT_EQ(context->getTargetComponent(), &view);

    mRoot.SetMultisampling(false);
    mRoot.UpdatePixelFormat();
    EXPECT_EQ(mRoot.GetPixelFormat().multisamplingLevel, 0);
    EXPECT_TRUE(context->isAttached());
}

TEST_F(RootViewFixture, TheFrameLimitIsTheContextsSwapIntervalAndOutlivesAnotherAttachment)
{
    OpenView(true);
    mRoot.SetVersionQuery([] { return "4.5"; });
    EXPECT_EQ(mRoot.GetFrameLimit(), 1);
    mRoot.SetFrameLimit(0);
    EXPECT_EQ(mRoot.GetFrameLimit(), 1) << "at least one";
    // Without a context the limit waits for the next one.
    mRoot.SetFrameLimit(2);
    mRoot.AttachToGLContext();
    juce::OpenGLContext* context = mRoot.GetOpenGLContext();
    ASSERT_NE(context, nullptr);
    // The render thread sets the interval; it is read there too.
    int last = -1;
    // Makes a new probe for each call, so a reading left from an earlier limit cannot satisfy this
    // one. Repaints keep frames coming while it waits.
    const auto swapIntervalIs = [&](int frames)
    {
        TestSupport::SwapIntervalProbe probe(*context);
        const bool reached = DispatchUntil(
            [&]
            {
                mRoot.repaint();
                return probe.Reads(frames);
            });
        // Copied out because the probe ends with this call, while the failure message is written
        // after it.
        last = probe.Last();
        return reached;
    };
    EXPECT_TRUE(swapIntervalIs(2)) << last;
    // An attached context takes it on its render thread.
    mRoot.SetFrameLimit(3);
    EXPECT_TRUE(swapIntervalIs(3)) << last;
    // Attached again for multisampling, it is taken again.
    mRoot.SetMultisampling(true);
    // The limit is not set again here, so the 3 read next must have been applied by the new
    // attachment.
    mRoot.UpdatePixelFormat();
    EXPECT_TRUE(swapIntervalIs(3)) << last;
    EXPECT_EQ(mRoot.GetFrameLimit(), 3);
}

TEST_F(RootViewFixture, TheServersAnswerToASwapIntervalIsReadOnTheRenderThread)
{
    // Mesa's software renderer passes the interval to the X server, which refuses it. The refusal
    // is read where the interval is set: a message thread (this one) that read it would wait in
    // Xlib for the render thread's hold on the display, while the render thread swaps and waits
    // for it.
    OpenView(true);
    mRoot.SetVersionQuery([] { return "4.5"; });
    mRoot.AttachToGLContext();
    juce::OpenGLContext* context = mRoot.GetOpenGLContext();
    ASSERT_NE(context, nullptr);
    // Taken after attaching, so only errors that reach this thread while the limits change are
    // counted.
    const int before = TestSupport::ReportedXErrorsOnThisThread();
    // Each value differs from the one before, and the first from the default of 1, so no step can
    // pass on an interval already in force.
    for (const int frames : {2, 3, 2, 4})
    {
        mRoot.SetFrameLimit(frames);
        TestSupport::SwapIntervalProbe probe(*context);
        ASSERT_TRUE(DispatchUntil(
            [&]
            {
                mRoot.repaint();
                return probe.Reads(frames);
            }))
            << frames << ": " << probe.Last();
    }
    EXPECT_EQ(TestSupport::ReportedXErrorsOnThisThread(), before);
}

TEST_F(RootViewFixture, SuspendedOrHiddenHostFramesDrawNothing)
{
    // Called directly: each of these returns before touching OpenGL.
    FrameProbe probe;
    const ViewClosedFirst closedFirst{mView};
    mRoot.SetFrameStatisticsReceiver(&probe);
    // The view stays off the desktop and no context is attached, so the calls below run on this
    // thread.
    TestView& view = OpenView(false);

    mRoot.SetOpenGLRendering(1);
    mRoot.renderOpenGL();
    // Resumed before the next case, so that a hidden host window is then the only reason to draw
    // nothing.
    mRoot.SetOpenGLRendering(0);

    view.mHostVisible = false;
    EXPECT_FALSE(mRoot.WantsGLFrames());
    mRoot.renderOpenGL();
    view.mHostVisible = true;
    EXPECT_TRUE(mRoot.WantsGLFrames());

    mRoot.setVisible(false);
    mRoot.renderOpenGL();

    // One check covers the three direct calls, since a completed frame would have reached the
    // probe.
    EXPECT_EQ(probe.mFrames.load(), 0);
    EXPECT_FALSE(mRoot.HasRenderedFrame());
    mRoot.SetBaseView(nullptr);
    EXPECT_TRUE(mRoot.WantsGLFrames()) << "without a view";
}

TEST_F(RootViewFixture, AttachingWithoutAViewDoesNothing)
{
    mRoot.AttachToGLContext();
    EXPECT_EQ(mRoot.GetOpenGLContext(), nullptr);
    // Neither call may create a context or fail when there is none to work on.
    mRoot.UpdatePixelFormat();
    mRoot.ReleaseGLContext();
    EXPECT_EQ(mRoot.GetOpenGLContext(), nullptr);
}

TEST_F(RootViewFixture, SetSizeKeepsTheRootOnTheScreenAndRemembersTheRequest)
{
    StandOn({0, 0, 1000, 500}, 1.0);
    TestView& view = OpenView(false);
    // The height is cut from 800 to the 500 available, but the request is kept apart from the
    // result. The width of 300 fits and is taken as it is.
    mRoot.SetSize(300, 800);
    EXPECT_EQ(mRoot.getWidth(), 300);
    EXPECT_EQ(mRoot.getHeight(), 500) << "the user area's height";
    EXPECT_EQ(mRoot.GetRequestedHeight(), 800);
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(0, 0, 300, 500)) << "the view follows";
    EXPECT_FALSE(mRoot.IsSizing());
    // The fixture's width of 200 stays the reference although the root is now 300 wide.
    EXPECT_EQ(mRoot.GetReferenceWidth(), 200.0f) << "the width at the first layout";

    mRoot.SetSize(250, 100);
    EXPECT_EQ(mRoot.getHeight(), 100);
    EXPECT_EQ(mRoot.GetRequestedHeight(), 100);

    RootDisplays::Replace([](juce::Point<int>) { return std::optional<RootDisplay>(); },
                          [] { return 1.0; });
    // The largest int means no limit, so a root whose display is unknown is not shrunk.
    EXPECT_EQ(mRoot.GetAvailableHeightOnScreen(), 2147483647) << "no display";
}

namespace
{
/** A root whose layout sizes it once more, as a child's layout can. */
class NestingRoot : public ViewComp
{
public:
    NestingRoot()
        : ViewComp("JUCED_VIEW_COMP")
    {
    }

    void LayoutChildren() override
    {
        ViewComp::LayoutChildren();
        if (mNest)
        {
            // Cleared before the nested call, which lays out the children again and would
            // otherwise nest without end.
            mNest = false;
            const int64_t before = GetLastFrameTime();
            SetSize(getWidth(), getHeight() - 10);
            mClockKept = GetLastFrameTime() == before;
        }
    }

    void FitBaseViewToRoot() override
    {
        ++mFits;
        ViewComp::FitBaseViewToRoot();
    }

    bool mNest = false;
    bool mClockKept = false;
    int mFits = 0;
};
} // namespace

TEST_F(RootViewFixture, OnlyTheOutermostSetSizeFitsTheViewAndRestartsTheClock)
{
    StandOn({0, 0, 1000, 900}, 1.0);
    // A root of its own, because the fixture's cannot count fits or nest a size change.
    NestingRoot root;
    root.setBounds(0, 0, 200, 120);
    TestSupport::TestUiBuilder builder(root);
    TestView view(&builder, &root, true);
    root.SetBaseView(&view);
    // Making the view and setting it may already have fitted it, so counting starts here.
    root.mFits = 0;
    root.mNest = true;
    // The outer call sets 400 × 300, its layout asks for 400 × 290, and the outer call must then
    // fit the view to the inner result instead of going back to 300. The requested height follows
    // the nested call as well.
    root.SetSize(400, 300);
    EXPECT_FALSE(root.mNest);
    EXPECT_TRUE(root.mClockKept) << "the nested call leaves the frame clock";
    EXPECT_EQ(root.mFits, 1) << "the nested call and the layouts do not fit the view";
    EXPECT_EQ(root.getHeight(), 290);
    EXPECT_EQ(root.GetRequestedHeight(), 290);
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(0, 0, 400, 290));
    EXPECT_NE(root.GetLastFrameTime(), 0);

    root.mFits = 0;
    root.setBounds(0, 0, 300, 200);
    EXPECT_EQ(root.mFits, 1) << "a layout outside SetSize fits the view";
    // The view is declared after the root and so is destroyed first; the root must not keep a
    // pointer to it.
    root.SetBaseView(nullptr);
}

TEST_F(RootViewFixture, ShowRepaintsTintsThePaintedAreaOverTheWidgets)
{
    OpenView(false);

    // An opaque widget over part of the root: the tint shows over it too.
    struct Opaque : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF2040C0u)); }
    } panel;

    panel.setOpaque(true);
    panel.setBounds(0, 0, 40, 40);
    mRoot.addAndMakeVisible(panel);
    // Taken with the same content as the second picture, so the switch between them is the only
    // cause of a difference. Point (10, 10) lies on the 40 × 40 panel and (60, 60) on the bare
    // root.
    const juce::Image plain = mRoot.createComponentSnapshot(mRoot.getLocalBounds(), false);
    mRoot.SetShowRepaints(true);
    const juce::Image tinted = mRoot.createComponentSnapshot(mRoot.getLocalBounds(), false);
    mRoot.removeChildComponent(&panel);
    EXPECT_EQ(plain.getPixelAt(10, 10), juce::Colour(0xFF2040C0u));
    EXPECT_NE(tinted.getPixelAt(10, 10), plain.getPixelAt(10, 10)) << "over the widget";
    EXPECT_GT(plain.getPixelAt(60, 60).getAlpha(), 0) << "the root's own background";
    EXPECT_NE(tinted.getPixelAt(60, 60), plain.getPixelAt(60, 60));
}

namespace
{
const juce::Colour kRedBody(0xFFFF0000u);
const juce::Colour kGreenBody(0xFF00FF00u);

/** A root frozen with OpenGL frames (true) or painted in software as without GLX (false). */
class FrozenRootTest : public RootViewFixture, public ::testing::WithParamInterface<bool>
{
protected:
    /** The root painted as the view paints it, read back at a point. */
    juce::Colour Painted(juce::Point<int> at)
    {
        // Painting into an image takes the software path, so this works with or without a context.
        return mRoot.createComponentSnapshot(mRoot.getLocalBounds(), false).getPixelAt(at.x, at.y);
    }

    /** Waits for `frames` more OpenGL frames, each asked for by a repaint. */
    bool RenderFrames(const FrameProbe& probe, int frames)
    {
        // Counted from the present frame number, as the probe's count is not reset.
        const int target = probe.mFrames.load() + frames;
        return DispatchUntil(
            [&]
            {
                mRoot.repaint();
                return probe.mFrames.load() >= target;
            });
    }
};
} // namespace

TEST_P(FrozenRootTest, AFrozenRootShowsItsSnapshotThenItsLivePicture)
{
    const bool withOpenGL = GetParam();
    // The centre of the body, which covers x 20 to 79 and y 20 to 59. The other point lies in the
    // OpenGL child, at x 120 to 159 and y 40 to 69.
    const juce::Point<int> onBody(50, 40);
    const juce::Point<int> onGLChild(140, 55);
    auto* body = new SmartComponent("body");
    body->setBounds(20, 20, 60, 40);
    body->SetBackgroundColour(kRedBody);
    mRoot.addAndMakeVisible(body);
    mRoot.AddSmartChild(body);
    auto* glChild = new RedGLChild();
    glChild->setBounds(120, 40, 40, 30);
    mRoot.addAndMakeVisible(glChild);
    mRoot.AddSmartChild(glChild);
    TestView& view = OpenView(true);
    body->AttachToGLContext();
    glChild->AttachToGLContext();
    FrameProbe probe;
    const ViewClosedFirst closedFirst{mView};
    mRoot.SetFrameStatisticsReceiver(&probe);
    probe.mX = onGLChild.x;
    probe.mY = onGLChild.y;
    probe.mWindowHeight = view.getHeight();
    if (withOpenGL)
    {
        TestSupport::LogCapture capture;
        mRoot.AttachToGLContext();
        ASSERT_TRUE(DispatchUntil([&] { return capture.Contains("Found OpenGl version"); }))
            << capture.Dump();
        ASSERT_NE(mRoot.GetOpenGLContext(), nullptr);
        // The child must be seen in a frame before the root is frozen, or the snapshot might be
        // taken without it.
        ASSERT_TRUE(DispatchUntil(
            [&]
            {
                mRoot.repaint();
                return probe.mPixel.load() == 0xFFFF0000u;
            }))
            << "the OpenGL child draws in the root's frames";
    }
    EXPECT_EQ(mRoot.IsPaintedWithoutOpenGL(), !withOpenGL);

    // The snapshot comes from the next frame's preparation, or from the view's software paint.
    mRoot.SetFrozen(true);
    // No repaint is asked for here: freezing has to bring about the snapshot by itself.
    ASSERT_TRUE(DispatchUntil([&] { return !mRoot.IsSnapshotPending(); }))
        << "no frame prepared the snapshot";
    const juce::Image snapshot = mRoot.GetSnapshotImage();
    ASSERT_TRUE(snapshot.isValid());
    EXPECT_EQ(snapshot.getBounds(), mRoot.getLocalBounds());
    EXPECT_EQ(snapshot.getPixelAt(onBody.x, onBody.y), kRedBody);
    // Point (5, 5) is outside both children, and the snapshot has to keep the background's partial
    // transparency.
    EXPECT_EQ(snapshot.getPixelAt(5, 5).getAlpha(), 0xEE) << "the root's own background";
    if (withOpenGL)
    {
        EXPECT_EQ(snapshot.getPixelAt(onGLChild.x, onGLChild.y), kRedBody)
            << "the OpenGL child, upright";
    }

    // Frozen, the root shows the snapshot: a change below it waits for the thaw.
    body->SetBackgroundColour(kGreenBody);
    EXPECT_EQ(Painted(onBody), kRedBody);
    if (withOpenGL)
    {
        // Counted once the snapshot is ready, so three more frames must leave the number
        // unchanged.
        const int renders = glChild->mRenders.load();
        ASSERT_TRUE(RenderFrames(probe, 3));
        EXPECT_EQ(glChild->mRenders.load(), renders) << "a frozen root draws no OpenGL child";
        // The top byte of the packed pixel is alpha; zero means that the frame is transparent
        // where the child used to draw.
        EXPECT_EQ(probe.mPixel.load() >> 24, 0u) << "nothing of OpenGL under the snapshot";
        EXPECT_TRUE(mRoot.HasRenderedFrame());
    }

    mRoot.SetFrozen(false);
    EXPECT_EQ(Painted(onBody), kGreenBody) << "the live picture";
    if (withOpenGL)
    {
        ASSERT_TRUE(DispatchUntil(
            [&]
            {
                mRoot.repaint();
                return probe.mPixel.load() == 0xFFFF0000u;
            }))
            << "the OpenGL child draws again";
    }
    // Thawing drops the picture, so a later freeze cannot show an outdated one.
    EXPECT_FALSE(mRoot.GetSnapshotImage().isValid());
}

// Names the two runs by what they cover, where the default would be only an index; GoogleTest
// accepts only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(OpenGLOrSoftware, FrozenRootTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& row)
                         { return row.param ? "WithOpenGL" : "WithoutGlx"; });
