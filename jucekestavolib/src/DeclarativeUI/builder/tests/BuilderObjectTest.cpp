/*
 * Tests the builder and its shared state as objects: the check in the constructor, registration,
 * lookups by name, parameter numbers, item lists, styles and constants. Direct calls report a
 * failure by throwing, and ErrorOf turns that into text. The same kind of failure inside Build
 * gives false and is read from GetErrorText. Messages are compared by their beginning or searched
 * for a part, because the place of the throw can follow them.
 */
#include "BuilderTestSupport.h"
#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "Midi/BasicMidiAssignmentManager.h"

namespace Kestavo::BuilderTest
{
namespace
{
class BuilderObjectTest : public BuilderFixture
{
};

// Gives the answer it was constructed with and remembers the question, so that both the builder's
// request and its reaction can be checked.
class MidiManager : public BasicMidiAssignmentManager
{
public:
    explicit MidiManager(bool standard)
        : mStandard(standard)
    {
    }

    bool HasStandardControllerTable(int32_t channels, int32_t controllers) const override
    {
        mAsked = {channels, controllers};
        return mStandard;
    }

    bool mStandard;
    // Mutable because the question is recorded inside a const method.
    mutable std::pair<int32_t, int32_t> mAsked{0, 0};
};

// The builder asks for 16 channels with 130 controllers each while it is being constructed. If the
// manager says no, the constructor throws, so no builder comes into being.
TEST_F(BuilderObjectTest, ChecksTheMidiTables)
{
    MidiManager standard(true);
    TestBuilder accepted(&mPresets, &standard, mRoot.get(), 0);
    EXPECT_EQ(standard.mAsked, (std::pair<int32_t, int32_t>{16, 130}));
    MidiManager other(false);
    // rfind with start 0 can match only at position 0, so a result of 0 means that the error
    // begins with this text.
    EXPECT_EQ(ErrorOf([&] { TestBuilder refused(&mPresets, &other, mRoot.get(), 0); })
                  .rfind("MidiAssignmentConfig NbChannels/kNbControllersPerChannel not linked to "
                         "values on VST3 side",
                         0),
              0u);
}

TEST_F(BuilderObjectTest, ViewComponentAndOptions)
{
    // Without any registration by the test, the view's name already leads to the root. A later
    // registration under that name replaces it.
    EXPECT_EQ(Find(UIBuilder::kViewComponentName), mRoot.get());
    SmartComponent view("view");
    Builder().RegisterViewComponent(&view);
    EXPECT_EQ(Find(UIBuilder::kViewComponentName), &view);
    // The local view ends with this test, so the root is put back under the name before the build.
    Builder().RegisterViewComponent(mRoot.get());

    ASSERT_TRUE(Build(
        "<root><components><label title=\"a\"@><label title=\"b\"@/></label></components></root>"));
    // The options are set after the build and still reach every level: the root, its child "a" and
    // the nested "b". The value 6 combines two bits, and both flags read below turn true.
    Builder().SetBuildOptions(6);
    EXPECT_EQ(mRoot->GetBuildOptions(), 6u);
    EXPECT_EQ(Find("a")->GetBuildOptions(), 6u);
    EXPECT_EQ(Find("b")->GetBuildOptions(), 6u);
    EXPECT_TRUE(Builder().GetShared().IsStrictParamIds());
    EXPECT_TRUE(Builder().GetShared().IsRecordingUsedComponents());
    Builder().SetBuildOptions(0);
    EXPECT_FALSE(Builder().GetShared().IsStrictParamIds());
}

// This builder takes the parameter's name as its number: "42" gives 42, and "x" makes the standard
// conversion throw. The same failure inside a build is caught and reported as a failed build.
TEST_F(BuilderObjectTest, ParameterNamesAreNumbers)
{
    bool internal = false;
    EXPECT_EQ(Builder().GetParamIdFromName("c", "42", internal), 42);
    EXPECT_THROW(Builder().GetParamIdFromName("c", "x", internal), std::invalid_argument);
    // Inside a build the failure ends the build.
    EXPECT_FALSE(
        Build(R"xml(<root><constants><string name="ITEMS" value="item_list(x)"/></constants>
        <components/></root>)xml"));
    // The text of the standard exception names "stoi", which shows that it was passed on into the
    // builder's error.
    EXPECT_NE(Builder().GetErrorText().find("stoi"), std::string::npos) << Builder().GetErrorText();
}

// Covers the outcomes of the lookup: a known name gives the component, an absent attribute gives
// null if optional and an error if required, and a name without a component is reported with the
// node it stood on.
TEST_F(BuilderObjectTest, ComponentFromAttribute)
{
    ASSERT_TRUE(Build("<root><components><label title=\"target\"@/></components></root>"));
    auto document = ParseXmlString(R"(<n ok="target" bad="nobody"/>)");
    const XmlNode* node = document->mFirstNode;
    EXPECT_EQ(Builder().GetComponentFromAttribute(FindAttribute(node, "ok"), "ok", "n", true),
              Find("target"));
    EXPECT_EQ(Builder().GetComponentFromAttribute(nullptr, "other", "n", false), nullptr);
    EXPECT_TRUE(StartsWith(
        ErrorOf([&] { Builder().GetComponentFromAttribute(nullptr, "other", "n", true); }),
        "Attribute (other) required not defined"));
    EXPECT_TRUE(StartsWith(ErrorOf(
                               [&] {
                                   Builder().GetComponentFromAttribute(FindAttribute(node, "bad"),
                                                                       "bad", "n", true);
                               }),
                           "Widget (nobody) not found on node n"));
}

// An action with slots only.
class SlotOnlyAction : public ISmartComponentListener, public Slots
{
public:
    // The name is fixed because the lookups below refer to "A". Without a Signals base the action
    // can be found but cannot send.
    SlotOnlyAction()
        : ISmartComponentListener("A")
    {
    }
};

// The counterpart of the action above: it can send but has no slots.
class SignalOwner : public Signals
{
};

TEST_F(BuilderObjectTest, SharedLookups)
{
    ASSERT_TRUE(Build("<root><components><label title=\"c\"@/></components></root>"));
    SShared& shared = Builder().GetShared();
    EXPECT_EQ(&shared.GetRequiredComponent("c", "", ""), Find("c"));
    // Empty context and reason leave the bare message. When given, the context goes in front in
    // square brackets and the reason behind the full stop.
    EXPECT_TRUE(StartsWith(ErrorOf([&] { shared.GetRequiredComponent("m", "", ""); }),
                           "Mandatory component m not found.("));
    EXPECT_TRUE(StartsWith(ErrorOf([&] { shared.GetRequiredComponent("m", "Ctx", "Why"); }),
                           "[Ctx] Mandatory component m not found. Why("));
    EXPECT_EQ(&shared.GetRequiredComponentAs<SmartComponent>("c", "", ""), Find("c"));
    // "c" exists but is no button, so the type is reported. For "m" the missing component is
    // reported instead, which shows that existence is checked before the type.
    EXPECT_TRUE(
        StartsWith(ErrorOf([&] { shared.GetRequiredComponentAs<juce::Button>("c", "", ""); }),
                   "Mandatory component c has wrong type.("));
    EXPECT_TRUE(
        StartsWith(ErrorOf([&] { shared.GetRequiredComponentAs<juce::Button>("c", "", "Why"); }),
                   "Mandatory component c has wrong type. Why("));
    EXPECT_TRUE(
        StartsWith(ErrorOf([&] { shared.GetRequiredComponentAs<juce::Button>("m", "", ""); }),
                   "Mandatory component m not found.("));

    SignalOwner memory;
    shared.AddSampleMemory("Memory", &memory);
    EXPECT_EQ(&shared.GetSignalsByName("Memory"), &memory);
    // Sample memories are searched for signals only. Asked for slots, the name counts as unknown,
    // unlike action "A" below, which is found and then refused because it cannot send.
    EXPECT_TRUE(StartsWith(ErrorOf([&] { shared.GetSlotsByName("Memory"); }),
                           "'Memory' not found in components and actions."));
    // The cast adjusts the pointer to the right base part of the component, and the returned
    // reference refers to that same part.
    EXPECT_EQ(&shared.GetSignalsByName("c"), static_cast<Signals*>(Find("c")));
    EXPECT_EQ(&shared.GetSlotsByName("c"), static_cast<Slots*>(Find("c")));

    auto action = std::make_unique<SlotOnlyAction>();
    // Kept before the move, since AddAction takes the ownership.
    SlotOnlyAction* raw = action.get();
    Builder().AddAction("A", std::move(action));
    EXPECT_EQ(Builder().FindRegisteredAction("A"), raw);
    EXPECT_EQ(&shared.GetSlotsByName("A"), static_cast<Slots*>(raw));
    EXPECT_TRUE(StartsWith(ErrorOf([&] { shared.GetSignalsByName("A"); }),
                           "Action 'A' can't send signals."));
}

TEST_F(BuilderObjectTest, ItemListsAndStyles)
{
    // Only parameter 7 gets items, so 7 counts as discrete and 8 does not. The items are joined by
    // a comma without a space.
    Builder().mItems[7] = {"Saw", "Square"};
    SShared& shared = Builder().GetShared();
    EXPECT_EQ(shared.ResolveConstant("item_list(7)"), "Saw,Square");
    EXPECT_TRUE(StartsWith(ErrorOf([&] { shared.ResolveConstant("item_list(8)"); }),
                           "item_list(param) needs a discrete parameter. 8 is not discrete."));
    // Without the closing bracket this is no call of item_list, and the text comes back unchanged
    // instead of causing an error.
    EXPECT_EQ(shared.ResolveConstant("item_list("), "item_list(");
    auto document = ParseXmlString(R"(<n predefined-style="X"/>)");
    // The two ways to look up a style, by the node and by its attribute, have to give the same
    // message.
    EXPECT_TRUE(StartsWith(ErrorOf([&] { shared.GetPredefinedStyle(document->mFirstNode); }),
                           "Style X not existing"));
    EXPECT_TRUE(StartsWith(ErrorOf(
                               [&]
                               {
                                   FindStyleNode(
                                       FindAttribute(document->mFirstNode, "predefined-style"),
                                       shared.GetPredefinedStyles());
                               }),
                           "Style X not existing"));
}

// The current item is index 1, counted from 0, so D takes the second of its values, 20, and S
// takes "y". C has a plain value and does not depend on a parameter.
TEST_F(BuilderObjectTest, ParameterBoundConstants)
{
    Builder().mItems[3] = {"a", "b", "c"};
    Builder().mItemIndex = 1;
    ASSERT_TRUE(Build(R"(<root><constants>
        <double name="D" param="3"><v val="10"/><v val="20"/><v val="30"/></double>
        <string name="S" param="3"><v val="x"/><v val="y"/><v val="z"/></string>
        <color name="C" value="#FF102030"/>
        </constants><components/></root>)"))
        << Builder().GetErrorText();
    EXPECT_EQ(Number("D"), 20.0);
    EXPECT_EQ(Builder().GetShared().GetStringConstants().at("S"), "y");
    EXPECT_EQ(Builder().GetShared().GetColorConstants().at("C"), 0xFF102030u);
    // Parameter 3 has three items but E has one value, hence "1 vs 3". The counts must match, or
    // some item would have no value.
    EXPECT_FALSE(Build(R"(<root><constants>
        <double name="E" param="3"><v val="10"/></double></constants><components/></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("Number of values node of constant E doesn't match "
                                            "with nb of discrete values of param P3 : 1 vs 3 "),
              std::string::npos)
        << Builder().GetErrorText();
}

// The second A is skipped because of ignore-if-exists, so A stays 2 and B becomes 2 * 4 = 8. The
// unknown element is logged as an error, but the build goes on and B after it is still read.
TEST_F(BuilderObjectTest, ConstantsSectionRules)
{
    TestSupport::LogCapture capture;
    ASSERT_TRUE(Build(R"(<root><constants>
        <double name="A" value="2"/><double name="A" value="3" ignore-if-exists="1"/>
        <strange name="Q"/>
        <double name="B" value="A * 4"/>
        </constants><components/></root>)"))
        << Builder().GetErrorText();
    EXPECT_EQ(Number("A"), 2.0);
    EXPECT_EQ(Number("B"), 8.0);
    EXPECT_TRUE(capture.Contains("gui", LogLevel::Error,
                                 "[XML] Constants Node not existing strange title = Q"));
    // Names that begin with a digit or a minus sign are refused and end the build.
    EXPECT_FALSE(
        Build(R"(<root><constants><double name="9x" value="1"/></constants><components/></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("Constants can't begin with a '-' or a number: 9x"),
              std::string::npos);
    // The reserved word need not be the whole name: MY_BLOCK_IDX merely contains BLOCK_IDX and is
    // refused as well.
    EXPECT_FALSE(Build(
        R"(<root><constants><string name="MY_BLOCK_IDX" value="1"/></constants><components/></root>)"));
    EXPECT_NE(
        Builder().GetErrorText().find(
            "Constant MY_BLOCK_IDX conflicts with macro BLOCK_IDX reserved by ParamBlockSelector."),
        std::string::npos);
}

// An included file is read at the place where it is named, so INC = 5 is known to the constant
// after it and AFTER becomes 6.
TEST_F(BuilderObjectTest, ConstantsFromIncludedFiles)
{
    Write("gui_xml/consts.xml",
          R"(<root><constants><double name="INC" value="5"/></constants></root>)");
    ASSERT_TRUE(Build(R"(<root><constants><xmlfile filename="gui_xml/consts.xml"/>
        <double name="AFTER" value="INC + 1"/></constants><components/></root>)"))
        << Builder().GetErrorText();
    EXPECT_EQ(Number("AFTER"), 6.0);
    // The file includes itself, so the second entry into it is recognised as a cycle. The build
    // then fails with a message instead of reading the file without end.
    Write("gui_xml/self.xml",
          R"(<root><constants><xmlfile filename="gui_xml/self.xml"/></constants></root>)");
    EXPECT_FALSE(Build(
        R"(<root><constants><xmlfile filename="gui_xml/self.xml"/></constants><components/></root>)"));
    EXPECT_NE(Builder().GetErrorText().find("[XML] Include cycle: "), std::string::npos)
        << Builder().GetErrorText();
}
} // namespace
} // namespace Kestavo::BuilderTest
