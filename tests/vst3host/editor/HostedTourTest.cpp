// The guided tour of the built bundle, opened by veltrane-render --editor-shot (JUCE's VST3
// hosting) on an X server of the test's own with a fresh data root: the "Welcome" offer centred
// over the panel on the first opening only, the preferences it leaves, its "Yes" opening the
// list of the tutorials, and a tutorial that dims the panel around its zone until "Close".
#include "../Vst3HostFixture.h"
#include "OwnXServer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace Veltrane::HostTest
{
namespace
{
namespace fs = std::filesystem;

// Where the shipped editor puts things at its default size (100%, half the design size).
constexpr const char* kYes = "728,381";           // the offer's "Yes"
constexpr const char* kFirstTutorial = "478,262"; // "Bass and upper sections" in the list
constexpr const char* kClose = "1149,537";        // the step panel's "Close"

struct Box
{
    int mLeft = 1 << 30, mTop = 1 << 30, mRight = -1, mBottom = -1;

    void Add(int x, int y)
    {
        mLeft = std::min(mLeft, x);
        mTop = std::min(mTop, y);
        mRight = std::max(mRight, x);
        mBottom = std::max(mBottom, y);
    }
};

class HostedTourTest : public Vst3HostTest
{
protected:
    void SetUp() override
    {
        Vst3HostTest::SetUp();
        ASSERT_FALSE(mServer.GetDisplay().empty()) << "no X server of the test's own";
        // The panel as a second start shows it, then a fresh data root.
        ASSERT_EQ(Shoot("plain.png").mStatus, 0);
        mPlain = Load("plain.png");
        ASSERT_TRUE(mPlain.isValid());
        fs::remove_all(mDataRoot.Path() / "Kestavo");
    }

    Kestavo::TestSupport::ToolRun Shoot(const std::string& picture, const std::string& options = {})
    {
        const auto run = Kestavo::TestSupport::RunTool(
            "env",
            "DISPLAY=" + mServer.GetDisplay() + " LIBGL_ALWAYS_SOFTWARE=1 VELTRANE_DATA_ROOT='" +
                mDataRoot.Path().string() + "' '" + VELTRANE_RENDER_TOOL + "' --plugin '" +
                VELTRANE_BUNDLE_DIR + "' --editor-shot '" + mPictures.File(picture) +
                "' --timeout 60 " + options,
            600);
        EXPECT_EQ(run.mStatus, 0) << run.mOutput;
        return run;
    }

    juce::Image Load(const std::string& picture) const
    {
        return juce::ImageFileFormat::loadFrom(juce::File(ToHostPath(mPictures.File(picture))));
    }

    std::string Preferences() const
    {
        std::ifstream in(Kestavo::TestSupport::PreferencesFileOf(mDataRoot.Path()));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static uint32_t Rgb(const juce::Image& image, int x, int y)
    {
        return image.getPixelAt(x, y).getARGB() & 0xFFFFFFu;
    }

    /** The box of the pixels that differ from the plain panel; counts them. */
    Box Changed(const juce::Image& image, int& count) const
    {
        Box box;
        count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (Rgb(image, x, y) != Rgb(mPlain, x, y))
                {
                    box.Add(x, y);
                    ++count;
                }
            }
        }
        return box;
    }

    Kestavo::TestSupport::TempFolder mPictures;
    Kestavo::TestSupport::OwnXServer mServer{mPictures.File("xvfb.pid"), {}};
    juce::Image mPlain;
};

TEST_F(HostedTourTest, TheFirstOpeningWelcomesCentredMarksThePreferencesAndTheNextDoesNot)
{
    Shoot("first.png");
    const juce::Image first = Load("first.png");
    ASSERT_EQ(first.getBounds(), mPlain.getBounds());
    int count = 0;
    const Box popup = Changed(first, count);
    // The offer, and nothing else, is new: centred over the panel.
    EXPECT_GT(count, 5000);
    EXPECT_NEAR((popup.mLeft + popup.mRight) / 2.0, first.getWidth() / 2.0, 3.0);
    EXPECT_NEAR((popup.mTop + popup.mBottom) / 2.0, first.getHeight() / 2.0, 3.0);
    EXPECT_NEAR(popup.mRight - popup.mLeft + 1, 380, 4);
    // Its title area: the offer's background where the panel had its knobs and strips.
    int titleArea = 0;
    for (int y = popup.mTop + 8; y < popup.mTop + 40; ++y)
    {
        for (int x = popup.mLeft + 8; x < popup.mRight - 8; ++x)
        {
            titleArea += Rgb(first, x, y) != Rgb(mPlain, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(titleArea, (popup.mRight - popup.mLeft - 16) * 32 / 2);
    const std::string preferences = Preferences();
    EXPECT_NE(preferences.find(R"(name="StartTutoOnLaunch" value="0.000000")"), std::string::npos)
        << preferences;
    EXPECT_NE(preferences.find(R"(name="StartNewsTuto" value="2.000000")"), std::string::npos)
        << preferences;

    Shoot("second.png");
    EXPECT_EQ(Changed(Load("second.png"), count).mRight, -1) << count << " pixels differ";
}

TEST_F(HostedTourTest, AProjectReopenedOnAFreshInstallOffersTheUpdateTourNotTheWelcome)
{
    // The host restores a project's state into a new instance before the editor opens.
    const std::string state =
        std::string("--preset '") + VELTRANE_BUNDLE_DIR +
        "/Contents/Resources/presets/Veltrane V2/Factory/Factory/Brass Section'";
    Shoot("welcome.png");
    const juce::Image welcome = Load("welcome.png");
    fs::remove_all(mDataRoot.Path() / "Kestavo");
    Shoot("restored.png", state);
    const juce::Image restored = Load("restored.png");
    Shoot("reopened.png", state);
    const juce::Image reopened = Load("reopened.png");
    ASSERT_EQ(restored.getBounds(), mPlain.getBounds());
    ASSERT_EQ(reopened.getBounds(), mPlain.getBounds());

    // The first restored opening has the offer centred, the next none: they differ in its box.
    Box popup;
    int count = 0;
    for (int y = 0; y < restored.getHeight(); ++y)
    {
        for (int x = 0; x < restored.getWidth(); ++x)
        {
            if (Rgb(restored, x, y) != Rgb(reopened, x, y))
            {
                popup.Add(x, y);
                ++count;
            }
        }
    }
    EXPECT_GT(count, 5000);
    EXPECT_NEAR((popup.mLeft + popup.mRight) / 2.0, restored.getWidth() / 2.0, 3.0);
    EXPECT_NEAR(popup.mRight - popup.mLeft + 1, 380, 4);
    // It is the update offer: its title and text are not the welcome's.
    int title = 0;
    for (int y = popup.mTop + 8; y < popup.mTop + 40; ++y)
    {
        for (int x = popup.mLeft + 8; x < popup.mRight - 8; ++x)
        {
            title += Rgb(restored, x, y) != Rgb(welcome, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(title, 100) << "the restored project was welcomed as a fresh install";
    const std::string preferences = Preferences();
    EXPECT_NE(preferences.find(R"(name="StartNewsTuto" value="2.000000")"), std::string::npos)
        << preferences;
}

TEST_F(HostedTourTest, YesListsTheTutorialsAndOneDimsThePanelAroundItsZoneUntilClose)
{
    Shoot("list.png", std::string("--click ") + kYes);
    const juce::Image list = Load("list.png");
    // The list's window in the popups' background, over the panel's middle.
    const uint32_t background = 0x262A30u;
    for (const auto& [x, y] : {std::pair{400, 450}, {800, 450}, {600, 500}})
    {
        EXPECT_EQ(Rgb(list, x, y), background) << x << "," << y;
        EXPECT_NE(Rgb(mPlain, x, y), background) << x << "," << y;
    }

    fs::remove_all(mDataRoot.Path() / "Kestavo");
    Shoot("step.png", std::string("--click ") + kYes + " --click " + kFirstTutorial);
    const juce::Image step = Load("step.png");
    // Inside the bass zone the panel's own pixels, outside blended with black at alpha 100.
    int inside = 0;
    int dimmed = 0;
    int outside = 0;
    // (The zone's badge sits above it, its outline along its edges.)
    for (int y = 80; y < 170; y += 3)
    {
        for (int x = 40; x < 150; x += 3)
        {
            ++inside;
            EXPECT_EQ(Rgb(step, x, y), Rgb(mPlain, x, y)) << x << "," << y;
        }
    }
    for (int y = 200; y < 500; y += 7)
    {
        for (int x = 200; x < 1100; x += 7)
        {
            ++outside;
            const juce::Colour plain = mPlain.getPixelAt(x, y);
            const juce::Colour seen = step.getPixelAt(x, y);
            const auto near = [](uint8_t value, uint8_t original)
            { return std::abs(value - original * 155 / 255) <= 2; };
            dimmed += near(seen.getRed(), plain.getRed()) &&
                              near(seen.getGreen(), plain.getGreen()) &&
                              near(seen.getBlue(), plain.getBlue())
                          ? 1
                          : 0;
        }
    }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(dimmed, outside);

    fs::remove_all(mDataRoot.Path() / "Kestavo");
    Shoot("closed.png",
          std::string("--click ") + kYes + " --click " + kFirstTutorial + " --click " + kClose);
    int count = 0;
    EXPECT_EQ(Changed(Load("closed.png"), count).mRight, -1) << count << " pixels differ";
}
} // namespace
} // namespace Veltrane::HostTest
