/*
 * Emits an archive as space-separated tokens in the layout TextArchiveReader reads. A number or
 * text length starts with BeginToken, which tests the stream and sets the separator; its bytes
 * then go through Put, which tests again. The constructor writes the header, so the caller adds
 * the values in reading order and ends with Finish.
 */
#include "Preset/TextArchiveWriter.h"

#include "Preset/ArchiveException.h"

#include <charconv>

namespace Kestavo::JuceKestavoLib
{
TextArchiveWriter::TextArchiveWriter(std::ostream& out)
    : mOut(out)
{
    WriteText(kArchiveSignature);
    WriteUnsigned(kLibraryVersion);
}

void TextArchiveWriter::BeginToken()
{
    if (!mOut.good())
        throw ArchiveException(ArchiveException::Code::OutputStreamError);
    // Only the first token, the 22 of the signature's length, has no space before it.
    if (!mAtStart)
        Put(" ");
    mAtStart = false;
}

void TextArchiveWriter::Put(std::string_view bytes)
{
    mOut.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!mOut.good())
        throw ArchiveException(ArchiveException::Code::OutputStreamError);
}

void TextArchiveWriter::WriteUnsigned(std::uint64_t value)
{
    BeginToken();
    char buffer[24];
    // The longest value has 20 digits, so 24 characters suffice and the result's error is not
    // tested.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    Put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void TextArchiveWriter::WriteSigned(std::int64_t value)
{
    BeginToken();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    Put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void TextArchiveWriter::WriteFloat(float value)
{
    BeginToken();
    // to_chars with general format and a precision behaves as printf "%.8g" in the C locale.
    char buffer[48];
    // Trailing zeros are dropped: 0.5 gives "0.5", and a third gives "0.33333334".
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 8);
    Put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void TextArchiveWriter::WriteText(std::string_view text)
{
    WriteUnsigned(text.size());
    // The space after the length belongs to the text: an empty text leaves it followed by the
    // separator of the next token.
    Put(" ");
    Put(text);
}

void TextArchiveWriter::WriteClassInfo(ArchiveClass archiveClass, unsigned version)
{
    auto& seen = mClassSeen[static_cast<std::size_t>(archiveClass)];
    // The version of a later call is ignored, matching the reader, which keeps the first one.
    if (seen)
        return;
    seen = true;
    WriteUnsigned(0);
    WriteUnsigned(version);
}

void TextArchiveWriter::Finish()
{
    if (!mOut.good())
        throw ArchiveException(ArchiveException::Code::OutputStreamError);
    Put("\n");
    // A buffered write may fail only when flushed, so the state is tested once more.
    mOut.flush();
    if (!mOut.good())
        throw ArchiveException(ArchiveException::Code::OutputStreamError);
}
} // namespace Kestavo::JuceKestavoLib
