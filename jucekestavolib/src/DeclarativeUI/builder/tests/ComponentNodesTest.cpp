/*
 * Builds small XML documents and checks which widgets come out, who their parents are, and which
 * error text a refused document gives. Included files are checked the same way, along with their
 * constants, templates, syntax versions and share in the nesting limit. Tests with includes write
 * those files first, then build the main file and look the widgets up by registered name. Tests
 * for a particular slot call MakeBuilder before the build, since Build would otherwise create a
 * builder for slot 0.
 */
#include "BuilderTestSupport.h"

namespace Kestavo::BuilderTest
{
namespace
{
class ComponentNodesTest : public BuilderFixture
{
};

// One document that must not build. mComponents goes inside the components element of a bare root,
// and mWhat labels the row when a check fails.
struct ComponentNodeFailureCase
{
    const char* mWhat;
    const char* mComponents;
    const char* mMessage; // part of the error text
};

// In the first row the second K sits inside another component, so titles have to be unique over
// the whole document and not just among siblings. The two unknown-tag rows differ in the depth
// that the message reports: (1) with indentation under a label, (0) at the top.
const ComponentNodeFailureCase kComponentNodeFailures[] = {
    {"a title used twice",
     R"(<label title="K"@/><smartcomponent title="S"@><label title="K"@/></smartcomponent>)",
     ": Component K already found."},
    {"no title", R"(<button/>)", ": button: Attribute (title) required not defined. Parent: Root"},
    {"an unknown tag one level down", R"(<label title="a"@><foo title="t"@/></label>)",
     ": [XML]     (1) Node not existing foo title = t"},
    {"an unknown tag at the top", R"(<foo title="t"@/>)",
     ": [XML] (0) Node not existing foo title = t"},
    {"a generic tag left empty", R"(<component title="g" component=""@/>)",
     "Use of generic component tag <component/> but \" component\" attribute is left empty."},
};

TEST_F(ComponentNodesTest, Failures)
{
    for (const ComponentNodeFailureCase& row : kComponentNodeFailures)
    {
        // Each row starts with a fresh builder and root, so names and widgets of the row before
        // cannot cause the failure. The builder goes first because it points to the old root;
        // Build then makes a new one on the new root.
        mBuilder.reset();
        mRoot = std::make_unique<SmartComponent>("Root");
        EXPECT_FALSE(
            Build(std::string("<root><components>") + row.mComponents + "</components></root>"))
            << row.mWhat;
        EXPECT_NE(Builder().GetErrorText().find(row.mMessage), std::string::npos)
            << row.mWhat << ": " << Builder().GetErrorText();
    }
}

TEST_F(ComponentNodesTest, TreeRegistryAndGenericTag)
{
    ASSERT_TRUE(Build(R"(<root><constants><string name="OUTER" value="outer"/></constants>
        <components>
          <smartcomponent title="OUTER"@>
            <components><label title="inner"@/></components>
            <params/>
            <graphics/>
          </smartcomponent>
          <component title="plain"@/>
        </components></root>)"))
        << Builder().GetErrorText();
    // The title OUTER is also the name of a string constant, so the widget is registered under the
    // constant's value, "outer".
    SmartComponent* outer = Find("outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->getParentComponent(), mRoot.get());
    EXPECT_TRUE(outer->isVisible());
    // The nested "components" element adds its children to the same parent.
    SmartComponent* inner = Find("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getParentComponent(), outer);
    // Just the label counts: the nested components element and the empty params and graphics
    // elements are accepted without becoming widgets.
    EXPECT_EQ(outer->GetSmartChildCount(), 1u);
    ASSERT_NE(Find("plain"), nullptr);
    // The root is registered as well, under a fixed name, so it can be found like any widget.
    EXPECT_EQ(Find(UIBuilder::kViewComponentName), mRoot.get());
    // Timing is looked up by tag, not by title.
    EXPECT_EQ(Builder().GetComponentTiming().count("smartcomponent"), 1u);
    EXPECT_EQ(Builder().GetComponentTiming().count("label"), 1u);
}

TEST_F(ComponentNodesTest, PositionConstantsFollowTheLastChild)
{
    ASSERT_TRUE(Build(R"(<root><components>
          <label title="a" x="10" y="20" w="5" h="7"/>
          <label title="b" x="PXE + 10" y="PYB" w="PXC" h="10"/>
        </components></root>)"))
        << Builder().GetErrorText();
    SmartComponent* b = Find("b");
    ASSERT_NE(b, nullptr);
    // PXE is the right edge of a, 10 + 5 = 15, and the expression adds 10. PYB in the next check
    // is the top of a, 20.
    EXPECT_EQ(b->getX(), 25);
    EXPECT_EQ(b->getY(), 20);
    EXPECT_EQ(b->getWidth(), 12); // PXC: 5 / 2 + 10 with the half truncated
}

TEST_F(ComponentNodesTest, XmlFileComponentWithAndWithoutWrapper)
{
    // The components element here has no geometry, so its label goes straight under the including
    // parent. The one in wrapped.xml has a geometry and becomes a widget of its own, titled by the
    // include.
    Write("gui_xml/plain.xml",
          R"(<root><constants><double name="FROM_FILE" value="4"/></constants>
             <components><label title="direct"@/></components></root>)");
    Write(
        "gui_xml/wrapped.xml",
        R"(<root><components x="0" y="0" w="50" h="50"><label title="inside"@/></components></root>)");
    ASSERT_TRUE(Build(R"(<root><components>
          <xmlfile_component title="P" filename="gui_xml/plain.xml"/>
          <xmlfile_component title="W" filename="gui_xml/wrapped.xml"/>
        </components></root>)"))
        << Builder().GetErrorText();
    // Constants of an included file end up in the same shared set as those of the main file.
    EXPECT_EQ(Number("FROM_FILE"), 4.0);
    ASSERT_NE(Find("direct"), nullptr);
    EXPECT_EQ(Find("direct")->getParentComponent(), mRoot.get());
    // Without a wrapper the title of the include names no widget.
    EXPECT_EQ(Find("P"), nullptr);
    SmartComponent* wrapper = Find("W");
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(Find("inside"), nullptr);
    EXPECT_EQ(Find("inside")->getParentComponent(), wrapper);
}

TEST_F(ComponentNodesTest, XmlFileComponentRefusesChildren)
{
    // The included file is valid by itself, so the refusal below comes from the child element of
    // the include.
    Write("gui_xml/plain.xml", "<root><components/></root>");
    EXPECT_FALSE(Build(R"(<root><components>
          <xmlfile_component title="P" filename="gui_xml/plain.xml"><label title="x"@/></xmlfile_component>
        </components></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("XML File component P Should not have children"),
              std::string::npos);
}

TEST_F(ComponentNodesTest, IncludeErrorsNameTheFiles)
{
    Write("gui_xml/v1.xml", "<root><components/></root>");
    // The main file declares version 2, while v1.xml declares none and counts as version 1. The
    // message lists the including file first, then the included one, both relative to the
    // resources folder.
    EXPECT_FALSE(Build(R"(<root syntax_version="2"><components>
          <xmlfile_component title="P" filename="gui_xml/v1.xml"/></components></root>)"));
    EXPECT_NE(Builder().GetErrorText().find(
                  "The file has an incompatible syntax version.\n  gui_xml/Main_gui.xml uses "
                  "version 2.\n  gui_xml/v1.xml uses version 1.\n"),
              std::string::npos)
        << Builder().GetErrorText();

    // The builder of the failed build is used again, and its error text is read after each build.
    // This name climbs out of the resources folder and is refused for the name itself; no such
    // file is written here.
    EXPECT_FALSE(Build(R"(<root><components>
          <xmlfile_component title="P" filename="../outside.xml"/></components></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("[XML] Include name not allowed: ../outside.xml"),
              std::string::npos);

    // Neither element is closed, so the failure comes from parsing and not from building.
    Write("gui_xml/broken.xml", "<root><components>");
    EXPECT_FALSE(Build(R"(<root><components>
          <xmlfile_component title="P" filename="gui_xml/broken.xml"/></components></root>)"));
    // The error names the include, where the failure happened.
    EXPECT_TRUE(
        StartsWith(Builder().GetErrorText(), "[XML] Error on parse file gui_xml/Main_gui.xml"))
        << Builder().GetErrorText();
}

TEST_F(ComponentNodesTest, SecondarySlotLeavesMainSlotFilesOut)
{
    // Slot 1 makes this a secondary slot. The builder must exist before Build, which would create
    // one for slot 0.
    MakeBuilder(1);
    Write("gui_xml/gui-macro-generated.xml",
          R"(<root><components><label title="macro"@/></components></root>)");
    Write("gui_xml/gui-tuto-instrument-view-generated.xml",
          R"(<root><components><label title="tuto"@/></components></root>)");
    ASSERT_TRUE(Build(R"(<root><components>
          <xmlfile_component title="M" filename="gui_xml/gui-macro-generated.xml"/>
          <xmlfile_component title="T" filename="gui_xml/gui-tuto-instrument-view-generated.xml"/>
        </components></root>)"))
        << Builder().GetErrorText();
    EXPECT_EQ(Find("macro"), nullptr);
    EXPECT_EQ(Find("tuto"), nullptr);
    // Two includes give two children: an include whose contents are left out still puts a widget
    // in the tree, found below by its title M.
    EXPECT_EQ(mRoot->GetSmartChildCount(), 2u);
    EXPECT_NE(mRoot->FindChildByName("M", false), nullptr);
}

// An included file's templates go with the file, whichever way its visit ends: a secondary slot
// leaves the actions of the main-slot files out and ends the visit early. An instance after the
// include is then refused; before, it read the released document.
class IncludedTemplatesTest : public BuilderFixture, public ::testing::WithParamInterface<int32_t>
{
};

TEST_P(IncludedTemplatesTest, GoWithTheirFileOnEveryPath)
{
    MakeBuilder(GetParam());
    Write("gui_xml/gui-about-generated.xml",
          R"(<root syntax_version="2"><templates><template id="T"><label title="fromT"@/>
             </template></templates><components><template:T/></components><actions/></root>)");
    // T is used twice: once inside the included file, where it must work, and once after the
    // include, where it must be refused. The main file declares no T of its own that could stand
    // in.
    EXPECT_FALSE(Build(R"(<root syntax_version="2"><components>
          <xmlfile_component title="A" filename="gui_xml/gui-about-generated.xml"/>
          <template:T/></components></root>)"));
    EXPECT_NE(Builder().GetErrorText().find(
                  ": template: invalid id: 'T' not found in the component template map"),
              std::string::npos)
        << Builder().GetErrorText();
    // Inside the file the template was there.
    EXPECT_NE(Find("fromT"), nullptr);
}

TEST_P(IncludedTemplatesTest, LeaveTheMainFilesTemplateOfTheSameId)
{
    MakeBuilder(GetParam());
    // Both files declare T with different bodies. This one titles its label "other", the one in
    // the main file takes the title from n, so the label names show which body each instance used.
    Write("gui_xml/gui-about-generated.xml",
          R"(<root syntax_version="2"><templates><template id="T"><label title="other"@/>
             </template></templates><components><template:T n="inner"/></components>
             <actions/></root>)");
    ASSERT_TRUE(Build(R"(<root syntax_version="2"><templates><template id="T">
          <attribute name="n" type="string"/><label title="${n}"@/></template></templates>
          <components><xmlfile_component title="A" filename="gui_xml/gui-about-generated.xml"/>
          <template:T n="outer"/></components></root>)"))
        << Builder().GetErrorText();
    // The first declaration of an id wins, in the file too; it stays after the file.
    EXPECT_NE(Find("inner"), nullptr);
    // Built after the include has ended, so releasing the file's templates did not take the main
    // file's T along.
    EXPECT_NE(Find("outer"), nullptr);
    EXPECT_EQ(Find("other"), nullptr);
}

// Runs both tests in the main slot and in a secondary one. The lambda names the runs Slot0 and
// Slot1.
INSTANTIATE_TEST_SUITE_P(Slots, IncludedTemplatesTest, ::testing::Values(0, 1),
                         [](const auto& test) { return "Slot" + std::to_string(test.param); });

TEST_F(ComponentNodesTest, IncludesCountTowardsTheNestingLimit)
{
    // Fifteen files of twenty nested components each: 300 levels through includes.
    for (int file = 0; file < 15; ++file)
    {
        std::string text = "<root><components>";
        for (int level = 0; level < 20; ++level)
        {
            // File and level go into the title, as in f3l7, because a repeated title would fail
            // the build for another reason first.
            text +=
                "<label title=\"f" + std::to_string(file) + "l" + std::to_string(level) + "\"@>";
        }
        // The include sits inside the innermost label, so depths add up: n1 starts 20 levels down
        // and n14, the last, 280. The last file includes nothing, which ends the chain.
        if (file + 1 < 15)
        {
            text += "<xmlfile_component title=\"x" + std::to_string(file) +
                    "\" filename=\"gui_xml/n" + std::to_string(file + 1) + ".xml\"/>";
        }
        for (int level = 0; level < 20; ++level)
        {
            text += "</label>";
        }
        text += "</components></root>";
        Write("gui_xml/n" + std::to_string(file) + ".xml", text);
    }
    // No single file is nested deeper than 20 labels; it is the sum over the files that crosses
    // the limit.
    EXPECT_FALSE(Build(R"(<root><components>
          <xmlfile_component title="start" filename="gui_xml/n0.xml"/></components></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("[XML] Components nested too deep at "),
              std::string::npos)
        << Builder().GetErrorText();
}

TEST_F(ComponentNodesTest, ADocumentBuildsAtMostItsComponentCap)
{
    // One loop a few bytes long: below the expansion cap, above the component cap.
    EXPECT_FALSE(Build(R"(<root syntax_version="2"><components><for src="i" from="1" to="20001">
          <smartcomponent title="c${i}"@/></for></components></root>)"));
    // The loop bounds are inclusive, so c1 to c20000 fill the cap and c20001 is the first
    // component past it.
    EXPECT_NE(Builder().GetErrorText().find(
                  "[XML] Component c20001 takes the document past 20000 components"),
              std::string::npos)
        << Builder().GetErrorText();
}

TEST_F(ComponentNodesTest, DeletedWidgetReadsAsMissing)
{
    ASSERT_TRUE(Build(
        R"(<root><components><label title="gone"@/><label title="kept"@/></components></root>)"));
    SmartComponent* gone = Find("gone");
    ASSERT_NE(gone, nullptr);
    // The widget is deleted through its parent, without a call to the builder. The registry must
    // then answer with null and not with a pointer to the deleted widget.
    mRoot->DeleteSmartChild(gone);
    EXPECT_EQ(Find("gone"), nullptr);
    EXPECT_NE(Find("kept"), nullptr);
    // Where Find returns null, the required lookup throws. Only the start of the message is
    // compared, so text may follow it.
    EXPECT_EQ(ErrorOf([&] { Builder().GetShared().GetRequiredComponent("gone", "", ""); })
                  .rfind("Mandatory component gone not found.", 0),
              0u);
    // The same name can be built again.
    ASSERT_TRUE(Build(R"(<root><components><label title="gone"@/></components></root>)"))
        << Builder().GetErrorText();
    // The builder and the tree of the first build are still in use, with "kept" in it. Building
    // "gone" again works because its name became free.
    EXPECT_NE(Find("gone"), nullptr);
}
} // namespace
} // namespace Kestavo::BuilderTest
