/*
 * Walks small XML texts with the array and directive walk and compares what its handler receives,
 * joined as a string, a list or a count, with the expected result or error text. Table rows supply
 * most inputs, and each case starts from a new SShared. The handler resolves constants while it
 * runs, because loop and block constants are gone once the walk returns. Templates have to be
 * declared with BuildTemplatesNode before the walk that instantiates them. The expansion tests
 * also read the counter kept in SShared, which adds up over successive walks until it is reset.
 */
#include "DeclarativeUI/core/BuildArrayNodes.h"

#include "DeclarativeUI/core/ComponentTemplateDefinition.h"
#include "LogCapture.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
// One row of the walk table. mThrows decides how mExpected is read: as the complete output when
// false, as the beginning of the exception's text when true.
struct WalkCase
{
    const char* mName;
    const char* mXml; // the children of the walked element
    uint32_t mOptions;
    int mSyntax;
    // Tag the handler is limited to; an empty text lets all tags through. Loops are still expanded
    // under a filter, as the Filter row shows: e is handed over twice from the loop and once from
    // outside it.
    const char* mFilter;
    const char* mExpected; // handled elements, or the start of the error message
    bool mThrows;
};

// Every handled element as tag, "(" + its "v" attribute resolved + ")" when it has one, and
// "=" + the double constant its "d" attribute names when it has one.
std::string Walk(const WalkCase& row, SShared& shared)
{
    // Kept in a local for the whole walk, since the nodes given to the handler belong to this
    // document.
    auto document = ParseXmlString(std::string("<root>") + row.mXml + "</root>");
    shared.SetSyntaxVersion(row.mSyntax);
    std::ostringstream out;
    BuildArrayNodes(
        document->mFirstNode, shared, row.mFilter,
        [&](const XmlNode* node)
        {
            // tellp() is still 0 before the first element, so the separating space is written
            // between elements and never in front.
            out << (out.tellp() > 0 ? " " : "") << node->name();
            if (const XmlAttribute* v = FindAttribute(node, "v"))
            {
                out << "(" << shared.ResolveConstant(v->value()) << ")";
            }
            if (const XmlAttribute* d = FindAttribute(node, "d"))
            {
                // The attribute is used as the name of a constant and is not evaluated. A name
                // without a double constant prints -999, which makes the row fail with a readable
                // difference instead of dereferencing the end iterator.
                const auto found = shared.GetDoubleConstants().find(std::string(d->value()));
                out << "=" << (found != shared.GetDoubleConstants().end() ? found->second : -999.0);
            }
        },
        row.mOptions);
    return out.str();
}

constexpr uint32_t kGeneral = 0;
// With this option a loop variable can also be read as a number: in DoublesFollow the names in "d"
// find 1 and 2 among the double constants.
constexpr uint32_t kDoubles = BuildArrayOption::kNumericAsDouble;
constexpr uint32_t kActions = BuildArrayOption::kActionsFile;

// Some rows rest on arithmetic. StepPastEnd goes 0, 2, 4 and stops because 6 is past 5. ForTooLong
// counts both ends, so 0 to 2000000000 has 2000000001 values. A plain "if" takes the value 1 but
// not 2, and 2 passes once positive_or_negative is "1". In IfBelowOne, 0.9 and -1 are both
// refused, while C*10 - 8 gives 1 and passes. List drops the empty item of "x,,y", and
// ListKeepsBlanks keeps the blank in front of a.
const WalkCase kCases[] = {
    {"Range", R"(<for src="i" from="1" to="3"><e v="${i}"/></for>)", kGeneral, 2, "",
     "e(1) e(2) e(3)", false},
    {"RangeDown", R"(<for src="i" from="3" to="1"><e v="${i}"/></for>)", kGeneral, 2, "",
     "e(3) e(2) e(1)", false},
    {"Letters", R"(<for src="c" from="a" to="C"><e v="${c}"/></for>)", kGeneral, 2, "",
     "e(a) e(b) e(c)", false},
    {"Step", R"(<for src="i" from="0" to="4" inc="2"><e v="${i}"/></for>)", kGeneral, 2, "",
     "e(0) e(2) e(4)", false},
    {"StepPastEnd", R"(<for src="i" from="0" to="5" inc="2"><e v="${i}"/></for>)", kGeneral, 2, "",
     "e(0) e(2) e(4)", false},
    {"Exclusive", R"(<for src="i" from="0" to="3" inclusive="false"><e v="${i}"/></for>)", kGeneral,
     2, "", "e(0) e(1) e(2)", false},
    {"ExclusiveEmpty", R"(<for src="i" from="2" to="2" inclusive="0"><e/></for>)", kGeneral, 2, "",
     "", false},
    {"List", R"(<for src="s" in="x,,y"><e v="${s}"/></for>)", kGeneral, 2, "", "e(x) e(y)", false},
    {"ListKeepsBlanks", R"(<for src="s" in=" a,b"><e v="[${s}]"/></for>)", kGeneral, 2, "",
     "e([ a]) e([b])", false},
    {"SeveralSourcesAndIndex",
     R"(<for src="a" from="1" to="3" src2="b" in2="p,q,r" index="n"><e v="${a}${b}${n}"/></for>)",
     kGeneral, 2, "", "e(1p1) e(2q2) e(3r3)", false},
    {"DoublesFollow", R"(<for src="i" from="1" to="2"><e d="i"/></for>)", kDoubles, 2, "",
     "e=1 e=2", false},
    {"NestedLoops",
     R"(<for src="r" from="0" to="1"><for src="c" in="x,y"><e v="${r}${c}"/></for></for>)",
     kGeneral, 2, "", "e(0x) e(0y) e(1x) e(1y)", false},
    {"PlainNames", R"(<for src="IDX" from="1" to="2"><e v="IDXpx"/></for>)", kGeneral, 1, "",
     "e(1px) e(2px)", false},
    {"IfNeedsOne",
     R"(<with src="C" double="2"><if constant="C"><e/></if><if constant="C" positive_or_negative="1"><f/></if></with>)",
     kGeneral, 2, "", "f", false},
    {"IfBelowOne",
     R"(<with src="C" double="0.9" src2="M" double2="-1"><if constant="C" positive_or_negative=""><e/></if><if constant="M"><f/></if><if constant="C*10 - 8"><g/></if></with>)",
     kGeneral, 2, "", "g", false},
    {"WithDouble", R"(<with src="D" double="2.7"><e v="${D}" d="D"/></with><f/>)", kGeneral, 2, "",
     "e(2)=2.7 f", false},
    {"WithString", R"(<with src="S" string="a${T}"><e v="${S}"/></with>)", kGeneral, 2, "",
     "In string \"a${T}\", constant not found: T", true},
    {"SkippedDirectives", R"(<attribute name="x"/><message title="t" text="hi"/><e/><template:/>)",
     kGeneral, 2, "", "e template:", false},
    {"Filter", R"(<for src="i" from="1" to="2"><e v="${i}"/><f/></for><f/><e v="x"/>)", kGeneral, 2,
     "e", "e(1) e(2) e(x)", false},
    {"TemplateUnknown", R"(<template:knob/>)", kGeneral, 2, "",
     "template: invalid id: 'knob' not found in the component template map", true},
    {"ActionsRefuseArray", R"(<e/><array/>)", kActions, 2, "",
     "<array> and <replace> nodes are not supported in this context. Use <for> instead.", true},
    {"ActionsRefuseReplace", R"(<replace/><e/>)", kActions, 2, "",
     "<array> and <replace> nodes are not supported in this context. Use <for> instead.", true},
    {"ActionsRefuseGroup", R"(<for src="i" from="1" to="1"/><group/>)", kActions, 2, "",
     "<array> and <replace> nodes are not supported in this context. Use <for> instead.", true},
    {"MixedForAndReplace", R"(<for src="i" from="1" to="1"/><replace/>)", kGeneral, 2, "",
     "Can't mix <for> and <replace> inside the same node", true},
    {"EmptyArray", R"(<array/><e/>)", kGeneral, 2, "", "e", false},
    {"ForInAndRange", R"(<for src="i" src2="j" in="a" in2="b" from2="1"/>)", kGeneral, 2, "",
     "<for>: src2 can't have both 'in2' and 'from2'/'to2' for the same src.", true},
    {"ForWithoutRange", R"(<for src="i" from="1"/>)", kGeneral, 2, "",
     "<for>: src needs 'from' and 'to', or 'in'.", true},
    {"ForWithoutSource", R"(<for/>)", kGeneral, 2, "", "<for>: requires at least one src.", true},
    {"ForCounts", R"(<for src="a" from="1" to="3" src2="b" in2="p,q,r,s"/>)", kGeneral, 2, "",
     "<for>: All src must have the same number of values (4 values for b conflicts with 3 for "
     "previous srcs.",
     true},
    {"ForStepZero", R"(<for src="i" from="0" to="4" inc="0"/>)", kGeneral, 2, "",
     "<for>: inc of src must be at least 1", true},
    {"ForTooLong", R"(<for src="i" from="0" to="2000000000"/>)", kGeneral, 2, "",
     "<for>: src has 2000000001 values", true},
    {"ForNameReused", R"(<for src="i" from="1" to="2"><for src="i" from="1" to="2"/></for>)",
     kGeneral, 2, "", "String constant i already exists !", true},
    {"ForNameConflictPlain",
     R"(<for src="I" from="1" to="2"><for src="II" from="1" to="2"/></for>)", kGeneral, 1, "",
     "Conflict in constant names (one is a substring of the other): II vs I ", true},
    {"IfWithoutConstant", R"(<if/>)", kGeneral, 2, "",
     "if: Attribute (constant) required not defined", true},
    {"WithoutValue", R"(<with src="a"/>)", kGeneral, 2, "",
     "<with>: src needs string or double or color.", true},
    {"WithTwoValues", R"(<with src="a" string="x" color="#000000"/>)", kGeneral, 2, "",
     "<with>: src can't have both string and color.", true},
};

// Needs no members, since each row builds its own context in the test body.
class BuildArrayNodesTable : public ::testing::TestWithParam<WalkCase>
{
};

TEST_P(BuildArrayNodesTable, HandsTheExpandedElements)
{
    const WalkCase& row = GetParam();
    // Created per row, so a constant left by one row could not hide or cause a failure in another.
    SShared shared;
    if (!row.mThrows)
    {
        EXPECT_EQ(Walk(row, shared), row.mExpected);
        // Directives leave no constant behind.
        EXPECT_TRUE(shared.GetStringConstants().empty());
        EXPECT_TRUE(shared.GetDoubleConstants().empty());
        // Leaves before the try block, so an unexpected exception from one of these rows reaches
        // the test framework as a failure instead of being compared with mExpected.
        return;
    }
    try
    {
        Walk(row, shared);
        // Reached when the walk returns normally. FAIL records the failure and returns from the
        // test, so the catch block is not involved.
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        // rfind with position 0 can match at the start alone, which makes this a prefix test: 0 on
        // a match, npos otherwise. A row may therefore leave out the end of a long message.
        EXPECT_EQ(std::string(error.what()).rfind(row.mExpected, 0), 0u) << error.what();
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, BuildArrayNodesTable, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.mName); });

TEST(BuildArrayNodes, MessageIsLoggedOnGui)
{
    // Has to exist before the walk, because the message is logged while the walk runs.
    TestSupport::LogCapture capture;
    SShared shared;
    shared.SetSyntaxVersion(2);
    // X is 3, so the text "${X}*2" is first substituted to "3*2" and then, because of the eval
    // attribute, also evaluated to 6. The log line carries both forms.
    auto document = ParseXmlString(R"(<root><with src="X" double="3">
        <message title="t" text="${X}*2" eval=""/><e/></with></root>)");
    int handled = 0;
    BuildArrayNodesWithCallback(
        document->mFirstNode, shared, [&](const XmlNode*) { ++handled; }, 0);
    // The message and the enclosing "with" are consumed by the walk, which leaves just the element
    // e for the handler.
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice,
                                 "[XML][DEBUG] Message node t: 3*2. Evaluated to: 6"))
        << capture.Dump();
}

TEST(BuildArrayNodes, RefusesDeepNesting)
{
    // The parser already refuses such a text; a tree built in memory (as includes grow one)
    // reaches the walk's own bound.
    auto document = ParseXmlString("<root/>");
    // Builds 300 elements, each the only child of the one before. The constant "1" makes each
    // condition true, so the walk has to descend instead of stopping at an untaken branch.
    XmlNode* parent = document->mFirstNode;
    for (int i = 0; i < 300; ++i)
    {
        // Allocated from the document's own pool, so the nodes and attributes live as long as the
        // document and need no separate release.
        XmlNode* child = document->mDocument.allocate_node(rapidxml::node_element, "if");
        child->append_attribute(document->mDocument.allocate_attribute("constant", "1"));
        parent->append_node(child);
        parent = child;
    }
    SShared shared;
    // The handler does nothing and no element other than "if" exists, so the exception can come
    // from nothing but the descent itself.
    EXPECT_THROW(BuildArrayNodesWithCallback(
                     document->mFirstNode, shared, [](const XmlNode*) {}, 0),
                 CException);
}

// Arrays and templates are expanded by the walk itself, with the walk's numeric option.
TEST(BuildArrayNodes, ExpandsArraysAndTemplates)
{
    SShared shared;
    shared.SetSyntaxVersion(2);
    // The replace nodes below run over a constant that already exists. A "for" behaves the other
    // way round and refuses a name that is already defined, as the ForNameReused row shows.
    shared.AddStringConstant("i", "", false);
    auto document = ParseXmlString(R"(<root>
        <templates><template id="knob"><attribute name="w" type="double" default="4"/>
            <k d="w"/></template></templates>
        <array><replace src="i" from="1" to="2"/><a d="i"/></array>
        <template:knob/>
        <e><replace src="i" from="7" to="7"/><b d="i"/></e></root>)");
    // The empty loader is enough here because the section holds a template written in place and no
    // reference to a template file.
    BuildTemplatesNode(document->mFirstNode->first_node("templates"), shared, {});
    std::vector<std::string> handled;
    const NodeHandler record = [&](const XmlNode* node)
    {
        // Reads i from the double constants although it was declared as a string: the numeric
        // option makes the array's current value available there too. The map must be read inside
        // the handler, while that value is set.
        const auto found = shared.GetDoubleConstants().find(FindAttribute(node, "d")->value());
        handled.push_back(std::string(node->name()) + "=" +
                          std::to_string(static_cast<int>(found->second)));
    };
    BuildArrayNodes(
        document->mFirstNode, shared, "",
        [&](const XmlNode* node)
        {
            // An element with a replace among its children is handed over as it is, without its
            // content being repeated. The handler starts a second walk on it, which gives b once
            // with i at 7.
            if (std::string_view(node->name()) == "e")
            {
                BuildArrayNodesWithCallback(node, shared, record, 1);
            }
            else if (std::string_view(node->name()) != "templates")
            {
                // The templates section reaches the handler like an ordinary element. It has to be
                // left out because record reads the "d" attribute without checking that there is
                // one.
                record(node);
            }
        },
        1);
    // The array gives a for i = 1 and 2, the template instance gives k with its default 4, and the
    // nested walk gives b. The order is that of the document.
    EXPECT_EQ(handled, (std::vector<std::string>{"a=1", "a=2", "k=4", "b=7"}));
}

// A chain of templates T1 .. Tn in which every template instantiates the next `copies` times and
// the last one holds an element "e"; the chain starts with one instance of T1.
std::string TemplateChain(int length, int copies)
{
    // A full expansion would give copies to the power of length elements: one for any chain with
    // copies = 1, but 2^24 = 16777216 for length 24 with two copies. The text itself grows only
    // with length times copies.
    std::string xml = "<templates>";
    for (int k = 1; k <= length; ++k)
    {
        xml += "<template id=\"T" + std::to_string(k) + "\">";
        for (int c = 0; c < copies; ++c)
        {
            // The last template has no successor to instantiate, so it holds the plain elements
            // instead.
            xml += k < length ? "<template:T" + std::to_string(k + 1) + "/>" : std::string("<e/>");
        }
        xml += "</template>";
    }
    return xml + "</templates><template:T1/>";
}

// Walks the children of a root holding `xml` (its templates declared first) as the GUI build
// does; gives how many elements reached the handler, or the error text.
std::string CountHandled(const std::string& xml, SShared& shared)
{
    auto document = ParseXmlString("<root>" + xml + "</root>");
    if (const XmlNode* templates = document->mFirstNode->first_node("templates"))
    {
        BuildTemplatesNode(templates, shared, {});
    }
    int64_t handled = 0;
    try
    {
        BuildArrayNodesWithCallback(
            document->mFirstNode, shared,
            [&](const XmlNode* node)
            {
                // The section itself is handed over too and would make each count with templates
                // one too high.
                if (std::string_view(node->name()) != "templates")
                {
                    ++handled;
                }
            },
            BuildArrayOption::kNumericAsDouble);
    }
    catch (const CException& error)
    {
        // An exception drops the count and returns the message, so callers tell the two outcomes
        // apart by the "[XML]" at the start.
        return error.what();
    }
    return std::to_string(handled);
}

struct ExpansionCase
{
    const char* mName;
    // Owns its text, unlike the pointer in WalkCase, because some rows are put together by
    // TemplateChain at run time.
    std::string mXml;
    const char* mExpected; // the count handled, or the start of the refusal
};

// Each directive stays within its own cap; nested, they multiply, and the document's total
// refuses them before the work (or what the handler builds) explodes. Documents just under the
// caps build as before.
const ExpansionCase kExpansionCases[] = {
    {"NestedMillionStepLoops",
     R"(<for src="i" from="1" to="1000000"><for src="j" from="1" to="1000000"/></for>)",
     "[XML] <for> takes the document past 250000 expansions"},
    {"TemplateFanOut", TemplateChain(24, 2), "[XML] <"},
    {"ArraysInLoops",
     R"(<for src="i" from="1" to="1000"><array><replace src="a" from="1" to="4096"/><e/></array></for>)",
     "[XML] <"},
    {"LoopsInTemplateInstances",
     R"(<templates><template id="row"><for src="c" from="1" to="1000"><e/></for></template></templates>
        <for src="r" from="1" to="1000"><template:row/></for>)",
     "[XML] <"},
    {"ManyElementsInALoop",
     R"(<for src="i" from="1" to="100000"><e/><e/><e/><e/><e/><e/><e/><e/><e/><e/></for>)",
     "[XML] <e> takes the document past 250000 expansions"},
    {"FullArray", R"(<array><replace src="a" from="1" to="4096"/><e/></array>)", "4096"},
    {"ThousandStepsInAHundred",
     R"(<for src="i" from="1" to="100"><for src="j" from="1" to="1000"><e/></for></for>)",
     "100000"},
    {"TemplateChainAtTheDepthLimit", TemplateChain(kMaxTemplateDepth, 1), "1"},
};

// The rows share nothing; each test makes its own context and so begins with an unused expansion
// total.
class ExpansionTotalTable : public ::testing::TestWithParam<ExpansionCase>
{
};

// The total counts steps and handed elements together. ThousandStepsInAHundred needs 100 outer
// steps, 100000 inner steps and 100000 elements, 200100 in all, and stays under 250000.
// ManyElementsInALoop has 100000 steps but ten elements in each, which would come to 1100000, so
// it is refused at an element and not at the loop.
TEST_P(ExpansionTotalTable, RefusesMultiplyingDirectives)
{
    SShared shared;
    shared.SetSyntaxVersion(2);
    // Source of the replace nodes in the array rows; the other rows do not use it.
    shared.AddStringConstant("a", "", false);
    const std::string result = CountHandled(GetParam().mXml, shared);
    EXPECT_EQ(result.rfind(GetParam().mExpected, 0), 0u) << result;
    // Refused rows get a second check, because several of them give just the first characters of
    // the message and the tag named there differs from row to row.
    if (result.starts_with("[XML]"))
    {
        EXPECT_NE(result.find("> takes the document past 250000 expansions (loop steps, array "
                              "repetitions, template instances and the elements they hand on)"),
                  std::string::npos)
            << result;
        // A refused document leaves the counter exactly at the cap, not beyond it, even when the
        // refused directive asked for far more.
        EXPECT_EQ(shared.GetExpansionCount(), SShared::kMaxExpansions);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, ExpansionTotalTable, ::testing::ValuesIn(kExpansionCases),
                         [](const auto& test) { return std::string(test.param.mName); });

// The total belongs to the document, not to one walk: a document's sections and includes share
// it, and the next document starts again.
TEST(BuildArrayNodes, ExpansionTotalIsPerDocument)
{
    SShared shared;
    shared.SetSyntaxVersion(2);
    const auto section = [](const char* name)
    { return "<for src=\"" + std::string(name) + "\" from=\"1\" to=\"100000\"><e/></for>"; };
    EXPECT_EQ(CountHandled(section("i"), shared), "100000");
    // 100000 loop steps plus the 100000 elements they hand over. That leaves 50000 of the 250000
    // for the next section.
    EXPECT_EQ(shared.GetExpansionCount(), 200000);
    // The same amount again would come to 400000, so this walk is refused although it would pass
    // alone.
    EXPECT_EQ(CountHandled(section("j"), shared).rfind("[XML] <", 0), 0u);
    // Whoever starts a new document on the same context has to do this; a new walk does not clear
    // the count.
    shared.ResetExpansionCount();
    EXPECT_EQ(CountHandled(section("k"), shared), "100000");
}

TEST(BuildArrayNodes, HandsCharacterDataOnlyWhenAsked)
{
    SShared shared;
    shared.SetSyntaxVersion(2);
    auto document = ParseXmlString(
        R"(<root>a <e/> b<for src="i" from="1" to="2">[${i}]<f/></for><![CDATA[<c>]]></root>)");
    // The same parsed tree is walked twice, with and without the text option, so a walk must leave
    // the tree usable. The zero is written as uint32_t because both pairs in the braces need the
    // same type.
    for (const auto& [options, expected] :
         {std::pair{BuildArrayOption::kWithText, "'a ' e ' b' '[1]' f '[2]' f '<c>'"},
          std::pair{uint32_t{0}, "e f f"}})
    {
        std::ostringstream out;
        BuildArrayNodes(
            document->mFirstNode, shared, "",
            [&](const XmlNode* node)
            {
                out << (out.tellp() > 0 ? " " : "");
                // Text and CDATA nodes both take the other branch and have no tag worth printing,
                // so they appear in quotes with their value. Quotes also make the kept blanks
                // visible, as in 'a ' and ' b'.
                if (node->type() == rapidxml::node_element)
                {
                    out << node->name();
                }
                else
                {
                    // Constants of the loop are defined while its text is handed over.
                    out << "'" << shared.SubstituteConstants(node->value()) << "'";
                }
            },
            options);
        EXPECT_EQ(out.str(), expected);
    }
}
} // namespace
