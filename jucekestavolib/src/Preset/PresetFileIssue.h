#pragma once

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** A finding of the preset file head and name checks: an issue kind of the pack validation and
    its text. The validation turns each into an entry of its errors list. */
struct PresetFileIssue
{
    enum Kind : std::int32_t
    {
        eInvalidCharInName = 30,
        eFilenameCheckNotPassed = 31,
        eNameTooLong = 32,
        eInvalidFile = 34,
        eInvalidHeader = 38,
    };

    std::int32_t kind = 0;
    std::string text;

    bool operator==(const PresetFileIssue&) const = default;
};
} // namespace Kestavo::JuceKestavoLib
