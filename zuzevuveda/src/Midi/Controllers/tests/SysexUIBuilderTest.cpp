/*
 * Exercises the builder that turns an XML description into a component tree, constants and signal
 * connections. Document assembles the text, and Build runs it on a context bound to the fixture's
 * root. Results are read from the root's children, the context's tables, captured log lines and
 * the journal the test components write to. Failures come in two forms: documents or files that
 * cannot be used answer false, while faults inside a description throw, and BuildError turns those
 * into their message text.
 */
#include "Midi/Controllers/SysexUIBuilder.h"

#include "BrowserTestSupport.h"
#include "LogCapture.h"
#include "Midi/Controllers/SysexComponent.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexTabGroup.h"
#include "SysexTestComponents.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Testing::BrowserJournal;
using Testing::PingComponent;
using Testing::SignalOf;
using Testing::ThrownMessage;

// The constants and actions arguments bring their own enclosing elements, whereas the components
// argument is wrapped here. Leaving one of the former empty therefore omits its node entirely.
std::string Document(const std::string& constants, const std::string& components,
                     const std::string& actions = {})
{
    return "<rootnode>" + constants + "<syxcomponents>" + components + "</syxcomponents>" +
           actions + "</rootnode>";
}

class SysexUIBuilderTest : public ::testing::Test
{
protected:
    SysexUIBuilderTest()
    {
        // The test_ tags have to be known before the first Build, or the builder would reject them
        // as unrecognised.
        Testing::RegisterTestTags();
        // The journal is shared beyond a single fixture, so each test starts by emptying it.
        BrowserJournal().clear();
    }

    bool Build(const std::string& text)
    {
        // The empty last argument stands where a file path can go. With it empty, error texts
        // carry no path in front, which the expected messages rely on.
        return SysexUIBuilder::BuildSysexBrowserFromXML(mShared, text, "");
    }

    // Empty when the build throws nothing, which includes a build that merely answers false.
    std::string BuildError(const std::string& text)
    {
        return ThrownMessage([&] { Build(text); });
    }

    // Lists the root's direct children in order; components nested deeper do not appear.
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const auto& child : mRoot.GetChildren())
        {
            titles.push_back(child->GetName());
        }
        return titles;
    }

    // The name must belong to a registered test_ping component, because the result of the cast is
    // dereferenced at once.
    PingComponent& Ping(const std::string& name)
    {
        return *dynamic_cast<PingComponent*>(mShared.FindComponent(name));
    }

    // The order of these members matters: the manager takes the host's address, and the context
    // takes those of the manager and the root. Each is thus built after what it points to and
    // destroyed before it.
    juce::ScopedJuceInitialiser_GUI mJuce;
    Testing::BrowserTestHost mHost;
    Testing::RecordingHWManager mManager{&mHost, nullptr};
    SysexComponent mRoot{"Tessaro"};
    SysexShared mShared{&mManager, nullptr, &mRoot};
};

// One condition to try: the constants to define beforehand, the attributes of the if node, and
// whether its child should be built.
struct IfCase
{
    const char* mName;
    const char* mConstants;
    const char* mIf;
    bool mBuilt;
};

// Without the flag, the constant must come to 1 once its fraction is dropped: 1.9 passes, 2 and 0
// do not. With the flag set, a value above zero passes, so 2 is accepted while 0 and -3 still
// fail. The flag itself may be a literal, a constant's name or a name in ${}, and the condition
// may be an expression such as TWO - 1, which gives 1.
const IfCase kIfCases[] = {
    {"CalvenorIsZero", "", R"(constant="IS_CALVENOR")", false},
    {"CalvenorIsZeroEitherSign", "", R"(constant="IS_CALVENOR" positive_or_negative="true")",
     false},
    {"TwoIsNotOne", R"(<double name="TWO" value="2"/>)", R"(constant="TWO")", false},
    {"TwoIsPositive", R"(<double name="TWO" value="2"/>)",
     R"(constant="TWO" positive_or_negative="true")", true},
    {"OnePointNineIsOne", R"(<double name="ALMOST" value="1.9"/>)", R"(constant="ALMOST")", true},
    {"FlagByName", R"(<double name="TWO" value="2"/><double name="YES" value="1"/>)",
     R"(constant="TWO" positive_or_negative="YES")", true},
    {"FlagBraced", R"(<double name="TWO" value="2"/><double name="YES" value="1"/>)",
     R"(constant="TWO" positive_or_negative="${YES}")", true},
    {"Expression", R"(<double name="TWO" value="2"/>)", R"(constant="TWO - 1")", true},
    {"NegativeNeverPasses", R"(<double name="LOW" value="-3"/>)",
     R"(constant="LOW" positive_or_negative="1")", false},
};

class SysexUIBuilderIfTest : public SysexUIBuilderTest, public ::testing::WithParamInterface<IfCase>
{
};

TEST_P(SysexUIBuilderIfTest, BuildsTheChildrenOnlyWhenTheConditionHolds)
{
    const IfCase& row = GetParam();
    // An empty entry leaves the constants node out, so those rows also show that a description
    // needs none.
    const std::string constants = *row.mConstants != '\0'
                                      ? "<constants>" + std::string(row.mConstants) + "</constants>"
                                      : std::string();
    // The sibling after the if node shows that a failed condition skips that node's children and
    // nothing that follows.
    ASSERT_TRUE(Build(Document(constants, "<if " + std::string(row.mIf) +
                                              "><syxcomponent title='Inside'/></if>"
                                              "<syxcomponent title='After'/>")));
    const std::vector<std::string> expected = row.mBuilt
                                                  ? std::vector<std::string>{"Inside", "After"}
                                                  : std::vector<std::string>{"After"};
    EXPECT_EQ(Titles(), expected);
    // No row defines this constant; the builder supplies it as 0, and at() would throw if it were
    // absent.
    EXPECT_EQ(mShared.GetDoubleConstants().at("IS_CALVENOR"), 0.0);
}

// The generator makes each row's mName part of the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Conditions, SysexUIBuilderIfTest, ::testing::ValuesIn(kIfCases),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(SysexUIBuilderTest, AnExistingCalvenorConstantStays)
{
    // Set before the build, so the builder finds it present and keeps 1 instead of its own 0. The
    // condition then holds and the child is built.
    mShared.AddDoubleConstant("IS_CALVENOR", 1.0, false);
    ASSERT_TRUE(Build(Document("", "<if constant='IS_CALVENOR'><syxcomponent title='C'/></if>")));
    EXPECT_EQ(Titles(), std::vector<std::string>{"C"});
}

TEST_F(SysexUIBuilderTest, AForLoopBuildsOneTitledComponentPerStep)
{
    // Both bounds are included, so 1 to 3 makes three components, with IDX replaced inside each
    // title. The loop variable is gone from the string constants afterwards.
    ASSERT_TRUE(Build(
        Document("", R"(<for src="IDX" from="1" to="3"><syxcomponent title="Item_IDX"/></for>)")));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Item_1", "Item_2", "Item_3"}));
    EXPECT_EQ(mShared.GetStringConstants().count("IDX"), 0u);
}

TEST_F(SysexUIBuilderTest, ConstantsLandInTheirTablesAndLaterNodesSeeThem)
{
    // Entries are evaluated in document order, so FULL can use LABEL and becomes "Preset Name".
    // The colour gains a full alpha byte, turning #FF0000 into 0xFFFF0000. An unknown tag that has
    // a name is passed over without an error.
    ASSERT_TRUE(Build(Document(R"(<constants>
            <double name="COUNT" value="2 * 3"/>
            <color name="RED" value="#FF0000"/>
            <string name="LABEL" value="Preset"/>
            <string name="FULL" value="LABEL Name"/>
            <whatever name="Skipped"/>
        </constants>)",
                               R"(<syxcomponent title="FULL" text="LABEL" color="RED"/>)")));
    EXPECT_EQ(mShared.GetDoubleConstants().at("COUNT"), 6.0);
    EXPECT_EQ(mShared.GetColorConstants().at("RED"), 0xFFFF0000u);
    EXPECT_EQ(mShared.GetStringConstants().at("FULL"), "Preset Name");
    // Asserted rather than expected, because the next line takes the front of the children and
    // needs one to exist.
    ASSERT_EQ(Titles(), std::vector<std::string>{"Preset Name"});
    const SysexComponent& built = *mRoot.GetChildren().front();
    EXPECT_EQ(built.GetText(), "Preset");
    EXPECT_TRUE(built.HasColour());
    EXPECT_EQ(built.GetColour(), 0xFFFF0000u);
}

// A description that must fail, split into the three parts Document takes, with the exact text it
// must fail with.
struct FailureCase
{
    const char* mName;
    const char* mConstants;
    const char* mComponents;
    const char* mActions;
    const char* mMessage;
};

// HUGE is accepted as a finite value, but its square exceeds the largest double, so the fault is
// reported for D. Titles must be unique across the whole tree, not just among siblings: the second
// T sits under another parent. A screen placed ahead of its browser fails, so their order in the
// description matters. In a multi_connect, an unknown child and a child without a name give the
// same message. An unsupported action without a title fails on the missing title, since its own
// message quotes that title.
const FailureCase kFailures[] = {
    {"ConstantWithoutName", "<constants><whatever value='1'/></constants>", "", "",
     "Attribute (name) required not defined"},
    {"XmlFileConstant", "<constants><xmlfile name='F' value='x.xml'/></constants>", "", "",
     "[SYXML] No support for xmlfile in constants node."},
    {"DuplicateDouble",
     "<constants><double name='D' value='1'/><double name='D' value='2'/></constants>", "", "",
     "Double constant D already exists !"},
    {"InfiniteDouble",
     "<constants><double name='HUGE' value='1000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000000000000000000000000000000000000000000000000000000000000000000000000000'/>"
     "<double name='D' value='HUGE * HUGE'/></constants>",
     "", "", "[SYXML] Constant D is not a finite number"},
    {"DoubleWithoutValue", "<constants><double name='D'/></constants>", "", "",
     "Attribute (value) required not defined"},
    {"ComponentTitledTwice", "",
     "<syxcomponent title='T'><syxcomponent title='Inner'/></syxcomponent>"
     "<syxcomponent title='Other'><syxcomponent title='T'/></syxcomponent>",
     "", "[SYXML] Component T already found."},
    {"ComponentWithoutTitle", "", "<syxcomponent/>", "", "Attribute (title) required not defined"},
    {"UnknownTag", "", "<fancy title='F'/>", "",
     "[SYXML] Cannot create component with tag fancy: tag not recognized"},
    {"MakerOfNothing", "", "<syxcomponent title='P'><test_none title='N'/></syxcomponent>", "",
     "[SYXML] Node does not exist test_none title = 'N' at level 1 "},
    {"ScreenBeforeBrowser", "", "<test_screen title='S'/><test_browser title='B'/>", "",
     "[SYXML] Controller browser not initialized "},
    {"IfWithoutConstant", "", "<if><syxcomponent title='X'/></if>", "",
     "Attribute (constant) required not defined"},
    {"ConnectToUndeclared", "", "<test_ping title='A'/>",
     "<actions><connect signal='Ping' src='A' slot='Hit' dest='X'/></actions>",
     "[SYXML] 'X' not found in components and actions."},
    {"ConnectRefused", "", "<test_ping title='A'/><test_ping title='B'/>",
     "<actions><connect signal='Ping' src='A' slot='SetText' dest='B'/></actions>",
     "[SYXML] Cannot connect signal Ping from component  (A) to slot SetText for component (B)"},
    {"ConnectHalfPair", "", "<test_ping title='A'/>",
     "<actions><connect signal='Ping' slot='Hit' dest='A'/></actions>",
     "connect: can't have attribute signal without attribute src."},
    {"MultiConnectUnknownChild", "", "<test_ping title='A'/>",
     "<actions><multi_connect signal='Ping' slot='Hit'><src name='A'/><foo name='A'/>"
     "</multi_connect></actions>",
     "[SYXML][multi_connect] Unknown node foo, or missing name attribute"},
    {"MultiConnectNameless", "", "<test_ping title='A'/>",
     "<actions><multi_connect signal='Ping' slot='Hit'><src/></multi_connect></actions>",
     "[SYXML][multi_connect] Unknown node src, or missing name attribute"},
    {"MultiConnectWithoutDestination", "", "<test_ping title='A'/>",
     "<actions><multi_connect signal='Ping' slot='Hit'><src name='A'/></multi_connect></actions>",
     "[SYXML][multi_connect] Missing sources or destinations"},
    {"MultiConnectRefused", "", "<test_ping title='A'/><test_ping title='B'/>",
     "<actions><multi_connect signal='Ping' slot='SetText'><src name='A'/><dest name='B'/>"
     "</multi_connect></actions>",
     "[SYXML][multi_connect] Cannot connect signal Ping from component  (A) to slot SetText for "
     "component (B)"},
    {"UnsupportedAction", "", "", "<actions><foo title='T'/></actions>",
     "[SYXML] Unsupported action foo title = T"},
    {"UnsupportedActionWithoutTitle", "", "", "<actions><foo/></actions>",
     "Attribute (title) required not defined"},
};

class SysexUIBuilderFailureTest : public SysexUIBuilderTest,
                                  public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(SysexUIBuilderFailureTest, FailsWithItsText)
{
    const FailureCase& row = GetParam();
    // The whole message has to match. The file and line at its end were already cut off, so moving
    // code in the builder does not disturb these rows.
    EXPECT_EQ(BuildError(Document(row.mConstants, row.mComponents, row.mActions)), row.mMessage);
}

INSTANTIATE_TEST_SUITE_P(Descriptions, SysexUIBuilderFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(SysexUIBuilderTest, IgnoreIfExistsKeepsTheFirstValue)
{
    // Without the attribute, the second D would fail as the DuplicateDouble row does. Both 'true'
    // and '1' switch it on, and the first values, 1 and "a", remain.
    ASSERT_TRUE(Build(Document("<constants><double name='D' value='1'/>"
                               "<double name='D' value='2' ignore-if-exists='true'/>"
                               "<string name='S' value='a'/>"
                               "<string name='S' value='b' ignore-if-exists='1'/></constants>",
                               "")));
    EXPECT_EQ(mShared.GetDoubleConstants().at("D"), 1.0);
    EXPECT_EQ(mShared.GetStringConstants().at("S"), "a");
}

TEST_F(SysexUIBuilderTest, TheComponentsNodeDressesTheRoot)
{
    // Attributes on the syxcomponents node itself apply to the root the context was given, not to
    // a new child.
    ASSERT_TRUE(Build("<rootnode><syxcomponents text='Home' color='#00FF00' hide='true'>"
                      "</syxcomponents></rootnode>"));
    EXPECT_EQ(mRoot.GetText(), "Home");
    EXPECT_EQ(mRoot.GetColour(), 0xFF00FF00u);
    EXPECT_FALSE(mRoot.IsShown());
}

TEST_F(SysexUIBuilderTest, MultiConnectSkipsTheSourceAsItsOwnDestination)
{
    // Every source is joined to every destination except itself. Sources A and B with destinations
    // A and C give A to C, B to A and B to C; C is no source, so its signal reaches nothing.
    ASSERT_TRUE(
        Build(Document("", "<test_ping title='A'/><test_ping title='B'/><test_ping title='C'/>",
                       "<actions><multi_connect signal='Ping' slot='Hit'>"
                       "<src name='A'/><src name='B'/><dest name='A'/><dest name='C'/>"
                       "</multi_connect></actions>")));
    // Building writes "finished" lines to the same journal, so it is emptied before the signal is
    // fired.
    BrowserJournal().clear();
    Ping("A").mPing();
    EXPECT_EQ(BrowserJournal(), std::vector<std::string>{"hit C"});
    BrowserJournal().clear();
    Ping("B").mPing();
    EXPECT_EQ(BrowserJournal(), (std::vector<std::string>{"hit A", "hit C"}));
    BrowserJournal().clear();
    Ping("C").mPing();
    EXPECT_TRUE(BrowserJournal().empty());
}

TEST_F(SysexUIBuilderTest, ConnectionsInsideLoopsAndNestedActions)
{
    // The loop variable is replaced inside the dest attribute, so two passes connect Src to Dst_1
    // and then to Dst_2. The slots run in the order they were connected.
    ASSERT_TRUE(Build(Document(
        "", "<test_ping title='Src'/><test_ping title='Dst_1'/><test_ping title='Dst_2'/>",
        "<actions><actions><for src='NUM' from='1' to='2'>"
        "<connect signal='Ping' src='Src' slot='Hit' dest='Dst_NUM'/></for></actions></actions>")));
    BrowserJournal().clear();
    Ping("Src").mPing();
    EXPECT_EQ(BrowserJournal(), (std::vector<std::string>{"hit Dst_1", "hit Dst_2"}));
}

TEST_F(SysexUIBuilderTest, BuildFinishesComponentsInNameOrder)
{
    ASSERT_TRUE(Build(Document("", "<test_ping title='Zed'><test_ping title='Alpha'/></test_ping>"
                                   "<test_ping title='Mid'/>")));
    // The document order is Zed, Alpha, Mid, with Alpha nested inside Zed. Finishing follows the
    // names instead, so a child may be finished before or after its parent.
    EXPECT_EQ(BrowserJournal(),
              (std::vector<std::string>{"finished Alpha", "finished Mid", "finished Zed"}));
    for (const auto& entry : mShared.GetComponents())
    {
        EXPECT_TRUE(entry.second->IsReady()) << entry.first;
    }
}

TEST_F(SysexUIBuilderTest, ATabGroupTakesOverAComponentsNameForLaterConnections)
{
    // Unlike a second component with the same title, a tab group may reuse a component's name.
    ASSERT_TRUE(Build(
        Document("", "<test_ping title='Shared'/><test_ping title='Target'/>",
                 "<actions><tab_group title='Shared'/>"
                 "<connect signal='Ping' src='Target' slot='Hit' dest='Target'/></actions>")));
    ASSERT_NE(mShared.FindAction("Shared"), nullptr);
    // The cast matters: a base subobject can have another address than the whole object, so both
    // sides are compared as Signals pointers. The match shows that a lookup by name prefers the
    // action, while the component can still be found as such.
    EXPECT_EQ(&mShared.GetSignalsByName("Shared"),
              static_cast<SysexShared::Signals*>(mShared.FindAction("Shared")));
    EXPECT_NE(mShared.FindComponent("Shared"), nullptr);
    EXPECT_EQ(mShared.GetTabGroups().size(), 1u);
}

TEST_F(SysexUIBuilderTest, DocumentsWithoutTheirNodes)
{
    TestSupport::LogCapture capture;
    // A wrong root element is logged and answered with false, whereas a proper root without its
    // components node throws. The message starts with the path when one is given and has no prefix
    // when it is empty.
    EXPECT_FALSE(SysexUIBuilder::BuildSysexBrowserFromXML(mShared, "<other/>", "/screens/a.xml"));
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error,
                                 " Error on opening XML document /screens/a.xml"));
    EXPECT_EQ(ThrownMessage(
                  [&] {
                      SysexUIBuilder::BuildSysexBrowserFromXML(mShared, "<rootnode/>",
                                                               "/screens/a.xml");
                  }),
              "/screens/a.xml: Node (syxcomponents) required not defined ");
    EXPECT_EQ(BuildError("<rootnode/>"), "Node (syxcomponents) required not defined ");
    EXPECT_FALSE(SysexUIBuilder::BuildSysexBrowserFromXML(mShared, "", "/screens/a.xml"));
}

TEST_F(SysexUIBuilderTest, FilesThatCannotBeReadAnswerFalse)
{
    TestSupport::TempFolder folder;
    TestSupport::LogCapture capture;
    const std::string missing = folder.File("missing.xml");
    // A missing file, an empty one and a folder all give false rather than an exception, and none
    // of them adds anything to the root. The same context can still build a good file afterwards.
    EXPECT_FALSE(SysexUIBuilder::BuildSysexBrowserFromFile(mShared, missing));
    EXPECT_TRUE(
        capture.Contains("controllers", LogLevel::Error, missing + ": [SYXML] File error: "));
    const std::string empty = folder.Write("empty.xml", "");
    EXPECT_FALSE(SysexUIBuilder::BuildSysexBrowserFromFile(mShared, empty));
    EXPECT_TRUE(capture.Contains("controllers", LogLevel::Error,
                                 empty + ": [SYXML] File error: empty file"));
    EXPECT_FALSE(SysexUIBuilder::BuildSysexBrowserFromFile(mShared, folder.Path().string()));
    EXPECT_TRUE(mRoot.GetChildren().empty());

    const std::string good =
        folder.Write("good.xml", Document("", "<syxcomponent title='FromFile'/>"));
    EXPECT_TRUE(SysexUIBuilder::BuildSysexBrowserFromFile(mShared, good));
    EXPECT_EQ(Titles(), std::vector<std::string>{"FromFile"});
}

TEST_F(SysexUIBuilderTest, CapsOfAFileAUserMayEdit)
{
    std::string deep;
    // Counting up to and including the limit opens one level more than allowed.
    for (int level = 0; level <= SysexUIBuilder::kMaxComponentLevels; ++level)
    {
        deep += "<syxcomponent title='L" + std::to_string(level) + "'>";
    }
    for (int level = 0; level <= SysexUIBuilder::kMaxComponentLevels; ++level)
    {
        deep += "</syxcomponent>";
    }
    // The parser refuses past its own nesting cap first; either way the build stops.
    EXPECT_FALSE(BuildError(Document("", deep)).empty());

    // One such text fits the limit by itself. Joined twice with a space it comes to 32769 + 1 +
    // 32769 = 65539 bytes, just past 65536.
    const std::string longText(SysexUIBuilder::kMaxConstantText / 2 + 1, 'x');
    EXPECT_EQ(BuildError(Document("<constants><string name='HALF' value='" + longText +
                                      "'/><string name='BIG' value='HALF HALF'/></constants>",
                                  "")),
              "Constant substitution gives more than 65536 bytes in string: HALF HALF");

    // The nested loops ask for 1000 * 1000 = 1000000 passes, well past 250000. The condition of 0
    // keeps any component from being built, so the cap must count the passes themselves and not
    // the components they yield.
    EXPECT_EQ(BuildError(Document(
                  "", "<for src='IDX' from='1' to='1000'><for src='JDX' from='1' to='1000'>"
                      "<if constant='0'/></for></for>")),
              "[SYXML] <for> takes the description past 250000 expansions");
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
