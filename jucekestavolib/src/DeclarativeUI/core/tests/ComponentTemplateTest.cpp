/*
 * Declares component templates from XML, walks a body that instantiates them, and compares the
 * elements handed over, written with their resolved parameters, or the error text. A small helper
 * class does both steps in that order on one SShared, so a later run can still use templates
 * declared by an earlier one. Parameter values exist as constants only during the walk of a
 * template's body, so the handler reads them there and the tests check afterwards that none is
 * left. That check is repeated after failures, since a context that survives an exception must be
 * usable again.
 */
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/ComponentTemplateDefinition.h"
#include "DeclarativeUI/core/SShared.h"
#include "LogCapture.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
// Declares the document's "templates" and walks its "body"; every handled element is written as
// tag, "(" + its "v" attribute resolved + ")" and "=" + the numeric constant its "d" names.
class Templates
{
public:
    // Version 2 is the default of these tests; StringKeyFollowsTheSyntax passes 1 as well, because
    // the version changes the key under which a string parameter is stored.
    explicit Templates(int syntax = 2) { mShared.SetSyntaxVersion(syntax); }

    // May be called again on the same object: constants, styles and templates stay in mShared. The
    // XML needs a "body" element, while "templates" may be missing when an earlier call has
    // declared what is used.
    std::string Run(const std::string& xml)
    {
        // Kept for the life of the object instead of being freed on return, so nodes of a document
        // that declared templates are still valid when a later call instantiates them.
        mDocuments.push_back(ParseXmlString("<root>" + xml + "</root>"));
        const XmlNode* root = mDocuments.back()->mFirstNode;
        if (const XmlNode* templates = root->first_node("templates"))
        {
            BuildTemplatesNode(templates, mShared, {});
        }
        std::ostringstream out;
        BuildArrayNodesWithCallback(
            root->first_node("body"), mShared,
            [&](const XmlNode* node)
            {
                out << (out.tellp() > 0 ? " " : "") << node->name();
                if (const XmlAttribute* v = FindAttribute(node, "v"))
                {
                    out << "(" << mShared.ResolveConstant(v->value()) << ")";
                }
                if (const XmlAttribute* d = FindAttribute(node, "d"))
                {
                    // at() throws std::out_of_range for a name without a numeric constant. Error
                    // does not catch that type, so a missing parameter fails the test instead of
                    // passing for an expected message.
                    out << "=" << mShared.GetDoubleConstants().at(d->value());
                }
                if (const XmlAttribute* c = FindAttribute(node, "c"))
                {
                    // The hex setting stays on the stream, so it is switched back; otherwise the
                    // numbers of the following elements would be printed in hexadecimal.
                    out << "#" << std::hex << mShared.GetColorConstants().at(c->value())
                        << std::dec;
                }
            },
            0);
        return out.str();
    }

    // Gives the message without its last parenthesised part. The cut is made at the last "(" and
    // not the first, because a message such as "Attribute (name) required not defined" contains
    // one that must stay. With no "(" at all, rfind gives npos and substr keeps the whole text.
    std::string Error(const std::string& xml)
    {
        try
        {
            Run(xml);
        }
        catch (const CException& error)
        {
            const std::string text = error.what();
            return text.substr(0, text.rfind('('));
        }
        // A text no message would equal, so a missing exception shows up as a failed comparison.
        return "<no exception>";
    }

    // Looks at all three maps, because a parameter is stored according to its type. It can hold
    // only in tests that add no constants of their own.
    bool NoParameterConstants() const
    {
        return mShared.GetStringConstants().empty() && mShared.GetDoubleConstants().empty() &&
               mShared.GetColorConstants().empty();
    }

    // Public so that tests can add constants and styles before a run and look at the context after
    // it.
    SShared mShared;

private:
    std::vector<std::unique_ptr<XmlDocument>> mDocuments;
};

// The number has a default and the string has none, so an instance without any attributes is still
// valid and gives "k()=1".
constexpr const char* kKnob = R"(<templates><template id="knob">
    <attribute name="x" type="double" default="1"/>
    <attribute name="label" type="string"/>
    <k d="x" v="${label}"/></template></templates>)";

TEST(ComponentTemplates, ParametersBecomeConstantsOnlyWhileTheBodyIsWalked)
{
    Templates t;
    // The value of x is evaluated as an expression, 2+3 giving 5. The second instance falls back
    // to 1 and an empty label, which shows that nothing of the first one carries over.
    EXPECT_EQ(t.Run(std::string(kKnob) +
                    R"(<body><template:knob x="2+3" label="a"/><template:knob/></body>)"),
              "k(a)=5 k()=1");
    EXPECT_TRUE(t.NoParameterConstants());
}

TEST(ComponentTemplates, MissingValuesWithoutDefault)
{
    // A string without a value becomes empty, but these types have no such fallback, so leaving
    // the value out is an error.
    for (const char* type : {"double", "color", "index"})
    {
        Templates t;
        EXPECT_EQ(t.Error(std::string(R"(<templates><template id="t"><attribute name="p" type=")") +
                          type + R"("/></template></templates><body><template:t/></body>)"),
                  "template:: attribute p must be defined or have a default value")
            << type;
        EXPECT_TRUE(t.NoParameterConstants());
    }
}

TEST(ComponentTemplates, TypedValues)
{
    Templates t;
    t.mShared.AddDoubleConstant("W", 3, false);
    t.mShared.AddStringConstant("NAME", "n", false);
    const char* xml = R"(<templates><template id="t">
        <attribute name="w" type="double" default="2*W"/>
        <attribute name="s" type="string" default="${NAME}-${UNKNOWN}"/>
        <attribute name="col" type="color" default="#FF102030"/>
        <attribute name="ix" type="index"/>
        <e d="w" v="${s}" c="col"/><f d="ix" v="${ix}"/></template></templates>
        <body><template:t ix="2.9"/></body>)";
    // The default 2*W gives 6 with W at 3. An unknown name inside a string default stays as
    // written instead of raising an error. The index 2.9 is cut to 2 and can be read both as a
    // number and as text.
    EXPECT_EQ(t.Run(xml), "e(n-${UNKNOWN})=6#ff102030 f(2)=2");
    // The default is evaluated at each instantiation.
    t.mShared.SetDoubleConstant("W", 10);
    // With W at 10 the same default now gives 20. The index -1.5 becomes -1, so the fraction is
    // dropped towards zero and not rounded down.
    EXPECT_EQ(t.Run(R"(<body><template:t ix="-1.5"/></body>)"),
              "e(n-${UNKNOWN})=20#ff102030 f(-1)=-1");
}

TEST(ComponentTemplates, StringKeyFollowsTheSyntax)
{
    for (const int syntax : {1, 2})
    {
        Templates t(syntax);
        const XmlNode* seen = nullptr;
        auto document = ParseXmlString(
            R"(<root><templates><template id="t"><attribute name="s" type="string"/><e/></template></templates><template:t s="v"/></root>)");
        BuildTemplatesNode(document->mFirstNode->first_node("templates"), t.mShared, {});
        // The walk starts at the root here, not at a body, so the filter "e" keeps the templates
        // section away from the handler. At that point no parameter would be defined and begin()
        // would have nothing to point to.
        BuildArrayNodes(
            document->mFirstNode, t.mShared, "e",
            [&](const XmlNode* node)
            {
                seen = node;
                EXPECT_EQ(t.mShared.GetStringConstants().begin()->first,
                          syntax == 1 ? "${s}" : "s");
                EXPECT_EQ(t.mShared.ResolveConstant("[${s}]"), "[v]");
            },
            0);
        // The checks above sit in the handler and would be skipped silently if it never ran; the
        // pointer is used just to prove that it did.
        EXPECT_NE(seen, nullptr);
        EXPECT_TRUE(t.NoParameterConstants());
    }
}

TEST(ComponentTemplates, InheritingChangesDefaultsOnly)
{
    TestSupport::LogCapture capture;
    Templates t;
    // The id "big:knob" declares big on the base knob. Its other attributes replace the base's
    // defaults: x goes from 1 to 7, unknown matches no parameter and causes a warning, and title
    // is passed over.
    const std::string xml = std::string(kKnob) + R"(
        <templates><template id="big:knob" x="7" unknown="1" title="ignored"/>
        <template id="knob"><e/></template></templates>
        <body><template:big label="b"/><template:knob label="k"/></body>)";
    // Run declares the first "templates" section only; declare the second one too.
    auto document = ParseXmlString("<root>" + xml + "</root>");
    BuildTemplatesNode(document->mFirstNode->first_node("templates"), t.mShared, {});
    BuildTemplatesNode(document->mFirstNode->first_node("templates")->next_sibling("templates"),
                       t.mShared, {});
    std::vector<std::string> seen;
    BuildArrayNodesWithCallback(
        document->mFirstNode->first_node("body"), t.mShared,
        [&](const XmlNode* node)
        {
            // Puts tag, label and number together, so "kb7" is the element k with label b and x =
            // 7.
            seen.push_back(std::string(node->name()) +
                           t.mShared.ResolveConstant(FindAttribute(node, "v")->value()) +
                           std::to_string(int(t.mShared.GetDoubleConstants().at("x"))));
        },
        0);
    // The second declaration of knob is ignored.
    EXPECT_EQ(seen, (std::vector<std::string>{"kb7", "kk1"}));
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Warning,
                                 "Inherited template defines an attribute \"unknown\" but this "
                                 "attribute is not defined in the base template."));
    // The base's x and label; the unknown attribute was reported but not added as a parameter.
    EXPECT_EQ(t.mShared.FindComponentTemplate("big")->GetAttributes().size(), 2u);
}

TEST(ComponentTemplates, StyleValuesAreOverriddenByTheElement)
{
    Templates t;
    auto styles = ParseXmlString(R"(<style x="4" label="fromstyle"/>)");
    t.mShared.AddPredefinedStyle("S", styles->mFirstNode);
    // Three sources rank in this order: the instance's own attribute, then the style, then the
    // template's default. The label "own" beats the style's text, and the style's 4 beats the
    // default 1.
    EXPECT_EQ(t.Run(std::string(kKnob) + R"(<body><template:knob predefined-style="S" label="own"/>
        <template:knob predefined-style="S"/></body>)"),
              "k(own)=4 k(fromstyle)=4");
}

TEST(ComponentTemplates, NestedInstancesShadowAndRestore)
{
    Templates t;
    const char* xml = R"(<templates><template id="outer">
        <attribute name="x" type="double"/><attribute name="s" type="string"/>
        <a d="x" v="${s}"/><template:inner x="x+1" s="in"/><b d="x" v="${s}"/></template>
        <template id="inner"><attribute name="x" type="double"/><attribute name="s" type="string"/>
        <c d="x" v="${s}"/></template></templates>
        <body><template:outer x="1" s="out"/></body>)";
    // The inner x="x+1" is worked out with the outer x, 1+1 = 2, before the inner parameter hides
    // it. Once the inner body ends, b sees the outer values again. The outer template may name the
    // inner one although that is declared after it.
    EXPECT_EQ(t.Run(xml), "a(out)=1 c(in)=2 b(out)=1");
    EXPECT_TRUE(t.NoParameterConstants());
}

TEST(ComponentTemplates, TopLevelKeyMayNotExist)
{
    Templates t;
    // A constant defined outside of templates is not hidden the way an enclosing template's
    // parameter is; the instance is refused instead. Parameter x comes first in the declaration,
    // so it has already been set when label fails.
    t.mShared.AddStringConstant("label", "global", false);
    EXPECT_EQ(t.Error(std::string(kKnob) + R"(<body><template:knob label="a"/></body>)"),
              "template:: attribute label is already defined in the map, probably declared twice "
              "in the definition node");
    // The parameter set before the failing one is removed again; the global one stays.
    EXPECT_FALSE(t.mShared.GetDoubleConstants().contains("x"));
    EXPECT_EQ(t.mShared.GetStringConstants().at("label"), "global");
}

TEST(ComponentTemplates, FailureInsideABodyLeavesNothingBehind)
{
    Templates t;
    // The incomplete expression "1/" fails inside t, which runs inside u, so two levels of
    // parameters have to be undone. Both templates name a parameter x, so the enclosing value must
    // go as well as the hiding one.
    const char* xml = R"(<templates><template id="t"><attribute name="x" type="double"/>
        <attribute name="s" type="string"/><e d="x"/><with src="q" double="1/"/></template>
        <template id="u"><attribute name="x" type="double"/><template:t x="3" s="i"/></template>
        </templates><body><template:u x="1"/></body>)";
    const std::string first = t.Error(xml);
    EXPECT_NE(first, "<no exception>");
    // Makes sure the failure is that of the expression. An "already defined" message would mean
    // the nested x had clashed with the outer one.
    EXPECT_EQ(first.find("already defined"), std::string::npos);
    EXPECT_TRUE(t.NoParameterConstants());
    // Besides the constants, the flag and the depth counter must return to rest, or the next walk
    // would behave as if it were still inside a template.
    EXPECT_FALSE(t.mShared.IsInTemplateBody());
    EXPECT_EQ(t.mShared.GetTemplateDepth(), 0);
    // A later walk on the same context meets the same failure, not the old constants.
    EXPECT_EQ(t.Error(R"(<body><template:u x="1"/></body>)"), first);
}

TEST(ComponentTemplates, UnguardedSelfInstanceStopsAtTheDepthLimit)
{
    Templates t;
    // Each body instantiates itself with no condition around it, so nothing in the XML ends the
    // chain. At one instance per level, the depth limit of 32 is met long before the expansion
    // total of the document.
    const char* xml = R"(<templates><template id="loop"><attribute name="n" type="double"
        default="0"/><e/><template:loop n="n+1"/></template></templates>
        <body><template:loop/></body>)";
    EXPECT_EQ(t.Error(xml), "template: instantiation deeper than 32: loop");
    EXPECT_TRUE(t.NoParameterConstants());
}

TEST(ComponentTemplates, DeclarationAndInstanceErrors)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(<templates><other/></templates>)", "templates can only have template children"},
        {R"(<templates><template id="a:b"/></templates>)",
         "template: trying to inherit from undefined template \"b\""},
        {R"(<templates><template id="a"><attribute name="x" type="int"/></template></templates>)",
         "<attribute>: type int is not supported. Supported types: 'double', 'string', 'color'"},
        {R"(<templates><template id="a"><attribute name="predefined-style" type="string"/></template></templates>)",
         "Template: attribute name 'predefined-style' is not allowed."},
        {R"(<templates><template id="a"><attribute type="string"/></template></templates>)",
         "Attribute (name) required not defined"},
        {R"(<templates><template id="a"/><template id="b:a"><e/></template></templates>)",
         "Template: defining extra XML nodes is not supported when inheriting from a base "
         "template."},
        {R"(<templates><template/></templates>)", "Attribute (id) required not defined"},
        {R"(<body><template:none/></body>)",
         "template: invalid id: 'none' not found in the component template map"},
        {R"(<templates><template id="a"/></templates><body><template:a x=""/></body>)",
         "template:: attribute has no value"},
    };
    for (const auto& [xml, message] : cases)
    {
        // A new context for each case, since several of them declare a template with the id "a"
        // and a repeated declaration would be ignored.
        Templates t;
        // Cases about declarations bring no body, so an empty one is added to give Run something
        // to walk. When the declaration is refused, that walk is not reached.
        EXPECT_EQ(t.Error(std::string(xml) +
                          (std::string(xml).find("<body>") == std::string::npos ? "<body/>" : "")),
                  message)
            << xml;
    }
}

TEST(ComponentTemplates, TemplateFilesGoToTheLoader)
{
    SShared shared;
    auto document = ParseXmlString(
        R"(<templates><template-xml-file file="a.xml"/><template id="t"/></templates>)");
    std::vector<std::string> loaded;
    // The loader receives just the reference to a file; the template written in place is declared
    // directly, without its help.
    BuildTemplatesNode(document->mFirstNode, shared,
                       [&](const XmlNode* node) { loaded.push_back(node->name()); });
    EXPECT_EQ(loaded, (std::vector<std::string>{"template-xml-file"}));
    EXPECT_NE(shared.FindComponentTemplate("t"), nullptr);
    // Without a loader a file reference cannot be followed and is an error, so a caller passing an
    // empty one must know that the section has no such entry.
    EXPECT_THROW(BuildTemplatesNode(document->mFirstNode, shared, {}), CException);
}
} // namespace
