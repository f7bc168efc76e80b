/*
 * Drives a pad that edits two parameters with hand-made mouse events, and checks the values it
 * writes, the frame it shows, its build errors and its log lines. The fixture registers both
 * parameters before a pad is built, and pad and test share them, so a test can set a value
 * directly and read back what a drag wrote. Frame images are written before the build that loads
 * them, and their colour carries the frame number, so one painted pixel tells which frame was
 * drawn. Drag tests send press, drags and release in that order, because travel is measured from
 * the press.
 */
#include "widgets/basic/Joystick.h"

#include "ButtonTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;
using JuceKestavoLib::Joystick;

namespace
{
constexpr int kXId = 11;
constexpr int kYId = 12;
const std::string kAxes = R"(<multiple_params title="x" param="PadX"/>)"
                          R"(<multiple_params title="y" param="PadY"/>)";

class JoystickTest : public ButtonFixture
{
protected:
    JoystickTest()
    {
        // Both values start in the middle, which leaves room to move either way and is the base of
        // the sums in the drag tests.
        mParameters.AddParameter(kXId, "PadX").mValue = 0.5f;
        mParameters.AddParameter(kYId, "PadY").mValue = 0.5f;
    }

    /** A grid strip "<name>_<count>.png" of count frames; frame k is the flat colour Frame(k). */
    void WriteGrid(const std::string& name, int count)
    {
        for (int k = 1; k <= count; ++k)
        {
            // The frame number, counted from 1, follows the count without a separator: a grid of
            // 16 is written as grid_161.png to grid_1616.png. The name given in the XML,
            // grid_16.png, is not a file of its own.
            WritePng("images/" + name + "_" + std::to_string(count) + std::to_string(k) + ".png",
                     FrameColour(k), 4, 4);
        }
    }

    static juce::Colour FrameColour(int k)
    {
        // Puts the low byte of k in green and the high byte in red: 137 gives green 137, 256 gives
        // red 1 and green 0. PaintedFrame reverses this, and full opacity keeps the channels
        // exact.
        return juce::Colour(0xFF000000u | (static_cast<uint32_t>(k) << 8));
    }

    /** The frame painted at the pad's centre. */
    static int PaintedFrame(Joystick& pad)
    {
        const juce::Colour pixel =
            Snapshot(pad).getPixelAt(pad.getWidth() / 2, pad.getHeight() / 2);
        return (pixel.getRed() << 8) | pixel.getGreen();
    }

    Joystick& BuildPad(const std::string& attributes)
    {
        // A new title for each pad, J1, J2 and so on, lets one test build several and have the
        // lookup return the latest.
        const std::string name = "J" + std::to_string(++mBuilt);
        return Build<Joystick>("<joystick title=\"" + name +
                                   R"(" x="0" y="0" w="100" h="100" param="PadX" )" + attributes +
                                   ">" + kAxes + "</joystick>",
                               name);
    }

    /** A pointer event at (x, y) of a press made at (downX, downY). */
    static juce::MouseEvent Drag(juce::Component& component, float downX, float downY, float x,
                                 float y, juce::ModifierKeys mods = {})
    {
        // The handlers are called directly with this event. It counts as one click that was
        // dragged, and its press position must stay the same through a gesture, as the pad takes
        // its travel from it.
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {x, y}, mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &component, &component, now, {downX, downY}, now,
            1, true);
    }

    int mBuilt = 0;

    float X() { return mParameters.Parameter(kXId).mValue; }

    float Y() { return mParameters.Parameter(kYId).mValue; }

    void SetXY(float x, float y)
    {
        mParameters.Parameter(kXId).mValue = x;
        mParameters.Parameter(kYId).mValue = y;
    }
};

struct FrameCase
{
    bool mRotate;
    float mX;
    float mY;
    // Counted from 1, row by row from the top left: 1 + column + 16 x row. The middle is column 8,
    // row 8, so 1 + 8 + 128 = 137. Values outside 0 to 1 are limited first: 1.5 and -0.5 count as
    // 1 and 0, the bottom right frame 256.
    int mFrame;
};

// A 16 × 16 grid: the top row is Y = 1 on the plain pad; the rotated pad turns a little less
// than 45 degrees about the centre.
const FrameCase kFrameCases[] = {
    {false, 1.0f, 1.0f, 16},
    {false, 0.0f, 0.0f, 241},
    {false, 0.5f, 0.5f, 137},
    {false, 1.5f, -0.5f, 256},
    {true, 0.5f, 0.5f, 137},
    // The corner X = Y = 0 lies at the left edge, a hair above the middle row (the angle is
    // not quite pi / 4); X = 1, Y = 0 at the top edge's middle.
    {true, 0.0f, 0.0f, 1 + 16 * 7},
    {true, 1.0f, 0.0f, 9},
};
} // namespace

TEST_F(JoystickTest, ShowsTheGridFrameOfBothValues)
{
    WriteGrid("grid", 256);
    for (const FrameCase& row : kFrameCases)
    {
        SCOPED_TRACE(std::to_string(row.mX) + ", " + std::to_string(row.mY) +
                     (row.mRotate ? " rotated" : ""));
        Joystick& pad = BuildPad(std::string(R"(image="images/grid_256.png" rotate=")") +
                                 (row.mRotate ? "1" : "0") + "\"");
        EXPECT_EQ(pad.GetImageCount(), 256);
        EXPECT_EQ(pad.GetFrameIndex(row.mX, row.mY), row.mFrame);
        // Rows outside the range test the index alone; the painted check goes through the
        // parameters, which hold values from 0 to 1.
        if (row.mX >= 0.0f && row.mX <= 1.0f && row.mY >= 0.0f && row.mY <= 1.0f)
        {
            SetXY(row.mX, row.mY);
            // The values were set without the pad's knowledge, so it must be told. The id of X
            // alone has to be enough, although the frame depends on Y too.
            pad.UpdateViewFromModel(kXId);
            EXPECT_EQ(PaintedFrame(pad), row.mFrame);
        }
    }
}

TEST_F(JoystickTest, CountsItsFramesFromTheFileNameOrItsAttribute)
{
    WriteGrid("grid", 16);
    EXPECT_EQ(BuildPad(R"(image="images/grid_16.png" image-nb="4")").GetImageCount(), 16)
        << "the file name comes first";
    for (int k = 1; k <= 4; ++k)
    {
        WritePng("images/pad" + std::to_string(k) + ".png", FrameColour(k), 4, 4);
    }
    // No width or height is given, so the pad takes the size of one frame. The file name carries
    // no count here, which makes image-nb necessary; without it the build below fails.
    Joystick& pad = Build<Joystick>(R"(<joystick title="Fit" x="0" y="0" param="PadX" )"
                                    R"(image="images/pad.png" image-nb="4">)" +
                                        kAxes + "</joystick>",
                                    "Fit");
    EXPECT_EQ(pad.GetImageCount(), 4);
    EXPECT_EQ(pad.getWidth(), 4) << "one frame's size";
    EXPECT_EQ(pad.getHeight(), 4);
    EXPECT_EQ(BuildError(R"(<joystick title="J" param="PadX" image="images/pad.png">)" + kAxes +
                         "</joystick>"),
              "Attribute (image-nb) required not defined");
    EXPECT_EQ(BuildError(R"(<joystick title="J" param="PadX" image="images/none_4.png">)" + kAxes +
                         "</joystick>"),
              "Can't find image images/none_4.png for joystick J");
    EXPECT_EQ(BuildError(R"(<joystick title="J" param="PadX"/>)"),
              "Joystick J: needs two parameters");

    Joystick& bare = BuildPad("");
    EXPECT_EQ(bare.GetImageCount(), 0);
    const juce::Image picture = Snapshot(bare);
    EXPECT_EQ(picture.getPixelAt(50, 50).getAlpha(), 0) << "no image paints nothing";
}

TEST_F(JoystickTest, DragsMoveBothValuesFromThoseAtThePress)
{
    Joystick& pad = BuildPad("");
    pad.mouseDown(Drag(pad, 50, 50, 50, 50));
    // 25 pixels raise the value by 25 / 250 = 0.1.
    pad.mouseDrag(Drag(pad, 50, 50, 75, 50));
    EXPECT_NEAR(X(), 0.6f, 1e-6);
    EXPECT_NEAR(Y(), 0.5f, 1e-6);
    pad.mouseDrag(Drag(pad, 50, 50, 50, 25));
    EXPECT_NEAR(X(), 0.5f, 1e-6) << "back on the press's column, the press value";
    EXPECT_NEAR(Y(), 0.6f, 1e-6) << "up raises Y";
    // With ctrl held the same travel counts 25 / 4000 = 0.00625, again added to the value at the
    // press and not to the last one.
    pad.mouseDrag(Drag(pad, 50, 50, 75, 50, juce::ModifierKeys::ctrlModifier));
    EXPECT_NEAR(X(), 0.5f + 25.0f / 4000.0f, 1e-6);
    pad.mouseDrag(Drag(pad, 50, 50, 1000, -1000));
    EXPECT_FLOAT_EQ(X(), 1.0f) << "beyond the pad the values stay in range";
    EXPECT_FLOAT_EQ(Y(), 1.0f);
    // Back at the press point both values are exactly 0.5 again: the limit reached before must not
    // shift the base of the drag.
    pad.mouseDrag(Drag(pad, 50, 50, 50, 50));
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_FLOAT_EQ(Y(), 0.5f);
    pad.mouseUp(Drag(pad, 50, 50, 50, 50));
    const std::vector<std::string>& calls = mParameters.mCalls;
    ASSERT_GE(calls.size(), 4u);
    // Five drag events still make one edit per parameter, opened once and closed once, so a host
    // sees a single gesture.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginEdit 11"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginEdit 12"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndEdit 11"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "EndEdit 12"), 1);
}

TEST_F(JoystickTest, TheRotatedPadTurnsThePointerTravel)
{
    Joystick& pad = BuildPad(R"(rotate="1")");
    // Given as bit patterns to fix the exact floats. Both products come to about 0.04 for 10
    // pixels, so a move to the right raises X and Y to about 0.54, and a move down gives about
    // 0.46 and 0.54.
    const float angle = std::bit_cast<float>(0x3F490E99u);
    const float scale = std::bit_cast<float>(0x3FB504F3u);
    const float along = scale * std::cos(angle) * 10.0f / 250.0f;
    const float across = scale * std::sin(angle) * 10.0f / 250.0f;
    pad.mouseDown(Drag(pad, 50, 50, 50, 50));
    pad.mouseDrag(Drag(pad, 50, 50, 60, 50));
    EXPECT_NEAR(X(), 0.5f + along, 1e-6);
    EXPECT_NEAR(Y(), 0.5f + across, 1e-6);
    pad.mouseDrag(Drag(pad, 50, 50, 50, 60));
    EXPECT_NEAR(X(), 0.5f - across, 1e-6) << "down lowers X";
    EXPECT_NEAR(Y(), 0.5f + along, 1e-6) << "and raises Y";
    pad.mouseUp(Drag(pad, 50, 50, 50, 60));
}

TEST_F(JoystickTest, DoubleClickCentresAResettablePadAndTheRecordNamesBothValues)
{
    Joystick& pad = BuildPad("");
    SetXY(0.25f, 0.75f);
    // Starts with three records to show that the pad replaces what the vector held: one record
    // remains, under the id of X, with both values in its text.
    std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo> records(3);
    pad.GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mParamId, kXId);
    EXPECT_EQ(records[0].mValueText, "X:0.250, Y:0.750");

    pad.mouseDoubleClick(Drag(pad, 5, 5, 5, 5));
    EXPECT_FLOAT_EQ(X(), 0.25f) << "not resettable: nothing";
    mParameters.Parameter(kXId).mResetable = true;
    mParameters.Parameter(kYId).mResetable = true;
    mParameters.mCalls.clear();
    // With ctrl held the present values are sent back unchanged and nothing is centred. The record
    // of calls was cleared just before, so the comparison shows that these two calls are the whole
    // effect.
    pad.mouseDoubleClick(Drag(pad, 5, 5, 5, 5, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ(mParameters.mCalls,
              (std::vector<std::string>{"SetValue 11 0.250000", "SetValue 12 0.750000"}));
    pad.mouseDoubleClick(Drag(pad, 5, 5, 5, 5));
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_FLOAT_EQ(Y(), 0.5f);
}

TEST_F(JoystickTest, EachDragLogsBothAxes)
{
    Joystick& pad = BuildPad("");
    TestSupport::LogCapture capture;
    pad.mouseDown(Drag(pad, 50, 50, 50, 50));
    pad.mouseDrag(Drag(pad, 50, 50, 75, 50));
    pad.mouseUp(Drag(pad, 50, 50, 75, 50));
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Notice,
                                 "Joystick::MouseDrag mGuiOldValueNormalizedX=0.5 - "
                                 "mParamFloatValue=0.6"))
        << capture.Dump();
    EXPECT_TRUE(capture.Contains("gui_event", LogLevel::Notice,
                                 "Joystick::MouseDrag mGuiOldValueNormalizedY=0.5"));
    // The offset is logged in pixels, 75 - 50 = 25, next to the values it leads to. Y gets its
    // line too, although the pointer moved along X alone.
    EXPECT_TRUE(capture.Contains("[LOG] ## offsetX = 25"));
}
