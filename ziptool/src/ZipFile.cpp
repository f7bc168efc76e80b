/*
 * Holds a zip of stored (uncompressed) entries in memory, and reads and writes it. The directory
 * records, in order, and the entry bytes, by name, are kept apart, and a record must have its
 * bytes under its own name. AddFile extends both, Load replaces both once the whole input has been
 * accepted, and Save writes local headers with data, then the directory, then the end record.
 * Input is read through BoundedReader; a format error goes to ZipLog::Fail, and the code after
 * such a call relies on it not returning.
 */
#include "ZipFile.h"

#include "CLog.h"
#include "ZipLog.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>
#include <zlib.h>

namespace Kestavo::zip
{

namespace
{

// Sizes and offsets have 32 bits in the plain zip records, so this bounds an entry's size as well
// as where its header may start.
constexpr uint64_t kMaxStoredSize = std::numeric_limits<uint32_t>::max();

/// Reads little-endian fields from a seekable stream; every read is checked against the stream's
/// size first, so no length taken from the file can make it allocate or seek past the end.
class BoundedReader
{
public:
    // Starts at the stream's current position, so a second reader on the same stream carries on
    // where the first one left it. The size is measured by seeking to the end and back; an
    // end-of-file state left by earlier reading is cleared first, as it would make tellg fail.
    explicit BoundedReader(std::istream& in)
        : mIn(in)
    {
        mIn.clear();
        const auto start = mIn.tellg();
        mIn.seekg(0, std::ios::end);
        const auto end = mIn.tellg();
        if (start < 0 || end < 0 || !mIn)
        {
            ZipLog::Fail("the zip stream cannot be positioned");
        }
        mSize = static_cast<uint64_t>(end);
        mPosition = static_cast<uint64_t>(start);
        mIn.seekg(start);
    }

    uint64_t Size() const { return mSize; }

    uint64_t Position() const { return mPosition; }

    // Cannot wrap below zero, since Seek and Bytes keep the position at or below the size.
    uint64_t Remaining() const { return mSize - mPosition; }

    void Seek(uint64_t position)
    {
        // The position just behind the last byte is allowed; a read from there fails in Require.
        if (position > mSize)
        {
            ZipLog::Fail("offset " + std::to_string(position) +
                         " lies beyond the end of the zip (" + std::to_string(mSize) + " bytes)");
        }
        mIn.clear();
        mIn.seekg(static_cast<std::streamoff>(position));
        mPosition = position;
    }

    void Skip(uint64_t count)
    {
        // Checked before the addition, so the sum cannot overflow.
        Require(count);
        Seek(mPosition + count);
    }

    uint16_t U16()
    {
        const std::string bytes = Bytes(2);
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) |
                                     (static_cast<uint8_t>(bytes[1]) << 8));
    }

    // Goes from the last byte to the first, as the lowest byte is stored first: 50 4B 03 04 gives
    // 0x04034B50.
    uint32_t U32()
    {
        const std::string bytes = Bytes(4);
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
        {
            value = (value << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
        }
        return value;
    }

    std::string Bytes(uint64_t count)
    {
        // Comes before the allocation, so a length field in a damaged zip cannot ask for more
        // memory than the zip has bytes left.
        Require(count);
        std::string bytes(static_cast<size_t>(count), '\0');
        if (count > 0)
        {
            mIn.read(bytes.data(), static_cast<std::streamsize>(count));
            if (static_cast<uint64_t>(mIn.gcount()) != count)
            {
                ZipLog::Fail("read error in the zip at offset " + std::to_string(mPosition));
            }
        }
        mPosition += count;
        return bytes;
    }

private:
    void Require(uint64_t count) const
    {
        // Compared with what remains instead of adding to the position, which a huge count could
        // overflow.
        if (count > Remaining())
        {
            ZipLog::Fail("unexpected end of the zip: " + std::to_string(count) +
                         " bytes needed at offset " + std::to_string(mPosition) + ", " +
                         std::to_string(Remaining()) + " left");
        }
    }

    std::istream& mIn;
    uint64_t mSize = 0;
    // Follows the stream's own position; moving the stream by other means while a reader is in use
    // would make the two disagree.
    uint64_t mPosition = 0;
};

// Written byte by byte, so the host's byte order does not matter: 0x1234 goes out as 34 12.
void PutU16(std::ostream& out, uint16_t value)
{
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}

void PutU32(std::ostream& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF),
                           static_cast<char>((value >> 24) & 0xFF)};
    out.write(bytes, 4);
}

/** The fields the local header and the central directory record share, from the version needed
    to the name length. */
void PutSharedHeaderFields(std::ostream& out, const ZipDirectoryRecord& record)
{
    // The order is fixed by the zip format. These fields take 24 bytes; with the signature before
    // them and the extra length after them they make the 30 bytes of a local header.
    PutU16(out, record.versionNeeded);
    PutU16(out, record.flags);
    PutU16(out, record.compressionMethod);
    PutU16(out, record.lastModTime);
    PutU16(out, record.lastModDate);
    PutU32(out, record.crc32);
    PutU32(out, record.compressedSize);
    PutU32(out, record.uncompressedSize);
    // The cast loses nothing: AddFile refuses names over 0xFFFF bytes, and names that were loaded
    // had a 16-bit length.
    PutU16(out, static_cast<uint16_t>(record.fileName.size()));
}

// Uses localtime_r, which fills the caller's struct, because localtime shares one static result
// between threads.
std::optional<std::tm> SystemLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr)
    {
        return std::nullopt;
    }
    return local;
}

std::string DescribeSignature(uint32_t signature)
{
    // Printed in decimal: a local header's signature shows as 67324752.
    return std::to_string(signature);
}

} // namespace

ZipFile::ZipFile()
    : mClock(&SystemLocalTime)
{
}

// An empty function is replaced by the system clock, so AddFile can call mClock without testing
// it.
ZipFile::ZipFile(LocalTimeSource clock)
    : mClock(clock ? std::move(clock) : LocalTimeSource(&SystemLocalTime))
{
}

// The call with a null buffer returns the starting value, so empty input gives 0. crc32_z takes a
// size_t length, where crc32 takes only an unsigned int.
uint32_t ZipFile::Crc32(std::string_view bytes)
{
    uLong crc = crc32_z(0L, Z_NULL, 0);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
    return static_cast<uint32_t>(crc);
}

std::pair<uint16_t, uint16_t> ZipFile::ToDosTimeAndDate(const std::tm& time)
{
    // DOS dates begin in 1980; an earlier time becomes midnight on 1 January 1980, as month and
    // day count from 1.
    if (time.tm_year < 80)
    {
        return {0, static_cast<uint16_t>((1 << 5) | 1)};
    }
    // Hours start at bit 11, minutes at bit 5, and seconds are halved to fit five bits, so an odd
    // second is rounded down: 13:45:30 gives 26624 + 1440 + 15 = 28079.
    const int dosTime = time.tm_hour * 2048 + time.tm_min * 32 + time.tm_sec / 2;
    // tm_year counts from 1900 and tm_mon from 0: 17 May 2024 gives 44 * 512 + 5 * 32 + 17 =
    // 22705.
    const int dosDate = (time.tm_year - 80) * 512 + (time.tm_mon + 1) * 32 + time.tm_mday;
    return {static_cast<uint16_t>(dosTime & 0xFFFF), static_cast<uint16_t>(dosDate & 0xFFFF)};
}

// The cast matters where char is signed: bytes from 0x80 up would be negative there and pass the
// test. An empty name counts as plain.
bool ZipFile::IsPlainAscii(std::string_view name)
{
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Returns null for an unknown name. The pointer leads into the map: adding entries leaves it
// valid, a Load that replaces the content does not.
const std::string* ZipFile::FindEntry(const std::string& name) const
{
    const auto found = mFiles.find(name);
    return found == mFiles.end() ? nullptr : &found->second;
}

// Everything that can be refused is checked before the two containers change, so false means that
// the zip is as it was.
bool ZipFile::AddFile(const std::string& name, std::istream& data)
{
    if (mFiles.count(name) != 0)
    {
        CLog::Log("common", LogLevel::Warning, "This file " + name + " is already in the ZipFile");
        return false;
    }
    // The name length field has 16 bits. The message cuts the name because it may be longer than
    // that.
    if (name.size() > 0xFFFF || mDirectory.size() >= kMaxEntries)
    {
        CLog::Log("common", LogLevel::Error,
                  "This file " + name.substr(0, 256) + " does not fit in the ZipFile");
        return false;
    }

    // The stream is measured and read from its start, wherever the caller left it, even at end of
    // file.
    data.clear();
    data.seekg(0, std::ios::end);
    const auto end = data.tellg();
    data.seekg(0, std::ios::beg);
    if (end < 0 || !data || static_cast<uint64_t>(end) > kMaxStoredSize)
    {
        CLog::Log("common", LogLevel::Error,
                  "This file " + name + " cannot be read or is too large for the ZipFile");
        return false;
    }
    std::string bytes(static_cast<size_t>(end), '\0');
    data.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<size_t>(data.gcount()) != bytes.size())
    {
        CLog::Log("common", LogLevel::Error, "This file " + name + " could not be read whole");
        return false;
    }

    // The offset of the new local header: every earlier entry takes its header, name and bytes.
    uint64_t offset = 0;
    // Adds up what Save writes before the new entry: a name of 5 bytes with 10 bytes of data takes
    // 30 + 5 + 10 = 45. Extra fields of a loaded zip do not count, as Save puts none into local
    // headers.
    for (const ZipDirectoryRecord& record : mDirectory)
    {
        const auto found = mFiles.find(record.fileName);
        if (found == mFiles.end())
        {
            CLog::Log("common", LogLevel::Warning,
                      "This file " + record.fileName +
                          " is in the directories entry but not in the data map");
            return false;
        }
        offset += kLocalHeaderSize + record.fileName.size() + found->second.size();
    }
    // The header's offset must fit the directory record's 32-bit field.
    if (offset > kMaxStoredSize)
    {
        CLog::Log("common", LogLevel::Error,
                  "This file " + name + " would lie beyond 4 GiB in the ZipFile");
        return false;
    }

    // The time is taken before anything changes so that a failure leaves no half-added entry.
    const std::optional<std::tm> now = mClock();
    if (!now)
    {
        CLog::Log("internal", LogLevel::Error, "error retrieving localtime ", __FILE_NAME__, ":",
                  __LINE__, " [", __func__, "]");
        return false;
    }

    ZipDirectoryRecord record;
    std::tie(record.lastModTime, record.lastModDate) = ToDosTimeAndDate(*now);
    record.crc32 = Crc32(bytes);
    // The bytes are stored as they are, so both sizes are equal; ReadEntryData insists on that.
    record.compressedSize = static_cast<uint32_t>(bytes.size());
    record.uncompressedSize = record.compressedSize;
    record.localHeaderOffset = static_cast<uint32_t>(offset);
    record.fileName = name;
    // Outside ASCII the flag tells readers that the name is UTF-8; plain names keep the record's
    // defaults.
    if (!IsPlainAscii(name))
    {
        record.flags = kUtf8NameFlag;
        record.versionMadeBy = kUtf8NameMadeBy;
    }

    // The bytes are moved away here, so the CRC and the sizes had to be taken above. The name is
    // known to be new, so emplace does insert.
    mFiles.emplace(name, std::move(bytes));
    mDirectory.push_back(std::move(record));
    return true;
}

// Writes 46 fixed bytes, then name, extra field and comment, in the order of their three lengths.
// Extra field and comment of a loaded record are kept here, unlike in the local header.
void ZipFile::WriteDirectoryRecord(std::ostream& out, const ZipDirectoryRecord& record)
{
    PutU32(out, kCentralHeaderSignature);
    PutU16(out, record.versionMadeBy);
    PutSharedHeaderFields(out, record);
    PutU16(out, static_cast<uint16_t>(record.extraField.size()));
    PutU16(out, static_cast<uint16_t>(record.comment.size()));
    PutU16(out, record.diskNumberStart);
    PutU16(out, record.internalAttributes);
    PutU32(out, record.externalAttributes);
    PutU32(out, record.localHeaderOffset);
    out.write(record.fileName.data(), static_cast<std::streamsize>(record.fileName.size()));
    out.write(record.extraField.data(), static_cast<std::streamsize>(record.extraField.size()));
    out.write(record.comment.data(), static_cast<std::streamsize>(record.comment.size()));
}

// Writes from the start of the stream. Write errors are not reported here but stay in the state of
// the returned stream, which the caller has to test.
std::ostream& ZipFile::Save(std::ostream& out) const
{
    out.seekp(0, std::ios::beg);

    // Offsets are recomputed from what is written here, so a zip read from another tool (whose
    // local headers may carry extra fields) is written back consistent.
    std::vector<ZipDirectoryRecord> written = mDirectory;
    // Counted from the bytes written instead of asking the stream; the additions below must
    // therefore match what is put out.
    uint64_t position = 0;
    for (ZipDirectoryRecord& record : written)
    {
        const auto found = mFiles.find(record.fileName);
        if (found == mFiles.end())
        {
            ZipLog::Fail("ZipFile is corrupted, a directory entry does not exist in datas");
        }
        const std::string& bytes = found->second;
        record.localHeaderOffset = static_cast<uint32_t>(position);

        PutU32(out, kLocalHeaderSignature);
        PutSharedHeaderFields(out, record);
        PutU16(out, 0); // no extra field
        out.write(record.fileName.data(), static_cast<std::streamsize>(record.fileName.size()));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        position += kLocalHeaderSize + record.fileName.size() + bytes.size();
    }

    // The end record needs the directory's offset and length, both known only after the entries
    // and the directory have been written.
    const uint64_t directoryStart = position;
    for (const ZipDirectoryRecord& record : written)
    {
        WriteDirectoryRecord(out, record);
        position += kCentralHeaderSize + record.fileName.size() + record.extraField.size() +
                    record.comment.size();
    }
    const uint64_t directoryEnd = position;

    // The two zeros are disk numbers, the count is given for this disk and for the whole zip, and
    // the last zero is the comment length: the comment of a loaded zip is not kept.
    PutU32(out, kEndRecordSignature);
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, static_cast<uint16_t>(written.size()));
    PutU16(out, static_cast<uint16_t>(written.size()));
    PutU32(out, static_cast<uint32_t>(directoryEnd - directoryStart));
    PutU32(out, static_cast<uint32_t>(directoryStart));
    PutU16(out, 0);
    return out;
}

// Reads from the stream's current position and leaves it just behind the record, so repeated calls
// walk the directory.
ZipDirectoryRecord ZipFile::ReadDirectoryRecord(std::istream& in)
{
    BoundedReader reader(in);
    const uint32_t signature = reader.U32();
    if (signature != kCentralHeaderSignature)
    {
        ZipLog::Fail("incorrect file format, signature of dir central in zip file is " +
                     DescribeSignature(signature));
    }
    ZipDirectoryRecord record;
    record.versionMadeBy = reader.U16();
    record.versionNeeded = reader.U16();
    record.flags = reader.U16();
    record.compressionMethod = reader.U16();
    record.lastModTime = reader.U16();
    record.lastModDate = reader.U16();
    record.crc32 = reader.U32();
    record.compressedSize = reader.U32();
    record.uncompressedSize = reader.U32();
    // The three lengths stand together before the fixed fields end, so they are kept until name,
    // extra field and comment follow.
    const uint16_t nameLength = reader.U16();
    const uint16_t extraLength = reader.U16();
    const uint16_t commentLength = reader.U16();
    record.diskNumberStart = reader.U16();
    record.internalAttributes = reader.U16();
    record.externalAttributes = reader.U32();
    record.localHeaderOffset = reader.U32();
    record.fileName = reader.Bytes(nameLength);
    record.extraField = reader.Bytes(extraLength);
    record.comment = reader.Bytes(commentLength);
    return record;
}

// Finds the local header through the record's offset, compares it with the record, and returns the
// bytes only when their CRC matches.
std::string ZipFile::ReadEntryData(const ZipDirectoryRecord& record, std::istream& in)
{
    BoundedReader reader(in);
    reader.Seek(record.localHeaderOffset);
    const uint32_t signature = reader.U32();
    if (signature != kLocalHeaderSignature)
    {
        ZipLog::Fail("incorrect file format, signature of local header in zip file is " +
                     DescribeSignature(signature));
    }
    reader.Skip(2); // version needed
    const uint16_t flags = reader.U16();
    const uint16_t method = reader.U16();
    reader.Skip(4); // time and date
    const uint32_t crc = reader.U32();
    const uint32_t compressedSize = reader.U32();
    const uint32_t uncompressedSize = reader.U32();
    const uint16_t nameLength = reader.U16();
    const uint16_t extraLength = reader.U16();
    const std::string name = reader.Bytes(nameLength);
    reader.Skip(extraLength);

    // Extra fields are not compared, since they may differ between the two headers. A zip that
    // leaves CRC and sizes at zero locally and gives them after the data is refused here.
    if (crc != record.crc32 || compressedSize != record.compressedSize ||
        uncompressedSize != record.uncompressedSize || method != record.compressionMethod ||
        name != record.fileName)
    {
        std::ostringstream report;
        report << "incorrect local header always <local value>[<directory value>]\n"
               << std::string(284, ' ')
               << "crc32, compressedsize, uncompressed, compressmethod, filename \n"
               << crc << "[" << record.crc32 << "]\n"
               << compressedSize << "[" << record.compressedSize << "]\n"
               << uncompressedSize << "[" << record.uncompressedSize << "]\n"
               << method << "[" << record.compressionMethod << "]\n"
               << name << "[" << record.fileName << "]\n";
        ZipLog::Fail(report.str());
    }
    // Method 0 means stored, where the two sizes have to agree.
    if (method != 0 || compressedSize != uncompressedSize)
    {
        ZipLog::Fail("the entry " + record.fileName + " is compressed (method " +
                     std::to_string(method) + "); only stored entries can be read");
    }
    // Save writes the directory's flags into the local header: both are checked, so a zip
    // accepted here is accepted again once saved.
    if (((flags | record.flags) & 0x0001) != 0)
    {
        ZipLog::Fail("the entry " + record.fileName + " is encrypted and cannot be read");
    }

    std::string bytes = reader.Bytes(compressedSize);
    // Computed over the bytes actually read; the headers agreeing with each other says nothing
    // about the data.
    const uint32_t actual = Crc32(bytes);
    if (actual != record.crc32)
    {
        ZipLog::Fail("the entry " + record.fileName + " is damaged: CRC-32 " +
                     std::to_string(actual) + " instead of " + std::to_string(record.crc32));
    }
    return bytes;
}

// Walks the file once to find and count the directory records, then reads them and their entries
// into local containers. The members are replaced at the very end, so a failure on the way leaves
// the earlier content.
void ZipFile::Load(std::istream& in)
{
    in.clear();
    in.seekg(0, std::ios::beg);
    BoundedReader reader(in);

    // The size test comes first because U32 fails on a shorter stream. A saved zip without entries
    // is just an end record, so it takes this branch too and loads as empty.
    if (reader.Size() < 4 || reader.U32() != kLocalHeaderSignature)
    {
        CLog::Log("common", LogLevel::Warning, "there is no data in this zip, or it is corrupted");
        mFiles.clear();
        mDirectory.clear();
        return;
    }

    // Walk the local headers to find where the central directory begins.
    uint32_t signature = kLocalHeaderSignature;
    while (signature == kLocalHeaderSignature)
    {
        // Passes version, flags, method, time, date and CRC (2 + 2 + 2 + 2 + 2 + 4); the skip of 4
        // below passes the uncompressed size.
        reader.Skip(14);
        const uint32_t compressedSize = reader.U32();
        reader.Skip(4);
        const uint16_t nameLength = reader.U16();
        const uint16_t extraLength = reader.U16();
        // Added in 64 bits: a compressed size near 4 GiB plus the two lengths would wrap round in
        // 32.
        reader.Skip(uint64_t{nameLength} + extraLength + compressedSize);
        signature = reader.U32();
    }
    const uint64_t directoryPosition = reader.Position(); // just after the first signature

    uint64_t headersWalked = 0;
    while (signature == kCentralHeaderSignature)
    {
        // The name length lies at offset 28, 4 bytes of signature and 24 more. After the three
        // lengths, 12 bytes complete the fixed 46.
        reader.Skip(24);
        const uint16_t nameLength = reader.U16();
        const uint16_t extraLength = reader.U16();
        const uint16_t commentLength = reader.U16();
        reader.Skip(12 + uint64_t{nameLength} + extraLength + commentLength);
        signature = reader.U32();
        ++headersWalked;
    }

    // The directory walk stops at the first other signature, which has to be the end record's.
    if (signature != kEndRecordSignature)
    {
        ZipLog::Fail("incorrect file format, signature of end dir central in zip file is " +
                     DescribeSignature(signature));
    }
    const uint16_t diskNumber = reader.U16();
    const uint16_t directoryDisk = reader.U16();
    if (diskNumber != 0 || directoryDisk != 0)
    {
        ZipLog::Fail("We dont support more than one disk, this disk id is " +
                     std::to_string(diskNumber) + "the central dir records start on disk " +
                     std::to_string(directoryDisk));
    }
    const uint16_t recordsOnDisk = reader.U16();
    const uint16_t recordsTotal = reader.U16();
    if (recordsOnDisk != recordsTotal)
    {
        ZipLog::Fail("We dont support more than one disk, this disk id is ");
    }
    reader.U32(); // size of the central directory
    const uint32_t directoryOffset = reader.U32();
    reader.Skip(reader.U16()); // the zip comment: an end record cut short is refused
    // The walked position lies behind the first signature, hence the 4. A difference is only
    // logged, and the walked position is used below.
    if (directoryPosition != uint64_t{directoryOffset} + 4)
    {
        CLog::Log("common", LogLevel::Error,
                  "the position of the central directory computed by parsing the file and the "
                  "one using the end central dir are different");
    }
    // Keeps the count within the records actually seen before space is reserved for it.
    if (recordsTotal > headersWalked)
    {
        ZipLog::Fail("the end record of the zip announces " + std::to_string(recordsTotal) +
                     " entries but its central directory holds " + std::to_string(headersWalked));
    }

    std::vector<ZipDirectoryRecord> directory;
    directory.reserve(recordsTotal);
    // Steps back over the signature already read. The outer reader is not used after this, as
    // ReadDirectoryRecord moves the stream through a reader of its own.
    reader.Seek(directoryPosition - 4);
    for (uint16_t i = 0; i < recordsTotal; ++i)
    {
        directory.push_back(ReadDirectoryRecord(in));
    }

    // A name given twice would keep one entry's bytes under two records, and Save would then
    // write the second record's sizes and CRC over the first entry's bytes: refused, as the
    // extractor refuses it.
    std::map<std::string, std::string> files;
    // Runs after the directory has been read, because ReadEntryData seeks to the local headers and
    // would disturb the walk from record to record.
    for (const ZipDirectoryRecord& record : directory)
    {
        std::string bytes = ReadEntryData(record, in);
        if (!files.emplace(record.fileName, std::move(bytes)).second)
        {
            ZipLog::Fail("the zip's directory names the entry " + record.fileName + " twice");
        }
    }

    // Both are replaced together, which keeps a record and its bytes paired for FindEntry, AddFile
    // and Save.
    mFiles = std::move(files);
    mDirectory = std::move(directory);
}

} // namespace Kestavo::zip
