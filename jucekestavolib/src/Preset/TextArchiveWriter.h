#pragma once

#include "Preset/ArchiveClass.h"

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** Writes the text archive layout of library version 10: tokens separated by one space, texts as
    length, space and raw bytes, floats in the C locale with 8 significant digits, one newline at
    the end. The stream's locale is never consulted.

    Every write tests the stream first and throws ArchiveException "output stream error" when it
    has failed, so constructing a writer on a stream that did not open throws at once.
    @thread any (one writer belongs to one thread) */
class TextArchiveWriter
{
public:
    static constexpr unsigned kLibraryVersion = 10;

    /** Writes the header "22 serialization::archive 10". */
    explicit TextArchiveWriter(std::ostream& out);

    TextArchiveWriter(const TextArchiveWriter&) = delete;
    TextArchiveWriter& operator=(const TextArchiveWriter&) = delete;

    void WriteUnsigned(std::uint64_t value);
    void WriteSigned(std::int64_t value);

    void WriteBool(bool value) { WriteUnsigned(value ? 1 : 0); }

    void WriteFloat(float value);
    void WriteText(std::string_view text);

    /** Writes tracking level 0 and the version before the first object of a class; later objects
        of the class in this archive get nothing. */
    void WriteClassInfo(ArchiveClass archiveClass, unsigned version);

    /** Writes the final newline and flushes. */
    void Finish();

private:
    void BeginToken();
    void Put(std::string_view bytes);

    std::ostream& mOut;
    bool mAtStart = true;
    std::array<bool, static_cast<std::size_t>(ArchiveClass::Count)> mClassSeen{};
};
} // namespace Kestavo::JuceKestavoLib
