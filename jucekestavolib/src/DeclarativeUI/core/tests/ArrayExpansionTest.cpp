/*
 * Checks how the "replace" children of an array element turn into a list of alias maps, and how
 * the other children are then handed out once for each map. A table of XML snippets drives
 * ReplaceNodeGetListOfAliasMap, each row giving the rendered list, a count or the start of an
 * error. The single tests go through BuildArrayNodesWithCallback and ExpandArrayNode, whose
 * handlers resolve attributes against the shared constants while the expansion runs, so the
 * recorded texts show the alias values in force at each call. Those aliases must exist as string
 * constants beforehand.
 */
#include "DeclarativeUI/core/ArrayExpansion.h"

#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "LogCapture.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
// With mThrows false, mExpected is the complete text from Describe, or null where just the number
// of pairs is checked. With mThrows true it is a prefix of the message, so it must not be null
// there.
struct ListCase
{
    const char* mName;
    const char* mXml;      // the array element
    const char* mExpected; // each pair as "name=value,...@source", pairs joined by " | "; or the
                           // start of the error
    bool mThrows;
};

// Flattens the list into one line so that order, values and source element are compared together.
// A pair without aliases still prints its source: the first entry of the "Groups" row is just
// "@array".
std::string Describe(const std::vector<AliasExpansion>& list)
{
    std::ostringstream out;
    for (const auto& [aliases, source] : list)
    {
        // tellp() is 0 until something has been written. Even an empty alias map writes "@" and a
        // name, so the separator appears between pairs and never in front of the first.
        if (out.tellp() > 0)
        {
            out << " | ";
        }
        bool first = true;
        for (const auto& [name, value] : aliases)
        {
            out << (first ? "" : ",") << name << "=" << value;
            first = false;
        }
        out << "@" << source->name();
    }
    return out.str();
}

// The second alias rises along the list whichever way the first one runs. From 5 down to 3 with
// from2 = 10, it starts at 10 - 2 = 8 and reaches 10 at the last position; this is why "B" with
// three steps down would start before A. Items build on each other: the second pair of "Items"
// keeps a=x0 and resolves "${a}z" to x0z. The size limit counts the whole list, so groups of 4000
// and 97 positions fail together.
const ListCase kLists[] = {
    {"Numbers", R"(<array><replace src="i" from="1" to="3"/></array>)",
     "i=1@array | i=2@array | i=3@array", false},
    {"LettersDown", R"(<array><replace src="c" from="c" to="a"/></array>)",
     "c=c@array | c=b@array | c=a@array", false},
    {"LettersTakeTheCaseOfFrom", R"(<array><replace src="c" from="A" to="c"/></array>)",
     "c=A@array | c=B@array | c=C@array", false},
    {"SecondAliasCountsUp",
     R"(<array><replace src="i" from="5" to="3" src2="j" from2="10"/></array>)",
     "i=5,j=8@array | i=4,j=9@array | i=3,j=10@array", false},
    {"SecondLetterAlias", R"(<array><replace src="i" from="0" to="3" src2="l" from2="w"/></array>)",
     "i=0,l=w@array | i=1,l=x@array | i=2,l=y@array | i=3,l=z@array", false},
    {"SecondLetterPastZ", R"(<array><replace src="i" from="0" to="3" src2="l" from2="x"/></array>)",
     "Can't use letters in array node because it would go after Z.", true},
    {"SecondLetterBeforeA",
     R"(<array><replace src="i" from="3" to="0" src2="l" from2="B"/></array>)",
     "Can't use letters in array node because it would go after Z.", true},
    {"Expressions", R"(<array><replace src="i" from="W/2" to="W/2+1.9"/></array>)",
     "i=5@array | i=6@array", false},
    {"NoRange", R"(<array><replace src="i"/></array>)", "i=0@array", false},
    {"Items",
     R"(<array><replace src="i"><item src="a" dest="x${i}"/><item src="b" dest="y" src2="c" dest2="${a}z"/></replace></array>)",
     "a=x0,i=0@array | a=x0,b=y,c=x0z,i=0@array", false},
    {"TwoReplaces",
     R"(<array><replace src="i" from="1" to="2"/><replace src="i" from="1" to="3"/></array>)",
     "i=1@array | i=2@array | i=1@array | i=2@array | i=3@array", false},
    {"Groups",
     R"(<array><group><replace src="i" from="1" to="2"/></group><group><replace src="j" from="3" to="3"/></group></array>)",
     "@array | i=1@group | i=2@group | j=3@group", false},
    {"ChildAfterGroup", R"(<array><group/><e/></array>)",
     "Group failed in array: as soon as there is a group, we cant have different children - move "
     "it to a group wihtout replace",
     true},
    {"ItemWithoutDest", R"(<array><replace src="i"><item src="a"/></replace></array>)",
     "Attribute (dest) required not defined", true},
    {"ItemWithoutSecondDest",
     R"(<array><replace><item src="a" dest="b" src2="c"/></replace></array>)",
     "Attribute (dest2) required not defined", true},
    {"ItemUnknownReference",
     R"(<array><replace src="i"><item src="a" dest="${q}"/></replace></array>)",
     "In string \"${q}\", constant not found: q", true},
    {"TooManyPositions", R"(<array><replace src="i" from="0" to="4096"/></array>)",
     "[XML] Array range too large in array", true},
    {"TooManyInTotal",
     R"(<e><group><replace src="i" from="1" to="4000"/></group><group><replace src="i" from="1" to="97"/></group></e>)",
     "[XML] Array range too large in e", true},
    {"MostPositions", R"(<array><replace from="1" to="4095"/></array>)", nullptr, false},
    {"OutsideThirtyTwoBits", R"(<array><replace src="i" from="0" to="3000000000"/></array>)",
     "[XML] Array range too large in array", true},
    {"NotFinite", R"(<array><replace src="i" from="0" to="1/0"/></array>)",
     "[XML] Array range too large in array", true},
};

class ArrayLists : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(ArrayLists, PairsInOrder)
{
    const ListCase& row = GetParam();
    SShared shared;
    shared.SetSyntaxVersion(2);
    // Used by the "Expressions" row: from is 10/2 = 5 and to is 5 + 1.9 = 6.9, so the last
    // position is 6.
    shared.AddDoubleConstant("W", 10.0, false);
    auto document = ParseXmlString(row.mXml);
    try
    {
        // None of the rows' aliases is declared as a constant here. Building the list needs no
        // declaration; applying it through ExpandArrayNode does.
        const std::vector<AliasExpansion> list =
            ReplaceNodeGetListOfAliasMap(document->mFirstNode, shared);
        // Reached when the call returned normally, so a row that expects an error fails here.
        ASSERT_FALSE(row.mThrows) << "no exception";
        // The "MostPositions" row runs from 1 to 4095, too long to spell out, so its size stands
        // in for the text.
        if (row.mExpected == nullptr)
        {
            EXPECT_EQ(list.size(), 4095u);
        }
        else
        {
            EXPECT_EQ(Describe(list), row.mExpected);
        }
    }
    catch (const CException& error)
    {
        // Leaves the test before the next line when the error was not expected; "MostPositions"
        // has a null mExpected that must not be read there.
        ASSERT_TRUE(row.mThrows) << error.what();
        // rfind with position 0 can match at the start only, which makes this a prefix test; text
        // after the prefix is ignored.
        EXPECT_EQ(std::string(error.what()).rfind(row.mExpected, 0), 0u) << error.what();
    }
}

// The row's mName becomes part of the test name, so it must be unique and hold only characters
// that GoogleTest accepts, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(Fixtures, ArrayLists, ::testing::ValuesIn(kLists),
                         [](const auto& test) { return std::string(test.param.mName); });

TEST(ArrayExpansion, HandsChildrenOncePerPositionAndKeepsTheLastValue)
{
    SShared shared;
    shared.SetSyntaxVersion(2);
    // The expansion gives a new value to an existing string constant, so the alias is declared
    // with an empty text first.
    shared.AddStringConstant("i", "", false);
    auto document = ParseXmlString(
        R"(<root><array><replace src="i" from="1" to="3"/><button v="b${i}"/></array></root>)");
    std::vector<std::string> seen;
    // Takes the parent of the array, whereas ExpandArrayNode below is given the array element
    // itself.
    BuildArrayNodesWithCallback(
        document->mFirstNode, shared,
        [&](const XmlNode* node)
        { seen.push_back(shared.ResolveConstant(FindAttribute(node, "v")->value())); },
        0);
    EXPECT_EQ(seen, (std::vector<std::string>{"b1", "b2", "b3"}));
    // The alias is not reset afterwards: the value of the last position stays in the constants.
    EXPECT_EQ(shared.GetStringConstants().at("i"), "3");
}

// Runs in the default syntax, where names are replaced without braces. At the first position IDX
// is 1, so "cIDX" makes COL "c1", and "COL-IDX" then reads "c1-1".
TEST(ArrayExpansion, PlainNamesSubstituteItemsAndAliases)
{
    SShared shared;
    shared.AddStringConstant("IDX", "", false);
    shared.AddStringConstant("COL", "", false);
    auto document = ParseXmlString(R"(<array><replace src="IDX" from="1" to="2">
        <item src="COL" dest="cIDX"/></replace><e v="COL-IDX"/></array>)");
    std::vector<std::string> seen;
    ExpandArrayNode(
        document->mFirstNode, shared, "",
        [&](const XmlNode* node)
        { seen.push_back(shared.ResolveConstant(FindAttribute(node, "v")->value())); },
        false);
    EXPECT_EQ(seen, (std::vector<std::string>{"c1-1", "c2-2"}));
}

TEST(ArrayExpansion, GroupsReachTheHandlerOnlyWithoutFilter)
{
    SShared shared;
    shared.SetSyntaxVersion(2);
    shared.AddStringConstant("i", "", false);
    auto document = ParseXmlString(R"(<array>
        <group><replace src="i" from="1" to="2"/><e v="${i}"/></group>
        <group><replace src="i" from="5" to="5"/><e v="${i}"/><f/></group></array>)");
    // An empty filter passes on every child: both groups first, then the contents of each group
    // per position. The filter "e" leaves out the groups themselves and "f", yet the "e" elements
    // inside the groups are still reached.
    for (const std::string_view filter : {std::string_view(), std::string_view("e")})
    {
        std::vector<std::string> seen;
        ExpandArrayNode(
            document->mFirstNode, shared, filter,
            [&](const XmlNode* node)
            {
                // "group" and "f" have no "v" attribute; they are recorded by name alone.
                const XmlAttribute* v = FindAttribute(node, "v");
                seen.push_back(std::string(node->name()) +
                               (v != nullptr ? shared.ResolveConstant(v->value()) : ""));
            },
            false);
        if (filter.empty())
        {
            EXPECT_EQ(seen, (std::vector<std::string>{"group", "group", "e1", "e2", "e5", "f"}));
        }
        else
        {
            EXPECT_EQ(seen, (std::vector<std::string>{"e1", "e2", "e5"}));
        }
    }
}

TEST(ArrayExpansion, NumericAliasesBecomeDoublesWhenAsked)
{
    SShared shared;
    shared.SetSyntaxVersion(2);
    for (const char* name : {"a", "b", "c"})
    {
        shared.AddStringConstant(name, "", false);
    }
    auto document = ParseXmlString(R"(<array><replace><item src="a" dest="1.5" src2="b"
        dest2="1.5a" src3="c" dest3="abc"/></replace><e/></array>)");
    // With the last argument true, an alias whose entire text is a number is also stored as a
    // double. "1.5a" merely begins with one, so b stays text.
    ExpandArrayNode(
        document->mFirstNode, shared, "", [](const XmlNode*) {}, true);
    EXPECT_EQ(shared.GetDoubleConstants().at("a"), 1.5);
    EXPECT_FALSE(shared.GetDoubleConstants().contains("b"));
    EXPECT_FALSE(shared.GetDoubleConstants().contains("c"));
    EXPECT_EQ(shared.GetStringConstants().at("b"), "1.5a");
    ExpandArrayNode(
        document->mFirstNode, shared, "", [](const XmlNode*) {}, false);
    // The second pass, with false, adds no double; the one left is a from the first pass.
    EXPECT_EQ(shared.GetDoubleConstants().size(), 1u);
}

TEST(ArrayExpansion, AliasesMustBeDeclared)
{
    SShared shared;
    shared.SetSyntaxVersion(2);
    auto document = ParseXmlString(R"(<array><replace src="i" from="1" to="2"/><e/></array>)");
    int handled = 0;
    try
    {
        ExpandArrayNode(
            document->mFirstNode, shared, "", [&](const XmlNode*) { ++handled; }, false);
        FAIL() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_EQ(std::string(error.what())
                      .rfind("Constant i has not been defined in string constants", 0),
                  0u);
    }
    // The missing declaration is found before the first child is handed out, so a failed expansion
    // has built nothing.
    EXPECT_EQ(handled, 0);
}

TEST(ArrayExpansion, LogsEachDuplicateOnGui)
{
    // Created before the expansion so that the messages logged during it are captured.
    TestSupport::LogCapture capture;
    SShared shared;
    shared.SetSyntaxVersion(2);
    auto document = ParseXmlString(
        R"(<array><replace src="i" from="1" to="2"/><replace><item src="a" dest="x"/></replace></array>)");
    ReplaceNodeGetListOfAliasMap(document->mFirstNode, shared);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice,
                                 "[XML] Array - Duplicate node - No item - Add one duplicate. Src "
                                 "= i Dest = 2"));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice,
                                 "[XML] Array - Duplicate node - Item - Add one duplicate. Src = a "
                                 "Dest = x"));
    // The total covers both "replace" elements: two positions from the range 1 to 2 plus one item
    // make 3.
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Notice, "[XML] Array - Duplicate node 3 times."));
}
} // namespace
