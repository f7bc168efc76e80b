/*
 * Small XML texts are parsed into assignment configurations, queried through their getters, and
 * printed back to text for an exact comparison. Read and Write wrap the two directions, so a test
 * can go from text to objects, from objects to text, or through both. Refused input is judged on
 * two sides: the slot must be absent or changed, and the captured log must hold the message.
 * Write's layoutMode flag selects between two sets of entries to print, and the tests cover both.
 */
#include "Midi/MidiConfigXml.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::XmlDoc;
using Kestavo::XmlNode;

namespace
{
// The default resolver is an empty function, the case in which parameter names cannot be turned
// into ids. Configurations are returned by value, so they can still be queried after the parsed
// document is gone. An exception from the parser or reader passes straight through to the test.
std::vector<MidiAssignmentConfig> Read(const std::string& text,
                                       const ParamNameResolver& resolver = {})
{
    auto document = Kestavo::ParseXmlString(text);
    std::vector<MidiAssignmentConfig> configs;
    GetMidiConfigsFromXmlDocument(configs, document->mFirstNode, resolver);
    return configs;
}

std::string Write(const MidiAssignmentConfig& config, bool layoutMode)
{
    XmlDoc document;
    XmlNode* root = Kestavo::CreateXmlDocument(&document);
    WriteMidiConfigNode(document, root, config, layoutMode);
    return Kestavo::PrintXmlNode(&document);
}

constexpr const char* kFixture = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<midiconfig name="Stage" factory="0">
		<assignment controller="1" paramid="10" channel="0"/>
		<assignment controller="7" paramid="11" isrelative="1" min="0.503937" channel="0"/>
		<assignment controller="74" paramid="12" max="0.251969" channel="2"/>
	</midiconfig>
</rootnode>

)";

TEST(MidiConfigXmlTest, FixtureRoundTripsByteForByte)
{
    const auto configs = Read(kFixture);
    ASSERT_EQ(configs.size(), 1u);
    EXPECT_EQ(configs[0].GetName(), "Stage");
    EXPECT_FALSE(configs[0].mFactory);
    EXPECT_FALSE(configs[0].mReadOnly);
    EXPECT_EQ(Write(configs[0], false), kFixture);
}

TEST(MidiConfigXmlTest, AssignmentsTheReaderRefusesOrAccepts)
{
    // The capture has to exist before Read runs, since the messages are logged while parsing.
    Kestavo::TestSupport::LogCapture log;
    const auto configs = Read(R"(<rootnode><midiconfig name="A" factory="true" readonly="2">
        <assignment controller="3" paramid="1" channel="0" takeover="Hook"/>
        <assignment controller="121" paramid="2" channel="0"/>
        <assignment controller="7" rpn="0" paramid="3" channel="0"/>
        <assignment controller="0" paramid="4" channel="0" min="-0.5" max="2"/>
        <assignment controller="5" paramid="5" channel="0" min="0.5"/>
        <assignment paramid="6" channel="4" editable="1"/>
        <assignment controller="9" paramid="7"/>
        <assignment rpn="5" nrpn="6" paramid="8" channel="1"/>
        <assignment controller="130" paramid="9" channel="0"/>
        <assignment controller="10" paramid="9" channel="16"/>
        <assignment controller="11" paramid="9" channel="0" takeover="scale" ignore="1"/>
    </midiconfig><midiconfig factory="1"/></rootnode>)");

    ASSERT_EQ(configs.size(), 1u) << "a midiconfig without a name is skipped";
    const MidiAssignmentConfig& config = configs[0];
    // Text that is no number gives false here without an error, and readonly="2" counts as true
    // because it is above 0.
    EXPECT_FALSE(config.mFactory) << "\"true\" is not an integer above 0";
    EXPECT_TRUE(config.mReadOnly);

    // An unknown takeover word drops the whole assignment instead of falling back to some default
    // mode.
    EXPECT_FALSE(config.HasCCAssignment(3, 0));
    EXPECT_TRUE(log.Contains("midi", Kestavo::LogLevel::Error, "Unknown takeover mode : Hook"));
    // Controllers 121 and 0 are reported in the log but still stored: the message is a warning,
    // not a refusal.
    EXPECT_EQ(config.GetParamIdForCC(121, 0), 2);
    EXPECT_TRUE(log.Contains("CC >= 120 are used internally"));
    // With both a controller and an rpn given, neither slot is created.
    EXPECT_FALSE(config.HasCCAssignment(7, 0));
    int32_t paramId = 0;
    EXPECT_FALSE(config.GetParamIdForRPN(0, 0, paramId));
    EXPECT_TRUE(log.Contains("We cannot have CC and RPN/NRPN assigned to the same param"));
    EXPECT_EQ(config.GetParamIdForCC(0, 0), 4);
    EXPECT_TRUE(log.Contains("is used internally for playlist/song selection"));
    // The limits -0.5 and 2 come back as 0 and 1, the ends of the valid range.
    EXPECT_EQ(config.GetCCMin(0, 0), 0.0f);
    EXPECT_EQ(config.GetCCMax(0, 0), 1.0f);
    // A missing controller or channel attribute is stored as -1, and that value is then part of
    // the key used for the lookup.
    EXPECT_EQ(config.GetParamIdForCC(-1, 4), 6);
    EXPECT_TRUE(config.IsCCEditable(-1, 4));
    EXPECT_EQ(config.GetParamIdForCC(9, -1), 7);
    // When rpn and nrpn are both present, the NRPN number wins and no RPN entry is made.
    ASSERT_TRUE(config.GetParamIdForNRPN(6, 1, paramId));
    EXPECT_EQ(paramId, 8);
    EXPECT_FALSE(config.GetParamIdForRPN(5, 1, paramId));
    // The map is checked directly as well, because the getter's -1 alone would not show whether a
    // slot for 130 had been created.
    EXPECT_EQ(config.GetCCAssignments().count(130), 0u);
    EXPECT_EQ(config.GetParamIdForCC(130, 0), -1);
    EXPECT_TRUE(log.Contains("CC 130 is out of range"));
    EXPECT_TRUE(log.Contains("channel 16 is out of range"));
    EXPECT_EQ(config.GetAssignmentInfo(11, 0).takeover, kTakeoverScale);
    EXPECT_TRUE(config.GetAssignmentInfo(11, 0).ignore);

    // Written back: the min of 0.5 as its step 64/127, the slot without controller and the
    // assignment without channel left out.
    const std::string written = Write(config, false);
    // 0.5 is 63.5 steps of 1/127, which rounds up to 64 and prints as 0.503937.
    EXPECT_NE(
        written.find(R"(<assignment controller="5" paramid="5" min="0.503937" channel="0"/>)"),
        std::string::npos)
        << written;
    EXPECT_EQ(written.find(R"(paramid="6")"), std::string::npos);
    EXPECT_EQ(written.find(R"(paramid="7")"), std::string::npos);
}

TEST(MidiConfigXmlTest, ParameterNamesNeedAResolver)
{
    const std::string text = R"(<rootnode><midiconfig name="A">
        <assignment controller="1" param="Cutoff" channel="0"/>
        <assignment controller="2" param="Nothing" channel="0"/>
        <assignment controller="3" param="Cutoff" paramid="4" channel="0"/>
    </midiconfig></rootnode>)";
    Kestavo::TestSupport::LogCapture log;
    // Without a resolver the named assignment is dropped, but its configuration is still returned,
    // so index 0 is valid.
    EXPECT_FALSE(Read(text)[0].HasCCAssignment(1, 0));
    EXPECT_TRUE(log.Contains("Can't use a param name in that context"));

    // The resolver reports an unknown name as -1, which makes the reader skip that assignment.
    const auto configs =
        Read(text, [](const std::string& name) { return name == "Cutoff" ? 17 : -1; });
    EXPECT_EQ(configs[0].GetParamIdForCC(1, 0), 17);
    EXPECT_FALSE(configs[0].HasCCAssignment(2, 0));
    EXPECT_TRUE(log.Contains("Can't load param name Nothing"));
    // Giving both attributes is refused even though "Cutoff" would resolve to 17.
    EXPECT_FALSE(configs[0].HasCCAssignment(3, 0));
    EXPECT_TRUE(log.Contains("Can't have both 'param' and 'paramid' attributes."));
}

// Unlike the factory flag, a bad onlyifchanged value is not read as false: the exception leaves
// Read, and no configuration is returned.
TEST(MidiConfigXmlTest, InvalidBooleanTextFailsTheDocument)
{
    EXPECT_THROW(Read(R"(<rootnode><midiconfig name="A">
        <assignment controller="1" paramid="1" channel="0" onlyifchanged="yes"/>
    </midiconfig></rootnode>)"),
                 CException);
}

TEST(MidiConfigXmlTest, LayoutModeWritesEditableSlotsAndRpnEntries)
{
    MidiAssignmentConfig config;
    config.SetName("Pad");
    config.mFactory = true;
    // Parameter -1 makes an empty slot. It is printed in layout mode because it is editable, while
    // controller 21 below has a parameter but is not editable and is left out.
    config.AddCCAssignment(20, 1, -1, false, false);
    config.SetCCEditable(20, 1, true);
    config.AddCCAssignment(21, 1, 3, false, false);
    config.AddRPNAssignment(300, 2, 4, false, true);
    config.SetRPNEditable(300, 2, true, true);
    // RPN and NRPN limits use 14-bit steps: 0.5 is 8191.5 of 16383, rounded to 8192, which prints
    // as 0.500031. A 7-bit controller would give 0.503937.
    config.SetRPNMinMax(300, 2, 0.0f, 0.5f, true);

    EXPECT_EQ(Write(config, true), R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<midiconfig name="Pad" factory="1">
		<assignment controller="20" paramid="-1" channel="1" editable="1"/>
		<assignment nrpn="300" paramid="4" max="0.500031" channel="2" editable="1"/>
	</midiconfig>
</rootnode>

)");
}
} // namespace
