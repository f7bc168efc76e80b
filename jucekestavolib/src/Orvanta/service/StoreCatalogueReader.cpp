/*
 * Turns the JSON answers of the store into a catalogue of packs and a set of owned product ids.
 * Both readers parse with a depth limit, check the outer shape, build their result in a local and
 * move it to the caller only at the end, so a failed read leaves the caller's data as it was.
 * Inside the catalogue, small field readers throw BadField on a wrong type or size, and the loop
 * over the packs catches it, logs it and skips that one pack. Files and demo songs whose URL is
 * not https are dropped alone, and their pack stays.
 */
#include "Orvanta/service/StoreCatalogueReader.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using Json = nlohmann::json;

// A type of its own, outside the JSON library's exceptions, so that ParseBounded can tell
// excessive nesting from malformed text.
struct TooDeep : std::runtime_error
{
    TooDeep()
        : std::runtime_error("nested too deeply")
    {
    }
};

bool ParseBounded(const std::string& body, Json& value, std::string& error)
{
    try
    {
        // The callback runs while the text is being parsed, so nesting past the limit stops the
        // work at that point and not after the whole tree is built. Returning true keeps the value
        // just read.
        value = Json::parse(body,
                            [](int depth, Json::parse_event_t /*event*/, Json& /*parsed*/)
                            {
                                if (depth > kStoreMaxJsonDepth)
                                    throw TooDeep();
                                return true;
                            });
        return true;
    }
    catch (const TooDeep&)
    {
        error = "the JSON is nested more than " + std::to_string(kStoreMaxJsonDepth) + " deep";
    }
    catch (const Json::exception&)
    {
        error = "the answer is no JSON";
    }
    return false;
}

/** Thrown for a pack field of the wrong type or out of bounds. */
struct BadField : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// An absent key and an explicit null both read as empty text; a value of another type throws. The
// length is counted in bytes, not characters.
std::string Text(const Json& pack, const char* key)
{
    const auto found = pack.find(key);
    if (found == pack.end() || found->is_null())
        return {};
    if (!found->is_string())
        throw BadField(std::string("'") + key + "' is not a text");
    const auto& text = found->get_ref<const std::string&>();
    if (text.size() > kStoreMaxText)
        throw BadField(std::string("'") + key + "' is too long");
    return text;
}

// Accepts whole numbers only: 5 passes, while 5.0 is a floating-point value and throws. `high`
// must not be negative, because it is cast to unsigned below.
std::int64_t Integer(const Json& value, const char* key, std::int64_t low, std::int64_t high)
{
    if (!value.is_number_integer())
        throw BadField(std::string("'") + key + "' is not an integer");
    // Tested before the signed conversion, which cannot hold such values. For "hash", which allows
    // the full signed range, 9223372036854775808 would otherwise turn into a negative number and
    // pass the check below.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(high))
        throw BadField(std::string("'") + key + "' is out of range");
    const auto number = value.get<std::int64_t>();
    if (number < low || number > high)
        throw BadField(std::string("'") + key + "' is out of range");
    return number;
}

// `absent` is returned for a missing or null key without being checked against the bounds, so 0
// can come back even where `low` is higher.
std::int64_t IntegerField(const Json& pack, const char* key, std::int64_t low, std::int64_t high,
                          std::int64_t absent = 0)
{
    const auto found = pack.find(key);
    if (found == pack.end() || found->is_null())
        return absent;
    return Integer(*found, key, low, high);
}

bool Flag(const Json& pack, const char* key)
{
    const auto found = pack.find(key);
    if (found == pack.end() || found->is_null())
        return false;
    if (!found->is_boolean())
        throw BadField(std::string("'") + key + "' is not true or false");
    return found->get<bool>();
}

// The pointer refers into `pack` and is valid only while that object lives unchanged. nullptr
// means absent or null; an empty list gives a valid pointer.
const Json* Array(const Json& pack, const char* key)
{
    const auto found = pack.find(key);
    if (found == pack.end() || found->is_null())
        return nullptr;
    if (!found->is_array())
        throw BadField(std::string("'") + key + "' is not a list");
    if (found->size() > kStoreMaxListNames)
        throw BadField(std::string("'") + key + "' has too many entries");
    return &*found;
}

// One bad entry throws and so costs the whole pack; the list is not shortened around it.
std::vector<std::string> Names(const Json& pack, const char* key)
{
    std::vector<std::string> names;
    if (const Json* list = Array(pack, key))
        for (const Json& entry : *list)
        {
            if (!entry.is_string())
                throw BadField(std::string("'") + key + "' holds an entry that is not a text");
            const auto& name = entry.get_ref<const std::string&>();
            if (!IsSafePathComponent(name))
                throw BadField(std::string("'") + key + "' holds a name that is no file name");
            names.push_back(name);
        }
    return names;
}

bool IsHttps(const std::string& url)
{
    return url.rfind("https://", 0) == 0;
}

// Two kinds of failure: a field of the wrong type throws and the whole pack is skipped, while a
// URL that is missing or not https gives nullopt and loses only this file. The other fields are
// read first, so a bad size throws whatever the URL is.
std::optional<StoreFileRef> FileRef(const Json& value, const char* key, std::int32_t productId)
{
    if (!value.is_object())
        throw BadField(std::string("'") + key + "' is not an object");
    StoreFileRef ref;
    ref.mUrl = Text(value, "url");
    // The lower bound of 0 keeps the cast to unsigned from changing the value. A missing size
    // reads as 0.
    ref.mSize = static_cast<std::uint64_t>(
        IntegerField(value, "size", 0, std::numeric_limits<std::int64_t>::max()));
    ref.mSha256 = Text(value, "sha256");
    ref.mUnpackedSize = static_cast<std::uint64_t>(
        IntegerField(value, "unpacked_size", 0, std::numeric_limits<std::int64_t>::max()));
    if (!IsHttps(ref.mUrl))
    {
        CLog::Log(kStoreServiceCategory, LogLevel::Warning, "[Orvanta] The ", key,
                  " URL of the pack ", productId, " is not https: dropped");
        return std::nullopt;
    }
    return ref;
}

// Returns the pack's description and puts its file references into `files`. It may throw with
// `files` half filled, so the caller passes a fresh object and drops it on failure.
PresetPackInfo ReadPack(const Json& pack, std::int32_t productId, const std::string& iconsFolder,
                        StorePackFiles& files)
{
    PresetPackInfo info;
    info.mProductId = productId;
    info.mName = Text(pack, "name");
    // A missing name reads as empty text and goes through the same check as a given one.
    if (!IsSafePathComponent(info.mName))
        throw BadField("its name is no file name");
    info.mPrice = Text(pack, "price");
    info.mBasePrice = Text(pack, "base_price");
    info.mIsFree = Flag(pack, "is_free");
    info.mIsCurrentlyFree = Flag(pack, "is_currently_free");
    info.mDiscount = Text(pack, "discount");
    // The upper bound is the largest 32-bit value, so the narrowing cast keeps the number as it
    // is.
    info.mPresetCount = static_cast<std::int32_t>(
        IntegerField(pack, "preset_count", 0, std::numeric_limits<std::int32_t>::max()));
    info.mBaseline = Text(pack, "baseline");
    info.mIconsFolder = iconsFolder;
    if (const Json* parents = Array(pack, "parents"))
        for (const Json& parent : *parents)
        {
            if (!parent.is_object())
                throw BadField("'parents' holds an entry that is not an object");
            PackParent entry;
            entry.mProductId = static_cast<std::int32_t>(
                IntegerField(parent, "id", 0, std::numeric_limits<std::int32_t>::max()));
            entry.mName = Text(parent, "name");
            if (entry.mName.find_first_of(",;") != std::string::npos)
                throw BadField("a parent's name holds ',' or ';'");
            info.mParents.push_back(std::move(entry));
        }
    info.mSoundDesigner = Text(pack, "sound_designer");
    info.mDescription = Text(pack, "description");
    const std::string issuedOn = Text(pack, "issued_on");
    // A missing or empty date is allowed and leaves mIssuedOn at its initial value; a text that
    // cannot be read as a date costs the pack.
    if (!issuedOn.empty() && !ReadIssuedOn(issuedOn, productId, info.mIssuedOn))
        throw BadField("'issued_on' is not a date");
    info.mPreviewNames = Names(pack, "previews");
    info.mPresetNames = Names(pack, "presets");
    // Unlike the other lists, genres come as an object whose keys are the genre names and whose
    // values are lists of subgenres, so Array cannot read it.
    if (const auto genres = pack.find("genres"); genres != pack.end() && !genres->is_null())
    {
        if (!genres->is_object() || genres->size() > kStoreMaxListNames)
            throw BadField("'genres' is not an object of lists");
        for (const auto& [genre, subgenres] : genres->items())
        {
            if (genre.empty() || genre.size() > kStoreMaxText || !subgenres.is_array() ||
                subgenres.size() > kStoreMaxListNames)
                throw BadField("'genres' is not an object of lists");
            // Creates the entry before any subgenre is read, so a genre with an empty list is
            // still recorded.
            auto& set = info.mGenres[genre];
            for (const Json& subgenre : subgenres)
            {
                if (!subgenre.is_string() ||
                    subgenre.get_ref<const std::string&>().size() > kStoreMaxText)
                    throw BadField("'genres' holds a subgenre that is not a text");
                set.insert(subgenre.get<std::string>());
            }
        }
    }
    if (const Json* songs = Array(pack, "demo_songs"))
        for (const Json& song : *songs)
        {
            if (!song.is_object())
                throw BadField("'demo_songs' holds an entry that is not an object");
            DemoSong entry{Text(song, "title"), Text(song, "file"), Text(song, "description"),
                           Text(song, "url")};
            // A song without a URL has empty text here and is dropped as well; the songs after it
            // are still read.
            if (!IsHttps(entry.mUrl))
            {
                CLog::Log(kStoreServiceCategory, LogLevel::Warning,
                          "[Orvanta] A demo song URL of the pack ", productId,
                          " is not https: dropped");
                continue;
            }
            info.mDemoSongs.push_back(std::move(entry));
        }
    // Any 64-bit value is a valid hash, 0 included, so mHashComputed and not the number tells
    // whether the store sent one.
    if (const auto hash = pack.find("hash"); hash != pack.end() && !hash->is_null())
    {
        info.mHash = Integer(*hash, "hash", std::numeric_limits<std::int64_t>::min(),
                             std::numeric_limits<std::int64_t>::max());
        info.mHashComputed = true;
    }
    if (const auto icon = pack.find("icon"); icon != pack.end() && !icon->is_null())
        files.mIcon = FileRef(*icon, "icon", productId);
    // The download components sit in their own object: "presets" is also the preset list.
    if (const auto downloads = pack.find("downloads");
        downloads != pack.end() && !downloads->is_null())
    {
        if (!downloads->is_object())
            throw BadField("'downloads' is not an object");
        // The empty key is a component of its own and is stored under "", but it is called "pack"
        // in messages, where an empty name could not be read. Other keys in the object are
        // ignored.
        for (const char* component : {"presets", "samples", ""})
            if (const auto found = downloads->find(component);
                found != downloads->end() && !found->is_null())
                if (auto ref = FileRef(*found, component[0] != 0 ? component : "pack", productId))
                    files.mComponents[component] = std::move(*ref);
    }
    return info;
}
} // namespace

bool ReadStoreCatalogue(const std::string& body, const std::string& iconsFolder,
                        StoreCatalogue& catalogue, std::string& error)
{
    Json value;
    if (!ParseBounded(body, value, error))
        return false;
    // contains() has to come before the subscript: on a non-const object, operator[] would insert
    // a null for a missing key.
    if (!value.is_object() || !value.contains("packs") || !value["packs"].is_array())
    {
        error = "the answer holds no list of packs";
        return false;
    }
    StoreCatalogue read;
    // Ids and names of the packs accepted so far; each must be unique in the catalogue, and the
    // first pack to use one keeps it.
    std::set<std::int32_t> seen;
    std::set<std::string> names;
    const Json& packs = value["packs"];
    if (packs.size() > kStoreMaxPacks)
        CLog::Log(kStoreServiceCategory, LogLevel::Warning, "[Orvanta] The catalogue lists ",
                  packs.size(), " packs: only the first ", kStoreMaxPacks, " are read");
    std::size_t index = 0;
    for (const Json& pack : packs)
    {
        // Entries are counted before they are checked, so skipped packs also use up the limit.
        if (index++ >= kStoreMaxPacks)
            break;
        // Stays 0 until the id has been read, so a log line about pack 0 means an entry without a
        // usable product_id.
        std::int32_t productId = 0;
        try
        {
            if (!pack.is_object())
                throw BadField("it is not an object");
            const auto id = pack.find("product_id");
            if (id == pack.end())
                throw BadField("it has no product_id");
            productId = static_cast<std::int32_t>(
                Integer(*id, "product_id", 1, std::numeric_limits<std::int32_t>::max()));
            if (seen.count(productId) != 0)
                throw BadField("its product_id is listed twice");
            StorePackFiles files;
            PresetPackInfo info = ReadPack(pack, productId, iconsFolder, files);
            // The name is recorded only once ReadPack has succeeded, so a broken pack does not
            // reserve its name.
            if (!names.insert(info.mName).second)
                throw BadField("its name is listed twice");
            // Recorded last for the same reason: if the first entry for id 7 has a bad price, a
            // later valid entry for 7 is still accepted.
            seen.insert(productId);
            // An accepted pack gets an entry here even when it has no icon and no downloads.
            read.mFiles[productId] = std::move(files);
            read.mPacks.push_back(std::move(info));
        }
        catch (const std::exception& bad)
        {
            // Catches the JSON library's exceptions as well as BadField, so an unexpected error in
            // one pack does not end the loop.
            CLog::Log(kStoreServiceCategory, LogLevel::Error, "[Orvanta] The pack ", productId,
                      " of the catalogue is skipped: ", bad.what());
        }
    }
    catalogue = std::move(read);
    return true;
}

// More lenient than the catalogue: an entry that is no valid id is passed over without a log line,
// and repeated ids collapse in the set. An empty list is a valid answer and empties `owned`.
bool ReadOwnedPacks(const std::string& body, std::set<std::int32_t>& owned, std::string& error)
{
    Json value;
    if (!ParseBounded(body, value, error))
        return false;
    if (!value.is_object() || !value.contains("owned") || !value["owned"].is_array())
    {
        error = "the answer holds no list of owned packs";
        return false;
    }
    std::set<std::int32_t> read;
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    for (const Json& id : value["owned"])
    {
        if (!id.is_number_integer())
            continue;
        // Large unsigned values are sorted out before the signed conversion, which cannot hold
        // anything above 9223372036854775807.
        if (id.is_number_unsigned() &&
            id.get<std::uint64_t>() > static_cast<std::uint64_t>(kHighest))
            continue;
        const auto number = id.get<std::int64_t>();
        // The same range as product_id in the catalogue, 1 to 2147483647, so the cast below keeps
        // the value.
        if (number >= 1 && number <= kHighest)
            read.insert(static_cast<std::int32_t>(number));
    }
    owned = std::move(read);
    return true;
}
} // namespace Kestavo::JuceKestavoLib
