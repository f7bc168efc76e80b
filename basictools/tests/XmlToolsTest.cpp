/*
 * Exercises the XML helpers from end to end: parsing text and files, reading typed attributes,
 * building and saving documents, and rewriting a single element inside a file on disk. Error cases
 * mostly run the call through MessageOf and compare the exception text, so the wording of the
 * messages is part of what is pinned. Nodes belong to the memory pool of their document, so a test
 * keeps the document in a local for as long as it uses a node. Tests that touch the disk work in
 * their own TempFolder.
 */
#include "CLog.h"
#include "FifoProbe.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "XMLReader.h"
#include "xml_tools.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <stdexcept>

using namespace Kestavo;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::MakeFifo;
using Kestavo::TestSupport::ReturnsWithoutAWriter;
using Kestavo::TestSupport::TempFolder;

namespace
{
/** The CException text without its "(file:line)" tail. */
std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CException& exception)
    {
        std::string text = exception.what();
        // Searches from the end because messages hold parentheses of their own: "Attribute (third)
        // required not defined" must survive the cut. A space before the tail stays in the result.
        const size_t tail = text.rfind('(');
        return tail == std::string::npos ? text : text.substr(0, tail);
    }
    // Marks a call that returned normally, so a test can also expect success. Exceptions of other
    // types are not caught here and fail the test.
    return "<no exception>";
}

// The caller has to keep the returned pointer: mFirstNode and all strings reached through it live
// in the document.
std::unique_ptr<XmlDocument> Parse(const std::string& text)
{
    return ParseXmlString(text);
}
} // namespace

TEST(XmlToolsTest, AttributeNameForKind)
{
    EXPECT_EQ(GetAttributeNameForKind(0), "item");
    EXPECT_EQ(GetAttributeNameForKind(1), "path");
    EXPECT_EQ(GetAttributeNameForKind(2), "id");
    EXPECT_EQ(GetAttributeNameForKind(3), "name");
    // The valid kinds are 0 to 3; the neighbours on both sides throw and name the number they were
    // given.
    EXPECT_EQ(MessageOf([] { GetAttributeNameForKind(4); }), "Attribute name not defined for id 4");
    EXPECT_EQ(MessageOf([] { GetAttributeNameForKind(-1); }),
              "Attribute name not defined for id -1");
}

TEST(XmlToolsTest, StringToBoolAcceptsOnlyFourWords)
{
    EXPECT_FALSE(StringToBool("0", "n", "a"));
    EXPECT_FALSE(StringToBool("false", "n", "a"));
    EXPECT_TRUE(StringToBool("1", "n", "a"));
    EXPECT_TRUE(StringToBool("true", "n", "a"));
    // The match is exact: no change of case, no trimming, and an empty value is refused rather
    // than read as false.
    for (const std::string refused : {"TRUE", " 1", "", "2"})
    {
        EXPECT_EQ(MessageOf([&] { StringToBool(refused, "param", "visible"); }),
                  "Invalid argument for attribute visible in node param: required one of 0, "
                  "false, 1, true instead of : " +
                      refused);
    }
}

TEST(XmlToolsTest, AttributeAsBoolAndConstants)
{
    // Values written as ${name} are looked up in the map of constants; b to e cover the lookups, f
    // a plain word.
    auto doc = Parse(R"(<param a="1" b="${one}" c="${point6}" d="${two}" e="${nope}" f="false"/>)");
    XmlNode* node = doc->mFirstNode;
    EXPECT_TRUE(GetAttributeAsBool(FindAttribute(node, "a"), "param"));
    // A missing attribute is reported as empty, with the same text that a null pointer gives at
    // the end of this test.
    EXPECT_EQ(MessageOf([&] { GetAttributeAsBool(FindAttribute(node, "zz"), "param"); }),
              "Attribute empty for node param");
    const std::map<std::string, double> constants = {{"one", 1.0}, {"point6", 0.6}, {"two", 2.0}};
    EXPECT_TRUE(GetAttributeValue(FindAttribute(node, "b"), "param", constants));
    // 0.6 counts as true while 2.0 is refused below and shown as "2", as happens when a constant
    // is rounded to a whole number before the check.
    EXPECT_TRUE(GetAttributeValue(FindAttribute(node, "c"), "param", constants));
    EXPECT_FALSE(GetAttributeValue(FindAttribute(node, "f"), "param", constants));
    EXPECT_EQ(MessageOf([&] { GetAttributeValue(FindAttribute(node, "d"), "param", constants); }),
              "Invalid argument for attribute d in node param: required one of 0, false, 1, true "
              "instead of : 2");
    // An unknown constant is left as it was written, so the message shows the reference itself.
    EXPECT_EQ(MessageOf([&] { GetAttributeValue(FindAttribute(node, "e"), "param", constants); }),
              "Invalid argument for attribute e in node param: required one of 0, false, 1, true "
              "instead of : ${nope}");
    EXPECT_EQ(MessageOf([&] { GetAttributeValue(nullptr, "param", constants); }),
              "Attribute empty for node param");
}

TEST(XmlToolsTest, RequiredAttributeAndChild)
{
    auto doc = Parse(R"(<a first="1" second="2"><b/><c/><b x="y"/></a>)");
    XmlNode* a = doc->mFirstNode;
    EXPECT_EQ(GetRequiredAttribute(a, "second"), "2");
    // An empty name asks for the first attribute, whatever it is called.
    EXPECT_EQ(GetRequiredAttribute(a, ""), "1");
    EXPECT_EQ(MessageOf([&] { GetRequiredAttribute(a, "third"); }),
              "Attribute (third) required not defined");
    // The first of the two b elements is the one found. It has no attributes, so even the empty
    // name fails; the second b would have answered "y".
    EXPECT_EQ(MessageOf([&] { GetRequiredAttribute(FindChildElement(a, "b"), ""); }),
              "Attribute () required not defined");
    EXPECT_EQ(KESTAVO_REQUIRE_ATTRIBUTE(a, "first"), "1");
    EXPECT_EQ(KESTAVO_REQUIRE_CHILD_NODE(a, "c")->name(), std::string("c"));
    EXPECT_EQ(MessageOf([&] { KESTAVO_REQUIRE_CHILD_NODE(a, "d"); }),
              "Node (d) required not defined ");
    // The optional third argument is put in front of the message, followed by a colon.
    EXPECT_EQ(MessageOf([&] { KESTAVO_REQUIRE_ATTRIBUTE(a, "z", "Reading block"); }),
              "Reading block: Attribute (z) required not defined");
    // Reads what() directly because MessageOf cuts off the very tail that is checked here.
    try
    {
        KESTAVO_REQUIRE_CHILD_NODE(a, "d");
    }
    catch (const CException& exception)
    {
        EXPECT_NE(std::string(exception.what()).find("(XmlToolsTest.cpp:"), std::string::npos)
            << "the call site's file is named";
    }
}

// A row with mError set must throw that text and its numbers are not looked at; a null mError
// means the value must parse to the three numbers.
struct VersionCase
{
    const char* mValue;
    const char* mError;
    int mMajor, mMinor, mPatch;
};

TEST(XmlToolsTest, VersionAttribute)
{
    constexpr const char* kNotDecimal = "Version with a part that is not a decimal number : ";
    // Each value has at least two dots, so it gets past the dot count and fails on one of its
    // parts. Signs, spaces and empty parts are refused here, although ParseVersion lets some of
    // them pass. The last value shows that a fourth part is checked too, even though a valid one
    // is dropped.
    const std::string bad[] = {"-1.-2.-3", "1.0.0x", " 7. 8. 9", "2..3",
                               "+1.0.0",   "1.0.",   "2.1.3.x"};
    const VersionCase cases[] = {
        {"2", "Version without . : 2", 0, 0, 0},
        {"2.1", "Version without 2 . : 2.1", 0, 0, 0},
        {"2.1.3", nullptr, 2, 1, 3},
        {"2.1.3.4", nullptr, 2, 1, 3},
        {"007.0.10", nullptr, 7, 0, 10},
        // Too large a number reads as the largest int, which the caller's range check refuses.
        {"1.0.99999999999", nullptr, 1, 0, INT_MAX},
    };
    for (const auto& row : cases)
    {
        auto doc = Parse(std::string("<n version=\"") + row.mValue + "\"/>");
        // Starts from -1, which no row expects, so a number that was never written cannot pass.
        int major = -1, minor = -1, patch = -1;
        if (row.mError != nullptr)
        {
            EXPECT_EQ(MessageOf([&] { GetVersionAttribute(doc->mFirstNode, major, minor, patch); }),
                      row.mError);
            continue;
        }
        EXPECT_TRUE(GetVersionAttribute(doc->mFirstNode, major, minor, patch));
        EXPECT_EQ(major, row.mMajor) << row.mValue;
        EXPECT_EQ(minor, row.mMinor) << row.mValue;
        EXPECT_EQ(patch, row.mPatch) << row.mValue;
    }
    for (const std::string& value : bad)
    {
        auto doc = Parse("<n version=\"" + value + "\"/>");
        int major = 0, minor = 0, patch = 0;
        EXPECT_EQ(MessageOf([&] { GetVersionAttribute(doc->mFirstNode, major, minor, patch); }),
                  kNotDecimal + value);
    }
    // Without the attribute the call throws; it does not return false.
    auto none = Parse(R"(<n/>)");
    int major = 0, minor = 0, patch = 0;
    EXPECT_EQ(MessageOf([&] { GetVersionAttribute(none->mFirstNode, major, minor, patch); }),
              "Attribute (version) required not defined");
}

TEST(XmlToolsTest, ParseErrorNamesPathMessageAndShortExcerpt)
{
    TempFolder folder;
    // The tag of a is still open when the next "<" comes, which is what stops the parser.
    const std::string path = folder.Write("bad.xml", "<rootnode>\n<a b=\"1\" <c/>\n</rootnode>");
    XmlDoc document;
    std::string buffer;
    const std::string message = MessageOf([&] { ParseXmlFile(path, document, buffer); });
    // rfind with position 0 can match only at the start, so this is a "starts with" test; it
    // recurs below.
    EXPECT_EQ(message.rfind("Failed to parse file: " + path + "\nwith message: \"", 0), 0u)
        << message;
    const size_t location = message.find("\nat location: ");
    ASSERT_NE(location, std::string::npos);
    // 14 is the length of "\nat location: "; the later searches leave out the line feed and skip
    // 13.
    const std::string excerpt = message.substr(location + 14);
    EXPECT_LE(excerpt.size(), 100u);
    EXPECT_EQ(excerpt.find('\n'), std::string::npos);

    // The 300 letters leave far more than 100 characters after the error, so the excerpt must be
    // cut to exactly 100. Text that comes from no file is reported under the name <string>.
    const std::string longText = "<rootnode =" + std::string(300, 'x') + "/>";
    const std::string longMessage = MessageOf([&] { ParseXmlString(longText); });
    const size_t at = longMessage.find("at location: ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(longMessage.substr(at + 13).size(), 100u);
    EXPECT_NE(longMessage.find("Failed to parse file: <string>\n"), std::string::npos);
}

// One input for the depth limit: the prefix, then mOpen mLevels times, then mClose mLevels times.
// The label also becomes the test's name, so it must be unique and hold only letters and digits.
struct NestingCase
{
    const char* mLabel;
    const char* mPrefix; // once, before the levels
    const char* mOpen;   // once per level
    const char* mClose;  // once per level
    size_t mLevels;
    bool mKeepAllNodes;
    bool mRefused;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const NestingCase& c, std::ostream* os)
{
    *os << c.mLabel;
}

class XmlNestingTest : public ::testing::TestWithParam<NestingCase>
{
};

// rapidxml recurses per level and overflows the stack near 100000 levels: deeper than 256 is
// refused before parsing, counted the way the parser reads markup.
TEST_P(XmlNestingTest, DeeperThan256LevelsIsRefused)
{
    const NestingCase& row = GetParam();
    std::string text = row.mPrefix;
    for (size_t i = 0; i < row.mLevels; ++i)
    {
        text += row.mOpen;
    }
    for (size_t i = 0; i < row.mLevels; ++i)
    {
        text += row.mClose;
    }
    const std::string message = MessageOf([&] { ParseXmlString(text, row.mKeepAllNodes); });
    if (row.mRefused)
    {
        // The comparison ends with "<" so that the reported location has to be the start of a tag.
        EXPECT_EQ(message.rfind("Failed to parse file: <string>\nwith message: \"elements nested "
                                "more than 256 levels deep\"\nat location: <",
                                0),
                  0u)
            << message;
    }
    else
    {
        EXPECT_EQ(message, "<no exception>");
    }
}

// 256 levels pass and 257 do not, so a count that is off by one fails a row. The quote and bracket
// rows hold characters that would mislead a scan that ignores where a name or a value ends. The
// comment, CDATA and instruction row sits exactly at 256, where a single false tag counted would
// refuse it; likewise the <b/> inside the 256th <a> would be number 257. The last two rows check
// that what precedes the root does not stop the count, even with "?>" inside a quoted value.
INSTANTIATE_TEST_SUITE_P(
    Levels, XmlNestingTest,
    ::testing::ValuesIn(std::vector<NestingCase>{
        {"Plain256", "", "<a>", "</a>", 256, false, false},
        {"Plain257", "", "<a>", "</a>", 257, false, true},
        {"Plain100000", "", "<a>", "</a>", 100000, false, true},
        {"QuoteInAttributeName", "", "<a x\"y=\"1\">", "</a>", 257, false, true},
        {"BracketInAttributeValue", "", "<a v='>' w=\"/>\">", "</a>", 257, false, true},
        {"TagsInCommentsCdataAndPiDoNotCount", "",
         "<a><!--<b><c>--><![CDATA[<d>]]><?p <e>?><!DOCTYPE x [<!ELEMENT f>]>", "</a>", 256, false,
         false},
        {"SelfClosingDoesNotCount", "", "<a><b/><c x='1'/>", "</a>", 256, false, false},
        {"AfterByteOrderMark", "\xEF\xBB\xBF", "<a>", "</a>", 257, false, true},
        {"AfterKeptDeclaration", "<?xml version=\"?>\"?>", "<a>", "</a>", 257, true, true},
    }),
    [](const ::testing::TestParamInfo<NestingCase>& row) { return row.param.mLabel; });

TEST(XmlToolsTest, NestingRefusalNamesTheFile)
{
    TempFolder folder;
    // rootnode is level 1 and level0 is level 2, so level255 is the 257th and the first one too
    // deep. The tags are never closed, yet the message is about depth, because that check comes
    // before parsing.
    std::string text = "<rootnode>";
    for (int i = 0; i < 300; ++i)
    {
        text += "<level" + std::to_string(i) + ">";
    }
    const std::string path = folder.Write("deep.xml", text);
    XmlDoc document;
    std::string buffer;
    EXPECT_EQ(MessageOf([&] { ParseXmlFile(path, document, buffer); }),
              "Failed to parse file: " + path +
                  "\nwith message: \"elements nested more than 256 levels deep\"\nat location: "
                  "<level255>");
    // The function that fills a holder applies the same limit and names the same tag.
    std::unique_ptr<XmlDocument> holder;
    EXPECT_NE(MessageOf([&] { ParseXmlDocumentFile(path, holder); }).find("<level255>"),
              std::string::npos);
}

TEST(XmlToolsTest, ExcerptStopsAfterClosingBracket)
{
    const std::string message = MessageOf([] { ParseXmlString("<a><b x=1></b></a>"); });
    const size_t at = message.find("at location: ");
    ASSERT_NE(at, std::string::npos);
    const std::string excerpt = message.substr(at + 13);
    // Where exactly the parser stops is left open: an excerpt may be empty or hold no bracket, but
    // if it holds one it must end with one.
    EXPECT_TRUE(excerpt.empty() || excerpt.back() == '>' || excerpt.find('>') == std::string::npos)
        << excerpt;
}

TEST(XmlToolsTest, KeepAllNodesKeepsCommentsAndChecksClosingTags)
{
    const std::string text = R"(<?xml version="1.0"?><!-- note --><rootnode><a></a></rootnode>)";
    auto full = ParseXmlString(text, true);
    ASSERT_NE(full->mDocument.first_node(), nullptr);
    // The declaration is the document's first node, but mFirstNode skips it and points at the
    // comment. Code that walks a fully kept document from mFirstNode must therefore expect nodes
    // that are not elements.
    EXPECT_EQ(full->mDocument.first_node()->type(), rapidxml::node_declaration);
    EXPECT_EQ(full->mFirstNode->type(), rapidxml::node_comment);
    auto light = ParseXmlString(text, false);
    EXPECT_EQ(std::string(light->mFirstNode->name()), "rootnode");
    // Neither the declaration nor the comment is kept in this mode, so rootnode stands alone.
    EXPECT_EQ(light->mFirstNode->next_sibling(), nullptr);

    // Closing names are compared only when all nodes are kept; the light mode accepts </b> as the
    // end of <a>.
    const std::string mismatched = "<rootnode><a></b></rootnode>";
    EXPECT_THROW(ParseXmlString(mismatched, true), CException);
    EXPECT_NO_THROW(ParseXmlString(mismatched, false));
}

TEST(XmlToolsTest, ReadFileToStringWholeOrNothing)
{
    TempFolder folder;
    // The length is given because the text holds a zero byte, at which a constructor taking just
    // the literal would stop. The CR LF shows that line ends are not translated.
    const std::string bytes("a\0b\r\nc", 6);
    const std::string path = folder.Write("bytes.bin", bytes);
    EXPECT_EQ(ReadFileToString(path), bytes);
    EXPECT_EQ(ReadFileToString(Utf8ToWide(path)), bytes);
    // A failure gives the same empty string as an empty file, so the caller cannot tell them apart
    // from the result.
    EXPECT_EQ(ReadFileToString(folder.File("missing")), "");
    EXPECT_EQ(ReadFileToString(folder.File("")), "") << "a folder is not a file";

    const std::string fifo = folder.File("fifo");
    ASSERT_TRUE(MakeFifo(fifo));
    // Starts as "unset" so that a read that never finished cannot be taken for an empty result.
    // Opening a FIFO for reading normally blocks until something opens it for writing.
    std::string read = "unset";
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] { read = ReadFileToString(fifo); }));
    EXPECT_EQ(read, "");
}

TEST(XmlToolsTest, WideTextConversion)
{
    EXPECT_EQ(WideToUtf8(L"caf\u00e9 \u266b"), "caf\xc3\xa9 \xe2\x99\xab");
    // The two halves make one character: 0x10000 + (0x3C << 10) + 0x3BB = 0x1F3BB, four bytes in
    // UTF-8. They must be joined even where wchar_t could hold the whole value.
    const std::wstring surrogates = {wchar_t(0xD83C), wchar_t(0xDFBB)};
    EXPECT_EQ(WideToUtf8(surrogates), "\xf0\x9f\x8e\xbb");
    EXPECT_EQ(Utf8ToWide("caf\xc3\xa9"), L"caf\u00e9");
}

// Each bad sequence gives one U+FFFD, not one per byte: F4 90 80 80 becomes a single character.
// The cut sequence must not swallow the letter b after it. The literals are split because a to d
// are hex digits and would otherwise be read as part of the escape before them.
TEST(XmlToolsTest, InvalidUtf8BecomesReplacementCharacters)
{
    // A lone continuation byte, a cut sequence, an overlong slash, an encoded surrogate, a value
    // beyond U+10FFFF: an overlong slash must never reach a path as "/".
    EXPECT_EQ(Utf8ToWide("\x80"
                         "a\xC3"
                         "b\xC0\xAF"
                         "c\xED\xA0\x80"
                         "d\xF4\x90\x80\x80"),
              (std::wstring{0xFFFD, L'a', 0xFFFD, L'b', 0xFFFD, L'c', 0xFFFD, L'd', 0xFFFD}));
    // A low surrogate without its partner and a value past the Unicode range each become EF BF BD,
    // which is U+FFFD in UTF-8.
    EXPECT_EQ(WideToUtf8(std::wstring{wchar_t(0xDC00), L'x', wchar_t(0x110000)}),
              "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(XmlToolsTest, ParseXmlDocumentFileLeavesHolderOnMissingFile)
{
    TempFolder folder;
    auto holder = ParseXmlString("<keep/>");
    XmlDocument* before = holder.get();
    // A missing file is reported by the return value, not by an exception, and the document
    // already held stays in place, so pointers into it remain valid.
    EXPECT_FALSE(ParseXmlDocumentFile(folder.File("missing.xml"), holder));
    EXPECT_EQ(holder.get(), before);
    const std::string path = folder.Write("doc.xml", "<?xml version=\"1.0\"?>\n<top a=\"1\"/>");
    EXPECT_TRUE(ParseXmlDocumentFile(Utf8ToWide(path), holder));
    // The declaration in the file does not become mFirstNode.
    EXPECT_EQ(std::string(holder->mFirstNode->name()), "top");
}

TEST(XmlToolsTest, CreatedDocumentSavesDeclarationAndRootnode)
{
    TempFolder folder;
    XmlDoc document;
    // The new document already holds the declaration and an empty rootnode, and the rootnode is
    // what comes back.
    XmlNode* root = CreateXmlDocument(&document);
    EXPECT_EQ(CreateXmlDocument(nullptr), nullptr);
    XmlNode* child = AppendXmlChildNode(document, std::string("preset"), root);
    // The strings are temporaries that end with this statement, so the document needs copies of
    // its own for the save below. The "&" is stored plain and escaped only on writing.
    AppendXmlAttribute(document, child, std::string("title"), std::string("A & B"));
    const std::string path = folder.File("saved.xml");
    ASSERT_TRUE(SaveXmlDocument(path, &document));
    const std::string saved = TempFolder::Read(path);
    // The printed rootnode ends with a line feed and saving adds another, hence the two at the
    // end.
    EXPECT_EQ(saved, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode>\n\t<preset "
                     "title=\"A &amp; B\"/>\n</rootnode>\n\n");
    auto reread = ParseXmlString(saved);
    EXPECT_EQ(std::string(reread->mFirstNode->name()), "rootnode");
    EXPECT_EQ(reread->mFirstNode->next_sibling(), nullptr);
    // A null document or a folder that does not exist gives false rather than an exception.
    EXPECT_FALSE(SaveXmlDocument(path, nullptr));
    EXPECT_FALSE(SaveXmlDocument(folder.File("no/such/dir/x.xml"), &document));
}

TEST(XmlToolsTest, CopyElementCopiesAttributesAndChildrenButNotText)
{
    auto source = Parse(R"(<s a="1" b="2">text<c d="3"><e/></c></s>)");
    XmlDoc document;
    XmlNode* root = CreateXmlDocument(&document);
    // The copy takes the name passed in, not the source's "s", and goes under root with its nested
    // children. The source's text is left out.
    CopyXmlElement(document, "copy", root, source->mFirstNode);
    EXPECT_EQ(PrintXmlNode(root->first_node()),
              "<copy a=\"1\" b=\"2\">\n\t<c d=\"3\">\n\t\t<e/>\n\t</c>\n</copy>\n");
    EXPECT_EQ(PrintXmlNode(nullptr), "");
}

TEST(XmlToolsTest, AttributeValuesAndInsertionsAreCopiesInTheDocumentsPool)
{
    auto holder = Parse(R"(<s a="1" text="t"/>)");
    XmlDoc& document = holder->mDocument;
    XmlNode* node = holder->mFirstNode;
    std::string value = "two words";
    SetXmlAttributeValue(document, node->first_attribute("a"), value);
    // The new attribute goes in front of the one given, so b lands before text; a null position,
    // as for c, puts it at the end.
    InsertXmlAttribute(document, node, node->first_attribute("text"), "b", value);
    InsertXmlAttribute(document, node, nullptr, "c", "");
    // A null attribute is ignored and a null node yields null, so the result of a failed lookup
    // can be passed straight in.
    SetXmlAttributeValue(document, nullptr, value);
    EXPECT_EQ(InsertXmlAttribute(document, nullptr, nullptr, "d", "x"), nullptr);
    // The document keeps its own copies: the source string may change or go.
    value = "changed";
    EXPECT_EQ(PrintXmlNode(node), "<s a=\"two words\" b=\"two words\" text=\"t\" c=\"\"/>\n");
}

TEST(XmlToolsTest, PredefinedStyleName)
{
    auto doc =
        Parse(R"(<r><predefined-style title="Dark"/><knob predefined-style="Big"/><x/></r>)");
    XmlNode* r = doc->mFirstNode;
    // A predefined-style element is named by its title, while another element refers to a style
    // through its predefined-style attribute. With neither, or with a null node, the name is
    // empty.
    EXPECT_EQ(GetPredefinedStyleName(FindChildElement(r, "predefined-style")), "Dark");
    EXPECT_EQ(GetPredefinedStyleName(FindChildElement(r, "knob")), "Big");
    EXPECT_EQ(GetPredefinedStyleName(FindChildElement(r, "x")), "");
    EXPECT_EQ(GetPredefinedStyleName(nullptr), "");
}

TEST(XmlToolsTest, RawAttributes)
{
    // Works on raw text without parsing it; the spaces around the first "=" must not hide the
    // value.
    const std::string text = R"(<a name = "alpha:beta" other="x"/>)";
    EXPECT_EQ(FindRawAttribute(text, "other"), text.find("other"));
    EXPECT_EQ(FindRawAttribute(text, "name"), text.find("name"));
    EXPECT_EQ(FindRawAttribute(text, "missing"), std::string::npos);
    EXPECT_EQ(GetRawAttributeValue(text, "name"), "alpha:beta");
    // The flag cuts the value at the colon.
    EXPECT_EQ(GetRawAttributeValue(text, "name", true), "alpha");
    EXPECT_EQ(GetRawAttributeValue(text, "other"), "x");
    EXPECT_EQ(GetRawAttributeValue("", "other"), "");
    EXPECT_EQ(GetRawAttributeValue(text, ""), "");
    // With the closing quote missing, the value runs to the end of the text.
    EXPECT_EQ(GetRawAttributeValue(R"(k="open)", "k"), "open");
}

TEST(XmlToolsTest, ReplaceNodeInFileRewritesOnlyThatElement)
{
    TempFolder folder;
    const std::string original = "<rootnode>\n"
                                 "\t<style title=\"one\" colour=\"red\"/>\n"
                                 "\t<style title=\"two\">\n"
                                 "\t\t<part title=\"inner\" v=\"1\"/>\n"
                                 "\t</style>\n"
                                 "</rootnode>\n";
    const std::string path = folder.Write("styles.xml", original);

    auto replacement = Parse(R"(<style title="one" colour="blue"/>)");
    // The element is found by its name and title; the other attributes may differ, as colour does
    // here.
    ASSERT_TRUE(ReplaceNodeInFile(path, replacement->mFirstNode));
    std::string expected = original;
    // 34 is the length of the old element with its line feed. The printed replacement ends with a
    // line feed as well, so the line count stays the same and the tab before the element is kept.
    expected.replace(expected.find("<style title=\"one\""), 34,
                     "<style title=\"one\" colour=\"blue\"/>\n");
    EXPECT_EQ(TempFolder::Read(path), expected);

    auto nested = Parse(R"(<style title="two"><part title="inner" v="2"/></style>)");
    ASSERT_TRUE(ReplaceNodeInFile(path, nested->mFirstNode));
    const std::string rewritten = TempFolder::Read(path);
    // The replacement is printed as if it stood at the top level, so part has one tab here instead
    // of the two it had in the file.
    EXPECT_NE(rewritten.find("<style title=\"two\">\n\t<part title=\"inner\" v=\"2\"/>\n</style>\n"
                             "</rootnode>\n"),
              std::string::npos)
        << rewritten;
    EXPECT_EQ(rewritten.find("v=\"1\""), std::string::npos);

    auto absent = Parse(R"(<style title="three"/>)");
    const std::string before = TempFolder::Read(path);
    EXPECT_FALSE(ReplaceNodeInFile(path, absent->mFirstNode));
    EXPECT_EQ(TempFolder::Read(path), before) << "a node not found leaves the file byte-identical";
    EXPECT_FALSE(ReplaceNodeInFile(path, nullptr));
    EXPECT_FALSE(ReplaceNodeInFile(folder.Write("empty.xml", ""), replacement->mFirstNode));
}

/** A file, the element that replaces one of its elements, and the text of the file it replaces
    (with the line feed that goes with it). */
struct ReplaceCase
{
    const char* mName;
    std::string mOriginal;
    std::string mReplacement;
    std::string mReplaced;
};

// GoogleTest prints a failing row through this, so just the name appears instead of all the file
// text.
std::ostream& operator<<(std::ostream& out, const ReplaceCase& c)
{
    return out << c.mName;
}

class ReplaceNodeInFileTest : public ::testing::TestWithParam<ReplaceCase>
{
};

TEST_P(ReplaceNodeInFileTest, OnlyTheElementChanges)
{
    const ReplaceCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.Write("gui.xml", c.mOriginal);
    auto replacement = Parse(c.mReplacement);
    ASSERT_TRUE(ReplaceNodeInFile(path, replacement->mFirstNode));
    // The expected file is built from the original by swapping one stretch of text, so a changed
    // byte anywhere else fails the comparison.
    std::string expected = c.mOriginal;
    const size_t at = expected.find(c.mReplaced);
    // Stops the test if a row's text is not in its file; replace would throw on npos.
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, c.mReplaced.size(), PrintXmlNode(replacement->mFirstNode));
    EXPECT_EQ(TempFolder::Read(path), expected);
}

// In the first row an equal name and title follow outside the panel, and that later b must not be
// taken for the panel's last child. In the other two rows the replaced text has no line feed of
// its own, because more text or a CR follows the element; the printed replacement still brings
// one, and what followed stays after it.
INSTANTIATE_TEST_SUITE_P(
    Files, ReplaceNodeInFileTest,
    ::testing::Values(
        ReplaceCase{"TheLastOfTwoChildrenEndsTheElement",
                    "<rootnode>\n\t<panel title=\"P\">\n\t\t<a title=\"A\"/>\n\t\t<b title=\"B\" "
                    "v=\"1\"/>\n\t</panel>\n\t<b title=\"B\" v=\"9\"/>\n</rootnode>\n",
                    R"(<panel title="P"><a title="A"/><b title="B" v="2"/></panel>)",
                    "<panel title=\"P\">\n\t\t<a title=\"A\"/>\n\t\t<b title=\"B\" "
                    "v=\"1\"/>\n\t</panel>\n"},
        ReplaceCase{"MoreTextOnTheElementsLineIsKept",
                    "<rootnode><s title=\"one\" c=\"red\"/><s title=\"two\"/> tail\n</rootnode>",
                    R"(<s title="one" c="blue"/>)", "<s title=\"one\" c=\"red\"/>"},
        ReplaceCase{"CarriageReturnLineEndsAreKept",
                    "<rootnode>\r\n\t<s title=\"one\" c=\"red\"/>\r\n\t<s title=\"two\"/>\r\n"
                    "</rootnode>\r\n",
                    R"(<s title="one" c="blue"/>)", "<s title=\"one\" c=\"red\"/>"}),
    [](const auto& row) { return std::string(row.param.mName); });

TEST(XmlToolsTest, ReplaceNodeInFileRefusesALastChildWithoutTitle)
{
    TempFolder folder;
    // The last child has no title to be recognised by, so the call gives up and the file keeps its
    // old bytes.
    const std::string original = "<rootnode><p title=\"P\"><c/></p></rootnode>\n";
    const std::string path = folder.Write("gui.xml", original);
    auto replacement = Parse(R"(<p title="P" v="1"><c/></p>)");
    EXPECT_FALSE(ReplaceNodeInFile(path, replacement->mFirstNode));
    EXPECT_EQ(TempFolder::Read(path), original);
}

TEST(XMLReaderTest, LoadsRootnodeOrLogsWhyNot)
{
    TempFolder folder;
    LogCapture capture;
    const XMLReader good(folder.Write("good.xml", "<rootnode a=\"1\"><x/></rootnode>"));
    EXPECT_TRUE(good.mIsLoaded);
    // Has to stop the test on null, since the next line follows the pointer.
    ASSERT_NE(good.mRootNode, nullptr);
    EXPECT_EQ(std::string(good.mRootNode->first_node()->name()), "x");

    const std::string missing = folder.File("missing.xml");
    const XMLReader absent(missing);
    EXPECT_FALSE(absent.mIsLoaded);
    EXPECT_TRUE(
        capture.Contains("gui", LogLevel::Error, "[XMLReader]  File not found : " + missing));

    const std::string emptyPath = folder.Write("empty.xml", "");
    // An empty file is logged with a different text from a missing one; a file with another root
    // element gets the same text as the empty one.
    const XMLReader empty(emptyPath);
    EXPECT_FALSE(empty.mIsLoaded);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "[XMLReader]  Error on opening XML file : " + emptyPath));

    const std::string otherPath = folder.Write("other.xml", "<notroot/>");
    const XMLReader other(otherPath);
    EXPECT_FALSE(other.mIsLoaded);
    EXPECT_TRUE(capture.Contains("Error on opening XML file : " + otherPath));
    // The first captured line is the one for the missing file, as the good file logged nothing
    // before it; entries start with the name of the source file that logged them.
    EXPECT_EQ(capture.Lines().front().mText.rfind("XMLReader.cpp:", 0), 0u);

    // Malformed XML throws out of the constructor, unlike the cases above, which leave an object
    // with mIsLoaded false.
    EXPECT_THROW(XMLReader(folder.Write("bad.xml", "<rootnode><a></rootnode")), CException);

    // A FIFO is no file: refused without waiting for a writer.
    const std::string fifo = folder.File("fifo.xml");
    ASSERT_TRUE(MakeFifo(fifo));
    // Starts as true so that the false below must come from the reader.
    bool loaded = true;
    EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] { loaded = XMLReader(fifo).mIsLoaded; }));
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(capture.Contains("Error on opening XML file : " + fifo));
}

TEST(XmlToolsTest, DocumentFileParseErrorsWriteBackslashesAsSlashes)
{
    TempFolder folder;
    // Where a backslash is an ordinary character in a file name, the file is opened under its real
    // name and only the message shows a slash.
    const std::string path = folder.Write("odd\\name.xml", "<rootnode><a></rootnode");
    std::unique_ptr<XmlDocument> holder;
    const std::string message = MessageOf([&] { ParseXmlDocumentFile(path, holder); });
    EXPECT_EQ(message.rfind("Failed to parse file: " + folder.File("odd/name.xml") + "\n", 0), 0u)
        << message;
    // The exception leaves the empty holder empty, with no half-parsed document in it.
    EXPECT_EQ(holder, nullptr);
}
