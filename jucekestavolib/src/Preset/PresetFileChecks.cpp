#include "Preset/PresetFileChecks.h"

#include "Preset/PresetConstants.h"
#include "Preset/PresetData.h"
#include "Preset/PresetNameRules.h"
#include "RegularFile.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>
#include <string_view>
#include <unistd.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr std::size_t kHeadCompared = 31;
constexpr std::size_t kHeadRead = 32;
} // namespace

std::optional<std::int32_t> GetPresetFileVersion(std::vector<PresetFileIssue>& errors,
                                                 const std::string& path)
{
    // Only a regular file is opened: a FIFO in a pack folder would block the check.
    std::string head;
    const int file = OpenRegularFile(path);
    if (file < 0)
        errors.push_back({PresetFileIssue::eInvalidFile, path});
    else
    {
        char bytes[kHeadRead];
        std::size_t got = 0;
        while (got < kHeadRead)
        {
            const ssize_t n = ::read(file, bytes + got, kHeadRead - got);
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ::close(file);
        head.assign(bytes, std::find(bytes, bytes + got, '\n'));
    }
    const std::string_view expected(kExpectedPresetFileHead);
    if (head.size() < kHeadCompared ||
        std::string_view(head).substr(0, kHeadCompared) != expected.substr(0, kHeadCompared))
        errors.push_back({PresetFileIssue::eInvalidHeader, path + " : " + head});
    if (head.size() < kHeadRead || head[kHeadRead - 1] < '0' || head[kHeadRead - 1] > '9')
        return std::nullopt;
    return head[kHeadRead - 1] - '0';
}

void PresetData::CheckNameForValidation(std::vector<PresetFileIssue>& errors,
                                        const std::string& diskName) const
{
    const std::string& name = id.name;
    const std::size_t maxLength = id.instrumentId == 66 ? 13 : 32;
    if (name.size() > maxLength)
        errors.push_back(
            {PresetFileIssue::eNameTooLong,
             name + " (" + std::to_string(maxLength) + " characters max for instrument " +
                 GetInstrumentName(static_cast<std::uint32_t>(id.instrumentId), true) + ")"});
    const std::int32_t validity = CheckNameValidity(name);
    if (validity != eName_Valid)
        errors.push_back(
            {PresetFileIssue::eFilenameCheckNotPassed, GetNameValidityMessage("", validity)});
    if (!PresetConstants::HasOnlyAllowedNameCharacters(name))
        errors.push_back({PresetFileIssue::eInvalidCharInName, name + " - [PDATA]"});
    if (!PresetConstants::HasOnlyAllowedNameCharacters(diskName))
        errors.push_back({PresetFileIssue::eInvalidCharInName, diskName + " - [DISK]"});
}
} // namespace Kestavo::JuceKestavoLib
