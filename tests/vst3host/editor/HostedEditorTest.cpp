// The plug-in's editor opened by an independent real host (JUCE's VST3 hosting, its X11
// embedding and run loop) from bundle copies, with the shipped GUI or one of the test's own, shot
// from the screen.

#include "../Vst3HostFixture.h"
#include "EditorShot.h"
#include "PluginEditorWindow.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace Veltrane::HostTest
{
namespace
{
namespace fs = std::filesystem;
using Render::ColoursMatch;
using Render::EditorShot;
using Render::PluginEditorWindow;
using Render::ShotImage;

// Xlib must be thread-safe and its errors non-fatal before JUCE opens the display.
const bool kXlibPrepared = []
{
    EditorShot::PrepareXlib();
    return true;
}();

constexpr uint32_t kBackground = 0x336699;
constexpr uint32_t kBlock = 0xcc3300;

/** A 600 x 400 root filled with a colour constant and a 100 x 50 block at (50, 50). */
const char* kGuiXml = R"(<root syntax_version="2">
  <constants>
    <color name="BG" value="#336699"/>
    <color name="BLOCK" value="#CC3300"/>
  </constants>
  <components x="0" y="0" w="600" h="400" bg-color="BG">
    <smartcomponent title="Block" x="50" y="50" w="100" h="50" bg-color="BLOCK"/>
  </components>
</root>
)";

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

size_t CountOccurrences(const std::string& text, const std::string& fragment)
{
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos;
         at = text.find(fragment, at + fragment.size()))
    {
        ++count;
    }
    return count;
}

/** A second X server of the test's own, without GLX, on a free display number. */
class ServerWithoutGlx
{
public:
    explicit ServerWithoutGlx(const std::string& pidFile)
    {
        for (int number = 150; number < 200; ++number)
        {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock") || fs::exists(socket))
            {
                continue;
            }
            const std::string command = "Xvfb :" + std::to_string(number) +
                                        " -screen 0 1280x1024x24 -extension GLX -nolisten tcp "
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

    ~ServerWithoutGlx()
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

/** A binary PPM file as EditorShot writes it. */
std::optional<ShotImage> ReadPpm(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    ShotImage image;
    int maximum = 0;
    if (!(file >> magic >> image.mWidth >> image.mHeight >> maximum) || magic != "P6" ||
        image.mWidth <= 0 || image.mHeight <= 0 || image.mWidth > 4096 || image.mHeight > 4096)
    {
        return std::nullopt;
    }
    file.get();
    image.mPixels.resize(static_cast<size_t>(image.mWidth) * static_cast<size_t>(image.mHeight));
    for (uint32_t& pixel : image.mPixels)
    {
        unsigned char rgb[3] = {};
        if (!file.read(reinterpret_cast<char*>(rgb), 3))
        {
            return std::nullopt;
        }
        pixel = (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    }
    return image;
}

class HostedEditorTest : public Vst3HostTest
{
protected:
    /**
     * A copy of the bundle as the build made it, in a folder of its own, with only a log of its
     * own added; gives the bundle's path.
     */
    std::string CopyShippedBundle(const std::string& folder)
    {
        const fs::path bundle = mDataRoot.Path() / folder / "veltrane_vst3.vst3";
        fs::create_directories(bundle.parent_path());
        fs::copy(VELTRANE_BUNDLE_DIR, bundle, fs::copy_options::recursive);
        mLog = mDataRoot.File(folder + "_Log.txt");
        std::ofstream((bundle / "Contents/Resources/log.conf").string())
            << "OutputFile " << mLog
            << "\nExtendedFilename 0\nLogInRelease 1\ngui notice\ninit warning\n";
        return bundle.string();
    }

    /**
     * A copy of the bundle with the test's GUI, the description's resources version set to
     * `version` and a log of its own; gives the bundle's path.
     */
    std::string CopyBundle(const std::string& folder, const std::string& version)
    {
        const fs::path bundle = CopyShippedBundle(folder);
        const fs::path resources = bundle / "Contents/Resources";
        std::string description = ReadText((resources / "veltrane_vst3.xml").string());
        const std::regex generated("instrument_version_generated=\"[^\"]*\"");
        description = std::regex_replace(description, generated,
                                         "instrument_version_generated=\"" + version + "\"");
        std::ofstream((resources / "veltrane_vst3.xml").string()) << description;
        std::ofstream((resources / "veltrane_vst3_gui.xml").string()) << kGuiXml;
        return bundle.string();
    }

    std::string Log() const { return ReadText(mLog); }

    void ExpectGuiPicture(const ShotImage& image)
    {
        ASSERT_EQ(image.mWidth, 600);
        ASSERT_EQ(image.mHeight, 400);
        const std::pair<int, int> background[] = {{5, 5}, {300, 300}, {595, 395}, {160, 60}};
        for (const auto& [x, y] : background)
        {
            EXPECT_TRUE(ColoursMatch(image.At(x, y), kBackground, 2))
                << x << "," << y << " " << std::hex << image.At(x, y);
        }
        const std::pair<int, int> block[] = {{50, 50}, {100, 75}, {149, 99}};
        for (const auto& [x, y] : block)
        {
            EXPECT_TRUE(ColoursMatch(image.At(x, y), kBlock, 2))
                << x << "," << y << " " << std::hex << image.At(x, y);
        }
    }

    EditorShot mShot;
    std::string mLog;
};

TEST_F(HostedEditorTest, EditorShowsItsGuiThroughOpenGLAndReopensWithoutRebuilding)
{
    ASSERT_TRUE(mShot.IsOpen()) << "the tests need an X server (DISPLAY)";
    const std::string bundle = CopyBundle("gl", "2.13.4.6366");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        EXPECT_EQ(window.GetWidth(), 600);
        EXPECT_EQ(window.GetHeight(), 400);
        const std::optional<ShotImage> image = window.GrabWhenStable(mShot);
        ASSERT_TRUE(image.has_value());
        ExpectGuiPicture(*image);
    }
    const std::string log = Log();
    std::smatch version;
    ASSERT_TRUE(std::regex_search(log, version, std::regex("Found OpenGl version : ([0-9]+)")))
        << log;
    EXPECT_GE(std::stoi(version[1].str()), 2);
    EXPECT_EQ(log.find("does not match its resources version"), std::string::npos);

    // Opened again: the tree the controller kept, no second read of the GUI XML.
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        const std::optional<ShotImage> image = window.GrabWhenStable(mShot);
        ASSERT_TRUE(image.has_value());
        ExpectGuiPicture(*image);
    }
    EXPECT_EQ(CountOccurrences(Log(), "[XML] Parse file /"), 1u) << Log();
    instance.reset();
}

TEST_F(HostedEditorTest, TheShippedEditorBuildsItsOwnGui)
{
    ASSERT_TRUE(mShot.IsOpen()) << "the tests need an X server (DISPLAY)";
    const std::string bundle = CopyShippedBundle("shipped");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    {
        // On the suite's 1280 x 1024 screen the largest resolution that fits is 150 %.
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        EXPECT_EQ(window.GetWidth(), 1200);
        EXPECT_EQ(window.GetHeight(), 750);
        const std::optional<ShotImage> image = window.GrabWhenStable(mShot);
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->mWidth, 1200);
        ASSERT_EQ(image->mHeight, 750);
        constexpr uint32_t kShippedBackground = 0x16181d;
        constexpr uint32_t kShippedHeader = 0x22262e;
        const std::pair<int, int> background[] = {{5, 80}, {600, 400}, {1195, 745}};
        for (const auto& [x, y] : background)
        {
            EXPECT_TRUE(ColoursMatch(image->At(x, y), kShippedBackground, 2))
                << x << "," << y << " " << std::hex << image->At(x, y);
        }
        const std::pair<int, int> header[] = {{1100, 36}, {1195, 68}};
        for (const auto& [x, y] : header)
        {
            EXPECT_TRUE(ColoursMatch(image->At(x, y), kShippedHeader, 2))
                << x << "," << y << " " << std::hex << image->At(x, y);
        }
    }
    instance.reset();
    const std::string log = Log();
    EXPECT_NE(log.find("[XML] Parse file " + bundle + "/Contents/Resources/veltrane_vst3_gui.xml"),
              std::string::npos)
        << log;
    for (const char* error : {"Error on GUI loading", "[XML] Error", "[XML] File not",
                              "does not match its resources version"})
    {
        EXPECT_EQ(log.find(error), std::string::npos) << error << "\n" << log;
    }
}

TEST_F(HostedEditorTest, WithoutGlxTheEditorPaintsTheSamePicture)
{
    const ServerWithoutGlx server(mDataRoot.File("xvfb.pid"));
    ASSERT_FALSE(server.GetDisplay().empty()) << "no second X server could be started";
    const std::string bundle = CopyBundle("noglx", "2.13.4.6366");
    const std::string picture = mDataRoot.File("noglx.ppm");
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        "env",
        "DISPLAY=" + server.GetDisplay() + " VELTRANE_DATA_ROOT='" + mDataRoot.Path().string() +
            "' '" + VELTRANE_RENDER_TOOL + "' --plugin '" + bundle + "' --editor-shot '" + picture +
            "'",
        120);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const std::optional<ShotImage> image = ReadPpm(picture);
    ASSERT_TRUE(image.has_value());
    ExpectGuiPicture(*image);
    EXPECT_NE(Log().find("glGetString returned nullptr"), std::string::npos) << Log();
}

TEST_F(HostedEditorTest, TwoInstancesCloseAndUnloadInAnyOrder)
{
    ASSERT_TRUE(mShot.IsOpen());
    const std::string bundle = CopyBundle("two", "2.13.4.6366");
    std::unique_ptr<juce::AudioPluginInstance> first = CreateInstance(FindPlugin(bundle));
    std::unique_ptr<juce::AudioPluginInstance> second = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto firstWindow = std::make_unique<PluginEditorWindow>(*first);
    auto secondWindow = std::make_unique<PluginEditorWindow>(*second);
    ASSERT_TRUE(firstWindow->IsOpen());
    ASSERT_TRUE(secondWindow->IsOpen());
    PluginEditorWindow::Pump(200);

    firstWindow.reset();
    PluginEditorWindow::Pump(100);
    secondWindow.reset();
    first.reset(); // unloaded after the other's editor closed
    PluginEditorWindow::Pump(100);
    EXPECT_TRUE(mShot.GrabWhenStable(0, 0, 600, 400, PluginEditorWindow::Pump).has_value());
    second.reset();
}

TEST_F(HostedEditorTest, ResourcesOfAnotherVersionAreReported)
{
    ASSERT_TRUE(mShot.IsOpen());
    for (const std::string version : {"1.0.0", ""})
    {
        const std::string bundle = CopyBundle("version" + version, version);
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
        ASSERT_NE(instance, nullptr);
        {
            PluginEditorWindow window(*instance);
            ASSERT_TRUE(window.IsOpen());
            PluginEditorWindow::Pump(100);
        }
        instance.reset();
        EXPECT_NE(Log().find("The instrument version (2.13.4.6366) does not match its resources "
                             "version (" +
                             version + ")."),
                  std::string::npos)
            << Log();
    }
}

TEST_F(HostedEditorTest, UnsupportedRateIsToldAtEveryEditor)
{
    ASSERT_TRUE(mShot.IsOpen());
    const std::string bundle = CopyBundle("rate", "2.13.4.6366");
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        mFormat.createInstanceFromDescription(FindPlugin(bundle), 22050.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;
    instance->prepareToPlay(22050.0, 512);
    for (int open = 0; open < 2; ++open)
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        PluginEditorWindow::Pump(100);
    }
    instance->releaseResources();
    instance.reset();
    const std::string log = Log();
    std::smatch range;
    ASSERT_TRUE(std::regex_search(
        log, range,
        std::regex("Please select a sample rate between ([0-9]+) Hz and ([0-9]+) Hz\\.")))
        << log;
    EXPECT_GE(CountOccurrences(log, "This sample rate is not supported."), 2u) << log;
}
} // namespace
} // namespace Veltrane::HostTest
