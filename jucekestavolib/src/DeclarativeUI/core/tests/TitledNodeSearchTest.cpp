#include "DeclarativeUI/core/TitledNodeSearch.h"

#include "TempFolder.h"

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
    EXPECT_STREQ(FindNodeByTitle(document->mFirstNode, "Knob", shared)->name(), "panel");
    EXPECT_STREQ(FindNodeByTitle(document->mFirstNode, "Other", shared)->name(), "knob");
    EXPECT_EQ(FindNodeByTitle(document->mFirstNode, "Missing", shared), nullptr);
    EXPECT_EQ(FindNodeByTitle(nullptr, "Knob", shared), nullptr);
    EXPECT_EQ(CollectNodesByTag(document->mFirstNode, "for").size(), 2u);
}

TEST(TitledNodeSearch, SearchesLoopsAndIncludedFiles)
{
    TestSupport::TempFolder folder;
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
    std::unique_ptr<XmlDocument> holder;
    TitledNodeSearchResult found = CollectXmlComponentFiles(
        folder.Path().string(), "main.xml", "Knob2", "components", holder, shared, false, true);
    ASSERT_NE(found.mNode, nullptr);
    EXPECT_EQ(found.mFileName, "main.xml");
    EXPECT_EQ(found.mLoopValues.at("i"), "2");
    EXPECT_TRUE(shared.GetStringConstants().empty());

    found = CollectXmlComponentFiles(folder.Path().string(), "main.xml", "Deep", "components",
                                     holder, shared, false, true);
    ASSERT_NE(found.mNode, nullptr);
    EXPECT_EQ(found.mFileName, "second.xml");
    EXPECT_STREQ(found.mNode->name(), "fader");

    found = CollectXmlComponentFiles(folder.Path().string(), "missing.xml", "Deep", "components",
                                     holder, shared, false, true);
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
    EXPECT_EQ(found.mFileName, "gui_xml/styles.xml");
    found = CollectXmlComponentFiles(folder.Path().string(), "main.xml", "F", "components", holder,
                                     shared, false, true);
    ASSERT_NE(found.mNode, nullptr);
    EXPECT_EQ(found.mFileName, "gui_xml/part.xml");
    EXPECT_TRUE(shared.GetStringConstants().empty()) << "the loops leave nothing behind";
}
} // namespace
