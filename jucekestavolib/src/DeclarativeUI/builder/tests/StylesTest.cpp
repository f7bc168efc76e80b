/*
 * Checks how predefined styles and component templates are read, inherited, expanded and finally
 * dropped. The section tests pass XML straight to BuildPredefinedStylesNode on a StyleBuilder that
 * is created on first use, and then look at the resulting nodes. The file tests write XML files
 * under gui_xml and run a whole Build with the fixture's Builder instead. Styles are pointers into
 * parsed documents, so a document has to live as long as its styles are looked at.
 */
#include "BuilderTestSupport.h"

namespace Kestavo::BuilderTest
{
namespace
{
// Opens the builder's section readers to the tests.
class StyleBuilder : public TestBuilder
{
public:
    using TestBuilder::TestBuilder;
    using UIBuilder::BuildPredefinedStylesNode;
};

// Sections read one after the other go into the same builder, so their styles and constants add up
// until mStyles is reset.
class StylesTest : public BuilderFixture
{
protected:
    // Creates the builder on the first call. After mStyles.reset() the next call gives a fresh
    // one, without styles or constants of the earlier sections.
    StyleBuilder& Styles()
    {
        if (mStyles == nullptr)
        {
            mStyles = std::make_unique<StyleBuilder>(&mPresets, nullptr, mRoot.get(), 0);
            mStyles->GetShared().SetResourcesFolder(mResources);
            // The sections are read without a surrounding root element that could give a
            // syntax_version, so the version is set by hand.
            mStyles->GetShared().SetSyntaxVersion(2);
        }
        return *mStyles;
    }

    // Reads the text as a styles section; the error text, empty on success.
    std::string Read(const std::string& section)
    {
        // The document is stored before it is read, because the styles keep pointing to its nodes.
        // The vector holds pointers, so its growth does not move the documents.
        mDocuments.push_back(ParseXmlString(section));
        return ErrorOf([&] { Styles().BuildPredefinedStylesNode(mDocuments.back()->mFirstNode); });
    }

    // Returns nullptr for an unknown title, so tests can check that a style was not created.
    const XmlNode* Style(const std::string& name)
    {
        const auto& styles = Styles().GetShared().GetPredefinedStyles();
        const auto found = styles.find(name);
        return found != styles.end() ? found->second : nullptr;
    }

    // Flattens a node to text: each attribute as "name=value ", then each direct child as
    // "<name>". Order counts in the comparison, and what the children contain is left out.
    static std::string Attributes(const XmlNode* node)
    {
        std::string out;
        for (const XmlAttribute* a = node->first_attribute(); a != nullptr; a = a->next_attribute())
        {
            out += std::string(a->name()) + "=" + a->value() + " ";
        }
        for (const XmlNode* c = node->first_node(); c != nullptr; c = c->next_sibling())
        {
            out += std::string("<") + c->name() + ">";
        }
        return out;
    }

    // The builder goes before the documents its styles point into, and before the fixture's
    // presets and root component that it was given.
    ~StylesTest() override { mStyles.reset(); }

    std::vector<std::unique_ptr<XmlDocument>> mDocuments;
    std::unique_ptr<StyleBuilder> mStyles;
};

TEST_F(StylesTest, InheritingStyleMergesWithItsParent)
{
    ASSERT_EQ(Read(R"(<predefined-styles>
        <predefined-style title="Base" colour="red" font="f"><a/></predefined-style>
        <predefined-style title="Big:Base" colour="blue"><b/></predefined-style></predefined-styles>)"),
              "");
    ASSERT_NE(Style("Big"), nullptr);
    // The child's own colour wins over the parent's red, the font comes from the parent, and the
    // parent's child elements stand before its own. The merged node has no title; its name is only
    // the key in the map.
    EXPECT_EQ(Attributes(Style("Big")), "colour=blue font=f <a><b>");
    // The merge must not change the parent, since other styles can still inherit from it or use
    // it.
    EXPECT_EQ(Attributes(Style("Base")), "title=Base colour=red font=f <a>");
}

TEST_F(StylesTest, SectionErrors)
{
    // Each text must match the start of the error exactly, including its runs of blanks. The two
    // constant rows mark the limits of a condition: 2 is refused without positive_or_negative, and
    // -1 is refused even with it.
    const std::pair<const char*, const char*> cases[] = {
        {R"(<s><predefined-style title="Big:Missing"/></s>)",
         "Style    Missing not found in predefined styles so Big:Missing can't inherits from"},
        {R"(<s><predefined-style title="Base"/><predefined-style title="Base"/></s>)",
         "Style    Base already found    in predefined styles"},
        {R"(<s><predefined-style/></s>)", "Attribute (title) required not defined"},
        {R"(<s><other/></s>)", "predefined-styles    - Node not existing    other"},
        {R"(<s><if constant="2"><predefined-style title="A"/></if></s>)",
         "<if>: constant must evaluate to 0 or 1."},
        {R"(<s><if constant="-1" positive_or_negative="1"/></s>)",
         "<if>: constant must evaluate to 0 or 1."},
        {R"(<s><if/></s>)", "if: Attribute (constant) required not defined"},
        {R"(<s><array><replace src="i" from="1" to="2"/></array></s>)",
         "Node (predefined-styles) required not defined "},
        {R"(<s><for from="1" to="2"/></s>)", "<for>: requires at least one src."},
    };
    for (const auto& [xml, message] : cases)
    {
        // Each row needs a new builder, or a style such as "Base" from one row would count as a
        // duplicate in the next. The builder is dropped before the documents its styles point
        // into.
        mStyles.reset();
        mDocuments.clear();
        // Defines the constant that the array row names in its replace element, so that this row
        // fails for its missing predefined-styles node.
        Styles().GetShared().AddStringConstant("i", "", false);
        EXPECT_TRUE(StartsWith(Read(xml), message)) << xml << "\n" << Read(xml);
    }
}

TEST_F(StylesTest, ConditionsLoopsAndArrays)
{
    Styles().GetShared().AddStringConstant("i", "", false);
    // The condition with 0 is skipped, and the one with 2 passes because positive_or_negative is
    // present, even with an empty value. The loop runs from 1 to 2 inclusive and gives F1 with
    // w=10 and F2 with w=20. The array counts through letters and gives Aa and Ab.
    ASSERT_EQ(Read(R"(<predefined-styles>
        <if constant="1"><predefined-style title="One"/></if>
        <if constant="0"><predefined-style title="Zero"/></if>
        <if constant="2" positive_or_negative=""><predefined-style title="Two"/></if>
        <for src="n" from="1" to="2"><predefined-style title="F${n}" w="${n}0"/></for>
        <array><replace src="i" from="a" to="b"/>
          <predefined-styles><predefined-style title="A${i}" v="${i}"/></predefined-styles></array>
        </predefined-styles>)"),
              "");
    EXPECT_NE(Style("One"), nullptr);
    EXPECT_EQ(Style("Zero"), nullptr);
    EXPECT_NE(Style("Two"), nullptr);
    ASSERT_NE(Style("F2"), nullptr);
    EXPECT_EQ(Attributes(Style("F2")), "title=F2 w=20 ");
    ASSERT_NE(Style("Ab"), nullptr);
    EXPECT_EQ(Attributes(Style("Ab")), "title=Ab v=b ");
    // The loop's constants are gone; the array's alias keeps its last value.
    EXPECT_FALSE(Styles().GetShared().GetStringConstants().contains("n"));
    EXPECT_EQ(Styles().GetShared().GetStringConstants().at("i"), "b");
}

TEST_F(StylesTest, StyleFilesFeedTheBuild)
{
    // The file brings its own constant: SIDE has to be known when the sizes of Box are used, which
    // makes the label 12 wide.
    Write("gui_xml/styles.xml", R"(<root syntax_version="2"><constants>
        <double name="SIDE" value="12"/></constants><predefined-styles>
        <predefined-style title="Box" x="0" y="0" w="SIDE" h="SIDE"/></predefined-styles></root>)");
    // Wide is defined in the main file but inherits from Box in the included one. It replaces only
    // the width, so label b is 30 wide and keeps the height of 12.
    ASSERT_TRUE(Build(R"(<root syntax_version="2"><predefined-styles>
        <predef-xml-file filename="gui_xml/styles.xml"/>
        <predefined-style title="Wide:Box" w="30"/></predefined-styles>
        <components><label title="a" predefined-style="Box"/><label title="b" predefined-style="Wide"/>
        </components></root>)"))
        << Builder().GetErrorText();
    ASSERT_NE(Find("a"), nullptr);
    EXPECT_EQ(Find("a")->getWidth(), 12);
    EXPECT_EQ(Find("b")->getWidth(), 30);
    EXPECT_EQ(Find("b")->getHeight(), 12);
    // Styles point into the build's documents: none outlives the build.
    EXPECT_TRUE(Builder().GetShared().GetPredefinedStyles().empty());
}

TEST_F(StylesTest, IncludedFilesNeedTheMainVersion)
{
    // A root without syntax_version counts as version 1, which does not fit the main file's
    // version 2. The error names both files with their versions.
    Write("gui_xml/styles.xml", R"(<root><predefined-styles/></root>)");
    EXPECT_FALSE(Build(R"(<root syntax_version="2"><predefined-styles>
        <predef-xml-file filename="gui_xml/styles.xml"/></predefined-styles><components/></root>)"));
    EXPECT_NE(Builder().GetErrorText().find(
                  "The file has an incompatible syntax version.\n  gui_xml/Main_gui.xml uses "
                  "version 2.\n  gui_xml/styles.xml uses version 1.\n"),
              std::string::npos)
        << Builder().GetErrorText();
}

TEST_F(StylesTest, StyleFileIncludingItselfStops)
{
    // The main file includes loop.xml, which then includes itself. The build has to end with an
    // error here instead of reading the file without end.
    Write("gui_xml/loop.xml", R"(<root><predefined-styles>
        <predef-xml-file filename="gui_xml/loop.xml"/></predefined-styles></root>)");
    EXPECT_FALSE(Build(R"(<root><predefined-styles>
        <predef-xml-file filename="gui_xml/loop.xml"/></predefined-styles><components/></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("[XML] Include cycle: "), std::string::npos)
        << Builder().GetErrorText();
}

TEST_F(StylesTest, TemplateFiles)
{
    // The template's label takes its title from the attribute n and its size from the file's own
    // constant, so n="made" yields a component "made" that is 7 wide.
    Write("gui_xml/templates.xml", R"(<root><constants><double name="TSIZE" value="7"/>
        </constants><templates><template id="box"><attribute name="n" type="string"/>
        <label title="${n}" x="0" y="0" w="TSIZE" h="TSIZE"/></template></templates></root>)");
    Write("gui_xml/notemplates.xml",
          R"(<root><constants><double name="READ" value="5"/></constants></root>)");
    ASSERT_TRUE(Build(R"(<root><templates><template-xml-file filename="gui_xml/templates.xml"/>
        </templates><components><template:box n="made"/></components></root>)"))
        << Builder().GetErrorText();
    ASSERT_NE(Find("made"), nullptr);
    EXPECT_EQ(Find("made")->getWidth(), 7);
    // Like the styles, the templates are dropped when the build ends.
    EXPECT_EQ(Builder().GetShared().GetComponentTemplateCount(), 0u);

    EXPECT_FALSE(Build(R"(<root><templates><template-xml-file filename="gui_xml/notemplates.xml"/>
        </templates><components/></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("template-xml-file: No node templates found"),
              std::string::npos)
        << Builder().GetErrorText();
    // The constants of a file are read before its templates are looked for, so READ is set
    // although the build failed.
    EXPECT_EQ(Number("READ"), 5.0);
}

TEST_F(StylesTest, ArraysAndTemplatesInComponents)
{
    // Both expansions create components directly: the array runs from 1 to 3 inclusive and gives
    // l1, l2 and l3, and the template puts p="t" into both of its titles, giving t_l and t_r.
    ASSERT_TRUE(Build(R"(<root syntax_version="2"><constants><string name="i" value=""/></constants>
        <templates><template id="pair"><attribute name="p" type="string"/>
          <label title="${p}_l"@/><label title="${p}_r"@/></template></templates>
        <components>
          <array><replace src="i" from="1" to="3"/><label title="l${i}"@/></array>
          <template:pair p="t"/>
        </components></root>)"))
        << Builder().GetErrorText();
    for (const char* name : {"l1", "l2", "l3", "t_l", "t_r"})
    {
        EXPECT_NE(Find(name), nullptr) << name;
    }
}

TEST_F(StylesTest, IncludedComponentFileStylesAndTemplatesEndWithIt)
{
    // Kid inherits position and height from Base but sets its own width, so label p is 6 wide and
    // not 5.
    Write("gui_xml/part.xml", R"(<root><predefined-styles>
        <predefined-style title="Base" x="0" y="0" w="5" h="5"/>
        <predefined-style title="Kid:Base" w="6"/></predefined-styles>
        <templates><template id="inner"><label title="fromtemplate"@/></template></templates>
        <components><label title="p" predefined-style="Kid"/><template:inner/></components></root>)");
    ASSERT_TRUE(Build(R"(<root><components>
        <xmlfile_component title="P" filename="gui_xml/part.xml"/></components></root>)"))
        << Builder().GetErrorText();
    ASSERT_NE(Find("p"), nullptr);
    EXPECT_EQ(Find("p")->getWidth(), 6);
    EXPECT_NE(Find("fromtemplate"), nullptr);

    // After the file, neither its styles (the inheriting one too) nor its templates remain.
    MakeBuilder();
    // Label q stands after the included file in the same build, so the styles must be gone as soon
    // as the file ends and not just at the end of the build.
    EXPECT_FALSE(Build(R"(<root><components>
        <xmlfile_component title="P" filename="gui_xml/part.xml"/>
        <label title="q" predefined-style="Kid"/></components></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("Style Kid not existing"), std::string::npos)
        << Builder().GetErrorText();
    // A new builder keeps the failed build above from influencing this one.
    MakeBuilder();
    EXPECT_FALSE(Build(R"(<root><components>
        <xmlfile_component title="P" filename="gui_xml/part.xml"/><template:inner/>
        </components></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("template: invalid id: 'inner'"), std::string::npos)
        << Builder().GetErrorText();
}
} // namespace
} // namespace Kestavo::BuilderTest
