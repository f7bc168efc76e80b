// The plug-in's editor opened by an independent real host (JUCE's VST3 hosting, its X11
// embedding and run loop) from bundle copies, with the shipped GUI or one of the test's own, shot
// from the screen.

#include "../Vst3HostFixture.h"
#include "EditorShot.h"
#include "PluginEditorWindow.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <set>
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

/**
 * The area {x, y, right, bottom} a panel of that colour covers: the rows and columns where at
 * least `minimum` pixels have it (anti-aliased text edges that happen to come near it do not
 * count); none when there is no such panel.
 */
std::optional<std::array<int, 4>> PanelOf(const ShotImage& image, uint32_t colour, int minimum = 40)
{
    std::vector<int> rows(static_cast<size_t>(image.mHeight), 0);
    std::vector<int> columns(static_cast<size_t>(image.mWidth), 0);
    for (int y = 0; y < image.mHeight; ++y)
    {
        for (int x = 0; x < image.mWidth; ++x)
        {
            if (ColoursMatch(image.At(x, y), colour, 1))
            {
                ++rows[static_cast<size_t>(y)];
                ++columns[static_cast<size_t>(x)];
            }
        }
    }
    const auto first = [minimum](const std::vector<int>& counts) -> int
    {
        const auto found = std::find_if(counts.begin(), counts.end(),
                                        [minimum](int count) { return count >= minimum; });
        return found == counts.end() ? -1 : static_cast<int>(found - counts.begin());
    };
    const auto last = [minimum](const std::vector<int>& counts) -> int
    {
        const auto found = std::find_if(counts.rbegin(), counts.rend(),
                                        [minimum](int count) { return count >= minimum; });
        return found == counts.rend() ? -1 : static_cast<int>(counts.rend() - found) - 1;
    };
    if (first(rows) < 0 || first(columns) < 0)
    {
        return std::nullopt;
    }
    return std::array<int, 4>{first(columns), first(rows), last(columns), last(rows)};
}

/** How many pixels of the area are light (text drawn light on a dark editor): green above
    `threshold`. */
int CountLightPixels(const ShotImage& image, int left, int top, int right, int bottom,
                     uint32_t threshold = 0xA0)
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.mHeight); ++y)
    {
        for (int x = std::max(left, 0); x < std::min(right, image.mWidth); ++x)
        {
            const uint32_t pixel = image.At(x, y);
            const uint32_t green = (pixel >> 8) & 0xFF;
            count += green > threshold ? 1 : 0;
        }
    }
    return count;
}

/**
 * The window's settled picture once it shows what `shows` looks for. What the editor puts up
 * after its first paint (an error screen, a popup) can come after a first settled picture when
 * the machine is busy, so a settled picture without it is taken again for a few seconds.
 */
template <typename Shows>
std::optional<ShotImage> GrabShowing(const PluginEditorWindow& window, const EditorShot& shot,
                                     const Shows& shows)
{
    std::optional<ShotImage> image = window.GrabWhenStable(shot);
    for (int attempt = 0; attempt < 25 && image.has_value() && !shows(*image); ++attempt)
    {
        PluginEditorWindow::Pump(200);
        image = window.GrabWhenStable(shot);
    }
    return image;
}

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
            << "\nExtendedFilename 0\nLogInRelease 1\ngui notice\ninit warning\n"
               "description warning\nparameters warning\nmessage warning\ninternal warning\n";
        return bundle.string();
    }

    /**
     * A copy of the bundle with the test's GUI, the description's resources version set to
     * `version` and a log of its own; gives the bundle's path.
     */
    std::string CopyBundle(const std::string& folder, const std::string& version,
                           const std::string& guiXml = kGuiXml)
    {
        const fs::path bundle = CopyShippedBundle(folder);
        const fs::path resources = bundle / "Contents/Resources";
        std::string description = ReadText((resources / "veltrane_vst3.xml").string());
        const std::regex generated("instrument_version_generated=\"[^\"]*\"");
        description = std::regex_replace(description, generated,
                                         "instrument_version_generated=\"" + version + "\"");
        std::ofstream((resources / "veltrane_vst3.xml").string()) << description;
        std::ofstream((resources / "veltrane_vst3_gui.xml").string()) << guiXml;
        return bundle.string();
    }

    /** The editor's size stored in the user's preferences, as a normalized "GUI Size". */
    void StoreGuiSize(float value)
    {
        const fs::path folder = mDataRoot.Path() / "Kestavo/veltrane_vst3/tmp";
        fs::create_directories(folder);
        std::ofstream((folder / "plugin.pref.xml").string())
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
            << "\t<param name=\"GUI Size\" value=\"" << value << "\"/>\n</rootnode>\n";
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

// The colours of the shipped GUI (data/resources/veltrane_vst3_gui.xml).
constexpr uint32_t kShippedBackground = 0x16181d;
constexpr uint32_t kShippedHeader = 0x22262e;
constexpr uint32_t kShippedPopup = 0x262b35;
constexpr uint32_t kShippedButton = 0x3a4252;
constexpr uint32_t kShippedKnobCentre = 0x2c313b;
constexpr uint32_t kShippedAccent = 0xe0a040;
constexpr uint32_t kShippedKnobTrack = 0x343a46;

// What an editor opening of the shipped bundle must never log.
const char* const kEditorErrors[] = {"Error on GUI loading",
                                     "[XML] Error",
                                     "[XML] File not",
                                     "does not match its resources version",
                                     "not existing on folder fonts",
                                     "is not a readable font",
                                     "(GUI Visible)",
                                     "name:GUI Visible",
                                     "name:GUI Size",
                                     "name:PluginHostType",
                                     "Mandatory component"};

TEST_F(HostedEditorTest, TheShippedEditorBuildsItsOwnGui)
{
    ASSERT_TRUE(mShot.IsOpen()) << "the tests need an X server (DISPLAY)";
    const std::string bundle = CopyShippedBundle("shipped");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    // Opened, closed and opened again, as a user shows and hides it.
    for (int open = 0; open < 2; ++open)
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
        const std::pair<int, int> background[] = {{5, 80}, {600, 400}, {1195, 745}};
        for (const auto& [x, y] : background)
        {
            EXPECT_TRUE(ColoursMatch(image->At(x, y), kShippedBackground, 2))
                << x << "," << y << " " << std::hex << image->At(x, y);
        }
        const std::pair<int, int> header[] = {{600, 36}, {5, 68}};
        for (const auto& [x, y] : header)
        {
            EXPECT_TRUE(ColoursMatch(image->At(x, y), kShippedHeader, 2))
                << x << "," << y << " " << std::hex << image->At(x, y);
        }
        EXPECT_GT(CountLightPixels(*image, 30, 10, 260, 62), 200) << "the product name";
        EXPECT_GT(CountLightPixels(*image, 900, 10, 1180, 62, 0x70), 200)
            << "the instrument's kind";
        EXPECT_FALSE(PanelOf(*image, kShippedPopup).has_value())
            << "the message popup waits until it opens";
        // The filter's first knob ("Cutoff", 120 pixels at 150 %, centred at (126, 528)): its
        // centre disc, and its value arc in the accent colour up to the default 1500 Hz.
        EXPECT_TRUE(ColoursMatch(image->At(126, 528), kShippedKnobCentre, 2))
            << std::hex << image->At(126, 528);
        int accent = 0;
        for (int y = 468; y < 588; ++y)
        {
            for (int x = 66; x < 186; ++x)
            {
                accent += ColoursMatch(image->At(x, y), kShippedAccent, 8) ? 1 : 0;
            }
        }
        EXPECT_GT(accent, 1500) << "the value arc";
        EXPECT_TRUE(ColoursMatch(image->At(126, 474), kShippedAccent, 8))
            << "the arc passes 12 o'clock: " << std::hex << image->At(126, 474);

        // The volume faders (bars 12 pixels wide over 132 at 150 %, from y 462 to 594): each
        // filled in the accent colour from the bottom up to its level, the track above it.
        struct FaderPoints
        {
            const char* mName;
            int mX;
            int mFilledY;
            int mTrackY;
        };

        const FaderPoints faders[] = {
            {"Bass", 807, 590, 466}, {"Upper", 942, 500, 466}, {"Master", 1077, 590, 500}};
        for (const FaderPoints& fader : faders)
        {
            EXPECT_TRUE(ColoursMatch(image->At(fader.mX, fader.mFilledY), kShippedAccent, 8))
                << fader.mName << " " << std::hex << image->At(fader.mX, fader.mFilledY);
            EXPECT_TRUE(ColoursMatch(image->At(fader.mX, fader.mTrackY), kShippedKnobTrack, 2))
                << fader.mName << " " << std::hex << image->At(fader.mX, fader.mTrackY);
        }
    }
    instance.reset();
    const std::string log = Log();
    EXPECT_EQ(CountOccurrences(log, "[XML] Parse file " + bundle +
                                        "/Contents/Resources/veltrane_vst3_gui.xml"),
              1u)
        << log;
    for (const char* error : kEditorErrors)
    {
        EXPECT_EQ(log.find(error), std::string::npos) << error << "\n" << log;
    }
}

TEST_F(HostedEditorTest, AClickOnAButtonReachesTheHostAsAnEdit)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    // "LFO Sync" starts off: the click turns it on.
    const std::string bundle = CopyBundle("click", "2.13.4.6366", R"(<root syntax_version="2">
  <components x="0" y="0" w="600" h="400" bg-color="#336699">
    <ibutton title="Sync" x="50" y="50" w="100" h="50" param="LfoSync" bg-color="#CC3300"
             active-bg-color="#33CC00"/>
  </components>
</root>
)");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* sync = nullptr;
    for (juce::AudioProcessorParameter* parameter : instance->getParameters())
    {
        if (parameter->getName(100) == "LFO Sync")
        {
            sync = parameter;
        }
    }
    ASSERT_NE(sync, nullptr);

    /** What the host hears of the parameter. */
    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float value) override { mValues.push_back(value); }

        void parameterGestureChanged(int, bool) override {}

        std::vector<float> mValues;
    } listener;

    sync->addListener(&listener);
    ASSERT_EQ(sync->getValue(), 0.0f);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        ASSERT_TRUE(mShot.Click(100, 75));
        for (int i = 0; i < 100 && listener.mValues.empty(); ++i)
        {
            PluginEditorWindow::Pump(20);
        }
    }
    sync->removeListener(&listener);
    EXPECT_EQ(listener.mValues, std::vector<float>{1.0f}) << "one edit, heard by the host";
    EXPECT_EQ(sync->getValue(), 1.0f);
    instance.reset();
}

TEST_F(HostedEditorTest, DraggingASoftKnobReachesTheHostAsOneGesture)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    // A 100 x 100 knob centred at (100, 100): red value arc on a grey track.
    const std::string bundle = CopyBundle("knob", "2.13.4.6366", R"(<root syntax_version="2">
  <components x="0" y="0" w="600" h="400" bg-color="#336699">
    <softknob title="Cutoff" x="50" y="50" w="100" h="100" param="VcfCutoff" fg-color="#FF0000"
              bg-color="#808080" unbounded-drag="0"/>
  </components>
</root>
)");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* cutoff = nullptr;
    for (juce::AudioProcessorParameter* parameter : instance->getParameters())
    {
        if (parameter->getName(100) == "Cutoff")
        {
            cutoff = parameter;
        }
    }
    ASSERT_NE(cutoff, nullptr);

    /** What the host hears of the parameter. */
    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float value) override { mValues.push_back(value); }

        void parameterGestureChanged(int, bool starting) override
        {
            (starting ? mBegins : mEnds) += 1;
        }

        std::vector<float> mValues;
        int mBegins = 0;
        int mEnds = 0;
    } listener;

    const float before = cutoff->getValue();
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        cutoff->addListener(&listener);
        ASSERT_TRUE(mShot.MovePointer(100, 100));
        PluginEditorWindow::Pump(50);
        ASSERT_TRUE(mShot.PressButton(1, true));
        PluginEditorWindow::Pump(50);
        for (int step = 1; step <= 10; ++step)
        {
            ASSERT_TRUE(mShot.MovePointer(100, 100 - 5 * step));
            PluginEditorWindow::Pump(30);
        }
        ASSERT_TRUE(mShot.PressButton(1, false));
        for (int i = 0; i < 100 && listener.mEnds == 0; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        cutoff->removeListener(&listener);
        EXPECT_EQ(listener.mBegins, 1);
        EXPECT_EQ(listener.mEnds, 1);
        EXPECT_FALSE(listener.mValues.empty());
        // 50 pixels at the default 0.004 per pixel (the parameter rounds to whole hertz).
        EXPECT_NEAR(cutoff->getValue() - before, 0.2f, 0.011f);

        // A change from the host moves the end of the arc: 12 o'clock is value 0.5.
        cutoff->setValueNotifyingHost(0.2f);
        std::optional<ShotImage> low;
        for (int i = 0; i < 50; ++i)
        {
            PluginEditorWindow::Pump(20);
            low = window.GrabWhenStable(mShot);
            if (low.has_value() && ColoursMatch(low->At(100, 58), 0x808080, 8))
            {
                break;
            }
        }
        ASSERT_TRUE(low.has_value());
        EXPECT_TRUE(ColoursMatch(low->At(100, 58), 0x808080, 8)) << std::hex << low->At(100, 58);
        cutoff->setValueNotifyingHost(0.8f);
        std::optional<ShotImage> high;
        for (int i = 0; i < 50; ++i)
        {
            PluginEditorWindow::Pump(20);
            high = window.GrabWhenStable(mShot);
            if (high.has_value() && ColoursMatch(high->At(100, 58), 0xFF0000, 8))
            {
                break;
            }
        }
        ASSERT_TRUE(high.has_value());
        EXPECT_TRUE(ColoursMatch(high->At(100, 58), 0xFF0000, 8)) << std::hex << high->At(100, 58);
    }
    instance.reset();
}

TEST_F(HostedEditorTest, AMagneticKnobRestsOnAMagnetAndATextSliderTakesTypedUnits)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    // A magnetic knob on "LFO to Cutoff" (0 to 100 %) whose one magnet at 50 % holds the value
    // over half a turn's drag, and a text slider on "Resonance" (0 to 100 %).
    const std::string bundle = CopyBundle("typed", "2.13.4.6366", R"(<root syntax_version="2">
  <components x="0" y="0" w="600" h="400" bg-color="#336699">
    <softknob title="Mod" type="magnetic" x="50" y="50" w="100" h="100" param="VcfMod"
              fg-color="#FF0000" bg-color="#808080" unbounded-drag="0">
      <magnet-values norm-values="0.5" dead-zone-size="0.5"/>
    </softknob>
    <textslider title="Res" x="250" y="80" w="120" h="40" param="VcfRes" text-color="#FFFFFF"/>
  </components>
</root>
)");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* mod = nullptr;
    juce::AudioProcessorParameter* resonance = nullptr;
    for (juce::AudioProcessorParameter* parameter : instance->getParameters())
    {
        if (parameter->getName(100) == "LFO to Cutoff")
        {
            mod = parameter;
        }
        if (parameter->getName(100) == "Resonance")
        {
            resonance = parameter;
        }
    }
    ASSERT_NE(mod, nullptr);
    ASSERT_NE(resonance, nullptr);
    mod->setValueNotifyingHost(0.3f);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());

        // 100 pixels up from 30 % (0.004 a pixel): 50 reach the magnet, the other 50 stay
        // inside its dead zone.
        ASSERT_TRUE(mShot.MovePointer(100, 120));
        PluginEditorWindow::Pump(50);
        ASSERT_TRUE(mShot.PressButton(1, true));
        PluginEditorWindow::Pump(50);
        for (int step = 1; step <= 20; ++step)
        {
            ASSERT_TRUE(mShot.MovePointer(100, 120 - 5 * step));
            PluginEditorWindow::Pump(30);
        }
        ASSERT_TRUE(mShot.PressButton(1, false));
        for (int i = 0; i < 50 && std::abs(mod->getValue() - 0.5f) > 0.006f; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        EXPECT_NEAR(mod->getValue(), 0.5f, 0.006f) << "on the magnet, as the host sees it";

        // A press selects the text; "4", "2" and Return type 42 %. Keycodes of the server's
        // default keymap: 13 is "4", 11 is "2", 36 is Return.
        ASSERT_TRUE(mShot.Click(310, 100));
        PluginEditorWindow::Pump(200);
        for (const uint32_t keycode : {13u, 11u, 36u})
        {
            ASSERT_TRUE(mShot.TypeKey(keycode));
            PluginEditorWindow::Pump(100);
        }
        for (int i = 0; i < 100 && std::abs(resonance->getValue() - 0.42f) > 0.006f; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        EXPECT_NEAR(resonance->getValue(), 0.42f, 0.006f);
        EXPECT_TRUE(resonance->getText(resonance->getValue(), 100).startsWith("42"))
            << resonance->getText(resonance->getValue(), 100);
    }
    instance.reset();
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

TEST_F(HostedEditorTest, AtAnUnsupportedRateThePopupTellsTheUserAndOkClosesIt)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("rate");
    juce::String error;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        mFormat.createInstanceFromDescription(FindPlugin(bundle), 22050.0, 512, error);
    ASSERT_NE(instance, nullptr) << error;
    instance->prepareToPlay(22050.0, 512);
    for (int open = 0; open < 2; ++open)
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        const std::optional<ShotImage> shown = GrabShowing(
            window, mShot,
            [](const ShotImage& shot) { return PanelOf(shot, kShippedPopup).has_value(); });
        ASSERT_TRUE(shown.has_value());
        const std::optional<std::array<int, 4>> popup = PanelOf(*shown, kShippedPopup);
        ASSERT_TRUE(popup.has_value()) << "the popup is on the screen";
        const auto [left, top, right, bottom] = *popup;
        EXPECT_NEAR((left + right) / 2, shown->mWidth / 2, 2) << "centred";
        EXPECT_NEAR((top + bottom) / 2, shown->mHeight / 2, 2);
        // Its title and its text, light on the popup's colour.
        EXPECT_GT(CountLightPixels(*shown, left + 60, top + 15, right - 20, top + 65), 150)
            << "\"Unsupported Sample Rate\"";
        EXPECT_GT(CountLightPixels(*shown, left + 20, top + 75, right - 20, bottom - 60), 300)
            << "the text";

        const std::optional<std::array<int, 4>> ok = PanelOf(*shown, kShippedButton, 20);
        ASSERT_TRUE(ok.has_value()) << "the \"Ok\" button";
        ASSERT_TRUE(mShot.Click(((*ok)[0] + (*ok)[2]) / 2, ((*ok)[1] + (*ok)[3]) / 2));
        PluginEditorWindow::Pump(200);
        const std::optional<ShotImage> closed = window.GrabWhenStable(mShot);
        ASSERT_TRUE(closed.has_value());
        EXPECT_FALSE(PanelOf(*closed, kShippedPopup).has_value()) << "\"Ok\" closed it";
        EXPECT_TRUE(ColoursMatch(closed->At(closed->mWidth / 2, closed->mHeight / 2),
                                 kShippedBackground, 2));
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
    EXPECT_EQ(log.find("Mandatory component"), std::string::npos) << log;
}

TEST_F(HostedEditorTest, ABrokenGuiShowsItsErrorInTheEditorAndTheHostCarriesOn)
{
    ASSERT_TRUE(mShot.IsOpen());
    const std::string bundle = CopyBundle("broken", "2.13.4.6366", R"(<root syntax_version="2">
  <components x="0" y="0" w="600" h="400" bg-color="#336699">
    <nonsense title="Broken"/>
  </components>
</root>
)");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 512);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        const auto showsOutline = [](const ShotImage& shot)
        { return ColoursMatch(shot.At(shot.mWidth / 4, shot.mHeight / 2), 0xffffff, 8); };
        const std::optional<ShotImage> image = GrabShowing(window, mShot, showsOutline);
        ASSERT_TRUE(image.has_value());
        // The error screen: a dark veil, a black box with a white outline and the error text.
        std::set<uint32_t> colours(image->mPixels.begin(), image->mPixels.end());
        EXPECT_GT(colours.size(), 2u) << "not one colour";
        const int w = image->mWidth;
        const int h = image->mHeight;
        EXPECT_TRUE(showsOutline(*image)) << "the box's outline";
        EXPECT_TRUE(ColoursMatch(image->At(w / 4 + 4, h / 2 + h / 8), 0x000000, 8));
        EXPECT_GT(CountLightPixels(*image, w / 4 + w / 16, h / 4 + h / 8, w * 3 / 4, h * 3 / 4),
                  100)
            << "the error text";
    }
    EXPECT_NE(Log().find("[XML] Error on parse file veltrane_vst3_gui.xml"), std::string::npos)
        << Log();

    // The host carries on: the instrument plays and the editor opens again.
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        instance->processBlock(buffer, midi);
        midi.clear();
        peak = std::max(peak, buffer.getMagnitude(0, buffer.getNumSamples()));
    }
    EXPECT_GT(peak, 0.0f);
    {
        PluginEditorWindow window(*instance);
        EXPECT_TRUE(window.IsOpen());
    }
    instance->releaseResources();
    instance.reset();
}

/** A GUI bound to "GUI Size", its three resolutions of the given heights (width 6/5 of each). */
std::string SizedGui(int small, int middle, int large)
{
    const auto row = [](const char* name, int height)
    {
        return std::string("<resolution name=\"") + name + "\" w=\"" +
               std::to_string(height * 6 / 5) + "\" h=\"" + std::to_string(height) + "\"/>";
    };
    return std::string(R"(<root syntax_version="2">
  <constants><color name="BG" value="#336699"/><string name="__SIZE__" param="GUI Size"/></constants>
  <resolutions>)") +
           row("100%", small) + row("150%", middle) + row("200%", large) +
           R"(</resolutions>
  <components x="0" y="0" w=")" +
           std::to_string(large * 6 / 5) + "\" h=\"" + std::to_string(large) +
           R"(" bg-color="BG"/>
</root>
)";
}

TEST_F(HostedEditorTest, AStoredGuiSizeOpensAsStoredAndTheFitLeavesRoomForTheDecoration)
{
    ASSERT_TRUE(mShot.IsOpen());

    struct Row
    {
        const char* mFolder;
        std::array<int, 3> mHeights;
        std::optional<float> mStored;
        int mExpectedHeight;
    };

    const Row rows[] = {
        // Without a stored size: the largest the screen holds, its title bar and borders left.
        {"fit", {200, 400, 500}, std::nullopt, 500},
        {"decoration", {200, 400, 1000}, std::nullopt, 400}, // 1000 + the decoration > 1024
        // Stored "150%": that size, not the largest that fits.
        {"stored", {200, 400, 500}, 0.5f, 400},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mFolder);
        const std::string bundle =
            CopyBundle(row.mFolder, "2.13.4.6366",
                       SizedGui(row.mHeights[0], row.mHeights[1], row.mHeights[2]));
        fs::remove_all(mDataRoot.Path() / "Kestavo");
        if (row.mStored)
        {
            StoreGuiSize(*row.mStored);
        }
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
        ASSERT_NE(instance, nullptr);
        {
            PluginEditorWindow window(*instance);
            ASSERT_TRUE(window.IsOpen());
            EXPECT_EQ(window.GetHeight(), row.mExpectedHeight);
            EXPECT_EQ(window.GetWidth(), row.mExpectedHeight * 6 / 5);
        }
        instance.reset();
    }
}
} // namespace
} // namespace Veltrane::HostTest
