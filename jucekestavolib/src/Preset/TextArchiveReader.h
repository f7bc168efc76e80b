#pragma once

#include "Preset/ArchiveClass.h"

#include <array>
#include <cstdint>
#include <istream>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** Bounded reader of the text archive layout of library versions up to 10.

    Numbers are parsed in the C locale whatever the stream's locale; a text's length is never
    trusted for an allocation: on a seekable stream a length beyond the bytes left fails at once,
    and on any stream the bytes are taken in chunks as they arrive, so a damaged length ends in an
    error rather than in a large allocation. Collection counts
    are returned as read; callers add elements one by one as they are read, never reserving.

    Every failure throws ArchiveException: "invalid signature", "unsupported version" (library
    version above 10) or "input stream error" (failed stream, end of input, a token that is not
    a number of the expected range).
    @thread any (one reader belongs to one thread) */
class TextArchiveReader
{
public:
    static constexpr unsigned kMaxLibraryVersion = 10;

    /** Reads and checks the header. */
    explicit TextArchiveReader(std::istream& in);

    TextArchiveReader(const TextArchiveReader&) = delete;
    TextArchiveReader& operator=(const TextArchiveReader&) = delete;

    unsigned GetLibraryVersion() const noexcept { return mLibraryVersion; }

    std::uint64_t ReadUnsigned(std::uint64_t maxValue = UINT64_MAX);
    std::int64_t ReadSigned(std::int64_t minValue, std::int64_t maxValue);

    std::int32_t ReadInt32() { return static_cast<std::int32_t>(ReadSigned(INT32_MIN, INT32_MAX)); }

    std::uint8_t ReadUInt8() { return static_cast<std::uint8_t>(ReadUnsigned(UINT8_MAX)); }

    bool ReadBool() { return ReadUnsigned(1) != 0; }

    float ReadFloat();
    std::string ReadText();

    /** Reads tracking level and class version before the first object of a class and returns the
        class version in effect for every object of that class in this archive. */
    unsigned ReadClassInfo(ArchiveClass archiveClass);

    /** Reads a collection's element count and, from library version 4 on, its item version. */
    std::uint64_t ReadCollectionHeader();

private:
    static constexpr std::uint64_t kUnknownSize = UINT64_MAX;

    /** Learns how many bytes a seekable stream holds from its current position. */
    void MeasureInput();
    std::string ReadNumberToken(bool allowFloat);
    [[noreturn]] static void Fail();

    std::istream& mIn;
    unsigned mLibraryVersion = 0;
    /** Bytes the stream holds from where the archive starts; kUnknownSize for a pipe. */
    std::uint64_t mInputSize = kUnknownSize;
    std::uint64_t mConsumed = 0;
    std::array<bool, static_cast<std::size_t>(ArchiveClass::Count)> mClassSeen{};
    std::array<unsigned, static_cast<std::size_t>(ArchiveClass::Count)> mClassVersion{};
};
} // namespace Kestavo::JuceKestavoLib
