/*
 * Writes presets to the host's stream as an archive and reads them back, also from a VST 2 bank or
 * from behind foreign leading bytes. ReadHostState leads the reading: it tries ReadVst2Bank first,
 * then a plain archive at the same position, and last a search for the state header. The steps
 * share one stream position, so each attempt that is to be followed by another has to start from
 * the remembered place. Sizes are checked against the stream's length and kMaxStateBytes before
 * memory is reserved.
 */
#include "VST3/StateStream.h"

#include "CLog.h"

#include <array>
#include <cstring>
#include <sstream>
#include <string_view>

namespace Kestavo::ZuzevuvEda::StateStream
{
namespace
{
using Steinberg::IBStream;
using Steinberg::int32;
using Steinberg::int64;
using Steinberg::kResultOk;
using Steinberg::tresult;

// A VST 2 bank: "CcnK", size, kind, version, plug-in id, plug-in version, program count, then
// 128 bytes (current program and reserved bytes); an opaque bank's chunk size and bytes follow.
constexpr int64 kBankHeaderBytes = 156;
// Upper bound for the header length that a "VstW" wrapper declares; a larger value means the bytes
// are not taken for a bank.
constexpr int64 kWrapperHeaderLimit = 1024;

bool Tell(IBStream& stream, int64& position)
{
    return stream.tell(&position) == kResultOk;
}

bool Seek(IBStream& stream, int64 position)
{
    int64 result = 0;
    return stream.seek(position, IBStream::kIBSeekSet, &result) == kResultOk;
}

/** Bytes from the position to the end, or -1 when the stream cannot say. */
int64 Remaining(IBStream& stream)
{
    int64 position = 0;
    int64 end = 0;
    // The order matters: remember the position, go to the end to learn the length, then go back.
    // Callers continue reading from where they were.
    if (!Tell(stream, position) || stream.seek(0, IBStream::kIBSeekEnd, &end) != kResultOk ||
        !Seek(stream, position))
    {
        return -1;
    }
    return end >= position ? end - position : -1;
}

bool ReadExactly(IBStream& stream, void* buffer, int32 count)
{
    int32 got = 0;
    // A short read counts as a failure even when the stream reports success.
    return stream.read(buffer, count, &got) == kResultOk && got == count;
}

bool ReadBigEndian(IBStream& stream, uint32_t& value)
{
    std::array<unsigned char, 4> bytes{};
    if (!ReadExactly(stream, bytes.data(), 4))
    {
        return false;
    }
    // Each byte is widened before the shift, so a first byte of 0x80 or more does not overflow a
    // signed int. The bytes 00 00 01 00 give 256. On a failed read, value is left unchanged.
    value = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
            uint32_t{bytes[3]};
    return true;
}

bool ReadTag(IBStream& stream, std::string_view& tag, std::array<char, 4>& storage)
{
    if (!ReadExactly(stream, storage.data(), 4))
    {
        return false;
    }
    // The tag is only a view into storage, so storage must outlive it, and reading the next tag
    // into the same array changes it.
    tag = std::string_view(storage.data(), 4);
    return true;
}

BankResult Refuse(const char* why)
{
    CLog::Log("state", LogLevel::Error, "VST2 bank refused: ", why);
    return BankResult::Refused;
}
} // namespace

void WriteStateToStream(IBStream& stream, JuceKestavoLib::PresetData& preset)
{
    std::ostringstream text;
    preset.SaveToArchiveStream(text);
    const std::string bytes = text.str();
    int32 written = 0;
    // The SDK's write takes a non-const pointer, hence the cast. A failed or partial write is only
    // logged; the caller gets no result.
    const tresult result =
        stream.write(const_cast<char*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
    if (result != kResultOk || written != static_cast<int32>(bytes.size()))
    {
        CLog::Log("preset", LogLevel::Error, "error while writing in IBstream");
    }
}

bool ReadRest(IBStream& stream, std::string& bytes)
{
    const int64 count = Remaining(stream);
    // The length is checked before the string is sized, so an unknown length (-1) or an oversized
    // stream costs no memory.
    if (count < 0 || count > kMaxStateBytes)
    {
        CLog::Log("preset", LogLevel::Error, "state of ", count,
                  " bytes refused: the stream's length is unknown or above ", kMaxStateBytes);
        return false;
    }
    bytes.assign(static_cast<size_t>(count), '\0');
    int32 got = 0;
    if (count > 0 &&
        (stream.read(bytes.data(), static_cast<int32>(count), &got) != kResultOk || got != count))
    {
        CLog::Log("preset", LogLevel::Error, "error while reading in IBstream");
    }
    return true;
}

JuceKestavoLib::PresetData ReadStateFromStream(IBStream& stream)
{
    std::string bytes;
    if (!ReadRest(stream, bytes))
    {
        // ReadHostState catches this together with errors from loading the archive and decides
        // there whether to search further.
        throw std::runtime_error("state too large to read");
    }
    std::istringstream text(bytes);
    JuceKestavoLib::PresetData preset;
    preset.LoadFromArchiveStream(text);
    return preset;
}

bool IsStateHeaderAtPosition(IBStream& stream)
{
    int64 position = 0;
    if (!Tell(stream, position))
    {
        return false;
    }
    const int64 remaining = Remaining(stream);
    bool found = false;
    // Strictly greater: a header with nothing behind it does not count as a state.
    if (remaining > static_cast<int64>(kStateHeaderSize))
    {
        std::array<char, kStateHeaderSize> header{};
        found = ReadExactly(stream, header.data(), static_cast<int32>(kStateHeaderSize)) &&
                std::memcmp(header.data(), kStateHeader, kStateHeaderSize) == 0;
    }
    // This is only a look ahead, so the position is restored whether or not the header matched.
    Seek(stream, position);
    return found;
}

void SeekToStateHeader(IBStream& stream)
{
    int64 position = 0;
    if (!Tell(stream, position))
    {
        return;
    }
    std::string bytes;
    if (!ReadRest(stream, bytes))
    {
        Seek(stream, position);
        return;
    }
    const std::string_view text(bytes);
    const std::string_view header(kStateHeader, kStateHeaderSize);
    const size_t first = text.find(header);
    size_t offset = 0;
    if (first == std::string_view::npos)
    {
        CLog::Log("preset", LogLevel::Error, "No VST3 State found in IBstream");
    }
    else
    {
        // When the header occurs twice, the second one is used. With headers at offsets 0 and 300
        // the stream ends up 300 bytes further on; with a single header, at that one.
        const size_t second = text.find(header, first + 1);
        offset = second == std::string_view::npos ? first : second;
    }
    // ReadRest has moved the stream, so the target is counted from the remembered position.
    // Without any header the offset is 0 and the stream is back where it began.
    Seek(stream, position + static_cast<int64>(offset));
}

BankResult ReadVst2Bank(IBStream& stream, std::string& chunk)
{
    int64 start = 0;
    if (!Tell(stream, start))
    {
        return BankResult::NotABank;
    }
    const int64 total = Remaining(stream);
    // Used while the bytes may still be something else: it rewinds so that the caller can read
    // them as a state. The other results leave the stream where reading stopped.
    const auto notABank = [&]
    {
        Seek(stream, start);
        return BankResult::NotABank;
    };

    std::array<char, 4> storage{};
    std::string_view tag;
    if (!ReadTag(stream, tag, storage))
    {
        return notABank();
    }
    int64 consumed = 4;
    if (tag == "VstW")
    {
        uint32_t headerSize = 0;
        // The 8 bytes are the wrapper's tag and its size field. The limit also keeps the skip
        // below small.
        if (!ReadBigEndian(stream, headerSize) || headerSize > kWrapperHeaderLimit ||
            static_cast<int64>(headerSize) + 8 > total)
        {
            return notABank();
        }
        int64 ignored = 0;
        if (stream.seek(headerSize, IBStream::kIBSeekCur, &ignored) != kResultOk ||
            !ReadTag(stream, tag, storage))
        {
            return notABank();
        }
        // Wrapper tag and size field, the header, then the inner tag just read. A header of 8
        // bytes gives 20.
        consumed = 8 + static_cast<int64>(headerSize) + 4;
    }
    if (tag != "CcnK")
    {
        return notABank();
    }
    uint32_t byteSize = 0;
    std::array<char, 4> kindStorage{};
    std::string_view kind;
    if (!ReadBigEndian(stream, byteSize) || !ReadTag(stream, kind, kindStorage) ||
        (kind != "FBCh" && kind != "FxBk"))
    {
        return notABank();
    }
    consumed += 8;
    // From here on the bytes are a bank: wrong sizes refuse it rather than read it as a state.
    const int64 afterSizeField = total - consumed;
    // byteSize counts from behind its own field and so includes the 4-byte kind, which consumed
    // already covers; that is the + 4. In a plain bank of 1000 bytes, consumed is 12 and byteSize
    // may be at most 992. The lower bound is 156 - 8 = 148, the rest of the fixed header.
    if (static_cast<int64>(byteSize) > afterSizeField + 4 || byteSize < kBankHeaderBytes - 8)
    {
        return Refuse("its size is beyond the stream's end");
    }
    if (kind == "FxBk")
    {
        return BankResult::Empty; // parameter programs, no chunk
    }
    int64 ignored = 0;
    // consumed - 12 is the offset of the "CcnK" tag, as tag, size and kind take 12 bytes. A plain
    // bank has its chunk size at 156; behind a wrapper with an 8-byte header the tag is at 16 and
    // the chunk size at 172.
    if (stream.seek(start + consumed - 12 + kBankHeaderBytes, IBStream::kIBSeekSet, &ignored) !=
        kResultOk)
    {
        return Refuse("its header is cut short");
    }
    uint32_t chunkSize = 0;
    if (!ReadBigEndian(stream, chunkSize))
    {
        return Refuse("its chunk size is missing");
    }
    const int64 chunkStart = start + consumed - 12 + kBankHeaderBytes + 4;
    // start + total is the stream's end. In a plain bank of 1000 bytes the chunk starts at 160, so
    // it may hold at most 840 bytes.
    if (static_cast<int64>(chunkSize) > start + total - chunkStart ||
        static_cast<int64>(chunkSize) > kMaxStateBytes)
    {
        return Refuse("its chunk size is beyond the stream's end");
    }
    if (chunkSize == 0)
    {
        return BankResult::Empty;
    }
    chunk.assign(chunkSize, '\0');
    if (!ReadExactly(stream, chunk.data(), static_cast<int32>(chunkSize)))
    {
        return Refuse("its chunk could not be read");
    }
    return BankResult::Chunk;
}

bool ReadHostState(IBStream& stream, JuceKestavoLib::PresetData& preset)
{
    int64 start = 0;
    Tell(stream, start);
    // Reading goes into a local preset that is moved out at the end, so the caller's preset stays
    // unchanged on false or on an exception.
    JuceKestavoLib::PresetData read;
    std::string chunk;
    switch (ReadVst2Bank(stream, chunk))
    {
        case BankResult::Chunk:
        {
            std::istringstream text(chunk);
            read.LoadFromArchiveStream(text);
            break;
        }
        case BankResult::Empty:
        case BankResult::Refused:
            return false;
        case BankResult::NotABank:
            Seek(stream, start);
            try
            {
                read = ReadStateFromStream(stream);
            }
            catch (const std::exception& error)
            {
                // The failed attempt has moved the stream, so both the header test and the search
                // need it back at the start.
                Seek(stream, start);
                if (IsStateHeaderAtPosition(stream))
                {
                    // Our own archive that does not read whole: nothing of it is applied.
                    CLog::Log("state", LogLevel::Error, "state chunk refused: ", error.what());
                    return false;
                }
                // The bytes do not begin with the state header, so an archive may follow some
                // foreign data: look for the header and read once more from there.
                SeekToStateHeader(stream);
                read = ReadStateFromStream(stream);
            }
            break;
    }
    preset = std::move(read);
    return true;
}
} // namespace Kestavo::ZuzevuvEda::StateStream
