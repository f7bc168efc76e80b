#include "Catalogue/PresetBrowserModel.h"

#include "CLog.h"
#include "Catalogue/CatalogueSchema.h"
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "StringTools.h"

namespace Kestavo::JuceKestavoLib
{
PresetBrowserModel::PresetBrowserModel(const std::string& catalogueFilePath,
                                       const std::vector<std::string>& instrumentNames)
    : mCatalogue(catalogueFilePath)
    , mCatalogueFilePath(catalogueFilePath)
    , mPresetsRoot(std::filesystem::path(catalogueFilePath).parent_path())
    , mRandomEngine(std::random_device{}())
{
    // A file that cannot be read reads version 0 and no table: the creation then fails on it,
    // logged, and the file is never emptied. Only a file that says it is of an older schema is.
    std::string versionText;
    mCatalogue.execute("PRAGMA user_version", &SqlStringCallback, &versionText);
    const std::int32_t version = ParseLeadingInt(versionText);
    // Emptying ends in "VACUUM", which runs outside any transaction: it goes first, on its own.
    const bool emptied =
        version > 0 && version < kCatalogueSchemaVersion && mCatalogue.EmptyDatabase();

    // Every other write of the open (the schema when it is missing, the instruments) is one
    // transaction: one commit, one sync of the file, however many statements it holds.
    ScopedTransaction open(mCatalogue);
    // Each creation run the commit carries: a commit that fails says so once for each, as a
    // creation with a transaction of its own would.
    int creations = 0;
    if (version == 0 || emptied)
    {
        RunCreateStatements();
        ++creations;
    }
    std::uint64_t tableCount = 0;
    mCatalogue.execute("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'",
                       &SqlUnsignedCallback, &tableCount);
    if (tableCount == 0)
    {
        RunCreateStatements();
        ++creations;
    }

    const auto commit = [&open, creations]
    {
        if (open.Commit())
            return;
        for (int run = 0; run < creations; ++run)
            CLog::Log("database", LogLevel::Error, "Tables not created correctly :(");
    };
    try
    {
        SetInstruments(instrumentNames);
    }
    catch (...)
    {
        // The schema and the instruments registered before the refused one stay written.
        commit();
        throw;
    }
    commit();

    if (mResultRows.capacity() < kReservedResultRows)
        mResultRows.reserve(kReservedResultRows);
    mPathEntries.reserve(kReservedPathEntries);
}

PresetBrowserModel::~PresetBrowserModel() = default;

std::int32_t PresetBrowserModel::FindResultRow(const PresetDataId& identity,
                                               std::int32_t hintRow) const
{
    const auto matches = [&identity](const PresetResultRow& row)
    { return row.id.pack == identity.pack && row.id.name == identity.name; };
    if (hintRow >= 0 && static_cast<std::size_t>(hintRow) < mResultRows.size() &&
        matches(mResultRows[static_cast<std::size_t>(hintRow)]))
        return hintRow;
    for (std::size_t row = 0; row < mResultRows.size(); ++row)
    {
        if (matches(mResultRows[row]))
            return static_cast<std::int32_t>(row);
    }
    return -1;
}

void PresetBrowserModel::SelectNextResultRow(std::int32_t fromRow)
{
    if (fromRow < 0)
        return;
    std::size_t row = static_cast<std::size_t>(fromRow);
    while (row < mResultRows.size() && mResultRows[row].path.empty())
        ++row;
    if (row >= mResultRows.size() || mResultRows[row].id.instrumentId == 0)
        return;
    mCurrentPreset = mResultRows[row].id;
    mCurrentPresetPath = mResultRows[row].path;
    mCurrentRow = static_cast<std::int32_t>(row);
    mPendingRow = -1;
}

void PresetBrowserModel::SelectPreviousResultRow(std::int32_t fromRow)
{
    if (fromRow < 0 || static_cast<std::size_t>(fromRow) >= mResultRows.size())
        return;
    std::int32_t row = fromRow;
    while (row >= 0 && mResultRows[static_cast<std::size_t>(row)].path.empty())
        --row;
    if (row < 0)
        return;
    const PresetResultRow& found = mResultRows[static_cast<std::size_t>(row)];
    if (found.id.instrumentId == 0)
        return;
    mCurrentPreset = found.id;
    mCurrentPresetPath = found.path;
    mCurrentRow = row;
    mPendingRow = -1;
}
} // namespace Kestavo::JuceKestavoLib
