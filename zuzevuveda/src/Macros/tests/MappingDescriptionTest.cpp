// The mapping description vocabulary: destinations, conditional targets and envelopes, the
// per-instrument tables, instrument elements and default macros.

#include "MappingTestSupport.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::MappingTest;
using Kestavo::TestSupport::LogCapture;

namespace
{
// Feeds small XML descriptions to the loader's static functions and compares the filled
// structures, the results and the error texts. Most tests go through LoadDescription, which parses
// the text, loads it and packs the outcome into a Loaded value; the tests of single targets,
// instrument rows and default macros call the loader directly. Parameterized suites build their
// XML from short attribute strings, with Steps producing numbered envelope attributes. Tests that
// expect a successful load check the error first, because the lists are only worth reading after a
// load that did not throw.
constexpr const char* kBadFor = "[XML] Mapping : For Node bad formed (from and to are mandatory)";

// The outcome of one load. After an exception result keeps its false, so a false result with an
// empty error means that the load finished and found no destination.
struct Loaded
{
    DestinationList destinations;
    ParamMappingInstrumentData data;
    bool result = false;
    std::string error; // empty when the load did not throw
};

// Catches std::exception so that one helper serves both the tests that expect success and those
// that compare the message.
Loaded LoadDescription(const std::string& xml)
{
    Loaded loaded;
    const Xml document(xml);
    try
    {
        loaded.result = ParamMappingInstrumentData::LoadDefaultParams(
            document.Root(), loaded.destinations, loaded.data);
    }
    catch (const std::exception& error)
    {
        loaded.error = MessageOf(error);
    }
    return loaded;
}

// Builds attribute text for consecutive steps: Steps(2, 3) gives env_step3 and env_step4. Each
// entry starts with a space, so the result can follow another attribute directly, and a start
// above 1 lets a row leave a gap.
std::string Steps(size_t count, size_t first = 1)
{
    std::string text;
    for (size_t k = first; k < first + count; ++k)
    {
        text += " env_step" + std::to_string(k) + "=\"0.5\"";
    }
    return text;
}

TEST(MappingDescriptionTest, ForWithoutBoundFailsInsideADestAndIsSkippedAtTopLevel)
{
    {
        // The inner scope ends this capture before the next one starts, so the count below covers
        // only the top-level load.
        LogCapture capture;
        const Loaded inside = LoadDescription(
            R"(<e><dest name="A"><for from="1"><condition if="1" param="B"/></for></dest></e>)");
        EXPECT_EQ(inside.error, kBadFor);
    }
    LogCapture capture;
    // Here the broken loop costs only its own content. The destination beside it is still loaded,
    // which makes the result true.
    const Loaded top = LoadDescription(R"(<e><dest name="A"/><for to="3">
        <display param="X" display_name="Y" cond_param="Z" cond_discrete_value="0"/></for></e>)");
    EXPECT_EQ(top.error, "");
    EXPECT_TRUE(top.result);
    // Both walks over the top-level loops (displays, then bipolar names) report it.
    EXPECT_EQ(capture.Count(kBadFor), 2u);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error, kBadFor));
}

struct ForCase
{
    const char* loop; // attributes of the `for` element
    // The expected if_name of each expanded condition in loop order; empty when the loop runs no
    // step.
    std::vector<std::string> conditions;
};

class ForRangeTest : public ::testing::TestWithParam<ForCase>
{
};

TEST_P(ForRangeTest, ExpandsConditionsWithTheirIndexes)
{
    const ForCase& row = GetParam();
    // The condition holds both placeholders, so each step shows what replaced IDX2 and what
    // replaced IDX. The value attribute gives the condition a test, which a name other than "1"
    // needs to be accepted.
    const Loaded loaded =
        LoadDescription(std::string(R"(<e><dest name="A"><for )") + row.loop +
                        R"(><condition if="Osc IDX2 Level IDX" param="P" value="0.5"/>
                               </for></dest></e>)");
    // Stops the test on a failed load, before at(0) would throw on an empty destination list.
    ASSERT_EQ(loaded.error, "");
    std::vector<std::string> found;
    for (const ConditionalTarget& target : loaded.destinations.at(0).targets)
    {
        found.push_back(target.if_name);
    }
    EXPECT_EQ(found, row.conditions);
}

// A range that runs downwards expands to nothing, and equal bounds give one step. idx2 is an
// expression over the loop index: IDX*2+1 at index 3 gives 7. Fractions are cut towards zero, so
// 2.9 becomes 2 and -2.9 becomes -2.
INSTANTIATE_TEST_SUITE_P(
    Rows, ForRangeTest,
    ::testing::Values(ForCase{R"(from="3" to="1")", {}},
                      ForCase{R"(from="2" to="2" idx2="IDX")", {"Osc 2 Level 2"}},
                      ForCase{R"(from="3" to="3" idx2="IDX*2+1")", {"Osc 7 Level 3"}},
                      ForCase{R"(from="3" to="3" idx2="2.9")", {"Osc 2 Level 3"}},
                      ForCase{R"(from="3" to="3" idx2="-2.9")", {"Osc -2 Level 3"}},
                      // Without idx2 "IDX2" stays and its leading "IDX" is replaced.
                      ForCase{R"(from="1" to="3")",
                              {"Osc 12 Level 1", "Osc 22 Level 2", "Osc 32 Level 3"}}));

TEST(MappingDescriptionTest, BadIdx2AndHugeRangesAreRefused)
{
    // "IDX 2" turns into two numbers with no operator between them, which the expression parser
    // refuses.
    const Loaded expression = LoadDescription(
        R"(<e><dest name="A"><for from="1" to="2" idx2="IDX 2"><condition if="1" param="B"/>
        </for></dest></e>)");
    EXPECT_NE(expression.error.find("Unknown character or missing operator"), std::string::npos)
        << expression.error;
    // The range has 4294967296 steps, a count that does not fit in 32 bits. It must still be
    // recognised as too long before anything is expanded.
    const Loaded huge = LoadDescription(
        R"(<e><dest name="A"><for from="-2147483648" to="2147483647"><condition if="1"
        param="B"/></for></dest></e>)");
    EXPECT_NE(huge.error.find("longer than 4096 steps"), std::string::npos) << huge.error;
    // The bounds are parsed even though this loop has no children to expand.
    const Loaded number = LoadDescription(R"(<e><dest name="A"><for from="x" to="2"/></dest></e>)");
    EXPECT_EQ(number.error, "invalid stoi argument");
    const Loaded range =
        LoadDescription(R"(<e><dest name="A"><for from="1" to="99999999999"/></dest></e>)");
    EXPECT_EQ(range.error, "stoi argument out of range");
}

struct StepCase
{
    std::string destination; // attributes beside name
    std::string condition;   // attributes of one condition child, or empty
    // Expected only when the load succeeds; rows that fail leave it at 0.
    size_t steps;            // of the destination
    bool fails;
};

class EnvelopeStepTest : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(EnvelopeStepTest, ThirtyOneStepsFitAndThirtyTwoDoNot)
{
    const StepCase& row = GetParam();
    // The attribute strings go straight after the name, which works because Steps starts each
    // entry with a space.
    std::string xml = "<e><dest name=\"A\"" + row.destination + ">";
    if (!row.condition.empty())
    {
        xml += "<condition if=\"1\" param=\"B\"" + row.condition + "/>";
    }
    xml += "</dest></e>";
    const Loaded loaded = LoadDescription(xml);
    if (row.fails)
    {
        EXPECT_EQ(loaded.error, "Does not support more than 31 steps (e.g 32 points) on "
                                "envelopes - you must modify both gui-macro.xml and "
                                "macro-internal-params.xml");
        return;
    }
    ASSERT_EQ(loaded.error, "");
    // Counts the destination's own steps only: with 20 here and 11 on the condition the list still
    // holds 20, although the limit is checked against 31.
    EXPECT_EQ(loaded.destinations.at(0).envelope.steps.size(), row.steps);
}

// The limit is tried from both sides, alone with 31 and 32 steps and combined with 20 + 11 and 20
// + 12. In the third row step 2 is missing, so reading ends after step 1 and step 3 is ignored.
INSTANTIATE_TEST_SUITE_P(Rows, EnvelopeStepTest,
                         ::testing::Values(StepCase{Steps(31), "", 31, false},
                                           StepCase{Steps(32), "", 0, true},
                                           // Numbering must be contiguous.
                                           StepCase{Steps(1) + Steps(1, 3), "", 1, false},
                                           // A condition's steps add to its destination's.
                                           StepCase{Steps(20), Steps(12), 0, true},
                                           StepCase{Steps(20), Steps(11), 20, false}));

struct TargetCase
{
    const char* attributes;
    // The loop index that replaces IDX; the rows without a placeholder pass -1.
    int32_t idx;
    bool accepted;
    // Compared only for accepted targets, so refused rows leave it empty.
    const char* ifName;
};

class ConditionalTargetTest : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P(ConditionalTargetTest, AcceptsUsableTargets)
{
    const TargetCase& row = GetParam();
    const Xml element(std::string("<condition ") + row.attributes + "/>");
    ConditionalTarget target;
    EXPECT_EQ(
        ParamMappingInstrumentData::LoadConditionalTarget(element.Root(), target, row.idx, -1),
        row.accepted);
    if (row.accepted)
    {
        EXPECT_EQ(target.if_name, row.ifName);
    }
}

// The name "1" needs no test, while any other name needs at least one, and sample_active counts as
// one whatever its text. The whole name is compared, so "11" is refused. IDX is replaced before
// this check: the same element is accepted at index 1, where it reads "1", and refused at index 2.
// A target without an if attribute is refused even when it has a value.
INSTANTIATE_TEST_SUITE_P(
    Rows, ConditionalTargetTest,
    ::testing::Values(TargetCase{R"(if="1" param="X")", -1, true, "1"},
                      TargetCase{R"(if="Cutoff" param="X")", -1, false, ""},
                      TargetCase{R"(if="11" param="X")", -1, false, ""},
                      TargetCase{R"(if="IDX" param="X")", 1, true, "1"},
                      TargetCase{R"(if="IDX" param="X")", 2, false, ""},
                      TargetCase{R"(param="X" value="1")", -1, false, ""},
                      TargetCase{R"(if="A" param="X" sample_active="whatever")", -1, true, "A"}));

TEST(MappingDescriptionTest, ConditionalTargetKeepsOnlyTheFirstTestOfEachParameter)
{
    // Gives several tests for the same parameter at once, to show which of them survive.
    const Xml element(R"(<condition if="A" param="X" discrete_value="2" value="0.5" and_if="B"
        and_value="0.1" and_less_than="0.9" and2_if="C" and2_value="0.25" display_name="Shown"
        else_param="Y IDX2"/>)");
    ConditionalTarget target;
    ASSERT_TRUE(ParamMappingInstrumentData::LoadConditionalTarget(element.Root(), target, 3, 7));
    // discrete_value wins over value for the first parameter, and value stays at -1, its mark for
    // not given.
    EXPECT_EQ(target.discrete_value, 2.0f);
    EXPECT_EQ(target.value, -1.0f);
    EXPECT_EQ(target.and_value, 0.1f); // every second-parameter test given is stored
    EXPECT_EQ(target.and_less_than, 0.9f);
    EXPECT_EQ(target.and2_value, 0.25f);
    // The second index, 7, replaces IDX2 as a whole; the loop index 3 does not get into the name.
    EXPECT_EQ(target.else_param, "Y 7");
    EXPECT_EQ(target.else_display_name, "Shown"); // taken from display_name

    // and2_if is read only when and_if is present. Here it is missing, so the third test keeps its
    // defaults, an empty name and -1, while the target itself is still accepted.
    const Xml orphan(R"(<condition if="1" param="X" and2_if="C" and2_value="0.25"/>)");
    ConditionalTarget unread;
    ASSERT_TRUE(ParamMappingInstrumentData::LoadConditionalTarget(orphan.Root(), unread, -1, -1));
    EXPECT_EQ(unread.and2_if, "");
    EXPECT_EQ(unread.and2_value, -1.0f);
    EXPECT_EQ(unread.else_display_name, "");
}

TEST(MappingDescriptionTest, DestinationTargetsComeInOrderWithInheritedEnvelopes)
{
    // The destination's own if and param form the first target, followed by the conditions in file
    // order. A condition takes over each envelope bound it does not set: First gets min 0.1, while
    // Second sets min 0.3 and inherits max 0.9. Layouts go to a list of their own and do not count
    // as targets.
    const Loaded loaded =
        LoadDescription(R"(<e><dest name="A" if="1" param="Own" min="0.1" max="0.9">
        <condition if="1" param="First"/>
        <condition if="1" param="Second" min="0.3"/>
        <layout name="Keyboard" param="B"/></dest></e>)");
    ASSERT_EQ(loaded.error, "");
    const MappingDestination& d = loaded.destinations.at(0);
    ASSERT_EQ(d.targets.size(), 3u);
    EXPECT_EQ(d.targets[0].param, "Own");
    EXPECT_EQ(d.targets[1].param, "First");
    EXPECT_EQ(d.targets[1].envelope.min, "0.1");
    EXPECT_EQ(d.targets[2].envelope.min, "0.3");
    EXPECT_EQ(d.targets[2].envelope.max, "0.9");
    ASSERT_EQ(d.layouts.size(), 1u);
    EXPECT_EQ(d.layouts[0].param, "B");

    // Missing required attributes end the load with an exception; the element is not skipped.
    EXPECT_EQ(LoadDescription(R"(<e><dest name="A"><layout name="K"/></dest></e>)").error,
              "Attribute (param) required not defined");
    EXPECT_EQ(LoadDescription(R"(<e><dest selectable="1"/></e>)").error,
              "Attribute (name) required not defined");
}

struct OrderCase
{
    const char* xml;
    // Whether the ordering message is expected.
    bool fails;
};

class DiscreteOrderTest : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(DiscreteOrderTest, StepsComeBeforeContinuousDestinations)
{
    // The comparison gives true only for this exact message, which is then matched with the row's
    // flag; the real text is printed when they differ.
    const Loaded loaded = LoadDescription(GetParam().xml);
    EXPECT_EQ(loaded.error == "[Mapping] Cannot define a discrete parameter after a continuous "
                              "parameter on mapping",
              GetParam().fails)
        << loaded.error;
}

// A destination with env_step1 counts as discrete and one without steps as continuous. Two
// discrete ones before C are accepted, while C before A is refused. An entry with an empty name
// does not count as a continuous one, so a discrete destination may follow it.
INSTANTIATE_TEST_SUITE_P(
    Rows, DiscreteOrderTest,
    ::testing::Values(OrderCase{R"(<e><dest name="A" env_step1="0"/><dest name="B" env_step1="1"/>
                  <dest name="C"/></e>)",
                                false},
                      OrderCase{R"(<e><dest name="C"/><dest name="A" env_step1="0"/></e>)", true},
                      OrderCase{R"(<e><dest name=""/><dest name="A" env_step1="0"/></e>)", false}));

TEST(MappingDescriptionTest, TablesComeFromTheirElementsAndTheDestinations)
{
    // Some entries are incomplete on purpose: P3 has no display_name, Skipped has cond_param
    // without cond_discrete_value, and the first link has no linked_value. None of them may reach
    // the tables.
    const Loaded loaded = LoadDescription(R"(<e>
        <display param="P1" display_name="One"/>
        <display param="P2" display_name="Two" cond_param="Mode" cond_discrete_value="3"/>
        <display param="P3"/>
        <for from="1" to="2">
            <display param="OscIDX" display_name="Osc" cond_param="SelIDX" cond_discrete_value="1"/>
            <display param="Skipped" display_name="S" cond_param="C"/>
            <bipolar name="PanIDX"/>
        </for>
        <bipolar name="Pitch"/>
        <link name="A" linked_param="B"/>
        <link name="A" linked_param="B" linked_value="0.5" linked_if_value="1"
              linked_param2="C" linked_if_value2="0"/>
        <names name="N" display_param_name="NName"/>
        <dest name="D" display_name="Dee" display_param_name="DName">
            <condition if="1" param="T" display_name="Tee" else_param="E"/>
        </dest></e>)");
    ASSERT_EQ(loaded.error, "");
    const ParamMappingInstrumentData& data = loaded.data;
    // P1 and P2, Osc1 and Osc2 from the loop, then T, E and D from the destination.
    ASSERT_EQ(data.displays.size(), 7u);
    EXPECT_EQ(data.displays[0].cond_discrete_value, 0); // no condition given
    EXPECT_EQ(data.displays[1].cond_discrete_value, 3);
    EXPECT_EQ(data.displays[2].param, "Osc1");
    EXPECT_EQ(data.displays[2].cond_param, "Sel1");
    EXPECT_EQ(data.displays[3].param, "Osc2");
    // Derived entries last, target before destination, with -1.
    EXPECT_EQ(data.displays[4].param, "T");
    // The else_param gets an entry of its own under the display name of its condition.
    EXPECT_EQ(data.displays[5].param, "E");
    EXPECT_EQ(data.displays[5].display_name, "Tee");
    EXPECT_EQ(data.displays[6].param, "D");
    EXPECT_EQ(data.displays[6].cond_discrete_value, -1);
    // N comes from the names element and the second entry from the destination, which has a
    // display_param_name.
    ASSERT_EQ(data.names.size(), 2u);
    EXPECT_EQ(data.names[1].display_param_name, "DName");
    // Direct elements come before those from loops, whatever the file order: Pitch stands after
    // the loop in the XML but first here.
    EXPECT_EQ(data.bipolar, (std::vector<std::string>{"Pitch", "Pan1", "Pan2"}));
    ASSERT_EQ(data.links.size(), 1u); // the first lacks linked_value
    EXPECT_EQ(data.links[0].linked_if_value, 1.0f);
    EXPECT_EQ(data.links[0].linked_param2, ""); // no linked_value2: the second pair is not read
    EXPECT_EQ(data.links[0].linked_if_value2, -1.0f);
}

TEST(MappingDescriptionTest, WithoutDestinationsTheTablesAreStillRefilled)
{
    const Xml element(R"(<e><bipolar name="New"/></e>)");
    // Starts with leftovers in the destinations, bipolar names and links, so the test shows that a
    // load replaces old content and does not append to it.
    DestinationList destinations(1);
    ParamMappingInstrumentData data;
    data.bipolar = {"Old"};
    data.links.resize(2);
    // False only tells that no destination was found; the bipolar names are read all the same.
    EXPECT_FALSE(ParamMappingInstrumentData::LoadDefaultParams(element.Root(), destinations, data));
    EXPECT_TRUE(destinations.empty());
    EXPECT_TRUE(data.links.empty());
    EXPECT_EQ(data.bipolar, std::vector<std::string>{"New"});
}

TEST(MappingDescriptionTest, InstrumentsFillTheirRows)
{
    const Xml element(R"(<param>
        <instrument name="Veltrane"><dest name="A"/>
            <defaultmappingmacro name="x">
                <macro name="One"><dest name="M1"/><bipolar name="OnlyInScratch"/></macro>
                <macro name="Two" display_param_name="TwoName"/>
                <macro><dest name="M3"/></macro>
            </defaultmappingmacro>
        </instrument>
        <instrument name="Calvenor 2"/>
        <instrument name="Unread"><dest name="B"/></instrument></param>)");
    std::vector<DestinationList> destinations;
    DefaultMacroTable macros;
    std::vector<ParamMappingInstrumentData> data;
    EXPECT_TRUE(
        ParamMappingInstrumentData::LoadInstruments(element.Root(), destinations, macros, data));
    // The table has its full size however few instruments the element lists, so a row can be
    // indexed by instrument number.
    ASSERT_EQ(destinations.size(), kInstrumentTableSize);
    ASSERT_EQ(destinations[12].size(), 1u);
    // The third macro has no name and still counts, as does Two, which has no destinations.
    ASSERT_EQ(macros[12].size(), 3u);
    EXPECT_EQ(macros[12][0].name, "One");
    EXPECT_EQ(macros[12][1].display_param_name, "TwoName");
    EXPECT_TRUE(macros[12][1].destinations.empty());
    EXPECT_EQ(macros[12][2].destinations.at(0).name, "M3");
    EXPECT_TRUE(data[12].bipolar.empty()); // default macros use a scratch table here

    LogCapture capture;
    const Xml unknown(R"(<param><instrument name="Nobody"><dest name="A"/></instrument></param>)");
    // An unknown instrument is logged and gives false, without an exception.
    EXPECT_FALSE(
        ParamMappingInstrumentData::LoadInstruments(unknown.Root(), destinations, macros, data));
    EXPECT_TRUE(capture.Contains("[XML] Mapping : bad instrument name found : Nobody"));
    const Xml empty(R"(<param><instrument name="Veltrane"/></param>)");
    // A known instrument with no destinations also gives false. The log shows its full name,
    // Veltrane V, and not the attribute's text.
    EXPECT_FALSE(
        ParamMappingInstrumentData::LoadInstruments(empty.Root(), destinations, macros, data));
    EXPECT_TRUE(capture.Contains("[XML] Mapping : instrument Veltrane V not found."));
    const Xml unnamed(R"(<param><instrument/></param>)");
    // A missing name attribute is an error of the file itself, so it throws where the two cases
    // above only return false.
    EXPECT_THROW(
        ParamMappingInstrumentData::LoadInstruments(unnamed.Root(), destinations, macros, data),
        CException);
}

TEST(MappingDescriptionTest, DefaultMacrosOutsideTheInstrumentTableAreRefused)
{
    const Xml element(R"(<defaultmappingmacro name="x"><macro name="A"/></defaultmappingmacro>)");
    DefaultMacroTable macros;
    std::vector<ParamMappingInstrumentData> data;
    // 105 is the first row refused and 104, used below, the last one accepted.
    EXPECT_THROW(ParamMappingInstrumentData::LoadDefaultMacros(element.Root(), macros, data, 105),
                 CException);
    // A null element means there is nothing to read: the call succeeds and leaves the row empty.
    EXPECT_TRUE(ParamMappingInstrumentData::LoadDefaultMacros(nullptr, macros, data, 104));
    EXPECT_TRUE(macros[104].empty());
}
} // namespace
