// The copy icons built from GUI XML beside a row of partials whose "PartialSelect_ItemStatus"
// reaches their "UpdateStatus" through the GUI XML's connections; the paste mode and the pulse
// are driven as the copy selector drives them, the icons painted and read pixel by pixel.

#include "PartialRowFixture.h"

namespace Kestavo::PartialRowTest
{
namespace
{
// Text and circle colours all differ, so a shown or painted colour identifies the state that
// produced it. They repeat the values in IconAttributes and must change with them.
constexpr uint32_t kTextDefault = 0xFFA0A0A0u;
constexpr uint32_t kTextSelected = 0xFF80C0FFu;
constexpr uint32_t kTextActive = 0xFFFFFFFFu;
constexpr uint32_t kCircleDefault = 0xFF303030u;
constexpr uint32_t kCircleSource = 0xFF82C8FFu;
// Expected result of darkening kCircleSource. The numbers fit dividing each channel by 1.3 and
// dropping the fraction: 130 gives 100 (64 hex), 200 gives 153 (99) and 255 gives 196 (C4).
constexpr uint32_t kCircleDarkened = 0xFF6499C4u;

class CopyIconTest : public PartialRowFixture
{
protected:
    // The fixed part ends in a space, so extra can begin directly with its own attribute. The
    // tooltip pair is given here because one text without the other has no effect.
    static std::string IconAttributes(const std::string& extra)
    {
        return R"(text="C" default-color="#FFA0A0A0" selected-color="#FF80C0FF" )"
               R"(active-color="#FFFFFFFF" default-circle-color="#FF303030" )"
               R"(active-circle-color="#FF82C8FF" hover-color="#FF00FF00" )"
               R"(tooltip-copy="Copy this partial" tooltip-paste="Paste here" )" +
               extra;
    }

    // Three icons over the first three partials, partial 0 active.
    void BuildIcons(const std::string& extra)
    {
        AddModel(12, false);
        // Selector items count from one while partials count from zero, so item 1 makes partial 0
        // active. Icon(n) counts from one too and belongs to partial n - 1.
        SetSelectorItem(1);
        const std::string attributes = IconAttributes(extra);
        ASSERT_TRUE(BuildRow("", 12, false, {attributes, attributes, attributes})) << Error();
    }

    // The icon painted alone: the circle's colour at the middle, the corner outside it.
    static std::pair<uint32_t, uint32_t> CircleAndCorner(CopyIcon& icon)
    {
        // The sample lies six pixels below the centre, because callers compare it with an exact
        // circle colour and the letter must not be hit. The corner at (1, 1) tells a circle from a
        // filled rectangle.
        const juce::Image picture = icon.createComponentSnapshot(icon.getLocalBounds());
        return {picture.getPixelAt(icon.getWidth() / 2, icon.getHeight() / 2 + 6).getARGB(),
                picture.getPixelAt(1, 1).getARGB()};
    }
};

TEST_F(CopyIconTest, FollowsItsItemOnly)
{
    BuildIcons("");
    CopyIcon& second = Icon(2);
    EXPECT_EQ(Icon(1).GetState(), 3) << "partial 0 is active";
    EXPECT_EQ(second.GetState(), 0);
    const CopyIconColours before = second.GetShownColours();
    // Icon 2 belongs to item 1, so reports for items 0 and 2 must leave both its state and its
    // colours alone.
    second.UpdateStatus(0, 1);
    second.UpdateStatus(2, 3);
    EXPECT_EQ(second.GetState(), 0);
    EXPECT_TRUE(second.GetShownColours() == before);

    // ClickItem takes the zero-based partial, so this activates the item of Icon(2). State 3 goes
    // with the active text colour and the darkened circle, not with the active circle colour as
    // declared.
    ClickItem(1);
    EXPECT_EQ(second.GetState(), 3);
    EXPECT_EQ(Icon(1).GetState(), 0);
    EXPECT_EQ(second.GetShownColours().mText.getARGB(), kTextActive);
    EXPECT_EQ(second.GetShownColours().mCircle.getARGB(), kCircleDarkened);
    EXPECT_EQ(CircleAndCorner(second).first, kCircleDarkened);
    EXPECT_EQ(CircleAndCorner(Icon(1)).first, kCircleDefault);
    EXPECT_NE(CircleAndCorner(Icon(1)).second, kCircleDefault) << "outside the circle";
    // The ctrl click makes partial 2 active and keeps partial 1 selected, which drops the second
    // icon from state 3 to state 1 and to the selected text colour.
    ClickItem(2, juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(second.GetState(), 1);
    EXPECT_EQ(second.GetShownColours().mText.getARGB(), kTextSelected);
    Picture("copyicon_states.png");
}

// Alpha is kept while the colour channels shrink: 255 becomes 196 even at alpha 80 hex. The small
// values 1, 2 and 3 become 0, 1 and 2, which pins down truncation, as rounding would give 1, 2 and
// 2.
TEST_F(CopyIconTest, DarkenedCircleOfTheActiveColour)
{
    EXPECT_EQ(CopyIcon::DarkenedCircle(juce::Colour(kCircleSource)).getARGB(), kCircleDarkened);
    EXPECT_EQ(CopyIcon::DarkenedCircle(juce::Colour(0x80FFFFFFu)).getARGB(), 0x80C4C4C4u);
    EXPECT_EQ(CopyIcon::DarkenedCircle(juce::Colour(0xFF010203u)).getARGB(), 0xFF000102u);
}

TEST_F(CopyIconTest, ShownOnCopyWhileItsItemIsActive)
{
    // Declared hidden: the icon of the active partial shows itself.
    BuildIcons(R"(show-on-copy="1" hide="1")");
    EXPECT_TRUE(Icon(1).isVisible());
    EXPECT_FALSE(Icon(2).isVisible());
    ClickItem(1);
    EXPECT_FALSE(Icon(1).isVisible());
    EXPECT_TRUE(Icon(2).isVisible());

    // In paste mode the copy source stays while another item becomes active.
    for (int n = 1; n <= 3; ++n)
    {
        Icon(n).SetPasteMode(1);
    }
    // Partial 1 was the active one when paste mode began, so Icon(2) is the source and stays shown
    // although partial 2 takes over. Icon(3) appears because its own item is now active.
    ClickItem(2);
    EXPECT_TRUE(Icon(2).isVisible());
    EXPECT_TRUE(Icon(3).isVisible());
}

TEST_F(CopyIconTest, ShowOnCopyOtherThanOneIsOff)
{
    // Both switches accept the text "1" alone; even "true" leaves them off. With show-on-copy off,
    // icons of inactive items must remain visible after a click.
    for (const char* value : {"true", "0", "2"})
    {
        SCOPED_TRACE(value);
        BuildIcons(std::string(R"(show-on-copy=")") + value + R"(" hover=")" + value + R"(")");
        EXPECT_FALSE(Icon(1).GetShowOnCopy());
        EXPECT_FALSE(Icon(1).GetHover());
        ClickItem(1);
        EXPECT_TRUE(Icon(1).isVisible());
        EXPECT_TRUE(Icon(3).isVisible());
    }
}

TEST_F(CopyIconTest, PasteModeSwitchesTheTooltips)
{
    BuildIcons("");
    EXPECT_EQ(Icon(1).GetTooltip().mText, "Copy this partial");
    for (int n = 1; n <= 3; ++n)
    {
        Icon(n).SetPasteMode(1);
    }
    // The icon of the active partial is the copy source, so it offers to cancel, with a text that
    // comes from no attribute. The others offer the paste text.
    EXPECT_EQ(Icon(1).GetTooltip().mText, "Cancel Copy/Paste");
    EXPECT_EQ(Icon(2).GetTooltip().mText, "Paste here");
    EXPECT_EQ(Icon(3).GetTooltip().mText, "Paste here");
    for (int n = 1; n <= 3; ++n)
    {
        Icon(n).SetPasteMode(0);
        EXPECT_EQ(Icon(n).GetTooltip().mText, "Copy this partial");
        // Leaving paste mode puts the state back to 0 on each icon, also on the first one, which
        // had state 3 as the active item. Its circle therefore returns to the default colour.
        EXPECT_EQ(Icon(n).GetState(), 0);
        EXPECT_EQ(Icon(n).GetPasteMode(), 0);
    }
    EXPECT_EQ(Icon(1).GetShownColours().mCircle.getARGB(), kCircleDefault);
}

TEST_F(CopyIconTest, TooltipsNeedBoth)
{
    AddModel(12, false);
    SetSelectorItem(1);
    // Each of the two icons has one half of the pair, so neither shows a tooltip in either mode,
    // yet the paste mode itself still switches.
    ASSERT_TRUE(BuildRow("", 12, false, {R"(tooltip-copy="Copy")", R"(tooltip-paste="Paste")"}))
        << Error();
    for (int n = 1; n <= 2; ++n)
    {
        EXPECT_EQ(Icon(n).GetTooltip().mText, "");
        Icon(n).SetPasteMode(1);
        EXPECT_EQ(Icon(n).GetTooltip().mText, "");
        EXPECT_EQ(Icon(n).GetPasteMode(), 1) << "the mode alone";
    }
}

TEST_F(CopyIconTest, HoverRecoloursTheCircle)
{
    BuildIcons(R"(hover="1")");
    CopyIcon& icon = Icon(2);
    ASSERT_TRUE(icon.GetHover());
    Hover(icon);
    EXPECT_EQ(icon.GetShownColours().mCircle.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(CircleAndCorner(icon).first, 0xFF00FF00u);
    Leave(icon);
    EXPECT_EQ(icon.GetShownColours().mCircle.getARGB(), kCircleDefault);
    // Status 2 with hover takes the hover colour too.
    icon.UpdateStatus(1, 2);
    EXPECT_EQ(icon.GetShownColours().mCircle.getARGB(), 0xFF00FF00u);
    EXPECT_EQ(icon.GetShownColours().mText.getARGB(), kTextDefault);
}

TEST_F(CopyIconTest, PulseTakesThreeTimesTwentySixTicksAndRestoresTheColours)
{
    BuildIcons(R"(show-on-copy="1")");
    CopyIcon& icon = Icon(1); // the active one: the pulse starts from the selected pair
    const CopyIconColours start = icon.GetShownColours();
    icon.ArmPulse(true);
    icon.StartPulse();
    EXPECT_EQ(icon.getTimerInterval(), 20);
    int ticks = 0;
    std::vector<int> stepsOfFirstPulse;
    // The callback is called by hand, so the count does not depend on real time. The limit of 200
    // ends the loop if the timer never stops.
    while (icon.isTimerRunning() && ticks < 200)
    {
        if (ticks < CopyIcon::kPulseTicks)
        {
            // The step is read before the callback advances it, so the first pulse records 0 to 25
            // and the last step gives the proportion 25 / 25 = 1.
            stepsOfFirstPulse.push_back(icon.GetPulseStep());
        }
        icon.timerCallback();
        ++ticks;
        if (ticks == CopyIcon::kPulseTicks)
        {
            EXPECT_EQ(icon.GetPulseCount(), 1);
            EXPECT_EQ(icon.GetShownColours().mText.getARGB(), kTextActive) << "proportion 1";
        }
        if (ticks == 13)
        {
            // Half way (0.48) from the selected text colour to the active one.
            EXPECT_EQ(icon.GetShownColours().mText.getARGB(), 0xFFBDDEFFu);
        }
    }
    EXPECT_EQ(ticks, 78);
    EXPECT_EQ(ticks * CopyIcon::kPulsePeriodMs, 1560);
    ASSERT_EQ(stepsOfFirstPulse.size(), 26u);
    EXPECT_EQ(stepsOfFirstPulse.front(), 0);
    EXPECT_EQ(stepsOfFirstPulse.back(), 25);
    EXPECT_EQ(icon.GetPulseCount(), 0);
    EXPECT_TRUE(icon.GetShownColours() == start);
    EXPECT_TRUE(icon.isVisible()) << "the copy source stays";

    // An unarmed pulse stops at the first tick.
    Icon(2).StartPulse();
    Icon(2).timerCallback();
    EXPECT_FALSE(Icon(2).isTimerRunning());
}

TEST_F(CopyIconTest, PulseOfAHiddenIconEndsHidden)
{
    BuildIcons(R"(show-on-copy="1")");
    CopyIcon& icon = Icon(3);
    // Partial 2 is not active, so show-on-copy keeps this icon hidden and the test shows it by
    // hand. After 3 * 26 ticks the pulse must hide it again, unlike the icon of the copy source.
    icon.setVisible(true);
    icon.ArmPulse(true);
    icon.StartPulse();
    for (int tick = 0; tick < 78; ++tick)
    {
        icon.timerCallback();
    }
    EXPECT_FALSE(icon.isTimerRunning());
    EXPECT_FALSE(icon.isVisible());
    EXPECT_EQ(icon.GetShownColours().mCircle.getARGB(), kCircleDefault);
}

TEST_F(CopyIconTest, PlainStylePaintsAsASmartComponent)
{
    BuildIcons(R"(sc-style="true")");
    // Corner and middle have the same colour here, whereas the default style leaves the corner
    // outside the circle.
    const auto [middle, corner] = CircleAndCorner(Icon(2));
    EXPECT_EQ(middle, kCircleDefault);
    EXPECT_EQ(corner, kCircleDefault) << "the whole rectangle";
}
} // namespace
} // namespace Kestavo::PartialRowTest
