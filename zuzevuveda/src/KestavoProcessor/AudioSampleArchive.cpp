/*
 * Turns an audio sample record into the bytes of its archive: a fixed header text and version,
 * then the path, its length and two integers, all through the two local writers. The order of the
 * writes is the format and must stay as it is. Paths are cut to the fixed buffer when a record is
 * made.
 */
#include "AudioSampleArchive.h"

#include <algorithm>
#include <cstring>

namespace Kestavo
{
namespace
{
void WriteInteger(std::string& out, int64_t value)
{
    if (value == 0)
    {
        out.push_back('\0');
        return;
    }
    const bool negative = value < 0;
    // Negating as unsigned also works for the lowest int64_t. For example 300 becomes 02 2C 01 and
    // -1 becomes FF 01.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char bytes[8] = {};
    int8_t size = 0;
    while (magnitude != 0)
    {
        bytes[size++] = static_cast<char>(magnitude & 0xFF);
        magnitude >>= 8;
    }
    out.push_back(static_cast<char>(negative ? -size : size));
    out.append(bytes, static_cast<size_t>(size));
}

void WriteString(std::string& out, std::string_view text)
{
    WriteInteger(out, static_cast<int64_t>(text.size()));
    out.append(text);
}
} // namespace

AudioSampleRecord::AudioSampleRecord(std::string_view path, int32_t makerValue)
    : mMakerValue(makerValue)
{
    const size_t length = std::min<size_t>(path.size(), sizeof(mPath) - 1);
    std::memcpy(mPath, path.data(), length);
    mPathLength = static_cast<uint32_t>(length);
}

std::string SerializeAudioSample(const AudioSampleRecord& record)
{
    std::string out;
    WriteString(out, "serialization::archive");
    WriteInteger(out, 18); // archive library version
    WriteString(out, std::string_view(record.mPath, record.mPathLength));
    WriteInteger(out, record.mPathLength);
    WriteInteger(out, record.mMakerValue);
    WriteInteger(out, record.mReserved);
    return out;
}
} // namespace Kestavo
