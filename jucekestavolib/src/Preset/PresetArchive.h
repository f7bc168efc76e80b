#pragma once

#include "Preset/FileToImport.h"
#include "Preset/PresetData.h"
#include "Preset/PresetDataFactoryModified.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::PresetArchive
{
/** Class versions written; readers accept 0 up to kMaxReadVersion. */
constexpr unsigned kPresetDataVersion = 7;
constexpr unsigned kPresetDataIdVersion = 7;
constexpr unsigned kMaxReadVersion = 9;

/** The most elements a collection of an archive may announce; a reader refuses more (a
    std::runtime_error that names the collection). Parts: the largest part count of any product is
    12 (children, child part lists and each list). Words: characteristic words and the other text
    lists of an identity. Parameters: a processor slot numbers its parameters below 1000000. Files:
    the additional files of a bundle entry, which a zip of at most 65535 entries holds. */
constexpr std::uint64_t kMaxParts = 16;
constexpr std::uint64_t kMaxWords = 4096;
constexpr std::uint64_t kMaxMetadataEntries = 4096;
constexpr std::uint64_t kMaxProductIds = 65536;
constexpr std::uint64_t kMaxParameters = 1000000;
constexpr std::uint64_t kMaxFiles = 65535;

/** Writes one preset as a whole archive (header, content, newline). Changes the preset: non-finite
    parameter values become 0 and `metadata` follows the typed members. */
void Write(std::ostream& out, PresetData& preset);

/** Reads one preset archive into `preset`, which should start default-constructed or as a copy:
    members that older versions do not hold keep their values. Throws on any failure, leaving
    `preset` partly filled; PresetData::LoadFromArchiveStream wraps this with a copy and swap. */
void Read(std::istream& in, PresetData& preset);

/** Reads the leading part of a preset archive, up to and including the identity; the rest of
    the stream stays unread, so damage after the identity does not matter. */
PresetDataId ReadIdentity(std::istream& in);

void WriteFactoryModified(std::ostream& out, const PresetDataFactoryModified& value);
PresetDataFactoryModified ReadFactoryModified(std::istream& in);

void WriteFileList(std::ostream& out, const std::vector<FileToImport>& files);
std::vector<FileToImport> ReadFileList(std::istream& in);

/** "Group,Word|Word;Group2,Word;" */
std::string BuildCharacteristicsText(const std::map<std::string, std::vector<std::string>>& groups);

/** Adds the groups of a characteristics text to `groups` (a group of the same key is replaced;
    empty pieces are skipped). */
void ParseCharacteristicsText(const std::string& text,
                              std::map<std::string, std::vector<std::string>>& groups);

/** Brings `metadata` in line with the typed members of the identity, as the writer does. */
void SyncMetadataFromMembers(PresetDataId& identity);
} // namespace Kestavo::JuceKestavoLib::PresetArchive
