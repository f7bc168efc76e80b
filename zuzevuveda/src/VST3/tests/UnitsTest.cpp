// Units and program lists: per-channel program changes and the grouping of host parameters.
#include "ControllerFixture.h"
#include "Params/Utf16Text.h"

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// Only a pointer reaches the conversion, so the text must end in a zero unit. The UTF-8 result can
// then be compared with plain string literals.
std::string String128Text(const String128 text)
{
    return Utf16ToUtf8(reinterpret_cast<const char16_t*>(text));
}

using UnitsTest = TestSupport::ControllerFixture;
} // namespace

TEST_F(UnitsTest, SixteenChannelsHaveAUnitAndAListOf128Programs)
{
    UnitInfo root{};
    // Unit index 0 is the root, so the channel units start at index 1.
    ASSERT_EQ(mController->getUnitInfo(0, root), kResultTrue);
    EXPECT_EQ(root.id, kRootUnitId);
    EXPECT_EQ(String128Text(root.name), "Root");

    ASSERT_EQ(mController->getProgramListCount(), 16);
    // The channel counts from 1. It is both the index and the id of its unit, while its program
    // list has the number below: channel 16 has unit 16 and list 15.
    for (int32 channel = 1; channel <= 16; ++channel)
    {
        UnitInfo unit{};
        ASSERT_EQ(mController->getUnitInfo(channel, unit), kResultTrue);
        EXPECT_EQ(unit.id, channel);
        EXPECT_EQ(unit.parentUnitId, kRootUnitId);
        EXPECT_EQ(String128Text(unit.name), "Program Ch" + std::to_string(channel));
        EXPECT_EQ(unit.programListId, channel - 1);

        ProgramListInfo list{};
        ASSERT_EQ(mController->getProgramListInfo(channel - 1, list), kResultTrue);
        EXPECT_EQ(String128Text(list.name), "ProgramList Ch" + std::to_string(channel));
        EXPECT_EQ(list.programCount, 128);
        String128 name{};
        // Programs count from 0 but their names from 1, so program 0 reads "ProgramChange 1" and
        // program 127 reads "ProgramChange 128".
        for (int32 program = 0; program < 128; ++program)
        {
            ASSERT_EQ(mController->getProgramName(list.id, program, name), kResultTrue);
            EXPECT_EQ(String128Text(name), "ProgramChange " + std::to_string(program + 1));
        }
        // Valid programs are 0 to 127, so these two calls try the first number beyond each end.
        EXPECT_EQ(mController->getProgramName(list.id, 128, name), kResultFalse);
        EXPECT_EQ(mController->getProgramName(list.id, -1, name), kResultFalse);
        String128 value{};
        EXPECT_EQ(mController->getProgramInfo(list.id, 0, "MediaType", value), kResultFalse);

        // The channel's program-change parameter belongs to its unit.
        const ParamId programChange = Id("VST_ProgramChange_0") + static_cast<ParamId>(channel - 1);
        ParameterInfo info{};
        // The id is passed where an index is expected, so this check relies on each parameter's id
        // being its position in the controller's list.
        ASSERT_EQ(mController->getParameterInfo(static_cast<int32>(programChange), info),
                  kResultTrue);
        EXPECT_EQ(info.unitId, channel);
    }
}

TEST_F(UnitsTest, EventBusChannelsMapToTheirProgramUnits)
{
    struct Row
    {
        MediaType type;
        BusDirection direction;
        int32 bus;
        int32 channel;
        tresult result;
        UnitID unit;
    };

    // Bus channels count from 0 and units from 1, so channel 0 gives unit 1 and channel 15 gives
    // unit 16. The refused rows expect -5, the value the variable starts with.
    const Row rows[] = {
        {kEvent, kInput, 0, 0, kResultOk, 1},      {kEvent, kInput, 0, 15, kResultOk, 16},
        {kEvent, kInput, 0, 16, kResultFalse, -5}, {kEvent, kInput, 1, 0, kResultFalse, -5},
        {kEvent, kOutput, 0, 0, kResultFalse, -5}, {kAudio, kInput, 0, 0, kResultFalse, -5},
        {kEvent, kInput, 0, -1, kResultFalse, -5},
    };
    for (const Row& row : rows)
    {
        // Set again for each row, so a refused call is also seen to leave the output as it was.
        UnitID unit = -5;
        EXPECT_EQ(mController->getUnitByBus(row.type, row.direction, row.bus, row.channel, unit),
                  row.result);
        EXPECT_EQ(unit, row.unit);
    }
    UnitInfo info{};
    // The first index below the range and the first above it are both refused.
    EXPECT_EQ(mController->getUnitInfo(-1, info), kResultFalse);
    EXPECT_EQ(mController->getUnitInfo(mController->getUnitCount(), info), kResultFalse);
}

TEST_F(UnitsTest, SectionsAndGroupsBecomeUnitsAfterTheProgramUnits)
{
    const std::vector<BaseController::NksSection> sections = mController->BuildNKSSections();
    ASSERT_FALSE(sections.empty());
    // The root and sixteen program units take 0 to 16. From there "expected" follows the ids and
    // "unitIndex" the positions.
    int32 expected = 17;
    int32 unitIndex = 17;
    for (const BaseController::NksSection& section : sections)
    {
        UnitInfo unit{};
        ASSERT_EQ(mController->getUnitInfo(unitIndex++, unit), kResultTrue);
        EXPECT_EQ(unit.id, expected++);
        EXPECT_EQ(unit.parentUnitId, kRootUnitId);
        EXPECT_EQ(String128Text(unit.name), section.mName);
        // Kept apart because "unit" is filled again for each group below.
        const UnitID sectionUnit = unit.id;
        for (const BaseController::NksGroup& group : section.mGroups)
        {
            UnitID parameterUnit = sectionUnit;
            // A lone group gets no unit and its parameters belong to the section. With three
            // groups, a section at 17 has groups 18 to 20, and the next section is 21.
            if (section.mGroups.size() >= 2)
            {
                ASSERT_EQ(mController->getUnitInfo(unitIndex++, unit), kResultTrue);
                EXPECT_EQ(unit.parentUnitId, sectionUnit);
                EXPECT_EQ(String128Text(unit.name), group.mName);
                parameterUnit = expected++;
            }
            for (const auto& [id, name] : group.mParameters)
            {
                ParameterInfo info{};
                // As above, the parameter id serves as the index.
                ASSERT_EQ(mController->getParameterInfo(static_cast<int32>(id), info), kResultTrue);
                EXPECT_EQ(info.unitId, parameterUnit) << name;
            }
        }
    }
    // The walk must end exactly at the unit count, so no unit exists that no section or group
    // explains.
    EXPECT_EQ(unitIndex, mController->getUnitCount());

    // The effect sections group their parameters by effect; a name loses its group's prefix.
    const auto effect = std::find_if(sections.begin(), sections.end(),
                                     [](const auto& s) { return s.mName == "Effect 1"; });
    ASSERT_NE(effect, sections.end());
    // Two groups or more mean that the branch for group units above ran at least for this section.
    EXPECT_GE(effect->mGroups.size(), 2u);
}

TEST(StripNamePrefixTest, APrefixGoesUnlessADigitOrNothingFollows)
{
    struct Row
    {
        const char* text;
        const char* prefix;
        const char* result;
    };

    // "Osc 2" stays whole because only a digit would be left, and "Filter" because nothing would
    // be. In "Filter  Env \t" the blanks on both sides go with the prefix, which leaves "Env".
    const Row rows[] = {
        {"Filter Cutoff", "Filter", "Cutoff"}, {"Osc 2", "Osc", "Osc 2"},
        {"Filter", "Filter", "Filter"},        {"Filter  Env \t", "Filter", "Env"},
        {"Cutoff", "Filter", "Cutoff"},
    };
    for (const Row& row : rows)
    {
        std::string text = row.text;
        BaseController::StripNamePrefix(text, row.prefix);
        EXPECT_EQ(text, row.result) << row.text;
    }
}
} // namespace Kestavo::ZuzevuvEda
