// The fixed capacities of the mapping state and its hand-over to the audio thread: contributions
// per target, targets per driving parameter, curve points, loops, and base values copied while
// the message thread changes them.

#include "AllocationCounter.h"
#include "Macros/BaseValueTable.h"
#include "MappingTestSupport.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::MappingTest;
using Kestavo::TestSupport::AllocationCounter;
using Kestavo::TestSupport::LogCapture;

namespace
{
constexpr const char* kKnobFamily = R"(<rootnode><param name="__Mapped__" dest_slot="current">
    <dest name="Cutoff"/></param></rootnode>)";

// Answers zero for any parameter, so the computed values rest on the driver value and the copied
// base values. It allocates nothing, which keeps the allocation count below about the manager
// alone.
class ZeroValues : public IMappingValueSource
{
public:
    float GetMappingValue(ParamId) const noexcept override { return 0.0f; }
};

class MappingBoundsTest : public MappingFixture
{
};

// Uses 37 knobs, one more than fits, each with its own mapping parameter, so the limit met is that
// of the shared target. The last assignment must fail without pushing out an earlier one.
TEST_F(MappingBoundsTest, ATargetTakesAtMost36Contributions)
{
    InstrumentBuilder builder;
    builder.Float("Cutoff").Reserved(0);
    for (int k = 1; k <= 37; ++k)
    {
        builder.Knob("Knob" + std::to_string(k), "__Mapped__" + std::to_string(k));
    }
    Start(builder, kKnobFamily);
    LogCapture capture;
    for (int k = 1; k <= 37; ++k)
    {
        mManager->AssignTarget(Id("Knob" + std::to_string(k)), Id("Cutoff"), 0);
    }
    EXPECT_EQ(mManager->CollectContributions(Id("Cutoff")).size(), ContributionList::kCapacity);
    ParamId target = kNoTarget;
    EXPECT_TRUE(mManager->GetMapping(Id("Knob36"), target));
    EXPECT_FALSE(mManager->GetMapping(Id("Knob37"), target));
    EXPECT_TRUE(capture.Contains("macro", LogLevel::Error, "the assignment is refused"));
}

// All 110 assignments are made; the limit shows in the engine's output, which stops at 108, and in
// a log message.
TEST_F(MappingBoundsTest, TheAudioSideFollowsAtMost108TargetsOfOneDriver)
{
    InstrumentBuilder builder;
    for (int k = 0; k < 110; ++k)
    {
        builder.Float("Target" + std::to_string(k), 0.25f);
    }
    builder.Reserved(1).Macros(1, 110, 2);
    Start(builder);
    LogCapture capture;
    for (int k = 0; k < 110; ++k)
    {
        mManager->AssignTarget(Id("__Macro1"), Id("Target" + std::to_string(k)), k);
    }
    EXPECT_TRUE(capture.Contains("targets; the engine follows the first 108"));
    std::vector<std::pair<ParamId, float>> out;
    // Room is reserved before counting starts, so an allocation seen by the counter comes from the
    // computation and not from the growth of this vector.
    out.reserve(512);
    MappingAudioScratch bases;
    mManager->CopyBaseValues(bases);
    ZeroValues values;
    AllocationCounter counter;
    mManager->ComputeEngineValues(Id("__Macro1"), 1.0f, values, out, bases);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(out.size(), MappingAudioTable::kMaxTargetsPerSource);

    // Pairs that do not fit the caller's room are dropped, never written past it.
    std::vector<std::pair<ParamId, float>> small;
    // The same call has 108 pairs to offer but room for 5. An unchanged capacity shows that the
    // vector was not regrown.
    small.reserve(5);
    mManager->ComputeEngineValues(Id("__Macro1"), 1.0f, values, small, bases);
    EXPECT_EQ(small.size(), 5u);
    EXPECT_EQ(small.capacity(), 5u);
}

// Sets the manager up by hand because the failure is expected in InitializeSlot, after a
// successful Init. 33 is one point above MappingCurve::kMaxPoints, so AddCurveParameter throws on
// the first curve parameter.
TEST_F(MappingBoundsTest, ACurveOfMoreThan32PointsIsAFaultOfTheDescription)
{
    InstrumentBuilder builder;
    builder.Reserved(1).Macros(1, 2, 33);
    mSet = builder.Build();
    mController.UseInstrument(0, mSet.get(), kProduct);
    mFolder.Write("mapping.pref.xml", "<rootnode/>");
    mManager = std::make_unique<ParamMappingMgr>(mController);
    ASSERT_TRUE(mManager->Init(&mPresets, kProduct, mFolder.Path().string()));
    // Caught by hand because the message is checked too, not just the type of the exception.
    try
    {
        mManager->InitializeSlot(0, kProduct);
        ADD_FAILURE() << "a curve of 33 points was accepted";
    }
    catch (const CException& error)
    {
        EXPECT_NE(MessageOf(error).find("offers 33 points; at most 32 are supported"),
                  std::string::npos)
            << error.what();
    }
}

// HardwareMappingChanged starts at 1, so DecideSlotLoad takes the slot as edited and the reload
// does not load default mappings over the stored loop.
TEST_F(MappingBoundsTest, StoredMappingsThatLoopAreClearedWhenLoaded)
{
    InstrumentBuilder builder;
    builder.Float("Cutoff")
        .Reserved(0)
        .List("HardwareMappingChanged", {"Off", "On"}, 1.0f, true)
        .Knob("Knob1", "__Mapped__1")
        .Knob("Knob2", "__Mapped__2");
    Start(builder, kKnobFamily);
    // Each knob stored as the other's target, as a damaged preset could hold them.
    const auto store = [this](const std::string& mapping, const std::string& target)
    {
        const auto id = static_cast<int32_t>(Id(target));
        // Writes the target id straight into the mapping parameter as a raw 32-bit integer, going
        // round AssignTarget.
        mController.SetParamValue(2, Id(mapping), ParamValue(&id, sizeof(id)));
    };
    store("__Mapped__1", "Knob2");
    store("__Mapped__2", "Knob1");
    LogCapture capture;
    Reload();
    EXPECT_TRUE(capture.Contains("would loop"));
    ParamId first = kNoTarget;
    ParamId second = kNoTarget;
    // Exactly one of the two mappings must survive; which one is left open.
    EXPECT_NE(mManager->GetMapping(Id("Knob1"), first), mManager->GetMapping(Id("Knob2"), second));
    // Moving either knob ends.
    mController.Edit("Knob1", 0.3f);
    mController.Edit("Knob2", 0.6f);
}

// The refusal has to come from Init itself, before any slot is built.
TEST_F(MappingBoundsTest, InstrumentsOutsideTheTableAreRefused)
{
    InstrumentBuilder builder;
    builder.Float("Cutoff").Reserved(1).Macros(1, 2, 2);
    mSet = builder.Build();
    mController.UseInstrument(0, mSet.get(), 200);
    mFolder.Write("mapping.pref.xml", R"(<rootnode><defaultmappingmacro name="d"/></rootnode>)");
    mManager = std::make_unique<ParamMappingMgr>(mController);
    EXPECT_THROW(mManager->Init(&mPresets, 200, mFolder.Path().string()), CException);
}

// Each id owns a range of ten values, so a mixed pair shows up: round 71 writes 71 for id 7, and
// 71 / 10 rounds down to 7, whereas id 7 with a value of id 8 would give 8.
TEST(BaseValueTableTest, CopiesAreNeverTornByConcurrentChanges)
{
    BaseValueTable table;
    for (ParamId id = 0; id < 64; ++id)
    {
        table.Set(id, static_cast<float>(id) * 10.0f);
    }
    std::atomic<bool> stop{false};
    std::atomic<bool> torn{false};
    std::atomic<long> allocations{0};
    std::thread audio(
        [&]
        {
            // Created before the counter, so the scratch's own construction is not counted.
            MappingAudioScratch scratch;
            AllocationCounter counter;
            while (!stop.load())
            {
                table.CopyTo(scratch);
                for (size_t i = 0; i < scratch.size(); ++i)
                {
                    const auto [id, value] = scratch[i];
                    // Every value written for an id lies in [id * 10, id * 10 + 10).
                    if (std::floor(value / 10.0f) != static_cast<float>(id))
                    {
                        torn = true;
                    }
                }
            }
            allocations = counter.Count();
        });
    for (int round = 0; round < 2000; ++round)
    {
        const auto id = static_cast<ParamId>(round % 64);
        table.Set(id, static_cast<float>(id) * 10.0f + static_cast<float>(round % 10));
        if (round % 7 == 0)
        {
            // Erasing as well as setting makes the number of entries change while the other thread
            // copies.
            table.Erase(id);
        }
    }
    stop = true;
    // The results are read after the join, when the thread has stored its allocation count.
    audio.join();
    EXPECT_FALSE(torn.load());
    EXPECT_EQ(allocations.load(), 0);
    // Id 63 is last written in round 1983, which is not a multiple of 7, so it is still present
    // and holds 633.
    const float last = table.Find(63).value_or(-1.0f);
    EXPECT_TRUE(last >= 630.0f && last < 640.0f) << last;
}
} // namespace
