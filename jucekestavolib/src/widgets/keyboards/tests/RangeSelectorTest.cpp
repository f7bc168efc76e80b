/*
 * Checks the range selector, which shows a start and a stop parameter as two markers over a child
 * component and shades the child outside them. A test sets the model values first, then builds the
 * selector, because the build reads and validates them. It then either compares pixels of a
 * snapshot or plays mouse events and compares the recorded model calls with the expected edit
 * gestures. Positions come from the child's width: a value v lies at v x (width - 1) from the
 * child's left edge. The tests share the model, the builder and the image store of the fixture.
 */
#include "widgets/keyboards/RangeSelector.h"

#include "KeyboardsFixture.h"
#include "LogCapture.h"
#include "widgets/frame/CurveEditor.h"
#include "widgets/keyboards/RangeSelectorTestAccess.h"

#include <cstdlib>
#include <gmock/gmock.h>

namespace Kestavo::KeyboardsTest
{
namespace
{
using JuceKestavoLib::RangeSelector;
using JuceKestavoLib::RangeSelectorTestAccess;
using ::testing::StartsWith;

constexpr int32_t kStart = 1;
constexpr int32_t kStop = 2;
// The split stop comes before the split start, the order in which the selector lists them as
// entries 2 and 3.
constexpr int32_t kSplitStop = 3;
constexpr int32_t kSplitStart = 4;
// Opaque, so the colour under the shading is known exactly. It must stay above kShaded, which is
// computed from it when the file's constants are initialized.
const juce::Colour kChildColour(0xFF2040C0u);

/** A range selector "Z", 400 x 60, over its child "Z_Child" (at x 0, 400 wide, painted blue). */
class RangeSelectorTest : public KeyboardsFixture
{
protected:
    // Declares the parameters before a test builds its GUI, since the XML refers to them by name.
    RangeSelectorTest()
    {
        mModel.AddParameter(kStart, "Start");
        mModel.AddParameter(kStop, "Stop");
        mModel.AddParameter(kSplitStop, "SplitStop");
        mModel.AddParameter(kSplitStart, "SplitStart");
        // A data parameter of eight zero bytes for the curve editor child; the other tests leave
        // it unused.
        TestSupport::TestParameter& curve = mModel.AddParameter(5, "Curve");
        curve.mIsData = true;
        curve.mDataLength = 8;
        curve.mData.assign(8, 0);
        // Lets the XML name a curve editor as the child. The factory returns a raw pointer, so
        // release() gives up the ownership held by the smart pointer.
        mBuilder.AddFactory(
            "curve-editor",
            [](const XmlNode* node, const std::string& name,
               JuceKestavoLib::DeclarativeUI::SShared& shared) -> SmartComponent*
            { return JuceKestavoLib::CurveEditor::Create(node, name, shared).release(); });
    }

    // Changes the model without telling the selector, so it belongs before the build. After a
    // build, UpdateViewFromModel() is what makes the selector look again.
    void SetValues(float start, float stop)
    {
        mModel.Parameter(kStart).mValue = start;
        mModel.Parameter(kStop).mValue = stop;
    }

    /** The selector over a plain child, with more attributes and the child's own. */
    RangeSelector& BuildSelector(const std::string& attributes = {},
                                 const std::string& child = R"(x="0" y="0" w="400" h="60")")
    {
        // The child's title must be the selector's title followed by "_Child", or the build is
        // refused. The extra attributes go into the selector's tag, and the child text into the
        // child's tag, where it has to supply the bounds.
        Build(R"(<rangeselector title="Z" x="0" y="0" w="400" h="60" param-id-start="Start"
                     param-id-stop="Stop" )" +
              attributes + R"(><smartcomponent title="Z_Child" )" + child +
              R"( bg-color="#FF2040C0"/></rangeselector>)");
        return Selector();
    }

    RangeSelector& Selector()
    {
        // A missing or wrongly typed component ends the test with a message instead of a null
        // dereference in the caller.
        auto* selector = dynamic_cast<RangeSelector*>(mBuilder.Find("Z"));
        if (selector == nullptr)
        {
            throw std::runtime_error("no selector");
        }
        return *selector;
    }

    static juce::Image Picture(juce::Component& component)
    {
        // Paints the component with its children at scale 1, so a pixel of the picture has the
        // same coordinates as in the component.
        return component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    }

    /** A picture in the image cache under its name, as the editor's loaded pictures are. */
    void CachePicture(const std::string& name, int width, int height, juce::Colour colour)
    {
        // A software image keeps its pixels in plain memory, which makes encoding it independent
        // of the graphics backend.
        juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), colour);
        mImages.Write(name, PngBytes(image));
        // The bytes must be stored under the name before the reload, which is what brings them
        // into the cache.
        JuceKestavoLib::KestavoImageManager::GetInstance().ReloadImage(name);
        // A failure here leaves this helper but not the calling test, which carries on and then
        // fails at its pixels as well.
        ASSERT_TRUE(
            JuceKestavoLib::KestavoImageManager::GetInstance().GetCachedImage(name).isValid());
    }
};

/** Channel by channel within three steps: JUCE's blending and resampling round. */
::testing::AssertionResult Near(juce::Colour actual, juce::Colour expected)
{
    // Colours are compared as integers, so a difference of exactly 3 still passes in each channel.
    const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
    if (close(actual.getRed(), expected.getRed()) &&
        close(actual.getGreen(), expected.getGreen()) &&
        close(actual.getBlue(), expected.getBlue()) &&
        close(actual.getAlpha(), expected.getAlpha()))
    {
        return ::testing::AssertionSuccess();
    }
    // Both colours are printed with alpha, so a failed pixel can be read without a debugger.
    return ::testing::AssertionFailure() << actual.toDisplayString(true).toStdString() << " is not "
                                         << expected.toDisplayString(true).toStdString();
}

// The half-transparent grey laid over the child's blue. Red goes from 32 about halfway to 85, so
// the result is near 59, 75, 138.
const juce::Colour kShaded = kChildColour.overlaidWith(juce::Colour(0x80555555u));

TEST_F(RangeSelectorTest, TheZoneOutsideStartAndStopIsShadedOverTheChild)
{
    SetValues(0.25f, 0.75f);
    RangeSelector& selector = BuildSelector();
    // The child is 400 wide, so 0.25 x 399 = 99.75 is cut to 99 and 0.75 x 399 = 299.25 to 299.
    EXPECT_EQ(selector.PositionOf(0.25f), 99);
    EXPECT_EQ(selector.PositionOf(0.75f), 299);
    const juce::Image picture = Picture(selector);
    // Top, middle and bottom rows, because the shading must cover the full height.
    for (int y : {0, 30, 59})
    {
        SCOPED_TRACE(y);
        EXPECT_TRUE(Near(picture.getPixelAt(0, y), kShaded));
        EXPECT_TRUE(Near(picture.getPixelAt(98, y), kShaded));
        // Column 99 is the first clear one and 298 the last: the start's column belongs to the
        // range, the stop's column to the shaded part. Clear pixels are compared exactly since
        // nothing is blended over them.
        EXPECT_EQ(picture.getPixelAt(99, y), kChildColour);
        EXPECT_EQ(picture.getPixelAt(200, y), kChildColour);
        EXPECT_EQ(picture.getPixelAt(298, y), kChildColour);
        EXPECT_TRUE(Near(picture.getPixelAt(299, y), kShaded));
        EXPECT_TRUE(Near(picture.getPixelAt(399, y), kShaded));
    }
    // The default markers are transparent: nothing else is drawn.
    EXPECT_EQ(selector.GetSelectorColour(), juce::Colour(0x00FFFFFFu));
}

// Covers the markers drawn when no pictures are given: a line over the full height with a triangle
// on top.
TEST_F(RangeSelectorTest, WithoutPicturesBothEndsShowTheTriangleAndLineInTheSelectorColour)
{
    SetValues(0.25f, 0.75f);
    RangeSelector& selector = BuildSelector(R"(selector-color="#FFFF0000")");
    const juce::Image picture = Picture(selector);
    const juce::Colour red(0xFFFF0000u);
    // These rows lie below the 10 pixel high triangle, so they show the line alone. It is one
    // pixel wide: column 100 is child again, and column 300 is shaded.
    for (int y : {12, 30, 59})
    {
        EXPECT_EQ(picture.getPixelAt(99, y), red) << y;
        EXPECT_EQ(picture.getPixelAt(299, y), red) << y;
        EXPECT_EQ(picture.getPixelAt(100, y), kChildColour) << y;
        EXPECT_TRUE(Near(picture.getPixelAt(300, y), kShaded)) << y;
    }
    // The triangle: 14 wide at the top, down to its point 10 pixels lower.
    EXPECT_EQ(picture.getPixelAt(96, 1), red);
    EXPECT_EQ(picture.getPixelAt(102, 1), red);
    EXPECT_EQ(picture.getPixelAt(302, 1), red);
    EXPECT_EQ(picture.getPixelAt(110, 1), kChildColour);
    EXPECT_NE(picture.getPixelAt(94, 9), red);
}

const juce::Colour kGreen(0xFF00FF00u);
const juce::Colour kYellow(0xFFFFFF00u);

/** Start and stop, and colours expected at columns of the picture (every row). */
struct MarkerCase
{
    float mStart;
    float mStop;
    std::vector<std::pair<int, juce::Colour>> mColumns;
};

class RangeSelectorMarkers : public RangeSelectorTest,
                             public ::testing::WithParamInterface<MarkerCase>
{
};

// Runs the marker table below, which covers markers in the middle, at opposite ends and together
// at either end.
TEST_P(RangeSelectorMarkers, PicturesEndAtTheStopAndStayInsideTheWidget)
{
    const MarkerCase& marker = GetParam();
    // The pictures are cached before the build that names them. They are 20 pixels high in a 60
    // pixel high selector, so the rows checked below also show that they are stretched to its
    // height.
    CachePicture("start.png", 10, 20, kGreen);
    CachePicture("stop.png", 10, 20, kYellow);
    SetValues(marker.mStart, marker.mStop);
    // With both values at 1, the start picture would begin at 399 and is moved back to 390. The
    // stop picture covers 389 to 398 on top of it, which leaves column 399 green.
    RangeSelector& selector =
        BuildSelector(R"(selector-img-path1="start.png" selector-img-path2="stop.png")");
    const juce::Image picture = Picture(selector);
    for (int y : {0, 30, 59})
    {
        for (const auto& [x, colour] : marker.mColumns)
        {
            EXPECT_TRUE(Near(picture.getPixelAt(x, y), colour)) << x << "," << y;
        }
    }
}

// The start picture's left edge at x(start), the stop picture's right edge at x(stop) (its left
// at x(stop) - 10), both kept within 0 .. 400 - 10; the stop is drawn last.
INSTANTIATE_TEST_SUITE_P(
    RangeSelector, RangeSelectorMarkers,
    ::testing::Values(
        MarkerCase{0.25f,
                   0.75f,
                   {{98, kShaded},
                    {99, kGreen},
                    {108, kGreen},
                    {109, kChildColour},
                    {288, kChildColour},
                    {289, kYellow},
                    {298, kYellow},
                    {299, kShaded}}},
        MarkerCase{0.0f,
                   1.0f,
                   {{0, kGreen},
                    {9, kGreen},
                    {10, kChildColour},
                    {388, kChildColour},
                    {389, kYellow},
                    {398, kYellow},
                    {399, kShaded}}},
        MarkerCase{1.0f, 1.0f, {{388, kShaded}, {389, kYellow}, {398, kYellow}, {399, kGreen}}},
        MarkerCase{0.0f, 0.0f, {{0, kYellow}, {9, kYellow}, {10, kShaded}}}));

// One build that must fail, with the values in the model and the element to build.
struct RangeSelectorRefusalCase
{
    const char* mName;
    float mStart;
    float mStop;
    std::string mElement;
    // The beginning of the error text. It ends with the opening bracket, so a number before it is
    // compared in full: "1.2(" would not match "1.25(".
    std::string mError;
};

// GoogleTest prints a case through this operator, so a failure shows the case by name instead of
// as raw bytes. It has to be in the namespace of the struct to be found.
std::ostream& operator<<(std::ostream& out, const RangeSelectorRefusalCase& refusal)
{
    return out << refusal.mName;
}

// A complete element that builds with good values, so the rows using it fail because of their
// values alone. It must stay above the table, which copies it during initialization.
const std::string kPlainSelector =
    R"(<rangeselector title="Z" x="0" y="0" w="400" h="60" param-id-start="Start"
         param-id-stop="Stop"><smartcomponent title="Z_Child" x="0" y="0" w="400" h="60"/>
       </rangeselector>)";

// The first four rows vary the values, the others the element. The rows without a stop or a start
// have no child either, yet expect the attribute text, so attributes are checked before the child
// is looked for.
const RangeSelectorRefusalCase kRefusalCases[] = {
    {"StartAboveOne", 1.2f, 1.2f, kPlainSelector, "Param Value should be normalized 1.2("},
    {"StartBelowZero", -0.5f, 0.5f, kPlainSelector, "Param Value should be normalized -0.5("},
    {"StopBelowStart", 0.5f, 0.25f, kPlainSelector, "Value param 2 is lower than value param 1("},
    {"StopAboveOne", 0.5f, 1.5f, kPlainSelector, "Param Value should be normalized 1.5("},
    {"NoChild", 0.25f, 0.75f,
     R"(<rangeselector title="Z" x="0" y="0" w="400" h="60" param-id-start="Start"
         param-id-stop="Stop"><smartcomponent title="Child" x="0" y="0" w="400" h="60"/>
       </rangeselector>)",
     "Midi Zone should have a keyboard child name Z_Child("},
    {"NoStop", 0.25f, 0.75f,
     R"(<rangeselector title="Z" x="0" y="0" w="400" h="60" param-id-start="Start"/>)",
     "Attribute (param-id-stop) required not defined("},
    {"NoStart", 0.25f, 0.75f,
     R"(<rangeselector title="Z" x="0" y="0" w="400" h="60" param-id-stop="Stop"/>)",
     "Attribute (param-id-start) required not defined("},
};

class RangeSelectorRefusals : public RangeSelectorTest,
                              public ::testing::WithParamInterface<RangeSelectorRefusalCase>
{
};

TEST_P(RangeSelectorRefusals, StopTheBuildWithTheirTexts)
{
    // Must come before the build, as the values are validated while the selector is created.
    SetValues(GetParam().mStart, GetParam().mStop);
    EXPECT_THAT(BuildError(GetParam().mElement), StartsWith(GetParam().mError));
}

INSTANTIATE_TEST_SUITE_P(RangeSelector, RangeSelectorRefusals, ::testing::ValuesIn(kRefusalCases),
                         NameOfRow());

// Plays one long drag and follows which parameter is being changed, including the change of hands
// at the point where the markers meet.
TEST_F(RangeSelectorTest, APressNearBothMarkersGrabsTheStartAndADragPastTheStopHandsItOver)
{
    SetValues(0.5f, 0.5f);
    RangeSelector& selector = BuildSelector();
    TestSupport::LogCapture capture;
    // Forgets the calls made by the build, so the list compared at the end holds the drag alone.
    TakeCalls();
    // Both markers lie at 0.5 x 399 = 199.5, half a pixel from the press. With both in reach, the
    // start is taken.
    selector.mouseDown(MouseAt(selector, 200.0f, 5.0f));
    EXPECT_TRUE(RangeSelectorTestAccess::IsDragging(selector));
    EXPECT_EQ(RangeSelectorTestAccess::GetDragParamId(selector), kStart);
    // A press writes nothing and opens no edit gesture; that waits for the first drag.
    EXPECT_TRUE(TakeCalls().empty());

    // Left: the start follows.
    selector.mouseDrag(MouseAt(selector, 150.0f, 5.0f));
    // A pointer at x gives x / (400 - 1), so that the last column, 399, means exactly 1.
    const float first = 150.0f / 399.0f;
    EXPECT_EQ(mModel.Parameter(kStart).mValue, first);
    // Right past the stop: the stop follows, the start stays.
    selector.mouseDrag(MouseAt(selector, 300.0f, 30.0f));
    selector.mouseDrag(MouseAt(selector, 350.0f, 30.0f));
    EXPECT_EQ(RangeSelectorTestAccess::GetDragParamId(selector), kStop);
    // The hand-over leaves the start where the last drag to the left put it, not at the stop.
    EXPECT_EQ(mModel.Parameter(kStart).mValue, first);
    EXPECT_EQ(mModel.Parameter(kStop).mValue, 350.0f / 399.0f);
    selector.mouseUp(MouseAt(selector, 350.0f, 30.0f));
    EXPECT_FALSE(RangeSelectorTestAccess::IsDragging(selector));
    // Every write inside an edit gesture of its parameter, none notified back.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                               "BeginEdit 1", "SetValue 1 " + FormatFixed(first, 6), "EndEdit 1",
                               "BeginEdit 2", "SetValue 2 " + FormatFixed(300.0f / 399.0f, 6),
                               "SetValue 2 " + FormatFixed(350.0f / 399.0f, 6), "EndEdit 2"}));
    // The expected log text is built with the classic locale, so its decimal point doesn't depend
    // on the machine's settings.
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << "Drag (Z: val = " << 350.0f / 399.0f << " for param " << kStop;
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice, line.str())) << capture.Dump();

    // Dragging beyond the ends writes the ends.
    selector.mouseDown(MouseAt(selector, 350.0f, 0.0f));
    selector.mouseDrag(MouseAt(selector, 900.0f, 0.0f));
    EXPECT_EQ(mModel.Parameter(kStop).mValue, 1.0f);
    selector.mouseUp(MouseAt(selector, 900.0f, 0.0f));
}

// Finds the edges of the area in which a press takes a marker.
TEST_F(RangeSelectorTest, APressLowerThanTenPixelsGrabsNothing)
{
    SetValues(0.5f, 0.5f);
    RangeSelector& selector = BuildSelector();
    TakeCalls();
    selector.mouseDown(MouseAt(selector, 200.0f, 11.0f));
    EXPECT_FALSE(RangeSelectorTestAccess::IsDragging(selector));
    // Without a grab, the drag and the release that follow must be ignored as well.
    selector.mouseDrag(MouseAt(selector, 300.0f, 11.0f));
    selector.mouseUp(MouseAt(selector, 300.0f, 11.0f));
    EXPECT_TRUE(TakeCalls().empty());
    // Ten pixels down still grabs; ten pixels aside does not.
    selector.mouseDown(MouseAt(selector, 200.0f, 10.0f));
    EXPECT_TRUE(RangeSelectorTestAccess::IsDragging(selector));
    selector.mouseUp(MouseAt(selector, 200.0f, 10.0f));
    // 209.5 is exactly 10 from the markers at 199.5 and is refused, while a height of exactly 10
    // is accepted: the limit is included downwards but not sideways.
    selector.mouseDown(MouseAt(selector, 209.5f, 5.0f));
    EXPECT_FALSE(RangeSelectorTestAccess::IsDragging(selector));
}

// The editor and the markers share the same area. While a marker is held, the editor must not take
// the drag as an edit of its curve.
TEST_F(RangeSelectorTest, ACurveEditorChildStopsEditingWhileAMarkerIsHeld)
{
    SetValues(0.25f, 0.75f);
    Build(R"(<rangeselector title="Z" x="0" y="0" w="400" h="60" param-id-start="Start"
                 param-id-stop="Stop"><curve-editor title="Z_Child" x="0" y="0" w="400" h="60"
                 param="Curve"/></rangeselector>)");
    RangeSelector& selector = Selector();
    auto* editor = dynamic_cast<JuceKestavoLib::CurveEditor*>(
        RangeSelectorTestAccess::GetKeyboardChild(selector));
    // Stops the test if the child has another type, since the lines below use the pointer.
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsEditable());
    // The start lies at 0.25 x 399 = 99.75, within reach of this press.
    selector.mouseDown(MouseAt(selector, 99.0f, 3.0f));
    EXPECT_TRUE(RangeSelectorTestAccess::IsDragging(selector));
    EXPECT_FALSE(editor->IsEditable());
    selector.mouseDrag(MouseAt(selector, 120.0f, 3.0f));
    EXPECT_FALSE(editor->IsEditable());
    selector.mouseUp(MouseAt(selector, 120.0f, 3.0f));
    EXPECT_TRUE(editor->IsEditable());
    // A press that grabs nothing leaves the editor editing.
    selector.mouseDown(MouseAt(selector, 200.0f, 40.0f));
    EXPECT_TRUE(editor->IsEditable());
}

TEST_F(RangeSelectorTest, TheGrabDistanceFollowsTheWidth)
{
    SetValues(0.5f, 0.5f);
    RangeSelector& selector = BuildSelector();
    EXPECT_EQ(RangeSelectorTestAccess::GetGrabDistance(selector), 10.0f);
    // 214 is 14.5 from the markers at 199.5, too far for a distance of 10.
    selector.mouseDown(MouseAt(selector, 214.0f, 5.0f));
    EXPECT_FALSE(RangeSelectorTestAccess::IsDragging(selector));
    // Doubling the width doubles the distance from 10 to 20, so the reach stays the same share of
    // the selector.
    selector.setSize(800, 60);
    EXPECT_EQ(RangeSelectorTestAccess::GetGrabDistance(selector), 20.0f);
    // The child doubled with it: the markers lie at 399.5.
    ASSERT_EQ(RangeSelectorTestAccess::GetKeyboardChild(selector)->getWidth(), 800);
    // Again 14.5 away, as 414 - 399.5 shows, but now within the distance of 20.
    selector.mouseDown(MouseAt(selector, 414.0f, 5.0f));
    EXPECT_TRUE(RangeSelectorTestAccess::IsDragging(selector));
    selector.mouseUp(MouseAt(selector, 414.0f, 5.0f));
}

// The two optional split parameters feed the main ones: a change of one is copied, as an edit
// gesture of its own, into the stop or the start.
TEST_F(RangeSelectorTest, SplitParametersAreCopiedIntoTheStopAndTheStart)
{
    SetValues(0.25f, 0.75f);
    RangeSelector& selector =
        BuildSelector(R"(split-param-stop="SplitStop" split-param-start="SplitStart")");
    // Entries 0 and 1 are taken by the start and the stop, so the split parameters follow at 2 and
    // 3. The count is asserted first because the lookups below use those positions.
    ASSERT_EQ(selector.GetEntryCount(), 4u);
    EXPECT_EQ(selector.GetParamIdFromIdx(2), kSplitStop);
    EXPECT_EQ(selector.GetParamIdFromIdx(3), kSplitStart);
    TakeCalls();
    // The value goes into the model first, then the selector is told which id has changed; the
    // copy reads the value at that moment.
    mModel.Parameter(kSplitStop).mValue = 0.6f;
    selector.UpdateViewFromModel(kSplitStop);
    EXPECT_EQ(mModel.Parameter(kStop).mValue, 0.6f);
    // The copy also makes the stop the current drag parameter, although no mouse button is down.
    EXPECT_EQ(RangeSelectorTestAccess::GetDragParamId(selector), kStop);
    // 0.125 stays below the stop, now at 0.6, so the range keeps its order after both copies.
    mModel.Parameter(kSplitStart).mValue = 0.125f;
    selector.UpdateViewFromModel(kSplitStart);
    EXPECT_EQ(mModel.Parameter(kStart).mValue, 0.125f);
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"BeginEdit 2", "SetValue 2 0.600000", "EndEdit 2",
                                        "BeginEdit 1", "SetValue 1 0.125000", "EndEdit 1"}));
    // The start's own change copies nothing.
    selector.UpdateViewFromModel(kStart);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(RangeSelectorTest, WithoutSplitParametersAParameterOfIdZeroCopiesNothing)
{
    // Undeclared split parameters match no id, 0 included (the start here).
    mModel.AddParameter(0, "Zero").mValue = 0.25f;
    mModel.Parameter(kStop).mValue = 0.75f;
    Build(R"(<rangeselector title="Z" x="0" y="0" w="400" h="60" param-id-start="Zero"
                 param-id-stop="Stop"><smartcomponent title="Z_Child" x="0" y="0" w="400"
                 h="60"/></rangeselector>)");
    TakeCalls();
    // If an undeclared split stop counted as id 0, this update would copy 0.25 into the stop,
    // which would show both in the calls and in its value of 0.75.
    Selector().UpdateViewFromModel(0);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(mModel.Parameter(kStop).mValue, 0.75f);
}

// A pointer position is divided by the child's width less one, which is 0 for a child one pixel
// wide. Such a drag has no value to give.
TEST_F(RangeSelectorTest, AChildNarrowerThanTwoPixelsMakesADragWriteNothing)
{
    SetValues(0.0f, 0.0f);
    RangeSelector& selector = BuildSelector({}, R"(x="0" y="0" w="1" h="60")");
    TakeCalls();
    selector.mouseDown(MouseAt(selector, 0.0f, 5.0f));
    // The marker lies at 0, so the press still grabs it; the drag is what has to do nothing.
    EXPECT_TRUE(RangeSelectorTestAccess::IsDragging(selector));
    selector.mouseDrag(MouseAt(selector, 200.0f, 5.0f));
    selector.mouseUp(MouseAt(selector, 200.0f, 5.0f));
    // The release is silent too: without a written value no edit gesture was opened, so there is
    // none to close.
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(mModel.Parameter(kStart).mValue, 0.0f);
    // Its picture still paints.
    EXPECT_EQ(Picture(selector).getWidth(), 400);
}

// Events can arrive relative to the child, whose origin may differ from the selector's. They must
// be converted before a marker is looked for.
TEST_F(RangeSelectorTest, APressOnTheChildIsPlacedInTheSelectorsCoordinates)
{
    // The child 300 wide at x 50: markers at 0.5 lie at 50 + 299 / 2 = 199.5 of the selector.
    SetValues(0.5f, 0.5f);
    RangeSelector& selector = BuildSelector({}, R"(x="50" y="0" w="300" h="60")");
    juce::Component& child = *RangeSelectorTestAccess::GetKeyboardChild(selector);
    EXPECT_EQ(selector.PositionOf(0.5f), 199);
    // As the child's mouse listener hears it: relative to the child.
    selector.mouseDown(MouseAt(child, 150.0f, 5.0f));
    EXPECT_TRUE(RangeSelectorTestAccess::IsDragging(selector));
    selector.mouseDrag(MouseAt(child, 0.0f, 5.0f));
    EXPECT_EQ(mModel.Parameter(kStart).mValue, 0.0f);
    // The child's last column, 299 / 299, gives exactly 1. The start is at 0 and the stop at 0.5,
    // so passing the stop hands the drag over to it.
    selector.mouseDrag(MouseAt(child, 299.0f, 5.0f));
    EXPECT_EQ(mModel.Parameter(kStop).mValue, 1.0f);
    selector.mouseUp(MouseAt(child, 299.0f, 5.0f));
}

TEST_F(RangeSelectorTest, OverAKeyboardAPressOnAKeyPlaysItAndGrabsTheMarkerAbove)
{
    // Through JUCE's own dispatch in a window: the key under the pointer gets the press, and the
    // selector hears it as the listener of its child and the child's keys.
    WriteWholeKeys("keys");
    // The start at 0 places its marker at the left edge, above the first key, so one press can
    // reach both.
    SetValues(0.0f, 1.0f);
    Build(R"(<rangeselector title="Z" x="0" y="0" w="160" h="100" param-id-start="Start"
                 param-id-stop="Stop"><keyboard title="Z_Child" x="0" y="0" w="160" h="100"
                 param="Key60" img-path="keys" midi-first="60" nb-keys="13"/></rangeselector>)");
    RangeSelector& selector = Selector();
    // Mouse events are sent through a native window, so the root needs one. The short run of the
    // message loop lets the window settle before its peer is used.
    mRoot.addToDesktop(0);
    mRoot.setVisible(true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    ASSERT_NE(mRoot.getPeer(), nullptr);
    const auto send = [this](juce::Point<float> at, bool down)
    {
        mRoot.getPeer()->handleMouseEvent(
            juce::MouseInputSource::InputSourceType::mouse, at,
            down ? juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)
                 : juce::ModifierKeys(),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::Time::currentTimeMillis());
    };
    TakeCalls();
    // A move without a button comes first, so that JUCE knows which component is under the pointer
    // when the press arrives.
    send({3.0f, 5.0f}, false);
    send({3.0f, 5.0f}, true);
    EXPECT_TRUE(RangeSelectorTestAccess::IsDragging(selector));
    EXPECT_EQ(RangeSelectorTestAccess::GetDragParamId(selector), kStart);
    // The same press must reach the key as well: the marker grab doesn't take it away from the
    // keyboard.
    EXPECT_GT(mModel.Parameter(KeyId(60)).mValue, 0.0f);
    send({40.0f, 5.0f}, true);
    // The child is 160 wide here, so the divisor is 159.
    EXPECT_EQ(mModel.Parameter(kStart).mValue, 40.0f / 159.0f);
    send({40.0f, 5.0f}, false);
    EXPECT_FALSE(RangeSelectorTestAccess::IsDragging(selector));
    // The release ends both sides: the marker is let go and the key's parameter returns to 0.
    EXPECT_EQ(mModel.Parameter(KeyId(60)).mValue, 0.0f);
    // Takes the root off the desktop again, so the window doesn't outlast the test.
    mRoot.removeFromDesktop();
}
} // namespace
} // namespace Kestavo::KeyboardsTest
