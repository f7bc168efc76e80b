/*
 * Parses a text archive token by token straight from the stream's buffer, so formatted extraction
 * plays no part. The constructor measures the input and checks the header; after that the caller
 * must ask for values in exactly the order they were written, since the tokens carry no type.
 * Numbers go through ReadNumberToken, which leaves the character after the token unread, and
 * ReadText relies on that for its separator. After a throw the input stays wherever the reading
 * stopped.
 */
#include "Preset/TextArchiveReader.h"

#include "Preset/ArchiveException.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// No number of these archives needs more characters; a longer run is a damaged token.
constexpr std::size_t kMaxNumberToken = 40;
// Bytes of a text are taken in chunks of this size, so memory follows the input actually present.
constexpr std::size_t kTextChunk = 64 * 1024;

bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A minus is accepted at any place because from_chars judges the form later: "1-2" becomes one
// token and is refused there for its unread rest.
bool IsNumberChar(int c, bool allowFloat)
{
    if ((c >= '0' && c <= '9') || c == '-')
        return true;
    return allowFloat && (c == '+' || c == '.' || c == 'e' || c == 'E');
}
} // namespace

void TextArchiveReader::Fail()
{
    throw ArchiveException(ArchiveException::Code::InputStreamError);
}

TextArchiveReader::TextArchiveReader(std::istream& in)
    : mIn(in)
{
    MeasureInput();
    // The signature is a text; its length is checked before any of its bytes are taken.
    if (ReadUnsigned() != kArchiveSignature.size())
        throw ArchiveException(ArchiveException::Code::InvalidSignature);
    std::streambuf* buffer = mIn.rdbuf();
    // One byte more than the 22 of the signature: the separator after the length is taken along
    // and left out of the comparison.
    char signature[kArchiveSignature.size() + 1];
    const auto wanted = static_cast<std::streamsize>(sizeof(signature));
    const std::streamsize got = buffer->sgetn(signature, wanted);
    mConsumed += static_cast<std::uint64_t>(got < 0 ? 0 : got);
    if (got != wanted)
    {
        // Reads through the buffer don't touch the stream's state, so the end of input is recorded
        // by hand.
        mIn.setstate(std::ios::eofbit | std::ios::failbit);
        Fail();
    }
    if (std::string_view(signature + 1, kArchiveSignature.size()) != kArchiveSignature)
        throw ArchiveException(ArchiveException::Code::InvalidSignature);
    const std::uint64_t libraryVersion = ReadUnsigned();
    if (libraryVersion > kMaxLibraryVersion)
        throw ArchiveException(ArchiveException::Code::UnsupportedVersion);
    mLibraryVersion = static_cast<unsigned>(libraryVersion);
}

std::string TextArchiveReader::ReadNumberToken(bool allowFloat)
{
    // A stream that failed earlier, in MeasureInput for example, is refused here before its buffer
    // is touched.
    if (!mIn.good())
        Fail();
    std::streambuf* buffer = mIn.rdbuf();
    if (buffer == nullptr)
        Fail();
    int c = buffer->sgetc();
    while (c != std::char_traits<char>::eof() && IsSpace(c))
    {
        buffer->sbumpc();
        ++mConsumed;
        c = buffer->sgetc();
    }
    std::string token;
    while (c != std::char_traits<char>::eof() && IsNumberChar(c, allowFloat))
    {
        // The 41st character fails, so an endless run of digits can't grow the token.
        if (token.size() == kMaxNumberToken)
            Fail();
        token.push_back(static_cast<char>(c));
        buffer->sbumpc();
        ++mConsumed;
        c = buffer->sgetc();
    }
    // Nothing was collected: either the input ended or another character stands here, as in "abc";
    // only the first case sets eofbit.
    if (token.empty())
    {
        mIn.setstate(c == std::char_traits<char>::eof() ? std::ios::eofbit | std::ios::failbit
                                                        : std::ios::failbit);
        Fail();
    }
    return token;
}

std::uint64_t TextArchiveReader::ReadUnsigned(std::uint64_t maxValue)
{
    const std::string token = ReadNumberToken(false);
    std::uint64_t value = 0;
    const char* end = token.data() + token.size();
    const auto result = std::from_chars(token.data(), end, value);
    // The whole token must be used up and fit: ReadUInt8 accepts 255 and refuses 256, and a minus
    // fails because from_chars takes none for unsigned types.
    if (result.ec != std::errc() || result.ptr != end || value > maxValue)
        Fail();
    return value;
}

std::int64_t TextArchiveReader::ReadSigned(std::int64_t minValue, std::int64_t maxValue)
{
    const std::string token = ReadNumberToken(false);
    std::int64_t value = 0;
    const char* end = token.data() + token.size();
    const auto result = std::from_chars(token.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || value < minValue || value > maxValue)
        Fail();
    return value;
}

float TextArchiveReader::ReadFloat()
{
    const std::string token = ReadNumberToken(true);
    std::string_view digits(token);
    // from_chars refuses a leading plus, so "+1.5" is parsed as "1.5".
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    float value = 0.0f;
    const char* end = digits.data() + digits.size();
    const auto result = std::from_chars(digits.data(), end, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        Fail();
    return value;
}

std::string TextArchiveReader::ReadText()
{
    std::uint64_t remaining = ReadUnsigned();
    std::streambuf* buffer = mIn.rdbuf();
    // One separator character stands between the length and the bytes.
    if (buffer->sbumpc() == std::char_traits<char>::eof())
    {
        mIn.setstate(std::ios::eofbit | std::ios::failbit);
        Fail();
    }
    ++mConsumed;
    // On a seekable stream a length beyond the bytes left fails before any allocation.
    if (mInputSize != kUnknownSize && remaining > mInputSize - std::min(mConsumed, mInputSize))
    {
        mIn.setstate(std::ios::eofbit | std::ios::failbit);
        Fail();
    }
    std::string text;
    while (remaining > 0)
    {
        // A length of 100000 is taken as 65536 and then 34464 bytes; the text grows again only
        // after the chunk before has arrived in full.
        const std::size_t chunk =
            remaining < kTextChunk ? static_cast<std::size_t>(remaining) : kTextChunk;
        const std::size_t offset = text.size();
        text.resize(offset + chunk);
        const std::streamsize got =
            buffer->sgetn(text.data() + offset, static_cast<std::streamsize>(chunk));
        if (got != static_cast<std::streamsize>(chunk))
        {
            mIn.setstate(std::ios::eofbit | std::ios::failbit);
            Fail();
        }
        remaining -= chunk;
    }
    return text;
}

void TextArchiveReader::MeasureInput()
{
    std::streambuf* buffer = mIn.good() ? mIn.rdbuf() : nullptr;
    if (buffer == nullptr)
        return;
    const std::streampos start = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    if (start == std::streampos(-1))
        return;
    const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    // Measuring moved the position to the end, and without this step parsing would begin there. If
    // it can't go back, the failbit makes the constructor's first read throw.
    if (buffer->pubseekpos(start, std::ios::in) != start)
    {
        mIn.setstate(std::ios::failbit);
        return;
    }
    if (end != std::streampos(-1) && end >= start)
        mInputSize = static_cast<std::uint64_t>(end - start);
}

unsigned TextArchiveReader::ReadClassInfo(ArchiveClass archiveClass)
{
    const auto index = static_cast<std::size_t>(archiveClass);
    // Only the first object of a class is preceded by these two numbers. For a later one nothing
    // may be read, or the object's own first values would be lost.
    if (!mClassSeen[index])
    {
        // No class of these archives is tracked: a tracking level of 1 would announce object
        // ids that this layout never has.
        ReadUnsigned(0);
        mClassVersion[index] = static_cast<unsigned>(ReadUnsigned(UINT32_MAX));
        mClassSeen[index] = true;
    }
    return mClassVersion[index];
}

std::uint64_t TextArchiveReader::ReadCollectionHeader()
{
    const std::uint64_t count = ReadUnsigned();
    // The item version is read only to move past it: with library version 10, "2 0" returns 2,
    // while version 3 has the count alone.
    if (mLibraryVersion > 3)
        ReadUnsigned(UINT32_MAX);
    return count;
}
} // namespace Kestavo::JuceKestavoLib
