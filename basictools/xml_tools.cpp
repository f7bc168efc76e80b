/*
 * Loads XML text into rapidxml trees, reads and changes those trees, prints them back and can swap
 * one element inside raw text. rapidxml parses in place: nodes point into the very buffer that was
 * parsed, so the buffer must stay alive and unchanged as long as the tree is used. Loading
 * therefore runs in a fixed order: read the file whole, check the nesting on the untouched text,
 * parse, then turn a parser error into a CException that quotes the same buffer. Strings added
 * later are copied into the document's own pool, so callers may pass temporaries. Lookups accept a
 * null node and report it as "not found", which lets the throwing readers handle a missing node
 * and a missing attribute alike.
 */
#include "xml_tools.h"

#include "AtomicFile.h"
#include "CLog.h"
#include "RegularFile.h"
#include "Utf8Text.h"
#include "XmlNesting.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <rapidxml/rapidxml_print.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace Kestavo
{
namespace
{
// Each form ends with the opening quote; GetRawAttributeValue relies on that to find the start of
// the value without a further check.
constexpr std::array<std::string_view, 4> kRawAttributeForms = {"=\"", "= \"", " =\"", " = \""};

// rapidxml takes its flags as template arguments, so they have to be compile-time constants. The
// default flags create no nodes for the declaration or comments: a tree parsed with them and
// printed again comes out without either.
constexpr int kDefaultFlags = rapidxml::parse_default;
constexpr int kFullFlags = rapidxml::parse_full;

// rapidxml gives names as pointer and size, so the comparison goes by size and does not depend on
// a terminator. It is case-sensitive.
bool NameIs(const char* name, size_t size, std::string_view expected)
{
    return std::string_view(name, size) == expected;
}

/** Reads the whole stream; false on a short read or read error (after logging it). */
bool ReadWhole(std::FILE* file, std::string& out, const std::string& pathForMessages)
{
    // Folders and devices open too, but have no size to read.
    struct stat status
    {
    };

    if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode))
    {
        return false;
    }
    // The size comes from seeking to the end; the stream must then be rewound, or the read below
    // would start at the end and count as short.
    if (std::fseek(file, 0, SEEK_END) != 0)
    {
        return false;
    }
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
    {
        return false;
    }
    std::string buffer(static_cast<size_t>(size), '\0');
    const size_t read = size > 0 ? std::fread(buffer.data(), 1, buffer.size(), file) : 0;
    if (read < buffer.size())
    {
        if (std::feof(file))
        {
            CLog::Log("description", LogLevel::Error,
                      "Unexpected end of file while reading: ", pathForMessages);
        }
        else if (std::ferror(file))
        {
            CLog::Log("description", LogLevel::Error, "Error reading: ", pathForMessages);
        }
        // A partial text would parse as something else: the read fails as a whole.
        return false;
    }
    // `out` is assigned only after a full read, so every failure path leaves it as it was.
    out = std::move(buffer);
    return true;
}

// Gives an empty string for every failure, so callers can't tell an unreadable file from an empty
// one; the parse functions treat both as "no document".
std::string ReadFileAt(const std::string& path, const std::string& pathForMessages)
{
    std::string text;
    // Only regular files are opened: a FIFO would block the reader before any check.
    const int descriptor = OpenRegularFile(path);
    std::FILE* file = descriptor >= 0 ? ::fdopen(descriptor, "rb") : nullptr;
    if (file == nullptr)
    {
        // Without a stream nothing owns the descriptor yet, so it is closed by hand. Once fdopen
        // has succeeded, fclose closes it, and closing it here as well would be a double close.
        if (descriptor >= 0)
        {
            ::close(descriptor);
        }
        return text;
    }
    if (!ReadWhole(file, text, pathForMessages))
    {
        text.clear();
    }
    std::fclose(file);
    return text;
}

// Copies a text into memory that lives as long as the document's pool. The extra byte holds the
// terminator and also keeps the requested size above zero, since rapidxml measures the source
// itself when given size 0, and the source here is null.
char* CopyToPool(XmlDoc& document, std::string_view text)
{
    char* copy = document.allocate_string(nullptr, text.size() + 1);
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty())
    {
        std::memcpy(copy, text.data(), text.size());
    }
    copy[text.size()] = '\0';
    return copy;
}

// Text, comment and other non-element nodes are passed over, so the result is null for an element
// that holds only text.
XmlNode* LastChildElement(const XmlNode* node)
{
    XmlNode* last = nullptr;
    for (XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
        {
            last = child;
        }
    }
    return last;
}

[[noreturn]] void ThrowAtLocation(const std::string& message, const char* where,
                                  const std::string& buffer, const std::string& path)
{
    std::string excerpt;
    const char* begin = buffer.data();
    const char* end = begin + buffer.size();
    // A pointer outside the buffer gives an empty excerpt instead of a read through it, so `where`
    // has to point into the same string that was parsed.
    if (where != nullptr && where >= begin && where <= end)
    {
        // Quotes at most 100 characters, up to and including the first '>'. For a fault at `<b
        // x="1"><c/>` the excerpt is `<b x="1">`. It also stops at a null character, because
        // rapidxml writes terminators into the buffer while it parses.
        for (const char* c = where; c < end && excerpt.size() < 100; ++c)
        {
            if (*c == '\0' || *c == '\n')
            {
                break;
            }
            excerpt.push_back(*c);
            if (*c == '>')
            {
                break;
            }
        }
    }
    throw CException("Failed to parse file: " + path + "\n" + "with message: \"" + message +
                         "\"\n" + "at location: " + excerpt,
                     __FILE_NAME__, __LINE__);
}

/** rapidxml recurses once per level: a deeper file is refused before it can exhaust the stack. */
void CheckNesting(const std::string& buffer, const std::string& path, bool fullFlags)
{
    // Runs before the parser changes the text. The element found points into `buffer`, which lets
    // ThrowAtLocation quote it.
    if (const char* element =
            FindElementNestedDeeperThan(buffer.c_str(), kMaxXmlNesting, fullFlags))
    {
        ThrowAtLocation("elements nested more than " + std::to_string(kMaxXmlNesting) +
                            " levels deep",
                        element, buffer, path);
    }
}

// Only the full flags yield a declaration node, so with the default flags the first node is taken
// as it is. The result is null for a document without nodes or with a declaration alone.
void SetFirstNode(XmlDocument& holder)
{
    XmlNode* first = holder.mDocument.first_node();
    if (first != nullptr && first->type() == rapidxml::node_declaration)
    {
        first = first->next_sibling();
    }
    holder.mFirstNode = first;
}
} // namespace

std::string GetAttributeNameForKind(int kind)
{
    static constexpr std::array<const char*, 4> kNames = {"item", "path", "id", "name"};
    // The negative test must come first: the cast to size_t below would turn -1 into a huge index.
    if (kind < 0 || kind >= static_cast<int>(kNames.size()))
    {
        KESTAVO_THROW("Attribute name not defined for id " + std::to_string(kind));
    }
    return kNames[static_cast<size_t>(kind)];
}

bool StringToBool(std::string_view value, std::string_view nodeName, std::string_view attributeName)
{
    // The match is exact, with no trimming or case folding: "True" and " 1" both end in the throw.
    if (value == "0" || value == "false")
    {
        return false;
    }
    if (value == "1" || value == "true")
    {
        return true;
    }
    KESTAVO_THROW("Invalid argument for attribute " + std::string(attributeName) + " in node " +
                  std::string(nodeName) +
                  ": required one of 0, false, 1, true instead of : " + std::string(value));
}

bool GetAttributeAsBool(const XmlAttribute* attribute, std::string_view nodeName)
{
    if (attribute == nullptr)
    {
        KESTAVO_THROW("Attribute empty for node " + std::string(nodeName));
    }
    return StringToBool(std::string_view(attribute->value(), attribute->value_size()), nodeName,
                        std::string_view(attribute->name(), attribute->name_size()));
}

// "${size}" has 7 characters, so 4 are taken from position 2, giving "size". "${}" gives an empty
// view, the same as a value that is no reference. The view points into the caller's text and is
// valid only as long as that text.
std::string_view GetConstantReference(std::string_view value)
{
    if (value.size() >= 2 && value.substr(0, 2) == "${" && value.back() == '}')
    {
        return value.size() > 3 ? value.substr(2, value.size() - 3) : std::string_view();
    }
    return {};
}

std::string RoundedConstantText(double value)
{
    const double rounded = std::round(value);
    // Converting a double beyond the range of long long is undefined, so large values are printed
    // as doubles. The negated comparison also catches NaN, for which every comparison is false.
    if (!(std::fabs(rounded) < 9.0e18))
    {
        return std::to_string(rounded);
    }
    // Printing through an integer gives "1" where the double would give "1.000000", a text
    // StringToBool refuses. So 0.6 reads as true, and -0.4 becomes "0" and reads as false.
    return std::to_string(static_cast<long long>(rounded));
}

// A null node ends in the same throw as a missing attribute. An attribute that is present with an
// empty value counts as defined and gives "".
std::string GetRequiredAttribute(const XmlNode* node, std::string_view name)
{
    if (node != nullptr)
    {
        for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            if (name.empty() || NameIs(attribute->name(), attribute->name_size(), name))
            {
                return std::string(attribute->value(), attribute->value_size());
            }
        }
    }
    KESTAVO_THROW("Attribute (" + std::string(name) + ") required not defined");
}

// The two dot checks guarantee at least three parts, so all three outputs are set before the
// function returns. They are written one by one: "2.1.x" stores 2 and 1, then throws on the third
// part.
bool GetVersionAttribute(const XmlNode* node, int& major, int& minor, int& patch)
{
    const XmlAttribute* attribute = FindAttribute(node, "version");
    if (attribute == nullptr)
    {
        KESTAVO_THROW("Attribute (version) required not defined");
    }
    const std::string value(attribute->value(), attribute->value_size());
    const size_t firstDot = value.find('.');
    if (firstDot == std::string::npos)
    {
        KESTAVO_THROW("Version without . : " + value);
    }
    const size_t secondDot = value.find('.', firstDot + 1);
    if (secondDot == std::string::npos)
    {
        KESTAVO_THROW("Version without 2 . : " + value);
    }
    // Every part is digits only: a sign, a blank or a suffix would otherwise read as another
    // number (the description stores the parts as bytes). Parts after the third are not used.
    int* const targets[] = {&major, &minor, &patch};
    // Walks the parts between dots. For "2.10.3", `start` goes 0, 2, 5 and the parts are "2", "10"
    // and "3". An empty part is refused too, so "2..3" and "2.1.3." both throw.
    size_t start = 0;
    for (size_t part = 0;; ++part)
    {
        const size_t dot = value.find('.', start);
        const std::string_view digits = std::string_view(value).substr(
            start, dot == std::string::npos ? std::string::npos : dot - start);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
        {
            KESTAVO_THROW("Version with a part that is not a decimal number : " + value);
        }
        if (part < 3)
        {
            // Beyond int, from_chars leaves the number as it is: the largest int.
            int number = INT_MAX;
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
            *targets[part] = number;
        }
        if (dot == std::string::npos)
        {
            break;
        }
        start = dot + 1;
    }
    return true;
}

// Throws CException directly with the file and line it was given, so the error points to the call
// site that used the macro and not to this function.
std::string RequireAttribute(const XmlNode* node, std::string_view name, const char* file, int line,
                             std::string_view context)
{
    if (const XmlAttribute* attribute = FindAttribute(node, name))
    {
        return std::string(attribute->value(), attribute->value_size());
    }
    std::string message = context.empty() ? std::string() : std::string(context) + ": ";
    message += "Attribute (" + std::string(name) + ") required not defined";
    throw CException(message, file, line);
}

// Looks at direct children only, through FindChildElement; a null node gives the same error as a
// missing child.
XmlNode* RequireChildNode(const XmlNode* node, std::string_view name, const char* file, int line,
                          std::string_view context)
{
    if (XmlNode* child = FindChildElement(node, name))
    {
        return child;
    }
    std::string message = context.empty() ? std::string() : std::string(context) + ": ";
    message += "Node (" + std::string(name) + ") required not defined ";
    throw CException(message, file, line);
}

std::string ReadFileToString(const std::string& path)
{
    return ReadFileAt(path, path);
}

std::string ReadFileToString(const std::wstring& path)
{
    const std::string utf8 = WideToUtf8(path);
    return ReadFileAt(utf8, utf8);
}

// The caller owns both parts: `buffer` must outlive `document`, as the nodes point into it.
// Refilling the buffer here also invalidates the texts of any tree parsed from it earlier. When
// the result is false the buffer is empty and `document` has not been touched.
bool ParseXmlFile(const std::string& path, XmlDoc& document, std::string& buffer)
{
    buffer = ReadFileToString(path);
    if (buffer.empty())
    {
        return false;
    }
    CheckNesting(buffer, path, false);
    try
    {
        // rapidxml needs writable, null-terminated text, and std::string's data() provides both.
        document.parse<kDefaultFlags>(buffer.data());
    }
    catch (const rapidxml::parse_error& error)
    {
        ThrowXmlParseError(error, buffer, path);
    }
    return true;
}

// Null has two causes: no text was read, or the tree has no top-level "rootnode". An empty
// `buffer` afterwards means the first.
XmlNode* OpenXmlRootNode(const std::string& path, XmlDoc& document, std::string& buffer)
{
    if (!ParseXmlFile(path, document, buffer))
    {
        return nullptr;
    }
    return document.first_node("rootnode");
}

std::unique_ptr<XmlDocument> ParseXmlString(std::string text, bool keepAllNodes)
{
    // The text moves into the holder before parsing because the nodes will point into `mText`.
    // Moving the string afterwards could relocate its characters, as short strings are stored
    // inside the string object; handing on the unique_ptr leaves them in place.
    auto holder = std::make_unique<XmlDocument>(std::move(text));
    CheckNesting(holder->mText, "<string>", keepAllNodes);
    try
    {
        // The flags are a template argument and can't be chosen at run time, hence one parse call
        // for each set. CheckNesting receives the same choice.
        if (keepAllNodes)
        {
            holder->mDocument.parse<kFullFlags>(holder->mText.data());
        }
        else
        {
            holder->mDocument.parse<kDefaultFlags>(holder->mText.data());
        }
    }
    catch (const rapidxml::parse_error& error)
    {
        ThrowXmlParseError(error, holder->mText, "<string>");
    }
    SetFirstNode(*holder);
    return holder;
}

// `out` is replaced only after parsing has succeeded, so a caller keeps its former document both
// on false and on a throw.
bool ParseXmlDocumentFile(const std::string& path, std::unique_ptr<XmlDocument>& out)
{
    std::string text = ReadFileToString(path);
    if (text.empty())
    {
        return false;
    }
    auto holder = std::make_unique<XmlDocument>(std::move(text));
    std::string shown = path;
    // Only the path shown in error messages gets forward slashes; the file has already been opened
    // under the path as given.
    std::replace(shown.begin(), shown.end(), '\\', '/');
    CheckNesting(holder->mText, shown, false);
    try
    {
        holder->mDocument.parse<kDefaultFlags>(holder->mText.data());
    }
    catch (const rapidxml::parse_error& error)
    {
        ThrowXmlParseError(error, holder->mText, shown);
    }
    SetFirstNode(*holder);
    out = std::move(holder);
    return true;
}

bool ParseXmlDocumentFile(const std::wstring& path, std::unique_ptr<XmlDocument>& out)
{
    return ParseXmlDocumentFile(WideToUtf8(path), out);
}

// The error holds a pointer into the parsed text, so `buffer` must be the string handed to the
// parser, not a copy.
void ThrowXmlParseError(const rapidxml::parse_error& error, const std::string& buffer,
                        const std::string& path)
{
    ThrowAtLocation(error.what(), error.where<char>(), buffer, path);
}

std::string WideToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        auto code = static_cast<char32_t>(text[i]);
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600, and the extra step of `i` skips the second half. A surrogate without
        // its partner is passed on unchanged.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size())
        {
            const auto low = static_cast<char32_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, code);
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view text)
{
    std::wstring out;
    size_t i = 0;
    while (i < text.size())
    {
        // DecodeUtf8 moves `i` past the bytes it has read; the loop has no other step and ends by
        // that alone.
        out.push_back(static_cast<wchar_t>(DecodeUtf8(text, i)));
    }
    return out;
}

// Existing nodes are not removed, and the declaration must come first in XML, so this expects an
// empty document. The document is itself a node in rapidxml, which is why it can serve as the
// parent of "rootnode".
XmlNode* CreateXmlDocument(XmlDoc* document)
{
    if (document == nullptr)
    {
        return nullptr;
    }
    XmlNode* declaration = document->allocate_node(rapidxml::node_declaration);
    document->append_node(declaration);
    AppendXmlAttribute(*document, declaration, "version", "1.0");
    AppendXmlAttribute(*document, declaration, "encoding", "utf-8");
    return AppendXmlChildNode(*document, "rootnode", document);
}

bool SaveXmlDocument(const std::string& path, const XmlDoc* document)
{
    if (document == nullptr)
    {
        return false;
    }
    // The whole text is built in memory before the file is touched, so a failure while printing
    // can't leave a half-written file.
    std::string text;
    rapidxml::print(std::back_inserter(text), *document, 0);
    return WriteFileAtomically(path, text);
}

std::string PrintXmlNode(const XmlNode* node)
{
    std::string text;
    if (node != nullptr)
    {
        rapidxml::print(std::back_inserter(text), *node, 0);
    }
    return text;
}

// Doesn't look for an attribute of the same name: a second one is simply added, and FindAttribute
// goes on giving the first. SetXmlAttributeValue is the way to change an existing value.
void AppendXmlAttribute(XmlDoc& document, XmlNode* node, std::string_view name,
                        std::string_view value)
{
    if (node == nullptr)
    {
        return;
    }
    XmlAttribute* attribute = document.allocate_attribute(
        CopyToPool(document, name), CopyToPool(document, value), name.size(), value.size());
    node->append_attribute(attribute);
}

// The pool doesn't free single strings, so the old value keeps its memory until the document is
// cleared or destroyed. `document` should be the one that owns the attribute, or the value could
// vanish before it.
void SetXmlAttributeValue(XmlDoc& document, XmlAttribute* attribute, std::string_view value)
{
    if (attribute != nullptr)
    {
        attribute->value(CopyToPool(document, value), value.size());
    }
}

XmlAttribute* InsertXmlAttribute(XmlDoc& document, XmlNode* node, XmlAttribute* where,
                                 std::string_view name, std::string_view value)
{
    if (node == nullptr)
    {
        return nullptr;
    }
    XmlAttribute* attribute = document.allocate_attribute(
        CopyToPool(document, name), CopyToPool(document, value), name.size(), value.size());
    if (where != nullptr)
    {
        node->insert_attribute(where, attribute);
    }
    else
    {
        node->append_attribute(attribute);
    }
    return attribute;
}

// With a null parent the element belongs to the pool but not to the tree, and it is not printed
// until it is attached.
XmlNode* AppendXmlChildNode(XmlDoc& document, std::string_view name, XmlNode* parent)
{
    XmlNode* element = document.allocate_node(rapidxml::node_element, CopyToPool(document, name),
                                              nullptr, name.size(), 0);
    if (parent != nullptr)
    {
        parent->append_node(element);
    }
    return element;
}

// `name` applies to the top element only; descendants keep their own names. Since all strings are
// copied, `source` may come from another document. The new element joins `parent` before the
// children are walked, so `parent` must lie outside `source`, or the walk would reach its own
// copy.
XmlNode* CopyXmlElement(XmlDoc& document, std::string_view name, XmlNode* parent,
                        const XmlNode* source)
{
    XmlNode* element = AppendXmlChildNode(document, name, parent);
    if (source == nullptr)
    {
        return element;
    }
    for (const XmlAttribute* attribute = source->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        AppendXmlAttribute(document, element,
                           std::string_view(attribute->name(), attribute->name_size()),
                           std::string_view(attribute->value(), attribute->value_size()));
    }
    for (const XmlNode* child = source->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        // Text values are not copied: only elements carry over.
        if (child->type() == rapidxml::node_element)
        {
            CopyXmlElement(document, std::string_view(child->name(), child->name_size()), element,
                           child);
        }
    }
    return element;
}

// Both `<predefined-style title="Tile"/>` and `<smartcomponent predefined-style="Tile"/>` give
// "Tile": the first defines the style, the second refers to it.
std::string GetPredefinedStyleName(const XmlNode* node)
{
    if (node == nullptr)
    {
        return {};
    }
    const bool isStyle = NameIs(node->name(), node->name_size(), "predefined-style");
    const XmlAttribute* attribute = FindAttribute(node, isStyle ? "title" : "predefined-style");
    return attribute != nullptr ? std::string(attribute->value(), attribute->value_size())
                                : std::string();
}

size_t FindRawAttribute(std::string_view text, std::string_view name)
{
    // Each form is searched through the whole text before the next is tried, so `id="` wins over
    // an `id = "` that stands earlier.
    for (const auto form : kRawAttributeForms)
    {
        const std::string pattern = std::string(name) + std::string(form);
        const size_t found = text.find(pattern);
        if (found != std::string_view::npos)
        {
            return found;
        }
    }
    return std::string_view::npos;
}

std::string GetRawAttributeValue(std::string_view text, std::string_view name, bool stopAtColon)
{
    if (text.empty() || name.empty())
    {
        return {};
    }
    const size_t found = FindRawAttribute(text, name);
    if (found == std::string_view::npos)
    {
        return {};
    }
    // The match guarantees a quote after the name, so this search can't fail and `valueStart` is
    // valid, at most the text's size.
    const size_t quote = text.find('"', found + name.size());
    const size_t valueStart = quote + 1;
    size_t valueEnd = text.find('"', valueStart);
    // With the stop at a colon, `path="a:b"` gives "a". A colon beyond the closing quote belongs
    // to later text and is ignored.
    if (stopAtColon)
    {
        const size_t colon = text.find(':', valueStart);
        if (colon != std::string_view::npos && colon < valueEnd)
        {
            valueEnd = colon;
        }
    }
    // A value with no closing quote runs to the end of the text.
    if (valueEnd == std::string_view::npos)
    {
        valueEnd = text.size();
    }
    return std::string(text.substr(valueStart, valueEnd - valueStart));
}

// A node without a title returns before the outputs are written, so callers set both to npos
// beforehand. The search takes the first `title="..."` from `start`, written without blanks around
// the equals sign.
void FindNodeSpanByTitle(std::string_view text, const XmlNode* node, size_t start, size_t& begin,
                         size_t& end)
{
    const XmlAttribute* title = FindAttribute(node, "title");
    if (title == nullptr)
    {
        return;
    }
    begin = std::string_view::npos;
    end = std::string_view::npos;
    const std::string pattern =
        "title=\"" + std::string(title->value(), title->value_size()) + "\"";
    const size_t found = start <= text.size() ? text.find(pattern, start) : std::string_view::npos;
    if (found == std::string_view::npos)
    {
        return;
    }
    // The title lies inside the opening tag, so the nearest '<' before it is where the element
    // begins.
    const size_t open = text.rfind('<', found);
    if (open == std::string_view::npos)
    {
        return;
    }
    // The closing tag follows the last child, so only that child has to be located, recursively.
    // In `<a title="A"><b title="B"/></a>` the child ends at 27, the next '>' is at 30, and the
    // span is 0 to 31. Each last child down the chain needs a title; otherwise the whole search
    // fails.
    if (const XmlNode* lastChild = LastChildElement(node))
    {
        size_t childBegin = std::string_view::npos;
        size_t childEnd = std::string_view::npos;
        FindNodeSpanByTitle(text, lastChild, open + 1, childBegin, childEnd);
        if (childEnd == std::string_view::npos)
        {
            return;
        }
        const size_t close = text.find('>', childEnd);
        if (close == std::string_view::npos)
        {
            return;
        }
        begin = open;
        end = close + 1;
        return;
    }
    // An element without child elements is expected in the self-closed form, which is also how
    // rapidxml prints an empty one.
    const size_t close = text.find("/>", open);
    if (close == std::string_view::npos)
    {
        return;
    }
    begin = open;
    end = close + 2;
}

bool ReplaceNodeInFile(const std::string& path, const XmlNode* node)
{
    if (node == nullptr)
    {
        return false;
    }
    std::string text = ReadFileToString(path);
    // The && keeps the file unwritten when the element wasn't found. A file that can't be read
    // arrives as empty text, which ReplaceNodeInText refuses.
    return ReplaceNodeInText(text, node) && WriteFileAtomically(path, text);
}

// The element is located by the node's current title, so that title must still be the one in the
// text; other attributes and children may have changed.
bool ReplaceNodeInText(std::string& text, const XmlNode* node)
{
    if (node == nullptr || text.empty())
    {
        return false;
    }
    size_t begin = std::string::npos;
    size_t end = std::string::npos;
    FindNodeSpanByTitle(text, node, 0, begin, end);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
    {
        return false;
    }
    // The line feed after the element goes too: the printed node ends with its own.
    const size_t count = (end < text.size() && text[end] == '\n' ? end + 1 : end) - begin;
    text.replace(begin, count, PrintXmlNode(node));
    return true;
}

// Goes through direct children only and returns the first match, so later elements of the same
// name are reached through next_sibling.
XmlNode* FindChildElement(const XmlNode* node, std::string_view name)
{
    if (node == nullptr)
    {
        return nullptr;
    }
    for (XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element &&
            NameIs(child->name(), child->name_size(), name))
        {
            return child;
        }
    }
    return nullptr;
}

// The result is null for a null node too, which callers such as GetVersionAttribute and
// RequireAttribute rely on instead of checking the node themselves.
XmlAttribute* FindAttribute(const XmlNode* node, std::string_view name)
{
    if (node == nullptr)
    {
        return nullptr;
    }
    for (XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (NameIs(attribute->name(), attribute->name_size(), name))
        {
            return attribute;
        }
    }
    return nullptr;
}
} // namespace Kestavo
