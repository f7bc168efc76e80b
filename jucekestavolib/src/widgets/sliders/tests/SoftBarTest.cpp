// Soft bars built by the GUI builder from inline GUI XML, painted into images and read pixel by
// pixel, their pointer zones, hooks and slots (under the test script's Xvfb).

#include "widgets/sliders/views/SoftBar.h"

#include "DeclarativeUI/components/MidiAssignable.h"
#include "LogCapture.h"
#include "SliderFixture.h"
#include "SliderTestSupport.h"
#include "TestUiBuilder.h"
#include "graphics/Gradient.h"
#include "widgets/sliders/SliderFactory.h"
#include "widgets/sliders/Sliders.h"
#include "widgets/sliders/views/SoftBarTestAccess.h"

#include <boost/any.hpp>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using TestSupport::LogCapture;
using TestSupport::RepaintCounter;
using TestSupport::SliderFixture;
using TestSupport::TestUiBuilder;

// Checks how a bar slider turns attribute text and a parameter value into pixels, pointer zones
// and slot effects. The fixture stores the value, makes a new root and builder, builds the XML and
// hands back the bar, which a test then paints into an image or queries through its hooks and the
// test access class. Tests of a claimed pointer leave out the GUI builder and create a subclass
// directly, so that it can answer with another parameter. The painted bars are 100 by 20, or 20 by
// 100 when vertical, so one percent of the value is one pixel along the bar. A bar lives until the
// next build on the same fixture.
constexpr int32_t kBarMain = 20;
constexpr int32_t kBarOther = 21;

/** A horizontal bar: red value, grey inner box. */
constexpr const char* kBarLook = R"(horizontal="1" fg-color="#FF0000" bg-color="#808080" )";
/** The same look on a vertical bar. */
constexpr const char* kVerticalLook = R"(horizontal="0" fg-color="#FF0000" bg-color="#808080" )";

using BareBar = SliderComposer<SoftBar, SliderTags::NoFeature, WithNoFeature>;

using TestSupport::Near;

/** Calls a slot of the bar by name with one argument. */
template <class Argument> void CallSlot(SoftBar& bar, const std::string& name, Argument argument)
{
    // The slot comes back type-erased, and any_cast needs the exact function type it was stored
    // with. Callers therefore spell out the argument, such as const std::string&, because
    // deduction from a literal would give const char* and the cast would throw.
    DeclarativeUI::RegistryEntry entry;
    // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(bar.GetSlot(name, entry)) << name;
    boost::any_cast<std::function<void(Argument)>>(entry.value)(argument);
}

class SoftBarTest : public ::testing::Test
{
protected:
    // Both parameters exist before a bar is built, because the lookup installed by Build resolves
    // the param attribute by name. Level is made assignable here so that the learn overlay test
    // can switch its bar to MIDI learn mode.
    SoftBarTest()
    {
        TestSupport::TestParameter& main = mBench.mGenerator.AddParameter(kBarMain, "Level");
        main.mMidiAssignable = true;
        mBench.mGenerator.AddParameter(kBarOther, "Amount");
    }

    /** Builds `<tag title="S" param="Level" x="0" y="0" w= h= ...>` under a fresh root with the
        parameter at value; null when the build refused it. */
    SoftBar* Build(const std::string& attributes, float value, int width = 100, int height = 20,
                   const std::string& tag = "softbar")
    {
        // The trailing space keeps these attributes apart from the caller's. With the defaults the
        // text is x="0" y="0" w="100" h="20".
        const std::string geometry = R"(x="0" y="0" w=")" + std::to_string(width) + R"(" h=")" +
                                     std::to_string(height) + R"(" )";
        // A new root and builder for each call keep title S unique, so Find cannot return a bar
        // from an earlier build. Pointers and references from an earlier call must not be used
        // after this.
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setBounds(0, 0, 300, 300);
        mBuilder = std::make_unique<TestUiBuilder>(*mRoot);
        DeclarativeUI::SShared& shared = mBuilder->GetShared();
        shared.SetParameterControllerGenerator(&mBench.mGenerator);
        // Maps the name in the XML to an id of this bench's generator, so param="Level" ends up as
        // kBarMain. The lambda captures this, so the fixture has to outlive the builder.
        shared.SetParamIdLookup([this](std::string_view, std::string_view name, bool&)
                                { return mBench.mGenerator.Lookup(name); });
        // Needed by the test that looks for the built view among the used components.
        shared.SetRecordingUsedComponents(true);
        RegisterSliderWidgets(mBuilder->GetCreatorCatalogue());
        // The value is stored before the XML is built, so the bar starts out with it and the first
        // snapshot shows it.
        mBench.mGenerator.Parameter(kBarMain).mValue = value;
        mBuilder->Build("<gui><" + tag + R"( title="S" param="Level" )" + geometry + attributes +
                        "/></gui>");
        // Gives null both when no component is titled S and when the one found is not a SoftBar,
        // which is what the refusal tests compare against.
        return dynamic_cast<SoftBar*>(mBuilder->Find("S"));
    }

    // For tests that take a successful build for granted. The root made by Build keeps the bar, so
    // the reference holds until the next build.
    SoftBar& BuildBar(const std::string& attributes, float value, int width = 100, int height = 20)
    {
        SoftBar* bar = Build(attributes, value, width, height);
        EXPECT_NE(bar, nullptr);
        return *bar;
    }

    static juce::Image Snapshot(SoftBar& bar)
    {
        // The scale of 1.0 makes one image pixel equal one component pixel, so the coordinates in
        // the tests can be read as positions on the bar.
        return bar.createComponentSnapshot(bar.getLocalBounds(), true, 1.0f);
    }

    juce::Image Paint(const std::string& attributes, float value, int width = 100, int height = 20)
    {
        return Snapshot(BuildBar(attributes, value, width, height));
    }

    // Members are destroyed in reverse order: the builder goes first, then the root with its
    // components, and last the bench whose generator they were given.
    SliderFixture mBench;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestUiBuilder> mBuilder;
};

// Building.

TEST_F(SoftBarTest, BothElementsBuildTheBareBarAndRecordIt)
{
    // The same view can be reached by its own element or by the general slider element with
    // view="softbar". Both passes must end in the same type, view name and record.
    for (const std::string tag : {"softbar", "slider"})
    {
        SCOPED_TRACE(tag);
        SoftBar* bar =
            Build(tag == "slider" ? R"(view="softbar" type="slider")" : R"(type="slider")", 0.5f,
                  100, 20, tag);
        ASSERT_NE(bar, nullptr);
        // Comparing typeid demands the exact composition, where a dynamic_cast would also accept a
        // bar composed with some feature.
        EXPECT_TRUE(typeid(*bar) == typeid(BareBar)) << typeid(*bar).name();
        EXPECT_EQ(bar->GetViewName(), "softbar");
        EXPECT_EQ(mBuilder->GetShared().GetUsedComponents().count("slider_softbar"), 1u);
        EXPECT_EQ(bar->GetAttributeList().GetName(), "softbar");
    }
}

// Attribute text for a 100 by 20 bar and the share of each side that the inner box should take.
struct WidthCase
{
    const char* mAttributes;
    float mWidth;
    float mHeight;
};

class SoftBarWidthTest : public SoftBarTest, public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P(SoftBarWidthTest, PixelsAndMarginsBecomeFractionsOfTheBar)
{
    // The box stays centred whatever its size. A margin-width of 10 leaves 0.9 of 100, so the box
    // is 90 wide and its centre remains at x 50.
    SoftBar& bar = BuildBar(GetParam().mAttributes, 0.5f);
    EXPECT_FLOAT_EQ(SoftBarTestAccess::GetInnerWidth(bar), GetParam().mWidth);
    EXPECT_FLOAT_EQ(SoftBarTestAccess::GetInnerHeight(bar), GetParam().mHeight);
    const juce::Rectangle<float> box = bar.GetInnerBox();
    EXPECT_FLOAT_EQ(box.getWidth(), 100.0f * GetParam().mWidth);
    EXPECT_FLOAT_EQ(box.getHeight(), 20.0f * GetParam().mHeight);
    EXPECT_FLOAT_EQ(box.getCentreX(), 50.0f);
    EXPECT_FLOAT_EQ(box.getCentreY(), 10.0f);
}

// Sizes above 1 are pixels: 80 of 100 gives 0.8, and 10 of 20 gives 0.5. An inner-width of 1 means
// the whole bar, not one pixel. A margin is the total taken from a side, not the amount at each
// end, so a margin-height of 4 leaves 16 of 20, or 0.8. A margin of 120 would leave a negative
// width, which becomes 0.
INSTANTIATE_TEST_SUITE_P(Sides, SoftBarWidthTest,
                         ::testing::Values(WidthCase{"", 1.0f, 1.0f},
                                           WidthCase{R"(inner-width="1")", 1.0f, 1.0f},
                                           WidthCase{R"(inner-width="80")", 0.8f, 1.0f},
                                           WidthCase{R"(margin-width="10")", 0.9f, 1.0f},
                                           WidthCase{R"(inner-height="10")", 1.0f, 0.5f},
                                           WidthCase{R"(margin-height="4")", 1.0f, 0.8f},
                                           // A margin beyond the bar leaves an empty box.
                                           WidthCase{R"(margin-width="120")", 0.0f, 1.0f}));

TEST_F(SoftBarTest, ABarWithoutSizeConvertsAtItsFirstLayout)
{
    // A bar made before any layout (a container that sizes its children later).
    const std::unique_ptr<BareBar> bar =
        mBench.Create<BareBar>(R"(<softbar horizontal="1" param="Level" inner-width="80"/>)");
    // The end of loading would normally turn pixels into a fraction, but the width is still zero
    // here, so the conversion has to stay pending.
    bar->UpdateAfterChildrenLoading();
    EXPECT_TRUE(SoftBarTestAccess::IsSizeConversionPending(*bar));
    EXPECT_FLOAT_EQ(SoftBarTestAccess::GetInnerWidth(*bar), 80.0f)
        << "still pixels, no division by zero";
    // The first real size settles the conversion: 80 pixels of 100 become 0.8.
    bar->setBounds(0, 0, 100, 20);
    EXPECT_FALSE(SoftBarTestAccess::IsSizeConversionPending(*bar));
    EXPECT_FLOAT_EQ(SoftBarTestAccess::GetInnerWidth(*bar), 0.8f);
    // At the second size the stored 0.8 must be left alone. Treating it as pixels again, or going
    // back to the 80 pixels, would give 0.004 or 0.4.
    bar->setBounds(0, 0, 200, 20);
    EXPECT_FLOAT_EQ(SoftBarTestAccess::GetInnerWidth(*bar), 0.8f) << "converted once";
}

// Attributes that must stop the build, with the text that the error log has to contain.
struct SoftBarRefusal
{
    const char* mAttributes;
    const char* mMessage;
};

class SoftBarRefusalTest : public SoftBarTest, public ::testing::WithParamInterface<SoftBarRefusal>
{
};

TEST_P(SoftBarRefusalTest, IsLoggedAndNothingIsBuilt)
{
    // The capture has to exist before Build, since the message is logged while the XML is being
    // read.
    LogCapture log;
    EXPECT_EQ(Build(GetParam().mAttributes, 0.5f), nullptr);
    EXPECT_TRUE(log.Contains("gui", LogLevel::Error, GetParam().mMessage)) << log.Dump();
}

// The rows cover three kinds of refusal: two attributes that set the same side, an unknown shadow
// position, and numbers that cannot be used. Attribute values may be expressions, so 1/0 and 0/0
// are evaluated and then rejected as not finite. The value 3000000000 is finite but above
// 2147483647, the largest 32-bit signed integer.
INSTANTIATE_TEST_SUITE_P(
    Texts, SoftBarRefusalTest,
    ::testing::Values(
        SoftBarRefusal{R"(inner-width="80" margin-width="10")",
                       "Can't have both inner-width and margin-width for slider S"},
        SoftBarRefusal{R"(inner-height="8" margin-height="2")",
                       "Can't have both inner-height and margin-height for slider S"},
        SoftBarRefusal{R"(bar-drop-shadow-position="top")",
                       "softbar: unknown shadow position : 'top'"},
        SoftBarRefusal{R"(inner-width="1/0")", "S: attribute inner-width is not a finite number"},
        SoftBarRefusal{R"(inner-width="3000000000")",
                       "S: attribute inner-width out of the integer range"},
        SoftBarRefusal{R"(marker-size="0/0")", "S: attribute marker-size is not a finite number"},
        SoftBarRefusal{R"(span-gap="1/0")", "S: attribute span-gap is not a finite number"},
        SoftBarRefusal{R"(center-thickness="-1/0")",
                       "S: attribute center-thickness is not a finite number"}));

// Painting.

TEST_F(SoftBarTest, TheBarFillsFromTheLeftAndReversedFromTheValue)
{
    // A value of 0.25 puts the edge at x 25, so x 10 is filled and x 50 shows the inner box.
    const juce::Image plain = Paint(kBarLook, 0.25f);
    EXPECT_TRUE(Near(plain.getPixelAt(10, 10), kRed));
    EXPECT_TRUE(Near(plain.getPixelAt(50, 10), kGrey));
    // Reversed, the fill covers x 25 to 100 and the two samples swap colours.
    const juce::Image reversed = Paint(std::string(kBarLook) + R"(reverse-bar-drawing="1")", 0.25f);
    EXPECT_TRUE(Near(reversed.getPixelAt(10, 10), kGrey));
    EXPECT_TRUE(Near(reversed.getPixelAt(50, 10), kRed));
    // Bipolar, the fill runs between the value at x 25 and the centre at x 50. The samples at 20,
    // 26, 48 and 52 sit just either side of both edges.
    const juce::Image bipolar = Paint(std::string(kBarLook) + R"(bipolar="1")", 0.25f);
    EXPECT_TRUE(Near(bipolar.getPixelAt(20, 10), kGrey));
    EXPECT_TRUE(Near(bipolar.getPixelAt(26, 10), kRed));
    EXPECT_TRUE(Near(bipolar.getPixelAt(48, 10), kRed));
    EXPECT_TRUE(Near(bipolar.getPixelAt(52, 10), kGrey));
}

TEST_F(SoftBarTest, AVerticalBarGrowsUpwardAndBipolarFromTheCentre)
{
    // Image rows count downward while the value grows upward, so 0.25 fills rows 75 to 100 at the
    // bottom.
    const juce::Image plain = Paint(kVerticalLook, 0.25f, 20, 100);
    EXPECT_TRUE(Near(plain.getPixelAt(10, 90), kRed));
    EXPECT_TRUE(Near(plain.getPixelAt(10, 50), kGrey));
    // Above the middle, 0.75 maps to row 25 and the fill reaches from there down to the centre at
    // row 50.
    const juce::Image up = Paint(std::string(kVerticalLook) + R"(bipolar="1")", 0.75f, 20, 100);
    EXPECT_TRUE(Near(up.getPixelAt(10, 20), kGrey));
    EXPECT_TRUE(Near(up.getPixelAt(10, 27), kRed));
    EXPECT_TRUE(Near(up.getPixelAt(10, 48), kRed));
    EXPECT_TRUE(Near(up.getPixelAt(10, 52), kGrey));
    // Below the middle, 0.25 maps to row 75 and the fill hangs from the centre down to it.
    const juce::Image down = Paint(std::string(kVerticalLook) + R"(bipolar="1")", 0.25f, 20, 100);
    EXPECT_TRUE(Near(down.getPixelAt(10, 48), kGrey));
    EXPECT_TRUE(Near(down.getPixelAt(10, 52), kRed));
    EXPECT_TRUE(Near(down.getPixelAt(10, 73), kRed));
    EXPECT_TRUE(Near(down.getPixelAt(10, 77), kGrey));
    // Reversed, the bar runs from the value up to the top end.
    const juce::Image reversed =
        Paint(std::string(kVerticalLook) + R"(reverse-bar-drawing="1")", 0.25f, 20, 100);
    // The fill covers rows 0 to 75, so row 70 is still red and row 80 is already grey.
    EXPECT_TRUE(Near(reversed.getPixelAt(10, 10), kRed));
    EXPECT_TRUE(Near(reversed.getPixelAt(10, 70), kRed));
    EXPECT_TRUE(Near(reversed.getPixelAt(10, 80), kGrey));
}

TEST_F(SoftBarTest, TheCentreLineSpansTheBarOrOnlyTheInnerBox)
{
    // The inner box is 10 high in a bar of 20, so it covers rows 5 to 15 and row 1 lies outside
    // it. The line is 2 wide around x 50. A value of 0 keeps the red fill away from the samples.
    const std::string centre =
        std::string(kBarLook) + R"(center-color="#00FF00" center-thickness="2" inner-height="10" )";
    const juce::Image full = Paint(centre, 0.0f);
    EXPECT_TRUE(Near(full.getPixelAt(50, 10), kGreen));
    EXPECT_TRUE(Near(full.getPixelAt(50, 1), kGreen));
    EXPECT_TRUE(Near(full.getPixelAt(47, 10), kGrey));
    const juce::Image inner = Paint(centre + R"(inner-center="1")", 0.0f);
    EXPECT_TRUE(Near(inner.getPixelAt(50, 10), kGreen));
    EXPECT_TRUE(Near(inner.getPixelAt(50, 1), kClear)) << "outside the inner box";
    EXPECT_TRUE(Near(inner.getPixelAt(10, 1), kClear));
}

TEST_F(SoftBarTest, LearnOverlayAndDisabledColourCoverTheInnerBox)
{
    // One sample lies on the filled part at x 10 and one on the empty part at x 90, which shows
    // that the overlay is drawn after both. Row 2 is above the inner box, which starts at row 5.
    SoftBar& learning = BuildBar(std::string(kBarLook) + R"(inner-height="10")", 0.25f);
    learning.GetMidiAssignable(kBarMain).SetMidiLearnMode(true);
    const juce::Image learn = Snapshot(learning);
    const juce::Colour overlay(MidiAssignable::kUnassignedOverlay);
    EXPECT_TRUE(
        Near(learn.getPixelAt(90, 10), juce::Colour(kGrey).overlaidWith(overlay).getARGB()));
    EXPECT_TRUE(Near(learn.getPixelAt(10, 10), juce::Colour(kRed).overlaidWith(overlay).getARGB()));
    EXPECT_TRUE(Near(learn.getPixelAt(90, 2), kClear)) << "only the inner box";

    // This build removes the learning bar, whose snapshot has already been taken.
    SoftBar& disabled = BuildBar(std::string(kBarLook) + R"(disable-color="#80000000")", 0.25f);
    disabled.setEnabled(false);
    const juce::Image dark = Snapshot(disabled);
    // Half-opaque black darkens what lies under it without hiding it, so each expected colour is a
    // blend with the bar or box below.
    const juce::Colour shade(0x80000000u);
    EXPECT_TRUE(Near(dark.getPixelAt(90, 10), juce::Colour(kGrey).overlaidWith(shade).getARGB()));
    EXPECT_TRUE(Near(dark.getPixelAt(10, 10), juce::Colour(kRed).overlaidWith(shade).getARGB()));
}

TEST_F(SoftBarTest, TheDropShadowFallsUnderThePartsItsPositionAllows)
{
    // The box ends at row 15 and the shadow is moved down by 4, so row 17 can only be coloured by
    // the shadow.
    const std::string shadow =
        std::string(kBarLook) +
        R"(inner-height="10" bar-drop-shadow="1" bar-drop-shadow-radius="3" )"
        R"(bar-drop-shadow-offset="0,4" bar-drop-shadow-color="#FF000000" )";
    EXPECT_GT(Paint(shadow, 0.0f).getPixelAt(50, 17).getAlpha(), 0) << "under the inner box";
    const std::string foreground = shadow + R"(bar-drop-shadow-position="foreground")";
    EXPECT_TRUE(Near(Paint(foreground, 0.0f).getPixelAt(50, 17), kClear)) << "no bar, no shadow";
    // The filled part ends at x 30. Column 15 is well under it, while column 70 is too far away
    // for a blur radius of 3 to reach.
    const juce::Image under = Paint(foreground, 0.3f);
    EXPECT_GT(under.getPixelAt(15, 17).getAlpha(), 0) << "under the bar";
    EXPECT_TRUE(Near(under.getPixelAt(70, 17), kClear)) << "not under the rest of the box";
}

TEST_F(SoftBarTest, AHoveredBarTakesItsHoverColour)
{
    // With hover-behavior 2 the pointer zone does not count, so the forced hover alone decides the
    // colour and no mouse event is needed.
    SoftBar& bar =
        BuildBar(std::string(kBarLook) + R"(bar-hover-color="#00FF00" hover-behavior="2")", 0.25f);
    EXPECT_TRUE(Near(Snapshot(bar).getPixelAt(10, 10), kRed));
    bar.SetForcedHover(true);
    ASSERT_TRUE(bar.IsBarHovered());
    const juce::Image hovered = Snapshot(bar);
    EXPECT_TRUE(Near(hovered.getPixelAt(10, 10), kGreen));
    EXPECT_TRUE(Near(hovered.getPixelAt(50, 10), kGrey));
}

TEST_F(SoftBarTest, AnEmptyInnerBoxPaintsNothing)
{
    // A full value and a border are both asked for, so something would show up if the empty box
    // did not stop the painting.
    const juce::Image image =
        Paint(std::string(kBarLook) + R"(margin-width="120" border="1")", 1.0f);
    for (int x = 0; x < 100; x += 7)
    {
        EXPECT_TRUE(Near(image.getPixelAt(x, 10), kClear)) << x;
    }
}

// Pointer zones and hover.

/** A bar whose feature, when it claims the pointer, answers another parameter. */
class ClaimingSoftBar : public SoftBar
{
public:
    using SoftBar::SoftBar;

    // The base class handles the event first, and its answer is then replaced when the bar claims
    // the pointer. Returning false lets the bar carry on with its own handling, which takes the
    // zone, cursor and targeted parameter from paramId.
    bool InterceptMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId) override
    {
        SoftBar::InterceptMouseEvent(type, event, paramId);
        if (mClaims)
        {
            paramId = kBarOther;
        }
        return false;
    }

    bool mClaims = false;
};

// Takes the steps of a build by hand: create at 100 by 20, read the view attributes, then end the
// loading, which turns pixel sizes into fractions and so needs both earlier steps. The caller must
// have added kBarMain to the bench beforehand.
std::unique_ptr<ClaimingSoftBar> MakeClaimingBar(SliderFixture& bench,
                                                 const std::string& attributes, bool claims)
{
    const std::string xml = R"(<softbar horizontal="1" param="Level" )" + attributes + "/>";
    auto bar = bench.MakeSlider<ClaimingSoftBar>(xml, {kBarMain}, 100, 20);
    bar->SetViewAttributes(bench.Parse(xml), bench.mShared);
    bar->UpdateAfterChildrenLoading();
    bar->mClaims = claims;
    return bar;
}

// One behaviour and pointer situation, with the zone and hover state expected from it. Zone 0 is
// no zone, 1 is the main value and 2 belongs to the claiming parameter.
struct HoverCase
{
    int32_t mBehavior;
    bool mClaims;
    bool mForcedHover;
    int32_t mZone;
    bool mHovered;
};

class SoftBarHoverTest : public ::testing::TestWithParam<HoverCase>
{
protected:
    SliderFixture mBench;
};

TEST_P(SoftBarHoverTest, TheBehaviourPicksWhichZoneCountsAsHovered)
{
    const HoverCase& row = GetParam();
    mBench.mGenerator.AddParameter(kBarMain, "Level").mValue = 0.5f;
    auto bar = MakeClaimingBar(mBench, "hover-behavior=\"" + std::to_string(row.mBehavior) + "\"",
                               row.mClaims);
    // The forced state is set before the move, so the move must not clear it.
    bar->SetForcedHover(row.mForcedHover);
    bar->mouseMove(mBench.MouseAt(*bar, 30, 10));
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(*bar), row.mZone);
    EXPECT_EQ(bar->IsBarHovered(), row.mHovered);
}

// Behaviour 0 counts zone 1 as hovered and behaviour 1 counts zone 2. Behaviour 2 ignores the
// zone: the pointer is in zone 1 in both of its rows, and only the forced one is hovered.
INSTANTIATE_TEST_SUITE_P(
    Behaviours, SoftBarHoverTest,
    ::testing::Values(HoverCase{0, false, false, 1, true}, HoverCase{0, true, false, 2, false},
                      HoverCase{1, false, false, 1, false}, HoverCase{1, true, false, 2, true},
                      HoverCase{2, false, false, 1, false}, HoverCase{2, false, true, 1, true}));

TEST(SoftBarZoneTest, AClaimedPointerResizesEverywhereUnlessOnTheMainHandle)
{
    SliderFixture bench;
    bench.mGenerator.AddParameter(kBarMain, "Level").mValue = 0.5f;
    const juce::MouseCursor resize(juce::MouseCursor::LeftRightResizeCursor);
    auto bar = MakeClaimingBar(bench, "", true);
    // No handle size is given, so even x 50, right at the value of 0.5, belongs to the claiming
    // parameter.
    for (const int x : {2, 50, 97})
    {
        bar->mouseMove(bench.MouseAt(*bar, static_cast<float>(x), 10));
        EXPECT_EQ(SoftBarTestAccess::GetPointerZone(*bar), 2) << x;
        EXPECT_TRUE(bar->getMouseCursor() == resize) << x;
        EXPECT_EQ(bar->GetTargetedParamId(), kBarOther);
        EXPECT_TRUE(bar->IsPointerOver());
    }

    // A handle of 10 pixels around x 50 takes priority over the claim, while x 20 is well outside
    // it.
    auto handled = MakeClaimingBar(bench, R"(main-param-handle-size="10")", true);
    handled->mouseMove(bench.MouseAt(*handled, 50, 10));
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(*handled), 1) << "the handle around the main value";
    EXPECT_EQ(handled->GetTargetedParamId(), kBarMain);
    EXPECT_FALSE(handled->getMouseCursor() == resize);
    handled->mouseMove(bench.MouseAt(*handled, 20, 10));
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(*handled), 2);
    EXPECT_TRUE(handled->getMouseCursor() == resize);
    // Leaving must reset both the zone and the cursor, or the resize cursor would outlast the
    // hover.
    handled->mouseExit(bench.MouseAt(*handled, 20, 10));
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(*handled), 0);
    EXPECT_FALSE(handled->getMouseCursor() == resize);

    // Unclaimed, the inner box is the main value's zone; an empty box has none.
    auto empty = MakeClaimingBar(bench, R"(margin-width="120")", false);
    empty->mouseMove(bench.MouseAt(*empty, 50, 10));
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(*empty), 0);
    // An inner width of 50 centred in 100 covers x 25 up to but not including 75, which gives the
    // two edge cases below.
    auto narrow = MakeClaimingBar(bench, R"(inner-width="50")", false);
    narrow->mouseMove(bench.MouseAt(*narrow, 10, 10));
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(*narrow), 0);
    narrow->mouseMove(bench.MouseAt(*narrow, 25, 10));
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(*narrow), 1) << "the left edge is inside";
    narrow->mouseMove(bench.MouseAt(*narrow, 75, 10));
    EXPECT_EQ(SoftBarTestAccess::GetPointerZone(*narrow), 0) << "the right edge is outside";
}

// Hooks.

TEST_F(SoftBarTest, ValueBoundsSpanTheComponentOrTheInnerBox)
{
    // With the full position the bounds take the whole height of 20, even though the inner box is
    // only 10 high.
    SoftBar& full = BuildBar(std::string(kBarLook) + R"(inner-height="10")", 0.5f);
    EXPECT_EQ(full.GetValueBounds(0.5f, 10.0f), juce::Rectangle<float>(45.0f, 0.0f, 10.0f, 20.0f));
    SoftBar& inner =
        BuildBar(std::string(kBarLook) + R"(inner-height="10" full-position="0")", 0.5f);
    EXPECT_EQ(inner.GetValueBounds(0.5f, 10.0f), juce::Rectangle<float>(45.0f, 5.0f, 10.0f, 10.0f));
    EXPECT_FALSE(inner.IsBipolar(kBarMain));
    // Each build replaces the one before: the bars above are gone from here on.
    SoftBar& vertical =
        BuildBar(std::string(kVerticalLook) + R"(full-position="0")", 0.25f, 20, 100);
    EXPECT_EQ(vertical.GetValueBounds(0.25f, 4.0f),
              juce::Rectangle<float>(0.0f, 72.0f, 20.0f, 4.0f));
}

TEST_F(SoftBarTest, AZeroSpanDrawsAMarkerWithoutGapAndOnlyTheOutlineWithOne)
{
    // Paints a span of length zero at 0.5 onto a transparent image, so whatever is visible comes
    // from this one call and not from the bar's own painting.
    const auto paintSpan = [](SoftBar& bar)
    {
        juce::Image image(juce::Image::ARGB, 100, 20, true);
        juce::Graphics g(image);
        bar.PaintValueRange(g, 0.5f, 0.0f, juce::Colour(kRed), juce::Colour(kClear), false);
        return image;
    };
    SoftBar& marker = BuildBar(std::string(kBarLook) + R"(marker-size="4")", 0.0f);
    const juce::Image drawn = paintSpan(marker);
    EXPECT_TRUE(Near(drawn.getPixelAt(49, 10), kRed));
    EXPECT_TRUE(Near(drawn.getPixelAt(20, 10), kClear));

    // A gap of 10 around x 50 swallows the marker. Only the outline, switched on through its slot,
    // is left on either side.
    SoftBar& gap = BuildBar(std::string(kBarLook) + R"(marker-size="4" span-gap="10")", 0.0f);
    CallSlot<int32_t>(gap, "ShowSpanOutline", 1);
    EXPECT_TRUE(SoftBarTestAccess::GetShowSpanOutline(gap));
    const juce::Image outline = paintSpan(gap);
    EXPECT_TRUE(Near(outline.getPixelAt(49, 10), kClear)) << "no marker";
    EXPECT_TRUE(Near(outline.getPixelAt(20, 10), kRed)) << "the outline left of the gap";
    EXPECT_TRUE(Near(outline.getPixelAt(80, 10), kRed)) << "and right of it";
    EXPECT_TRUE(Near(outline.getPixelAt(20, 5), kClear)) << "one pixel high";
}

TEST_F(SoftBarTest, ASpanIsCutByTheGapAndMirroredAtHalfThickness)
{
    SoftBar& bar = BuildBar(std::string(kBarLook) + R"(span-gap="10")", 0.0f);
    juce::Image image(juce::Image::ARGB, 100, 20, true);
    juce::Graphics g(image);
    // The span runs from x 50 to 80 and half of the gap cuts it back to start at 55. The last
    // argument asks for the mirrored part, which runs from 45 down to 20 in rows 5 to 15.
    bar.PaintValueRange(g, 0.5f, 0.3f, juce::Colour(kRed), juce::Colour(kClear), true);
    EXPECT_TRUE(Near(image.getPixelAt(52, 10), kClear)) << "inside the gap";
    EXPECT_TRUE(Near(image.getPixelAt(70, 1), kRed)) << "full thickness";
    EXPECT_TRUE(Near(image.getPixelAt(30, 10), kRed)) << "mirrored";
    EXPECT_TRUE(Near(image.getPixelAt(30, 2), kClear)) << "at half the thickness";
}

TEST_F(SoftBarTest, RegionsAreOutlinedOrFadedBetweenTheirEnds)
{
    SoftBar& bar = BuildBar(std::string(kBarLook) + R"(marker-size="2")", 0.0f);
    juce::Image outline(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(outline);
        bar.PaintRegion(g, 0.2f, 0.6f, juce::Colour(kRed), juce::Colour(kClear), {});
        // The ends are the wrong way round here, so the call must draw nothing rather than swap
        // them.
        bar.PaintRegion(g, 0.9f, 0.8f, juce::Colour(kRed), juce::Colour(kClear), {});
    }
    EXPECT_TRUE(Near(outline.getPixelAt(20, 10), kRed)) << "the left side";
    EXPECT_TRUE(Near(outline.getPixelAt(59, 10), kRed)) << "the right side";
    EXPECT_TRUE(Near(outline.getPixelAt(40, 0), kRed)) << "the top";
    EXPECT_TRUE(Near(outline.getPixelAt(40, 10), kClear)) << "an outline only";
    EXPECT_TRUE(Near(outline.getPixelAt(85, 10), kClear)) << "from above to: nothing";

    juce::Image faded(juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g(faded);
        // The region runs from x 20 to 60 and the marker stands apart at 0.9. A straight fade
        // would give an alpha of about 16 at column 22 and 245 at column 58, so the limits of 40
        // and 210 leave some room.
        bar.PaintRegionWithMarker(g, FeedbackRange{0.2f, 0.6f, 0.9f, 0.0f, 1.0f},
                                  juce::Colour(kRed), juce::Colour(kClear), kBarMain);
    }
    EXPECT_LT(faded.getPixelAt(22, 10).getAlpha(), 40) << "faint at the low end";
    EXPECT_GT(faded.getPixelAt(58, 10).getAlpha(), 210) << "strong at the high end";
    EXPECT_TRUE(Near(faded.getPixelAt(89, 10), kRed)) << "the marker at the value";
    EXPECT_TRUE(Near(faded.getPixelAt(75, 10), kClear));
}

// Slots.

TEST_F(SoftBarTest, TheCentreColourSlotPaintsAGreenLine)
{
    // A thickness without a colour draws no line, so the first snapshot shows plain grey at the
    // centre.
    SoftBar& bar = BuildBar(std::string(kBarLook) + R"(center-thickness="2")", 0.0f);
    EXPECT_TRUE(Near(Snapshot(bar).getPixelAt(50, 10), kGrey));
    CallSlot<const std::string&>(bar, "SetCenterColor", "ff00ff00");
    EXPECT_EQ(SoftBarTestAccess::GetCenterColour(bar), juce::Colour(kGreen));
    EXPECT_TRUE(Near(Snapshot(bar).getPixelAt(50, 10), kGreen));
    CallSlot<const std::string&>(bar, "SetBorderHoverColor", "ff0000ff");
    EXPECT_EQ(SoftBarTestAccess::GetBorderHoverColour(bar), juce::Colour(0xFF0000FFu));
}

TEST_F(SoftBarTest, ABadGradientIsLoggedAndChangesNothing)
{
    SoftBar& bar = BuildBar(std::string(kBarLook) + R"(fg-gradient="1")", 1.0f);
    // JUCE ignores repaint calls on a component that is not visible, so the root is shown before
    // requests are counted.
    mRoot->setVisible(true);
    RepaintCounter& repaints = RepaintCounter::Install(bar);
    LogCapture log;
    // The stops run from 0.5 to 0.7, whereas the accepted text further down covers 0 to 1.
    const std::string bad = "0.5,#FF0000;0.7,#0000FF";
    CallSlot<const std::string&>(bar, "SetForegroundGradientColor", bad);
    EXPECT_TRUE(
        log.Contains("gui", LogLevel::Error, "Error on parsing gradient color " + bad + " : "))
        << log.Dump();
    EXPECT_TRUE(bar.GetForeground().GetGradient().mStops.empty());
    // A rejected text must not cause a repaint either, since nothing about the bar has changed.
    EXPECT_EQ(repaints.mRequests, 0);

    CallSlot<const std::string&>(bar, "SetForegroundGradientColor", "0,#FF0000;1,#0000FF");
    EXPECT_EQ(bar.GetForeground().GetGradient().mStops.size(), 2u);
    EXPECT_GT(repaints.mRequests, 0);
    // The value of 1 fills the whole bar, so rows 1 and 18 both lie on the gradient.
    const juce::Image image = Snapshot(bar);
    EXPECT_GT(image.getPixelAt(50, 1).getRed(), image.getPixelAt(50, 18).getRed())
        << "red at the top, blue at the bottom";
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
