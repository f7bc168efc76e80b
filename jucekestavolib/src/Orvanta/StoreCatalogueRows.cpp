#include "Orvanta/StoreCatalogueRows.h"

namespace Kestavo::JuceKestavoLib
{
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
