/*
 * Checks that two new threads asking for the default mapping name get the address of one string,
 * "linear". Each thread writes its own pointer and both are joined before the comparison, so the
 * test adds no race.
 */
#include "widgets/sliders/DefaultLinearMapping.h"

#include <gtest/gtest.h>
#include <thread>

namespace Kestavo::SlidersTest
{
namespace
{
TEST(DefaultLinearMappingTest, EveryThreadThatAsksFirstGetsTheSameLinearName)
{
    const std::string* first = nullptr;
    const std::string* second = nullptr;
    std::thread a([&first] { first = &JuceKestavoLib::GetDefaultLinearMapping(); });
    std::thread b([&second] { second = &JuceKestavoLib::GetDefaultLinearMapping(); });
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, &JuceKestavoLib::GetDefaultLinearMapping());
    EXPECT_EQ(*first, "linear");
}
} // namespace
} // namespace Kestavo::SlidersTest
