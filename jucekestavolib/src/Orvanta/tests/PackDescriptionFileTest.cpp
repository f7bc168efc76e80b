/*
 * Exercises reading and saving a pack's JSON description, which is confined to a list of root
 * folders, and the helpers that read catalogue rows and build bound SQL pieces. The fixture lays
 * out two allowed roots and one folder outside them, and Open builds a description file that has
 * already read its data when it is returned. The tests then look at three things together: the
 * data in memory, the text on disk and the captured log.
 */
#include "Orvanta/PackDescriptionFile.h"

#include "LogCapture.h"
#include "Orvanta/StoreCatalogueRows.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace Kestavo::JuceKestavoLib;
namespace Support = Kestavo::TestSupport;
namespace fs = std::filesystem;
using Kestavo::LogLevel;

namespace
{
std::string ReadText(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The unnamed stream is closed at the end of this statement, so the text is on disk before a
    // test opens the file.
    std::ofstream(path, std::ios::binary) << text;
}

class PackDescriptionFileTest : public ::testing::Test
{
protected:
    PackDescriptionFileTest()
        : mTemp(mFolder.Path() / "store-tmp")
        , mFactory(mFolder.Path() / "factory")
        , mOutside(mFolder.Path() / "outside")
    {
        fs::create_directories(mTemp);
        fs::create_directories(mFactory);
        fs::create_directories(mOutside);
    }

    PackDescriptionFile Open(const fs::path& folder, const std::string& name)
    {
        return PackDescriptionFile({mTemp, mFactory}, folder, name);
    }

    // Must stay declared before the three paths: members are initialised in this order, and the
    // paths are built from mFolder.Path().
    Support::TempFolder mFolder;
    fs::path mTemp;
    fs::path mFactory;
    fs::path mOutside;
};
} // namespace

TEST_F(PackDescriptionFileTest, ReadCases)
{
    struct Case
    {
        const char* text;
        bool valid;
        bool preview;
    };

    const Case cases[] = {
        {R"({"version":"2"})", true, false},
        {R"({"version":"3","is_preview":true})", true, true},
        {R"({"version":"4","is_preview":1})", false, false},
        {R"({"is_preview":true})", false, false},
        {R"({"version":5})", false, false},
        {"not json", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        WriteText(mTemp / "Presets" / "Pack.json", c.text);
        PackDescriptionFile file = Open(mTemp / "Presets", "Pack");
        // A marker value that tells a refused read from an accepted one. After {"version":"2"} the
        // preview flag must be false, so an absent flag overwrites the old true, while an invalid
        // text must leave both fields as they were.
        JsonData::PresetPack previous{"old", true};
        file.GetData() = previous;
        // Starts after Open, which reads the file too, so the capture holds only the messages of
        // the explicit Read below.
        Support::LogCapture capture;
        file.Read();
        if (c.valid)
        {
            EXPECT_EQ(file.GetData().is_preview, c.preview);
            EXPECT_FALSE(capture.Contains("[INVALID JSON]"));
        }
        else
        {
            EXPECT_EQ(file.GetData(), previous);
            EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                         "[INVALID JSON] The json file is not valid "));
        }
    }
    // The loop left "not json" in the file, so the wrongly typed flag is written again to check
    // that the log also names the reason. No Read call is needed, since Open reads.
    WriteText(mTemp / "Presets" / "Pack.json", R"({"version":"4","is_preview":1})");
    Support::LogCapture capture;
    Open(mTemp / "Presets", "Pack");
    EXPECT_TRUE(capture.Contains("type must be boolean, but is number"));
}

TEST_F(PackDescriptionFileTest, WritesExistingFilesInsideTheRootsOnly)
{
    for (const fs::path& folder : {mTemp / "Presets", mFactory / "Bank"})
    {
        SCOPED_TRACE(folder.string());
        WriteText(folder / "Pack.json", R"({"version":"1"})");
        PackDescriptionFile file = Open(folder, "Pack");
        EXPECT_EQ(file.GetData().version, "1");
        file.GetData().is_preview = true;
        file.Save(false);
        EXPECT_TRUE(file.WasWritten());
        // The text is compared byte for byte: no spaces, and is_preview before version although
        // version came first in the file.
        EXPECT_EQ(ReadText(folder / "Pack.json"), R"({"is_preview":true,"version":"1"})");
    }

    // The folder is inside a root but neither it nor the file exists. Save must then write nothing
    // and must not create the folder on the way.
    PackDescriptionFile missing = Open(mTemp / "New" / "Presets", "Pack");
    missing.GetData() = {"1", true};
    missing.Save(false);
    EXPECT_FALSE(missing.WasWritten());
    EXPECT_FALSE(fs::exists(mTemp / "New"));

    // A link out of both roots, and names that are no single file name.
    WriteText(mOutside / "Pack.json", R"({"version":"9"})");
    // The link's own path lies under the first root while its target does not, so a check on the
    // path text alone would let it through. Both directions are tested: the version stays empty on
    // reading, and the outside file keeps its text on saving.
    fs::create_directory_symlink(mOutside, mTemp / "Linked");
    Support::LogCapture capture;
    PackDescriptionFile linked = Open(mTemp / "Linked", "Pack");
    EXPECT_EQ(linked.GetData().version, "");
    linked.GetData().version = "10";
    linked.Save(false);
    EXPECT_FALSE(linked.WasWritten());
    EXPECT_EQ(ReadText(mOutside / "Pack.json"), R"({"version":"9"})");
    // From mTemp, "../outside/Pack" leads to the real file written above, so a save that slipped
    // through would show in the final comparison of its text.
    for (const char* name : {"../outside/Pack", "", "..", "a/b"})
    {
        PackDescriptionFile refused = Open(mTemp, name);
        refused.Save(false);
        EXPECT_FALSE(refused.WasWritten()) << name;
    }
    EXPECT_EQ(ReadText(mOutside / "Pack.json"), R"({"version":"9"})");
}

TEST(StoreCatalogueRowsTest, RowReaders)
{
    PackShortInfoMap infos;
    infos["Alpha"].mProductId = 12;
    const char* countRow[] = {"7", "Alpha"};
    const char* unknownRow[] = {"9", "Unknown"};
    ReadInstalledPresetCountRow(&infos, 2, const_cast<char**>(countRow), nullptr);
    ReadInstalledPresetCountRow(&infos, 2, const_cast<char**>(unknownRow), nullptr);
    // Same row again, but announced as one column: a row that is too short is skipped.
    ReadInstalledPresetCountRow(&infos, 1, const_cast<char**>(unknownRow), nullptr);
    // The size is checked before the lookup below, because operator[] would itself add a missing
    // entry.
    EXPECT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos["Alpha"].mInstalledPresetCount, 7);

    StoredPackHashes hashes;
    const char* first[] = {"12", "5"};
    const char* second[] = {"12", "-9223372036854775808"};
    ReadStoredHashRow(&hashes, 2, const_cast<char**>(first), nullptr);
    // Both rows carry id 12, so the later hash replaces 5. The one-column row after it changes
    // nothing.
    ReadStoredHashRow(&hashes, 2, const_cast<char**>(second), nullptr);
    ReadStoredHashRow(&hashes, 1, const_cast<char**>(first), nullptr);
    EXPECT_EQ(hashes, (StoredPackHashes{{12, std::numeric_limits<std::int64_t>::min()}}));

    std::vector<std::int32_t> cart;
    const char* a[] = {"40"};
    const char* b[] = {"12"};
    ReadProductIdRow(&cart, 1, const_cast<char**>(a), nullptr);
    ReadProductIdRow(&cart, 1, const_cast<char**>(b), nullptr);
    // A row without columns is ignored, even with null pointers. The other ids stay in row order,
    // 40 before 12, not sorted.
    ReadProductIdRow(&cart, 0, nullptr, nullptr);
    EXPECT_EQ(cart, (std::vector<std::int32_t>{40, 12}));
}

TEST(StoreCatalogueRowsTest, BoundPieces)
{
    // Each id becomes one placeholder and one bound value, the negative one included. An empty
    // list gives an empty piece, not a lone placeholder.
    const SqlQuery ids = BoundIdList({3, -1, 2147483647});
    EXPECT_EQ(ids.GetText(), "?,?,?");
    EXPECT_EQ(ids.GetValues().size(), 3u);
    EXPECT_TRUE(BoundIdList({}).IsEmpty());
    const SqlQuery piece = BoundIdAndText(12, "it's");
    EXPECT_EQ(piece.GetText(), "?,?");
    // The quote arrives unescaped because the text is bound as a value and never becomes part of
    // the SQL.
    EXPECT_EQ(std::get<std::string>(piece.GetValues()[1]), "it's");
    EXPECT_EQ(std::get<std::int64_t>(BoundInteger(-5).GetValues()[0]), -5);
    EXPECT_EQ(CartProductsQuery(1700).GetText(),
              "SELECT product_id FROM `Purchasable_Packs` WHERE in_cart=1  AND instrument_id=?");
    EXPECT_EQ(std::string(kPackSubgenresInsertHead),
              "INSERT OR IGNORE INTO Purchasable_Packs_SubGenres(product_id, subgenre_id) VALUES");
}

// The file in the second root fails the match with the first, which must not be logged as a
// refusal as long as a later root accepts it. A file outside both gives one message, not one per
// root.
TEST_F(PackDescriptionFileTest, AFileInTheSecondRootIsReadWithoutARefusalAndOneOutsideLogsOne)
{
    WriteText(mFactory / "Bank" / "Pack.json", R"({"version":"7"})");
    WriteText(mOutside / "Pack.json", R"({"version":"9"})");
    Support::LogCapture capture;
    PackDescriptionFile inFactory = Open(mFactory / "Bank", "Pack");
    EXPECT_EQ(inFactory.GetData().version, "7");
    EXPECT_FALSE(capture.Contains("outside")) << capture.Dump();

    PackDescriptionFile outside = Open(mOutside, "Pack");
    EXPECT_EQ(outside.GetData().version, "");
    EXPECT_TRUE(capture.Contains("preset", LogLevel::Error,
                                 "[INVALID JSON] The pack description file lies outside"));
    EXPECT_EQ(capture.Count("outside"), 1u) << capture.Dump();
}
