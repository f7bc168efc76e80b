#include "Params/ParamValueText.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;

namespace
{
TEST(ParamValueTextTest, ListAndContinuousTexts)
{
    ParamItemList items;
    items.mTexts = {"Saw", "Square", "Triangle"};
    ParameterDescriptors list;
    list.mIsList = true;
    list.mItemList = &items;
    list.unit = "wave";
    EXPECT_EQ(FormatParamValueText(list, 0.0f, false), "Saw");
    EXPECT_EQ(FormatParamValueText(list, 0.5f, false), "Square");
    EXPECT_EQ(FormatParamValueText(list, 1.0f, true), "Triangle wave");
    EXPECT_EQ(FormatParamValueText(list, -4.0f, false), "Saw");

    ParameterDescriptors level;
    level.mapping.SetRange(0.0f, 200.0f);
    level.unit = "Hz";
    EXPECT_EQ(FormatParamValueText(level, 0.25f, true), "50.0 Hz");
    level.mapping.SetPrecision(2);
    EXPECT_EQ(FormatParamValueText(level, 0.25f, false), "50.00");
    level.unit.clear();
    EXPECT_EQ(FormatParamValueText(level, 0.25f, true), "50.00");
}

TEST(InterpolateWithCurveTest, StepsLinesAndBends)
{
    for (const double x : {0.0, 0.3, 1.0})
    {
        EXPECT_EQ(InterpolateWithCurve(0.0, 2.0, 1.0, 6.0, x, 1000.0), 2.0);
        EXPECT_EQ(InterpolateWithCurve(0.0, 2.0, 1.0, 6.0, x, -1000.0), 6.0);
    }
    EXPECT_EQ(InterpolateWithCurve(1.0, 2.0, 1.0, 6.0, 5.0, 3.0), 4.0);
    EXPECT_DOUBLE_EQ(InterpolateWithCurve(0.0, 2.0, 1.0, 6.0, 0.25, 0.0), 3.0);

    // Bends stay between the end points and meet them at the ends.
    for (const double curve : {-5.0, -0.5, 0.5, 5.0})
    {
        EXPECT_NEAR(InterpolateWithCurve(0.0, 2.0, 1.0, 6.0, 0.0, curve), 2.0, 1e-12);
        EXPECT_NEAR(InterpolateWithCurve(0.0, 2.0, 1.0, 6.0, 1.0, curve), 6.0, 1e-12);
        const double middle = InterpolateWithCurve(0.0, 2.0, 1.0, 6.0, 0.5, curve);
        EXPECT_GT(middle, 2.0);
        EXPECT_LT(middle, 6.0);
    }
    // A negative curve leaves the first point fast, a positive one arrives at the second fast;
    // the two are mirror images.
    const double early = InterpolateWithCurve(0.0, 0.0, 1.0, 1.0, 0.3, -5.0);
    const double late = InterpolateWithCurve(0.0, 0.0, 1.0, 1.0, 0.7, 5.0);
    EXPECT_GT(early, 0.3);
    EXPECT_LT(late, 0.7);
    EXPECT_NEAR(early, 1.0 - late, 1e-12);
    EXPECT_EQ(InterpolateWithCurve(0.0, 0.0, 1.0, 1.0, 7.0, 0.0), 1.0) << "clamped";
    EXPECT_EQ(InterpolateWithCurve(0.0, 0.0, 1.0, 1.0, std::nan(""), -2.0), 1.0);
}
} // namespace
