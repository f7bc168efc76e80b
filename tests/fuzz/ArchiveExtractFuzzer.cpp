// Outside zip archives (a playlist archive, a legacy project, a store pack): any bytes as an
// archive file, extracted by ConfinedZipExtractor under each caller's rules into a scratch folder.
// Whatever the archive, the folder then holds only plain files and folders, within the caps, and
// no single allocation comes near what an archive can declare (a zip64 record may declare any
// 64-bit length): the replay counts them with the tests' allocation counter, and a libFuzzer run
// bounds them with -malloc_limit_mb=64, as the fuzz preset's replay passes it.

#include "ConfinedZipExtractor.h"
#include "FuzzSupport.h"

#include <filesystem>
#include <string>
#include <vector>

#ifdef VELTRANE_FUZZ_COUNTS_ALLOCATIONS
#include "AllocationCounter.h"
#endif

using Kestavo::JuceKestavoLib::ConfinedZipExtractor;
namespace fs = std::filesystem;

namespace
{
#ifdef VELTRANE_FUZZ_COUNTS_ALLOCATIONS
/** The largest single allocation an extraction may make: names and buffers, never a size the
    archive declares (64 MiB, libFuzzer's limit in the fuzz preset, bounds it there). */
constexpr std::size_t kLargestAllocation = 16u << 20;
#endif

/** The callers' rules: a legacy project's (links passed over), a playlist archive's (links
    refused) and a store pack's; with caps small enough to keep every run short. */
std::vector<ConfinedZipExtractor::Options> Rules()
{
    std::vector<ConfinedZipExtractor::Options> rules(3);
    for (ConfinedZipExtractor::Options& options : rules)
    {
        options.mMaxEntries = 1000;
        options.mMaxFileBytes = 16u << 20;
        options.mMaxTotalBytes = 32u << 20;
    }
    rules[1].mRefuseLinks = true;
    rules[2].mRefuseLinks = true;
    rules[2].mRefuseSpecialFiles = true;
    rules[2].mTopFolders = {"Presets", "Samples", "Shared"};
    return rules;
}

/** Only plain files and folders below `folder`, their bytes within `total`. */
void CheckExtracted(const fs::path& folder, std::uint64_t total)
{
    std::uint64_t bytes = 0;
    std::error_code code;
    for (auto it = fs::recursive_directory_iterator(folder, code);
         it != fs::recursive_directory_iterator(); it.increment(code))
    {
        const fs::file_status status = fs::symlink_status(it->path(), code);
        VELTRANE_FUZZ_CHECK(fs::is_regular_file(status) || fs::is_directory(status));
        if (fs::is_regular_file(status))
            bytes += fs::file_size(it->path(), code);
    }
    VELTRANE_FUZZ_CHECK(bytes <= total);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fs::path archive = Veltrane::Fuzz::WriteScratchFile("archive.zip", data, size);
    const fs::path folder = Veltrane::Fuzz::ScratchFolder() / "extracted";
    static const std::vector<ConfinedZipExtractor::Options> rules = Rules();
    for (const ConfinedZipExtractor::Options& options : rules)
    {
        std::string error;
        std::vector<std::string> names;
        {
#ifdef VELTRANE_FUZZ_COUNTS_ALLOCATIONS
            Kestavo::TestSupport::AllocationCounter counter;
            ConfinedZipExtractor::Extract(archive, folder, options, error, names);
            VELTRANE_FUZZ_CHECK(counter.Largest() < kLargestAllocation);
#else
            ConfinedZipExtractor::Extract(archive, folder, options, error, names);
#endif
        }
        CheckExtracted(folder, options.mMaxTotalBytes);
        std::error_code code;
        fs::remove_all(folder, code);
    }
    return 0;
}
