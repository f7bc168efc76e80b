#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The velocity-curve files (".vel"): an XML "rootnode" with one "velocity-curve-point" per point,
 * "x" and "y" in 0 .. 1 (y 1 at the top) printed with six decimals in the C locale. Factory curves
 * are installed with the resources, read only; user curves live in the user data folder, created
 * at the first save. JUCE-free. @thread message
 */
class VelocityCurveFiles
{
public:
    using CurvePoint = std::pair<float, float>;

    /** A file larger than this is refused unread. */
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
    static constexpr const char* kExtension = ".vel";

    struct Entry
    {
        std::string mName;
        bool mUser = false;
    };

    enum class LoadResult
    {
        Loaded,
        /** A point without "x" or "y": nothing loaded, nothing to report. */
        Stopped,
        Failed,
    };

    VelocityCurveFiles(std::filesystem::path factoryFolder, std::filesystem::path userFolder);

    /** The installed folders: resources + "vel_profiles/Factory/", user data +
        "vel_profiles/User/". */
    static VelocityCurveFiles FromResources();

    /** Factory curves, then user curves, each folder's names sorted by bytes; none at all
        without a factory folder. */
    std::vector<Entry> List() const;

    /** The names of a folder's regular files ending in ".vel" exactly, sorted by bytes. */
    static std::vector<std::string> ListFolder(const std::filesystem::path& folder);

    /** The last file (sorted by bytes) of the folder whose name without its extension is the
        name; empty when there is none. */
    static std::filesystem::path FindFile(const std::filesystem::path& folder,
                                          const std::string& name);

    /** Reads the curve of a file (at most kMaxFileBytes, numbers in the C locale); the reason of
        a failure in `error`. */
    static LoadResult Load(const std::filesystem::path& file, std::vector<CurvePoint>& points,
                           std::string& error);

    /** Writes the user curve through a temporary file renamed over the target. A name that does
        not give one file directly in the user folder writes nothing; false with the reason. */
    bool SaveUserCurve(const std::string& name, const std::vector<CurvePoint>& points,
                       std::string& error) const;

    /** Removes the user curve's file; false when the name is unsafe or there is none. */
    bool DeleteUserCurve(const std::string& name) const;

    const std::filesystem::path& GetFactoryFolder() const { return mFactory; }

    const std::filesystem::path& GetUserFolder() const { return mUser; }

private:
    /** The user file of the name, or empty when the name would leave the user folder. */
    std::filesystem::path UserFile(const std::string& name) const;

    std::filesystem::path mFactory;
    std::filesystem::path mUser;
};
} // namespace Kestavo::JuceKestavoLib
