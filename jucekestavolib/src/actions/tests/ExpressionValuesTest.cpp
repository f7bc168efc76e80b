/*
 * Checks the store of an expression's named values, which works with numbers or, when constructed
 * with true, with texts. The setters create a missing entry at 0 or as an empty text and report
 * whether the value changed, so a first value equal to that start counts as no change.
 */
#include "actions/ExpressionValues.h"

#include "ScopedLocale.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace Kestavo::UiActionsTest
{
namespace
{
using JuceKestavoLib::ExpressionValues;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ExpressionValuesTest, NumbersChangeOnlyWhenOneIsLessThanTheOther)
{
    ExpressionValues values(false);
    EXPECT_FALSE(values.SetDouble("x", 0.0)) << "a new entry starts at 0";
    EXPECT_EQ(values.GetNumbers().at("x"), 0.0);
    EXPECT_TRUE(values.SetDouble("x", 1.5));
    EXPECT_FALSE(values.SetDouble("x", 1.5));
    // Both comparisons with NaN are false, so it counts as equal to the stored number and is not
    // stored.
    EXPECT_FALSE(values.SetDouble("x", kNaN)) << "NaN is never less nor greater";
    EXPECT_EQ(values.GetNumbers().at("x"), 1.5);
    EXPECT_TRUE(values.SetInt("x", -2));
    EXPECT_FALSE(values.SetInt("x", -2));
    EXPECT_EQ(values.GetNumbers().at("x"), -2.0);
    EXPECT_FALSE(values.SetDouble("y", kNaN));
    EXPECT_EQ(values.GetNumbers().at("y"), 0.0) << "a NaN leaves the new entry at 0";
    EXPECT_TRUE(values.SetString("t", "a"));
    EXPECT_FALSE(values.SetString("t", "a"));
    EXPECT_TRUE(values.GetNumbers().count("t") == 0);
}

// Shared by both tests so that the same texts are expected under either locale; German formatting
// would write "1,500000".
void ExpectTextMode()
{
    ExpressionValues values(true);
    EXPECT_TRUE(values.SetDouble("x", 1.5));
    EXPECT_EQ(values.GetTexts().at("x"), "1.500000");
    EXPECT_FALSE(values.SetDouble("x", 1.5));
    EXPECT_TRUE(values.SetInt("x", -7));
    EXPECT_EQ(values.GetTexts().at("x"), "-7");
    EXPECT_FALSE(values.SetString("e", "")) << "a new text starts empty";
    // Texts are compared here, and "nan" differs from the empty start, so NaN is a change in this
    // mode.
    EXPECT_TRUE(values.SetDouble("n", kNaN));
    EXPECT_EQ(values.GetTexts().at("n"), "nan");
    EXPECT_TRUE(values.GetNumbers().empty());
}

TEST(ExpressionValuesTest, TextModeWritesNumbersAsPrintfDoesInTheCLocale)
{
    ExpectTextMode();
}

TEST(ExpressionValuesTest, TextModeWritesNumbersInTheCLocaleUnderAGermanLocale)
{
    KESTAVO_REQUIRE_LOCALE(german, "de_DE.UTF-8");
    ExpectTextMode();
}
} // namespace
} // namespace Kestavo::UiActionsTest
