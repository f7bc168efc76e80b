/*
 * Builds preset browser pages from XML and checks the result list header that comes out of them:
 * its count texts, its column labels, its toggle buttons and its reset. Tests build a page first
 * and then reach the header through Header(), writing its fields directly where a starting state
 * is needed. What the header sends out is collected by a signal recorder or by the fixture's
 * listener, then compared as ordered lists of text.
 */
#include "PageTestSupport.h"
#include "widgets/frame/buttons/Button.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::PageTest;
using JuceKestavoLib::Button;

namespace
{
class PresetsResultListHeaderTest : public PageFixture
{
protected:
    // Returns the message of the exception thrown by the build, or an empty string when the build
    // succeeds, so a comparison with an expected message also fails if nothing was thrown.
    std::string BuildError(const std::string& children)
    {
        try
        {
            mPage.Build(TestSupport::PresetBrowserFixture::PageXml("", "", false, children));
        }
        catch (const std::exception& error)
        {
            std::string text = error.what();
            // Cuts from the last opening parenthesis on, so the expected texts need not contain
            // that tail. Without a parenthesis rfind gives npos and the whole message is kept.
            return text.substr(0, text.rfind('('));
        }
        return {};
    }

    // Reads the label each column shows now, not its list of options, so a column switched to
    // another option appears under that option's name.
    static std::vector<std::string> Labels(const PresetsResultListHeader& header)
    {
        std::vector<std::string> labels;
        for (const auto& column : header.mColumns)
            labels.push_back(column.mName);
        return labels;
    }
};

TEST_F(PresetsResultListHeaderTest, TheCountTextsCountResultsAndSelection)
{
    BuildPage();
    PresetBrowserResultListHeader& header = Header();
    TestSupport::SignalRecorder signals;
    signals.Connect(header, {}, {}, {"NumSelectedText", "NumSelectedShowResultsText"});
    // The selected count comes first and the total second: 3 of 5 gives "5 presets ( 3 selected
    // )".
    header.SetResultCount(3, 5);
    EXPECT_EQ(header.mCountText, "5 presets ( 3 selected )");
    // With a single result the selection part is left out even though that result is selected.
    header.SetResultCount(1, 1);
    EXPECT_EQ(header.mCountText, "1 preset");
    // Zero takes the singular form, so the plural starts at two.
    header.SetResultCount(0, 0);
    EXPECT_EQ(header.mCountText, "0 preset");
    // Each SetResultCount call fires the count text first and the button text second; three calls
    // therefore give six entries in this order.
    EXPECT_EQ(signals.mFired,
              (std::vector<std::string>{
                  "NumSelectedText(5 presets ( 3 selected ))",
                  "NumSelectedShowResultsText(Show results (5))", "NumSelectedText(1 preset)",
                  "NumSelectedShowResultsText(Show results (1))", "NumSelectedText(0 preset)",
                  "NumSelectedShowResultsText(Show results (0))"}));
    EXPECT_FALSE(header.mDisplayTitle);
    EXPECT_EQ(header.mHeaderColour, juce::Colour(0xFF808080)) << "inactive labels are grey";
}

TEST_F(PresetsResultListHeaderTest, ColumnsOfTwoOrThreeAndOfAnEffect)
{
    BuildPage();
    EXPECT_EQ(Labels(Header()), (std::vector<std::string>{"NAME", "TYPE", "DESIGNER"}));
    EXPECT_EQ(Header().mColumns[2].mOptions, (std::vector<std::string>{"DESIGNER", "BANK"}));
    EXPECT_EQ(Header().mColumns[1].mJustification, 33);
    // The second build supplies the two-column attribute, and Header() is called again so that the
    // checks read the header of the new page. TYPE is now the last column and has a different
    // justification.
    BuildPage("", R"(display-only-two-columns="1")");
    EXPECT_EQ(Labels(Header()), (std::vector<std::string>{"NAME", "TYPE"}));
    EXPECT_EQ(Header().mColumns[1].mJustification, 34);
    EXPECT_TRUE(Header().IsTwoColumns());

    JuceKestavoLib::ResultListStyle style;
    // Constructed directly, without a page. The last argument makes it an effect header, whose
    // third column offers DESIGNER but not BANK.
    PresetsResultListHeader effect("E", style, false, true);
    EXPECT_EQ(effect.mColumns[2].mOptions, (std::vector<std::string>{"DESIGNER"}));
}

TEST_F(PresetsResultListHeaderTest, TheTogglesAreRequiredPlacedAndHeard)
{
    // Each of the first two builds supplies just one toggle, and the message must name the other
    // one.
    EXPECT_EQ(BuildError(R"(<button title="PRL Header Featured Button" x="0" y="0" w="9" h="9"/>)"),
              "PRL component is missing : PRL Header Favorites Button");
    EXPECT_EQ(
        BuildError(R"(<button title="PRL Header Favorites Button" x="0" y="0" w="9" h="9"/>)"),
        "PRL component is missing : PRL Header Featured Button");
    EXPECT_EQ(
        BuildError(R"(<component title="PRL Header Favorites Button" x="0" y="0" w="9" h="9"/>)"
                   R"(<button title="PRL Header Featured Button" x="0" y="0" w="9" h="9"/>)"),
        "PRL component is missing : PRL Header Favorites Button")
        << "a component of another kind is missing as well";

    BuildPage("", R"(featured-icon-middle-offset-x="50")");
    PresetBrowserResultListHeader& header = Header();
    header.AddListener(&mRecorder);
    // ASSERT ends the test here on a null button, before the pointers are dereferenced below.
    ASSERT_NE(header.mFavoritesButton, nullptr);
    ASSERT_NE(header.mFeaturedButton, nullptr);
    ASSERT_NE(header.mRandomButton, nullptr);
    header.resized();
    const int32_t x0 = static_cast<int32_t>(header.getWidth() * header.mPaddingX);
    const auto& c0 = header.mColumns[0];
    // The button is centred in the gap between the column's left edge and its inner start;
    // subtracting half its width of 20 turns that centre into a left edge.
    EXPECT_EQ(header.mFavoritesButton->getX(), (c0.mInnerX - c0.mX) / 2 + x0 - 20 / 2);
    EXPECT_EQ(header.mFavoritesButton->getY(), 10) << "y, width and height are kept";
    // The offset is measured back from the column's right edge to the button's middle. At a render
    // scale of 1, the left edge lies 50 + 12 = 62 pixels before that edge.
    EXPECT_EQ(header.mFeaturedButton->getX(),
              x0 + c0.mWidth - static_cast<int32_t>(header.GetRenderScale() * 50) - 24 / 2);
    EXPECT_EQ(header.mFeaturedButton->getWidth(), 24);
    EXPECT_EQ(header.mRandomButton->getX(), 300) << "the browser places it";

    const auto click = [](Button& button)
    {
        const juce::MouseEvent event = MouseAt(button, {2.0f, 2.0f});
        button.mouseDown(event);
        button.mouseUp(event);
    };
    click(*header.mFavoritesButton);
    // Clicked twice to show that the button toggles: the first click reports on, the second off.
    click(*header.mFeaturedButton);
    click(*header.mFeaturedButton);
    EXPECT_EQ(mRecorder.mToggles,
              (std::vector<std::string>{"Favorites on click", "Featured on click",
                                        "Featured off click"}));
    // Called directly with false as second argument, the notification is recorded without the word
    // "click".
    header.NotifyFavoritesToggled(false, false);
    EXPECT_EQ(mRecorder.mToggles.back(), "Favorites off");
    header.RemoveListener(&mRecorder);
}

TEST_F(PresetsResultListHeaderTest, ResetColumnsPutsTheFirstTwoBack)
{
    BuildPage();
    PresetBrowserResultListHeader& header = Header();
    header.AddListener(&mRecorder);
    // Moves all three columns and the active column away from their defaults, so that the reset
    // has something to undo. For the third column both index and name are set, because writing the
    // index alone leaves the label as it was.
    header.mColumns[0].mCurrentOption = 1;
    header.mColumns[1].mName = "Elsewhere";
    header.mColumns[2].mCurrentOption = 1;
    header.mColumns[2].mName = "BANK";
    header.SetActiveColumn(2);
    // With -1 the third column keeps its option, BANK, while the first two columns and the active
    // column return to their defaults.
    header.ResetColumns(-1);
    EXPECT_EQ(Labels(header), (std::vector<std::string>{"NAME", "TYPE", "BANK"}));
    EXPECT_EQ(header.mColumns[0].mCurrentOption, 0);
    EXPECT_EQ(header.GetActiveColumn(), 0);
    // An index from 0 up selects the third column's option, here DESIGNER.
    header.ResetColumns(0);
    EXPECT_EQ(Labels(header), (std::vector<std::string>{"NAME", "TYPE", "DESIGNER"}));
    header.ResetColumns(9);
    EXPECT_EQ(header.mColumns[2].mCurrentOption, 0) << "out of range: option 0";
    header.RemoveListener(&mRecorder);
}
} // namespace
