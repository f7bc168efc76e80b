#pragma once

#include "Utils/ConstantTables.h"

#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
// Constant references in the texts of declarative XML (attribute values, file names, colours).
// Every function returns a new text and throws CException on malformed input; a result longer
// than kMaxConstantExpansion is refused. @thread any (reads the table only)

// Braced references "${name}" whose name is a text constant are replaced by the value; nested
// references are resolved inside out; a reference to an unknown name stays as written. An
// inserted value is not searched again. A "${" without a closing "}" throws
// "Brackets mismatch in string: " + text.
std::string SubstituteConstantsInString(std::string_view text, const StringConstantMap& constants);

// The same walk, but an unknown name throws
// "In string \"" + text + "\", constant not found: " + name.
std::string ResolveBracedConstants(std::string_view text, const StringConstantMap& constants);

// Plain-name references: a text that is a constant's name gives its value; otherwise every
// occurrence of every name (ascending name order) is replaced, and a result that is itself a
// name gives that constant's value.
std::string ResolvePlainConstants(std::string_view text, const StringConstantMap& constants);
} // namespace Kestavo::JuceKestavoLib
