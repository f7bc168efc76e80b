#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Kestavo::TestSupport
{
/**
 * A fresh folder under the system's temp folder, removed with everything in it when the object
 * goes. Tests write their files here, never in the user's home.
 */
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }

    /** Path() / relative, as text. */
    std::string File(std::string_view relative) const;

    /** Writes `content` (bytes as given) to Path() / relative, making folders; gives the path. */
    std::string Write(std::string_view relative, std::string_view content) const;

    /** The whole file as bytes, or empty. */
    static std::string Read(const std::filesystem::path& path);

private:
    std::filesystem::path mPath;
};
} // namespace Kestavo::TestSupport
