#pragma once

#include "XmlDocument.h"
#include "xml_tools.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kestavo
{
class InstrumentParamDesc;
struct ParamItemList;

namespace ZuzevuvEda
{
class ContentLoader;

// Name to value of the description's numeric constants, as the expression evaluator reads them.
using ArithmeticConstants = std::unordered_map<std::string, double>;

// The reading state shared by every reader of one instrument description. Owned by its
// ContentLoader; used by the loading thread only.
struct ContentParsingContext
{
    ContentParsingContext(InstrumentParamDesc* target, ContentLoader* owner);
    ~ContentParsingContext();

    ContentParsingContext(const ContentParsingContext&) = delete;
    ContentParsingContext& operator=(const ContentParsingContext&) = delete;

    // Named item lists and cached ranges; the lists are owned by the descriptor set.
    std::unordered_map<std::string, ParamItemList*> mItemLists;
    ArithmeticConstants mArithmeticConstants;
    // Ordered by name: the order of substitution.
    std::map<std::string, std::string> mStringConstants;
    // Canonical path to the parsed included file; parsed once per read.
    std::map<std::string, std::unique_ptr<XmlDocument>> mIncludeCache;
    // The file whose elements are being read; includes resolve against its folder.
    std::filesystem::path mCurrentFilePath;
    // Canonical paths of the included files being read, outermost first: a file met again while
    // it is being read is a cycle.
    std::vector<std::string> mIncludeChain;
    InstrumentParamDesc* mTargetDescriptors = nullptr;
    ContentLoader* mOwner = nullptr;
};

// Includes nest at most this deep; deeper (or cyclic) descriptions are refused.
inline constexpr size_t kMaxIncludeDepth = 32;

// Reads the first "constants" child of element; true when there is none. An unsupported child is
// logged and gives false (the constants read before it stay).
bool ParseConstants(const XmlNode* element, ContentParsingContext& context);

// The longest text that substituting string constants may produce; a string constant's own text
// is capped at this length once its constants are substituted. Longer is refused: each level of
// constants built from earlier ones could otherwise double the text.
inline constexpr size_t kMaxExpandedTextLength = 64 * 1024;

// The text with the string constants substituted (a whole-text match gives the constant itself).
// A result longer than kMaxExpandedTextLength (or than text itself, when that is longer) throws
// "<owner> is longer than 65536 bytes once its constants are substituted".
std::string SubstituteStringConstants(std::string_view text,
                                      const std::map<std::string, std::string>& constants,
                                      std::string_view owner = "A text");

// The first existing name (ascending) that contains newName or is contained in it.
bool FindConstantNameConflict(const std::string& newName,
                              const std::map<std::string, std::string>& constants,
                              std::string& conflictingName);

inline std::string_view OverlapName(const std::string& name)
{
    return name;
}

template <typename Value>
std::string_view OverlapName(const std::pair<const std::string, Value>& entry)
{
    return entry.first;
}

// The first member (in the container's ascending order) of `names` that contains `text` or is
// contained in it (equal names count), copied into `overlapping`; false with `overlapping` empty
// when none does. `names` is an ordered set of texts or an ordered map keyed by text.
template <typename OrderedNames>
bool FindOverlappingName(std::string_view text, const OrderedNames& names, std::string& overlapping)
{
    overlapping.clear();
    for (const auto& member : names)
    {
        const std::string_view name = OverlapName(member);
        if (name.find(text) != std::string_view::npos || text.find(name) != std::string_view::npos)
        {
            overlapping.assign(name);
            return true;
        }
    }
    return false;
}

// A boolean attribute text that may name a numeric constant, bare or as "${name}": a constant
// found reads as its value rounded to an integer (halves away from zero) in decimal; any other
// text reads as written. "0"/"false" and "1"/"true" are the booleans; anything else throws
// CException "Invalid argument for attribute <attribute> in node <node>: ..." quoting the text
// read.
bool ConstantStringToBool(std::string_view value, std::string_view nodeName,
                          std::string_view attributeName, const ArithmeticConstants& constants);

// The value of an expression over the description's numeric constants.
double EvaluateExpression(std::string_view text, const ContentParsingContext& context);

// An included file, parsed once per read and cached.
struct IncludedDocument
{
    const XmlDocument* mDocument = nullptr;
    std::string mCanonicalPath;
};

// Resolves element's "filename" against the current file's folder and parses it (cached).
IncludedDocument LoadIncludedDocument(const XmlNode* element, ContentParsingContext& context);

// Makes an included file the current file while it lives; refuses cycles and deep nesting.
class IncludeScope
{
public:
    IncludeScope(ContentParsingContext& context, const std::string& canonicalPath);
    ~IncludeScope();

    IncludeScope(const IncludeScope&) = delete;
    IncludeScope& operator=(const IncludeScope&) = delete;

private:
    ContentParsingContext& mContext;
    std::filesystem::path mPreviousPath;
};

// Evaluates the "if" element's "constant" and tells whether its content is read.
bool EvaluateIfCondition(const XmlNode* ifElement, const ContentParsingContext& context);

// Runs body on the "if" element when its condition holds.
template <typename Body>
void ReadIfElement(const XmlNode* ifElement, ContentParsingContext& context, Body&& body)
{
    if (EvaluateIfCondition(ifElement, context))
    {
        body(ifElement);
    }
}

// The "item_list" definitions under element.
void ReadItemListDefinitions(const XmlNode* element, ContentParsingContext& context,
                             bool emptyFirst);

// The "mapping-table" definitions under element.
void ReadMappingTableDefinitions(const XmlNode* element, ContentParsingContext& context);

// The number at the start of text as the C library's atof reads it in the C locale (hosts change
// LC_NUMERIC): blanks skipped, then a decimal number; 0 when there is none. consumed receives the
// characters read (0 when there is no number).
double ReadLeadingNumber(std::string_view text, size_t* consumed = nullptr);

// Replaces every "IDX_<block>" of text by the copy number written after <block> in
// qualifiedName, plus offset.
std::string ReplaceBlockIndices(std::string_view text, std::string_view qualifiedName,
                                int32_t offset);
} // namespace ZuzevuvEda
} // namespace Kestavo
