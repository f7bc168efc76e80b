/*
 * Decides which names may become file or folder names and supplies the texts shown for a refusal.
 * CheckNameValidity returns the code of the first test that fails, and GetNameValidityMessage
 * turns such a code into a sentence. Reserved bank names are a separate test that a caller must
 * make itself. Letter case is folded for ASCII only.
 */
#include "Preset/PresetNameRules.h"

#include "Vocabulary/CatalogueRepairTable.h"

#include <algorithm>
#include <array>

namespace Kestavo::JuceKestavoLib
{
namespace
{
bool IsReservedDeviceName(const std::string& name)
{
    // Entries must be upper case, because the name is folded to upper case before the search.
    static constexpr std::array<std::string_view, 22> kReserved = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
        "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
    // ASCII upper case: the host's locale must not decide which names are reserved.
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c)
                   { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return std::find(kReserved.begin(), kReserved.end(), upper) != kReserved.end();
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/** A byte that cannot stand in a single file name: a separator of either system, or a control
    byte (NUL among them). */
bool IsForbiddenNameByte(char c)
{
    // Compared as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be negative,
    // fall below 0x20 and be refused.
    const auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f;
}
} // namespace

std::int32_t CheckNameValidity(const std::string& name)
{
    if (name.empty())
        return eName_Empty;
    if (IsReservedDeviceName(name))
        return eName_Reserved;
    // front() and back() need a non-empty name, so the empty test has to stay ahead of these.
    if (name.front() == ' ' || name.back() == ' ')
        return eName_SpaceAtEnd;
    if (name.front() == '.' || name.back() == '.')
        return eName_DotAtEnd;
    if (std::any_of(name.begin(), name.end(), IsForbiddenNameByte))
        return eName_NotAllowed;
    return eName_Valid;
}

std::string GetNameValidityMessage(const std::string& kindWord, std::int32_t code)
{
    const std::string head = "This " + kindWord;
    switch (code)
    {
        case eName_Valid:
            return {};
        case eName_Empty:
            return head + " name cannot be empty.";
        case eName_SpaceAtEnd:
            return head + " name cannot start or end with a space.";
        case eName_DotAtEnd:
            return head + " name cannot start or end with a dot.";
        case eName_Reserved:
            return head + " name cannot be used because it's reserved by the system.";
        // CheckNameValidity never returns this code, since it looks at no files; it is for a
        // caller that has found the clash itself.
        case eName_AlreadyExists:
            return head + " already exists.";
        // eName_NotAllowed ends here, as does a code outside the enum.
        default:
            return head + " name is not allowed.";
    }
}

bool IsReservedBankName(std::string_view name)
{
    const auto sameLetters = [name](std::string_view reserved)
    {
        // The sizes must match first: std::equal reads as many characters from the reserved name
        // as the given name has.
        return name.size() == reserved.size() &&
               std::equal(name.begin(), name.end(), reserved.begin(),
                          [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
    };
    return sameLetters(FactoryBankName) || sameLetters(VintageFactoryBankName);
}

std::string GetReservedBankNameMessage(const std::string& name)
{
    return name + " is a reserved bank name";
}
} // namespace Kestavo::JuceKestavoLib
