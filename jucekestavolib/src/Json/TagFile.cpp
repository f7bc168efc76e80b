/*
 * Holds the list of presets that carry a built-in tag and keeps its JSON file and catalogue rows
 * in step. The constructor starts from the built-in table, reads the file over it and lets Init
 * repair the identity and find or create the tag's row, whose key the later operations use.
 * Adding, removing and replacing presets change the list in memory. Save then checks the list
 * against the files, rewrites the rows and writes the JSON file. mSaved holds the data as of
 * construction or the last successful write.
 */
#include "Json/TagFile.h"

#include "CException.h"
#include "Catalogue/BuiltinTags.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/PresetBrowserModel.h"
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlQuery.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kCheckCategory = "GUI";

// Compares names exactly, including case. The result points into kBuiltinTags itself, which
// MakeBuiltinData relies on.
const BuiltinTag* FindBuiltinTag(const std::string& name)
{
    const auto found = std::find_if(kBuiltinTags.begin(), kBuiltinTags.end(),
                                    [&name](const BuiltinTag& tag) { return tag.name == name; });
    return found != kBuiltinTags.end() ? &*found : nullptr;
}

JsonData::Tag MakeBuiltinData(const BuiltinTag& row)
{
    JsonData::Tag data;
    data.version = 1;
    // The index is the row's distance from the start of the table, so the third row gives 2. This
    // works only for a reference into kBuiltinTags, not for a copy of a row.
    data.idx = static_cast<std::int32_t>(&row - kBuiltinTags.data());
    data.name = std::string(row.name);
    data.display_name = std::string(row.displayName);
    data.color = std::string(row.colour);
    data.show_in_menu = row.showInMenu;
    return data;
}

/** Whether the entry names a factory preset: "/" instrument "/Factory/" ... */
bool IsFactoryEntry(std::string_view entryPath)
{
    // The search starts at 1 to step over the leading slash. In "/Synth/Factory/Lead" it finds 6,
    // and the rest "/Factory/Lead" passes; "/Synth/User/Factory/Lead" fails, because the folder
    // must come right after the instrument.
    const std::size_t instrumentEnd = entryPath.find('/', 1);
    return !entryPath.empty() && entryPath.front() == '/' && instrumentEnd != std::string::npos &&
           entryPath.substr(instrumentEnd).starts_with("/Factory/");
}

std::uint64_t NowSeconds()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}
} // namespace

// Throws when there is no controller, and through Init when the name is not a built-in tag, so a
// constructed object has a table row behind it.
TagFile::TagFile(const std::string& tagName, IPresetFileCatalogue* browserController)
    : JsonFile<JsonData::Tag>(browserController)
{
    if (mBrowserController == nullptr)
        KESTAVO_THROW("The preset Browser Controller hasn't been created yet");
    mName = tagName;
    const std::filesystem::path file =
        mBrowserController->GetPresetsRoot() / "Shared" / "Tags" / (tagName + ".json");
    mPath = GetJsonFilePathText(file);
    // Only a built-in name becomes a file name: any other is refused by Init before it reads
    // anything.
    if (const BuiltinTag* row = FindBuiltinTag(tagName))
    {
        // The table's values go in before the file is parsed over them.
        mData = MakeBuiltinData(*row);
        ParseJsonFile(mPath, mDocument, mData);
    }
    Init();
    // Copied after Init, so the values Init has corrected are part of the saved state.
    mSaved = mData;
}

void TagFile::Init()
{
    const BuiltinTag* row = FindBuiltinTag(mName);
    if (row == nullptr)
    {
        CLog::Log("init", LogLevel::Error, " [TagFile::Init] Failed to init tag ", mName);
        KESTAVO_THROW("Tag " + mName + " not defined.");
    }
    const JsonData::Tag builtin = MakeBuiltinData(*row);
    // A null document means that no file content was read, so the table supplies everything. A
    // file with a wrong name or an empty display name or colour gets its identity back but keeps
    // its presets.
    if (mDocument.is_null())
        mData = builtin;
    else if (mData.name != mName || mData.display_name.empty() || mData.color.empty())
    {
        // The identity comes from the table again; the tagged presets stay the user's.
        mData.name = builtin.name;
        mData.display_name = builtin.display_name;
        mData.idx = builtin.idx;
        mData.show_in_menu = builtin.show_in_menu;
    }
    // Set in every case: unlike the display name and the menu flag, the colour is not taken from
    // the file.
    mData.version = 1;
    mData.color = builtin.color;

    PresetBrowserModel& model = *mModel;
    // An existing row is overwritten with the data just settled. A missing one is inserted, and
    // the key is then asked for again because the insert does not return it here.
    mTagKey = model.GetTagKey(mData.name);
    if (!mTagKey.empty())
        model.UpdateTag(mTagKey, mData.name, mData.display_name, mData.idx, mData.show_in_menu,
                        mData.color);
    else
    {
        model.InsertTag(mData.name, mData.display_name, mData.idx, mData.show_in_menu, mData.color);
        mTagKey = model.GetTagKey(mData.name);
    }
}

// The file is written last, after the catalogue took the rows. A failure there leaves the old file
// in place.
void TagFile::Save(bool updateDatabase)
{
    // Tested before anything is touched, so a list that is too long is refused whole and not cut.
    if (JsonData::CountFileEntries(mData) > kMaxJsonFileEntries)
    {
        CLog::Log("preset", LogLevel::Error, "[TagFile::Save] The tag ", mName, " holds ",
                  MoreEntriesThanTheCap(), ": nothing written");
        return;
    }
    // UpdateDatabase also drops entries from mData, so the file written below holds the checked
    // list. Without it the list is written as it stands.
    if (updateDatabase && !UpdateDatabase())
        return;
    if (SerializeJsonFile(mPath, mData))
        mSaved = mData;
}

// Turns a full path into the form stored in the entries, trying the user's presets root first and
// the shipped folder second. Both give the same kind of relative path, so an entry does not say
// which folder its file is in. Empty means neither matched.
std::string TagFile::GetEntryPath(const std::string& presetPath) const
{
    const std::string relative = mModel->GetRelativePathKey(presetPath);
    if (!relative.empty())
        return relative;
    return PresetBrowserModel::GetRelativePathKeyBelow(
        mBrowserController->GetShippedPresetsFolder().generic_string(), presetPath);
}

// Nothing is returned only when the entry cannot be judged; a path is returned even for a missing
// file, so the caller must test it again. A file in the presets root wins over a shipped one of
// the same relative path.
std::optional<std::string> TagFile::FindEntryFile(const std::string& entryPath) const
{
    const std::string inRoot =
        JoinEntryPath(mBrowserController->GetPresetsRoot().generic_string(), entryPath);
    if (JsonFilePathExists(inRoot))
        return inRoot;
    const std::filesystem::path shipped = mBrowserController->GetShippedPresetsFolder();
    // With no shipped folder known, a factory entry might still exist elsewhere, while any other
    // entry belongs in the presets root and can be checked there.
    if (shipped.empty())
        return IsFactoryEntry(entryPath) ? std::nullopt : std::optional<std::string>(inRoot);
    const std::string inShipped = JoinEntryPath(shipped.generic_string(), entryPath);
    if (JsonFilePathExists(inShipped))
        return inShipped;
    return inRoot;
}

// Drops entries whose file is gone or whose preset is already listed, and returns the preset key
// for each checked entry path. Entries kept unchecked are missing from the map, which is how
// UpdateDatabase knows to write no row for them.
std::map<std::string, std::string> TagFile::CheckPresets()
{
    std::map<std::string, std::string> keys;
    std::set<std::string> seenKeys;
    std::vector<JsonData::TagPreset> kept;
    kept.reserve(mData.presets.size());
    for (JsonData::TagPreset& entry : mData.presets)
    {
        const std::optional<std::string> found = FindEntryFile(entry.path);
        if (!found)
        {
            // A shipped preset's entry where no shipped presets are known (a tool without the
            // bundle): kept for the plug-in, which finds them.
            kept.push_back(std::move(entry));
            continue;
        }
        const std::string& fullPath = *found;
        const std::string key = mModel->GetPresetKeyFromPath(fullPath);
        if (!JsonFilePathExists(fullPath))
        {
            CLog::Log(kCheckCategory, LogLevel::Error,
                      "[TagFile::CheckPresets] Couldn't find preset key or file : ", entry.path);
            // A key for a file that no longer exists means a leftover catalogue entry, which goes
            // along with the tag's entry.
            if (!key.empty())
                mBrowserController->DeletePreset(key, fullPath);
            continue;
        }
        // Two entries naming one preset would make every insert of the tag's rows fail.
        if (!key.empty() && !seenKeys.insert(key).second)
        {
            CLog::Log(
                kCheckCategory, LogLevel::Warning,
                "[TagFile::CheckPresets] Preset already tagged, entry dropped : ", entry.path);
            continue;
        }
        // Must come before the move on the next line, which takes the path out of the entry. The
        // key may be empty: such an entry stays in the list but gets no row.
        keys.emplace(entry.path, key);
        kept.push_back(std::move(entry));
    }
    mData.presets = std::move(kept);
    return keys;
}

// Replaces all of the tag's preset rows instead of working out differences. On false the
// transaction was not committed.
bool TagFile::UpdateDatabase()
{
    const std::map<std::string, std::string> keys = CheckPresets();
    const std::optional<std::int64_t> tagKey = ParseKeyText(mTagKey);
    if (!tagKey)
    {
        CLog::Log("preset", LogLevel::Error, "[TagFile::UpdateDatabase] Tag ", mName,
                  " has no catalogue row");
        return false;
    }
    Database& database = mModel->mCatalogue;
    ScopedTransaction transaction(database);
    // A result other than 0 is a failure. Deleting first also clears rows of presets that have
    // left the list.
    if (database.execute(SqlQuery("DELETE FROM Preset_Tags_V2 WHERE tag_key = ").Bind(*tagKey)) !=
        0)
        return false;
    std::vector<SqlQuery> rows;
    rows.reserve(mData.presets.size());
    for (const JsonData::TagPreset& entry : mData.presets)
    {
        const auto found = keys.find(entry.path);
        // Entries without a map entry or a numeric key are skipped here but stay in mData, and so
        // in the file.
        if (found == keys.end())
            continue;
        const std::optional<std::int64_t> presetKey = ParseKeyText(found->second);
        if (!presetKey)
            continue;
        rows.push_back(SqlQuery("(")
                           .Bind(*presetKey)
                           .Append(",")
                           .Bind(*tagKey)
                           .Append(", ")
                           .Bind(std::to_string(entry.date_added))
                           .Append(")"));
    }
    if (database.executeInChunks(
            SqlQuery("INSERT INTO Preset_Tags_V2 (preset_key, tag_key, date_added) VALUES "),
            rows) != 0)
        return false;
    transaction.Commit();
    return true;
}

// Changes the list only; the preset's row is written by the next UpdateDatabase. A preset already
// in the list counts as success and keeps its original date.
bool TagFile::AddPreset(const std::string& presetPath)
{
    const std::string relative = GetEntryPath(presetPath);
    if (relative.empty())
    {
        CLog::Log("preset", LogLevel::Error, "[TagFile::AddPreset] Preset ", presetPath,
                  " is outside the presets folders, not tagged ", mName);
        return false;
    }
    // Read before the new entry goes in, since it decides below whether this is the tag's first
    // preset.
    const bool wasEmpty = mData.presets.empty();
    if (std::any_of(mData.presets.begin(), mData.presets.end(),
                    [&relative](const JsonData::TagPreset& entry)
                    { return entry.path == relative; }))
        return true;
    // Stands after the search for an existing entry, so tagging a listed preset again succeeds
    // even when the list is full.
    if (mData.presets.size() >= kMaxJsonFileEntries)
    {
        CLog::Log("preset", LogLevel::Error, "[TagFile::AddPreset] The tag ", mName, " holds ",
                  kMaxJsonFileEntries, " presets, the most a tag file holds: ", presetPath,
                  " is not tagged");
        return false;
    }
    mData.presets.push_back(
        {std::filesystem::path(presetPath).filename().string(), relative, NowSeconds()});
    // The first preset brings a hidden tag into the menu. A tag that already has presets and was
    // hidden stays hidden when more are added.
    if (wasEmpty && !mData.show_in_menu)
    {
        mModel->SetTagShownInMenu(mTagKey, true);
        mData.show_in_menu = true;
    }
    return true;
}

// A path outside both folders, or one not in the list, changes nothing. The menu flag stays as it
// is, even when the last preset goes.
void TagFile::RemovePreset(const std::string& presetPath)
{
    const std::string relative = GetEntryPath(presetPath);
    if (relative.empty())
        return;
    std::erase_if(mData.presets,
                  [&relative](const JsonData::TagPreset& entry) { return entry.path == relative; });
}

void TagFile::ReplacePresetPath(const std::string& oldPath, const std::string& newPath)
{
    const std::string newRelative = GetEntryPath(newPath);
    // Without a relative form for the new path the entry could not be stored, so it keeps the old
    // one.
    if (newRelative.empty())
        return;
    if (std::any_of(mData.presets.begin(), mData.presets.end(),
                    [&newRelative](const JsonData::TagPreset& entry)
                    { return entry.path == newRelative; }))
    {
        RemovePreset(oldPath);
        return;
    }
    const std::string oldRelative = GetEntryPath(oldPath);
    if (oldRelative.empty())
        return;
    // The entry names the file as it is called now; the date it was tagged stays.
    const std::string newName = std::filesystem::path(newPath).filename().string();
    for (JsonData::TagPreset& entry : mData.presets)
        if (entry.path == oldRelative)
        {
            entry.path = newRelative;
            entry.name = newName;
        }
}

// The catalogue and the data change at once, but the file follows only with the next Save.
void TagFile::SetShownInMenu(bool shown)
{
    mModel->SetTagShownInMenu(mTagKey, shown);
    mData.show_in_menu = shown;
}

void TagFile::SetDisplayName(const std::string& displayName)
{
    // If the key text gives no number, only the data takes the new name.
    if (const std::optional<std::int64_t> tagKey = ParseKeyText(mTagKey))
        mModel->mCatalogue.execute(SqlQuery("UPDATE Tags_V2 SET display_name = ")
                                       .Bind(displayName)
                                       .Append(" WHERE key_id = ")
                                       .Bind(*tagKey));
    mData.display_name = displayName;
}
} // namespace Kestavo::JuceKestavoLib
