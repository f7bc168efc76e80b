#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** Whether the file holds the same bytes as a stream: its size equals `size` and the MD5 digests
    of the file and of the stream's next `size` bytes are equal. Both are read in pieces, never
    whole. A file that cannot be read, a stream that ends early, or a failing digest gives false.
    @thread any */
bool FileContentEquals(const std::filesystem::path& path, std::istream& stream, std::uint64_t size);

/** The same against bytes in memory. @thread any */
bool FileContentEquals(const std::filesystem::path& path, std::string_view bytes);
} // namespace Kestavo::JuceKestavoLib
