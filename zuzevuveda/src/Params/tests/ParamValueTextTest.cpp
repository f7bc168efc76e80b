/*
 * Checks how a normalised value becomes display text, either as a list entry or as a number scaled
 * by the mapping, with the unit added on request.
 */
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
    // Values below the range clamp to the first entry.
    EXPECT_EQ(FormatParamValueText(list, -4.0f, false), "Saw");

    ParameterDescriptors level;
    level.mapping.SetRange(0.0f, 200.0f);
    level.unit = "Hz";
    // 0.25 of the range 0 to 200 is 50, shown with one decimal until a precision is set.
    EXPECT_EQ(FormatParamValueText(level, 0.25f, true), "50.0 Hz");
    level.mapping.SetPrecision(2);
    EXPECT_EQ(FormatParamValueText(level, 0.25f, false), "50.00");
    level.unit.clear();
    EXPECT_EQ(FormatParamValueText(level, 0.25f, true), "50.00");
}

} // namespace
