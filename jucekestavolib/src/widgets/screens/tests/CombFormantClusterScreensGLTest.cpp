// The comb, formant and cluster screens built from GUI XML and drawn in the OpenGL pass under the
// test script's Xvfb, read back: in each column where the curve is within the screen and not
// steep, the curve's colour lies where the screen's response puts it. With VELTRANE_TEST_PICTURES
// set, the frames are kept there as "filtermodel_<screen>.png".
#include "CombFormantClusterFixture.h"
#include "GLTestWindow.h"

#include <cstdlib>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::ScreensTest
{
namespace
{
// One picture: the screen to build, the parameters bound to it and the values set before drawing.
// The name serves both as the gtest case name and as part of the picture's file name, so it has to
// stay unique and keep to letters, digits and underscores.
struct CombFormantPictureCase
{
    const char* mName;
    const char* mTag;
    const char* mAttributes;
    // Role in the XML and the id of the parameter bound to it.
    std::vector<std::pair<const char*, int32_t>> mRoles;
    // Parameter id and normalized value, applied after the build.
    std::vector<std::pair<int32_t, float>> mValues;
};

class CombFormantClusterGLTest : public CombFormantClusterFixture,
                                 public ::testing::WithParamInterface<CombFormantPictureCase>
{
protected:
    // Drops the window while mRoot, which it was given, and the screen inside it still exist.
    void TearDown() override { mWindow.reset(); }

    // Attaches the screen, puts mRoot in a window, binds mRoot to that window's context, and only
    // then waits for the context and draws. On failure it records the problem and returns an
    // invalid image, which the caller has to test for.
    juce::Image Render(JuceKestavoLib::IFilterScreen& screen)
    {
        screen.AttachToGLContext();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, kWidth, kHeight, &mRoot);
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            ADD_FAILURE() << mWindow->GetProblem();
            return {};
        }
        juce::Image pixels;
        // The lambda fills a local by reference, so the read-back has to be done by the time
        // RenderFrame returns.
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        return pixels;
    }

    // Does nothing without the environment variable or with an invalid image, so an ordinary run
    // writes no files.
    static void Save(const juce::Image& pixels, const std::string& name)
    {
        const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
        if (folder == nullptr || !pixels.isValid())
        {
            return;
        }
        juce::Image picture(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
        {
            // The opaque dark fill shows through wherever the frame is transparent. The inner
            // braces end the Graphics before the picture is encoded.
            juce::Graphics g(picture);
            g.fillAll(juce::Colour(0xFF101418u));
            g.drawImageAt(pixels, 0, 0);
        }
        juce::File file = juce::File(folder).getChildFile("filtermodel_" + name + ".png");
        // A FileOutputStream on an existing file appends to it, so a picture from an earlier run
        // has to go first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

TEST_P(CombFormantClusterGLTest, CurveIsDrawnWhereTheResponseLies)
{
    const CombFormantPictureCase& row = GetParam();
    std::string params;
    for (const auto& [role, id] : row.mRoles)
    {
        params += Param(role, mModel.Parameter(id).mName);
    }
    // Pure red, green and blue let the scan below tell the curve from the other colours by its
    // channels alone.
    auto& screen = BuildScreen<JuceKestavoLib::IFilterScreen>(
        row.mTag,
        std::string(R"(fg-color="#FFFF0000" bg-color="#FF00FF00" alpha-color="#FF0000FF" )"
                    R"(line-thickness="2" )") +
            row.mAttributes,
        params);
    for (const auto& [id, value] : row.mValues)
    {
        Change(screen, id, value);
    }
    const juce::Image pixels = Render(screen);
    ASSERT_TRUE(pixels.isValid());
    Save(pixels, row.mName);

    const std::vector<JuceKestavoLib::GLPoint>& points = screen.GetPoints();
    // Two points per pixel column, so column x starts at index 2 * x. The size is asserted because
    // the loop indexes the list directly.
    ASSERT_EQ(points.size(), 2u * kWidth);
    int checked = 0;
    // The margin of 4 columns keeps the neighbour window inside the list: the first index is 8,
    // and 8 - 6 = 2 does not wrap below zero.
    for (int x = 4; x < kWidth - 4; x += 3)
    {
        const auto i = static_cast<size_t>(2 * x);
        const float y = points[i].y;
        // Only where the curve stays within 2 pixels over the column and its neighbours: a
        // thick line of a steep curve (the comb's dense teeth) covers more than its own value.
        float spread = 0.0f;
        // Six points to either side are three columns to either side.
        for (size_t j = i - 6; j <= i + 6; ++j)
        {
            spread = std::max(spread, std::abs(points[j].y - y));
        }
        if (y < 4.0f || y > kHeight - 4.0f || spread > 2.0f)
        {
            continue;
        }
        SCOPED_TRACE(x);
        // Starting values are the wrong way round on purpose: with no red pixel in the column
        // topmost stays above lowest, and the ASSERT_LE below fails.
        int topmost = kHeight;
        int lowest = -1;
        for (int r = 0; r < kHeight; ++r)
        {
            const juce::Colour c = pixels.getPixelAt(x, r);
            if (c.getRed() > 200 && c.getGreen() < 30 && c.getBlue() < 30)
            {
                topmost = std::min(topmost, r);
                lowest = std::max(lowest, r);
            }
        }
        ASSERT_LE(topmost, lowest) << "a red pixel in the column";
        // Curve heights count from the bottom and image rows from the top, hence kHeight - y. With
        // a height of 200 and y = 150 the line belongs at row 50, and red may span rows 45 to 55.
        // The 5 pixels leave room for the line's thickness and the slope allowed above.
        EXPECT_GE(static_cast<float>(topmost), kHeight - y - 5.0f);
        EXPECT_LE(static_cast<float>(lowest), kHeight - y + 5.0f);
        ++checked;
    }
    // Skipped columns check nothing, so a curve that is off screen or steep throughout would
    // otherwise pass.
    EXPECT_GT(checked, 15);
}

// Item values aim at the middle of a slot: 2.5 / 8 is the third of 8 modes, 4.5 / 8 the fifth, and
// 1.5 / 7 the second of 7 filter counts. The other values are fractions of the fixture's ranges,
// so 0.5 for parameter 53 is 1000 Hz. Parameter 32 is not among the ids this fixture adds; it
// comes from the base fixture.
INSTANTIATE_TEST_SUITE_P(
    Screens, CombFormantClusterGLTest,
    ::testing::Values(
        // Feedback teeth every 1000 Hz (0.25 of 0 .. 4000 Hz), g = 0.99 * 0.8.
        CombFormantPictureCase{
            "comb",
            "filterscreen_comb",
            R"(with-q="true" dB-scale-min="-20" dB-scale-max="20" freq-min="200")",
            {{"Freq", 40}, {"Freq_Cont", 41}, {"Gain", 42}, {"FeedFwd", 44}},
            {{40, 0.25f}, {42, 0.8f}, {44, 0.1f}}},
        CombFormantPictureCase{"comb_feedforward",
                               "filterscreen_comb",
                               R"(dB-scale-min="-30" dB-scale-max="10")",
                               {{"Freq", 40}, {"Gain", 42}, {"FeedFwd", 44}},
                               {{40, 0.4f}, {42, 0.7f}, {44, 0.5f}}},
        // The first vowel, shift 1, Q 1: formants at 650, 1080, 2650 and 2900 Hz.
        CombFormantPictureCase{"formant",
                               "filterscreen_formant",
                               R"(dB-scale-min="-40" dB-scale-max="25")",
                               {{"FreqShift", 45}, {"Q", 47}, {"Vowel", 49}},
                               {{45, 0.25f}, {47, 0.25f}, {49, 0.0f}}},
        // Three band-passes at 1000 / 3, 1000 and 3000 Hz.
        CombFormantPictureCase{
            "cluster_bandpass",
            "filterscreen_cluster",
            "",
            {{"Cutoff", 53}, {"Resonance", 32}, {"Mode", 50}, {"Spread", 51}, {"NbFilters", 52}},
            {{53, 0.5f}, {32, 0.6f}, {50, 2.5f / 8.0f}, {51, 1.0f}, {52, 2.5f / 7.0f}}},
        CombFormantPictureCase{
            "cluster_notch",
            "filterscreen_cluster",
            "",
            {{"Cutoff", 53}, {"Resonance", 32}, {"Spread", 51}, {"NbFilters", 52}},
            {{53, 0.5f}, {32, 0.3f}, {51, 0.6f}, {52, 1.5f / 7.0f}}},
        CombFormantPictureCase{"cluster_lowhighpass",
                               "filterscreen_cluster",
                               "",
                               {{"Cutoff", 53}, {"Resonance", 32}, {"Mode", 50}, {"Spread", 51}},
                               {{53, 0.5f}, {32, 0.8f}, {50, 4.5f / 8.0f}, {51, 0.5f}}}),
    [](const ::testing::TestParamInfo<CombFormantPictureCase>& param)
    { return param.param.mName; });
} // namespace
} // namespace Kestavo::ScreensTest
