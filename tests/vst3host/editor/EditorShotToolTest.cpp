// veltrane-render --editor-shot and scripts/editor-shot.sh on the built bundle, each run on an X
// server of the test's own (2560 x 1600, GLX, software OpenGL): the picture's format and size,
// its repeatability, the values set before the editor opens, the sizes, the clicks, the refusals,
// and that neither the temporary data folder nor the script's server outlives a run.
#include "../Vst3HostFixture.h"
#include "BuildPath.h"
#include "OwnXServer.h"
#include "ShippedLayout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

namespace Veltrane::HostTest
{
namespace
{
namespace fs = std::filesystem;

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
    /**
     * The tool's run; its wait for the editor to settle ends on it, within a minute (a loaded
     * machine's bound) unless `options` name a --timeout of their own, which comes later.
     */
    Kestavo::TestSupport::ToolRun Shoot(const std::string& options, bool withDisplay = true,
                                        const std::string& bundle = VELTRANE_BUNDLE_DIR)
    {
        const std::string display = withDisplay ? "DISPLAY=" + mServer.GetDisplay() : "-u DISPLAY";
        return Kestavo::TestSupport::RunTool(
            "env",
            display + " LIBGL_ALWAYS_SOFTWARE=1 TMPDIR='" + mTemp.string() +
                "' VELTRANE_DATA_ROOT='" + mDataRoot.Path().string() + "' '" +
                VELTRANE_RENDER_TOOL + "' --plugin '" + bundle + "' --timeout 60 " + options,
            600);
    }

    std::string Picture(const std::string& name) const { return mDataRoot.File(name); }

    static juce::Image Load(const std::string& path)
    {
        return juce::ImageFileFormat::loadFrom(juce::File(ToHostPath(path)));
    }

    /** Whether the temporary folder holds anything (a data folder left behind). */
    bool TempIsEmpty() const { return fs::is_empty(mTemp); }

    static uint32_t Rgb(const juce::Image& image, int x, int y)
    {
        return image.getPixelAt(x, y).getARGB() & 0xFFFFFFu;
    }

    Kestavo::TestSupport::OwnXServer mServer{mDataRoot.File("xvfb.pid"), {}};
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
    const auto failed =
        Shoot("--editor-shot '" + Picture("none.png") + "' --resolution 75% --click 5000,10");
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

TEST_F(EditorShotToolTest, TheTopBarsMacrosButtonOpensTheFirstMacrosDestinations)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    const auto run = Shoot("--editor-shot '" + Picture("macros.png") + "' --click 829,24");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image macros = Load(Picture("macros.png"));
    ASSERT_TRUE(macros.isValid());
    constexpr uint32_t kWindow = 0x262a30; // POPUP_BACKGROUND
    constexpr uint32_t kRow = 0x30343b;    // CONTROL: a destination row
    // The window over the panel's strips, the first of the default content's three rows, and
    // the fourth row hidden.
    EXPECT_EQ(Rgb(macros, 600, 450), kWindow) << std::hex << Rgb(macros, 600, 450);
    EXPECT_EQ(Rgb(macros, 400, 233), kRow) << std::hex << Rgb(macros, 400, 233);
    EXPECT_EQ(Rgb(macros, 400, 371), kWindow) << std::hex << Rgb(macros, 400, 371);
}

TEST_F(EditorShotToolTest, TheBrowserPageSearchedAndLoadedShowsItsRowsOverThePanel)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    ASSERT_EQ(Shoot("--editor-shot '" + Picture("panel.png") + "'").mStatus, 0);
    // Browse, the type "Strings" (the third type), the search bar, "Viol" and Return: the rows
    // "Chamber Violas" and "Violin Section", the first loaded. The tool's settle comes before
    // the bar's delayed search: the first Return runs the search, the second loads.
    const auto run = Shoot("--editor-shot '" + Picture("page.png") +
                           "' --click 321,24 --click 72,211 --click 800,65 --type Viol --key "
                           "Return --key Return");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image panel = Load(Picture("panel.png"));
    const juce::Image page = Load(Picture("page.png"));
    ASSERT_EQ(page.getBounds(), panel.getBounds());
    constexpr uint32_t kPanel = 0x191b1f;    // PANEL: the page's background
    constexpr uint32_t kSelected = 0x3b4048; // MENU_ACTIVE: the selected row's band
    EXPECT_EQ(Rgb(page, 700, 600), kPanel) << std::hex << Rgb(page, 700, 600);
    EXPECT_NE(Rgb(panel, 700, 600), kPanel) << "the front panel's strips were there";
    EXPECT_EQ(Rgb(page, 760, 279), kSelected) << "the loaded first row";
    EXPECT_EQ(Rgb(page, 760, 305), kPanel) << "the second row, not loaded";
    EXPECT_EQ(Rgb(page, 760, 331), kPanel) << "no third row";
    int changed = 0;
    for (int y = 2; y < 44; ++y)
    {
        for (int x = 2; x < 110; ++x)
        {
            changed += Rgb(page, x, y) != Rgb(panel, x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, 0) << "the top bar's wordmark is unchanged";
}

TEST_F(EditorShotToolTest, AClickThatOpensAComboBoxsMenuEndsWithTheMenusPicture)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    // The LFO's wave selector at 100 %: its menu runs a modal loop until it closes.
    const auto started = std::chrono::steady_clock::now();
    const auto run =
        Shoot("--editor-shot '" + Picture("menu.png") + "' --click 371,230 --timeout 10");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    const juce::Image menu = Load(Picture("menu.png"));
    ASSERT_TRUE(menu.isValid());
    // The menu's background (MENU_BACKGROUND, the look-and-feel's popupmenu-bg) beside the box.
    int menuPixels = 0;
    for (int y = 0; y < menu.getHeight(); ++y)
    {
        for (int x = 200; x < 600; ++x)
        {
            menuPixels += Rgb(menu, x, y) == 0x202328u ? 1 : 0;
        }
    }
    EXPECT_GT(menuPixels, 2000) << "the open menu";
}

TEST_F(EditorShotToolTest, KeysAndTextsRunAfterTheClicksAndEndWithASettledPicture)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    const auto plain = Shoot("--editor-shot '" + Picture("plain.png") + "'");
    ASSERT_EQ(plain.mStatus, 0) << plain.mOutput;
    // Tab and Escape on the front panel move nothing that shows; the letters play no note
    // long enough to be seen. The run ends with the editor's settled picture.
    const auto run = Shoot("--editor-shot '" + Picture("keys.png") +
                           "' --click 600,600 --key Tab --key Escape --type ab");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image keys = Load(Picture("keys.png"));
    ASSERT_TRUE(keys.isValid());
    EXPECT_EQ(keys.getBounds(), Load(Picture("plain.png")).getBounds());
}

TEST_F(EditorShotToolTest, AModeFileForTheRunAndTheScreenShotShowTheSoundDesignWindow)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    // A file that was there stays as it was; the run's own goes with it.
    const fs::path kept = mDataRoot.Path() / "Kestavo" / "tooltipmode.txt";
    fs::create_directories(kept.parent_path());
    std::ofstream(kept) << "mine";
    // The toolbar's settings button at 100 %, then its last entry, "Open Sound Design Window ".
    const auto run = Shoot("--mode sounddesign --mode tooltip --click 1152,24 --key Up --key "
                           "Return --screen-shot '" +
                           Picture("screen.png") + "'");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    EXPECT_FALSE(fs::exists(mDataRoot.Path() / "Kestavo" / "sounddesignmode.txt"));
    std::ifstream in(kept);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "mine");

    const juce::Image screen = Load(Picture("screen.png"));
    ASSERT_EQ(screen.getBounds(), juce::Rectangle<int>(0, 0, 2560, 1600)) << "the whole screen";
    // The window on a 2560 x 1600 screen: (800, 100), 960 x 1400; its toolbar 43 high, the
    // refresh button on its right half, green; the tabs' page; the bar, 58 high, at the bottom.
    const std::uint32_t refresh = Rgb(screen, 800 + 720, 100 + 20);
    EXPECT_TRUE((refresh >> 8 & 0xFF) > 100 && (refresh >> 16) < 40 && (refresh & 0xFF) < 40)
        << std::hex << refresh;
    EXPECT_EQ(Rgb(screen, 800 + 600, 100 + 700), 0x27272Du)
        << std::hex << Rgb(screen, 800 + 600, 100 + 700);
    EXPECT_EQ(Rgb(screen, 800 + 4, 100 + 1400 - 29), 0x000000u) << "the information bar";
    EXPECT_TRUE(TempIsEmpty());
}

/** Pixels of the rectangle lighter than `threshold` in every channel (text on the panel). */
int LightPixels(const juce::Image& image, const Rect& area, int threshold)
{
    int count = 0;
    for (int y = area.mTop; y <= area.mBottom; ++y)
    {
        for (int x = area.mLeft; x <= area.mRight; ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            count += c.getRed() > threshold && c.getGreen() > threshold && c.getBlue() > threshold
                         ? 1
                         : 0;
        }
    }
    return count;
}

TEST_F(EditorShotToolTest, At200PercentAClickShowsThePageOrTheSettingsItOpens)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    ASSERT_EQ(Shoot("--editor-shot '" + Picture("panel200.png") + "' --resolution 200%").mStatus,
              0);
    const juce::Image panel = Load(Picture("panel200.png"));
    ASSERT_EQ(panel.getWidth(), 2400);

    // Browse: the page over the front panel.
    const auto page =
        Shoot("--editor-shot '" + Picture("page200.png") + "' --resolution 200% --click 642,48");
    ASSERT_EQ(page.mStatus, 0) << page.mOutput;
    const juce::Image pageShot = Load(Picture("page200.png"));
    constexpr uint32_t kPanel = 0x191b1f; // PANEL: the page's background
    EXPECT_NE(Rgb(panel, 1400, 1200), kPanel) << "the front panel's strips were there";
    EXPECT_EQ(Rgb(pageShot, 1400, 1200), kPanel) << std::hex << Rgb(pageShot, 1400, 1200);

    // The gear: the settings window over the panel.
    const auto settings = Shoot("--editor-shot '" + Picture("settings200.png") +
                                "' --resolution 200% --click 2350,48");
    ASSERT_EQ(settings.mStatus, 0) << settings.mOutput;
    const juce::Image settingsShot = Load(Picture("settings200.png"));
    constexpr uint32_t kPopup = 0x262a30; // POPUP_BACKGROUND
    // The window's left margin beside the MIDI assignment list.
    EXPECT_NE(Rgb(panel, 840, 870), kPopup);
    EXPECT_EQ(Rgb(settingsShot, 840, 870), kPopup) << std::hex << Rgb(settingsShot, 840, 870);
}

TEST_F(EditorShotToolTest, At200PercentTheClickAfterBrowseOnALargeLibraryActsOnThePage)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    // `veltrane-preset library-bench`'s 5 000 presets in the tool's data root, and the editor
    // at 200 % there (its "GUI Size" preference, the last of the sizes).
    const fs::path presets = mDataRoot.Path() / "Kestavo/veltrane_vst3/preset";
    const Kestavo::TestSupport::ToolRun bench = Kestavo::TestSupport::RunTool(
        VELTRANE_PRESET_TOOL, "library-bench '" + presets.string() + "' --presets 5000 --types 13",
        600);
    ASSERT_EQ(bench.mStatus, 0) << bench.mOutput;
    {
        std::ofstream preferences(Kestavo::TestSupport::PreferencesFileOf(mDataRoot.Path()),
                                  std::ios::binary | std::ios::trunc);
        preferences << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
                       "\t<param name=\"GUI Size\" value=\"1.000000\"/>\n"
                       "\t<param name=\"StartTutoOnLaunch\" value=\"0.000000\"/>\n"
                       "\t<param name=\"StartNewsTuto\" value=\"2.000000\"/>\n</rootnode>\n";
        ASSERT_TRUE(preferences.good());
    }
    // Browse, then the type Bass: the page's first paint of its rows at this size outlasts the
    // click's pump by more than a second without opening a menu or a dialog, so nothing may
    // close the page before the next click, which chooses the type (its name in READOUT).
    const auto run = Shoot("--editor-shot '" + Picture("type200.png") +
                           "' --click 642,48 --click 82,188 --timeout 60");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image shot = Load(Picture("type200.png"));
    ASSERT_EQ(shot.getWidth(), 2400);
    constexpr uint32_t kPanel = 0x191b1f; // PANEL: the page's background
    EXPECT_EQ(Rgb(shot, 1400, 1200), kPanel)
        << "the page is open: " << std::hex << Rgb(shot, 1400, 1200);
    int chosen = 0;
    for (int y = 170; y < 210; ++y)
    {
        for (int x = 50; x < 160; ++x)
        {
            const juce::Colour c = shot.getPixelAt(x, y);
            chosen +=
                c.getRed() > 200 && c.getGreen() > 140 && c.getGreen() < 200 && c.getBlue() < 110
                    ? 1
                    : 0;
        }
    }
    EXPECT_GT(chosen, 20) << "the type's name in READOUT";
}

TEST_F(EditorShotToolTest, ThePointerWaitsOffTheEditorSoNoTipShows)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    // At 200 % the screen's centre, where the server puts the pointer, lies over a control.
    const auto run = Shoot("--editor-shot '" + Picture("quiet200.png") + "' --resolution 200%");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image shot = Load(Picture("quiet200.png"));
    ASSERT_EQ(shot.getWidth(), 2400);
    // The message line: the keyboard strip's title row right of its caption.
    const Rect line{560, 1050, 2370, 1082};
    EXPECT_LT(LightPixels(shot, line, 0x90), 10) << "a tip in the message line";
}

TEST_F(EditorShotToolTest, TheSettingsPlusGrowsThePictureWithTheEditor)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    // The gear, then "+": 100 % becomes 125 %, and the picture is the whole editor at its size.
    const auto run = Shoot("--editor-shot '" + Picture("grown.png") +
                           "' --resolution 100% --click 1175,24 --click 686,208");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image shot = Load(Picture("grown.png"));
    EXPECT_EQ(shot.getWidth(), 1500);
    EXPECT_EQ(shot.getHeight(), 843);
    // The keyboard strip's lower right corner, inside the panel's margin.
    EXPECT_NE(Rgb(shot, 1480, 820), 0u);
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(EditorShotToolTest, APresetFileIsTheStateOfTheShotEditor)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    ASSERT_EQ(Shoot("--editor-shot '" + Picture("default.png") + "'").mStatus, 0);
    const std::string preset =
        std::string(VELTRANE_BUNDLE_DIR) +
        "/Contents/Resources/presets/Veltrane V2/Factory/Factory/Brass Section";
    const auto run =
        Shoot("--editor-shot '" + Picture("brass.png") + "' --preset '" + preset + "'");
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image plain = Load(Picture("default.png"));
    const juce::Image brass = Load(Picture("brass.png"));
    ASSERT_EQ(plain.getBounds(), brass.getBounds());
    // Its Trumpet lights and its name replaces "Default" in the top bar.
    const Rect trumpet{280, 78, 330, 104};
    const Rect name{300, 8, 750, 40};
    int inTrumpet = 0;
    int inName = 0;
    for (int y = 0; y < plain.getHeight(); ++y)
    {
        for (int x = 0; x < plain.getWidth(); ++x)
        {
            if (Rgb(plain, x, y) != Rgb(brass, x, y))
            {
                inTrumpet += trumpet.Holds(x, y) ? 1 : 0;
                inName += name.Holds(x, y) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(inTrumpet, 500) << "the Trumpet button lights";
    EXPECT_GT(inName, 50) << "the preset's name";
}

TEST_F(EditorShotToolTest, BadOptionsAreRefusedBeforeAnythingOpens)
{
    const std::pair<const char*, const char*> cases[] = {
        {"--resolution 90%", "veltrane-render: bad --resolution '90%'"},
        {"--resolution big", "veltrane-render: bad --resolution 'big'"},
        {"--timeout 0", "veltrane-render: bad --timeout '0'"},
        {"--timeout 500", "veltrane-render: bad --timeout '500'"},
        {"--click 5,x", "veltrane-render: bad --click '5,x'"},
        {"--key Home", "veltrane-render: bad --key 'Home'"},
        {"--hold 5,x", "veltrane-render: bad --hold '5,x'"},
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

// The sizes of the editor, their image-size folders ("100%" up to 100 %, "200%" above) and the
// layout constants of the shipped GUI at 200 % (veltrane_constants.xml) that place free panel
// and the keys.
struct EditorSize
{
    const char* mName;
    int mWidth;
    int mHeight;
    const char* mFolder;
};

constexpr EditorSize kEditorSizes[] = {{"75%", 900, 506, "100%"},
                                       {"100%", 1200, 675, "100%"},
                                       {"125%", 1500, 843, "200%"},
                                       {"150%", 1800, 1012, "200%"},
                                       {"200%", 2400, 1350, "200%"}};
constexpr uint32_t kPanelColour = 0x191b1f; // PANEL
constexpr double kBassRight = kMargin + 2.6 * 100 + 2 * kPad;
constexpr double kFilterRight = kMargin + 8 * kCell2 + 5 * kCellLfo + 3 * 2 * kPad + 2 * kGap;
constexpr double kCell3 = (2400 - 2 * kMargin - kGap - 2 * 2 * kPad) / 22;
constexpr double kFx1Right = kMargin + 11 * kCell3 + 2 * kPad;

/** A free stretch of panel at 200 %: [mLeft, mRight) x [mTop, mBottom). */
struct FreeArea
{
    double mLeft, mTop, mRight, mBottom;
};

// The gaps between Bass and Upper, Filter and Arpeggiator, the two effects, and between the
// first two rows.
constexpr FreeArea kFreeAreas[] = {
    {kBassRight, kRow1Y + 80, kBassRight + kGap, kRow1Y + 180},
    {kFilterRight, kRow2Y + 100, kFilterRight + kGap, kRow2Y + 200},
    {kFx1Right, kRow3Y + 100, kFx1Right + kGap, kRow3Y + 200},
    {1100, kRow1Y + kRow1Height, 1300, kRow1Y + kRow1Height + kRowGap}};

struct Mean
{
    double mRed = 0, mGreen = 0, mBlue = 0;

    bool Near(uint32_t rgb, double tolerance) const
    {
        return std::abs(mRed - double((rgb >> 16) & 0xff)) <= tolerance &&
               std::abs(mGreen - double((rgb >> 8) & 0xff)) <= tolerance &&
               std::abs(mBlue - double(rgb & 0xff)) <= tolerance;
    }

    bool Near(const Mean& other, double tolerance) const
    {
        return std::abs(mRed - other.mRed) <= tolerance &&
               std::abs(mGreen - other.mGreen) <= tolerance &&
               std::abs(mBlue - other.mBlue) <= tolerance;
    }

    double Luminance() const { return 0.2126 * mRed + 0.7152 * mGreen + 0.0722 * mBlue; }
};

std::ostream& operator<<(std::ostream& out, const Mean& mean)
{
    return out << "(" << mean.mRed << ", " << mean.mGreen << ", " << mean.mBlue << ")";
}

/** The mean colour of the pixels [left, right) x [top, bottom). */
Mean PatchMean(const juce::Image& image, int left, int top, int right, int bottom)
{
    Mean mean;
    double count = 0;
    for (int y = top; y < bottom; ++y)
    {
        for (int x = left; x < right; ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            mean.mRed += c.getRed();
            mean.mGreen += c.getGreen();
            mean.mBlue += c.getBlue();
            count += 1;
        }
    }
    if (count > 0)
    {
        mean.mRed /= count;
        mean.mGreen /= count;
        mean.mBlue /= count;
    }
    return mean;
}

/** A patch of at most 16 x 16 pixels in the middle of a free area, one pixel clear of its edges
    (the strips' anti-aliased outlines) at the scale of an editor `width` wide. */
Mean FreePatch(const juce::Image& image, const FreeArea& area, int width)
{
    const double scale = width / 2400.0;
    int left = static_cast<int>(std::ceil(area.mLeft * scale)) + 1;
    int right = static_cast<int>(std::floor(area.mRight * scale)) - 1;
    int top = static_cast<int>(std::ceil(area.mTop * scale)) + 1;
    int bottom = static_cast<int>(std::floor(area.mBottom * scale)) - 1;
    const auto centre = [](int& from, int& to)
    {
        if (to - from > 16)
        {
            from += (to - from - 16) / 2;
            to = from + 16;
        }
    };
    centre(left, right);
    centre(top, bottom);
    return PatchMean(image, left, top, std::max(right, left + 1), std::max(bottom, top + 1));
}

struct KeyPoint
{
    int mX;
    int mY;
};

/** A point of white key number `slot` (0 = the first) in its middle, below the black keys, in
    an editor `width` wide. */
KeyPoint WhiteKeyCentre(int slot, int width)
{
    const double scale = width / 2400.0;
    return {static_cast<int>((kKeysX + slot * kWhiteWidth + (kWhiteWidth - 2) / 2) * scale),
            static_cast<int>((kKeysTop + 0.8 * kWhiteHeight) * scale)};
}

/** The patch around that point in a picture of the editor. */
Mean WhiteKeyPatch(const juce::Image& image, int slot, int width)
{
    const KeyPoint centre = WhiteKeyCentre(slot, width);
    return PatchMean(image, centre.mX - 4, centre.mY - 4, centre.mX + 4, centre.mY + 4);
}

/** The same patch of a key picture itself. */
Mean KeyPicturePatch(const juce::Image& picture)
{
    const int cx = picture.getWidth() / 2;
    const int cy = static_cast<int>(picture.getHeight() * 0.8);
    const int half = std::max(1, picture.getWidth() / 7);
    return PatchMean(picture, cx - half, cy - half, cx + half, cy + half);
}

TEST_F(EditorShotToolTest, AtEverySizeThePanelShowsItsTextureAndAHeldKeyItsDownPicture)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    const fs::path images = fs::path(VELTRANE_BUNDLE_DIR) / "Contents/Resources/images";
    for (const EditorSize& size : kEditorSizes)
    {
        SCOPED_TRACE(size.mName);
        const std::string picture = Picture("size" + std::to_string(size.mWidth) + ".png");
        // Key13 (note 48, the eighth white key) held down by the mouse.
        const KeyPoint key = WhiteKeyCentre(7, size.mWidth);
        const auto run = Shoot("--editor-shot '" + picture + "' --resolution " + size.mName +
                               " --hold " + std::to_string(key.mX) + "," + std::to_string(key.mY));
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
        const juce::Image shot = Load(picture);
        ASSERT_EQ(shot.getWidth(), size.mWidth);
        ASSERT_EQ(shot.getHeight(), size.mHeight);
        for (const FreeArea& area : kFreeAreas)
        {
            const Mean mean = FreePatch(shot, area, size.mWidth);
            EXPECT_TRUE(mean.Near(kPanelColour, 3.0))
                << area.mLeft << "," << area.mTop << " " << mean;
        }
        const fs::path folder = images / size.mFolder;
        const Mean downPicture = KeyPicturePatch(Load((folder / "key_white_down.png").string()));
        const Mean upPicture = KeyPicturePatch(Load((folder / "key_white_up.png").string()));
        const Mean held = WhiteKeyPatch(shot, 7, size.mWidth);
        const Mean free = WhiteKeyPatch(shot, 8, size.mWidth);
        EXPECT_TRUE(held.Near(downPicture, 6.0))
            << "held " << held << " down picture " << downPicture;
        EXPECT_TRUE(free.Near(upPicture, 6.0))
            << "not held " << free << " up picture " << upPicture;
        EXPECT_LT(held.Luminance(), free.Luminance() - 8.0);
    }
}

TEST_F(EditorShotToolTest, AHoldOutsideTheEditorEndsWithoutAPicture)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    const auto run =
        Shoot("--editor-shot '" + Picture("held.png") + "' --resolution 75% --hold 900,10");
    EXPECT_EQ(run.mStatus, 1) << run.mOutput;
    EXPECT_NE(run.mOutput.find("veltrane-render: hold 900,10 is outside the editor (900x506)"),
              std::string::npos)
        << run.mOutput;
    EXPECT_FALSE(fs::exists(Picture("held.png")));
    EXPECT_TRUE(TempIsEmpty());
}

// The folder each size takes its pictures from: a copy of the bundle whose two panel pictures
// are plain and told apart by their colour.
TEST_F(EditorShotToolTest, TheImageFolderIs100UpTo100PercentAnd200Above)
{
    ASSERT_FALSE(mServer.GetDisplay().empty());
    const fs::path bundle = mDataRoot.Path() / "marked" / "veltrane_vst3.vst3";
    fs::create_directories(bundle.parent_path());
    fs::copy(VELTRANE_BUNDLE_DIR, bundle, fs::copy_options::recursive);
    const std::pair<const char*, juce::Colour> marks[] = {{"100%", juce::Colour(0xff2040c0)},
                                                          {"200%", juce::Colour(0xffc04020)}};
    for (const auto& [folder, colour] : marks)
    {
        const juce::File file(
            ToHostPath((bundle / "Contents/Resources/images" / folder / "panel.png").string()));
        const juce::Image shipped = juce::ImageFileFormat::loadFrom(file);
        ASSERT_TRUE(shipped.isValid()) << folder;
        juce::Image plain(juce::Image::RGB, shipped.getWidth(), shipped.getHeight(), false);
        plain.clear(plain.getBounds(), colour);
        ASSERT_TRUE(file.deleteFile());
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(plain, stream));
    }
    for (const EditorSize& size : kEditorSizes)
    {
        SCOPED_TRACE(size.mName);
        const std::string picture = Picture("marked" + std::to_string(size.mWidth) + ".png");
        const auto run = Shoot("--editor-shot '" + picture + "' --resolution " + size.mName, true,
                               bundle.string());
        ASSERT_EQ(run.mStatus, 0) << run.mOutput;
        const juce::Image shot = Load(picture);
        ASSERT_EQ(shot.getWidth(), size.mWidth);
        const uint32_t expected = std::string(size.mFolder) == "100%" ? 0x2040c0u : 0xc04020u;
        const Mean mean = FreePatch(shot, kFreeAreas[0], size.mWidth);
        EXPECT_TRUE(mean.Near(expected, 3.0)) << mean << " for the folder " << size.mFolder;
    }
}

/** The display and pid of the server the script names ("editor-shot: Xvfb :N (pid P)"). */
std::optional<std::pair<std::string, pid_t>> ScriptServer(const std::string& output)
{
    static const std::regex kLine(R"(editor-shot: Xvfb (:[0-9]+) \(pid ([0-9]+)\))");
    std::smatch match;
    if (!std::regex_search(output, match, kLine))
    {
        return std::nullopt;
    }
    return std::make_pair(match[1].str(), static_cast<pid_t>(std::stol(match[2].str())));
}

/**
 * Whether process `pid` is still an Xvfb serving `display`. Other servers of the script's range
 * (another user's shot) may come and go meanwhile: only the script's own counts.
 */
bool IsXvfbOf(pid_t pid, const std::string& display)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline");
    std::string program;
    std::string first;
    std::getline(in, program, '\0');
    std::getline(in, first, '\0');
    return fs::path(program).filename() == "Xvfb" && first == display;
}

TEST_F(EditorShotToolTest, TheScriptStopsItsServerAfterARunAndAfterAFailure)
{
    const std::string script = std::string(VELTRANE_SOURCE_DIR) + "/scripts/editor-shot.sh";
    const std::string build = fs::path(VELTRANE_RENDER_TOOL).parent_path().parent_path().string();
    const auto run = Kestavo::TestSupport::RunTool(
        "env",
        "VELTRANE_BUILD_DIR='" + build + "' VELTRANE_DATA_ROOT='" + mDataRoot.Path().string() +
            "' bash '" + script + "' '" + Picture("s.png") + "' --resolution 75% --timeout 60",
        600);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    const juce::Image shot = Load(Picture("s.png"));
    EXPECT_EQ(shot.getWidth(), 900);
    EXPECT_EQ(shot.getHeight(), 506);
    const auto server = ScriptServer(run.mOutput);
    ASSERT_TRUE(server.has_value()) << run.mOutput;
    EXPECT_FALSE(IsXvfbOf(server->second, server->first)) << server->first << " still runs";

    const auto failed = Kestavo::TestSupport::RunTool(
        "env",
        "VELTRANE_BUILD_DIR='" + build + "' VELTRANE_DATA_ROOT='" + mDataRoot.Path().string() +
            "' bash '" + script + "' '" + Picture("f.png") + "' --click 9999,9999",
        600);
    EXPECT_EQ(failed.mStatus, 1) << failed.mOutput;
    EXPECT_FALSE(fs::exists(Picture("f.png")));
    const auto failedServer = ScriptServer(failed.mOutput);
    ASSERT_TRUE(failedServer.has_value()) << failed.mOutput;
    EXPECT_FALSE(IsXvfbOf(failedServer->second, failedServer->first))
        << failedServer->first << " still runs";
}
} // namespace
} // namespace Veltrane::HostTest
