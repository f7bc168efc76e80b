#include "widgets/basic/ListColumnLayout.h"

#include "CException.h"
#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "TestParameterController.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

using namespace Kestavo;
using JuceKestavoLib::AddTranceGateSlotNames;
using JuceKestavoLib::LayoutColumnsByRatio;
using JuceKestavoLib::ListColumnLayout;
using JuceKestavoLib::ParamListDescription;
using JuceKestavoLib::DeclarativeUI::IViewControlledWithParamList;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

namespace
{
// A result list keeps the layout members inside a column record of its own.
struct ResultColumn
{
    std::string mTitle;
    float mWidthRatio = 0.0f;
    float mMarginRatio = 0.0f;
    int32_t mWidth = 0;
    int32_t mX = 0;
    int32_t mInnerX = 0;
    int32_t mInnerWidth = 0;
};
} // namespace

TEST(ListColumnLayoutTest, ColumnsTakeTheirRatiosOfTheWidthTruncatedAndKeepTheRemainder)
{
    std::vector<ListColumnLayout> thirds(3);
    for (ListColumnLayout& column : thirds)
    {
        column.mWidthRatio = 1.0f / 3.0f;
    }
    LayoutColumnsByRatio(thirds, 100, 0);
    for (size_t i = 0; i < thirds.size(); ++i)
    {
        EXPECT_EQ(thirds[i].mX, static_cast<int32_t>(33 * i));
        EXPECT_EQ(thirds[i].mWidth, 33);
        EXPECT_EQ(thirds[i].mInnerX, thirds[i].mX);
        EXPECT_EQ(thirds[i].mInnerWidth, 33);
    }
    EXPECT_EQ(thirds.back().mX + thirds.back().mWidth, 99) << "the last pixel goes to nobody";

    std::vector<ResultColumn> halves(2);
    for (ResultColumn& column : halves)
    {
        column.mWidthRatio = 0.5f;
        column.mMarginRatio = 0.1f;
    }
    LayoutColumnsByRatio(halves, 300, 10);
    EXPECT_EQ(halves[0].mX, 10);
    EXPECT_EQ(halves[1].mX, 160);
    EXPECT_EQ(halves[0].mWidth, 150);
    EXPECT_EQ(halves[0].mInnerX, 40);
    EXPECT_EQ(halves[1].mInnerX, 190);
    EXPECT_EQ(halves[1].mInnerWidth, 120);

    std::vector<ListColumnLayout> none;
    LayoutColumnsByRatio(none, 300, 10);
    EXPECT_TRUE(none.empty());
}

TEST(ListColumnLayoutTest, TheStepGateSlotsComeFirstAndBindByTitle)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    TestSupport::TestParameterControllerGenerator model;
    model.AddParameter(3, "Steps");
    model.AddParameter(7, "Ties");
    const ParamListDescription read{{}, {"ties", "steps"}, {7, 3}, &model};
    const ParamListDescription slots = AddTranceGateSlotNames(read);
    EXPECT_TRUE(read.mSlotNames.empty()) << "the description read stays as it was";
    EXPECT_EQ(slots.mSlotNames,
              (std::vector<std::string>{"steps", "ties", "nb-steps", "current-step", "rotate-left",
                                        "rotate-right"}));
    EXPECT_EQ(slots.mGenerator, &model);

    SmartComponent owner("Gate");
    const std::vector<int32_t> bound = IViewControlledWithParamList::ReadParamList(
        &owner, slots.mSlotNames, slots.mSlotNames.size(), slots.mTitles, slots.mIds);
    EXPECT_EQ(bound, (std::vector<int32_t>{3, 7, -1, -1, -1, -1}));

    const ParamListDescription gate =
        AddTranceGateSlotNames(ParamListDescription{{}, {"gate"}, {5}, &model});
    try
    {
        IViewControlledWithParamList::ReadParamList(&owner, gate.mSlotNames, gate.mSlotNames.size(),
                                                    gate.mTitles, gate.mIds);
        FAIL() << "a title that is no slot name binds";
    }
    catch (const CException& error)
    {
        EXPECT_NE(std::string(error.what()).find("Gate : unsupported parameter gate"),
                  std::string::npos)
            << error.what();
    }
}
