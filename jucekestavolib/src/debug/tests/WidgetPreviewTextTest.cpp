// The text a widget preview is built from: the widget's start tag, its styles and their parents
// in place of its style reference, the editor's numeric constants and the loop values.

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "XmlDocument.h"
#include "debug/WidgetPreviewer.h"
#include "xml_tools.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using namespace Kestavo;
using JuceKestavoLib::Debug::WidgetPreviewer;
using JuceKestavoLib::DeclarativeUI::SShared;

namespace
{
/** A style as the advanced panel collects it: printed with tabs and a line feed. */
std::string Printed(const std::string& style)
{
    // The printed node belongs to the document, so the document is kept in a local until the text
    // has been made. The line feed the printer adds at the end is what shows up as "\n" after a
    // style's attributes in the expected texts.
    auto document = ParseXmlString(style);
    return PrintXmlNode(document->mFirstNode);
}

// One row of the table test. The expected text leaves out the preview's opening and closing, which
// the test adds around it.
struct PreviewTextCase
{
    const char* mName;
    std::string mText;
    std::vector<std::string> mStyles;
    std::map<std::string, std::string> mBindings;
    /** The widget's text inside the preview document. */
    std::string mExpected;
};

// gtest finds this operator by overload and names a failing row with it instead of dumping the
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const PreviewTextCase& c)
{
    return out << c.mName;
}

// A style's title holds its own name and, after a colon, its parent's: a widget that refers to "S"
// gets the text-color of S first and then the font-size of P.
const std::string kS = R"(<predefined-style title="S:P" text-color="FF00FF00"/>)";
const std::string kP = R"(<predefined-style title="P" font-size="14"/>)";

// The expected texts are exact down to the blanks. Two blanks stand where the reference was
// replaced, the one before the reference and the one the style's attributes begin with, and
// check-bounds="0" goes to the outermost widget alone, as the nested label "B" shows.
std::vector<PreviewTextCase> Cases()
{
    // Two rows depend on the order of work. With KNOB replaced before KNOB_W, the width would read
    // 99_W instead of 40. In the cycle, A brings a="1", its parent B brings b="2", and B's parent
    // A has been met already, so the text ends there.
    return {
        {"StyleThenItsParentInPlaceOfTheReference",
         R"(<label title="L" x="10" y="20" w="20" h="20" predefined-style="S"/>)",
         {Printed(kS), Printed(kP)},
         {},
         "<label title=\"L\" x=\"10\" y=\"20\" w=\"20\" h=\"20\"  text-color=\"FF00FF00\"\n"
         " font-size=\"14\"\n check-bounds=\"0\"/>"},
        {"EveryReferenceOfTheStyle",
         R"(<panel title="A" predefined-style="P"><label title="B" predefined-style="P"/></panel>)",
         {Printed(kP)},
         {},
         "<panel title=\"A\"  font-size=\"14\"\n check-bounds=\"0\"><label title=\"B\"  "
         "font-size=\"14\"\n/></panel>"},
        {"ConstantsButThePreviewsOwn",
         R"(<knob title="Q" w="KNOB_W" h="KNOB_W+PW" x="FILL" y="PXE"/>)",
         {},
         {},
         R"(<knob title="Q" w="40" h="40+PW" x="FILL" y="PXE" check-bounds="0"/>)"},
        {"LongestConstantNameFirst",
         R"(<knob title="Q" w="KNOB_W" h="KNOB"/>)",
         {},
         {},
         R"(<knob title="Q" w="40" h="99" check-bounds="0"/>)"},
        {"LoopValuesInBraces",
         R"(<knob title="Knob${i}" param="Gain${i}"/>)",
         {},
         {{"i", "2"}},
         R"(<knob title="Knob2" param="Gain2" check-bounds="0"/>)"},
        {"ACycleOfParentsEndsAtTheFirstNameMetTwice",
         R"(<label title="L" predefined-style="A"/>)",
         {Printed(R"(<predefined-style title="A:B" a="1"/>)"),
          Printed(R"(<predefined-style title="B:A" b="2"/>)")},
         {},
         "<label title=\"L\"  a=\"1\"\n b=\"2\"\n check-bounds=\"0\"/>"},
        {"AnUnknownStyleStays",
         R"(<label title="L" predefined-style="Missing"/>)",
         {Printed(kP)},
         {},
         R"(<label title="L" predefined-style="Missing" check-bounds="0"/>)"},
    };
}

class PreviewTextTest : public ::testing::TestWithParam<PreviewTextCase>
{
};

TEST_P(PreviewTextTest, WidgetText)
{
    // Syntax version 2 goes with loop values written as ${i}; the plain form is tested further
    // down with version 1.
    SShared shared;
    shared.SetSyntaxVersion(2);
    shared.AddDoubleConstant("KNOB_W", 40.0, false);
    shared.AddDoubleConstant("KNOB", 99.0, false);
    // These names are registered with the value 5 so that a wrong replacement shows: "40+PW" would
    // turn into "40+5". They have to stay because the preview gives them their values itself.
    for (const char* kept : {"PW", "PH", "PXE", "PYE", "FILL"})
    {
        shared.AddDoubleConstant(kept, 5.0, false);
    }
    // Constants are names replaced wherever they occur: the cases' titles hold none.
    const PreviewTextCase& c = GetParam();
    const std::string text =
        WidgetPreviewer::BuildPreviewText(c.mText, c.mStyles, c.mBindings, &shared);
    // The whole text is compared, so a change of blanks or line feeds in the builder fails here
    // too.
    EXPECT_EQ(text,
              std::string(WidgetPreviewer::kOpening) + c.mExpected + WidgetPreviewer::kClosing);
}

// The row names become part of the test names, so they must be unique and hold letters and digits
// without blanks.
INSTANTIATE_TEST_SUITE_P(Previews, PreviewTextTest, ::testing::ValuesIn(Cases()),
                         [](const auto& row) { return std::string(row.param.mName); });
} // namespace

// No shared data is passed: an empty text must give the message element between opening and
// closing without needing constants or a syntax version.
TEST(PreviewText, AnEmptyTextShowsTheMessageElement)
{
    EXPECT_EQ(WidgetPreviewer::BuildPreviewText("", {}, {}, nullptr),
              std::string(WidgetPreviewer::kOpening) + WidgetPreviewer::kMessageElement +
                  WidgetPreviewer::kClosing);
}

// In syntax version 1 the variable is the bare name "i". A replacement over the whole text would
// also hit the attribute name and make "t3tle" of title, so the attribute names must come out
// unchanged.
TEST(PreviewText, PlainVariablesAreReplacedInsideValuesOnly)
{
    SShared shared;
    shared.SetSyntaxVersion(1);
    EXPECT_EQ(WidgetPreviewer::BuildPreviewText(R"(<knob title="i" param="i"/>)", {}, {{"i", "3"}},
                                                &shared),
              std::string(WidgetPreviewer::kOpening) +
                  R"(<knob title="3" param="3" check-bounds="0"/>)" + WidgetPreviewer::kClosing);
}

TEST(PreviewText, TheWidgetIsCentredOnThePreview)
{
    // The preview's root is the document's first node, and the widget is the root's first child.
    // Each centre attribute is expected at the place of the x or y it replaces, between the
    // untouched w and h.
    auto document = WidgetPreviewer::BuildPreviewDocument(WidgetPreviewer::BuildPreviewText(
        R"(<knob title="K" x="10" w="30" y="20" h="30"/>)", {}, {}, nullptr));
    const std::string widget = PrintXmlNode(document->mFirstNode->first_node());
    EXPECT_NE(widget.find(R"(center-x="PW/2" w="30" center-y="PH/2" h="30")"), std::string::npos)
        << widget;
    // Without x and y nothing is added.
    document = WidgetPreviewer::BuildPreviewDocument(
        WidgetPreviewer::BuildPreviewText(R"(<knob title="K" w="30"/>)", {}, {}, nullptr));
    EXPECT_EQ(PrintXmlNode(document->mFirstNode->first_node()).find("center"), std::string::npos);
}

TEST(PreviewText, TextsOfAnyShapeParseOrThrowTheParseError)
{
    // Deep nesting, 100 KiB, unquoted attributes, a style chain longer than the cap.
    std::string deep;
    // 2000 opened and closed elements give a well-formed text whose only difficulty is its depth.
    for (int i = 0; i < 2000; ++i)
    {
        deep += "<smartcomponent title=\"N\">";
    }
    for (int i = 0; i < 2000; ++i)
    {
        deep += "</smartcomponent>";
    }
    std::vector<std::string> chain;
    // Style S0 has the parent S1, S1 has S2 and so on up to S99. Each brings an attribute with its
    // own number, so the text shows how far the chain was followed.
    for (int i = 0; i < 100; ++i)
    {
        chain.push_back(Printed("<predefined-style title=\"S" + std::to_string(i) + ":S" +
                                std::to_string(i + 1) + "\" a" + std::to_string(i) + "=\"1\"/>"));
    }
    const std::string chained = WidgetPreviewer::BuildPreviewText(
        R"(<l title="L" predefined-style="S0"/>)", chain, {}, nullptr);
    // The names S0 to S31 make 32, so a31 must be there and a32 must not.
    EXPECT_NE(chained.find("a31=\"1\""), std::string::npos);
    EXPECT_EQ(chained.find("a32=\"1\""), std::string::npos) << "32 names at most";
    // A chain cut at the cap must still leave a text that parses.
    EXPECT_NO_THROW(WidgetPreviewer::BuildPreviewDocument(chained));

    const std::string big = "<label title=\"L\" text=\"" + std::string(100 * 1024, 'x') + "\"/>";
    EXPECT_NO_THROW(WidgetPreviewer::BuildPreviewDocument(
        WidgetPreviewer::BuildPreviewText(big, {}, {}, nullptr)));
    for (const std::string& text : {deep, std::string("<label title=L x=1/>"),
                                    std::string("<label title=\"L\""), std::string("<<>>")})
    {
        // Parsing without an exception passes as well. What is checked is that a CException
        // carries the parser's message; an exception of another type is not caught here and fails
        // the test.
        try
        {
            WidgetPreviewer::BuildPreviewDocument(
                WidgetPreviewer::BuildPreviewText(text, {}, {}, nullptr));
        }
        catch (const CException& error)
        {
            EXPECT_NE(std::string(error.what()).find("Failed to parse file: <string>"),
                      std::string::npos)
                << error.what();
        }
    }
}
