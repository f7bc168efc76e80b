#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * Extracts a zip archive someone else made into a folder, and nothing outside it. The archive's
 * directory is read here, within the bytes the archive has: the end record (or its zip64 record)
 * must place a directory that fits in the archive and holds as many records as it gives, each
 * name once; no size or count the archive declares is allocated before it is checked against the
 * archive's own length. Each entry's bytes are then inflated by POCO Zip from the entry's local
 * header, through a window of that entry's own bytes, and written by us, never by a library that
 * writes wherever a name points. An entry is written only when its name is relative and made of
 * plain components (no "..", ".", empty or drive component, no NUL, no backslash) and its path,
 * parents created on the way, stays inside the folder without passing through an existing link.
 * Symbolic-link entries are written as nothing. An archive whose entries overlap (a central record
 * away from a local header of its own name and compression method, headers and data sharing bytes
 * or passing the end) is refused whole. The caps are counted on the inflated bytes, not taken from
 * the headers, every entry must inflate to exactly the size its directory record declares, and
 * every entry's CRC is checked. Names and paths in errors are cut to a bounded
 * length. The first refusal stops the extraction and names the entry in the error the caller
 * logs; the file being written then is removed, the rest already written stays for the caller to
 * remove. Passed-over links are logged on "init". @thread any
 */
class ConfinedZipExtractor
{
public:
    static constexpr std::size_t kMaxEntries = 10000;
    static constexpr std::uint64_t kMaxFileBytes = 256ull * 1024 * 1024;
    static constexpr std::uint64_t kMaxTotalBytes = 1024ull * 1024 * 1024;

    /** The rules of one extraction; the defaults are those of the two-argument form. */
    struct Options
    {
        std::size_t mMaxEntries = kMaxEntries;
        std::uint64_t mMaxFileBytes = kMaxFileBytes;
        std::uint64_t mMaxTotalBytes = kMaxTotalBytes;
        /** A symbolic-link entry refuses the archive instead of being passed over. */
        bool mRefuseLinks = false;
        /** An entry whose attributes say device, FIFO or socket refuses the archive. */
        bool mRefuseSpecialFiles = false;
        /** When set and true, the extraction stops at the next block with a refusal. */
        const std::atomic<bool>* mCancel = nullptr;
        /** When not empty, every entry lies below one of these first components. */
        std::vector<std::string> mTopFolders;
    };

    /** Extract under `options`; on success `names` holds every entry name in directory order.
        Entries of another compression than stored or deflate (methods 0 and 8, read as the
        numbers the archive gives) always refuse the archive. */
    static bool Extract(const std::filesystem::path& archive, const std::filesystem::path& folder,
                        const Options& options, std::string& error,
                        std::vector<std::string>& names);

    /** True when every entry was written (or, for a link, passed over); else false with `error`
        naming the refused entry or the archive's fault. The folder is created when missing. */
    static bool Extract(const std::filesystem::path& archive, const std::filesystem::path& folder,
                        std::string& error);

    /** Extract, and on success `names` holds every entry name of the archive in directory
        order; with `refuseLinks` a symbolic-link entry is refused like a hostile name. */
    static bool Extract(const std::filesystem::path& archive, const std::filesystem::path& folder,
                        std::string& error, std::vector<std::string>& names, bool refuseLinks);

    /** Whether a name from an archive may become a path below the folder: relative, its
        components plain names; a trailing "/" (a folder entry) is allowed. */
    static bool IsAcceptableEntryName(std::string_view name);
};
} // namespace Kestavo::JuceKestavoLib
