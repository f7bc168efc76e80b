#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** Reference to one sample file, the value of a sample data parameter. Its archive bytes are
    stored as they are in presets and in the plug-in state. */
struct AudioSample
{
    static constexpr std::size_t kPathBytes = 256;

    /** UTF-8 path, NUL-terminated, the rest zero; relative to an indexer folder or absolute. */
    char path[kPathBytes] = {};
    /** Text bytes in `path`, 0 to 255. */
    std::uint64_t pathLength = 0;
    /** 0 for a record that names a file; -1 for the empty record. */
    std::int32_t kind = -1;
    /** Indexer slot `path` is relative to; -1 for an absolute path or an unknown folder. */
    std::int32_t folderIndex = -1;

    /** Zero-fills `path`, copies at most 255 bytes of `text` and sets `pathLength`. */
    void SetPath(std::string_view text);
    std::string_view GetPath() const;

    bool operator==(const AudioSample& other) const;
};

/** The portable binary archive bytes of one record (little-endian). @thread any */
std::string SerializeAudioSample(const AudioSample& sample);

/** The record of an archive; never throws: a damaged input is logged (category "parameters")
    and gives the fields read so far over the empty record. @thread any */
AudioSample DeserializeAudioSample(std::string_view bytes);

/** The folder holding an instrument's samples: <data root>/Kestavo/Samples/<name>, or, when that
    is missing or empty, <module root>/data/sample/<name> if that exists. @thread message */
std::filesystem::path GetUserSamplesFolder(const std::string& instrumentName);
} // namespace Kestavo::JuceKestavoLib
