#include "Orvanta/StoreCatalogueRows.h"

#include "Orvanta/StoreCartTotal.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The columns of PackRecordQuery, in order. */
enum PackRecordColumn
{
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
} // namespace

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
    if (columnCount >= 2)
        (*static_cast<StoredPackHashes*>(hashes))[ReadCatalogueInt(texts[0])] =
            ReadCatalogueInt64(texts[1]);
    return 0;
}

int ReadCartProductRow(void* productIds, int columnCount, char** texts, char**)
{
    if (columnCount >= 1)
        static_cast<std::vector<std::int32_t>*>(productIds)->push_back(ReadCatalogueInt(texts[0]));
    return 0;
}

int ReadCartPriceRow(void* total, int columnCount, char** texts, char**)
{
    if (columnCount < 2)
        return 0;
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
    map.try_emplace(info.mName, std::move(info));
    return 0;
}

int ReadPresetFileRow(void* rows, int columnCount, char** texts, char**)
{
    if (columnCount >= 2 && texts[0] != nullptr && texts[1] != nullptr)
        static_cast<std::vector<PresetFileRow>*>(rows)->push_back({texts[0], texts[1]});
    return 0;
}

int ReadTextColumnsRow(void* texts, int columnCount, char** columnTexts, char**)
{
    auto& list = *static_cast<std::vector<std::string>*>(texts);
    for (int column = 0; column < columnCount; ++column)
        if (columnTexts[column] != nullptr)
            list.emplace_back(columnTexts[column]);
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
    pack.mProductId = ReadCatalogueInt(texts[kProductId]);
    std::vector<PackParent> parents = ParseParents(ReadCatalogueText(texts[kParents]));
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

SqlQuery InstalledPresetCountsQuery()
{
    return SqlQuery("SELECT COUNT(preset.key_id), pack.name FROM Preset_Id preset INNER JOIN Packs "
                    "pack ON pack.key_id = preset.pack INNER JOIN Purchasable_Packs pp ON pp.name "
                    "= pack.name WHERE pack.factory = 1 GROUP BY preset.pack");
}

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

SqlQuery ListedPresetOfBankQuery(const std::string& bank)
{
    return SqlQuery("SELECT 1 FROM Packs p JOIN Preset_Id pi ON pi.pack = p.key_id WHERE p.name = ")
        .Bind(bank)
        .Append(" AND pi.hide_in_browser = 0 LIMIT 1");
}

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

SqlQuery PackNamesHoldingQuery(std::string_view text)
{
    return SqlQuery("SELECT name FROM Purchasable_Packs WHERE name LIKE ")
        .Bind("%" + EscapeLikeText(text) + "%")
        .Append(" ESCAPE '\\' ORDER BY product_id DESC");
}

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
} // namespace Kestavo::JuceKestavoLib
