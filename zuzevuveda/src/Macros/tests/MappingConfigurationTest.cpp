// The mapping configuration file: family definitions, blocks, pages, generated macro families and
// the check of hardware controller names.

#include "MappingTestSupport.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::MappingTest;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::TempFolder;

namespace
{
// Runs the configuration loader against XML written to a temporary folder and checks what it
// builds or why it refuses. Load writes the main file, calls the loader on the shared mConfig and
// turns an exception into its message, so an empty string means nothing was thrown. Names flattens
// the families into their names for comparison in order. Each test gets its own folder and
// configuration, but several loads in one test act on the same configuration, which the test of
// refused files depends on.
class MappingConfigurationTest : public ::testing::Test
{
protected:
    // Loads `text` as the main file; the error text (without location) when it throws.
    std::string Load(const std::string& text, int32_t instrument = 12, size_t macros = 0,
                     std::vector<std::string> controllers = {})
    {
        // Empty text writes nothing, so the loader meets a folder without the file. A file written
        // earlier in the same test would still be there.
        if (!text.empty())
        {
            mFolder.Write("mapping.pref.xml", text);
        }
        try
        {
            // A false result is recorded as a test failure here, while the empty string is still
            // returned. Comparing Load with "" therefore covers both the exception and the result.
            EXPECT_TRUE(mConfig.Load(mFolder.Path().string(), instrument, macros, controllers));
        }
        catch (const std::exception& error)
        {
            return MessageOf(error);
        }
        return {};
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const MappingFamilyConfig& family : mConfig.GetFamilies())
        {
            names.push_back(family.mName);
        }
        return names;
    }

    TempFolder mFolder;
    MappingConfiguration mConfig;
};

TEST_F(MappingConfigurationTest, MissingFileDefinesNothing)
{
    LogCapture capture;
    // Three macros are asked for, yet no family appears: generation needs a file with a root, as
    // the next test shows.
    EXPECT_EQ(Load("", 12, 3), "");
    EXPECT_TRUE(mConfig.GetFamilies().empty());
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Info, " No param mapping file : "));
}

TEST_F(MappingConfigurationTest, EmptyRootGeneratesOneFamilyPerMacro)
{
    EXPECT_EQ(Load("<rootnode/>", 12, 3), "");
    ASSERT_EQ(Names(),
              (std::vector<std::string>{"Macro1_Mapped", "Macro2_Mapped", "Macro3_Mapped"}));
    const MappingFamilyConfig& third = mConfig.GetFamilies()[2];
    // Generated names count from 1 while mIndex counts from 0, so Macro3_Mapped has index 2.
    EXPECT_EQ(third.mIndex, 2);
    EXPECT_EQ(third.mSlot, MappingFamilyConfig::kAnySlot);
    EXPECT_EQ(third.mKind, MappingFamilyConfig::kInline);
    EXPECT_FALSE(third.mHasDefaultMapping);
    EXPECT_EQ(third.mPages.size(), 1u);
}

TEST_F(MappingConfigurationTest, MultiInstrumentsReadTheirOwnFilesAndGenerateNothing)
{
    // The main file has an empty root and three macros are requested, which gives three families
    // for instrument 12 but none for instrument 50. The macros found in the instrument's own file
    // land in row 12, not in row 50.
    mFolder.Write("Veltrane V2/resources/mapping.pref.xml",
                  R"(<rootnode><defaultmappingmacro name="d"><macro name="Warm"><dest name="A"/>
                  </macro></defaultmappingmacro></rootnode>)");
    EXPECT_EQ(Load("<rootnode/>", 50, 3), "");
    EXPECT_TRUE(mConfig.GetFamilies().empty());
    ASSERT_EQ(mConfig.GetMacroDefaults()[12].size(), 1u);
    EXPECT_EQ(mConfig.GetMacroDefaults()[12][0].name, "Warm");

    // The valid main file from the first load is still on disk, so the exception can only come
    // from this replaced instrument file.
    mFolder.Write("Veltrane V2/resources/mapping.pref.xml", "<other/>");
    MappingConfiguration second;
    try
    {
        // This load must throw. ADD_FAILURE is reached only if it returns, which would otherwise
        // let the test pass unnoticed.
        second.Load(mFolder.Path().string(), 60, 0, {});
        ADD_FAILURE() << "a file without rootnode loaded";
    }
    catch (const CException& error)
    {
        EXPECT_NE(MessageOf(error).find("Error on opening mapping XML file : "), std::string::npos);
    }
}

TEST_F(MappingConfigurationTest, BlocksRepeatTheirFamilies)
{
    // A family's name is the block name, the repetition number and the param name joined, such as
    // Macro + 4 + _Mapped. A block with one repetition gets no number, hence Single_X, and one
    // with zero repetitions adds no family.
    EXPECT_EQ(Load(R"(<rootnode>
        <block name="Macro" nbblock="4"><param name="_Mapped" dest_slot="current">
            <dest name="A"/><dest name="B"/></param></block>
        <block name="Single" nbblock="1"><param name="_X" dest_slot="2"><dest name="C"/></param>
        </block>
        <block name="None" nbblock="0"><param name="_Y" dest_slot="0"><dest name="D"/></param>
        </block></rootnode>)"),
              "");
    ASSERT_EQ(Names(), (std::vector<std::string>{"Macro1_Mapped", "Macro2_Mapped", "Macro3_Mapped",
                                                 "Macro4_Mapped", "Single_X"}));
    const auto& families = mConfig.GetFamilies();
    EXPECT_EQ(families[3].mIndex, 3);
    EXPECT_EQ(families[3].mPages.at(0).size(), 2u);
    // The index is the repetition within the block, not the place in the list: Single_X is the
    // fifth family but has index 0.
    EXPECT_EQ(families[4].mIndex, 0);
    EXPECT_EQ(families[4].mSlot, MappingFamilyConfig::kCurrentSlot); // inline: dest_slot unused
}

TEST_F(MappingConfigurationTest, SlotPagesAreIndexedByTheirIds)
{
    // Pages are placed by slot id, not by file order. Ids 2 and 0 give three pages, with page 1
    // left empty for the id that is not given.
    EXPECT_EQ(Load(R"(<rootnode><param name="Part" dest_slot="any" prefix_slot1="P1 "
        default_mapping="0"><slot id="2"><dest name="A"/></slot><slot id="0"><dest name="B"/>
        </slot></param></rootnode>)"),
              "");
    const MappingFamilyConfig& family = mConfig.GetFamilies().at(0);
    EXPECT_EQ(family.mKind, MappingFamilyConfig::kPerSlot);
    EXPECT_EQ(family.mSlot, MappingFamilyConfig::kAnySlot);
    EXPECT_FALSE(family.mHasDefaultMapping);
    EXPECT_EQ(family.mSlotPrefixes[1], "P1 ");
    // A fatal check, because the lines below index the pages directly and would read past the end
    // of a shorter vector.
    ASSERT_EQ(family.mPages.size(), 3u);
    EXPECT_TRUE(family.mPages[1].empty());
    EXPECT_EQ(family.mPages[2].at(0).name, "A");
}

struct RefusedCase
{
    // The XML text itself, not a path; the test passes it to Load.
    const char* file;
    // A part of the expected message, searched for anywhere in it, since the full text can carry
    // more detail.
    const char* error;
};

class RefusedConfigurationTest : public MappingConfigurationTest,
                                 public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedConfigurationTest, ReportsTheReason)
{
    LogCapture capture;
    // A file that loads gives an empty string, in which no expected text can be found, so a
    // wrongly accepted file fails here too.
    const std::string error = Load(GetParam().file);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Single limits come first: 4096 repetitions and slot id 4095. The "-1" row matters because
// std::stoul alone would accept the sign and wrap the value. The later rows keep every number
// within its limit and exceed the total. With nested blocks A to D, each C takes 1 + 4096 records,
// so C8 opens at 2 + 7 x 4097 + 1 = 28682 and its 4096 D repetitions no longer fit in 32768. The
// last row expands 4096 steps x 9 conditions = 36864.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedConfigurationTest,
    ::testing::Values(
        RefusedCase{R"(<rootnode><param name="P" dest_slot="0"><slot id="0"><dest name="A"/>
                    </slot><dest name="B"/></param></rootnode>)",
                    "Load mapped parameter failed on file : "},
        RefusedCase{R"(<rootnode><param name="P" dest_slot="0"/></rootnode>)",
                    "Load mapped parameter failed on file : "},
        RefusedCase{R"(<rootnode><param name="P" dest_slot="0"><slot id="0"/></param>
                    </rootnode>)",
                    "Load mapped parameter failed on file : "},
        RefusedCase{R"(<rootnode><defaultmappingmacro/></rootnode>)",
                    "Attribute (name) required not defined"},
        RefusedCase{R"(<rootnode><block name="B"/></rootnode>)",
                    "Attribute (nbblock) required not defined"},
        RefusedCase{R"(<rootnode><param name="P"><dest name="A"/></param></rootnode>)",
                    "Attribute (dest_slot) required not defined"},
        RefusedCase{R"(<rootnode><block name="B" nbblock="many"/></rootnode>)",
                    "invalid stoul argument"},
        RefusedCase{R"(<rootnode><block name="B" nbblock="-1"/></rootnode>)",
                    "invalid stoul argument"},
        RefusedCase{R"(<rootnode><block name="B" nbblock="5000"/></rootnode>)",
                    "above the limit of 4096"},
        RefusedCase{R"(<rootnode><param name="P" dest_slot="0"><slot id="99999"/></param>
                    </rootnode>)",
                    "above the limit of 4095"},
        RefusedCase{R"(<rootnode><param name="P" dest_slot="x"><instrument name="Veltrane">
                    <dest name="A"/></instrument></param></rootnode>)",
                    "invalid stoi argument"},
        RefusedCase{"<rootnode><param", "Failed to parse file: "},
        // Each level within its cap, their product far past the configuration's records.
        RefusedCase{R"(<rootnode><block name="A" nbblock="4096"><block name="B" nbblock="4096">
                    <param name="_M" dest_slot="current"><dest name="X"/></param></block></block>
                    </rootnode>)",
                    "[XML] Mapping : param A2B4096_M takes the configuration past 32768 records"},
        RefusedCase{R"(<rootnode><block name="A" nbblock="4096"><block name="B" nbblock="4096">
                    <block name="C" nbblock="4096"><block name="D" nbblock="4096"/></block>
                    </block></block></rootnode>)",
                    "[XML] Mapping : block A1B1C8D takes the configuration past"},
        RefusedCase{R"(<rootnode><block name="A" nbblock="4096"><param name="_M" dest_slot="0">
                    <slot id="4095"><dest name="X"/></slot></param></block></rootnode>)",
                    "[XML] Mapping : param A"},
        RefusedCase{R"(<rootnode><param name="P" dest_slot="current"><dest name="X">
                    <for from="1" to="4096"><condition if="a" param="b" value="1"/><condition
                    if="a" param="c" value="1"/><condition if="a" param="d" value="1"/><condition
                    if="a" param="e" value="1"/><condition if="a" param="f" value="1"/><condition
                    if="a" param="g" value="1"/><condition if="a" param="h" value="1"/><condition
                    if="a" param="i" value="1"/><condition if="a" param="j" value="1"/></for>
                    </dest></param></rootnode>)",
                    "[XML] Mapping : for of dest X"}));

// The records of one configuration are capped as a whole; a refused file leaves the configuration
// read before it in place, and a file just under the cap still loads.
TEST_F(MappingConfigurationTest, RefusedFileKeepsThePreviousConfiguration)
{
    // 4096 is the highest repetition count accepted for one block.
    EXPECT_EQ(Load(R"(<rootnode><block name="Macro" nbblock="4096"><param name="_Mapped"
        dest_slot="current"><dest name="A"/></param></block></rootnode>)"),
              "");
    ASSERT_EQ(mConfig.GetFamilies().size(), 4096u);
    EXPECT_EQ(mConfig.GetFamilies().back().mName, "Macro4096_Mapped");
    const size_t records = mConfig.GetRecordCount();
    EXPECT_EQ(records, 4u * 4096u); // a repetition, a family, its page and its destination each

    // A1 uses 1 + 4 x 4096 = 16385 records. A2 and its first 4095 B repetitions bring that to
    // 32766, so the family of A2B4096 with its page and destination crosses 32768.
    const std::string error = Load(R"(<rootnode><block name="A" nbblock="4096"><block name="B"
        nbblock="4096"><param name="_M" dest_slot="current"><dest name="X"/></param></block>
        </block></rootnode>)");
    EXPECT_NE(error.find(" takes the configuration past 32768 records"), std::string::npos)
        << error;
    // The refused load had passed thousands of families before it failed. Finding the old names
    // and count shows that nothing of a failed load reaches the configuration.
    ASSERT_EQ(mConfig.GetFamilies().size(), 4096u);
    EXPECT_EQ(mConfig.GetFamilies().front().mName, "Macro1_Mapped");
    EXPECT_EQ(mConfig.GetRecordCount(), records);
}

TEST_F(MappingConfigurationTest, LayoutsMustNameKnownControllers)
{
    const std::string file = R"(<rootnode><param name="HW" dest_slot="0"><dest name="A">
        <layout name="Zeta" param="B"/><layout name="Known" param="C"/><layout name="Alpha"
        param="D"/></dest></param></rootnode>)";
    // Two layouts name unknown controllers. The message names Alpha although Zeta comes first in
    // the file, so the report does not follow file order.
    EXPECT_EQ(Load(file, 12, 0, {"Known"}),
              "Midi Controller name Alpha used in mapping.pref.xml not existing in "
              "controllers.pref.xml");
    MappingConfiguration known;
    // Reads the file that Load has just written, this time with every layout name in the list.
    EXPECT_TRUE(known.Load(mFolder.Path().string(), 12, 0, {"Alpha", "Known", "Zeta"}));
}

TEST_F(MappingConfigurationTest, DefaultMacrosOfTheMainFileGoToTheInstrumentRow)
{
    EXPECT_EQ(Load(R"(<rootnode><defaultmappingmacro name="d"><macro name="Air">
        <dest name="A"/></macro><macro name="Body"/></defaultmappingmacro></rootnode>)"),
              "");
    // Body has no destinations but keeps its place, so the row follows the order of the file.
    ASSERT_EQ(mConfig.GetMacroDefaults()[12].size(), 2u);
    EXPECT_EQ(mConfig.GetMacroDefaults()[12][1].name, "Body");
}
} // namespace
