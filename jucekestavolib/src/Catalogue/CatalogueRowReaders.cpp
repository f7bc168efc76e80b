/*
 * Converts SQL result rows, which arrive as arrays of C strings, into preset records and
 * name-to-key maps. Each callback casts its untyped data pointer to the container it fills, so the
 * pointer passed with a callback must be of exactly that type. Small helpers read single columns
 * and absorb NULL or absent ones. The callbacks return 0 even for rows they skip, because another
 * value would abort the statement.
 */
#include "Catalogue/CatalogueRowReaders.h"

#include "Catalogue/CatalogueKeyLookups.h"
#include "Catalogue/PresetBrowserModel.h"
#include "StringTools.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A column's text; NULL and columns beyond the row read as the empty text. */
std::string Text(int columnCount, char** texts, int column)
{
    // The index is tested before the array is touched, which lets callers ask for columns that a
    // shorter row does not have.
    return column < columnCount && texts[column] != nullptr ? texts[column] : "";
}

std::int32_t Integer(int columnCount, char** texts, int column)
{
    return ParseLeadingInt(Text(columnCount, texts, column));
}

// Only the exact text "1" counts as true; "01", "true" and NULL are all false.
bool IsOne(int columnCount, char** texts, int column)
{
    return Text(columnCount, texts, column) == "1";
}

/** The leading decimal integer (blanks, sign, digits), clamped to 64 bits; 0 without digits. */
std::int64_t Integer64(int columnCount, char** texts, int column)
{
    const std::string text = Text(columnCount, texts, column);
    std::size_t position = text.find_first_not_of(" \t\n\r\f\v");
    if (position == std::string::npos)
        return 0;
    const bool negative = text[position] == '-';
    if (text[position] == '-' || text[position] == '+')
        ++position;
    std::int64_t value = 0;
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position)
    {
        const int digit = text[position] - '0';
        // Tests for overflow before multiplying. With value 922337203685477580 the digit 7 still
        // fits, since (max - 7) / 10 equals value, while 8 gives a limit one lower and clamps. A
        // negative text clamps to the minimum, which is also the exact value of
        // "-9223372036854775808".
        if (value > (kLargest - digit) / 10)
            return negative ? std::numeric_limits<std::int64_t>::min() : kLargest;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

/** Columns of the results query that the reader takes. */
enum ResultColumn
{
    // The numbers are positions in the SELECT list, so a change to the order of the query's
    // columns must be made here too. Positions 0, 7, 9 and 10 are not read.
    kResultName = 1,
    kResultType = 2,
    kResultPack = 3,
    kResultKey = 4,
    kResultPath = 5,
    kResultDesigner = 6,
    kResultSubtype = 8,
    kResultInstrument = 11,
    kResultFavorite = 12,
    kResultFactory = 13,
    kResultMode = 14,
    kResultFeatured = 15,
    kResultVariation = 16,
    kResultInstrumentPart1 = 17,
    kResultInstrumentPart2 = 18,
    kResultVariationPart1 = 19,
    kResultVariationPart2 = 20,
    kResultVersion = 21,
    kResultVersionPart1 = 22,
    kResultVersionPart2 = 23,
    kResultHostFactory = 24,
    kResultArtist = 25,
};

// A row of 25 columns ends at index 24, so kResultArtist lies beyond it and reads as the empty
// text; rows of 26 or more carry the artist.
constexpr int kResultMinColumns = 25;
constexpr int kResultMaxColumns = 28;
} // namespace

// The column count is not checked: each field goes through the helpers, so a shorter row leaves
// its last fields empty or 0. Column 0, the key, is not stored.
int PresetListRowCallback(void* presets, int columnCount, char** texts, char** /*names*/)
{
    if (presets == nullptr)
        return 0;
    auto& list = *static_cast<std::vector<PresetDataId>*>(presets);
    PresetDataId& id = list.emplace_back();
    id.name = Text(columnCount, texts, 1);
    id.instrumentId = Integer(columnCount, texts, 2);
    id.instrumentVersion = Text(columnCount, texts, 3);
    id.soundDesigner = Text(columnCount, texts, 4);
    id.type = Text(columnCount, texts, 5);
    id.pack = Text(columnCount, texts, 6);
    id.isFavorite = IsOne(columnCount, texts, 7);
    id.isFactory = IsOne(columnCount, texts, 8);
    id.comment = Text(columnCount, texts, 9);
    id.mode = Integer(columnCount, texts, 10);
    const std::int64_t saveTime = Integer64(columnCount, texts, 11);
    // The field is unsigned: a negative time would wrap to a huge value, so it becomes 0.
    id.saveTime = saveTime > 0 ? static_cast<std::uint64_t>(saveTime) : 0;
    id.variationIndex = Integer(columnCount, texts, 12);
    id.playlistPreset = Integer(columnCount, texts, 13);
    id.subtype = Text(columnCount, texts, 14);
    id.artist = Text(columnCount, texts, 15);
    id.instrumentPart1 = Integer(columnCount, texts, 16);
    id.instrumentPart2 = Integer(columnCount, texts, 17);
    return 0;
}

int ResultRowCallback(void* model, int columnCount, char** texts, char** /*names*/)
{
    // A row of unexpected width is skipped whole, since its positions could not be matched to the
    // columns above.
    if (model == nullptr || columnCount < kResultMinColumns || columnCount > kResultMaxColumns)
        return 0;
    auto& rows = static_cast<PresetBrowserModel*>(model)->mResultRows;
    PresetResultRow& row = rows.emplace_back();
    PresetDataId& id = row.id;
    id.name = Text(columnCount, texts, kResultName);
    id.type = Text(columnCount, texts, kResultType);
    id.pack = Text(columnCount, texts, kResultPack);
    row.key = Integer64(columnCount, texts, kResultKey);
    row.path = Text(columnCount, texts, kResultPath);
    id.soundDesigner = Text(columnCount, texts, kResultDesigner);
    id.subtype = Text(columnCount, texts, kResultSubtype);
    id.instrumentId = Integer(columnCount, texts, kResultInstrument);
    id.isFavorite = IsOne(columnCount, texts, kResultFavorite);
    id.isFactory = IsOne(columnCount, texts, kResultFactory);
    id.mode = Integer(columnCount, texts, kResultMode);
    // Any non-NULL text marks the row as featured, even "0". Indexing directly is possible because
    // the width check guarantees at least 25 columns.
    row.featured = texts[kResultFeatured] != nullptr;
    // A preset without a variation row reads NULL here, which is variation 0.
    id.variationIndex = Integer(columnCount, texts, kResultVariation);
    id.instrumentPart1 = Integer(columnCount, texts, kResultInstrumentPart1);
    id.instrumentPart2 = Integer(columnCount, texts, kResultInstrumentPart2);
    id.variationIndexPart1 = Integer(columnCount, texts, kResultVariationPart1);
    id.variationIndexPart2 = Integer(columnCount, texts, kResultVariationPart2);
    id.instrumentVersion = Text(columnCount, texts, kResultVersion);
    id.instrumentVersionPart1 = Text(columnCount, texts, kResultVersionPart1);
    id.instrumentVersionPart2 = Text(columnCount, texts, kResultVersionPart2);
    row.hostFactory = IsOne(columnCount, texts, kResultHostFactory);
    id.artist = Text(columnCount, texts, kResultArtist);
    return 0;
}

int ReadPackKeyRow(void* packs, int columnCount, char** texts, char** /*names*/)
{
    if (packs == nullptr || columnCount < 3 || texts[0] == nullptr || texts[2] == nullptr)
        return 0;
    auto& map = *static_cast<decltype(CatalogueKeyLookups::packs)*>(packs);
    // The factory flag is part of the map key, so a factory pack and a user pack of the same name
    // keep separate entries. stoi takes leading digits ("12a" gives 12) and throws when there are
    // none or the number does not fit.
    map[{texts[0], IsOne(columnCount, texts, 1)}] = std::stoi(texts[2]);
    return 0;
}

int ReadSubtypeKeyRow(void* subtypes, int columnCount, char** texts, char** /*names*/)
{
    if (subtypes == nullptr || columnCount < 3 || texts[0] == nullptr || texts[1] == nullptr ||
        texts[2] == nullptr)
        return 0;
    auto& map = *static_cast<decltype(CatalogueKeyLookups::subtypes)*>(subtypes);
    // The same subtype name may occur under several types, so the type key in column 1 is
    // converted and made part of the map key.
    map[{texts[0], std::stoi(texts[1])}] = std::stoi(texts[2]);
    return 0;
}

int ReadCharacteristicKeyRow(void* characteristics, int columnCount, char** texts, char** /*names*/)
{
    if (characteristics == nullptr || columnCount < 3 || texts[0] == nullptr ||
        texts[1] == nullptr || texts[2] == nullptr)
        return 0;
    auto& map = *static_cast<decltype(CatalogueKeyLookups::characteristics)*>(characteristics);
    // Keyed by both texts: the same characteristic name under two types gives two entries.
    map[{texts[0], texts[1]}] = std::stoi(texts[2]);
    return 0;
}

int ReadNameKeyRow(void* names, int columnCount, char** texts, char** /*columnNames*/)
{
    if (names == nullptr || columnCount < 2 || texts[0] == nullptr || texts[1] == nullptr)
        return 0;
    // The cast fits the four plain name maps (sound designers, artists, types and legacy types),
    // but not the maps whose key is a pair.
    auto& map = *static_cast<std::map<std::string, std::int32_t>*>(names);
    map[texts[0]] = std::stoi(texts[1]);
    return 0;
}

int ReadCharacteristicRow(void* lists, int columnCount, char** texts, char** /*names*/)
{
    // The row holds the characteristic first and its type second, while AddCharacteristic is given
    // them the other way round.
    if (columnCount >= 2 && texts[0] != nullptr && texts[1] != nullptr)
        PresetDataId::AddCharacteristic(*static_cast<CharacteristicLists*>(lists), texts[1],
                                        texts[0]);
    return 0;
}

int StorePackRowCallback(void* data, int columnCount, char** texts, char** /*names*/)
{
    if (data == nullptr || columnCount < 3)
        return 0;
    // The struct is only read; the writes go through its two pointers into the caller's map and
    // string, so both must be set.
    const auto& rows = *static_cast<StorePackRows*>(data);
    if (texts[0] != nullptr && texts[1] != nullptr)
    {
        std::int32_t id = 0;
        const std::string_view text(texts[1]);
        // from_chars reports a bad or too large number without throwing, so one unreadable id
        // costs only that id and the statement goes on to the next pack.
        if (std::from_chars(text.data(), text.data() + text.size(), id).ec != std::errc())
            id = 0;
        (*rows.ids)[texts[0]] = id;
    }
    // Stands apart from the name and id test, so a row without a pack can still supply the folder.
    // The last non-null folder wins.
    if (texts[2] != nullptr)
        *rows.iconsFolder = texts[2];
    return 0;
}
} // namespace Kestavo::JuceKestavoLib
