/*
 * Checks how catalogue rows turn into the browser model's values: result rows, preset lists,
 * status entries and key lookups. The row callbacks are fed literal SELECT statements, so a test
 * fixes the column order and the NULLs without filling tables. The status and lookup tests go
 * through the model's own methods on tables in the catalogue file instead. Each test builds its
 * own CatalogueFixture, so no rows pass from one test to another. Where the log matters, a
 * LogCapture is created just before the call under test, so that it counts that call and not the
 * setup.
 */
#include "Catalogue/CatalogueRowReaders.h"
#include "Catalogue/PresetBrowserModel.h"
#include "CatalogueFixture.h"
#include "LogCapture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::CatalogueFixture;
using Kestavo::TestSupport::LogCapture;
using Rows = CatalogueFixture::Rows;

namespace
{
/** A literal row of the results query's 27 columns (the search column last). */
constexpr const char* kResultRow =
    "SELECT 9, 'Pad', 'Strings', 'Bank', 42, '/p/Pad', 'Ann', 'Bank', 'Warm', 'Veltrane V2', 42, "
    "12, 1, 1, 1, 3, NULL, 60, 61, NULL, 2, '2', '1', '4', 1, 'Artist', 1";

// Whole seconds since the system clock's epoch, the unit the status times are compared in. Tests
// take it before and after a write and expect the stored time between the two, so a second that
// ticks over in between does no harm.
std::uint64_t StatusTimeNow()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}
} // namespace

TEST(CatalogueResultsTest, ResultRowCallbackFillsEveryFieldOfARow)
{
    CatalogueFixture catalogue;
    auto& model = catalogue.Model();
    // The model is passed as the callback's context, and the callback appends to mResultRows. The
    // size has to be asserted before front() is used, as front() on an empty vector is undefined.
    ASSERT_EQ(model.mCatalogue.execute(kResultRow, &ResultRowCallback, &model), SQLITE_OK);
    ASSERT_EQ(model.mResultRows.size(), 1u);
    const PresetResultRow& row = model.mResultRows.front();
    EXPECT_EQ(row.id.name, "Pad");
    EXPECT_EQ(row.id.type, "Strings");
    EXPECT_EQ(row.id.pack, "Bank");
    EXPECT_EQ(row.key, 42);
    EXPECT_EQ(row.path, "/p/Pad");
    EXPECT_EQ(row.id.soundDesigner, "Ann");
    EXPECT_EQ(row.id.subtype, "Warm");
    EXPECT_EQ(row.id.instrumentId, 12);
    EXPECT_TRUE(row.id.isFavorite);
    EXPECT_TRUE(row.id.isFactory);
    EXPECT_EQ(row.id.mode, 1);
    // The featured column holds 3 here and NULL in the next row: featured tells whether there is a
    // position and does not keep the number.
    EXPECT_TRUE(row.featured);
    EXPECT_EQ(row.id.variationIndex, 0) << "NULL variation";
    EXPECT_EQ(row.id.instrumentPart1, 60);
    EXPECT_EQ(row.id.instrumentPart2, 61);
    EXPECT_EQ(row.id.variationIndexPart1, 0) << "NULL variation";
    EXPECT_EQ(row.id.variationIndexPart2, 2);
    EXPECT_EQ(row.id.instrumentVersion, "2");
    EXPECT_EQ(row.id.instrumentVersionPart1, "1");
    EXPECT_EQ(row.id.instrumentVersionPart2, "4");
    EXPECT_TRUE(row.hostFactory);
    EXPECT_EQ(row.id.artist, "Artist");

    // A preset without a featured position reads NULL there.
    model.mCatalogue.execute("SELECT 9, 'B', '', '', 1, '/b', '', '', '', '', 1, 12, 0, 0, 0, "
                             "NULL, 4, 0, 0, 0, 0, '', '', '', 0",
                             &ResultRowCallback, &model);
    // The new row goes behind the first. Growing the vector may move its elements, so from here
    // rows are read by index and not through the reference taken above.
    ASSERT_EQ(model.mResultRows.size(), 2u);
    EXPECT_FALSE(model.mResultRows[1].featured);
    EXPECT_FALSE(model.mResultRows[1].hostFactory);
    EXPECT_EQ(model.mResultRows[1].id.variationIndex, 4);
    // The second SELECT has 25 columns and ends with the host factory flag. There is no artist
    // column to read, so the artist stays empty.
    EXPECT_EQ(model.mResultRows[1].id.artist, "");
}

TEST(CatalogueResultsTest, ResultRowCallbackIgnoresRowsOfAnotherWidth)
{
    CatalogueFixture catalogue;
    auto& model = catalogue.Model();
    std::string narrow = "SELECT 1";
    // The loop adds 23 columns to the first one, which gives 24, one fewer than the narrowest row
    // that is read.
    for (int column = 1; column < 24; ++column)
        narrow += ", 1";
    // Five more columns make 29, one more than the widest row that is read.
    std::string wide = narrow + ", 1, 1, 1, 1, 1";
    model.mCatalogue.execute(narrow, &ResultRowCallback, &model);
    model.mCatalogue.execute(wide, &ResultRowCallback, &model);
    EXPECT_TRUE(model.mResultRows.empty());
    model.mCatalogue.execute(narrow + ", 1", &ResultRowCallback, &model);
    // Cutting the last three characters, one ", 1", leaves 28 columns. With the 25 columns of the
    // line before, both ends of the accepted range are covered.
    model.mCatalogue.execute(wide.substr(0, wide.size() - 3), &ResultRowCallback, &model);
    EXPECT_EQ(model.mResultRows.size(), 2u) << "25 and 28 columns are read";
    // With a width of 0 the callback has to return before it touches the context or the column
    // arrays, which are null here. In SQLite's callback convention 0 means that the query goes on.
    EXPECT_EQ(ResultRowCallback(nullptr, 0, nullptr, nullptr), 0);
}

TEST(CatalogueResultsTest, PresetListRowCallbackReadsTheListQueryColumns)
{
    CatalogueFixture catalogue;
    auto& database = catalogue.Model().mCatalogue;
    // This callback's context is the vector itself, not a model, so a list can be read into any
    // local vector of presets.
    std::vector<PresetDataId> presets;
    ASSERT_EQ(database.execute("SELECT 7, 'Pad', 12, '2', 'Ann', 'Strings', 'Bank', 1, 0, "
                               "'it''s warm', 1, 1700000000, 3, 1, 'Warm', 'Artist', 60, 61 "
                               "UNION ALL SELECT 8, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                               "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
                               &PresetListRowCallback, &presets),
              SQLITE_OK);
    ASSERT_EQ(presets.size(), 2u);
    const PresetDataId& id = presets[0];
    EXPECT_EQ(id.name, "Pad");
    EXPECT_EQ(id.instrumentId, 12);
    EXPECT_EQ(id.instrumentVersion, "2");
    EXPECT_EQ(id.soundDesigner, "Ann");
    EXPECT_EQ(id.type, "Strings");
    EXPECT_EQ(id.pack, "Bank");
    EXPECT_TRUE(id.isFavorite);
    EXPECT_FALSE(id.isFactory);
    // The doubled quote is SQL's way to write one quote inside a text, so the stored comment has a
    // single one.
    EXPECT_EQ(id.comment, "it's warm");
    EXPECT_EQ(id.mode, 1);
    EXPECT_EQ(id.saveTime, 1700000000u);
    EXPECT_EQ(id.variationIndex, 3);
    EXPECT_EQ(id.playlistPreset, 1) << "the hidden flag";
    EXPECT_EQ(id.subtype, "Warm");
    EXPECT_EQ(id.artist, "Artist");
    EXPECT_EQ(id.instrumentPart1, 60);
    EXPECT_EQ(id.instrumentPart2, 61);
    // The second row has NULL in every column but the first. NULL reads as empty text or as 0, and
    // the row is still added, not skipped.
    EXPECT_EQ(presets[1].name, "");
    EXPECT_EQ(presets[1].instrumentId, 0);
    EXPECT_EQ(presets[1].saveTime, 0u);
    EXPECT_EQ(PresetListRowCallback(nullptr, 0, nullptr, nullptr), 0);
}

TEST(CatalogueResultsTest, StatusValuesAndTheirExchangeBetweenInstances)
{
    CatalogueFixture catalogue;
    auto& first = catalogue.Model();
    std::string value = "stale";
    std::uint64_t timestamp = 9;
    // A name with no row is no error: the call gives SQLITE_OK and clears both outputs. The values
    // "stale" and 9 are set beforehand so that an output left untouched would show.
    EXPECT_EQ(first.GetStatus("DBUpdate", value, timestamp), SQLITE_OK);
    EXPECT_EQ(value, "");
    EXPECT_EQ(timestamp, 0u);

    const std::uint64_t before = StatusTimeNow();
    value = "1";
    LogCapture capture;
    // The value goes in as the one to store and comes back as the one that was stored before.
    // There was no DBUpdate row yet, so "1" is written and an empty text with time 0 comes back.
    EXPECT_EQ(first.ExchangeStatus(value, timestamp), SQLITE_OK);
    EXPECT_EQ(value, "");
    EXPECT_EQ(timestamp, 0u);
    EXPECT_EQ(catalogue.Query("SELECT name, value FROM Status"), (Rows{{"DBUpdate", "1"}}));
    // The read and the write share one transaction, so no other connection can write between them
    // and have its value lost.
    EXPECT_EQ(capture.Count("[execute] BEGIN"), 1u);
    EXPECT_EQ(capture.Count("[execute] COMMIT"), 1u);

    // A second instance on the same file reads the first one's value and its time.
    const auto second = catalogue.OpenAnotherModel();
    value = "0";
    // The second instance stores "0" and receives the "1" of the first, with the time at which the
    // first one wrote it. The next exchange runs the other way: the first stores "1" and receives
    // "0".
    EXPECT_EQ(second->ExchangeStatus(value, timestamp), SQLITE_OK);
    EXPECT_EQ(value, "1");
    EXPECT_GE(timestamp, before);
    EXPECT_LE(timestamp, StatusTimeNow());
    value = "1";
    EXPECT_EQ(first.ExchangeStatus(value, timestamp), SQLITE_OK);
    EXPECT_EQ(value, "0");

    EXPECT_EQ(first.SetStatus("UpdateCounter", "12"), SQLITE_OK);
    // Reading through the other instance shows that SetStatus has reached the file and does not
    // stay in the writer's memory.
    EXPECT_EQ(second->GetStatus("UpdateCounter", value, timestamp), SQLITE_OK);
    EXPECT_EQ(value, "12");
    EXPECT_GE(timestamp, before);
}

TEST(CatalogueResultsTest, AStatusTimeThatIsNoNumberReadsAsZero)
{
    CatalogueFixture catalogue;
    auto& model = catalogue.Model();
    // The times are stored as text, so a row can hold something that is no number or a number too
    // large for 64 bits.
    model.mCatalogue.execute("INSERT INTO Status VALUES ('DBUpdate', '1', 'soon'), "
                             "('Far', '0', '99999999999999999999999')");
    std::string value;
    std::uint64_t timestamp = 5;
    EXPECT_EQ(model.GetStatus("DBUpdate", value, timestamp), SQLITE_OK);
    EXPECT_EQ(value, "1");
    EXPECT_EQ(timestamp, 0u);
    EXPECT_EQ(model.GetStatus("Far", value, timestamp), SQLITE_OK);
    // The stored number is above 18446744073709551615, so it is held at the maximum and does not
    // wrap round. Text without digits gave 0 above. These are the results strtoull gives for such
    // texts.
    EXPECT_EQ(timestamp, std::numeric_limits<std::uint64_t>::max());
}

TEST(CatalogueResultsTest, KeyLookupsMapNamesToKeys)
{
    CatalogueFixture catalogue;
    auto& model = catalogue.Model();
    ASSERT_EQ(model.mCatalogue.execute(
                  "INSERT INTO Packs (key_id, name, factory) VALUES (3, 'Bank', 0), "
                  "(4, 'Bank', 1), (5, 'it''s', 0);"
                  "INSERT INTO Sound_Designers (key_id, name) VALUES (7, 'Ann');"
                  "INSERT INTO Artists (key_id, name) VALUES (8, 'Artist');"
                  "INSERT INTO Types_V2 (key_id, name) VALUES (2, 'Strings');"
                  "INSERT INTO Types (key_id, name) VALUES (6, 'Old');"
                  "INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES (11, 'Warm', 2), "
                  "(12, '', 2);"
                  "INSERT INTO Characteristics_Types (key_id, name) VALUES (1, 'Mood');"
                  "INSERT INTO Characteristics (key_id, name, type_key) VALUES (21, 'Dark', 1);"),
              SQLITE_OK);
    const CatalogueKeyLookups lookups = model.LoadKeyLookups();
    // A pack is looked up by its name together with its factory flag, so the two packs named Bank
    // keep separate keys, 3 and 4.
    EXPECT_EQ(lookups.packs, (decltype(lookups.packs){
                                 {{"Bank", false}, 3}, {{"Bank", true}, 4}, {{"it's", false}, 5}}));
    EXPECT_EQ(lookups.soundDesigners, (decltype(lookups.soundDesigners){{"Ann", 7}}));
    EXPECT_EQ(lookups.artists, (decltype(lookups.artists){{"Artist", 8}}));
    // Types_V2 fills types and the older Types table fills legacyTypes. The two number their rows
    // independently, so a key from one must not be used in the other.
    EXPECT_EQ(lookups.types, (decltype(lookups.types){{"Strings", 2}}));
    EXPECT_EQ(lookups.legacyTypes, (decltype(lookups.legacyTypes){{"Old", 6}}));
    // A subtype is identified by its name and the key of its type. The empty name is an entry like
    // the others, here with key 12.
    EXPECT_EQ(lookups.subtypes, (decltype(lookups.subtypes){{{"Warm", 2}, 11}, {{"", 2}, 12}}));
    // Characteristics pair the word with the name of its type, not with the type's key: type_key 1
    // has been resolved to "Mood".
    EXPECT_EQ(lookups.characteristics, (decltype(lookups.characteristics){{{"Dark", "Mood"}, 21}}));
}

TEST(CatalogueResultsTest, AKeyThatIsNoNumberEndsItsQueryAndKeepsTheRowsBefore)
{
    CatalogueFixture catalogue;
    auto& model = catalogue.Model();
    // SQLite keeps a text that is no number even in an integer column, so 'x' reaches the
    // conversion when the second row is read.
    model.mCatalogue.execute("INSERT INTO Subtypes_V2 (key_id, name, type_key) VALUES "
                             "(1, 'a', 2), (2, 'b', 'x'), (3, 'c', 2)");
    LogCapture capture;
    const CatalogueKeyLookups lookups = model.LoadKeyLookups();
    // Row 1 was stored before the conversion of row 2 threw. Row 3 is valid but is not reached, so
    // 'c' is missing too. LoadKeyLookups still returns, as the exception does not leave it.
    EXPECT_EQ(lookups.subtypes, (decltype(lookups.subtypes){{{"a", 2}, 1}}));
    EXPECT_TRUE(capture.Contains("database", LogLevel::Notice, "[execute] PREVIOUS CMD THROW"));
    // The logged error carries the text of the exception, which names the conversion that failed.
    EXPECT_TRUE(capture.Contains("database", LogLevel::Error, "stoi"));
}
