/*
 * Turns an instance's parameter values into the bytes of the controls chunk and back. Build writes
 * through PutU32 and PutDouble, and Parse takes the same fields in the same order through Reader,
 * so a change to the layout has to be made on both sides. Parse only collects pairs; storing them
 * is left to its caller.
 */
#include "AAX_CChunkParser.h"

#include "AAX_CParameter.h"

#include <cstdint>
#include <cstring>

namespace AAX_CChunkParser
{
namespace
{
// Appends four bytes, lowest first, whatever the machine's own byte order: 258 becomes 02 01 00
// 00.
void PutU32(std::vector<char>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

void PutDouble(std::vector<char>& out, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    for (int shift = 0; shift < 64; shift += 8)
    {
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
}

/** Reads forward through a block it never leaves. */
class Reader
{
public:
    Reader(const char* data, size_t size)
        : mData(data)
        , mSize(size)
    {
    }

    // mPosition never passes mSize, since each read checks Left before it advances, so the
    // subtraction cannot wrap. A read that fails leaves both the position and its output as they
    // were.
    size_t Left() const { return mSize - mPosition; }

    bool U32(uint32_t& value)
    {
        if (Left() < 4)
        {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i)
        {
            // Without the unsigned char step, a byte from 0x80 up could be sign-extended and set
            // all the higher bits.
            value |= static_cast<uint32_t>(static_cast<unsigned char>(mData[mPosition + i]))
                     << (8 * i);
        }
        mPosition += 4;
        return true;
    }

    bool Double(double& value)
    {
        if (Left() < 8)
        {
            return false;
        }
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
        {
            bits |= static_cast<uint64_t>(static_cast<unsigned char>(mData[mPosition + i]))
                    << (8 * i);
        }
        std::memcpy(&value, &bits, sizeof(value));
        mPosition += 8;
        return true;
    }

    bool Text(uint32_t length, std::string& text)
    {
        if (Left() < length)
        {
            return false;
        }
        text.assign(mData + mPosition, length);
        mPosition += length;
        return true;
    }

private:
    const char* mData;
    size_t mSize;
    size_t mPosition = 0;
};
} // namespace

std::vector<char> Build(const AAX_CParameterManager& manager)
{
    // One parameter with the identifier "Gain" gives 24 bytes: 8 for version and count, 4 for the
    // length, 4 for the letters, 8 for the value.
    std::vector<char> out;
    PutU32(out, static_cast<uint32_t>(kVersion));
    PutU32(out, static_cast<uint32_t>(manager.NumParameters()));
    for (int32_t i = 0; i < manager.NumParameters(); ++i)
    {
        const AAX_CParameter& parameter = *manager.GetParameter(i);
        PutU32(out, static_cast<uint32_t>(parameter.Identifier().size()));
        out.insert(out.end(), parameter.Identifier().begin(), parameter.Identifier().end());
        PutDouble(out, parameter.GetNormalizedValue());
    }
    return out;
}

bool Parse(const char* data, size_t size, std::vector<std::pair<std::string, double>>& values,
           std::string& reason)
{
    values.clear();
    if (data == nullptr)
    {
        reason = "no data";
        return false;
    }
    Reader reader(data, size);
    uint32_t version = 0;
    uint32_t count = 0;
    if (!reader.U32(version) || !reader.U32(count))
    {
        reason = "truncated header";
        return false;
    }
    if (static_cast<int32_t>(version) != kVersion)
    {
        reason = "unknown version " + std::to_string(version);
        return false;
    }
    // Each entry takes at least its length field and its value.
    if (count > reader.Left() / 12)
    {
        reason = "count " + std::to_string(count) + " beyond the data";
        return false;
    }
    // The count is bounded by the data by now (30 bytes left allow 2 entries at most), so a
    // damaged count cannot ask for a huge reservation.
    values.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t length = 0;
        std::string identifier;
        double value = 0.0;
        if (!reader.U32(length) || length > kMaxIdentifierLength ||
            !reader.Text(length, identifier) || !reader.Double(value))
        {
            // Entries already read are dropped, so a refused chunk never hands over part of its
            // values.
            values.clear();
            reason = "truncated entry " + std::to_string(i);
            return false;
        }
        values.emplace_back(std::move(identifier), value);
    }
    return true;
}
} // namespace AAX_CChunkParser
