#pragma once

#include "ConfinedLibraryPath.h"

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
    eName_NotAllowed = 6,
};

/**
 * Whether a name may become a file or folder name (presets, banks, playlists, songs), checked in
 * this order: 1 empty; 4 a device name that file systems reserve, the whole name in any letter
 * case ("con", not "CON.txt" nor "COM10"); 2 starts or ends with a space; 3 starts or ends with a
 * dot ("." and ".." among them); 6 holds "/", "\", NUL or another control byte; else 0.
 */
std::int32_t CheckNameValidity(const std::string& name);

/** "This " + kind word + " name cannot be empty." and the other texts of the codes. */
std::string GetNameValidityMessage(const std::string& kindWord, std::int32_t code);

/** True when `name` is the factory bank's ("Factory") or the vintage factory bank's, in any ASCII
    letter case: no user bank takes such a name (a user bank "User/Factory" could not be told
    from the factory bank, nor deleted). */
bool IsReservedBankName(std::string_view name);

/** What the save popup says of a reserved bank name: name + " is a reserved bank name". */
std::string GetReservedBankNameMessage(const std::string& name);

// The rule of one safe path component is the file-system gate's (basictools).
using Kestavo::IsSafePathComponent;
} // namespace Kestavo::JuceKestavoLib
