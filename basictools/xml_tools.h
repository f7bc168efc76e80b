#pragma once

#include "CException.h"
#include "XmlDocument.h"

#include <cmath>
#include <memory>
#include <rapidxml/rapidxml.hpp>
#include <string>
#include <string_view>

namespace Kestavo
{
/**
 * The XML layer on rapidxml: attribute readers with their exact failure texts (thrown as
 * CException; the readers log nothing), file and string loading, parse-error reporting, a small
 * writer and raw-text editing of one element inside a file. No function takes a lock: a document
 * and its buffer belong to one thread at a time.
 */
using XmlNode = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;
using XmlDoc = rapidxml::xml_document<char>;

/** 0 "item", 1 "path", 2 "id", 3 "name"; any other kind throws. */
std::string GetAttributeNameForKind(int kind);

/**
 * Elements may nest this many levels in a parsed text; the parse functions below refuse a deeper
 * text with a parse error naming the file and the first element too deep.
 */
inline constexpr size_t kMaxXmlNesting = 256;

/** "0"/"false" give false, "1"/"true" give true; anything else throws the invalid-argument text. */
bool StringToBool(std::string_view value, std::string_view nodeName,
                  std::string_view attributeName);

/** StringToBool of the attribute; a null attribute throws "Attribute empty for node " + node. */
bool GetAttributeAsBool(const XmlAttribute* attribute, std::string_view nodeName);

/** The "${name}" constant reference of a value, or empty when the value is not one. */
std::string_view GetConstantReference(std::string_view value);

/** Text of a constant's value rounded to the nearest integer, as GetAttributeValue uses it. */
std::string RoundedConstantText(double value);

/**
 * GetAttributeAsBool where the value may be "${name}" of a numeric constant of `constants` (a map
 * from name to double, with find()): the constant's rounded value is read as 0 or 1.
 */
template <typename ConstantsTable>
bool GetAttributeValue(const XmlAttribute* attribute, std::string_view nodeName,
                       const ConstantsTable& constants)
{
    if (attribute == nullptr)
    {
        KESTAVO_THROW("Attribute empty for node " + std::string(nodeName));
    }
    const std::string_view value(attribute->value(), attribute->value_size());
    const std::string_view attributeName(attribute->name(), attribute->name_size());
    const std::string_view reference = GetConstantReference(value);
    if (!reference.empty())
    {
        const auto found = constants.find(std::string(reference));
        if (found != constants.end())
        {
            return StringToBool(RoundedConstantText(static_cast<double>(found->second)), nodeName,
                                attributeName);
        }
    }
    return StringToBool(value, nodeName, attributeName);
}

/** Value of the first attribute named `name` (an empty name: the first attribute); else throws. */
std::string GetRequiredAttribute(const XmlNode* node, std::string_view name);

/**
 * Major, minor and patch of the node's "version" attribute ("2.1.3"; further parts are checked and
 * ignored). Every part must be decimal digits only; a number beyond int reads as INT_MAX. Throws
 * the required-attribute text, "Version without . : ...", "Version without 2 . : ..." or
 * "Version with a part that is not a decimal number : ...". Gives true.
 */
bool GetVersionAttribute(const XmlNode* node, int& major, int& minor, int& patch);

/**
 * Required checks for call sites, thrown with the caller's file and line (use the macros below).
 * With a context the message starts with it and ": ".
 */
std::string RequireAttribute(const XmlNode* node, std::string_view name, const char* file, int line,
                             std::string_view context = {});
XmlNode* RequireChildNode(const XmlNode* node, std::string_view name, const char* file, int line,
                          std::string_view context = {});

/** The whole file read in binary; empty when it does not open or cannot be read whole. */
std::string ReadFileToString(const std::string& path);
std::string ReadFileToString(const std::wstring& path);

/** Reads and parses with the default flags; false for an empty or missing file; throws on error. */
bool ParseXmlFile(const std::string& path, XmlDoc& document, std::string& buffer);

/** ParseXmlFile, then the top-level "rootnode" element, or null. */
XmlNode* OpenXmlRootNode(const std::string& path, XmlDoc& document, std::string& buffer);

/**
 * Parses a text it takes over. keepAllNodes keeps the declaration, comments, DOCTYPE and
 * processing instructions as nodes and requires closing tags to name their element.
 * Throws the parse error with the path "<string>".
 */
std::unique_ptr<XmlDocument> ParseXmlString(std::string text, bool keepAllNodes = false);

/** Reads and parses a file; false (and `out` untouched) for an empty or missing file. */
bool ParseXmlDocumentFile(const std::wstring& path, std::unique_ptr<XmlDocument>& out);
bool ParseXmlDocumentFile(const std::string& path, std::unique_ptr<XmlDocument>& out);

/** Throws CException "Failed to parse file: <path>\nwith message: "..."\nat location: ...". */
[[noreturn]] void ThrowXmlParseError(const rapidxml::parse_error& error, const std::string& buffer,
                                     const std::string& path);

/** UTF-8 form of a wide text (UTF-32 on Linux; UTF-16 surrogate pairs are joined). */
std::string WideToUtf8(const std::wstring& text);

/** UTF-8 to wide text (UTF-32 on Linux). */
std::wstring Utf8ToWide(std::string_view text);

/** Appends the declaration (version 1.0, encoding utf-8) and "rootnode"; gives that element. */
XmlNode* CreateXmlDocument(XmlDoc* document);

/**
 * Prints the document with tabs and line feeds into a temporary file beside `path`, then renames it
 * over `path`; false for a null document or when writing fails (the old file is then untouched).
 */
bool SaveXmlDocument(const std::string& path, const XmlDoc* document);

/** The node printed as SaveXmlDocument prints; empty for null. */
std::string PrintXmlNode(const XmlNode* node);

/** Copies name and value into the document's pool and appends the attribute. */
void AppendXmlAttribute(XmlDoc& document, XmlNode* node, std::string_view name,
                        std::string_view value);

/** Copies the value into the document's pool and makes it the attribute's value; nothing for a
    null attribute. */
void SetXmlAttributeValue(XmlDoc& document, XmlAttribute* attribute, std::string_view value);

/** A new attribute (name and value copied into the pool) inserted just before `where`, or
    appended when `where` is null; null for a null node. `where` must be an attribute of `node`. */
XmlAttribute* InsertXmlAttribute(XmlDoc& document, XmlNode* node, XmlAttribute* where,
                                 std::string_view name, std::string_view value);

/** A new element (name copied into the pool), appended to `parent` when not null. */
XmlNode* AppendXmlChildNode(XmlDoc& document, std::string_view name, XmlNode* parent);

/** A copy of `source`'s attributes and child elements under a new element `name`; no text values.
 */
XmlNode* CopyXmlElement(XmlDoc& document, std::string_view name, XmlNode* parent,
                        const XmlNode* source);

/** "title" of a "predefined-style" node, else the node's "predefined-style" attribute, else "". */
std::string GetPredefinedStyleName(const XmlNode* node);

/** Position of `name` followed by one of the raw forms =" = " =" = ", or npos. */
size_t FindRawAttribute(std::string_view text, std::string_view name);

/** The quoted value after the attribute found by FindRawAttribute, or empty. */
std::string GetRawAttributeValue(std::string_view text, std::string_view name,
                                 bool stopAtColon = false);

/**
 * Locates the element whose "title" matches `node`'s inside `text`, from `start`: begin is its "<",
 * end is one past its last ">" (npos for both when it is not found).
 */
void FindNodeSpanByTitle(std::string_view text, const XmlNode* node, size_t start, size_t& begin,
                         size_t& end);

/**
 * Replaces, inside the file, the element found by FindNodeSpanByTitle with the printed node. The
 * file is written to a temporary file and renamed; false (file untouched) when the node is null,
 * the file is empty or missing, the element is not found, or writing fails.
 */
bool ReplaceNodeInFile(const std::string& path, const XmlNode* node);

/** ReplaceNodeInFile on a file's text, for a caller that writes it itself; false (text
    untouched) when the node is null, the text empty or the element not found. */
bool ReplaceNodeInText(std::string& text, const XmlNode* node);

/** First child element named exactly `name`, or null. */
XmlNode* FindChildElement(const XmlNode* node, std::string_view name);

/** First attribute named exactly `name`, or null. */
XmlAttribute* FindAttribute(const XmlNode* node, std::string_view name);
} // namespace Kestavo

#define KESTAVO_REQUIRE_ATTRIBUTE(node, name, ...)                                                 \
    Kestavo::RequireAttribute((node), (name), __FILE_NAME__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

#define KESTAVO_REQUIRE_CHILD_NODE(node, name, ...)                                                \
    Kestavo::RequireChildNode((node), (name), __FILE_NAME__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
