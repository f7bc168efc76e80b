/*
 * Creates the catalogue's tables and indexes and fills its list of instruments. CreateTables holds
 * the transaction, while RunCreateStatements issues the statements without one of its own.
 * SetInstruments writes to the Instruments table, so the tables must exist before it runs, and it
 * keeps the accepted keys in mInstrumentKeys.
 */
#include "CException.h"
#include "CLog.h"
#include "Catalogue/CatalogueSchema.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/ScopedTransaction.h"
#include "Vocabulary/ProductTable.h"

#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
void PresetBrowserModel::CreateTables()
{
    ScopedTransaction transaction(mCatalogue);
    RunCreateStatements();
    if (!transaction.Commit())
        CLog::Log(kDatabaseCategory, LogLevel::Error, "Tables not created correctly :(");
}

void PresetBrowserModel::RunCreateStatements()
{
    try
    {
        // A statement that fails (an index that exists already) is logged and the creation goes
        // on; only the commit decides.
        for (const CatalogueTable& table : GetCatalogueTables())
        {
            CLog::Log(kDatabaseCategory, LogLevel::Notice, "Creating table ", table.logName, " : ");
            mCatalogue.execute(table.statement);
            CLog::Log(kDatabaseCategory, LogLevel::Notice, "-> success");
        }
        for (const CatalogueIndex& index : GetCatalogueIndexes())
            mCatalogue.execute(index.statement);
        // Set inside the same transaction as the tables, so the version is not stored without
        // them.
        mCatalogue.execute("PRAGMA user_version = " + std::to_string(kCatalogueSchemaVersion));
    }
    catch (const std::runtime_error&)
    {
        CLog::Log(kDatabaseCategory, LogLevel::Notice, "-> fail");
        // Passed on after logging, so CreateTables never reaches its commit.
        throw;
    }
}

// Rebuilds mInstrumentKeys in the order of the names. A name without an id is skipped, whereas an
// instrument without a version throws and ends the loop, leaving the earlier ones written.
void PresetBrowserModel::SetInstruments(const std::vector<std::string>& names)
{
    // Cleared before the check for an empty list, so that an empty list also empties the keys.
    mInstrumentKeys.clear();
    if (names.empty())
        return;
    CLog::Log(kDatabaseCategory, LogLevel::Notice, "Adding Instruments : ");
    for (const std::string& name : names)
    {
        std::int32_t id = GetInstrumentIdFromName(name);
        if (id == 0)
            id = FindInstrumentId(name);
        if (id == 0)
        {
            CLog::Log(kDatabaseCategory, LogLevel::Notice,
                      "No valid instrument id found for instrument: ", name);
            continue;
        }
        if (name.empty())
            KESTAVO_THROW("ERROR: Instrument name is not defined");
        const ProductRow* product = ProductTable::Current().Find(static_cast<std::uint32_t>(id));
        // An id the product table does not know gets version 0 and so throws just like a product
        // whose version is 0.
        const std::int32_t majorVersion = product != nullptr ? product->version : 0;
        if (majorVersion == 0)
            KESTAVO_THROW("ERROR: Instrument major version will never be 0");

        SqlQuery insert("INSERT OR REPLACE INTO Instruments (key_id, name, display_name, version, "
                        "category_id) VALUES (");
        insert.AppendInteger(id)
            .Append(", ")
            .Bind(name)
            .Append(", ")
            .Bind(GetInstrumentBaseName(static_cast<std::uint32_t>(id)))
            .Append(", ")
            .Bind(std::to_string(majorVersion))
            .Append(", ")
            .AppendInteger(GetInstrumentCategory(static_cast<std::uint32_t>(id)))
            .Append(")");
        mCatalogue.execute(insert);
        mInstrumentKeys.push_back(std::to_string(id));
    }
    CLog::Log(kDatabaseCategory, LogLevel::Notice, "-> success");
}
} // namespace Kestavo::JuceKestavoLib
