/*
 * Makes a uniquely named directory in the constructor, hands out paths below it, and deletes the
 * whole tree in the destructor. Write and File join their argument to the same root, while Read
 * takes a full path and needs no object.
 */
#include "TempFolder.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace Kestavo::TestSupport
{
TempFolder::TempFolder()
{
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::ostringstream name;
        name << "veltrane-test-" << ::getpid() << "-" << std::hex << device();
        const auto candidate = base / name.str();
        // False means the name already exists, so a folder is taken only if this call made it;
        // other errors throw.
        if (std::filesystem::create_directory(candidate))
        {
            mPath = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder()
{
    // The error_code overload reports a failure instead of throwing, which would end the program
    // in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

std::string TempFolder::File(std::string_view relative) const
{
    return (mPath / relative).string();
}

std::string TempFolder::Write(std::string_view relative, std::string_view content) const
{
    const auto path = mPath / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path.string();
}

std::string TempFolder::Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}
} // namespace Kestavo::TestSupport
