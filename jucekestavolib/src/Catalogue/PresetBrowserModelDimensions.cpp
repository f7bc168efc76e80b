// The rows a preset row refers to: instruments and their variations, packs, sound designers,
// artists, types and subtypes; and the clean-up of rows nothing refers to.
#include "CLog.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/CatalogueSchema.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "StringTools.h"
#include "Vocabulary/InstrumentVariationTable.h"
#include "Vocabulary/ProductTable.h"
#include "Vocabulary/TypeTaxonomy.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The names the product table gives an instrument id. */
struct InstrumentNames
{
    std::string table;
    std::string display;
    // Version of the product row; stays 0 when the product table has no row for the id.
    std::int32_t majorVersion = 0;
    // Filled from GetInstrumentCategory and stored in the category_id column of Instruments.
    std::int32_t productKind = 0;
};

// Gathers what the Instruments and Variations rows need to know about one id. A negative id gives
// empty names and zeros.
InstrumentNames GetInstrumentNames(std::int32_t instrumentId)
{
    InstrumentNames names;
    // Must come before the cast: as an unsigned id, -1 would be looked up as 4294967295.
    if (instrumentId < 0)
        return names;
    const auto id = static_cast<std::uint32_t>(instrumentId);
    names.table = GetInstrumentTableName(id);
    names.display = GetInstrumentBaseName(id);
    const ProductRow* product = ProductTable::Current().Find(id);
    names.majorVersion = product != nullptr ? product->version : 0;
    names.productKind = GetInstrumentCategory(id);
    return names;
}

/** The variation names of an instrument, or null when it has no list. */
const std::vector<std::string>* FindVariationNames(std::int32_t instrumentId)
{
    // The result points into the table entry and is no copy, so callers only read it.
    const InstrumentVariation* entry = InstrumentVariationTable::Find(instrumentId);
    return entry != nullptr ? &entry->variationNames : nullptr;
}

/** A row of exactly (key, name) of the Variations query. */
struct VariationRow
{
    // Stays 0 when the query yields no row, since the callback then doesn't run. GetVariationKey
    // reads 0 as "not found".
    std::int32_t key = 0;
    std::string name;
};

// Row callback in the form sqlite3_exec uses: 0 means go on, a non-zero result would stop the
// query. Should several rows match, the last one stays in the struct.
int ReadVariationRow(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr || columnCount != 2)
        return 0;
    auto& row = *static_cast<VariationRow*>(data);
    // SQL NULL arrives as a null pointer, so both columns are replaced by an empty text before
    // use.
    row.key = ParseLeadingInt(texts[0] != nullptr ? texts[0] : "");
    row.name = texts[1] != nullptr ? texts[1] : "";
    return 0;
}

/** "INSERT OR IGNORE INTO <table> (name) VALUES (?), (?), ..." over the names. */
void InsertNames(Database& catalogue, const char* table, const std::set<std::string>& names)
{
    // One bracketed tuple per name, kept apart so that executeInChunks can spread a long list over
    // several statements. The table name is appended as plain SQL text, so it has to be a constant
    // of the code; the names themselves are bound.
    std::vector<SqlQuery> tuples;
    tuples.reserve(names.size());
    for (const std::string& name : names)
        tuples.push_back(SqlQuery("(").Bind(name).Append(")"));
    catalogue.executeInChunks(
        SqlQuery("INSERT OR IGNORE INTO ").Append(table).Append(" (name) VALUES "), tuples);
}

/** Adds the name to the table when missing and gives its key; 0 for an empty name. */
std::int32_t GetOrInsertNameKey(Database& catalogue, const char* table, const std::string& name)
{
    if (name.empty())
        return 0;
    // Insert first, then select: an ignored insert creates no row and so yields no new key, while
    // the SELECT finds the key whether the row is new or was there before.
    catalogue.execute(SqlQuery("INSERT OR IGNORE INTO ")
                          .Append(table)
                          .Append(" (name) VALUES (")
                          .Bind(name)
                          .Append(")"));
    return catalogue.executeInt(
        SqlQuery("SELECT key_id FROM ").Append(table).Append(" WHERE name = ").Bind(name));
}

/** Upper-cased ASCII order, byte by byte; a name that begins another comes first. */
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    // Only a to z are shifted, for example 'a' (97) to 'A' (65). The characters are compared as
    // unsigned, so bytes above 127, as in UTF-8 names, sort after ASCII instead of before it.
    const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [&](char x, char y)
        { return upper(static_cast<unsigned char>(x)) < upper(static_cast<unsigned char>(y)); });
}
} // namespace

// Deletes the rows of one table whose column value doesn't occur in a column of another table, and
// gives the result code of the statement. An empty column means key_id. When the referencing table
// is empty, every row that meets the extra condition goes.
int PresetBrowserModel::DeleteRowsNotIn(const std::string& table,
                                        const std::string& referencingColumn,
                                        const std::string& referencingTable,
                                        const SqlQuery& extraCondition, const std::string& column)
{
    // Table and column names can't be bound as SQL parameters, so they are looked up in the
    // catalogue's schema, and the statement is built from the names found there rather than from
    // the arguments.
    const CatalogueTable* target = FindCatalogueTable(table);
    const CatalogueTable* referencing = FindCatalogueTable(referencingTable);
    const std::string targetColumn =
        target != nullptr ? FindCatalogueColumn(*target, column.empty() ? "key_id" : column) : "";
    const std::string referencedColumn =
        referencing != nullptr ? FindCatalogueColumn(*referencing, referencingColumn) : "";
    // An empty name stands for an unknown table as well as an unknown column. Both pointers are
    // non-null past this check, which the statement below relies on.
    if (targetColumn.empty() || referencedColumn.empty())
    {
        CLog::Log(kDatabaseCategory, LogLevel::Error, "[DeleteRowsNotIn] Refused: ", table, ".",
                  column.empty() ? "key_id" : column, " against ", referencingTable, ".",
                  referencingColumn, " is no table and column of the catalogue");
        // An SQLite code, so the caller handles a refusal like a failed statement. Nothing has
        // been deleted.
        return SQLITE_MISUSE;
    }
    // A NULL among the referenced values makes NOT IN true for no row, and then nothing is
    // deleted.
    SqlQuery statement("DELETE FROM ");
    statement.Append(target->name)
        .Append(" WHERE ")
        .Append(targetColumn)
        .Append(" NOT IN (SELECT DISTINCT ")
        .Append(referencedColumn)
        .Append(" FROM ")
        .Append(referencing->name)
        .Append(")");
    // Joined with AND, so it can only narrow the deletion. AND binds tighter than OR: a condition
    // with an OR at its top level has to bring its own brackets.
    if (!extraCondition.IsEmpty())
        statement.Append(" AND ").Append(extraCondition);
    return mCatalogue.execute(statement);
}

// Writes one instrument and overwrites what is stored: REPLACE removes the old row and inserts a
// new one, so columns not listed here fall back to their defaults. Id 0 is skipped. Variations are
// left to AddInstruments.
void PresetBrowserModel::AddInstrument(std::int32_t instrumentId)
{
    if (instrumentId == 0)
        return;
    const InstrumentNames names = GetInstrumentNames(instrumentId);
    SqlQuery insert("INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, "
                    "category_id) VALUES (");
    insert.Bind(instrumentId)
        .Append(", ")
        .Bind(names.table)
        .Append(", ")
        .Bind(names.display)
        .Append(", ")
        .Bind(std::to_string(names.majorVersion))
        .Append(", ")
        .Bind(names.productKind)
        .Append(")");
    mCatalogue.execute(insert);
}

// Adds many instruments with their variations, then removes variations without an instrument.
// IGNORE leaves existing rows as they are, whereas AddInstrument replaces them. An empty set
// returns at once, so it doesn't run the clean-up either.
void PresetBrowserModel::AddInstruments(const std::set<std::int32_t>& instrumentIds)
{
    if (instrumentIds.empty())
        return;
    std::vector<SqlQuery> tuples;
    tuples.reserve(instrumentIds.size());
    for (const std::int32_t id : instrumentIds)
    {
        const InstrumentNames names = GetInstrumentNames(id);
        SqlQuery tuple("(");
        tuple.Bind(id)
            .Append(",")
            .Bind(names.table)
            .Append(",")
            .Bind(names.display)
            .Append(",")
            .Bind(std::to_string(names.majorVersion))
            .Append(",")
            .Bind(names.productKind)
            .Append(")");
        tuples.push_back(std::move(tuple));
    }
    mCatalogue.executeInChunks(SqlQuery("INSERT OR IGNORE INTO Instruments (key_id, name, "
                                        "display_name, version, category_id) VALUES "),
                               tuples);

    // Runs after the instrument rows are written, because the clean-up at the end drops variations
    // whose instrument has no row.
    for (const std::int32_t id : instrumentIds)
    {
        const std::vector<std::string>* variations = FindVariationNames(id);
        if (variations == nullptr)
        {
            // An instrument without a list still gets one variation, at index 0 and named after
            // the instrument itself.
            GetVariationKey(0, id, true);
            continue;
        }
        for (std::size_t index = 0; index < variations->size(); ++index)
            GetVariationKey(static_cast<std::int32_t>(index), id, true);
    }
    // Here the roles are turned: Variations.instrument_id is checked against Instruments.key_id,
    // so a variation with instrument_id 7 goes when no instrument has key 7.
    DeleteRowsNotIn("Variations", "key_id", "Instruments", {}, "instrument_id");
}

// Looks a variation up by index and instrument. Without write it changes nothing and gives 0 for a
// row that doesn't exist; with write it also corrects a stale name or adds the row.
std::int32_t PresetBrowserModel::GetVariationKey(std::int32_t variationIndex,
                                                 std::int32_t instrumentId, bool write)
{
    const InstrumentNames names = GetInstrumentNames(instrumentId);
    std::string name = names.table;
    std::string display = names.display;
    if (const std::vector<std::string>* variations = FindVariationNames(instrumentId))
    {
        // Outside the list: the instrument's first variation row, as a preset of no variation.
        if (variationIndex < 0 || static_cast<std::size_t>(variationIndex) >= variations->size())
            return 1;
        // With a list, one entry serves as both names and replaces the instrument's own: index 2
        // takes the third entry.
        name = display = (*variations)[static_cast<std::size_t>(variationIndex)];
    }
    else
    {
        // Without a list, every index means the same single row, so index 3 finds the row stored
        // under 0.
        variationIndex = 0;
    }

    VariationRow found;
    mCatalogue.execute(SqlQuery("SELECT key_id,name FROM Variations WHERE variation_idx = ")
                           .Bind(variationIndex)
                           .Append(" AND instrument_id = ")
                           .Bind(instrumentId),
                       &ReadVariationRow, &found);
    if (!write)
        return found.key;
    if (found.key != 0)
    {
        // Written only when the stored name differs, so repeated calls cost no write. The row is
        // updated in place and keeps its key, so references to it stay valid.
        if (found.name != name)
            mCatalogue.execute(SqlQuery("UPDATE Variations SET name=")
                                   .Bind(name)
                                   .Append(", display_name=")
                                   .Bind(display)
                                   .Append(" WHERE key_id=")
                                   .Bind(found.key));
        return found.key;
    }
    mCatalogue.execute(SqlQuery("INSERT OR IGNORE INTO Variations (name, display_name, "
                                "variation_idx, instrument_id) VALUES (")
                           .Bind(name)
                           .Append(", ")
                           .Bind(display)
                           .Append(", ")
                           .Bind(variationIndex)
                           .Append(", ")
                           .Bind(instrumentId)
                           .Append(")"));
    return found.key;
}

// A pack is identified by name and factory flag together, so both take part in the lookup as well
// as in the insert.
std::int32_t PresetBrowserModel::GetOrInsertPackKey(const std::string& name, bool factory)
{
    if (name.empty())
        return 0;
    mCatalogue.execute(SqlQuery("INSERT OR IGNORE INTO Packs (name, factory) VALUES (")
                           .Bind(name)
                           .Append(", ")
                           .AppendInteger(factory ? 1 : 0)
                           .Append(")"));
    return mCatalogue.executeInt(SqlQuery("SELECT key_id FROM Packs WHERE name = ")
                                     .Bind(name)
                                     .Append(" AND factory = ")
                                     .AppendInteger(factory ? 1 : 0));
}

void PresetBrowserModel::AddPacks(const std::set<std::pair<std::string, bool>>& packs)
{
    std::vector<SqlQuery> tuples;
    tuples.reserve(packs.size());
    // The same name may occur twice in the set, once per flag; this gives two tuples, ending in 1
    // and 0.
    for (const auto& [name, factory] : packs)
        tuples.push_back(
            SqlQuery("(").Bind(name).Append(",").AppendInteger(factory ? 1 : 0).Append(")"));
    mCatalogue.executeInChunks(SqlQuery("INSERT OR IGNORE INTO Packs (name,factory) VALUES "),
                               tuples);
}

// Read-only counterpart of GetOrInsertPackKey: it gives the key as text and adds no row.
std::string PresetBrowserModel::GetPackKey(const std::string& name, bool factory)
{
    if (name.empty())
        return {};
    return mCatalogue.executeText(SqlQuery("SELECT key_id FROM Packs WHERE name = ")
                                      .Bind(name)
                                      .Append(" AND factory = ")
                                      .AppendInteger(factory ? 1 : 0));
}

// Matches by name alone, so factory and other packs of that name are both renamed. The keys don't
// change.
void PresetBrowserModel::RenamePack(const std::string& oldName, const std::string& newName)
{
    mCatalogue.execute(
        SqlQuery("UPDATE Packs SET name=").Bind(newName).Append(" WHERE name=").Bind(oldName));
}

std::int32_t PresetBrowserModel::GetOrInsertSoundDesignerKey(const std::string& name)
{
    return GetOrInsertNameKey(mCatalogue, "Sound_Designers", name);
}

std::int32_t PresetBrowserModel::GetOrInsertArtistKey(const std::string& name)
{
    return GetOrInsertNameKey(mCatalogue, "Artists", name);
}

std::int32_t PresetBrowserModel::GetOrInsertTypeKey(const std::string& name)
{
    return GetOrInsertNameKey(mCatalogue, "Types_V2", name);
}

void PresetBrowserModel::AddSoundDesigners(const std::set<std::string>& names)
{
    InsertNames(mCatalogue, "Sound_Designers", names);
}

// Changes the caller's set: the empty name is taken out, so that no artist row is made for it.
void PresetBrowserModel::AddArtists(std::set<std::string>& names)
{
    names.erase(std::string());
    InsertNames(mCatalogue, "Artists", names);
}

// Call this before AddSubtypes, which drops pairs whose type isn't in Types_V2 yet.
void PresetBrowserModel::AddTypes(const std::set<std::string>& names)
{
    InsertNames(mCatalogue, "Types_V2", names);
}

// Fills Types only. GetTypeKey and the subtype methods read Types_V2, so they don't find names
// added here.
void PresetBrowserModel::AddLegacyTypes(const std::set<std::string>& names)
{
    InsertNames(mCatalogue, "Types", names);
}

std::string PresetBrowserModel::GetTypeKey(const std::string& name)
{
    if (name.empty())
        return {};
    return mCatalogue.executeText(SqlQuery("SELECT key_id FROM Types_V2 WHERE name = ").Bind(name));
}

// The type must exist already: it is looked up but not inserted, and an unknown one gives 0 with
// no row added. An empty subtype is accepted and gets a row of its own under the type.
std::int32_t PresetBrowserModel::GetOrInsertSubtypeKey(const std::string& subtype,
                                                       const std::string& type)
{
    if (type.empty())
        return 0;
    const std::optional<std::int64_t> typeKey = ParseKeyText(GetTypeKey(type));
    if (!typeKey)
        return 0;
    mCatalogue.execute(SqlQuery("INSERT OR IGNORE INTO Subtypes_V2 (name, type_key) VALUES (")
                           .Bind(subtype)
                           .Append(", ")
                           .Bind(*typeKey)
                           .Append(")"));
    return mCatalogue.executeInt(SqlQuery("SELECT key_id FROM Subtypes_V2 WHERE name = ")
                                     .Bind(subtype)
                                     .Append(" AND type_key = ")
                                     .Bind(*typeKey));
}

void PresetBrowserModel::AddSubtypes(const std::set<std::pair<std::string, std::string>>& subtypes)
{
    std::vector<SqlQuery> tuples;
    tuples.reserve(subtypes.size());
    for (const auto& [subtype, type] : subtypes)
    {
        // One lookup per pair. Pairs whose type has no key are left out, since the row needs a
        // type_key.
        const std::optional<std::int64_t> typeKey = ParseKeyText(GetTypeKey(type));
        if (typeKey)
            tuples.push_back(SqlQuery("(").Bind(subtype).Append(",").Bind(*typeKey).Append(")"));
    }
    mCatalogue.executeInChunks(
        SqlQuery("INSERT OR IGNORE INTO Subtypes_V2 (name,type_key) VALUES "), tuples);
}

// Unlike GetOrInsertSubtypeKey, this gives an empty text for an empty subtype, even if such a row
// exists.
std::string PresetBrowserModel::GetSubtypeKey(const std::string& subtype, const std::string& type)
{
    const std::optional<std::int64_t> typeKey = ParseKeyText(GetTypeKey(type));
    if (subtype.empty() || !typeKey)
        return {};
    return mCatalogue.executeText(SqlQuery("SELECT key_id FROM Subtypes_V2 WHERE name = ")
                                      .Bind(subtype)
                                      .Append(" AND type_key = ")
                                      .Bind(*typeKey));
}

// Merges the subtypes in use in the catalogue with the built-in ones of the instrument's taxonomy.
// The instrument only selects the taxonomy; the query covers the presets of all instruments.
std::vector<std::string> PresetBrowserModel::GetSubtypesOfType(const std::string& type,
                                                               std::int32_t instrumentId)
{
    std::vector<std::string> subtypes;
    // The inner join on Preset_Id keeps only subtypes that some preset uses, and DISTINCT is
    // needed because it yields one row per preset. A type without a key skips the query but can
    // still have built-in subtypes.
    if (const std::optional<std::int64_t> typeKey = ParseKeyText(GetTypeKey(type)))
        mCatalogue.execute(SqlQuery("SELECT DISTINCT(st.name) FROM Subtypes_V2 st "
                                    " INNER JOIN Preset_Id pi ON pi.subtype_v2 = st.key_id "
                                    " INNER JOIN Types_V2 t ON t.key_id = st.type_key "
                                    " WHERE t.key_id = ")
                               .Bind(*typeKey)
                               .Append("  AND st.name != ''"),
                           &SqlFirstColumnListCallback, &subtypes);

    if (const auto builtin = GetSubtypes(GetTypeTaxonomy(instrumentId), type))
    {
        for (const std::string& name : *builtin)
        {
            // Compares exactly, so "Pad" and "pad" both stay in the list.
            if (std::find(subtypes.begin(), subtypes.end(), name) == subtypes.end())
                subtypes.push_back(name);
        }
    }
    // Names differing only in case count as equal, and the stable sort keeps their order: those
    // from the catalogue stay ahead of built-in ones.
    std::stable_sort(subtypes.begin(), subtypes.end(), LessIgnoringCase);
    return subtypes;
}
} // namespace Kestavo::JuceKestavoLib
