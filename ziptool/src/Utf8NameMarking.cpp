/*
 * Patches the UTF-8 flag into the headers of a finished zip without rewriting the rest.
 * MarkUtf8Names loads the whole file into memory, finds the end record, then walks the central
 * directory and pairs each record with its local header, collecting the offsets to change. The
 * file is opened for writing only after that walk has succeeded.
 */
#include "Utf8NameMarking.h"

#include "ZipFile.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace Kestavo::zip
{
namespace
{
// Little-endian, whatever the host. The casts keep a byte such as 0xE9 from being sign-extended
// where char is signed. The caller makes sure that both bytes exist.
uint16_t U16(const std::string& bytes, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                                 (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

uint32_t U32(const std::string& bytes, size_t at)
{
    return static_cast<uint32_t>(U16(bytes, at)) |
           (static_cast<uint32_t>(U16(bytes, at + 2)) << 16);
}

/** The offset of the end record: the last signature whose comment runs exactly to the end. */
bool FindEndRecord(const std::string& bytes, size_t& at)
{
    if (bytes.size() < ZipFile::kEndRecordSize)
        return false;
    // The comment length has 16 bits, which limits how far back the record can start: with its 22
    // fixed bytes, a file of 100000 bytes is searched from 99978 down to 34443.
    const size_t lowest = bytes.size() > ZipFile::kEndRecordSize + 0xFFFF
                              ? bytes.size() - ZipFile::kEndRecordSize - 0xFFFF
                              : 0;
    for (size_t candidate = bytes.size() - ZipFile::kEndRecordSize;; --candidate)
    {
        // The length test rejects signature bytes that merely occur inside a comment or an entry's
        // data.
        if (U32(bytes, candidate) == ZipFile::kEndRecordSignature &&
            candidate + ZipFile::kEndRecordSize + U16(bytes, candidate + 20) == bytes.size())
        {
            at = candidate;
            return true;
        }
        // Tested at the end of the turn because the unsigned candidate would wrap round below 0.
        if (candidate == lowest)
            return false;
    }
}
} // namespace

bool MarkUtf8Names(const std::filesystem::path& zipPath, std::string& error)
{
    std::string bytes;
    {
        std::ifstream in(zipPath, std::ios::binary);
        if (!in)
        {
            error = "cannot read the archive";
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad())
        {
            error = "cannot read the archive";
            return false;
        }
    }
    size_t end = 0;
    if (!FindEndRecord(bytes, end))
    {
        error = "no end record";
        return false;
    }
    const uint16_t count = U16(bytes, end + 10);
    const uint32_t directoryOffset = U32(bytes, end + 16);
    // Offsets 4 and 6 hold the disk numbers; a field full of ones means that the real value is in
    // a zip64 record.
    if (U16(bytes, end + 4) != 0 || U16(bytes, end + 6) != 0 || count == 0xFFFF ||
        directoryOffset == 0xFFFFFFFF || directoryOffset > end)
    {
        error = "a zip of several disks or with zip64 records";
        return false;
    }

    // Offsets of the flag fields and host bytes to set, all found before any is written.
    std::vector<size_t> flags;
    std::vector<size_t> hosts;
    size_t at = directoryOffset;
    for (uint16_t entry = 0; entry < count; ++entry)
    {
        if (at + ZipFile::kCentralHeaderSize > end ||
            U32(bytes, at) != ZipFile::kCentralHeaderSignature)
        {
            error = "a damaged central directory";
            return false;
        }
        const size_t nameLength = U16(bytes, at + 28);
        const size_t recordEnd = at + ZipFile::kCentralHeaderSize + nameLength +
                                 U16(bytes, at + 30) + U16(bytes, at + 32);
        const size_t local = U32(bytes, at + 42);
        // The range tests come first, as the reads at the local offset rely on them. Equal names
        // show that the offset leads to this entry's own header.
        if (recordEnd > end || local + ZipFile::kLocalHeaderSize + nameLength > directoryOffset ||
            U32(bytes, local) != ZipFile::kLocalHeaderSignature ||
            U16(bytes, local + 26) != nameLength ||
            bytes.compare(local + ZipFile::kLocalHeaderSize, nameLength, bytes,
                          at + ZipFile::kCentralHeaderSize, nameLength) != 0)
        {
            error = "an entry whose local header does not match its directory record";
            return false;
        }
        if (!ZipFile::IsPlainAscii(
                std::string_view(bytes).substr(at + ZipFile::kCentralHeaderSize, nameLength)))
        {
            // The central header has a "made by" field that the local one lacks, so its flags lie
            // two bytes further on.
            flags.push_back(at + 8);
            flags.push_back(local + 6);
            // Debian's unzip reads an MS-DOS host's (0) names in code page 437 whatever the
            // flag; NTFS (10) has the same attributes.
            if (static_cast<uint8_t>(bytes[at + 5]) == 0)
                hosts.push_back(at + 5);
        }
        at = recordEnd;
    }
    if (flags.empty())
        return true;

    // Opened for reading as well, because opening for output alone would empty the file.
    std::fstream out(zipPath, std::ios::binary | std::ios::in | std::ios::out);
    for (const size_t field : flags)
    {
        // The other flag bits are kept: 0x0002 becomes 0x0802, written as the bytes 02 08.
        const uint16_t value = U16(bytes, field) | ZipFile::kUtf8NameFlag;
        const char written[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
        out.seekp(static_cast<std::streamoff>(field));
        out.write(written, 2);
    }
    for (const size_t host : hosts)
    {
        out.seekp(static_cast<std::streamoff>(host));
        // The host is the high byte of the little-endian "made by" field at offset 4, hence offset
        // 5; the version in the low byte stays.
        out.put(static_cast<char>(ZipFile::kUtf8NameMadeBy >> 8));
    }
    // A failed open, seek or write stays in the stream's state, so one test after the flush covers
    // them together.
    out.flush();
    if (!out)
    {
        error = "cannot write the archive";
        return false;
    }
    return true;
}
} // namespace Kestavo::zip
