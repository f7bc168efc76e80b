#include "ConfinedZipExtractor.h"

#include "CLog.h"

#include <Poco/Exception.h>
#include <Poco/Zip/ZipArchive.h>
#include <Poco/Zip/ZipFileInfo.h>
#include <Poco/Zip/ZipLocalFileHeader.h>
#include <Poco/Zip/ZipStream.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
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

/**
 * Whether the central directory marks the entry as a symbolic link: made on a Unix host (high
 * byte of "version made by") with S_IFLNK in the high half of the external attributes. POCO
 * keeps these fields private; its header text carries them at their fixed offsets.
 */
std::uint32_t UnixType(const Poco::Zip::ZipFileInfo& info)
{
    constexpr std::size_t kMadeByHost = 5;
    constexpr std::size_t kExternalAttributes = 38;
    const std::string header = info.createHeader();
    if (header.size() < kExternalAttributes + 4)
        return false;
    const auto byte = [&header](std::size_t at)
    { return static_cast<std::uint32_t>(static_cast<unsigned char>(header[at])); };
    if (byte(kMadeByHost) != Poco::Zip::ZipCommon::HS_UNIX)
        return false;
    const std::uint32_t attributes =
        byte(kExternalAttributes) | byte(kExternalAttributes + 1) << 8 |
        byte(kExternalAttributes + 2) << 16 | byte(kExternalAttributes + 3) << 24;
    constexpr std::uint32_t kTypeMask = 0170000;
    return (attributes >> 16) & kTypeMask;
}

bool IsSymbolicLink(const Poco::Zip::ZipFileInfo& info)
{
    return UnixType(info) == 0120000;
}

/** Character and block devices, FIFOs and sockets. */
bool IsSpecialFile(const Poco::Zip::ZipFileInfo& info)
{
    const std::uint32_t type = UnixType(info);
    return type == 0020000 || type == 0060000 || type == 0010000 || type == 0140000;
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

/** The little-endian number of `bytes` bytes at `data`. */
std::uint64_t LittleEndian(const char* data, std::size_t bytes)
{
    std::uint64_t value = 0;
    for (std::size_t index = bytes; index-- > 0;)
        value = value << 8 | static_cast<unsigned char>(data[index]);
    return value;
}

/**
 * The entry count of the archive's end record (of its zip64 record when the plain one says
 * 0xffff); false when the archive has none. POCO walks the local headers and takes a lying size
 * as the end of the archive: the count tells a directory it did not reach.
 */
bool EndRecordCount(std::istream& input, std::uint64_t archiveBytes, std::uint64_t& count)
{
    constexpr std::uint64_t kEndBytes = 22;
    constexpr std::uint64_t kLocatorBytes = 20;
    constexpr std::uint64_t kZip64EndBytes = 56;
    const std::uint64_t tail = std::min<std::uint64_t>(archiveBytes, kEndBytes + 65535);
    if (tail < kEndBytes)
        return false;
    std::string bytes(static_cast<std::size_t>(tail), '\0');
    input.clear();
    input.seekg(static_cast<std::streamoff>(archiveBytes - tail));
    if (!input.read(bytes.data(), static_cast<std::streamsize>(tail)))
        return false;
    for (std::size_t at = static_cast<std::size_t>(tail - kEndBytes) + 1; at-- > 0;)
    {
        const char* end = bytes.data() + at;
        if (std::string_view(end, 4) != std::string_view("PK\5\6", 4) ||
            at + kEndBytes + LittleEndian(end + 20, 2) != tail)
            continue;
        count = LittleEndian(end + 10, 2);
        if (count != 0xffff)
            return true;
        if (at < kLocatorBytes)
            return false;
        const char* locator = end - kLocatorBytes;
        if (std::string_view(locator, 4) != std::string_view("PK\6\7", 4))
            return false;
        std::array<char, kZip64EndBytes> record{};
        input.clear();
        input.seekg(static_cast<std::streamoff>(LittleEndian(locator + 8, 8)));
        if (!input.read(record.data(), record.size()) ||
            std::string_view(record.data(), 4) != std::string_view("PK\6\6", 4))
            return false;
        count = LittleEndian(record.data() + 32, 8);
        return true;
    }
    return false;
}

/**
 * Refuses an archive whose entries overlap, a known way to make a small archive inflate to far
 * more than its entries seem to hold: every central record must point at a local header of its
 * own name, and no two entries' headers and data may share a byte or pass the archive's end.
 */
void CheckLayout(std::istream& input, const Poco::Zip::ZipArchive& zip, std::uint64_t archiveBytes)
{
    constexpr std::size_t kLocalHeaderBytes = 30;
    constexpr std::size_t kNameLength = 26;
    constexpr std::size_t kExtraLength = 28;

    struct Span
    {
        std::uint64_t mBegin = 0;
        std::uint64_t mEnd = 0;
        const std::string* mName = nullptr;
    };

    std::vector<Span> spans;
    std::array<char, kLocalHeaderBytes> fixed{};
    std::string localName;
    for (auto info = zip.fileInfoBegin(); info != zip.fileInfoEnd(); ++info)
    {
        const std::string& name = info->first;
        const std::uint64_t offset = info->second.getOffset();
        input.clear();
        input.seekg(static_cast<std::streamoff>(offset));
        if (offset > archiveBytes || !input.read(fixed.data(), fixed.size()) ||
            std::string_view(fixed.data(), 4) != std::string_view("PK\3\4", 4))
            throw Refusal("entry " + Printable(name) + " has no local header at its offset");
        const auto field = [&fixed](std::size_t at)
        {
            return static_cast<std::uint64_t>(static_cast<unsigned char>(fixed[at])) |
                   static_cast<std::uint64_t>(static_cast<unsigned char>(fixed[at + 1])) << 8;
        };
        localName.assign(static_cast<std::size_t>(field(kNameLength)), '\0');
        if (!input.read(localName.data(), static_cast<std::streamsize>(localName.size())) ||
            localName != name)
            throw Refusal("entry " + Printable(name) +
                          " does not start at a local header of its own");
        // Each term is at most the archive's size: the sum cannot wrap.
        const std::uint64_t compressed = info->second.getCompressedSize();
        const std::uint64_t end = offset + kLocalHeaderBytes + localName.size() +
                                  field(kExtraLength) + std::min(compressed, archiveBytes + 1);
        if (end > archiveBytes)
            throw Refusal("entry " + Printable(name) + " runs past the archive's end");
        spans.push_back({offset, end, &name});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.mBegin < b.mBegin; });
    for (std::size_t index = 1; index < spans.size(); ++index)
        if (spans[index].mBegin < spans[index - 1].mEnd)
            throw Refusal("entries " + Printable(*spans[index - 1].mName) + " and " +
                          Printable(*spans[index].mName) + " overlap");
}

/** Inflates one entry into a new file at `target`, counting bytes against the caps. */
void WriteEntry(std::istream& archive, const Poco::Zip::ZipLocalFileHeader& header,
                const fs::path& target, const std::string& entry, std::uint64_t& total,
                const ConfinedZipExtractor::Options& options)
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
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    std::vector<std::string> parts = Components(name);
    if (parts.back().empty())
        parts.pop_back(); // a folder entry
    if (parts.empty())
        return false;
    for (const std::string& part : parts)
        if (part.empty() || part == "." || part == ".." || part.find(':') != std::string::npos)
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
        input.seekg(0);
        // POCO asserts on a directory it cannot take, a name given twice among them.
        const Poco::Zip::ZipArchive zip = [&input]
        {
            try
            {
                return Poco::Zip::ZipArchive(input);
            }
            catch (const Poco::AssertionViolationException&)
            {
                throw Refusal("the archive's directory names an entry twice or is damaged");
            }
        }();
        std::size_t count = 0;
        for (auto info = zip.fileInfoBegin(); info != zip.fileInfoEnd(); ++info)
            if (++count > options.mMaxEntries)
                return fail("more than " + std::to_string(options.mMaxEntries) + " entries");
        const std::uint64_t archiveBytes = fs::file_size(archive);
        std::uint64_t declared = 0;
        if (!EndRecordCount(input, archiveBytes, declared))
            return fail("the archive has no end record");
        if (declared != count)
            return fail("the archive's directory was read with " + std::to_string(count) +
                        " of the " + std::to_string(declared) + " entries its end record gives");
        CheckLayout(input, zip, archiveBytes);

        std::uint64_t total = 0;
        for (auto info = zip.fileInfoBegin(); info != zip.fileInfoEnd(); ++info)
            names.push_back(info->first);
        for (auto info = zip.fileInfoBegin(); info != zip.fileInfoEnd(); ++info)
        {
            const std::string& name = info->first;
            const std::string shown = Printable(name);
            if (!IsAcceptableEntryName(name))
                throw Refusal("entry " + shown + " is no plain relative name");
            if (IsSymbolicLink(info->second))
            {
                if (options.mRefuseLinks)
                    throw Refusal("entry " + shown + " is a symbolic link");
                CLog::Log("init", LogLevel::Warning, "[ConfinedZipExtractor] Link entry ", shown,
                          " of ", archive.generic_string(), " not extracted");
                continue;
            }
            if (info->second.isEncrypted())
                throw Refusal("entry " + shown + " is encrypted");
            if (options.mRefuseSpecialFiles && IsSpecialFile(info->second))
                throw Refusal("entry " + shown + " is a device, FIFO or socket");
            const auto method = info->second.getCompressionMethod();
            if (method != Poco::Zip::ZipCommon::CM_STORE &&
                method != Poco::Zip::ZipCommon::CM_DEFLATE)
                throw Refusal("entry " + shown + " is neither stored nor deflated");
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
            const auto header = zip.findHeader(name);
            if (header == zip.headerEnd())
                throw Refusal("entry " + shown + " has no local header");
            const fs::path parent = MakeFolders(root, parts, parts.size() - 1, shown);
            // Belt and braces over the walk above: the parent resolves inside the folder.
            const fs::path resolved = fs::canonical(parent);
            const auto mismatch =
                std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
            if (mismatch.first != root.end())
                throw Refusal("entry " + shown + " leaves " + root.string());
            input.clear();
            WriteEntry(input, header->second, resolved / parts.back(), shown, total, options);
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
