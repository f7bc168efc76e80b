// The sound designers' window of the shipped plug-in, opened as its users open it: mode files in
// the data root, the preset toolbar's settings menu chosen with the keyboard while it is open,
// and the "Sound Design Manager" window found among the screen's top-level windows and shot.

#include "../Vst3HostFixture.h"
#include "EditorShot.h"
#include "HostedEditorSupport.h"
#include "PluginEditorWindow.h"
#include "ShippedLayout.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace Veltrane::HostTest
{
namespace
{
namespace fs = std::filesystem;
using Render::ColoursMatch;
using Render::EditorShot;
using Render::PluginEditorWindow;
using Render::ShotImage;

// The layout's measures are written at 200 %: the preset toolbar's settings button.
constexpr double kSettingsButtonX = 2400 - 24 - 52 - 38 + 18;
constexpr double kSettingsButtonY = (96 - 44) / 2.0 + 4 + 18;

constexpr std::uint32_t kTabColour = 0x27272D;

/** A top-level window of the screen: where it is and how big. */
struct ScreenWindow
{
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
};

/** The viewable top-level window of that title (WM_NAME), if one is shown. */
std::optional<ScreenWindow> FindWindow(const std::string& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::nullopt;
    std::optional<ScreenWindow> found;
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && !found; ++i)
        {
            // JUCE names its windows in UTF-8 (UTF8_STRING), which XFetchName does not read.
            XTextProperty name{};
            XWindowAttributes attributes;
            if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr)
            {
                const std::string text(reinterpret_cast<const char*>(name.value), name.nitems);
                if (name.format == 8 && text == title &&
                    XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable)
                {
                    found = ScreenWindow{attributes.x, attributes.y, attributes.width,
                                         attributes.height};
                }
                XFree(name.value);
            }
        }
        if (children != nullptr)
            XFree(children);
    }
    XCloseDisplay(display);
    return found;
}

class HostedSoundDesignTest : public Vst3HostTest
{
protected:
    void SetUp() override
    {
        Vst3HostTest::SetUp();
        ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest()) << "the tests need an X server (DISPLAY)";
        // The editor at 100 % ("GUI Size" 0.25), which the suite's screen holds whole, the tour
        // offered already.
        std::ofstream(Kestavo::TestSupport::PreferencesFileOf(mDataRoot.Path()),
                      std::ios::binary | std::ios::trunc)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n"
               "\t<param name=\"StartTutoOnLaunch\" value=\"0.000000\"/>\n"
               "\t<param name=\"StartNewsTuto\" value=\"2.000000\"/>\n"
               "\t<param name=\"GUI Size\" value=\"0.250000\"/>\n</rootnode>\n";
    }

    fs::path ModeFile(const std::string& word) const
    {
        return mDataRoot.Path() / "Kestavo" / (word + "mode.txt");
    }

    void WriteModeFile(const std::string& word, const std::string& content) const
    {
        fs::create_directories(ModeFile(word).parent_path());
        std::ofstream(ModeFile(word), std::ios::binary | std::ios::trunc) << content;
    }

    std::string ReadModeFile(const std::string& word) const
    {
        std::ifstream in(ModeFile(word), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    /** The editor once it has painted its panel. */
    void Settle(const PluginEditorWindow& window) const
    {
        mShot.MovePointer(10, 10);
        ASSERT_TRUE(window.GrabWhenStable(mShot, 30000).has_value());
    }

    /** Opens the preset toolbar's settings menu and chooses its last entry (Up, Return) while
        it is open; false when the menu did not take the keys. */
    bool ChooseLastSettingsEntry(const PluginEditorWindow& window) const
    {
        const double scale = window.GetWidth() / kPanelWidth;
        std::vector<VeltraneShotStep> keys(2);
        keys[0].mKind = 2;
        keys[0].mText = "Up";
        keys[1].mKind = 2;
        keys[1].mText = "Return";
        const PluginEditorWindow::ClickResult click =
            window.Click(mShot, static_cast<int>(kSettingsButtonX * scale),
                         static_cast<int>(kSettingsButtonY * scale), keys, 30000);
        EXPECT_TRUE(click.mError.empty()) << click.mError;
        EXPECT_TRUE(click.mModalPicture.has_value()) << "the menu shows";
        EXPECT_EQ(click.mKeysIntoModal, keys.size());
        return click.mModalPicture.has_value() && click.mKeysIntoModal == keys.size();
    }

    /** Pumps until the condition holds, for up to a minute (a machine loaded several times over).
     */
    static bool WaitFor(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return condition();
            PluginEditorWindow::Pump(20);
        }
        return true;
    }

    /** The window's pixels once it has painted. */
    std::optional<ShotImage> Shoot(const ScreenWindow& window) const
    {
        return mShot.GrabWhenStable(window.mX, window.mY, window.mWidth, window.mHeight,
                                    [](int32_t ms) { PluginEditorWindow::Pump(ms); });
    }

    /**
     * How far down its tab bar the window's tabs reach, in pixels from the top of the bar: the
     * tab buttons stand on the left (40 wide), one under the other, over the bar's background.
     */
    static int TabBarExtent(const ShotImage& image)
    {
        const int top = image.mHeight / 32;
        const int bottom = image.mHeight - image.mHeight / 24;
        // The bar's own background is what its bottom shows; the tabs lie above it.
        const std::uint32_t background = image.At(20, bottom - 2);
        int extent = 0;
        for (int y = top; y < bottom; ++y)
        {
            for (int x = 4; x < 36; ++x)
            {
                if (!ColoursMatch(image.At(x, y), background, 2))
                {
                    extent = y - top;
                    break;
                }
            }
        }
        return extent;
    }

    /** The tab page, right of the tab bar, shows the tabs' colour. */
    static bool ShowsTabPage(const ShotImage& image)
    {
        return ColoursMatch(image.At(image.mWidth / 2, image.mHeight / 2), kTabColour, 2);
    }

    EditorShot mShot;
};

TEST_F(HostedSoundDesignTest, ModeFilesOfferTheWindowAndItsTabs)
{
    constexpr const char* kTitle = "Sound Design Manager";
    juce::PluginDescription plugin = FindPlugin();
    int validatorExtent = -1;
    {
        // Neither file: the menu's last entry is no window of the tools.
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(plugin);
        ASSERT_NE(instance, nullptr);
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        Settle(window);
        ASSERT_TRUE(ChooseLastSettingsEntry(window));
        PluginEditorWindow::Pump(300);
        EXPECT_FALSE(FindWindow(kTitle).has_value()) << "no entry opens it";
    }
    {
        // The validator's file alone: the entry is there and the window has one tab.
        WriteModeFile("validator", "1");
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(plugin);
        ASSERT_NE(instance, nullptr);
        {
            PluginEditorWindow window(*instance);
            ASSERT_TRUE(window.IsOpen());
            Settle(window);
            ASSERT_TRUE(ChooseLastSettingsEntry(window));
            std::optional<ScreenWindow> tools;
            ASSERT_TRUE(WaitFor([&] { return (tools = FindWindow(kTitle)).has_value(); }));
            const std::optional<ShotImage> shot = Shoot(*tools);
            ASSERT_TRUE(shot.has_value());
            EXPECT_TRUE(ShowsTabPage(*shot));
            validatorExtent = TabBarExtent(*shot);
            EXPECT_GT(validatorExtent, 20) << "one tab button";
        }
        instance.reset();
        EXPECT_TRUE(WaitFor([&] { return !FindWindow(kTitle).has_value(); }))
            << "the window goes with the plug-in";
        fs::remove(ModeFile("validator"));
    }
    // The sound designers' file holding "0": the mode is offered, unticked, and no window yet.
    WriteModeFile("sounddesign", "0");
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(plugin);
    ASSERT_NE(instance, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        Settle(window);
        const int width = window.GetWidth();
        ASSERT_TRUE(ChooseLastSettingsEntry(window));
        EXPECT_EQ(ReadModeFile("sounddesign"), "1")
            << "the last entry was the mode, unticked: choosing it ticked it";
        EXPECT_FALSE(FindWindow(kTitle).has_value());
        // The editor is built again, at its size; the mode's window entry is now the last one.
        PluginEditorWindow::Pump(500);
        Settle(window);
        EXPECT_EQ(window.GetWidth(), width) << "the rebuilt editor keeps its size";
        ASSERT_TRUE(ChooseLastSettingsEntry(window));
        std::optional<ScreenWindow> tools;
        ASSERT_TRUE(WaitFor([&] { return (tools = FindWindow(kTitle)).has_value(); }));
        const std::optional<ShotImage> shot = Shoot(*tools);
        ASSERT_TRUE(shot.has_value());
        EXPECT_TRUE(ShowsTabPage(*shot));
        EXPECT_GT(TabBarExtent(*shot), 2 * validatorExtent)
            << "three tab buttons, one under the other";
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
            PluginEditorWindow::WritePng(*shot, std::string(folder) + "/sound_design.png");
    }
    instance.reset();
}
} // namespace
} // namespace Veltrane::HostTest
