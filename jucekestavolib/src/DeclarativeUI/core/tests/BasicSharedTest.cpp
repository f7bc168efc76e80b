/*
 * Checks the constants that GUI XML is resolved against: adding, overriding and substituting them
 * in the plain and the braced syntax, and reading colours, attributes and expressions through
 * them. Error cases run through MessageOf, which turns an exception into text that can be compared
 * like a value. The BasicShared tests use the base class alone. The SShared tests add parameter
 * lookup, where a name becomes an id, the id a controller and the controller's item names a list,
 * as well as styles, components and build options.
 */
#include "DeclarativeUI/core/SShared.h"

#include <cstdint>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
// Gives the message of a CException without its last bracketed part, or "<no exception>" when the
// call returns. Exceptions of other types pass through and fail the test.
template <typename Call> std::string MessageOf(Call&& call)
{
    try
    {
        call();
    }
    catch (const CException& error)
    {
        const std::string text = error.what();
        // Cuts at the last "(" because messages such as "Attribute (b) required not defined" hold
        // brackets of their own. Without any "(", rfind gives npos and substr keeps the whole
        // text.
        return text.substr(0, text.rfind('('));
    }
    return "<no exception>";
}

// Plain names are replaced wherever they occur in a text, so v1 would also match the beginning of
// v10. The clash is refused in both orders: the shorter name after the longer one, and the longer
// after the shorter.
TEST(BasicShared, PlainSyntaxRefusesNamesInsideNames)
{
    BasicShared shared;
    shared.AddStringConstant("v10", "a", false);
    EXPECT_EQ(MessageOf([&] { shared.AddStringConstant("v1", "b", false); }),
              "Conflict in constant names (one is a substring of the other): v1 vs v10 ");
    shared.AddStringConstant("A", "x", false);
    EXPECT_EQ(MessageOf([&] { shared.AddStringConstant("AB", "y", false); }),
              "Conflict in constant names (one is a substring of the other): AB vs A ");
    // The braced syntax accepts both.
    BasicShared braced;
    braced.SetSyntaxVersion(2);
    braced.AddStringConstant("v10", "a", false);
    braced.AddStringConstant("v1", "b", false);
    // The closing brace ends each name, so v1 gives "b" and v10 gives "a" with no mix-up.
    EXPECT_EQ(braced.ResolveConstant("${v1}${v10}"), "ba");
}

TEST(BasicShared, DuplicatesWithAndWithoutIgnore)
{
    for (const int syntax : {1, 2})
    {
        BasicShared shared;
        shared.SetSyntaxVersion(syntax);
        shared.AddStringConstant("NAME", "first", false);
        // With the last argument true a duplicate is dropped silently and the first value stays;
        // with false it throws. Texts, numbers and colours all follow this rule, in either syntax.
        shared.AddStringConstant("NAME", "second", true);
        EXPECT_EQ(GetConstStringAlias(shared, "NAME"), "first");
        EXPECT_EQ(MessageOf([&] { shared.AddStringConstant("NAME", "third", false); }),
                  "String constant NAME already exists !");

        shared.AddDoubleConstant("D", 1.0, false);
        shared.AddDoubleConstant("D", 2.0, true);
        EXPECT_EQ(shared.GetDoubleConstants().at("D"), 1.0);
        EXPECT_EQ(MessageOf([&] { shared.AddDoubleConstant("D", 3.0, false); }),
                  "Double constant D already exists !");

        shared.AddColorConstant("C", 0xFF102030u, false);
        shared.AddColorConstant("C", 0u, true);
        EXPECT_EQ(shared.GetColorConstants().at("C"), 0xFF102030u);
        EXPECT_EQ(MessageOf([&] { shared.AddColorConstant("C", 0u, false); }),
                  "Color constant C already exists !");
    }
    EXPECT_EQ(MessageOf([] { GetConstStringAlias(BasicShared(), "X"); }),
              "String constant is missing : X");
}

TEST(BasicShared, ResolvesInTheSyntaxInForce)
{
    BasicShared shared;
    shared.AddStringConstant("WIDTH", "100", false);
    // Substitution is purely textual: the sum is not worked out.
    EXPECT_EQ(shared.ResolveConstant("WIDTH+2"), "100+2");
    shared.SetSyntaxVersion(2);
    // Changing the syntax keeps the stored constants but alters how they are referenced; a bare
    // name is now ordinary text.
    EXPECT_EQ(shared.ResolveConstant("WIDTH+2"), "WIDTH+2");
    EXPECT_EQ(shared.ResolveConstant("${WIDTH}+2"), "100+2");
    EXPECT_EQ(MessageOf([&] { shared.ResolveConstant("${NOPE}"); }),
              "In string \"${NOPE}\", constant not found: NOPE");
    // The tolerant form leaves an unknown reference as written where ResolveConstant throws, and
    // still replaces the known one beside it.
    EXPECT_EQ(shared.SubstituteConstantsTolerant("${NOPE}-${WIDTH}"), "${NOPE}-100");
    EXPECT_EQ(MessageOf([&] { shared.ResolveConstant("${WIDTH"); }),
              "Brackets mismatch in string: ${WIDTH");

    shared.AddStringConstant("X", "1", false);
    // The new text may itself hold references: X is "1", so "${X}0" ends up as "10".
    shared.OverrideStringConstants({{"WIDTH", "${X}0"}}, true);
    EXPECT_EQ(shared.ResolveConstant("${WIDTH}"), "10");
    // An override changes constants that already exist; it does not create Y.
    EXPECT_EQ(MessageOf(
                  [&] {
                      shared.OverrideStringConstants({{"Y", "1"}}, true);
                  }),
              "Constant Y has not been defined in string constants");
}

TEST(BasicShared, RequiredAttributeAndPlaylists)
{
    auto document = ParseXmlString(R"(<e a="${W}px"/>)");
    BasicShared shared;
    shared.SetSyntaxVersion(2);
    shared.AddStringConstant("W", "10", false);
    EXPECT_EQ(shared.GetRequiredAttribute("a", document->mFirstNode, nullptr, ""), "10px");
    EXPECT_EQ(
        MessageOf([&] { shared.GetRequiredAttribute("b", document->mFirstNode, nullptr, ""); }),
        "Attribute (b) required not defined");
    // Playlists count as in use while the constant is absent; a value of 0 switches them off.
    EXPECT_TRUE(shared.IsUsingPlaylists());
    shared.AddDoubleConstant("IS_USING_PLAYLISTS", 0.0, false);
    EXPECT_FALSE(shared.IsUsingPlaylists());
}

TEST(BasicShared, Colours)
{
    BasicShared shared;
    shared.SetSyntaxVersion(2);
    shared.AddColorConstant("RED", 0xFFFF0000u, false);
    shared.AddStringConstant("WHICH", "RED", false);
    // Six digits give an opaque colour, with alpha 0xFF filled in; eight digits carry their own
    // alpha in front.
    EXPECT_EQ(shared.ParseColour("#102030"), 0xFF102030u);
    EXPECT_EQ(shared.ParseColour("#80102030"), 0x80102030u);
    // References are substituted before the colour is looked up: "${WHICH}" becomes "RED", which
    // is then found among the colour constants.
    EXPECT_EQ(shared.ParseColour("${WHICH}"), 0xFFFF0000u);
    // The number after the slash is an alpha in percent: 50 of 100 is 127.5 of 255, rounded up to
    // 0x80. It replaces the 0xFF stored with RED.
    EXPECT_EQ(shared.ParseColour("RED/50"), 0x80FF0000u);
    EXPECT_EQ(MessageOf([&] { shared.ParseColour(""); }), "Attribute color empty");
    EXPECT_EQ(MessageOf([&] { shared.ParseColour("BLUE"); }),
              "BLUE is not a valid color constant name.");
    EXPECT_EQ(MessageOf([&] { shared.ParseColour("RED/x"); }),
              "Attribute color malformed RED/x. Expecting color formated as "
              "COLOR_NAME/alpha_value.");
}

// Answers item names for parameter 7 only.
class ItemsGenerator : public IParameterControllerGenerator
{
public:
    // Keeps its own list of names, from which the count follows, so the two cannot disagree. The
    // remaining getters return fixed values.
    class Controller : public IParameterController
    {
    public:
        explicit Controller(std::vector<std::string> names)
            : mNames(std::move(names))
        {
        }

        size_t GetItemCount() const override { return mNames.size(); }

        size_t GetItemIndex() const override { return 0; }

        std::vector<std::string> GetItemNames() const override { return mNames; }

        std::string GetName() const override { return "Wave"; }

        std::string GetValueText() const override { return ""; }

    private:
        std::vector<std::string> mNames;
    };

    std::unique_ptr<IParameterController> CreateParameterController(uint32_t id) override
    {
        // Parameters other than 7 still get a controller, but one with no items. That empty list
        // is what makes "Cutoff", id 8, count as not discrete.
        return std::make_unique<Controller>(id == 7 ? std::vector<std::string>{"Saw", "Square"}
                                                    : std::vector<std::string>{});
    }
};

TEST(SShared, ItemListForm)
{
    // Declared before shared, which is handed a pointer to it, so it is destroyed after shared.
    ItemsGenerator generator;
    SShared shared;
    shared.SetSyntaxVersion(2);
    shared.SetParameterControllerGenerator(&generator);
    // Both names resolve to a parameter, so the later "Cutoff" error comes from its lack of items
    // and not from an unknown name.
    shared.SetParamIdLookup(
        [](std::string_view, std::string_view name, bool&) -> uint32_t {
            return name == "Wave" ? 7u : name == "Cutoff" ? 8u : SShared::kNoParameter;
        });
    EXPECT_EQ(shared.ResolveConstant("item_list(Wave)"), "Saw,Square");
    // Without its closing bracket the form is not recognised, and the text comes back unchanged
    // instead of raising an error.
    EXPECT_EQ(shared.ResolveConstant("item_list("), "item_list(");
    EXPECT_EQ(MessageOf([&] { shared.ResolveConstant("item_list(Cutoff)"); }),
              "item_list(param) needs a discrete parameter. Cutoff is not discrete.");
    // Without a generator the text stays.
    shared.SetParameterControllerGenerator(nullptr);
    EXPECT_EQ(shared.ResolveConstant("item_list(Wave)"), "item_list(Wave)");
}

TEST(SShared, Styles)
{
    auto document = ParseXmlString(
        R"(<root><style a="s"/><knob predefined-style="big"/><bad predefined-style="none"/></root>)");
    const XmlNode* root = document->mFirstNode;
    SShared shared;
    // The style is a node of the document and the lookup returns that same pointer, so the
    // document has to stay alive while styles are in use.
    shared.AddPredefinedStyle("big", root->first_node("style"));
    EXPECT_EQ(shared.GetPredefinedStyle(root->first_node("knob")), root->first_node("style"));
    // An element without a "predefined-style" attribute simply has no style; naming one that was
    // not registered is the error.
    EXPECT_EQ(shared.GetPredefinedStyle(root), nullptr);
    EXPECT_EQ(MessageOf([&] { shared.GetPredefinedStyle(root->first_node("bad")); }),
              "Style none not existing");
}

struct RequiredCase
{
    const char* mWhat;
    const char* mNode;  // null: no node at all
    const char* mStyle; // null: no style node
    const char* mName;
    const char* mContext;
    const char* mExpected; // the value, or the exception's message
};

// The node's own attribute wins and the style is asked only when the node lacks it. An empty value
// counts as present, so it hides the style's "style". A null node fails even though its style has
// the attribute, and the context is not put before that message. The item_list row needs the "xml"
// raw string delimiter, since its text contains a bracket followed by a quote, which would end a
// plain raw string.
const RequiredCase kRequiredCases[] = {
    {"node before style", R"(<k x="node"/>)", R"(<s x="style"/>)", "x", "", "node"},
    {"style alone, constants resolved", "<k/>", R"(<s x="${W}px"/>)", "x", "", "10px"},
    {"first of two equal attributes", R"(<k x="a" x="b"/>)", nullptr, "x", "", "a"},
    {"empty value", R"(<k x=""/>)", R"(<s x="style"/>)", "x", "", ""},
    {"base resolution only", R"xml(<k x="item_list(Wave)"/>)xml", nullptr, "x", "",
     "item_list(Wave)"},
    {"missing", R"(<k y="1"/>)", nullptr, "x", "", "Attribute (x) required not defined"},
    {"missing with context", "<k/>", "<s/>", "x", "Knob",
     "Knob: Attribute (x) required not defined"},
    {"letter case", R"(<k X="1"/>)", R"(<s X="1"/>)", "x", "",
     "Attribute (x) required not defined"},
    {"null node", nullptr, R"(<s x="1"/>)", "x", "Knob", "Node null when accessing to attribute x"},
    {"unknown constant", R"(<k x="${NOPE}"/>)", nullptr, "x", "",
     "In string \"${NOPE}\", constant not found: NOPE"},
};

TEST(SShared, RequiredAttributeFromNodeOrStyle)
{
    ItemsGenerator generator;
    SShared shared;
    shared.SetSyntaxVersion(2);
    shared.AddStringConstant("W", "10", false);
    // The generator and the lookup could expand item_list(Wave) in full; with them set, the "base
    // resolution only" row shows that attribute reading leaves the form alone.
    shared.SetParameterControllerGenerator(&generator);
    shared.SetParamIdLookup([](std::string_view, std::string_view, bool&) { return 7u; });

    for (const RequiredCase& row : kRequiredCases)
    {
        auto document = ParseXmlString(std::string("<root>") + (row.mNode ? row.mNode : "") +
                                       (row.mStyle ? row.mStyle : "") + "</root>");
        const XmlNode* node = row.mNode ? document->mFirstNode->first_node("k") : nullptr;
        const XmlNode* style = row.mStyle ? document->mFirstNode->first_node("s") : nullptr;
        std::string value;
        const std::string message = MessageOf(
            [&] { value = shared.GetRequiredAttribute(row.mName, node, style, row.mContext); });
        // One column serves both outcomes: the value is compared when nothing was thrown, else the
        // message.
        EXPECT_EQ(message == "<no exception>" ? value : message, row.mExpected) << row.mWhat;
    }
}

TEST(SShared, ExpressionVariablesAreNumericConstants)
{
    SShared shared;
    // Reading is not free of side effects: an unknown name is added to the numeric constants, as
    // the count on the next line confirms.
    EXPECT_EQ(shared.GetExpressionVariable("PXE"), 0.0) << "a missing name is created with 0";
    EXPECT_EQ(shared.GetDoubleConstants().count("PXE"), 1u);
    shared.SetExpressionVariable("PW", 300.0);
    // Setting a variable again overwrites it, unlike AddDoubleConstant, which throws or keeps the
    // first value.
    shared.SetExpressionVariable("PW", 320.0);
    // Expressions accept bare and braced names side by side: 320 / 2 + 0 = 160.
    EXPECT_EQ(shared.EvaluateExpression("PW / 2 + ${PXE}"), 160.0);
    shared.EraseExpressionVariable("PW");
    // Evaluating does not create missing names the way GetExpressionVariable does, so the erased
    // PW is an error. The text is searched for because the message may hold more around it.
    EXPECT_NE(MessageOf([&] { shared.EvaluateExpression("PW"); }).find("Unknown constant: PW"),
              std::string::npos);
    EXPECT_NE(MessageOf([&] { shared.EvaluateExpression("3 $ 4"); })
                  .find("Unknown character or missing operator"),
              std::string::npos);
}

TEST(SShared, ComponentRegistryAndBuildOptions)
{
    SShared shared;
    // Made-up addresses serve as distinct identities; they are compared and must never be
    // dereferenced.
    auto* const first = reinterpret_cast<SmartComponent*>(std::uintptr_t{0x10});
    auto* const second = reinterpret_cast<SmartComponent*>(std::uintptr_t{0x20});
    EXPECT_EQ(shared.FindComponent("Knob"), nullptr);
    shared.RegisterComponent("Knob", first);
    // Registering a name again replaces the earlier component without an error.
    shared.RegisterComponent("Knob", second);
    shared.RegisterComponent("Empty", nullptr);
    EXPECT_EQ(shared.FindComponent("Knob"), second);
    // A null component takes up an entry, hence the size of 2 below, but FindComponent returns the
    // same null as for an unknown name.
    EXPECT_EQ(shared.FindComponent("Empty"), nullptr);
    EXPECT_EQ(shared.GetComponents().size(), 2u);
    shared.UnregisterComponent("Knob");
    // Removing a name that was never registered does nothing and does not throw.
    shared.UnregisterComponent("Nothing");
    EXPECT_EQ(shared.FindComponent("Knob"), nullptr);

    // The build options start switched off, and there is no tooltip manager until one is set.
    EXPECT_FALSE(shared.IsHosted());
    EXPECT_FALSE(shared.IsBoundsChecking());
    EXPECT_FALSE(shared.IsStrictParamIds());
    EXPECT_EQ(shared.GetParamTooltipManager(), nullptr);
    shared.SetHosted(true);
    shared.SetBoundsChecking(true);
    shared.SetStrictParamIds(true);
    EXPECT_TRUE(shared.IsHosted() && shared.IsBoundsChecking() && shared.IsStrictParamIds());
}
} // namespace
