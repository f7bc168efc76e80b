/*
 * Reads the details of one or more presets from the catalogue, folds them into a single record,
 * and reads and writes the characteristics linked to them. Rows are first gathered in a map and
 * then merged field by field, so a field on which the presets differ ends up empty and marked
 * mixed. The model works on its own copy of a record, whose presetKeys decide which presets the
 * characteristics are read from and saved to. Key texts pass through ParseKeys before they enter
 * an IN list, and one bad key stops the whole read.
 */
#include "PresetBrowser/page/PresetInfoRecord.h"

#include "CLog.h"
#include "Catalogue/CatalogueNames.h"
#include "Catalogue/CatalogueRowReaders.h"
#include "Catalogue/Database.h"
#include "Catalogue/ScopedTransaction.h"
#include "Catalogue/SqlQuery.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Must match the number of columns kRecordQuery selects; ReadRecordRow skips a row that has fewer.
constexpr std::size_t kRecordColumns = 15;
using RecordRow = std::array<std::string, kRecordColumns>;

/** Data: std::map<std::string, RecordRow>, by the row's key text (column 0). */
int ReadRecordRow(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (columnCount < static_cast<int>(kRecordColumns) || texts[0] == nullptr)
        return 0;
    RecordRow row;
    for (std::size_t i = 0; i < kRecordColumns; ++i)
        row[i] = texts[i] != nullptr ? texts[i] : "";
    // emplace keeps the row already there, so a key repeated in a later statement changes nothing.
    static_cast<std::map<std::string, RecordRow>*>(data)->emplace(row[0], std::move(row));
    return 0;
}

/** Data: std::string. The first column of the first row. */
int ReadFirstText(void* data, int columnCount, char** texts, char** /*names*/)
{
    auto* text = static_cast<std::string*>(data);
    // The empty() test keeps the first text found when several rows match.
    if (columnCount >= 1 && texts[0] != nullptr && text->empty())
        *text = texts[0];
    return 0;
}

/** The keys as numbers; nothing (logged) when one of them is no decimal number. */
std::optional<std::vector<std::int64_t>> ParseKeys(const std::vector<std::string>& keys)
{
    std::vector<std::int64_t> numbers;
    numbers.reserve(keys.size());
    for (const std::string& key : keys)
    {
        const std::optional<std::int64_t> number = ParseKeyText(key);
        if (!number)
        {
            CLog::Log("Preset", LogLevel::Error, "[PresetInfoRecord] refused preset key '", key,
                      "': not a decimal number");
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    return numbers;
}

// LoadFromPresetKeys reads these columns by position, 0 (the key) to 14 (factory), so a change of
// order here needs the same change there. The inner joins leave out a preset without a matching
// type, subtype, instrument, designer or pack; a missing artist only gives an empty text. The IN
// list is left open for the caller to fill and close.
constexpr const char* kRecordQuery =
    "SELECT pi.key_id AS pID, pi.comment, pi.name AS pName, pack AS pack_id, i.key_id AS iName, "
    "sd.name AS sdName, COALESCE(a.name, '') AS artist, pi.type_v2 AS type_id, t.name AS "
    "typeName, p.name AS pkName, pi.favorite AS pFav, pi.file_path AS pPath, pi.subtype_v2 AS "
    "subtype_id, st.name AS subtype_name, p.factory FROM Preset_Id pi INNER JOIN Types_V2 t ON "
    "t.key_id = pi.type_v2 INNER JOIN Subtypes_V2 st ON st.key_id = pi.subtype_v2 INNER JOIN "
    "Instruments i ON i.key_id = pi.instrument_key INNER JOIN Sound_Designers sd ON sd.key_id = "
    "pi.sound_designer LEFT JOIN Artists a ON a.key_id = pi.artist INNER JOIN Packs p ON p.key_id "
    "= pi.pack WHERE pi.key_id IN (";

constexpr const char* kCharacteristicsQuery =
    "SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN Characteristics_Types ct "
    "ON ct.key_id = c.type_key INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = "
    "c.key_id WHERE pc.preset_key IN (";
} // namespace

PresetInfoRecord::PresetInfoRecord(Database& catalogue, const std::string& key)
{
    LoadFromPresetKeys(catalogue, {key});
}

// Assigning a fresh record resets the mixed marks and flags together with the texts.
void PresetInfoRecord::Clear()
{
    *this = PresetInfoRecord();
}

// Folds one preset's value into the field shared by the selection. An empty field counts as not
// yet filled and takes the value. With "Pad", "Pad", "Bass", the second value changes nothing and
// the third clears the field and sets its bit; a further "Pad" is then ignored, because the mixed
// test comes first.
void PresetInfoRecord::MergeField(std::string& field, const std::string& value, std::int32_t bit)
{
    if (IsMixed(bit) || field == value)
        return;
    if (!field.empty())
    {
        field.clear();
        SetMixed(bit);
        return;
    }
    field = value;
}

// False means a key was no number, and the record is left cleared. A key without a row in the
// catalogue is passed over and still gives true, so presetKeys can be shorter than `keys`.
bool PresetInfoRecord::LoadFromPresetKeys(Database& catalogue, const std::vector<std::string>& keys)
{
    // Values left from an earlier load would otherwise merge as if they belonged to one more
    // preset.
    Clear();
    const std::optional<std::vector<std::int64_t>> numbers = ParseKeys(keys);
    if (!numbers)
        return false;
    std::map<std::string, RecordRow> rows;
    // One statement per slice of keys: five keys at two per statement would give the slices 0-2,
    // 2-4 and 4-5.
    for (std::size_t first = 0; first < numbers->size(); first += kKeysPerStatement)
    {
        const std::size_t last = std::min(numbers->size(), first + kKeysPerStatement);
        SqlQuery query(kRecordQuery);
        query.BindList(std::vector<std::int64_t>(numbers->begin() + static_cast<long>(first),
                                                 numbers->begin() + static_cast<long>(last)));
        query.Append(")");
        catalogue.execute(query, &ReadRecordRow, &rows);
    }
    // In the keys' order, so that "the first preset" is the first selected row.
    for (std::size_t i = 0; i < numbers->size(); ++i)
    {
        // Looked up by the number written out again, not by the caller's text, since the map's
        // keys are the catalogue's own key texts.
        const auto found = rows.find(std::to_string((*numbers)[i]));
        if (found == rows.end())
            continue;
        const RecordRow& row = found->second;
        presetKeys.push_back(row[0]);
        MergeField(comment, row[1], kCommentBit);
        MergeField(name, row[2], kNameBit);
        MergeField(packKey, row[3], kPackKeyBit);
        MergeField(instrumentKey, row[4], kInstrumentBit);
        MergeField(designer, row[5], kDesignerBit);
        MergeField(artist, row[6], kArtistBit);
        MergeField(typeKey, row[7], kTypeKeyBit);
        MergeField(typeName, row[8], kTypeNameBit);
        MergeField(packName, row[9], kPackNameBit);
        MergeField(liked, row[10], kLikedBit);
        MergeField(filePath, row[11], kFilePathBit);
        MergeField(subtypeKey, row[12], kSubtypeKeyBit);
        MergeField(subtypeName, row[13], kSubtypeNameBit);
        // Not merged like the others: a single factory preset in the selection sets the flag for
        // the whole record.
        if (row[14] == "1")
            factory = true;
    }
    return true;
}

// A mixed field goes out as an empty text, and the mixed marks are not copied along.
PresetInfoEdit PresetInfoRecord::ToEdit() const
{
    PresetInfoEdit edit;
    edit.name = name;
    edit.comment = comment;
    edit.packName = packName;
    edit.packKey = packKey;
    edit.soundDesigner = designer;
    edit.artist = artist;
    edit.clearArtist = artistCleared;
    edit.typeName = typeName;
    edit.typeKey = typeKey;
    edit.subtypeName = subtypeName;
    edit.subtypeKey = subtypeKey;
    edit.favorite = liked;
    edit.selectedKeys = presetKeys;
    edit.instrument = instrumentKey;
    return edit;
}

PresetInfoModel::PresetInfoModel(PresetBrowserController& browser, IPresetManager& presetManager)
    : mBrowser(browser)
    , mPresetManager(presetManager)
{
}

// Takes over the record, then looks up its catalogue key: by file path and name when there is a
// path, otherwise by pack, name, factory and hidden state, with the instrument allowed in the main
// slot or either part. Without a match, the copied presetKeys stay as they were.
void PresetInfoModel::LoadCurrentPreset(const PresetInfoRecord& record)
{
    mRecord = record;
    SqlQuery query("SELECT pi.key_id FROM Preset_Id pi ");
    if (!record.filePath.empty())
    {
        query.Append("WHERE pi.file_path = ").Bind(record.filePath);
        query.Append(" AND pi.name = ").Bind(record.name);
    }
    else
    {
        query
            .Append("INNER JOIN Packs p ON p.key_id = pi.pack INNER JOIN Instruments i ON "
                    "i.key_id = pi.instrument_key WHERE p.name = ")
            .Bind(record.packName);
        query.Append(" AND (i.key_id = ").Bind(record.instrumentKey);
        query.Append(" OR pi.instrument_key_part1 = ").Bind(record.instrumentKey);
        query.Append(" OR pi.instrument_key_part2 = ").Bind(record.instrumentKey);
        query.Append(") AND pi.name = ").Bind(record.name);
        query.Append(" AND p.factory = ").Bind(record.factory ? "1" : "0");
        query.Append(" AND pi.hide_in_browser = ").AppendInteger(record.hiddenInBrowser ? 1 : 0);
    }
    std::string key;
    mBrowser.mModel.mCatalogue.execute(query, &ReadFirstText, &key);
    if (!key.empty())
        mRecord.presetKeys.push_back(key);
}

// An index within presetKeys reads that one preset; any other, such as -1, reads all of them
// together. The lists are empty when there are no keys or one is no number.
CharacteristicLists PresetInfoModel::GetCharacteristics(std::int32_t index)
{
    CharacteristicLists lists;
    std::vector<std::string> keys = mRecord.presetKeys;
    if (index >= 0 && static_cast<std::size_t>(index) < keys.size())
        keys = {keys[static_cast<std::size_t>(index)]};
    const std::optional<std::vector<std::int64_t>> numbers = ParseKeys(keys);
    if (!numbers || numbers->empty())
        return lists;
    for (std::size_t first = 0; first < numbers->size();
         first += PresetInfoRecord::kKeysPerStatement)
    {
        const std::size_t last =
            std::min(numbers->size(), first + PresetInfoRecord::kKeysPerStatement);
        SqlQuery query(kCharacteristicsQuery);
        query.BindList(std::vector<std::int64_t>(numbers->begin() + static_cast<long>(first),
                                                 numbers->begin() + static_cast<long>(last)));
        query.Append(") ORDER BY c.name ASC");
        mBrowser.mModel.mCatalogue.execute(query, &ReadCharacteristicRow, &lists);
    }
    // Several statements give each name once too.
    for (auto& [type, names] : lists)
    {
        // DISTINCT works only within one statement, and std::unique removes only neighbouring
        // duplicates, hence the sort before it.
        std::stable_sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
    }
    return lists;
}

// `selected` is the full list for a single preset, while `pending` holds the on and off changes
// applied to each preset of a larger selection. With no preset keys, the names are still added but
// nothing is linked.
bool PresetInfoModel::SaveCharacteristics(
    const CharacteristicLists& selected,
    const std::map<std::string, std::vector<std::pair<std::string, bool>>>& pending)
{
    PresetBrowserModel& model = mBrowser.mModel;
    model.AddPresetCharacteristics(selected);
    CharacteristicLists added;
    for (const auto& [type, changes] : pending)
        for (const auto& [name, on] : changes)
            if (on)
                PresetDataId::AddCharacteristic(added, type, name);
    model.AddPresetCharacteristics(added);
    // Read after both additions, so that the map can include names that were new.
    const CharacteristicKeyMap keys = model.GetCharacteristicKeys();
    const auto link = [&](const CharacteristicLists& lists, const std::string& presetKey)
    {
        // One transaction per preset: those linked earlier stay committed if a later one fails.
        ScopedTransaction transaction(model.mCatalogue);
        model.LinkPresetToCharacteristics(lists, presetKey, keys);
        transaction.Commit();
    };
    if (mRecord.presetKeys.size() == 1)
    {
        link(selected, mRecord.presetKeys.front());
        return true;
    }
    // Each preset keeps its own characteristics apart from the pending changes. One with Dark and
    // Warm, given Dark off and Bright on, is linked to Warm and Bright.
    for (std::size_t i = 0; i < mRecord.presetKeys.size(); ++i)
    {
        const CharacteristicLists own = GetCharacteristics(static_cast<std::int32_t>(i));
        CharacteristicLists result;
        for (const auto& [type, names] : own)
        {
            const auto changes = pending.find(type);
            for (const std::string& name : names)
            {
                const bool dropped = changes != pending.end() &&
                                     std::any_of(changes->second.begin(), changes->second.end(),
                                                 [&name](const auto& change) {
                                                     return change.first == name && !change.second;
                                                 });
                if (!dropped)
                    PresetDataId::AddCharacteristic(result, type, name);
            }
        }
        for (const auto& [type, changes] : pending)
        {
            for (const auto& [name, on] : changes)
            {
                std::vector<std::string>& names = result[type];
                if (on && std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
            // The operator[] lookups create an entry even for a type whose changes are all off, so
            // an empty one is removed before linking.
            if (result[type].empty())
                result.erase(type);
        }
        link(result, mRecord.presetKeys[i]);
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
