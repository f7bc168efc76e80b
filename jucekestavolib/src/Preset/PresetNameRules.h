#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** Result codes of CheckNameValidity. */
enum NameValidity : std::int32_t
{
    eName_Valid = 0,
    eName_Empty = 1,
    eName_SpaceAtEnd = 2,
    eName_DotAtEnd = 3,
    eName_Reserved = 4,
    eName_AlreadyExists = 5,
};

/** 0 valid, 1 empty, 2 starts or ends with a space, 3 starts or ends with a dot, 4 a name the
    file systems reserve (device names such as CON or NUL, with or without an extension). */
std::int32_t CheckNameValidity(const std::string& name);

/** "This " + kind word + " name cannot be empty." and the other texts of the codes. */
std::string GetNameValidityMessage(const std::string& kindWord, std::int32_t code);

/** True when `name` can stand as one folder or file name below a root: not empty, not "." or
    "..", and without "/", "\" or NUL. */
bool IsSafePathComponent(std::string_view name);
} // namespace Kestavo::JuceKestavoLib
