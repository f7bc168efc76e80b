/*
 * Turns the constants, conditions, item lists, mapping tables and includes of an XML description
 * into values stored in one shared ContentParsingContext. ParseConstants fills the numeric and
 * string constant maps in document order, and the other readers substitute or evaluate their
 * attribute texts against those maps, so a constant has to be read before it is used. An include
 * goes through LoadIncludedDocument first, which resolves it against the current file, and then
 * through an IncludeScope, which makes it the current file while its elements are read. Bad input
 * mostly ends in a throw, and constants and lists stored before it stay in the context.
 */
#include "KestavoProcessor/description/ContentParsingContext.h"

#include "CLog.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "KestavoProcessor/description/ContentXmlText.h"
#include "Params/InstrumentParamDesc.h"
#include "StringTools.h"
#include "math/ArithmeticExpression.h"
#include "math/mapping/TablePotardMapping.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// A path as the messages write it: UTF-8 with forward slashes.
std::string PathForMessage(const std::filesystem::path& path)
{
    // The text is more than message wording: LoadIncludedDocument uses it as the include cache
    // key, and IncludeScope compares it with the open files to find cycles. Another form here
    // would change which files count as the same.
    std::string text = path.string();
    for (char& c : text)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    return text;
}

[[noreturn]] void ThrowTooLong(std::string_view owner)
{
    KESTAVO_THROW(std::string(owner) + " is longer than " + std::to_string(kMaxExpandedTextLength) +
                  " bytes once its constants are substituted");
}

// Every occurrence of name in text replaced by value, in one pass over text; refused (naming
// owner) as soon as the result grows beyond maxLength. False when name does not occur.
bool ReplaceBounded(std::string& text, const std::string& name, const std::string& value,
                    size_t maxLength, std::string_view owner)
{
    size_t position = text.find(name);
    if (position == std::string::npos)
    {
        return false;
    }
    std::string result;
    size_t start = 0;
    while (position != std::string::npos)
    {
        // The length is checked before anything is appended, so result stays within maxLength
        // while it is built. Each constant gets its own pass and check, so a text that is too long
        // after one pass is refused even if a later constant would have shortened it.
        if (result.size() + (position - start) + value.size() > maxLength)
        {
            ThrowTooLong(owner);
        }
        result.append(text, start, position - start);
        result.append(value);
        // The search goes on in the old text behind the matched name, so a value containing its
        // own name is not expanded again. With name A and value AA, "A-A" becomes "AA-AA" and the
        // loop ends.
        start = position + name.size();
        position = text.find(name, start);
    }
    if (result.size() + (text.size() - start) > maxLength)
    {
        ThrowTooLong(owner);
    }
    result.append(text, start, std::string::npos);
    text.swap(result);
    return true;
}

// The constants that are read in "double" and "string" children of "constants".
void ReadConstant(const XmlNode* child, ContentParsingContext& context, const std::string& name)
{
    const XmlAttribute* value = FindAttribute(child, "value");
    const XmlAttribute* ignoreIfExists = FindAttribute(child, "ignore-if-exists");
    // The flag is on for the exact text "1"; "true" leaves it off. When it is on and the name
    // exists, the stored value wins and the new one is not even evaluated.
    const bool skipWhenPresent = ignoreIfExists != nullptr && AttributeText(ignoreIfExists) == "1";
    if (NodeName(child) == "double")
    {
        if (skipWhenPresent && context.mArithmeticConstants.count(name) != 0)
        {
            return;
        }
        if (value == nullptr)
        {
            KESTAVO_REQUIRE_ATTRIBUTE(child, "value");
        }
        // A numeric value can use the numeric constants read so far. String constants are not
        // substituted here, unlike in EvaluateIfCondition.
        const double number = EvaluateExpression(AttributeText(value), context);
        // The evaluator must be able to read the whole name as one constant name. If it stopped
        // earlier, at an operator or a blank, expressions could not refer to this constant.
        if (ArithmeticExpression::ReadConstantName(name).second != name.size())
        {
            KESTAVO_THROW("Invalid arithmetic constant name \"" + name +
                          "\": contains reserved characters ( ()*/\\%+-<>=!&|)");
        }
        // emplace does not overwrite, so a repeated name throws and the first value remains.
        if (!context.mArithmeticConstants.emplace(name, number).second)
        {
            KESTAVO_THROW("Arithmetic constant \"" + name + "\" already exists !");
        }
        return;
    }
    if (skipWhenPresent && context.mStringConstants.count(name) != 0)
    {
        return;
    }
    if (value == nullptr)
    {
        KESTAVO_REQUIRE_ATTRIBUTE(child, "value");
    }
    const std::string owner = "String constant " + name;
    std::string text =
        SubstituteStringConstants(AttributeText(value), context.mStringConstants, owner);
    // This second check is needed because SubstituteStringConstants lets a text that was written
    // longer than the cap keep its length. A stored constant gets no such allowance, so whole-text
    // matches, which skip the length check, still return a capped text.
    if (text.size() > kMaxExpandedTextLength)
    {
        ThrowTooLong(owner);
    }
    std::string conflict;
    // Names are replaced by plain text search, so one name inside another would damage it: with
    // Len = 5 and Length = 7, "Length mm" would become "5gth mm". Equal names contain each other,
    // so this also refuses duplicates and the emplace below adds a new entry.
    if (FindConstantNameConflict(name, context.mStringConstants, conflict))
    {
        KESTAVO_THROW("Conflict in constant names (one is a substring of the other): " + name +
                      " vs " + conflict + " ");
    }
    context.mStringConstants.emplace(name, std::move(text));
}
} // namespace

ContentParsingContext::ContentParsingContext(InstrumentParamDesc* target, ContentLoader* owner)
    : mTargetDescriptors(target)
    , mOwner(owner)
{
    mItemLists.max_load_factor(1.0f);
}

ContentParsingContext::~ContentParsingContext() = default;

double ReadLeadingNumber(std::string_view text, size_t* consumed)
{
    size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t' ||
                                   text[start] == '\n' || text[start] == '\r'))
    {
        ++start;
    }
    // std::from_chars accepts a leading minus but no leading plus, so the plus is stepped over by
    // hand.
    size_t numberStart = start;
    if (numberStart < text.size() && text[numberStart] == '+')
    {
        ++numberStart;
    }
    double value = 0.0;
    const char* first = text.data() + numberStart;
    // from_chars ignores the process locale, so the decimal separator is a point whatever the host
    // has set.
    const auto [stop, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error == std::errc::invalid_argument || stop == first)
    {
        if (consumed != nullptr)
        {
            *consumed = 0;
        }
        return 0.0;
    }
    // The count runs from the start of text and includes the skipped blanks and plus sign, so a
    // caller can add it to its own position: " +2.5f" gives 5, which leaves "f".
    if (consumed != nullptr)
    {
        *consumed = static_cast<size_t>(stop - text.data());
    }
    if (error == std::errc::result_out_of_range)
    {
        // Like atof: overflow gives an infinite value, underflow zero.
        const bool negative = *first == '-';
        // from_chars leaves value untouched on a range error but still reports where the number
        // ends. The exponent in that stretch picks the result: 1e-400 gives 0.0 and -1e400 gives
        // negative infinity.
        const std::string_view number(first, static_cast<size_t>(stop - first));
        const bool tiny = number.find("e-") != std::string_view::npos ||
                          number.find("E-") != std::string_view::npos;
        value = tiny ? 0.0 : HUGE_VAL;
        return negative ? -value : value;
    }
    return value;
}

double EvaluateExpression(std::string_view text, const ContentParsingContext& context)
{
    return ArithmeticExpression::Evaluate(text, context.mArithmeticConstants);
}

bool ParseConstants(const XmlNode* element, ContentParsingContext& context)
{
    const XmlNode* constants = FindChildElement(element, "constants");
    if (constants == nullptr)
    {
        return true;
    }
    for (const XmlNode* child = constants->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        if (NodeName(child) == "xmlfile")
        {
            // The file has to be loaded before the scope opens, because its name is relative to
            // the file that contains this element. The scope then has to last through the
            // recursive call so that nested includes resolve against the included file's folder.
            // The constants found there land in the same context, in reading order.
            const IncludedDocument included = LoadIncludedDocument(child, context);
            IncludeScope scope(context, included.mCanonicalPath);
            // An unsupported element in the included file is logged there; reading goes on here.
            ParseConstants(included.mDocument->mFirstNode, context);
            continue;
        }
        const std::string name = KESTAVO_REQUIRE_ATTRIBUTE(child, "name");
        // Names that start like a number are refused, since an expression could not tell such a
        // constant from a literal.
        if (name.empty() || name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))
        {
            KESTAVO_THROW("Constants can't begin with a '-' or a number: " + name);
        }
        const std::string_view kind = NodeName(child);
        if (kind != "double" && kind != "string")
        {
            CLog::Log("gui", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [ParseConstants] ",
                      "[XML] Constants Node not supported in param xml: ", kind, " title = ", name);
            return false;
        }
        ReadConstant(child, context, name);
    }
    return true;
}

std::string SubstituteStringConstants(std::string_view text,
                                      const std::map<std::string, std::string>& constants,
                                      std::string_view owner)
{
    // A text that is exactly one constant's name gives that constant's stored text as it is, with
    // no further substitution.
    const auto whole = constants.find(std::string(text));
    if (whole != constants.end())
    {
        return whole->second;
    }
    // A text as long as written may stay so; substitution must not make it longer than that.
    const size_t maxLength = std::max(kMaxExpandedTextLength, text.size());
    std::string result(text);
    bool replaced = false;
    // Each constant gets one pass, in ascending name order, over the result of the passes before
    // it. With A = "xB" and B = "2", "A!" becomes "xB!" and then "x2!". With A = "1" and B = "xA",
    // "B!" stops at "xA!", because the pass for A is already over.
    for (const auto& [name, value] : constants)
    {
        // An empty name would match without moving the search forward, so ReplaceBounded could not
        // get past it.
        if (!name.empty())
        {
            // The call stands on the left of || so that it runs for every name; the other way
            // round, the first replacement would switch off the rest.
            replaced = ReplaceBounded(result, name, value, maxLength, owner) || replaced;
        }
    }
    if (replaced)
    {
        // Substitution can produce the name of a constant whose pass is already over. With P_1 =
        // "gain" and Z = "1", "P_Z" becomes "P_1" in the pass for Z, and this lookup turns it into
        // "gain".
        const auto again = constants.find(result);
        if (again != constants.end())
        {
            return again->second;
        }
    }
    return result;
}

bool FindConstantNameConflict(const std::string& newName,
                              const std::map<std::string, std::string>& constants,
                              std::string& conflictingName)
{
    return FindOverlappingName(newName, constants, conflictingName);
}

bool ConstantStringToBool(std::string_view value, std::string_view nodeName,
                          std::string_view attributeName, const ArithmeticConstants& constants)
{
    std::string_view key = value;
    if (value.size() >= 3 && value.substr(0, 2) == "${" && value.back() == '}')
    {
        // For "${name}" the key is the part between the braces. When no constant has that key, the
        // text goes to StringToBool with its "${" and "}" still on.
        key = value.substr(2, value.size() - 3);
    }
    const auto found = constants.find(std::string(key));
    if (found != constants.end())
    {
        return StringToBool(RoundedConstantText(found->second), nodeName, attributeName);
    }
    return StringToBool(value, nodeName, attributeName);
}

IncludedDocument LoadIncludedDocument(const XmlNode* element, ContentParsingContext& context)
{
    std::string fileName = KESTAVO_REQUIRE_ATTRIBUTE(element, "filename");
    for (char& c : fileName)
    {
        if (c == '\\')
        {
            c = '/';
        }
    }
    const std::filesystem::path path = context.mCurrentFilePath.parent_path() / fileName;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
    {
        KESTAVO_THROW("xml file '" + PathForMessage(path) + "' not found.");
    }
    // Different spellings of one file, such as "a/../b.xml" and "b.xml", become one path here. The
    // cache and the cycle check both depend on that.
    const std::filesystem::path canonicalPath = std::filesystem::canonical(path, error);
    if (error)
    {
        KESTAVO_THROW("xml file '" + PathForMessage(path) + "' not found.");
    }
    const std::string canonical = PathForMessage(canonicalPath);
    // The reference stays valid while nested includes add entries, because std::map does not move
    // its elements. The document belongs to the cache, so the returned pointer is good as long as
    // the context keeps that entry. After a failed parse the function throws instead of returning
    // an unusable document.
    std::unique_ptr<XmlDocument>& entry = context.mIncludeCache[canonical];
    if (entry == nullptr && !ParseXmlDocumentFile(canonicalPath.string(), entry))
    {
        KESTAVO_THROW("Failed to parse xml file '" + canonical + "'");
    }
    if (entry->mFirstNode == nullptr)
    {
        KESTAVO_THROW("xml file '" + canonical + "' has no root node.");
    }
    return {entry.get(), canonical};
}

IncludeScope::IncludeScope(ContentParsingContext& context, const std::string& canonicalPath)
    : mContext(context)
    , mPreviousPath(context.mCurrentFilePath)
{
    // Both refusals come before the context is changed. A constructor that throws gets no
    // destructor call, so the chain and current path must still be as they were.
    for (const std::string& open : context.mIncludeChain)
    {
        if (open == canonicalPath)
        {
            KESTAVO_THROW("xml file '" + canonicalPath + "' includes itself.");
        }
    }
    // With 32 files already open, the next one is refused.
    if (context.mIncludeChain.size() >= kMaxIncludeDepth)
    {
        KESTAVO_THROW("xml file '" + canonicalPath + "' is included more than " +
                      std::to_string(kMaxIncludeDepth) + " levels deep.");
    }
    context.mIncludeChain.push_back(canonicalPath);
    context.mCurrentFilePath = canonicalPath;
}

IncludeScope::~IncludeScope()
{
    // Scopes have to end in the reverse order of their creation, since this removes the last entry
    // without looking at it. Holding them as local variables ensures that, also when an exception
    // unwinds nested includes.
    mContext.mIncludeChain.pop_back();
    mContext.mCurrentFilePath = mPreviousPath;
}

bool EvaluateIfCondition(const XmlNode* ifElement, const ContentParsingContext& context)
{
    const std::string constant = KESTAVO_REQUIRE_ATTRIBUTE(ifElement, "constant", "if");
    const double value = EvaluateExpression(
        SubstituteStringConstants(constant, context.mStringConstants, "<if>"), context);
    // The fraction is dropped, not rounded: 1.9 counts as 1 and 0.6 as 0, whereas
    // ConstantStringToBool reads a constant of 0.6 as 1. NaN equals neither value and ends in the
    // throw.
    const double truncated = std::trunc(value);
    if (truncated == 1.0)
    {
        return true;
    }
    if (truncated == 0.0)
    {
        return false;
    }
    KESTAVO_THROW("<if>: constant must evaluate to 0 or 1.");
}

void ReadItemListDefinitions(const XmlNode* element, ContentParsingContext& context,
                             bool emptyFirst)
{
    if (emptyFirst)
    {
        // This forgets the names but frees no list, because the map holds plain pointers to lists
        // owned by the descriptor set.
        context.mItemLists.clear();
    }
    for (const XmlNode* child = element->first_node("item_list"); child != nullptr;
         child = child->next_sibling("item_list"))
    {
        const std::string name = KESTAVO_REQUIRE_ATTRIBUTE(child, "name");
        if (context.mItemLists.count(name) != 0)
        {
            KESTAVO_THROW("Duplicated Item List name " + name);
        }
        ParamItemList* list = context.mOwner->ReadUnversionnedItemList(child, context, name, false);
        context.mItemLists.emplace(name, list);
    }
}

void ReadMappingTableDefinitions(const XmlNode* element, ContentParsingContext& context)
{
    for (const XmlNode* child = element->first_node("mapping-table"); child != nullptr;
         child = child->next_sibling("mapping-table"))
    {
        const std::string name = KESTAVO_REQUIRE_ATTRIBUTE(child, "name");
        const std::string values = KESTAVO_REQUIRE_ATTRIBUTE(child, "values");
        std::vector<float> table;
        const char* position = values.c_str();
        while (*position != '\0')
        {
            const char c = *position;
            // Taking 'f' as a separator lets tables be written with C float suffixes: "0.5f, 1f 2"
            // gives 0.5, 1 and 2. Repeated separators add no entry.
            if (c == 'f' || c == ',' || c == ' ' || c == '\t')
            {
                ++position;
                continue;
            }
            size_t consumed = 0;
            const float number = static_cast<float>(ReadLeadingNumber(position, &consumed));
            // Without this throw, position would not advance and the loop would not end.
            if (consumed == 0)
            {
                KESTAVO_THROW("mapping-table '" + name +
                              "': Can't convert value to float: " + std::string(position));
            }
            table.push_back(number);
            position += consumed;
        }
        // With no target the values have still been checked, so a malformed table is reported
        // either way; the table is then dropped.
        if (context.mTargetDescriptors == nullptr)
        {
            continue;
        }
        if (context.mTargetDescriptors->FindCustomMapping(name) != nullptr)
        {
            KESTAVO_THROW("Custom mapping '" + name + "' already defined");
        }
        context.mTargetDescriptors->AddCustomMapping(
            name, std::make_unique<MappingTools::TablePotardMapping>(std::move(table)));
    }
}

std::string ReplaceBlockIndices(std::string_view text, std::string_view qualifiedName,
                                int32_t offset)
{
    static constexpr std::string_view kMarker = "IDX_";
    std::string result(text);
    // Traced example: text "IDX_Osc_Level", qualified name "Osc12_Level" and offset 1. The block
    // name is "Osc", the digits after it are "12", and the result is "13_Level".
    size_t position = result.find(kMarker);
    while (position != std::string::npos)
    {
        const size_t start = position + kMarker.size();
        const size_t next = result.find(kMarker, start);
        const size_t end = result.find_first_of("_ ", start);
        // A block name ends at the next marker, an underscore, a blank or the end of the text.
        // npos is the largest size_t, so a search that found nothing drops out of the minimum.
        const size_t stop = std::min({next, end, result.size()});
        const std::string blockName = result.substr(start, stop - start);
        if (blockName.empty())
        {
            KESTAVO_THROW("Empty block name in '" + std::string(text) + "' for parameter " +
                          std::string(qualifiedName));
        }
        size_t found = qualifiedName.find(blockName);
        // An occurrence counts when a digit follows directly. In "Osc_Osc3" the first "Osc" is
        // passed over and the second gives 3.
        while (found != std::string_view::npos)
        {
            const size_t after = found + blockName.size();
            if (after < qualifiedName.size() && qualifiedName[after] >= '0' &&
                qualifiedName[after] <= '9')
            {
                break;
            }
            found = qualifiedName.find(blockName, found + 1);
        }
        if (found == std::string_view::npos)
        {
            KESTAVO_THROW("Couldn't find idx in block " + blockName + " for parameter " +
                          std::string(qualifiedName));
        }
        size_t digitsEnd = found + blockName.size();
        while (digitsEnd < qualifiedName.size() && qualifiedName[digitsEnd] >= '0' &&
               qualifiedName[digitsEnd] <= '9')
        {
            ++digitsEnd;
        }
        const std::string digits(
            qualifiedName.substr(found + blockName.size(), digitsEnd - found - blockName.size()));
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // refuse a good index.
        errno = 0;
        const long long number = std::strtoll(digits.c_str(), nullptr, 10);
        if (errno == ERANGE || number > INT32_MAX)
        {
            KESTAVO_THROW("Bad block index for parameter " + std::string(qualifiedName) + ": " +
                          digits);
        }
        // The sum is made in 64 bits, so an index near INT32_MAX plus the offset cannot overflow.
        const std::string replacement = std::to_string(static_cast<int64_t>(number) + offset);
        const size_t replacedLength = kMarker.size() + blockName.size();
        result.replace(position, replacedLength, replacement);
        if (next == std::string::npos)
        {
            break;
        }
        // next was measured before the replacement changed the length, so it is shifted by the
        // difference. In "IDX_A IDX_B" with A's index 1, next is 6 and five characters become one,
        // which puts the second marker at 6 - 5 + 1 = 2.
        position = next - replacedLength + replacement.size();
    }
    return result;
}
} // namespace Kestavo::ZuzevuvEda
