// Proof that what the audio thread calls of the parameter model allocates nothing: the global
// allocation functions of this test binary (testsupport_allocations) count the calls made on the
// current thread while counting is switched on.
#include "AllocationCounter.h"
#include "Params/InternalParam.h"
#include "Params/VstParam.h"
#include "math/mapping/PotardMappingUtils.h"
#include "math/mapping/TablePotardMapping.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Kestavo;
using TestSupport::AllocationCounter;

namespace
{
constexpr unsigned kBlockSizes[] = {0, 1, 31, 32, 33, 512, 4096};

TEST(RealtimeTest, CurveBlocksAndConversionsAllocateNothing)
{
    const MappingTools::TablePotardMapping table({0.0f, 1.0f, 5.0f, 20.0f});
    std::vector<MappingTools::ValueRange> ranges;
    for (unsigned type = 0; type <= 16; ++type)
    {
        MappingTools::PotardMappingHolder holder;
        PotardMappingUtils::MakeMapping(holder, type, type == 15 ? 20.0f : 3.0f,
                                        type == 15 ? 2000.0f : 0.3f);
        MappingTools::ValueRange range;
        range.SetRange(1.0f, 50.0f);
        range.SetMapping(holder);
        ranges.push_back(range);
    }
    MappingTools::ValueRange tableRange;
    tableRange.SetMapping(MappingTools::PotardMappingHolder(&table));
    ranges.push_back(tableRange);
    std::vector<float> block(4096);

    AllocationCounter counter;
    for (const auto& range : ranges)
    {
        for (const unsigned size : kBlockSizes)
        {
            for (unsigned i = 0; i < size; ++i)
            {
                block[i] = static_cast<float>(i) / 4096.0f;
            }
            range.GetMapping().MapBlock(block.data(), size);
        }
        for (float x = 0.0f; x <= 1.0f; x += 0.125f)
        {
            block[0] = range.ToNormalized(range.FromNormalized(x));
        }
    }
    EXPECT_EQ(counter.Count(), 0);
}

TEST(RealtimeTest, FloatValuesAllocateNothing)
{
    ParameterDescriptors descriptor;
    descriptor.name = "Level";
    descriptor.display_name = "Level";
    const auto vstParam =
        Steinberg::owned(new VstParam(descriptor, 3, VstParamFlags::kCanAutomate, nullptr));
    InternalParam internal(descriptor, MakeInternalParamId(0, 1), nullptr);
    ParamValue value;

    AllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
    {
        const float x = static_cast<float>(i % 100) / 100.0f;
        value.SetFloat(x);
        vstParam->ApplyValue(value, i % 4);
        vstParam->setNormalized(1.0 - x);
        internal.SetValue(ParamValue(x), 0, BaseParameter::kNotifyIfChanged);
        value = ParamValue(x);
    }
    EXPECT_EQ(counter.Count(), 0);
}

TEST(RealtimeTest, TheCounterSeesAllocations)
{
    AllocationCounter counter;
    auto* probe = new std::vector<int>(100);
    EXPECT_GT(counter.Count(), 0);
    delete probe;
}
} // namespace
