#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** The catalogue file's format: "PRAGMA user_version" of a file made by this schema. A file of a
    lower version is emptied and created afresh; tables are never migrated. */
inline constexpr std::int32_t kCatalogueSchemaVersion = 50;

/** One table of the catalogue with the statement that creates it. */
struct CatalogueTable
{
    std::string name;
    /** The name the creation log line gives it. */
    std::string logName;
    std::string statement;
};

/** The 37 tables in creation order (the Booleans statement carries its two seed rows). */
const std::vector<CatalogueTable>& GetCatalogueTables();

/** The 7 "CREATE INDEX" statements in creation order, with their index names. */
struct CatalogueIndex
{
    std::string name;
    std::string statement;
};

const std::vector<CatalogueIndex>& GetCatalogueIndexes();
} // namespace Kestavo::JuceKestavoLib
