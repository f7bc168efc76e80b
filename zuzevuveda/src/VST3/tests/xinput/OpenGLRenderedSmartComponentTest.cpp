/*
 * Builds small component trees from XML, shows them in a real window and compares the pixels read
 * back from the X server, with and without cached textures. A test calls Build, adds its own
 * children by hand, then calls OpenWindow and StartOpenGL, and takes pictures with Settled; this
 * order matters because later steps work on the tree they find. The helper components count
 * paints, record hooks or run a probe inside a frame, so a test can also tell how a picture came
 * about. Counters and lists shared with the rendering side are atomic or guarded by a mutex. The
 * textures switch is static, so the fixture saves it and puts it back.
 */
#include "widgets/frame/OpenGLRenderedSmartComponent.h"

#include "ControllerFixture.h"
#include "DispatchUntil.h"
#include "GUI/JucedUIBuilder.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "rootview/BaseView.h"
#include "rootview/ViewComp.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Components painted through their cached textures in the root view's real OpenGL frames (Mesa
// under the test script's Xvfb; no context fails the test), judged on the window's pixels as the
// X server shows them.

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::OpenGLRenderedSmartComponent;
using JuceKestavoLib::DeclarativeUI::BaseView;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using JuceKestavoLib::DeclarativeUI::ViewComp;
using Texture = OpenGLRenderedSmartComponent::CachedTexture;

// Written as 0xRRGGBB without alpha, the form GrabScreen stores, so they compare directly with
// Picture::At.
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kBlue = 0x0000FFu;
constexpr uint32_t kGreen = 0x00FF00u;
constexpr uint32_t kYellow = 0xFFFF00u;

using Kestavo::TestSupport::DispatchUntil;

/** The X server's picture of a screen area: 0xRRGGBB, rows from the top. */
struct Picture
{
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mPixels;

    // Rows follow one another without padding: in a picture 200 wide, (20, 20) is index 20 * 200 +
    // 20 = 4020. The caller keeps x and y inside the picture; an empty picture has no valid
    // position.
    uint32_t At(int x, int y) const { return mPixels[static_cast<size_t>(y * mWidth + x)]; }

    // Compares the size and every pixel; Settled uses it to see that the window has stopped
    // changing.
    bool operator==(const Picture& other) const = default;
};

// Reads the area over a connection of its own, opened and closed per call, and takes screen
// coordinates because the root window is the source. The result is empty when the display cannot
// be opened or the server returns no image.
std::optional<Picture> GrabScreen(juce::Rectangle<int> area)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return std::nullopt;
    }
    std::optional<Picture> picture;
    if (XImage* image = XGetImage(display, DefaultRootWindow(display), area.getX(), area.getY(),
                                  static_cast<unsigned>(area.getWidth()),
                                  static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap))
    {
        picture = Picture{area.getWidth(), area.getHeight(), {}};
        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // Keeps the low 24 bits only, so whatever the server puts above the colour does
                // not matter: 0xFFFF0000 becomes 0xFF0000 and equals kRed.
                picture->mPixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) &
                                           0xFFFFFFu);
            }
        }
        // The image belongs to the caller of XGetImage and is freed here; the pixels have been
        // copied into the picture by then.
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return picture;
}

/** Largest difference of one channel between two pictures of the same size. */
int LargestDifference(const Picture& a, const Picture& b)
{
    int largest = 0;
    for (size_t i = 0; i < a.mPixels.size() && i < b.mPixels.size(); ++i)
    {
        // Shifts 0, 8 and 16 pick blue, green and red. Channels are judged apart, so 0x0000FF
        // against 0x000100 gives 255, not the 1 that subtracting whole pixels would give.
        for (int shift : {0, 8, 16})
        {
            const int ca = static_cast<int>((a.mPixels[i] >> shift) & 0xFFu);
            const int cb = static_cast<int>((b.mPixels[i] >> shift) & 0xFFu);
            largest = std::max(largest, std::abs(ca - cb));
        }
    }
    return largest;
}

/** A software child filling itself with one colour and counting its paints. */
class CountingChild : public SmartComponent
{
public:
    CountingChild(const std::string& name, juce::Colour colour)
        : SmartComponent(name)
        , mColour(colour)
    {
        // An opaque component promises JUCE to cover its whole area, which paint keeps by filling
        // everything with an opaque colour. What lies behind it need not be painted for it.
        setOpaque(true);
    }

    void paint(juce::Graphics& g) override
    {
        ++mPaints;
        g.fillAll(mColour);
    }

    // Atomic because a paint into a texture happens in an OpenGL frame while the test reads the
    // count on its own thread.
    std::atomic<int> mPaints{0};
    juce::Colour mColour;
};

/** Fills its viewport with green through OpenGL; runs a probe of the test when one is set. */
class GreenGLChild : public SmartComponent
{
public:
    GreenGLChild()
        : SmartComponent("green")
    {
        SetNeedsGLRepaint(true);
    }

    void RenderOpenGL() override
    {
        using namespace juce::gl;
        glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
        // The corners run from -1 to 1, so with identity matrices the quad covers the current
        // viewport whatever its size in pixels. The green area on the screen therefore shows which
        // viewport was set for this child.
        glBegin(GL_QUADS);
        glVertex2f(-1.0f, -1.0f);
        glVertex2f(1.0f, -1.0f);
        glVertex2f(1.0f, 1.0f);
        glVertex2f(-1.0f, 1.0f);
        glEnd();
        std::function<void()> probe;
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            // Swapping with an empty function takes the probe out, so it runs in one frame only.
            // The call itself comes after the lock is released, so a long probe does not block
            // SetProbe.
            probe.swap(mProbe);
        }
        if (probe)
        {
            probe();
            // Counted after the probe has returned: a test that sees the number rise can read what
            // the probe wrote.
            mProbesRun++;
        }
    }

    // May be called while frames are being drawn. A probe that has not run yet is replaced, so a
    // test waits for mProbesRun before it sets the next one.
    void SetProbe(std::function<void()> probe)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mProbe = std::move(probe);
    }

    std::mutex mMutex;
    std::function<void()> mProbe;
    std::atomic<int> mProbesRun{0};
};

/** A textured panel that records its hooks and paints yellow in software. */
class HookedPanel : public OpenGLRenderedSmartComponent
{
public:
    explicit HookedPanel(const std::string& name)
        : OpenGLRenderedSmartComponent(name)
    {
    }

    void paint(juce::Graphics& g) override
    {
        ++mPaints;
        // Opaque yellow, which reads back from the screen as kYellow.
        g.fillAll(juce::Colour(0xFFFFFF00u));
    }

    void RenderOpenGLUnderlay() override { Record("underlay"); }

    void RenderOpenGLOverlay() override { Record("overlay"); }

    // Hands out the recorded hooks and empties the list under one lock, so no hook is lost or
    // reported twice between two calls.
    std::vector<std::string> TakeHooks()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return std::exchange(mHooks, {});
    }

    std::atomic<int> mPaints{0};

private:
    // The hooks are called while a frame is drawn and the test reads the list from its own thread,
    // hence the lock.
    void Record(const char* hook)
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        mHooks.emplace_back(hook);
    }

    std::mutex mMutex;
    std::vector<std::string> mHooks;
};

/** An OpenGL background clearing the frame to magenta: the editor's repaint runs every frame,
    most of them without the message-manager lock. */
class MagentaBackground : public SmartComponent, public juce::OpenGLRenderer
{
public:
    MagentaBackground()
        : SmartComponent("background")
    {
    }

    void newOpenGLContextCreated() override {}

    void renderOpenGL() override
    {
        using namespace juce::gl;
        // glClear respects the scissor rectangle; with a scissor left on, only part of the frame
        // would turn magenta.
        glDisable(GL_SCISSOR_TEST);
        // None of the test pictures contains magenta, so a frame that lacks the components'
        // picture stands out at once.
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ++mFrames;
    }

    void openGLContextClosing() override {}

    std::atomic<int> mFrames{0};
};

// The view is put on the desktop by itself, so it reports its host window as visible without
// asking.
class TexturedView : public BaseView
{
public:
    using BaseView::BaseView;

    bool IsHostWindowVisible() const override { return true; }
};

// Attaches every SmartComponent below the given component, parents before their children. Plain
// JUCE components are walked through too, so a SmartComponent inside one is still reached. The
// given component itself is not attached; for the root, StartOpenGL does that.
void AttachTree(juce::Component& component)
{
    for (juce::Component* child : component.getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
        {
            smart->AttachToGLContext();
        }
        AttachTree(*child);
    }
}

class OpenGLRenderedSmartComponentTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kestavo::TestSupport::PrepareTestDisplay());
        ControllerFixture::SetUp();
        // A failed assertion in the base SetUp ends only that function, so it is asked for here;
        // mController is dereferenced below.
        if (HasFatalFailure())
        {
            return;
        }
        // The switch is static and outlives the fixture, so the found value is kept for TearDown.
        mTexturesWereEnabled = OpenGLRenderedSmartComponent::AreTexturesEnabled();
        OpenGLRenderedSmartComponent::SetTexturesEnabled(true);
        mRoot = std::make_unique<ViewComp>("JUCED_VIEW_COMP");
        mRoot->setBounds(0, 0, 200, 120);
        mRoot->setVisible(true);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, mRoot.get(), 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
    }

    void TearDown() override
    {
        // TearDown also runs after a SetUp that stopped early, when there is no root yet.
        if (mRoot != nullptr)
        {
            mRoot->ReleaseGLContext();
        }
        // The condition is never true, so this just serves messages for 50 ms and lets what the
        // release has posted be handled while the components still exist.
        DispatchUntil([] { return false; }, 50);
        // The view was given raw pointers to the builder and the root, and the builder one to the
        // root, so they go in the reverse order of their creation.
        mView.reset();
        mBuilder.reset();
        mRoot.reset();
        OpenGLRenderedSmartComponent::SetTexturesEnabled(mTexturesWereEnabled);
        ControllerFixture::TearDown();
    }

    // Wraps the given elements in a 200 by 120 page and builds it under mRoot. A failed assertion
    // here leaves only Build, not the test, so the tests check the components they look up before
    // using them.
    void Build(const std::string& components)
    {
        const std::string path =
            mFolder.Write("textured_gui.xml",
                          R"(<root syntax_version="2"><components x="0" y="0" w="200" h="120">)" +
                              components + "</components></root>");
        ASSERT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
            << mBuilder->GetErrorText();
    }

    // Call it once the tree is complete: AttachTree at the end visits only the components that
    // exist by then, which is why tests add their own children first.
    void OpenWindow()
    {
        mView = std::make_unique<TexturedView>(mBuilder.get(), mRoot.get(), true);
        mRoot->SetBaseView(mView.get());
        mRoot->FitBaseViewToRoot();
        mView->addToDesktop(0);
        mView->setTopLeftPosition(40, 40);
        mView->setVisible(true);
        AttachTree(*mRoot);
    }

    /** The window's picture once two grabs in a row agree. */
    Picture Settled()
    {
        std::optional<Picture> last;
        std::optional<Picture> current;
        DispatchUntil(
            [&]
            {
                // Serves messages for 100 ms between two grabs, giving repaints time to reach the
                // screen. The first round has nothing to compare with, so a result takes at least
                // two grabs.
                DispatchUntil([] { return false; }, 100);
                last = std::move(current);
                current = GrabScreen(mView->getScreenBounds());
                return current.has_value() && last.has_value() && *current == *last;
            });
        // If the wait runs out, this is the last grab, or an empty picture when the last grab
        // failed.
        return current.value_or(Picture{});
    }

    /** Opens the OpenGL context and waits until every panel shows through a painted texture. */
    void StartOpenGL(std::vector<OpenGLRenderedSmartComponent*> panels)
    {
        // A change of SetTexturesEnabled has to come before this call, as the untextured
        // comparison further down does it.
        mRoot->AttachToGLContext();
        ASSERT_TRUE(DispatchUntil([&] { return mCapture.Contains("Found OpenGl version"); }))
            << mCapture.Dump();
        ASSERT_NE(mRoot->GetOpenGLContext(), nullptr) << "Mesa's version keeps the context";
        ASSERT_TRUE(DispatchUntil(
            [&]
            {
                // Asks for a new frame in every round, so the wait does not depend on something
                // else causing a repaint.
                mRoot->repaint();
                for (OpenGLRenderedSmartComponent* panel : panels)
                {
                    // A texture may not exist before the first frames, and an existing one may
                    // still be unpainted; both mean another round.
                    if (panel->GetCachedTexture() == nullptr ||
                        panel->GetCachedTexture()->GetTexturePaints() == 0)
                    {
                        return false;
                    }
                }
                return true;
            }))
            << "no texture painted";
    }

    // The name is the title attribute from the XML. Children that a test creates itself are kept
    // as pointers by that test instead.
    SmartComponent* Find(const std::string& name)
    {
        return mBuilder->FindRegisteredComponent(name);
    }

    Kestavo::TestSupport::TempFolder mFolder;
    bool mTexturesWereEnabled = true;
    std::unique_ptr<ViewComp> mRoot;
    std::unique_ptr<JucedUIBuilder> mBuilder;
    std::unique_ptr<TexturedView> mView;
};

// Only the upper left quarter is red and only the lower right one blue. A picture upside down or
// mirrored would show grey at (20, 20) and (180, 100), so two pixels are enough to tell the
// orientation.
constexpr const char* kQuarters = R"(
    <opengl-smartcomponent title="Panel" x="0" y="0" w="200" h="120" bg-color="#FF808080">
      <smartcomponent title="Red" x="0" y="0" w="100" h="60" bg-color="#FFFF0000"/>
      <smartcomponent title="Blue" x="100" y="60" w="100" h="60" bg-color="#FF0000FF"/>
    </opengl-smartcomponent>)";
} // namespace

// The picture taken before any context exists is the reference for all later ones: textured, after
// the release, and textured again in a second context.
TEST_F(OpenGLRenderedSmartComponentTest, ThePanelShowsUprightThroughItsTextureAndInSoftwareAround)
{
    Build(kQuarters);
    auto* panel = dynamic_cast<OpenGLRenderedSmartComponent*>(Find("Panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->NeedsGLRepaint());
    EXPECT_FALSE(panel->IsAnyGLDirty()) << "no OpenGL child";
    OpenWindow();
    const Picture software = Settled();
    ASSERT_EQ(software.mWidth, 200);
    EXPECT_EQ(software.At(20, 20), kRed);
    EXPECT_EQ(software.At(180, 100), kBlue);
    EXPECT_EQ(panel->GetCachedTexture(), nullptr) << "no context, no texture";

    StartOpenGL({panel});
    const Picture textured = Settled();
    EXPECT_EQ(textured.At(20, 20), kRed) << std::hex << textured.At(20, 20);
    EXPECT_EQ(textured.At(180, 100), kBlue) << std::hex << textured.At(180, 100);
    EXPECT_EQ(LargestDifference(software, textured), 0);
    const Texture* texture = panel->GetCachedTexture();
    ASSERT_NE(texture, nullptr);
    // JUCE paints a component through its cached image, so the texture has to be that very object
    // and not just be known to the panel.
    EXPECT_EQ(panel->getCachedComponentImage(), texture);
    ASSERT_NE(texture->GetFrameBuffer(), nullptr);
    EXPECT_EQ(texture->GetFrameBuffer()->getWidth(), 200);
    EXPECT_EQ(texture->GetFrameBuffer()->getHeight(), 120);
    // All the repaints that StartOpenGL and Settled caused have used the same frame buffer.
    EXPECT_EQ(texture->GetFrameBufferAllocations(), 1);
    EXPECT_TRUE(texture->GetInvalidRegion().isEmpty());
    EXPECT_FALSE(mCapture.Contains("[OpenGL Error]")) << mCapture.Dump();

    // Closed: the frame buffer is freed, the texture removed and the software picture is back.
    mRoot->ReleaseGLContext();
    // The texture is not expected to be gone when ReleaseGLContext returns, so messages are served
    // until JUCE no longer has a cached image for the panel.
    ASSERT_TRUE(DispatchUntil([&] { return panel->getCachedComponentImage() == nullptr; }));
    EXPECT_EQ(panel->GetCachedTexture(), nullptr);
    EXPECT_EQ(LargestDifference(software, Settled()), 0);

    // A new context brings the texture back.
    StartOpenGL({panel});
    EXPECT_EQ(LargestDifference(software, Settled()), 0);
}

TEST_F(OpenGLRenderedSmartComponentTest, AnOpenGLChildShowsAboveItsPanelsSoftwareBackground)
{
    Build(R"(<opengl-smartcomponent title="Panel" x="0" y="0" w="200" h="120"
                                    bg-color="#FF0000FF"/>)");
    auto* panel = dynamic_cast<OpenGLRenderedSmartComponent*>(Find("Panel"));
    ASSERT_NE(panel, nullptr);
    auto* green = new GreenGLChild();
    green->setBounds(50, 30, 60, 40);
    // Two registrations are needed: this one puts the child into JUCE's tree, the next one into
    // the panel's list of smart children.
    panel->addAndMakeVisible(green);
    panel->AddSmartChild(green);
    EXPECT_TRUE(panel->IsAnyGLDirty()) << "in software, the OpenGL child counts for snapshots";
    OpenWindow();
    StartOpenGL({panel});
    EXPECT_FALSE(panel->IsAnyGLDirty()) << "textured";
    const Picture picture = Settled();
    // The child covers x 50 to 109 and y 30 to 69. The first point lies inside it, the other two
    // on the panel's own background on either side.
    EXPECT_EQ(picture.At(80, 50), kGreen) << std::hex << picture.At(80, 50);
    EXPECT_EQ(picture.At(10, 10), kBlue) << std::hex << picture.At(10, 10);
    EXPECT_EQ(picture.At(150, 100), kBlue) << std::hex << picture.At(150, 100);
}

TEST_F(OpenGLRenderedSmartComponentTest, OneChildsRepaintPaintsOnlyThatChildAgain)
{
    Build(R"(<opengl-smartcomponent title="Panel" x="0" y="0" w="200" h="120"/>)");
    auto* panel = dynamic_cast<OpenGLRenderedSmartComponent*>(Find("Panel"));
    ASSERT_NE(panel, nullptr);
    auto* left = new CountingChild("left", juce::Colour(0xFFFF0000u));
    auto* right = new CountingChild("right", juce::Colour(0xFF0000FFu));
    left->setBounds(0, 0, 100, 120);
    right->setBounds(100, 0, 100, 120);
    for (CountingChild* child : {left, right})
    {
        panel->addAndMakeVisible(child);
        panel->AddSmartChild(child);
    }
    OpenWindow();
    StartOpenGL({panel});
    const Picture before = Settled();
    const Texture* texture = panel->GetCachedTexture();
    ASSERT_NE(texture, nullptr);
    // The counts are read after the picture has settled, so paints from the start are not taken
    // for results of the repaint below.
    const int leftPaints = left->mPaints.load();
    const int rightPaints = right->mPaints.load();
    const int texturePaints = texture->GetTexturePaints();

    left->mColour = juce::Colour(0xFFFFFF00u);
    left->repaint();
    ASSERT_TRUE(DispatchUntil([&] { return texture->GetTexturePaints() > texturePaints; }));
    const Picture after = Settled();
    // The left child may be painted more than once while the picture settles, so only a rise is
    // asked for, whereas the right child's count must stay exactly the same.
    EXPECT_GT(left->mPaints.load(), leftPaints);
    EXPECT_EQ(right->mPaints.load(), rightPaints) << "the sibling is not painted again";
    EXPECT_EQ(after.At(50, 60), kYellow) << std::hex << after.At(50, 60);
    // Compares the right child's whole area pixel by pixel; the assertion stops at the first
    // difference and names its place.
    for (int y = 0; y < 120; ++y)
    {
        for (int x = 100; x < 200; ++x)
        {
            ASSERT_EQ(after.At(x, y), before.At(x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(texture->GetFrameBufferAllocations(), 1);
}

TEST_F(OpenGLRenderedSmartComponentTest, ANestedPanelIsDrawnByItselfBetweenItsHooks)
{
    Build(R"(<opengl-smartcomponent title="Outer" x="0" y="0" w="200" h="120"
                                    bg-color="#FF0000FF"/>)");
    auto* outer = dynamic_cast<OpenGLRenderedSmartComponent*>(Find("Outer"));
    ASSERT_NE(outer, nullptr);
    auto* inner = new HookedPanel("inner");
    inner->setBounds(20, 20, 80, 60);
    outer->addAndMakeVisible(inner);
    outer->AddSmartChild(inner);
    OpenWindow();
    StartOpenGL({outer, inner});
    const Picture picture = Settled();
    EXPECT_EQ(picture.At(60, 50), kYellow) << std::hex << picture.At(60, 50);
    EXPECT_EQ(picture.At(150, 100), kBlue) << std::hex << picture.At(150, 100);
    // The outer texture painted whole again leaves the inner panel out: it is painted only
    // into its own texture.
    const Texture* outerTexture = outer->GetCachedTexture();
    // Both panels' counters are taken before the outer repaint. Afterwards only the outer
    // texture's count may have risen, and the yellow must still be on the screen.
    const int innerPaints = inner->mPaints.load();
    const int outerPaints = outerTexture->GetTexturePaints();
    const int innerTexturePaints = inner->GetCachedTexture()->GetTexturePaints();
    outer->repaint();
    ASSERT_TRUE(DispatchUntil([&] { return outerTexture->GetTexturePaints() > outerPaints; }));
    EXPECT_EQ(inner->mPaints.load(), innerPaints);
    EXPECT_EQ(inner->GetCachedTexture()->GetTexturePaints(), innerTexturePaints);
    EXPECT_EQ(Settled().At(60, 50), kYellow);

    // Drops the hooks of earlier frames, so the first two entries read below come from frames
    // drawn after this point.
    inner->TakeHooks();
    inner->repaint();
    ASSERT_TRUE(DispatchUntil(
        [&] { return inner->GetCachedTexture()->GetTexturePaints() > innerTexturePaints; }));
    EXPECT_EQ(inner->mPaints.load(), innerPaints + 1) << "once, into its own texture";
    const std::vector<std::string> hooks = inner->TakeHooks();
    // A lower bound, because more than one frame may have been drawn by now, and each can add its
    // own hooks.
    ASSERT_GE(hooks.size(), 2u);
    EXPECT_EQ(hooks[0], "underlay");
    EXPECT_EQ(hooks[1], "overlay");
}

TEST_F(OpenGLRenderedSmartComponentTest, FrameBuffersFollowTheTruncatedScaledSize)
{
    Build(R"(<opengl-smartcomponent title="Panel" x="0" y="0" w="200" h="120"/>)");
    auto* panel = dynamic_cast<OpenGLRenderedSmartComponent*>(Find("Panel"));
    ASSERT_NE(panel, nullptr);
    // This child serves as a way into a frame: its probe runs on the OpenGL thread with the
    // context current, which the frame buffer calls below need.
    auto* probe = new GreenGLChild();
    probe->setBounds(0, 0, 10, 10);
    mRoot->addAndMakeVisible(probe);
    mRoot->AddSmartChild(probe);
    OpenWindow();
    StartOpenGL({panel});

    // This component is in no tree, so no frame paints it and its counters change only through the
    // calls made here.
    OpenGLRenderedSmartComponent sized("sized");
    sized.setSize(101, 40);
    auto* texture = new Texture(sized);
    sized.SetCachedTexture(texture);
    EXPECT_EQ(sized.GetCachedTexture(), texture);
    // Without a current context nothing is painted and the region waits.
    texture->invalidateAll();
    // -1 stands for no texture. The invalid region keeps the full 101 by 40, in the component's
    // own units and not scaled by 1.5.
    EXPECT_EQ(texture->RenderToTexture(1.5f), -1);
    EXPECT_EQ(texture->GetInvalidRegion().getBounds(), juce::Rectangle<int>(0, 0, 101, 40));

    // Runs one step inside a frame and waits for it. The run count is read before the probe is
    // set, so a frame that comes at once is not missed. The step may write to the test's locals by
    // reference because the wait returns after it has run.
    const auto inFrame = [&](std::function<void(juce::OpenGLContext&)> step)
    {
        const int runs = probe->mProbesRun.load();
        probe->SetProbe([step] { step(*juce::OpenGLContext::getCurrentContext()); });
        return DispatchUntil(
            [&]
            {
                mRoot->repaint();
                return probe->mProbesRun.load() > runs;
            });
    };
    bool ensured = false;
    ASSERT_TRUE(inFrame([&](juce::OpenGLContext& context)
                        { ensured = texture->EnsureFrameBuffer(1.5f, context); }));
    EXPECT_TRUE(ensured);
    ASSERT_NE(texture->GetFrameBuffer(), nullptr);
    // 101 * 1.5 is 151.5 and the fraction is cut off, not rounded up to 152; the height, 40 * 1.5
    // = 60, is exact.
    EXPECT_EQ(texture->GetFrameBuffer()->getWidth(), 151);
    EXPECT_EQ(texture->GetFrameBuffer()->getHeight(), 60);
    EXPECT_EQ(texture->GetFrameBufferAllocations(), 1);

    sized.setSize(102, 40);
    sized.LayoutChildren();
    int paintedId = 0;
    ASSERT_TRUE(inFrame(
        [&](juce::OpenGLContext& context)
        {
            // The first call replaces the buffer, since 102 * 1.5 = 153 differs from 151. The
            // second finds the size right and must keep it, so the allocations go from 1 to 2 and
            // not to 3.
            texture->EnsureFrameBuffer(1.5f, context);
            texture->EnsureFrameBuffer(1.5f, context);
            paintedId = texture->RenderToTexture(1.5f);
        }));
    EXPECT_EQ(texture->GetFrameBuffer()->getWidth(), 153);
    EXPECT_EQ(texture->GetFrameBufferAllocations(), 2) << "one new frame buffer";
    EXPECT_EQ(texture->GetTexturePaints(), 1) << "one full repaint";
    EXPECT_GT(paintedId, 0);
    EXPECT_TRUE(texture->GetInvalidRegion().isEmpty());

    // No area: an empty region, no frame buffer and nothing painted, frame after frame.
    sized.setSize(0, 40);
    sized.LayoutChildren();
    EXPECT_TRUE(texture->GetInvalidRegion().isEmpty());
    // Starts at 0 so that the -1 expected below can only come from the call inside the frame.
    int emptyId = 0;
    ASSERT_TRUE(inFrame([&](juce::OpenGLContext&) { emptyId = texture->RenderToTexture(1.5f); }));
    EXPECT_EQ(emptyId, -1);
    EXPECT_EQ(texture->GetFrameBuffer(), nullptr);
    // Still the one paint from the 102 by 40 step.
    EXPECT_EQ(texture->GetTexturePaints(), 1);
    EXPECT_FALSE(mCapture.Contains("[OpenGL Error]")) << mCapture.Dump();
}

TEST_F(OpenGLRenderedSmartComponentTest, AFrozenContainersSnapshotKeepsItsTexturedPanel)
{
    Build(R"(<smartcomponent title="Holder" x="0" y="0" w="200" h="120">
               <opengl-smartcomponent title="Panel" x="20" y="20" w="100" h="60"
                                      bg-color="#FFFF0000"/>
             </smartcomponent>)");
    auto* panel = dynamic_cast<OpenGLRenderedSmartComponent*>(Find("Panel"));
    SmartComponent* holder = Find("Holder");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(holder, nullptr);
    OpenWindow();
    StartOpenGL({panel});
    holder->SetFrozen(true);
    ASSERT_TRUE(DispatchUntil(
        [&]
        {
            // The snapshot is made in the course of drawing, so every round asks for a frame until
            // it is no longer pending and holds an image.
            mRoot->repaint();
            return !holder->IsSnapshotPending() && holder->GetSnapshotImage().isValid();
        }));
    const juce::Image& snapshot = holder->GetSnapshotImage();
    // The point is in the holder's coordinates and lies inside the panel, x 20 to 119 and y 20 to
    // 79. The image keeps its alpha, hence 0xFFFF0000 here and kRed for the screen below.
    EXPECT_EQ(snapshot.getPixelAt(60, 50).getARGB(), 0xFFFF0000u);
    EXPECT_EQ(Settled().At(60, 50), kRed);
}

TEST_F(OpenGLRenderedSmartComponentTest, PanelsDeletedBetweenFramesLeaveTheOthersDrawn)
{
    Build(R"(<opengl-smartcomponent title="Panel" x="0" y="0" w="200" h="120"
                                    bg-color="#FF0000FF"/>)");
    auto* panel = dynamic_cast<OpenGLRenderedSmartComponent*>(Find("Panel"));
    ASSERT_NE(panel, nullptr);
    auto* doomed = new HookedPanel("doomed");
    doomed->setBounds(10, 10, 50, 50);
    panel->addAndMakeVisible(doomed);
    panel->AddSmartChild(doomed);
    OpenWindow();
    // Waiting for both panels makes sure that the doomed one has a painted texture of its own when
    // it is deleted.
    StartOpenGL({panel, doomed});
    EXPECT_EQ(Settled().At(30, 30), kYellow);
    // The context stays open during the deletion and the pointer must not be used afterwards. The
    // next picture has to show the panel's blue where the yellow was.
    panel->DeleteSmartChild(doomed);
    panel->repaint();
    EXPECT_EQ(Settled().At(30, 30), kBlue);
    EXPECT_FALSE(mCapture.Contains("[OpenGL Error]")) << mCapture.Dump();
}

// A translucent panel inside a container, with a sibling of the container painted over part of
// it: the panel blends over what the root paints under it (not over the cleared OpenGL frame),
// and what is painted after it in the tree still covers it, as in software.
TEST_F(OpenGLRenderedSmartComponentTest, ATranslucentPanelKeepsItsPlaceBetweenWhatLiesUnderAndOver)
{
    // In window coordinates the bubble covers x 20 to 139 and y 20 to 79, and Over covers x 110 to
    // 189 and y 50 to 99. They overlap from (110, 50) to (139, 79), a part judged by the
    // comparison of whole pictures.
    Build(R"(
        <smartcomponent title="Under" x="0" y="0" w="200" h="120" bg-color="#FF0000FF">
          <smartcomponent title="Area" x="10" y="10" w="180" h="100">
            <opengl-smartcomponent title="Bubble" x="10" y="10" w="120" h="60"
                                   bg-color="#80FF0000"/>
          </smartcomponent>
        </smartcomponent>
        <smartcomponent title="Over" x="110" y="50" w="80" h="50" bg-color="#FF00FF00"/>)");
    auto* bubble = dynamic_cast<OpenGLRenderedSmartComponent*>(Find("Bubble"));
    ASSERT_NE(bubble, nullptr);
    OpenWindow();
    const Picture software = Settled();
    // Alpha 0x80 is about one half, so red over blue leaves roughly half of each. Blended over a
    // cleared black frame instead, the pixel would have no blue.
    const uint32_t blended = software.At(40, 40);
    EXPECT_NE(blended & 0xFFu, 0u) << "the blue under the bubble shows through it";
    EXPECT_EQ(software.At(150, 70), kGreen);

    StartOpenGL({bubble});
    ASSERT_NE(mRoot->GetRootTexture(), nullptr) << "the root's picture goes through its texture";
    const Picture textured = Settled();
    EXPECT_EQ(textured.At(40, 40), blended) << std::hex << textured.At(40, 40);
    EXPECT_EQ(textured.At(150, 70), kGreen) << std::hex << textured.At(150, 70);
    EXPECT_LE(LargestDifference(software, textured), 1) << "premultiplied rounding at most";
    EXPECT_FALSE(mCapture.Contains("[OpenGL Error]")) << mCapture.Dump();

    // Closed, the bubble opens again, and closes: each picture as the software one.
    bubble->setVisible(false);
    const Picture without = Settled();
    EXPECT_EQ(without.At(40, 40), kBlue) << std::hex << without.At(40, 40);
    bubble->setVisible(true);
    EXPECT_LE(LargestDifference(software, Settled()), 1);
}

// JUCE's edge tables sample a path at its absolute coordinates: the sub-steps of a scan line
// follow a slope computed from them, so a corner's 45-degree segment painted at another origin
// can get other anti-aliased pixels (up to several levels at the corners of the shipped settings
// window's lists). A panel away from the window's origin is painted where JUCE paints it in the
// window's picture without textures.
TEST_F(OpenGLRenderedSmartComponentTest,
       APanelAwayFromTheOriginKeepsTheAntiAliasingOfTheUntexturedPicture)
{
    std::string chips;
    const char* corners[] = {"1", "1.5", "2", "2.5", "3", "4.5"};
    const char* borders[] = {"1", "1.5", "0.75"};
    for (int i = 0; i < 18; ++i)
    {
        // Six columns by three rows vary size, border and corner radius. Chip 7 is column 1, row
        // 1: x 3 + 26 = 29, y 4 + 27 = 31, width 22, height 18, border and radius both 1.5. The
        // last chip ends at (156, 77), still inside the panel's 164 by 88.
        const int column = i % 6;
        const int row = i / 6;
        chips += "<smartcomponent title=\"Chip" + std::to_string(i) + "\" x=\"" +
                 std::to_string(3 + column * 26) + "\" y=\"" + std::to_string(4 + row * 27) +
                 "\" w=\"" + std::to_string(21 + row) + "\" h=\"" +
                 std::to_string(17 + column % 3) + "\" bg-color=\"" +
                 (i % 2 == 0 ? "#FF303A48" : "#99D0E0F0") +
                 "\" border-color=\"#FFA0A8B8\" border-thickness=\"" + borders[row] +
                 "\" rounded-corners=\"15\" rounded-corners-size=\"" + corners[column] + "\"/>";
    }
    Build(R"(<smartcomponent title="Under" x="0" y="0" w="200" h="120" bg-color="#FF101820">
               <opengl-smartcomponent title="Panel" x="23" y="17" w="164" h="88"
                                      bg-color="#FF262A30">)" +
          chips + "</opengl-smartcomponent></smartcomponent>");
    auto* panel = dynamic_cast<OpenGLRenderedSmartComponent*>(Find("Panel"));
    ASSERT_NE(panel, nullptr);
    OpenWindow();
    // Without textures JUCE's OpenGL renderer paints the whole window in one image.
    OpenGLRenderedSmartComponent::SetTexturesEnabled(false);
    // Unlike in the other tests, the reference is also drawn through an OpenGL context, so a
    // difference can only come from the textures. The switch is off before the context opens.
    mRoot->AttachToGLContext();
    ASSERT_TRUE(DispatchUntil([&] { return mCapture.Contains("Found OpenGl version"); }));
    ASSERT_EQ(mRoot->GetRootTexture(), nullptr);
    const Picture software = Settled();
    // Takes a second reference at the place the panel moves to later, then puts the panel back so
    // that the textured run starts where the first reference was taken.
    panel->setTopLeftPosition(9, 29);
    const Picture moved = Settled();
    panel->setTopLeftPosition(23, 17);
    mRoot->ReleaseGLContext();
    OpenGLRenderedSmartComponent::SetTexturesEnabled(true);
    // StartOpenGL waits for a log line that the first context has already written; without
    // clearing, that wait would end at once on the old line.
    mCapture.Clear();

    StartOpenGL({panel});
    ASSERT_NE(mRoot->GetRootTexture(), nullptr);
    const Picture textured = Settled();
    EXPECT_EQ(LargestDifference(software, textured), 0);
    const Texture* texture = panel->GetCachedTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetFrameBuffer(), nullptr);
    // The buffer has the panel's own width, not 23 + 164 = 187, so the offset in the window does
    // not enlarge it.
    EXPECT_EQ(texture->GetFrameBuffer()->getWidth(), 164) << "the texture keeps the panel's size";
    EXPECT_EQ(texture->GetFrameBufferAllocations(), 1);
    EXPECT_FALSE(mCapture.Contains("[OpenGL Error]")) << mCapture.Dump();

    // A repaint of one chip alone gives the same pixels.
    Find("Chip7")->repaint();
    EXPECT_EQ(LargestDifference(software, Settled()), 0);

    // Moved lower, where its place needs more rows: the pixels of the untextured picture there.
    panel->setTopLeftPosition(9, 29);
    EXPECT_EQ(LargestDifference(moved, Settled()), 0);
    int placementRows = 0;
    // The buffer is looked up on the OpenGL thread. The last argument makes the call wait, so
    // placementRows is written before it is read.
    mRoot->GetOpenGLContext()->executeOnGLThread(
        [&](juce::OpenGLContext& context)
        {
            const juce::OpenGLFrameBuffer* placement =
                OpenGLRenderedSmartComponent::FindPlacementBuffer(context);
            placementRows = placement != nullptr ? placement->getHeight() : 0;
        },
        true);
    // The panel's lower edge is now at 29 + 88 = 117 rows from the top; at its first place 17 + 88
    // = 105 were enough.
    EXPECT_GE(placementRows, 29 + 88) << "the context's placement buffer reaches the new place";
    EXPECT_EQ(texture->GetFrameBufferAllocations(), 1) << "the texture itself stays";
    EXPECT_FALSE(mCapture.Contains("[OpenGL Error]")) << mCapture.Dump();
}

// With an OpenGL background the editor repaints every frame, most of them without the
// message-manager lock (the tree is not walked then): those frames draw the last walk's textures
// again, so the picture does not flicker to the background.
TEST_F(OpenGLRenderedSmartComponentTest, FramesWithoutTheLockDrawTheLastTexturesAgain)
{
    Build(kQuarters);
    auto* panel = dynamic_cast<OpenGLRenderedSmartComponent*>(Find("Panel"));
    ASSERT_NE(panel, nullptr);
    // Lives on the test's stack, so the root must let go of it before the test ends.
    MagentaBackground background;
    mRoot->SetOpenGLBackground(&background);
    OpenWindow();
    StartOpenGL({panel});
    const Picture first = Settled();
    EXPECT_EQ(first.At(20, 20), kRed) << std::hex << first.At(20, 20);
    // Read after the first picture has settled, so the comparison below counts only frames drawn
    // during the grabs.
    const int frames = background.mFrames.load();
    int grabs = 0;
    int largest = 0;
    DispatchUntil(
        [&]
        {
            DispatchUntil([] { return false; }, 20);
            if (std::optional<Picture> picture = GrabScreen(mView->getScreenBounds()))
            {
                // The worst grab counts, as a single bad frame is already a flicker: magenta in
                // place of red differs by 255 in the blue channel.
                largest = std::max(largest, LargestDifference(first, *picture));
                ++grabs;
            }
            // Grabs that fail are not counted. 25 good ones at 20 ms apart spread over at least
            // half a second.
            return grabs >= 25;
        });
    // Without enough new frames, equal pictures would prove nothing, so the background must have
    // been drawn more than ten times meanwhile.
    EXPECT_GT(background.mFrames.load(), frames + 10) << "frames keep coming";
    EXPECT_EQ(largest, 0) << "a frame without the software picture";
    // The context closes first, so no frame can still call the background when it is taken away.
    mRoot->ReleaseGLContext();
    mRoot->SetOpenGLBackground(nullptr);
}

} // namespace Kestavo::ZuzevuvEda::TestSupport
