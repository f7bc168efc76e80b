#pragma once

#include "Preset/SampleStatus.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Kestavo::ZuzevuvEda
{
using JuceKestavoLib::SampleStatus;

// The folders sample references are relative to: sixteen numbered slots, each empty or holding
// one folder in normal form (NormalizePath, "/" separators). The count of filled slots is always
// derived from the slots themselves. Owned by one samples manager. @thread message
class FilePathIndexer
{
public:
    static constexpr int32_t kCapacity = 16;
    // Longest folder text AddPath accepts, in bytes.
    static constexpr size_t kMaxAddedPathBytes = 258;
    // Longest folder text a slot may hold or SetSlot accepts, in bytes.
    static constexpr size_t kMaxSlotPathBytes = 260;

    virtual ~FilePathIndexer() = default;

    // The slot of an equal folder (exact, case-sensitive), else the first free slot, which then
    // holds the folder. False (slot -1) for a text above 258 bytes or a full table. An empty text
    // reports the first free slot without filling it.
    bool AddPath(std::string_view folder, int32_t& slot);

    // The folder of a slot; empty for a free slot or a slot number outside the table.
    const std::string& GetSlot(int32_t slot) const;

    // Puts a folder (normalized) into a slot, or empties it for an empty text. False for a slot
    // outside the table or a text above 260 bytes.
    bool SetSlot(int32_t slot, std::string_view folder);

    // The number of filled slots.
    int32_t GetCount() const;

    // The texts of Preset/SampleStatus.h (StatusText).
    static std::string StatusText(SampleStatus status);
    static std::string StatusText(int32_t code);

private:
    std::array<std::string, kCapacity> mSlots;
};

// Path texts of the sample family: UTF-8, "/" as separator; "\" met in a stored path is read as a
// separator too. @thread any

// Every backslash turned into a slash.
std::string ToForwardSlashes(std::string_view path);

// Lexical normal form: "." and empty elements dropped, ".." folded against the element before
// it. An absolute path keeps its leading "/" and cannot climb above it ("/a/./b/../c" gives
// "/a/c", "/../x" gives "/x"); a relative one keeps the ".." it cannot fold ("a/b/../../.." gives
// ".."), "./" gives ".", "a/.." gives "".
std::string NormalizePath(std::string_view path);

// The longest leading part that exists on disk in canonical form (links resolved), followed by
// the normalized rest, the whole folded again. A relative path whose first element does not
// exist is taken from the canonical current folder; an empty path stays empty. File-system
// errors count as "does not exist".
std::string WeaklyCanonicalPath(std::string_view path);

// The same folder, the name's stem followed by "_" + n and the name's extension
// ("Samples/Pad.wav", 2 gives "Samples/Pad_2.wav").
std::filesystem::path MakeNumberedFileName(const std::filesystem::path& path, uint32_t number);

// A leading "/".
bool IsAbsolutePath(std::string_view path);

// An existing regular file (links followed); errors give false.
bool IsRegularFile(const std::filesystem::path& path);

// Whether anything exists at the path (links followed); errors give false.
bool PathExistsNoThrow(const std::filesystem::path& path);

// Whether the path lies strictly inside the folder, links resolved, "\" read as "/"
// (ConfinedLibraryPath::IsBelow).
bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

// The first element of a "/" path ("Factory" for "Factory/Pads/a.wav").
std::string_view FirstPathElement(std::string_view path);
} // namespace Kestavo::ZuzevuvEda
