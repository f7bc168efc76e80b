/*
 * Converts presets and two smaller records to and from a text archive in which the fields of an
 * object carry no names and are known by their position. Each writer therefore has a reader that
 * takes the same values in the same order, and older preset layouts are handled by branching on
 * the stored class version. The typed members of an identity overlap with its metadata map:
 * writing copies the members into the map, and reading a version that has the map fills the
 * members from it. Collection sizes are bounded when read, and failures surface as exceptions.
 */
#include "Preset/PresetArchive.h"

#include "Preset/ArchiveException.h"
#include "Preset/PresetConstants.h"
#include "Preset/TextArchiveReader.h"
#include "Preset/TextArchiveWriter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib::PresetArchive
{
namespace
{
// Class version written for containers and their key/value pairs. The readers below consume it
// from the stream and do not act on it.
constexpr unsigned kCollectionVersion = 0;

/** The class version of the next object; one newer than this reader knows throws. */
unsigned ReadKnownVersion(TextArchiveReader& reader, ArchiveClass archiveClass,
                          const char* className)
{
    const unsigned version = reader.ReadClassInfo(archiveClass);
    // PresetData and PresetDataId share this limit, which lies above the version 7 that is
    // written: 8 and 9 are still read, 10 throws. An unknown layout would shift the position of
    // all values that follow.
    if (version > kMaxReadVersion)
        throw std::runtime_error(std::string(className) + " version " + std::to_string(version) +
                                 " is too high. Can't read preset.");
    return version;
}

/** A collection's element count, refused beyond what a preset can mean: each element costs many
    times its bytes in memory, so an unbounded count turns a small file into a large allocation. */
std::uint64_t ReadCount(TextArchiveReader& reader, std::uint64_t maxCount, const char* what)
{
    const std::uint64_t count = reader.ReadCollectionHeader();
    // Tested before an element is read, so an oversized count costs no more than its header. A
    // count equal to `maxCount` is accepted.
    if (count > maxCount)
        throw std::runtime_error("the archive holds " + std::to_string(count) + " " + what +
                                 ", more than the " + std::to_string(maxCount) + " it may hold");
    return count;
}

/** Base-10 integer in the manner of std::stoi, independent of the locale: leading white space
    and a sign accepted, a leading number is enough. */
std::int64_t ParseLeadingInteger(const std::string& text, std::int64_t minValue,
                                 std::int64_t maxValue)
{
    std::size_t pos = 0;
    // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
    // return.
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    // Keeps "no number" (invalid_argument) apart from "too large" (out_of_range). A second sign,
    // as in "+-5", is refused here too.
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
        throw std::invalid_argument("stoi");
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), magnitude);
    // Magnitudes above INT64_MAX are refused before the cast, so the negation below can't
    // overflow. Text after the digits is ignored: "12ab" gives 12.
    if (result.ec != std::errc() || magnitude > static_cast<std::uint64_t>(INT64_MAX))
        throw std::out_of_range("stoi");
    const auto value =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (value < minValue || value > maxValue)
        throw std::out_of_range("stoi");
    return value;
}

// A missing key yields `absent`, but a key whose text has no leading number, or one outside 32
// bits, throws and so fails the reading of the whole identity.
std::int32_t MetadataInt(const std::map<std::string, std::string>& metadata, const char* key,
                         std::int32_t absent)
{
    const auto found = metadata.find(key);
    if (found == metadata.end())
        return absent;
    return static_cast<std::int32_t>(ParseLeadingInteger(found->second, INT32_MIN, INT32_MAX));
}

/** Product ids are stored as unsigned decimals; a negative id therefore reads back from its
    unsigned form instead of making the whole preset unreadable. */
std::int32_t MetadataProductId(const std::map<std::string, std::string>& metadata, const char* key)
{
    const auto found = metadata.find(key);
    if (found == metadata.end())
        return 0;
    // The range spans both notations: "4294967295" and "-1" both end up as -1 after the casts.
    const std::int64_t value = ParseLeadingInteger(found->second, INT32_MIN, UINT32_MAX);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// A missing key reads as empty text, so the writer can leave out empty members without losing
// anything.
std::string MetadataText(const std::map<std::string, std::string>& metadata, const char* key)
{
    const auto found = metadata.find(key);
    return found == metadata.end() ? std::string() : found->second;
}

// `text` is built by the caller even when `store` is false. Erasing, rather than leaving the key
// alone, removes a value that an earlier read or sync put there.
void SetOrErase(std::map<std::string, std::string>& metadata, const char* key, bool store,
                const std::string& text)
{
    if (store)
        metadata[key] = text;
    else
        metadata.erase(key);
}

/** Splits at any of the separator characters, skipping empty pieces. */
std::vector<std::string> SplitSkippingEmpty(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size())
    {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            pieces.emplace_back(text, start, end - start);
        // After the last piece `end` is size(), so `start` becomes size() + 1 and the loop ends.
        // "a;;b" split at ';' gives "a" and "b"; empty text gives no pieces.
        start = end + 1;
    }
    return pieces;
}

void WriteTextVector(TextArchiveWriter& writer, const std::vector<std::string>& texts)
{
    writer.WriteClassInfo(ArchiveClass::VectorOfText, kCollectionVersion);
    // A collection header is two numbers: the element count, then the version of the elements,
    // which is 0 for plain text.
    writer.WriteUnsigned(texts.size());
    writer.WriteUnsigned(0);
    for (const auto& text : texts)
        writer.WriteText(text);
}

// Counterpart of WriteTextVector. It also serves to step over text lists whose content is not
// kept.
std::vector<std::string> ReadTextVector(TextArchiveReader& reader)
{
    reader.ReadClassInfo(ArchiveClass::VectorOfText);
    std::vector<std::string> texts;
    for (std::uint64_t count = ReadCount(reader, kMaxWords, "words"); count > 0; --count)
        texts.push_back(reader.ReadText());
    return texts;
}

// std::map is sorted, so entries go out in key order and equal maps produce the same sequence of
// values.
void WriteTextMap(TextArchiveWriter& writer, const std::map<std::string, std::string>& map)
{
    writer.WriteClassInfo(ArchiveClass::MapTextToText, kCollectionVersion);
    writer.WriteUnsigned(map.size());
    writer.WriteUnsigned(0);
    for (const auto& [key, value] : map)
    {
        writer.WriteClassInfo(ArchiveClass::PairTextText, kCollectionVersion);
        writer.WriteText(key);
        writer.WriteText(value);
    }
}

std::map<std::string, std::string> ReadTextMap(TextArchiveReader& reader, std::uint64_t maxCount,
                                               const char* what)
{
    reader.ReadClassInfo(ArchiveClass::MapTextToText);
    std::map<std::string, std::string> map;
    for (std::uint64_t count = ReadCount(reader, maxCount, what); count > 0; --count)
    {
        reader.ReadClassInfo(ArchiveClass::PairTextText);
        // Key and value are read in separate statements because the evaluation order of function
        // arguments is unspecified, and the key comes first in the stream.
        std::string key = reader.ReadText();
        std::string value = reader.ReadText();
        // The first entry of a repeated key wins, as a map insertion does.
        map.emplace(std::move(key), std::move(value));
    }
    return map;
}

// Takes a non-const reference because the metadata is brought up to date on the way. The order of
// the writes is the layout ReadIdentityObject expects for version 7; a field added, moved or
// dropped here needs a new version and a matching branch there.
void WriteIdentity(TextArchiveWriter& writer, PresetDataId& identity)
{
    writer.WriteClassInfo(ArchiveClass::PresetDataId, kPresetDataIdVersion);
    writer.WriteText(identity.name);
    writer.WriteText(identity.pack);
    writer.WriteSigned(identity.instrumentId);
    writer.WriteText(identity.soundDesigner);
    writer.WriteText(identity.legacyType);
    WriteTextVector(writer, identity.legacyCharacteristics);
    writer.WriteBool(identity.isFactory);
    writer.WriteBool(identity.isFavorite);
    writer.WriteText(identity.comment);
    writer.WriteUnsigned(identity.saveTime);
    writer.WriteText(identity.instrumentVersion);
    writer.WriteUnsigned(identity.flagA ? 1 : 0);
    writer.WriteUnsigned(identity.flagB ? 1 : 0);
    writer.WriteUnsigned(identity.flagC ? 1 : 0);
    writer.WriteSigned(identity.mode);
    writer.WriteSigned(identity.variationIndex);
    // A vector of 32-bit integers carries no class information.
    writer.WriteUnsigned(identity.productIds.size());
    writer.WriteUnsigned(0);
    for (const std::int32_t productId : identity.productIds)
        writer.WriteSigned(productId);
    writer.WriteText(identity.note);
    // Must come before the map is written: a reader of this version fills the typed members from
    // the metadata, so an outdated entry would bring the old value back.
    SyncMetadataFromMembers(identity);
    WriteTextMap(writer, identity.metadata);
}

// The value used for a missing key is the one for which SyncMetadataFromMembers erases that key,
// such as 0 for the part ids and -1 for the variation indices and the hardware version. The two
// functions must therefore change together.
void FillMembersFromMetadata(PresetDataId& identity)
{
    const auto& metadata = identity.metadata;
    identity.playlistPreset = MetadataInt(metadata, PresetConstants::kKeyPlaylistPreset, 0);
    identity.instrumentPart1 = MetadataProductId(metadata, PresetConstants::kKeyInstrumentPart1);
    identity.instrumentVersionPart1 = MetadataText(metadata, PresetConstants::kKeyInstVersionPart1);
    identity.instrumentPart2 = MetadataProductId(metadata, PresetConstants::kKeyInstrumentPart2);
    identity.instrumentVersionPart2 = MetadataText(metadata, PresetConstants::kKeyInstVersionPart2);
    identity.variationIndexPart1 =
        MetadataInt(metadata, PresetConstants::kKeyInstrumentPart1VariationIdx, -1);
    identity.variationIndexPart2 =
        MetadataInt(metadata, PresetConstants::kKeyInstrumentPart2VariationIdx, -1);
    identity.calvenorVersionFirst =
        MetadataText(metadata, PresetConstants::kKeyCalvenorVersionFirst);
    identity.calvenorVersionLast = MetadataText(metadata, PresetConstants::kKeyCalvenorVersionLast);
    identity.originalPackName = MetadataText(metadata, PresetConstants::kKeyOriginalPackName);
    identity.originalPresetName = MetadataText(metadata, PresetConstants::kKeyOriginalPresetName);
    // A stored "0" or a negative number counts as false, just like a missing key.
    identity.originalFactory = MetadataInt(metadata, PresetConstants::kKeyOriginalFactory, 0) > 0;
    identity.artist = MetadataText(metadata, PresetConstants::kKeyArtist);
    identity.subtype = MetadataText(metadata, PresetConstants::kKeySubtype);
    identity.type = MetadataText(metadata, PresetConstants::kKeyType);
    const auto characteristics = metadata.find(PresetConstants::kKeyCharacteristics);
    if (characteristics != metadata.end())
        ParseCharacteristicsText(characteristics->second, identity.characteristics);
    else
        identity.characteristics.clear();
    identity.hardwareVersion = MetadataInt(metadata, PresetConstants::kKeyHardwareVersion, -1);
    identity.isInitPreset = MetadataInt(metadata, PresetConstants::kKeyIsInitPreset, -1);
}

// From version 1 on, the blocks below run in stream order and add up: a version 5 object passes
// through those for 2, 4 and 5. A value that is present must be consumed even if it is not used,
// since the caller goes on reading right behind the object. Members that a version lacks keep
// their defaults.
PresetDataId ReadIdentityObject(TextArchiveReader& reader)
{
    const unsigned version = ReadKnownVersion(reader, ArchiveClass::PresetDataId, "PresetDataId");
    PresetDataId identity;
    if (version == 0)
    {
        identity.name = reader.ReadText();
        identity.soundDesigner = reader.ReadText();
        identity.legacyType = reader.ReadText();
        identity.isFactory = reader.ReadBool();
        // The version 0 layout stores no pack name, so the pack follows from the factory flag.
        identity.pack =
            identity.isFactory ? PresetConstants::kFactoryBank : PresetConstants::kUserBank;
        return identity;
    }
    identity.name = reader.ReadText();
    identity.pack = reader.ReadText();
    identity.instrumentId = reader.ReadInt32();
    identity.soundDesigner = reader.ReadText();
    identity.legacyType = reader.ReadText();
    identity.legacyCharacteristics = ReadTextVector(reader);
    identity.isFactory = reader.ReadBool();
    identity.isFavorite = reader.ReadBool();
    identity.comment = reader.ReadText();
    identity.saveTime = reader.ReadUnsigned();
    identity.instrumentVersion = reader.ReadText();
    if (version >= 2)
    {
        identity.flagA = reader.ReadUInt8() != 0;
        identity.flagB = reader.ReadUInt8() != 0;
        identity.flagC = reader.ReadUInt8() != 0;
        identity.mode = reader.ReadInt32();
    }
    if (version >= 4)
        identity.variationIndex = reader.ReadInt32();
    if (version >= 5)
    {
        identity.productIds.clear();
        for (std::uint64_t count = ReadCount(reader, kMaxProductIds, "product ids"); count > 0;
             --count)
            identity.productIds.push_back(reader.ReadInt32());
        identity.note = reader.ReadText();
    }
    if (version == 6)
    {
        // Version 6 has the sample duration as a plain number where version 7 has the metadata
        // map. A non-zero duration is carried over as a metadata entry, 4800 as the text "4800"; 0
        // leaves no entry. The members that normally come from metadata keep their defaults.
        const std::uint64_t sampleDuration = reader.ReadUnsigned();
        if (sampleDuration != 0)
            identity.metadata.emplace(PresetConstants::kKeySampleDuration,
                                      std::to_string(sampleDuration));
        return identity;
    }
    if (version >= 7)
    {
        identity.metadata = ReadTextMap(reader, kMaxMetadataEntries, "metadata entries");
        FillMembersFromMetadata(identity);
    }
    // These versions hold one more text list behind the metadata. Its content is dropped, but it
    // has to be read for the stream to stand at the next value.
    if (version == 8 || version == 9)
        ReadTextVector(reader);
    // Comes after the metadata was applied, so this number replaces the one
    // FillMembersFromMetadata took from the map.
    if (version == 9)
        identity.playlistPreset = reader.ReadInt32();
    return identity;
}

// Serves the children as well as each inner list of child parts, all limited to kMaxParts. An
// element that fails to read throws, which discards the identities gathered so far.
std::vector<PresetDataId> ReadIdentityVector(TextArchiveReader& reader)
{
    reader.ReadClassInfo(ArchiveClass::VectorOfPresetDataId);
    std::vector<PresetDataId> identities;
    for (std::uint64_t count = ReadCount(reader, kMaxParts, "parts"); count > 0; --count)
        identities.push_back(ReadIdentityObject(reader));
    return identities;
}

// The elements are not const because WriteIdentity updates their metadata. Identities have a
// version of their own, so the second header number is kPresetDataIdVersion instead of 0.
void WriteIdentityVector(TextArchiveWriter& writer, std::vector<PresetDataId>& identities)
{
    writer.WriteClassInfo(ArchiveClass::VectorOfPresetDataId, kCollectionVersion);
    writer.WriteUnsigned(identities.size());
    writer.WriteUnsigned(kPresetDataIdVersion);
    for (auto& identity : identities)
        WriteIdentity(writer, identity);
}

/** The first-generation header of class version 0, applied to the identity after it is read. */
struct LegacyPrefix
{
    // The fields stand in stream order, which is not the order of the flags they end up in.
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint8_t c = 0;
    std::int32_t mode = 0;
};

/** Reads the leading part shared by the full reader and the identity-only reader. */
PresetDataId ReadLeadingPart(TextArchiveReader& reader, unsigned& version)
{
    // Handed back to the caller because the layout behind the identity depends on it as well.
    version = ReadKnownVersion(reader, ArchiveClass::PresetData, "PresetData");
    LegacyPrefix legacy;
    if (version == 0)
    {
        legacy.a = reader.ReadUInt8();
        legacy.b = reader.ReadUInt8();
        legacy.c = reader.ReadUInt8();
        legacy.mode = reader.ReadInt32();
        // The last value of the prefix is not kept; it is consumed only to reach the identity.
        reader.ReadBool();
    }
    PresetDataId identity = ReadIdentityObject(reader);
    if (version == 0)
    {
        // Applied this late because ReadIdentityObject returns a whole new identity. The first
        // byte goes to flagB and the second to flagA, so the pairs must not be put into letter
        // order.
        identity.flagB = legacy.a != 0;
        identity.flagA = legacy.b != 0;
        identity.flagC = legacy.c != 0;
        // A mode of 2 or more becomes 1: 0 and 1 stay as they are, 5 turns into 1. A negative mode
        // passes unchanged.
        identity.mode = legacy.mode < 2 ? legacy.mode : 1;
    }
    return identity;
}

/** std::stof-like: leading spaces, an optional sign, a leading number is enough; overflow,
    underflow and non-finite results fail. */
bool ParseLegacyFloat(const std::string& text, float& value)
{
    std::size_t pos = 0;
    // std::from_chars neither skips white space nor accepts a plus sign, so both are handled by
    // hand before it is called.
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    // std::from_chars does accept a minus sign, so without this test "--5" would pass as a number.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        return false;
    float parsed = 0.0f;
    const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), parsed,
                                        std::chars_format::general);
    // std::from_chars parses "inf" and "nan" without an error, hence the extra test. On failure
    // `value` keeps what it held.
    if (result.ec != std::errc() || !std::isfinite(parsed))
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

// Divides the texts by whether ParseLegacyFloat accepts them: "0.5" moves to `parameters`, "Sine"
// stays. A moved value replaces a float parameter of the same name.
void MoveNumericStringParameters(PresetData& preset)
{
    for (auto entry = preset.stringParameters.begin(); entry != preset.stringParameters.end();)
    {
        float value = 0.0f;
        if (ParseLegacyFloat(entry->second, value))
        {
            preset.parameters[entry->first] = value;
            // erase returns the entry behind the removed one. The old iterator is invalid by then,
            // so only the other branch may increment.
            entry = preset.stringParameters.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
}
} // namespace

// The members win over the map: a key whose member has its unset value is erased, and other member
// keys are overwritten. Entries with no member here, such as the sample duration carried over from
// version 6, are left alone. A second call changes nothing further.
void SyncMetadataFromMembers(PresetDataId& identity)
{
    namespace K = PresetConstants;
    auto& metadata = identity.metadata;
    metadata.erase(K::kKeyTags);
    // Only a positive value is stored, so a negative one reads back as 0.
    SetOrErase(metadata, K::kKeyPlaylistPreset, identity.playlistPreset > 0,
               std::to_string(identity.playlistPreset));
    // The version text of a part depends on the part's id: with id 0 both keys are erased, even if
    // a version text is set. The same holds for part 2.
    const bool hasPart1 = identity.instrumentPart1 != 0;
    // The id goes through an unsigned cast, so -1 is stored as "4294967295", which
    // MetadataProductId turns back into -1.
    SetOrErase(metadata, K::kKeyInstrumentPart1, hasPart1,
               std::to_string(static_cast<std::uint32_t>(identity.instrumentPart1)));
    SetOrErase(metadata, K::kKeyInstVersionPart1, hasPart1, identity.instrumentVersionPart1);
    const bool hasPart2 = identity.instrumentPart2 != 0;
    SetOrErase(metadata, K::kKeyInstrumentPart2, hasPart2,
               std::to_string(static_cast<std::uint32_t>(identity.instrumentPart2)));
    SetOrErase(metadata, K::kKeyInstVersionPart2, hasPart2, identity.instrumentVersionPart2);
    SetOrErase(metadata, K::kKeyInstrumentPart1VariationIdx, identity.variationIndexPart1 != -1,
               std::to_string(identity.variationIndexPart1));
    SetOrErase(metadata, K::kKeyInstrumentPart2VariationIdx, identity.variationIndexPart2 != -1,
               std::to_string(identity.variationIndexPart2));
    SetOrErase(metadata, K::kKeyCalvenorVersionFirst, !identity.calvenorVersionFirst.empty(),
               identity.calvenorVersionFirst);
    SetOrErase(metadata, K::kKeyCalvenorVersionLast, !identity.calvenorVersionLast.empty(),
               identity.calvenorVersionLast);
    SetOrErase(metadata, K::kKeyOriginalPackName, !identity.originalPackName.empty(),
               identity.originalPackName);
    SetOrErase(metadata, K::kKeyOriginalPresetName, !identity.originalPresetName.empty(),
               identity.originalPresetName);
    // A fixed "1" is enough, since reading tests for a number above 0 and false is expressed by
    // the missing key.
    SetOrErase(metadata, K::kKeyOriginalFactory, identity.originalFactory, "1");
    SetOrErase(metadata, K::kKeyArtist, !identity.artist.empty(), identity.artist);
    SetOrErase(metadata, K::kKeySubtype, !identity.subtype.empty(), identity.subtype);
    SetOrErase(metadata, K::kKeyType, !identity.type.empty(), identity.type);
    SetOrErase(metadata, K::kKeyCharacteristics, !identity.characteristics.empty(),
               BuildCharacteristicsText(identity.characteristics));
    SetOrErase(metadata, K::kKeyHardwareVersion, identity.hardwareVersion != -1,
               std::to_string(identity.hardwareVersion));
    SetOrErase(metadata, K::kKeyIsInitPreset, identity.isInitPreset != -1,
               std::to_string(identity.isInitPreset));
}

// Each group ends with the group separator, the last one included. A group without words comes out
// as "Group,;" and parses back to an empty word list. Nothing is escaped, so group names and words
// must be free of the three separator characters to come back unchanged.
std::string BuildCharacteristicsText(const std::map<std::string, std::vector<std::string>>& groups)
{
    std::string text;
    for (const auto& [group, words] : groups)
    {
        text += group;
        text += PresetConstants::kCharacteristicKeySeparator;
        for (std::size_t i = 0; i < words.size(); ++i)
        {
            if (i > 0)
                text += PresetConstants::kCharacteristicWordSeparator;
            text += words[i];
        }
        text += PresetConstants::kCharacteristicGroupSeparator;
    }
    return text;
}

// Takes the text apart from the outside in: groups, then key and word list, then single words.
// "Tone,Warm|Soft;;Use," gives Tone the words Warm and Soft, and Use an empty list.
void ParseCharacteristicsText(const std::string& text,
                              std::map<std::string, std::vector<std::string>>& groups)
{
    for (const auto& part :
         SplitSkippingEmpty(text, PresetConstants::kCharacteristicGroupSeparator))
    {
        const auto pieces = SplitSkippingEmpty(part, PresetConstants::kCharacteristicKeySeparator);
        // A part made up of key separators alone yields no pieces, and pieces[0] below would not
        // exist.
        if (pieces.empty())
            continue;
        std::vector<std::string> words;
        if (pieces.size() > 1)
            words = SplitSkippingEmpty(pieces[1], PresetConstants::kCharacteristicWordSeparator);
        groups[pieces[0]] = std::move(words);
    }
}

// The sequence is the one Read follows for version 7: identity, children, lists of child parts,
// float parameters, string parameters. Changing it requires a new kPresetDataVersion and a branch
// in Read.
void Write(std::ostream& out, PresetData& preset)
{
    TextArchiveWriter writer(out);
    writer.WriteClassInfo(ArchiveClass::PresetData, kPresetDataVersion);
    WriteIdentity(writer, preset.id);
    WriteIdentityVector(writer, preset.children);

    writer.WriteClassInfo(ArchiveClass::VectorOfVectorOfPresetDataId, kCollectionVersion);
    // The outer header counts the lists; WriteIdentityVector then writes a full header for each
    // inner list, also for an empty one.
    writer.WriteUnsigned(preset.childParts.size());
    writer.WriteUnsigned(0);
    for (auto& part : preset.childParts)
        WriteIdentityVector(writer, part);

    // Runs as a pass of its own over the caller's map, so WriteFloat below receives only finite
    // numbers.
    for (auto& [name, value] : preset.parameters)
        if (!std::isfinite(value))
            value = 0.0f;
    writer.WriteClassInfo(ArchiveClass::MapTextToFloat, kCollectionVersion);
    writer.WriteUnsigned(preset.parameters.size());
    writer.WriteUnsigned(0);
    for (const auto& [name, value] : preset.parameters)
    {
        writer.WriteClassInfo(ArchiveClass::PairTextFloat, kCollectionVersion);
        writer.WriteText(name);
        writer.WriteFloat(value);
    }
    WriteTextMap(writer, preset.stringParameters);
    writer.Finish();
}

// Takes the parts in the order Write produces them. The version from the leading part decides two
// differences: lists of child parts exist from version 3 on, and version 0 keeps numbers among its
// string parameters.
void Read(std::istream& in, PresetData& preset)
{
    TextArchiveReader reader(in);
    unsigned version = 0;
    preset.id = ReadLeadingPart(reader, version);
    preset.children = ReadIdentityVector(reader);
    if (version >= 3)
    {
        reader.ReadClassInfo(ArchiveClass::VectorOfVectorOfPresetDataId);
        // `preset` may be a copy that already holds lists, which would otherwise stay in front of
        // the ones read. Below version 3 the whole block is skipped and existing lists remain.
        preset.childParts.clear();
        for (std::uint64_t count = ReadCount(reader, kMaxParts, "part lists"); count > 0; --count)
            preset.childParts.push_back(ReadIdentityVector(reader));
    }
    reader.ReadClassInfo(ArchiveClass::MapTextToFloat);
    preset.parameters.clear();
    for (std::uint64_t count = ReadCount(reader, kMaxParameters, "parameters"); count > 0; --count)
    {
        reader.ReadClassInfo(ArchiveClass::PairTextFloat);
        std::string name = reader.ReadText();
        const float value = reader.ReadFloat();
        // emplace keeps the first value of a repeated name, the same rule as in ReadTextMap.
        preset.parameters.emplace(std::move(name), value);
    }
    preset.stringParameters = ReadTextMap(reader, kMaxParameters, "string parameters");
    // Has to come last, because it moves entries between the two maps that were just filled.
    if (version == 0)
        MoveNumericStringParameters(preset);
}

PresetDataId ReadIdentity(std::istream& in)
{
    TextArchiveReader reader(in);
    // Only the parts behind the identity depend on the version, so it is dropped here.
    unsigned version = 0;
    return ReadLeadingPart(reader, version);
}

void WriteFactoryModified(std::ostream& out, const PresetDataFactoryModified& value)
{
    TextArchiveWriter writer(out);
    writer.WriteClassInfo(ArchiveClass::PresetDataFactoryModified,
                          PresetDataFactoryModified::kClassVersion);
    writer.WriteBool(value.isFavorite);
    writer.Finish();
}

// Mirrors WriteFactoryModified. The class version is consumed but not used, so the object is read
// as a single bool whatever version it states.
PresetDataFactoryModified ReadFactoryModified(std::istream& in)
{
    TextArchiveReader reader(in);
    reader.ReadClassInfo(ArchiveClass::PresetDataFactoryModified);
    PresetDataFactoryModified value;
    value.isFavorite = reader.ReadBool();
    return value;
}

// Writes path and data in turn for each file, the order ReadFileList relies on. The order of the
// list is kept, and so are repeated paths.
void WriteFileList(std::ostream& out, const std::vector<FileToImport>& files)
{
    TextArchiveWriter writer(out);
    writer.WriteClassInfo(ArchiveClass::VectorOfFileToImport, kCollectionVersion);
    writer.WriteUnsigned(files.size());
    writer.WriteUnsigned(FileToImport::kClassVersion);
    for (const auto& file : files)
    {
        writer.WriteClassInfo(ArchiveClass::FileToImport, FileToImport::kClassVersion);
        std::string path = file.path.string();
        // Changes the local copy only, so `file` keeps its own spelling. A path a\b.bin is stored
        // as a/b.bin, and the forward slash is a separator for std::filesystem on Windows as well
        // as elsewhere.
        for (char& c : path)
            if (c == '\\')
                c = '/';
        writer.WriteText(path);
        writer.WriteText(file.data);
    }
    writer.Finish();
}

std::vector<FileToImport> ReadFileList(std::istream& in)
{
    TextArchiveReader reader(in);
    reader.ReadClassInfo(ArchiveClass::VectorOfFileToImport);
    std::vector<FileToImport> files;
    // A count above kMaxFiles throws before the first file is read; a failure further on discards
    // the files gathered so far.
    for (std::uint64_t count = ReadCount(reader, kMaxFiles, "files"); count > 0; --count)
    {
        reader.ReadClassInfo(ArchiveClass::FileToImport);
        FileToImport file;
        file.path = std::filesystem::path(reader.ReadText());
        file.data = reader.ReadText();
        files.push_back(std::move(file));
    }
    return files;
}
} // namespace Kestavo::JuceKestavoLib::PresetArchive
