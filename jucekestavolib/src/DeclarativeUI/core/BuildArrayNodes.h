#pragma once

#include "DeclarativeUI/core/NodeHandler.h"
#include "DeclarativeUI/core/SShared.h"
#include "xml_tools.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// The preprocessing walk of declarative XML. Directives never copy XML: they set constants in the
// build context, walk the same elements again once per set of values, and remove the constants
// afterwards. Every other element reaches the node handler in document order.
//
// Directives: "for" (loops over ranges and lists), "if" (a numeric condition), "with" (scoped
// constants), "message" (a notice line on "gui"), "attribute" (skipped: template declarations),
// arrays (ArrayExpansion.h) and "template:" instances (ComponentTemplateDefinition.h). Every loop
// step, array repetition, template instance and element handed to the handler counts against the
// document's total (SShared::kMaxExpansions), so nested directives cannot multiply past it.
// Errors are CException; constants of the loops, "with" and arrays being expanded when one is
// thrown stay defined (template instances clean up after themselves).
// @thread message

// Option bits, passed unchanged into nested walks.
namespace BuildArrayOption
{
// Numeric loop values are also double constants.
inline constexpr uint32_t kNumericAsDouble = 1;
// Titled "for" and array directives log their time on "timing".
inline constexpr uint32_t kTimed = 2;
// Arrays are refused (readers that only know "for").
inline constexpr uint32_t kNoArrays = 4;
// Character data among the children also reaches the handler, in document order (mixed
// content such as rich text).
inline constexpr uint32_t kWithText = 8;
// The walk of an actions file's root.
inline constexpr uint32_t kActionsFile = kNumericAsDouble | kNoArrays;
} // namespace BuildArrayOption

// A "for" loop refuses more iterations than this.
inline constexpr int64_t kMaxLoopIterations = 1'000'000;

// Walks the element's children; with a non-empty filter only elements of that exact name reach
// the handler (directives are still expanded).
void BuildArrayNodes(const XmlNode* element, SShared& shared, std::string_view nameFilter,
                     const NodeHandler& handler, uint32_t options);

// BuildArrayNodes without a filter.
void BuildArrayNodesWithCallback(const XmlNode* element, SShared& shared,
                                 const NodeHandler& handler, uint32_t options);

// One variable of a "for" element.
struct ForLoopVariable
{
    std::string mName; // the constant that carries the value
    std::string mFirst;
    std::string mLast;
    std::string mCurrent; // empty before the first step
    bool mDescending = false;
    bool mInclusive = true;
    int32_t mStep = 1;
    bool mNumeric = true;
    bool mIsList = false;
    std::vector<std::string> mValues; // items of a list variable
    size_t mPosition = 0;             // current item of a list variable
    int64_t mCount = 0;
    bool mFinished = false;
};

// The variables of a "for" element in declaration order ("src", "src2", ...), the "index"
// variable last.
std::vector<ForLoopVariable> ParseForLoops(const XmlNode* forElement, BasicShared& shared);

// Moves the variable to its next value and keeps its constants up to date; false (constants
// removed) once it is exhausted.
bool StepForLoop(ForLoopVariable& variable, BasicShared& shared, bool numericAsDouble);

// Removes the constants of a variable that still holds a value.
void FinishForLoop(ForLoopVariable& variable, BasicShared& shared, bool numericAsDouble);

// The constants of a "with" element, in declaration order.
struct WithValues
{
    std::vector<std::pair<std::string, std::string>> mStrings;
    std::vector<std::pair<std::string, double>> mDoubles;
    std::vector<std::pair<std::string, uint32_t>> mColours;
};

WithValues ParseWithNode(const XmlNode* withElement, SShared& shared);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
