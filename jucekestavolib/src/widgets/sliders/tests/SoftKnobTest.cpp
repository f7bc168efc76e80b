// The soft knob's attributes, refusals, view hooks, pointer zones, colours and slots, on knobs
// created as the slider factory creates them.

#include "widgets/sliders/views/SoftKnob.h"

#include "CException.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "SliderFixture.h"
#include "SliderTestSupport.h"
#include "widgets/sliders/Sliders.h"
#include "widgets/sliders/views/SoftKnobTestAccess.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using ::testing::HasSubstr;
using ::testing::StartsWith;
using TestSupport::RepaintCounter;
using TestSupport::SliderFixture;

// The XML always binds the knob to kKnobMain, named Cutoff. kKnobSecond, named Depth, can become
// the target only when a claim puts it into paramId.
constexpr int32_t kKnobMain = 5;
constexpr int32_t kKnobSecond = 6;

/** A knob whose composition claims the pointer for the second parameter on every move, as a
    feature drawing on the ring would. */
class ClaimingKnob : public Knob
{
public:
    using Knob::Knob;

    bool InterceptMouseEvent(int32_t type, const juce::MouseEvent& event, int32_t& paramId) override
    {
        // The base runs first because it may settle the id by itself, as it does in zone 0; the
        // claim below then changes the id only where the zone is still 2.
        const bool consumed = SoftKnob::InterceptMouseEvent(type, event, paramId);
        // In these tests zone 2 is the undecided state, 1 the ring and 0 the rest of a knob that
        // has a centre. In zones 0 and 1 the base's id stands.
        if (type == kSliderMouseMove && mClaim && GetPointerZone() == 2)
        {
            paramId = kKnobSecond;
        }
        // A claim changes only the target parameter. Whether the event counts as consumed remains
        // the base's answer.
        return consumed;
    }

    // Cleared by a test to show the zones of the same knob without any claim.
    bool mClaim = true;
};

class SoftKnobTest : public ::testing::Test
{
protected:
    // Both parameters exist before a knob is created, so that the param attribute can be resolved
    // and a claim names a real parameter.
    SoftKnobTest()
    {
        mBench.mGenerator.AddParameter(kKnobMain, "Cutoff").mValue = 0.5f;
        mBench.mGenerator.AddParameter(kKnobSecond, "Depth");
    }

    // The attributes are appended after param="Cutoff", so they must not contain param again: an
    // XML element can't carry the same attribute twice.
    std::unique_ptr<Knob> Make(const std::string& attributes, int width = 100, int height = 100)
    {
        auto knob = mBench.Create<Knob>(R"(<softknob param="Cutoff" )" + attributes + "/>");
        knob->setSize(width, height);
        // Called after setSize, so this last step of the set-up already sees the knob's final
        // size.
        knob->UpdateAfterChildrenLoading();
        return knob;
    }

    /** A knob whose composition claims the pointer, built as Create builds a composition. */
    std::unique_ptr<ClaimingKnob> MakeClaiming(const std::string& attributes)
    {
        const XmlNode* node = mBench.Parse(R"(<softknob param="Cutoff" )" + attributes + "/>");
        // Construction takes two readings of the same node: the attributes common to sliders go
        // into the constructor, the soft knob's own follow through SetViewAttributes.
        ISliderAttribute common;
        ISlider::ReadAttributes(node, "S", mBench.mShared, common);
        // The id list holds only the main parameter, so a knob that reports kKnobSecond as its
        // target can have it only from the claim.
        auto knob = std::make_unique<ClaimingKnob>("S", common, &mBench.mGenerator,
                                                   std::vector<int32_t>{kKnobMain});
        knob->SetViewAttributes(node, mBench.mShared);
        knob->setSize(100, 100);
        knob->UpdateAfterChildrenLoading();
        return knob;
    }

    /** The refusal text without its "(file:line)" tail; "<built>" when the knob was built. */
    std::string RefusalOf(const std::string& attributes)
    {
        // Only CException is turned into text. Another exception type passes through and
        // GoogleTest reports it as a failure of the test.
        try
        {
            Make(attributes);
        }
        catch (const CException& error)
        {
            const std::string text = error.what();
            // Cuts at the last opening parenthesis, so earlier ones survive: "at most 4096
            // (5000000)(file:line)" keeps its "(5000000)". A text without a parenthesis is
            // returned whole, as rfind then gives npos.
            return text.substr(0, text.rfind('('));
        }
        return "<built>";
    }

    // Knobs made by the tests are local variables and go before this fixture member, whose
    // generator they use.
    SliderFixture mBench;
};

// One row of the size test: the attributes to build with and the ring and centre sizes expected
// from them, both as fractions of the radius.
struct Sizes
{
    const char* mAttributes;
    float mRing;
    float mCentre;
};

class SoftKnobSizeTest : public SoftKnobTest, public ::testing::WithParamInterface<Sizes>
{
};

// None of the rows sets a hover size, so the hover sizes must equal the normal ones after
// normalisation, not the raw attribute values.
TEST_P(SoftKnobSizeTest, RingAndCentreShareTheRadius)
{
    auto knob = Make(GetParam().mAttributes);
    EXPECT_FLOAT_EQ(SoftKnobTestAccess::GetRingThickness(*knob), GetParam().mRing);
    EXPECT_FLOAT_EQ(SoftKnobTestAccess::GetCenterSize(*knob), GetParam().mCentre);
    EXPECT_FLOAT_EQ(SoftKnobTestAccess::GetHoverRingThickness(*knob), GetParam().mRing);
    EXPECT_FLOAT_EQ(SoftKnobTestAccess::GetHoverCenterSize(*knob), GetParam().mCentre);
}

// A ring of 0 takes what the centre leaves, less a gap of 0.06: 1 - 0.3 - 0.06 = 0.64. With both
// at 0 the defaults 0.4 and 0.54 return, which leave the same gap. In the last row the ring isn't
// given at all, so it keeps 0.4 and doesn't grow.
INSTANTIATE_TEST_SUITE_P(
    Normalisation, SoftKnobSizeTest,
    ::testing::Values(Sizes{"", 0.4f, 0.54f},
                      Sizes{R"(center-size="0.3" ring-thickness="0")", 0.64f, 0.3f},
                      Sizes{R"(center-size="0" ring-thickness="0")", 0.4f, 0.54f},
                      Sizes{R"(center-size="0.3")", 0.4f, 0.3f}));

TEST_F(SoftKnobTest, TheLeftAngleFollowsTheAngleUnlessGiven)
{
    auto plain = Make("");
    // The default is 153 degrees in radians, which leaves 54 degrees open at the bottom.
    EXPECT_FLOAT_EQ(SoftKnobTestAccess::GetAngle(*plain), 2.6703539f);
    EXPECT_FLOAT_EQ(SoftKnobTestAccess::GetLeftAngle(*plain), 2.6703539f);
    // No colour for the centre is given, so the knob has none; the pointer zone tests rest on
    // this.
    EXPECT_FALSE(SoftKnobTestAccess::HasCenter(*plain));
    auto half = Make(R"(angle="1.5")");
    EXPECT_FLOAT_EQ(SoftKnobTestAccess::GetLeftAngle(*half), 1.5f);
    auto asymmetric = Make(R"(angle="1.5" left-angle="2")");
    EXPECT_FLOAT_EQ(SoftKnobTestAccess::GetLeftAngle(*asymmetric), 2.0f);
    // Both angles pi: value 0 and value 1 meet at 6 o'clock.
    auto circle = Make(R"(angle="3.1415927")");
    // Value 0 lies at -pi and value 1 at pi, one full turn apart. The tolerance takes up float
    // rounding.
    EXPECT_NEAR(circle->ValueToAngle(0.0f) + juce::MathConstants<float>::twoPi,
                circle->ValueToAngle(1.0f), 1e-5f);
}

// One row of the refusal test: attributes that must not build and the full message expected, as
// RefusalOf returns it.
struct SoftKnobRefusal
{
    const char* mAttributes;
    const char* mMessage;
};

class SoftKnobRefusalTest : public SoftKnobTest,
                            public ::testing::WithParamInterface<SoftKnobRefusal>
{
};

// Compares for equality, so a knob that is built by mistake fails with "<built>" shown in place of
// the message.
TEST_P(SoftKnobRefusalTest, NamesTheElement)
{
    EXPECT_EQ(RefusalOf(GetParam().mAttributes), GetParam().mMessage);
}

// The bounds are tested at their excluded ends: a span minimum of 1, a maximum of 0, and both
// equal at 0.5. Numeric attributes may be expressions, so 1/0 and 0/0 give an infinity and a NaN,
// which must be refused before they reach the geometry.
INSTANTIATE_TEST_SUITE_P(
    Texts, SoftKnobRefusalTest,
    ::testing::Values(
        SoftKnobRefusal{
            R"(bipolar="1" reverse-ring-drawing="1")",
            "softknob: bipolar and reverse-ring-drawing can't be used at the same time."},
        SoftKnobRefusal{R"(background-value-span-min="1")",
                        "softknob: value of background-value-span-min should be in [0;1["},
        SoftKnobRefusal{R"(background-value-span-max="0")",
                        "softknob: value of background-value-span-max should be in ]0;1]"},
        SoftKnobRefusal{R"(background-value-span-min="0.5" background-value-span-max="0.5")",
                        "softknob: value of background-value-span-min should be strictly less than "
                        "value of background-value-span-max"},
        SoftKnobRefusal{R"(center-position="top")", "softknob: unknown center-position : 'top'"},
        SoftKnobRefusal{R"(center-shadow-position="x")",
                        "softknob: unknown center-shadow-position : 'x'"},
        SoftKnobRefusal{R"(ring-drop-shadow-position="x")",
                        "softknob: unknown ring shadow position : 'x'"},
        SoftKnobRefusal{R"(center-noise="1")",
                        "Attribute (center-noise-texture) required not defined"},
        SoftKnobRefusal{R"(ring-outline-3D="1" background-value-span-max="0.5")",
                        "softknob: ring-outline-3D needs background-value-span-min 0 and "
                        "background-value-span-max 1."},
        SoftKnobRefusal{R"(ring-discrete="1" ring-discrete-nb-values="5000000")",
                        "softknob: value of ring-discrete-nb-values should be at most 4096 "
                        "(5000000)"},
        SoftKnobRefusal{R"(angle="1/0")", "S: attribute angle is not a finite number: 1/0"},
        SoftKnobRefusal{R"(center-text-size="0/0")",
                        "S: attribute center-text-size is not a finite number: 0/0"},
        SoftKnobRefusal{R"(ring-drop-shadow="1" ring-drop-shadow-offset="3")",
                        "[ShadowEffect] wrong offset declaration, expecting \"x,y\", but using "
                        "\"3\"."}));

TEST_F(SoftKnobTest, ValueBoundsClampTheValue)
{
    auto knob = Make("", 100, 100);
    EXPECT_EQ(knob->GetValueBounds(-0.5f, 8.0f), knob->GetValueBounds(0.0f, 8.0f));
    EXPECT_EQ(knob->GetValueBounds(1.5f, 8.0f), knob->GetValueBounds(1.0f, 8.0f));
    // Value 0.5 lies at 12 o'clock, 0.8 R above the centre.
    const juce::Rectangle<float> top = knob->GetValueBounds(0.5f, 8.0f);
    // 0.8 R is the middle of a ring 0.4 thick: 50 - 0.8 x 50 = 10. The second argument is the side
    // of the returned square, which is centred on that point.
    EXPECT_NEAR(top.getCentreX(), 50.0f, 1e-4f);
    EXPECT_NEAR(top.getCentreY(), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(top.getWidth(), 8.0f);
}

TEST_F(SoftKnobTest, TheHitTestRadiusLimitsTheClickableDisc)
{
    // The sides differ so that the test shows the smaller half, 30, sets the limit.
    auto round = Make(R"(hittest-radius="0.5")", 100, 60);
    // The limit is 0.5 x min(50, 30) = 15 pixels, the distance floored.
    EXPECT_TRUE(round->hitTest(50 + 15, 30));
    EXPECT_TRUE(round->hitTest(50, 30 + 15));
    EXPECT_FALSE(round->hitTest(50 + 16, 30));
    EXPECT_TRUE(round->hitTest(50 + 12, 30 + 10)) << "15.6 pixels away, floored to 15";
    EXPECT_FALSE(round->hitTest(50 + 12, 30 + 11)) << "16.3 pixels away";
    // A radius of 0 turns the limit off instead of shrinking the disc to a point, so even the
    // corners can be clicked.
    auto whole = Make(R"(hittest-radius="0")", 100, 60);
    EXPECT_TRUE(whole->hitTest(0, 0));
    EXPECT_TRUE(whole->hitTest(99, 59));
}

// The knob still claims the pointer on each move here; without a centre that claim must not divide
// it into zones.
TEST_F(SoftKnobTest, WithoutCentreTheZoneNeverChanges)
{
    auto knob = MakeClaiming("");
    ASSERT_FALSE(SoftKnobTestAccess::HasCenter(*knob));
    knob->mouseMove(SliderFixture::MouseAt(*knob, 50, 50));
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 2);
    knob->mouseMove(SliderFixture::MouseAt(*knob, 90, 50));
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 2);
    // Starts as the second parameter so that a reset to the main one would show; here the id must
    // come back unchanged.
    int32_t id = kKnobSecond;
    // The qualified name skips the override in ClaimingKnob and tests the base's handling alone.
    EXPECT_FALSE(knob->SoftKnob::InterceptMouseEvent(kSliderMouseDown,
                                                     SliderFixture::MouseAt(*knob, 50, 50), id));
    EXPECT_EQ(id, kKnobSecond);
    EXPECT_TRUE(knob->FeaturesMayIntercept());
}

TEST_F(SoftKnobTest, AFeatureClaimingThePointerMakesTheRingAZoneOfItsOwn)
{
    auto knob = MakeClaiming(R"(center-color="#FF0000FF")");
    ASSERT_TRUE(SoftKnobTestAccess::HasCenter(*knob));
    // R 50, ring 0.4, centre 0.54: the ring zone starts at (0.6 x 50 + 27) / 2 = 28.5 pixels.
    knob->mouseMove(SliderFixture::MouseAt(*knob, 50 + 40, 50));
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 1);
    EXPECT_EQ(knob->GetTargetedParamId(), kKnobSecond);
    EXPECT_TRUE(knob->IsPointerOver());
    EXPECT_TRUE(knob->FeaturesMayIntercept());
    EXPECT_EQ(knob->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));

    // 10 pixels out is well inside 28.5, so the target returns to the main parameter and the
    // cursor to normal although the knob claims moves.
    knob->mouseMove(SliderFixture::MouseAt(*knob, 50 + 10, 50));
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 0);
    EXPECT_EQ(knob->GetTargetedParamId(), kKnobMain);
    EXPECT_FALSE(knob->IsPointerOver());
    EXPECT_FALSE(knob->FeaturesMayIntercept()) << "features keep off the centre";
    int32_t id = kKnobSecond;
    // In the centre the base itself puts the main parameter's id back, without consuming the
    // event. Compare the knob without a centre, where the id is left alone.
    EXPECT_FALSE(knob->SoftKnob::InterceptMouseEvent(kSliderMouseDown,
                                                     SliderFixture::MouseAt(*knob, 60, 50), id));
    EXPECT_EQ(id, kKnobMain);
    EXPECT_EQ(knob->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    // The open bottom is no ring zone: beyond angle + 0.1.
    knob->mouseMove(SliderFixture::MouseAt(*knob, 50, 50 + 40));
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 0);

    // Brings the zone back to 1 first, so that the reset by mouseExit can be told apart from a
    // zone that was 2 already.
    knob->mouseMove(SliderFixture::MouseAt(*knob, 50 + 40, 50));
    ASSERT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 1);
    knob->mouseExit(SliderFixture::MouseAt(*knob, 150, 50));
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 2);

    // Unclaimed, the pointer is over the main parameter everywhere.
    knob->mClaim = false;
    knob->mouseMove(SliderFixture::MouseAt(*knob, 50 + 40, 50));
    EXPECT_EQ(SoftKnobTestAccess::GetPointerZone(*knob), 2);
    EXPECT_EQ(knob->GetTargetedParamId(), kKnobMain);
}

TEST_F(SoftKnobTest, UnsetColoursFallBackAsTheAttributesSay)
{
    auto knob = Make(R"(center-color="#FF112233" center-hover-color="#00FFFFFF"
                        center-outline-color="#FF445566" center-outer-outline-color="#FF010203"
                        center-extra-outline-color="#FF040506" center-value-color="#FF778899")");
    // Transparent white stands for "not set". The inner outline's hover colour falls back to its
    // normal colour, while those of the outer and extra outlines keep the marker.
    EXPECT_EQ(SoftKnobTestAccess::GetCenterHoverColour(*knob).getARGB(), 0x00FFFFFFu)
        << "kept as unset";
    EXPECT_EQ(SoftKnobTestAccess::GetInnerOutline(*knob).mHoverColour.getARGB(), 0xFF445566u);
    EXPECT_EQ(SoftKnobTestAccess::GetOuterOutline(*knob).mHoverColour.getARGB(), 0x00FFFFFFu);
    EXPECT_EQ(SoftKnobTestAccess::GetExtraOutline(*knob).mHoverColour.getARGB(), 0x00FFFFFFu);
    // Neither limit colour is given, so both take center-value-color and the value's colour is the
    // same over the whole range.
    EXPECT_EQ(SoftKnobTestAccess::GetCenterValueMinColour(*knob).getARGB(), 0xFF778899u);
    EXPECT_EQ(SoftKnobTestAccess::GetCenterValueMaxColour(*knob).getARGB(), 0xFF778899u);
    // With no gradient attributes given, the inner outline has a gradient by default and the outer
    // one doesn't.
    EXPECT_TRUE(SoftKnobTestAccess::GetInnerOutline(*knob).mGradient);
    EXPECT_FALSE(SoftKnobTestAccess::GetOuterOutline(*knob).mGradient);
    EXPECT_EQ(SoftKnobTestAccess::GetCenterValueIconText(*knob), "\xEE\xA4\x93");
}

/** Calls a string slot of the knob by name. */
void CallSlot(SoftKnob& knob, const std::string& name, const std::string& argument)
{
    DeclarativeUI::RegistryEntry entry;
    // ASSERT leaves only this helper, which is why it returns void; the calling test goes on with
    // the failure recorded.
    ASSERT_TRUE(knob.GetSlot(name, entry)) << name;
    // The cast must name the exact function type stored in the entry, otherwise boost throws
    // bad_any_cast. Slots that take another argument type therefore can't be called through this
    // helper.
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)(argument);
}

// Pairs a slot's name with a function that reads the field it should set, so that one loop can
// cover all the colour slots.
struct ColourSlot
{
    const char* mSlot;
    std::function<uint32_t(const SoftKnob&)> mRead;
};

TEST_F(SoftKnobTest, ColourSlotsStoreTheColourOrTransparentWhiteAndRepaint)
{
    const ColourSlot slots[] = {
        {"SetBorderHoverColor",
         [](const SoftKnob& k) { return SoftKnobTestAccess::GetBorderHoverColour(k).getARGB(); }},
        {"SetCenterValueColor",
         [](const SoftKnob& k) { return SoftKnobTestAccess::GetCenterValueColour(k).getARGB(); }},
        {"SetCenterOuterOutlineColor", [](const SoftKnob& k)
         { return SoftKnobTestAccess::GetOuterOutline(k).mColour.getARGB(); }},
        {"SetCenterOuterOutlineHoverColor", [](const SoftKnob& k)
         { return SoftKnobTestAccess::GetOuterOutline(k).mHoverColour.getARGB(); }},
        {"SetCenterTextColor",
         [](const SoftKnob& k) { return SoftKnobTestAccess::GetCenterTextColour(k).getARGB(); }},
        {"SetRingHoverColor",
         [](const SoftKnob& k) { return SoftKnobTestAccess::GetRingHoverColour(k).getARGB(); }},
    };
    for (const ColourSlot& slot : slots)
    {
        // Adds the slot's name to failure messages, which would otherwise all point to the same
        // lines of the loop.
        SCOPED_TRACE(slot.mSlot);
        auto knob = Make("");
        // JUCE ignores repaint requests on components that aren't visible, and a new component
        // starts invisible.
        knob->setVisible(true);
        RepaintCounter& repaints = RepaintCounter::Install(*knob);
        CallSlot(*knob, slot.mSlot, "FF123456");
        EXPECT_EQ(slot.mRead(*knob), 0xFF123456u);
        EXPECT_GT(repaints.mRequests, 0);
        // The counter keeps running, so the second call is measured against its state after the
        // first.
        const int before = repaints.mRequests;
        // "zz" holds no hex digits. The slot stores the unset marker instead of keeping the
        // previous colour, and still asks for a repaint.
        CallSlot(*knob, slot.mSlot, "zz");
        EXPECT_EQ(slot.mRead(*knob), 0x00FFFFFFu);
        EXPECT_GT(repaints.mRequests, before);
    }
}

TEST_F(SoftKnobTest, TheValueColourSlotSetsBothLimitsAndTheOtherSlotsTheirField)
{
    // Both limits start with colours of their own, so the test shows that the slot overwrites
    // given values as well as unset ones. The 0x prefix is accepted here, while the loop above
    // passes bare digits.
    auto knob = Make(R"(center-value-min-color="#FF000001" center-value-max-color="#FF000002")");
    CallSlot(*knob, "SetCenterValueColor", "0xFF00FF00");
    EXPECT_EQ(SoftKnobTestAccess::GetCenterValueColour(*knob).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(SoftKnobTestAccess::GetCenterValueMinColour(*knob).getARGB(), 0xFF00FF00u);
    EXPECT_EQ(SoftKnobTestAccess::GetCenterValueMaxColour(*knob).getARGB(), 0xFF00FF00u);
    EXPECT_TRUE(SoftKnobTestAccess::HasCenter(*knob)) << "a value colour makes a centre";

    CallSlot(*knob, "SetCenterText", "Drive");
    EXPECT_EQ(SoftKnobTestAccess::GetCenterText(*knob), "Drive");
    DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(knob->GetSlot("ShowSpanOutline", entry));
    // This slot takes an int32_t, so it is cast here directly and not through CallSlot.
    boost::any_cast<std::function<void(int32_t)>>(entry.value)(1);
    EXPECT_TRUE(SoftKnobTestAccess::GetShowSpanOutline(*knob));
    // Other names reach the smart component's own slots.
    EXPECT_TRUE(knob->GetSlot("SetCenterSize", entry));
}

TEST_F(SoftKnobTest, TheTableNamesTheViewAndKeepsTheSlidersEntries)
{
    // The table belongs to the class and can be read without a knob. The last two names looked up,
    // reverse and type, are the slider's own entries.
    const AttributeList& table = Knob::GetClassAttributeList();
    EXPECT_EQ(table.GetName(), "softknob");
    for (const char* name : {"angle", "ring-thickness", "center-color", "center-outline-gradient",
                             "center-extra-outline-hover-color", "ring-drop-shadow-position",
                             "ring-gradient-size", "reverse", "type"})
    {
        EXPECT_NE(table.Find(name), nullptr) << name;
    }
    auto knob = Make("");
    knob->SetAttribute("center-position", AttributeValue(std::string("under-everything")));
    // The attribute is set as text but read back as the enum's number, so the name is translated
    // on the way.
    EXPECT_EQ(knob->GetAttribute("center-position").ToInt(), SoftKnob::kUnderEverything);
}

TEST_F(SoftKnobTest, OutlineGradientColoursComeFromTheBaseUnlessSet)
{
    SoftKnob::CenterOutline outline;
    // The contrast is the amount passed to brighten and darken. With 1 / 1.1 = 0.909, the start is
    // 255 - 0.909 x 155 = 114 and the end 0.909 x 100 = 90, both cut to whole numbers; alpha stays
    // at 200.
    outline.mContrast = 0.1f;
    const auto [start, end] = SoftKnobTestAccess::GetOutlineGradientColours(
        outline, juce::Colour(uint8_t{100}, uint8_t{100}, uint8_t{100}, uint8_t{200}));
    EXPECT_EQ(start.getRed(), 114);
    EXPECT_EQ(end.getRed(), 90);
    EXPECT_EQ(start.getAlpha(), 200);
    // A start colour that is set is returned as it is, whatever the base colour, and the contrast
    // isn't applied to it.
    outline.mGradientStart = juce::Colour(0xFF010203u);
    EXPECT_EQ(
        SoftKnobTestAccess::GetOutlineGradientColours(outline, juce::Colours::grey).first.getARGB(),
        0xFF010203u);
}
} // namespace
} // namespace Kestavo::JuceKestavoLib
