/*
 * Checks what opening a catalogue does to its file: creating the schema, replacing an older one,
 * registering instruments and leaving foreign content alone. Most tests defer the opening, prepare
 * the file through a RawConnection, start a LogCapture and then open the model, since creation
 * happens during construction and a later capture would miss it. The file is then read back
 * through the fixture and compared with the table and index lists below. Some tests replace the
 * SQLite functions or the product table for their own scope; such an override has to be in place
 * before the model opens. Others open two models from two threads to check that they do not
 * disturb each other.
 */
#include "CException.h"
#include "Catalogue/Database.h"
#include "Catalogue/PresetBrowserModel.h"
#include "CatalogueFixture.h"
#include "LogCapture.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::RawConnection;
using Kestavo::TestSupport::TempFolder;
using Rows = CatalogueFixture::Rows;

namespace
{
/** The file format: every table and index of a version-50 catalogue, in name order. */
const std::vector<std::string> kTables = {
    "Artists",
    "Booleans",
    "Characteristics",
    "Characteristics_Types",
    "Demo_Songs",
    "Descriptions",
    "Featured",
    "Genres",
    "Instruments",
    "Packs",
    "Playlist_Presets",
    "Playlist_Songs",
    "Playlists",
    "Playlists_V2",
    "Preset_Characteristics",
    "Preset_Id",
    "Preset_Metadata",
    "Preset_Playlists",
    "Preset_ProductIds",
    "Preset_Recommendation_Coords",
    "Preset_Recommendation_Names",
    "Preset_Tags",
    "Preset_Tags_V2",
    "Purchasable_Packs",
    "Purchasable_Packs_DemoSongs",
    "Purchasable_Packs_Presets",
    "Purchasable_Packs_Preview",
    "Purchasable_Packs_SubGenres",
    "Refused_Files",
    "Sound_Designers",
    "Status",
    "SubGenres",
    "Subtypes_V2",
    "Tags",
    "Tags_V2",
    "Types",
    "Types_V2",
    "Variations",
};

// Compared as a whole vector with the names read from the file, so a new index has to be added
// here at its place in name order. The same holds for the tables above.
const std::vector<std::string> kIndexes = {"charac_name",        "charac_type_name", "pack_name",
                                           "pid_instkey",        "pid_instkey1",     "pid_instkey2",
                                           "presetkey_productid"};
} // namespace

TEST(CatalogueSchemaTest, ANewFileGetsTheWholeSchemaAndTheProductsInstruments)
{
    // The opening is deferred so that the log capture exists before the schema is created.
    CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
    LogCapture capture;
    // One name is in the product table and one is not. The unknown name leaves a notice in the
    // log, gets no row and no key, and does not stop the opening.
    auto& model = catalogue.OpenModel({"Veltrane V2", "Nope"});

    // A finished creation leaves 51 in the file. A file that says 50 is taken as older and
    // emptied, as a later test shows.
    EXPECT_EQ(catalogue.Scalar("PRAGMA user_version"), "51");
    EXPECT_EQ(catalogue.SchemaNames("table"), kTables);
    EXPECT_EQ(catalogue.SchemaNames("index"), kIndexes);
    EXPECT_EQ(catalogue.Query("SELECT value FROM Booleans ORDER BY value"), (Rows{{"0"}, {"1"}}));
    // typeof shows that the version is stored as the text '2', not as a number, which matters to
    // any comparison in SQL.
    EXPECT_EQ(catalogue.Query("SELECT key_id, name, display_name, version, category_id, "
                              "typeof(version) FROM Instruments"),
              (Rows{{"12", "Veltrane V2", "Veltrane", "2", "6", "text"}}));
    EXPECT_TRUE(capture.Contains("database", LogLevel::Notice,
                                 "No valid instrument id found for instrument: Nope"));
    EXPECT_EQ(model.mInstrumentKeys, (std::vector<std::string>{"12"}));
    // Playlist_Songs is announced in the log as Songs. A search for the real table name finds
    // nothing, as the next check confirms.
    EXPECT_TRUE(capture.Contains("database", LogLevel::Notice, "Creating table Songs : "));
    EXPECT_FALSE(capture.Contains("Creating table Playlist_Songs"));
    // One line for each of the 38 names in kTables, so the schema was created once and not
    // repeated.
    EXPECT_EQ(capture.Count("Creating table "), 38u);
    // An empty search text matches any message, so this says that the database logged no error at
    // all.
    EXPECT_FALSE(capture.Contains("database", LogLevel::Error, "")) << capture.Dump();
    // The write-ahead mode is kept in the file itself, so a connection other than the model's sees
    // it too.
    EXPECT_EQ(catalogue.Scalar("PRAGMA journal_mode"), "wal");
}

TEST(CatalogueSchemaTest, ColumnsKeepTheirDeclarationsAndDefaults)
{
    CatalogueFixture catalogue;
    auto& database = catalogue.Model().mCatalogue;
    // Gives just six columns, so that the query below reads the declared defaults of the others.
    ASSERT_EQ(database.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, pack, "
                               "file_path, time_last_save) VALUES ('Pad', 12, 0, 0, '/p', '0')"),
              SQLITE_OK);
    EXPECT_EQ(catalogue.Query("SELECT type, type_v2, subtype_v2, rating, comment, time_last_open, "
                              "favorite, instrument_variation_key_id, featured_idx, mode, "
                              "instrument_variation_part1_key_id, "
                              "instrument_variation_part2_key_id, hide_in_browser, artist "
                              "FROM Preset_Id"),
              (Rows{{"0", "0", "0", "0.0", "", "0", "0", "1", "10000", "0", "1", "1", "0", "0"}}));
    EXPECT_EQ(catalogue.Count("Preset_Id"), 1);
    EXPECT_EQ(catalogue.Query("SELECT COUNT(*) FROM pragma_table_info('Preset_Id')"),
              (Rows{{"29"}}));
    EXPECT_EQ(catalogue.Query("SELECT COUNT(*) FROM pragma_table_info('Purchasable_Packs')"),
              (Rows{{"23"}}));
    // Unique per pack name and factory flag; a file path once.
    EXPECT_EQ(database.execute("INSERT INTO Packs (name, factory) VALUES ('A', 0), ('A', 1)"),
              SQLITE_OK);
    EXPECT_NE(database.execute("INSERT INTO Packs (name, factory) VALUES ('A', 1)"), SQLITE_OK);
    // Name 'x' is new, but the path '/p' already belongs to the preset inserted at the start, so
    // the insert has to fail.
    EXPECT_NE(database.execute("INSERT INTO Preset_Id (name, instrument_key, sound_designer, "
                               "pack, file_path, time_last_save) VALUES ('x', 12, 0, 0, '/p', "
                               "'0')"),
              SQLITE_OK);
    ASSERT_EQ(database.execute("INSERT INTO Tags_V2 (key_id) VALUES (1)"), SQLITE_OK);
    EXPECT_EQ(catalogue.Query("SELECT idx, name, display_name, show_in_menu, color FROM Tags_V2"),
              (Rows{{"0", "", "", "1", "FFFFFF"}}));
    // Foreign keys are declared, not enforced: keys hold 0 where there is no row.
    EXPECT_EQ(database.execute("INSERT INTO Featured (featured_idx, instrument_key, preset_key) "
                               "VALUES (1, 99, 99)"),
              SQLITE_OK);
}

TEST(CatalogueSchemaTest, AnOlderFileIsEmptiedAndCreatedAfresh)
{
    CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
    {
        // The inner scope closes this connection before the model opens, so that no second
        // connection is in the way when the file is emptied.
        RawConnection raw(catalogue.CataloguePath());
        // Version 50 is one below the current one. The column, the index and the Retired table are
        // not part of the present schema, so anything left over would show in the checks below.
        raw.Exec("CREATE TABLE Preset_Id(key_id INTEGER PRIMARY KEY, name TEXT, old_column);"
                 "CREATE INDEX old_index ON Preset_Id(name);"
                 "INSERT INTO Preset_Id (name) VALUES ('Old pad'), ('Old lead');"
                 "CREATE TABLE Retired(v); PRAGMA user_version = 50;");
    }
    LogCapture capture;
    catalogue.OpenModel();
    EXPECT_TRUE(capture.Contains("database", LogLevel::Notice, "EmptyDatabase"));
    EXPECT_TRUE(capture.Contains("[execute] VACUUM"));
    EXPECT_EQ(catalogue.Scalar("PRAGMA user_version"), "51");
    // Comparing the full lists also proves that Retired and old_index are gone, not just that the
    // new names are there.
    EXPECT_EQ(catalogue.SchemaNames("table"), kTables);
    EXPECT_EQ(catalogue.SchemaNames("index"), kIndexes);
    // Presets of an older file are not carried over: both old rows are gone after the opening.
    EXPECT_EQ(catalogue.Count("Preset_Id"), 0);
    EXPECT_EQ(catalogue.Query("SELECT COUNT(*) FROM pragma_table_info('Preset_Id') WHERE name = "
                              "'old_column'"),
              (Rows{{"0"}}));
}

TEST(CatalogueSchemaTest, TablesDroppedByHandComeBackAndASecondOpeningCreatesNothing)
{
    CatalogueFixture catalogue;
    // The model is closed first, so that its connection holds no lock on the tables that are about
    // to be dropped.
    catalogue.CloseModel();
    {
        RawConnection raw(catalogue.CataloguePath());
        std::string drops;
        for (const std::string& table : kTables)
            drops += "DROP TABLE " + table + ";";
        // Dropping tables does not change user_version, so the file keeps its current version
        // while the tables are missing. The opening therefore has to look for the tables as well
        // as at the version.
        raw.Exec(drops);
    }
    LogCapture capture;
    catalogue.OpenModel();
    EXPECT_EQ(catalogue.SchemaNames("table"), kTables);
    EXPECT_EQ(capture.Count("Creating table "), 38u);

    catalogue.CloseModel();
    {
        RawConnection raw(catalogue.CataloguePath());
        // The instrument row gets values that differ from the product table, and Status gets a row
        // that an opening should leave alone.
        raw.Exec("UPDATE Instruments SET display_name = 'stale', version = '9', category_id = 1;"
                 "INSERT INTO Status VALUES ('UpdateCounter', '4', '1700000000')");
    }
    // The creation lines of the opening before are still in the capture and would make the next
    // check fail.
    capture.Clear();
    catalogue.OpenModel();
    EXPECT_FALSE(capture.Contains("Creating table")) << capture.Dump();
    // The opening has written the product's values over the changed ones: version '9' is '2' again
    // and the category is back at 6.
    EXPECT_EQ(catalogue.Query("SELECT key_id, name, display_name, version, category_id FROM "
                              "Instruments"),
              (Rows{{"12", "Veltrane V2", "Veltrane", "2", "6"}}));
    EXPECT_EQ(catalogue.Count("Status"), 1);
}

TEST(CatalogueSchemaTest, AnInstrumentOfMajorVersionZeroStopsConstruction)
{
    std::vector<ProductRow> rows(ProductTable::kRowCount);
    // Row 12 of an otherwise empty table gets 0 as its version. A product's id is its index in
    // this table.
    rows[12] = {"Veltrane", 0, "veltrane", 6, " V", "veltrane-v"};
    const ProductTable table(std::move(rows), {});
    // Declared after the table, the override ends before the table is destroyed, whichever way the
    // test is left.
    ProductTable::ScopedOverride installed(table);

    CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
    try
    {
        catalogue.OpenModel({"Veltrane V"});
        FAIL() << "no exception";
    }
    catch (const CException& exception)
    {
        // The message is searched for within the exception text, so other text around it does not
        // matter.
        EXPECT_NE(
            std::string(exception.what()).find("ERROR: Instrument major version will never be 0"),
            std::string::npos)
            << exception.what();
    }
}

TEST(CatalogueSchemaTest, AnUnloadedDatabaseRunsTheCreationTwiceAndNeverMakesTheFile)
{
    SqliteApi withoutStep = SqliteApi::Linked();
    // One missing function is enough for the library to count as not loaded, although the other
    // functions are still set.
    withoutStep.step = nullptr;
    SqliteApi::ScopedOverride installed(withoutStep);

    CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
    LogCapture capture;
    auto& model = catalogue.OpenModel();
    // The creation is followed by a check that the tables exist. When it fails, the creation runs
    // once more and then gives up, so the message appears twice and there is no endless retry.
    EXPECT_EQ(capture.Count("Tables not created correctly :("), 2u);
    EXPECT_EQ(capture.Count("Creating table Status : "), 2u);
    EXPECT_FALSE(capture.Contains("EmptyDatabase"));
    EXPECT_FALSE(std::filesystem::exists(catalogue.CataloguePath()));
    // The key list is filled from the product table and not read back from the database, so it is
    // complete even when nothing could be written.
    EXPECT_EQ(model.mInstrumentKeys, (std::vector<std::string>{"12"}));
    std::string value = "stale";
    std::uint64_t timestamp = 7;
    // The status call reports the missing library and still clears both outputs, so a caller does
    // not go on with old values.
    EXPECT_EQ(model.GetStatus("DBUpdate", value, timestamp), Database::kNotLoaded);
    EXPECT_EQ(value, "");
    EXPECT_EQ(timestamp, 0u);
}

TEST(CatalogueSchemaTest, AFileThatIsNoCatalogueIsNeverEmptiedOrOverwritten)
{
    CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
    std::string bytes = "This is a text file that somebody named db.db3.\n";
    for (int line = 0; line < 200; ++line)
        bytes += "Line " + std::to_string(line) + " of plain text, no database header here.\n";
    // The path is kept because the file is read again after the model has been closed.
    std::filesystem::path path = catalogue.CataloguePath();
    catalogue.Folder().Write("preset/db.db3", bytes);

    LogCapture capture;
    auto& model = catalogue.OpenModel();
    EXPECT_TRUE(
        capture.Contains("database", LogLevel::Error, "[execute] query failed with error code 26"))
        << capture.Dump();
    // Version and table count read as 0: the creation runs twice, each statement failing.
    EXPECT_EQ(capture.Count("Creating table "), 76u);
    // The version reads as 0, which is below 51, but that alone must not lead to emptying: the
    // file may be somebody's document.
    EXPECT_FALSE(capture.Contains("EmptyDatabase"));
    EXPECT_FALSE(capture.Contains("journal_mode=WAL"));

    // The browser works on nothing.
    std::string value;
    std::uint64_t timestamp = 0;
    // Exchanging a status reports the failure, while LoadKeyLookups simply gives empty maps, so
    // callers see a catalogue without entries.
    EXPECT_NE(model.ExchangeStatus(value, timestamp), SQLITE_OK);
    const CatalogueKeyLookups lookups = model.LoadKeyLookups();
    EXPECT_TRUE(lookups.packs.empty());
    EXPECT_TRUE(lookups.characteristics.empty());
    capture.Clear();
    // Calling it directly shows that it fails on such a file too and says so in its result as well
    // as in the log.
    EXPECT_FALSE(model.mCatalogue.EmptyDatabase());
    EXPECT_TRUE(capture.Contains("database", LogLevel::Warning, "Database was not cleaned"));
    catalogue.CloseModel();

    // Read after closing, so that anything the connection might write at its end would be noticed.
    EXPECT_EQ(TempFolder::Read(path), bytes);
    EXPECT_FALSE(std::filesystem::exists(path.string() + "-wal"));
}

TEST(CatalogueSchemaTest, TwoInstancesCreatingOneNewFileAtOnceLogNoFailure)
{
    CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
    LogCapture capture;
    std::atomic<int> ready{0};
    std::vector<std::thread> instances;
    for (int i = 0; i < 2; ++i)
        instances.emplace_back(
            [&]
            {
                // Each thread reports itself and waits until both have started, so the two
                // constructions overlap as far as the scheduler allows. Without this the first
                // could be finished before the second begins.
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                PresetBrowserModel model(catalogue.CataloguePath(), {"Veltrane V2"});
            });
    // Both threads use the fixture and the counter by reference, so they have to end before the
    // checks run and those objects go.
    for (std::thread& instance : instances)
        instance.join();
    // A busy or duplicate table error in either thread would be logged as a failed query.
    EXPECT_EQ(capture.Count("query failed"), 0u);
    EXPECT_EQ(catalogue.SchemaNames("table"), kTables);
    EXPECT_EQ(catalogue.SchemaNames("index"), kIndexes);
}

TEST(CatalogueSchemaTest, EveryForeignKeyNamesAUniqueParentAndOneWordMayStandInTwoTypes)
{
    CatalogueFixture catalogue;
    EXPECT_EQ(catalogue.Query("PRAGMA foreign_key_check"), Rows{});
    Database& database = catalogue.Model().mCatalogue;
    ASSERT_EQ(database.execute("INSERT INTO Characteristics_Types (key_id, name) VALUES "
                               "(1, 'Characteristics'), (2, 'Genres')"),
              SQLITE_OK);
    // The same word fits under two types because uniqueness covers the name and the type key
    // together.
    EXPECT_EQ(database.execute("INSERT INTO Characteristics (name, type_key) VALUES "
                               "('Ambient', 1), ('Ambient', 2)"),
              SQLITE_OK);
    EXPECT_NE(database.execute("INSERT INTO Characteristics (name, type_key) VALUES "
                               "('Ambient', 2)"),
              SQLITE_OK)
        << "still one row per word and type";
}

namespace
{
/** Commits of every connection opened while CommitCounter is installed, autocommits included. */
std::atomic<int> gCommits{0};

// SQLite calls this just before a commit. The result has to be 0, as any other value turns the
// commit into a rollback.
int CountCommit(void*)
{
    ++gCommits;
    return 0;
}

// Has the signature of sqlite3_open_v2 so that it can stand in for it. The hook belongs to a
// single connection, so it is set right at the opening, before the caller can run a statement.
int OpenCounting(const char* path, sqlite3** connection, int flags, const char* vfs)
{
    const int result = sqlite3_open_v2(path, connection, flags, vfs);
    // After a failed opening the connection gets no hook. The result and the pointer go back
    // unchanged, so the caller handles the error as usual.
    if (result == SQLITE_OK)
        sqlite3_commit_hook(*connection, &CountCommit, nullptr);
    return result;
}

// Counts commits while it exists, for connections opened in that time; a connection opened earlier
// has no hook. The count is shared by the process, so two counters must not be used at once.
class CommitCounter
{
public:
    CommitCounter()
        : mApi(MakeApi())
        , mInstalled(mApi)
    {
        gCommits = 0;
    }

    int Count() const { return gCommits.load(); }

private:
    // Copies the linked functions and replaces the opening alone, so all other calls still go
    // straight to SQLite.
    static SqliteApi MakeApi()
    {
        SqliteApi api = SqliteApi::Linked();
        api.openV2 = &OpenCounting;
        return api;
    }

    // Must stay declared before mInstalled: members are initialised in this order, and the
    // override is built from mApi.
    SqliteApi mApi;
    SqliteApi::ScopedOverride mInstalled;
};

/** The catalogue names (with version) of the first `count` products that can be registered. */
std::vector<std::string> RegistrableInstruments(std::size_t count)
{
    std::vector<std::string> names;
    for (std::uint32_t id = 1; id < ProductTable::kRowCount && names.size() < count; ++id)
    {
        // A version of 0 would stop the construction of a model, so such products are left out
        // along with ids that have no row.
        const ProductRow* product = ProductTable::Current().Find(id);
        if (product == nullptr || product->version == 0)
            continue;
        const std::string name = GetInstrumentName(id, true);
        // The name has to lead back to the same id. Otherwise a model opened with it would
        // register another product, and the expected rows would not match.
        if (!name.empty() && GetInstrumentIdFromName(name) == static_cast<std::int32_t>(id))
            names.push_back(name);
    }
    // May hold fewer names than asked for if the table runs out, which is why callers assert the
    // size before they index into it.
    return names;
}

/** Every row of every table, table by table, in sorted order. */
Rows Snapshot(CatalogueFixture& catalogue)
{
    Rows all;
    for (const std::string& table : kTables)
    {
        // The heading row keeps the tables apart, so an equal row that moved from one table to
        // another would still make two snapshots differ.
        all.push_back({"table " + table});
        Rows rows = catalogue.Query("SELECT * FROM " + table);
        // A SELECT without ORDER BY promises no order, so the rows are sorted to make two
        // snapshots comparable.
        std::sort(rows.begin(), rows.end());
        all.insert(all.end(), rows.begin(), rows.end());
    }
    all.push_back({catalogue.Scalar("PRAGMA user_version")});
    return all;
}
} // namespace

TEST(CatalogueSchemaTest, AnOpeningCommitsOnceWhateverItWrites)
{
    const std::vector<std::string> names = RegistrableInstruments(3);
    ASSERT_EQ(names.size(), 3u);

    struct Case
    {
        const char* what;
        bool existing;
        int commits;
    };

    // A new file also commits its switch to the write-ahead log, made as the connection opens.
    for (const Case& c : {Case{"a new file", false, 2}, Case{"an existing catalogue", true, 1}})
    {
        SCOPED_TRACE(c.what);
        CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
        // The file is created before the counter exists, so the commits of that first opening are
        // not counted.
        if (c.existing)
        {
            catalogue.OpenModel(names);
            catalogue.CloseModel();
        }
        LogCapture capture;
        // Has to come before OpenModel, because the hook is set as the connection opens.
        CommitCounter commits;
        auto& model = catalogue.OpenModel(names);
        // The schema (when missing) and the three instruments: one commit, not one a statement.
        EXPECT_EQ(commits.Count(), c.commits);
        EXPECT_EQ(model.mInstrumentKeys.size(), 3u);
        EXPECT_EQ(catalogue.Count("Instruments"), 3);
        EXPECT_FALSE(capture.Contains("database", LogLevel::Error, "")) << capture.Dump();
    }
}

TEST(CatalogueSchemaTest, AnOpeningLeavesTheRowsAsTheStatementsOneByOneDid)
{
    const std::vector<std::string> names = RegistrableInstruments(3);
    ASSERT_EQ(names.size(), 3u);
    CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
    catalogue.OpenModel(names);
    Rows expectedInstruments;
    for (const std::string& name : names)
    {
        const auto id = static_cast<std::uint32_t>(GetInstrumentIdFromName(name));
        // Built from the product table in the column order of the query below. For id 12 this
        // gives "12", "Veltrane V2", "Veltrane", "2" and "6".
        expectedInstruments.push_back({std::to_string(id), name, GetInstrumentBaseName(id),
                                       std::to_string(ProductTable::Current().Find(id)->version),
                                       std::to_string(GetInstrumentCategory(id))});
    }
    // The keys are texts here, and text order would put "10" before "9". Comparing them as numbers
    // matches ORDER BY key_id.
    std::sort(expectedInstruments.begin(), expectedInstruments.end(),
              [](const auto& a, const auto& b) { return std::stoi(a[0]) < std::stoi(b[0]); });
    EXPECT_EQ(catalogue.Query("SELECT key_id, name, display_name, version, category_id FROM "
                              "Instruments ORDER BY key_id"),
              expectedInstruments);
    EXPECT_EQ(catalogue.Query("SELECT value FROM Booleans ORDER BY value"), (Rows{{"0"}, {"1"}}));

    // A catalogue in use: another opening changes no row of it.
    catalogue.CloseModel();
    {
        RawConnection raw(catalogue.CataloguePath());
        raw.Exec("INSERT INTO Packs (name, factory) VALUES ('Bank', 1);"
                 "INSERT INTO Status VALUES ('UpdateCounter', '4', '1700000000')");
    }
    const Rows before = Snapshot(catalogue);
    catalogue.OpenModel(names);
    // Compares the full contents and the version, so a rewritten instrument row has to come out
    // with the same values and the added rows have to be still there.
    EXPECT_EQ(Snapshot(catalogue), before);
}

TEST(CatalogueSchemaTest, TwoInstancesOpeningOneCatalogueAtOnceLoseNoWrite)
{
    const std::vector<std::string> names = RegistrableInstruments(4);
    ASSERT_EQ(names.size(), 4u);
    // The two instances register different instruments, so a write that was lost would show as a
    // missing row and could not be hidden by the other instance.
    const std::vector<std::vector<std::string>> perInstance = {{names[0], names[1]},
                                                               {names[2], names[3]}};
    for (const bool existing : {false, true})
    {
        SCOPED_TRACE(existing ? "an existing catalogue" : "a new file");
        CatalogueFixture catalogue(CatalogueFixture::kDeferOpen);
        if (existing)
        {
            // Opened with an empty list, so the schema is there and the four instruments have to
            // come from the two threads.
            catalogue.OpenModel({});
            catalogue.CloseModel();
        }
        LogCapture capture;
        std::atomic<int> ready{0};
        std::vector<std::thread> instances;
        // Sized before the threads start. Each thread writes its own element and the vector does
        // not grow, so no lock is needed.
        std::vector<std::vector<std::string>> keys(2);
        for (std::size_t i = 0; i < 2; ++i)
            instances.emplace_back(
                [&, i]
                {
                    ++ready;
                    while (ready.load() < 2)
                        std::this_thread::yield();
                    // Each model is a connection of its own on the one file.
                    PresetBrowserModel model(catalogue.CataloguePath(), perInstance[i]);
                    // Copied out because the model ends with this function.
                    keys[i] = model.mInstrumentKeys;
                });
        for (std::thread& instance : instances)
            instance.join();
        EXPECT_EQ(capture.Count("query failed"), 0u) << capture.Dump();
        EXPECT_FALSE(capture.Contains("could not begin")) << capture.Dump();
        EXPECT_EQ(keys[0].size(), 2u);
        EXPECT_EQ(keys[1].size(), 2u);
        EXPECT_EQ(catalogue.SchemaNames("table"), kTables);
        // Two instruments from each instance make four. A new file also has to end with one
        // complete schema.
        EXPECT_EQ(catalogue.Count("Instruments"), 4);
    }
}
