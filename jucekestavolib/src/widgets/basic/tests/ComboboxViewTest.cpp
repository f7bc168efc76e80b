/*
 * Builds combo boxes from XML and checks what their view shows: the cut or fixed text, the placing
 * and colour of the drop-down icon, and the hover look. A test changes the view by setting the
 * model value of "LfoWave" and calling UpdateViewFromModel, or through the "SetItemText" slot. It
 * then reads the widget's getters, the computed icon layout, the recorded "TextChanged" texts or
 * the pixels of a snapshot. Tests that build a second box give it another name, because the
 * builder finds a widget by its title.
 */
#include "ComboboxTestSupport.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ComboboxTest;

namespace
{
class ComboboxViewTest : public ComboboxFixture
{
protected:
    /** Records "TextChanged" of the combo box. */
    std::vector<std::string>& RecordTexts(Combobox& combobox)
    {
        // Listen asserts inside itself, so a missing signal marks the test failed but returns here
        // with nothing connected, and the list stays empty.
        Listen<void(const std::string&)>(
            combobox, "TextChanged", [this](const std::string& text) { mTexts.push_back(text); });
        // The reference is to the fixture's one list, so texts sent later show up in it and a
        // second recorded box would add to the same list.
        return mTexts;
    }

    // Works for boxes on "LfoWave" alone. The item becomes a normalised value, item / (count - 1):
    // item 2 of 5 gives 2 / 4 = 0.5. A count other than the parameter's own would select another
    // item.
    void ShowItem(Combobox& combobox, int item, int count = 5)
    {
        mParameters.Parameter(kLfoWave).mValue = ItemValue(item, count);
        // Assigning mValue is a plain write to the test model, so the box is told to read it here.
        combobox.UpdateViewFromModel(kLfoWave);
    }

    std::vector<std::string> mTexts;
};

// One limit of the shown text and what an item text becomes.
struct CutCase
{
    const char* mName;
    // Kept as text because it is pasted into the nb-char-max attribute.
    const char* mLimit;
    const char* mItemText;
    const char* mShown;
};

// The limit counts bytes, not characters. Limit 3 on three two-byte characters would end after the
// first byte of the second, so 2 bytes remain; limit 4 on "ab" plus a three-byte character would
// split that character, so only "ab" remains.
const CutCase kCutCases[] = {
    {"longer than the limit: cut", "3", "Triangle", "Tri"},
    {"no limit", "-1", "Triangle", "Triangle"},
    {"as long as the limit: whole", "8", "Triangle", "Triangle"},
    {"a limit inside a two-byte character cuts before it", "3", "\xC3\x89\xC3\xA9\xC3\xA9",
     "\xC3\x89"},
    {"a limit inside a three-byte character cuts before it", "4", "ab\xE2\x82\xAC", "ab"},
};

class ComboboxCutTest : public ComboboxViewTest, public ::testing::WithParamInterface<CutCase>
{
};
} // namespace

TEST_P(ComboboxCutTest, TheShownTextAndTextChangedCarryTheCutText)
{
    const CutCase& row = GetParam();
    Combobox& combobox = Build(std::string("nb-char-max=\"") + row.mLimit + "\"");
    std::vector<std::string>& texts = RecordTexts(combobox);
    // Item 2 gets the row's text before it is shown, so the text that ShowItem brings up is
    // already the new one.
    CallSlot<void(const std::string&, int)>(combobox, "SetItemText", std::string(row.mItemText), 2);
    ShowItem(combobox, 2);
    EXPECT_EQ(combobox.GetText(), row.mShown);
    // Must stop the test when nothing was recorded, since back() on an empty vector is undefined.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), row.mShown);
    // A character cut in half would not come back byte for byte from the trip through
    // juce::String.
    EXPECT_TRUE(juce::String::fromUTF8(combobox.GetText().c_str()).toStdString() ==
                combobox.GetText())
        << "the shown text is valid UTF-8";
}

INSTANTIATE_TEST_SUITE_P(Limits, ComboboxCutTest, ::testing::ValuesIn(kCutCases));

// The whole list is compared, so each of the two changes has to send exactly one text: 1 / 4 =
// 0.25 sends "Square" and 3 / 4 = 0.75 sends "Sine".
TEST_F(ComboboxViewTest, ADefaultTextStaysWhileTextChangedCarriesEachEntry)
{
    Combobox& combobox = Build(R"(default-text="Wave")");
    std::vector<std::string>& texts = RecordTexts(combobox);
    EXPECT_EQ(combobox.GetText(), "Wave");
    ShowItem(combobox, 1);
    EXPECT_EQ(combobox.GetText(), "Wave");
    ShowItem(combobox, 3);
    EXPECT_EQ(combobox.GetText(), "Wave");
    EXPECT_EQ(texts, (std::vector<std::string>{"Square", "Sine"}));

    // Without text displayed the view keeps the text it was given.
    Combobox& fixed = Build(R"(text-displayed="0" text="Fixed")", "", "LfoWave", "D");
    ShowItem(fixed, 4);
    EXPECT_EQ(fixed.GetText(), "Fixed");
}

// The getters have to keep their unset values (kNoColour, -1, false) although the XML gives
// others. The black background lets red pixels come only from an icon that should not be there.
TEST_F(ComboboxViewTest, DropDownAttributesWithoutDisplayDropDownHaveNoEffect)
{
    Combobox& combobox = Build(R"(drop-down-color="#FFFF0000" drop-down-size="10"
        responsive-drop-down="1" bg-color="#FF000000")");
    EXPECT_FALSE(combobox.IsDropDownDisplayed());
    EXPECT_EQ(combobox.GetDropDownColour().getARGB(), ComboboxView::kNoColour);
    EXPECT_FLOAT_EQ(combobox.GetDropDownSize(), -1.0f);
    EXPECT_FALSE(combobox.IsResponsiveDropDown());
    EXPECT_EQ(CountColour(Snapshot(combobox), juce::Colour(0xFFFF0000u)), 0);
}

// The pair of attributes is checked by itself: display-drop-down="0" does not excuse it.
TEST_F(ComboboxViewTest, ResponsiveWithAnOffsetIsRefusedEvenWithoutTheIcon)
{
    EXPECT_EQ(ComboError(R"(display-drop-down="0" responsive-drop-down="1"
        dropdown-icon-offset-x="3")"),
              "Incompatible attributes ('dropdown-icon-offset-x' and 'responsive-drop-down') on "
              "component C");
}

// No drop-down-size is given, so the box falls back to the widget's height of 24.
TEST_F(ComboboxViewTest, ANegativeSizeTakesTheHeightAndTheOffsetFromTheTextArea)
{
    Combobox& combobox = Build(R"(display-drop-down="1" dropdown-icon-offset-x="4")");
    ASSERT_TRUE(combobox.IsDropDownDisplayed());
    EXPECT_TRUE(combobox.GetTextPart().GetEllipsize()) << "a shown icon ellipsizes the text";
    // 160 wide, 24 high: the text keeps 160 - (24 + 4).
    const juce::Rectangle<float> text = combobox.GetTextPart().GetRelativeBounds();
    EXPECT_FLOAT_EQ(text.getX(), 0.0f);
    EXPECT_FLOAT_EQ(text.getWidth(), 132.0f);
    const ComboboxView::DropDownLayout icon = combobox.ComputeDropDownLayout();
    EXPECT_GE(icon.mBoxWidth, 24.0f);
    // The offset is kept free between the icon and the right edge, so the icon ends at 156.
    EXPECT_EQ(icon.mArea.getRight(), 160 - 4);

    // On the left the text moves right by the same amount.
    Combobox& left = Build(R"(display-drop-down="1" dropdown-icon-offset-x="4"
        drop-down-on-left="1")",
                           "", "LfoWave", "L");
    const juce::Rectangle<float> moved = left.GetTextPart().GetRelativeBounds();
    // 24 + 4 = 28, and 28 + 132 = 160: the text still reaches the right edge.
    EXPECT_FLOAT_EQ(moved.getX(), 28.0f);
    EXPECT_FLOAT_EQ(moved.getWidth(), 132.0f);
    EXPECT_EQ(left.ComputeDropDownLayout().mArea.getX(), 4);
}

TEST_F(ComboboxViewTest, AResponsiveIconFollowsAShortTextButNeverPassesItsPlace)
{
    Combobox& fixed = Build(R"(display-drop-down="1" text-justify="l")");
    // The place of the icon without responsive-drop-down, which serves as the rightmost limit for
    // the responsive one.
    const int fixedX = fixed.ComputeDropDownLayout().mArea.getX();
    Combobox& responsive = Build(R"(display-drop-down="1" responsive-drop-down="1"
        text-justify="l")",
                                 "", "LfoWave", "R");
    ShowItem(responsive, 0); // "Saw": a short text
    const ComboboxView::DropDownLayout icon = responsive.ComputeDropDownLayout();
    const juce::Rectangle<float> text =
        responsive.GetTextPart().GetTextBounds(responsive.GetText(), true);
    // The gap after the text is half the icon box, and the sum is truncated to whole pixels: a
    // text ending at 30 with a box of 24 gives 42.
    EXPECT_EQ(icon.mArea.getX(), static_cast<int>(text.getRight() + 0.5f * icon.mBoxWidth));
    EXPECT_LT(icon.mArea.getX(), fixedX);

    // A text longer than the area leaves the icon at its place.
    CallSlot<void(const std::string&, int)>(responsive, "SetItemText", std::string(60, 'W'), 0);
    // No ShowItem follows the slot call, so the slot itself has to renew the text of the item on
    // show.
    EXPECT_EQ(responsive.ComputeDropDownLayout().mArea.getX(), fixedX);
}

TEST_F(ComboboxViewTest, TheDropDownGlyphIsDrawnInTheHoverColourWhileHovered)
{
    // The two colours differ by far more than CountColour's tolerance of 8 (red by 192), so no
    // pixel can count for both.
    const juce::Colour normal(0xFF20C040u);
    const juce::Colour hover(0xFFE04020u);
    Combobox& combobox = Build(R"(display-drop-down="1" drop-down-color="#FF20C040"
        drop-down-hover-color="#FFE04020" bg-color="#FF000000" text-color="#FF808080")");
    EXPECT_TRUE(combobox.GetRepaintsOnMouseActivity());
    const juce::Rectangle<int> iconArea = combobox.ComputeDropDownLayout().mArea;

    const juce::Image still = Snapshot(combobox);
    EXPECT_GT(CountColour(still, normal, iconArea), 20) << "the chevron in its colour";
    EXPECT_EQ(CountColour(still, hover, iconArea), 0);
    // The strip left of the icon over the full height. It needs a width, because CountColour takes
    // an empty area to mean the whole picture.
    EXPECT_EQ(CountColour(still, normal, {0, 0, iconArea.getX(), 24}), 0)
        << "nothing of the icon over the text";

    // Gives the hovered look without any mouse event.
    combobox.SetForcedHover(true);
    const juce::Image hovered = Snapshot(combobox);
    EXPECT_GT(CountColour(hovered, hover, iconArea), 20);
    EXPECT_EQ(CountColour(hovered, normal, iconArea), 0);

    // The glyph is U+E908 of the symbol font: the picture is that glyph's outline.
    EXPECT_EQ(combobox.GetDropDownIcon(), "\xEE\xA4\x88");
    EXPECT_EQ(combobox.GetDropDownFont().getTypefaceName(), "Kestavo");
    juce::GlyphArrangement glyph;
    glyph.addLineOfText(combobox.GetDropDownFont().withHeight(24.0f),
                        juce::String::charToString(0xE908), 0.0f, 0.0f);
    juce::Path outline;
    glyph.createPath(outline);
    EXPECT_FALSE(outline.isEmpty()) << "the font has the drop-down glyph";
    EXPECT_GT(outline.getBounds().getWidth(), outline.getBounds().getHeight())
        << "a chevron wider than high";
}

// The first box has only text-color-hover and takes green from it; the second has both attributes,
// and the blue of hover-text-color has to win.
TEST_F(ComboboxViewTest, AHoverTextColourOfItsOwnBeatsTextColorHover)
{
    Combobox& combobox = Build(R"(text-color="#FF101010" text-color-hover="#FF00FF00")");
    EXPECT_EQ(combobox.GetHoverLook().GetTextPart().GetColour().getARGB(), 0xFF00FF00u);
    EXPECT_TRUE(combobox.GetRepaintsOnMouseActivity());

    Combobox& own = Build(R"(text-color="#FF101010" hover-text-color="#FF0000FF"
        text-color-hover="#FF00FF00")",
                          "", "LfoWave", "O");
    EXPECT_EQ(own.GetHoverLook().GetTextPart().GetColour().getARGB(), 0xFF0000FFu);
}
