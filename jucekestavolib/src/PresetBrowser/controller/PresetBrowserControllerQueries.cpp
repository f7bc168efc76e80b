/*
 * Builds the SQL behind the preset browser's filters, runs it on the model's catalogue, and lays
 * out the tree of filter categories. Small helpers turn one setting into an SQL fragment, with an
 * empty fragment standing for no restriction; the query methods join these into a WHERE clause and
 * hand the rows to callbacks that fill vectors or a map. mVariationKey, mMetadataCondition and
 * mInstrumentKey are read at call time, so they must be set before a query is built. Name lists
 * share RunNameList, while the two preset searches run a count first and then the list.
 */
#include "CLog.h"
#include "Catalogue/CatalogueRowReaders.h"
#include "Catalogue/SqlRowCallbacks.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/controller/PresetRowQuery.h"
#include "Vocabulary/Characteristics.h"
#include "Vocabulary/PresetCatalogues.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using namespace PresetRowQuery;

// Needs the alias pi to be in the FROM clause already. It yields one row per preset and
// characteristic, so a preset with three matching characteristics appears three times until the
// rows are grouped.
constexpr const char* kCharacteristicsJoin =
    " JOIN Preset_Characteristics pc ON pi.key_id = pc.preset_key JOIN Characteristics c ON "
    "pc.characteristic_key = c.key_id ";
constexpr const char* kCountHead = "SELECT COUNT(pi.key_id) ";

/** The tables of the filter lists with the column of Preset_Id (or of Preset_Characteristics)
    that holds their key: the only names a name-suggestion query is built from. */
constexpr std::array<std::pair<const char*, const char*>, 7> kSuggestionTables = {{
    {"Packs", "pack"},
    {"Types_V2", "type_v2"},
    {"Subtypes_V2", "subtype_v2"},
    {"Characteristics", "characteristic_key"},
    {"Variations", "instrument_variation_key_id"},
    {"Artists", "artist"},
    {"Sound_Designers", "sound_designer"},
}};

// Mode 2 means both modes and gives an empty query. Otherwise the number follows the head
// directly: mode 0 with "  pi.mode =" gives "  pi.mode =0". The head carries the column, so the
// caller decides which alias is tested.
SqlQuery ModeCondition(std::int32_t mode, const char* head)
{
    SqlQuery condition;
    if (mode != 2)
        condition.Append(head).AppendInteger(mode);
    return condition;
}

// Compares with a single key, and kAnyInstrument gives an empty query. A search over the whole
// mInstrumentKeys list goes through BuildInstrumentCondition instead.
SqlQuery InstrumentKeyCondition(std::int32_t instrumentKey)
{
    SqlQuery condition;
    if (instrumentKey != PresetBrowserController::kAnyInstrument)
        condition.Append(" pi.instrument_key =").AppendInteger(instrumentKey);
    return condition;
}

/** " p.factory = 0" for user packs (1), " p.factory = 1" for factory packs (0), nothing for 2. */
SqlQuery PackFactoryCondition(std::int32_t factory)
{
    SqlQuery condition;
    if (factory == 0 || factory == 1)
        condition.Append(" p.factory = ").Append(factory == 1 ? "0" : "1");
    return condition;
}

// An empty name means no filter, not a search for an empty name. The name goes through Bind, so it
// stays a value, while head and tail are pasted in as SQL and must be fixed text.
SqlQuery NamedCondition(const char* head, const std::string& name, const char* tail)
{
    SqlQuery condition;
    if (!name.empty())
        condition.Append(head).Bind(name).Append(tail);
    return condition;
}

/** Data: std::map<std::string, std::vector<std::string>>. (name, type name), both non-null:
    appends the name to its type's list. */
int CharacteristicPairCallback(void* data, int columnCount, char** texts, char** /*names*/)
{
    // Returning 0 for a skipped row as well follows the sqlite3_exec convention, where any other
    // value would stop the query. One incomplete row therefore does not cost the rows after it.
    if (data == nullptr || columnCount < 2 || texts[0] == nullptr || texts[1] == nullptr)
        return 0;
    (*static_cast<std::map<std::string, std::vector<std::string>>*>(data))[texts[1]].emplace_back(
        texts[0]);
    return 0;
}

// Runs a query that selects exactly one text column and returns its values in row order, so any
// sorting has to be in the SQL.
std::vector<std::string> RunNameList(Database& catalogue, const SqlQuery& query)
{
    SqlStringList list;
    list.columnCount = 1;
    catalogue.execute(query, &SqlStringListCallback, &list);
    // The explicit move matters: texts is a member of a local object, not the local itself, so a
    // plain return would copy the whole vector.
    return std::move(list.texts);
}
} // namespace

// Rebuilds the whole tree from an empty root. The order of the calls below is the order of the
// categories, and a category whose controller is disabled gets no node at all.
void PresetBrowserController::BuildFilterCategories()
{
    mRootNode.ClearChildren();
    mRootNode.mChildren.reserve(5);
    // The kind number given to a node also selects its button. Without a view the nodes are still
    // built, with null buttons.
    const auto button = [this](std::int32_t kind)
    { return mBrowserView != nullptr ? mBrowserView->GetCategoryButton(kind) : nullptr; };

    // Makes a two-level category: the named node and one items child beneath it, both tied to the
    // same controller and button. Types does not use it because it needs one level more.
    const auto addListing = [&](const char* name, std::int32_t kind,
                                SmartFilledController& controller,
                                std::int32_t autoOpen) -> Subvisitable*
    {
        Subvisitable* node = mRootNode.AddChild(name, kind, &controller, button(kind));
        return node->AddItemsChild(5, autoOpen, &controller, button(kind));
    };

    if (mVariationsController.mEnabled)
        addListing("Instruments", 0, mVariationsController, 0);
    if (mTypesController.mEnabled)
    {
        // Types nests two items levels, one for choosing a type and one below it for the subtypes.
        // Both are tied to mSubtypesController, while the top node keeps mTypesController.
        Subvisitable* types = mRootNode.AddChild("Types", 1, &mTypesController, button(1));
        Subvisitable* chosenType = types->AddItemsChild(2, 0, &mSubtypesController, button(1));
        chosenType->AddItemsChild(5, 2, &mSubtypesController, button(1));
    }
    BuildTagCategory();
    BuildPlaylistCategory();
    if (mCharacteristicsController.mEnabled)
        addListing("Characteristics", 4, mCharacteristicsController, 2);
    if (mPacksController.mEnabled)
        addListing("Sound Banks", 3, mPacksController, 0);
    if (mArtistsController.mEnabled)
        addListing("Artists", 11, mArtistsController, 2);
}

void PresetBrowserController::BuildTagCategory()
{
    // Finding the node before adding it, then clearing its children, lets this method run again on
    // an existing tree without doubling the category or its tags. "Liked Sounds" is put back
    // first, so it stays ahead of the tags.
    Subvisitable* favorites = mRootNode.FindOrAddChild("My Favorites", 6);
    favorites->ClearChildren();
    favorites->mChildren.reserve(8);
    favorites->AddChild("Liked Sounds", 7, nullptr,
                        mBrowserView != nullptr ? mBrowserView->GetCategoryButton(7) : nullptr);
    for (const CatalogueTag& tag : mModel.GetTags(true))
        favorites->AddChild(tag.displayName, 8, nullptr, nullptr);
}

void PresetBrowserController::BuildPlaylistCategory()
{
    if (mPlaylistController == nullptr)
        return;
    const std::vector<std::string> playlists = mPlaylistController->GetPlaylistNames();
    // Without a playlist controller or any playlists, no "My Playlists" node is created, so the
    // tree never gains an empty category from here.
    if (playlists.empty())
        return;
    Subvisitable* node = mRootNode.FindOrAddChild("My Playlists", 9);
    node->ClearChildren();
    for (const std::string& playlist : playlists)
        node->AddChild(playlist, 10, nullptr, nullptr);
}

// Lists the visible presets for a mode and an instrument, a single key or, with kInstrumentList,
// the model's key list. The variation and metadata filters of the controller apply as well.
std::vector<PresetDataId> PresetBrowserController::GetPresets(std::int32_t mode,
                                                              std::int32_t instrumentKey)
{
    SqlQuery prefix;
    SqlQuery instrument;
    if (instrumentKey == kInstrumentList)
    {
        // The filter comes in two parts: the prefix has to stand before SELECT, the condition
        // belongs in the WHERE clause. That is why both queries below start from a copy of prefix;
        // leaving it out of one would separate the condition from the text it came with.
        InstrumentFilter filter = BuildInstrumentCondition(mModel.mInstrumentKeys, true);
        prefix = std::move(filter.prefix);
        instrument = std::move(filter.condition);
    }
    else
    {
        instrument = InstrumentKeyCondition(instrumentKey);
    }

    SqlQuery conditions;
    AppendWhereCondition(conditions, ModeCondition(mode, "  pi.mode ="));
    AppendWhereCondition(conditions, VariationCondition());
    AppendWhereCondition(conditions, mMetadataCondition);
    AppendWhereCondition(conditions, " (pi.hide_in_browser = 0) ");
    AppendWhereCondition(conditions, instrument);

    // The metadata join is added only together with the metadata condition, so an unfiltered
    // listing is spared the extra join.
    const char* metadataJoin = mMetadataCondition.IsEmpty() ? "" : kMetadataJoin;
    SqlQuery list(prefix);
    list.Append(kPresetColumns)
        .Append(kPresetFrom)
        .Append(kPresetJoins)
        .Append(metadataJoin)
        .Append(conditions)
        .Append(BuildOrderByClause(mModel.mFavoritesFirst, false, mModel.mSortKey,
                                   mModel.mSortDescending, mModel.mSecondarySortKey,
                                   mModel.mSecondarySortDescending, false));
    // Built from the same prefix and conditions as the list. A filter added to only one of them
    // would make the count describe another selection.
    SqlQuery count(prefix);
    count.Append(kCountHead)
        .Append(kPresetFrom)
        .Append(metadataJoin)
        .Append(kPresetJoins)
        .Append(conditions);

    std::vector<PresetDataId> presets;
    std::uint64_t rows = 0;
    mModel.mCatalogue.execute(count, &SqlUnsignedCallback, &rows);
    // The count only sizes the vector; the presets come from the list query. A count of 250000
    // reserves 100000 entries and the vector grows for the rest, while a count that delivers
    // nothing leaves rows at 0 and reserves nothing.
    presets.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(rows, 100000)));
    CLog::Log("database", LogLevel::Debug, "[GetPresets] ", list.GetText());
    mModel.mCatalogue.execute(list, &PresetListRowCallback, &presets);
    return presets;
}

// Each argument narrows the search on its own: an empty pack, type, subtype or characteristics
// list adds no condition. Several characteristics must all be matched, which takes the IN list,
// the grouping and the HAVING test together.
std::vector<PresetDataId> PresetBrowserController::GetPresetsByTypesAndPacks(
    std::int32_t mode, const std::string& pack, std::int32_t factory, const std::string& type,
    std::int32_t instrumentKey, const std::string& subtype,
    const std::vector<std::string>& characteristics, bool useInstrumentList)
{
    SqlQuery prefix;
    SqlQuery instrument;
    // The model's instrument list is used only when the key is kInstrumentList and the caller also
    // asks for it.
    if (instrumentKey == kInstrumentList && useInstrumentList)
    {
        InstrumentFilter filter = BuildInstrumentCondition(mModel.mInstrumentKeys, true);
        prefix = std::move(filter.prefix);
        instrument = std::move(filter.condition);
    }
    else
    {
        instrument = InstrumentKeyCondition(instrumentKey);
    }

    SqlQuery characteristicsCondition;
    // IN alone would accept a match on any one of the names; the HAVING test further down turns
    // this into a match on all of them.
    if (!characteristics.empty())
        characteristicsCondition.Append("c.name IN ( ").BindList(characteristics).Append(" )");

    SqlQuery conditions;
    AppendWhereCondition(conditions, NamedCondition(" p.name = ", pack, ""));
    AppendWhereCondition(conditions, PackFactoryCondition(factory));
    AppendWhereCondition(conditions, NamedCondition("t.name = ", type, " "));
    AppendWhereCondition(conditions, NamedCondition("st.name = ", subtype, " "));
    AppendWhereCondition(conditions, characteristicsCondition);
    AppendWhereCondition(conditions, ModeCondition(mode, "  pi.mode ="));
    AppendWhereCondition(conditions, VariationCondition());
    AppendWhereCondition(conditions, " pi.hide_in_browser=0 ");
    AppendWhereCondition(conditions, mMetadataCondition);
    AppendWhereCondition(conditions, instrument);

    SqlQuery tail;
    // The leading comma makes this an extra column, so tail must directly follow a column list.
    // Coming last, it leaves the positions of the kPresetColumns columns unchanged for
    // PresetListRowCallback.
    if (!characteristics.empty())
        tail.Append(", COUNT(DISTINCT c.name) AS nbCharacs ");
    tail.Append(kPresetFrom)
        .Append(kPresetJoins)
        .Append(mMetadataCondition.IsEmpty() ? "" : kMetadataJoin)
        .Append(characteristics.empty() ? "" : kCharacteristicsJoin)
        .Append(conditions);
    // Keeps the groups that matched as many distinct names as were asked for. With "Bright" and
    // "Warm" the number is 2, and a group with only "Bright" counts 1 and drops out. The caller
    // must pass each name once: "Bright" twice would ask for 2 where 1 is the most that can be
    // reached.
    if (!characteristics.empty())
        tail.Append(" GROUP BY pi.name HAVING nbCharacs = ")
            .AppendInteger(static_cast<std::int64_t>(characteristics.size()));

    SqlQuery list(prefix);
    list.Append(kPresetColumns)
        .Append(tail)
        .Append(BuildOrderByClause(mModel.mFavoritesFirst, false, mModel.mSortKey,
                                   mModel.mSortDescending, mModel.mSecondarySortKey,
                                   mModel.mSecondarySortDescending, false));
    SqlQuery count(prefix);
    count.Append(kCountHead).Append(tail);

    std::vector<PresetDataId> presets;
    std::uint64_t rows = 0;
    mModel.mCatalogue.execute(count, &SqlUnsignedCallback, &rows);
    presets.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(rows, 100000)));
    CLog::Log("database", LogLevel::Debug, "[GetPresetsByTypesAndPacks] ", list.GetText());
    mModel.mCatalogue.execute(list, &PresetListRowCallback, &presets);
    return presets;
}

// Returns the types that at least one preset passing the filters uses; the inner join on Preset_Id
// leaves out types without presets. In this query t is Types_V2 and p is Packs, which is what lets
// the shared p.name and p.factory conditions work.
std::vector<std::string> PresetBrowserController::GetAvailableTypes(std::int32_t mode,
                                                                    const std::string& pack,
                                                                    std::int32_t factory,
                                                                    std::int32_t instrumentKey)
{
    SqlQuery conditions;
    AppendWhereCondition(conditions, NamedCondition(" p.name = ", pack, ""));
    AppendWhereCondition(conditions, PackFactoryCondition(factory));
    AppendWhereCondition(conditions, ModeCondition(mode, "  pi.mode ="));
    AppendWhereCondition(conditions, InstrumentKeyCondition(instrumentKey));
    AppendWhereCondition(conditions, VariationCondition());
    AppendWhereCondition(conditions, " (pi.hide_in_browser = 0) ");
    AppendWhereCondition(conditions, mMetadataCondition);

    SqlQuery query("SELECT DISTINCT(t.name) FROM Types_V2 t INNER JOIN Preset_Id pi ON pi.type_v2 "
                   "= t.key_id INNER JOIN Packs p ON pi.pack = p.key_id ");
    if (instrumentKey != kAnyInstrument)
        query.Append(" INNER JOIN Instruments i ON i.key_id = pi.instrument_key ");
    query.Append(mMetadataCondition.IsEmpty() ? "" : kMetadataJoin)
        .Append(conditions)
        .Append(" ORDER BY LOWER(t.name) ASC");
    return RunNameList(mModel.mCatalogue, query);
}

// Unlike GetAvailableTypes, this ignores the variation and metadata filters and looks only at
// mode, instrument and factory.
std::vector<std::string> PresetBrowserController::GetPackNames(std::int32_t factory,
                                                               std::int32_t mode,
                                                               std::int32_t instrumentKey)
{
    SqlQuery conditions;
    AppendWhereCondition(conditions, ModeCondition(mode, " pi.mode ="));
    AppendWhereCondition(conditions, " (pi.hide_in_browser = 0) ");
    AppendWhereCondition(conditions, InstrumentKeyCondition(instrumentKey));
    if (factory == 0 || factory == 1)
    {
        // Packs has the alias t here, so PackFactoryCondition, which writes p.factory, cannot be
        // used. The inversion is the same: an argument of 0 looks for a column value of 1.
        SqlQuery factoryCondition("t.");
        factoryCondition.Append("factory").Append(" = ").Append(factory == 0 ? "1" : "0");
        AppendWhereCondition(conditions, factoryCondition);
    }
    SqlQuery query(
        "SELECT DISTINCT(t.name) FROM Packs t  INNER JOIN Preset_Id pi ON pi.pack = t.key_id ");
    query.Append(conditions).Append(" ORDER BY LOWER(t.name) ASC");
    return RunNameList(mModel.mCatalogue, query);
}

SqlQuery PresetBrowserController::BuildPackNamesQuery(std::int32_t factory)
{
    // The outer join keeps banks without presets, with NULL in the pi columns. The IS NULL test
    // below is needed for them, since NOT over a comparison with NULL is itself NULL and WHERE
    // would drop the row. DISTINCT reduces a bank to one row, so a single passing preset is enough
    // to keep it.
    SqlQuery query(
        "SELECT DISTINCT(p.name) FROM Packs p LEFT OUTER JOIN Preset_Id pi ON pi.pack = p.key_id ");
    SqlQuery condition;
    // The trailing AND relies on the instrument condition being appended next, which happens for
    // every value but 1. So 0 gives both conditions, 1 only the factory test, and other values
    // only the instrument test.
    if (factory == 0)
        condition.Append(" p.factory = 1").Append(" AND ");
    else if (factory == 1)
        condition.Append(" p.factory = 0");
    // Banks whose presets are all single presets of instrument 26 are left out; banks without
    // presets stay.
    if (factory != 1)
        condition.Append(" (pi.instrument_key IS NULL OR NOT(pi.instrument_key = ")
            .AppendInteger(kMultiPresetInstrument)
            .Append(" AND pi.mode = 0))");
    if (!condition.IsEmpty())
        query.Append(" WHERE ").Append(condition);
    // Banks come in key order here, whereas GetPackNames sorts them by name.
    query.Append(" ORDER BY p.key_id");
    return query;
}

std::vector<std::string> PresetBrowserController::GetPackNamesByFactory(std::int32_t factory)
{
    return RunNameList(mModel.mCatalogue, BuildPackNamesQuery(factory));
}

// The pattern is an SQL fragment with its own bound values, placed directly after LIKE. fold_case
// is not built into SQLite, so it must be registered on the connection before this query runs.
SqlQuery PresetBrowserController::BuildNameSuggestionQuery(const std::string& table,
                                                           const std::string& column,
                                                           const SqlQuery& pattern)
{
    // Table and column names cannot be bound as SQL parameters and are pasted into the text, so
    // only listed pairs are let through. Both halves must match the same entry: "Packs" with
    // "artist" is refused although each name occurs in the list.
    const bool known = std::any_of(kSuggestionTables.begin(), kSuggestionTables.end(),
                                   [&](const auto& entry)
                                   { return table == entry.first && column == entry.second; });
    if (!known)
    {
        CLog::Log("database", LogLevel::Error,
                  "Name suggestions refused: no filter list has the table '", table,
                  "' with the column '", column, "'");
        // A refused pair yields an empty query, which the caller has to tell apart from a usable
        // one.
        return {};
    }
    SqlQuery query("SELECT DISTINCT(t.name) FROM ");
    query.Append(table).Append(" t ");
    // Characteristics are linked to presets through Preset_Characteristics, not by a column of
    // Preset_Id, so the given column belongs to pc here and to pi in the other case.
    if (table == "Characteristics")
        query.Append("INNER JOIN Preset_Characteristics pc ON pc.")
            .Append(column)
            .Append(" = t.key_id LEFT  JOIN Preset_Id pi ON pi.key_id = pc.preset_key ");
    else
        query.Append("LEFT JOIN Preset_Id pi ON pi.").Append(column).Append(" = t.key_id ");
    // Testing pi columns here also removes names that no preset uses: the left join gives them
    // NULL, and NULL = 0 is not true.
    query.Append("WHERE pi.hide_in_browser = 0 ")
        .Append(" AND pi.instrument_key = ")
        .AppendInteger(mInstrumentKey);
    if (mVariationKey.has_value())
        query.Append(" AND pi.instrument_variation_key_id = ").AppendInteger(*mVariationKey);
    query.Append(" AND fold_case(t.name) LIKE ").Append(pattern);
    return query;
}

CharacteristicLists PresetBrowserController::GetCharacteristicsByType()
{
    CharacteristicLists result;
    QueryCharacteristicsByType(result);
    return result;
}

// Appends to result outside sound design mode, so the caller should pass it in empty, as
// GetCharacteristicsByType does.
void PresetBrowserController::QueryCharacteristicsByType(CharacteristicLists& result)
{
    const CharacteristicCatalogue& taxonomy = GetCharacteristicTable(mInstrumentKey);
    // In sound design mode the fixed table is the whole answer and the catalogue is not queried,
    // so names found only on presets do not show up.
    if (mPresetManager != nullptr && mPresetManager->IsSoundDesignMode())
    {
        result = CharacteristicLists(taxonomy.begin(), taxonomy.end());
        return;
    }

    SqlQuery query("SELECT DISTINCT c.name, ct.name FROM Characteristics c INNER JOIN "
                   "Characteristics_Types ct ON ct.key_id = c.type_key ");
    query
        .Append("INNER JOIN Preset_Characteristics pc ON pc.characteristic_key = c.key_id INNER "
                "JOIN Preset_Id pi ON pi.key_id = pc.preset_key INNER JOIN Instruments i ON "
                "i.key_id = pi.instrument_key ")
        .Append(" WHERE i.key_id ")
        .Append(" NOT")
        .Append(" IN (");
    bool first = true;
    for (const std::string& id : GetEffectInstrumentIds())
    {
        if (!first)
            query.Append(",");
        first = false;
        query.AppendInteger(ParseInstrumentKey(id));
    }
    // The comparison gives 1 for the pinned name and 0 for the others, so DESC puts it first and
    // the rest follow alphabetically, ignoring case. The callback appends in row order, which
    // carries this order into each type's list.
    query.Append(")")
        .Append(" ORDER BY c.name == ")
        .Bind(PinnedCharacteristicName)
        .Append(" DESC, LOWER(c.name) ASC");
    // The map passes through a void pointer, so its type must stay the one
    // CharacteristicPairCallback casts to; the compiler cannot notice a mismatch.
    mModel.mCatalogue.execute(query, &CharacteristicPairCallback, &result);

    // Adds the table's names that the query did not deliver, behind the sorted ones. With
    // "Bright", "Warm" from the catalogue and "Warm", "Dark" in the table, the list becomes
    // "Bright", "Warm", "Dark". Indexing result also creates types for which no row came back.
    for (const auto& [type, names] : taxonomy)
    {
        std::vector<std::string>& list = result[type];
        for (const std::string& name : names)
            if (std::find(list.begin(), list.end(), name) == list.end())
                list.push_back(name);
    }
}

std::vector<std::string> PresetBrowserController::GetCharacteristicNames()
{
    return FlattenNameMap(GetCharacteristicsByType());
}

// Joins the lists in the key order of the map and keeps the order inside each. Nothing is merged,
// so a name listed under two types appears twice.
std::vector<std::string> PresetBrowserController::FlattenNameMap(const CharacteristicLists& names)
{
    std::vector<std::string> flat;
    for (const auto& [key, list] : names)
        flat.insert(flat.end(), list.begin(), list.end());
    return flat;
}

// Gives an empty query when no variation is chosen. Testing has_value rather than the number keeps
// a key of 0 usable as a filter.
SqlQuery PresetBrowserController::VariationCondition() const
{
    SqlQuery condition;
    if (mVariationKey.has_value())
        condition.Append(" pi.instrument_variation_key_id = ").AppendInteger(*mVariationKey);
    return condition;
}
} // namespace Kestavo::JuceKestavoLib
