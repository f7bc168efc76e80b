#pragma once

#include "DeclarativeUI/core/NodeHandler.h"
#include "Utils/ConstantTables.h"
#include "xml_tools.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SShared;

// Arrays repeat a block of elements with different values of existing text constants (aliases).
// The values come from "replace" children ("src"/"from"/"to", further aliases "src2"/"from2", ...,
// and "item" children mapping a text to another), optionally split into "group" children. An
// array is an "array" element or any element with a "replace" or "group" child. Its children are
// handed to the node handler directly, not walked. Failures are CException. @thread message

// Alias name to value, in ascending name order.
using AliasMap = StringConstantMap;

// One repetition: the values and the element whose children it covers (the array element itself
// or one of its "group" children).
using AliasExpansion = std::pair<AliasMap, const XmlNode*>;

// An array never repeats its children more often than this in total.
inline constexpr int64_t kMaxArrayPositions = 4096;

// The repetitions of an array element, in order. Reads the numeric constants (expressions) and the
// constant syntax (the "item" destinations) of the context. Too many positions, or values outside
// 32 bits, throw "[XML] Array range too large in " + the element's name before any map is built.
std::vector<AliasExpansion> ReplaceNodeGetListOfAliasMap(const XmlNode* element,
                                                         const SShared& shared);

// Applies each repetition to the text constants (and, with numericAsDouble, stores every alias
// value that reads completely as a number as the numeric constant of that name) and hands the
// covered element's children other than "replace" (with a non-empty filter, only those of that
// name) to the handler. The aliases keep the values of the last repetition afterwards.
void ExpandArrayNode(const XmlNode* element, SShared& shared, std::string_view nameFilter,
                     const NodeHandler& handler, bool numericAsDouble);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
