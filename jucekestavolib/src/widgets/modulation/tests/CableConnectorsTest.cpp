// The cable connectors built from GUI XML: what the plain ones read, the stackable ones' counts,
// their highlight slot and the ring they paint.

#include "EffectChainFixture.h"
#include "SignalRecorder.h"
#include "widgets/basic/CableInput.h"
#include "widgets/basic/CableOutput.h"
#include "widgets/modulation/StackableCableIO.h"

#include <gmock/gmock.h>

namespace Kestavo::ModulationTest
{
namespace
{
using ::testing::HasSubstr;

constexpr int32_t kSelector = 90; // items "None", "Out A", "Out B"

class CableConnectorsTest : public EffectChainFixture
{
protected:
    CableConnectorsTest()
    {
        // Three items put "None" at index 0, the index the tests pass as none-index.
        mModel.AddParameter(kSelector, "Selector").mItems = {"None", "Out A", "Out B"};
    }

    /** The connector painted alone into a picture of its size. */
    juce::Image Paint(SmartComponent& connector, const std::string& name)
    {
        // The image starts cleared, so a pixel nobody paints has alpha 0; IsBlank and the ring
        // checks depend on that.
        juce::Image image(juce::Image::ARGB, connector.getWidth(), connector.getHeight(), true,
                          juce::SoftwareImageType());
        {
            // The inner scope ends the graphics context before the pixels are read or written to a
            // file.
            juce::Graphics g(image);
            connector.paintEntireComponent(g, false);
        }
        if (const char* folder = std::getenv("VELTRANE_TEST_PICTURES"))
        {
            juce::File file = juce::File(folder).getChildFile(name + ".png");
            // A JUCE FileOutputStream appends to an existing file, so an old picture has to go
            // first or the new PNG would land behind it.
            file.deleteFile();
            juce::FileOutputStream stream(file);
            juce::PNGImageFormat().writeImageToStream(image, stream);
        }
        return image;
    }

    // Blank means fully transparent: one pixel with any alpha at all is enough to fail.
    static bool IsBlank(const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (image.getPixelAt(x, y).getAlpha() != 0)
                {
                    return false;
                }
            }
        }
        return true;
    }
};

TEST_F(CableConnectorsTest, PlainConnectorsReadTheirNodes)
{
    Build(R"(<cableinput title="I" x="0" y="0" w="20" h="20" param="Selector" none-index="0"/>)");
    EXPECT_EQ(WidgetAs<CableInput>("I").GetParamId(), kSelector);
    EXPECT_EQ(WidgetAs<CableInput>("I").GetNoneIndex(), 0);
    // The node names no bypass item, so the index stays at -1, which no item can have.
    EXPECT_EQ(WidgetAs<CableInput>("I").GetBypassIndex(), -1) << "no bypass offered";
    // The plain and the stackable output both refuse to build without a target, with the same
    // message.
    for (const char* xml : {R"(<cableoutput title="O" x="0" y="0" w="20" h="20"/>)",
                            R"(<stackable_cableoutput title="O" x="0" y="0" w="20" h="20"/>)"})
    {
        SCOPED_TRACE(xml);
        EXPECT_THAT(BuildError(xml), HasSubstr("Attribute (out-target) required not defined"));
    }
    Build(R"(<cableoutput title="O" x="0" y="0" w="20" h="20" out-target="Out B"/>)");
    EXPECT_EQ(WidgetAs<CableOutput>("O").GetTarget(), "Out B");
}

TEST_F(CableConnectorsTest, AnOutputStacksUpToItsMaximumAnInputTakesOne)
{
    // The maximum is written as an expression to show that it is evaluated: "4 / 2" must give 2.
    // The input gets its parameter from the multiple_params child instead of an attribute.
    Build(R"(<stackable_cableoutput title="O" x="0" y="0" w="20" h="20" out-target="Out A")"
          R"( stack-max="4 / 2"/>)"
          R"(<stackable_cableinput title="I" x="40" y="0" w="20" h="20" none-index="0">)"
          R"(<multiple_params param="Selector"/></stackable_cableinput>)");
    auto& output = WidgetAs<StackableCableOutput>("O");
    EXPECT_EQ(output.GetMaximum(), 2);
    EXPECT_EQ(output.GetTarget(), "Out A");
    EXPECT_TRUE(output.CanAddConnection());
    // AddConnection returns the position of the new connection, counted from 0, so with a maximum
    // of 2 the results are 0 and 1 and then the output is full.
    EXPECT_EQ(output.AddConnection(), 0);
    EXPECT_TRUE(output.CanAddConnection());
    EXPECT_EQ(output.AddConnection(), 1);
    EXPECT_FALSE(output.CanAddConnection());
    EXPECT_EQ(output.GetConnectionCount(), 2);
    output.RemoveConnection();
    EXPECT_TRUE(output.CanAddConnection());
    // No highlight-color is given, so this is the default: green at alpha 0x99, which is 60
    // percent opaque. The input's default further down is red with the same alpha.
    EXPECT_EQ(output.GetHighlightColour(), juce::Colour(0x9900FF29u));

    auto& input = WidgetAs<StackableCableInput>("I");
    EXPECT_EQ(input.GetParamId(), kSelector);
    EXPECT_EQ(input.GetNoneIndex(), 0);
    EXPECT_EQ(input.GetBypassIndex(), -1);
    EXPECT_TRUE(input.CanAddConnection());
    EXPECT_EQ(input.GetConnectionCount(), 0);
    EXPECT_EQ(input.AddConnection(), 0);
    // An input is full after a single connection, and removing it makes room again.
    EXPECT_FALSE(input.CanAddConnection());
    EXPECT_EQ(input.GetConnectionCount(), 1);
    input.RemoveConnection();
    EXPECT_TRUE(input.CanAddConnection());
    EXPECT_EQ(input.GetHighlightColour(), juce::Colour(0x99FF0000u));

    // A single "param" does not name a stackable input's parameter; a maximum of 0 or less
    // takes nothing; an expression that does not evaluate stops the build.
    Build(R"(<stackable_cableinput title="I" x="0" y="0" w="20" h="20" param="Selector"/>)"
          R"(<stackable_cableoutput title="O" x="40" y="0" w="20" h="20" out-target="A")"
          R"( stack-max="-3"/>)");
    EXPECT_EQ(WidgetAs<StackableCableInput>("I").GetParamId(), -1);
    EXPECT_FALSE(WidgetAs<StackableCableOutput>("O").CanAddConnection());
    EXPECT_THAT(BuildError(R"(<stackable_cableoutput title="O" x="0" y="0" w="20" h="20")"
                           R"( out-target="A" stack-max="2 #"/>)"),
                HasSubstr("Unknown character or missing operator"));
    // Without stack-max an output takes one connection.
    Build(R"(<stackable_cableoutput title="O" x="0" y="0" w="20" h="20" out-target="A"/>)");
    EXPECT_EQ(WidgetAs<StackableCableOutput>("O").GetMaximum(), 1);
}

TEST_F(CableConnectorsTest, TheHighlightSlotTakesHexadecimalTexts)
{
    // The attribute is written with a leading "#", whereas the texts given to the slot below are
    // bare hexadecimal digits.
    Build(R"(<stackable_cableoutput title="O" x="0" y="0" w="20" h="20" out-target="A")"
          R"( highlight-color="#FF102030"/>)");
    auto& output = WidgetAs<StackableCableOutput>("O");
    EXPECT_EQ(output.GetHighlightColour(), juce::Colour(0xFF102030u));
    const auto slot = TestSupport::SlotOf<void(const std::string&)>(output, "SetHighlightColor");
    // An assertion that ends the test, because the loop below calls the slot.
    ASSERT_TRUE(slot);

    struct Case
    {
        std::string mText;
        uint32_t mArgb;
    };

    // Text without leading hexadecimal digits, or with a number too large for 32 bits, gives
    // transparent white instead of keeping the previous colour; nine digits already overflow.
    // Otherwise reading skips leading blanks and stops at the first other character, so "80ff00zz"
    // is 0x0080FF00, with alpha 0. The explicit length of 2 keeps the zero byte inside the string.
    const Case cases[] = {
        {"FF0000FF", 0xFF0000FFu},
        {"zz", 0x00FFFFFFu},
        {"", 0x00FFFFFFu},
        {"1FFFFFFFF", 0x00FFFFFFu},
        {"ffffffffffffffffffff", 0x00FFFFFFu},
        {"80ff00zz", 0x80FF00u},
        {std::string("\xff\x00", 2), 0x00FFFFFFu},
        {"  7F00FF00", 0x7F00FF00u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mText);
        slot(c.mText);
        // The packed value is compared so that alpha counts too; several of the expected colours
        // are fully transparent.
        EXPECT_EQ(output.GetHighlightColour().getARGB(), c.mArgb);
    }
}

TEST_F(CableConnectorsTest, TheRingIsDrawnWhileShown)
{
    Build(R"(<stackable_cableinput title="I" x="0" y="0" w="30" h="60">)"
          R"(<multiple_params param="Selector"/></stackable_cableinput>)");
    auto& input = WidgetAs<StackableCableInput>("I");
    // Nothing has switched the ring on yet, so the whole picture must stay empty, which also shows
    // that the connector paints nothing else here.
    EXPECT_TRUE(IsBlank(Paint(input, "stackable-ring-hidden"))) << "the ring is not shown";

    // An opaque colour lets fully covered pixels be compared exactly; the default highlight is
    // translucent.
    TestSupport::SlotOf<void(const std::string&)>(input, "SetHighlightColor")("FF0000FF");
    input.SetRingShown(true);
    const juce::Colour blue(0xFF0000FFu);
    juce::Image ring = Paint(input, "stackable-ring");
    // Diameter 20 centred at (15, 30), 2.4 thick: from 18.8 to 21.2 above the centre.
    EXPECT_EQ(ring.getPixelAt(15, 20), blue);
    // The four points sit on the left, right, top and bottom of the band, each in a pixel it
    // covers completely. On the right the band runs from x 23.8 to 26.2, so pixel 24 lies wholly
    // inside.
    EXPECT_EQ(ring.getPixelAt(5, 30), blue);
    EXPECT_EQ(ring.getPixelAt(24, 30), blue);
    EXPECT_EQ(ring.getPixelAt(15, 39), blue);
    // The outer edge is at y 18.8, so row 18 is only about a fifth covered and its alpha stays
    // well below half.
    EXPECT_LT(ring.getPixelAt(15, 18).getAlpha(), 128);
    EXPECT_EQ(ring.getPixelAt(15, 30).getAlpha(), 0);
    EXPECT_EQ(ring.getPixelAt(15, 16).getAlpha(), 0);

    input.SetRingHighlighted(true);
    ring = Paint(input, "stackable-ring-highlighted");
    // Highlighting moves the colour 40 percent of the way to white, so blue becomes roughly (102,
    // 102, 255).
    const juce::Colour light = blue.interpolatedWith(juce::Colour(0xFFFFFFFFu), 0.4f);
    EXPECT_EQ(ring.getPixelAt(15, 20), light);
    EXPECT_EQ(ring.getPixelAt(15, 19), light);
    // The thicker band covers about four fifths of row 18, the same row that was nearly empty
    // before, so its alpha now passes half.
    EXPECT_GT(ring.getPixelAt(15, 18).getAlpha(), 128) << "3.6 thick: from 18.2";
    // The extra thickness must not fill the middle of the ring.
    EXPECT_EQ(ring.getPixelAt(15, 30).getAlpha(), 0);
}
} // namespace
} // namespace Kestavo::ModulationTest
