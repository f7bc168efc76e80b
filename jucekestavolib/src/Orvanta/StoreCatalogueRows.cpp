/*
 * Builds the SQL for the store's catalogue tables and reads the result rows into the store's
 * records. Some builders return whole statements, others fragments that the caller has to join in
 * the right order; most values are bound rather than written into the text. The row readers have
 * the shape of sqlite3_exec callbacks: they cast the void pointer to the object they fill, take
 * columns by position and return 0 so that the remaining rows follow. A SELECT list therefore has
 * to keep the column order of its reader.
 */
#include "Orvanta/StoreCatalogueRows.h"

#include "Catalogue/PresetQueryFragments.h"
#include "Orvanta/StoreCartTotal.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The columns of PackRecordQuery, in order. */
enum PackRecordColumn
{
    // ReadPackRecordRow finds its columns by position alone, so a column added to PackRecordQuery
    // needs its enumerator at the same place here.
    kName,
    kDescription,
    kPrice,
    kBasePrice,
    kIsFree,
    kPresetCount,
    kIconsFolder,
    kProductId,
    kParents,
    kBaseline,
    kIsCurrentlyFree,
    kDiscount,
    kOwned,
    kSoundDesigner,
    kIssuedOn,
    kPackRecordColumns
};

/** The stored hash (0 when not computed) of a pack. */
std::int64_t StoredHash(const PresetPackInfo& pack)
{
    return pack.mHashComputed ? pack.mHash : 0;
}

// Maps a column number to a fixed piece of SQL, so the number can't bring other text into the
// statement. An unknown number gives an empty text, which PackPresetListOrder takes as no column
// sort. The aliases pi, sd, i and t have to exist in the query that gets the order.
const char* PresetSortColumn(std::int32_t column)
{
    switch (column)
    {
        case 0:
            return "pi.name";
        case 1:
            return "sd.name";
        case 2:
            return "i.name";
        case 3:
            return "t.name";
        default:
            return "";
    }
}

/** "SELECT pp.product_id <extra> FROM Purchasable_Packs pp <joins><condition>": the packs that
    match the store's search, the inside of the genre and subgenre queries. */
SqlQuery MatchingPacksQuery(const SqlQuery& joins, const SqlQuery& condition,
                            const std::string& alias, const SqlQuery& extraColumns,
                            const std::string& prefix)
{
    // The parenthesis before the inner SELECT stays open here; MatchingPackGenresQuery closes it
    // with ") AS res". Unless empty, extraColumns has to start with a comma, as the column from
    // StoreRelevance does.
    SqlQuery query(prefix);
    query.Append("SELECT DISTINCT ").Append(alias).Append(".name FROM (SELECT pp.product_id ");
    query.Append(extraColumns)
        .Append(" FROM Purchasable_Packs pp ")
        .Append(joins)
        .Append(condition);
    return query;
}

/** The result columns of the browser's preset list, then the allowed flag of the pack joins. */
constexpr std::size_t kAllowedColumn = 26;
} // namespace

// Adds counts to records that ReadShortInfoRow has already put in the map.
// InstalledPresetCountsQuery isn't limited to one instrument, so a name the map doesn't hold is
// skipped rather than added as an empty record.
int ReadInstalledPresetCountRow(void* shortInfos, int columnCount, char** texts, char**)
{
    if (columnCount < 2 || texts[1] == nullptr)
        return 0;
    auto& map = *static_cast<PackShortInfoMap*>(shortInfos);
    const auto found = map.find(texts[1]);
    if (found != map.end())
        found->second.mInstalledPresetCount = ReadCatalogueInt(texts[0]);
    return 0;
}

int ReadStoredHashRow(void* hashes, int columnCount, char** texts, char**)
{
    // A later row for the same product replaces the earlier hash. A null hash reads as 0, the
    // value StoredHash gives for a hash not computed.
    if (columnCount >= 2)
        (*static_cast<StoredPackHashes*>(hashes))[ReadCatalogueInt(texts[0])] =
            ReadCatalogueInt64(texts[1]);
    return 0;
}

int ReadProductIdRow(void* productIds, int columnCount, char** texts, char**)
{
    if (columnCount >= 1 && texts[0] != nullptr)
        static_cast<std::vector<std::int32_t>*>(productIds)->push_back(ReadCatalogueInt(texts[0]));
    return 0;
}

int ReadCartPriceRow(void* total, int columnCount, char** texts, char**)
{
    if (columnCount < 2)
        return 0;
    // A null price goes in as an empty text, so the pack still counts and adds nothing to the
    // total.
    static_cast<StoreCartTotal*>(total)->AddPrice(texts[1] != nullptr ? texts[1] : "");
    return 0;
}

int ReadShortInfoRow(void* data, int columnCount, char** texts, char**)
{
    if (columnCount < 12 || texts[0] == nullptr)
        return 0;
    PresetPackShortInfo info;
    info.mName = ReadCatalogueText(texts[0]);
    info.mPrice = ReadCatalogueText(texts[1]);
    info.mBasePrice = ReadCatalogueText(texts[2]);
    info.mIsFree = ReadCatalogueFlag(texts[3]);
    info.mIsCurrentlyFree = ReadCatalogueFlag(texts[4]);
    info.mPresetCount = ReadCatalogueInt(texts[5]);
    info.mIconsFolder = ReadCatalogueText(texts[6]);
    info.mProductId = ReadCatalogueInt(texts[7]);
    info.mBaseline = ReadCatalogueText(texts[8]);
    info.mDiscount = ReadCatalogueText(texts[9]);
    info.mIsNew = ReadCatalogueFlag(texts[10]);
    info.mInCart = ReadCatalogueFlag(texts[11]);
    auto& map = *static_cast<PackShortInfoMap*>(data);
    // The key is copied before info is moved into the map. A name already there keeps its first
    // record, and the new one is dropped.
    map.try_emplace(info.mName, std::move(info));
    return 0;
}

int ReadPresetFileRow(void* rows, int columnCount, char** texts, char**)
{
    if (columnCount >= 2 && texts[0] != nullptr && texts[1] != nullptr)
        static_cast<std::vector<PresetFileRow>*>(rows)->push_back({texts[0], texts[1]});
    return 0;
}

int ReadPackPresetRow(void* rows, int columnCount, char** texts, char**)
{
    // The allowed flag has index 26, so a row needs at least 27 columns; a shorter one gives no
    // entry.
    if (columnCount <= static_cast<int>(kAllowedColumn))
        return 0;
    StoreResultListRow row;
    row.mName = ReadCatalogueText(texts[1]);
    row.mType = ReadCatalogueText(texts[2]);
    row.mPack = ReadCatalogueText(texts[3]);
    row.mPresetKey = ReadCatalogueInt(texts[4]);
    row.mPath = ReadCatalogueText(texts[5]);
    row.mDesigner = ReadCatalogueText(texts[6]);
    row.mInstrument = ReadCatalogueText(texts[9]);
    // The flag is NULL when the join on Booleans finds no row, as for a preset with a null
    // instrument key in PackPresetJoins. Such a preset counts as allowed.
    row.mAllowed = texts[kAllowedColumn] == nullptr || ReadCatalogueFlag(texts[kAllowedColumn]);
    static_cast<std::vector<StoreResultListRow>*>(rows)->push_back(std::move(row));
    return 0;
}

int ReadPackRecordRow(void* data, int columnCount, char** texts, char**)
{
    if (columnCount < kPackRecordColumns)
        return 0;
    auto& pack = *static_cast<PresetPackInfo*>(data);
    pack.mName = ReadCatalogueText(texts[kName]);
    pack.mDescription = ReadCatalogueText(texts[kDescription]);
    pack.mPrice = ReadCatalogueText(texts[kPrice]);
    pack.mBasePrice = ReadCatalogueText(texts[kBasePrice]);
    pack.mIsFree = ReadCatalogueFlag(texts[kIsFree]);
    pack.mPresetCount = ReadCatalogueInt(texts[kPresetCount]);
    pack.mIconsFolder = ReadCatalogueText(texts[kIconsFolder]);
    // Has to be set before the date is read, because ReadIssuedOn names this id in its log line.
    pack.mProductId = ReadCatalogueInt(texts[kProductId]);
    std::vector<PackParent> parents = ParseParents(ReadCatalogueText(texts[kParents]));
    // The parents join those the pack already holds, so the merged list is sorted again;
    // ParseParents has ordered just its own entries.
    pack.mParents.insert(pack.mParents.end(), parents.begin(), parents.end());
    std::stable_sort(pack.mParents.begin(), pack.mParents.end(),
                     [](const PackParent& a, const PackParent& b) { return a.mName < b.mName; });
    pack.mBaseline = ReadCatalogueText(texts[kBaseline]);
    pack.mIsCurrentlyFree = ReadCatalogueFlag(texts[kIsCurrentlyFree]);
    pack.mDiscount = ReadCatalogueText(texts[kDiscount]);
    pack.mOwned = ReadCatalogueFlag(texts[kOwned]);
    pack.mSoundDesigner = ReadCatalogueText(texts[kSoundDesigner]);
    // A text that is no date is logged by the reader and keeps the not-a-date value.
    ReadIssuedOn(ReadCatalogueText(texts[kIssuedOn]), pack.mProductId, pack.mIssuedOn);
    return 0;
}

SqlQuery StoredHashesQuery(std::int32_t instrumentId)
{
    return SqlQuery("SELECT product_id, hash FROM `Purchasable_Packs` WHERE instrument_id=")
        .Append(BoundInteger(instrumentId));
}

SqlQuery CartProductsQuery(std::int32_t instrumentId)
{
    return SqlQuery(
               "SELECT product_id FROM `Purchasable_Packs` WHERE in_cart=1  AND instrument_id=")
        .Append(BoundInteger(instrumentId));
}

// Gives the count first and the name second, as ReadInstalledPresetCountRow expects. The inner
// joins give no row for a pack without presets, so its record keeps the count it had.
SqlQuery InstalledPresetCountsQuery()
{
    return SqlQuery("SELECT COUNT(preset.key_id), pack.name FROM Preset_Id preset INNER JOIN Packs "
                    "pack ON pack.key_id = preset.pack INNER JOIN Purchasable_Packs pp ON pp.name "
                    "= pack.name WHERE pack.factory = 1 GROUP BY preset.pack");
}

// ReadShortInfoRow takes these twelve columns by index; a column put in the middle would shift the
// ones after it.
SqlQuery PackShortInfosQuery(std::int32_t instrumentId)
{
    return SqlQuery("SELECT name, price, base_price, is_free, is_currently_free, preset_count, "
                    "icons_folder, product_id, baseline, discount, is_new, in_cart FROM "
                    "`Purchasable_Packs` WHERE instrument_id = ")
        .Bind(instrumentId);
}

SqlQuery PackRecordQuery(const std::string& name, std::int32_t instrumentId)
{
    return SqlQuery("SELECT name, description, price, base_price, is_free, preset_count, "
                    "icons_folder, product_id, parents, baseline, is_currently_free, discount, "
                    "owned, sound_designer, issued_on FROM Purchasable_Packs WHERE name=")
        .Bind(name)
        .Append(" AND instrument_id = ")
        .Bind(instrumentId);
}

SqlQuery PreviewNamesQuery(std::int32_t productId)
{
    return SqlQuery("SELECT DISTINCT name FROM Purchasable_Packs_Preview WHERE product_id=")
        .Bind(productId);
}

SqlQuery PackNameQuery(std::int32_t productId, std::int32_t instrumentId)
{
    return SqlQuery("SELECT name FROM Purchasable_Packs WHERE product_id=")
        .Bind(productId)
        .Append(" AND instrument_id = ")
        .Bind(instrumentId);
}

SqlQuery PackInCartQuery(std::int32_t productId, std::int32_t instrumentId)
{
    return SqlQuery("SELECT in_cart FROM Purchasable_Packs WHERE product_id=")
        .Bind(productId)
        .Append(" AND instrument_id = ")
        .Bind(instrumentId);
}

SqlQuery PackCountQuery()
{
    return SqlQuery("SELECT COUNT(DISTINCT pp.product_id) FROM Purchasable_Packs pp");
}

SqlQuery NewPackCountQuery(bool freeOnly)
{
    SqlQuery query("SELECT COUNT(DISTINCT pp.product_id) FROM Purchasable_Packs pp WHERE "
                   "pp.is_new=1");
    if (freeOnly)
        query.Append(" AND pp.is_free=1");
    return query;
}

SqlQuery FirstDemoSongUrlQuery(std::int32_t productId)
{
    return SqlQuery("SELECT d.url FROM Purchasable_Packs_DemoSongs p JOIN Demo_Songs d ON "
                    "p.song_id = d.key_id WHERE p.product_id = ")
        .Bind(productId)
        .Append(" LIMIT 1");
}

SqlQuery PresetCommentQuery(const std::string& pathKey)
{
    return SqlQuery("SELECT comment FROM Preset_Id WHERE file_path=").Bind(pathKey);
}

SqlQuery GenreOfSubgenreQuery(const std::string& subgenre)
{
    return SqlQuery("SELECT Genres.name FROM Genres JOIN Subgenres ON "
                    "Genres.key_id=Subgenres.genre_id WHERE Subgenres.name=")
        .Bind(subgenre);
}

SqlQuery SubgenresOfGenreQuery(const std::string& genre)
{
    return SqlQuery("SELECT Subgenres.name FROM Subgenres JOIN Genres ON "
                    "Genres.key_id=Subgenres.genre_id WHERE Genres.name=")
        .Bind(genre);
}

// An existence test: one row holding 1 when the bank has a preset shown in the browser, no row
// otherwise.
SqlQuery ListedPresetOfBankQuery(const std::string& bank)
{
    return SqlQuery("SELECT 1 FROM Packs p JOIN Preset_Id pi ON pi.pack = p.key_id WHERE p.name = ")
        .Bind(bank)
        .Append(" AND pi.hide_in_browser = 0 LIMIT 1");
}

// Matches by product id alone, so the flag changes in the rows of every instrument that lists the
// product.
SqlQuery SetPackInCartStatement(std::int32_t productId, bool inCart)
{
    return SqlQuery(inCart ? "UPDATE Purchasable_Packs SET in_cart=1 WHERE product_id="
                           : "UPDATE Purchasable_Packs SET in_cart=0 WHERE product_id=")
        .Bind(productId);
}

SqlQuery RemovePacksFromCartStatement(const std::vector<std::int32_t>& productIds)
{
    return SqlQuery("UPDATE Purchasable_Packs SET in_cart=0 WHERE product_id IN (")
        .Append(BoundIdList(productIds))
        .Append(")");
}

SqlQuery DeletePresetRowsStatement(const std::vector<std::int32_t>& presetKeys)
{
    return SqlQuery("DELETE FROM Preset_Id WHERE key_id IN (")
        .Append(BoundIdList(presetKeys))
        .Append(")");
}

// Puts a backslash before the LIKE wildcards and before the backslash itself, so the text is
// matched literally: "50%_a" becomes "50\%\_a". The statement has to say ESCAPE '\', because LIKE
// in SQLite has no escape character by default.
std::string EscapeLikeText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        if (c == '%' || c == '_' || c == '\\')
            escaped.push_back('\\');
        escaped.push_back(c);
    }
    return escaped;
}

// The outer wildcards are added after escaping, or they would be escaped too. "bass" becomes
// "%bass%", and an empty text gives "%%", which matches any name.
SqlQuery PackNamesHoldingQuery(std::string_view text)
{
    return SqlQuery("SELECT name FROM Purchasable_Packs WHERE name LIKE ")
        .Bind("%" + EscapeLikeText(text) + "%")
        .Append(" ESCAPE '\\' ORDER BY product_id DESC");
}

// The outer parentheses keep the OR together when further conditions follow with AND. For the
// folder "Packs/Bass" the pattern is "Packs/Bass/%", which takes "Packs/Bass/a" and not
// "Packs/Bassline/a".
SqlQuery ShownOrBelowFolderCondition(const std::string& folder)
{
    // Below the folder only: its own name as a prefix of a sibling's does not count.
    return SqlQuery("(pi.hide_in_browser = 0 OR pi.file_path LIKE ")
        .Bind(EscapeLikeText(folder + "/") + "%")
        .Append(" ESCAPE '\\')");
}

SqlQuery BoundInteger(std::int64_t value)
{
    return SqlQuery().Bind(value);
}

// Writes bound values with commas between them and no parentheses: {4, 9, 12} gives three values
// and two commas. An empty vector gives an empty fragment; SQLite accepts the resulting IN () and
// matches nothing, so the cart and delete statements then change no row.
SqlQuery BoundIdList(const std::vector<std::int32_t>& ids)
{
    SqlQuery list;
    for (std::size_t index = 0; index < ids.size(); ++index)
    {
        if (index != 0)
            list.Append(",");
        list.Bind(ids[index]);
    }
    return list;
}

SqlQuery BoundIdAndText(std::int32_t id, const std::string& text)
{
    return SqlQuery().Bind(id).Append(",").Bind(text);
}

SqlQuery InstrumentPackCountQuery(std::int32_t instrumentId)
{
    return SqlQuery("SELECT COUNT(*) FROM `Purchasable_Packs` WHERE instrument_id = ")
        .Bind(instrumentId);
}

// SQL can't bind table and column names, so these are quoted as identifiers, while the key value
// is bound.
SqlQuery KeyIdQuery(std::string_view table, std::string_view keyColumn, std::string_view keyValue)
{
    SqlQuery select("SELECT key_id FROM ");
    select.Append(QuoteSqlIdentifier(table))
        .Append(" WHERE ")
        .Append(QuoteSqlIdentifier(keyColumn));
    select.Append(" = ").Bind(keyValue);
    return select;
}

// OR IGNORE leaves a row with the same unique key as it is, so KeyIdQuery can find the row whether
// or not this insert added it. columns needs at least one entry, and both loops run in its order,
// which pairs each value with its name.
SqlQuery InsertKeyRowStatement(std::string_view table,
                               const std::vector<std::pair<std::string, std::string>>& columns)
{
    SqlQuery insert("INSERT OR IGNORE INTO ");
    insert.Append(QuoteSqlIdentifier(table)).Append(" (");
    for (std::size_t index = 0; index < columns.size(); ++index)
        insert.Append(index == 0 ? "" : ", ").Append(QuoteSqlIdentifier(columns[index].first));
    insert.Append(") VALUES (");
    for (std::size_t index = 0; index < columns.size(); ++index)
        insert.Append(index == 0 ? "" : ", ").Bind(columns[index].second);
    insert.Append(")");
    return insert;
}

// Writes the record over the pack's row for one instrument. is_new, in_cart and buy_url aren't
// named, so they keep their stored values.
SqlQuery UpdatePackStatement(const PresetPackInfo& pack, std::int32_t instrumentId)
{
    SqlQuery update("UPDATE `Purchasable_Packs` SET product_id=");
    update.Bind(pack.mProductId).Append(",instrument_id=").Bind(instrumentId);
    update.Append(",name=").Bind(pack.mName).Append(",baseline=").Bind(pack.mBaseline);
    update.Append(",description=").Bind(pack.mDescription);
    update.Append(",issued_on=").Bind(IssuedOnToText(pack.mIssuedOn));
    update.Append(",price=").Bind(pack.mPrice).Append(",base_price=").Bind(pack.mBasePrice);
    update.Append(",is_free=").Bind(pack.mIsFree ? 1 : 0);
    update.Append(",is_currently_free=").Bind(pack.mIsCurrentlyFree ? 1 : 0);
    update.Append(",preset_count=").Bind(pack.mPresetCount);
    update.Append(",icons_folder=").Bind(pack.mIconsFolder);
    update.Append(",parents=").Bind(ParentsToText(pack.mParents));
    update.Append(",discount=").Bind(pack.mDiscount).Append(",owned=").Bind(pack.mOwned ? 1 : 0);
    update.Append(",sound_designer=").Bind(pack.mSoundDesigner);
    // While no hash has been computed this writes 0 over an older stored hash.
    update.Append(",hash=").Bind(StoredHash(pack));
    update.Append(" WHERE product_id=").Bind(pack.mProductId);
    update.Append(" AND instrument_id=").Bind(instrumentId);
    return update;
}

// Gives one parenthesised row of 18 values, which fits an INSERT whose column list has the order
// below. The date and the parents go in as the texts that ReadIssuedOn and ParseParents read back.
SqlQuery PackColumnValues(const PresetPackInfo& pack, std::int32_t instrumentId)
{
    // (product_id, instrument_id, name, buy_url, baseline, description, issued_on, price,
    //  base_price, is_free, is_currently_free, preset_count, icons_folder, parents, discount,
    //  owned, sound_designer, hash)
    SqlQuery tuple("(");
    tuple.Bind(pack.mProductId).Append(",").Bind(instrumentId).Append(",").Bind(pack.mName);
    // PresetPackInfo has no field for buy_url, so an empty literal holds its place.
    tuple.Append(",'',").Bind(pack.mBaseline).Append(",").Bind(pack.mDescription);
    tuple.Append(",").Bind(IssuedOnToText(pack.mIssuedOn)).Append(",").Bind(pack.mPrice);
    tuple.Append(",").Bind(pack.mBasePrice).Append(",").Bind(pack.mIsFree ? 1 : 0);
    tuple.Append(",").Bind(pack.mIsCurrentlyFree ? 1 : 0).Append(",").Bind(pack.mPresetCount);
    tuple.Append(",").Bind(pack.mIconsFolder).Append(",").Bind(ParentsToText(pack.mParents));
    tuple.Append(",").Bind(pack.mDiscount).Append(",").Bind(pack.mOwned ? 1 : 0);
    tuple.Append(",").Bind(pack.mSoundDesigner).Append(",").Bind(StoredHash(pack)).Append(")");
    return tuple;
}

// Without a WHERE the mark is cleared for the packs of every instrument at once.
SqlQuery ClearNewFlagsStatement()
{
    return SqlQuery("UPDATE `Purchasable_Packs` SET is_new=").Bind(0);
}

// Starts with the parenthesis that closes a list the caller has opened.
SqlQuery InstrumentRowsTail(std::int32_t instrumentId)
{
    return SqlQuery(") AND instrument_id = ").Bind(instrumentId);
}

// Takes the FROM off the browser's head, adds the flag as the last column and puts the FROM back.
// The flag lands at kAllowedColumn, where ReadPackPresetRow looks for it, as long as the browser's
// head has 26 columns; a column added there moves it.
SqlQuery PackPresetListHead()
{
    // The browser's own result head reads the same columns; the store adds the allowed flag.
    std::string head = BuildResultSelectHead({}).GetText();
    static constexpr std::string_view kFrom = " FROM Preset_Id pi ";
    // The size is tested first, because the subtraction would wrap around for a shorter head and
    // compare would throw.
    if (head.size() >= kFrom.size() &&
        head.compare(head.size() - kFrom.size(), kFrom.size(), kFrom) == 0)
        head.resize(head.size() - kFrom.size());
    return SqlQuery(head).Append(", is_allowed.value").Append(kFrom);
}

// Sorting by name puts allowed presets first and orders names within each group; another column
// sorts first and leaves the flag for ties. Column 0 descending gives "is_allowed.value DESC,
// pi.name DESC", column 1 ascending gives "sd.name ASC, is_allowed.value DESC". The query needs a
// join that defines is_allowed.
SqlQuery PackPresetListOrder(std::int32_t sortColumn, bool ascending)
{
    const std::string column = PresetSortColumn(sortColumn);
    const char* direction = ascending ? "ASC" : "DESC";
    SqlQuery order;
    if (sortColumn == 0)
        order.Append(" ORDER BY is_allowed.value DESC, ")
            .Append(column)
            .Append(" ")
            .Append(direction);
    else if (!column.empty())
        order.Append(" ORDER BY ")
            .Append(column)
            .Append(" ")
            .Append(direction)
            .Append(", is_allowed.value DESC");
    else
        order.Append(" ORDER BY is_allowed.value DESC");
    return order;
}

SqlQuery PresetFilesHead(const SqlQuery& prefix)
{
    SqlQuery query(prefix);
    query.Append("SELECT DISTINCT pi.key_id, pi.file_path FROM Preset_Id pi ");
    return query;
}

// Sets two fragments that belong in the same query, because the condition tests the search_found
// column that the other defines. CASE stops at the first match, so a pack whose name and
// description both match ranks 1, not 4. Without an ELSE, a pack that matches nowhere gets NULL,
// which WHERE rejects.
void StoreRelevance(const SqlQuery& pattern, const std::string& alias, SqlQuery& condition,
                    SqlQuery& column)
{
    condition = SqlQuery(" WHERE search_found ");
    column = SqlQuery(", CASE");
    const std::pair<const char*, int> fields[] = {
        {"name", 1}, {"baseline", 2}, {"sound_designer", 3}, {"description", 4}, {"parents", 5}};
    for (const auto& [field, rank] : fields)
        column.Append(" WHEN fold_case(")
            .Append(alias)
            .Append(".")
            .Append(field)
            .Append(") LIKE ")
            .Append(pattern)
            .Append(" THEN ")
            .AppendInteger(rank);
    column.Append(" END search_found ");
}

// Lists pack names, newest issue date first unless orderTerm goes before it. The genre joins are
// LEFT, so packs without a subgenre stay in, and conditions can refer to sg and g. DISTINCT folds
// the equal rows that a pack with several subgenres produces.
SqlQuery PackListItemsQuery(const PackListShape& list, const SqlQuery& condition,
                            const SqlQuery& extraColumns, const std::string& prefix)
{
    const std::string& alias = list.alias;
    SqlQuery query(prefix);
    query.Append("SELECT DISTINCT ").Append(alias).Append(".name ").Append(extraColumns);
    query.Append(" FROM ").Append(list.table).Append(" ").Append(alias);
    query.Append(" LEFT JOIN Purchasable_Packs_SubGenres ppg ON ppg.product_id = ")
        .Append(alias)
        .Append(".product_id ");
    query.Append("LEFT JOIN Subgenres sg ON sg.key_id = ppg.subgenre_id ");
    query.Append("LEFT JOIN Genres g ON g.key_id = sg.genre_id ");

    // Holds what has to precede the next condition: a blank right after WHERE, AND once a
    // condition stands there.
    std::string separator = " ";
    bool conditionWritten = false;
    if (!condition.IsEmpty())
    {
        // A condition passed in brings its own WHERE, as the one from StoreRelevance does; the
        // other branch writes the word itself.
        query.Append(separator).Append(condition);
        separator = " AND ";
        conditionWritten = true;
    }
    else
    {
        query.Append(" WHERE ");
    }
    if (!list.conditionColumn.empty())
    {
        query.Append(separator)
            .Append(alias)
            .Append(".")
            .Append(list.conditionColumn)
            .Append(" = ")
            .Append(list.conditionValue);
        separator = " AND ";
        conditionWritten = true;
    }
    const char* kindCondition = nullptr;
    // Kinds 2 and 3 are opposites for columns that aren't null: 2 needs a pack that is free for
    // now, discounted or priced unlike its base price, and 3 needs none of these. An unlisted
    // number adds no condition.
    switch (list.kind)
    {
        case 1:
            kindCondition = " owned=1 ";
            break;
        case 2:
            kindCondition = " (is_currently_free=1 OR NOT discount='' OR price != base_price)";
            break;
        case 3:
            kindCondition = " (is_currently_free=0 AND discount='' AND price == base_price)";
            break;
        case 4:
            kindCondition = " in_cart=1 ";
            break;
        case 5:
            kindCondition = " is_free=1 ";
            break;
        default:
            break;
    }
    if (kindCondition != nullptr)
    {
        query.Append(separator).Append(kindCondition);
        conditionWritten = true;
    }
    // A list without any condition still needs one after its WHERE.
    if (!conditionWritten)
        query.Append("1");

    query.Append(" ORDER BY ");
    if (!list.orderTerm.empty())
        query.Append(list.orderTerm).Append(", ");
    query.Append("date(").Append(alias).Append(".issued_on) DESC");
    return query;
}

// The LEFT JOIN keeps packs that the list doesn't hold, with NULL in the columns of r, so a caller
// that wants the list's packs alone has to add a condition on r.
SqlQuery PackIdsOfListQuery(const SqlQuery& itemsQuery)
{
    SqlQuery packs("SELECT DISTINCT p.name, p.product_id, p.icons_folder FROM "
                   "Purchasable_Packs p LEFT JOIN (");
    packs.Append(itemsQuery).Append(") AS r ON r.name = p.name");
    return packs;
}

SqlQuery ListProductIdsQuery(const PackListShape& list, const std::set<std::string>& names)
{
    SqlQuery idsQuery("SELECT product_id FROM ");
    idsQuery.Append(list.table).Append(" WHERE name IN (").BindList(names).Append(")");
    if (!list.conditionColumn.empty())
        idsQuery.Append(" AND ")
            .Append(list.conditionColumn)
            .Append(" = ")
            .Append(list.conditionValue);
    return idsQuery;
}

// The outer SELECT reads alias.name, so giving the alias to Genres or to SubGenres decides which
// names come back. It has to differ from res, ppg and sg in the first case, and from res, ppg and
// g in the second.
SqlQuery MatchingPackGenresQuery(bool genres, const SqlQuery& joins, const SqlQuery& condition,
                                 const std::string& alias, const SqlQuery& extraColumns,
                                 const std::string& prefix)
{
    SqlQuery query = MatchingPacksQuery(joins, condition, alias, extraColumns, prefix);
    if (genres)
    {
        query.Append(
            ") AS res JOIN Purchasable_Packs_SubGenres ppg ON res.product_id = "
            "ppg.product_id JOIN SubGenres sg ON sg.key_id = ppg.subgenre_id JOIN Genres ");
        query.Append(alias).Append(" ON sg.genre_id = ").Append(alias).Append(".key_id ");
        return query;
    }
    query.Append(") AS res JOIN Purchasable_Packs_SubGenres ppg ON res.product_id = ppg.product_id "
                 "JOIN SubGenres ");
    query.Append(alias).Append(" ON sg.key_id = ppg.subgenre_id JOIN Genres g ON g.key_id = ");
    query.Append(alias).Append(".genre_id ");
    return query;
}

// Defines is_allowed under the same name as PackPresetJoins, so the preset list's head and order
// work with either. The fixed 1 ties each preset to the true row of Booleans, whatever its
// instrument.
SqlQuery EveryPresetAllowedJoins()
{
    return SqlQuery(" LEFT OUTER JOIN Booleans is_allowed ON is_allowed.value = 1");
}

// Joins each preset to the Booleans row that equals the result of its IN test. With the keys {"3",
// "7"} the test is IN (3,7): instrument key 7 gets 1, key 5 gets 0, and a null key gets no row.
SqlQuery PackPresetJoins(const std::vector<std::string>& instrumentKeys)
{
    SqlQuery joins(
        " LEFT OUTER JOIN Preset_ProductIds prod_ids ON pi.key_id = prod_ids.preset_key ");
    joins.Append(
        " LEFT OUTER JOIN Booleans is_allowed ON is_allowed.value = (pi.instrument_key IN (");
    bool first = true;
    for (const std::string& key : instrumentKeys)
    {
        if (!first)
            joins.Append(",");
        first = false;
        // Going through an integer keeps other text out of the SQL; a key that is no number
        // becomes 0.
        joins.AppendInteger(ReadCatalogueInt64(key.c_str()));
    }
    joins.Append(") )");
    return joins;
}

// For {4, 9} and the separator " OR " this gives "(prod_ids.product_id=4 OR
// prod_ids.product_id=9)". The separator brings its own blanks, productIds needs at least one id,
// and the query needs the prod_ids alias from PackPresetJoins.
SqlQuery PresetsOfProductsCondition(const std::vector<std::int32_t>& productIds,
                                    const std::string& separator)
{
    SqlQuery condition("(");
    for (std::size_t index = 0; index < productIds.size(); ++index)
    {
        if (index != 0)
            condition.Append(separator);
        condition.Append("prod_ids.product_id=").AppendInteger(productIds[index]);
    }
    condition.Append(")");
    return condition;
}
} // namespace Kestavo::JuceKestavoLib
