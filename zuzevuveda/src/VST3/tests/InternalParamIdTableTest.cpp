/*
 * Checks how parameter names of an instrument become id tables, and how lookups read them. A small
 * instrument is registered once and shared by the tests, while each test builds its own modifier
 * with empty tables. Filling writes one slot of a chosen table, and the lookups read table 0, so
 * ids placed in table 1 show up after a swap. Pitch bend parameters also go into a grid with one
 * column per channel form of the name.
 */
#include "Params/InstrumentParamDescArray.h"
#include "VST3/ParametersModifier.h"

#include <gtest/gtest.h>

namespace Kestavo::ZuzevuvEda
{
namespace
{
namespace N = InternalParamNames;

/** The tables alone: no parameter values behind them. */
class TablesOnly : public ParametersModifier
{
public:
    std::optional<float> GetParamFloatValue(ParamId) const override { return std::nullopt; }

    float GetParamValueAndModified(ParamId, bool&) const override { return -1.0f; }

    // Clears the size and pointer before reporting failure, so a caller is not left with stale
    // output. The last flag stays untouched.
    bool GetParamData(ParamId, std::int32_t& size, const void*& data, bool&) const override
    {
        size = 0;
        data = nullptr;
        return false;
    }
};

/** An instrument of four host parameters: two VST3 controller parameters among them. */
int32_t MakeInstrument()
{
    constexpr int32_t kId = 9001;
    // The registered set outlives a single test. Without this check, a second call would add the
    // same descriptors again.
    if (!InstrumentParamDescArray::Contains(kId))
    {
        InstrumentParamDescArray::Create(kId);
        InstrumentParamDesc& set = InstrumentParamDescArray::Find(kId);
        // Order matters, because local ids are handed out in sequence: "Cutoff" 0,
        // "VST3_PitchBend" 1, "Channel2_VST3_PitchBend" 2, "Mono" 3. The expected ids in the tests
        // rest on these positions.
        for (const char* name : {"Cutoff", "VST3_PitchBend", "Channel2_VST3_PitchBend", "Mono"})
        {
            ParameterDescriptors descriptor;
            descriptor.name = name;
            set.AddDescriptor(ParamListKind::Vst, descriptor,
                              set.GetNextLocalId(ParamListKind::Vst));
        }
        // Internal parameters are numbered in their own list, so this one gets local id 0 although
        // four host parameters precede it.
        ParameterDescriptors internal;
        internal.name = "MIDI Channel";
        set.AddDescriptor(ParamListKind::Internal, internal,
                          set.GetNextLocalId(ParamListKind::Internal));
    }
    return kId;
}
} // namespace

TEST(InternalParamIdTableTest, FillFindsNamesAndTheBindingGrid)
{
    TablesOnly modifier;
    const int32_t instrument = MakeInstrument();
    modifier.FillInternalParamIds(instrument, modifier.GetTable(0), 0);
    modifier.FillInternalParamIds(instrument, modifier.GetTable(0), 1);

    EXPECT_EQ(modifier.GetInternalParamId(9, 0), MakeVstParamId(0, 3)); // "Mono"
    EXPECT_EQ(modifier.GetInternalParamId(9, 1), MakeVstParamId(1, 3));
    EXPECT_FALSE(modifier.GetInternalParamId(6, 0)); // no "GUI Size"
    EXPECT_EQ(modifier.GetSystemParamId(N::kSystemMidiChannel, 0), MakeInternalParamId(0, 0));
    EXPECT_FALSE(modifier.GetInternalParamId(69, 0));
    EXPECT_FALSE(modifier.GetInternalParamId(0, 3));
    EXPECT_FALSE(modifier.GetControllerParamId(34, 0));
    EXPECT_FALSE(modifier.GetSystemParamId(25, 0));

    // Counting the whole row shows that no other column was filled. The name without a channel
    // lands in column 0 and "Channel2_" in column 2, giving local ids 1 and 2.
    int present = 0;
    for (uint32_t column = 0; column < N::kMidiColumnCount; ++column)
    {
        present += modifier.GetMidiControllerBinding(0, N::kMidiPitchBend, column) ? 1 : 0;
    }
    EXPECT_EQ(present, 2);
    EXPECT_EQ(modifier.GetMidiControllerBinding(0, N::kMidiPitchBend, 0), MakeVstParamId(0, 1));
    EXPECT_EQ(modifier.GetMidiControllerBinding(0, N::kMidiPitchBend, 2), MakeVstParamId(0, 2));
    // The grid is slot 0's own: slot 1 keeps its cells.
    EXPECT_FALSE(modifier.GetMidiControllerBinding(1, N::kMidiPitchBend, 0));

    // Instrument 0 clears a slot; slot 0 loses its grid as well.
    modifier.FillInternalParamIds(0, modifier.GetTable(0), 1);
    // Slot 1 is cleared and checked before slot 0, so each clearing is seen on its own.
    EXPECT_FALSE(modifier.GetInternalParamId(9, 1));
    modifier.FillInternalParamIds(0, modifier.GetTable(0), 0);
    EXPECT_FALSE(modifier.GetInternalParamId(9, 0));
    EXPECT_FALSE(modifier.GetMidiControllerBinding(0, N::kMidiPitchBend, 0));
}

TEST(InternalParamIdTableTest, SwapExchangesASlotBetweenTheSets)
{
    TablesOnly modifier;
    const int32_t instrument = MakeInstrument();
    // Goes into table 1, which the lookups do not read. The swap with false leaves the lookup
    // empty; the swap with true brings the id into view.
    modifier.FillInternalParamIds(instrument, modifier.GetTable(1), 0);
    modifier.SwapSlotParamIds(0, false);
    EXPECT_FALSE(modifier.GetInternalParamId(9, 0));
    modifier.SwapSlotParamIds(0, true);
    EXPECT_EQ(modifier.GetInternalParamId(9, 0), MakeVstParamId(0, 3));
    // Cells are indexed by slot, then parameter, and -1 marks an empty one. Finding -1 here proves
    // an exchange and not a copy; the next swap puts the id back.
    EXPECT_EQ(modifier.GetTable(1).mGeneral[0][9], -1);
    modifier.SwapSlotParamIds(0, true);
    EXPECT_FALSE(modifier.GetInternalParamId(9, 0));
    EXPECT_EQ(modifier.GetTable(1).mGeneral[0][9], static_cast<int32_t>(MakeVstParamId(0, 3)));
}

TEST(InternalParamIdTableTest, SlotBindingsPreferTheSlotInstrumentsOwnParameters)
{
    TablesOnly modifier;
    const int32_t instrument = MakeInstrument();
    // The same instrument fills both roles, so slot 0 and slot 1 each offer a pitch bend parameter
    // for column 2. The expected id, MakeVstParamId(1, 2), shows that slot 1's own wins.
    modifier.FillMidiControllerBindings(instrument, instrument, modifier.GetTable(0), 1, "none");
    EXPECT_EQ(modifier.GetMidiControllerBinding(1, N::kMidiPitchBend, 2), MakeVstParamId(1, 2));
    EXPECT_FALSE(modifier.GetMidiControllerBinding(1, N::kMidiPitchBend, 3));
    // Slot 0's grid comes from its instrument only.
    modifier.FillMidiControllerBindings(instrument, instrument, modifier.GetTable(0), 0, "none");
    // FillInternalParamIds was not run on this modifier, so slot 0's grid is still empty, and the
    // call above must leave it so.
    EXPECT_FALSE(modifier.GetMidiControllerBinding(0, N::kMidiPitchBend, 2));
}
} // namespace Kestavo::ZuzevuvEda
