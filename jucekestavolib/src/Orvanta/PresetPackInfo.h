#pragma once

#include <boost/date_time/gregorian/gregorian_types.hpp>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** A pack this pack belongs to (a bundle, an instrument): its product id and its name. */
struct PackParent
{
    std::int32_t mProductId = 0;
    std::string mName;

    bool operator==(const PackParent&) const = default;
};

/** One demo song of a pack: texts as the catalogue service gives them. */
struct DemoSong
{
    std::string mTitle;
    std::string mFile;
    std::string mDescription;
    std::string mUrl;

    bool operator==(const DemoSong&) const = default;
};

/** The part of a pack's record that the pack lists and badges read. An empty record has product
    id 0, empty texts, false flags, zero counts and the not-a-date value. */
struct PresetPackShortInfo
{
    std::int32_t mProductId = 0;
    std::string mName;
    std::string mPrice;
    std::string mBasePrice;
    bool mIsFree = false;
    bool mIsCurrentlyFree = false;
    bool mIsNew = false;
    bool mInCart = false;
    std::string mDiscount;
    std::int32_t mPresetCount = 0;
    std::int32_t mInstalledPresetCount = 0;
    std::string mIconsFolder;
    std::string mBaseline;
    /** The value of the pack's PackState (Orvanta/controller/StoreStates.h). */
    std::int32_t mState = 0;

    bool operator==(const PresetPackShortInfo&) const = default;
};

/** Genre name to its subgenre names, both in name order. */
using PackGenres = std::map<std::string, std::set<std::string>>;

/** One pack of the store's catalogue. Slicing it to its base gives the short record. */
struct PresetPackInfo : PresetPackShortInfo
{
    std::vector<PackParent> mParents;
    std::string mSoundDesigner;
    std::string mDescription;
    std::vector<std::string> mPreviewNames;
    std::vector<std::string> mPresetNames;
    PackGenres mGenres;
    boost::gregorian::date mIssuedOn{boost::date_time::not_a_date_time};
    std::vector<DemoSong> mDemoSongs;
    bool mOwned = false;
    std::int64_t mHash = 0;
    bool mHashComputed = false;

    bool operator==(const PresetPackInfo&) const = default;
};

/** 64-bit FNV-1a over a text's bytes: the pack short records' key hash. */
struct PackNameHash
{
    std::size_t operator()(std::string_view name) const noexcept;
};

/** Pack name to its short record (the store keeps it at load factor 1.0). */
using PackShortInfoMap = std::unordered_map<std::string, PresetPackShortInfo, PackNameHash>;

/** "id,name": the decimal product id, a comma and the name. */
std::string ToText(const PackParent& parent);

/** The parents' text forms joined by ";" (empty for none). */
std::string ParentsToText(const std::vector<PackParent>& parents);

/**
 * Reads a parents text: parts split on ";", each part on "," (empty pieces skipped); two or more
 * fields give (first field as an integer, second field), one field gives (integer, empty name).
 * The entries come back sorted by name in ascending byte order (equal names keep their order).
 * A field that is not a number reads as 0.
 */
std::vector<PackParent> ParseParents(std::string_view text);

/** The date as the catalogue stores it: "YYYY-MM-DD", or the special value's text
    ("not-a-date-time", "-infinity", "+infinity"). */
std::string IssuedOnToText(const boost::gregorian::date& date);

/**
 * Reads year, month and day in that order (separators ",", "-", ".", " " or "/"). A text that is
 * not a valid date (a day the month does not have, letters where numbers belong) logs at error
 * under "database" "Invalid value for the field 'issued_on' of the pack " + product id + ": " +
 * text + " is not a date." and gives false, `date` untouched. The special values' texts read as
 * those values.
 */
bool ReadIssuedOn(std::string_view text, std::int32_t productId, boost::gregorian::date& date);

/** The decimal integer of a catalogue column text; 0 when it is not one (or out of range). */
std::int32_t ReadCatalogueInt(const char* text);
std::int64_t ReadCatalogueInt64(const char* text);

/** A catalogue text column; NULL reads as empty. */
std::string ReadCatalogueText(const char* text);

/** A catalogue flag column: true only for the text "1". */
bool ReadCatalogueFlag(const char* text);
} // namespace Kestavo::JuceKestavoLib
