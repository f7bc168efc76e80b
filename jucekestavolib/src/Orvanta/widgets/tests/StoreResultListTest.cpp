#include "Orvanta/widgets/StoreResultList.h"

#include "Orvanta/widgets/OrvantaWidgets.h"
#include "Resources.h"
#include "StoreWidgetFixture.h"
#include "TempFolder.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/displays/ZoomableComponent.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

// The store's preset list and its header built from inline GUI XML by the UI builder (inside a
// zoomable frame, as the store's GUI declares them), clicked, keyed and painted under the test
// script's Xvfb.

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
using Kestavo::StoreTests::Snapshot;

constexpr const char* kStyle =
    R"(title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030" )"
    R"(font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8" )"
    R"(row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040" )"
    R"(text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" text-color-grey="#FF808080" )"
    R"(bg-color="#FF000000" text-color="#FFFFFFFF")";

StoreResultListRow Row(const std::string& name, bool allowed)
{
    StoreResultListRow row;
    row.mName = name;
    row.mDesigner = name + " designer";
    row.mInstrument = name + " instrument";
    row.mType = name + " type";
    row.mPack = name + " pack";
    row.mPath = "/presets/" + name;
    row.mAllowed = allowed;
    return row;
}

juce::MouseEvent MouseAt(juce::Component& component, juce::Point<float> at, juce::ModifierKeys mods,
                         juce::int64 timeMs)
{
    const juce::Time time(timeMs);
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), at, mods,
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, time, at, time, 1, false);
}

class Recorder : public ResultList::IListener
{
public:
    void OnRowActivated(int32_t row, int32_t kind) override { mActivated.push_back({row, kind}); }

    void OnDeleteRequested(const std::vector<int32_t>& rows) override { mDeleted.push_back(rows); }

    std::vector<std::vector<int32_t>> mActivated;
    std::vector<std::vector<int32_t>> mDeleted;
};

class StoreResultListTest : public ::testing::Test
{
protected:
    StoreResultListTest()
    {
        ::setenv("VELTRANE_DATA_ROOT", (mData.Path() / "data").c_str(), 1);
        Resources::ReleaseInstance();
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        mRoot.setBounds(0, 0, 600, 400);
        mRoot.setVisible(true);
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
        RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        RegisterOrvantaWidgets(mBuilder->GetCreatorCatalogue());
    }

    ~StoreResultListTest() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_FAIL() << "needs a display: run the tests through scripts/test.sh (Xvfb)";
    }

    StoreResultList& BuildList(const std::vector<StoreResultListRow>& rows)
    {
        mBuilder->Build(
            std::string(R"(<gui><storeresultlistheader title="H" x="0" y="0" w="400" h="30" )") +
            kStyle +
            R"(/><zoomablecomponent title="Z" x="0" y="30" w="400" h="300" )"
            R"(show-scrollbar="vertical" scroll-x-on-drag="false" attached_comp="L">)"
            R"(<storeresultlist title="L" x="0" y="0" w="400" h="300" )" +
            kStyle + "/></zoomablecomponent></gui>");
        auto* list = dynamic_cast<StoreResultList*>(mBuilder->Find("L"));
        if (list == nullptr)
            throw std::runtime_error("no store list");
        Zoomable().resized();
        list->SetRows(rows);
        Zoomable().resized();
        list->AddListener(&mRecorder);
        return *list;
    }

    ZoomableComponent& Zoomable() { return *dynamic_cast<ZoomableComponent*>(mBuilder->Find("Z")); }

    void Click(StoreResultList& list, int row, juce::ModifierKeys mods = {})
    {
        mTime += 10000;
        const float y = static_cast<float>(list.GetRowHeight() * row + list.GetRowHeight() / 2);
        list.mouseUp(MouseAt(list, {30.0f, y}, mods, mTime));
    }

    /** The brightest red of the row's band over the name column. */
    static int BrightestInRow(const juce::Image& image, const StoreResultList& list, int row)
    {
        int brightest = 0;
        const int top = list.GetRowY(row);
        for (int y = top; y < top + list.GetRowHeight() && y < image.getHeight(); ++y)
            for (int x = 0; x < list.getWidth() / 4; ++x)
                brightest = std::max(brightest, static_cast<int>(image.getPixelAt(x, y).getRed()));
        return brightest;
    }

    TestSupport::TempFolder mData;
    DeclarativeUI::SmartComponent mRoot{"root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    Recorder mRecorder;
    juce::int64 mTime = 1000000;
};

TEST_F(StoreResultListTest, HeaderAndListColumns)
{
    StoreResultList& list = BuildList({});
    auto* header = dynamic_cast<StoreResultListHeader*>(mBuilder->Find("H"));
    ASSERT_NE(header, nullptr);

    struct Expected
    {
        const char* mTitle;
        float mWidth;
        float mIndent;
    };

    const std::vector<Expected> expected = {{"Name", 0.28f, 0.005f},
                                            {"Designer", 0.24f, 0.0f},
                                            {"Instrument", 0.24f, 0.0f},
                                            {"Type", 0.24f, 0.0f},
                                            {"", 0.5f, 0.0f}};
    ASSERT_EQ(header->mColumns.size(), 5u);
    ASSERT_EQ(list.mColumns.size(), 4u);
    EXPECT_TRUE(header->mTitleText.empty());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(header->mColumns[i].mName, expected[i].mTitle);
        EXPECT_FLOAT_EQ(header->mColumns[i].mWidthRatio, expected[i].mWidth);
        EXPECT_FLOAT_EQ(header->mColumns[i].mMarginRatio, expected[i].mIndent);
        EXPECT_EQ(header->mColumns[i].mJustification, 33);
        if (i < 4)
        {
            EXPECT_FLOAT_EQ(list.mColumns[i].mWidthRatio, expected[i].mWidth);
            EXPECT_FLOAT_EQ(list.mColumns[i].mMarginRatio, expected[i].mIndent);
            EXPECT_EQ(list.mColumns[i].mJustification, 33);
        }
    }
    EXPECT_FALSE(list.mMultiSelection);
    EXPECT_FALSE(list.mDeletionAllowed);
}

TEST_F(StoreResultListTest, CellTexts)
{
    StoreResultList& list = BuildList({Row("A", true), Row("B", false)});

    struct Cell
    {
        int32_t mRow;
        int32_t mColumn;
        std::string mText;
    };

    const std::vector<Cell> cells = {
        {0, 0, "A"},      {0, 1, "A designer"}, {0, 2, "A instrument"},
        {0, 3, "A type"}, {0, 4, "A pack"},     {0, 5, ""},
        {0, -1, ""},      {1, 0, "B"},          {-1, 0, ""},
        {2, 0, ""},       {1 << 30, 0, ""},
    };
    for (const Cell& cell : cells)
        EXPECT_EQ(list.GetCellText(cell.mRow, cell.mColumn), cell.mText)
            << cell.mRow << "," << cell.mColumn;
    EXPECT_EQ(list.GetNumRows(), 2);
    EXPECT_EQ(list.GetStoreRows()[1].mPath, "/presets/B");
}

TEST_F(StoreResultListTest, RowsNotAllowedAreNeverSelected)
{
    StoreResultList& list = BuildList({Row("A", true), Row("B", false), Row("C", true)});
    EXPECT_TRUE(list.IsRowClickable(0));
    EXPECT_FALSE(list.IsRowClickable(1));
    EXPECT_FALSE(list.IsRowClickable(-1));
    EXPECT_FALSE(list.IsRowClickable(3));

    Click(list, 1);
    EXPECT_TRUE(list.GetSelection().empty());
    EXPECT_TRUE(mRecorder.mActivated.empty());

    Click(list, 0);
    EXPECT_EQ(list.GetSelection(), std::vector<int32_t>{0});
    list.SetSelection({1}, true);
    EXPECT_EQ(list.GetSelection(), std::vector<int32_t>{0}) << "selecting it by code does nothing";

    // Ctrl-click does not add to the selection: one row only.
    Click(list, 2, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(list.GetSelection(), std::vector<int32_t>{2});
    Click(list, 0, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(list.GetSelection().size(), 1u);

    // The Delete key removes nothing.
    list.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey));
    list.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    EXPECT_TRUE(mRecorder.mDeleted.empty());
    EXPECT_EQ(list.GetNumRows(), 3);
}

TEST_F(StoreResultListTest, RowsNotAllowedAreDrawnAtHalfAlpha)
{
    StoreResultList& list = BuildList({Row("Allowed", true), Row("Locked", false)});
    const juce::Image image = Snapshot(list, "store-result-list.png");
    const int allowed = BrightestInRow(image, list, 0);
    const int locked = BrightestInRow(image, list, 1);
    EXPECT_GT(allowed, 200);
    EXPECT_GT(locked, 60);
    EXPECT_LT(locked, 150);
}

TEST_F(StoreResultListTest, BadRowsDrawAndReadAsTheGenericList)
{
    std::vector<StoreResultListRow> rows;
    rows.push_back(Row(std::string(64 * 1024, 'x'), true));
    rows.push_back(Row("bad \xC3\x28 \xFF utf8", true));
    for (int i = 0; i < 20000; ++i)
        rows.push_back(Row("Row " + std::to_string(i), i % 2 == 0));
    StoreResultList& list = BuildList(rows);
    EXPECT_EQ(list.GetNumRows(), 20002);
    // The frame shows what is in view (the list itself is as high as its rows).
    Snapshot(Zoomable(), "store-result-list-bad.png");
    list.SetHighlightedRow(20001);
    Snapshot(Zoomable(), "store-result-list-end.png");
    EXPECT_GT(list.GetFirstVisibleRow(), 19000) << "the current row is scrolled into view";
    EXPECT_EQ(list.GetCellText(20002, 0), "");
    EXPECT_EQ(list.GetCellText(1 << 30, 3), "");
    list.SetSelection({1 << 30}, true);
    EXPECT_TRUE(list.GetSelection().empty());
}

TEST_F(StoreResultListTest, Registered)
{
    BuildList({});
    EXPECT_NE(dynamic_cast<StoreResultListHeader*>(mBuilder->Find("H")), nullptr);
}
} // namespace
