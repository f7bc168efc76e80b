// veltrane-render --editor-shot and scripts/editor-shot.sh on the built bundle, each run on an X
// server of the test's own (2560 x 1600, GLX, software OpenGL): the picture's format and size,
// its repeatability, the values set before the editor opens, the sizes, the clicks, the refusals,
// and that neither the temporary data folder nor the script's server outlives a run.
#include "../Vst3HostFixture.h"
#include "BuildPath.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Veltrane::HostTest
{
namespace
{
namespace fs = std::filesystem;

/** An Xvfb of the test's own on a free display number, stopped by its pid. */
class OwnXServer
{
public:
    explicit OwnXServer(const std::string& pidFile)
    {
        for (int number = 400; number < 450; ++number)
        {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock") || fs::exists(socket))
            {
                continue;
            }
            const std::string command = "Xvfb :" + std::to_string(number) +
                                        " -screen 0 2560x1600x24 +extension GLX -nolisten tcp "
                                        ">/dev/null 2>&1 & echo $! > '" +
                                        pidFile + "'";
            if (std::system(command.c_str()) != 0)
            {
                return;
            }
            for (int i = 0; i < 100 && !fs::exists(socket); ++i)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            std::ifstream(pidFile) >> mPid;
            if (fs::exists(socket))
            {
                mDisplay = ":" + std::to_string(number);
            }
            return;
        }
    }

    ~OwnXServer()
    {
        if (mPid > 0)
        {
            ::kill(mPid, SIGTERM);
        }
    }

    const std::string& GetDisplay() const { return mDisplay; }

private:
    pid_t mPid = 0;
    std::string mDisplay;
};

struct Rect
{
    int mLeft, mTop, mRight, mBottom; // inclusive

    bool Holds(int x, int y) const
    {
        return x >= mLeft && x <= mRight && y >= mTop && y <= mBottom;
    }
};

class EditorShotToolTest : public Vst3HostTest
{
protected:
    void SetUp() override
    {
        Vst3HostTest::SetUp();
        fs::create_directories(mTemp);
    }

    /** The tool with the options after --plugin BUNDLE, on the test's server. */
    Kestavo::TestSupport::ToolRun Shoot(const std::string& options, bool withDisplay = true)
    {
        const std::string display = withDisplay ? "DISPLAY=" + mServer.GetDisplay() : "-u DISPLAY";
        return Kestavo::TestSupport::RunTool(
            "env",
            display + " LIBGL_ALWAYS_SOFTWARE=1 TMPDIR='" + mTemp.string() +
                "' VELTRANE_DATA_ROOT='" + mDataRoot.Path().string() + "' '" +
                VELTRANE_RENDER_TOOL + "' --plugin '" + VELTRANE_BUNDLE_DIR + "' " + options,
            120);
    }

    std::string Picture(const std::string& name) const { return mDataRoot.File(name); }

    static juce::Image Load(const std::string& path)
    {
        return juce::ImageFileFormat::loadFrom(juce::File(juce::String::fromUTF8(path.c_str())));
    }

    /** Whether the temporary folder holds anything (a data folder left behind). */
    bool TempIsEmpty() const { return fs::is_empty(mTemp); }

    static uint32_t Rgb(const juce::Image& image, int x, int y)
    {
        return image.getPixelAt(x, y).getARGB() & 0xFFFFFFu;
    }

    OwnXServer mServer{mDataRoot.File("xvfb.pid")};
    fs::path mTemp = mDataRoot.Path() / "tmp-of-the-tool";
};

TEST_F(EditorShotToolTest, APngOfTheEditorsSizeTheSameAtEachRun)
{
    ASSERT_FALSE(mServer.GetDisplay().empty()) << "no X server of the test's own";
    const auto first = Shoot("--editor-shot '" + Picture("a.png") + "'");
    ASSERT_EQ(first.mStatus, 0) << first.mOutput;
    const auto second = Shoot("--editor-shot '" + Picture("b.png") + "'");
    ASSERT_EQ(second.mStatus, 0) << second.mOutput;
    std::ifstream file(Picture("a.png"), std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    const juce::Image a = Load(Picture("a.png"));
    const juce::Image b = Load(Picture("b.png"));
    ASSERT_TRUE(a.isValid());
    EXPECT_EQ(a.getWidth(), 1200);
    EXPECT_EQ(a.getHeight(), 675);
    ASSERT_EQ(b.getBounds(), a.getBounds());
    int different = 0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            different += Rgb(a, x, y) != Rgb(b, x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(different, 0);
    // A PPM still for any other name.
    const auto ppm = Shoot("--editor-shot '" + Picture("c.ppm") + "'");
    ASSERT_EQ(ppm.mStatus, 0) << ppm.mOutput;
    std::ifstream(Picture("c.ppm"), std::ios::binary).read(signature, 2);
    EXPECT_EQ(std::string(signature, 2), "P6");
}

TEST_F(EditorShotToolTest, ASetValueChangesOnlyItsButtonAndThePresetsModifiedMark)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    ASSERT_EQ(Shoot("--editor-shot '" + Picture("plain.png") + "'").mStatus, 0);
    const auto run = Shoot("--editor-shot '" + Picture("trumpet.png") + "' --set Trumpet=1");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image plain = Load(Picture("plain.png"));
    const juce::Image trumpet = Load(Picture("trumpet.png"));
    ASSERT_EQ(plain.getBounds(), trumpet.getBounds());
    // The Trumpet button of the Upper strip and the preset name of the top bar.
    const Rect button{280, 78, 330, 104};
    const Rect name{300, 8, 750, 40};
    int inButton = 0;
    int inName = 0;
    for (int y = 0; y < plain.getHeight(); ++y)
    {
        for (int x = 0; x < plain.getWidth(); ++x)
        {
            if (Rgb(plain, x, y) == Rgb(trumpet, x, y))
            {
                continue;
            }
            inButton += button.Holds(x, y) ? 1 : 0;
            inName += name.Holds(x, y) ? 1 : 0;
            EXPECT_TRUE(button.Holds(x, y) || name.Holds(x, y)) << x << "," << y;
        }
    }
    EXPECT_GT(inButton, 500) << "the button lights";
    EXPECT_GT(inName, 10) << "the name gains its mark";
}

TEST_F(EditorShotToolTest, AResolutionSizesTheEditorAndItsDataFolderGoes)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    const auto run = Shoot("--editor-shot '" + Picture("big.png") + "' --resolution 150%");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image big = Load(Picture("big.png"));
    EXPECT_EQ(big.getWidth(), 1800);
    EXPECT_EQ(big.getHeight(), 1012);
    EXPECT_TRUE(TempIsEmpty());

    // A failed run (a click outside the editor) leaves no picture and no folder either.
    const auto failed = Shoot("--editor-shot '" + Picture("none.png") +
                              "' --resolution 75% --click 5000,10 --timeout 20");
    EXPECT_EQ(failed.mStatus, 1) << failed.mOutput;
    EXPECT_NE(failed.mOutput.find("veltrane-render: click 5000,10 is outside the editor (900x506)"),
              std::string::npos)
        << failed.mOutput;
    EXPECT_FALSE(fs::exists(Picture("none.png")));
    EXPECT_FALSE(fs::exists(Picture("none.png.part")));
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(EditorShotToolTest, AClickOnCelloShowsItUnlit)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    ASSERT_EQ(Shoot("--editor-shot '" + Picture("lit.png") + "'").mStatus, 0);
    const auto run = Shoot("--editor-shot '" + Picture("unlit.png") + "' --click 95,85");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image lit = Load(Picture("lit.png"));
    const juce::Image unlit = Load(Picture("unlit.png"));
    // The bass section's orange, then the plain control colour.
    EXPECT_GT(lit.getPixelAt(95, 85).getRed(), 200);
    EXPECT_LT(unlit.getPixelAt(95, 85).getRed(), 90);
    EXPECT_LT(std::abs(unlit.getPixelAt(95, 85).getRed() - unlit.getPixelAt(95, 85).getBlue()), 20);
}

TEST_F(EditorShotToolTest, BadOptionsAreRefusedBeforeAnythingOpens)
{
    const std::pair<const char*, const char*> cases[] = {
        {"--resolution 90%", "veltrane-render: bad --resolution '90%'"},
        {"--resolution big", "veltrane-render: bad --resolution 'big'"},
        {"--timeout 0", "veltrane-render: bad --timeout '0'"},
        {"--timeout 500", "veltrane-render: bad --timeout '500'"},
        {"--click 5,x", "veltrane-render: bad --click '5,x'"},
    };
    for (const auto& [options, reason] : cases)
    {
        // No display: a run that got as far as opening one would say so instead.
        const auto run =
            Shoot("--editor-shot '" + Picture("x.png") + "' " + options, /*withDisplay=*/false);
        EXPECT_EQ(run.mStatus, 2) << options;
        EXPECT_EQ(run.mOutput.rfind(reason, 0), 0u) << run.mOutput;
        EXPECT_FALSE(fs::exists(Picture("x.png")));
    }
    const auto blind = Shoot("--editor-shot '" + Picture("x.png") + "'", false);
    EXPECT_EQ(blind.mStatus, 1);
    EXPECT_NE(blind.mOutput.find("veltrane-render: no X display (DISPLAY) for the editor"),
              std::string::npos)
        << blind.mOutput;
    EXPECT_TRUE(TempIsEmpty());
}

/** The X displays of the script's range (300 to 399) that have a socket now. */
std::vector<std::string> Displays()
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/tmp/.X11-unix", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() == 4 && name.rfind("X3", 0) == 0)
        {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(EditorShotToolTest, TheScriptStopsItsServerAfterARunAndAfterAFailure)
{
    const std::string script = std::string(VELTRANE_SOURCE_DIR) + "/scripts/editor-shot.sh";
    const std::string build = fs::path(VELTRANE_RENDER_TOOL).parent_path().parent_path().string();
    const std::vector<std::string> before = Displays();
    const auto run = Kestavo::TestSupport::RunTool(
        "env",
        "VELTRANE_BUILD_DIR='" + build + "' VELTRANE_DATA_ROOT='" + mDataRoot.Path().string() +
            "' bash '" + script + "' '" + Picture("s.png") + "' --resolution 75%",
        120);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image shot = Load(Picture("s.png"));
    EXPECT_EQ(shot.getWidth(), 900);
    EXPECT_EQ(shot.getHeight(), 506);
    EXPECT_EQ(Displays(), before);

    const auto failed = Kestavo::TestSupport::RunTool(
        "env",
        "VELTRANE_BUILD_DIR='" + build + "' VELTRANE_DATA_ROOT='" + mDataRoot.Path().string() +
            "' bash '" + script + "' '" + Picture("f.png") + "' --click 9999,9999",
        120);
    EXPECT_EQ(failed.mStatus, 1) << failed.mOutput;
    EXPECT_FALSE(fs::exists(Picture("f.png")));
    EXPECT_EQ(Displays(), before);
}
} // namespace
} // namespace Veltrane::HostTest
