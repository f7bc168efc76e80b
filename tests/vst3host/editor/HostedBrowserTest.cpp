// The preset browser page of the shipped editor and the top bar's preset toolbar, opened by an
// independent real host (JUCE's VST3 hosting) with XTest clicks and keys: the page opens from the
// top bar, searches, filters, likes and loads presets, which the engine's parameters then hold;
// the toolbar's Previous and Next step through the page's results from whatever preset is
// current, and its heart and Ctrl+L like the current preset.

#include "../Vst3HostFixture.h"
#include "EditorShot.h"
#include "HostedEditorSupport.h"
#include "PluginEditorWindow.h"
#include "Preset/PresetData.h"
#include "ShippedLayout.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace Veltrane::HostTest
{
namespace
{
namespace fs = std::filesystem;
using Kestavo::JuceKestavoLib::PresetData;
using Render::ColoursMatch;
using Render::EditorShot;
using Render::PluginEditorWindow;
using Render::ShotImage;

constexpr uint32_t kKnobCentre = 0x2b2e34; // KNOB_CENTER: only the front panel's knobs have it

// Places of the page and the top bar at 200 % (veltrane_constants.xml).
constexpr double kBrowseX = 620 + 22;
// The toolbar: Browse, the name, the heart, Previous and Next.
constexpr double kNameLeft = 620 + 44 + 12;
constexpr double kNameWidth = 720 - 4 * 44 - 44;
constexpr double kPresetNameX = kNameLeft + kNameWidth / 2;
constexpr double kHeartX = kNameLeft + kNameWidth + 8 + 22;
constexpr double kPreviousX = 620 + 720 - 2 * 44 - 12 + 22;
constexpr double kNextX = 620 + 720 - 22;
constexpr double kBarY = kTopHeight / 2;
constexpr double kBarTop = (kTopHeight - 44) / 2;
constexpr double kRightX = 24 + 560 + 16;
constexpr double kSearchX = kRightX + 4 * (200 + 16) + 16 + 200; // after the four tabs
constexpr double kSearchY = kTopHeight + 12 + 22;
constexpr double kListY = kTopHeight + 12 + 72 + 40 + 48 + 200 + 20 + 56;
constexpr double kRowHeight = 52;
constexpr double kClearX = 2400 - 24 - 22; // at the right edge, whatever the search's width
constexpr double kTypesY = kTopHeight + 12 + 10 + 32 + 12;
constexpr double kTypeItem = 112 + 8;
constexpr double kLikedTabX = kRightX + 216 + 100;
constexpr double kAllTabX = kRightX + 100;
// The banks list: two items a row, 48 high, below the types list.
constexpr double kBanksY = kTypesY + 760 + 56;
constexpr double kBankItemWidth = (560 - 2 * 20 - 8) / 2.0;
constexpr double kFirstBankX = 24 + 20 + kBankItemWidth / 2;
constexpr double kSecondBankX = kFirstBankX + kBankItemWidth + 8;
// The info panel beside the list, and the middle of its name editor.
constexpr double kInfoX = kRightX + (2400 - 24 - kRightX - 760 - 16) + 16;
constexpr double kInfoNameX = kInfoX + 20 + 124 + 114;
constexpr double kInfoNameY = kTopHeight + 12 + 44 + 16 + 40 + 48 + 200 + 20 + 64 + 22;

/** How many pixels below the top bar have the colour of the knobs' centres. */
int CountKnobPixels(const ShotImage& image)
{
    int count = 0;
    for (int y = image.mHeight / 14; y < image.mHeight; ++y)
    {
        for (int x = 0; x < image.mWidth; ++x)
        {
            count += ColoursMatch(image.At(x, y), kKnobCentre, 1) ? 1 : 0;
        }
    }
    return count;
}

class HostedBrowserTest : public Vst3HostTest
{
protected:
    void SetUp() override
    {
        Vst3HostTest::SetUp();
        ASSERT_TRUE(mShot.IsOpen() && mShot.HasXTest()) << "the tests need an X server (DISPLAY)";
        ASSERT_TRUE(PresetData::ReadPresetFile(
            std::string(VELTRANE_BUNDLE_DIR) +
                "/Contents/Resources/presets/Veltrane V2/Factory/Factory/Default",
            mDefault, 0));
    }

    fs::path UserBank(const std::string& bank) const
    {
        return mDataRoot.Path() / "Kestavo/veltrane_vst3/preset/Veltrane V2/User" / bank;
    }

    /** A user preset from the defaults, its reverb mix set. */
    bool WriteUserPreset(const std::string& bank, const std::string& name, const std::string& type,
                         const std::string& subtype, float reverbMix)
    {
        PresetData preset = mDefault;
        preset.id.name = name;
        preset.id.pack = bank;
        preset.id.isFactory = false;
        preset.id.soundDesigner = "Tester";
        preset.id.type = type;
        preset.id.subtype = subtype;
        preset.id.comment = "";
        preset.id.characteristics.clear();
        preset.parameters["VerbMix"] = reverbMix;
        fs::create_directories(UserBank(bank));
        return PresetData::WritePresetFile(UserBank(bank) / name, preset);
    }

    /** A point of the layout at 200 % in the window's pixels. */
    bool ClickAt(const PluginEditorWindow& window, double x, double y) const
    {
        const double scale = window.GetWidth() / kPanelWidth;
        const bool clicked = mShot.Click(static_cast<int>(x * scale), static_cast<int>(y * scale));
        PluginEditorWindow::Pump(150);
        return clicked;
    }

    std::optional<ShotImage> Settled(const PluginEditorWindow& window) const
    {
        // The pointer away over the wordmark: no hover colour, no tip.
        mShot.MovePointer(10, 10);
        PluginEditorWindow::Pump(100);
        // Only a cap: the wait ends once the editor has painted what it holds.
        return window.GrabWhenStable(mShot, 30000);
    }

    /** The knob pixels of the settled picture (-1 without one); the picture is kept in
        VELTRANE_SHOT_DIR when that is set. */
    int KnobPixels(const PluginEditorWindow& window) const
    {
        const std::optional<ShotImage> image = Settled(window);
        if (!image.has_value())
        {
            return -1;
        }
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            PluginEditorWindow::WritePng(*image, std::string(folder) + "/browser_last.png");
        }
        return CountKnobPixels(*image);
    }

    /** The page covers the front panel: few of its knob pixels are left (the top bar's and
        the edges' stay). */
    bool PageShown(const PluginEditorWindow& window) const
    {
        const int pixels = KnobPixels(window);
        return pixels >= 0 && pixels * 10 < mPanelKnobs;
    }

    /** Takes the front panel's picture of a freshly opened editor, once it shows (a test host
        fills the catalogue on the message thread first: a large library takes a while). */
    void RememberPanel(const PluginEditorWindow& window)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do
        {
            mPanelKnobs = KnobPixels(window);
        } while (mPanelKnobs <= 200 && std::chrono::steady_clock::now() < end);
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            fs::copy_file(std::string(folder) + "/browser_last.png",
                          std::string(folder) + "/browser_panel.png",
                          fs::copy_options::overwrite_existing);
        }
        ASSERT_GT(mPanelKnobs, 200) << "the front panel shows its knobs";
    }

    /** Pumps until the condition holds, for up to a minute (a machine loaded several times over).
     */
    static bool WaitFor(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
            {
                return false;
            }
            PluginEditorWindow::Pump(20);
        }
        return true;
    }

    /** Opens the page with a fresh search: the Browse button, then the search bar's box. */
    void OpenAndSearch(const PluginEditorWindow& window, const std::string& text)
    {
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        ASSERT_TRUE(WaitFor([&] { return PageShown(window); }));
        ASSERT_TRUE(ClickAt(window, kClearX, kSearchY)); // no filter, no text
        PluginEditorWindow::Pump(300);
        ASSERT_TRUE(ClickAt(window, kSearchX, kSearchY));
        ASSERT_TRUE(mShot.TypeText(text));
        PluginEditorWindow::Pump(800); // the bar's delayed search
    }

    /** The liked flag the catalogue holds for a preset name. */
    int FavoriteInCatalogue(const std::string& name) const
    {
        sqlite3* db = nullptr;
        const std::string path =
            (mDataRoot.Path() / "Kestavo/veltrane_vst3/preset/db.db3").string();
        int favorite = -1;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT favorite FROM Preset_Id WHERE name = ?", -1,
                                   &statement, nullptr) == SQLITE_OK)
            {
                sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(statement) == SQLITE_ROW)
                {
                    favorite = sqlite3_column_int(statement, 0);
                }
                sqlite3_finalize(statement);
            }
        }
        sqlite3_close(db);
        return favorite;
    }

    /** Whether the catalogue's fill runs: its mark in the catalogue is not the complete one
        ("0"). */
    bool FillRunning() const
    {
        sqlite3* db = nullptr;
        const std::string path =
            (mDataRoot.Path() / "Kestavo/veltrane_vst3/preset/db.db3").string();
        bool running = true;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT value FROM Status WHERE name = 'DBUpdate'", -1,
                                   &statement, nullptr) == SQLITE_OK)
            {
                if (sqlite3_step(statement) == SQLITE_ROW)
                {
                    const unsigned char* value = sqlite3_column_text(statement, 0);
                    running = value == nullptr ||
                              std::string(reinterpret_cast<const char*>(value)) != "0";
                }
                sqlite3_finalize(statement);
            }
        }
        sqlite3_close(db);
        return running;
    }

    /** The pixels of the preset name's button in the settled picture (empty without one). */
    std::vector<uint32_t> NamePixels(const PluginEditorWindow& window) const
    {
        const std::optional<ShotImage> image = Settled(window);
        std::vector<uint32_t> pixels;
        if (!image.has_value())
        {
            return pixels;
        }
        const double scale = window.GetWidth() / kPanelWidth;
        for (int y = static_cast<int>(kBarTop * scale) + 2;
             y < static_cast<int>((kBarTop + 44) * scale) - 2; ++y)
        {
            for (int x = static_cast<int>(kNameLeft * scale) + 2;
                 x < static_cast<int>((kNameLeft + kNameWidth) * scale) - 2; ++x)
            {
                pixels.push_back(image->At(x, y) & 0xffffffu);
            }
        }
        return pixels;
    }

    /** Every parameter's value as the host sees it. */
    static std::vector<float> Sound(juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;
        for (juce::AudioProcessorParameter* parameter : instance.getParameters())
        {
            values.push_back(parameter->getValue());
        }
        return values;
    }

    /** A click on the toolbar's button, then the host's parameters once the load it asks for
        changed them. */
    std::vector<float> Step(const PluginEditorWindow& window, juce::AudioPluginInstance& instance,
                            double x) const
    {
        const std::vector<float> before = Sound(instance);
        EXPECT_TRUE(ClickAt(window, x, kBarY));
        EXPECT_TRUE(WaitFor([&] { return Sound(instance) != before; })) << "the step loads";
        PluginEditorWindow::Pump(200);
        return Sound(instance);
    }

    /** The names the catalogue holds for the presets whose file lies in that folder. */
    std::vector<std::string> NamesInFolder(const fs::path& folder) const
    {
        std::vector<std::string> names;
        sqlite3* db = nullptr;
        const std::string path =
            (mDataRoot.Path() / "Kestavo/veltrane_vst3/preset/db.db3").string();
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT name FROM Preset_Id WHERE file_path LIKE ? || '/%'",
                                   -1, &statement, nullptr) == SQLITE_OK)
            {
                const std::string prefix = folder.generic_string();
                sqlite3_bind_text(statement, 1, prefix.c_str(), -1, SQLITE_TRANSIENT);
                while (sqlite3_step(statement) == SQLITE_ROW)
                {
                    names.emplace_back(
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
                }
                sqlite3_finalize(statement);
            }
        }
        sqlite3_close(db);
        return names;
    }

    /** Pixels of the settled picture inside a rectangle of the layout at 200 % whose colour is
        that one (within 6 per channel). */
    static int CountColour(const ShotImage& image, const PluginEditorWindow& window, double x,
                           double y, double w, double h, uint32_t colour)
    {
        const double scale = window.GetWidth() / kPanelWidth;
        int count = 0;
        for (int py = static_cast<int>(y * scale); py < static_cast<int>((y + h) * scale); ++py)
        {
            for (int px = static_cast<int>(x * scale); px < static_cast<int>((x + w) * scale); ++px)
            {
                if (px >= 0 && py >= 0 && px < image.mWidth && py < image.mHeight &&
                    ColoursMatch(image.At(px, py), colour, 6))
                {
                    ++count;
                }
            }
        }
        return count;
    }

    /** The height in pixels of the rows holding light text pixels inside a rectangle of the
        layout at 200 %: the height of the tallest glyphs written there. */
    static int TextHeight(const ShotImage& image, const PluginEditorWindow& window, double x,
                          double y, double w, double h)
    {
        const double scale = window.GetWidth() / kPanelWidth;
        int top = -1;
        int bottom = -1;
        for (int py = static_cast<int>(y * scale); py < static_cast<int>((y + h) * scale); ++py)
        {
            for (int px = static_cast<int>(x * scale); px < static_cast<int>((x + w) * scale); ++px)
            {
                const uint32_t pixel = image.At(px, py);
                const bool light = ((pixel >> 16) & 0xff) > 0xa0 && ((pixel >> 8) & 0xff) > 0xa0;
                if (light)
                {
                    top = top < 0 ? py : top;
                    bottom = py;
                }
            }
        }
        return top < 0 ? 0 : bottom - top + 1;
    }

    /** A library of user banks filled as a host fills it (in the background), then the page
        opened once it is bound; its settled picture, kept as `file` in VELTRANE_SHOT_DIR. */
    std::optional<ShotImage> OpenFilledPage(const PluginEditorWindow& window, const char* file)
    {
        EXPECT_TRUE(ClickAt(window, kBrowseX, kBarY));
        EXPECT_TRUE(WaitFor([&] { return PageShown(window); }));
        // The spinner goes once the catalogue is filled and the page bound.
        PluginEditorWindow::Pump(1500);
        std::optional<ShotImage> picture = Settled(window);
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"); folder != nullptr && picture)
        {
            PluginEditorWindow::WritePng(*picture, std::string(folder) + "/" + file);
        }
        return picture;
    }

    EditorShot mShot;
    PresetData mDefault;
    int mPanelKnobs = 0;
};

/** The page on the host's road: the catalogue filled in the background, as in a host. */
class HostedBrowserPageTest : public HostedBrowserTest
{
protected:
    void SetUp() override
    {
        HostedBrowserTest::SetUp();
        ::setenv("VELTRANE_TEST_BACKGROUND_FILL", "1", 1);
    }

    void TearDown() override { ::unsetenv("VELTRANE_TEST_BACKGROUND_FILL"); }
};

// Places of the filter column at 200 % (veltrane_constants.xml).
constexpr double kFiltersX = 24 + 20;
constexpr double kFiltersW = 560 - 2 * 20;
constexpr double kTypesBottom = kTypesY + 760;
constexpr uint32_t kControl = 0x30343b; // CONTROL: an item's background
constexpr uint32_t kReadout = 0xf5b041; // READOUT: a selected bank, a liked heart

TEST_F(HostedBrowserTest, TheBrowseButtonAndThePresetNameOpenThePageAndEscapeClosesIt)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);

        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        EXPECT_TRUE(WaitFor([&] { return PageShown(window); })) << "Browse opens the page";
        ASSERT_TRUE(mShot.TypeNamedKey("Escape"));
        EXPECT_TRUE(WaitFor([&] { return !PageShown(window); })) << "Escape closes it";

        ASSERT_TRUE(ClickAt(window, kPresetNameX, kBarY));
        EXPECT_TRUE(WaitFor([&] { return PageShown(window); })) << "the preset name opens it";
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        EXPECT_TRUE(WaitFor([&] { return !PageShown(window); })) << "Browse closes it again";
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
            if (const std::optional<ShotImage> picture = Settled(window))
            {
                PluginEditorWindow::WritePng(*picture, std::string(folder) + "/browser_page.png");
            }
        }
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, NamesThatAreNotUtf8ShowInTheTopBarTheListAndTheBanks)
{
    // The catalogue keeps names as their bytes: a bank, presets and a designer whose names are
    // not UTF-8 (one 46 characters longer than its column, one starting with F0 FF) are listed,
    // loaded into the top bar and painted with each broken sequence as U+FFFD. Under
    // AddressSanitizer nothing reads or writes past a JUCE string.
    const std::string bank = "Bank \xF0\xFF";
    const std::string longName = "Bad \xF0\xFF" + std::string(46, 'x');
    const std::vector<std::string> names = {longName,
                                            "\xF0\xFF"
                                            "Default",
                                            "Bad \xE2\x82 cut"};
    for (size_t i = 0; i < names.size(); ++i)
    {
        PresetData preset = mDefault;
        preset.id.name = names[i];
        preset.id.pack = bank;
        preset.id.isFactory = false;
        preset.id.soundDesigner = "Tester \xC3\x28";
        preset.id.type = "Pad";
        preset.id.subtype = "Atmosphere";
        preset.id.comment = "\xFF comment";
        preset.id.characteristics.clear();
        preset.parameters["VerbMix"] = 0.31f + 0.01f * static_cast<float>(i);
        fs::create_directories(UserBank(bank));
        ASSERT_TRUE(PresetData::WritePresetFile(UserBank(bank) / names[i], preset));
    }
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    ASSERT_NE(reverb, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        const std::vector<uint32_t> before = NamePixels(window);
        OpenAndSearch(window, "Bad");
        ASSERT_TRUE(ClickAt(window, kRightX + 300, kListY + 0.5 * kRowHeight));
        EXPECT_TRUE(
            WaitFor([&] { return reverb->getValue() > 0.305f && reverb->getValue() < 0.335f; }))
            << "a row of the bank loads: " << reverb->getValue();
        EXPECT_TRUE(PageShown(window));
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            if (const std::optional<ShotImage> picture = Settled(window))
            {
                PluginEditorWindow::WritePng(*picture,
                                             std::string(folder) + "/browser_invalid_names.png");
            }
        }
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        ASSERT_TRUE(WaitFor([&] { return !PageShown(window); })) << "Browse closes the page";
        const std::vector<uint32_t> after = NamePixels(window);
        ASSERT_FALSE(after.empty());
        EXPECT_NE(after, before) << "the top bar shows the loaded name";
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, ASearchLoadsItsFirstNameHitOnReturnAndARowClickLoadsThatRow)
{
    for (int i = 1; i <= 10; ++i)
    {
        ASSERT_TRUE(WriteUserPreset("Bank A", "Pad A" + std::to_string(i), "Pad", "Atmosphere",
                                    0.01f * static_cast<float>(i)));
        ASSERT_TRUE(WriteUserPreset("Bank B", "Lead B" + std::to_string(i), "Strings",
                                    "Bowed Strings", 0.5f + 0.01f * static_cast<float>(i)));
    }
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* violin = ParameterNamed(*instance, "Violin");
    juce::AudioProcessorParameter* viola = ParameterNamed(*instance, "Viola");
    juce::AudioProcessorParameter* ensemble = ParameterNamed(*instance, "Ensemble");
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    ASSERT_TRUE(violin != nullptr && viola != nullptr && ensemble != nullptr && reverb != nullptr);
    ASSERT_GT(violin->getValue(), 0.5f) << "the default sound has the violins";
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        // "Viol": "Chamber Violas" and "Violin Section" by name, "Small Room" by its comment.
        OpenAndSearch(window, "Viol");
        ASSERT_TRUE(mShot.TypeNamedKey("Return"));
        EXPECT_TRUE(WaitFor([&] { return violin->getValue() < 0.5f && viola->getValue() > 0.5f; }))
            << "Return loads the first row, Chamber Violas";
        EXPECT_LT(ensemble->getValue(), 0.5f);
        EXPECT_NEAR(reverb->getValue(), 0.1f, 0.001f);

        // The second row is the other name hit: Violin Section.
        ASSERT_TRUE(ClickAt(window, kRightX + 300, kListY + 1.5 * kRowHeight));
        EXPECT_TRUE(WaitFor([&] { return violin->getValue() > 0.5f && viola->getValue() < 0.5f; }))
            << "a row click loads that row, Violin Section";
        EXPECT_GT(ensemble->getValue(), 0.5f);
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        ASSERT_TRUE(WaitFor([&] { return !PageShown(window); })) << "Browse closes the page";
    }
    {
        // A fresh page: a user preset found by its name loads with its own reverb mix.
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        OpenAndSearch(window, "Pad A7");
        ASSERT_TRUE(mShot.TypeNamedKey("Return"));
        EXPECT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.07f) < 0.001f; }))
            << reverb->getValue();
    }
    instance.reset();
}

// The playlists under their tab (the fourth), their New button, and the open playlist's rows
// beside them, at 200 %.
constexpr double kPlaylistsTabX = kRightX + 3 * (170 + 16) + 85;
constexpr double kPlaylistsX = kRightX + 3 * (170 + 16);
constexpr double kNewPlaylistX = kPlaylistsX + 440 - 20 - 75;
constexpr double kNewPlaylistY = kTopHeight + 12 + 44 + 4 + 10 + 18;
constexpr double kPlaylistRowsY = kTopHeight + 12 + 44 + 4 + 10 + 32 + 20;
// The Ok of the name popup, centred on the editor.
constexpr double kNewPopupOkX = 2 * 727;
constexpr double kNewPopupOkY = 2 * 402;
constexpr double kNewPopupEntryX = 2 * 600;
constexpr double kNewPopupEntryY = 2 * 349;
constexpr double kPlaylistEditorY = kListY - 56 + 20 + 2 * 40 + 12;

TEST_F(HostedBrowserTest, TwoNewPlaylistsTakeADraggedResultAndTheOpenPlaylistsRowLoadsIt)
{
    for (int i = 1; i <= 3; ++i)
    {
        ASSERT_TRUE(WriteUserPreset("Bank A", "Pad A" + std::to_string(i), "Pad", "Atmosphere",
                                    0.01f * static_cast<float>(i)));
    }
    const fs::path folder = mDataRoot.Path() / "Kestavo/veltrane_vst3/preset/Veltrane V2/Playlists";
    const auto filesIn = [](const fs::path& playlist)
    {
        std::vector<std::string> files;
        std::error_code error;
        for (fs::recursive_directory_iterator it(playlist, error), end; !error && it != end;
             it.increment(error))
        {
            if (it->is_regular_file())
            {
                files.push_back(it->path().filename().string());
            }
        }
        return files;
    };
    const auto shoot = [this](const PluginEditorWindow& window, const std::string& name)
    {
        const std::optional<ShotImage> image = Settled(window);
        if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"); shots != nullptr && image)
        {
            PluginEditorWindow::WritePng(*image, std::string(shots) + "/" + name + ".png");
        }
    };
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    ASSERT_NE(reverb, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        OpenAndSearch(window, "Pad A");
        ASSERT_TRUE(ClickAt(window, kPlaylistsTabX, kSearchY));
        // Twice New, the proposed name taken once with Return in the clicked entry, once with
        // the popup's Ok; each makes one playlist.
        const auto playlists = [&folder]
        {
            std::size_t count = 0;
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                count += entry.is_directory() ? 1 : 0;
            return count;
        };
        for (const std::string name : {"Playlist 1", "Playlist 2"})
        {
            ASSERT_TRUE(ClickAt(window, kNewPlaylistX, kNewPlaylistY));
            PluginEditorWindow::Pump(300);
            shoot(window, "playlists_new_popup");
            if (name == "Playlist 1")
            {
                ASSERT_TRUE(ClickAt(window, kNewPopupEntryX, kNewPopupEntryY));
                ASSERT_TRUE(mShot.TypeNamedKey("Return"));
            }
            else
            {
                ASSERT_TRUE(ClickAt(window, kNewPopupOkX, kNewPopupOkY));
            }
            ASSERT_TRUE(WaitFor([&] { return fs::is_directory(folder / name); })) << name;
            PluginEditorWindow::Pump(300);
            EXPECT_EQ(playlists(), name == "Playlist 1" ? 1U : 2U) << name;
        }
        shoot(window, "playlists_made");
        const std::size_t first = filesIn(folder / "Playlist 1").size();
        const std::size_t second = filesIn(folder / "Playlist 2").size();

        // The second result, Pad A2, where neither the menu nor the open playlist covers the
        // list, dragged onto the second playlist's row and resting there a while.
        const double scale = window.GetWidth() / kPanelWidth;
        const auto at = [scale](double v) { return static_cast<int>(v * scale); };
        const double fromX = kPlaylistsX + 150;
        const double fromY = kListY + 1.5 * kRowHeight;
        const double toX = kPlaylistsX + 200;
        const double toY = kPlaylistRowsY + 1.5 * 48;
        ASSERT_TRUE(mShot.MovePointer(at(fromX), at(fromY)));
        PluginEditorWindow::Pump(100);
        ASSERT_TRUE(mShot.PressButton(1, true));
        for (int step = 1; step <= 20; ++step)
        {
            ASSERT_TRUE(mShot.MovePointer(at(fromX + (toX - fromX) * step / 20.0),
                                          at(fromY + (toY - fromY) * step / 20.0)));
            PluginEditorWindow::Pump(30);
        }
        PluginEditorWindow::Pump(600);
        ASSERT_TRUE(mShot.PressButton(1, false));
        EXPECT_TRUE(WaitFor([&] { return filesIn(folder / "Playlist 2").size() > second; }))
            << "the dropped preset is in the second playlist";
        EXPECT_EQ(filesIn(folder / "Playlist 1").size(), first);
        shoot(window, "playlists_dropped");

        // The second playlist open beside the menu: its song, then the dropped preset, whose
        // click loads it.
        ASSERT_TRUE(ClickAt(window, toX, toY));
        PluginEditorWindow::Pump(300);
        shoot(window, "playlists_open");
        ASSERT_TRUE(ClickAt(window, kRightX + 200, kPlaylistEditorY + 1.5 * 48));
        EXPECT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.02f) < 0.001f; }))
            << reverb->getValue();
        shoot(window, "playlists_loaded");
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, TheInfoPanelRenamesTheLoadedUserPreset)
{
    ASSERT_TRUE(WriteUserPreset("Bank A", "Pad A1", "Pad", "Atmosphere", 0.25f));
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    ASSERT_NE(reverb, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        OpenAndSearch(window, "Pad A1");
        ASSERT_TRUE(ClickAt(window, kRightX + 300, kListY + 0.5 * kRowHeight));
        ASSERT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.25f) < 0.001f; }))
            << "the user preset is loaded: " << reverb->getValue();
        PluginEditorWindow::Pump(300);

        // Its name in the panel, a letter more, Return: the file and its row take the name.
        ASSERT_TRUE(ClickAt(window, kInfoNameX, kInfoNameY));
        ASSERT_TRUE(mShot.TypeNamedKey("End"));
        ASSERT_TRUE(mShot.TypeText("X"));
        ASSERT_TRUE(mShot.TypeNamedKey("Return"));
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            if (const std::optional<ShotImage> picture = Settled(window))
            {
                PluginEditorWindow::WritePng(*picture, std::string(folder) + "/browser_info.png");
            }
        }
        const fs::path bank = UserBank("Bank A");
        EXPECT_TRUE(WaitFor([&] { return fs::exists(bank / "Pad A1X"); }))
            << "the preset file is renamed";
        EXPECT_FALSE(fs::exists(bank / "Pad A1"));
        EXPECT_EQ(NamesInFolder(bank), std::vector<std::string>{"Pad A1X"});
        PresetData renamed;
        ASSERT_TRUE(PresetData::ReadPresetFile(bank / "Pad A1X", renamed, 0));
        EXPECT_EQ(renamed.id.name, "Pad A1X");
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, TheHeartOfARowLikesItsPresetAndTheLikedTabListsExactlyThat)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    ASSERT_NE(reverb, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        OpenAndSearch(window, "Cathedral");
        EXPECT_EQ(FavoriteInCatalogue("Cathedral"), 0);
        // The heart sits in the first column's indent of the row, which scales with the list.
        ASSERT_TRUE(ClickAt(window, kRightX + 30, kListY + 0.5 * kRowHeight));
        EXPECT_TRUE(WaitFor([&] { return FavoriteInCatalogue("Cathedral") == 1; }));

        // The liked tab with no search: only Cathedral, which the first row then loads.
        ASSERT_TRUE(ClickAt(window, kClearX, kSearchY));
        ASSERT_TRUE(ClickAt(window, kLikedTabX, kSearchY));
        PluginEditorWindow::Pump(300);
        ASSERT_TRUE(ClickAt(window, kRightX + 300, kListY + 0.5 * kRowHeight));
        EXPECT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.8f) < 0.001f; }))
            << "the liked tab's first row is Cathedral: " << reverb->getValue();
        ASSERT_TRUE(ClickAt(window, kAllTabX, kSearchY));
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, ATypeClickLeavesItsRowsAndTheFirstLoadsABass)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* split = ParameterNamed(*instance, "Split");
    juce::AudioProcessorParameter* contrabass = ParameterNamed(*instance, "Contrabass");
    ASSERT_TRUE(split != nullptr && contrabass != nullptr);
    ASSERT_LT(split->getValue(), 0.5f);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        ASSERT_TRUE(WaitFor([&] { return PageShown(window); }));
        // "Bass", the first type of the factory catalogue: both its presets split the keyboard.
        ASSERT_TRUE(ClickAt(window, 24 + 20 + 100, kTypesY + 20));
        PluginEditorWindow::Pump(300);
        ASSERT_TRUE(ClickAt(window, kRightX + 300, kListY + 0.5 * kRowHeight));
        EXPECT_TRUE(WaitFor([&] { return split->getValue() > 0.5f; }));
        EXPECT_GT(contrabass->getValue(), 0.5f);
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, FiveThousandPresetsAreSearchedAndOneOfThemLoads)
{
    // Fifty user banks of a hundred presets, each its own reverb mix.
    constexpr int kPresets = 5000;
    for (int i = 0; i < kPresets; ++i)
    {
        ASSERT_TRUE(WriteUserPreset("Bank " + std::to_string(i / 100), "Gen " + std::to_string(i),
                                    i % 2 == 0 ? "Pad" : "Strings",
                                    i % 2 == 0 ? "Atmosphere" : "Bowed Strings",
                                    static_cast<float>(i) / kPresets));
    }
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    ASSERT_NE(reverb, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        const auto opened = std::chrono::steady_clock::now();
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        ASSERT_TRUE(WaitFor([&] { return PageShown(window); }));
        const auto shown = std::chrono::steady_clock::now();
        ASSERT_TRUE(ClickAt(window, 24 + 20 + 100, kTypesY + 20));
        ASSERT_TRUE(Settled(window).has_value());
        const auto typed = std::chrono::steady_clock::now();
        // Measured, not asserted: the machine's load decides these.
        std::cout << "[ measure ] 5000 presets: page open to settled "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(shown - opened).count()
                  << " ms, type click to settled "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(typed - shown).count()
                  << " ms\n";
        ASSERT_TRUE(ClickAt(window, 24 + 20 + 100, kTypesY + 20)); // the type off again
        ASSERT_TRUE(ClickAt(window, kSearchX, kSearchY));
        ASSERT_TRUE(mShot.TypeText("Gen 4321"));
        PluginEditorWindow::Pump(800);
        ASSERT_TRUE(mShot.TypeNamedKey("Return"));
        EXPECT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.8642f) < 0.001f; }))
            << reverb->getValue();
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, AfterTenEditorsThePageStillFiltersAndLoads)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    ASSERT_NE(reverb, nullptr);
    for (int i = 0; i < 10; ++i)
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        PluginEditorWindow::Pump(100);
    }
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        OpenAndSearch(window, "Cathedral");
        ASSERT_TRUE(mShot.TypeNamedKey("Return"));
        EXPECT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.8f) < 0.001f; }))
            << reverb->getValue();
    }
    instance.reset();
}

// The factory presets in the page's order (by name) with their reverb mix: Cathedral 0.8, Chamber
// Violas 0.1, Deep Bass and Pizzicato Bass (the "Bass" type, both split the keyboard), Default
// 0.25, Dry Ensemble 0 (the only one).
TEST_F(HostedBrowserTest, TheToolbarStepsFromTheDefaultAndFromWhatTheHostOrThePageMadeCurrent)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    juce::AudioProcessorParameter* split = ParameterNamed(*instance, "Split");
    ASSERT_TRUE(reverb != nullptr && split != nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        const std::vector<uint32_t> defaultName = NamePixels(window);
        ASSERT_FALSE(defaultName.empty());
        EXPECT_NEAR(reverb->getValue(), 0.25f, 0.001f);

        // Next: the result after Default in the page's order.
        Step(window, *instance, kNextX);
        EXPECT_NEAR(reverb->getValue(), 0.0f, 0.001f) << "Dry Ensemble";
        EXPECT_NE(NamePixels(window), defaultName);
        // Previous goes back to Default, which the button shows as it did when opened.
        Step(window, *instance, kPreviousX);
        EXPECT_NEAR(reverb->getValue(), 0.25f, 0.001f);
        EXPECT_LT(split->getValue(), 0.5f);
        EXPECT_EQ(NamePixels(window), defaultName);
        Step(window, *instance, kPreviousX);
        EXPECT_GT(split->getValue(), 0.5f) << "Deep Bass, before Default";

        // A load from the page: Cathedral, then the search cleared and the page closed.
        OpenAndSearch(window, "Cathedral");
        ASSERT_TRUE(mShot.TypeNamedKey("Return"));
        ASSERT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.8f) < 0.001f; }));
        ASSERT_TRUE(ClickAt(window, kClearX, kSearchY));
        PluginEditorWindow::Pump(300);
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        ASSERT_TRUE(WaitFor([&] { return !PageShown(window); }));
        const std::vector<uint32_t> cathedralName = NamePixels(window);
        EXPECT_NE(cathedralName, defaultName);
        juce::MemoryBlock cathedralState;
        instance->getStateInformation(cathedralState);
        Step(window, *instance, kNextX);
        EXPECT_NEAR(reverb->getValue(), 0.1f, 0.001f) << "Chamber Violas, after Cathedral";

        // The host restores the state it kept: the button shows Cathedral and steps from it.
        instance->setStateInformation(cathedralState.getData(),
                                      static_cast<int>(cathedralState.getSize()));
        ASSERT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.8f) < 0.001f; }));
        PluginEditorWindow::Pump(300);
        EXPECT_EQ(NamePixels(window), cathedralName);
        Step(window, *instance, kNextX);
        EXPECT_NEAR(reverb->getValue(), 0.1f, 0.001f) << "Chamber Violas, after Cathedral";
        Step(window, *instance, kPreviousX);
        EXPECT_NEAR(reverb->getValue(), 0.8f, 0.001f) << "back to Cathedral";
        EXPECT_EQ(NamePixels(window), cathedralName);
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            if (const std::optional<ShotImage> picture = Settled(window))
            {
                PluginEditorWindow::WritePng(*picture, std::string(folder) + "/toolbar_steps.png");
            }
        }
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, WithATypeSelectedInThePageTheToolbarStepsThroughThatTypesRowsOnly)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* split = ParameterNamed(*instance, "Split");
    ASSERT_NE(split, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        ASSERT_TRUE(WaitFor([&] { return PageShown(window); }));
        // "Bass", the first type: Deep Bass and Pizzicato Bass, both split the keyboard.
        ASSERT_TRUE(ClickAt(window, 24 + 20 + 100, kTypesY + 20));
        PluginEditorWindow::Pump(300);
        ASSERT_TRUE(ClickAt(window, kRightX + 300, kListY + 0.5 * kRowHeight));
        ASSERT_TRUE(WaitFor([&] { return split->getValue() > 0.5f; }));
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        ASSERT_TRUE(WaitFor([&] { return !PageShown(window); }));
        const std::vector<float> first = Sound(*instance);
        const std::vector<float> second = Step(window, *instance, kNextX);
        EXPECT_GT(split->getValue(), 0.5f);
        EXPECT_EQ(Step(window, *instance, kNextX), first) << "two rows: it wraps";
        EXPECT_EQ(Step(window, *instance, kPreviousX), second);
        EXPECT_EQ(Step(window, *instance, kPreviousX), first);
        EXPECT_GT(split->getValue(), 0.5f);
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, TheHeartAndCtrlLLikeTheCurrentPresetInItsFileAndItsRow)
{
    ASSERT_TRUE(WriteUserPreset("Mine", "Liked Pad", "Pad", "Atmosphere", 0.42f));
    const std::string file = (UserBank("Mine") / "Liked Pad").string();
    const auto likedInFile = [&file]
    {
        Kestavo::JuceKestavoLib::PresetDataId id;
        return PresetData::ReadPresetId(file, id, 0) && id.isFavorite;
    };
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    ASSERT_NE(reverb, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        OpenAndSearch(window, "Liked Pad");
        ASSERT_TRUE(mShot.TypeNamedKey("Return"));
        ASSERT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.42f) < 0.001f; }));
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        ASSERT_TRUE(WaitFor([&] { return !PageShown(window); }));
        ASSERT_EQ(FavoriteInCatalogue("Liked Pad"), 0);
        ASSERT_FALSE(likedInFile());

        ASSERT_TRUE(ClickAt(window, kHeartX, kBarY));
        EXPECT_TRUE(WaitFor([&] { return FavoriteInCatalogue("Liked Pad") == 1; }));
        EXPECT_TRUE(likedInFile());
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            if (const std::optional<ShotImage> picture = Settled(window))
            {
                PluginEditorWindow::WritePng(*picture, std::string(folder) + "/toolbar_liked.png");
            }
        }
        // Ctrl+L (keycodes of the server's default keymap: 37 Control_L, 46 "l") likes it no
        // more.
        ASSERT_TRUE(mShot.PressKey(37, true));
        ASSERT_TRUE(mShot.TypeKey(46));
        ASSERT_TRUE(mShot.PressKey(37, false));
        EXPECT_TRUE(WaitFor([&] { return FavoriteInCatalogue("Liked Pad") == 0; }));
        EXPECT_FALSE(likedInFile());
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, ARightClickOnAUserBankOpensItsMenuAndOnTheFactoryBankNone)
{
    // The list shows "Aaa Probe", then "Factory".
    ASSERT_TRUE(WriteUserPreset("Aaa Probe", "Probe Pad", "Pad", "Atmosphere", 0.3f));
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
        ASSERT_TRUE(WaitFor([&] { return PageShown(window); }));
        const double scale = window.GetWidth() / kPanelWidth;
        // The banks and what lies below them, where a menu opens.
        const auto below = [&]
        {
            mShot.MovePointer(10, 10);
            PluginEditorWindow::Pump(300);
            return mShot.GrabWhenStable(0, static_cast<int>(kBanksY * scale), window.GetWidth(),
                                        static_cast<int>(300 * scale),
                                        [](int32_t ms) { PluginEditorWindow::Pump(ms); });
        };
        const std::optional<ShotImage> before = below();
        ASSERT_TRUE(before.has_value());
        const auto rightClick = [&](double x)
        {
            const bool clicked = mShot.Click(static_cast<int>(x * scale),
                                             static_cast<int>((kBanksY + 24) * scale), 3);
            PluginEditorWindow::Pump(400);
            return clicked;
        };

        ASSERT_TRUE(rightClick(kSecondBankX));
        const std::optional<ShotImage> factory = below();
        ASSERT_TRUE(factory.has_value());
        EXPECT_TRUE(*factory == *before) << "the factory bank opens no menu";

        ASSERT_TRUE(rightClick(kFirstBankX));
        const std::optional<ShotImage> menu = below();
        ASSERT_TRUE(menu.has_value());
        EXPECT_FALSE(*menu == *before) << "the user bank's menu shows below it";
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            PluginEditorWindow::WritePng(*menu, std::string(folder) + "/browser_bank_menu.png");
        }
        ASSERT_TRUE(mShot.TypeNamedKey("Escape"));
        PluginEditorWindow::Pump(300);
        const std::optional<ShotImage> closed = below();
        ASSERT_TRUE(closed.has_value());
        EXPECT_TRUE(*closed == *before) << "Escape closes the menu";
    }
    instance.reset();
}

TEST_F(HostedBrowserPageTest, ThirteenTypesAndFiftyBanksEachScrollInTheirPlace)
{
    constexpr const char* kTypeNames[] = {
        "Pad",   "Lead",     "Bass",  "Strings", "Brass & Winds", "Keys",          "Organ",
        "Piano", "Sequence", "Vocal", "Drums",   "SFX",           "Electric Piano"};
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_TRUE(WriteUserPreset("Bank " + std::to_string(100 + i / 2),
                                    "Gen " + std::to_string(i), kTypeNames[i % 13], "", 0.3f));
    }
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        const std::optional<ShotImage> page = OpenFilledPage(window, "browser_13types_50banks.png");
        ASSERT_TRUE(page.has_value());
        // Between the types' place and the banks: the BANKS title, no type tile.
        // (Before, the tiles of the last types covered all of it.)
        EXPECT_LT(CountColour(*page, window, kFiltersX, kTypesBottom + 6, kFiltersW,
                              kBanksY - kTypesBottom - 12, kControl),
                  50)
            << "the types stay inside their place";
        // The banks paint their items, their names at the page's label size (12 px at 100 %,
        // 9 px at 75 %: the tallest glyphs about three quarters of it).
        EXPECT_GT(CountColour(*page, window, kFiltersX, kBanksY, kFiltersW, 48, kControl), 500);
        const double scale = window.GetWidth() / kPanelWidth;
        EXPECT_GE(TextHeight(*page, window, kFiltersX, kBanksY, kBankItemWidth, 48),
                  static_cast<int>(24 * scale * 0.65))
            << "the banks' names";
        EXPECT_GE(TextHeight(*page, window, kFiltersX, kTypesY, kFiltersW, 60),
                  static_cast<int>(24 * scale * 0.65))
            << "the first type's name";

        // The wheel over the types scrolls them and leaves the banks where they are.
        mShot.MovePointer(static_cast<int>((kFiltersX + 200) * scale),
                          static_cast<int>((kTypesY + 300) * scale));
        for (int i = 0; i < 8; ++i)
        {
            ASSERT_TRUE(mShot.Click(static_cast<int>((kFiltersX + 200) * scale),
                                    static_cast<int>((kTypesY + 300) * scale), 5));
        }
        PluginEditorWindow::Pump(300);
        const std::optional<ShotImage> scrolled = Settled(window);
        ASSERT_TRUE(scrolled.has_value());
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            PluginEditorWindow::WritePng(*scrolled,
                                         std::string(folder) + "/browser_13types_scrolled.png");
        }
        int changed = 0;
        int banksChanged = 0;
        for (int y = static_cast<int>(kTypesY * scale); y < static_cast<int>(kTypesBottom * scale);
             ++y)
        {
            for (int x = static_cast<int>(kFiltersX * scale);
                 x < static_cast<int>((kFiltersX + kFiltersW) * scale); ++x)
            {
                changed += page->At(x, y) != scrolled->At(x, y) ? 1 : 0;
            }
        }
        for (int y = static_cast<int>(kBanksY * scale);
             y < static_cast<int>((kBanksY + 120) * scale); ++y)
        {
            for (int x = static_cast<int>(kFiltersX * scale);
                 x < static_cast<int>((kFiltersX + kFiltersW) * scale); ++x)
            {
                banksChanged += page->At(x, y) != scrolled->At(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(changed, 1000) << "the types scrolled";
        EXPECT_EQ(banksChanged, 0) << "the banks did not move";

        // A click where the banks are selects a bank, not a type.
        ASSERT_TRUE(ClickAt(window, kFirstBankX, kBanksY + 24));
        PluginEditorWindow::Pump(300);
        const std::optional<ShotImage> chosen = Settled(window);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_GT(CountColour(*chosen, window, kFiltersX, kBanksY, kFiltersW, 48, kReadout), 500)
            << "the first bank is selected";
    }
    instance.reset();
}

TEST_F(HostedBrowserPageTest, SixUserBanksAreAllListedAndOfferTheirMenu)
{
    for (int bank = 0; bank < 6; ++bank)
    {
        for (int i = 0; i < 4; ++i)
        {
            ASSERT_TRUE(WriteUserPreset("Aaa Bank " + std::to_string(bank),
                                        "Small " + std::to_string(bank * 4 + i), "Pad",
                                        "Atmosphere", 0.3f));
        }
    }
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        const std::optional<ShotImage> page = OpenFilledPage(window, "browser_6banks.png");
        ASSERT_TRUE(page.has_value());
        const double half = kBankItemWidth;
        // Both columns of the first row paint a bank with its name.
        for (const double x : {kFiltersX, kFiltersX + half + 8})
        {
            EXPECT_GT(CountColour(*page, window, x, kBanksY, half, 48, kControl), 300) << x;
            EXPECT_GT(TextHeight(*page, window, x, kBanksY, half, 48), 0) << x;
        }
        // A designer is listed too.
        EXPECT_GT(
            CountColour(*page, window, kFiltersX, kBanksY + 120 + 56, kFiltersW, 48, kControl),
            300);
        // The right click on a user bank opens its menu over what lies below it.
        const double scale = window.GetWidth() / kPanelWidth;
        const auto below = [&]
        {
            mShot.MovePointer(10, 10);
            PluginEditorWindow::Pump(300);
            return mShot.GrabWhenStable(0, static_cast<int>(kBanksY * scale), window.GetWidth(),
                                        static_cast<int>(300 * scale),
                                        [](int32_t ms) { PluginEditorWindow::Pump(ms); });
        };
        const std::optional<ShotImage> before = below();
        ASSERT_TRUE(before.has_value());
        ASSERT_TRUE(mShot.Click(static_cast<int>(kFirstBankX * scale),
                                static_cast<int>((kBanksY + 24) * scale), 3));
        PluginEditorWindow::Pump(400);
        const std::optional<ShotImage> menu = below();
        ASSERT_TRUE(menu.has_value());
        EXPECT_FALSE(*menu == *before) << "the bank's menu shows";
        ASSERT_TRUE(mShot.TypeNamedKey("Escape"));
        PluginEditorWindow::Pump(300);
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, ALikedPresetLoadedFromThePageLightsTheHeartAndAnotherPutsItOut)
{
    PresetData liked = mDefault;
    liked.id.name = "Loved Pad";
    liked.id.pack = "Mine";
    liked.id.isFactory = false;
    liked.id.isFavorite = true;
    liked.id.soundDesigner = "Tester";
    liked.id.characteristics.clear();
    liked.parameters["VerbMix"] = 0.61f;
    fs::create_directories(UserBank("Mine"));
    ASSERT_TRUE(PresetData::WritePresetFile(UserBank("Mine") / "Loved Pad", liked));
    ASSERT_TRUE(WriteUserPreset("Mine", "Plain Pad", "Pad", "Atmosphere", 0.62f));
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    ASSERT_NE(reverb, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        const auto heartLit = [&]
        {
            const std::optional<ShotImage> picture = Settled(window);
            return picture.has_value() &&
                   CountColour(*picture, window, kHeartX - 22, kBarTop, 44, 44, kReadout) > 20;
        };
        ASSERT_FALSE(heartLit()) << "the default preset is not liked";
        OpenAndSearch(window, "Loved Pad");
        ASSERT_TRUE(mShot.TypeNamedKey("Return"));
        ASSERT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.61f) < 0.001f; }));
        EXPECT_TRUE(WaitFor(heartLit)) << "the heart follows the liked preset";
        // The page is still open: a new search in it.
        ASSERT_TRUE(ClickAt(window, kClearX, kSearchY));
        PluginEditorWindow::Pump(300);
        ASSERT_TRUE(ClickAt(window, kSearchX, kSearchY));
        ASSERT_TRUE(mShot.TypeText("Plain Pad"));
        PluginEditorWindow::Pump(800);
        ASSERT_TRUE(mShot.TypeNamedKey("Return"));
        ASSERT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.62f) < 0.001f; }));
        EXPECT_TRUE(WaitFor([&] { return !heartLit(); })) << "and the one that is not";
    }
    instance.reset();
}

TEST_F(HostedBrowserTest, AnInfoPanelEditEndedByAClickElsewhereIsSaved)
{
    ASSERT_TRUE(WriteUserPreset("Bank A", "Pad A1", "Pad", "Atmosphere", 0.25f));
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    juce::AudioProcessorParameter* reverb = ParameterNamed(*instance, "Reverb Mix");
    ASSERT_NE(reverb, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        OpenAndSearch(window, "Pad A1");
        ASSERT_TRUE(ClickAt(window, kRightX + 300, kListY + 0.5 * kRowHeight));
        ASSERT_TRUE(WaitFor([&] { return std::abs(reverb->getValue() - 0.25f) < 0.001f; }));
        PluginEditorWindow::Pump(300);
        // A letter more in the name, then a click on the panel's title: no Return.
        ASSERT_TRUE(ClickAt(window, kInfoNameX, kInfoNameY));
        ASSERT_TRUE(mShot.TypeNamedKey("End"));
        ASSERT_TRUE(mShot.TypeText("Y"));
        PluginEditorWindow::Pump(200);
        ASSERT_TRUE(ClickAt(window, kInfoX + 200, kInfoNameY - 64 - 22 + 20));
        const fs::path bank = UserBank("Bank A");
        EXPECT_TRUE(WaitFor([&] { return fs::exists(bank / "Pad A1Y"); }))
            << "the edit ended by the click is saved";
        EXPECT_FALSE(fs::exists(bank / "Pad A1"));
        EXPECT_EQ(NamesInFolder(bank), std::vector<std::string>{"Pad A1Y"});
    }
    instance.reset();
}

TEST_F(HostedBrowserPageTest, TypeTilesTakeTheFirstClickAsSoonAsThePageShows)
{
    std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
    ASSERT_NE(instance, nullptr);
    {
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
        constexpr uint32_t kSelectedTile = 0x3b4048; // MENU_ACTIVE: a selected type's tile
        int taken = 0;
        for (int round = 0; round < 4; ++round)
        {
            // Browse, and at once (the page's first moments) a tile: it is selected.
            ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
            const double tileY = kTypesY + 20 + (round % 3) * kTypeItem;
            ASSERT_TRUE(ClickAt(window, kFiltersX + 300, tileY));
            const std::optional<ShotImage> picture = Settled(window);
            ASSERT_TRUE(picture.has_value());
            const bool selected = CountColour(*picture, window, kFiltersX + 200, tileY - 10, 200,
                                              40, kSelectedTile) > 200;
            taken += selected ? 1 : 0;
            if (selected)
            {
                ASSERT_TRUE(ClickAt(window, kFiltersX + 300, tileY)); // off again
            }
            ASSERT_TRUE(mShot.TypeNamedKey("Escape"));
            ASSERT_TRUE(WaitFor([&] { return !PageShown(window); }));
        }
        EXPECT_EQ(taken, 4) << "every first click took";
    }
    instance.reset();
}

TEST_F(HostedBrowserPageTest, TheFirstClickOnBrowseWhileALargeLibraryFillsOpensThePage)
{
    // `veltrane-preset library-bench`'s 5 000 presets; each round a fresh start of the
    // catalogue (none left by the round before) filled in the background, and Browse clicked
    // as soon as the panel shows, while the fill runs.
    const fs::path presets = mDataRoot.Path() / "Kestavo/veltrane_vst3/preset";
    const Kestavo::TestSupport::ToolRun run = Kestavo::TestSupport::RunTool(
        VELTRANE_PRESET_TOOL, "library-bench '" + presets.string() + "' --presets 5000 --types 13",
        600);
    ASSERT_EQ(run.mStatus, 0) << run.mOutput;
    {
        // The panel's picture, once, to tell the page from it.
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
        ASSERT_NE(instance, nullptr);
        PluginEditorWindow window(*instance);
        ASSERT_TRUE(window.IsOpen());
        RememberPanel(window);
    }
    constexpr int kRounds = 4;
    int opened = 0;
    int clickedWhileFilling = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        fs::remove(presets / "db.db3");
        std::unique_ptr<juce::AudioPluginInstance> instance = CreateInstance(FindPlugin());
        ASSERT_NE(instance, nullptr);
        {
            PluginEditorWindow window(*instance);
            ASSERT_TRUE(window.IsOpen());
            // The window's first events, and no more: on an idle machine the fill of 5 000
            // presets ends within a few hundred milliseconds of the start.
            PluginEditorWindow::Pump(20);
            const bool filling = FillRunning();
            ASSERT_TRUE(ClickAt(window, kBrowseX, kBarY));
            const bool shown = WaitFor([&] { return PageShown(window); });
            EXPECT_TRUE(shown) << "the first click on Browse opens the page";
            opened += shown ? 1 : 0;
            clickedWhileFilling += filling ? 1 : 0;
        }
        instance.reset();
    }
    EXPECT_EQ(opened, kRounds);
    EXPECT_GT(clickedWhileFilling, 0) << "a click came while the catalogue filled";
}
} // namespace
} // namespace Veltrane::HostTest
