/*
 * Runs the catalogue of purchasable packs against a SQLite file and checks what it stores, logs
 * and answers. Packs go in through UpdatePurchasablePacks, which adds, rewrites or deletes rows by
 * product id and hash within one instrument; the tests then read the tables back through the
 * fixture. The short records are a separate step: they are loaded from the tables by
 * LoadPackShortInfos, so a test that changes rows reloads before it asks for them. Changed rows
 * are counted on the catalogue's own connection, which shows that an unchanged list writes
 * nothing.
 */
#include "Orvanta/controller/PurchasablePacksCatalogue.h"

#include "Catalogue/Database.h"
#include "CatalogueFixture.h"
#include "LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sqlite3.h>

using namespace Kestavo::JuceKestavoLib;
namespace Support = Kestavo::TestSupport;
using Kestavo::LogLevel;

namespace
{
// Two instruments share one database, and both get a product 10, so a statement that forgets the
// instrument shows up.
constexpr std::int32_t kInstrument = 1700;
constexpr std::int32_t kOtherInstrument = 1800;

// The hash is whatever the caller passes, not one computed from the fields. A test that alters a
// field must also pass another hash if the pack is to count as changed.
PresetPackInfo MakePack(std::int32_t productId, std::string name, std::int64_t hash = 0)
{
    PresetPackInfo pack;
    pack.mProductId = productId;
    pack.mName = std::move(name);
    pack.mPrice = "$19.99";
    pack.mBasePrice = "$29.99";
    pack.mDiscount = "33%";
    pack.mPresetCount = 50;
    pack.mIconsFolder = "icons/" + pack.mName;
    pack.mBaseline = "Strings for " + pack.mName;
    pack.mSoundDesigner = "Designer";
    pack.mDescription = "About " + pack.mName;
    pack.mParents = {{7, "Bundle"}};
    pack.mPreviewNames = {pack.mName + " Preview"};
    pack.mPresetNames = {pack.mName + " One", pack.mName + " Two"};
    // One genre with two subgenres makes two subgenre rows per pack, which the counts in the tests
    // rely on.
    pack.mGenres = {{"Cinematic", {"Epic", "Tension"}}};
    pack.mDemoSongs = {{"Song", "song.mp3", "A song", "https://example.org/" + pack.mName}};
    pack.mIssuedOn = boost::gregorian::date(2021, 3, 5);
    pack.mHash = hash;
    // Marks the given hash as valid; with false the catalogue warns and stores 0.
    pack.mHashComputed = true;
    return pack;
}

// Opens a fixture catalogue file and builds the catalogue under test for instrument 1700 on one
// Database connection. Members are built in the order of their declaration, since the database
// needs the fixture's path and the catalogue needs the database, and they are destroyed in
// reverse.
class PurchasablePacksCatalogueTest : public ::testing::Test
{
protected:
    PurchasablePacksCatalogueTest()
        : mDatabase(std::make_unique<Database>(mFixture.CataloguePath()))
        , mCatalogue(*mDatabase, kInstrument)
    {
    }

    /** Changes made by the catalogue's connection so far. */
    int TotalChanges() { return sqlite3_total_changes(mDatabase->GetConnection()); }

    std::int64_t CountWhere(const std::string& table, const std::string& condition)
    {
        // The condition is pasted into the SQL as it is; "1" is true for each row and so counts
        // the whole table.
        return std::stoll(mFixture.Scalar("SELECT COUNT(*) FROM " + table + " WHERE " + condition));
    }

    Support::CatalogueFixture mFixture;
    std::unique_ptr<Database> mDatabase;
    PurchasablePacksCatalogue mCatalogue;
};
} // namespace

TEST_F(PurchasablePacksCatalogueTest, UpdateCases)
{
    // Uses the same connection but another instrument; its rows must come through all the updates
    // below unharmed.
    PurchasablePacksCatalogue other(*mDatabase, kOtherInstrument);
    other.UpdatePurchasablePacks({MakePack(10, "Alpha", 5), MakePack(99, "Foreign", 6)});
    // A lambda, so that the same query can be run again at the end and compared with the first
    // result.
    const auto otherRows = [this]
    {
        return mFixture.Query("SELECT * FROM Purchasable_Packs WHERE instrument_id=1800 "
                              "ORDER BY product_id");
    };
    const auto before = otherRows();

    mCatalogue.UpdatePurchasablePacks({MakePack(10, "Alpha", 1), MakePack(11, "Beta", 2)});
    EXPECT_EQ(CountWhere("Purchasable_Packs", "instrument_id=1700"), 2);
    // Added rows carry the schema's defaults for the local flags.
    EXPECT_EQ(mFixture.Scalar("SELECT is_new || in_cart FROM Purchasable_Packs WHERE "
                              "product_id=11 AND instrument_id=1700"),
              "10");
    EXPECT_EQ(CountWhere("Purchasable_Packs_Presets", "product_id=11"), 2);
    EXPECT_EQ(CountWhere("Purchasable_Packs_SubGenres", "product_id=11"), 2);
    EXPECT_EQ(CountWhere("Purchasable_Packs_DemoSongs", "product_id=11"), 1);

    // The same list again changes nothing at all.
    {
        const int changes = TotalChanges();
        mCatalogue.UpdatePurchasablePacks({MakePack(10, "Alpha", 1), MakePack(11, "Beta", 2)});
        EXPECT_EQ(TotalChanges(), changes);
    }

    // A changed hash rewrites the pack and its side rows; the local flags stay.
    {
        // Sets both flags to the opposite of their defaults. If the update deleted and inserted
        // the row anew, they would fall back to 1 and 0.
        mDatabase->execute(SqlQuery("UPDATE Purchasable_Packs SET is_new=0, in_cart=1 WHERE "
                                    "product_id=11"));
        Support::LogCapture capture;
        // Hash 3 against the stored 2 is what marks the pack as changed.
        PresetPackInfo beta = MakePack(11, "Beta", 3);
        beta.mName = "Beta's \"new\"";
        // With empty lists the old side rows must go and no INSERT may be issued for them, as one
        // without any values would be invalid SQL.
        beta.mPreviewNames.clear();
        beta.mPresetNames.clear();
        mCatalogue.UpdatePurchasablePacks({MakePack(10, "Alpha", 1), beta});
        EXPECT_TRUE(capture.Contains("orvanta", LogLevel::Notice, "Update packs 11"));
        // The joined text is the name, then is_new 0, in_cart 1 and hash 3, hence the ending
        // "013".
        EXPECT_EQ(mFixture.Scalar("SELECT name || is_new || in_cart || hash FROM Purchasable_Packs "
                                  "WHERE product_id=11 AND instrument_id=1700"),
                  "Beta's \"new\"013");
        EXPECT_EQ(CountWhere("Purchasable_Packs_Presets", "product_id=11"), 0);
        EXPECT_EQ(CountWhere("Purchasable_Packs_Preview", "product_id=11"), 0);
        EXPECT_FALSE(capture.Contains("INSERT INTO Purchasable_Packs_Preview"));
        EXPECT_FALSE(capture.Contains("INSERT INTO Purchasable_Packs_Presets"));
    }

    // A pack without computed hash is rewritten on every call and stored with hash 0.
    for (int call = 0; call < 2; ++call)
    {
        // A fresh capture in each round, so the second round's lines can't be mistaken for the
        // first's.
        Support::LogCapture capture;
        PresetPackInfo alpha = MakePack(10, "Alpha", 77);
        // The hash 77 must be ignored: 0 is stored, and the second round rewrites the pack
        // although nothing about it has changed.
        alpha.mHashComputed = false;
        // A genre without subgenres is only warned about; the check after the loop shows that no
        // Genres row is made for it.
        alpha.mGenres = {{"Ambient", {}}};
        mCatalogue.UpdatePurchasablePacks({alpha, MakePack(11, "Beta", 3)});
        EXPECT_TRUE(capture.Contains("orvanta", LogLevel::Warning,
                                     "Hash not computed for Preset Pack Alpha"));
        EXPECT_TRUE(capture.Contains("orvanta", LogLevel::Notice, "Update packs 10"));
        EXPECT_TRUE(capture.Contains("database", LogLevel::Warning,
                                     "No subgenre found for the genre Ambient from the preset pack "
                                     "Alpha (product ID : 10)"));
        EXPECT_EQ(mFixture.Scalar("SELECT hash FROM Purchasable_Packs WHERE product_id=10 AND "
                                  "instrument_id=1700"),
                  "0");
    }
    EXPECT_EQ(mFixture.Scalar("SELECT COUNT(*) FROM Genres WHERE name='Ambient'"), "0");

    // Added and deleted in one call, with their log lines.
    {
        Support::LogCapture capture;
        // The table holds 10 and 11 at this point, so 10 is missing from the list and is deleted,
        // 12 is new, and 11 keeps its stored hash 3.
        mCatalogue.UpdatePurchasablePacks({MakePack(11, "Beta", 3), MakePack(12, "Gamma", 4)});
        EXPECT_TRUE(capture.Contains("orvanta", LogLevel::Notice, "Delete packs 10"));
        EXPECT_TRUE(capture.Contains("orvanta", LogLevel::Notice, "Add packs 12"));
    }

    // An empty list deletes this instrument's packs only.
    mCatalogue.UpdatePurchasablePacks({});
    EXPECT_EQ(CountWhere("Purchasable_Packs", "instrument_id=1700"), 0);
    // Compares whole rows, including the other instrument's product 10, whose namesake was
    // rewritten and deleted above.
    EXPECT_EQ(otherRows(), before);
}

TEST_F(PurchasablePacksCatalogueTest, ManyAddedPacksReadBackFieldForField)
{
    std::vector<PresetPackInfo> packs;
    std::string longDescription(64 * 1024, 'd');
    // Puts a quote inside the long text, so that its length and its escaping are tested together.
    longDescription[10] = '\'';
    for (int index = 0; index < 300; ++index)
    {
        // Index 0 takes the largest 32-bit id, 2147483647, and the others index + 1, so ids run
        // from 2 to 300 without a clash. Index 1 takes the smallest 64-bit hash, the others count
        // down from the largest. The name mixes quotes, a bracket, a percent sign, a byte that is
        // not valid UTF-8 and a control character.
        PresetPackInfo pack =
            MakePack(index == 0 ? std::numeric_limits<std::int32_t>::max() : index + 1,
                     "Pack '" + std::to_string(index) + "') 100% \xC3\xA9\xFF\x01",
                     index == 1 ? std::numeric_limits<std::int64_t>::min()
                                : std::numeric_limits<std::int64_t>::max() - index);
        pack.mDescription = index == 2 ? longDescription : "\"; DROP TABLE Genres; --";
        // Together with the next line this varies the two flags: packs 0 and 150 have both, pack 2
        // is only free, packs 1 and 299 have neither.
        pack.mIsFree = index % 2 == 0;
        pack.mOwned = index % 3 == 0;
        pack.mPreviewNames.clear();
        // Only the first two packs get previews, 1000 each, which makes the 2000 rows counted
        // below.
        if (index < 2)
            for (int preview = 0; preview < 1000; ++preview)
                pack.mPreviewNames.push_back("Preview '" + std::to_string(preview) + "%");
        packs.push_back(std::move(pack));
    }
    mCatalogue.UpdatePurchasablePacks(packs);

    EXPECT_EQ(CountWhere("Purchasable_Packs", "instrument_id=1700"), 300);
    EXPECT_EQ(CountWhere("Purchasable_Packs_Preview", "instrument_id=1700"), 2000);
    // Picks the packs with the extreme id (0), the extreme hash (1) and the long description (2),
    // then one from the middle and the last.
    for (const int index : {0, 1, 2, 150, 299})
    {
        const PresetPackInfo& pack = packs[static_cast<std::size_t>(index)];
        SCOPED_TRACE(pack.mName);
        const auto rows = mFixture.Query(
            "SELECT name, description, price, base_price, is_free, owned, hash, parents, "
            "issued_on, sound_designer FROM Purchasable_Packs WHERE instrument_id=1700 AND "
            "product_id=" +
            std::to_string(pack.mProductId));
        // Has to stop the test on failure, because rows[0] is read below.
        ASSERT_EQ(rows.size(), 1u);
        // The fixture returns each column as text, so numbers, flags and the date are compared in
        // their written form.
        const Support::CatalogueFixture::Row expected{pack.mName,
                                                      pack.mDescription,
                                                      pack.mPrice,
                                                      pack.mBasePrice,
                                                      pack.mIsFree ? "1" : "0",
                                                      pack.mOwned ? "1" : "0",
                                                      std::to_string(pack.mHash),
                                                      "7,Bundle",
                                                      "2021-03-05",
                                                      "Designer"};
        EXPECT_EQ(rows[0], expected);
    }
    // Product 2 is index 1, one of the two packs with previews; the lowest key is the row inserted
    // first.
    EXPECT_EQ(mFixture.Scalar("SELECT name FROM Purchasable_Packs_Preview WHERE product_id=2 "
                              "ORDER BY key_id LIMIT 1"),
              "Preview '0%");
    EXPECT_EQ(CountWhere("Purchasable_Packs_SubGenres", "1"), 600);

    // The same list again: nothing changes.
    const int changes = TotalChanges();
    // This also proves that the extreme hashes come back exactly, since a hash altered in storage
    // would make its pack look changed.
    mCatalogue.UpdatePurchasablePacks(packs);
    EXPECT_EQ(TotalChanges(), changes);
}

TEST_F(PurchasablePacksCatalogueTest, TenThousandPacksInOneCall)
{
    std::vector<PresetPackInfo> packs;
    for (int index = 1; index <= 10000; ++index)
    {
        PresetPackInfo pack = MakePack(index, "P" + std::to_string(index), index);
        // Without genres and demo songs the volume lies in the packs and their names; the two
        // presets of each pack give the 20000 rows below.
        pack.mGenres.clear();
        pack.mDemoSongs.clear();
        packs.push_back(std::move(pack));
    }
    mCatalogue.UpdatePurchasablePacks(packs);
    EXPECT_EQ(CountWhere("Purchasable_Packs", "instrument_id=1700"), 10000);
    EXPECT_EQ(CountWhere("Purchasable_Packs_Presets", "1"), 20000);
    // Keeps products 1 to 10, so the next call has to delete 9990 packs at once.
    packs.resize(10);
    mCatalogue.UpdatePurchasablePacks(packs);
    EXPECT_EQ(CountWhere("Purchasable_Packs", "instrument_id=1700"), 10);
}

TEST_F(PurchasablePacksCatalogueTest, KeyIdsFoundOrInsertedOnce)
{
    const std::string first =
        mCatalogue.GetOrInsertKeyId("Genres", "name", "Rock 'n' Roll", {{"name", "Rock 'n' Roll"}});
    ASSERT_FALSE(first.empty());
    // The values to insert differ here on purpose: as the row is found, they are not used and the
    // first id comes back.
    EXPECT_EQ(mCatalogue.GetOrInsertKeyId("Genres", "name", "Rock 'n' Roll", {{"name", "x"}}),
              first);
    EXPECT_EQ(mFixture.Count("Genres"), 1);
    // With nothing found and no values to insert, the answer is empty and the table stays as it
    // was.
    EXPECT_EQ(mCatalogue.GetOrInsertKeyId("Genres", "name", "Missing", {}), "");
    EXPECT_EQ(mFixture.Count("Genres"), 1);

    Support::LogCapture capture;
    // This call is refused for its table and the next for naming key_id among the values; each
    // logs one refusal, which makes the two counted below.
    EXPECT_EQ(mCatalogue.GetOrInsertKeyId("Packs", "name", "x", {{"name", "x"}}), "");
    EXPECT_EQ(mCatalogue.GetOrInsertKeyId("Genres", "name", "x", {{"key_id", "1"}}), "");
    EXPECT_EQ(capture.Count("GetOrInsertKeyId: refused the key table"), 2u);
}

TEST_F(PurchasablePacksCatalogueTest, ShortInfosWithInstalledCounts)
{
    PresetPackInfo alpha = MakePack(10, "Alpha's", 1);
    alpha.mIsCurrentlyFree = true;
    mCatalogue.UpdatePurchasablePacks({alpha, MakePack(11, "Beta", 2)});
    mDatabase->execute(SqlQuery("UPDATE Purchasable_Packs SET in_cart=1 WHERE product_id=10"));
    {
        // The block closes this second connection before the catalogue reads the file again.
        Support::RawConnection raw(mFixture.CataloguePath());
        raw.Exec("INSERT INTO Packs (key_id, name, factory) VALUES (501, 'Alpha''s', 1), "
                 "(502, 'Beta', 0);"
                 "INSERT INTO Preset_Id (name, pack, file_path, instrument_key, sound_designer, "
                 "time_last_save) VALUES ('a1', 501, '/a1', 1, 0, 0), ('a2', 501, '/a2', 1, 0, 0), "
                 "('b1', 502, '/b1', 1, 0, 0);");
    }
    mCatalogue.LoadPackShortInfos();
    const PresetPackShortInfo info = mCatalogue.GetPresetPackShortInfo("Alpha's");
    EXPECT_EQ(info.mProductId, 10);
    EXPECT_EQ(info.mInstalledPresetCount, 2);
    EXPECT_TRUE(info.mIsCurrentlyFree);
    EXPECT_TRUE(info.mInCart);
    EXPECT_TRUE(info.mIsNew);
    EXPECT_EQ(info.mPrice, "$19.99");
    // Beta has one preset in the database, but its pack row has factory 0, unlike that of Alpha's,
    // and the count is 0.
    EXPECT_EQ(mCatalogue.GetPresetPackShortInfo("Beta").mInstalledPresetCount, 0);
    EXPECT_EQ(mCatalogue.GetPackShortInfos().max_load_factor(), 1.0f);

    Support::LogCapture capture;
    EXPECT_EQ(mCatalogue.GetPresetPackShortInfo("Unknown"), PresetPackShortInfo());
    EXPECT_TRUE(capture.Contains("database", LogLevel::Warning,
                                 "No short info found for the preset pack Unknown"));

    // The flags are cleared in the table, and the reload on the next line brings the change into
    // the short records.
    mCatalogue.ClearNewFlags();
    mCatalogue.LoadPackShortInfos();
    EXPECT_FALSE(mCatalogue.GetPresetPackShortInfo("Beta").mIsNew);
}

namespace
{
/** Asks the catalogue for a pack's short record from inside the reload, when the reload logs
    its statement, and keeps every message. */
class LookupDuringReload : public Kestavo::ILogMessageSink
{
public:
    // Debug level is needed for the reload's SQL text to reach this sink.
    explicit LookupDuringReload(PurchasablePacksCatalogue& catalogue)
        : mCatalogue(catalogue)
    {
        Kestavo::CLog::GetInstance().SetMessageSink(this, LogLevel::Debug);
    }

    // The log holds a plain pointer to this object, so it must be withdrawn before the object
    // goes.
    ~LookupDuringReload() override { Kestavo::CLog::GetInstance().SetMessageSink(nullptr); }

    void OnLogMessage(std::string_view, LogLevel, std::string_view text) override
    {
        // The text is a view that need not outlive the call, so it is copied.
        mLines.emplace_back(text);
        if (!mAsked && text.find("SELECT name, price") != std::string_view::npos)
        {
            // Set before the lookup, since the lookup logs a line of its own and so enters this
            // method again.
            mAsked = true;
            mDuringReload = mCatalogue.GetPresetPackShortInfo("Alpha");
        }
    }

    PurchasablePacksCatalogue& mCatalogue;
    bool mAsked = false;
    PresetPackShortInfo mDuringReload;
    std::vector<std::string> mLines;
};
} // namespace

TEST_F(PurchasablePacksCatalogueTest, LookupsDuringTheReloadAnswerEmpty)
{
    mCatalogue.UpdatePurchasablePacks({MakePack(10, "Alpha", 1)});
    mCatalogue.LoadPackShortInfos();
    // Shows that Alpha is known beforehand, so the empty answer below comes from the running
    // reload and not from a missing pack.
    ASSERT_EQ(mCatalogue.GetPresetPackShortInfo("Alpha").mProductId, 10);
    {
        LookupDuringReload probe(mCatalogue);
        mCatalogue.LoadPackShortInfos();
        ASSERT_TRUE(probe.mAsked);
        EXPECT_EQ(probe.mDuringReload, PresetPackShortInfo());
        EXPECT_NE(std::find(probe.mLines.begin(), probe.mLines.end(),
                            "GetPresetPackShortInfo during update for pack Alpha"),
                  probe.mLines.end());
    }
    // The updating state must have ended with the reload, or later lookups would go on answering
    // empty.
    EXPECT_FALSE(mCatalogue.IsUpdating());
    EXPECT_EQ(mCatalogue.GetPresetPackShortInfo("Alpha").mProductId, 10);
}
