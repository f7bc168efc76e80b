/*
 * Searches XML trees and the files they include for the element that gives a widget or style its
 * title, and checks the node, file name and loop or constant values reported with it. The simple
 * searches run on one parsed tree; the others write a set of files to a temporary folder and start
 * from main.xml. Titles are compared after constants are filled in, so the search has to go
 * through loops and templates with their values defined. Each search must also leave the caller's
 * constants as they were, which the tests check on the shared context.
 */
#include "DeclarativeUI/core/TitledNodeSearch.h"

#include "LogCapture.h"
#include "TempFolder.h"
#include "Utils/XMLUtils.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
TEST(TitledNodeSearch, FindsTheOutermostMatch)
{
    auto document = ParseXmlString(R"(<root>
        <panel title="Knob:Big"><knob title="Knob"/></panel>
        <knob title="${NAME}"/><for/><for/></root>)");
    SShared shared;
    shared.SetSyntaxVersion(2);
    shared.AddStringConstant("NAME", "Other", false);
    // The panel is titled "Knob:Big" and the knob inside it exactly "Knob", yet the panel is
    // returned: the part before the colon is enough, and the outer element is met first.
    EXPECT_STREQ(FindNodeByTitle(document->mFirstNode, "Knob", shared)->name(), "panel");
    // The written title is "${NAME}", so this match depends on the constant being filled in before
    // the comparison.
    EXPECT_STREQ(FindNodeByTitle(document->mFirstNode, "Other", shared)->name(), "knob");
    EXPECT_EQ(FindNodeByTitle(document->mFirstNode, "Missing", shared), nullptr);
    // A null start node is accepted and gives no match, so callers need not test for it.
    EXPECT_EQ(FindNodeByTitle(nullptr, "Knob", shared), nullptr);
    EXPECT_EQ(CollectNodesByTag(document->mFirstNode, "for").size(), 2u);
}

TEST(TitledNodeSearch, SearchesLoopsAndIncludedFiles)
{
    TestSupport::TempFolder folder;
    // The title Knob2 is written nowhere; it arises in the second pass of the loop. The include
    // after the loop leads through first.xml to second.xml, two files away from the start.
    folder.Write("main.xml", R"(<rootnode><components>
        <for src="i" from="1" to="3"><knob title="Knob${i}"/></for>
        <xmlfile_component filename="first.xml"/>
    </components></rootnode>)");
    folder.Write("first.xml", R"(<rootnode><components>
        <xmlfile_component filename="second.xml"/></components></rootnode>)");
    folder.Write("second.xml", R"(<rootnode><components><fader title="Deep"/></components>
        </rootnode>)");
    folder.Write("loop.xml", R"(<rootnode><components>
        <xmlfile_component filename="loop.xml"/></components></rootnode>)");

    SShared shared;
    shared.SetSyntaxVersion(2);
    // Handed to each search so that the document of a found node outlives the call. It is used
    // again by the next search, so a result's node is examined before that.
    std::unique_ptr<XmlDocument> holder;
    TitledNodeSearchResult found = CollectXmlComponentFiles(
        folder.Path().string(), "main.xml", "Knob2", "components", holder, shared, false, true);
    // Stops the test on a null node, because the checks that follow would dereference it.
    ASSERT_NE(found.mNode, nullptr);
    EXPECT_EQ(found.mFileName, "main.xml");
    // Loop values are reported as text, here from the pass that produced the title, not from the
    // last pass.
    EXPECT_EQ(found.mLoopValues.at("i"), "2");
    EXPECT_TRUE(shared.GetStringConstants().empty());

    found = CollectXmlComponentFiles(folder.Path().string(), "main.xml", "Deep", "components",
                                     holder, shared, false, true);
    ASSERT_NE(found.mNode, nullptr);
    EXPECT_EQ(found.mFileName, "second.xml");
    EXPECT_STREQ(found.mNode->name(), "fader");

    found = CollectXmlComponentFiles(folder.Path().string(), "missing.xml", "Deep", "components",
                                     holder, shared, false, true);
    // A start file that does not exist gives an empty result, unlike the self-including file,
    // which raises an exception.
    EXPECT_EQ(found.mNode, nullptr);
    // A file that includes itself is refused, not followed forever.
    EXPECT_THROW(CollectXmlComponentFiles(folder.Path().string(), "loop.xml", "Deep", "components",
                                          holder, shared, false, true),
                 CException);
}
} // namespace

namespace
{
TEST(TitledNodeSearch, StylesAreFoundInTheStyleFilesOfAnyRootElement)
{
    TestSupport::TempFolder folder;
    // The editor's files have the root "root"; a nested loop reads its outer loop's variable.
    folder.Write("main.xml", R"(<root syntax_version="2">
        <predefined-styles><predef-xml-file filename="gui_xml/styles.xml"/></predefined-styles>
        <components>
          <for src="a" in="1,2"><for src="b" in="x${a},y${a}"><knob title="K${b}"/></for></for>
          <xmlfile_component filename="gui_xml/part.xml"/>
          <button title="Plain" predefined-style="Dark"/>
        </components></root>)");
    folder.Write("gui_xml/part.xml", R"(<root><components><fader title="F"/></components></root>)");
    folder.Write("gui_xml/styles.xml", R"(<root><predefined-styles>
        <predefined-style title="Dark:Base" bg-color="FF000000"/></predefined-styles></root>)");
    SShared shared;
    shared.SetSyntaxVersion(2);
    std::unique_ptr<XmlDocument> holder;
    TitledNodeSearchResult found =
        CollectXmlComponentFiles(folder.Path().string(), "main.xml", "Dark", "predefined-styles",
                                 holder, shared, false, true);
    ASSERT_NE(found.mNode, nullptr);
    // The name is reported relative to the folder, subfolder included, as it is written in the
    // including element.
    EXPECT_EQ(found.mFileName, "gui_xml/styles.xml");
    // On the way to the included part the search passes the nested loop, whose inner list
    // "x${a},y${a}" can be read only while the outer variable is defined.
    found = CollectXmlComponentFiles(folder.Path().string(), "main.xml", "F", "components", holder,
                                     shared, false, true);
    ASSERT_NE(found.mNode, nullptr);
    EXPECT_EQ(found.mFileName, "gui_xml/part.xml");
    EXPECT_TRUE(shared.GetStringConstants().empty()) << "the loops leave nothing behind";
}
} // namespace

namespace
{
// The panels are built from template instances inside "with" and nested loops: the search walks
// them as the builder does, with the outer loop's values inside the inner loop.
TEST(TitledNodeSearch, WalksTemplatesAndNestedLoopsAsTheBuilderDoes)
{
    TestSupport::TempFolder folder;
    folder.Write("main.xml", R"(<root syntax_version="2">
        <templates><template-xml-file filename="gui_xml/templates.xml"/></templates>
        <components><xmlfile_component filename="gui_xml/strip.xml"/></components></root>)");
    // Knob makes two widgets from one instance, so two different titles lead back to the same
    // element. Pair contains an instance of Knob and passes on its own parameter with an A added.
    folder.Write("gui_xml/templates.xml", R"(<root><templates>
        <template id="Knob"><attribute name="param" type="string"/>
          <attribute name="col" type="double"/>
          <softknob title="Knob_${param}" x="SX+col*10" y="0" w="KNOB" h="KNOB"/>
          <label title="Label_${param}" x="SX+col*10" y="50" w="10" h="10"/></template>
        <template id="Pair"><attribute name="param" type="string"/>
          <template:Knob param="${param}A" col="0"/></template>
        </templates></root>)");
    // The "with" supplies SX and TINT to all that is inside it. The inner loop's list is built
    // from the outer b, so for b = 3 it holds "Cutoff 3" and "Gain 3".
    folder.Write("gui_xml/strip.xml", R"(<root syntax_version="2"><components>
        <with src="SX" double="100" src2="TINT" color2="#FF102030">
          <template:Knob param="Mix" col="2"/>
          <for src="b" from="1" to="3">
            <for src="p" in="Cutoff ${b},Gain ${b}" index="i">
              <template:Knob param="${p}" col="(b-1)*2+i-1"/>
              <smartcomponent title="Plain ${p}" x="0" y="0" w="1" h="1"/>
            </for>
          </for>
          <template:Pair param="Deep"/>
          <for src="c" from="1" to="2"><for src="q" in="Rate ${c}">
            <template:Knob param="${q}" col="c"/></for></for>
        </with>
        <if constant="0"><smartcomponent title="Hidden" x="0" y="0" w="1" h="1"/></if>
        </components></root>)");
    SShared shared;
    shared.SetSyntaxVersion(2);
    // The template's sizes use KNOB, which none of the files defines, so the caller has to provide
    // it before searching.
    shared.AddDoubleConstant("KNOB", 60, false);
    std::unique_ptr<XmlDocument> holder;
    const auto search = [&](std::string_view title)
    {
        return CollectXmlComponentFiles(folder.Path().string(), "main.xml", title, "components",
                                        holder, shared, false, true);
    };

    TestSupport::LogCapture capture;
    TitledNodeSearchResult found = search("Knob_Mix");
    ASSERT_NE(found.mNode, nullptr) << capture.Dump();
    EXPECT_EQ(found.mFileName, "gui_xml/strip.xml");
    // The result is the instance as written in strip.xml, not the softknob from the template's
    // body. The body's element is reported separately as text, with its parameters not yet filled
    // in.
    EXPECT_STREQ(found.mNode->name(), "template:Knob");
    EXPECT_EQ(JuceKestavoLib::AttributeText(FindAttribute(found.mNode, "param")), "Mix");
    EXPECT_EQ(found.mTemplateId, "Knob");
    EXPECT_EQ(found.mMadeText.rfind("<softknob title=\"Knob_${param}\"", 0), 0u) << found.mMadeText;
    EXPECT_EQ(found.mDoubleValues.at("SX"), 100.0);
    EXPECT_EQ(found.mColourValues.at("TINT"), 0xFF102030u);
    // SX is reported because it is in force where the instance stands; col comes into being only
    // within the instance.
    EXPECT_EQ(found.mDoubleValues.count("col"), 0u) << "the instance's own parameters stay out";

    // The inner loop reads the outer loop's b: the third band's gain.
    found = search("Label_Gain 3");
    ASSERT_NE(found.mNode, nullptr);
    EXPECT_STREQ(found.mNode->name(), "template:Knob");
    EXPECT_EQ(JuceKestavoLib::AttributeText(FindAttribute(found.mNode, "param")), "${p}");
    EXPECT_EQ(found.mLoopValues.at("p"), "Gain 3");
    EXPECT_EQ(found.mLoopValues.at("b"), "3");
    // The index counts from 1, so "Gain 3", second in its list, has i = 2. The param attribute
    // above still reads "${p}", which is why the values are reported beside the node.
    EXPECT_EQ(found.mDoubleValues.at("i"), 2.0);

    // One instance element met in each pass: the values of the pass that made the widget.
    found = search("Knob_Rate 2");
    ASSERT_NE(found.mNode, nullptr);
    // The same instance element is met first with c = 1, giving "Rate 1"; the values must come
    // from the second pass, which made the title.
    EXPECT_EQ(found.mLoopValues.at("c"), "2");
    EXPECT_EQ(found.mLoopValues.at("q"), "Rate 2");

    found = search("Plain Cutoff 2");
    ASSERT_NE(found.mNode, nullptr);
    EXPECT_STREQ(found.mNode->name(), "smartcomponent");
    // The widget is written directly in the loop, so no template is named even though instances
    // stand next to it.
    EXPECT_TRUE(found.mTemplateId.empty());
    EXPECT_EQ(found.mLoopValues.at("p"), "Cutoff 2");

    // A template whose body instantiates another: the instance written in the file made it.
    found = search("Knob_DeepA");
    ASSERT_NE(found.mNode, nullptr);
    // Pair turns Deep into DeepA and hands it to Knob, which makes the title. The instance of Knob
    // stands in the templates file, so the one reported is that of Pair.
    EXPECT_STREQ(found.mNode->name(), "template:Pair");
    EXPECT_EQ(found.mTemplateId, "Pair");

    // An untaken branch is still found by its title as written.
    found = search("Hidden");
    ASSERT_NE(found.mNode, nullptr);
    EXPECT_TRUE(shared.GetStringConstants().empty());
    // The one constant left is KNOB, added before the searches; SX and the numeric loop and
    // template values have all been removed.
    EXPECT_EQ(shared.GetDoubleConstants().size(), 1u) << "the caller's context is left as it was";
}
} // namespace
