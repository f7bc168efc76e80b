/*
 * Compares a file with a stream or a memory block, first by size and then by MD5 digest.
 * RegularFileSize rejects a mismatch before any content is read; then DigestFile and DigestStream
 * feed the data piece by piece to Md5. A failure on the way travels up as an empty optional, which
 * the two public functions turn into false.
 */
#include "Orvanta/FileContentEquals.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <istream>
#include <memory>
#include <openssl/evp.h>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// DigestStream keeps one piece of this size on the stack, so raising it raises the stack use of
// the calling thread.
constexpr std::size_t kPieceBytes = 64 * 1024;

using Digest = std::array<unsigned char, EVP_MAX_MD_SIZE>;

// The context is an opaque OpenSSL object that must go back through its own free function, not
// through delete.
struct ContextDeleter
{
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

/** An MD5 over pieces fed one after the other. */
class Md5
{
public:
    Md5()
        : mContext(EVP_MD_CTX_new())
    {
        mOk = mContext != nullptr && EVP_DigestInit_ex(mContext.get(), EVP_md5(), nullptr) == 1;
    }

    void Update(const void* bytes, std::size_t count)
    {
        // The first failure sticks: later updates are skipped and Finish gives none, so callers
        // need to check only at the end.
        mOk = mOk && EVP_DigestUpdate(mContext.get(), bytes, count) == 1;
    }

    // Call it once, last: the context takes no more data after finalising.
    std::optional<std::pair<Digest, unsigned>> Finish()
    {
        // MD5 fills only 16 bytes of the array. The rest must be zero, because the comparison of
        // two digests covers the whole array.
        Digest digest{};
        unsigned length = 0;
        if (!mOk || EVP_DigestFinal_ex(mContext.get(), digest.data(), &length) != 1)
        {
            return std::nullopt;
        }
        return std::make_pair(digest, length);
    }

private:
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> mContext;
    bool mOk = false;
};

/** The digest of exactly `size` bytes of the stream; none when it ends early. */
std::optional<std::pair<Digest, unsigned>> DigestStream(std::istream& in, std::uint64_t size)
{
    Md5 md5;
    std::array<char, kPieceBytes> piece;
    std::uint64_t left = size;
    // For 150000 bytes the pieces are 65536, 65536 and 18928. A size of 0 skips the loop and gives
    // the digest of no data.
    while (left > 0)
    {
        const auto wanted =
            static_cast<std::streamsize>(std::min<std::uint64_t>(left, piece.size()));
        in.read(piece.data(), wanted);
        if (in.gcount() != wanted)
        {
            return std::nullopt;
        }
        md5.Update(piece.data(), static_cast<std::size_t>(wanted));
        left -= static_cast<std::uint64_t>(wanted);
    }
    return md5.Finish();
}

std::optional<std::pair<Digest, unsigned>> DigestFile(const std::filesystem::path& path,
                                                      std::uint64_t size)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return std::nullopt;
    }
    auto digest = DigestStream(in, size);
    // A file that grew while it was read is not the same content.
    if (digest && in.peek() != std::char_traits<char>::eof())
    {
        return std::nullopt;
    }
    return digest;
}

std::optional<std::uint64_t> RegularFileSize(const std::filesystem::path& path)
{
    // The overloads with an error code keep a missing or unreadable path from throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || error)
    {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
    {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size);
}
} // namespace

bool FileContentEquals(const std::filesystem::path& path, std::istream& stream, std::uint64_t size)
{
    const std::optional<std::uint64_t> fileSize = RegularFileSize(path);
    if (!fileSize || *fileSize != size)
    {
        return false;
    }
    const auto fileDigest = DigestFile(path, size);
    // This moves the stream on by up to `size` bytes, even when the file digest has failed. After
    // a size mismatch above, the stream is untouched.
    const auto streamDigest = DigestStream(stream, size);
    return fileDigest && streamDigest && *fileDigest == *streamDigest;
}

bool FileContentEquals(const std::filesystem::path& path, std::string_view bytes)
{
    const std::optional<std::uint64_t> fileSize = RegularFileSize(path);
    if (!fileSize || *fileSize != bytes.size())
    {
        return false;
    }
    Md5 md5;
    for (std::size_t done = 0; done < bytes.size(); done += kPieceBytes)
    {
        // The minimum keeps the last piece inside the block.
        md5.Update(bytes.data() + done, std::min(kPieceBytes, bytes.size() - done));
    }
    const auto fileDigest = DigestFile(path, bytes.size());
    const auto bytesDigest = md5.Finish();
    return fileDigest && bytesDigest && *fileDigest == *bytesDigest;
}
} // namespace Kestavo::JuceKestavoLib
