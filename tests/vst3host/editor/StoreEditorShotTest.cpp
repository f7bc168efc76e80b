// The shipped editor with the pack store switched on by a private store.json that names the
// test's own HTTPS content service (a CA made for the run, tests/support/store_server.py on
// 127.0.0.1): veltrane-render --editor-shot with real clicks and keys walks the store's home
// page, its search, a pack's page with its presets, the cart and the closing of the store. Each
// step is a picture checked by its pixels in named areas; without store.json the editor is as
// before.
#include "../Vst3HostFixture.h"
#include "BuildPath.h"
#include "OwnXServer.h"
#include "PresetsRootBuilder.h"
#include "StoreServer.h"
#include "ToolRun.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Veltrane::HostTest
{
namespace
{
namespace fs = std::filesystem;
using Json = nlohmann::json;

/** Editor pixels at 100 %: the top bar's Store button, the first pack row's name, the search
    field, the pack page's action button and the cart button. */
constexpr const char* kStore = "--click 291,24";
constexpr const char* kFirstPack = "--click 290,121";
constexpr const char* kSearch = "--click 400,65";
constexpr const char* kPackAction = "--click 1112,135";
constexpr const char* kCart = "--click 1176,64";

/** The packs served, newest (highest id) first on the home page; their icons are plain. */
struct ServedPack
{
    std::int32_t mId;
    const char* mName;
    const char* mPrice;
    std::uint32_t mColour;
    /** The catalogue names an icon of the pack. */
    bool mIcon = true;
    bool mFree = false;
};

const std::vector<ServedPack> kPacks = {{201, "Silver Bows", "9.99", 0xC8783C},
                                        {202, "Velvet Ensemble", "7.50", 0x5AA0D2},
                                        {203, "Brass Machine", "14.00", 0xBE6EB4}};

/** The pack rows' icons, first row at the top. */
constexpr int kIconX = 213;
constexpr int kRowIconY[] = {139, 209, 279};

struct Area
{
    int mLeft, mTop, mRight, mBottom; // inclusive
};

class StoreEditorShotTest : public Vst3HostTest
{
protected:
    void SetUp() override
    {
        Vst3HostTest::SetUp();
        fs::create_directories(mServed);
    }

    /** The icon: a PNG of one colour, made by JUCE. */
    void WriteIcon(const ServedPack& pack) const
    {
        juce::Image image(juce::Image::RGB, 96, 96, false);
        image.clear(image.getBounds(), juce::Colour(0xFF000000u | pack.mColour));
        juce::File file(ToHostPath((mServed / (std::to_string(pack.mId) + ".png")).string()));
        file.deleteFile();
        juce::FileOutputStream stream(file);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, stream));
    }

    /** The pack's presets as the service's "presets" component: a preview of two presets with
        comments, zipped by python3's zipfile. Gives the catalogue's reference to it. */
    Json PresetsComponent(const ServedPack& pack, const std::string& url)
    {
        const fs::path folder = mDataRoot.Path() / "pack-sources" / pack.mName;
        Kestavo::TestSupport::PresetsRootBuilder presets(folder / "Presets");
        for (const char* name : {"Bright Bow", "Dark Bow"})
        {
            auto preset =
                Kestavo::TestSupport::PresetsRootBuilder::MakePreset(name, pack.mName, true);
            preset.id.productIds = {pack.mId};
            preset.id.comment = std::string("Comment of ") + name;
            presets.Write(std::string("Veltrane V2/Factory/") + pack.mName + "/" + name, preset);
        }
        presets.WriteText(std::string(pack.mName) + ".json",
                          R"({"is_preview":true,"version":"1"})");
        const std::string zip = (mServed / (std::to_string(pack.mId) + "-presets.zip")).string();
        const auto run = Kestavo::TestSupport::RunTool(
            "python3",
            "-c \"import hashlib, os, sys, zipfile\n"
            "src, out = sys.argv[1], sys.argv[2]\n"
            "with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:\n"
            "    for d, _, names in sorted(os.walk(src)):\n"
            "        for n in sorted(names):\n"
            "            p = os.path.join(d, n)\n"
            "            z.write(p, os.path.relpath(p, src))\n"
            "data = open(out, 'rb').read()\n"
            "size = sum(i.file_size for i in zipfile.ZipFile(out).infolist())\n"
            "print(len(data), hashlib.sha256(data).hexdigest(), size)\" '" +
                folder.string() + "' '" + zip + "'",
            60);
        EXPECT_EQ(run.mStatus, 0) << run.mOutput;
        std::istringstream fields(run.mOutput);
        std::uint64_t size = 0;
        std::uint64_t unpacked = 0;
        std::string sha;
        fields >> size >> sha >> unpacked;
        return Json{{"url", url + "/" + fs::path(zip).filename().string()},
                    {"size", size},
                    {"sha256", sha},
                    {"unpacked_size", unpacked}};
    }

    static std::string Sha256(const std::string& path)
    {
        const auto run = Kestavo::TestSupport::RunTool("sha256sum", "'" + path + "'", 30);
        return run.mOutput.substr(0, 64);
    }

    /** catalogue.json of these packs, owned.json and the private store.json naming the
        server. */
    void WriteStore(const std::string& url, const std::vector<ServedPack>& served = kPacks)
    {
        Json packs = Json::array();
        for (const ServedPack& pack : served)
        {
            Json entry{{"product_id", pack.mId},
                       {"name", pack.mName},
                       {"price", pack.mPrice},
                       {"base_price", pack.mPrice},
                       {"is_free", pack.mFree},
                       {"preset_count", 2},
                       {"presets", Json::array({"Bright Bow", "Dark Bow"})},
                       {"baseline", std::string("The ") + pack.mName + " bank"},
                       {"description", std::string("Two presets of ") + pack.mName + "."},
                       {"sound_designer", "Store Test"},
                       {"issued_on", "2026-01-0" + std::to_string(pack.mId - 200)},
                       {"downloads", Json{{"presets", PresetsComponent(pack, url)}}}};
            if (pack.mIcon)
            {
                WriteIcon(pack);
                const std::string icon = (mServed / (std::to_string(pack.mId) + ".png")).string();
                entry["icon"] = Json{{"url", url + "/" + std::to_string(pack.mId) + ".png"},
                                     {"size", fs::file_size(icon)},
                                     {"sha256", Sha256(icon)}};
            }
            packs.push_back(entry);
        }
        std::ofstream((mServed / "catalogue.json").string()) << Json{{"packs", packs}}.dump();
        std::ofstream((mServed / "owned.json").string()) << Json{{"owned", Json::array()}}.dump();
        const fs::path folder = mDataRoot.Path() / "Kestavo" / "veltrane_vst3";
        fs::create_directories(folder);
        const std::string settings = (folder / "store.json").string();
        std::ofstream(settings) << Json{{"service_url", url}, {"ca_file", mCerts.CaFile()}}.dump();
        ::chmod(settings.c_str(), 0600);
    }

    /** A picture of the editor after these clicks and keys. */
    juce::Image Shoot(const std::string& name, const std::string& steps)
    {
        const std::string picture = mDataRoot.File(name + ".png");
        const auto run = Kestavo::TestSupport::RunTool(
            "env",
            "DISPLAY=" + mServer.GetDisplay() + " LIBGL_ALWAYS_SOFTWARE=1 VELTRANE_DATA_ROOT='" +
                mDataRoot.Path().string() + "' '" + VELTRANE_RENDER_TOOL + "' --plugin '" +
                VELTRANE_BUNDLE_DIR + "' --editor-shot '" + picture + "' --timeout 60 " + steps,
            600);
        EXPECT_EQ(run.mStatus, 0) << run.mOutput;
        if (const char* keep = std::getenv("VELTRANE_KEEP_SHOTS"))
            fs::copy_file(picture, fs::path(keep) / (name + ".png"),
                          fs::copy_options::overwrite_existing);
        return juce::ImageFileFormat::loadFrom(juce::File(ToHostPath(picture)));
    }

    static std::uint32_t Rgb(const juce::Image& image, int x, int y)
    {
        return image.getPixelAt(x, y).getARGB() & 0xFFFFFFu;
    }

    /** Pixels of the area brighter than the page's dark backgrounds: text or marks. */
    static int BrightPixels(const juce::Image& image, const Area& area)
    {
        int bright = 0;
        for (int y = area.mTop; y <= area.mBottom; ++y)
            for (int x = area.mLeft; x <= area.mRight; ++x)
                if (image.getPixelAt(x, y).getBrightness() > 0.45f)
                    ++bright;
        return bright;
    }

    static bool SameArea(const juce::Image& a, const juce::Image& b, const Area& area)
    {
        for (int y = area.mTop; y <= area.mBottom; ++y)
            for (int x = area.mLeft; x <= area.mRight; ++x)
                if (Rgb(a, x, y) != Rgb(b, x, y))
                    return false;
        return true;
    }

    Kestavo::TestSupport::OwnXServer mServer{mDataRoot.File("xvfb.pid"), {}};
    fs::path mServed = mDataRoot.Path() / "served";
    Kestavo::TestSupport::StoreCertificates mCerts{mDataRoot.Path() / "certs"};
};

/** The top bar's Store button. */
constexpr Area kStoreButton{280, 13, 302, 35};
/** The preset name of the top bar's preset button. */
constexpr Area kPresetName{345, 14, 580, 34};
/** The page's "LATEST BANKS" or "SEARCH RESULTS" title, and the no-results line below. */
constexpr Area kCollectionTitle{180, 84, 300, 98};
constexpr Area kNoResults{180, 128, 420, 142};
/** The pack page's preset list rows and its comment box. */
constexpr Area kPresetRows{182, 332, 600, 380};
constexpr Area kComment{830, 330, 1180, 440};
/** The cart popup's count of banks. */
constexpr Area kCartCount{902, 325, 1030, 345};

TEST_F(StoreEditorShotTest, TheStoreWalksHomeSearchAPackTheCartAndCloses)
{
    // Without store.json the top bar has no Store button.
    const juce::Image before = Shoot("before", "");
    ASSERT_TRUE(before.isValid());
    EXPECT_EQ(BrightPixels(before, kStoreButton), 0);
    Kestavo::TestSupport::StoreServer server(mServed.string(), mCerts.Cert("ip"), mCerts.Key("ip"));
    WriteStore(server.Url());

    // Home: the served packs with their icons, newest first, under "LATEST BANKS".
    const juce::Image home = Shoot("home", kStore);
    ASSERT_TRUE(home.isValid());
    for (std::size_t row = 0; row < kPacks.size(); ++row)
        EXPECT_EQ(Rgb(home, kIconX, kRowIconY[row]), kPacks[kPacks.size() - 1 - row].mColour)
            << "row " << row;
    EXPECT_GT(BrightPixels(home, kCollectionTitle), 40);
    EXPECT_GT(BrightPixels(home, kStoreButton), 10);
    EXPECT_FALSE(server.Requests().empty());

    // A search that finds one pack lists only it; one that finds nothing says so.
    const juce::Image found =
        Shoot("search", std::string(kStore) + " " + kSearch + " --type Velvet");
    EXPECT_EQ(Rgb(found, kIconX, kRowIconY[0]), kPacks[1].mColour);
    EXPECT_NE(Rgb(found, kIconX, kRowIconY[1]), kPacks[0].mColour);
    EXPECT_GT(BrightPixels(found, kCollectionTitle), 40);
    const juce::Image nothing =
        Shoot("nothing", std::string(kStore) + " " + kSearch + " --type zzz");
    for (const int y : kRowIconY)
        EXPECT_NE(Rgb(nothing, kIconX, y), kPacks[2].mColour);
    EXPECT_GT(BrightPixels(nothing, kNoResults), 40);

    // The newest pack's page: its presets listed, the first loaded and commented.
    const std::string packPage = std::string(kStore) + " " + kFirstPack;
    const juce::Image page = Shoot("pack", packPage);
    EXPECT_EQ(Rgb(page, 270, 200), kPacks[2].mColour);
    EXPECT_GT(BrightPixels(page, kPresetRows), 60);
    EXPECT_GT(BrightPixels(page, kComment), 40);
    EXPECT_FALSE(SameArea(page, before, kPresetName));

    // Add to Cart, then the cart: "1 bank" and the total.
    const juce::Image cart = Shoot("cart", packPage + " " + kPackAction + " " + kCart);
    EXPECT_GT(BrightPixels(cart, kCartCount), 30);

    // Closing the store brings back the preset that was loaded before.
    const juce::Image closed = Shoot("closed", packPage + " " + kStore);
    EXPECT_TRUE(SameArea(closed, before, kPresetName));
    EXPECT_EQ(Rgb(closed, 90, 300), Rgb(before, 90, 300));
}

/** The store page's error state: its reason line and its Retry button; and the place of the
    spinner that turns while the catalogue is awaited. */
constexpr Area kUnreachableReason{300, 170, 710, 188};
constexpr Area kRetryButton{470, 220, 540, 234};
constexpr Area kLoadingSpinner{485, 184, 525, 224};
constexpr const char* kRetry = "--click 505,227";

/** Pixels of the area in the spinner's colour (READOUT, #F5B041). */
int SpinnerPixels(const juce::Image& image, const Area& area)
{
    int count = 0;
    for (int y = area.mTop; y <= area.mBottom; ++y)
        for (int x = area.mLeft; x <= area.mRight; ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            count += pixel.getRed() > 200 && pixel.getGreen() > 130 && pixel.getGreen() < 210 &&
                             pixel.getBlue() < 120
                         ? 1
                         : 0;
        }
    return count;
}

TEST_F(StoreEditorShotTest, ACatalogueRefusedOnAFreshInstallSaysWhyAndOffersARetry)
{
    // The service presents a certificate of an authority the user's store.json does not name:
    // the catalogue is refused, and a fresh install has no pack to show meanwhile.
    Kestavo::TestSupport::StoreCertificates other(mDataRoot.Path() / "other-certs", "other");
    Kestavo::TestSupport::StoreServer server(mServed.string(), other.Cert("ip"), other.Key("ip"));
    WriteStore(server.Url());

    const juce::Image refused = Shoot("refused", kStore);
    ASSERT_TRUE(refused.isValid());
    EXPECT_GT(BrightPixels(refused, kUnreachableReason), 200) << "the reason is written";
    EXPECT_GT(BrightPixels(refused, kRetryButton), 20) << "the Retry button";
    EXPECT_EQ(BrightPixels(refused, kCollectionTitle), 0) << "no pack list";
    EXPECT_TRUE(server.Requests().empty()) << "nothing was asked of an unverified server";

    // Retry asks again: still refused, the page says so again rather than waiting for ever.
    const juce::Image again = Shoot("retried", std::string(kStore) + " " + kRetry);
    ASSERT_TRUE(again.isValid());
    EXPECT_GT(BrightPixels(again, kUnreachableReason), 200);
    EXPECT_GT(BrightPixels(again, kRetryButton), 20);
    EXPECT_EQ(SpinnerPixels(refused, kLoadingSpinner), 0) << "no spinner left turning";
    EXPECT_EQ(SpinnerPixels(again, kLoadingSpinner), 0);
}

/** Pixels of the area within 24 of the colour in each channel. */
int PixelsNear(const juce::Image& image, const Area& area, std::uint32_t rgb)
{
    const juce::Colour target(0xFF000000u | rgb);
    int count = 0;
    for (int y = area.mTop; y <= area.mBottom; ++y)
        for (int x = area.mLeft; x <= area.mRight; ++x)
        {
            const juce::Colour pixel = image.getPixelAt(x, y);
            count += std::abs(pixel.getRed() - target.getRed()) < 24 &&
                             std::abs(pixel.getGreen() - target.getGreen()) < 24 &&
                             std::abs(pixel.getBlue() - target.getBlue()) < 24
                         ? 1
                         : 0;
        }
    return count;
}

/** A row's icon square on the home page, the pack page's picture, and the dim colour of the
    note that stands in for a missing picture. */
constexpr Area RowIcon(int row)
{
    return {190, kRowIconY[row] - 24, 240, kRowIconY[row] + 24};
}

constexpr Area kPageIcon{195, 130, 345, 278};
constexpr std::uint32_t kPlaceholderColour = 0x6F7681;

/** The pack page's sort carets at the right edges of the columns Name, Designer, Instrument,
    Type, and the clicks that choose them. */
constexpr int kCaretX[] = {341, 497, 653, 809};

constexpr Area Caret(int column)
{
    return {kCaretX[column] - 8, 306, kCaretX[column] + 8, 326};
}

std::string SortClick(int column)
{
    return "--click " + std::to_string(kCaretX[column]) + ",316";
}

/** Whether the caret's bright rows narrow downwards (U+F0D7) rather than upwards (U+F0D8). */
bool CaretPointsDown(const juce::Image& image, const Area& area)
{
    std::vector<int> widths;
    for (int y = area.mTop; y <= area.mBottom; ++y)
    {
        int width = 0;
        for (int x = area.mLeft; x <= area.mRight; ++x)
            width += image.getPixelAt(x, y).getBrightness() > 0.4f ? 1 : 0;
        if (width > 0)
            widths.push_back(width);
    }
    return widths.size() > 2 && widths.front() > widths.back();
}

/** The cart popup's rows, their remove buttons, and the new-pack badges (red): by the top
    bar's Store button, on Home, on Browse (the free banks). */
constexpr Area CartRow(int row)
{
    return {892, 111 + 28 * row, 1100, 133 + 28 * row};
}

constexpr std::array<const char*, 2> kCartRemove = {"--click 1153,119", "--click 1153,147"};
constexpr Area kToolbarBadge{298, 8, 314, 24};
constexpr Area kHomeBadge{141, 88, 157, 104};
constexpr Area kFreeBadge{141, 118, 157, 134};

int BadgePixels(const juce::Image& image, const Area& area)
{
    return PixelsNear(image, area, 0xD9534A);
}

/** Two packs with pictures and, newest, one without. */
std::vector<ServedPack> PacksWithOneWithoutPicture()
{
    return {{201, "Silver Bows", "9.99", 0xC8783C},
            {202, "Velvet Ensemble", "7.50", 0x5AA0D2},
            {204, "Plain Strings", "5.00", 0, false}};
}

TEST_F(StoreEditorShotTest, APackWithoutPictureShowsANoteAndEachSortColumnItsCaret)
{
    Kestavo::TestSupport::StoreServer server(mServed.string(), mCerts.Cert("ip"), mCerts.Key("ip"));
    WriteStore(server.Url(), PacksWithOneWithoutPicture());

    // The pack without a picture (the newest, first row) shows the note in its place, the
    // others their pictures.
    const juce::Image home = Shoot("placeholder-home", kStore);
    ASSERT_TRUE(home.isValid());
    EXPECT_GT(PixelsNear(home, RowIcon(0), kPlaceholderColour), 60);
    EXPECT_EQ(PixelsNear(home, RowIcon(1), kPlaceholderColour), 0);
    EXPECT_EQ(Rgb(home, kIconX, kRowIconY[1]), 0x5AA0D2u);

    // Its page: the note in the picture's place. The name column is the chosen one, up; the
    // others wait, dimmer, pointing down.
    const std::string packPage = std::string(kStore) + " " + kFirstPack;
    const juce::Image page = Shoot("placeholder-page", packPage);
    EXPECT_GT(PixelsNear(page, kPageIcon, kPlaceholderColour), 400);
    EXPECT_FALSE(CaretPointsDown(page, Caret(0)));
    for (int column = 1; column < 4; ++column)
        EXPECT_TRUE(CaretPointsDown(page, Caret(column))) << column;

    // Each of the other columns chosen in turn: its caret shows, brighter than the others;
    // the chosen one again turns it up.
    for (int column = 1; column < 4; ++column)
    {
        const juce::Image sorted =
            Shoot("sort-" + std::to_string(column), packPage + " " + SortClick(column));
        SCOPED_TRACE(column);
        for (int other = 0; other < 4; ++other)
        {
            const int bright = PixelsNear(sorted, Caret(other), 0xECE8DF);
            if (other == column)
                EXPECT_GT(bright, 6) << other;
            else
                EXPECT_EQ(bright, 0) << other;
        }
        EXPECT_TRUE(CaretPointsDown(sorted, Caret(column)));
    }
    const juce::Image again =
        Shoot("sort-3-again", packPage + " " + SortClick(3) + " " + SortClick(3));
    EXPECT_GT(PixelsNear(again, Caret(3), 0xECE8DF), 6);
    EXPECT_FALSE(CaretPointsDown(again, Caret(3)));
}

TEST_F(StoreEditorShotTest, TheCartRemovesAPackAndANewPackShowsOnTheBadges)
{
    Kestavo::TestSupport::StoreServer server(mServed.string(), mCerts.Cert("ip"), mCerts.Key("ip"));
    std::vector<ServedPack> served = PacksWithOneWithoutPicture();
    WriteStore(server.Url(), served);

    // Two packs in the cart, each name with its remove button. On the first fetch every pack
    // is new.
    const std::string twoInCart = std::string(kStore) + " " + kFirstPack + " " + kPackAction +
                                  " --click 220,95 --click 290,191 " + kPackAction + " " + kCart;
    const juce::Image two = Shoot("cart-two", twoInCart);
    ASSERT_TRUE(two.isValid());
    EXPECT_GT(BrightPixels(two, CartRow(0)), 30);
    EXPECT_GT(BrightPixels(two, CartRow(1)), 30);
    EXPECT_GT(BadgePixels(two, kToolbarBadge), 40) << "the first fetch's packs are new";

    // The cart kept, one pack removed. The packs were seen: no badge any more.
    const juce::Image one =
        Shoot("cart-one", std::string(kStore) + " " + kCart + " " + kCartRemove[0]);
    EXPECT_GT(BrightPixels(one, CartRow(0)), 30);
    EXPECT_EQ(BrightPixels(one, CartRow(1)), 0);
    EXPECT_FALSE(SameArea(one, two, kCartCount)) << "2 banks, then 1 bank";
    EXPECT_EQ(BadgePixels(one, kHomeBadge), 0);
    EXPECT_EQ(BadgePixels(one, kToolbarBadge), 0);

    // The catalogue brings a new free pack: the badges tell of it, the free one too.
    served.push_back({205, "Fresh Strings", "", 0x64B450, true, true});
    WriteStore(server.Url(), served);
    const juce::Image arrived = Shoot("new-pack", kStore);
    EXPECT_EQ(Rgb(arrived, kIconX, kRowIconY[0]), 0x64B450u);
    EXPECT_GT(BadgePixels(arrived, kHomeBadge), 40);
    EXPECT_GT(BadgePixels(arrived, kToolbarBadge), 40);
    EXPECT_GT(BadgePixels(arrived, kFreeBadge), 40);
}
} // namespace
} // namespace Veltrane::HostTest
