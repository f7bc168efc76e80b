/*
 * Adds up price texts as a shop cart would and checks the count, the sum and the written total.
 * The cases differ in where the currency stands, the decimal sign and unreadable amounts.
 */
#include "Orvanta/StoreCartTotal.h"

#include "ScopedLocale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Kestavo::JuceKestavoLib;

namespace
{
struct CartCase
{
    std::vector<std::string> prices;
    std::string text;
};

class StoreCartTotalTest : public ::testing::TestWithParam<CartCase>
{
};

// The first price sets the currency text and its side: "Free" then "$5" gives "Free 5". An amount
// too large for float, 1e40, adds nothing, so "$2" after it gives "2 €".
const CartCase kCases[] = {
    {{}, "----"},
    {{"$9.99", "$9.99", "$9.99"}, "$ 29.97"},
    {{"9,99 €", "9,99 €"}, "19.98 €"},
    {{"Free"}, "Free 0"},
    {{"Free", "$5"}, "Free 5"},
    {{"USD 1 000,50"}, "USD 1000.5"},
    {{"$1.005"}, "$ 1.01"}, // 1.005f * 100 rounds to 100.5f in float
    {{"1e40 €", "$2"}, "2 €"},
    {{"nan", "$3"}, "nan 3"},
    {{"12 and 7 $"}, "12 and7$"},
    {{"$0x10"}, "$ 16"},
};

TEST_P(StoreCartTotalTest, SumsAndWritesTheTotal)
{
    StoreCartTotal total;
    for (const auto& price : GetParam().prices)
        total.AddPrice(price);
    // Prices without a usable amount still count as items.
    EXPECT_EQ(total.GetCount(), GetParam().prices.size());
    EXPECT_TRUE(std::isfinite(total.GetTotal()));
    EXPECT_EQ(total.GetText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Prices, StoreCartTotalTest, ::testing::ValuesIn(kCases));

TEST(StoreCartTotal, ReadsTheSameUnderACommaLocale)
{
    // German uses a decimal comma, so locale-bound parsing or writing would alter 9.99 + 0.5 =
    // 10.49.
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8", LC_ALL, true);
    StoreCartTotal total;
    total.AddPrice("$9.99");
    total.AddPrice("$0.5");
    EXPECT_EQ(total.GetText(), "$ 10.49");
}
} // namespace
