#pragma once

#include "Preset/PresetFileIssue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** Head every preset file starts with; the character after it is the preset class version. */
inline constexpr const char* kExpectedPresetFileHead = "22 serialization::archive 10 0 5";

/** Reads at most the first 32 characters of a preset file's first line. Adds an "invalid file"
    issue when it cannot be opened and an "invalid header" issue when its first 31 characters
    differ from the expected head. Returns the class version digit, or nothing when the head
    holds no 32nd character or it is not a digit. @thread any */
std::optional<std::int32_t> GetPresetFileVersion(std::vector<PresetFileIssue>& errors,
                                                 const std::string& path);
} // namespace Kestavo::JuceKestavoLib
