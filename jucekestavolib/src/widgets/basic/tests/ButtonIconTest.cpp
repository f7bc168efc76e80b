/*
 * Checks where buttons place their icon and their switch knob, and which colours they give them.
 * Layout results are read back as fractions of the button's size, while knobs and glyphs are found
 * by scanning a snapshot for their colour. Glyph widths depend on the font, so the fixture first
 * searches for a font height that yields a round pixel width, and the expected numbers are built
 * on that. Wrong attribute combinations are covered by comparing build error messages.
 */
#include "ButtonTestSupport.h"
#include "lookandfeel/AFont.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::ButtonTest;

namespace
{
const juce::Colour kIconRed(0xFFFF0000u);
const juce::Colour kIconGreen(0xFF00FF00u);
const juce::Colour kIconBlue(0xFF0000FFu);

// A Font Awesome glyph (U+F04B, play) as UTF-8.
constexpr const char* kPlayGlyph = "\xEF\x81\x8B";

class ButtonIconTest : public ButtonFixture
{
protected:
    /** The rounded-up width of the glyph in the icon font at that height. */
    static float GlyphWidth(float height)
    {
        // Measured with the icon font itself and rounded up to whole pixels. The expected layouts
        // below start from such whole widths, for example 20 pixels on a 100 pixel button.
        const juce::Font font = JuceKestavoLib::AFont::GetInstance()
                                    .GetFont("fontawesome-webfont.ttf")
                                    .withHeight(height);
        return std::ceil(font.getStringWidthFloat(juce::String::fromUTF8(kPlayGlyph)));
    }

    /** A font height at which the glyph is `pixels` wide, rounded up. */
    static float HeightForWidth(float pixels)
    {
        // Returns the smallest matching height. The exact float comparison works because
        // GlyphWidth yields whole numbers, and steps of 0.25 add up without rounding error. If no
        // height fits, the failure is recorded and the test runs on with 0.
        for (float height = 4.0f; height < 60.0f; height += 0.25f)
        {
            if (GlyphWidth(height) == pixels)
            {
                return height;
            }
        }
        ADD_FAILURE() << "no height gives " << pixels;
        return 0.0f;
    }

    /** Where the knob of a switch button is painted: the bounds of its colour. */
    static juce::Rectangle<int> Painted(const juce::Image& image, juce::Colour colour)
    {
        juce::Rectangle<int> found;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (image.getPixelAt(x, y) == colour)
                {
                    found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : found.getUnion({x, y, 1, 1});
                }
            }
        }
        return found;
    }
};

struct IconErrorCase
{
    const char* mAttributes;
    const char* mError;
};

// The first two rows combine attributes that exclude each other. The other two break a value's
// limits: 361 is just past the maximum of 360 degrees, and the division by zero in "1/0" must be
// refused rather than become a font size.
const IconErrorCase kIconErrors[] = {
    {R"(icon-margin="4" icon-margin-before="2")",
     "icon-button: Can't set icon-margin if icon-margin-before or icon-margin-after is set."},
    {R"(icon-x="5" vertical-icon="1")",
     "icon-button: icon-[x/y/w/h] incompatible with icon-margin, vertical-icon and "
     "text-before-icon."},
    {R"(icon-rotation="361")", "attribute icon-rotation too big: 361.000000 (max 360.000000)"},
    {R"(icon-fontsize="1/0")", "attribute icon-fontsize out of range: 1/0"},
};

// Attributes for the switch and the rectangle its knob must fill in the off and in the on state,
// in pixels of the button.
struct IconSwitchCase
{
    const char* mAttributes;
    juce::Rectangle<int> mOff;
    juce::Rectangle<int> mOn;
};

// A 60 × 20 button with a 20 × 20 knob: no margin is left.
const IconSwitchCase kIconSwitchCases[] = {
    {"", {0, 0, 20, 20}, {40, 0, 20, 20}},
    {R"(switch-position="t" switch-position-active="b")", {0, 0, 20, 20}, {0, 0, 20, 20}},
    {R"(switch-position="tl" switch-position-active="a")", {0, 0, 20, 20}, {0, 0, 20, 20}},
    {R"(switch-position="r" switch-position-active="l")", {40, 0, 20, 20}, {0, 0, 20, 20}},
};
} // namespace

TEST_F(ButtonIconTest, AnIconAloneIsCentredAndBesideALabelSitsInItsMargin)
{
    const float height = HeightForWidth(20.0f);
    Button& alone = Build(std::string(R"(<icon-button title="B" x="0" y="0" w="100" h="30" )") +
                          "icon-fontsize=\"" + std::to_string(height) + "\" icon-text=\"" +
                          kPlayGlyph + "\"/>");
    // Centring leaves (100 − 20) / 2 = 40 pixels on the left, hence 0.4, and the 20 pixel glyph
    // takes 0.2 of the width.
    EXPECT_FLOAT_EQ(alone.GetIconAttributes().mX, 0.4f);
    EXPECT_FLOAT_EQ(alone.GetIconAttributes().mWidth, 0.2f);

    const float sixteen = HeightForWidth(16.0f);
    Button& beside =
        Build(std::string(R"(<icon-button title="C" x="0" y="0" w="100" h="30" text="Play" )") +
                  "text-color=\"#FFFFFFFF\" icon-fontsize=\"" + std::to_string(sixteen) +
                  "\" icon-text=\"" + kPlayGlyph + "\"/>",
              "C");
    // The icon area is 24 pixels wide, 8 before the glyph and 16 for the glyph itself. The label
    // starts another 8 pixels further on, at 32.
    EXPECT_FLOAT_EQ(beside.GetIconAttributes().mWidth, 0.24f);
    EXPECT_FLOAT_EQ(beside.GetTextPart().GetRelativeBounds().getX(), 32.0f);
    // Drawn right-aligned in its area: the glyph's ink starts near x 8.
    const juce::Image picture = Snapshot(beside);
    int firstInk = -1;
    // Columns are searched from the left and the scan ends at the first bright one. Stopping at x
    // 30 keeps the white label, which starts at 32, from being taken for the icon. If nothing is
    // found the result stays −1 and the lower bound below fails.
    for (int x = 0; x < 30 && firstInk < 0; ++x)
    {
        for (int y = 0; y < 30; ++y)
        {
            if (picture.getPixelAt(x, y).getBrightness() > 0.5f)
            {
                firstInk = x;
                break;
            }
        }
    }
    EXPECT_GE(firstInk, 8);
    EXPECT_LE(firstInk, 10);

    Button& placed = Build(R"(<button title="D" x="0" y="0" w="100" h="30" is-icon="1"
        icon-x="10" icon-text="A"/>)",
                           "D");
    // With only icon-x given, the icon starts at 10/100 = 0.1 and takes the rest of the width, 90
    // pixels or 0.9, and the full height.
    EXPECT_FLOAT_EQ(placed.GetIconAttributes().mX, 0.1f);
    EXPECT_FLOAT_EQ(placed.GetIconAttributes().mWidth, 0.9f);
    EXPECT_FLOAT_EQ(placed.GetIconAttributes().mHeight, 1.0f);
}

TEST_F(ButtonIconTest, BadIconAttributesFailWithTheirMessages)
{
    for (const IconErrorCase& row : kIconErrors)
    {
        // Here the tag is completed by the row alone, so the message can stem only from the
        // attributes under test.
        EXPECT_EQ(BuildError(std::string(R"(<icon-button title="B" x="0" y="0" w="100" h="30" )") +
                             row.mAttributes + "/>"),
                  row.mError)
            << row.mAttributes;
    }
}

TEST_F(ButtonIconTest, AnIconButtonHasItsLookUnlessTheNodeSaysOtherwise)
{
    Button& button = Build(R"(<icon-button title="B" x="0" y="0" w="100" h="30" icon-text="A"/>)");
    // None of these values is in the markup: they are the defaults that the icon-button tag brings
    // along. The second button shows that an attribute in the node replaces its default.
    EXPECT_EQ(button.GetRoundedCorners(), 15);
    EXPECT_EQ(button.GetHoverLook().GetBackground().GetColour(), juce::Colour(0x44FFFFFFu));
    EXPECT_EQ(button.GetBackground().GetColour(), juce::Colour(0xFF000000u));
    EXPECT_EQ(button.GetDisabledOverlayColour(), juce::Colour(0x80FFFFFFu));
    EXPECT_EQ(button.GetIconAttributes().mFontName, "fontawesome-webfont.ttf");

    Button& own = Build(R"(<icon-button title="C" x="0" y="0" w="100" h="30" icon-text="A"
        bg-color="#FF0000FF" disable-color="#FF00FF00"/>)",
                        "C");
    EXPECT_EQ(own.GetBackground().GetColour(), kIconBlue);
    EXPECT_EQ(own.GetDisabledOverlayColour(), kIconGreen);
}

TEST_F(ButtonIconTest, AButtonWithoutWidthKeepsItsIconInPixelsUntilItHasOne)
{
    // The button is made by hand to get one without a size, which the builder tests do not offer.
    // Font size and margin are given in pixels, and the flag says that they have not been
    // converted yet.
    JuceKestavoLib::IconAttributes icon;
    icon.mPresent = true;
    icon.mText = "A";
    icon.mFontName = "fontawesome-webfont.ttf";
    icon.mFontSize = 20.0f;
    icon.mMarginBefore = 10.0f;
    icon.mMarginsAreFractions = false;
    Button button("B", true);
    button.SetIconAttributes(icon);
    button.UpdateAfterChildrenLoading();
    // Without a width there is nothing to divide by, so the pixel values must survive this call
    // unchanged for a later conversion.
    EXPECT_FLOAT_EQ(button.GetIconAttributes().mFontSize, 20.0f);
    EXPECT_FLOAT_EQ(button.GetIconAttributes().mMarginBefore, 10.0f);
    button.setSize(100, 30);
    // The first real width triggers the conversion: 20/100 gives 0.2 and 10/100 gives 0.1. Because
    // a margin was set, the icon starts right after it instead of being centred.
    EXPECT_FLOAT_EQ(button.GetIconAttributes().mFontSize, 0.2f);
    EXPECT_FLOAT_EQ(button.GetIconAttributes().mMarginBefore, 0.1f);
    EXPECT_FLOAT_EQ(button.GetIconAttributes().mX, 0.1f) << "icon alone after its margin";
}

TEST_F(ButtonIconTest, TheSwitchKnobSitsAtTheSideOfItsState)
{
    for (const IconSwitchCase& row : kIconSwitchCases)
    {
        SCOPED_TRACE(row.mAttributes);
        // Each row gets its own root and builder, so every button can have the title B without
        // meeting one from an earlier row.
        SmartComponent root("R");
        TestSupport::TestUiBuilder builder(root);
        JuceKestavoLib::RegisterBasicWidgets(builder.GetCreatorCatalogue());
        builder.Build(std::string(R"(<gui><button title="B" x="0" y="0" w="60" h="20" )") +
                      R"(bg-color="#FF000000" switch="1" switch-w="20" switch-h="20" )" +
                      R"(switch-color="#FFFF0000" )" + row.mAttributes + "/></gui>");
        auto* button = dynamic_cast<Button*>(builder.Find("B"));
        ASSERT_NE(button, nullptr);
        // The red knob is the only red on a black background, so its bounding box is its position.
        // Both states are checked on the same button, which also shows that the knob moves after
        // the build.
        EXPECT_EQ(Painted(Snapshot(*button), kIconRed), row.mOff);
        button->SetToggleState(true);
        EXPECT_EQ(Painted(Snapshot(*button), kIconRed), row.mOn);
    }
}

TEST_F(ButtonIconTest, TheSwitchFillFollowsItsColoursAndTheSlot)
{
    Button& button = Build(R"(<button title="B" x="0" y="0" w="60" h="20" bg-color="#FF000000"
        switch="1" switch-w="20" switch-h="20" switch-color="#FFFF0000"/>)");
    EXPECT_EQ(Snapshot(button).getPixelAt(10, 10), kIconRed) << "off without an inactive colour";
    // The slot takes the colour as eight hex digits without the leading "#" that the attribute
    // has.
    Slot<void(const std::string&)>(button, "SetSwitchColor")("FF00FF00");
    EXPECT_EQ(Snapshot(button).getPixelAt(10, 10), kIconGreen);

    Button& two = Build(R"(<button title="C" x="0" y="0" w="60" h="20" bg-color="#FF000000"
        switch="1" switch-w="20" switch-h="20" switch-color="#FFFF0000"
        switch-inactive-color="#FF0000FF" switch-shadow-radius="3"/>)",
                        "C");
    // The sample points follow the knob: (10, 10) is inside its off position from 0 to 19, and
    // (50, 10) inside its on position from 40 to 59.
    EXPECT_EQ(Snapshot(two).getPixelAt(10, 10), kIconBlue);
    two.SetToggleState(true);
    EXPECT_EQ(Snapshot(two).getPixelAt(50, 10), kIconRed);

    EXPECT_EQ(BuildError(R"(<button title="D" x="0" y="0" w="60" h="20" switch="1"
        switch-position="q"/>)"),
              "Unknown Corner flag 'q' for drawable D: \"q\".");
    // Only the beginning of the message is fixed, so the test does not depend on how the huge
    // number is printed after it.
    EXPECT_EQ(BuildError(R"(<button title="E" x="0" y="0" w="60" h="20" switch="1"
        switch-w="1000000000000000000000000000000000000000000"/>)")
                  .rfind("attribute switch-w too big: ", 0),
              0u);
}
