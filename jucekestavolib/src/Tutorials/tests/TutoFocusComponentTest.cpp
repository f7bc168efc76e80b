/*
 * Drives the tutorial focus overlay inside a complete widget tree and checks its dimming, holes,
 * outlines, badges, labels and hit testing. Build creates the tree from the XML of Gui and brings
 * the overlay to a shown state without zones; a test then sets zones or focused components and
 * reads back geometry, painted pixels or hit results. A hit test that returns false means the
 * click reaches the component below. After a scroll, a deletion or a popup change most tests call
 * UpdateFocusLayout themselves, while one relies on the viewport's own signal. The coordinates in
 * the tests follow from the bounds in Gui.
 */
#include "Tutorials/TutoFocusComponent.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "TutoTestPictures.h"
#include "Tutorials/TutorialWidgets.h"
#include "graphics/ADrawable.h"
#include "graphics/GLRenderContext.h"
#include "lookandfeel/AFont.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/filterScreen/GLGeometry.h"
#include "widgets/frame/FrameWidgets.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TutorialsTest
{
namespace
{
using JuceKestavoLib::TutoFocusComponent;
using JuceKestavoLib::ZoomableComponent;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using TutoTest::ExpectNear;
using Zone = TutoFocusComponent::Zone;
using Label = TutoFocusComponent::Label;

// Both colours repeat literals in Gui's XML and have to change together with them.
const juce::Colour kFocusContent(0xFF808080);
const juce::Colour kKeyboard(0xFF2040C0);

// The overlay is the last child, so it is painted over its siblings and is hit before them. The
// attributes are pasted unescaped into its element, so they must be valid XML. The content is four
// times as high as the view, which leaves 900 pixels of scroll range.
std::string Gui(const std::string& overlayAttributes)
{
    return R"(<gui>
        <component title="Back" x="0" y="0" w="600" h="400" bg-color="#FF808080"/>
        <zoomablecomponent title="View" x="0" y="0" w="400" h="300" attached_comp="Content"
                           show-scrollbar="vertical" scroll-x-on-drag="false">
          <component title="Content" x="0" y="0" w="400" h="1200" bg-color="#FF808080"/>
        </zoomablecomponent>
        <component title="Box" x="420" y="100" w="60" h="80" bg-color="#FF808080"/>
        <component title="Keyboard" x="0" y="340" w="600" h="60" bg-color="#FF2040C0"/>
        <component title="SidePanel Tabs Container" x="500" y="0" w="100" h="300"
                   bg-color="#FF808080"/>
        <toplevel title="Popup" x="420" y="310" w="60" h="20" bg-color="#FF808080"/>
        <tuto_focus_component title="Focus" x="0" y="0" w="600" h="400" )" +
           overlayAttributes + "/></gui>";
}

// Fills only the inputs of a zone. The scaled and screen rectangles stay at their defaults until
// the overlay's layout computes them.
Zone MakeFocusZone(const std::string& name, juce::Rectangle<int> design,
                   const std::string& parent = {}, SmartComponent* parentComponent = nullptr,
                   int offsetY = 0)
{
    Zone zone;
    zone.mName = name;
    zone.mDesign = design;
    zone.mParentName = parent;
    zone.mParent = parentComponent;
    zone.mOffsetY = offsetY;
    return zone;
}

/**
 * A root of 600 x 400 built by the UI builder with the display, frame and tutorial widgets: a
 * viewport "View" over 1200 pixels of content, a plain "Box", the "Keyboard", the side panel, a
 * hidden popup and the overlay "Focus" over all of them, shown. Painted in software.
 */
class TutoFocusComponentTest : public ::testing::Test
{
protected:
    TutoFocusComponentTest()
    {
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
    }

    // The builder goes before the components it built, in the same order as in Build.
    ~TutoFocusComponentTest() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // Can be called repeatedly within a test: the former tree is torn down first, so references
    // obtained from an earlier call dangle afterwards. Throws when the XML does not build or
    // yields no overlay.
    TutoFocusComponent& Build(const std::string& attributes = R"(viewport="View")")
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        // The three registrations must precede the build, since the XML uses elements from each of
        // these widget families.
        JuceKestavoLib::RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterTutorialWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build(Gui(attributes));
        auto* overlay = dynamic_cast<TutoFocusComponent*>(mBuilder->Find("Focus"));
        if (overlay == nullptr)
        {
            throw std::runtime_error("no overlay");
        }
        Find("View").resized();
        // A visible popup switches the overlay to showing the current zone only, so tests start
        // with it hidden and open it where they need it.
        Find("Popup").setVisible(false);
        overlay->RegisterTopLevelComponents(mRoot);
        // Shown as a tutorial starts.
        overlay->setVisible(false);
        // Hiding first makes this a real change of visibility whatever state the build left,
        // because JUCE reports a visibility only when it changes.
        overlay->setVisible(true);
        overlay->SetStepZones({}, {});
        return *overlay;
    }

    // Dereferences without a check: the name must be declared in Gui and its component must not
    // have been deleted.
    SmartComponent& Find(const std::string& name) { return *mBuilder->Find(name); }

    // Throws std::bad_cast if the component is not a zoomable.
    ZoomableComponent& View() { return dynamic_cast<ZoomableComponent&>(Find("View")); }

    juce::Image Shot(const char* fileName) { return TutoTest::Shot(mRoot, fileName); }

    // The expected result of one pass of the overlay's dim colour, black at alpha 100. A grey of
    // 128 becomes about 128 * 155 / 255 = 78, and a second pass gives about 47.
    static juce::Colour Dimmed(juce::Colour content)
    {
        return content.overlaidWith(juce::Colour::fromRGBA(0, 0, 0, 100));
    }

    // The members depend on this order: JUCE is initialised before the first component exists and
    // shut down after the last one is gone, and the builder is destroyed before the root it refers
    // to.
    juce::ScopedJuceInitialiser_GUI mGui;
    JuceKestavoLib::GLRenderContext mContext;
    TestSupport::LogCapture mLog;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
};

// The keyboard is expected at two passes of dimming over grey: its blue background is replaced by
// the translucent dim colour, the grey behind shows through, and the overlay then dims the result
// again.
TEST_F(TutoFocusComponentTest, AStepWithoutZonesDimsEverythingAndSwallowsClicks)
{
    TutoFocusComponent& overlay = Build();
    const juce::Image shot = Shot("focus-empty.png");
    ExpectNear(shot.getPixelAt(100, 100), Dimmed(kFocusContent), "viewport");
    // The keyboard's own background takes the dim colour while the overlay is shown.
    ExpectNear(shot.getPixelAt(450, 390), Dimmed(Dimmed(kFocusContent)), "keyboard");
    ExpectNear(shot.getPixelAt(550, 100), kFocusContent, "side panel undimmed");
    EXPECT_TRUE(overlay.hitTest(100, 100));
    EXPECT_TRUE(overlay.hitTest(450, 200));
    EXPECT_FALSE(overlay.hitTest(550, 100)) << "side panel";
    const juce::ScrollBar& bar = View().GetViewport().getVerticalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    // The bar's place is taken from its live bounds, converted to overlay coordinates, so the test
    // does not depend on the look and feel's bar thickness.
    const auto barArea = overlay.getLocalArea(&bar, bar.getLocalBounds());
    EXPECT_FALSE(overlay.hitTest(barArea.getCentreX(), barArea.getCentreY())) << "scroll bar";
    EXPECT_TRUE(overlay.GetOutlinePolylines().empty());
}

TEST_F(TutoFocusComponentTest, HolesKeepFourPixelsOffTheEdges)
{
    TutoFocusComponent& overlay = Build();

    // Edges closer than 4 pixels to the 600 x 400 overlay are pulled in while the opposite edge
    // stays. A zone from 2 to 102 starts at 4 and is 98 wide; one from 450 to 598 ends at 596 and
    // is 144 wide. A zone without a positive width and height gives an empty hole.
    const struct
    {
        juce::Rectangle<int> mZone;
        juce::Rectangle<int> mHole;
    } rows[] = {
        {{2, 50, 100, 40}, {4, 50, 98, 40}},
        {{50, 0, 100, 40}, {50, 4, 100, 36}},
        {{450, 50, 148, 40}, {450, 50, 144, 40}},
        {{50, 330, 100, 68}, {50, 330, 100, 64}},
        {{10, 10, 0, 40}, {}},
        {{10, 10, 40, -5}, {}},
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ(overlay.HoleOf(row.mZone), row.mHole) << row.mZone.toString();
    }
}

TEST_F(TutoFocusComponentTest, AHoleShowsTheContentInsideAnOutlineOfTheFocusColour)
{
    TutoFocusComponent& overlay = Build(R"(viewport="View" focus-color="#FFFF0000")");
    overlay.SetStepZones({MakeFocusZone("A", {100, 100, 100, 60})}, {});
    EXPECT_TRUE(overlay.GetHoles().containsRectangle({100, 100, 100, 60}));
    ASSERT_EQ(overlay.GetOutlinePolylines().size(), 1u);
    const juce::Image shot = Shot("focus-hole.png");
    ExpectNear(shot.getPixelAt(150, 130), kFocusContent, "inside");
    // The band lies outside the hole, which starts at x = 100: the pixel 2 to the left has the
    // focus colour, the pixel 6 to the left is only dimmed.
    ExpectNear(shot.getPixelAt(98, 130), juce::Colours::red, "left band");
    ExpectNear(shot.getPixelAt(150, 161), juce::Colours::red, "bottom band");
    ExpectNear(shot.getPixelAt(94, 130), Dimmed(kFocusContent), "beyond the band");
    // The corner is rounded: its very corner pixel outside the arc stays dimmed.
    ExpectNear(shot.getPixelAt(97, 97), Dimmed(kFocusContent), "rounded corner");
    EXPECT_FALSE(overlay.hitTest(150, 130));
    EXPECT_TRUE(overlay.hitTest(90, 130));

    // A ends at x = 200, exactly where B begins, so sharing an edge is enough to merge the
    // outlines. In the next step B starts at 250, and the gap of 50 pixels separates them.
    overlay.SetStepZones(
        {MakeFocusZone("A", {100, 100, 100, 60}), MakeFocusZone("B", {200, 120, 50, 60})}, {});
    EXPECT_EQ(overlay.GetOutlinePolylines().size(), 1u) << "touching zones share one outline";
    overlay.SetStepZones(
        {MakeFocusZone("A", {100, 100, 100, 60}), MakeFocusZone("B", {250, 120, 50, 60})}, {});
    EXPECT_EQ(overlay.GetOutlinePolylines().size(), 2u);
}

TEST_F(TutoFocusComponentTest, NamedZonesTallerThanTheBadgeGetOne)
{
    TutoFocusComponent& overlay = Build();
    // Only the first zone qualifies: the second is 40 high, equal to the label size and not above
    // it, and the third has no name.
    overlay.SetStepZones({MakeFocusZone("1", {100, 100, 100, 60}),
                          MakeFocusZone("2", {100, 200, 100, 40}),
                          MakeFocusZone("", {250, 100, 100, 60})},
                         {});
    EXPECT_FLOAT_EQ(overlay.GetLabelSize(), 40.0f);
    auto badges = overlay.GetBadges();
    ASSERT_EQ(badges.size(), 1u);
    // The top is 57 = 100 - 40 - 3: the zone's top less the badge's height and a gap of 3 pixels.
    EXPECT_EQ(badges[0].first, "1");
    // A square at the least, above the zone's left corner, clear of it.
    EXPECT_EQ(badges[0].second, juce::Rectangle<float>(100.0f, 57.0f, 40.0f, 40.0f));
    ExpectNear(Shot("focus-badge.png").getPixelAt(120, 62), overlay.GetFocusColour(), "badge");

    // An open popup leaves only the current zone in play. No hit test has touched a zone yet, so
    // there is none and the badge disappears.
    Find("Popup").setVisible(true);
    overlay.UpdateFocusLayout();
    EXPECT_TRUE(overlay.GetOnlyCurrentZone());
    EXPECT_TRUE(overlay.GetBadges().empty()) << "no current zone";
    EXPECT_FALSE(overlay.hitTest(450, 320)) << "the popup is clickable";
    ExpectNear(Shot("focus-popup.png").getPixelAt(450, 320), kFocusContent,
               "the popup is undimmed");
}

// The name serves three purposes: the badge's text, part of the picture's file name and, without
// its spaces, the suffix of the test's name.
struct BadgeCase
{
    const char* mName;
    juce::Rectangle<int> mZone;
};

// A short and a long name well inside the overlay, a zone at its top (no room above), and one
// at its right edge.
const BadgeCase kBadgeCases[] = {
    {"Bass", {100, 100, 100, 60}},
    {"Filter and envelope", {300, 200, 120, 80}},
    {"Library", {300, 10, 44, 44}},
    {"Reverb", {540, 300, 60, 60}},
};

class TutoBadgeTest : public TutoFocusComponentTest, public ::testing::WithParamInterface<BadgeCase>
{
};

// Checks constraints instead of exact positions, since the width depends on the font. "Library" at
// y = 10 has no room for a 40 pixel badge above it, and "Reverb" touches the right edge, so those
// badges cannot simply start above the zone's left corner and still fit.
TEST_P(TutoBadgeTest, ABadgeFitsItsNameAndSitsBesideItsZone)
{
    TutoFocusComponent& overlay = Build();
    const BadgeCase& row = GetParam();
    overlay.SetStepZones({MakeFocusZone(row.mName, row.mZone)}, {});
    const auto badges = overlay.GetBadges();
    ASSERT_EQ(badges.size(), 1u);
    const juce::Rectangle<float> badge = badges[0].second;
    // The badge's own font: the label font at the label size.
    const float text = JuceKestavoLib::AFont::GetInstance()
                           .GetFont("Inter-Regular.otf")
                           .withHeight(overlay.GetLabelSize())
                           .getStringWidthFloat(row.mName);
    EXPECT_GE(badge.getWidth(), text) << "its name fits";
    EXPECT_FLOAT_EQ(badge.getHeight(), overlay.GetLabelSize());
    EXPECT_FALSE(badge.intersects(row.mZone.toFloat())) << "the zone stays in view";
    EXPECT_TRUE(overlay.getLocalBounds().toFloat().contains(badge)) << badge.toString();
    // Allows the badge to shift sideways by at most its own width, in either direction.
    EXPECT_LE(std::abs(badge.getX() - static_cast<float>(row.mZone.getX())), badge.getWidth())
        << "beside the zone";
    const std::string file = std::string("focus-badge-") + row.mName + ".png";
    const juce::Image shot = Shot(file.c_str());
    // Samples just inside both ends, which shows that the painted badge spans the reported
    // rectangle.
    ExpectNear(
        shot.getPixelAt(static_cast<int>(badge.getX()) + 2, static_cast<int>(badge.getCentreY())),
        overlay.GetFocusColour(), "the badge's left end");
    ExpectNear(shot.getPixelAt(static_cast<int>(badge.getRight()) - 3,
                               static_cast<int>(badge.getCentreY())),
               overlay.GetFocusColour(), "the badge's right end");
}

INSTANTIATE_TEST_SUITE_P(Zones, TutoBadgeTest, ::testing::ValuesIn(kBadgeCases),
                         [](const auto& zone)
                         {
                             // GoogleTest does not accept spaces in test names, so "Filter and
                             // envelope" becomes "Filterandenvelope".
                             std::string name = zone.param.mName;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

TEST_F(TutoFocusComponentTest, HoveringALabelledZoneShowsItsLabels)
{
    TutoFocusComponent& overlay = Build();
    // One label without coordinates, which the overlay has to place from its zone, and one with a
    // design rectangle of its own.
    Label free;
    free.mText = "Turn it";
    free.mNoCoordinates = true;
    Label placed;
    placed.mDesign = {250, 150, 100, 30};
    placed.mText = "There";
    overlay.SetStepZones(
        {MakeFocusZone("A", {100, 10, 100, 60}), MakeFocusZone("B", {100, 150, 100, 60})},
        {{"A", {free}}, {"B", {placed}}});
    EXPECT_FALSE(overlay.GetShowLabels());
    // The hit test is what moves the hover state: it makes the zone under the point current, so
    // the checks below depend on this call coming first.
    EXPECT_FALSE(overlay.hitTest(150, 40)) << "the zone is a hole";
    EXPECT_TRUE(overlay.GetShowLabels());
    EXPECT_EQ(overlay.GetCurrentZoneName(), "A");
    const Label& shown = overlay.GetLabels().at("A")[0];
    EXPECT_EQ(shown.mRectangle.getX(), 100);
    EXPECT_EQ(shown.mRectangle.getWidth(), 100);
    // Zone A ends at 10 + 60 = 70 and the label starts 20 pixels below that, taking over the
    // zone's left edge and width.
    EXPECT_EQ(shown.mRectangle.getY(), 70 + 20) << "below the zone at the top";
    EXPECT_GT(shown.mRectangle.getHeight(), 0);
    // Shrunk by a pixel so that only the label's interior has to be free of dimming, not its
    // border.
    EXPECT_FALSE(overlay.GetDimRegion().containsRectangle(shown.mRectangle.reduced(1)));
    ExpectNear(Shot("focus-label.png").getPixelAt(102, shown.mRectangle.getCentreY()),
               overlay.GetFocusColour(), "label");
    // This point lies in neither zone, so the same call that reports a hit also clears the hover
    // state.
    EXPECT_TRUE(overlay.hitTest(300, 250));
    EXPECT_FALSE(overlay.GetShowLabels()) << "left the zone";
}

TEST_F(TutoFocusComponentTest, ScrollingTheViewportMovesTheZonesWithIt)
{
    TutoFocusComponent& overlay = Build();
    SmartComponent& box = Find("Box");
    // A belongs to the viewport and moves with its content. The second zone is placed from its
    // parent: Box starts at y = 100 and the offset adds 30, while the design height of 200 would
    // run far past the box's bottom at 180.
    overlay.SetStepZones({MakeFocusZone("A", {100, 150, 100, 60}),
                          MakeFocusZone("Boxed", {420, 0, 60, 200}, "Box", &box, 30)},
                         {});
    View().GetViewport().setViewPosition(0, 100);
    overlay.UpdateFocusLayout();
    EXPECT_EQ(overlay.GetZones()[0].mScaled.getY(), 50);
    EXPECT_EQ(overlay.GetScrollReference(), 100);
    View().GetViewport().setViewPosition(0, 120);
    overlay.UpdateFocusLayout();
    // The second scroll checks that the position comes from the design rectangle and the total
    // scroll, 150 - 120 = 30, and not from the previous result, which would give 50 - 120.
    EXPECT_EQ(overlay.GetZones()[0].mScaled.getY(), 30);
    const juce::Rectangle<int> boxed = overlay.GetZones()[1].mScreen;
    EXPECT_EQ(boxed.getY(), 130) << "the parent's top + offset";
    EXPECT_EQ(boxed.getBottom(), 180) << "cut at the parent's bottom";
}

TEST_F(TutoFocusComponentTest, TheViewportsScrollSignalRunsTheLayout)
{
    TutoFocusComponent& overlay = Build();
    overlay.SetStepZones({MakeFocusZone("A", {100, 150, 100, 60})}, {});
    EXPECT_EQ(overlay.GetViewport(), &View());
    View().GetViewport().setViewPosition(0, 40);
    // UpdateFocusLayout is deliberately not called here; the message loop runs briefly so that the
    // viewport's notification can be delivered. The zone then has to sit at 150 - 40 = 110.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(overlay.GetZones()[0].mScaled.getY(), 110);
    EXPECT_EQ(overlay.GetScrollReference(), 40);
}

TEST_F(TutoFocusComponentTest, TheLabelTextIsBlackOnBrightFocusColours)
{
    const struct
    {
        const char* mColour;
        juce::Colour mText;
    } rows[] = {{"#FFFFFFFF", juce::Colours::black},
                {"#FF0000FF", juce::Colours::white},
                {"#FFFFFF00", juce::Colours::black}};

    for (const auto& row : rows)
    {
        // Fetched anew in each round, because Build destroys the overlay of the round before.
        TutoFocusComponent& overlay =
            Build(std::string(R"(viewport="View" focus-color=")") + row.mColour + "\"");
        EXPECT_EQ(overlay.GetLabelTextColour(), row.mText) << row.mColour;
    }
}

TEST_F(TutoFocusComponentTest, HidingTheOverlayGivesTheKeyboardItsColourBack)
{
    TutoFocusComponent& overlay = Build();
    // The reference is kept across the hiding, so both checks look at the same background. Build
    // has already shown the overlay, which is why the dim colour is in place from the start.
    auto& background = Find("Keyboard").GetCurrentDrawable().GetBackground();
    EXPECT_EQ(background.GetColour(), overlay.GetDimColour());
    overlay.setVisible(false);
    EXPECT_EQ(background.GetColour(), kKeyboard);
}

TEST_F(TutoFocusComponentTest, TheWheelScrollsTheViewportsContent)
{
    TutoFocusComponent& overlay = Build();
    juce::MouseWheelDetails wheel{};
    // A negative delta scrolls down in JUCE, and the view starts at the top, so any reaction shows
    // as a position above 0.
    wheel.deltaY = -1.0f;
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(),
                                 {100.0f, 100.0f}, {}, {}, {}, {}, {}, {}, &overlay, &overlay,
                                 juce::Time::getCurrentTime(), {100.0f, 100.0f},
                                 juce::Time::getCurrentTime(), 1, false);
    overlay.mouseWheelMove(event, wheel);
    EXPECT_GT(View().GetViewport().getViewPositionY(), 0);
}

TEST_F(TutoFocusComponentTest, AViewportTornDownFirstLeavesTheOverlayWithoutIt)
{
    TutoFocusComponent& overlay = Build();
    // The viewport dies while the overlay lives on, so the overlay must let go of its pointer
    // during the deletion and not at the next layout.
    mRoot.DeleteSmartChild(&View());
    EXPECT_EQ(overlay.GetViewport(), nullptr);
    // The layout and the wheel event below have no expectations of their own; the test passes if
    // both cope with the missing viewport.
    overlay.UpdateFocusLayout();
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -1.0f;
    const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(),
                                 {100.0f, 100.0f}, {}, {}, {}, {}, {}, {}, &overlay, &overlay,
                                 juce::Time::getCurrentTime(), {100.0f, 100.0f},
                                 juce::Time::getCurrentTime(), 1, false);
    overlay.mouseWheelMove(event, wheel);
}

TEST_F(TutoFocusComponentTest, FocusedComponentsAreHolesAndDropOutWhenDeleted)
{
    TutoFocusComponent& overlay = Build();
    SmartComponent& box = Find("Box");
    overlay.SetFocusComponents({&box, &Find("Popup")});
    EXPECT_TRUE(overlay.GetHoles().containsRectangle({420, 100, 60, 80}));
    // The overlay listens to each focused component it tracks; the listener entry is checked here
    // because the deletion below relies on the overlay learning of it.
    EXPECT_EQ(box.GetListeners().count(&overlay), 1u);
    // The reference to the box dangles from here on, so the remaining checks use its former bounds
    // as plain numbers.
    mRoot.DeleteSmartChild(&box);
    overlay.UpdateFocusLayout();
    EXPECT_FALSE(overlay.GetHoles().containsRectangle({420, 100, 60, 80}));
}

TEST_F(TutoFocusComponentTest, ZonesOffTheOverlayOrEmptyGiveNoHole)
{
    TutoFocusComponent& overlay = Build();
    std::vector<Zone> zones{MakeFocusZone("Out", {2000, 2000, 50, 50}),
                            MakeFocusZone("Zero", {10, 10, 0, 0}),
                            MakeFocusZone("Neg", {10, 10, -20, 30})};
    // Mixes many small overlapping zones with the invalid ones: x wraps at 380 and y at 250, so i
    // = 55 gives {5, 225, 5, 5}, and all of them stay within the viewport's area.
    for (int i = 0; i < 3000; ++i)
    {
        zones.push_back(MakeFocusZone("Z", {(i * 7) % 380, 10 + (i * 13) % 250, 5, 5}));
    }
    overlay.SetStepZones(zones, {});
    EXPECT_FALSE(overlay.GetHoles().isEmpty());
    overlay.SetStepZones({zones[0], zones[1], zones[2]}, {});
    // With only invalid zones left, the side panel remains as the single hole. It reaches the
    // overlay's top and right edges, so the 4 pixel margin of zone holes does not apply to it.
    EXPECT_TRUE(overlay.GetHoles().containsRectangle({500, 0, 100, 300}));
    EXPECT_EQ(overlay.GetHoles().getNumRectangles(), 1) << "only the side panel";
    EXPECT_TRUE(overlay.GetOutlinePolylines().empty());
}

TEST_F(TutoFocusComponentTest, AViewportThatCannotBeFollowedFailsTheBuild)
{
    try
    {
        // Throws out of the build and leaves a partly built tree behind, which the next call of
        // Build clears away.
        Build(R"(viewport="Nowhere")");
        ADD_FAILURE() << "built";
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Focus: viewport comp Nowhere not found."),
                  std::string::npos)
            << error.what();
    }
    // A component that exists but is no zoomable does not fail the build; the overlay just has no
    // viewport to follow.
    TutoFocusComponent& overlay = Build(R"(viewport="Box")");
    EXPECT_EQ(overlay.GetViewport(), nullptr) << "not a zoomable";
}

TEST(FlattenPathToPolylinesTest, AClosedSquareIsOnePolylineEndingWhereItStarts)
{
    juce::Path square;
    square.addRectangle(10.0f, 10.0f, 20.0f, 20.0f);
    const auto polylines = JuceKestavoLib::FlattenPathToPolylines(square, 0.6f);
    ASSERT_EQ(polylines.size(), 1u);
    // Four corners plus the repeated starting point make at least five points, and the repeat is
    // what closes the line when it is drawn.
    ASSERT_GE(polylines[0].size(), 5u);
    EXPECT_EQ(polylines[0].front(), polylines[0].back());
    EXPECT_TRUE(JuceKestavoLib::FlattenPathToPolylines(juce::Path(), 0.6f).empty());
}
} // namespace
} // namespace Kestavo::TutorialsTest
