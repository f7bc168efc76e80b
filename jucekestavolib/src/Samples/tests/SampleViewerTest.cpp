// The sample viewers over a memory built from GUI XML: the column reduction (zoomed out, zoomed
// in with the interpolation, a zoom window), the outlines and bars built from the columns, the
// signals of a sample change, and the OpenGL frames read back under the test script's Xvfb: the
// filled waveform, the bars and the colour of each state.
#include "EditorShot.h"
#include "GLTestWindow.h"
#include "SampleMemoryFixture.h"
#include "Samples/SampleViewerTestAccess.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <limits>

namespace Kestavo::SamplesTest
{
namespace
{
using JuceKestavoLib::DiscreteSampleViewer;
using JuceKestavoLib::ISampleViewer;
using JuceKestavoLib::MultiSampleMemory;
using JuceKestavoLib::SampleViewer;
using JuceKestavoLib::SampleViewerTestAccess;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A memory with two slots. Slot 0 follows PATH1, parameter id 11, and slot 1 follows PATH2, id 12;
// the titles count from 1 while the slots count from 0.
const std::string kMemory = R"(<multi_sample_memory title="Mem" memory-index="1">)"
                            R"(<multiple_params title="sample-path-1" param="PATH1"/>)"
                            R"(<multiple_params title="sample-path-2" param="PATH2"/>)"
                            R"(</multi_sample_memory>)";

// Adds a viewer on slot 0 and an OpenGL window to the memory fixture. The tests without a window
// call ComputeColumns themselves and look at the numbers; the others call Show once after the
// sample is loaded and then Frame for each picture.
class SampleViewerTest : public SampleMemoryFixture
{
protected:
    template <class Viewer>
    Viewer& BuildViewer(const std::string& tag, int width, int height,
                        const std::string& attributes = {})
    {
        // The root takes the viewer's size, so in the picture tests a window pixel is also a
        // viewer pixel.
        mRoot.setSize(width, height);
        Build(kMemory, "<" + tag + R"( title="V" x="0" y="0" w=")" + std::to_string(width) +
                           R"(" h=")" + std::to_string(height) +
                           R"(" memory-index="1" listen-slot="0" )" + attributes + "/>");
        // The tag and the template argument have to agree: a tag that creates another class gives
        // a null pointer here and the exception below.
        auto* viewer = dynamic_cast<Viewer*>(mBuilder->Find("V"));
        if (viewer == nullptr)
        {
            throw std::runtime_error("no viewer");
        }
        viewer->LayoutChildren();
        return *viewer;
    }

    /** frames of value(frame, channel) at 44100 Hz into slot 0. */
    void LoadSample(int channels, int64_t frames, const std::function<float(int64_t, int)>& value,
                    const std::string& name = "s.wav")
    {
        const std::string path = WriteSound(mFolder, name, channels, frames, 44100,
                                            SF_FORMAT_WAV | SF_FORMAT_FLOAT, value);
        // Id 11 feeds slot 0. The check follows without a wait, so the tests rely on the sample
        // being in the slot when SetPath returns.
        SetPath(Memory(), 11, path);
        ASSERT_EQ(Memory().GetSample(0)->mFrames, frames);
    }

    // Each sample tells its own frame number: 0.054 is frame 54. A column's minimum and maximum
    // therefore show exactly which frames it covered.
    static float Ramp(int64_t f, int) { return static_cast<float>(f) / 1000.0f; }

    // OpenGL
    bool Show(ISampleViewer& viewer)
    {
        // A pointer an earlier test left where the window opens would hover the viewer, which
        // then draws in its hover colour: it goes to a corner first.
        const Veltrane::Render::EditorShot shot;
        if (!shot.IsOpen() || !shot.ParkPointer({0, 0, 800, 600}))
        {
            ADD_FAILURE() << "the pointer could not be moved off the window";
            return false;
        }
        // The viewer is attached before the window exists, and the root is bound to the window's
        // context before the wait for that context.
        viewer.AttachToGLContext();
        // An old window is closed before its successor is made, so two windows do not show the
        // same root at once.
        mWindow.reset();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, mRoot.getWidth(),
                                                              mRoot.getHeight(), &mRoot);
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            ADD_FAILURE() << mWindow->GetProblem();
            return false;
        }
        return true;
    }

    // Renders one frame and returns its pixels as read, with their transparency. If
    // VELTRANE_TEST_PICTURES names a folder, a copy is also saved there for a person to look at;
    // the checks use the returned image and not the copy.
    juce::Image Frame(const std::string& picture)
    {
        juce::Image pixels;
        // The pixels are read inside the callback, as part of rendering the frame. If that fails
        // the image stays invalid, which the test for isValid below takes into account.
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder != nullptr && pixels.isValid())
        {
            juce::File file = juce::File(folder).getChildFile("sampleviewer_" + picture + ".png");
            // A juce::FileOutputStream continues at the end of an existing file, so without the
            // delete a second run would append its PNG behind the old one.
            file.deleteFile();
            // Over a dark grey, so that white shapes show in an image viewer.
            juce::Image shown(juce::Image::RGB, pixels.getWidth(), pixels.getHeight(), true);
            {
                // The inner block ends the Graphics object, and with it the drawing, before the
                // image is encoded.
                juce::Graphics g(shown);
                g.fillAll(juce::Colour(0xFF303030u));
                g.drawImageAt(pixels, 0, 0);
            }
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(shown, out);
        }
        return pixels;
    }

    // The window shows mRoot, so it is closed before the fixture's destructor deletes the widgets
    // under that root.
    void TearDown() override { mWindow.reset(); }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

/** The rows of column x whose pixel is close to the colour. */
std::vector<int> RowsOf(const juce::Image& image, int x, juce::Colour colour)
{
    // Rows come out from top to bottom, so front() is the highest matching pixel and back() the
    // lowest. The tolerance of 40 per channel lets slightly blended edges pass: for lime, a green
    // of 230 counts and one of 200 does not.
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const juce::Colour c = image.getPixelAt(x, y);
        if (c.getAlpha() > 200 && std::abs(c.getRed() - colour.getRed()) < 40 &&
            std::abs(c.getGreen() - colour.getGreen()) < 40 &&
            std::abs(c.getBlue() - colour.getBlue()) < 40)
        {
            rows.push_back(y);
        }
    }
    return rows;
}

// Checks the plain reduction with numbers that can be followed by hand: 1000 frames over 200
// columns are 5 per column, so column 10 covers frames 50 to 54 with minimum 0.050 and maximum
// 0.054.
TEST_F(SampleViewerTest, FullZoomGivesOneColumnPerPixelOfFiveSamples)
{
    auto& viewer = BuildViewer<SampleViewer>("sampleviewer", 200, 100);
    // All four signals write into one list, so the check below fixes their order as well as their
    // values.
    std::vector<std::string> fired;
    TestSupport::SignalOf<void(double, double)>(viewer, "ZoomChanged")
        ->connect([&](double l, double s)
                  { fired.push_back("zoom " + std::to_string(l) + " " + std::to_string(s)); });
    TestSupport::SignalOf<void(int)>(viewer, "SampleLength")
        ->connect([&](int n) { fired.push_back("length " + std::to_string(n)); });
    TestSupport::SignalOf<void(double, double)>(viewer, "SampleLengthAndSR")
        ->connect([&](double n, double r)
                  { fired.push_back("sr " + std::to_string(n) + " " + std::to_string(r)); });
    TestSupport::SignalOf<void(double)>(viewer, "LengthChanged")
        ->connect([&](double s) { fired.push_back("seconds " + std::to_string(s)); });
    LoadSample(1, 1000, Ramp);
    // The zoom signal carries the visible length first and the start second, both as fractions of
    // the sample. 1000 frames at 44100 Hz last 0.022676 seconds.
    EXPECT_THAT(fired, ElementsAre("zoom 1.000000 0.000000", "seconds 0.022676", "length 1000",
                                   "sr 1000.000000 44100.000000"));
    // A sample change just marks the columns as outdated; ComputeColumns is what renews them,
    // hence the explicit call before the numbers are read.
    EXPECT_TRUE(SampleViewerTestAccess::IsDirty(viewer));
    EXPECT_EQ(SampleViewerTestAccess::GetMarginY(viewer), 5.0f);
    viewer.ComputeColumns();
    const auto& columns = SampleViewerTestAccess::GetColumns(viewer);
    ASSERT_EQ(columns[0].size(), 200u);
    // A mono sample fills the first channel's columns and leaves the second channel without any.
    EXPECT_TRUE(columns[1].empty());
    for (size_t j = 0; j < 200; ++j)
    {
        EXPECT_EQ(columns[0][j].mX, static_cast<float>(j));
        EXPECT_FLOAT_EQ(columns[0][j].mMin, static_cast<float>(5 * j) / 1000.0f) << j;
        EXPECT_FLOAT_EQ(columns[0][j].mMax, static_cast<float>(5 * j + 4) / 1000.0f) << j;
    }
    // Two points for each of the 200 columns. The way back runs from right to left, so the last
    // point, index 399, belongs to column 0 again.
    ASSERT_EQ(viewer.GetPolygons()[0].size(), 400u);
    EXPECT_TRUE(viewer.GetPolygons()[1].empty());
    // Top edge along the maxima, bottom edge back along the minima; h = 45, centre 50.
    EXPECT_FLOAT_EQ(viewer.GetPolygons()[0][10].y, 45.0f * 0.054f + 50.0f);
    EXPECT_FLOAT_EQ(viewer.GetPolygons()[0][399].x, 0.0f);

    // An empty path: the slot clears and the viewer hears it.
    fired.clear();
    // Clearing reports a length of 0 and a rate of 1, and no LengthChanged is fired. The old
    // columns and outline must be gone after the next ComputeColumns.
    SetPath(Memory(), 11, "");
    EXPECT_THAT(fired, ElementsAre("zoom 1.000000 0.000000", "length 0", "sr 0.000000 1.000000"));
    viewer.ComputeColumns();
    EXPECT_TRUE(SampleViewerTestAccess::GetColumns(viewer)[0].empty());
    EXPECT_TRUE(viewer.GetPolygons()[0].empty());
}

// Covers a zoom in which there are fewer samples than pixels. Each column is then a quarter of a
// frame wide and shows one interpolated value instead of a range.
TEST_F(SampleViewerTest, ZoomedInColumnsAreInterpolatedWithZerosBeyondTheEnds)
{
    auto& viewer = BuildViewer<SampleViewer>("sampleviewer", 200, 100);
    LoadSample(1, 1000, [](int64_t f, int) { return std::sin(0.3f * static_cast<float>(f)); });
    const std::vector<float>& samples = Memory().GetSample(0)->mData[0];
    // 50 samples over 200 columns, from sample 970: past 1001 every neighbour is missing.
    viewer.SetZoom(0.05, 0.97);
    // Column j stands at frame 970 + j / 4: column 8 is frame 972, column 119 is 999.75 and column
    // 124 is 1001.
    viewer.ComputeColumns();
    const auto& columns = SampleViewerTestAccess::GetColumns(viewer)[0];
    ASSERT_EQ(columns.size(), 200u);
    for (size_t j = 0; j < 200; ++j)
    {
        // A single point of the curve has no extent, so the minimum and the maximum are the same
        // value.
        EXPECT_EQ(columns[j].mMin, columns[j].mMax) << j;
    }
    // On a whole sample position the polynomial gives the sample itself.
    EXPECT_FLOAT_EQ(columns[0].mMax, samples[970]);
    EXPECT_FLOAT_EQ(columns[8].mMax, samples[972]);
    // A quarter of a frame further the value must already differ; a viewer that repeats the
    // nearest sample would fail here.
    EXPECT_NE(columns[1].mMax, samples[970]);
    // The last frame is 999. Columns 120 to 123 lie between frames 1000 and 1001, where frame 999
    // can still be a neighbour, so they are left out of the check.
    for (size_t j = 124; j < 200; ++j)
    {
        EXPECT_EQ(columns[j].mMax, 0.0f) << j;
    }
    EXPECT_NE(columns[119].mMax, 0.0f);
}

TEST_F(SampleViewerTest, NewZoomShowsTheSecondQuarterToTheThird)
{
    auto& viewer = BuildViewer<SampleViewer>("sampleviewer", 200, 100);
    LoadSample(1, 1000, Ramp);
    // The slot takes the length and then the start: half of the sample from 0.25 on, which ends at
    // 0.75.
    TestSupport::SlotOf<void(double, double)>(viewer, "NewZoom")(0.5, 0.25);
    EXPECT_EQ(SampleViewerTestAccess::GetZoomStart(viewer), 0.25);
    EXPECT_EQ(SampleViewerTestAccess::GetZoomEnd(viewer), 0.75);
    ASSERT_TRUE(SampleViewerTestAccess::IsDirty(viewer));
    viewer.ComputeColumns();
    const auto& columns = SampleViewerTestAccess::GetColumns(viewer)[0];
    ASSERT_EQ(columns.size(), 200u);
    // The window holds frames 250 to 749, that is 2.5 frames per column, so the outer columns must
    // show 0.250 and 0.749.
    EXPECT_FLOAT_EQ(columns.front().mMin, 0.25f);
    EXPECT_FLOAT_EQ(columns.back().mMax, 0.749f);

    // Past the end: columns over no sample hold the float limits, drawn off the view.
    viewer.SetZoom(0.5, 2.0);
    // A start of 2.0 lies a whole sample length behind the end, so no column finds a frame and the
    // search for the minimum keeps its starting value.
    viewer.ComputeColumns();
    ASSERT_EQ(SampleViewerTestAccess::GetColumns(viewer)[0].size(), 200u);
    EXPECT_EQ(SampleViewerTestAccess::GetColumns(viewer)[0][0].mMin,
              std::numeric_limits<float>::max());
    for (const juce::Point<float>& point : viewer.GetPolygons()[0])
    {
        // Such huge values must not reach the outline as they are. The points stay within one view
        // height below and above the view of 100 pixels.
        EXPECT_TRUE(point.y >= -100.0f && point.y <= 200.0f) << point.y;
    }
    viewer.SetZoom(std::nan(""), 0.0);
    EXPECT_EQ(SampleViewerTestAccess::GetZoomStart(viewer), 2.0) << "not a number: ignored";
    // A sample change shows the whole sample again.
    LoadSample(1, 1000, Ramp, "again.wav");
    // The second file has a new name, so its path differs from the one already in the slot.
    EXPECT_EQ(SampleViewerTestAccess::GetZoomStart(viewer), 0.0);
    EXPECT_EQ(SampleViewerTestAccess::GetZoomEnd(viewer), 1.0);
}

TEST_F(SampleViewerTest, StereoGivesTwoOutlinesNeverThinnerThanFourPixels)
{
    auto& viewer = BuildViewer<SampleViewer>("sampleviewer", 200, 100);
    // Both channels are constant, so in each column the minimum equals the maximum and the raw
    // outline would have no height at all.
    LoadSample(2, 1000, [](int64_t, int c) { return c == 0 ? 0.0f : 0.5f; });
    viewer.ComputeColumns();
    const auto& polygons = viewer.GetPolygons();
    ASSERT_EQ(polygons[0].size(), 400u);
    ASSERT_EQ(polygons[1].size(), 400u);
    for (size_t i = 0; i < 200; ++i)
    {
        // Silence: the bottom edge is 4 pixels under the top one.
        EXPECT_FLOAT_EQ(polygons[0][i].y, 50.0f);
        // Index 399 - i is the bottom point under top point i. Here y grows upwards, so 46 lies
        // below 50.
        EXPECT_FLOAT_EQ(polygons[0][399 - i].y, 46.0f);
        EXPECT_FLOAT_EQ(polygons[1][i].y, 45.0f * 0.5f + 50.0f);
    }
}

// Checks how many bars fit and how many points a bar's outline has for several attribute sets,
// then follows the vertices of one bar in detail.
TEST_F(SampleViewerTest, BarsGroupTheColumnsByTheirPitch)
{
    struct Case
    {
        // A template size of 0 marks the case whose attributes cannot be read and whose build must
        // throw.
        std::string mAttributes;
        size_t mBars;
        size_t mTemplate;
    };

    // The pitch is width plus padding. A view 100 wide has 10 bars at the default pitch of 10, and
    // at width 10 without padding too. A pitch of -4 or 0 cannot advance across the view and must
    // give no bars.
    const std::vector<Case> cases{
        {"", 10, 4},
        {R"(rounded-corners-size="4")", 10, 4 * 3 + 4},
        {R"(rounded-corners-size="1")", 10, 4 * 2 + 4},
        {R"(bar-width="10" bar-padding="0")", 10, 4},
        {R"(bar-width="-4" bar-padding="0")", 0, 4},
        {R"(bar-width="2" bar-padding="-2")", 0, 4},
        {R"(bar-width="1e" bar-padding="1")", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mAttributes);
        if (c.mTemplate == 0)
        {
            // BuildError goes past BuildViewer, which otherwise sets the root's size.
            mRoot.setSize(100, 50);
            EXPECT_THAT(BuildError(kMemory, R"(<discretesampleviewer title="V" x="0" y="0" )"
                                            R"(w="100" h="50" memory-index="1" listen-slot="0" )" +
                                                c.mAttributes + "/>"),
                        HasSubstr("in expression"));
            continue;
        }
        auto& viewer =
            BuildViewer<DiscreteSampleViewer>("discretesampleviewer", 100, 50, c.mAttributes);
        LoadSample(1, 1000, Ramp);
        viewer.ComputeColumns();
        EXPECT_EQ(viewer.GetCornerTemplate().size(), c.mTemplate);
        EXPECT_EQ(viewer.GetBarCount(), c.mBars);
    }

    // The default bars: each covers 10 columns; the first from sample 0 to 99.
    auto& viewer = BuildViewer<DiscreteSampleViewer>("discretesampleviewer", 100, 50);
    LoadSample(1, 1000, Ramp);
    viewer.ComputeColumns();
    const auto& vertices = viewer.GetBarVertices();
    // Ten bars of four triangles with three vertices each. Without rounded corners the outline has
    // 4 points, which makes one triangle per side around the centre, 12 vertices per bar.
    ASSERT_EQ(vertices.size(), 10u * 4u * 3u);
    // Bar 3: left edge at 30, 6 wide; lo 0.3, hi 0.399; A = (50 - 6) / 2.
    const float a = 22.0f;
    // Vertex 36 is the first one of bar 3 and its centre: x = 30 + 6 / 2 = 33, and y = 0.3495 * 22
    // + 25, about 32.69.
    const juce::Point<float> centre = vertices[3 * 12];
    EXPECT_FLOAT_EQ(centre.x, 33.0f);
    EXPECT_FLOAT_EQ(centre.y, (0.3f + 0.399f) / 2.0f * a + 25.0f);
    // The larger y is the top, so the search for it starts far below and the search for the bottom
    // far above.
    float top = -1e9f;
    float bottom = 1e9f;
    for (size_t i = 3 * 12; i < 4 * 12; ++i)
    {
        top = std::max(top, vertices[i].y);
        bottom = std::min(bottom, vertices[i].y);
        EXPECT_GE(vertices[i].x, 30.0f);
        EXPECT_LE(vertices[i].x, 36.0f);
    }
    // Half a bar width is added at both ends, so this bar is 0.099 * 22 + 6, about 8.18 high. That
    // is why the scale is (50 - 6) / 2: a bar from -1 to 1 then just fills the 50 pixels.
    EXPECT_NEAR(top - bottom, (0.399f - 0.3f) * a + 6.0f, 1e-4f);
}

TEST_F(SampleViewerTest, ListenSlotMovesTheViewerAndColoursFollowTheState)
{
    auto& viewer = BuildViewer<SampleViewer>(
        "sampleviewer", 200, 100, R"(curve-color="#FF00FF00" hover-curve-color="#FFFF0000")");
    LoadSample(1, 1000, Ramp);
    // Slot 1 gets a different length, 300 frames, so the reported length tells which slot the
    // viewer shows.
    SetPath(Memory(), 12,
            WriteSound(mFolder, "two.wav", 2, 300, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                       [](int64_t, int) { return 0.1f; }));
    // Connected after both loads, so the list holds what the slot changes send and nothing from
    // the loading.
    std::vector<int> lengths;
    TestSupport::SignalOf<void(int)>(viewer, "SampleLength")
        ->connect([&](int n) { lengths.push_back(n); });
    TestSupport::SlotOf<void(int)>(viewer, "ListenSlot")(1);
    EXPECT_EQ(viewer.GetListenIndex(), 1);
    // The viewer must leave its old slot when it joins the new one, or it would go on hearing
    // changes of a sample it no longer shows.
    EXPECT_EQ(Memory().GetListenerCount(0), 0u);
    EXPECT_EQ(Memory().GetListenerCount(1), 1u);
    EXPECT_THAT(lengths, ElementsAre(300));
    TestSupport::SlotOf<void(int)>(viewer, "ListenSlot")(-1);
    EXPECT_THAT(lengths, ElementsAre(300, 0)) << "all slots: no one sample";

    EXPECT_EQ(viewer.GetCurrentColour(), juce::Colour(0xFF00FF00u));
    viewer.SetForcedHover(true);
    EXPECT_EQ(viewer.GetCurrentColour(), juce::Colour(0xFFFF0000u));
    // The root is disabled, not the viewer: in JUCE a component counts as disabled when its parent
    // is. Without a colour for that state the hover colour remains.
    mRoot.setEnabled(false);
    EXPECT_EQ(viewer.GetCurrentColour(), juce::Colour(0xFFFF0000u)) << "no disabled colour set";
    // This replaces the normal colour, which is hidden while the hover is forced; it shows after
    // the hover is released.
    TestSupport::SlotOf<void(const std::string&)>(viewer, "SetCurveColor")("zz");
    viewer.SetForcedHover(false);
    EXPECT_EQ(viewer.GetCurrentColour(), juce::Colour(0x00FFFFFFu)) << "the parser's fallback";
}

TEST_F(SampleViewerTest, ASquareWaveFillsTheHeightBetweenTheMarginsInEachStateColour)
{
    mRoot.setSize(200, 100);
    auto& viewer =
        BuildViewer<SampleViewer>("sampleviewer", 200, 100,
                                  R"(curve-color="#FF00FF00" hover-curve-color="#FFFF0000" )"
                                  R"(disable-curve-color="#FFFFFF00")");
    // Every column holds both extremes.
    LoadSample(1, 44100, [](int64_t f, int) { return f % 2 == 0 ? 1.0f : -1.0f; });
    // At 44100 frames over 200 pixels a column holds about 220 frames and so both 1 and -1, which
    // fills it from margin to margin.
    ASSERT_TRUE(Show(viewer));
    // Under load the first frames can be read before the viewer's first paint reached them: the
    // next frames are rendered and read until the curve shows, for at most 20 s.
    juce::Image normal = Frame("square");
    const juce::uint32 deadline = juce::Time::getMillisecondCounter() + 20000;
    while (RowsOf(normal, 100, juce::Colours::lime).empty() &&
           juce::Time::getMillisecondCounter() < deadline)
        normal = Frame("square");
    for (const int x : {10, 100, 190})
    {
        SCOPED_TRACE(x);
        const std::vector<int> rows = RowsOf(normal, x, juce::Colours::lime);
        // Stops the test before front() and back(), which must not be called on an empty vector.
        ASSERT_FALSE(rows.empty());
        // The margin is 0.05 x height on each side.
        EXPECT_NEAR(rows.front(), 5, 1);
        EXPECT_NEAR(rows.back(), 94, 1);
        // The count equals the distance between the outer rows, so there is no hole in the filled
        // area: rows 5 to 94 are 90 rows.
        EXPECT_EQ(rows.size(), static_cast<size_t>(rows.back() - rows.front() + 1));
        // Rows 2 and 97 lie inside the two margins and must stay fully transparent.
        EXPECT_EQ(normal.getPixelAt(x, 2).getAlpha(), 0);
        EXPECT_EQ(normal.getPixelAt(x, 97).getAlpha(), 0);
    }

    struct State
    {
        std::string mPicture;
        std::function<void()> mApply;
        juce::Colour mColour;
    };

    // The steps build on each other, as none is undone. The hover is still forced when the root is
    // disabled, so the last step also shows that the disabled colour wins over the hover colour.
    const std::vector<State> states{
        {"blue",
         [&]
         { TestSupport::SlotOf<void(const std::string&)>(viewer, "SetCurveColor")("ff0000ff"); },
         juce::Colour(0xFF0000FFu)},
        {"hover", [&] { viewer.SetForcedHover(true); }, juce::Colour(0xFFFF0000u)},
        {"disabled", [&] { mRoot.setEnabled(false); }, juce::Colour(0xFFFFFF00u)},
    };
    for (const State& state : states)
    {
        SCOPED_TRACE(state.mPicture);
        state.mApply();
        const juce::Image image = Frame(state.mPicture);
        // A change of colour must keep the shape: the same 90 rows, this time by exact count.
        EXPECT_EQ(RowsOf(image, 100, state.mColour).size(), 90u);
    }
}

TEST_F(SampleViewerTest, ADecayingStereoToneIsDrawnAsTwoOutlinesOnOneCentreLine)
{
    mRoot.setSize(400, 120);
    auto& viewer =
        BuildViewer<SampleViewer>("sampleviewer", 400, 120, R"(curve-color="#C0FFFFFF")");
    LoadSample(2, 44100,
               [](int64_t f, int c)
               {
                   const float t = static_cast<float>(f) / 44100.0f;
                   // The envelope falls from 1 at the start to about 0.018 after one second. The
                   // view is 400 pixels wide, so one pixel is 110.25 frames, about half a cycle of
                   // the 220 Hz tone.
                   return std::exp(-4.0f * t) * std::sin(2.0f * 3.14159265f * 220.0f * t) *
                          (c == 0 ? 1.0f : 0.5f);
               });
    ASSERT_TRUE(Show(viewer));
    const juce::Image image = Frame("stereo_tone");
    // Where both channels overlap the colour builds up; the quieter right channel lies inside.
    const juce::Colour both = image.getPixelAt(5, 60);
    // One layer of the curve colour has an alpha of 0xC0, so a higher value proves that both
    // channels were drawn over this pixel.
    EXPECT_GT(both.getAlpha(), 0xC0) << both.toDisplayString(true);
    // The decay: the first cycle reaches near the margin, the last one stays close to the line.
    const auto lit = [&](int x)
    {
        int rows = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            // Counts any pixel with some colour, faint edges included, so the limits below are
            // loose ones.
            rows += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        }
        return rows;
    };
    // At x = 10 the envelope is still about 0.9 of a half height of 54 pixels. At x = 395 it is
    // about 0.02, one pixel on either side of the line, so the minimum thickness decides there.
    EXPECT_GT(lit(10), 40);
    EXPECT_LT(lit(395), 10);
    EXPECT_GE(lit(395), 4) << "never thinner than 4 pixels";
}

TEST_F(SampleViewerTest, BarsAreDrawnAsSeparateRoundedRectangles)
{
    mRoot.setSize(200, 100);
    auto& viewer = BuildViewer<DiscreteSampleViewer>(
        "discretesampleviewer", 200, 100, R"(curve-color="#FFFFFFFF" rounded-corners-size="3")");
    // A growing envelope around the centre line.
    LoadSample(1, 20000,
               [](int64_t f, int)
               { return static_cast<float>(f) / 20000.0f * (f % 2 == 0 ? 1.0f : -1.0f); });
    ASSERT_TRUE(Show(viewer));
    const juce::Image image = Frame("bars");
    // Bars of 6 pixels every 10: the middle row is lit inside a bar and dark in the gaps.
    for (int bar = 0; bar < 20; ++bar)
    {
        SCOPED_TRACE(bar);
        // Offset 3 is the middle of a bar that is 6 wide, offset 8 lies in the gap of 4 behind it.
        // The first bar is nearly silent and still lit, as its rounded ends give it a height of at
        // least 6.
        EXPECT_GT(image.getPixelAt(bar * 10 + 3, 50).getAlpha(), 200);
        EXPECT_EQ(image.getPixelAt(bar * 10 + 8, 50).getAlpha(), 0);
    }
    // Bar heights follow the envelope: the middle bar is taller than the first.
    EXPECT_GT(RowsOf(image, 103, juce::Colours::white).size(),
              RowsOf(image, 3, juce::Colours::white).size());
}
} // namespace
} // namespace Kestavo::SamplesTest
