/*
 * Serves the catalogue side of the preset browser: it queries the model's catalogue for preset
 * identities, names and counts, creates packs and copies presets on disk. Lookups by key or by
 * path only build a condition and hand it to QueryPresetIdentity, which gathers one identity from
 * several queries. Changes keep an order: the target path is confined to the presets root, the
 * folder or file is written, and then the catalogue is updated. CopyPresetToPack leaves the
 * refresh of filters and views to its caller, so that CopyPresetsToPack can do it once for a whole
 * batch.
 */
#include "CLog.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/CatalogueRowReaders.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "ConfinedLibraryPath.h"
#include "Preset/PresetFolders.h"
#include "Preset/PresetNameRules.h"
#include "PresetBrowser/controller/CatalogueClock.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/controller/PresetRowQuery.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kDefaultPresetName = "Default";

/** The identities of the identity query and the key text of the last row. */
struct IdentityRows
{
    std::vector<PresetDataId> identities;
    std::string key;
};

int ReadIdentityRow(void* data, int columnCount, char** texts, char** names)
{
    auto& rows = *static_cast<IdentityRows*>(data);
    PresetListRowCallback(&rows.identities, columnCount, texts, names);
    // Each row overwrites the key, so it ends up belonging to the same row as identities.back(). A
    // NULL column becomes an empty text, because a std::string must not be assigned from a null
    // pointer.
    rows.key = columnCount > 0 && texts[0] != nullptr ? texts[0] : "";
    // The signature is that of a sqlite3_exec callback, where a non-zero result would abort the
    // query.
    return 0;
}

/** Data: std::map<std::string, std::string>. (name, value) rows with both columns set. */
int ReadMetadataRow(void* data, int columnCount, char** texts, char** /*names*/)
{
    // When a name occurs twice, the value read last replaces the earlier one.
    if (columnCount >= 2 && texts[0] != nullptr && texts[1] != nullptr)
        (*static_cast<std::map<std::string, std::string>*>(data))[texts[0]] = texts[1];
    return 0;
}

/** Whether the query gives at least one row. */
bool HasRow(Database& catalogue, const SqlQuery& query)
{
    std::vector<std::string> values;
    catalogue.execute(query, &SqlFirstColumnListCallback, &values);
    return !values.empty();
}
} // namespace

// Takes the last row that matches the condition, or the last of the whole table when the condition
// is empty, and completes it with follow-up queries. Without a match the result is a default
// identity and keyText stays empty.
PresetDataId PresetBrowserController::QueryPresetIdentity(const SqlQuery& condition,
                                                          std::string& keyText)
{
    keyText.clear();
    // Hidden presets included.
    SqlQuery query(PresetRowQuery::kPresetColumns);
    query.Append(PresetRowQuery::kPresetFrom).Append(PresetRowQuery::kPresetJoins);
    if (!condition.IsEmpty())
        query.Append(" WHERE ").Append(condition);
    IdentityRows rows;
    mModel.mCatalogue.execute(query, &ReadIdentityRow, &rows);
    if (rows.identities.empty())
        return {};

    PresetDataId identity = rows.identities.back();
    keyText = rows.key;
    // The identity query reads the variation's key into the index; the index is its row's.
    identity.variationIndex = mModel.mCatalogue.executeInt(
        SqlQuery("SELECT variation_idx FROM Variations WHERE key_id = ")
            .Bind(identity.variationIndex));
    // Metadata is emptied before the key is checked, characteristics after it: a key that does not
    // parse returns the row's identity without metadata and with its characteristics as the row
    // callback left them.
    identity.metadata.clear();
    const std::optional<std::int64_t> key = ParseKeyText(keyText);
    if (!key)
        return identity;
    identity.characteristics.clear();
    // The inner SELECT lists the preset's characteristic keys and the join adds the name of each
    // one's type. The order of the two columns has to match what ReadCharacteristicRow expects.
    mModel.mCatalogue.execute(
        SqlQuery("SELECT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types "
                 "ct ON ct.key_id = c.type_key  WHERE c.key_id IN (SELECT Characteristic_key FROM "
                 "Preset_Characteristics WHERE preset_key IN (")
            .Bind(*key)
            .Append(") )"),
        &ReadCharacteristicRow, &identity.characteristics);
    mModel.mCatalogue.execute(
        SqlQuery("SELECT name,value FROM Preset_Metadata WHERE preset_key = ").Bind(*key),
        &ReadMetadataRow, &identity.metadata);
    return identity;
}

PresetDataId PresetBrowserController::GetPresetIdentityByKey(std::int32_t key)
{
    std::string keyText;
    return QueryPresetIdentity(SqlQuery("pi.key_id=").Bind(key), keyText);
}

PresetDataId PresetBrowserController::GetPresetIdentityByPath(const std::string& path)
{
    std::string keyText;
    // The condition compares texts for equality, so the path must first be brought into the
    // catalogue's key form; another spelling of the same file would find nothing.
    return QueryPresetIdentity(
        SqlQuery("pi.file_path=").Bind(GetNormalizedPathKey(path, PathKeyForm::Absolute)), keyText);
}

std::string PresetBrowserController::GetPresetFilePathByKey(const std::string& keyText)
{
    const std::optional<std::int64_t> key = ParseKeyText(keyText);
    if (!key)
        return {};
    return mModel.mCatalogue.executeText(
        SqlQuery("SELECT file_path FROM Preset_Id WHERE key_id = ").Bind(*key));
}

bool PresetBrowserController::IsPresetNameUsed(const std::string& name)
{
    return HasRow(mModel.mCatalogue,
                  SqlQuery("SELECT file_path FROM Preset_Id WHERE name=").Bind(name));
}

std::vector<std::string>
PresetBrowserController::GetPresetNamesStartingWith(const std::string& prefix)
{
    // Compared as bytes (substr on a BLOB): LIKE would fold case and read "%" and "_".
    std::vector<std::string> names;
    // The bound length counts bytes, as substr does on a BLOB: the UTF-8 prefix "Bä" has size 3,
    // so the first three bytes are compared. DISTINCT returns a name shared by several presets
    // once.
    mModel.mCatalogue.execute(
        SqlQuery("SELECT DISTINCT name FROM Preset_Id WHERE substr(CAST(name AS BLOB), 1, ")
            .Bind(static_cast<std::int64_t>(prefix.size()))
            .Append(") = CAST(")
            .Bind(prefix)
            .Append(" AS BLOB)"),
        &SqlFirstColumnListCallback, &names);
    return names;
}

bool PresetBrowserController::IsPackNameUsed(const std::string& name)
{
    return HasRow(mModel.mCatalogue, SqlQuery("SELECT name FROM Packs WHERE name=").Bind(name));
}

bool PresetBrowserController::PresetExists(const PresetDataId& identity, bool matchFactory)
{
    return mModel.PresetExists(identity, matchFactory);
}

std::string PresetBrowserController::FindPresetFilePath(const PresetDataId& identity,
                                                        bool matchFactory)
{
    return mModel.FindPresetFilePath(identity, matchFactory);
}

std::int64_t PresetBrowserController::CountAllPresets()
{
    std::uint64_t count = 0;
    mModel.mCatalogue.execute(SqlQuery("SELECT COUNT(key_id) FROM Preset_Id"), &SqlUnsignedCallback,
                              &count);
    return static_cast<std::int64_t>(count);
}

std::int64_t PresetBrowserController::CountInstrumentPresets()
{
    // The filter comes in two pieces: the prefix has to stand before the SELECT and the condition
    // after WHERE, which is left out when the condition is empty. The inner join also drops
    // presets whose pack has no row in Packs, so the result can be lower than CountAllPresets.
    InstrumentFilter filter = BuildInstrumentCondition(mModel.mInstrumentKeys, true);
    SqlQuery query(filter.prefix);
    query.Append("SELECT COUNT(pi.key_id) FROM Preset_Id pi INNER JOIN Packs p ON p.key_id = "
                 "pi.pack");
    if (!filter.condition.IsEmpty())
        query.Append(" WHERE ").Append(filter.condition);
    std::uint64_t count = 0;
    mModel.mCatalogue.execute(query, &SqlUnsignedCallback, &count);
    return static_cast<std::int64_t>(count);
}

std::string PresetBrowserController::GetDefaultPresetName()
{
    return kDefaultPresetName;
}

// Composes base/instrument/Factory/variation/Default without looking at the disk. With variation
// folders on and a variation called "Keys" the tail is Factory/Keys/Default; with no variation
// name, or the folders off, it is Factory/Factory/Default.
std::string PresetBrowserController::GetDefaultPresetPath()
{
    // This value also serves as the fallback: when GetUserPresetsFolder throws, base has not been
    // reassigned and still holds the model's root.
    fs::path base = mModel.mPresetsRoot;
    if (mPresetManager == nullptr)
    {
        try
        {
            base = fs::u8path(GetUserPresetsFolder());
        }
        catch (const std::exception& error)
        {
            CLog::Log("preset", LogLevel::Warning,
                      "[GetDefaultPresetPath] No user presets folder, the catalogue's is used: ",
                      error.what());
        }
    }
    fs::path path =
        base / fs::u8path(GetInstrumentName(ProductTable::kThisInstrumentId, true)) / "Factory";
    path /= fs::u8path(mVariationFolders && !mVariationName.empty() ? mVariationName : "Factory");
    path /= fs::u8path(GetDefaultPresetName());
    return path.generic_string();
}

bool PresetBrowserController::CreatePack(const std::string& name)
{
    fs::path folder;
    return CreatePack(name, folder);
}

// True means that a new folder was made. False covers both a refused name and a folder that
// already exists; in the second case the folder argument has been set. A path taken by something
// other than a directory throws, and so does a failing create_directories.
bool PresetBrowserController::CreatePack(const std::string& name, fs::path& folder)
{
    const std::optional<fs::path> place = ConfinedLibraryPath::Join(
        mModel.mPresetsRoot,
        {GetInstrumentName(ProductTable::kThisInstrumentId, true), "User", name}, "CreatePack");
    if (!place)
        return false;
    folder = *place;
    std::error_code error;
    if (fs::exists(folder, error))
    {
        if (!fs::is_directory(folder, error))
            throw std::runtime_error(
                "Cannot create pack: Path already exists and is not a directory");
        return false;
    }
    fs::create_directories(folder);
    // The pack enters the catalogue after its folder exists, so an exception from
    // create_directories leaves no entry without a folder.
    mModel.GetOrInsertPackKey(name, false);
    Refilter(true);
    RefreshUserPresetViews(mUserPresetViews);
    RefreshResults(true, true);
    return true;
}

// The preset is taken by value because its pack and factory flag are rewritten for the copy. An
// existing preset with the new identity is not overwritten; the method returns false.
bool PresetBrowserController::CopyPresetToPack(PresetData preset, const std::string& pack)
{
    const bool soundDesign = mPresetManager != nullptr && mPresetManager->IsSoundDesignMode();
    if (!soundDesign && IsReservedBankName(pack))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[CopyPresetToPack] `", preset.id.name,
                  "` is not copied: ", GetReservedBankNameMessage(pack));
        return false;
    }
    preset.id.pack = pack;
    const std::vector<std::string> userPacks = GetPackNamesByFactory(1);
    // A pack counts as factory when it is not in the user list, which includes a name that is
    // known nowhere. The flag must be set before the existence check and before GetPresetFileOfId,
    // as both work from the changed identity.
    preset.id.isFactory = std::find(userPacks.begin(), userPacks.end(), pack) == userPacks.end();
    if (PresetExists(preset.id, true))
        return false;

    const std::string file = GetPresetFileOfId(preset.id);
    const std::optional<fs::path> path =
        file.empty() ? std::nullopt
                     : ConfinedLibraryPath::Confine(mModel.mPresetsRoot, fs::u8path(file),
                                                    "CopyPresetToPack");
    if (!path)
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[CopyPresetToPack] No place for the preset `",
                  preset.id.name, "` in the pack `", pack, "`");
        return false;
    }
    std::error_code error;
    // The error_code form keeps a failure from throwing; whether the place is usable is decided by
    // the write that follows.
    fs::create_directories(path->parent_path(), error);
    if (!PresetData::WritePresetFile(*path, preset))
    {
        CLog::Log(kPresetCategory, LogLevel::Error, "[CopyPresetToPack] Cannot write preset ",
                  path->generic_string());
        return false;
    }
    mModel.AddOrUpdatePreset(preset.id, path->generic_string(), NowSeconds());
    return true;
}

void PresetBrowserController::CopyPresetsToPack(const std::string& pack,
                                                const std::vector<std::string>& paths)
{
    // Each path stands alone: a file that cannot be read is skipped, and a copy that returns false
    // does not stop the rest.
    for (const std::string& path : paths)
    {
        PresetData preset;
        if (!PresetData::ReadPresetFile(fs::u8path(path), preset,
                                        PresetData::eRead_CheckAgainstFileSystem |
                                            PresetData::eRead_UpdateDerived))
            continue;
        CopyPresetToPack(preset, pack);
    }
    Refilter(true);
    RefreshUserPresetViews(mUserPresetViews);
    RefreshResults(true, true);
}
} // namespace Kestavo::JuceKestavoLib
