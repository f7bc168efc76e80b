// The shipped editor in debug mode, hosted by an independent real host (JUCE's VST3 hosting) on
// the suite's X server: Shift+D and an Alt+click through XTest, as a developer gives them, and
// veltrane-render's picture of the whole screen after the same steps.

#include "../Vst3HostFixture.h"
#include "EditorShot.h"
#include "HostedEditorSupport.h"
#include "PluginEditorWindow.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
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

// The filter's "Cutoff" knob of the shipped editor at 100 %: its centre, and its 40-pixel bounds'
// left edge, where the debug highlight's outline is drawn.
constexpr int kCutoffX = 727;
constexpr int kCutoffY = 230;
constexpr int kCutoffLeft = 707;
// The debug window's place on the screen and its background colour.
constexpr int kWindowX = 100;
constexpr int kWindowY = 100;
constexpr uint32_t kWindowBackground = 0x1b1b20;

bool IsHighlightRed(uint32_t rgb)
{
    const uint32_t red = (rgb >> 16) & 0xff;
    const uint32_t green = (rgb >> 8) & 0xff;
    const uint32_t blue = rgb & 0xff;
    return red > 180 && green < 90 && blue < 90;
}

/** Whether the outline's red is in a few pixels at the knob's left edge. */
bool KnobOutlined(const std::function<uint32_t(int, int)>& pixel, int originX, int originY)
{
    for (int dx = -1; dx <= 3; ++dx)
    {
        if (IsHighlightRed(pixel(originX + kCutoffLeft + dx, originY + kCutoffY)))
        {
            return true;
        }
    }
    return false;
}

class DebugModeEditorTest : public Vst3HostTest
{
protected:
    fs::path ModeFile() const { return mDataRoot.Path() / "Kestavo" / "debugmode.txt"; }

    void WriteModeFile()
    {
        fs::create_directories(ModeFile().parent_path());
        std::ofstream(ModeFile()) << "1";
    }

    /** The host parameter shown as "Cutoff". */
    static juce::AudioProcessorParameter* Cutoff(juce::AudioPluginInstance& instance)
    {
        for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        {
            if (parameter->getName(64) == "Cutoff")
            {
                return parameter;
            }
        }
        return nullptr;
    }

    /** Runs the message loop until `done` (10 s). */
    static bool PumpUntil(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200 && !done(); ++i)
        {
            PluginEditorWindow::Pump(50);
        }
        return done();
    }

    EditorShot mShot;
};
} // namespace

TEST_F(DebugModeEditorTest, ShiftDOpensTheWindowAndAnAltClickSelectsTheKnobItsHostSeesUnchanged)
{
    ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest()) << "the tests need an X server with XTest";
    WriteModeFile();
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* cutoff = Cutoff(*instance);
    ASSERT_NE(cutoff, nullptr);
    const float before = cutoff->getValue();
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        ASSERT_TRUE(window.GrabWhenStable(mShot).has_value());
        const int x0 = window.GetScreenX();
        const int y0 = window.GetScreenY();
        // The keys go where the pointer is, over the editor.
        ASSERT_TRUE(mShot.MovePointer(x0 + 900, y0 + 40));
        ASSERT_TRUE(mShot.PressModifiers(EditorShot::kShift, true));
        ASSERT_TRUE(mShot.TypeNamedKey("D"));
        ASSERT_TRUE(mShot.PressModifiers(EditorShot::kShift, false));
        const auto windowShown = [&]
        {
            const std::optional<ShotImage> inside =
                mShot.Grab(kWindowX + 250, kWindowY + 600, 1, 1);
            return inside && ColoursMatch(inside->At(0, 0), kWindowBackground, 3);
        };
        ASSERT_TRUE(PumpUntil(windowShown)) << "no debug window";

        ASSERT_TRUE(mShot.MovePointer(x0 + kCutoffX, y0 + kCutoffY));
        ASSERT_TRUE(mShot.PressModifiers(EditorShot::kAlt, true));
        ASSERT_TRUE(mShot.Click(x0 + kCutoffX, y0 + kCutoffY));
        ASSERT_TRUE(mShot.PressModifiers(EditorShot::kAlt, false));
        const std::optional<ShotImage> picture = window.GrabWhenStable(mShot);
        ASSERT_TRUE(picture.has_value());
        EXPECT_TRUE(KnobOutlined([&](int x, int y) { return picture->At(x, y); }, 0, 0))
            << "the knob's red highlight";
        EXPECT_EQ(cutoff->getValue(), before) << "the Alt+click selects, it does not turn";
    }
    instance.reset();
}

TEST_F(DebugModeEditorTest, TheToolsScreenShotShowsTheWindowBesideTheEditorAndTheSelectedKnob)
{
    ASSERT_TRUE(mShot.IsOpen()) << "the tests need an X server (DISPLAY)";
    const std::string picture = mDataRoot.File("debug.png");
    const auto shoot = [&]
    {
        return Kestavo::TestSupport::RunTool(
            "env",
            "LIBGL_ALWAYS_SOFTWARE=1 '" + std::string(VELTRANE_RENDER_TOOL) + "' --plugin '" +
                VELTRANE_BUNDLE_DIR + "' --timeout 60 --mode debug --key Shift+D " +
                "--click Alt+" + std::to_string(kCutoffX) + "," + std::to_string(kCutoffY) +
                " --screen-shot '" + picture + "'",
            300);
    };
    const Kestavo::TestSupport::ToolRun run = shoot();
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    EXPECT_FALSE(fs::exists(ModeFile())) << "the mode file the run made is gone";
    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(ToHostPath(picture)));
    ASSERT_TRUE(image.isValid());
    const juce::Rectangle<int> screen =
        juce::Desktop::getInstance().getDisplays().getTotalBounds(false);
    EXPECT_EQ(image.getWidth(), screen.getWidth());
    EXPECT_EQ(image.getHeight(), screen.getHeight());
    const auto pixel = [&image](int x, int y)
    { return image.getPixelAt(x, y).getARGB() & 0xFFFFFFu; };
    EXPECT_TRUE(ColoursMatch(pixel(kWindowX + 250, kWindowY + 600), kWindowBackground, 3))
        << "the debug window beside the editor";
    EXPECT_TRUE(KnobOutlined(pixel, 0, 0)) << "the knob's red highlight";

    // A mode file that was there stays.
    WriteModeFile();
    ASSERT_EQ(shoot().mStatus, 0);
    EXPECT_TRUE(fs::exists(ModeFile()));
}
} // namespace Veltrane::HostTest
