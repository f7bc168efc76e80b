/*
 * Checks the five-band equaliser widget ParamEQ from its XML element through mouse editing to
 * painted pixels. Most tests build it from generated GUI XML against a fake parameter model,
 * change values as a host would or feed synthetic mouse events to its DraggablePoints, and then
 * read the model's values, its recorded calls, the response paths or a snapshot. The tests share
 * one fixture: Build() replaces the previous widget and clears the call record but leaves the
 * parameter values alone, so a value set before a second Build() is what the new widget loads. The
 * last test constructs the widget directly, to reach sizes and loading states the XML route does
 * not give.
 */
#include "CException.h"
#include "CurveTestSupport.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/curves/CurveWidgets.h"
#include "widgets/curves/ParamEQEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo
{
namespace
{
using namespace JuceKestavoLib;
using DeclarativeUI::SmartComponent;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Entry i of the list is parameter 100 + i, named "EQ<i>"; entry 18 steps through five bands.
constexpr int32_t kEQFirstId = 100;

// Ties the XML builder to the fake model and to the curve widgets. Both must be set up before
// Build() runs, because the param-eq element needs its creator and its parameters are looked up by
// name.
class EQBuilder : public TestSupport::TestUiBuilder
{
public:
    EQBuilder(SmartComponent& root, TestSupport::TestParameterControllerGenerator& model)
        : TestUiBuilder(root)
    {
        SetParameterModel(model);
        RegisterCurveWidgets(GetCreatorCatalogue());
    }
};

// The centre in the parent's coordinates, since getX and getY are relative to the parent. With the
// default size of 10 it lies 5 pixels right of and below the top left corner, so the results can
// be compared with widget rows such as y = 61.
juce::Point<int> EqPointCentre(const juce::Component& point)
{
    return {point.getX() + point.getWidth() / 2, point.getY() + point.getWidth() / 2};
}

// Holds the model, the root and the current widget. The entries run band by band: 0-2, 3-6, 7-10,
// 11-14 and 15-17. The outer bands are shelves with frequency, gain and enabled; the three peaks
// between them have Q just before enabled. Entry 18 is the optional band selection.
class ParamEQTest : public ::testing::Test
{
protected:
    ParamEQTest()
    {
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        for (int32_t i = 0; i <= 18; ++i)
        {
            TestSupport::TestParameter& parameter =
                mModel.AddParameter(kEQFirstId + i, "EQ" + std::to_string(i));
            parameter.mValue = 0.5f;
        }
        // These are the enabled entries. Any value above 0 counts as on, so the 0.5 given to all
        // entries would switch every band on; at 0 each test starts with hidden points and a flat
        // curve.
        for (const int32_t enabled : {2, 6, 10, 14, 17})
        {
            mModel.Parameter(kEQFirstId + enabled).mValue = 0.0f;
        }
        // Five items spread over 0..1 make steps of 1/4, so band k is selected by the value k / 4:
        // band 2 is 0.5 and band 3 is 0.75.
        mModel.Parameter(kEQFirstId + 18).mItems = {"1", "2", "3", "4", "5"};
        mModel.Parameter(kEQFirstId + 18).mValue = 0.0f;
    }

    ~ParamEQTest() override
    {
        // The builder refers to the root and the model, so it goes first. The widgets are then
        // deleted while mModel still exists, as the members are destroyed only after this body has
        // run.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // Writes the XML of one param-eq with the given number of parameter children, in entry order.
    // Indices listed in unbound get param="-1" and still take their place, so later entries keep
    // their roles.
    static std::string Element(const std::string& attributes, size_t entries,
                               const std::vector<size_t>& unbound = {},
                               const std::string& size = "w=\"501\" h=\"121\"")
    {
        std::string xml = "<param-eq title=\"EQ\" x=\"0\" y=\"0\" " + size + " " + attributes + ">";
        for (size_t i = 0; i < entries; ++i)
        {
            const bool none = std::find(unbound.begin(), unbound.end(), i) != unbound.end();
            xml += "<multiple_params param=\"" +
                   (none ? std::string("-1") : "EQ" + std::to_string(i)) + "\"/>";
        }
        return xml + "</param-eq>";
    }

    // Replaces the current widget by a new one and returns it. The reference is good only until
    // the next Build() or Refusal(), which delete all children of the root. Throws if the XML is
    // refused or no ParamEQ named "EQ" comes out of it.
    ParamEQ& Build(const std::string& attributes = "color=\"#FFFF9020\"", size_t entries = 19,
                   const std::vector<size_t>& unbound = {},
                   const std::string& size = "w=\"501\" h=\"121\"")
    {
        // Cleaning up at the start also removes whatever a refused build left behind, so calls can
        // follow each other after an exception.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<EQBuilder>(mRoot, mModel);
        mBuilder->Build("<gui>" + Element(attributes, entries, unbound, size) + "</gui>");
        auto* eq = dynamic_cast<ParamEQ*>(mBuilder->Find("EQ"));
        if (eq == nullptr)
        {
            throw std::runtime_error("no param-eq");
        }
        // Drops what loading recorded, so that a test sees only the calls caused by its own
        // actions.
        mModel.mCalls.clear();
        return *eq;
    }

    // The build's failure text.
    std::string Refusal(const std::string& attributes, size_t entries = 18)
    {
        // The text "built" stands for success, which lets a test compare accepted and refused XML
        // in the same way.
        try
        {
            Build(attributes, entries);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return "built";
    }

    float Value(size_t entry)
    {
        return mModel.Parameter(kEQFirstId + static_cast<int32_t>(entry)).mValue;
    }

    // The host changes an entry and tells the widget.
    void HostSets(ParamEQ& eq, size_t entry, float value)
    {
        // Writing mValue directly leaves no entry in mCalls, so host changes never mix with the
        // widget's own writes. The widget learns of the change only through the update call.
        const int32_t id = kEQFirstId + static_cast<int32_t>(entry);
        mModel.Parameter(id).mValue = value;
        eq.UpdateViewFromModel(id);
    }

    // The recorded calls that start with the prefix, in the order they were made. The empty
    // default matches every call.
    Strings Calls(const std::string& prefix = {})
    {
        Strings calls;
        for (const std::string& call : mModel.mCalls)
        {
            if (call.rfind(prefix, 0) == 0)
            {
                calls.push_back(call);
            }
        }
        return calls;
    }

    // A press at the point's centre, a drag by (dx, dy) and a release, with the button given.
    void Drag(DraggablePoint& point, int dx, int dy, juce::ModifierKeys mods, bool release = true)
    {
        // (5, 5) is the middle of a point of the default size 10. With release set to false the
        // gesture stays open, for tests that send more events or lose the release.
        const juce::Point<float> down(5.0f, 5.0f);
        const juce::Point<float> to(5.0f + static_cast<float>(dx), 5.0f + static_cast<float>(dy));
        point.mouseDown(EventOn(point, down, down, mods));
        point.mouseDrag(EventOn(point, to, down, mods));
        if (release)
        {
            point.mouseUp(EventOn(point, to, down, mods));
        }
    }

    // The writes of band values (the selection entry left out).
    Strings BandWrites()
    {
        Strings writes;
        for (const std::string& call : Calls("SetValue"))
        {
            // A press also writes the selection entry, which would hide the answer to whether a
            // band was changed. The space after the id makes the match exact: "SetValue 118 " does
            // not match an id that merely begins with 118.
            if (call.rfind("SetValue " + Entry(18) + " ", 0) != 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }

    static std::string Entry(size_t entry) { return std::to_string(kEQFirstId + entry); }

    SmartComponent mRoot{"Root"};
    TestSupport::TestParameterControllerGenerator mModel;
    std::unique_ptr<EQBuilder> mBuilder;
};

TEST_F(ParamEQTest, AttributesAreReadAsIntegersWithOnlyOneTrue)
{
    struct Row
    {
        const char* mAttributes;
        int32_t mPointSize;
        int32_t mFrequencyLines;
        bool mDrawGrid;
        bool mDrawGlow;
        bool mInvertedQ;
    };

    // Numbers are read from their leading digits, after any blanks: "7px" gives 7 and " 3" gives
    // 3. The flags are on only for the integer 1, so "true", "yes" and "2" all mean off. The empty
    // row shows the defaults, where the grid alone is on.
    const Row rows[] = {
        {"", 10, 1, true, false, false},
        {R"(draw-grid="true")", 10, 1, false, false, false},
        {R"(draw-grid="0")", 10, 1, false, false, false},
        {R"(draw-grid="1" draw-glow="1" inverted-q="1")", 10, 1, true, true, true},
        {R"(draw-glow="2" inverted-q="yes")", 10, 1, true, false, false},
        {R"(point-size="7px" freq-lines=" 3")", 7, 3, true, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mAttributes);
        const ParamEQ& eq = Build(row.mAttributes, 18);
        EXPECT_EQ(eq.GetAttributes().mColour, 0u);
        EXPECT_EQ(eq.GetAttributes().mPointSize, row.mPointSize);
        EXPECT_EQ(eq.GetAttributes().mFrequencyLines, row.mFrequencyLines);
        EXPECT_EQ(eq.GetAttributes().mDrawGrid, row.mDrawGrid);
        EXPECT_EQ(eq.GetAttributes().mDrawGlow, row.mDrawGlow);
        EXPECT_EQ(eq.GetAttributes().mInvertedQ, row.mInvertedQ);
        EXPECT_EQ(eq.GetGridColour(), juce::Colour(0x33000000u));
    }
    // The grid takes the widget's colour and replaces its alpha by 0x33, which is 51. With 18
    // entries there is no selection parameter, hence the id of -1.
    const ParamEQ& eq = Build(R"(color="#FF2080F0")", 18);
    EXPECT_EQ(eq.GetAttributes().mColour, 0xFF2080F0u);
    EXPECT_EQ(eq.GetGridColour(), juce::Colour(0x332080F0u));
    EXPECT_EQ(eq.GetSelectionId(), -1);
}

TEST_F(ParamEQTest, BadGuiXmlIsRefusedWithItsText)
{
    EXPECT_THAT(Refusal(R"(freq-lines="0")"), StartsWith("mNumGridLines must be greater than 0. "));
    EXPECT_THAT(Refusal(R"(freq-lines="-4")"),
                StartsWith("mNumGridLines must be greater than 0. "));
    EXPECT_THAT(Refusal(R"(dB-lines="0")"), StartsWith("dB-lines must be greater than 0. "));
    // The cap is inclusive: 1001 is refused here, while 1000 for both kinds of line builds further
    // down.
    EXPECT_THAT(Refusal(R"(freq-lines="1001")"), HasSubstr("at most 1000"));
    EXPECT_THAT(Refusal(R"(dB-lines="5000")"), HasSubstr("at most 1000"));
    EXPECT_THAT(Refusal(R"(point-size="99999999999")"), HasSubstr("point-size out of range"));
    EXPECT_THAT(Refusal(R"(pin-image="images/nothere.png")"),
                HasSubstr("Can't find image images/nothere.png for param-eq "));
    EXPECT_THAT(Refusal("", 17), HasSubstr("param-eq EQ needs 18 parameters, has 17"));
    EXPECT_THAT(Refusal("", 0), HasSubstr("param-eq EQ needs 18 parameters, has 0"));
    EXPECT_EQ(Refusal(R"(freq-lines="1000" dB-lines="1000")"), "built");
    // Only the widget of the last, accepted build is left under the root; the refused ones before
    // it added nothing that stayed.
    EXPECT_EQ(mRoot.getNumChildComponents(), 1);
}

TEST_F(ParamEQTest, PointsFollowTheirBandsAndDisabledBandsHide)
{
    ParamEQ& eq = Build();
    for (size_t k = 0; k < ParamEQ::kBandCount; ++k)
    {
        EXPECT_EQ(eq.GetPoint(k).getName().toStdString(), "Point " + std::to_string(k));
        EXPECT_FALSE(eq.GetPoint(k).isVisible()) << k;
        EXPECT_EQ(eq.GetPoint(k).getWidth(), 10);
        EXPECT_EQ(eq.GetPoint(k).GetStyle().mColour, 0xFFFF9020u);
    }
    // Taken while every band is off, as the reference for what a disabled band must give back
    // later.
    const juce::Path flat = eq.GetResponse().GetCurvePath();

    // Peak 2 on at 0.3 (the table's 661.677 Hz) and gain 0.75.
    HostSets(eq, 7, 0.3f);
    // Gain 0.75 puts the point a quarter of the way down the 120 pixel plot: (1 - 0.75) x 120 =
    // 30, plus the top margin of 1, gives y = 31.
    HostSets(eq, 8, 0.75f);
    HostSets(eq, 10, 1.0f);
    DraggablePoint& point = eq.GetPoint(2);
    EXPECT_TRUE(point.isVisible());
    const auto x = static_cast<int>(eq.GetResponse().FrequencyToX(661.677));
    EXPECT_EQ(EqPointCentre(point), juce::Point<int>(x, 1 + 30));
    EXPECT_FALSE(eq.GetResponse().GetCurvePath() == flat);

    HostSets(eq, 10, 0.0f);
    EXPECT_FALSE(point.isVisible());
    EXPECT_TRUE(eq.GetResponse().GetCurvePath() == flat) << "a disabled band adds nothing";
    // Any value above 0 is on.
    HostSets(eq, 10, 0.01f);
    EXPECT_TRUE(point.isVisible());
}

TEST_F(ParamEQTest, ALeftDragSetsFrequencyAndGainInOneGestureEach)
{
    ParamEQ& eq = Build();
    HostSets(eq, 6, 1.0f);
    DraggablePoint& point = eq.GetPoint(1);
    const juce::Point<int> start = EqPointCentre(point);
    // Gain 0.5 is the middle: 1 + 0.5 x 120 = 61.
    ASSERT_EQ(start.y, 61);
    mModel.mCalls.clear();

    // 40 pixels right and to the top edge (and beyond), then back down a little.
    Drag(point, 40, -200, juce::ModifierKeys::leftButtonModifier, false);
    // This event repeats the position the drag already reached, 40 right and 200 up from the
    // press. It still writes again, which is why two SetValue calls for the gain are expected
    // below, while each gesture is begun only once.
    point.mouseDrag(EventOn(point, {45.0f, -195.0f}, {5.0f, 5.0f}));
    point.mouseUp(EventOn(point, {45.0f, -195.0f}, {5.0f, 5.0f}));
    EXPECT_FLOAT_EQ(Value(4), 1.0f) << "+20 dB";
    // The frequency must be the one under the cursor, converted with the band's index. The point's
    // x is then allowed one pixel of difference, as the value is turned back into a whole pixel.
    const double expected = eq.GetResponse().XToBandValue(start.x + 40, 1);
    EXPECT_NEAR(Value(3), expected, 1e-6);
    EXPECT_EQ(EqPointCentre(point).y, 1) << "the point sits at the top margin";
    EXPECT_NEAR(EqPointCentre(point).x, start.x + 40, 1);

    const Strings edits = Calls("BeginEdit");
    EXPECT_EQ(edits, (Strings{"BeginEdit " + Entry(3), "BeginEdit " + Entry(4)}));
    EXPECT_EQ(Calls("EndEdit").size(), 2u);
    EXPECT_EQ(mModel.mCalls.back().rfind("EndEdit", 0), 0u) << "the release closes the gestures";
    EXPECT_EQ(Calls("SetValue " + Entry(4)).size(), 2u);
    // Band writes ask for notification; the selection write in the press test below is recorded
    // without it.
    EXPECT_THAT(Calls("SetValue " + Entry(4)).front(), HasSubstr("notify"));

    // A drag whose release never came is ended by the next press.
    mModel.mCalls.clear();
    // Moves the point 10 pixels left and down and leaves both gestures open, so no EndEdit may
    // appear until the press that follows.
    Drag(point, -10, 10, juce::ModifierKeys::leftButtonModifier, false);
    EXPECT_TRUE(Calls("EndEdit").empty());
    point.mouseDown(EventOn(point, {5.0f, 5.0f}, {5.0f, 5.0f}));
    EXPECT_EQ(Calls("EndEdit"), (Strings{"EndEdit " + Entry(3), "EndEdit " + Entry(4)}));
    point.mouseUp(EventOn(point, {5.0f, 5.0f}, {5.0f, 5.0f}));
    // Undoes the 10 pixel shift and pushes the gain back to the top, so that the picture shows a
    // full +20 dB peak.
    Drag(point, 10, -200, juce::ModifierKeys::leftButtonModifier);

    // The curve's peak is drawn near +20 dB, five sixths of the way up the plot.
    const juce::Image picture = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    KeepShotOnBlack(picture, "param-eq-peak.png");
    // The point and the curve use different vertical scales. Gain 1.0 puts the point at y = 1, but
    // the plot spans 30 dB each way, so +20 dB is drawn 60 x 20 / 30 = 40 pixels above the middle:
    // 61 - 40 = 21.
    const int column = EqPointCentre(point).x;
    int top = -1;
    for (int y = 0; y < picture.getHeight() && top < 0; ++y)
    {
        const juce::Colour pixel = picture.getPixelAt(column, y);
        // Asks for nearly opaque orange, as in #FF9020, so the scan passes over the point near y =
        // 1 and the faint grid row and stops at the curve's stroke.
        if (pixel.getAlpha() > 200 && pixel.getRed() > 200 && pixel.getGreen() > 100)
        {
            top = y;
        }
    }
    EXPECT_NEAR(top, 21 - 2, 3) << "the stroke's upper edge around y = 21";
}

TEST_F(ParamEQTest, ARightDragSetsAPeaksQAndNothingOnAShelf)
{
    ParamEQ& eq = Build();
    HostSets(eq, 10, 1.0f);
    HostSets(eq, 17, 1.0f);
    mModel.Parameter(kEQFirstId + 9).mValue = 0.4f;
    // An id of -1 refreshes the whole widget from the model, which picks up the Q just stored
    // without an update of its own.
    eq.UpdateViewFromModel(-1);
    mModel.mCalls.clear();

    // Q moves by the share of the plot height dragged: 30 / 120 = 0.25 upwards, so 0.4 becomes
    // 0.65. The 7 pixels sideways must leave frequency and gain alone.
    Drag(eq.GetPoint(2), 7, -30, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(Value(9), 0.65f) << "30 pixels up on a plot of 120";
    EXPECT_FLOAT_EQ(Value(7), 0.5f);
    EXPECT_FLOAT_EQ(Value(8), 0.5f);
    EXPECT_EQ(Calls("BeginEdit"), Strings{"BeginEdit " + Entry(9)});
    EXPECT_EQ(Calls("EndEdit"), Strings{"EndEdit " + Entry(9)});

    // Downwards it lowers, clamped at 0.
    Drag(eq.GetPoint(2), 0, 500, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FLOAT_EQ(Value(9), 0.0f);

    mModel.mCalls.clear();
    // Band 4 is a shelf and has no Q entry, so a right drag has nothing to edit and must not even
    // open a gesture.
    Drag(eq.GetPoint(4), 20, -30, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE(BandWrites().empty());
    EXPECT_TRUE(Calls("BeginEdit").empty());

    // A right double click changes nothing; a left one resets the high shelf's gain to 0 dB.
    mModel.Parameter(kEQFirstId + 16).mValue = 0.9f;
    eq.GetPoint(4).mouseDoubleClick(
        EventOn(eq.GetPoint(4), {5, 5}, {5, 5}, juce::ModifierKeys::rightButtonModifier, 2));
    EXPECT_TRUE(BandWrites().empty());
    eq.GetPoint(4).mouseDoubleClick(
        EventOn(eq.GetPoint(4), {5, 5}, {5, 5}, juce::ModifierKeys::leftButtonModifier, 2));
    // 0.5 is the middle of the gain range, 0 dB. The whole write is compared, so frequency must
    // stay untouched too.
    EXPECT_EQ(BandWrites(), Strings{"SetValue " + Entry(16) + " 0.500000 notify"});
    EXPECT_TRUE(Calls("BeginEdit").empty()) << "a one-off write";
}

TEST_F(ParamEQTest, APressSelectsTheBandThroughTheNineteenthEntry)
{
    ParamEQ& eq = Build();
    for (const size_t enabled : {2, 6, 10, 14, 17})
    {
        HostSets(eq, enabled, 1.0f);
    }
    ASSERT_EQ(eq.GetSelectionId(), kEQFirstId + 18);
    // The selection entry is 0 from the start, which would mean band 0, yet loading it must not
    // draw a ring.
    for (size_t k = 0; k < ParamEQ::kBandCount; ++k)
    {
        EXPECT_FALSE(eq.GetPoint(k).GetStyle().mRing) << "no ring before the first selection";
    }
    mModel.mCalls.clear();
    DraggablePoint& point = eq.GetPoint(3);
    point.mouseDown(EventOn(point, {5, 5}, {5, 5}));
    point.mouseUp(EventOn(point, {5, 5}, {5, 5}));
    // Band 3 of 0..4 is 3 / 4 = 0.75. Comparing the full list also proves that the press wrote
    // nothing else.
    EXPECT_EQ(Calls("SetValue"), Strings{"SetValue " + Entry(18) + " 0.750000"});
    for (size_t k = 0; k < ParamEQ::kBandCount; ++k)
    {
        EXPECT_EQ(eq.GetPoint(k).GetStyle().mRing, k == 3) << k;
    }
    EXPECT_TRUE(Calls("BeginEdit").empty()) << "a press alone writes no band";

    // The selection works in the other direction as well: the host's 0.5 is 0.5 x 4 = band 2, and
    // the ring leaves band 3.
    HostSets(eq, 18, 0.5f);
    EXPECT_EQ(eq.GetSelectedBand(), 2);
    for (size_t k = 0; k < ParamEQ::kBandCount; ++k)
    {
        EXPECT_EQ(eq.GetPoint(k).GetStyle().mRing, k == 2) << k;
    }

    // Without the nineteenth entry a press selects nothing and writes nothing.
    ParamEQ& plain = Build("color=\"#FFFF9020\"", 18);
    HostSets(plain, 14, 1.0f);
    mModel.mCalls.clear();
    plain.GetPoint(3).mouseDown(EventOn(plain.GetPoint(3), {5, 5}, {5, 5}));
    plain.GetPoint(3).mouseUp(EventOn(plain.GetPoint(3), {5, 5}, {5, 5}));
    EXPECT_TRUE(Calls("SetValue").empty());
    EXPECT_FALSE(plain.GetPoint(3).GetStyle().mRing);
}

TEST_F(ParamEQTest, UnboundRolesKeepTheirStartValuesAndAreNeverWritten)
{
    // The high shelf's frequency and gain and peak 1's Q have no parameter.
    ParamEQ& eq = Build("color=\"#FFFF9020\"", 18, {15, 16, 5});
    HostSets(eq, 17, 1.0f);
    HostSets(eq, 6, 1.0f);
    // The model holds 0.5 for entries 15 and 16, so 0.7 and 0.6 can only be the widget's own start
    // values.
    const ParamEQBand& shelf = eq.GetResponse().GetBand(4);
    EXPECT_FLOAT_EQ(shelf.mFrequency, 0.7f);
    EXPECT_FLOAT_EQ(shelf.mGain, 0.6f);
    EXPECT_FLOAT_EQ(eq.GetResponse().GetBand(1).mQ, 0.5f);
    // (1 - 0.6) x 120 is 47.99999 in single precision.
    EXPECT_EQ(EqPointCentre(eq.GetPoint(4)).y, 1 + static_cast<int>((1.0f - 0.6f) * 120.0f));
    mModel.mCalls.clear();

    // The three ways to edit are tried on roles without a parameter: a left drag on frequency and
    // gain, a right drag on Q and a double click on gain. None may write or open a gesture.
    Drag(eq.GetPoint(4), -30, 20, juce::ModifierKeys::leftButtonModifier);
    Drag(eq.GetPoint(1), 0, -30, juce::ModifierKeys::rightButtonModifier);
    eq.GetPoint(4).mouseDoubleClick(
        EventOn(eq.GetPoint(4), {5, 5}, {5, 5}, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_TRUE(Calls("SetValue").empty()) << "nothing reaches entry 0 through an id of -1";
    EXPECT_TRUE(Calls("BeginEdit").empty());
    EXPECT_FLOAT_EQ(Value(0), 0.5f);
}

TEST_F(ParamEQTest, TheGridIsDrawnInTheColourAtAlpha51AndTheCurveWithoutColourIsInvisible)
{
    // No colour: a peak at +20 dB draws nothing, the grid and labels show in black at alpha 51.
    ParamEQ& eq = Build("", 19);
    HostSets(eq, 6, 1.0f);
    HostSets(eq, 4, 1.0f);
    const juce::Image picture = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    const int column = EqPointCentre(eq.GetPoint(1)).x;
    // The point paints itself (its fill keeps an alpha of its own): left out here.
    const juce::Rectangle<int> point = eq.GetPoint(1).getBounds();
    // Collects the strongest alpha and the number of drawn pixels outside the point. Black ink of
    // at most 51 means that only the grid and labels were painted; the curve would show up as a
    // higher alpha or another colour.
    int maxAlpha = 0;
    int inked = 0;
    for (int y = 0; y < 121; ++y)
    {
        for (int x = 0; x < 501; ++x)
        {
            if (point.contains(x, y))
            {
                continue;
            }
            const juce::Colour pixel = picture.getPixelAt(x, y);
            maxAlpha = std::max(maxAlpha, static_cast<int>(pixel.getAlpha()));
            inked += pixel.getAlpha() > 0 ? 1 : 0;
            if (pixel.getAlpha() > 0)
            {
                // An assertion rather than an expectation, so that a wrong colour stops the test
                // at its first pixel instead of reporting thousands.
                ASSERT_EQ(pixel.getRed(), 0) << x << " " << y;
            }
        }
    }
    EXPECT_EQ(maxAlpha, 51);
    EXPECT_GT(inked, 500);
    // Walks down the peak's own column, where a visible curve or fill would have to leave ink. The
    // rows left out are the grid's: 0 dB at 61 and 15 dB either way at 61 - 30 and 61 + 30.
    for (int y = point.getBottom(); y < 120; ++y)
    {
        const bool gridRow = y == 31 || y == 61 || y == 91;
        if (!gridRow)
        {
            EXPECT_EQ(picture.getPixelAt(column, y).getAlpha(), 0) << y;
        }
    }
    // The 0 dB line is solid, the +-15 dB lines dashed 5 on, 2 off.
    EXPECT_EQ(picture.getPixelAt(100, 61).getAlpha(), 51);
    EXPECT_EQ(picture.getPixelAt(101, 61).getAlpha(), 51);
    int dashed = 0;
    // 28 columns hold exactly four periods of 7, so 4 x 5 = 20 are drawn wherever the pattern
    // starts. The threshold of 25 is about half the grid's alpha of 51 and leaves out faint edge
    // pixels.
    for (int x = 10; x < 38; ++x)
    {
        dashed += picture.getPixelAt(x, 31).getAlpha() > 25 ? 1 : 0;
    }
    EXPECT_EQ(dashed, 20) << "four periods of 5 + 2";

    // "12Hz" at the left and "20K" at the right of the bottom row of labels, nothing between.
    const auto inkIn = [&picture](int left, int right)
    {
        int count = 0;
        // Starting at row 100 keeps the count below the -15 dB line at 91, so only label ink is
        // found.
        for (int y = 100; y < 121; ++y)
        {
            for (int x = left; x < right; ++x)
            {
                count += picture.getPixelAt(x, y).getAlpha() > 0 && std::abs(y - 91) > 1 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(inkIn(0, 30), 10);
    EXPECT_GT(inkIn(460, 501), 10);
    EXPECT_EQ(inkIn(60, 440), 0);

    // Without the grid (and no band on) nothing at all is drawn.
    mModel.Parameter(kEQFirstId + 6).mValue = 0.0f;
    // Build() loads the model's present values, so band 1 had to be switched off first or its
    // point would be drawn. "true" is not the integer 1 and turns the grid off just like "0".
    for (const char* off : {R"(draw-grid="true")", R"(draw-grid="0")"})
    {
        ParamEQ& bare = Build(off, 19);
        const juce::Image empty = bare.createComponentSnapshot(bare.getLocalBounds(), true);
        int any = 0;
        for (int y = 0; y < 121; ++y)
        {
            for (int x = 0; x < 501; ++x)
            {
                any += empty.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(any, 0) << off;
    }
}

TEST_F(ParamEQTest, ThreeFrequencyLinesAreDashedAtTheirFrequencies)
{
    ParamEQ& eq = Build(R"(color="#FFFFFFFF" freq-lines="3")", 19);
    const juce::Image picture = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    KeepShotOnBlack(picture, "param-eq-freq-lines.png");
    const ParamEQResponse& response = eq.GetResponse();
    // The axis is logarithmic from 12 Hz to 12 x 1666 = 19992 Hz. Three frequency lines divide it
    // into thirds, with inner lines at 12 x 1666^(1/3), about 142.3, and 12 x 1666^(2/3), about
    // 1686.
    for (const double f : {142.3, 1686.0})
    {
        const auto x = static_cast<int>(response.FrequencyToX(f));
        EXPECT_EQ(x, static_cast<int>(response.FrequencyToX(
                         12.0 * std::pow(1666.0, f < 1000 ? 1.0 / 3.0 : 2.0 / 3.0))));
        int drawn = 0;
        // Rows 1 to 28 are four dash periods of 7, giving 20 drawn pixels, and end above the +15
        // dB line at 31, which would add to the count.
        for (int y = 1; y < 29; ++y)
        {
            drawn += picture.getPixelAt(x, y).getAlpha() > 25 ? 1 : 0;
        }
        EXPECT_EQ(drawn, 20) << f;
        EXPECT_EQ(picture.getPixelAt(x + 3, 20).getAlpha(), 0) << f;
    }
    // Labels are cut, not rounded: 142.26 becomes "142.2" and 1686 becomes "1.6K".
    EXPECT_EQ(ParamEQResponse::FormatFrequency(12.0 * std::cbrt(1666.0)).toStdString(), "142.2");
    EXPECT_EQ(ParamEQResponse::FormatFrequency(12.0 * std::pow(1666.0, 2.0 / 3.0)).toStdString(),
              "1.6K");
}

TEST_F(ParamEQTest, GridLinesAtTheirCapDrawAtMostOnePerPixelColumnAndRow)
{
    // 1000 frequency and 1000 gain lines on this 501 x 121 widget once painted 2000 dashed
    // lines a frame (40 s for one fuzz input under AddressSanitizer).
    ParamEQ& eq = Build(R"(color="#FFFFFFFF" freq-lines="1000" dB-lines="1000")", 19);
    const juce::Image picture = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    const ParamEQResponse& response = eq.GetResponse();
    ASSERT_GT(response.GetPlotWidth(), 0);
    EXPECT_GT(eq.GetGridLinesDrawn(), 1);
    // For this size the bound is 500 + 120 + 2 = 622 lines, far fewer than the 2000 asked for.
    EXPECT_LE(eq.GetGridLinesDrawn(), response.GetPlotWidth() + response.GetPlotHeight() + 2);
    // The grid still shows: above the curve, most of the plot's columns hold a frequency line.
    int drawnColumns = 0;
    for (int x = 0; x < picture.getWidth(); ++x)
    {
        bool drawn = false;
        for (int y = 1; y < 29 && !drawn; ++y)
            drawn = picture.getPixelAt(x, y).getAlpha() > 25;
        drawnColumns += drawn ? 1 : 0;
    }
    EXPECT_GT(drawnColumns, response.GetPlotWidth() / 2);

    // Three lines as before: every one drawn.
    ParamEQ& few = Build(R"(color="#FFFFFFFF" freq-lines="3" dB-lines="2")", 19);
    (void)few.createComponentSnapshot(few.getLocalBounds(), true);
    // The count is filled by painting, so the snapshot above is taken for that effect alone and
    // its image dropped.
    EXPECT_EQ(few.GetGridLinesDrawn(), 2 + 3);
}

TEST_F(ParamEQTest, EveryBandOnDrawsOneCurveWithItsFill)
{
    ParamEQ& eq =
        Build(R"(color="#FF40C0FF" freq-lines="10" draw-glow="1")", 19, {}, "w=\"501\" h=\"161\"");
    const float values[][4] = {// frequency, gain, Q, enabled
                               {0.15f, 0.8f, 0.0f, 1.0f},
                               {0.35f, 0.2f, 0.8f, 1.0f},
                               {0.55f, 0.95f, 0.3f, 1.0f},
                               {0.7f, 0.3f, 0.1f, 1.0f},
                               {0.9f, 0.65f, 0.0f, 1.0f}};
    for (size_t k = 0; k < ParamEQ::kBandCount; ++k)
    {
        mModel.Parameter(kEQFirstId + static_cast<int32_t>(ParamEQ::FrequencyEntry(k))).mValue =
            values[k][0];
        mModel.Parameter(kEQFirstId + static_cast<int32_t>(ParamEQ::GainEntry(k))).mValue =
            values[k][1];
        // Only the peaks, bands 1 to 3, have a Q entry. The Q column of the two shelves in the
        // table is a placeholder and is never stored.
        if (k >= 1 && k <= 3)
        {
            mModel.Parameter(kEQFirstId + static_cast<int32_t>(ParamEQ::QEntry(k))).mValue =
                values[k][2];
        }
        mModel.Parameter(kEQFirstId + static_cast<int32_t>(ParamEQ::EnabledEntry(k))).mValue =
            values[k][3];
    }
    // The values went straight into the model, so a single full refresh brings all five bands into
    // the curve.
    eq.UpdateViewFromModel(-1);
    const juce::Image picture = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    KeepShotOnBlack(picture, "param-eq-bands.png");
    // The fill lies between the curve and the middle line: it reaches up to peak 2's top and
    // down to peak 1's dip, and the glowing stroke lights the curve there.
    const ParamEQResponse& response = eq.GetResponse();
    const juce::Rectangle<float> fill = response.GetFillPath().getBounds();
    const juce::Rectangle<float> curve = response.GetCurvePath().getBounds();
    EXPECT_LT(fill.getY(), 40.0f);
    EXPECT_GT(fill.getBottom(), 82.0f) << "below the middle line at 80";
    // The fill shares its extremes with the curve: the top comes from the boosted part and the
    // bottom from the cut part, with the middle line between them.
    EXPECT_FLOAT_EQ(fill.getY(), curve.getY());
    EXPECT_FLOAT_EQ(fill.getBottom(), curve.getBottom());
    const auto x2 = static_cast<int>(response.BandValueToX(values[2][0], 2));
    const int top = static_cast<int>(curve.getY());
    // Peak 2 is boosted, so in its column the stroke lies at the curve's top and the fill runs
    // from there to the middle line. Row 150 is far below that and must stay empty.
    EXPECT_GT(picture.getPixelAt(x2, top + 1).getBlue(), 200);
    EXPECT_EQ(picture.getPixelAt(x2, 150).getAlpha(), 0);
}

TEST_F(ParamEQTest, ATinyOrUnloadedWidgetPaintsOnlyWhatFits)
{
    // Loaded while it had no height: the scale stays 1 until a layout gives it one.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 18; ++i)
    {
        ids.push_back(kEQFirstId + i);
    }
    mModel.Parameter(kEQFirstId + 6).mValue = 1.0f;
    mModel.Parameter(kEQFirstId + 4).mValue = 1.0f;
    ParamEQAttributes attributes;
    attributes.mColour = 0xFFFF9020u;
    // Built without the XML route and never added to the root, so it has no size yet when loading
    // ends. The local object is destroyed before the fixture and its model.
    ParamEQ eq("EQ", attributes, &mModel, ids);
    eq.UpdateAfterChildrenLoading();
    EXPECT_EQ(eq.GetReferenceHeight(), 0);
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{2, 60}, {1, 1}, {501, 1}, {501, 2}, {0, 50}})
    {
        eq.setSize(width, height);
        // The first size sets the reference height to 60, and the smaller heights that follow must
        // not replace it.
        EXPECT_EQ(eq.GetReferenceHeight(), 60) << "the first layout with a height";
        // An image needs at least one column, so width 0 is raised to 1 here, while the widget
        // itself keeps its zero width.
        juce::Image picture(juce::Image::ARGB, std::max(width, 1), height, true);
        juce::Graphics g(picture);
        eq.paintEntireComponent(g, false);
        // The plot is one pixel narrower than the widget, with no lower limit: 0 for a width of 1
        // and -1 for a width of 0. Painting has to cope with both.
        EXPECT_EQ(eq.GetResponse().GetPlotWidth(), width - 1);
    }
    // A plot without height draws only the labels: nothing above the label row.
    eq.setSize(501, 1);
    const juce::Image flat = eq.createComponentSnapshot(eq.getLocalBounds(), true);
    EXPECT_EQ(flat.getPixelAt(250, 0).getAlpha(), 0);
}
} // namespace
} // namespace Kestavo
