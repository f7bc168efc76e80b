#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::zip
{

/// One central-directory header of a zip file, field for field.
struct ZipDirectoryRecord
{
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t compressionMethod = 0;
    uint16_t lastModTime = 0;
    uint16_t lastModDate = 0;
    uint32_t crc32 = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint16_t diskNumberStart = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    uint32_t localHeaderOffset = 0;
    std::string fileName;
    std::string extraField;
    std::string comment;

    bool operator==(const ZipDirectoryRecord&) const = default;
};

/// In-memory zip of stored (uncompressed) entries, the container of preset bundles.
///
/// Writing keeps every entry's bytes in memory and stores them uncompressed. Reading accepts
/// single-disk zips of stored entries without data descriptors; everything it reads from the file
/// (sizes, offsets, counts) is checked against the stream's size before it is used, and a zip it
/// refuses is reported by a logged `CException` while this object keeps its previous content.
///
/// Owned by one caller at a time; no locking. @thread any
class ZipFile
{
public:
    /// Local calendar time of "now"; empty when the platform cannot give it.
    using LocalTimeSource = std::function<std::optional<std::tm>()>;

    static constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
    static constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
    static constexpr uint32_t kEndRecordSignature = 0x06054b50;
    static constexpr size_t kLocalHeaderSize = 30;
    static constexpr size_t kCentralHeaderSize = 46;
    static constexpr size_t kEndRecordSize = 22;
    /// The 16-bit entry count of the end record bounds a zip without zip64.
    static constexpr size_t kMaxEntries = 0xFFFF;
    /// General-purpose bit 11: the entry's name is UTF-8. Set by AddFile on every name that is
    /// not plain ASCII, so that other tools read such names as UTF-8 instead of their legacy
    /// code page; names without it are read byte for byte, as names with it (bundles name their
    /// presets in UTF-8).
    static constexpr uint16_t kUtf8NameFlag = 0x0800;
    /// "Version made by" of an entry whose name carries the UTF-8 flag: host 10 (NTFS, whose
    /// attributes are MS-DOS's, as this writer's zeros are), specification 2.0. Info-ZIP's unzip
    /// as Debian ships it reads a name made on host 0 (MS-DOS) in code page 437 even with the
    /// flag; the other entries keep 0.
    static constexpr uint16_t kUtf8NameMadeBy = (10 << 8) | 20;

    /// Uses the system's local time for the entries' modification stamps.
    ZipFile();
    /// Uses `clock` for the entries' modification stamps (tests pin the time this way).
    explicit ZipFile(LocalTimeSource clock);

    /// Adds the whole content of `data` as the entry `name`. False (with a log line) when the name
    /// is taken, the time is unavailable, the stream cannot be read, or the entry would not fit the
    /// zip format (name over 65,535 bytes, size or offset of 4 GiB or more, more than 65,535
    /// entries); the zip is unchanged then.
    bool AddFile(const std::string& name, std::istream& data);

    /// Writes the whole zip from the stream's start; throws `CException` when an entry lacks its
    /// bytes.
    std::ostream& Save(std::ostream& out) const;

    /// Replaces this zip's content by the zip read from the stream's start. A stream whose first
    /// bytes are no local header leaves the zip empty with a warning; any other defect (an entry
    /// name given twice among them) throws `CException` and leaves the zip as it was.
    void Load(std::istream& in);

    /// Reads one central-directory header at the stream's position.
    static ZipDirectoryRecord ReadDirectoryRecord(std::istream& in);

    /// Writes one central-directory header with its name, extra field and comment.
    static void WriteDirectoryRecord(std::ostream& out, const ZipDirectoryRecord& record);

    /// Reads the stored bytes of the entry described by `record`, checking its local header and
    /// CRC-32; compressed or encrypted entries are refused.
    static std::string ReadEntryData(const ZipDirectoryRecord& record, std::istream& in);

    /// Entry bytes by entry name, in byte-wise name order.
    const std::map<std::string, std::string>& GetFiles() const { return mFiles; }

    /// Directory records in the order of the zip file.
    const std::vector<ZipDirectoryRecord>& GetDirectory() const { return mDirectory; }

    size_t GetEntryCount() const { return mFiles.size(); }

    /// The bytes of an entry, or null when there is none of that name.
    const std::string* FindEntry(const std::string& name) const;

    /// CRC-32 of the zip format.
    static uint32_t Crc32(std::string_view bytes);

    /// MS-DOS time and date of a calendar time; years before 1980 give 1980-01-01 00:00:00.
    static std::pair<uint16_t, uint16_t> ToDosTimeAndDate(const std::tm& time);

    /// True when every byte of the name is below 0x80.
    static bool IsPlainAscii(std::string_view name);

private:
    std::map<std::string, std::string> mFiles;
    std::vector<ZipDirectoryRecord> mDirectory;
    LocalTimeSource mClock;
};

} // namespace Kestavo::zip
