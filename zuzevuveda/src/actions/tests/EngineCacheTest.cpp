/*
 * Reads a table of engine_cache elements, one test per row, and compares either the error text or
 * the settings of the cache that was created. The fixture registers the processor that the
 * instrument children name, which has to happen before a row is read.
 */
#include "actions/EngineCache.h"

#include "ActionTestSupport.h"
#include "Params/ProcessorDescriptors.h"

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;
using namespace Kestavo::ZuzevuvEda::Testing;

namespace
{
// One element and its expected outcome. With an error text set, the fields after it are not looked
// at; the two counts are compared only if the cache has entries.
struct CacheCase
{
    const char* mName;
    const char* mXml;
    const char* mError; // nullptr: created
    uint32_t mTotal;
    PresetTransitionKind mKind;
    bool mWait;
    uint32_t mLower;
    uint32_t mUpper;
};

// An instrument without counts gets 0 and 4. When the same instrument comes twice, the entry is
// shared: min_count 3 from the first and max_count 1 from the second both stay, and a lower count
// above the upper one is accepted. transition_kind is checked only with smooth_transition on, so
// "nonsense" passes while "Auto" is refused.
const CacheCase kCases[] = {
    {"Defaults", R"(<engine_cache max_count="3"><instrument name="cache-engine"/></engine_cache>)",
     nullptr, 3, PresetTransitionKind::None, false, 0, 4},
    {"KindNotReadWithoutTransition",
     R"(<engine_cache max_count="1" smooth_transition="false" transition_kind="nonsense"/>)",
     nullptr, 1, PresetTransitionKind::None, false, 0, 4},
    {"AutomaticByDefault", R"(<engine_cache max_count="1" smooth_transition="1"/>)", nullptr, 1,
     PresetTransitionKind::Automatic, false, 0, 4},
    {"PlayBoth",
     R"(<engine_cache max_count="1" smooth_transition="true" transition_kind="play_both" wait_for_async_load="1"/>)",
     nullptr, 1, PresetTransitionKind::PlayBoth, true, 0, 4},
    {"SwitchAtFirstNote",
     R"(<engine_cache max_count="1" smooth_transition="1" transition_kind="switch_at_first_note"/>)",
     nullptr, 1, PresetTransitionKind::SwitchAtFirstNote, false, 0, 4},
    {"LaterElementChangesOnlyItsCounts", R"(<engine_cache max_count="2">
        <instrument name="cache-engine" min_count="3"/>
        <instrument name="cache-engine" max_count="1"/></engine_cache>)",
     nullptr, 2, PresetTransitionKind::None, false, 3, 1},
    {"UnknownKind",
     R"(<engine_cache max_count="1" smooth_transition="1" transition_kind="Auto"/>)",
     "EngineCache: unknown preset transition kind: \"Auto\"",
     0,
     {},
     false,
     0,
     0},
    {"MissingTotal",
     R"(<engine_cache/>)",
     "engine_cache: Attribute (max_count) required not defined",
     0,
     {},
     false,
     0,
     0},
    {"UnknownProcessor",
     R"(<engine_cache max_count="1"><instrument name="nope"/></engine_cache>)",
     "Instrument name 'nope' not linked to an audio processor.",
     0,
     {},
     false,
     0,
     0},
    {"HugeCount",
     R"(<engine_cache max_count="100000"/>)",
     "engine_cache: max_count 100000 is more than 64 instances",
     0,
     {},
     false,
     0,
     0},
};

class EngineCacheTable : public ActionTest, public ::testing::WithParamInterface<CacheCase>
{
protected:
    void SetUp() override
    {
        // The descriptors are shared by the whole process, but SetUp runs for every row. The
        // static local registers the name once, and later rows only test the stored result.
        static const bool registered =
            ProcessorDescriptors::GetInstance().AddDescriptor("engine.so", "cache-engine", false);
        ASSERT_TRUE(registered);
        DescriptorSetBuilder builder;
        builder.Float("A");
        UseDescriptors(builder);
    }
};

TEST_P(EngineCacheTable, ReadsTheSettings)
{
    const CacheCase& row = GetParam();
    const std::string error = Read(std::string("<rootnode>") + row.mXml + "</rootnode>");
    if (row.mError != nullptr)
    {
        EXPECT_EQ(error, row.mError);
        return;
    }
    // Has to stop the test on an error, since the cache is dereferenced next.
    ASSERT_EQ(error, "");
    const EngineCache& cache = *mContainers[0].mEngineCache;
    EXPECT_EQ(cache.GetTotalMaxCount(), row.mTotal);
    EXPECT_EQ(cache.GetTransitionKind(), row.mKind);
    EXPECT_EQ(cache.GetWaitForAsyncLoad(), row.mWait);
    if (!cache.GetEntries().empty())
    {
        // Entries are keyed by the processor's index, not by its name; at throws if the instrument
        // got no entry.
        const int32_t index = ProcessorDescriptors::GetInstance().FindByName("cache-engine").mIndex;
        EXPECT_EQ(cache.GetEntries().at(index).mLowerCount, row.mLower);
        EXPECT_EQ(cache.GetEntries().at(index).mUpperCount, row.mUpper);
    }
}

// mName becomes part of the test's name, so it has to be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, EngineCacheTable, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.mName); });
} // namespace
