/*
 * Checks how the action nodes of a MIDI controller description are read, refused and stored, and
 * that RPN sending stays silent while the manager suppresses it. The reader tests wrap a fragment
 * of XML in a one-controller document, load it through a new OutputMidiManager, and then compare
 * either the refusal's text or the OutputAction objects left in the ControllerDescription. A table
 * holds the refusals with their exact wording, so rewording a message in the reader means changing
 * its row as well. The remaining tests pin the action vocabulary, the defaults of OutputAction,
 * and what reaches a recording MIDI port.
 */
#include "Midi/ControllerActionsReader.h"

#include "DescribedParams.h"
#include "Midi/IHardwareControllerHost.h"
#include "Midi/OutputMidiManager.h"
#include "Midi/OutputMidiManagerTestAccess.h"
#include "Params/ParamInterface.h"
#include "RecordingMidiPort.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"

#include <array>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
using Kestavo::TestSupport::ScopedEnvironment;

namespace
{
using ::testing::ElementsAre;
using TestSupport::DescribedParams;
using TestSupport::TempFolder;

// These ids are not free to change: the refusal table spells some of them out in its expected
// texts, such as "paramid 7" for Volume and "id=11" for Light.
constexpr int32_t kVolume = 7;
constexpr int32_t kReaderMode = 8;
constexpr int32_t kFive = 9;
constexpr int32_t kLight = 11;
constexpr ParamId kReaderDisplay = 0x80000010u;

/** A refusal's text without the "(file:line)" that CException appends. */
std::string Message(std::string text)
{
    // Searches from the end, so only the last parenthesis is considered. It is cut off only if it
    // closes the text and holds ".cpp:" or ".h:". A message that ends in "(max 2147483647)"
    // therefore keeps its ending, and the table can expect it in full.
    const size_t at = text.rfind('(');
    if (at != std::string::npos && text.back() == ')' &&
        (text.find(".cpp:", at) != std::string::npos || text.find(".h:", at) != std::string::npos))
    {
        text.resize(at);
    }
    return text;
}

/**
 * One controller "K" whose action nodes the test gives, read through LoadMIDIControllers from an
 * inline document; the shared folder is an empty one of the test's own.
 */
class ControllerActionsReaderTest : public ::testing::Test
{
protected:
    // Runs before each test, so a test starts with the same parameters and with the data folders
    // pointed away from the machine's own.
    ControllerActionsReaderTest()
    {
        mSharedRoots.emplace("XDG_DATA_DIRS", mShared.Path().string());
        mDataRoot.emplace("VELTRANE_DATA_ROOT", std::nullopt);
        // The number of items matters to the tests: Volume has none, Mode four, Light three and
        // Five five. Refusals such as "nb items (3) MUST BE EQUAL to param nb items (4)" and the
        // discrete value count of 5 follow from these lists.
        mParams.Add("Volume", kVolume);
        mParams.Add("Mode", kReaderMode, {"A", "B", "C", "D"});
        mParams.Add("Five", kFive, {"1", "2", "3", "4", "5"});
        mParams.Add("Light", kLight, {"off", "on", "high"});
        mParams.Add("Hardware Display", kReaderDisplay);
    }

    /** Loads the controller; "" when it reads, else the refusal's text. */
    std::string Load(const std::string& actions, bool withOwner = true)
    {
        // K is both the default controller and the only one defined, so a test finds its result at
        // the front of the manager's list. The text is kept in a member because the parsed nodes
        // point into this buffer, and it has to last as long as the document.
        mText = "<rootnode><defaultcontroller name=\"K\"/><controller name=\"K\" midiname=\"k\">" +
                actions + "</controller></rootnode>";
        mDocument = std::make_unique<XmlDoc>();
        // Parses in place: the parser may write into mText, and names and values are not copied
        // out of it. Changing mText after this line would spoil the nodes.
        mDocument->parse<0>(mText.data());
        // A new manager for each load keeps actions of an earlier fragment from counting as
        // duplicates. Without an owner the manager gets null, but the name lookup below still
        // comes from mParams, so param="Volume" resolves in both cases.
        mManager = std::make_unique<OutputMidiManager>(withOwner ? &mParams : nullptr);
        try
        {
            // A refusal arrives as an exception and is turned into text. The manager is kept
            // afterwards, which lets a test inspect what had been stored before the refusal.
            mManager->LoadMIDIControllers(mDocument->first_node("rootnode"), "controllers.xml",
                                          mParams.Lookup());
        }
        catch (const std::exception& error)
        {
            return Message(error.what());
        }
        return {};
    }

    // Loads a fragment that is expected to be accepted and hands out its description. The result
    // belongs to the current mManager, so use it before the next Load, Read or ParamAction, each
    // of which replaces that manager.
    const ControllerDescription& Read(const std::string& actions, bool withOwner = true)
    {
        // A non-fatal check, since a function that returns a value can't use ASSERT. The empty
        // static description below gives the caller something valid to refer to when nothing was
        // stored.
        EXPECT_EQ(Load(actions, withOwner), "");
        static const ControllerDescription kNone;
        return OutputMidiManagerTestAccess::GetControllers(*mManager).empty()
                   ? kNone
                   : OutputMidiManagerTestAccess::GetControllers(*mManager).front();
    }

    // Reads the fragment and picks the action stored under a parameter id. A missing id is
    // reported together with the XML, and a default action is returned so that the test can go on
    // to its other checks. The same lifetime rule as for Read applies.
    const OutputAction& ParamAction(const std::string& actions, int32_t id)
    {
        const ControllerDescription& description = Read(actions);
        static const OutputAction kNone;
        const auto found = description.mParamActions.find(id);
        EXPECT_NE(found, description.mParamActions.end()) << actions;
        return found == description.mParamActions.end() ? kNone : found->second;
    }

    // Declaration order matters here, as members are destroyed in reverse. The environment
    // settings go before the folder they name, the document before the text it points into, and
    // the manager before the parameters it was given by pointer.
    TempFolder mShared;
    std::optional<ScopedEnvironment> mSharedRoots;
    std::optional<ScopedEnvironment> mDataRoot;
    DescribedParams mParams;
    std::string mText;
    std::unique_ptr<XmlDoc> mDocument;
    std::unique_ptr<OutputMidiManager> mManager;
};

// Compares the type table with a second, handwritten copy, so a change to a keyword, a version or
// a capability has to be made in both places to pass.
TEST(OutputActionTypesTest, TheVocabularyInTypeOrder)
{
    struct Row
    {
        const char* mKeyword;
        // Index 0 stands for version 1, index 2 for version 3.
        std::array<bool, 3> mVersions;
        bool mItems;
        bool mValue;
    };

    // The position of a row is its OutputActionType value, because the loop casts the index to the
    // enum. Inserting or moving a row shifts all the rows after it.
    const Row rows[] = {
        {"set_value", {true, true, false}, true, true},
        {"set_led", {true, true, false}, true, true},
        {"set_led_color", {false, true, false}, true, true},
        {"lcd", {false, true, true}, false, false},
        {"send_current_values", {false, false, false}, false, false},
        {"rpn", {true, true, true}, true, true},
        {"nrpn", {true, true, true}, true, true},
        {"set_value_wide", {false, true, false}, true, true},
        {"set_led_color_string", {false, true, true}, true, false},
        {"connect", {false, false, true}, true, true},
        {"set_property", {false, false, true}, true, true},
        {"soft_connect", {false, false, true}, false, false},
    };
    // Fatal on purpose: with differing sizes the loop would look up types that have no row, or
    // leave new ones unchecked.
    ASSERT_EQ(std::size(rows), kOutputActionTypes.size());
    for (size_t number = 0; number < std::size(rows); ++number)
    {
        const auto type = static_cast<OutputActionType>(number);
        const OutputActionTypeRow& row = GetOutputActionTypeRow(type);
        SCOPED_TRACE(rows[number].mKeyword);
        EXPECT_EQ(row.mKeyword, rows[number].mKeyword);
        // Looks the keyword up in the other direction, which also shows that no earlier type
        // answers to the same keyword.
        EXPECT_EQ(FindOutputActionType(rows[number].mKeyword), type);
        EXPECT_EQ(row.mInVersion, rows[number].mVersions);
        EXPECT_EQ(row.mTakesItems, rows[number].mItems);
        EXPECT_EQ(row.mTakesValue, rows[number].mValue);
        // Versions 0 and 4 lie just outside the valid range and must be unsupported for every
        // type. For lcd the row {false, true, true} gives no for 1, yes for 2 and 3, and no again
        // for 4.
        for (int32_t version = 0; version <= 4; ++version)
        {
            // The range tests have to come first: they stop the evaluation before mVersions is
            // indexed with -1 for version 0 or with 3 for version 4.
            EXPECT_EQ(IsOutputActionSupported(type, version),
                      version >= 1 && version <= 3 && rows[number].mVersions[version - 1]);
        }
    }
    // Keywords are matched with their case, which is why type="SET_VALUE" ends in the "Unknown
    // midi message type" refusal.
    EXPECT_EQ(FindOutputActionType("SET_VALUE"), std::nullopt);
    EXPECT_EQ(FindOutputActionType(""), std::nullopt);
}

// Other tests rely on these starting values to see that something was not set. An id of -1 means
// none was given: a control action keeps mParamId at -1, and an action with a list of items keeps
// mItemId at -1. Of the three transmit flags only mTransmitFromOther starts true.
TEST(OutputActionTest, DefaultsInFieldOrder)
{
    const OutputAction action;
    EXPECT_EQ(action.mType, OutputActionType::SetValue);
    EXPECT_EQ(action.mVersion, 0);
    EXPECT_EQ(action.mParamId, -1);
    EXPECT_EQ(action.mControlNumber, -1);
    EXPECT_EQ(action.mSubCommandId, -1);
    EXPECT_EQ(action.mItemId, -1);
    EXPECT_TRUE(action.mItemIds.empty());
    EXPECT_TRUE(action.mValueTexts.empty());
    EXPECT_EQ(action.mOnValue, -1);
    EXPECT_EQ(action.mDiscreteValueCount, 0);
    EXPECT_FALSE(action.mTransmitFromCC);
    EXPECT_FALSE(action.mTransmitFromRPN);
    EXPECT_TRUE(action.mTransmitFromOther);
    EXPECT_EQ(action.mLastCCChangeTime, 0);
    EXPECT_FALSE(action.mOnlyIfChanged);
    EXPECT_FALSE(action.mAsync);
    EXPECT_EQ(action.mIndex, 0);
    EXPECT_FALSE(action.mUseMultipleItems);
}

// A fragment placed inside the controller node, paired with the outcome of loading it. The whole
// text is compared, including punctuation and line breaks.
struct RefusalCase
{
    const char* mActions;
    const char* mMessage; // "" when the controller reads
};

// Several rows sit on a limit. The control "2*8" is worked out to 16 and so collides with control
// "16"; 99999*99999 gives 9999800001, above the 32-bit maximum, and is refused rather than
// wrapped. An itemid of 2147483648 can be parsed but fails the range check, while 4294967296
// already fails in parsing. RPN numbers end at 16383, which is 2^14 - 1. An itemid of 0 is
// accepted on a single action but not on an item child, where all_items_off has to be used.
const RefusalCase kRefusals[] = {
    // Types and versions.
    {R"(<action type="send_current_values" init="1"/>)", ""},
    {R"(<action type="rpn" param="Volume" itemid="300"/>)", ""},
    {R"(<action type="rpn" version="9" param="Volume" itemid="300"/>)", ""},
    {R"(<action type="nrpn" param="Volume" itemid="300"/>)", ""},
    {R"(<action type="set_value" param="Volume" itemid="1"/>)",
     "Attribute (version) required not defined"},
    {R"(<action type="set_value" version="4" param="Volume" itemid="1"/>)",
     "K: Bad version for action node: '4'. Max version is 3"},
    {R"(<action type="set_value" version="0" param="Volume" itemid="1"/>)",
     "K: Bad version for action node: '0'. Max version is 3"},
    {R"(<action type="set_value" version="x" param="Volume" itemid="1"/>)",
     "K: Bad version for action node: 'x'"},
    {R"(<action type="set_value" version="-1" param="Volume" itemid="1"/>)",
     "K: Bad version for action node: '-1'"},
    {R"(<action type="set_led_color" version="1" param="Volume" itemid="1"/>)",
     "K: Action 'set_led_color' not supported by protocol version 1"},
    {R"(<action type="SET_VALUE" version="1" param="Volume" itemid="1"/>)",
     "K: Unknown midi message type 'SET_VALUE'"},
    {R"(<action version="1" param="Volume" itemid="1"/>)", "Attribute (type) required not defined"},
    // Triggers.
    {R"(<action type="set_value" version="1" param="Volume"/>)",
     "K: action on param Volume: must have either an itemid attribute or a list of items'"},
    {R"(<action type="set_value" version="1" itemid="1"/>)",
     "  K: single action node requires \"init\" \"on_close\" or \"param\" attribute.\n"
     "  Did you mean \"actions\" instead of \"action\" ?\n"},
    {R"(<actions type="set_value" version="1" param="Volume"/>)",
     "  K: actions node can't have \"init\" \"on_close\" or \"param\" attribute (must be child "
     "nodes).\n  Did you mean \"action\" instead of \"actions\" ?\n"},
    {R"(<action type="lcd" version="2" init="1"/>)",
     "K: lcd or soft_connect action can't be done at init."},
    {R"(<action type="soft_connect" version="3" init="1"/>)",
     "K: lcd or soft_connect action can't be done at init."},
    {R"(<actions type="lcd" version="2"><init/></actions>)",
     "K: lcd, display_value or soft_connect action can't be done at init."},
    {R"(<action type="set_value" version="1" param="Nope" itemid="1"/>)",
     "K: bad parameter name: Nope"},
    {R"(<actions type="set_value" version="1"><param itemid="1"/></actions>)",
     "Attribute (param) required not defined"},
    // Duplicates.
    {R"(<action type="set_value" version="1" param="Volume" itemid="1"/>
        <action type="set_led" version="1" param="Volume" itemid="2"/>)",
     "K: param Volume has been assigned twice."},
    {R"(<action type="set_value" version="1" param="Volume" itemid="1"/>
        <actions type="set_value" version="1"><param param="Volume" itemid="1"/></actions>)",
     "K: paramid 7 have been assigned two times."},
    {R"(<actions type="set_value" version="1"><param param="Volume" itemid="1"/></actions>
        <actions type="set_led" version="1"><param param="Volume" itemid="1"/></actions>)",
     "K: paramid 7 have been assigned two times."},
    {R"(<actions type="set_value" version="1"><control control="2*8" itemid="1"/>
        <control control="16" itemid="2"/></actions>)",
     "K: cc 16 has been assigned twice."},
    {R"(<actions type="set_value" version="1"><control control="8+" itemid="1"/></actions>)",
     "Unexpected end in expression:\n8+\n  ^\n"},
    {R"(<actions type="set_value" version="1"><control control="8x" itemid="1"/></actions>)",
     "Unknown character or missing operator in expression:\n8x\n ^\n"},
    {R"(<actions type="set_value" version="1"><control control="1/0" itemid="1"/></actions>)",
     "attribute control too big: inf (max 2147483647)"},
    {R"(<actions type="set_value" version="1"><control itemid="1"/></actions>)",
     "Attribute (control) required not defined"},
    {R"(<actions type="set_value" version="1"><control control="99999*99999" itemid="1"/>
        </actions>)",
     "attribute control too big: 9999800001 (max 2147483647)"},
    // onvalue and senddiscreteval.
    {R"(<action type="set_value" version="1" param="Volume" itemid="1" onvalue="127"/>)", ""},
    {R"(<action type="set_value" version="1" param="Volume" itemid="1" onvalue="128"/>)",
     "K: onvalue must be between 0 and 127."},
    {R"(<action type="set_value" version="1" param="Volume" itemid="1" onvalue="-1"/>)",
     "K: onvalue must be between 0 and 127."},
    {R"(<action type="set_value" version="1" param="Volume" itemid="1" onvalue="lots"/>)",
     "invalid stoi argument"},
    {R"(<action type="lcd" version="2" param="Hardware Display" onvalue="1"/>)",
     "K: lcd: can't have 'onvalue' attribute."},
    {R"(<action type="set_value" version="1" param="Mode" itemid="1" onvalue="1"
        senddiscreteval="1"/>)",
     "K: can't have both 'onvalue' and 'senddiscreteval'."},
    {R"(<action type="set_value" version="1" init="1" itemid="1" senddiscreteval="true"/>)",
     "K: 'senddiscreteval' needs a param."},
    {R"(<action type="set_value" version="1" param="Volume" itemid="1" senddiscreteval="1"/>)",
     "K: 'senddiscreteval' needs a param with items."},
    {R"(<action type="set_led_color_string" version="2" param="Mode" itemid="1"
        senddiscreteval="1"/>)",
     "K: set_led_color_string: can't have 'senddiscreteval' attribute."},
    {R"(<action type="set_value" version="1" param="Mode" itemid="1" senddiscreteval="yes"/>)",
     "Invalid argument for attribute senddiscreteval in node action: required one of 0, false, 1, "
     "true instead of : yes"},
    // Transmit flags.
    {R"(<action type="set_value" version="1" param="Volume" itemid="1" onlyfromcc="true"
        transmitfromother="false"/>)",
     "K: onlyfromcc can't be used with transmitfromcc, transmitfromrpn or transmitfromother."},
    // Items.
    {R"(<action type="set_value" version="1" param="Volume" itemid="0"/>)", ""},
    {R"(<action type="set_value" version="1" param="Volume"><item itemid="0"/></action>)",
     "K: cannot have itemid=0. You must use all_items_off='1' (all others items are off)"},
    {R"(<action type="set_value" version="1" param="Volume"><item all_items_off="true"/>
        </action>)",
     "K: noitem=1 is the only syntax enabled with attribute all_items_off"},
    {R"(<action type="set_value" version="1" param="Volume"><item/></action>)",
     "K: must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)"},
    {R"(<action type="set_value" version="1" param="Volume"><item itemid="1"
        all_items_off="1"/></action>)",
     "K: must have EITHER an itemid=Item HW or all_items_off='1' (all others items are off)"},
    {R"(<action type="set_value" version="1" param="Mode"><item itemid="1"/><item itemid="2"/>
        <item itemid="3"/></action>)",
     "K: nb items (3) MUST BE EQUAL to param nb items (4)"},
    {R"(<action type="set_led" version="1" init="1"/>)",
     "K: action on init : must have either an itemid attribute or a list of items'"},
    {R"(<action type="set_led" version="1" param="Volume" itemid="1"><item itemid="2"/>
        </action>)",
     "K: action on param Volume: can't have an itemid attribute and a list of items'"},
    {R"(<action type="set_led" version="1" param="Volume" itemid="1"><multiple_item
        itemid="2"/></action>)",
     "K: action on param Volume: can't have an itemid attribute and a list of items'"},
    {R"(<action type="lcd" version="2" param="Hardware Display" itemid="1"/>)",
     "K: lcd action can't have an itemid attribute or a list of items.'"},
    {R"(<action type="soft_connect" version="3" param="Volume"><item itemid="1"/></action>)",
     "K: soft_connect action can't have an itemid attribute or a list of items.'"},
    {R"(<action type="set_value" version="1" param="Volume" itemid="4294967296"/>)",
     "stoul argument out of range"},
    {R"(<action type="set_value" version="1" param="Volume" itemid="2147483648"/>)",
     "K: itemid must be between 0 and 2147483647."},
    {R"(<action type="set_value" version="1" param="Volume" itemid="-3"/>)",
     "stoul argument out of range"},
    // index.
    {R"(<action type="set_value" version="1" param="Volume" itemid="1" index="2"/>)",
     "K: action set_value does not support 'index' attribute"},
    // value children.
    {R"(<action type="set_value" version="1" param="Volume" itemid="1"><value string="a"/>
        </action>)",
     "K: action set_value don't support group values."},
    {R"(<actions type="set_led_color_string" version="2"><init itemid="1"><value string="a"/>
        </init></actions>)",
     "K: action set_led_color_string on param - missing parameter attribute."},
    {R"(<action type="set_led_color_string" version="2" param="Light" itemid="5">
        <value string="a"/><value string="b"/></action>)",
     "K: Param values nb items (2) MUST BE EQUAL to param (id=11, itemid=5) nb items (3)"},
    {R"(<action type="set_led_color_string" version="2" param="Light" itemid="5">
        <value text="a"/></action>)",
     "K: action set_led_color_stringvalue node only support string values for now.'"},
    // The parameter number of an RPN goes out in 14 bits.
    {R"(<action type="rpn" param="Volume" itemid="16383"/>)", ""},
    {R"(<action type="rpn" param="Volume" itemid="16384"/>)",
     "K: rpn/nrpn parameter number must be between 0 and 16383."},
    {R"(<action type="nrpn" param="Volume"><item itemid="1"/></action>)",
     "K: rpn/nrpn parameter number must be between 0 and 16383."},
};

// Runs the whole table through Load. Each row gets its own manager, so rows are independent and
// may be reordered or added freely.
TEST_F(ControllerActionsReaderTest, EveryRuleOfTheActionNodes)
{
    for (const auto& rule : kRefusals)
    {
        // Adds the fragment to a failure's output; without it a mismatch would show two messages
        // but not the row they came from.
        SCOPED_TRACE(rule.mActions);
        EXPECT_EQ(Load(rule.mActions), rule.mMessage);
    }
}

// With no owner there is nothing to ask for a parameter's items, so the rules that compare counts
// with them can't be applied. The fragments here break only such rules, apart from the last, which
// shows that the other checks still run.
TEST_F(ControllerActionsReaderTest, ChecksThatNeedThePlugInControllerAreSkippedWithoutOne)
{
    // Three items for Mode, which has four. The same list is refused in the table above, where the
    // owner is present.
    EXPECT_EQ(Load(R"(<action type="set_value" version="1" param="Mode"><item itemid="1"/>
                      <item itemid="2"/><item itemid="3"/></action>)",
                   false),
              "");
    EXPECT_EQ(Load(R"(<action type="set_value" version="1" param="Volume" itemid="1"
                      senddiscreteval="1"/>)",
                   false),
              "");
    // The action is accepted with senddiscreteval, but the count stays at its default of 0 because
    // it would have come from the parameter's items.
    EXPECT_EQ(OutputMidiManagerTestAccess::GetControllers(*mManager)
                  .front()
                  .mParamActions.at(kVolume)
                  .mDiscreteValueCount,
              0);
    // One value for Light's three items. With an owner, a number of values that differs from the
    // number of items is refused.
    EXPECT_EQ(Load(R"(<action type="set_led_color_string" version="2" param="Light" itemid="5">
                      <value string="a"/></action>)",
                   false),
              "");
    // The rules of the file itself still hold.
    EXPECT_EQ(Load(R"(<action type="set_value" version="1" param="Volume" itemid="1"
                      onvalue="128"/>)",
                   false),
              "K: onvalue must be between 0 and 127.");
}

TEST_F(ControllerActionsReaderTest, TypesVersionsAndTriggers)
{
    // Four nodes that differ in how they are triggered. The second names both init and a
    // parameter, and the third uses the same parameter, so the pair would be a duplicate if both
    // were stored under Volume.
    const ControllerDescription& description = Read(R"(<action type="send_current_values" init="1"/>
                <action type="set_value" version="2" init="1" param="Volume" itemid="3"
                        subcommandid="0x10"/>
                <action type="rpn" version="9" param="Volume" itemid="300"/>
                <action type="connect" version="3" on_close="1" itemid="0"/>)");
    // Fatal because the following lines index both entries. The init actions keep the order of the
    // document.
    ASSERT_EQ(description.mInitActions.size(), 2u);
    EXPECT_EQ(description.mInitActions[0].mType, OutputActionType::SendCurrentValues);
    // This node has no version attribute, and the type table supports it in no version at all, yet
    // it is read and stored as version 1.
    EXPECT_EQ(description.mInitActions[0].mVersion, 1);
    // init wins over param: the parameter has its rpn action only.
    EXPECT_EQ(description.mInitActions[1].mType, OutputActionType::SetValue);
    EXPECT_EQ(description.mInitActions[1].mVersion, 2);
    EXPECT_EQ(description.mInitActions[1].mParamId, -1);
    // The attribute was "0x10": the number is read as hexadecimal, giving 16.
    EXPECT_EQ(description.mInitActions[1].mSubCommandId, 16);
    EXPECT_EQ(description.mInitActions[1].mItemId, 3);
    ASSERT_EQ(description.mParamActions.size(), 1u);
    const OutputAction& rpn = description.mParamActions.at(kVolume);
    EXPECT_EQ(rpn.mType, OutputActionType::Rpn);
    // The node says version="9", which set_value would refuse. For rpn the attribute has no effect
    // and version 1 is stored.
    EXPECT_EQ(rpn.mVersion, 1);
    EXPECT_EQ(rpn.mParamId, kVolume);
    EXPECT_EQ(rpn.mItemId, 300);
    EXPECT_EQ(rpn.mIndex, 0);
    ASSERT_EQ(description.mOnCloseActions.size(), 1u);
    EXPECT_EQ(description.mOnCloseActions[0].mType, OutputActionType::Connect);
    // Zero is a real item id on a single action and must stay distinct from -1, the value for no
    // id.
    EXPECT_EQ(description.mOnCloseActions[0].mItemId, 0);
}

TEST_F(ControllerActionsReaderTest, GroupsShareTheirTypeAndIndexWithParamAndControlChildren)
{
    // The first group gives type, version, index and subcommandid once for four children with
    // different triggers. The second has no index, and the last node is a single action with an
    // index too large for 8 bits.
    const ControllerDescription& description =
        Read(R"(<actions type="set_property" version="3" index="5" subcommandid="2">
                    <on_close itemid="9"/>
                    <init itemid="8"/>
                    <control control="2*8" itemid="2"/>
                    <param param="Volume" itemid="1"/>
                </actions>
                <actions type="set_value" version="1">
                    <control control="17" itemid="4" onlyifchanged="false"/>
                </actions>
                <action type="set_property" version="3" param="Mode" itemid="1" index="300"/>)");
    // The parameter child takes index 5 and subcommand 2 from the group. Its mOnlyIfChanged is
    // false when the attribute is absent, unlike that of a control child.
    const OutputAction& param = description.mParamActions.at(kVolume);
    EXPECT_EQ(param.mType, OutputActionType::SetProperty);
    EXPECT_EQ(param.mSubCommandId, 2);
    EXPECT_EQ(param.mIndex, 5);
    EXPECT_FALSE(param.mOnlyIfChanged);
    // Stored under the computed controller number: "2*8" becomes key 16, and mControlNumber holds
    // the same value. mParamId stays at -1, since no parameter triggers this action.
    const OutputAction& control = description.mControlActions.at(16);
    EXPECT_EQ(control.mParamId, -1);
    EXPECT_EQ(control.mControlNumber, 16);
    EXPECT_EQ(control.mIndex, 5);
    // Control children send only on change unless told otherwise; the one on 17 turns this off
    // with onlyifchanged="false".
    EXPECT_TRUE(control.mOnlyIfChanged);
    EXPECT_FALSE(description.mControlActions.at(17).mOnlyIfChanged);
    // Its group has no index attribute, and the control action then holds 255 rather than the 0 of
    // a default OutputAction.
    EXPECT_EQ(description.mControlActions.at(17).mIndex, 255);
    ASSERT_EQ(description.mInitActions.size(), 1u);
    // The group's index of 5 does not reach its init and on_close children, which keep 0, though
    // they do take their own itemid.
    EXPECT_EQ(description.mInitActions[0].mIndex, 0);
    EXPECT_EQ(description.mInitActions[0].mItemId, 8);
    ASSERT_EQ(description.mOnCloseActions.size(), 1u);
    EXPECT_EQ(description.mOnCloseActions[0].mIndex, 0);
    // An index on a set_property action is kept in 8 bits.
    EXPECT_EQ(description.mParamActions.at(kReaderMode).mIndex, 300 % 256);
}

TEST_F(ControllerActionsReaderTest, TransmitFlags)
{
    struct Case
    {
        const char* mAttributes;
        bool mCC;
        bool mRPN;
        bool mOther;
    };

    // Without attributes only changes from other sources are transmitted. onlyfromcc="true" turns
    // the CC flag on and the other one off in one step. Given as "false" it has no effect and may
    // stand beside transmitfromcc, whereas "true" together with an explicit flag is refused, as
    // the refusal table shows.
    const Case cases[] = {
        {"", false, false, true},
        {R"(onlyfromcc="false" transmitfromcc="true")", true, false, true},
        {R"(onlyfromcc="true")", true, false, false},
        {R"(transmitfromrpn="1" transmitfromother="0")", false, true, false},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.mAttributes);
        // The case's attributes are spliced into an otherwise valid node, so the flags are the
        // only thing that varies. Each pass loads anew, and the reference is used up before the
        // next one.
        const OutputAction& action = ParamAction(
            std::string(R"(<action type="set_value" version="1" param="Volume" itemid="1" )") +
                test.mAttributes + "/>",
            kVolume);
        EXPECT_EQ(action.mTransmitFromCC, test.mCC);
        EXPECT_EQ(action.mTransmitFromRPN, test.mRPN);
        EXPECT_EQ(action.mTransmitFromOther, test.mOther);
    }
    // Parameter actions have both settings off by default, so each must be switched on by its
    // attribute. "1" and "true" are accepted alike.
    const OutputAction& paced = ParamAction(
        R"(<action type="set_value" version="1" param="Volume" itemid="1" async="1"
                   onlyifchanged="true"/>)",
        kVolume);
    EXPECT_TRUE(paced.mAsync);
    EXPECT_TRUE(paced.mOnlyIfChanged);
}

TEST_F(ControllerActionsReaderTest, ItemsAndDiscreteValues)
{
    // The all_items_off entry counts as one item: with the three ids it makes four, the number
    // that Mode needs. The trailing multiple_item is left out of the list, as item children are
    // present.
    const OutputAction& listed = ParamAction(
        R"(<action type="set_value" version="1" param="Mode"><item all_items_off="1"/>
               <item itemid="4"/><item itemid="6"/><item itemid="7"/>
               <multiple_item itemid="9"/></action>)",
        kReaderMode);
    // all_items_off is stored as 0 in its place in the list. That is why an item child may not use
    // itemid 0 itself: the two could not be told apart.
    EXPECT_THAT(listed.mItemIds, ElementsAre(0u, 4u, 6u, 7u));
    EXPECT_FALSE(listed.mUseMultipleItems);
    EXPECT_EQ(listed.mItemId, -1);

    // With only multiple_item children these form the list, in document order, and
    // mUseMultipleItems is set. Volume has no items, and the two entries are accepted.
    const OutputAction& multiple = ParamAction(
        R"(<action type="set_property" version="3" param="Volume"><multiple_item itemid="3"/>
               <multiple_item all_items_off="1"/></action>)",
        kVolume);
    EXPECT_THAT(multiple.mItemIds, ElementsAre(3u, 0u));
    EXPECT_TRUE(multiple.mUseMultipleItems);

    // senddiscreteval stores how many items the parameter has, here 5 for Five. mOnValue stays at
    // -1, as the two settings exclude each other.
    const OutputAction& discrete = ParamAction(
        R"(<action type="set_value" version="2" param="Five" itemid="2" senddiscreteval="1"/>)",
        kFive);
    EXPECT_EQ(discrete.mDiscreteValueCount, 5);
    EXPECT_EQ(discrete.mOnValue, -1);

    // Both numbers are hexadecimal; 0x7f is 127, the highest onvalue allowed.
    EXPECT_EQ(ParamAction(R"(<action type="set_value" version="1" param="Volume" itemid="0x5"
                                     onvalue="0x7f"/>)",
                          kVolume)
                  .mOnValue,
              127);
}

TEST_F(ControllerActionsReaderTest, ValueTextsOfColourStrings)
{
    // Three values, one for each item of Light, as the count rule demands. A value that starts
    // with "0x" is taken as hexadecimal bytes, so "0x10FF" becomes the two bytes 10 and FF, while
    // "red" is kept as written.
    const OutputAction& action = ParamAction(
        R"(<action type="set_led_color_string" version="3" param="Light" itemid="5">
               <value string="0x10FF"/><value string="0x1"/><value string="red"/></action>)",
        kLight);
    EXPECT_THAT(action.mValueTexts, ElementsAre(std::string("\x10\xFF"), "", "red"));
    EXPECT_EQ(action.mItemId, 5);
}

// Loading does not roll back. The first two actions are stored, the third is refused for onvalue
// 200, and the control action after it is never reached.
TEST_F(ControllerActionsReaderTest, ActionsReadBeforeARefusalStayInTheirDescription)
{
    EXPECT_EQ(Load(R"(<action type="set_value" version="1" param="Volume" itemid="1"/>
                      <action type="connect" version="3" init="1" itemid="1"/>
                      <action type="set_value" version="1" param="Mode" itemid="1" onvalue="200"/>
                      <actions type="set_value" version="1"><control control="3" itemid="1"/>
                      </actions>)"),
              "K: onvalue must be between 0 and 127.");
    // The description is already in the manager's list while its actions are being read, so it is
    // found there even after the refusal.
    ASSERT_EQ(OutputMidiManagerTestAccess::GetControllers(*mManager).size(), 1u);
    const ControllerDescription& description =
        OutputMidiManagerTestAccess::GetControllers(*mManager).front();
    // Only Volume is present: the refused action for Mode was not added, not even in part.
    EXPECT_EQ(description.mParamActions.size(), 1u);
    EXPECT_EQ(description.mParamActions.count(kVolume), 1u);
    EXPECT_EQ(description.mInitActions.size(), 1u);
    EXPECT_TRUE(description.mControlActions.empty());
}

// The flags node comes first in the document, but the refused action leaves mFlags at 0. The
// second load uses the same node without the bad action and gets the flag, which shows that the
// node itself is readable.
TEST_F(ControllerActionsReaderTest, FlagsAreReadAfterTheActions)
{
    EXPECT_EQ(Load(R"(<flags display_values="1"/>
                      <action type="set_value" version="7" param="Volume" itemid="1"/>)"),
              "K: Bad version for action node: '7'. Max version is 3");
    EXPECT_EQ(OutputMidiManagerTestAccess::GetControllers(*mManager).front().mFlags, 0u);
    EXPECT_EQ(Read(R"(<flags display_values="1"/>)").mFlags, kFlagDisplayValues);
}

/** One recorded port of a factory, and the manager the executor is given. */
class SendRpnValueTest : public ::testing::Test
{
protected:
    // Clears the recording after the port is opened, so that only calls made by the test itself
    // are counted.
    SendRpnValueTest()
    {
        mPort = mFactory.OpenPortByIndex(0);
        mFactory.Clear();
    }

    // Builds by hand what the reader would store for a single rpn or nrpn node: version 1, with
    // the parameter number in mItemId.
    OutputAction Action(OutputActionType type, int32_t parameterNumber) const
    {
        OutputAction action;
        action.mType = type;
        action.mVersion = 1;
        action.mItemId = parameterNumber;
        return action;
    }

    // The factory is declared before the port it opened, so the port is destroyed first. The
    // manager has no owner, which is enough here, as it is only asked about suppression.
    TestSupport::RecordingMidiOutputPortFactory mFactory;
    std::unique_ptr<IMidiOutputPort> mPort;
    OutputMidiManager mManager{nullptr};
};

TEST_F(SendRpnValueTest, SendsNothingInTheProduct)
{
    // Suppression is on in a newly built manager, with no call needed to enable it. The two sends
    // below depend on this state.
    EXPECT_TRUE(mManager.IsRpnOutputSuppressed());
    // The parameter number 300 lies well within the 0 to 16383 that the reader accepts, and both
    // types are tried, with different values and both settings of the first argument.
    SendRpnValue(false, *mPort, Action(OutputActionType::Rpn, 300), ParamValue(1.0f), mManager);
    SendRpnValue(true, *mPort, Action(OutputActionType::Nrpn, 300), ParamValue(0.5f), mManager);
    // Not a single call may reach the port. On failure the recorded calls are printed, which shows
    // what was sent.
    EXPECT_TRUE(mFactory.Calls().empty()) << DescribeMidiRecording(mFactory.Calls());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
