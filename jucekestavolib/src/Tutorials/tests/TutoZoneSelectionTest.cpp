/*
 * Exercises TutoZoneSelection, an overlay on which rectangular zones are drawn, moved, resized,
 * named and deleted with the mouse above a scrolling view. The fixture calls the mouse handlers
 * directly with events it makes itself, and a callback answers the popup menu at once, so nothing
 * waits for a user. Results are read from the zone list, the drag mode and the anchor, or from a
 * software picture of the root. Zones are kept in the coordinates of the scrolled content, so the
 * scroll position separates a zone's rectangle from where it shows. The fixture's pointer to the
 * widget must be cleared whenever a test destroys the widget early.
 */
#include "Tutorials/TutoZoneSelection.h"

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "TutoTestPictures.h"
#include "Tutorials/TutorialWidgets.h"
#include "graphics/GLRenderContext.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/frame/FrameWidgets.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TutorialsTest
{
namespace
{
using JuceKestavoLib::TutoZone;
using JuceKestavoLib::TutoZoneSelection;
using JuceKestavoLib::ZoomableComponent;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using TutoTest::ExpectNear;
using Area = TutoZoneSelection::ZoneArea;
using Mode = TutoZoneSelection::DragMode;

// The same grey as the bg-color of "Content" in Build. The pixel checks expect it wherever a zone
// leaves the content undimmed.
const juce::Colour kZoneContent(0xFF808080);

// Gives both rectangles the same value, which fits render scale 1. At scale 2 the displayed one
// would be twice the other.
TutoZone MakeTutoZone(juce::Rectangle<int> displayed, const std::string& id = {})
{
    TutoZone zone;
    zone.mRectangle = displayed;
    zone.mScaledRectangle = displayed;
    zone.mName = id;
    return zone;
}

/**
 * A root of 400 x 300 built by the UI builder with the display, frame and tutorial widgets: a
 * viewport "View" over 1200 pixels of grey content, a label, and the zone selection "Zones"
 * over the viewport. Painted in software; mouse events made as JUCE delivers them.
 */
class TutoZoneSelectionTest : public ::testing::Test
{
protected:
    TutoZoneSelectionTest()
    {
        TestSupport::PrepareTestDisplay();
        mRoot.setBounds(0, 0, 400, 300);
        mRoot.setVisible(true);
    }

    // mSelection is null here when a test has already lost its widget. Otherwise the context is
    // taken from the widget before the widget is deleted.
    ~TutoZoneSelectionTest() override
    {
        if (mSelection != nullptr)
        {
            mSelection->SetGLContext(nullptr);
        }
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // The attributes are pasted into the element of "Zones", so a test can name another viewport
    // or none. "Label" exists to be a component that is not zoomable. Each call deletes the
    // widgets of the call before, and mSelection is set again only if the build succeeds.
    TutoZoneSelection& Build(const std::string& attributes = R"(viewport="View")")
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        JuceKestavoLib::RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterTutorialWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build(R"(<gui>
            <zoomablecomponent title="View" x="0" y="0" w="400" h="300" attached_comp="Content"
                               show-scrollbar="vertical" scroll-x-on-drag="false">
              <component title="Content" x="0" y="0" w="400" h="1200" bg-color="#FF808080"/>
            </zoomablecomponent>
            <component title="Label" x="0" y="0" w="10" h="10"/>
            <tuto_zones_selection title="Zones" x="0" y="0" w="400" h="300" )" +
                        attributes + "/></gui>");
        mSelection = dynamic_cast<TutoZoneSelection*>(mBuilder->Find("Zones"));
        if (mSelection == nullptr)
        {
            throw std::runtime_error("no zone selection");
        }
        // Lays the view out before a test scrolls it. With 1200 pixels of content in a height of
        // 300, it can scroll from 0 to 900.
        View().resized();
        mSelection->SetMenuChooser([this](const juce::PopupMenu& menu) { return Choose(menu); });
        return *mSelection;
    }

    // Looked up at each call because Build replaces the component. The cast to a reference throws
    // if "View" is of another type.
    ZoomableComponent& View() { return dynamic_cast<ZoomableComponent&>(*mBuilder->Find("View")); }

    /** Answers the menu with the item whose text the test set (0: dismissed). */
    int Choose(const juce::PopupMenu& menu)
    {
        ++mMenusShown;
        // Runs while the widget is still waiting for the menu's answer, so a test can replace the
        // zones or delete the widget in the middle of a press.
        if (mDuringMenu)
        {
            mDuringMenu();
        }
        // The true makes the iterator go down into submenus. Entries that only open a submenu are
        // passed over below, since they are no choice themselves.
        for (juce::PopupMenu::MenuItemIterator items(menu, true); items.next();)
        {
            const juce::PopupMenu::Item& item = items.getItem();
            if (item.subMenu == nullptr && item.text.toStdString() == mAnswer)
            {
                return item.itemID;
            }
        }
        return 0;
    }

    // Both positions are relative to the selection widget. The last argument tells JUCE whether
    // the mouse was dragged, which here means that it is no longer where it was pressed.
    juce::MouseEvent Event(juce::Point<int> at, juce::ModifierKeys mods,
                           juce::Point<int> downAt) const
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(),
                                mods, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f,
                                0.0f, mSelection, mSelection, juce::Time::getCurrentTime(),
                                downAt.toFloat(), juce::Time::getCurrentTime(), 1, at != downAt);
    }

    /** A press, drags through the path and a release, with the button held. */
    void Gesture(const std::vector<juce::Point<int>>& path,
                 juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        // The path must hold at least one point. With exactly one, the gesture is a press and a
        // release without any drag.
        const juce::Point<int> down = path.front();
        mSelection->mouseDown(Event(down, button, down));
        for (size_t i = 1; i < path.size(); ++i)
        {
            mSelection->mouseDrag(Event(path[i], button, down));
        }
        mSelection->mouseUp(Event(path.back(), button, down));
    }

    // Moves the mouse there with no button held. A MouseCursor does not tell its type, so it is
    // compared with each cursor the widget is expected to show. ParentCursor stands for anything
    // else.
    juce::MouseCursor::StandardCursorType CursorAt(juce::Point<int> at)
    {
        mSelection->mouseMove(Event(at, {}, at));
        const juce::MouseCursor cursor = mSelection->getMouseCursor();
        for (const auto type :
             {juce::MouseCursor::NormalCursor, juce::MouseCursor::DraggingHandCursor,
              juce::MouseCursor::LeftEdgeResizeCursor, juce::MouseCursor::RightEdgeResizeCursor,
              juce::MouseCursor::TopEdgeResizeCursor, juce::MouseCursor::BottomEdgeResizeCursor})
        {
            if (cursor == juce::MouseCursor(type))
            {
                return type;
            }
        }
        return juce::MouseCursor::ParentCursor;
    }

    juce::Image Shot(const char* fileName) { return TutoTest::Shot(mRoot, fileName); }

    // The overlay is black with an alpha of 125 out of 255, so the grey of 128 becomes about 128 *
    // 130 / 255 = 65.
    static juce::Colour Dimmed(juce::Colour content)
    {
        return content.overlaidWith(juce::Colour::fromRGBA(0, 0, 0, 125));
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    // Declared before mRoot, so it is destroyed after the components that may still point to it.
    JuceKestavoLib::GLRenderContext mContext;
    TestSupport::LogCapture mLog;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    // Not owned: the widget is a child of mRoot. It has to be null whenever that widget is gone,
    // because the destructor calls through it.
    TutoZoneSelection* mSelection = nullptr;
    std::string mAnswer;
    std::function<void()> mDuringMenu;
    int mMenusShown = 0;
};

// One drag in widget pixels with the zone it must give: mRectangle is the zone at scale 1,
// mDisplayed the same zone at mScale. Both include the scroll position.
struct DrawCase
{
    juce::Point<int> mFrom;
    juce::Point<int> mTo;
    float mScale;
    int mScroll;
    juce::Rectangle<int> mRectangle;
    juce::Rectangle<int> mDisplayed;
};

class TutoZoneDrawTest : public TutoZoneSelectionTest,
                         public ::testing::WithParamInterface<DrawCase>
{
};

TEST_P(TutoZoneDrawTest, ALeftDragAwayFromTheZonesMakesOne)
{
    const DrawCase& row = GetParam();
    TutoZoneSelection& selection = Build();
    mContext.SetRenderScale(row.mScale);
    selection.SetGLContext(&mContext);
    View().GetViewport().setViewPosition(0, row.mScroll);
    // A viewport limits the position it is given, so this makes sure that the scroll was really
    // applied before the result is judged.
    ASSERT_EQ(selection.GetScrollPosition(), row.mScroll);
    const juce::Point<int> middle = (row.mFrom + row.mTo) / 2;
    Gesture({row.mFrom, middle, row.mTo});
    ASSERT_EQ(selection.GetZones().size(), 1u);
    const TutoZone& zone = selection.GetZones()[0];
    EXPECT_EQ(zone.mRectangle, row.mRectangle);
    EXPECT_EQ(zone.mScaledRectangle, row.mDisplayed);
    EXPECT_TRUE(zone.mName.empty());
    EXPECT_TRUE(zone.mParentName.empty());
    EXPECT_EQ(zone.mOffsetY, 0);
    EXPECT_EQ(zone.mParent, nullptr);
    // Making the zone uses up the anchor, whereas a press released on the spot keeps it.
    EXPECT_FALSE(selection.GetAnchor().has_value());
    EXPECT_EQ(selection.GetDragMode(), Mode::kNone);
}

// Rows two and three drag towards the left or upwards and must still give a positive size. At
// scale 2 the stored zone is halved. In the fifth row a drag of 101 x 51 gives 50.5 x 25.5, stored
// as 51 x 26, so the displayed zone is 102 x 52 and slightly larger than what was drawn.
const DrawCase kDrawCases[] = {
    {{10, 10}, {110, 60}, 1.0f, 0, {10, 10, 100, 50}, {10, 10, 100, 50}},
    {{110, 60}, {10, 10}, 1.0f, 0, {10, 10, 100, 50}, {10, 10, 100, 50}},
    {{10, 60}, {110, 10}, 1.0f, 0, {10, 10, 100, 50}, {10, 10, 100, 50}},
    {{10, 10}, {110, 60}, 2.0f, 0, {5, 5, 50, 25}, {10, 10, 100, 50}},
    {{10, 10}, {111, 61}, 2.0f, 0, {5, 5, 51, 26}, {10, 10, 102, 52}},
    // Drawn on the scrolled view: the zone lies where the content is.
    {{10, 10}, {110, 60}, 1.0f, 100, {10, 110, 100, 50}, {10, 110, 100, 50}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TutoZoneDrawTest, ::testing::ValuesIn(kDrawCases));

// A zone takes a left button released away from where it was pressed. Either condition alone is
// not enough, and both are tried here.
TEST_F(TutoZoneSelectionTest, APressAndReleaseAtOnePointMakesNoZone)
{
    TutoZoneSelection& selection = Build();
    Gesture({{50, 50}});
    EXPECT_TRUE(selection.GetZones().empty());
    ASSERT_TRUE(selection.GetAnchor().has_value()) << "kept until the next press";
    EXPECT_EQ(*selection.GetAnchor(), juce::Point<int>(50, 50));
    // A right release away from the anchor makes none either.
    Gesture({{50, 50}, {90, 90}}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(selection.GetZones().empty());
}

TEST_F(TutoZoneSelectionTest, EdgesResizeAndTheBodyMovesTheZone)
{
    TutoZoneSelection& selection = Build();
    selection.SetZones({MakeTutoZone({100, 100, 80, 60})});
    // 3 pixels above the top edge, inside the width.
    Gesture({{140, 97}, {140, 120}, {140, 200}});
    // The top edge was dragged by 200 - 97 = 103, so y goes from 100 to 203. The height would be
    // 60 - 103, which is held at 0.
    EXPECT_EQ(selection.GetZones()[0].mScaledRectangle, juce::Rectangle<int>(100, 203, 80, 0))
        << "past the bottom: h stays 0 while y follows";
    EXPECT_EQ(selection.GetDragMode(), Mode::kNone);

    selection.SetZones({MakeTutoZone({100, 100, 80, 60})});

    // The rows build on each other: each starts from the zone the row before left behind, so their
    // order matters. The move by (10, -5) gives 110, 95. Pulling the left edge by 10 then raises x
    // to 120 and cuts the width from 91 to 81. In the last row the left edge moves by 194, so x
    // becomes 314 and the width stops at 0.
    const struct
    {
        juce::Point<int> mFrom;
        juce::Point<int> mTo;
        juce::Rectangle<int> mResult;
    } rows[] = {
        {{140, 130}, {150, 125}, {110, 95, 80, 60}}, // body: moved
        {{191, 120}, {202, 120}, {110, 95, 91, 60}}, // right edge
        {{150, 158}, {150, 170}, {110, 95, 91, 72}}, // bottom edge
        {{106, 120}, {116, 120}, {120, 95, 81, 72}}, // left edge
        {{150, 93}, {150, 76}, {120, 78, 81, 89}},   // top edge, up
        {{118, 120}, {312, 120}, {314, 78, 0, 89}},  // left edge past the right: w stays 0
    };

    for (const auto& row : rows)
    {
        // The stop halfway checks that several drag steps add up to the same result as the whole
        // distance.
        Gesture({row.mFrom, (row.mFrom + row.mTo) / 2, row.mTo});
        EXPECT_EQ(selection.GetZones()[0].mScaledRectangle, row.mResult) << row.mFrom.toString();
    }
    EXPECT_EQ(selection.GetZones().size(), 1u) << "no zone drawn by the edits";
}

// At (102, 102) the top band, y 95 to 105, and the left band, x 95 to 105, both hold the point.
// The body does not, as it starts at y 105. The cursor shows the left edge there while a press
// takes the top one, so changing either order of tests breaks this row.
TEST_F(TutoZoneSelectionTest, TheCursorTestsTheLeftEdgeBeforeTheTopOneAndThePressTheOtherWay)
{
    TutoZoneSelection& selection = Build();
    selection.SetZones({MakeTutoZone({100, 100, 80, 60})});

    const struct
    {
        juce::Point<int> mAt;
        juce::MouseCursor::StandardCursorType mCursor;
        Mode mPressed;
    } rows[] = {
        {{140, 130}, juce::MouseCursor::DraggingHandCursor, Mode::kMove},
        {{182, 130}, juce::MouseCursor::RightEdgeResizeCursor, Mode::kRightEdge},
        {{140, 163}, juce::MouseCursor::BottomEdgeResizeCursor, Mode::kBottomEdge},
        {{140, 96}, juce::MouseCursor::TopEdgeResizeCursor, Mode::kTopEdge},
        {{97, 130}, juce::MouseCursor::LeftEdgeResizeCursor, Mode::kLeftEdge},
        // The corner where the top and left areas meet.
        {{102, 102}, juce::MouseCursor::LeftEdgeResizeCursor, Mode::kTopEdge},
        {{50, 50}, juce::MouseCursor::NormalCursor, Mode::kNone},
    };

    for (const auto& row : rows)
    {
        EXPECT_EQ(CursorAt(row.mAt), row.mCursor) << row.mAt.toString();
        selection.mouseDown(Event(row.mAt, juce::ModifierKeys::leftButtonModifier, row.mAt));
        EXPECT_EQ(selection.GetDragMode(), row.mPressed) << row.mAt.toString();
        // A zone is being edited exactly when the press caught a body or an edge. The press at
        // (50, 50) catches neither.
        EXPECT_EQ(selection.GetEditedZone().has_value(), row.mPressed != Mode::kNone);
        selection.mouseUp(Event(row.mAt, juce::ModifierKeys::leftButtonModifier, row.mAt));
        // Going to an empty spot must bring back the normal cursor, so no row can pass on the
        // cursor left by the one before.
        EXPECT_EQ(CursorAt({350, 250}), juce::MouseCursor::NormalCursor);
    }
}

TEST_F(TutoZoneSelectionTest, TheAreasFollowTheScrollAndHugeZonesDoNotOverflow)
{
    // At scroll 100 this zone shows at y 100. Its body leaves out 5 pixels at the top and the
    // bottom, giving y 105 and height 40. Each edge band is 10 wide and centred on its edge, so
    // the right one, at 110, runs from 105 to 115.
    const juce::Rectangle<int> zone(10, 200, 100, 50);
    EXPECT_EQ(TutoZoneSelection::GetZoneArea(zone, 100, Area::kBody),
              juce::Rectangle<int>(10, 105, 100, 40));
    EXPECT_EQ(TutoZoneSelection::GetZoneArea(zone, 100, Area::kRightEdge),
              juce::Rectangle<int>(105, 100, 10, 50));
    EXPECT_EQ(TutoZoneSelection::GetZoneArea(zone, 100, Area::kBottomEdge),
              juce::Rectangle<int>(10, 145, 100, 10));
    EXPECT_EQ(TutoZoneSelection::GetZoneArea(zone, 100, Area::kTopEdge),
              juce::Rectangle<int>(10, 95, 100, 10));
    EXPECT_EQ(TutoZoneSelection::GetZoneArea(zone, 100, Area::kLeftEdge),
              juce::Rectangle<int>(5, 100, 10, 50));
    // A height of 6 less 5 at both ends would be negative and is held at 0, so so small a zone
    // cannot be caught by its body.
    EXPECT_EQ(TutoZoneSelection::GetZoneArea({0, 0, 6, 6}, 0, Area::kBody),
              juce::Rectangle<int>(0, 5, 6, 0));
    // Here x plus the width is above the int range and y minus the scroll is below it. Sums that
    // wrapped round could place the zone over the point by mistake.
    const juce::Rectangle<int> huge(2147483600, -2147483647, 2147483647, 2147483647);
    EXPECT_FALSE(TutoZoneSelection::IsInZoneArea(huge, 2147483647, Area::kBody, {10, 10}));
    // The zone starts at the smallest int, and its right edge is at -1, so the band from -6 to 4
    // holds x -5. That smallest value is written as a subtraction because 2147483648 does not fit
    // an int.
    EXPECT_TRUE(
        TutoZoneSelection::IsInZoneArea({-2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647},
                                        0, Area::kRightEdge, {-5, -100}));

    TutoZoneSelection& selection = Build();
    selection.SetZones({MakeTutoZone(huge), MakeTutoZone({-5000, -5000, -100, 99999999})});
    Gesture({{1, 1}, {2000000000, 2000000000}});
    for (int i = 0; i < 3; ++i)
    {
        selection.mouseMove(Event({i * 100, i * 100}, {}, {}));
    }
    // The press at (1, 1) must miss both extreme zones and draw a third, even with a release two
    // thousand million pixels away.
    EXPECT_EQ(selection.GetZones().size(), 3u);
}

TEST_F(TutoZoneSelectionTest, TheMenuGivesIdsRemovesIdsAndDeletesZones)
{
    TutoZoneSelection& selection = Build();
    selection.SetZones({MakeTutoZone({10, 10, 100, 50}), MakeTutoZone({10, 100, 100, 50})});
    const juce::Point<int> second(60, 125);
    mAnswer = "7";
    Gesture({second}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(selection.GetZones()[1].mName, "7");
    EXPECT_TRUE(selection.GetZones()[0].mName.empty());
    EXPECT_FALSE(selection.GetAnchor().has_value()) << "the menu finished the press";
    const juce::Image shot = Shot("zones-id.png");
    ExpectNear(shot.getPixelAt(12, 102), juce::Colours::red, "id square");
    ExpectNear(shot.getPixelAt(10 + 38, 102), juce::Colours::red, "40 pixels wide");
    // The square covers x 10 to 49, so 48 is still red, while 55 lies beside it and shows the
    // content undimmed.
    ExpectNear(shot.getPixelAt(10 + 45, 130), kZoneContent, "inside the zone, beside the square");
    // Where the strokes fall depends on the font, so the whole square is searched for one dark
    // pixel. Pure red has full brightness and cannot pass for black.
    bool black = false;
    for (int x = 10; x < 50 && !black; ++x)
    {
        for (int y = 100; y < 140 && !black; ++y)
        {
            black = shot.getPixelAt(x, y).getBrightness() < 0.1f;
        }
    }
    EXPECT_TRUE(black) << "the id in black";
    // The square is 40 pixels at render scale 1: 80 at scale 2.
    mContext.SetRenderScale(2.0f);
    selection.SetGLContext(&mContext);
    const juce::Image scaled = Shot("zones-id-scale2.png");
    ExpectNear(scaled.getPixelAt(10 + 78, 100 + 40), juce::Colours::red, "80 pixels wide");
    // This point is at y 178, below the zone's bottom edge at 150: the square keeps its full 80
    // pixels even where it is taller than the zone.
    ExpectNear(scaled.getPixelAt(10 + 45, 100 + 78), juce::Colours::red, "80 pixels high");
    selection.SetGLContext(nullptr);

    // "None" takes away the id but leaves the zone, while "Delete" further down removes the zone
    // itself.
    mAnswer = "None";
    Gesture({second}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(selection.GetZones()[1].mName.empty());
    mAnswer = "Delete";
    Gesture({second}, juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ(selection.GetZones().size(), 1u);
    EXPECT_EQ(selection.GetZones()[0].mScaledRectangle, juce::Rectangle<int>(10, 10, 100, 50));
    // Outside every body: no menu, the press is an anchor.
    mMenusShown = 0;
    Gesture({{300, 250}}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(mMenusShown, 0);
    EXPECT_TRUE(selection.GetAnchor().has_value());
}

TEST_F(TutoZoneSelectionTest, ADismissedMenuGoesOnWithTheNextZoneUnderThePress)
{
    TutoZoneSelection& selection = Build();
    // The zones overlap, and (80, 80) lies in the bodies of both, so the first dismissed menu must
    // be followed by one for the second zone.
    selection.SetZones({MakeTutoZone({10, 10, 100, 100}), MakeTutoZone({50, 50, 100, 100})});
    mAnswer = "";
    Gesture({{80, 80}}, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(mMenusShown, 2);
    EXPECT_TRUE(selection.GetAnchor().has_value()) << "no zone finished the press";
}

TEST_F(TutoZoneSelectionTest, ZonesReplacedOrTheWidgetDeletedMeanwhileEndTheEdit)
{
    TutoZoneSelection& selection = Build();
    selection.SetZones({MakeTutoZone({10, 10, 100, 50}), MakeTutoZone({10, 100, 100, 50})});
    // Another step selected while the menu is open: the choice is not applied.
    mAnswer = "Delete";
    // The menu was opened for the second of two zones, and the list now holds only one. Applying
    // the choice by position would reach past the end, and the new zone must not be deleted in its
    // place.
    mDuringMenu = [&] { selection.SetZones({MakeTutoZone({200, 200, 10, 10})}); };
    Gesture({{60, 125}}, juce::ModifierKeys::rightButtonModifier);
    mDuringMenu = nullptr;
    ASSERT_EQ(selection.GetZones().size(), 1u);
    EXPECT_EQ(selection.GetZones()[0].mScaledRectangle, juce::Rectangle<int>(200, 200, 10, 10));

    // Another step selected in the middle of a move.
    selection.SetZones({MakeTutoZone({10, 10, 100, 50})});
    const juce::Point<int> down(60, 30);
    const auto left = juce::ModifierKeys::leftButtonModifier;
    selection.mouseDown(Event(down, left, down));
    selection.mouseDrag(Event({70, 30}, left, down));
    // The zone being moved disappears between two drags. The remaining drag and the release must
    // neither touch it nor draw a new one.
    selection.SetZones({});
    selection.mouseDrag(Event({90, 30}, left, down));
    selection.mouseUp(Event({90, 30}, left, down));
    EXPECT_TRUE(selection.GetZones().empty());

    // The widget deleted from its own menu.
    selection.SetZones({MakeTutoZone({10, 10, 100, 50})});
    mDuringMenu = [&] { mRoot.DeleteAllSmartChildren(); };
    // Only the press is sent: Gesture would go on to call mouseUp on the widget that its own menu
    // has just deleted.
    selection.mouseDown(Event({60, 30}, juce::ModifierKeys::rightButtonModifier, {60, 30}));
    mSelection = nullptr;
}

TEST_F(TutoZoneSelectionTest, EverythingButTheZonesIsDimmedAndTheZonesHaveRedEdges)
{
    TutoZoneSelection& selection = Build();
    juce::Image shot = Shot("zones-none.png");
    for (const juce::Point<int> at : {juce::Point<int>(5, 5), {200, 150}, {350, 290}})
    {
        ExpectNear(shot.getPixelAt(at.x, at.y), Dimmed(kZoneContent), at.toString().toStdString());
    }
    EXPECT_TRUE(selection.ComputePicture().mEdges.empty());

    selection.SetZones({MakeTutoZone({100, 150, 100, 60})});
    shot = Shot("zones-one.png");
    ExpectNear(shot.getPixelAt(150, 180), kZoneContent, "inside");
    ExpectNear(shot.getPixelAt(150, 150), juce::Colours::red, "top edge");
    ExpectNear(shot.getPixelAt(150, 210), juce::Colours::red, "bottom edge");
    ExpectNear(shot.getPixelAt(100, 180), juce::Colours::red, "left edge");
    ExpectNear(shot.getPixelAt(200, 180), juce::Colours::red, "right edge");
    // Four pixels above the top edge is already dimmed, although a press there would still catch
    // the edge: the red line is thinner than the band that reacts to the mouse.
    ExpectNear(shot.getPixelAt(150, 146), Dimmed(kZoneContent), "above the band");

    // The zone stays with the content: after scrolling by 100 its top edge shows at 50 and its
    // bottom at 110, so y 180 is dimmed again.
    View().GetViewport().setViewPosition(0, 100);
    shot = Shot("zones-scrolled.png");
    ExpectNear(shot.getPixelAt(150, 50), juce::Colours::red, "100 pixels higher");
    ExpectNear(shot.getPixelAt(150, 80), kZoneContent, "inside, scrolled");
    ExpectNear(shot.getPixelAt(150, 180), Dimmed(kZoneContent), "where it was");
}

TEST_F(TutoZoneSelectionTest, ThePictureIsClippedToTheWidgetWhateverTheZones)
{
    TutoZoneSelection& selection = Build();
    // The first zone lies wholly outside the widget, the second runs far past its right and
    // bottom, the third has a negative height and the fourth lies below what is visible.
    selection.SetZones({MakeTutoZone({-100, -100, 50, 50}),
                        MakeTutoZone({350, 250, 2147483647, 2147483647}),
                        MakeTutoZone({-2147483647 - 1, 20, 2147483647, -40}),
                        MakeTutoZone({50, 2147483600, 10, 10})});
    const TutoZoneSelection::Picture picture = selection.ComputePicture();
    const juce::Rectangle<int> bounds(0, 0, 400, 300);
    juce::RectangleList<int> dimmed;
    for (const auto& r : picture.mDimmed)
    {
        EXPECT_TRUE(bounds.contains(r)) << r.toString();
        dimmed.add(r);
    }
    for (const auto& r : picture.mEdges)
    {
        EXPECT_TRUE(bounds.contains(r)) << r.toString();
    }
    // Only the second zone shows, as the corner of 50 x 50 left between (350, 250) and (400, 300).
    // Everything left of it must be dimmed, and no dimming may enter the corner.
    EXPECT_TRUE(dimmed.containsRectangle({0, 0, 350, 300}));
    EXPECT_FALSE(dimmed.intersectsRectangle({350, 250, 50, 50}));
    Shot("zones-clipped.png");
}

TEST_F(TutoZoneSelectionTest, TheWheelScrollsTheViewportsContent)
{
    TutoZoneSelection& selection = Build();
    juce::MouseWheelDetails wheel{};
    // A negative deltaY turns the wheel down, so the view's position has to grow from 0.
    wheel.deltaY = -1.0f;
    selection.mouseWheelMove(Event({100, 100}, {}, {100, 100}), wheel);
    EXPECT_GT(View().GetViewport().getViewPositionY(), 0);
}

TEST_F(TutoZoneSelectionTest, TheViewportIsAZoomableOrNone)
{
    TutoZoneSelection& followed = Build();
    EXPECT_EQ(followed.GetViewport(), &View());

    TutoZoneSelection& label = Build(R"(viewport="Label")");
    EXPECT_EQ(label.GetViewport(), nullptr);
    EXPECT_TRUE(mLog.Contains("common", LogLevel::Warning,
                              "The main viewport of this plugin is not a zoomable component."));
    // The view is scrolled, but this selection does not follow it, so its own scroll position has
    // to stay at 0.
    View().GetViewport().setViewPosition(0, 100);
    EXPECT_EQ(label.GetScrollPosition(), 0);
    const TutoZoneSelection::Picture whole = label.ComputePicture();
    ASSERT_EQ(whole.mDimmed.size(), 1u);
    EXPECT_EQ(whole.mDimmed[0], juce::Rectangle<int>(0, 0, 400, 300));

    // Otherwise the warning from the build before would still be in the log and fail the check
    // below.
    mLog.Clear();
    TutoZoneSelection& none = Build(R"(viewport="")");
    EXPECT_EQ(none.GetViewport(), nullptr);
    EXPECT_FALSE(mLog.Contains("not a zoomable"));

    try
    {
        Build(R"(viewport="Nowhere")");
        ADD_FAILURE() << "built";
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Zones: viewport comp Nowhere not found."),
                  std::string::npos)
            << error.what();
    }
    // The failed Build had already deleted the widget but never reached the line that sets
    // mSelection again, so the destructor would call through a dangling pointer.
    mSelection = nullptr;
}

TEST_F(TutoZoneSelectionTest, AViewportTornDownFirstLeavesTheSelectionWithoutIt)
{
    TutoZoneSelection& selection = Build();
    selection.SetZones({MakeTutoZone({10, 10, 50, 50})});
    View().GetViewport().setViewPosition(0, 40);
    // Deletes the viewport while the selection that follows it lives on. The selection has to drop
    // its pointer, and its scroll position falls from 40 back to 0.
    mRoot.DeleteSmartChild(&View());
    EXPECT_EQ(selection.GetViewport(), nullptr);
    EXPECT_EQ(selection.GetScrollPosition(), 0);
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = -1.0f;
    // With no viewport left there is nothing to scroll. The wheel, and the painting after it, must
    // cope without one.
    selection.mouseWheelMove(Event({100, 100}, {}, {100, 100}), wheel);
    Shot("zones-no-viewport.png");
}
} // namespace
} // namespace Kestavo::TutorialsTest
