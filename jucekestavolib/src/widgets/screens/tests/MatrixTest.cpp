/*
 * Checks a row of on/off cells, each tied to one bit of a parameter's value, and the grid with a
 * cross-hair that can lie behind several such rows. A test builds elements from XML text, drives
 * them with simulated clicks and moves, then compares the model's values, its recorded calls or
 * the pixels of a rendered picture. The fixture holds the model, the log and the cell images, and
 * its helpers turn pictures into words such as "on", "off" and "none". Parameter values set before
 * a build are what the new line first shows; later direct changes need an explicit update call.
 */
#include "BitEditorFixture.h"
#include "widgets/screens/MatrixHighlight.h"
#include "widgets/screens/MatrixLine.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::MatrixHighlight;
using JuceKestavoLib::MatrixLine;

const juce::Colour kMatrixOn(0xFF20C020u);
const juce::Colour kMatrixOff(0xFFC02020u);
const juce::Colour kEdge(0xFF2020FFu);
// The grid and cross colours repeat the color and hl-color attributes written in BuildMatrix, so a
// change to one needs the same change in the other.
const juce::Colour kMatrixGrid(0xFF606060u);
const juce::Colour kCross(0xFFFFFF00u);

// The ids also appear as text in the expected call records, as in "SetValue 20 4.000000 notify".
constexpr int32_t kRow1 = 20;
constexpr int32_t kRow2 = 21;
constexpr int32_t kRow3 = 22;

/** A pixel's colour, or "none" when it is fully transparent. */
std::string Colour(const juce::Image& image, int x, int y)
{
    const juce::Colour colour = image.getPixelAt(x, y);
    // The alpha is part of the text, so a half-transparent pixel doesn't pass for the opaque
    // colour it resembles.
    return colour.getAlpha() == 0 ? "none" : colour.toDisplayString(true).toStdString();
}

class MatrixTest : public BitEditorFixture
{
protected:
    MatrixTest()
    {
        // Parameters and images have to exist before a test builds a line, because a missing image
        // makes the build fail.
        mModel.AddParameter(kRow1, "ROW1");
        mModel.AddParameter(kRow2, "ROW2");
        mModel.AddParameter(kRow3, "ROW3");
        WriteCells("cells/c", 20);
    }

    /** "<prefix>On.png" and "<prefix>Off.png", size x size, their last pixel column kEdge. */
    void WriteCells(const std::string& prefix, int size)
    {
        // The odd last column shows where an image ends: a picture that is shifted or cut no
        // longer has kEdge at the expected pixel.
        WriteImage(prefix + "On.png", size, kMatrixOn, kEdge);
        WriteImage(prefix + "Off.png", size, kMatrixOff, kEdge);
    }

    /** One line "L" of 24 columns at the root's origin, 20 high and w wide, on ROW1. */
    MatrixLine& BuildLine(const std::string& attributes, int width = 480)
    {
        // The attributes are pasted in just before the closing "/>", so they must be complete
        // name="value" pairs. At the default width the step is (480 - 20) / 23 = 20, which puts
        // the cells side by side.
        Build(R"(<matrixline title="L" x="0" y="0" w=")" + std::to_string(width) +
              R"(" h="20" param="ROW1" img-path="cells/c" )" + attributes + "/>");
        return Find<MatrixLine>("L");
    }

    /** What each of the line's 24 cells shows at its centre (cells 20 apart from x = 0). */
    std::vector<std::string> Cells(int count = 24)
    {
        const juce::Image picture = Picture();
        std::vector<std::string> cells;
        for (int i = 0; i < count; ++i)
        {
            const std::string colour = Colour(picture, 20 * i + 10, 10);
            // A colour that is neither image is passed on unchanged, so a failed comparison prints
            // what was really there. The centres at 10, 30, 50 and so on miss the kEdge column at
            // the end of each cell.
            cells.push_back(colour == Name(kMatrixOn)    ? "on"
                            : colour == Name(kMatrixOff) ? "off"
                                                         : colour);
        }
        return cells;
    }

    /** The matrix of three lines 100 apart in a highlight of 500 x 400 (grid lines 2 thick). */
    MatrixHighlight& BuildMatrix()
    {
        // The highlight is 20 wider than its lines, so x = 490 shows the row lines with no cell
        // over them. The line centres lie at y = 10, 110 and 210, and y = 50 falls between two
        // lines.
        Build(R"(<matrixhighlight title="H" x="0" y="0" w="500" h="400" columns="24"
                   color="#FF606060" hl-color="#FFFFFF00">
                   <matrixline title="L1" x="0" y="0" w="480" h="20" param="ROW1"
                               mask="0xFFFFFF" img-path="cells/c"/>
                   <matrixline title="L2" x="0" y="100" w="480" h="20" param="ROW2"
                               mask="0xFFFFFF" img-path="cells/c"/>
                   <matrixline title="L3" x="0" y="200" w="480" h="20" param="ROW3"
                               mask="0xFFFFFF" img-path="cells/c"/>
                 </matrixhighlight>)");
        return Find<MatrixHighlight>("H");
    }

    float Value(int32_t id) { return mModel.Parameter(id).mValue; }
};

TEST_F(MatrixTest, AMaskOfFifteenShowsTheFirstFourColumnsAndOnlyTheyToggle)
{
    MatrixLine& line = BuildLine(R"(mask="0x0F")");
    EXPECT_EQ(line.GetMask(), 0x0F);
    EXPECT_EQ(line.GetColumns(), 24);
    std::vector<std::string> expected(24, "none");
    for (int i = 0; i < 4; ++i)
    {
        expected[static_cast<size_t>(i)] = "off";
    }
    EXPECT_EQ(Cells(), expected);

    // Earlier calls are dropped so that the list holds just what the click causes.
    mModel.mCalls.clear();
    // Column 5 is outside the mask 0x0F (columns 0 to 3), so the press must not even reach the
    // model.
    Click({5 * 20 + 10, 10});
    EXPECT_TRUE(mModel.mCalls.empty());
    EXPECT_EQ(Value(kRow1), 0.0f);

    Click({2 * 20 + 10, 10});
    // Column 2 is bit 2, so the value goes from 0 to 4.
    EXPECT_EQ(mModel.mCalls, std::vector<std::string>{"SetValue 20 4.000000 notify"});
    expected[2] = "on";
    EXPECT_EQ(Cells(), expected);
}

TEST_F(MatrixTest, ValueFiveShowsColumnsZeroAndTwoOnAndAClickOnColumnOneWritesSeven)
{
    // The value is set before the build, so the line has to read it while being built. 5 is binary
    // 101: columns 0 and 2.
    mModel.Parameter(kRow1).mValue = 5.0f;
    MatrixLine& line = BuildLine(R"(mask="0xFFFFFF")");
    EXPECT_EQ(line.GetBits(), 5u);
    std::vector<std::string> expected(24, "off");
    expected[0] = "on";
    expected[2] = "on";
    EXPECT_EQ(Cells(), expected);

    mModel.mCalls.clear();
    // x = 30 is the centre of column 1, whose bit is worth 2, so 5 becomes 7.
    Click({30, 10});
    EXPECT_EQ(mModel.mCalls, std::vector<std::string>{"SetValue 20 7.000000 notify"});
    EXPECT_EQ(line.GetBits(), 7u);
    expected[1] = "on";
    EXPECT_EQ(Cells(), expected);
    // A second click on the column takes the bit away again.
    Click({30, 10});
    EXPECT_EQ(Value(kRow1), 5.0f);
}

struct LeftEdgeCase
{
    // The line's width, which sets the step: 135 gives (135 - 20) / 23 = 5.
    int mWidth;
    // The column expected for a press at x = 0.
    int mColumn;
};

// WithParamInterface adds just the parameter, since the test base class already comes in through
// MatrixTest.
class MatrixLeftEdgeTest : public MatrixTest, public ::testing::WithParamInterface<LeftEdgeCase>
{
};

// Height 20: a press at x = 0 counts 20 / 4 = 5 pixels into the columns, trunc(5 / step).
TEST_P(MatrixLeftEdgeTest, APressAtTheLeftEdgePicksTheColumnFivePixelsIn)
{
    const LeftEdgeCase& c = GetParam();
    MatrixLine& line = BuildLine(R"(mask="0xFFFFFF")", c.mWidth);
    // The five pixels depend on a cell size of 20, so the test stops here if that doesn't hold.
    ASSERT_EQ(line.GetCellSize(), 20);
    EXPECT_EQ(line.ColumnAt(0), static_cast<int32_t>(5.0f / line.GetColumnStep()));
    Click({0, 10});
    // The click must agree with ColumnAt: at width 66 the step is 2, 5 / 2 truncates to column 2,
    // and the value becomes 4.
    EXPECT_EQ(Value(kRow1), static_cast<float>(1 << c.mColumn)) << line.GetColumnStep();
}

// Steps 20, 6, 5, 4 and 2 (the width is 20 + 23 steps).
INSTANTIATE_TEST_SUITE_P(Steps, MatrixLeftEdgeTest,
                         ::testing::Values(LeftEdgeCase{480, 0}, LeftEdgeCase{158, 0},
                                           LeftEdgeCase{135, 1}, LeftEdgeCase{112, 1},
                                           LeftEdgeCase{66, 2}));

TEST_F(MatrixTest, WithoutAMaskNoColumnShowsAndAMaskOfZeroIsLogged)
{
    BuildLine("");
    EXPECT_EQ(Cells(), std::vector<std::string>(24, "none"));
    // A missing mask gives the same empty line as a zero one, but without the warning.
    EXPECT_FALSE(mLog.Contains("unknown mask"));
    Click({10, 10});
    EXPECT_EQ(Value(kRow1), 0.0f);

    for (const char* mask : {"0", "junk", "0x0"})
    {
        // Cleared each round, so a warning from the previous mask can't satisfy the check.
        mLog.Clear();
        BuildLine(std::string("mask=\"") + mask + "\"");
        EXPECT_TRUE(
            mLog.Contains("description", LogLevel::Warning, std::string("unknown mask :") + mask))
            << mask;
        EXPECT_EQ(Cells(), std::vector<std::string>(24, "none"));
    }
}

struct MaskCase
{
    // The attribute's text as written, so that the base prefix is tested too.
    const char* mText;
    int mColumns;
    int32_t mMask;
};

class MatrixMaskTest : public MatrixTest, public ::testing::WithParamInterface<MaskCase>
{
};

// Automatic base, and only the lowest columns bits.
TEST_P(MatrixMaskTest, TheMaskReadsWithItsBaseAndKeepsTheColumns)
{
    const MaskCase& c = GetParam();
    MatrixLine& line = BuildLine(std::string("mask=\"") + c.mText + "\" nb-column=\"" +
                                 std::to_string(c.mColumns) + "\"");
    EXPECT_EQ(line.GetMask(), c.mMask);
}

// "017" is octal for 15. 0xFF cut to 4 columns leaves 15, the 25 bits of 0x1FFFFFF lose their top
// one, and -1, with all bits set, leaves 7 for 3 columns.
INSTANTIATE_TEST_SUITE_P(Texts, MatrixMaskTest,
                         ::testing::Values(MaskCase{"15", 24, 15}, MaskCase{"0x0F", 24, 15},
                                           MaskCase{"017", 24, 15}, MaskCase{"0xFF", 4, 15},
                                           MaskCase{"0x1FFFFFF", 24, 0xFFFFFF},
                                           MaskCase{"-1", 3, 7}));

TEST_F(MatrixTest, TheLastColumnsImageIsCutAtTheRightEdge)
{
    // Height 21: cells of 21 from x = 0, 40 and 80 in 100 pixels; the last has 20 left.
    WriteCells("odd/c", 21);
    // The edge columns fall at 0 + 20 = 20, 40 + 20 = 60 and 80 + 20 = 100, and the last of these
    // is already outside the line.
    Build(R"(<matrixline title="L" x="0" y="0" w="100" h="21" param="ROW1" img-path="odd/c"
               nb-column="3" mask="7"/>)");
    const juce::Image picture = Picture("matrix_cut");
    // The first cells end with their edge column; the last one stops short of it.
    EXPECT_EQ(Colour(picture, 20, 10), Name(kEdge));
    EXPECT_EQ(Colour(picture, 60, 10), Name(kEdge));
    for (int x = 80; x < 100; ++x)
    {
        EXPECT_EQ(Colour(picture, x, 10), Name(kMatrixOff)) << x;
    }
    EXPECT_EQ(Colour(picture, 100, 10), "none");
}

TEST_F(MatrixTest, ImagesComeFromThePathOrTheirOwnAttributesAndMustExist)
{
    MatrixLine& line = BuildLine(R"(mask="1")");
    // Just the end of the path is looked for, so the test doesn't depend on the folder the images
    // are written to.
    EXPECT_NE(line.GetImagePath("img-on").find("cells/cOn.png"), std::string::npos)
        << line.GetImagePath("img-on");
    EXPECT_NE(line.GetImagePath("img-off").find("cells/cOff.png"), std::string::npos);

    // A style gives the path; the node's own image replaces the on image.
    WriteCells("other/c", 20);
    AddStyle(R"(<predefined-style title="Cells" img-path="cells/c" mask="3"/>)");
    Build(R"(<matrixline title="L" x="0" y="0" w="480" h="20" param="ROW1"
                         predefined-style="Cells" img-on="other/cOn.png"/>)");
    MatrixLine& styled = Find<MatrixLine>("L");
    EXPECT_EQ(styled.GetMask(), 3);
    EXPECT_NE(styled.GetImagePath("img-on").find("other/cOn.png"), std::string::npos);
    EXPECT_NE(styled.GetImagePath("img-off").find("cells/cOff.png"), std::string::npos);

    // Both images are missing here, and the error names the on image, with the path as the XML
    // gives it.
    EXPECT_EQ(BuildError(R"(<matrixline title="L" x="0" y="0" w="480" h="20" param="ROW1"
                             img-path="missing/c"/>)"),
              "Can't find image missing/cOn.png for matrixline L");
    // An image named by its own attribute has no fallback: cells/cOff.png exists, yet the build
    // fails.
    EXPECT_EQ(BuildError(R"(<matrixline title="L" x="0" y="0" w="480" h="20" param="ROW1"
                             img-path="cells/c" img-off="missing.png"/>)"),
              "Can't find image missing.png for matrixline L");
}

TEST_F(MatrixTest, ColumnCountsOutsideOneToTwentyFourFailTheBuild)
{
    // Below, above, negative, not a number, and a number with trailing text. Unlike a bad mask,
    // which is just logged, these stop the build, and the message quotes the text as written.
    for (const char* count : {"0", "25", "-3", "ten", "4x"})
    {
        SCOPED_TRACE(count);
        EXPECT_EQ(BuildError(std::string(R"(<matrixline title="L" x="0" y="0" w="480" h="20"
                                 param="ROW1" img-path="cells/c" nb-column=")") +
                             count + "\"/>"),
                  std::string("matrixline L: nb-column ") + count + " is not between 1 and 24");
        EXPECT_EQ(BuildError(std::string(R"(<matrixhighlight title="H" x="0" y="0" w="480"
                                 h="200" columns=")") +
                             count + "\"/>"),
                  std::string("matrixhighlight H: columns ") + count + " is not between 1 and 24");
    }
    EXPECT_EQ(
        BuildError(R"(<matrixline title="L" x="0" y="0" w="480" h="20" img-path="cells/c"/>)"),
        "L: Attribute (param) required not defined");
}

TEST_F(MatrixTest, OneColumnSitsAtTheLeftAndEveryClickPicksIt)
{
    MatrixLine& line = BuildLine(R"(nb-column="1" mask="1")");
    // A single column leaves no distance to divide up, so the step is 0 and ColumnAt has to give 0
    // without relying on a division by it.
    EXPECT_EQ(line.GetColumnStep(), 0.0f);
    // The inner parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(Cells(2), (std::vector<std::string>{"off", "none"}));
    for (const int x : {0, 10, 300, 479})
    {
        EXPECT_EQ(line.ColumnAt(x), 0);
    }
    Click({300, 10});
    EXPECT_EQ(Value(kRow1), 1.0f);
}

TEST_F(MatrixTest, PlainValuesThatAreNotBitPatternsReadAsNoBits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting NaN, infinity or a value of -1 or less to an unsigned integer is undefined in
    // C++, so these have to be caught before the cast.
    for (const float value : {nan, inf, -inf, -1.0f, -0.5f})
    {
        EXPECT_EQ(MatrixLine::BitsOfValue(value), 0u) << value;
    }
    EXPECT_EQ(MatrixLine::BitsOfValue(5.9f), 5u);
    // 16777215 is 2^24 - 1, all 24 columns on, and a float still holds it exactly.
    EXPECT_EQ(MatrixLine::BitsOfValue(16777215.0f), 16777215u);

    mModel.Parameter(kRow1).mValue = -3.0f;
    BuildLine(R"(mask="0xFFFFFF")");
    EXPECT_EQ(Cells(), std::vector<std::string>(24, "off"));
    // A click starts from no bits.
    Click({10, 10});
    EXPECT_EQ(Value(kRow1), 1.0f);
}

TEST_F(MatrixTest, TheModelsChangesRepaintTheLine)
{
    MatrixLine& line = BuildLine(R"(mask="0xFFFFFF")");
    // Bits 0 and 23, the two ends of the line. Since the field is written directly, the test
    // itself passes the change on to the line.
    mModel.Parameter(kRow1).mValue = static_cast<float>(0x800001);
    line.UpdateViewFromModel(kRow1);
    std::vector<std::string> expected(24, "off");
    expected[0] = "on";
    expected[23] = "on";
    EXPECT_EQ(Cells(), expected);
}

TEST_F(MatrixTest, TheCrossHairFollowsTheMouseOverALineAndFadesWhenTheMouseLeaves)
{
    MatrixHighlight& highlight = BuildMatrix();
    ASSERT_EQ(highlight.GetRows(), 3);
    // Column positions are centres, 5 * 20 + 10 = 110, while row positions are the tops of the
    // lines.
    EXPECT_EQ(highlight.GetColumnPositions()[5], 110);
    EXPECT_EQ(highlight.GetRowPositions(), (std::vector<int32_t>{0, 100, 200}));

    // The grid alone: column lines to the last row's centre, row lines through the centres.
    juce::Image picture = Picture("matrix_grid");
    EXPECT_EQ(Colour(picture, 110, 50), Name(kMatrixGrid));
    EXPECT_EQ(Colour(picture, 130, 50), Name(kMatrixGrid));
    EXPECT_EQ(Colour(picture, 120, 50), "none");
    EXPECT_EQ(Colour(picture, 490, 110), Name(kMatrixGrid));
    EXPECT_EQ(Colour(picture, 110, 300), "none");

    MoveTo({300, 350});
    MoveTo({5 * 20 + 10, 110});
    EXPECT_EQ(highlight.GetHoveredColumn(), 5);
    // The hovered row is the line's top, 100; the cross itself is drawn through the centre at 110.
    EXPECT_EQ(highlight.GetHoveredRowY(), 100);
    EXPECT_TRUE(highlight.GetHovered());
    picture = Picture("matrix_crosshair");
    // Twice as thick as the grid, over column 5 and line 2's centre.
    for (const int x : {108, 109, 110, 111})
    {
        EXPECT_EQ(Colour(picture, x, 50), Name(kCross)) << x;
    }
    EXPECT_EQ(Colour(picture, 107, 50), "none");
    EXPECT_EQ(Colour(picture, 130, 50), Name(kMatrixGrid));
    EXPECT_EQ(Colour(picture, 490, 110), Name(kCross));
    // Row 1 isn't hovered, so its line keeps the grid colour.
    EXPECT_EQ(Colour(picture, 490, 10), Name(kMatrixGrid));
    // Down to the last line's centre, under its image.
    EXPECT_EQ(Colour(picture, 110, 150), Name(kCross));
    // The column line ends at the last row's centre, y = 210.
    EXPECT_EQ(Colour(picture, 110, 250), "none");

    // Outside the 500 x 400 highlight, so the cross must give way to the plain grid.
    MoveTo({550, 450});
    EXPECT_FALSE(highlight.GetHovered());
    picture = Picture("matrix_left");
    EXPECT_EQ(Colour(picture, 110, 50), Name(kMatrixGrid));
    EXPECT_EQ(Colour(picture, 490, 110), Name(kMatrixGrid));
    EXPECT_EQ(Colour(picture, 490, 10), Name(kMatrixGrid));
}

TEST_F(MatrixTest, LinesIndentedInTheHighlightPickTheColumnUnderTheMouse)
{
    Build(R"(<matrixhighlight title="H" x="0" y="0" w="500" h="400" columns="24"
               hl-color="#FFFFFF00">
               <matrixline title="L1" x="10" y="0" w="480" h="20" param="ROW1" mask="0xFFFFFF"
                           img-path="cells/c"/>
             </matrixhighlight>)");
    auto& highlight = Find<MatrixHighlight>("H");
    EXPECT_EQ(highlight.GetColumnPositions()[3], 3 * 20 + 10 + 10);
    // x = 80 is 70 within the line, which is column 3. Without taking off the indent of 10 it
    // would count as column 4.
    MoveTo({3 * 20 + 20, 10});
    EXPECT_EQ(highlight.GetHoveredColumn(), 3);
}

TEST_F(MatrixTest, LinesWithoutMouseToParentLeaveTheHighlightAlone)
{
    // The line sits at y = 100 and the mouse goes to column 3, so a report to the highlight would
    // show up against the initial zeros.
    Build(R"(<matrixhighlight title="H" x="0" y="0" w="500" h="400" columns="24">
               <matrixline title="L1" x="0" y="100" w="480" h="20" param="ROW1" mask="0xFFFFFF"
                           img-path="cells/c" mouse-to-parent="false"/>
             </matrixhighlight>)");
    auto& highlight = Find<MatrixHighlight>("H");
    EXPECT_FALSE(Find<MatrixLine>("L1").GetMouseToParent());
    MoveTo({70, 110});
    EXPECT_EQ(highlight.GetHoveredColumn(), 0);
    EXPECT_EQ(highlight.GetHoveredRowY(), 0);
    // The click still toggles.
    Click({70, 110});
    // Column 3 is worth 8.
    EXPECT_EQ(Value(kRow1), 8.0f);
}

TEST_F(MatrixTest, ADisabledLineIgnoresTheMouseUnlessItReactsWhenDisabled)
{
    MatrixHighlight& highlight = BuildMatrix();
    MatrixLine& line = Find<MatrixLine>("L2");
    line.setEnabled(false);
    MoveTo({70, 110});
    EXPECT_EQ(highlight.GetHoveredRowY(), 0);
    Click({70, 110});
    EXPECT_EQ(Value(kRow2), 0.0f);

    line.SetReactToMouseWhenDisabled(true);
    // A different column from before: 90 lies in column 4, worth 16. Had the disabled line taken
    // the first click, the value would now be 24.
    MoveTo({90, 110});
    EXPECT_EQ(highlight.GetHoveredRowY(), 100);
    Click({90, 110});
    EXPECT_EQ(Value(kRow2), 16.0f);
}

TEST_F(MatrixTest, AHighlightWithoutLinesOrColumnsPaintsNothing)
{
    // The first highlight has columns but no lines, the second a line but no columns. That line
    // has no mask, so it shows no cells that could be counted as paint.
    for (const char* element :
         {R"(<matrixhighlight title="H" x="0" y="0" w="500" h="400" columns="24"
               color="#FF606060" hl-color="#FFFFFF00"/>)",
          R"(<matrixhighlight title="H" x="0" y="0" w="500" h="400" color="#FF606060">
               <matrixline title="L1" x="0" y="0" w="480" h="20" param="ROW1"/>
             </matrixhighlight>)"})
    {
        Build(element);
        const juce::Image picture = Picture();
        int painted = 0;
        for (int y = 0; y < 400; y += 2)
        {
            for (int x = 0; x < 500; x += 2)
            {
                painted += picture.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(painted, 0) << element;
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
