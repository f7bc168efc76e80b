/*
 * Writes small XML descriptions to a temporary folder, loads them with ContentLoader and checks
 * the parameter set, the load state or the logged error that results. The fixture carries the
 * shared state: Load writes the text and calls LoadPath, which draws a fresh instrument id, and
 * Set, Named and VstNames then read back the set stored under that id. The processor registry is
 * shared by the whole process and the load state is remembered per path, so a primary load first
 * empties the registry, and tests that load several texts give each its own file name.
 * Parameterised suites on the same fixture cover versions, refused values, malformed documents and
 * host flags.
 */
#include "KestavoProcessor/description/ContentLoader.h"

#include "LogCapture.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"
#include "ScopedLocale.h"
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;

// A primary description around the given sections, with the controller parameters a primary
// description must declare.
std::string Description(const std::string& vst, const std::string& internal = {},
                        const std::string& rootAttributes = R"(version="1.0.0")",
                        const std::string& definitions = {})
{
    // The caller's parameters come before the two controller parameters, so they take the host ids
    // from 0 and tests can count on their positions. The definitions stand ahead of both sections,
    // where constants, item lists and mapping tables are expected by the tests that use them.
    return "<rootnode " + rootAttributes + ">\n" +
           R"(<processor instance="engine" libname="engine" libpath="." libpath64="."/>)" + "\n" +
           definitions + "\n<vst>\n" + vst + "\n" +
           R"(<param name="VST3_CtrlAllNotesOff" midicc="1"/>
              <param name="VST3_CtrlAllSoundsOff" midicc="1"/>)" +
           "\n</vst>\n<internal>\n" + internal + "\n</internal>\n</rootnode>\n";
}

// Base of every suite here. Its helpers describe the latest load only: a second Load in the same
// test moves Set, Named and VstNames to the new instrument id.
class ContentLoaderTest : public ::testing::Test
{
protected:
    // LoadPath does not empty the registry, so a test that calls it first would otherwise start
    // with the processors of the test before it, and a processor name registered twice is an
    // error.
    void SetUp() override { ProcessorDescriptors::ReleaseInstance(); }

    // Writes the text as a description and loads it with a fresh instrument id.
    int Load(const std::string& xml, bool primary = true, const std::string& name = "desc.xml")
    {
        // The path is kept because the expected error texts quote it, and because some tests load
        // the same path again or ask for its state.
        mPath = mFolder.Write(name, xml);
        if (primary)
        {
            // Each primary description registers its processor again.
            ProcessorDescriptors::ReleaseInstance();
        }
        // A secondary load arrives here with the registry untouched, so the processors of the
        // primary description loaded before it are still registered.
        return LoadPath(mPath, primary);
    }

    // Loads a path without writing the file or emptying the registry. Tests use it directly when
    // the file is absent, or when a repeated load must find whatever is now on disk.
    int LoadPath(const std::string& path, bool primary = true)
    {
        // The counter is shared by all tests of the process, so no two calls get the same id and a
        // set left by an earlier load cannot be mistaken for the new one.
        static std::atomic<int32_t> nextId{1000};
        mId = nextId++;
        // The host is read at this point, so a test that needs a particular one must set mHost
        // before it loads.
        ContentLoader loader(mId, primary, mHost);
        return loader.Load(path);
    }

    // The reference belongs to the id of the moment. Fetch it again after another load.
    const InstrumentParamDesc& Set() const { return InstrumentParamDescArray::Find(mId); }

    const ParameterDescriptors& Named(const std::string& name) const
    {
        // An unknown name is recorded as a failure, but the test goes on with the default
        // descriptor, since a reference must be returned and an empty id cannot be dereferenced.
        // The checks that follow may then fail as well, so the first message is the one to read.
        const auto id = Set().GetValueIndexByName(name);
        EXPECT_TRUE(id) << name;
        return id ? Set().GetDescriptor(*id) : Set().GetDefaultDescriptor();
    }

    // Names of the first host-exposed parameters in id order. Fewer than count come back when the
    // set is smaller, which shows up as a mismatch in the comparison and not as a read past the
    // end.
    std::vector<std::string> VstNames(size_t count) const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < count && i < Set().GetVstParamCount(); ++i)
        {
            // Host parameters are numbered from 0 without gaps, so the loop index serves directly
            // as the id.
            names.push_back(Set().GetDescriptor(static_cast<uint32_t>(i)).name);
        }
        return names;
    }

    TestSupport::TempFolder mFolder;
    TestSupport::LogCapture mLog;
    std::string mPath;
    // 0 until the first load; LoadPath hands out ids from 1000.
    int32_t mId = 0;
    HostType mHost = HostType::Unknown; // the host the loader is told about
};

TEST_F(ContentLoaderTest, BlocksStampOutNumberedCopiesInDocumentOrder)
{
    // The outer block repeats whole, its nested block included, before the next copy starts: all
    // of Osc1 precedes Osc2. Env has no nbblock, so it appears once per copy and gets no number.
    ASSERT_EQ(Load(Description(R"(
        <block name="Osc" nbblock="2">
            <param name="Wave"/>
            <block name="Env" display_name="Envelope">
                <param name="Attack"/>
            </block>
        </block>)")),
              kLoaded)
        << mLog.Dump();
    EXPECT_EQ(VstNames(4), (std::vector<std::string>{"Osc1_Wave", "Osc1_Env_Attack", "Osc2_Wave",
                                                     "Osc2_Env_Attack"}));
    const ParameterDescriptors& attack = Named("Osc1_Env_Attack");
    // The display name is joined with spaces and takes the block's display_name, while the
    // parameter name is joined with underscores and keeps the block's name, hence "Osc1 Envelope
    // Attack" beside Osc1_Env_Attack.
    EXPECT_EQ(attack.display_name, "Osc1 Envelope Attack");
    EXPECT_EQ(attack.parent_group_name, "Osc1");
    EXPECT_EQ(attack.group_name, "Envelope");
    EXPECT_EQ(attack.processor_paramname, "Osc1_Env_Attack");
    EXPECT_EQ(Named("Osc2_Wave").display_name, "Osc2 Wave");
    // The outermost block supplies the parent group and the nested one the group. Wave sits
    // directly in Osc, so its group stays empty.
    EXPECT_EQ(Named("Osc2_Wave").group_name, "");
}

TEST_F(ContentLoaderTest, BlockNamingRules)
{
    // An unnamed block adds only its number when nbblock is given (Filter_1_Cutoff) and nothing
    // when it is not (Filter_Res). block2_name renames the second copy by position, not the copy
    // numbered 2: with firstblock 0 the three copies are V0, Mid and V2. An nbblock of 0 yields
    // nothing, and 2.9 is cut to 2.
    ASSERT_EQ(Load(Description(R"(
        <block name="Filter">
            <block name="" group_name="Main" nbblock="2"><param name="Cutoff"/></block>
            <block name="" group_name="Single"><param name="Res"/></block>
        </block>
        <block name="Osc" nbblock="2" underscore="0"><param name="Wave"/></block>
        <block name="V" nbblock="3" firstblock="0" block2_name="Mid"><param name="Gain"/></block>
        <block name="Skip" nbblock="0"><param name="Never"/></block>
        <block name="T" nbblock="2.9"><param name="X" display_name="IDX_T of 2"/></block>)")),
              kLoaded)
        << mLog.Dump();
    // The blocks give 2 + 1 + 2 + 3 + 0 + 2 = 10 parameters, so the eleventh name is the first
    // controller parameter. That proves the Skip block left no parameter behind.
    EXPECT_EQ(VstNames(11),
              (std::vector<std::string>{"Filter_1_Cutoff", "Filter_2_Cutoff", "Filter_Res",
                                        "Osc1Wave", "Osc2Wave", "V0_Gain", "Mid_Gain", "V2_Gain",
                                        "T1_X", "T2_X", "VST3_CtrlAllNotesOff"}));
    // underscore="0" affects only the parameter name; the display name still gets its space.
    EXPECT_EQ(Named("Osc2Wave").display_name, "Osc2 Wave");
    // IDX_T in a display name becomes the number of the current copy of block T, so "IDX_T of 2"
    // reads "2 of 2" in the second copy, after the block's own "T2".
    EXPECT_EQ(Named("T2_X").display_name, "T2 2 of 2");
    EXPECT_FALSE(Set().GetValueIndexByName("Skip_Never"));
}

TEST_F(ContentLoaderTest, AutomatableAfterNonAutomatableIsRefused)
{
    // Being a meter value is enough to make the first parameter non-automatable, and a parameter
    // is automatable unless it says otherwise, so Late breaks the order without any attribute of
    // its own.
    EXPECT_EQ(Load(Description(R"(<param name="Meter" ismetervalue="1"/><param name="Late"/>)")),
              kLoadFailed);
    EXPECT_TRUE(mLog.Contains("description", LogLevel::Error,
                              "Parameter Late can't be automatable because the previous "
                              "parameter  is non automatable."))
        << mLog.Dump();
}

TEST_F(ContentLoaderTest, InternalOrderIsFreeAndIdsStartAtZero)
{
    // Even a zero vstnoflag is refused in the internal section.
    ASSERT_EQ(Load(Description(R"(<param name="First"/>)",
                               R"(<param name="A" vstnoflag="0" transmittedtoprocessor="0"
                                         savedinstate="0"/>
                                  <param name="B" transmittedtoprocessor="0"/>)")),
              kLoadFailed);
    EXPECT_TRUE(mLog.Contains("Internal parameter A can't have vst flags.")) << mLog.Dump();

    // B goes to the processor and follows A, which does not; the order of internal parameters is
    // therefore not checked as it is for host parameters. The other file name is needed because
    // the failure above is remembered for the first path.
    ASSERT_EQ(Load(Description(R"(<param name="First"/>)",
                               R"(<param name="A" transmittedtoprocessor="0"/>
                                  <param name="B"/>)"),
                   true, "second.xml"),
              kLoaded)
        << mLog.Dump();
    EXPECT_EQ(Set().GetValueIndexByName("First"), 0u);
    // Internal ids have the top bit set and count up from there, so they can never meet the host
    // ids, which start at 0 in the same set.
    EXPECT_EQ(Set().GetValueIndexByName("A"), 0x80000000u);
    EXPECT_EQ(Set().GetValueIndexByName("B"), 0x80000001u);
}

struct VersionCase
{
    const char* mVersion;
    int mState;
    // The text expected after the path in the logged error; not looked at for a row that loads.
    const char* mMessage;
};

// The case as ctest and failure messages name it.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << "version " << c.mVersion;
}

class ContentLoaderVersionTest : public ContentLoaderTest,
                                 public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(ContentLoaderVersionTest, VersionNumbersStayBelow128)
{
    const VersionCase& row = GetParam();
    // The version attribute replaces the default root attributes altogether, and both sections
    // stay empty apart from the controller parameters, so the version is the only thing that
    // varies between rows.
    EXPECT_EQ(Load(Description("", "", std::string("version=\"") + row.mVersion + "\"")),
              row.mState);
    if (row.mState == kLoaded)
    {
        // The expected numbers are fixed because only one row loads. Another accepted version
        // would need its own expected value in the row.
        EXPECT_EQ(Set().GetDescriptionVersion(), (std::array<uint8_t, 3>{127, 127, 127}));
    }
    else
    {
        EXPECT_TRUE(mLog.Contains("description", LogLevel::Error,
                                  "[XML] Error on parse file " + mPath + " : " + row.mMessage))
            << mLog.Dump();
    }
}

// 127 is the largest part accepted and 128 the first refused, tried in each of the three places. A
// sign or trailing letter makes a part "not a decimal number", whereas 99999999999, which no
// 32-bit integer holds, is still reported as a number that is too large.
INSTANTIATE_TEST_SUITE_P(
    Versions, ContentLoaderVersionTest,
    ::testing::ValuesIn(std::vector<VersionCase>{
        {"127.127.127", kLoaded, ""},
        {"128.0.0", kLoadFailed, "Version major should be inferior to 127"},
        {"1.128.0", kLoadFailed, "Version minor should be inferior to 127"},
        {"1.0.128", kLoadFailed, "Version bugfix should be inferior to 127"},
        {"1.0", kLoadFailed, "Version without 2 . : 1.0"},
        {"-1.-2.-3", kLoadFailed, "Version with a part that is not a decimal number : -1.-2.-3"},
        {"1.0.0x", kLoadFailed, "Version with a part that is not a decimal number : 1.0.0x"},
        {"1.0.99999999999", kLoadFailed, "Version bugfix should be inferior to 127"},
    }));

TEST_F(ContentLoaderTest, MidiHelpersFollowTheReservedParameters)
{
    // 98 declared plus the two controller parameters: 100 host-exposed parameters.
    ASSERT_EQ(Load(Description(R"(<block name="P" nbblock="98"><param name=""/></block>)")),
              kLoaded)
        << mLog.Dump();
    // The 94 reserved parameters follow the 100 declared ones, so the helpers start at 100 + 94 =
    // 194.
    EXPECT_EQ(Set().GetFirstMIDICCHelperVstIndex(), 194u);
    // The helpers number 16 channels times 130 controllers, which is 2080.
    EXPECT_EQ(Set().GetVstParamCount(), 100u + 94u + 2080u);
    EXPECT_EQ(Set().GetInternalParamCount(), 63u);
    EXPECT_EQ(Set().GetDescriptor(194).name, "MIDI CC helper 0 [1]");
    // A helper's id is 194 + channel * 130 + controller, with the channel counted from 0 here but
    // from 1 in the name. The last one is 194 + 1950 + 129 = 2273, one less than the total of
    // 2274.
    EXPECT_EQ(Set().GetDescriptor(194 + 15 * 130 + 129).name, "MIDI CC helper 129 [16]");
    EXPECT_EQ(194 + 15 * 130 + 129, 2273);
    EXPECT_EQ(Set().GetDescriptor(2273).mDefaultValue.GetFloat(), -1.0f);
    // Id 100 is the first reserved parameter, directly after the declared ones.
    EXPECT_EQ(Set().GetDescriptor(100).name, "VST_ProgramChange_0");
    EXPECT_EQ(Set().GetDescriptor(100).GetItemList().GetCount(), 128u);
}

TEST_F(ContentLoaderTest, MpePitchBendIsBoundToItsChannel)
{
    ASSERT_EQ(Load(Description("")), kLoaded) << mLog.Dump();
    const auto id = Set().GetValueIndexByName("MPE_PitchBend_3");
    ASSERT_TRUE(id);
    const ParameterDescriptors& bend = Set().GetDescriptor(*id);
    // The mapping runs from -1 to 1, so a bend at rest sits at the normalized middle, 0.5.
    EXPECT_EQ(bend.mapping.FromNormalized(0.0f), -1.0f);
    EXPECT_EQ(bend.mapping.FromNormalized(1.0f), 1.0f);
    EXPECT_EQ(bend.processor_paramname, "MPE_PitchBend_3");
    // The table is keyed by channel and controller number and returns the parameter id, which is
    // how a bend on channel 3 finds this parameter and not that of another channel.
    EXPECT_EQ(Set().GetChannelControllerTable().at({3, 129}), *id);
}

TEST_F(ContentLoaderTest, SecondaryDescriptionGetsNoHelpersAndFewerMandatoryParameters)
{
    // The primary description goes first; the secondary one then loads beside it without emptying
    // the registry.
    ASSERT_EQ(Load(Description("")), kLoaded) << mLog.Dump();
    // The text is written out in full because Description would add the two controller parameters,
    // which a secondary description can do without.
    const std::string secondary = R"(<rootnode version="1.0.0" calvenor_params="0">
        <processor instance="engine" libname="engine" libpath="." libpath64="."/>
        <vst><param name="Level"/></vst><internal/></rootnode>)";
    ASSERT_EQ(Load(secondary, false, "secondary.xml"), kLoaded) << mLog.Dump();
    // One declared parameter and the 94 reserved ones, with no helpers after them. The internal
    // parameters drop to 23, from the 63 a primary description gets.
    EXPECT_EQ(Set().GetVstParamCount(), 1u + 94u);
    EXPECT_EQ(Set().GetInternalParamCount(), 23u);
    EXPECT_FALSE(Set().HasFirstMIDICCHelperVstIndex());
}

TEST_F(ContentLoaderTest, DeclaredMidiChannelIsKeptWithAWarning)
{
    ASSERT_EQ(Load(Description("", R"(<param name="MIDI Channel" transmittedtoprocessor="0"
                                              defaultvalnorm="0.25"/>)")),
              kLoaded)
        << mLog.Dump();
    EXPECT_EQ(Named("MIDI Channel").mDefaultValue.GetFloat(), 0.25f);
    // The count is the same 63 as for a description that declares no internal parameter: the
    // declared MIDI Channel takes the place of the automatic one and is not added to it. Its own
    // default of 0.25 survives.
    EXPECT_EQ(Set().GetInternalParamCount(), 63u);
    EXPECT_TRUE(mLog.Contains("description", LogLevel::Warning,
                              "Internal parameter MIDI Channel is automatically added"));
}

TEST_F(ContentLoaderTest, PrimaryDescriptionNeedsTheControllerParameters)
{
    // Written by hand, since Description always supplies both controller parameters and this case
    // needs one of them missing.
    const std::string xml = R"(<rootnode version="1.0.0">
        <processor instance="engine" libname="engine" libpath="." libpath64="."/>
        <vst><param name="VST3_CtrlAllSoundsOff"/></vst><internal/></rootnode>)";
    EXPECT_EQ(Load(xml), kLoadFailed);
    EXPECT_TRUE(mLog.Contains("[XML] Cannot find mandatory parameter VST3_CtrlAllNotesOff"));
    EXPECT_TRUE(mLog.Contains("[XML] CheckKestavoMandatoryParameterDescriptors failed, exit."));
}

TEST_F(ContentLoaderTest, LoadsOncePerProcessAndNeverRetriesAFailure)
{
    ASSERT_EQ(Load(Description("")), kLoaded);
    // With the file gone, a second successful load can only come from the remembered state.
    std::filesystem::remove(mPath);
    // The first load logged its parsing, so the log is emptied before the repeat is counted.
    mLog.Clear();
    EXPECT_EQ(LoadPath(mPath), kLoaded);
    EXPECT_EQ(mLog.Count("Parsing processor contents file"), 0u);

    ASSERT_EQ(Load("<rootnode version=\"1.0.0\"><vst/></rootnode>", true, "broken.xml"),
              kLoadFailed);
    EXPECT_EQ(GetLoadState(mPath), kLoadFailed);
    // The file is now valid, yet the path keeps its failed state. LoadPath is used because Load
    // would write the file again and empty the registry.
    mFolder.Write("broken.xml", Description(""));
    mLog.Clear();
    EXPECT_EQ(LoadPath(mPath), kLoadFailed);
    EXPECT_EQ(mLog.Count("Parsing processor contents file"), 0u);
}

TEST_F(ContentLoaderTest, MissingOrForeignFileFailsWithTheRootnodeError)
{
    // A missing file is reported like a document with the wrong root element: in both cases no
    // rootnode is found. An empty path is caught separately, with a message of its own.
    EXPECT_EQ(LoadPath(mFolder.File("absent.xml")), kLoadFailed);
    EXPECT_TRUE(mLog.Contains("Node (rootnode) required not defined ")) << mLog.Dump();
    EXPECT_EQ(Load("<other/>", true, "other.xml"), kLoadFailed);
    EXPECT_EQ(LoadPath(""), kLoadFailed);
    EXPECT_TRUE(mLog.Contains("[XML] File not initialized, unlock and exit."));
}

TEST_F(ContentLoaderTest, IncludeCyclesAndDeepIncludesAreRefused)
{
    // Neither file includes itself directly; the loop closes only at the second step, from b.xml
    // back to a.xml. The loader therefore has to know the whole chain of open files, not just the
    // current one.
    mFolder.Write("a.xml", R"(<params><xmlfile_parameters filename="b.xml"/></params>)");
    mFolder.Write("b.xml", R"(<params><xmlfile_parameters filename="a.xml"/></params>)");
    EXPECT_EQ(Load(Description(R"(<xmlfile_parameters filename="a.xml"/>)")), kLoadFailed);
    EXPECT_TRUE(mLog.Contains("a.xml' includes itself.")) << mLog.Dump();

    // Constants are included through a different element, xmlfile, so the cycle check is exercised
    // on that way in too.
    mFolder.Write("self.xml",
                  R"(<root><constants><xmlfile filename="self.xml"/></constants></root>)");
    EXPECT_EQ(Load(Description("", "", R"(version="1.0.0")",
                               R"(<constants><xmlfile filename="self.xml"/></constants>)"),
                   true, "constants.xml"),
              kLoadFailed);
    EXPECT_TRUE(mLog.Contains("self.xml' includes itself.")) << mLog.Dump();

    // Each file includes the next, from deep0.xml to deep39.xml, and none occurs twice, so the
    // cycle check stays quiet and only the limit on depth can stop the load.
    for (int level = 0; level < 40; ++level)
    {
        mFolder.Write("deep" + std::to_string(level) + ".xml",
                      "<p><xmlfile_parameters filename=\"deep" + std::to_string(level + 1) +
                          ".xml\"/></p>");
    }
    // The chain ends in a valid parameter, which leaves its depth as the one reason for refusal.
    mFolder.Write("deep40.xml", R"(<p><param name="Bottom"/></p>)");
    EXPECT_EQ(Load(Description(R"(<xmlfile_parameters filename="deep0.xml"/>)"), true, "deep.xml"),
              kLoadFailed);
    EXPECT_TRUE(mLog.Contains("levels deep.")) << mLog.Dump();
}

TEST_F(ContentLoaderTest, DescriptionsAndIncludesNestedTooDeepAreRefused)
{
    // The elements are never closed, so the text is malformed as well. Expecting the depth message
    // shows that the limit of 256 takes effect while parsing goes down, long before the missing
    // end tags could be noticed or 100000 levels could use up the stack.
    std::string levels;
    for (int i = 0; i < 100000; ++i)
    {
        levels += "<if>";
    }
    const std::string tooDeep = "elements nested more than 256 levels deep";
    EXPECT_EQ(Load(Description(levels)), kLoadFailed);
    // The quote opened before the message is left open in the expected text, so the parser may add
    // details after it.
    EXPECT_TRUE(mLog.Contains("description", LogLevel::Error,
                              "[XML] Error on parse file " + mPath + " : Failed to parse file: " +
                                  mPath + "\nwith message: \"" + tooDeep))
        << mLog.Dump();

    const std::string included = mFolder.Write("deep.xml", "<params>" + levels + "</params>");
    EXPECT_EQ(Load(Description(R"(<xmlfile_parameters filename="deep.xml"/>)"), true, "main.xml"),
              kLoadFailed);
    // The error names the included file and not the description that pulled it in.
    EXPECT_TRUE(mLog.Contains("Failed to parse file: " + included + "\nwith message: \"" + tooDeep))
        << mLog.Dump();
}

TEST_F(ContentLoaderTest, IncludedParametersAndConstantsAreRead)
{
    // The constant and the item list are defined in the included file and used there at once:
    // Count gives the block its three copies, and the parameter Mode picks up Modes by name.
    mFolder.Write("sub/more.xml", R"(<params>
        <constants><double name="Count" value="3"/></constants>
        <item_list name="Modes"><item text="A"/><item text="B"/></item_list>
        <block name="Voice" nbblock="Count"><param name="Level"/></block>
        <param name="Mode"><item_list name="Modes"/></param>
    </params>)");
    ASSERT_EQ(Load(Description(R"(<xmlfile_parameters filename="sub/more.xml"/>)")), kLoaded)
        << mLog.Dump();
    EXPECT_EQ(VstNames(4),
              (std::vector<std::string>{"Voice1_Level", "Voice2_Level", "Voice3_Level", "Mode"}));
    EXPECT_EQ(Named("Mode").GetItemList().mTexts, (std::vector<std::string>{"A", "B"}));

    // An include that cannot be found fails the whole load; it is not skipped.
    EXPECT_EQ(Load(Description(R"(<xmlfile_parameters filename="nowhere/none.xml"/>)"), true,
                   "missing.xml"),
              kLoadFailed);
    EXPECT_TRUE(mLog.Contains("nowhere/none.xml' not found.")) << mLog.Dump();
}

TEST_F(ContentLoaderTest, ConstantsConditionsAndSubstitution)
{
    // Two is evaluated to 2, and the second definition gives way because of ignore-if-exists. Had
    // it won, the condition "Two == 2" would be false and the block N would have five copies.
    const std::string definitions = R"(<constants>
        <double name="Two" value="1+1"/>
        <double name="Two" value="5" ignore-if-exists="1"/>
        <double name="Almost" value="0.99"/>
    </constants>)";
    ASSERT_EQ(Load(Description(R"(
        <if constant="Two == 2"><param name="Kept"/></if>
        <if constant="Almost"><param name="Dropped"/></if>
        <block name="N" nbblock="Two"><param name="P"/></block>)",
                               "", R"(version="1.0.0")", definitions)),
              kLoaded)
        << mLog.Dump();
    EXPECT_TRUE(Set().GetValueIndexByName("Kept"));
    // 0.99 is not rounded up: the condition counts as 0 and the content is left out without an
    // error.
    EXPECT_FALSE(Set().GetValueIndexByName("Dropped"));
    EXPECT_TRUE(Set().GetValueIndexByName("N2_P"));

    // Text that has just been inserted is not searched again, so B becomes "A2" and the A in it
    // stays. References are also found inside a longer word, as "B1" giving "A21" shows.
    const std::map<std::string, std::string> strings = {{"A", "x"}, {"B", "A2"}};
    EXPECT_EQ(SubstituteStringConstants("B", strings), "A2");
    EXPECT_EQ(SubstituteStringConstants("B1", strings), "A21");
    EXPECT_EQ(SubstituteStringConstants("A", strings), "x");

    // Substitution may not grow a text beyond 64 KiB, however many references it holds.
    const std::map<std::string, std::string> wide = {{"W", std::string(40000, 'w')}};
    EXPECT_EQ(SubstituteStringConstants("W", wide).size(), 40000u);
    // The limit applies to what substitution produces. A text with no reference in it comes back
    // whole, even at 70000 bytes.
    EXPECT_EQ(SubstituteStringConstants(std::string(70000, 'x'), wide).size(), 70000u);
    try
    {
        // Two references and the space between them would make 80001 bytes, over the limit of
        // 65536. The third argument is the label with which the error message starts.
        SubstituteStringConstants("W W", wide, "<if>");
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& error)
    {
        // A search from position 0 that returns 0 means "starts with", so the message may go on
        // after the expected part.
        EXPECT_EQ(std::string(error.what())
                      .rfind("<if> is longer than 65536 bytes once its "
                             "constants are substituted",
                             0),
                  0u)
            << error.what();
    }
}

struct RefusedCase
{
    // Also becomes part of the test name, so it must be unique within the suite and made of
    // letters, digits or underscores, as googletest requires.
    const char* mLabel;
    const char* mVst;
    const char* mInternal;
    // The text expected directly after the path, which ties the error to the offending node and
    // not merely to a failed load.
    const char* mMessage;
};

// The case as ctest and failure messages name it.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.mLabel;
}

class ContentLoaderRefusedTest : public ContentLoaderTest,
                                 public ::testing::WithParamInterface<RefusedCase>
{
};

// Every bad value fails the load with its message, leaves the state 2 and allocates nothing huge.
TEST_P(ContentLoaderRefusedTest, FailsWithAClearMessage)
{
    const RefusedCase& row = GetParam();
    EXPECT_EQ(Load(Description(row.mVst, row.mInternal)), kLoadFailed);
    EXPECT_TRUE(mLog.Contains("description", LogLevel::Error,
                              "[XML] Error on parse file " + mPath + " : " + row.mMessage))
        << mLog.Dump();
    // The state remembered for the path must agree with the returned one, or a later load of the
    // same file could answer differently.
    EXPECT_EQ(GetLoadState(mPath), kLoadFailed);
}

// Values are expressions, so 0/0 yields NaN and 1000000*1000000 gets past a check that only looks
// at digits. The nested blocks ask for 1000 * 1000000 parameters and are stopped by the limit on
// the total. default_item counts from 0, which makes 2 the first bad index for two items, and
// 4294967296 is 2^32, just beyond 32 bits. Element names are case-sensitive (Param is unknown),
// and a flag written TRUE is refused.
INSTANTIATE_TEST_SUITE_P(
    BadInput, ContentLoaderRefusedTest,
    ::testing::ValuesIn(std::vector<RefusedCase>{
        {"NegativeNbblock", R"(<block name="B" nbblock="-1"><param name="P"/></block>)", "",
         "Bad nbblock in block B: -1"},
        {"NanNbblock", R"(<block name="B" nbblock="0/0"><param name="P"/></block>)", "",
         "Bad nbblock in block B: nan"},
        {"HugeNbblock", R"(<block name="B" nbblock="1000000*1000000"><param name="P"/></block>)",
         "", "Bad nbblock in block B: 1000000*1000000 is more than"},
        {"HugeNestedBlocks",
         R"(<block name="B" nbblock="1000"><block name="C" nbblock="1000000"><param name="P"/>
            </block></block>)",
         "", "Too many parameters in the description"},
        {"NegativeDatasize", "", R"(<param name="D" datasize="-1" transmittedtoprocessor="0"/>)",
         "D: datasize -1 must be between 0 and"},
        {"HugeDatasize", "",
         R"(<param name="D" datasize="1024*1024*1024" transmittedtoprocessor="0"/>)",
         "D: datasize 1024*1024*1024 must be between 0 and"},
        {"NegativeNb", R"(<param name="L"><item from="0" nb="-1"/></param>)", "",
         "L: the range must give between 0 and"},
        {"HugeNb", R"(<param name="L"><item from="0" nb="100000000"/></param>)", "",
         "L: the range must give between 0 and"},
        {"HugeTo", R"(<param name="L"><item from="0" to="2000000000"/></param>)", "",
         "L: the range must give between 0 and"},
        {"NegativeNbMapping", R"(<param name="M" mappable="1" mapping_param="X"
                                        nb_mapping="-1"/>)",
         "", "M: nb_mapping -1 must be between 0 and"},
        {"DefaultItemTooLarge",
         R"(<param name="S" default_item="2"><item text="a"/><item text="b"/></param>)", "",
         "S: default_item 2 invalid. Parameter has 2 discrete values."},
        {"DefaultItemNegative",
         R"(<param name="S" default_item="-1"><item text="a"/><item text="b"/></param>)", "",
         "S: default_item -1 invalid. Parameter has 2 discrete values."},
        {"DefaultItemNan",
         R"(<param name="S" default_item="0/0"><item text="a"/><item text="b"/></param>)", "",
         "S: default_item nan invalid."},
        {"SingleidNotANumber", R"(<param name="I" singleid="abc"/>)", "",
         "I: singleid abc is not a 32-bit integer."},
        {"SingleidOutOfRange", R"(<param name="I" singleid="99999999999"/>)", "",
         "I: singleid 99999999999 is not a 32-bit integer."},
        {"StreamOutOfRange", R"(<param name="I" stream="4294967296"/>)", "",
         "I: stream 4294967296 is not a 32-bit integer."},
        {"ProcessorValueTooLarge",
         R"(<param name="V"><item text="a" processorvalue="1e10"/></param>)", "",
         "V uses a non int discrete value"},
        {"UnknownChild", R"(<Param name="P"/>)", "", "Node not enabled Param under parent vst"},
        {"DuplicateName", R"(<param name="P"/><param name="P"/>)", "",
         "P: duplicate parameter name."},
        {"DataInVst", R"(<param name="D" datasize="4"/>)", "",
         "Param Data not allowed in vst params D"},
        {"UnknownProcessor", R"(<param name="P" processor_instance="nobody"/>)", "",
         "Processor name not defined nobody"},
        {"BadFlag", R"(<param name="P" ignoreonload="TRUE"/>)", "",
         "Invalid argument for attribute ignoreonload in node P"},
        {"IfNotBoolean", R"(<if constant="2"><param name="P"/></if>)", "",
         "<if>: constant must evaluate to 0 or 1."},
    }),
    [](const ::testing::TestParamInfo<RefusedCase>& row) { return row.param.mLabel; });

TEST_F(ContentLoaderTest, ItemListsRangesAndDefaults)
{
    const std::string definitions = R"(<item_list name="Three">
        <item text="x"/><item text="y"/><item text="z"/></item_list>)";
    // Halves gives its count through nb: 0, 0.5, 1. Down has to below from and so counts
    // downwards. The text of a range is a prefix to each number, as in "Voice 1".
    ASSERT_EQ(Load(Description(R"(
        <param name="Voices"><item from="1" to="4" text="Voice "/></param>
        <param name="Same"><item from="1" to="4" text="Voice "/></param>
        <param name="Halves"><item from="0" step="0.5" nb="3"/></param>
        <param name="Down"><item from="3" to="1"/></param>
        <param name="Mixed" default_item="4"><item text="Off"/><item text="On"/>
            <item_list name="Three"/></param>
        <param name="Offset"><item from="1" to="3" first-processor-value="100"/></param>)",
                               "", R"(version="1.0.0")", definitions)),
              kLoaded)
        << mLog.Dump();
    const ParamItemList& voices = Named("Voices").GetItemList();
    EXPECT_EQ(voices.mTexts,
              (std::vector<std::string>{"Voice 1", "Voice 2", "Voice 3", "Voice 4"}));
    // The addresses are compared on purpose: two parameters with equal lists share one stored
    // list, so nothing may change a list on behalf of a single parameter.
    EXPECT_EQ(&voices, &Named("Same").GetItemList());
    EXPECT_EQ(Named("Halves").GetItemList().mTexts, (std::vector<std::string>{"0", "0.5", "1"}));
    EXPECT_EQ(Named("Down").GetItemList().mTexts, (std::vector<std::string>{"3", "2", "1"}));
    const ParameterDescriptors& mixed = Named("Mixed");
    // The two items of the parameter and the three of the named list form one sequence, and the
    // processor values count on across the join.
    EXPECT_EQ(mixed.GetItemList().mProcessorValues, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // An item index is stored as a normalized default: index 4 of five items is 4 / (5 - 1) = 1.0.
    EXPECT_EQ(mixed.mDefaultValue.GetFloat(), 1.0f);
    // first-processor-value shifts only the values sent to the processor; the range itself still
    // runs from 1 to 3.
    EXPECT_EQ(Named("Offset").GetItemList().mProcessorValues,
              (std::vector<int32_t>{100, 101, 102}));
}

TEST_F(ContentLoaderTest, DataParameters)
{
    // datasize is in bytes. The empty field in "1,,2,3" is skipped, so three values remain for the
    // three bytes. Text gives no datasize and takes its size from the initial value.
    ASSERT_EQ(Load(Description("", R"(
        <param name="Floats" datasize="8" datainitval="0.5" transmittedtoprocessor="0"/>
        <param name="Bytes" datasize="3" datainittype="bytes" datainitval="1,,2,3"
               transmittedtoprocessor="0"/>
        <param name="Text" datainittype="string" datainitval="hello" variablesize="1"
               transmittedtoprocessor="0"/>
        <param name="Sample" is_audio_sample_object="1" default_sample_path="a.wav"
               transmittedtoprocessor="0"/>)")),
              kLoaded)
        << mLog.Dump();
    const ParamValue& floats = Named("Floats").mDefaultValue;
    ASSERT_EQ(floats.GetSize(), 8u);
    float second = 0.0f;
    // 8 bytes hold two floats, and the second must carry the initial value too, not just the
    // first. The copy avoids reading a float straight from a byte buffer, which need not be
    // aligned for it.
    std::memcpy(&second, floats.GetData() + 4, sizeof(second));
    EXPECT_EQ(second, 0.5f);
    const ParamValue& bytes = Named("Bytes").mDefaultValue;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()),
              std::string("\x01\x02\x03", 3));
    EXPECT_TRUE(Named("Text").HasFlag(ParamFlag::variablesize));
    // Five bytes for "hello": no terminating zero is stored.
    EXPECT_EQ(Named("Text").mDefaultValue.GetSize(), 5u);
    EXPECT_TRUE(Named("Sample").HasFlag(ParamFlag::is_audio_sample_object));
    EXPECT_TRUE(Named("Sample").mDefaultValue.IsData());
}

TEST_F(ContentLoaderTest, AudioSampleDefaultsAreArchiveRecords)
{
    // The raw string is interrupted to insert a path of 300 characters, longer than the record can
    // hold.
    ASSERT_EQ(Load(Description("", R"(
        <param name="Sample" is_audio_sample_object="1" default_sample_path="a.wav"
               transmittedtoprocessor="0"/>
        <param name="Long" is_audio_sample_object="1" default_sample_path=")" +
                                       std::string(300, 'p') + R"("
               transmittedtoprocessor="0"/>
        <param name="Empty" is_audio_sample_object="1" transmittedtoprocessor="0"/>)")),
              kLoaded)
        << mLog.Dump();
    // The size is passed along because the records contain zero bytes, at which a string built
    // from the pointer alone would end.
    const auto bytesOf = [this](const char* name)
    {
        const ParamValue& value = Named(name).mDefaultValue;
        return std::string(reinterpret_cast<const char*>(value.GetData()), value.GetSize());
    };
    // The portable binary archive: header, 256 path bytes, then length, kind and folder index.
    const std::string header = std::string("\x01\x16", 2) + "serialization::archive" +
                               std::string("\x01\x0a\x00\x00\x00", 5);
    const std::string bytes = bytesOf("Sample");
    // The tail takes 2 + 1 + 2 bytes since an integer is stored as a count byte followed by its
    // value bytes, while zero is the count byte alone.
    ASSERT_EQ(bytes.size(), header.size() + 256 + 2 + 1 + 2);
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    EXPECT_EQ(bytes.substr(header.size(), 6), std::string("a.wav\0", 6));
    // Length 5 is 01 05, kind 0 is the single 00, and the folder index -1 is ff 01, where the
    // negative count marks a negative number.
    EXPECT_EQ(bytes.substr(header.size() + 256), std::string("\x01\x05\x00\xff\x01", 5));

    // At most 255 path characters are kept, and the path stays terminated.
    const std::string longBytes = bytesOf("Long");
    ASSERT_EQ(longBytes.size(), header.size() + 256 + 2 + 1 + 2);
    // 300 characters are cut to 255, and the last of the 256 bytes stays zero. The length field
    // must give the cut length, 255, stored as 01 ff.
    EXPECT_EQ(longBytes.substr(header.size(), 256), std::string(255, 'p') + '\0');
    EXPECT_EQ(longBytes.substr(header.size() + 256), std::string("\x01\xff\x00\xff\x01", 5));

    // Without a default path: the empty record (kind -1).
    const std::string empty = bytesOf("Empty");
    EXPECT_EQ(empty.substr(header.size(), 256), std::string(256, '\0'));
    // The zero length now takes one byte and the kind -1 takes two, so the tail is again five
    // bytes long, though split differently.
    EXPECT_EQ(empty.substr(header.size() + 256), std::string("\x00\xff\x01\xff\x01", 5));
}

TEST_F(ContentLoaderTest, MappingsTablesAndDefaults)
{
    // Table values may carry the f suffix of a C++ float and be separated by commas.
    const std::string definitions = R"(<mapping-table name="Steps" values="0.0f, 10.0f, 100.0f"/>)";
    // The raw string needs the delimiter x: the attribute value Exp(3) is followed by a quote, and
    // that pair of characters would end a plain raw string.
    ASSERT_EQ(Load(Description(R"x(
        <param name="Table" mapping-table="Steps" defaultvalmapped="10"/>
        <param name="Freq" mapping="Exp(3)" mapping-min="20" mapping-max="20000"
               mapping-precision="2" defaultvalnorm="0.25" resetvalnorm="0"/>
        <param name="Versioned">
            <mapping version="1.0.0" mapping-min="0" mapping-max="1"/>
            <mapping version="1.2" mapping-min="0" mapping-max="10"/>
        </param>)x",
                               "", R"(version="1.0.0")", definitions)),
              kLoaded)
        << mLog.Dump();
    // The mapped value 10 is the second of three steps, so its normalized position is 1 / (3 - 1)
    // = 0.5.
    EXPECT_FLOAT_EQ(Named("Table").mDefaultValue.GetFloat(), 0.5f);
    const ParameterDescriptors& freq = Named("Freq");
    EXPECT_EQ(freq.mapping.GetPrecision(), 2);
    // mapping-precision-finetune is not given, so the fine precision follows the ordinary one.
    EXPECT_EQ(freq.mapping.GetFinePrecision(), 2);
    EXPECT_EQ(freq.mDefaultValue.GetFloat(), 0.25f);
    EXPECT_EQ(freq.resetvalnorm, 0.0f);
    const ParameterDescriptors& versioned = Named("Versioned");
    // Both mappings are kept, and the one in force is that of version 1.2 with its maximum of 10,
    // although the description itself is version 1.0.0. A mapping version may have two parts,
    // which the root element does not allow.
    ASSERT_EQ(versioned.mVersionedEntries.size(), 2u);
    EXPECT_EQ(versioned.mapping.GetMax(), 10.0f);

    // No parameter uses this table; it is checked when it is defined. Its values are separated by
    // spaces alone, so only the x is at fault.
    EXPECT_EQ(Load(Description("", "", R"(version="1.0.0")",
                               R"(<mapping-table name="Bad" values="1 2 x"/>)"),
                   true, "badtable.xml"),
              kLoadFailed);
    EXPECT_TRUE(mLog.Contains("mapping-table 'Bad': Can't convert value to float: x"));
}
} // namespace

namespace
{
// A row holds the complete document, because these errors concern the root structure that
// Description would always fill in correctly.
struct DocumentCase
{
    const char* mLabel;
    const char* mDocument;
    const char* mMessage;
};

// The case as ctest and failure messages name it.
void PrintTo(const DocumentCase& c, std::ostream* os)
{
    *os << c.mLabel;
}

class ContentLoaderDocumentTest : public ContentLoaderTest,
                                  public ::testing::WithParamInterface<DocumentCase>
{
};

TEST_P(ContentLoaderDocumentTest, RefusesMalformedDocuments)
{
    EXPECT_EQ(Load(GetParam().mDocument), kLoadFailed);
    // Only the message itself is compared, without the log category, level and path that the suite
    // for refused values also checks.
    EXPECT_TRUE(mLog.Contains(GetParam().mMessage)) << mLog.Dump();
}

// The controller parameters that Description would add, for a test that writes its own root
// element and still has to load as a primary description.
constexpr const char* kControllers = R"(<param name="VST3_CtrlAllNotesOff" midicc="1"/>
    <param name="VST3_CtrlAllSoundsOff" midicc="1"/>)";

// In the doubling case c00 has 2 bytes and each constant is twice the one before, so c15 reaches
// 65536, which is still allowed, and c16 is the first refused. VOL and VOLUME conflict because
// references are replaced inside longer words: VOL would also match the start of VOLUME.
INSTANTIATE_TEST_SUITE_P(
    Documents, ContentLoaderDocumentTest,
    ::testing::ValuesIn(std::vector<DocumentCase>{
        {"RootWithoutChildren", R"(<rootnode version="1.0.0"/>)",
         "Node (vst) required not defined "},
        {"DoublingStringConstants",
         R"(<rootnode version="1.0.0"><processor instance="e" libname="e" libpath="." libpath64="."/>
            <constants>
            <string name="c00" value="ab"/><string name="c01" value="c00c00"/>
            <string name="c02" value="c01c01"/><string name="c03" value="c02c02"/>
            <string name="c04" value="c03c03"/><string name="c05" value="c04c04"/>
            <string name="c06" value="c05c05"/><string name="c07" value="c06c06"/>
            <string name="c08" value="c07c07"/><string name="c09" value="c08c08"/>
            <string name="c10" value="c09c09"/><string name="c11" value="c10c10"/>
            <string name="c12" value="c11c11"/><string name="c13" value="c12c12"/>
            <string name="c14" value="c13c13"/><string name="c15" value="c14c14"/>
            <string name="c16" value="c15c15"/>
            </constants><vst/><internal/></rootnode>)",
         "String constant c16 is longer than 65536 bytes once its constants are substituted"},
        {"TwoVst",
         R"(<rootnode version="1.0.0"><processor instance="e" libname="e" libpath="." libpath64="."/>
            <vst/><vst/><internal/></rootnode>)",
         "Only one vst node is allowed"},
        {"NoInternal",
         R"(<rootnode version="1.0.0"><processor instance="e" libname="e" libpath="." libpath64="."/>
            <vst/></rootnode>)",
         "Node (internal) required not defined "},
        {"NoLibpath",
         R"(<rootnode version="1.0.0"><processor instance="e" libname="e" libpath64="."/>
            <vst/><internal/></rootnode>)",
         "Attribute (libpath) required not defined"},
        {"DuplicateProcessor",
         R"(<rootnode version="1.0.0"><processor instance="e" libname="e" libpath="." libpath64="."/>
            <processor instance="e" libname="f" libpath="." libpath64="."/>
            <vst/><internal/></rootnode>)",
         "Duplicate processor name e"},
        {"NoMainProcessor",
         R"(<rootnode version="1.0.0"><processor instance="e" libname="e" libpath="." libpath64="."
            is_main="0"/><processor instance="f" libname="f" libpath="." libpath64="." is_main="0"/>
            <vst/><internal/></rootnode>)",
         "ProcessorDescriptors: main processor not found."},
        {"UnsupportedConstant",
         R"(<rootnode version="1.0.0"><processor instance="e" libname="e" libpath="." libpath64="."/>
            <constants><int name="x" value="1"/></constants><vst/><internal/></rootnode>)",
         "[Param XML] Couldn't parse constants node."},
        {"ConstantStartsWithDigit",
         R"(<rootnode version="1.0.0"><processor instance="e" libname="e" libpath="." libpath64="."/>
            <constants><double name="2x" value="1"/></constants><vst/><internal/></rootnode>)",
         "Constants can't begin with a '-' or a number: 2x"},
        {"ConflictingStrings",
         R"(<rootnode version="1.0.0"><processor instance="e" libname="e" libpath="." libpath64="."/>
            <constants><string name="VOL" value="1"/><string name="VOLUME" value="2"/></constants>
            <vst/><internal/></rootnode>)",
         "Conflict in constant names (one is a substring of the other): VOLUME vs VOL "},
    }),
    [](const ::testing::TestParamInfo<DocumentCase>& row) { return row.param.mLabel; });

TEST_F(ContentLoaderTest, SingleProcessorIsTheMainOneAndResolvesBesideTheDescription)
{
    // No is_main attribute is given: a processor that stands alone becomes the main one.
    ASSERT_EQ(Load(std::string(R"(<rootnode version="1.0.0">
        <processor instance="only" libname="dsp" libpath="x" libpath64="../bin"/><vst>)") +
                   kControllers + "</vst><internal/></rootnode>"),
              kLoaded)
        << mLog.Dump();
    const ProcessorDescriptor& main = ProcessorDescriptors::GetInstance().GetMainProcessor();
    EXPECT_EQ(main.mInstanceName, "only");
    // libpath64 is the path used, not libpath, and it is resolved from the folder of the
    // description and not from the working directory. "../bin" therefore leads to a bin folder
    // beside the temporary one, written without the dots.
    EXPECT_EQ(main.mLibraryPath,
              (mFolder.Path().parent_path() / "bin/dsp.so").lexically_normal().string());
}
} // namespace

namespace
{
TEST_F(ContentLoaderTest, NumbersAreReadInTheCLocaleWhateverTheHostSets)
{
    // Declared outside the block that holds the German locale, so the result is still there for
    // the checks made after the block has ended.
    int state = kLoadFailed;
    {
        KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
        // The German locale writes a decimal comma, so a number reader that obeys it would stop at
        // the point and take 0.5 for 0. All three attributes have a fraction that would be lost in
        // that way.
        state = Load(Description(
            R"(<param name="Gain" mapping-min="0.5" mapping-max="2.5" defaultvalnorm="0.25"/>)"));
    }
    ASSERT_EQ(state, kLoaded) << mLog.Dump();
    EXPECT_EQ(Named("Gain").mDefaultValue.GetFloat(), 0.25f);
    EXPECT_EQ(Named("Gain").mapping.GetMin(), 0.5f);
    EXPECT_EQ(Named("Gain").mapping.GetMax(), 2.5f);
}
} // namespace

namespace
{
TEST_F(ContentLoaderTest, ConcurrentLoadsReadTheFileOnce)
{
    ProcessorDescriptors::ReleaseInstance();
    const std::string path = mFolder.Write("shared.xml", Description(R"(<param name="P"/>)"));
    // The controllers make their loaders first, then load from their own threads.
    std::vector<std::unique_ptr<ContentLoader>> loaders;
    // All loaders share one instrument id, so the threads compete for the same set as well as for
    // the same file.
    for (int i = 0; i < 4; ++i)
    {
        loaders.push_back(std::make_unique<ContentLoader>(4000, true, HostType::Unknown));
    }
    // The threads only count their successes here, and the checks are made once they have been
    // joined.
    std::atomic<int> loaded{0};
    std::vector<std::thread> threads;
    for (auto& loader : loaders)
    {
        // The loader pointer is copied into the lambda because the loop variable moves on. The
        // path and the counter are captured by reference, which holds because every thread is
        // joined before they go out of scope.
        threads.emplace_back(
            [&path, &loaded, current = loader.get()]
            {
                // A thread that arrives while another is still reading must also get kLoaded, so
                // it has to wait for the outcome and may not return a state in between.
                if (current->Load(path) == kLoaded)
                {
                    ++loaded;
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(loaded.load(), 4);
    // Exactly one of the four parsed the file.
    EXPECT_EQ(mLog.Count("Parsing processor contents file"), 1u);
}

TEST_F(ContentLoaderTest, UnsupportedConstantInAnIncludedFileIsLoggedAndReadingGoesOn)
{
    // The unsupported element stands between two valid ones, so the test covers an entry before
    // the error and leaves one to be read after it.
    mFolder.Write("consts.xml", R"(<c><constants><double name="Before" value="1"/>
        <float name="Odd" value="2"/><double name="After" value="3"/></constants></c>)");
    // The same kind of element written directly in the description fails the load; in an included
    // constants file it is only logged. The condition on Before and the sum in Later both need the
    // constants of that file to be usable afterwards.
    ASSERT_EQ(Load(Description(R"(<if constant="Before"><param name="P"/></if>)", "",
                               R"(version="1.0.0")",
                               R"(<constants><xmlfile filename="consts.xml"/>
                                   <double name="Later" value="Before + 1"/></constants>)")),
              kLoaded)
        << mLog.Dump();
    EXPECT_TRUE(
        mLog.Contains("gui", LogLevel::Error,
                      "[XML] Constants Node not supported in param xml: float title = Odd"));
    EXPECT_TRUE(Set().GetValueIndexByName("P"));
}
} // namespace

namespace
{
// The loader makes the mandatory parameters unsaved and ignored on load whatever the description
// says; the lists that the state and presets are saved and loaded from must follow.
TEST_F(ContentLoaderTest, MandatoryParametersLeaveTheSaveLists)
{
    ASSERT_EQ(Load(Description(R"(<param name="Gain"/>)", R"(<param name="PresetLoading"/>)")),
              kLoaded)
        << mLog.Dump();
    const std::vector<std::string> unsaved = {"VST3_CtrlAllNotesOff", "VST3_CtrlAllSoundsOff",
                                              "PresetLoading"};
    // Names are gathered from the state and preset lists of every kind together, so a parameter
    // that slipped into any one of them is found.
    std::vector<std::string> saved;
    for (const ParamSaveKind kind :
         {ParamSaveKind::Vst, ParamSaveKind::InternalFloat, ParamSaveKind::InternalData})
    {
        for (const auto* list : {&Set().GetStateSaveList(kind), &Set().GetPresetSaveList(kind)})
        {
            for (const ParamRef& ref : *list)
            {
                saved.push_back(ref.mDescriptor->name);
            }
        }
    }
    // Gain is the counter-check: were the lists simply empty, the checks on the unsaved names
    // would pass without proving anything.
    EXPECT_NE(std::find(saved.begin(), saved.end(), "Gain"), saved.end());
    for (const std::string& name : unsaved)
    {
        EXPECT_EQ(std::find(saved.begin(), saved.end(), name), saved.end()) << name;
        const uint32_t id = *Set().GetValueIndexByName(name);
        const auto& list = Set().GetUnsavedParams();
        // The unsaved list holds ids, unlike the save lists, whose entries point to descriptors.
        EXPECT_NE(std::find(list.begin(), list.end(), id), list.end()) << name;
    }
}

// A parameter that may not be automated becomes read-only, except in the one host that keeps it
// writable and only drops its can-automate flag.
struct HostFlagsCase
{
    const char* mLabel;
    const char* mAttributes;
    HostType mHost;
    // The complete flag value, compared for equality, so an extra flag fails the row just as a
    // missing one does.
    uint32_t mFlags;
};

// Must stay in the namespace of the type, where googletest finds it by argument lookup. This suite
// passes no name generator, so its tests are numbered and the label appears only through this
// function.
void PrintTo(const HostFlagsCase& c, std::ostream* out)
{
    *out << c.mLabel;
}

class ContentLoaderHostFlagsTest : public ContentLoaderTest,
                                   public ::testing::WithParamInterface<HostFlagsCase>
{
};

TEST_P(ContentLoaderHostFlagsTest, AutomatableFollowsTheHost)
{
    // Has to come before the load, because the flags are settled while the description is read.
    mHost = GetParam().mHost;
    // The controller parameters that follow a non-automatable Gain do not break the ordering rule,
    // so these rows can load at all.
    ASSERT_EQ(
        Load(Description(std::string(R"(<param name="Gain" )") + GetParam().mAttributes + "/>")),
        kLoaded)
        << mLog.Dump();
    EXPECT_EQ(Named("Gain").mVstFlags, GetParam().mFlags);
}

// Outside the special host, a bypass parameter that may not be automated ends up with the
// read-only flag alone. In that host it keeps its bypass flag, and the mask takes the can-automate
// bit out of the expected value in case kBypass includes it.
INSTANTIATE_TEST_SUITE_P(
    Hosts, ContentLoaderHostFlagsTest,
    ::testing::Values(HostFlagsCase{"NotAutomatableIsReadOnly", R"(automatable="0")",
                                    HostType::Unknown, VstParamFlags::kReadOnly},
                      HostFlagsCase{"NotAutomatableInStudioOneStaysWritable", R"(automatable="0")",
                                    HostType::StudioOne, 0},
                      HostFlagsCase{"AutomatableKeepsTheDefault", R"(automatable="1")",
                                    HostType::StudioOne, VstParamFlags::kCanAutomate},
                      HostFlagsCase{"BypassNotAutomatableIsReadOnly",
                                    R"(bypass="1" automatable="0")", HostType::Unknown,
                                    VstParamFlags::kReadOnly},
                      HostFlagsCase{"BypassNotAutomatableInStudioOneStaysBypass",
                                    R"(bypass="1" automatable="0")", HostType::StudioOne,
                                    VstParamFlags::kBypass & ~VstParamFlags::kCanAutomate}));
} // namespace
