// The plug-in's editor opened by an independent real host (JUCE's VST3 hosting, its X11
// embedding and run loop) from bundle copies, with the shipped GUI or one of the test's own, shot
// from the screen.

#include "../Vst3HostFixture.h"
#include "EditorShot.h"
#include "HostedEditorSupport.h"
#include "OwnXServer.h"
#include "PluginEditorWindow.h"
#include "Preset/PresetData.h"
#include "ShippedLayout.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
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

/** The loudest sample of 40 blocks of 512 frames with middle C held from the first one. */
float PeakOfAHeldNote(juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
    float peak = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        buffer.clear();
        instance.processBlock(buffer, midi);
        midi.clear();
        peak = std::max(peak, buffer.getMagnitude(0, buffer.getNumSamples()));
    }
    return peak;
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
    return Veltrane::Render::EditorShot::ReadPpm(path);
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
            << "\t<param name=\"GUI Size\" value=\"" << value
            << "\"/>\n"
            // Not a first start: the tour's offer would cover the settings window.
            << "\t<param name=\"StartTutoOnLaunch\" value=\"0\"/>\n"
            << "\t<param name=\"StartNewsTuto\" value=\"2\"/>\n</rootnode>\n";
    }

    std::string Log() const { return ReadText(mLog); }

    /** Opens the shipped editor at 75 %, steps it with the settings' buttons and waits for the
        host's window to take the new size. */
    void StepTheSize();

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

// The colours of the shipped GUI (data/resources/gui_xml/veltrane_constants.xml).
constexpr uint32_t kShippedBackground = 0x191b1f; // PANEL
constexpr uint32_t kShippedTopBar = 0x111215;     // TOPBAR
constexpr uint32_t kShippedStrip = 0x23262b;      // STRIP
constexpr uint32_t kShippedPopup = 0x262a30;      // POPUP_BACKGROUND
constexpr uint32_t kShippedButton = 0x454b57;     // POPUP_BUTTON
constexpr uint32_t kShippedKnobCentre = 0x2b2e34; // KNOB_CENTER
constexpr uint32_t kShippedFilter = 0xea6552;     // C_FILTER
constexpr uint32_t kShippedKeyWhite = 0xeee7d4;   // KEY_WHITE

/** A place of the shipped layout at 100 %: its constants are written at 200 %. */
constexpr int At100(double measure)
{
    return static_cast<int>(measure / 2.0);
}

constexpr double kLine1 = 52;
constexpr double kKnob = 80;
constexpr double kPerformanceWidth = 4 * kCell2 + 2 * kPad;
constexpr double kLfoWidth = 5 * kCellLfo + 2 * kPad;
constexpr double kFilterX = kMargin + kPerformanceWidth + kGap + kLfoWidth + kGap;
constexpr double kMasterX = 2400 - kMargin - 52 - 40 - 72;
constexpr double kCell1 = 100;
constexpr double kButtonLine = 52;
constexpr double kButtonHeight = 44;
constexpr double kMasterKnob = 72;
constexpr double kWheelPitch = 76;
constexpr double kWheelHeight = 176;
constexpr double kSelectorHeight = 40;
constexpr double kLfoX = kMargin + kPerformanceWidth + kGap;
constexpr double kSettingsX = 2400 - kMargin - 52;

/** A point of the panel at 100 %, from its place at 200 %. */
struct PanelPoint
{
    int mX;
    int mY;
};

constexpr PanelPoint At100(double x, double y)
{
    return {At100(x), At100(y)};
}

// The centres of the controls the tests use.
constexpr PanelPoint kMasterVolCentre = At100(kMasterX + kMasterKnob / 2, kTopHeight / 2);
constexpr PanelPoint kCelloCentre =
    At100(kMargin + kPad + 1.3 * kCell1 + 0.65 * kCell1, kRow1Y + kButtonLine + kButtonHeight / 2);
// Key13 (note 48) is the eighth white key.
constexpr PanelPoint kKey13 =
    At100(kKeysX + 7 * kWhiteWidth + kWhiteWidth / 2, kKeysTop + 0.85 * kWhiteHeight);
constexpr PanelPoint kBendCentre =
    At100(kMargin + kPad + kWheelPitch / 2, kKeysY + 52 + kWheelHeight / 2);
constexpr PanelPoint kLfoWaveCentre =
    At100(kLfoX + kPad + kCellLfo / 2, kRow2Y + kLine1 + kKnob / 2);
constexpr PanelPoint kSettingsCentre = At100(kSettingsX + 26, kTopHeight / 2);
// The settings window (760 x 1010, centred): its "-", "+" and "About" buttons.
constexpr double kSettingsHeight = 1010;
constexpr double kSettingsLeft = (2400 - 760) / 2.0;
constexpr double kSettingsTop = (1350 - kSettingsHeight) / 2.0;
constexpr PanelPoint kZoomOutCentre = At100(kSettingsLeft + 300 + 32, kSettingsTop + 220 + 26);
constexpr PanelPoint kZoomInCentre = At100(kSettingsLeft + 520 + 32, kSettingsTop + 220 + 26);
constexpr PanelPoint kAboutCentre =
    At100(kSettingsLeft + 760 - 44 - 100, kSettingsTop + kSettingsHeight - 52 - 36 + 26);
constexpr uint32_t kShippedMenu = 0x202328;    // MENU_BACKGROUND, the look-and-feel's popupmenu-bg
constexpr uint32_t kShippedUpper = 0xf2b84b;   // C_UPPER: the upper voices lit
constexpr uint32_t kShippedControl = 0x30343b; // CONTROL: a voice unlit
constexpr double kUpperX = kMargin + 2.6 * kCell1 + 2 * kPad + kGap;

// A point inside a voice button of the upper strip, left of its name.
constexpr PanelPoint UpperVoice(int column)
{
    return At100(kUpperX + kPad + column * kCell1 + 12, kRow1Y + kButtonLine + kButtonHeight / 2);
}

constexpr PanelPoint kCutoffCentre =
    At100(kFilterX + kPad + kCell2 / 2, kRow2Y + kLine1 + kKnob / 2);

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
                                     "Mandatory component",
                                     "CreateParamPacket failed"};

/** Whether the mean colour of the pixels [left, right) x [top, bottom) lies within `tolerance`
    of a 0xRRGGBB colour in every channel. */
bool PatchNear(const ShotImage& image, int left, int top, int right, int bottom, uint32_t colour,
               double tolerance)
{
    double sum[3] = {0, 0, 0};
    double count = 0;
    for (int y = top; y < bottom; ++y)
    {
        for (int x = left; x < right; ++x)
        {
            const uint32_t pixel = image.At(x, y);
            sum[0] += (pixel >> 16) & 0xff;
            sum[1] += (pixel >> 8) & 0xff;
            sum[2] += pixel & 0xff;
            count += 1;
        }
    }
    if (count == 0)
    {
        return false;
    }
    const double wanted[3] = {double((colour >> 16) & 0xff), double((colour >> 8) & 0xff),
                              double(colour & 0xff)};
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(sum[i] / count - wanted[i]) > tolerance)
        {
            return false;
        }
    }
    return true;
}

TEST_F(HostedEditorTest, TheShippedEditorBuildsItsOwnGui)
{
    ASSERT_TRUE(mShot.IsOpen()) << "the tests need an X server (DISPLAY)";
    const std::string bundle = CopyShippedBundle("shipped");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    // Opened, closed and opened again, as a user shows and hides it.
    for (int open = 0; open < 2; ++open)
    {
        // On the suite's 1280 x 1024 screen the default 100 % fits.
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        EXPECT_EQ(window.GetWidth(), 1200);
        EXPECT_EQ(window.GetHeight(), 675);
        // The pointer off the editor, wherever a test before this one on the same display left it.
        ASSERT_TRUE(mShot.ParkPointer({0, 0, window.GetWidth(), window.GetHeight()}));
        // The filter's first knob ("Cutoff", 40 pixels at 100 %).
        const int cx = At100(kFilterX + kPad + kCell2 / 2);
        const int cy = At100(kRow2Y + kLine1 + kKnob / 2);
        // Settled with the product name and the first knob drawn: a busy machine can show two
        // equal black frames before the first paint, and two equal frames of a panel still
        // being painted.
        const std::optional<ShotImage> image =
            GrabShowing(window, mShot,
                        [&](const ShotImage& shown)
                        {
                            return CountLightPixels(shown, 10, 4, 160, 32) > 150 &&
                                   ColoursMatch(shown.At(cx + 6, cy + 6), kShippedKnobCentre, 2);
                        });
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->mWidth, 1200);
        ASSERT_EQ(image->mHeight, 675);
        // The panel between the strips, the gaps between the rows and sections: its texture
        // varies from pixel to pixel, so patches of up to 16 x 16 pixels, one pixel clear of the
        // strips' outlines, average around the panel colour.
        const int gapLeft = At100(kFilterX - kGap) + 1;
        const int rowGapTop = At100(kRow1Y + kRow1Height) + 1;
        const std::array<int, 4> background[] = {
            {gapLeft, At100(kRow2Y + 150) - 8, At100(kFilterX) - 1, At100(kRow2Y + 150) + 8},
            {592, rowGapTop, 608, At100(kRow1Y + kRow1Height + kRowGap) - 1},
            {At100(kMargin + 2.6 * kCell1 + 2 * kPad) + 1, At100(kRow1Y + 100) - 8,
             At100(kUpperX) - 1, At100(kRow1Y + 100) + 8}};
        for (const auto& patch : background)
        {
            EXPECT_TRUE(
                PatchNear(*image, patch[0], patch[1], patch[2], patch[3], kShippedBackground, 3.0))
                << patch[0] << "," << patch[1];
        }
        // The top bar between "Copy A to B" and All Notes Off.
        EXPECT_TRUE(ColoursMatch(image->At(842, At100(kTopHeight / 2)), kShippedTopBar, 2))
            << std::hex << image->At(842, At100(kTopHeight / 2));
        EXPECT_TRUE(ColoursMatch(image->At(At100(kFilterX + 8), At100(kRow2Y + kRow2Height - 8)),
                                 kShippedStrip, 2))
            << "the filter's strip";
        EXPECT_GT(CountLightPixels(*image, 10, 4, 160, 32), 150) << "the product name";
        EXPECT_FALSE(PanelOf(*image, kShippedPopup).has_value())
            << "the popups wait until they open";
        // The filter's first knob: its centre disc, and its value arc in the filter's colour up to
        // the default 1500 Hz.
        EXPECT_TRUE(ColoursMatch(image->At(cx + 6, cy + 6), kShippedKnobCentre, 2))
            << std::hex << image->At(cx + 6, cy + 6);
        int arc = 0;
        for (int y = cy - 20; y < cy + 20; ++y)
        {
            for (int x = cx - 20; x < cx + 20; ++x)
            {
                arc += ColoursMatch(image->At(x, y), kShippedFilter, 8) ? 1 : 0;
            }
        }
        EXPECT_GT(arc, 60) << "the value arc";
        // The keys: cream white keys along the bottom, below the black ones.
        int cream = 0;
        const int keysY = At100(kKeysTop + 0.85 * kWhiteHeight);
        for (int x = 600; x < 1150; ++x)
        {
            cream += ColoursMatch(image->At(x, keysY), kShippedKeyWhite, 4) ? 1 : 0;
        }
        EXPECT_GT(cream, 400) << "the white keys";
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

/** What the host hears of one parameter: its values and gestures. */
struct HeardParameter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int, float value) override { mValues.push_back(value); }

    void parameterGestureChanged(int, bool starting) override { (starting ? mBegins : mEnds) += 1; }

    std::vector<float> mValues;
    int mBegins = 0;
    int mEnds = 0;
};

/** A press at `from`, a drag of `dy` pixels in steps, and the release. */
void Drag(const EditorShot& shot, PanelPoint from, int dy)
{
    ASSERT_TRUE(shot.MovePointer(from.mX, from.mY));
    PluginEditorWindow::Pump(50);
    ASSERT_TRUE(shot.PressButton(1, true));
    PluginEditorWindow::Pump(50);
    for (int step = 1; step <= 10; ++step)
    {
        ASSERT_TRUE(shot.MovePointer(from.mX, from.mY + dy * step / 10));
        PluginEditorWindow::Pump(30);
    }
    ASSERT_TRUE(shot.PressButton(1, false));
}

/** The highest value the parameter takes while `from` is dragged `dy` pixels, before the
    release. */
float HighestWhileDragging(const EditorShot& shot, juce::AudioProcessorParameter& parameter,
                           PanelPoint from, int dy)
{
    HeardParameter heard;
    parameter.addListener(&heard);
    EXPECT_TRUE(shot.MovePointer(from.mX, from.mY));
    PluginEditorWindow::Pump(50);
    EXPECT_TRUE(shot.PressButton(1, true));
    PluginEditorWindow::Pump(50);
    for (int step = 1; step <= 10; ++step)
    {
        EXPECT_TRUE(shot.MovePointer(from.mX, from.mY + dy * step / 10));
        PluginEditorWindow::Pump(30);
    }
    PluginEditorWindow::Pump(100);
    float highest = parameter.getValue();
    for (const float value : heard.mValues)
    {
        highest = std::max(highest, value);
    }
    parameter.removeListener(&heard);
    EXPECT_TRUE(shot.PressButton(1, false));
    return highest;
}

/** The loudest sample of a few blocks the instance renders now. */
float RenderPeak(juce::AudioPluginInstance& instance, int blocks)
{
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        instance.processBlock(buffer, midi);
        peak = std::max(peak, buffer.getMagnitude(0, buffer.getNumSamples()));
        PluginEditorWindow::Pump(5);
    }
    return peak;
}

TEST_F(HostedEditorTest, ThePanelsControlsReachTheHostAndTheEngine)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("panel");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 512);
    juce::AudioProcessorParameter* cello = ParameterNamed(*instance, "Cello");
    juce::AudioProcessorParameter* master = ParameterNamed(*instance, "Master Volume");
    juce::AudioProcessorParameter* bend = ParameterNamed(*instance, "Pitch Bend");
    ASSERT_NE(cello, nullptr);
    ASSERT_NE(master, nullptr);
    ASSERT_NE(bend, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_EQ(window.GetWidth(), 1200);
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());

        // Cello starts on: a click turns it off, one edit.
        ASSERT_EQ(cello->getValue(), 1.0f);
        HeardParameter heardCello;
        cello->addListener(&heardCello);
        ASSERT_TRUE(mShot.Click(kCelloCentre.mX, kCelloCentre.mY));
        for (int i = 0; i < 100 && heardCello.mEnds == 0; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        cello->removeListener(&heardCello);
        EXPECT_EQ(heardCello.mValues, std::vector<float>{0.0f});
        EXPECT_EQ(heardCello.mBegins, 1);
        EXPECT_EQ(heardCello.mEnds, 1);

        // The master volume dragged up: one gesture, rising values.
        HeardParameter heardMaster;
        master->addListener(&heardMaster);
        Drag(mShot, kMasterVolCentre, -40);
        for (int i = 0; i < 100 && heardMaster.mEnds == 0; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        master->removeListener(&heardMaster);
        EXPECT_EQ(heardMaster.mBegins, 1);
        EXPECT_EQ(heardMaster.mEnds, 1);
        ASSERT_GE(heardMaster.mValues.size(), 2u);
        EXPECT_TRUE(std::is_sorted(heardMaster.mValues.begin(), heardMaster.mValues.end()));
        EXPECT_GT(heardMaster.mValues.back(), heardMaster.mValues.front());

        // The cutoff dragged 50 pixels up: one gesture, 0.2 higher at the default 0.004 per
        // pixel (the parameter rounds to whole hertz).
        juce::AudioProcessorParameter* cutoff = ParameterNamed(*instance, "Cutoff");
        ASSERT_NE(cutoff, nullptr);
        const float cutoffBefore = cutoff->getValue();
        HeardParameter heardCutoff;
        cutoff->addListener(&heardCutoff);
        Drag(mShot, kCutoffCentre, -50);
        for (int i = 0; i < 100 && heardCutoff.mEnds == 0; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        cutoff->removeListener(&heardCutoff);
        EXPECT_EQ(heardCutoff.mBegins, 1);
        EXPECT_EQ(heardCutoff.mEnds, 1);
        EXPECT_NEAR(cutoff->getValue() - cutoffBefore, 0.2f, 0.011f);

        // The voices show the host's values: Violin on, Trumpet off, then Trumpet lit.
        juce::AudioProcessorParameter* trumpet = ParameterNamed(*instance, "Trumpet");
        ASSERT_NE(trumpet, nullptr);
        const PanelPoint violinAt = UpperVoice(0);
        const PanelPoint trumpetAt = UpperVoice(2);
        const std::optional<ShotImage> voices = window.GrabWhenStable(mShot);
        ASSERT_TRUE(voices.has_value());
        EXPECT_TRUE(ColoursMatch(voices->At(violinAt.mX, violinAt.mY), kShippedUpper, 4))
            << std::hex << voices->At(violinAt.mX, violinAt.mY);
        EXPECT_TRUE(ColoursMatch(voices->At(trumpetAt.mX, trumpetAt.mY), kShippedControl, 4))
            << std::hex << voices->At(trumpetAt.mX, trumpetAt.mY);
        trumpet->setValueNotifyingHost(1.0f);
        bool lit = false;
        // A busy machine paints the panel through software OpenGL in a good part of a second.
        for (int i = 0; i < 150 && !lit; ++i) // 3 s
        {
            PluginEditorWindow::Pump(20);
            const std::optional<ShotImage> now = mShot.Grab(0, 0, 1200, 675);
            lit = now.has_value() &&
                  ColoursMatch(now->At(trumpetAt.mX, trumpetAt.mY), kShippedUpper, 4);
        }
        EXPECT_TRUE(lit) << "Trumpet lights once the host sets it";

        // The bend wheel follows the drag up, then springs back to its centre once released.
        EXPECT_GT(HighestWhileDragging(mShot, *bend, kBendCentre, -40), 0.6f)
            << "the drag moved the wheel";
        bool centred = false;
        for (int i = 0; i < 150 && !centred; ++i) // 3 s
        {
            PluginEditorWindow::Pump(20);
            centred = std::abs(bend->getValue() - 0.5f) < 0.001f;
        }
        EXPECT_TRUE(centred) << bend->getValue();

        // A key held on the panel plays: the engine's next blocks are not silent.
        EXPECT_EQ(RenderPeak(*instance, 4), 0.0f) << "silent before the key";
        ASSERT_TRUE(mShot.MovePointer(kKey13.mX, kKey13.mY));
        PluginEditorWindow::Pump(50);
        ASSERT_TRUE(mShot.PressButton(1, true));
        PluginEditorWindow::Pump(100);
        EXPECT_GT(RenderPeak(*instance, 40), 0.001f) << "Key13 sounds";
        ASSERT_TRUE(mShot.PressButton(1, false));
        PluginEditorWindow::Pump(100);
    }
    instance->releaseResources();
    instance.reset();
    for (const char* error : kEditorErrors)
    {
        EXPECT_EQ(Log().find(error), std::string::npos) << error << "\n" << Log();
    }
}

// The A/B buttons of the top bar at 100 %: the toggle, then "Copy A to B".
constexpr PanelPoint kABToggleCentre{At100(620 + 720 + 40 + 96 / 2), At100(kTopHeight / 2)};
constexpr PanelPoint kABCopyCentre{At100(620 + 720 + 40 + 96 + 16 + 180 / 2),
                                   At100(kTopHeight / 2)};

TEST_F(HostedEditorTest, TheABButtonsSwitchTheSoundTheHostHears)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("ab");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* mix = ParameterNamed(*instance, "Effect 1 Mix");
    ASSERT_NE(mix, nullptr);
    const auto waitFor = [&](float value)
    {
        // A busy machine answers a click through software OpenGL in a good part of a second.
        for (int i = 0; i < 150 && std::abs(mix->getValue() - value) > 0.001f; ++i) // 3 s
        {
            PluginEditorWindow::Pump(20);
        }
        return mix->getValue();
    };
    // The toggle's box of the settled picture, to compare what it shows.
    const auto toggle = [&](PluginEditorWindow& window)
    {
        std::vector<uint32_t> box;
        // The pointer away over the wordmark's tagline: no hover colour, no tip.
        if (!mShot.MovePointer(200, 45))
        {
            return box;
        }
        PluginEditorWindow::Pump(100);
        if (const std::optional<ShotImage> picture = window.GrabWhenStable(mShot))
        {
            for (int y = kABToggleCentre.mY - 8; y < kABToggleCentre.mY + 8; ++y)
            {
                for (int x = kABToggleCentre.mX - 20; x < kABToggleCentre.mX + 20; ++x)
                {
                    box.push_back(picture->At(x, y));
                }
            }
        }
        return box;
    };
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        const std::vector<uint32_t> showingA = toggle(window);
        ASSERT_FALSE(showingA.empty());

        mix->setValueNotifyingHost(0.2f);
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(mShot.Click(kABCopyCentre.mX, kABCopyCentre.mY));
        PluginEditorWindow::Pump(200);
        mix->setValueNotifyingHost(0.8f);
        PluginEditorWindow::Pump(200);

        ASSERT_TRUE(mShot.Click(kABToggleCentre.mX, kABToggleCentre.mY));
        EXPECT_NEAR(waitFor(0.2f), 0.2f, 0.001f) << "B holds the copied sound";
        EXPECT_NE(toggle(window), showingA) << "the toggle shows B";
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            if (const std::optional<ShotImage> picture = window.GrabWhenStable(mShot))
            {
                PluginEditorWindow::WritePng(*picture, std::string(folder) + "/ab_on_b.png");
            }
        }

        ASSERT_TRUE(mShot.Click(kABToggleCentre.mX, kABToggleCentre.mY));
        EXPECT_NEAR(waitFor(0.8f), 0.8f, 0.001f) << "A comes back";
        EXPECT_EQ(toggle(window), showingA) << "the toggle shows A again";
    }
    instance.reset();
    for (const char* error : kEditorErrors)
    {
        EXPECT_EQ(Log().find(error), std::string::npos) << error << "\n" << Log();
    }
}

TEST_F(HostedEditorTest, AButtonHeldWhileTheEditorClosesIsNotHeldInTheNextOne)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("held");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* bend = ParameterNamed(*instance, "Pitch Bend");
    ASSERT_NE(bend, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        ASSERT_TRUE(mShot.MovePointer(kBendCentre.mX, kBendCentre.mY));
        PluginEditorWindow::Pump(50);
        ASSERT_TRUE(mShot.PressButton(1, true));
        PluginEditorWindow::Pump(100);
    } // closed with the button down
    ASSERT_TRUE(mShot.PressButton(1, false));
    PluginEditorWindow::Pump(100);
    for (int open = 0; open < 2; ++open)
    {
        SCOPED_TRACE(open);
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        // 40 pixels up from the centre: about 0.66 at every opening, the first one included.
        EXPECT_GT(HighestWhileDragging(mShot, *bend, kBendCentre, -40), 0.6f);
        for (int i = 0; i < 50 && std::abs(bend->getValue() - 0.5f) >= 0.001f; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
    }
    instance.reset();
}

TEST_F(HostedEditorTest, ADoubleClickResetsAKnobAndTheWheelStepsIt)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("reset");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* cutoff = ParameterNamed(*instance, "Cutoff");
    ASSERT_NE(cutoff, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());

        // Moved away by the host, then double-clicked: back at the description's 1500 Hz.
        cutoff->setValueNotifyingHost(0.9f);
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(mShot.Click(kCutoffCentre.mX, kCutoffCentre.mY));
        PluginEditorWindow::Pump(30);
        ASSERT_TRUE(mShot.Click(kCutoffCentre.mX, kCutoffCentre.mY));
        for (int i = 0; i < 100 && std::abs(cutoff->getValue() - 0.9f) < 0.001f; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        EXPECT_NEAR(cutoff->getValue(), cutoff->getDefaultValue(), 0.002f);
        EXPECT_EQ(cutoff->getText(cutoff->getValue(), 100), "1500");

        // Wheel steps up over it (X buttons 4 up, 5 down): the first only sets the drag origin,
        // each further one moves it a fine step up; steps down bring it back.
        const float before = cutoff->getValue();
        for (int step = 0; step < 4; ++step)
        {
            ASSERT_TRUE(mShot.Click(kCutoffCentre.mX, kCutoffCentre.mY, 4));
            PluginEditorWindow::Pump(60);
        }
        PluginEditorWindow::Pump(200);
        const float up = cutoff->getValue();
        EXPECT_GT(up, before + 0.01f) << "three steps up";
        EXPECT_LT(up, before + 0.2f) << "fine steps";
        for (int step = 0; step < 3; ++step)
        {
            ASSERT_TRUE(mShot.Click(kCutoffCentre.mX, kCutoffCentre.mY, 5));
            PluginEditorWindow::Pump(60);
        }
        PluginEditorWindow::Pump(200);
        EXPECT_LT(cutoff->getValue(), up - 0.005f) << "steps down";
    }
    instance.reset();
}

TEST_F(HostedEditorTest, HoveringAKnobShowsItsTipOnThePanel)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("tips");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    // The message line: the keyboard strip's title row right of its first controls.
    const int lineLeft = At100(kMargin + kPad + 3 * kWheelPitch + kGap + 2 * 124);
    const int lineTop = At100(kKeysY + 10);
    const int lineBottom = At100(kKeysY + 42);
    const auto lineText = [&](const ShotImage& shot)
    { return CountLightPixels(shot, lineLeft, lineTop, 1190, lineBottom, 0x90); };
    // The bubble, in the menus' colour, around the knob.
    const auto bubblePixels = [](const ShotImage& shot)
    {
        int count = 0;
        for (int y = kCutoffCentre.mY - 50; y < kCutoffCentre.mY + 50; ++y)
        {
            for (int x = kCutoffCentre.mX - 100; x < kCutoffCentre.mX + 100; ++x)
            {
                count += ColoursMatch(shot.At(x, y), kShippedMenu, 4) ? 1 : 0;
            }
        }
        return count;
    };
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        // The pointer in the gap left of the filter's strip: no tip.
        ASSERT_TRUE(mShot.MovePointer(At100(kFilterX - kGap / 2), At100(kRow2Y + 150)));
        const std::optional<ShotImage> before = window.GrabWhenStable(mShot);
        ASSERT_TRUE(before.has_value());
        const int quietLine = lineText(*before);
        const int quietBubble = bubblePixels(*before);

        // Over the cutoff knob, past the tooltip delay (350 ms): its name, value and
        // description in the line, its value in a bubble beside it.
        ASSERT_TRUE(mShot.MovePointer(kCutoffCentre.mX, kCutoffCentre.mY));
        PluginEditorWindow::Pump(100);
        ASSERT_TRUE(mShot.MovePointer(kCutoffCentre.mX + 1, kCutoffCentre.mY));
        const std::optional<ShotImage> tip = GrabShowing(
            window, mShot,
            [&](const ShotImage& shot)
            { return lineText(shot) > quietLine + 200 && bubblePixels(shot) > quietBubble + 300; });
        ASSERT_TRUE(tip.has_value());
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            PluginEditorWindow::WritePng(*tip, std::string(folder) + "/hover_tip.png");
        }
        EXPECT_GT(lineText(*tip), quietLine + 200) << "the message line";
        EXPECT_GT(bubblePixels(*tip), quietBubble + 300) << "the bubble";

        // Away again: the line empties.
        ASSERT_TRUE(mShot.MovePointer(At100(kFilterX - kGap / 2), At100(kRow2Y + 150)));
        const std::optional<ShotImage> after = GrabShowing(
            window, mShot, [&](const ShotImage& shot) { return lineText(shot) <= quietLine; });
        ASSERT_TRUE(after.has_value());
        EXPECT_LE(lineText(*after), quietLine) << "the tip goes with the pointer";
    }
    instance.reset();
}

TEST_F(HostedEditorTest, MenusAndPanelsOpenInThePanelsLookAndEscapeClosesThem)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("menus");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* wave = ParameterNamed(*instance, "LFO Wave");
    ASSERT_NE(wave, nullptr);
    const float waveBefore = wave->getValue();
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());

        // The LFO's wave: a menu in the look-and-feel's colours; Escape leaves the value. The
        // menu runs its own modal loop on this thread, so a helper thread of the test looks at
        // the screen and presses Escape.
        std::optional<std::array<int, 4>> list;
        std::atomic<bool> closedByKey{false};
        std::atomic<bool> goneAfterKey{false};
        std::atomic<bool> helperDone{false};
        std::thread helper(
            [&]
            {
                const EditorShot eyes;
                const auto menuShown = [&]() -> std::optional<std::array<int, 4>>
                {
                    const std::optional<ShotImage> screen = eyes.Grab(0, 0, 1280, 1024);
                    return screen.has_value() ? PanelOf(*screen, kShippedMenu) : std::nullopt;
                };
                for (int i = 0; i < 100 && !list.has_value(); ++i)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    list = menuShown();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                closedByKey = eyes.TypeKey(9); // Escape
                for (int i = 0; i < 30 && !goneAfterKey; ++i)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    goneAfterKey = !menuShown().has_value();
                }
                // A key the shared display lost must fail the test, not leave the menu's modal
                // loop running on the test's thread for ever.
                juce::MessageManager::callAsync([] { juce::PopupMenu::dismissAllActiveMenus(); });
                helperDone = true;
            });
        ASSERT_TRUE(mShot.Click(kLfoWaveCentre.mX, kLfoWaveCentre.mY));
        // The message loop runs until the helper has seen the menu go: the Escape it typed is
        // handled here, so the loop must not stop as soon as the key is sent.
        for (int i = 0; i < 600 && !helperDone; ++i)
        {
            PluginEditorWindow::Pump(50);
        }
        helper.join();
        ASSERT_TRUE(closedByKey);
        ASSERT_TRUE(list.has_value()) << "a menu painted in popupmenu-bg";
        EXPECT_TRUE(goneAfterKey) << "Escape closed the menu";
        EXPECT_NEAR((*list)[0], kLfoWaveCentre.mX, 120) << "beside its combo box";
        PluginEditorWindow::Pump(300);
        const std::optional<ShotImage> closed =
            mShot.GrabWhenStable(0, 0, 1280, 1024, PluginEditorWindow::Pump);
        ASSERT_TRUE(closed.has_value());
        EXPECT_FALSE(PanelOf(*closed, kShippedMenu).has_value()) << "Escape closed the menu";
        EXPECT_EQ(wave->getValue(), waveBefore);

        // The settings button shows the settings window; Escape hides it.
        const auto showsPanel = [](const ShotImage& shot)
        { return PanelOf(shot, kShippedPopup).has_value(); };
        ASSERT_TRUE(mShot.Click(kSettingsCentre.mX, kSettingsCentre.mY));
        const std::optional<ShotImage> settings = GrabShowing(window, mShot, showsPanel);
        ASSERT_TRUE(settings.has_value());
        ASSERT_TRUE(showsPanel(*settings)) << "the settings window";
        ASSERT_TRUE(mShot.TypeKey(9));
        const std::optional<ShotImage> hidden =
            GrabShowing(window, mShot, [&](const ShotImage& shot) { return !showsPanel(shot); });
        ASSERT_TRUE(hidden.has_value());
        EXPECT_FALSE(showsPanel(*hidden)) << "Escape hid the settings window";

        // "About" in the settings opens the about panel; a click closes it.
        ASSERT_TRUE(mShot.Click(kSettingsCentre.mX, kSettingsCentre.mY));
        ASSERT_TRUE(GrabShowing(window, mShot, showsPanel).has_value());
        ASSERT_TRUE(mShot.Click(kAboutCentre.mX, kAboutCentre.mY));
        PluginEditorWindow::Pump(300);
        const std::optional<ShotImage> about = GrabShowing(window, mShot, showsPanel);
        ASSERT_TRUE(about.has_value());
        const std::optional<std::array<int, 4>> aboutPanel = PanelOf(*about, kShippedPopup);
        ASSERT_TRUE(aboutPanel.has_value()) << "the about panel";
        // 380 x 210 at 100 %, the settings window gone.
        EXPECT_NEAR((*aboutPanel)[3] - (*aboutPanel)[1], 210, 4) << "the about panel";
        EXPECT_GT(CountLightPixels(*about, (*aboutPanel)[0] + 30, (*aboutPanel)[1] + 20,
                                   (*aboutPanel)[2] - 30, (*aboutPanel)[1] + 60),
                  60)
            << "the product's name";
        ASSERT_TRUE(mShot.Click(((*aboutPanel)[0] + (*aboutPanel)[2]) / 2,
                                ((*aboutPanel)[1] + (*aboutPanel)[3]) / 2));
        const std::optional<ShotImage> gone =
            GrabShowing(window, mShot, [&](const ShotImage& shot) { return !showsPanel(shot); });
        ASSERT_TRUE(gone.has_value());
        EXPECT_FALSE(showsPanel(*gone)) << "a click closed the about panel";
    }
    instance.reset();
}

void HostedEditorTest::StepTheSize()
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("sizes");
    fs::remove_all(mDataRoot.Path() / "Kestavo");
    StoreGuiSize(0.0f);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        EXPECT_EQ(window.GetWidth(), 900);
        EXPECT_EQ(window.GetHeight(), 506);
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        // At 75 % every place is three quarters of its 100 % one.
        const auto at75 = [](PanelPoint point) {
            return PanelPoint{point.mX * 3 / 4, point.mY * 3 / 4};
        };
        const auto showsPanel = [](const ShotImage& shot)
        { return PanelOf(shot, kShippedPopup).has_value(); };
        ASSERT_TRUE(mShot.Click(at75(kSettingsCentre).mX, at75(kSettingsCentre).mY));
        ASSERT_TRUE(GrabShowing(window, mShot, showsPanel).has_value());

        // "-" at the smallest size changes nothing.
        ASSERT_TRUE(mShot.Click(at75(kZoomOutCentre).mX, at75(kZoomOutCentre).mY));
        PluginEditorWindow::Pump(400);
        EXPECT_EQ(window.GetWidth(), 900);

        // "+": 100 %, and the host's window follows.
        ASSERT_TRUE(mShot.Click(at75(kZoomInCentre).mX, at75(kZoomInCentre).mY));
        for (int i = 0; i < 100 && window.GetWidth() != 1200; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        EXPECT_EQ(window.GetWidth(), 1200);
        EXPECT_EQ(window.GetHeight(), 675);
    }
    instance.reset();
    const std::string preferences =
        ReadText((mDataRoot.Path() / "Kestavo/veltrane_vst3/tmp/plugin.pref.xml").string());
    EXPECT_NE(preferences.find("name=\"GUI Size\" value=\"0.25"), std::string::npos) << preferences;
}

TEST_F(HostedEditorTest, TheSettingsButtonsStepTheSizeAndTheHostWindowFollows)
{
    StepTheSize();
}

TEST_F(HostedEditorTest, AStoredSizeOutsideTheRangeFallsBackToTheScreenFit)
{
    ASSERT_TRUE(mShot.IsOpen());
    const std::string bundle = CopyShippedBundle("badsize");
    for (const char* stored : {"nan", "1.5", "-0.25"})
    {
        SCOPED_TRACE(stored);
        fs::remove_all(mDataRoot.Path() / "Kestavo");
        const fs::path folder = mDataRoot.Path() / "Kestavo/veltrane_vst3/tmp";
        fs::create_directories(folder);
        std::ofstream((folder / "plugin.pref.xml").string())
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
            << "\t<param name=\"GUI Size\" value=\"" << stored << "\"/>\n</rootnode>\n";
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
        ASSERT_NE(instance, nullptr);
        {
            PluginEditorWindow window(*instance);
            ASSERT_TRUE(window.IsOpen());
            EXPECT_EQ(window.GetWidth(), 1200);
            EXPECT_EQ(window.GetHeight(), 675);
        }
        instance.reset();
    }
}

/** A user's edit of the installed GUI files, and what the build reports of it. */
struct BrokenInstall
{
    const char* mFolder;
    const char* mFile; // under Contents/Resources
    const char* mFind; // replaced by mReplace; empty: the file is removed
    const char* mReplace;
    const char* mReported; // in the build's error text
    bool mInThePopup;      // the message popup was built before the fault
};

const BrokenInstall kBrokenInstalls[] = {
    {"foo", "gui_xml/veltrane_strings.xml", R"(param="${p}" caption="${p}" col="i-1"/>)",
     R"(param="Foo" caption="${p}" col="i-1"/>)", "Vst Parameter (name:Foo,idx:-1) not defined",
     true},
    // Cut short in the middle of an element.
    {"xml", "gui_xml/veltrane_keyboard.xml", "  </actions>\n</root>", "  <for src=\"k",
     "gui_xml/veltrane_keyboard.xml", true},
    {"include", "gui_xml/veltrane_effects.xml", "", "", "gui_xml/veltrane_effects.xml not found",
     true},
    {"size", "veltrane_vst3.xml", R"(<item text="125%"/>)", "",
     "The resolutions node doesn't match the size parameter: The number of resolutions is not "
     "the same.",
     false},
};

TEST_F(HostedEditorTest, BrokenInstalledGuiFilesReachTheUserAndTheHostCarriesOn)
{
    ASSERT_TRUE(mShot.IsOpen());
    for (const BrokenInstall& row : kBrokenInstalls)
    {
        SCOPED_TRACE(row.mFolder);
        const fs::path bundle = CopyShippedBundle(std::string("broken_") + row.mFolder);
        const fs::path file = bundle / "Contents/Resources" / row.mFile;
        if (std::string(row.mFind).empty())
        {
            fs::remove(file);
        }
        else
        {
            std::string text = ReadText(file.string());
            const size_t at = text.find(row.mFind);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, std::string(row.mFind).size(), row.mReplace);
            std::ofstream(file.string()) << text;
        }
        std::unique_ptr<juce::AudioPluginInstance> instance =
            CreateInstance(FindPlugin(bundle.string()));
        ASSERT_NE(instance, nullptr);
        instance->prepareToPlay(48000.0, 512);
        {
            PluginEditorWindow window(*instance);
            ASSERT_TRUE(window.IsOpen());
            if (row.mInThePopup)
            {
                const std::optional<ShotImage> shown = GrabShowing(
                    window, mShot,
                    [](const ShotImage& shot) { return PanelOf(shot, kShippedPopup).has_value(); });
                ASSERT_TRUE(shown.has_value());
                EXPECT_TRUE(PanelOf(*shown, kShippedPopup).has_value())
                    << "the message popup tells the user";
            }
            else
            {
                const auto showsOutline = [](const ShotImage& shot)
                { return ColoursMatch(shot.At(shot.mWidth / 4, shot.mHeight / 2), 0xffffff, 8); };
                const std::optional<ShotImage> shown = GrabShowing(window, mShot, showsOutline);
                ASSERT_TRUE(shown.has_value());
                EXPECT_TRUE(showsOutline(*shown)) << "the error screen tells the user";
            }
        }
        const std::string log = Log();
        EXPECT_NE(log.find("[XML] Error on parse file"), std::string::npos) << log;
        EXPECT_NE(log.find(row.mReported), std::string::npos) << log;

        // The host carries on: the instrument plays.
        EXPECT_GT(PeakOfAHeldNote(*instance), 0.0f);
        instance->releaseResources();
        instance.reset();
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
        for (int i = 0; i < 250 && (listener.mValues.empty() || listener.mValues.back() != 1.0f);
             ++i)
        {
            PluginEditorWindow::Pump(20);
        }
    }
    sync->removeListener(&listener);
    // Told that the plug-in set values before its editor opened (the opening preset), a host
    // reads every value again and hears this one's unchanged 0: no edit.
    EXPECT_EQ(std::count(listener.mValues.begin(), listener.mValues.end(), 1.0f), 1)
        << "one edit, heard by the host";
    EXPECT_EQ(std::count(listener.mValues.begin(), listener.mValues.end(), 0.0f) + 1,
              static_cast<std::ptrdiff_t>(listener.mValues.size()));
    ASSERT_FALSE(listener.mValues.empty());
    EXPECT_EQ(listener.mValues.back(), 1.0f);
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

// The Filter strip's response screen at 100 %: the last two cells of its second line.
constexpr double kLine2 = 188;
constexpr int kScreenLeft = At100(kFilterX + kPad + 2 * kCell2 + 6);
constexpr int kScreenTop = At100(kRow2Y + kLine2 + 4);
constexpr int kScreenWidth = At100(2 * kCell2 - 12);
constexpr int kScreenHeight = At100(kLine2 - kLine1 - 20);

/** The topmost row of the screen whose pixel in the column is strip-coloured (the curve), or
    -1 when none is. */
int CurveRow(const ShotImage& image, int column)
{
    for (int y = kScreenTop; y < kScreenTop + kScreenHeight; ++y)
    {
        if (ColoursMatch(image.At(kScreenLeft + column, y), kShippedFilter, 40))
        {
            return y;
        }
    }
    return -1;
}

TEST_F(HostedEditorTest, TheFilterSectionShowsTheLaddersResponseAndItsDragEditsTheCutoff)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("filter");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* cutoff = ParameterNamed(*instance, "Cutoff");
    ASSERT_NE(cutoff, nullptr);
    cutoff->setValueNotifyingHost(0.5f);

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

    PluginEditorWindow window(*instance);
    ASSERT_TRUE(window.IsOpen());
    std::optional<ShotImage> image = window.GrabWhenStable(mShot);
    ASSERT_TRUE(image.has_value());
    // The low-pass: flat left of the cutoff, falling right of it.
    const int left = CurveRow(*image, kScreenWidth / 10);
    const int right = CurveRow(*image, kScreenWidth - 4);
    ASSERT_NE(left, -1) << std::hex << image->At(kScreenLeft + kScreenWidth / 10, kScreenTop + 20);
    EXPECT_TRUE(right == -1 || right > left + 10) << left << " " << right;

    // A host change moves the curve: a low cutoff pulls the middle of the screen down.
    const int middleBefore = CurveRow(*image, kScreenWidth / 2);
    cutoff->setValueNotifyingHost(0.1f);
    std::optional<ShotImage> low;
    for (int i = 0; i < 50; ++i)
    {
        PluginEditorWindow::Pump(20);
        low = window.GrabWhenStable(mShot);
        if (low.has_value() && CurveRow(*low, kScreenWidth / 2) != middleBefore)
        {
            break;
        }
    }
    ASSERT_TRUE(low.has_value());
    const int middleAfter = CurveRow(*low, kScreenWidth / 2);
    EXPECT_TRUE(middleAfter == -1 || middleAfter > middleBefore + 5)
        << middleBefore << " " << middleAfter;

    // A drag right: 16 pixels take the horizontal axis, 100 more raise the cutoff by 100/750,
    // all in one gesture.
    const float before = cutoff->getValue();
    cutoff->addListener(&listener);
    const int x = kScreenLeft + kScreenWidth / 2;
    const int y = kScreenTop + kScreenHeight / 2;
    ASSERT_TRUE(mShot.MovePointer(x, y));
    PluginEditorWindow::Pump(50);
    ASSERT_TRUE(mShot.PressButton(1, true));
    PluginEditorWindow::Pump(50);
    ASSERT_TRUE(mShot.MovePointer(x + 16, y));
    PluginEditorWindow::Pump(30);
    for (int step = 1; step <= 10; ++step)
    {
        ASSERT_TRUE(mShot.MovePointer(x + 16 + 10 * step, y));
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
    EXPECT_NEAR(cutoff->getValue() - before, 100.0f / 750.0f, 0.011f);
    for (const char* error : kEditorErrors)
    {
        EXPECT_EQ(Log().find(error), std::string::npos) << error;
    }
}

TEST_F(HostedEditorTest, DraggingTheLfoScreenStepsTheWaveInOneGestureAndRedrawsIt)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    // A 300 x 150 screen at (50, 50): band from y 65 to 185, the cycle in green.
    const std::string bundle = CopyBundle("lfoscreen", "2.13.4.6366", R"(<root syntax_version="2">
  <components x="0" y="0" w="600" h="400" bg-color="#202020">
    <lfoscreen title="Wave" x="50" y="50" w="300" h="150" fg-color="#FF00FF00"
               border-color="#00000000" waveforms="Triangle,Ramp,Saw,Square,SampleAndHold">
      <multiple_params title="Shape" param="LfoWave"/>
      <multiple_params title="ShapeEdit" param="LfoWave"/>
      <multiple_params title="SymmetryEdit" param="LfoRate"/>
    </lfoscreen>
  </components>
</root>
)");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* wave = nullptr;
    juce::AudioProcessorParameter* rate = nullptr;
    for (juce::AudioProcessorParameter* parameter : instance->getParameters())
    {
        const juce::String name = parameter->getName(100);
        wave = name == "LFO Wave" || name == "LfoWave" || name == "Wave" ? parameter : wave;
        rate = name == "LFO Rate" || name == "LfoRate" ? parameter : rate;
    }
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(rate, nullptr);
    wave->setValueNotifyingHost(0.0f);

    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged(int, float) override {}

        void parameterGestureChanged(int, bool starting) override
        {
            (starting ? mBegins : mEnds) += 1;
        }

        int mBegins = 0;
        int mEnds = 0;
    } listener;

    // The row of the greenest pixel of a column of the screen.
    const auto curveRow = [](const ShotImage& image, int x)
    {
        int best = -1;
        int bestGreen = -1;
        for (int y = 52; y < 198; ++y)
        {
            const uint32_t c = image.At(x, y);
            const int green =
                static_cast<int>((c >> 8) & 0xFF) - static_cast<int>((c >> 16) & 0xFF);
            if (green > bestGreen)
            {
                bestGreen = green;
                best = y;
            }
        }
        return best;
    };
    const auto waitFor =
        [&](PluginEditorWindow& window, const std::function<bool(const ShotImage&)>& ok)
    {
        std::optional<ShotImage> image;
        for (int i = 0; i < 50; ++i)
        {
            PluginEditorWindow::Pump(20);
            image = window.GrabWhenStable(mShot);
            if (image.has_value() && ok(*image))
            {
                break;
            }
        }
        return image;
    };
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        wave->addListener(&listener);
        ASSERT_TRUE(mShot.MovePointer(200, 195));
        PluginEditorWindow::Pump(50);
        ASSERT_TRUE(mShot.PressButton(1, true));
        PluginEditorWindow::Pump(50);
        // From the screen's bottom (the pointer stays on the display): 16 pixels to choose the
        // vertical axis, then 150 more, a quarter of the range.
        ASSERT_TRUE(mShot.MovePointer(200, 179));
        PluginEditorWindow::Pump(30);
        for (int step = 1; step <= 15; ++step)
        {
            ASSERT_TRUE(mShot.MovePointer(200, 179 - 10 * step));
            PluginEditorWindow::Pump(30);
        }
        ASSERT_TRUE(mShot.PressButton(1, false));
        for (int i = 0; i < 100 && listener.mEnds == 0; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        wave->removeListener(&listener);
        EXPECT_EQ(listener.mBegins, 1);
        EXPECT_EQ(listener.mEnds, 1);
        EXPECT_NEAR(wave->getValue(), 0.25f, 1e-3f) << "Triangle to Ramp Up";
        EXPECT_EQ(wave->getCurrentValueAsText(), juce::String("Ramp Up"));

        // A rising ramp: low on the left, high on the right.
        const std::optional<ShotImage> ramp =
            waitFor(window, [&](const ShotImage& image)
                    { return curveRow(image, 80) > curveRow(image, 320); });
        ASSERT_TRUE(ramp.has_value());
        EXPECT_NEAR(curveRow(*ramp, 80), 200 - (15 + 0.4f * 30), 6);
        EXPECT_NEAR(curveRow(*ramp, 320), 200 - (15 + 0.4f * 270), 6);

        // The host's Square: high in the first half, low in the second.
        wave->setValueNotifyingHost(0.75f);
        const std::optional<ShotImage> square =
            waitFor(window, [&](const ShotImage& image) { return curveRow(image, 80) < 90; });
        ASSERT_TRUE(square.has_value());
        EXPECT_NEAR(curveRow(*square, 80), 65, 6);
        EXPECT_NEAR(curveRow(*square, 320), 185, 6);

        // Sideways: the rate.
        const float before = rate->getValue();
        ASSERT_TRUE(mShot.MovePointer(150, 150));
        PluginEditorWindow::Pump(50);
        ASSERT_TRUE(mShot.PressButton(1, true));
        PluginEditorWindow::Pump(50);
        for (int step = 1; step <= 8; ++step)
        {
            ASSERT_TRUE(mShot.MovePointer(150 + 10 * step, 150));
            PluginEditorWindow::Pump(30);
        }
        ASSERT_TRUE(mShot.PressButton(1, false));
        PluginEditorWindow::Pump(100);
        EXPECT_GT(rate->getValue(), before);
        EXPECT_NEAR(wave->getValue(), 0.75f, 1e-3f) << "the wave stays";
    }
    instance.reset();
}

// The shipped LFO strip's wave screen at 100 %: the fifth cell of its second line.
constexpr int kLfoScreenLeft = At100(kLfoX + kPad + 4 * kCellLfo + 8);
constexpr int kLfoScreenTop = At100(kRow2Y + kLine2 + 4);
constexpr int kLfoScreenWidth = At100(kCellLfo - 16);
constexpr int kLfoScreenHeight = At100(kKnob + 27 + 27 - 8);

/** The row (from the screen's top) of the wave's stroke in a column of the LFO screen: the
    middle of the pixels near the column's greenest, the stroke in the LFO's green being greener
    than its fading fill; -1 where the column has no green. */
int LfoStrokeRow(const ShotImage& image, int column)
{
    std::vector<int> greenness(static_cast<size_t>(kLfoScreenHeight), 0);
    int most = 0;
    for (int y = 0; y < kLfoScreenHeight; ++y)
    {
        const uint32_t c = image.At(kLfoScreenLeft + column, kLfoScreenTop + y);
        const int green = static_cast<int>((c >> 8) & 0xff) -
                          std::max(static_cast<int>((c >> 16) & 0xff), static_cast<int>(c & 0xff));
        greenness[static_cast<size_t>(y)] = green;
        most = std::max(most, green);
    }
    if (most < 40)
    {
        return -1;
    }
    int sum = 0;
    int count = 0;
    for (int y = 0; y < kLfoScreenHeight; ++y)
    {
        if (greenness[static_cast<size_t>(y)] * 10 >= most * 7)
        {
            sum += y;
            ++count;
        }
    }
    return (sum + count / 2) / count;
}

/** Rows of the band's top and bottom (the wave at +1 and -1) in the LFO screen. */
constexpr int kLfoBandTop = static_cast<int>(0.1 * kLfoScreenHeight);
constexpr int kLfoBandBottom = static_cast<int>(0.9 * kLfoScreenHeight);

/** Whether the picture's LFO screen draws the pure waveform: its stroke at the rows the
    waveform's values give, away from the jumps, within two pixels. */
bool DrawsPureWave(const ShotImage& image, const std::function<float(float)>& wave,
                   std::string& why)
{
    for (int column = 3; column < kLfoScreenWidth - 3; ++column)
    {
        const float x = static_cast<float>(column) / static_cast<float>(kLfoScreenWidth);
        if (std::abs(x - 0.5f) < 0.06f)
        {
            continue; // the square's fall
        }
        const float value = wave(x);
        const float expected = kLfoBandTop + (1.0f - value) * 0.5f * (kLfoBandBottom - kLfoBandTop);
        const int row = LfoStrokeRow(image, column);
        // A rising or falling stroke's topmost pixel may lie above its centre by the slope.
        if (row == -1 || std::abs(static_cast<float>(row) - expected) > 3.5f)
        {
            why = "column " + std::to_string(column) + ": row " + std::to_string(row) +
                  " instead of " + std::to_string(expected);
            return false;
        }
    }
    return true;
}

float PureSquare(float x)
{
    return x < 0.5f ? 1.0f : -1.0f;
}

float PureTriangle(float x)
{
    // The shipped triangle starts at its middle, rising: the peak at a quarter.
    const float t = std::fmod(x + 0.25f, 1.0f);
    return t > 0.5f ? 3.0f - 4.0f * t : 4.0f * t - 1.0f;
}

float PureRamp(float x)
{
    return 2.0f * x - 1.0f;
}

TEST_F(HostedEditorTest, TheShippedLfoScreenDrawsTheWholeWaveThatPlays)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("lfo_waves");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* wave = ParameterNamed(*instance, "LFO Wave");
    ASSERT_NE(wave, nullptr);

    struct Row
    {
        float mHostValue;
        const char* mItem;
        float (*mWave)(float);
    };

    // Values between the items' own (automation, MIDI controllers): the item the engine plays.
    const Row rows[] = {{0.7f, "Square", PureSquare},
                        {0.1f, "Triangle", PureTriangle},
                        {0.25f, "Ramp Up", PureRamp}};
    PluginEditorWindow window(*instance);
    ASSERT_TRUE(window.IsOpen());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mItem);
        wave->setValueNotifyingHost(row.mHostValue);
        EXPECT_EQ(wave->getCurrentValueAsText(), juce::String(row.mItem));
        std::string why;
        const std::optional<ShotImage> image =
            GrabShowing(window, mShot,
                        [&](const ShotImage& shot) { return DrawsPureWave(shot, row.mWave, why); });
        ASSERT_TRUE(image.has_value());
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            PluginEditorWindow::WritePng(*image,
                                         std::string(folder) + "/lfo_" + row.mItem + ".png");
        }
        EXPECT_TRUE(DrawsPureWave(*image, row.mWave, why)) << why;
    }

    // Drags up from the screen's bottom, from Triangle: 16 pixels take the vertical axis, then
    // one item every 150 pixels: 100 leave Triangle, 200 reach the next item, in one gesture.
    struct DragRow
    {
        int mPixels;
        float mValue;
        const char* mItem;
        float (*mWave)(float);
    };

    const DragRow drags[] = {{100, 0.0f, "Triangle", PureTriangle},
                             {200, 0.25f, "Ramp Up", PureRamp}};
    for (const DragRow& drag : drags)
    {
        SCOPED_TRACE(drag.mPixels);
        wave->setValueNotifyingHost(0.0f);
        PluginEditorWindow::Pump(50);
        const int x = kLfoScreenLeft + kLfoScreenWidth / 2;
        const int y = kLfoScreenTop + kLfoScreenHeight - 4;
        ASSERT_TRUE(mShot.MovePointer(x, y));
        PluginEditorWindow::Pump(50);
        ASSERT_TRUE(mShot.PressButton(1, true));
        PluginEditorWindow::Pump(50);
        ASSERT_TRUE(mShot.MovePointer(x, y - 16));
        PluginEditorWindow::Pump(30);
        for (int moved = 10; moved <= drag.mPixels; moved += 10)
        {
            ASSERT_TRUE(mShot.MovePointer(x, y - 16 - moved));
            PluginEditorWindow::Pump(30);
        }
        ASSERT_TRUE(mShot.PressButton(1, false));
        PluginEditorWindow::Pump(100);
        // Off the screen, where no hover changes the picture.
        ASSERT_TRUE(mShot.MovePointer(At100(kFilterX - kGap / 2), At100(kRow2Y + 150)));
        for (int i = 0; i < 100 && std::abs(wave->getValue() - drag.mValue) > 1e-3f; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        EXPECT_NEAR(wave->getValue(), drag.mValue, 1e-3f);
        EXPECT_EQ(wave->getCurrentValueAsText(), juce::String(drag.mItem));
        std::string why;
        const std::optional<ShotImage> image = GrabShowing(
            window, mShot,
            [&](const ShotImage& shot) { return DrawsPureWave(shot, drag.mWave, why); });
        ASSERT_TRUE(image.has_value());
        EXPECT_TRUE(DrawsPureWave(*image, drag.mWave, why)) << why;
    }
}

TEST_F(HostedEditorTest, AFunctionGeneratorsWaveReachesTheHostWithinTheNormalizedRange)
{
    // A pure sine on the cutoff every 20 ms, 10 steps a period: its negative half is written
    // as 0.
    const std::string bundle = CopyBundle("generator", "2.13.4.6366", R"(<root syntax_version="2">
  <components x="0" y="0" w="600" h="400" bg-color="#336699"/>
  <actions>
    <function-generator title="Wave" param="VcfCutoff" increment-time="20" function-time="200"
                        function-type="pure-sine"/>
  </actions>
</root>
)");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* cutoff = ParameterNamed(*instance, "Cutoff");
    ASSERT_NE(cutoff, nullptr);
    HeardParameter heard;
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        cutoff->addListener(&heard);
        for (int i = 0; i < 100 && heard.mValues.size() < 40; ++i)
        {
            PluginEditorWindow::Pump(20);
        }
        cutoff->removeListener(&heard);
    }
    instance.reset();
    ASSERT_GE(heard.mValues.size(), 40u) << Log();
    const auto [low, high] = std::minmax_element(heard.mValues.begin(), heard.mValues.end());
    EXPECT_GE(*low, 0.0f);
    EXPECT_LE(*high, 1.0f);
    EXPECT_LT(*low, 0.01f) << "the negative half rests at 0";
    EXPECT_GT(*high, 0.9f) << "the crest";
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
    // A second X server of the test's own, without GLX.
    const Kestavo::TestSupport::OwnXServer server(
        mDataRoot.File("xvfb.pid"),
        {.mFirstNumber = 150, .mScreen = "1280x1024x24", .mGlx = false});
    ASSERT_FALSE(server.GetDisplay().empty()) << "no second X server could be started";
    const std::string bundle = CopyBundle("noglx", "2.13.4.6366");
    const std::string picture = mDataRoot.File("noglx.ppm");
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        "env",
        "DISPLAY=" + server.GetDisplay() + " VELTRANE_DATA_ROOT='" + mDataRoot.Path().string() +
            "' '" + VELTRANE_RENDER_TOOL + "' --plugin '" + bundle + "' --editor-shot '" + picture +
            "' --timeout 60",
        600);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const std::optional<ShotImage> image = ReadPpm(picture);
    ASSERT_TRUE(image.has_value());
    ExpectGuiPicture(*image);
    EXPECT_NE(Log().find("glGetString returned nullptr"), std::string::npos) << Log();
}

TEST_F(HostedEditorTest, WithoutGlxTheFilterScreenDrawsItsCurveOverTheStrip)
{
    const Kestavo::TestSupport::OwnXServer server(
        mDataRoot.File("xvfb.pid"),
        {.mFirstNumber = 150, .mScreen = "1280x1024x24", .mGlx = false});
    ASSERT_FALSE(server.GetDisplay().empty()) << "no second X server could be started";
    const std::string bundle = CopyShippedBundle("noglx_filter");
    const std::string picture = mDataRoot.File("noglx_filter.ppm");
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        "env",
        "DISPLAY=" + server.GetDisplay() + " VELTRANE_DATA_ROOT='" + mDataRoot.Path().string() +
            "' '" + VELTRANE_RENDER_TOOL + "' --plugin '" + bundle + "' --editor-shot '" + picture +
            "' --timeout 60",
        600);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const std::optional<ShotImage> image = ReadPpm(picture);
    ASSERT_TRUE(image.has_value());
    // As with OpenGL: the low-pass flat left of the cutoff, falling right of it, the strip
    // around it.
    const int left = CurveRow(*image, kScreenWidth / 10);
    const int right = CurveRow(*image, kScreenWidth - 4);
    ASSERT_NE(left, -1) << "no curve";
    EXPECT_TRUE(right == -1 || right > left + 10) << left << " " << right;
    for (int column = kScreenWidth / 20; column < kScreenWidth / 3; column += 7)
    {
        EXPECT_NEAR(CurveRow(*image, column), left, 2) << column;
    }
    EXPECT_TRUE(PatchNear(*image, kScreenLeft - 12, kScreenTop, kScreenLeft - 4,
                          kScreenTop + kScreenHeight, kShippedStrip, 4.0));
    EXPECT_NE(Log().find("glGetString returned nullptr"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("| error"), std::string::npos) << Log();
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
    // No editor is left to paint: the screen where they were is still there to grab.
    EXPECT_TRUE(mShot.Grab(0, 0, 600, 400).has_value());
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
        // The text, 13 pixels high at 100 %.
        EXPECT_GT(CountLightPixels(*shown, left + 20, top + 75, right - 20, bottom - 60), 40)
            << "the text";

        const std::optional<std::array<int, 4>> ok = PanelOf(*shown, kShippedButton, 20);
        ASSERT_TRUE(ok.has_value()) << "the \"Ok\" button";
        ASSERT_TRUE(mShot.Click(((*ok)[0] + (*ok)[2]) / 2, ((*ok)[1] + (*ok)[3]) / 2));
        PluginEditorWindow::Pump(200);
        const std::optional<ShotImage> closed = window.GrabWhenStable(mShot);
        ASSERT_TRUE(closed.has_value());
        EXPECT_FALSE(PanelOf(*closed, kShippedPopup).has_value()) << "\"Ok\" closed it";
        const int gapY = At100(kRow1Y + kRow1Height + kRowGap / 2);
        EXPECT_TRUE(ColoursMatch(closed->At(closed->mWidth / 2, gapY), kShippedBackground, 2))
            << std::hex << closed->At(closed->mWidth / 2, gapY);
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
    EXPECT_GT(PeakOfAHeldNote(*instance), 0.0f);
    {
        PluginEditorWindow window(*instance);
        EXPECT_TRUE(window.IsOpen());
    }
    instance->releaseResources();
    instance.reset();
}

/** A GUI bound to "GUI Size", its five resolutions of the given heights (width 6/5 of each). */
std::string SizedGui(const std::array<int, 5>& heights)
{
    const char* const names[] = {"75%", "100%", "125%", "150%", "200%"};
    std::string rows;
    for (size_t i = 0; i < heights.size(); ++i)
    {
        rows += std::string("<resolution name=\"") + names[i] + "\" w=\"" +
                std::to_string(heights[i] * 6 / 5) + "\" h=\"" + std::to_string(heights[i]) +
                "\"/>";
    }
    return std::string(R"(<root syntax_version="2">
  <constants><color name="BG" value="#336699"/><string name="__SIZE__" param="GUI Size"/></constants>
  <resolutions>)") +
           rows + R"(</resolutions>
  <components x="0" y="0" w=")" +
           std::to_string(heights.back() * 6 / 5) + "\" h=\"" + std::to_string(heights.back()) +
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
        std::array<int, 5> mHeights;
        std::optional<float> mStored;
        int mExpectedHeight;
    };

    const Row rows[] = {
        // Without a stored size: the default 100 % where the screen holds it.
        {"fit", {100, 200, 300, 400, 500}, std::nullopt, 200},
        // 1000 + the decoration > 1024: the largest size that fits, its title bar and borders
        // left.
        {"decoration", {100, 1000, 1100, 1200, 1300}, std::nullopt, 100},
        // Stored "150%": that size, not the default.
        {"stored", {100, 200, 300, 400, 500}, 0.75f, 400},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mFolder);
        const std::string bundle = CopyBundle(row.mFolder, "2.13.4.6366", SizedGui(row.mHeights));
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

// The undo controls of the top bar at 100 % (three buttons of 44 from 236, 8 apart) and the
// history panel that opens below them: its list of 44-high rows from 12, 60 inside it.
constexpr double kUndoX = 236;
constexpr double kUndoPitch = 44 + 8;

constexpr PanelPoint UndoButton(int index)
{
    return At100(kUndoX + index * kUndoPitch + 22, kTopHeight / 2);
}

constexpr double kHistoryRowsX = kUndoX + 12;
constexpr double kHistoryRowsY = kTopHeight + 8 + 52 + 8;
constexpr double kHistoryRow = 44;
constexpr uint32_t kShippedRowActive = 0x454b57; // POPUP_BUTTON: the current state's row
// Effect 1's mix knob, first column of its second line.
constexpr double kFxCell3 = (2400 - 2 * kMargin - kGap - 2 * 2 * kPad - 2 * 36) / 22;
constexpr PanelPoint kFx1MixCentre = At100(kMargin + kPad + kFxCell3 / 2, kRow3Y + 188 + kKnob / 2);

TEST_F(HostedEditorTest, TheUndoButtonsTakeAnEditBackAndTheHistoryListsIt)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("undo");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* mix = ParameterNamed(*instance, "Effect 1 Mix");
    ASSERT_NE(mix, nullptr);
    const auto waitFor = [&](float value)
    {
        for (int i = 0; i < 150 && std::abs(mix->getValue() - value) > 0.001f; ++i) // 3 s
        {
            PluginEditorWindow::Pump(20);
        }
        return mix->getValue();
    };
    // The light pixels of a top-bar button's icon, the pointer away over the tagline.
    const auto iconLight = [&](PluginEditorWindow& window, int index)
    {
        if (!mShot.MovePointer(60, 45))
        {
            return -1;
        }
        PluginEditorWindow::Pump(100);
        const std::optional<ShotImage> picture = window.GrabWhenStable(mShot);
        const PanelPoint centre = UndoButton(index);
        return picture.has_value() ? CountLightPixels(*picture, centre.mX - 10, centre.mY - 10,
                                                      centre.mX + 10, centre.mY + 10, 0x90)
                                   : -1;
    };
    // The message line (the keyboard strip's title row, its text set right) while the pointer
    // rests on a button: where its text begins, the further left the longer the text.
    const int lineLeft = At100(kMargin + kPad + 3 * kWheelPitch + kGap + 2 * 124);
    const auto tipStart = [&](PluginEditorWindow& window, int index)
    {
        const PanelPoint centre = UndoButton(index);
        if (!mShot.MovePointer(centre.mX, centre.mY))
        {
            return -1;
        }
        PluginEditorWindow::Pump(100);
        mShot.MovePointer(centre.mX + 1, centre.mY);
        PluginEditorWindow::Pump(600); // past the tip delay
        const std::optional<ShotImage> picture = window.GrabWhenStable(mShot);
        if (!picture.has_value())
        {
            return -1;
        }
        for (int x = lineLeft; x < 1190; ++x)
        {
            if (CountLightPixels(*picture, x, At100(kKeysY + 10), x + 1, At100(kKeysY + 42), 0x90) >
                0)
            {
                return x;
            }
        }
        return 1190;
    };
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        const int undoOff = iconLight(window, 0);
        const int redoOff = iconLight(window, 1);
        ASSERT_GE(undoOff, 0);
        const int plainTip = tipStart(window, 0);
        ASSERT_GT(plainTip, 0);
        ASSERT_LT(plainTip, 1190) << "the plain word";

        // The mix turned up by a drag in the editor.
        const float before = mix->getValue();
        ASSERT_TRUE(mShot.MovePointer(kFx1MixCentre.mX, kFx1MixCentre.mY));
        PluginEditorWindow::Pump(50);
        ASSERT_TRUE(mShot.PressButton(1, true));
        PluginEditorWindow::Pump(50);
        for (int step = 1; step <= 10; ++step)
        {
            ASSERT_TRUE(mShot.MovePointer(kFx1MixCentre.mX, kFx1MixCentre.mY - 5 * step));
            PluginEditorWindow::Pump(30);
        }
        ASSERT_TRUE(mShot.PressButton(1, false));
        PluginEditorWindow::Pump(300);
        const float after = mix->getValue();
        ASSERT_GT(after, before + 0.05f);

        EXPECT_GT(iconLight(window, 0), undoOff + 20) << "Undo lights up";
        EXPECT_EQ(iconLight(window, 1), redoOff) << "Redo stays dim";
        const int namedTip = tipStart(window, 0);
        EXPECT_LT(namedTip, plainTip - 100) << "the Undo tip names the change";
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            if (const std::optional<ShotImage> picture = window.GrabWhenStable(mShot))
            {
                PluginEditorWindow::WritePng(*picture, std::string(folder) + "/undo_tip.png");
            }
        }

        // Undo gives the host the old value, Redo the new one.
        const PanelPoint undo = UndoButton(0);
        const PanelPoint redo = UndoButton(1);
        ASSERT_TRUE(mShot.Click(undo.mX, undo.mY));
        EXPECT_NEAR(waitFor(before), before, 0.001f);
        ASSERT_TRUE(mShot.Click(redo.mX, redo.mY));
        EXPECT_NEAR(waitFor(after), after, 0.001f);

        // The history: "Initial State" and the change, the change (the current state) selected.
        const PanelPoint history = UndoButton(2);
        const auto rowText = [&](const ShotImage& shot, int row)
        {
            return CountLightPixels(shot, At100(kHistoryRowsX + 12),
                                    At100(kHistoryRowsY + row * kHistoryRow) + 2,
                                    At100(kHistoryRowsX + 500),
                                    At100(kHistoryRowsY + (row + 1) * kHistoryRow) - 2, 0x60);
        };
        const auto selectedRow = [&](const ShotImage& shot)
        {
            return ColoursMatch(
                shot.At(At100(kHistoryRowsX + 520), At100(kHistoryRowsY + 1.5 * kHistoryRow)),
                kShippedRowActive, 6);
        };
        // The pointer comes to rest on it first, as a user's does: a press at once after the
        // replay's click was seen to be lost.
        ASSERT_TRUE(mShot.MovePointer(history.mX, history.mY));
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(mShot.Click(history.mX, history.mY));
        const std::optional<ShotImage> panel = GrabShowing(window, mShot, selectedRow);
        ASSERT_TRUE(panel.has_value());
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            PluginEditorWindow::WritePng(*panel, std::string(folder) + "/undo_history.png");
        }
        EXPECT_TRUE(selectedRow(*panel))
            << std::hex
            << panel->At(At100(kHistoryRowsX + 520), At100(kHistoryRowsY + 1.5 * kHistoryRow));
        EXPECT_FALSE(ColoursMatch(
            panel->At(At100(kHistoryRowsX + 520), At100(kHistoryRowsY + 0.5 * kHistoryRow)),
            kShippedRowActive, 6));
        EXPECT_GT(rowText(*panel, 0), 20) << "Initial State";
        EXPECT_GT(rowText(*panel, 1), 20) << "the change";
        EXPECT_EQ(rowText(*panel, 2), 0) << "nothing more";

        // A click on "Initial State" takes the change back.
        ASSERT_TRUE(mShot.Click(At100(kHistoryRowsX + 200), At100(kHistoryRowsY + 22)));
        EXPECT_NEAR(waitFor(before), before, 0.001f);
    }
    instance.reset();
    for (const char* error : kEditorErrors)
    {
        EXPECT_EQ(Log().find(error), std::string::npos) << error << "\n" << Log();
    }
}

// The toolbar's preset menu over the shipped factory presets: a button opens it, its first column
// lists "All" and one folder per type, a folder's first preset chosen is loaded by the toolbar.
// The shipped popups give the toolbar its save and message popups.
const char* kToolbarMenuGui = R"(<root syntax_version="2">
  <constants>
    <xmlfile filename="gui_xml/veltrane_constants.xml"/>
    <string name="__SIZE__" param="GUI Size"/>
  </constants>
  <predefined-styles>
    <predef-xml-file filename="gui_xml/veltrane_styles.xml"/>
  </predefined-styles>
  <templates>
    <template-xml-file filename="gui_xml/veltrane_templates.xml"/>
  </templates>
  <components x="0" y="0" w="600" h="400" bg-color="#336699">
    <xmlfile_component title="PopupsRegion" filename="gui_xml/veltrane_popups.xml"/>
    <browser_toolbar_preset title="ToolbarPreset" x="0" y="0" w="420" h="30"
                            preset-load-delay="10">
      <for src="b" in="Preset,Previous,Next" index="i">
        <button title="Toolbar_Preset_${b}" x="(i-1)*110" y="0" w="100" h="30" text="${b}"
                font="Inter-Regular.otf" fontsize="12" bg-color="#FF202830"/>
      </for>
      <button title="Toolbar_Preset_Favorite" x="330" y="0" w="40" h="30" toggle="1" text="L"
              font="Inter-Regular.otf" fontsize="12" bg-color="#FF202830"/>
      <button title="Toolbar_Settings_Button" x="375" y="0" w="40" h="30" toggle="1" text="S"
              font="Inter-Regular.otf" fontsize="12" bg-color="#FF202830"/>
    </browser_toolbar_preset>
    <ibutton title="OpenMenu" x="500" y="0" w="100" h="30" bg-color="#CC3300"/>
    <MCBToolbarPresetBrowser title="PresetMenu" x="0" y="40" w="600" h="360"
        zoomable-component="Zoom" list-container="Lists" list-template="ListTemplate"
        item-template="Item" animation-duration-ms="0" close-on-click="0">
      <zoomablecomponent title="Zoom" x="0" y="0" w="600" h="360" attached_comp="Lists"
          show-scrollbar="0">
        <flex-horizontal title="Lists" x="0" y="0" w="600" h="360"
            adapt-to-children-length="1"/>
      </zoomablecomponent>
      <MCBBrowserlistcontainer title="ListTemplate" x="0" y="0" w="200" h="360"/>
      <MCBBrowsertextitem title="Item" x="0" y="0" w="200" h="30" list-names=""
          bg-color="#FF202020" bg-active-color="#FF0000FF" bg-color-pre-selected="#FF00FF00"
          text-color="#FFFFFFFF" font="Inter-Regular.otf" fontsize="14"/>
    </MCBToolbarPresetBrowser>
  </components>
  <actions>
    <connect signal="MouseUpVoid" src="OpenMenu" slot="OpenBrowser" dest="PresetMenu"/>
  </actions>
</root>
)";

TEST_F(HostedEditorTest, TheToolbarPresetMenuListsTheShippedTypesAndLoadsTheChosenPreset)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    // The shipped presets by type, each type's by name.
    std::map<std::string, std::map<std::string, Kestavo::JuceKestavoLib::PresetData>> byType;
    const fs::path factory =
        fs::path(VELTRANE_BUNDLE_DIR) / "Contents/Resources/presets/Veltrane V2/Factory/Factory";
    for (const fs::directory_entry& entry : fs::directory_iterator(factory))
    {
        Kestavo::JuceKestavoLib::PresetData preset;
        ASSERT_TRUE(
            Kestavo::JuceKestavoLib::PresetData::ReadPresetFile(entry.path().string(), preset, 0))
            << entry.path();
        byType[preset.id.type][preset.id.name] = preset;
    }
    ASSERT_TRUE(byType.count("Bass") == 1 && byType["Bass"].size() >= 2) << "two bass presets";
    std::vector<std::string> types;
    for (const auto& pair : byType)
        types.push_back(pair.first);
    const auto lower = [](std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    std::sort(types.begin(), types.end(),
              [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });

    const std::string bundle = CopyBundle("toolbarmenu", "2.13.4.6366", kToolbarMenuGui);
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    // The first bass preset by name, told from the opening preset and the other bass presets by
    // one of its parameters.
    const auto& basses = byType["Bass"];
    const Kestavo::JuceKestavoLib::PresetData& chosen = basses.begin()->second;
    juce::AudioProcessorParameter* probe = nullptr;
    float expected = 0.0f;
    for (const auto& [name, value] : chosen.parameters)
    {
        bool distinct = true;
        for (const auto& [otherName, other] : basses)
            distinct = distinct && (otherName == chosen.id.name ||
                                    std::abs(other.parameters.count(name) != 0
                                                 ? other.parameters.at(name) - value
                                                 : 1.0f) > 0.05f);
        juce::AudioProcessorParameter* parameter = nullptr;
        for (juce::AudioProcessorParameter* candidate : instance->getParameters())
            if (candidate->getName(100) == juce::String(name))
                parameter = candidate;
        if (distinct && parameter != nullptr && std::abs(parameter->getValue() - value) > 0.05f)
        {
            probe = parameter;
            expected = value;
            break;
        }
    }
    ASSERT_NE(probe, nullptr) << "a parameter that tells " << chosen.id.name << " apart";

    constexpr int kMenuTop = 40;
    constexpr int kRow = 30;
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        ASSERT_TRUE(mShot.Click(550, 15));
        // The first column's rows, in the item colours (plain, chosen or pre-selected).
        const auto isItem = [](uint32_t colour)
        {
            return ColoursMatch(colour, 0x202020, 3) || ColoursMatch(colour, 0x0000FF, 3) ||
                   ColoursMatch(colour, 0x00FF00, 3);
        };
        const auto rows = [&](const ShotImage& image)
        {
            int count = 0;
            while (kMenuTop + count * kRow + 3 < image.mHeight &&
                   isItem(image.At(3, kMenuTop + count * kRow + 3)))
                ++count;
            return count;
        };
        const int folders = static_cast<int>(types.size()) + 1;
        const std::optional<ShotImage> opened = GrabShowing(
            window, mShot, [&](const ShotImage& image) { return rows(image) == folders; });
        ASSERT_TRUE(opened.has_value());
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
            PluginEditorWindow::WritePng(*opened, std::string(folder) + "/toolbar_menu.png");
        EXPECT_EQ(rows(*opened), folders) << "\"All\" and the types of the shipped presets\n"
                                          << Log();

        // The bass folder, then its first preset.
        const auto bass = std::find(types.begin(), types.end(), "Bass") - types.begin();
        ASSERT_TRUE(mShot.Click(100, kMenuTop + static_cast<int>(1 + bass) * kRow + kRow / 2));
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(mShot.Click(300, kMenuTop + kRow / 2));
        for (int i = 0; i < 500 && std::abs(probe->getValue() - expected) > 0.001f; ++i)
            PluginEditorWindow::Pump(20);
    }
    EXPECT_NEAR(probe->getValue(), expected, 0.001f)
        << chosen.id.name << " loaded: " << probe->getName(100);
    instance.reset();
    EXPECT_EQ(Log().find("hasn't been created yet"), std::string::npos) << Log();
}

// The macros window of the shipped editor at 100 %: the top bar's sliders button opens it, its
// "Add destination" button waits for a touch, its rows list the edited macro's destinations
// (rows of 92 from 312 in the window, which opens at TOP_H + 16), each with its minimum knob.
constexpr PanelPoint kMacrosButton{827, 24};
constexpr PanelPoint kAddDestination{870, 165};
constexpr double kMacroWindowY = kTopHeight + 16;
constexpr double kMacroRowsY = kMacroWindowY + 312;

constexpr double kMacroWindowX = (2400 - 1560) / 2.0;

/** The middle of a row's destination text. */
constexpr PanelPoint MacroRow(int row)
{
    return At100(kMacroWindowX + 24 + 20 + 200, kMacroRowsY + row * 92 + 42);
}

constexpr PanelPoint MacroRowMinimum(int row)
{
    return At100(kMacroWindowX + 24 + 584 + 32, kMacroRowsY + row * 92 + 42);
}

// What the window covers when it is in its place and not when it has stepped aside: its title
// bar.
constexpr PanelPoint kMacroWindowInside{700, 62};

/** The plug-in's own chunk in the state the host saves (JUCE keeps it in base64 in its XML). */
std::string ComponentState(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    const std::unique_ptr<juce::XmlElement> xml =
        juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    const juce::XmlElement* component =
        xml != nullptr ? xml->getChildByName("IComponent") : nullptr;
    juce::MemoryBlock chunk;
    if (component == nullptr || !chunk.fromBase64Encoding(component->getAllSubText()))
    {
        return {};
    }
    return std::string(static_cast<const char*>(chunk.getData()), chunk.getSize());
}

/** The target a mapping parameter holds in the saved state: the entry's name, its size (4) and
    the id as 4 bytes; none without the entry. */
std::optional<int32_t> MappedTarget(juce::AudioPluginInstance& instance, const std::string& name)
{
    const std::string text = ComponentState(instance);
    const std::string key = " " + name + " 4 ";
    const size_t at = text.find(key);
    if (at == std::string::npos || at + key.size() + 4 > text.size())
    {
        return std::nullopt;
    }
    int32_t id = 0;
    std::memcpy(&id, text.data() + at + key.size(), sizeof(id));
    return id;
}

/** The value of a parameter in the saved state (its name, then its value as text). */
std::optional<float> StateValue(juce::AudioPluginInstance& instance, const std::string& name)
{
    const std::string text = ComponentState(instance);
    const std::string key = " " + name + " ";
    const size_t at = text.find(key);
    if (at == std::string::npos)
    {
        return std::nullopt;
    }
    return std::strtof(text.c_str() + at + key.size(), nullptr);
}

/** The VST3 id of a host parameter. */
int32_t HostParameterId(juce::AudioProcessorParameter& parameter)
{
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(&parameter);
    return hosted != nullptr ? hosted->getParameterID().getIntValue() : -1;
}

/** The light pixels of a row's destination text (0 for a hidden row). */
int MacroRowText(const ShotImage& image, int row)
{
    const PanelPoint centre = MacroRow(row);
    return CountLightPixels(image, centre.mX - 100, centre.mY - 10, centre.mX + 100, centre.mY + 10,
                            0x90);
}

TEST_F(HostedEditorTest, TheMacrosWindowTakesAKnobASwitchAndASelectorTouchedOnThePanel)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("macros");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* mix = ParameterNamed(*instance, "Effect 1 Mix");
    juce::AudioProcessorParameter* cello = ParameterNamed(*instance, "Cello");
    juce::AudioProcessorParameter* wave = ParameterNamed(*instance, "LFO Wave");
    juce::AudioProcessorParameter* master = ParameterNamed(*instance, "Master Volume");
    ASSERT_TRUE(mix != nullptr && cello != nullptr && wave != nullptr && master != nullptr);
    ASSERT_EQ(MappedTarget(*instance, "Macro1_Mapped4"), -1) << "three default destinations";
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        ASSERT_TRUE(mShot.Click(kMacrosButton.mX, kMacrosButton.mY));
        const std::optional<ShotImage> opened = GrabShowing(
            window, mShot, [](const ShotImage& shot) { return MacroRowText(shot, 2) > 20; });
        ASSERT_TRUE(opened.has_value());
        ASSERT_GT(MacroRowText(*opened, 2), 20) << "the default macro's three destinations";
        ASSERT_EQ(MacroRowText(*opened, 3), 0);
        const uint32_t windowInside = opened->At(kMacroWindowInside.mX, kMacroWindowInside.mY);

        struct Touch
        {
            const char* mName;
            juce::AudioProcessorParameter* mParameter;
            PanelPoint mAt;
            bool mDrag = false; // pressed, dragged and released in place of a click
        };

        const Touch touches[] = {{"knob", mix, kFx1MixCentre},
                                 {"switch", cello, kCelloCentre},
                                 {"selector", wave, kLfoWaveCentre},
                                 {"knob dragged", master, kMasterVolCentre, true}};
        int row = 3;
        for (const Touch& touch : touches)
        {
            SCOPED_TRACE(touch.mName);
            // "Add destination": the window steps aside, the panel's control is in reach.
            ASSERT_TRUE(mShot.Click(kAddDestination.mX, kAddDestination.mY));
            const std::optional<ShotImage> aside = GrabShowing(
                window, mShot,
                [&](const ShotImage& shot)
                { return shot.At(kMacroWindowInside.mX, kMacroWindowInside.mY) != windowInside; });
            ASSERT_TRUE(aside.has_value());
            EXPECT_NE(aside->At(kMacroWindowInside.mX, kMacroWindowInside.mY), windowInside)
                << "the window stepped aside";
            if (const char* folder = std::getenv("VELTRANE_SHOT_DIR");
                folder != nullptr && row == 3)
            {
                PluginEditorWindow::WritePng(*aside, std::string(folder) + "/macros_aside.png");
            }

            // The touch makes the control a destination; it is no edit of the control.
            HeardParameter heard;
            touch.mParameter->addListener(&heard);
            const float before = touch.mParameter->getValue();
            if (touch.mDrag)
            {
                Drag(mShot, touch.mAt, -60);
            }
            else
            {
                ASSERT_TRUE(mShot.Click(touch.mAt.mX, touch.mAt.mY));
            }
            const std::optional<ShotImage> back = GrabShowing(
                window, mShot, [&](const ShotImage& shot) { return MacroRowText(shot, row) > 20; });
            touch.mParameter->removeListener(&heard);
            ASSERT_TRUE(back.has_value());
            EXPECT_GT(MacroRowText(*back, row), 20) << "a row for the touched control";
            EXPECT_EQ(MacroRowText(*back, row + 1), 0);
            EXPECT_EQ(back->At(kMacroWindowInside.mX, kMacroWindowInside.mY), windowInside)
                << "the window is back once the mode ended";
            // (A knob's press is the host's touch of it, ended at the release.)
            EXPECT_EQ(heard.mBegins, heard.mEnds);
            EXPECT_TRUE(heard.mValues.empty()) << "the touch did not move the control";
            EXPECT_NEAR(touch.mParameter->getValue(), before, 0.01f);
            ++row;
        }
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            if (const std::optional<ShotImage> picture = window.GrabWhenStable(mShot))
            {
                PluginEditorWindow::WritePng(*picture, std::string(folder) + "/macros_added.png");
            }
        }

        // The state the host saves holds them as the macro's fourth to seventh destinations.
        EXPECT_EQ(MappedTarget(*instance, "Macro1_Mapped4"), HostParameterId(*mix));
        EXPECT_EQ(MappedTarget(*instance, "Macro1_Mapped5"), HostParameterId(*cello));
        EXPECT_EQ(MappedTarget(*instance, "Macro1_Mapped6"), HostParameterId(*wave));
        EXPECT_EQ(MappedTarget(*instance, "Macro1_Mapped7"), HostParameterId(*master));
        EXPECT_EQ(MappedTarget(*instance, "Macro1_Mapped8"), -1);
    }
    instance.reset();
    for (const char* error : kEditorErrors)
    {
        EXPECT_EQ(Log().find(error), std::string::npos) << error << "\n" << Log();
    }
}

// The macros window's close button, at the right of its title bar.
constexpr PanelPoint kMacroWindowClose = At100(kMacroWindowX + 1560 - 30, kMacroWindowY + 30);

TEST_F(HostedEditorTest, MacroEditsInTheWindowAreStepsTheUndoButtonsTakeBackAndTheHistoryLists)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest());
    const std::string bundle = CopyShippedBundle("macro-undo");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin(bundle));
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* band = ParameterNamed(*instance, "Band 3 Gain");
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(MappedTarget(*instance, "Macro1_Mapped3"), HostParameterId(*band));
    const auto waitState = [&](const std::function<bool()>& reached)
    {
        for (int i = 0; i < 150 && !reached(); ++i) // 3 s
        {
            PluginEditorWindow::Pump(20);
        }
        return reached();
    };
    const auto rowShown = [](int row)
    { return [row](const ShotImage& shot) { return MacroRowText(shot, row) > 20; }; };
    const auto rowHidden = [](int row)
    { return [row](const ShotImage& shot) { return MacroRowText(shot, row) == 0; }; };
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        ASSERT_TRUE(mShot.Click(kMacrosButton.mX, kMacrosButton.mY));
        ASSERT_TRUE(GrabShowing(window, mShot, rowShown(2)).has_value());

        // "Band 3 Gain" selected and deleted with the Delete key: its row goes.
        ASSERT_TRUE(mShot.Click(MacroRow(2).mX, MacroRow(2).mY));
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(mShot.TypeKey(119)); // Delete
        const std::optional<ShotImage> deleted = GrabShowing(window, mShot, rowHidden(2));
        ASSERT_TRUE(deleted.has_value());
        EXPECT_EQ(MacroRowText(*deleted, 2), 0) << "the row went";
        EXPECT_TRUE(waitState([&] { return MappedTarget(*instance, "Macro1_Mapped3") == -1; }));

        // The window closed, the top bar's Undo brings the destination back; reopened, the
        // window shows its row again.
        ASSERT_TRUE(mShot.Click(kMacroWindowClose.mX, kMacroWindowClose.mY));
        PluginEditorWindow::Pump(300);
        const PanelPoint undo = UndoButton(0);
        const PanelPoint redo = UndoButton(1);
        ASSERT_TRUE(mShot.MovePointer(undo.mX, undo.mY));
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(mShot.Click(undo.mX, undo.mY));
        EXPECT_TRUE(waitState(
            [&] { return MappedTarget(*instance, "Macro1_Mapped3") == HostParameterId(*band); }))
            << "Undo gave the macro its destination back";
        ASSERT_TRUE(mShot.Click(kMacrosButton.mX, kMacrosButton.mY));
        const std::optional<ShotImage> back = GrabShowing(window, mShot, rowShown(2));
        ASSERT_TRUE(back.has_value());
        EXPECT_GT(MacroRowText(*back, 2), 20) << "its row is back";
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            PluginEditorWindow::WritePng(*back, std::string(folder) + "/macros_undone.png");
        }

        // Redo takes it away again.
        ASSERT_TRUE(mShot.Click(kMacroWindowClose.mX, kMacroWindowClose.mY));
        PluginEditorWindow::Pump(300);
        ASSERT_TRUE(mShot.MovePointer(redo.mX, redo.mY));
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(mShot.Click(redo.mX, redo.mY));
        EXPECT_TRUE(waitState([&] { return MappedTarget(*instance, "Macro1_Mapped3") == -1; }));

        // A range edit: the first row's minimum dragged up, then taken back by Undo.
        ASSERT_TRUE(mShot.Click(kMacrosButton.mX, kMacrosButton.mY));
        ASSERT_TRUE(GrabShowing(window, mShot, rowShown(0)).has_value());
        const float minimum = StateValue(*instance, "Macro1_MinValue1").value_or(-1.0f);
        // The whole destination: its index's values and the target the host sees.
        const char* const index[] = {"Macro1_MinValue1", "Macro1_MaxValue1", "Macro1_Amount1",
                                     "Macro1_BaseValue1", "Macro1_TotalValue1"};
        std::map<std::string, float> indexBefore;
        for (const char* name : index)
        {
            const std::optional<float> value = StateValue(*instance, name);
            ASSERT_TRUE(value.has_value()) << name;
            indexBefore[name] = *value;
        }
        const int32_t targetId = MappedTarget(*instance, "Macro1_Mapped1").value_or(-1);
        juce::AudioProcessorParameter* target = nullptr;
        for (juce::AudioProcessorParameter* parameter : instance->getParameters())
        {
            if (HostParameterId(*parameter) == targetId)
            {
                target = parameter;
            }
        }
        ASSERT_NE(target, nullptr) << "the first destination is a host parameter";
        const float targetBefore = target->getValue();
        Drag(mShot, MacroRowMinimum(0), -40);
        EXPECT_TRUE(waitState(
            [&] { return StateValue(*instance, "Macro1_MinValue1").value_or(-1.0f) > minimum; }))
            << "the drag moved the minimum";
        EXPECT_NE(StateValue(*instance, "Macro1_BaseValue1").value_or(-1.0f),
                  indexBefore["Macro1_BaseValue1"])
            << "and the values that follow from it";
        ASSERT_TRUE(mShot.Click(kMacroWindowClose.mX, kMacroWindowClose.mY));
        PluginEditorWindow::Pump(300);

        // The history lists the deletion (undone, redone) and the range edit, the latter current.
        const PanelPoint history = UndoButton(2);
        ASSERT_TRUE(mShot.MovePointer(history.mX, history.mY));
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(mShot.Click(history.mX, history.mY));
        const auto rowText = [&](const ShotImage& shot, int row)
        {
            return CountLightPixels(shot, At100(kHistoryRowsX + 12),
                                    At100(kHistoryRowsY + row * kHistoryRow) + 2,
                                    At100(kHistoryRowsX + 500),
                                    At100(kHistoryRowsY + (row + 1) * kHistoryRow) - 2, 0x60);
        };
        const std::optional<ShotImage> listed = GrabShowing(
            window, mShot, [&](const ShotImage& shot) { return rowText(shot, 2) > 20; });
        ASSERT_TRUE(listed.has_value());
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            PluginEditorWindow::WritePng(*listed, std::string(folder) + "/macros_history.png");
        }
        EXPECT_GT(rowText(*listed, 0), 20) << "Initial State";
        EXPECT_GT(rowText(*listed, 1), 20) << "the deletion";
        EXPECT_GT(rowText(*listed, 2), 20) << "the range edit";
        EXPECT_EQ(rowText(*listed, 3), 0) << "nothing more";
        ASSERT_TRUE(mShot.TypeKey(9)); // Escape
        PluginEditorWindow::Pump(300);
        ASSERT_TRUE(mShot.MovePointer(undo.mX, undo.mY));
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(mShot.Click(undo.mX, undo.mY));
        EXPECT_TRUE(waitState(
            [&] { return StateValue(*instance, "Macro1_MinValue1").value_or(-1.0f) == minimum; }))
            << "Undo took the range edit back";
        for (const char* name : index)
        {
            EXPECT_NEAR(StateValue(*instance, name).value_or(-1.0f), indexBefore[name], 1e-6f)
                << name << ": the whole destination is as it was";
        }
        EXPECT_TRUE(waitState([&] { return std::abs(target->getValue() - targetBefore) < 1e-6f; }))
            << "the host sees the target as it was: " << target->getValue() << " for "
            << targetBefore;
        EXPECT_EQ(MappedTarget(*instance, "Macro1_Mapped3"), -1) << "and only it";
    }
    instance.reset();
    for (const char* error : kEditorErrors)
    {
        EXPECT_EQ(Log().find(error), std::string::npos) << error << "\n" << Log();
    }
}
} // namespace
} // namespace Veltrane::HostTest
