/*
 * Checks how a component flasher blends label colours towards a flash colour and back, over time
 * and under odd input. Tests build labels and a flasher from markup, start the flash through a
 * named slot or a direct call, and then step the timer callback by hand instead of waiting for
 * real time. Expected colours come from the same kind of JUCE interpolation, so comparisons are
 * exact. Two parameterised tables cover the timing envelopes and the build errors, while the
 * remaining tests cover colour choice, interruption, deletion, styles and number limits.
 */
#include "widgets/containers/ComponentFlasher.h"

#include "ContainersFixture.h"
#include "Utils/AttributeList.h"

#include <gmock/gmock.h>
#include <limits>

namespace Kestavo::ContainersTest
{
namespace
{
// Labels of 100 x 40 pixels in a row, black unless told otherwise.
std::string Label(const std::string& name, int column, const std::string& colour = "FF000000")
{
    // Columns are 120 pixels apart, which leaves a gap of 20 between labels. Column 0 covers x
    // from 10 to 109 and y from 10 to 49, so the pixel (15, 15) sampled by the painting test lies
    // inside it.
    return R"(<label title=")" + name + R"(" x=")" + std::to_string(10 + 120 * column) +
           R"(" y="10" w="100" h="40" bg-color=")" + colour + R"(" text="Flash"/>)";
}

std::string Flashed(const std::string& name, const std::string& extra = {})
{
    // The title refers to a label built elsewhere in the markup; this entry registers that label's
    // background with the flasher rather than describing a new label.
    return R"(<smartcomponent title=")" + name + R"(" flash-type="bg-color" )" + extra + "/>";
}

std::string Flasher(const std::string& attributes, const std::string& children)
{
    return R"(<component-flasher title="F" )" + attributes + ">" + children +
           "</component-flasher>";
}

uint32_t Blend(uint32_t base, uint32_t flash, double proportion)
{
    // The proportion is narrowed to float before interpolating; 0 gives the base and 1 the flash
    // colour.
    return juce::Colour(base)
        .interpolatedWith(juce::Colour(flash), static_cast<float>(proportion))
        .getARGB();
}

class ComponentFlasherTest : public ContainersFixture
{
protected:
    // Looks the flasher up on each call, which matters to tests that build more than once. It
    // throws because a fatal gtest assertion can only be used in a function returning void.
    ComponentFlasher& F() const
    {
        auto* flasher = dynamic_cast<ComponentFlasher*>(mBuilder->FindRegisteredAction("F"));
        if (flasher == nullptr)
        {
            throw std::runtime_error("no flasher F");
        }
        return *flasher;
    }

    template <class... Args> void CallSlot(const std::string& name, Args... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(F().GetSlot(name, entry)) << name;
        // The cast needs the exact stored signature, and Args is deduced from the call: an int
        // argument asks for std::function<void(int)>, no argument for std::function<void()>. A
        // mismatch throws. A failed assertion above leaves only this helper, not the calling test.
        boost::any_cast<std::function<void(Args...)>>(entry.value)(args...);
    }

    uint32_t Colour(const std::string& name, const char* attribute = "bg-color") const
    {
        return Get(name).GetAttribute(attribute).ToColour().mArgb;
    }

    void SetColour(const std::string& name, uint32_t colour)
    {
        // Writes to the label directly, without telling the flasher, as outside code would.
        Get(name).SetAttribute("bg-color", AttributeValue(ArgbColour(colour)));
    }

    /** The colours of the label after the flash starts and after each tick while the timer
        runs (at most limit ticks), and how many ticks ran until the timer stopped. */
    std::vector<uint32_t> Run(const std::string& name, int& ticks, int limit = 200)
    {
        std::vector<uint32_t> seen{Colour(name)};
        ticks = 0;
        // The limit keeps a timer that never stops from hanging the test. The colour after the
        // stopping tick is not recorded, so a run that ends by itself yields as many colours as
        // ticks: the starting one plus one for each tick but the last.
        while (F().isTimerRunning() && ticks < limit)
        {
            F().timerCallback();
            ++ticks;
            if (F().isTimerRunning())
            {
                seen.push_back(Colour(name));
            }
        }
        return seen;
    }
};

// An envelope and the proportions of the flash it shows, tick by tick.
struct EnvelopeCase
{
    const char* mName;
    const char* mAttributes;
    // The timer interval expected in milliseconds, 1000 divided by the refresh rate: a rate of 10
    // gives 100.
    int mPeriod;
    // Begins with the proportion shown as soon as the flash starts, before any tick, and ends with
    // 0 for the base colour.
    std::vector<double> mProportions;
};

std::vector<double> FadeOutOf(int ticks)
{
    std::vector<double> proportions;
    // Both ends are included, so 20 ticks give 21 values: 1.0, 0.95 and so on down to 0.0.
    for (int k = ticks; k >= 0; --k)
    {
        proportions.push_back(static_cast<double>(k) / ticks);
    }
    return proportions;
}

// Durations become whole ticks, rounded down. In the second row 300, 200 and 400 ms at 100 ms per
// tick are 3, 2 and 4 ticks: three rising values, two held at 1.0, then a fade that itself starts
// at 1.0 and takes four steps to 0. A hold of 49 ms at a 50 ms period is 0 ticks and vanishes,
// whereas a fade-out keeps at least one tick. The period likewise stays at 1 ms or more.
const EnvelopeCase kEnvelopes[] = {
    {"Defaults", "", 50, FadeOutOf(20)},
    {"FadeInHoldFadeOut",
     R"(refresh-rate="10" fade-in="300" hold="200" fade-out="400")",
     100,
     {0.0, 1.0 / 3, 2.0 / 3, 1.0, 1.0, 1.0, 0.75, 0.5, 0.25, 0.0}},
    {"FadeOutBelowOneTickIsOneTick", R"(fade-out="10")", 50, {1.0, 0.0}},
    {"FadeInAndHoldBelowOneTickAreSkipped",
     R"(fade-in="40" hold="49" fade-out="100")",
     50,
     {1.0, 0.5, 0.0}},
    {"HoldOnly", R"(refresh-rate="10" hold="200" fade-out="100")", 100, {1.0, 1.0, 1.0, 0.0}},
    {"FastRateKeepsAPeriod", R"(refresh-rate="5000" fade-out="0.2")", 1, {1.0, 0.0}},
};

class ComponentFlasherEnvelopeTest : public ComponentFlasherTest,
                                     public ::testing::WithParamInterface<EnvelopeCase>
{
};

TEST_P(ComponentFlasherEnvelopeTest, ShowsTheEnvelopeAndStopsOneTickAfterTheBaseColour)
{
    const EnvelopeCase& envelope = GetParam();
    ASSERT_TRUE(Build(Label("L", 0), {}, {}, Flasher(envelope.mAttributes, Flashed("L"))))
        << Error();
    CallSlot("FlashComponents");
    EXPECT_EQ(F().getTimerInterval(), envelope.mPeriod);
    int ticks = 0;
    const std::vector<uint32_t> seen = Run("L", ticks);
    std::vector<uint32_t> expected;
    for (const double proportion : envelope.mProportions)
    {
        // The labels are black and no row sets flash-color, so this also pins opaque white at full
        // strength as the default flash.
        expected.push_back(Blend(0xFF000000u, 0xFFFFFFFFu, proportion));
    }
    EXPECT_EQ(seen, expected);
    // With the defaults, 20 ticks bring the colour from white to black and the 21st finds nothing
    // left to do and stops the timer, matching the 21 proportions.
    EXPECT_EQ(ticks, static_cast<int>(envelope.mProportions.size()))
        << "the timer stops one tick after the base colour is back";
    EXPECT_FALSE(F().isTimerRunning());
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Envelopes, ComponentFlasherEnvelopeTest, ::testing::ValuesIn(kEnvelopes),
                         [](const auto& row) { return std::string(row.param.mName); });

TEST_F(ComponentFlasherTest, AComponentColourWithAlphaSetsItsAmountAndTransparentWhiteIsNone)
{
    ASSERT_TRUE(Build(
        Label("Half", 0) + Label("Own", 1) + Label("None", 2), {}, {},
        Flasher(R"(flash-color="FF00FF00")", Flashed("Half", R"(flash-color="80FF0000")") +
                                                 Flashed("Own", R"(flash-color="FF0000FF")") +
                                                 Flashed("None", R"(flash-color="00FFFFFF")"))))
        << Error();
    // The alpha of a flash colour is its strength, not a transparency given to the label: 80 in
    // hexadecimal is 128, so "Half" goes 128/255 of the way to opaque red. The alpha-free white of
    // "None" counts as no colour and falls back to the flasher's green.
    CallSlot("FlashComponents");
    EXPECT_EQ(Colour("Half"), Blend(0xFF000000u, 0xFFFF0000u, 128.0 / 255.0));
    EXPECT_EQ(Colour("Own"), 0xFF0000FFu);
    EXPECT_EQ(Colour("None"), 0xFF00FF00u) << "the flasher's colour and amount";
    F().timerCallback();
    // The envelope multiplies the strength: after one of the 20 default fade-out ticks, 19/20 of
    // 128/255 is left, about 0.477.
    EXPECT_EQ(Colour("Half"), Blend(0xFF000000u, 0xFFFF0000u, 19.0 / 20.0 * 128.0 / 255.0));
}

TEST_F(ComponentFlasherTest, TheFlasherColourAlphaIsItsAmount)
{
    ASSERT_TRUE(Build(Label("L", 0), {}, {}, Flasher(R"(flash-color="400000FF")", Flashed("L"))))
        << Error();
    CallSlot("FlashComponents");
    // Hexadecimal 40 is 64, so even at the peak the label moves only about a quarter of the way to
    // blue.
    EXPECT_EQ(Colour("L"), Blend(0xFF000000u, 0xFF0000FFu, 64.0 / 255.0));
}

TEST_F(ComponentFlasherTest, AColourChangedDuringTheFlashDropsOutAndStays)
{
    ASSERT_TRUE(
        Build(Label("A", 0) + Label("B", 1), {}, {}, Flasher("", Flashed("A") + Flashed("B"))))
        << Error();
    CallSlot("FlashComponents");
    F().timerCallback();
    // The label no longer holds the colour the flasher last gave it, and from the next tick on it
    // must be left alone. "B" carries on and stands at 18/20 after its second tick.
    SetColour("A", 0xFF123456u);
    F().timerCallback();
    EXPECT_EQ(Colour("A"), 0xFF123456u);
    EXPECT_EQ(Colour("B"), Blend(0xFF000000u, 0xFFFFFFFFu, 18.0 / 20.0));
    // A later finish restores only the components still flashing.
    CallSlot("FinishFlash");
    EXPECT_EQ(Colour("A"), 0xFF123456u);
    EXPECT_EQ(Colour("B"), 0xFF000000u);
}

TEST_F(ComponentFlasherTest, FinishFlashDuringTheFadeInRestoresEveryComponentAtOnce)
{
    // The fade-in of 500 ms is 10 ticks at the default 50 ms, so two callbacks leave the flash
    // partway up. The different base colours show that each label gets its own colour back.
    ASSERT_TRUE(Build(Label("A", 0) + Label("B", 1, "FF400000"), {}, {},
                      Flasher(R"(fade-in="500")", Flashed("A") + Flashed("B"))))
        << Error();
    CallSlot("FlashComponents");
    F().timerCallback();
    F().timerCallback();
    // Guards against an empty result: if the label were still black here, the restore check below
    // would pass without proving anything.
    ASSERT_NE(Colour("A"), 0xFF000000u);
    CallSlot("FinishFlash");
    EXPECT_EQ(Colour("A"), 0xFF000000u);
    EXPECT_EQ(Colour("B"), 0xFF400000u);
    EXPECT_FALSE(F().isTimerRunning());
}

TEST_F(ComponentFlasherTest, FlashComponentsIntIgnoresItsArgument)
{
    ASSERT_TRUE(Build(Label("L", 0), {}, {}, Flasher("", Flashed("L")))) << Error();
    // Zero, a negative and a positive value must each start the same full flash. Finishing inside
    // the loop gives the next round a stopped timer and a black label.
    for (const int argument : {0, -3, 7})
    {
        CallSlot("FlashComponentsInt", argument);
        EXPECT_EQ(Colour("L"), 0xFFFFFFFFu);
        EXPECT_TRUE(F().isTimerRunning());
        CallSlot("FinishFlash");
        EXPECT_EQ(Colour("L"), 0xFF000000u);
    }
}

TEST_F(ComponentFlasherTest, TheBaseColourIsReadAgainAtEveryFlashWhenAsked)
{
    for (const bool refresh : {true, false})
    {
        ASSERT_TRUE(Build(Label("L", 0), {}, {},
                          Flasher(std::string(R"(fade-out="100" refresh-comp-color-on-flash=")") +
                                      (refresh ? "true" : "false") + R"(")",
                                  Flashed("L"))))
            << Error();
        CallSlot("FlashComponents");
        int ticks = 0;
        // Running to the end first means the colour set next is an ordinary change between
        // flashes, not one that interrupts a flash.
        Run("L", ticks);
        SetColour("L", 0xFF0000FFu);
        CallSlot("FlashComponents");
        F().timerCallback();
        const uint32_t base = refresh ? 0xFF0000FFu : 0xFF000000u;
        // A fade-out of 100 ms is 2 ticks, so one callback is exactly halfway. With refresh off,
        // the base is still the black found at build time, and the flash replaces the blue set in
        // between.
        EXPECT_EQ(Colour("L"), Blend(base, 0xFFFFFFFFu, 0.5)) << refresh;
        Run("L", ticks);
        EXPECT_EQ(Colour("L"), base) << refresh;
    }
}

TEST_F(ComponentFlasherTest, FlashComponentFlashesOneAndReadsItsColourFirst)
{
    ASSERT_TRUE(
        Build(Label("A", 0) + Label("B", 1), {}, {},
              Flasher(R"(refresh-comp-color-on-flash="false")", Flashed("A") + Flashed("B"))))
        << Error();
    SetColour("A", 0xFF202020u);
    // Refreshing is switched off for the flasher, yet the single-component call still picks up the
    // new grey, which the finish then restores instead of the original black.
    F().FlashComponent(&Get("A"));
    EXPECT_EQ(Colour("A"), 0xFFFFFFFFu);
    EXPECT_EQ(Colour("B"), 0xFF000000u);
    CallSlot("FinishFlash");
    EXPECT_EQ(Colour("A"), 0xFF202020u);
    // A component the flasher does not hold is ignored.
    F().FlashComponent(mRoot.get());
    EXPECT_FALSE(F().isTimerRunning());
}

TEST_F(ComponentFlasherTest, ADeletedComponentLeavesTheFlasher)
{
    ASSERT_TRUE(
        Build(Label("A", 0) + Label("B", 1), {}, {}, Flasher("", Flashed("A") + Flashed("B"))))
        << Error();
    CallSlot("FlashComponents");
    SmartComponent* a = &Get("A");
    // Deleted in the middle of a flash, while the flasher still has a restore pending for it. The
    // following tick and the new flash must work on "B" alone.
    mRoot->DeleteSmartChild(a);
    EXPECT_EQ(F().GetComponentCount(), 1u);
    F().timerCallback();
    CallSlot("FlashComponents");
    int ticks = 0;
    Run("B", ticks);
    EXPECT_EQ(Colour("B"), 0xFF000000u);
}

TEST_F(ComponentFlasherTest, AnyWritableColourAttributeFlashesAndPaints)
{
    ASSERT_TRUE(Build(Label("L", 0, "FF101010"), {}, {},
                      Flasher(R"(flash-color="FFFFC000")",
                              R"(<smartcomponent title="L" flash-type="bg-color"/>)")))
        << Error();
    CallSlot("FlashComponents");
    const juce::Image flashing = Picture("component_flasher_flashing");
    // Reading a rendered pixel shows that the attribute change reaches the painting, not just the
    // stored value.
    EXPECT_EQ(flashing.getPixelAt(15, 15).getARGB(), 0xFFFFC000u);
    int ticks = 0;
    Run("L", ticks);
    const juce::Image after = Picture("component_flasher_after");
    EXPECT_EQ(after.getPixelAt(15, 15).getARGB(), 0xFF101010u);

    ASSERT_TRUE(Build(Label("T", 0, "FF101010"), {}, {},
                      Flasher(R"(flash-color="FFFF0000")",
                              R"(<smartcomponent title="T" flash-type="text-color"/>)")))
        << Error();
    // The markup sets no text colour, so the label's own value is read before the flash to compare
    // with afterwards.
    const uint32_t text = Colour("T", "text-color");
    CallSlot("FlashComponents");
    EXPECT_EQ(Colour("T", "text-color"), 0xFFFF0000u);
    Picture("component_flasher_text");
    CallSlot("FinishFlash");
    EXPECT_EQ(Colour("T", "text-color"), text);
}

TEST_F(ComponentFlasherTest, AStyleGivesTheNumbersAndTheNodeWins)
{
    ASSERT_TRUE(
        Build(Label("L", 0), {},
              R"(<predefined-style title="Slow" refresh-rate="10" fade-out="300" hold="100"/>)",
              Flasher(R"(predefined-style="Slow" fade-out="500")", Flashed("L"))))
        << Error();
    // The rate and the hold come from the style: at 10 per second a tick is 100 ms, so a hold of
    // 100 is 1 tick. The node's fade-out of 500 gives 5 ticks where the style's 300 would have
    // given 3.
    EXPECT_EQ(F().mRefreshRate, 10u);
    EXPECT_EQ(F().mHoldLength, 1u);
    EXPECT_EQ(F().mFadeOutLength, 5u);
    EXPECT_EQ(F().GetPeriodMilliseconds(), 100);
}

TEST_F(ComponentFlasherTest, NumbersOfAnySizeGiveBoundedCountsAndAPeriod)
{
    ASSERT_TRUE(Build(Label("L", 0), {}, {},
                      Flasher(R"(refresh-rate="10000000000000000000000" fade-in="-7" )"
                              R"(hold="4294967296 * 4294967296 * 1000" fade-out="4000000000")",
                              Flashed("L"))))
        << Error();
    // Values too large for 32 bits stop at the maximum instead of wrapping, and the negative
    // fade-in becomes 0. The hold is a product that would even exceed 64 bits. The fade-out fits
    // in 32 bits as milliseconds but not once converted to ticks at this rate.
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    EXPECT_EQ(F().mRefreshRate, kMax);
    EXPECT_EQ(F().mFadeInLength, 0u);
    EXPECT_EQ(F().mHoldLength, kMax);
    EXPECT_EQ(F().mFadeOutLength, kMax);
    EXPECT_EQ(F().GetPeriodMilliseconds(), 1);
    EXPECT_EQ(ComponentFlasher::MillisecondsToTicks(kMax, kMax), kMax);
    // The exact result is 4294967295 x 20 / 1000 = 85899345.9, and the fraction is dropped.
    EXPECT_EQ(ComponentFlasher::MillisecondsToTicks(20, 4294967295ull), 85899345u);
    CallSlot("FlashComponents");
    F().timerCallback();
    // There is no fade-in and the hold is huge, so one tick later the label is still at full
    // flash.
    EXPECT_EQ(Colour("L"), 0xFFFFFFFFu);
}

struct FlasherFailureCase
{
    const char* mFlasher;
    // Only the end of the message is compared, so text placed before it does not matter.
    const char* mError;
};

// The test builds one label named "L", which makes "X" unknown and "w" a real attribute that is
// not a colour. The refresh-rate rows have no child entries, so the rate alone must cause the
// failure; 0.5 shows that a positive value below 1 is refused as well.
const FlasherFailureCase kFlasherFailures[] = {
    {R"(<component-flasher title="F"><smartcomponent flash-type="bg-color"/></component-flasher>)",
     "Attribute (title) required not defined"},
    {R"(<component-flasher title="F"><smartcomponent title="L"/></component-flasher>)",
     "Attribute (flash-type) required not defined"},
    {R"(<component-flasher title="F"><smartcomponent title="X" flash-type="bg-color"/>)"
     R"(</component-flasher>)",
     "[ComponentFlasher] Unknown component X"},
    {R"(<component-flasher title="F"><smartcomponent title="L" flash-type="foo"/>)"
     R"(</component-flasher>)",
     "[ComponentFlasher] Unknown flash-type in component-flasher F: foo"},
    {R"(<component-flasher title="F"><smartcomponent title="L" flash-type="w"/>)"
     R"(</component-flasher>)",
     "[ComponentFlasher] Attribute w for SmartComponent L is not a color or is read only"},
    {R"(<component-flasher title="F" refresh-rate="0"/>)",
     "[ComponentFlasher] refresh-rate must be at least 1 in component-flasher F"},
    {R"(<component-flasher title="F" refresh-rate="-20"/>)",
     "[ComponentFlasher] refresh-rate must be at least 1 in component-flasher F"},
    {R"(<component-flasher title="F" refresh-rate="0.5"/>)",
     "[ComponentFlasher] refresh-rate must be at least 1 in component-flasher F"},
    {R"(<component-flasher title="F" predefined-style="Nope"/>)", "Style Nope not existing"},
};

class ComponentFlasherFailureTest : public ComponentFlasherTest,
                                    public ::testing::WithParamInterface<FlasherFailureCase>
{
};

TEST_P(ComponentFlasherFailureTest, StopsTheBuildWithItsText)
{
    EXPECT_FALSE(Build(Label("L", 0), {}, {}, GetParam().mFlasher));
    EXPECT_THAT(Error(), ::testing::EndsWith(GetParam().mError));
}

INSTANTIATE_TEST_SUITE_P(Nodes, ComponentFlasherFailureTest, ::testing::ValuesIn(kFlasherFailures));

TEST_F(ComponentFlasherTest, AddComponentIgnoresNullAndAttributesThatAreNoWritableColour)
{
    // A flasher with no entries builds without error, which gives the calls below an empty
    // starting point.
    ASSERT_TRUE(Build(Label("L", 0), {}, {}, Flasher("", ""))) << Error();
    F().AddComponent(nullptr, "bg-color", ComponentFlasher::kNoColour);
    F().AddComponent(&Get("L"), "w", ComponentFlasher::kNoColour);
    F().AddComponent(&Get("L"), "nothing", ComponentFlasher::kNoColour);
    // The three calls cover a null component, an attribute that is not a colour and a name that is
    // no attribute; each is dropped without an exception or an entry.
    EXPECT_EQ(F().GetComponentCount(), 0u);
    F().AddComponent(&Get("L"), "bg-color", ComponentFlasher::kNoColour);
    F().AddComponent(&Get("L"), "bg-color", 0xFF00FF00u);
    EXPECT_EQ(F().GetComponentCount(), 1u) << "a second registration overwrites the entry";
    F().FlashComponents();
    // The count alone cannot tell which registration survived. Green instead of the default white
    // shows that the later colour replaced the earlier one.
    EXPECT_EQ(Colour("L"), 0xFF00FF00u);
}
} // namespace
} // namespace Kestavo::ContainersTest
