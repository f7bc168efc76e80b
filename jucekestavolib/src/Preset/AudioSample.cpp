/*
 * Converts an AudioSample to and from the portable binary archive form and finds the folder of an
 * instrument's samples. Writing and reading follow one field order: signature, library version,
 * flags, tracking, class version, raw path bytes, path length, kind, folder index.
 * SerializeAudioSample emits it through PutPortable; DeserializeAudioSample walks it with a
 * PortableReader that throws ArchiveException, which is caught and logged there. Any change to the
 * order or to an integer's width must be made on both sides, or stored records stop loading. The
 * folder search is independent of the archive code and depends on Resources for the data root.
 */
#include "Preset/AudioSample.h"

#include "CLog.h"
#include "PathTools.h"
#include "Preset/ArchiveClass.h"
#include "Preset/ArchiveException.h"
#include "Resources.h"

#include <algorithm>
#include <cstring>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Both the version written and the highest one accepted when reading.
constexpr std::uint8_t kLibraryVersion = 10;
/** Flags byte bit of an archive whose integers are big-endian. */
constexpr std::uint8_t kBigEndianFlag = 0x40;

// Writes a signed size byte, then the magnitude's bytes, lowest first; the size's sign carries the
// value's sign. So 0 is the single byte 00, 22 is 01 16, -1 is FF 01 and 300 is 02 2C 01.
void PutPortable(std::string& out, std::int64_t value)
{
    if (value == 0)
    {
        out.push_back('\0');
        return;
    }
    // Negating in unsigned arithmetic keeps the lowest 64-bit value defined, where a signed
    // negation would overflow.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char bytes[8];
    int size = 0;
    while (magnitude != 0)
    {
        bytes[size++] = static_cast<char>(magnitude & 0xFF);
        magnitude >>= 8;
    }
    out.push_back(static_cast<char>(value < 0 ? -size : size));
    out.append(bytes, static_cast<std::size_t>(size));
}

/** Reads the portable binary form byte by byte, never past the end of the input. */
class PortableReader
{
public:
    explicit PortableReader(std::string_view bytes)
        : mBytes(bytes)
    {
    }

    // All reading goes through here, so this one bound check covers every field.
    std::uint8_t Byte()
    {
        if (mPos >= mBytes.size())
            throw ArchiveException(ArchiveException::Code::InputStreamError);
        return static_cast<std::uint8_t>(mBytes[mPos++]);
    }

    void SetBigEndian(bool bigEndian) { mBigEndian = bigEndian; }

    /** A portable integer of at most `maxSize` bytes; negative sizes give negative values. */
    std::int64_t Integer(int maxSize)
    {
        // The signed cast turns FF into -1, meaning one byte of magnitude and a negative value.
        const auto sizeByte = static_cast<std::int8_t>(Byte());
        if (sizeByte == 0)
            return 0;
        const bool negative = sizeByte < 0;
        const int size = negative ? -sizeByte : sizeByte;
        // Checked before any magnitude byte is read. Callers pass at most 8, which also keeps the
        // shifts below within 64 bits.
        if (size > maxSize)
            throw ArchiveException(ArchiveException::Code::IntegerSizeError);
        std::uint64_t magnitude = 0;
        for (int i = 0; i < size; ++i)
        {
            const std::uint64_t byte = Byte();
            // The bytes 01 2C give 300 in big-endian order; little-endian input holds the same
            // number as 2C 01.
            if (mBigEndian)
                magnitude = (magnitude << 8) | byte;
            else
                magnitude |= byte << (8 * i);
        }
        return negative ? static_cast<std::int64_t>(0 - magnitude)
                        : static_cast<std::int64_t>(magnitude);
    }

private:
    // Not owned: the input must outlive the reader.
    std::string_view mBytes;
    std::size_t mPos = 0;
    bool mBigEndian = false;
};

// Fills the sample in place, so fields read before an exception keep their values and later ones
// keep their defaults.
void ReadRecord(PortableReader& reader, AudioSample& sample)
{
    if (reader.Integer(8) != static_cast<std::int64_t>(kArchiveSignature.size()))
        throw ArchiveException(ArchiveException::Code::InvalidSignature);
    for (const char expected : kArchiveSignature)
        if (reader.Byte() != static_cast<std::uint8_t>(expected))
            throw ArchiveException(ArchiveException::Code::InvalidSignature);
    const std::int64_t libraryVersion = reader.Integer(2);
    if (libraryVersion > kLibraryVersion)
        throw ArchiveException(ArchiveException::Code::UnsupportedVersion);
    // The byte order is known only from here on; the integers before it are read as little-endian.
    reader.SetBigEndian((reader.Byte() & kBigEndianFlag) != 0);
    const bool tracked = reader.Integer(1) != 0;
    reader.Integer(4); // class version: every version is read in the layout of version 0
    if (tracked)
    {
        // A class saved with tracking on carries the object's identifier before its fields.
        reader.Integer(4);
    }
    for (std::size_t i = 0; i < AudioSample::kPathBytes; ++i)
        sample.path[i] = static_cast<char>(reader.Byte());
    // A negative length becomes a huge unsigned number here, which CutToText later lowers to the
    // real text length.
    sample.pathLength = static_cast<std::uint64_t>(reader.Integer(8));
    sample.kind = static_cast<std::int32_t>(reader.Integer(4));
    sample.folderIndex = static_cast<std::int32_t>(reader.Integer(4));
}

/** A record from outside may lack the NUL or claim a longer text: cut it to the text before the
    first NUL, at most 255 bytes, so no reader looks past the path bytes. */
void CutToText(AudioSample& sample)
{
    // Searching only the first 255 bytes leaves room for a NUL even when the input has none.
    // Clearing the tail matters because operator== compares all path bytes. A stored length
    // shorter than the text is left as it is.
    const std::size_t text = strnlen(sample.path, AudioSample::kPathBytes - 1);
    std::fill(sample.path + text, sample.path + AudioSample::kPathBytes, '\0');
    if (sample.pathLength > text)
        sample.pathLength = text;
}

// A status error, such as a denied lookup, counts as not existing.
bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && status.type() != std::filesystem::file_type::not_found;
}

bool IsUsableFolder(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || status.type() == std::filesystem::file_type::not_found)
        return false;
    if (status.permissions() == std::filesystem::perms::none)
        return false;
    // On failure is_empty returns false, so the error is tested after it to keep an unreadable
    // folder from passing as filled.
    return !std::filesystem::is_empty(path, error) && !error;
}
} // namespace

void AudioSample::SetPath(std::string_view text)
{
    // Clears the remains of a longer earlier path, which would otherwise break equality and end up
    // in the archive. The text must not point into this same path, since it is wiped before the
    // copy.
    std::fill(std::begin(path), std::end(path), '\0');
    const std::size_t copied = std::min(text.size(), kPathBytes - 1);
    std::copy_n(text.data(), copied, path);
    pathLength = copied;
}

std::string_view AudioSample::GetPath() const
{
    // Measured from the bytes rather than from pathLength, and bounded, so a missing NUL cannot
    // carry it past the array.
    return std::string_view(path, strnlen(path, kPathBytes - 1));
}

bool AudioSample::operator==(const AudioSample& other) const
{
    return std::equal(std::begin(path), std::end(path), std::begin(other.path)) &&
           pathLength == other.pathLength && kind == other.kind && folderIndex == other.folderIndex;
}

std::string SerializeAudioSample(const AudioSample& sample)
{
    std::string out;
    // With a path length up to 255 the record takes at most 297 bytes, so the string needs no
    // second allocation.
    out.reserve(300);
    PutPortable(out, static_cast<std::int64_t>(kArchiveSignature.size()));
    out.append(kArchiveSignature);
    PutPortable(out, kLibraryVersion);
    // Zero leaves the big-endian bit clear, matching the byte order PutPortable writes.
    out.push_back('\0'); // flags
    PutPortable(out, 0); // tracking
    PutPortable(out, 0); // class version
    out.append(sample.path, AudioSample::kPathBytes);
    PutPortable(out, static_cast<std::int64_t>(sample.pathLength));
    PutPortable(out, sample.kind);
    PutPortable(out, sample.folderIndex);
    return out;
}

AudioSample DeserializeAudioSample(std::string_view bytes)
{
    AudioSample sample;
    // A leading zero would be a signature length of 0, which no archive has; such input gives the
    // empty record without a log line.
    if (bytes.empty() || bytes.front() == '\0')
        return sample;
    try
    {
        PortableReader reader(bytes);
        ReadRecord(reader, sample);
    }
    catch (const ArchiveException& error)
    {
        CLog::Log("parameters", LogLevel::Error,
                  "[AudioSample]: Unable to deserialize audio sample data, boost exception: ",
                  error.what());
    }
    catch (const std::exception& error)
    {
        CLog::Log(
            "parameters", LogLevel::Error,
            "[AudioSample]: Unable to deserialize audio sample data with error : ", error.what());
    }
    catch (...)
    {
        CLog::Log("parameters", LogLevel::Error,
                  "[AudioSample]: Unable to deserialize audio sample data");
    }
    // Runs after a failed read too, since a partly filled path may lack its NUL.
    CutToText(sample);
    return sample;
}

std::filesystem::path GetUserSamplesFolder(const std::string& instrumentName)
{
    const std::filesystem::path moduleRoot =
        GetFolderOfPath(GetFolderOfPath(GetFolderOfPath(GetDyLibFullPath())));
    const std::string& dataRoot = Resources::GetInstance().GetProgramDataPath();
    std::filesystem::path result =
        std::filesystem::path(dataRoot) / "Kestavo" / "Samples" / instrumentName;
    // The data root folder wins when it has content. The module's folder replaces it only if it
    // exists, so the result can still be a missing or empty data root folder, and callers must be
    // ready for that.
    if (!moduleRoot.empty() && Exists(moduleRoot) && !IsUsableFolder(result))
    {
        const std::filesystem::path second = moduleRoot / "data" / "sample" / instrumentName;
        if (Exists(second))
            result = second;
    }
    if (Exists(result))
        CLog::Log("description", LogLevel::Info, "[CONF] Samples located on ", result.string());
    else
        CLog::Log("description", LogLevel::Info, "[CONF] No samples folder defined.");
    return result;
}
} // namespace Kestavo::JuceKestavoLib
