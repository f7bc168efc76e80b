/*
 * Drives the zoom, time and synced rulers through their public calls, slots and mouse handlers,
 * then checks the resulting zoom, bounds, signals and painted pixels. A test describes a widget as
 * an XML element, has the fixture build it and gets it back by its title "R". Mouse events are
 * made by hand and passed straight to the handlers, while a Recorder connected to "ZoomChanged"
 * collects what the ruler emits. Painting goes to an off-screen image whose pixels are then
 * examined. Order matters: a Recorder sees just what is emitted after Connect, and a model
 * parameter is added before the ruler that names it is built.
 */
#include "ScreenBuildFixture.h"
#include "SignalRecorder.h"
#include "widgets/screens/SyncedTimeRuler.h"
#include "widgets/screens/TimeRuler.h"
#include "widgets/screens/ZoomRuler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::SyncableTimeRuler;
using JuceKestavoLib::SyncedTimeRuler;
using JuceKestavoLib::SyncedTimeRulerControlled;
using JuceKestavoLib::TimeRuler;
using JuceKestavoLib::ZoomRuler;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** A mouse event from the main source at (x, y) of the component. */
juce::MouseEvent RulerMouseAt(juce::Component& component, float x, float y, int clicks = 1)
{
    // One time and one position serve both as the event's own and as those of the press, so the
    // event itself reports no drag distance. A ruler under test has to work out movement from the
    // sequence of handler calls.
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::Point<float> at(x, y);
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), at, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, at, now, clicks, false);
}

/** The same point of the parent as an event of the (moving) ruler. */
juce::MouseEvent ParentMouse(juce::Component& ruler, int parentX, int y)
{
    // A zoom or pan changes the ruler's own x, so a fixed pointer has a new local x after each
    // step. With the ruler at -20, parent x 200 becomes local 220. getX() is read when the event
    // is made, so build each event after the previous one has been handled. The y is passed
    // through as it is, which fits rulers placed at y 0.
    return RulerMouseAt(ruler, static_cast<float>(parentX - ruler.getX()), static_cast<float>(y));
}

/** The component's software picture; kept as a PNG under $RULER_PNG_DIR when that is set. */
juce::Image PaintRuler(juce::Component& component, const std::string& keepAs = {})
{
    // The image starts out fully transparent, so a pixel that the component never paints keeps
    // alpha 0. Tests rely on this to tell an unpainted area from a black fill. The software image
    // type makes the pixels plain memory that can be read back.
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    {
        // The inner block ends the Graphics object before the picture is saved or returned, so
        // that drawing is finished when the pixels are read.
        juce::Graphics g(image);
        component.paintEntireComponent(g, false);
    }
    const char* folder = std::getenv("RULER_PNG_DIR");
    if (folder != nullptr && !keepAs.empty())
    {
        juce::File file = juce::File(folder).getChildFile(keepAs + ".png");
        // A FileOutputStream on an existing file starts writing at its end, so an old picture has
        // to go first or the new PNG would be appended to it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    return image;
}

// Brightness ignores alpha: a faint white line on a transparent background counts as lit, while
// transparent black and opaque black both count as unlit. Tests that must tell those two apart
// compare the full ARGB value instead.
bool IsLit(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getBrightness() > 0.5f;
}

// Counts lit pixels in a half-open rectangle: {1, 0, 99, 10} covers x 1 to 99 and y 0 to 9. An
// area wholly outside the image gives 0, so an expectation of 0 proves something only when the
// area lies within the picture.
int LitInRect(const juce::Image& image, juce::Rectangle<int> area)
{
    int lit = 0;
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            lit += IsLit(image, x, y) ? 1 : 0;
        }
    }
    return lit;
}

/** Records "ZoomChanged" as pairs and "AutoZoomReset" as a count, in one order of events. */
struct Recorder
{
    // Each pair is (length, start) in the order the signal passes them, both as fractions of the
    // whole range: (0.5, 0.25) is the window from a quarter to three quarters.
    std::vector<std::pair<double, double>> mZooms;
    // Names of both signals in arrival order, which mZooms alone could not show.
    std::vector<std::string> mOrder;

    // The connected lambdas hold this recorder's address, so it must stay where it is for as long
    // as the component may emit. "AutoZoomReset" is looked up just on request, because that signal
    // matters to the time ruler's double click alone here.
    void Connect(SmartComponent& component, bool autoReset = false)
    {
        TestSupport::SignalOf<void(double, double)>(component, "ZoomChanged")
            ->connect(
                [this](double length, double start)
                {
                    mZooms.emplace_back(length, start);
                    mOrder.emplace_back("ZoomChanged");
                });
        if (autoReset)
        {
            TestSupport::SignalOf<void()>(component, "AutoZoomReset")
                ->connect([this] { mOrder.emplace_back("AutoZoomReset"); });
        }
    }
};

// Adds two helpers to the screen fixture: one builds a single ruler and returns it typed, the
// other finds a font size that makes pixel positions predictable.
class RulerTest : public ScreenBuildFixture
{
protected:
    // The element must carry title="R", the name looked up here. The cast also checks which class
    // the builder chose, since the tag syncedtimeruler is requested below as three different
    // types. A missing widget and one of the wrong type both end in the exception, as a function
    // that returns a reference cannot use the ASSERT macros. Tests stop using one reference before
    // they call BuildOne again.
    template <class Widget> Widget& BuildOne(const std::string& element)
    {
        Build(element);
        auto* widget = dynamic_cast<Widget*>(mBuilder->Find("R"));
        if (widget == nullptr)
        {
            throw std::runtime_error("no ruler");
        }
        return *widget;
    }

    /** A font size at which the texts have exactly these widths (rounded up), 0 when none. */
    static float FontSizeFor(const std::vector<std::pair<std::string, int>>& widths)
    {
        // Tries sizes from 4.00 to 39.99 in steps of 0.01 and returns the smallest that fits. Text
        // widths depend on the typeface the machine supplies, so a fixed size would move the ticks
        // and labels the tests look for. Widths are rounded up: a text of 49.3 pixels counts as
        // 50.
        for (int hundredths = 400; hundredths < 4000; ++hundredths)
        {
            const float size = static_cast<float>(hundredths) / 100.0f;
            const juce::Font font(size);
            bool all = true;
            for (const auto& [text, width] : widths)
            {
                all = all && static_cast<int>(std::ceil(font.getStringWidthFloat(text))) == width;
            }
            if (all)
            {
                return size;
            }
        }
        // The search starts at 4.00, so 0 cannot be a real result and callers can test for it with
        // ASSERT_GT.
        return 0.0f;
    }
};

// ---- The zoom ruler ----

TEST_F(RulerTest, ZoomRulerLabelsEveryTickOfAFullWindowAtStepFive)
{
    // The label width is pinned to 50 pixels through the text "10.250000"; the expected step and
    // the probe positions below depend on it.
    const float size = FontSizeFor({{"10.250000", 50}});
    ASSERT_GT(size, 0.0f);
    auto& ruler = BuildOne<ZoomRuler>(
        R"(<zoomruler title="R" x="0" y="0" w="200" h="40" bg-color="#FF000000"
             text-color="#FFFFFFFF" text-fontsize=")" +
        std::to_string(size) + R"("/>)");
    ASSERT_EQ(ruler.GetLabelWidth(), 50);
    // 20 is the scale in pixels per unit: 200 pixels for a range of 10. Five units then span 100
    // pixels, wider than a 50 pixel label, and tick 5 gets its label. The panned test below
    // expects the same pair, but there five units span about 33 pixels and just the tens are
    // labelled.
    EXPECT_EQ(ZoomRuler::ChooseSteps(50.0, 20.0), std::make_pair(5.0, 10.0));
    const juce::Image image = PaintRuler(ruler, "zoomruler");
    // Ticks 10 pixels long (height / 4) at 0 and 100; nothing between them in the tick rows.
    EXPECT_TRUE(IsLit(image, 0, 5));
    // Row 9 is the last one of a 10 pixel tick, and x 100 is value 5 at 20 pixels per unit.
    EXPECT_TRUE(IsLit(image, 100, 9));
    EXPECT_FALSE(IsLit(image, 100, 10 + 20));
    EXPECT_EQ(LitInRect(image, {1, 0, 99, 10}), 0);
    // The labels "0" and "5" centred under their ticks, "10" beyond the right edge.
    EXPECT_GT(LitInRect(image, {0, 10, 25, 30}), 0);
    EXPECT_GT(LitInRect(image, {90, 10, 20, 30}), 0);
    // The gap between the two labels, x 30 to 84, must stay dark: no further label or tick value
    // is squeezed in.
    EXPECT_EQ(LitInRect(image, {30, 10, 55, 30}), 0);
    // Trailing zeros are dropped, so a whole number has no decimal point.
    EXPECT_EQ(ZoomRuler::FormatTickValue(5.0), "5");
    EXPECT_EQ(ZoomRuler::FormatTickValue(0.25), "0.25");
    EXPECT_EQ(ZoomRuler::FormatTickValue(0.125), "0.125");
}

TEST_F(RulerTest, ZoomRulerTicksOfAPannedWindowStayOnTheStepGrid)
{
    // 60 units (6 .. 66 of 100) on 400 pixels: f = 20 / 3, step 5 with labels every 10.
    const float size = FontSizeFor({{"100.250000", 50}});
    ASSERT_GT(size, 0.0f);
    auto& ruler = BuildOne<ZoomRuler>(
        R"(<zoomruler title="R" x="0" y="0" w="400" h="40" max-value="100" bg-color="#FF000000"
             text-color="#FFFFFFFF" text-fontsize=")" +
        std::to_string(size) + R"("/>)");
    // The arguments are length, then start, as fractions: 0.6 and 0.06 of 100 give the window 6 to
    // 66.
    ruler.NewZoom(0.6, 0.06);
    EXPECT_EQ(ZoomRuler::ChooseSteps(50.0, 20.0 / 3.0), std::make_pair(5.0, 10.0));
    const juce::Image image = PaintRuler(ruler, "zoomruler-panned");
    // Turns a value into its pixel column, cut to a whole number: value 10 is (10 - 6) x 20 / 3 =
    // 26.67, column 26.
    const auto column = [](double value) { return static_cast<int>((value - 6.0) * 20.0 / 3.0); };
    // Labelled ticks (10 pixels long) at 10, 20 .. 60, short ones (6) at 15, 25 .. 65.
    for (int value = 10; value <= 65; value += 5)
    {
        SCOPED_TRACE(value);
        const int x = column(value);
        const bool labelled = value % 10 == 0;
        // The probe is three columns wide, so a tick drawn one pixel beside the truncated column
        // is still found. Rows 2 and 3 lie in long and short ticks alike; rows 7 and 8 are reached
        // by the 10 pixel ticks but not by the 6 pixel ones.
        EXPECT_GT(LitInRect(image, {x - 1, 2, 3, 2}), 0);
        EXPECT_EQ(LitInRect(image, {x - 1, 7, 3, 2}) > 0, labelled);
        if (labelled)
        {
            EXPECT_GT(LitInRect(image, {x - 10, 11, 21, 20}), 0) << "its label";
        }
    }
    // Nothing off the grid: no tick at 6 (the window's start), 11 or 16.
    for (const int value : {6, 11, 16})
    {
        // The probe is a single column here, as a tick is close by: 16 falls on column 66 and the
        // tick of 15 on column 60. Ticks counted from the window's start instead of from zero
        // would show up at 6, 11 and 16.
        EXPECT_EQ(LitInRect(image, {column(value), 0, 1, 6}), 0) << value;
    }
}

TEST_F(RulerTest, ZoomRulerZoomsAroundTheMiddleOnlyWithAMaximumFactor)
{
    for (const bool withFactor : {true, false})
    {
        auto& ruler =
            BuildOne<ZoomRuler>(std::string(R"(<zoomruler title="R" x="0" y="0" w="200" h="40" )") +
                                (withFactor ? R"(max-zoom-factor="512")" : "") + "/>");
        Recorder recorder;
        recorder.Connect(ruler);
        // The drag moves 10 pixels down, one percent each, so the window length becomes 1 / 1.1 =
        // 20 / 22. Kept around the middle, it runs from 11 / 22 - 10 / 22 = 1 / 22 to 21 / 22.
        // Without max-zoom-factor the same gesture leaves the window at 0 to 1.
        ruler.mouseDown(RulerMouseAt(ruler, 100, 10));
        ruler.mouseDrag(RulerMouseAt(ruler, 100, 20));
        ruler.mouseUp(RulerMouseAt(ruler, 100, 20));
        if (withFactor)
        {
            EXPECT_NEAR(ruler.GetStart(), 1.0 / 22.0, 1e-12);
            EXPECT_NEAR(ruler.GetEnd(), 21.0 / 22.0, 1e-12);
            // Press, drag and release together make one emission.
            ASSERT_EQ(recorder.mZooms.size(), 1u);
            // The signal's values have passed through float, while GetStart and GetEnd keep double
            // precision. An exact comparison therefore has to round the expected value to float
            // first.
            EXPECT_EQ(recorder.mZooms[0].first,
                      static_cast<double>(static_cast<float>(20.0 / 22.0)));
            EXPECT_EQ(recorder.mZooms[0].second,
                      static_cast<double>(static_cast<float>(1.0 / 22.0)));
        }
        else
        {
            EXPECT_EQ(ruler.GetStart(), 0.0);
            EXPECT_EQ(ruler.GetEnd(), 1.0);
        }
    }
}

TEST_F(RulerTest, ZoomRulerPansWithinTheRangeAndFollowsWithoutSignal)
{
    auto& ruler = BuildOne<ZoomRuler>(
        R"(<zoomruler title="R" x="0" y="0" w="200" h="40" max-zoom-factor="512"/>)");
    Recorder recorder;
    recorder.Connect(ruler);
    ruler.NewZoom(0.5, 0.0);
    // Dragging right pans left: already at start 0, nothing moves.
    ruler.mouseDown(RulerMouseAt(ruler, 50, 10));
    // The pointer also moves one pixel down, yet the end stays exactly 0.5: this drag pans and
    // does not zoom.
    ruler.mouseDrag(RulerMouseAt(ruler, 90, 11));
    EXPECT_EQ(ruler.GetStart(), 0.0);
    EXPECT_EQ(ruler.GetEnd(), 0.5);
    // Dragging left by 40 pixels of a half window pans by 0.1.
    ruler.mouseDrag(RulerMouseAt(ruler, 50, 11));
    EXPECT_NEAR(ruler.GetStart(), 0.1, 1e-12);
    EXPECT_NEAR(ruler.GetEnd(), 0.6, 1e-12);
    // A zoom-out step of 100 pixels or more does nothing.
    ruler.mouseDrag(RulerMouseAt(ruler, 50, -100));
    EXPECT_NEAR(ruler.GetStart(), 0.1, 1e-12);
    ruler.mouseUp(RulerMouseAt(ruler, 50, -100));
    const size_t emitted = recorder.mZooms.size();
    TestSupport::SlotOf<void(double, double)>(ruler, "NewZoom")(0.5, 0.25);
    EXPECT_EQ(ruler.GetStart(), 0.25);
    EXPECT_EQ(ruler.GetEnd(), 0.75);
    // A length that is not a number is refused as a whole: the start stays at 0.25 although the
    // second argument was valid.
    TestSupport::SlotOf<void(double, double)>(ruler, "NewZoom")(std::nan(""), 0.1);
    EXPECT_EQ(ruler.GetStart(), 0.25);
    // Neither call of the NewZoom slot emitted. A ruler that follows another one therefore does
    // not send the change back, which would otherwise make linked rulers answer each other.
    EXPECT_EQ(recorder.mZooms.size(), emitted);
    TestSupport::SlotOf<void()>(ruler, "ResetZoom")();
    // ResetZoom has just restored the full window, so a smaller one is set again to give the
    // double click something to reset. Both resets emit (1.0, 0.0), which makes the two additional
    // signals.
    ruler.NewZoom(0.5, 0.25);
    ruler.mouseDoubleClick(RulerMouseAt(ruler, 10, 10, 2));
    ASSERT_EQ(recorder.mZooms.size(), emitted + 2);
    EXPECT_EQ(recorder.mZooms[emitted], std::make_pair(1.0, 0.0));
    EXPECT_EQ(recorder.mZooms[emitted + 1], std::make_pair(1.0, 0.0));
    EXPECT_EQ(ruler.GetEnd(), 1.0);
}

TEST_F(RulerTest, ZoomRulerPaintsOnlyTheFillWithoutAScale)
{
    const std::string element =
        R"(<zoomruler title="R" x="0" y="0" w="200" h="40" bg-color="#FF000000"
             text-color="#FFFFFFFF")";
    for (const std::string& case_ :
         {std::string(R"( max-value="0"/>)"), std::string(R"( max-value="1000000000000"/>)")})
    {
        auto& ruler = BuildOne<ZoomRuler>(element + case_);
        const juce::Image image = PaintRuler(ruler);
        EXPECT_EQ(LitInRect(image, image.getBounds()), 0) << case_;
        // An unlit picture could also mean that nothing was painted. Opaque black shows that the
        // background fill did take place.
        EXPECT_EQ(image.getPixelAt(10, 30).getARGB(), 0xFF000000u) << case_;
    }
    auto& ruler = BuildOne<ZoomRuler>(element + "/>");
    // A window of length zero is the third case without a usable scale, next to a maximum of 0 and
    // one far too large for the width.
    ruler.NewZoom(0.0, 0.5);
    EXPECT_EQ(LitInRect(PaintRuler(ruler), {0, 0, 200, 40}), 0);
}

TEST_F(RulerTest, ZoomRulerPublishesItsWindowWhenLoadedAndWhenTheGuiIsReady)
{
    // The builder runs both steps: the window reset after loading, then the current window.
    Build(R"(<zoomruler title="R" x="0" y="0" w="200" h="40"/>)");
    auto& ruler = *dynamic_cast<ZoomRuler*>(mBuilder->Find("R"));
    Recorder recorder;
    // Connected after Build, so what the builder made the ruler emit is not recorded. The two
    // steps are therefore called again by hand below.
    recorder.Connect(ruler);
    ruler.NewZoom(0.5, 0.25);
    // This step resets the window to the full range and emits that. The silent NewZoom after it
    // puts the half window back, so the last step can be seen to publish the current window
    // without resetting it.
    ruler.UpdateAfterChildrenLoading();
    ruler.NewZoom(0.5, 0.25);
    ruler.InitAfterAllGUILoaded(mBuilder->GetShared());
    ASSERT_EQ(recorder.mZooms.size(), 2u);
    EXPECT_EQ(recorder.mZooms[0], std::make_pair(1.0, 0.0));
    EXPECT_EQ(recorder.mZooms[1], std::make_pair(0.5, 0.25));
}

// ---- The time ruler ----

constexpr const char* kTimeRuler =
    R"(<timeruler title="R" x="0" y="0" w="400" h="40" ruler_height="40" max_time="10"
         bg-color="#FF000000" fg-color="#FFFFFFFF" )";

TEST_F(RulerTest, TimeRulerZoomsPastTheDeadZoneByOnePercentAPixel)
{
    // kTimeRuler is an element left open: each test appends its own attributes and the closing
    // "/>".
    auto& ruler = BuildOne<TimeRuler>(std::string(kTimeRuler) + "/>");
    Recorder recorder;
    recorder.Connect(ruler);
    // A press below the strip is ignored: the drag after it changes nothing.
    ruler.mouseDown(ParentMouse(ruler, 200, 45));
    ruler.mouseDrag(ParentMouse(ruler, 200, 90));
    EXPECT_EQ(ruler.GetZoom(), 1.0f);
    EXPECT_TRUE(recorder.mZooms.empty());
    ruler.mouseUp(ParentMouse(ruler, 200, 90));

    ruler.mouseDown(ParentMouse(ruler, 200, 10));
    ruler.mouseDrag(ParentMouse(ruler, 200, 29)); // 19 < 40 / 2: the dead zone
    EXPECT_EQ(ruler.GetZoom(), 1.0f);
    // Zooming is measured from the event that leaves the dead zone, not from the press at y 10.
    // That is why y 35 still gives 1 and y 45 gives 1.1; counting from the press would make the
    // zoom jump as the zone is left.
    ruler.mouseDrag(ParentMouse(ruler, 200, 35)); // past it: a factor of exactly 1
    EXPECT_EQ(ruler.GetZoom(), 1.0f);
    ruler.mouseDrag(ParentMouse(ruler, 200, 45)); // 10 pixels: 1.1
    EXPECT_FLOAT_EQ(ruler.GetZoom(), 1.1f);
    // 400 x 1.1 = 440. The point under parent x 200 lies at 220 in the wider ruler, so its x has
    // to be 200 - 220 = -20.
    EXPECT_EQ(ruler.getWidth(), 440);
    EXPECT_EQ(ruler.getX(), -20);                   // the anchor at the middle stays put
    ruler.mouseDrag(ParentMouse(ruler, 200, -200)); // far up: zoom out, held at 1
    EXPECT_EQ(ruler.GetZoom(), 1.0f);
    EXPECT_EQ(ruler.getX(), 0);
    // At zoom 1 a sideways drag cannot move the ruler.
    ruler.mouseDrag(ParentMouse(ruler, 260, -200));
    EXPECT_EQ(ruler.getX(), 0);
    ruler.mouseUp(ParentMouse(ruler, 260, -200));
    // Just two steps change the zoom, to 1.1 and back to 1, yet five signals arrive. Listeners
    // must expect repeated values.
    EXPECT_EQ(recorder.mZooms.size(), 5u);
    EXPECT_EQ(recorder.mZooms.back(), std::make_pair(1.0, 0.0));
}

TEST_F(RulerTest, TimeRulerKeepsItsZoomWithinTheMaximum)
{
    struct Case
    {
        std::string mAttributes;
        int mMaximum;
    };

    // The maximum is max_time / min-time-interval: 10 / 0.5 = 20. For 0.3 / 0.5 = 0.6 it is held
    // at 1, since the ruler never gets narrower than its base width, and 10 / 0.000001 is held at
    // the cap. With neither attribute it is 256.
    const std::vector<Case> cases{
        {R"(min-time-interval="0.5")", 20},
        {R"(min-time-interval="0.5" max_time="0.3")", 1},
        {R"(max-zoom-factor="8")", 8},
        {R"(max-zoom-factor="100000")", TimeRuler::kMaxZoomCap},
        {R"(min-time-interval="0.000001")", TimeRuler::kMaxZoomCap},
        {"", 256},
    };
    for (const Case& c : cases)
    {
        std::string element = std::string(kTimeRuler) + c.mAttributes + "/>";
        // This case brings its own max_time, and an XML element may not have the same attribute
        // twice. The default one, 13 characters long, is cut out first.
        if (c.mAttributes.find("max_time=\"0.3\"") != std::string::npos)
        {
            element.replace(element.find("max_time=\"10\""), 13, "");
        }
        auto& ruler = BuildOne<TimeRuler>(element);
        EXPECT_EQ(ruler.GetMaximumZoom(), c.mMaximum) << c.mAttributes;
        // A length of 0 would ask for an endless zoom, so the ruler has to stop at its maximum,
        // whichever attribute set it.
        TestSupport::SlotOf<void(double, double)>(ruler, "NewZoom")(0.0, 0.0);
        EXPECT_EQ(ruler.GetZoom(), static_cast<float>(c.mMaximum)) << c.mAttributes;
    }
}

TEST_F(RulerTest, TimeRulerSlotsSetTheZoomAndFollowWithoutSignal)
{
    auto& ruler = BuildOne<TimeRuler>(std::string(kTimeRuler) + R"(default_zoom="2"/>)");
    EXPECT_EQ(ruler.GetZoom(), 2.0f);
    Recorder recorder;
    recorder.Connect(ruler);
    TestSupport::SlotOf<void(double)>(ruler, "AutoZoom")(0.5);
    // AutoZoom takes the fraction to be shown and adds five percent of room: 1 / (0.5 x 1.05) = 1
    // / 0.525, about 1.9. A fraction of 0 falls back to default_zoom, as ResetZoom does, and not
    // to 1.
    EXPECT_FLOAT_EQ(ruler.GetZoom(), 1.0f / 0.525f);
    TestSupport::SlotOf<void(double)>(ruler, "AutoZoom")(0.0);
    EXPECT_EQ(ruler.GetZoom(), 2.0f);
    ruler.ApplyZoom(3.0f);
    TestSupport::SlotOf<void()>(ruler, "ResetZoom")();
    EXPECT_EQ(ruler.GetZoom(), 2.0f);
    EXPECT_EQ(ruler.getX(), 0);
    const size_t emitted = recorder.mZooms.size();
    EXPECT_EQ(emitted, 3u);
    TestSupport::SlotOf<void(double, double)>(ruler, "NewZoom")(0.25, 0.5);
    // A length of 0.25 means a zoom of 1 / 0.25 = 4 and a width of 400 x 4 = 1600. The start of
    // 0.5 is then 800 pixels in, which gives x -800.
    EXPECT_EQ(ruler.GetZoom(), 4.0f);
    EXPECT_EQ(ruler.getWidth(), 1600);
    EXPECT_EQ(ruler.getX(), -800);
    // Not-a-number and infinity are both refused by all three slots: zoom and length keep their
    // values and no signal goes out.
    for (const double bad : {std::nan(""), HUGE_VAL})
    {
        TestSupport::SlotOf<void(double, double)>(ruler, "NewZoom")(bad, 0.0);
        TestSupport::SlotOf<void(double)>(ruler, "AutoZoom")(bad);
        TestSupport::SlotOf<void(double)>(ruler, "SetMaxValue")(bad);
    }
    EXPECT_EQ(ruler.GetZoom(), 4.0f);
    EXPECT_EQ(ruler.GetTotalLength(), 10.0f);
    EXPECT_EQ(recorder.mZooms.size(), emitted);
}

TEST_F(RulerTest, TimeRulerResizesAroundItsAnchorAndAnswersCallersOnce)
{
    auto& ruler = BuildOne<TimeRuler>(std::string(kTimeRuler) + "/>");
    ruler.mAnchorX = 100;
    ruler.ApplyZoom(2.0f);
    EXPECT_EQ(ruler.getWidth(), 800);
    EXPECT_EQ(ruler.getX(), 0); // anchor fraction 0: the left edge would pass 0, held there
    // A resize from outside keeps the zoom around the scaled anchor.
    ruler.mAnchorX = 200;
    // The caller's width is taken as the new base width, not as the final one. The anchor scales
    // with it, 200 x 200 / 400 = 100, and the ruler then widens itself to 200 x 2 = 400. Code that
    // places a zoomed ruler must not expect to read back the width it set.
    ruler.setBounds(0, 0, 200, 40);
    EXPECT_EQ(ruler.mBaseWidth, 200);
    EXPECT_EQ(ruler.mAnchorX, 100);
    EXPECT_EQ(ruler.GetZoom(), 2.0f);
    EXPECT_EQ(ruler.getWidth(), 400);
    // A listener calling back into the ruler is not answered by a second emission.
    Recorder recorder;
    recorder.Connect(ruler);
    // SetViewLength takes a zoom factor. The call from inside the signal takes effect, as the zoom
    // ends at 3, but it does not emit again; otherwise this listener would be called from within
    // itself over and over.
    TestSupport::SignalOf<void(double, double)>(ruler, "ZoomChanged")
        ->connect([&ruler](double, double) { ruler.SetViewLength(3.0f); });
    ruler.EmitZoomChanged();
    EXPECT_EQ(recorder.mZooms.size(), 1u);
    EXPECT_EQ(ruler.GetZoom(), 3.0f);
}

TEST_F(RulerTest, TimeRulerScrollsWithTheTrackpadAndZoomsWithMagnify)
{
    auto& ruler =
        BuildOne<TimeRuler>(std::string(kTimeRuler) + R"(trackpad-scroll="1" trackpad-zoom="1"/>)");
    // At zoom 1 the ruler cannot move sideways, so it needs some zoom before the wheel can scroll
    // it.
    ruler.SetViewLength(2.0f);
    Recorder recorder;
    recorder.Connect(ruler);
    juce::MouseWheelDetails wheel{};
    wheel.deltaX = -0.1f;
    ruler.mouseWheelMove(RulerMouseAt(ruler, 10, 10), wheel);
    EXPECT_EQ(ruler.getX(), -30);
    ASSERT_EQ(recorder.mZooms.size(), 1u);
    // The ruler is 800 pixels wide at zoom 2. Moved 30 pixels to the left, it starts at 30 / 800 =
    // 0.0375 and shows half of its length.
    EXPECT_EQ(recorder.mZooms[0], std::make_pair(0.5, 30.0 / 800.0));
    ruler.SetViewLength(1.0f);
    // Local x 100 becomes 200 at twice the width, so the ruler moves to -100 to keep that point at
    // parent x 100.
    ruler.mouseMagnify(RulerMouseAt(ruler, 100, 10), 2.0f);
    EXPECT_EQ(ruler.GetZoom(), 2.0f);
    EXPECT_EQ(ruler.getX(), -100); // the point under x 100 stays under it
}

TEST_F(RulerTest, TimeRulerDoubleClickResetsOrDelegates)
{
    for (const bool delegated : {false, true})
    {
        auto& ruler = BuildOne<TimeRuler>(std::string(kTimeRuler) + R"(zoom_reset="1" )" +
                                          (delegated ? R"(auto_zoom_reset="1")" : "") + "/>");
        ruler.ApplyZoom(4.0f);
        Recorder recorder;
        recorder.Connect(ruler, true);
        // With auto_zoom_reset the ruler leaves its zoom at 4 and emits "AutoZoomReset" first,
        // which lets a listener choose the new zoom. Without it, the ruler goes back to 1 by
        // itself.
        ruler.mouseDoubleClick(RulerMouseAt(ruler, 10, 10, 2));
        if (delegated)
        {
            EXPECT_EQ(recorder.mOrder, (std::vector<std::string>{"AutoZoomReset", "ZoomChanged"}));
            EXPECT_EQ(ruler.GetZoom(), 4.0f);
        }
        else
        {
            EXPECT_EQ(ruler.GetZoom(), 1.0f);
        }
    }
}

TEST_F(RulerTest, TimeRulerPaintsLabelsAndOnlyTheStripWithoutLength)
{
    auto& ruler = BuildOne<TimeRuler>(std::string(kTimeRuler) + "/>");
    EXPECT_GT(LitInRect(PaintRuler(ruler, "timeruler"), {0, 0, 400, 40}), 0);
    EXPECT_EQ(TimeRuler::FormatTickValue(2.0), "2");
    // Unlike the zoom ruler's format, a fraction is padded to two decimals here, while a third one
    // is kept when needed.
    EXPECT_EQ(TimeRuler::FormatTickValue(0.5), "0.50");
    EXPECT_EQ(TimeRuler::FormatTickValue(0.125), "0.125");
    for (const double length : {0.0, 1e12})
    {
        // Both lengths leave no usable scale, one having no extent and the other far too much for
        // 400 pixels, so the strip gets its fill and no ticks.
        TestSupport::SlotOf<void(double)>(ruler, "SetMaxValue")(length);
        const juce::Image image = PaintRuler(ruler);
        EXPECT_EQ(LitInRect(image, image.getBounds()), 0) << length;
        EXPECT_EQ(image.getPixelAt(5, 5).getARGB(), 0xFF000000u) << length;
    }
}

TEST_F(RulerTest, TimeRulerTakesSpecificZoomLevelsOnlyFromAWellFormedList)
{
    // The list is taken or refused as a whole. A wrong separator or an interval of 0 brings back
    // the ten default intervals, and the valid 1 in "1, 0" is not kept. Spaces after the commas
    // are allowed.
    const std::vector<std::pair<std::string, std::vector<float>>> cases{
        {"1, 2.5,10", {1.0f, 2.5f, 10.0f}},
        {"1;2.5", {0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f}},
        {"1, 0", {0.125f, 0.25f, 0.5f, 1.0f, 5.0f, 10.0f, 20.0f, 100.0f, 500.0f, 1000.0f}},
    };
    for (const auto& [text, intervals] : cases)
    {
        auto& ruler = BuildOne<TimeRuler>(std::string(kTimeRuler) + R"(specific-zoom-levels=")" +
                                          text + R"("/>)");
        EXPECT_EQ(ruler.GetTickIntervals(), intervals) << text;
    }
}

TEST_F(RulerTest, TimeRulerRefusesIncompleteDeclarations)
{
    const std::string head = R"(<timeruler title="R" x="0" y="0" w="400" h="40" )";
    // The messages are compared word for word, so a change of wording has to be made here too. For
    // the unreadable number it is enough that there is some error.
    EXPECT_EQ(BuildError(head + R"(ruler_height="20"/>)"), "Time Ruler - undefined max time value");
    EXPECT_EQ(BuildError(head + R"(max_time="10"/>)"), "Time Ruler - undefined ruler height");
    EXPECT_EQ(BuildError(head + R"(max_time="10" ruler_height="20" max-zoom-factor="4"
                                    min-time-interval="1"/>)"),
              "TimeRuler 'R': max-zoom-factor and min-time-interval are mutually exclusive.");
    EXPECT_FALSE(BuildError(head + R"(max_time="ten" ruler_height="20"/>)").empty());
}

// ---- The synced rulers ----

TEST_F(RulerTest, SyncedRulerShowsFinerLabelsAsItZooms)
{
    // "XX.X" 20 pixels wide; "X.X.X" (26 in the reference font) only has to stay above 7.5,
    // so that 64 sixteenths never fit 0.3 x 1600.
    const float size = FontSizeFor({{"XX.X", 20}});
    ASSERT_GT(size, 0.0f);
    auto& ruler = BuildOne<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="60" ruler_height="30" length="64"
             resolution="16" bg-color="#FF000000" fg-color="#FFFFFFFF" text-fontsize=")" +
        std::to_string(size) + R"("/>)");
    EXPECT_EQ(ruler.GetLabelVisibility(), (std::array<bool, 5>{true, false, false, false, false}));
    PaintRuler(ruler, "syncedtimeruler");
    ruler.ApplyZoom(4.0f);
    EXPECT_EQ(ruler.getWidth(), 1600);
    EXPECT_EQ(ruler.GetLabelVisibility(), (std::array<bool, 5>{true, true, false, false, false}));
}

TEST_F(RulerTest, SyncedRulerNamesAndRanksItsTicks)
{
    auto& ruler = BuildOne<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="60" ruler_height="30" length="64"
             resolution="16"/>)");
    // Resolution is the number of ticks in a bar, and a label reads bar, beat, subdivision, each
    // from 1. At 16, tick 5 is one past beat 2, hence "1.2.2"; tick 16 opens bar 2. At 24 a beat
    // has six ticks, so tick 8 is two past beat 2 and again "1.2.2". Ticks between the named
    // subdivisions, such as 3 at 32, have no text.
    const std::vector<std::tuple<int, int, std::string>> labels{
        {16, 5, "1.2.2"}, {16, 4, "1.2"}, {16, 16, "2"}, {32, 3, ""},     {32, 2, "1.1.2"},
        {12, 4, "1.2.2"}, {8, 3, ""},     {8, 2, "1.2"}, {24, 8, "1.2.2"}};
    for (const auto& [resolution, tick, text] : labels)
    {
        ruler.SetResolution(resolution);
        EXPECT_EQ(ruler.FormatTickLabel(tick), text) << resolution << " " << tick;
    }
    const std::vector<std::pair<int, std::vector<int>>> levels{
        {12, {0, 1, 3}}, {16, {0, 1, 3}}, {24, {0, 1, 3, 4}}, {32, {0, 1, 3, 4}},
        {8, {0, 1, 2}},  {4, {0, 1}},     {6, {0, 1}}};
    // One bar holds every kind of tick, so ticks 0 to resolution - 1 are enough to collect the
    // levels in use. They turn up in tick order, not by rank, and are sorted before the
    // comparison.
    for (const auto& [resolution, used] : levels)
    {
        std::vector<int> seen;
        for (int tick = 0; tick < resolution; ++tick)
        {
            const int level = SyncedTimeRuler::GetTickLevel(tick, resolution);
            if (std::find(seen.begin(), seen.end(), level) == seen.end())
            {
                seen.push_back(level);
            }
        }
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, used) << resolution;
    }
}

TEST_F(RulerTest, SyncedRulerDrawsGridLinesBelowTheStripInTheLevelsAlphas)
{
    // R 32 over one bar of 1600 pixels: all its levels' lines show (30 x 32 <= 0.7 x 1600).
    auto& ruler = BuildOne<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="60" ruler_height="30" length="32"
             resolution="32" bg-color="#FF000000" fg-color="#FFFFFFFF"/>)");
    ruler.ApplyZoom(4.0f);
    // Level 2 is off because no tick has it at resolution 32, as the test above shows. This is an
    // ASSERT because the loop below expects a line at each tick.
    ASSERT_EQ(ruler.GetTickVisibility(), (std::array<bool, 5>{true, true, false, true, true}));
    const juce::Image image = PaintRuler(ruler, "syncedtimeruler-grid");
    const double px = 1600.0 / 32.0;
    for (int tick = 1; tick < 32; ++tick)
    {
        const int level = SyncedTimeRuler::GetTickLevel(tick, 32);
        const std::array<float, 5> alphas{0.5f, 0.4f, 0.3f, 0.25f, 0.2f};
        const juce::Colour below = image.getPixelAt(static_cast<int>(tick * px), 50);
        // The background fill does not reach below the strip, so a pixel there holds the line's
        // own alpha. The value is cut and not rounded: 0.25 x 255 = 63.75 gives 63.
        EXPECT_EQ(below.getAlpha(), static_cast<juce::uint8>(alphas[level] * 255.0f)) << tick;
    }
}

TEST_F(RulerTest, SyncedRulerKeepsEveryFourthBarNumberWhenBarsAreHidden)
{
    // 64 bars of 16 in 400 pixels: bar labels are hidden, bars 1, 5, 9 ... keep their number.
    auto& ruler = BuildOne<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="60" ruler_height="30" length="1024"
             resolution="16" bg-color="#FF000000" fg-color="#FFFFFFFF" text-fontsize="12"/>)");
    EXPECT_FALSE(ruler.GetLabelVisibility()[0]);
    ruler.setBounds(0, 0, 1200, 60);
    EXPECT_FALSE(ruler.GetLabelVisibility()[0]);
    const juce::Image image = PaintRuler(ruler, "syncedtimeruler-bars");
    const double px = 1200.0 / 1024.0;
    const int offset = 10;
    for (int bar = 0; bar < 64; bar += 4)
    {
        // Four bars are 4 x 16 x 1200 / 1024 = 75 pixels apart. The probe starts 10 pixels to the
        // right of the bar's tick, so that what it finds is the number and not the tick line. Bars
        // count from 0 here: bar 4 carries the number 5.
        const int x = offset + static_cast<int>(bar * 16 * px);
        EXPECT_GT(LitInRect(image, {x, 0, 8, 15}), 0) << bar;
    }
}

TEST_F(RulerTest, ControlledSyncedRulerFollowsTheResolutionParameter)
{
    TestSupport::TestParameter& grid = mModel.AddParameter(20, "GRID");
    grid.mItems = {"1/32", "1/16T", "1/16", "1/8T", "1/8", "1/4T", "1/4"};
    auto& ruler = BuildOne<SyncedTimeRulerControlled>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="60" ruler_height="30" length="32"
             param="GRID" max-synced-zoom="8"/>)");
    EXPECT_EQ(ruler.GetResolution(), 32);
    EXPECT_EQ(ruler.GetTotalLength(), 32.0f);
    EXPECT_EQ(ruler.GetMaximumZoom(), 8);
    // A value picks one of the seven items by its slot: 6.5 / 7 is the middle of the last, "1/4",
    // which avoids rounding at a slot's border. The length keeps its number of bars: 32 ticks at
    // resolution 32 are one bar, so it becomes 4 and then 16.
    const std::vector<std::tuple<float, int, float>> cases{
        {6.5f / 7.0f, 4, 4.0f}, {2.5f / 7.0f, 16, 16.0f}, {0.0f, 32, 32.0f}};
    for (const auto& [value, resolution, total] : cases)
    {
        grid.mValue = value;
        // Setting the value does not tell the ruler; the call with the parameter's id 20 does.
        // After such an update the maximum zoom is 32, even once the resolution is back at 32,
        // where it had been 8 after building.
        ruler.UpdateViewFromModel(20);
        EXPECT_EQ(ruler.GetResolution(), resolution);
        EXPECT_EQ(ruler.GetTotalLength(), total);
        EXPECT_EQ(ruler.GetMaximumZoom(), 32);
    }
}

TEST_F(RulerTest, SyncableRulerShowsPlainTimeUntilItsParameterSyncs)
{
    TestSupport::TestParameter& sync = mModel.AddParameter(21, "SYNC");
    sync.mItems = {"Free", "Sync"};
    auto& ruler = BuildOne<SyncableTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="60" ruler_height="30" length="8"
             resolution="4" bg-color="#FF000000" fg-color="#FFFFFFFF">
             <multiple_params param="SYNC"/></syncedtimeruler>)");
    EXPECT_FALSE(ruler.IsSynced());
    // Both pictures of this ruler are taken before the time ruler is built below under the same
    // title.
    const juce::Image plain = PaintRuler(ruler, "syncable-plain");
    sync.mValue = 1.0f;
    ruler.UpdateViewFromModel(21);
    EXPECT_TRUE(ruler.IsSynced());
    const juce::Image synced = PaintRuler(ruler, "syncable-synced");
    // The plain axis has no lines below the strip, the synced one does.
    EXPECT_EQ(LitInRect(plain, {0, 31, 400, 29}), 0);
    // Eight ticks on 400 pixels are 50 apart, so x 50 is tick 1, and y 50 is well below the 30
    // pixel strip.
    EXPECT_GT(synced.getPixelAt(50, 50).getAlpha(), 0);
    // Unsynced, it is the time ruler of 0 .. L, pixel for pixel.
    auto& time = BuildOne<TimeRuler>(
        R"(<timeruler title="R" x="0" y="0" w="400" h="60" ruler_height="30" max_time="8"
             bg-color="#FF000000" fg-color="#FFFFFFFF"/>)");
    const juce::Image reference = PaintRuler(time);
    int differing = 0;
    for (int y = 0; y < 60; ++y)
    {
        for (int x = 0; x < 400; ++x)
        {
            differing += plain.getPixelAt(x, y) != reference.getPixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(RulerTest, SyncedRulerRefusesIncompleteDeclarations)
{
    const std::string head = R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="60" )";
    EXPECT_EQ(BuildError(head + R"(length="8" resolution="4"/>)"),
              "Time Ruler - undefined ruler height");
    EXPECT_EQ(BuildError(head + R"(ruler_height="20" resolution="4"/>)"),
              "Synced Time Ruler - undefined length");
    EXPECT_EQ(BuildError(head + R"(ruler_height="20" length="8"/>)"),
              "Synced Time Ruler - undefined resolution");
    EXPECT_NE(BuildError(head + R"(ruler_height="20" length="8" resolution="5"/>)")
                  .find("Synced Time Ruler 'R'"),
              std::string::npos);
    // 40000 is refused here, whereas the next test builds a ruler of length 32768.
    EXPECT_NE(
        BuildError(head + R"(ruler_height="20" length="40000" resolution="4"/>)").find("too big"),
        std::string::npos);
}

TEST_F(RulerTest, RulersHoldTheirZoomFactorsToTheWidthAnIntCanTake)
{
    auto& zoom = BuildOne<ZoomRuler>(
        R"(<zoomruler title="R" x="0" y="0" w="200" h="40" max-zoom-factor="1000000"/>)");
    // The zoom ruler limits its window from below: the narrowest one is the inverse of the highest
    // factor, so a held factor shows up here.
    EXPECT_EQ(zoom.GetMinimumWidth(), 1.0 / ZoomRuler::kMaxZoomFactor);
    for (const std::string& attributes : {std::string(R"(resolution="4" max-synced-zoom="100000")"),
                                          std::string(R"(resolution="4" length="32768")")})
    {
        std::string element = R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="60"
             ruler_height="30" )" +
                              attributes;
        // The second set of attributes has its own length, and a repeated attribute would make the
        // XML invalid.
        if (attributes.find("length") == std::string::npos)
        {
            element += R"( length="8")";
        }
        auto& synced = BuildOne<SyncedTimeRuler>(element + "/>");
        EXPECT_EQ(synced.GetMaximumZoom(), TimeRuler::kMaxZoomCap) << attributes;
    }
}

TEST_F(RulerTest, ControlledRulerBeyondTheSeventhItemTakesTheCoarsestResolution)
{
    TestSupport::TestParameter& grid = mModel.AddParameter(22, "GRID9");
    grid.mItems = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
    // The value 1 selects the ninth item, but there are resolutions for seven. The last of them,
    // 4, is used, and the two bars of the declaration, 64 / 32, become 2 x 4 = 8 ticks.
    grid.mValue = 1.0f;
    auto& ruler = BuildOne<SyncedTimeRulerControlled>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="60" ruler_height="30" length="64"
             param="GRID9"/>)");
    EXPECT_EQ(ruler.GetResolution(), 4);
    EXPECT_EQ(ruler.GetTotalLength(), 8.0f);
}

TEST_F(RulerTest, SyncableRulerWithoutResolutionKeepsThePlainAxisAndSaysSoOnce)
{
    TestSupport::TestParameter& sync = mModel.AddParameter(23, "SYNC2");
    sync.mItems = {"Free", "Sync"};
    // Set before building, so the ruler is synced from the start without an update from the model.
    sync.mValue = 1.0f;
    auto& ruler = BuildOne<SyncableTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="400" h="60" ruler_height="30" length="8"
             bg-color="#FF000000" fg-color="#FFFFFFFF">
             <multiple_params param="SYNC2"/></syncedtimeruler>)");
    EXPECT_TRUE(ruler.IsSynced());
    const juce::Image first = PaintRuler(ruler);
    // The second painting is there for the log count below: a message repeated at each repaint
    // would make it 2.
    PaintRuler(ruler);
    // Plain numbers in the strip, nothing below it.
    EXPECT_GT(LitInRect(first, {0, 0, 400, 30}), 0);
    EXPECT_EQ(LitInRect(first, {0, 31, 400, 29}), 0);
    EXPECT_EQ(mLog.Count("no resolution"), 1u);
}
} // namespace
} // namespace Kestavo::ScreensTest
