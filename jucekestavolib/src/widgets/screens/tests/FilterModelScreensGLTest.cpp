// The phaser, Tarvo, Diderar and Orvex screens' OpenGL frames read back under the test script's
// Xvfb: the curve in each column at the model's level, down through the bottom edge at the
// notches, and nothing but the zero line for a response that lies below the screen.
#include "FilterModelScreensFixture.h"
#include "GLTestWindow.h"

#include <cstdlib>
#include <functional>
#include <juce_opengl/juce_opengl.h>

namespace Kestavo::ScreensTest
{
namespace
{
using JuceKestavoLib::IFilterScreen;

constexpr const char* kFilterModelColours =
    R"(fg-color="#FFFF0000" bg-color="#FF00FF00" alpha-color="#FF0000FF" line-thickness="2" )";

/** One screen on the cutoff 967.6 Hz, its setting, and where its curve must be drawn. */
struct FilterModelPictureCase
{
    const char* mName;
    const char* mTag;
    std::string mAttributes;
    std::string mParams;
    std::function<void(IFilterScreen&)> mSetting;
    std::vector<std::pair<double, double>> mLevels; // (f / fc, dB) on gentle parts of the curve
    std::vector<double> mNotches;                   // f / fc where the curve leaves the bottom
    bool mCurveDrawn = true;
};

class FilterModelScreensGLTest : public FilterModelScreensFixture
{
protected:
    void TearDown() override { mWindow.reset(); }

    /** Opens a window on the root and renders one frame, kept in VELTRANE_TEST_PICTURES. */
    juce::Image Render(IFilterScreen& screen, const std::string& picture)
    {
        screen.AttachToGLContext();
        mWindow.reset();
        mWindow = std::make_unique<TestSupport::GLTestWindow>(mRoot, kWidth, kHeight, &mRoot);
        mRoot.Bind(mWindow->GetContext());
        if (!mWindow->WaitForContext())
        {
            ADD_FAILURE() << mWindow->GetProblem();
            return {};
        }
        juce::Image pixels;
        EXPECT_TRUE(mWindow->RenderFrame([&] { pixels = mWindow->ReadPixels(); }));
        if (const char* folder = std::getenv("VELTRANE_TEST_PICTURES"); folder && pixels.isValid())
        {
            juce::Image shot(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);
            {
                juce::Graphics g(shot);
                g.fillAll(juce::Colour(0xFF101418u));
                g.drawImageAt(pixels, 0, 0);
            }
            juce::File file = juce::File(folder).getChildFile("filterscreen_" + picture + ".png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(shot, out);
        }
        return pixels;
    }

    static bool IsCurve(juce::Colour c)
    {
        return c.getRed() > 200 && c.getGreen() < 30 && c.getBlue() < 30;
    }

    /** The topmost and lowest curve rows (from the top) of a column; (kHeight, -1) for none. */
    static std::pair<int, int> CurveRows(const juce::Image& pixels, int x)
    {
        int top = kHeight;
        int bottom = -1;
        for (int row = 0; row < kHeight; ++row)
        {
            if (IsCurve(pixels.getPixelAt(x, row)))
            {
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
        return {top, bottom};
    }

    /** The pixel column of the list frequency nearest to fc times the ratio. */
    static int Column(const IFilterScreen& screen, double ratio)
    {
        return static_cast<int>(
                   NearestFrequency(screen, static_cast<float>(screen.GetCutoff() * ratio))) /
               2;
    }

    std::unique_ptr<TestSupport::GLTestWindow> mWindow;
};

TEST_F(FilterModelScreensGLTest, EachModelsCurveIsDrawnAtItsResponse)
{
    mModel.Parameter(kCutoff).mValue = 0.5f;
    const std::string range = R"(dB-scale-min="-60" dB-scale-max="20" )";
    // The list's nearest samples to a notch lie some 50 dB down: a notch screen ends at -40.
    const std::string notchRange = R"(dB-scale-min="-40" dB-scale-max="20" )";
    const std::vector<FilterModelPictureCase> rows{
        {"phaser_4_stages",
         "filterscreen_phaser",
         notchRange,
         Param("Order", "ORDER"),
         [this](IFilterScreen& screen) { Change(screen, kOrder, ItemValue(1, 4)); },
         {{1.0, 0.0206}, {0.03, -0.042}},
         {0.41421356, 2.41421356}},
        {"tarvo_lowpass_resonant",
         "filterscreen_tarvo",
         R"(dB-scale-min="-60" dB-scale-max="40" )",
         Param("Mode", "MODE"),
         [this](IFilterScreen& screen)
         {
             Change(screen, kRes, 1.0f);
             Change(screen, kMode, 0.175f);
         },
         {{1.0, 28.79}, {0.1, 0.087}, {10.0, -39.9}},
         {}},
        {"tarvo_notch",
         "filterscreen_tarvo",
         notchRange,
         "",
         [](IFilterScreen& screen) { CallTextSlot(screen, "SetMode", "notch"); },
         {{0.05, -6.064}, {20.0, -6.064}},
         {1.0}},
        {"diderar_notch",
         "vezoridivevu_rivavov",
         range,
         Param("Mode", "DMODE") + Param("Width", "WIDTH"),
         [this](IFilterScreen& screen)
         {
             mModel.Parameter(kDiderarWidth).mValue = 1.0f;
             Change(screen, kDiderarMode, ItemValue(2, 6));
         },
         {{0.1, -0.069}, {10.0, -0.069}},
         {1.0}},
        {"orvex_lowpass",
         "filterscreen_orvex",
         range,
         "",
         [this](IFilterScreen& screen) { Change(screen, kRes, 0.0f); },
         {{0.05, -0.0098}, {1.0, -2.9}, {10.0, -20.04}},
         {}},
        {"orvex_type_2",
         "filterscreen_orvex",
         range,
         Param("Type", "OTYPE"),
         [this](IFilterScreen& screen) { Change(screen, kOrvexType, ItemValue(2, 3)); },
         {},
         {},
         false},
    };
    for (const FilterModelPictureCase& row : rows)
    {
        SCOPED_TRACE(row.mName);
        mModel.Parameter(kRes).mValue = 0.0f;
        IFilterScreen& screen = BuildScreen<IFilterScreen>(
            row.mTag, std::string(kFilterModelColours) + row.mAttributes,
            Param("Cutoff", "CUTOFF") + Param("Resonance", "RES") + row.mParams);
        row.mSetting(screen);
        const juce::Image pixels = Render(screen, row.mName);
        ASSERT_TRUE(pixels.isValid());
        const MappingTools::ValueRange& levels = screen.GetLevelRange();
        for (const auto& [ratio, db] : row.mLevels)
        {
            SCOPED_TRACE(ratio);
            const int x = Column(screen, ratio);
            const float y = levels.ToNormalized(static_cast<float>(db)) * kHeight;
            const auto [top, bottom] = CurveRows(pixels, x);
            ASSERT_LE(top, bottom) << "a curve pixel in column " << x;
            // Half the line either side of the level, a pixel of rounding, three of slope.
            EXPECT_GE(static_cast<float>(top), kHeight - y - 5.0f);
            EXPECT_LE(static_cast<float>(bottom), kHeight - y + 5.0f);
        }
        for (const double ratio : row.mNotches)
        {
            // The line runs through the bottom edge there or below the screen (no pixel).
            SCOPED_TRACE(ratio);
            const int x = Column(screen, ratio);
            bool leaves = false;
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int bottom = CurveRows(pixels, x + dx).second;
                leaves = leaves || bottom == -1 || bottom == kHeight - 1;
            }
            EXPECT_TRUE(leaves) << "column " << x;
        }
        // Columns without the line lie within an octave of a notch. The last list frequency
        // lies half a pixel short of the right edge, where the line ends half covering it.
        int curvePixels = 0;
        for (int x = 0; x < kWidth - 1; ++x)
        {
            if (CurveRows(pixels, x).second >= 0)
            {
                ++curvePixels;
                continue;
            }
            bool nearNotch = false;
            for (const double ratio : row.mNotches)
            {
                nearNotch = nearNotch ||
                            (x > Column(screen, ratio / 2.0) && x < Column(screen, ratio * 2.0));
            }
            EXPECT_TRUE(nearNotch || !row.mCurveDrawn) << "no line in column " << x;
        }
        if (row.mCurveDrawn)
        {
            EXPECT_GT(curvePixels, kWidth * 3 / 4);
        }
        else
        {
            EXPECT_EQ(curvePixels, 0);
            // The zero line at 3/4 of the height, nothing filled above the bottom.
            EXPECT_EQ(pixels.getPixelAt(250, kHeight - 150).getGreen(), 255);
            EXPECT_EQ(pixels.getPixelAt(250, 100).getAlpha(), 0);
        }
    }
}
} // namespace
} // namespace Kestavo::ScreensTest
