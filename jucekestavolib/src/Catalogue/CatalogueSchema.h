#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The catalogue file's format: "PRAGMA user_version" of a file made by this schema. A file of a
    lower version is emptied and created afresh; tables are never migrated. 51: a characteristic
    name is unique per characteristic type (one word may stand in two), every table and index is
    created only when missing (two instances may create one file at once), and no foreign key
    names Purchasable_Packs(product_id), which is not unique; Refused_Files. */
inline constexpr std::int32_t kCatalogueSchemaVersion = 51;

/** One table of the catalogue with the statement that creates it. */
struct CatalogueTable
{
    std::string name;
    /** The name the creation log line gives it. */
    std::string logName;
    std::string statement;
};

/** The 38 tables in creation order (the Booleans statement carries its two seed rows); the last,
    Refused_Files, remembers the preset files the reader refused by their last-write time and
    size, so that the population reads (and logs) such a file again only once it changed. */
const std::vector<CatalogueTable>& GetCatalogueTables();

/** The table of that name, compared without regard to ASCII case as SQLite compares names
    ("Sound_designers" is Sound_Designers); nullptr when the schema has none. */
const CatalogueTable* FindCatalogueTable(std::string_view name);

/** The schema's spelling of a column of the table, compared as table names are; empty when the
    table has no such column. */
std::string FindCatalogueColumn(const CatalogueTable& table, std::string_view column);

/** The 7 "CREATE INDEX" statements in creation order, with their index names. */
struct CatalogueIndex
{
    std::string name;
    std::string statement;
};

const std::vector<CatalogueIndex>& GetCatalogueIndexes();
} // namespace Kestavo::JuceKestavoLib
