#pragma once
// What every harness shares: the entry points libFuzzer calls, a log sink that formats every
// message and drops it, a scratch folder per process, and the check that turns a broken
// property into a crash the fuzzer reports.

#include "CLog.h"
#include "PathTools.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace Veltrane::Fuzz
{
/** Every category enabled from debug up, so that the messages of bad input are formatted as they
    would be in a plug-in with logging switched on; nothing is written anywhere. */
class DroppingLogSink : public Kestavo::ILogMessageSink
{
public:
    void OnLogMessage(std::string_view category, LogLevel, std::string_view message) override
    {
        // VELTRANE_FUZZ_VERBOSE=1 prints them instead (to see why an input is refused).
        if (mVerbose)
        {
            std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(category.size()),
                         category.data(), static_cast<int>(message.size()), message.data());
        }
    }

    const bool mVerbose = std::getenv("VELTRANE_FUZZ_VERBOSE") != nullptr;
};

inline void DropLogMessages()
{
    static DroppingLogSink sink;
    Kestavo::CLog::GetInstance().SetMessageSink(&sink, LogLevel::Debug);
}

/** A fresh folder under the system's temporary folder, made once per process and removed with
    everything in it when the process ends normally. */
inline const std::filesystem::path& ScratchFolder()
{
    struct Folder
    {
        Folder()
        {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "veltrane-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr)
            {
                std::perror("veltrane-fuzz: cannot make a scratch folder");
                std::abort();
            }
            mPath = pattern;
        }

        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }

        std::filesystem::path mPath;
    };

    static const Folder folder;
    return folder.mPath;
}

/** Makes the scratch folder's "data" folder the data root of the process and gives its path. The
    resource folders are resolved once per process, so this runs before anything reads them. */
inline std::filesystem::path UseScratchDataRoot()
{
    const std::filesystem::path root = ScratchFolder() / "data";
    std::filesystem::create_directories(root);
    ::setenv(Kestavo::kDataRootVariable, root.c_str(), 1);
    return root;
}

/** Writes the input as a file of the scratch folder; gives its path. */
inline std::string WriteScratchFile(const std::string& name, const std::uint8_t* data,
                                    std::size_t size)
{
    const std::filesystem::path path = ScratchFolder() / name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) ||
        std::fclose(file) != 0)
    {
        std::perror("veltrane-fuzz: cannot write the input");
        std::abort();
    }
    return path.string();
}
} // namespace Veltrane::Fuzz

/** A property every input must keep; a broken one aborts, which the fuzzer reports with the input.
 */
#define VELTRANE_FUZZ_CHECK(condition)                                                             \
    do                                                                                             \
    {                                                                                              \
        if (!(condition))                                                                          \
        {                                                                                          \
            std::fprintf(stderr, "%s:%d: broken property: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
