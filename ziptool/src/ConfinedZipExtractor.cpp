#include "ConfinedZipExtractor.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"

#include <Poco/Exception.h>
#include <Poco/Zip/SkipCallback.h>
#include <Poco/Zip/ZipLocalFileHeader.h>
#include <Poco/Zip/ZipStream.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <istream>
#include <stdexcept>
#include <streambuf>
#include <system_error>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
namespace fs = std::filesystem;

/** A refusal of one entry: stops the extraction. */
class Refusal : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** Bytes of a name or path shown in an error: an archive may name an entry with 65,535. */
constexpr std::size_t kShownBytes = 160;

/** The text, cut after `kShownBytes` at a character's start, with its whole length when cut. */
std::string Cut(std::string_view text, std::size_t length)
{
    if (text.size() <= kShownBytes)
        return std::string(text);
    std::size_t end = kShownBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return std::string(text.substr(0, end)) + "... (" + std::to_string(length) + " bytes)";
}

std::string Cut(const fs::path& path)
{
    return Cut(path.native(), path.native().size());
}

/** An entry name as errors show it: quoted, NUL spelt out, cut when long. */
std::string Printable(std::string_view name)
{
    std::string text;
    for (const char c : name)
        text += c == '\0' ? std::string("\\0") : std::string(1, c);
    return "\"" + Cut(text, name.size()) + "\"";
}

std::vector<std::string> Components(std::string_view name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size())
    {
        const std::size_t slash = name.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? name.size() : slash;
        parts.emplace_back(name.substr(start, end - start));
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

/** The little-endian number of `bytes` bytes at `data`. */
std::uint64_t LittleEndian(const char* data, std::size_t bytes)
{
    std::uint64_t value = 0;
    for (std::size_t index = bytes; index-- > 0;)
        value = value << 8 | static_cast<unsigned char>(data[index]);
    return value;
}

/** One record of the central directory, its numbers as the archive gives them. */
struct Entry
{
    std::string mName;
    std::uint16_t mMadeBy = 0;
    std::uint16_t mFlags = 0;
    /** The compression method as its number: the archive may give any 16 bits. */
    std::uint16_t mMethod = 0;
    std::uint32_t mExternalAttributes = 0;
    std::uint64_t mCompressedSize = 0;
    /** The size the directory declares; the inflated bytes must come to exactly this. */
    std::uint64_t mUncompressedSize = 0;
    std::uint64_t mLocalOffset = 0;
};

constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;

/**
 * The Unix file type of the entry: made on a Unix host (high byte of "version made by") with the
 * type in the high half of the external attributes; 0 for any other host.
 */
std::uint32_t UnixType(const Entry& entry)
{
    constexpr std::uint16_t kUnixHost = 3;
    constexpr std::uint32_t kTypeMask = 0170000;
    if (entry.mMadeBy >> 8 != kUnixHost)
        return 0;
    return (entry.mExternalAttributes >> 16) & kTypeMask;
}

bool IsSymbolicLink(const Entry& entry)
{
    return UnixType(entry) == 0120000;
}

/** Character and block devices, FIFOs and sockets. */
bool IsSpecialFile(const Entry& entry)
{
    const std::uint32_t type = UnixType(entry);
    return type == 0020000 || type == 0060000 || type == 0010000 || type == 0140000;
}

/** Reads `size` bytes at `offset` into `bytes`; false when the archive has fewer. */
bool ReadAt(std::istream& input, std::uint64_t offset, std::size_t size, char* bytes)
{
    input.clear();
    input.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(input.read(bytes, static_cast<std::streamsize>(size)));
}

/** Where the directory lies and how many records it holds, as the end records declare it. */
struct DirectoryBounds
{
    std::uint64_t mCount = 0;
    std::uint64_t mOffset = 0;
    std::uint64_t mSize = 0;
    /** Where the end records begin: the directory ends before. */
    std::uint64_t mEnd = 0;
};

/**
 * The directory's place from the end record, or from its zip64 record where a locator stands
 * before it. Every size and offset they declare must fit in the bytes the archive has (an honest
 * archive's always do) before anything is read by them: a zip64 record may declare any 64-bit
 * length.
 */
DirectoryBounds ReadEndRecords(std::istream& input, std::uint64_t archiveBytes)
{
    constexpr std::size_t kEndBytes = 22;
    constexpr std::size_t kLocatorBytes = 20;
    constexpr std::size_t kZip64EndBytes = 56;
    // The fixed part of a zip64 end record that its own length field does not count.
    constexpr std::uint64_t kZip64LeadBytes = 12;
    const std::uint64_t tail = std::min<std::uint64_t>(archiveBytes, kEndBytes + 65535);
    if (tail < kEndBytes)
        throw Refusal("the archive has no end record");
    std::string bytes(static_cast<std::size_t>(tail), '\0');
    if (!ReadAt(input, archiveBytes - tail, bytes.size(), bytes.data()))
        throw Refusal("the archive has no end record");
    for (std::size_t at = static_cast<std::size_t>(tail - kEndBytes) + 1; at-- > 0;)
    {
        const char* end = bytes.data() + at;
        if (std::string_view(end, 4) != std::string_view("PK\5\6", 4) ||
            at + kEndBytes + LittleEndian(end + 20, 2) != tail)
            continue;
        DirectoryBounds bounds;
        bounds.mEnd = archiveBytes - tail + at;
        bounds.mCount = LittleEndian(end + 10, 2);
        bounds.mSize = LittleEndian(end + 12, 4);
        bounds.mOffset = LittleEndian(end + 16, 4);
        const char* locator = end - kLocatorBytes;
        if (at >= kLocatorBytes && std::string_view(locator, 4) == std::string_view("PK\6\7", 4))
        {
            const std::uint64_t recordOffset = LittleEndian(locator + 8, 8);
            const std::uint64_t room = bounds.mEnd - kLocatorBytes;
            std::array<char, kZip64EndBytes> record{};
            if (recordOffset > room || room - recordOffset < record.size() ||
                !ReadAt(input, recordOffset, record.size(), record.data()) ||
                std::string_view(record.data(), 4) != std::string_view("PK\6\6", 4))
                throw Refusal("the archive's zip64 locator points at no zip64 end record");
            const std::uint64_t declared = LittleEndian(record.data() + 4, 8);
            if (declared > room - recordOffset - kZip64LeadBytes)
                throw Refusal("the archive's zip64 end record declares " +
                              std::to_string(declared) + " bytes, more than the archive holds");
            bounds.mEnd = recordOffset;
            bounds.mCount = LittleEndian(record.data() + 32, 8);
            bounds.mSize = LittleEndian(record.data() + 40, 8);
            bounds.mOffset = LittleEndian(record.data() + 48, 8);
        }
        if (bounds.mOffset > bounds.mEnd || bounds.mSize > bounds.mEnd - bounds.mOffset)
            throw Refusal("the archive's directory of " + std::to_string(bounds.mSize) +
                          " bytes at " + std::to_string(bounds.mOffset) +
                          " does not fit in the archive");
        return bounds;
    }
    throw Refusal("the archive has no end record");
}

/** The 64-bit values of a zip64 extra field for the record's fields that say 0xffffffff. */
void ReadZip64Field(std::string_view extra, Entry& entry)
{
    constexpr std::uint64_t kMagic = 0xffffffff;
    for (std::size_t at = 0; at + 4 <= extra.size();)
    {
        const std::uint64_t id = LittleEndian(extra.data() + at, 2);
        const std::size_t length = static_cast<std::size_t>(LittleEndian(extra.data() + at + 2, 2));
        if (length > extra.size() - at - 4)
            return;
        if (id == 0x0001)
        {
            std::string_view field = extra.substr(at + 4, length);
            const auto next = [&field](std::uint64_t& value)
            {
                if (value != kMagic || field.size() < 8)
                    return;
                value = LittleEndian(field.data(), 8);
                field.remove_prefix(8);
            };
            next(entry.mUncompressedSize);
            next(entry.mCompressedSize);
            next(entry.mLocalOffset);
            return;
        }
        at += 4 + length;
    }
}

/**
 * The central directory, read record by record inside the bounds its end records declare: it must
 * hold as many records as they give, at most `maxEntries`, each name once. Nothing is allocated by
 * a size the archive gives beyond the bytes it has.
 */
std::vector<Entry> ReadDirectory(std::istream& input, std::uint64_t archiveBytes,
                                 std::size_t maxEntries)
{
    constexpr std::size_t kRecordBytes = 46;
    const DirectoryBounds bounds = ReadEndRecords(input, archiveBytes);
    if (bounds.mCount > maxEntries)
        throw Refusal("more than " + std::to_string(maxEntries) + " entries");
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(bounds.mCount));
    std::uint64_t at = bounds.mOffset;
    const std::uint64_t end = bounds.mOffset + bounds.mSize;
    std::array<char, kRecordBytes> record{};
    std::string extra;
    while (entries.size() < bounds.mCount)
    {
        if (end - at < record.size() || !ReadAt(input, at, record.size(), record.data()) ||
            std::string_view(record.data(), 4) != std::string_view("PK\1\2", 4))
            throw Refusal("the archive's directory holds " + std::to_string(entries.size()) +
                          " of the " + std::to_string(bounds.mCount) +
                          " entries its end record gives");
        const auto field = [&record](std::size_t offset, std::size_t bytes)
        { return LittleEndian(record.data() + offset, bytes); };
        const std::uint64_t nameBytes = field(28, 2);
        const std::uint64_t extraBytes = field(30, 2);
        const std::uint64_t recordBytes = kRecordBytes + nameBytes + extraBytes + field(32, 2);
        if (end - at < recordBytes)
            throw Refusal("the archive's directory record " + std::to_string(entries.size()) +
                          " runs past the directory's end");
        Entry entry;
        entry.mMadeBy = static_cast<std::uint16_t>(field(4, 2));
        entry.mFlags = static_cast<std::uint16_t>(field(8, 2));
        entry.mMethod = static_cast<std::uint16_t>(field(10, 2));
        entry.mCompressedSize = field(20, 4);
        entry.mUncompressedSize = field(24, 4);
        entry.mExternalAttributes = static_cast<std::uint32_t>(field(38, 4));
        entry.mLocalOffset = field(42, 4);
        entry.mName.resize(static_cast<std::size_t>(nameBytes));
        extra.resize(static_cast<std::size_t>(extraBytes));
        if (!input.read(entry.mName.data(), static_cast<std::streamsize>(nameBytes)) ||
            !input.read(extra.data(), static_cast<std::streamsize>(extraBytes)))
            throw Refusal("the archive's directory cannot be read");
        ReadZip64Field(extra, entry);
        entries.push_back(std::move(entry));
        at += recordBytes;
    }
    std::unordered_set<std::string_view> names;
    for (const Entry& entry : entries)
        if (!names.insert(entry.mName).second)
            throw Refusal("the archive's directory names an entry twice: " +
                          Printable(entry.mName));
    return entries;
}

/**
 * Walks down from the (canonical) folder through `parts`, creating the missing folders. Never
 * passes through a link or a file: a part that exists must be a real folder.
 */
fs::path MakeFolders(const fs::path& root, const std::vector<std::string>& parts, std::size_t count,
                     const std::string& entry)
{
    fs::path current = root;
    for (std::size_t index = 0; index < count; ++index)
    {
        current /= parts[index];
        std::error_code code;
        const fs::file_status status = fs::symlink_status(current, code);
        if (fs::is_directory(status))
            continue;
        if (fs::exists(status))
            throw Refusal("entry " + entry + " passes through " + Cut(current) +
                          ", which is no folder of the archive");
        if (!fs::create_directory(current, code) || code)
            throw Refusal("entry " + entry + ": cannot create " + Cut(current) + " (" +
                          code.message() + ")");
        // The archive's modes are not ours to keep: a plain folder, whatever it claims.
        fs::permissions(current, fs::perms(0755), fs::perm_options::replace, code);
    }
    return current;
}

/** Where an entry's local header, name, extra field and data lie. */
struct Span
{
    std::uint64_t mBegin = 0;
    std::uint64_t mEnd = 0;
};

/**
 * Refuses an archive whose entries overlap, a known way to make a small archive inflate to far
 * more than its entries seem to hold: every central record must point at a local header of its
 * own name and compression method, and no two entries' headers and data may share a byte or pass
 * the archive's end. Gives each entry's span, in directory order.
 */
std::vector<Span> CheckLayout(std::istream& input, const std::vector<Entry>& entries,
                              std::uint64_t archiveBytes)
{
    constexpr std::size_t kLocalHeaderBytes = 30;
    constexpr std::size_t kMethod = 8;
    constexpr std::size_t kNameLength = 26;
    constexpr std::size_t kExtraLength = 28;

    std::vector<Span> spans;
    std::array<char, kLocalHeaderBytes> fixed{};
    std::string localName;
    for (const Entry& entry : entries)
    {
        const std::string& name = entry.mName;
        const std::uint64_t offset = entry.mLocalOffset;
        if (offset > archiveBytes || !ReadAt(input, offset, fixed.size(), fixed.data()) ||
            std::string_view(fixed.data(), 4) != std::string_view("PK\3\4", 4))
            throw Refusal("entry " + Printable(name) + " has no local header at its offset");
        const auto field = [&fixed](std::size_t at) { return LittleEndian(fixed.data() + at, 2); };
        localName.assign(static_cast<std::size_t>(field(kNameLength)), '\0');
        if (!input.read(localName.data(), static_cast<std::streamsize>(localName.size())) ||
            localName != name)
            throw Refusal("entry " + Printable(name) +
                          " does not start at a local header of its own");
        if (field(kMethod) != entry.mMethod)
            throw Refusal("entry " + Printable(name) +
                          " gives two compression methods in its headers");
        // Each term is at most the archive's size: the sum cannot wrap.
        const std::uint64_t end = offset + kLocalHeaderBytes + localName.size() +
                                  field(kExtraLength) +
                                  std::min(entry.mCompressedSize, archiveBytes + 1);
        if (end > archiveBytes)
            throw Refusal("entry " + Printable(name) + " runs past the archive's end");
        spans.push_back({offset, end});
    }
    std::vector<std::size_t> order(spans.size());
    for (std::size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    std::sort(order.begin(), order.end(),
              [&spans](std::size_t a, std::size_t b) { return spans[a].mBegin < spans[b].mBegin; });
    for (std::size_t index = 1; index < order.size(); ++index)
        if (spans[order[index]].mBegin < spans[order[index - 1]].mEnd)
            throw Refusal("entries " + Printable(entries[order[index - 1]].mName) + " and " +
                          Printable(entries[order[index]].mName) + " overlap");
    return spans;
}

/**
 * A window of the archive: positions 0 to the window's length, reads and seeks never leave it.
 * POCO reads one entry through it (its local header, its data and the data descriptor after
 * them), so that whatever that entry's headers say, it reads no more of the archive.
 */
class ArchiveWindow : public std::streambuf
{
public:
    ArchiveWindow(std::istream& archive, std::uint64_t begin, std::uint64_t end)
        : mArchive(archive)
        , mBegin(begin)
        , mLength(end - begin)
    {
    }

protected:
    int_type underflow() override
    {
        if (gptr() < egptr())
            return traits_type::to_int_type(*gptr());
        mBufferStart = Position();
        const std::uint64_t left = mLength - mBufferStart;
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(left, mBuffer.size()));
        if (count == 0 || !ReadAt(mArchive, mBegin + mBufferStart, count, mBuffer.data()))
        {
            setg(mBuffer.data(), mBuffer.data(), mBuffer.data());
            return traits_type::eof();
        }
        setg(mBuffer.data(), mBuffer.data(), mBuffer.data() + count);
        return traits_type::to_int_type(*gptr());
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode) override
    {
        const auto base = static_cast<off_type>(direction == std::ios_base::beg   ? 0
                                                : direction == std::ios_base::end ? mLength
                                                                                  : Position());
        return seekpos(pos_type(base + offset), std::ios_base::in);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        const auto at = static_cast<off_type>(position);
        if (at < 0 || static_cast<std::uint64_t>(at) > mLength)
            return pos_type(off_type(-1));
        mBufferStart = static_cast<std::uint64_t>(at);
        setg(mBuffer.data(), mBuffer.data(), mBuffer.data());
        return position;
    }

private:
    std::uint64_t Position() const
    {
        return mBufferStart + static_cast<std::uint64_t>(gptr() - eback());
    }

    std::istream& mArchive;
    const std::uint64_t mBegin;
    const std::uint64_t mLength;
    std::uint64_t mBufferStart = 0;
    std::array<char, 64 * 1024> mBuffer{};
};

/** Inflates one entry into a new file at `target`, counting bytes against the caps and the
    size its directory record declares. */
void WriteEntry(std::istream& archive, const Poco::Zip::ZipLocalFileHeader& header,
                std::uint64_t declared, const fs::path& target, const std::string& entry,
                std::uint64_t& total, const ConfinedZipExtractor::Options& options)
{
    std::error_code code;
    if (fs::exists(fs::symlink_status(target, code)))
        throw Refusal("entry " + entry + " is in the archive twice or names a folder");
    const int descriptor =
        open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        throw Refusal("entry " + entry + ": cannot create " + Cut(target) + " (" +
                      std::strerror(errno) + ")");
    try
    {
        Poco::Zip::ZipInputStream input(archive, header, true);
        std::array<char, 64 * 1024> buffer{};
        std::uint64_t written = 0;
        while (input)
        {
            input.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const std::streamsize got = input.gcount();
            if (got <= 0)
                break;
            if (options.mCancel != nullptr && options.mCancel->load())
                throw Refusal("cancelled at entry " + entry);
            written += static_cast<std::uint64_t>(got);
            total += static_cast<std::uint64_t>(got);
            // Stopped at the first byte beyond: an entry that says 10 bytes does not get to
            // write 10 MB before it is found out.
            if (written > declared)
                throw Refusal("entry " + entry + " inflates beyond the " +
                              std::to_string(declared) + " bytes its directory gives");
            if (written > options.mMaxFileBytes)
                throw Refusal("entry " + entry + " inflates beyond " +
                              std::to_string(options.mMaxFileBytes) + " bytes");
            if (total > options.mMaxTotalBytes)
                throw Refusal("the archive inflates beyond " +
                              std::to_string(options.mMaxTotalBytes) + " bytes at entry " + entry);
            for (std::streamsize done = 0; done < got;)
            {
                const ssize_t step =
                    write(descriptor, buffer.data() + done, static_cast<std::size_t>(got - done));
                if (step < 0 && errno == EINTR)
                    continue;
                if (step <= 0)
                    throw Refusal("entry " + entry + ": cannot write " + Cut(target) + " (" +
                                  std::strerror(errno) + ")");
                done += step;
            }
        }
        if (input.bad())
            throw Refusal("entry " + entry + " cannot be inflated or fails its CRC check");
        if (!input.crcValid())
            throw Refusal("entry " + entry + " fails its CRC check");
        if (written != declared)
            throw Refusal("entry " + entry + " inflates to " + std::to_string(written) +
                          " bytes, not the " + std::to_string(declared) + " its directory gives");
        if (close(descriptor) != 0)
        {
            fs::remove(target, code);
            throw Refusal("entry " + entry + ": cannot write " + Cut(target));
        }
    }
    catch (...)
    {
        close(descriptor);
        fs::remove(target, code);
        throw;
    }
}
} // namespace

bool ConfinedZipExtractor::IsAcceptableEntryName(std::string_view name)
{
    if (!ConfinedLibraryPath::IsRelativeBelow(name))
        return false;
    std::vector<std::string> parts = Components(name);
    if (parts.back().empty())
        parts.pop_back(); // a folder entry
    if (parts.empty())
        return false;
    // Each part one safe name; a drive (":") names a place of its own.
    for (const std::string& part : parts)
        if (!IsSafePathComponent(part) || part.find(':') != std::string::npos)
            return false;
    return true;
}

bool ConfinedZipExtractor::Extract(const fs::path& archive, const fs::path& folder,
                                   std::string& error)
{
    std::vector<std::string> names;
    return Extract(archive, folder, error, names, false);
}

bool ConfinedZipExtractor::Extract(const fs::path& archive, const fs::path& folder,
                                   std::string& error, std::vector<std::string>& names,
                                   bool refuseLinks)
{
    Options options;
    options.mRefuseLinks = refuseLinks;
    return Extract(archive, folder, options, error, names);
}

bool ConfinedZipExtractor::Extract(const fs::path& archive, const fs::path& folder,
                                   const Options& options, std::string& error,
                                   std::vector<std::string>& names)
{
    names.clear();
    const auto fail = [&error](const std::string& reason)
    {
        error = reason;
        return false;
    };
    try
    {
        std::error_code code;
        if (!fs::is_regular_file(fs::symlink_status(archive, code)))
            return fail("no archive file");
        fs::create_directories(folder, code);
        if (!fs::is_directory(fs::symlink_status(folder, code)))
            return fail("no folder " + folder.string() + " to extract into");
        const fs::path root = fs::canonical(folder);

        std::ifstream input(archive, std::ios::binary);
        if (!input)
            return fail("cannot open the archive");
        // POCO reads anything without a zip signature as an archive of no entries.
        std::array<char, 4> signature{};
        if (!input.read(signature.data(), signature.size()) ||
            std::string_view(signature.data(), signature.size()) != std::string_view("PK\3\4", 4))
            return fail("no zip archive");
        // The directory is read here, within the bytes the archive has; POCO reads only one
        // entry at a time, through a window of that entry's own bytes.
        const std::uint64_t archiveBytes = fs::file_size(archive);
        const std::vector<Entry> entries = ReadDirectory(input, archiveBytes, options.mMaxEntries);
        const std::vector<Span> spans = CheckLayout(input, entries, archiveBytes);

        std::uint64_t total = 0;
        for (const Entry& entry : entries)
            names.push_back(entry.mName);
        for (std::size_t index = 0; index < entries.size(); ++index)
        {
            const Entry& entry = entries[index];
            const std::string& name = entry.mName;
            const std::string shown = Printable(name);
            if (!IsAcceptableEntryName(name))
                throw Refusal("entry " + shown + " is no plain relative name");
            if (IsSymbolicLink(entry))
            {
                if (options.mRefuseLinks)
                    throw Refusal("entry " + shown + " is a symbolic link");
                CLog::Log("init", LogLevel::Warning, "[ConfinedZipExtractor] Link entry ", shown,
                          " of ", archive.generic_string(), " not extracted");
                continue;
            }
            if ((entry.mFlags & 0x1) != 0)
                throw Refusal("entry " + shown + " is encrypted");
            if (options.mRefuseSpecialFiles && IsSpecialFile(entry))
                throw Refusal("entry " + shown + " is a device, FIFO or socket");
            if (entry.mMethod != kMethodStored && entry.mMethod != kMethodDeflated)
                throw Refusal("entry " + shown + " is neither stored nor deflated (method " +
                              std::to_string(entry.mMethod) + ")");
            std::vector<std::string> parts = Components(name);
            if (!options.mTopFolders.empty() &&
                (parts.size() < 2 ||
                 std::find(options.mTopFolders.begin(), options.mTopFolders.end(), parts.front()) ==
                     options.mTopFolders.end()))
                throw Refusal("entry " + shown + " lies outside the archive's folders");
            const bool isFolder = parts.back().empty();
            if (isFolder)
            {
                parts.pop_back();
                MakeFolders(root, parts, parts.size(), shown);
                continue;
            }
            const fs::path parent = MakeFolders(root, parts, parts.size() - 1, shown);
            // Belt and braces over the walk above: the parent resolves inside the folder.
            const fs::path resolved = fs::canonical(parent);
            if (!ConfinedLibraryPath::IsAtOrBelow(root, resolved, PathLinks::AsWritten))
                throw Refusal("entry " + shown + " leaves " + root.string());
            // A data descriptor (zip64 or not, with its signature) may follow the data.
            constexpr std::uint64_t kDescriptorBytes = 24;
            ArchiveWindow window(input, spans[index].mBegin,
                                 std::min(archiveBytes, spans[index].mEnd + kDescriptorBytes));
            std::istream windowed(&window);
            Poco::Zip::SkipCallback skip;
            const Poco::Zip::ZipLocalFileHeader header(windowed, false, skip);
            WriteEntry(windowed, header, entry.mUncompressedSize, resolved / parts.back(), shown,
                       total, options);
        }
    }
    catch (const Refusal& refusal)
    {
        names.clear();
        return fail(refusal.what());
    }
    catch (const Poco::Exception& problem)
    {
        return fail(problem.displayText());
    }
    catch (const std::exception& problem)
    {
        return fail(problem.what());
    }
    return true;
}
} // namespace Kestavo::JuceKestavoLib
