// The tutorial editor's zone selection on the screen: built by the plug-in's builder over a real
// zoomable viewport in a window with the root view's OpenGL frames (Mesa under the test script's
// Xvfb), zones drawn, resized and named with the display's real pointer (XTest), and judged on
// the pixels the X server shows; then laid over the shipped editor as the tutorial editor lays
// it, for a picture of the zones over the real panel.

#include "ControllerFixture.h"
#include "DispatchUntil.h"
#include "GUI/JucedUIBuilder.h"
#include "LogCapture.h"
#include "PointerGesture.h"
#include "Resources.h"
#include "RunLoopFrame.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "TestXWindow.h"
#include "TourOffered.h"
#include "Tutorials/TutoZoneSelection.h"
#include "VST3/JuceMessageThread.h"
#include "rootview/BaseView.h"
#include "rootview/ViewComp.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <pluginterfaces/gui/iplugview.h>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::OpenGLRenderedSmartComponent;
using JuceKestavoLib::TutoZone;
using JuceKestavoLib::TutoZoneSelection;
using JuceKestavoLib::ZoomableComponent;
using JuceKestavoLib::DeclarativeUI::BaseView;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using JuceKestavoLib::DeclarativeUI::ViewComp;
using Kestavo::TestSupport::DispatchUntil;
using Kestavo::TestSupport::PointerGesture;
using Veltrane::Render::ShotImage;

// The same colour as the bg-color of "Content" in the XML that SetUp writes; the two must change
// together, as the pixel checks compare against this one.
constexpr uint32_t kContentColour = 0x3080C0u;
constexpr uint32_t kZoneRed = 0xFF0000u;
constexpr int kTolerance = 3;
// The longest wait for a pointer motion while a drag redraws the zones.
constexpr int kDragFrameCapMs = 10000;

/** The colour under black at alpha 125/255. */
uint32_t DimmedColour(uint32_t colour)
{
    // Each 8-bit channel keeps 130/255 of its value (255 - 125 = 130), and the added 127 rounds to
    // the nearest. For 0x3080C0, 0x30 gives 24, 0x80 gives 65 and 0xC0 gives 98, so the result is
    // 0x184162.
    uint32_t dimmed = 0;
    for (const int shift : {0, 8, 16})
    {
        const uint32_t channel = (colour >> shift) & 0xFFu;
        dimmed |= ((channel * 130u + 127u) / 255u) << shift;
    }
    return dimmed;
}

::testing::AssertionResult ColourNear(const ShotImage& shot, int x, int y, uint32_t expected)
{
    const uint32_t actual = shot.At(x, y);
    if (Veltrane::Render::ColoursMatch(actual, expected, kTolerance))
    {
        return ::testing::AssertionSuccess();
    }
    // The message gives the point and both colours in hex, so a failed pixel check can be read
    // without opening the picture.
    return ::testing::AssertionFailure()
           << "at (" << x << ", " << y << "): " << juce::String::toHexString(int(actual))
           << " instead of " << juce::String::toHexString(int(expected));
}

/** Whether the area holds a pixel close to black. */
bool HasDarkPixel(const ShotImage& shot, juce::Rectangle<int> area)
{
    // The right and bottom bounds are exclusive: an area of {100, 80, 40, 40} reads x from 100 to
    // 139 and y from 80 to 119.
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (Veltrane::Render::ColoursMatch(shot.At(x, y), 0x000000u, 40))
            {
                return true;
            }
        }
    }
    return false;
}

// Writes the shot as a PNG into the folder named by VELTRANE_SHOT_DIR, and does nothing when that
// variable is unset, so the pictures never decide a test's result.
void KeepShot(const ShotImage& shot, const char* fileName)
{
    const char* folder = std::getenv("VELTRANE_SHOT_DIR");
    if (folder == nullptr)
    {
        return;
    }
    juce::Image image(juce::Image::RGB, shot.mWidth, shot.mHeight, false);
    for (int y = 0; y < shot.mHeight; ++y)
    {
        for (int x = 0; x < shot.mWidth; ++x)
        {
            // The shot's pixels are used as plain RGB, so the alpha byte is set here to make them
            // opaque.
            image.setPixelAt(x, y, juce::Colour(0xFF000000u | shot.At(x, y)));
        }
    }
    const juce::File target = juce::File(juce::String(folder)).getChildFile(fileName);
    // A juce::FileOutputStream appends to a file that exists, so a picture from an earlier run has
    // to go first.
    target.deleteFile();
    juce::FileOutputStream out(target);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

// Reports the host's window as visible without looking for one: this view sits on the desktop by
// itself and has no host window that could answer.
class ZoneEditorView : public BaseView
{
public:
    using BaseView::BaseView;

    bool IsHostWindowVisible() const override { return true; }
};

// Attaches the smart components below the given one, parents before their children. It descends
// through plain JUCE components too, so a smart one nested inside them is still reached. The given
// component itself is left out, which is why SetUp attaches the root in a call of its own.
void AttachSubtree(juce::Component& component)
{
    for (juce::Component* child : component.getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
        {
            smart->AttachToGLContext();
        }
        AttachSubtree(*child);
    }
}

/**
 * A 400 x 300 editor of the plug-in's builder in a window of its own: the zoomable "Main
 * Viewport" over 1200 pixels of plain content and the zone selection "Zones" over it, drawn by
 * the root view's OpenGL frames with textures.
 */
class TutoZoneSelectionScreenTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kestavo::TestSupport::PrepareTestDisplay());
        ControllerFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it has to be
        // asked for here before mController is used.
        if (HasFatalFailure())
        {
            return;
        }
        // The texture switch is static and outlives this test, so its value is kept for TearDown
        // to put back.
        mTexturesWereEnabled = OpenGLRenderedSmartComponent::AreTexturesEnabled();
        OpenGLRenderedSmartComponent::SetTexturesEnabled(true);
        mRoot = std::make_unique<ViewComp>("JUCED_VIEW_COMP");
        mRoot->setBounds(0, 0, 400, 300);
        mRoot->setVisible(true);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, mRoot.get(), 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        // The content is 1200 pixels high in a 300 pixel viewport, which leaves 900 pixels to
        // scroll. The zone selection finds that viewport by its title, so the "viewport" attribute
        // must match "Main Viewport" exactly.
        const std::string path = mFolder.Write("zones_gui.xml", R"(<root syntax_version="2">
            <components x="0" y="0" w="400" h="300">
              <zoomablecomponent title="Main Viewport" x="0" y="0" w="400" h="300"
                                 attached_comp="Content" show-scrollbar="vertical"
                                 scroll-x-on-drag="false">
                <smartcomponent title="Content" x="0" y="0" w="400" h="1200"
                                bg-color="#FF3080C0"/>
              </zoomablecomponent>
              <tuto_zones_selection title="Zones" x="0" y="0" w="400" h="300"
                                    viewport="Main Viewport"/>
            </components></root>)");
        ASSERT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
            << mBuilder->GetErrorText();
        mZones = dynamic_cast<TutoZoneSelection*>(mBuilder->GetTutoZoneSelection());
        ASSERT_NE(mZones, nullptr);
        // Answers the menu without showing one. The iterator also enters submenus; an entry that
        // only opens a submenu is skipped even if its text matches, and 0, JUCE's result for a
        // dismissed menu, is returned when no item has the text of mAnswer.
        mZones->SetMenuChooser(
            [this](const juce::PopupMenu& menu)
            {
                for (juce::PopupMenu::MenuItemIterator items(menu, true); items.next();)
                {
                    const juce::PopupMenu::Item& item = items.getItem();
                    if (item.subMenu == nullptr && item.text.toStdString() == mAnswer)
                    {
                        return item.itemID;
                    }
                }
                return 0;
            });

        mView = std::make_unique<ZoneEditorView>(mBuilder.get(), mRoot.get(), true);
        mRoot->SetBaseView(mView.get());
        mRoot->FitBaseViewToRoot();
        mView->addToDesktop(0);
        mView->setTopLeftPosition(40, 40);
        mView->setVisible(true);
        AttachSubtree(*mRoot);
        mRoot->AttachToGLContext();
        // The context is created asynchronously, so the log line that reports its version serves
        // as the sign that it exists; only then is the context asked for.
        ASSERT_TRUE(DispatchUntil([&] { return mCapture.Contains("Found OpenGl version"); }))
            << mCapture.Dump();
        ASSERT_NE(mRoot->GetOpenGLContext(), nullptr);
        // Each poll asks for another repaint, as the texture is painted only in the course of a
        // frame. Without this wait a first grab could show the window before the zones are drawn.
        ASSERT_TRUE(DispatchUntil(
            [&]
            {
                mRoot->repaint();
                const auto* texture = mZones->GetCachedTexture();
                return texture != nullptr && texture->GetTexturePaints() > 0;
            }))
            << "the zone selection has no texture";
        mGesture = std::make_unique<PointerGesture>(*mView);
        ASSERT_TRUE(mGesture->IsReady());
    }

    // GoogleTest runs this even when SetUp stopped at a fatal assertion, so mRoot may still be
    // null. The GL context is released while the window still exists, then the view goes before
    // the builder and the root whose pointers it was given.
    void TearDown() override
    {
        mGesture.reset();
        if (mRoot != nullptr)
        {
            mRoot->ReleaseGLContext();
        }
        // The condition never holds, so this just runs the message loop for its whole limit and
        // lets work queued by the release finish before the components are destroyed.
        DispatchUntil([] { return false; }, 50);
        mView.reset();
        mBuilder.reset();
        mRoot.reset();
        OpenGLRenderedSmartComponent::SetTexturesEnabled(mTexturesWereEnabled);
        ControllerFixture::TearDown();
    }

    // Looks the viewport up on each call. The cast is to a reference, so a component of another
    // type throws std::bad_cast instead of giving null.
    ZoomableComponent& View()
    {
        return dynamic_cast<ZoomableComponent&>(
            *mBuilder->FindRegisteredComponent("Main Viewport"));
    }

    // Converts a point of the zone selection to screen coordinates, which the pointer needs. The
    // tests can then write zones and pointer positions in the same coordinates.
    juce::Point<int> On(int x, int y) const { return PointerGesture::OnScreen(*mZones, x, y); }

    /** The zone selection's screen area once two grabs in a row agree. */
    ShotImage Settled(const char* fileName = nullptr)
    {
        std::optional<ShotImage> last;
        std::optional<ShotImage> current;
        const juce::Rectangle<int> area = mZones->getScreenBounds();
        DispatchUntil(
            [&]
            {
                // A repaint and a pause come before each grab, so two equal grabs mean that a
                // newly requested frame changed nothing. The first round has no earlier grab to
                // compare with, so at least two rounds are needed.
                mRoot->repaint();
                DispatchUntil([] { return false; }, 100);
                last = std::move(current);
                current = mGesture->GetShot().Grab(area.getX(), area.getY(), area.getWidth(),
                                                   area.getHeight());
                return current.has_value() && last.has_value() && *current == *last;
            });
        // When the wait runs out, the latest grab is returned even if the picture was still
        // changing, and an empty shot if that grab failed; the callers' pixel and size checks then
        // decide.
        const ShotImage shot = current.value_or(ShotImage{});
        if (fileName != nullptr)
        {
            KeepShot(shot, fileName);
        }
        return shot;
    }

    /** A right click on the widget's point, the menu answered with that item's text. */
    void ChooseFromMenu(juce::Point<int> at, const std::string& answer)
    {
        // Set before the click, because the chooser installed in SetUp reads mAnswer at the moment
        // the menu is answered.
        mAnswer = answer;
        ASSERT_TRUE(mGesture->MoveTo(On(at.x, at.y)));
        ASSERT_TRUE(mGesture->Button(3, true));
        ASSERT_TRUE(mGesture->Button(3, false));
    }

    Kestavo::TestSupport::TempFolder mFolder;
    bool mTexturesWereEnabled = true;
    std::unique_ptr<ViewComp> mRoot;
    std::unique_ptr<JucedUIBuilder> mBuilder;
    std::unique_ptr<ZoneEditorView> mView;
    std::unique_ptr<PointerGesture> mGesture;
    // Found through the builder and not owned here; it must not be used once TearDown has
    // destroyed the builder and the root.
    TutoZoneSelection* mZones = nullptr;
    std::string mAnswer;
};

TEST_F(TutoZoneSelectionScreenTest, ARealDragDrawsAZoneThatStaysBrightInsideRedEdgesAndDimmedAround)
{
    // The vertical scrollbar takes part of the 400 pixels, so the rightmost sample is measured
    // from the viewport's visible width to stay on the content.
    const int visibleWidth = View().GetViewport().getViewWidth();
    ShotImage shot = Settled("zones-screen-empty.png");
    ASSERT_EQ(shot.mWidth, 400);
    // With no zone, the whole view has to be dimmed. The point (60, 35) will be the middle of the
    // zone drawn next, so its later bright colour is a real change.
    for (const juce::Point<int> at :
         {juce::Point<int>(2, 2), {200, 150}, {visibleWidth - 2, 297}, {60, 35}})
    {
        EXPECT_TRUE(ColourNear(shot, at.x, at.y, DimmedColour(kContentColour)));
    }

    ASSERT_TRUE(mGesture->Drag({On(10, 10), On(60, 35), On(110, 60)}));
    ASSERT_EQ(mZones->GetZones().size(), 1u);
    // The drag runs from (10, 10) to (110, 60), which gives a width of 100 and a height of 50. The
    // plain and the scaled rectangle agree because nothing is scaled or scrolled here.
    EXPECT_EQ(mZones->GetZones()[0].mRectangle, juce::Rectangle<int>(10, 10, 100, 50));
    EXPECT_EQ(mZones->GetZones()[0].mScaledRectangle, juce::Rectangle<int>(10, 10, 100, 50));
    shot = Settled("zones-screen-drawn.png");
    EXPECT_TRUE(ColourNear(shot, 60, 35, kContentColour)) << "inside";
    EXPECT_TRUE(ColourNear(shot, 60, 10, kZoneRed)) << "top edge";
    // The bottom and right edges are sampled at y = 10 + 50 = 60 and x = 10 + 100 = 110, the
    // rectangle's exclusive bounds, so the red line has to cover those pixels too.
    EXPECT_TRUE(ColourNear(shot, 60, 60, kZoneRed)) << "bottom edge";
    EXPECT_TRUE(ColourNear(shot, 10, 35, kZoneRed)) << "left edge";
    EXPECT_TRUE(ColourNear(shot, 110, 35, kZoneRed)) << "right edge";
    EXPECT_TRUE(ColourNear(shot, 60, 6, DimmedColour(kContentColour))) << "above the edge";
    EXPECT_TRUE(ColourNear(shot, 200, 150, DimmedColour(kContentColour))) << "elsewhere";

    // A press and release at one point draws nothing.
    ASSERT_TRUE(mGesture->MoveTo(On(300, 250)));
    ASSERT_TRUE(mGesture->Button(1, true));
    ASSERT_TRUE(mGesture->Button(1, false));
    EXPECT_EQ(mZones->GetZones().size(), 1u);
}

TEST_F(TutoZoneSelectionScreenTest, ZoneIdsAreSquaresWithTheIdAndDeleteRemovesTheZone)
{
    TutoZone zone;
    // Both rectangles get the same value, which fits a view that is neither scaled nor scrolled.
    zone.mRectangle = zone.mScaledRectangle = {100, 80, 160, 100};
    mZones->SetZones({zone});
    // (180, 130) is the middle of the zone: 100 + 160 / 2 and 80 + 100 / 2. The right click must
    // land inside the zone for its menu to act on it.
    ChooseFromMenu({180, 130}, "7");
    ASSERT_EQ(mZones->GetZones().size(), 1u);
    EXPECT_EQ(mZones->GetZones()[0].mName, "7");
    ShotImage shot = Settled("zones-screen-id.png");
    // The square starts at the zone's corner (100, 80). The samples lie 3 and 38 pixels in, both
    // red, and the next one lies 45 pixels in, already past the square and back on the bright
    // content.
    EXPECT_TRUE(ColourNear(shot, 103, 83, kZoneRed)) << "the square's corner";
    EXPECT_TRUE(ColourNear(shot, 138, 118, kZoneRed)) << "40 pixels on";
    EXPECT_TRUE(ColourNear(shot, 145, 125, kContentColour)) << "the zone beside the square";
    EXPECT_TRUE(HasDarkPixel(shot, {100, 80, 40, 40})) << "the black 7";

    ChooseFromMenu({180, 130}, "Delete");
    EXPECT_TRUE(mZones->GetZones().empty());
    shot = Settled();
    EXPECT_TRUE(ColourNear(shot, 180, 130, DimmedColour(kContentColour)));
    // This point was in the red square, so the check shows that the id goes away together with the
    // zone.
    EXPECT_TRUE(ColourNear(shot, 103, 83, DimmedColour(kContentColour)));
}

TEST_F(TutoZoneSelectionScreenTest, TheTopEdgeFollowsThePointerPastTheBottomAndTheOutlineTheScroll)
{
    TutoZone zone;
    zone.mRectangle = zone.mScaledRectangle = {50, 150, 120, 60};
    mZones->SetZones({zone});
    // 3 pixels above the top edge.
    ASSERT_TRUE(mGesture->MoveTo(On(110, 147))) << "to the edge";
    ASSERT_TRUE(mGesture->Button(1, true)) << "pressed";
    // Every motion of the drag redraws the zones: under load a frame can take a while.
    ASSERT_TRUE(mGesture->MoveTo(On(110, 190), 4, kDragFrameCapMs)) << "into the zone";
    ASSERT_TRUE(mGesture->MoveTo(On(110, 240), 4, kDragFrameCapMs)) << "past the bottom";
    ASSERT_TRUE(mGesture->Button(1, false)) << "released";
    // The press at 147 was 3 pixels above the edge at 150, and that distance is kept: the pointer
    // at 240 puts the top at 243. This is past the old bottom at 210, so the height stops at 0 and
    // the zone does not turn over.
    EXPECT_EQ(mZones->GetZones()[0].mScaledRectangle, juce::Rectangle<int>(50, 243, 120, 0));

    // The drag left a zone without height, so the original one is set again before the scroll is
    // tested.
    zone.mRectangle = zone.mScaledRectangle = {50, 150, 120, 60};
    mZones->SetZones({zone});
    ShotImage shot = Settled();
    EXPECT_TRUE(ColourNear(shot, 110, 150, kZoneRed));
    // The wheel over the zone selection scrolls the viewport under it.
    ASSERT_TRUE(mGesture->MoveTo(On(200, 100)));
    // Button 5 is one wheel click down in X. The 40 clicks are a limit that ends the loop if the
    // wheel never reaches the viewport; the assertion after the loop then fails.
    for (int i = 0; i < 40 && View().GetViewport().getViewPositionY() < 100; ++i)
    {
        const int before = View().GetViewport().getViewPositionY();
        mGesture->GetShot().PressButton(5, true);
        mGesture->GetShot().PressButton(5, false);
        // A loaded machine reads the wheel late: each click is waited for on the scroll it makes.
        for (int wait = 0; wait < 100 && View().GetViewport().getViewPositionY() == before; ++wait)
        {
            PointerGesture::Pump(20);
        }
    }
    ASSERT_GE(View().GetViewport().getViewPositionY(), 100) << "the wheel reached the content";
    // A wheel click moves by a step of its own and may pass 100, so the position is set exactly to
    // make the expected pixels known.
    View().GetViewport().setViewPosition(0, 100);
    ASSERT_EQ(mZones->GetScrollPosition(), 100);
    shot = Settled("zones-screen-scrolled.png");
    // Scrolled by 100, the zone from 150 to 210 appears from 50 to 110. So y = 50 is the edge, y =
    // 80 is inside, and y = 150, the edge's former place, is dimmed content.
    EXPECT_TRUE(ColourNear(shot, 110, 50, kZoneRed)) << "the top edge 100 pixels higher";
    EXPECT_TRUE(ColourNear(shot, 110, 80, kContentColour)) << "inside, scrolled";
    EXPECT_TRUE(ColourNear(shot, 110, 150, DimmedColour(kContentColour))) << "where it was";
}

/**
 * The shipped editor, opened by the controller in a host's X window, with the zone selection laid
 * over its whole panel as the shipped tour's GUI declares it (no zoomable main view: no viewport).
 */
class ShippedEditorZonesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Kestavo::TestSupport::PrepareTestDisplay();
        // Not a first start: the tour's offer would cover the panel.
        Resources::GetInstance().EnsureInitialized();
        // This has to be done before the controller is initialized and the editor opened, so that
        // the mark is already in the user data folder by then.
        ASSERT_TRUE(Kestavo::TestSupport::MarkTourOfferedInFolder(
            std::filesystem::u8path(Resources::GetInstance().GetUserDataFolder())));
        mController = new TestController();
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        // Attached before the view is created; the flag tells TearDown whether there is a loop to
        // detach if SetUp stops early.
        JuceMessageThread::AttachHostRunLoop(&mHostLoop);
        mHostLoopAttached = true;
        mParent = std::make_unique<TestXWindow>(1200, 675);
        ASSERT_TRUE(mParent->IsOpen());
        mView = mController->createView("editor");
        ASSERT_NE(mView, nullptr) << mCapture.Dump();
        // The frame is set before attached(), because on Linux a VST3 view gets the host's run
        // loop through its frame.
        mView->setFrame(&mFrame);
        ASSERT_EQ(mView->attached(mParent->AsParent(), "X11EmbedWindowID"), Steinberg::kResultOk);
        mBuilder = &mController->GetUIBuilder(0);
        ASSERT_EQ(mBuilder->GetErrorText(), "");
        // attached() returning does not mean that the panel is on screen, so the wait is for one
        // of the knobs that the test later draws a zone around.
        ASSERT_TRUE(DispatchUntil(
            [&]
            {
                SmartComponent* knob = mBuilder->FindRegisteredComponent("Knob_VcfCutoff");
                return knob != nullptr && knob->isShowing();
            }));
    }

    void TearDown() override
    {
        // The view is removed and released before its parent window is destroyed, since X destroys
        // a window's children with it. The controller that created the view is terminated and
        // released last.
        if (mView != nullptr)
        {
            mView->removed();
            mView->release();
        }
        if (mHostLoopAttached)
        {
            JuceMessageThread::DetachHostRunLoop(&mHostLoop);
        }
        mParent.reset();
        if (mController != nullptr)
        {
            mController->terminate();
            mController->release();
        }
    }

    /** The root's screen area once two grabs in a row agree. */
    ShotImage Settled(SmartComponent& root, const char* fileName = nullptr)
    {
        std::optional<ShotImage> last;
        std::optional<ShotImage> current;
        const juce::Rectangle<int> area = root.getScreenBounds();
        DispatchUntil(
            [&]
            {
                // Works as the other fixture's method does, with a longer pause between grabs and
                // over the root's whole area.
                root.repaint();
                DispatchUntil([] { return false; }, 150);
                last = std::move(current);
                current = mShot.Grab(area.getX(), area.getY(), area.getWidth(), area.getHeight());
                return current.has_value() && last.has_value() && *current == *last;
            });
        const ShotImage shot = current.value_or(ShotImage{});
        if (fileName != nullptr)
        {
            KeepShot(shot, fileName);
        }
        return shot;
    }

    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost{"Standalone Kestavo"};
    TestController* mController = nullptr;
    RunLoopFrame mHostLoop;
    RunLoopFrame mFrame;
    bool mHostLoopAttached = false;
    std::unique_ptr<TestXWindow> mParent;
    Steinberg::IPlugView* mView = nullptr;
    JucedUIBuilder* mBuilder = nullptr;
    Veltrane::Render::EditorShot mShot;
};

TEST_F(ShippedEditorZonesTest, ZonesAroundTwoControlsLeaveThemBrightInTheDimmedPanel)
{
    SmartComponent* root = mBuilder->GetRootComponent();
    ASSERT_NE(root, nullptr);
    // Taken before the zones exist: the panel is no plain colour, so the later checks compare each
    // pixel with the same pixel of this shot.
    const ShotImage before = Settled(*root, "zones-shipped-editor-before.png");
    ASSERT_GT(before.mWidth, 0);

    // The size comes from the root as it is now, so the zones cover the whole panel whatever size
    // the editor opened with.
    std::string element = "<tuto_zones_selection title=\"Tutorial_Zones\" x=\"0\" y=\"0\" w=\"" +
                          std::to_string(root->getWidth()) + "\" h=\"" +
                          std::to_string(root->getHeight()) + "\" viewport=\"\"/>";
    const auto document = ParseXmlString(element);
    // Starts as true so that the check below proves that the builder cleared it for this widget.
    bool buildChildren = true;
    std::unique_ptr<SmartComponent> created = mBuilder->CreateComponent(
        document->mFirstNode, "tuto_zones_selection", "Tutorial_Zones", buildChildren);
    auto* zones = dynamic_cast<TutoZoneSelection*>(created.get());
    ASSERT_NE(zones, nullptr);
    EXPECT_FALSE(buildChildren);
    EXPECT_EQ(mBuilder->GetTutoZoneSelection(), zones);
    // Placed over the panel as the builder places a widget it built.
    zones->setVisible(true);
    // An index of -1 puts the component in front of its siblings. addChildComponent does not make
    // it visible, hence the setVisible call before it.
    root->addChildComponent(zones, -1);
    zones->AttachToGLContext();
    zones->setBounds(root->getLocalBounds());
    // release() ends the unique_ptr's hold, so the widget stays alive under the root and the raw
    // pointer can still be used below.
    root->AddSmartChild(created.release());
    // Built with the editor, it would have had its texture from the context's creation.
    zones->NewOpenGLContextCreated();

    std::vector<TutoZone> placed;
    for (const char* name : {"Knob_VcfCutoff", "Knob_VcfEnv"})
    {
        SmartComponent* control = mBuilder->FindRegisteredComponent(name);
        ASSERT_NE(control, nullptr) << name;
        TutoZone zone;
        // The control's bounds are converted from its own coordinates to the root's, then grown by
        // 6 pixels on each side, so the red edges run around the control and not over it.
        zone.mScaledRectangle = root->getLocalArea(control, control->getLocalBounds()).expanded(6);
        // The size is read before the push, so the two zones are named "1" and "2".
        zone.mName = std::to_string(placed.size() + 1);
        placed.push_back(zone);
    }
    zones->SetZones(placed);
    const ShotImage after = Settled(*root, "zones-over-shipped-editor.png");
    // The points below are read from both shots at the same coordinates, which only works if the
    // panel kept its size.
    ASSERT_EQ(after.mWidth, before.mWidth);

    // Inside a zone (away from its square and edges) the panel shows as it was; far from the
    // zones it is dimmed.
    const juce::Rectangle<int> first = placed[0].mScaledRectangle;
    // The id square sits at the top left, so the sample is taken near the opposite corner. Eight
    // pixels in from a zone grown by 6 is 2 pixels inside the control's own bounds.
    const juce::Point<int> inside(first.getRight() - 8, first.getBottom() - 8);
    EXPECT_TRUE(Veltrane::Render::ColoursMatch(after.At(inside.x, inside.y),
                                               before.At(inside.x, inside.y), kTolerance));
    const juce::Point<int> far(root->getWidth() - 20, root->getHeight() - 20);
    EXPECT_TRUE(Veltrane::Render::ColoursMatch(after.At(far.x, far.y),
                                               DimmedColour(before.At(far.x, far.y)), kTolerance))
        << juce::String::toHexString(int(after.At(far.x, far.y)));
    EXPECT_TRUE(Veltrane::Render::ColoursMatch(after.At(first.getCentreX(), first.getBottom()),
                                               kZoneRed, kTolerance));
    // Two pixels in from the zone's corner, where the filled square of the id "1" begins.
    EXPECT_TRUE(Veltrane::Render::ColoursMatch(after.At(first.getX() + 2, first.getY() + 2),
                                               kZoneRed, kTolerance))
        << "the id square";
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
