/*
 * Renders a component tree through a real OpenGL context and checks the pixels that come back. The
 * fixture puts one child that draws with immediate-mode calls under a root view, opens a window on
 * that root and waits for its context. The tests then ask for frames with RenderFrame and look at
 * the pixels, the child's draw count and the root's frozen snapshot.
 */
#include "GLTestWindow.h"
#include "SmartComponentTestSupport.h"
#include "TestRootView.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::SmartTest;
using namespace juce::gl;

namespace
{
const juce::Colour kGLRed(0xFFFF0000u);

/** Draws red over the upper half of its own viewport. */
class UpperHalfChild : public SmartComponent
{
public:
    UpperHalfChild()
        : SmartComponent("gl-child")
    {
        SetNeedsGLRepaint(true);
    }

    // The vertices are in coordinates from -1 to 1 with y upwards, so y from 0 to 1 is the upper
    // half. They land in the child's rectangle just if the caller has set the viewport to it, and
    // the pixel tests rest on that.
    void RenderOpenGL() override
    {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex2f(-1.0f, 0.0f);
        glVertex2f(1.0f, 0.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        ++mRenders;
    }

    // Atomic, so that the tests can read it whichever thread draws.
    std::atomic<int> mRenders{0};
};

class SmartComponentGLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRoot.setBounds(0, 0, 100, 80);
        mChild = new UpperHalfChild();
        // In the root this covers x 20 to 80 and y 10 to 50, so the red half ends at y 30: (50,
        // 15) is red and (50, 45) is empty.
        mChild->setBounds(20, 10, 60, 40);
        mChild->setVisible(true);
        mRoot.addChildComponent(mChild);
        mRoot.AddSmartChild(mChild);
        mChild->AttachToGLContext();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, 100, 80, &mRoot);
        mRoot.Bind(mWindow->GetContext());
        ASSERT_TRUE(mWindow->WaitForContext()) << mWindow->GetProblem();
    }

    // The window was built on mRoot, so it goes first, while the root and its child still exist.
    void TearDown() override { mWindow.reset(); }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestRootView mRoot;
    UpperHalfChild* mChild = nullptr;
    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};
} // namespace

TEST_F(SmartComponentGLTest, OpenGLChildrenDrawInTheirOwnRectangle)
{
    EXPECT_TRUE(mRoot.mRenderContext.IsDirty()) << "a child that draws through OpenGL attached";
    juce::Image pixels;
    ASSERT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
    EXPECT_GT(mChild->mRenders.load(), 0);
    EXPECT_EQ(pixels.getPixelAt(50, 15), kGLRed) << "upper half of the child";
    EXPECT_EQ(pixels.getPixelAt(50, 45).getAlpha(), 0) << "its lower half";
    EXPECT_EQ(pixels.getPixelAt(5, 15).getAlpha(), 0) << "outside the child";
    EXPECT_EQ(mRoot.mRenderContext.GetClipDepth(), 0u) << "every push popped";
    EXPECT_TRUE(mRoot.mRenderContext.GetTransform().isIdentity());

    mChild->setVisible(false);
    ASSERT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
    EXPECT_EQ(pixels.getPixelAt(50, 15).getAlpha(), 0) << "hidden children do not draw";
}

TEST_F(SmartComponentGLTest, ASnapshotShowsTheOpenGLChildUpright)
{
    mRoot.SetFrozen(true);
    ASSERT_TRUE(mRoot.IsSnapshotPending());
    ASSERT_TRUE(mWindow->RenderFrame([] {}));
    EXPECT_GT(mRoot.mPreparedFrames.load(), 0) << "the frame was prepared under the lock";
    EXPECT_FALSE(mRoot.IsSnapshotPending());
    EXPECT_TRUE(mRoot.IsFrozen());
    const juce::Image snapshot = mRoot.GetSnapshotImage();
    ASSERT_TRUE(snapshot.isValid());
    EXPECT_EQ(snapshot.getWidth(), 100);
    EXPECT_EQ(snapshot.getPixelAt(50, 15), kGLRed) << Hex(snapshot.getPixelAt(50, 15));
    EXPECT_EQ(snapshot.getPixelAt(50, 45).getAlpha(), 0) << "upright: the lower half is empty";
    EXPECT_EQ(snapshot.getPixelAt(5, 75).getAlpha(), 0);

    // Taken after the frame that made the snapshot, so a later increase could come just from
    // drawing the frozen child again.
    const int renders = mChild->mRenders.load();
    ASSERT_TRUE(mWindow->RenderFrame([] {}));
    EXPECT_EQ(mChild->mRenders.load(), renders) << "a frozen subtree draws nothing";
}
